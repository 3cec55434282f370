// The program started the way a user starts it: the worker ("-run") opens
// its 800 by 600 main window of class "KEXOWnd" titled from the
// configuration and ends with exit code 0 when it is closed; a second worker
// is refused; other arguments end without a window; started without
// arguments the program starts its worker. A screenshot of the main window is
// saved into the build tree's test-output folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include "resources/resource.h"
#include "tests/common/Screenshot.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testshots::PathFromEnv;
using testshots::SaveScreenshot;

std::wstring ExpectedTitle()
{
    return L"Orvela Photo Recovery " + std::to_wstring(ORVELA_VERSION_MAJOR) + L"." +
           std::to_wstring(ORVELA_VERSION_MINOR);
}

// A process of the program that this test started; one left running at the
// end of a test is ended, so that no process stays behind.
class Program {
public:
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

    bool Start(const std::wstring& arguments, const wchar_t* folder = nullptr)
    {
        std::wstring path = PathFromEnv("ORVELA_PROGRAM");
        std::wstring line = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        std::vector<wchar_t> buffer(line.begin(), line.end());
        buffer.push_back(0);
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        return CreateProcessW(path.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &si, &m_pi) !=
               FALSE;
    }

    DWORD Id() const { return m_pi.dwProcessId; }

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

std::wstring ClassOf(HWND h)
{
    wchar_t name[256] = {};
    GetClassNameW(h, name, 256);
    return name;
}

std::wstring TextOf(HWND h)
{
    wchar_t text[512] = {};
    GetWindowTextW(h, text, 512);
    return text;
}

struct WindowSearch {
    const wchar_t* cls;
    DWORD pid, notPid;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND h, LPARAM p)
{
    auto* s = reinterpret_cast<WindowSearch*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if ((s->pid && owner != s->pid) || (s->notPid && owner == s->notPid)) return TRUE;
    if (ClassOf(h) != s->cls || !IsWindowVisible(h)) return TRUE;
    s->found = h;
    return FALSE;
}

// The first visible top-level window of the class; of the process when
// `pid` is given, of any other process when `notPid` is given.
HWND FindTopLevel(const wchar_t* cls, DWORD pid, DWORD notPid, DWORD timeoutMs)
{
    WindowSearch s = {cls, pid, notPid, nullptr};
    DWORD start = GetTickCount();
    do {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
        if (s.found || timeoutMs == 0) break;
        Sleep(100);
    } while (GetTickCount() - start < timeoutMs);
    return s.found;
}

TEST(MainWindowTest, TheWorkerOpensItsWindowAndEndsCleanlyWhenClosed)
{
    Program worker;
    // Arguments after the first are ignored.
    ASSERT_TRUE(worker.Start(L"-run --ignored"));
    HWND main = FindTopLevel(L"KEXOWnd", worker.Id(), 0, 30000);
    ASSERT_NE(nullptr, main) << "no main window";
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(800, r.right - r.left);
    EXPECT_EQ(600, r.bottom - r.top);
    EXPECT_EQ(ExpectedTitle(), TextOf(main));
    EXPECT_EQ(nullptr, GetParent(main));
    EXPECT_EQ(static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN),
              GetWindowLongPtrW(main, GWL_STYLE) & (WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN));

    Sleep(1000);  // let it paint
    std::wstring shot = SaveScreenshot(L"main-window.png");
    EXPECT_FALSE(shot.empty());
    std::wcout << L"screenshot: " << shot << std::endl;

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, worker.WaitForExit(20000));
    EXPECT_EQ(nullptr, FindTopLevel(L"KEXOWnd", worker.Id(), 0, 0));
}

TEST(MainWindowTest, ASecondWorkerIsRefusedAndTheFirstGoesOn)
{
    Program first;
    ASSERT_TRUE(first.Start(L"-run"));
    HWND main = FindTopLevel(L"KEXOWnd", first.Id(), 0, 30000);
    ASSERT_NE(nullptr, main);

    Program second;
    ASSERT_TRUE(second.Start(L"-run"));
    HWND box = FindTopLevel(L"#32770", second.Id(), 0, 30000);
    ASSERT_NE(nullptr, box) << "no message box";
    EXPECT_EQ(L"Orvela Photo Recovery", TextOf(box));
    bool textFound = false;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (TextOf(c) == L"This program is already running!") textFound = true;
    EXPECT_TRUE(textFound);
    EXPECT_EQ(nullptr, FindTopLevel(L"KEXOWnd", second.Id(), 0, 0));

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(0u, second.WaitForExit(20000));
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(IsWindow(main));

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, first.WaitForExit(20000));
}

TEST(MainWindowTest, OtherArgumentsEndWithoutAWindow)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"orvela-args-test";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring log = folder + L"\\DefaultLog.log";

    // An unknown first argument leaves one line in the default log; the
    // error report (nothing to report) leaves none.
    struct Case {
        const wchar_t* args;
        const char* logged;
    } cases[] = {{L"-Run", "Invlidate command line param.\r\n"},
                 {L"\"-run \"", "Invlidate command line param.\r\n"},
                 {L"-report", ""}};
    for (const Case& c : cases) {
        DeleteFileW(log.c_str());
        Program p;
        ASSERT_TRUE(p.Start(c.args, folder.c_str()));
        EXPECT_EQ(0u, p.WaitForExit(20000)) << c.args;
        EXPECT_EQ(nullptr, FindTopLevel(L"KEXOWnd", p.Id(), 0, 0));
        std::ifstream in(log.c_str(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(c.logged, text) << c.args;
    }
    DeleteFileW(log.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(MainWindowTest, WithoutArgumentsTheProgramStartsItsWorker)
{
    Program supervisor;
    ASSERT_TRUE(supervisor.Start(L""));
    HWND main = FindTopLevel(L"KEXOWnd", 0, supervisor.Id(), 30000);
    ASSERT_NE(nullptr, main) << "the worker did not open its window";
    EXPECT_TRUE(supervisor.Running());
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, supervisor.WaitForExit(20000));
    EXPECT_EQ(nullptr, FindTopLevel(L"KEXOWnd", 0, 0, 0));
}

}  // namespace
