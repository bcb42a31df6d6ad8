// The opening of the phone finder's dictionary, which may fold the accents of a word-list text
// before its words are taken.
#pragma once

#include <string>

class TDic;

// Opens the phone finder's dictionary: as TDic::OpenDictionary does, and when foldAccents is set
// a word-list text is read through FoldAccents first (a compressed dictionary is read as it is).
// Failures are those of TDic::OpenDictionary.
void OpenPhoneDictionary(TDic& dictionary, const std::string& fileName, bool foldAccents);
