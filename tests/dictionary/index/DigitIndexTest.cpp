// The digit-key index against a plain model of the list, and requests answered from it against
// the same requests spelt out by the scan, on random lists (repeats, flags, excluded words, words
// with q or other bytes, long words that share their first sixteen digits, lists out of order)
// and on files with every kind of line break.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "DictionaryEntries.h"
#include "DictionaryTest.h"
#include "LineSinks.h"
#include "TestNumbers.h"
#include "dictionary/UDict.h"
#include "dictionary/index/DigitIndex.h"
#include "words/WordFinder.h"

namespace {

// The standard keypad, written out: the digit of 'a' + i.
const std::string StandardKeys = "22233344455566677778889999";

// Takes words of a to z only, since the letter is used as an index into the table: for cat the
// places 2, 0 and 19 give 228. The letter q falls on 7 with p, r and s.
std::string KeyOf(const std::string& word) {
    std::string key;
    for (char c : word) {
        key.push_back(StandardKeys[static_cast<std::size_t>(c - 'a')]);
    }
    return key;
}

// key -> (word -> header of its first entry), from the list decoded entry by entry.
std::map<std::string, std::map<std::string, unsigned char>> ModelOf(const TStringList& list) {
    std::map<std::string, std::map<std::string, unsigned char>> model;
    // An entry leaves out the letters it shares with the word before it, so the decoded word has
    // to be carried from one entry to the next. An empty entry resets it to no letters.
    std::string previous;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string_view entry = list.Get(i);
        bool excluded, flag5, flag4;
        previous = entry.empty() ? "" : DecodeEntry(previous, entry, excluded, flag5, flag4);
        // A word with other characters gets no key, but it stays in previous, because the next
        // entry may still borrow letters from it.
        if (previous.empty() || !std::all_of(previous.begin(), previous.end(),
                                             [](char c) { return c >= 'a' && c <= 'z'; })) {
            continue;
        }
        // emplace does not replace a word that is already there, so later repeats do not change
        // the header. The inner map also sorts the words of a key, the order in which the index is
        // expected to give them.
        model[KeyOf(previous)].emplace(previous, static_cast<unsigned char>(entry[0]));
    }
    return model;
}

// Words over few letters, so that keys repeat; some hold q, a capital or a hyphen, and some are
// long variations of one stem, which share their first sixteen digits.
std::vector<TListedWord> RandomWords(std::mt19937& random, bool sorted) {
    // Eight letters fall on just four digits: a, b and c on 2, d on 3, p, q and s on 7, z on 9.
    // Different words therefore often meet under one key.
    const std::string letters = "abcdpqsz";
    const std::string stem = "abcabdabcabdabcabd";
    std::vector<TListedWord> words(5 + random() % 300);
    for (TListedWord& word : words) {
        // About one word in eight is built on the stem and one in eight on a form with a capital
        // or a hyphen; the rest have nothing but the tail added below.
        switch (random() % 8) {
        case 0:
            // Takes 14 to 18 letters of the stem, and the tail adds 1 to 5. Words with 16 or more
            // stem letters agree in their first sixteen digits and can be told apart only by what
            // follows.
            word.Word = stem.substr(0, 14 + random() % 5);
            break;
        case 1:
            word.Word = random() % 2 ? "Ab" : "a-b";
            break;
        default:
            word.Word.clear();
            break;
        }
        for (std::size_t n = 1 + random() % 5; n > 0; --n) {
            word.Word.push_back(letters[random() % letters.size()]);
        }
        word.Excluded = random() % 5 == 0;
        word.Flag5 = random() % 3 == 0;
        word.Flag4 = random() % 3 == 0;
    }
    // Repeats with other flags.
    for (std::size_t n = words.size() / 4; n > 0; --n) {
        // Copies the word before adding it, since push_back may move the vector's elements. The
        // excluded mark is turned round, so that using the wrong one of two repeats shows in the
        // header.
        TListedWord repeat = words[random() % words.size()];
        repeat.Excluded = !repeat.Excluded;
        words.push_back(repeat);
    }
    if (sorted) {
        // The sort must be stable: repeats compare equal, and which of them comes first decides
        // the header that the model keeps.
        std::stable_sort(
            words.begin(), words.end(),
            [](const TListedWord& a, const TListedWord& b) { return a.Word < b.Word; });
    } else {
        std::shuffle(words.begin(), words.end(), random);
    }
    return words;
}

