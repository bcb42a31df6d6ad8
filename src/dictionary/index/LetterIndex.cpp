#include "dictionary/index/LetterIndex.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

#include "IndexRun.h"
#include "base/Parallel.h"

namespace {

constexpr unsigned char BeforeA = 'a' - 1;
constexpr unsigned char EndSlotLetter = 'z' + 1;

int Slot(unsigned char letter) {
    return letter - 'a';
}

// Lists of this many entries or more are indexed on several threads, each taking at least
// EntriesPerRun of them: below that one pass costs less than starting a thread, and a small
// dictionary is spared the threads' own memory.
constexpr int ParallelIndexingFrom = 1 << 19;
constexpr int EntriesPerRun = 1 << 18;
constexpr std::size_t MaxIndexRuns = 8;
// The letter starts a run has room for before it starts: a well-formed list's 26 and more.
constexpr std::size_t LetterStartsRoom = 32;

// A list as its reading sees it, and the runs it is read in.
struct TListShape {
    const TStringList* List = nullptr;
    int Count = 0;
    std::string_view Lines;
    const char* LinesEnd = nullptr;
    // The first entry with a word opens the a's whatever it holds; an empty entry, which only a
    // program can add, holds no word and puts the list out of order.
    int LeadingEmpty = 0;
    int Groups = 0;
    std::size_t Parts = 1;
};

TListShape ShapeOf(const TStringList& list, std::size_t runs) {
    TListShape shape;
    shape.List = &list;
    shape.Count = list.Count();
    shape.Lines = list.Lines();
    shape.LinesEnd = shape.Lines.data() + shape.Lines.size();
    shape.LeadingEmpty = static_cast<int>(
        std::min<std::size_t>(std::min(shape.Lines.find_first_not_of('\n'), shape.Lines.size()),
                              static_cast<std::size_t>(shape.Count)));
    shape.Groups = (shape.Count + TStringList::GroupSize - 1) / TStringList::GroupSize;
    if (runs > 0) {
        shape.Parts = runs;
    } else if (shape.Count >= ParallelIndexingFrom) {
        shape.Parts = std::min(
            {MaxIndexRuns, Workers(), static_cast<std::size_t>(shape.Count / EntriesPerRun)});
    }
    // Leading empty entries, which only a program adds, put the list out of order: the index
    // that remains is read in one run.
    if (shape.LeadingEmpty > 0 || shape.Groups == 0) {
        shape.Parts = 1;
    }
    return shape;
}

// Where run `part`'s share of the groups starts.
const char* GroupShareStart(const TListShape& shape, std::size_t part) {
    const auto group = static_cast<std::size_t>(shape.Groups) * part / shape.Parts;
    return shape.Lines.data() +
           shape.List->StartOf(static_cast<int>(group * TStringList::GroupSize));
}

// The position of the entry at start: its group's start, then the entries before it in the group.
int PositionOf(const TListShape& shape, const char* start) {
    const TStringList& list = *shape.List;
    const auto offset = static_cast<std::size_t>(start - shape.Lines.data());
    int low = 0, high = shape.Groups;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (list.StartOf(middle * TStringList::GroupSize) <= offset ? low : high) = middle;
    }
    int index = low * TStringList::GroupSize;
    for (std::size_t cursor = list.StartOf(index); index < shape.Count && cursor < offset;
         ++index) {
        list.Next(cursor);
    }
    return index;
}

// Run `part` starts at the first entry that starts a run from its share of the groups on, and
// ends where the next run starts.
void ReadRun(const TListShape& shape, std::size_t part, TIndexRun& run, TRestartIndex& layout) {
    const char* const stopAt =
        part + 1 < shape.Parts ? GroupShareStart(shape, part + 1) : shape.LinesEnd;
    if (part == 0) {
        run.Ascending = shape.LeadingEmpty == 0;
        ReadIndexRun(shape.Lines.data() + shape.LeadingEmpty, stopAt, shape.LinesEnd,
                     shape.LeadingEmpty, run, layout);
        return;
    }
    const char* const start = FindRunStart(GroupShareStart(shape, part), shape.LinesEnd);
    ReadIndexRun(start, stopAt, shape.LinesEnd, PositionOf(shape, start), run, layout);
}

