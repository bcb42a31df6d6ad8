// The user-interface port on the terminal: the dictionary's messages and error reports go to
// standard error, each after the program's name. No dialog can be shown, so every open dialog
// counts as cancelled; the cursor is only remembered.
#pragma once

#include <exception>
#include <string>

#include "platform/UserInterface.h"

class TCliUserInterface : public TUserInterface {
public:
    bool RunOpenDialog(TOpenDialog&) override { return false; }
    void ShowMessage(const std::string& text) override;
    TCursor GetCursor() override { return Cursor; }
    void SetCursor(TCursor cursor) override { Cursor = cursor; }
    void ReportError(const std::exception& error) override { ShowMessage(error.what()); }

private:
    TCursor Cursor = TCursor::Default;
};
