#include "phone/CommonWords.h"

#include <algorithm>
#include <iterator>

namespace {

// A chunk of the table: a view of one string literal, whose length the compiler knows, so that
// no constant evaluation counts its bytes one by one (clang stops at a step limit when it does).
struct TChunk : std::string_view {
    template <std::size_t Size>
    constexpr TChunk(const char (&text)[Size]) : std::string_view(text, Size - 1) {}
};

// Every listed word in ascending byte order, its letters followed by one capital, 'A' for cost
// 0 on, or LeadingCost0 for cost 0 on of a word that leads to another: the entries lie back to back
// in chunks, each chunk starting and ending with an entry.
constexpr TChunk Chunks[] = {
#include "phone/CommonWordsTable.inc"
};
constexpr std::size_t ChunkCount = std::size(Chunks);

constexpr char LeadingCost0 = 'M';
static_assert(LeadingCost0 == 'A' + MaxListedCost + 1);

bool IsTerminator(char c) {
    return c >= 'A' && c <= 'Z';
}

// The entry of chunk starting at at: its word and where the next entry starts.
std::string_view WordAt(std::string_view chunk, std::size_t at, std::size_t& next) {
    std::size_t end = at;
    while (end < chunk.size() && !IsTerminator(chunk[end])) {
        ++end;
    }
    next = std::min(end + 1, chunk.size());
    return chunk.substr(at, end - at);
}

// The start of the entry that holds the byte at offset, or offset itself when one starts there.
std::size_t EntryStart(std::string_view chunk, std::size_t offset) {
    while (offset > 0 && !IsTerminator(chunk[offset - 1])) {
        --offset;
    }
    return offset;
}

// The start of the first entry from low (an entry's start) whose word is not below word, or
// chunk's size when there is none; high bounds the search, an entry's start or the size.
std::size_t LowerBound(std::string_view chunk, std::size_t low, std::size_t high,
                       std::string_view word) {
    while (low < high) {
        const std::size_t middle = EntryStart(chunk, low + (high - low) / 2);
        std::size_t next = 0;
        if (WordAt(chunk, middle, next) < word) {
            low = next;
        } else {
            high = middle;
        }
    }
    return low;
}

} // namespace

TCommonWord TCommonWords::Find(std::string_view word) {
    // The place kept is where the word asked before would stand: every entry before it is below
    // that word. A word not below it stands there or a few entries on, which are read one by
    // one; anything further, or a word below the last, is searched for.
    constexpr int NearEntries = 8;
    std::size_t next = 0;
    bool found = false;
    if (Asked && word >= Previous) {
        for (int step = 0; step < NearEntries && At < Chunks[Chunk].size(); ++step) {
            if (WordAt(Chunks[Chunk], At, next) >= word) {
                found = true;
                break;
            }
            At = next;
        }
    }
    if (!found) {
        // The last chunk whose first word is not above word, then the word within it.
        Chunk = 0;
        while (Chunk + 1 < ChunkCount && WordAt(Chunks[Chunk + 1], 0, next) <= word) {
            ++Chunk;
        }
        At = LowerBound(Chunks[Chunk], 0, Chunks[Chunk].size(), word);
    }
    Asked = true;
    Previous.assign(word);
    const std::string_view chunk = Chunks[Chunk];
    if (At >= chunk.size()) {
        return {};
    }
    const std::string_view listed = WordAt(chunk, At, next);
    if (listed != word) {
        return {};
    }
    const char mark = chunk[next - 1];
    const bool leads = mark >= LeadingCost0;
    return {std::min(MaxListedCost, mark - (leads ? LeadingCost0 : 'A')), leads};
}
