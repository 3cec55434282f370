// A command bar tracking under real keys and mouse: arrows, Home and End
// skip hidden and keyboard-excluded controls (a disabled one may become
// hot), right-to-left swaps the arrows, Escape leaves, the site hears the
// menu bar enter tracking and every key; mnemonic letters select or run;
// the caret hides while tracking; hover after its pause; the accessible
// states; a site may release the bar while hearing a key; the tracking loop
// ends on a press outside (which still reaches its window) and hands a quit
// on; a context popup returns its choice, keeps the menu under it locked or
// closes it, and unlocks it when it cannot open; a bar built and tracked on
// a second thread leaves nothing behind when the thread ends.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/MouseManager.h"

#include <thread>

namespace {

using namespace commandbartest;

// A button that counts its hover pauses.
class HoverButton : public CTKControlButton {
public:
    int hovers = 0;
    void OnMouseHover() override
    {
        ++hovers;
        CTKControlButton::OnMouseHover();
    }
};

// A top-level window that counts the presses it gets.
class PressTarget : public CWnd {
public:
    int presses = 0;
    explicit PressTarget(const CRect& rect)
    {
        CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW)), L"", WS_POPUP | WS_VISIBLE,
                 rect.left, rect.top, rect.Width(), rect.Height(), nullptr, nullptr);
    }
    ~PressTarget() override
    {
        if (m_hWnd) DestroyWindow();
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_LBUTTONDOWN) ++presses;
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
};

// A popup bar that opens as a small top-level window of its own at the
// popup point (or refuses to) and hides when it stops tracking.
class ContextPopup : public TestPopupBar {
public:
    BOOL refuse = FALSE;
    int lockSeen = -1;  // the opener's tracking lock while this was open
    CTKCommandBar* opener = nullptr;

    BOOL Popup(CTKControl*, BOOL) override
    {
        if (refuse) return FALSE;
        if (!m_hWnd) {
            RegisterWindowClass(nullptr, L"TKTestPopup", CS_DBLCLKS, nullptr, nullptr);
            if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"TKTestPopup", L"", WS_POPUP,
                          CRect(m_ptPopup, CSize(110, 70)), nullptr, 0))
                return FALSE;
        }
        ScreenDC dc;
        m_pControls->CalcPopupLayout(dc, 0, 0, CRect(2, 2, 2, 2));
        ShowWindow(SW_SHOWNOACTIVATE);
        if (opener) lockSeen = opener->m_nLockTrack;
        SetTrackingMode(TRUE, FALSE, FALSE);
        return TRUE;
    }
    BOOL SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard) override
    {
        BOOL changed = TestPopupBar::SetTrackingMode(mode, selectFirst, keyboard);
        if (!mode && m_hWnd) ShowWindow(SW_HIDE);
        return changed;
    }
};

// A button that runs its command when clicked from the keyboard.
class KeyButton : public CTKControlButton {
public:
    void OnClick(BOOL keyboard, CPoint) override
    {
        if (keyboard) OnExecute();
    }
};

// A popup left open by a fault is closed after a while, so that the test
// fails instead of waiting for ever.
CTKCommandBar* g_closeLate = nullptr;
void CALLBACK CloseLateFromTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (g_closeLate && g_closeLate->GetTrackingMode()) {
        ADD_FAILURE() << "the popup stayed open";
        g_closeLate->SetTrackingMode(0, TRUE, FALSE);
    }
}

void CALLBACK PressEscapeFromTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    Key(VK_ESCAPE, false);
    Key(VK_ESCAPE, true);
}

void CALLBACK PressDownEnterFromTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    for (WORD key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        Key(key, false);
        Key(key, true);
    }
}

void CALLBACK PostQuitFromTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    ::PostQuitMessage(7);
}

void CALLBACK ClickFromTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
}

class TrackingTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        bar->SetPaintManager(holder.pm);
        bar->SetType(tkbtMenuBar);
        bar->SetBarPosition(tkbpTop);
        const wchar_t* captions[] = {L"&File", L"&Edit", L"&View", L"&Tools", L"F&ind", L"&Help"};
        for (int i = 0; i < 6; ++i) {
            auto* button = new HoverButton;
            button->m_nType = tkctButton;
            button->m_nId = 3000 + i;
            button->SetCaption(captions[i]);
            bar->GetControls()->InsertAt(button);
        }
        bar->GetControl(1)->SetHideFlags(tkhfHidden);
        bar->GetControl(2)->m_dwFlags |= tkcfSkipFocus;
        bar->GetControl(3)->SetEnabled(FALSE);
        ASSERT_TRUE(bar->Create(&frame, CRect(10, 10, 560, 36)));
        frame.SetForegroundWindow();
        frame.SetFocus();
        PumpIdle();
    }
    void TearDown() override
    {
        if (bar.get() && bar->m_hWnd) bar->DestroyWindow();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }
    POINT Middle(int index)
    {
        CRect rect = bar->GetControl(index)->GetRect();
        return ScreenPoint(bar->m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y);
    }
    LONG State(LONG child)
    {
        VARIANT id, state;
        ::VariantInit(&id);
        id.vt = VT_I4;
        id.lVal = child;
        EXPECT_EQ(S_OK, bar->get_accState(id, &state));
        return state.lVal;
    }

    PaintManagerHolder holder;
    TestFrame frame;
    Owned<TestBar> bar;
};

TEST_F(TrackingTest, KeysMoveOverNavigableControlsAndEscapeLeaves)
{
    ASSERT_TRUE(::CreateCaret(frame.m_hWnd, nullptr, 2, 12));
    ::ShowCaret(frame.m_hWnd);
    bar->SetTrackingMode(1, TRUE, TRUE);
    EXPECT_EQ(1u, frame.Count(TKWM_TRACKINGMENUBAR));
    EXPECT_EQ(frame.m_hWnd, bar->m_hwndCaret);
    EXPECT_TRUE(CTKKeyboardManager::GetThreadInstance()->IsKeyboardHooked());
    EXPECT_EQ(0, bar->GetSelected());
    EXPECT_EQ(2, bar->GetControl(0)->GetSelected());

    // Hidden (1) and excluded (2) controls are skipped; the disabled one
    // (3) becomes hot.
    struct Step {
        WORD key;
        int hot;
    } steps[] = {{VK_RIGHT, 3}, {VK_RIGHT, 4}, {VK_RIGHT, 5}, {VK_RIGHT, 0}, {VK_LEFT, 5},
                 {VK_HOME, 0},  {VK_END, 5},   {VK_TAB, 0},   {VK_DOWN, 0}};
    int keys = 0;
    for (const Step& step : steps) {
        Press(step.key);
        ++keys;
        EXPECT_EQ(step.hot, bar->GetSelected()) << step.key;
    }
    EXPECT_EQ(static_cast<size_t>(keys), frame.Count(TKWM_TRACKINGKEYDOWN));

    // Right to left, the arrows swap.
    bar->ModifyStyleEx(0, WS_EX_LAYOUTRTL);
    Press(VK_LEFT);
    EXPECT_EQ(3, bar->GetSelected());
    Press(VK_RIGHT);
    EXPECT_EQ(0, bar->GetSelected());
    bar->ModifyStyleEx(WS_EX_LAYOUTRTL, 0);

    // Escape leaves: nothing hot, the keys go free, the caret comes back.
    Press(VK_ESCAPE);
    EXPECT_EQ(0, bar->GetTrackingMode());
    EXPECT_EQ(-1, bar->GetSelected());
    EXPECT_EQ(nullptr, bar->m_hwndCaret);
    EXPECT_FALSE(CTKKeyboardManager::GetThreadInstance()->IsKeyboardHooked());
    EXPECT_EQ(0, CTKMouseManager::GetThreadInstance()->GetTrackArray().GetSize());
    size_t heard = frame.Count(TKWM_TRACKINGKEYDOWN);
    Press(VK_RIGHT);
    EXPECT_EQ(heard, frame.Count(TKWM_TRACKINGKEYDOWN));
    ::DestroyCaret();
}

