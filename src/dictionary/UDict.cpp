/*
 * Sets up a dictionary without loading its words, and creates the shared dialog form and main
 * dictionary on demand, a repeated call keeping the existing one.
 */
#include "dictionary/UDict.h"

#include "platform/FileSystem.h"
#include "platform/IniFile.h"

TDic::TDic() : TDic(ProgramFolder()) {}

TDic::TDic(std::string exeFolder) : ExeFolder(std::move(exeFolder)) {
    TIniFile ini(IniFileName());
    LargeDictionaryFile = ini.ReadString("Files", "Large Dictionary", DefaultLargeDictionary());
    // A missing file only leaves the name empty here; OpenLargeDictionary reads the setting again
    // and asks the user.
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
    // Leaves DicForm null, so the next EnsureDicForm builds a form with the constructor's settings
    // again.
    DicForm.reset();
}

TDic* MainDictionary = nullptr;

void CreateMainDictionary() {
    if (!MainDictionary) {
        MainDictionary = new TDic();
    }
}
