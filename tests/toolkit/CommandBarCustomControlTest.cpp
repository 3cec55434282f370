// A custom control hosting an edit window in a tool bar: placing, showing
// and hiding the window with the control, hot tracking through the window,
// finding the window again after loading, and a window that goes first.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/ControlCustom.h"
#include "toolkit/commandbars/HookManager.h"
#include "toolkit/resources/PropExchange.h"

using namespace commandbartest;
using namespace controlstest;

namespace {

// Command id of the custom control; the frame lists it in SetUp, and the last test counts its
// command through frame.commandCount.
const int kCustomId = 1300;
// Child id given to the edit window; once hosted, the control reports it as m_nControlId.
const int kEditId = 1234;

// Counts the moves of a window.
class MoveCounter : public CTKHookManagerHookAble {
public:
    int moves = 0;
    int OnHookMessage(HWND, UINT message, WPARAM&, LPARAM&, LRESULT&) override
    {
        // Only WM_MOVE is counted, and NotHandled lets every message go on to the window as usual.
        if (message == WM_MOVE) ++moves;
        return NotHandled;
    }
};

class CustomControlTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        // The manager gets its site and paint manager and learns of the bar before Create, so the
        // bar is created already wired to them.
        manager->SetSite(&frame);
        manager->SetPaintManager(holder.pm);
        bar->SetCommandBarManager(manager);
        manager->AddCommandBar(bar);
        frame.commands.insert(kCustomId);
        // The edit starts as a child of the frame at 50 x 20; hosting reparents it to the bar and
        // resizes it to the control's inner rectangle.
        edit = MakeEdit(&frame, kEditId);
        custom = new CTKControlCustom;
        custom->m_nId = kCustomId;
        // Borders are left 2, top 3, right 4, bottom 5, so a 120 x 20 window gives a 126 x 28
        // control.
        custom->m_rcBorders = CRect(2, 3, 4, 5);
        custom->m_szControl = CSize(120, 20);
        custom->SetHostedWindow(edit);
        bar->GetControls()->Add(tkctButton, 1200);
        bar->GetControls()->InsertAt(custom);
        ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, 560, 40)));
        frame.SetForegroundWindow();
        // Lets pending layout and paint messages run before any test inspects rectangles.
        PumpIdle();
    }
    void TearDown() override
    {
        if (bar->m_hWnd) bar->DestroyWindow();
        frame.DestroyWindow();
        // Parks the pointer away from the area the bar used, since tests hover it over the edit.
        MoveTo(900, 700);
        CommandBarTest::TearDown();
    }
    static HWND MakeEdit(CWnd* parent, int id)
    {
        return ::CreateWindowExW(0, L"EDIT", L"text", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 50, 20,
                                 parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    // The window rectangle comes in screen coordinates and is converted to bar client coordinates,
    // so it compares directly with the control's rectangle.
    CRect EditRectInBar() const
    {
        CRect rect;
        ::GetWindowRect(edit, &rect);
        bar->ScreenToClient(&rect);
        return rect;
    }
    void Layout(DWORD flags)
    {
        // The flags are read by OnRecalcLayout, so they must be set before it runs.
        bar->layoutFlags = flags;
        bar->OnRecalcLayout();
        PumpIdle(20);
    }
    CSize ButtonSize()
    {
        ScreenDC dc;
        // Calls the button base class explicitly, skipping the custom override, to get the plain
        // button size the control falls back to without its window.
        return custom->CTKControlButton::GetSize(dc);
    }

    TestFrame frame;
    PaintManagerHolder holder;
    Owned<CTKCommandBarManager> manager;
    Owned<TestBar> bar;
    HWND edit = nullptr;
    CTKControlCustom* custom = nullptr;
};

}  // namespace

