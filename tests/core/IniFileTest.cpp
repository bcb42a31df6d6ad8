// TIniFile against golden files in tests/core/ini: reads as a table of files and expected
// values, writes as an input file, one WriteString and the expected output byte for byte.
#include "IniFile.h"

#include "FileBytes.h"
#include "InOutError.h"
#include "TestFolder.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The build has to define WENDRAKE_TEST_DATA_DIR as something a path can be made from. The golden
// files are used only as sources for reading and copying; the write tests work on copies in a
// TTestFolder.
const fs::path DataDir = fs::path(WENDRAKE_TEST_DATA_DIR) / "ini";
// An empty string can't mark absence, because a key that is present with an empty value reads as
// "". No golden value may equal this text, or absent and present would look the same.
const std::string Default = "<default>";
using namespace std::string_literals; // "\0"s keeps NUL bytes

// The bytes of a file that must be there.
std::string ReadBytes(const fs::path& path) {
    // This is EXPECT rather than ASSERT because the function returns a value and ASSERT needs a
    // void one. For a missing file the failure is recorded and the code still goes on to ReadAll.
    EXPECT_TRUE(std::ifstream(path, std::ios::binary).is_open()) << path;
    return ReadAll(path);
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // ASSERT_TRUE leaves only this helper: the test is marked as failed, but the calling code
    // carries on with its next statement.
    ASSERT_TRUE(WriteAll(path, bytes)) << path;
}

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    // The mask drops the file type and keeps the permission bits along with set-user-ID,
    // set-group-ID and sticky. stat follows symbolic links, so a link gives the mode of its
    // target. If stat fails, the zeroed struct makes the result 0.
    return st.st_mode & 07777;
}

// Expects WriteString to throw EInOutError with exactly the message that names the file.
void ExpectWriteFails(TIniFile& ini, const std::string& section, const std::string& key,
                      const std::string& value) {
    try {
        ini.WriteString(section, key, value);
        // Reached only when WriteString returns normally. An exception of another type isn't
        // caught here and goes up to the test framework, which fails the test.
        ADD_FAILURE() << "no exception for " << ini.FileName();
    } catch (const EInOutError& error) {
        // The expected text uses the name the object was given, so a refusal through a link must
        // name the link and not the file behind it.
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + ini.FileName());
    }
}

// ---- Reads ------------------------------------------------------------------------------------

