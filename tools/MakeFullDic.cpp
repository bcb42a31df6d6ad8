// The build's encoder of the bundled dictionary: make-full-dic LIST BLOCKLIST OUTPUT.
// LIST holds one "word<TAB>level<TAB>cost" line a word, level being the smallest SCOWL size
// level that holds it (10, 20, 35 or 50); the cost, which the phone finder reads from its own
// table (CommonWords.h), is checked to be a number and not stored. The words are read and
// front-coded by the dictionary's own word-list reader, so OUTPUT holds exactly the words that
// opening LIST as a text gives; each entry then carries its commonness tier in its two attribute
// flags, tier = flag5 * 2 + flag4 (level 10 -> 0, the commonest, 20 -> 1, 35 -> 2, 50 -> 3), and
// every word of the word-list text BLOCKLIST is marked excluded. A reader that ignores the flags
// sees the same dictionary. Prints nothing on success; any failure is one line on standard error,
// exit status 1, and an existing OUTPUT left as it was.
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/InOutError.h"
#include "dictionary/UDict.h"
#include "dictionary/list/DicEntry.h"
#include "platform/FileSystem.h"

namespace {

// The tier bits of an entry's header byte for a SCOWL level; -1 for any other level.
int TierBits(std::string_view level) {
    if (level == "10") {
        return 0;
    }
    if (level == "20") {
        return EntryFlag4;
    }
    if (level == "35") {
        return EntryFlag5;
    }
    if (level == "50") {
        return EntryFlag5 | EntryFlag4;
    }
    return -1;
}

// The tier bits of every word of the list, which must hold nothing but "word<TAB>level<TAB>cost"
// lines of lower-case words, split by LF or CR LF (a last line break is optional).
std::unordered_map<std::string, int> ReadTiers(const std::string& fileName) {
    const std::string text = ReadFileBytes(fileName);
    std::unordered_map<std::string, int> tiers;
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ++lineNumber;
        const std::size_t tab = line.find('\t');
        const std::size_t costTab = tab == std::string_view::npos ? tab : line.find('\t', tab + 1);
        const std::string_view word = line.substr(0, tab);
        const int bits = costTab == std::string_view::npos
                             ? -1
                             : TierBits(line.substr(tab + 1, costTab - tab - 1));
        const std::string_view cost =
            costTab == std::string_view::npos ? std::string_view() : line.substr(costTab + 1);
        bool letters = !word.empty();
        for (char c : word) {
            letters = letters && c >= 'a' && c <= 'z';
        }
        bool number = !cost.empty() && cost.size() <= 2;
        for (char c : cost) {
            number = number && c >= '0' && c <= '9';
        }
        if (!letters || bits < 0 || !number) {
            throw EInOutError(fileName + ":" + std::to_string(lineNumber) +
                              ": expected a lower-case word, a tab, a SCOWL level (10, 20, "
                              "35 or 50), a tab and a cost");
        }
        auto [it, added] = tiers.emplace(word, bits);
        if (!added && bits < it->second) {
            it->second = bits; // the commoner level wins
        }
        start = end + 1;
    }
    return tiers;
}

void MakeFullDic(const std::string& listName, const std::string& blockListName,
                 const std::string& outputName) {
    for (const std::string* name : {&listName, &blockListName}) {
        if (!FileExists(*name)) {
            throw EInOutError("File " + *name + " not found");
        }
    }
    const std::unordered_map<std::string, int> tiers = ReadTiers(listName);
    // The folder is only where the dictionary would look for Dic.ini, which nothing here asks.
    TDic dictionary(ProgramFolder());
    dictionary.OpenDictionary(listName);
    if (dictionary.FileName != listName) {
        throw EInOutError("Cannot open " + listName);
    }
    std::string word;
    for (int i = 0; i < dictionary.WordList.Count(); ++i) {
        const std::string_view entry = dictionary.WordList.Get(i);
        bool excluded, flag5, flag4;
        word = DecodeEntry(word, entry, excluded, flag5, flag4);
        const auto it = tiers.find(word);
        if (it == tiers.end()) {
            throw EInOutError(listName + " holds the word " + word + " on no line of its own");
        }
        // The flags lie outside the prefix count, so every later entry decodes as before.
        dictionary.WordList.SetFirstByte(
            i, static_cast<unsigned char>(FirstByteValue(entry) | it->second));
    }
    dictionary.ExcludeWordsOf(blockListName);
    dictionary.SaveToFile(outputName);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-full-dic LIST BLOCKLIST OUTPUT\n");
        return 1;
    }
    try {
        MakeFullDic(argv[1], argv[2], argv[3]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-full-dic: %s\n", error.what());
        return 1;
    }
    return 0;
}
