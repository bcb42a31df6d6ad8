// The command line when things fail, run as a real program on real files: a save that fails
// part way (a file size limit, a full file system), standard output that cannot be written, a
// block list that cannot be read, Dic.ini that is no file, files at the edges of their format,
// and requests too large to print. Each ends with the documented exit status and a clear
// message, and leaves no file behind but the one a successful save writes.
#include <gtest/gtest.h>

#include "AddressSanitizer.h"
#include "FileBytes.h"
#include "ProgramTest.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TLines = std::vector<std::string>;

TLines SplitLines(const std::string& text) {
    TLines lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Every string of length letters over a, b and c, the letters of key 2, in alphabetical order.
TLines KeyTwoWords(std::size_t length) {
    TLines words = {""};
    for (std::size_t i = 0; i < length; ++i) {
        TLines longer;
        for (const std::string& word : words) {
            for (char letter : {'a', 'b', 'c'}) {
                longer.push_back(word + letter);
            }
        }
        words.swap(longer);
    }
    return words;
}

std::string Upper(std::string word) {
    for (char& c : word) {
        c = static_cast<char>(c - 'a' + 'A');
    }
    return word;
}

std::string Joined(const TLines& words) {
    std::string text;
    for (const std::string& word : words) {
        text += word + "\n";
    }
    return text;
}

class CliFailureTest : public TProgramTest {
protected:
    TResult Run(const std::vector<std::string>& arguments, const std::string& before = "",
                const std::string& output = "", const std::string& program = WENDRAKE_CLI,
                const std::string& input = "") const {
        return RunCommand(before, program, arguments, input, output);
    }
};

const std::string FullDic = WENDRAKE_FULL_DIC;

TEST_F(CliFailureTest, SaveThatFailsPartWayKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string target = WriteFile("Keep.Dic", "precious");
    // A file size limit far below the dictionary's size: the write fails with EFBIG.
    TResult limited =
        Run({"--dictionary", FullDic, "--save", target, "43556"}, "trap '' XFSZ; ulimit -f 16;");
    EXPECT_EQ(limited.Status, 1);
    EXPECT_EQ(limited.Err, "wendrake-cli: Unable to write to " + target + ": File too large\n");
    EXPECT_EQ(limited.Out, "");
    EXPECT_EQ(ReadAll(target), "precious");
    EXPECT_EQ(Names(), TLines{"Keep.Dic"});
}

// A small file system of its own, mounted in a mount namespace of the test's own, so that
// nothing outside sees it: the save runs out of space.
TEST_F(CliFailureTest, SaveOntoAFullFileSystemKeepsTheOldFile) {
    const fs::path small = Folder / "small";
    fs::create_directory(small);
    const std::string target = (small / "Keep.Dic").string();
    const std::string script =
        "mount -t tmpfs -o size=64k tmpfs " + Quote(small.string()) + " || exit 77\n" +
        "printf precious > " + Quote(target) + "\n" + Quote(WENDRAKE_CLI) + " --dictionary " +
        Quote(FullDic) + " --save " + Quote(target) + " 2>" + Quote((Folder / "stderr").string()) +
        "\necho $? > " + Quote((Folder / "status").string()) + "\nls -A " + Quote(small.string()) +
        " > " + Quote((Folder / "names").string()) + "\ncat " + Quote(target) + " > " +
        Quote((Folder / "kept").string()) + "\n";
    WriteAll(Folder / "full.sh", script);
    const int status = std::system(
        ("unshare -m sh " + Quote((Folder / "full.sh").string()) + " 2>/dev/null").c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        GTEST_SKIP() << "no mount namespace with a tmpfs here (needs root and CAP_SYS_ADMIN)";
    }
    EXPECT_EQ(ReadAll(Folder / "status"), "1\n");
    EXPECT_EQ(ReadAll(Folder / "stderr"),
              "wendrake-cli: Unable to write to " + target + ": No space left on device\n");
    EXPECT_EQ(ReadAll(Folder / "kept"), "precious");
    EXPECT_EQ(ReadAll(Folder / "names"), "Keep.Dic\n");
}

// A compressed dictionary of about 31 MB, sorted, whose entries all start a word: the letter of
// its block, then seven more letters a to j counting up. Loading and saving it takes long
// enough that a kill can land in the middle of the write, and its form needs little memory.
std::string LargeDictionary() {
    std::string bytes;
    bytes.reserve(26 * 120000 * 10);
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        for (int i = 0; i < 120000; ++i) {
            bytes += '\x80';
            bytes += letter;
            for (int place = 1000000; place > 0; place /= 10) {
                bytes += static_cast<char>('a' + i / place % 10);
            }
            bytes += '\n';
        }
    }
    return bytes;
}

