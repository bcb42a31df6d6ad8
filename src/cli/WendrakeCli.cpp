// The command line: the window's requests for pipes and scripts. It opens a dictionary as the
// window does, optionally marks a block list excluded and saves the result, then answers each
// request with the lines the result box would hold, through one buffered stream.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "CliOptions.h"
#include "FileSystem.h"
#include "InOutError.h"
#include "OrderedBatch.h"
#include "PhoneCommands.h"
#include "PhoneWords.h"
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

class TOutputSink : public TLineSink {
public:
    TOutputSink(TStdWriter& output, std::string prefix)
        : Output(output), Prefix(std::move(prefix)) {}
    void Clear() override {}
    void Append(std::string_view line) override {
        Output.Out(Prefix);
        Output.Out(line);
        Output.Out("\n");
    }

private:
    TStdWriter& Output;
    std::string Prefix;
};

void Answer(TDic& dictionary, const std::string& input, bool count, const std::string& prefix,
            TStdWriter& output) {
    TRequest request(dictionary, input);
    if (count) {
        TOutputSink(output, prefix).Append(request.LineCount());
    } else {
        TOutputText text(output);
        request.EmitText(prefix, text);
    }
}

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

// Several requests, from the arguments or standard input, answered on jobs threads when the
// dictionary lets requests share it, else on one; the output is the same either way.
void AnswerBatch(TDic& dictionary, const TOptions& options, int jobs, TStdWriter& writer) {
    if (!PrepareSharedRequests(dictionary)) {
        jobs = 1;
    }
    TVectorSource arguments(options.Requests);
    TDescriptorSource standardInput(STDIN_FILENO);
    TLineSource& source = options.Requests.empty() ? static_cast<TLineSource&>(standardInput)
                                                   : static_cast<TLineSource&>(arguments);
    const bool count = options.Count;
    auto answer = [&dictionary, count](std::string_view request, TBatchSink& sink) {
        TBatchLineSink lines(sink, request);
        if (count) {
            TRequest counted(dictionary, request);
            lines.Append(counted.LineCount());
        } else {
            RunRequest(dictionary, request, lines);
        }
    };
    RunOrderedBatch(source, [&] { return TLineWork(answer); }, writer, {jobs});
}

// The dictionary's messages and error reports on standard error, each with the program's name;
// no dialog can be shown, so a run counts as cancelled.
class TCliUserInterface : public TUserInterface {
public:
    bool RunOpenDialog(TOpenDialog&) override { return false; }
    void ShowMessage(const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", ProgramName, text.c_str());
    }
    TCursor GetCursor() override { return Cursor; }
    void SetCursor(TCursor cursor) override { Cursor = cursor; }
    void ReportError(const std::exception& error) override { ShowMessage(error.what()); }

private:
    TCursor Cursor = TCursor::Default;
};

TCliUserInterface CliUserInterface;

// Standard input read by the readers that take a file name: its bytes are copied into an
// anonymous file in memory, named through /proc, which any reader of regular files reads.
class TStandardInputFile {
public:
    // Copies standard input; throws EInOutError when it cannot be read or holds more than the
    // largest dictionary a file may hold.
    TStandardInputFile() {
        Fd = ::memfd_create("standard-input", MFD_CLOEXEC);
        if (Fd < 0) {
            throw EInOutError(std::string("Cannot read standard input: ") + std::strerror(errno));
        }
        Name = "/proc/self/fd/" + std::to_string(Fd);
        constexpr std::size_t Limit = std::size_t{1} << 31;
        std::vector<char> buffer(1 << 16);
        std::size_t total = 0;
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                throw EInOutError(std::string("Cannot read standard input: ") +
                                  std::strerror(errno));
            }
            if (got == 0) {
                break;
            }
            total += static_cast<std::size_t>(got);
            if (total > Limit) {
                throw EInOutError("Cannot read standard input: it holds more than 2 GiB");
            }
            for (ssize_t done = 0; done < got;) {
                const ssize_t written = ::write(Fd, buffer.data() + done, got - done);
                if (written < 0 && errno != EINTR) {
                    throw EInOutError(std::string("Cannot read standard input: ") +
                                      std::strerror(errno));
                }
                done += written > 0 ? written : 0;
            }
        }
    }
    ~TStandardInputFile() { ::close(Fd); }
    TStandardInputFile(const TStandardInputFile&) = delete;
    TStandardInputFile& operator=(const TStandardInputFile&) = delete;

    const std::string& FileName() const { return Name; }
    // A message about the file, with "standard input" in place of its name.
    std::string Describe(std::string message) const {
        for (std::size_t at; (at = message.find(Name)) != std::string::npos;) {
            message.replace(at, Name.size(), "standard input");
        }
        return message;
    }

private:
    int Fd = -1;
    std::string Name;
};

bool IsStandardStream(const std::string& fileName) {
    return fileName == "-";
}

