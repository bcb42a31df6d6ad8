#include "cli/PhoneCommands.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unistd.h>

#include "base/MessageText.h"
#include "cli/CliOptions.h"
#include "cli/batch/LineSource.h"
#include "cli/batch/OrderedBatch.h"

namespace {

// One worker's answers: the finder is shared and read-only, the line buffer is its own.
class TPhoneAnswer {
public:
    TPhoneAnswer(const TPhoneWords* finder, const TPhoneRun& run, bool prefixed)
        : Finder(finder), Run(run), Prefixed(prefixed) {
        for (const std::string& word : Run.Spell) {
            std::string key;
            for (char c : word) {
                key += KeypadDigit(c);
            }
            SpellKeys.push_back(key);
        }
    }

    void operator()(std::string_view input, TBatchSink& sink) {
        if (IsOverlongLine(input)) {
            Refuse(QuotedStart(input) + " is not a phone number: it is longer than " +
                       std::to_string(MaxLineBytes) + " bytes",
                   sink);
            return;
        }
        Head.clear();
        if (Prefixed) {
            Head.append(input).push_back('\t');
        }
        if (Run.ToDigits) {
            AnswerText(input, sink);
        } else {
            AnswerNumber(input, sink);
        }
    }

private:
    void AnswerText(std::string_view input, TBatchSink& sink) {
        TDigitsText digits = WordsToDigits(input, Run.Settings.Region);
        if (!digits.Ok()) {
            Refuse(digits.Message, sink);
            return;
        }
        WriteLine(digits.Line(), sink);
    }

    void AnswerNumber(std::string_view input, TBatchSink& sink) {
        TPhoneNumber number = ParsePhoneNumber(input, Run.Settings.Region);
        if (!number.Ok()) {
            Refuse(number.Message, sink);
            return;
        }
        if (!number.Valid) {
            sink.Err(ProgramMessage(number.Note));
        }
        if (Run.Rank) {
            AnswerRank(input, number, sink);
            return;
        }
        if (Run.Count && Run.Spell.empty()) {
            WriteLine(std::to_string(Finder->Count(number, Run.Settings)), sink);
            return;
        }
        if (Run.Count) {
            std::uint64_t count = 0;
            VisitSpelled(number, [&count](std::string_view, int) {
                ++count;
                return true;
            });
            WriteLine(std::to_string(count), sink);
            return;
        }
        const std::uint64_t limit = Run.Settings.All
                                        ? std::numeric_limits<std::uint64_t>::max()
                                        : static_cast<std::uint64_t>(std::max(1, Run.Settings.Top));
        std::uint64_t written = 0;
        VisitSpelled(number, [this, &written, limit, &sink](std::string_view rendering, int) {
            WriteLine(rendering, sink);
            return ++written < limit;
        });
        if (written == 0 && Run.Spell.empty()) {
            WriteLine(NoRenderingLine, sink);
        }
    }

    // The number's best rendering (of those that hold a --spell word), behind the key that
    // orders it for TRankWriter: "order<TAB>input<TAB>rendering".
    void AnswerRank(std::string_view input, const TPhoneNumber& number, TBatchSink& sink) {
        std::string best;
        int score = 0;
        bool found = false;
        VisitSpelled(number, [&best, &score, &found](std::string_view rendering, int scored) {
            best.assign(rendering);
            score = scored;
            found = true;
            return false;
        });
        if (!found && !Run.Spell.empty()) {
            return;
        }
        const unsigned order = found ? RankOrder(score) : NoRenderingOrder;
        Line.assign(std::to_string(order)).append("\t").append(input).append("\t");
        Line.append(found ? std::string_view(best) : std::string_view(NoRenderingLine));
        Line.push_back('\n');
        sink.Out(Line);
    }

    // Calls visit(rendering) for the number's renderings in rank order, only those that hold a
    // --spell word when there are such words, until it returns false. A number whose digits hold
    // no word's key is not searched at all.
    template <typename TVisit> void VisitSpelled(const TPhoneNumber& number, TVisit&& visit) {
        if (Run.Spell.empty()) {
            Finder->VisitRenderings(number, Run.Settings, visit);
            return;
        }
        const std::string digits = number.Digits();
        if (std::none_of(SpellKeys.begin(), SpellKeys.end(), [&digits](const std::string& key) {
                return digits.find(key) != std::string::npos;
            })) {
            return;
        }
        Finder->VisitRenderings(number, Run.Settings,
                                [this, &visit](std::string_view rendering, int score) {
                                    return !HoldsSpelledWord(rendering) || visit(rendering, score);
                                });
    }

