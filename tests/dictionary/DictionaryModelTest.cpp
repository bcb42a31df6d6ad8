// The front-coded list and its queries checked against a plain model: a sorted vector of words
// with their excluded marks, on the bundled word list and on random lists built to stress the
// 15-letter prefix cap and the length window.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DictionaryEntries.h"
#include "DictionaryTest.h"
#include "dictionary/UDict.h"

namespace {

// What a query must answer, computed the slow and obvious way.
class TModel {
public:
    std::map<std::string, bool> Words; // word -> excluded

    bool Contains(const std::string& word, bool& excluded) const {
        auto found = Words.find(word);
        if (found == Words.end()) {
            return false;
        }
        excluded = found->second;
        return true;
    }
    bool HasPrefix(const std::string& prefix, int minLength, int maxLength) const {
        if (prefix.empty() || minLength < static_cast<int>(prefix.size())) {
            return false;
        }
        for (auto it = Words.lower_bound(prefix); it != Words.end(); ++it) {
            if (it->first.compare(0, prefix.size(), prefix) != 0) {
                break;
            }
            int length = static_cast<int>(it->first.size());
            if (!it->second && length >= (minLength & 0xFF) && length <= maxLength) {
                return true;
            }
        }
        return false;
    }
};

class DictionaryModelTest : public TDictionaryTest {};

TEST_F(DictionaryModelTest, BundledWordListLoadsAndAnswersLikeTheModel) {
    // Each line holds a word, a tab and the word's commonness level, which separates words.
    std::ifstream file(WENDRAKE_WORD_LIST);
    std::set<std::string> expected;
    for (std::string line; std::getline(file, line);) {
        expected.insert(line.substr(0, line.find('\t')));
    }
    ASSERT_GT(expected.size(), 50000u);

    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary(WENDRAKE_WORD_LIST);
    std::vector<std::string> words = WordsOf(dictionary);
    ASSERT_EQ(words, std::vector<std::string>(expected.begin(), expected.end()));

    TModel model;
    for (const std::string& word : expected) {
        model.Words[word] = false;
    }
    std::mt19937 random(7);
    bool excluded;
    bool flag5, flag4;
    for (std::size_t i = 0; i < words.size(); i += 97) {
        SCOPED_TRACE(words[i]);
        EXPECT_TRUE(dictionary.ContainsWord(words[i], excluded, flag5, flag4));
        std::string altered = words[i];
        altered[random() % altered.size()] = static_cast<char>('a' + random() % 26);
        EXPECT_EQ(dictionary.ContainsWord(altered, excluded, flag5, flag4),
                  model.Contains(altered, excluded));
        std::string prefix = words[i].substr(0, 1 + random() % words[i].size());
        int minLength = static_cast<int>(prefix.size());
        int maxLength = minLength + static_cast<int>(random() % 4);
        EXPECT_EQ(dictionary.HasPrefix(prefix, minLength, static_cast<std::uint8_t>(maxLength)),
                  model.HasPrefix(prefix, minLength, maxLength))
            << prefix << " " << minLength << ".." << maxLength;
    }
}

TEST_F(DictionaryModelTest, RandomListsAnswerLikeTheModel) {
    std::mt19937 random(2024);
    auto randomWord = [&random](int maxLength) {
        std::string word(1 + random() % maxLength, 'a');
        for (char& c : word) {
            c = static_cast<char>('a' + random() % 3); // few letters: long shared prefixes
        }
        return word;
    };
    for (int round = 0; round < 40; ++round) {
        TModel model;
        int size = 1 + static_cast<int>(random() % 300);
        for (int i = 0; i < size; ++i) {
            model.Words[randomWord(22)] = random() % 5 == 0;
        }
        std::vector<std::string> marked;
        for (const auto& [word, excluded] : model.Words) {
            marked.push_back((excluded ? "!" : "") + word);
        }
        TDic dictionary("/nonexistent/");
        FillDictionary(dictionary, marked);
        for (int query = 0; query < 300; ++query) {
            std::string word = randomWord(24);
            SCOPED_TRACE("round " + std::to_string(round) + " query " + word);
            bool expectedExcluded = false, excluded = false, flag5, flag4;
            bool expected = model.Contains(word, expectedExcluded);
            if (static_cast<int>(word.size()) > dictionary.MaxWordLength) {
                expected = false;
            }
            ASSERT_EQ(dictionary.ContainsWord(word, excluded, flag5, flag4), expected);
            if (expected) {
                ASSERT_EQ(excluded, expectedExcluded);
            }
            std::string prefix = word.substr(0, 1 + random() % word.size());
            int minLength = static_cast<int>(prefix.size() + random() % 3);
            int maxLength = minLength + static_cast<int>(random() % 6) - 1;
            bool expectedPrefix = model.HasPrefix(prefix, minLength, maxLength) &&
                                  static_cast<int>(prefix.size()) <= dictionary.MaxWordLength;
            ASSERT_EQ(dictionary.HasPrefix(prefix, minLength, static_cast<std::uint8_t>(maxLength)),
                      expectedPrefix)
                << prefix << " " << minLength << ".." << maxLength;
        }
    }
}

// Words of 64 KiB letters and more are indexed where they stand in the list: the words after
// them take their prefix from there, restart points fall on them, and a word below one still
// puts the list out of order.
TEST_F(DictionaryModelTest, VeryLongWordsAreIndexedAndAnswerLikeTheModel) {
    const std::string longWord = "b" + std::string(70000, 'c');
    // A restart point on the first long word, then on the word after it, which takes its
    // first 15 letters from it.
    for (const std::size_t fillers : {std::size_t{15}, std::size_t{14}}) {
        std::vector<std::string> words = {"a", longWord, longWord + "c", "bcccccccccccccccd", "bd"};
        for (int i = 0; i < 20; ++i) {
            words.push_back("e" + std::string(static_cast<std::size_t>(i + 1), 'f'));
        }
        words.push_back("e" + std::string(70000, 'g'));
        words.push_back("eh");
        for (std::size_t i = 1; i <= fillers; ++i) {
            words.push_back(std::string(i + 1, 'a'));
        }
        std::sort(words.begin(), words.end());
        ASSERT_EQ(words[fillers + 1], longWord);
        SCOPED_TRACE("the first long word at " + std::to_string(fillers + 1));
        TModel model;
        for (const std::string& word : words) {
            model.Words[word] = false;
        }
        TDic dictionary("/nonexistent/");
        FillDictionary(dictionary, words);
        ASSERT_TRUE(dictionary.HasRestartIndex());
        EXPECT_EQ(dictionary.MaxWordLength, 70002);
        EXPECT_EQ(WordsOf(dictionary), words);
        for (std::size_t k = 0; k * TStringList::GroupSize < words.size(); ++k) {
            ASSERT_EQ(dictionary.RestartWord(k), words[k * TStringList::GroupSize]) << k;
        }
        std::vector<std::string> queries = words;
        queries.insert(queries.end(), {"b", "bc", "bcccccccccccccccc", "bccd", "ef", "eg", "ei"});
        for (const std::string& query : queries) {
            // A query's length is a byte: the long words themselves are never found.
            bool excluded = false, flag5, flag4;
            ASSERT_EQ(dictionary.ContainsWord(query, excluded, flag5, flag4),
                      model.Contains(query, excluded) && query.size() <= 255)
                << query.substr(0, 20);
            const std::string prefix = query.substr(0, std::min<std::size_t>(query.size(), 30));
            ASSERT_EQ(dictionary.HasPrefix(prefix, static_cast<std::int32_t>(prefix.size()), 255),
                      model.HasPrefix(prefix, static_cast<int>(prefix.size()), 255))
                << prefix;
        }
        // A word below the long word before it, right after it and further on.
        for (const std::size_t at : {fillers + 2, fillers + 4}) {
            std::vector<std::string> damaged = words;
            damaged.insert(damaged.begin() + static_cast<std::ptrdiff_t>(at), "bb");
            FillDictionary(dictionary, damaged);
            EXPECT_FALSE(dictionary.HasRestartIndex()) << at;
            EXPECT_EQ(WordsOf(dictionary), damaged);
        }
    }
}

// A random word of up to maxLength letters, mostly of a, b and c; now and then one that shares
// more than the 15 letters a prefix count can hold with others like it.
std::string RandomWord(std::mt19937& random, int maxLength) {
    std::string word(1 + random() % maxLength, 'a');
    for (char& c : word) {
        c = static_cast<char>('a' + random() % (random() % 2 ? 3 : 26));
    }
    return random() % 4 == 0 ? "abcabcabcabcabca" + word : word;
}

// The words of a round's list: sorted with repeats kept, but every fifth round out of order
// and, the round before, sorted but for one place.
std::vector<std::string> RandomWordList(std::mt19937& random, int round) {
    std::vector<std::string> words;
    int size = 1 + static_cast<int>(random() % 600);
    for (int i = 0; i < size; ++i) {
        words.push_back(RandomWord(random, 20));
    }
    const bool shuffled = round % 5 == 4;
    if (!shuffled) {
        std::sort(words.begin(), words.end()); // repeats stay: they encode as they are
    }
    if (round % 5 == 3 && words.size() > 1) {
        // Sorted but for one place, as in a damaged file: two words swapped, or a word cut
        // to a prefix of the word before it.
        std::size_t at = 1 + random() % (words.size() - 1);
        if (random() % 2 == 0 || words[at - 1].size() == 1) {
            std::swap(words[at], words[at - 1]);
        } else {
            words[at] = words[at - 1].substr(0, 1 + random() % (words[at - 1].size() - 1));
        }
    }
    return words;
}

// Fills both dictionaries with the same entries of words, their flags drawn at random, and
// indexes them.
void FillBoth(TDic& fast, TDic& plain, const std::vector<std::string>& words,
              std::mt19937& random) {
    std::string previous;
    for (const std::string& word : words) {
        std::string entry =
            EncodeEntry(previous, word, random() % 4 == 0, random() % 2 == 0, random() % 2 == 0);
        fast.WordList.Add(entry);
        plain.WordList.Add(entry);
        previous = word;
    }
    fast.RebuildLetterIndex();
    plain.RebuildLetterIndex();
}

// What a query leaves a caller: its result, the flags it gave, and the scan's state.
struct TScanState {
    bool Result;
    bool Excluded, Flag5, Flag4;
    std::int32_t Position;
    std::string Word, Previous;
    unsigned char First, Last;
    std::uint8_t Min, Max;
    bool operator==(const TScanState&) const = default;
};

TScanState ScanStateOf(const TDic& d, bool result, bool excluded, bool flag5, bool flag4) {
    return TScanState{result,
                      excluded,
                      flag5,
                      flag4,
                      d.ScanPosition,
                      d.ScanWord,
                      d.ScanPreviousWord,
                      d.ScanFirstLetter,
                      d.ScanLastLetter,
                      d.ScanMinLength,
                      d.ScanMaxLength};
}

// The restart index must change nothing a caller can see: the same result, flags and scan state
// as the plain scan from the letter's start, on sorted lists (repeats included) and on a list out
// of order, where the queries fall back to the plain scan.
TEST_F(DictionaryModelTest, RestartIndexLeavesTheSameResultsAndScanState) {
    std::mt19937 random(99);
    for (int round = 0; round < 100; ++round) {
        const std::vector<std::string> words = RandomWordList(random, round);
        TDic fast("/nonexistent/"), plain("/nonexistent/");
        FillBoth(fast, plain, words, random);
        ASSERT_EQ(fast.HasRestartIndex(), std::is_sorted(words.begin(), words.end()))
            << "round " << round;
        plain.Settings.UseRestartIndex = false;
        for (int query = 0; query < 400; ++query) {
            std::string word =
                query % 3 == 0 ? words[random() % words.size()] : RandomWord(random, 21);
            SCOPED_TRACE("round " + std::to_string(round) + " query " + word);
            bool e1 = true, f1 = true, g1 = true, e2 = true, f2 = true, g2 = true;
            bool r1 = fast.ContainsWord(word, e1, f1, g1);
            bool r2 = plain.ContainsWord(word, e2, f2, g2);
            ASSERT_EQ(ScanStateOf(fast, r1, e1, f1, g1), ScanStateOf(plain, r2, e2, f2, g2));
            std::string prefix = word.substr(0, 1 + random() % word.size());
            int minLength = static_cast<int>(prefix.size() + random() % 3);
            // Now and then a window that admits no length at all.
            auto maxLength = static_cast<std::uint8_t>(minLength + random() % 6 - 1);
            r1 = fast.HasPrefix(prefix, minLength, maxLength);
            r2 = plain.HasPrefix(prefix, minLength, maxLength);
            ASSERT_EQ(ScanStateOf(fast, r1, false, false, false),
                      ScanStateOf(plain, r2, false, false, false))
                << prefix;
        }
    }
}

} // namespace
