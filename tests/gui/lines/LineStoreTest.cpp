// The long-result view's store of lines against a model: the lines as QStrings joined by '\n',
// where a position is a line and a count of UTF-16 units. Every pair of positions over lines of
// one-, two-, three- and four-byte characters must give the model's text and exactly its bytes.
#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

#include "gui/lines/LineStore.h"

namespace {

// The lines of a result with characters of every UTF-8 length: "é" is two bytes and one unit,
// "€" three bytes and one unit, "𝄞" four bytes and two units; an empty line among them.
const std::vector<std::string> Lines = {" HELLO WORLD", "",
                                        "Unhandled characters \"\xC3\xA9\xE2\x82\xAC\" ignored.",
                                        "\xF0\x9D\x84\x9E A", "********************"};

TLineStore StoreOf(const std::vector<std::string>& lines) {
    TLineStore store;
    for (const std::string& line : lines) {
        store.Append(line);
    }
    return store;
}

// The model's text between two positions, from the lines as QStrings.
QString ModelBetween(const std::vector<QString>& lines, TTextPosition from, TTextPosition to) {
    QString joined;
    qsizetype start = 0;
    qsizetype stop = 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (line == from.Line) {
            start = joined.size() + from.Column;
        }
        if (line == to.Line) {
            stop = joined.size() + to.Column;
        }
        joined += lines[line];
        joined += QLatin1Char('\n');
    }
    return joined.mid(start, stop - start);
}

TEST(TLineStoreTest, LinesAndSpansAreTheAppendedBytes) {
    const TLineStore store = StoreOf(Lines);
    ASSERT_EQ(store.Count(), Lines.size());
    for (std::size_t first = 0; first < Lines.size(); ++first) {
        EXPECT_EQ(store.Line(first), Lines[first]);
        EXPECT_EQ(store.LineText(first), QString::fromUtf8(Lines[first]));
        std::string joined = Lines[first];
        for (std::size_t last = first; last < Lines.size(); ++last) {
            if (last > first) {
                joined += '\n' + Lines[last];
            }
            EXPECT_EQ(store.Span(first, last), joined) << first << ".." << last;
        }
    }
}

TEST(TLineStoreTest, EveryPairOfPositionsGivesTheModelsTextAndItsBytes) {
    const TLineStore store = StoreOf(Lines);
    std::vector<QString> texts;
    std::vector<TTextPosition> positions;
    for (std::size_t line = 0; line < Lines.size(); ++line) {
        texts.push_back(QString::fromUtf8(Lines[line]));
        for (int column = 0; column <= texts.back().size(); ++column) {
            // A column between the two halves of a surrogate pair is no place between characters.
            if (column > 0 && texts.back()[column - 1].isHighSurrogate()) {
                continue;
            }
            positions.push_back({line, column});
        }
    }
    for (const TTextPosition from : positions) {
        for (const TTextPosition to : positions) {
            if (to < from) {
                continue;
            }
            const QString expected = ModelBetween(texts, from, to);
            EXPECT_EQ(JoinedText(store, from, to), expected)
                << from.Line << ":" << from.Column << " to " << to.Line << ":" << to.Column;
            EXPECT_EQ(BytesBetween(store, from, to), expected.toStdString());
        }
    }
}

TEST(TLineStoreTest, ClearEmptiesTheStoreForNewLines) {
    TLineStore store = StoreOf(Lines);
    store.Clear();
    EXPECT_EQ(store.Count(), 0u);
    store.Append("AB");
    ASSERT_EQ(store.Count(), 1u);
    EXPECT_EQ(store.Span(0, 0), "AB");
}

TEST(TLineStoreTest, WordAroundIsTheRunOfLettersAndDigitsBesideAColumn) {
    struct TCase {
        const char* Line;
        int Column;
        std::pair<int, int> Word;
    };
    const TCase cases[] = {
        {" HELLO WORLD", 3, {1, 6}},  // inside a word
        {" HELLO WORLD", 6, {1, 6}},  // at its end
        {" HELLO WORLD", 7, {7, 12}}, // at the next one's start
        {" HELLO WORLD", 0, {0, 0}},  // beside a blank only
        {"+1-800-FLOWERS", 2, {1, 2}},
        {"caf\xC3\xA9 bar", 2, {0, 4}}, // a letter beyond ASCII is a letter
        {"", 0, {0, 0}},
    };
    for (const TCase& testCase : cases) {
        EXPECT_EQ(WordAround(QString::fromUtf8(testCase.Line), testCase.Column), testCase.Word)
            << testCase.Line << " at " << testCase.Column;
    }
}

} // namespace
