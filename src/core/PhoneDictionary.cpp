#include "PhoneDictionary.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "AccentFolding.h"
#include "AsciiCase.h"
#include "FileSystem.h"
#include "LineReaders.h"
#include "UDict.h"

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

} // namespace

void OpenPhoneDictionary(TDic& dictionary, const std::string& fileName, bool foldAccents) {
    if (!foldAccents || fileName.empty() || !FileExists(fileName)) {
        dictionary.OpenDictionary(fileName);
        return;
    }
    std::string bytes = ReadFileBytes(fileName);
    const bool text = bytes.empty() || static_cast<unsigned char>(bytes[0]) < EntryAlwaysSet ||
                      FirstLineIsUtf8(bytes);
    if (!text) {
        dictionary.OpenDictionary(fileName);
        return;
    }
    TBusyCursor busy;
    TStringList loaded;
    LoadFoldedWordList(FoldAccents(bytes), loaded);
    dictionary.WordList.Swap(loaded);
    dictionary.RebuildLetterIndex();
    dictionary.FileName = fileName;
}
