#include "BatchWriter.h"

#include <cstdio>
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
    if (Buffer.size() + bytes.size() > Capacity) {
        Flush();
        if (bytes.size() > Capacity) {
            if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
                OutFailed = true;
            }
            return;
        }
    }
    Buffer.append(bytes);
}

void TStdWriter::Err(std::string_view bytes) {
    if (SharedStreams) {
        Flush();
        if (std::fflush(stdout) != 0) {
            OutFailed = true;
        }
    }
    // A message that cannot be shown has nowhere else to go.
    static_cast<void>(std::fwrite(bytes.data(), 1, bytes.size(), stderr));
}

void TStdWriter::ChunkDone() {
    if (FlushEachChunk) {
        Flush();
        if (std::fflush(stdout) != 0) {
            OutFailed = true;
        }
    }
}

void TStdWriter::Flush() {
    if (!Buffer.empty() && std::fwrite(Buffer.data(), 1, Buffer.size(), stdout) != Buffer.size()) {
        OutFailed = true;
    }
    Buffer.clear();
}

bool TStdWriter::Finish() {
    Flush();
    return std::fflush(stdout) == 0 && !OutFailed && !std::ferror(stdout);
}
