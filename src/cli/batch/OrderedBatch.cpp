// The ordered batch. One mutex guards the chunk numbers and the finished chunks; the bytes are
// produced and written outside it. NextWrite is the chunk whose bytes go out next: its worker,
// or the thread that finished the chunk before it, is the only one that writes, so writes never
// overlap and always follow input order.
#include "cli/batch/OrderedBatch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <sched.h>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

int AvailableJobs() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        if (int count = CPU_COUNT(&set); count > 0) {
            return count;
        }
    }
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int>(count) : 1;
}

namespace {

struct TPiece {
    bool IsErr = false;
    std::string Bytes;
};
using TPieces = std::vector<TPiece>;

// Thrown inside a worker to unwind it once the batch has stopped; never leaves the batch.
struct TStopped {};

class TBatch {
public:
    TBatch(TLineSource& source, TBatchWriter& writer, const TBatchSettings& settings)
        : Source(source), Writer(writer), ChunkLines(settings.ChunkLines ? settings.ChunkLines : 1),
          MaxChunksAhead(settings.MaxChunksAhead
                             ? settings.MaxChunksAhead
                             : ChunksAheadPerJob *
                                   static_cast<std::size_t>(settings.Jobs > 0 ? settings.Jobs : 1)),
          SpillBytes(settings.SpillBytes),
          MostChunkLines(std::max(ChunkLines, settings.MostChunkLines)), ChunkSize(ChunkLines) {}

    // One worker: takes chunks until the input ends or the batch stops.
    void Work(const TRunWorkFactory& makeWork) noexcept {
        try {
            TRunWork work = makeWork();
            std::vector<std::string> lines;
            std::size_t number = 0;
            while (Take(lines, number)) {
                const auto start = std::chrono::steady_clock::now();
                TChunkSink sink(*this, number);
                work(lines, sink);
                sink.Finish();
                Resize(lines.size(), std::chrono::steady_clock::now() - start);
            }
        } catch (const TStopped&) {
        } catch (...) {
            Stop(std::current_exception());
        }
    }

    std::exception_ptr Error() {
        std::lock_guard lock(Mutex);
        return FirstError;
    }

    std::atomic<bool> Marked = false;

private:
    // A chunk's view of the batch: buffers its pieces until it is the chunk to write, then
    // writes straight through.
    class TChunkSink : public TBatchSink {
    public:
        TChunkSink(TBatch& batch, std::size_t number) : Batch(batch), Number(number) {}
        void Out(std::string_view bytes) override { Put(false, bytes); }
        void Err(std::string_view bytes) override { Put(true, bytes); }
        void Mark() override { Batch.Marked = true; }

        // Writes what is left once the chunk's turn comes, or leaves it for the thread whose
        // chunk comes before.
        void Finish() {
            Batch.Complete(Number, std::move(Pieces), Streaming);
            Pieces.clear();
        }

    private:
        void Put(bool isErr, std::string_view bytes) {
            if (!Streaming && Batch.NextWrite.load(std::memory_order_acquire) == Number) {
                BecomeWriter();
            }
            if (Streaming) {
                Batch.Write(isErr, bytes);
                return;
            }
            if (Pieces.empty() || Pieces.back().IsErr != isErr) {
                Pieces.push_back({isErr, {}});
            }
            Pieces.back().Bytes.append(bytes);
            Buffered += bytes.size();
            if (Buffered >= Batch.SpillBytes) {
                Batch.WaitTurn(Number);
                BecomeWriter();
            }
        }
        void BecomeWriter() {
            Streaming = true;
            Batch.Write(Pieces);
            Pieces.clear();
            Buffered = 0;
        }

        TBatch& Batch;
        std::size_t Number;
        bool Streaming = false;
        TPieces Pieces;
        std::size_t Buffered = 0;
    };

    // Grows the chunks after one of size lines answered quickly, and shrinks them after a slow
    // one. Workers may race here: every size from ChunkLines to MostChunkLines is sound.
    void Resize(std::size_t size, std::chrono::steady_clock::duration took) {
        if (MostChunkLines == ChunkLines) {
            return;
        }
        constexpr auto Quick = std::chrono::milliseconds(1);
        const std::size_t now = ChunkSize.load(std::memory_order_relaxed);
        if (took < Quick && size >= now && now < MostChunkLines) {
            ChunkSize.store(std::min(MostChunkLines, now * 2), std::memory_order_relaxed);
        } else if (took > 4 * Quick && now > ChunkLines) {
            ChunkSize.store(std::max(ChunkLines, now / 2), std::memory_order_relaxed);
        }
    }

    // Reads the next chunk into lines and gives its number; false when there is none.
    bool Take(std::vector<std::string>& lines, std::size_t& number) {
        if (!TakeNumber(number)) {
            return false;
        }
        bool ended = false;
        try {
            ended = ReadChunk(lines);
        } catch (...) {
            std::lock_guard lock(Mutex);
            Reading = false;
            throw;
        }
        std::lock_guard lock(Mutex);
        Reading = false;
        InputEnded = ended;
        if (lines.empty()) {
            // No other chunk was taken while this one read, so its number is simply given back.
            --NextRead;
        }
        Changed.notify_all();
        return !lines.empty();
    }

    // Waits until a chunk may be read ahead of the output, then makes this thread the one that
    // reads and gives the chunk's number; false when the batch has stopped or the input ended.
    bool TakeNumber(std::size_t& number) {
        std::unique_lock lock(Mutex);
        Changed.wait(lock, [this] {
            return Stopped || InputEnded ||
                   (!Reading && NextRead - NextWrite.load() < MaxChunksAhead);
        });
        if (Stopped || InputEnded) {
            return false;
        }
        if (Writer.Failed()) {
            Stopped = true;
            Changed.notify_all();
            return false;
        }
        Reading = true;
        number = NextRead++;
        return true;
    }

