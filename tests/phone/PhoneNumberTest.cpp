// The phone-number finder's reading and writing of numbers: written forms and their errors, the
// region from the locale, any bytes read or refused, and words back to digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "DictionaryEntries.h"
#include "DictionaryTest.h"
#include "Environment.h"
#include "dictionary/UDict.h"
#include "phone/PhoneWords.h"

namespace {

TEST(PhoneNumberTest, WrittenForms) {
    struct TCase {
        std::string Text;
        std::string Region;
        TPhoneError Error;
        std::string NormalizedOrMessage;
        bool Valid;
    };
    const TCase cases[] = {
        {"+1 (800) 356-9377", "US", TPhoneError::None, "+1-800-356-9377", true},
        {"1.800.FLOWERS", "US", TPhoneError::None, "1-800-3569377", true},
        {"0800 123 456", "US", TPhoneError::None, "0800-123-456", false},
        {"3569377", "US", TPhoneError::None, "3569377", false},
        {"  +33 1 42/68.53.00 ", "US", TPhoneError::None, "+33-1-42-68-53-00", true},
        {"01 42 68 53 00", "FR", TPhoneError::None, "01-42-68-53-00", true},
        {"0800 123 456", "gb", TPhoneError::None, "0800-123-456", true},
        {"(qz)", "US", TPhoneError::None, "79", false},
        {"1-800-FLOWERS#", "US", TPhoneError::BadCharacter,
         "\"1-800-FLOWERS#\" is not a phone number: \"#\" (U+0023) is not a digit, a letter or a "
         "separator",
         false},
        {"12+3", "US", TPhoneError::BadCharacter,
         "\"12+3\" is not a phone number: \"+\" (U+002B) is not a digit, a letter or a separator",
         false},
        {"caf\xc3\xa9", "US", TPhoneError::BadCharacter,
         "\"caf\xc3\xa9\" is not a phone number: \"\xc3\xa9\" (U+00E9) is not a digit, a letter or "
         "a "
         "separator",
         false},
        {"", "US", TPhoneError::Empty, "\"\" is not a phone number: it holds no digit", false},
        {" + - ", "US", TPhoneError::Empty, "\" + - \" is not a phone number: it holds no digit",
         false},
        {"1234567890123456", "US", TPhoneError::TooManyDigits,
         "\"1234567890123456\" is not a phone number: it has 16 digits, more than 15", false},
        {"123456789012345", "US", TPhoneError::None, "123456789012345", false},
    };
    for (const TCase& c : cases) {
        const TPhoneNumber number = ParsePhoneNumber(c.Text, c.Region);
        EXPECT_EQ(number.Error, c.Error) << c.Text;
        EXPECT_EQ(number.Ok() ? number.Normalized() : number.Message, c.NormalizedOrMessage);
        EXPECT_EQ(number.Valid, c.Valid) << c.Text;
        EXPECT_EQ(number.Note.empty(), !number.Ok() || c.Valid) << c.Text;
    }
}

// What libphonenumber tells of a valid number: where its subscriber number starts, after the
// country code or national prefix and the area code; and, for a number written without any
// separator, the groups its country writes it in. A number that is not valid keeps its text's
// groups and has no subscriber number of its own.
TEST(PhoneNumberTest, AreaCodeAndTheCountrysGroups) {
    struct TCase {
        std::string Text, Region, Normalized;
        int SubscriberStart;
    };
    const TCase cases[] = {
        {"+1 (800) 356-9377", "US", "+1-800-356-9377", 4},
        {"1-866-639-5627", "US", "1-866-639-5627", 4},
        {"(646) 727-3663", "US", "646-727-3663", 3},
        {"6467273663", "US", "646-727-3663", 3},
        {"18004685865", "US", "1-800-468-5865", 4},
        {"1800GOTJUNK", "US", "1-800-468-5865", 4},
        {"+18004685865", "US", "+1-800-468-5865", 4},
        {"+44 20 7946 0018", "US", "+44-20-7946-0018", 4},
        {"+442079460018", "US", "+44-20-7946-0018", 4},
        {"02079460018", "GB", "020-7946-0018", 3},
        {"0142685300", "FR", "01-42-68-53-00", 2},
        {"+33142685300", "US", "+33-1-42-68-53-00", 3},
        {"0307872773", "DE", "030-7872773", 3},
        // The separators given are kept, wherever they fall.
        {"1800-468-5865", "US", "1800-468-5865", 4},
        {"+1 8004685865", "US", "+1-8004685865", 4},
        // Not valid: the text's groups, and words anywhere.
        {"3569377", "US", "3569377", 0},
        {"+1 356 9377", "US", "+1-356-9377", 0},
        {"18001234", "US", "18001234", 0},
    };
    for (const TCase& c : cases) {
        const TPhoneNumber number = ParsePhoneNumber(c.Text, c.Region);
        ASSERT_TRUE(number.Ok()) << c.Text;
        EXPECT_EQ(number.Normalized(), c.Normalized) << c.Text;
        EXPECT_EQ(number.SubscriberStart, c.SubscriberStart) << c.Text;
    }
}

// Numbers copied from web pages and documents: the blanks, dashes and dots beyond ASCII split
// groups as their ASCII kin do, and a character that is refused is named by its code point, since
// many of them look like a blank or a dash.
TEST(PhoneNumberTest, UnicodeSeparators) {
    struct TCase {
        std::string Name, Separator;
    };
    const TCase separators[] = {
        {"no-break space", "\xc2\xa0"},
        {"en quad", "\xe2\x80\x80"},
        {"thin space", "\xe2\x80\x89"},
        {"hair space", "\xe2\x80\x8a"},
        {"narrow no-break space", "\xe2\x80\xaf"},
        {"medium mathematical space", "\xe2\x81\x9f"},
        {"ideographic space", "\xe3\x80\x80"},
        {"ogham space mark", "\xe1\x9a\x80"},
        {"hyphen", "\xe2\x80\x90"},
        {"non-breaking hyphen", "\xe2\x80\x91"},
        {"figure dash", "\xe2\x80\x92"},
        {"en dash", "\xe2\x80\x93"},
        {"em dash", "\xe2\x80\x94"},
        {"horizontal bar", "\xe2\x80\x95"},
        {"minus sign", "\xe2\x88\x92"},
        {"small hyphen-minus", "\xef\xb9\xa3"},
        {"full-width hyphen-minus", "\xef\xbc\x8d"},
        {"middle dot", "\xc2\xb7"},
        {"one dot leader", "\xe2\x80\xa4"},
        {"hyphenation point", "\xe2\x80\xa7"},
        {"dot operator", "\xe2\x8b\x85"},
        {"ideographic full stop", "\xe3\x80\x82"},
        {"katakana middle dot", "\xe3\x83\xbb"},
        {"full-width full stop", "\xef\xbc\x8e"},
        {"full-width solidus", "\xef\xbc\x8f"},
    };
    for (const TCase& c : separators) {
        SCOPED_TRACE(c.Name);
        const TPhoneNumber number =
            ParsePhoneNumber("+1" + c.Separator + "800" + c.Separator + c.Separator + " 356" +
                                 c.Separator + "9377" + c.Separator,
                             "US");
        ASSERT_TRUE(number.Ok()) << number.Message;
        EXPECT_EQ(number.Normalized(), "+1-800-356-9377");
        EXPECT_TRUE(number.Valid);
    }
    const TPhoneNumber parenthesised = ParsePhoneNumber("\xef\xbc\x88"
                                                        "800\xef\xbc\x89"
                                                        "356\xe2\x80\x93"
                                                        "9377",
                                                        "US");
    EXPECT_EQ(parenthesised.Normalized(), "800-356-9377");

    struct TRefusal {
        std::string Message, Text;
    };
    const TRefusal refused[] = {
        {"\"1 800\xe2\x80\x8b"
         "356\" is not a phone number: \"\xe2\x80\x8b\" (U+200B) is not a digit, a letter or a "
         "separator",
         "1 800\xe2\x80\x8b"
         "356"},
        {"\"1\xe2\x80\xa2"
         "800\" is not a phone number: \"\xe2\x80\xa2\" (U+2022) is not a digit, a letter or a "
         "separator",
         "1\xe2\x80\xa2"
         "800"},
        {"\"\xf0\x9f\x93\x9e 800\" is not a phone number: \"\xf0\x9f\x93\x9e\" (U+1F4DE) is not a "
         "digit, a letter or a separator",
         "\xf0\x9f\x93\x9e 800"},
        // A control character shows as its escape, as bytes that are no UTF-8 do.
        {"\"800\\x01\" is not a phone number: \"\\x01\" (U+0001) is not a digit, a letter or a "
         "separator",
         "800\x01"},
        // Bytes that are no UTF-8: a cut dash, a lone continuation byte, an overlong blank.
        {"\"800\\xE2\\x80\" is not a phone number: \"\\xE2\" (byte 0xE2) is not a digit, a "
         "letter or a separator",
         "800\xe2\x80"},
        {"\"800\\xA0\" is not a phone number: \"\\xA0\" (byte 0xA0) is not a digit, a letter or "
         "a separator",
         "800\xa0"},
        {"\"8\\xC0\\xA000\" is not a phone number: \"\\xC0\" (byte 0xC0) is not a digit, a "
         "letter or a separator",
         "8\xc0\xa0"
         "00"},
    };
    for (const TRefusal& c : refused) {
        const TPhoneNumber number = ParsePhoneNumber(c.Text, "US");
        EXPECT_EQ(number.Error, TPhoneError::BadCharacter) << c.Text;
        EXPECT_EQ(number.Message, c.Message);
    }
}

TEST(PhoneNumberTest, DefaultRegionFromTheLocale) {
    struct TCase {
        const char* All;
        const char* Telephone;
        const char* Messages;
        const char* Lang;
        std::string Region;
    };
    const TCase cases[] = {
        {"fr_FR.UTF-8", "de_DE", "it_IT", "es_ES", "FR"}, // LC_ALL overrides every category
        {"", "de_AT@euro", "en_GB", "es_ES", "AT"},
        {nullptr, "", "en_GB.UTF-8", "es_ES.UTF-8", "ES"}, // the messages' language is no country
        {nullptr, nullptr, nullptr, "en_gb.UTF-8", "GB"},
        {"C", "de_DE", nullptr, "es_ES", "US"}, // the first that is set decides, even without one
        {nullptr, "xx_QQ", nullptr, "de_DE", "US"}, // no such region
        {nullptr, nullptr, nullptr, nullptr, "US"},
    };
    const auto value = [](const char* text) {
        return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
    };
    for (const TCase& c : cases) {
        const TEnvironment all("LC_ALL", value(c.All)),
            telephone("LC_TELEPHONE", value(c.Telephone)),
            messages("LC_MESSAGES", value(c.Messages)), lang("LANG", value(c.Lang));
        EXPECT_EQ(DefaultPhoneRegion(), c.Region)
            << value(c.All).value_or("-") << " " << value(c.Telephone).value_or("-") << " "
            << value(c.Messages).value_or("-") << " " << value(c.Lang).value_or("-");
    }
    EXPECT_TRUE(IsKnownPhoneRegion("de"));
    EXPECT_FALSE(IsKnownPhoneRegion("QQ"));
    EXPECT_FALSE(IsKnownPhoneRegion("USA"));
}

TEST(PhoneNumberTest, WordsToDigits) {
    struct TCase {
        std::string Text;
        std::string Line;
    };
    const TCase cases[] = {
        {"1-800-FLOWERS", "1-800-3569377\t+1 800-356-9377"},
        {"356-WORD", "356-9673\tnot a valid number in region US"},
        {"+1 800 flowers", "+1 800 3569377\t+1 800-356-9377"},
    };
    for (const TCase& c : cases) {
        const TDigitsText digits = WordsToDigits(c.Text, "US");
        ASSERT_TRUE(digits.Ok()) << c.Text;
        EXPECT_EQ(digits.Line(), c.Line);
    }
    const TDigitsText bad = WordsToDigits("1-800-FLOWERS!", "US");
    EXPECT_EQ(bad.Error, TPhoneError::BadCharacter);
    EXPECT_EQ(
        bad.Message,
        "\"1-800-FLOWERS!\" is not a phone number: \"!\" (U+0021) is not a digit, a letter or "
        "a "
        "separator");
}

// Any bytes at all: folding gives ASCII, and reading gives a number or an error that names the
// text with its control bytes escaped, the same in both directions.
TEST(PhoneNumberTest, AnyBytesAreReadOrRefused) {
    std::mt19937 random(99);
    const std::string pieces[] = {
        "\xc3\xa9", "\xc3", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "+", "(", " ", "7", "1", "Q",
        "\x80",     "\0"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int size = static_cast<int>(random() % 24);
        for (int k = 0; k < size; ++k) {
            text += random() % 2 == 0 ? std::string(1, static_cast<char>(random() % 256))
                                      : pieces[random() % std::size(pieces)];
        }
        const std::string folded = FoldAccents(text);
        EXPECT_TRUE(std::all_of(folded.begin(), folded.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        })) << text;
        const TPhoneNumber number = ParsePhoneNumber(text, "US");
        if (number.Ok()) {
            EXPECT_FALSE(number.Digits().empty());
            EXPECT_LE(number.Digits().size(), static_cast<std::size_t>(MaxPhoneDigits));
        } else {
            // The message names the text, and no byte of it acts on a terminal.
            EXPECT_EQ(number.Message.front(), '"');
            EXPECT_NE(number.Message.find("\" is not a phone number: "), std::string::npos);
            EXPECT_TRUE(std::none_of(number.Message.begin(), number.Message.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
            })) << number.Message;
        }
        const TDigitsText digits = WordsToDigits(text, "US");
        EXPECT_EQ(digits.Ok(), number.Ok());
        if (digits.Ok()) {
            EXPECT_EQ(digits.Digits.size(), text.size());
        }
    }
}

} // namespace
