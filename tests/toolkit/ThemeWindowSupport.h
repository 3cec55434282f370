// What theme tests paint into besides DIBs: a window whose WM_PAINT runs a
// function (on the test display, for screenshots), and a scroll bar without
// a window whose range and rectangle the test sets.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/commandbars/ScrollBase.h"

#include <functional>

namespace painttest {

// What the painted windows draw; null paints nothing.
inline std::function<void(CDC*)>& Painter()
{
    static std::function<void(CDC*)> painter;
    return painter;
}

inline LRESULT CALLBACK PaintedWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hWnd, &ps);
        if (Painter()) Painter()(CDC::FromHandle(hdc));
        EndPaint(hWnd, &ps);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

// The class of the painted windows, registered on first use.
inline LPCWSTR PaintedWindowClass()
{
    static const wchar_t* name = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PaintedWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"OrvelaPaintedTestWindow";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassW(&wc);
        return wc.lpszClassName;
    }();
    return name;
}

// A scroll bar with a given range and no window.
struct WindowlessScrollBar : CTKScrollBase {
    CRect bar;
    BOOL enabled = TRUE;
    SCROLLINFO info = {sizeof(SCROLLINFO), SIF_ALL, 0, 99, 10, 0, 0};
    CTKScrollBarPaintManager* painter = nullptr;
    BOOL IsBarEnabled() const override { return enabled; }
    CWnd* GetHostWindow() const override { return nullptr; }
    CRect GetBarRect() const override { return bar; }
    void GetScrollRange(SCROLLINFO* out) const override { *out = info; }
    void DoScrollCommand(int, int) override {}
    void RedrawBar() override {}
    CTKScrollBarPaintManager* GetBarPaintManager() const override { return painter; }
};

}  // namespace painttest
