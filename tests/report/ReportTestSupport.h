// Helpers of the report's tests: temporary folders and files, window texts
// and searches (also in other processes), and waiting for windows.
#pragma once
#include "tests/common/Screenshot.h"
#include "tests/toolkit/ControlsSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace reporttest {

// The text by WM_GETTEXT: an edit control's too, but from another thread of
// this process only while the window's thread pumps (WindowTextOf reads
// without a message).
inline std::wstring TextOf(HWND h)
{
    int n = GetWindowTextLengthW(h);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(h, &text[0], n + 1);
    text.resize(static_cast<size_t>(n));
    return text;
}

inline std::wstring ClassOf(HWND h)
{
    wchar_t name[128] = {};
    GetClassNameW(h, name, 128);
    return name;
}

// A folder of its own below the temporary folder, removed with its files.
class TempFolder {
public:
    explicit TempFolder(const wchar_t* name)
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + name + L"-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        Remove();
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempFolder() { Remove(); }
    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const wchar_t* name) const { return m_path + name; }

private:
    void Remove()
    {
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW((m_path + L"*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((m_path + found.cFileName).c_str());
            } while (FindNextFileW(h, &found));
            FindClose(h);
        }
        RemoveDirectoryW(m_path.c_str());
    }
    std::wstring m_path;
};

inline bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == bytes.size();
}

inline std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(h, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(h);
    return bytes;
}

inline bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct TopLevelSearch {
    DWORD pid;
    std::function<bool(HWND)>* test;
    HWND found;
};

inline BOOL CALLBACK MatchTopLevel(HWND h, LPARAM p)
{
    auto* s = reinterpret_cast<TopLevelSearch*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if ((s->pid && owner != s->pid) || !IsWindowVisible(h) || !(*s->test)(h)) return TRUE;
    s->found = h;
    return FALSE;
}

// The first visible top-level window of the process (0: any) that passes
// the test, waited for up to `ms`.
inline HWND WaitForTopLevel(DWORD pid, std::function<bool(HWND)> test, DWORD ms)
{
    TopLevelSearch search = {pid, &test, nullptr};
    WaitUntil([&] {
        EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    }, static_cast<int>(ms));
    return search.found;
}

// A dialog (or message box) of the process with this caption.
inline HWND WaitForDialog(DWORD pid, const std::wstring& caption, DWORD ms = 15000)
{
    return WaitForTopLevel(pid, [&](HWND h) { return ClassOf(h) == L"#32770" && controlstest::WindowTextOf(h) == caption; }, ms);
}

// The texts of a window's static children, joined by "|".
inline std::wstring StaticTexts(HWND h)
{
    std::wstring all;
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (_wcsicmp(ClassOf(c).c_str(), L"Static") != 0) continue;
        std::wstring t = controlstest::WindowTextOf(c);
        if (t.empty()) continue;
        if (!all.empty()) all += L"|";
        all += t;
    }
    return all;
}

// Whether the condition comes true within `ms` (polling, no pumping).
inline bool Eventually(std::function<bool()> condition, DWORD ms) { return WaitUntil(condition, static_cast<int>(ms)); }

}  // namespace reporttest
