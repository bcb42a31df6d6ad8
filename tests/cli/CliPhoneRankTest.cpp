// --rank and --spell of the real program over batches of numbers, held to the brute-force model
// of the renderings on random dictionaries, with one job and with several: the numbers ordered
// by their best rendering (ties in input order), and only the renderings that hold a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "PhoneModel.h"
#include "ProgramTest.h"

namespace {

class CliPhoneRankTest : public TProgramTest {};

// A batch of numbers as people write them: valid US numbers with an area code, short runs of
// digits, and now and then a line that is no number.
std::vector<std::string> RandomNumbers(std::mt19937& random) {
    const auto below = [&random](int n) {
        return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    const auto digit = [&below] {
        return below(8) == 0 ? static_cast<char>('0' + below(2))
                             : static_cast<char>('2' + below(8));
    };
    std::vector<std::string> numbers;
    for (int k = 0; k < 14; ++k) {
        std::string text;
        switch (below(4)) {
        case 0:
            text = "+1 800 ";
            text += static_cast<char>('2' + below(8));
            for (int d = 1; d < 7; ++d) {
                text += digit();
                if (d == 2) {
                    text += '-';
                }
            }
            break;
        case 1:
            text = "(646) ";
            text += static_cast<char>('2' + below(8));
            for (int d = 1; d < 7; ++d) {
                text += digit();
            }
            break;
        case 2:
            for (int d = 0, size = 2 + below(6); d < size; ++d) {
                text += digit();
                if (below(4) == 0) {
                    text += ' ';
                }
            }
            break;
        default:
            text = below(3) == 0 ? "no number!" : "22 22 22";
        }
        numbers.push_back(text);
    }
    // A number twice, so that ties keep the input order.
    numbers.push_back(numbers[static_cast<std::size_t>(below(static_cast<int>(numbers.size())))]);
    return numbers;
}

// What --rank prints for numbers, from the model: each number's best rendering (of those that
// hold one of spell, when given), the numbers ordered best first with ties in input order, and
// without spell a number with no rendering last, saying so.
std::string ModelRank(const std::vector<TModelWord>& words, const std::vector<std::string>& numbers,
                      const std::set<std::string>& spell) {
    struct TEntry {
        bool Found;
        TModelRendering Best;
        std::string Line;
    };
    std::vector<TEntry> entries;
    const TPhoneSettings settings;
    for (const std::string& text : numbers) {
        const TPhoneNumber number = ParsePhoneNumber(text, "US");
        if (!number.Ok()) {
            continue;
        }
        TEntry entry{false, {}, ""};
        for (const TModelRendering& rendering :
             ModelRankedRenderings(words, number, settings, number.SubscriberStart)) {
            if (spell.empty() ||
                std::any_of(rendering.WordTexts.begin(), rendering.WordTexts.end(),
                            [&spell](const std::string& word) { return spell.contains(word); })) {
                entry = {true, rendering, text + "\t" + rendering.Text + "\n"};
                break;
            }
        }
        if (!entry.Found && spell.empty()) {
            entry.Line = text + "\tNo words fit this number.\n";
        }
        if (!entry.Line.empty()) {
            entries.push_back(entry);
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
        if (a.Found != b.Found) {
            return a.Found;
        }
        return a.Found && a.Best.Score < b.Best.Score;
    });
    std::string out;
    for (const TEntry& entry : entries) {
        out += entry.Line;
    }
    return out;
}

// What --spell prints with --top top for numbers, from the model: for each number in input
// order, its best top renderings of those that hold one of spell.
std::string ModelSpell(const std::vector<TModelWord>& words,
                       const std::vector<std::string>& numbers, const std::set<std::string>& spell,
                       int top) {
    std::string out;
    const TPhoneSettings settings;
    for (const std::string& text : numbers) {
        const TPhoneNumber number = ParsePhoneNumber(text, "US");
        if (!number.Ok()) {
            continue;
        }
        int written = 0;
        for (const TModelRendering& rendering :
             ModelRankedRenderings(words, number, settings, number.SubscriberStart)) {
            if (written < top &&
                std::any_of(rendering.WordTexts.begin(), rendering.WordTexts.end(),
                            [&spell](const std::string& word) { return spell.contains(word); })) {
                out += text + "\t" + rendering.Text + "\n";
                ++written;
            }
        }
    }
    return out;
}

TEST_F(CliPhoneRankTest, RankAndSpellMatchTheModel) {
    std::mt19937 random(20270102);
    int spelled = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<TModelWord> words = RandomModelWords(random);
        TDic dictionary("/nonexistent/");
        FillTiered(dictionary, words);
        const std::string dictionaryFile = PathOf("words.Dic");
        dictionary.SaveToFile(dictionaryFile);
        std::vector<std::string> numbers = RandomNumbers(random);
        // Two words of the dictionary, excluded and stray ones included, which then hold none;
        // a number of the batch spells each on its subscriber number.
        std::set<std::string> spell;
        std::vector<std::string> spellArguments;
        for (int k = 0; k < 2; ++k) {
            std::string word = words[random() % words.size()].Word;
            std::transform(word.begin(), word.end(), word.begin(), [](char c) {
                return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            });
            if (!std::all_of(word.begin(), word.end(),
                             [](char c) { return c >= 'A' && c <= 'Z'; })) {
                continue;
            }
            spell.insert(word);
            spellArguments.insert(spellArguments.end(), {"--spell", word});
            std::string number = "(646) ";
            for (char c : word) {
                number += KeypadDigit(c);
            }
            while (number.size() < 13) {
                number += static_cast<char>('2' + random() % 8);
            }
            numbers.insert(numbers.begin() + static_cast<std::ptrdiff_t>(random() % numbers.size()),
                           number.substr(0, 13));
        }
        std::string input;
        for (const std::string& number : numbers) {
            input += number + "\n";
        }
        const std::string rank = ModelRank(words, numbers, {});
        const std::string spelledRank = ModelRank(words, numbers, spell);
        const std::string spelledTop = ModelSpell(words, numbers, spell, 3);
        spelled += spelledTop.empty() ? 0 : 1;
        for (const std::string jobs : {"1", "4"}) {
            SCOPED_TRACE("jobs " + jobs);
            const std::vector<std::string> base = {
                "--dictionary", dictionaryFile, "--phone", "--region", "US", "--jobs", jobs};
            std::vector<std::string> arguments = base;
            arguments.push_back("--rank");
            TResult result = RunCommand("", WENDRAKE_CLI, arguments, input, "");
            EXPECT_EQ(result.Out, rank);
            if (spell.empty()) {
                continue;
            }
            arguments.insert(arguments.end(), spellArguments.begin(), spellArguments.end());
            result = RunCommand("", WENDRAKE_CLI, arguments, input, "");
            EXPECT_EQ(result.Out, spelledRank);
            arguments = base;
            arguments.insert(arguments.end(), {"--top", "3"});
            arguments.insert(arguments.end(), spellArguments.begin(), spellArguments.end());
            result = RunCommand("", WENDRAKE_CLI, arguments, input, "");
            EXPECT_EQ(result.Out, spelledTop);
        }
    }
    // The random words met the numbers often enough for the filter to keep something.
    EXPECT_GT(spelled, 8);
}

// A --spell word that no rendering can hold is said at once; the numbers then print nothing.
TEST_F(CliPhoneRankTest, SpellNamesAWordNoRenderingHolds) {
    const std::string numbers = "1-800-356-9377\n1-800-749-9211\n";
    for (const auto& [word, message] : std::vector<std::pair<std::string, std::string>>{
             {"qqqq", "wendrake-cli: --spell QQQQ: not a word of the dictionary (or excluded), so "
                      "no rendering holds it\n"},
             {"a",
              "wendrake-cli: --spell A: shorter than --shortest, so no rendering holds it\n"}}) {
        const TResult result = RunCommand(
            "", WENDRAKE_CLI, {"--dictionary", WENDRAKE_FULL_DIC, "--phone", "--spell", word},
            numbers, "");
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, message);
    }
    const TResult pizza = RunCommand(
        "", WENDRAKE_CLI,
        {"--dictionary", WENDRAKE_FULL_DIC, "--phone", "--spell", "Pizza", "--rank"}, numbers, "");
    EXPECT_EQ(pizza.Out, "1-800-749-9211\t1-800-PIZZA-11\n");
}

} // namespace
