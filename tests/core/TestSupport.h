// What the core tests share: an environment variable set for a while, a scripted user interface
// that records what the dictionary asked of it, the test's own temporary folder, and a dictionary
// built from a few words.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "TestFolder.h"
#include "UDict.h"
#include "UserInterface.h"

// Sets an environment variable for its lifetime, or unsets it, and puts back what it found.
class TEnvironment {
public:
    TEnvironment(const char* name, std::optional<std::string> value) : Name(name) {
        if (const char* old = std::getenv(name)) {
            Old = old;
        }
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~TEnvironment() { Old ? ::setenv(Name, Old->c_str(), 1) : ::unsetenv(Name); }
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

private:
    const char* Name;
    std::optional<std::string> Old;
};

class TScriptedUserInterface : public TUserInterface {
public:
    struct TDialogAnswer {
        bool Accept = false;
        std::string FileName;
    };
    std::deque<TDialogAnswer> Answers; // a run with no answer left is cancelled
    std::vector<std::string> DialogTitles;
    std::vector<std::string> DialogFolders;
    std::vector<std::string> Messages;
    std::vector<TCursor> CursorsSet;
    TCursor Cursor = TCursor::Default;

    bool RunOpenDialog(TOpenDialog& dialog) override {
        DialogTitles.push_back(dialog.Title);
        DialogFolders.push_back(dialog.InitialDir);
        if (Answers.empty()) {
            return false;
        }
        TDialogAnswer answer = Answers.front();
        Answers.pop_front();
        if (answer.Accept) {
            dialog.FileName = answer.FileName;
        }
        return answer.Accept;
    }
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    TCursor GetCursor() override { return Cursor; }
    void SetCursor(TCursor cursor) override {
        Cursor = cursor;
        CursorsSet.push_back(cursor);
    }
    void ReportError(const std::exception& error) override { Messages.push_back(error.what()); }
};

// Installs a scripted user interface and gives the test an empty folder of its own; the dialog
// form starts fresh in every test.
class TDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUserInterface(&Ui);
        ReleaseDicForm();
    }
    void TearDown() override {
        SetUserInterface(nullptr);
        ReleaseDicForm();
    }
    std::string PathOf(std::string_view name) const { return TestFolder.PathOf(name); }
    std::string WriteFile(std::string_view name, std::string_view bytes) const {
        return TestFolder.WriteFile(name, bytes);
    }
    std::string FolderWithSlash() const { return TestFolder.WithSlash(); }

    TScriptedUserInterface Ui;
    TTestFolder TestFolder;
    const std::filesystem::path& Folder = TestFolder.Path();
};

// A dictionary whose list holds words (sorted, unique, flags clear unless marked excluded with a
// leading '!'), indexed.
inline void FillDictionary(TDic& dictionary, const std::vector<std::string>& words) {
    dictionary.WordList.Clear();
    std::string previous;
    for (std::string word : words) {
        bool excluded = !word.empty() && word[0] == '!';
        if (excluded) {
            word.erase(0, 1);
        }
        dictionary.WordList.Add(EncodeEntry(previous, word, excluded, false, false));
        previous = word;
    }
    dictionary.RebuildLetterIndex();
}

// The entries that store words one after another, front-coded, their flags clear.
inline std::vector<std::string> EncodedEntries(const std::vector<std::string>& words) {
    std::vector<std::string> entries;
    std::string previous;
    for (const std::string& word : words) {
        entries.push_back(EncodeEntry(previous, word, false, false, false));
        previous = word;
    }
    return entries;
}

// The entries of a list as they stand, header bytes and all.
inline std::vector<std::string> EntriesOf(const TStringList& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.Count(); ++i) {
        entries.emplace_back(list.Get(i));
    }
    return entries;
}

// The words of the dictionary's list, decoded in order.
inline std::vector<std::string> WordsOf(const TDic& dictionary) {
    std::vector<std::string> words;
    std::string previous;
    bool excluded, flag5, flag4;
    for (int i = 0; i < dictionary.WordList.Count(); ++i) {
        previous = DecodeEntry(previous, dictionary.WordList.Get(i), excluded, flag5, flag4);
        words.push_back(previous);
    }
    return words;
}