struct TReadCase {
    // The table fills these by position. A plain literal stops at its first NUL when it becomes a
    // std::string, so entries with NUL bytes need the s suffix: "B\0in" would become "B", while
    // "B\0in"s keeps all four bytes.
    std::string File, Section, Key, Expected; // Expected == Default: the default applies
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// TReadCase. PrintToString escapes tabs, NUL and other unprintable bytes, so that names differing
// only in those can be told apart in a failure message.
void PrintTo(const TReadCase& c, std::ostream* os) {
    *os << c.File << " [" << testing::PrintToString(c.Section) << "] "
        << testing::PrintToString(c.Key) << " -> " << testing::PrintToString(c.Expected);
}

class TIniReadTest : public testing::TestWithParam<TReadCase> {};

TEST_P(TIniReadTest, ReadsGoldenFile) {
    const TReadCase& c = GetParam();
    // With an empty File the path ends in a slash and names the ini folder itself, which is how
    // the table covers a directory in place of a file.
    const TIniFile ini((DataDir / c.File).string());
    EXPECT_EQ(ini.ReadString(c.Section, c.Key, Default), c.Expected);
}

// Each row is one independent read, so rows can be added in any order. A row that expects "" and
// one that expects Default check different things: the first needs the key to be found, the second
// needs it not to be.
INSTANTIATE_TEST_SUITE_P(
    Golden, TIniReadTest,
    testing::Values(
        // Names: ASCII case ignored, blanks trimmed, entries before any header in no section.
        TReadCase{"names.ini", "General", "Dictionary", "/usr/share/dic/large.dic"},
        TReadCase{"names.ini", "gEnErAl", "DICTIONARY", "/usr/share/dic/large.dic"},
        TReadCase{"names.ini", " General\t", " dictionary ", "/usr/share/dic/large.dic"},
        TReadCase{"names.ini", "General", "language", "English"},
        TReadCase{"names.ini", "spaced section", "KEY", "v"},
        TReadCase{"names.ini", "General", "Missing", Default},
        TReadCase{"names.ini", "Missing", "Dictionary", Default},
        TReadCase{"names.ini", "General", "orphan", Default},
        TReadCase{"names.ini", "", "orphan", Default},
        TReadCase{"names.ini", "", "k", "empty section name"},
        // Comments, lines without '=', text after a header's ']'.
        TReadCase{"comment.ini", "Main", "Path", "real"},
        TReadCase{"comment.ini", "Main", ";Path", Default},
        TReadCase{"comment.ini", "Main", "Other", Default},
        TReadCase{"comment.ini", "Main", "; Other", Default},
        TReadCase{"comment.ini", "Main", "no equals sign here", Default},
        TReadCase{"comment.ini", "Main", "Note", "a ; not a comment"},
        TReadCase{"comment.ini", "Other", "X", "1"},
        // First matching section, first matching key within it.
        TReadCase{"duplicate_sections.ini", "Dict", "File", "first"},
        TReadCase{"duplicate_sections.ini", "dict", "Extra", Default},
        TReadCase{"duplicate_sections.ini", "Other", "File", "other"},
        // Present but empty is not absent.
        TReadCase{"no_value.ini", "S", "Empty", ""}, TReadCase{"no_value.ini", "S", "Spaces", ""},
        TReadCase{"no_value.ini", "S", "Quotes", ""}, TReadCase{"no_value.ini", "S", "Single", ""},
        TReadCase{"no_value.ini", "S", "Missing", Default},
        // Quotes: only a matching pair around the whole trimmed value goes.
        TReadCase{"quoted.ini", "Q", "Double", "  padded  "},
        TReadCase{"quoted.ini", "Q", "Single", "it''s"},
        TReadCase{"quoted.ini", "Q", "Mixed", "\"abc'"}, TReadCase{"quoted.ini", "Q", "Lone", "\""},
        TReadCase{"quoted.ini", "Q", "Inner", "a\"b\"c"}, TReadCase{"quoted.ini", "Q", "Trim", "x"},
        // Byte-order mark and line endings.
        TReadCase{"bom.ini", "Header", "Key", "bom"}, TReadCase{"crlf.ini", "A", "Key", "crlf"},
        TReadCase{"crlf.ini", "A", "Other", "two"}, TReadCase{"crlf.ini", "B", "Key", "b"},
        TReadCase{"cr_only.ini", "A", "Key", "cr"}, TReadCase{"cr_only.ini", "A", "Other", "two"},
        TReadCase{"cr_only.ini", "B", "Key", "b"},
        TReadCase{"no_final_break.ini", "A", "Key", "first"},
        TReadCase{"no_final_break.ini", "B", "Key", "last"},
        TReadCase{"mixed_endings.ini", "A", "K1", "1"},
        TReadCase{"mixed_endings.ini", "A", "K2", "2"},
        TReadCase{"mixed_endings.ini", "A", "K3", "3"},
        TReadCase{"mixed_endings.ini", "A", "K4", "4"},
        // Any byte value.
        TReadCase{"binary.ini", "B\0in"s, "K\0"s, "v\0x"s},
        TReadCase{"binary.ini", "Bin", "Key", "\xFF\xFE\x01"},
        TReadCase{"binary.ini", "Bin", "", ""},
        // Absent files: missing, and a directory in place of the file.
        TReadCase{"no_such_file.ini", "A", "Key", Default}, TReadCase{"", "A", "Key", Default}));

TEST(TIniFileTest, ConstructorKeepsTheNameAndTouchesNothing) {
    const TIniFile ini("/no/such/folder/Dic.ini");
    EXPECT_EQ(ini.FileName(), "/no/such/folder/Dic.ini");
    // Checked before the read, so this is about the constructor alone: it must not create the
    // folder for a name that lies in a missing one.
    EXPECT_FALSE(fs::exists("/no/such/folder"));
    EXPECT_EQ(ini.ReadString("A", "B", "dflt"), "dflt");
}

TEST(TIniFileTest, FifoAndDanglingLinkReadAsAbsentWithoutBlocking) {
    const TTestFolder dir;
    // Opening a FIFO in the usual blocking way waits until the other end is opened, and nobody
    // opens it here. A reader that simply opened the name would hang the test instead of failing
    // it.
    ASSERT_EQ(mkfifo((dir.Path() / "fifo.ini").c_str(), 0644), 0);
    fs::create_symlink("nowhere.ini", dir.Path() / "dangling.ini");
    EXPECT_EQ(TIniFile((dir.Path() / "fifo.ini").string()).ReadString("A", "B", "d"), "d");
    EXPECT_EQ(TIniFile((dir.Path() / "dangling.ini").string()).ReadString("A", "B", "d"), "d");
    // Writing is a separate risk of blocking: the FIFO must be refused with the usual message,
    // neither waited on nor replaced by a regular file.
    TIniFile fifo((dir.Path() / "fifo.ini").string());
    ExpectWriteFails(fifo, "A", "B", "v");
}

// ---- Writes -----------------------------------------------------------------------------------

struct TWriteCase {
    // Name picks the golden files and also becomes the test's name, so it must be unique in the
    // table and hold only letters, digits and underscores.
    std::string Name, Section, Key, Value; // ini/<Name>.in.ini (absent: no file) -> .out.ini
};

void PrintTo(const TWriteCase& c, std::ostream* os) {
    *os << c.Name;
}

class TIniWriteTest : public testing::TestWithParam<TWriteCase> {};

TEST_P(TIniWriteTest, WritesGoldenFile) {
    const TWriteCase& c = GetParam();
    const TTestFolder dir;
    const fs::path in = DataDir / (c.Name + ".in.ini"), target = dir.Path() / "Dic.ini";
    // Noted before the write, because afterwards the target exists either way. A missing input is
    // a case of its own, a write that has to create the file; the expected output must exist for
    // every row, since ReadBytes reports its absence.
    const bool existed = fs::exists(in);
    if (existed)
        fs::copy_file(in, target);
    TIniFile ini(target.string());
    ini.WriteString(c.Section, c.Key, c.Value);
    EXPECT_EQ(ReadBytes(target), ReadBytes(DataDir / (c.Name + ".out.ini")));
    // The same object must see its own write. The comparison is with the value as passed, while
    // the line before compares the raw bytes of the file.
    EXPECT_EQ(ini.ReadString(c.Section, c.Key, Default), c.Value);
    // The exact list of names shows that no temporary file stays beside the target; hidden names
    // count too.
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Dic.ini"});
    // The mode is checked only for a created file, since copy_file also takes over the permissions
    // of the golden input, which depend on the checkout.
    if (!existed) {
        EXPECT_EQ(ModeOf(target), 0644u);
    }
}

// The write_replace pair is used by other tests as well: they write "/new/path.dic" under Paths
// and DictFile and expect write_replace.out.ini. The lower-case names in its row must give the
// same bytes, so the file's own spelling stays. A change to that pair affects those tests too.
INSTANTIATE_TEST_SUITE_P(
    Golden, TIniWriteTest,
    testing::Values(
        TWriteCase{"write_replace", "paths", "dictfile", "/new/path.dic"},
        TWriteCase{"write_replace_empty", "Paths", "DictFile", ""},
        TWriteCase{"write_replace_last", "A", "X", "new"},
        TWriteCase{"write_add_key", "TARGET", "New", "value"},
        TWriteCase{"write_add_key_empty_section", "A", "K", "v"},
        TWriteCase{"write_append_section", "B", "Key", "v"},
        TWriteCase{"write_no_section_entries", "S", "K", "v"},
        TWriteCase{"write_crlf", "A", "Z", "3"}, TWriteCase{"write_crlf_append", "New", "K", "v"},
        TWriteCase{"write_cr_only", "A", "Y", "2"},
        TWriteCase{"write_mixed_endings", "B", "K", "v"},
        TWriteCase{"write_no_final_break", "B", "W", "4"},
        TWriteCase{"write_no_final_break_append", "C", "Z", "3"},
        TWriteCase{"write_empty", "S", "K", "v"}, TWriteCase{"write_bom_only", "S", "K", "v"},
        TWriteCase{"write_missing", "Paths", "DictFile", "/home/user/Large Dictionary.dic"}),
    [](const testing::TestParamInfo<TWriteCase>& info) { return info.param.Name; });

TEST(TIniFileTest, SuccessiveWritesBuildAFile) {
    const TTestFolder dir;
    TIniFile ini((dir.Path() / "Dic.ini").string());
    ini.WriteString("Paths", "DictFile", "/a.dic");
    ini.WriteString("Options", "Size", "10");
    ini.WriteString("PATHS", "Other", "x");
    ini.WriteString("paths", "dictfile", "/b.dic");
    // The third write finds [Paths] through "PATHS" and puts Other at the end of that section,
    // ahead of [Options]. The fourth replaces the value of the first entry in its place. The
    // spelling from the write that created a name stays, so "paths" and "dictfile" do not show up.
    EXPECT_EQ(ReadBytes(dir.Path() / "Dic.ini"),
              "[Paths]\nDictFile=/b.dic\nOther=x\n[Options]\nSize=10\n");
}

TEST(TIniFileTest, DirectoryInPlaceOfTheFileIsRefused) {
    const TTestFolder dir;
    fs::create_directory(dir.Path() / "Dic.ini");
    TIniFile ini((dir.Path() / "Dic.ini").string());
    ExpectWriteFails(ini, "Paths", "DictFile", "/a.dic");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Dic.ini"));
    // An empty folder shows that no temporary file was left inside it, and the list of names below
    // shows the same for its parent.
    EXPECT_TRUE(fs::is_empty(dir.Path() / "Dic.ini"));
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Dic.ini"});
}

TEST(TIniFileTest, MissingFolderIsRefused) {
    const TTestFolder dir;
    TIniFile ini((dir.Path() / "missing" / "Dic.ini").string());
    ExpectWriteFails(ini, "Paths", "DictFile", "/a.dic");
    EXPECT_FALSE(fs::exists(dir.Path() / "missing"));
    // A relative name is resolved against the current directory of the test process, so the folder
    // has an unusual name that should not exist there.
    TIniFile relative("wendrake-no-such-folder-7f3e/Dic.ini");
    ExpectWriteFails(relative, "Paths", "DictFile", "/a.dic");
}

TEST(TIniFileTest, LineBreaksAreRefusedAndTheFileStaysAsItWas) {
    const TTestFolder dir;
    const fs::path target = dir.Path() / "Dic.ini";
    fs::copy_file(DataDir / "write_replace.in.ini", target);
    const std::string before = ReadBytes(target);
    TIniFile ini(target.string());
    // The breaks stand in the middle, make up the whole text, or come last. The last two matter
    // because trimming them off and writing the rest would also be possible; they must be refused
    // instead.
    for (const char* bad : {"a\nb", "a\rb", "\r\n", "end\n"}) {
        SCOPED_TRACE(testing::PrintToString(bad));
        ExpectWriteFails(ini, "Paths", "DictFile", bad); // the value
        ExpectWriteFails(ini, "Paths", bad, "v");        // the key
        ExpectWriteFails(ini, bad, "DictFile", "v");     // the section
        EXPECT_EQ(ReadBytes(target), before);
    }
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Dic.ini"});
    TIniFile missing((dir.Path() / "New.ini").string());
    // Written as it is, this value would end its line after "/x" and add a section [Evil] with an
    // entry k. The refusal must also come without leaving a new, empty file behind.
    ExpectWriteFails(missing, "Paths", "DictFile", "/x\n[Evil]\nk=v");
    EXPECT_FALSE(fs::exists(dir.Path() / "New.ini"));
}

TEST(TIniFileTest, WritesThroughASymbolicLink) {
    const TTestFolder dir;
    fs::create_directories(dir.Path() / "real");
    fs::create_directories(dir.Path() / "links");
    fs::copy_file(DataDir / "write_replace.in.ini", dir.Path() / "real" / "Dic.ini");
    // A relative link target counts from the folder that holds the link, so this leads to
    // links/../real/Dic.ini and not to a path from the current directory.
    fs::create_symlink("../real/Dic.ini", dir.Path() / "links" / "Dic.ini");
    fs::create_symlink("Dic.ini", dir.Path() / "links" / "Chain.ini"); // a link to the link
    TIniFile ini((dir.Path() / "links" / "Chain.ini").string());
    ini.WriteString("Paths", "DictFile", "/new/path.dic");
    // Renaming a new file onto the name as given would turn the link into a regular file and leave
    // the real one unchanged. Both links must therefore survive, and the new bytes must be found
    // in the real folder.
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "links" / "Dic.ini"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "links" / "Chain.ini"));
    EXPECT_EQ(fs::read_symlink(dir.Path() / "links" / "Dic.ini"), "../real/Dic.ini");
    EXPECT_EQ(ReadBytes(dir.Path() / "real" / "Dic.ini"),
              ReadBytes(DataDir / "write_replace.out.ini"));
    EXPECT_EQ(NamesIn(dir.Path() / "real"), std::vector<std::string>{"Dic.ini"});
    EXPECT_EQ(NamesIn(dir.Path() / "links"), (std::vector<std::string>{"Chain.ini", "Dic.ini"}));
}

