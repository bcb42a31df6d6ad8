// The dictionary: TDic keeps a front-coded word list (WordList) with a per-letter index, answers
// whole-word and prefix queries by one forward range scan, opens dictionary files in either form
// and finds its large dictionary through Dic.ini. TDicForm owns the file-open dialog, and
// MainDictionary is the program's one TDic.
//
// The entry format is written down in DicEntry.h; the scans and queries are defined in
// DicScan.cpp, the indexes' upkeep in DicIndex.cpp and the opening and saving of files in
// DicFiles.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/index/DigitIndex.h"
#include "dictionary/index/LetterIndex.h"
#include "dictionary/index/RestartIndex.h"
#include "dictionary/list/OffsetTable.h"
#include "dictionary/list/StringList.h"
#include "platform/Locations.h"
#include "platform/UserInterface.h"

struct TScanBounds {
    unsigned char FirstLetter = 0;
    unsigned char LastLetter = 0;
    std::uint8_t MinLength = 0;
    std::uint8_t MaxLength = 0;
};

// How TDic indexes and searches its list where more than one way gives the same result. The
// program keeps the defaults; tests and benchmarks set others to compare the ways.
struct TDicSettings {
    // Queries start their scan at the last restart point below the query instead of at the
    // letter's first entry; the result and the scan state afterwards are the same. False makes
    // every query scan from the letter's start.
    bool UseRestartIndex = true;
    // Requests find a segment's words in the digit-key index when the restart index is in use.
    // False makes them spell every segment out through HasPrefix and ContainsWord.
    bool UseDigitIndex = true;
    // The number of runs a rebuild reads the list in at once; 0 lets the list's size and the
    // processors decide. Every number gives the same index.
    std::size_t IndexRuns = 0;
};

class TDic {
public:
    // The program's own folder is ExeFolder, and Dic.ini is read for the large dictionary:
    // beside the program, or for an installed program the user's (Locations.h).
    TDic();
    // The same with a given folder, which must end with '/'.
    explicit TDic(std::string exeFolder);

    TStringList WordList;
    unsigned char ScanFirstLetter = 0;
    unsigned char ScanLastLetter = 0;
    std::uint8_t ScanMinLength = 0;
    std::uint8_t ScanMaxLength = 0;
    TScanBounds SavedScanBounds;
    std::int32_t ScanPosition = -1;
    std::string ScanWord;
    std::string ScanPreviousWord;
    std::int32_t LetterIndex[LetterIndexSlots] = {};
    bool IndexStale = true;
    std::string ExeFolder;
    std::int32_t MaxWordLength = 0;
    std::string FileName;
    std::string LargeDictionaryFile;
    TDicSettings Settings;

    // True when queries can start at restart points: the restart index was built from the list
    // as it is now, and found its words in ascending order.
    bool HasRestartIndex() const {
        return RestartIndexUsable && RestartGeneration == WordList.Generation();
    }
    // A number that changes whenever the list or its restart index changes (both counts only
    // grow), so that what is built over the dictionary knows when to build again.
    std::uint64_t Version() const { return WordList.Generation() + RestartBuilds; }
    // Heap bytes held by the word list and the restart index.
    std::size_t MemoryUsed() const;
    // The restart index: of the word of every GroupSize-th entry, the letters that its entry
    // takes from the word before (at most 15) and the first two of its own, back to back,
    // followed by eight bytes, and the start of each, one start more than the restart points;
    // the word's other letters are the rest of its entry's (RestOfRestartWord). They describe
    // the list only while HasRestartIndex() is true.
    const std::string& RestartWordBytes() const { return Restarts.Words; }
    const TOffsetTable& RestartWordStarts() const { return Restarts.Starts; }
    // The word of restart point k: its kept letters, then the rest of its entry's.
    // REQUIRES: HasRestartIndex(), k < RestartWordStarts().Size() - 1.
    std::string RestartWord(std::size_t k) const;
    // True when the restart index keeps whole words, as it does for a list whose restart entries
    // take fewer letters from the word before than their prefix counts say.
    bool RestartWordsAreWhole() const { return Restarts.Whole; }
    // The restart index while HasRestartIndex() is true, else null: what a digit-key index of
    // the list is built with.
    const TRestartIndex* UsableRestarts() const { return HasRestartIndex() ? &Restarts : nullptr; }

    // The digit-key index of the list as it is now, built on first need and kept until the list
    // or its restart index changes.
    const TDigitIndex& DigitIndex();
    // The digit-key index for the next segment of a request, or nullptr when the segment is to be
    // spelt out by the scan. Building the index costs about what the scans of one segment for
    // every 4,096 words cost, so it is built once the scans have taken that many, and never for
    // the first segment: a run of a few requests never pays for it, a long run pays at most twice
    // the least it could.
    const TDigitIndex* IndexForRequests();

