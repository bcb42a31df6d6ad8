#include "PhoneWords.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AsciiCase.h"
#include "DigitIndex.h"
#include "FileSystem.h"
#include "LineReaders.h"
#include "PhoneKeyTable.h"
#include "PhoneSearch.h"
#include "UDict.h"
#include "UserInterface.h"

namespace {

// True when folder (with its links resolved, as ProgramFolder gives it) lies in the build tree
// that made this program.
bool IsInsideBuildTree(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path tree =
        std::filesystem::weakly_canonical(WENDRAKE_BUILD_TREE, error);
    if (error) {
        return false;
    }
    const std::string treeFolder = tree.string() + "/";
    return folder.compare(0, treeFolder.size(), treeFolder) == 0;
}

// libphonenumber, reached through our module, loaded at the first need and kept for the run.
class TPhoneLibrary {
public:
    using TCheck = int (*)(const char*, const char*, char*, std::size_t);
    using TRegions = std::size_t (*)(char*, std::size_t);

    static const TPhoneLibrary& Get() {
        static const TPhoneLibrary library;
        return library;
    }

    TCheck Check = nullptr;
    TRegions Regions = nullptr;
    std::string Error; // why the module is missing, when Check is null

private:
    // The module beside the program (a build tree), then where an installed program's lives,
    // then in the build tree that made the program, for tests that run from their own folders.
    // That last place is asked only by a program inside that tree: an installed program never
    // loads code from wherever it was built.
    TPhoneLibrary() {
        const std::string folder = ProgramFolder();
        std::vector<std::string> candidates = {
            folder + WENDRAKE_PHONE_MODULE,
            folder + WENDRAKE_PHONE_MODULE_FROM_BIN WENDRAKE_PHONE_MODULE};
        if (IsInsideBuildTree(folder)) {
            candidates.emplace_back(WENDRAKE_PHONE_MODULE_BUILT WENDRAKE_PHONE_MODULE);
        }
        for (const std::string& candidate : candidates) {
            if (!FileExists(candidate)) {
                continue;
            }
            void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (module == nullptr) {
                const char* reason = dlerror();
                Error = reason != nullptr ? reason : "cannot load " + candidate;
                return;
            }
            Check = reinterpret_cast<TCheck>(dlsym(module, "WendrakeCheckPhoneNumber"));
            Regions = reinterpret_cast<TRegions>(dlsym(module, "WendrakePhoneRegions"));
            if (Check == nullptr || Regions == nullptr) {
                Check = nullptr;
                Regions = nullptr;
                Error = candidate + " is not the phone-number module";
            }
            return;
        }
        Error = std::string(WENDRAKE_PHONE_MODULE) + " is missing beside the program and in " +
                folder + WENDRAKE_PHONE_MODULE_FROM_BIN;
    }
};

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '-' || c == '.' || c == '/' || c == '(' || c == ')';
}

std::string UpperRegion(std::string_view region) {
    std::string upper(region);
    for (char& c : upper) {
        c = UpperAscii(c);
    }
    return upper;
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// The whole UTF-8 character at text[at], or the single byte when it starts none.
std::string_view CharacterAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    size = std::min(size, text.size() - at);
    for (std::size_t k = 1; k < size; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) {
            size = 1;
            break;
        }
    }
    return text.substr(at, size);
}

// Reads the characters of text; on success number holds Plus and Groups, and Error is None.
void ScanNumber(std::string_view text, TPhoneNumber& number) {
    bool split = true;
    int digits = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        char digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c;
        } else {
            digit = KeypadDigit(c);
        }
        if (digit != 0) {
            if (split) {
                number.Groups.emplace_back();
                split = false;
            }
            number.Groups.back() += digit;
            ++digits;
        } else if (IsSeparator(c)) {
            split = true;
        } else if (c == '+' && digits == 0 && !number.Plus) {
            number.Plus = true;
        } else {
            number.Error = TPhoneError::BadCharacter;
            number.Message = Quoted(text) +
                             " is not a phone number: " + Quoted(CharacterAt(text, at)) +
                             " is not a digit, a letter or a separator";
            return;
        }
    }
    if (digits == 0) {
        number.Error = TPhoneError::Empty;
        number.Message = Quoted(text) + " is not a phone number: it holds no digit";
    } else if (digits > MaxPhoneDigits) {
        number.Error = TPhoneError::TooManyDigits;
        number.Message = Quoted(text) + " is not a phone number: it has " + std::to_string(digits) +
                         " digits, more than " + std::to_string(MaxPhoneDigits);
    }
    if (number.Error != TPhoneError::None) {
        number.Groups.clear();
        number.Plus = false;
    }
}

