#include "words/WordFinder.h"
#include "dictionary/list/DicEntry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>

#include "base/AsciiCase.h"
#include "dictionary/UDict.h"

namespace {

constexpr char Separator = '1';

bool IsKeypadDigit(char c) {
    return c >= '1' && c <= '9';
}

// Line counts are products of up to five list lengths and can exceed every integer type, so
// they are kept as decimal text. REQUIRES: factor and addend below 2^32.
void MultiplyAddDecimal(std::string& number, std::uint64_t factor, std::uint64_t addend) {
    std::uint64_t carry = addend;
    for (auto digit = number.rbegin(); digit != number.rend(); ++digit) {
        std::uint64_t value = static_cast<std::uint64_t>(*digit - '0') * factor + carry;
        *digit = static_cast<char>('0' + value % 10);
        carry = value / 10;
    }
    for (; carry > 0; carry /= 10) {
        number.insert(number.begin(), static_cast<char>('0' + carry % 10));
    }
    std::size_t firstNonZero = number.find_first_not_of('0');
    number.erase(0, std::min(firstNonZero, number.size() - 1));
}

// The words of the segments, from the digit-key index: the same lists as SearchSegment gives on
// a list in ascending order. The keypad of a request spells no Q, so a word with a q is left out,
// as is an excluded word (the index gives a repeated word's first entry, which decides, as it
// does for ContainsWord). The segments, of one request or of several, are looked up together,
// so that their reads of memory overlap.
void IndexedSegments(const TDigitIndex& index, std::span<const std::string_view> segments,
                     std::span<TStringList* const> lists) {
    // Kept from one request to the next on each thread, so that a request allocates nothing
    // for its search; given back after a request that found a great many words.
    thread_local TDigitIndex::TWordsFound found;
    thread_local std::vector<std::string_view> words;
    constexpr std::size_t KeptFoundBytes = std::size_t{1} << 20;
    index.FindWords(segments, found);
    // The words come key by key: each list is given its words at once.
    std::size_t current = 0;
    words.clear();
    found.ForEach([&lists, &current](std::size_t key, std::string_view word, unsigned char header) {
        if (key != current) {
            lists[current]->AddAll(words);
            words.clear();
            current = key;
        }
        if ((header & EntryExcluded) == 0 && word.find('q') == std::string_view::npos) {
            words.push_back(word);
        }
    });
    if (!lists.empty()) {
        lists[current]->AddAll(words);
    }
    words.clear();
    if (found.MemoryUsed() > KeptFoundBytes) {
        found = TDigitIndex::TWordsFound();
        words = std::vector<std::string_view>();
    }
}

// Puts in cleaned the digits 1 to 9 of inputText followed by a separator that ends its last
// segment; any other character is left out and named in the two message lines it adds to
// messages.
void CleanText(std::string_view inputText, std::string& cleaned,
               std::vector<std::string>& messages) {
    // Most texts are digits alone, copied at once; from the first other character on, each
    // goes one way or the other.
    const auto other = std::find_if_not(inputText.begin(), inputText.end(), IsKeypadDigit);
    cleaned.reserve(inputText.size() + 1);
    cleaned.assign(inputText.begin(), other);
    std::string removed;
    for (auto c = other; c != inputText.end(); ++c) {
        (IsKeypadDigit(*c) ? cleaned : removed).push_back(*c);
    }
    cleaned.push_back(Separator);
    if (!removed.empty()) {
        messages.push_back("Unhandled characters \"" + removed + "\" ignored.");
        messages.push_back("********************");
    }
}

// A request keeps the room of its text, a list or a list's capitals for its next answer up to
// this much (a list of a thousand words or more); one that grew larger, for a request that found
// a great many words, is given back.
constexpr std::size_t KeptListBytes = std::size_t{1} << 14;

// Lines are copied into one block, handed out whenever the next line would not fit. The block is
// not cleared first, so a short result touches only the memory it fills. It has CopyChunk bytes
// to spare beyond its size, so that a line's parts may be copied CopyChunk bytes at a time: a
// copy's bytes beyond its part lie where the next part or line goes, and are overwritten there.
constexpr std::size_t CopyChunk = 64;

// size bytes left uninitialised. C++ libraries without make_unique_for_overwrite (emscripten's)
// get the plain new[], which is the same.
std::unique_ptr<char[]> UninitialisedBytes(std::size_t size) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<char[]>(size);
#else
    return std::unique_ptr<char[]>(new char[size]);
#endif
}

