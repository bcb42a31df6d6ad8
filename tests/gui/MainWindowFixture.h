// The fixture of the tests that drive the real main window under Qt's offscreen platform: a
// fresh program folder per test with its own TDic as MainDictionary, the window, and the Qt port
// whose modal runs are answered from a script and recorded as a person would have seen them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "TestFolder.h"
#include "dictionary/UDict.h"
#include "gui/QtUserInterface.h"
#include "gui/ResultMemo.h"
#include "gui/U_Wendrake.h"

// Failures print Qt's strings as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// 43556 spells hello; 228 act, bat and cat; 4663 good and home; 364 dog.
inline constexpr const char* WordListText = "act bat cat i\nHello, good home\ndog\n";

inline const QString Filter = QStringLiteral("Dictionaries (*.dic)|*.dic|Text files (*.txt)|*.txt|"
                                             "Any file (*.*)|*.*");

inline QStringList Lines(const QPlainTextEdit* memo) {
    return memo->toPlainText().split(u'\n');
}
inline QStringList Lines(const TResultMemo* memo) {
    return memo->Text().split(u'\n');
}

// What the port put on the screen, as a person would have seen it.
struct TShown {
    enum TKind { FileDialog, Message, Error };
    TKind Kind = Message;
    QString Title;
    QString Text; // a message's text; a file dialog's folder
    QStringList Filters;
    QString SelectedFilter;
    QString DefaultSuffix;
    bool OpensAnyName = false; // AcceptOpen and AnyFile: a missing name is accepted
};

// A shown form becomes active and loads its dictionary: this one, from a fresh program folder
// holding the small word list, is MainDictionary while it lives.
class TTestDictionary {
public:
    TTestDictionary() {
        Folder.WriteFile("Full.Dic", WordListText);
        Dictionary = std::make_unique<TDic>(Folder.WithSlash());
        Saved = std::exchange(MainDictionary, Dictionary.get());
    }
    ~TTestDictionary() { MainDictionary = Saved; }
    TTestDictionary(const TTestDictionary&) = delete;
    TTestDictionary& operator=(const TTestDictionary&) = delete;

private:
    TTestFolder Folder;
    std::unique_ptr<TDic> Dictionary;
    TDic* Saved = nullptr;
};

// A fresh program folder per test with its own TDic as MainDictionary, the real window and the
// Qt port, whose modal runs are answered from FileAnswers instead of by a person.
class TMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SavedDictionary = MainDictionary;
        ReleaseDicForm();
    }
    void TearDown() override {
        Ui.reset();
        Form.reset();
        MainDictionary = SavedDictionary;
        Dictionary.reset();
    }

    std::string FolderPath() const { return Folder.WithSlash(); }
    std::string PathOf(const std::string& name) const { return Folder.PathOf(name); }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        Folder.WriteFile(name, bytes);
    }

    // The program's start: the dictionary object reads Dic.ini, then the window shows, becomes
    // active and runs its first-activation load.
    void StartWindow(double scale = 1.0) {
        Dictionary = std::make_unique<TDic>(FolderPath());
        MainDictionary = Dictionary.get();
        Form = std::make_unique<TForm1>(scale);
        Ui = std::make_unique<TQtUserInterface>(Form.get());
        Ui->RunModal = [this](QDialog& dialog) { return Answer(dialog); };
        SetUserInterface(Ui.get());
        Form->show();
        Activate(Form.get());
    }
    static void Activate(QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QCoreApplication::sendPostedEvents(); // the queued first-activation handler
        QCoreApplication::processEvents();
    }

    int Answer(QDialog& dialog) {
        if (auto* fileDialog = qobject_cast<QFileDialog*>(&dialog)) {
            Shown.push_back({TShown::FileDialog, fileDialog->windowTitle(),
                             fileDialog->directory().absolutePath(), fileDialog->nameFilters(),
                             fileDialog->selectedNameFilter(), fileDialog->defaultSuffix(),
                             fileDialog->acceptMode() == QFileDialog::AcceptOpen &&
                                 fileDialog->fileMode() == QFileDialog::AnyFile});
            std::optional<QString> answer;
            if (!FileAnswers.empty()) {
                answer = FileAnswers.front();
                FileAnswers.pop_front();
            }
            if (!answer) {
                return QDialog::Rejected;
            }
            fileDialog->selectFile(*answer); // typed into the name box, then Open pressed
            dialog.accept();
            return dialog.result();
        }
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        EXPECT_NE(box, nullptr);
        if (box) {
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            TShown shown;
            shown.Kind = box->icon() == QMessageBox::Critical ? TShown::Error : TShown::Message;
            shown.Title = box->windowTitle();
            shown.Text = box->text();
            Shown.push_back(shown);
        }
        return QMessageBox::Ok;
    }

    // The lines of a request typed into WordEdt and run with the Generate button.
    QStringList Generate(const QString& input) {
        Form->WordEdt->setText(input);
        QTest::mouseClick(Form->GenerateBtn, Qt::LeftButton);
        return Lines(Form->Memo1);
    }

    void ClickListEntry(int row) {
        QListWidget* list = Form->ListBox1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    TTestFolder Folder;
    TDic* SavedDictionary = nullptr;
    std::unique_ptr<TDic> Dictionary;
    std::unique_ptr<TForm1> Form;
    std::unique_ptr<TQtUserInterface> Ui;
    std::deque<std::optional<QString>> FileAnswers; // nullopt cancels; a run with none left too
    std::vector<TShown> Shown;
};
