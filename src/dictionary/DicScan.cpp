// TDic's scans and queries: the forward scan over a range of letters and lengths, and the
// whole-word and prefix queries made of it, which start at the last restart point below them.
#include <algorithm>

#include "base/AsciiCase.h"
#include "dictionary/UDict.h"
#include "dictionary/list/DicEntry.h"

namespace {

bool IsLetter(unsigned char c) {
    return c >= 'a' && c <= 'z';
}

unsigned char LowerLetter(unsigned char c) {
    return static_cast<unsigned char>(LowerAscii(static_cast<char>(c)));
}

void LowerLetters(std::string& text) {
    for (char& c : text) {
        c = static_cast<char>(LowerLetter(static_cast<unsigned char>(c)));
    }
}

int Slot(unsigned char letter) {
    return letter - 'a';
}

} // namespace

void TDic::BeginScan(unsigned char first, std::uint8_t minLength, unsigned char last,
                     std::uint8_t maxLength) {
    first = LowerLetter(first);
    last = LowerLetter(last);
    if (!IsLetter(first) || !IsLetter(last)) {
        ScanPosition = WordList.Count();
        return;
    }
    ScanFirstLetter = first;
    ScanLastLetter = last;
    ScanMinLength = minLength;
    ScanMaxLength = maxLength;
    if (IndexStale) {
        RebuildLetterIndex();
    }
    ScanPosition = LetterIndex[Slot(ScanFirstLetter)] - 1;
    ScanPreviousWord.clear();
    ScanWord.clear();
}

bool TDic::NextWord(std::string& word, bool& excluded, bool& flag5, bool& flag4) {
    if (!NextScanWord(excluded, flag5, flag4)) {
        return false;
    }
    word = ScanWord;
    return true;
}

bool TDic::NextScanWord(bool& excluded, bool& flag5, bool& flag4) {
    for (;;) {
        ScanPreviousWord.swap(ScanWord);
        ScanWord.clear();
        ++ScanPosition;
        const std::int32_t count = WordList.Count();
        // Bounds that no BeginScan stored (before the first scan) end the scan at once.
        if (!IsLetter(ScanLastLetter)) {
            return false;
        }
        std::int32_t endBound =
            ScanLastLetter == 'z' ? count : LetterIndex[Slot(ScanLastLetter) + 1];
        if (ScanPosition < 0 || ScanPosition > count - 1 || endBound <= ScanPosition) {
            return false;
        }
        if (CursorPosition + 1 != ScanPosition || CursorVersion != Version()) {
            CursorOffset = WordList.StartOf(ScanPosition);
            CursorVersion = Version();
        }
        CursorPosition = ScanPosition;
        DecodeEntryInto(ScanPreviousWord, WordList.Next(CursorOffset), ScanWord, excluded, flag5,
                        flag4);
        // An entry of a damaged file may hold no letter at all; it is passed over.
        if (ScanWord.empty()) {
            continue;
        }
        if (static_cast<unsigned char>(ScanWord[0]) > ScanLastLetter) {
            return false;
        }
        if (ScanWord.size() >= ScanMinLength && ScanWord.size() <= ScanMaxLength) {
            return true;
        }
    }
}

bool TDic::IsLetterWord(std::string word) const {
    LowerLetters(word);
    return IsLoweredLetterWord(word);
}

bool TDic::IsLoweredLetterWord(std::string_view word) const {
    return !word.empty() && word.size() <= static_cast<std::size_t>(std::max(MaxWordLength, 0)) &&
           std::all_of(word.begin(), word.end(),
                       [](char c) { return IsLetter(static_cast<unsigned char>(c)); });
}

