// The program's entry point: the keypad picture, the dictionary object, the application, the
// main window and its user interface come into being in that order, then the message loop runs
// until the window closes. Nothing is saved at exit.
#include <QApplication>
#include <QCommandLineParser>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "dictionary/UDict.h"
#include "gui/KeypadPicture.h"
#include "gui/QtUserInterface.h"
#include "gui/U_Wendrake.h"
#include "gui/WendrakeIcon.h"
#include "gui/WindowScale.h"

namespace {

// The program's own options are --help and --version (-v, or -V as the command line writes it);
// Qt's own (-platform, -style, ...) are the application object's. "-name" is one option, as
// Qt's own are written.
void AddOptions(QCommandLineParser& parser) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Turns telephone-keypad digit strings into dictionary words and phrases."));
    parser.addHelpOption();
    parser.addOption(
        QCommandLineOption({QStringLiteral("v"), QStringLiteral("V"), QStringLiteral("version")},
                           QStringLiteral("Displays version information.")));
}

// The options that Qt's application object and its X11 platform take from the arguments, for
// judging them where no application object can be made; those of QtValueOptions take a value.
constexpr const char* QtValueOptions[] = {"platform",      "platformpluginpath",
                                          "platformtheme", "plugin",
                                          "qmljsdebugger", "qwindowgeometry",
                                          "qwindowicon",   "qwindowtitle",
                                          "session",       "style",
                                          "stylesheet",    "display",
                                          "geometry",      "title",
                                          "icon",          "name",
                                          "visual"};
constexpr const char* QtFlagOptions[] = {"reverse", "widgetcount", "testability",
                                         "nograb",  "dograb",      "sync"};

void AddQtOptions(QCommandLineParser& parser) {
    for (const char* name : QtValueOptions) {
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    }
    for (const char* name : QtFlagOptions) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
    }
}

// The arguments as Qt's strings.
QStringList Arguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

// Writes text to standard output; false when it could not be written in full.
bool Print(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) ==
               static_cast<std::size_t>(bytes.size()) &&
           std::fflush(stdout) == 0;
}

// The arguments without Qt's choice of platform, which would override the minimal one.
std::vector<char*> WithoutPlatform(int argc, char* argv[]) {
    std::vector<char*> kept;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (i > 0 && (argument == "-platform" || argument == "--platform")) {
            ++i; // and its value
            continue;
        }
        kept.push_back(argv[i]);
    }
    kept.push_back(nullptr);
    return kept;
}

// Answers --help and --version, which need no display, before the application object would open
// one. Returns the exit status, or -1 when the window is to start.
int AnswerInformationOptions(int argc, char* argv[]) {
    QCommandLineParser parser;
    AddOptions(parser);
    parser.parse(Arguments(argc, argv)); // Qt's own options are unknown here; later checks judge
    if (parser.isSet(QStringLiteral("help-all"))) {
        // Qt's own options are listed by the application object that takes them; the minimal
        // platform needs no display.
        qputenv("QT_QPA_PLATFORM", "minimal");
        std::vector<char*> arguments = WithoutPlatform(argc, argv);
        int count = static_cast<int>(arguments.size()) - 1;
        QApplication application(count, arguments.data());
        parser.process(application); // prints the help and exits
        return 0;
    }
    const bool help = parser.isSet(QStringLiteral("help"));
    if (!help && !parser.isSet(QStringLiteral("version"))) {
        return -1;
    }
    QCoreApplication application(argc, argv); // the help names the program from its arguments
    const QString text =
        help ? parser.helpText()
             : QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                             QCoreApplication::applicationVersion());
    if (!Print(text)) {
        std::fprintf(stderr, "wendrake: cannot write to standard output\n");
        return 1;
    }
    return 0;
}

// Reports a usage error in the arguments that parser judges: an unknown option, a missing value
// or any argument that is no option. True when there is none.
bool ArgumentsAreUsable(QCommandLineParser& parser, const QStringList& arguments) {
    QString error;
    if (!parser.parse(arguments)) {
        error = parser.errorText();
    } else if (!parser.positionalArguments().isEmpty()) {
        error =
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
    }
    if (error.isEmpty()) {
        return true;
    }
    std::fprintf(stderr, "wendrake: %s\nTry 'wendrake --help' for more information.\n",
                 qPrintable(error));
    return false;
}

// Reports what is left of the arguments once the application object has taken Qt's own.
bool ArgumentsAreUsable() {
    QCommandLineParser parser;
    AddOptions(parser);
    return ArgumentsAreUsable(parser, QCoreApplication::arguments());
}

