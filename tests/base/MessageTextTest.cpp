// Outside text as messages show it: every byte that would act on a terminal escaped, and a long
// text cut to its start with its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/MessageText.h"

namespace {

TEST(MessageTextTest, BytesThatActOnATerminalAreEscaped) {
    struct TCase {
        std::string Text, Shown;
    };
    const std::vector<TCase> cases = {
        {"+1 (800) FLOWERS", "+1 (800) FLOWERS"},
        // A terminal title set and a bell, as a line of a file could hold them.
        {"123\x1b]0;x\a456", "123\\e]0;x\\x07456"},
        {std::string("\0\t\n\r\x7f", 5), "\\x00\\x09\\x0A\\x0D\\x7F"},
        // A backslash stays itself; only what the program writes starts an escape.
        {"a\\e", "a\\e"},
        // UTF-8 shows as it is, but for the C1 controls (CSI is U+009B).
        {"caf\xc3\xa9 \xe2\x80\x93 \xf0\x9f\x93\x9e", "caf\xc3\xa9 \xe2\x80\x93 \xf0\x9f\x93\x9e"},
        {"\xc2\x9b"
         "31m\xc2\xa0",
         "\\xC2\\x9B31m\xc2\xa0"},
        // Bytes that are no UTF-8: a lone continuation byte, a cut character, an overlong form, a
        // surrogate, a byte that starts nothing.
        {"\x80|\xe2\x80|\xc0\xa0|\xed\xa0\x80|\xff",
         "\\x80|\\xE2\\x80|\\xC0\\xA0|\\xED\\xA0\\x80|\\xFF"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(PrintableText(c.Text), c.Shown);
        EXPECT_EQ(QuotedText(c.Text), "\"" + c.Shown + "\"");
        // Escaping what is already shown changes nothing.
        EXPECT_EQ(PrintableText(c.Shown), c.Shown);
    }
}

TEST(MessageTextTest, ALongTextShowsItsStartAndItsSize) {
    const std::string digits(50u << 20, '4');
    EXPECT_EQ(QuotedText(digits),
              "\"" + std::string(MaxQuotedBytes, '4') + "\"... (52428800 bytes)");
    EXPECT_EQ(QuotedText(std::string(MaxQuotedBytes, '4')),
              "\"" + std::string(MaxQuotedBytes, '4') + "\"");
    // A cut never splits a character: the euro sign that would straddle it is left out whole.
    const std::string euros = std::string(MaxQuotedBytes - 1, '1') + "\xe2\x82\xac" + "2";
    EXPECT_EQ(QuotedText(euros), "\"" + std::string(MaxQuotedBytes - 1, '1') + "\"... (" +
                                     std::to_string(euros.size()) + " bytes)");
    // Control bytes past the cut are never shown; those before it are escaped.
    const std::string bells = "\a" + std::string(1000, '\a');
    const std::string shown = QuotedText(bells);
    EXPECT_EQ(shown.rfind("\"\\x07\\x07", 0), 0u);
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](char c) { return c == '\a'; }));
    EXPECT_LE(shown.size(), 4 * MaxQuotedBytes + 32);
}

} // namespace
