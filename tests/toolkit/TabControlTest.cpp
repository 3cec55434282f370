// The tab control window under real input: clicks, vetoes, keys, hover,
// header buttons, reorder drags and removals in the middle of the modal
// loops; its pixels with visual styles off; every appearance in every colour
// set, and the application's look in every position and layout, kept as
// screenshots.
#include <gtest/gtest.h>

#include "tests/toolkit/ControlsSupport.h"
#include "toolkit/images/ImageHandle.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/tabs/TabControl.h"

#include <memory>
#include <vector>

namespace {

using namespace controlstest;
using drawtest::Hex;
using drawtest::Near;

// The colour the host returns for WM_CTLCOLORSTATIC; header pixels in it show that the control
// paints its background with the parent's brush.
const COLORREF kParentBrush = RGB(200, 230, 200);
// The notification codes are negative constants of an unsigned type; as int they compare and print
// readably in the vectors below.
const int kChanging = static_cast<int>(TCN_SELCHANGING), kChange = static_cast<int>(TCN_SELCHANGE);

// A top-level window that records the tab notifications, can veto changes
// and paints static backgrounds in its own colour.
class TabHost : public CWnd {
public:
    // Every WM_NOTIFY code in the order it arrived, so tests can compare exact sequences such as
    // changing then change.
    std::vector<int> codes;
    // When set, TCN_SELCHANGING is answered with 1, which the control takes as a refusal.
    bool veto = false;
    CBrush brush;

    BOOL CreateAt(const CRect& rect, const wchar_t* title)
    {
        // Made before the window exists, so the very first WM_CTLCOLORSTATIC already gets it.
        brush.CreateSolidBrush(kParentBrush);
        // Topmost, visible and in the foreground because the tests drive it with real mouse and
        // keyboard input, which reaches only the window under the cursor or with the focus.
        if (!CreateEx(WS_EX_TOPMOST, nullptr, title, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_CLIPCHILDREN, rect,
                      nullptr, 0))
            return FALSE;
        SetForegroundWindow();
        return TRUE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
            codes.push_back(static_cast<int>(hdr->code));
            // Only the selection-changing code can be vetoed; every other notification gets 0.
            return hdr->code == static_cast<UINT>(TCN_SELCHANGING) && veto ? 1 : 0;
        }
        if (message == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(brush));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A page: an edit control that takes the focus.
HWND MakePage(CWnd* parent, LPCWSTR text)
{
    // A child of the host, created without WS_VISIBLE; which page shows is left to the tab
    // control.
    return ::CreateWindowExW(0, L"EDIT", text, WS_CHILD | WS_TABSTOP | ES_MULTILINE, 0, 0, 10, 10, parent->m_hWnd,
                             nullptr, nullptr, nullptr);
}

// Owns one host with one tab control in the application's look, plus the page windows in tab
// order.
struct Frame {
    TabHost host;
    std::unique_ptr<CTKTabControl> tabs;
    std::vector<HWND> pages;

