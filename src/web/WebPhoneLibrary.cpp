// libphonenumber in the browser: the phone finder's two questions of it (PhoneModule.h) answered
// by the library's JavaScript build, which the page loads before the module as the global
// `libphonenumber`. The answers are the native module's (PhoneNumberModule.cpp): the same parse,
// validity, formats and area code, and the regions in the same ascending order.
#include <emscripten.h>

#include <cstddef>

#include "phone/module/PhoneLibrary.h"

namespace {

// clang-format off
EM_JS(int, WendrakeHasPhoneLibrary, (), {
    const library = globalThis.libphonenumber;
    return library && library.PhoneNumberUtil ? 1 : 0;
});

// What libphonenumber reads in number, for region when it has no '+': 1 and its international
// and national forms, its national significant number and the length of its area code; 0 when
// it is not valid or cannot be read; -1 when the check itself failed.
EM_JS(int, WendrakeReadPhoneNumberJs, (const char* number, const char* region,
                                       char* international, char* national,
                                       char* nationalNumber, int* areaCodeDigits), {
    const library = globalThis.libphonenumber;
    const util = library.PhoneNumberUtil.getInstance();
    let parsed;
    try {
        parsed = util.parse(UTF8ToString(number), UTF8ToString(region));
    } catch (error) {
        return 0; // a text libphonenumber cannot read as a number: no valid number
    }
    try {
        if (!util.isValidNumber(parsed)) {
            return 0;
        }
        const significant = util.getNationalSignificantNumber(parsed);
        stringToUTF8(util.format(parsed, library.PhoneNumberFormat.INTERNATIONAL), international,
                     64);
        stringToUTF8(util.format(parsed, library.PhoneNumberFormat.NATIONAL), national, 64);
        stringToUTF8(significant, nationalNumber, 32);
        const length = util.getLengthOfNationalDestinationCode(parsed);
        HEAP32[areaCodeDigits >> 2] = Math.max(0, Math.min(length, significant.length));
        return 1;
    } catch (error) {
        return -1;
    }
});

// The known regions, two capital letters each in ascending order, back to back in out (of size
// bytes, with a terminating zero); the bytes they need without the zero, or 0 on failure.
EM_JS(std::size_t, WendrakePhoneRegionsJs, (char* out, std::size_t size), {
    try {
        const util = globalThis.libphonenumber.PhoneNumberUtil.getInstance();
        const all = util.getSupportedRegions().slice().sort().join("");
        if (size > 0) {
            stringToUTF8(all, out, size);
        }
        return all.length;
    } catch (error) {
        return 0;
    }
});
// clang-format on

void ReadPhoneNumber(const char* number, const char* region, TWendrakePhoneFacts* facts) {
    *facts = TWendrakePhoneFacts{};
    static_assert(sizeof facts->International == 64 && sizeof facts->National == 64 &&
                  sizeof facts->NationalNumber == 32);
    facts->Valid = WendrakeReadPhoneNumberJs(number, region, facts->International, facts->National,
                                             facts->NationalNumber, &facts->AreaCodeDigits);
    if (facts->Valid != 1) {
        const int valid = facts->Valid;
        *facts = TWendrakePhoneFacts{};
        facts->Valid = valid;
    }
}

std::size_t PhoneRegions(char* out, std::size_t size) {
    return WendrakePhoneRegionsJs(out, size);
}

} // namespace

const TPhoneLibrary& TPhoneLibrary::Get() {
    static const TPhoneLibrary library;
    return library;
}

TPhoneLibrary::TPhoneLibrary() {
    if (WendrakeHasPhoneLibrary() == 0) {
        Error = "libphonenumber's JavaScript build is not loaded in this page";
        return;
    }
    Read = ReadPhoneNumber;
    Regions = PhoneRegions;
}
