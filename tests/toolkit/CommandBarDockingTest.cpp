// Docking in a frame with the manager's four dock bars and a view: tool bars
// docked on two sides, floated and removed through the manager; real drags
// by the gripper (to the frame's middle and Escape, off the screen's edge,
// over a side the bar may not dock on), double clicks between docked and
// floating, edge resizes of a floating bar, a drag ended by a lost capture
// or WM_QUIT; floating bars that follow the frame's activation and get the
// idle update.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/DockBar.h"
#include "toolkit/commandbars/DockContext.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/common/SystemServices.h"

namespace {

using namespace commandbartest;

void CALLBACK ReleaseCaptureFromTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    ::ReleaseCapture();
}

class DockingTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        manager->SetSite(&frame);
        manager->SetPaintManager(holder.pm);
        ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_WINDOW)), L"",
                                  WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST));
        ASSERT_TRUE(manager->EnableDocking());
        for (CTKToolBar* bar : {standard.get(), format.get()}) {
            manager->AddCommandBar(bar);
            ASSERT_TRUE(bar->LoadToolBar(6201, FALSE));
        }
        standard->SetTitle(L"Standard");
        format->SetTitle(L"Format");
        ASSERT_TRUE(standard->SetPosition(tkbpTop));
        ASSERT_TRUE(format->SetPosition(tkbpLeft));
        frame.SetForegroundWindow();
        PumpIdle();
    }
    void TearDown() override
    {
        if (::GetCapture()) ::ReleaseCapture();
        for (CTKToolBar* bar : {standard.get(), format.get()})
            if (bar->m_hWnd) bar->DestroyWindow();
        view.DestroyWindow();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }
    static CRect WindowRect(CWnd* wnd)
    {
        CRect rect;
        wnd->GetWindowRect(&rect);
        return rect;
    }
    // A screen point of the bar that is on no control: its gripper when
    // docked, its caption strip when floating.
    static POINT Grip(CTKToolBar* bar)
    {
        const CPoint client = bar->IsFloating() ? CPoint(6, 8) : CPoint(3, 6);
        EXPECT_EQ(nullptr, bar->GetControls()->HitTest(client));
        return ScreenPoint(bar->m_hWnd, client.x, client.y);
    }
    // Presses at `from`, moves to `to` and releases inside the drag's loop;
    // with `escape` the drag ends by Escape before the release.
    static void Drag(POINT from, POINT to, bool escape = false)
    {
        MoveTo(from);
        PressAndRelease([to, escape] {
            SendMouse(MOUSEEVENTF_MOVE, to.x, to.y);
            if (escape) {
                Key(VK_ESCAPE, false);
                Key(VK_ESCAPE, true);
            }
        });
        PumpIdle();
    }
    static void DoubleClick(POINT at)
    {
        MoveTo(at);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        SendMouse(MOUSEEVENTF_LEFTUP);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        SendMouse(MOUSEEVENTF_LEFTUP);
        PumpIdle(100);
    }
    CPoint FrameMiddle()
    {
        CRect client;
        frame.GetClientRect(&client);
        frame.ClientToScreen(&client);
        return client.CenterPoint();
    }
    int LockCount() { return manager->GetMouseManager()->m_nLock; }

    PaintManagerHolder holder;
    TestFrame frame;
    CWnd view;
    Owned<CTKCommandBarManager> manager;
    Owned<CTKToolBar> standard;
    Owned<CTKToolBar> format;
};

