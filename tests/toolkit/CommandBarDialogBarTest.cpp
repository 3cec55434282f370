// The dialog bar hosting a dialog in a frame with the manager's dock bars:
// its caption (title, hide button, caption menu), the hosted window placed
// in the client area, edges dragged with the real pointer docked at the top,
// at the left and floating, the smallest size, the floating layout's length,
// the caption turning active when the focus moves into the dialog, and the
// hit-test table.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/DialogBar.h"
#include "toolkit/commandbars/DockBar.h"
#include "toolkit/commandbars/DockContext.h"

namespace {

using namespace commandbartest;

class DialogBarTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        manager->SetSite(&frame);
        manager->SetPaintManager(holder.pm);
        ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_WINDOW)), L"",
                                  WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST));
        ASSERT_TRUE(manager->EnableDocking());
        manager->AddCommandBar(bar);
        bar->SetTitle(L"Properties");
        bar->m_szDockedClient = CSize(150, 60);
        ASSERT_TRUE(bar->SetPosition(tkbpTop));
        // A dialog with an edit box.
        dialog = ::CreateWindowExW(WS_EX_CONTROLPARENT, L"#32770", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                   bar->m_hWnd, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, dialog);
        edit = ::CreateWindowExW(0, L"EDIT", L"text", WS_CHILD | WS_VISIBLE | WS_BORDER, 4, 4, 80, 20, dialog,
                                 nullptr, nullptr, nullptr);
        bar->SetChildWindow(dialog);
        frame.SetForegroundWindow();
        frame.RecalcLayout(TRUE);
        view.SetFocus();
        PumpIdle();
    }
    void TearDown() override
    {
        if (::GetCapture()) ::ReleaseCapture();
        if (bar->m_hWnd) bar->DestroyWindow();
        view.DestroyWindow();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }
    static CRect WindowRect(HWND hWnd)
    {
        CRect rect;
        ::GetWindowRect(hWnd, &rect);
        return rect;
    }
    CTKControl* Caption() { return bar->GetControls()->FindControl(CTKDialogBar::CaptionPopupId); }
    CTKControl* HideButton() { return bar->GetControls()->FindControl(CTKToolBar::HideButtonId); }
    // Waits for a state that the idle update brings.
    template <class Condition>
    static bool IdleUntil(Condition condition)
    {
        return PumpUntil([&] {
            PumpIdle(20);
            return condition();
        }, 2000);
    }
    // Presses at `from` and releases at `to` inside the resize loop.
    static void Drag(POINT from, POINT to)
    {
        MoveTo(from);
        PressAndRelease([to] { SendMouse(MOUSEEVENTF_MOVE, to.x, to.y); });
        PumpIdle();
    }

    PaintManagerHolder holder;
    TestFrame frame;
    CWnd view;
    Owned<CTKCommandBarManager> manager;
    Owned<CTKDialogBar> bar;
    HWND dialog = nullptr;
    HWND edit = nullptr;
};

