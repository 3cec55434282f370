// Benchmark of the ribbon while its frame is resized: a hidden frame with
// frame theming on, its ribbon built in code (4 tabs of 10 groups of 4 to
// 10 controls, two galleries among them, 12 quick-access commands), laid
// out at every width from 1600 down to 250 pixels and back up in 10-pixel
// steps: each step one CalcDockingLayout with LM_COMMIT and one full paint
// of the ribbon into a 32-bit DIB (after one first step that is not
// counted).
//
//   ribbon_bench.exe [--system-theme] [--hover]
//
// The Office 2007 theme with its pictures by default; --system-theme: the
// ribbon and frame in system colours, drawn from markup. --hover adds a
// repaint of a highlighted group per step (the highlight moving along the
// groups), as while the mouse moves over the ribbon.
//
// A line "STEP width=.. layout_us=.. paint_us=.. [hover_us=..]" per step,
// then "RESULT steps=.. layout_ms_avg=.. paint_ms_avg=.. [hover_ms_avg=..]
// worst_ms=.." (worst: the slowest whole step). Target: a step well under
// 16 ms (a drag at 60 Hz), aim 5 ms.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "platform/mfc/Afx.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/ControlButton.h"
#include "toolkit/commandbars/ControlGallery.h"
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/themes/DefaultTheme.h"
#include "toolkit/themes/Office2007Theme.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

const int kFirstCommand = 20000;

// A gallery of 24 items of 40 pixels, 120 wide to start with, that grows
// by whole items when there is room.
void AddGallery(CTKRibbonGroup* group, int id)
{
    auto* items = new GalleryItemCollection;
    items->itemWidth = 40;
    for (int i = 0; i < 24; ++i) {
        wchar_t caption[16];
        _snwprintf(caption, 16, L"Style %d", i + 1);
        items->AddItem(id * 100 + i, caption);
    }
    auto* action = new CTKControlAction;
    action->m_nId = id;
    action->m_pTarget = items;
    auto* prototype = new CTKControlGallery;
    prototype->SetAction(action);
    prototype->m_nWidth = 120;
    prototype->m_nHeight = 66;
    prototype->m_nResizable = TRUE;
    group->Add(prototype);
    prototype->InternalRelease();
    action->InternalRelease();
}

// Tab `t`'s ten groups: 4 to 10 controls each (buttons, then a popup and a
// split popup in the larger groups), the first tab's third and seventh
// groups with a gallery in front.
void AddGroups(CTKRibbonTab* tab, int t, int& id)
{
    static const wchar_t* const kGroupNames[] = {L"Clipboard", L"Font",   L"Paragraph", L"Styles",  L"Editing",
                                                 L"Tables",    L"Shapes", L"Links",     L"Comments", L"Review"};
    for (int g = 0; g < 10; ++g) {
        auto* group = tab->GetGroups()->InsertAt(g, new CTKRibbonGroup());
        group->SetCaption(kGroupNames[g]);
        if (t == 0 && (g == 2 || g == 6)) AddGallery(group, id++);
        const int count = 4 + (g + t) % 7;
        for (int c = 0; c < count; ++c) {
            CTKControl* prototype = c == 5 || c == 7 ? static_cast<CTKControl*>(new CTKControlPopup) : new CTKControlButton;
            if (c == 7) prototype->m_nType = tkctSplitButtonPopup;
            prototype->m_nId = id++;
            wchar_t caption[32];
            _snwprintf(caption, 32, L"Command %d", c + 1);
            prototype->SetCaption(caption);
            group->Add(prototype);
            prototype->InternalRelease();
        }
    }
}

