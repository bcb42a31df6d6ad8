// The command line run as a real program on real files in a temporary folder: its output, its
// exit statuses, the default dictionary beside the program, and the block list, save and count.
#include <gtest/gtest.h>

#include "FileBytes.h"
#include "ProgramTest.h"
#include "TestNumbers.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built program with chosen arguments, standard input and dictionary files, and compares
// exit status and streams, often with exact text, so that wording and line breaks count. Each run
// passes through the shell and leaves its effects in the test's own work folder, where a later run
// may need them: a saved dictionary is loaded again, a Dic.ini is rewritten between runs. The
// order of steps inside a test therefore matters. The tests expect status 1 for a failed save or
// block list, 2 for a refused request or wrong usage and 3 for a dictionary that does not load.
class CliTest : public TProgramTest {
protected:
    TResult Run(const std::vector<std::string>& arguments, const std::string& input = "",
                const std::string& program = WENDRAKE_CLI) const {
        // The empty last argument makes RunCommand capture standard output in the result. An empty
        // input still becomes an empty stdin file, so a run that reads requests meets the end at
        // once instead of waiting.
        return RunCommand("", program, arguments, input, "");
    }
    // The program copied into a folder of its own, so that its Dic.ini and Full.Dic are there.
    std::string ProgramIn(const std::string& folder) const {
        fs::create_directories(PathOf(folder));
        std::string program = PathOf(folder + "/wendrake-cli");
        // copy_file refuses to overwrite, so a test can call this once for a given folder.
        fs::copy_file(WENDRAKE_CLI, program);
        return program;
    }
};

const std::string Dictionary = WENDRAKE_FULL_DIC;

TEST_F(CliTest, OneRequestPrintsTheLinesAsTheResultBoxHoldsThem) {
    struct TCase {
        std::string Digits;
        std::string Out;
    };
    // A lone request on the command line has no prefix. The x is dropped with a message on
    // standard output, not on standard error, and 43556 remains; 999 spells nothing and gives one
    // empty line, still with status 0.
    std::vector<TCase> cases = {
        {"4x3556", "Unhandled characters \"x\" ignored.\n********************\n HELLO\n"},
        {"999", "\n"},
    };
    for (const TTestNumber& number : TestNumbers) {
        if (number.OnlyLine) {
            cases.push_back({number.Digits, std::string(number.Line) + "\n"});
        }
    }
    for (const TCase& c : cases) {
        TResult result = Run({"--dictionary", Dictionary, c.Digits});
        EXPECT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(result.Out, c.Out) << c.Digits;
        EXPECT_EQ(result.Err, "");
    }
    // A test number of several lines gives its line among them.
    for (const TTestNumber& number : TestNumbers) {
        if (!number.OnlyLine) {
            EXPECT_NE(Run({"--dictionary", Dictionary, number.Digits})
                          .Out.find(std::string(number.Line) + "\n"),
                      std::string::npos)
                << number.Digits;
        }
    }
}

TEST_F(CliTest, SeveralRequestsArePrefixedWithTheirInput) {
    const std::string expected = "43556\t HELLO\n999\t\n";
    EXPECT_EQ(Run({"--dictionary", Dictionary, "43556", "999"}).Out, expected);
    // The carriage return belongs to the line end, so it must not show up in the prefix; the next
    // case has a last line without a line end, which is still a request.
    EXPECT_EQ(Run({"--dictionary", Dictionary}, "43556\r\n999\n").Out, expected);
    EXPECT_EQ(Run({"--dictionary", Dictionary}, "43556\n999").Out, expected);
    EXPECT_EQ(Run({"--dictionary", Dictionary}, "").Out, "");
    // After "--" the word "--2" is a request, not an option: its dashes are reported as unhandled
    // and the 2 gives A.
    EXPECT_EQ(Run({"--dictionary=" + Dictionary, "--", "--2"}).Out,
              "Unhandled characters \"--\" ignored.\n********************\n A\n");
}

// A batch answers its lines in groups looked up together: every line, wherever it falls in a
// group, gives what it gives in a batch of its own, on one thread and on all, lines and counts,
// and a line too long to answer is refused in its place.
TEST_F(CliTest, ABatchAnswersEachLineAsALineAlone) {
    const std::vector<std::string> kinds = {"43556",
                                            "46631364",
                                            "x2",
                                            "",
                                            "1",
                                            "999",
                                            "6338196816618837329",
                                            "4663",
                                            std::string(65537, '4'),
                                            "7673717673",
                                            "2-2",
                                            "43556"};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < 61; ++i) {
        // Steps of 5 through 12 kinds reach every kind, as 5 and 12 share no factor: 0, 5, 10, 3,
        // 8 and so on. The 61 lines are five full rounds and one line more, so each kind falls at
        // several places in the batch.
        lines.push_back(kinds[(i * 5) % kinds.size()]);
    }
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"--jobs", "1"}, {}, {"--count", "--jobs", "1"}, {"--count"}}) {
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"--dictionary", Dictionary});
        std::string input, out, err;
        for (const std::string& line : lines) {
            // A line read from standard input carries its prefix even when it is the only one, so
            // the outputs of single runs can simply be joined. The joined errors match only if a
            // refusal does not mention the line's place in the batch.
            const TResult alone = Run(arguments, line + "\n");
            input += line + "\n";
            out += alone.Out;
            err += alone.Err;
        }
        const TResult batch = Run(arguments, input);
        // The one refused kind, 65537 fours, sets the status of the whole batch, though the lines
        // after it are still answered.
        EXPECT_EQ(batch.Status, 2);
        // The number of options tells which set failed: 2, 0, 3 and 1 in the order of the list.
        EXPECT_EQ(batch.Out, out) << options.size();
        EXPECT_EQ(batch.Err, err) << options.size();
        // Guards against two empty outputs passing as equal.
        EXPECT_NE(out.find("\n4663\t"), std::string::npos);
    }
}

