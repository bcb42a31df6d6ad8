#include "platform/IniFile.h"

#include "base/AsciiCase.h"
#include "base/InOutError.h"
#include "platform/FileSystem.h"

#include <optional>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A value in a matching pair of quotes, which reading takes off.
bool InQuotes(std::string_view value) {
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
           value.back() == value.front();
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

std::size_t BodyStart(std::string_view text) {
    return text.starts_with(Bom) ? Bom.size() : 0;
}

// The first line ending of the file (CR LF, LF or CR), or LF when it has none.
std::string_view FirstLineEnding(std::string_view text) {
    std::size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos || text[at] == '\n')
        return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

// Where a section and a key are in the text; offsets are into the text.
struct TFound {
    bool Section = false;          // the first matching section exists
    std::size_t InsertAt = 0;      // just after the last non-blank line of that section
    bool InsertNeedsBreak = false; // that line is the file's last and has no line break
    bool Key = false;              // the first matching key exists in that section
    std::size_t KeyEnd = 0;        // just after the key as written, trimmed
    std::size_t ValueBegin = 0;    // just after the '='
    std::size_t LineEnd = 0;       // at the line break
};

TFound Find(std::string_view text, std::string_view section, std::string_view key) {
    TFound found;
    bool inside = false;
    for (std::size_t pos = BodyStart(text); pos < text.size();) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::size_t next = end; // after the line break: CR LF, LF, CR or none
        if (next < text.size())
            next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
        const std::size_t lead = text.find_first_not_of(" \t", pos);
        const std::size_t bodyAt = lead < end ? lead : end;
        const std::string_view body = text.substr(bodyAt, end - bodyAt);
        const std::size_t close = body.starts_with('[') ? body.find(']') : std::string_view::npos;
        if (close != std::string_view::npos) { // a section header
            if (inside)
                break;
            if (SameName(Trim(body.substr(1, close - 1)), section)) {
                inside = found.Section = true;
                found.InsertAt = next;
                found.InsertNeedsBreak = next == end;
            }
        } else if (inside && !body.empty()) {
            found.InsertAt = next;
            found.InsertNeedsBreak = next == end;
            const std::size_t eq = body.find('=');
            if (!body.starts_with(';') && eq != std::string_view::npos) {
                const std::string_view name = Trim(body.substr(0, eq));
                if (SameName(name, key)) {
                    found.Key = true;
                    found.KeyEnd = bodyAt + name.size(); // body starts with no blank
                    found.ValueBegin = bodyAt + eq + 1;
                    found.LineEnd = end;
                    break;
                }
            }
        }
        pos = next;
    }
    return found;
}

// value as it is written so that ReadString gives it back: a value that reading would change,
// one with blanks at either end or one in a matching pair of quotes, goes in a pair of double
// quotes, which reading takes off again. Every other value is written as it is.
std::string WrittenValue(const std::string& value) {
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || InQuotes(value)))
        return "\"" + value + "\"";
    return value;
}

// The text of the file, or nothing when it is absent: missing, or not to be read (a folder, a
// FIFO or a device in its place, or a file the user may not read).
std::optional<std::string> TextIfReadable(const std::string& fileName) {
    try {
        return ReadFileIfPresent(fileName);
    } catch (const EInOutError&) {
        return std::nullopt;
    }
}

// Sets key in section to value in the text of a file, changing no other byte: the value of the
// first matching key is replaced; else a new entry follows the last line of the first matching
// section; else a new section with the entry ends the text.
void SetEntry(std::string& text, std::string_view section, std::string_view key,
              const std::string& value) {
    const std::string_view eol = FirstLineEnding(text);
    const TFound found = Find(text, section, key);
    const std::string written = WrittenValue(value);
    std::string entry = std::string(key) + "=" + written;
    if (found.Key) {
        text.replace(found.KeyEnd, found.LineEnd - found.KeyEnd, "=" + written);
    } else if (found.Section) {
        // A new entry ends with the break of the line it follows: the file's first break could
        // be a lone CR, which an LF right after the entry would join into one CR LF, taking a
        // line away. That line's own break cannot: a CR before an LF would have been CR LF.
        if (found.InsertNeedsBreak) {
            entry.insert(0, eol).append(eol);
        } else {
            const std::size_t breakAt = text.find_last_not_of("\r\n", found.InsertAt - 1) + 1;
            entry.append(text, breakAt, found.InsertAt - breakAt);
        }
        text.insert(found.InsertAt, entry);
    } else {
        if (text.size() > BodyStart(text) && text.back() != '\r' && text.back() != '\n')
            text.append(eol);
        text.append("[").append(section).append("]").append(eol);
        text.append(entry).append(eol);
    }
}

} // namespace

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    const std::optional<std::string> read = TextIfReadable(FFileName);
    if (!read)
        return defaultValue;
    const std::string& text = *read;
    const TFound found = Find(text, Trim(section), Trim(key));
    if (!found.Key)
        return defaultValue;
    std::string_view value =
        Trim(std::string_view(text).substr(found.ValueBegin, found.LineEnd - found.ValueBegin));
    if (InQuotes(value))
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    const EInOutError failure("Unable to write to " + FFileName);
    for (const std::string* s : {&section, &key, &value})
        if (s->find_first_of("\r\n") != std::string::npos)
            throw failure;
    const std::string target = ResolveLinks(FFileName);
    if (target.empty())
        throw failure;
    std::string text;
    try {
        text = ReadFileIfPresent(target).value_or(""); // a missing file is created
    } catch (const EInOutError&) {
        throw failure;
    }

    SetEntry(text, Trim(section), Trim(key), value);
    std::string reason;
    if (!ReplaceFile(FFileName, text, true, reason))
        throw failure;
}