// Asks libphonenumber whether number is valid for its country or region, and sets Valid,
// International and Note.
void CheckNumber(TPhoneNumber& number) {
    const TPhoneLibrary& library = TPhoneLibrary::Get();
    int valid = -1;
    if (library.Check != nullptr) {
        std::string digits;
        if (number.Plus) {
            digits += '+';
        }
        digits += number.Digits();
        char international[64];
        valid = library.Check(digits.c_str(), number.Region.c_str(), international,
                              sizeof international);
        if (valid == 1) {
            number.Valid = true;
            number.International = international;
            return;
        }
    }
    if (valid == 0) {
        number.Reason = number.Plus ? "not a valid international number"
                                    : "not a valid number in region " + number.Region;
    } else {
        number.Reason =
            "cannot be checked: " + (library.Check != nullptr ? "the check failed" : library.Error);
    }
    number.Note = Quoted(number.Text) + ": " + number.Reason;
}

} // namespace

std::string TPhoneNumber::Digits() const {
    std::string digits;
    for (const std::string& group : Groups) {
        digits += group;
    }
    return digits;
}

std::string TPhoneNumber::Normalized() const {
    std::string text = Plus ? "+" : "";
    for (std::size_t g = 0; g < Groups.size(); ++g) {
        if (g > 0) {
            text += '-';
        }
        text += Groups[g];
    }
    return text;
}

TPhoneNumber ParsePhoneNumber(std::string_view text, const std::string& region) {
    TPhoneNumber number;
    number.Text = std::string(text);
    number.Region = UpperRegion(region.empty() ? DefaultPhoneRegion() : region);
    ScanNumber(text, number);
    if (number.Ok()) {
        CheckNumber(number);
    }
    return number;
}

std::string TDigitsText::Line() const {
    return Digits + '\t' + (Valid ? International : Note);
}

TDigitsText WordsToDigits(std::string_view text, const std::string& region) {
    TDigitsText result;
    const TPhoneNumber number = ParsePhoneNumber(text, region);
    if (!number.Ok()) {
        result.Error = number.Error;
        result.Message = number.Message;
        return result;
    }
    result.Digits = std::string(text);
    for (char& c : result.Digits) {
        if (const char digit = KeypadDigit(c); digit != 0) {
            c = digit;
        }
    }
    result.Valid = number.Valid;
    result.International = number.International;
    result.Note = number.Reason;
    return result;
}

char KeypadDigit(char letter) {
    return StandardKeypadDigit(static_cast<unsigned char>(LowerAscii(letter)));
}

std::string DefaultPhoneRegion() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        // language[_territory][.codeset][@modifier]
        std::string_view locale(value);
        locale = locale.substr(0, locale.find_first_of(".@"));
        const std::size_t underscore = locale.find('_');
        if (underscore != std::string_view::npos &&
            IsKnownPhoneRegion(locale.substr(underscore + 1))) {
            return UpperRegion(locale.substr(underscore + 1));
        }
        break;
    }
    return "US";
}

bool IsKnownPhoneRegion(std::string_view region) {
    if (region.size() != 2) {
        return false;
    }
    // Without the module no region can be checked; any two letters then pass, and the numbers
    // say that they could not be checked.
    static const std::string regions = [] {
        const TPhoneLibrary& library = TPhoneLibrary::Get();
        std::string all(library.Regions != nullptr ? library.Regions(nullptr, 0) : 0, '\0');
        if (!all.empty()) {
            std::vector<char> bytes(all.size() + 1);
            all.assign(bytes.data(), library.Regions(bytes.data(), bytes.size()));
        }
        return all;
    }();
    const std::string upper = UpperRegion(region);
    if (regions.empty()) {
        return upper[0] >= 'A' && upper[0] <= 'Z' && upper[1] >= 'A' && upper[1] <= 'Z';
    }
    for (std::size_t at = 0; at + 2 <= regions.size(); at += 2) {
        if (regions.compare(at, 2, upper) == 0) {
            return true;
        }
    }
    return false;
}

