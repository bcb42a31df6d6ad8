#include "cli/ProcessStart.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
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

void FitHeapsToAddressSpace() {
#ifdef M_ARENA_MAX
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return;
    }
    constexpr rlim_t ArenaReservation = rlim_t{128} << 20;
    const rlim_t beyondTheFirst = limit.rlim_cur / 4 / ArenaReservation;
    ::mallopt(M_ARENA_MAX, static_cast<int>(1 + std::min<rlim_t>(beyondTheFirst, 1024)));
#endif
}
