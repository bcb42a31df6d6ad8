// Telephone numbers as written: a number in any written form is read into its digits and the
// places where it was split (TPhoneNumber), letters turned into the digits of their keys on the
// standard keypad (Q on 7), and checked against its region with libphonenumber; words written in
// a number are turned back into digits (WordsToDigits); the region of the locale.
//
// Ordinary failures are results, never exceptions: a text that is no number gives a TPhoneNumber
// whose Error is set and whose Message says why, naming the text, and the character refused by
// its code point too ("U+00A0"), since many look alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// More digits than any telephone number holds (the international limit is 15).
inline constexpr int MaxPhoneDigits = 15;

enum class TPhoneError {
    None,
    Empty,         // no digit and no letter
    BadCharacter,  // a character that no written form of a number uses
    TooManyDigits, // more than MaxPhoneDigits digits
};

// A number as read from text: its digits (letters already turned into the digits of their keys)
// in the groups that the text's separators made, a leading '+', and what libphonenumber says of
// it. A valid number written without any separator takes the groups its country writes it in
// instead ("18004685865": 1 800 468 5865), from libphonenumber's format of it. Blanks, '-', '.',
// '/', '(' and ')' separate groups, and so do their kin beyond ASCII, in UTF-8: no-break and other
// blanks, hyphens, dashes and minus signs, the dots of other scripts and the full-width forms;
// several in a row make one split.
struct TPhoneNumber {
    std::string Text; // the text as given
    TPhoneError Error = TPhoneError::None;
    std::string Message; // when Error is set: why, in English, naming Text
    bool Plus = false;
    std::vector<std::string> Groups; // never empty when Error is None, no group empty
    std::string Region;              // the region the number was read for
    bool Valid = false;              // a valid number of its country (the one after '+') or Region
    std::string International;       // when Valid: "+1 800-356-9377"
    // Where the subscriber number starts in Digits(): the digits before it are the country code
    // or the national prefix, and the area code (libphonenumber's national destination code),
    // which people cannot choose: "+1 800 356 9377" 4, "(646) 727-3663" 3. 0 when the number is
    // not valid, has no area code, or its digits do not end in its national number.
    int SubscriberStart = 0;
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

// The country of the locale's telephone numbers: the territory of the first of LC_ALL,
// LC_TELEPHONE and LANG that is set and not empty, as the C library picks the locale of
// LC_TELEPHONE ("fr_FR.UTF-8" -> "FR"), or "US" when that names no known region.
std::string DefaultPhoneRegion();
// True when libphonenumber knows region, given as two letters of either case.
bool IsKnownPhoneRegion(std::string_view region);