void ReadRuns(const TListShape& shape, std::vector<TIndexRun>& runs, TRestartIndex& layout) {
    for (TIndexRun& run : runs) {
        run.LetterStarts.reserve(LetterStartsRoom); // here, so that the threads allocate nothing
    }
    RunInParallel(shape.Parts, [&shape, &runs, &layout](std::size_t part) {
        ReadRun(shape, part, runs[part], layout);
    });
}

// A prefix count beyond the word before it: the whole words are kept, their lengths measured in
// one pass, and the runs read again over them. What the first reading holds goes first, as a
// damaged list's word may be as large as the list.
void ReadAgainKeepingWholeWords(const TListShape& shape, std::vector<TIndexRun>& runs,
                                TRestartIndex& layout) {
    runs.assign(shape.Parts, TIndexRun());
    layout = TRestartIndex();
    layout.Whole = true;
    {
        TIndexRun run;
        MeasureRestartWords(shape.Lines.data(), shape.LinesEnd, run, layout);
    }
    if (layout.Usable) {
        layout.Words.assign(static_cast<std::size_t>(layout.Starts[layout.Starts.Size() - 1]) +
                                RestartWordsPadding,
                            '\0');
    }
    ReadRuns(shape, runs, layout);
}

// The runs meet in order where each run's first word, which is its entry's letters, is not
// below the last word before it.
bool RunsAscend(const TListShape& shape, const std::vector<TIndexRun>& runs) {
    bool ascending = true;
    const TIndexRun* previous = nullptr;
    for (const TIndexRun& run : runs) {
        ascending = ascending && run.Ascending;
        if (run.EndIndex <= run.FirstIndex) {
            continue;
        }
        if (previous != nullptr && previous->WordLength > 0) {
            const std::string_view firstWord = shape.List->Get(run.FirstIndex).substr(1);
            ascending = ascending && !(firstWord < previous->LastWord());
        }
        previous = &run;
    }
    return ascending;
}

void FillLetterIndex(const TListShape& shape, const std::vector<TIndexRun>& runs,
                     TListIndex& index) {
    std::int32_t* const letterStarts = index.LetterStarts;
    std::fill(letterStarts, letterStarts + LetterIndexSlots, -1);
    unsigned char lastFilled = BeforeA;
    if (shape.LeadingEmpty < shape.Count) {
        letterStarts[Slot('a')] = shape.LeadingEmpty;
        lastFilled = 'a';
    }
    std::size_t maxWordLength = 0;
    for (const TIndexRun& run : runs) {
        for (const auto& [position, letter] : run.LetterStarts) {
            for (int slot = lastFilled + 1; slot <= letter; ++slot) {
                letterStarts[Slot(static_cast<unsigned char>(slot))] = position;
            }
            lastFilled = letter;
        }
        maxWordLength = std::max(maxWordLength, run.MaxWordLength);
    }
    for (int letter = lastFilled + 1; letter <= EndSlotLetter; ++letter) {
        letterStarts[Slot(static_cast<unsigned char>(letter))] = shape.Count;
    }
    index.MaxWordLength = static_cast<std::int32_t>(
        std::min<std::size_t>(maxWordLength, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

TListIndex IndexWordList(const TStringList& list, std::size_t runs) {
    // One pass decodes every word over the previous one, for the restart index, the order check
    // it needs and the letter index. The restart words are laid out before, from the entries
    // that hold them, so that a large list can be read in runs at once, each split from the next
    // at an entry of prefix count 0 (in a well-formed list the start of a letter), whose word
    // needs no entry before it, and each copying its restart words to their places.
    const TListShape shape = ShapeOf(list, runs);
    TListIndex index;
    std::vector<TIndexRun> readRuns(shape.Parts);
    LayOutRestartWords(list, shape.Parts, index.Restarts);
    ReadRuns(shape, readRuns, index.Restarts);
    const bool ascending = std::all_of(readRuns.begin(), readRuns.end(),
                                       [](const TIndexRun& run) { return run.Ascending; });
    const bool fits = std::all_of(readRuns.begin(), readRuns.end(),
                                  [](const TIndexRun& run) { return run.Fits; });
    if (ascending && !fits && index.Restarts.Usable) {
        ReadAgainKeepingWholeWords(shape, readRuns, index.Restarts);
    }
    index.Ascending = RunsAscend(shape, readRuns);
    FillLetterIndex(shape, readRuns, index);
    return index;
}
