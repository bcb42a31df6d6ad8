// The ordered batch: many input lines answered on several threads or worker processes, their
// output written in input order, byte for byte as one thread would write it. Threads take the
// input in chunks of consecutive lines; the worker of the oldest unwritten chunk writes straight
// through, every other worker keeps its chunk's bytes until the chunk's turn comes. Memory stays
// bounded: at most MaxChunksAhead chunks are read ahead of the output, and a chunk that has
// buffered SpillBytes waits for its turn before it makes more, so a line with a million output
// lines streams. Worker processes (ProcessBatch.cpp) are bounded by their sockets' buffers.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/batch/BatchWriter.h"
#include "cli/batch/LineSource.h"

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

// The processors this process may run on (its affinity mask), at least 1.
int AvailableJobs();

// Answers one line into a sink. Each worker thread makes its own with the factory, so it may
// hold scratch state; what it shares with other workers must be safe to read from many threads.
using TLineWork = std::function<void(std::string_view line, TBatchSink& sink)>;
using TLineWorkFactory = std::function<TLineWork()>;
// Answers a run of consecutive lines into a sink, in their order, as TLineWork would answer
// them one after another: for work that answers lines faster together than one by one. A run is
// a chunk's lines, or some of them.
using TRunWork = std::function<void(std::span<const std::string> lines, TBatchSink& sink)>;
using TRunWorkFactory = std::function<TRunWork()>;

// The chunks read ahead of the output for each job, unless the settings say otherwise.
inline constexpr std::size_t ChunksAheadPerJob = 4;
// The input a chunk grown past its settings' ChunkLines holds at most, but for its last line.
inline constexpr std::size_t GrownChunkBytes = 64 * 1024;

struct TBatchSettings {
    int Jobs = 1;                        // worker threads (or processes), at least 1
    std::size_t ChunkLines = 256;        // most lines in one chunk
    std::size_t MaxChunksAhead = 0;      // chunks taken but not yet written; 0: ChunksAheadPerJob
    std::size_t SpillBytes = 256 * 1024; // a waiting chunk's buffer before it waits its turn
    // With more than one job, answer in worker processes forked at the start instead of
    // threads: for work whose libraries let threads wait on one another (libphonenumber takes
    // one lock for every regular expression it matches). Each worker makes its work with the
    // factory after the fork; what the work changes stays in the worker, but for Mark.
    bool Processes = false;
    // Threads only: a chunk of lines answered in less than a millisecond makes the chunks after
    // it twice as long, up to this many lines and GrownChunkBytes of input, so that a batch of
    // cheap lines spends its time answering rather than handing chunks over; a slow one halves
    // them again, down to ChunkLines. 0 (or at most ChunkLines) keeps every chunk at ChunkLines.
    std::size_t MostChunkLines = 0;
};

// Answers every line of source with work, writing in input order; true when some line marked
// the batch. With one job the lines are answered on the calling thread. An exception from work
// or writer stops the batch: every thread ends, and the first exception is thrown again here (from
// a worker process, as std::runtime_error with its message, or std::bad_alloc when the worker ran
// out of memory). Throws std::runtime_error when a worker process ends before its work is done.
// Where no worker process, or no thread, can be started (memory or the process limit runs out),
// the calling thread answers the lines it would have handed out.
bool RunOrderedBatch(TLineSource& source, const TLineWorkFactory& makeWork, TBatchWriter& writer,
                     const TBatchSettings& settings);
// The same with work that is handed each chunk's lines at once.
bool RunOrderedRuns(TLineSource& source, const TRunWorkFactory& makeWork, TBatchWriter& writer,
                    const TBatchSettings& settings);

// RunOrderedRuns on worker processes (ProcessBatch.cpp); nothing, before any line is read, when
// no worker process or not the thread that writes their answers can be started.
std::optional<bool> RunProcessBatch(TLineSource& source, const TRunWorkFactory& makeWork,
                                    TBatchWriter& writer, const TBatchSettings& settings);
