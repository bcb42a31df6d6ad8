#include "phone/PhoneSearch.h"

#include <algorithm>
#include <bit>

#include "base/AsciiCase.h"

namespace {

constexpr int CostCount = TPhoneSearch::MaxCost + 1;
// A kept digit scores no more than a word on it could, so MaxScore bounds every rendering, and
// every step raises a score by less than a word of the set's bits.
static_assert(TPhoneSearch::DigitScore + TPhoneSearch::RunScore <=
              TPhoneSearch::WordScore + TPhoneSearch::MaxCost);
static_assert(TPhoneSearch::WordScore + TPhoneSearch::MaxCost < 64);

} // namespace

void TPhoneSearch::TScores::AddRaised(const TScores& from, int by) {
    if (by == 0) {
        for (int k = 0; k < Words; ++k) {
            Bits[k] |= from.Bits[k];
        }
        return;
    }
    // No score reaches past MaxScore, so nothing shifted out of the top word is lost.
    for (int k = Words - 1; k > 0; --k) {
        Bits[k] |= (from.Bits[k] << by) | (from.Bits[k - 1] >> (64 - by));
    }
    Bits[0] |= from.Bits[0] << by;
}

int TPhoneSearch::TScores::Next(int s) const {
    for (int k = std::max(0, s) / 64; k < Words; ++k) {
        std::uint64_t bits = Bits[k];
        if (k == s / 64) {
            bits &= ~std::uint64_t{0} << (s % 64);
        }
        if (bits != 0) {
            return k * 64 + std::countr_zero(bits);
        }
    }
    return -1;
}

void TPhoneSearch::Reset(std::string_view digits, std::uint32_t splitBefore, bool plus,
                         int shortest, int scoredFrom) {
    Digits.assign(digits.substr(0, MaxDigits));
    SplitBefore = splitBefore;
    Plus = plus;
    Size = static_cast<int>(Digits.size());
    Shortest = std::max(1, shortest);
    ScoredFrom = std::clamp(scoredFrom, 0, Size);
    for (int i = 0; i < Size; ++i) {
        std::fill(std::begin(Keys[i]), std::end(Keys[i]), TKey{});
        KeyLengths[i] = 0;
    }
    Letters.clear();
    WordStarts.clear();
    Groups.clear();
    KeyWords.clear();
}

void TPhoneSearch::AddKey(int start, int length, unsigned costs, unsigned leadingCosts) {
    // A leading word that ends the number ends every rendering it is in, so it costs more there.
    if (EndsNumber(start, length)) {
        for (; leadingCosts != 0; leadingCosts &= leadingCosts - 1) {
            costs |= 1U << EndingCost(std::countr_zero(leadingCosts), true);
        }
    }
    KeyAt(start, length).Costs = static_cast<std::uint16_t>(costs & ((1U << CostCount) - 1));
    if (KeyAt(start, length).Costs != 0) {
        KeyLengths[start] = static_cast<std::uint16_t>(KeyLengths[start] | (1U << length));
    }
}

void TPhoneSearch::AddWord(std::string_view word, int cost, bool leads) {
    // Only a word as long as its key can stand on it; a source that gives another is ignored,
    // so that the letters read back for a word are always its own.
    if (word.size() != static_cast<std::size_t>(FetchLength)) {
        return;
    }
    cost = std::clamp(cost, 0, MaxCost);
    KeyWords.emplace_back(static_cast<std::uint32_t>(Letters.size()),
                          static_cast<std::uint8_t>(FetchEnds ? EndingCost(cost, leads) : cost));
    for (char c : word) {
        Letters += UpperAscii(c);
    }
}

void TPhoneSearch::Fetch(int start, int length, TWordSource& source) {
    TKey& key = KeyAt(start, length);
    if (key.Fetched) {
        return;
    }
    key.Fetched = true;
    KeyWords.clear();
    FetchLength = length;
    FetchEnds = EndsNumber(start, length);
    source.Words(std::string_view(Digits).substr(static_cast<std::size_t>(start),
                                                 static_cast<std::size_t>(length)),
                 *this);
    // One group per cost, each keeping the words' ascending order.
    key.GroupBegin = static_cast<std::uint16_t>(Groups.size());
    unsigned present = 0;
    for (const auto& keyWord : KeyWords) {
        present |= 1U << keyWord.second;
    }
    for (; present != 0; present &= present - 1) {
        const int cost = std::countr_zero(present);
        const auto begin = static_cast<std::uint32_t>(WordStarts.size());
        for (const auto& [at, wordCost] : KeyWords) {
            if (wordCost == cost) {
                WordStarts.push_back(at);
            }
        }
        const auto end = static_cast<std::uint32_t>(WordStarts.size());
        Groups.push_back(
            {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(cost), begin, end});
    }
    key.GroupEnd = static_cast<std::uint16_t>(Groups.size());
    KeyWords.clear();
}

void TPhoneSearch::Prepare() {
    for (auto& afterDigit : Reach[Size]) {
        afterDigit[0] = TScores{};
        afterDigit[0].Bits[0] = 1; // the end, with nothing more to score
        afterDigit[1] = TScores{};
    }
    for (int i = Size - 1; i >= 0; --i) {
        // A word on the key of length from i, of any of its costs, and what follows it.
        TScores words;
        for (unsigned lengths = KeyLengths[i]; lengths != 0; lengths &= lengths - 1) {
            const int length = std::countr_zero(lengths);
            const TScores& after = ReachOf(i + length, false, false);
            for (unsigned left = KeyAt(i, length).Costs; left != 0; left &= left - 1) {
                words.AddRaised(after, WordScore + std::countr_zero(left));
            }
        }
        WordReach[i] = words;
        // Or digit i kept, on the run of the digit before it or starting one.
        for (int afterDigit = 0; afterDigit < 2; ++afterDigit) {
            for (int needWord = 0; needWord < 2; ++needWord) {
                TScores& reach = Reach[i][afterDigit][needWord];
                reach = words;
                reach.AddRaised(ReachOf(i + 1, Scores(i), needWord != 0),
                                DigitCost(i, afterDigit != 0));
            }
        }
    }
}