TEST(TIniFileTest, DanglingSymbolicLinkCreatesItsTarget) {
    const TTestFolder dir;
    fs::create_symlink("Target.ini", dir.Path() / "Dic.ini");
    TIniFile ini((dir.Path() / "Dic.ini").string());
    // The same kind of link reads as absent, yet a write follows it and creates the file it points
    // to, keeping the link.
    ini.WriteString("S", "K", "v");
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "Dic.ini"));
    EXPECT_EQ(ReadBytes(dir.Path() / "Target.ini"), "[S]\nK=v\n");
}

TEST(TIniFileTest, PermissionBitsAreKept) {
    const TTestFolder dir;
    const fs::path target = dir.Path() / "Dic.ini";
    // All three modes let the owner write, so none is refused. Each differs from the 0644 of a new
    // file: 0600 and 0640 would show access being widened, 0755 would show lost execute bits.
    for (const mode_t mode : {0600u, 0640u, 0755u}) {
        WriteBytes(target, "[S]\nK=old\n");
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        TIniFile(target.string()).WriteString("S", "K", "new");
        EXPECT_EQ(ModeOf(target), mode);
        EXPECT_EQ(ReadBytes(target), "[S]\nK=new\n");
    }
}

// Values that reading would change (blanks at an end, a matching pair of quotes around them)
// go in quotes and read back exactly; every other value is written as it is, byte for byte.
TEST(TIniFileTest, EveryValueReadsBackAsWritten) {
    const TTestFolder dir;
    const fs::path target = dir.Path() / "Dic.ini";
    const struct {
        // Line is the raw text expected in the file, without its line break. Reading takes off one
        // pair of quotes, so a value that has its own pair gets a second: "/quoted.dic" with
        // quotes is stored as ""/quoted.dic"" and comes back with one pair. A lone quote or two
        // different ones are no pair and need nothing.
        std::string Value, Line;
    } cases[] = {
        {" /lead.dic", "K=\" /lead.dic\""},
        {"/trail.dic ", "K=\"/trail.dic \""},
        {"\t/both.dic\t", "K=\"\t/both.dic\t\""},
        {"  ", "K=\"  \""},
        {"\"/quoted.dic\"", "K=\"\"/quoted.dic\"\""},
        {"'/single.dic'", "K=\"'/single.dic'\""},
        {"\"\"", "K=\"\"\"\""},
        // Written as they are.
        {"/home/user/Large Dictionary.dic", "K=/home/user/Large Dictionary.dic"},
        {"", "K="},
        {"\"", "K=\""},
        {"'", "K='"},
        {"\"/half.dic", "K=\"/half.dic"},
        {"'/mixed.dic\"", "K='/mixed.dic\""},
        {"a \"b\" c", "K=a \"b\" c"},
        {"/x/A.Dic\0junk"s, "K=/x/A.Dic\0junk"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Value));
        WriteBytes(target, "[S]\nK=old\n");
        TIniFile ini(target.string());
        ini.WriteString("S", "K", c.Value);
        EXPECT_EQ(ReadBytes(target), "[S]\n" + c.Line + "\n");
        EXPECT_EQ(ini.ReadString("S", "K", Default), c.Value);
        // The same object now writes to a file that is gone. The outcome must match the replaced
        // entry byte for byte, which also shows that no content from the earlier write is carried
        // over.
        fs::remove(target);
        ini.WriteString("S", "K", c.Value); // a new file and section
        EXPECT_EQ(ReadBytes(target), "[S]\n" + c.Line + "\n");
    }
}

