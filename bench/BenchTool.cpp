// What the benchmark script needs beside the programs it times:
//   words SEED COUNT SOURCE   COUNT distinct random words, one a line in byte order, with the
//                             length and letter distribution of the word-list text SOURCE
//                             (lengths as often as there, each letter after the one before it
//                             as often as there)
//   requests SEED COUNT LIST  COUNT requests of one to three words of LIST, each spelt by the
//                             request keypad (no Q: words with a q are never chosen), joined by 1
//   shuffle SEED FILE         the lines of FILE in a random order, as a list merged from several
//                             sources or exported from a database stands
//   blocks FILE               FILE written to standard output in blocks of 1 MiB
//   read FILE                 FILE read with read() in blocks of 1 MiB, nothing written
//   latency                   the time of one memory read that waits for the one before, in
//                             blocks of 1 to 64 MiB: what a read costs once the data no longer
//                             fits in the caches, which a request on a large list pays
// Apart from latency it measures nothing itself: its output is the input of the script's runs,
// and the timed runs of blocks and read are the baselines of output and of a load.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

std::string ReadAll(const char* name) {
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "wendrake-bench-tool: cannot read %s\n", name);
        std::exit(1);
    }
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The words of a word-list text as the dictionary reads them: runs of a to z, capitals lowered.
std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c >= 'a' && c <= 'z') {
            word.push_back(c);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

template <typename TWeights> std::discrete_distribution<int> Distribution(const TWeights& weights) {
    return std::discrete_distribution<int>(std::begin(weights), std::end(weights));
}

int MakeWords(unsigned seed, std::size_t count, const char* source) {
    std::vector<std::string> sample = WordsOf(ReadAll(source));
    std::sort(sample.begin(), sample.end());
    sample.erase(std::unique(sample.begin(), sample.end()), sample.end());
    std::vector<double> lengths;
    std::array<double, 26> firsts{};
    std::array<std::array<double, 26>, 26> nexts{};
    for (const std::string& word : sample) {
        if (lengths.size() <= word.size()) {
            lengths.resize(word.size() + 1);
        }
        ++lengths[word.size()];
        ++firsts[static_cast<std::size_t>(word[0] - 'a')];
        for (std::size_t i = 1; i < word.size(); ++i) {
            ++nexts[static_cast<std::size_t>(word[i - 1] - 'a')]
                   [static_cast<std::size_t>(word[i] - 'a')];
        }
    }
    for (auto& row : nexts) {
        if (std::all_of(row.begin(), row.end(), [](double w) { return w == 0; })) {
            row.fill(1);
        }
    }
    std::mt19937_64 random(seed);
    auto length = Distribution(lengths);
    auto first = Distribution(firsts);
    std::vector<std::discrete_distribution<int>> next;
    for (const auto& row : nexts) {
        next.push_back(Distribution(row));
    }
    std::unordered_set<std::string> words;
    words.reserve(count);
    std::string word;
    while (words.size() < count) {
        word.assign(1, static_cast<char>('a' + first(random)));
        for (int n = length(random); static_cast<int>(word.size()) < n;) {
            word.push_back(
                static_cast<char>('a' + next[static_cast<std::size_t>(word.back() - 'a')](random)));
        }
        words.insert(word);
    }
    std::vector<std::string> sorted(words.begin(), words.end());
    std::sort(sorted.begin(), sorted.end());
    std::string out;
    for (const std::string& w : sorted) {
        out += w;
        out += '\n';
    }
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}

int MakeRequests(unsigned seed, std::size_t count, const char* list) {
    static const char digits[27] = "22233344455566670778889999";
    std::vector<std::string> words = WordsOf(ReadAll(list));
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    std::erase_if(words, [](const std::string& w) { return w.find('q') != std::string::npos; });
    std::mt19937_64 random(seed);
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t n = 1 + random() % 3, j = 0; j < n; ++j) {
            if (j > 0) {
                out += '1';
            }
            for (char c : words[random() % words.size()]) {
                out += digits[c - 'a'];
            }
        }
        out += '\n';
    }
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}

int Shuffle(unsigned seed, const char* name) {
    const std::string text = ReadAll(name);
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        lines.emplace_back(text.data() + start, end - start);
        start = end + 1;
    }
    std::mt19937_64 random(seed);
    std::shuffle(lines.begin(), lines.end(), random);
    std::string out;
    out.reserve(text.size() + 1);
    for (const std::string_view line : lines) {
        out += line;
        out += '\n';
    }
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}

int Blocks(const char* name, bool write) {
    const int fd = ::open(name, O_RDONLY);
    if (fd < 0) {
        std::perror(name);
        return 1;
    }
    std::vector<char> block(1 << 20);
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0) {
            std::perror(name);
            return 1;
        }
        if (got == 0) {
            break;
        }
        for (ssize_t done = 0; write && done < got;) {
            const ssize_t put =
                ::write(STDOUT_FILENO, block.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                std::perror("write");
                return 1;
            }
            done += put;
        }
    }
    ::close(fd);
    return 0;
}

// Follows a chain through every cache line of a block in a random order, so that no read can
// start before the one before it ends and no prefetcher can guess the next.
int Latency() {
    constexpr std::size_t LineWords = 64 / sizeof(std::size_t);
    constexpr std::size_t Reads = 4'000'000;
    std::mt19937_64 random(1);
    for (std::size_t mebibytes = 1; mebibytes <= 64; mebibytes *= 2) {
        const std::size_t lines = (mebibytes << 20) / 64;
        std::vector<std::size_t> order(lines);
        for (std::size_t i = 0; i < lines; ++i) {
            order[i] = i;
        }
        std::shuffle(order.begin(), order.end(), random);
        std::vector<std::size_t> next(lines * LineWords);
        for (std::size_t i = 0; i < lines; ++i) {
            next[order[i] * LineWords] = order[(i + 1) % lines] * LineWords;
        }
        std::size_t at = order[0] * LineWords;
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < Reads; ++i) {
            at = next[at];
        }
        const std::chrono::duration<double, std::nano> took =
            std::chrono::steady_clock::now() - start;
        // The chain's end is taken as used, so that the reads cannot be left out.
        asm volatile("" : : "r"(at));
        std::printf("%zu MiB: %.0f ns a read\n", mebibytes, took.count() / Reads);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "words" && argc == 5) {
        return MakeWords(static_cast<unsigned>(std::stoul(argv[2])), std::stoul(argv[3]), argv[4]);
    }
    if (command == "requests" && argc == 5) {
        return MakeRequests(static_cast<unsigned>(std::stoul(argv[2])), std::stoul(argv[3]),
                            argv[4]);
    }
    if (command == "shuffle" && argc == 4) {
        return Shuffle(static_cast<unsigned>(std::stoul(argv[2])), argv[3]);
    }
    if ((command == "blocks" || command == "read") && argc == 3) {
        return Blocks(argv[2], command == "blocks");
    }
    if (command == "latency" && argc == 2) {
        return Latency();
    }
    std::fprintf(stderr, "usage: wendrake-bench-tool words|requests SEED COUNT FILE | "
                         "shuffle SEED FILE | blocks|read FILE | latency\n");
    return 2;
}
