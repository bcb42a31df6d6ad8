// The bucket sort of a load's words checked against a sorted, unique std::vector model: random
// lists with repeats, words of every first byte, words of 1 byte to 64 KiB that share long
// prefixes, lists already in order and in reverse, with starts of both widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dictionary/text/WordSort.h"

namespace {

// Sorts words, all sharing their first depth bytes, with starts of the width TStart, and gives
// the words kept in their order.
template <typename TStart>
std::vector<std::string> SortedBySortUnique(const std::vector<std::string>& words,
                                            std::size_t depth) {
    std::string text;
    std::vector<TStart> starts;
    for (const std::string& word : words) {
        starts.push_back(static_cast<TStart>(text.size()));
        text += word;
        text.push_back('\0');
    }
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t kept = SortUniqueWords(bytes, starts.data(), starts.size(), depth);
    std::vector<std::string> sorted;
    for (std::size_t i = 0; i < kept; ++i) {
        sorted.emplace_back(text.data() + starts[i]);
    }
    return sorted;
}

void ExpectTheModel(std::vector<std::string> words, std::size_t depth) {
    std::vector<std::string> model = words;
    std::sort(model.begin(), model.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
    });
    model.erase(std::unique(model.begin(), model.end()), model.end());
    EXPECT_EQ(SortedBySortUnique<std::uint32_t>(words, depth), model) << "32-bit starts";
    EXPECT_EQ(SortedBySortUnique<std::uint64_t>(words, depth), model) << "64-bit starts";
    // The same words given in order and in reverse order.
    std::sort(words.begin(), words.end());
    EXPECT_EQ(SortedBySortUnique<std::uint32_t>(words, depth), model) << "in order";
    std::reverse(words.begin(), words.end());
    EXPECT_EQ(SortedBySortUnique<std::uint32_t>(words, depth), model) << "in reverse";
}

std::string RandomWord(std::mt19937& random, const std::string& head, std::size_t length, int first,
                       int letters) {
    std::string word = head;
    while (word.size() < length) {
        word.push_back(
            static_cast<char>(first + static_cast<int>(random() % static_cast<unsigned>(letters))));
    }
    return word;
}

TEST(WordSortTest, RandomListsWithRepeatsGiveTheModelsOrder) {
    std::mt19937 random(11);
    // Few letters make long runs of words that share their first eight and sixteen bytes.
    for (const int letters : {2, 3, 26}) {
        SCOPED_TRACE(letters);
        std::vector<std::string> words;
        for (int i = 0; i < 20000; ++i) {
            words.push_back(RandomWord(random, "ca", 2 + random() % 30, 'a', letters));
            if (random() % 4 == 0) {
                words.push_back(words[random() % words.size()]);
            }
        }
        ExpectTheModel(words, 2);
    }
}

TEST(WordSortTest, SmallListsGiveTheModelsOrder) {
    const std::vector<std::vector<std::string>> lists = {
        {},
        {"ab"},
        {"ab", "ab"},
        {"ab", "abc", "ab", "abcdefgh", "abcdefghi", "abcdefg", "abcdefgh"},
        {"abcdefghijklmnopq", "abcdefghijklmnop", "abcdefghijklmnopq", "abcdefghijklmno"},
        {"zz", "zy", "zx", "zw", "zv", "zu", "zt", "zs", "zr", "zq", "zp", "zo", "zn",
         "zm", "zl", "zk", "zj", "zi", "zh", "zg", "zf", "ze", "zd", "zc", "zb", "za"},
    };
    for (const auto& words : lists) {
        SCOPED_TRACE(::testing::PrintToString(words));
        // From every depth up to the bytes that all the words share.
        std::size_t shared = words.empty() ? 0 : words[0].size();
        for (const std::string& word : words) {
            shared = std::min(
                shared, static_cast<std::size_t>(std::mismatch(word.begin(), word.end(),
                                                               words[0].begin(), words[0].end())
                                                     .first -
                                                 word.begin()));
        }
        for (std::size_t depth = 0; depth <= shared; ++depth) {
            ExpectTheModel(words, depth);
        }
    }
}

// From depth 0 the words begin with every byte but the zero that ends them, and hold any byte:
// bytes are compared without sign.
TEST(WordSortTest, WordsOfEveryFirstByteGiveTheModelsOrder) {
    std::mt19937 random(5);
    std::vector<std::string> words;
    for (int first = 1; first < 256; ++first) {
        const std::string head(1, static_cast<char>(first));
        for (int i = 0; i < 20; ++i) {
            words.push_back(RandomWord(random, head, 1 + random() % 12, 1, 255));
        }
        words.push_back(head);
    }
    ExpectTheModel(words, 0);
}

// Words of 1 byte to 64 KiB, many sharing all but their last few bytes: the runs of equal keys
// go eight bytes deeper each time, far past any depth a stack of calls would allow.
TEST(WordSortTest, WordsUpTo64KiBGiveTheModelsOrder) {
    std::mt19937 random(9);
    const std::string shared = RandomWord(random, "", 64 << 10, 'a', 26);
    std::vector<std::string> words;
    for (std::size_t length = 1; length <= shared.size(); length = length * 2 + random() % 3) {
        for (int i = 0; i < 8; ++i) {
            const std::size_t cut = std::min(shared.size(), length);
            words.push_back(RandomWord(
                random, shared.substr(0, cut - std::min<std::size_t>(cut, i)), cut, 'a', 2));
        }
    }
    for (int i = 0; i < 40; ++i) {
        words.push_back(shared.substr(0, shared.size() - random() % 20));
        words.push_back(RandomWord(random, "", 1 + random() % (64 << 10), 'a', 26));
    }
    words.push_back(shared);
    ExpectTheModel(words, 0);
}

} // namespace