TEST_F(DialogBarTest, CaptionShowsTheTitleTheHideButtonAndTheCaptionMenu)
{
    // Docked at the top: margins 3, the caption strip 22 (6 indent).
    const CSize strip(6, 22);
    CRect client;
    bar->GetClientRect(&client);
    EXPECT_EQ(CSize(3 + 150 + 3, 3 + 22 + 60 + 3), client.Size());
    EXPECT_EQ(3 + 22, bar->m_nCaptionHeight);
    EXPECT_EQ(CRect(3, 3 + 22, 3, 3), bar->GetClientBorders());
    // The dialog fills the client area below the caption.
    CRect placed = WindowRect(dialog);
    bar->ScreenToClient(&placed);
    EXPECT_EQ(CRect(3, 25, client.right - 3, client.bottom - 3), placed);

    CTKControl* caption = Caption();
    CTKControl* hide = HideButton();
    ASSERT_NE(nullptr, caption);
    ASSERT_NE(nullptr, hide);
    const int y = 3 + strip.cy / 2 - 8;
    EXPECT_EQ(L"Properties", caption->GetCaption());
    EXPECT_EQ(CRect(client.right - 3 - 16, y, client.right - 3, y + 16), hide->GetRect());
    EXPECT_EQ(CRect(3 + strip.cx, y, client.right - 3 - 16, y + 16), caption->GetRect());
    EXPECT_TRUE(hide->IsVisible());
    EXPECT_TRUE(caption->m_bTemporary);
    EXPECT_FALSE(bar->IsCustomizable());
    // A caption of its own wins over the title.
    bar->SetCaption(L"Layers");
    bar->OnRecalcLayout();
    EXPECT_EQ(L"Layers", caption->GetCaption());
    auto shot = Screenshot(L"dialogbar-caption");
    (void)shot;

    // Not closeable: no hide button, the caption reaches the right margin.
    bar->m_bCloseable = FALSE;
    bar->OnRecalcLayout();
    EXPECT_FALSE(hide->IsVisible());
    EXPECT_EQ(client.right - 3, caption->GetRect().right);

    // An empty caption menu: no arrow, a click opens nothing.
    auto* popupCaption = static_cast<CTKDialogBar::CControlCaptionPopup*>(caption);
    EXPECT_FALSE(popupCaption->m_bHasPopup);
    Click(ScreenPoint(bar->m_hWnd, caption->GetRect().left + 20, caption->GetRect().CenterPoint().y));
    PumpIdle();
    EXPECT_FALSE(popupCaption->GetPopuped());
    EXPECT_FALSE(bar->GetCaptionPopupBar()->m_hWnd && bar->GetCaptionPopupBar()->IsWindowVisible());
    // Nor does the bar stay in menu mode.
    EXPECT_EQ(0, bar->m_nTrackingMode);

    // A filled one drops down under the caption, at its left edge.
    bar->GetCaptionPopupBar()->GetControls()->Add(tkctButton, 1000);
    bar->OnRecalcLayout();
    EXPECT_TRUE(popupCaption->m_bHasPopup);
    Click(ScreenPoint(bar->m_hWnd, caption->GetRect().left + 20, caption->GetRect().CenterPoint().y));
    ASSERT_TRUE(PumpUntil([&] { return bar->GetCaptionPopupBar()->m_hWnd && bar->GetCaptionPopupBar()->IsWindowVisible(); },
                          2000));
    CRect under = caption->GetRect();
    bar->ClientToScreen(&under);
    const CRect menu = WindowRect(bar->GetCaptionPopupBar()->m_hWnd);
    // This look widens the caption by a pixel on either side for the
    // menu to keep clear of.
    EXPECT_EQ(under.left - 1, menu.left);
    EXPECT_EQ(under.bottom, menu.top);
    shot = Screenshot(L"dialogbar-caption-menu");
    Press(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !bar->GetCaptionPopupBar()->IsWindowVisible(); }, 2000));
}

