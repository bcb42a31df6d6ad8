// The command line's options as a user writes them: short and long forms, bundles, values after
// '=', the end of the options, "-" for standard input and output, and every usage error with its
// message; and --help against the manual page, which must name the same options.
#include <gtest/gtest.h>

#include "FileBytes.h"
#include "ProgramTest.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string Dictionary = WENDRAKE_FULL_DIC;
const std::string Usage = "; usage: wendrake-cli [OPTION]... [--] [DIGITS]...\n";

class CliOptionsTest : public TProgramTest {
protected:
    TResult Run(const std::vector<std::string>& arguments, const std::string& input = "") const {
        return RunCommand("", WENDRAKE_CLI, arguments, input, "");
    }
};

TEST_F(CliOptionsTest, OptionsAreParsedTheUsualWay) {
    const std::string unhandledDash = "Unhandled characters \"-\" ignored.\n********************\n";
    const std::vector<TRunCase> cases = {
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
        // An empty name would save nothing and still succeed.
        {{"--save", ""}, "", 2, "", "wendrake-cli: option --save needs a file name" + Usage},
        {{"-d", Dictionary, "--save=", "2"},
         "",
         2,
         "",
         "wendrake-cli: option --save needs a file name" + Usage},
        {{"-s", "", "-d", Dictionary},
         "",
         2,
         "",
         "wendrake-cli: option --save needs a file name" + Usage},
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
    for (const TRunCase& c : cases) {
        ExpectRun(c, Run(c.Arguments, c.Input));
    }
}

// The option that text starts with, as "-d, --dictionary" or "--name"; empty when it starts
// with no option.
std::string OptionAt(std::string_view text) {
    std::string option;
    if (text.size() > 4 && text[0] == '-' && std::isalnum(static_cast<unsigned char>(text[1])) &&
        text.substr(2, 2) == ", ") {
        option = std::string(text.substr(0, 4));
        text.remove_prefix(4);
    }
    if (text.substr(0, 2) != "--" || text.size() < 3 || !std::islower(text[2])) {
        return {};
    }
    std::size_t end = 2;
    while (end < text.size() && (std::islower(text[end]) || text[end] == '-')) {
        ++end;
    }
    return option + std::string(text.substr(0, end));
}

// The options of --help: each line that starts with two blanks and a short option, or with six
// blanks and a long one.
std::set<std::string> HelpOptions(const std::string& help) {
    std::set<std::string> options;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        const std::string_view text = line;
        const std::size_t blanks = text.find_first_not_of(' ');
        const std::string option = blanks == 2 || blanks == 6 ? OptionAt(text.substr(blanks)) : "";
        if (!option.empty() && (blanks == 2) == (option[1] != '-')) {
            options.insert(option);
        }
    }
    return options;
}

// The options of a manual page: the line after each ".TP" of its OPTIONS section, without font
// changes and with plain hyphens.
std::set<std::string> ManualOptions(const std::string& source) {
    std::set<std::string> options;
    std::istringstream lines(source);
    bool inOptions = false, itemNext = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".SH", 0) == 0) {
            inOptions = line == ".SH OPTIONS";
        }
        if (inOptions && itemNext) {
            std::string plain;
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'f') {
                    i += 2; // \fB, \fI, \fR, \fP
                } else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-') {
                    plain += '-';
                    ++i;
                } else {
                    plain += line[i];
                }
            }
            options.insert(OptionAt(plain));
        }
        itemNext = line == ".TP";
    }
    return options;
}

TEST_F(CliOptionsTest, HelpAndManualPageNameTheSameOptions) {
    const TResult help = Run({"--help"});
    ASSERT_EQ(help.Status, 0);
    const std::set<std::string> helped = HelpOptions(help.Out);
    EXPECT_TRUE(helped.count("-d, --dictionary"));
    EXPECT_TRUE(helped.count("-V, --version"));
    EXPECT_EQ(helped, ManualOptions(ReadAll(WENDRAKE_CLI_MANUAL)));
}

// A standard terminal has 80 columns; a wider line of --help wraps there and breaks the columns
// of the options. A character of UTF-8 takes one column.
TEST_F(CliOptionsTest, HelpFitsAStandardTerminal) {
    const TResult help = Run({"--help"});
    ASSERT_EQ(help.Status, 0);
    std::istringstream lines(help.Out);
    for (std::string line; std::getline(lines, line);) {
        const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        EXPECT_LE(columns, 80) << line;
    }
    // The texts are wrapped, not cut: with the line breaks and indents taken out, they read on.
    std::string words;
    std::istringstream stream(help.Out);
    for (std::string word; stream >> word;) {
        words += word + " ";
    }
    for (const char* text :
         {"with --phone, read a UTF-8 word list with accented letters folded to their base letters "
          "(\xc3\xa9 to E, \xc3\xbc to U, \xc3\x9f to SS) ",
          "and -- ends the options, so that a request may start with -. ",
          "3 the dictionary could not be opened. "}) {
        EXPECT_NE(words.find(text), std::string::npos) << text;
    }
}

} // namespace
