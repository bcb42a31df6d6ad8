// The window's phone-number request: what Memo1 shows in phone-number mode. A number in any
// written form gives a header line saying how many renderings it has, then its best renderings,
// best first, and a last line when the number is not valid for its region; a text that is no
// number gives the one line that says why.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "phone/PhoneWords.h"
#include "words/WordFinder.h"

// As many renderings as the command line gives by default.
inline constexpr int PhoneRequestTop = 10;

// Clears lines, then appends the request's lines for numberText, read for the locale's region.
void RunPhoneRequest(const TPhoneWords& finder, std::string_view numberText, TLineSink& lines);

// The finder over a dictionary, built on its first request and built again once the dictionary
// has changed under it, so only the first request in phone-number mode pays for the finder's
// index. The finder reads the dictionary's list and restart index in place: it stays in use only
// while the dictionary's Version() is the one it was built over.
class TPhoneFinderCache {
public:
    // The finder for dictionary as it is now; valid until the dictionary changes.
    const TPhoneWords& For(TDic& dictionary);

private:
    // What the finder was built over.
    struct TBuiltOver {
        const TDic* Dictionary = nullptr;
        std::uint64_t Version = 0;
        bool operator==(const TBuiltOver&) const = default;
    };
    static TBuiltOver Describe(const TDic& dictionary);

    std::unique_ptr<TPhoneWords> Finder;
    TBuiltOver BuiltOver;
};
