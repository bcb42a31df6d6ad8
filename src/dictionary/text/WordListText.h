// Reading a word-list text: every maximal run of the letters a to z, after A to Z are lowered, is
// a word (the line rules of LineReaders.h apply first). A load sorts the words into ascending
// byte order, drops repeats and front-codes them into a list; beside the text it keeps four bytes
// a word while it sorts, and gives the text and those bytes back to the system as the list grows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/list/StringList.h"

// Lowers A to Z in text and appends its words, in text order, to words as views into text. With
// dropRecentRepeats a word equal to one of the last two taken is left out, as a word list holds
// a word and its forms side by side.
void ExtractTextWords(std::string& text, std::vector<std::string_view>& words,
                      bool dropRecentRepeats);

// Takes the next run of the letters a to z out of line, starting at position (from 1), and moves
// position past the separator that ended the run. Position 0 means the line holds no further
// word; word is then empty. Every byte other than a to z, capitals included, separates words.
void ExtractNextWord(std::string_view line, int& position, std::string_view& word);

// How a load refers to a word while it sorts: by its start in the text, in 32 bits where the
// text allows (below 4 GiB), or in 64.
enum class TWordStarts { Fitting, Wide };

// Replaces list with the entries of the words of the text in bytes: ascending, each word once,
// all flags clear. Throws std::bad_alloc when memory runs out and std::length_error when the
// list would pass 4 GiB; list is then left as it was.
void LoadWordListText(std::string bytes, TStringList& list);
// The same with the width of the starts chosen, so that both widths can be compared on small
// texts.
void LoadWordListText(std::string bytes, TStringList& list, TWordStarts starts);