TEST_F(CustomControlTest, WindowCoversTheControlLessBordersAndFollowsIt)
{
    EXPECT_EQ(bar->m_hWnd, ::GetParent(edit));
    // 120 + 2 + 4 = 126 wide and 20 + 3 + 5 = 28 high.
    EXPECT_EQ(CSize(126, 28), custom->GetRect().Size());
    CRect inner = custom->GetRect();
    inner.DeflateRect(2, 3, 4, 5);
    EXPECT_EQ(inner, EditRectInBar());
    EXPECT_TRUE(::IsWindowVisible(edit));
    EXPECT_EQ(kEditId, custom->m_nControlId);
    Screenshot(L"custom-edit");

    // The same rectangle again does not move the window.
    MoveCounter counter;
    CTKHookManager::GetInstance()->SetHook(edit, &counter);
    // Setting the unchanged rectangle must send no WM_MOVE, while a 10-pixel shift must send
    // exactly one.
    custom->SetRect(custom->GetRect());
    EXPECT_EQ(0, counter.moves);
    CRect moved = custom->GetRect();
    moved.OffsetRect(10, 0);
    custom->SetRect(moved);
    EXPECT_EQ(1, counter.moves);
    CTKHookManager::GetInstance()->RemoveHook(edit, &counter);

    custom->SetEnabled(FALSE);
    EXPECT_FALSE(::IsWindowEnabled(edit));
    custom->SetEnabled(TRUE);
    EXPECT_TRUE(::IsWindowEnabled(edit));

    // The pointer over the window makes the control hot.
    CRect window;
    ::GetWindowRect(edit, &window);
    MoveTo(window.CenterPoint());
    // Hot tracking arrives through messages, so the queue is polled for up to 3000 ms.
    EXPECT_TRUE(PumpUntil([&] { return bar->GetSelected() == custom->m_nIndex; }, 3000));

    // Removed, the window is hidden, not destroyed.
    bar->GetControls()->Remove(custom);
    // Removal leaves the edit alive but hidden, so the test destroys it itself.
    EXPECT_TRUE(::IsWindow(edit));
    EXPECT_FALSE(::IsWindowVisible(edit));
    ::DestroyWindow(edit);
}

TEST_F(CustomControlTest, VerticalOptionsInABarDockedLeft)
{
    // Measured once, before any case changes the vertical option.
    const CSize button = ButtonSize();
    struct {
        int option;
        BOOL controlShown;
        BOOL windowShown;
        CSize size;
    } cases[] = {{CTKControlCustom::VerticalHide, FALSE, FALSE, CSize(0, 0)},
                 {CTKControlCustom::VerticalKeep, TRUE, TRUE, CSize(126, 28)},
                 {CTKControlCustom::VerticalButton, TRUE, FALSE, button}};
    // After each vertical layout, a horizontal one must restore the full 126 x 28 control with its
    // window shown, so no case leaks into the next.
    for (auto& c : cases) {
        SCOPED_TRACE(c.option);
        custom->m_nVerticalOptions = c.option;
        Layout(LM_VERTDOCK | LM_COMMIT);
        EXPECT_EQ(c.controlShown, custom->IsVisible());
        EXPECT_EQ(c.windowShown, ::IsWindowVisible(edit));
        if (c.controlShown) {
            EXPECT_EQ(c.size, custom->GetRect().Size());
        }
        Layout(LM_HORZ | LM_HORZDOCK | LM_COMMIT);
        EXPECT_TRUE(custom->IsVisible());
        EXPECT_TRUE(::IsWindowVisible(edit));
        EXPECT_EQ(CSize(126, 28), custom->GetRect().Size());
    }
}

