// The fixture of the command line's failure tests, run as a real program on real files, and the
// dictionaries and lines they share: the bundled dictionary, a large compressed one, the words
// that key 2 spells, and the lines of a program's output.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "ProgramTest.h"

using TLines = std::vector<std::string>;

inline const std::string FullDic = WENDRAKE_FULL_DIC;

// The lines of a program's output, each one that ends in a line break, without it.
inline TLines SplitLines(const std::string& text) {
    TLines lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Every string of length letters over a, b and c, the letters of key 2, in alphabetical order.
inline TLines KeyTwoWords(std::size_t length) {
    TLines words = {""};
    for (std::size_t i = 0; i < length; ++i) {
        TLines longer;
        for (const std::string& word : words) {
            for (char letter : {'a', 'b', 'c'}) {
                longer.push_back(word + letter);
            }
        }
        words.swap(longer);
    }
    return words;
}

// word in capitals, as requests print it; word holds only small letters.
inline std::string Upper(std::string word) {
    for (char& c : word) {
        c = static_cast<char>(c - 'a' + 'A');
    }
    return word;
}

// The words one to a line: a word-list text.
inline std::string Joined(const TLines& words) {
    std::string text;
    for (const std::string& word : words) {
        text += word + "\n";
    }
    return text;
}

// Runs the command line, or program, with arguments, after the shell commands in before, with
// input as its standard input and its standard output into output or, when empty, the result.
class CliFailureTest : public TProgramTest {
protected:
    TResult Run(const std::vector<std::string>& arguments, const std::string& before = "",
                const std::string& output = "", const std::string& program = WENDRAKE_CLI,
                const std::string& input = "") const {
        return RunCommand(before, program, arguments, input, output);
    }
};

// A compressed dictionary of about 31 MB, sorted, whose entries all start a word: the letter of
// its block, then seven more letters a to j counting up. Loading and saving it takes long
// enough that a kill can land in the middle of the write, and its form needs little memory.
inline std::string LargeDictionary() {
    std::string bytes;
    bytes.reserve(26 * 120000 * 10);
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        for (int i = 0; i < 120000; ++i) {
            bytes += '\x80';
            bytes += letter;
            for (int place = 1000000; place > 0; place /= 10) {
                bytes += static_cast<char>('a' + i / place % 10);
            }
            bytes += '\n';
        }
    }
    return bytes;
}
