// Folding accented Latin letters to ASCII, and bytes that are no UTF-8 made blanks.
#include <gtest/gtest.h>

#include <string>

#include "base/AccentFolding.h"

namespace {

TEST(AccentFoldingTest, FoldAccents) {
    struct TCase {
        std::string Utf8, Folded;
    };
    const TCase cases[] = {
        {"\xc3\x87"
         "a \xc3\xa9t\xc3\xa9 na\xc3\xafve",
         "Ca ete naive"},
        {"\xc3\xbc"
         "ber Stra\xc3\x9f"
         "e",
         "uber Strasse"},
        {"\xc3\x86sir \xc5\x93uvre \xc5\x81\xc3\xb3"
         "d\xc5\xba",
         "AEsir oeuvre Lodz"},
        {"ni\xc3\xb1o coraz\xc3\xb3n", "nino corazon"},
        {"e\xcc\x81t\xc3\xa9", "ete"}, // a combining accent
        {"a\xe6\x97\xa5"
         "b",
         "a b"}, // a character with no base letter
        {"a\xc3"
         "b\xff\x80"
         "c\xe2\x82",
         "a b  c  "}, // bytes that are no UTF-8
        {"plain ASCII, 1-2", "plain ASCII, 1-2"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FoldAccents(c.Utf8), c.Folded) << c.Utf8;
    }
}

} // namespace
