// Host programs (unzip, python3, winedump) run from a test under Wine, and
// the Unix paths they need of the files the test made.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <string>

namespace hosttools {

// The Unix path of a Windows path (its folder must exist), as Wine maps it;
// empty outside Wine.
inline std::string UnixPath(const std::wstring& windowsPath)
{
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    auto convert = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) return std::string();
    char* path = convert(windowsPath.c_str());
    if (!path) return std::string();
    std::string result(path);
    HeapFree(GetProcessHeap(), 0, path);
    return result;
}

inline std::string ReadAll(const std::wstring& path)
{
    std::string text;
    HANDLE in = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return text;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got) text.append(buffer, got);
    CloseHandle(in);
    return text;
}

// Runs `command` (a shell command line of the host, without double quotes)
// and waits for it; its exit status, or -1 when it did not end in time.
// `output` receives what it printed. Wine gives no process handle for a
// host program, so the shell leaves its status in a file that is waited
// for.
inline int RunHostTool(const std::string& command, std::string* output = nullptr, DWORD timeoutMs = 300000)
{
    wchar_t dir[MAX_PATH], base[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"hst", 0, base);
    const std::wstring out = base, status = out + L".status", partial = status + L".partial";
    const std::string script = command + " >'" + UnixPath(out) + "' 2>&1; echo $? >'" + UnixPath(partial) +
                               "'; mv '" + UnixPath(partial) + "' '" + UnixPath(status) + "'";
    std::wstring line = L"Z:\\bin\\sh -c \"" + std::wstring(script.begin(), script.end()) + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    int code = -1;
    if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        if (pi.hThread) CloseHandle(pi.hThread);
        if (pi.hProcess) CloseHandle(pi.hProcess);
        DWORD start = GetTickCount();
        while (GetFileAttributesW(status.c_str()) == INVALID_FILE_ATTRIBUTES && GetTickCount() - start < timeoutMs)
            Sleep(20);
        std::string text = ReadAll(status);
        if (!text.empty()) code = atoi(text.c_str());
    }
    if (output) *output = ReadAll(out);
    DeleteFileW(out.c_str());
    DeleteFileW(status.c_str());
    return code;
}

}  // namespace hosttools
