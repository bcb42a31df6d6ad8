// Fuzz target: the word finder on any input text over a small fixed dictionary. Every request
// must give exactly the message lines, the segment word lists and the phrase lines that a plain
// model works out without the dictionary's queries, and --count's number must match the lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "dictionary/UDict.h"
#include "dictionary/list/DicEntry.h"
#include "words/WordFinder.h"

namespace {

// Sorted; '!' marks a word excluded. Four words spell 4663 besides the excluded hoof; bad and
// ace share 223; the long words run past the 15 letters a prefix count can share; quit holds a
// q, which no key spells.
const std::vector<std::string> Words = {
    "a",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "abba",
    "ace",
    "act",
    "!bad",
    "bat",
    "cab",
    "cat",
    "counterrevolutionaries",
    "counterrevolutionary",
    "gone",
    "good",
    "home",
    "hood",
    "!hoof",
    "i",
    "in",
    "quit",
    "zzz",
};

struct TFixture {
    TDic Dictionary{ScratchFolder()};
    std::vector<TModelWord> Model;

    TFixture() {
        std::string previous;
        for (std::string word : Words) {
            bool excluded = word[0] == '!';
            if (excluded) {
                word.erase(0, 1);
            }
            Dictionary.WordList.Add(EncodeEntry(previous, word, excluded, false, false));
            Model.push_back({word, excluded});
            previous = word;
        }
        Dictionary.RebuildLetterIndex();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietUserInterface();
    static TFixture fixture;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string cleaned;
    std::string removed;
    for (char c : input) {
        (c >= '1' && c <= '9' ? cleaned : removed).push_back(c);
    }
    cleaned.push_back('1');
    std::vector<std::string> expectedMessages;
    if (!removed.empty()) {
        expectedMessages = {"Unhandled characters \"" + removed + "\" ignored.",
                            "********************"};
    }
    std::vector<std::vector<std::string>> expectedLists;
    for (std::size_t start = 0; expectedLists.size() < MaxSegments;) {
        std::size_t end = cleaned.find('1', start);
        if (end == std::string::npos) {
            break;
        }
        expectedLists.push_back(
            ModelCandidates(fixture.Model, std::string_view(cleaned).substr(start, end - start)));
        start = end + 1;
    }

    TRequest request(fixture.Dictionary, input);
    Require(request.MessageLines == expectedMessages, "the message lines");
    Require(request.SegmentCandidates.size() == expectedLists.size(), "the number of segments");
    for (std::size_t i = 0; i < expectedLists.size(); ++i) {
        const TStringList& list = request.SegmentCandidates[i];
        std::vector<std::string> found;
        for (int j = 0; j < list.Count(); ++j) {
            found.emplace_back(list.Get(j));
        }
        Require(found == expectedLists[i], "the words of a segment");
    }

    std::vector<std::string> expectedLines = expectedMessages;
    for (std::string& line : ModelPhrases(expectedLists)) {
        expectedLines.push_back(std::move(line));
    }
    TCollectedLines lines;
    lines.Append("left over from an earlier request");
    RunRequest(fixture.Dictionary, input, lines);
    Require(lines.Lines == expectedLines, "the lines of the request");
    Require(request.LineCount() == std::to_string(expectedLines.size()), "the line count");
    return 0;
}
