// The command line's options as a user writes them: short and long forms, bundles, values after
// '=', the end of the options, "-" for standard input and output, and every usage error with its
// message; and --help against the manual page, which must name the same options.
#include <gtest/gtest.h>

#include "CliSupport.h"

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string Dictionary = WENDRAKE_FULL_DIC;
const std::string Usage = "; usage: wendrake-cli [OPTION]... [--] [DIGITS]...\n";

class CliOptionsTest : public TCliFixture {
protected:
    TResult Run(const std::vector<std::string>& arguments, const std::string& input = "") const {
        return RunCommand("", WENDRAKE_CLI, arguments, input, "");
    }
};

TEST_F(CliOptionsTest, OptionsAreParsedTheUsualWay) {
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Input;
        int Status;
        std::string Out;
        std::string Err;
    };
    const std::string unhandledDash = "Unhandled characters \"-\" ignored.\n********************\n";
    const std::vector<TCase> cases = {
        {{"-d", Dictionary, "43556"}, "", 0, " HELLO\n", ""},
        {{"--dictionary=" + Dictionary, "43556"}, "", 0, " HELLO\n", ""},
        {{"--dict", Dictionary, "43556"}, "", 0, " HELLO\n", ""}, // a unique abbreviation
        {{"-d" + Dictionary, "43556"}, "", 0, " HELLO\n", ""},
        {{"-cd", Dictionary, "46631364"}, "", 0, "14\n", ""},  // bundled, the last takes a value
        {{"43556", "-d", Dictionary, "-c"}, "", 0, "1\n", ""}, // options after the requests
        {{"-d", Dictionary, "--", "-43556"}, "", 0, unhandledDash + " HELLO\n", ""},
        {{"-d", Dictionary, "--", "--count", "2"},
         "",
         0,
         "--count\tUnhandled characters \"--count\" ignored.\n--count\t********************\n"
         "--count\t\n2\t A\n",
         ""},
        {{"-d", Dictionary, "-"}, "", 0, unhandledDash + "\n", ""}, // "-" alone is a request
        {{"-d", Dictionary}, "43556\n", 0, "43556\t HELLO\n", ""},
        // "-" as a file: standard input, or standard output for --save.
        {{"-d", "-", "43556", "4356"}, "hello\nhelm\n", 0, "43556\t HELLO\n4356\t HELM\n", ""},
        {{"-d", Dictionary, "-x", "-", "43556"}, "Hello\n", 0, "\n", ""},
        {{"-d", "-", "-s", "-"}, "helm hello\n", 0, "\x80hello\n\x83m\n", ""},
        {{"-s-", "-d-"}, "hello", 0, "\x80hello\n", ""},
        // Usage errors: one line, status 2, nothing on standard output.
        {{"-q", "2"}, "", 2, "", "wendrake-cli: unknown option -q" + Usage},
        {{"-cq", "2"}, "", 2, "", "wendrake-cli: unknown option -q" + Usage},
        {{"-5"}, "", 2, "", "wendrake-cli: unknown option -5" + Usage},
        {{"--frobnicate=2"}, "", 2, "", "wendrake-cli: unknown option --frobnicate" + Usage},
        {{"-d"}, "", 2, "", "wendrake-cli: option -d needs a value: FILE" + Usage},
        {{"2", "-cd"}, "", 2, "", "wendrake-cli: option -d needs a value: FILE" + Usage},
        {{"--save"}, "", 2, "", "wendrake-cli: option --save needs a value: FILE" + Usage},
        {{"--count=yes", "2"}, "", 2, "", "wendrake-cli: option --count takes no value" + Usage},
        {{"-d", "-", "-x", "-", "2"},
         "",
         2,
         "",
         "wendrake-cli: standard input can hold only one of the files" + Usage},
        {{"-d", "-"},
         "",
         2,
         "",
         "wendrake-cli: standard input holds a file, so the requests must be arguments" + Usage},
        {{"-d", Dictionary, "-s", "-", "2"},
         "",
         2,
         "",
         "wendrake-cli: --save - writes the dictionary to standard output, which the requests "
         "would share" +
             Usage},
        // File errors name the program too; the result lines stay on standard output.
        {{"-d", PathOf("none.dic"), "2"},
         "",
         3,
         "",
         "wendrake-cli: Dictionary file " + PathOf("none.dic") + " not found\n"},
        {{"-d", Dictionary, "-x", PathOf("none.txt"), "2"},
         "",
         1,
         "",
         "wendrake-cli: Exclusion file " + PathOf("none.txt") + " not found\n"},
        {{"-V"}, "", 0, "wendrake-cli " WENDRAKE_VERSION "\n", ""},
        {{"-h", "--frobnicate"}, "", 0, Run({"--help"}).Out, ""},
    };
    for (const TCase& c : cases) {
        const TResult result = Run(c.Arguments, c.Input);
        const std::string name = testing::PrintToString(c.Arguments);
        EXPECT_EQ(result.Status, c.Status) << name << "\n" << result.Err;
        EXPECT_EQ(result.Out, c.Out) << name;
        EXPECT_EQ(result.Err, c.Err) << name;
    }
}

// The options that start the lines of text matching linePattern, as "-d, --dictionary" or
// "--name": the pattern's first group is the short form with its comma, the second the long one.
std::set<std::string> OptionsAtLineStarts(const std::string& text, const std::regex& linePattern) {
    std::set<std::string> options;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, linePattern)) {
            options.insert(match[1].str() + match[2].str());
        }
    }
    return options;
}

// The text of a manual page without its font changes and with plain hyphens, and with the line
// after each ".TP" of the OPTIONS section marked, where the options are listed.
std::string PlainManual(const std::string& source) {
    std::string text = std::regex_replace(source, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    std::string marked;
    std::istringstream lines(text);
    bool inOptions = false, itemNext = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".SH", 0) == 0) {
            inOptions = line == ".SH OPTIONS";
        }
        marked += (inOptions && itemNext ? "ITEM " : "") + line + "\n";
        itemNext = line == ".TP";
    }
    return marked;
}

TEST_F(CliOptionsTest, HelpAndManualPageNameTheSameOptions) {
    const TResult help = Run({"--help"});
    ASSERT_EQ(help.Status, 0);
    const std::set<std::string> helped =
        OptionsAtLineStarts(help.Out, std::regex(R"(^  (?:(-\w, )|    )(--[a-z][a-z-]*))"));
    EXPECT_TRUE(helped.count("-d, --dictionary"));
    const std::set<std::string> manual = OptionsAtLineStarts(
        PlainManual(ReadAll(WENDRAKE_CLI_MANUAL)), std::regex(R"(^ITEM (-\w, )?(--[a-z][a-z-]*))"));
    EXPECT_EQ(helped, manual);
}

} // namespace
