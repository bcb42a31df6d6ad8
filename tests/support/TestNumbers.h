// The test numbers that the window lists for a person to click, in the window's order, with
// what each gives over the bundled dictionary: its only line, or one line among several.
#pragma once

#include <array>

struct TTestNumber {
    const char* Digits;
    const char* Line; // without its line break
    bool OnlyLine;    // false: Line is one of the request's lines
};

inline constexpr std::array<TTestNumber, 6> TestNumbers = {{
    {"43556", " HELLO", true},
    {"266472885284667", " CONGRATULATIONS", true},
    {"226262177548", " BANANA SPLIT", true},
    {"78624126315859", " PUNCH AND JULY", false},
    {"6338196816618837329", " MEET YOU ON TUESDAY", false},
    {"46631364", " GOOD DOG", false},
}};
