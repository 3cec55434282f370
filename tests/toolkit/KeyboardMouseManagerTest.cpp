// The thread's keyboard and mouse managers under real input: hook clients
// passing or swallowing keys, a held Alt closing the popups once, repeated
// moves at one point, clicks outside the tracked bars (and on a trusted
// window), the fresh move after the last bar leaves, the mouse-leave timer,
// a bar that stays listed after being told; the matching of characters to
// keys and mnemonic markers; per-thread objects gone with their thread.
#include <gtest/gtest.h>

#include "platform/mfc/ThreadLocal.h"
#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/MouseManager.h"

#include <atomic>
#include <thread>

namespace {

using namespace commandbartest;

// A bar that counts how often it is told that its tracking is lost; a
// stubborn one stays tracked.
class TrackBar : public TestBar {
public:
    int lost = 0;
    bool stubborn = false;
    int moves = 0;
    void OnTrackLost() override
    {
        ++lost;
        if (!stubborn) CTKCommandBar::OnTrackLost();
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_MOUSEMOVE) ++moves;
        return TestBar::OnWndMsg(message, wParam, lParam, result);
    }
};

// A client that answers every key as told and counts them.
struct KeyClient : CTKHookManagerHookAble {
    explicit KeyClient(int answer) : answer(answer) {}
    int OnHookMessage(HWND, UINT message, WPARAM&, LPARAM&, LRESULT&) override
    {
        if (message == WM_KEYDOWN) ++keys;
        return answer;
    }
    int answer;
    int keys = 0;
};

// A top-level window that counts its key-downs and mouse messages.
class CountingWnd : public CWnd {
public:
    int keyDowns = 0, moves = 0, leaves = 0, presses = 0;
    explicit CountingWnd(const CRect& rect, UINT classStyle = 0)
    {
        CreateEx(0, AfxRegisterWndClass(classStyle, ::LoadCursorW(nullptr, IDC_ARROW)), L"", WS_POPUP | WS_VISIBLE,
                 rect.left, rect.top, rect.Width(), rect.Height(), nullptr, nullptr);
    }
    ~CountingWnd() override
    {
        if (m_hWnd) DestroyWindow();
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_KEYDOWN) ++keyDowns;
        if (message == WM_MOUSEMOVE) ++moves;
        if (message == WM_MOUSELEAVE) ++leaves;
        if (message == WM_LBUTTONDOWN) ++presses;
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
};

class ManagersTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        mouse = CTKMouseManager::GetThreadInstance();
        keyboard = CTKKeyboardManager::GetThreadInstance();
        bar1.Create(&frame, CRect(0, 0, 200, 30));
        bar2.Create(&frame, CRect(0, 40, 200, 70));
        Pump(30);
    }
    void TearDown() override
    {
        mouse->SendTrackLostRecurse();
        EXPECT_EQ(0, mouse->GetTrackArray().GetSize());
        EXPECT_FALSE(keyboard->IsKeyboardHooked());
    }
    TestFrame frame;
    TrackBar bar1, bar2;
    CTKMouseManager* mouse = nullptr;
    CTKKeyboardManager* keyboard = nullptr;
};

TEST_F(ManagersTest, ClientsPassOrSwallowKeysAndHooksLiveWithThem)
{
    CountingWnd target(CRect(300, 300, 400, 400));
    target.SetForegroundWindow();
    target.SetFocus();
    Pump(30);
    KeyClient passing(2), swallowing(0);
    keyboard->HookKeyboard(&passing);
    keyboard->HookKeyboard(&passing);
    ASSERT_EQ(1, keyboard->m_lstHookClients.GetCount());
    ASSERT_TRUE(keyboard->IsKeyboardHooked());
    Press('K');
    EXPECT_EQ(1, passing.keys);
    EXPECT_EQ(1, target.keyDowns);
    // The newest client is asked first; one answering 0 leaves the key to
    // the older ones, one answering 1 eats it.
    keyboard->HookKeyboard(&swallowing);
    Press('K');
    EXPECT_EQ(1, swallowing.keys);
    EXPECT_EQ(2, passing.keys);
    EXPECT_EQ(2, target.keyDowns);
    KeyClient eating(1);
    keyboard->HookKeyboard(&eating);
    Press('K');
    EXPECT_EQ(1, eating.keys);
    EXPECT_EQ(2, passing.keys);
    EXPECT_EQ(2, target.keyDowns);
    keyboard->UnhookKeyboard(&eating);
    // Alone, a client answering 0 swallows every key.
    keyboard->UnhookKeyboard(&passing);
    Press('K');
    EXPECT_EQ(2, swallowing.keys);
    EXPECT_EQ(2, target.keyDowns);
    keyboard->HookKeyboard(&passing);
    keyboard->UnhookKeyboard(&swallowing);
    EXPECT_TRUE(keyboard->IsKeyboardHooked());
    keyboard->UnhookKeyboard(&passing);
    EXPECT_FALSE(keyboard->IsKeyboardHooked());
    Press('K');
    EXPECT_EQ(3, target.keyDowns);
}