// Every key and key prefix the model holds, each with a digit more, and a few that no word has.
std::vector<std::string>
ProbeKeys(const std::map<std::string, std::map<std::string, unsigned char>>& model) {
    // The fixed keys include characters that no key holds and one of twenty nines. For a listed
    // key 228 the loop adds 2, 22 and 228, and each of these again with a 2 and a 9 behind it.
    std::vector<std::string> keys = {"", "2", "9", "1", "0", "22a", "99999999999999999999"};
    for (const auto& [key, words] : model) {
        for (std::size_t length = 1; length <= key.size(); ++length) {
            keys.push_back(key.substr(0, length));
            keys.push_back(key.substr(0, length) + "2");
            keys.push_back(key.substr(0, length) + "9");
        }
    }
    return keys;
}

// Checks one list in three ways: the words of a single key, the question whether a key begins with
// the given digits, and several keys looked up in one call. A plain model, built straight from the
// entries, gives the answers.
void ExpectIndexMatchesModel(const TDic& dictionary) {
    TDigitIndex index;
    index.Build(dictionary.WordList, dictionary.UsableRestarts());
    const auto model = ModelOf(dictionary.WordList);
    for (const std::string& key : ProbeKeys(model)) {
        SCOPED_TRACE(key);
        std::vector<std::pair<std::string, unsigned char>> found;
        index.ForEachWord(key, [&](std::string_view word, unsigned char header) {
            // The word arrives as a view, so it is copied into a string before the callback
            // returns.
            found.emplace_back(word, header);
        });
        std::vector<std::pair<std::string, unsigned char>> expected;
        if (auto words = model.find(key); words != model.end()) {
            expected.assign(words->second.begin(), words->second.end());
        }
        EXPECT_EQ(found, expected);
        // A key with anything but the digits 2 to 9 begins no listed key. The empty key begins
        // each of them, so for it the answer is true as soon as the model holds a word.
        bool hasPrefix = !key.empty() && key.find_first_not_of("23456789") != std::string::npos
                             ? false
                             : std::any_of(model.begin(), model.end(), [&](const auto& entry) {
                                   return entry.first.compare(0, key.size(), key) == 0;
                               });
        EXPECT_EQ(index.HasKeyWithPrefix(key), hasPrefix);
    }
    // Keys looked up together, in groups of one to seven, give each key's words as alone.
    const std::vector<std::string> keys = ProbeKeys(model);
    // One result object serves all groups, so FindWords must drop the words of the group before.
    TDigitIndex::TWordsFound found;
    // The step uses the old size before the size changes: groups start at 0, 1, 3, 6 and 10 with
    // 1, 2, 3, 4 and 5 keys, and after seven the size returns to 1. The last group is cut at the
    // end of the keys.
    for (std::size_t first = 0, size = 1; first < keys.size(); first += size, size = size % 7 + 1) {
        const std::vector<std::string_view> group(
            keys.begin() + static_cast<std::ptrdiff_t>(first),
            keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), first + size)));
        std::vector<std::tuple<std::size_t, std::string, unsigned char>> together, alone;
        index.FindWords(group, found);
        // The key passed here is the place within the group and not the digits. Words must come
        // out by that place first and in the order of a single lookup within it, because the two
        // lists are compared as they stand.
        found.ForEach([&](std::size_t key, std::string_view word, unsigned char header) {
            together.emplace_back(key, word, header);
        });
        for (std::size_t key = 0; key < group.size(); ++key) {
            index.ForEachWord(group[key], [&](std::string_view word, unsigned char header) {
                alone.emplace_back(key, word, header);
            });
        }
        EXPECT_EQ(together, alone) << "keys from " << keys[first];
    }
}

TEST(DigitIndexTest, AnswersLikeTheModelOnRandomLists) {
    std::mt19937 random(11);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        TDic dictionary("/nonexistent/");
        // Two rounds in three use a sorted list. A shuffled one must have no restart index, and
        // the digit index has to be built correctly without it.
        const bool sorted = round % 3 != 0;
        FillEntries(dictionary, RandomWords(random, sorted));
        ASSERT_EQ(dictionary.HasRestartIndex(), sorted);
        ExpectIndexMatchesModel(dictionary);
    }
}

