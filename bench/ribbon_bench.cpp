// Benchmark of the ribbon while its frame is resized: a hidden frame with
// frame theming on, its ribbon built in code (4 tabs of 10 groups of 4 to
// 10 controls, two galleries among them, 12 quick-access commands), laid
// out at every width from 1600 down to 250 pixels and back up in 10-pixel
// steps: each step one CalcDockingLayout with LM_COMMIT and one full paint
// of the ribbon into a 32-bit DIB (after one first step that is not
// counted).
//
//   ribbon_bench.exe [--system-theme] [--hover] [--parts] [--digest]
//
// The Office 2007 theme with its pictures by default; --system-theme: the
// ribbon and frame in system colours, drawn from markup. --hover adds a
// repaint of a highlighted group per step (the highlight moving along the
// groups), as while the mouse moves over the ribbon: the picture clipped
// to the group's rectangle, as the window's paint gets it.
//
// --parts: after the timed steps, every part of the ribbon drawn on its own
// at every width (background, caption row, group area, tab row, each
// group's face, the groups' controls, the loose controls) and a line
// "PART name=.. ms_avg=.. ms_worst=.." for each. --digest: a checksum of
// the picture after each step ("digest=" on the STEP line), to compare
// the pictures of two builds.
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
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroupControlPopup.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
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

// FNV-1a over the picture's rows as wide as the ribbon (the alpha byte
// left out: some drawing writes it, some not).
unsigned long long Digest(const void* bits, int stride, CSize size)
{
    unsigned long long hash = 1469598103934665603ull;
    for (int y = 0; y < size.cy; ++y) {
        const DWORD* row = static_cast<const DWORD*>(bits) + static_cast<size_t>(y) * stride;
        for (int x = 0; x < size.cx; ++x) {
            hash ^= row[x] & 0xFFFFFF;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// The times of one part of the ribbon drawn on its own.
struct PartTimes {
    const char* name;
    double sum = 0, worst = 0;
    int count = 0;
    void Add(double us)
    {
        sum += us;
        worst = std::max(worst, us);
        ++count;
    }
};

// Each part the ribbon's paint draws, timed on its own (in the order the
// paint draws them).
void TimeParts(CTKRibbonBar* bar, CDC* dc, std::vector<PartTimes>& parts)
{
    CTKRibbonPaintManager* ribbon = bar->GetRibbonPaintManager();
    auto timed = [&](size_t part, auto draw) {
        Clock::time_point start = Clock::now();
        draw();
        ::GdiFlush();
        parts[part].Add(MicrosecondsSince(start));
    };
    dc->SetBkMode(TRANSPARENT);
    CTKFontDC font(dc, bar->GetPaintManager()->GetCommandBarFont(bar));
    timed(0, [&] { ribbon->FillRibbonBar(dc, bar); });
    timed(1, [&] { ribbon->DrawRibbonFrameCaption(dc, bar, bar->GetFrameHook()->IsActive()); });
    auto* selected = static_cast<CTKRibbonTab*>(bar->GetSelectedTab());
    timed(2, [&] { ribbon->FillGroupsArea(dc, selected, bar->GetGroupsRect()); });
    timed(3, [&] { bar->GetControlTab()->Draw(dc); });
    CTKRibbonGroups* groups = selected->GetGroups();
    timed(4, [&] {
        for (int i = 0; i < groups->GetCount(); ++i)
            if (groups->GetAt(i)->IsVisible()) ribbon->DrawGroup(dc, groups->GetAt(i));
    });
    timed(5, [&] {
        for (int i = 0; i < groups->GetCount(); ++i) {
            CTKRibbonGroup* group = groups->GetAt(i);
            if (!group->IsVisible()) continue;
            for (int c = 0; c < group->GetCount(); ++c)
                if (group->GetAt(c)->IsVisible()) group->GetAt(c)->Draw(dc);
            if (group->GetControlGroupPopup()->IsVisible()) group->GetControlGroupPopup()->Draw(dc);
        }
    });
    timed(6, [&] {
        for (int i = 0; i < bar->GetControlCount(); ++i) {
            CTKControl* control = bar->GetControl(i);
            if (control != bar->GetControlTab() && !control->m_pRibbonGroup && control->m_pParent == bar &&
                control->IsVisible())
                control->Draw(dc);
        }
    });
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    bool systemTheme = false;
    bool hover = false, parts = false, digest = false;
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--system-theme") == 0) systemTheme = true;
        else if (wcscmp(argv[i], L"--hover") == 0) hover = true;
        else if (wcscmp(argv[i], L"--parts") == 0) parts = true;
        else if (wcscmp(argv[i], L"--digest") == 0) digest = true;
        else {
            std::fwprintf(stderr, L"usage: ribbon_bench.exe [--system-theme] [--hover] [--parts] [--digest]\n");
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
    void* dibBits = nullptr;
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
            HBITMAP next = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &dibBits, nullptr, 0);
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
            const CRect rect = group->GetRect();
            start = Clock::now();
            bar->m_pHighlightedGroup = group;
            ::IntersectClipRect(memory, rect.left, rect.top, rect.right, rect.bottom);
            bar->DrawCommandBar(dc, rect);
            ::GdiFlush();
            hovered = MicrosecondsSince(start);
            ::SelectClipRgn(memory, nullptr);
            bar->m_pHighlightedGroup = nullptr;
        }
        char digestText[32] = "";
        if (digest) std::snprintf(digestText, sizeof digestText, " digest=%016llx", Digest(dibBits, dibSize.cx, size));

        if (step == 0) continue;
        layoutSum += layout;
        paintSum += paint;
        hoverSum += hovered;
        worst = std::max(worst, (layout + paint + hovered) / 1000);
        if (hover)
            std::printf("STEP width=%d layout_us=%.0f paint_us=%.0f hover_us=%.0f%s\n", width, layout, paint, hovered,
                        digestText);
        else
            std::printf("STEP width=%d layout_us=%.0f paint_us=%.0f%s\n", width, layout, paint, digestText);
    }

    const size_t stepCount = widths.size() - 1;
    const double steps = static_cast<double>(stepCount);
    if (hover)
        std::printf("RESULT steps=%zu layout_ms_avg=%.3f paint_ms_avg=%.3f hover_ms_avg=%.3f worst_ms=%.3f\n",
                    stepCount, layoutSum / steps / 1000, paintSum / steps / 1000, hoverSum / steps / 1000, worst);
    else
        std::printf("RESULT steps=%zu layout_ms_avg=%.3f paint_ms_avg=%.3f worst_ms=%.3f\n", stepCount,
                    layoutSum / steps / 1000, paintSum / steps / 1000, worst);

    if (parts) {
        std::vector<PartTimes> times = {{"background"}, {"caption"}, {"group_area"}, {"tab_row"},
                                        {"group_faces"}, {"group_controls"}, {"loose_controls"}};
        for (size_t step = 1; step < widths.size(); ++step) {
            frame.SetWindowPos(nullptr, 0, 0, widths[step], 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            CRect client;
            frame.GetClientRect(&client);
            const CSize size = bar->CalcDockingLayout(client.Width(), LM_HORZ | LM_HORZDOCK | LM_COMMIT);
            bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
            TimeParts(bar, dc, times);
        }
        for (const PartTimes& part : times)
            std::printf("PART name=%s ms_avg=%.3f ms_worst=%.3f\n", part.name, part.sum / part.count / 1000,
                        part.worst / 1000);
    }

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