TEST_F(DockingTest, TheManagerDocksFloatsFindsAndRemoves)
{
    CTKDockBar* top = manager->GetDockBar(tkbpTop);
    CTKDockBar* left = manager->GetDockBar(tkbpLeft);
    ASSERT_NE(nullptr, top);
    ASSERT_NE(nullptr, left);
    EXPECT_EQ(nullptr, manager->GetDockBar(4));
    EXPECT_EQ(top, standard->GetDockBar());
    EXPECT_EQ(top->m_hWnd, ::GetParent(standard->m_hWnd));
    EXPECT_EQ(left, format->GetDockBar());
    EXPECT_EQ(tkbpLeft, format->GetPosition());

    // The top dock bar spans the client width; the left one starts below
    // it; the view takes the rest.
    CRect client;
    frame.GetClientRect(&client);
    frame.ClientToScreen(&client);
    CRect topRect = WindowRect(top), leftRect = WindowRect(left), viewRect = WindowRect(&view);
    EXPECT_EQ(client.left, topRect.left);
    EXPECT_EQ(client.right, topRect.right);
    EXPECT_EQ(client.top, topRect.top);
    EXPECT_GT(topRect.Height(), 0);
    EXPECT_EQ(topRect.bottom, leftRect.top);
    EXPECT_GT(leftRect.Width(), 0);
    EXPECT_EQ(CRect(leftRect.right, topRect.bottom, client.right, client.bottom), viewRect);
    EXPECT_TRUE(WindowRect(format).Height() > WindowRect(format).Width());
    auto shot = Screenshot(L"docked-rows-top-left");
    (void)shot;

    struct Case {
        const char* name;
        CPoint point;
        CTKDockBar* preferred;
        CTKDockBar* found;
    } cases[] = {
        {"inside the top", topRect.CenterPoint(), nullptr, top},
        {"19 below the top", CPoint(client.CenterPoint().x, topRect.bottom + 19), nullptr, top},
        {"20 below the top", CPoint(client.CenterPoint().x, topRect.bottom + 20), nullptr, nullptr},
        {"the frame's middle", client.CenterPoint(), nullptr, nullptr},
        {"near both, none preferred", CPoint(leftRect.left + 2, topRect.bottom + 2), nullptr, top},
        {"near both, left preferred", CPoint(leftRect.left + 2, topRect.bottom + 2), left, left},
    };
    for (const Case& c : cases) EXPECT_EQ(c.found, manager->FindDockBarAt(c.point.x, c.point.y, c.preferred)) << c.name;

    // A side above 3 has no dock bar.
    EXPECT_FALSE(manager->DockBarToSide(format, 4));
    EXPECT_FALSE(manager->DockBar(format, nullptr, nullptr));

    // Floating takes the bar out of its dock bar.
    ASSERT_TRUE(manager->FloatBar(format));
    EXPECT_EQ(tkbpFloating, format->GetPosition());
    EXPECT_EQ(nullptr, format->GetDockBar());
    EXPECT_EQ(-1, left->FindBarIndex(format));
    EXPECT_TRUE(format->GetStyle() & WS_POPUP);

    // A delayed layout runs when asked for.
    const int layouts = frame.layouts;
    frame.DelayRecalcLayout();
    manager->RecalcFrameLayoutIfPending();
    EXPECT_EQ(layouts + 1, frame.layouts);
    EXPECT_FALSE(frame.m_nIdleFlags & CFrameWnd::idleLayout);
    manager->RecalcFrameLayoutIfPending();
    EXPECT_EQ(layouts + 1, frame.layouts);

    // Removed: hidden, out of its dock bar and off the manager.
    manager->RemoveToolBar(standard);
    EXPECT_EQ(-1, manager->FindBarIndex(standard));
    EXPECT_EQ(-1, top->FindBarIndex(standard));
    EXPECT_FALSE(standard->IsVisible());
    EXPECT_FALSE(standard->IsWindowVisible());
    manager->RemoveToolBar(standard);
    EXPECT_EQ(1, manager->GetCount());
}

TEST_F(DockingTest, DraggedToTheMiddleItFloatsAndDoubleClicksGoBackAndForth)
{
    const CRect docked = WindowRect(format);
    const CPoint middle = FrameMiddle();
    Drag(Grip(format), middle, true);
    // Escape leaves it where the move put it.
    ASSERT_TRUE(format->IsFloating());
    EXPECT_EQ(nullptr, format->GetDockBar());
    CRect floating = WindowRect(format);
    EXPECT_TRUE(floating.PtInRect(middle));
    EXPECT_TRUE(format->GetControls()->FindControl(CTKToolBar::HideButtonId)->IsVisible());
    CTKDockContext* context = format->GetDockContext();
    EXPECT_EQ(floating.TopLeft(), context->m_ptFloat);
    EXPECT_EQ(tkbpLeft, context->m_nDockPosition);
    EXPECT_EQ(0, LockCount());
    EXPECT_EQ(nullptr, ::GetCapture());
    auto shot = Screenshot(L"toolbar-dragged-floating");
    (void)shot;

    // A double click docks it at the left where it was.
    DoubleClick(Grip(format));
    ASSERT_FALSE(format->IsFloating());
    EXPECT_EQ(manager->GetDockBar(tkbpLeft), format->GetDockBar());
    EXPECT_EQ(docked, WindowRect(format));
    // Another floats it at its last floating place.
    DoubleClick(Grip(format));
    ASSERT_TRUE(format->IsFloating());
    EXPECT_EQ(floating.TopLeft(), WindowRect(format).TopLeft());

    // Dragged back over the top dock bar it docks there.
    Drag(Grip(format), WindowRect(manager->GetDockBar(tkbpTop)).CenterPoint());
    EXPECT_EQ(manager->GetDockBar(tkbpTop), format->GetDockBar());
    EXPECT_EQ(tkbpTop, format->GetPosition());
}

TEST_F(DockingTest, DraggedFloatingBarsStayOnScreenAndKeepToTheirSides)
{
    // Top and floating only: over the left dock bar it keeps floating.
    format->SetFlags(0, 0x3F);
    format->SetFlags(0x11);
    CRect client;
    frame.GetClientRect(&client);
    frame.ClientToScreen(&client);
    Drag(Grip(format), FrameMiddle());
    ASSERT_TRUE(format->IsFloating());
    Drag(Grip(format), CPoint(client.left + 3, client.CenterPoint().y));
    EXPECT_TRUE(format->IsFloating());
    EXPECT_EQ(nullptr, format->GetDockBar());

    // Towards the screen's right edge: 10 pixels stay on the screen.
    const CRect work = GetMultiMonitorApi()->GetWorkAreaFromWnd(format);
    Drag(Grip(format), CPoint(work.right - 1, 300));
    CRect rect = WindowRect(format);
    EXPECT_EQ(work.right - 10, rect.left);
    // Towards the bottom: its top stays 10 pixels above the bottom.
    Drag(Grip(format), CPoint(work.CenterPoint().x, work.bottom - 1));
    EXPECT_EQ(work.bottom - 10, WindowRect(format).top);
}