// A list large enough to be indexed in runs on several threads, with repeats everywhere, so that
// some stand where one run ends and the next begins.
TEST(DigitIndexTest, LargeListsAnswerLikeTheModel) {
    std::mt19937 random(17);
    std::vector<TListedWord> words;
    // About a quarter of the words are added twice with opposite marks, which makes some 187,000
    // entries in all.
    for (int i = 0; i < 150000; ++i) {
        TListedWord word;
        for (std::size_t n = 3 + random() % 6; n > 0; --n) {
            word.Word.push_back(static_cast<char>('a' + random() % 26));
        }
        word.Excluded = random() % 7 == 0;
        words.push_back(word);
        if (random() % 4 == 0) {
            word.Excluded = !word.Excluded;
            words.push_back(word);
        }
    }
    // A stable sort keeps the two entries of a pair in the order they were made, and so keeps the
    // first one's header as the expected one.
    std::stable_sort(words.begin(), words.end(),
                     [](const TListedWord& a, const TListedWord& b) { return a.Word < b.Word; });
    TDic dictionary("/nonexistent/");
    FillEntries(dictionary, words);
    ASSERT_TRUE(dictionary.HasRestartIndex());
    TDigitIndex index;
    index.Build(dictionary.WordList, dictionary.UsableRestarts());
    for (const auto& [key, byWord] : ModelOf(dictionary.WordList)) {
        std::vector<std::pair<std::string, unsigned char>> found;
        index.ForEachWord(key, [&](std::string_view word, unsigned char header) {
            found.emplace_back(word, header);
        });
        const std::vector<std::pair<std::string, unsigned char>> expected(byWord.begin(),
                                                                          byWord.end());
        ASSERT_EQ(found, expected) << key;
    }
    // Keys looked up forty at a time, as a batch's requests look theirs up, over windows of
    // many ranks: each key's words as the model holds them, and nothing for a key with none.
    const auto model = ModelOf(dictionary.WordList);
    std::vector<std::string> keys;
    for (const auto& entry : model) {
        keys.push_back(entry.first);
        // A digit more mostly gives a key without words, but it can also hit another word's key,
        // so the model is asked for these keys too.
        keys.push_back(entry.first + "7");
    }
    TDigitIndex::TWordsFound found;
    for (std::size_t first = 0; first < keys.size(); first += 40) {
        const std::vector<std::string_view> group(
            keys.begin() + static_cast<std::ptrdiff_t>(first),
            keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), first + 40)));
        // Words are sorted into a list for each place in the group, so this check does not depend
        // on the order in which the keys are answered.
        std::vector<std::vector<std::pair<std::string, unsigned char>>> together(group.size());
        index.FindWords(group, found);
        found.ForEach([&](std::size_t key, std::string_view word, unsigned char header) {
            together[key].emplace_back(word, header);
        });
        for (std::size_t key = 0; key < group.size(); ++key) {
            std::vector<std::pair<std::string, unsigned char>> expected;
            // The group holds views while the model's keys are strings, hence the conversion for
            // the search.
            if (auto listed = model.find(std::string(group[key])); listed != model.end()) {
                expected.assign(listed->second.begin(), listed->second.end());
            }
            ASSERT_EQ(together[key], expected) << group[key];
        }
    }
}

TEST(DigitIndexTest, EmptyListsAndOddEntries) {
    TDic dictionary("/nonexistent/");
    // An empty list must still give an index that can be asked, with no words and no prefixes, not
    // even for the empty key.
    ExpectIndexMatchesModel(dictionary);
    // Entries that no file holds: an empty one, one of no letters, a prefix count past the
    // previous word.
    for (const std::vector<std::string>& entries : {std::vector<std::string>{"", "\x80"
                                                                                 "abc"},
                                                    {"\x80"
                                                     "b",
                                                     "",
                                                     "\x81"
                                                     "a"},
                                                    {"\x80",
                                                     "\x80"
                                                     "ad",
                                                     "\x8F"
                                                     "e",
                                                     "\x83"}}) {
        // The same dictionary is filled again for each set. In the second set \x81 asks for one
        // letter of a word that the empty entry has just reset; in the third \x8F asks for 15
        // letters of the two in ad.
        dictionary.WordList.Clear();
        for (const std::string& entry : entries) {
            dictionary.WordList.Add(entry);
        }
        dictionary.RebuildLetterIndex();
        ExpectIndexMatchesModel(dictionary);
    }
}

