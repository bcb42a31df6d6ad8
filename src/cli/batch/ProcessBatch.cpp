// The ordered batch on worker processes. Each worker is forked from the program once its
// dictionary and finder are built, so it shares their pages, and talks to the program over one
// socket pair: chunks go to worker (chunk number mod workers), and the output of chunk n is read
// back from its worker only once chunk n - 1 has been written, so input order holds. A worker
// answers its chunks one after another, so a worker's socket carries its chunks' output in
// order, and a worker whose output is not wanted yet waits on its full socket: memory stays
// bounded even for a line with a million output lines.
//
// To a worker: a chunk is its line count (4 bytes), then each line as its length (4 bytes) and
// its bytes. From a worker: frames of a kind byte and a length (4 bytes) and the bytes: 'O'
// standard output, 'E' standard error, 'M' a line marked the batch (no bytes), 'C' the chunk's
// end (no bytes), 'X' the worker failed (the bytes say why), 'A' the worker ran out of memory
// (no bytes). Lengths are in the machine's own byte order: both ends are one program.
#include "cli/batch/OrderedBatch.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The most bytes of one frame, and what comes before them: the kind and the length.
constexpr std::size_t FrameBytes = 1 << 16;
constexpr std::size_t FrameHeadBytes = 1 + sizeof(std::uint32_t);

// Writes all of bytes to a socket, without the signal a closed peer would raise; false when the
// peer is gone or the write fails.
bool SendAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Buffered reads of exact sizes from a socket.
class TReader {
public:
    explicit TReader(int fd) : Fd(fd) {}
    // Reads size bytes into out; false when the stream ends or fails first.
    bool Read(char* out, std::size_t size) {
        while (size > 0) {
            if (Position == Filled) {
                const ssize_t got = ::recv(Fd, Buffer, sizeof Buffer, 0);
                if (got < 0 && errno == EINTR) {
                    continue;
                }
                if (got <= 0) {
                    return false;
                }
                Position = 0;
                Filled = static_cast<std::size_t>(got);
            }
            const std::size_t take = std::min(size, Filled - Position);
            std::memcpy(out, Buffer + Position, take);
            Position += take;
            out += take;
            size -= take;
        }
        return true;
    }
    bool ReadLength(std::uint32_t& length) {
        return Read(reinterpret_cast<char*>(&length), sizeof length);
    }

private:
    int Fd;
    char Buffer[FrameBytes];
    std::size_t Position = 0;
    std::size_t Filled = 0;
};

// A worker's side: answers each chunk it is sent into frames, until its input ends.
class TWorkerSink : public TBatchSink {
public:
    explicit TWorkerSink(int fd) : Fd(fd) { Buffer.reserve(FrameBytes + FrameHeadBytes); }
    void Out(std::string_view bytes) override { Put('O', bytes); }
    void Err(std::string_view bytes) override { Put('E', bytes); }
    void Mark() override { Put('M', ""); }
    void Put(char kind, std::string_view bytes) {
        do {
            const std::size_t take = std::min(bytes.size(), FrameBytes);
            if (Buffer.size() + take + FrameHeadBytes > FrameBytes) {
                Flush();
            }
            const auto length = static_cast<std::uint32_t>(take);
            Buffer.push_back(kind);
            Buffer.append(reinterpret_cast<const char*>(&length), sizeof length);
            Buffer.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
        } while (!bytes.empty());
    }
    void Flush() {
        if (!Buffer.empty() && !SendAll(Fd, Buffer.data(), Buffer.size())) {
            // The program is gone or has stopped the batch: nothing is left to do.
            ::_exit(1);
        }
        Buffer.clear();
    }

private:
    int Fd;
    std::string Buffer;
};

