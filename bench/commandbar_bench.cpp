// Benchmark of the command bars' layouts with the default theme measuring
// real captions:
// - a floating tool bar of 300 captioned buttons fitted to 100 widths
//   (80 to 1070 pixels), as while a user drags the bar's edge;
// - LoadMenu of a menu of 1,000 items into a popup bar (controls made,
//   site messages, removal of the previous ones);
// - the popup layout of those 1,000 items into columns of a 700-pixel
//   height.
//
//   commandbar_bench.exe --layout [--iterations N]
//
// --popup opens a popup of 1,000 items at a point (layout, placement on the
// monitor, window and first paint; target 100 ms) and scrolls it through
// to its end; --dock lays out a frame whose top dock bar holds 8 tool bars
// of 30 buttons at 100 widths (one frame layout each; target 16 ms), and
// reports the whole resize step beside it.
//
// One line "OP name=.. ms=.." per operation (milliseconds per operation,
// the mean of N runs after a first one), then "RESULT worst_ms=..
// target_ms=16" (one frame at 60 Hz).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <vector>

#include "platform/mfc/Afx.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/DockBar.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/themes/PaintManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// The mean milliseconds of `iterations` runs after a first one.
double Measure(int iterations, const std::function<void()>& run)
{
    run();
    Clock::time_point start = Clock::now();
    for (int i = 0; i < iterations; ++i) run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / iterations;
}

// Opens a popup of 1,000 items and scrolls it to its end.
int RunPopup(int iterations)
{
    auto* popup = CTKPopupBar::CreatePopupBar(nullptr);
    for (int i = 0; i < 1000; ++i) {
        CTKControl* control = popup->GetControls()->Add(1, 30000 + i);
        wchar_t caption[32];
        _snwprintf(caption, 32, L"Menu item %d", i);
        control->SetCaption(caption);
    }
    double open = Measure(iterations, [&] {
        popup->PopupAt(100, 50);
        popup->UpdateWindow();
        popup->SetTrackingMode(FALSE);
    });
    std::printf("OP name=popup_open_1000_items ms=%.3f\n", open);
    popup->PopupAt(100, 50);
    int steps = 0;
    Clock::time_point start = Clock::now();
    while (popup->IsScrolling() && popup->GetLastVisible() < popup->GetControlCount()) {
        popup->m_nLastVisible = popup->GetLastVisible() + 1;
        popup->ScrollLayout(nullptr, TRUE, FALSE);
        ++steps;
    }
    double scroll = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("OP name=popup_scroll_step ms=%.3f steps=%d\n", steps ? scroll / steps : 0.0, steps);
    popup->SetTrackingMode(FALSE);
    popup->InternalRelease();
    std::printf("RESULT worst_ms=%.3f target_ms=100\n", open);
    return 0;
}

// A frame that adds up the time its layouts take.
class TimedFrame : public CFrameWnd {
public:
    void RecalcLayout(BOOL notify) override
    {
        Clock::time_point start = Clock::now();
        CFrameWnd::RecalcLayout(notify);
        layoutMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++layouts;
    }
    double layoutMs = 0;
    int layouts = 0;
};

