// Tests that limit the address space cannot run under the address sanitizer, which reserves far
// more of it than the program uses; they skip themselves there.
#pragma once

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define WENDRAKE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WENDRAKE_ADDRESS_SANITIZER 1
#endif
#endif

// Skips the test that it begins when the address sanitizer is built in.
#ifdef WENDRAKE_ADDRESS_SANITIZER
#define SKIP_UNDER_ADDRESS_SANITIZER()                                                             \
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves"
#else
#define SKIP_UNDER_ADDRESS_SANITIZER() static_cast<void>(0)
#endif