[[noreturn]] void RunWorker(int fd, const TRunWorkFactory& makeWork) {
    TWorkerSink sink(fd);
    try {
        TRunWork work = makeWork();
        TReader reader(fd);
        std::vector<std::string> lines;
        for (std::uint32_t count = 0; reader.ReadLength(count);) {
            lines.resize(count);
            for (std::string& line : lines) {
                std::uint32_t length = 0;
                if (!reader.ReadLength(length)) {
                    ::_exit(1);
                }
                line.resize(length);
                if (!reader.Read(line.data(), length)) {
                    ::_exit(1);
                }
            }
            work(lines, sink);
            sink.Put('C', "");
            sink.Flush();
        }
        sink.Flush();
        ::_exit(0);
    } catch (const std::bad_alloc&) {
        sink.Put('A', "");
    } catch (const std::exception& error) {
        sink.Put('X', error.what());
    } catch (...) {
        sink.Put('X', "a worker process failed");
    }
    sink.Flush();
    ::_exit(1);
}

// The program's side: the workers, the chunks sent, and the first failure.
class TProcessBatch {
public:
    TProcessBatch(TLineSource& source, TBatchWriter& writer, const TBatchSettings& settings)
        : Source(source), Writer(writer),
          ChunkLines(settings.ChunkLines ? settings.ChunkLines : 1) {}

    // Starts up to jobs workers; false when not even one could be started.
    bool Start(int jobs, const TRunWorkFactory& makeWork) {
        // A worker inherits the program's unwritten stdio buffers; none must be written twice.
        std::fflush(nullptr);
        for (int i = 0; i < jobs; ++i) {
            int pair[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
                break;
            }
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(pair[0]);
                for (const TWorker& worker : Workers) {
                    ::close(worker.Fd);
                }
                RunWorker(pair[1], makeWork);
            }
            ::close(pair[1]);
            if (pid < 0) {
                ::close(pair[0]);
                break;
            }
            Workers.push_back({pid, pair[0]});
        }
        return !Workers.empty();
    }

    // Reads the input and sends it out, while a second thread writes the answers in order; true
    // when some line marked the batch. Nothing when that thread cannot be started: the workers
    // are ended then, before any line is read.
    std::optional<bool> Run() {
        std::jthread output;
        try {
            output = std::jthread([this] { WriteAnswers(); });
        } catch (const std::system_error&) {
            EndWorkers();
            return std::nullopt;
        }
        try {
            SendChunks();
        } catch (...) {
            Stop(std::current_exception());
        }
        output.join();
        EndWorkers();
        if (FirstError) {
            std::rethrow_exception(FirstError);
        }
        return Marked;
    }

