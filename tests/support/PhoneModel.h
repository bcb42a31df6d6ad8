// The brute-force model of the phone-number finder, which the finder's tests and the command
// line's tests hold the real renderings to: every token sequence over a number's digits, ranked
// by the rules the finder keeps, on small dictionaries of random words with their flags.
#pragma once

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DictionaryEntries.h"
#include "dictionary/UDict.h"
#include "phone/CommonWords.h"
#include "phone/PhoneSearch.h"
#include "phone/PhoneWords.h"

struct TModelWord {
    std::string Word;
    bool Excluded = false;
    int Tier = 0;
};

// A dictionary of the words given, each with its flags, in list order.
inline void FillTiered(TDic& dictionary, std::vector<TModelWord> words) {
    std::sort(words.begin(), words.end(),
              [](const TModelWord& a, const TModelWord& b) { return a.Word < b.Word; });
    std::vector<TListedWord> listed;
    for (const TModelWord& word : words) {
        listed.push_back({word.Word, word.Excluded, (word.Tier & 2) != 0, (word.Tier & 1) != 0});
    }
    FillEntries(dictionary, listed);
}

// A rendering as the model ranks it: its score and its text, and its words in capitals.
struct TModelRendering {
    int Score;
    std::string Text;
    std::vector<std::string> WordTexts;
};

// Every rendering by brute force: each token sequence over the digits, a token being one
// digit or a dictionary word spelling the digits it stands on, then sorted by the ranking. Words
// go on the last settings.Last digits, else on every digit for settings.Whole, else from digit
// subscriberStart on.
inline std::vector<TModelRendering> ModelRankedRenderings(const std::vector<TModelWord>& dictionary,
                                                          const TPhoneNumber& number,
                                                          const TPhoneSettings& settings,
                                                          int subscriberStart) {
    const std::string digits = number.Digits();
    const int size = static_cast<int>(digits.size());
    const int firstWordStart = settings.Last > 0 ? size - settings.Last
                               : settings.Whole  ? 0
                                                 : subscriberStart;
    std::set<int> groupStarts;
    int at = 0;
    for (const std::string& group : number.Groups) {
        groupStarts.insert(at);
        at += static_cast<int>(group.size());
    }
    using TRanked = TModelRendering;
    // A word's cost is what the table of common words says, whatever its entry's tier flags.
    TCommonWords common;
    std::vector<TRanked> all;
    // A token: (start, word); an empty word is the digit at start.
    std::vector<std::pair<int, TModelWord>> tokens;
    std::function<void(int)> walk = [&](int i) {
        if (i == size) {
            TRanked ranked{0, number.Plus ? "+" : "", {}};
            // A word scores its base and its cost; a digit where words may go its own score,
            // and the run it starts (after a word, or as the first such digit) one more.
            bool onRun = false;
            for (std::size_t k = 0; k < tokens.size(); ++k) {
                const auto& [start, word] = tokens[k];
                const bool digit = word.Word.empty();
                if (k > 0 && !(digit && tokens[k - 1].second.Word.empty() &&
                               groupStarts.count(start) == 0)) {
                    ranked.Text += '-';
                }
                if (digit) {
                    ranked.Text += digits[static_cast<std::size_t>(start)];
                    if (start >= firstWordStart) {
                        ranked.Score +=
                            TPhoneSearch::DigitScore + (onRun ? 0 : TPhoneSearch::RunScore);
                        onRun = true;
                    }
                    continue;
                }
                onRun = false;
                for (char c : word.Word) {
                    ranked.Text += static_cast<char>(c - 'a' + 'A');
                }
                ranked.WordTexts.push_back(
                    ranked.Text.substr(ranked.Text.size() - word.Word.size()));
                // A word that leads to another scores more when it ends the rendering.
                const TCommonWord found = common.Find(word.Word);
                ranked.Score +=
                    TPhoneSearch::WordScore +
                    (k + 1 == tokens.size() ? TPhoneSearch::EndingCost(found.Cost, found.Leads)
                                            : found.Cost);
            }
            if (!ranked.WordTexts.empty()) {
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
            if (!letterWord || word.Excluded || length < settings.Shortest || i + length > size ||
                i < firstWordStart) {
                continue;
            }
            bool spells = true;
            for (int k = 0; k < length; ++k) {
                const char digit = digits[static_cast<std::size_t>(i + k)];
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
        return std::tie(a.Score, a.Text) < std::tie(b.Score, b.Text);
    });
    return all;
}

// The texts of ModelRankedRenderings, best first.
inline std::vector<std::string> ModelRenderings(const std::vector<TModelWord>& dictionary,
                                                const TPhoneNumber& number,
                                                const TPhoneSettings& settings,
                                                int subscriberStart) {
    std::vector<std::string> texts;
    for (const TModelRendering& ranked :
         ModelRankedRenderings(dictionary, number, settings, subscriberStart)) {
        texts.push_back(ranked.Text);
    }
    return texts;
}

// A random dictionary of few letters, so that words pile up on the same keys and overlap, and
// now and then a byte that no word of a well-formed list holds: such a word is never used.
inline std::vector<TModelWord> RandomModelWords(std::mt19937& random) {
    const auto below = [&random](int n) {
        return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    const std::string letters = "abcdefmnoprsw";
    const std::string strays = "A'\xe9";
    // Words of the bundled list, from the commonest to the rarest, so that scores of every size
    // meet, then words that lead to another (as "a" does); long numbers of short unlisted words
    // reach the class of the highest score.
    const std::vector<std::string> listed = {
        "a",   "i",   "am",  "be",  "do",  "me",   "we",   "bad",  "bed",  "new",
        "one", "saw", "sea", "see", "fan", "dam",  "pods", "drew", "farm", "dream",
        "raw", "sew", "pew", "ado", "sod", "cob",  "damp", "fob",  "mob",  "adobe",
        "an",  "and", "of",  "or",  "for", "from", "per",  "amid"};
    std::vector<TModelWord> words;
    std::set<std::string> seen;
    const int wordCount = 1 + below(40);
    while (static_cast<int>(words.size()) < wordCount) {
        std::string word;
        const int length = below(3) == 0 ? 0 : 1 + below(5);
        if (length == 0) {
            word = listed[static_cast<std::size_t>(below(static_cast<int>(listed.size())))];
        }
        for (int k = 0; k < length; ++k) {
            word +=
                below(30) == 0
                    ? strays[static_cast<std::size_t>(below(static_cast<int>(strays.size())))]
                    : letters[static_cast<std::size_t>(below(static_cast<int>(letters.size())))];
        }
        if (seen.insert(word).second) {
            words.push_back({word, below(8) == 0, below(4) == 0 ? 0 : below(4)});
        }
    }
    return words;
}
