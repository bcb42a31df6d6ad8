// The ordered batch against the plain loop it stands for: for many settings of jobs, chunk size
// and spill size, the bytes of both streams come out in the same order as one thread answering
// line after line; reading ahead and buffering stay within their bounds; a failing line stops the
// batch with its error.
#include <gtest/gtest.h>

#include "cli/batch/OrderedBatch.h"

#include <atomic>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One stream of tagged bytes: "O" or "E" and the bytes, merged while the stream stays the same.
class TRecorder : public TBatchWriter, public TBatchSink {
public:
    void Out(std::string_view bytes) override { Put('O', bytes); }
    void Err(std::string_view bytes) override { Put('E', bytes); }
    void ChunkDone() override { ++Chunks; }
    void Mark() override { Marked = true; }

    std::vector<std::string> Pieces;
    std::size_t Chunks = 0;
    bool Marked = false;
    std::atomic<std::size_t> Bytes = 0;
    std::atomic<std::size_t> Answers = 0; // the bytes '!', which end an answer where counted

private:
    void Put(char stream, std::string_view bytes) {
        if (bytes.empty()) {
            return;
        }
        if (Pieces.empty() || Pieces.back()[0] != stream) {
            Pieces.push_back(std::string(1, stream));
        }
        Pieces.back().append(bytes);
        Bytes += bytes.size();
        Answers += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '!'));
    }
};

// A line's answer, a function of the line alone: some lines write nothing, some a message first,
// some a message between results, one in a hundred many lines in small writes.
void Answer(std::string_view line, TBatchSink& sink) {
    const int n = std::stoi(std::string(line));
    if (n % 7 == 3) {
        sink.Err("bad " + std::string(line) + "\n");
        sink.Mark();
        return;
    }
    if (n % 11 == 5) {
        return;
    }
    const int lines = n % 100 == 42 ? 5000 : 1 + n % 4;
    for (int i = 0; i < lines; ++i) {
        sink.Out(std::string(line) + "\t" + std::to_string(i) + "\n");
        if (i == 1 && n % 5 == 0) {
            sink.Err("note " + std::string(line) + "\n");
        }
    }
}

std::vector<std::string> Numbers(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back(std::to_string(i * 37 % 1000 + 1000 * (i % 3)));
    }
    return lines;
}

// The same numbers after runs of zeros of 0 to 6,000, so that a line is longer or shorter than
// the one in its place in the chunk before, some beyond the room a chunk keeps for a line.
std::vector<std::string> PaddedNumbers(int count) {
    std::vector<std::string> lines = Numbers(count);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t zeros = i % 3 == 0 ? i * 389 % 6000 : i % 20;
        lines[i].insert(0, zeros, '0');
    }
    return lines;
}

TEST(OrderedBatchTest, EverySettingWritesWhatOneThreadWrites) {
    for (const std::vector<std::string>& lines : {Numbers(3000), PaddedNumbers(600)}) {
        TRecorder expected;
        for (const std::string& line : lines) {
            Answer(line, expected);
        }
        struct TCase {
            int Jobs;
            std::size_t ChunkLines;
            std::size_t MaxChunksAhead;
            std::size_t SpillBytes;
            std::size_t MostChunkLines = 0;
        };
        for (const TCase& c : std::vector<TCase>{{1, 256, 0, 1 << 18},
                                                 {2, 1, 1, 1},
                                                 {3, 7, 2, 64},
                                                 {8, 256, 0, 1 << 18},
                                                 {8, 16, 3, 4096},
                                                 {16, 1, 0, 1},
                                                 {1, 2, 0, 1 << 18, 4096},
                                                 {8, 1, 2, 64, 300},
                                                 {16, 4, 0, 1 << 18, 4096}}) {
            TRecorder written;
            TVectorSource source(lines);
            RunOrderedBatch(
                source, [] { return TLineWork(Answer); }, written,
                {c.Jobs, c.ChunkLines, c.MaxChunksAhead, c.SpillBytes, false, c.MostChunkLines});
            EXPECT_EQ(written.Pieces, expected.Pieces)
                << "jobs " << c.Jobs << ", chunk " << c.ChunkLines;
            if (c.MostChunkLines == 0) {
                EXPECT_GE(written.Chunks, lines.size() / c.ChunkLines);
            } else {
                // Lines answered this quickly make the chunks grow.
                EXPECT_LT(written.Chunks, lines.size() / c.ChunkLines);
                EXPECT_GE(written.Chunks, lines.size() / c.MostChunkLines);
            }
        }
    }
}

