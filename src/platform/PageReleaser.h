// Giving memory back to the system from the front of an array while the rest is still in use:
// the whole pages below each point passed, which the caller never reads again. The system fills
// them with zeros should they be touched after all. The page that holds the array's start may
// hold bytes before it, and is kept.
#pragma once

#include <cstdint>

class TPageReleaser {
public:
    explicit TPageReleaser(const void* start);
    // Gives back the whole pages after those already given back and below point.
    void ReleaseBelow(const void* point);

private:
    std::uintptr_t ReleasedTo;
};

// Gives back the whole pages from begin to before end, which the caller never reads again (or
// reads as zeros).
void ReleasePages(const void* begin, const void* end);