TEST_F(CliTest, CountMatchesTheLinesPrinted) {
    for (std::string digits : {"46631364", "6338196816618837329", "x2", "7673717673"}) {
        TResult lines = Run({"--dictionary", Dictionary, digits});
        // Each line end counts, so for x2 the message and the row of asterisks are part of the
        // expected count, not just the renderings.
        std::size_t printed =
            static_cast<std::size_t>(std::count(lines.Out.begin(), lines.Out.end(), '\n'));
        EXPECT_EQ(Run({"--count", "--dictionary", Dictionary, digits}).Out,
                  std::to_string(printed) + "\n")
            << digits;
    }
    EXPECT_EQ(Run({"--count", "--dictionary", Dictionary}, "43556\n46631364\n").Out,
              "43556\t1\n46631364\t14\n");
}

TEST_F(CliTest, UsageErrorsAndHelp) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--dictionary"}, {"--frobnicate", "2"}, {"--save"}}) {
        TResult result = Run(arguments);
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
        EXPECT_NE(result.Err.find("usage: wendrake-cli"), std::string::npos);
    }
    TResult help = Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("--exclude FILE"), std::string::npos);
    TResult version = Run({"--version"});
    EXPECT_EQ(version.Status, 0);
    // rfind from position 0 can match only at the start, which leaves the version itself open.
    EXPECT_EQ(version.Out.rfind("wendrake-cli ", 0), 0u);
}

TEST_F(CliTest, DictionaryThatCannotBeOpened) {
    TResult missing = Run({"--dictionary", PathOf("none.dic"), "2"});
    EXPECT_EQ(missing.Status, 3);
    EXPECT_EQ(missing.Out, "");
    EXPECT_EQ(missing.Err, "wendrake-cli: Dictionary file " + PathOf("none.dic") + " not found\n");

    // This file exists and can be opened, but reading its start fails because nothing is mapped at
    // address 0. That tests a failed read even for root, whom permission bits would not stop.
    TResult unreadable = Run({"--dictionary", "/proc/self/mem", "2"});
    EXPECT_EQ(unreadable.Status, 3);
    EXPECT_NE(unreadable.Err.find("/proc/self/mem"), std::string::npos) << unreadable.Err;
}

TEST_F(CliTest, DefaultDictionaryIsFoundBesideTheProgram) {
    std::string program = ProgramIn("app");
    TResult missing = Run({"43556"}, "", program);
    EXPECT_EQ(missing.Status, 3);
    EXPECT_EQ(missing.Err,
              "wendrake-cli: Dictionary file " + PathOf("app/Full.Dic") + " not found\n");
    // A failed run must not create the settings file either.
    EXPECT_FALSE(fs::exists(PathOf("app/Dic.ini")));

    fs::copy_file(Dictionary, PathOf("app/Full.Dic"));
    EXPECT_EQ(Run({"43556"}, "", program).Out, " HELLO\n");

    // Through a symbolic link, the program still finds its own folder.
    fs::create_symlink(program, PathOf("link"));
    // The link lies in the work folder, which has no Full.Dic, so looking beside the link would
    // fail.
    EXPECT_EQ(Run({"43556"}, "", PathOf("link")).Out, " HELLO\n");

    WriteFile("app/Dic.ini", "[Files]\nLarge Dictionary=" + WriteFile("own.txt", "hello") + "\n");
    // The list named in Dic.ini takes the place of the Full.Dic still lying there: it holds only
    // hello, so 2 gives nothing.
    EXPECT_EQ(Run({"43556", "2"}, "", program).Out, "43556\t HELLO\n2\t\n");

    WriteFile("app/Dic.ini", "[Files]\nLarge Dictionary=\n");
    TResult empty = Run({"43556"}, "", program);
    EXPECT_EQ(empty.Status, 3);
    // An empty value does not fall back to Full.Dic; the two spaces in the message enclose the
    // empty name.
    EXPECT_EQ(empty.Err, "wendrake-cli: Dictionary file  not found\n");
    EXPECT_EQ(ReadAll(PathOf("app/Dic.ini")), "[Files]\nLarge Dictionary=\n");

    // A NUL byte ends no name early: the value names no file, and the message shows all of it.
    const std::string cut = PathOf("app/Full.Dic");
    // The part before the NUL is the path of a real dictionary, so a name cut there would load and
    // print HELLO. The one-character string is needed because a "\0" literal would be appended as
    // nothing.
    WriteFile("app/Dic.ini", "[Files]\nLarge Dictionary=" + cut + std::string(1, '\0') + "junk\n");
    TResult nul = Run({"43556"}, "", program);
    EXPECT_EQ(nul.Status, 3);
    EXPECT_EQ(nul.Out, "");
    EXPECT_EQ(nul.Err, "wendrake-cli: Dictionary file " + cut + "\\0junk not found\n");
}

