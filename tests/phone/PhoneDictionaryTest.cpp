// The phone finder's dictionary: word lists of other languages read with their accents folded,
// into whole words, and a list that is not UTF-8 read and its first such byte located.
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

class TPhoneDictionaryTest : public TDictionaryTest {};

TEST_F(TPhoneDictionaryTest, FoldedListsGiveWholeWords) {
    struct TCase {
        std::string List, Number, Rendering;
    };
    // Each word is written with accents in its list: élève, straße, niño.
    const TCase cases[] = {
        {"/usr/share/dict/french", "35383", "ELEVE"},
        {"/usr/share/dict/ngerman", "7872773", "STRASSE"},
        {"/usr/share/dict/spanish", "6466", "NINO"},
    };
    for (const TCase& c : cases) {
        if (!std::filesystem::exists(c.List)) {
            GTEST_SKIP() << c.List << " is not installed";
        }
        TDic folded(FolderWithSlash());
        OpenPhoneDictionary(folded, c.List, true);
        EXPECT_EQ(folded.FileName, c.List);
        const std::vector<std::string> found =
            TPhoneWords(folded).Find(ParsePhoneNumber(c.Number, "US"), TPhoneSettings{"US", 1000});
        EXPECT_NE(std::find(found.begin(), found.end(), c.Rendering), found.end()) << c.List;
    }
    // A compressed dictionary is read as it is, and a missing file is reported as before.
    TDic source(FolderWithSlash());
    FillDictionary(source, {"flowers"});
    source.SaveToFile(PathOf("small.Dic"));
    TDic reread(FolderWithSlash());
    OpenPhoneDictionary(reread, PathOf("small.Dic"), true);
    EXPECT_EQ(WordsOf(reread), std::vector<std::string>{"flowers"});
    OpenPhoneDictionary(reread, PathOf("missing.txt"), true);
    EXPECT_EQ(Ui.Messages.back(), "Dictionary file " + PathOf("missing.txt") + " not found");
    // A text that starts with an accented letter is a word list, not a compressed dictionary.
    OpenPhoneDictionary(reread, WriteFile("list.txt", "\xc3\xa9t\xc3\xa9\r\nNo\xc3\xabl\n"), true);
    EXPECT_EQ(WordsOf(reread), (std::vector<std::string>{"ete", "noel"}));
}

// A folded list that is not UTF-8 is read as before, its other bytes splitting words, and the
// opening tells where it stops being UTF-8, so that the user learns why the words are fragments.
TEST_F(TPhoneDictionaryTest, FoldedListThatIsNotUtf8IsReadAndLocated) {
    struct TCase {
        std::string Bytes;
        std::optional<std::size_t> Line; // none: UTF-8 throughout
        unsigned char Byte;
        std::vector<std::string> Words;
    };
    const TCase cases[] = {
        {"caf\xe9\nstra\xdf"
         "e\n",
         1,
         0xE9,
         {"caf", "e", "stra"}}, // Latin-1
        {"caf\xc3\xa9\r\nok\nstra\xdf", 3, 0xDF, {"cafe", "ok", "stra"}},
        {"caf\xc3", 1, 0xC3, {"caf"}},                      // a character cut at the end
        {"caf\xc3\xa9\x1a\xff", std::nullopt, 0, {"cafe"}}, // after 0x1A nothing is read
        {"stra\xc3\x9f"
         "e\n",
         std::nullopt,
         0,
         {"strasse"}},
    };
    for (const TCase& c : cases) {
        TDic dictionary(FolderWithSlash());
        const std::optional<TNotUtf8> notUtf8 =
            OpenPhoneDictionary(dictionary, WriteFile("list.txt", c.Bytes), true);
        EXPECT_EQ(WordsOf(dictionary), c.Words) << c.Bytes;
        ASSERT_EQ(notUtf8.has_value(), c.Line.has_value()) << c.Bytes;
        if (notUtf8) {
            EXPECT_EQ(notUtf8->Line, *c.Line) << c.Bytes;
            EXPECT_EQ(notUtf8->Byte, c.Byte) << c.Bytes;
        }
    }
    // Read without folding, or a compressed dictionary: nothing to tell.
    TDic dictionary(FolderWithSlash());
    EXPECT_FALSE(OpenPhoneDictionary(dictionary,
                                     WriteFile("list.txt", "stra\xdf"
                                                           "e"),
                                     false));
    FillDictionary(dictionary, {"flowers"});
    dictionary.SaveToFile(PathOf("small.Dic"));
    EXPECT_FALSE(OpenPhoneDictionary(dictionary, PathOf("small.Dic"), true));
}

} // namespace
