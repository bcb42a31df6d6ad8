// Benchmarks of the phone-number finder on a large real word list (the file in
// WENDRAKE_BENCH_WORDS, by default Debian's wamerican-huge), each beside its baseline in the same
// run:
// - the best 10 renderings of 100,000 random ten-digit numbers, one number an iteration, beside
//   the lookups that any table solution makes: every digit substring of the number (55 of them)
//   looked up in a std::unordered_map from digit key to words;
// - every rendering of a number with more than a million of them, written as output lines into a
//   buffer, beside counting them and beside writing the same number of fixed lines, with the
//   heap that the stream holds at its peak above what it held before;
// - the bytes per word that the finder's index holds.
// Reading the output (Google Benchmark's table): BM_PhoneTop10 against BM_PhoneBaselineLookups
// (goal: at most twice), the ns_per_line counter of BM_PhoneAllRenderings/0 (goal: at most 50)
// against BM_PhoneAllBaselineLines, peak_heap_growth_bytes of BM_PhoneAllRenderings/0 and /1
// (over lines lines), and key_table_bytes_per_word of BM_PhoneIndexMemory (goal: at most 5).
// bench/run.sh prints these ratios beside their goals.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dictionary/UDict.h"
#include "dictionary/index/DigitIndex.h"
#include "dictionary/list/DicEntry.h"
#include "phone/PhoneWords.h"

namespace {

std::string WordsFile() {
    const char* file = std::getenv("WENDRAKE_BENCH_WORDS");
    return file ? file : "/usr/share/dict/american-english-huge";
}

struct TStringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>()(text);
    }
};

// The dictionary, its finder, the random numbers already read, and the baseline's table.
struct TFixture {
    TDic Dictionary{"/nonexistent/"};
    std::unique_ptr<TPhoneWords> Finder;
    std::vector<TPhoneNumber> Numbers;
    std::unordered_map<std::string, std::vector<std::string>, TStringHash, std::equal_to<>> Table;
    int WordCount = 0;

    TFixture() {
        Dictionary.OpenDictionary(WordsFile());
        Finder = std::make_unique<TPhoneWords>(Dictionary);
        std::string previous;
        bool excluded, flag5, flag4;
        for (int i = 0; i < Dictionary.WordList.Count(); ++i) {
            previous = DecodeEntry(previous, Dictionary.WordList.Get(i), excluded, flag5, flag4);
            std::string key;
            for (char c : previous) {
                key += KeypadDigit(c);
            }
            if (key.find('\0') == std::string::npos && !previous.empty()) {
                Table[key].push_back(previous);
                ++WordCount;
            }
        }
        std::mt19937 random(10);
        for (int i = 0; i < 100000; ++i) {
            std::string digits(10, '0');
            for (char& digit : digits) {
                digit = static_cast<char>('0' + random() % 10);
            }
            Numbers.push_back(ParsePhoneNumber(digits, "US"));
        }
    }
};

TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

// Words on every digit, as the baseline looks up every digit substring: a valid number would
// otherwise keep its area code as digits and have less to search.
TPhoneSettings WholeNumber() {
    TPhoneSettings settings;
    settings.Whole = true;
    return settings;
}

void BM_PhoneTop10(benchmark::State& state) {
    TFixture& fixture = Fixture();
    const TPhoneSettings settings = WholeNumber();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.Finder->Find(fixture.Numbers[next], settings));
        next = next + 1 == fixture.Numbers.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhoneTop10);

