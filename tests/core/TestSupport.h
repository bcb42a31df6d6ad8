// What the core tests share: an environment variable set for a while, a scripted user interface
// that records what the dictionary asked of it and the test's own temporary folder; and, through
// DictionaryEntries.h, a dictionary built from a few words.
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

#include "DictionaryEntries.h"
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
