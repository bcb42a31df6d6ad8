// The command line's options: one table that the parser, --help and the manual page follow, and
// the parse of argv into TOptions by getopt_long. Adding an option takes an entry in the table,
// a field in TOptions, a case in ApplyOption (or, for an option of the phone modes, in
// ApplyPhoneOption; both in CliOptions.cpp) and its lines in the manual page; a test checks that
// --help and the manual page name the same options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the command line was asked to do.
struct TOptions {
    bool HasDictionary = false;
    std::string Dictionary;
    std::vector<std::string> Excludes;
    std::string Save;
    bool Count = false;
    std::vector<std::string> Requests;

    // The phone modes (PhoneCommands.h): --phone renders numbers in words, --to-digits turns
    // texts back into numbers; the requests are then numbers or texts.
    bool Phone = false;
    bool ToDigits = false;
    int Top = 10;
    bool All = false;
    int Last = 0; // 0: words on the subscriber number, or on every digit with Whole
    bool Whole = false;
    bool Rank = false;              // the numbers ordered by their best rendering
    std::vector<std::string> Spell; // in capitals; renderings must hold one of them
    int Shortest = 2;
    bool FoldAccents = false;
    std::string Region; // two capitals; empty: the locale's country, else US
    int Jobs = 0;       // 0: the processors available
    // The options given that only --phone, or only a phone mode, reads, as written.
    std::vector<std::string> PhoneOnly;
    std::vector<std::string> PhoneModesOnly;
};

// One option. Id is its short letter, or a number from LongOnlyId up for an option with only a
// long name.
struct TOptionSpec {
    int Id;
    const char* Name;  // the long name, without "--"
    const char* Value; // the value's name in --help ("FILE"); nullptr for an option without one
    const char* Help;  // its description in --help, one paragraph that --help wraps
};

inline constexpr int LongOnlyId = 256;

// The most threads --jobs may ask for.
inline constexpr int MaxJobs = 1024;

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1; // a file other than the dictionary, or the output, failed
inline constexpr int ExitUsage = 2;
inline constexpr int ExitNoDictionary = 3;
inline constexpr int ExitNoMemory = 3; // memory ran out, as it can while the dictionary opens

// The program's name at the start of every message on standard error.
inline constexpr const char* ProgramName = "wendrake-cli";

// A message's line as standard error shows it: "wendrake-cli: <text>\n", with the bytes of text
// that would act on a terminal escaped (PrintableText), wherever the text came from.
std::string ProgramMessage(std::string_view text);
// Writes ProgramMessage(text) to standard error.
void PrintMessage(std::string_view text);

// Parses argv into options. Returns -1 to go on, or the exit status: ExitSuccess after printing
// --help or --version to standard output, ExitUsage after a one-line message on standard error.
int ParseOptions(int argc, char** argv, TOptions& options);

// Prints "wendrake-cli: <problem>; <usage line>" on standard error and returns ExitUsage.
int UsageError(const std::string& problem);
