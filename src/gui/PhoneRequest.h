// The window's phone-number request: what Memo1 shows in phone-number mode. A number in any
// written form gives a header line saying how many renderings it has, then its best renderings,
// best first, and a last line when the number is not valid for its region; a text that is no
// number gives the one line that says why.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "PhoneWords.h"
#include "WordFinder.h"

// As many renderings as the command line gives by default.
inline constexpr int PhoneRequestTop = 10;

// Clears lines, then appends the request's lines for numberText, read for the locale's region.
void RunPhoneRequest(const TPhoneWords& finder, std::string_view numberText, TLineSink& lines);

// The finder over a dictionary, built on its first request and built again once the request is
// for another dictionary or the list has changed since, so only the first request in
// phone-number mode pays for the finder's index. The finder keeps copies, never the TDic.
class TPhoneFinderCache {
public:
    // The finder for dictionary as it is now; valid until the next call.
    const TPhoneWords& For(const TDic& dictionary);

private:
    std::unique_ptr<TPhoneWords> Finder;
    const TDic* Dictionary = nullptr;
    std::uint64_t Generation = 0;
};
