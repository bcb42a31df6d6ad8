/*
 * Decodes UTF-8 one character at a time and maps each code point to ASCII through two tables
 * indexed by its offset from the start of its range. DecodeUtf8 is the one judge of validity:
 * folding and the length scan both step by the size it returns and treat 0 as a bad byte. They
 * differ there, as folding writes a blank and goes on while the scan stops.
 */
#include "base/AccentFolding.h"

#include <array>
#include <string>

namespace {

// The base letters of U+0100 to U+017F (Latin Extended-A); '?' marks the two ligatures that
// fold to two letters and are handled apart.
constexpr std::string_view ExtendedA = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkk"
                                       "LlLlLlLlLlNnNnNnnNnOoOoOo??RrRrRrSsSsSsSsTtTtTtUuUuUuUu"
                                       "UuUuWwYyYZzZzZzs";
// Keeps the lookup by code - 0x100 in range up to U+017F, at index 0x7F.
static_assert(ExtendedA.size() == 0x80);

// The base letters of U+00C0 to U+00FF (Latin-1 letters); blank for × and ÷.
constexpr std::array<std::string_view, 0x40> Latin1 = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
    "D", "N", "O", "O", "O", "O", "O",  " ", "O", "U", "U", "U", "U", "Y", "TH", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  " ", "o", "u", "u", "u", "u", "y", "th", "y"};

// The folded form of code point, appended to out.
void AppendFolded(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code >= 0xC0 && code < 0x100) {
        out += Latin1[code - 0xC0];
    } else if (code >= 0x100 && code < 0x180) {
        switch (code) {
        case 0x132:
            out += "IJ";
            break;
        case 0x133:
            out += "ij";
            break;
        case 0x152:
            out += "OE";
            break;
        case 0x153:
            out += "oe";
            break;
        default:
            out += ExtendedA[code - 0x100];
        }
    } else if (code >= 0x300 && code < 0x370) {
        // A combining accent leaves its base letter as it is.
    } else {
        out += ' ';
    }
}

} // namespace

std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t size = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // 0xC0 and 0xC1 are refused as leads because they could only encode values below 0x80, so the
    // overlong test further down needs no case for size 2.
    if (lead >= 0xC2 && lead < 0xE0) {
        size = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        size = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        size = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads text[at + k] unchecked.
    if (text.size() - at < size) {
        return 0;
    }
    for (std::size_t k = 1; k < size; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9, which
        // folds to e.
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (size == 3 && code < 0x800) || (size == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code < 0xE000) || code >= 0x110000) {
        return 0;
    }
    return size;
}

std::string FoldAccents(std::string_view utf8) {
    std::string out;
    // Enough for the whole result, since two-letter folds come from two-byte characters.
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t code = 0;
        const std::size_t size = DecodeUtf8(utf8, at, code);
        if (size == 0) {
            out += ' ';
            // Only one byte is skipped, so a valid character right after a bad byte is still
            // found; a cut E2 82 at the end gives two blanks.
            ++at;
            continue;
        }
        AppendFolded(code, out);
        at += size;
    }
    return out;
}

bool IsUtf8(std::string_view text) {
    // Empty text counts as valid.
    return Utf8Length(text) == text.size();
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t code = 0;
        const std::size_t size = DecodeUtf8(text, at, code);
        if (size == 0) {
            break;
        }
        at += size;
    }
    return at;
}
