// The process roles other than the worker: the supervisor (started without
// arguments) and the error reporter ("-report").
#pragma once
#include <windows.h>

// Starts the worker (" -run") and waits until it ends; 1 when the worker
// ran, 0 when it could not be started.
int RunSupervisorRole(const wchar_t* mutexName);

// The error report; FALSE: there is nothing to show.
BOOL RunErrorReport();
