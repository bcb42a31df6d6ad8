// The fixture of tests that run a real program on real files: a folder of the test's own, with
// the test's files in its work/ folder and the program's standard streams beside it, so that
// Names() shows exactly what the program left among the test's files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FileBytes.h"
#include "ProgramRun.h"
#include "TestFolder.h"

class TProgramTest : public ::testing::Test {
protected:
    TProgramTest() { std::filesystem::create_directories(Folder / "work"); }

    std::string PathOf(std::string_view name) const { return (Folder / "work" / name).string(); }
    std::string WriteFile(std::string_view name, std::string_view bytes) const {
        return TestFolder.WriteFile("work/" + std::string(name), bytes);
    }
    // The names in the work folder, sorted.
    std::vector<std::string> Names() const { return NamesIn(Folder / "work"); }

    // RunProgram with the standard streams beside the work folder.
    TResult RunCommand(const std::string& before, const std::string& program,
                       const std::vector<std::string>& arguments, const std::string& input,
                       const std::string& output) const {
        return RunProgram(Folder, before, program, arguments, input, output);
    }

    TTestFolder TestFolder;
    const std::filesystem::path& Folder = TestFolder.Path();
};
