// Measures the window's largest requests: fills Memo1 through the real GenerateBtnClick under the
// offscreen platform and prints the time to the painted result, the lines shown and the memory
// used, beside a run of the same request into a sink that only counts lines, as the baseline.
// Usage: wendrake-memo-fill [WORD-LIST [DIGITS]]
//   defaults: /usr/share/dict/american-english-huge (Debian's wamerican-huge), and five segments
//   of 76737, about 540,000 lines over that list.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "QtUserInterface.h"
#include "UDict.h"
#include "U_Wendrake.h"
#include "WordFinder.h"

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

class TCountingSink final : public TLineSink {
public:
    void Clear() override { Lines = 0; }
    void Append(std::string_view) override { ++Lines; }
    long Lines = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::string wordList = argc > 1 ? argv[1] : "/usr/share/dict/american-english-huge";
    const QString digits = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                    : QStringLiteral("76737176737176737176737176737");

    // A program folder whose Dic.ini names the word list, so the window's own first activation
    // loads it, as at a real start.
    QTemporaryDir folder;
    const std::string programFolder = QDir(folder.path()).absolutePath().toStdString() + "/";
    std::ofstream(programFolder + "Dic.ini") << "[Files]\nLarge Dictionary=" << wordList << "\n";
    TDic dictionary(programFolder);
    MainDictionary = &dictionary;
    TForm1 form;
    TQtUserInterface ui(&form);
    ui.RunModal = [](QDialog&) { return int(QDialog::Rejected); }; // never wait for a person
    SetUserInterface(&ui);

    auto start = TClock::now();
    form.show();
    form.activateWindow();
    while (dictionary.FileName.empty() && SecondsSince(start) < 60) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    std::printf("load     %7.3f s  %d entries  rss %.0f MiB\n", SecondsSince(start),
                dictionary.WordList.Count(), StatusMiB("VmRSS"));
    if (dictionary.WordList.Count() == 0) {
        return 1;
    }

    const QByteArray input = digits.toLocal8Bit();
    TCountingSink counter;
    start = TClock::now();
    RunRequest(dictionary, std::string_view(input.constData(), input.size()), counter);
    const double baseline = SecondsSince(start);
    std::printf("baseline %7.3f s  %ld lines counted, no widget\n", baseline, counter.Lines);

    const double rssBefore = StatusMiB("VmRSS");
    for (int run = 1; run <= 2; ++run) { // the second run also clears the first one's lines
        form.WordEdt->setText(digits);
        start = TClock::now();
        form.GenerateBtnClick(form.GenerateBtn);
        const double filled = SecondsSince(start);
        form.Memo1->repaint();
        QCoreApplication::processEvents();
        const double shown = SecondsSince(start);
        std::printf("window   %7.3f s  filled, %7.3f s painted (%.1fx the baseline), %d lines, "
                    "rss %.0f MiB (+%.0f), peak %.0f MiB\n",
                    filled, shown, shown / baseline, form.Memo1->document()->blockCount(),
                    StatusMiB("VmRSS"), StatusMiB("VmRSS") - rssBefore, StatusMiB("VmHWM"));
    }
    SetUserInterface(nullptr);
    MainDictionary = nullptr;
    return 0;
}
