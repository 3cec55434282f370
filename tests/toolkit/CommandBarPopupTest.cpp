// Popup controls and popup bars: where a popup opens on monitors of the
// test's choosing (context menus, tool-bar menus at the bottom, both sides,
// a monitor left of the primary, work areas whose top is not 0, a maximum
// height), scrolling a popup taller than the screen, split buttons, the
// default item on a double click, shared popups of copies, and a menu opened
// and chosen from with real input.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/common/SystemServices.h"

namespace {

using namespace commandbartest;

// Puts a monitor layout in place for a test and the system's back after it.
struct MonitorLayout {
    explicit MonitorLayout(std::vector<MultiMonitorApi::Monitor> monitors)
    {
        GetMultiMonitorApi()->SetMonitors(monitors);
    }
    ~MonitorLayout() { GetMultiMonitorApi()->SetMonitors({}); }
};

const CRect kScreen(0, 0, 1024, 768);

struct PlacementCase {
    const char* name;
    CRect work;        // of the primary monitor (0, 0, 1024, 768)
    CRect exclude;     // screen; empty for a point
    UINT flags;
    CPoint point;
    CSize size;
    BOOL columns;      // the manager's popup-columns option
    int maxHeight;
    CRect expected;
    BOOL scrolling;
};

TEST(PopupPlacement, CalcPopupRectTable)
{
    const CRect full = kScreen;
    const CRect lowTop(0, 400, 1024, 768);   // a task bar above: the work area starts at 400
    const CRect midTop(0, 300, 1024, 768);
    const PlacementCase cases[] = {
        // Context menus at a point near the bottom.
        {"point in the lower half opens upwards", full, {}, 0, {500, 700}, {100, 200}, FALSE, 0,
         {500, 500, 600, 700}, FALSE},
        {"point in the upper half ends at the bottom", full, {}, 0, {500, 300}, {100, 500}, FALSE, 0,
         {500, 263, 600, 763}, FALSE},
        {"upper half of a work area whose top is not 0", lowTop, {}, 0, {500, 500}, {100, 300}, FALSE, 0,
         {500, 463, 600, 763}, FALSE},
        {"lower half of a work area whose top is not 0", lowTop, {}, 0, {500, 700}, {100, 200}, FALSE, 0,
         {500, 500, 600, 700}, FALSE},
        // Menus of a tool bar at the bottom.
        {"fits above its button", full, {100, 700, 150, 722}, 2, {100, 722}, {120, 200}, FALSE, 0,
         {100, 500, 220, 700}, FALSE},
        {"neither above nor below: shortened above and scrolling", full, {100, 700, 150, 722}, 2, {100, 722},
         {120, 720}, FALSE, 0, {100, 0, 220, 700}, TRUE},
        {"control above the middle of a work area whose top is not 0: shortened below", midTop,
         {100, 450, 150, 472}, 2, {100, 472}, {120, 500}, FALSE, 0, {100, 472, 220, 763}, TRUE},
        {"with the columns option beside the control", full, {100, 700, 150, 722}, 2, {100, 722}, {120, 720},
         TRUE, 0, {150, 43, 270, 763}, FALSE},
        // Sides.
        {"point near the right edge", full, {}, 0, {1000, 100}, {100, 50}, FALSE, 0, {924, 100, 1024, 150}, FALSE},
        {"submenu without room on the right opens on the left", full, {900, 100, 1000, 120}, 0, {1000, 100},
         {100, 50}, FALSE, 0, {800, 100, 900, 150}, FALSE},
        {"leftward submenu without room on the left opens on the right", full, {20, 100, 120, 120}, 1, {120, 100},
         {100, 50}, FALSE, 0, {120, 100, 220, 150}, FALSE},
        {"maximum height scrolls with room to spare", full, {}, 0, {100, 100}, {100, 300}, FALSE, 100,
         {100, 100, 200, 200}, TRUE},
    };
    MonitorLayout layout({{kScreen, kScreen}});
    for (const PlacementCase& c : cases) {
        MonitorLayout monitor({{kScreen, c.work}});
        Owned<CTKCommandBarManager> manager;
        manager->m_options.bPopupColumns = c.columns;
        Owned<CTKPopupBar> bar;
        bar->SetCommandBarManager(manager);
        bar->m_rcExclude = c.exclude;
        bar->m_popupFlags = c.flags;
        bar->SetMaxHeight(c.maxHeight);
        CRect rect = bar->CalcPopupRect(c.point.x, c.point.y, c.size.cx, c.size.cy);
        EXPECT_EQ(c.expected, rect) << c.name;
        EXPECT_EQ(c.scrolling, bar->IsScrolling()) << c.name;
    }
}

TEST(PopupPlacement, MonitorLeftOfThePrimary)
{
    MonitorLayout layout({{kScreen, kScreen}, {CRect(-1280, 0, 0, 1024), CRect(-1280, 0, 0, 1024)}});
    Owned<CTKPopupBar> bar;
    // A point near the right edge and the bottom of the left monitor.
    EXPECT_EQ(CRect(-200, 700, 0, 900), bar->CalcPopupRect(-100, 900, 200, 200));
    // Opening leftwards past its left edge: the popup moves to the edge and
    // opens rightwards.
    bar->m_popupFlags = CTKPopupBar::PopupLeft;
    EXPECT_EQ(CRect(-1280, 100, -1180, 150), bar->CalcPopupRect(-1250, 100, 100, 50));
    EXPECT_EQ(0u, bar->m_popupFlags);
    // A point on a task bar at the right uses the whole monitor.
    MonitorLayout taskBar({{kScreen, CRect(0, 0, 994, 768)}});
    Owned<CTKPopupBar> onTaskBar;
    EXPECT_EQ(CRect(924, 100, 1024, 300), onTaskBar->CalcPopupRect(1000, 100, 100, 200));
}

// A popup bar of `n` items, opened from a test frame.
class PopupTest : public CommandBarTest {
protected:
    void TearDown() override
    {
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }
    CTKPopupBar* MakePopup(int n, int firstId = 2000)
    {
        CTKPopupBar* popup = CTKPopupBar::CreatePopupBar(manager);
        popup->SetPaintManager(holder.pm);
        popup->SetCommandOwner(&frame);
        AddButtons(popup, n, firstId);
        return popup;
    }

