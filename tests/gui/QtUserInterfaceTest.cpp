// The Qt port of the user interface on its own: the file dialog it shows for an open dialog (its
// filters, its start file, the name a person types) and the busy cursor it puts up and back.
#include "MainWindowFixture.h"

#include <QComboBox>

namespace {

TEST(TQtUserInterfaceTest, FileDialogShowsTheFilterDescriptionsAndKeepsItsName) {
    EXPECT_EQ(QtNameFilters(Filter.toStdString()),
              (QStringList{"Dictionaries (*.dic) (*.dic)", "Text files (*.txt) (*.txt)",
                           "Any file (*.*) (*)"}));
    EXPECT_EQ(QtNameFilters("Word lists|*.dic;*.txt|Incomplete"),
              QStringList{"Word lists (*.dic *.txt)"});

    const TTestFolder folder;
    const QString start = QString::fromStdString(folder.PathOf("start.dic"));
    TOpenDialog dialog;
    dialog.Filter = Filter.toStdString();
    dialog.FilterIndex = 2;
    dialog.DefaultExt = "*.dic";
    dialog.FileName = start.toStdString();

    TQtUserInterface ui(nullptr);
    QStringList shownFilters;
    QStringList startFiles;
    ui.RunModal = [&](QDialog& modal) {
        auto& fileDialog = static_cast<QFileDialog&>(modal);
        if (auto* combo = fileDialog.findChild<QComboBox*>("fileTypeCombo")) {
            for (int i = 0; i < combo->count(); ++i) {
                shownFilters << combo->itemText(i);
            }
            EXPECT_EQ(combo->currentIndex(), 1);
        }
        startFiles = fileDialog.selectedFiles();
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(ui.RunOpenDialog(dialog));
    EXPECT_EQ(shownFilters,
              (QStringList{"Dictionaries (*.dic)", "Text files (*.txt)", "Any file (*.*)"}));
    EXPECT_EQ(startFiles, QStringList{start});
    EXPECT_EQ(dialog.FileName, start.toStdString());
    EXPECT_EQ(dialog.FilterIndex, 2);

    // The person picks the third choice and types a name without extension.
    ui.RunModal = [&](QDialog& modal) {
        auto& fileDialog = static_cast<QFileDialog&>(modal);
        fileDialog.selectNameFilter(fileDialog.nameFilters().value(2));
        fileDialog.selectFile("typed");
        modal.accept();
        return modal.result();
    };
    EXPECT_TRUE(ui.RunOpenDialog(dialog));
    EXPECT_EQ(dialog.FileName, folder.PathOf("typed.dic"));
    EXPECT_EQ(dialog.FilterIndex, 3);
}

TEST(TQtUserInterfaceTest, BusyCursorIsTheWaitCursorAndIsPutBack) {
    TQtUserInterface ui(nullptr);
    SetUserInterface(&ui);
    {
        TBusyCursor busy;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        { TBusyCursor nested; }
        EXPECT_EQ(ui.GetCursor(), TCursor::HourGlass);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ui.GetCursor(), TCursor::Default);
    SetUserInterface(nullptr);
}

} // namespace