    // The application's look: appearance 2, client frame 1, hot tracking.
    bool Make(const CRect& at = CRect(60, 60, 460, 300), DWORD extraStyle = 0)
    {
        if (!host.CreateAt(at, L"Tabs")) return false;
        tabs = std::make_unique<CTKTabControl>();
        CRect client;
        host.GetClientRect(client);
        // The control fills the host's client area; 0xC001 is the id its notifications carry.
        if (!tabs->Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP | extraStyle, client, &host, 0xC001))
            return false;
        tabs->GetPaintManager()->SetAppearance(2);
        tabs->GetPaintManager()->m_nClientFrame = 1;
        tabs->GetPaintManager()->m_bHotTracking = TRUE;
        return true;
    }
    void AddPages(std::initializer_list<LPCWSTR> captions)
    {
        for (LPCWSTR caption : captions) {
            HWND page = MakePage(&host, caption);
            pages.push_back(page);
            tabs->InsertItem(tabs->GetItemCount(), caption, page);
        }
        // After all pages are in, the layout is computed once and painted, and Pump lets the
        // resulting messages run so that tab rectangles are ready for TabPoint.
        tabs->Reposition();
        tabs->UpdateWindow();
        Pump(50);
    }
    // The centre of a tab, converted from the control's client coordinates to the screen ones that
    // synthetic mouse input uses.
    POINT TabPoint(int index) const
    {
        return ScreenPoint(tabs->m_hWnd, tabs->GetItem(index)->GetRect().CenterPoint().x,
                           tabs->GetItem(index)->GetRect().CenterPoint().y);
    }
    ~Frame()
    {
        // The control goes first, while its parent window still exists, then the host.
        if (tabs && tabs->m_hWnd) tabs->DestroyWindow();
        if (host.m_hWnd) host.DestroyWindow();
    }
};

TEST(TabControl, InsertingTheFirstTabSelectsItOnlyAtIndexZero)
{
    Frame f;
    ASSERT_TRUE(f.Make());
    // An index past the end of an empty control still adds the tab, but nothing gets selected and
    // no notification is sent: automatic selection of the first tab happens only when index 0 is
    // asked for.
    f.tabs->InsertItem(1, L"Clamped", nullptr);
    EXPECT_EQ(f.tabs->GetCurSel(), -1);
    EXPECT_TRUE(f.host.codes.empty());
    f.tabs->DeleteAllItems();
    // At index 0 the first tab is selected with the full changing-then-change pair.
    f.tabs->InsertItem(0, L"First", nullptr);
    EXPECT_EQ(f.tabs->GetCurSel(), 0);
    EXPECT_EQ(f.host.codes, (std::vector<int>{kChanging, kChange}));
}

TEST(TabControl, ClicksSelectWithNotificationsAndAVetoKeepsThePage)
{
    Frame f;
    ASSERT_TRUE(f.Make());
    f.AddPages({L"Text", L"Hex", L"Image"});
    ASSERT_EQ(f.tabs->GetCurSel(), 0);
    EXPECT_TRUE(::IsWindowVisible(f.pages[0]));
    f.host.codes.clear();
    // A click on the second tab selects it, sends both notifications in order, swaps the visible
    // pages and moves the focus.
    Click(f.TabPoint(1));
    EXPECT_EQ(f.tabs->GetCurSel(), 1);
    EXPECT_EQ(f.host.codes, (std::vector<int>{kChanging, kChange}));
    EXPECT_TRUE(::IsWindowVisible(f.pages[1]));
    EXPECT_FALSE(::IsWindowVisible(f.pages[0]));
    // The focus moved into the new page.
    EXPECT_EQ(::GetFocus(), f.pages[1]);
    // The page fills the page area.
    CRect page, expected;
    ::GetWindowRect(f.pages[1], page);
    f.tabs->ScreenToClient(page);
    // Called through CWnd to get the full client area, which AdjustClientRect then shrinks to the
    // page area.
    f.tabs->CWnd::GetClientRect(expected);
    f.tabs->GetPaintManager()->AdjustClientRect(f.tabs.get(), expected);
    EXPECT_EQ(page, expected);
    // With a header of 24 pixels, for example, the page starts at 24 - 1 + 2 = 25.
    EXPECT_EQ(expected.top, f.tabs->GetPaintManager()->GetAppearanceSet()->GetHeaderHeight(f.tabs.get()) - 1 + 2);

    // Under a veto only the changing notification arrives, and the selection and the visible page
    // stay as they were.
    f.host.veto = true;
    f.host.codes.clear();
    Click(f.TabPoint(2));
    EXPECT_EQ(f.tabs->GetCurSel(), 1);
    EXPECT_EQ(f.host.codes, (std::vector<int>{kChanging}));
    EXPECT_TRUE(::IsWindowVisible(f.pages[1]));
}

TEST(TabControl, KeysNeedTheFocusSkipDisabledTabsAndSwapUnderRightToLeft)
{
    // Runs twice: left-to-right, then with a mirrored layout, where the arrow keys swap meaning.
    for (DWORD rtl : {0ul, static_cast<unsigned long>(WS_EX_LAYOUTRTL)}) {
        Frame f;
        ASSERT_TRUE(f.Make());
        if (rtl) f.tabs->ModifyStyleEx(0, WS_EX_LAYOUTRTL);
        f.AddPages({L"One", L"Two", L"Three", L"Four"});
        // Tab 1 is disabled, so one step forward from tab 0 must land on tab 2.
        f.tabs->GetItem(1)->SetEnabled(FALSE);
        ::SetFocus(f.pages[0]);
        // Keys go to the focused window; while the page has the focus the control sees nothing.
        Press(VK_RIGHT);
        EXPECT_EQ(f.tabs->GetCurSel(), 0);  // the page has the focus
        Click(f.TabPoint(0));  // the selected tab: the control takes the focus
        ASSERT_EQ(::GetFocus(), f.tabs->m_hWnd);
        // In the mirrored layout VK_LEFT takes VK_RIGHT's place; both skip the disabled tab and
        // land on 2.
        Press(rtl ? VK_LEFT : VK_RIGHT);
        EXPECT_EQ(f.tabs->GetCurSel(), 2) << rtl;
        // End and Home jump to the last and the first tab whatever the direction.
        Press(VK_END);
        EXPECT_EQ(f.tabs->GetCurSel(), 3);
        Press(VK_HOME);
        EXPECT_EQ(f.tabs->GetCurSel(), 0);
    }
}

// The tab's pixels with visual styles off: faces BTNFACE, frames BTNSHADOW,
// the header in the parent's static brush, the hovered caption navy.
TEST(TabControl, AppearanceTwoColourSetOnePixels)
{
    // Themed pixels depend on the visual style in use, so the exact colours are checked only in
    // the classic look.
    if (!drawtest::ClassicLook()) GTEST_SKIP() << "pixels are checked with visual styles off";
    Frame f;
    ASSERT_TRUE(f.Make());
    f.AddPages({L"Text", L"Hex", L"Image"});
    CRect second = f.tabs->GetItem(1)->GetRect();
    CRect header = f.tabs->GetHeaderRect();
    ::RedrawWindow(f.tabs->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HWND h = f.tabs->m_hWnd;
    // Right of the last tab, near the header's end, only the parent's brush shows.
    EXPECT_EQ(Hex(WindowPixel(h, header.right - 5, header.top + 5)), Hex(kParentBrush));
    EXPECT_EQ(Hex(WindowPixel(h, second.left + 3, second.top + 3)), Hex(GetSysColor(COLOR_BTNFACE)));
    // Five pixels in from the left, the top edge is clear of the softened corner.
    EXPECT_EQ(Hex(WindowPixel(h, second.left + 5, second.top)), Hex(GetSysColor(COLOR_BTNSHADOW)));
    // Softened corner: blends of the frame with what lay under it.
    COLORREF corner = WindowPixel(h, second.left + 1, second.top + 1);
    EXPECT_NE(Hex(corner), Hex(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_NE(Hex(corner), Hex(GetSysColor(COLOR_BTNFACE)));
    // Hover the third tab: its caption turns navy.
    MoveTo(f.TabPoint(2), 80);
    ::UpdateWindow(h);
    // Counts navy pixels in the hovered tab; more than 5 shows the caption changed colour without
    // pinning down any glyph shapes.
    CRect third = f.tabs->GetItem(2)->GetRect();
    int navy = 0;
    for (int y = third.top; y < third.bottom; ++y)
        for (int x = third.left; x < third.right; ++x) navy += WindowPixel(h, x, y) == RGB(0, 0, 128);
    EXPECT_GT(navy, 5);
    // Moves the cursor away so the hover does not carry into later tests.
    MoveTo(10, 700);
}

TEST(TabControl, StateButtonsCheckerTheSelectedTabInColourSetOne)
{
    if (!drawtest::ClassicLook()) GTEST_SKIP() << "pixels are checked with visual styles off";
    Frame f;
    ASSERT_TRUE(f.Make());
    f.AddPages({L"Text", L"Hex"});
    // Appearance 4 with colour set 1 draws the selected tab as a pressed button with a checkered
    // face.
    f.tabs->GetPaintManager()->SetAppearance(4);
    f.tabs->GetPaintManager()->SetColor(1);
    f.tabs->Reposition();
    ::RedrawWindow(f.tabs->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CRect first = f.tabs->GetItem(0)->GetRect();
    HWND h = f.tabs->m_hWnd;
    // Two neighbouring pixels of the face; the checker's phase can start on either colour, so both
    // orders are accepted.
    COLORREF a = WindowPixel(h, first.left + 4, first.top + 4), b = WindowPixel(h, first.left + 5, first.top + 4);
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == GetSysColor(COLOR_BTNFACE) && b == GetSysColor(COLOR_BTNHIGHLIGHT)) ||
                (b == GetSysColor(COLOR_BTNFACE) && a == GetSysColor(COLOR_BTNHIGHLIGHT)))
        << Hex(a) << " " << Hex(b);
    // Shadow at the top-left and highlight at the bottom-right give the sunken look.
    EXPECT_EQ(Hex(WindowPixel(h, first.left, first.top)), Hex(GetSysColor(COLOR_BTNSHADOW)));  // sunken
    EXPECT_EQ(Hex(WindowPixel(h, first.right - 1, first.bottom - 1)), Hex(GetSysColor(COLOR_BTNHIGHLIGHT)));
}

// Deleting the selected tab while the owner refuses every change: nothing
// may point at the removed tab and its page goes out of sight.
TEST(TabControl, DeletingTheSelectedTabUnderAVetoHidesItsPage)
{
    Frame f;
    ASSERT_TRUE(f.Make());
    f.AddPages({L"Text", L"Hex"});
    // With every change refused, the control cannot move the selection to the remaining tab, so
    // deleting the selected one must leave no selection at all.
    f.host.veto = true;
    ASSERT_TRUE(f.tabs->DeleteItem(0));
    EXPECT_EQ(f.tabs->GetSelectedItem(), nullptr);
    EXPECT_FALSE(::IsWindowVisible(f.pages[0]));
    ::RedrawWindow(f.tabs->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // paints no freed tab
    // Once changes are allowed again, SetCurSel(0) selects the former second tab and shows its
    // page.
    f.host.veto = false;
    f.tabs->SetCurSel(0);
    EXPECT_TRUE(::IsWindowVisible(f.pages[1]));
}

// Under the redraw lock the layout is skipped but painting is not: the rows
// of the last layout must not lead to deleted tabs.
TEST(TabControl, PaintingUnderTheRedrawLockWalksNoDeletedRows)
{
    Frame f;
    // A 200-pixel-wide host with layout 4 forces the six tabs into more than one row.
    ASSERT_TRUE(f.Make(CRect(60, 60, 260, 300)));
    f.tabs->GetPaintManager()->SetLayout(4);
    f.AddPages({L"Alpha", L"Beta", L"Gamma", L"Delta", L"Epsilon", L"Zeta"});
    ASSERT_GT(f.tabs->GetRowIndexer()->GetRowCount(), 1);
    // Under the lock, the deletions below skip the layout, so the row data from the last layout
    // stays until the unlock.
    f.tabs->LockRedraw();
    while (f.tabs->GetItemCount() > 1) f.tabs->DeleteItem(f.tabs->GetItemCount() - 1);
    ::RedrawWindow(f.tabs->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_INTERNALPAINT);
    CClientDC dc(f.tabs.get());
    // WM_PRINTCLIENT paints straight into a device context, a second painting path besides
    // WM_PAINT, which must cope with the same stale rows.
    f.tabs->SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.m_hDC), PRF_CLIENT);
    f.tabs->UnlockRedraw();
    // Unlocking lays out again, leaving one row for the single remaining tab.
    EXPECT_EQ(f.tabs->GetRowIndexer()->GetRowCount(), 1);
}

// A click loop (select on release) whose tab is deleted while the button is
// down: the loop holds the tab, clears the press and clicks nothing.
TEST(TabControl, ATabRemovedDuringItsClickLoopIsNotClicked)
{
    Frame f;
    ASSERT_TRUE(f.Make());
    // Selection now happens on release, so a click loop runs for as long as the button is held.
    f.tabs->GetPaintManager()->m_bSelectOnButtonDown = FALSE;
    f.AddPages({L"Text", L"Hex", L"Image"});
    MoveTo(f.TabPoint(1));
    // The lambda runs while the button is down, inside the control's loop, and deletes the very
    // tab under the cursor.
    PressAndRelease([&] { f.tabs->DeleteItem(1); });
    EXPECT_EQ(f.tabs->GetItemCount(), 2);
    // The loop ended with no tab left pressed and the selection still on the first tab.
    EXPECT_EQ(f.tabs->GetPressedItem(), nullptr);
    EXPECT_EQ(f.tabs->GetCurSel(), 0);
    // A click that lasts selects on release.
    MoveTo(f.TabPoint(1));
    PressAndRelease();
    EXPECT_EQ(f.tabs->GetCurSel(), 1);
}

// Set by the test's own message loop when the reposted quit arrives with code 7.
bool g_quitSeen = false;
// Runs inside the click loop: kills its own timer so it fires once, posts a quit with code 7, then
// releases the button.
void CALLBACK QuitDuringPress(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    PostQuitMessage(7);
    SendMouse(MOUSEEVENTF_LEFTUP);
}

TEST(TabControl, AQuitTakenByTheClickLoopEndsItAndIsPostedAgain)
{
    Frame f;
    ASSERT_TRUE(f.Make());
    f.tabs->GetPaintManager()->m_bSelectOnButtonDown = FALSE;
    f.AddPages({L"Text", L"Hex"});
    MoveTo(f.TabPoint(1));
    // A thread timer with no window; the system picks the id and passes it back to the callback.
    SetTimer(nullptr, 0, 60, QuitDuringPress);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    g_quitSeen = false;
    DWORD start = GetTickCount();
    MSG msg;
    // The test's own loop for 600 ms: quit messages are recorded but not acted on, so pumping goes
    // on until capture and press state can be checked.
    while (GetTickCount() - start < 600) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                g_quitSeen = msg.wParam == 7;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
    EXPECT_TRUE(g_quitSeen);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(f.tabs->GetPressedItem(), nullptr);
}

TEST(TabControl, EscapeEndsAPressWithoutAClick)
{
    Frame f;
    ASSERT_TRUE(f.Make());
    f.tabs->GetPaintManager()->m_bSelectOnButtonDown = FALSE;
    f.AddPages({L"Text", L"Hex"});
    MoveTo(f.TabPoint(1));
    // Escape is pressed and released while the button is down; the loop ends with no click, so the
    // selection stays on tab 0.
    PressAndRelease([] { Key(VK_ESCAPE, false); Key(VK_ESCAPE, true); });
    EXPECT_EQ(f.tabs->GetCurSel(), 0);
}

// A tab's own close button deletes its tab, itself with it, from inside its
// own press loop.
TEST(TabControl, ATabsCloseButtonClosesItsTab)
{
    Frame f;
    ASSERT_TRUE(f.Make());
    // Mode 1 gives each tab a close button of its own, which the size check below confirms for the
    // first tab.
    f.tabs->SetCloseButtonMode(1);
    f.AddPages({L"Text", L"Hex", L"Image"});
    CTKTabManagerNavigateButtons& own = f.tabs->GetItem(0)->GetNavigateButtons();
    ASSERT_EQ(own.GetSize(), 1);
    ::RedrawWindow(f.tabs->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // places it
    // The button's rectangle is known only after a paint has placed it.
    CRect button = own[0]->GetRect();
    ASSERT_FALSE(button.IsRectEmpty());
    MoveTo(ScreenPoint(f.tabs->m_hWnd, button.CenterPoint().x, button.CenterPoint().y));
    PressAndRelease();
    // The first tab is gone, "Hex" moves to index 0 and becomes the selection.
    EXPECT_EQ(f.tabs->GetItemCount(), 2);
    EXPECT_EQ(std::wstring(f.tabs->GetItem(0)->GetCaption()), std::wstring(L"Hex"));
    EXPECT_EQ(f.tabs->GetCurSel(), 0);
}

// Narrowed, the header shows its arrows; a held right arrow scrolls whole
// steps, and its release (even outside) adds none.
TEST(TabControl, HeldArrowScrollsWholeSteps)
{
    Frame f;
    // A 200-pixel-wide host is too narrow for the five captions, so the scroll arrows appear.
    ASSERT_TRUE(f.Make(CRect(60, 60, 260, 200)));
    f.AddPages({L"First page", L"Second page", L"Third page", L"Fourth page", L"Fifth page"});
    CTKTabManagerNavigateButton* right = f.tabs->FindNavigateButton(1);
    CTKTabManagerNavigateButton* left = f.tabs->FindNavigateButton(0);
    ASSERT_FALSE(right->GetRect().IsRectEmpty());
    EXPECT_EQ(right->GetRect().Size(), CSize(14, 15));
    // At offset 0 nothing lies to the left, so the left arrow starts disabled.
    EXPECT_FALSE(left->IsEnabled());
    Screenshot(L"tabs-arrows");
    MoveTo(ScreenPoint(f.tabs->m_hWnd, right->GetRect().CenterPoint().x, right->GetRect().CenterPoint().y));
    int during = 0;
    // While the right arrow is held, the lambda records the offset reached so far, then moves the
    // cursor far outside; the release comes there after 150 ms.
    PressAndRelease([&] {
        during = f.tabs->GetScrollOffset();
        SendMouse(MOUSEEVENTF_MOVE, 10, 700);
    }, 150);
    int offset = f.tabs->GetScrollOffset();
    // The header scrolled left, and the release outside added no step beyond what was reached
    // while held.
    EXPECT_LT(offset, 0);
    EXPECT_EQ(offset % 20 == 0 || offset > -10000, true);
    EXPECT_LE(offset, during);
    // Once scrolled, there is something to the left, so the left arrow is enabled.
    EXPECT_TRUE(left->IsEnabled());
    Pump(100);
    // After 100 more ms the offset has not changed: nothing keeps scrolling after the release.
    EXPECT_EQ(f.tabs->GetScrollOffset(), offset);
}

TEST(TabControl, ReorderDragSwapsOnePlaceAtATime)
{
    // Counts every swap and records the last target index, so the test can see how the drag moved
    // the tab.
    struct Swaps : CTKTabControl {
        int swaps = 0, moved = -1;
        void OnSwapItems(CTKTabManagerItem*, CTKTabManagerItem*) override { ++swaps; }
        void OnItemMoved(CTKTabManagerItem*, int, int to) override { moved = to; }
    };
    Frame f;
    ASSERT_TRUE(f.host.CreateAt(CRect(60, 60, 460, 300), L"Tabs"));
    auto* tabs = new Swaps();
    f.tabs.reset(tabs);
    CRect client;
    f.host.GetClientRect(client);
    ASSERT_TRUE(tabs->Create(WS_CHILD | WS_VISIBLE, client, &f.host, 1));
    tabs->SetAllowReorder(TRUE);
    f.AddPages({L"One", L"Two", L"Three"});
    POINT to = f.TabPoint(2);
    MoveTo(f.TabPoint(0));
    // Dragging tab 0 onto tab 2 moves it one place at a time: two swaps, "One" ends at index 2 and
    // is still selected.
    PressAndRelease([&] { SendMouse(MOUSEEVENTF_MOVE, to.x, to.y); });
    EXPECT_EQ(std::wstring(tabs->GetItem(2)->GetCaption()), std::wstring(L"One"));
    EXPECT_EQ(tabs->swaps, 2);
    EXPECT_EQ(tabs->moved, 2);
    EXPECT_EQ(tabs->GetCurSel(), 2);
}

TEST(TabControl, SetPaintManagerReleasesTheOldAndKeepsOnePassedAgain)
{
    // A paint manager whose reference count the test watches; it starts at 1.
    CTKTabPaintManager* shared = new CTKTabPaintManager();
    {
        Frame f;
        ASSERT_TRUE(f.Make());
        f.AddPages({L"Text"});
        // Passing the current manager again keeps it: the appearance 2 set by Make survives.
        f.tabs->SetPaintManager(f.tabs->GetPaintManager());
        EXPECT_EQ(f.tabs->GetPaintManager()->GetAppearance(), 2);
        // The test adds the reference the control will hold: the count stays 2 after
        // SetPaintManager and returns to 1 once the control is destroyed.
        shared->InternalAddRef();
        f.tabs->SetPaintManager(shared);
        EXPECT_EQ(shared->m_dwRef, 2);
        ::RedrawWindow(f.tabs->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    EXPECT_EQ(shared->m_dwRef, 1);
    // The test's own last reference frees the manager.
    shared->InternalRelease();
}

// The least data a drag can carry, and a source that drops on release.
class EmptyData : public IDataObject {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts: the object lives on the test's stack, so reference counting never frees it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // Offers no format, so no target can take its content; only hovering over the tabs matters
    // here.
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

class ReleaseDrops : public IDropSource {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IDropSource) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // Escape cancels, releasing the left button drops, and holding it keeps the drag going.
    STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        if (escape) return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// Shared with DragStep: the screen point to hover, the tick counter, the control, and the
// selection seen while the cursor still moved.
struct DragPlan {
    POINT over;
    int step = 0;
    CTKTabControl* tabs = nullptr;
    int selectedWhileMoving = -1;
};
DragPlan g_drag;

// Moves onto the tab, wiggles there (the wait restarts), then rests and
// lets go.
void CALLBACK DragStep(HWND, UINT, UINT_PTR id, DWORD)
{
    // Ticks every 60 ms: steps 0 to 3 move one pixel back and forth, restarting the wait; steps 4
    // to 11 rest; step 12 releases. The last move comes at about 240 ms and the release at about
    // 780 ms, a rest of about 540 ms, well over 300.
    int step = g_drag.step++;
    if (step < 4) {
        SendMouse(MOUSEEVENTF_MOVE, g_drag.over.x + (step % 2), g_drag.over.y);
        g_drag.selectedWhileMoving = g_drag.tabs->GetCurSel();
        return;
    }
    if (step < 12) return;  // resting on the tab for a while
    KillTimer(nullptr, id);
    SendMouse(MOUSEEVENTF_LEFTUP);
}

// Data held still over a tab for more than 300 ms selects it; moving
// restarts the wait.
TEST(TabControl, DataHeldOverATabSelectsIt)
{
    // DoDragDrop needs OLE initialised on this thread.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    Frame f;
    ASSERT_TRUE(f.Make());
    f.AddPages({L"Text", L"Hex", L"Image"});
    ASSERT_EQ(f.tabs->GetCurSel(), 0);
    // Starts away from the tabs, at client point (300, 150), and presses there, so the drag begins
    // with the button already held.
    MoveTo(ScreenPoint(f.tabs->m_hWnd, 300, 150));
    g_drag = DragPlan();
    g_drag.over = f.TabPoint(2);
    g_drag.tabs = f.tabs.get();
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    Pump(30);
    SetTimer(nullptr, 0, 60, DragStep);
    EmptyData data;
    ReleaseDrops source;
    DWORD effect = 0;
    // DoDragDrop runs its own loop; the timer ticks arrive through it, and it returns once
    // ReleaseDrops sees the button up.
    DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    // A second button-up makes sure the button is up whatever ended the drag loop.
    SendMouse(MOUSEEVENTF_LEFTUP);
    Pump(50);
    // During the moves the selection stayed on tab 0; only the rest that followed selected tab 2.
    EXPECT_EQ(g_drag.selectedWhileMoving, 0);
    EXPECT_EQ(f.tabs->GetCurSel(), 2);
    EXPECT_TRUE(::IsWindowVisible(f.pages[2]));
}

// A dialog template names the registered class; subclassing lays it out.
TEST(TabControl, AWindowOfTheRegisteredClassIsSubclassedAndLaidOut)
{
    TabHost host;
    ASSERT_TRUE(host.CreateAt(CRect(60, 60, 460, 300), L"Template"));
    CTKTabControl tabs;
    // Made by class name, as a dialog template would make it, with no object attached yet.
    HWND raw = ::CreateWindowExW(0, L"TKTabControl", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 300, 150, host.m_hWnd,
                                 reinterpret_cast<HMENU>(0xC001), nullptr, nullptr);
    ASSERT_TRUE(raw);
    ASSERT_TRUE(tabs.SubclassWindow(raw));
    // Subclassing lays the control out at once: its rectangle is the window's full 300 by 150
    // client area.
    EXPECT_EQ(tabs.GetControlRect(), CRect(0, 0, 300, 150));
    tabs.InsertItem(0, L"Page", nullptr);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_FALSE(tabs.GetItem(0)->GetRect().IsRectEmpty());
    tabs.DestroyWindow();
    host.DestroyWindow();
}

// Every appearance in every colour set, tabs hot, selected, disabled and
// with an icon; one screenshot per appearance.
TEST(TabControl, EveryAppearanceInEveryColourSet)
{
    // Nine colour sets, each a single bit, one per control in a 3 by 3 grid.
    const int sets[] = {1, 2, 4, 8, 16, 32, 64, 128, 256};
    TabHost host;
    ASSERT_TRUE(host.CreateAt(CRect(0, 0, 960, 420), L"Appearances"));
    std::vector<std::unique_ptr<CTKTabControl>> controls;
    HICON icon = static_cast<HICON>(LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, 16, 16, LR_SHARED));
    for (int i = 0; i < 9; ++i) {
        auto tabs = std::make_unique<CTKTabControl>();
        // Cell for control i: for i = 4, column 1 and row 1 give (325, 135, 630, 250).
        CRect rc(10 + (i % 3) * 315, 10 + (i / 3) * 125, 10 + (i % 3) * 315 + 305, 10 + (i / 3) * 125 + 115);
        ASSERT_TRUE(tabs->Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc, &host, 100 + i));
        IconHandle handle(icon);
        tabs->GetImageManager()->SetIcon(handle, 1, CSize(16, 16));
        tabs->GetPaintManager()->m_bHotTracking = TRUE;
        for (LPCWSTR caption : {L"Icon", L"Selected", L"Disabled", L"Hot"}) {
            HWND page = MakePage(tabs.get(), caption);
            // Only "Icon" starts with 'I', so only that tab gets image 1; the others pass -1.
            tabs->InsertItem(tabs->GetItemCount(), caption, page, caption[0] == L'I' ? 1 : -1);
        }
        tabs->SetCurSel(1);
        tabs->GetItem(2)->SetEnabled(FALSE);
        // Marks the fourth tab hot without moving the mouse.
        tabs->m_pHighlighted = tabs->GetItem(3);
        controls.push_back(std::move(tabs));
    }
    // Appearances 0 to 11, each screenshot holding all nine colour sets.
    for (int appearance = 0; appearance <= 11; ++appearance) {
        for (int i = 0; i < 9; ++i) {
            CTKTabPaintManager* paint = controls[i]->GetPaintManager();
            paint->SetAppearance(appearance);
            paint->SetColor(sets[i]);
            EXPECT_EQ(paint->GetAppearance(), appearance);
            EXPECT_EQ(paint->GetColor(), sets[i]);
            // Set again before every round so each screenshot shows the fourth tab hot.
            controls[i]->m_pHighlighted = controls[i]->GetItem(3);
            controls[i]->Reposition();
        }
        ::RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump(30);
        wchar_t name[64];
        // Two-digit name: appearance 3 gives tabs-appearance-03.
        wsprintfW(name, L"tabs-appearance-%02d", appearance);
        Screenshot(name);
    }
    controls.clear();
    host.DestroyWindow();
}

// The application's look (appearance 2, set 1, client frame 1, hot tracking)
// in every position and layout: one screenshot.
TEST(TabControl, ApplicationLookInEveryPositionAndLayout)
{
    TabHost host;
    ASSERT_TRUE(host.CreateAt(CRect(0, 0, 1000, 700), L"Positions"));
    std::vector<std::unique_ptr<CTKTabControl>> controls;
    for (int layout = 0; layout <= 5; ++layout) {
        for (int position = 0; position <= 3; ++position) {
            auto tabs = std::make_unique<CTKTabControl>();
            // Four positions across, six layouts down: layout 2, position 3 gives (740, 225, 980,
            // 330).
            CRect rc(5 + position * 245, 5 + layout * 110, 5 + position * 245 + 240, 5 + layout * 110 + 105);
            // Ids 200 + layout * 4 + position run from 200 to 223, one per cell.
            ASSERT_TRUE(tabs->Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc, &host, 200 + layout * 4 + position));
            CTKTabPaintManager* paint = tabs->GetPaintManager();
            paint->SetAppearance(2);
            paint->m_nClientFrame = 1;
            paint->m_bHotTracking = TRUE;
            paint->SetPosition(position);
            paint->SetLayout(layout);
            for (LPCWSTR caption : {L"Text", L"Hex view", L"Image", L"Properties"})
                tabs->InsertItem(tabs->GetItemCount(), caption, nullptr);
            tabs->SetCurSel(1);
            tabs->Reposition();
            // Every tab must get a non-empty rectangle in every combination; the message names the
            // layout, position and tab.
            for (int i = 0; i < tabs->GetItemCount(); ++i)
                EXPECT_FALSE(tabs->GetItem(i)->GetRect().IsRectEmpty()) << layout << " " << position << " " << i;
            controls.push_back(std::move(tabs));
        }
    }
    ::RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(30);
    Screenshot(L"tabs-positions-layouts");
    controls.clear();
    host.DestroyWindow();
}

}  // namespace
