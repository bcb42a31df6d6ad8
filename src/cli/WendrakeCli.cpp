// The command line: the window's requests for pipes and scripts. It opens a dictionary as the
// window does, optionally marks a block list excluded and saves the result, then answers each
// request with the lines the result box would hold, through one buffered stream.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "FileSystem.h"
#include "InOutError.h"
#include "UDict.h"
#include "WordFinder.h"

namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1; // a file other than the dictionary, or standard output, failed
constexpr int ExitUsage = 2;
constexpr int ExitNoDictionary = 3;

constexpr const char* Usage =
    "usage: wendrake-cli [--dictionary FILE] [--exclude FILE] [--save FILE] [--count] [DIGITS...]";

constexpr const char* Help =
    R"(Turns telephone-keypad digits into dictionary words and phrases: 1 separates
words, 2 to 9 spell the letters of their keys. Each request prints one phrase a line.

  --dictionary FILE  open FILE (a compressed dictionary or any word-list text) instead of
                     the large dictionary named in Dic.ini beside the program (default
                     Full.Dic there)
  --exclude FILE     mark every dictionary word found in the word-list text FILE excluded:
                     requests never show it, and --save keeps the mark
  --save FILE        write the loaded dictionary to FILE as a compressed dictionary, then
                     exit unless DIGITS are given
  --count            print only the number of lines each request would give
  --help, --version  print this text or the version

With one DIGITS argument its lines are printed as they are. With several, or with none
(then each line of standard input is one request), each line is preceded by the
request's text and a tab.

Exit status: 0 success, 1 a file other than the dictionary (or the output) failed,
2 usage error, 3 the dictionary could not be opened.)";

// One buffered stream for every line; a flush per line would cost more than the search.
class TOutput {
public:
    TOutput() { Buffer.reserve(Capacity); }
    void Write(std::string_view text) {
        if (Buffer.size() + text.size() > Capacity) {
            Flush();
        }
        Buffer.append(text);
    }
    void Flush() {
        if (!Buffer.empty() &&
            std::fwrite(Buffer.data(), 1, Buffer.size(), stdout) != Buffer.size()) {
            Failed = true;
        }
        Buffer.clear();
    }
    // Flushes and reports whether every byte reached standard output.
    bool Finish() {
        Flush();
        return std::fflush(stdout) == 0 && !Failed && !std::ferror(stdout);
    }

private:
    static constexpr std::size_t Capacity = 1 << 16;
    std::string Buffer;
    bool Failed = false;
};

class TOutputSink : public TLineSink {
public:
    TOutputSink(TOutput& output, std::string prefix) : Output(output), Prefix(std::move(prefix)) {}
    void Clear() override {}
    void Append(std::string_view line) override {
        Output.Write(Prefix);
        Output.Write(line);
        Output.Write("\n");
    }

private:
    TOutput& Output;
    std::string Prefix;
};

struct TOptions {
    bool HasDictionary = false;
    std::string Dictionary;
    std::vector<std::string> Excludes;
    std::string Save;
    bool Count = false;
    std::vector<std::string> Requests;
};

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "wendrake-cli: %s; %s\n", problem.c_str(), Usage);
    return ExitUsage;
}

// Parses argv; returns -1 to go on, or the exit status.
int ParseOptions(int argc, char** argv, TOptions& options) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (optionsEnded || argument.rfind("--", 0) != 0) {
            options.Requests.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help") {
            std::printf("%s\n\n%s\n", Usage, Help);
            return ExitSuccess;
        }
        if (argument == "--version") {
            std::printf("wendrake-cli %s\n", WENDRAKE_VERSION);
            return ExitSuccess;
        }
        if (argument == "--count") {
            options.Count = true;
            continue;
        }
        std::string name = argument;
        std::string value;
        bool hasValue = false;
        if (std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        if (name != "--dictionary" && name != "--exclude" && name != "--save") {
            return UsageError("unknown option " + name);
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                return UsageError(name + " needs a file name");
            }
            value = argv[++i];
        }
        if (name == "--dictionary") {
            options.HasDictionary = true;
            options.Dictionary = value;
        } else if (name == "--exclude") {
            options.Excludes.push_back(value);
        } else {
            options.Save = value;
        }
    }
    return -1;
}

void Answer(TDic& dictionary, const std::string& input, bool count, const std::string& prefix,
            TOutput& output) {
    TOutputSink sink(output, prefix);
    if (count) {
        TRequest request(dictionary, input);
        sink.Append(request.LineCount());
    } else {
        RunRequest(dictionary, input, sink);
    }
}

int Run(int argc, char** argv) {
    TOptions options;
    if (int status = ParseOptions(argc, argv, options); status >= 0) {
        return status;
    }
    CreateMainDictionary();
    TDic& dictionary = *MainDictionary;
    try {
        if (options.HasDictionary) {
            dictionary.OpenDictionary(options.Dictionary);
        } else {
            dictionary.OpenLargeDictionary();
        }
    } catch (const EInOutError& error) {
        std::fprintf(stderr, "wendrake-cli: %s\n", error.what());
        return ExitNoDictionary;
    }
    // A successful open always names its file; the not-found message has been shown otherwise.
    if (dictionary.FileName.empty()) {
        return ExitNoDictionary;
    }
    try {
        for (const std::string& exclude : options.Excludes) {
            if (!FileExists(exclude)) {
                throw EInOutError("Exclusion file " + exclude + " not found");
            }
            dictionary.ExcludeWordsOf(exclude);
        }
        if (!options.Save.empty()) {
            dictionary.SaveToFile(options.Save);
            if (options.Requests.empty()) {
                return ExitSuccess;
            }
        }
    } catch (const EInOutError& error) {
        std::fprintf(stderr, "wendrake-cli: %s\n", error.what());
        return ExitFailure;
    }

    TOutput output;
    if (options.Requests.size() == 1) {
        Answer(dictionary, options.Requests[0], options.Count, "", output);
    } else if (!options.Requests.empty()) {
        for (const std::string& input : options.Requests) {
            Answer(dictionary, input, options.Count, input + "\t", output);
        }
    } else {
        // An interactive user sees each answer as soon as it is ready; a pipe gets full buffers.
        const bool interactive = ::isatty(STDOUT_FILENO) != 0;
        std::string input;
        while (std::getline(std::cin, input)) {
            if (!input.empty() && input.back() == '\r') {
                input.pop_back();
            }
            Answer(dictionary, input, options.Count, input + "\t", output);
            if (interactive) {
                output.Flush();
                std::fflush(stdout);
            }
        }
    }
    if (!output.Finish()) {
        std::fprintf(stderr, "wendrake-cli: cannot write to standard output\n");
        return ExitFailure;
    }
    return ExitSuccess;
}

} // namespace

int main(int argc, char** argv) {
    // A file-size limit makes a write fail with an error the program reports, instead of a
    // signal that would end it and leave a temporary file behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::ios::sync_with_stdio(false);
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "wendrake-cli: %s\n", error.what());
        return ExitFailure;
    }
}