private:
    struct TWorker {
        pid_t Pid;
        int Fd;
    };

    // Closes every worker's socket, which ends its input, and waits for it to exit.
    void EndWorkers() {
        for (const TWorker& worker : Workers) {
            ::close(worker.Fd);
            int status = 0;
            while (::waitpid(worker.Pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }

    // Sends the input's chunks to the workers in turn until it ends, the batch stops or a
    // worker is gone, then ends every worker's input.
    void SendChunks() {
        std::string frame;
        std::string line;
        for (std::size_t number = 0;; ++number) {
            if (Stopped() || Writer.Failed()) {
                break;
            }
            bool ended = false;
            if (ReadChunk(frame, line, ended) > 0) {
                const TWorker& worker = Workers[number % Workers.size()];
                {
                    std::lock_guard lock(Mutex);
                    ++Sent;
                }
                Changed.notify_all();
                if (!SendAll(worker.Fd, frame.data(), frame.size())) {
                    // The worker is gone: the thread that writes the answers reads why when it
                    // comes to this chunk, and stops the batch there.
                    break;
                }
            }
            if (ended) {
                break;
            }
        }
        {
            std::lock_guard lock(Mutex);
            InputEnded = true;
        }
        Changed.notify_all();
        // A worker sees the end of its input, finishes what it has and exits.
        for (const TWorker& worker : Workers) {
            ::shutdown(worker.Fd, SHUT_WR);
        }
    }

    // Reads the next chunk of the input into frame, as a worker reads it; ended tells whether
    // the input ended. Returns the chunk's line count.
    std::uint32_t ReadChunk(std::string& frame, std::string& line, bool& ended) {
        frame.assign(sizeof(std::uint32_t), '\0');
        std::uint32_t count = 0;
        do {
            if (!Source.Next(line)) {
                ended = true;
                break;
            }
            const auto length = static_cast<std::uint32_t>(line.size());
            frame.append(reinterpret_cast<const char*>(&length), sizeof length);
            frame.append(line);
            ++count;
        } while (count < ChunkLines && Source.Ready());
        if (count > 0) {
            std::memcpy(frame.data(), &count, sizeof count);
        }
        return count;
    }

    // Writes the answers of every chunk sent, in input order, until the batch stops; a failure of
    // its own (memory) stops the batch.
    void WriteAnswers() noexcept {
        try {
            WriteEveryAnswer();
        } catch (...) {
            Stop(std::current_exception());
        }
    }

    void WriteEveryAnswer() {
        std::vector<TReader> readers;
        readers.reserve(Workers.size());
        for (const TWorker& worker : Workers) {
            readers.emplace_back(worker.Fd);
        }
        std::string bytes;
        for (std::size_t number = 0;; ++number) {
            {
                std::unique_lock lock(Mutex);
                Changed.wait(lock, [this, number] { return Error || InputEnded || Sent > number; });
                if (Error || Sent <= number) {
                    return;
                }
            }
            if (!WriteChunkAnswer(readers[number % readers.size()], bytes)) {
                return;
            }
            Writer.ChunkDone();
        }
    }

    // Writes the frames of one chunk's answer from its worker's reader up to the chunk's end;
    // false when the batch has been stopped instead.
    bool WriteChunkAnswer(TReader& reader, std::string& bytes) {
        for (;;) {
            char kind = 0;
            std::uint32_t length = 0;
            if (!reader.Read(&kind, 1) || !reader.ReadLength(length)) {
                return Fail("a worker process ended before its work was done");
            }
            if (length > FrameBytes) {
                return Fail("a worker process sent a damaged answer");
            }
            bytes.resize(length);
            if (!reader.Read(bytes.data(), length)) {
                return Fail("a worker process ended before its work was done");
            }
            if (kind == 'C') {
                return true;
            }
            if (kind == 'M') {
                Marked = true;
                continue;
            }
            if (kind == 'X') {
                return Fail(bytes);
            }
            if (kind == 'A') {
                // Thrown again here as the program's own, so that it is reported as any other.
                Stop(std::make_exception_ptr(std::bad_alloc()));
                return false;
            }
            try {
                if (kind == 'E') {
                    Writer.Err(bytes);
                } else {
                    Writer.Out(bytes);
                }
            } catch (...) {
                Stop(std::current_exception());
                return false;
            }
        }
    }

    // Stops the batch with a failure that says why; false, for the caller to return.
    bool Fail(const std::string& why) {
        Stop(std::make_exception_ptr(std::runtime_error(why)));
        return false;
    }

    bool Stopped() {
        std::lock_guard lock(Mutex);
        return Error;
    }

    // Records the first failure and ends every worker, which frees a thread waiting on one.
    void Stop(std::exception_ptr error) {
        {
            std::lock_guard lock(Mutex);
            if (Error) {
                return;
            }
            Error = true;
            FirstError = std::move(error);
        }
        Changed.notify_all();
        for (const TWorker& worker : Workers) {
            ::shutdown(worker.Fd, SHUT_RDWR);
            ::kill(worker.Pid, SIGTERM);
        }
    }

    TLineSource& Source;
    TBatchWriter& Writer;
    const std::size_t ChunkLines;
    std::vector<TWorker> Workers;

    std::mutex Mutex;
    std::condition_variable Changed;
    std::size_t Sent = 0;
    bool InputEnded = false;
    bool Error = false;
    std::exception_ptr FirstError;
    bool Marked = false; // written by the thread that writes the answers only
};

} // namespace

std::optional<bool> RunProcessBatch(TLineSource& source, const TRunWorkFactory& makeWork,
                                    TBatchWriter& writer, const TBatchSettings& settings) {
    TProcessBatch batch(source, writer, settings);
    if (!batch.Start(settings.Jobs, makeWork)) {
        return std::nullopt;
    }
    return batch.Run();
}
