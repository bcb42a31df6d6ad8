// The digit-key index: every word of a dictionary's list under its key on the standard keypad,
// so that the words a digit string spells are found by one search instead of by spelling out the
// string letter by letter. It keeps no copy of the words: it holds the list positions of the
// distinct words ordered by key, then word, and decodes a word from the list where it stands
// (from the dictionary's restart words, or its own when the dictionary has none).
//
// Lifetime and threads: an index describes the list as it was at Build and reads the list's bytes
// and the dictionary's restart words afterwards, so it is valid only while the dictionary keeps
// that list and that restart index (no load, no RebuildLetterIndex, no change of the entries).
// Once built it is never written: any number of threads may query one index at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dictionary/list/OffsetTable.h"

struct TRestartIndex;
class TStringList;
namespace DigitIndexBuild {
struct TRecord;
struct TRanks;
} // namespace DigitIndexBuild

// A word's digit key is its letters on today's standard keypad: 2 abc, 3 def, 4 ghi, 5 jkl,
// 6 mno, 7 pqrs, 8 tuv, 9 wxyz. Words holding a byte outside a to z have no key and are absent.
class TDigitIndex {
public:
    // Every SampleStep-th rank's key head is sampled, so a search decodes words only within the
    // stretch between two samples.
    static constexpr std::size_t SampleStep = 16;

    TDigitIndex() = default;
    // Indexes the words of list as they are now; each distinct word once, with the header byte
    // (excluded / flag5 / flag4 bits, as in DicEntry.h) of its first entry. The header is read
    // from the list when a word is visited, so a flag set since (ExcludeWord) shows. restarts is
    // the list's restart index where it describes the list as it is now and the list ascends
    // (TDic::UsableRestarts), else null. A large ascending list is read and sorted on several
    // threads. Both must outlive the index.
    void Build(const TStringList& list, const TRestartIndex* restarts);
    // Calls visit(std::string_view word, unsigned char header) for every word whose key equals
    // key (digits '2'..'9'), in ascending word order. Nothing for an empty key or other digits.
    // The word's view is valid during the call only.
    template <typename TVisit> void ForEachWord(std::string_view key, TVisit&& visit) const {
        if (!IsKey(key)) {
            return;
        }
        // The words of key lie in the window, in a row, and carry key's tag: only those of the
        // tag are decoded, and the first word above key ends the search.
        std::size_t low = 0, high = 0;
        Window(key, low, high);
        const std::uint8_t tag = TagOf(key);
        std::string word;
        unsigned char header = 0;
        for (std::size_t rank = low; rank < high; ++rank) {
            if (Tags[rank] != tag) {
                continue;
            }
            DecodePosition(PositionAt(rank), word, header);
            const int order = CompareKey(word, key);
            if (order > 0) {
                return;
            }
            if (order == 0) {
                visit(std::string_view(word), header);
            }
        }
    }
    // The words of several keys, found together so that the memory reads of one key's search
    // overlap those of the others instead of waiting for them: on a large dictionary nearly every
    // step of a search reads memory that is in no cache.
    class TWordsFound {
    public:
        // Calls visit(std::size_t key, std::string_view word, unsigned char header) for every
        // word found, key being its key's place among the keys given: key by key in the order
        // given, and within a key what ForEachWord gives for it, in the same order. A visit
        // that takes a fourth argument is given the word's position in the list too.
        template <typename TVisit> void ForEach(TVisit&& visit) const {
            for (const TWord& found : Words) {
                const std::string_view word =
                    std::string_view(Bytes).substr(found.Start, found.Length);
                if constexpr (std::is_invocable_v<TVisit, std::size_t, std::string_view,
                                                  unsigned char, std::uint32_t>) {
                    visit(static_cast<std::size_t>(found.Key), word, found.Header, found.Position);
                } else {
                    visit(static_cast<std::size_t>(found.Key), word, found.Header);
                }
            }
        }
        // Heap bytes held.
        std::size_t MemoryUsed() const;

