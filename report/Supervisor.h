// The supervisor: the process role of the program started without
// arguments.
#pragma once
#include <windows.h>

// Starts the worker (" -run") and waits until it ends; 1 when the worker
// ran, 0 when it could not be started.
int RunSupervisorRole(const wchar_t* mutexName);
