// Opening dictionary files in both forms and the reading rules of each, the dialog for an empty
// name, failures that leave the old name and index, and saves that write what the loader reads
// back or keep the old file. Real files in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "DictionaryEntries.h"
#include "DictionaryTest.h"
#include "FileBytes.h"
#include "base/InOutError.h"
#include "dictionary/UDict.h"
#include "dictionary/text/LineReaders.h"
#include "dictionary/text/WordListText.h"
#include "platform/FileSystem.h"

namespace {

using TWords = std::vector<std::string>;

class OpenDictionaryTest : public TDictionaryTest {};

TEST_F(OpenDictionaryTest, WordListTextIsExtractedSortedAndEncoded) {
    TDic dictionary(FolderWithSlash());
    // Three spellings of cat, one of them ended by \r\n, fold into one entry, and dog counts
    // although no line break follows it. Both entries carry the header 0x80, as dog shares no
    // first letters with cat.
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

    // The apostrophe parts don from t. The lone \r neither ends the line nor separates words in
    // text, so t and stop join into tstop. 42 holds no letters, and nothing after the \x1A is
    // read.
    dictionary.OpenDictionary(WriteFile("text.txt", "Hello, World! don't\rstop 42\x1A"
                                                    "ignored words"));
    EXPECT_EQ(WordsOf(dictionary), (TWords{"don", "hello", "tstop", "world"}));
}

// Random texts of a few words, repeated near and far, in any case, between separators of every
// kind and across the 64-byte steps of the fast search: the list holds each word once, and
// excluding the text's words marks each of them once for every time it appears.
TEST_F(OpenDictionaryTest, RandomTextsGiveEachWordOnceAndExcludeEveryOccurrence) {
    // The seed is fixed and the numbers are used through plain remainders, not through a
    // distribution whose results may differ between libraries, so a failing round comes back on
    // the next run.
    std::mt19937 random(11);
    // The signs { @ ` [ stand directly beside the letter ranges in ASCII, where a comparison that
    // is off by one would take them for letters. The line feed is listed twice and so is drawn
    // twice as often.
    const std::string separators = " \n\r\n,'{@`[\xe9\t0";
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> vocabulary;
        for (int i = 0; i < 6; ++i) {
            // The first word has 1 to 70 letters, so it can be longer than one 64-byte step; the
            // others have 1 to 9. With four letters to choose from, short words often repeat or
            // begin alike.
            std::string word(1 + random() % (i == 0 ? 70 : 9), 'a');
            for (char& c : word) {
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
        // The vocabulary uses a to d alone, so a word ending in zzz can reach the list only if the
        // loader reads on past the end mark.
        if (random() % 8 == 0) {
            text += "\x1A" + vocabulary[0] + "zzz"; // after Ctrl-Z: no words
        }
        // The model is the reading step by step: each line from the line reader, lowered, then
        // ExtractNextWord from position 1 until the line holds no further word.
        std::set<std::string> expected;
        int occurrences = 0;
        TTextLineReader lines(text);
        for (std::string_view line; lines.ReadLine(line);) {
            std::string lowered(line);
            for (char& c : lowered) {
                if (c >= 'A' && c <= 'Z') {
                    c = static_cast<char>(c - 'A' + 'a');
                }
            }
            int position = 1;
            std::string_view word;
            // Positions count from 1, hence the comparison with the size itself. A call may find
            // no further word, as when a line ends in separators, so an empty result is not
            // counted.
            while (position > 0 && position <= static_cast<int>(lowered.size())) {
                ExtractNextWord(lowered, position, word);
                if (!word.empty()) {
                    // The set stores a copy. The view must not be kept, since lowered is gone when
                    // the next line is read.
                    expected.emplace(word);
                    ++occurrences;
                }
            }
        }
        SCOPED_TRACE(::testing::PrintToString(text));
        TDic dictionary(FolderWithSlash());
        dictionary.OpenDictionary(WriteFile("random.txt", text));
        ASSERT_EQ(WordsOf(dictionary), TWords(expected.begin(), expected.end()));
        // The file is read a second time, now against the list made from it, so each word is found
        // and repeats count again: for "a b a" the list holds 2 words and the result is 3.
        ASSERT_EQ(dictionary.ExcludeWordsOf(PathOf("random.txt")), occurrences);
    }
}

TEST_F(OpenDictionaryTest, RepeatsOfLongWordsStandOnce) {
    TDic dictionary(FolderWithSlash());
    // The two words part only after 19 common letters, so a comparison of the first bytes alone
    // would take one for a repeat of the other.
    dictionary.OpenDictionary(
        WriteFile("long.txt", "counterrevolutionary counterrevolutionary counterrevolutionaries"));
    EXPECT_EQ(WordsOf(dictionary), (TWords{"counterrevolutionaries", "counterrevolutionary"}));
}

// The high bit alone does not decide: 0x80 and 0xF0 open a compressed file here, while 0xEF and
// 0xE9, which have it set too, begin plain text.
TEST_F(OpenDictionaryTest, TheFirstByteTellsTheForm) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        TWords Words;
    };
    // In the compressed cases the low digit of the header says how many letters to keep from the
    // word before: \x82 and t after cab give ca + t = cat, and \x81 and c after ab give ac. Here a
    // lone \r does end an entry, unlike in text, so dog and \x82t give dog and dot.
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
        // The cases share one file name without an extension, so nothing but the bytes can tell
        // the forms apart. The empty file counts as opened too: its name is taken over.
        dictionary.OpenDictionary(WriteFile("dictionary", c.Bytes));
        EXPECT_EQ(WordsOf(dictionary), c.Words);
        EXPECT_EQ(dictionary.FileName, PathOf("dictionary"));
    }
}

