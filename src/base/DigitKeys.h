// The two keypads: the word finder's, whose 7 spells no Q (KeypadLetters), and the standard one
// of phone numbers and the digit-key index (StandardKeypadDigit). Then the digit keys the
// digit-key index orders its words by, shared by its build and its searches: each letter's code
// on the standard keypad, a key's head (its first HeadDigits codes packed in
// one number that orders as the keys do), and its tag (a byte drawn from the whole key). Codes
// order as the digits do, and code 0, below them all, stands for the end of a key or for a byte
// outside a to z.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The capital letters of each key of the word finder's keypad, for the characters '1' to '9'
// (index digit - '1'). 7 spells no Q, so a word with a q is never found.
inline constexpr std::array<std::string_view, 9> KeypadLetters = {
    " ", "ABC", "DEF", "GHI", "JKL", "MNO", "PRS", "TUV", "WXYZ",
};

namespace DigitKeys {

// The bits of a code in a head, and how many codes a head holds.
inline constexpr int CodeBits = 4;
inline constexpr int HeadDigits = 64 / CodeBits;
inline constexpr std::uint64_t CodeMask = (std::uint64_t{1} << CodeBits) - 1;
// Code values 0 to 8: a key's leading digits read as a number are in this base.
inline constexpr std::uint32_t CodeBase = 9;

// For each byte: its keypad digit less '1' (1 to 8), or 0 for a byte outside a to z.
inline constexpr std::array<std::uint8_t, 256> LetterCodes = [] {
    std::array<std::uint8_t, 256> codes{};
    constexpr std::string_view keys[] = {"abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};
    for (std::uint8_t key = 0; key < 8; ++key) {
        for (char letter : keys[key]) {
            codes[static_cast<unsigned char>(letter)] = static_cast<std::uint8_t>(key + 1);
        }
    }
    return codes;
}();

inline std::uint8_t CodeOfLetter(char c) {
    return LetterCodes[static_cast<unsigned char>(c)];
}

// REQUIRES: digit is '2' to '9'.
inline std::uint8_t CodeOfDigit(char digit) {
    return static_cast<std::uint8_t>(digit - '1');
}

// The shift of the code at place i (from 0) of a head: the first code is the highest.
constexpr int HeadShift(std::size_t i) {
    return 64 - CodeBits * (static_cast<int>(i) + 1);
}

// The code at place i of head.
inline std::uint32_t HeadCode(std::uint64_t head, std::size_t i) {
    return static_cast<std::uint32_t>((head >> HeadShift(i)) & CodeMask);
}

// The first HeadDigits codes of a key, CodeBits each, the first highest: keys that differ within
// them compare as their heads do. codeOf gives the code of one element of text.
template <typename TCodeOf> std::uint64_t KeyHead(std::string_view text, TCodeOf codeOf) {
    std::uint64_t head = 0;
    const std::size_t digits = std::min<std::size_t>(text.size(), HeadDigits);
    for (std::size_t i = 0; i < digits; ++i) {
        head |= static_cast<std::uint64_t>(codeOf(text[i])) << HeadShift(i);
    }
    return head;
}

// A head that holds HeadDigits digits may stand for keys that go on differently after them.
inline bool HeadIsFull(std::uint64_t head) {
    return HeadCode(head, HeadDigits - 1) != 0;
}

// The leading digits of head, the first digits codes, as a number in base CodeBase.
inline std::uint32_t LeadingDigits(std::uint64_t head, unsigned digits) {
    std::uint32_t lead = 0;
    for (unsigned digit = 0; digit < digits; ++digit) {
        lead = lead * CodeBase + HeadCode(head, digit);
    }
    return lead;
}

// The order of word's key against key: below 0, 0 or above 0. REQUIRES: word holds only a to z,
// key only the digits 2 to 9.
inline int CompareWordKey(std::string_view word, std::string_view key) {
    const std::size_t shorter = std::min(word.size(), key.size());
    for (std::size_t i = 0; i < shorter; ++i) {
        const int difference = CodeOfLetter(word[i]) - CodeOfDigit(key[i]);
        if (difference != 0) {
            return difference;
        }
    }
    return word.size() < key.size() ? -1 : word.size() > key.size() ? 1 : 0;
}

// A key's tag is the top byte of the 64-bit FNV-1a hash of its codes, mixed, so that a search for
// one key passes over nearly every other key without decoding its word.
inline constexpr std::uint64_t TagHashStart = 0xcbf29ce484222325ULL;
inline constexpr std::uint64_t TagHashPrime = 0x100000001b3ULL;
inline constexpr int TagShift = 56;

inline std::uint64_t NextTagHash(std::uint64_t hash, std::uint8_t code) {
    return (hash ^ code) * TagHashPrime;
}

// FNV-1a's last multiplication carries a key's last code into the top byte only through a few
// carries, so keys that differ in their last digit alone would mostly share a tag. The hash is
// mixed first (the finishing step of splitmix64), so that every code moves the top byte.
inline constexpr std::uint64_t TagMixMultiplier = 0xbf58476d1ce4e5b9ULL;
inline constexpr int TagMixShift = 31;

inline std::uint8_t TagOfHash(std::uint64_t hash) {
    hash ^= hash >> TagMixShift;
    hash *= TagMixMultiplier;
    return static_cast<std::uint8_t>(hash >> TagShift);
}

template <typename TCodeOf> std::uint8_t KeyTag(std::string_view text, TCodeOf codeOf) {
    std::uint64_t hash = TagHashStart;
    for (char c : text) {
        hash = NextTagHash(hash, codeOf(c));
    }
    return TagOfHash(hash);
}

} // namespace DigitKeys

// The digit '2' to '9' of a letter a to z on the standard keypad (2 abc, 3 def, 4 ghi, 5 jkl,
// 6 mno, 7 pqrs, 8 tuv, 9 wxyz), or 0 for any other byte.
inline char StandardKeypadDigit(unsigned char letter) {
    const std::uint8_t code = DigitKeys::LetterCodes[letter];
    return code == 0 ? '\0' : static_cast<char>('1' + code);
}