TEST_F(DockingTest, EdgeResizesKeepTheOtherEdge)
{
    // Room for a wider bar: four buttons.
    ASSERT_TRUE(format->LoadToolBar(6204, FALSE));
    ASSERT_TRUE(manager->FloatBar(format));
    format->m_nMRUWidth = 32767;
    format->OnRecalcLayout();
    format->SetWindowPos(nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpIdle();
    struct Case {
        const char* name;
        int edge;
        int dx, dy;
    } cases[] = {
        {"right edge inwards", HTRIGHT, -40, 0},
        {"left edge inwards", HTLEFT, 40, 0},
        {"bottom edge up", HTBOTTOM, 0, 0},
    };
    for (const Case& c : cases) {
        const CRect before = WindowRect(format);
        POINT at = c.edge == HTRIGHT ? POINT{before.right - 1, before.CenterPoint().y}
                   : c.edge == HTLEFT ? POINT{before.left + 1, before.CenterPoint().y}
                                      : POINT{before.CenterPoint().x, before.bottom - 1};
        ASSERT_EQ(c.edge, format->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y))) << c.name;
        POINT to = {at.x + c.dx, at.y - (c.edge == HTBOTTOM ? before.Height() / 2 : 0)};
        Drag(at, to);
        const CRect after = WindowRect(format);
        if (c.edge == HTLEFT) EXPECT_EQ(before.right, after.right) << c.name;
        else EXPECT_EQ(before.left, after.left) << c.name;
        if (c.edge == HTBOTTOM) {
            EXPECT_EQ(before.top, after.top) << c.name;
            // Shorter: fewer, longer rows.
            EXPECT_LT(after.Height(), before.Height()) << c.name;
            EXPECT_GT(after.Width(), before.Width()) << c.name;
        } else {
            EXPECT_LT(after.Width(), before.Width()) << c.name;
            // A width the layout accepts: laid out at it, it stays.
            EXPECT_EQ(after.Width(), format->CalcDynamicLayout(after.Width(), LM_HORZ).cx) << c.name;
        }
        EXPECT_EQ(after.Width(), format->m_nMRUWidth) << c.name;
        EXPECT_EQ(0, LockCount()) << c.name;
    }
}

TEST_F(DockingTest, ALostCaptureOrQuitEndsTheDrag)
{
    const POINT grip = Grip(standard);
    MoveTo(grip);
    CTKDockContext* context = standard->GetDockContext();
    // The capture goes to another window while the drag waits.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, ReleaseCaptureFromTimer);
    ASSERT_NE(0u, timer);
    context->StartDrag(grip);
    EXPECT_EQ(0, LockCount());
    EXPECT_FALSE(standard->IsFloating());

    // WM_QUIT ends it and stays for the program's loop, with its code.
    ::PostQuitMessage(7);
    context->StartDrag(grip);
    EXPECT_EQ(0, LockCount());
    EXPECT_EQ(nullptr, ::GetCapture());
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);

    // Another window holding the capture: no drag at all.
    view.SetCapture();
    context->StartDrag(grip);
    EXPECT_EQ(view.m_hWnd, ::GetCapture());
    ::ReleaseCapture();
}

TEST_F(DockingTest, FloatingBarsFollowTheFramesActivationAndIdleUpdate)
{
    ASSERT_TRUE(standard->SetPosition(tkbpFloating));
    standard->SetWindowPos(nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame.updates[101] = [](CCmdUI* cmdUI) { cmdUI->Enable(FALSE); };
    PumpIdle();
    ASSERT_TRUE(standard->IsWindowVisible());
    // The idle update reaches the floating bar (owned, not a child).
    EXPECT_GE(frame.updateCalls[101], 1);
    EXPECT_FALSE(standard->GetControls()->FindControl(101)->GetEnabled());

    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), L"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(600, 500, 800, 700), nullptr, 0));
    other.SetForegroundWindow();
    PumpIdle();
    EXPECT_FALSE(standard->IsWindowVisible());
    EXPECT_TRUE(standard->IsVisible());
    frame.SetForegroundWindow();
    PumpIdle();
    EXPECT_TRUE(standard->IsWindowVisible());

    // Without the option the bar stays.
    manager->m_options.bSyncFloatingBars = FALSE;
    other.SetForegroundWindow();
    PumpIdle();
    EXPECT_TRUE(standard->IsWindowVisible());
    other.DestroyWindow();
}

}  // namespace
