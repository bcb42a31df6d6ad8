// Benchmarks of the dictionary and the word finder on a large real word list (the file in
// WENDRAKE_BENCH_WORDS, by default Debian's wamerican-huge), each beside a named baseline in the
// same run: std::lower_bound on a sorted std::vector<std::string> of the same words, and the
// plain scan from the letter's start.
// Reading the output (Google Benchmark's table): compare a row with its baseline of the same
// kind, HasPrefix/restart_index against HasPrefix/plain_scan and LowerBoundPrefix, Requests/*
// by path, LoadCompressed against ReadCompressedFile (a bare read of the same file). Counters:
// queries (how many the mix holds), per_request (the time of one request), words_per_request and
// lines_per_request (what the requests find and print), bytes_per_word (of the loaded
// dictionary, or of the digit-key index for BuildDigitIndex), heap_bytes_per_word and words. The
// compressed files it loads are written in a temporary folder of its own, removed at exit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TemporaryFolder.h"
#include "dictionary/UDict.h"
#include "dictionary/index/DigitIndex.h"
#include "dictionary/list/DicEntry.h"
#include "platform/FileSystem.h"
#include "words/WordFinder.h"

namespace {

std::string WordsFile() {
    const char* file = std::getenv("WENDRAKE_BENCH_WORDS");
    return file ? file : "/usr/share/dict/american-english-huge";
}

struct TQuery {
    std::string Text;
    std::int32_t MinLength;
    std::uint8_t MaxLength; // 0 with MinLength -1: a whole-word query
};

// The loaded list, the same words as a sorted vector, and the queries the word finder makes on
// them, recorded from real requests: the six test numbers and random digit strings.
struct TFixture {
    TDic Dictionary{"/nonexistent/"};
    std::vector<std::string> Words;
    std::vector<TQuery> Prefixes;
    std::vector<TQuery> Wholes;
    std::vector<std::string> RandomRequests;
    // Requests of one to three words of the list, each spelt by the request keypad (words with a
    // q, which it cannot spell, are never chosen), joined by 1.
    std::vector<std::string> WordRequests;

    TFixture() {
        Dictionary.OpenDictionary(WordsFile());
        std::string previous;
        bool excluded, flag5, flag4;
        for (int i = 0; i < Dictionary.WordList.Count(); ++i) {
            previous = DecodeEntry(previous, Dictionary.WordList.Get(i), excluded, flag5, flag4);
            Words.push_back(previous);
        }
        std::mt19937 random(1);
        for (int i = 0; i < 10000; ++i) {
            std::string digits(3 + random() % 18, '2');
            for (char& digit : digits) {
                digit = static_cast<char>('1' + random() % 9);
            }
            RandomRequests.push_back(digits);
        }
        std::vector<const std::string*> spellable;
        for (const std::string& word : Words) {
            if (word.find_first_not_of("abcdefghijklmnoprstuvwxyz") == std::string::npos) {
                spellable.push_back(&word);
            }
        }
        static const char keys[] = "22233344455566670778889999";
        for (int i = 0; i < 10000 && !spellable.empty(); ++i) {
            std::string request;
            for (std::size_t n = 1 + random() % 3, j = 0; j < n; ++j) {
                request += j > 0 ? "1" : "";
                for (char c : *spellable[random() % spellable.size()]) {
                    request += keys[c - 'a'];
                }
            }
            WordRequests.push_back(request);
        }
        for (std::string request : {"43556", "266472885284667", "226262177548", "78624126315859",
                                    "6338196816618837329", "46631364"}) {
            Record(request);
        }
        for (int i = 0; i < 300; ++i) {
            Record(RandomRequests[static_cast<std::size_t>(i)]);
        }
    }

