// The few things the dictionary asks of a user interface: a modal file-open dialog, a message
// box with an OK button, the busy cursor and the report of an unhandled error. One implementation
// is in force at a time (the window's, the command line's, a test's); the core links no toolkit.
#pragma once

#include <exception>
#include <string>

// The settings and the state of one file-open dialog. Its owner keeps it between runs, so the
// title, the initial folder and the last accepted file name stay in force for every later run.
struct TOpenDialog {
    std::string Title;
    std::string InitialDir;
    std::string Filter;  // "Description|pattern|Description|pattern|..."
    int FilterIndex = 1; // 1-based, the choice selected when the dialog opens
    std::string DefaultExt;
    std::string FileName; // in: the name the dialog starts with; out: the name it holds

    // Runs the dialog modally through the installed user interface. True when the user
    // accepted a file; FileName then holds its full path. On a cancel FileName is unchanged.
    bool Execute();
};

enum class TCursor { Default, HourGlass };

class TUserInterface {
public:
    virtual ~TUserInterface() = default;
    // REQUIRES: dialog outlives the call. Returns true on accept and sets dialog.FileName.
    virtual bool RunOpenDialog(TOpenDialog& dialog) = 0;
    // Shows text and waits for OK.
    virtual void ShowMessage(const std::string& text) = 0;
    virtual TCursor GetCursor() = 0;
    virtual void SetCursor(TCursor cursor) = 0;
    // The application's error report for an exception that left an operation.
    virtual void ReportError(const std::exception& error) = 0;
};

// The installed user interface; until a front end installs one, a plain implementation is in
// force that cancels every dialog and writes messages and errors to standard error.
TUserInterface& UserInterface();
// REQUIRES: ui outlives its installation. Passing nullptr reinstalls the plain implementation.
void SetUserInterface(TUserInterface* ui);

// Sets the hourglass for its lifetime and puts back the cursor it found, also when an exception
// leaves the scope.
class TBusyCursor {
public:
    TBusyCursor() : Saved(UserInterface().GetCursor()) {
        UserInterface().SetCursor(TCursor::HourGlass);
    }
    ~TBusyCursor() { UserInterface().SetCursor(Saved); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TCursor Saved;
};
