// The reading of lines: the lines of a text and of a list of entries, each by its own rules,
// against plain models on random texts, small and large, wherever a load cuts a large text into
// parts.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DictionaryEntries.h"
#include "dictionary/UDict.h"
#include "dictionary/text/LineReaders.h"
#include "dictionary/text/WordListText.h"

namespace {

using TWords = std::vector<std::string>;

// The lines of bytes split at every LF and CR, empty ones left out: the model of entry lines.
std::vector<std::string_view> PlainSplit(const std::string& bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= bytes.size(); ++at) {
        if (at == bytes.size() || bytes[at] == '\n' || bytes[at] == '\r') {
            if (at > start) {
                lines.emplace_back(bytes.data() + start, at - start);
            }
            start = at + 1;
        }
    }
    return lines;
}

TEST(LineReaderTest, TextLinesAndEntryLinesFollowTheirOwnRules) {
    struct TCase {
        std::string Bytes;
        TWords TextLines;
        TWords EntryLines;
    };
    const std::vector<TCase> cases = {
        {"a\nb\n", {"a", "b"}, {"a", "b"}},
        {"a\r\nb", {"a", "b"}, {"a", "b"}},
        {"a\rb\n", {"ab"}, {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}, {"a", "b"}},
        {"\na\nb\n", {"", "a", "b"}, {"a", "b"}},
        {"a\x1A"
         "b\nc",
         {"a"},
         {"a\x1A"
          "b",
          "c"}},
        {"\x1A"
         "abc",
         {},
         {"\x1A"
          "abc"}},
        {"\r\r\n", {""}, {}},
        {"", {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Bytes));
        TTextLineReader reader(c.Bytes);
        TWords lines;
        std::string_view line;
        while (reader.ReadLine(line)) {
            lines.emplace_back(line);
        }
        EXPECT_EQ(lines, c.TextLines);
        TStringList list;
        list.LoadFromBytes(c.Bytes);
        EXPECT_EQ(EntriesOf(list), c.EntryLines);
    }
}

// Entry lines against a plain model on random texts: breaks of every kind, empty lines, lines
// across the sixteen-byte steps of the fast search and the list's groups.
TEST(LineReaderTest, EntryLinesMatchAPlainSplit) {
    std::mt19937 random(5);
    const std::string alphabet = "ab\x80\xff\n\n\n\r";
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const bool plainLines = round % 2 == 0; // LF lines without empty ones: the fast way
        int length = static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i) {
            char c = alphabet[random() % (plainLines ? 4 : alphabet.size())];
            bytes += c;
            // Now and then one-byte lines, so that a 64-byte step ends two groups.
            if (plainLines && random() % (round % 8 == 0 ? 1 : 4) == 0) {
                bytes += '\n';
            }
        }
        TWords expected;
        std::string line;
        for (char c : bytes + "\n") {
            if (c == '\n' || c == '\r') {
                if (!line.empty()) {
                    expected.push_back(line);
                }
                line.clear();
            } else {
                line += c;
            }
        }
        TStringList list;
        list.LoadFromBytes(bytes);
        ASSERT_EQ(EntriesOf(list), expected) << ::testing::PrintToString(bytes);
        std::size_t cursor = 0;
        for (int i = 0; i < list.Count(); ++i) {
            ASSERT_EQ(list.Get(i), expected[static_cast<std::size_t>(i)]);
            ASSERT_EQ(list.Next(cursor), expected[static_cast<std::size_t>(i)]);
        }
    }
}

// A large text's lines are counted in parts at once: a CR, a CR LF or an empty line where one
// part ends and the next begins, or none at all, gives the lines of a plain split.
TEST(LineReaderTest, LargeEntryLinesMatchAPlainSplitWhereverTheyAreCut) {
    std::mt19937 random(11);
    std::string base;
    while (base.size() < (std::size_t{9} << 19)) {
        for (int n = 1 + static_cast<int>(random() % 12); n > 0; --n) {
            base += "ab\x80\xff"[random() % 4];
        }
        base += '\n';
    }
    // Wherever a load may cut the text into two to four parts of whole 64-byte steps.
    std::set<std::size_t> cuts;
    for (std::size_t parts = 2; parts <= 4; ++parts) {
        for (std::size_t part = 1; part < parts; ++part) {
            cuts.insert(base.size() * part / parts / 64 * 64);
        }
    }
    std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", base}, {"no final line break", base.substr(0, base.size() - 1)}};
    for (std::size_t cut : cuts) {
        const std::pair<const char*, const char*> marks[] = {
            {"a CR LF across", "a\r\na"},
            {"an empty line across", "a\n\na"},
            {"a CR at the start", "aa\ra"},
            {"an empty line at the start", "a\na\n\na"},
        };
        for (const auto& [name, mark] : marks) {
            std::string bytes = base;
            const std::string text = mark;
            // The mark's second byte falls on the last byte before the cut.
            bytes.replace(cut - 2, text.size(), text);
            cases.emplace_back(std::string(name) + " " + std::to_string(cut), bytes);
        }
    }
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::vector<std::string_view> expected = PlainSplit(bytes);
        TStringList list;
        list.LoadFromBytes(bytes);
        ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
        std::size_t cursor = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(list.Next(cursor), expected[i]) << i;
        }
        for (std::size_t i = 0; i < expected.size(); i += 997) {
            ASSERT_EQ(list.Get(static_cast<int>(i)), expected[i]) << i;
        }
    }
}

} // namespace
