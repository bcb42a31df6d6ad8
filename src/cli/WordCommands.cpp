#include "WordCommands.h"

#include <string_view>
#include <unistd.h>

#include "UDict.h"
#include "WordFinder.h"

namespace {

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

// A request's lines into a batch's sink, each after the request's text and a tab.
class TBatchLineSink : public TLineSink {
public:
    TBatchLineSink(TBatchSink& sink, std::string_view request) : Sink(sink), Prefix(request) {
        Prefix.push_back('\t');
    }
    void Clear() override {}
    void Append(std::string_view line) override {
        Line.assign(Prefix).append(line).push_back('\n');
        Sink.Out(Line);
    }

private:
    TBatchSink& Sink;
    std::string Prefix;
    std::string Line;
};

} // namespace

void AnswerRequest(TDic& dictionary, const std::string& request, bool count, TStdWriter& output) {
    TRequest answered(dictionary, request);
    if (count) {
        TOutputSink(output).Append(answered.LineCount());
    } else {
        TOutputText text(output);
        answered.EmitText("", text);
    }
}

void AnswerBatch(TDic& dictionary, const std::vector<std::string>& requests, bool count, int jobs,
                 TStdWriter& output) {
    // Requests share the dictionary only where it allows them to; else one thread answers.
    if (!PrepareSharedRequests(dictionary)) {
        jobs = 1;
    }
    TVectorSource arguments(requests);
    TDescriptorSource standardInput(STDIN_FILENO);
    TLineSource& source = requests.empty() ? static_cast<TLineSource&>(standardInput)
                                           : static_cast<TLineSource&>(arguments);
    auto answer = [&dictionary, count](std::string_view request, TBatchSink& sink) {
        TBatchLineSink lines(sink, request);
        if (count) {
            TRequest counted(dictionary, request);
            lines.Append(counted.LineCount());
        } else {
            RunRequest(dictionary, request, lines);
        }
    };
    RunOrderedBatch(source, [&answer] { return TLineWork(answer); }, output, {jobs});
}
