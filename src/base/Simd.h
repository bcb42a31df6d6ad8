// Whether the vectorised (SSE2) scans are built: WENDRAKE_USE_SSE2 is 1 where the compiler offers
// SSE2 and the build has not switched them off (the WENDRAKE_SIMD option, which defines
// WENDRAKE_NO_SIMD when OFF), else 0. Every vectorised scan has a plain path beside it that gives
// the same result, so either build reads every file alike. The one vector step that several
// scans share, finding an entry's line feed, is here too.
#pragma once

#if defined(__SSE2__) && !defined(WENDRAKE_NO_SIMD)
#define WENDRAKE_USE_SSE2 1
#include <emmintrin.h>
#else
#define WENDRAKE_USE_SSE2 0
#endif

// The bytes that one vector of the scans holds.
inline constexpr unsigned SimdBytes = 16;

#if WENDRAKE_USE_SSE2
#include <bit>

// The place of the first line feed among the SimdBytes bytes at data, or SimdBytes when there is
// none. REQUIRES: SimdBytes bytes can be read at data.
inline unsigned FirstLineFeed(const char* data) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    const auto lineFeeds =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
    return static_cast<unsigned>(std::countr_zero(lineFeeds | (1U << SimdBytes)));
}
#endif
