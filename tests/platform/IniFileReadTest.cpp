// TIniFile's reads against golden files in tests/platform/ini, as a table of files and expected
// values; a name that is no readable file (missing, a folder, a FIFO, a dangling link) reads
// as absent and touches nothing.
#include "IniFileChecks.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using namespace std::string_literals; // "\0"s keeps NUL bytes

struct TReadCase {
    std::string File, Section, Key, Expected; // Expected == Default: the default applies
};

void PrintTo(const TReadCase& c, std::ostream* os) {
    *os << c.File << " [" << testing::PrintToString(c.Section) << "] "
        << testing::PrintToString(c.Key) << " -> " << testing::PrintToString(c.Expected);
}

class TIniReadTest : public testing::TestWithParam<TReadCase> {};

TEST_P(TIniReadTest, ReadsGoldenFile) {
    const TReadCase& c = GetParam();
    const TIniFile ini((DataDir / c.File).string());
    EXPECT_EQ(ini.ReadString(c.Section, c.Key, Default), c.Expected);
}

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
    EXPECT_FALSE(fs::exists("/no/such/folder"));
    EXPECT_EQ(ini.ReadString("A", "B", "dflt"), "dflt");
}

TEST(TIniFileTest, FifoAndDanglingLinkReadAsAbsentWithoutBlocking) {
    const TTestFolder dir;
    ASSERT_EQ(mkfifo((dir.Path() / "fifo.ini").c_str(), 0644), 0);
    fs::create_symlink("nowhere.ini", dir.Path() / "dangling.ini");
    EXPECT_EQ(TIniFile((dir.Path() / "fifo.ini").string()).ReadString("A", "B", "d"), "d");
    EXPECT_EQ(TIniFile((dir.Path() / "dangling.ini").string()).ReadString("A", "B", "d"), "d");
    TIniFile fifo((dir.Path() / "fifo.ini").string());
    ExpectWriteFails(fifo, "A", "B", "v");
}

} // namespace