void BM_PhoneBaselineLookups(benchmark::State& state) {
    TFixture& fixture = Fixture();
    std::vector<std::string> digits;
    for (const TPhoneNumber& number : fixture.Numbers) {
        digits.push_back(number.Digits());
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string_view number = digits[next];
        std::size_t words = 0;
        for (std::size_t start = 0; start < number.size(); ++start) {
            for (std::size_t length = 1; start + length <= number.size(); ++length) {
                const auto found = fixture.Table.find(number.substr(start, length));
                if (found != fixture.Table.end()) {
                    words += found->second.size();
                }
            }
        }
        benchmark::DoNotOptimize(words);
        next = next + 1 == digits.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhoneBaselineLookups);

// Parsing and checking with libphonenumber, apart from the finder.
void BM_PhoneParse(benchmark::State& state) {
    TFixture& fixture = Fixture();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParsePhoneNumber(fixture.Numbers[next].Text, "US"));
        next = next + 1 == fixture.Numbers.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_PhoneParse);

// Numbers with more than a million renderings: 2,912,505 and 14,305,437 over wamerican-huge.
const char* const ManyNumbers[] = {"227-227-227-22", "227-227-227-227"};
const char* const ManyNumber = ManyNumbers[0];

TPhoneSettings ManySettings() {
    return WholeNumber();
}

// Output lines go to a buffer written out (dropped) every 64 KiB, as a stream to a pipe would.
class TOutput {
public:
    void Line(std::string_view text) {
        Buffer.append(text);
        Buffer += '\n';
        if (Buffer.size() >= 65536) {
            benchmark::DoNotOptimize(Buffer.data());
            Buffer.clear();
        }
    }

private:
    std::string Buffer;
};

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void BM_PhoneAllRenderings(benchmark::State& state) {
    TFixture& fixture = Fixture();
    const TPhoneNumber number =
        ParsePhoneNumber(ManyNumbers[static_cast<std::size_t>(state.range(0))], "US");
    const TPhoneSettings settings = ManySettings();
    std::uint64_t lines = 0;
    std::size_t peak = 0;
    for (auto _ : state) {
        TOutput output;
        lines = 0;
        const std::size_t before = HeapInUse();
        fixture.Finder->ForEachRendering(
            number, settings, [&output, &lines, &peak, before](std::string_view text) {
                output.Line(text);
                if ((++lines & 0xFFFF) == 0) {
                    peak = std::max(peak, HeapInUse() - std::min(before, HeapInUse()));
                }
            });
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_heap_growth_bytes"] = static_cast<double>(peak);
}
BENCHMARK(BM_PhoneAllRenderings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The baseline of the stream: the same number of lines of the same length, already made.
void BM_PhoneAllBaselineLines(benchmark::State& state) {
    TFixture& fixture = Fixture();
    const TPhoneNumber number = ParsePhoneNumber(ManyNumber, "US");
    const std::uint64_t count = fixture.Finder->Count(number, ManySettings());
    const std::string line = fixture.Finder->Find(number, ManySettings()).front();
    for (auto _ : state) {
        TOutput output;
        for (std::uint64_t i = 0; i < count; ++i) {
            output.Line(line);
        }
    }
    state.counters["lines"] = static_cast<double>(count);
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhoneAllBaselineLines)->Unit(benchmark::kMillisecond);

void BM_PhoneCount(benchmark::State& state) {
    TFixture& fixture = Fixture();
    const TPhoneNumber number = ParsePhoneNumber(ManyNumber, "US");
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.Finder->Count(number, ManySettings()));
    }
}
BENCHMARK(BM_PhoneCount);

void BM_PhoneIndexMemory(benchmark::State& state) {
    TFixture& fixture = Fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.Finder->MemoryUsed());
    }
    const auto perWord = [&fixture](std::size_t bytes) {
        return static_cast<double>(bytes) / fixture.WordCount;
    };
    state.counters["words"] = fixture.WordCount;
    // The finder's own table, and the digit-key index it shares with the dictionary's requests.
    state.counters["key_table_bytes_per_word"] = perWord(fixture.Finder->KeyTableMemoryUsed());
    state.counters["shared_index_bytes_per_word"] =
        perWord(fixture.Dictionary.DigitIndex().MemoryUsed());
}
BENCHMARK(BM_PhoneIndexMemory);

} // namespace

BENCHMARK_MAIN();
