// The command line when a save fails: part way (a file size limit), onto a full file system, or
// killed at any moment. The old file stays, or the whole new one takes its place, and nothing
// but the target is left beside it once the next save has run.
#include <gtest/gtest.h>

#include "CliFailureFixture.h"
#include "FileBytes.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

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

// Starts the command line saving the dictionary source into target, its streams thrown away;
// the child's process id, or -1.
pid_t StartSave(const fs::path& source, const std::string& target) {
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
}

using TClock = std::chrono::steady_clock;

// The shortest of three whole saves of source over old in target, each of which must leave
// target holding fresh: kills fall within it, mostly while the save still runs.
void MeasureShortestSave(const fs::path& source, const std::string& target, const std::string& old,
                         const std::string& fresh, std::chrono::microseconds& shortest) {
    shortest = std::chrono::microseconds::max();
    for (int run = 0; run < 3; ++run) {
        WriteAll(target, old);
        const TClock::time_point begun = TClock::now();
        int status = 0;
        const pid_t whole = StartSave(source, target);
        ASSERT_GT(whole, 0);
        ASSERT_EQ(::waitpid(whole, &status, 0), whole);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        shortest = std::min(
            shortest, std::chrono::duration_cast<std::chrono::microseconds>(TClock::now() - begun));
        ASSERT_EQ(ReadAll(target), fresh);
    }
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
    std::chrono::microseconds runLength{};
    ASSERT_NO_FATAL_FAILURE(MeasureShortestSave(source, target, old, fresh, runLength));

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
        const pid_t child = StartSave(source, target);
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
    const pid_t last = StartSave(source, target);
    int status = 0;
    ASSERT_EQ(::waitpid(last, &status, 0), last);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadAll(target), fresh);
    EXPECT_EQ(Names(), TLines{"Keep.Dic"});
}

} // namespace
