// The hook manager on plain windows: the order in which its objects are
// asked and what their answers do, one registration per object, chains of
// subclassers that come and go in any order (those that know the removal
// message and those that do not), the window's end, windows of a thread that
// ended, and the current message seen inside the objects.
#include <gtest/gtest.h>

#include "toolkit/commandbars/HookManager.h"

#include <thread>
#include <vector>

namespace {

// The window under the hooks: counts what reaches its own procedure.
int g_windowProcCalls = 0;
const UINT kProbe = WM_APP + 7;

LRESULT CALLBACK ProbeWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbe) {
        ++g_windowProcCalls;
        return 100;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

HWND CreateProbeWindow()
{
    static ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ProbeWindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HookManagerProbe";
        return ::RegisterClassW(&wc);
    }();
    (void)atom;
    return ::CreateWindowExW(0, L"HookManagerProbe", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

// Records the order it is asked in and answers as told.
struct Watcher : CTKHookManagerHookAble {
    Watcher(std::vector<int>* log, int id, int answer) : log(log), id(id), answer(answer) {}
    int OnHookMessage(HWND, UINT message, WPARAM&, LPARAM&, LRESULT& result) override
    {
        if (message != kProbe) return NotHandled;
        log->push_back(id);
        if (answer == Handled) result = 55;
        return answer;
    }
    std::vector<int>* log;
    int id;
    int answer;
};

// Another party's subclassing over whatever is installed. One that knows
// the removal message takes the leaving procedure's predecessor.
struct ForeignSubclass {
    static ForeignSubclass* s_current;
    HWND hWnd = nullptr;
    WNDPROC previous = nullptr;
    bool knowsRemoval = false;
    int probes = 0;
    int removalMessages = 0;

    void Install(HWND h, bool knows)
    {
        hWnd = h;
        knowsRemoval = knows;
        s_current = this;
        previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    // Leaves the way the hook manager does: the message first.
    void Remove()
    {
        ::SendMessageW(hWnd, WM_HOOKMANAGER_SINKREMOVED, reinterpret_cast<WPARAM>(&Proc),
                       reinterpret_cast<LPARAM>(previous));
        s_current = nullptr;
    }
    static LRESULT CALLBACK Proc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
    {
        ForeignSubclass* self = s_current;
        if (self && message == kProbe) ++self->probes;
        if (self && message == WM_HOOKMANAGER_SINKREMOVED) {
            ++self->removalMessages;
            if (self->knowsRemoval && wParam == reinterpret_cast<WPARAM>(self->previous)) {
                self->previous = reinterpret_cast<WNDPROC>(lParam);
                return 1;
            }
        }
        WNDPROC next = self ? self->previous : ProbeWindowProc;
        return ::CallWindowProcW(next, h, message, wParam, lParam);
    }
};
ForeignSubclass* ForeignSubclass::s_current = nullptr;

WNDPROC CurrentProc(HWND hWnd)
{
    return reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC));
}

class HookManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_windowProcCalls = 0;
        hWnd = CreateProbeWindow();
        ASSERT_TRUE(hWnd);
    }
    void TearDown() override
    {
        if (::IsWindow(hWnd)) ::DestroyWindow(hWnd);
        EXPECT_EQ(0, Manager()->GetSinkCount());
    }
    static CTKHookManager* Manager() { return CTKHookManager::GetInstance(); }
    HWND hWnd = nullptr;
};

TEST_F(HookManagerTest, LastAddedAskedFirstAndAnswersDecideWhoRuns)
{
    struct Case {
        int firstAnswer, secondAnswer;
        std::vector<int> asked;
        int windowProcCalls;
        LRESULT result;
    };
    const Case cases[] = {
        {0, 0, {2, 1}, 1, 100},  // nobody handles it: both asked, the window answers
        {0, 2, {2}, 1, 100},     // the last added stops the asking, the window runs
        {1, 0, {2, 1}, 0, 55},   // the first handles it: its result, no window procedure
        {0, 1, {2}, 0, 55},
    };
    for (const Case& c : cases) {
        std::vector<int> log;
        Watcher first(&log, 1, c.firstAnswer), second(&log, 2, c.secondAnswer);
        Manager()->SetHook(hWnd, &first);
        Manager()->SetHook(hWnd, &second);
        Manager()->SetHook(hWnd, &second);  // registered once
        ASSERT_EQ(2, Manager()->Lookup(hWnd)->GetSize());
        g_windowProcCalls = 0;
        EXPECT_EQ(c.result, ::SendMessageW(hWnd, kProbe, 0, 0));
        EXPECT_EQ(c.asked, log);
        EXPECT_EQ(c.windowProcCalls, g_windowProcCalls);
        Manager()->RemoveHookAll(&first);
        EXPECT_EQ(1, Manager()->GetSinkCount());
        Manager()->RemoveHook(hWnd, &second);
        // The last one out gives the window its own procedure back.
        EXPECT_EQ(0, Manager()->GetSinkCount());
        EXPECT_EQ(reinterpret_cast<WNDPROC>(ProbeWindowProc), CurrentProc(hWnd));
    }
}

