#include "ProcessStart.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool IsClosed(int fd) {
    return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

// Opens a file onto the closed descriptor fd, in the direction that fd never uses. Without
// /dev/null (a bare chroot) the root folder serves: it can be neither written nor read as a
// stream.
bool Hold(int fd) {
    const int flags = fd == STDIN_FILENO ? O_WRONLY : O_RDONLY;
    int opened = ::open("/dev/null", flags | O_NOCTTY);
    if (opened < 0) {
        opened = ::open("/", O_RDONLY | O_DIRECTORY);
    }
    if (opened < 0) {
        return false;
    }
    // The lowest free descriptor is fd, since every one below it is open by now.
    if (opened != fd) {
        const bool moved = ::dup2(opened, fd) == fd;
        ::close(opened);
        return moved;
    }
    return true;
}

} // namespace

bool HoldStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (IsClosed(fd) && !Hold(fd)) {
            return false;
        }
    }
    return true;
}
