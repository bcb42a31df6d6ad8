// Outside text (a line of input, an argument, a file name) as a message shows it. A message goes
// to a terminal, so the bytes that would act on it there (control characters, ESC among them, and
// bytes that are no UTF-8) are written as escapes; and a line may be any size, so a quoted text
// shows only its start and how long it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most bytes of a quoted text that a message shows.
inline constexpr std::size_t MaxQuotedBytes = 256;

// text with ESC as "\e" and every other byte below 0x20, DEL, a C1 control character (U+0080 to
// U+009F) and a byte that starts no well-formed UTF-8 character as "\xHH"; every other byte,
// backslashes included, as it is. Printable text passes unchanged.
std::string PrintableText(std::string_view text);

// text as PrintableText shows it, between double quotes; a text of more than MaxQuotedBytes
// bytes is cut at a character's start at most that far in and followed by its size:
// "\"12345...\"... (52428800 bytes)".
std::string QuotedText(std::string_view text);
// The start of a text that was read only in part, as QuotedText shows a long one but without a
// size: "\"12345...\"...".
std::string QuotedStart(std::string_view text);