TEST_F(OpenDictionaryTest, MissingFileIsReportedAndLeavesTheOldNameAndIndex) {
    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary(WriteFile("words.txt", "cat dog"));
    // Forgets the hourglass of the successful open, so that the check after the loop shows that a
    // missing file is reported without setting the cursor.
    Ui.CursorsSet.clear();
    std::vector<int> index(std::begin(dictionary.LetterIndex), std::end(dictionary.LetterIndex));

    // A folder's path exists but is not a file, and it must be reported in the same way as a name
    // that is not there.
    for (const std::string& missing : {PathOf("missing.dic"), Folder.string()}) {
        dictionary.OpenDictionary(missing);
        EXPECT_EQ(Ui.Messages.back(), "Dictionary file " + missing + " not found");
        EXPECT_EQ(dictionary.WordList.Count(), 0);
        EXPECT_EQ(dictionary.FileName, PathOf("words.txt"));
        EXPECT_EQ(
            std::vector<int>(std::begin(dictionary.LetterIndex), std::end(dictionary.LetterIndex)),
            index);
        bool excluded, flag5, flag4;
        // The letter index still describes the old words while the list is empty, so a lookup must
        // not trust the index to stay within the list.
        EXPECT_FALSE(dictionary.ContainsWord("cat", excluded, flag5, flag4));
    }
    EXPECT_TRUE(Ui.CursorsSet.empty());
    EXPECT_TRUE(Ui.DialogTitles.empty());
}

TEST_F(OpenDictionaryTest, EmptyNameAsksInTheDialog) {
    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary("");
    EXPECT_EQ(Ui.DialogTitles, TWords{"Select a dictionary"});
    // With no answer queued the dialog counts as cancelled and the name stays empty, which leaves
    // two spaces in a row in the message.
    EXPECT_EQ(Ui.Messages, TWords{"Dictionary file  not found"});
    ASSERT_TRUE(DicForm);
    EXPECT_EQ(DicForm->OpenDialog1.DefaultExt, "*.dic");
    EXPECT_EQ(DicForm->OpenDialog1.Filter,
              "Dictionaries (*.dic)|*.dic|Text files (*.txt)|*.txt|Any file (*.*)|*.*");
    EXPECT_EQ(DicForm->OpenDialog1.FilterIndex, 1);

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
    // Makes sure that the open fails while reading and does not take the path for a missing file,
    // which would give a message and no exception.
    ASSERT_TRUE(FileExists(unreadable));
    try {
        dictionary.OpenDictionary(unreadable);
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_NE(std::string(error.what()).find(unreadable), std::string::npos);
    }
    // The old words are gone although the read failed, while the old name stays. The cursor must
    // be put back on the way out of the exception as well.
    EXPECT_EQ(dictionary.WordList.Count(), 0);
    EXPECT_EQ(dictionary.FileName, PathOf("words.txt"));
    EXPECT_EQ(Ui.Cursor, TCursor::Default);
}