TEST(OrderedBatchTest, StandardInputLinesLoseTheirCarriageReturn) {
    std::istringstream stream("1\r\n2\n\n3");
    TStreamSource source(stream);
    std::vector<std::string> lines;
    for (std::string line; source.Next(line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"1", "2", "", "3"}));
    EXPECT_FALSE(source.Ready());
}

// Standard input read from its descriptor gives the lines a stream gives, across the reads'
// blocks too, and is not ready at its end.
TEST(OrderedBatchTest, DescriptorLinesAreTheStreamsLines) {
    std::string large;
    for (int i = 0; i < 30000; ++i) {
        large += std::string(static_cast<std::size_t>(i % 13), 'x') + (i % 7 == 0 ? "\r\n" : "\n");
    }
    const std::string inputs[] = {"1\r\n2\n\n3", "",     "\n",  "\r",
                                  "a\n",         "a\nb", large, large + "tail"};
    for (const std::string& input : inputs) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
        std::fflush(file);
        std::rewind(file);
        TDescriptorSource fromDescriptor(fileno(file));
        std::istringstream stream(input);
        TStreamSource fromStream(stream);
        std::string expected, line;
        std::size_t count = 0;
        while (fromStream.Next(expected)) {
            ASSERT_TRUE(fromDescriptor.Next(line)) << count;
            ASSERT_EQ(line, expected) << count;
            ++count;
        }
        EXPECT_FALSE(fromDescriptor.Next(line)) << input.size();
        EXPECT_FALSE(fromDescriptor.Ready());
        std::fclose(file);
    }
}

// The lines of bytes written to a temporary file and read back from its descriptor.
std::vector<std::string> DescriptorLines(const std::string& input) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
    std::fflush(file);
    std::rewind(file);
    TDescriptorSource source(fileno(file));
    std::vector<std::string> lines;
    for (std::string line; source.Next(line);) {
        lines.push_back(line);
    }
    std::fclose(file);
    return lines;
}

