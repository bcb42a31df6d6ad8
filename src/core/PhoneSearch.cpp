/*
 * Lists the ways to put dictionary words in place of runs of a number's digits and hands them to a
 * visitor: most covered digits first, then fewest words, then lowest sum of word tiers, then by
 * text. After Reset, each key is fed through BeginKey, AddWord and EndKey, by ascending start.
 * Prepare must come next, since Count and Walk read the tables it builds. Those tables tell Walk
 * beforehand which branches can still finish, so it enters no dead end.
 */
#include "PhoneSearch.h"

#include <algorithm>

#include "AsciiCase.h"

namespace {

constexpr int TierCount = TPhoneSearch::MaxTier + 1;

} // namespace

// Digits past MaxDigits are dropped. Bit i of splitBefore marks a group break before digit i,
// counted from 0. The tables still describe the previous number until Prepare runs.
void TPhoneSearch::Reset(std::string_view digits, std::uint32_t splitBefore, bool plus,
                         int shortest) {
    Digits.assign(digits.substr(0, MaxDigits));
    SplitBefore = splitBefore;
    Plus = plus;
    Size = static_cast<int>(Digits.size());
    Shortest = std::max(1, shortest);
    Letters.clear();
    WordStarts.clear();
    Groups.clear();
    KeyWords.clear();
}

// start + length must not pass Size, because Prepare indexes its tables by that sum.
void TPhoneSearch::BeginKey(int start, int length) {
    KeyStart = start;
    KeyLength = length;
    KeyWords.clear();
}

// word must have exactly KeyLength letters: only its offset in Letters is stored, and WalkWords
// cuts it out again by the group's length. Words of one key must come in ascending order, which
// the merge in WalkWords relies on.
void TPhoneSearch::AddWord(std::string_view word, int tier) {
    KeyWords.emplace_back(static_cast<std::uint32_t>(Letters.size()),
                          static_cast<std::uint8_t>(std::clamp(tier, 0, MaxTier)));
    for (char c : word) {
        Letters += UpperAscii(c);
    }
}

void TPhoneSearch::EndKey() {
    // One group per tier, each keeping the words' ascending order.
    for (int tier = 0; tier < TierCount; ++tier) {
        const auto begin = static_cast<std::uint32_t>(WordStarts.size());
        for (const auto& [start, wordTier] : KeyWords) {
            if (wordTier == tier) {
                WordStarts.push_back(start);
            }
        }
        const auto end = static_cast<std::uint32_t>(WordStarts.size());
        // A tier without words gets no group, so the merge can read a group's first word
        // unchecked.
        if (end > begin) {
            Groups.push_back({static_cast<std::uint8_t>(KeyStart),
                              static_cast<std::uint8_t>(KeyLength), static_cast<std::uint8_t>(tier),
                              begin, end});
        }
    }
    KeyWords.clear();
}

// Bit t of Reach(i, c, w) says that the digits from i on can be rendered with exactly c of them
// covered by w words whose tiers add up to t.
void TPhoneSearch::Prepare() {
    std::size_t g = 0;
    // The groups starting at i run from GroupsAt[i] up to GroupsAt[i + 1]. Groups with starts 0, 0
    // and 2 give 0, 2, 2, 3.
    for (int i = 0; i <= Size + 1; ++i) {
        while (g < Groups.size() && Groups[g].Start < i) {
            ++g;
        }
        GroupsAt[i] = static_cast<std::uint32_t>(g);
    }
    std::size_t slots = 0;
    for (int i = 0; i <= Size; ++i) {
        ReachBase[i] = slots;
        slots += static_cast<std::size_t>(Size - i + 1) * WordSlots(i);
    }
    Reachable.assign(slots, 0);
    Reach(Size, 0, 0) = 1;
    // Backwards, because each position is built from the finished entries of later ones.
    for (int i = Size - 1; i >= 0; --i) {
        // Keeping digit i as a digit covers nothing and adds no word.
        const int after = static_cast<int>(WordSlots(i + 1));
        for (int c = 0; c <= Size - i - 1; ++c) {
            for (int w = 0; w < after; ++w) {
                Reach(i, c, w) = Reach(i + 1, c, w);
            }
        }
        // A word on the key from i. The groups of one key lie side by side, one a tier, so each
        // key's tiers are shifted in together.
        for (std::uint32_t k = GroupsAt[i]; k < GroupsAt[i + 1];) {
            const int length = Groups[k].Length;
            std::uint32_t tiers = 0;
            for (; k < GroupsAt[i + 1] && Groups[k].Length == length; ++k) {
                tiers |= 1U << Groups[k].Tier;
            }
            const int j = i + length;
            const int slotsAfter = static_cast<int>(WordSlots(j));
            for (int c = 0; c <= Size - j; ++c) {
                for (int w = 0; w < slotsAfter; ++w) {
                    const std::uint64_t reach = Reach(j, c, w);
                    if (reach == 0) {
                        continue;
                    }
                    // Adding a word of tier n moves each sum up by n: sums 0 and 2 (binary 101)
                    // with tiers 0 and 1 give 101 | 1010 = 1111, sums 0 to 3.
                    std::uint64_t shifted = 0;
                    for (int tier = 0; tier < TierCount; ++tier) {
                        if ((tiers >> tier) & 1U) {
                            shifted |= reach << tier;
                        }
                    }
                    Reach(i, c + length, w + 1) |= shifted;
                }
            }
        }
    }
}

