// Runs a real program as a user's shell would: arguments quoted for the shell, standard input
// from a file, standard output and standard error caught in files of a folder and read back
// whole, and the exit status; and the check of one run against a row of a table of cases.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "FileBytes.h"

struct TResult {
    int Status = -1; // the exit status; -1 when the program did not exit (a signal ended it)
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

// Runs program with arguments through the shell, after the shell commands in before (limits,
// traps), with input as its standard input and its standard output going to output, or, when
// output is empty, into the result. The streams pass through the files stdin, stdout and stderr
// of folder.
inline TResult RunProgram(const std::filesystem::path& folder, const std::string& before,
                          const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& input, const std::string& output) {
    const std::string out = output.empty() ? (folder / "stdout").string() : output;
    WriteAll(folder / "stdin", input);
    std::string command = before + " " + Quote(program);
    for (const std::string& argument : arguments) {
        command += " " + Quote(argument);
    }
    command += " <" + Quote((folder / "stdin").string()) + " >" + Quote(out) + " 2>" +
               Quote((folder / "stderr").string());
    const int status = std::system(("/bin/sh -c " + Quote(command)).c_str());
    TResult result;
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Out = output.empty() ? ReadAll(out) : "";
    result.Err = ReadAll(folder / "stderr");
    return result;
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
