#include "CliOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <string_view>

namespace {

constexpr const char* Usage = "usage: wendrake-cli [OPTION]... [--] [DIGITS]...";

// Every option, in the order --help lists them.
constexpr TOptionSpec Options[] = {
    {'d', "dictionary", "FILE",
     "open FILE (a compressed dictionary or any word-list text) instead\n"
     "of the large dictionary named in Dic.ini (default the bundled\n"
     "Full.Dic)"},
    {'x', "exclude", "FILE",
     "mark every dictionary word found in the word-list text FILE\n"
     "excluded: requests never show it, and --save keeps the mark"},
    {'s', "save", "FILE",
     "write the loaded dictionary to FILE as a compressed dictionary,\n"
     "then exit unless DIGITS are given"},
    {'c', "count", nullptr, "print only the number of lines each request would give"},
    {'h', "help", nullptr, "print this text and exit"},
    {'V', "version", nullptr, "print the version and exit"},
};

constexpr const char* Introduction =
    R"(Turns telephone-keypad digits into dictionary words and phrases: 1 separates
words, 2 to 9 spell the letters of their keys. Each request prints one phrase a line.)";

constexpr const char* Closing =
    R"(A FILE of - is standard input (for --save, standard output). Short options may be
bundled (-cd FILE), a value may follow its option with = (--save=FILE), and -- ends
the options, so that a request may start with -.

With one DIGITS argument its lines are printed as they are. With several, or with none
(then each line of standard input is one request), each line is preceded by the
request's text and a tab.

Exit status: 0 success, 1 a file other than the dictionary (or the output) failed,
2 usage error, 3 the dictionary could not be opened.)";

const TOptionSpec* FindOption(int id) {
    for (const TOptionSpec& spec : Options) {
        if (spec.Id == id) {
            return &spec;
        }
    }
    return nullptr;
}

// "  -d, --dictionary FILE" or "      --name VALUE": the left column of the option's help.
std::string OptionHead(const TOptionSpec& spec) {
    std::string head = spec.Id < LongOnlyId ? std::string("  -") + static_cast<char>(spec.Id) + ", "
                                            : std::string("      ");
    head += "--";
    head += spec.Name;
    if (spec.Value) {
        head += ' ';
        head += spec.Value;
    }
    return head;
}

std::string HelpText() {
    std::size_t width = 0;
    for (const TOptionSpec& spec : Options) {
        width = std::max(width, OptionHead(spec).size());
    }
    width += 2;
    std::string text = std::string(Usage) + "\n\n" + Introduction + "\n\n";
    for (const TOptionSpec& spec : Options) {
        std::string head = OptionHead(spec);
        text += head + std::string(width - head.size(), ' ');
        for (const char* c = spec.Help; *c; ++c) {
            text += *c;
            if (*c == '\n') {
                text += std::string(width, ' ');
            }
        }
        text += '\n';
    }
    return text + "\n" + Closing + "\n";
}

// Writes text to standard output; the exit status tells whether it got there.
int PrintAndExit(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write to standard output\n", ProgramName);
        return ExitFailure;
    }
    return ExitSuccess;
}

// The option as the user wrote it: its long name when argument is a long option, else its
// short letter.
std::string Written(const TOptionSpec& spec, std::string_view argument) {
    if (argument.substr(0, 2) == "--" || spec.Id >= LongOnlyId) {
        return std::string("--") + spec.Name;
    }
    return std::string("-") + static_cast<char>(spec.Id);
}

// The message for what getopt_long refused: result is '?' or ':', argument the element of argv
// it read last.
int BadOption(int result, std::string_view argument) {
    const TOptionSpec* spec = FindOption(optopt);
    if (result == ':' && spec) {
        return UsageError("option " + Written(*spec, argument) + " needs a value: " + spec->Value);
    }
    if (spec) { // only a long option can be given a value it does not take, with '='
        return UsageError(std::string("option --") + spec->Name + " takes no value");
    }
    if (optopt != 0) {
        return UsageError(std::string("unknown option -") + static_cast<char>(optopt));
    }
    std::string_view name = argument.substr(0, argument.find('='));
    std::string matches;
    int matchCount = 0;
    for (const TOptionSpec& candidate : Options) {
        if (name.size() > 2 && std::string_view(candidate.Name).starts_with(name.substr(2))) {
            matches += std::string(matchCount++ ? ", --" : " (--") + candidate.Name;
        }
    }
    if (matchCount > 1) {
        return UsageError("ambiguous option " + std::string(name) + matches + ")");
    }
    return UsageError("unknown option " + std::string(name));
}

// Takes one recognised option into options. Returns -1 to go on, or the exit status.
int ApplyOption(int id, const char* value, TOptions& options) {
    switch (id) {
    case 'd':
        options.HasDictionary = true;
        options.Dictionary = value;
        break;
    case 'x':
        options.Excludes.push_back(value);
        break;
    case 's':
        options.Save = value;
        break;
    case 'c':
        options.Count = true;
        break;
    case 'h':
        return PrintAndExit(HelpText());
    case 'V':
        return PrintAndExit(std::string(ProgramName) + " " + WENDRAKE_VERSION + "\n");
    }
    return -1;
}

} // namespace

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "%s: %s; %s\n", ProgramName, problem.c_str(), Usage);
    return ExitUsage;
}

int ParseOptions(int argc, char** argv, TOptions& options) {
    std::vector<option> longOptions;
    std::string shortOptions = ":"; // a missing value is told from an unknown option
    for (const TOptionSpec& spec : Options) {
        longOptions.push_back(
            {spec.Name, spec.Value ? required_argument : no_argument, nullptr, spec.Id});
        if (spec.Id < LongOnlyId) {
            shortOptions += static_cast<char>(spec.Id);
            shortOptions += spec.Value ? ":" : "";
        }
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});
    opterr = 0; // the messages are the program's own
    optind = 0; // a fresh scan, whatever an earlier parse left
    for (;;) {
        const int result =
            getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr);
        if (result == -1) {
            break;
        }
        if (result == '?' || result == ':') {
            return BadOption(result, argv[std::min(optind, argc) - 1]);
        }
        if (int status = ApplyOption(result, optarg, options); status >= 0) {
            return status;
        }
    }
    options.Requests.assign(argv + optind, argv + argc);
    return -1;
}
