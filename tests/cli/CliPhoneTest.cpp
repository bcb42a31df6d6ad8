// The phone modes of the command line, run as the real program on the bundled dictionary: one
// number and many, the messages for numbers that are bad or not valid, words back to digits, the
// options and their usage errors; and the batch on many threads, and split by GNU parallel, each
// against one process byte for byte.
#include <gtest/gtest.h>

#include "FileBytes.h"
#include "ProgramTest.h"

#include <random>
#include <string>
#include <vector>

namespace {

const std::string Dictionary = WENDRAKE_FULL_DIC;
const std::string Usage = "; usage: wendrake-cli [OPTION]... [--] [DIGITS]...\n";
const std::string NoWords = "No words fit this number.";

class CliPhoneTest : public TProgramTest {
protected:
    TResult Run(std::vector<std::string> arguments, const std::string& input = "") const {
        arguments.insert(arguments.begin(), {"--dictionary", Dictionary});
        return RunCommand("LC_ALL=C", WENDRAKE_CLI, arguments, input, "");
    }
    // The first line of standard output.
    static std::string FirstLine(const TResult& result) {
        return result.Out.substr(0, result.Out.find('\n'));
    }
};

TEST_F(CliPhoneTest, NumbersAndTextsGiveTheirLines) {
    const std::string invalid = "wendrake-cli: \"3569377\": not a valid number in region US\n";
    const std::string noValid =
        "wendrake-cli: \"+1 800 000 0000\": not a valid international number\n";
    const std::vector<TRunCase> cases = {
        {{"--phone", "--top", "3", "+1 (800) 356-9377"},
         "",
         0,
         "+1-800-FLOWERS\n+1-800-FLOWER-7\n+1-800-3-LOWERS\n",
         ""},
        {{"--phone", "--top=2", "1.800.FLOWERS"}, "", 0, "1-800-FLOWERS\n1-800-FLOWER-7\n", ""},
        // Several numbers, or standard input: each line after its input and a tab.
        {{"--phone", "--top", "1", "3569377", "1-800-flowers"},
         "",
         0,
         "3569377\tFLOWERS\n1-800-flowers\t1-800-FLOWERS\n",
         invalid},
        {{"--phone", "--top", "1"},
         "3569377\r\n0000\n",
         0,
         "3569377\tFLOWERS\n0000\t" + NoWords + "\n",
         invalid + "wendrake-cli: \"0000\": not a valid number in region US\n"},
        // A bad number is reported and the batch goes on; the status tells of it at the end.
        {{"--phone", "--top", "1", "abc!", "", "1234567890123456", "+1 800 FLOWERS"},
         "",
         2,
         "+1 800 FLOWERS\t+1-800-FLOWERS\n",
         "wendrake-cli: \"abc!\" is not a phone number: \"!\" (U+0021) is not a digit, a letter "
         "or a separator\nwendrake-cli: \"\" is not a phone number: it holds no digit\n"
         "wendrake-cli: \"1234567890123456\" is not a phone number: it has 16 digits, more than "
         "15\n"},
        {{"--phone", "+1 800 000 0000"}, "", 0, NoWords + "\n", noValid},
        {{"--phone", "--count", "+1 800 356 9377", "+1 800 000 0000"},
         "",
         0,
         "+1 800 356 9377\t41\n+1 800 000 0000\t0\n",
         noValid},
        // Words on the last digits only, and one-letter words when asked for.
        {{"--phone", "--last", "4", "--top", "2", "+1 800 356 9377"},
         "",
         0,
         "+1-800-356-YES-7\n+1-800-356-WE-77\n",
         ""},
        {{"--phone", "--shortest", "1", "--top", "1", "+1 800 920 5512"},
         "",
         0,
         "+1-800-9-A-0-5512\n",
         ""},
        {{"--phone", "--top", "1", "+1 800 920 5512"}, "", 0, NoWords + "\n", ""},
        // By default the country code and the area code stay digits as written; --whole puts
        // words on them too, and --last on the last digits, wherever the area code ends.
        {{"--phone", "--top", "2", "1-866-639-5627", "18004685865"},
         "",
         0,
         "1-866-639-5627\t1-866-NEW-JOBS\n1-866-639-5627\t1-866-NEW-LOBS\n"
         "18004685865\t1-800-GOT-JUNK\n18004685865\t1-800-HOT-JUNK\n",
         ""},
        {{"--phone", "--whole", "--top", "2", "1-866-639-5627"},
         "",
         0,
         "1-8-MONEY-JOBS\n1-TOO-NEW-JOBS\n",
         ""},
        {{"--phone", "--last", "8", "--top", "1", "1-866-639-5627"},
         "",
         0,
         "1-86-ONE-9-JOBS\n",
         ""},
        // The region of numbers written without +.
        {{"--phone", "--region", "fr", "--top", "1", "01 23 45 67 89"},
         "",
         0,
         "01-BEG-LOST-9\n",
         ""},
        {{"--to-digits", "1-800-FLOWERS"}, "", 0, "1-800-3569377\t+1 800-356-9377\n", ""},
        {{"--to-digits", "--region=FR", "01 BEG LO STY", "12"},
         "",
         0,
         "01 BEG LO STY\t01 234 56 789\t+33 1 23 45 67 89\n12\t12\tnot a valid number in "
         "region FR\n",
         ""},
        {{"--to-digits"},
         "+1 800 FLOWERS\nx!\n",
         2,
         "+1 800 FLOWERS\t+1 800 3569377\t+1 800-356-9377\n",
         "wendrake-cli: \"x!\" is not a phone number: \"!\" (U+0021) is not a digit, a letter "
         "or a separator\n"},
    };
    for (const TRunCase& c : cases) {
        ExpectRun(c, Run(c.Arguments, c.Input));
    }
}

TEST_F(CliPhoneTest, AllStreamsEveryRenderingInRankOrder) {
    const std::string number = "+1 800 356 9377";
    TResult all = Run({"--phone", "--all", number});
    EXPECT_EQ(all.Status, 0);
    EXPECT_EQ(all.Out, Run({"--phone", "--top", "1000000", number}).Out);
    EXPECT_EQ(FirstLine(all), "+1-800-FLOWERS");
    const std::size_t lines =
        static_cast<std::size_t>(std::count(all.Out.begin(), all.Out.end(), '\n'));
    EXPECT_EQ(Run({"--phone", "--count", number}).Out, std::to_string(lines) + "\n");
    EXPECT_EQ(Run({"--phone", "--all", "+1 800 000 0000"}).Out, NoWords + "\n");
}

// A copy of the program outside the build tree finds the number module only where an installed
// program keeps it, never in the tree it was built in; without it, numbers are not checked.
TEST_F(CliPhoneTest, ProgramOutsideItsBuildTreeLoadsNoModuleFromThere) {
    const std::filesystem::path folder = Folder / "elsewhere";
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / "wendrake-cli";
    std::filesystem::copy_file(WENDRAKE_CLI, program);
    TResult alone =
        RunCommand("LC_ALL=C", program.string(), {"--to-digits", "1-800-FLOWERS"}, "", "");
    EXPECT_EQ(alone.Status, 0) << alone.Err;
    EXPECT_EQ(alone.Out.rfind("1-800-3569377\tcannot be checked: ", 0), 0u) << alone.Out;

    std::filesystem::copy_file(std::filesystem::path(WENDRAKE_FULL_DIC).parent_path() /
                                   "wendrake-phonenumber.so",
                               folder / "wendrake-phonenumber.so");
    TResult beside =
        RunCommand("LC_ALL=C", program.string(), {"--to-digits", "1-800-FLOWERS"}, "", "");
    EXPECT_EQ(beside.Out, "1-800-3569377\t+1 800-356-9377\n");
}

// Numbers written without + are of the locale's country of telephone numbers, LC_TELEPHONE's,
// not of the messages' language; LC_ALL overrides both, as it does every category.
TEST_F(CliPhoneTest, RegionIsTheLocalesOfTelephoneNumbers) {
    const std::string german = "unset LC_ALL; LANG=C.UTF-8 LC_TELEPHONE=de_DE.UTF-8 "
                               "LC_MESSAGES=en_GB.UTF-8";
    TResult digits = RunCommand(german, WENDRAKE_CLI, {"--to-digits", "030-7872773"}, "", "");
    EXPECT_EQ(digits.Status, 0) << digits.Err;
    EXPECT_EQ(digits.Out, "030-7872773\t+49 30 7872773\n");
    EXPECT_EQ(digits.Err, "");
    TResult phone =
        RunCommand(german, WENDRAKE_CLI,
                   {"--dictionary", Dictionary, "--phone", "--top", "1", "030-7872773"}, "", "");
    EXPECT_EQ(phone.Status, 0) << phone.Err;
    EXPECT_EQ(phone.Err, ""); // valid in Germany: no note
    TResult overridden = RunCommand("LC_ALL=en_GB.UTF-8 LC_TELEPHONE=de_DE.UTF-8", WENDRAKE_CLI,
                                    {"--to-digits", "030-7872773"}, "", "");
    EXPECT_EQ(overridden.Out, "030-7872773\tnot a valid number in region GB\n");
}

// A line of a file of numbers, a value or a file name can hold any bytes: a message shows at most
// the start of it, with every byte that would act on the terminal escaped.
TEST_F(CliPhoneTest, MessagesShowTheStartOfTheirInputEscaped) {
    const std::string digits(20000, '4');
    const std::string cut = "\"" + std::string(256, '4') + "\"... (20000 bytes)";
    const std::string oddName = PathOf("odd\x1b[2J.txt");
    const std::vector<TRunCase> cases = {
        {{"--phone", "123\x1b]0;x\a456"},
         "",
         2,
         "",
         "wendrake-cli: \"123\\e]0;x\\x07456\" is not a phone number: \"\\e\" (U+001B) is not a "
         "digit, a letter or a separator\n"},
        {{"--phone"},
         digits + "\n",
         2,
         "",
         "wendrake-cli: " + cut + " is not a phone number: it has 20000 digits, more than 15\n"},
        {{"--to-digits", digits},
         "",
         2,
         "",
         "wendrake-cli: " + cut + " is not a phone number: it has 20000 digits, more than 15\n"},
        // A request beyond the bound of a line is not answered, in either mode.
        {{std::string(70000, '2')},
         "",
         2,
         "",
         "wendrake-cli: \"" + std::string(256, '2') +
             "\"... is not answered: it is longer than 65536 bytes\n"},
        {{"--phone", "--region", "\x1b[31m", "2"},
         "",
         2,
         "",
         "wendrake-cli: option --region needs a known country code such as US or FR, not "
         "\"\\e[31m\"" +
             Usage},
        {{"--phone", "--exclude", oddName, "2"},
         "",
         1,
         "",
         "wendrake-cli: Exclusion file " + PathOf("odd\\e[2J.txt") + " not found\n"},
    };
    for (const TRunCase& c : cases) {
        ExpectRun(c, Run(c.Arguments, c.Input));
    }
}

TEST_F(CliPhoneTest, ExcludedWordsAndFoldedAccents) {
    WriteFile("block.txt", "flowers\n");
    TResult blocked =
        Run({"--phone", "--top", "1", "--exclude", PathOf("block.txt"), "+1 800 356 9377"});
    EXPECT_EQ(blocked.Out, "+1-800-FLOWER-7\n");

    // A UTF-8 list: folded, café and straße are whole words; read as it is, they are fragments.
    const std::string list = WriteFile("words.txt", "caf\xC3\xA9\nstra\xC3\x9F"
                                                    "e\n");
    EXPECT_EQ(Run({"--dictionary", list, "--phone", "--fold-accents", "+1 800 2233"}).Out,
              "+1-800-CAFE\n");
    EXPECT_EQ(Run({"--dictionary", list, "--phone", "--fold-accents", "7872773"}).Out, "STRASSE\n");
    EXPECT_EQ(Run({"--dictionary", list, "--phone", "+1 800 2233"}).Out, "+1-800-CAF-3\n");

    // A list in Latin-1 is read as before, and named in one line on standard error, from its
    // file or from standard input.
    const std::string latin1 = WriteFile("latin1.txt", "caf\xE9\nstra\xDF"
                                                       "e\n");
    const std::string warning = " is not UTF-8 (byte 0xE9 in line 1): only its UTF-8 letters are "
                                "folded, and every other byte above 127 splits a word\n";
    const std::vector<std::string> request = {"--phone", "--fold-accents", "--top", "1",
                                              "+1 800 356 2233"};
    const auto run = [&](const std::string& dictionary, const std::string& input = "") {
        std::vector<std::string> arguments = request;
        arguments.insert(arguments.begin(), {"--dictionary", dictionary});
        return Run(arguments, input);
    };
    TResult fromFile = run(latin1);
    EXPECT_EQ(fromFile.Status, 0);
    EXPECT_EQ(fromFile.Out, "+1-800-356-CAF-3\n");
    EXPECT_EQ(fromFile.Err, "wendrake-cli: warning: " + latin1 + warning);
    TResult fromInput = run("-", ReadAll(latin1));
    EXPECT_EQ(fromInput.Out, "+1-800-356-CAF-3\n");
    EXPECT_EQ(fromInput.Err, "wendrake-cli: warning: standard input" + warning);
    TResult utf8 = run(list);
    EXPECT_EQ(utf8.Out, "+1-800-356-CAFE\n");
    EXPECT_EQ(utf8.Err, "");
}

TEST_F(CliPhoneTest, UsageErrors) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--phone", "--top", "0", "2"},
         "option --top needs a whole number from 1 to 2147483647, not \"0\""},
        {{"--phone", "--top", "ten", "2"},
         "option --top needs a whole number from 1 to 2147483647, not \"ten\""},
        {{"--phone", "--last=", "2"},
         "option --last needs a whole number from 1 to 2147483647, not \"\""},
        {{"--phone", "--shortest", "99999999999", "2"},
         "option --shortest needs a whole number from 1 to 2147483647, not \"99999999999\""},
        {{"-j", "0", "2"}, "option --jobs needs a whole number from 1 to 1024, not \"0\""},
        {{"--jobs", "4x", "2"}, "option --jobs needs a whole number from 1 to 1024, not \"4x\""},
        {{"--phone", "--region", "XX", "2"},
         "option --region needs a known country code such as US or FR, not \"XX\""},
        {{"--top", "3", "2"}, "option --top needs --phone"},
        {{"--to-digits", "--all", "2"}, "option --all needs --phone"},
        {{"--fold-accents", "2"}, "option --fold-accents needs --phone"},
        {{"--region", "US", "2"}, "option --region needs --phone or --to-digits"},
        {{"--phone", "--to-digits", "2"}, "--phone and --to-digits cannot be combined"},
        {{"--phone", "--all", "--top", "3", "2"}, "--top and --all cannot be combined"},
        {{"--phone", "--whole", "--last", "4", "2"}, "--whole and --last cannot be combined"},
        {{"--whole", "2"}, "option --whole needs --phone"},
        {{"--to-digits", "--count", "2"}, "--count does not apply to --to-digits"},
        {{"--rank", "2"}, "option --rank needs --phone"},
        {{"--to-digits", "--spell", "pizza", "2"}, "option --spell needs --phone"},
        {{"--phone", "--rank", "--top", "3", "2"}, "--rank and --top cannot be combined"},
        {{"--phone", "--all", "--rank", "2"}, "--rank and --all cannot be combined"},
        {{"--phone", "--rank", "--count", "2"}, "--rank and --count cannot be combined"},
        {{"--phone", "--spell", "", "2"},
         "option --spell needs a word of the letters A to Z, not \"\""},
        {{"--phone", "--spell", "NEW JOBS", "2"},
         "option --spell needs a word of the letters A to Z, not \"NEW JOBS\""},
        {{"--phone", "--spell", "caf\xc3\xa9\x1b[2J", "2"},
         "option --spell needs a word of the letters A to Z, not \"caf\xc3\xa9\\e[2J\""},
    };
    for (const auto& [arguments, message] : cases) {
        TResult result = Run(arguments);
        EXPECT_EQ(result.Status, 2) << message;
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, "wendrake-cli: " + message + Usage);
    }
    // --to-digits needs no dictionary.
    TResult noDictionary = RunCommand(
        "", WENDRAKE_CLI, {"--dictionary", PathOf("none.dic"), "--to-digits", "2"}, "", "");
    EXPECT_EQ(noDictionary.Status, 0) << noDictionary.Err;
}

