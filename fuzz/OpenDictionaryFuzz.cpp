// Fuzz target: OpenDictionary on any bytes, in either file form (the first byte decides). The
// open, the index, the queries, a few requests and a save must never crash or hang. A text's
// words must be exactly the runs of letters a plain model finds; wherever the loaded list is
// well formed, the queries and the requests must answer as a sorted model of its words does;
// and a saved dictionary must load back entry for entry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "dictionary/UDict.h"
#include "dictionary/list/DicEntry.h"
#include "words/WordFinder.h"

namespace {

bool AllLetters(std::string_view word) {
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The words of a word-list text, found without the loader's line reader: the text ends at the
// first Ctrl-Z, a CR never separates (a lone one joins the text around it), A to Z are lowered,
// and every maximal run of a to z is a word.
std::set<std::string> TextWords(std::string_view bytes) {
    std::set<std::string> words;
    std::string word;
    for (char c : bytes.substr(0, bytes.find('\x1A'))) {
        if (c == '\r') {
            continue;
        }
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c >= 'a' && c <= 'z') {
            word.push_back(c);
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    if (!word.empty()) {
        words.insert(word);
    }
    return words;
}

// The list's words and flags, decoded in order; well formed when the words ascend strictly, hold
// only a to z, and every entry's prefix count fits the word before it.
struct TDecoded {
    std::vector<TModelWord> Words;
    bool WellFormed = true;
};

TDecoded Decode(const TDic& dictionary) {
    TDecoded decoded;
    std::string previous;
    for (int i = 0; i < dictionary.WordList.Count(); ++i) {
        std::string_view entry = dictionary.WordList.Get(i);
        Require(!entry.empty(), "a loaded entry is never empty");
        bool excluded = false, flag5 = false, flag4 = false;
        std::string word = DecodeEntry(previous, entry, excluded, flag5, flag4);
        const std::size_t prefixCount = static_cast<unsigned char>(entry[0]) & EntryPrefixMask;
        if (prefixCount > previous.size() || word.empty() || !AllLetters(word) ||
            (i > 0 && !(previous < word))) {
            decoded.WellFormed = false;
        }
        decoded.Words.push_back({word, excluded, flag5, flag4});
        previous = word;
    }
    return decoded;
}

// Holds for any list, damaged or not: every slot lies within the list, the slots never fall
// (a fill that reaches a letter writes every slot after the last letter filled up to it), and
// the end slot is the number of entries.
void CheckIndex(const TDic& dictionary) {
    const std::int32_t count = dictionary.WordList.Count();
    for (int slot = 0; slot < LetterIndexSlots; ++slot) {
        Require(dictionary.LetterIndex[slot] >= 0 && dictionary.LetterIndex[slot] <= count,
                "a slot of the letter index lies within the list");
        Require(slot == 0 || dictionary.LetterIndex[slot - 1] <= dictionary.LetterIndex[slot],
                "the letter index never falls");
    }
    Require(dictionary.LetterIndex[LetterIndexSlots - 1] == count, "the end slot");
    Require(dictionary.MaxWordLength >= 0, "the longest word's length");
}

// Over a well-formed list the slot of each letter is the position of the first word that begins
// with that letter or a later one.
void CheckIndexOfSortedList(const TDic& dictionary, const std::vector<TModelWord>& words) {
    for (int slot = 0; slot < 26; ++slot) {
        const auto first = std::find_if(words.begin(), words.end(), [slot](const TModelWord& word) {
            return word.Word[0] >= 'a' + slot;
        });
        Require(dictionary.LetterIndex[slot] == first - words.begin(),
                "the slot of a letter is the start of its block");
    }
}

// The answers of a well-formed list, from a sorted vector of its words.
class TModel {
public:
    explicit TModel(std::vector<TModelWord> words) : Words(std::move(words)) {
        for (const TModelWord& word : Words) {
            MaxLength = std::max(MaxLength, word.Word.size());
        }
    }

    std::vector<TModelWord>::const_iterator LowerBound(const std::string& word) const {
        return std::lower_bound(
            Words.begin(), Words.end(), word,
            [](const TModelWord& entry, const std::string& key) { return entry.Word < key; });
    }
    const TModelWord* Find(const std::string& word) const {
        auto at = LowerBound(word);
        return at != Words.end() && at->Word == word ? &*at : nullptr;
    }
    // Lengths reach the scan as 8-bit values, so no word of 256 letters or more is ever found.
    const TModelWord* Contains(const std::string& word) const {
        const TModelWord* found = Find(word);
        return found != nullptr && word.size() <= 255 ? found : nullptr;
    }
    bool HasPrefix(const std::string& prefix, std::int32_t minLength,
                   std::uint8_t maxLength) const {
        if (prefix.empty() || !AllLetters(prefix) || prefix.size() > MaxLength ||
            minLength < static_cast<std::int32_t>(prefix.size())) {
            return false;
        }
        const std::size_t shortest = static_cast<std::uint8_t>(minLength);
        // The words that begin with prefix stand together, from the first one not below it.
        for (auto at = LowerBound(prefix); at != Words.end() && at->Word.starts_with(prefix);
             ++at) {
            if (!at->Excluded && at->Word.size() >= shortest && at->Word.size() <= maxLength) {
                return true;
            }
        }
        return false;
    }

    std::vector<TModelWord> Words;
    std::size_t MaxLength = 0;
};

std::string Lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

void CheckQueries(TDic& dictionary, const TModel& model, const std::vector<std::string>& probes) {
    for (const std::string& probe : probes) {
        const std::string lowered = Lowered(probe);
        bool excluded = false, flag5 = false, flag4 = false;
        const bool found = dictionary.ContainsWord(probe, excluded, flag5, flag4);
        const TModelWord* expected = model.Contains(lowered);
        Require(found == (expected != nullptr), "ContainsWord against the model");
        Require(!found || (excluded == expected->Excluded && flag5 == expected->Flag5 &&
                           flag4 == expected->Flag4),
                "the flags of a word found");
        // The exact length, an open window, a minimum that reaches the scan as its low 8 bits
        // only, and a minimum above the maximum.
        const auto length = static_cast<std::int32_t>(probe.size());
        const std::pair<std::int32_t, std::uint8_t> windows[] = {
            {length, static_cast<std::uint8_t>(length)},
            {length, 255},
            {length + 256, 255},
            {length + 1, static_cast<std::uint8_t>(length)}};
        for (const auto& [minLength, maxLength] : windows) {
            Require(dictionary.HasPrefix(probe, minLength, maxLength) ==
                        model.HasPrefix(lowered, minLength, maxLength),
                    "HasPrefix against the model");
        }
    }
}

// Queries that a damaged list must survive; their answers are not predicted.
void SurviveQueries(TDic& dictionary, const std::vector<std::string>& probes) {
    for (const std::string& probe : probes) {
        bool excluded = false, flag5 = false, flag4 = false;
        dictionary.ContainsWord(probe, excluded, flag5, flag4);
        const auto length = static_cast<std::int32_t>(probe.size());
        dictionary.HasPrefix(probe, length, 255);
        dictionary.HasPrefix(probe, length, static_cast<std::uint8_t>(length));
    }
    // A whole scan of every letter ends, within one step per entry.
    dictionary.BeginScan('a', 0, 'z', 255);
    std::string word;
    bool excluded = false, flag5 = false, flag4 = false;
    int steps = 0;
    while (dictionary.NextWord(word, excluded, flag5, flag4)) {
        Require(++steps <= dictionary.WordList.Count(), "a scan returns each entry once at most");
    }
}

// Probes built from the list's own words, so that most of them hit: each word, a few of its
// prefixes, the word in capitals, one letter longer, and the word with its last letter raised.
std::vector<std::string> ProbesOf(const std::vector<TModelWord>& words) {
    std::vector<std::string> probes = {"a", "cat",  "Q",    "zz",
                                       "",  "\xff", "ab-c", std::string(300, 'a')};
    const std::size_t step = std::max<std::size_t>(1, words.size() / 12);
    for (std::size_t i = 0; i < words.size(); i += step) {
        const std::string& word = words[i].Word;
        probes.push_back(word);
        for (std::size_t length : {std::size_t{1}, std::size_t{2}, word.size() / 2}) {
            if (length > 0 && length < word.size()) {
                probes.push_back(word.substr(0, length));
            }
        }
        std::string upper = word;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
            return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        });
        probes.push_back(upper);
        probes.push_back(word + "a");
        if (!word.empty() && word.back() < 'z') {
            std::string raised = word;
            ++raised.back();
            probes.push_back(raised);
        }
    }
    return probes;
}

// A request of the keys of a few of the list's words, one segment each.
std::string RequestOf(const std::vector<TModelWord>& words, std::size_t first) {
    std::string digits;
    for (std::size_t i = first; i < words.size() && i < first + MaxSegments; ++i) {
        for (char letter : words[i].Word) {
            digits.push_back(letter >= 'a' && letter <= 'z' ? KeyOfLetter(letter) : 'x');
        }
        digits.push_back('1');
    }
    return digits;
}

void CheckRequest(TDic& dictionary, const TModel* model, const std::string& input) {
    TRequest request(dictionary, input);
    TCollectedLines lines;
    request.Emit(lines);
    Require(request.LineCount() == std::to_string(lines.Lines.size()),
            "the line count matches the lines");
    if (model == nullptr) {
        return;
    }
    std::string cleaned;
    for (char c : input) {
        if (c >= '1' && c <= '9') {
            cleaned.push_back(c);
        }
    }
    cleaned.push_back('1');
    std::size_t start = 0;
    for (const TStringList& list : request.SegmentCandidates) {
        std::size_t end = cleaned.find('1', start);
        std::vector<std::string> found;
        for (int i = 0; i < list.Count(); ++i) {
            found.emplace_back(list.Get(i));
        }
        Require(found == ModelCandidates(model->Words,
                                         std::string_view(cleaned).substr(start, end - start)),
                "the words of a segment against the model");
        start = end + 1;
    }
}

// Opens fileName, which exists: no message, the name kept, the index fresh and sound, the
// cursor put back.
void OpenExistingFile(TDic& dictionary, const std::string& fileName,
                      const TQuietUserInterface& ui) {
    const int messages = ui.Messages;
    dictionary.OpenDictionary(fileName);
    Require(ui.Messages == messages, "an existing file opens without a message");
    Require(dictionary.FileName == fileName, "FileName names the file opened");
    Require(!dictionary.IndexStale, "the index is rebuilt after a load");
    Require(ui.Cursor == TCursor::Default, "the cursor is put back");
    CheckIndex(dictionary);
}

// The first byte tells the form: a header byte with no prefix count starts a compressed file.
bool IsCompressed(std::string_view bytes) {
    const auto first = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
    return first >= EntryAlwaysSet && (first & EntryPrefixMask) == 0;
}

// A text gives a well-formed list of exactly its runs of letters, none excluded.
void CheckTextWords(std::string_view bytes, const TDecoded& decoded) {
    const std::set<std::string> words = TextWords(bytes);
    std::vector<std::string> loaded;
    for (const TModelWord& word : decoded.Words) {
        Require(!word.Excluded, "a text's words are never excluded");
        loaded.push_back(word.Word);
    }
    Require(decoded.WellFormed, "a text gives a well-formed list");
    Require(loaded == std::vector<std::string>(words.begin(), words.end()),
            "a text gives exactly its runs of letters, sorted, each once");
}

// A few fixed requests and two of the list's own words.
std::vector<std::string> RequestsOf(const std::vector<TModelWord>& words) {
    std::vector<std::string> requests = {"228", "43556", "2", "22122", "9999", "2x81"};
    requests.push_back(RequestOf(words, 0));
    requests.push_back(RequestOf(words, words.size() / 2));
    return requests;
}

// Marking a word excluded changes that word's flag and nothing else; model follows the mark.
void CheckExcludeChangesOneFlag(TDic& dictionary, TModel& model) {
    TModelWord& marked = model.Words[model.Words.size() / 2];
    Require(dictionary.ExcludeWord(marked.Word) == (marked.Word.size() <= 255),
            "ExcludeWord finds a word of the list");
    marked.Excluded = marked.Excluded || marked.Word.size() <= 255;
    const TDecoded after = Decode(dictionary);
    Require(after.Words.size() == model.Words.size(), "excluding keeps every entry");
    for (std::size_t i = 0; i < model.Words.size(); ++i) {
        const TModelWord& word = after.Words[i];
        const TModelWord& expected = model.Words[i];
        Require(word.Word == expected.Word && word.Excluded == expected.Excluded &&
                    word.Flag5 == expected.Flag5 && word.Flag4 == expected.Flag4,
                "excluding changes one flag only");
    }
    CheckQueries(dictionary, model, {marked.Word, marked.Word.substr(0, 1)});
}

// A well-formed list answers its index, queries and requests as the sorted model does.
void CheckWellFormedList(TDic& dictionary, const std::vector<TModelWord>& words,
                         const std::vector<std::string>& probes,
                         const std::vector<std::string>& requests) {
    TModel model(words);
    CheckIndexOfSortedList(dictionary, model.Words);
    Require(static_cast<std::size_t>(dictionary.MaxWordLength) == model.MaxLength,
            "MaxWordLength is the longest word's length");
    CheckQueries(dictionary, model, probes);
    for (const std::string& input : requests) {
        CheckRequest(dictionary, &model, input);
    }
    if (!model.Words.empty()) {
        CheckExcludeChangesOneFlag(dictionary, model);
    }
}

// A damaged list survives the queries and requests.
void SurviveDamagedList(TDic& dictionary, const std::vector<std::string>& probes,
                        const std::vector<std::string>& requests) {
    SurviveQueries(dictionary, probes);
    for (const std::string& input : requests) {
        CheckRequest(dictionary, nullptr, input);
    }
}

// A save into folder loads back entry for entry and leaves no temporary file.
void CheckSaveLoadsBack(const TDic& dictionary, const std::string& folder) {
    const std::string savedName = folder + "saved.dic";
    dictionary.SaveToFile(savedName);
    TDic reloaded(folder);
    reloaded.OpenDictionary(savedName);
    Require(EntriesOf(reloaded.WordList) == EntriesOf(dictionary.WordList),
            "a saved dictionary loads back as it was");
    Require(ScratchEntries() == std::vector<std::string>({"dictionary", "saved.dic"}),
            "a save leaves no temporary file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TQuietUserInterface& ui = QuietUserInterface();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string& folder = ScratchFolder();
    const std::string fileName = folder + "dictionary";
    WriteScratchFile(fileName, bytes);

    TDic dictionary(folder);
    OpenExistingFile(dictionary, fileName, ui);
    const TDecoded decoded = Decode(dictionary);
    if (!IsCompressed(bytes)) {
        CheckTextWords(bytes, decoded);
    }
    const std::vector<std::string> probes = ProbesOf(decoded.Words);
    const std::vector<std::string> requests = RequestsOf(decoded.Words);
    if (decoded.WellFormed) {
        CheckWellFormedList(dictionary, decoded.Words, probes, requests);
    } else {
        SurviveDamagedList(dictionary, probes, requests);
    }
    CheckSaveLoadsBack(dictionary, folder);
    return 0;
}
