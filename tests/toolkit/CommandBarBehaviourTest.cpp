// What command-bar controls do under real input in a frame: a click runs the
// command through the site (notification first, then WM_COMMAND), a control
// that executes while pressed repeats on its timer, a command may release
// the bar it was clicked in, the customise width drag keeps its minimum and
// Escape, and a quit posted inside a modal loop reaches the outer loop.
// Also how actions end before their controls.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"

#include <windowsx.h>

#include <map>

namespace {

using namespace commandbartest;

// A thread timer running a plain function (lambdas cannot take the system's
// calling convention on 32-bit Windows).
std::map<UINT_PTR, void (*)(UINT_PTR)>& TestTimers()
{
    static std::map<UINT_PTR, void (*)(UINT_PTR)> timers;
    return timers;
}
void CALLBACK TestTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    auto it = TestTimers().find(id);
    if (it != TestTimers().end()) it->second(id);
}
UINT_PTR SetTestTimer(UINT ms, void (*run)(UINT_PTR))
{
    UINT_PTR id = SetTimer(nullptr, 0, ms, TestTimerProc);
    TestTimers()[id] = run;
    return id;
}

// A button whose mouse press runs the press tracking (the button kinds do
// this once they exist) and whose width may be dragged while customising.
class PressButton : public CTKControlButton {
public:
    void OnClick(BOOL keyboard, CPoint) override
    {
        if (keyboard) OnExecute();
        else TrackPress();
    }
    BOOL IsCustomizeResizeAllow() const override { return TRUE; }
    int GetCustomizeMinWidth() const override { return 20; }
};

// The bar hands a left press (or double click) to the control under it.
using PressBar = TestBar;

// A frame whose command routing may answer the execute notification of a
// control as an ON_NOTIFY handler would.
class NotifyFrame : public TestFrame {
public:
    std::vector<UINT> notified;  // ids whose notification reached the routing
    LRESULT notifyResult = 0;
    BOOL notifyHandled = FALSE;
    std::function<void(UINT)> onCommand;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override
    {
        if (nCode == MAKELONG(TKN_EXECUTE, WM_NOTIFY) && !pHandlerInfo) {
            notified.push_back(nID);
            if (notifyHandled) {
                *static_cast<AFX_NOTIFY*>(pExtra)->pResult = notifyResult;
                return TRUE;
            }
        }
        return TestFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = TestFrame::WindowProc(message, wParam, lParam);
        if (message == WM_COMMAND && lParam == 0 && onCommand) onCommand(LOWORD(wParam));
        return result;
    }
};

class BehaviourTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        bar->SetPaintManager(holder.pm);
        for (int i = 0; i < 3; ++i) {
            auto* button = new PressButton;
            button->m_nType = tkctButton;
            button->m_nId = 2000 + i;
            bar->GetControls()->InsertAt(button);
        }
        ASSERT_TRUE(bar->Create(&frame, CRect(10, 10, 310, 36)));
        frame.SetForegroundWindow();
        PumpIdle();
    }
    void TearDown() override
    {
        if (bar.get()) {
            if (bar->m_hWnd) bar->DestroyWindow();
            bar.Forget()->InternalRelease();
        }
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }

    // A click whose press the control holds in its own loop.
    void ClickHeld(POINT p)
    {
        MoveTo(p);
        PressAndRelease(nullptr, 40);
    }

    // The screen point at the middle of control `index`.
    POINT Middle(int index)
    {
        CRect rect = bar->GetControl(index)->GetRect();
        return ScreenPoint(bar->m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y);
    }

    PaintManagerHolder holder;
    NotifyFrame frame;
    Owned<PressBar> bar;
};