TEST(DigitIndexTest, SeveralThreadsQueryOneIndex) {
    TDic dictionary("/nonexistent/");
    dictionary.OpenDictionary(WENDRAKE_WORD_LIST);
    // The index is fetched once before the threads start, so that they share nothing but queries
    // on a constant object.
    const TDigitIndex& index = dictionary.DigitIndex();
    const std::vector<std::string> keys = {"43556", "228", "7732", "4663", "2", "26"};
    auto answers = [&index, &keys] {
        std::vector<std::string> lines;
        for (const std::string& key : keys) {
            index.ForEachWord(
                key, [&](std::string_view word, unsigned char) { lines.emplace_back(word); });
            // A plus or minus sign after the words of a key records the prefix answer, so one list
            // of lines covers both kinds of query.
            lines.push_back(index.HasKeyWithPrefix(key + "2") ? "+" : "-");
        }
        return lines;
    };
    const std::vector<std::string> expected = answers();
    // The key 43556 spells hello. Without this check, empty answers everywhere would agree with
    // each other and pass.
    EXPECT_NE(std::find(expected.begin(), expected.end(), "hello"), expected.end());
    // The vector has its full size before the threads start, so the references to its elements
    // stay valid, and each thread writes to an element of its own.
    std::vector<std::vector<std::string>> results(4);
    { // the threads join where the block ends
        std::vector<std::jthread> threads;
        for (auto& result : results) {
            threads.emplace_back([&result, &answers] {
                for (int i = 0; i < 50; ++i) {
                    result = answers();
                }
            });
        }
    }
    for (const auto& result : results) {
        EXPECT_EQ(result, expected);
    }
}

// The digits a request uses for word: the standard key, as the request's keypad has no Q.
std::string RequestOf(std::mt19937& random, const std::vector<std::string>& words) {
    // Joins the keys of one to three words with a 1 between them: cat and hello give 228143556.
    std::string request;
    for (std::size_t n = 1 + random() % 3; n > 0; --n) {
        if (!request.empty()) {
            request.push_back('1');
        }
        request += KeyOf(words[random() % words.size()]);
    }
    return request;
}

// Requests from the index and from the scan give the same lines.
void ExpectRequestsAsScanned(TDic& dictionary, std::mt19937& random, int requests) {
    std::vector<std::string> words;
    for (const auto& [key, byWord] : ModelOf(dictionary.WordList)) {
        for (const auto& entry : byWord) {
            words.push_back(entry.first);
        }
    }
    // Fixed inputs at the edges: no digits, a 1 alone, a letter among the digits and a run of one
    // digit.
    std::vector<std::string> inputs = {"", "1", "2", "228", "22a8", "41228", "7", "7777"};
    // The test for an empty list also guards RequestOf, which takes a remainder by the number of
    // words and must not divide by zero.
    for (int i = 0; i < requests && !words.empty(); ++i) {
        inputs.push_back(RequestOf(random, words));
    }
    for (int i = 0; i < requests; ++i) {
        std::string digits(1 + random() % 8, '2');
        for (char& digit : digits) {
            // Digits run from 1 to 9, so random inputs contain the separator 1 at the start, at
            // the end and twice in a row.
            digit = static_cast<char>('1' + random() % 9);
        }
        inputs.push_back(digits);
    }
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        TCollectedLines indexed, scanned;
        // The setting is written before both runs and put back to the index afterwards, since
        // callers go on to use the same dictionary.
        dictionary.Settings.UseDigitIndex = true;
        RunRequest(dictionary, input, indexed);
        dictionary.Settings.UseDigitIndex = false;
        RunRequest(dictionary, input, scanned);
        dictionary.Settings.UseDigitIndex = true;
        EXPECT_EQ(indexed.Lines, scanned.Lines);
    }
}

