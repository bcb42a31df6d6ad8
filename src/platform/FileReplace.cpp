// The writing half of the file service: replacing a file as a whole or not at all. The atomic
// way makes the new file beside the target and renames it over; the in-place way, for a folder
// that takes no new file, writes over the old bytes and puts them back when that fails.
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "FileDescriptor.h"
#include "base/InOutError.h"

namespace {

constexpr mode_t AnyWriteBit = 0222;
constexpr mode_t PermissionBits = 07777;  // with the set-id and sticky bits
constexpr mode_t NewFileMode = 0644;      // a file that did not exist: the user's, readable by all
constexpr mode_t UnfilledFileMode = 0600; // the new file until it is complete: the user's alone
// A fresh name beside the target ends in this many random letters, tried this often.
constexpr int FreshNameLetters = 6;
constexpr int FreshNameAttempts = 100;

// The file that a write replaces, as it was found before the write.
struct TTarget {
    std::string Path;             // the end of the name's chain of symbolic links
    std::filesystem::path Folder; // where the new file is made: the folder of Path
    bool Exists = false;
    struct stat Info {}; // when Exists
};

// Whether the user may write an existing file, with the reason when not. A file that has no
// write bit for anyone was made read-only on purpose, and is kept even for root, whom the
// permission check never stops.
bool MayWrite(const TTarget& target, std::string& reason) {
    if ((target.Info.st_mode & AnyWriteBit) == 0) {
        reason = "it is read-only";
        return false;
    }
    if (::faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0) {
        reason = Reason();
        return false;
    }
    return true;
}

// Finds the file that a write to fileName replaces, and whether the user may replace it.
bool FindTarget(const std::string& fileName, TTarget& target, std::string& reason) {
    if (HoldsNul(fileName)) {
        reason = "its name holds a NUL byte";
        return false;
    }
    target.Path = ResolveLinks(fileName);
    if (target.Path.empty()) {
        reason = "its symbolic links lead nowhere";
        return false;
    }
    target.Exists = ::stat(target.Path.c_str(), &target.Info) == 0;
    if (target.Exists && !S_ISREG(target.Info.st_mode)) {
        reason = "it is not a regular file";
        return false;
    }
    if (target.Exists && !MayWrite(target, reason)) {
        return false;
    }
    target.Folder = std::filesystem::path(target.Path).parent_path();
    if (target.Folder.empty()) {
        target.Folder = ".";
    }
    return true;
}

// Writes bytes into the new file fd, gives it the old file's owner, group and permissions (when
// the target exists; else the user's, NewFileMode) and syncs it. The owner is kept where the user
// may give it (root may; others only their own groups); otherwise the file is the user's.
bool FillNewFile(int fd, std::string_view bytes, const TTarget& target) {
    if (!WriteAll(fd, bytes)) {
        return false;
    }
    const struct stat& info = target.Info;
    if (target.Exists && (info.st_uid != ::geteuid() || info.st_gid != ::getegid()) &&
        ::fchown(fd, info.st_uid, info.st_gid) != 0) {
        // Not the user's to give: the file stays the user's.
    }
    const mode_t mode = target.Exists ? (info.st_mode & PermissionBits) : NewFileMode;
    // The mode after the owner, which may clear set-id bits.
    return ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
}

// A hidden name beside the target, with the given ending.
std::string HiddenName(const TTarget& target, const std::string& ending) {
    const std::string name = std::filesystem::path(target.Path).filename().string();
    return (target.Folder / ("." + name + "." + ending)).string();
}

// A name for the new file beside the target that no entry of the folder has yet, tried by
// link; differs from call to call and from process to process.
std::string FreshName(const TTarget& target) {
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
    for (int i = 0; i < FreshNameLetters; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        suffix += Letters[state % (sizeof Letters - 1)];
    }
    return HiddenName(target, suffix);
}

// The one name under which the new content of target waits for its rename. A process killed
// between the link and the rename (a moment no signal handler can close) leaves the complete new
// content there, and nothing else; the next write removes it.
std::string PendingName(const TTarget& target) {
    return HiddenName(target, "wendrake-new");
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

enum class TReplaced { Done, Failed, Unavailable };

// Writes the new content into an unnamed file in the target's folder (O_TMPFILE), which a kill
// or a failure takes away with the process, then links it under the pending name and renames
// that over the target: only between those two calls does a named new file exist. While another
// writer's file waits under the pending name, a fresh name serves instead. Unavailable when the
// folder's file system has no unnamed files or locks, or when /proc cannot name the file for the
// link; the named temporary file is used then.
TReplaced WriteUnnamed(const TTarget& target, std::string_view bytes, std::string& reason) {
#if defined(O_TMPFILE)
    const std::string pending = PendingName(target);
    RemoveStalePending(pending);
    TFileDescriptor file(
        ::open(target.Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, UnfilledFileMode));
    if (file.Get() < 0 || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
        return TReplaced::Unavailable;
    }
    if (!FillNewFile(file.Get(), bytes, target)) {
        reason = Reason();
        return TReplaced::Failed;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
    std::string fresh = pending;
    for (int attempt = 0;; ++attempt) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, fresh.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            break;
        }
        if (errno != EEXIST || attempt == FreshNameAttempts) {
            return TReplaced::Unavailable;
        }
        fresh = FreshName(target);
    }
    // Nothing but the rename lies between the link and the replacement; the file is closed
    // after it, its content being synced already.
    if (::rename(fresh.c_str(), target.Path.c_str()) != 0) {
        reason = Reason();
        ::unlink(fresh.c_str());
        return TReplaced::Failed;
    }
    return TReplaced::Done;
#else
    (void)target, (void)bytes, (void)reason;
    return TReplaced::Unavailable;
#endif
}

// Writes the new content into a hidden temporary file beside the target and renames it over the
// target. Unavailable, with the reason, when the folder takes no new file: the user may not add
// one there, or its file system is read-only.
TReplaced WriteNamedTemporary(const TTarget& target, std::string_view bytes, std::string& reason) {
    std::string temporary = HiddenName(target, "XXXXXX");
    TFileDescriptor file(::mkstemp(temporary.data()));
    if (file.Get() < 0) {
        const int error = errno;
        reason = Reason();
        return error == EACCES || error == EPERM || error == EROFS ? TReplaced::Unavailable
                                                                   : TReplaced::Failed;
    }
    bool ok = FillNewFile(file.Get(), bytes, target);
    ok = ok && ::close(file.Release()) == 0;
    ok = ok && ::rename(temporary.c_str(), target.Path.c_str()) == 0;
    if (!ok) {
        reason = Reason();
        ::unlink(temporary.c_str());
        return TReplaced::Failed;
    }
    return TReplaced::Done;
}

// Makes a rename in folder durable; the content is already safe.
void SyncFolder(const std::filesystem::path& folder) {
    TFileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0) {
        ::fsync(directory.Get());
    }
}

