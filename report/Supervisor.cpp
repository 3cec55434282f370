#include "report/Supervisor.h"

#include "engine/log/LogSinks.h"
#include "engine/model/ResString.h"

#include <cstdlib>
#include <string>
#include <vector>

const wchar_t kCrashEventName[] = L"{fb5cecde-724d-40f9-acac-4a31c1afd39e}";
const wchar_t kRestartEventName[] = L"{AAD5E1ED-2DC0-44e5-8333-9C63A9D285E9}";

namespace {

const wchar_t kLogFileName[] = L"rivaziz.log";
constexpr DWORD kWatchMs = 5000;

// The watch cycle: the worker's log is saved beside the program once a
// cycle. Builds with the test hooks (CrashTrigger.h) take a shorter cycle
// in milliseconds from ORVELA_SUPERVISOR_CYCLE_MS, so that the end-to-end
// tests see several saves without waiting for them; the shipped program
// reads nothing.
DWORD WatchMs()
{
#ifdef ORVELA_TEST_HOOKS
    char value[16] = {};
    const DWORD n = GetEnvironmentVariableA("ORVELA_SUPERVISOR_CYCLE_MS", value, sizeof value);
    const long ms = n > 0 && n < sizeof value ? atol(value) : 0;
    if (ms > 0 && ms < long(kWatchMs)) return DWORD(ms);
#endif
    return kWatchMs;
}

void Refuse(const SupervisorRole& role, uint32_t textId)
{
    std::wstring text = LoadResString(textId);
    MessageBoxW(nullptr, text.c_str(), role.productName, MB_ICONINFORMATION);
}

// Starts the executable again with the given switch: the module path (at
// its full length) as application name and the switch alone (" -run") as
// command line.
BOOL StartSelf(const wchar_t* commandSwitch, PROCESS_INFORMATION* pi)
{
    *pi = {};
    const std::wstring path = ModuleFilePath(nullptr);
    if (path.empty()) return FALSE;
    // CreateProcessW may write into its command line.
    std::wstring commandLine(commandSwitch);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    return CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, pi);
}

// The shared log that the worker writes and the file it is saved to, which
// is created by the first save that finds text and takes every later one.
class LogKeeper {
public:
    LogKeeper() : m_log(0) {}
    ~LogKeeper() { CloseFile(); }

    void Save()
    {
        if (m_log.GetUsedBytes() == 0) return;
        if (m_file == INVALID_HANDLE_VALUE) m_file = OpenLogFileNextToExe();
        // An invalid handle is refused and the text waits for the next save.
        m_log.SaveAsFile(m_file);
    }

    void CloseFile()
    {
        if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }

private:
    CFMappingLog m_log;
    HANDLE m_file = INVALID_HANDLE_VALUE;
};

}  // namespace

bool IsUserAdministrator()
{
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                  0, 0, 0, &administrators))
        return false;
    HANDLE token = nullptr;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_READ | TOKEN_DUPLICATE, TRUE, &token) &&
        !OpenProcessToken(GetCurrentProcess(), TOKEN_READ | TOKEN_DUPLICATE, &token)) {
        FreeSid(administrators);
        return false;
    }
    bool result = false;
    DWORD size = 0;
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size && GetTokenInformation(token, TokenGroups, buffer.data(), size, &size)) {
        const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
        for (DWORD i = 0; i < groups->GroupCount && !result; ++i) {
            DWORD attributes = groups->Groups[i].Attributes;
            // A deny-only membership (a filtered token) does not count.
            result = EqualSid(groups->Groups[i].Sid, administrators) &&
                     (attributes & (SE_GROUP_ENABLED | SE_GROUP_ENABLED_BY_DEFAULT)) &&
                     !(attributes & SE_GROUP_USE_FOR_DENY_ONLY);
        }
    }
    FreeSid(administrators);
    CloseHandle(token);
    return result;
}

std::wstring ModuleFilePath(HMODULE module)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0) return std::wstring();
        // A path that filled the buffer may have been cut.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        if (path.size() >= 32768) return std::wstring();
        path.resize(path.size() * 2);
    }
}

HANDLE OpenLogFileNextToExe()
{
    wchar_t path[520] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, 520);
    if (n == 0 || n >= 520) return INVALID_HANDLE_VALUE;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash || (slash - path) + 1 + wcslen(kLogFileName) >= 520) return INVALID_HANDLE_VALUE;
    wcscpy(slash + 1, kLogFileName);
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

int SupervisorLoop()
{
    LogKeeper log;
    PROCESS_INFORMATION worker;
    BOOL started = StartSelf(L" -run", &worker);
    if (!started) return 0;
    bool startedByRestart = false;
    for (;;) {
        // One watch cycle per worker.
        HANDLE crash = CreateEventW(nullptr, FALSE, FALSE, kCrashEventName);
        HANDLE restart = crash ? CreateEventW(nullptr, FALSE, FALSE, kRestartEventName) : nullptr;
        HANDLE waits[3] = {worker.hProcess, crash, restart};
        DWORD count = crash ? (restart ? 3 : 2) : 1;
        unsigned cycleWaits = 0;
        bool reportRequested = false, restartRequested = false;
        const DWORD watchMs = WatchMs();
        for (;;) {
            DWORD r = WaitForMultipleObjects(count, waits, FALSE, watchMs);
            log.Save();
            ++cycleWaits;
            if (r == WAIT_TIMEOUT) continue;
            if (r >= WAIT_OBJECT_0 + count) break;  // a failed or abandoned wait
            DWORD index = r - WAIT_OBJECT_0;
            if (index == 1) {
                // The first wait of a worker that a restart started: that
                // signal is ignored, once.
                if (startedByRestart && cycleWaits == 1) {
                    startedByRestart = false;
                    continue;
                }
                reportRequested = true;
            } else if (index == 2) {
                restartRequested = true;
                startedByRestart = true;
            }
            break;  // index 0: the worker ended
        }
        if (crash) CloseHandle(crash);
        if (restart) CloseHandle(restart);
        CloseHandle(worker.hThread);
        CloseHandle(worker.hProcess);

        if (restartRequested) {
            if (!StartSelf(L" -run", &worker)) return 0;
            continue;
        }
        if (reportRequested) {
            // The reporter reads the log: the supervisor lets go of it first.
            log.CloseFile();
            PROCESS_INFORMATION reporter;
            started = StartSelf(L" -report", &reporter);
            if (started) {
                CloseHandle(reporter.hThread);
                CloseHandle(reporter.hProcess);
            }
        }
        return started;
    }
}

int RunSupervisorRole(const wchar_t* mutexName, const SupervisorRole& role)
{
    DWORD version = role.getVersion ? role.getVersion() : GetVersion();
    if (version >= 0x80000000u) {
        Refuse(role, 310);
        return 0;
    }
    bool administrator = role.isUserAdministrator ? role.isUserAdministrator() : IsUserAdministrator();
    if (!administrator) {
        Refuse(role, 332);
        return 0;
    }
    // Held until the process ends.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, mutexName);
    if (mutex && role.checkAlreadyRunning && !role.checkAlreadyRunning()) return 0;
    SupervisorLoop();
    return 1;
}
