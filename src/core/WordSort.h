// Sorting the words of a word-list text into ascending byte order. The words are zero-ended runs
// of the letters a to z at their starts in one text; they are dealt by their first two bytes into
// buckets in byte order, which sort on their own and so on several threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A bucket for each first letter and second byte: the end of the word, or a letter.
inline constexpr std::size_t SecondBytes = 27;
inline constexpr std::size_t WordBuckets = 26 * SecondBytes;

using TBucketStarts = std::array<std::size_t, WordBuckets + 1>;

// The bucket of word, which holds at least one letter a to z and is zero-ended.
inline std::size_t BucketOf(const unsigned char* word) {
    return static_cast<std::size_t>(word[0] - 'a') * SecondBytes +
           (word[1] == 0 ? 0 : static_cast<std::size_t>(word[1] - 'a') + 1);
}

// Sorts the words whose starts in text are words[0], words[1]... into ascending byte order.
// REQUIRES: counts[b + 1] is the number of those words in bucket b, and counts[0] is 0; counts
// then holds the start of each bucket.
template <typename TStart>
void SortWordStarts(const unsigned char* text, TStart* words, TBucketStarts& counts);

extern template void SortWordStarts<std::uint32_t>(const unsigned char*, std::uint32_t*,
                                                   TBucketStarts&);
extern template void SortWordStarts<std::uint64_t>(const unsigned char*, std::uint64_t*,
                                                   TBucketStarts&);