// A file that the user may not write is refused and stays as it was: content, mode and owner.
// A file without any write bit is read-only for root too; a file that only its owner may write
// is read-only for another user, whom the folder would let replace it.
TEST(TIniFileTest, ReadOnlyFileIsRefusedAndLeftAsItWas) {
    const TTestFolder dir;
    const fs::path target = dir.Path() / "Dic.ini";
    const std::string old = "; mine\n[Files]\nLarge Dictionary=/old.dic\n";
    // None of these modes has a write bit for anyone, so the refusal is expected whether the tests
    // run as root or not.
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
        // Both must go before the next round: create_symlink throws if the name exists, and a user
        // other than root could not open the read-only file to write it again. Removing it needs
        // write access to the folder, not to the file.
        fs::remove(dir.Path() / "Link.ini");
        fs::remove(target);
    }
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    // The loop removed the target, so it is created afresh here and belongs to root.
    WriteBytes(target, old);
    ASSERT_EQ(chmod(target.c_str(), 0644), 0); // root's, in a folder where anyone may add files
    // With 0777 and no sticky bit, another user could rename a new file over this one. Only a
    // check of the file's own permissions can lead to the refusal expected below.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
    // The lambda runs in a child process, where a failed expectation would not reach this test's
    // result. It therefore reports through its return value: 77 for a folder out of reach, 0 for
    // the right refusal, 3 for a wrong message, 1 for a write that went through.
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
    // A file replaced by the other user would now belong to that user, so the owner would give
    // away a replacement even if the content were the same.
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
    // The pending name is a dot, the file's name and ".wendrake-new", in the same folder. It must
    // match the name the writer uses, or the test would plant a file that no write looks for.
    const fs::path target = dir.Path() / "Dic.ini", pending = dir.Path() / ".Dic.ini.wendrake-new";
    WriteBytes(target, "[S]\nK=old\n");
    // The content differs from both the old and the new value, so the check of the target would
    // show if the leftover were taken over instead of removed.
    WriteBytes(pending, "[S]\nK=killed\n");
    TIniFile ini(target.string());
    ini.WriteString("S", "K", "new");
    EXPECT_EQ(ReadBytes(target), "[S]\nK=new\n");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Dic.ini"});

    WriteBytes(pending, "[S]\nK=busy\n");
    const int held = open(pending.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the open file description, so another open of the same file
    // conflicts with it even inside one process. That lets this test play the other writer without
    // a second process. The descriptor stays open until the checks are done, since closing it
    // gives up the lock.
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
    // 0640 differs from the 0644 of a new file, so keeping the mode is checked together with
    // keeping the owner.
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
    // Under this umask a file created with 0644 would end up as 0600 (0644 without the bits of
    // 077), so the writer has to set the mode explicitly. The umask holds for the whole process
    // and is put back right after the write.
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
    // Only the soft limit is lowered. The hard limit stays as it was, because a process without
    // privileges could not raise it again afterwards.
    rlimit limit = oldLimit;
    limit.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    TIniFile ini(target.string());
    // The value has 2 << 20 = 2097152 bytes and the limit is 1 << 20 = 1048576, so the write has
    // to cross it. SIGXFSZ is ignored above because its default action would end the test process
    // before write could return an error.
    ExpectWriteFails(ini, "Paths", "DictFile", std::string(2 << 20, 'x'));
    // The limit applies to every file this process writes, so it is lifted before the checks.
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
    // The file belongs to nobody and can be written, while the folder belongs to root and takes no
    // new names. This leaves rewriting in place as the one way for the write to succeed.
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
    // The expected file is the one used for a normal replacement: rewriting in place must give the
    // same bytes.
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

// Random content built from the bytes that matter: reads never crash, a write is read back
// whatever the file held, every other entry reads as before, and writing the same value again
// changes no byte.
TEST(TIniFileTest, AnyContentReadsAndWritesBack) {
    const TTestFolder dir;
    const fs::path target = dir.Path() / "Dic.ini";
    // The s suffix keeps the final NUL as part of the alphabet. The three bytes of the byte-order
    // mark are separate entries, so pieces of it can turn up anywhere in the content.
    const std::string alphabet = "[]=; \t\r\n\"'aAbB\xEF\xBB\xBF\xFF\0"s;
    const std::vector<std::string> sections = {"", "a", "b", "ab", "\xFF"};
    const std::vector<std::string> keys = {"", "a", "b", "'", "ab"};
    // The fixed seed makes each run produce the same contents. The engine's numbers are set by the
    // C++ standard, and they are reduced with % because the results of the library's distributions
    // may differ between implementations.
    std::mt19937 random(20240601);
    for (int round = 0; round < 300; ++round) {
        // Rounds 0, 4, 8 and so on start with a byte-order mark, 75 of the 300, because random
        // bytes would rarely form one at the very start. Up to 79 random bytes follow, and without
        // the mark the content may be empty.
        std::string content = round % 4 == 0 ? "\xEF\xBB\xBF" : "";
        for (int length = static_cast<int>(random() % 80); length > 0; --length)
            content += alphabet[random() % alphabet.size()];
        WriteBytes(target, content);
        SCOPED_TRACE(testing::PrintToString(content));
        TIniFile ini(target.string());
        std::vector<std::string> before;
        // The 5 sections by 5 keys give 25 values in a fixed order, and the loops after the write
        // must run in the same order to compare like with like.
        for (const std::string& section : sections)
            for (const std::string& key : keys)
                before.push_back(ini.ReadString(section, key, Default));
        ini.WriteString("a", "b", "value");
        EXPECT_EQ(ini.ReadString("A", "B", Default), "value");
        std::size_t i = 0;
        for (const std::string& section : sections)
            for (const std::string& key : keys) {
                // Only the written entry may differ. Its old value sits at index 1 * 5 + 2 = 7 and
                // is passed over, but i still has to advance for it, or each later comparison
                // would use the wrong old value.
                if (section != "a" || key != "b") {
                    EXPECT_EQ(ini.ReadString(section, key, Default), before[i]) << section << key;
                }
                ++i;
            }
        const std::string written = ReadBytes(target);
        if (content.starts_with("\xEF\xBB\xBF")) {
            EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF"));
        }
        // The other letter case must find the entry just written. Neither a second entry nor a
        // changed spelling may result, so the bytes stay the same.
        ini.WriteString("A", "B", "value");
        EXPECT_EQ(ReadBytes(target), written);
    }
}

} // namespace
