// The phone-number module's interface: the two questions the phone finder asks of
// libphonenumber, as plain C, so that any build can answer them. The native build answers them
// in PhoneNumberModule.cpp, a module loaded at the first number (PhoneLibrary.h); a build without
// loadable modules answers the same from another libphonenumber, such as its JavaScript one.
// Nothing thrown crosses it; every text comes back cut to its buffer, with its terminating zero.
#pragma once

#include <stddef.h>

// The answers that say memory ran out, which the program reports as its own allocation failure.
#define WENDRAKE_OUT_OF_MEMORY (-2)
#define WENDRAKE_REGIONS_OUT_OF_MEMORY ((size_t)-1)

#ifdef __cplusplus
extern "C" {
#endif

// What libphonenumber reads in one number. Every field but Valid is empty or 0 unless Valid is 1.
struct TWendrakePhoneFacts {
    // 1 when the number is a valid number of its country, 0 when it is not, -1 when the check
    // itself failed, WENDRAKE_OUT_OF_MEMORY when memory ran out.
    int Valid;
    // libphonenumber's INTERNATIONAL format, "+1 800-356-9377", "+44 20 7946 0018".
    char International[64];
    // Its NATIONAL format, as the country writes the number at home: "(800) 356-9377",
    // "020 7946 0018".
    char National[64];
    // Its national significant number (GetNationalSignificantNumber): "8003569377", "2079460018".
    char NationalNumber[32];
    // How many digits at the start of NationalNumber are its national destination code, the
    // area code (GetLengthOfNationalDestinationCode): 3 for "8003569377", 2 for "2079460018";
    // 0 when the number has none.
    int AreaCodeDigits;
};

// Reads number (its digits, after a '+' when it has one) into facts, as a number of its country
// when it starts with '+', else of region (two capital letters).
// The symbol's name: "WendrakeReadPhoneNumber".
typedef void (*TWendrakeReadPhoneNumber)(const char* number, const char* region,
                                         struct TWendrakePhoneFacts* facts);

// Writes the regions libphonenumber knows, two capital letters each, back to back into out (of
// size bytes, with a terminating zero), and gives the number of bytes they need without the
// zero, or 0 when the call failed, or WENDRAKE_REGIONS_OUT_OF_MEMORY when memory ran out. The
// symbol's name: "WendrakePhoneRegions".
typedef size_t (*TWendrakePhoneRegions)(char* out, size_t size);

#ifdef __cplusplus
}
#endif
