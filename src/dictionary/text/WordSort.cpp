#include "dictionary/text/WordSort.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The bytes of a word that a key holds.
constexpr std::size_t KeyBytes = sizeof(std::uint64_t);
// Fewer words than this are sorted by insertion.
constexpr std::size_t InsertionSortBelow = 16;

// A word's next KeyBytes bytes, the first the highest, and zeros past its end, so that keys
// compare as the words do and a shorter word sorts first.
inline std::uint64_t KeyAt(const unsigned char* bytes) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < KeyBytes; ++i) {
        if (bytes[i] == 0) {
            return i == 0 ? 0 : key << (8 * (KeyBytes - i));
        }
        key = (key << 8) | bytes[i];
    }
    return key;
}

// A word ended within its key when the key's last byte is zero.
inline bool EndsWithin(std::uint64_t key) {
    return (key & 0xFF) == 0;
}

template <typename TStart> struct TKeyedWord {
    std::uint64_t Key;
    TStart Start;
};

// Marks a word that repeats the one before it in the sorted order.
template <typename TStart> constexpr TStart Repeat = std::numeric_limits<TStart>::max();

template <typename TStart> void SortByKey(TKeyedWord<TStart>* words, std::size_t count) {
    if (count < InsertionSortBelow) {
        for (std::size_t i = 1; i < count; ++i) {
            const TKeyedWord<TStart> word = words[i];
            std::size_t j = i;
            for (; j > 0 && word.Key < words[j - 1].Key; --j) {
                words[j] = words[j - 1];
            }
            words[j] = word;
        }
        return;
    }
    std::sort(words, words + count, [](const TKeyedWord<TStart>& a, const TKeyedWord<TStart>& b) {
        return a.Key < b.Key;
    });
}

// A run of words that share their first Depth bytes and still need sorting.
struct TRun {
    std::size_t First, Count, Depth;
};

} // namespace

template <typename TStart>
std::size_t SortUniqueWords(const unsigned char* text, TStart* words, std::size_t count,
                            std::size_t depth) {
    if (count == 0) {
        return 0;
    }
    std::vector<TKeyedWord<TStart>> keyed(count);
    for (std::size_t i = 0; i < count; ++i) {
        keyed[i].Start = words[i];
    }
    // Each run is sorted by its words' next bytes; a run of equal keys in which the words go on
    // is sorted again by the bytes after, one that ends keeps its first word and marks the rest.
    // The runs wait on a list of their own, not on the stack, however long a shared prefix is.
    std::vector<TRun> runs{{0, count, depth}};
    while (!runs.empty()) {
        const TRun run = runs.back();
        runs.pop_back();
        TKeyedWord<TStart>* const part = keyed.data() + run.First;
        for (std::size_t i = 0; i < run.Count; ++i) {
            part[i].Key = KeyAt(text + part[i].Start + run.Depth);
        }
        SortByKey(part, run.Count);
        for (std::size_t first = 0; first < run.Count;) {
            std::size_t end = first + 1;
            while (end < run.Count && part[end].Key == part[first].Key) {
                ++end;
            }
            if (end - first > 1) {
                if (EndsWithin(part[first].Key)) {
                    for (std::size_t i = first + 1; i < end; ++i) {
                        part[i].Start = Repeat<TStart>;
                    }
                } else {
                    runs.push_back({run.First + first, end - first, run.Depth + KeyBytes});
                }
            }
            first = end;
        }
    }
    std::size_t kept = 0;
    for (const TKeyedWord<TStart>& word : keyed) {
        if (word.Start != Repeat<TStart>) {
            words[kept++] = word.Start;
        }
    }
    return kept;
}

template std::size_t SortUniqueWords<std::uint32_t>(const unsigned char*, std::uint32_t*,
                                                    std::size_t, std::size_t);
template std::size_t SortUniqueWords<std::uint64_t>(const unsigned char*, std::uint64_t*,
                                                    std::size_t, std::size_t);