TEST_F(BehaviourTest, AClickRunsTheCommandOnceThroughTheSite)
{
    // Nobody answers: the notification reaches the routing, then one
    // WM_COMMAND follows.
    ClickHeld(Middle(1));
    EXPECT_EQ(1, frame.commandCount[2001]);
    ASSERT_EQ(1u, frame.Count(TKWM_CONTROLNOTIFY));
    for (const auto& m : frame.siteMessages) {
        if (m.message == TKWM_CONTROLNOTIFY) {
            EXPECT_EQ(2001u, m.wParam);
        }
    }
    EXPECT_EQ(std::vector<UINT>{2001}, frame.notified);
    EXPECT_EQ(0, bar->GetControl(1)->m_nPressed);
    // Released over it, the control stays hot under the pointer.
    EXPECT_EQ(1, bar->GetControl(1)->GetSelected());
    EXPECT_EQ(1, bar->GetClickedControl());

    // An ON_NOTIFY handler with a non-zero result takes the command.
    frame.notifyHandled = TRUE;
    frame.notifyResult = 1;
    ClickHeld(Middle(1));
    EXPECT_EQ(1, frame.commandCount[2001]);
    EXPECT_EQ(2u, frame.notified.size());

    // An answer to 10338 stops it before the routing.
    frame.siteAnswer = [](UINT message, WPARAM, LPARAM) -> LRESULT { return message == TKWM_CONTROLNOTIFY; };
    ClickHeld(Middle(1));
    EXPECT_EQ(1, frame.commandCount[2001]);
    EXPECT_EQ(2u, frame.notified.size());

    // A release outside the control is no click.
    frame.siteAnswer = nullptr;
    frame.notifyHandled = FALSE;
    MoveTo(Middle(2));
    PressAndRelease([&] { SendMouse(MOUSEEVENTF_MOVE, Middle(2).x, Middle(2).y + 60); });
    EXPECT_EQ(0, frame.commandCount[2002]);
    EXPECT_EQ(0, bar->GetControl(2)->m_nPressed);
}

TEST_F(BehaviourTest, AControlThatExecutesWhilePressedRepeatsInsideAndNotOnRelease)
{
    bar->GetControl(0)->m_nExecuteOnPressInterval = 100;
    MoveTo(Middle(0));
    int atPress = -1;
    // Pressed for about 550 ms: once at the press, then per tick.
    PendingDuringPress() = nullptr;
    PressReleased() = false;
    SetTimer(nullptr, 0, 550, ReleaseFromTimer);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    PumpUntil([&] {
        if (atPress < 0 && frame.commandCount[2000] > 0) atPress = static_cast<int>(GetTickCount());
        return PressReleased();
    }, 5000);
    int whilePressed = frame.commandCount[2000];
    Pump(150);
    EXPECT_GE(whilePressed, 4);
    EXPECT_LE(whilePressed, 7);
    // Nothing more came with the release.
    EXPECT_EQ(whilePressed, frame.commandCount[2000]);

    // Moved outside, the ticks stop executing.
    MoveTo(Middle(0));
    int before = frame.commandCount[2000];
    PressAndRelease([&] { SendMouse(MOUSEEVENTF_MOVE, Middle(0).x, Middle(0).y + 80); }, 40);
    int afterLeaving = frame.commandCount[2000];
    EXPECT_EQ(before + 1, afterLeaving);  // the press itself
}

TEST_F(BehaviourTest, ACommandMayReleaseTheBarItWasClickedIn)
{
    // The test gives its reference up inside the command: the bar and its
    // controls go once the click is over, not during it.
    frame.onCommand = [&](UINT id) {
        if (id == 2001 && bar.get()) bar.Forget()->InternalRelease();
    };
    ClickHeld(Middle(1));
    Pump(50);
    EXPECT_EQ(1, frame.commandCount[2001]);
    EXPECT_EQ(nullptr, bar.get());
    EXPECT_EQ(0, CTKCommandBar::GetInstanceCount());
    EXPECT_EQ(0, CTKControl::GetInstanceCount());
}

