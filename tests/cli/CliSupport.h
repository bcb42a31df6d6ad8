// What the command-line tests share: a fresh folder per test, with the test's own files in its
// work/ folder and the program's standard streams beside it, and a run of the real program
// through the shell.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "FileBytes.h"
#include "TestFolder.h"

struct TResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// text as one word of the shell, whatever it holds.
inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// One run of the program in a table of cases, and all that it must give.
struct TRunCase {
    std::vector<std::string> Arguments;
    std::string Input;
    int Status;
    std::string Out;
    std::string Err;
};

// Checks a run against its case: the status and both streams in full, naming the arguments.
inline void ExpectRun(const TRunCase& c, const TResult& result) {
    const std::string name = ::testing::PrintToString(c.Arguments);
    EXPECT_EQ(result.Status, c.Status) << name << "\n" << result.Err;
    EXPECT_EQ(result.Out, c.Out) << name;
    EXPECT_EQ(result.Err, c.Err) << name;
}

class TCliFixture : public ::testing::Test {
protected:
    TCliFixture() { std::filesystem::create_directories(Folder / "work"); }

    std::string PathOf(std::string_view name) const { return (Folder / "work" / name).string(); }
    std::string WriteFile(std::string_view name, std::string_view bytes) const {
        return TestFolder.WriteFile("work/" + std::string(name), bytes);
    }
    // The names in the work folder, sorted.
    std::vector<std::string> Names() const { return NamesIn(Folder / "work"); }

    // Runs program with arguments through the shell, after the shell commands in before (limits,
    // traps), with input as its standard input and its standard output going to output, or,
    // when output is empty, into the result.
    TResult RunCommand(const std::string& before, const std::string& program,
                       const std::vector<std::string>& arguments, const std::string& input,
                       const std::string& output) const {
        const std::string out = output.empty() ? (Folder / "stdout").string() : output;
        WriteAll(Folder / "stdin", input);
        std::string command = before + " " + Quote(program);
        for (const std::string& argument : arguments) {
            command += " " + Quote(argument);
        }
        command += " <" + Quote((Folder / "stdin").string()) + " >" + Quote(out) + " 2>" +
                   Quote((Folder / "stderr").string());
        const int status = std::system(("/bin/sh -c " + Quote(command)).c_str());
        TResult result;
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.Out = output.empty() ? ReadAll(out) : "";
        result.Err = ReadAll(Folder / "stderr");
        return result;
    }

    TTestFolder TestFolder;
    const std::filesystem::path& Folder = TestFolder.Path();
};
