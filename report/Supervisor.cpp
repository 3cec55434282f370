#include "report/Supervisor.h"

#include "engine/log/Log.h"

namespace {

// Starts the executable again with the given switch, as " -run": the module
// path as application name and the switch alone as command line.
BOOL StartSelf(const wchar_t* commandSwitch, PROCESS_INFORMATION* pi)
{
    wchar_t path[260] = {};
    GetModuleFileNameW(nullptr, path, 260);
    wchar_t commandLine[260] = {};
    lstrcpynW(commandLine, commandSwitch, 260);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    return CreateProcessW(path, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, pi);
}

}  // namespace

int RunSupervisorRole(const wchar_t*)
{
    PROCESS_INFORMATION pi = {};
    if (!StartSelf(L" -run", &pi)) {
        LogLevel4A("CreateProcess -run GetLastError %d", static_cast<int>(GetLastError()));
        return 0;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 1;
}