TEST_F(TrackingTest, ALetterSelectsAmongDuplicatesAndRunsAUniqueOne)
{
    bar->SetTrackingMode(1, TRUE, TRUE);
    // 'I' marks "F&ind" only: it runs at once and tracking ends.
    Press('I');
    EXPECT_EQ(1, frame.commandCount[3004]);
    bar->SetTrackingMode(0, TRUE, FALSE);

    // Two first letters 'F' without a marker of that letter: the next one
    // after the hot control is selected, nothing runs.
    bar->GetControl(4)->SetCaption(L"Find");
    bar->GetControl(0)->SetCaption(L"File");
    bar->SetTrackingMode(1, TRUE, TRUE);
    ASSERT_EQ(0, bar->GetSelected());
    Press('F');
    EXPECT_EQ(4, bar->GetSelected());
    EXPECT_EQ(0, frame.commandCount[3000] + frame.commandCount[3004] - 1);
    Press('F');
    EXPECT_EQ(0, bar->GetSelected());
    EXPECT_EQ(1, bar->GetTrackingMode());
    // The disabled control's letter finds nothing.
    Press('T');
    EXPECT_EQ(0, bar->GetSelected());
    EXPECT_EQ(0, frame.commandCount[3003]);
    bar->SetTrackingMode(0, TRUE, FALSE);
}

TEST_F(TrackingTest, TheMouseMakesAControlHotAndItHoversAfterThePause)
{
    auto* button = static_cast<HoverButton*>(bar->GetControl(4));
    MoveTo(Middle(4));
    EXPECT_EQ(4, bar->GetSelected());
    EXPECT_EQ(1, button->GetSelected());
    Pump(120);
    EXPECT_EQ(0, button->hovers);
    Pump(400);
    EXPECT_EQ(1, button->hovers);
    Pump(400);
    EXPECT_EQ(1, button->hovers);

    // Accessible states: the hot control, the others, the bar.
    EXPECT_EQ(0x300086, State(5));
    EXPECT_EQ(0x300000, State(1));
    EXPECT_EQ(0, State(0));
    bar->visible = FALSE;
    EXPECT_EQ(0x8000, State(0));
    EXPECT_EQ(0x308000, State(1));
    bar->visible = TRUE;

    // Leaving the bar lets the control go.
    MoveTo(ScreenPoint(frame.m_hWnd, 300, 200));
    EXPECT_TRUE(PumpUntil([&] { return bar->GetSelected() == -1; }, 500));
}

TEST_F(TrackingTest, TheTrackingLoopEndsOnAPressOutsideOrAQuit)
{
    PressTarget target(CRect(700, 300, 800, 400));
    Pump(30);
    MoveTo(750, 350);
    bar->SetTrackingMode(1, TRUE, TRUE);
    ::SetTimer(nullptr, 0, 50, ClickFromTimer);
    bar->PumpTrackingMessages();
    EXPECT_EQ(0, bar->GetTrackingMode());
    Pump(60);
    EXPECT_EQ(1, target.presses);

    bar->SetTrackingMode(1, TRUE, TRUE);
    ::SetTimer(nullptr, 0, 50, PostQuitFromTimer);
    bar->PumpTrackingMessages();
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
    EXPECT_EQ(1, bar->GetTrackingMode());
    bar->SetTrackingMode(0, TRUE, FALSE);
}