// A save killed at any moment leaves its target as it was or as the whole new file, and no
// part of a file beside it. Only a kill in the instant between the link of the finished file and
// its rename leaves something: the whole new file under the one pending name, which the next
// save removes. The kills fall at random moments over a run's length, measured first.
TEST_F(CliFailureTest, SaveKilledAtAnyMomentLeavesTheOldOrTheNewFileAndNothingElse) {
    const fs::path source = Folder / "Large.Dic";
    const std::string fresh = LargeDictionary();
    WriteAll(source, fresh);
    const std::string old = "precious old content\n";
    const std::string target = PathOf("Keep.Dic");
    auto start = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execl(WENDRAKE_CLI, WENDRAKE_CLI, "--dictionary", source.c_str(), "--save",
                    target.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return child;
    };
    using TClock = std::chrono::steady_clock;
    // The shortest of three whole runs: kills fall within it, mostly while the save still runs.
    auto runLength = std::chrono::microseconds::max();
    for (int run = 0; run < 3; ++run) {
        WriteAll(target, old);
        const TClock::time_point begun = TClock::now();
        int status = 0;
        const pid_t whole = start();
        ASSERT_GT(whole, 0);
        ASSERT_EQ(::waitpid(whole, &status, 0), whole);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        runLength =
            std::min(runLength,
                     std::chrono::duration_cast<std::chrono::microseconds>(TClock::now() - begun));
        ASSERT_EQ(ReadAll(target), fresh);
    }

    // The machine's load may change while the test runs: a run that ends before its kill
    // narrows the span the moments are drawn from, and a kill widens it again a little, so that
    // most kills land while the program runs, its end included.
    std::mt19937 random(::getpid());
    double span = static_cast<double>(runLength.count());
    const std::string pending = ".Keep.Dic.wendrake-new";
    int killed = 0, keptOld = 0, tookNew = 0, leftPending = 0;
    const TClock::time_point deadline = TClock::now() + std::chrono::seconds(150);
    for (int attempt = 0; killed < 60 && attempt < 300 && TClock::now() < deadline; ++attempt) {
        if (ReadAll(target) != old) {
            WriteAll(target, old);
        }
        const pid_t child = start();
        ASSERT_GT(child, 0);
        int status = 0;
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, static_cast<long>(span))(random)));
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        killed += WIFSIGNALED(status) ? 1 : 0;
        span *= WIFSIGNALED(status) ? 1.05 : 0.8;
        const std::string now = ReadAll(target);
        ASSERT_TRUE(now == old || now == fresh) << "a target of " << now.size() << " bytes";
        (now == old ? keptOld : tookNew) += 1;
        if (Names() == TLines{pending, "Keep.Dic"}) {
            ASSERT_EQ(ReadAll(PathOf(pending)), fresh) << "after kill " << killed;
            ++leftPending;
        } else {
            ASSERT_EQ(Names(), TLines{"Keep.Dic"}) << "after kill " << killed;
        }
    }
    std::printf("%d kills within runs of %ld us: %d left the old file, %d the new one, %d the "
                "whole new file waiting under the pending name\n",
                killed, static_cast<long>(runLength.count()), keptOld, tookNew, leftPending);
    EXPECT_GE(killed, 50);
    // The next save leaves nothing but its target.
    const pid_t last = start();
    int status = 0;
    ASSERT_EQ(::waitpid(last, &status, 0), last);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadAll(target), fresh);
    EXPECT_EQ(Names(), TLines{"Keep.Dic"});
}

// Under a memory limit too small for the dictionary, the open fails with a message that names
// the file and says why, with the status of a dictionary that cannot be opened; with room to
// spare, the same file answers. The sizes are counted from the least the program starts with.
TEST_F(CliFailureTest, MemoryLimitTooSmallForTheDictionaryIsReported) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    long least = 0;
    for (long kb = 2048; kb <= 512 * 1024 && least == 0; kb += 2048) {
        if (Run({"--version"}, "ulimit -v " + std::to_string(kb) + ";").Status == 0) {
            least = kb;
        }
    }
    ASSERT_GT(least, 0) << "the program starts under no limit up to 512 MB";
    const std::string compressed = (Folder / "Large.Dic").string();
    WriteAll(compressed, LargeDictionary());
    std::string text = LargeDictionary();
    std::replace(text.begin(), text.end(), '\x80', ' ');
    const std::string words = (Folder / "Large.txt").string();
    WriteAll(words, text);
    for (const std::string& file : {compressed, words}) {
        for (const long extra : {4L << 10, 16L << 10, 28L << 10}) {
            SCOPED_TRACE(file + ", " + std::to_string(extra) + " KB beyond the least");
            const TResult result = Run({"--dictionary", file, "92255555"},
                                       "ulimit -v " + std::to_string(least + extra) + ";");
            EXPECT_EQ(result.Status, 3);
            EXPECT_EQ(result.Err,
                      "wendrake-cli: Not enough memory to open the dictionary " + file + "\n");
            EXPECT_EQ(result.Out, "");
        }
        const TResult roomy = Run({"--dictionary", file, "92255555"},
                                  "ulimit -v " + std::to_string(least + (2L << 20)) + ";");
        EXPECT_EQ(roomy.Status, 0) << roomy.Err;
        EXPECT_EQ(roomy.Out, " WAAJJJJJ\n XAAJJJJJ\n YAAJJJJJ\n ZAAJJJJJ\n");
    }
    std::printf("the program starts with %ld KB of address space\n", least);
}

