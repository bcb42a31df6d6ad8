// The baseline for requests: a plain program that loads a word-list text into a hash map from
// digit key to words and answers the requests on standard input with the lines wendrake-cli
// prints for them, each after the request and a tab. It reads the text by the same rules (cut at
// byte 0x1A, carriage returns dropped, runs of the letters a to z after capitals are lowered),
// and spells by the request keypad, which has no Q.
// It measures nothing itself: bench/run.sh checks that its lines equal wendrake-cli's byte for
// byte and times the two (goal 1), and times it with no request as the baseline of a load (goal 2).
// Usage: wendrake-baseline WORDLIST <requests >lines
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The request keypad's digit of each letter, 0 for q.
char DigitOf(char letter) {
    static const char table[26] = {'2', '2', '2', '3', '3', '3', '4', '4', '4', '5', '5', '5', '6',
                                   '6', '6', '7', 0,   '7', '7', '8', '8', '8', '9', '9', '9', '9'};
    return table[letter - 'a'];
}

std::string Output;

void Write(std::string_view text) {
    Output.append(text);
    if (Output.size() >= (1 << 16)) {
        std::fwrite(Output.data(), 1, Output.size(), stdout);
        Output.clear();
    }
}

void Phrases(const std::vector<const std::vector<std::string_view>*>& lists, std::size_t depth,
             std::string& phrase, const std::string& prefix) {
    if (depth == lists.size()) {
        Write(prefix);
        Write(phrase);
        Write("\n");
        return;
    }
    const std::size_t kept = phrase.size();
    for (std::string_view word : *lists[depth]) {
        phrase.push_back(' ');
        phrase.append(word);
        Phrases(lists, depth + 1, phrase, prefix);
        phrase.resize(kept);
    }
}

using TKeyIndex = std::unordered_map<std::string_view, std::vector<std::string_view>>;

// The longest segment that lists words; a longer one lists nothing, as in wendrake-cli.
constexpr std::size_t SegmentLimit = 256;
// The most segments of a request that are looked up.
constexpr int SegmentsLooked = 5;

// The text of the word list up to byte 0x1A with its carriage returns dropped, or false.
bool ReadText(const char* fileName, std::string& text) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    text = text.substr(0, text.find('\x1A'));
    std::erase(text, '\r');
    return true;
}

// Lowers the text's capitals in place and returns the keys: a copy of the text with each letter
// replaced by its digit, so that a word and its key are views of the same place in the two texts.
std::string LowerAndKey(std::string& text, std::size_t& wordCount) {
    std::string keys(text.size(), ' ');
    wordCount = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char& c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c >= 'a' && c <= 'z') {
            keys[i] = DigitOf(c);
            wordCount += i == 0 || keys[i - 1] == ' ';
        }
    }
    return keys;
}

// Each spellable run of letters under its key, the words of a key sorted and unique.
TKeyIndex IndexWords(const std::string& text, const std::string& keys, std::size_t wordCount) {
    TKeyIndex byKey;
    byKey.reserve(wordCount);
    for (std::size_t start = 0; start < text.size();) {
        const char c = text[start];
        if (c < 'a' || c > 'z') {
            ++start;
            continue;
        }
        std::size_t end = start;
        bool spellable = true;
        while (end < text.size() && text[end] >= 'a' && text[end] <= 'z') {
            spellable = spellable && keys[end] != 0;
            ++end;
        }
        if (spellable) {
            byKey[std::string_view(keys).substr(start, end - start)].push_back(
                std::string_view(text).substr(start, end - start));
        }
        start = end;
    }
    for (auto& [digits, words] : byKey) {
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
    }
    return byKey;
}

// The phrases show the words in capitals: the text is raised in place.
void RaiseText(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

// Writes one request's lines, each after the request and a tab.
void AnswerRequest(const TKeyIndex& byKey, std::string& request) {
    if (!request.empty() && request.back() == '\r') {
        request.pop_back();
    }
    const std::string prefix = request + "\t";
    std::string cleaned, removed;
    for (char c : request + "1") {
        ((c >= '1' && c <= '9') ? cleaned : removed).push_back(c);
    }
    if (!removed.empty()) {
        Write(prefix + "Unhandled characters \"" + removed + "\" ignored.\n");
        Write(prefix + "********************\n");
    }
    std::vector<const std::vector<std::string_view>*> lists;
    std::size_t start = 0;
    for (int segments = 0; segments < SegmentsLooked; ++segments) {
        const std::size_t end = cleaned.find('1', start);
        if (end == std::string::npos) {
            break;
        }
        if (end > start && end - start < SegmentLimit) {
            auto found = byKey.find(std::string_view(cleaned).substr(start, end - start));
            if (found != byKey.end()) {
                lists.push_back(&found->second);
            }
        }
        start = end + 1;
    }
    std::string phrase;
    Phrases(lists, 0, phrase, prefix);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wendrake-baseline WORDLIST <requests\n");
        return 2;
    }
    std::string text;
    if (!ReadText(argv[1], text)) {
        std::fprintf(stderr, "wendrake-baseline: cannot read %s\n", argv[1]);
        return 1;
    }
    std::size_t wordCount = 0;
    const std::string keys = LowerAndKey(text, wordCount);
    const TKeyIndex byKey = IndexWords(text, keys, wordCount);
    RaiseText(text);
    std::ios::sync_with_stdio(false);
    std::string request;
    while (std::getline(std::cin, request)) {
        AnswerRequest(byKey, request);
    }
    std::fwrite(Output.data(), 1, Output.size(), stdout);
    // Like wendrake-cli, which keeps its dictionary to the end, the map is left to the exit.
    std::_Exit(std::fflush(stdout) == 0 ? 0 : 1);
}
