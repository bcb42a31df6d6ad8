// Folding accented Latin letters to plain ASCII, so that word lists of other languages give whole
// words on the keypad, and telling whether bytes are valid UTF-8, which the folding reads.
#pragma once

#include <string>
#include <string_view>

// UTF-8 text with accented Latin letters folded to their base letters (é -> e, Ü -> U, ß -> ss,
// æ -> ae, ç -> c); other non-ASCII characters become blanks, so they split words, and bytes that
// are not valid UTF-8 become blanks too. ASCII passes unchanged.
std::string FoldAccents(std::string_view utf8);
// True when text is valid UTF-8 (no stray or missing continuation byte, no overlong form, no
// surrogate).
bool IsUtf8(std::string_view text);
// The size of the UTF-8 character at text[at] (REQUIRES: at < text.size()), its code point in
// code; 0 when the bytes there are no character (a stray or missing continuation byte, a cut
// sequence, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& code);
// The size of the longest start of text that is valid UTF-8: the offset of the first byte that
// is no part of a character, or text.size() when there is none.
std::size_t Utf8Length(std::string_view text);
