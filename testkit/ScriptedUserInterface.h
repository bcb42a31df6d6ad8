// User interfaces that stand in for a person, so that no test or fuzz run waits on one:
// TScriptedUserInterface answers the open dialog from a script and records everything it was
// asked; TQuietUserInterface cancels every dialog and only counts messages, for runs of millions.
#pragma once

#include <deque>
#include <exception>
#include <string>
#include <vector>

#include "platform/UserInterface.h"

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

class TQuietUserInterface : public TUserInterface {
public:
    bool RunOpenDialog(TOpenDialog&) override { return false; }
    void ShowMessage(const std::string&) override { ++Messages; }
    TCursor GetCursor() override { return Cursor; }
    void SetCursor(TCursor cursor) override { Cursor = cursor; }
    void ReportError(const std::exception&) override { ++Messages; }

    int Messages = 0;
    TCursor Cursor = TCursor::Default;
};
