// The flat themes' buttons window of the common-controls tab control under
// real input: the control's own scroll arrows taken over, the window on the
// row of the tabs that show, a held arrow stepping whole tabs while the
// pointer is on it, and a press ended by Escape, by quitting and by the
// control deleted under it.
#include <gtest/gtest.h>

#include "tests/toolkit/ControlsSupport.h"
#include "toolkit/tabs/TabCtrl.h"
#include "toolkit/tabs/TabCtrlButtons.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace controlstest;

// The tab control's parent: counts the releases of the left button that
// reach it.
class ButtonsHost : public CWnd {
public:
    int releases = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONUP) ++releases;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Counts the close button's commands.
class CloseCountingTabCtrl : public CTKTabCtrl {
public:
    int closes = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && wParam == CTKTabCtrlButtons::CommandClose) ++closes;
        return CTKTabCtrl::WindowProc(message, wParam, lParam);
    }
};

// A tab control under the XP flat theme with `count` pages; the control is
// on the heap so that a test can delete it in the middle of a press.
struct ButtonsFrame {
    ButtonsHost host;
    CloseCountingTabCtrl* tabs = new CloseCountingTabCtrl;
    int row = 0;  // a point's height on the tab row

    bool Make(int count, int width, DWORD style = CTKTabCtrlButtons::StyleScroll)
    {
        if (!host.CreateEx(WS_EX_TOPMOST, nullptr, L"Tab buttons", WS_POPUP | WS_VISIBLE | WS_CAPTION,
                           CRect(60, 60, 60 + width, 320), nullptr, 0))
            return false;
        host.SetForegroundWindow();
        CRect client;
        host.GetClientRect(client);
        if (!tabs->Create(WS_CHILD | WS_VISIBLE, client, &host, 1)) return false;
        for (int i = 0; i < count; ++i) {
            auto* page = new CEdit;
            page->Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 10, 10), &host, 0);
            std::wstring caption = L"Page " + std::to_wstring(i + 1);
            if (!tabs->AddControl(caption.c_str(), page)) return false;
            m_pages.emplace_back(page);
        }
        tabs->SetActiveView(0);
        tabs->SendMessage(WM_TKSETCONTROLTHEME, 4);
        Buttons()->SetButtonStyle(style);
        Redraw();
        CRect first;
        tabs->GetItemRect(0, first);
        row = first.CenterPoint().y;
        return Buttons()->m_hWnd != nullptr;
    }
    CTKTabCtrlButtons* Buttons() const { return tabs->m_pButtons; }
    void Redraw()
    {
        ::RedrawWindow(tabs->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump(60);
        ::RedrawWindow(Buttons()->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    int FirstShown() const
    {
        TCHITTESTINFO hit = {{5, row}, 0};
        return static_cast<int>(tabs->SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    }
    CRect WindowInTab() const
    {
        CRect at;
        Buttons()->GetWindowRect(at);
        tabs->ScreenToClient(at);
        return at;
    }
    POINT Centre(const CTKTabCtrlButton& b) const
    {
        return ScreenPoint(Buttons()->m_hWnd, b.rc.CenterPoint().x, b.rc.CenterPoint().y);
    }
    ~ButtonsFrame()
    {
        delete tabs;
        if (host.m_hWnd) host.DestroyWindow();
    }

private:
    std::vector<std::unique_ptr<CEdit>> m_pages;
};

// The tab control's own arrows (an up-down child, whatever its id) become the
// buttons window; the window sits on the row of the first tab that shows,
// and the left arrow wakes once tabs are scrolled out of sight, whether the
// system places those left of the edge or folds them to zero width there.
TEST(TabCtrlButtons, TakesOverTheOwnArrowsAndFollowsTheScrolledRow)
{
    ButtonsFrame f;
    ASSERT_TRUE(f.Make(24, 320));
    HWND updown = ::FindWindowExW(f.tabs->m_hWnd, nullptr, UPDOWN_CLASSW, nullptr);
    ASSERT_NE(updown, nullptr);
    EXPECT_EQ(f.Buttons()->m_hWnd, updown);
    EXPECT_EQ(f.Buttons()->m_hwndOwn, nullptr);
    EXPECT_TRUE(::IsWindowVisible(updown));
    auto expectOnRow = [&](int tab) {
        CRect client, item;
        f.tabs->GetClientRect(client);
        f.tabs->GetItemRect(tab, item);
        EXPECT_EQ(f.WindowInTab(), CRect(client.right - 38, item.top, client.right, item.bottom + 1)) << tab;
        EXPECT_EQ(f.Buttons()->GetButtonsRect(), f.WindowInTab()) << tab;
    };
    expectOnRow(0);
    EXPECT_TRUE(f.Buttons()->m_btnLeft.Is(CTKTabCtrlButton::Disabled));
    EXPECT_FALSE(f.Buttons()->m_btnRight.Is(CTKTabCtrlButton::Disabled));
    Screenshot(L"tabctrl-buttons-taken-over");

    MoveTo(f.Centre(f.Buttons()->m_btnRight), 40);
    PressAndRelease();
    f.Redraw();
    int shown = f.FirstShown();
    ASSERT_GE(shown, 1);
    expectOnRow(shown);
    EXPECT_FALSE(f.Buttons()->m_btnLeft.Is(CTKTabCtrlButton::Disabled));
    Screenshot(L"tabctrl-buttons-scrolled");
    // And back: the left arrow brings the first tab again and goes to sleep.
    for (int i = 0; i < 10 && f.FirstShown() > 0; ++i) {
        MoveTo(f.Centre(f.Buttons()->m_btnLeft), 40);
        PressAndRelease();
    }
    f.Redraw();
    EXPECT_EQ(f.FirstShown(), 0);
    EXPECT_TRUE(f.Buttons()->m_btnLeft.Is(CTKTabCtrlButton::Disabled));
    expectOnRow(0);
}

// A held arrow steps a whole tab at the press and one a tick after, not one
// for every message that passes; moved off the arrow it stops, and the
// release outside adds nothing.
TEST(TabCtrlButtons, HeldArrowStepsWholeTabsOnlyWhileOnIt)
{
    ButtonsFrame f;
    ASSERT_TRUE(f.Make(24, 320));
    ASSERT_EQ(f.FirstShown(), 0);
    MoveTo(f.Centre(f.Buttons()->m_btnRight), 40);
    int atRelease = -1;
    PressAndRelease([&] { atRelease = f.FirstShown(); });
    EXPECT_GE(atRelease, 1);
    EXPECT_LE(atRelease, 3);  // an 80 ms hold: the press's step and a late tick or two at most
    EXPECT_EQ(f.FirstShown(), atRelease);
    CRect first;
    f.tabs->GetItemRect(atRelease, first);
    EXPECT_LE(first.left, 5);  // the strip starts on a tab's edge
    EXPECT_EQ(::GetCapture(), nullptr);

    POINT right = f.Centre(f.Buttons()->m_btnRight);
    MoveTo(right, 40);
    int beforeLeaving = -1;
    PressAndRelease([&] {
        beforeLeaving = f.FirstShown();
        SendMouse(MOUSEEVENTF_MOVE, right.x, right.y + 120);
        Sleep(400);  // ticks fall due while the pointer is off the arrow
    });
    EXPECT_GT(beforeLeaving, atRelease);
    EXPECT_EQ(f.FirstShown(), beforeLeaving);
    EXPECT_FALSE(f.Buttons()->m_btnRight.Is(CTKTabCtrlButton::Pressed));
}

// Escape ends a press of the close button without its command; a plain click
// still sends it.
TEST(TabCtrlButtons, EscapeEndsAPressWithoutTheCommand)
{
    ButtonsFrame f;
    ASSERT_TRUE(f.Make(2, 400, CTKTabCtrlButtons::StyleScroll | CTKTabCtrlButtons::StyleClose));
    POINT close = f.Centre(f.Buttons()->m_btnClose);
    MoveTo(close, 40);
    PressAndRelease([] {
        Key(VK_ESCAPE, false);
        Key(VK_ESCAPE, true);
    });
    EXPECT_EQ(f.tabs->closes, 0);
    EXPECT_FALSE(f.Buttons()->m_btnClose.Is(CTKTabCtrlButton::Pressed));
    EXPECT_EQ(::GetCapture(), nullptr);
    MoveTo(close, 40);
    PressAndRelease();
    EXPECT_EQ(f.tabs->closes, 1);
}

void CALLBACK PostQuitFromTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    ::PostQuitMessage(7);
}

// A quit taken by the press loop ends the press and is posted again for the
// application's own loop.
TEST(TabCtrlButtons, QuitEndsAPressAndIsPostedAgain)
{
    ButtonsFrame f;
    ASSERT_TRUE(f.Make(2, 400, CTKTabCtrlButtons::StyleScroll | CTKTabCtrlButtons::StyleClose));
    MoveTo(f.Centre(f.Buttons()->m_btnClose), 40);
    ::SetTimer(nullptr, 0, 80, PostQuitFromTimer);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    bool quitSeen = false, freeAtQuit = false;
    WPARAM code = 0;
    DWORD start = ::GetTickCount();
    MSG msg;
    while (!quitSeen && ::GetTickCount() - start < 3000) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quitSeen = true;
                code = msg.wParam;
                freeAtQuit = ::GetCapture() == nullptr;
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        Sleep(5);
    }
    SendMouse(MOUSEEVENTF_LEFTUP);
    Pump(60);
    EXPECT_TRUE(quitSeen);
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(freeAtQuit);
    EXPECT_FALSE(f.Buttons()->m_btnClose.Is(CTKTabCtrlButton::Pressed));
    EXPECT_EQ(f.tabs->closes, 0);
}

// The tab control deleted by a message that the press loop dispatches: the
// loop ends at once and touches nothing of the deleted objects; the release
// goes to the window under the pointer.
TEST(TabCtrlButtons, ControlDeletedDuringAPressEndsIt)
{
    for (bool arrow : {false, true}) {
        SCOPED_TRACE(arrow ? "held arrow" : "close button");
        ButtonsFrame f;
        ASSERT_TRUE(f.Make(arrow ? 24 : 2, 320, CTKTabCtrlButtons::StyleScroll | CTKTabCtrlButtons::StyleClose));
        MoveTo(f.Centre(arrow ? f.Buttons()->m_btnRight : f.Buttons()->m_btnClose), 40);
        PressAndRelease([&] {
            delete f.tabs;
            f.tabs = nullptr;
        });
        EXPECT_EQ(f.tabs, nullptr);
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_EQ(f.host.releases, 1);
    }
}

}  // namespace