    // Derives LetterIndex and MaxWordLength from WordList and clears IndexStale. An entry whose
    // word has no first letter, or one outside a to z, leaves the current letter unchanged, so
    // only the 27 slots are ever written.
    void RebuildLetterIndex();

    // Starts a scan over the words whose first letter lies from first to last and whose length
    // lies from minLength to maxLength. A letter outside A to Z and a to z makes the scan empty.
    void BeginScan(unsigned char first, std::uint8_t minLength, unsigned char last,
                   std::uint8_t maxLength);
    // The next word of the scan; false at the end of its range or of the list.
    bool NextWord(std::string& word, bool& excluded, bool& flag5, bool& flag4);

    // True for a non-empty word of the letters a to z (after A to Z are lowered) no longer than
    // MaxWordLength. Leaves the scan state alone.
    bool IsLetterWord(std::string word) const;
    // True when word is in the dictionary, whatever its flags, which are then set. The four scan
    // bounds are put back afterwards; the scan position and words are not.
    bool ContainsWord(std::string word, bool& excluded, bool& flag5, bool& flag4);
    // True when some word that is not excluded begins with prefix and has a length from
    // minLength to maxLength.
    bool HasPrefix(std::string prefix, std::int32_t minLength, std::uint8_t maxLength);
    void SaveScanBounds();
    void RestoreScanBounds();

    // Replaces the dictionary with the one in the file name; an empty name asks the user in the
    // dialog. A missing file is shown as "Dictionary file <name> not found" (a NUL byte in the
    // name, which names no file, shown as \0) and leaves the list empty. A file that exists but
    // cannot be read, or that does not fit in the memory at hand, throws EInOutError naming the
    // file; the list is left empty.
    void OpenDictionary(const std::string& name);
    // Resolves the large dictionary through Dic.ini (asking the user when the file is missing and
    // writing an accepted choice back) and opens it. When Dic.ini cannot be written the error
    // report says so, and that the choice is used for this run only; the choice is opened all
    // the same.
    void OpenLargeDictionary();

    // Marks word excluded when the dictionary holds it; false when it does not.
    bool ExcludeWord(const std::string& word);
    // Marks excluded every dictionary word of the file, read by the word-list text rules; the
    // number of words marked. Throws EInOutError naming the file when it cannot be read.
    int ExcludeWordsOf(const std::string& fileName);
    // Writes WordList as a compressed dictionary file, one entry a line, LF; a failed save leaves
    // an existing file as it was. Throws EInOutError naming the file.
    void SaveToFile(const std::string& fileName) const;

private:
    // NextWord without handing out a copy: the word is ScanWord.
    bool NextScanWord(bool& excluded, bool& flag5, bool& flag4);
    // IsLetterWord for a word whose capitals are already lowered, without a copy: the queries
    // lower their argument once themselves.
    bool IsLoweredLetterWord(std::string_view word) const;
    // Moves the scan that BeginScan just started to the last restart point of its range whose
    // word is below query, when the restart index describes the list as it is now. Every entry
    // passed over is below query, so the scan would have passed over it too.
    void SkipToRestartBelow(std::string_view query, bool& excluded, bool& flag5, bool& flag4);
    // Moves the scan to restart point `restart`, as if it had just decoded its entry.
    void ScanFromRestart(std::size_t restart, bool& excluded, bool& flag5, bool& flag4);

    // Beside the program, or where an installed program keeps them (Locations.h).
    std::string IniFileName() const { return DicIniFile(ExeFolder); }
    std::string DefaultLargeDictionary() const { return BundledDictionaryFile(ExeFolder); }

    // The restart index, as RestartWordBytes() tells. It is usable only when the words of the
    // list are in ascending order, as they are in every well-formed dictionary, and only for the
    // list it was built from.
    TRestartIndex Restarts;
    bool RestartIndexUsable = false;
    std::uint64_t RestartGeneration = 0;
    std::uint64_t RestartBuilds = 0;
    // Where the scan read last, so that reading on costs no search.
    std::int32_t CursorPosition = -1;
    std::size_t CursorOffset = 0;
    std::uint64_t CursorVersion = 0;
    // The digit-key index, and the Version() it describes.
    TDigitIndex FDigitIndex;
    bool DigitIndexBuilt = false;
    std::uint64_t DigitIndexVersion = 0;
    // The segments spelt out by the scan since the dictionary last changed.
    std::uint64_t ScannedSegments = 0;
    std::uint64_t ScannedVersion = 0;
};

// The hidden form that owns the file-open dialog; never shown itself.
class TDicForm {
public:
    TDicForm();
    TOpenDialog OpenDialog1;
};

// The program's one TDicForm: absent at start, created on first need, then kept.
extern std::unique_ptr<TDicForm> DicForm;
void EnsureDicForm();
// Ends the dialog's life with the main window's, and gives each test a fresh dialog.
void ReleaseDicForm();

// The program's one dictionary, created once at start by CreateMainDictionary and never replaced.
extern TDic* MainDictionary;
void CreateMainDictionary();
