// The command line when what it reads or writes fails: a memory limit too small for the
// dictionary, standard output that cannot be written, standard streams closed at the start, a
// block list that cannot be read, and Dic.ini that is no file. Each ends with its exit status and a
// clear message, and leaves no file behind but the one a successful save writes.
#include <gtest/gtest.h>

#include "AddressSanitizer.h"
#include "CliFailureFixture.h"
#include "FileBytes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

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

// Under any memory limit, from one too small to start the phone-number module to one with room,
// a run answers in full or says that memory ran out, with status 3: never an abort in the
// module's start, a worker that crashes, or numbers left unchecked as if the module were missing.
TEST_F(CliFailureTest, EveryMemoryLimitGivesTheAnswerOrNotEnoughMemory) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    const std::vector<std::vector<std::string>> runs = {
        {"--phone", "--jobs", "1"}, {"--phone", "--jobs", "4"}, {"--jobs", "4"}};
    const std::string numbers = "+1 800 356 9377\n+44 20 7946 0958\n43556\n";
    for (std::vector<std::string> arguments : runs) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        arguments.insert(arguments.begin(), {"--dictionary", FullDic});
        const TResult roomy = Run(arguments, "export LC_ALL=C;", "", WENDRAKE_CLI, numbers);
        ASSERT_NE(roomy.Out, "");
        int answered = 0;
        int short_ = 0;
        for (long kb = 8192; answered < 8; kb += 1024) {
            ASSERT_LT(kb, 512L * 1024) << "no answer under any limit up to 512 MB";
            const TResult result =
                Run(arguments, "export LC_ALL=C; ulimit -v " + std::to_string(kb) + ";", "",
                    WENDRAKE_CLI, numbers);
            if (result.Status == 3) {
                ++short_;
                EXPECT_TRUE(result.Err == "wendrake-cli: not enough memory\n" ||
                            result.Err.rfind("wendrake-cli: Not enough memory to open the "
                                             "dictionary ",
                                             0) == 0)
                    << kb << " KB: " << result.Err;
                continue;
            }
            ++answered;
            EXPECT_EQ(result.Status, roomy.Status) << kb << " KB: " << result.Err;
            EXPECT_EQ(result.Out, roomy.Out) << kb << " KB";
            EXPECT_EQ(result.Err, roomy.Err) << kb << " KB";
        }
        EXPECT_GT(short_, 0);
    }
}

// The threads of a batch and of its index each had a heap of their own, reserving address space
// far beyond what they use: now every limit with room for the same batch with one heap for all
// threads, and a little more, holds the batch.
TEST_F(CliFailureTest, ABatchNeedsNoAddressSpaceForItsThreadsHeaps) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    const std::string dictionary = (Folder / "Large.Dic").string();
    WriteAll(dictionary, LargeDictionary());
    // Eight threads, however many processors there are, each with a heap of its own before.
    const std::vector<std::string> arguments = {"--dictionary", dictionary, "--jobs", "8"};
    const std::string requests = "92255555\n2\n";
    const TResult roomy = Run(arguments, "", "", WENDRAKE_CLI, requests);
    ASSERT_EQ(roomy.Status, 0) << roomy.Err;
    const auto answers = [&](const std::string& environment, long kb) {
        const TResult result =
            Run(arguments, environment + " ulimit -v " + std::to_string(kb) + ";", "", WENDRAKE_CLI,
                requests);
        return result.Status == 0 && result.Out == roomy.Out;
    };
    // The least limit, to 8 MB, under which the batch with one heap gives its answer.
    long low = 16L << 10;
    long oneHeap = 4L << 20;
    while (oneHeap - low > 8192) {
        const long middle = (low + oneHeap) / 2;
        (answers("export MALLOC_ARENA_MAX=1;", middle) ? oneHeap : low) = middle;
    }
    // Whether a thread's heap was reserved depended on the threads' timing, so every limit of a
    // range is tried.
    for (long kb = oneHeap + (32L << 10); kb <= oneHeap + (512L << 10); kb += 32L << 10) {
        EXPECT_TRUE(answers("", kb)) << kb << " KB; with one heap " << oneHeap << " KB";
    }
}

