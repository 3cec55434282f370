// The log on the host (tests and fuzzing of the portable engine): lines of
// level 2 to 4 go to standard error; there is no file and no shared memory.
#include <cstdio>
#include <cwchar>
#include <string>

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

// The program's wide formats are written the Windows way, where %s and %c
// in a wide format take wide arguments (and %S, %C narrow ones); the C
// library reads them the other way round.
static std::wstring HostWideFormat(const wchar_t* fmt)
{
    std::wstring out;
    for (const wchar_t* p = fmt; *p; ++p) {
        out += *p;
        if (*p != L'%') continue;
        if (p[1] == L'%') {
            out += *++p;
            continue;
        }
        // Flags, width, precision and length, then the conversion.
        bool sized = false;
        while (p[1] && wcschr(L"-+ #0123456789.*hlLqjzt", p[1])) {
            sized = sized || wcschr(L"hlLqjzt", p[1]);
            out += *++p;
        }
        if (!p[1]) break;
        const wchar_t c = *++p;
        if (!sized && (c == L's' || c == L'c')) out += L'l';
        out += c == L'S' ? L's' : c == L'C' ? L'c' : c;
    }
    return out;
}

void LogWriteWV(int level, const wchar_t* fmt, va_list args)
{
    wchar_t wline[2048];
    vswprintf(wline, 2048, HostWideFormat(fmt).c_str(), args);
    char line[2048];
    snprintf(line, sizeof line, "%ls", wline);
    Emit(level, line);
}