// Each thread keeps the block of its last request, so that a batch's requests, which each
// write a few lines, do not take and give back a block apiece. A block larger than
// KeptBlockBytes, taken for a long line, is given back with its request.
constexpr std::size_t KeptBlockBytes = std::size_t{1} << 20;

struct TKeptBlock {
    std::unique_ptr<char[]> Bytes;
    std::size_t Size = 0;
};

TKeptBlock& ThreadKeptBlock() {
    thread_local TKeptBlock kept;
    return kept;
}

class TTextBlocks {
public:
    TTextBlocks(TTextSink& text, std::size_t blockSize) : Text(text), BlockSize(blockSize) {
        TKeptBlock& kept = ThreadKeptBlock();
        if (kept.Bytes && kept.Size >= blockSize) {
            Block = std::move(kept.Bytes);
            Capacity = kept.Size;
        } else {
            Block = UninitialisedBytes(blockSize + CopyChunk);
            Capacity = blockSize;
        }
    }
    TTextBlocks(const TTextBlocks&) = delete;
    TTextBlocks& operator=(const TTextBlocks&) = delete;
    ~TTextBlocks() {
        TKeptBlock& kept = ThreadKeptBlock();
        if (Capacity <= KeptBlockBytes && (!kept.Bytes || kept.Size < Capacity)) {
            kept.Bytes = std::move(Block);
            kept.Size = Capacity;
        }
    }

    // Room for size bytes at the end of the block, handing the block out first when they would
    // not fit, and taking a larger block for a line longer than a block.
    char* Room(std::size_t size) {
        if (Used + size > BlockSize) {
            if (Used > 0) {
                Text.Write(std::string_view(Block.get(), Used));
                Used = 0;
            }
            if (size > BlockSize) {
                BlockSize = size;
                if (size > Capacity) {
                    Block = UninitialisedBytes(BlockSize + CopyChunk);
                    Capacity = BlockSize;
                }
            }
        }
        return Block.get() + Used;
    }
    // Takes the size bytes written at Room.
    void Take(std::size_t size) { Used += size; }
    void Put(std::string_view first, std::string_view second, std::string_view third) {
        char* at = Room(first.size() + second.size() + third.size());
        // An empty part may have no bytes at all behind it, which memcpy may not be given.
        for (std::string_view part : {first, second, third}) {
            if (!part.empty()) {
                std::memcpy(at, part.data(), part.size());
                at += part.size();
                Used += part.size();
            }
        }
    }
    void Finish() {
        if (Used > 0) {
            Text.Write(std::string_view(Block.get(), Used));
            Used = 0;
        }
    }

private:
    TTextSink& Text;
    std::size_t BlockSize;
    // The bytes Block holds before its CopyChunk spare ones: at least BlockSize.
    std::size_t Capacity = 0;
    std::unique_ptr<char[]> Block;
    std::size_t Used = 0;
};

static_assert(TCapitalWords::SpareBytes == CopyChunk,
              "a tail's line is copied CopyChunk bytes at a time from its list's capitals");

// The room a line's head is put together in. Each thread keeps it from one request to the next;
// a sink that answered another request on the same thread while writing would find it in use and
// take room of its own.
struct TEmitRoom {
    std::string Head;
    bool InUse = false;
};