TEST_F(BehaviourTest, AWidthDragKeepsTheMinimumAndEscapeKeepsTheWidth)
{
    Owned<CTKCommandBarManager> manager;
    manager->SetSite(&frame);
    bar->SetCommandBarManager(manager);
    CTKControl* control = bar->GetControl(1);
    CRect rect = control->GetRect();
    const int width = rect.Width();
    // Pressing off the margins starts nothing.
    EXPECT_FALSE(control->CustomizeStartResize(rect.CenterPoint()));

    // Dragging the right edge far to the left stops at the minimum of 20.
    POINT edge = ScreenPoint(bar->m_hWnd, rect.right - 1, rect.CenterPoint().y);
    MoveTo(edge);
    PendingDuringPress() = nullptr;
    PressReleased() = false;
    SetTestTimer(60, [](UINT_PTR id) {
        KillTimer(nullptr, id);
        POINT p;
        GetCursorPos(&p);
        SendMouse(MOUSEEVENTF_MOVE, p.x - 60, p.y);
        SendMouse(MOUSEEVENTF_LEFTUP);
        PressReleased() = true;
    });
    EXPECT_TRUE(control->CustomizeStartResize(CPoint(rect.right - 1, rect.CenterPoint().y)));
    EXPECT_EQ(20, control->m_nWidth);
    EXPECT_EQ(control, manager->GetDragControl());
    EXPECT_EQ(nullptr, GetCapture());

    // Escape leaves the width as it was.
    control->m_nWidth = 0;
    bar->OnRecalcLayout();
    rect = control->GetRect();
    ASSERT_EQ(width, rect.Width());
    SetTestTimer(60, [](UINT_PTR id) {
        KillTimer(nullptr, id);
        POINT p;
        GetCursorPos(&p);
        SendMouse(MOUSEEVENTF_MOVE, p.x + 40, p.y);
        Key(VK_ESCAPE, false);
        Key(VK_ESCAPE, true);
    });
    EXPECT_TRUE(control->CustomizeStartResize(CPoint(rect.right - 1, rect.CenterPoint().y)));
    EXPECT_EQ(0, control->m_nWidth);
    EXPECT_EQ(width, control->GetRect().Width());
    SendMouse(MOUSEEVENTF_LEFTUP);
    Pump(30);

    // Losing the capture ends the drag as Escape does.
    SetTestTimer(60, [](UINT_PTR id) {
        KillTimer(nullptr, id);
        POINT p;
        GetCursorPos(&p);
        SendMouse(MOUSEEVENTF_MOVE, p.x + 40, p.y);
        ReleaseCapture();
    });
    EXPECT_TRUE(control->CustomizeStartResize(CPoint(rect.right - 1, rect.CenterPoint().y)));
    EXPECT_EQ(0, control->m_nWidth);
    // The desktop is no longer locked: another lock succeeds.
    EXPECT_TRUE(LockWindowUpdate(GetDesktopWindow()));
    LockWindowUpdate(nullptr);
    bar->SetCommandBarManager(nullptr);
}

TEST_F(BehaviourTest, AQuitPostedWhilePressingOrResizingReachesTheOuterLoop)
{
    // Pressing: the quit ends the press without a click.
    MoveTo(Middle(0));
    SetTestTimer(50, [](UINT_PTR id) {
        KillTimer(nullptr, id);
        PostQuitMessage(41);
    });
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    MSG msg;
    bool sawQuit = false;
    DWORD start = GetTickCount();
    while (!sawQuit && GetTickCount() - start < 3000) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            Sleep(5);
            continue;
        }
        if (msg.message == WM_QUIT) {
            sawQuit = true;
            EXPECT_EQ(41u, msg.wParam);
        } else {
            DispatchMessageW(&msg);
        }
    }
    EXPECT_TRUE(sawQuit);
    EXPECT_EQ(0, frame.commandCount[2000]);
    EXPECT_EQ(nullptr, GetCapture());
    SendMouse(MOUSEEVENTF_LEFTUP);
    Pump(30);

    // Resizing: the quit ends the drag, the width stays.
    Owned<CTKCommandBarManager> manager;
    bar->SetCommandBarManager(manager);
    CTKControl* control = bar->GetControl(0);
    CRect rect = control->GetRect();
    SetTestTimer(50, [](UINT_PTR id) {
        KillTimer(nullptr, id);
        PostQuitMessage(42);
    });
    EXPECT_TRUE(control->CustomizeStartResize(CPoint(rect.right - 1, rect.CenterPoint().y)));
    EXPECT_EQ(0, control->m_nWidth);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(42u, msg.wParam);
    bar->SetCommandBarManager(nullptr);
}

TEST_F(BehaviourTest, ACustomiseDragRemovesTheControlOnMoveOrDeleteAndKeepsItOnCopy)
{
    struct DragManager : CTKCommandBarManager {
        DROPEFFECT effect = DROPEFFECT_COPY;
        DROPEFFECT TrackCustomizeDrag(CTKControl*, BOOL) override { return effect; }
    };
    Owned<DragManager> manager;
    bar->SetCommandBarManager(manager);
    bar->GetControl(0)->SetBeginGroup(FALSE);
    bar->GetControl(1)->SetBeginGroup(TRUE);
    bar->GetControl(1)->CustomizeStartDrag(CPoint(0, 0));
    EXPECT_EQ(3, bar->GetControlCount());
    EXPECT_EQ(bar->GetControl(1), manager->GetDragControl());

    // Moved away: the next control begins the group in its place.
    manager->effect = DROPEFFECT_MOVE;
    bar->GetControl(1)->CustomizeStartDrag(CPoint(-10, -10));
    ASSERT_EQ(2, bar->GetControlCount());
    EXPECT_EQ(2002, bar->GetControl(1)->m_nId);
    EXPECT_TRUE(bar->GetControl(1)->m_bBeginGroup);
    EXPECT_EQ(nullptr, manager->GetDragControl());

    // Dropped outside every bar (deleted): the new first control begins no
    // group.
    bar->GetControl(0)->SetBeginGroup(TRUE);
    manager->effect = DROPEFFECT_NONE;
    bar->GetControl(0)->CustomizeStartDrag(CPoint(-10, -10));
    ASSERT_EQ(1, bar->GetControlCount());
    EXPECT_FALSE(bar->GetControl(0)->m_bBeginGroup);
    bar->SetCommandBarManager(nullptr);
}

