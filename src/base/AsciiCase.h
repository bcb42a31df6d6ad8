// Case mapping of the 26 ASCII letters alone, the same in every locale: any other byte, an
// accented letter of some code page among them, is kept as it is.
#pragma once

inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
