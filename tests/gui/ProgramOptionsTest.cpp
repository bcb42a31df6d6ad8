// The window's program itself, started as a user would, with the options it answers before it
// needs a display and the arguments it refuses.
#include "MainWindowFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// The program itself, started as a user would: --help and --version answer without a display
// (the X platform with no display would fail to start), and the rest of the arguments are judged
// once Qt has taken its own.
TEST(TProgramOptionsTest, InformationOptionsNeedNoDisplayAndOthersAreUsageErrors) {
    const struct {
        QStringList Arguments;
        QString Platform;
        int Status;
        QString Output; // standard output starts with this; empty: nothing is printed there
        QString Errors; // standard error holds this
    } cases[] = {
        {{"--version"}, "xcb", 0, "Wendrake " WENDRAKE_VERSION "\n", ""},
        {{"-v"}, "xcb", 0, "Wendrake " WENDRAKE_VERSION "\n", ""},
        {{"-platform", "xcb", "--version"}, "xcb", 0, "Wendrake " WENDRAKE_VERSION "\n", ""},
        {{"--help"}, "xcb", 0, "Usage: ./wendrake [options]\n", ""},
        {{"-h"}, "xcb", 0, "Usage: ./wendrake [options]\n", ""},
        {{"--help-all"}, "xcb", 0, "Usage: ./wendrake [options]\n", ""},
        {{"--bogus"}, "offscreen", 2, "", "wendrake: Unknown option 'bogus'.\n"},
        {{"43556"}, "offscreen", 2, "", "wendrake: unexpected argument '43556'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("QT_QPA_PLATFORM", c.Platform);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(QFileInfo(WENDRAKE_PROGRAM).absolutePath());
        program.start("./" + QFileInfo(WENDRAKE_PROGRAM).fileName(), c.Arguments);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.Status);
        const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        if (c.Output.isEmpty()) {
            EXPECT_EQ(output, "");
        } else {
            EXPECT_TRUE(output.startsWith(c.Output)) << output.toStdString();
        }
        EXPECT_TRUE(errors.contains(c.Errors)) << errors.toStdString();
        if (c.Output.startsWith("Usage")) {
            for (const char* option : {"--help", "--version"}) {
                EXPECT_TRUE(output.contains(option)) << option;
            }
        }
    }
}

} // namespace
