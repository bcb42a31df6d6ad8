// The phone finder's table of keys and costs over the bundled dictionary, where its buckets fill
// as in real use: every usable word's key answers at least that word's cost, each entry keeps
// its word's cost and lead, and the keys of leading words keep those words' costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DictionaryEntries.h"
#include "dictionary/UDict.h"
#include "phone/CommonWords.h"
#include "phone/PhoneKeyTable.h"
#include "phone/PhoneNumber.h"

namespace {

// The table's code of a word's key, or false when the word has no key the table holds.
bool CodeOf(const std::string& word, std::uint64_t& code) {
    if (word.empty() || word.size() > static_cast<std::size_t>(TPhoneKeyTable::MaxKeyLength) ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
        return false;
    }
    std::uint64_t digits = 0;
    for (char c : word) {
        digits = TPhoneKeyTable::Extend(digits, KeypadDigit(c));
    }
    code = TPhoneKeyTable::Code(digits, static_cast<int>(word.size()));
    return true;
}

TEST(PhoneKeyTableTest, EveryUsableWordsKeyHoldsItsCost) {
    TDic dictionary("/nonexistent/");
    dictionary.OpenDictionary(WENDRAKE_FULL_DIC);
    ASSERT_GT(dictionary.WordList.Count(), 50000);
    TPhoneKeyTable table;
    table.Build(dictionary);
    TCommonWords common;
    const std::vector<TListedWord> words = ListedWordsOf(dictionary);
    int checked = 0;
    std::map<std::uint64_t, unsigned> leadingCosts;
    std::vector<std::uint64_t> usableCodes;
    for (std::size_t position = 0; position < words.size(); ++position) {
        const TListedWord& word = words[position];
        std::uint64_t code = 0;
        const bool keyed = CodeOf(word.Word, code);
        const TCommonWord found = keyed ? common.Find(word.Word) : TCommonWord{};
        if (keyed) {
            EXPECT_EQ(table.CostAt(position), found.Cost) << word.Word;
            EXPECT_EQ(table.LeadsAt(position), found.Leads) << word.Word;
        }
        if (keyed && !word.Excluded) {
            EXPECT_NE(table.Costs(code) & (1U << found.Cost), 0U) << word.Word;
            if (found.Leads) {
                leadingCosts[code] |= 1U << found.Cost;
            }
            usableCodes.push_back(code);
            ++checked;
        }
    }
    EXPECT_GT(checked, 50000);
    // The keys of leading words keep exactly those words' costs; every other key none.
    EXPECT_GT(leadingCosts.size(), 30U);
    for (std::uint64_t code : usableCodes) {
        const auto found = leadingCosts.find(code);
        ASSERT_EQ(table.LeadingCosts(code), found == leadingCosts.end() ? 0U : found->second);
    }
    EXPECT_EQ(table.CostAt(words.size()), UnlistedCost);
}

TEST(PhoneKeyTableTest, ExcludedAndStrayWordsGiveNoCost) {
    TDic dictionary("/nonexistent/");
    // "cat" alone on its key, excluded; "act" shares the key 228 and is not; "b'c" has no key.
    FillEntries(dictionary, {{"act", false, false, false},
                             {"b'c", false, false, false},
                             {"bat", false, false, false},
                             {"cat", true, false, false},
                             {"dog", true, false, false}});
    TPhoneKeyTable table;
    table.Build(dictionary);
    TCommonWords common;
    std::uint64_t code = 0;
    ASSERT_TRUE(CodeOf("act", code));
    EXPECT_NE(table.Costs(code) & (1U << common.CostOf("act")), 0U);
    ASSERT_TRUE(CodeOf("dog", code));
    EXPECT_EQ(table.Costs(code), 0U); // its only word is excluded
    EXPECT_EQ(table.CostAt(1), UnlistedCost);
    EXPECT_EQ(table.CostAt(3), common.CostOf("cat"));
}

} // namespace
