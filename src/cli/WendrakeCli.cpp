// The command line: the window's requests for pipes and scripts. It opens a dictionary as the
// window does, optionally marks a block list excluded and saves the result, then answers each
// request with the lines the result box would hold, through one buffered stream. Run takes these
// steps in order; each step returns -1 to go on, or the exit status that ends the run.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unistd.h>

#include "base/InOutError.h"
#include "cli/CliOptions.h"
#include "cli/CliUserInterface.h"
#include "cli/PhoneCommands.h"
#include "cli/ProcessStart.h"
#include "cli/StandardInputFile.h"
#include "cli/WordCommands.h"
#include "cli/batch/OrderedBatch.h"
#include "dictionary/UDict.h"
#include "phone/PhoneDictionary.h"
#include "phone/PhoneWords.h"
#include "platform/FileSystem.h"

namespace {

TCliUserInterface CliUserInterface;

// --to-digits reads no dictionary; one is opened for it only to be saved.
bool NeedsDictionary(const TOptions& options) {
    return !options.ToDigits || !options.Save.empty();
}

// Standard input is read once: it holds one file, or the requests; and --save - takes standard
// output for itself.
int CheckStandardStreams(const TOptions& options) {
    const int inputFiles = (options.HasDictionary && IsStandardStream(options.Dictionary) ? 1 : 0) +
                           static_cast<int>(std::count_if(
                               options.Excludes.begin(), options.Excludes.end(), IsStandardStream));
    if (inputFiles > 1) {
        return UsageError("standard input can hold only one of the files");
    }
    if (inputFiles == 1 && options.Requests.empty() && options.Save.empty()) {
        return UsageError("standard input holds a file, so the requests must be arguments");
    }
    if (IsStandardStream(options.Save) && !options.Requests.empty()) {
        return UsageError("--save - writes the dictionary to standard output, which the "
                          "requests would share");
    }
    return -1;
}

void Report(const TInputFiles& files, const EInOutError& error) {
    PrintMessage(files.Describe(error.what()));
}

// Tells the user that the word list read with --fold-accents is not UTF-8, and where: its
// letters in another encoding are no words then, and nothing else would say why.
void WarnNotUtf8(const TInputFiles& files, const std::string& fileName, const TNotUtf8& where) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", where.Byte);
    PrintMessage("warning: " + files.Describe(fileName) + " is not UTF-8 (byte " + byte +
                 " in line " + std::to_string(where.Line) +
                 "): only its UTF-8 letters are folded, and every other byte above 127 splits a "
                 "word");
}

// Opens the dictionary the options name, or the large one of Dic.ini; with --phone
// --fold-accents a word list is read with its accents folded, and one that is not UTF-8 is
// named. Throws EInOutError.
void LoadDictionary(TDic& dictionary, const TOptions& options, TInputFiles& files) {
    const bool foldAccents = options.Phone && options.FoldAccents;
    std::optional<TNotUtf8> notUtf8;
    if (options.HasDictionary && foldAccents) {
        notUtf8 = OpenPhoneDictionary(dictionary, files.Readable(options.Dictionary), true);
    } else if (options.HasDictionary) {
        dictionary.OpenDictionary(files.Readable(options.Dictionary));
    } else {
        dictionary.OpenLargeDictionary();
        // The large dictionary is found through Dic.ini; a word list there is read again, folded.
        if (foldAccents && !dictionary.FileName.empty()) {
            notUtf8 = OpenPhoneDictionary(dictionary, dictionary.FileName, true);
        }
    }
    if (notUtf8) {
        WarnNotUtf8(files, dictionary.FileName, *notUtf8);
    }
}

int OpenRequestedDictionary(TDic& dictionary, const TOptions& options, TInputFiles& files) {
    if (!NeedsDictionary(options)) {
        return -1;
    }
    try {
        LoadDictionary(dictionary, options, files);
    } catch (const EInOutError& error) {
        Report(files, error);
        return ExitNoDictionary;
    }
    // A successful open always names its file; the not-found message has been shown otherwise.
    return dictionary.FileName.empty() ? ExitNoDictionary : -1;
}

