// What the tests of TIniFile share: the folder of golden files (tests/platform/ini), the default
// that shows a value is absent, the bytes and mode of a file, and the check that a write fails
// with exactly the message that names the file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "FileBytes.h"
#include "base/InOutError.h"
#include "platform/IniFile.h"

inline const std::filesystem::path DataDir = std::filesystem::path(WENDRAKE_INI_TEST_DIR);
inline const std::string Default = "<default>";

// The bytes of a file that must be there.
inline std::string ReadBytes(const std::filesystem::path& path) {
    EXPECT_TRUE(std::ifstream(path, std::ios::binary).is_open()) << path;
    return ReadAll(path);
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    ASSERT_TRUE(WriteAll(path, bytes)) << path;
}

inline mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Expects WriteString to throw EInOutError with exactly the message that names the file.
inline void ExpectWriteFails(TIniFile& ini, const std::string& section, const std::string& key,
                             const std::string& value) {
    try {
        ini.WriteString(section, key, value);
        ADD_FAILURE() << "no exception for " << ini.FileName();
    } catch (const EInOutError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + ini.FileName());
    }
}
