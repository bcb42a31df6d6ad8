#include "cli/batch/BatchWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True when both descriptors write to one place where their bytes meet: one terminal, or one
// file or pipe (2>&1). Two descriptors on /dev/null share it, but nothing can be read back there.
bool SameDestination(int first, int second) {
    struct stat a {};
    struct stat b {};
    if (::fstat(first, &a) != 0 || ::fstat(second, &b) != 0 || a.st_dev != b.st_dev ||
        a.st_ino != b.st_ino) {
        return false;
    }
    return S_ISREG(a.st_mode) || S_ISFIFO(a.st_mode) || S_ISSOCK(a.st_mode) || ::isatty(first);
}

} // namespace

TStdWriter::TStdWriter(bool flushEachChunk)
    : FlushEachChunk(flushEachChunk), SharedStreams(SameDestination(STDOUT_FILENO, STDERR_FILENO)) {
    Buffer.reserve(Capacity);
}

void TStdWriter::Out(std::string_view bytes) {
    if (OutFailed) {
        ThrowFailed();
    }
    if (Buffer.size() + bytes.size() > Capacity) {
        Flush();
        if (bytes.size() > Capacity) {
            Write(bytes.data(), bytes.size());
            return;
        }
    }
    Buffer.append(bytes);
}

void TStdWriter::Err(std::string_view bytes) {
    if (SharedStreams) {
        Flush();
        Write(nullptr, 0);
    }
    // A message that cannot be shown has nowhere else to go.
    static_cast<void>(std::fwrite(bytes.data(), 1, bytes.size(), stderr));
}

void TStdWriter::ChunkDone() {
    if (FlushEachChunk) {
        Flush();
        Write(nullptr, 0);
    }
}

void TStdWriter::Flush() {
    if (OutFailed) {
        ThrowFailed();
    }
    if (!Buffer.empty()) {
        Write(Buffer.data(), Buffer.size());
    }
    Buffer.clear();
}

// An empty write flushes the stream's own buffer.
void TStdWriter::Write(const char* bytes, std::size_t size) {
    errno = 0;
    if ((size > 0 && std::fwrite(bytes, 1, size, stdout) != size) || std::fflush(stdout) != 0) {
        FailedErrno = errno;
        OutFailed = true;
        Buffer.clear();
        ThrowFailed();
    }
}

void TStdWriter::ThrowFailed() const {
    throw std::runtime_error(Failure());
}

std::string TStdWriter::Failure() const {
    std::string message = "cannot write to standard output";
    if (FailedErrno != 0) {
        message.append(": ").append(std::strerror(FailedErrno));
    }
    return message;
}

bool TStdWriter::Finish() {
    try {
        Flush();
        Write(nullptr, 0);
    } catch (const std::runtime_error&) {
        return false;
    }
    return !std::ferror(stdout);
}
