// The page's binding to the core: each call answers one request as the command line would, and
// leaves what wendrake-cli would write to standard output and standard error, with its exit
// status, for the page to take (WendrakeResult). The dictionaries live in the
// module's in-memory file system, one folder for each file opened, so that the words of a page
// are those of the last file that opened well, and a failed open leaves them as they were.
//
// The page's script (interface.js) passes every text as UTF-8 bytes with their length and turns
// the results back into text; nothing here touches the page itself.
#include <emscripten.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "base/InOutError.h"
#include "base/MessageText.h"
#include "dictionary/UDict.h"
#include "phone/PhoneDictionary.h"
#include "phone/PhoneWords.h"
#include "platform/UserInterface.h"
#include "words/WordFinder.h"

namespace {

// The command line's exit statuses and the name before each of its messages.
constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr int ExitNoDictionary = 3;
constexpr int ExitNoMemory = 3;
constexpr const char* ProgramName = "wendrake-cli";
constexpr const char* NoRenderingLine = "No words fit this number.";

// What the last call wrote, as the two standard streams would hold it.
std::string Output;
std::string Errors;

// The most bytes of output a call keeps: the rest of a longer result is dropped at a line's end
// and Truncated set, so that a result of billions of lines neither exhausts the module's memory
// nor makes a text larger than the page can hold.
std::size_t OutputLimit = 0;
bool Truncated = false;
struct TOutputFull {};

void Out(std::string_view bytes) {
    if (bytes.size() <= OutputLimit - Output.size()) {
        Output.append(bytes);
        return;
    }
    Output.append(bytes.substr(0, OutputLimit - Output.size()));
    Output.erase(Output.rfind('\n') + 1); // npos + 1 == 0: no whole line at all
    Truncated = true;
    throw TOutputFull();
}

// A message as the command line writes it: after the program's name, every byte that would act
// on a terminal escaped.
void Message(std::string_view text) {
    Errors.append(ProgramName).append(": ").append(PrintableText(text)).push_back('\n');
}

// The command line's own user interface: messages go to standard error, no dialog is run.
class TWebUserInterface : public TUserInterface {
public:
    bool RunOpenDialog(TOpenDialog&) override { return false; }
    void ShowMessage(const std::string& text) override { Message(text); }
    TCursor GetCursor() override { return Cursor; }
    void SetCursor(TCursor cursor) override { Cursor = cursor; }
    void ReportError(const std::exception& error) override { Message(error.what()); }

private:
    TCursor Cursor = TCursor::Default;
};

TWebUserInterface WebUserInterface;

class TOutputText : public TTextSink {
public:
    void Write(std::string_view bytes) override { Out(bytes); }
};

// The dictionary of the page, read as it is for requests and for phone numbers, and read again
// with its accents folded for phone numbers that ask for that, and the phone finder over each,
// made at first need.
struct TOpenedDictionary {
    std::string Folder; // the in-memory folder holding the file, with its trailing '/'
    std::string Name;   // the file's name, as the page gave it
    std::unique_ptr<TDic> Plain;
    std::unique_ptr<TPhoneWords> PlainFinder;
    std::unique_ptr<TDic> Folded;
    std::unique_ptr<TPhoneWords> FoldedFinder;
    // The warning the command line gives at each folded open of a text that is not UTF-8.
    std::string FoldedWarning;

    // REQUIRES: the working folder is Folder, as OpenDictionary leaves it.
    TDic& Dictionary(bool foldAccents) {
        if (!foldAccents) {
            return *Plain;
        }
        if (!Folded) {
            auto folded = std::make_unique<TDic>(Folder);
            const std::optional<TNotUtf8> notUtf8 = OpenPhoneDictionary(*folded, Name, true);
            if (notUtf8) {
                char byte[8];
                std::snprintf(byte, sizeof byte, "0x%02X", notUtf8->Byte);
                FoldedWarning = "warning: " + folded->FileName + " is not UTF-8 (byte " + byte +
                                " in line " + std::to_string(notUtf8->Line) +
                                "): only its UTF-8 letters are folded, and every other byte above "
                                "127 splits a word";
            }
            Folded = std::move(folded);
        }
        if (!FoldedWarning.empty()) {
            Message(FoldedWarning);
        }
        return *Folded;
    }

