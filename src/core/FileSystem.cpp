#include "FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utility>

#include "InOutError.h"
#include "Parallel.h"

namespace {

// A dictionary of this size is far beyond any word list; refusing it keeps a stray disk image
// from exhausting memory, and keeps the word list's 32-bit offsets in range.
constexpr off_t MaxReadSize = (off_t{1} << 31) - 4096;

// Files of this size or more are read in parts on several threads, each at least this large.
constexpr std::size_t ParallelReadFrom = std::size_t{4} << 20;
constexpr std::size_t MaxReadParts = 8;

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
    RunInParallel(parts, [&](std::size_t part) {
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

bool HoldsNul(std::string_view name) {
    return name.find('\0') != std::string_view::npos;
}

// Opens a file to read it whole, and sets info. Only a regular file is read: whatever took the
// file's place since the existence test, a FIFO would block the open (O_NONBLOCK prevents that;
// a regular file ignores it) and a device could give bytes without end.
int OpenForReading(const std::string& fileName, struct stat& info) {
    if (HoldsNul(fileName)) {
        throw EInOutError("Cannot read " + VisibleName(fileName) + ": its name holds a NUL byte");
    }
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

// Whether the user may write an existing file, with the reason when not. A file that has no
// write bit for anyone was made read-only on purpose, and is kept even for root, whom the
// permission check never stops.
bool MayWrite(const std::string& target, const struct stat& info, std::string& reason) {
    if ((info.st_mode & 0222) == 0) {
        reason = "it is read-only";
        return false;
    }
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        reason = Reason();
        return false;
    }
    return true;
}

// Writes bytes into the new file fd, gives it the old file's owner, group and permissions (info,
// when exists; else the user's, 0644) and syncs it. The owner is kept where the user may give it
// (root may; others only their own groups); otherwise the file is the user's.
bool FillNewFile(int fd, std::string_view bytes, bool exists, const struct stat& info) {
    if (!WriteAll(fd, bytes)) {
        return false;
    }
    if (exists && (info.st_uid != ::geteuid() || info.st_gid != ::getegid()) &&
        ::fchown(fd, info.st_uid, info.st_gid) != 0) {
        // Not the user's to give: the file stays the user's.
    }
    const mode_t mode = exists ? (info.st_mode & 07777) : 0644;
    // The mode after the owner, which may clear set-id bits.
    return ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
}

// A name for the new file beside the target that no entry of the folder has yet, tried by
// link; differs from call to call and from process to process.
std::string FreshName(const std::filesystem::path& folder, const std::filesystem::path& path) {
    static std::uint64_t state = 0;
    if (state == 0) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        state = (static_cast<std::uint64_t>(now.tv_nsec) << 20) ^
                static_cast<std::uint64_t>(now.tv_sec) ^
                (static_cast<std::uint64_t>(::getpid()) << 40) ^ 0x9E3779B97F4A7C15u;
    }
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        suffix += Letters[state % (sizeof Letters - 1)];
    }
    return (folder / ("." + path.filename().string() + "." + suffix)).string();
}

// The one name under which the new content of target waits for its rename. A process killed
// between the link and the rename (a moment no signal handler can close) leaves the complete new
// content there, and nothing else; the next write removes it.
std::string PendingName(const std::filesystem::path& folder, const std::filesystem::path& path) {
    return (folder / ("." + path.filename().string() + ".wendrake-new")).string();
}

// Removes what a killed write left under pending. A writer holds a lock on its file from before
// the link until it ends, so a file that can be locked has no writer left; it is removed only if
// the name still leads to it.
void RemoveStalePending(const std::string& pending) {
    TFileDescriptor file(::open(pending.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {
    }, named{};
    if (file.Get() < 0 || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    if (::lstat(pending.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
        ::unlink(pending.c_str());
    }
}

enum class TUnnamedWrite { Done, Failed, Unavailable };

// Writes the new content into an unnamed file in the target's folder (O_TMPFILE), which a kill
// or a failure takes away with the process, then links it under the pending name and renames
// that over the target: only between those two calls does a named new file exist. While another
// writer's file waits under the pending name, a fresh name serves instead. Unavailable when the
// folder's file system has no unnamed files or locks, or when /proc cannot name the file for the
// link; the named temporary file is used then.
TUnnamedWrite WriteUnnamed(const std::filesystem::path& folder, const std::string& target,
                           std::string_view bytes, bool exists, const struct stat& info,
                           std::string& reason) {
#if defined(O_TMPFILE)
    const std::string pending = PendingName(folder, target);
    RemoveStalePending(pending);
    TFileDescriptor file(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (file.Get() < 0 || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
        return TUnnamedWrite::Unavailable;
    }
    if (!FillNewFile(file.Get(), bytes, exists, info)) {
        reason = Reason();
        return TUnnamedWrite::Failed;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
    std::string fresh = pending;
    for (int attempt = 0;; ++attempt) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, fresh.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            break;
        }
        if (errno != EEXIST || attempt == 100) {
            return TUnnamedWrite::Unavailable;
        }
        fresh = FreshName(folder, target);
    }
    // Nothing but the rename lies between the link and the replacement; the file is closed
    // after it, its content being synced already.
    if (::rename(fresh.c_str(), target.c_str()) != 0) {
        reason = Reason();
        ::unlink(fresh.c_str());
        return TUnnamedWrite::Failed;
    }
    return TUnnamedWrite::Done;
#else
    (void)folder, (void)target, (void)bytes, (void)exists, (void)info, (void)reason;
    return TUnnamedWrite::Unavailable;
#endif
}

// Makes a rename in folder durable; the content is already safe.
void SyncFolder(const std::filesystem::path& folder) {
    TFileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0) {
        ::fsync(directory.Get());
    }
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
    TFileDescriptor file(OpenForReading(fileName, info));
    if (info.st_size > MaxReadSize) {
        throw EInOutError("Cannot read " + fileName + ": the file is larger than 2 GiB");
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
    if (size >= ParallelReadFrom && ReadInParts(file.Get(), bytes.data(), size)) {
        used = size;
        if (::lseek(file.Get(), static_cast<off_t>(size), SEEK_SET) < 0) {
            throw EInOutError("Cannot read " + fileName + ": " + Reason());
        }
    }
    for (;;) {
        if (used == bytes.size()) {
            if (static_cast<off_t>(used) >= MaxReadSize) {
                throw EInOutError("Cannot read " + fileName + ": the file is larger than 2 GiB");
            }
            bytes.resize(std::min<std::size_t>(2 * used, static_cast<std::size_t>(MaxReadSize)));
        }
        ssize_t got = ::read(file.Get(), bytes.data() + used, bytes.size() - used);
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
    return bytes;
}

std::string ResolveLinks(const std::string& fileName) {
    std::filesystem::path path = fileName;
    for (int hop = 0; hop < 40; ++hop) {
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

bool ReplaceFile(const std::string& fileName, std::string_view bytes, bool rewriteInPlace,
                 std::string& reason) {
    if (HoldsNul(fileName)) {
        reason = "its name holds a NUL byte";
        return false;
    }
    const std::string target = ResolveLinks(fileName);
    if (target.empty()) {
        reason = "its symbolic links lead nowhere";
        return false;
    }
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        reason = "it is not a regular file";
        return false;
    }
    if (exists && !MayWrite(target, info, reason)) {
        return false;
    }
    const std::filesystem::path path = target;
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    switch (WriteUnnamed(folder, target, bytes, exists, info, reason)) {
    case TUnnamedWrite::Done:
        SyncFolder(folder);
        return true;
    case TUnnamedWrite::Failed:
        return false;
    case TUnnamedWrite::Unavailable:
        break;
    }
    std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    TFileDescriptor file(::mkstemp(temporary.data()));
    if (file.Get() < 0) {
        reason = Reason();
        if (!rewriteInPlace || !exists || (errno != EACCES && errno != EPERM && errno != EROFS)) {
            return false;
        }
        // The new bytes go over the old ones and the file is cut to their length. A write that
        // fails part way (a full disk, a size limit) puts the old bytes back over the same
        // places, which needs no new space, and cuts the file to its old length.
        std::string old;
        try {
            old = ReadFileBytes(target);
        } catch (const EInOutError&) {
            return false;
        }
        TFileDescriptor out(::open(target.c_str(), O_WRONLY | O_CLOEXEC)); // no O_CREAT, O_TRUNC
        if (out.Get() < 0) {
            reason = Reason();
            return false;
        }
        const bool ok = WriteAll(out.Get(), bytes) &&
                        ::ftruncate(out.Get(), static_cast<off_t>(bytes.size())) == 0 &&
                        ::fsync(out.Get()) == 0;
        if (!ok) {
            reason = Reason();
            if (::lseek(out.Get(), 0, SEEK_SET) == 0 && WriteAll(out.Get(), old) &&
                ::ftruncate(out.Get(), static_cast<off_t>(old.size())) == 0) {
                ::fsync(out.Get());
            }
            return false;
        }
        return ::close(out.Release()) == 0 || (reason = Reason(), false);
    }
    bool ok = FillNewFile(file.Get(), bytes, exists, info);
    ok = ok && ::close(file.Release()) == 0;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        reason = Reason();
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

void WriteFileReplacing(const std::string& fileName, std::string_view bytes) {
    std::string reason;
    if (!ReplaceFile(fileName, bytes, false, reason)) {
        throw EInOutError("Unable to write to " + VisibleName(fileName) + ": " + reason);
    }
}
