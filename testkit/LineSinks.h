// Where tests let a request put its lines: a sink that keeps them (and counts how often it was
// cleared) and one that only counts them, for requests of millions of lines; and the lines of
// one request over a dictionary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "words/WordFinder.h"

class TCollectedLines : public TLineSink {
public:
    void Clear() override {
        Lines.clear();
        ++Clears;
    }
    void Append(std::string_view line) override { Lines.emplace_back(line); }

    std::vector<std::string> Lines;
    int Clears = 0;
};

class TCountedLines final : public TLineSink {
public:
    void Clear() override { Lines = 0; }
    void Append(std::string_view) override { ++Lines; }

    long Lines = 0;
};

// The lines RunRequest gives for input, as a result box would hold them.
inline std::vector<std::string> RequestLines(TDic& dictionary, std::string_view input) {
    TCollectedLines sink;
    RunRequest(dictionary, input, sink);
    return sink.Lines;
}
