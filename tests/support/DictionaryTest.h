// The fixture of tests that open, save and ask dictionaries: a scripted user interface installed
// for the test, the dialog form fresh in every test, and an empty folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "ScriptedUserInterface.h"
#include "TestFolder.h"
#include "dictionary/UDict.h"

class TDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUserInterface(&Ui);
        ReleaseDicForm();
    }
    void TearDown() override {
        SetUserInterface(nullptr);
        ReleaseDicForm();
    }
    std::string PathOf(std::string_view name) const { return TestFolder.PathOf(name); }
    std::string WriteFile(std::string_view name, std::string_view bytes) const {
        return TestFolder.WriteFile(name, bytes);
    }
    std::string FolderWithSlash() const { return TestFolder.WithSlash(); }

    TScriptedUserInterface Ui;
    TTestFolder TestFolder;
    const std::filesystem::path& Folder = TestFolder.Path();
};
