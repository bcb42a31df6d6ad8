// The program's entry point: the keypad picture, the dictionary object, the application, the
// main window and its user interface come into being in that order, then the message loop runs
// until the window closes. Nothing is saved at exit.
#include <QApplication>

#include <csignal>
#include <cstdio>
#include <exception>

#include "QtUserInterface.h"
#include "UDict.h"
#include "U_Wendrake.h"

int main(int argc, char* argv[]) {
    // A file-size limit makes a write of Dic.ini fail with an error the window reports.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        KeypadImage();          // the picture support first: it decodes the keypad picture
        CreateMainDictionary(); // reads Dic.ini beside the program; loads no dictionary yet
        // Qt's own scaling keeps to whole device pixel ratios; the form scales its layout by the
        // rest of the resolution, so a 120 dpi screen shows the design pixel for pixel.
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::Round);
        QApplication application(argc, argv);
        // One name in message box titles however the program was started, and the desktop
        // entry's icon for its windows.
        QCoreApplication::setApplicationName(QStringLiteral("Wendrake"));
        QGuiApplication::setDesktopFileName(QStringLiteral("wendrake"));
        TForm1 window;
        Form1 = &window;
        TQtUserInterface userInterface(Form1);
        SetUserInterface(&userInterface);
        window.show();
        window.activateWindow(); // the dictionary loads on activation, also where no window
                                 // manager hands out the focus
        return QApplication::exec();
    } catch (const std::exception& error) {
        // Only the steps before the message loop get here: every handler reports its own errors.
        std::fprintf(stderr, "Wendrake: %s\n", error.what());
        return 1;
    }
}
