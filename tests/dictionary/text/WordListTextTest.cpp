// The load of a word-list text checked against a plain model (the words split out by hand, a
// std::set, EncodeEntry), with word starts of both widths, on texts that take each way of the
// load: in order or not, small or sorted on several threads, words repeated near and far, words
// longer than the prefix cap, than the radix sort's depth and than a release of memory; and the
// words ExtractNextWord takes out of a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DictionaryEntries.h"
#include "dictionary/UDict.h"
#include "dictionary/text/LineReaders.h"
#include "dictionary/text/WordListText.h"

namespace {

// The entries the rules give: every run of a to z after A to Z are lowered, each word once, in
// byte order, front-coded.
std::vector<std::string> ModelEntries(const std::string& bytes) {
    std::set<std::string> words;
    std::string word;
    for (char c : ReadableText(bytes) + ",") {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (c >= 'a' && c <= 'z') {
            word.push_back(c);
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    return EncodedEntries(std::vector<std::string>(words.begin(), words.end()));
}

// Loads bytes with starts of both widths, each from a string without room to spare, and the
// same words after a megabyte of blanks, which makes a text large enough to keep its words of up
// to four letters in a table of their own.
void ExpectTheModel(const std::string& bytes) {
    const std::vector<std::string> expected = ModelEntries(bytes);
    for (const bool padded : {false, true}) {
        for (TWordStarts starts : {TWordStarts::Fitting, TWordStarts::Wide}) {
            TStringList list;
            std::string copy = padded ? std::string(1 << 20, ' ') + bytes : bytes;
            copy.shrink_to_fit();
            LoadWordListText(std::move(copy), list, starts);
            ASSERT_EQ(EntriesOf(list), expected)
                << (starts == TWordStarts::Wide ? "wide" : "fitting") << (padded ? ", padded" : "");
            std::size_t size = 0;
            for (const std::string& entry : expected) {
                size += entry.size() + 1;
            }
            EXPECT_EQ(list.Lines().size(), size); // nothing more than the entries, one a line
        }
    }
}

std::string RandomWord(std::mt19937& random, std::size_t length, int letters) {
    std::string word(length, 'a');
    for (char& c : word) {
        c = static_cast<char>('a' + random() % static_cast<unsigned>(letters));
    }
    return word;
}

TEST(WordListTextTest, SmallTextsGiveTheModelsList) {
    const std::string deep(70, 'q'); // past the radix sort's depth, so std::sort takes over
    std::string deepWords;
    for (char last = 'z'; last >= 'a'; --last) {
        deepWords += deep + last + " " + deep + " ";
    }
    const std::string texts[] = {
        "",
        " ,.\n\r\n\x1A",
        "a",
        "b a",
        "Hello, World! don't\rstop 42\x1Aignored words",
        "cat\nCat\r\nCAT\ndog",
        "z y x w v u t s r q p o n m l k j i h g f e d c b a",
        "a b a b c a b c d c b a",
        "ab abc a abcd abc ab a",
        "counterrevolutionary counterrevolutionary counterrevolutionaries",
        "counterrevolutionaries counterrevolutionary x counterrevolutionary",
        "zz\xe9zz\x80"
        "a{b`c@d[e",
        deepWords,
        deep + " " + deep + "q " + deep + " " + deep + "q",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text));
        ExpectTheModel(text);
    }
}

// Many words, out of order and in order: enough for the sort on several threads, repeats near
// and far, a few letters only so that words share long prefixes, and every length up to 20.
TEST(WordListTextTest, LargeTextsInAnyOrderGiveTheModelsList) {
    std::mt19937 random(7);
    std::vector<std::string> words;
    for (int i = 0; i < 100000; ++i) {
        words.push_back(RandomWord(random, 1 + random() % 20, i % 2 == 0 ? 3 : 26));
        if (random() % 5 == 0) {
            words.push_back(words[random() % words.size()]);
        }
    }
    const char separators[] = " \n,.'\r";
    auto join = [&] {
        std::string text;
        for (const std::string& word : words) {
            text += word;
            text += separators[random() % (sizeof separators - 1)];
        }
        return text;
    };
    ExpectTheModel(join());
    std::sort(words.begin(), words.end());
    ExpectTheModel(join());
}

// A text of megabytes is read in parts on several threads: words in order that repeat across a
// part's end (each three times, in any case), then the same words out of order, each time with
// separators of every byte that is not a letter.
TEST(WordListTextTest, LargeTextsReadInPartsGiveTheModelsList) {
    std::mt19937 random(13);
    std::vector<std::string> words;
    for (int i = 0; i < 120000; ++i) {
        words.push_back(RandomWord(random, 1 + random() % 24, 26));
    }
    std::sort(words.begin(), words.end());
    std::string separators;
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        if (!std::isalpha(byte) && c != '\x1A') {
            separators.push_back(c);
        }
    }
    auto join = [&](bool inCapitals) {
        std::string text;
        for (const std::string& word : words) {
            for (int copy = 0; copy < 3; ++copy) {
                std::string written = word;
                if (inCapitals && copy == 1) {
                    for (char& c : written) {
                        c = static_cast<char>(c - 'a' + 'A');
                    }
                }
                text += written;
                text += separators[random() % separators.size()];
            }
        }
        return text;
    };
    ExpectTheModel(join(false));
    ExpectTheModel(join(true));
    std::shuffle(words.begin(), words.end(), random);
    ExpectTheModel(join(true));
}

// A word longer than a step of the memory given back, which is copied in parts, among others,
// short ones too; the text ends inside a word, with no room for the zero after it.
TEST(WordListTextTest, WordsLongerThanAReleaseStepAreCopiedWhole) {
    std::mt19937 random(3);
    const std::string longWord = "m" + RandomWord(random, (3 << 20) + 5, 26);
    const std::string longer = longWord + "xyz";
    ExpectTheModel("aardvark " + longWord + " " + longWord + " " + longer + " zebra");
    ExpectTheModel("a aardvark " + longWord.substr(0, 16) + " m " + longWord);
    ExpectTheModel(longer + " " + longWord + " aardvark " + longWord + " mm zz m " +
                   longWord.substr(0, 4));
}

TEST(WordListTextTest, ExtractNextWordTakesEachRunOfLetters) {
    struct TCase {
        std::string Line;
        std::vector<std::string> Words;
    };
    const std::vector<TCase> cases = {
        {"hello, world", {"hello", "world"}},
        {"don't stop", {"don", "t", "stop"}},
        {"ab1cd\xe9"
         "ef",
         {"ab", "cd", "ef"}},
        {"a", {"a"}},
        {"a b c", {"a", "b", "c"}},
        {"a b c,", {"a", "b", "c"}},
        {"cat,,", {"cat"}},
        {"Cat", {"at"}}, // capitals are separators here; the loader lowers them first
        {"  ", {}},
        {",", {}},
        {"", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        std::vector<std::string> words;
        int position = 1;
        while (position > 0 && position <= static_cast<int>(c.Line.size())) {
            std::string_view word;
            ExtractNextWord(c.Line, position, word);
            if (!word.empty()) {
                words.emplace_back(word);
            }
        }
        EXPECT_EQ(words, c.Words);
    }
    std::string_view word = "stale";
    int position = 0;
    ExtractNextWord("abc", position, word);
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(word.empty());
    position = 2;
    ExtractNextWord("ab cd", position, word);
    EXPECT_EQ(word, "b");
    EXPECT_EQ(position, 4);
}

} // namespace
