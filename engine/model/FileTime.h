// FILETIME for the portable engine: 100-nanosecond intervals since
// 1601-01-01 (UTC), as two 32-bit halves. Windows builds take the system's
// own definition (from minwindef.h, not windows.h) so that engine and
// interface code share one type.
#pragma once
#include <cstdint>

#ifdef _WIN32
#include <minwindef.h>
#else
typedef struct _FILETIME {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
} FILETIME;
#endif

inline uint64_t FileTimeToU64(const FILETIME& t)
{
    return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

inline FILETIME U64ToFileTime(uint64_t v)
{
    FILETIME t;
    t.dwLowDateTime = static_cast<uint32_t>(v);
    t.dwHighDateTime = static_cast<uint32_t>(v >> 32);
    return t;
}
