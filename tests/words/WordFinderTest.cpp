// Requests from digit text to phrase lines, over small dictionaries that show each rule, and the
// line count that --count prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DictionaryEntries.h"
#include "LineSinks.h"
#include "dictionary/UDict.h"
#include "words/WordFinder.h"

namespace {

using TLines = std::vector<std::string>;

TLines Request(TDic& dictionary, const std::string& input) {
    TCollectedLines sink;
    sink.Lines = {"Translations show here"};
    RunRequest(dictionary, input, sink);
    EXPECT_EQ(sink.Clears, 1);
    TRequest request(dictionary, input);
    EXPECT_EQ(request.LineCount(), std::to_string(sink.Lines.size())) << input;
    return sink.Lines;
}

const std::string Stars = "********************";

TEST(WordFinderTest, Requests) {
    struct TCase {
        std::vector<std::string> Words; // '!' marks an excluded word
        std::string Input;
        TLines Lines;
    };
    const std::vector<std::string> actBatCatI = {"act", "bat", "cat", "i"};
    const std::vector<TCase> cases = {
        {actBatCatI, "228", {" ACT", " BAT", " CAT"}},
        {actBatCatI, "41228", {" I ACT", " I BAT", " I CAT"}},
        {actBatCatI, "419", {" I"}},
        {actBatCatI, "999", {""}},
        {actBatCatI,
         "4x12a28",
         {"Unhandled characters \"xa\" ignored.", Stars, " I ACT", " I BAT", " I CAT"}},
        {actBatCatI, "a a", {"Unhandled characters \"a a\" ignored.", Stars, ""}},
        {actBatCatI, "", {""}},
        {actBatCatI, "1", {""}},
        {actBatCatI, "141", {" I"}},
        {actBatCatI, "11228", {" ACT", " BAT", " CAT"}},
        {actBatCatI,
         "228 1 4",
         {"Unhandled characters \"  \" ignored.", Stars, " ACT I", " BAT I", " CAT I"}},
        // Only five segments count: the sixth and seventh are dropped without a message.
        {{"a"}, "2121212121212", {" A A A A A"}},
        {{"b", "!c"}, "2", {" B"}},
        {{"!act", "!bat"}, "41228", {""}},
        {{"puiz", "quiz"}, "7849", {" PUIZ"}}, // 7 spells no Q
        {{"cat"}, "2282", {""}},               // longer than every word
        {{"cat", "cats"}, "2287", {" CATS"}},
        {{"ab", "abc", "b", "bd"}, "22", {" AB"}},
        {{"dog", "fog", "gone", "good"},
         "46631364",
         {" GONE DOG", " GONE FOG", " GOOD DOG", " GOOD FOG"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("input " + c.Input);
        TDic dictionary("/nonexistent/");
        FillDictionary(dictionary, c.Words);
        EXPECT_EQ(Request(dictionary, c.Input), c.Lines);
    }
}

TEST(WordFinderTest, WithoutADictionaryEachRequestGivesItsMessagesAndOneEmptyLine) {
    TDic dictionary("/nonexistent/");
    EXPECT_EQ(Request(dictionary, "43556"), TLines{""});
    EXPECT_EQ(Request(dictionary, "4-3"),
              (TLines{"Unhandled characters \"-\" ignored.", Stars, ""}));
}

TEST(WordFinderTest, SegmentsOfEveryLengthEndWithoutWords) {
    TDic dictionary("/nonexistent/");
    std::vector<std::string> words;
    for (int length : {1, 100, 255, 256, 257, 300}) {
        words.push_back(std::string(static_cast<std::size_t>(length), 'a'));
    }
    FillDictionary(dictionary, words);
    EXPECT_EQ(Request(dictionary, "2"), TLines{" A"});
    EXPECT_EQ(Request(dictionary, std::string(255, '2')), TLines{" " + std::string(255, 'A')});
    // Only the low 8 bits of a segment's length reach the prefix query's window.
    for (int length : {256, 257, 300}) {
        EXPECT_EQ(Request(dictionary, std::string(static_cast<std::size_t>(length), '2')),
                  TLines{""});
    }
}

TEST(WordFinderTest, CountsBeyondEveryIntegerAreExact) {
    TDic dictionary("/nonexistent/");
    std::vector<std::string> words;
    for (char a = 'a'; a <= 'c'; ++a) {
        for (char b = 'a'; b <= 'c'; ++b) {
            for (char c = 'a'; c <= 'c'; ++c) {
                words.push_back({a, b, c});
            }
        }
    }
    FillDictionary(dictionary, words);
    TRequest request(dictionary, "222122212221222122214");
    ASSERT_EQ(request.SegmentCandidates.size(), 5u);
    EXPECT_EQ(request.LineCount(), "14348907"); // 27^5
    EXPECT_EQ(TRequest(dictionary, "x222").LineCount(), "29");
    EXPECT_EQ(KeypadLetters[6], "PRS");
    EXPECT_EQ(KeypadLetters[8], "WXYZ");
}

class TTextCollector : public TTextSink {
public:
    std::string Text;
    int Blocks = 0;
    std::size_t LargestBlock = 0;
    void Write(std::string_view bytes) override {
        Text.append(bytes);
        ++Blocks;
        LargestBlock = std::max(LargestBlock, bytes.size());
    }
};

// The text of a request is its lines, each after the prefix and a line feed, however many blocks
// it takes, with short and long prefixes and words.
TEST(WordFinderTest, TextHoldsTheLines) {
    std::vector<std::string> words = {
        "act", "bat", "cat", "i", std::string(40, 'a'), std::string(40, 'b') + "c"};
    for (char a : std::string("abc")) {
        for (char b : std::string("abc")) {
            for (char c : std::string("abc")) {
                words.push_back(std::string{a, b, c});
            }
        }
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    TDic dictionary("/nonexistent/");
    FillDictionary(dictionary, words);
    bool severalBlocks = false;
    const std::string fortyTwos(40, '2');
    const std::vector<std::string> inputs = {"228",
                                             "41228",
                                             "999",
                                             "",
                                             "4x12a28",
                                             "1",
                                             "2281999141",
                                             "222122212221",
                                             "11411",
                                             fortyTwos,
                                             "2221" + fortyTwos,
                                             fortyTwos + "1222",
                                             fortyTwos + "11" + fortyTwos + "2"};
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        TRequest request(dictionary, input);
        TCollectedLines lines;
        request.Emit(lines);
        for (const std::string& prefix :
             {std::string(), std::string("req\t"), std::string(30, 'p') + "\t",
              std::string(70, 'q') + "\t"}) {
            std::string expected;
            for (const std::string& line : lines.Lines) {
                expected += prefix + line + "\n";
            }
            TTextCollector text;
            request.EmitText(prefix, text);
            EXPECT_EQ(text.Text, expected);
            severalBlocks = severalBlocks || text.Blocks > 1;
        }
    }
    EXPECT_TRUE(severalBlocks);
}

// A thread keeps its block from one request to the next: whatever block sizes the requests
// before asked for, larger or smaller, kept or too large to keep, each request's text is its
// lines, in blocks no larger than it asked for unless a line is.
TEST(WordFinderTest, TextKeepsItsBlockSizeAfterRequestsOfOtherSizes) {
    std::vector<std::string> words = {"act", "bat", "cat", std::string(300, 'a')};
    for (char a : std::string("abc")) {
        for (char b : std::string("abc")) {
            words.push_back(std::string{a, b});
        }
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    TDic dictionary("/nonexistent/");
    FillDictionary(dictionary, words);
    const std::string longDigits(300, '2');
    const std::vector<std::size_t> blockSizes = {TRequest::TextBlockSize, 16, 1 << 14, 1,
                                                 std::size_t{3} << 20,    64, 7,       1 << 10};
    const std::vector<std::string> inputs = {
        "228", "22122", "x2212", longDigits, "221" + longDigits, ""};
    for (int round = 0; round < 2; ++round) {
        for (std::size_t blockSize : blockSizes) {
            for (const std::string& input : inputs) {
                SCOPED_TRACE(std::to_string(blockSize) + " " + input.substr(0, 8));
                TRequest request(dictionary, input);
                TCollectedLines lines;
                request.Emit(lines);
                std::string expected;
                std::size_t longestLine = 0;
                for (const std::string& line : lines.Lines) {
                    expected += "r\t" + line + "\n";
                    longestLine = std::max(longestLine, line.size() + 3);
                }
                TTextCollector text;
                request.EmitText("r\t", text, blockSize);
                EXPECT_EQ(text.Text, expected);
                EXPECT_LE(text.LargestBlock, std::max(blockSize, longestLine));
            }
        }
    }
}

// A sink that answers another request on the same thread while it is written to, as a window
// could from an event handled inside a write: both texts are whole.
class TAnsweringCollector : public TTextSink {
public:
    TAnsweringCollector(const TRequest& inner) : Inner(inner) {}
    std::string Text;
    TTextCollector InnerText;
    void Write(std::string_view bytes) override {
        Text.append(bytes);
        if (InnerText.Text.empty()) {
            Inner.EmitText("inner\t", InnerText, 8);
        }
    }

private:
    const TRequest& Inner;
};

TEST(WordFinderTest, TextStaysWholeWhenItsSinkAnswersAnotherRequest) {
    std::vector<std::string> words = {"act", "bat", "cat", "ab", "ba", "ca", "cb"};
    std::sort(words.begin(), words.end());
    TDic dictionary("/nonexistent/");
    FillDictionary(dictionary, words);
    const TRequest outer(dictionary, "22122");
    const TRequest inner(dictionary, "228122");
    const auto textOf = [](const TRequest& request, const std::string& prefix) {
        TCollectedLines lines;
        request.Emit(lines);
        std::string text;
        for (const std::string& line : lines.Lines) {
            text += prefix + line + "\n";
        }
        return text;
    };
    TAnsweringCollector text(inner);
    outer.EmitText("outer\t", text, 8);
    EXPECT_EQ(text.Text, textOf(outer, "outer\t"));
    EXPECT_EQ(text.InnerText.Text, textOf(inner, "inner\t"));
    EXPECT_GT(std::count(text.Text.begin(), text.Text.end(), '\n'), 4);
}

// What a request answered again holds, against a request made for the same text.
void ExpectSameAnswer(const TRequest& reused, const TRequest& fresh) {
    EXPECT_EQ(reused.MessageLines, fresh.MessageLines);
    ASSERT_EQ(reused.SegmentCandidates.size(), fresh.SegmentCandidates.size());
    for (std::size_t list = 0; list < fresh.SegmentCandidates.size(); ++list) {
        EXPECT_EQ(reused.SegmentCandidates[list].Count(), fresh.SegmentCandidates[list].Count());
        EXPECT_EQ(reused.SegmentCandidates[list].Lines(), fresh.SegmentCandidates[list].Lines());
    }
    TCollectedLines freshLines, reusedLines;
    fresh.Emit(freshLines);
    reused.Emit(reusedLines);
    EXPECT_EQ(reusedLines.Lines, freshLines.Lines);
    TTextCollector freshText, reusedText;
    fresh.EmitText("r\t", freshText);
    reused.EmitText("r\t", reusedText);
    EXPECT_EQ(reusedText.Text, freshText.Text);
    EXPECT_EQ(reused.LineCount(), fresh.LineCount());
}

// A request answered again and again (as a batch answers its lines) holds after each answer
// what a request made for that text holds: nothing of an earlier answer's segments, messages,
// capitals or words stays behind, after more segments or fewer, a list that grew past the room
// a request keeps, and over the index (a list in order) as over the scan (a list in no order).
// Requests answered together, the same text among them more than once, each hold the same.
TEST(WordFinderTest, AnsweringAgainOrTogetherGivesWhatANewRequestGives) {
    std::vector<std::string> words = {"a", "b", "act", "bat", "cat", "i", "dog", "fog", "!cab"};
    // 3^9 words of nine letters, whose list and capitals outgrow what a request keeps.
    for (int n = 0; n < 19683; ++n) {
        std::string word;
        for (int i = 0, rest = n; i < 9; ++i, rest /= 3) {
            word.push_back(static_cast<char>('a' + rest % 3));
        }
        words.push_back(word);
    }
    const auto plain = [](const std::string& word) {
        return word[0] == '!' ? word.substr(1) : word;
    };
    std::sort(words.begin(), words.end(),
              [&plain](const std::string& a, const std::string& b) { return plain(a) < plain(b); });
    const std::string nine(9, '2');
    const std::vector<std::string> inputs = {"2121212121212",
                                             "228",
                                             "4x12a28",
                                             "41228",
                                             nine,
                                             "2",
                                             "",
                                             "1",
                                             "999",
                                             "x-y",
                                             nine + "1228",
                                             "3641364",
                                             "2281" + nine + "12",
                                             "1111112",
                                             "228",
                                             std::string(300, '2')};
    for (bool inOrder : {true, false}) {
        SCOPED_TRACE(inOrder ? "index" : "scan");
        std::vector<std::string> listed = words;
        if (!inOrder) {
            std::reverse(listed.begin(), listed.end());
        }
        TDic dictionary("/nonexistent/");
        FillDictionary(dictionary, listed);
        TRequest reused;
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                const std::string& input = round == 0 ? inputs[i] : inputs[inputs.size() - 1 - i];
                SCOPED_TRACE("input " + input.substr(0, 12));
                reused.Answer(dictionary, input);
                ExpectSameAnswer(reused, TRequest(dictionary, input));
            }
        }
        // All the texts together (in another order), then the first few, then the rest, in the
        // same requests.
        std::vector<TRequest> together(inputs.size());
        const std::vector<std::pair<std::size_t, std::size_t>> groups = {
            {0, inputs.size()}, {0, 5}, {5, inputs.size()}};
        for (const auto& [first, end] : groups) {
            std::vector<std::string_view> texts;
            std::vector<TRequest*> requests;
            for (std::size_t i = first; i < end; ++i) {
                texts.push_back(inputs[(i * 7) % inputs.size()]);
                requests.push_back(&together[i]);
            }
            TRequest::AnswerTogether(dictionary, texts, requests);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                SCOPED_TRACE("together " + std::string(texts[i].substr(0, 12)));
                ExpectSameAnswer(*requests[i], TRequest(dictionary, texts[i]));
            }
        }
    }
}
} // namespace
