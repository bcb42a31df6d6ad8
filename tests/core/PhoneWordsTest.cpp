// The phone-number finder: reading written forms of numbers, the renderings of small
// dictionaries, and words back to digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhoneWords.h"
#include "TestSupport.h"
#include "UDict.h"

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
        {"(qz)", "US", TPhoneError::None, "79", false},
        {"1-800-FLOWERS#", "US", TPhoneError::BadCharacter,
         "\"1-800-FLOWERS#\" is not a phone number: \"#\" is not a digit, a letter or a separator",
         false},
        {"12+3", "US", TPhoneError::BadCharacter,
         "\"12+3\" is not a phone number: \"+\" is not a digit, a letter or a separator", false},
        {"caf\xc3\xa9", "US", TPhoneError::BadCharacter,
         "\"caf\xc3\xa9\" is not a phone number: \"\xc3\xa9\" is not a digit, a letter or a "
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

TEST(PhoneWordsTest, RenderingsKeepDigitsAndSeparators) {
    TDic dictionary("/nonexistent/");
    FillDictionary(dictionary, {"ers", "flow", "flowers", "fmowers"});
    const TPhoneWords finder(dictionary);
    const TPhoneSettings settings;
    EXPECT_EQ(finder.Find(ParsePhoneNumber("+1 (800) 356-9377", "US"), settings),
              (std::vector<std::string>{"+1-800-FLOWERS", "+1-800-FLOW-ERS", "+1-800-FLOW-377",
                                        "+1-800-356-9-ERS"}));
    EXPECT_EQ(finder.Find(ParsePhoneNumber("3569377", "US"), settings),
              (std::vector<std::string>{"FLOWERS", "FLOW-ERS", "FLOW-377", "3569-ERS"}));
}

TEST(PhoneWordsTest, WordsToDigits) {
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
    EXPECT_EQ(bad.Message,
              "\"1-800-FLOWERS!\" is not a phone number: \"!\" is not a digit, a letter or a "
              "separator");
}

} // namespace