namespace {

// The base letters of U+0100 to U+017F (Latin Extended-A); '?' marks the two ligatures that
// fold to two letters and are handled apart.
constexpr std::string_view ExtendedA = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkk"
                                       "LlLlLlLlLlNnNnNnnNnOoOoOo??RrRrRrSsSsSsSsTtTtTtUuUuUuUu"
                                       "UuUuWwYyYZzZzZzs";
static_assert(ExtendedA.size() == 0x80);

// The base letters of U+00C0 to U+00FF (Latin-1 letters); blank for × and ÷.
constexpr std::array<std::string_view, 0x40> Latin1 = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
    "D", "N", "O", "O", "O", "O", "O",  " ", "O", "U", "U", "U", "U", "Y", "TH", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  " ", "o", "u", "u", "u", "u", "y", "th", "y"};

// The folded form of code point, appended to out.
void AppendFolded(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code >= 0xC0 && code < 0x100) {
        out += Latin1[code - 0xC0];
    } else if (code >= 0x100 && code < 0x180) {
        switch (code) {
        case 0x132:
            out += "IJ";
            break;
        case 0x133:
            out += "ij";
            break;
        case 0x152:
            out += "OE";
            break;
        case 0x153:
            out += "oe";
            break;
        default:
            out += ExtendedA[code - 0x100];
        }
    } else if (code >= 0x300 && code < 0x370) {
        // A combining accent leaves its base letter as it is.
    } else {
        out += ' ';
    }
}

} // namespace

namespace {

// The size of the UTF-8 character at text[at], its code point in code; 0 when the bytes there
// are no character (a stray or missing continuation byte, an overlong form, a surrogate).
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t size = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead < 0xE0) {
        size = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        size = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        size = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() - at < size) {
        return 0;
    }
    for (std::size_t k = 1; k < size; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (size == 3 && code < 0x800) || (size == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code < 0xE000) || code >= 0x110000) {
        return 0;
    }
    return size;
}

} // namespace

std::string FoldAccents(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t code = 0;
        const std::size_t size = DecodeUtf8(utf8, at, code);
        if (size == 0) {
            out += ' ';
            ++at;
            continue;
        }
        AppendFolded(code, out);
        at += size;
    }
    return out;
}

namespace {

// True when the bytes up to the first line break are valid UTF-8: a word-list text then, since
// the first entry of a compressed dictionary starts with a header byte that no UTF-8 text holds
// there.
bool FirstLineIsUtf8(std::string_view bytes) {
    const std::string_view line = bytes.substr(0, bytes.find_first_of("\r\n"));
    for (std::size_t at = 0; at < line.size();) {
        char32_t code = 0;
        const std::size_t size = DecodeUtf8(line, at, code);
        if (size == 0) {
            return false;
        }
        at += size;
    }
    return true;
}

// The word-list text rules over already folded text: every run of a to z after A to Z are
// lowered is a word; the words sorted, each once.
void LoadFoldedWordList(std::string text, TStringList& list) {
    text = ReadableText(std::move(text));
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        const char c = at < text.size() ? LowerAscii(text[at]) : ' ';
        if (c >= 'a' && c <= 'z') {
            text[at] = c;
            continue;
        }
        if (at > start) {
            words.push_back(std::string_view(text).substr(start, at - start));
        }
        start = at + 1;
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    std::string_view previousWord;
    for (std::string_view word : words) {
        list.Add(EncodeEntry(previousWord, word, false, false, false));
        previousWord = word;
    }
}

} // namespace