// A frame whose top dock bar holds 8 tool bars of 30 buttons, laid out at
// 100 widths.
int RunDock(int iterations)
{
    TimedFrame frame;
    frame.Create(nullptr, L"Dock bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 600));
    auto* dock = new CTKDockBar;
    dock->m_dwStyle = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
    dock->Create(L"TKDockBar", L"", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), &frame, 0xE81B);
    std::vector<CTKToolBar*> bars;
    for (int b = 0; b < 8; ++b) {
        auto* bar = new CTKToolBar;
        for (int i = 0; i < 30; ++i) bar->GetControls()->Add(1, 20000 + b * 100 + i);
        bar->SetFlags(0x20);
        bar->CreateToolBar(dock, FALSE);
        dock->AttachBar(bar, nullptr);
        bars.push_back(bar);
    }
    double sweep = Measure(iterations, [&] {
        for (int width = 200; width < 1200; width += 10) {
            // The frame lays itself out on its WM_SIZE.
            frame.SetWindowPos(nullptr, 0, 0, width, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    });
    // The layout alone (bars measured, placed and moved), and the whole
    // resize step with the window system's own work on the frame.
    const double layout = frame.layouts ? frame.layoutMs / frame.layouts : 0.0;
    std::printf("OP name=frame_layout_8_bars_30_buttons ms=%.3f\n", layout);
    std::printf("OP name=frame_resize_step_8_bars_30_buttons ms=%.3f\n", sweep / 100);
    for (CTKToolBar* bar : bars) {
        dock->DetachBar(bar);
        bar->DestroyWindow();
        bar->InternalRelease();
    }
    dock->DestroyWindow();
    delete dock;
    frame.DestroyWindow();
    std::printf("RESULT worst_ms=%.3f target_ms=16\n", layout);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    bool layout = false;
    bool popupBench = false;
    bool dockBench = false;
    int iterations = 5;
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--layout") == 0) layout = true;
        else if (wcscmp(argv[i], L"--popup") == 0) popupBench = true;
        else if (wcscmp(argv[i], L"--dock") == 0) dockBench = true;
        else if (wcscmp(argv[i], L"--iterations") == 0 && i + 1 < argc) iterations = std::max(1, _wtoi(argv[++i]));
    }
    if (popupBench) return RunPopup(iterations);
    if (dockBench) return RunDock(iterations);
    if (!layout) {
        std::fwprintf(stderr, L"usage: commandbar_bench.exe --layout|--popup|--dock [--iterations N]\n");
        return 2;
    }
    HDC screen = GetDC(nullptr);
    CDC* dc = CDC::FromHandle(screen);
    CTKPaintManager::GetGlobalInstance();
    double worst = 0;
    auto report = [&worst](const char* name, double ms) {
        std::printf("OP name=%s ms=%.3f\n", name, ms);
        worst = std::max(worst, ms);
    };

    // A floating bar of 300 buttons, fitted at 100 widths.
    auto* bar = new CTKCommandBar;
    CTKControls* controls = bar->GetControls();
    for (int i = 0; i < 300; ++i) {
        CTKControl* control = controls->Add(1, 20000 + i);
        wchar_t caption[32];
        _snwprintf(caption, 32, L"Cmd %d", i);
        control->SetCaption(caption);
        control->SetBeginGroup(i % 7 == 0);
    }
    CRect borders = bar->GetBorders();
    double fit = Measure(iterations, [&] {
        for (int width = 80; width < 1080; width += 10) {
            DWORD flags = LM_HORZ | LM_COMMIT;
            controls->CalcLayout(dc, width, flags, borders);
        }
    });
    report("toolbar_fit_300_buttons", fit / 100);

    // A menu of 1,000 items loaded into a popup bar, then laid out.
    CMenu menu;
    menu.CreatePopupMenu();
    for (int i = 0; i < 1000; ++i) {
        wchar_t text[48];
        _snwprintf(text, 48, L"Menu item %d\tCtrl+%d", i, i % 10);
        if (i % 25 == 24) menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, 30000 + i, text);
    }
    CTKPopupBar* popup = CTKPopupBar::CreatePopupBar(nullptr);
    report("load_menu_1000_items", Measure(iterations, [&] { popup->LoadMenu(&menu, TRUE); }));
    report("popup_layout_1000_items", Measure(iterations, [&] {
               popup->GetControls()->CalcPopupLayout(dc, 700, 0, CRect(3, 3, 3, 3));
           }));

    popup->InternalRelease();
    bar->InternalRelease();
    ReleaseDC(nullptr, screen);
    std::printf("RESULT worst_ms=%.3f target_ms=16\n", worst);
    return 0;
}