// A line up to the bound is read whole, with or without its CR; a longer one, however long, is
// kept to one byte beyond the bound, which tells it, and the next line is read as usual.
TEST(OrderedBatchTest, DescriptorLinesBeyondTheBoundAreCut) {
    const std::string fits(MaxLineBytes, 'x');
    const std::string over(MaxLineBytes + 1, 'x');
    const std::string huge(3u << 20, 'x');
    struct TCase {
        std::string Name, Input;
        std::vector<std::string> Lines;
    };
    const std::vector<TCase> cases = {
        {"at the bound", fits + "\nnext\n", {fits, "next"}},
        {"at the bound with CR", fits + "\r\nnext", {fits, "next"}},
        {"one beyond", over + "\nnext\n", {over, "next"}},
        {"one beyond with CR", over + "\r\nnext\n", {over, "next"}},
        {"a CR inside the cut stays", fits + "\ry\nnext", {fits + "\r", "next"}},
        {"3 MB", "first\n" + huge + "\nnext\n", {"first", over, "next"}},
        {"3 MB at the end", "first\n" + huge, {"first", over}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<std::string> lines = DescriptorLines(c.Input);
        EXPECT_EQ(lines, c.Lines);
        for (const std::string& line : lines) {
            EXPECT_EQ(IsOverlongLine(line), line.size() > fits.size());
        }
    }
}

// Reads are checked against writes as they happen: the batch may be at most its chunks ahead of
// the output, and the bytes made but not yet written stay within the spill size of each chunk.
class TWatchedSource : public TLineSource {
public:
    TWatchedSource(const std::vector<std::string>& lines, const TRecorder& written)
        : Lines(lines), Written(written) {}
    bool Next(std::string& line) override {
        if (Position >= Lines.size()) {
            return false;
        }
        MostAhead = std::max(MostAhead, Position - Written.Answers.load());
        line = Lines[Position++];
        return true;
    }
    bool Ready() override { return true; }
    std::size_t MostAhead = 0;

private:
    const std::vector<std::string>& Lines;
    const TRecorder& Written;
    std::size_t Position = 0;
};

TEST(OrderedBatchTest, ReadingAheadAndBufferingStayBounded) {
    // Every line answers with one line, a few with a hundred thousand, each answer ending in "!".
    std::vector<std::string> lines(20000, "1");
    for (std::size_t i = 500; i < lines.size(); i += 5000) {
        lines[i] = "100000";
    }
    const int jobs = 8;
    const std::size_t chunkLines = 10, chunksAhead = 4, spillBytes = 1000;
    TRecorder written;
    std::atomic<std::size_t> made = 0;
    std::atomic<std::size_t> mostUnwritten = 0;
    auto work = [&](std::string_view line, TBatchSink& sink) {
        const int count = std::stoi(std::string(line));
        for (int i = 0; i < count; ++i) {
            // Bytes are counted as made before they are handed over, so written never passes made.
            const std::size_t writtenBefore = written.Bytes.load();
            const std::size_t unwritten = made.fetch_add(2) + 2 - writtenBefore;
            for (std::size_t seen = mostUnwritten;
                 unwritten > seen && !mostUnwritten.compare_exchange_weak(seen, unwritten);) {
            }
            sink.Out(i + 1 == count ? "!\n" : "x\n");
        }
    };
    TWatchedSource source(lines, written);
    RunOrderedBatch(source, [&] { return TLineWork(work); }, written,
                    {jobs, chunkLines, chunksAhead, spillBytes});
    EXPECT_EQ(written.Bytes, made);
    // The chunk being written may be part written, so one chunk more than the limit may be read.
    EXPECT_LE(source.MostAhead, (chunksAhead + 1) * chunkLines);
    EXPECT_LE(mostUnwritten, (chunksAhead + 1) * (spillBytes + chunkLines * 2));
}

TEST(OrderedBatchTest, AFailingLineStopsTheBatchWithItsError) {
    const std::vector<std::string> lines = Numbers(5000);
    for (const auto& [jobs, processes] :
         std::vector<std::pair<int, bool>>{{1, false}, {4, false}, {8, false}, {4, true}}) {
        TRecorder written;
        TVectorSource source(lines);
        auto work = [](std::string_view line, TBatchSink& sink) {
            if (line == "1999") {
                throw std::runtime_error("line 1999 failed");
            }
            Answer(line, sink);
        };
        try {
            RunOrderedBatch(source, [&] { return TLineWork(work); }, written,
                            {jobs, 16, 0, 64, processes});
            ADD_FAILURE() << "no error with " << jobs << " jobs";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "line 1999 failed");
        }
    }
    // A failing factory is reported the same way: as itself from a thread, with its message from
    // a process.
    for (bool processes : {false, true}) {
        TRecorder written;
        TVectorSource source(lines);
        try {
            RunOrderedBatch(source, []() -> TLineWork { throw std::invalid_argument("no worker"); },
                            written, {4, 16, 0, 64, processes});
            ADD_FAILURE() << "no error";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "no worker");
        }
    }
}

TEST(OrderedBatchTest, AWorkerProcessThatDiesStopsTheBatch) {
    const std::vector<std::string> lines = Numbers(5000);
    TRecorder written;
    TVectorSource source(lines);
    auto work = [](std::string_view line, TBatchSink& sink) {
        if (line == "1999") {
            ::_exit(3);
        }
        Answer(line, sink);
    };
    EXPECT_THROW(
        {
            try {
                RunOrderedBatch(source, [&] { return TLineWork(work); }, written,
                                {4, 16, 0, 64, true});
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "a worker process ended before its work was done");
                throw;
            }
        },
        std::runtime_error);
    // What was written before is a prefix of the whole.
    TRecorder expected;
    for (const std::string& line : lines) {
        Answer(line, expected);
    }
    ASSERT_FALSE(written.Pieces.empty());
    ASSERT_LE(written.Pieces.size(), expected.Pieces.size());
    for (std::size_t i = 0; i + 1 < written.Pieces.size(); ++i) {
        EXPECT_EQ(written.Pieces[i], expected.Pieces[i]);
    }
}

} // namespace