void OpenPhoneDictionary(TDic& dictionary, const std::string& fileName, bool foldAccents) {
    if (!foldAccents || fileName.empty() || !FileExists(fileName)) {
        dictionary.OpenDictionary(fileName);
        return;
    }
    std::string bytes = ReadFileBytes(fileName);
    const bool text = bytes.empty() || static_cast<unsigned char>(bytes[0]) < EntryAlwaysSet ||
                      FirstLineIsUtf8(bytes);
    if (!text) {
        dictionary.OpenDictionary(fileName);
        return;
    }
    TBusyCursor busy;
    TStringList loaded;
    LoadFoldedWordList(FoldAccents(bytes), loaded);
    dictionary.WordList.Swap(loaded);
    dictionary.RebuildLetterIndex();
    dictionary.FileName = fileName;
}

namespace {

// The search each thread reuses, so that a number costs no allocation once the buffers have
// grown; a call made while the thread's search is busy (from inside a visit) gets its own.
class TSearchLease {
public:
    TSearchLease() {
        if (Busy) {
            Own = std::make_unique<TPhoneSearch>();
        } else {
            Busy = true;
        }
    }
    // Only the lease that took Shared clears Busy. A nested lease owns its search and leaves the
    // flag set, since the outer call is still using Shared.
    ~TSearchLease() {
        if (!Own) {
            Busy = false;
        }
    }
    TSearchLease(const TSearchLease&) = delete;
    TSearchLease& operator=(const TSearchLease&) = delete;
    TPhoneSearch& operator*() { return Own ? *Own : Shared; }

private:
    static thread_local TPhoneSearch Shared;
    static thread_local bool Busy;
    std::unique_ptr<TPhoneSearch> Own;
};

thread_local TPhoneSearch TSearchLease::Shared;
thread_local bool TSearchLease::Busy = false;

// Returns true each time, so the walk runs to its end. It keeps a reference, so the function must
// outlive the visitor.
class TFunctionVisitor : public TRenderingVisitor {
public:
    explicit TFunctionVisitor(const std::function<void(std::string_view)>& visit) : Visit(visit) {}
    bool Rendering(std::string_view text) override {
        Visit(text);
        return true;
    }

private:
    const std::function<void(std::string_view)>& Visit;
};

// Copies each text, since the view dies with the call, and stops the walk at the Top-th one. The
// text is added before the size is tested, so a Top of 0 would still keep one; Find avoids that by
// not walking at all.
class TTopVisitor : public TRenderingVisitor {
public:
    explicit TTopVisitor(int top) : Top(static_cast<std::size_t>(std::max(0, top))) {}
    bool Rendering(std::string_view text) override {
        Best.emplace_back(text);
        return Best.size() < Top;
    }
    std::vector<std::string> Best;

private:
    std::size_t Top;
};

} // namespace

struct TPhoneWords::TImpl {
    TDigitIndex OwnIndex; // empty when the dictionary's index serves
    // Points at the member above until a constructor redirects it, so a copied TImpl would point
    // into the object it came from.
    const TDigitIndex* Index = &OwnIndex;
    TPhoneKeyTable Table;

    // The words of a key come from the digit-key index, without the excluded ones.
    class TSource : public TWordSource {
    public:
        explicit TSource(const TDigitIndex& index) : Index(index) {}
        void Words(std::string_view key, TPhoneSearch& search) override {
            Index.ForEachWord(key, [&search](std::string_view word, unsigned char header) {
                if ((header & EntryExcluded) == 0) {
                    search.AddWord(word, static_cast<int>(TPhoneKeyTable::TierOf(header)));
                }
            });
        }

    private:
        const TDigitIndex& Index;
    };

