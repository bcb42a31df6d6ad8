#include "PhoneCommands.h"

#include <algorithm>
#include <string_view>
#include <unistd.h>

#include "CliOptions.h"
#include "LineSource.h"
#include "MessageText.h"
#include "OrderedBatch.h"

namespace {

// One worker's answers: the finder is shared and read-only, the line buffer is its own.
class TPhoneAnswer {
public:
    TPhoneAnswer(const TPhoneWords* finder, const TPhoneRun& run, bool prefixed)
        : Finder(finder), Run(run), Prefixed(prefixed) {}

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
        if (Run.Count) {
            WriteLine(std::to_string(Finder->Count(number, Run.Settings)), sink);
            return;
        }
        bool any = false;
        if (Run.Settings.All) {
            Finder->ForEachRendering(number, Run.Settings,
                                     [this, &any, &sink](std::string_view rendering) {
                                         any = true;
                                         WriteLine(rendering, sink);
                                     });
        } else {
            for (const std::string& rendering : Finder->Find(number, Run.Settings)) {
                any = true;
                WriteLine(rendering, sink);
            }
        }
        if (!any) {
            WriteLine(NoRenderingLine, sink);
        }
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
};

} // namespace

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
    return RunOrderedBatch(
        source, [finder, &run, prefixed] { return TLineWork(TPhoneAnswer(finder, run, prefixed)); },
        writer, settings);
}
