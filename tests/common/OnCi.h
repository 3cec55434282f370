// Whether the tests run under CI (the environment variable CI is "true",
// as .ci/run sets it). A test that needs something of its environment skips
// without it on a developer's machine, but fails under CI, where the
// environment must provide it: a test that hides is not run at all.
#pragma once
#include <cstdlib>
#include <cstring>

namespace testenv {

inline bool OnCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace testenv

// Skips the test with the message, or fails it under CI.
#define ORVELA_SKIP_UNLESS_CI(message)   \
    do {                                 \
        if (testenv::OnCi()) {           \
            FAIL() << message;           \
        } else {                         \
            GTEST_SKIP() << message;     \
        }                                \
    } while (0)
