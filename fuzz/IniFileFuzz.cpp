// Fuzz target: the INI reader on any file, and one write into it. The first three bytes of an
// input choose the section, the key and the value (from the tables below; the value may also be
// the file's own first line); the rest is the file. A write must read back exactly, leave every
// other entry reading as before, change no line but the entry's own (adding only the entry and, for
// a new section, its header), leave no temporary file, and change nothing when repeated. A value,
// key or section holding a line break must be refused with the file untouched.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "base/InOutError.h"
#include "platform/IniFile.h"

namespace {

using namespace std::string_literals;

// No value holds LF, so this default tells an absent entry from every value.
const std::string Absent = "\n<absent>";

const std::vector<std::string> Sections = {"Files", "files", "a",   "A",  " a\t",
                                           "",      "b",     "x y", "[x", "a\nb"};
const std::vector<std::string> Keys = {
    "Large Dictionary", "large dictionary", "k", "K", " k ", "", "x y", "k2", "k\r"};
// The entries read before and after a write: the names above, one of each spelling.
const std::vector<std::string> ProbeSections = {"Files", "a", "", "b", "x y", "[x"};
const std::vector<std::string> ProbeKeys = {"Large Dictionary", "k", "", "x y", "k2"};
// The value 0 stands for the file's own first line.
const std::vector<std::string> Values = {"",
                                         "v",
                                         "/home/user/Large Dictionary.dic",
                                         "a=b",
                                         "; not a comment",
                                         "\"quoted\"",
                                         "  padded\t",
                                         "[not a section]",
                                         "\xEF\xBB\xBF"
                                         "x\xFF\0y"s,
                                         "a\nb",
                                         "x\r",
                                         "'single'",
                                         "\"\"",
                                         " lead",
                                         "/x/A.Dic\0junk"s,
                                         "\"half"};

template <typename T> const T& Pick(const std::vector<T>& table, std::uint8_t choice) {
    return table[choice % table.size()];
}

bool HasBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    a = Trim(a);
    b = Trim(b);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
               return lower(x) == lower(y);
           });
}

// How a value is written: as it is, unless reading would change it (blanks at an end, or a
// matching pair of quotes around it); such a value goes in double quotes, which reading takes
// off again.
std::string WrittenOf(std::string_view value) {
    const bool blankEnd = !value.empty() && (value.front() == ' ' || value.front() == '\t' ||
                                             value.back() == ' ' || value.back() == '\t');
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    return blankEnd || quoted ? "\"" + std::string(value) + "\"" : std::string(value);
}

// One line of a file: its content and the break that ends it (CR LF, LF, CR, or none).
struct TLine {
    std::string_view Content;
    std::string_view Break;
    bool operator==(const TLine&) const = default;
};

std::vector<TLine> LinesOf(std::string_view text) {
    std::vector<TLine> lines;
    while (!text.empty()) {
        std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        std::size_t next = end;
        if (next < text.size()) {
            next += text.substr(next).starts_with("\r\n") ? 2 : 1;
        }
        lines.push_back({text.substr(0, end), text.substr(end, next - end)});
        text.remove_prefix(next);
    }
    return lines;
}

// The lines of a file before and after a write, past a byte-order mark both keep, and how many
// of them stand the same at the start (Prefix) and at the end (Suffix), apart from each other.
struct TChangedLines {
    std::vector<TLine> Old, New;
    std::size_t Prefix = 0, Suffix = 0;

    std::size_t OldChanged() const { return Old.size() - Prefix - Suffix; }
    std::size_t NewChanged() const { return New.size() - Prefix - Suffix; }
};

TChangedLines CompareLines(std::string_view before, std::string_view after) {
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    Require(before.starts_with(Bom) == after.starts_with(Bom), "the byte-order mark is kept");
    if (before.starts_with(Bom)) {
        before.remove_prefix(Bom.size());
        after.remove_prefix(Bom.size());
    }
    TChangedLines lines{LinesOf(before), LinesOf(after)};
    const std::vector<TLine>& oldLines = lines.Old;
    const std::vector<TLine>& newLines = lines.New;
    std::size_t& prefix = lines.Prefix;
    while (prefix < oldLines.size() && prefix < newLines.size() &&
           oldLines[prefix] == newLines[prefix]) {
        ++prefix;
    }
    std::size_t& suffix = lines.Suffix;
    while (suffix < oldLines.size() - prefix && suffix < newLines.size() - prefix &&
           oldLines[oldLines.size() - 1 - suffix] == newLines[newLines.size() - 1 - suffix]) {
        ++suffix;
    }
    return lines;
}

