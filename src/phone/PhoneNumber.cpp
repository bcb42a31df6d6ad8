#include "phone/PhoneNumber.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/AccentFolding.h"
#include "base/AsciiCase.h"
#include "base/DigitKeys.h"
#include "base/MessageText.h"
#include "phone/module/PhoneLibrary.h"

namespace {

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '-' || c == '.' || c == '/' || c == '(' || c == ')';
}

// The characters beyond ASCII that numbers copied from web pages and documents are written with:
// no-break and other blanks, hyphens, dashes and minus signs, the dots of other scripts, and the
// full-width forms of '-', '.', '/', '(' and ')'.
bool IsUnicodeSeparator(char32_t c) {
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000 ||                  // blanks
           (c >= 0x2010 && c <= 0x2015) || c == 0x2212 || // hyphens, dashes, minus
           c == 0x2E3A || c == 0x2E3B || c == 0xFE58 || c == 0xFE63 || c == 0xFF0D || c == 0x00B7 ||
           c == 0x06D4 || c == 0x2024 || c == 0x2027 || c == 0x2219 || c == 0x22C5 || c == 0x3002 ||
           c == 0x30FB || c == 0xFF0E || c == 0xFF61 || c == 0xFF65 || // dots
           c == 0xFF08 || c == 0xFF09 || c == 0xFF0F;                  // ( ) /
}

// One character of UTF-8 text: its code point and its bytes. Size is 1 and Valid false for a
// byte that starts no well-formed character (a stray continuation byte, a cut or overlong
// sequence, a surrogate, beyond U+10FFFF).
struct TUtf8Character {
    char32_t CodePoint = 0;
    std::size_t Size = 1;
    bool Valid = false;
};

TUtf8Character DecodeCharacter(std::string_view text, std::size_t at) {
    char32_t codePoint = 0;
    const std::size_t size = DecodeUtf8(text, at, codePoint);
    if (size == 0) {
        return {};
    }
    return {codePoint, size, true};
}

// "U+00A0" for a character, "byte 0xFF" for a byte that is no UTF-8.
std::string CodePointName(const TUtf8Character& character, unsigned char byte) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    const char32_t value = character.Valid ? character.CodePoint : byte;
    std::string name = character.Valid ? "U+" : "byte 0x";
    const int digits = !character.Valid ? 2 : value > 0xFFFF ? (value > 0xFFFFF ? 6 : 5) : 4;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        name += Hex[(value >> shift) & 0xFU];
    }
    return name;
}

std::string UpperRegion(std::string_view region) {
    std::string upper(region);
    for (char& c : upper) {
        c = UpperAscii(c);
    }
    return upper;
}

// Reads the characters of text; on success number holds Plus and Groups, and Error is None.
void ScanNumber(std::string_view text, TPhoneNumber& number) {
    bool split = true;
    int digits = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        char digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c;
        } else {
            digit = KeypadDigit(c);
        }
        if (digit != 0) {
            if (split) {
                number.Groups.emplace_back();
                split = false;
            }
            number.Groups.back() += digit;
            ++digits;
        } else if (IsSeparator(c)) {
            split = true;
        } else if (c == '+' && digits == 0 && !number.Plus) {
            number.Plus = true;
        } else if (const TUtf8Character character = DecodeCharacter(text, at);
                   character.Valid && IsUnicodeSeparator(character.CodePoint)) {
            split = true;
            at += character.Size - 1;
        } else {
            number.Error = TPhoneError::BadCharacter;
            number.Message = QuotedText(text) + " is not a phone number: " +
                             QuotedText(text.substr(at, character.Size)) + " (" +
                             CodePointName(character, static_cast<unsigned char>(c)) +
                             ") is not a digit, a letter or a separator";
            return;
        }
    }
    if (digits == 0) {
        number.Error = TPhoneError::Empty;
        number.Message = QuotedText(text) + " is not a phone number: it holds no digit";
    } else if (digits > MaxPhoneDigits) {
        number.Error = TPhoneError::TooManyDigits;
        number.Message = QuotedText(text) + " is not a phone number: it has " +
                         std::to_string(digits) + " digits, more than " +
                         std::to_string(MaxPhoneDigits);
    }
    if (number.Error != TPhoneError::None) {
        number.Groups.clear();
        number.Plus = false;
    }
}

// The runs of digits in a format of libphonenumber's ("+1 800-356-9377": 1, 800, 356, 9377).
std::vector<std::string> FormatGroups(std::string_view format) {
    std::vector<std::string> groups;
    bool split = true;
    for (char c : format) {
        if (c >= '0' && c <= '9') {
            if (split) {
                groups.emplace_back();
                split = false;
            }
            groups.back() += c;
        } else {
            split = true;
        }
    }
    return groups;
}

// Splits the one group of a number written without separators as the first format whose digits
// are all of the number's, else as the first whose digits end it, the digits before them (a
// national prefix, a country code) one group of their own; unchanged when neither is found.
void GroupAsWritten(TPhoneNumber& number, const TWendrakePhoneFacts& facts) {
    if (number.Groups.size() != 1) {
        return;
    }
    const std::string digits = number.Groups.front();
    // The national form first, as the country writes it at home, unless the text had a '+'.
    const char* formats[] = {facts.National, facts.International};
    if (number.Plus) {
        std::swap(formats[0], formats[1]);
    }
    for (const bool whole : {true, false}) {
        for (const char* format : formats) {
            std::vector<std::string> groups = FormatGroups(format);
            std::string joined;
            for (const std::string& group : groups) {
                joined += group;
            }
            if (joined.empty() || !digits.ends_with(joined) ||
                (whole && joined.size() != digits.size())) {
                continue;
            }
            if (joined.size() < digits.size()) {
                groups.insert(groups.begin(), digits.substr(0, digits.size() - joined.size()));
            }
            number.Groups = std::move(groups);
            return;
        }
    }
}