// Every line of one head when the head and every tail fit in Chunk bytes: two copies of a
// constant size a line. paddedHead holds CopyChunk bytes.
// The last list's words, which vary fastest, are the tails: every line is a head followed by
// the line of one of them, as its capitals hold it.
template <std::size_t Chunk>
void PutHeadLines(const std::string& head, const TCapitalWords& tails, char* paddedHead,
                  TTextBlocks& blocks) {
    std::memcpy(paddedHead, head.data(), head.size());
    for (std::size_t i = 0; i < tails.Count(); ++i) {
        const std::size_t tailStart = tails.LineStart(i);
        const std::size_t size = head.size() + tails.LineEnd(i) - tailStart;
        char* line = blocks.Room(size);
        std::memcpy(line, paddedHead, Chunk);
        std::memcpy(line + head.size(), tails.Data() + tailStart, Chunk);
        blocks.Take(size);
    }
}

// Every line of one head, each after prefix: a word of each of the other lists, then a tail.
void PutLinesOf(const std::string& head, const TCapitalWords& tails, char* paddedHead,
                TTextBlocks& blocks) {
    if (head.size() <= CopyChunk / 2 && tails.LongestLine() <= CopyChunk / 2) {
        PutHeadLines<CopyChunk / 2>(head, tails, paddedHead, blocks);
    } else if (head.size() <= CopyChunk && tails.LongestLine() <= CopyChunk) {
        PutHeadLines<CopyChunk>(head, tails, paddedHead, blocks);
    } else {
        for (std::size_t i = 0; i < tails.Count(); ++i) {
            const std::size_t tailStart = tails.LineStart(i);
            blocks.Put(
                head, std::string_view(tails.Data() + tailStart, tails.LineEnd(i) - tailStart), {});
        }
    }
}

// The lines of every choice of one word from each of lists (each not empty) followed by one of
// tails, the last of the lists varying fastest; head is the room for a line's head.
void PutCombinations(std::string_view prefix, std::span<const TCapitalWords* const> lists,
                     const TCapitalWords& tails, std::string& head, TTextBlocks& blocks) {
    std::array<std::size_t, MaxSegments> choice{};
    char paddedHead[CopyChunk] = {};
    for (bool more = true; more;) {
        head.assign(prefix);
        for (std::size_t list = 0; list < lists.size(); ++list) {
            head.append(lists[list]->Spaced(choice[list]));
        }
        PutLinesOf(head, tails, paddedHead, blocks);
        // The next choice, the last of the other lists first.
        std::size_t list = lists.size();
        while (list > 0 && ++choice[list - 1] == lists[list - 1]->Count()) {
            choice[--list] = 0;
        }
        more = list > 0;
    }
}

} // namespace

void SearchSegment(TDic& dictionary, std::string_view segment, int position,
                   const std::string& prefix, TStringList& list) {
    std::string_view letters = KeypadLetters[static_cast<std::size_t>(segment[position - 1] - '1')];
    const auto segmentLength = static_cast<std::uint8_t>(segment.size());
    std::string candidate = prefix;
    candidate.push_back(' ');
    for (char letter : letters) {
        candidate.back() = LowerAscii(letter);
        if (!dictionary.HasPrefix(candidate, static_cast<std::int32_t>(candidate.size()),
                                  segmentLength)) {
            continue;
        }
        if (static_cast<std::size_t>(position) == segment.size()) {
            bool excluded = false, flag5 = false, flag4 = false;
            if (dictionary.ContainsWord(candidate, excluded, flag5, flag4) && !excluded) {
                list.Add(candidate);
            }
        } else {
            SearchSegment(dictionary, segment, position + 1, candidate, list);
        }
    }
}

TRequest::TRequest(TDic& dictionary, std::string_view inputText) {
    Answer(dictionary, inputText);
}

// The segments of one or more requests that the digit-key index answers, with the list each
// fills, looked up together once every request's segments are known.
struct TRequest::TIndexedSegments {
    const TDigitIndex* Index = nullptr;
    std::vector<std::string_view> Segments;
    std::vector<TStringList*> Lists;
};

