// The worker's filter for unhandled exceptions: it writes a minidump of the
// process as "kexodump<n>.dmp" beside the program (through DbgHelp, bound at
// run time, the copy beside the program first) and then tells the
// supervisor through its crash event. A C++ exception that nothing catches
// takes the same road through the terminate handler, after a log line
// that names it.
#pragma once
#include <windows.h>

#include <string>

// 1 (the process ends quietly) when the dump was written, else 0 (the
// system's own crash handling follows). The exception code 0xE0000001
// first shows the memory-problem message. A C++ exception that no frame
// caught is handed back to the runtime, which calls the terminate handler.
LONG WINAPI CrashExceptionFilter(EXCEPTION_POINTERS* exception);

// The code of the dump that the terminate handler writes.
constexpr DWORD kUncaughtCppExceptionCode = 0xE0000002;

// Makes std::terminate (an exception that left a thread, or one thrown
// where none may pass) log the exception at level 4, write the dump and
// set the crash event as CrashExceptionFilter does, then end the process.
void InstallCrashTerminateHandler();

// The dump file of a program path: its folder (up to and with the last
// backslash) and "kexodump<number>.dmp". Empty when the path has no folder:
// no dump is written then.
std::wstring CrashDumpPath(const wchar_t* programPath, int number);

// A crash on another thread writes its dump only after the first one is
// closed, so that the dump the report offers is whole; it waits at most
// `boundMs` for it (a first crash that never finishes its dump must not
// hold the others for ever).
class FirstDumpGate {
public:
    // The thread that writes the first dump.
    void Claim() { m_thread = GetCurrentThreadId(); }
    void Close() { InterlockedExchange(&m_closed, 1); }
    // False for the thread that writes the first dump (it must not wait for
    // itself); true otherwise, once the first dump is closed or the bound
    // has passed.
    bool Wait(DWORD boundMs) const;

private:
    volatile DWORD m_thread = 0;
    volatile LONG m_closed = 0;
};