    const TPhoneWords& Finder(bool foldAccents) {
        std::unique_ptr<TPhoneWords>& finder = foldAccents ? FoldedFinder : PlainFinder;
        TDic& dictionary = Dictionary(foldAccents);
        if (!finder) {
            finder = std::make_unique<TPhoneWords>(dictionary);
        }
        return *finder;
    }
};

std::unique_ptr<TOpenedDictionary> Current;
unsigned OpenedFolders = 0;

// A file's name as the page gives it must name one file of its folder.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

void RemoveFolder(const TOpenedDictionary& opened) {
    ::unlink((opened.Folder + opened.Name).c_str());
    ::rmdir(opened.Folder.c_str());
}

// Writes bytes as the file name in a new folder. Throws EInOutError when the file system
// refuses.
std::unique_ptr<TOpenedDictionary> StoreFile(const std::string& name, std::string_view bytes) {
    auto opened = std::make_unique<TOpenedDictionary>();
    opened->Folder = "/dictionary-" + std::to_string(++OpenedFolders) + "/";
    opened->Name = name;
    if (::mkdir(opened->Folder.c_str(), 0700) != 0) {
        throw EInOutError("cannot keep " + name + " in the page's memory");
    }
    std::FILE* file = std::fopen((opened->Folder + name).c_str(), "wb");
    bool written = file != nullptr;
    if (file != nullptr) {
        written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        written = std::fclose(file) == 0 && written;
    }
    if (!written) {
        RemoveFolder(*opened);
        throw EInOutError("cannot keep " + name + " in the page's memory");
    }
    return opened;
}

// Opens the dictionary in bytes as `wendrake-cli --dictionary name` does. Its messages name the
// file as given: the file is opened by that name from its folder.
int OpenDictionary(const std::string& name, std::string_view bytes) {
    if (!IsPlainFileName(name)) {
        Message("a dictionary's name is a file's name, without '/' or NUL bytes: \"" + name + "\"");
        return ExitUsage;
    }
    std::unique_ptr<TOpenedDictionary> opened = StoreFile(name, bytes);
    const std::string previousFolder = Current ? Current->Folder : "/";
    try {
        if (::chdir(opened->Folder.c_str()) != 0) {
            throw EInOutError("cannot open " + name + " in the page's memory");
        }
        opened->Plain = std::make_unique<TDic>(opened->Folder);
        opened->Plain->OpenDictionary(name);
        // Requests find their words in the digit-key index from the first on, as the command
        // line's batches do: a page answers many.
        if (!opened->Plain->FileName.empty()) {
            PrepareSharedRequests(*opened->Plain);
        }
    } catch (...) {
        ::chdir(previousFolder.c_str());
        RemoveFolder(*opened);
        throw;
    }
    if (opened->Plain->FileName.empty()) {
        ::chdir(previousFolder.c_str());
        RemoveFolder(*opened);
        return ExitNoDictionary;
    }
    if (Current) {
        RemoveFolder(*Current);
    }
    Current = std::move(opened);
    return ExitSuccess;
}

TDic* Dictionary() {
    if (!Current) {
        Message("no dictionary is open");
    }
    return Current ? Current->Plain.get() : nullptr;
}

int Digits(std::string_view text, bool count) {
    TDic* dictionary = Dictionary();
    if (dictionary == nullptr) {
        return ExitNoDictionary;
    }
    const TRequest answered(*dictionary, text);
    if (count) {
        Out(answered.LineCount() + "\n");
        return ExitSuccess;
    }
    TOutputText sink;
    answered.EmitText("", sink);
    return ExitSuccess;
}

void Line(std::string_view text) {
    std::string line(text);
    line.push_back('\n');
    Out(line);
}

struct TPhoneCall {
    TPhoneSettings Settings;
    bool Count = false;
    bool FoldAccents = false;
};

int Phone(std::string_view text, const TPhoneCall& call) {
    if (Dictionary() == nullptr) {
        return ExitNoDictionary;
    }
    const TPhoneWords& finder = Current->Finder(call.FoldAccents);
    const TPhoneNumber number = ParsePhoneNumber(text, call.Settings.Region);
    if (!number.Ok()) {
        Message(number.Message);
        return ExitUsage;
    }
    if (!number.Valid) {
        Message(number.Note);
    }
    if (call.Count) {
        Line(std::to_string(finder.Count(number, call.Settings)));
        return ExitSuccess;
    }
    bool any = false;
    if (call.Settings.All) {
        finder.ForEachRendering(number, call.Settings, [&any](std::string_view rendering) {
            any = true;
            Line(rendering);
        });
    } else {
        for (const std::string& rendering : finder.Find(number, call.Settings)) {
            any = true;
            Line(rendering);
        }
    }
    if (!any) {
        Line(NoRenderingLine);
    }
    return ExitSuccess;
}

int ToDigits(std::string_view text, const std::string& region) {
    const TDigitsText digits = WordsToDigits(text, region);
    if (!digits.Ok()) {
        Message(digits.Message);
        return ExitUsage;
    }
    Line(digits.Line());
    return ExitSuccess;
}

// Where the last call's output and messages are, for the page to read in one step: five 32-bit
// words.
struct TWebResult {
    const char* Output;
    std::size_t OutputSize;
    const char* Errors;
    std::size_t ErrorsSize;
    int Truncated; // 1 when the output was cut at its limit
};
TWebResult Result{};

template <typename TCall> int RunCall(TCall call) {
    try {
        return call();
    } catch (const TOutputFull&) {
        return ExitSuccess;
    } catch (const EInOutError& error) {
        Message(error.what());
        return ExitNoDictionary;
    } catch (const std::bad_alloc&) {
        Message("not enough memory");
        return ExitNoMemory;
    } catch (const std::exception& error) {
        Message(error.what());
        return ExitFailure;
    }
}

// Runs one call with fresh streams; whatever it throws is its message and status, as the
// command line's boundary gives them.
template <typename TCall> int Answer(std::size_t limit, TCall call) {
    Output.clear();
    Errors.clear();
    OutputLimit = limit;
    Truncated = false;
    SetUserInterface(&WebUserInterface);
    const int status = RunCall(call);
    Result = {Output.data(), Output.size(), Errors.data(), Errors.size(), Truncated ? 1 : 0};
    return status;
}

std::string_view Bytes(const char* text, std::size_t size) {
    return size == 0 ? std::string_view() : std::string_view(text, size);
}

} // namespace