    // True when one of rendering's tokens is a --spell word.
    bool HoldsSpelledWord(std::string_view rendering) const {
        if (!rendering.empty() && rendering.front() == '+') {
            rendering.remove_prefix(1);
        }
        for (std::size_t at = 0; at <= rendering.size();) {
            const std::size_t end = std::min(rendering.find('-', at), rendering.size());
            const std::string_view token = rendering.substr(at, end - at);
            if (std::find(Run.Spell.begin(), Run.Spell.end(), token) != Run.Spell.end()) {
                return true;
            }
            at = end + 1;
        }
        return false;
    }

    // An input that is no number: its message on standard error, and the batch marked.
    static void Refuse(const std::string& message, TBatchSink& sink) {
        sink.Err(ProgramMessage(message));
        sink.Mark();
    }

    void WriteLine(std::string_view text, TBatchSink& sink) {
        Line.assign(Head).append(text).push_back('\n');
        sink.Out(Line);
    }

    const TPhoneWords* Finder;
    const TPhoneRun& Run;
    bool Prefixed;
    std::string Head; // the input and a tab, when lines are prefixed
    std::string Line;
    std::vector<std::string> SpellKeys; // the digits of each --spell word
};

// Keeps the ranked answers of a batch, "order<TAB>line" each, and writes their lines in order
// at the end; messages pass straight through.
class TRankWriter : public TBatchWriter {
public:
    explicit TRankWriter(TBatchWriter& output) : Output(output) {}
    void Out(std::string_view bytes) override {
        Pending.append(bytes);
        std::size_t start = 0;
        for (std::size_t end; (end = Pending.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string_view line(Pending.data() + start, end - start);
            const std::size_t tab = line.find('\t');
            unsigned order = NoRenderingOrder;
            std::from_chars(line.data(), line.data() + std::min(tab, line.size()), order);
            const std::size_t at = tab == std::string_view::npos ? line.size() : tab + 1;
            Entries.push_back({order, Lines.size(), line.size() - at + 1});
            Lines.append(line.substr(at)).push_back('\n');
        }
        Pending.erase(0, start);
    }
    void Err(std::string_view bytes) override { Output.Err(bytes); }
    bool Failed() const override { return Output.Failed(); }
    // Writes every line kept, best first, ties in input order.
    void Finish() {
        std::stable_sort(Entries.begin(), Entries.end(),
                         [](const TEntry& a, const TEntry& b) { return a.Order < b.Order; });
        for (const TEntry& entry : Entries) {
            Output.Out(std::string_view(Lines).substr(entry.Start, entry.Length));
        }
        Output.ChunkDone();
    }

private:
    struct TEntry {
        unsigned Order;
        std::size_t Start, Length;
    };
    TBatchWriter& Output;
    std::string Pending; // bytes of a line not yet ended
    std::string Lines;   // every kept line, back to back
    std::vector<TEntry> Entries;
};

} // namespace

unsigned RankOrder(int score) {
    return static_cast<unsigned>(std::clamp<int>(score, 0, NoRenderingOrder - 1));
}

bool RunPhoneRequests(const TPhoneWords* finder, const TPhoneRun& run, TBatchWriter& writer) {
    const bool prefixed = run.Inputs.size() != 1;
    TVectorSource arguments(run.Inputs);
    TDescriptorSource standardInput(STDIN_FILENO);
    TLineSource& source = run.Inputs.empty() ? static_cast<TLineSource&>(standardInput)
                                             : static_cast<TLineSource&>(arguments);
    TBatchSettings settings;
    // No more workers than arguments: each costs a fork.
    settings.Jobs = std::max(1, run.Jobs);
    if (!run.Inputs.empty()) {
        settings.Jobs =
            static_cast<int>(std::min(run.Inputs.size(), static_cast<std::size_t>(settings.Jobs)));
    }
    // libphonenumber matches every number under one lock of its own, which threads would
    // wait on; processes each have their own.
    settings.Processes = true;
    const auto makeWork = [finder, &run, prefixed] {
        return TLineWork(TPhoneAnswer(finder, run, prefixed));
    };
    if (!run.Rank) {
        return RunOrderedBatch(source, makeWork, writer, settings);
    }
    TRankWriter ranked(writer);
    const bool marked = RunOrderedBatch(source, makeWork, ranked, settings);
    ranked.Finish();
    return marked;
}