std::uint64_t TPhoneSearch::Count() const {
    // Renderings from each position on; no overflow: a key of length digits has at most 4 to
    // that power words, so a number has at most 2^15 * 4^15 renderings.
    std::uint64_t from[MaxDigits + 1] = {};
    from[Size] = 1;
    for (int i = Size - 1; i >= 0; --i) {
        from[i] = from[i + 1];
        for (std::uint32_t k = GroupsAt[i]; k < GroupsAt[i + 1]; ++k) {
            from[i] += std::uint64_t{Groups[k].End - Groups[k].Begin} * from[i + Groups[k].Length];
        }
    }
    // The rendering that keeps all digits is left out. Two digits with one key of 3 words over
    // both give from[0] = 1 + 3 = 4, so the count is 3.
    return from[0] - 1;
}

void TPhoneSearch::Walk(TRenderingVisitor& visitor) {
    Text.assign(Plus ? "+" : "");
    // Both loops start at 1, which leaves out the number without words.
    for (int c = Size; c >= 1; --c) {
        for (int w = 1; w < static_cast<int>(WordSlots(0)); ++w) {
            const std::uint64_t tiers = ReachOf(0, c, w);
            for (int t = 0; t < 64; ++t) {
                if (((tiers >> t) & 1U) != 0 && !WalkFrom(0, false, c, w, t, visitor)) {
                    return;
                }
            }
        }
    }
}

// Extends Text from digit i within one class; c, w and t are what is still to be covered, used and
// summed. False means the visitor asked to stop, and it ends the whole walk.
bool TPhoneSearch::WalkFrom(int i, bool afterDigit, int c, int w, int t,
                            TRenderingVisitor& visitor) {
    if (i == Size) {
        return visitor.Rendering(Text);
    }
    // The text a kept digit starts with is the digit itself after a digit of the same group,
    // and '-' before a word sorts below any digit; everywhere else the digit (or '-' and the
    // digit) sorts below the word's letters.
    const bool joined = afterDigit && ((SplitBefore >> i) & 1U) == 0;
    if (joined) {
        return WalkWords(i, c, w, t, visitor) && WalkDigit(i, afterDigit, c, w, t, visitor);
    }
    return WalkDigit(i, afterDigit, c, w, t, visitor) && WalkWords(i, c, w, t, visitor);
}

bool TPhoneSearch::WalkDigit(int i, bool afterDigit, int c, int w, int t,
                             TRenderingVisitor& visitor) {
    // True here means only that this branch holds nothing, so the walk goes on.
    if (((ReachOf(i + 1, c, w) >> t) & 1U) == 0) {
        return true;
    }
    const std::size_t size = Text.size();
    if (i > 0 && !(afterDigit && ((SplitBefore >> i) & 1U) == 0)) {
        Text += '-';
    }
    Text += Digits[static_cast<std::size_t>(i)];
    const bool more = WalkFrom(i + 1, true, c, w, t, visitor);
    // Text is shared by the whole recursion, so each branch cuts it back to the length it found.
    Text.resize(size);
    return more;
}

bool TPhoneSearch::WalkWords(int i, int c, int w, int t, TRenderingVisitor& visitor) {
    if (w == 0) {
        return true;
    }
    // The groups from i whose words can finish the class, merged in the order of their words.
    struct THead {
        std::uint32_t At, End;
        int Length, Tier;
    };
    THead heads[MaxDigits * TierCount];
    int count = 0;
    for (std::uint32_t k = GroupsAt[i]; k < GroupsAt[i + 1]; ++k) {
        const TGroup& group = Groups[k];
        if (group.Length <= c && group.Tier <= t &&
            ((ReachOf(i + group.Length, c - group.Length, w - 1) >> (t - group.Tier)) & 1U) != 0) {
            heads[count++] = {group.Begin, group.End, group.Length, group.Tier};
        }
    }
    if (count == 0) {
        return true;
    }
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
        // Comparing the words alone is enough: whatever follows a word starts with '-', which
        // sorts below letters, so a word comes before longer ones that begin with it.
        int best = 0;
        for (int h = 1; h < count; ++h) {
            if (wordOf(heads[h]) < wordOf(heads[best])) {
                best = h;
            }
        }
        THead& head = heads[best];
        Text.resize(wordAt);
        Text += wordOf(head);
        more = WalkFrom(i + head.Length, false, c - head.Length, w - 1, t - head.Tier, visitor);
        if (++head.At == head.End) {
            // A used-up group is replaced by the last head; their order does not matter, as each
            // round scans them all.
            heads[best] = heads[--count];
        }
    }
    Text.resize(size);
    return more;
}

// Counts capacities, since clearing a vector keeps its storage.
std::size_t TPhoneSearch::MemoryUsed() const {
    return Digits.capacity() + Letters.capacity() + WordStarts.capacity() * sizeof(std::uint32_t) +
           Groups.capacity() * sizeof(TGroup) + KeyWords.capacity() * sizeof(KeyWords[0]) +
           Reachable.capacity() * sizeof(std::uint64_t) + Text.capacity();
}
