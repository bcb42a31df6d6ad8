// The word finder: one request turns a digit text into phrase lines. It cleans the text, cuts it
// at each 1 into at most five segments, finds each segment's words (all segments together in the
// dictionary's digit-key index over a list in ascending order, else spelt out over the letters
// of its keys for as long as the dictionary confirms some word can still follow; the two give
// the same lists), and writes one line for every combination of one word per segment. All word
// knowledge comes from the dictionary.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/DigitKeys.h"
#include "dictionary/list/StringList.h"

class TDic;

inline constexpr int MaxSegments = 5;

// Where a request's lines go: the result box of the window, standard output, a test's vector.
class TLineSink {
public:
    virtual ~TLineSink() = default;
    virtual void Clear() = 0;
    virtual void Append(std::string_view line) = 0;
};

// Where a request's lines go as text, in blocks of many lines: standard output.
class TTextSink {
public:
    virtual ~TTextSink() = default;
    virtual void Write(std::string_view bytes) = 0;
};

// One list's words in capitals, as the lines show them: each after a blank and followed by a
// line feed, back to back, with where each line feed stands, and SpareBytes bytes beyond the last,
// so that a word's line may be copied in blocks of up to that many bytes.
class TCapitalWords {
public:
    static constexpr std::size_t SpareBytes = 64;

    // Makes the list the words of list (whose entries are words of lower case) in capitals.
    void Assign(const TStringList& list);
    // Empties the list; its room is kept unless it holds more than keptBytes.
    void Clear(std::size_t keptBytes);
    std::size_t Count() const { return Ends.size(); }
    std::string_view operator[](std::size_t index) const {
        const std::size_t start = LineStart(index) + 1;
        return std::string_view(Bytes.data() + start, Ends[index] - start);
    }
    // The word at index after its blank.
    std::string_view Spaced(std::size_t index) const {
        const std::size_t start = LineStart(index);
        return std::string_view(Bytes.data() + start, Ends[index] - start);
    }
    // Where the line of the word at index (its blank, letters and line feed) begins and ends in
    // Data().
    std::size_t LineStart(std::size_t index) const { return index == 0 ? 0 : Ends[index - 1] + 1; }
    std::size_t LineEnd(std::size_t index) const { return Ends[index] + 1; }
    const char* Data() const { return Bytes.data(); }
    // The bytes of the longest line.
    std::size_t LongestLine() const { return Longest; }

private:
    std::string Bytes;
    std::vector<std::size_t> Ends;
    std::size_t Longest = 0;
};

// One request over one input text: the message lines and the candidate list of each segment.
// A request may be answered again with another text (Answer), as a batch does line after line:
// it then keeps the room of its text and lists, so that a run of short requests allocates
// nothing after the first few.
class TRequest {
public:
    // A request of no text and no lists, for Answer to fill.
    TRequest() = default;
    // Cleans inputText, splits it and searches every segment in dictionary.
    TRequest(TDic& dictionary, std::string_view inputText);
    // Replaces what the request holds with the answer to inputText, exactly as a request made
    // for inputText would hold it.
    void Answer(TDic& dictionary, std::string_view inputText);
    // Answers inputTexts[i] into *requests[i] for every i, as Answer answers each, looking the
    // segments of all of them up in the digit-key index together, so that the reads of memory
    // of one request's search overlap those of the others instead of waiting for them.
    // REQUIRES: as many requests as texts, no request twice.
    static void AnswerTogether(TDic& dictionary, std::span<const std::string_view> inputTexts,
                               std::span<TRequest* const> requests);

    // Empty, or the line naming the removed characters and the line of twenty asterisks.
    std::vector<std::string> MessageLines;
    // One list per segment found (one to five), each in alphabetical order, lower case.
    std::vector<TStringList> SegmentCandidates;

    // Appends the message lines, then one line per combination of one word from each non-empty
    // list: each word in capitals after one blank; a single empty line when every list is empty.
    void Emit(TLineSink& lines) const;
    // Appends the lines of every combination of the lists from depth on, each after phrase.
    void EmitPhrases(int depth, std::string& phrase, TLineSink& lines) const;
    // Writes the text of the lines Emit would append, each after prefix and ended by a line
    // feed, in blocks of at most blockSize bytes (a longer line in a block of its own).
    void EmitText(std::string_view prefix, TTextSink& text,
                  std::size_t blockSize = TextBlockSize) const;
    static constexpr std::size_t TextBlockSize = 1 << 18;
    // The number of lines Emit would append, as a decimal number, without generating them.
    std::string LineCount() const;

private:
    // The steps of an answer: count empty lists in SegmentCandidates, each segment's list
    // (those the index answers put on indexed, to be looked up with the other requests'), then
    // the lists in capitals.
    struct TIndexedSegments;
    void UseLists(std::size_t count);
    void FindSegments(TDic& dictionary, std::string_view cleaned, TIndexedSegments& indexed);
    void MakeCapitals();

    // Each list's words in capitals, made once per request: the first
    // SegmentCandidates.size() of them.
    std::array<TCapitalWords, MaxSegments> Capitals;
    // The text's digits and a separator, kept for the room it holds.
    std::string Cleaned;
    // Lists of earlier answers, emptied, whose room the next answer's lists take.
    std::vector<TStringList> SpareLists;
};

// The whole request as the Generate button runs it: clears lines, then appends the request's.
void RunRequest(TDic& dictionary, std::string_view inputText, TLineSink& lines);

// Readies dictionary for requests that only read it, and tells whether they do: true when the
// digit-key index answers them (its list is in ascending order), so that any number of threads
// may run requests at once until the dictionary changes; false when the scan spells them out,
// which moves the dictionary's scan state, so that requests must run one at a time.
bool PrepareSharedRequests(TDic& dictionary);

// Appends to list every word of segment's length spelt by segment from position on (from 1)
// after prefix. REQUIRES: segment holds at least one digit, 2 to 9.
void SearchSegment(TDic& dictionary, std::string_view segment, int position,
                   const std::string& prefix, TStringList& list);
