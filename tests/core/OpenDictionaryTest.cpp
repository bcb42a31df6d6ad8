// Opening dictionary files in both forms, the reading rules of each, the dialog for an empty
// name, and finding the large dictionary through Dic.ini. Real files in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "DictionaryEntries.h"
#include "DictionaryTest.h"
#include "FileBytes.h"
#include "FileSystem.h"
#include "InOutError.h"
#include "IniFile.h"
#include "LineReaders.h"
#include "UDict.h"

namespace {

using TWords = std::vector<std::string>;

// Positions count from 1. In "ab cd" a call at 2 gives "b" and moves on to 4, the place of "c".
// The loop takes both 0 and a position past the line as the end, and skips a call that found
// nothing, as trailing separators may cause.
TEST(ExtractNextWordTest, TakesEachRunOfLetters) {
    struct TCase {
        std::string Line;
        TWords Words;
    };
    // Literals such as "ab1cd\xe9" "ef" are split because a hex escape takes in every hex digit
    // after it, and e and f are hex digits.
    const std::vector<TCase> cases = {
        {"hello, world", {"hello", "world"}},
        {"don't stop", {"don", "t", "stop"}},
        {"ab1cd\xe9"
         "ef",
         {"ab", "cd", "ef"}},
        {"a", {"a"}},
        {"a b c", {"a", "b", "c"}},
        {"a b c,", {"a", "b", "c"}},
        {"cat,,", {"cat"}},
        {"Cat", {"at"}}, // capitals are separators here; the loader lowers them first
        {"  ", {}},
        {",", {}},
        {"", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        TWords words;
        int position = 1;
        while (position > 0 && position <= static_cast<int>(c.Line.size())) {
            std::string_view word;
            ExtractNextWord(c.Line, position, word);
            if (!word.empty()) {
                words.emplace_back(word);
            }
        }
        EXPECT_EQ(words, c.Words);
    }
    // A call at position 0 must clear the word left from before and stay at 0, so that a finished
    // line cannot hand out its last word again.
    std::string_view word = "stale";
    int position = 0;
    ExtractNextWord("abc", position, word);
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(word.empty());
    // Starting inside a run gives the rest of that run: the word begins at the position itself,
    // not at the start of the letters around it.
    position = 2;
    ExtractNextWord("ab cd", position, word);
    EXPECT_EQ(word, "b");
    EXPECT_EQ(position, 4);
}

// The same bytes go through both readers. For text, LF ends a line, CR is dropped wherever it
// stands, empty lines count and 0x1A ends the text. For entries, CR and LF both end a line, empty
// lines vanish and 0x1A is an ordinary byte. So "a\rb\n" is the one text line "ab" but the two
// entries "a" and "b".
TEST(LineReaderTest, TextLinesAndEntryLinesFollowTheirOwnRules) {
    struct TCase {
        std::string Bytes;
        TWords TextLines;
        TWords EntryLines;
    };
    const std::vector<TCase> cases = {
        {"a\nb\n", {"a", "b"}, {"a", "b"}},
        {"a\r\nb", {"a", "b"}, {"a", "b"}},
        {"a\rb\n", {"ab"}, {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}, {"a", "b"}},
        {"\na\nb\n", {"", "a", "b"}, {"a", "b"}},
        {"a\x1A"
         "b\nc",
         {"a"},
         {"a\x1A"
          "b",
          "c"}},
        {"\x1A"
         "abc",
         {},
         {"\x1A"
          "abc"}},
        {"\r\r\n", {""}, {}},
        {"", {}, {}},
    };
    for (const TCase& c : cases) {
        // PrintToString escapes the control bytes, which would otherwise garble the failure
        // message.
        SCOPED_TRACE(::testing::PrintToString(c.Bytes));
        TTextLineReader reader(c.Bytes);
        TWords lines;
        std::string_view line;
        while (reader.ReadLine(line)) {
            lines.emplace_back(line);
        }
        EXPECT_EQ(lines, c.TextLines);
        TStringList list;
        list.LoadFromBytes(c.Bytes);
        EXPECT_EQ(EntriesOf(list), c.EntryLines);
    }
}

// Entry lines against a plain model on random texts: breaks of every kind, empty lines, lines
// across the sixteen-byte steps of the fast search and the list's groups.
TEST(LineReaderTest, EntryLinesMatchAPlainSplit) {
    // A fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(5);
    // The order matters: the first four bytes are the ones that break no line, and plain rounds
    // draw from them with % 4. The other rounds draw from all eight, where LF is three times as
    // likely as CR.
    const std::string alphabet = "ab\x80\xff\n\n\n\r";
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const bool plainLines = round % 2 == 0; // LF lines without empty ones: the fast way
        int length = static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i) {
            char c = alphabet[random() % (plainLines ? 4 : alphabet.size())];
            bytes += c;
            // Now and then one-byte lines, so that a 64-byte step ends two groups.
            if (plainLines && random() % (round % 8 == 0 ? 1 : 4) == 0) {
                // In rounds 0, 8, 16 and so on random() % 1 is 0, so a break follows every byte
                // and a 64-byte step holds 32 lines. In the other even rounds about one byte in
                // four gets a break. The byte before it is not a break itself, so no empty line
                // arises.
                bytes += '\n';
            }
        }
        TWords expected;
        std::string line;
        // The added LF closes a last line that has no break of its own. If the text already ends
        // in a break, the extra one meets an empty line and adds nothing.
        for (char c : bytes + "\n") {
            if (c == '\n' || c == '\r') {
                if (!line.empty()) {
                    expected.push_back(line);
                }
                line.clear();
            } else {
                line += c;
            }
        }
        TStringList list;
        list.LoadFromBytes(bytes);
        ASSERT_EQ(EntriesOf(list), expected) << ::testing::PrintToString(bytes);
        // Next keeps its place in the caller's cursor, which starts at 0, while Get goes by index.
        // Calling them in turn also shows that Get does not disturb a walk in progress.
        std::size_t cursor = 0;
        for (int i = 0; i < list.Count(); ++i) {
            ASSERT_EQ(list.Get(i), expected[static_cast<std::size_t>(i)]);
            ASSERT_EQ(list.Next(cursor), expected[static_cast<std::size_t>(i)]);
        }
    }
}

