// Sorting the words of a word-list text into ascending byte order, each word once. The words are
// zero-ended runs of bytes at their starts in one text; a load deals them by their first two
// bytes into buckets in byte order, which sort on their own and so on several threads. A bucket
// sorts by eight bytes of each word at a time, read once into a key beside its start, so that
// the words' letters are fetched from the text once a level instead of at every comparison.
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

// Sorts the words whose starts in text are words[0] to words[count - 1] into ascending byte
// order, keeps each word once at the front and gives the number kept. REQUIRES: each word is a
// zero-ended run of nonzero bytes of at least depth bytes, and all share their first depth.
template <typename TStart>
std::size_t SortUniqueWords(const unsigned char* text, TStart* words, std::size_t count,
                            std::size_t depth);

extern template std::size_t SortUniqueWords<std::uint32_t>(const unsigned char*, std::uint32_t*,
                                                           std::size_t, std::size_t);
extern template std::size_t SortUniqueWords<std::uint64_t>(const unsigned char*, std::uint64_t*,
                                                           std::size_t, std::size_t);
