/*
 * Turns a number and its settings into a prepared TPhoneSearch, then has that search walk its
 * renderings into a visitor or count them. Fill is the half that all these calls share: it looks
 * up in the cost table each run of digits that may hold a word, and hands the search the runs that
 * have costs. The words themselves are read later, through TSource, when the search asks for a
 * key. The state a search writes belongs to the thread or to the call, lent by TSearchLease, so
 * the const methods leave the finder's own members as they are.
 */
#include "phone/PhoneWords.h"
#include "base/DigitKeys.h"
#include "dictionary/list/DicEntry.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/AsciiCase.h"
#include "dictionary/UDict.h"
#include "dictionary/index/DigitIndex.h"
#include "phone/CommonWords.h"
#include "phone/PhoneKeyTable.h"
#include "phone/PhoneSearch.h"
#include "platform/UserInterface.h"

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
    // Only the lease that raised Busy lowers it. If an inner lease did so, the next nested call
    // would take Shared while the outer walk is still using it. An exception thrown by a visit
    // unwinds through here too, so the thread's search does not stay marked as busy.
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

class TFunctionVisitor : public TRenderingVisitor {
public:
    explicit TFunctionVisitor(const std::function<void(std::string_view)>& visit) : Visit(visit) {}
    bool Rendering(std::string_view text, int /*score*/) override {
        Visit(text);
        return true;
    }

private:
    const std::function<void(std::string_view)>& Visit;
};

class TTopVisitor : public TRenderingVisitor {
public:
    // A negative top becomes 0 before the cast, which would otherwise make it a huge size.
    explicit TTopVisitor(int top) : Top(static_cast<std::size_t>(std::max(0, top))) {}
    bool Rendering(std::string_view text, int /*score*/) override {
        Best.emplace_back(text);
        // The test follows the adding, so with Top 3 the third rendering ends the walk, but with
        // Top 0 one rendering would still be kept. Find therefore starts no walk unless Top is
        // above 0.
        return Best.size() < Top;
    }
    std::vector<std::string> Best;

private:
    std::size_t Top;
};

} // namespace

struct TPhoneWords::TImpl {
    TDigitIndex OwnIndex; // empty when the dictionary's index serves
    // Points into this same object until a constructor redirects it, so a TImpl must not be copied
    // or moved: the copy would read the first one's index.
    const TDigitIndex* Index = &OwnIndex;
    TPhoneKeyTable Table;

    // The words of a key come from the digit-key index, without the excluded ones, each with
    // its cost from the table.
    class TSource : public TWordSource {
    public:
        TSource(const TDigitIndex& index, const TPhoneKeyTable& table)
            : Index(index), Table(table) {}
        void Words(std::string_view key, TPhoneSearch& search) override {
            // The key's words found together, so that the reads of their groups of the list
            // overlap; the room is kept from one key to the next on the thread.
            thread_local TDigitIndex::TWordsFound found;
            const std::string_view keys[] = {key};
            Index.FindWords(keys, found);
            found.ForEach([this, &search](std::size_t, std::string_view word, unsigned char header,
                                          std::uint32_t position) {
                if ((header & EntryExcluded) == 0) {
                    // The position found through the index is what the table is asked by, so index
                    // and table must be built from the same word list.
                    search.AddWord(word, Table.CostAt(position), Table.LeadsAt(position));
                }
            });
        }

    private:
        const TDigitIndex& Index;
        const TPhoneKeyTable& Table;
    };

    // Fills search with the keys that may hold words on number under settings and prepares
    // it; false when number is not one.
    bool Fill(TPhoneSearch& search, const TPhoneNumber& number,
              const TPhoneSettings& settings) const {
        if (!number.Ok()) {
            return false;
        }
        const std::string digits = number.Digits();
        // Reset takes at most MaxDigits digits, so longer numbers stop here. On each false return
        // the search has not been reset and may still hold an earlier number: callers must not
        // walk or count it.
        if (digits.empty() || digits.size() > static_cast<std::size_t>(TPhoneSearch::MaxDigits)) {
            return false;
        }
        std::uint32_t splitBefore = 0;
        std::size_t at = 0;
        for (const std::string& group : number.Groups) {
            // Groups of 3, 3 and 4 digits set bits 3 and 6. The start of the number is no split,
            // so bit 0 stays clear.
            if (at > 0) {
                splitBefore |= 1U << at;
            }
            at += group.size();
        }
        const int size = static_cast<int>(digits.size());
        const int shortest = std::max(1, settings.Shortest);
        // Last wins over Whole when both are set. With 11 digits, Last 7 starts words at digit 4,
        // and Last 20 at digit 0.
        const int firstWordStart = settings.Last > 0 ? std::max(0, size - settings.Last)
                                   : settings.Whole  ? 0
                                                     : std::clamp(number.SubscriberStart, 0, size);
        search.Reset(digits, splitBefore, number.Plus, shortest, firstWordStart);
        // Every key's code first, with its bucket fetched ahead, so that the probes that follow
        // wait for memory together rather than one after another.
        struct TProbe {
            TPhoneKeyTable::TPlace Place;
            std::uint64_t Code;
            int Start, Length;
        };
        // Room for every run of a number of full length: 15 from the first digit, 14 from the
        // next, down to 1, which makes 120. Shortest 1 can fill it.
        TProbe probes[TPhoneSearch::MaxDigits * (TPhoneSearch::MaxDigits + 1) / 2];
        int probeCount = 0;
        for (int i = firstWordStart; i < size; ++i) {
            std::uint64_t code = 0;
            for (int length = 1; i + length <= size; ++length) {
                const char digit = digits[static_cast<std::size_t>(i + length - 1)];
                // A 0 or 1 carries no letters, and every longer run from i would contain it too.
                if (digit < '2') {
                    break;
                }
                code = TPhoneKeyTable::Extend(code, digit);
                // Runs that are too short are not probed, but their digits must already be in
                // code, which grows by one digit a step. The length is added to a separate
                // keyCode, so that code can go on growing.
                if (length >= shortest) {
                    const std::uint64_t keyCode = TPhoneKeyTable::Code(code, length);
                    probes[probeCount] = {Table.PlaceOf(keyCode), keyCode, i, length};
                    Table.Prefetch(probes[probeCount++].Place);
                }
            }
        }
        for (int p = 0; p < probeCount; ++p) {
            // Costs of 0 mean that no word can stand on this run, so the search never hears of it.
            if (const unsigned costs = Table.Costs(probes[p].Place)) {
                const bool ends = search.EndsNumber(probes[p].Start, probes[p].Length);
                search.AddKey(probes[p].Start, probes[p].Length, costs,
                              ends ? Table.LeadingCosts(probes[p].Code) : 0U);
            }
        }
        // Has to follow the last AddKey, as the reachable scores are worked out from all the keys.
        search.Prepare();
        return true;
    }
};

