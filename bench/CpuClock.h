// Processor time of the calling thread, in seconds. Tests that guard against
// work growing faster than its input bound this rather than the wall clock,
// which other programs on a loaded machine stretch at will; benches time
// their runs by it too.
#pragma once

#ifdef _WIN32
#include <windows.h>

inline double ThreadCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
    auto ticks = [](const FILETIME& t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
}
#else
#include <time.h>

inline double ThreadCpuSeconds()
{
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
#endif