// Large and small pictures of every command, from the system's icons.
void AddPictures(CTKImageManager* images, int lastId)
{
    const LPCWSTR icons[] = {IDI_APPLICATION, IDI_INFORMATION, IDI_WARNING, IDI_QUESTION};
    for (int id = kFirstCommand; id < lastId; ++id) {
        HICON icon = ::LoadIconW(nullptr, icons[id % 4]);
        images->SetIcon(IconHandle(icon), id, CSize(32, 32));
        images->SetIcon(IconHandle(icon), id, CSize(16, 16));
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    bool systemTheme = false;
    bool hover = false;
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--system-theme") == 0) systemTheme = true;
        else if (wcscmp(argv[i], L"--hover") == 0) hover = true;
        else {
            std::fwprintf(stderr, L"usage: ribbon_bench.exe [--system-theme] [--hover]\n");
            return 2;
        }
    }

    // The theme: the Office 2007 pictures of the program's resources, or
    // the default theme, whose ribbon and frame are drawn in system colours.
    CTKPaintManager* theme = nullptr;
    if (systemTheme) {
        theme = new CTKDefaultTheme;
    } else {
        GetResourceImages()->SetHandle(AfxGetInstanceHandle(), L"OFFICE2007AQUA_INI", FALSE);
        theme = new CTKOffice2007Theme;
    }
    theme->RefreshMetrics();

    CFrameWnd frame;
    frame.Create(nullptr, L"Ribbon bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1600, 700));
    auto* bar = new CTKRibbonBar;
    bar->SetPaintManager(theme);
    auto* images = new CTKImageManager;
    bar->SetImageManager(images);
    if (!bar->CreateToolBar(&frame, FALSE)) {
        std::fprintf(stderr, "ribbon_bench: the ribbon's window was not made\n");
        return 1;
    }
    int id = kFirstCommand;
    const wchar_t* const kTabs[] = {L"Home", L"Insert", L"Layout", L"View"};
    for (int t = 0; t < 4; ++t) AddGroups(bar->InsertTab(-1, kTabs[t]), t, id);
    for (int q = 0; q < 12; ++q) bar->m_pQuickAccessControls->Add(tkctButton, kFirstCommand + q);
    AddPictures(images, id);
    bar->SetCurSel(0);
    bar->EnableFrameTheme(TRUE);

    // Widths 1600, 1590, ..., 250, ..., 1590, 1600, after a first layout
    // and paint at 1600 that is not counted (fonts, pictures and the DIB
    // made).
    std::vector<int> widths = {1600};
    for (int w = 1600; w >= 250; w -= 10) widths.push_back(w);
    for (int w = 260; w <= 1600; w += 10) widths.push_back(w);

    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    HBITMAP dib = nullptr;
    CSize dibSize(0, 0);
    CDC* dc = CDC::FromHandle(memory);
    CTKRibbonGroups* groups = bar->GetTab(0)->GetGroups();

    double layoutSum = 0, paintSum = 0, hoverSum = 0, worst = 0;
    for (size_t step = 0; step < widths.size(); ++step) {
        const int width = widths[step];
        frame.SetWindowPos(nullptr, 0, 0, width, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CRect client;
        frame.GetClientRect(&client);

        Clock::time_point start = Clock::now();
        const CSize size = bar->CalcDockingLayout(client.Width(), LM_HORZ | LM_HORZDOCK | LM_COMMIT);
        const double layout = MicrosecondsSince(start);
        bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);

        // A DIB as large as the ribbon, made again only when it grows.
        if (size.cx > dibSize.cx || size.cy > dibSize.cy) {
            dibSize = CSize(std::max<LONG>(size.cx, dibSize.cx), std::max<LONG>(size.cy, dibSize.cy));
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = dibSize.cx;
            info.bmiHeader.biHeight = -dibSize.cy;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            HBITMAP next = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            ::SelectObject(memory, next);
            if (dib) ::DeleteObject(dib);
            dib = next;
        }
        start = Clock::now();
        bar->DrawCommandBar(dc, CRect(0, 0, size.cx, size.cy));
        ::GdiFlush();
        const double paint = MicrosecondsSince(start);

        double hovered = 0;
        if (hover && groups->GetCount()) {
            // The next group lights up; its rectangle is drawn again.
            CTKRibbonGroup* group = groups->GetAt(static_cast<int>(step % groups->GetCount()));
            start = Clock::now();
            bar->m_pHighlightedGroup = group;
            bar->DrawCommandBar(dc, group->GetRect());
            ::GdiFlush();
            hovered = MicrosecondsSince(start);
            bar->m_pHighlightedGroup = nullptr;
        }

        if (step == 0) continue;
        layoutSum += layout;
        paintSum += paint;
        hoverSum += hovered;
        worst = std::max(worst, (layout + paint + hovered) / 1000);
        if (hover)
            std::printf("STEP width=%d layout_us=%.0f paint_us=%.0f hover_us=%.0f\n", width, layout, paint, hovered);
        else
            std::printf("STEP width=%d layout_us=%.0f paint_us=%.0f\n", width, layout, paint);
    }

    const size_t stepCount = widths.size() - 1;
    const double steps = static_cast<double>(stepCount);
    if (hover)
        std::printf("RESULT steps=%zu layout_ms_avg=%.3f paint_ms_avg=%.3f hover_ms_avg=%.3f worst_ms=%.3f\n",
                    stepCount, layoutSum / steps / 1000, paintSum / steps / 1000, hoverSum / steps / 1000, worst);
    else
        std::printf("RESULT steps=%zu layout_ms_avg=%.3f paint_ms_avg=%.3f worst_ms=%.3f\n", stepCount,
                    layoutSum / steps / 1000, paintSum / steps / 1000, worst);

    ::DeleteDC(memory);
    if (dib) ::DeleteObject(dib);
    bar->EnableFrameTheme(FALSE);
    bar->DestroyWindow();
    bar->InternalRelease();
    images->InternalRelease();
    frame.DestroyWindow();
    theme->InternalRelease();
    return 0;
}
