#include "engine/log/LogSinks.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>

// ---- plain file ------------------------------------------------------------

CFileLog::CFileLog() : file(INVALID_HANDLE_VALUE) {}

bool CFileLog::OpenW(const wchar_t* name)
{
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    file = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE;
}

bool CFileLog::OpenA(const char* name)
{
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE;
}

bool CFileLog::Write(const void* bytes, uint32_t length)
{
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    return WriteFile(file, bytes, length, &written, nullptr) && written == length;
}

CFileLog::~CFileLog()
{
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// ---- shared-memory section -------------------------------------------------

void SharedLogBuffer::Attach(void* view, bool empty)
{
    start = static_cast<uint32_t*>(view);
    capacity = kSharedLogSize;
    if (start && empty) *start = 0;
}

bool SharedLogBuffer::Append(const void* bytes, uint32_t n)
{
    if (!start || !bytes || n == 0) return false;
    uint64_t used = *start;
    // A line that does not fit whole is dropped whole.
    if (used + n + 4 > capacity) return false;
    memcpy(reinterpret_cast<char*>(start) + 4 + used, bytes, n);
    *start = static_cast<uint32_t>(used + n);
    return true;
}

bool SharedLogBuffer::WriteToFile(HANDLE file)
{
    if (!start) return false;
    uint32_t used = *start;
    if (used > capacity - 4) return false;
    if (used == 0) return true;
    DWORD written = 0;
    return WriteFile(file, reinterpret_cast<char*>(start) + 4, used, &written, nullptr) &&
           written == used;
}

CFMappingLog::CFMappingLog(int openExisting_)
{
    InitFileMapping(openExisting_);
    mutex = CreateMutexW(nullptr, FALSE, KEXO_LOG_MUTEX_NAME);
}

bool CFMappingLog::InitFileMapping(int openExisting_)
{
    openExisting = openExisting_;
    if (openExisting_ == 1)
        mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, KEXO_LOG_MAPPING_NAME);
    else
        mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                     kSharedLogSize, KEXO_LOG_MAPPING_NAME);
    if (!mapping) return false;
    view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kSharedLogSize);
    if (!view) {
        CloseHandle(mapping);
        mapping = nullptr;
        return false;
    }
    // Only the creator empties the section: a worker that opens it (a
    // restarted one too) keeps the lines that wait for the next save.
    buffer.Attach(view, openExisting_ != 1);
    return true;
}

bool CFMappingLog::OpenW(const wchar_t*) { return true; }
bool CFMappingLog::OpenA(const char*) { return true; }

bool CFMappingLog::Lock()
{
    if (!mutex) return false;
    DWORD r = WaitForSingleObject(mutex, 1000);
    if (r == WAIT_ABANDONED) {
        // The other side died holding it: give it back and skip this line.
        ReleaseMutex(mutex);
        return false;
    }
    return r == WAIT_OBJECT_0;
}

bool CFMappingLog::Write(const void* bytes, uint32_t length)
{
    if (!view) return false;
    if (!Lock()) return false;
    bool taken = buffer.Append(bytes, length);
    ReleaseMutex(mutex);
    return taken;
}

bool CFMappingLog::SaveAsFile(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE || file == nullptr || !view) return false;
    if (!Lock()) return false;
    bool ok = buffer.WriteToFile(file);
    *buffer.start = 0;
    ReleaseMutex(mutex);
    return ok;
}

CFMappingLog::~CFMappingLog()
{
    if (view) UnmapViewOfFile(view);
    if (mapping) CloseHandle(mapping);
    if (mutex) CloseHandle(mutex);
}

// ---- process-wide state ----------------------------------------------------

namespace {

// The sink and level are written once, under the lock, before `chosen` is
// published; writers read them only after seeing `chosen`.
struct LogState {
    ILog* sink = nullptr;
    int minLevel = 0;
    std::atomic<bool> chosen{false};
    std::mutex initLock;
};

LogState& State()
{
    static LogState state;
    return state;
}

template <typename Open>
void InitLog(int minLevel, int mode, Open open)
{
    LogState& s = State();
    std::lock_guard<std::mutex> guard(s.initLock);
    if (s.chosen) return;
    s.sink = GetLogSink(mode);
    s.minLevel = minLevel;
    if (s.sink) open(s.sink);
    s.chosen = true;
}

// Level test shared by both writers; chooses the default sink on first use.
ILog* SinkFor(int level)
{
    LogState& s = State();
    if (!s.chosen) InitLogA("DefaultLog.log", 0, kLogToFile);
    if (level < s.minLevel || !s.sink) return nullptr;
    return s.sink;
}

constexpr size_t kLineChars = 2048;

}  // namespace

ILog* GetLogSink(int mode)
{
    if (mode == kLogToFile) {
        static CFileLog fileLog;
        return &fileLog;
    }
    if (mode == kLogToSharedMemory) {
        static CFMappingLog mappingLog(1);
        return &mappingLog;
    }
    return nullptr;
}

void InitLogW(const wchar_t* name, int minLevel, int mode)
{
    InitLog(minLevel, mode, [name](ILog* sink) { sink->OpenW(name ? name : L""); });
}

void InitLogA(const char* name, int minLevel, int mode)
{
    InitLog(minLevel, mode, [name](ILog* sink) { sink->OpenA(name ? name : ""); });
}

void LogWriteAV(int level, const char* fmt, va_list args)
{
    ILog* sink = SinkFor(level);
    if (!sink || level < 0 || level > 4) return;
    char line[kLineChars];
    int n = vsnprintf(line, kLineChars - 2, fmt, args);
    size_t len = n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), kLineChars - 3);
    line[len++] = '\r';
    line[len++] = '\n';
    line[len] = 0;
    if (level <= 1)
        OutputDebugStringA(line);
    else
        sink->Write(line, static_cast<uint32_t>(len));
}

void LogWriteWV(int level, const wchar_t* fmt, va_list args)
{
    ILog* sink = SinkFor(level);
    if (!sink || level < 0 || level > 4) return;
    // _vsnwprintf keeps the Windows meaning of %s in wide formats. It answers
    // -1 for a line cut at the buffer's end; what it wrote is kept.
    wchar_t wline[kLineChars];
    wmemset(wline, 0, kLineChars);
    _vsnwprintf(wline, kLineChars - 1, fmt, args);
    wline[kLineChars - 1] = 0;
    // The current code page decides the bytes; the conversion stops where
    // wcstombs stops, and the line keeps its ending in any case.
    char line[kLineChars];
    memset(line, 0, sizeof line);
    size_t bytes = wcstombs(line, wline, kLineChars - 3);
    if (bytes == static_cast<size_t>(-1) || bytes > kLineChars - 3) bytes = strnlen(line, kLineChars - 3);
    line[bytes++] = '\r';
    line[bytes++] = '\n';
    sink->Write(line, static_cast<uint32_t>(bytes));
}