TEST_F(TrackingTest, TheManagerFindsActivatesAndAnswersAltLetters)
{
    Owned<TestBar> second;
    second->SetPaintManager(holder.pm);
    AddButtons(second, 2, 4000);
    second->GetControl(0)->SetCaption(L"&Alpha");
    second->GetControl(1)->SetCaption(L"&Beta");
    ASSERT_TRUE(second->Create(&frame, CRect(10, 40, 300, 66)));
    {
        // Under a manager, commands without a handler are disabled.
        for (UINT id = 3000; id <= 3005; ++id) frame.commands.insert(id);
        CTKCommandBarManager manager;
        manager.SetSite(&frame);
        bar->SetBarID(5);
        manager.AddCommandBar(bar);
        EXPECT_TRUE(manager.ActivateBar(bar, 0));
        EXPECT_EQ(0, bar->GetSelected());
        // One bar: nothing to move to.
        EXPECT_FALSE(manager.ActivateBar(bar, 1));
        manager.CloseTrackedPopups();
        manager.AddCommandBar(second);

        EXPECT_EQ(nullptr, manager.FindBarById(0));
        EXPECT_EQ(bar.get(), manager.FindBarById(5));
        EXPECT_EQ(1, manager.GetNextVisibleBar(0, 1));
        EXPECT_EQ(0, manager.GetNextVisibleBar(1, 1));
        EXPECT_EQ(1, manager.GetNextVisibleBar(-1, -1));
        second->visible = FALSE;
        EXPECT_EQ(0, manager.GetNextVisibleBar(0, 1));
        EXPECT_EQ(0, manager.GetNextVisibleBar(-1, 1));
        second->visible = TRUE;

        // Ctrl+Tab moves keyboard tracking to the next bar.
        manager.ActivateBar(bar, 0);
        KeyDown(VK_CONTROL);
        Press(VK_TAB);
        KeyUp(VK_CONTROL);
        EXPECT_EQ(0, bar->GetTrackingMode());
        EXPECT_EQ(1, second->GetTrackingMode());
        EXPECT_EQ(0, second->GetSelected());
        manager.CloseTrackedPopups();
        EXPECT_EQ(0, second->GetTrackingMode());

        // Alt+letter: the menu bar's unique mnemonic runs, duplicate first
        // letters only select.
        EXPECT_TRUE(manager.OnFrameAccelerator('H'));
        EXPECT_EQ(1, frame.commandCount[3005]);
        manager.CloseTrackedPopups();
        bar->GetControl(4)->SetCaption(L"Find");
        bar->GetControl(0)->SetCaption(L"File");
        EXPECT_TRUE(manager.OnFrameAccelerator('F'));
        EXPECT_EQ(1, bar->GetTrackingMode());
        EXPECT_EQ(0, frame.commandCount[3000] + frame.commandCount[3004]);
        manager.CloseTrackedPopups();
        EXPECT_FALSE(manager.OnFrameAccelerator('Q'));
        // Bit 1 goes on over the other shown bars; bit 4 wants a marker.
        EXPECT_FALSE(manager.OnFrameAccelerator('B'));
        manager.m_options.nKeyboardCuesUse = 1;
        EXPECT_TRUE(manager.OnFrameAccelerator('B'));
        EXPECT_EQ(1, frame.commandCount[4001]);
        manager.CloseTrackedPopups();
        manager.m_options.nKeyboardCuesUse = 4;
        EXPECT_FALSE(manager.OnFrameAccelerator('F'));
        EXPECT_EQ(0, bar->GetTrackingMode());
        manager.m_options.nKeyboardCuesUse = 2;
        EXPECT_FALSE(manager.OnFrameAccelerator('H'));
        EXPECT_EQ(1, frame.commandCount[3005]);

        // The update pass disables what nobody handles, but not while the
        // user customises.
        frame.commands.insert(4001);
        second->UpdateCommandState();
        EXPECT_EQ(0, second->GetControl(0)->GetEnabled());
        EXPECT_EQ(1, second->GetControl(1)->GetEnabled());
        CCmdTarget context;
        manager.SetCustomizeMode(&context);
        second->UpdateCommandState();
        EXPECT_EQ(1, second->GetControl(0)->GetEnabled());
        manager.SetCustomizeMode(nullptr);

        // Underlines change only with their option, and show while the
        // user customises.
        manager.SetKeyboardCuesVisible(FALSE);
        EXPECT_TRUE(manager.IsKeyboardCuesVisible());
        manager.m_bHideKeyboardCues = TRUE;
        manager.SetKeyboardCuesVisible(FALSE);
        EXPECT_FALSE(manager.IsKeyboardCuesVisible());
        manager.SetCustomizeMode(&context);
        EXPECT_TRUE(manager.IsKeyboardCuesVisible());
        manager.SetCustomizeMode(nullptr);
        EXPECT_FALSE(manager.IsKeyboardCuesVisible());
    }
    if (second->m_hWnd) second->DestroyWindow();
}

