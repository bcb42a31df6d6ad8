#include "dictionary/UDict.h"

#include <algorithm>

#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace {

// Building the digit-key index costs about what the scans of one segment for every this many
// words cost (IndexForRequests).
constexpr std::uint64_t WordsPerSegmentScan = 4096;

} // namespace

TDic::TDic() : TDic(ProgramFolder()) {}

TDic::TDic(std::string exeFolder) : ExeFolder(std::move(exeFolder)) {
    TIniFile ini(IniFileName());
    LargeDictionaryFile = ini.ReadString("Files", "Large Dictionary", DefaultLargeDictionary());
    if (!FileExists(LargeDictionaryFile)) {
        LargeDictionaryFile.clear();
    }
}

std::string TDic::RestartWord(std::size_t k) const {
    return Restarts.Word(WordList, k);
}

std::size_t TDic::MemoryUsed() const {
    return WordList.MemoryUsed() + Restarts.MemoryUsed();
}

const TDigitIndex& TDic::DigitIndex() {
    if (IndexStale) {
        RebuildLetterIndex();
    }
    if (!DigitIndexBuilt || DigitIndexGeneration != WordList.Generation() ||
        DigitIndexRestartBuild != RestartBuilds) {
        DigitIndexBuilt = false;
        FDigitIndex.Build(*this);
        DigitIndexBuilt = true;
        DigitIndexGeneration = WordList.Generation();
        DigitIndexRestartBuild = RestartBuilds;
    }
    return FDigitIndex;
}

const TDigitIndex* TDic::IndexForRequests() {
    if (DigitIndexBuilt && DigitIndexGeneration == WordList.Generation() &&
        DigitIndexRestartBuild == RestartBuilds) {
        return &FDigitIndex;
    }
    if (ScannedGeneration != WordList.Generation()) {
        ScannedGeneration = WordList.Generation();
        ScannedSegments = 0;
    }
    if (++ScannedSegments >
        std::max<std::uint64_t>(1, static_cast<std::uint64_t>(WordList.Count()) /
                                       WordsPerSegmentScan)) {
        return &DigitIndex();
    }
    return nullptr;
}

TDicForm::TDicForm() {
    OpenDialog1.DefaultExt = "*.dic";
    OpenDialog1.Filter = "Dictionaries (*.dic)|*.dic|Text files (*.txt)|*.txt|Any file (*.*)|*.*";
    OpenDialog1.FilterIndex = 1;
    OpenDialog1.Title = "Select a dictionary";
}

std::unique_ptr<TDicForm> DicForm;

void EnsureDicForm() {
    if (!DicForm) {
        DicForm = std::make_unique<TDicForm>();
    }
}

void ReleaseDicForm() {
    DicForm.reset();
}

TDic* MainDictionary = nullptr;

void CreateMainDictionary() {
    if (!MainDictionary) {
        MainDictionary = new TDic();
    }
}
