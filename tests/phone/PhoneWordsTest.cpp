// The phone-number finder's renderings: against a brute-force model on small dictionaries, the
// digits and separators kept, one finder shared by threads, and the bundled dictionary's ranking.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "DictionaryEntries.h"
#include "PhoneModel.h"
#include "dictionary/UDict.h"
#include "phone/PhoneWords.h"

namespace {

// Random settings: one-letter words or not, words on the last digits, on every digit, or where
// they go by default.
TPhoneSettings RandomSettings(std::mt19937& random, int size) {
    TPhoneSettings settings;
    settings.Shortest = 1 + static_cast<int>(random() % 3);
    settings.Last =
        random() % 4 == 0 ? static_cast<int>(random() % static_cast<unsigned>(size + 1)) : 0;
    settings.Whole = random() % 3 == 0;
    settings.Top = 1 + static_cast<int>(random() % 12);
    return settings;
}

// The finder's streamed renderings, its count and its best ones, each against the model's.
void ExpectFinderMatchesModel(const TPhoneWords& finder, const std::vector<TModelWord>& words,
                              const TPhoneNumber& number, const TPhoneSettings& settings,
                              int subscriberStart) {
    SCOPED_TRACE(number.Text + " shortest " + std::to_string(settings.Shortest) + " last " +
                 std::to_string(settings.Last) + (settings.Whole ? " whole" : ""));
    const std::vector<std::string> model =
        ModelRenderings(words, number, settings, subscriberStart);
    std::vector<std::string> streamed;
    finder.ForEachRendering(number, settings, [&streamed](std::string_view rendering) {
        streamed.emplace_back(rendering);
    });
    ASSERT_EQ(streamed, model);
    EXPECT_EQ(finder.Count(number, settings), model.size());
    const std::vector<std::string> top(
        model.begin(),
        model.begin() +
            std::min<std::ptrdiff_t>(settings.Top, static_cast<std::ptrdiff_t>(model.size())));
    EXPECT_EQ(finder.Find(number, settings), top);
}

TEST(PhoneWordsTest, FinderMatchesBruteForceModel) {
    std::mt19937 random(20261222);
    const auto below = [&random](int n) {
        return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    for (int round = 0; round < 300; ++round) {
        const std::vector<TModelWord> words = RandomModelWords(random);
        TDic dictionary("/nonexistent/");
        FillTiered(dictionary, words);
        const TPhoneWords finder(dictionary);
        for (int query = 0; query < 10; ++query) {
            std::string text = below(4) == 0 ? "+" : "";
            const int size = 1 + below(12);
            for (int k = 0; k < size; ++k) {
                text += below(10) == 0 ? static_cast<char>('0' + below(2))
                                       : static_cast<char>('2' + below(8));
                if (below(5) == 0) {
                    text += " -./()"[below(6)];
                }
            }
            const TPhoneNumber number = ParsePhoneNumber(text, "US");
            ASSERT_TRUE(number.Ok()) << text;
            // Where the subscriber number starts is the countries' test's, below.
            ExpectFinderMatchesModel(finder, words, number, RandomSettings(random, size),
                                     number.SubscriberStart);
        }
    }
}

// Valid numbers of several countries, written with and without their separators: by default the
// country code (or the national prefix) and the area code stay digits as written, and words go
// on the subscriber number only; a number that is not valid takes words anywhere.
TEST(PhoneWordsTest, FinderKeepsTheCountryAndAreaCodeLikeTheModel) {
    struct TCountry {
        std::string Prefix, Region;
        int Kept;               // the digits of Prefix: country code or national prefix, area code
        int SubscriberDigits;   // after Prefix
        std::string FirstDigit; // what the subscriber number may start with
    };
    const TCountry countries[] = {
        {"+1 (800) ", "US", 4, 7, "2345679"},
        {"1-866-", "US", 4, 7, "2345679"},
        {"(646) ", "US", 3, 7, "2345679"},
        {"+44 20 ", "GB", 4, 8, "378"},
        {"020 ", "GB", 3, 8, "378"},
        {"+33 1 ", "FR", 3, 8, "2345"},
        {"01 ", "FR", 2, 8, "2345"},
        {"+49 30 ", "DE", 4, 8, "2345"},
        {"030 ", "DE", 3, 8, "2345"},
        {"+61 2 ", "AU", 3, 8, "89"},
        {"+39 06 ", "IT", 4, 8, "2345"},
        {"+1 (800) ", "US", 4, 4, "2345679"}, // too short: not valid
    };
    std::mt19937 random(20270101);
    const auto below = [&random](int n) {
        return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    int valid = 0, numbers = 0;
    for (int round = 0; round < 150; ++round) {
        const std::vector<TModelWord> words = RandomModelWords(random);
        TDic dictionary("/nonexistent/");
        FillTiered(dictionary, words);
        const TPhoneWords finder(dictionary);
        for (const TCountry& country : countries) {
            const bool separated = below(2) == 0;
            std::string text;
            for (char c : country.Prefix) {
                if (separated || (c >= '0' && c <= '9') || c == '+') {
                    text += c;
                }
            }
            text += country.FirstDigit[static_cast<std::size_t>(
                below(static_cast<int>(country.FirstDigit.size())))];
            for (int k = 1; k < country.SubscriberDigits; ++k) {
                text += below(6) == 0 ? static_cast<char>('0' + below(2))
                                      : static_cast<char>('2' + below(8));
                if (separated && k == 3) {
                    text += ' ';
                }
            }
            const TPhoneNumber number = ParsePhoneNumber(text, country.Region);
            ASSERT_TRUE(number.Ok()) << text;
            ++numbers;
            valid += number.Valid;
            ExpectFinderMatchesModel(
                finder, words, number,
                RandomSettings(random, static_cast<int>(number.Digits().size())),
                number.Valid ? country.Kept : 0);
        }
    }
    // Most of them are valid, so that the rule is what is tested.
    EXPECT_GT(valid, numbers * 3 / 4);
}

TEST(PhoneWordsTest, RenderingsKeepDigitsAndSeparators) {
    TDic dictionary("/nonexistent/");
    FillDictionary(dictionary, {"ers", "flow", "flowers", "fmowers"});
    const TPhoneWords finder(dictionary);
    const TPhoneSettings settings;
    EXPECT_EQ(finder.Find(ParsePhoneNumber("+1 (800) 356-9377", "US"), settings),
              (std::vector<std::string>{"+1-800-FLOWERS", "+1-800-FLOW-377", "+1-800-FLOW-ERS",
                                        "+1-800-356-9-ERS"}));
    EXPECT_EQ(finder.Find(ParsePhoneNumber("3569377", "US"), settings),
              (std::vector<std::string>{"FLOWERS", "FLOW-377", "FLOW-ERS", "3569-ERS"}));
}

// One finder serves threads at once, and a visit may ask the finder again.
TEST(PhoneWordsTest, SharedAcrossThreadsAndFromInsideAVisit) {
    TDic dictionary("/nonexistent/");
    dictionary.OpenDictionary(WENDRAKE_FULL_DIC);
    const TPhoneWords finder(dictionary);
    std::vector<TPhoneNumber> numbers;
    std::mt19937 random(7);
    for (int k = 0; k < 200; ++k) {
        std::string digits(7 + random() % 6, '0');
        for (char& digit : digits) {
            digit = static_cast<char>('0' + random() % 10);
        }
        numbers.push_back(ParsePhoneNumber(digits, "US"));
    }
    const TPhoneSettings settings;
    std::vector<std::vector<std::string>> expected;
    for (const TPhoneNumber& number : numbers) {
        expected.push_back(finder.Find(number, settings));
    }
    std::vector<int> mismatches(4, 0);
    { // the threads join where the block ends
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&mismatches, &finder, &numbers, &settings, &expected, t] {
                for (int round = 0; round < 3; ++round) {
                    for (std::size_t k = 0; k < numbers.size(); ++k) {
                        mismatches[static_cast<std::size_t>(t)] +=
                            finder.Find(
                                numbers[(k + static_cast<std::size_t>(t) * 50) % numbers.size()],
                                settings) !=
                            expected[(k + static_cast<std::size_t>(t) * 50) % numbers.size()];
                    }
                }
            });
        }
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));

    std::vector<std::string> outer;
    const TPhoneNumber flowers = ParsePhoneNumber("356-9377", "US");
    finder.ForEachRendering(flowers, settings, [&](std::string_view rendering) {
        outer.emplace_back(rendering);
        EXPECT_EQ(finder.Find(numbers[outer.size() % numbers.size()], settings),
                  expected[outer.size() % numbers.size()]);
    });
    TPhoneSettings all = settings;
    all.Top = 1000000;
    EXPECT_EQ(outer, finder.Find(flowers, all));
}