int Run(int argc, char** argv) {
    TOptions options;
    if (int status = ParseOptions(argc, argv, options); status >= 0) {
        return status;
    }
    // Standard input is read once: it holds one file, or the requests.
    const int inputFiles = (options.HasDictionary && IsStandardStream(options.Dictionary) ? 1 : 0) +
                           static_cast<int>(std::count_if(
                               options.Excludes.begin(), options.Excludes.end(), IsStandardStream));
    if (inputFiles > 1) {
        return UsageError("standard input can hold only one of the files");
    }
    const bool saveToOutput = IsStandardStream(options.Save);
    if (inputFiles == 1 && options.Requests.empty() && options.Save.empty()) {
        return UsageError("standard input holds a file, so the requests must be arguments");
    }
    if (saveToOutput && !options.Requests.empty()) {
        return UsageError("--save - writes the dictionary to standard output, which the "
                          "requests would share");
    }

    SetUserInterface(&CliUserInterface);
    std::unique_ptr<TStandardInputFile> input;
    // The name a reader is given for fileName: the copy of standard input for "-".
    auto readable = [&](const std::string& fileName) {
        if (!IsStandardStream(fileName)) {
            return fileName;
        }
        if (!input) {
            input = std::make_unique<TStandardInputFile>();
        }
        return input->FileName();
    };
    auto report = [&](const EInOutError& error) {
        std::fprintf(stderr, "%s: %s\n", ProgramName,
                     (input ? input->Describe(error.what()) : std::string(error.what())).c_str());
    };

    CreateMainDictionary();
    TDic& dictionary = *MainDictionary;
    // --to-digits reads no dictionary; one is opened for it only to be saved.
    const bool needsDictionary = !options.ToDigits || !options.Save.empty();
    const bool foldAccents = options.Phone && options.FoldAccents;
    try {
        if (!needsDictionary) {
        } else if (options.HasDictionary && foldAccents) {
            OpenPhoneDictionary(dictionary, readable(options.Dictionary), true);
        } else if (options.HasDictionary) {
            dictionary.OpenDictionary(readable(options.Dictionary));
        } else {
            dictionary.OpenLargeDictionary();
            // The large dictionary is found through Dic.ini; a word list there is read again,
            // folded.
            if (foldAccents && !dictionary.FileName.empty()) {
                OpenPhoneDictionary(dictionary, dictionary.FileName, true);
            }
        }
    } catch (const EInOutError& error) {
        report(error);
        return ExitNoDictionary;
    }
    // A successful open always names its file; the not-found message has been shown otherwise.
    if (needsDictionary && dictionary.FileName.empty()) {
        return ExitNoDictionary;
    }
    // One writer for every mode. An interactive user sees each answer of a batch as soon as it
    // is ready; a pipe gets full buffers.
    TStdWriter output(::isatty(STDOUT_FILENO) != 0);
    try {
        for (const std::string& exclude : options.Excludes) {
            if (!needsDictionary) {
                break;
            }
            if (!FileExists(readable(exclude))) {
                throw EInOutError("Exclusion file " + exclude + " not found");
            }
            dictionary.ExcludeWordsOf(readable(exclude));
        }
        if (saveToOutput) {
            output.Out(dictionary.WordList.Lines());
        } else if (!options.Save.empty()) {
            dictionary.SaveToFile(options.Save);
            if (options.Requests.empty()) {
                return ExitSuccess;
            }
        }
    } catch (const EInOutError& error) {
        report(error);
        return ExitFailure;
    }

    const int jobs = options.Jobs > 0 ? options.Jobs : AvailableJobs();
    int status = ExitSuccess;
    if ((options.Phone || options.ToDigits) && !saveToOutput) {
        std::unique_ptr<TPhoneWords> finder;
        if (options.Phone) {
            finder = std::make_unique<TPhoneWords>(dictionary);
        }
        TPhoneRun run;
        run.ToDigits = options.ToDigits;
        run.Settings.Region = options.Region;
        run.Settings.Top = options.Top;
        run.Settings.All = options.All;
        run.Settings.Last = options.Last;
        run.Settings.Shortest = options.Shortest;
        run.Count = options.Count;
        run.Jobs = jobs;
        run.Inputs = options.Requests;
        status = RunPhoneRequests(finder.get(), run, output) ? ExitUsage : ExitSuccess;
    } else if (options.Requests.size() == 1) {
        Answer(dictionary, options.Requests[0], options.Count, "", output);
    } else if (!saveToOutput) {
        AnswerBatch(dictionary, options, jobs, output);
    }
    if (!output.Finish()) {
        std::fprintf(stderr, "%s: cannot write to standard output\n", ProgramName);
        return ExitFailure;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // A file-size limit makes a write fail with an error the program reports, instead of a
    // signal that would end it and leave a temporary file behind.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: not enough memory\n", ProgramName);
        return ExitFailure;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, error.what());
        return ExitFailure;
    }
}
