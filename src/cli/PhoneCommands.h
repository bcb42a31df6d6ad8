// The command line's phone modes: the ranked renderings of phone numbers (--phone) and words
// turned back into digits (--to-digits). Each input is one number or text; one input prints its
// lines as they are, several (or the lines of standard input) print "input<TAB>line", answered
// on several threads through the ordered batch, so the output is the same for any job count.
#pragma once

#include <string>
#include <vector>

#include "cli/batch/OrderedBatch.h"
#include "phone/PhoneWords.h"

struct TPhoneRun {
    bool ToDigits = false; // texts to digits, else numbers to renderings
    TPhoneSettings Settings;
    bool Count = false; // the number of renderings in place of them
    // Each number's best rendering, the numbers ordered by its score, best first and ties in
    // input order, as "number<TAB>rendering" lines.
    bool Rank = false;
    // Words in capitals: only the renderings that hold one of them as a word count.
    std::vector<std::string> Spell;
    int Jobs = 1;
    std::vector<std::string> Inputs; // empty: the lines of standard input
};

// The line printed for a number that has no rendering.
inline constexpr const char* NoRenderingLine = "No words fit this number.";

// A --rank answer's place, from its best rendering's score: the lower, the better; a number
// without a rendering comes last.
unsigned RankOrder(int score);
inline constexpr unsigned NoRenderingOrder = 1U << 18;

// Answers every input of run through writer. finder may be null for --to-digits, which needs no
// dictionary. Renderings and --to-digits lines go to standard output; an input that is no number
// gets a message naming it on standard error, and a number that is not valid for its region a
// note there beside its renderings; either way the batch goes on with the next input. With Spell
// a number none of whose renderings holds a word prints nothing (a count of 0 with Count); with
// Rank the lines come once every input is answered, a number without a rendering last with
// NoRenderingLine, and messages as they come. True when some input was no number. Whether the
// output got through, the caller's writer tells.
bool RunPhoneRequests(const TPhoneWords* finder, const TPhoneRun& run, TBatchWriter& writer);
