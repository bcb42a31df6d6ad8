// The words of at most TShortWords::Letters letters a to z of a word-list text: a bit each, at
// the word's place in byte order among all such words, so that a text of short words, as prose
// is, holds no start for them and they come out sorted. Header only: a load adds and takes every
// short word through it, and both stay inlined in its loops.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class TShortWords {
public:
    static constexpr std::size_t Letters = 4;
    static constexpr std::size_t AlphabetSize = 26;

    // The table's 58 KiB pay off only in a text of some size.
    explicit TShortWords(bool used) {
        if (used) {
            Bits.assign((Places + BlockBits - 1) / BlockBits, 0);
        }
    }
    bool Used() const { return !Bits.empty(); }
    // Adds the words of other, a table of the same use.
    void Merge(const TShortWords& other) {
        for (std::size_t i = 0; i < Bits.size() && i < other.Bits.size(); ++i) {
            Bits[i] |= other.Bits[i];
        }
    }
    // The place of the first word that begins with the letter 'a' + letter (from 0 to 26, where
    // 26 is past the last word) and, with second from 1, whose second letter is 'a' + second - 1.
    static constexpr std::size_t FirstPlaceOf(std::size_t letter, std::size_t second = 0) {
        return letter * Below[0] + (second == 0 ? 0 : 1 + (second - 1) * Below[1]);
    }
    // True when a word was added at a place from from to before end.
    bool AnyIn(std::size_t from, std::size_t end) const {
        char word[Letters + 1];
        std::size_t length = 0;
        return Used() && from < end && Next(from, word, length) && from <= end;
    }
    // REQUIRES: Used(), and word holds 1 to Letters letters a to z.
    void Add(const char* word, std::size_t length) {
        std::size_t place = length - 1;
        for (std::size_t i = 0; i < length; ++i) {
            place += static_cast<std::size_t>(word[i] - 'a') * Below[i];
        }
        Bits[place / BlockBits] |= std::uint64_t{1} << (place % BlockBits);
    }
    // The first word added at place from or after: true with the word, zero-ended, in word
    // (room for Letters + 1 bytes) and from moved past it.
    bool Next(std::size_t& from, char* word, std::size_t& length) const {
        std::size_t block = from / BlockBits;
        if (block >= Bits.size()) {
            return false;
        }
        std::uint64_t bits = Bits[block] & (~std::uint64_t{0} << (from % BlockBits));
        while (bits == 0) {
            if (++block == Bits.size()) {
                return false;
            }
            bits = Bits[block];
        }
        const std::size_t place =
            block * BlockBits + static_cast<std::size_t>(std::countr_zero(bits));
        from = place + 1;
        length = Spell(place, word);
        return true;
    }

private:
    static constexpr std::size_t BlockBits = 64;
    // The words that begin with a given word of i + 1 letters, itself among them: 1 + 26 + ...
    static constexpr std::size_t Below[Letters] = {
        1 + AlphabetSize + AlphabetSize * AlphabetSize + AlphabetSize * AlphabetSize * AlphabetSize,
        1 + AlphabetSize + AlphabetSize* AlphabetSize, 1 + AlphabetSize, 1};
    static constexpr std::size_t Places = AlphabetSize * Below[0];

    // Writes the word at place, zero-ended, to word and gives its length. Below the word so far
    // stand the word itself (place 0) and its longer words.
    static std::size_t Spell(std::size_t place, char* word) {
        std::size_t length = 0;
        for (std::size_t i = 0; i < Letters; ++i) {
            const std::size_t letter = place / Below[i];
            place -= letter * Below[i];
            word[length++] = static_cast<char>('a' + letter);
            if (place-- == 0) {
                break;
            }
        }
        word[length] = '\0';
        return length;
    }

    std::vector<std::uint64_t> Bits;
};

// True when the short word shortWord, zero-ended, is below word, which is longer: they part
// within the short word's letters or its end.
inline bool ShortBelow(const char* shortWord, const char* word) {
    std::size_t i = 0;
    while (shortWord[i] != '\0' && shortWord[i] == word[i]) {
        ++i;
    }
    return static_cast<unsigned char>(shortWord[i]) < static_cast<unsigned char>(word[i]);
}
