// The ordered batch: many input lines answered on several threads or worker processes, their
// output written in input order, byte for byte as one thread would write it. Threads take the
// input in chunks of consecutive lines; the worker of the oldest unwritten chunk writes straight
// through, every other worker keeps its chunk's bytes until the chunk's turn comes. Memory stays
// bounded: at most MaxChunksAhead chunks are read ahead of the output, and a chunk that has
// buffered SpillBytes waits for its turn before it makes more, so a line with a million output
// lines streams. Worker processes (ProcessBatch.cpp) are bounded by their sockets' buffers.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// Where one line's answer goes: result bytes for standard output, messages for standard error.
// The two streams keep their relative order.
class TBatchSink {
public:
    virtual ~TBatchSink() = default;
    virtual void Out(std::string_view bytes) = 0;
    virtual void Err(std::string_view bytes) = 0;
    // Marks the batch: some line could not be answered (RunOrderedBatch tells it at the end).
    virtual void Mark() = 0;
};

// The lines of a batch, read by one thread at a time.
class TLineSource {
public:
    virtual ~TLineSource() = default;
    // The next line, without its line break; false at the end of the input.
    virtual bool Next(std::string& line) = 0;
    // True when Next would return without waiting for input, so that a chunk may grow; false
    // ends the chunk, so that an interactive user gets each answer as soon as the line is typed.
    virtual bool Ready() = 0;
};

// The lines of a vector of strings (the command's arguments).
class TVectorSource : public TLineSource {
public:
    explicit TVectorSource(const std::vector<std::string>& lines) : Lines(lines) {}
    bool Next(std::string& line) override;
    bool Ready() override { return true; }

private:
    const std::vector<std::string>& Lines;
    std::size_t Position = 0;
};

// The lines of a stream (standard input), each without a final carriage return.
class TStreamSource : public TLineSource {
public:
    explicit TStreamSource(std::istream& stream) : Stream(stream) {}
    bool Next(std::string& line) override;
    bool Ready() override;

private:
    std::istream& Stream;
};

// The lines of an open file read straight from its descriptor (standard input), by the same
// rules as TStreamSource: the program then needs no C++ stream, whose setup would take a fifth
// of a short run's start.
class TDescriptorSource : public TLineSource {
public:
    explicit TDescriptorSource(int fd) : Fd(fd) {}
    bool Next(std::string& line) override;
    bool Ready() override;

private:
    // Reads more bytes onto Buffer; false at the end of the file or when reading fails.
    bool ReadMore();

    int Fd;
    std::string Buffer;
    std::size_t Start = 0; // the bytes from here on are not taken yet
    bool Ended = false;
};

// Where the batch writes, from one thread at a time and in input order.
class TBatchWriter {
public:
    virtual ~TBatchWriter() = default;
    virtual void Out(std::string_view bytes) = 0;
    virtual void Err(std::string_view bytes) = 0;
    // Called after each chunk is written in full (a place to flush for an interactive user).
    virtual void ChunkDone() {}
    // True once writing has failed for good: the batch then stops reading. Called from any
    // thread, so it must be safe to read while another thread writes.
    virtual bool Failed() const { return false; }
};

// Standard output through one buffer, standard error unbuffered. When both streams reach the
// same file, pipe or terminal (2>&1), the buffer is flushed before each message so that they
// keep their order there; otherwise messages cost no flush.
class TStdWriter : public TBatchWriter {
public:
    // flushEachChunk: flush after every chunk, for a user reading at a terminal.
    explicit TStdWriter(bool flushEachChunk);
    void Out(std::string_view bytes) override;
    void Err(std::string_view bytes) override;
    void ChunkDone() override;
    bool Failed() const override { return OutFailed.load(std::memory_order_relaxed); }
    // Flushes and reports whether every byte reached standard output.
    bool Finish();

private:
    void Flush();

    static constexpr std::size_t Capacity = 1 << 16;
    bool FlushEachChunk;
    bool SharedStreams;
    std::string Buffer;
    std::atomic<bool> OutFailed = false;
};

// The processors this process may run on (its affinity mask), at least 1.
int AvailableJobs();

// Answers one line into a sink. Each worker thread makes its own with the factory, so it may
// hold scratch state; what it shares with other workers must be safe to read from many threads.
using TLineWork = std::function<void(std::string_view line, TBatchSink& sink)>;
using TLineWorkFactory = std::function<TLineWork()>;

struct TBatchSettings {
    int Jobs = 1;                        // worker threads (or processes), at least 1
    std::size_t ChunkLines = 256;        // most lines in one chunk
    std::size_t MaxChunksAhead = 0;      // chunks taken but not yet written; 0: 4 per job
    std::size_t SpillBytes = 256 * 1024; // a waiting chunk's buffer before it waits its turn
    // With more than one job, answer in worker processes forked at the start instead of
    // threads: for work whose libraries let threads wait on one another (libphonenumber takes
    // one lock for every regular expression it matches). Each worker makes its work with the
    // factory after the fork; what the work changes stays in the worker, but for Mark.
    bool Processes = false;
};

// Answers every line of source with work, writing in input order; true when some line marked
// the batch. With one job the lines are answered on the calling thread. An exception from work
// or writer stops the batch: every thread ends, and the first exception is thrown again here (from
// a worker process, as std::runtime_error with its message). Throws std::runtime_error when no
// worker process can be started, or one ends before its work is done.
bool RunOrderedBatch(TLineSource& source, const TLineWorkFactory& makeWork, TBatchWriter& writer,
                     const TBatchSettings& settings);

// RunOrderedBatch on worker processes (ProcessBatch.cpp).
bool RunProcessBatch(TLineSource& source, const TLineWorkFactory& makeWork, TBatchWriter& writer,
                     const TBatchSettings& settings);
