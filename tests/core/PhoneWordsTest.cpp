// The phone-number finder: reading written forms of numbers, the renderings of small
// dictionaries, and words back to digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "DictionaryEntries.h"
#include "DictionaryTest.h"
#include "Environment.h"
#include "PhoneWords.h"
#include "UDict.h"

namespace {

// One word of the model's dictionary, kept apart from the entry type the code under test reads.
// Tier runs from 0 to 3 and packs two flags as bits; lower ranks first when coverage and word
// count tie.
struct TModelWord {
    std::string Word;
    bool Excluded = false;
    int Tier = 0;
};

// A dictionary of the words given, each with its flags, in list order.
void FillTiered(TDic& dictionary, std::vector<TModelWord> words) {
    // The vector is taken by value, so sorting it leaves the caller's order alone. std::string
    // compares bytes as unsigned, so a word starting with 0xE9 goes after those starting with
    // plain letters, and a capital or an apostrophe goes before them.
    std::sort(words.begin(), words.end(),
              [](const TModelWord& a, const TModelWord& b) { return a.Word < b.Word; });
    std::vector<TListedWord> listed;
    for (const TModelWord& word : words) {
        // The tier is split into its two bits, high bit first: tier 2 gives true and false, tier 1
        // gives false and true, tier 3 gives both.
        listed.push_back({word.Word, word.Excluded, (word.Tier & 2) != 0, (word.Tier & 1) != 0});
    }
    FillEntries(dictionary, listed);
}

// Every rendering by brute force: each token sequence over the digits, a token being one
// digit or a dictionary word spelling the digits it stands on, then sorted by the ranking.
std::vector<std::string> ModelRenderings(const std::vector<TModelWord>& dictionary,
                                         const TPhoneNumber& number,
                                         const TPhoneSettings& settings) {
    const std::string digits = number.Digits();
    const int size = static_cast<int>(digits.size());
    // Positions in the joined digits where a written group begins. The groups 1, 800, 356 and 9377
    // give 0, 1, 4 and 7. They decide later where two neighbouring digits need a hyphen between
    // them.
    std::set<int> groupStarts;
    int at = 0;
    for (const std::string& group : number.Groups) {
        groupStarts.insert(at);
        at += static_cast<int>(group.size());
    }
    // The first three fields are the ranking keys in order of weight, and Text breaks the ties
    // left. Digits standing for themselves add nothing to the counts.
    struct TRanked {
        int Covered, Words, Tiers;
        std::string Text;
    };
    std::vector<TRanked> all;
    // A token: (start, word); an empty word is the digit at start.
    std::vector<std::pair<int, TModelWord>> tokens;
    // Depth-first search over positions. tokens holds the choices made so far, and each push is
    // undone after its recursive call, so sibling branches start from the same prefix. The cost
    // grows exponentially with the number's length, which is tolerable because the random test
    // asks for at most 12 digits.
    std::function<void(int)> walk = [&](int i) {
        if (i == size) {
            TRanked ranked{0, 0, 0, number.Plus ? "+" : ""};
            for (std::size_t k = 0; k < tokens.size(); ++k) {
                const auto& [start, word] = tokens[k];
                const bool digit = word.Word.empty();
                // A hyphen goes before each token after the first, unless it and its predecessor
                // are both digits of one group. So 3569377 with ERS at the end reads 3569-ERS. A
                // group boundary that falls inside a word leaves no mark, which is how 356-9377
                // becomes FLOWERS.
                if (k > 0 && !(digit && tokens[k - 1].second.Word.empty() &&
                               groupStarts.count(start) == 0)) {
                    ranked.Text += '-';
                }
                if (digit) {
                    ranked.Text += digits[static_cast<std::size_t>(start)];
                    continue;
                }
                for (char c : word.Word) {
                    ranked.Text += static_cast<char>(c - 'a' + 'A');
                }
                ranked.Covered += static_cast<int>(word.Word.size());
                ranked.Words += 1;
                ranked.Tiers += word.Tier;
            }
            // The sequence made of digits alone is dropped, so a number that no word fits has an
            // empty list of renderings rather than the number itself.
            if (ranked.Words > 0) {
                all.push_back(ranked);
            }
            return;
        }
        tokens.push_back({i, {}});
        walk(i + 1);
        tokens.pop_back();
        for (const TModelWord& word : dictionary) {
            const int length = static_cast<int>(word.Word.size());
            const bool letterWord = std::all_of(word.Word.begin(), word.Word.end(),
                                                [](char c) { return c >= 'a' && c <= 'z'; });
            // The checks on length and position come before the spelling loop, which then can't
            // index past the last digit. Last limits where a word may start, counted from the end:
            // with 7 digits and Last 4, starts 0 to 2 are refused. Last 0 lifts that limit.
            if (!letterWord || word.Excluded || length < settings.Shortest || i + length > size ||
                (settings.Last > 0 && i < size - settings.Last)) {
                continue;
            }
            bool spells = true;
            for (int k = 0; k < length; ++k) {
                const char digit = digits[static_cast<std::size_t>(i + k)];
                // Digits 0 and 1 are refused outright, so a word can never stand on them, whatever
                // KeypadDigit returns for its letters.
                spells = spells && digit >= '2' && KeypadDigit(word.Word[k]) == digit;
            }
            if (spells) {
                tokens.push_back({i, word});
                walk(i + length);
                tokens.pop_back();
            }
        }
    };
    walk(0);
    std::sort(all.begin(), all.end(), [](const TRanked& a, const TRanked& b) {
        // Covered has its operands swapped, so more covered digits come first, while the other
        // keys ascend. For 3569377 this puts FLOWERS (7 covered, 1 word) before FLOW-ERS (7, 2
        // words), then FLOW-377 (4) and 3569-ERS (3). Comparing the text last makes the order
        // independent of how the search found the renderings.
        return std::tie(b.Covered, a.Words, a.Tiers, a.Text) <
               std::tie(a.Covered, b.Words, b.Tiers, b.Text);
    });
    std::vector<std::string> texts;
    for (const TRanked& ranked : all) {
        texts.push_back(ranked.Text);
    }
    return texts;
}

// Random dictionaries and numbers are run through both the finder and the model, which must agree
// on content and order. The seed is fixed and mt19937 is specified exactly by the standard, so a
// failing round comes back on the next run.
TEST(PhoneWordsTest, FinderMatchesBruteForceModel) {
    std::mt19937 random(20261222);
    const auto below = [&random](int n) {
        return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    // Few letters, so that words pile up on the same keys and overlap, and now and then a byte
    // that no word of a well-formed list holds: such a word is never used.
    const std::string letters = "abcdefmnoprsw";
    const std::string strays = "A'\xe9";
    for (int round = 0; round < 300; ++round) {
        std::vector<TModelWord> words;
        std::set<std::string> seen;
        const int wordCount = 1 + below(40);
        // Loops on the words accepted, not on attempts, because a repeated word is thrown away.
        // The model would otherwise list the same rendering twice.
        while (static_cast<int>(words.size()) < wordCount) {
            std::string word;
            const int length = 1 + below(5);
            for (int k = 0; k < length; ++k) {
                word +=
                    below(30) == 0
                        ? strays[static_cast<std::size_t>(below(static_cast<int>(strays.size())))]
                        : letters[static_cast<std::size_t>(
                              below(static_cast<int>(letters.size())))];
            }
            if (seen.insert(word).second) {
                // Excluded words make up about one in eight. Tier 0 is drawn more often than the
                // others, 7 in 16 against 3 in 16 each, because the second draw can give 0 as
                // well.
                words.push_back({word, below(8) == 0, below(4) == 0 ? 0 : below(4)});
            }
        }
        TDic dictionary("/nonexistent/");
        FillTiered(dictionary, words);
        const TPhoneWords finder(dictionary);
        for (int query = 0; query < 10; ++query) {
            std::string text = below(4) == 0 ? "+" : "";
            const int size = 1 + below(12);
            for (int k = 0; k < size; ++k) {
                // About one digit in ten is 0 or 1, which splits the number into stretches that
                // words can't cross. The rest are 2 to 9, the keys that carry letters.
                text += below(10) == 0 ? static_cast<char>('0' + below(2))
                                       : static_cast<char>('2' + below(8));
                if (below(5) == 0) {
                    text += " -./()"[below(6)];
                }
            }
            TPhoneSettings settings;
            settings.Shortest = 1 + below(3);
            // In two queries of three there is no limit. Otherwise Last runs from 0 to the full
            // digit count, so both ends of its range are tried.
            settings.Last = below(3) == 0 ? below(size + 1) : 0;
            settings.Top = 1 + below(12);
            const TPhoneNumber number = ParsePhoneNumber(text, "US");
            // At most 12 digits are generated, under the limit of 15, and the other characters are
            // separators or a leading plus. Reading must therefore succeed, even where the number
            // isn't valid in any region.
            ASSERT_TRUE(number.Ok()) << text;
            const std::vector<std::string> model = ModelRenderings(words, number, settings);
            std::vector<std::string> streamed;
            finder.ForEachRendering(number, settings, [&streamed](std::string_view rendering) {
                streamed.emplace_back(rendering);
            });
            // The whole list is compared although Top is often smaller: ForEachRendering and Count
            // disregard Top, and Find below is the one that cuts. A mismatch here ends the test,
            // since the later checks would fail for the same reason.
            ASSERT_EQ(streamed, model)
                << text << " shortest " << settings.Shortest << " last " << settings.Last;
            EXPECT_EQ(finder.Count(number, settings), model.size()) << text;
            const std::vector<std::string> top(
                model.begin(),
                model.begin() + std::min<std::ptrdiff_t>(
                                    settings.Top, static_cast<std::ptrdiff_t>(model.size())));
            EXPECT_EQ(finder.Find(number, settings), top) << text;
        }
    }
}

// Being readable and being valid are separate results. 3569377 reads without error yet isn't a
// valid US number, while 0800 123 456 is invalid for US and valid for gb, a region code accepted
// in lower case.
TEST(PhoneNumberTest, WrittenForms) {
    struct TCase {
        std::string Text;
        std::string Region;
        TPhoneError Error;
        std::string NormalizedOrMessage;
        bool Valid;
    };
    const TCase cases[] = {
        {"+1 (800) 356-9377", "US", TPhoneError::None, "+1-800-356-9377", true},
        {"1.800.FLOWERS", "US", TPhoneError::None, "1-800-3569377", true},
        {"0800 123 456", "US", TPhoneError::None, "0800-123-456", false},
        {"3569377", "US", TPhoneError::None, "3569377", false},
        {"  +33 1 42/68.53.00 ", "US", TPhoneError::None, "+33-1-42-68-53-00", true},
        {"01 42 68 53 00", "FR", TPhoneError::None, "01-42-68-53-00", true},
        {"0800 123 456", "gb", TPhoneError::None, "0800-123-456", true},
        {"(qz)", "US", TPhoneError::None, "79", false},
        {"1-800-FLOWERS#", "US", TPhoneError::BadCharacter,
         "\"1-800-FLOWERS#\" is not a phone number: \"#\" is not a digit, a letter or a separator",
         false},
        {"12+3", "US", TPhoneError::BadCharacter,
         "\"12+3\" is not a phone number: \"+\" is not a digit, a letter or a separator", false},
        {"caf\xc3\xa9", "US", TPhoneError::BadCharacter,
         "\"caf\xc3\xa9\" is not a phone number: \"\xc3\xa9\" is not a digit, a letter or a "
         "separator",
         false},
        {"", "US", TPhoneError::Empty, "\"\" is not a phone number: it holds no digit", false},
        {" + - ", "US", TPhoneError::Empty, "\" + - \" is not a phone number: it holds no digit",
         false},
        {"1234567890123456", "US", TPhoneError::TooManyDigits,
         "\"1234567890123456\" is not a phone number: it has 16 digits, more than 15", false},
        {"123456789012345", "US", TPhoneError::None, "123456789012345", false},
    };
    for (const TCase& c : cases) {
        const TPhoneNumber number = ParsePhoneNumber(c.Text, c.Region);
        EXPECT_EQ(number.Error, c.Error) << c.Text;
        // One column serves both outcomes: the normalized text for a number that was read, the
        // error message for one that wasn't.
        EXPECT_EQ(number.Ok() ? number.Normalized() : number.Message, c.NormalizedOrMessage);
        EXPECT_EQ(number.Valid, c.Valid) << c.Text;
        // A note is present exactly when the number was read but isn't valid. Valid numbers have
        // none, and failed ones explain themselves in Message.
        EXPECT_EQ(number.Note.empty(), !number.Ok() || c.Valid) << c.Text;
    }
}

TEST(PhoneWordsTest, RenderingsKeepDigitsAndSeparators) {
    TDic dictionary("/nonexistent/");
    // flowers spells 3569377, with flow on 3569 and ers on 377. fmowers spells 3669377, one key
    // off, so it must not turn up in either list.
    FillDictionary(dictionary, {"ers", "flow", "flowers", "fmowers"});
    const TPhoneWords finder(dictionary);
    const TPhoneSettings settings;
    EXPECT_EQ(finder.Find(ParsePhoneNumber("+1 (800) 356-9377", "US"), settings),
              (std::vector<std::string>{"+1-800-FLOWERS", "+1-800-FLOW-ERS", "+1-800-FLOW-377",
                                        "+1-800-356-9-ERS"}));
    EXPECT_EQ(finder.Find(ParsePhoneNumber("3569377", "US"), settings),
              (std::vector<std::string>{"FLOWERS", "FLOW-ERS", "FLOW-377", "3569-ERS"}));
}

TEST(PhoneNumberTest, DefaultRegionFromTheLocale) {
    struct TCase {
        const char* All;
        const char* Messages;
        const char* Lang;
        std::string Region;
    };
    const TCase cases[] = {
        {"fr_FR.UTF-8", "de_DE", "es_ES", "FR"},
        {"", "de_AT@euro", "es_ES", "AT"},
        {nullptr, nullptr, "en_gb.UTF-8", "GB"},
        {"C", "de_DE", "es_ES", "US"},     // the first that is set decides, even without a country
        {nullptr, nullptr, "xx_QQ", "US"}, // no such region
        {nullptr, nullptr, nullptr, "US"},
    };
    // A null pointer means the variable is unset, which differs from an empty string here:
    // TEnvironment removes the variable for one and sets it empty for the other.
    const auto value = [](const char* text) {
        return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
    };
    for (const TCase& c : cases) {
        // The three guards live for one pass of the loop and restore the variables at its end, so
        // no case sees the settings of another or of the machine running the test.
        const TEnvironment all("LC_ALL", value(c.All)), messages("LC_MESSAGES", value(c.Messages)),
            lang("LANG", value(c.Lang));
        EXPECT_EQ(DefaultPhoneRegion(), c.Region) << c.All << " " << c.Messages << " " << c.Lang;
    }
    EXPECT_TRUE(IsKnownPhoneRegion("de"));
    EXPECT_FALSE(IsKnownPhoneRegion("QQ"));
    EXPECT_FALSE(IsKnownPhoneRegion("USA"));
}

// One finder serves threads at once, and a visit may ask the finder again.
TEST(PhoneWordsTest, SharedAcrossThreadsAndFromInsideAVisit) {
    TDic dictionary("/nonexistent/");
    dictionary.OpenDictionary(WENDRAKE_FULL_DIC);
    const TPhoneWords finder(dictionary);
    std::vector<TPhoneNumber> numbers;
    std::mt19937 random(7);
    for (int k = 0; k < 200; ++k) {
        // Lengths run from 7 to 12 digits. Many of these numbers aren't valid, which doesn't
        // matter, because the finder needs only the digits.
        std::string digits(7 + random() % 6, '0');
        for (char& digit : digits) {
            digit = static_cast<char>('0' + random() % 10);
        }
        numbers.push_back(ParsePhoneNumber(digits, "US"));
    }
    const TPhoneSettings settings;
    // The answers are worked out on one thread before any other starts, and are only read
    // afterwards, so the threads can compare against them without a lock.
    std::vector<std::vector<std::string>> expected;
    for (const TPhoneNumber& number : numbers) {
        expected.push_back(finder.Find(number, settings));
    }
    // Each thread adds to its own slot, so the counters need no synchronization, and the assertion
    // is left to the main thread after the joins.
    std::vector<int> mismatches(4, 0);
    { // the threads join where the block ends
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&mismatches, &finder, &numbers, &settings, &expected, t] {
                for (int round = 0; round < 3; ++round) {
                    for (std::size_t k = 0; k < numbers.size(); ++k) {
                        // Thread t starts 50 numbers further on than the one before it, at 0, 50,
                        // 100 and 150 of 200, so the threads tend to work on different numbers at
                        // the same moment.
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
        // A nested search runs while the outer one is still in progress. If the finder kept the
        // state of a search in itself, this call would spoil the remaining renderings, which the
        // comparison after the loop would show.
        EXPECT_EQ(finder.Find(numbers[outer.size() % numbers.size()], settings),
                  expected[outer.size() % numbers.size()]);
    });
    TPhoneSettings all = settings;
    // The limit is raised far above the number of renderings, so Find returns the full list that
    // the visit collected instead of its first few.
    all.Top = 1000000;
    EXPECT_EQ(outer, finder.Find(flowers, all));
}

TEST(PhoneWordsTest, WordsToDigits) {
    struct TCase {
        std::string Text;
        std::string Line;
    };
    // A line is the text with its letters turned into digits and its separators kept, then a tab,
    // then either the international form or the reason there is none. WORD gives 9673.
    const TCase cases[] = {
        {"1-800-FLOWERS", "1-800-3569377\t+1 800-356-9377"},
        {"356-WORD", "356-9673\tnot a valid number in region US"},
        {"+1 800 flowers", "+1 800 3569377\t+1 800-356-9377"},
    };
    for (const TCase& c : cases) {
        const TDigitsText digits = WordsToDigits(c.Text, "US");
        ASSERT_TRUE(digits.Ok()) << c.Text;
        EXPECT_EQ(digits.Line(), c.Line);
    }
    const TDigitsText bad = WordsToDigits("1-800-FLOWERS!", "US");
    EXPECT_EQ(bad.Error, TPhoneError::BadCharacter);
    EXPECT_EQ(bad.Message,
              "\"1-800-FLOWERS!\" is not a phone number: \"!\" is not a digit, a letter or a "
              "separator");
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
    // Every rendering turns back into the number it came from.
    for (const std::string text : {"+1 (800) 356-9377", "0800 123 456", "7246 8463", "22 22 22"}) {
        const TPhoneNumber number = ParsePhoneNumber(text, "US");
        TPhoneSettings all;
        // Single-letter words are let in too, which gives the largest set of renderings to turn
        // back.
        all.Shortest = 1;
        int renderings = 0;
        finder.ForEachRendering(number, all, [&](std::string_view rendering) {
            ++renderings;
            const TDigitsText digits = WordsToDigits(rendering, "US");
            // Inside the lambda a failed assertion leaves just this visit, not the test, and the
            // next rendering is still checked.
            ASSERT_TRUE(digits.Ok()) << rendering;
            std::string plain = digits.Digits;
            // Renderings and the original place their hyphens differently, so hyphens are removed
            // before comparing. A leading plus stays and has to match.
            plain.erase(std::remove(plain.begin(), plain.end(), '-'), plain.end());
            EXPECT_EQ((number.Plus ? "+" : "") + number.Digits(), plain) << rendering;
            EXPECT_EQ(ParsePhoneNumber(rendering, "US").Digits(), number.Digits()) << rendering;
        });
        // The checks above sit in a callback, so they would pass unnoticed if no rendering were
        // ever visited.
        EXPECT_GT(renderings, 0) << text;
    }
}

TEST(PhoneWordsTest, FoldAccents) {
    struct TCase {
        std::string Utf8, Folded;
    };
    // Some literals are split because a hex escape takes in all the hex digits after it: \x87
    // followed directly by the letter a would be read as one longer escape. In the expected texts
    // a whole character without a base letter gives one space, while broken UTF-8 gives one space
    // per byte, so the two stray bytes after b give two.
    const TCase cases[] = {
        {"\xc3\x87"
         "a \xc3\xa9t\xc3\xa9 na\xc3\xafve",
         "Ca ete naive"},
        {"\xc3\xbc"
         "ber Stra\xc3\x9f"
         "e",
         "uber Strasse"},
        {"\xc3\x86sir \xc5\x93uvre \xc5\x81\xc3\xb3"
         "d\xc5\xba",
         "AEsir oeuvre Lodz"},
        {"ni\xc3\xb1o coraz\xc3\xb3n", "nino corazon"},
        {"e\xcc\x81t\xc3\xa9", "ete"}, // a combining accent
        {"a\xe6\x97\xa5"
         "b",
         "a b"}, // a character with no base letter
        {"a\xc3"
         "b\xff\x80"
         "c\xe2\x82",
         "a b  c  "}, // bytes that are no UTF-8
        {"plain ASCII, 1-2", "plain ASCII, 1-2"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FoldAccents(c.Utf8), c.Folded) << c.Utf8;
    }
}

// Any bytes at all: folding gives ASCII, and reading gives a number or an error that names the
// text, the same in both directions.
TEST(PhoneWordsTest, AnyBytesAreReadOrRefused) {
    std::mt19937 random(99);
    const std::string pieces[] = {
        "\xc3\xa9", "\xc3", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "+", "(", " ", "7", "1", "Q",
        "\x80",     "\0"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int size = static_cast<int>(random() % 24);
        for (int k = 0; k < size; ++k) {
            // Half the pieces are single random bytes, the rest fixed sequences. Random bytes
            // alone would seldom form a whole multi-byte character or a text that reads as a
            // number.
            text += random() % 2 == 0 ? std::string(1, static_cast<char>(random() % 256))
                                      : pieces[random() % std::size(pieces)];
        }
        const std::string folded = FoldAccents(text);
        // The cast matters where char is signed: a byte such as 0xC3 would be negative there and
        // pass as below 0x80.
        EXPECT_TRUE(std::all_of(folded.begin(), folded.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        })) << text;
        const TPhoneNumber number = ParsePhoneNumber(text, "US");
        if (number.Ok()) {
            EXPECT_FALSE(number.Digits().empty());
            EXPECT_LE(number.Digits().size(), static_cast<std::size_t>(MaxPhoneDigits));
        } else {
            EXPECT_EQ(number.Message.rfind("\"" + text + "\" is not a phone number: ", 0), 0u);
        }
        const TDigitsText digits = WordsToDigits(text, "US");
        EXPECT_EQ(digits.Ok(), number.Ok());
        if (digits.Ok()) {
            // In a text that was read, each letter becomes one digit and the other characters keep
            // their places, so the length can't change.
            EXPECT_EQ(digits.Digits.size(), text.size());
        }
    }
}

// Adds nothing to its base, which supplies the scripted user interface and temporary folder; it
// gives these tests a suite name of their own.
class TPhoneDictionaryTest : public TDictionaryTest {};

TEST_F(TPhoneDictionaryTest, FoldedListsGiveWholeWords) {
    struct TCase {
        std::string List, Number, Rendering;
    };
    // Each word is written with accents in its list: élève, straße, niño.
    const TCase cases[] = {
        {"/usr/share/dict/french", "35383", "ELEVE"},
        {"/usr/share/dict/ngerman", "7872773", "STRASSE"},
        {"/usr/share/dict/spanish", "6466", "NINO"},
    };
    for (const TCase& c : cases) {
        if (!std::filesystem::exists(c.List)) {
            // Skipping returns from the test body, so the first list not installed also ends the
            // checks that follow the loop.
            GTEST_SKIP() << c.List << " is not installed";
        }
        TDic folded(FolderWithSlash());
        OpenPhoneDictionary(folded, c.List, true);
        EXPECT_EQ(folded.FileName, c.List);
        const std::vector<std::string> found =
            TPhoneWords(folded).Find(ParsePhoneNumber(c.Number, "US"), TPhoneSettings{"US", 1000});
        // Looks for the word anywhere in the result, because other words of a real list can share
        // its keys and rank above it. STRASSE has seven digits for a six-letter word, since ß
        // folds to two letters.
        EXPECT_NE(std::find(found.begin(), found.end(), c.Rendering), found.end()) << c.List;
    }
    // A compressed dictionary is read as it is, and a missing file is reported as before.
    TDic source(FolderWithSlash());
    FillDictionary(source, {"flowers"});
    source.SaveToFile(PathOf("small.Dic"));
    TDic reread(FolderWithSlash());
    OpenPhoneDictionary(reread, PathOf("small.Dic"), true);
    EXPECT_EQ(WordsOf(reread), std::vector<std::string>{"flowers"});
    OpenPhoneDictionary(reread, PathOf("missing.txt"), true);
    // The failure arrives as a message to the user interface and not as an exception, so the test
    // looks at the last message recorded.
    EXPECT_EQ(Ui.Messages.back(), "Dictionary file " + PathOf("missing.txt") + " not found");
    // A text that starts with an accented letter is a word list, not a compressed dictionary.
    OpenPhoneDictionary(reread, WriteFile("list.txt", "\xc3\xa9t\xc3\xa9\r\nNo\xc3\xabl\n"), true);
    // The file starts with byte 0xC3, and an encoded dictionary can start with a high byte as
    // well, so the first byte alone doesn't settle which kind it is. The words come out folded and
    // in lower case, with either line ending.
    EXPECT_EQ(WordsOf(reread), (std::vector<std::string>{"ete", "noel"}));
}

} // namespace
