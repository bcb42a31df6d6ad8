#include "FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "InOutError.h"

namespace {

// A dictionary of this size is far beyond any word list; refusing it keeps a stray disk image
// from exhausting memory, and keeps the word list's 32-bit offsets in range.
constexpr off_t MaxReadSize = (off_t{1} << 31) - 4096;

class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : Fd(fd) {}
    ~TFileDescriptor() {
        if (Fd >= 0) {
            ::close(Fd);
        }
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return Fd; }
    int Release() { return std::exchange(Fd, -1); }

private:
    int Fd;
};

std::string Reason() {
    return std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Opens a file to read it whole, and sets info. Only a regular file is read: whatever took the
// file's place since the existence test, a FIFO would block the open (O_NONBLOCK prevents that;
// a regular file ignores it) and a device could give bytes without end.
int OpenForReading(const std::string& fileName, struct stat& info) {
    TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0) {
        throw EInOutError("Cannot read " + fileName + ": " + Reason());
    }
    if (!S_ISREG(info.st_mode)) {
        throw EInOutError("Cannot read " + fileName + ": " +
                          (S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file"));
    }
    return file.Release();
}

} // namespace

bool FileExists(const std::string& fileName) {
    struct stat info {};
    return !fileName.empty() && ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string folder = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "";
    std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) {
        return "./";
    }
    return folder.substr(0, slash + 1);
}

std::string ReadFileBytes(const std::string& fileName) {
    struct stat info {};
    TFileDescriptor file(OpenForReading(fileName, info));
    if (info.st_size > MaxReadSize) {
        throw EInOutError("Cannot read " + fileName + ": the file is larger than 2 GiB");
    }
    std::string bytes;
    // One byte more lets a reader end the text with a sentinel without moving it.
    bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
    char chunk[1 << 16];
    for (;;) {
        ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw EInOutError("Cannot read " + fileName + ": " + Reason());
        }
        if (got == 0) {
            break;
        }
        if (static_cast<off_t>(bytes.size()) + got > MaxReadSize) {
            throw EInOutError("Cannot read " + fileName + ": the file is larger than 2 GiB");
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

std::string ReadFileHead(const std::string& fileName, std::size_t count) {
    struct stat info {};
    TFileDescriptor file(OpenForReading(fileName, info));
    std::string bytes(count, '\0');
    ssize_t got = -1;
    do {
        got = ::read(file.Get(), bytes.data(), count);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        throw EInOutError("Cannot read " + fileName + ": " + Reason());
    }
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

void WriteFileReplacing(const std::string& fileName, std::string_view bytes) {
    auto fail = [&fileName](const std::string& reason) {
        throw EInOutError("Unable to write to " + fileName + ": " + reason);
    };
    // Through a symbolic link the link's target is replaced and the link kept.
    std::string target = fileName;
    char resolved[PATH_MAX];
    struct stat linkInfo {};
    if (::lstat(fileName.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode) &&
        ::realpath(fileName.c_str(), resolved) != nullptr) {
        target = resolved;
    }
    struct stat targetInfo {};
    bool exists = ::stat(target.c_str(), &targetInfo) == 0;
    if (exists && S_ISDIR(targetInfo.st_mode)) {
        fail("it is a folder");
    }
    std::size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = folder + "." + base + ".XXXXXX";
    TFileDescriptor file(::mkstemp(temporary.data()));
    if (file.Get() < 0) {
        fail(Reason());
    }
    mode_t mode = exists ? (targetInfo.st_mode & 07777) : 0644;
    bool ok =
        WriteAll(file.Get(), bytes) && ::fchmod(file.Get(), mode) == 0 && ::fsync(file.Get()) == 0;
    std::string reason = ok ? "" : Reason();
    if (ok && ::close(file.Release()) != 0) {
        ok = false;
        reason = Reason();
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        reason = Reason();
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        fail(reason);
    }
}