TEST_F(CliFailureTest, OutputThatCannotBeWrittenIsStatusOne) {
    const std::vector<std::vector<std::string>> runs = {
        {"43556"}, {"43556", "46631364"}, {"--count", "43556"}, {}, // requests from standard input
    };
    for (std::vector<std::string> arguments : runs) {
        arguments.insert(arguments.begin(), {"--dictionary", FullDic});
        TResult result = Run(arguments, "", "/dev/full", WENDRAKE_CLI, "43556\n");
        EXPECT_EQ(result.Status, 1) << testing::PrintToString(arguments);
        EXPECT_EQ(result.Err, "wendrake-cli: cannot write to standard output\n");
    }
    // A save before the output fails is whole, and stays.
    TResult saved =
        Run({"--dictionary", FullDic, "--save", PathOf("New.Dic"), "43556"}, "", "/dev/full");
    EXPECT_EQ(saved.Status, 1);
    EXPECT_EQ(ReadAll(PathOf("New.Dic")), ReadAll(FullDic));
    EXPECT_EQ(Names(), TLines{"New.Dic"});
}

TEST_F(CliFailureTest, BlockListThatCannotBeReadSavesNothing) {
    fs::create_directory(PathOf("folder.txt"));
    struct TCase {
        std::string BlockList;
        std::string Err;
    };
    const std::vector<TCase> cases = {
        {"/proc/self/mem", "wendrake-cli: Cannot read /proc/self/mem: "},
        {PathOf("folder.txt"),
         "wendrake-cli: Exclusion file " + PathOf("folder.txt") + " not found\n"},
    };
    for (const TCase& c : cases) {
        TResult result = Run({"--dictionary", FullDic, "--exclude", c.BlockList, "--save",
                              PathOf("Mine.Dic"), "43556"});
        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.Err.rfind(c.Err, 0), 0u) << result.Err;
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(Names(), TLines{"folder.txt"});
    }
}

// Dic.ini beside the program that is no readable file counts as absent: the default
// dictionary opens, and Dic.ini stays as it was.
TEST_F(CliFailureTest, DicIniThatIsNoFileFallsBackToTheDefault) {
    const fs::path app = Folder / "app";
    fs::create_directory(app);
    const std::string program = (app / "wendrake-cli").string();
    fs::copy_file(WENDRAKE_CLI, program);
    fs::copy_file(FullDic, app / "Full.Dic");
    const std::string ini = (app / "Dic.ini").string();
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"folder", [&] { fs::create_directory(ini); }},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(ini.c_str(), 0644), 0); }},
        {"dangling link", [&] { fs::create_symlink((app / "nowhere.ini").string(), ini); }},
        {"link to an unreadable file", [&] { fs::create_symlink("/proc/self/mem", ini); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        make();
        const fs::file_status before = fs::symlink_status(ini);
        TResult result = Run({"43556"}, "", "", program);
        EXPECT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(result.Out, " HELLO\n");
        EXPECT_EQ(fs::symlink_status(ini).type(), before.type());
        fs::remove_all(ini);
    }
}

