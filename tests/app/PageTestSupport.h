// Helpers of the page tests: a main frame of the test application made the
// way the start-up makes the program's (it is the application's main window
// while it lives), and real input from the toolkit's window tests.
#pragma once
#include "app/MainFrame.h"
#include "app/ModeController.h"
#include "tests/app/AppTestApp.h"
#include "tests/common/WaitUntil.h"
#include "tests/toolkit/ControlsSupport.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace pagetest {

using namespace controlstest;

// A frame of class T as the application's main window, 800 x 600 at
// (40, 40); destroyed and deleted (with its pages) at the end of the test.
template <class T>
class TestFrame {
public:
    TestFrame()
    {
        TestApp();
        frame = std::make_unique<T>();
        TestApp().m_pMainWnd = frame.get();
        frame->CreateEx(0, nullptr, L"Page test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 800, 600, nullptr,
                        nullptr, nullptr);
        frame->ShowWindow(SW_SHOW);
        frame->SetForegroundWindow();
        Pump(200);
    }
    ~TestFrame()
    {
        // Not the main window any more: no quit message when it goes.
        TestApp().m_pMainWnd = nullptr;
        if (frame->m_hWnd) frame->DestroyWindow();
        frame.reset();
        Pump(50);
    }
    T* operator->() { return frame.get(); }
    HWND hwnd() const { return frame->m_hWnd; }
    CDRRecModeController* controller() const { return frame->m_pModeController; }
    CRect Client() const
    {
        CRect r;
        frame->GetClientRect(&r);
        return r;
    }

    std::unique_ptr<T> frame;
};

inline CRect ClientOf(HWND h)
{
    CRect r;
    ::GetClientRect(h, &r);
    return r;
}

// A child's rectangle in its parent's client coordinates.
inline CRect RectInParent(HWND h)
{
    CRect r;
    ::GetWindowRect(h, &r);
    ::MapWindowPoints(nullptr, ::GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline BOOL CALLBACK FindOwnDialogProc(HWND h, LPARAM p)
{
    wchar_t cls[32] = {};
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    GetClassNameW(h, cls, 32);
    if (pid == GetCurrentProcessId() && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(h)) {
        *reinterpret_cast<HWND*>(p) = h;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog box (class "#32770") of this process, or null.
inline HWND FindOwnDialog()
{
    HWND found = nullptr;
    EnumWindows(&FindOwnDialogProc, reinterpret_cast<LPARAM>(&found));
    return found;
}

// A popup menu of the system shows.
inline bool MenuShown()
{
    return ::FindWindowW(L"#32768", nullptr) && ::IsWindowVisible(::FindWindowW(L"#32768", nullptr));
}

// Keys typed from another thread into the menu that this thread's loop
// shows: once the menu is seen, the left button's press (that opened it)
// is released when asked, and the keys follow (a user's pace apart). `seen` tells whether the menu showed, `typed` is
// set after the last key.
struct MenuKeys {
    std::atomic<bool> seen{false}, typed{false};
    void TypeWhenShown(std::vector<WORD> keys, bool releaseLeft = true)
    {
        seen = typed = false;
        std::thread([this, keys, releaseLeft] {
            seen = WaitUntil(MenuShown, 10000);
            if (releaseLeft) SendMouse(MOUSEEVENTF_LEFTUP);
            for (WORD vk : keys) {
                Sleep(60);
                Key(vk, false);
                Key(vk, true);
            }
            typed = true;
        }).detach();
    }
    // Pumps until the keys are typed and the menu has gone.
    bool Done() { return PumpUntil([this] { return typed && !MenuShown(); }, 15000); }
};

inline POINT CentreOf(HWND h)
{
    CRect r = ClientOf(h);
    return ScreenPoint(h, r.Width() / 2, r.Height() / 2);
}

}  // namespace pagetest
