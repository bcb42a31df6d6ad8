// TIniFile's writes: golden files as an input file, one WriteString and the expected output byte
// for byte; successive writes, names that are refused, symbolic links followed, permission bits
// kept, and every value and any content read back as written.
#include "IniFileChecks.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using namespace std::string_literals; // "\0"s keeps NUL bytes

// Name does three jobs: it picks the input file, picks the expected output file, and becomes the
// suffix of the test's name. A new row therefore needs a unique Name of ASCII letters, digits and
// underscores, which is all googletest accepts there.
struct TWriteCase {
    std::string Name, Section, Key, Value; // ini/<Name>.in.ini (absent: no file) -> .out.ini
};

void PrintTo(const TWriteCase& c, std::ostream* os) {
    *os << c.Name;
}

class TIniWriteTest : public testing::TestWithParam<TWriteCase> {};

TEST_P(TIniWriteTest, WritesGoldenFile) {
    const TWriteCase& c = GetParam();
    // The write works on a copy in a fresh folder, so the golden input is never changed and the
    // listing at the end can be compared exactly.
    const TTestFolder dir;
    const fs::path in = DataDir / (c.Name + ".in.ini"), target = dir.Path() / "Dic.ini";
    // Must be asked before WriteString, which creates the target when there was no input file.
    const bool existed = fs::exists(in);
    if (existed)
        fs::copy_file(in, target);
    TIniFile ini(target.string());
    ini.WriteString(c.Section, c.Key, c.Value);
    EXPECT_EQ(ReadBytes(target), ReadBytes(DataDir / (c.Name + ".out.ini")));
    // Default differs from every Value in the table, so a written empty value that reads back as
    // "" is told apart from an entry that is absent.
    EXPECT_EQ(ini.ReadString(c.Section, c.Key, Default), c.Value);
    // A temporary file left beside the target would show up here as a second name.
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Dic.ini"});
    // Only a file made by WriteString has a mode to check against 0644; a copied one brings the
    // mode of its golden file.
    if (!existed) {
        EXPECT_EQ(ModeOf(target), 0644u);
    }
}

// The first row gives its names in lower case, while other tests write "Paths" and "DictFile" and
// expect the same write_replace.out.ini: names already in the file keep their spelling, however
// the caller spells them.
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
    [](const testing::TestParamInfo<TWriteCase>& row) { return row.param.Name; });

// Each write must see what the earlier ones left. The third, to PATHS, finds [Paths] and adds
// Other at the end of that section, before [Options]; the fourth finds DictFile and changes only
// its value from /a.dic to /b.dic, in its old place.
TEST(TIniFileTest, SuccessiveWritesBuildAFile) {
    const TTestFolder dir;
    TIniFile ini((dir.Path() / "Dic.ini").string());
    ini.WriteString("Paths", "DictFile", "/a.dic");
    ini.WriteString("Options", "Size", "10");
    ini.WriteString("PATHS", "Other", "x");
    ini.WriteString("paths", "dictfile", "/b.dic");
    EXPECT_EQ(ReadBytes(dir.Path() / "Dic.ini"),
              "[Paths]\nDictFile=/b.dic\nOther=x\n[Options]\nSize=10\n");
}

// The folder must stay empty and alone: the refused write may leave nothing inside it and no
// temporary file beside it.
TEST(TIniFileTest, DirectoryInPlaceOfTheFileIsRefused) {
    const TTestFolder dir;
    fs::create_directory(dir.Path() / "Dic.ini");
    TIniFile ini((dir.Path() / "Dic.ini").string());
    ExpectWriteFails(ini, "Paths", "DictFile", "/a.dic");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Dic.ini"));
    EXPECT_TRUE(fs::is_empty(dir.Path() / "Dic.ini"));
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Dic.ini"});
}

// WriteString makes no parent folders, so a caller that wants one must create it first. The second
// name is relative and covers a path looked up from the working directory.
TEST(TIniFileTest, MissingFolderIsRefused) {
    const TTestFolder dir;
    TIniFile ini((dir.Path() / "missing" / "Dic.ini").string());
    ExpectWriteFails(ini, "Paths", "DictFile", "/a.dic");
    EXPECT_FALSE(fs::exists(dir.Path() / "missing"));
    TIniFile relative("wendrake-no-such-folder-7f3e/Dic.ini");
    ExpectWriteFails(relative, "Paths", "DictFile", "/a.dic");
}

// Entries are lines, so a break inside a name or value would be read back as further lines:
// "/x\n[Evil]\nk=v" would add a section Evil with an entry k. A lone \r counts too because reading
// accepts it as a line ending, and a break at the very end is refused rather than trimmed.
TEST(TIniFileTest, LineBreaksAreRefusedAndTheFileStaysAsItWas) {
    const TTestFolder dir;
    const fs::path target = dir.Path() / "Dic.ini";
    fs::copy_file(DataDir / "write_replace.in.ini", target);
    const std::string before = ReadBytes(target);
    TIniFile ini(target.string());
    for (const char* bad : {"a\nb", "a\rb", "\r\n", "end\n"}) {
        SCOPED_TRACE(testing::PrintToString(bad));
        ExpectWriteFails(ini, "Paths", "DictFile", bad); // the value
        ExpectWriteFails(ini, "Paths", bad, "v");        // the key
        ExpectWriteFails(ini, bad, "DictFile", "v");     // the section
        EXPECT_EQ(ReadBytes(target), before);
    }
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Dic.ini"});
    // The refusal must also come before a missing file is created.
    TIniFile missing((dir.Path() / "New.ini").string());
    ExpectWriteFails(missing, "Paths", "DictFile", "/x\n[Evil]\nk=v");
    EXPECT_FALSE(fs::exists(dir.Path() / "New.ini"));
}