// A large text's lines are counted in parts at once: a CR, a CR LF or an empty line where one
// part ends and the next begins, or none at all, gives the lines of a plain split.
TEST(LineReaderTest, LargeEntryLinesMatchAPlainSplitWhereverTheyAreCut) {
    std::mt19937 random(11);
    std::string base;
    // 9 << 19 is 4,718,592 bytes. Lines hold 1 to 12 bytes and end in LF, so the base text has no
    // CR and no empty line; those come in through the marks below.
    while (base.size() < (std::size_t{9} << 19)) {
        for (int n = 1 + static_cast<int>(random() % 12); n > 0; --n) {
            base += "ab\x80\xff"[random() % 4];
        }
        base += '\n';
    }
    // The end of the text counts as a break. In "a\r\nb" the CR at 1 closes "a", the LF at 2 finds
    // start equal to at and adds nothing, and the end at 4 closes "b". The result views the given
    // string, which must outlive it.
    auto plainSplit = [](const std::string& bytes) {
        std::vector<std::string_view> lines;
        std::size_t start = 0;
        for (std::size_t at = 0; at <= bytes.size(); ++at) {
            if (at == bytes.size() || bytes[at] == '\n' || bytes[at] == '\r') {
                if (at > start) {
                    lines.emplace_back(bytes.data() + start, at - start);
                }
                start = at + 1;
            }
        }
        return lines;
    };
    // Wherever a load may cut the text into two to four parts of whole 64-byte steps.
    std::set<std::size_t> cuts;
    for (std::size_t parts = 2; parts <= 4; ++parts) {
        for (std::size_t part = 1; part < parts; ++part) {
            // Dividing by 64 and multiplying again rounds down to a whole step: a size of
            // 4,718,600 halved is 2,359,300 and gives the cut 2,359,296. One half and two quarters
            // give the same cut, which the set keeps once, leaving five.
            cuts.insert(base.size() * part / parts / 64 * 64);
        }
    }
    std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", base}, {"no final line break", base.substr(0, base.size() - 1)}};
    for (std::size_t cut : cuts) {
        // A mark's third byte is the first byte of the next part. "a\r\na" thus puts CR before the
        // cut and LF after it, while "aa\ra" puts the CR right on the cut. A mark replaces as many
        // bytes as it has, so the text keeps its length and the cuts stay where they were
        // computed.
        const std::pair<const char*, const char*> marks[] = {
            {"a CR LF across", "a\r\na"},
            {"an empty line across", "a\n\na"},
            {"a CR at the start", "aa\ra"},
            {"an empty line at the start", "a\na\n\na"},
        };
        for (const auto& [name, mark] : marks) {
            std::string bytes = base;
            const std::string text = mark;
            // The mark's second byte falls on the last byte before the cut.
            bytes.replace(cut - 2, text.size(), text);
            cases.emplace_back(std::string(name) + " " + std::to_string(cut), bytes);
        }
    }
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The expected lines come from the marked text, not from the base, because a mark may
        // split or join the lines around it.
        const std::vector<std::string_view> expected = plainSplit(bytes);
        TStringList list;
        list.LoadFromBytes(bytes);
        ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
        std::size_t cursor = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(list.Next(cursor), expected[i]) << i;
        }
        // Next has walked all entries above; lookup by index is sampled at 0, 997, 1994 and so on.
        for (std::size_t i = 0; i < expected.size(); i += 997) {
            ASSERT_EQ(list.Get(static_cast<int>(i)), expected[i]) << i;
        }
    }
}