TEST_F(TrackingTest, ASiteMayReleaseTheBarWhileHearingAKey)
{
    bar->SetTrackingMode(1, TRUE, TRUE);
    frame.siteAnswer = [&](UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == TKWM_TRACKINGKEYDOWN && bar.get()) bar.Forget()->InternalRelease();
        return 0;
    };
    Press(VK_RIGHT);
    EXPECT_EQ(nullptr, bar.get());
    EXPECT_FALSE(CTKKeyboardManager::GetThreadInstance()->IsKeyboardHooked());
    EXPECT_EQ(0, CTKMouseManager::GetThreadInstance()->GetTrackArray().GetSize());
    frame.siteAnswer = nullptr;
}

TEST_F(TrackingTest, AContextPopupReturnsItsChoiceAndKeepsOrClosesTheMenuUnderIt)
{
    CTKCommandBarManager manager;
    manager.SetSite(&frame);
    manager.AddCommandBar(bar);
    Owned<ContextPopup> popup;
    popup->SetPaintManager(holder.pm);
    popup->SetCommandBarManager(&manager);
    popup->SetType(tkbtPopup);
    for (int i = 0; i < 3; ++i) {
        auto* button = new KeyButton;
        button->m_nId = 5000 + i;
        popup->GetControls()->InsertAt(button);
        frame.commands.insert(5000 + i);
    }
    popup->opener = bar;
    g_closeLate = popup;
    auto track = [&](UINT flags, TIMERPROC during) {
        ::SetTimer(nullptr, 0, 60, during);
        UINT_PTR late = ::SetTimer(nullptr, 0, 3000, CloseLateFromTimer);
        BOOL result = CTKCommandBarManager::TrackPopupBar(popup, flags, 100, 100, &frame);
        ::KillTimer(nullptr, late);
        return result;
    };

    // Refused while a menu tracks: FALSE, the menu stays open and unlocked.
    bar->SetTrackingMode(1, TRUE, TRUE);
    popup->refuse = TRUE;
    EXPECT_FALSE(CTKCommandBarManager::TrackPopupBar(popup, TPM_RECURSE | TPM_RETURNCMD, 100, 100, &frame));
    EXPECT_EQ(0, bar->m_nLockTrack);
    EXPECT_EQ(1, bar->GetTrackingMode());
    EXPECT_FALSE(manager.GetMouseManager()->m_bSkipNextButtonUp);
    popup->refuse = FALSE;

    // Recursive: the menu stays open under the popup, locked, and is
    // unlocked after; Escape chooses nothing.
    EXPECT_EQ(0, track(TPM_RECURSE | TPM_RETURNCMD, PressEscapeFromTimer));
    EXPECT_EQ(1, popup->lockSeen);
    EXPECT_EQ(0, bar->m_nLockTrack);
    EXPECT_EQ(1, bar->GetTrackingMode());
    EXPECT_EQ(0, popup->GetTrackingMode());

    // Not recursive: the menu closes first; the chosen id comes back and
    // nothing runs.
    EXPECT_EQ(5001, track(TPM_RETURNCMD, PressDownEnterFromTimer));
    EXPECT_EQ(0, bar->GetTrackingMode());
    EXPECT_EQ(0, popup->lockSeen);
    EXPECT_EQ(0, frame.commandCount[5001]);
    EXPECT_EQ(0, popup->GetTrackingMode());

    // Without TPM_RETURNCMD the choice runs and the answer is TRUE.
    EXPECT_EQ(TRUE, track(0, PressDownEnterFromTimer));
    EXPECT_EQ(1, frame.commandCount[5001]);

    // A quit while the popup is open ends it and reaches the outer loop.
    EXPECT_EQ(TRUE, track(0, PostQuitFromTimer));
    EXPECT_EQ(0, popup->GetTrackingMode());
    MSG msg;
    EXPECT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    g_closeLate = nullptr;
    popup->DestroyWindow();
}