// Chain.ini leads to links/Dic.ini and that to real/Dic.ini. Each relative target is resolved from
// the folder of its link, not from the working directory. Renaming a new file onto the name given
// would turn the link into a plain file and leave the real one unchanged.
TEST(TIniFileTest, WritesThroughASymbolicLink) {
    const TTestFolder dir;
    fs::create_directories(dir.Path() / "real");
    fs::create_directories(dir.Path() / "links");
    fs::copy_file(DataDir / "write_replace.in.ini", dir.Path() / "real" / "Dic.ini");
    fs::create_symlink("../real/Dic.ini", dir.Path() / "links" / "Dic.ini");
    fs::create_symlink("Dic.ini", dir.Path() / "links" / "Chain.ini"); // a link to the link
    TIniFile ini((dir.Path() / "links" / "Chain.ini").string());
    ini.WriteString("Paths", "DictFile", "/new/path.dic");
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "links" / "Dic.ini"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "links" / "Chain.ini"));
    EXPECT_EQ(fs::read_symlink(dir.Path() / "links" / "Dic.ini"), "../real/Dic.ini");
    EXPECT_EQ(ReadBytes(dir.Path() / "real" / "Dic.ini"),
              ReadBytes(DataDir / "write_replace.out.ini"));
    EXPECT_EQ(NamesIn(dir.Path() / "real"), std::vector<std::string>{"Dic.ini"});
    EXPECT_EQ(NamesIn(dir.Path() / "links"), (std::vector<std::string>{"Chain.ini", "Dic.ini"}));
}

// Following the link ends at a name that does not exist yet. The file must be created there, in
// the link's folder, with the link itself kept.
TEST(TIniFileTest, DanglingSymbolicLinkCreatesItsTarget) {
    const TTestFolder dir;
    fs::create_symlink("Target.ini", dir.Path() / "Dic.ini");
    TIniFile ini((dir.Path() / "Dic.ini").string());
    ini.WriteString("S", "K", "v");
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "Dic.ini"));
    EXPECT_EQ(ReadBytes(dir.Path() / "Target.ini"), "[S]\nK=v\n");
}

TEST(TIniFileTest, PermissionBitsAreKept) {
    const TTestFolder dir;
    const fs::path target = dir.Path() / "Dic.ini";
    // None of these is 0644, the mode of a new file, so a write that replaced the file without
    // carrying its mode over would fail here; 0600 would even become readable by others.
    for (const mode_t mode : {0600u, 0640u, 0755u}) {
        WriteBytes(target, "[S]\nK=old\n");
        // Set by chmod because the mode of a file just created depends on the umask. Later rounds
        // overwrite the same file, which works since all three modes let the owner write.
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
    // Line is the exact text expected in the file. Reading takes off one matching outer pair of
    // quotes, so a value of two quotes is written as four and comes back as two, while a lone
    // quote is no pair and needs no wrapping.
    const struct {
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
        // The same object now finds no file, so the section and key are built from nothing; the
        // bytes must equal those of the replacement above.
        fs::remove(target);
        ini.WriteString("S", "K", c.Value); // a new file and section
        EXPECT_EQ(ReadBytes(target), "[S]\n" + c.Line + "\n");
    }
}

// Random content built from the bytes that matter: reads never crash, a write is read back
// whatever the file held, every other entry reads as before, and writing the same value again
// changes no byte.
TEST(TIniFileTest, AnyContentReadsAndWritesBack) {
    const TTestFolder dir;
    const fs::path target = dir.Path() / "Dic.ini";
    const std::string alphabet = "[]=; \t\r\n\"'aAbB\xEF\xBB\xBF\xFF\0"s;
    // Most of these names can be spelled from the alphabet, so random content sometimes holds
    // them; the empty names cover "[]" and "=value" lines.
    const std::vector<std::string> sections = {"", "a", "b", "ab", "\xFF"};
    const std::vector<std::string> keys = {"", "a", "b", "'", "ab"};
    // A fixed seed, with plain remainders instead of a library distribution, gives the same 300
    // contents on every run and platform.
    std::mt19937 random(20240601);
    for (int round = 0; round < 300; ++round) {
        std::string content = round % 4 == 0 ? "\xEF\xBB\xBF" : "";
        for (int length = static_cast<int>(random() % 80); length > 0; --length)
            content += alphabet[random() % alphabet.size()];
        WriteBytes(target, content);
        SCOPED_TRACE(testing::PrintToString(content));
        TIniFile ini(target.string());
        // Holds 25 values, section by section and key by key. The comparison below must walk both
        // lists in the same order.
        std::vector<std::string> before;
        for (const std::string& section : sections)
            for (const std::string& key : keys)
                before.push_back(ini.ReadString(section, key, Default));
        ini.WriteString("a", "b", "value");
        EXPECT_EQ(ini.ReadString("A", "B", Default), "value");
        std::size_t i = 0;
        for (const std::string& section : sections)
            for (const std::string& key : keys) {
                // The pair just written is the one allowed to change: section 1, key 2, so index 1
                // * 5 + 2 = 7. The index still advances past it, or every later pair would be
                // compared with the wrong value.
                if (section != "a" || key != "b") {
                    EXPECT_EQ(ini.ReadString(section, key, Default), before[i]) << section << key;
                }
                ++i;
            }
        const std::string written = ReadBytes(target);
        // Asks the content, not the round number, since random bytes may also happen to start with
        // the mark.
        if (content.starts_with("\xEF\xBB\xBF")) {
            EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF"));
        }
        // Other case, same entry: the spelling already in the file must survive, or the bytes
        // would differ.
        ini.WriteString("A", "B", "value");
        EXPECT_EQ(ReadBytes(target), written);
    }
}

} // namespace