// A loaded layout takes the window with the saved id from the frame or a
// bar; it used to take any child with that id, so a file could pull the
// frame's own windows (view, status bar, dock bars, other bars) into a bar.
TEST_F(CustomControlTest, LoadedItFindsItsWindowButNeverTheFramesOwn)
{
    // Candidates: an edit 1235 in another bar with id 700, a static with the frame's pane id, and
    // a loose edit 1236 in the frame.
    Owned<TestBar> other;
    manager->AddCommandBar(other);
    ASSERT_TRUE(other->Create(&frame, CRect(0, 200, 560, 240), 700));
    HWND inOther = MakeEdit(other, 1235);
    HWND view = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 100, 50, 50, frame.m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(AFX_IDW_PANE_FIRST)), nullptr, nullptr);
    HWND free = MakeEdit(&frame, 1236);
    struct {
        int id;
        HWND found;
    } cases[] = {{1236, free},
                 {1235, inOther},
                 {AFX_IDW_PANE_FIRST, nullptr},
                 {AFX_IDW_STATUS_BAR, nullptr},
                 {700, nullptr},  // a command bar
                 {-1, nullptr},
                 {4321, nullptr}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The static lookup is checked alone first, then the same id goes through a save and load.
        EXPECT_EQ(c.found, CTKControlCustom::FindControlWindow(manager, c.id));

        Owned<CTKControlCustom> saved;
        saved->m_rcBorders = CRect(1, 1, 1, 1);
        saved->m_szControl = CSize(80, 18);
        saved->m_nVerticalOptions = CTKControlCustom::VerticalButton;
        saved->m_nControlId = c.id;
        // The saved control is exchanged to an XML string and the store released, so loading
        // depends only on the text.
        auto* store = new CTKPropExchangeXMLNode(FALSE, CTKXMLNode(), L"settings");
        saved->DoPropExchange(store);
        CStringA text = store->SaveToString();
        store->InternalRelease();

        auto* loaded = new CTKControlCustom;
        // A distinct id keeps the loaded control apart from the one made in SetUp.
        loaded->m_nId = kCustomId + 1;
        bar->GetControls()->InsertAt(loaded);
        auto* load = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"settings");
        ASSERT_TRUE(load->LoadFromString(text));
        loaded->DoPropExchange(load);
        load->InternalRelease();
        EXPECT_EQ(CRect(1, 1, 1, 1), loaded->m_rcBorders);
        EXPECT_EQ(CSize(80, 18), loaded->m_szControl);
        EXPECT_EQ(CTKControlCustom::VerticalButton, loaded->m_nVerticalOptions);
        EXPECT_EQ(c.found, loaded->GetHostedWindow());
        Layout(LM_HORZ | LM_HORZDOCK | LM_COMMIT);
        if (c.found) {
            EXPECT_EQ(bar->m_hWnd, ::GetParent(c.found));
            // A found window grows the control by its 1-pixel borders: 80 + 2 = 82 by 18 + 2 = 20.
            EXPECT_EQ(CSize(82, 20), loaded->GetRect().Size());
        } else {
            // Without a window the loaded control lays out as a plain button.
            EXPECT_EQ(ButtonSize(), loaded->GetRect().Size());
        }
        // Each case removes its control so the next insert starts from the same bar.
        bar->GetControls()->Remove(loaded);
    }
    // After every case, the frame's own windows must still be children of the frame.
    EXPECT_EQ(frame.m_hWnd, ::GetParent(view));
    EXPECT_EQ(frame.m_hWnd, ::GetParent(other->m_hWnd));
    other->DestroyWindow();
}

TEST_F(CustomControlTest, WindowDestroyedFirstLeavesAButton)
{
    ::DestroyWindow(edit);
    // With the edit destroyed before layout, the control falls back to the button size.
    Layout(LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    EXPECT_EQ(ButtonSize(), custom->GetRect().Size());
    // Repainting and toggling enable run with the hosted window already gone, before the press is
    // tried.
    bar->Invalidate();
    PumpIdle(30);
    custom->SetEnabled(FALSE);
    custom->SetEnabled(TRUE);
    // A button in a tool bar tracks the press in a loop of its own.
    MoveTo(ScreenPoint(bar->m_hWnd, custom->GetRect().CenterPoint().x, custom->GetRect().CenterPoint().y));
    PressAndRelease();
    // A real click must reach the frame as exactly one kCustomId command within 3000 ms.
    EXPECT_TRUE(PumpUntil([&] { return frame.commandCount[kCustomId] == 1; }, 3000));
}
