// The program started the way a user starts it, and what the window tests
// look for on the screen and among the processes.
#pragma once
#include <windows.h>
#include <tlhelp32.h>

#include "tests/common/Screenshot.h"
#include "tests/common/WaitUntil.h"

#include <string>
#include <vector>

namespace programtest {

// A process of the program that a test started; one left running when the
// object goes is ended, so that no process stays behind.
class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program()
    {
        if (m_pi.hProcess) {
            if (WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(m_pi.hProcess, 1);
                WaitForSingleObject(m_pi.hProcess, 5000);
            }
            CloseHandle(m_pi.hProcess);
            CloseHandle(m_pi.hThread);
        }
    }

    // Starts the program (ORVELA_PROGRAM, or `path`) with the arguments.
    bool Start(const std::wstring& arguments, const wchar_t* folder = nullptr, const std::wstring& path = L"")
    {
        std::wstring program = path.empty() ? testshots::PathFromEnv("ORVELA_PROGRAM") : path;
        std::wstring line = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        std::vector<wchar_t> buffer(line.begin(), line.end());
        buffer.push_back(0);
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        return CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &si,
                              &m_pi) != FALSE;
    }

    DWORD Id() const { return m_pi.dwProcessId; }
    HANDLE Handle() const { return m_pi.hProcess; }

    // The exit code, or STILL_ACTIVE when it did not end in time.
    DWORD WaitForExit(DWORD ms)
    {
        if (WaitForSingleObject(m_pi.hProcess, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_pi.hProcess, &code);
        return code;
    }
    bool Running() { return WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT; }

private:
    PROCESS_INFORMATION m_pi = {};
};

inline std::wstring ClassOf(HWND h)
{
    wchar_t name[256] = {};
    GetClassNameW(h, name, 256);
    return name;
}

inline std::wstring TextOf(HWND h)
{
    wchar_t text[512] = {};
    GetWindowTextW(h, text, 512);
    return text;
}

// The texts of a dialog's children, one after the other.
inline std::wstring ChildTexts(HWND dialog)
{
    std::wstring texts;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) texts += TextOf(c);
    return texts;
}

struct WindowSearch {
    const wchar_t* cls;
    DWORD pid, notPid;
    HWND found;
};

inline BOOL CALLBACK MatchWindow(HWND h, LPARAM p)
{
    auto* s = reinterpret_cast<WindowSearch*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if ((s->pid && owner != s->pid) || (s->notPid && owner == s->notPid)) return TRUE;
    if ((s->cls && ClassOf(h) != s->cls) || !IsWindowVisible(h)) return TRUE;
    s->found = h;
    return FALSE;
}

// The first visible top-level window of the class (any class for null); of
// the process when `pid` is given, of any other process when `notPid` is
// given.
inline HWND FindTopLevel(const wchar_t* cls, DWORD pid, DWORD notPid, DWORD timeoutMs)
{
    WindowSearch s = {cls, pid, notPid, nullptr};
    WaitUntil([&] {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
        return s.found != nullptr;
    }, static_cast<int>(timeoutMs));
    return s.found;
}

struct ProcessEntry {
    DWORD pid, parent;
    std::wstring image;  // the file name of its program
};

inline std::vector<ProcessEntry> Processes()
{
    std::vector<ProcessEntry> list;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return list;
    PROCESSENTRY32W e = {};
    e.dwSize = sizeof e;
    for (BOOL more = Process32FirstW(snapshot, &e); more; more = Process32NextW(snapshot, &e))
        list.push_back({e.th32ProcessID, e.th32ParentProcessID, e.szExeFile});
    CloseHandle(snapshot);
    return list;
}

// How long a test waits for what follows a crash: Wine's MiniDumpWriteDump
// takes from a few seconds to most of a minute on a loaded machine.
constexpr DWORD kCrashMs = 240000;

// A crash that no filter ends would wait in Wine's crash dialog: the
// prefix shows none.
inline void TurnOffWinesCrashDialog()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineDbg", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
        DWORD zero = 0;
        RegSetValueExW(key, L"ShowCrashDialog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
        RegCloseKey(key);
    }
}

// Ends every process that runs the program file `exe` (a copy that a test
// made), waiting for each.
inline void EndProcessesOf(const std::wstring& exe)
{
    std::wstring image = exe.substr(exe.rfind(L'\\') + 1);
    for (const ProcessEntry& e : Processes()) {
        if (_wcsicmp(e.image.c_str(), image.c_str()) != 0) continue;
        HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, e.pid);
        if (!h) continue;
        wchar_t path[MAX_PATH] = {};
        DWORD size = MAX_PATH;
        if (QueryFullProcessImageNameW(h, 0, path, &size) && _wcsicmp(path, exe.c_str()) == 0) {
            TerminateProcess(h, 1);
            WaitForSingleObject(h, 5000);
        }
        CloseHandle(h);
    }
}

// Removes a folder and the files in it.
inline void RemoveFolder(const std::wstring& folder)
{
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    while (find != INVALID_HANDLE_VALUE) {
        DeleteFileW((folder + L"\\" + fd.cFileName).c_str());
        if (!FindNextFileW(find, &fd)) break;
    }
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    RemoveDirectoryW(folder.c_str());
}

}  // namespace programtest
