// Helpers of the window tests of the toolkit's controls: real mouse and
// keyboard input through the system's input queue (SendInput, so the
// messages arrive with their key states and cursor positions as a user's
// would), a message pump that pre-translates like the program's loop, and
// screenshots kept in the test output.
#pragma once
#include "platform/mfc/Afx.h"
#include "tests/common/RealInput.h"
#include "tests/common/Screenshot.h"
#include "tests/common/WaitUntil.h"
#include "tests/toolkit/DrawingSupport.h"

#include <atomic>
#include <functional>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace controlstest {

// Dispatches the queue for `ms` milliseconds.
inline void Pump(DWORD ms = 50)
{
    DWORD start = GetTickCount();
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!AfxPreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

// Pumps until the condition holds or `ms` pass; whether it held.
template <class Condition>
bool PumpUntil(Condition condition, DWORD ms)
{
    DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start >= ms) return false;
        Pump(10);
    }
    return true;
}

// Waits for a helper thread to end while this thread keeps dispatching its
// messages: the helper may wait on a window of this thread (a message sent
// to it, a foreground change), and a plain join would then never return.
inline void JoinPumping(std::thread& helper)
{
    if (!helper.joinable()) return;
    const HANDLE handle = static_cast<HANDLE>(pthread_gethandle(helper.native_handle()));
    while (handle && WaitForSingleObject(handle, 0) == WAIT_TIMEOUT) Pump(10);
    helper.join();
}

// The text of a window of any thread, read without a message. GetWindowTextW
// on a window of another thread of this process sends it WM_GETTEXT and waits
// for that thread: a helper thread hangs there as soon as the test's thread
// waits for it. (An edit control keeps its text itself: read it from its own
// thread.)
inline std::wstring WindowTextOf(HWND h)
{
    wchar_t text[1024] = {};
    InternalGetWindowText(h, text, 1024);
    return text;
}

// One mouse input; a move goes to the screen point (x, y), the X pointer
// warped there first, and buttons without a move go where the test last put
// the pointer (tests/common/RealInput.h says why).
inline void SendMouse(DWORD flags, int x = 0, int y = 0)
{
    if (flags & MOUSEEVENTF_MOVE)
        realinput::SendMove({x, y}, flags & ~(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE));
    else
        realinput::SendButtons(flags);
}

// Moves the pointer to a screen point and lets the window see it.
inline void MoveTo(int x, int y, DWORD pump = 30)
{
    SendMouse(MOUSEEVENTF_MOVE, x, y);
    Pump(pump);
}
inline void MoveTo(POINT p, DWORD pump = 30) { MoveTo(p.x, p.y, pump); }

// Moves in `steps` even steps from where the pointer is, pumping between.
inline void Glide(POINT to, int steps = 5, DWORD pause = 15)
{
    POINT from;
    GetCursorPos(&from);
    for (int i = 1; i <= steps; ++i)
        MoveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, pause);
}

inline void LeftDown(DWORD pump = 30) { SendMouse(MOUSEEVENTF_LEFTDOWN); Pump(pump); }
inline void LeftUp(DWORD pump = 30) { SendMouse(MOUSEEVENTF_LEFTUP); Pump(pump); }
inline void RightDown(DWORD pump = 30) { SendMouse(MOUSEEVENTF_RIGHTDOWN); Pump(pump); }
inline void RightUp(DWORD pump = 30) { SendMouse(MOUSEEVENTF_RIGHTUP); Pump(pump); }

// A click of the left button where the test last put the pointer, its press
// and release as one input; for a thread that drives another's windows
// (nothing pumped).
inline void ClickHere(int clicks = 1) { realinput::Clicks(clicks); }

inline void Click(POINT p, DWORD pump = 50)
{
    MoveTo(p);
    LeftDown();
    LeftUp(pump);
}

inline void Key(WORD vk, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}
inline void KeyDown(WORD vk, DWORD pump = 20) { Key(vk, false); Pump(pump); }
inline void KeyUp(WORD vk, DWORD pump = 20) { Key(vk, true); Pump(pump); }
inline void Press(WORD vk, DWORD pump = 30)
{
    Key(vk, false);
    Key(vk, true);
    Pump(pump);
}

// Whether a top-level window is ready for input from another thread: in the
// foreground, and its own thread has taken the activation (it is that
// thread's active window, with the focus inside it). Read without a message.
inline bool ActiveForInput(HWND top)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetForegroundWindow() == top && GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) &&
           info.hwndActive == top && info.hwndFocus && (info.hwndFocus == top || IsChild(top, info.hwndFocus));
}

// Whether the thread of `h` has handled the input sent before: a marker key
// that nothing handles (F24) is sent after it, and its release is counted
// where that thread takes it from its queue. For a helper thread driving the
// windows of another with real input: the clicks and keys before have run,
// or shown the modal window they open; what they could have done and did
// not, they did not do. (The thread's window must be in the foreground.)
inline std::atomic<int>& MarkersTaken()
{
    static std::atomic<int> taken{0};
    return taken;
}
inline UINT PostedMarker()
{
    static const UINT marker = RegisterWindowMessageW(L"orvela-test-marker");
    return marker;
}
inline LRESULT CALLBACK CountMarkers(int code, WPARAM removed, LPARAM lParam)
{
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && removed == PM_REMOVE &&
        ((m->message == WM_KEYUP && m->wParam == VK_F24) || m->message == PostedMarker()))
        ++MarkersTaken();
    return CallNextHookEx(nullptr, code, removed, lParam);
}
inline bool InputHandled(HWND h, int ms = 5000)
{
    const HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &CountMarkers, nullptr, GetWindowThreadProcessId(h, nullptr));
    if (!hook) return false;
    const int before = MarkersTaken();
    Key(VK_F24, false);
    Key(VK_F24, true);
    const bool handled = WaitUntil([&] { return MarkersTaken() > before; }, ms);
    UnhookWindowsHookEx(hook);
    return handled;
}

