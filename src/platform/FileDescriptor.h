// The pieces that the reading and the replacing halves of the file service share: an owned file
// descriptor, closed once whatever leaves its scope, and the few system-call helpers around it.
// Internal to the file service; callers use FileSystem.h.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include <unistd.h>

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

// The reason of the last failed system call, in English.
inline std::string Reason() {
    return std::strerror(errno);
}

// Writes all of bytes, resuming after an interruption; false with errno set on a failure.
inline bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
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

// A name with a NUL byte names no file: the system would see only the part before it.
inline bool HoldsNul(std::string_view name) {
    return name.find('\0') != std::string_view::npos;
}