TEST_F(HookManagerTest, ObjectsSeeTheMessageAsTheCurrentOneAndMayLeaveWhileAsked)
{
    struct Leaver : CTKHookManagerHookAble {
        HWND window = nullptr;
        UINT seen = 0;
        int OnHookMessage(HWND hWnd, UINT message, WPARAM&, LPARAM&, LRESULT&) override
        {
            if (message != kProbe) return NotHandled;
            seen = CWnd::GetCurrentMessage()->message;
            window = CWnd::GetCurrentMessage()->hwnd;
            CTKHookManager::GetInstance()->RemoveHook(hWnd, this);  // the sink goes with it
            return NotHandled;
        }
    };
    MSG before = *CWnd::GetCurrentMessage();
    std::vector<int> log;
    Watcher* older = new Watcher(&log, 1, 0);
    older->m_bAutoDestroy = TRUE;  // deleted by the manager
    Leaver leaver;
    Manager()->SetHook(hWnd, older);
    Manager()->SetHook(hWnd, &leaver);
    Manager()->RemoveHook(hWnd, older);
    EXPECT_EQ(100, ::SendMessageW(hWnd, kProbe, 0, 0));
    EXPECT_EQ(kProbe, leaver.seen);
    EXPECT_EQ(hWnd, leaver.window);
    EXPECT_EQ(before.message, CWnd::GetCurrentMessage()->message);
    EXPECT_EQ(0, Manager()->GetSinkCount());
    EXPECT_EQ(1, g_windowProcCalls);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(ProbeWindowProc), CurrentProc(hWnd));
}

TEST_F(HookManagerTest, StackedSubclassersRepairTheChainInEitherOrder)
{
    std::vector<int> log;
    Watcher watcher(&log, 1, 0);

    // Ours first, a subclasser that knows the message over it; ours leaves.
    Manager()->SetHook(hWnd, &watcher);
    ForeignSubclass outer;
    outer.Install(hWnd, true);
    Manager()->RemoveHook(hWnd, &watcher);
    EXPECT_EQ(0, Manager()->GetSinkCount());
    EXPECT_EQ(reinterpret_cast<WNDPROC>(&ForeignSubclass::Proc), CurrentProc(hWnd));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(ProbeWindowProc), outer.previous);
    EXPECT_EQ(100, ::SendMessageW(hWnd, kProbe, 0, 0));
    EXPECT_EQ(1, outer.probes);
    EXPECT_TRUE(log.empty());

    // Ours over the subclasser; the subclasser leaves first.
    Manager()->SetHook(hWnd, &watcher);
    outer.Remove();
    EXPECT_EQ(reinterpret_cast<WNDPROC>(ProbeWindowProc), Manager()->Lookup(hWnd)->m_pOldWndProc);
    g_windowProcCalls = 0;
    EXPECT_EQ(100, ::SendMessageW(hWnd, kProbe, 0, 0));
    EXPECT_EQ(1, g_windowProcCalls);
    EXPECT_EQ(1u, log.size());
    Manager()->RemoveHook(hWnd, &watcher);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(ProbeWindowProc), CurrentProc(hWnd));
}

