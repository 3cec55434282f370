#include "report/CrashCapture.h"

#include "engine/log/Log.h"
#include "platform/mfc/Exceptions.h"
#include "report/Supervisor.h"

#include <dbghelp.h>

#include <cwchar>
#include <exception>

namespace {

constexpr DWORD kMemoryProblemCode = 0xE0000001;
const wchar_t kMemoryProblemText[] =
    L"has encountered a memory problem and needs to close.\nWe are sorry for the inconvenience.\n"
    L"You can enlarge your virtual memory and try again.";

using MiniDumpWriteDumpFn = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                          PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

// The code of a C++ exception on its way up (GCC's unwinder raises it; the
// runtime calls the terminate handler when it comes back unhandled).
constexpr DWORD kGccExceptionCode = 0x20474343;

// How long a second crash waits for the first dump to close: past it, the
// second crash writes its own dump and the process ends, cutting the first
// dump short. A dump takes well under a second on a user's machine and can
// take a minute under Wine on a loaded one; the bound is only there so that
// a dump that never finishes cannot hold the process for ever.
constexpr DWORD kFirstDumpBoundMs = 180000;

// The last dump number taken (the first crash takes 0), and the gate that
// holds later crashes until dump 0, the one the report offers, is complete:
// the first dump to finish ends the process.
volatile LONG g_lastDumpNumber = -1;
FirstDumpGate g_firstDump;

LONG WriteDump(EXCEPTION_POINTERS* exception)
{
    wchar_t program[520] = {};
    DWORD n = GetModuleFileNameW(nullptr, program, 520);
    if (n == 0 || n >= 520) program[0] = 0;
    // Without the program's folder there is nowhere the report looks.
    const std::wstring probe = CrashDumpPath(program, 0);
    if (probe.empty()) return 0;
    const std::wstring folder = probe.substr(0, probe.rfind(L'\\') + 1);
    HMODULE dbghelp = LoadLibraryW((folder + L"DbgHelp.dll").c_str());
    if (!dbghelp) dbghelp = LoadLibraryW(L"DbgHelp.dll");
    if (!dbghelp) return 0;
    auto writeDump = reinterpret_cast<MiniDumpWriteDumpFn>(
        reinterpret_cast<void*>(GetProcAddress(dbghelp, "MiniDumpWriteDump")));
    if (!writeDump) return 0;

    LONG number = InterlockedIncrement(&g_lastDumpNumber);
    if (number == 0)
        g_firstDump.Claim();
    else if (!g_firstDump.Wait(kFirstDumpBoundMs))
        return 0;
    const std::wstring name = CrashDumpPath(program, static_cast<int>(number));
    LONG result = 0;
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        MINIDUMP_EXCEPTION_INFORMATION info = {GetCurrentThreadId(), exception, FALSE};
        BOOL written = writeDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &info, nullptr,
                                 nullptr);
        CloseHandle(file);
        result = written ? 1 : 0;
    }
    if (number == 0) g_firstDump.Close();
    return result;
}

// What the exception in flight is, for the log.
std::string DescribeCurrentException()
{
    std::exception_ptr current = std::current_exception();
    if (!current) return "std::terminate without an exception";
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return e.what();
    } catch (CException* e) {
        wchar_t text[256] = {};
        e->GetErrorMessage(text, 256);
        char narrow[512] = {};
        WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
        return narrow[0] ? narrow : "framework exception";
    } catch (...) {
    }
    return "unknown exception";
}

[[noreturn]] void TerminateThroughCrashPath()
{
    LogLevel4A("Unhandled exception on thread %lu: %s", static_cast<unsigned long>(GetCurrentThreadId()),
               DescribeCurrentException().c_str());
    CONTEXT context = {};
    RtlCaptureContext(&context);
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = kUncaughtCppExceptionCode;
    record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    record.ExceptionAddress = __builtin_return_address(0);
    EXCEPTION_POINTERS pointers = {&record, &context};
    CrashExceptionFilter(&pointers);
    TerminateProcess(GetCurrentProcess(), kUncaughtCppExceptionCode);
    for (;;) Sleep(INFINITE);
}

}  // namespace

std::wstring CrashDumpPath(const wchar_t* programPath, int number)
{
    const wchar_t* slash = programPath ? wcsrchr(programPath, L'\\') : nullptr;
    if (!slash) return std::wstring();
    std::wstring path(programPath, static_cast<size_t>(slash - programPath) + 1);
    return path + L"kexodump" + std::to_wstring(number) + L".dmp";
}

bool FirstDumpGate::Wait(DWORD boundMs) const
{
    if (m_thread == GetCurrentThreadId()) return false;
    const DWORD start = GetTickCount();
    while (!m_closed && GetTickCount() - start < boundMs) Sleep(10);
    return true;
}

void InstallCrashTerminateHandler()
{
    std::set_terminate(&TerminateThroughCrashPath);
}

LONG WINAPI CrashExceptionFilter(EXCEPTION_POINTERS* exception)
{
    // A C++ exception that no frame caught goes back to the runtime, which
    // calls the terminate handler: that one names the exception in the log.
    if (exception && exception->ExceptionRecord &&
        exception->ExceptionRecord->ExceptionCode == kGccExceptionCode &&
        !(exception->ExceptionRecord->ExceptionFlags & EXCEPTION_NONCONTINUABLE))
        return EXCEPTION_CONTINUE_EXECUTION;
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
