// The worker's filter for unhandled exceptions: it writes a minidump of the
// process as "kexodump<n>.dmp" beside the program (through DbgHelp, bound at
// run time, the copy beside the program first) and then tells the
// supervisor through its crash event.
#pragma once
#include <windows.h>

// 1 (the process ends quietly) when the dump was written, else 0 (the
// system's own crash handling follows). The exception code 0xE0000001
// first shows the memory-problem message.
LONG WINAPI CrashExceptionFilter(EXCEPTION_POINTERS* exception);