TEST_F(CliTest, ExcludedWordsSurviveSaveAndReload) {
    // Mixed case, a CRLF line end and a comma between words must all be understood.
    WriteFile("block.txt", "Hello\r\ngood, dog\n");
    std::string saved = PathOf("Mine.Dic");
    TResult save =
        Run({"--dictionary", Dictionary, "--exclude", PathOf("block.txt"), "--save", saved});
    EXPECT_EQ(save.Status, 0) << save.Err;
    EXPECT_EQ(save.Out, "");

    EXPECT_EQ(Run({"--dictionary", saved, "43556"}).Out, "\n");
    TResult good = Run({"--dictionary", saved, "46631364"});
    EXPECT_EQ(good.Out.find("GOOD"), std::string::npos);
    EXPECT_EQ(good.Out.find("DOG"), std::string::npos);
    // GONE and FOG have the same digits as GOOD and DOG, 4663 and 364, so this shows that only the
    // listed words are gone.
    EXPECT_NE(good.Out.find(" GONE FOG\n"), std::string::npos);

    // Saving the saved file again gives the same bytes; a plain save of the bundled list gives
    // the bundled entries without their flags (the build adds commonness tiers and exclusions).
    EXPECT_EQ(Run({"--dictionary", saved, "--save", PathOf("Again.Dic")}).Status, 0);
    // Compared inside EXPECT_TRUE so that a failure does not print two whole dictionaries.
    EXPECT_TRUE(ReadAll(PathOf("Again.Dic")) == ReadAll(saved));
    EXPECT_EQ(Run({"--dictionary", WENDRAKE_WORD_LIST, "--save", PathOf("Text.Dic")}).Status, 0);
    std::string bundled = ReadAll(Dictionary);
    ASSERT_FALSE(bundled.empty());
    // The mask clears bits 4 to 6 and keeps the rest, so 0x35 becomes 0x05. Only the first byte of
    // an entry is masked, here and after each line end in the loop.
    bundled[0] = static_cast<char>(bundled[0] & 0x8F);
    for (std::size_t i = 1; i < bundled.size(); ++i) {
        if (bundled[i - 1] == '\n') {
            bundled[i] = static_cast<char>(bundled[i] & 0x8F);
        }
    }
    EXPECT_TRUE(ReadAll(PathOf("Text.Dic")) == bundled);

    // Save and requests in one run.
    EXPECT_EQ(Run({"--dictionary", Dictionary, "--save", PathOf("Both.Dic"), "43556"}).Out,
              " HELLO\n");
}

TEST_F(CliTest, FailedSaveOrBlockListLeavesFilesAlone) {
    std::string existing = WriteFile("Keep.Dic", "precious");
    fs::create_directory(PathOf("folder.dic"));
    TResult intoFolder = Run({"--dictionary", Dictionary, "--save", PathOf("folder.dic")});
    EXPECT_EQ(intoFolder.Status, 1);
    EXPECT_NE(intoFolder.Err.find(PathOf("folder.dic")), std::string::npos);
    TResult missingFolder = Run({"--dictionary", Dictionary, "--save", PathOf("none/x.dic")});
    EXPECT_EQ(missingFolder.Status, 1);
    // The target is writable here, so only the missing block list can stop the run, and it must do
    // so before the save touches the file.
    TResult missingBlockList =
        Run({"--dictionary", Dictionary, "--exclude", PathOf("none.txt"), "--save", existing});
    EXPECT_EQ(missingBlockList.Status, 1);
    EXPECT_NE(missingBlockList.Err.find(PathOf("none.txt")), std::string::npos);
    EXPECT_EQ(ReadAll(existing), "precious");

    // A read-only target is kept as it is, also for root, and also through a link.
    ASSERT_EQ(::chmod(existing.c_str(), 0444), 0);
    fs::create_symlink(existing, PathOf("link.dic"));
    for (const std::string& target : {existing, PathOf("link.dic")}) {
        TResult readOnly = Run({"--dictionary", Dictionary, "--save", target});
        EXPECT_EQ(readOnly.Status, 1);
        // The message names the path as given, not the file the link leads to.
        EXPECT_EQ(readOnly.Err,
                  "wendrake-cli: Unable to write to " + target + ": it is read-only\n");
        EXPECT_EQ(ReadAll(existing), "precious");
        EXPECT_EQ(fs::status(existing).permissions(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // Five failed saves have left no temporary file behind, and the missing folder "none" was not
    // created.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Keep.Dic", "folder.dic", "link.dic"}));
}

} // namespace
