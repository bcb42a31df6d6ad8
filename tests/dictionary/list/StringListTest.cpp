// The list's ways of adding many entries at once and of being filled again, against the same
// entries added one by one to a new list.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/list/StringList.h"

namespace {

// Every entry of list, read by its index, so that the group starts are read too.
std::vector<std::string> EntriesOf(const TStringList& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.Count(); ++i) {
        entries.emplace_back(list.Get(i));
    }
    return entries;
}

// Entries of 0 to 40 bytes, some of them empty, added at once onto lists of any length, so that
// the added entries begin and end at every place of a group, and into lists emptied and kept.
TEST(StringListTest, AddingAllAtOnceOrAfterEmptyingIsAddingOneByOne) {
    std::mt19937 random(5);
    TStringList reused;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> before(random() % 40), added(random() % 40);
        for (std::vector<std::string>* texts : {&before, &added}) {
            for (std::string& text : *texts) {
                text.assign(random() % 5 == 0 ? 0 : random() % 40,
                            static_cast<char>('a' + random() % 26));
            }
        }
        TStringList oneByOne, atOnce;
        if (round % 2 == 0) {
            reused.ClearKeepingRoom();
        } else {
            reused.Clear();
        }
        for (const std::string& text : before) {
            oneByOne.Add(text);
            atOnce.Add(text);
            reused.Add(text);
        }
        const std::vector<std::string_view> views(added.begin(), added.end());
        for (const std::string& text : added) {
            oneByOne.Add(text);
        }
        atOnce.AddAll(views);
        reused.AddAll(views);
        EXPECT_EQ(atOnce.Lines(), oneByOne.Lines());
        EXPECT_EQ(atOnce.Count(), oneByOne.Count());
        EXPECT_EQ(EntriesOf(atOnce), EntriesOf(oneByOne));
        EXPECT_EQ(reused.Lines(), oneByOne.Lines());
        EXPECT_EQ(EntriesOf(reused), EntriesOf(oneByOne));
    }
}

TEST(StringListTest, AnEntryWithALineFeedIsRefusedAndNothingIsAdded) {
    TStringList list;
    list.Add("act");
    const std::vector<std::string_view> texts = {"bat", "ca\nt", "dog"};
    EXPECT_THROW(list.AddAll(texts), std::invalid_argument);
    EXPECT_EQ(list.Lines(), "act\n");
    EXPECT_EQ(list.Count(), 1);
}

} // namespace
