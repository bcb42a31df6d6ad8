/*
 * Copies printable UTF-8 characters through and spells other bytes as escapes. The quoting
 * functions cut the raw bytes before escaping them, so MaxQuotedBytes bounds the input shown,
 * while the message can grow to four times that, as with "\x07" for one byte.
 */
#include "base/MessageText.h"

#include <algorithm>

#include "base/AccentFolding.h"

namespace {

void AppendEscape(std::string& out, unsigned char byte) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    if (byte == 0x1B) {
        out += "\\e";
        return;
    }
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 0xFU];
}

// The size of the UTF-8 character that text starts with, 0 when it starts none.
std::size_t CharacterSize(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // The lead byte only proposes a size, which must fit in text before Utf8Length checks it: E2
    // 82 at the end proposes 3 with 2 bytes left, giving 0.
    return size > 0 && size <= text.size() && Utf8Length(text.substr(0, size)) == size ? size : 0;
}

} // namespace

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                AppendEscape(out, byte);
            } else {
                out += static_cast<char>(byte);
            }
            ++at;
            continue;
        }
        const std::size_t size = CharacterSize(text.substr(at));
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
        const bool control =
            size == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        // A malformed byte is escaped alone, so E2 41 gives "\xE2A"; a C1 control is escaped
        // whole, C2 85 as "\xC2\x85".
        if (size == 0 || control) {
            for (std::size_t k = 0; k < (size == 0 ? 1 : size); ++k) {
                AppendEscape(out, static_cast<unsigned char>(text[at + k]));
            }
            at += size == 0 ? 1 : size;
            continue;
        }
        out.append(text.substr(at, size));
        at += size;
    }
    return out;
}

std::string QuotedText(std::string_view text) {
    if (text.size() <= MaxQuotedBytes) {
        return '"' + PrintableText(text) + '"';
    }
    return QuotedStart(text) + " (" + std::to_string(text.size()) + " bytes)";
}

std::string QuotedStart(std::string_view text) {
    std::size_t cut = std::min(text.size(), MaxQuotedBytes);
    // Back to the start of the character the cut falls in: a continuation byte is 10xxxxxx.
    for (int k = 0;
         k < 3 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80;
         ++k) {
        // A character in bytes 255 to 257 moves the cut from 256 to 255. Three steps suffice, as
        // no character has more continuation bytes.
        --cut;
    }
    return '"' + PrintableText(text.substr(0, cut)) + "\"...";
}
