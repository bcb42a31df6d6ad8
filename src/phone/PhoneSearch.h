// The search of one number's renderings. It is told which keys on the number's digits may hold
// words and of which costs (CommonWords.h); works out, for every position, which scores the rest
// of the number can reach; and from those walks the renderings in rank order, fetching a key's
// words only when a rendering can take them, with memory that does not grow with the number of
// renderings.
//
// A rendering's score says how hard it is to take in and remember, the lower the better: each
// word scores WordScore plus its cost, each kept digit where words may go scores DigitScore, and
// each run of such kept digits RunScore more; a word that leads to another (the, at, and: see
// CommonWords.h) and ends the rendering scores LeadScore more, up to the highest cost, for the
// rendering reads as cut off. So a common word beats the digits it stands on,
// a word nobody knows does not, one long word beats two short ones, and digits kept together
// beat digits strewn between words. Digits before the first place a word may go (the country
// and area code kept as written) score nothing: every rendering keeps them alike.
//
// Renderings are taken score by score, lowest first, and inside a score in ascending byte order
// of their text, by a depth-first walk that tries the tokens at each position in the order of
// the text they start. The reachable scores make every step of the walk lead to a rendering of
// the score, so the work is in proportion to the renderings given; only a key whose costs were
// overstated (see AddKey) can end a step with none.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TRenderingVisitor {
public:
    virtual ~TRenderingVisitor() = default;
    // One rendering and its score, the view valid for the call only; false stops the walk.
    virtual bool Rendering(std::string_view text, int score) = 0;
};

class TPhoneSearch;

// Where the search gets the words of a key once it needs them.
class TWordSource {
public:
    virtual ~TWordSource() = default;
    // Calls search.AddWord for every usable word whose key is key, in ascending order.
    virtual void Words(std::string_view key, TPhoneSearch& search) = 0;
};

class TPhoneSearch {
public:
    static constexpr int MaxDigits = 15;
    static constexpr int MaxCost = 12;
    // What each token adds to a rendering's score.
    static constexpr int WordScore = 10; // and the word's cost
    static constexpr int DigitScore = 5;
    static constexpr int RunScore = 5;
    static constexpr int LeadScore = 5; // on the cost of a leading word that ends the rendering
    // The cost of a word that ends the rendering, leading to another or not.
    static int EndingCost(int cost, bool leads) {
        return leads ? std::min(MaxCost, cost + LeadScore) : cost;
    }
    // No rendering scores more: at most WordScore + MaxCost for each digit.
    static constexpr int MaxScore = MaxDigits * (WordScore + MaxCost);

    // Starts over for digits, each '0' to '9', at most MaxDigits of them; bit i of splitBefore
    // set when the number had a separator before digit i; plus when it started with '+'.
    // shortest is the least number of digits a word covers, at least 1; the digits before
    // scoredFrom hold no word and score nothing.
    void Reset(std::string_view digits, std::uint32_t splitBefore, bool plus, int shortest,
               int scoredFrom = 0);
    // Says that the key of the digits from start for length may have words of the costs in
    // costs (bit c for cost c), those of them in leadingCosts of words that lead to another: a
    // bound, which the words themselves may fall short of, but never exceed. REQUIRES: length
    // at least the shortest, digits 2 to 9 only.
    void AddKey(int start, int length, unsigned costs, unsigned leadingCosts = 0);
    // Whether the key of the digits from start for length ends the number: only there do the
    // key's leading costs count, so a caller need look them up for no other key.
    bool EndsNumber(int start, int length) const { return start + length == Size; }
    // Works out the reachable scores once all keys are in. REQUIRES: before Count and Walk.
    void Prepare();

    // The number of renderings, the one without any word not counted.
    std::uint64_t Count(TWordSource& source);
    // Gives every rendering in rank order to visitor until it returns false.
    void Walk(TWordSource& source, TRenderingVisitor& visitor);

    // For TWordSource::Words: one word (a to z) of the key being fetched, with its cost and
    // whether it leads to another word.
    void AddWord(std::string_view word, int cost, bool leads = false);

