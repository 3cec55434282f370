// The supervisor: the process role of the program started without
// arguments, which starts the worker (" -run"), keeps its log in
// "rivaziz.log" beside the program and starts the error reporter
// (" -report", ErrorReportDlg.h) after a crash.
#pragma once
#include <windows.h>

#include <string>

// Named events of the supervisor, created by it for every watch cycle.
// The worker's crash filter sets the crash event; any process may set the
// restart event to have a fresh worker started.
extern const wchar_t kCrashEventName[];
extern const wchar_t kRestartEventName[];

// What the supervisor's start-up needs of the application and the system.
struct SupervisorRole {
    // The single-instance test after the supervisor's mutex was created.
    bool (*checkAlreadyRunning)();
    // Caption of the refusals.
    const wchar_t* productName;
    // Tests put in other answers than the system's (null: GetVersion and
    // IsUserAdministrator).
    DWORD (*getVersion)();
    bool (*isUserAdministrator)();
};

// Refuses the Windows 9x family and users without administrator rights,
// keeps to one supervisor (mutex `mutexName`) and runs the supervisor loop.
// 0 when it refused, 1 after the loop.
int RunSupervisorRole(const wchar_t* mutexName, const SupervisorRole& role);

// True when the built-in Administrators group is an enabled group of the
// thread's (or else the process's) token.
bool IsUserAdministrator();

// Creates the shared log, starts and watches the worker. 0 when a worker
// could not be started, else the result of the last process start.
int SupervisorLoop();

// The path of a module (null: the program) at its full length: a program
// folder may be longer than MAX_PATH. Empty when it cannot be read.
std::wstring ModuleFilePath(HMODULE module);

// Creates "rivaziz.log" in the program's folder; INVALID_HANDLE_VALUE on
// failure.
HANDLE OpenLogFileNextToExe();