TEST_F(BehaviourTest, AnActionDestroyedBeforeItsControlsLetsThemGo)
{
    auto* action = new CTKControlAction;
    action->m_nId = 2000;
    action->SetCaption(L"Shared");
    bar->GetControl(0)->SetAction(action);
    bar->GetControl(2)->SetAction(action);
    action->m_nEnabled = 0;
    // Destroyed while both controls still follow it.
    delete action;
    for (int index : {0, 2}) {
        EXPECT_EQ(nullptr, bar->GetControl(index)->m_pAction);
        EXPECT_EQ(1, bar->GetControl(index)->GetEnabled());
        EXPECT_EQ(CString(L""), bar->GetControl(index)->GetCaption());
    }
}

TEST_F(BehaviourTest, TheAccessibleControlClicksSelectsAndNamesItsPopup)
{
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    CTKControl* control = bar->GetControl(2);
    EXPECT_EQ(S_OK, control->accDoDefaultAction(self));
    Pump(30);
    EXPECT_EQ(1, frame.commandCount[2002]);

    EXPECT_EQ(S_OK, control->accSelect(SELFLAG_TAKEFOCUS, self));
    EXPECT_EQ(2, bar->GetSelected());
    EXPECT_EQ(2, control->GetSelected());
    EXPECT_EQ(1, bar->GetTrackingMode());
    bar->SetTrackingMode(0);
    bar->ClearSelection();

    long count = -1;
    EXPECT_EQ(S_OK, control->get_accChildCount(&count));
    EXPECT_EQ(0, count);
    CTKControlPopup* popup = CTKControlPopup::CreateControlPopup(tkctPopup);
    Owned<CTKPopupBar> popupBar(CTKPopupBar::CreatePopupBar(nullptr));
    popup->SetCommandBar(popupBar);
    bar->GetControls()->InsertAt(popup);
    EXPECT_EQ(S_OK, popup->get_accChildCount(&count));
    EXPECT_EQ(1, count);
    VARIANT first;
    first.vt = VT_I4;
    first.lVal = 1;
    IDispatch* child = nullptr;
    ASSERT_EQ(S_OK, popup->get_accChild(first, &child));
    EXPECT_EQ(static_cast<IDispatch*>(popupBar->GetAccessible()), child);
    child->Release();
}

}  // namespace

namespace {

using namespace commandbartest;

TEST_F(BehaviourTest, ActionsComeWithTheirPromptAndACaptionChangeReLaysOutTheirBars)
{
    Owned<CTKCommandBarManager> manager;
    manager->EnableActions();
    CTKControlAction* exit = manager->CreateAction(1102);
    CTKControlAction* open = manager->CreateAction(1101);
    ASSERT_TRUE(exit && open);
    EXPECT_EQ(open, manager->GetActions()->GetAt(0));
    EXPECT_EQ(CString(L"Quits the program"), exit->GetDescription());
    EXPECT_EQ(CString(L"Exit"), exit->GetTooltip());
    EXPECT_EQ(CString(L"E&xit"), exit->GetCaption());
    EXPECT_EQ(CString(L"Open"), open->GetCaption());  // no third part: the tooltip

    bar->GetControl(1)->SetAction(exit);
    PumpIdle();
    ASSERT_EQ(0u, bar->GetPendingWork() & tkpwLayout);
    exit->SetCaption(L"E&xit");
    EXPECT_EQ(0u, bar->GetPendingWork() & tkpwLayout);  // unchanged
    exit->SetCaption(L"Leave\tAlt+F4");
    EXPECT_EQ(CString(L"Leave"), bar->GetControl(1)->GetCaption());
    EXPECT_NE(0u, bar->GetPendingWork() & tkpwLayout);
    bar->GetControl(1)->SetAction(nullptr);
}

}  // namespace
