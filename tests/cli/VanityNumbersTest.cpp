// The ranking against what businesses advertise: the real program over the table of advertised
// vanity numbers (bench/vanity-numbers.txt) with the bundled dictionary and default settings.
// bench/vanity.sh prints the same figures beside their goals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramTest.h"

namespace {

class VanityNumbersTest : public TProgramTest {};

struct TAdvertised {
    std::string Number, Rendering;
    bool Full; // its words cover the whole subscriber number
};

std::vector<TAdvertised> ReadTable() {
    std::vector<TAdvertised> table;
    std::ifstream file(WENDRAKE_VANITY_TABLE);
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream columns(line);
        for (std::string field; std::getline(columns, field, '\t');) {
            fields.push_back(field);
        }
        EXPECT_EQ(fields.size(), 4U) << line;
        EXPECT_EQ(fields[0], "US") << line;
        if (fields.size() != 4) {
            continue;
        }
        // Past the country and the area code, no token holds a digit.
        bool full = true;
        std::istringstream tokens(fields[2]);
        int k = 0;
        for (std::string token; std::getline(tokens, token, '-'); ++k) {
            full = full && (k < 2 || token.find_first_of("0123456789") == std::string::npos);
        }
        table.push_back({fields[1], fields[2], full});
    }
    return table;
}

TEST_F(VanityNumbersTest, AdvertisedRenderingsRankFirst) {
    const std::vector<TAdvertised> table = ReadTable();
    ASSERT_GE(table.size(), 40U);
    std::string input;
    for (const TAdvertised& row : table) {
        input += row.Number + "\n";
    }
    const TResult result = RunCommand(
        "", WENDRAKE_CLI,
        {"--dictionary", WENDRAKE_FULL_DIC, "--phone", "--region", "US", "--top", "10"}, input, "");
    ASSERT_EQ(result.Status, 0) << result.Err;
    // Each number's renderings in order, from the "number<TAB>rendering" lines.
    std::map<std::string, std::vector<std::string>> renderings;
    std::istringstream lines(result.Out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        renderings[line.substr(0, tab)].push_back(line.substr(tab + 1));
    }
    int first = 0, best3 = 0, best10 = 0, full = 0, fullFirst = 0, fullBest10 = 0;
    for (const TAdvertised& row : table) {
        const std::vector<std::string>& found = renderings[row.Number];
        const auto at = std::find(found.begin(), found.end(), row.Rendering) - found.begin();
        const bool isFirst = at == 0;
        const bool inBest10 = at < static_cast<std::ptrdiff_t>(found.size());
        first += isFirst ? 1 : 0;
        best3 += at < 3 && inBest10 ? 1 : 0;
        best10 += inBest10 ? 1 : 0;
        full += row.Full ? 1 : 0;
        fullFirst += row.Full && isFirst ? 1 : 0;
        fullBest10 += row.Full && inBest10 ? 1 : 0;
        // Where a number's advertised words cover its whole subscriber number, the advertised
        // rendering is one of the best 10.
        EXPECT_TRUE(!row.Full || inBest10) << row.Number << " " << row.Rendering;
    }
    const auto share = [](int part, std::size_t whole) { return 100.0 * part / whole; };
    std::printf("advertised first %d, best 3 %d, best 10 %d of %zu; covering the subscriber "
                "number: first %d, best 10 %d of %d\n",
                first, best3, best10, table.size(), fullFirst, fullBest10, full);
    // The goals, where the ranking's rules let a rendering reach them: a rendering that keeps
    // digits after the area code loses to any that puts a word on them, since covering more
    // digits comes first.
    EXPECT_GE(share(fullFirst, static_cast<std::size_t>(full)), 85.0);
    EXPECT_GE(share(fullBest10, static_cast<std::size_t>(full)), 97.0);
    // Over the whole table, no less than today's figures.
    EXPECT_GE(first, 29);
    EXPECT_GE(best3, 34);
    EXPECT_GE(best10, 39);
}

} // namespace