bool TDic::ContainsWord(std::string word, bool& excluded, bool& flag5, bool& flag4) {
    LowerLetters(word);
    if (word.empty() || !IsLoweredLetterWord(word)) {
        return false;
    }
    const auto length = static_cast<std::uint8_t>(word.size());
    SaveScanBounds();
    BeginScan(static_cast<unsigned char>(word[0]), length, static_cast<unsigned char>(word[0]),
              length);
    SkipToRestartBelow(word, excluded, flag5, flag4);
    // The scan stops at the first word not below the one looked for.
    bool result = false;
    while (NextScanWord(excluded, flag5, flag4)) {
        if (!(ScanWord < word)) {
            result = ScanWord == word;
            break;
        }
    }
    RestoreScanBounds();
    return result;
}

bool TDic::HasPrefix(std::string prefix, std::int32_t minLength, std::uint8_t maxLength) {
    LowerLetters(prefix);
    if (prefix.empty() || !IsLoweredLetterWord(prefix) ||
        minLength < static_cast<std::int32_t>(prefix.size())) {
        return false;
    }
    BeginScan(static_cast<unsigned char>(prefix[0]), static_cast<std::uint8_t>(minLength),
              static_cast<unsigned char>(prefix[0]), maxLength);
    bool excluded = false, flag5 = false, flag4 = false;
    // With an empty length window no word is returned and the scan runs to the end of its
    // letter's words: every entry up to the last restart point that still begins with the letter
    // would be passed over.
    const char pastLetter = static_cast<char>(ScanLastLetter + 1);
    SkipToRestartBelow(ScanMinLength > ScanMaxLength ? std::string_view(&pastLetter, 1) : prefix,
                       excluded, flag5, flag4);
    while (NextScanWord(excluded, flag5, flag4)) {
        std::string_view leadingPart = std::string_view(ScanWord).substr(0, prefix.size());
        if (leadingPart < prefix || excluded) {
            continue;
        }
        return leadingPart == prefix;
    }
    return false;
}

void TDic::SaveScanBounds() {
    SavedScanBounds = {ScanFirstLetter, ScanLastLetter, ScanMinLength, ScanMaxLength};
}

void TDic::RestoreScanBounds() {
    ScanFirstLetter = SavedScanBounds.FirstLetter;
    ScanLastLetter = SavedScanBounds.LastLetter;
    ScanMinLength = SavedScanBounds.MinLength;
    ScanMaxLength = SavedScanBounds.MaxLength;
}

void TDic::SkipToRestartBelow(std::string_view query, bool& excluded, bool& flag5, bool& flag4) {
    if (!Settings.UseRestartIndex || !HasRestartIndex()) {
        return;
    }
    const std::int32_t count = WordList.Count();
    const std::int32_t start = ScanPosition + 1;
    std::int32_t end = ScanLastLetter == 'z' ? count : LetterIndex[Slot(ScanLastLetter) + 1];
    end = std::min(end, count);
    constexpr std::int32_t group = TStringList::GroupSize;
    // Restart points k * group with start <= k * group < end.
    const std::int32_t low = (start + group - 1) / group;
    const std::int32_t high = end > 0 ? (end - 1) / group + 1 : 0;
    const std::int32_t first = Restarts.FirstNotBelow(WordList, query, low, high);
    if (first == low) {
        return;
    }
    ScanFromRestart(static_cast<std::size_t>(first - 1), excluded, flag5, flag4);
}

void TDic::ScanFromRestart(std::size_t restart, bool& excluded, bool& flag5, bool& flag4) {
    ScanPosition = static_cast<std::int32_t>(restart) * TStringList::GroupSize;
    // The scan reads on from the restart entry, so the cursor is left after it.
    std::size_t cursor = WordList.StartOf(ScanPosition);
    const std::string_view entry = WordList.Next(cursor);
    CursorPosition = ScanPosition;
    CursorOffset = cursor;
    CursorVersion = Version();
    const std::string_view kept = Restarts.KeptLetters(restart);
    ScanWord.assign(kept);
    if (!Restarts.Whole) {
        ScanWord.append(RestOfRestartWord(entry, kept.size()));
    }
    // The plain scan would have decoded this entry, and its flags would stand until the next.
    ReadEntryFlags(FirstByteValue(entry), excluded, flag5, flag4);
}