// The atomic way: a complete new file takes the target's place in one rename, unnamed until
// then where the file system allows it. Unavailable when the folder takes no new file.
TReplaced ReplaceAtomically(const TTarget& target, std::string_view bytes, std::string& reason) {
    TReplaced replaced = WriteUnnamed(target, bytes, reason);
    if (replaced == TReplaced::Unavailable) {
        replaced = WriteNamedTemporary(target, bytes, reason);
    }
    if (replaced == TReplaced::Done) {
        SyncFolder(target.Folder);
    }
    return replaced;
}

// The in-place way, for an existing file in a folder that takes no new file: the new bytes go
// over the old ones and the file is cut to their length. A write that fails part way (a full
// disk, a size limit) puts the old bytes back over the same places, which needs no new space,
// and cuts the file to its old length. reason keeps why no new file could be made when the old
// bytes cannot be read.
bool RewriteInPlace(const TTarget& target, std::string_view bytes, std::string& reason) {
    std::string old;
    try {
        old = ReadFileBytes(target.Path);
    } catch (const EInOutError&) {
        return false;
    }
    TFileDescriptor out(::open(target.Path.c_str(), O_WRONLY | O_CLOEXEC)); // no O_CREAT, O_TRUNC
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
    if (::close(out.Release()) != 0) {
        reason = Reason();
        return false;
    }
    return true;
}

} // namespace

bool ReplaceFile(const std::string& fileName, std::string_view bytes, bool rewriteInPlace,
                 std::string& reason) {
    TTarget target;
    if (!FindTarget(fileName, target, reason)) {
        return false;
    }
    const TReplaced replaced = ReplaceAtomically(target, bytes, reason);
    if (replaced == TReplaced::Unavailable && rewriteInPlace && target.Exists) {
        return RewriteInPlace(target, bytes, reason);
    }
    return replaced == TReplaced::Done;
}

void WriteFileReplacing(const std::string& fileName, std::string_view bytes) {
    std::string reason;
    if (!ReplaceFile(fileName, bytes, false, reason)) {
        throw EInOutError("Unable to write to " + VisibleName(fileName) + ": " + reason);
    }
}
