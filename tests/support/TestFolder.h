// The running test's own temporary folder: a TTemporaryFolder named after the test, made when
// the test's fixture is and removed with it, with the fixture files a test writes into it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "FileBytes.h"
#include "TemporaryFolder.h"

// "Suite-Name" of the test that runs now, or "no-test" outside one.
inline std::string RunningTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info == nullptr ? "no-test" : std::string(info->test_suite_name()) + "-" + info->name();
}

class TTestFolder : public TTemporaryFolder {
public:
    TTestFolder() : TTemporaryFolder(RunningTestName()) {}

    // Writes bytes to name in this folder and gives its path; a write that fails fails the test.
    std::string WriteFile(std::string_view name, std::string_view bytes) const {
        const std::string path = PathOf(name);
        EXPECT_TRUE(WriteAll(path, bytes)) << "cannot write " << path;
        return path;
    }
    std::vector<std::string> Names() const { return NamesIn(Path()); }
};
