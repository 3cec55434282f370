// The two log sinks: a plain file and the named shared-memory section.
#pragma once
#include <windows.h>
#include "engine/log/Log.h"

// Names of the section shared by the supervisor and the worker. The section
// holds a 32-bit used length, then the text.
#define KEXO_LOG_MAPPING_NAME L"KEXO{6A953C86-C2A8-477e-A877-EE93FFD91009}"
#define KEXO_LOG_MUTEX_NAME L"KEXO_MUTEX{8B3A567E-D9F7-4737-AF8A-785FD36EC8AB}"
constexpr uint32_t kSharedLogSize = 0x20000;

class CFileLog : public ILog {
public:
    CFileLog();
    bool OpenW(const wchar_t* name) override;
    bool OpenA(const char* name) override;
    bool Write(const void* bytes, uint32_t length) override;
    ~CFileLog() override;

private:
    HANDLE file;
};

// Accessor of the section's view: the used count at the start, then text.
struct SharedLogBuffer {
    uint32_t* start = nullptr;
    uint32_t capacity = kSharedLogSize;

    // Takes the view; `empty` sets the used count to 0 (the creator does).
    void Attach(void* view, bool empty);
    bool Append(const void* bytes, uint32_t n);
    bool WriteToFile(HANDLE file);
    uint32_t Used() const { return start ? *(volatile uint32_t*)start : 0; }
};

class CFMappingLog : public ILog {
public:
    // openExisting 1: open the supervisor's section; 0: create it.
    explicit CFMappingLog(int openExisting);
    bool OpenW(const wchar_t* name) override;
    bool OpenA(const char* name) override;
    bool Write(const void* bytes, uint32_t length) override;
    ~CFMappingLog() override;

    bool InitFileMapping(int openExisting);
    // Drains the section into the file; used is 0 afterwards in any case.
    bool SaveAsFile(HANDLE file);
    uint32_t GetUsedBytes() const { return buffer.Used(); }
    bool HasView() const { return view != nullptr; }

private:
    bool Lock();
    HANDLE mapping = nullptr;
    void* view = nullptr;
    HANDLE mutex = nullptr;
    SharedLogBuffer buffer;
    int openExisting = 0;
};
