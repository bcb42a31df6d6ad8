// The user-interface port on Qt Widgets: the dictionary's file-open dialog as a QFileDialog, the
// message box, the wait cursor as the application's override cursor, and the error report. Every
// dialog is modal over the owner window; RunModal is the one place that runs one.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>

#include "platform/UserInterface.h"

class QFileDialog;

// A filter of "Description|pattern;pattern|..." pairs as Qt name filters, one for each pair in
// order. A pattern "*.*" becomes "*", which on this platform also matches names without a dot.
QStringList QtNameFilters(const std::string& filter);

// Sets fileDialog up from dialog: its title, folder, filters with the choice of FilterIndex
// selected, the default extension and the name it starts with. The dialog opens files but also
// accepts a name that does not exist, which its caller checks.
void ConfigureFileDialog(QFileDialog& fileDialog, const TOpenDialog& dialog);

class TQtUserInterface final : public TUserInterface {
public:
    // REQUIRES: owner outlives every dialog the port runs; it may be null.
    explicit TQtUserInterface(QWidget* owner);
    // Puts the plain implementation back when this one is still installed.
    ~TQtUserInterface() override;
    TQtUserInterface(const TQtUserInterface&) = delete;
    TQtUserInterface& operator=(const TQtUserInterface&) = delete;

    // Runs a dialog that is set up and returns its result code (QDialog::Accepted, or the
    // button of a message box). exec() unless a test answers in a person's place.
    std::function<int(QDialog&)> RunModal;

    bool RunOpenDialog(TOpenDialog& dialog) override;
    void ShowMessage(const std::string& text) override;
    // The override cursor is the screen's cursor here: HourGlass while a wait cursor is set.
    TCursor GetCursor() override;
    void SetCursor(TCursor cursor) override;
    // A critical message box holding the error's message. Never throws.
    void ReportError(const std::exception& error) override;

private:
    QPointer<QWidget> Owner;
};
