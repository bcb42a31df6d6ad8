#include "cli/CliOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <limits>
#include <string_view>

#include "base/AsciiCase.h"
#include "base/MessageText.h"
#include "phone/PhoneWords.h"

namespace {

enum : int {
    PhoneId = LongOnlyId,
    ToDigitsId,
    TopId,
    AllId,
    LastId,
    WholeId,
    ShortestId,
    FoldAccentsId,
    RankId,
    SpellId,
    RegionId,
};

constexpr const char* Usage = "usage: wendrake-cli [OPTION]... [--] [DIGITS]...";

// Every option, in the order --help lists them. HelpText wraps each description to the width of
// a terminal.
constexpr TOptionSpec Options[] = {
    {'d', "dictionary", "FILE",
     "open FILE (a compressed dictionary or any word-list text) instead of the large dictionary "
     "named in Dic.ini (default the bundled Full.Dic)"},
    {'x', "exclude", "FILE",
     "mark every dictionary word found in the word-list text FILE excluded: requests never show "
     "it, and --save keeps the mark"},
    {'s', "save", "FILE",
     "write the loaded dictionary to FILE as a compressed dictionary, then exit unless DIGITS "
     "are given"},
    {'c', "count", nullptr, "print only the number of lines each request would give"},
    {PhoneId, "phone", nullptr,
     "the requests are phone numbers in any written form: print the best renderings in words of "
     "each, digits kept where no word fits"},
    {ToDigitsId, "to-digits", nullptr,
     "the requests are texts such as 1-800-FLOWERS: print each with its letters as digits, a tab "
     "and the international form (needs no dictionary)"},
    {TopId, "top", "N", "with --phone, print the best N renderings (default 10)"},
    {AllId, "all", nullptr, "with --phone, print every rendering, best first"},
    {LastId, "last", "N",
     "with --phone, put words on the last N digits only, the others kept as digits"},
    {WholeId, "whole", nullptr,
     "with --phone, put words on every digit; by default the country code and the area code of "
     "a valid number stay digits as written"},
    {ShortestId, "shortest", "N", "with --phone, use no word shorter than N letters (default 2)"},
    {FoldAccentsId, "fold-accents", nullptr,
     "with --phone, read a UTF-8 word list with accented letters folded to their base letters "
     "(é to E, ü to U, ß to SS)"},
    {RankId, "rank", nullptr,
     "with --phone, print the numbers of a batch ordered by their best rendering, best first "
     "(ties in input order), each with that rendering"},
    {SpellId, "spell", "WORD",
     "with --phone, keep only the renderings that hold WORD; repeat it to keep those that hold "
     "any of the words"},
    {RegionId, "region", "CC",
     "read numbers written without + as numbers of the country CC (default: the locale's "
     "country, else US)"},
    {'j', "jobs", "N",
     "answer the requests of a batch on N threads (worker processes for --phone and "
     "--to-digits); the output is the same with any N (default: the processors available)"},
    {'h', "help", nullptr, "print this text and exit"},
    {'V', "version", nullptr, "print the version and exit"},
};

// The paragraphs of --help before and after the options, each wrapped as the descriptions are.
constexpr const char* Introduction =
    "Turns telephone-keypad digits into dictionary words and phrases: 1 separates words, 2 to 9 "
    "spell the letters of their keys. Each request prints one phrase a line. With --phone it "
    "finds the words in real phone numbers instead, and with --to-digits it turns words back "
    "into a number.";

constexpr const char* Closing[] = {
    "A FILE of - is standard input (for --save, standard output). Short options may be bundled "
    "(-cd FILE), a value may follow its option with = (--save=FILE), and -- ends the options, so "
    "that a request may start with -.",
    "With one DIGITS argument its lines are printed as they are. With several, or with none "
    "(then each line of standard input is one request), each line is preceded by the request's "
    "text and a tab. The same holds for the numbers of --phone and the texts of --to-digits.",
    "The phone modes use today's standard keypad: 2\u00a0ABC, 3\u00a0DEF, 4\u00a0GHI, "
    "5\u00a0JKL, 6\u00a0MNO, 7\u00a0PQRS, 8\u00a0TUV, 9\u00a0WXYZ. It has Q on 7, unlike the table "
    "of DIGITS requests (7\u00a0PRS). Digits 0 and 1 stay digits. A number may hold blanks, "
    "- . / ( ) and their kin beyond ASCII (no-break spaces, en dashes, ...), a leading + and "
    "letters, and at most 15 digits. A number with no rendering prints one line that says so. A "
    "number not valid for its region still gets its renderings, with a note on standard error. "
    "A request that is no number is reported on standard error, and the other requests are "
    "still answered.",
    "Exit status: 0\u00a0success, 1\u00a0a file other than the dictionary (or the output) "
    "failed, 2\u00a0usage error, or a --phone or --to-digits request that is no number, "
    "3\u00a0the dictionary could not be opened.",
};

const TOptionSpec* FindOption(int id) {
    for (const TOptionSpec& entry : Options) {
        if (entry.Id == id) {
            return &entry;
        }
    }
    return nullptr;
}

// "  -d, --dictionary FILE" or "      --name VALUE": the left column of the option's help.
std::string OptionHead(const TOptionSpec& entry) {
    std::string head = entry.Id < LongOnlyId
                           ? std::string("  -") + static_cast<char>(entry.Id) + ", "
                           : std::string("      ");
    head += "--";
    head += entry.Name;
    if (entry.Value) {
        head += ' ';
        head += entry.Value;
    }
    return head;
}

// The blanks between the longest option's head and its description in --help.
constexpr std::size_t HelpColumnGap = 2;
// The columns a line of --help may fill: a standard terminal's 80, less one so that the cursor
// need not wrap.
constexpr std::size_t HelpWidth = 79;

// The columns text fills on a terminal: one a character of UTF-8.
std::size_t Columns(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The blank that binds the words beside it in the texts of --help ("3 the"): never a line's end,
// printed as a plain blank.
constexpr std::string_view NoBreakBlank = "\u00a0";

// Appends the words of paragraph to text, filling lines up to HelpWidth. The first line goes on
// from column, every further one starts after indent blanks. A word wider than a line gets a
// line of its own.
void AppendWrapped(std::string& text, std::string_view paragraph, std::size_t column,
                   std::size_t indent) {
    bool lineHasWord = false;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        const std::size_t start = paragraph.find_first_not_of(" \n", at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(paragraph.find_first_of(" \n", start), paragraph.size());
        const std::string_view word = paragraph.substr(start, end - start);
        const std::size_t width = Columns(word);
        if (lineHasWord && column + 1 + width > HelpWidth) {
            text += '\n';
            text.append(indent, ' ');
            column = indent;
            lineHasWord = false;
        }
        if (lineHasWord) {
            text += ' ';
            ++column;
        }
        for (std::size_t from = 0; from < word.size();) {
            const std::size_t bound = std::min(word.find(NoBreakBlank, from), word.size());
            text += word.substr(from, bound - from);
            if (bound < word.size()) {
                text += ' ';
            }
            from = bound + NoBreakBlank.size();
        }
        column += width;
        lineHasWord = true;
        at = end;
    }
    text += '\n';
}

// The text of --help: the usage line, the introduction, every option of Options with its
// description in one column, and the closing paragraphs.
std::string HelpText() {
    std::size_t width = 0;
    for (const TOptionSpec& entry : Options) {
        width = std::max(width, OptionHead(entry).size());
    }
    width += HelpColumnGap;
    std::string text = std::string(Usage) + "\n\n";
    AppendWrapped(text, Introduction, 0, 0);
    text += '\n';
    for (const TOptionSpec& entry : Options) {
        const std::string head = OptionHead(entry);
        text += head + std::string(width - head.size(), ' ');
        AppendWrapped(text, entry.Help, width, width);
    }
    for (const char* paragraph : Closing) {
        text += '\n';
        AppendWrapped(text, paragraph, 0, 0);
    }
    return text;
}

// Writes text to standard output; the exit status tells whether it got there.
int PrintAndExit(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        PrintMessage("cannot write to standard output");
        return ExitFailure;
    }
    return ExitSuccess;
}

// The option as the user wrote it: its long name when argument is a long option, else its
// short letter.
std::string Written(const TOptionSpec& entry, std::string_view argument) {
    if (argument.substr(0, 2) == "--" || entry.Id >= LongOnlyId) {
        return std::string("--") + entry.Name;
    }
    return std::string("-") + static_cast<char>(entry.Id);
}

// The message for what getopt_long refused: result is '?' or ':', argument the element of argv
// it read last.
int BadOption(int result, std::string_view argument) {
    const TOptionSpec* entry = FindOption(optopt);
    if (result == ':' && entry) {
        return UsageError("option " + Written(*entry, argument) +
                          " needs a value: " + entry->Value);
    }
    if (entry) { // only a long option can be given a value it does not take, with '='
        return UsageError(std::string("option --") + entry->Name + " takes no value");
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

// Reads value, the whole of it, as a number from low to high into number. Returns -1 to go on,
// or the exit status of the usage error.
int NumberOption(const char* name, const char* value, int low, int high, int& number) {
    const std::string_view text(value);
    long long parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || parsed < low ||
        parsed > high) {
        return UsageError(std::string("option ") + name + " needs a whole number from " +
                          std::to_string(low) + " to " + std::to_string(high) + ", not " +
                          QuotedText(value));
    }
    number = static_cast<int>(parsed);
    return -1;
}

// The combinations of options that make no sense: a phone option without its mode, or both
// modes at once. Returns -1 to go on, or the exit status of the usage error.
int CheckModes(const TOptions& options) {
    if (options.Phone && options.ToDigits) {
        return UsageError("--phone and --to-digits cannot be combined");
    }
    if (!options.Phone && !options.PhoneOnly.empty()) {
        return UsageError("option " + options.PhoneOnly.front() + " needs --phone");
    }
    if (!options.Phone && !options.ToDigits && !options.PhoneModesOnly.empty()) {
        return UsageError("option " + options.PhoneModesOnly.front() +
                          " needs --phone or --to-digits");
    }
    if (options.All && std::find(options.PhoneOnly.begin(), options.PhoneOnly.end(), "--top") !=
                           options.PhoneOnly.end()) {
        return UsageError("--top and --all cannot be combined");
    }
    if (options.Whole && options.Last > 0) {
        return UsageError("--whole and --last cannot be combined");
    }
    if (options.ToDigits && options.Count) {
        return UsageError("--count does not apply to --to-digits");
    }
    if (options.Rank) {
        for (const char* other : {"--top", "--all"}) {
            if (std::find(options.PhoneOnly.begin(), options.PhoneOnly.end(), other) !=
                options.PhoneOnly.end()) {
                return UsageError(std::string("--rank and ") + other + " cannot be combined");
            }
        }
        if (options.Count) {
            return UsageError("--rank and --count cannot be combined");
        }
    }
    return -1;
}

// Keeps a --spell value, which must be a word of the letters A to Z in either case. Returns -1
// to go on, or the exit status of the usage error.
int ApplySpell(const char* value, TOptions& options) {
    const std::string_view word(value);
    const bool letters = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    if (!letters) {
        return UsageError("option --spell needs a word of the letters A to Z, not " +
                          QuotedText(value));
    }
    std::string upper;
    for (char c : word) {
        upper += UpperAscii(c);
    }
    options.Spell.push_back(upper);
    return -1;
}

// Upper-cases and keeps a --region value that names a known country. Returns -1 to go on, or
// the exit status of the usage error.
int ApplyRegion(const char* value, TOptions& options) {
    if (!IsKnownPhoneRegion(value)) {
        return UsageError(std::string("option --region needs a known country code such as "
                                      "US or FR, not ") +
                          QuotedText(value));
    }
    options.Region = value;
    for (char& c : options.Region) {
        c = UpperAscii(c);
    }
    return -1;
}

// Takes one option that only a phone mode reads, noting it as written for CheckModes. Returns
// -1 to go on, or the exit status.
int ApplyPhoneOption(int id, const char* value, TOptions& options) {
    constexpr int NoLimit = std::numeric_limits<int>::max();
    switch (id) {
    case TopId:
        options.PhoneOnly.push_back("--top");
        return NumberOption("--top", value, 1, NoLimit, options.Top);
    case AllId:
        options.PhoneOnly.push_back("--all");
        options.All = true;
        break;
    case LastId:
        options.PhoneOnly.push_back("--last");
        return NumberOption("--last", value, 1, NoLimit, options.Last);
    case WholeId:
        options.PhoneOnly.push_back("--whole");
        options.Whole = true;
        break;
    case ShortestId:
        options.PhoneOnly.push_back("--shortest");
        return NumberOption("--shortest", value, 1, NoLimit, options.Shortest);
    case FoldAccentsId:
        options.PhoneOnly.push_back("--fold-accents");
        options.FoldAccents = true;
        break;
    case RankId:
        options.PhoneOnly.push_back("--rank");
        options.Rank = true;
        break;
    case SpellId:
        options.PhoneOnly.push_back("--spell");
        return ApplySpell(value, options);
    case RegionId:
        options.PhoneModesOnly.push_back("--region");
        return ApplyRegion(value, options);
    }
    return -1;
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
        if (*value == '\0') {
            return UsageError("option --save needs a file name");
        }
        options.Save = value;
        break;
    case 'c':
        options.Count = true;
        break;
    case PhoneId:
        options.Phone = true;
        break;
    case ToDigitsId:
        options.ToDigits = true;
        break;
    case 'j':
        return NumberOption("--jobs", value, 1, MaxJobs, options.Jobs);
    case 'h':
        return PrintAndExit(HelpText());
    case 'V':
        return PrintAndExit(std::string(ProgramName) + " " + WENDRAKE_VERSION + "\n");
    default:
        return ApplyPhoneOption(id, value, options);
    }
    return -1;
}

// The tables getopt_long reads, made from Options: the long options, ended by an empty entry,
// and the short letters, each followed by ':' when it takes a value.
struct TGetoptTables {
    std::vector<option> Long;
    std::string Short = ":"; // a missing value is told from an unknown option
};

TGetoptTables GetoptTables() {
    TGetoptTables tables;
    for (const TOptionSpec& entry : Options) {
        tables.Long.push_back(
            {entry.Name, entry.Value ? required_argument : no_argument, nullptr, entry.Id});
        if (entry.Id < LongOnlyId) {
            tables.Short += static_cast<char>(entry.Id);
            tables.Short += entry.Value ? ":" : "";
        }
    }
    tables.Long.push_back({nullptr, 0, nullptr, 0});
    return tables;
}

// Takes every option of argv into options, leaving optind at the first request. Returns -1 to
// go on, or the exit status.
int ReadOptions(int argc, char** argv, TOptions& options) {
    const TGetoptTables tables = GetoptTables();
    opterr = 0; // the messages are the program's own
    optind = 0; // a fresh scan, whatever an earlier parse left
    for (;;) {
        const int result =
            getopt_long(argc, argv, tables.Short.c_str(), tables.Long.data(), nullptr);
        if (result == -1) {
            return -1;
        }
        if (result == '?' || result == ':') {
            return BadOption(result, argv[std::min(optind, argc) - 1]);
        }
        if (int status = ApplyOption(result, optarg, options); status >= 0) {
            return status;
        }
    }
}

} // namespace

std::string ProgramMessage(std::string_view text) {
    return std::string(ProgramName) + ": " + PrintableText(text) + "\n";
}

void PrintMessage(std::string_view text) {
    const std::string line = ProgramMessage(text);
    static_cast<void>(std::fwrite(line.data(), 1, line.size(), stderr));
}

int UsageError(const std::string& problem) {
    PrintMessage(problem + "; " + Usage);
    return ExitUsage;
}

int ParseOptions(int argc, char** argv, TOptions& options) {
    if (int status = ReadOptions(argc, argv, options); status >= 0) {
        return status;
    }
    options.Requests.assign(argv + optind, argv + argc);
    return CheckModes(options);
}