// With the key present, exactly the entry's line may differ, and only after its key.
void CheckEntryLineReplaced(const TChangedLines& lines, std::string_view value) {
    Require(lines.OldChanged() == lines.NewChanged() && lines.OldChanged() <= 1,
            "only the entry's line changes");
    if (lines.OldChanged() == 1) {
        const TLine& old = lines.Old[lines.Prefix];
        const TLine& now = lines.New[lines.Prefix];
        const std::string_view keyPart = old.Content.substr(0, old.Content.find('='));
        // The blanks before the key stay; with an empty key, every blank before the '='.
        const std::size_t keyEnd = keyPart.find_last_not_of(" \t");
        const std::string_view keptKey =
            keyEnd == std::string_view::npos ? keyPart : keyPart.substr(0, keyEnd + 1);
        Require(now.Break == old.Break, "the entry's line break is kept");
        Require(now.Content == std::string(keptKey) + "=" + WrittenOf(value),
                "the entry's line keeps its key as written and takes the value");
    }
}

// Without the key, the new lines are the old ones with the entry (and, for a new section, its
// header first) inserted in one place, each with a line break; the old last line may have
// gained a break for them.
void CheckEntryInserted(const TChangedLines& lines, std::string_view section,
                        const std::string& entry) {
    const std::vector<TLine>& oldLines = lines.Old;
    const std::vector<TLine>& newLines = lines.New;
    const std::size_t prefix = lines.Prefix, suffix = lines.Suffix;
    const std::size_t oldChanged = lines.OldChanged();
    if (oldChanged == 1) {
        // The old last line, which had no break, gained one.
        Require(suffix == 0 && prefix + 1 == oldLines.size() && oldLines[prefix].Break.empty() &&
                    newLines[prefix].Content == oldLines[prefix].Content &&
                    !newLines[prefix].Break.empty(),
                "only a missing final break is added to an old line");
    } else {
        Require(oldChanged == 0, "no old line is removed or changed");
    }
    std::size_t at = prefix + oldChanged;
    const std::size_t inserted = newLines.size() - suffix - at;
    Require(inserted == 1 || inserted == 2, "one entry, or a section header and its entry");
    if (inserted == 2) {
        Require(newLines[at].Content == "[" + std::string(Trim(section)) + "]",
                "the new section's header");
        ++at;
    }
    Require(newLines[at].Content == entry, "the new entry's line");
    for (std::size_t i = newLines.size() - suffix - inserted; i < newLines.size() - suffix; ++i) {
        Require(!newLines[i].Break.empty(), "an added line ends with a break");
    }
}

// The write changed no byte outside the entry's line: it replaced that line when the key was
// there, and inserted the entry otherwise.
void CheckOnlyTheEntryChanged(std::string_view before, std::string_view after,
                              std::string_view section, std::string_view key,
                              std::string_view value, bool keyExisted) {
    const TChangedLines lines = CompareLines(before, after);
    if (keyExisted) {
        CheckEntryLineReplaced(lines, value);
    } else {
        CheckEntryInserted(lines, section, std::string(Trim(key)) + "=" + WrittenOf(value));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const std::string_view content(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::string& section = Pick(Sections, data[0]);
    const std::string& key = Pick(Keys, data[1]);
    const std::string value = data[2] % Values.size() == 0
                                  ? std::string(content.substr(
                                        0, std::min(content.find_first_of("\r\n"), content.size())))
                                  : Pick(Values, data[2]);

    const std::string fileName = ScratchFolder() + "Dic.ini";
    WriteScratchFile(fileName, content);
    TIniFile ini(fileName);
    std::vector<std::string> before;
    for (const std::string& probeSection : ProbeSections) {
        for (const std::string& probeKey : ProbeKeys) {
            before.push_back(ini.ReadString(probeSection, probeKey, Absent));
        }
    }
    const bool keyExisted = ini.ReadString(section, key, Absent) != Absent;

    if (HasBreak(section) || HasBreak(key) || HasBreak(value)) {
        try {
            ini.WriteString(section, key, value);
            Require(false, "a line break in a name or a value is refused");
        } catch (const EInOutError& error) {
            Require(error.what() == "Unable to write to " + fileName, "the message names the file");
        }
        Require(ReadAll(fileName) == content, "a refused write leaves the file alone");
        Require(ScratchEntries() == std::vector<std::string>{"Dic.ini"},
                "a refused write leaves no file behind");
        return 0;
    }

    ini.WriteString(section, key, value);
    const std::string written = ReadAll(fileName);
    Require(ini.ReadString(section, key, Absent) == value, "the value reads back as written");
    std::size_t i = 0;
    for (const std::string& probeSection : ProbeSections) {
        for (const std::string& probeKey : ProbeKeys) {
            if (!SameName(probeSection, section) || !SameName(probeKey, key)) {
                Require(ini.ReadString(probeSection, probeKey, Absent) == before[i],
                        "every other entry reads as before");
            }
            ++i;
        }
    }
    CheckOnlyTheEntryChanged(content, written, section, key, value, keyExisted);
    Require(ScratchEntries() == std::vector<std::string>{"Dic.ini"},
            "a write leaves no temporary file");

    ini.WriteString(section, key, value);
    Require(ReadAll(fileName) == written, "writing the same value again changes nothing");
    return 0;
}