TPhoneWords::TPhoneWords(TDic& dictionary) : Impl(std::make_unique<TImpl>()) {
    Impl->Index = &dictionary.DigitIndex();
    Impl->Table.Build(dictionary);
}

TPhoneWords::TPhoneWords(const TDic& dictionary) : Impl(std::make_unique<TImpl>()) {
    Impl->OwnIndex.Build(dictionary.WordList, dictionary.UsableRestarts());
    Impl->Table.Build(dictionary);
}

// Defined here because the unique_ptr's deleter needs TImpl complete, and the header only declares
// it.
TPhoneWords::~TPhoneWords() = default;

std::vector<std::string> TPhoneWords::Find(const TPhoneNumber& number,
                                           const TPhoneSettings& settings) const {
    TTopVisitor top(settings.Top);
    TSearchLease search;
    if (settings.Top > 0 && Impl->Fill(*search, number, settings)) {
        TImpl::TSource source(*Impl->Index, Impl->Table);
        (*search).Walk(source, top);
    }
    // A member of a local is not moved by a plain return, so without std::move the strings would
    // be copied.
    return std::move(top.Best);
}

void TPhoneWords::ForEachRendering(const TPhoneNumber& number, const TPhoneSettings& settings,
                                   const std::function<void(std::string_view)>& visit) const {
    TFunctionVisitor visitor(visit);
    TSearchLease search;
    if (Impl->Fill(*search, number, settings)) {
        TImpl::TSource source(*Impl->Index, Impl->Table);
        (*search).Walk(source, visitor);
    }
}

void TPhoneWords::VisitRenderings(const TPhoneNumber& number, const TPhoneSettings& settings,
                                  const std::function<bool(std::string_view, int)>& visit) const {
    class TWhileVisitor : public TRenderingVisitor {
    public:
        explicit TWhileVisitor(const std::function<bool(std::string_view, int)>& visit)
            : Visit(visit) {}
        bool Rendering(std::string_view text, int score) override { return Visit(text, score); }

    private:
        const std::function<bool(std::string_view, int)>& Visit;
    } visitor(visit);
    TSearchLease search;
    if (Impl->Fill(*search, number, settings)) {
        TImpl::TSource source(*Impl->Index, Impl->Table);
        (*search).Walk(source, visitor);
    }
}

bool TPhoneWords::HasWord(std::string_view word) const {
    std::string lower;
    std::string key;
    for (char c : word) {
        const char letter = LowerAscii(c);
        const char digit = StandardKeypadDigit(static_cast<unsigned char>(letter));
        if (digit == 0) {
            return false;
        }
        lower += letter;
        key += digit;
    }
    bool found = false;
    // Many words share a key: "Cat" gives 228, and so does "act". Hence the comparison with the
    // spelling. Settings play no part, so a one-letter word can be found here though the default
    // Shortest keeps it out of renderings.
    Impl->Index->ForEachWord(key, [&](std::string_view listed, unsigned char header) {
        found = found || (listed == lower && (header & EntryExcluded) == 0);
    });
    return found;
}

std::uint64_t TPhoneWords::Count(const TPhoneNumber& number, const TPhoneSettings& settings) const {
    TSearchLease search;
    // Top is not read here, so the count covers all renderings, not just those Find would give.
    if (!Impl->Fill(*search, number, settings)) {
        return 0;
    }
    TImpl::TSource source(*Impl->Index, Impl->Table);
    return (*search).Count(source);
}

std::size_t TPhoneWords::MemoryUsed() const {
    // A borrowed index is the dictionary's and is not counted, nor are the searches the threads
    // keep.
    return Impl->OwnIndex.MemoryUsed() + Impl->Table.MemoryUsed();
}

std::size_t TPhoneWords::KeyTableMemoryUsed() const {
    return Impl->Table.MemoryUsed();
}