void TRequest::Answer(TDic& dictionary, std::string_view inputText) {
    TRequest* const request = this;
    AnswerTogether(dictionary, std::span(&inputText, 1), std::span(&request, 1));
}

void TRequest::AnswerTogether(TDic& dictionary, std::span<const std::string_view> inputTexts,
                              std::span<TRequest* const> requests) {
    // Kept from one call to the next on each thread, as the index's lookups keep theirs.
    thread_local TIndexedSegments indexed;
    indexed.Index = nullptr;
    indexed.Segments.clear();
    indexed.Lists.clear();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        TRequest& request = *requests[i];
        request.MessageLines.clear();
        CleanText(inputTexts[i], request.Cleaned, request.MessageLines);
        // An empty segment (a 1 at the start or two in a row) counts among the five and
        // contributes an empty list; everything after the fifth segment is dropped.
        const auto separators = static_cast<std::size_t>(
            std::count(request.Cleaned.begin(), request.Cleaned.end(), Separator));
        request.UseLists(std::min<std::size_t>(separators, MaxSegments));
        request.FindSegments(dictionary, request.Cleaned, indexed);
    }
    if (!indexed.Segments.empty()) {
        IndexedSegments(*indexed.Index, indexed.Segments, indexed.Lists);
    }
    for (TRequest* request : requests) {
        request->MakeCapitals();
        if (request->Cleaned.capacity() > KeptListBytes) {
            request->Cleaned = std::string();
        }
    }
}

void TRequest::UseLists(std::size_t count) {
    // A list is emptied as it is left or taken, keeping its room unless it grew too large.
    auto empty = [](TStringList& list) {
        if (list.MemoryUsed() > KeptListBytes) {
            list.Clear();
        } else {
            list.ClearKeepingRoom();
        }
    };
    while (SegmentCandidates.size() > count) {
        SpareLists.push_back(std::move(SegmentCandidates.back()));
        SegmentCandidates.pop_back();
        empty(SpareLists.back());
    }
    for (TStringList& list : SegmentCandidates) {
        empty(list);
    }
    SegmentCandidates.reserve(MaxSegments);
    while (SegmentCandidates.size() < count) {
        if (SpareLists.empty()) {
            SegmentCandidates.emplace_back();
        } else {
            SegmentCandidates.push_back(std::move(SpareLists.back()));
            SpareLists.pop_back();
        }
    }
}

void TRequest::FindSegments(TDic& dictionary, std::string_view cleaned, TIndexedSegments& indexed) {
    // The lists are all made before the search and never move during it, so that the index's
    // lookups can hold them. The index answers as the scan does only over a list in ascending
    // order; any other list is spelt out by the scan itself, at once.
    if (dictionary.IndexStale) {
        dictionary.RebuildLetterIndex();
    }
    const bool useIndex = dictionary.Settings.UseDigitIndex && dictionary.HasRestartIndex();
    std::size_t start = 0;
    for (TStringList& list : SegmentCandidates) {
        const std::size_t end = cleaned.find(Separator, start);
        std::string_view segment = cleaned.substr(start, end - start);
        if (!segment.empty()) {
            const TDigitIndex* segmentIndex = useIndex ? dictionary.IndexForRequests() : nullptr;
            if (segmentIndex != nullptr) {
                // The scan's lengths are single bytes: a segment of 256 digits or more finds
                // nothing there, so it is not looked up.
                if (segment.size() <= std::numeric_limits<std::uint8_t>::max()) {
                    indexed.Index = segmentIndex;
                    indexed.Segments.push_back(segment);
                    indexed.Lists.push_back(&list);
                }
            } else {
                SearchSegment(dictionary, segment, 1, "", list);
            }
        }
        start = end + 1;
    }
}

void TRequest::MakeCapitals() {
    for (std::size_t segment = 0; segment < SegmentCandidates.size(); ++segment) {
        const TStringList& list = SegmentCandidates[segment];
        TCapitalWords& words = Capitals[segment];
        words.Clear(KeptListBytes);
        words.Assign(list);
    }
}