class OpenDictionaryTest : public TDictionaryTest {};

TEST_F(OpenDictionaryTest, WordListTextIsExtractedSortedAndEncoded) {
    TDic dictionary(FolderWithSlash());
    // Three spellings of one word and two kinds of line break must end in a single entry. The
    // leading byte 0x80 says that the entry shares no letters with the one before it.
    dictionary.OpenDictionary(WriteFile("words.txt", "cat\nCat\r\nCAT\ndog"));
    EXPECT_EQ(EntriesOf(dictionary.WordList), (TWords{"\x80"
                                                      "cat",
                                                      "\x80"
                                                      "dog"}));
    EXPECT_EQ(dictionary.FileName, PathOf("words.txt"));
    EXPECT_FALSE(dictionary.IndexStale);
    EXPECT_EQ(dictionary.MaxWordLength, 3);
    // The hourglass showed while the file was read, and the cursor was put back.
    EXPECT_EQ(Ui.CursorsSet, (std::vector<TCursor>{TCursor::HourGlass, TCursor::Default}));

    // The CR is dropped, not taken as a break, so "don't\rstop" reads as "don'tstop" and gives
    // "don" and "tstop". The digits give no word, and the text ends at 0x1A.
    dictionary.OpenDictionary(WriteFile("text.txt", "Hello, World! don't\rstop 42\x1A"
                                                    "ignored words"));
    EXPECT_EQ(WordsOf(dictionary), (TWords{"don", "hello", "tstop", "world"}));
}

// Random texts of a few words, repeated near and far, in any case, between separators of every
// kind and across the 64-byte steps of the fast search: the list holds each word once, and
// excluding the text's words marks each of them once for every time it appears.
TEST_F(OpenDictionaryTest, RandomTextsGiveEachWordOnceAndExcludeEveryOccurrence) {
    std::mt19937 random(11);
    // The characters '`' and '{' stand right before 'a' and after 'z', '@' and '[' right before
    // 'A' and after 'Z', so a letter range that is off by one shows up here. A CR joins its
    // neighbours instead of parting them, which the model gets from the line reader.
    const std::string separators = " \n\r\n,'{@`[\xe9\t0";
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> vocabulary;
        for (int i = 0; i < 6; ++i) {
            // The first word may have up to 70 letters and so be longer than a whole 64-byte step;
            // the others have at most 9.
            std::string word(1 + random() % (i == 0 ? 70 : 9), 'a');
            for (char& c : word) {
                // With four letters to choose from, many words share their beginnings, which tests
                // the comparison of near-equal words.
                c = static_cast<char>('a' + random() % 4);
            }
            vocabulary.push_back(word);
        }
        std::string text;
        const int tokens = static_cast<int>(random() % 120);
        for (int i = 0; i < tokens; ++i) {
            std::string word = vocabulary[random() % vocabulary.size()];
            for (char& c : word) {
                if (random() % 3 == 0) {
                    c = static_cast<char>(c - 'a' + 'A');
                }
            }
            text += word;
            text += separators[random() % separators.size()];
            if (random() % 4 == 0) {
                text += separators[random() % separators.size()];
            }
        }
        if (random() % 8 == 0) {
            // The vocabulary uses a to d alone, so a word ending in "zzz" would stand out in the
            // list if reading went past the Ctrl-Z.
            text += "\x1A" + vocabulary[0] + "zzz"; // after Ctrl-Z: no words
        }
        // The model is the reading step by step: each line from the line reader, lowered, then
        // ExtractNextWord from position 1 until the line holds no further word.
        std::set<std::string> expected;
        int occurrences = 0;
        TTextLineReader lines(text);
        for (std::string_view line; lines.ReadLine(line);) {
            // Lowering needs a copy, since the view is read-only. Just A to Z are changed, so 0xE9
            // stays a separator.
            std::string lowered(line);
            for (char& c : lowered) {
                if (c >= 'A' && c <= 'Z') {
                    c = static_cast<char>(c - 'A' + 'a');
                }
            }
            int position = 1;
            std::string_view word;
            while (position > 0 && position <= static_cast<int>(lowered.size())) {
                ExtractNextWord(lowered, position, word);
                if (!word.empty()) {
                    expected.emplace(word);
                    ++occurrences;
                }
            }
        }
        SCOPED_TRACE(::testing::PrintToString(text));
        TDic dictionary(FolderWithSlash());
        dictionary.OpenDictionary(WriteFile("random.txt", text));
        // The set runs in byte order without repeats, which is the order the list has to be in.
        ASSERT_EQ(WordsOf(dictionary), TWords(expected.begin(), expected.end()));
        // The count includes repeats: "cat cat dog" makes two words in the set but three
        // occurrences.
        ASSERT_EQ(dictionary.ExcludeWordsOf(PathOf("random.txt")), occurrences);
    }
}

