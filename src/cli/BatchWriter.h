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
