// A whole ribbon painted by the ribbon paint manager from hand-set objects
// in a window on the test display, left to right and right to left: the
// caption drawn from the frame pictures with the quick-access area and a
// contextual header, the round and the file-tab system buttons, tabs, the
// group area with groups, a collapsed group and both scroll buttons.
// Screenshots are kept in the test output.
#include <gtest/gtest.h>

#include <functional>

#include "tests/toolkit/RibbonSupport.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/themes/Office2007Theme.h"

namespace {

using namespace painttest;
using namespace ribbontest;

std::function<void(CDC*)>& Painter()
{
    static std::function<void(CDC*)> painter;
    return painter;
}

LRESULT CALLBACK RibbonWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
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

class RibbonWindowTest : public RibbonThemeTest {
protected:
    void TearDown() override
    {
        Painter() = nullptr;
        RibbonThemeTest::TearDown();
    }

    void ShowAndShoot(DWORD exStyle, const wchar_t* shot)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = RibbonWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"OrvelaRibbonPaintTest";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassW(&wc);
        const int height = bar->GetGroupsRect().bottom + 4;
        HWND hWnd = CreateWindowExW(WS_EX_TOPMOST | exStyle, wc.lpszClassName, L"Ribbon", WS_POPUP, 20, 20, kWidth,
                                    height, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, hWnd);
        bar->Attach(hWnd);
        Painter() = [this](CDC* dc) { parts.Paint(dc); };
        ShowWindow(hWnd, SW_SHOWNOACTIVATE);
        UpdateWindow(hWnd);
        // The orb's centre shows the orb picture, not the ribbon face, once
        // the window is on the screen.
        const CPoint orbCentre = parts.orb->GetRect().CenterPoint();
        const COLORREF face = ribbon->m_clrRibbonFace;
        EXPECT_TRUE(PumpUntil(
            [&] {
                const COLORREF c = ScreenPixel(hWnd, orbCentre.x, orbCentre.y);
                return c != face && c != CLR_INVALID && c != RGB(0, 0, 0);
            },
            3000))
            << "the ribbon window was not painted";
        Screenshot(shot);
        Painter() = nullptr;
        bar->Detach();
        DestroyWindow(hWnd);
    }

    static const int kWidth = HandSetRibbon::kWidth;
    HandSetRibbon parts;
};

TEST_F(RibbonWindowTest, WholeRibbonLeftToRightAndRightToLeft)
{
    parts.Build(bar, tabs, ribbon);
    ShowAndShoot(0, L"ribbon-painted");
    ShowAndShoot(WS_EX_LAYOUTRTL, L"ribbon-painted-rtl");
    parts.Clear();
}

}  // namespace
