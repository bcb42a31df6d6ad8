// The window's program itself, started as a user would, with the options it answers before it
// needs a display and the arguments it refuses.
#include "MainWindowFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// The program started as a user would, in an environment without a display (DISPLAY and
// WAYLAND_DISPLAY unset), on the platform given, none for Qt's own choice.
struct TProgramRun {
    int Status = -1;
    QString Output;
    QString Errors;
};

TProgramRun RunProgram(const QStringList& arguments, const QString& platform) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    if (!platform.isEmpty()) {
        environment.insert("QT_QPA_PLATFORM", platform);
    }
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QFileInfo(WENDRAKE_PROGRAM).absolutePath());
    program.start("./" + QFileInfo(WENDRAKE_PROGRAM).fileName(), arguments);
    TProgramRun run;
    if (!program.waitForFinished(20000)) {
        ADD_FAILURE() << "the program did not end";
        program.kill();
        program.waitForFinished();
        return run;
    }
    // An abort (Qt's own, where it finds no display) is a crash exit.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    run.Status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.Output = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.Errors = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

// --help and --version answer without a display (the X platform with no display would fail to
// start); the rest of the arguments are judged once Qt has taken its own, or, where Qt could
// reach no display, as Qt would take them, before it needs one. A usable start without a display
// says why no window opens.
TEST(TProgramOptionsTest, InformationOptionsNeedNoDisplayAndOthersAreUsageErrors) {
    const QString version = "Wendrake " WENDRAKE_VERSION "\n";
    const QString unknown = "wendrake: Unknown option 'bogus'.\n";
    const QString noDisplay = "wendrake: no display to open the window on (DISPLAY is not set); "
                              "try xvfb-run wendrake, or wendrake-cli\n";
    const struct {
        QStringList Arguments;
        QString Platform;
        int Status;
        QString Output; // standard output starts with this; empty: nothing is printed there
        QString Errors; // standard error holds this
    } cases[] = {
        {{"--version"}, "xcb", 0, version, ""},
        {{"-v"}, "xcb", 0, version, ""},
        {{"-platform", "xcb", "--version"}, "xcb", 0, version, ""},
        {{"--help"}, "xcb", 0, "Usage: ./wendrake [options]\n", ""},
        {{"-h"}, "xcb", 0, "Usage: ./wendrake [options]\n", ""},
        {{"--help-all"}, "xcb", 0, "Usage: ./wendrake [options]\n", ""},
        {{"--bogus"}, "offscreen", 2, "", unknown},
        {{"43556"}, "offscreen", 2, "", "wendrake: unexpected argument '43556'\n"},
        // As the command line writes it.
        {{"-V"}, "offscreen", 0, version, ""},
        // No platform named and no display: Qt's choice, X11, could not start.
        {{"-V"}, "", 0, version, ""},
        {{"--version"}, "", 0, version, ""},
        {{"--help"}, "", 0, "Usage: ./wendrake [options]\n", ""},
        {{"-platform", "xcb", "--help-all"}, "", 0, "Usage: ./wendrake [options]\n", ""},
        {{"--bogus"}, "", 2, "", unknown},
        {{"--bogus"}, "xcb", 2, "", unknown},
        {{"-style", "Fusion", "-reverse", "43556"}, "", 2, "", "unexpected argument '43556'\n"},
        {{"-platform"}, "", 2, "", "wendrake: Missing value after '-platform'.\n"},
        {{}, "", 1, "", noDisplay},
        {{"-style", "Fusion", "-reverse", "-qwindowtitle", "Keys"}, "", 1, "", noDisplay},
        {{"-platform", "xcb"}, "offscreen", 1, "", noDisplay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.Arguments.join(' ') + " on " + c.Platform).toStdString());
        const TProgramRun run = RunProgram(c.Arguments, c.Platform);
        EXPECT_EQ(run.Status, c.Status);
        if (c.Output.isEmpty()) {
            EXPECT_EQ(run.Output, "");
        } else {
            EXPECT_TRUE(run.Output.startsWith(c.Output)) << run.Output.toStdString();
        }
        EXPECT_TRUE(run.Errors.contains(c.Errors)) << run.Errors.toStdString();
        if (c.Output.startsWith("Usage")) {
            for (const char* option : {"--help", "--version"}) {
                EXPECT_TRUE(run.Output.contains(option)) << option;
            }
        }
    }
}

// The window's help, with Qt's options or without, fits a standard terminal of 80 columns.
TEST(TProgramOptionsTest, HelpFitsAStandardTerminal) {
    for (const char* option : {"--help", "--help-all"}) {
        const TProgramRun run = RunProgram({option}, "");
        ASSERT_EQ(run.Status, 0) << option;
        for (const QString& line : run.Output.split('\n')) {
            EXPECT_LE(line.size(), 80) << option << ": " << line.toStdString();
        }
    }
}

} // namespace