// A few thousand inputs: random numbers of every length and form, with bad ones among them.
std::string RandomNumbers(int count, bool phone) {
    std::mt19937 random(20261222);
    const std::string characters = phone ? "0123456789223344556677889 -.()ABCxyz" : "123456789";
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int length = 1 + static_cast<int>(random() % 14);
        std::string line = phone && random() % 3 == 0 ? "+1 " : "";
        for (int j = 0; j < length; ++j) {
            line += characters[random() % characters.size()];
        }
        if (phone && random() % 50 == 0) {
            line += "!";
        }
        text += line + "\n";
    }
    return text;
}

TEST_F(CliPhoneTest, AnyJobCountWritesTheSameBytes) {
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Input;
    };
    const std::string phoneNumbers = RandomNumbers(3000, true);
    const std::vector<TCase> cases = {
        {{"--phone"}, phoneNumbers},
        {{"--phone", "--all", "--last", "7"}, phoneNumbers},
        {{"--phone", "--whole", "--top", "3"}, phoneNumbers},
        {{"--to-digits"}, phoneNumbers},
        {{}, RandomNumbers(3000, false)},
        {{"--count"}, RandomNumbers(3000, false)},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> one = c.Arguments, many = c.Arguments;
        one.insert(one.end(), {"--jobs", "1"});
        many.insert(many.end(), {"--jobs", "8"});
        TResult single = Run(one, c.Input);
        TResult parallel = Run(many, c.Input);
        EXPECT_EQ(single.Status, parallel.Status);
        EXPECT_GT(single.Out.size(), c.Input.size());
        EXPECT_TRUE(single.Out == parallel.Out) << c.Arguments.size();
        EXPECT_TRUE(single.Err == parallel.Err);
        // Both streams into one file keep their order too.
        one.insert(one.begin(), {"--dictionary", Dictionary});
        many.insert(many.begin(), {"--dictionary", Dictionary});
        const std::string merged = PathOf("merged");
        RunCommand("exec 2>&1;", WENDRAKE_CLI, one, c.Input, merged);
        const std::string singleMerged = ReadAll(merged);
        RunCommand("exec 2>&1;", WENDRAKE_CLI, many, c.Input, merged);
        EXPECT_TRUE(singleMerged == ReadAll(merged));
    }
}

// The recipe beyond one machine: GNU parallel cuts standard input into blocks, runs one process
// a block (here on the local host, -S :) and keeps their output in input order.
TEST_F(CliPhoneTest, GnuParallelAcrossProcessesWritesWhatOneProcessWrites) {
    const std::string numbers = RandomNumbers(3000, true);
    const std::vector<std::string> command = {WENDRAKE_CLI, "--dictionary", Dictionary,
                                              "--phone",    "--jobs",       "2"};
    TResult one = RunCommand("", command[0], {command.begin() + 1, command.end()}, numbers, "");
    std::vector<std::string> recipe = {"--will-cite", "--pipe", "--keep-order", "--block",
                                       "4k",          "-S",     "4/:"};
    recipe.insert(recipe.end(), command.begin(), command.end());
    TResult split = RunCommand("", "parallel", recipe, numbers, "");
    EXPECT_EQ(one.Status, 2); // some numbers are bad
    EXPECT_GT(one.Out.size(), 100000u);
    EXPECT_TRUE(one.Out == split.Out);
    EXPECT_TRUE(one.Err == split.Err) << split.Err.substr(0, 1000);
}

} // namespace