// The two words share their first 19 letters and differ after that, so a comparison that stopped
// after 16 bytes would take them for one. "counterrevolutionaries" sorts first because 'i' comes
// before 'y'.
TEST_F(OpenDictionaryTest, RepeatsOfLongWordsStandOnce) {
    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary(
        WriteFile("long.txt", "counterrevolutionary counterrevolutionary counterrevolutionaries"));
    EXPECT_EQ(WordsOf(dictionary), (TWords{"counterrevolutionaries", "counterrevolutionary"}));
}

TEST_F(OpenDictionaryTest, TheFirstByteTellsTheForm) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        TWords Words;
    };
    // An entry's low four bits tell how many letters it takes from the word before: after "cab",
    // 0x82 and "t" make "ca" + "t", "cat". The bits 0x70 are flags, so 0xB2 also takes two. The
    // compressed cases begin with a byte whose high bit is set and whose low four bits are 0; 0xEF
    // and 0xE9 have the high bit too, but not the zero bits, and are read as text.
    const std::vector<TCase> cases = {
        {"compressed",
         "\x80"
         "cab\n\x82t\r\n\x80"
         "dog\r\x82t\n",
         {"cab", "cat", "dog", "dot"}},
        {"compressed, flags kept",
         "\xf0"
         "cab\n\xb2t",
         {"cab", "cat"}},
        {"compressed, empty lines skipped",
         "\x80"
         "ab\n\n\n\x81"
         "c\n",
         {"ab", "ac"}},
        {"byte-order mark is text",
         "\xef\xbb\xbf"
         "cat\ndog\n",
         {"cat", "dog"}},
        {"accented first letter is text", "\xe9t\xe9 cat", {"cat", "t"}},
        {"first line empty is text", "\nzebra ant", {"ant", "zebra"}},
        {"empty file", "", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDic dictionary(FolderWithSlash());
        // The name has no extension, so the form can be told from the bytes alone.
        dictionary.OpenDictionary(WriteFile("dictionary", c.Bytes));
        EXPECT_EQ(WordsOf(dictionary), c.Words);
        EXPECT_EQ(dictionary.FileName, PathOf("dictionary"));
    }
}