// A watcher that stays on its window's hook until the window's thread ends.
class Watcher : public CTKHookManagerHookAble {
public:
    int OnHookMessage(HWND, UINT, WPARAM&, LPARAM&, LRESULT&) override { return 0; }
};

TEST(SecondThreadTest, ABarTrackedOnAnotherThreadLeavesNothingBehind)
{
    const LONG keyboards = CTKKeyboardManager::GetInstanceCount();
    const LONG mice = CTKMouseManager::GetInstanceCount();
    const INT_PTR sinks = CTKHookManager::GetInstance()->GetSinkCount();
    static Watcher watcher;
    HWND frameWnd = nullptr;
    bool tracked = false;
    bool hooked = false;
    LONG keyboardsWhileTracking = 0;
    LONG miceWhileTracking = 0;
    WPARAM quitCode = 0;
    // The thread's frame takes the activation from this thread's windows:
    // this thread pumps meanwhile.
    std::thread second([&] {
        PaintManagerHolder holder;
        CWnd frame;
        frame.CreateEx(0, AfxRegisterWndClass(0), L"Second thread", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                       CRect(660, 40, 960, 240), nullptr, 0);
        {
            Owned<TestBar> bar;
            bar->SetPaintManager(holder.pm);
            AddButtons(bar, 3);
            if (!bar->Create(&frame, CRect(4, 4, 200, 30))) return;
            CTKHookManager::GetInstance()->SetHook(frame.m_hWnd, bar);
            CTKHookManager::GetInstance()->SetHook(frame.m_hWnd, &watcher);
            bar->SetTrackingMode(1, TRUE, TRUE);
            tracked = bar->GetSelected() == 0;
            CTKKeyboardManager* keys = CTKKeyboardManager::GetThreadInstance(FALSE);
            hooked = keys && keys->IsKeyboardHooked();
            keyboardsWhileTracking = CTKKeyboardManager::GetInstanceCount();
            miceWhileTracking = CTKMouseManager::GetInstanceCount();
            ::SetTimer(nullptr, 0, 50, PostQuitFromTimer);
            bar->PumpTrackingMessages();
            MSG msg;
            if (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) quitCode = msg.wParam;
        }  // the bar goes while it still tracks
        // The frame window goes with the thread, its watcher still on it.
        frameWnd = frame.Detach();
    });
    JoinPumping(second);

    EXPECT_TRUE(tracked);
    EXPECT_TRUE(hooked);
    EXPECT_EQ(7u, quitCode);
    EXPECT_EQ(keyboards + 1, keyboardsWhileTracking);
    EXPECT_EQ(mice + 1, miceWhileTracking);
    // The thread's managers were destroyed with it.
    EXPECT_EQ(keyboards, CTKKeyboardManager::GetInstanceCount());
    EXPECT_EQ(mice, CTKMouseManager::GetInstanceCount());
    EXPECT_FALSE(::IsWindow(frameWnd));
    // The dead window's hook goes at the next hook made.
    CWnd here;
    here.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    CTKHookManager::GetInstance()->SetHook(here.m_hWnd, &watcher);
    CTKHookManager::GetInstance()->RemoveHook(here.m_hWnd, &watcher);
    here.DestroyWindow();
    EXPECT_EQ(sinks, CTKHookManager::GetInstance()->GetSinkCount());
    LiveCounts counts;
    EXPECT_TRUE(counts.IsZero()) << counts;
}

}  // namespace


