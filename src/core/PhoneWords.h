// The phone-number finder: which dictionary words hide in a telephone number. A number in any
// written form is read into its digits and the places where it was split (TPhoneNumber), checked
// against its region with libphonenumber, and rendered as every way of putting words on runs of
// the digits 2 to 9 while every other digit stays a digit, ranked best first. It stands beside
// the word finder and shares nothing with it but the dictionary: letters sit on today's standard
// keypad (2 ABC, 3 DEF, 4 GHI, 5 JKL, 6 MNO, 7 PQRS, 8 TUV, 9 WXYZ), so Q is on 7.
//
// Ordinary failures are results, never exceptions: a text that is no number gives a TPhoneNumber
// whose Error is set and whose Message says why, naming the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDic;

// More digits than any telephone number holds (the international limit is 15).
inline constexpr int MaxPhoneDigits = 15;

struct TPhoneSettings {
    // The country, as two capital letters ("US", "FR"), of numbers written without a leading
    // '+'. Empty means DefaultPhoneRegion().
    std::string Region;
    // How many renderings Find gives.
    int Top = 10;
    // Every rendering rather than the first Top: callers then use ForEachRendering.
    bool All = false;
    // Words only on the last Last digits, the others kept as digits; 0 lets words go anywhere.
    int Last = 0;
    // Words shorter than this many letters are never used (1 lets one-letter words in).
    int Shortest = 2;
};

enum class TPhoneError {
    None,
    Empty,         // no digit and no letter
    BadCharacter,  // a character that no written form of a number uses
    TooManyDigits, // more than MaxPhoneDigits digits
};

// A number as read from text: its digits (letters already turned into the digits of their keys)
// in the groups that the text's separators made, a leading '+', and what libphonenumber says of
// it. Blanks, '-', '.', '/', '(' and ')' separate groups; several in a row make one split.
struct TPhoneNumber {
    std::string Text; // the text as given
    TPhoneError Error = TPhoneError::None;
    std::string Message; // when Error is set: why, in English, naming Text
    bool Plus = false;
    std::vector<std::string> Groups; // never empty when Error is None, no group empty
    std::string Region;              // the region the number was read for
    bool Valid = false;              // a valid number of its country (the one after '+') or Region
    std::string International;       // when Valid: "+1 800-356-9377"
    std::string Reason; // when not Valid and Error is None: "not a valid number in region US"
    std::string Note;   // the same naming Text, for standard error: "\"356-9377\": not a valid..."

    bool Ok() const { return Error == TPhoneError::None; }
    // The digits of every group in order.
    std::string Digits() const;
    // "+1-800-356-9377": the groups joined by '-', after the '+' when the text had one.
    std::string Normalized() const;
};

// Reads text as a phone number for region (empty: DefaultPhoneRegion()).
TPhoneNumber ParsePhoneNumber(std::string_view text, const std::string& region);

// The result of turning words back into digits.
struct TDigitsText {
    TPhoneError Error = TPhoneError::None;
    std::string Message; // when Error is set, as for TPhoneNumber
    std::string Digits;  // the text with every letter replaced by its key's digit
    bool Valid = false;
    std::string International; // when Valid: "+1 800-356-9377"
    std::string Note;          // when not Valid: why there is no international form

    bool Ok() const { return Error == TPhoneError::None; }
    // Digits, a tab, then International or the note: the line the command line prints.
    std::string Line() const;
};

// "1-800-FLOWERS" -> "1-800-3569377" and "+1 800-356-9377". The same characters as a number
// are accepted and the same errors given.
TDigitsText WordsToDigits(std::string_view text, const std::string& region);

// The digit of letter on the standard keypad (A to Z, a to z), or 0 for any other byte.
char KeypadDigit(char letter);

// The country of the locale (the territory of LC_ALL, else LC_MESSAGES, else LANG, the first
// that is set and not empty: "fr_FR.UTF-8" -> "FR"), or "US" when it names no known region.
std::string DefaultPhoneRegion();
// True when libphonenumber knows region, given as two letters of either case.
bool IsKnownPhoneRegion(std::string_view region);

// UTF-8 text with accented Latin letters folded to their base letters (é -> e, Ü -> U, ß -> ss,
// æ -> ae, ç -> c); other non-ASCII characters become blanks, so they split words, and bytes that
// are not valid UTF-8 become blanks too. ASCII passes unchanged.
std::string FoldAccents(std::string_view utf8);
// Opens the phone finder's dictionary: as TDic::OpenDictionary does, and when foldAccents is set
// a word-list text is read through FoldAccents first (a compressed dictionary is read as it is).
// Failures are those of TDic::OpenDictionary.
void OpenPhoneDictionary(TDic& dictionary, const std::string& fileName, bool foldAccents);

// The finder over one dictionary. It reads the dictionary's word list through a digit-key index
// built with it, so it is valid only while the dictionary keeps that list (no load, no
// RebuildLetterIndex, no change of the entries). It is read-only once built: one finder serves
// any number of threads at once.
//
// A rendering is a sequence of tokens: dictionary words that are not excluded, each on a run of
// consecutive digits 2 to 9 (a word may span the number's separators), and the digits left over.
// It holds at least one word. It is written in capitals with '-' between tokens; kept digits
// next to each other form one token unless the number had a separator between them; a leading
// '+' stays in front.
//
// Ranking, best first: more digits covered by words; then fewer words; then a smaller sum of the
// words' commonness tiers; then the rendering's text in ascending byte order. A word's tier is
// 0 (commonest) to 3 and is kept in its dictionary entry's two spare flags, (flag5 << 1) | flag4;
// a dictionary without tiers has every word at 0, so its words rank alike.
class TPhoneWords {
public:
    // Reads the words through the dictionary's own digit-key index, the one its requests use,
    // so that the two share it; valid while the dictionary keeps the list it has now.
    explicit TPhoneWords(TDic& dictionary);
    // The same over a digit-key index of the finder's own, for a dictionary it may not change.
    explicit TPhoneWords(const TDic& dictionary);
    ~TPhoneWords();
    TPhoneWords(const TPhoneWords&) = delete;
    TPhoneWords& operator=(const TPhoneWords&) = delete;

    // The best settings.Top renderings of number, best first; empty when number is not Ok or
    // has no rendering.
    std::vector<std::string> Find(const TPhoneNumber& number, const TPhoneSettings& settings) const;
    // Every rendering of number in rank order, the same order as Find, handed to visit one at a
    // time; the view lasts until visit returns. Memory stays bounded however many there are.
    void ForEachRendering(const TPhoneNumber& number, const TPhoneSettings& settings,
                          const std::function<void(std::string_view)>& visit) const;
    // How many renderings ForEachRendering would give, without making them.
    std::uint64_t Count(const TPhoneNumber& number, const TPhoneSettings& settings) const;

    // Heap bytes held by the finder's indexes: its own digit-key index of the list, if it has
    // one, and its table of the tiers each key's words have.
    std::size_t MemoryUsed() const;
    // The part of MemoryUsed held by the table of tiers alone.
    std::size_t KeyTableMemoryUsed() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};