TEST_F(OpenDictionaryTest, MissingFileIsReportedAndLeavesTheOldNameAndIndex) {
    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary(WriteFile("words.txt", "cat dog"));
    // Cleared so that the check after the loop sees just the missing files, which must not bring
    // up the hourglass.
    Ui.CursorsSet.clear();
    std::vector<int> index(std::begin(dictionary.LetterIndex), std::end(dictionary.LetterIndex));

    // The second name is an existing folder, which is reported as not found just like a name that
    // does not exist.
    for (const std::string& missing : {PathOf("missing.dic"), Folder.string()}) {
        dictionary.OpenDictionary(missing);
        EXPECT_EQ(Ui.Messages.back(), "Dictionary file " + missing + " not found");
        EXPECT_EQ(dictionary.WordList.Count(), 0);
        EXPECT_EQ(dictionary.FileName, PathOf("words.txt"));
        EXPECT_EQ(
            std::vector<int>(std::begin(dictionary.LetterIndex), std::end(dictionary.LetterIndex)),
            index);
        // The list is now empty while the index still describes the old words. A lookup has to
        // cope with that pair and answer false, not follow the index into entries that are gone.
        bool excluded, flag5, flag4;
        EXPECT_FALSE(dictionary.ContainsWord("cat", excluded, flag5, flag4));
    }
    EXPECT_TRUE(Ui.CursorsSet.empty());
    EXPECT_TRUE(Ui.DialogTitles.empty());
}

TEST_F(OpenDictionaryTest, EmptyNameAsksInTheDialog) {
    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary("");
    EXPECT_EQ(Ui.DialogTitles, TWords{"Select a dictionary"});
    // No answer is queued, so the dialog counts as cancelled and the empty name goes on to be
    // opened. The two spaces in the message enclose that empty name.
    EXPECT_EQ(Ui.Messages, TWords{"Dictionary file  not found"});
    ASSERT_TRUE(DicForm);
    EXPECT_EQ(DicForm->OpenDialog1.DefaultExt, "*.dic");
    EXPECT_EQ(DicForm->OpenDialog1.Filter,
              "Dictionaries (*.dic)|*.dic|Text files (*.txt)|*.txt|Any file (*.*)|*.*");
    EXPECT_EQ(DicForm->OpenDialog1.FilterIndex, 1);

    // An answer is the accepted flag and the chosen name. It serves one dialog; the next call
    // finds the queue empty and is cancelled again.
    Ui.Answers.push_back({true, WriteFile("picked.txt", "cat")});
    dictionary.OpenDictionary("");
    EXPECT_EQ(WordsOf(dictionary), TWords{"cat"});
    // A cancelled dialog still holds the name accepted last.
    dictionary.OpenDictionary("");
    EXPECT_EQ(WordsOf(dictionary), TWords{"cat"});
    EXPECT_EQ(Ui.DialogTitles.size(), 3u);
}

TEST_F(OpenDictionaryTest, UnreadableFileThrowsAndLeavesTheListEmpty) {
    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary(WriteFile("words.txt", "cat dog"));
    // Readable by nobody, root included: reading the start of a process's memory fails.
    const std::string unreadable = "/proc/self/mem";
    // The file must exist, or the call would end in the not-found message and never reach the read
    // that throws.
    ASSERT_TRUE(FileExists(unreadable));
    try {
        dictionary.OpenDictionary(unreadable);
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_NE(std::string(error.what()).find(unreadable), std::string::npos);
    }
    EXPECT_EQ(dictionary.WordList.Count(), 0);
    EXPECT_EQ(dictionary.FileName, PathOf("words.txt"));
    // The cursor is put back on the way out of the exception too, not just after a successful
    // read.
    EXPECT_EQ(Ui.Cursor, TCursor::Default);
}

TEST_F(OpenDictionaryTest, SaveWritesWhatTheLoaderReadsBack) {
    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary(WENDRAKE_WORD_LIST);
    ASSERT_TRUE(dictionary.ExcludeWord("hello"));
    EXPECT_FALSE(dictionary.ExcludeWord("zzzzq"));
    dictionary.SaveToFile(PathOf("Full.Dic"));

    TDic reloaded(FolderWithSlash());
    reloaded.OpenDictionary(PathOf("Full.Dic"));
    EXPECT_EQ(EntriesOf(reloaded.WordList), EntriesOf(dictionary.WordList));
    // Starts as false, so the true checked below can only come from the lookup.
    bool excluded = false, flag5, flag4;
    // An excluded word stays in the list and is still found; the flag alone tells that it is
    // excluded. "help" shares "hel" with "hello" and must come back without the mark.
    ASSERT_TRUE(reloaded.ContainsWord("hello", excluded, flag5, flag4));
    EXPECT_TRUE(excluded);
    EXPECT_FALSE(reloaded.HasPrefix("hello", 5, 5));
    ASSERT_TRUE(reloaded.ContainsWord("help", excluded, flag5, flag4));
    EXPECT_FALSE(excluded);
}