    PaintManagerHolder holder;
    TestFrame frame;
    CTKCommandBarManager* manager = nullptr;
};

TEST_F(PopupTest, TallPopupScrollsByHoverOneControlPer80Ms)
{
    Owned<CTKPopupBar> popup(MakePopup(60));
    ASSERT_TRUE(popup->PopupAt(200, 20));
    PumpIdle(30);
    ASSERT_TRUE(popup->IsScrolling());
    CRect window;
    popup->GetWindowRect(&window);
    CRect work = GetMultiMonitorApi()->GetWorkAreaFromPoint(CPoint(200, 20));
    EXPECT_EQ(work.bottom - 5, window.bottom);
    EXPECT_EQ(0, popup->GetFirstVisible());
    const int last = popup->GetLastVisible();
    EXPECT_GT(last, 20);
    EXPECT_LT(last, 60);
    EXPECT_TRUE(popup->GetControl(last)->m_dwHideFlags & tkhfScroll);
    EXPECT_FALSE(popup->GetControl(last - 1)->m_dwHideFlags & tkhfScroll);
    EXPECT_EQ(16, popup->m_scrollDown.rect.Height());
    EXPECT_TRUE(popup->m_scrollUp.rect.IsRectEmpty());
    // The last shown control ends above the 16-pixel area.
    EXPECT_LE(popup->GetControl(last - 1)->GetRect().bottom, popup->m_scrollDown.rect.top);

    auto shot = Screenshot(L"popup-scrolling");
    (void)shot;

    // Hovering the down area: one control per 80 ms.
    CPoint inDown = popup->m_scrollDown.rect.CenterPoint();
    popup->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inDown.x, inDown.y));
    DWORD start = GetTickCount();
    PumpIdle(400);
    DWORD elapsed = GetTickCount() - start;
    const int moved = popup->GetLastVisible() - last;
    EXPECT_GE(moved, 2);
    EXPECT_LE(moved, static_cast<int>(elapsed / 80) + 1);
    EXPECT_GT(popup->GetFirstVisible(), 0);
    EXPECT_EQ(16, popup->m_scrollUp.rect.Height());
    // Leaving the area stops the scrolling.
    popup->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inDown.x, inDown.y - 100));
    const int stopped = popup->GetLastVisible();
    PumpIdle(200);
    EXPECT_EQ(stopped, popup->GetLastVisible());

    // Selecting a control scrolled out brings it back.
    popup->SetSelected(0, 2);
    EXPECT_EQ(0, popup->GetFirstVisible());
    EXPECT_FALSE(popup->GetControl(0)->m_dwHideFlags & tkhfScroll);
    popup->SetSelected(59, 2);
    EXPECT_EQ(60, popup->GetLastVisible());
    EXPECT_TRUE(popup->m_scrollDown.rect.IsRectEmpty());
    popup->SetTrackingMode(FALSE);
    EXPECT_EQ(nullptr, popup->m_hWnd);
}

