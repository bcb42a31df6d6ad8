#include "gui/PhoneRequest.h"

#include <string>

#include "dictionary/UDict.h"

namespace {

// The header line for count renderings of which the best top are shown; short, since the number
// itself stands in WordEdt.
std::string PhoneHeaderLine(std::uint64_t count, int top) {
    if (count == 0) {
        return "No words fit this number.";
    }
    std::string line = std::to_string(count) + (count == 1 ? " rendering" : " renderings");
    if (count > static_cast<std::uint64_t>(top)) {
        line += ", the best " + std::to_string(top);
    }
    return line + ":";
}

} // namespace

void RunPhoneRequest(const TPhoneWords& finder, std::string_view numberText, TLineSink& lines) {
    lines.Clear();
    const TPhoneNumber number = ParsePhoneNumber(numberText, "");
    if (!number.Ok()) {
        lines.Append(number.Message);
        return;
    }
    TPhoneSettings settings;
    settings.Top = PhoneRequestTop;
    lines.Append(PhoneHeaderLine(finder.Count(number, settings), settings.Top));
    for (const std::string& rendering : finder.Find(number, settings)) {
        lines.Append(rendering);
    }
    if (!number.Valid) {
        lines.Append("(" + number.Note + ")");
    }
}

TPhoneFinderCache::TBuiltOver TPhoneFinderCache::Describe(const TDic& dictionary) {
    return {&dictionary, dictionary.Version()};
}

const TPhoneWords& TPhoneFinderCache::For(TDic& dictionary) {
    const TBuiltOver now = Describe(dictionary);
    if (!Finder || !(BuiltOver == now)) {
        Finder.reset(); // the old table goes before the new one is built
        Finder = std::make_unique<TPhoneWords>(dictionary);
        BuiltOver = now;
    }
    return *Finder;
}