TEST_F(OpenDictionaryTest, SaveWritesWhatTheLoaderReadsBack) {
    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary(WENDRAKE_WORD_LIST);
    ASSERT_TRUE(dictionary.ExcludeWord("hello"));
    // The result tells whether the word was in the list; a word that is not listed changes
    // nothing.
    EXPECT_FALSE(dictionary.ExcludeWord("zzzzq"));
    dictionary.SaveToFile(PathOf("Full.Dic"));

    TDic reloaded(FolderWithSlash());
    reloaded.OpenDictionary(PathOf("Full.Dic"));
    // The encoded entries are compared and not just the words, so headers with their flags and
    // prefix counts must survive the trip too.
    EXPECT_EQ(EntriesOf(reloaded.WordList), EntriesOf(dictionary.WordList));
    bool excluded = false, flag5, flag4;
    ASSERT_TRUE(reloaded.ContainsWord("hello", excluded, flag5, flag4));
    EXPECT_TRUE(excluded);
    // With both limits at 5, the one word that could match is hello itself, and an excluded word
    // does not count for a prefix.
    EXPECT_FALSE(reloaded.HasPrefix("hello", 5, 5));
    ASSERT_TRUE(reloaded.ContainsWord("help", excluded, flag5, flag4));
    EXPECT_FALSE(excluded);
}

// A large file is read in parts at once, and a large list indexed in runs: the bytes, the
// entries and the index are those of a small file's one read and one run.
TEST_F(OpenDictionaryTest, LargeFilesReadAndIndexAsSmallOnesDo) {
    std::mt19937 random(5);
    // The size is odd, so an even number of parts cannot be equal and a lost or doubled byte at a
    // seam would show. Random bytes also bring in NULs, line breaks and \x1A, which a raw read
    // must pass on unchanged.
    std::string noise(9'000'001, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random());
    }
    EXPECT_EQ(ReadFileBytes(WriteFile("noise.bin", noise)), noise);

    std::vector<std::string> words;
    for (int i = 0; i < 700'000; ++i) {
        std::string word;
        // Words have 4 to 13 letters: 4 plus a remainder from 0 to 9.
        for (int n = 4 + static_cast<int>(random() % 10); n > 0; --n) {
            word.push_back(static_cast<char>('a' + random() % 26));
        }
        words.push_back(word);
    }
    std::sort(words.begin(), words.end());
    TDic expected(FolderWithSlash());
    FillDictionary(expected, words);
    // Indexing again in a single run gives the reference. The dictionary opened below keeps its
    // own setting, and its index must come out the same.
    expected.Settings.IndexRuns = 1;
    expected.RebuildLetterIndex();
    const std::string file = PathOf("large.Dic");
    expected.SaveToFile(file);
    ASSERT_GT(std::filesystem::file_size(file), 4u << 20);

    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary(file);
    EXPECT_EQ(EntriesOf(dictionary.WordList), EntriesOf(expected.WordList));
    EXPECT_TRUE(std::equal(std::begin(dictionary.LetterIndex), std::end(dictionary.LetterIndex),
                           std::begin(expected.LetterIndex)));
    EXPECT_EQ(dictionary.MaxWordLength, expected.MaxWordLength);
    ASSERT_TRUE(dictionary.HasRestartIndex());
    EXPECT_EQ(dictionary.RestartWordBytes(), expected.RestartWordBytes());
    // Every 331st word is looked up, about 2100 of the 700,000, which reaches all parts of the
    // list without testing each word.
    for (std::size_t i = 0; i < words.size(); i += 331) {
        bool excluded, flag5, flag4;
        ASSERT_TRUE(dictionary.ContainsWord(words[i], excluded, flag5, flag4)) << words[i];
    }
}

TEST_F(OpenDictionaryTest, ReadOnlySaveTargetIsRefusedAndKept) {
    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary(WriteFile("words.txt", "cat"));
    const std::string target = WriteFile("Keep.Dic", "precious");
    // Mode bits do not stop root from writing, so under root the refusal cannot come from a failed
    // open; the file's mode has to be looked at.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    try {
        dictionary.SaveToFile(target);
        // ADD_FAILURE lets the test go on, so the checks on the file's content and mode still run;
        // FAIL would return here.
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + target + ": it is read-only");
    }
    EXPECT_EQ(ReadFileBytes(target), "precious");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the bits for the file type and leaves the permissions, which the refused save
    // must not have loosened.
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(NamesIn(Folder), (TWords{"Keep.Dic", "words.txt"}));
}

TEST_F(OpenDictionaryTest, FailedSaveKeepsTheOldFile) {
    TDic dictionary(FolderWithSlash());
    dictionary.OpenDictionary(WriteFile("words.txt", "cat"));
    // Two ways to fail: the target is a folder, then the target's folder does not exist.
    std::filesystem::create_directory(PathOf("folder.dic"));
    EXPECT_THROW(dictionary.SaveToFile(PathOf("folder.dic")), EInOutError);
    EXPECT_THROW(dictionary.SaveToFile(PathOf("no/such/folder.dic")), EInOutError);
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("folder.dic")));
    EXPECT_EQ(NamesIn(Folder), (TWords{"folder.dic", "words.txt"})); // no temporary file left
}

} // namespace