TEST_F(PopupTest, ShownAndClosedThePopupTellsTheSite)
{
    Owned<CTKPopupBar> popup(MakePopup(3));
    popup->SetCommandBarManager(nullptr);
    frame.siteMessages.clear();
    ASSERT_TRUE(popup->PopupAt(300, 200));
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(1u, frame.Count(TKWM_INITCOMMANDBAR));
    EXPECT_TRUE(popup->GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(MA_NOACTIVATE, popup->SendMessage(WM_MOUSEACTIVATE, 0, 0));
    EXPECT_EQ(1, popup->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE, 0));
    EXPECT_EQ(0, popup->SendMessage(WM_FLOATSTATUS, FS_ACTIVATE, 0));
    CRect window;
    popup->GetWindowRect(&window);
    EXPECT_EQ(CPoint(300, 200), window.TopLeft());
    popup->SetTrackingMode(FALSE);
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(1u, frame.Count(TKWM_UNINITCOMMANDBAR));
}

// A bar with a menu-like popup control `File` and a split button.
class PopupControlTest : public PopupTest {
protected:
    void SetUp() override
    {
        manager = ownManager;
        ownManager->SetSite(&frame);
        bar->SetCommandBarManager(ownManager);
        bar->SetPaintManager(holder.pm);
        bar->SetType(tkbtMenuBar);
        bar->SetBarPosition(tkbpTop);
        file = CTKControlPopup::CreateControlPopup(tkctPopup);
        file->m_nId = 0;
        file->SetCaption(L"&File");
        bar->GetControls()->InsertAt(file);
        Owned<CTKPopupBar> menu(MakePopup(3, 2000));
        file->SetCommandBar(menu);
        split = CTKControlPopup::CreateControlPopup(tkctSplitButtonPopup);
        split->m_nId = 3100;
        bar->GetControls()->InsertAt(split);
        Owned<CTKPopupBar> splitMenu(MakePopup(2, 2100));
        split->SetCommandBar(splitMenu);
        ASSERT_TRUE(bar->Create(&frame, CRect(10, 10, 560, 36)));
        frame.SetForegroundWindow();
        PumpIdle();
    }
    void TearDown() override
    {
        bar->SetTrackingMode(FALSE);
        if (bar.get() && bar->m_hWnd) bar->DestroyWindow();
        PopupTest::TearDown();
    }
    CTKPopupBar* Menu(CTKControlPopup* control) { return static_cast<CTKPopupBar*>(control->GetCommandBar()); }
    POINT Middle(CTKCommandBar* owner, CRect rect)
    {
        return ScreenPoint(owner->m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y);
    }

    Owned<CTKCommandBarManager> ownManager;
    Owned<TestBar> bar;
    CTKControlPopup* file = nullptr;
    CTKControlPopup* split = nullptr;
};

TEST_F(PopupControlTest, ClickOpensBelowAndReleaseOnAnItemRunsItOnce)
{
    frame.commands = {2000, 2001, 2002, 3100, 2100};
    Click(Middle(bar, file->GetRect()));
    ASSERT_TRUE(file->GetPopuped());
    CTKPopupBar* menu = Menu(file);
    ASSERT_TRUE(menu->IsVisible());
    CRect item = file->GetRect();
    bar->ClientToScreen(&item);
    CRect window;
    menu->GetWindowRect(&window);
    EXPECT_EQ(item.left - 1, window.left);  // the theme widens the control by 1
    EXPECT_EQ(item.bottom, window.top);

    // A press on an item does nothing; its release runs it once.
    MoveTo(Middle(menu, menu->GetControl(1)->GetRect()));
    LeftDown();
    EXPECT_EQ(0, frame.commandCount[2001]);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(1, menu->GetSelected());
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(menu->m_hWnd, WindowFromPoint(cursor));
    LeftUp(80);
    EXPECT_EQ(1, frame.commandCount[2001]);
    EXPECT_FALSE(file->GetPopuped());
    EXPECT_EQ(nullptr, menu->m_hWnd);
}

TEST_F(PopupControlTest, SplitButtonEnabledStates)
{
    frame.commands = {3100};
    // Enabled 4: the drop-down part is disabled; the popup never opens.
    split->SetEnabled(4);
    EXPECT_FALSE(split->OnSetPopup(TRUE));
    split->OnClick(TRUE);
    EXPECT_EQ(1, frame.commandCount[3100]);
    EXPECT_FALSE(split->GetPopuped());
    // Enabled 5: the button part is disabled; the keyboard opens the popup.
    split->SetEnabled(5);
    split->OnClick(TRUE);
    EXPECT_TRUE(split->GetPopuped());
    EXPECT_EQ(1, frame.commandCount[3100]);
    bar->SetTrackingMode(FALSE);
    EXPECT_FALSE(split->GetPopuped());

    // Selected follows the pointer across the edge of the button part.
    split->SetEnabled(TRUE);
    bar->SetSelected(split->m_nIndex, 0);
    CRect button = holder.pm->GetSplitButtonCommandRect(split);
    split->OnMouseMove(CPoint(button.right - 1, button.top + 2));
    EXPECT_EQ(4, split->GetSelected());
    split->OnMouseMove(CPoint(button.right + 1, button.top + 2));
    EXPECT_EQ(5, split->GetSelected());
    split->OnMouseMove(CPoint(button.left + 1, button.top + 2));
    EXPECT_EQ(4, split->GetSelected());
}

