// The phone-number finder: which dictionary words hide in a telephone number. A number read by
// PhoneNumber.h is rendered as every way of putting words on runs of the digits 2 to 9 while
// every other digit stays a digit, ranked best first. It stands beside the word finder and
// shares nothing with it but the dictionary and its digit-key index: letters sit on today's
// standard keypad (2 ABC, 3 DEF, 4 GHI, 5 JKL, 6 MNO, 7 PQRS, 8 TUV, 9 WXYZ), so Q is on 7.
// This header is the finder's whole public face: it brings the reading of numbers, the folding
// of accents and the opening of the finder's dictionary with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/AccentFolding.h"
#include "phone/PhoneDictionary.h"
#include "phone/PhoneNumber.h"

class TDic;

struct TPhoneSettings {
    // The country, as two capital letters ("US", "FR"), of numbers written without a leading
    // '+'. Empty means DefaultPhoneRegion().
    std::string Region;
    // How many renderings Find gives.
    int Top = 10;
    // Every rendering rather than the first Top: callers then use ForEachRendering.
    bool All = false;
    // Words only on the last Last digits, the others kept as digits. 0 puts words on the
    // subscriber number, the country code and the area code kept as written
    // (TPhoneNumber::SubscriberStart), or on every digit where Whole is set.
    int Last = 0;
    bool Whole = false;
    // Words shorter than this many letters are never used (1 lets one-letter words in).
    int Shortest = 2;
};

// The finder over one dictionary. It reads the dictionary's word list through a digit-key index
// built with it, so it is valid only while the dictionary keeps that list (no load, no
// RebuildLetterIndex, no change of the entries). It is read-only once built: one finder serves
// any number of threads at once.
//
// A rendering is a sequence of tokens: dictionary words that are not excluded, each on a run of
// consecutive digits 2 to 9 (a word may span the number's separators) where the settings let
// words go, and the digits left over.
// It holds at least one word. It is written in capitals with '-' between tokens; kept digits
// next to each other form one token unless the number had a separator between them; a leading
// '+' stays in front.
//
// Ranking, best first: a lower score, then the rendering's text in ascending byte order. The
// score (PhoneSearch.h) adds up what each token asks of a reader: a word scores
// TPhoneSearch::WordScore (10) plus its cost (CommonWords.h), a measure of how rarely people use
// it: 0 for the words said most, one more for each step of 2.5 times rarer in spoken English, up
// to 11 for the rarest words of the bundled list and 12 for any word outside it; a kept digit
// where words may go scores DigitScore (5), and each run of them RunScore (5) more; a word that
// leads to another (CommonWords.h) costs LeadScore (5) more, up to 12, where it ends the
// rendering. The costs
// come with the program, not with the dictionary, so every dictionary's words are ranked by
// them; a dictionary's own commonness tiers (its entries' flag5 and flag4) are not read.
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
    // The same, each with its score, until visit returns false: a caller that wants only some
    // renderings stops there.
    void VisitRenderings(const TPhoneNumber& number, const TPhoneSettings& settings,
                         const std::function<bool(std::string_view, int)>& visit) const;
    // How many renderings ForEachRendering would give, without making them.
    std::uint64_t Count(const TPhoneNumber& number, const TPhoneSettings& settings) const;
    // True when word (letters, either case) is a dictionary word that is not excluded, so that
    // a rendering can hold it.
    bool HasWord(std::string_view word) const;

    // Heap bytes held by the finder's indexes: its own digit-key index of the list, if it has
    // one, and its table of the costs each key's words have.
    std::size_t MemoryUsed() const;
    // The part of MemoryUsed held by the table of costs alone.
    std::size_t KeyTableMemoryUsed() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};
