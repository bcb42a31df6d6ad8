// Where a batch writes its answers, from one thread at a time and in input order; TStdWriter is
// the program's standard output and standard error, keeping their relative order where both reach
// one place. Once writing has failed, Failed stays true and the batch stops reading.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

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
// keep their order there; otherwise messages cost no flush. The first write to standard output
// that fails throws std::runtime_error saying why, and so does every write after it: whatever
// writes (a batch, a request's lines, every rendering of a number) stops there.
class TStdWriter : public TBatchWriter {
public:
    // flushEachChunk: flush after every chunk, for a user reading at a terminal.
    explicit TStdWriter(bool flushEachChunk);
    void Out(std::string_view bytes) override;
    void Err(std::string_view bytes) override;
    void ChunkDone() override;
    bool Failed() const override { return OutFailed.load(std::memory_order_relaxed); }
    // Flushes and reports whether every byte reached standard output; throws nothing.
    bool Finish();
    // Why writing failed: "cannot write to standard output: No space left on device".
    std::string Failure() const;

private:
    // Writes the buffer; throws once standard output has failed.
    void Flush();
    // Writes bytes to standard output, or records the failure and throws.
    void Write(const char* bytes, std::size_t size);
    [[noreturn]] void ThrowFailed() const;

    static constexpr std::size_t Capacity = 1 << 16;
    bool FlushEachChunk;
    bool SharedStreams;
    std::string Buffer;
    std::atomic<bool> OutFailed = false;
    int FailedErrno = 0; // why the first failed write failed
};