// Marks the words of every --exclude file excluded, then writes the dictionary for --save: to
// standard output, or to its file, which ends a run without requests.
int ExcludeAndSave(TDic& dictionary, const TOptions& options, TInputFiles& files,
                   TStdWriter& output) {
    try {
        for (const std::string& exclude : options.Excludes) {
            if (!NeedsDictionary(options)) {
                break;
            }
            if (!FileExists(files.Readable(exclude))) {
                throw EInOutError("Exclusion file " + exclude + " not found");
            }
            dictionary.ExcludeWordsOf(files.Readable(exclude));
        }
        if (IsStandardStream(options.Save)) {
            output.Out(dictionary.WordList.Lines());
        } else if (!options.Save.empty()) {
            dictionary.SaveToFile(options.Save);
            if (options.Requests.empty()) {
                return ExitSuccess;
            }
        }
    } catch (const EInOutError& error) {
        Report(files, error);
        return ExitFailure;
    }
    return -1;
}

// Answers the requests of --phone or --to-digits; ExitUsage when some request was no number.
int AnswerPhoneRequests(TDic& dictionary, const TOptions& options, int jobs, TStdWriter& output) {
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
    run.Settings.Whole = options.Whole;
    run.Settings.Shortest = options.Shortest;
    run.Count = options.Count;
    run.Rank = options.Rank;
    run.Spell = options.Spell;
    run.Jobs = jobs;
    // A word no rendering can hold is said at once, since its numbers would come out empty.
    for (const std::string& word : options.Spell) {
        if (static_cast<int>(word.size()) < options.Shortest) {
            output.Err(ProgramMessage("--spell " + word +
                                      ": shorter than --shortest, so no rendering holds it"));
        } else if (finder && !finder->HasWord(word)) {
            output.Err(ProgramMessage(
                "--spell " + word +
                ": not a word of the dictionary (or excluded), so no rendering holds it"));
        }
    }
    run.Inputs = options.Requests;
    return RunPhoneRequests(finder.get(), run, output) ? ExitUsage : ExitSuccess;
}

// Answers the requests in the mode asked for; none when --save - has taken standard output.
// ExitUsage when some request was refused.
int AnswerRequests(TDic& dictionary, const TOptions& options, TStdWriter& output) {
    if (IsStandardStream(options.Save)) {
        return ExitSuccess;
    }
    const int jobs = options.Jobs > 0 ? options.Jobs : AvailableJobs();
    if (options.Phone || options.ToDigits) {
        return AnswerPhoneRequests(dictionary, options, jobs, output);
    }
    const bool refused =
        options.Requests.size() == 1
            ? AnswerRequest(dictionary, options.Requests[0], options.Count, output)
            : AnswerBatch(dictionary, options.Requests, options.Count, jobs, output);
    return refused ? ExitUsage : ExitSuccess;
}

int Run(int argc, char** argv) {
    TOptions options;
    if (int status = ParseOptions(argc, argv, options); status >= 0) {
        return status;
    }
    if (int status = CheckStandardStreams(options); status >= 0) {
        return status;
    }
    SetUserInterface(&CliUserInterface);
    TInputFiles files;
    CreateMainDictionary();
    TDic& dictionary = *MainDictionary;
    if (int status = OpenRequestedDictionary(dictionary, options, files); status >= 0) {
        return status;
    }
    // One writer for every mode. An interactive user sees each answer of a batch as soon as it
    // is ready; a pipe gets full buffers.
    TStdWriter output(::isatty(STDOUT_FILENO) != 0);
    if (int status = ExcludeAndSave(dictionary, options, files, output); status >= 0) {
        return status;
    }
    int status = ExitSuccess;
    try {
        status = AnswerRequests(dictionary, options, output);
    } catch (...) {
        // What was answered before a failure (a read, a write, memory) still goes out, ahead of
        // the failure's message.
        static_cast<void>(output.Finish());
        throw;
    }
    if (!output.Finish()) {
        PrintMessage(output.Failure());
        return ExitFailure;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // Before any file is opened: a closed standard stream must not be taken by one.
    if (!HoldStandardDescriptors()) {
        PrintMessage("cannot hold a closed standard stream");
        return ExitFailure;
    }
    FitHeapsToAddressSpace(); // before any thread starts
    // A file-size limit makes a write fail with an error the program reports, instead of a
    // signal that would end it and leave a temporary file behind.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        PrintMessage("not enough memory");
        return ExitNoMemory;
    } catch (const std::exception& error) {
        PrintMessage(error.what());
        return ExitFailure;
    }
}