    // Reads the lines of one chunk from the source: until ChunkSize lines (and, for a chunk
    // grown past ChunkLines, GrownChunkBytes), or until the source would wait. True when the
    // input ended. Each line is read into the string of the line in its place in the chunk
    // before, so that a run of chunks takes no room for its lines after the first; a string
    // that grew past KeptLineBytes for a long line is given back.
    bool ReadChunk(std::vector<std::string>& lines) {
        constexpr std::size_t KeptLineBytes = 4096;
        const std::size_t size = ChunkSize.load(std::memory_order_relaxed);
        std::size_t count = 0;
        std::size_t bytes = 0;
        bool ended = false;
        do {
            if (count == lines.size()) {
                lines.emplace_back();
            }
            std::string& line = lines[count];
            if (line.capacity() > KeptLineBytes) {
                line = std::string();
            }
            if (!Source.Next(line)) {
                ended = true;
                break;
            }
            ++count;
            bytes += line.size();
        } while (count < size && (count < ChunkLines || bytes < GrownChunkBytes) && Source.Ready());
        lines.resize(count);
        return ended;
    }

    void WaitTurn(std::size_t number) {
        std::unique_lock lock(Mutex);
        Changed.wait(lock, [this, number] { return Stopped || NextWrite.load() == number; });
        if (Stopped) {
            throw TStopped();
        }
    }

    // Called by a chunk's worker when its lines are answered: writes the chunk when its turn
    // has come, and every finished chunk after it, or keeps it for the chunk before.
    void Complete(std::size_t number, TPieces pieces, bool streaming) {
        std::unique_lock lock(Mutex);
        if (!streaming && NextWrite.load() != number) {
            Finished.emplace(number, std::move(pieces));
            return;
        }
        std::size_t next = number + 1;
        WriteInTurn(lock, pieces, next);
        for (auto waiting = Finished.find(next); waiting != Finished.end();
             waiting = Finished.find(next)) {
            TPieces bytes = std::move(waiting->second);
            Finished.erase(waiting);
            WriteInTurn(lock, bytes, ++next);
        }
    }

    // Writes the pieces of the chunk whose turn it is outside the lock, then hands the turn to
    // chunk next. REQUIRES: lock holds Mutex.
    void WriteInTurn(std::unique_lock<std::mutex>& lock, const TPieces& pieces, std::size_t next) {
        lock.unlock();
        Write(pieces);
        Writer.ChunkDone();
        lock.lock();
        NextWrite.store(next, std::memory_order_release);
        Changed.notify_all();
    }

    void Write(bool isErr, std::string_view bytes) {
        if (isErr) {
            Writer.Err(bytes);
        } else {
            Writer.Out(bytes);
        }
    }
    void Write(const TPieces& pieces) {
        for (const TPiece& piece : pieces) {
            Write(piece.IsErr, piece.Bytes);
        }
    }

    void Stop(std::exception_ptr error) {
        std::lock_guard lock(Mutex);
        if (!FirstError) {
            FirstError = std::move(error);
        }
        Stopped = true;
        Changed.notify_all();
    }

    TLineSource& Source;
    TBatchWriter& Writer;
    const std::size_t ChunkLines;
    const std::size_t MaxChunksAhead;
    const std::size_t SpillBytes;
    const std::size_t MostChunkLines;
    std::atomic<std::size_t> ChunkSize; // the lines of the next chunk read

    std::mutex Mutex;
    std::condition_variable Changed;
    std::size_t NextRead = 0;
    // Changed only under Mutex; read without it by a worker asking whether its turn has come.
    std::atomic<std::size_t> NextWrite = 0;
    bool Reading = false;
    bool InputEnded = false;
    bool Stopped = false;
    std::map<std::size_t, TPieces> Finished;
    std::exception_ptr FirstError;
};

} // namespace

bool RunOrderedBatch(TLineSource& source, const TLineWorkFactory& makeWork, TBatchWriter& writer,
                     const TBatchSettings& settings) {
    // Each worker's line work, handed the lines of a run one after another.
    const TRunWorkFactory makeRuns = [&makeWork] {
        return TRunWork(
            [work = makeWork()](std::span<const std::string> lines, TBatchSink& sink) mutable {
                for (const std::string& line : lines) {
                    work(line, sink);
                }
            });
    };
    return RunOrderedRuns(source, makeRuns, writer, settings);
}

bool RunOrderedRuns(TLineSource& source, const TRunWorkFactory& makeWork, TBatchWriter& writer,
                    const TBatchSettings& settings) {
    TBatchSettings inProcess = settings;
    if (settings.Processes && settings.Jobs > 1) {
        if (const std::optional<bool> marked =
                RunProcessBatch(source, makeWork, writer, settings)) {
            return *marked;
        }
        inProcess.Jobs = 1;
    }
    TBatch batch(source, writer, inProcess);
    std::vector<std::jthread> helpers;
    for (int i = 1; i < inProcess.Jobs; ++i) {
        try {
            helpers.emplace_back([&batch, &makeWork] { batch.Work(makeWork); });
        } catch (const std::system_error&) {
            // The system gives no more threads: the ones started share the work.
            break;
        }
    }
    batch.Work(makeWork);
    helpers.clear(); // joins every helper
    if (std::exception_ptr error = batch.Error()) {
        std::rethrow_exception(error);
    }
    return batch.Marked;
}