TEST_F(ManagersTest, HeldAltClosesThePopupsOnce)
{
    // The focus in a window without a system menu: Alt's release opens none.
    CountingWnd target(CRect(300, 300, 400, 400));
    target.SetForegroundWindow();
    target.SetFocus();
    KeyClient client(2);
    keyboard->HookKeyboard(&client);
    bar1.SetTrackingMode(TRUE);
    bar2.SetTrackingMode(TRUE);
    ASSERT_EQ(2, mouse->GetTrackArray().GetSize());
    KeyDown(VK_MENU);
    EXPECT_EQ(1, bar1.lost);
    EXPECT_EQ(1, bar2.lost);
    KeyDown(VK_MENU);  // held: the popups are closed already
    KeyDown(VK_MENU);
    KeyUp(VK_MENU);
    EXPECT_EQ(1, bar1.lost);
    EXPECT_EQ(1, bar2.lost);
    EXPECT_EQ(0, client.keys);
    // While the mouse manager is locked (a drag), Alt goes to the clients
    // (this one newer than the tracking bar, which would eat it).
    bar1.SetTrackingMode(TRUE);
    keyboard->UnhookKeyboard(&client);
    keyboard->HookKeyboard(&client);
    ++mouse->m_nLock;
    KeyDown(VK_MENU);
    KeyUp(VK_MENU);
    --mouse->m_nLock;
    EXPECT_EQ(1, bar1.lost);
    EXPECT_EQ(1, client.keys);
    keyboard->UnhookKeyboard(&client);
}

TEST_F(ManagersTest, OutsideClickClosesAllTrustedWindowNone)
{
    CountingWnd outside(CRect(300, 300, 400, 400));
    CountingWnd trusted(CRect(420, 300, 520, 400));
    mouse->AddTrustedWindow(trusted.m_hWnd);
    bar1.SetTrackingMode(TRUE);
    bar2.SetTrackingMode(TRUE);
    Click(CPoint(470, 350));
    EXPECT_EQ(0, bar1.lost);
    EXPECT_EQ(1, trusted.presses);
    // A click inside a tracked bar keeps it.
    CRect rect;
    bar2.GetWindowRect(&rect);
    Click(rect.CenterPoint());
    EXPECT_EQ(0, bar2.lost);
    Click(CPoint(350, 350));
    EXPECT_EQ(1, bar1.lost);
    EXPECT_EQ(1, bar2.lost);
    EXPECT_EQ(0, mouse->GetTrackArray().GetSize());
    mouse->RemoveTrustedWindow(trusted.m_hWnd);
    EXPECT_EQ(0, mouse->m_arrTrusted.GetSize());
}

TEST_F(ManagersTest, DuplicateMovesAreEatenAndTheLastRemovalYieldsAMove)
{
    CountingWnd target(CRect(300, 300, 400, 400));
    MoveTo(350, 350);
    bar1.SetTrackingMode(TRUE);
    target.moves = 0;
    // Putting the cursor where it is gives a move; the hook eats it.
    ::SetCursorPos(350, 350);
    Pump(30);
    ::SetCursorPos(350, 350);
    Pump(30);
    EXPECT_EQ(0, target.moves);
    // Moves outside the bars go to the tracked bars too.
    bar1.moves = 0;
    MoveTo(360, 360);
    EXPECT_EQ(1, target.moves);
    EXPECT_GE(bar1.moves, 1);
    bar1.SetTrackingMode(FALSE);
    EXPECT_EQ(CPoint(-1, -1), CTKMouseManager::s_ptLastMouse);
    Pump(30);
    EXPECT_EQ(2, target.moves);
}

TEST_F(ManagersTest, BarStillListedAfterBeingToldIsTakenOut)
{
    bar1.stubborn = true;
    bar1.SetTrackingMode(TRUE);
    bar2.SetTrackingMode(TRUE);
    mouse->SendTrackLostRecurse();
    EXPECT_EQ(1, bar1.lost);
    EXPECT_EQ(1, bar2.lost);
    EXPECT_EQ(0, mouse->GetTrackArray().GetSize());
    // Locks and the bars outside them (the stubborn bar leaves first).
    bar1.stubborn = false;
    bar1.SetTrackingMode(FALSE);
    bar1.SetTrackingMode(TRUE);
    EXPECT_FALSE(mouse->IsBarOutsideTracking(&bar1));
    EXPECT_TRUE(mouse->IsBarOutsideTracking(&bar2));
    mouse->LockTrackRecurse(TRUE);
    bar2.SetTrackingMode(TRUE);
    EXPECT_TRUE(mouse->IsBarOutsideTracking(&bar1));
    mouse->CloseUnlockedTracked();
    EXPECT_EQ(1, mouse->GetTrackArray().GetSize());
    EXPECT_EQ(2, bar2.lost);
    mouse->LockTrackRecurse(FALSE);
    EXPECT_EQ(0, bar1.m_nLockTrack);
}

