// The log on the host (tests and fuzzing of the portable engine): lines of
// level 2 to 4 go to standard error; there is no file and no shared memory.
#include <cstdio>
#include <cwchar>

#include "engine/log/Log.h"

namespace {
int g_minLevel = 0;
bool g_chosen = false;

void Emit(int level, const char* text)
{
    if (level >= 2 && level <= 4 && level >= g_minLevel) fprintf(stderr, "%s\n", text);
}
}  // namespace

ILog* GetLogSink(int) { return nullptr; }

void InitLogW(const wchar_t*, int minLevel, int)
{
    if (!g_chosen) g_minLevel = minLevel;
    g_chosen = true;
}

void InitLogA(const char*, int minLevel, int)
{
    if (!g_chosen) g_minLevel = minLevel;
    g_chosen = true;
}

void LogWriteAV(int level, const char* fmt, va_list args)
{
    char line[2048];
    vsnprintf(line, sizeof line, fmt, args);
    Emit(level, line);
}

void LogWriteWV(int level, const wchar_t* fmt, va_list args)
{
    wchar_t wline[2048];
    vswprintf(wline, 2048, fmt, args);
    char line[2048];
    snprintf(line, sizeof line, "%ls", wline);
    Emit(level, line);
}

void LogWriteA(int level, const char* fmt, ...)
{
    va_list a;
    va_start(a, fmt);
    LogWriteAV(level, fmt, a);
    va_end(a);
}

void LogWriteW(int level, const wchar_t* fmt, ...)
{
    va_list a;
    va_start(a, fmt);
    LogWriteWV(level, fmt, a);
    va_end(a);
}

void LogLevel0W(const wchar_t*, ...) {}
void LogLevel0A(const char*, ...) {}
void LogLevel0WV(const wchar_t*, va_list) {}
void LogLevel0AV(const char*, va_list) {}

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
ORVELA_LOG_LEVEL_WRITERS(1)
ORVELA_LOG_LEVEL_WRITERS(2)
ORVELA_LOG_LEVEL_WRITERS(3)
ORVELA_LOG_LEVEL_WRITERS(4)
