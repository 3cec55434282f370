// Tests of what happens at a process's end run this test program a second
// time: the second run finds the environment variable set, does its part,
// writes what it saw into the file the variable names and lets the process
// end; the first run reads the file back.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace secondrun {

// Runs this program again with the test filter and `variable` naming a new
// temporary file; expects it to end with code 0 and returns the file's
// contents (empty when the run did not start or wrote nothing).
inline std::string RunAndRead(const wchar_t* variable, const std::wstring& filter)
{
    wchar_t folder[MAX_PATH], file[MAX_PATH], program[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"run", 0, file);
    DeleteFileW(file);
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(program) + L"\" --gtest_filter=" + filter;
    SetEnvironmentVariableW(variable, file);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const BOOL started =
        CreateProcessW(program, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableW(variable, nullptr);
    EXPECT_TRUE(started);
    if (!started) return std::string();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 60000));
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(0u, code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);

    std::string report;
    HANDLE h = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return report;
    char buffer[1024];
    DWORD read = 0;
    ReadFile(h, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(h);
    DeleteFileW(file);
    report.assign(buffer, read);
    return report;
}

}  // namespace secondrun