    // Makes the queries of a request as SearchSegment does, keeping each.
    void Record(const std::string& request) {
        std::size_t start = 0;
        for (int segments = 0; segments < MaxSegments; ++segments) {
            std::size_t end = request.find('1', start);
            std::string segment = request.substr(start, end - start);
            if (!segment.empty()) {
                Search(segment, 1, "");
            }
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
    }
    void Search(const std::string& segment, std::size_t position, const std::string& prefix) {
        for (char letter : KeypadLetters[static_cast<std::size_t>(segment[position - 1] - '1')]) {
            std::string candidate = prefix + static_cast<char>(letter - 'A' + 'a');
            auto maxLength = static_cast<std::uint8_t>(segment.size());
            Prefixes.push_back({candidate, static_cast<std::int32_t>(candidate.size()), maxLength});
            if (!Dictionary.HasPrefix(candidate, static_cast<std::int32_t>(candidate.size()),
                                      maxLength)) {
                continue;
            }
            if (position == segment.size()) {
                Wholes.push_back({candidate, -1, 0});
            } else {
                Search(segment, position + 1, candidate);
            }
        }
    }
};

TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

void HasPrefix(benchmark::State& state, bool restartIndex) {
    TFixture& f = Fixture();
    f.Dictionary.Settings.UseRestartIndex = restartIndex;
    std::size_t i = 0;
    for (auto _ : state) {
        const TQuery& q = f.Prefixes[i++ % f.Prefixes.size()];
        benchmark::DoNotOptimize(f.Dictionary.HasPrefix(q.Text, q.MinLength, q.MaxLength));
    }
    f.Dictionary.Settings.UseRestartIndex = true;
    state.counters["queries"] = static_cast<double>(f.Prefixes.size());
}

void ContainsWord(benchmark::State& state, bool restartIndex) {
    TFixture& f = Fixture();
    f.Dictionary.Settings.UseRestartIndex = restartIndex;
    std::size_t i = 0;
    bool excluded, flag5, flag4;
    for (auto _ : state) {
        const TQuery& q = f.Wholes[i++ % f.Wholes.size()];
        benchmark::DoNotOptimize(f.Dictionary.ContainsWord(q.Text, excluded, flag5, flag4));
    }
    f.Dictionary.Settings.UseRestartIndex = true;
    state.counters["queries"] = static_cast<double>(f.Wholes.size());
}

// The baselines: one binary search on the sorted vector for each query of the same mix.
void LowerBoundPrefix(benchmark::State& state) {
    TFixture& f = Fixture();
    std::size_t i = 0;
    for (auto _ : state) {
        const TQuery& q = f.Prefixes[i++ % f.Prefixes.size()];
        auto found = std::lower_bound(f.Words.begin(), f.Words.end(), q.Text);
        benchmark::DoNotOptimize(found != f.Words.end() && found->starts_with(q.Text));
    }
}

void LowerBoundWhole(benchmark::State& state) {
    TFixture& f = Fixture();
    std::size_t i = 0;
    for (auto _ : state) {
        const TQuery& q = f.Wholes[i++ % f.Wholes.size()];
        auto found = std::lower_bound(f.Words.begin(), f.Words.end(), q.Text);
        benchmark::DoNotOptimize(found != f.Words.end() && *found == q.Text);
    }
}

class TCountingSink : public TLineSink {
public:
    std::size_t Lines = 0;
    void Clear() override { Lines = 0; }
    void Append(std::string_view) override { ++Lines; }
};

// How a request finds its words: from the digit-key index, or spelt out by the scan from the
// restart points or from the letter's start.
enum class TRequestPath { DigitIndex, RestartScan, PlainScan };

// Which requests: the six test numbers, random digit strings, or real words.
enum class TRequestMix { TestNumbers, Random, Words };

void Requests(benchmark::State& state, TRequestPath path, TRequestMix mix) {
    const bool testNumbers = mix == TRequestMix::TestNumbers;
    TFixture& f = Fixture();
    f.Dictionary.Settings.UseDigitIndex = path == TRequestPath::DigitIndex;
    f.Dictionary.Settings.UseRestartIndex = path != TRequestPath::PlainScan;
    static const std::vector<std::string> six = {
        "43556",          "266472885284667",     "226262177548",
        "78624126315859", "6338196816618837329", "46631364"};
    // The plain scan is slow enough that it runs the first thousand of the random requests.
    const std::size_t count = testNumbers                       ? six.size()
                              : path != TRequestPath::PlainScan ? 10000
                                                                : 1000;
    const std::vector<std::string>& requests = testNumbers                 ? six
                                               : mix == TRequestMix::Words ? f.WordRequests
                                                                           : f.RandomRequests;
    TCountingSink sink;
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            RunRequest(f.Dictionary, requests[i], sink);
        }
    }
    f.Dictionary.Settings.UseDigitIndex = true;
    f.Dictionary.Settings.UseRestartIndex = true;
    // What the requests find, counted once outside the timing (by the index, which finds what
    // every path finds): the words of their segments and the lines they print, so that sizes
    // whose requests find more can be told apart.
    std::size_t words = 0, lines = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TRequest request(f.Dictionary, requests[i]);
        for (const TStringList& list : request.SegmentCandidates) {
            words += static_cast<std::size_t>(list.Count());
        }
        request.Emit(sink);
        lines += sink.Lines;
        sink.Clear();
    }
    state.counters["words_per_request"] = static_cast<double>(words) / static_cast<double>(count);
    state.counters["lines_per_request"] = static_cast<double>(lines) / static_cast<double>(count);
    state.counters["per_request"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The digit-key index: its build, and the heap it holds per word.
void BuildDigitIndex(benchmark::State& state) {
    TFixture& f = Fixture();
    TDigitIndex index;
    for (auto _ : state) {
        index.Build(f.Dictionary.WordList, f.Dictionary.UsableRestarts());
        benchmark::DoNotOptimize(index.Count());
    }
    state.counters["bytes_per_word"] = static_cast<double>(index.MemoryUsed()) /
                                       static_cast<double>(f.Dictionary.WordList.Count());
}

void LoadText(benchmark::State& state) {
    for (auto _ : state) {
        TDic dictionary("/nonexistent/");
        dictionary.OpenDictionary(WordsFile());
        benchmark::DoNotOptimize(dictionary.WordList.Count());
    }
}

// The fixture's words saved as a compressed file named name in the temporary folder.
std::string SavedFixture(const std::string& name) {
    // The run's own folder, removed with what it holds when the program ends.
    static const TTemporaryFolder folder("bench");
    const std::string file = folder.PathOf(name);
    Fixture().Dictionary.SaveToFile(file);
    return file;
}

const std::string& CompressedFile() {
    static const std::string saved = SavedFixture("words.Dic");
    return saved;
}

void LoadCompressed(benchmark::State& state) {
    TDic dictionary("/nonexistent/");
    for (auto _ : state) {
        dictionary.OpenDictionary(CompressedFile());
        benchmark::DoNotOptimize(dictionary.WordList.Count());
    }
    state.counters["bytes_per_word"] = static_cast<double>(dictionary.MemoryUsed()) /
                                       static_cast<double>(dictionary.WordList.Count());
    state.counters["words"] = dictionary.WordList.Count();
}

// The baseline of the compressed load: the file's bytes read into memory, nothing else.
void ReadCompressedFile(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadFileBytes(CompressedFile()).size());
    }
}

