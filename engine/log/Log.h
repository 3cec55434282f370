// The diagnostic log: printf-style lines with a level from 0 to 4, a line
// ending and no time stamp, sent to one process-wide sink (a plain file or
// the shared-memory section that the supervisor drains).
#pragma once
#include <cstdarg>
#include <cstdint>

class ILog {
public:
    virtual bool OpenW(const wchar_t* name) = 0;
    virtual bool OpenA(const char* name) = 0;
    // True when all bytes were taken.
    virtual bool Write(const void* bytes, uint32_t length) = 0;
    virtual ~ILog() {}
};

// Sink modes: 0 the plain file, 1 the shared-memory section (opened, never
// created: the supervisor creates it).
enum LogSinkMode : int { kLogToFile = 0, kLogToSharedMemory = 1 };

ILog* GetLogSink(int mode);

// Only the first call in a process takes effect.
void InitLogW(const wchar_t* name, int minLevel, int mode);
void InitLogA(const char* name, int minLevel, int mode);

void LogWriteWV(int level, const wchar_t* fmt, va_list args);
void LogWriteW(int level, const wchar_t* fmt, ...);
void LogWriteAV(int level, const char* fmt, va_list args);
void LogWriteA(int level, const char* fmt, ...);

void LogLevel0W(const wchar_t* fmt, ...);
void LogLevel0A(const char* fmt, ...);
void LogLevel0WV(const wchar_t* fmt, va_list args);
void LogLevel0AV(const char* fmt, va_list args);
void LogLevel1W(const wchar_t* fmt, ...);
void LogLevel1A(const char* fmt, ...);
void LogLevel1WV(const wchar_t* fmt, va_list args);
void LogLevel1AV(const char* fmt, va_list args);
void LogLevel2W(const wchar_t* fmt, ...);
void LogLevel2A(const char* fmt, ...);
void LogLevel2WV(const wchar_t* fmt, va_list args);
void LogLevel2AV(const char* fmt, va_list args);
void LogLevel3W(const wchar_t* fmt, ...);
void LogLevel3A(const char* fmt, ...);
void LogLevel3WV(const wchar_t* fmt, va_list args);
void LogLevel3AV(const char* fmt, va_list args);
void LogLevel4W(const wchar_t* fmt, ...);
void LogLevel4A(const char* fmt, ...);
void LogLevel4WV(const wchar_t* fmt, va_list args);
void LogLevel4AV(const char* fmt, va_list args);
