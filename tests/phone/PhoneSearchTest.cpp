// The search of one number's renderings against the bounds it is told: a key's costs may be
// overstated (the key table's fingerprints can make a key answer costs it lacks, or answer for a
// key with no word), and the renderings, their order and their count must come out as they do
// from the exact costs, over random numbers and dictionaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "phone/PhoneNumber.h"
#include "phone/PhoneSearch.h"

namespace {

// Words with their costs by key, as the dictionary would give them, in ascending order.
class TMapSource : public TWordSource {
public:
    std::map<std::string, std::vector<std::pair<std::string, int>>> Keys;
    std::set<std::string> Leading; // the words that lead to another
    int Fetches = 0;

    void Words(std::string_view key, TPhoneSearch& search) override {
        ++Fetches;
        const auto found = Keys.find(std::string(key));
        if (found == Keys.end()) {
            return;
        }
        for (const auto& [word, cost] : found->second) {
            search.AddWord(word, cost, Leading.count(word) == 1);
        }
    }
};

class TCollect : public TRenderingVisitor {
public:
    std::vector<std::string> Texts;
    std::vector<int> Scores;
    bool Rendering(std::string_view text, int score) override {
        Texts.emplace_back(text);
        Scores.push_back(score);
        return true;
    }
};

std::string KeyOf(const std::string& word) {
    std::string key;
    for (char c : word) {
        key += KeypadDigit(c);
    }
    return key;
}

struct TOutcome {
    std::vector<std::string> Texts;
    std::vector<int> Scores;
    std::uint64_t Count = 0;
};

// Runs the search over digits with the costs of each key's words, and with every further cost
// in overstated[start][length] claimed too.
TOutcome Search(const std::string& digits, TMapSource& source, int shortest,
                const std::map<std::pair<int, int>, unsigned>& overstated, int scoredFrom = 0) {
    TPhoneSearch search;
    search.Reset(digits, 0, false, shortest, scoredFrom);
    const int size = static_cast<int>(digits.size());
    for (int start = 0; start < size; ++start) {
        for (int length = shortest; start + length <= size; ++length) {
            const std::string key =
                digits.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
            if (key.find_first_of("01") != std::string::npos || start < scoredFrom) {
                continue;
            }
            unsigned costs = 0;
            unsigned leadingCosts = 0;
            if (const auto found = source.Keys.find(key); found != source.Keys.end()) {
                for (const auto& word : found->second) {
                    costs |= 1U << word.second;
                    if (source.Leading.count(word.first) == 1) {
                        leadingCosts |= 1U << word.second;
                    }
                }
            }
            if (const auto extra = overstated.find({start, length}); extra != overstated.end()) {
                costs |= extra->second;
            }
            if (costs != 0) {
                search.AddKey(start, length, costs, leadingCosts);
            }
        }
    }
    search.Prepare();
    TOutcome outcome;
    outcome.Count = search.Count(source);
    TCollect collect;
    search.Walk(source, collect);
    outcome.Texts = std::move(collect.Texts);
    outcome.Scores = std::move(collect.Scores);
    return outcome;
}

TEST(PhoneSearchTest, OverstatedCostsChangeNoRendering) {
    std::mt19937 random(22);
    const std::string letters = "adgjmptw"; // one letter a key, so words pile up on few keys
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int size = 4 + static_cast<int>(random() % 8);
        std::string digits;
        for (int k = 0; k < size; ++k) {
            digits += random() % 8 == 0 ? '1' : static_cast<char>('2' + random() % 8);
        }
        TMapSource source;
        for (int w = 0; w < 40; ++w) {
            std::string word;
            const int length = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < length; ++k) {
                word += letters[random() % letters.size()];
            }
            source.Keys[KeyOf(word)].push_back(
                {word, static_cast<int>(random() % (TPhoneSearch::MaxCost + 1))});
            if (random() % 4 == 0) {
                source.Leading.insert(word);
            }
        }
        for (auto& [key, words] : source.Keys) {
            std::sort(words.begin(), words.end());
            words.erase(
                std::unique(words.begin(), words.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                words.end());
        }
        const int shortest = 1 + static_cast<int>(random() % 2);
        const TOutcome exact = Search(digits, source, shortest, {});
        std::map<std::pair<int, int>, unsigned> overstated;
        for (int start = 0; start < size; ++start) {
            for (int length = shortest; start + length <= size; ++length) {
                if (random() % 3 == 0) {
                    overstated[{start, length}] =
                        static_cast<unsigned>(random()) & ((1U << (TPhoneSearch::MaxCost + 1)) - 1);
                }
            }
        }
        const TOutcome bounded = Search(digits, source, shortest, overstated);
        EXPECT_EQ(bounded.Texts, exact.Texts) << digits;
        EXPECT_EQ(bounded.Count, exact.Count) << digits;
    }
}

// Each word scores 10 and its cost, each kept digit where words may go 5, each run of them 5
// more, and a leading word that ends the rendering 5 more, up to the highest cost; lower scores
// first, then the text.
TEST(PhoneSearchTest, RanksByScoreThenText) {
    struct TCase {
        std::string Digits;
        int ScoredFrom;
        std::map<std::string, std::vector<std::pair<std::string, int>>> Keys;
        std::vector<std::pair<std::string, int>> Expected;
        std::set<std::string> Leading = {};
    };
    const std::vector<TCase> cases = {
        // Commoner words first; a word beats its digits; a tie goes by the text.
        {"729",
         0,
         {{"72", {{"pa", 5}, {"sa", 1}}}, {"729", {{"pay", 3}, {"say", 0}}}, {"9", {{"y", 12}}}},
         {{"SAY", 10},
          {"PAY", 13},
          {"SA-9", 21},
          {"PA-9", 25},
          {"SA-Y", 33},
          {"72-Y", 37},
          {"PA-Y", 37}}},
        // A word nobody uses scores more than the digits it stands on.
        {"7997233",
         0,
         {{"799", {{"pyx", 11}}}, {"7233", {{"safe", 1}}}},
         {{"799-SAFE", 31}, {"PYX-SAFE", 32}, {"PYX-7233", 46}}},
        // The digits before the first place a word may go score nothing, and the first kept
        // digit after them starts a run of its own.
        {"2287233",
         3,
         {{"228", {{"act", 2}}}, {"7233", {{"safe", 1}}}, {"233", {{"bee", 3}}}},
         {{"228-SAFE", 11}, {"2287-BEE", 23}}},
        // A leading word costs more only where it ends the rendering, and never past the
        // highest cost ("per" 10 + 12, not 10 + 9 + 5).
        {"28228",
         0,
         {{"28", {{"at", 0}}}, {"228", {{"cat", 1}}}},
         {{"AT-CAT", 21}, {"28-CAT", 26}, {"AT-228", 30}, {"282-AT", 35}, {"AT-2-AT", 35}},
         {"at"}},
        {"737", 0, {{"737", {{"per", 9}}}}, {{"PER", 22}}, {"per"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Digits);
        TMapSource source;
        source.Keys = c.Keys;
        source.Leading = c.Leading;
        const TOutcome outcome = Search(c.Digits, source, 1, {}, c.ScoredFrom);
        std::vector<std::pair<std::string, int>> found;
        for (std::size_t k = 0; k < outcome.Texts.size(); ++k) {
            found.emplace_back(outcome.Texts[k], outcome.Scores[k]);
        }
        EXPECT_EQ(found, c.Expected);
        EXPECT_EQ(outcome.Count, c.Expected.size());
    }
}

} // namespace
