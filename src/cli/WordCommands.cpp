#include "cli/WordCommands.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>

#include "base/MessageText.h"
#include "cli/CliOptions.h"
#include "dictionary/UDict.h"
#include "words/WordFinder.h"

namespace {

// The most bytes of a batch request's lines handed to the batch at once: most requests print a
// line or two, and the batch copies what it is handed.
constexpr std::size_t BatchBlockSize = 1 << 14;
// The batch requests whose segments are looked up together: enough that a request's reads of
// memory, which on a large dictionary mostly miss every cache, overlap those of many others.
constexpr std::size_t RequestsTogether = 16;

// A request's text straight into the stream, in the request's blocks.
class TOutputText : public TTextSink {
public:
    explicit TOutputText(TStdWriter& output) : Output(output) {}
    void Write(std::string_view bytes) override { Output.Out(bytes); }

private:
    TStdWriter& Output;
};

// Each line into the stream, with its line break.
class TOutputSink : public TLineSink {
public:
    explicit TOutputSink(TStdWriter& output) : Output(output) {}
    void Clear() override {}
    void Append(std::string_view line) override {
        Output.Out(line);
        Output.Out("\n");
    }

private:
    TStdWriter& Output;
};

// A request's line of its count into a batch's sink, after the request's text and a tab.
void OutCount(TBatchSink& sink, std::string_view request, const std::string& count) {
    std::string line(request);
    line.append("\t").append(count).push_back('\n');
    sink.Out(line);
}

// A request's text into a batch's sink, in the request's blocks.
class TBatchText : public TTextSink {
public:
    explicit TBatchText(TBatchSink& sink) : Sink(sink) {}
    void Write(std::string_view bytes) override { Sink.Out(bytes); }

private:
    TBatchSink& Sink;
};

// The message for a request too long to answer.
std::string OverlongMessage(std::string_view request) {
    return ProgramMessage(QuotedStart(request) + " is not answered: it is longer than " +
                          std::to_string(MaxLineBytes) + " bytes");
}

} // namespace

bool AnswerRequest(TDic& dictionary, const std::string& request, bool count, TStdWriter& output) {
    if (IsOverlongLine(request)) {
        output.Err(OverlongMessage(request));
        return true;
    }
    TRequest answered(dictionary, request);
    if (count) {
        TOutputSink(output).Append(answered.LineCount());
    } else {
        TOutputText text(output);
        answered.EmitText("", text);
    }
    return false;
}

bool AnswerBatch(TDic& dictionary, const std::vector<std::string>& requests, bool count, int jobs,
                 TStdWriter& output) {
    // Requests share the dictionary only where it allows them to; else one thread answers.
    if (!PrepareSharedRequests(dictionary)) {
        jobs = 1;
    }
    TVectorSource arguments(requests);
    TDescriptorSource standardInput(STDIN_FILENO);
    TLineSource& source = requests.empty() ? static_cast<TLineSource&>(standardInput)
                                           : static_cast<TLineSource&>(arguments);
    // Each line after the request's text and a tab, written as the lines of one request on
    // standard output are: in blocks, not line by line. The lines of a run are answered
    // RequestsTogether at a time, looked up together; each worker's copy keeps its requests from
    // one run to the next, so that their texts and lists keep their room.
    auto answer = [&dictionary, count, prefix = std::string(),
                   requests = std::vector<TRequest>(RequestsTogether)](
                      std::span<const std::string> lines, TBatchSink& sink) mutable {
        for (std::size_t first = 0; first < lines.size(); first += RequestsTogether) {
            const std::span<const std::string> group =
                lines.subspan(first, std::min(RequestsTogether, lines.size() - first));
            std::array<std::string_view, RequestsTogether> texts;
            std::array<TRequest*, RequestsTogether> answered;
            std::size_t answering = 0;
            for (std::size_t i = 0; i < group.size(); ++i) {
                if (!IsOverlongLine(group[i])) {
                    texts[answering] = group[i];
                    answered[answering++] = &requests[i];
                }
            }
            // Where the group fails (memory runs out), its requests are answered again one by
            // one, so that each line before the one that fails is written, as it would be alone.
            bool together = true;
            try {
                TRequest::AnswerTogether(dictionary, std::span(texts.data(), answering),
                                         std::span(answered.data(), answering));
            } catch (const std::exception&) {
                together = false;
            }
            for (std::size_t i = 0; i < group.size(); ++i) {
                const std::string& request = group[i];
                if (IsOverlongLine(request)) {
                    sink.Err(OverlongMessage(request));
                    sink.Mark();
                    continue;
                }
                if (!together) {
                    requests[i].Answer(dictionary, request);
                }
                if (count) {
                    OutCount(sink, request, requests[i].LineCount());
                } else {
                    prefix.assign(request).push_back('\t');
                    TBatchText text(sink);
                    requests[i].EmitText(prefix, text, BatchBlockSize);
                }
            }
        }
    };
    TBatchSettings settings;
    settings.Jobs = jobs;
    // A request costs a fraction of a microsecond: chunks of them grow, so that handing one
    // over costs little beside answering it.
    settings.MostChunkLines = 4096;
    return RunOrderedRuns(
        source, [&answer] { return TRunWork(answer); }, output, settings);
}