// A large file is read in parts at once, and a large list indexed in runs: the bytes, the
// entries and the index are those of a small file's one read and one run.
TEST_F(OpenDictionaryTest, LargeFilesReadAndIndexAsSmallOnesDo) {
    std::mt19937 random(5);
    // Random bytes reveal a part that is shifted, swapped or left unread, which a constant filling
    // would hide. The size divides evenly by neither 2, 3 nor 4, so a read in that many parts has
    // a remainder to deal with.
    std::string noise(9'000'001, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random());
    }
    EXPECT_EQ(ReadFileBytes(WriteFile("noise.bin", noise)), noise);

    std::vector<std::string> words;
    for (int i = 0; i < 700'000; ++i) {
        std::string word;
        for (int n = 4 + static_cast<int>(random() % 10); n > 0; --n) {
            word.push_back(static_cast<char>('a' + random() % 26));
        }
        words.push_back(word);
    }
    // Entries build on the word before them, so the words are put in order before the list is
    // filled.
    std::sort(words.begin(), words.end());
    TDic expected(FolderWithSlash());
    FillDictionary(expected, words);
    // Must be set before the rebuild, which then makes the index in a single run. That index is
    // the reference for the one OpenDictionary builds with its own setting.
    expected.IndexRuns = 1;
    expected.RebuildLetterIndex();
    const std::string file = PathOf("large.Dic");
    expected.SaveToFile(file);
    // Guards the test itself: a change to the words that shrank the file to 4 MiB or less would
    // let the test pass without a large file.
    ASSERT_GT(std::filesystem::file_size(file), 4u << 20);

    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary(file);
    EXPECT_EQ(EntriesOf(dictionary.WordList), EntriesOf(expected.WordList));
    EXPECT_TRUE(std::equal(std::begin(dictionary.LetterIndex), std::end(dictionary.LetterIndex),
                           std::begin(expected.LetterIndex)));
    EXPECT_EQ(dictionary.MaxWordLength, expected.MaxWordLength);
    // Checked first, since two missing restart indexes might compare as equal and prove nothing.
    ASSERT_TRUE(dictionary.HasRestartIndex());
    EXPECT_EQ(dictionary.RestartWordBytes(), expected.RestartWordBytes());
    for (std::size_t i = 0; i < words.size(); i += 331) {
        bool excluded, flag5, flag4;
        ASSERT_TRUE(dictionary.ContainsWord(words[i], excluded, flag5, flag4)) << words[i];
    }
}

TEST_F(OpenDictionaryTest, ReadOnlySaveTargetIsRefusedAndKept) {
    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary(WriteFile("words.txt", "cat"));
    const std::string target = WriteFile("Keep.Dic", "precious");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    try {
        dictionary.SaveToFile(target);
        // ADD_FAILURE does not leave the test, so the file's bytes and mode are still checked if
        // the save went through.
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + target + ": it is read-only");
    }
    EXPECT_EQ(ReadFileBytes(target), "precious");
    // The word struct is needed because stat is also the name of a function.
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask takes off the file-type bits and leaves the permissions, so a target replaced by a
    // new file with other permissions would show.
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(NamesIn(Folder), (TWords{"Keep.Dic", "words.txt"}));
}

TEST_F(OpenDictionaryTest, FailedSaveKeepsTheOldFile) {
    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary(WriteFile("words.txt", "cat"));
    // Two ways for a save to fail: the target name is taken by a folder, which a file cannot
    // replace, and the target's parent folder does not exist.
    std::filesystem::create_directory(PathOf("folder.dic"));
    EXPECT_THROW(dictionary.SaveToFile(PathOf("folder.dic")), EInOutError);
    EXPECT_THROW(dictionary.SaveToFile(PathOf("no/such/folder.dic")), EInOutError);
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("folder.dic")));
    EXPECT_EQ(NamesIn(Folder), (TWords{"folder.dic", "words.txt"})); // no temporary file left
}

// Finding the large dictionary through Dic.ini beside the program.
class LargeDictionaryTest : public TDictionaryTest {
protected:
    std::string IniPath() const { return PathOf("Dic.ini"); }
    // Opens the file anew on each call, so it tells what is on disk and not what a dictionary
    // remembers. The default "<absent>" keeps a missing entry apart from an empty one.
    std::string IniValue() const {
        return TIniFile(IniPath()).ReadString("Files", "Large Dictionary", "<absent>");
    }
};