TEST_F(PopupControlTest, DoubleClickRunsTheDefaultItem)
{
    frame.commands = {2000, 2001, 2002};
    Menu(file)->GetControl(2)->SetDefaultItem(TRUE);
    EXPECT_TRUE(file->OnLButtonDblClk(file->GetRect().CenterPoint()));
    EXPECT_EQ(1, frame.commandCount[2002]);
    EXPECT_EQ(0, frame.commandCount[2000]);
    // Without a default item nothing runs.
    Menu(file)->GetControl(2)->SetDefaultItem(FALSE);
    bar->SetTrackingMode(FALSE);
    EXPECT_FALSE(file->OnLButtonDblClk(file->GetRect().CenterPoint()));
    EXPECT_EQ(1, frame.commandCount[2002]);
}

TEST_F(PopupControlTest, SubmenuOfALeftwardPopupOpensLeftwards)
{
    CTKPopupBar* menu = Menu(file);
    CTKControlPopup* sub = CTKControlPopup::CreateControlPopup(tkctPopup);
    menu->GetControls()->InsertAt(sub);
    Owned<CTKPopupBar> subMenu(MakePopup(2, 2200));
    sub->SetCommandBar(subMenu);
    ASSERT_TRUE(bar->SetPopupedControl(file->m_nIndex));
    menu->m_popupFlags = CTKPopupBar::PopupLeft;
    subMenu->m_pControlPopup = sub;
    subMenu->UpdateLocation();
    EXPECT_EQ(static_cast<UINT>(CTKPopupBar::PopupLeft), subMenu->m_popupFlags);
    menu->m_popupFlags = 0;
    subMenu->UpdateLocation();
    EXPECT_EQ(0u, subMenu->m_popupFlags);
    subMenu->m_pControlPopup = nullptr;
}

TEST(PopupControls, CopiesShareOnePopupThatOutlivesEither)
{
    {
        CTKControlPopup* first = CTKControlPopup::CreateControlPopup(tkctPopup);
        CTKPopupBar* popup = CTKPopupBar::CreatePopupBar(nullptr);
        AddButtons(popup, 2);
        first->SetCommandBar(popup);
        popup->InternalRelease();
        CTKControl* second = first->Clone(FALSE);
        EXPECT_EQ(popup, second->GetCommandBar());
        first->InternalRelease();
        // The popup lives on in the copy.
        EXPECT_EQ(2, second->GetCommandBar()->GetControlCount());
        EXPECT_EQ(1, LiveCounts().bars);
        // A recursive copy has a popup of its own.
        CTKControl* third = second->Clone(TRUE);
        EXPECT_NE(second->GetCommandBar(), third->GetCommandBar());
        EXPECT_EQ(2, LiveCounts().bars);
        second->InternalRelease();
        third->InternalRelease();
    }
    EXPECT_TRUE(LiveCounts().IsZero()) << LiveCounts();
}

TEST(PopupControls, SettingTheBarItAloneHoldsKeepsIt)
{
    CTKControlPopup* control = CTKControlPopup::CreateControlPopup(tkctPopup);
    CTKPopupBar* popup = CTKPopupBar::CreatePopupBar(nullptr);
    AddButtons(popup, 2);
    control->SetCommandBar(popup);
    popup->InternalRelease();
    control->SetCommandBar(control->GetCommandBar());
    ASSERT_EQ(1, LiveCounts().bars);
    EXPECT_EQ(2, control->GetCommandBar()->GetControlCount());
    // Replacing it with a bar held only through the old one's control.
    CTKPopupBar* inner = CTKPopupBar::CreatePopupBar(nullptr);
    CTKControlPopup* innerControl = CTKControlPopup::CreateControlPopup(tkctPopup);
    innerControl->SetCommandBar(inner);
    inner->InternalRelease();
    popup->GetControls()->InsertAt(innerControl);
    control->SetCommandBar(inner);
    EXPECT_EQ(inner, control->GetCommandBar());
    EXPECT_EQ(1, LiveCounts().bars);
    control->InternalRelease();
    EXPECT_TRUE(LiveCounts().IsZero()) << LiveCounts();
}

}  // namespace