// True when Qt could reach no display: the X11 platform, chosen or Qt's choice where nothing
// names another, with no X display to connect to. Qt would then end the program with an abort
// while it makes the application object.
bool NoDisplay(int argc, char* argv[]) {
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    bool displayArgument = false;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "-platform" || argument == "--platform") {
            platform = argv[i + 1];
        } else if (argument == "-display" || argument == "--display") {
            displayArgument = true;
        }
    }
    if (displayArgument || !qEnvironmentVariableIsEmpty("DISPLAY")) {
        return false;
    }
    if (platform.isEmpty()) {
        return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
               qgetenv("XDG_SESSION_TYPE") != "wayland";
    }
    return platform.split(':').first() == "xcb";
}

// Where no display can be reached, judges the arguments as Qt would take its own, and says why
// no window opens. Returns the exit status, or -1 when the window is to start.
int AnswerWithoutDisplay(int argc, char* argv[]) {
    if (!NoDisplay(argc, argv)) {
        return -1;
    }
    QCommandLineParser parser;
    AddOptions(parser);
    AddQtOptions(parser);
    if (!ArgumentsAreUsable(parser, Arguments(argc, argv))) {
        return 2;
    }
    std::fprintf(stderr, "wendrake: no display to open the window on (DISPLAY is not set); try "
                         "xvfb-run wendrake, or wendrake-cli\n");
    return 1;
}

// QT_SCALE_FACTOR as the user asked for it, and its split. Qt's own scaling keeps to whole
// device pixel ratios; the form scales its layout by the rest of the resolution, so a 120 dpi
// screen shows the design pixel for pixel. A scale factor asked of Qt is split the same way.
struct TAskedScale {
    QByteArray Asked;
    bool Given = false;
    TScaleSplit Split;
};

TAskedScale ReadAskedScale() {
    TAskedScale scale;
    scale.Asked = qgetenv("QT_SCALE_FACTOR");
    const double factor = scale.Asked.trimmed().toDouble(&scale.Given);
    scale.Split = scale.Given ? SplitScaleFactor(factor) : TScaleSplit{};
    return scale;
}

// Qt is given the whole part of an asked factor while it makes the application object.
void GiveQtItsScale(const TAskedScale& scale) {
    if (scale.Given) {
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale.Split.Qt));
    }
}

// The factor as asked, for the programs started from here.
void PutBackAskedScale(const TAskedScale& scale) {
    if (scale.Given) {
        qputenv("QT_SCALE_FACTOR", scale.Asked);
    }
}

// The dialogs' text at the size asked for: the application's font scaled by the form's part.
void ScaleApplicationFont(double factor) {
    if (factor == 1) {
        return;
    }
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * factor);
    } else {
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
    }
    QApplication::setFont(font);
}

// The desktop entry's name and icon for the program's windows, in the title bar and the task
// bar.
void SetDesktopIdentity() {
    QGuiApplication::setDesktopFileName(QStringLiteral("wendrake"));
    QGuiApplication::setWindowIcon(WendrakeIcon());
}

} // namespace

int main(int argc, char* argv[]) {
    // A file-size limit makes a write of Dic.ini fail with an error the window reports.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        QCoreApplication::setApplicationName(QStringLiteral("Wendrake"));
        QCoreApplication::setApplicationVersion(QStringLiteral(WENDRAKE_VERSION));
        if (const int status = AnswerInformationOptions(argc, argv); status >= 0) {
            return status;
        }
        if (const int status = AnswerWithoutDisplay(argc, argv); status >= 0) {
            return status;
        }
        KeypadImage();          // the picture support first: it decodes the keypad picture
        CreateMainDictionary(); // reads Dic.ini beside the program; loads no dictionary yet
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::Round);
        const TAskedScale scale = ReadAskedScale();
        GiveQtItsScale(scale);
        QApplication application(argc, argv);
        PutBackAskedScale(scale);
        if (!ArgumentsAreUsable()) {
            return 2;
        }
        ScaleApplicationFont(scale.Split.Form);
        SetDesktopIdentity();
        TForm1 window(ScreenScale() * scale.Split.Form);
        Form1 = &window;
        TQtUserInterface userInterface(Form1);
        SetUserInterface(&userInterface);
        window.show();
        window.activateWindow(); // the dictionary loads on activation, also where no window
                                 // manager hands out the focus
        return QApplication::exec();
    } catch (const std::exception& error) {
        // Only the steps before the message loop get here: every handler reports its own errors.
        std::fprintf(stderr, "wendrake: %s\n", error.what());
        return 1;
    }
}