    // Heap bytes held now, for the benchmarks.
    std::size_t MemoryUsed() const;

private:
    // A set of scores, bit s for the score s.
    struct TScores {
        static constexpr int Words = MaxScore / 64 + 1;
        std::uint64_t Bits[Words] = {};
        bool Has(int s) const {
            return s >= 0 && s <= MaxScore && ((Bits[s / 64] >> (s % 64)) & 1U) != 0;
        }
        // Adds every score of from raised by by (0 to 63).
        void AddRaised(const TScores& from, int by);
        // The lowest score from s on, or -1.
        int Next(int s) const;
    };
    struct TGroup {
        std::uint8_t Length = 0;
        std::uint8_t Cost = 0;
        std::uint32_t Begin = 0; // into WordStarts
        std::uint32_t End = 0;
    };
    struct TKey {
        std::uint16_t Costs = 0; // the bound given by AddKey
        bool Fetched = false;
        std::uint16_t GroupBegin = 0; // into Groups once fetched, one group a cost with words
        std::uint16_t GroupEnd = 0;
    };
    // The scores the rest of the number from position i can reach, after a kept digit that
    // scores (so that a digit kept at i goes on its run) or not, and where the rest must still
    // hold a word (none came before i) or not.
    const TScores& ReachOf(int i, bool afterDigit, bool needWord) const {
        return Reach[i][afterDigit ? 1 : 0][needWord ? 1 : 0];
    }
    // What keeping digit i as a digit scores.
    int DigitCost(int i, bool afterDigit) const {
        return i < ScoredFrom ? 0 : DigitScore + (afterDigit ? 0 : RunScore);
    }
    // Whether a kept digit i lets the digit after it go on its run.
    bool Scores(int i) const { return i >= ScoredFrom; }
    TKey& KeyAt(int start, int length) {
        return Keys[static_cast<std::size_t>(start)][static_cast<std::size_t>(length)];
    }
    // Fetches the words of the key from source when that has not been done.
    void Fetch(int start, int length, TWordSource& source);
    bool WalkFrom(int i, bool afterDigit, bool needWord, int t);
    bool WalkWords(int i, int t);
    // The groups of words from i of one key, one cost, being merged in the order of their words.
    struct THead {
        std::uint32_t At, End;
        int Length, Cost;
    };
    // True when a word of length and cost at i can finish a rendering of the score t.
    bool Finishes(int i, int t, int length, int cost) const {
        return ReachOf(i + length, false, false).Has(t - WordScore - cost);
    }
    // Puts in heads the groups from i whose words can finish the score; gives their number.
    int CollectHeads(int i, int t, THead* heads);
    // Walks on after each word of the heads, in the order of the words.
    bool WalkHeads(int i, int t, THead* heads, int count);
    bool WalkDigit(int i, bool afterDigit, bool needWord, int t);

    std::string Digits;
    std::uint32_t SplitBefore = 0;
    bool Plus = false;
    int Size = 0;
    int Shortest = 2;
    int ScoredFrom = 0;

    TKey Keys[MaxDigits][MaxDigits + 1] = {};
    std::uint16_t KeyLengths[MaxDigits] = {}; // bit length set for each key from i with costs
    std::string Letters;                      // every fetched word's capitals, back to back
    std::vector<std::uint32_t> WordStarts;    // where each word's letters start in Letters
    std::vector<TGroup> Groups;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> KeyWords; // the fetched key's (start, cost)
    int FetchLength = 0;                                          // the fetched key's length
    bool FetchEnds = false; // whether the fetched key ends the number

    TScores Reach[MaxDigits + 1][2][2];
    TScores WordReach[MaxDigits + 1]; // the scores the rest from i can reach with a word at i

    // The walk under way.
    TWordSource* Source = nullptr;
    TRenderingVisitor* Visitor = nullptr;
    int Score = 0;    // the score being walked
    std::string Text; // the rendering being written
};