// The heap that the loaded dictionary holds, per word: the bytes the allocator has handed out
// (arena and mapped blocks) with the dictionary alive, less those before it was loaded.
std::size_t HeapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void ResidentMemory(benchmark::State& state) {
    static const std::string saved = SavedFixture("memory.Dic");
    double perWord = 0;
    for (auto _ : state) {
        auto dictionary = std::make_unique<TDic>("/nonexistent/");
        const std::size_t before = HeapInUse();
        dictionary->OpenDictionary(saved);
        perWord = static_cast<double>(HeapInUse() - before) / dictionary->WordList.Count();
    }
    state.counters["heap_bytes_per_word"] = perWord;
}

} // namespace

BENCHMARK(ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HasPrefix, restart_index, true);
BENCHMARK_CAPTURE(HasPrefix, plain_scan, false);
BENCHMARK(LowerBoundPrefix);
BENCHMARK_CAPTURE(ContainsWord, restart_index, true);
BENCHMARK_CAPTURE(ContainsWord, plain_scan, false);
BENCHMARK(LowerBoundWhole);
BENCHMARK_CAPTURE(Requests, test_numbers_digit_index, TRequestPath::DigitIndex,
                  TRequestMix::TestNumbers)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Requests, test_numbers_restart_index, TRequestPath::RestartScan,
                  TRequestMix::TestNumbers)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Requests, test_numbers_plain_scan, TRequestPath::PlainScan,
                  TRequestMix::TestNumbers)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Requests, random_digit_index, TRequestPath::DigitIndex, TRequestMix::Random)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Requests, random_restart_index, TRequestPath::RestartScan, TRequestMix::Random)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Requests, random_plain_scan, TRequestPath::PlainScan, TRequestMix::Random)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Requests, words_digit_index, TRequestPath::DigitIndex, TRequestMix::Words)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BuildDigitIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadText)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCompressedFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