TEST_F(DialogBarTest, EdgesDraggedDockedAndFloatingChangeTheirSizeOnly)
{
    // Docked at the top, the bottom edge changes only the height.
    CRect before = WindowRect(bar->m_hWnd);
    POINT at = {before.CenterPoint().x, before.bottom - 1};
    ASSERT_EQ(HTBOTTOM, bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)));
    Drag(at, {at.x + 20, at.y + 40});
    EXPECT_EQ(CSize(150, 100), bar->m_szDockedClient);
    CRect after = WindowRect(bar->m_hWnd);
    EXPECT_EQ(before.Width(), after.Width());
    EXPECT_EQ(before.Height() + 40, after.Height());
    EXPECT_EQ(nullptr, ::GetCapture());

    // Docked at the left, the right edge changes only the width.
    ASSERT_TRUE(bar->SetPosition(tkbpLeft));
    PumpIdle();
    before = WindowRect(bar->m_hWnd);
    at = {before.right - 1, before.top + 60};
    ASSERT_EQ(HTRIGHT, bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)));
    Drag(at, {at.x + 30, at.y + 15});
    EXPECT_EQ(CSize(180, 100), bar->m_szDockedClient);
    after = WindowRect(bar->m_hWnd);
    EXPECT_EQ(before.Width() + 30, after.Width());
    EXPECT_EQ(before.Height(), after.Height());

    // Floating, every edge follows the pointer; the floating layout is
    // never cut to a length.
    ASSERT_TRUE(manager->FloatBar(bar));
    bar->m_szFloatingClient = CSize(200, 120);
    bar->OnRecalcLayout();
    bar->SetWindowPos(nullptr, 300, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpIdle();
    EXPECT_EQ(CSize(206, 3 + 22 + 120 + 3), bar->CalcDynamicLayout(100, LM_HORZ | LM_COMMIT));
    EXPECT_EQ(CSize(206, 148), WindowRect(bar->m_hWnd).Size());
    struct Case {
        const char* name;
        int edge;
        CSize move;
        CRect change;  // added to left, top, right, bottom
    } cases[] = {
        {"right", HTRIGHT, {30, 5}, {0, 0, 30, 0}},
        {"left", HTLEFT, {-20, 5}, {-20, 0, 0, 0}},
        {"top", HTTOP, {5, -25}, {0, -25, 0, 0}},
        {"bottom-right corner", HTBOTTOMRIGHT, {10, 15}, {0, 0, 10, 15}},
        {"top-left corner", HTTOPLEFT, {-10, -10}, {-10, -10, 0, 0}},
        {"below 50 wide: ignored", HTRIGHT, {-240, 0}, {0, 0, 0, 0}},
        {"below 50 high: ignored", HTBOTTOM, {0, -150}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        before = WindowRect(bar->m_hWnd);
        const CPoint mid = before.CenterPoint();
        at = c.edge == HTRIGHT ? POINT{before.right - 1, mid.y}
             : c.edge == HTLEFT ? POINT{before.left, mid.y}
             : c.edge == HTTOP ? POINT{mid.x, before.top}
             : c.edge == HTBOTTOM ? POINT{mid.x, before.bottom - 1}
             : c.edge == HTBOTTOMRIGHT ? POINT{before.right - 1, before.bottom - 1}
                                       : POINT{before.left, before.top};
        ASSERT_EQ(c.edge, bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y))) << c.name;
        Drag(at, {at.x + c.move.cx, at.y + c.move.cy});
        const CRect expected(before.left + c.change.left, before.top + c.change.top, before.right + c.change.right,
                             before.bottom + c.change.bottom);
        EXPECT_EQ(expected, WindowRect(bar->m_hWnd)) << c.name;
        EXPECT_EQ(CSize(expected.Width() - 6, expected.Height() - 28), bar->m_szFloatingClient) << c.name;
        // The dialog follows.
        CRect placed = WindowRect(dialog);
        EXPECT_EQ(CSize(expected.Width() - 6, expected.Height() - 28), placed.Size()) << c.name;
    }
    auto shot = Screenshot(L"dialogbar-floating-resized");
    (void)shot;
}

TEST_F(DialogBarTest, FocusInTheDialogTurnsTheCaptionActiveAtTheNextIdleUpdate)
{
    // A look that draws the caption band active and inactive apart.
    Owned<CTKPaintManager> office(CTKPaintManager::CreateTheme(2));
    office->RefreshMetrics();
    bar->SetPaintManager(office);
    bar->OnRecalcLayout();
    PumpIdle();
    // A point of the caption band that no caption control covers.
    const CPoint band(4 + 1, 3 + 2);
    ASSERT_FALSE(bar->IsActive());
    bar->UpdateWindow();
    const COLORREF inactive = WindowPixel(bar->m_hWnd, band.x, band.y);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(bar->m_hWnd, band.x, band.y) == inactive; }, 2000));

    ::SetFocus(edit);
    ASSERT_TRUE(IdleUntil([&] { return bar->IsActive() != FALSE; }));
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(bar->m_hWnd, band.x, band.y) != inactive; }, 2000));
    auto shot = Screenshot(L"dialogbar-caption-active");
    EXPECT_NE(inactive, ClientPixel(*shot, bar->m_hWnd, band.x, band.y));

    view.SetFocus();
    ASSERT_TRUE(IdleUntil([&] { return !bar->IsActive(); }));
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(bar->m_hWnd, band.x, band.y) == inactive; }, 2000));
    bar->SetPaintManager(nullptr);

    // Only the caption counts as the bar for the mouse manager.
    CRect window = WindowRect(bar->m_hWnd);
    EXPECT_EQ(1, bar->IsPointInBar(CPoint(window.left + 10, window.top + 5)));
    EXPECT_EQ(-2, bar->IsPointInBar(CPoint(window.left + 10, window.top + 40)));
}