void TCapitalWords::Assign(const TStringList& list) {
    const auto count = static_cast<std::size_t>(list.Count());
    // A blank more than the list's lines for each word.
    Bytes.resize(list.Lines().size() + count + SpareBytes);
    Ends.resize(count);
    Longest = 0;
    char* const bytes = Bytes.data();
    std::size_t cursor = 0, at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view word = list.Next(cursor);
        const std::size_t start = at;
        bytes[at++] = ' ';
        std::transform(word.begin(), word.end(), bytes + at, UpperAscii);
        at += word.size();
        Ends[i] = at;
        bytes[at++] = '\n';
        Longest = std::max(Longest, at - start);
    }
}

void TCapitalWords::Clear(std::size_t keptBytes) {
    Longest = 0;
    if (Bytes.capacity() + Ends.capacity() * sizeof(std::size_t) > keptBytes) {
        Bytes = std::string();
        Ends = std::vector<std::size_t>();
    } else {
        Bytes.clear();
        Ends.clear();
    }
}

void TRequest::Emit(TLineSink& lines) const {
    for (const std::string& line : MessageLines) {
        lines.Append(line);
    }
    std::string phrase;
    EmitPhrases(0, phrase, lines);
}

void TRequest::EmitPhrases(int depth, std::string& phrase, TLineSink& lines) const {
    if (depth == static_cast<int>(SegmentCandidates.size())) {
        lines.Append(phrase);
        return;
    }
    const TCapitalWords& words = Capitals[static_cast<std::size_t>(depth)];
    if (words.Count() == 0) {
        EmitPhrases(depth + 1, phrase, lines);
        return;
    }
    const std::size_t kept = phrase.size();
    for (std::size_t i = 0; i < words.Count(); ++i) {
        phrase.push_back(' ');
        phrase.append(words[i]);
        EmitPhrases(depth + 1, phrase, lines);
        phrase.resize(kept);
    }
}

void TRequest::EmitText(std::string_view prefix, TTextSink& text, std::size_t blockSize) const {
    TTextBlocks blocks(text, blockSize);
    for (const std::string& line : MessageLines) {
        blocks.Put(prefix, line, "\n");
    }
    std::array<const TCapitalWords*, MaxSegments> lists{};
    std::size_t listCount = 0;
    for (std::size_t i = 0; i < SegmentCandidates.size(); ++i) {
        const TCapitalWords& words = Capitals[i];
        if (words.Count() > 0 && listCount < lists.size()) {
            lists[listCount++] = &words;
        }
    }
    if (listCount == 0) {
        blocks.Put(prefix, "\n", {});
        blocks.Finish();
        return;
    }
    thread_local TEmitRoom kept;
    TEmitRoom own;
    TEmitRoom& room = kept.InUse ? own : kept;
    room.InUse = true;
    try {
        PutCombinations(prefix, std::span(lists.data(), listCount - 1), *lists[listCount - 1],
                        room.Head, blocks);
        blocks.Finish();
    } catch (...) {
        room.InUse = false;
        throw;
    }
    room.InUse = false;
}

std::string TRequest::LineCount() const {
    std::string count = "1";
    for (const TStringList& list : SegmentCandidates) {
        if (list.Count() > 0) {
            MultiplyAddDecimal(count, static_cast<std::uint64_t>(list.Count()), 0);
        }
    }
    MultiplyAddDecimal(count, 1, MessageLines.size());
    return count;
}

void RunRequest(TDic& dictionary, std::string_view inputText, TLineSink& lines) {
    lines.Clear();
    TRequest request(dictionary, inputText);
    request.Emit(lines);
}

bool PrepareSharedRequests(TDic& dictionary) {
    if (dictionary.IndexStale) {
        dictionary.RebuildLetterIndex();
    }
    if (!dictionary.Settings.UseDigitIndex || !dictionary.HasRestartIndex()) {
        return false;
    }
    dictionary.DigitIndex();
    return true;
}