TEST(DigitIndexTest, RequestsAnswerAsTheScanOnRandomLists) {
    std::mt19937 random(5);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        TDic dictionary("/nonexistent/");
        FillEntries(dictionary, RandomWords(random, round % 4 != 0));
        // These requests have already used the index when words are excluded below, so the second
        // round would show marks that were copied into the index and not brought up to date.
        ExpectRequestsAsScanned(dictionary, random, 40);
        // Words marked excluded after the index was built are left out from then on.
        for (int i = 0; i < 10 && dictionary.WordList.Count() > 0; ++i) {
            bool excluded, flag5, flag4;
            // The first entry has no word before it to share letters with, so it is decoded with
            // an empty previous word.
            std::string word = DecodeEntry("", dictionary.WordList.Get(0), excluded, flag5, flag4);
            dictionary.ExcludeWord(word);
        }
        ExpectRequestsAsScanned(dictionary, random, 20);
    }
}

class DigitIndexFileTest : public TDictionaryTest {};

TEST_F(DigitIndexFileTest, RequestsAnswerAsTheScanOnFiles) {
    // The scan takes its length limits as 8-bit numbers: 255 letters is the longest length that
    // fits, and 256 is one more.
    const std::string longWord(255, 'a');
    const std::string tooLong(256, 'b');
    struct TCase {
        std::string Name;
        std::string Bytes;
    };
    // In mixed.Dic, \x81 and bc after act give abc, and a bare \x83 keeps three letters of cat and
    // so repeats it. In repeats.Dic, \xC5 and \x85 keep the five letters of hello, which then
    // stands three times with different headers. The text files mix line breaks and put words
    // after a \x1A.
    const std::vector<TCase> cases = {
        {"mixed.txt", "Cat\r\nbat\nact\rACT\r\n\ncab\x1A"
                      "zzz\n"},
        {"unsorted.txt", "dog\ncat\nfog\ndog\nquiz\nsquid\r\nhello\n"},
        {"long.txt", longWord + "\n" + tooLong + "\nhello\n"},
        {"mixed.Dic", "\x80"
                      "act\r\n\x81"
                      "bc\r\x80"
                      "bat\n\n\xC0"
                      "cat\n\x83\n\x90"
                      "dog\r\n"},
        {"unsorted.Dic", "\x80"
                         "dog\n\x80"
                         "cat\n\xC0"
                         "act\n\x80"
                         "cat\n"},
        {"repeats.Dic", "\x80"
                        "hello\n\xC5\n\x85\n\x80"
                        "world\n"},
    };
    std::mt19937 random(3);
    for (const TCase& file : cases) {
        SCOPED_TRACE(file.Name);
        TDic dictionary(FolderWithSlash());
        dictionary.OpenDictionary(WriteFile(file.Name, file.Bytes));
        ExpectRequestsAsScanned(dictionary, random, 30);
        // The long words become 255 and 256 twos. Whether or not such a word is kept by the
        // loader, both ways must give the same lines; a failure prints the length, as the input is
        // too long to read.
        for (const std::string& input :
             std::vector<std::string>{KeyOf(longWord), KeyOf(tooLong), "228", "43556"}) {
            TCollectedLines indexed, scanned;
            // The index is in use here because ExpectRequestsAsScanned leaves the setting on, and
            // the line after the second run puts it back for the next input.
            RunRequest(dictionary, input, indexed);
            dictionary.Settings.UseDigitIndex = false;
            RunRequest(dictionary, input, scanned);
            dictionary.Settings.UseDigitIndex = true;
            EXPECT_EQ(indexed.Lines, scanned.Lines) << input.size();
        }
    }
}

TEST(DigitIndexTest, BundledListAnswersAsTheScan) {
    TDic dictionary("/nonexistent/");
    dictionary.OpenDictionary(WENDRAKE_WORD_LIST);
    // Makes sure that the bundled list takes the path with a restart index, which the shuffled
    // lists above do not have.
    ASSERT_TRUE(dictionary.HasRestartIndex());
    std::mt19937 random(9);
    ExpectRequestsAsScanned(dictionary, random, 300);
    for (const TTestNumber& number : TestNumbers) {
        const char* input = number.Digits;
        TCollectedLines indexed, scanned;
        RunRequest(dictionary, input, indexed);
        dictionary.Settings.UseDigitIndex = false;
        RunRequest(dictionary, input, scanned);
        dictionary.Settings.UseDigitIndex = true;
        EXPECT_EQ(indexed.Lines, scanned.Lines);
    }
}

} // namespace
