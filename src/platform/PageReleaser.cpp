/*
 * Rounds addresses to page boundaries so that madvise gets only pages wholly inside a range, and
 * bytes sharing an edge page survive.
 */
#include "platform/PageReleaser.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Where the system does not tell its page size, the usual one.
constexpr std::uintptr_t UsualPageSize = 4096;

std::uintptr_t PageSize() {
    static const std::uintptr_t size = [] {
        const long answer = ::sysconf(_SC_PAGESIZE);
        return answer > 0 ? static_cast<std::uintptr_t>(answer) : UsualPageSize;
    }();
    return size;
}

std::uintptr_t PageBelow(const void* point) {
    // The mask needs a power-of-two page size: with 4096, 0x12345 becomes 0x12000.
    return reinterpret_cast<std::uintptr_t>(point) & ~(PageSize() - 1);
}

} // namespace

// Even a page-aligned start keeps its first page, unlike in ReleasePages.
TPageReleaser::TPageReleaser(const void* start) : ReleasedTo(PageBelow(start) + PageSize()) {}

void TPageReleaser::ReleaseBelow(const void* point) {
    const std::uintptr_t end = PageBelow(point);
    if (end > ReleasedTo) {
        ::madvise(reinterpret_cast<void*>(ReleasedTo), end - ReleasedTo, MADV_DONTNEED);
        ReleasedTo = end;
    }
}

void ReleasePages(const void* begin, const void* end) {
    const std::uintptr_t first =
        PageBelow(begin) +
        (PageBelow(begin) == reinterpret_cast<std::uintptr_t>(begin) ? 0 : PageSize());
    const std::uintptr_t last = PageBelow(end);
    // Within one 4096-byte page, 0x12345 to 0x12400 gives first 0x13000 and last 0x12000, and the
    // unsigned length would wrap.
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
}