// Files at the edges of their format open, answer, and save into a file that saves again to
// the same bytes.
TEST_F(CliFailureTest, EdgeFilesOpenAnswerAndSave) {
    using namespace std::string_literals;
    std::string everyHeader;
    std::string previous;
    for (int header = 0x80; header <= 0xFF; ++header) {
        const std::size_t prefixCount = header & 0x0F;
        previous.resize(std::max(previous.size(), prefixCount + 1), 'a');
        std::string word =
            previous.substr(0, prefixCount) + static_cast<char>(previous[prefixCount] + 1) + "aaa";
        everyHeader += static_cast<char>(header) + word.substr(prefixCount) + "\n";
        previous = word;
    }
    std::string millionLetters;
    for (int i = 0; i < 1000000; ++i) {
        millionLetters += static_cast<char>('a' + i % 26);
        millionLetters += '\n';
    }
    std::string longLine;
    while (longLine.size() < (20u << 20)) {
        longLine += "cat, dog; zebra\t";
    }
    struct TCase {
        std::string Name;
        std::string Bytes;
        std::string Request;
        std::string Out;
    };
    const std::vector<TCase> cases = {
        {"20 MB line of words", longLine, "228", " CAT\n"},
        {"20 MB word", std::string(20u << 20, 'a'), "2", "\n"},
        {"a million one-letter words", millionLetters, "9", " W\n X\n Y\n Z\n"},
        {"NUL bytes", "\0cat\0\0dog\ncow\0"s, "269", " COW\n"},
        // Each header with prefix count 0 starts a word of four letters: daaa (0xA0), eaaa
        // (0xB0) and faaa (0xC0), which is excluded.
        {"every header byte", everyHeader, "3222", " DAAA\n EAAA\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dictionary = WriteFile("edge", c.Bytes);
        TResult save = Run({"--dictionary", dictionary, "--save", PathOf("Saved.Dic"), c.Request});
        EXPECT_EQ(save.Status, 0) << save.Err;
        EXPECT_EQ(save.Out, c.Out);
        TResult again = Run({"--dictionary", PathOf("Saved.Dic"), "--save", PathOf("Again.Dic")});
        EXPECT_EQ(again.Status, 0) << again.Err;
        EXPECT_EQ(ReadAll(PathOf("Again.Dic")), ReadAll(PathOf("Saved.Dic")));
        EXPECT_EQ(Names(), (TLines{"Again.Dic", "Saved.Dic", "edge"}));
        fs::remove(PathOf("Again.Dic"));
        fs::remove(PathOf("Saved.Dic"));
    }
    EXPECT_EQ(
        Run({"--dictionary", WriteFile("edge", everyHeader), "--save", PathOf("Saved.Dic")}).Status,
        0);
    EXPECT_EQ(ReadAll(PathOf("Saved.Dic")), everyHeader);
}

// A request of five segments of 22222 over all 243 words that key 2 spells in five letters has
// 243^5 lines, far too many to print; --count gives their number at once.
TEST_F(CliFailureTest, CountAnswersRequestsTooLargeToPrint) {
    const std::string dictionary = WriteFile("abc.txt", Joined(KeyTwoWords(5)));
    EXPECT_EQ(Run({"--dictionary", dictionary, "--count", "22222"}).Out, "243\n");
    EXPECT_EQ(Run({"--dictionary", dictionary, "--count", "22222122222122222122222122222"}).Out,
              "847288609443\n");
    EXPECT_EQ(Run({"--dictionary", dictionary, "--count", "x22222122222122222122222122222"}).Out,
              "847288609445\n"); // and the two message lines
}

// A segment of 300 digits reaches the queries as its low 8 bits, 44: the search goes at most 44
// letters deep however long the words, and finds nothing, since no word of 44 letters is 300
// long. The 44-digit segment finds the words of 44 letters.
TEST_F(CliFailureTest, SegmentOfThreeHundredDigitsEnds) {
    std::string words;
    TLines fortyFour;
    for (std::size_t length : {40, 44, 50, 300}) {
        for (const std::string& tail : KeyTwoWords(3)) {
            const std::string word = std::string(length - 3, 'a') + tail;
            words += word + "\n";
            if (length == 44) {
                fortyFour.push_back(" " + Upper(word));
            }
        }
    }
    const std::string dictionary = WriteFile("long.txt", words);
    TResult deep = Run({"--dictionary", dictionary, std::string(300, '2')});
    EXPECT_EQ(deep.Status, 0);
    EXPECT_EQ(deep.Out, "\n");
    EXPECT_EQ(SplitLines(Run({"--dictionary", dictionary, std::string(44, '2')}).Out), fortyFour);
}

// Ten words of 222 and a hundred of 22222: four segments of the first and one of the second
// give a million lines, every one printed, in order.
TEST_F(CliFailureTest, MillionLineRequestPrintsEveryLine) {
    TLines three = KeyTwoWords(3), five = KeyTwoWords(5);
    three.resize(10);
    five.resize(100);
    const std::string dictionary = WriteFile("million.txt", Joined(three) + Joined(five));
    const std::string request = "222122212221222122222";
    EXPECT_EQ(Run({"--dictionary", dictionary, "--count", request}).Out, "1000000\n");
    TResult printed = Run({"--dictionary", dictionary, request});
    EXPECT_EQ(printed.Status, 0);
    const TLines lines = SplitLines(printed.Out);
    ASSERT_EQ(lines.size(), 1000000u);
    EXPECT_EQ(lines.front(), " AAA AAA AAA AAA AAAAA");
    EXPECT_EQ(lines[1], " AAA AAA AAA AAA AAAAB");
    const std::string last = " " + Upper(three.back());
    EXPECT_EQ(lines.back(), last + last + last + last + " " + Upper(five.back()));
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
}

} // namespace
