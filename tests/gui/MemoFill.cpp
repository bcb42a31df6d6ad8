// Measures the window's largest requests: fills Memo1 through the real GenerateBtnClick under the
// offscreen platform and prints the time to the painted result, the lines shown and the memory
// used, beside a run of the same request into a sink that only counts lines, as the baseline;
// then selects all of Memo1, copies it and checks that the clipboard holds every line.
// Usage: wendrake-memo-fill [--editable] [WORD-LIST [DIGITS]]
//   --editable  shows every result in the editable text box, as results of ordinary size are
//               shown, however long it is: the figures of a window without the lines view.
//   defaults: /usr/share/dict/american-english-huge (Debian's wamerican-huge), and five segments
//   of 76737, 537,824 lines over that list.
// Peak memory is the process's, so run each mode in a process of its own.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include "FileBytes.h"
#include "LineSinks.h"
#include "TemporaryFolder.h"
#include "dictionary/UDict.h"
#include "gui/QtUserInterface.h"
#include "gui/ResultMemo.h"
#include "gui/U_Wendrake.h"
#include "words/WordFinder.h"

namespace {

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point start) {
    return std::chrono::duration<double>(TClock::now() - start).count();
}

// The value of a "Vm...:" line of /proc/self/status, in MiB.
double StatusMiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
        }
    }
    return -1;
}

// The command line: --editable, the word list and the digits, each with its default.
struct TOptions {
    bool Editable = false;
    std::string WordList;
    QString Digits;
};

TOptions ParseOptions(int argc, char* argv[]) {
    TOptions options;
    int next = 1;
    options.Editable = argc > next && std::strcmp(argv[next], "--editable") == 0;
    next += options.Editable ? 1 : 0;
    options.WordList = argc > next ? argv[next] : "/usr/share/dict/american-english-huge";
    options.Digits = argc > next + 1 ? QString::fromLocal8Bit(argv[next + 1])
                                     : QStringLiteral("76737176737176737176737176737");
    return options;
}

// Shows the form and waits, a minute at most, for its first activation to load the dictionary;
// prints the load's time and size. False when nothing was loaded.
bool LoadAtFirstActivation(TForm1& form, const TDic& dictionary) {
    const auto start = TClock::now();
    form.show();
    form.activateWindow();
    while (dictionary.FileName.empty() && SecondsSince(start) < 60) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    std::printf("load     %7.3f s  %d entries  rss %.0f MiB\n", SecondsSince(start),
                dictionary.WordList.Count(), StatusMiB("VmRSS"));
    return dictionary.WordList.Count() != 0;
}

// The request into a sink that only counts its lines, and its time: the baseline.
double RunBaseline(TDic& dictionary, const QString& digits, TCountedLines& counter) {
    const QByteArray input = digits.toLocal8Bit();
    const auto start = TClock::now();
    RunRequest(dictionary, std::string_view(input.constData(), input.size()), counter);
    const double baseline = SecondsSince(start);
    std::printf("baseline %7.3f s  %ld lines counted, no widget\n", baseline, counter.Lines);
    return baseline;
}

// The request through the window's button, twice (the second run also clears the first one's
// lines): the time to fill Memo1 and to paint it, its lines and the memory.
void FillTheWindow(TForm1& form, const QString& digits, double baseline) {
    const double rssBefore = StatusMiB("VmRSS");
    for (int run = 1; run <= 2; ++run) {
        form.WordEdt->setText(digits);
        const auto start = TClock::now();
        form.GenerateBtnClick(form.GenerateBtn);
        const double filled = SecondsSince(start);
        form.Memo1->Page()->repaint();
        QCoreApplication::processEvents();
        const double shown = SecondsSince(start);
        const long lines = form.Memo1->IsEditable() ? form.Memo1->Editor->blockCount()
                                                    : long(form.Memo1->Viewer->Lines().Count());
        std::printf("window   %7.3f s  filled, %7.3f s painted (%.1fx the baseline), %ld lines "
                    "in the %s, rss %.0f MiB (+%.0f), peak %.0f MiB\n",
                    filled, shown, shown / baseline, lines,
                    form.Memo1->IsEditable() ? "text box" : "lines view", StatusMiB("VmRSS"),
                    StatusMiB("VmRSS") - rssBefore, StatusMiB("VmHWM"));
    }
}

// Select all and copy as a person would, then paste: the number of lines the clipboard holds,
// printed beside whether that is every one of expected.
long CopyAll(TForm1& form, long expected) {
    const auto start = TClock::now();
    QWidget* page = form.Memo1->Page();
    page->setFocus();
    QTest::keyClick(page, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    const double copiedIn = SecondsSince(start);
    const long copiedLines = copied.isEmpty() ? 0 : long(copied.count(QLatin1Char('\n'))) + 1;
    std::printf("copy     %7.3f s  %ld lines pasted (%s), rss %.0f MiB, peak %.0f MiB\n", copiedIn,
                copiedLines, copiedLines == expected ? "all" : "NOT ALL", StatusMiB("VmRSS"),
                StatusMiB("VmHWM"));
    return copiedLines;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const TOptions options = ParseOptions(argc, argv);

    // A program folder whose Dic.ini names the word list, so the window's own first activation
    // loads it, as at a real start.
    const TTemporaryFolder folder("memo-fill");
    const std::string programFolder = folder.WithSlash();
    WriteAll(programFolder + "Dic.ini", "[Files]\nLarge Dictionary=" + options.WordList + "\n");
    TDic dictionary(programFolder);
    MainDictionary = &dictionary;
    TForm1 form;
    if (options.Editable) {
        form.Memo1->EditableLineLimit = std::numeric_limits<std::size_t>::max();
    }
    TQtUserInterface ui(&form);
    ui.RunModal = [](QDialog&) { return int(QDialog::Rejected); }; // never wait for a person
    SetUserInterface(&ui);

    if (!LoadAtFirstActivation(form, dictionary)) {
        return 1;
    }
    TCountedLines counter;
    const double baseline = RunBaseline(dictionary, options.Digits, counter);
    FillTheWindow(form, options.Digits, baseline);
    const long copiedLines = CopyAll(form, counter.Lines);
    SetUserInterface(nullptr);
    MainDictionary = nullptr;
    return copiedLines == counter.Lines ? 0 : 1;
}
