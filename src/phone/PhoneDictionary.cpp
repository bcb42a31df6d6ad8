#include "phone/PhoneDictionary.h"
#include "dictionary/list/DicEntry.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/AccentFolding.h"
#include "base/AsciiCase.h"
#include "dictionary/UDict.h"
#include "dictionary/text/LineReaders.h"
#include "platform/FileSystem.h"

namespace {

// True when the bytes up to the first line break are valid UTF-8: a word-list text then, since
// the first entry of a compressed dictionary starts with a header byte that no UTF-8 text holds
// there.
bool FirstLineIsUtf8(std::string_view bytes) {
    return IsUtf8(bytes.substr(0, bytes.find_first_of("\r\n")));
}

// The word-list text rules over already folded text: every run of a to z after A to Z are
// lowered is a word; the words sorted, each once.
void LoadFoldedWordList(std::string text, TStringList& list) {
    text = ReadableText(std::move(text));
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        const char c = at < text.size() ? LowerAscii(text[at]) : ' ';
        if (c >= 'a' && c <= 'z') {
            text[at] = c;
            continue;
        }
        if (at > start) {
            words.push_back(std::string_view(text).substr(start, at - start));
        }
        start = at + 1;
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    std::string_view previousWord;
    for (std::string_view word : words) {
        list.Add(EncodeEntry(previousWord, word, false, false, false));
        previousWord = word;
    }
}

// The first byte of a word-list text that is not UTF-8, among the bytes that are read: those
// before the first 0x1A, which ends the text. Lines end at each LF, as ReadableText takes them.
std::optional<TNotUtf8> FindNotUtf8(std::string_view bytes) {
    const std::string_view read = bytes.substr(0, bytes.find('\x1a'));
    const std::size_t at = Utf8Length(read);
    if (at == read.size()) {
        return std::nullopt;
    }
    const std::string_view before = read.substr(0, at);
    return TNotUtf8{static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1,
                    static_cast<unsigned char>(read[at])};
}

} // namespace

std::optional<TNotUtf8> OpenPhoneDictionary(TDic& dictionary, const std::string& fileName,
                                            bool foldAccents) {
    if (!foldAccents || fileName.empty() || !FileExists(fileName)) {
        dictionary.OpenDictionary(fileName);
        return std::nullopt;
    }
    std::string bytes = ReadFileBytes(fileName);
    const bool text = bytes.empty() || static_cast<unsigned char>(bytes[0]) < EntryAlwaysSet ||
                      FirstLineIsUtf8(bytes);
    if (!text) {
        dictionary.OpenDictionary(fileName);
        return std::nullopt;
    }
    TBusyCursor busy;
    const std::optional<TNotUtf8> notUtf8 = FindNotUtf8(bytes);
    TStringList loaded;
    LoadFoldedWordList(FoldAccents(bytes), loaded);
    dictionary.WordList.Swap(loaded);
    dictionary.RebuildLetterIndex();
    dictionary.FileName = fileName;
    return notUtf8;
}
