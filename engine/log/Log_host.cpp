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
