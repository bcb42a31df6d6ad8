// Whether the vectorised (SSE2) scans are built: WENDRAKE_USE_SSE2 is 1 where the compiler offers
// SSE2 and the build has not switched them off (the WENDRAKE_SIMD option, which defines
// WENDRAKE_NO_SIMD when OFF), else 0. Every vectorised scan has a plain path beside it that gives
// the same result, so either build reads every file alike.
#pragma once

#if defined(__SSE2__) && !defined(WENDRAKE_NO_SIMD)
#define WENDRAKE_USE_SSE2 1
#include <emmintrin.h>
#else
#define WENDRAKE_USE_SSE2 0
#endif
