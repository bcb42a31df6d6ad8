// The command line's word-finder requests, the window's own. One request prints its lines as they
// are; several (or the lines of standard input) print "request<TAB>line", answered on several
// threads through the ordered batch when the dictionary lets requests share it, so the output is
// the same for any job count. --count prints each request's number of lines in place of them.
#pragma once

#include <string>
#include <vector>

#include "cli/batch/OrderedBatch.h"

class TDic;

// Answers request, writing its lines (or their count) to output. A request longer than
// MaxLineBytes is refused with a message on standard error; true when it was.
bool AnswerRequest(TDic& dictionary, const std::string& request, bool count, TStdWriter& output);

// Answers every request, or when there are none every line of standard input, each line after
// the request's text and a tab, on jobs threads; a line longer than MaxLineBytes is refused as
// AnswerRequest refuses it, and the batch goes on. True when some line was refused.
bool AnswerBatch(TDic& dictionary, const std::vector<std::string>& requests, bool count, int jobs,
                 TStdWriter& output);