TEST(PhoneWordsTest, BundledDictionaryRanksAndRoundTrips) {
    TDic dictionary("/nonexistent/");
    dictionary.OpenDictionary(WENDRAKE_FULL_DIC);
    ASSERT_GT(dictionary.WordList.Count(), 0);
    const TPhoneWords finder(dictionary);
    const TPhoneSettings settings;
    const std::vector<std::string> local =
        finder.Find(ParsePhoneNumber("356-9377", "US"), settings);
    ASSERT_FALSE(local.empty());
    EXPECT_EQ(local.front(), "FLOWERS");
    const std::vector<std::string> tollFree =
        finder.Find(ParsePhoneNumber("+1 (800) 356-9377", "US"), settings);
    ASSERT_FALSE(tollFree.empty());
    EXPECT_EQ(tollFree.front(), "+1-800-FLOWERS");
    // The country and area code stay digits as written, unless words may go on every digit;
    // a number written without separators is grouped as its country writes it.
    struct TCase {
        std::string Text;
        bool Whole;
        std::string First;
    };
    const TCase firsts[] = {
        {"1-866-639-5627", false, "1-866-NEW-JOBS"},
        {"1-866-639-5627", true, "1-8-MONEY-JOBS"},
        {"(646) 727-3663", false, "646-PARDON-3"},
        {"18004685865", false, "1-800-GOT-JUNK"},
        // Words of equal length go by how often they are said: SAY before PAY, CAR before BAR,
        // LIFE before LIED.
        {"1-800-729-243373", false, "1-800-SAY-CHEESE"},
        {"1-800-227-5433", false, "1-800-CAR-LIFE"},
        {"+44 20 7946 0018", false, "+44-20-SWIM-0018"},
        {"+44 20 7946 0018", true, "+44-20-SWIM-0018"},
    };
    for (const TCase& c : firsts) {
        TPhoneSettings whole = settings;
        whole.Whole = c.Whole;
        const std::vector<std::string> found = finder.Find(ParsePhoneNumber(c.Text, "US"), whole);
        ASSERT_FALSE(found.empty()) << c.Text;
        EXPECT_EQ(found.front(), c.First) << c.Text;
    }
    // Every rendering turns back into the number it came from.
    for (const std::string text : {"+1 (800) 356-9377", "0800 123 456", "7246 8463", "22 22 22"}) {
        const TPhoneNumber number = ParsePhoneNumber(text, "US");
        TPhoneSettings all;
        all.Shortest = 1;
        int renderings = 0;
        finder.ForEachRendering(number, all, [&](std::string_view rendering) {
            ++renderings;
            const TDigitsText digits = WordsToDigits(rendering, "US");
            ASSERT_TRUE(digits.Ok()) << rendering;
            std::string plain = digits.Digits;
            plain.erase(std::remove(plain.begin(), plain.end(), '-'), plain.end());
            EXPECT_EQ((number.Plus ? "+" : "") + number.Digits(), plain) << rendering;
            EXPECT_EQ(ParsePhoneNumber(rendering, "US").Digits(), number.Digits()) << rendering;
        });
        EXPECT_GT(renderings, 0) << text;
    }
}

} // namespace
