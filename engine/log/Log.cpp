// The writers that only pass their arguments on; the formatting and the
// sinks are the platform's (Log_win.cpp, Log_host.cpp).
#include "engine/log/Log.h"

// Gathers the variable arguments and passes them on. LogWriteAV does the level test, the
// formatting and the writing.
void LogWriteA(int level, const char* fmt, ...)
{
    va_list a;
    va_start(a, fmt);
    LogWriteAV(level, fmt, a);
    va_end(a);
}

// Wide counterpart of LogWriteA: the arguments go to LogWriteWV, which formats the wide line
// itself.
void LogWriteW(int level, const wchar_t* fmt, ...)
{
    va_list a;
    va_start(a, fmt);
    LogWriteWV(level, fmt, a);
    va_end(a);
}

// The level-0 writers are empty; level 1 narrow goes to the debugger only.
void LogLevel0W(const wchar_t*, ...) {}
void LogLevel0A(const char*, ...) {}
void LogLevel0WV(const wchar_t*, va_list) {}
void LogLevel0AV(const char*, va_list) {}

// For level N, defines the four writers (wide and narrow, each with a va_list and with variable
// arguments). Each one passes its arguments to LogWriteWV or LogWriteAV with N as the level.
#define ORVELA_LOG_LEVEL_WRITERS(N)                                                \
    void LogLevel##N##WV(const wchar_t* fmt, va_list a) { LogWriteWV(N, fmt, a); } \
    void LogLevel##N##AV(const char* fmt, va_list a) { LogWriteAV(N, fmt, a); }    \
    void LogLevel##N##W(const wchar_t* fmt, ...)                                   \
    {                                                                              \
        va_list a;                                                                 \
        va_start(a, fmt);                                                          \
        LogWriteWV(N, fmt, a);                                                     \
        va_end(a);                                                                 \
    }                                                                              \
    void LogLevel##N##A(const char* fmt, ...)                                      \
    {                                                                              \
        va_list a;                                                                 \
        va_start(a, fmt);                                                          \
        LogWriteAV(N, fmt, a);                                                     \
        va_end(a);                                                                 \
    }
// Levels 1 to 4 get generated writers; level 0 keeps the empty ones above.
ORVELA_LOG_LEVEL_WRITERS(1)
ORVELA_LOG_LEVEL_WRITERS(2)
ORVELA_LOG_LEVEL_WRITERS(3)
ORVELA_LOG_LEVEL_WRITERS(4)
