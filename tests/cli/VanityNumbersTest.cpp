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
        table.push_back({fields[1], fields[2]});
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
    int first = 0, best3 = 0, best10 = 0;
    for (const TAdvertised& row : table) {
        const std::vector<std::string>& found = renderings[row.Number];
        const auto at = std::find(found.begin(), found.end(), row.Rendering) - found.begin();
        const bool inBest10 = at < static_cast<std::ptrdiff_t>(found.size());
        first += at == 0 ? 1 : 0;
        best3 += at < 3 && inBest10 ? 1 : 0;
        best10 += inBest10 ? 1 : 0;
    }
    const auto share = [&table](int part) {
        return 100.0 * part / static_cast<double>(table.size());
    };
    std::printf("advertised first %d (%.1f%%), best 3 %d (%.1f%%), best 10 %d (%.1f%%) of %zu\n",
                first, share(first), best3, share(best3), best10, share(best10), table.size());
    // Today's figures as floors, the goals (85%, 95%, 97%) not being reached: a rendering that
    // a phrase makes better (NEW-HOME over NEW-GOOD, 273-TALK over ARE-TALK, RED-ROOF over
    // SEE-SOME) is beyond what the counts of single words can tell.
    EXPECT_GE(first, 38);
    EXPECT_GE(best3, 45);
    EXPECT_GE(best10, 49);
}

} // namespace
