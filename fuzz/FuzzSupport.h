// What the fuzz targets share beside the tests' support: a check that aborts with a message
// (libFuzzer and the replay program both report it as a crash), a scratch folder of the
// process's own, a quiet user interface installed once, and a plain model of which dictionary
// words a digit segment spells.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "DictionaryEntries.h"
#include "FileBytes.h"
#include "LineSinks.h"
#include "ScriptedUserInterface.h"
#include "TemporaryFolder.h"
#include "platform/UserInterface.h"
#include "words/WordFinder.h"

// Aborts with what when condition is false: an input that breaks a promise of the code is a
// fault like a crash, and must be kept as one.
inline void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// An empty folder for this process's files, with its trailing '/', removed at exit. It lies in
// TMPDIR (scripts/fuzz.sh points that at a memory file system where it can).
inline const std::string& ScratchFolder() {
    static const TTemporaryFolder scratch("fuzz");
    static const std::string withSlash = scratch.WithSlash();
    return withSlash;
}

inline void WriteScratchFile(const std::string& fileName, std::string_view bytes) {
    Require(WriteAll(fileName, bytes), "the scratch file could not be written");
}

// The names in the scratch folder, to prove that nothing but the expected files is left there.
inline std::vector<std::string> ScratchEntries() {
    return NamesIn(ScratchFolder());
}

// The quiet user interface, installed on first use: a target must never wait on a user.
inline TQuietUserInterface& QuietUserInterface() {
    static TQuietUserInterface ui;
    static bool installed = false;
    if (!installed) {
        SetUserInterface(&ui);
        installed = true;
    }
    return ui;
}

// A word the model knows: its letters and its three attribute flags.
using TModelWord = TListedWord;

// The key of each letter a to z, '0' for q, which no key spells.
inline char KeyOfLetter(char letter) {
    static constexpr std::string_view Keys = "22233344455566670778889999";
    return Keys[static_cast<std::size_t>(letter - 'a')];
}

// The words a request must find for one segment, worked out without any dictionary query: every
// word that is not excluded, spelt by exactly the segment's keys, in alphabetical order. Only the
// low 8 bits of a segment's length reach the queries, so a segment of 256 digits or more finds
// nothing. REQUIRES: words sorted ascending, each of the letters a to z only.
inline std::vector<std::string> ModelCandidates(const std::vector<TModelWord>& words,
                                                std::string_view segment) {
    std::vector<std::string> found;
    if (segment.empty() || segment.size() > 255) {
        return found;
    }
    for (const TModelWord& word : words) {
        if (word.Excluded || word.Word.size() != segment.size()) {
            continue;
        }
        bool spelt = true;
        for (std::size_t i = 0; i < segment.size() && spelt; ++i) {
            spelt = KeyOfLetter(word.Word[i]) == segment[i];
        }
        if (spelt) {
            found.push_back(word.Word);
        }
    }
    return found;
}

// The lines a request must give for its segments' word lists: one for each combination of one
// word from each non-empty list, the last list changing fastest, each word in capitals after one
// blank; a single empty line when every list is empty.
inline std::vector<std::string> ModelPhrases(const std::vector<std::vector<std::string>>& lists) {
    std::vector<std::string> lines = {""};
    for (const std::vector<std::string>& list : lists) {
        if (list.empty()) {
            continue;
        }
        std::vector<std::string> longer;
        for (const std::string& line : lines) {
            for (const std::string& word : list) {
                std::string upper = word;
                std::transform(upper.begin(), upper.end(), upper.begin(),
                               [](char c) { return static_cast<char>(c - 'a' + 'A'); });
                longer.push_back(line + " " + upper);
            }
        }
        lines.swap(longer);
    }
    return lines;
}
