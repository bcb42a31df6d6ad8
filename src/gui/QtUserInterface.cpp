/*
 * Carries the port's requests to Qt and the answers back, converting between std::string in the
 * local 8-bit encoding and QString at each crossing. A file-open request is copied into a
 * QFileDialog, run through RunModal, and written back into the same TOpenDialog only once a file
 * is accepted. FilterChoices alone parses the filter text, so the names given to Qt and the choice
 * read back share one order. The wait cursor has no field of its own; its state is read from the
 * application's override cursor.
 */
#include "gui/QtUserInterface.h"

#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>
#include <vector>

namespace {

QString FromLocal(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// "*.dic" and ".dic" name the extension "dic".
QString DefaultSuffix(const std::string& defaultExt) {
    QString suffix = FromLocal(defaultExt);
    // Characters go one at a time, so "*.dic" loses "*" and then ".", while "*.*" ends as an empty
    // suffix.
    while (suffix.startsWith(QLatin1Char('*')) || suffix.startsWith(QLatin1Char('.'))) {
        suffix.remove(0, 1);
    }
    return suffix;
}

QString BoxTitle() {
    return QGuiApplication::applicationDisplayName();
}

struct TFilterChoice {
    QString Description;
    QString Patterns; // Qt's form: separated by blanks
};

// Takes the parts two at a time: "Words|*.dic;*.txt|All|*.*" gives {"Words", "*.dic *.txt"} and
// {"All", "*"}. A last description with no pattern part after it is dropped, and an empty filter
// gives no choices.
std::vector<TFilterChoice> FilterChoices(const std::string& filter) {
    const QStringList parts = FromLocal(filter).split(QLatin1Char('|'));
    std::vector<TFilterChoice> choices;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*")) {
                pattern = QStringLiteral("*");
            }
        }
        choices.push_back({parts[i], patterns.join(QLatin1Char(' '))});
    }
    return choices;
}

// The 1-based choice that the dialog reports as selected, in its full or its shown form; 0
// when it names none of them.
int SelectedChoice(const QFileDialog& fileDialog, const std::string& filter) {
    const QString selected = fileDialog.selectedNameFilter();
    const std::vector<TFilterChoice> choices = FilterChoices(filter);
    const QStringList filters = QtNameFilters(filter);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Both lists come from the same filter, so index i names the same choice in each. In the
        // shown form, equal descriptions resolve to the first of them.
        if (selected == filters[static_cast<qsizetype>(i)] ||
            selected == choices[i].Description.simplified()) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

} // namespace

QStringList QtNameFilters(const std::string& filter) {
    QStringList filters;
    for (const TFilterChoice& choice : FilterChoices(filter)) {
        // Qt reads the patterns from the last parentheses and, with HideNameFilterDetails, shows
        // the description before them just as the filter gives it.
        filters << QStringLiteral("%1 (%2)").arg(choice.Description, choice.Patterns);
    }
    return filters;
}

void ConfigureFileDialog(QFileDialog& fileDialog, const TOpenDialog& dialog) {
    if (!dialog.Title.empty()) {
        fileDialog.setWindowTitle(FromLocal(dialog.Title));
    }
    fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
    fileDialog.setFileMode(QFileDialog::AnyFile);
    fileDialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = QtNameFilters(dialog.Filter);
    if (!filters.isEmpty()) {
        fileDialog.setNameFilters(filters);
        // FilterIndex counts from 1, so 2 selects filters[1]; 0 or an index past the end falls
        // back to the first filter.
        const bool inRange = dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size();
        fileDialog.selectNameFilter(filters[inRange ? dialog.FilterIndex - 1 : 0]);
    }
    fileDialog.setDefaultSuffix(DefaultSuffix(dialog.DefaultExt));
    // The folder is set before the name, so a full path in FileName prevails over InitialDir.
    if (!dialog.InitialDir.empty()) {
        fileDialog.setDirectory(FromLocal(dialog.InitialDir));
    }
    if (!dialog.FileName.empty()) {
        fileDialog.selectFile(FromLocal(dialog.FileName)); // a full path also picks its folder
    }
}

TQtUserInterface::TQtUserInterface(QWidget* owner)
    : RunModal([](QDialog& dialog) { return dialog.exec(); }), Owner(owner) {}

TQtUserInterface::~TQtUserInterface() {
    // The identity check leaves a port installed after this one in place.
    if (&UserInterface() == this) {
        SetUserInterface(nullptr);
    }
}

bool TQtUserInterface::RunOpenDialog(TOpenDialog& dialog) {
    QFileDialog fileDialog(Owner);
    ConfigureFileDialog(fileDialog, dialog);
    if (RunModal(fileDialog) != QDialog::Accepted) {
        return false;
    }
    const QStringList files = fileDialog.selectedFiles();
    // Like a cancel, an accepted dialog without a file leaves the caller's fields as they were.
    if (files.isEmpty()) {
        return false;
    }
    const QString fileName = QDir::toNativeSeparators(QFileInfo(files.first()).absoluteFilePath());
    dialog.FileName = fileName.toLocal8Bit().toStdString();
    // FilterIndex keeps its old value when the selected filter matches no choice.
    if (const int choice = SelectedChoice(fileDialog, dialog.Filter); choice > 0) {
        dialog.FilterIndex = choice;
    }
    return true;
}

void TQtUserInterface::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, BoxTitle(), FromLocal(text), QMessageBox::Ok, Owner);
    RunModal(box);
}

TCursor TQtUserInterface::GetCursor() {
    // Only the topmost override cursor is looked at, and one of any other shape counts as Default.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor ? TCursor::HourGlass : TCursor::Default;
}

void TQtUserInterface::SetCursor(TCursor cursor) {
    // Qt stacks override cursors. Skipping a repeated request keeps two HourGlass calls to one
    // entry, which a single Default call then removes, and a Default call with no wait cursor on
    // top pops nothing.
    if (cursor == GetCursor()) {
        return;
    }
    if (cursor == TCursor::HourGlass) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void TQtUserInterface::ReportError(const std::exception& error) {
    // The try covers the text conversion and the making of the box as well as its run.
    try {
        QMessageBox box(QMessageBox::Critical, BoxTitle(), QString::fromLocal8Bit(error.what()),
                        QMessageBox::Ok, Owner);
        RunModal(box);
    } catch (...) {
        std::fprintf(stderr, "%s\n", error.what()); // the box itself failed; say it somewhere
    }
}
