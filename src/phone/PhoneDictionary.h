// The opening of the phone finder's dictionary, which may fold the accents of a word-list text
// before its words are taken.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

class TDic;

// Where a word-list text read through FoldAccents stops being UTF-8: the first byte that is no
// part of a UTF-8 character. FoldAccents makes each such byte a blank, so a list in another
// encoding (Latin-1's "stra\xdfe") gives fragments of its words.
struct TNotUtf8 {
    std::size_t Line = 0; // counted from 1
    unsigned char Byte = 0;
};

// Opens the phone finder's dictionary: as TDic::OpenDictionary does, and when foldAccents is set
// a word-list text is read through FoldAccents first (a compressed dictionary is read as it is).
// Returns where a folded text is not UTF-8, for the caller to tell the user; nothing when it is
// UTF-8 or was not folded. Failures are those of TDic::OpenDictionary.
std::optional<TNotUtf8> OpenPhoneDictionary(TDic& dictionary, const std::string& fileName,
                                            bool foldAccents);