TEST_F(ManagersTest, MouseLeaveWhenThePointerHasGone)
{
    CountingWnd first(CRect(300, 300, 400, 400)), second(CRect(420, 300, 520, 400));
    MoveTo(350, 350);
    mouse->TrackMouseLeave(first.m_hWnd);
    Pump(120);
    EXPECT_EQ(0, first.leaves);
    MoveTo(600, 350);
    EXPECT_TRUE(PumpUntil([&] { return first.leaves == 1; }, 500));
    EXPECT_EQ(nullptr, mouse->m_hWndMouseOver);
    // A new window tells the previous one at once.
    MoveTo(350, 350);
    mouse->TrackMouseLeave(first.m_hWnd);
    mouse->TrackMouseLeave(second.m_hWnd);
    EXPECT_EQ(2, first.leaves);
    mouse->TrackMouseLeave(nullptr);
    EXPECT_EQ(1, second.leaves);
}

TEST(KeyMatchingTest, CharactersMatchKeysAndMnemonicMarkers)
{
    struct Case {
        WCHAR ch;
        UINT key;
        BOOL match;
    };
    const Case keys[] = {
        {L'a', 'A', TRUE},        {L'A', 'A', TRUE},          {L'b', 'A', FALSE},
        {L'5', VK_NUMPAD5, TRUE}, {L'6', VK_NUMPAD5, FALSE},  {L'!', '1', TRUE},
        {L'1', '1', TRUE},        {L'x', VK_F1, FALSE},       {L'=', VK_OEM_PLUS, TRUE},
    };
    for (const Case& c : keys) EXPECT_EQ(c.match, CompareAccelKey(c.ch, c.key)) << char(c.ch) << " " << c.key;

    struct Marker {
        LPCWSTR text;
        int index;
    };
    const Marker markers[] = {{L"&File", 0}, {L"A && &B", 5}, {L"A&&B", -1}, {L"", -1}, {L"Save &As", 5}};
    for (const Marker& m : markers) EXPECT_EQ(m.index, FindMnemonicIndex(m.text));
}

TEST(KeyMatchingTest, DescendantsFollowParentsAndOwners)
{
    CountingWnd owner(CRect(10, 10, 50, 50));
    HWND popup = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, owner.m_hWnd, nullptr, nullptr, nullptr);
    HWND child = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, popup, nullptr, nullptr, nullptr);
    EXPECT_TRUE(IsDescendantWindow(owner.m_hWnd, child));
    EXPECT_TRUE(IsDescendantWindow(child, child));
    EXPECT_FALSE(IsDescendantWindow(child, owner.m_hWnd));
    ::DestroyWindow(popup);
}

// Per-thread objects go when their thread ends.
struct ThreadObject : CNoTrackObject {
    static std::atomic<int> live;
    ThreadObject() { ++live; }
    ~ThreadObject() override { --live; }
};
std::atomic<int> ThreadObject::live{0};

TEST(ThreadLocalTest, EachThreadHasItsOwnObjectGoneWithTheThread)
{
    static CThreadLocal<ThreadObject> holder;
    ThreadObject* mine = holder.GetData();
    EXPECT_EQ(mine, holder.GetData());
    ThreadObject* theirs = nullptr;
    bool hadNone = false;
    std::thread([&] {
        hadNone = holder.GetDataNA() == nullptr;
        theirs = holder.GetData();
        EXPECT_EQ(2, ThreadObject::live.load());
    }).join();
    EXPECT_TRUE(hadNone);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(1, ThreadObject::live.load());
}

TEST(ThreadLocalTest, ManagersDestroyedAtExitGoOnceWithTheirHooks)
{
    // What the exit clean-up does for the thread that ends the process,
    // here on a thread of its own.
    const LONG mice = CTKMouseManager::GetInstanceCount();
    const LONG keyboards = CTKKeyboardManager::GetInstanceCount();
    std::thread([&] {
        CTKMouseManager* mouse = CTKMouseManager::GetThreadInstance();
        CTKKeyboardManager* keyboard = CTKKeyboardManager::GetThreadInstance();
        keyboard->HookKeyboard(nullptr);
        EXPECT_TRUE(mouse->m_hHookMouse && keyboard->IsKeyboardHooked());
        EXPECT_EQ(mice + 1, CTKMouseManager::GetInstanceCount());
        CTKMouseManager::DestroyThreadInstance();
        CTKKeyboardManager::DestroyThreadInstance();
        EXPECT_EQ(mice, CTKMouseManager::GetInstanceCount());
        EXPECT_EQ(keyboards, CTKKeyboardManager::GetInstanceCount());
        EXPECT_EQ(nullptr, CTKMouseManager::GetThreadInstance(FALSE));
        EXPECT_EQ(nullptr, CTKKeyboardManager::GetThreadInstance(FALSE));
        CTKMouseManager::DestroyThreadInstance();  // none left: nothing happens
    }).join();
    // The thread's end deleted nothing twice.
    EXPECT_EQ(mice, CTKMouseManager::GetInstanceCount());
    EXPECT_EQ(keyboards, CTKKeyboardManager::GetInstanceCount());
}

}  // namespace