    private:
        friend class TDigitIndex;
        struct TWord {
            std::uint32_t Key;
            std::uint32_t Start;
            std::uint32_t Length;
            std::uint32_t Position;
            unsigned char Header;
        };
        // Where a key's words lie: the samples of its leading digits, then the ranks between two
        // samples, and its tag.
        struct TWindow {
            std::uint64_t Head;
            std::uint32_t FirstSample, EndSample;
            std::size_t Low, High;
            std::uint8_t Tag;
            bool IsKey;
        };
        // A rank of a key's window that carries the key's tag, and where its word is read.
        struct TCandidate {
            std::uint32_t Key;
            std::uint32_t Position;
            std::size_t Cursor;
            std::uint32_t RestartStart, RestartEnd;
        };
        std::vector<TWord> Words;
        std::string Bytes;
        std::vector<TWindow> Windows;
        std::vector<TCandidate> Candidates;
        std::string Scratch;
    };
    // Finds the words of every key of keys into found, which a caller may keep from one call to
    // the next so that its room is reused.
    void FindWords(std::span<const std::string_view> keys, TWordsFound& found) const;
    // True when some indexed word's key begins with keyPrefix (lets a caller stop extending).
    bool HasKeyWithPrefix(std::string_view keyPrefix) const;
    std::size_t MemoryUsed() const; // heap bytes held
    // The number of distinct words indexed.
    std::size_t Count() const { return RankCount; }

private:
    // True for a string of the digits 2 to 9 only, and not empty.
    static bool IsKey(std::string_view key);
    // The order of word's key against key: below 0, 0 or above 0. REQUIRES: word holds only
    // the letters a to z, key only the digits 2 to 9.
    static int CompareKey(std::string_view word, std::string_view key);
    static std::uint8_t TagOf(std::string_view key);
    // IsKey, KeyHead and TagOf of key in one reading: false when key is no key, else true with
    // head and tag set.
    static bool ReadKey(std::string_view key, std::uint64_t& head, std::uint8_t& tag);
    // The ranks low to high - 1 hold every word of key.
    void Window(std::string_view key, std::size_t& low, std::size_t& high) const;
    // The same for the key of head, whose leading digits have the samples firstSample to
    // endSample - 1.
    void WindowOf(std::uint64_t head, std::uint32_t firstSample, std::uint32_t endSample,
                  std::size_t& low, std::size_t& high) const;
    // The rank of the first word whose key is not below key. decoded tells whether word and
    // header hold that rank's word and header.
    std::size_t LowerBound(std::string_view key, std::string& word, unsigned char& header,
                           bool& decoded) const;
    // The word at rank (0 to Count() - 1) and the header of its entry.
    void DecodeRank(std::size_t rank, std::string& word, unsigned char& header) const;
    std::uint32_t PositionAt(std::size_t rank) const;
    // The word of the list's entry at position and that entry's header (0 for an empty entry).
    void DecodePosition(std::uint32_t position, std::string& word, unsigned char& header) const;
    // The same from the start of position's group in the list (cursor) and in the restart words
    // (restartStart to restartEnd), as LocateGroup gives them.
    void DecodeFromGroup(std::uint32_t position, std::size_t cursor, std::uint32_t restartStart,
                         std::uint32_t restartEnd, std::string& word, unsigned char& header) const;
    // The same into the first bytes of room, which grows as it needs and never shrinks; the
    // word's length.
    std::size_t DecodeInto(std::uint32_t position, std::size_t cursor, std::uint32_t restartStart,
                           std::uint32_t restartEnd, std::string& room,
                           unsigned char& header) const;
    void LocateGroup(std::uint32_t position, std::size_t& cursor, std::uint32_t& restartStart,
                     std::uint32_t& restartEnd) const;
    // The steps of FindWords, each for every key or candidate before the next begins.
    void FindWindows(std::span<const std::string_view> keys, TWordsFound& found) const;
    void FindCandidates(TWordsFound& found) const;
    void DecodeCandidates(std::span<const std::string_view> keys, TWordsFound& found) const;

    // One word of the list as the build reads it, the ranks it decides, and its steps.
    using TRecord = DigitIndexBuild::TRecord;
    using TRanks = DigitIndexBuild::TRanks;
    void UseRestartWords(const TRestartIndex* restarts);
    std::vector<std::vector<TRecord>> ReadAllRecords(bool ascending);
    // The records of the positions first to end - 1, in list order.
    void ReadRecords(std::size_t first, std::size_t end, bool ascending,
                     std::vector<TRecord>& records);
    // Puts the word at position in word, true when it repeats the word before it.
    bool ReadRunStart(std::size_t position, std::string& word) const;
    void KeepOwnRestartWord(const std::string& word);
    TRanks RankRecords(const std::vector<TRecord>& records, bool ascending) const;
    // Ranks the records first to last - 1, which share a head, by key and word.
    void RankTied(const std::vector<TRecord>& records, std::size_t first, std::size_t last,
                  TRanks& ranks) const;
    void BuildLeadTable();
    void PackPositions(const std::vector<std::uint32_t>& positions, std::size_t listCount);

    const TStringList* List = nullptr;
    // The word of every GroupSize-th entry, back to back, with the start of each and one start
    // more: the dictionary's own restart index when it has one, which keeps only some letters of
    // each (UDict.h), else this index's copy of the whole words.
    const char* RestartBytes = nullptr;
    const TOffsetTable* RestartStarts = nullptr;
    bool RestartWordsWhole = false;
    std::string OwnRestartWords;
    TOffsetTable OwnRestartStarts;
    // The list position of every indexed word, ordered by key, then word, each in PositionBits
    // bits, packed into words of PackedWordBits from the lowest bit up.
    static constexpr unsigned PackedWordBits = 64;
    std::vector<std::uint64_t> PackedPositions;
    unsigned PositionBits = 1;
    std::size_t RankCount = 0;
    // For each value of the first LeadDigits key digits (codes 0 to 8, read as a number in base
    // 9), the first sample whose leading digits are not below it; one row more ends the samples.
    std::vector<std::uint32_t> LeadStarts = {0, 0};
    unsigned LeadDigits = 0;
    std::uint32_t LeadOf(std::uint64_t head) const;
    // The tag of each rank's key.
    std::vector<std::uint8_t> Tags;
    // The leading key digits of every SampleStep-th rank, packed by KeyHead, so that a search
    // decodes words only within one stretch between samples.
    std::vector<std::uint64_t> SampleHeads;
};