// A line far longer than any request or number is read only up to the bound, so that a memory
// limit with room for the batch and little more holds it; the line is refused, and the batch
// answers the lines after it.
TEST_F(CliFailureTest, AHugeLineIsRefusedAndTheBatchGoesOn) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    const std::string huge(100u << 20, '4');
    const std::string refused = "wendrake-cli: \"" + std::string(256, '4') + "\"... is not ";
    const std::string bound = "it is longer than 65536 bytes\n";
    struct TCase {
        std::vector<std::string> Arguments;
        std::string First, Last;
        std::string Out, Err;
    };
    const std::vector<TCase> cases = {
        {{"--jobs", "1"},
         "43556",
         "4663",
         "43556\t HELLO\n4663\t GONE\n4663\t GOOD\n4663\t GOOF\n4663\t HOME\n4663\t HONE\n"
         "4663\t HOOD\n4663\t HOOF\n",
         refused + "answered: " + bound},
        {{"--phone", "--top", "1", "--jobs", "1"},
         "+1 800 356 9377",
         "+1 800 356 9378",
         "+1 800 356 9377\t+1-800-FLOWERS\n+1 800 356 9378\t+1-800-FLOWER-8\n",
         refused + "a phone number: " + bound},
    };
    for (TCase c : cases) {
        SCOPED_TRACE(c.Arguments.front());
        c.Arguments.insert(c.Arguments.begin(), {"--dictionary", FullDic});
        const std::string small = c.First + "\n" + c.Last + "\n";
        long least = 0;
        for (long kb = 8192; kb <= 512 * 1024 && least == 0; kb += 4096) {
            const TResult answered =
                Run(c.Arguments, "export LC_ALL=C; ulimit -v " + std::to_string(kb) + ";", "",
                    WENDRAKE_CLI, small);
            if (answered.Status == 0 && answered.Out == c.Out && answered.Err.empty()) {
                least = kb;
            }
        }
        ASSERT_GT(least, 0) << "the batch runs under no limit up to 512 MB";
        const TResult result = Run(
            c.Arguments, "export LC_ALL=C; ulimit -v " + std::to_string(least + 32 * 1024) + ";",
            "", WENDRAKE_CLI, c.First + "\n" + huge + "\n" + c.Last + "\n");
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(result.Err, c.Err);
    }
}

TEST_F(CliFailureTest, OutputThatCannotBeWrittenIsStatusOne) {
    const std::string full =
        "wendrake-cli: cannot write to standard output: No space left on device\n";
    const std::vector<std::vector<std::string>> runs = {
        {"43556"},
        {"43556", "46631364"},
        {"--count", "43556"},
        {}, // requests from standard input
        {"--save", "-"},
    };
    for (std::vector<std::string> arguments : runs) {
        arguments.insert(arguments.begin(), {"--dictionary", FullDic});
        TResult result = Run(arguments, "", "/dev/full", WENDRAKE_CLI, "43556\n");
        EXPECT_EQ(result.Status, 1) << testing::PrintToString(arguments);
        EXPECT_EQ(result.Err, full);
    }
    // A save before the output fails is whole, and stays.
    TResult saved =
        Run({"--dictionary", FullDic, "--save", PathOf("New.Dic"), "43556"}, "", "/dev/full");
    EXPECT_EQ(saved.Status, 1);
    EXPECT_EQ(ReadAll(PathOf("New.Dic")), ReadAll(FullDic));
    EXPECT_EQ(Names(), TLines{"New.Dic"});
}

// Every rendering of a number with one-letter words is more than anyone could write out: the
// first failed write ends the run, in the program and in worker processes alike.
TEST_F(CliFailureTest, EveryRenderingStopsAtTheFirstFailedWrite) {
    TLines letters;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        letters.emplace_back(1, letter);
    }
    const std::string dictionary = WriteFile("letters.txt", Joined(letters));
    for (const std::string jobs : {"1", "4"}) {
        SCOPED_TRACE("--jobs " + jobs);
        const TResult result = Run({"--dictionary", dictionary, "--phone", "--all", "--shortest",
                                    "1", "--jobs", jobs, "234567892345678", "345678923456782"},
                                   "LC_ALL=C exec timeout 60", "/dev/full");
        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.Err, "wendrake-cli: \"234567892345678\": not a valid number in region US\n"
                              "wendrake-cli: cannot write to standard output: No space left on "
                              "device\n");
    }
}

// A standard stream closed at the start is never taken by a worker's socket: the batch answers,
// or fails with the reason, whichever stream is closed, and never hangs.
TEST_F(CliFailureTest, ClosedStandardStreamsGiveAnAnswerOrAClearFailure) {
    std::string manyNumbers;
    for (int i = 0; i < 20000; ++i) {
        manyNumbers += "+1 800 " + std::to_string(2000000 + i * 379) + "\n";
    }
    const std::string badDescriptor = "Bad file descriptor\n";
    struct TCase {
        std::string Closed;
        std::vector<std::string> Arguments;
        std::string Input;
        int Status;
        std::string Out;
        std::string Err;
    };
    const std::vector<TCase> cases = {
        {">&-",
         {"--phone", "--jobs", "4"},
         manyNumbers,
         1,
         "",
         "wendrake-cli: cannot write to standard output: " + badDescriptor},
        {"2>&-",
         {"--phone", "--jobs", "4", "--top", "1"},
         "+1 800 356 9377\nabc!\n+1 800 356 9378\n",
         2,
         "+1 800 356 9377\t+1-800-FLOWERS\n+1 800 356 9378\t+1-800-FLOWER-8\n",
         ""},
        {"<&-",
         {"--phone", "--jobs", "4"},
         "",
         1,
         "",
         "wendrake-cli: Cannot read standard input: " + badDescriptor},
        {"<&-",
         {"--jobs", "4"},
         "",
         1,
         "",
         "wendrake-cli: Cannot read standard input: " + badDescriptor},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> arguments = {"-c", "exec timeout 60 \"$0\" \"$@\" " + c.Closed,
                                              WENDRAKE_CLI, "--dictionary", FullDic};
        arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
        SCOPED_TRACE(c.Closed + " " + testing::PrintToString(c.Arguments));
        const TResult result = Run(arguments, "LC_ALL=C", "", "/bin/sh", c.Input);
        EXPECT_EQ(result.Status, c.Status) << result.Err;
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(result.Err, c.Err);
    }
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

} // namespace
