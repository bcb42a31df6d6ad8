#include "phone/PhoneSearch.h"

#include <algorithm>
#include <bit>

#include "base/AsciiCase.h"

namespace {

constexpr int CostCount = TPhoneSearch::MaxCost + 1;
constexpr std::uint64_t TopScore = std::uint64_t{1} << TPhoneSearch::MaxScore;

// The scores of reach, each raised by cost, those from MaxScore on kept as MaxScore.
std::uint64_t Raise(std::uint64_t reach, int cost) {
    if (cost == 0) {
        return reach;
    }
    const bool over = (reach >> (TPhoneSearch::MaxScore - cost)) != 0;
    return (reach << cost) | (over ? TopScore : 0);
}

} // namespace

void TPhoneSearch::Reset(std::string_view digits, std::uint32_t splitBefore, bool plus,
                         int shortest) {
    Digits.assign(digits.substr(0, MaxDigits));
    SplitBefore = splitBefore;
    Plus = plus;
    Size = static_cast<int>(Digits.size());
    Shortest = std::max(1, shortest);
    for (int i = 0; i < Size; ++i) {
        std::fill(std::begin(Keys[i]), std::end(Keys[i]), TKey{});
    }
    Letters.clear();
    WordStarts.clear();
    Groups.clear();
    KeyWords.clear();
}

void TPhoneSearch::AddKey(int start, int length, unsigned costs) {
    KeyAt(start, length).Costs = static_cast<std::uint16_t>(costs & ((1U << CostCount) - 1));
}

void TPhoneSearch::AddWord(std::string_view word, int cost) {
    // Only a word as long as its key can stand on it; a source that gives another is ignored,
    // so that the letters read back for a word are always its own.
    if (word.size() != static_cast<std::size_t>(FetchLength)) {
        return;
    }
    KeyWords.emplace_back(static_cast<std::uint32_t>(Letters.size()),
                          static_cast<std::uint8_t>(std::clamp(cost, 0, MaxCost)));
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
    std::size_t slots = 0;
    for (int i = 0; i <= Size; ++i) {
        ReachBase[i] = slots;
        slots += static_cast<std::size_t>(Size - i + 1) * WordSlots(i);
    }
    Reachable.assign(slots, 0);
    Reach(Size, 0, 0) = 1;
    for (int i = Size - 1; i >= 0; --i) {
        // Keeping digit i as a digit covers nothing and adds no word.
        const int after = static_cast<int>(WordSlots(i + 1));
        for (int c = 0; c <= Size - i - 1; ++c) {
            for (int w = 0; w < after; ++w) {
                Reach(i, c, w) = Reach(i + 1, c, w);
            }
        }
        // A word on the key of length from i, of any of its costs.
        for (int length = Shortest; length <= Size - i; ++length) {
            const unsigned costs = KeyAt(i, length).Costs;
            if (costs == 0) {
                continue;
            }
            const int j = i + length;
            const int slotsAfter = static_cast<int>(WordSlots(j));
            for (int c = 0; c <= Size - j; ++c) {
                for (int w = 0; w < slotsAfter; ++w) {
                    const std::uint64_t reach = Reach(j, c, w);
                    if (reach == 0) {
                        continue;
                    }
                    std::uint64_t raised = 0;
                    for (unsigned left = costs; left != 0; left &= left - 1) {
                        raised |= Raise(reach, std::countr_zero(left));
                    }
                    Reach(i, c + length, w + 1) |= raised;
                }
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
        for (int length = Shortest; length <= Size - i; ++length) {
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
    for (int c = Size; c >= 1; --c) {
        for (int w = 1; w < static_cast<int>(WordSlots(0)); ++w) {
            for (std::uint64_t scores = ReachOf(0, c, w); scores != 0; scores &= scores - 1) {
                const int s = std::countr_zero(scores);
                AtLeast = s == MaxScore;
                if (!WalkFrom(0, false, c, w, s)) {
                    AtLeast = false;
                    return;
                }
            }
        }
        AtLeast = false;
    }
}

bool TPhoneSearch::WalkFrom(int i, bool afterDigit, int c, int w, int t) {
    if (i == Size) {
        return Visitor->Rendering(Text);
    }
    // The text a kept digit starts with is the digit itself after a digit of the same group,
    // and '-' before a word sorts below any digit; everywhere else the digit (or '-' and the
    // digit) sorts below the word's letters.
    const bool joined = afterDigit && ((SplitBefore >> i) & 1U) == 0;
    if (joined) {
        return WalkWords(i, c, w, t) && WalkDigit(i, afterDigit, c, w, t);
    }
    return WalkDigit(i, afterDigit, c, w, t) && WalkWords(i, c, w, t);
}

bool TPhoneSearch::WalkDigit(int i, bool afterDigit, int c, int w, int t) {
    if (!Holds(ReachOf(i + 1, c, w), t)) {
        return true;
    }
    const std::size_t size = Text.size();
    if (i > 0 && !(afterDigit && ((SplitBefore >> i) & 1U) == 0)) {
        Text += '-';
    }
    Text += Digits[static_cast<std::size_t>(i)];
    const bool more = WalkFrom(i + 1, true, c, w, t);
    Text.resize(size);
    return more;
}

bool TPhoneSearch::WalkWords(int i, int c, int w, int t) {
    if (w == 0) {
        return true;
    }
    THead heads[MaxDigits * CostCount];
    const int count = CollectHeads(i, c, w, t, heads);
    return count == 0 || WalkHeads(i, c, w, t, heads, count);
}

int TPhoneSearch::CollectHeads(int i, int c, int w, int t, THead* heads) {
    // The costs of a key not yet fetched are a bound, so a key is fetched when its bound lets it
    // finish the class, and then its groups are checked as they are.
    int count = 0;
    for (int length = Shortest; length <= c; ++length) {
        bool wanted = false;
        for (unsigned left = KeyAt(i, length).Costs; left != 0 && !wanted; left &= left - 1) {
            wanted = Finishes(i, c, w, t, length, std::countr_zero(left));
        }
        if (!wanted) {
            continue;
        }
        Fetch(i, length, *Source);
        const TKey& key = KeyAt(i, length);
        for (std::uint16_t g = key.GroupBegin; g < key.GroupEnd; ++g) {
            const TGroup& group = Groups[g];
            if (Finishes(i, c, w, t, group.Length, group.Cost)) {
                heads[count++] = {group.Begin, group.End, group.Length, group.Cost};
            }
        }
    }
    return count;
}

bool TPhoneSearch::WalkHeads(int i, int c, int w, int t, THead* heads, int count) {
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
        more = WalkFrom(i + head.Length, false, c - head.Length, w - 1, After(t, head.Cost));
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
           Reachable.capacity() * sizeof(std::uint64_t) + Text.capacity();
}
