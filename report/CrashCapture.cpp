#include "report/CrashCapture.h"

#include "report/Supervisor.h"

#include <dbghelp.h>

#include <cwchar>

namespace {

constexpr DWORD kMemoryProblemCode = 0xE0000001;
const wchar_t kMemoryProblemText[] =
    L"has encountered a memory problem and needs to close.\nWe are sorry for the inconvenience.\n"
    L"You can enlarge your virtual memory and try again.";

using MiniDumpWriteDumpFn = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                          PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

// The last dump number taken (the first crash takes 0), the thread that
// writes dump 0 and whether that dump is closed.
volatile LONG g_lastDumpNumber = -1;
volatile DWORD g_firstDumpThread = 0;
volatile LONG g_firstDumpClosed = 0;

// A crash on another thread writes its dump only after dump 0, the one the
// report offers, is complete: the first dump to finish ends the process.
// False for a crash of the thread that writes dump 0.
bool WaitForFirstDump()
{
    if (g_firstDumpThread == GetCurrentThreadId()) return false;
    while (!g_firstDumpClosed) Sleep(10);
    return true;
}

LONG WriteDump(EXCEPTION_POINTERS* exception)
{
    // The program's folder with its last backslash.
    wchar_t folder[520] = {};
    DWORD n = GetModuleFileNameW(nullptr, folder, 520);
    wchar_t* slash = n && n < 520 ? wcsrchr(folder, L'\\') : nullptr;
    HMODULE dbghelp = nullptr;
    if (slash) {
        slash[1] = 0;
        wchar_t path[520];
        _snwprintf(path, 520, L"%sDbgHelp.dll", folder);
        path[519] = 0;
        dbghelp = LoadLibraryW(path);
    } else {
        folder[0] = 0;
    }
    if (!dbghelp) dbghelp = LoadLibraryW(L"DbgHelp.dll");
    if (!dbghelp) return 0;
    auto writeDump = reinterpret_cast<MiniDumpWriteDumpFn>(
        reinterpret_cast<void*>(GetProcAddress(dbghelp, "MiniDumpWriteDump")));
    if (!writeDump) return 0;

    LONG number = InterlockedIncrement(&g_lastDumpNumber);
    if (number == 0)
        g_firstDumpThread = GetCurrentThreadId();
    else if (!WaitForFirstDump())
        return 0;
    wchar_t name[520];
    _snwprintf(name, 520, L"%s\\kexodump%d.dmp", folder, static_cast<int>(number));
    name[519] = 0;
    LONG result = 0;
    HANDLE file = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        MINIDUMP_EXCEPTION_INFORMATION info = {GetCurrentThreadId(), exception, FALSE};
        BOOL written = writeDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &info, nullptr,
                                 nullptr);
        CloseHandle(file);
        result = written ? 1 : 0;
    }
    if (number == 0) InterlockedExchange(&g_firstDumpClosed, 1);
    return result;
}

}  // namespace

LONG WINAPI CrashExceptionFilter(EXCEPTION_POINTERS* exception)
{
    if (exception && exception->ExceptionRecord && exception->ExceptionRecord->ExceptionCode == kMemoryProblemCode)
        MessageBoxW(nullptr, kMemoryProblemText, nullptr, MB_ICONWARNING);
    LONG result = WriteDump(exception);
    // Only now, with the dump closed, is the supervisor told: the reporter
    // it starts reads the dump and the log.
    if (HANDLE event = CreateEventW(nullptr, FALSE, FALSE, kCrashEventName)) {
        SetEvent(event);
        CloseHandle(event);
    }
    return result;
}
