// TIniFile's writes where the file must not or cannot simply be replaced: a read-only file, what
// a killed write left, another user's file, a new file under any umask, a write that fails part
// way, and a folder that takes no new file. The user's file stays whole, with its mode and owner.
#include "IniFileChecks.h"

#include "TestFolder.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that the user may not write is refused and stays as it was: content, mode and owner.
// A file without any write bit is read-only for root too; a file that only its owner may write
// is read-only for another user, whom the folder would let replace it.
TEST(TIniFileTest, ReadOnlyFileIsRefusedAndLeftAsItWas) {
    const TTestFolder dir;
    const fs::path target = dir.Path() / "Dic.ini";
    const std::string old = "; mine\n[Files]\nLarge Dictionary=/old.dic\n";
    for (const mode_t mode : {0444u, 0400u, 0555u}) {
        SCOPED_TRACE(mode);
        WriteBytes(target, old);
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        fs::create_symlink("Dic.ini", dir.Path() / "Link.ini");
        for (const fs::path& name : {target, dir.Path() / "Link.ini"}) {
            TIniFile ini(name.string());
            ExpectWriteFails(ini, "Files", "Large Dictionary", "/new.dic");
        }
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_EQ(ModeOf(target), mode);
        EXPECT_TRUE(fs::is_symlink(dir.Path() / "Link.ini"));
        EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"Dic.ini", "Link.ini"}));
        fs::remove(dir.Path() / "Link.ini");
        fs::remove(target);
    }
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    WriteBytes(target, old);
    ASSERT_EQ(chmod(target.c_str(), 0644), 0); // root's, in a folder where anyone may add files
    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
    const int status = RunAsNobody([&dir, &target] {
        if (access(dir.Path().c_str(), W_OK | X_OK) != 0)
            return 77;
        try {
            TIniFile(target.string()).WriteString("Files", "Large Dictionary", "/new.dic");
        } catch (const EInOutError& error) {
            return std::string(error.what()) == "Unable to write to " + target.string() ? 0 : 3;
        }
        return 1;
    });
    ASSERT_GE(status, 0) << "the child did not exit";
    if (status == 77)
        GTEST_SKIP() << "an unprivileged user cannot reach " << dir.Path();
    EXPECT_EQ(status, 0) << "1: written; 3: wrong message; 90: not nobody";
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(ModeOf(target), 0644u);
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Dic.ini"});
}

// A write killed between the link of its finished file and the rename leaves that file under
// the pending name; the next write removes it. One that a living writer still holds (locked) is
// left alone, and the write goes through all the same.
TEST(TIniFileTest, WhatAKilledWriteLeftIsRemovedByTheNextWrite) {
    const TTestFolder dir;
    const fs::path target = dir.Path() / "Dic.ini", pending = dir.Path() / ".Dic.ini.wendrake-new";
    WriteBytes(target, "[S]\nK=old\n");
    WriteBytes(pending, "[S]\nK=killed\n");
    TIniFile ini(target.string());
    ini.WriteString("S", "K", "new");
    EXPECT_EQ(ReadBytes(target), "[S]\nK=new\n");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Dic.ini"});

    WriteBytes(pending, "[S]\nK=busy\n");
    const int held = open(pending.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ini.WriteString("S", "K", "newer");
    EXPECT_EQ(ReadBytes(target), "[S]\nK=newer\n");
    EXPECT_EQ(ReadBytes(pending), "[S]\nK=busy\n");
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{".Dic.ini.wendrake-new", "Dic.ini"}));
    close(held);
}

// Root writing another user's file gives it back to that user: the file stays theirs to change.
TEST(TIniFileTest, WrittenFileKeepsItsOwner) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const TTestFolder dir;
    const fs::path target = dir.Path() / "Dic.ini";
    WriteBytes(target, "[S]\nK=old\n");
    ASSERT_EQ(chown(target.c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    TIniFile(target.string()).WriteString("S", "K", "new");
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, Nobody);
    EXPECT_EQ(st.st_gid, Nobody);
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(ReadBytes(target), "[S]\nK=new\n");
}

TEST(TIniFileTest, NewFileGets0644WhateverTheUmask) {
    const TTestFolder dir;
    const mode_t old = umask(077);
    TIniFile((dir.Path() / "Dic.ini").string()).WriteString("S", "K", "v");
    umask(old);
    EXPECT_EQ(ModeOf(dir.Path() / "Dic.ini"), 0644u);
}

TEST(TIniFileTest, FailedWriteLeavesTheFileWholeAndNoTemporaryFile) {
    const TTestFolder dir;
    const fs::path target = dir.Path() / "Dic.ini";
    fs::copy_file(DataDir / "write_replace.in.ini", target);
    const std::string before = ReadBytes(target);
    // A file size limit makes the write of the temporary file fail part way (EFBIG).
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    limit.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    TIniFile ini(target.string());
    ExpectWriteFails(ini, "Paths", "DictFile", std::string(2 << 20, 'x'));
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Dic.ini"});
}

// A folder that takes no new file: the existing file is rewritten in place. Root may create
// files anywhere, so a child process drops to an unprivileged user to see EACCES from mkstemp.
TEST(TIniFileTest, FolderWithoutWriteAccessRewritesTheFileInPlace) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    const TTestFolder dir;
    const fs::path folder = dir.Path() / "locked", target = folder / "Dic.ini";
    fs::create_directory(folder);
    fs::copy_file(DataDir / "write_replace.in.ini", target);
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0); // owned by root: no new file for nobody
    ASSERT_EQ(chown(target.c_str(), Nobody, Nobody), 0);
    const int status = RunAsNobody([&folder, &target] {
        if (access(folder.c_str(), X_OK) != 0)
            return 77; // the temporary folder lies where nobody may not go
        try {
            TIniFile(target.string()).WriteString("Paths", "DictFile", "/new/path.dic");
        } catch (const EInOutError&) {
            return 1;
        }
        return 0;
    });
    ASSERT_GE(status, 0) << "the child did not exit";
    if (status == 77)
        GTEST_SKIP() << "an unprivileged user cannot reach " << folder;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(target), ReadBytes(DataDir / "write_replace.out.ini"));
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"Dic.ini"});
    // Without the file there is nothing to rewrite: creating one there fails.
    const int second = RunAsNobody([&folder] {
        try {
            TIniFile((folder / "New.ini").string()).WriteString("S", "K", "v");
        } catch (const EInOutError& error) {
            return std::string(error.what()) ==
                           "Unable to write to " + (folder / "New.ini").string()
                       ? 0
                       : 3;
        }
        return 1;
    });
    ASSERT_GE(second, 0) << "the child did not exit";
    EXPECT_EQ(second, 0);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"Dic.ini"});
}

} // namespace