TEST_F(LargeDictionaryTest, FullDicBesideTheProgramNeedsNoSetting) {
    // Written before the dictionary is made, because the constructor already looks for it:
    // LargeDictionaryFile is set before OpenLargeDictionary is called.
    WriteFile("Full.Dic", "\x80"
                          "cat\n");
    TDic dictionary(FolderWithSlash());
    EXPECT_EQ(dictionary.LargeDictionaryFile, PathOf("Full.Dic"));
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(WordsOf(dictionary), TWords{"cat"});
    EXPECT_TRUE(Ui.DialogTitles.empty());
    EXPECT_FALSE(std::filesystem::exists(IniPath()));
}

TEST_F(LargeDictionaryTest, MissingFileCancelledWritesNothing) {
    TDic dictionary(FolderWithSlash());
    EXPECT_EQ(dictionary.LargeDictionaryFile, "");
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(Ui.DialogTitles, TWords{"Select Large dictionary"});
    EXPECT_EQ(Ui.DialogFolders, TWords{FolderWithSlash()});
    EXPECT_EQ(Ui.Messages, TWords{"Dictionary file " + PathOf("Full.Dic") + " not found"});
    // After the cancelled dialog the name is the default path beside the program, though no such
    // file exists and the name was empty before.
    EXPECT_EQ(dictionary.LargeDictionaryFile, PathOf("Full.Dic"));
    EXPECT_FALSE(std::filesystem::exists(IniPath()));

    // The title stays for the dialog of an empty name too.
    dictionary.OpenDictionary("");
    EXPECT_EQ(Ui.DialogTitles.back(), "Select Large dictionary");
}

TEST_F(LargeDictionaryTest, AcceptedChoiceIsWrittenAndFoundNextTime) {
    // The section is found whatever its case. The new entry goes at the end of it, and the
    // comment, the other section, the other key and the CR LF breaks stay as they were.
    WriteFile("Dic.ini", "; mine\r\n[Other]\r\nkey=1\r\n[FILES]\r\nColour=blue\r\n");
    std::string chosen = WriteFile("mine.txt", "dog");
    Ui.Answers.push_back({true, chosen});
    TDic dictionary(FolderWithSlash());
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(WordsOf(dictionary), TWords{"dog"});
    EXPECT_EQ(dictionary.LargeDictionaryFile, chosen);
    EXPECT_EQ(IniValue(), chosen);
    EXPECT_EQ(ReadAll(IniPath()),
              "; mine\r\n[Other]\r\nkey=1\r\n[FILES]\r\nColour=blue\r\nLarge Dictionary=" + chosen +
                  "\r\n");

    // A second dictionary stands for the next start of the program. It takes the name from Dic.ini
    // as it is made, so the dialog count stays at 1.
    TDic nextStart(FolderWithSlash());
    EXPECT_EQ(nextStart.LargeDictionaryFile, chosen);
    nextStart.OpenLargeDictionary();
    EXPECT_EQ(Ui.DialogTitles.size(), 1u);
    EXPECT_EQ(WordsOf(nextStart), TWords{"dog"});
}

TEST_F(LargeDictionaryTest, TypedMissingNameIsWrittenThenReportedNotFound) {
    // The accepted name is written to Dic.ini before the file is opened, so a name that turns out
    // to be missing is remembered all the same.
    Ui.Answers.push_back({true, PathOf("typed.dic")});
    TDic dictionary(FolderWithSlash());
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(IniValue(), PathOf("typed.dic"));
    EXPECT_EQ(Ui.Messages, TWords{"Dictionary file " + PathOf("typed.dic") + " not found"});
}

TEST_F(LargeDictionaryTest, DeletedEntryAsksAndKeepsTheEntryOnCancel) {
    // Lower-case names, spaces around the equals sign and quotes are all accepted, and the quotes
    // are not part of the value, as the message shows.
    WriteFile("Dic.ini", "[files]\nlarge dictionary = \"" + PathOf("gone.dic") + "\"\n");
    TDic dictionary(FolderWithSlash());
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(Ui.DialogTitles.size(), 1u);
    EXPECT_EQ(Ui.Messages, TWords{"Dictionary file " + PathOf("gone.dic") + " not found"});
    EXPECT_EQ(IniValue(), PathOf("gone.dic"));
}

