// The baseline for requests and loads: a plain program that loads a word-list text into a hash
// map from digit key to words, as a fast solver that needs no order would (one read() of the file,
// an open-addressing table filled in one pass over the text, each key's words then placed back to
// back and sorted), and answers the requests on standard input with the lines wendrake-cli
// prints for them, each after the request and a tab. It reads the text by the same rules (cut at
// byte 0x1A, carriage returns dropped, runs of the letters a to z after capitals are lowered),
// and spells by the request keypad, which has no Q.
// It measures nothing itself: bench/run.sh checks that its lines equal wendrake-cli's byte for
// byte and times the two (goal 1), and times it with no request as the baseline of a load (goal 2).
// Usage: wendrake-baseline WORDLIST <requests >lines
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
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

// The longest segment that lists words; a longer one lists nothing, as in wendrake-cli.
constexpr std::size_t SegmentLimit = 256;
// The most segments of a request that are looked up.
constexpr int SegmentsLooked = 5;

// The text of the word list up to byte 0x1A with its carriage returns dropped, or false. One
// read() of the whole file, as a fast solver reads it.
bool ReadText(const char* fileName, std::string& text) {
    const int fd = ::open(fileName, O_RDONLY);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        return false;
    }
    text.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.resize(done);
    text.resize(std::min(text.size(), text.find('\x1A')));
    if (text.find('\r') != std::string::npos) {
        std::erase(text, '\r');
    }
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

std::uint64_t HashOf(std::string_view key) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : key) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash ^ (hash >> 29);
}

// An open-addressing hash map from digit key to its words: a slot a key, found by linear
// probing, and the words of every key back to back, sorted and unique, where the slot says.
class TKeyIndex {
public:
    TKeyIndex(const std::string& text, const std::string& keys, std::size_t wordCount)
        : Text(text), Keys(keys) {
        std::size_t capacity = 16;
        while (capacity < wordCount * 2) {
            capacity *= 2;
        }
        Slots.resize(capacity);
        Mask = capacity - 1;
        // First the spellable runs of letters and their keys' hashes are gathered, then each is
        // counted under its key's slot, the slot some runs ahead asked for early, so that the
        // table's cache misses overlap; then the words are placed at their slots' places and each
        // key's words sorted.
        struct TRun {
            std::uint64_t Hash;
            std::uint32_t Start, Length;
        };
        std::vector<TRun> runs;
        runs.reserve(wordCount);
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
                runs.push_back({HashOf(std::string_view(keys).substr(start, end - start)),
                                static_cast<std::uint32_t>(start),
                                static_cast<std::uint32_t>(end - start)});
            }
            start = end;
        }
        constexpr std::size_t Ahead = 16;
        std::vector<std::uint32_t> slotOf(runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (i + Ahead < runs.size()) {
                __builtin_prefetch(&Slots[runs[i + Ahead].Hash & Mask]);
            }
            const TRun& run = runs[i];
            const std::string_view key = std::string_view(keys).substr(run.Start, run.Length);
            std::size_t at = run.Hash & Mask;
            while (Slots[at].Length != 0 &&
                   (Slots[at].Hash != run.Hash || SlotKey(Slots[at]) != key)) {
                at = (at + 1) & Mask;
            }
            TSlot& slot = Slots[at];
            if (slot.Length == 0) {
                slot = {run.Hash, run.Start, run.Length, 0, 0};
            }
            ++slot.Count;
            slotOf[i] = static_cast<std::uint32_t>(at);
        }
        std::uint32_t first = 0;
        for (TSlot& slot : Slots) {
            slot.First = first;
            first += slot.Count;
            slot.Count = 0;
        }
        Words.resize(runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (i + Ahead < runs.size()) {
                __builtin_prefetch(&Slots[slotOf[i + Ahead]]);
            }
            TSlot& slot = Slots[slotOf[i]];
            Words[slot.First + slot.Count++] = runs[i].Start;
        }
        for (TSlot& slot : Slots) {
            if (slot.Count > 1) {
                auto* const begin = Words.data() + slot.First;
                auto* const end = begin + slot.Count;
                const std::uint32_t length = slot.Length;
                auto word = [this, length](std::uint32_t start) {
                    return std::string_view(Text).substr(start, length);
                };
                std::sort(begin, end,
                          [&word](std::uint32_t a, std::uint32_t b) { return word(a) < word(b); });
                slot.Count = static_cast<std::uint32_t>(
                    std::unique(
                        begin, end,
                        [&word](std::uint32_t a, std::uint32_t b) { return word(a) == word(b); }) -
                    begin);
            }
        }
    }

    // The words of key, or an empty list; each a view of the text.
    std::span<const std::uint32_t> Find(std::string_view key, std::uint32_t& length) const {
        const std::uint64_t hash = HashOf(key);
        for (std::size_t at = hash & Mask; Slots[at].Length != 0; at = (at + 1) & Mask) {
            const TSlot& slot = Slots[at];
            if (slot.Hash == hash && SlotKey(slot) == key) {
                length = slot.Length;
                return {Words.data() + slot.First, slot.Count};
            }
        }
        return {};
    }

private:
    struct TSlot {
        std::uint64_t Hash;
        std::uint32_t Start, Length, First, Count;
    };
    std::string_view SlotKey(const TSlot& slot) const {
        return std::string_view(Keys).substr(slot.Start, slot.Length);
    }

    const std::string& Text;
    const std::string& Keys;
    std::vector<TSlot> Slots;
    std::size_t Mask = 0;
    std::vector<std::uint32_t> Words;
};

// A key's words, as views of the text.
struct TWordsOfKey {
    std::span<const std::uint32_t> Starts;
    std::uint32_t Length;
};

void Phrases(const std::string& text, const std::vector<TWordsOfKey>& lists, std::size_t depth,
             std::string& phrase, const std::string& prefix) {
    if (depth == lists.size()) {
        Write(prefix);
        Write(phrase);
        Write("\n");
        return;
    }
    const std::size_t kept = phrase.size();
    for (const std::uint32_t start : lists[depth].Starts) {
        phrase.push_back(' ');
        phrase.append(text, start, lists[depth].Length);
        Phrases(text, lists, depth + 1, phrase, prefix);
        phrase.resize(kept);
    }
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
void AnswerRequest(const std::string& text, const TKeyIndex& byKey, std::string& request) {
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
    std::vector<TWordsOfKey> lists;
    std::size_t start = 0;
    for (int segments = 0; segments < SegmentsLooked; ++segments) {
        const std::size_t end = cleaned.find('1', start);
        if (end == std::string::npos) {
            break;
        }
        if (end > start && end - start < SegmentLimit) {
            std::uint32_t length = 0;
            const auto found =
                byKey.Find(std::string_view(cleaned).substr(start, end - start), length);
            if (!found.empty()) {
                lists.push_back({found, length});
            }
        }
        start = end + 1;
    }
    std::string phrase;
    Phrases(text, lists, 0, phrase, prefix);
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
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        std::fprintf(stderr, "wendrake-baseline: %s is too large\n", argv[1]);
        return 1;
    }
    const TKeyIndex byKey(text, keys, wordCount);
    RaiseText(text);
    std::ios::sync_with_stdio(false);
    std::string request;
    while (std::getline(std::cin, request)) {
        AnswerRequest(text, byKey, request);
    }
    std::fwrite(Output.data(), 1, Output.size(), stdout);
    // Like wendrake-cli, which keeps its dictionary to the end, the map is left to the exit.
    std::_Exit(std::fflush(stdout) == 0 ? 0 : 1);
}
