// The command line at the edges: files at the edges of their format open, answer and save, and
// requests of many lines are counted at once, end however deep a segment, and print every line.
#include <gtest/gtest.h>

#include "CliFailureFixture.h"
#include "FileBytes.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Files at the edges of their format open, answer, and save into a file that saves again to
// the same bytes.
TEST_F(CliFailureTest, EdgeFilesOpenAnswerAndSave) {
    using namespace std::string_literals;
    std::string everyHeader;
    std::string previous;
    for (int header = 0x80; header <= 0xFF; ++header) {
        const std::size_t prefixCount = header & 0x0F;
        previous.resize(std::max(previous.size(), prefixCount + 1), 'a');
        std::string word =
            previous.substr(0, prefixCount) + static_cast<char>(previous[prefixCount] + 1) + "aaa";
        everyHeader += static_cast<char>(header) + word.substr(prefixCount) + "\n";
        previous = word;
    }
    std::string millionLetters;
    for (int i = 0; i < 1000000; ++i) {
        millionLetters += static_cast<char>('a' + i % 26);
        millionLetters += '\n';
    }
    std::string longLine;
    while (longLine.size() < (20u << 20)) {
        longLine += "cat, dog; zebra\t";
    }
    struct TCase {
        std::string Name;
        std::string Bytes;
        std::string Request;
        std::string Out;
    };
    const std::vector<TCase> cases = {
        {"20 MB line of words", longLine, "228", " CAT\n"},
        {"20 MB word", std::string(20u << 20, 'a'), "2", "\n"},
        {"a million one-letter words", millionLetters, "9", " W\n X\n Y\n Z\n"},
        {"NUL bytes", "\0cat\0\0dog\ncow\0"s, "269", " COW\n"},
        // Each header with prefix count 0 starts a word of four letters: daaa (0xA0), eaaa
        // (0xB0) and faaa (0xC0), which is excluded.
        {"every header byte", everyHeader, "3222", " DAAA\n EAAA\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dictionary = WriteFile("edge", c.Bytes);
        TResult save = Run({"--dictionary", dictionary, "--save", PathOf("Saved.Dic"), c.Request});
        EXPECT_EQ(save.Status, 0) << save.Err;
        EXPECT_EQ(save.Out, c.Out);
        TResult again = Run({"--dictionary", PathOf("Saved.Dic"), "--save", PathOf("Again.Dic")});
        EXPECT_EQ(again.Status, 0) << again.Err;
        EXPECT_EQ(ReadAll(PathOf("Again.Dic")), ReadAll(PathOf("Saved.Dic")));
        EXPECT_EQ(Names(), (TLines{"Again.Dic", "Saved.Dic", "edge"}));
        fs::remove(PathOf("Again.Dic"));
        fs::remove(PathOf("Saved.Dic"));
    }
    EXPECT_EQ(
        Run({"--dictionary", WriteFile("edge", everyHeader), "--save", PathOf("Saved.Dic")}).Status,
        0);
    EXPECT_EQ(ReadAll(PathOf("Saved.Dic")), everyHeader);
}

// A request of five segments of 22222 over all 243 words that key 2 spells in five letters has
// 243^5 lines, far too many to print; --count gives their number at once.
TEST_F(CliFailureTest, CountAnswersRequestsTooLargeToPrint) {
    const std::string dictionary = WriteFile("abc.txt", Joined(KeyTwoWords(5)));
    EXPECT_EQ(Run({"--dictionary", dictionary, "--count", "22222"}).Out, "243\n");
    EXPECT_EQ(Run({"--dictionary", dictionary, "--count", "22222122222122222122222122222"}).Out,
              "847288609443\n");
    EXPECT_EQ(Run({"--dictionary", dictionary, "--count", "x22222122222122222122222122222"}).Out,
              "847288609445\n"); // and the two message lines
}

// A segment of 300 digits reaches the queries as its low 8 bits, 44: the search goes at most 44
// letters deep however long the words, and finds nothing, since no word of 44 letters is 300
// long. The 44-digit segment finds the words of 44 letters.
TEST_F(CliFailureTest, SegmentOfThreeHundredDigitsEnds) {
    std::string words;
    TLines fortyFour;
    for (std::size_t length : {40, 44, 50, 300}) {
        for (const std::string& tail : KeyTwoWords(3)) {
            const std::string word = std::string(length - 3, 'a') + tail;
            words += word + "\n";
            if (length == 44) {
                fortyFour.push_back(" " + Upper(word));
            }
        }
    }
    const std::string dictionary = WriteFile("long.txt", words);
    TResult deep = Run({"--dictionary", dictionary, std::string(300, '2')});
    EXPECT_EQ(deep.Status, 0);
    EXPECT_EQ(deep.Out, "\n");
    EXPECT_EQ(SplitLines(Run({"--dictionary", dictionary, std::string(44, '2')}).Out), fortyFour);
}

// Ten words of 222 and a hundred of 22222: four segments of the first and one of the second
// give a million lines, every one printed, in order.
TEST_F(CliFailureTest, MillionLineRequestPrintsEveryLine) {
    TLines three = KeyTwoWords(3), five = KeyTwoWords(5);
    three.resize(10);
    five.resize(100);
    const std::string dictionary = WriteFile("million.txt", Joined(three) + Joined(five));
    const std::string request = "222122212221222122222";
    EXPECT_EQ(Run({"--dictionary", dictionary, "--count", request}).Out, "1000000\n");
    TResult printed = Run({"--dictionary", dictionary, request});
    EXPECT_EQ(printed.Status, 0);
    const TLines lines = SplitLines(printed.Out);
    ASSERT_EQ(lines.size(), 1000000u);
    EXPECT_EQ(lines.front(), " AAA AAA AAA AAA AAAAA");
    EXPECT_EQ(lines[1], " AAA AAA AAA AAA AAAAB");
    const std::string last = " " + Upper(three.back());
    EXPECT_EQ(lines.back(), last + last + last + last + " " + Upper(five.back()));
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
}

} // namespace