// Asks libphonenumber whether number is valid for its country or region, and sets Valid,
// International and Note; for a valid number also SubscriberStart, and the country's groups
// when the text had no separator.
void CheckNumber(TPhoneNumber& number) {
    const TPhoneLibrary& library = TPhoneLibrary::Get();
    TWendrakePhoneFacts facts{};
    facts.Valid = -1;
    if (library.Read != nullptr) {
        std::string digits;
        if (number.Plus) {
            digits += '+';
        }
        digits += number.Digits();
        library.Read(digits.c_str(), number.Region.c_str(), &facts);
        if (facts.Valid == WENDRAKE_OUT_OF_MEMORY) {
            throw std::bad_alloc();
        }
        // The module's texts end within their buffers, whatever it wrote.
        facts.International[sizeof facts.International - 1] = '\0';
        facts.National[sizeof facts.National - 1] = '\0';
        facts.NationalNumber[sizeof facts.NationalNumber - 1] = '\0';
        if (facts.Valid == 1) {
            number.Valid = true;
            number.International = facts.International;
            const std::string all = number.Digits();
            const std::string_view national(facts.NationalNumber);
            const auto areaCode = static_cast<std::size_t>(std::max(0, facts.AreaCodeDigits));
            if (areaCode > 0 && areaCode < national.size() && all.ends_with(national)) {
                number.SubscriberStart = static_cast<int>(all.size() - national.size() + areaCode);
            }
            GroupAsWritten(number, facts);
            return;
        }
    }
    if (facts.Valid == 0) {
        number.Reason = number.Plus ? "not a valid international number"
                                    : "not a valid number in region " + number.Region;
    } else {
        number.Reason =
            "cannot be checked: " + (library.Read != nullptr ? "the check failed" : library.Error);
    }
    number.Note = QuotedText(number.Text) + ": " + number.Reason;
}

} // namespace

std::string TPhoneNumber::Digits() const {
    std::string digits;
    for (const std::string& group : Groups) {
        digits += group;
    }
    return digits;
}

std::string TPhoneNumber::Normalized() const {
    std::string text = Plus ? "+" : "";
    for (std::size_t g = 0; g < Groups.size(); ++g) {
        if (g > 0) {
            text += '-';
        }
        text += Groups[g];
    }
    return text;
}

TPhoneNumber ParsePhoneNumber(std::string_view text, const std::string& region) {
    TPhoneNumber number;
    number.Text = std::string(text);
    number.Region = UpperRegion(region.empty() ? DefaultPhoneRegion() : region);
    ScanNumber(text, number);
    if (number.Ok()) {
        CheckNumber(number);
    }
    return number;
}

std::string TDigitsText::Line() const {
    return Digits + '\t' + (Valid ? International : Note);
}

TDigitsText WordsToDigits(std::string_view text, const std::string& region) {
    TDigitsText result;
    const TPhoneNumber number = ParsePhoneNumber(text, region);
    if (!number.Ok()) {
        result.Error = number.Error;
        result.Message = number.Message;
        return result;
    }
    result.Digits = std::string(text);
    for (char& c : result.Digits) {
        if (const char digit = KeypadDigit(c); digit != 0) {
            c = digit;
        }
    }
    result.Valid = number.Valid;
    result.International = number.International;
    result.Note = number.Reason;
    return result;
}

char KeypadDigit(char letter) {
    return StandardKeypadDigit(static_cast<unsigned char>(LowerAscii(letter)));
}

std::string DefaultPhoneRegion() {
    for (const char* name : {"LC_ALL", "LC_TELEPHONE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        // language[_territory][.codeset][@modifier]
        std::string_view locale(value);
        locale = locale.substr(0, locale.find_first_of(".@"));
        const std::size_t underscore = locale.find('_');
        if (underscore != std::string_view::npos &&
            IsKnownPhoneRegion(locale.substr(underscore + 1))) {
            return UpperRegion(locale.substr(underscore + 1));
        }
        break;
    }
    return "US";
}

bool IsKnownPhoneRegion(std::string_view region) {
    if (region.size() != 2) {
        return false;
    }
    // Without the module no region can be checked; any two letters then pass, and the numbers
    // say that they could not be checked.
    static const std::string regions = [] {
        const TPhoneLibrary& library = TPhoneLibrary::Get();
        const std::size_t size = library.Regions != nullptr ? library.Regions(nullptr, 0) : 0;
        if (size == WENDRAKE_REGIONS_OUT_OF_MEMORY) {
            throw std::bad_alloc();
        }
        std::string all(size, '\0');
        if (!all.empty()) {
            std::vector<char> bytes(all.size() + 1);
            const std::size_t written = library.Regions(bytes.data(), bytes.size());
            if (written == WENDRAKE_REGIONS_OUT_OF_MEMORY) {
                throw std::bad_alloc();
            }
            all.assign(bytes.data(), std::min(written, all.size()));
        }
        return all;
    }();
    const std::string upper = UpperRegion(region);
    if (regions.empty()) {
        return upper[0] >= 'A' && upper[0] <= 'Z' && upper[1] >= 'A' && upper[1] <= 'Z';
    }
    for (std::size_t at = 0; at + 2 <= regions.size(); at += 2) {
        if (regions.compare(at, 2, upper) == 0) {
            return true;
        }
    }
    return false;
}