// Each call takes its text as size bytes and keeps at most limit bytes of output (see
// TWebResult); it returns the command line's exit status.
extern "C" {

EMSCRIPTEN_KEEPALIVE int WendrakeOpenDictionary(const char* name, std::size_t nameSize,
                                                const char* bytes, std::size_t size) {
    return Answer(
        0, [=] { return OpenDictionary(std::string(Bytes(name, nameSize)), Bytes(bytes, size)); });
}

EMSCRIPTEN_KEEPALIVE int WendrakeDigits(const char* text, std::size_t size, int count,
                                        std::size_t limit) {
    return Answer(limit, [=] { return Digits(Bytes(text, size), count != 0); });
}

// region: two capital letters, or empty for the browser's language's country; top, last and
// shortest as the options of the same names (checked by the page's script), last 0 for none.
EMSCRIPTEN_KEEPALIVE int WendrakePhone(const char* text, std::size_t size, const char* region,
                                       int top, int all, int count, int last, int whole,
                                       int shortest, int foldAccents, std::size_t limit) {
    return Answer(limit, [=] {
        TPhoneCall call;
        call.Settings.Region = region;
        call.Settings.Top = top;
        call.Settings.All = all != 0;
        call.Settings.Last = last;
        call.Settings.Whole = whole != 0;
        call.Settings.Shortest = shortest;
        call.Count = count != 0;
        call.FoldAccents = foldAccents != 0;
        return Phone(Bytes(text, size), call);
    });
}

EMSCRIPTEN_KEEPALIVE int WendrakeToDigits(const char* text, std::size_t size, const char* region,
                                          std::size_t limit) {
    return Answer(limit, [=] { return ToDigits(Bytes(text, size), region); });
}

// The number of words in the open dictionary, and its file's name.
EMSCRIPTEN_KEEPALIVE std::size_t WendrakeWordCount() {
    return Current ? static_cast<std::size_t>(Current->Plain->WordList.Count()) : 0;
}

// size bytes of text as the command line's messages quote an argument (QuotedText), as the
// output of the call, so that the page's script gives the command line's usage errors.
EMSCRIPTEN_KEEPALIVE int WendrakeQuoted(const char* text, std::size_t size) {
    return Answer(std::size_t{1} << 20, [=] {
        Out(QuotedText(Bytes(text, size)));
        return ExitSuccess;
    });
}

// 1 when libphonenumber knows region (two letters of either case).
EMSCRIPTEN_KEEPALIVE int WendrakeIsKnownRegion(const char* region) {
    return IsKnownPhoneRegion(region) ? 1 : 0;
}

// The last call's TWebResult, valid until the next call.
EMSCRIPTEN_KEEPALIVE const TWebResult* WendrakeResult() {
    return &Result;
}

// Gives back the memory of the last call's output once the page has taken it; the page calls it
// after a long result, and keeps the room of an ordinary one for the next.
EMSCRIPTEN_KEEPALIVE void WendrakeReleaseOutput() {
    std::string().swap(Output);
    std::string().swap(Errors);
    Result = {};
}
}