TEST_F(DialogBarTest, HitTestTable)
{
    struct Case {
        const char* name;
        int position;
        BOOL resizable;
        DWORD flags;
        int dx, dy;  // from the window's corner: >= 0 left/top, < 0 right/bottom
        LRESULT hit;
    } cases[] = {
        {"floating top-left", tkbpFloating, TRUE, 0x3F, 1, 1, HTTOPLEFT},
        {"floating top-right", tkbpFloating, TRUE, 0x3F, -1, 1, HTTOPRIGHT},
        {"floating top", tkbpFloating, TRUE, 0x3F, 40, 0, HTTOP},
        {"floating bottom-left", tkbpFloating, TRUE, 0x3F, 0, -1, HTBOTTOMLEFT},
        {"floating bottom-right", tkbpFloating, TRUE, 0x3F, -2, -3, HTBOTTOMRIGHT},
        {"floating bottom", tkbpFloating, TRUE, 0x3F, 40, -2, HTBOTTOM},
        {"floating left", tkbpFloating, TRUE, 0x3F, 2, 40, HTLEFT},
        {"floating right", tkbpFloating, TRUE, 0x3F, -3, 40, HTRIGHT},
        {"floating inside", tkbpFloating, TRUE, 0x3F, 3, 40, HTCLIENT},
        {"not resizable", tkbpFloating, FALSE, 0x3F, 0, 0, HTCLIENT},
        {"top: bottom edge", tkbpTop, TRUE, 0x3F, 40, -3, HTBOTTOM},
        {"top: right edge", tkbpTop, TRUE, 0x3F, -3, 40, HTRIGHT},
        {"top: top edge", tkbpTop, TRUE, 0x3F, 40, 0, HTCLIENT},
        {"top stretched: right edge", tkbpTop, TRUE, 0x7F, -1, 40, HTCLIENT},
        {"bottom: top edge", tkbpBottom, TRUE, 0x3F, 40, 3, HTTOP},
        {"bottom: bottom edge", tkbpBottom, TRUE, 0x3F, 40, -1, HTCLIENT},
        {"left: right edge", tkbpLeft, TRUE, 0x3F, -1, 40, HTRIGHT},
        {"left stretched: bottom edge", tkbpLeft, TRUE, 0x7F, 40, -1, HTCLIENT},
        {"left: bottom edge", tkbpLeft, TRUE, 0x3F, 40, -1, HTBOTTOM},
        {"right: left edge", tkbpRight, TRUE, 0x3F, 3, 40, HTLEFT},
        {"right: right edge", tkbpRight, TRUE, 0x3F, -1, 40, HTCLIENT},
    };
    for (const Case& c : cases) {
        bar->m_barPosition = c.position;
        bar->m_bResizable = c.resizable;
        bar->m_dwFlags = c.flags;
        const CRect window = WindowRect(bar->m_hWnd);
        const int x = c.dx >= 0 ? window.left + c.dx : window.right + c.dx;
        const int y = c.dy >= 0 ? window.top + c.dy : window.bottom + c.dy;
        EXPECT_EQ(c.hit, bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y))) << c.name;
    }
    bar->m_barPosition = tkbpTop;
}

}  // namespace
