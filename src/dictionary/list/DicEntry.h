// The entry format of the word list, written down here once: how a word is stored after the word
// before it, both in the list and, one entry a line, in a compressed dictionary file ("Full.Dic").
// Only the functions here build or take apart an entry's header.
//
// Entry format: one header byte, then the letters of the word that follow the prefix it shares
// with the previous entry's word. Header bits: 7 always set; 6 excluded (never given out as a
// result); 5 and 4 two attributes carried through unread; 3..0 the shared prefix count, 0 to 15.
// The first entry of each initial letter has prefix count 0, so a letter's block decodes without
// earlier entries. The file holds one entry a line, in list order, lines split by CR LF, LF or
// CR; no header, count or trailer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr unsigned char EntryAlwaysSet = 0x80;
inline constexpr unsigned char EntryExcluded = 0x40;
inline constexpr unsigned char EntryFlag5 = 0x20;
inline constexpr unsigned char EntryFlag4 = 0x10;
inline constexpr unsigned char EntryPrefixMask = 0x0F;
// The most letters an entry takes from the word before it.
inline constexpr std::size_t MaxPrefixCount = EntryPrefixMask;

// The entry that stores word after previousWord: the shared prefix is capped at 15 letters.
std::string EncodeEntry(std::string_view previousWord, std::string_view word, bool excluded,
                        bool flag5, bool flag4);
// The word that entry stores after previousWord, and its flags. REQUIRES: entry is not empty.
std::string DecodeEntry(std::string_view previousWord, std::string_view entry, bool& excluded,
                        bool& flag5, bool& flag4);

// The three flags of an entry's header byte.
inline void ReadEntryFlags(int header, bool& excluded, bool& flag5, bool& flag4) {
    excluded = (header & EntryExcluded) != 0;
    flag5 = (header & EntryFlag5) != 0;
    flag4 = (header & EntryFlag4) != 0;
}

// DecodeEntry into word, whose room is reused: the scans decode every entry this way.
// REQUIRES: entry is not empty.
inline void DecodeEntryInto(std::string_view previousWord, std::string_view entry,
                            std::string& word, bool& excluded, bool& flag5, bool& flag4) {
    const auto header = static_cast<unsigned char>(entry[0]);
    const std::size_t prefixCount = header & EntryPrefixMask;
    ReadEntryFlags(header, excluded, flag5, flag4);
    word.assign(previousWord.substr(0, prefixCount));
    word.append(entry.substr(1));
}

// The value 0..255 of the first byte. REQUIRES: text is not empty.
inline int FirstByteValue(std::string_view text) {
    return static_cast<unsigned char>(text[0]);
}

// The file forms are told apart by the first byte: a compressed dictionary file starts with the
// header of an entry with prefix count 0. Any other first byte, a byte-order mark or an accented
// letter among them, is the start of a text.
inline bool IsCompressedDictionaryStart(int firstByte) {
    return firstByte >= EntryAlwaysSet && (firstByte & EntryPrefixMask) == 0;
}
