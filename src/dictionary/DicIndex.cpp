// TDic's indexes kept up with its list: the letter and restart indexes rebuilt from the list
// (LetterIndex.h), and the digit-key index built at need and kept until the list or its restart
// index changes.
#include <algorithm>
#include <iterator>

#include "dictionary/UDict.h"

namespace {

// Building the digit-key index costs about what the scans of one segment for every this many
// words cost (IndexForRequests).
constexpr std::uint64_t WordsPerSegmentScan = 4096;

} // namespace

void TDic::RebuildLetterIndex() {
    TListIndex index = IndexWordList(WordList, Settings.IndexRuns);
    std::copy(std::begin(index.LetterStarts), std::end(index.LetterStarts),
              std::begin(LetterIndex));
    MaxWordLength = index.MaxWordLength;
    RestartIndexUsable = index.Ascending && index.Restarts.Usable;
    if (RestartIndexUsable) {
        Restarts.Words.swap(index.Restarts.Words);
        Restarts.Starts.Swap(index.Restarts.Starts);
        Restarts.Whole = index.Restarts.Whole;
    } else {
        Restarts.ClearWords();
    }
    RestartGeneration = WordList.Generation();
    ++RestartBuilds;
    IndexStale = false;
}

const TDigitIndex& TDic::DigitIndex() {
    if (IndexStale) {
        RebuildLetterIndex();
    }
    if (!DigitIndexBuilt || DigitIndexVersion != Version()) {
        DigitIndexBuilt = false;
        FDigitIndex.Build(WordList, UsableRestarts());
        DigitIndexBuilt = true;
        DigitIndexVersion = Version();
    }
    return FDigitIndex;
}

const TDigitIndex* TDic::IndexForRequests() {
    if (DigitIndexBuilt && DigitIndexVersion == Version()) {
        return &FDigitIndex;
    }
    if (ScannedVersion != Version()) {
        ScannedVersion = Version();
        ScannedSegments = 0;
    }
    if (++ScannedSegments >
        std::max<std::uint64_t>(1, static_cast<std::uint64_t>(WordList.Count()) /
                                       WordsPerSegmentScan)) {
        return &DigitIndex();
    }
    return nullptr;
}
