/*
 * Turns standard input into something a reader can open by name. The constructor drains descriptor
 * 0 block by block into a memory file; TInputFiles makes that copy on demand and hands out its
 * /proc name. Messages come back through Describe, which takes that name out again.
 */
#include "cli/StandardInputFile.h"

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "base/InOutError.h"

namespace {

// The bytes read from standard input at a time.
constexpr std::size_t CopyBlockBytes = std::size_t{1} << 16;

[[noreturn]] void ThrowReadError() {
    throw EInOutError(std::string("Cannot read standard input: ") + std::strerror(errno));
}

} // namespace

TStandardInputFile::TStandardInputFile() {
    Fd = ::memfd_create("standard-input", MFD_CLOEXEC);
    if (Fd < 0) {
        ThrowReadError();
    }
    // Opening this path gives a reader its own offset, starting at 0, so the copy needs no rewind.
    Name = "/proc/self/fd/" + std::to_string(Fd);
    try {
        CopyStandardInput();
    } catch (...) {
        ::close(Fd); // the destructor does not run for an object that was never made
        throw;
    }
}

TStandardInputFile::~TStandardInputFile() {
    ::close(Fd);
}

void TStandardInputFile::CopyStandardInput() {
    std::vector<char> buffer(CopyBlockBytes);
    std::size_t total = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ThrowReadError();
        }
        if (got == 0) {
            return;
        }
        total += static_cast<std::size_t>(got);
        // Tested before the block is written, so the file stays within Limit; exactly 2^31 bytes
        // still pass.
        if (total > Limit) {
            throw EInOutError("Cannot read standard input: it holds more than 2 GiB");
        }
        WriteAll(buffer.data(), static_cast<std::size_t>(got));
    }
}

void TStandardInputFile::WriteAll(const char* bytes, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        // A write may take less than asked: if 40000 of 65536 bytes go, the next turn sends 25536.
        // An interrupted one adds 0 and is retried.
        const ssize_t written = ::write(Fd, bytes + done, size - done);
        if (written < 0 && errno != EINTR) {
            ThrowReadError();
        }
        done += written > 0 ? static_cast<std::size_t>(written) : 0;
    }
}

std::string TStandardInputFile::Describe(std::string message) const {
    // Ends because the replacement text does not contain Name.
    for (std::size_t at; (at = message.find(Name)) != std::string::npos;) {
        message.replace(at, Name.size(), "standard input");
    }
    return message;
}

std::string TInputFiles::Readable(const std::string& fileName) {
    if (!IsStandardStream(fileName)) {
        return fileName;
    }
    // Later calls get the same name; if the constructor throws, Input stays null.
    if (!Input) {
        Input = std::make_unique<TStandardInputFile>();
    }
    return Input->FileName();
}

std::string TInputFiles::Describe(const std::string& message) const {
    return Input ? Input->Describe(message) : message;
}
