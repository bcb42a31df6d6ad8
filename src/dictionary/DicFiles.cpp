// Also defines TDic's members that open, exclude from and save files.
#include "DicFiles.h"
#include "dictionary/list/DicEntry.h"

#include <new>
#include <string_view>
#include <vector>

#include "base/InOutError.h"
#include "dictionary/UDict.h"
#include "dictionary/text/LineReaders.h"
#include "dictionary/text/WordListText.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

void LoadDictionaryBytes(std::string bytes, TStringList& list) {
    if (!bytes.empty() && IsCompressedDictionaryStart(FirstByteValue(bytes))) {
        list.LoadFromOwnedBytes(std::move(bytes));
    } else {
        LoadWordListText(std::move(bytes), list);
    }
}

void TDic::OpenDictionary(const std::string& name) try {
    if (WordList.Count() > 0) {
        WordList.Clear();
    }
    std::string fileName = name;
    if (fileName.empty()) {
        EnsureDicForm();
        DicForm->OpenDialog1.Execute();
        fileName = DicForm->OpenDialog1.FileName;
    }
    if (!FileExists(fileName)) {
        UserInterface().ShowMessage("Dictionary file " + VisibleName(fileName) + " not found");
        return;
    }
    TBusyCursor busy;
    // Loaded into a list of its own and swapped in only when complete, so a failed read leaves
    // the word list empty. The file is read once, and its first byte tells its form.
    TStringList loaded;
    LoadDictionaryBytes(ReadFileBytes(fileName), loaded);
    WordList.Swap(loaded);
    RebuildLetterIndex();
    FileName = fileName;
} catch (const std::bad_alloc&) {
    // A file too large for the memory at hand is a failed open like an unreadable one: the list
    // is left empty, and the message names the file.
    WordList.Clear();
    const std::string& fileName = name.empty() && DicForm ? DicForm->OpenDialog1.FileName : name;
    throw EInOutError("Not enough memory to open the dictionary " + VisibleName(fileName));
}

void TDic::OpenLargeDictionary() {
    TIniFile ini(IniFileName());
    LargeDictionaryFile = ini.ReadString("Files", "Large Dictionary", DefaultLargeDictionary());
    if (!FileExists(LargeDictionaryFile)) {
        EnsureDicForm();
        TOpenDialog& dialog = DicForm->OpenDialog1;
        dialog.Title = "Select Large dictionary";
        dialog.InitialDir = ExeFolder;
        if (dialog.Execute()) {
            LargeDictionaryFile = dialog.FileName;
            PrepareDicIniFolder(ini.FileName());
            try {
                ini.WriteString("Files", "Large Dictionary", LargeDictionaryFile);
            } catch (const EInOutError& error) {
                // Only remembering the choice failed: the user's pick is still opened. The
                // report comes first, so that a failing open cannot hide it.
                UserInterface().ReportError(
                    EInOutError(std::string(error.what()) +
                                ": the chosen dictionary is used for this run but not remembered"));
            }
        }
    }
    OpenDictionary(LargeDictionaryFile);
}

bool TDic::ExcludeWord(const std::string& word) {
    bool excluded = false, flag5 = false, flag4 = false;
    if (!ContainsWord(word, excluded, flag5, flag4)) {
        return false;
    }
    // The scan stopped at the word found; setting the flag leaves the prefix count, and so the
    // decoding of every later entry, as it was.
    std::string_view entry = WordList.Get(ScanPosition);
    WordList.SetFirstByte(ScanPosition,
                          static_cast<unsigned char>(FirstByteValue(entry) | EntryExcluded));
    return true;
}

int TDic::ExcludeWordsOf(const std::string& fileName) {
    std::string text = ReadableText(ReadFileBytes(fileName));
    std::vector<std::string_view> words;
    ExtractTextWords(text, words, false);
    int excluded = 0;
    for (std::string_view word : words) {
        excluded += ExcludeWord(std::string(word)) ? 1 : 0;
    }
    return excluded;
}

void TDic::SaveToFile(const std::string& fileName) const {
    WriteFileReplacing(fileName, WordList.Lines());
}