TEST_F(HookManagerTest, SubclasserIgnoringTheMessageIsKeptAndTheHookPassesThroughUntilTheWindowGoes)
{
    std::vector<int> log;
    Watcher watcher(&log, 1, 0);
    Manager()->SetHook(hWnd, &watcher);
    ForeignSubclass outer;
    outer.Install(hWnd, false);
    Manager()->RemoveHook(hWnd, &watcher);
    // Putting the window's procedure back would cut the subclasser out.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(&ForeignSubclass::Proc), CurrentProc(hWnd));
    EXPECT_EQ(1, outer.removalMessages);
    EXPECT_EQ(100, ::SendMessageW(hWnd, kProbe, 0, 0));
    EXPECT_EQ(1, outer.probes);
    EXPECT_EQ(1, g_windowProcCalls);  // through the hook, which passes it on
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(1, Manager()->GetSinkCount());
    // The window's end takes the pass-through hook without a message.
    ::DestroyWindow(hWnd);
    EXPECT_EQ(0, Manager()->GetSinkCount());
    EXPECT_EQ(1, outer.removalMessages);
}

TEST_F(HookManagerTest, WindowEndRemovesTheHookWithoutTheMessage)
{
    std::vector<int> log;
    Watcher watcher(&log, 1, 0);
    ForeignSubclass inner;
    inner.Install(hWnd, true);
    Manager()->SetHook(hWnd, &watcher);
    ::DestroyWindow(hWnd);
    EXPECT_EQ(0, Manager()->GetSinkCount());
    EXPECT_EQ(0, inner.removalMessages);
    ForeignSubclass::s_current = nullptr;
}

TEST_F(HookManagerTest, HooksOfWindowsWhoseThreadEndedAreDropped)
{
    std::vector<int> log;
    Watcher watcher(&log, 1, 0);
    HWND gone = nullptr;
    std::thread([&] {
        gone = CreateProbeWindow();
        Manager()->SetHook(gone, &watcher);
    }).join();
    // The window went with its thread, without WM_NCDESTROY.
    ASSERT_FALSE(::IsWindow(gone));
    EXPECT_EQ(1, Manager()->GetSinkCount());
    Manager()->SetHook(hWnd, &watcher);
    EXPECT_EQ(1, Manager()->GetSinkCount());
    EXPECT_EQ(nullptr, Manager()->Lookup(gone));
    Manager()->RemoveHookAll(&watcher);
}

TEST_F(HookManagerTest, ExitCleanUpRunDirectlyPutsEveryWindowProcedureBack)
{
    std::vector<int> log;
    Watcher watcher(&log, 1, 0);
    // A plain hooked window, and one with a subclasser that knows the
    // removal message over the hook.
    HWND over = CreateProbeWindow();
    for (HWND h : {hWnd, over}) Manager()->SetHook(h, &watcher);
    ForeignSubclass outer;
    outer.Install(over, true);
    EXPECT_EQ(2, Manager()->GetSinkCount());

    Manager()->RemoveAll();  // what the manager's end runs at exit

    EXPECT_EQ(0, Manager()->GetSinkCount());
    EXPECT_EQ(reinterpret_cast<WNDPROC>(ProbeWindowProc), CurrentProc(hWnd));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(&ForeignSubclass::Proc), CurrentProc(over));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(ProbeWindowProc), outer.previous);
    for (HWND h : {hWnd, over}) EXPECT_EQ(100, ::SendMessageW(h, kProbe, 0, 0));
    EXPECT_EQ(2, g_windowProcCalls);
    EXPECT_TRUE(log.empty());
    ForeignSubclass::s_current = nullptr;
    ::DestroyWindow(over);
}

TEST_F(HookManagerTest, AHookLeftUnderAnUnawareSubclasserByTheExitCleanUpStillPassesMessagesOn)
{
    std::vector<int> log;
    Watcher watcher(&log, 1, 0);
    Manager()->SetHook(hWnd, &watcher);
    ForeignSubclass outer;
    outer.Install(hWnd, false);

    Manager()->RemoveAll();

    EXPECT_EQ(0, Manager()->GetSinkCount());
    EXPECT_EQ(reinterpret_cast<WNDPROC>(&ForeignSubclass::Proc), CurrentProc(hWnd));
    // The window still answers through the hook left in the chain.
    EXPECT_EQ(100, ::SendMessageW(hWnd, kProbe, 0, 0));
    EXPECT_EQ(1, g_windowProcCalls);
    wchar_t text[16] = {};
    ::SetWindowTextW(hWnd, L"kept");
    ::GetWindowTextW(hWnd, text, 16);
    EXPECT_STREQ(L"kept", text);
    EXPECT_TRUE(log.empty());
    ::DestroyWindow(hWnd);
    EXPECT_FALSE(::IsWindow(hWnd));
    ForeignSubclass::s_current = nullptr;
}

}  // namespace