std::uint64_t TPhoneSearch::Count(TWordSource& source) {
    // Renderings from each position on; no overflow: a key of length digits has at most 4 to
    // that power words, so a number has at most 2^15 * 4^15 renderings.
    std::uint64_t from[MaxDigits + 1] = {};
    from[Size] = 1;
    for (int i = Size - 1; i >= 0; --i) {
        from[i] = from[i + 1];
        for (unsigned lengths = KeyLengths[i]; lengths != 0; lengths &= lengths - 1) {
            const int length = std::countr_zero(lengths);
            if (KeyAt(i, length).Costs == 0) {
                continue;
            }
            Fetch(i, length, source);
            const TKey& key = KeyAt(i, length);
            for (std::uint16_t g = key.GroupBegin; g < key.GroupEnd; ++g) {
                from[i] += std::uint64_t{Groups[g].End - Groups[g].Begin} * from[i + length];
            }
        }
    }
    return from[0] - 1;
}

void TPhoneSearch::Walk(TWordSource& source, TRenderingVisitor& visitor) {
    Source = &source;
    Visitor = &visitor;
    Text.clear();
    if (Plus) {
        Text += '+';
    }
    const TScores& all = ReachOf(0, false, true);
    for (int s = all.Next(0); s >= 0; s = all.Next(s + 1)) {
        Score = s;
        if (!WalkFrom(0, false, true, s)) {
            return;
        }
    }
}

bool TPhoneSearch::WalkFrom(int i, bool afterDigit, bool needWord, int t) {
    if (i == Size) {
        return Visitor->Rendering(Text, Score);
    }
    // The text a kept digit starts with is the digit itself after a digit of the same group,
    // and '-' before a word sorts below any digit; everywhere else the digit (or '-' and the
    // digit) sorts below the word's letters.
    const bool joined = afterDigit && ((SplitBefore >> i) & 1U) == 0;
    if (joined) {
        return WalkWords(i, t) && WalkDigit(i, afterDigit, needWord, t);
    }
    return WalkDigit(i, afterDigit, needWord, t) && WalkWords(i, t);
}

bool TPhoneSearch::WalkDigit(int i, bool afterDigit, bool needWord, int t) {
    const int rest = t - DigitCost(i, afterDigit && i > ScoredFrom);
    if (!ReachOf(i + 1, Scores(i), needWord).Has(rest)) {
        return true;
    }
    const std::size_t size = Text.size();
    if (i > 0 && !(afterDigit && ((SplitBefore >> i) & 1U) == 0)) {
        Text += '-';
    }
    Text += Digits[static_cast<std::size_t>(i)];
    const bool more = WalkFrom(i + 1, true, needWord, rest);
    Text.resize(size);
    return more;
}

bool TPhoneSearch::WalkWords(int i, int t) {
    if (!WordReach[i].Has(t)) {
        return true;
    }
    THead heads[MaxDigits * CostCount];
    const int count = CollectHeads(i, t, heads);
    return count == 0 || WalkHeads(i, t, heads, count);
}

int TPhoneSearch::CollectHeads(int i, int t, THead* heads) {
    // The costs of a key not yet fetched are a bound, so a key is fetched when its bound lets it
    // finish the score, and then its groups are checked as they are.
    int count = 0;
    for (unsigned lengths = KeyLengths[i]; lengths != 0; lengths &= lengths - 1) {
        const int length = std::countr_zero(lengths);
        bool wanted = false;
        for (unsigned left = KeyAt(i, length).Costs; left != 0 && !wanted; left &= left - 1) {
            wanted = Finishes(i, t, length, std::countr_zero(left));
        }
        if (!wanted) {
            continue;
        }
        Fetch(i, length, *Source);
        const TKey& key = KeyAt(i, length);
        for (std::uint16_t g = key.GroupBegin; g < key.GroupEnd; ++g) {
            const TGroup& group = Groups[g];
            if (Finishes(i, t, group.Length, group.Cost)) {
                heads[count++] = {group.Begin, group.End, group.Length, group.Cost};
            }
        }
    }
    return count;
}

bool TPhoneSearch::WalkHeads(int i, int t, THead* heads, int count) {
    const std::size_t size = Text.size();
    if (i > 0) {
        Text += '-';
    }
    const std::size_t wordAt = Text.size();
    const auto wordOf = [this](const THead& head) {
        return std::string_view(Letters).substr(WordStarts[head.At],
                                                static_cast<std::size_t>(head.Length));
    };
    bool more = true;
    while (more && count > 0) {
        int best = 0;
        for (int h = 1; h < count; ++h) {
            if (wordOf(heads[h]) < wordOf(heads[best])) {
                best = h;
            }
        }
        THead& head = heads[best];
        Text.resize(wordAt);
        Text += wordOf(head);
        more = WalkFrom(i + head.Length, false, false, t - WordScore - head.Cost);
        if (++head.At == head.End) {
            heads[best] = heads[--count];
        }
    }
    Text.resize(size);
    return more;
}

std::size_t TPhoneSearch::MemoryUsed() const {
    return Digits.capacity() + Letters.capacity() + WordStarts.capacity() * sizeof(std::uint32_t) +
           Groups.capacity() * sizeof(TGroup) + KeyWords.capacity() * sizeof(KeyWords[0]) +
           Text.capacity();
}