    // Fills search with the keys that may hold words on number under settings and prepares
    // it; false when number is not one.
    bool Fill(TPhoneSearch& search, const TPhoneNumber& number,
              const TPhoneSettings& settings) const {
        if (!number.Ok()) {
            return false;
        }
        const std::string digits = number.Digits();
        if (digits.empty() || digits.size() > static_cast<std::size_t>(TPhoneSearch::MaxDigits)) {
            return false;
        }
        std::uint32_t splitBefore = 0;
        std::size_t at = 0;
        for (const std::string& group : number.Groups) {
            if (at > 0) {
                // For groups 356 and 9377, at is 3 when the second group comes, so bit 3 is set.
                // The first group sets no bit, and the size check above keeps at below 15.
                splitBefore |= 1U << at;
            }
            at += group.size();
        }
        const int size = static_cast<int>(digits.size());
        const int shortest = std::max(1, settings.Shortest);
        search.Reset(digits, splitBefore, number.Plus, shortest);
        // With 11 digits and Last 7, words start at index 4 or later; a Last longer than the
        // number gives 0.
        const int firstWordStart = settings.Last > 0 ? std::max(0, size - settings.Last) : 0;
        // Every key's code first, with its bucket fetched ahead, so that the probes that follow
        // wait for memory together rather than one after another.
        struct TProbe {
            std::uint64_t Code;
            int Start, Length;
        };
        // One slot for each pair of start and length: 15 + 14 + ... + 1 = 120.
        TProbe probes[TPhoneSearch::MaxDigits * (TPhoneSearch::MaxDigits + 1) / 2];
        int probeCount = 0;
        for (int i = firstWordStart; i < size; ++i) {
            std::uint64_t code = 0;
            for (int length = 1; i + length <= size; ++length) {
                const char digit = digits[static_cast<std::size_t>(i + length - 1)];
                // A 0 or 1 carries no letters, so every longer key from i is ruled out too. In
                // 18003569377, start 1 reaches only length 1, while start 4 reaches length 7.
                if (digit < '2') {
                    break;
                }
                // Extended even below shortest, because the codes of longer keys build on it.
                code = TPhoneKeyTable::Extend(code, digit);
                if (length >= shortest) {
                    probes[probeCount] = {TPhoneKeyTable::Code(code, length), i, length};
                    Table.Prefetch(probes[probeCount++].Code);
                }
            }
        }
        for (int p = 0; p < probeCount; ++p) {
            if (const unsigned tiers = Table.Tiers(probes[p].Code)) {
                search.AddKey(probes[p].Start, probes[p].Length, tiers);
            }
        }
        search.Prepare();
        return true;
    }
};

TPhoneWords::TPhoneWords(TDic& dictionary) : Impl(std::make_unique<TImpl>()) {
    Impl->Index = &dictionary.DigitIndex();
    Impl->Table.Build(dictionary);
}

TPhoneWords::TPhoneWords(const TDic& dictionary) : Impl(std::make_unique<TImpl>()) {
    Impl->OwnIndex.Build(dictionary);
    Impl->Table.Build(dictionary);
}

TPhoneWords::~TPhoneWords() = default;

std::vector<std::string> TPhoneWords::Find(const TPhoneNumber& number,
                                           const TPhoneSettings& settings) const {
    TTopVisitor top(settings.Top);
    TSearchLease search;
    if (settings.Top > 0 && Impl->Fill(*search, number, settings)) {
        TImpl::TSource source(*Impl->Index);
        (*search).Walk(source, top);
    }
    return std::move(top.Best);
}

void TPhoneWords::ForEachRendering(const TPhoneNumber& number, const TPhoneSettings& settings,
                                   const std::function<void(std::string_view)>& visit) const {
    TFunctionVisitor visitor(visit);
    TSearchLease search;
    if (Impl->Fill(*search, number, settings)) {
        TImpl::TSource source(*Impl->Index);
        (*search).Walk(source, visitor);
    }
}

// Works from word counts position by position and builds no text, but it fetches the words of
// every key added. Top plays no part.
std::uint64_t TPhoneWords::Count(const TPhoneNumber& number, const TPhoneSettings& settings) const {
    TSearchLease search;
    if (!Impl->Fill(*search, number, settings)) {
        return 0;
    }
    TImpl::TSource source(*Impl->Index);
    return (*search).Count(source);
}

std::size_t TPhoneWords::MemoryUsed() const {
    return Impl->OwnIndex.MemoryUsed() + Impl->Table.MemoryUsed();
}

std::size_t TPhoneWords::KeyTableMemoryUsed() const {
    return Impl->Table.MemoryUsed();
}