// Whether the thread of `h` has taken from its queue what was posted to it
// before: a marker message posted to `h` after it is counted where that
// thread takes it. Unlike InputHandled it needs no foreground; false also
// when `h` has gone (the marker then never comes).
inline bool PostedHandled(HWND h, int ms = 5000)
{
    const HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &CountMarkers, nullptr, GetWindowThreadProcessId(h, nullptr));
    if (!hook) return false;
    const int before = MarkersTaken();
    const bool handled =
        PostMessageW(h, PostedMarker(), 0, 0) && WaitUntil([&] { return MarkersTaken() > before; }, ms);
    UnhookWindowsHookEx(hook);
    return handled;
}

// Moves the pointer to a screen point for a click into `h`, a window of
// another thread of this process in the foreground, and waits until the
// pointer stands there once that thread has taken all its input. A window
// that has just shown may still have an X event to read about where the X
// pointer stood when the window mapped, and that moves Wine's pointer back
// there (tests/common/RealInput.h): then the move is made again. Whether the
// pointer stands at the point.
inline bool MovePointerFor(HWND h, POINT p)
{
    for (int i = 0; i < 5; ++i) {
        realinput::MovePointerTo(p);
        InputHandled(h, 2000);
        POINT now;
        if (GetCursorPos(&now) && std::abs(now.x - p.x) <= 1 && std::abs(now.y - p.y) <= 1) return true;
    }
    return false;
}

// A press that a window holds in a modal loop of its own (drag detection,
// rubber bands) cannot be released by code waiting for the dispatch to
// return: the release is queued from a timer that the loop dispatches,
// after `during` has run (it may queue moves and keys of its own).
inline std::function<void()>& PendingDuringPress()
{
    static std::function<void()> during;
    return during;
}
inline bool& PressReleased()
{
    static bool released = false;
    return released;
}
inline void CALLBACK ReleaseFromTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    std::function<void()> during = PendingDuringPress();
    PendingDuringPress() = nullptr;
    if (during) during();
    SendMouse(MOUSEEVENTF_LEFTUP);
    PressReleased() = true;
}
inline void PressAndRelease(std::function<void()> during = nullptr, DWORD holdMs = 80)
{
    PendingDuringPress() = std::move(during);
    PressReleased() = false;
    SetTimer(nullptr, 0, holdMs, ReleaseFromTimer);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    PumpUntil([] { return PressReleased(); }, 5000);
    Pump(80);
}

// Steps run from a thread timer, one per interval, also inside the modal
// loops under test (which dispatch timers); any WM_QUIT met by the pump
// afterwards is recorded with its code.
inline std::vector<std::function<void()>>& StepList()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}
inline size_t& StepIndex()
{
    static size_t index = 0;
    return index;
}
inline void CALLBACK StepTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    if (StepIndex() >= StepList().size()) {
        ::KillTimer(nullptr, id);
        return;
    }
    std::function<void()> step = StepList()[StepIndex()++];
    step();
}
// Runs the steps; the quit code found (-1 for none).
inline int RunSteps(std::vector<std::function<void()>> steps, DWORD interval = 150)
{
    StepList() = std::move(steps);
    StepIndex() = 0;
    ::SetTimer(nullptr, 0, interval, StepTimer);
    int quit = -1;
    const DWORD start = ::GetTickCount();
    while (StepIndex() < StepList().size() && ::GetTickCount() - start < 15000) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = static_cast<int>(msg.wParam);
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(5);
    }
    Pump(100);
    return quit;
}

// Holds a key (Ctrl, Shift) for the life of the object.
class HeldKey {
public:
    explicit HeldKey(WORD vk) : m_vk(vk) { KeyDown(vk); }
    ~HeldKey() { KeyUp(m_vk); }

private:
    WORD m_vk;
};

// A screen point of a window's client point.
inline POINT ScreenPoint(HWND hWnd, int x, int y)
{
    POINT p = {x, y};
    ClientToScreen(hWnd, &p);
    return p;
}

// The screen as it is now, saved as test-output/<name>[-classic].png.
inline std::unique_ptr<testshots::ScreenPixels> Screenshot(const wchar_t* name)
{
    HBITMAP shot = testshots::CaptureScreen();
    std::wstring dir = testshots::PathFromEnv("ORVELA_TEST_OUTPUT");
    if (!dir.empty()) {
        CreateDirectoryW(dir.c_str(), nullptr);
        std::wstring path = dir + L"\\" + drawtest::ShotName(name);
        if (testshots::SaveBitmapPng(shot, path)) std::wcout << L"screenshot: " << path << std::endl;
    }
    auto pixels = std::make_unique<testshots::ScreenPixels>(shot);
    DeleteObject(shot);
    return pixels;
}

// The colour of a window's client pixel as the window shows it now (read
// through the window's own DC: the screen itself is updated a moment later).
inline COLORREF WindowPixel(HWND hWnd, int x, int y)
{
    HDC dc = GetDC(hWnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hWnd, dc);
    return c;
}

// The colour of a window's client pixel on the screen now (what a
// screenshot taken now shows).
inline COLORREF ScreenPixel(HWND hWnd, int x, int y)
{
    POINT p = ScreenPoint(hWnd, x, y);
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return c;
}

// The colour of a window's client pixel on a screenshot.
inline COLORREF ClientPixel(const testshots::ScreenPixels& screen, HWND hWnd, int x, int y)
{
    POINT p = ScreenPoint(hWnd, x, y);
    return screen.At(p.x, p.y);
}

}  // namespace controlstest
