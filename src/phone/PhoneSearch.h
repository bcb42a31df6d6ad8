// The search of one number's renderings. It is told which keys on the number's digits may hold
// words and of which costs (CommonWords.h); works out, for every position, which sums of (digits
// covered, words, costs) the rest of the number can reach; and from those walks the renderings
// in rank order, fetching a key's words only when a rendering can take them, with memory that
// does not grow with the number of renderings.
//
// Renderings are taken class by class, a class being one sum of (covered, words, score), best
// class first (more covered, then fewer words, then a lower score), and inside a class in
// ascending byte order of their text, by a depth-first walk that tries the tokens at each
// position in the order of the text they start. A rendering's score is the sum of its words'
// costs, counted up to MaxScore: every sum from MaxScore on is one class. The reachable sums
// make every step of the walk lead to a rendering of the class, so the work is in proportion to
// the renderings given; only a key whose costs were overstated (see AddKey) can end a step with
// none.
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
    // One rendering, the view valid for the call only; false stops the walk.
    virtual bool Rendering(std::string_view text) = 0;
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
    // The highest score told apart; a bit of a 64-bit set of sums each.
    static constexpr int MaxScore = 63;

    // Starts over for digits, each '0' to '9', at most MaxDigits of them; bit i of splitBefore
    // set when the number had a separator before digit i; plus when it started with '+'.
    // shortest is the least number of digits a word covers, at least 1.
    void Reset(std::string_view digits, std::uint32_t splitBefore, bool plus, int shortest);
    // Says that the key of the digits from start for length may have words of the costs in
    // costs (bit c for cost c): a bound, which the words themselves may fall short of, but never
    // exceed. REQUIRES: length at least the shortest, digits 2 to 9 only.
    void AddKey(int start, int length, unsigned costs);
    // Works out the reachable sums once all keys are in. REQUIRES: before Count and Walk.
    void Prepare();

    // The number of renderings, the one without any word not counted.
    std::uint64_t Count(TWordSource& source);
    // Gives every rendering in rank order to visitor until it returns false.
    void Walk(TWordSource& source, TRenderingVisitor& visitor);

    // For TWordSource::Words: one word (a to z) of the key being fetched, with its cost.
    void AddWord(std::string_view word, int cost);

    // Heap bytes held now, for the benchmarks.
    std::size_t MemoryUsed() const;

private:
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
    // Reachable scores (bit s) for position i, covered c, words w.
    std::uint64_t& Reach(int i, int c, int w) {
        return Reachable[ReachBase[static_cast<std::size_t>(i)] +
                         static_cast<std::size_t>(c) * WordSlots(i) + static_cast<std::size_t>(w)];
    }
    std::uint64_t ReachOf(int i, int c, int w) const {
        if (c < 0 || w < 0 || c > Size - i || w >= static_cast<int>(WordSlots(i))) {
            return 0;
        }
        return Reachable[ReachBase[static_cast<std::size_t>(i)] +
                         static_cast<std::size_t>(c) * WordSlots(i) + static_cast<std::size_t>(w)];
    }
    std::size_t WordSlots(int i) const {
        return static_cast<std::size_t>((Size - i) / Shortest + 1);
    }
    TKey& KeyAt(int start, int length) {
        return Keys[static_cast<std::size_t>(start)][static_cast<std::size_t>(length)];
    }
    // Fetches the words of the key from source when that has not been done.
    void Fetch(int start, int length, TWordSource& source);
    bool WalkFrom(int i, bool afterDigit, int c, int w, int t);
    bool WalkWords(int i, int c, int w, int t);
    // The groups of words from i of one key, one cost, being merged in the order of their words.
    struct THead {
        std::uint32_t At, End;
        int Length, Cost;
    };
    // True when reach holds the score s the walk needs, or in the class of MaxScore, any
    // score from s on.
    bool Holds(std::uint64_t reach, int s) const {
        return AtLeast ? (reach >> s) != 0 : ((reach >> s) & 1U) != 0;
    }
    // The score the rest needs after a word of cost from the score s.
    int After(int s, int cost) const { return AtLeast ? std::max(0, s - cost) : s - cost; }
    // True when a word of length and cost at i can finish the class of c digits covered by w
    // words with the score s.
    bool Finishes(int i, int c, int w, int s, int length, int cost) const {
        return (AtLeast || cost <= s) &&
               Holds(ReachOf(i + length, c - length, w - 1), After(s, cost));
    }
    // Puts in heads the groups from i whose words can finish the class; gives their number.
    int CollectHeads(int i, int c, int w, int t, THead* heads);
    // Walks on after each word of the heads, in the order of the words.
    bool WalkHeads(int i, int c, int w, int t, THead* heads, int count);
    bool WalkDigit(int i, bool afterDigit, int c, int w, int t);

    std::string Digits;
    std::uint32_t SplitBefore = 0;
    bool Plus = false;
    int Size = 0;
    int Shortest = 2;

    TKey Keys[MaxDigits][MaxDigits + 1] = {};
    std::string Letters;                   // every fetched word's capitals, back to back
    std::vector<std::uint32_t> WordStarts; // where each word's letters start in Letters
    std::vector<TGroup> Groups;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> KeyWords; // the fetched key's (start, cost)
    int FetchLength = 0;                                          // the fetched key's length

    std::vector<std::uint64_t> Reachable;
    std::size_t ReachBase[MaxDigits + 2] = {};

    // The walk under way.
    TWordSource* Source = nullptr;
    TRenderingVisitor* Visitor = nullptr;
    bool AtLeast = false; // the class of MaxScore, which holds every higher sum
    std::string Text;     // the rendering being written
};
