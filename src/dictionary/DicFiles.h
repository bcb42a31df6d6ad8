// The two forms of a dictionary file, told apart by their first byte (IsCompressedDictionaryStart):
// a compressed dictionary file holds the list's own entries one a line (DicEntry.h), any other
// file is a word-list text (WordListText.h).
#pragma once

#include <string>

#include "dictionary/list/StringList.h"

// Replaces list with the words of a dictionary file's bytes, of either form. Throws as
// TStringList::LoadFromOwnedBytes and LoadWordListText do; list is then left as it was.
void LoadDictionaryBytes(std::string bytes, TStringList& list);
