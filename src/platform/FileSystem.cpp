// The reading half of the file service: names, existence, the program's folder and whole-file
// reads. Replacing a file is in FileReplace.cpp.
#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileDescriptor.h"
#include "base/InOutError.h"
#include "base/Parallel.h"

namespace {

// A dictionary of this size is far beyond any word list; refusing it keeps a stray disk image
// from exhausting memory, and keeps the word list's 32-bit offsets in range.
constexpr off_t MaxReadSize = (off_t{1} << 31) - 4096;

// Files of this size or more are read in parts on several threads, each at least this large.
constexpr std::size_t ParallelReadFrom = std::size_t{4} << 20;
constexpr std::size_t MaxReadParts = 8;

// The most symbolic links followed from a name, as the system itself follows (ELOOP).
constexpr int MaxLinkHops = 40;

// Asks that the memory from data, size bytes, be given in large pages where the system offers
// them: a large file's buffer then costs a few hundred page faults instead of one for every
// 4 KiB, which take longer than reading the file. It changes nothing else.
void PreferLargePages(char* data, std::size_t size) {
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t LargePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + LargePage - 1) & ~(LargePage - 1);
    const std::uintptr_t end = (start + size) & ~(LargePage - 1);
    if (end > first) {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)size;
#endif
}

// Reads the first size bytes of the file into data, in parts at once. False when a part could
// not be read in full; errno then tells why, or is 0 for a file that has become shorter.
bool ReadInParts(int fd, char* data, std::size_t size) {
    const std::size_t parts = std::min(MaxReadParts, size / (ParallelReadFrom / 2));
    std::atomic<bool> complete{true};
    std::atomic<int> failure{0};
    RunInParallel(parts, [fd, data, size, parts, &complete, &failure](std::size_t part) {
        std::size_t at = size * part / parts;
        const std::size_t end = size * (part + 1) / parts;
        while (at < end && complete) {
            const ssize_t got = ::pread(fd, data + at, end - at, static_cast<off_t>(at));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                failure = got < 0 ? errno : 0;
                complete = false;
                return;
            }
            at += static_cast<std::size_t>(got);
        }
    });
    errno = failure;
    return complete;
}

// Opens a file to read it whole, and sets info. Only a regular file is read: whatever took the
// file's place since the existence test, a FIFO would block the open (O_NONBLOCK prevents that;
// a regular file ignores it) and a device could give bytes without end. With absentIsNothing, a
// name that leads to no file gives -1; every other failure throws.
int OpenForReading(const std::string& fileName, struct stat& info, bool absentIsNothing) {
    if (HoldsNul(fileName)) {
        throw EInOutError("Cannot read " + VisibleName(fileName) + ": its name holds a NUL byte");
    }
    TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0 && errno == ENOENT && absentIsNothing) {
        return -1;
    }
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0) {
        throw EInOutError("Cannot read " + fileName + ": " + Reason());
    }
    if (!S_ISREG(info.st_mode)) {
        throw EInOutError("Cannot read " + fileName + ": " +
                          (S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file"));
    }
    return file.Release();
}

[[noreturn]] void ThrowTooLarge(const std::string& fileName) {
    throw EInOutError("Cannot read " + fileName + ": the file is larger than 2 GiB");
}

// Reads from the file's position to its end into bytes after its first used bytes, giving it
// more room as the file grows, and cuts bytes to what was read.
void ReadToEnd(int fd, const std::string& fileName, std::string& bytes, std::size_t used) {
    for (;;) {
        if (used == bytes.size()) {
            if (static_cast<off_t>(used) >= MaxReadSize) {
                ThrowTooLarge(fileName);
            }
            bytes.resize(std::min<std::size_t>(2 * used, static_cast<std::size_t>(MaxReadSize)));
        }
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw EInOutError("Cannot read " + fileName + ": " + Reason());
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
}

// The whole content of the open regular file fd, whose state is info.
std::string ReadOpened(int fd, const struct stat& info, const std::string& fileName) {
    if (info.st_size > MaxReadSize) {
        ThrowTooLarge(fileName);
    }
    // The bytes are read straight into the string, with room for one more, so that a reader can
    // end the text with a sentinel without moving it; a file that grows meanwhile gets more room.
    const auto size = static_cast<std::size_t>(info.st_size);
    std::string bytes;
    bytes.reserve(size + 1);
    PreferLargePages(bytes.data(), size + 1);
    bytes.resize(size + 1);
    std::size_t used = 0;
    // A large file is read in parts at once, each into its own place; should a part come out
    // short, as when the file shrinks meanwhile, the whole is read again from its start.
    if (size >= ParallelReadFrom && ReadInParts(fd, bytes.data(), size)) {
        used = size;
        if (::lseek(fd, static_cast<off_t>(size), SEEK_SET) < 0) {
            throw EInOutError("Cannot read " + fileName + ": " + Reason());
        }
    }
    ReadToEnd(fd, fileName, bytes, used);
    return bytes;
}

} // namespace

std::string VisibleName(std::string_view name) {
    std::string visible;
    visible.reserve(name.size());
    for (char c : name) {
        if (c == '\0') {
            visible += "\\0";
        } else {
            visible += c;
        }
    }
    return visible;
}

bool FileExists(const std::string& fileName) {
    struct stat info {};
    return !fileName.empty() && !HoldsNul(fileName) && ::stat(fileName.c_str(), &info) == 0 &&
           S_ISREG(info.st_mode);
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
    TFileDescriptor file(OpenForReading(fileName, info, false));
    return ReadOpened(file.Get(), info, fileName);
}

std::optional<std::string> ReadFileIfPresent(const std::string& fileName) {
    struct stat info {};
    TFileDescriptor file(OpenForReading(fileName, info, true));
    if (file.Get() < 0) {
        return std::nullopt;
    }
    return ReadOpened(file.Get(), info, fileName);
}

std::string ResolveLinks(const std::string& fileName) {
    std::filesystem::path path = fileName;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path.string();
        }
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error) {
            return {};
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return {};
}
