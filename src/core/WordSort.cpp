#include "WordSort.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "Parallel.h"

namespace {

// Fewer words than this are sorted by insertion.
constexpr std::size_t InsertionSortBelow = 12;
// Past this depth of shared bytes, or this many partitions deep, std::sort takes over.
constexpr std::size_t MaxRadixDepth = 64;
constexpr int PartitionBudget = 64;
// The bytes that a bucket's words share: its first letter and its second byte.
constexpr std::size_t BucketBytes = 2;
// A list of this many words or more is sorted on several threads.
constexpr std::size_t SortOnThreadsFrom = 1 << 16;
// Past eight threads the largest buckets, a letter pair of the most common kind, decide the time.
constexpr unsigned MaxSortThreads = 8;

// A word's byte past its end is 0, below every letter, so that a shorter word sorts first.
template <typename TStart> int ByteAt(const unsigned char* text, TStart word, std::size_t depth) {
    return text[word + depth];
}

template <typename TStart>
bool Below(const unsigned char* text, TStart a, TStart b, std::size_t depth) {
    return std::strcmp(reinterpret_cast<const char*>(text + a + depth),
                       reinterpret_cast<const char*>(text + b + depth)) < 0;
}

template <typename TStart>
void InsertionSort(const unsigned char* text, TStart* words, std::size_t count, std::size_t depth) {
    for (std::size_t i = 1; i < count; ++i) {
        for (std::size_t j = i; j > 0 && Below(text, words[j], words[j - 1], depth); --j) {
            std::swap(words[j], words[j - 1]);
        }
    }
}

// Sorts words that share their first depth bytes into ascending byte order: a three-way radix
// quicksort, which looks at each byte of a shared prefix once instead of at every comparison.
// Deep prefixes and unlucky pivots hand over to std::sort, so neither the stack nor the time
// can grow without bound.
template <typename TStart>
void SortWords(const unsigned char* text, TStart* words, std::size_t count, std::size_t depth,
               int budget) {
    while (count > 1) {
        if (count < InsertionSortBelow) {
            InsertionSort(text, words, count, depth);
            return;
        }
        if (depth > MaxRadixDepth || budget-- <= 0) {
            std::sort(words, words + count,
                      [text, depth](TStart a, TStart b) { return Below(text, a, b, depth); });
            return;
        }
        const int a = ByteAt(text, words[0], depth), b = ByteAt(text, words[count / 2], depth),
                  c = ByteAt(text, words[count - 1], depth);
        const int pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        std::size_t less = 0, i = 0, greater = count;
        while (i < greater) {
            const int byte = ByteAt(text, words[i], depth);
            if (byte < pivot) {
                std::swap(words[less++], words[i++]);
            } else if (byte > pivot) {
                std::swap(words[i], words[--greater]);
            } else {
                ++i;
            }
        }
        SortWords(text, words, less, depth, budget);
        // Words that ended here are equal.
        if (pivot > 0) {
            SortWords(text, words + less, greater - less, depth + 1, budget);
        }
        words += greater;
        count -= greater;
    }
}

// Moves every word into its bucket, which starts at starts[bucket], in place.
template <typename TStart>
void DealIntoBuckets(const unsigned char* text, TStart* words, const TBucketStarts& starts) {
    TBucketStarts next = starts;
    for (std::size_t bucket = 0; bucket < WordBuckets; ++bucket) {
        while (next[bucket] < starts[bucket + 1]) {
            TStart word = words[next[bucket]];
            for (std::size_t home = BucketOf(text + word); home != bucket;
                 home = BucketOf(text + word)) {
                std::swap(word, words[next[home]++]);
            }
            words[next[bucket]++] = word;
        }
    }
}

template <typename TStart>
void SortBuckets(const unsigned char* text, TStart* words, const TBucketStarts& starts) {
    // The largest buckets are taken first, so that the threads end at about the same time.
    std::array<std::uint16_t, WordBuckets> order;
    std::iota(order.begin(), order.end(), std::uint16_t{0});
    auto size = [&starts](std::size_t bucket) { return starts[bucket + 1] - starts[bucket]; };
    std::sort(order.begin(), order.end(),
              [&size](std::uint16_t a, std::uint16_t b) { return size(a) > size(b); });
    const std::size_t threads = starts[WordBuckets] >= SortOnThreadsFrom
                                    ? std::min<std::size_t>(Workers(), MaxSortThreads)
                                    : 1;
    RunInParallel(WordBuckets, threads, [text, words, &starts, &order, &size](std::size_t i) {
        const std::size_t bucket = order[i];
        // A bucket of one-letter words holds one word, however often.
        if (bucket % SecondBytes != 0) {
            SortWords(text, words + starts[bucket], size(bucket), BucketBytes, PartitionBudget);
        }
    });
}

} // namespace

template <typename TStart>
void SortWordStarts(const unsigned char* text, TStart* words, TBucketStarts& counts) {
    std::partial_sum(counts.begin(), counts.end(), counts.begin());
    DealIntoBuckets(text, words, counts);
    SortBuckets(text, words, counts);
}

template void SortWordStarts<std::uint32_t>(const unsigned char*, std::uint32_t*, TBucketStarts&);
template void SortWordStarts<std::uint64_t>(const unsigned char*, std::uint64_t*, TBucketStarts&);