TEST_F(LargeDictionaryTest, EmptyEntryAsksTwice) {
    WriteFile("Full.Dic", "\x80"
                          "cat\n");
    // An entry that is present but empty wins over the Full.Dic beside the program.
    // OpenLargeDictionary asks first; after the cancel the name is still empty, so opening it asks
    // a second time, under the same title.
    WriteFile("Dic.ini", "[Files]\nLarge Dictionary=\n");
    TDic dictionary(FolderWithSlash());
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(Ui.DialogTitles, (TWords{"Select Large dictionary", "Select Large dictionary"}));
    EXPECT_EQ(Ui.Messages, TWords{"Dictionary file  not found"});
    EXPECT_EQ(dictionary.WordList.Count(), 0);
}

// Only remembering the choice fails: the report says so, and the choice is opened for this run.
TEST_F(LargeDictionaryTest, UnwritableDicIniIsReportedAndTheChoiceIsOpenedForThisRun) {
    // A folder in the place of Dic.ini makes writing it fail, while the dictionaries beside it can
    // still be read.
    std::filesystem::create_directory(IniPath());
    Ui.Answers.push_back({true, WriteFile("mine.txt", "dog")});
    TDic dictionary(FolderWithSlash());
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(Ui.Messages, TWords{"Unable to write to " + IniPath() +
                                  ": the chosen dictionary is used for this run but not "
                                  "remembered"});
    EXPECT_EQ(WordsOf(dictionary), TWords{"dog"});
    EXPECT_EQ(dictionary.FileName, PathOf("mine.txt"));
    EXPECT_EQ(dictionary.LargeDictionaryFile, PathOf("mine.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(IniPath()));

    // The other way to fail: the program's folder itself does not exist, so Dic.ini cannot be
    // created in it.
    TDic missingFolder(PathOf("no-such-folder") + "/");
    Ui.Answers.push_back({true, PathOf("mine.txt")});
    missingFolder.OpenLargeDictionary();
    // rfind with position 0 looks at the start of the message alone, so a result of 0 means that
    // it begins with this text.
    EXPECT_EQ(Ui.Messages.back().rfind("Unable to write to " + PathOf("no-such-folder/Dic.ini"), 0),
              0u);
    EXPECT_EQ(WordsOf(missingFolder), TWords{"dog"});
}

// A NUL byte cuts no name short: the entry names no file, and the message shows the whole value.
TEST_F(LargeDictionaryTest, NulInTheEntryNamesNoFile) {
    using namespace std::string_literals;
    const std::string dic = WriteFile("A.Dic", "\x80"
                                               "cat\n");
    // The suffix s keeps the literal's full length; as a plain C string it would end at the NUL
    // and the rest of the entry would be lost. The part before the NUL names a real file, so a
    // name cut short would open it.
    WriteFile("Dic.ini", "[Files]\nLarge Dictionary=" + dic + "\0junk\n"s);
    TDic dictionary(FolderWithSlash());
    EXPECT_EQ(dictionary.LargeDictionaryFile, "");
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(Ui.DialogTitles, TWords{"Select Large dictionary"});
    // The NUL is shown as a backslash and a zero, so the whole value can be read in the message.
    EXPECT_EQ(Ui.Messages, TWords{"Dictionary file " + dic + "\\0junk not found"});
    EXPECT_EQ(dictionary.WordList.Count(), 0);
    EXPECT_EQ(dictionary.FileName, "");
    // Saving follows the same rule: a name cut at the NUL would overwrite A.Dic, whose bytes are
    // checked next.
    EXPECT_THROW(dictionary.SaveToFile(dic + "\0junk"s), EInOutError);
    EXPECT_EQ(ReadFileBytes(dic), "\x80"
                                  "cat\n");
}

TEST_F(LargeDictionaryTest, EveryCallReadsTheFileAgain) {
    WriteFile("Full.Dic", "\x80"
                          "cat\n");
    TDic dictionary(FolderWithSlash());
    dictionary.OpenLargeDictionary();
    // The name stays the same and just the contents change, so a dictionary that skipped a name it
    // already had open would still hold "cat".
    WriteFile("Full.Dic", "\x80"
                          "dog\n");
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(WordsOf(dictionary), TWords{"dog"});
}

} // namespace
