// Popup bars beyond plain menus, with real input over a menu bar: menus that
// hide rarely used commands until expanded (button, Down, Ctrl+Down, a rest
// on the button, a pause on the opening item) and stay expanded while the
// user tracks; the tear-off caption dragged out into a floating tool bar and
// back; the resize gripper of a popup holding a resizable gallery (a
// stand-in here); the popup tool bar by its class name; and the drag loops
// ended by a lost capture or WM_QUIT.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/ToolBar.h"

#include <functional>
#include <set>

namespace {

using namespace commandbartest;

// A manager whose hidden commands are the test's; run ones count as used.
class RareManager : public CTKCommandBarManager {
public:
    std::set<int> hidden;
    BOOL IsHiddenCommand(int id) const override { return hidden.count(id) != 0; }
};

CRect WindowRect(CWnd* wnd)
{
    CRect rect;
    wnd->GetWindowRect(&rect);
    return rect;
}

POINT Middle(CTKCommandBar* owner, CRect rect)
{
    return ScreenPoint(owner->m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y);
}

// Controls shown, the expand button not counted.
int ShownItems(CTKCommandBar* bar)
{
    int n = 0;
    for (int i = 0; i < bar->GetControlCount(); ++i) {
        CTKControl* control = bar->GetControl(i);
        n += control->m_nId != CTKPopupBar::ExpandButtonId && control->IsVisible();
    }
    return n;
}

// Controls that are no bar's own buttons.
int Items(CTKCommandBar* bar)
{
    int n = 0;
    for (int i = 0; i < bar->GetControlCount(); ++i) n += !bar->GetControl(i)->m_bTemporary;
    return n;
}

CTKControl* ExpandButton(CTKCommandBar* bar)
{
    return bar->GetControls()->FindControl(CTKPopupBar::ExpandButtonId);
}

// A menu bar with File (2000..2005) and Edit (2100..2105); 2002 and 2004
// are rarely used.
class PopupExtrasTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        // Attaches the manager to the frame and gives it and the bar the shared paint manager
        // before the bar is linked to the manager and created.
        manager->SetSite(&frame);
        manager->SetPaintManager(holder.pm);
        // Both options off, so each menu opens collapsed and only an explicit gesture expands it;
        // the tests that need the other behaviour switch an option on and back off.
        manager->m_options.bAlwaysShowFullMenus = FALSE;
        manager->m_options.bShowFullAfterDelay = FALSE;
        // Two hidden ids per menu, so a collapsed File or Edit menu shows 4 of its 6 items.
        manager->hidden = {2002, 2004, 2102, 2104};
        bar->SetCommandBarManager(manager);
        bar->SetPaintManager(holder.pm);
        bar->SetType(tkbtMenuBar);
        bar->SetBarPosition(tkbpTop);
        file = AddMenu(L"&File", 2000);
        edit = AddMenu(L"&Edit", 2100);
        // Menus are added before Create, so the bar window is laid out with both popup controls.
        ASSERT_TRUE(bar->Create(&frame, CRect(10, 10, 560, 36)));
        // Foreground and an idle pump let real input reach the frame and the bar finish its first
        // layout before a test sends clicks.
        frame.SetForegroundWindow();
        PumpIdle();
    }
    void TearDown() override
    {
        // A drag that failed midway can leave capture set; releasing it keeps later input from
        // going to a window that is about to be destroyed.
        if (::GetCapture()) ::ReleaseCapture();
        // Ending tracking closes any open popup before the windows under it go away.
        bar->SetTrackingMode(FALSE);
        if (bar->m_hWnd) bar->DestroyWindow();
        // Also destroys bars the manager gained during a test, such as a torn-off tool bar.
        for (INT_PTR i = 0; i < manager->GetCount(); ++i)
            if (manager->GetBarAt(i)->m_hWnd) manager->GetBarAt(i)->DestroyWindow();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }
    CTKControlPopup* AddMenu(LPCWSTR caption, int firstId)
    {
        CTKControlPopup* control = CTKControlPopup::CreateControlPopup(tkctPopup);
        // A menu title runs no command itself, so its id is 0.
        control->m_nId = 0;
        control->SetCaption(caption);
        bar->GetControls()->InsertAt(control);
        // Owned drops this function's reference when it returns; the control keeps the menu
        // through SetCommandBar.
        Owned<CTKPopupBar> menu(CTKPopupBar::CreatePopupBar(manager));
        menu->SetPaintManager(holder.pm);
        menu->SetCommandOwner(&frame);
        AddButtons(menu, 6, firstId);
        control->SetCommandBar(menu);
        return control;
    }
    CTKPopupBar* Menu(CTKControlPopup* control) { return static_cast<CTKPopupBar*>(control->GetCommandBar()); }
    // Opens the menu by a click (not taken for a double click, which would
    // expand it).
    CTKPopupBar* Open(CTKControlPopup* control)
    {
        // Waiting longer than the double-click time keeps this click from pairing with the
        // previous test click into a double click.
        Pump(::GetDoubleClickTime() + 50);
        Click(Middle(bar, control->GetRect()));
        // A failed wait is recorded, yet the menu is still returned so the caller's own checks
        // report what went wrong.
        EXPECT_TRUE(PumpUntil([&] { return Menu(control)->IsVisible(); }, 2000));
        return Menu(control);
    }
    void CloseAll()
    {
        // Ending the menu bar's tracking closes every popup it opened; the short pump lets the
        // close messages run.
        bar->SetTrackingMode(FALSE);
        PumpIdle(30);
    }

    PaintManagerHolder holder;
    TestFrame frame;
    Owned<RareManager> manager;
    Owned<TestBar> bar;
    CTKControlPopup* file = nullptr;
    CTKControlPopup* edit = nullptr;
};

TEST_F(PopupExtrasTest, RarelyUsedCommandsShowOnEachWayToExpand)
{
    struct Way {
        const char* name;
        std::function<void(CTKPopupBar*)> expand;
    };
    const Way ways[] = {
        {"click on the expand button",
         [](CTKPopupBar* menu) { Click(Middle(menu, ExpandButton(menu)->GetRect())); }},
        {"Down from the last item",
         [](CTKPopupBar* menu) {
             // Selects index 5, the last of the six items, so Down moves past it onto the
             // expansion.
             menu->SetSelected(5, 2);
             Press(VK_DOWN);
         }},
        {"Ctrl+Down", [](CTKPopupBar*) {
             // HeldKey holds Ctrl for the rest of this lambda, so the Down press arrives as
             // Ctrl+Down.
             HeldKey ctrl(VK_CONTROL);
             Press(VK_DOWN);
         }},
        {"a rest on the button (option on)",
         [this](CTKPopupBar* menu) {
             // Turned on only for this way and turned off at its end, so the other ways and the
             // Edit check are not expanded by the delay.
             manager->m_options.bShowFullAfterDelay = TRUE;
             MoveTo(Middle(menu, ExpandButton(menu)->GetRect()));
             const DWORD start = ::GetTickCount();
             // The first half second must not expand the menu; the message reports the real
             // elapsed time if it does.
             Pump(500);
             EXPECT_FALSE(menu->m_bExpanded) << "expanded after " << ::GetTickCount() - start << " ms";
             // Then polls up to 3 s for the delayed expansion; the ShownItems check after
             // way.expand judges the result.
             PumpUntil([menu] { return menu->m_bExpanded != FALSE; }, 3000);
             manager->m_options.bShowFullAfterDelay = FALSE;
         }},
    };
    // Each pass opens File collapsed, expands it one way, moves to Edit while still tracking, then
    // closes everything.
    for (const Way& way : ways) {
        CTKPopupBar* menu = Open(file);
        // 6 items minus the hidden 2002 and 2004 leaves 4.
        EXPECT_EQ(4, ShownItems(menu)) << way.name;
        ASSERT_TRUE(ExpandButton(menu)) << way.name;
        ASSERT_TRUE(ExpandButton(menu)->IsVisible()) << way.name;
        EXPECT_TRUE(ExpandButton(menu)->m_bTemporary);
        // Index 2 holds command 2002, which is kept out of the collapsed menu by the tkhfExpand
        // hide flag.
        EXPECT_TRUE(menu->GetControl(2)->m_dwHideFlags & tkhfExpand);
        // Below the last item shown.
        EXPECT_EQ(menu->GetControl(5)->GetRect().bottom, ExpandButton(menu)->GetRect().top) << way.name;
        // Only the first pass takes a screenshot, so one image of the collapsed menu is saved.
        if (&way == &ways[0]) {
            auto shot = Screenshot(L"popup-rarely-used-collapsed");
            (void)shot;
        }
        // The collapsed height is kept so the expanded window can be shown to have grown.
        const int collapsedHeight = WindowRect(menu).Height();
        way.expand(menu);
        EXPECT_TRUE(PumpUntil([menu] { return ShownItems(menu) == 6; }, 2000)) << way.name;
        EXPECT_FALSE(ExpandButton(menu)->IsVisible()) << way.name;
        EXPECT_GT(WindowRect(menu).Height(), collapsedHeight) << way.name;
        EXPECT_TRUE(menu->IsVisible()) << way.name;
        // Menus opened before tracking ends open expanded.
        MoveTo(Middle(bar, edit->GetRect()));
        ASSERT_TRUE(PumpUntil([&] { return Menu(edit)->IsVisible(); }, 2000)) << way.name;
        // Edit also hides two commands (2102, 2104), yet shows all 6, because the expansion holds
        // for the whole tracking session.
        EXPECT_EQ(6, ShownItems(Menu(edit))) << way.name;
        CloseAll();
        // The thread-wide expanded flag is cleared once tracking ends.
        EXPECT_FALSE(CTKMouseManager::GetThreadInstance()->m_bExpandedMenus);
    }
    // Once tracking ended, menus open collapsed again.
    EXPECT_EQ(4, ShownItems(Open(edit)));
    CloseAll();
}

TEST_F(PopupExtrasTest, APauseOnTheOpeningItemExpandsItsMenu)
{
    // Delayed expansion on, so the timer below does the expansion instead of being ignored.
    manager->m_options.bShowFullAfterDelay = TRUE;
    CTKPopupBar* menu = Open(file);
    EXPECT_EQ(4, ShownItems(menu));
    // Timer 0x1B660 runs after 5 s; its body is what the test runs here.
    bar->SendMessage(WM_TIMER, CTKCommandBar::ExpandTimerId, 0);
    EXPECT_EQ(6, ShownItems(menu));
    CloseAll();
    // The pointer off the item: nothing.
    menu = Open(file);
    // A point far right on the bar, away from the File item, so the timer finds the pointer off
    // the opening item.
    MoveTo(ScreenPoint(bar->m_hWnd, 500, 5));
    bar->SendMessage(WM_TIMER, CTKCommandBar::ExpandTimerId, 0);
    // The menu stays collapsed at 4 items.
    EXPECT_EQ(4, ShownItems(menu));
    CloseAll();
}

TEST_F(PopupExtrasTest, MenusThatHideNothing)
{
    struct Case {
        const char* name;
        std::set<int> hidden;
        BOOL alwaysFull;
    };
    // Three ways to end up with nothing to hide: every item rare, the full-menus option, or no
    // rare ids at all.
    const Case cases[] = {
        {"all rarely used: all shown", {2000, 2001, 2002, 2003, 2004, 2005}, FALSE},
        {"always show full menus", {2002, 2004}, TRUE},
        {"rarely used ones already run", {}, FALSE},
    };
    for (const Case& c : cases) {
        manager->hidden = c.hidden;
        manager->m_options.bAlwaysShowFullMenus = c.alwaysFull;
        CTKPopupBar* menu = Open(file);
        // When all six would be hidden the menu does not collapse to nothing; it shows all six.
        EXPECT_EQ(6, ShownItems(menu)) << c.name;
        EXPECT_FALSE(menu->m_bCollapsed) << c.name;
        CTKControl* button = ExpandButton(menu);
        // The expand button may be missing altogether or merely hidden; either passes.
        EXPECT_TRUE(!button || !button->IsVisible()) << c.name;
        CloseAll();
    }
    // A run command is used from then on.
    manager->hidden = {2002};
    manager->m_options.bAlwaysShowFullMenus = FALSE;
    // With 2002 the only hidden id, marking it used leaves nothing hidden, so File opens with all
    // six.
    manager->MarkCommandUsed(2002);
    EXPECT_EQ(6, ShownItems(Open(file)));
    CloseAll();
}

// Tear-off: the File menu has a caption; its tool bar has the bar id 0xE810.
class TearOffTest : public PopupExtrasTest {
protected:
    void SetUp() override
    {
        PopupExtrasTest::SetUp();
        // Gives the File menu a tear-off caption; the torn-off bar gets the title and bar id
        // passed here.
        Menu(file)->SetTearOffPopup(L"File tools", kBarId, 200);
    }
    static const UINT kBarId = 0xE810;
    // Null until the first tear-off creates the bar, or when the bar with this id is not a
    // CTKToolBar.
    CTKToolBar* TornOff() const { return DYNAMIC_DOWNCAST(CTKToolBar, manager->FindBarById(kBarId)); }
};

TEST_F(TearOffTest, HoverDragOutBackAndOutAgainThenReuse)
{
    CTKPopupBar* menu = Open(file);
    // The tear-off caption in the menu's client coordinates; it must lie above the first item.
    const CRect caption = menu->m_rcTearOffGripper;
    ASSERT_FALSE(caption.IsRectEmpty());
    EXPECT_LE(caption.bottom, menu->GetControl(0)->GetRect().top);

    // Hovering makes the caption hot; leaving it cools it.
    const POINT inCaption = Middle(menu, caption);
    MoveTo(inCaption);
    // Hovering only selects the caption; no button press is involved.
    ASSERT_TRUE(PumpUntil([menu] { return menu->m_bTearOffSelected != FALSE; }, 2000));
    {
        auto shot = Screenshot(L"popup-tear-off-hot");
        (void)shot;
    }
    // Moving onto item 3 must clear the caption's hot state.
    MoveTo(Middle(menu, menu->GetControl(3)->GetRect()));
    EXPECT_TRUE(PumpUntil([menu] { return !menu->m_bTearOffSelected; }, 2000));

    MoveTo(inCaption);
    CRect screenCaption = caption;
    // The caption is converted to screen coordinates to place the drag point just below it.
    menu->ClientToScreen(&screenCaption);
    // 10 pixels below the caption is still inside the drag threshold, so the bar must not come out
    // yet.
    const LONG edge = screenCaption.bottom + 10;  // still counts as inside
    const POINT away = {inCaption.x + 150, inCaption.y + 200};
    // Cleared so the TKWM_TEAROFFDONE count below covers only this drag.
    frame.siteMessages.clear();
    // menuShownOutside and barShownBack start true and menuShownBack false, the opposite of what
    // the checks expect, so a step that never ran fails them.
    struct Seen {
        bool barAtEdge = false;
        CRect barRect;
        bool menuShownOutside = true;
        bool barShownBack = true;
        bool menuShownBack = false;
    } seen;
    // The mouse manager's lock count before the drag; the loop must leave it as it found it.
    const int lock = CTKMouseManager::GetThreadInstance()->m_nLock;
    RunSteps({
        [] { SendMouse(MOUSEEVENTF_LEFTDOWN); },
        [&] { SendMouse(MOUSEEVENTF_MOVE, inCaption.x, edge); },
        [&] {
            seen.barAtEdge = TornOff() != nullptr;
            SendMouse(MOUSEEVENTF_MOVE, away.x, away.y);
        },
        [&] {
            // Samples the bar while the pointer is out, before the drag moves back.
            if (CTKToolBar* torn = TornOff()) seen.barRect = WindowRect(torn);
            seen.menuShownOutside = ::IsWindowVisible(menu->m_hWnd) != FALSE;
            // Returning to the caption during the same drag should put the bar away and show the
            // menu again.
            SendMouse(MOUSEEVENTF_MOVE, inCaption.x, inCaption.y);
        },
        [&] {
            seen.barShownBack = TornOff() && TornOff()->IsVisible();
            seen.menuShownBack = ::IsWindowVisible(menu->m_hWnd) != FALSE;
            SendMouse(MOUSEEVENTF_MOVE, away.x, away.y);
        },
        [] { SendMouse(MOUSEEVENTF_LEFTUP); },
        [] {},
    });
    EXPECT_FALSE(seen.barAtEdge);
    CTKToolBar* torn = TornOff();
    ASSERT_TRUE(torn);
    const CSize size = seen.barRect.Size();
    // The bar is centred on the pointer horizontally and its top sits 10 px above it: with a bar
    // 180 wide and away.x = 600 it spans 510 to 690.
    EXPECT_EQ(CRect(away.x - size.cx / 2, away.y - 10, away.x - size.cx / 2 + size.cx, away.y - 10 + size.cy),
              seen.barRect);
    EXPECT_FALSE(seen.menuShownOutside);
    EXPECT_FALSE(seen.barShownBack);
    EXPECT_TRUE(seen.menuShownBack);
    // Released outside: the bar floats where the pointer left it, the menu
    // is closed.
    EXPECT_TRUE(torn->IsFloating());
    EXPECT_TRUE(torn->IsVisible());
    // After release the bar keeps that offset from the release point.
    EXPECT_EQ(CPoint(away.x - size.cx / 2, away.y - 10), WindowRect(torn).TopLeft());
    EXPECT_FALSE(file->GetPopuped());
    // The menu window is destroyed, not just hidden.
    EXPECT_EQ(nullptr, menu->m_hWnd);
    EXPECT_EQ(lock, CTKMouseManager::GetThreadInstance()->m_nLock);
    EXPECT_EQ(L"File tools", std::wstring(torn->GetTitle()));
    // 10343 each time the bar came out, with the bar and the menu.
    ASSERT_EQ(2u, frame.Count(TKWM_TEAROFFDONE));
    for (const TestFrame::SiteMessage& m : frame.siteMessages) {
        if (m.message != TKWM_TEAROFFDONE) continue;
        EXPECT_EQ(reinterpret_cast<WPARAM>(torn), m.wParam);
        EXPECT_EQ(reinterpret_cast<LPARAM>(menu), m.lParam);
    }
    // Every item, the rarely used ones shown, the expand button left out
    // (the tool bar's own buttons follow).
    ASSERT_EQ(6, Items(torn));
    int id = 2000;
    for (int i = 0; i < torn->GetControlCount(); ++i) {
        CTKControl* control = torn->GetControl(i);
        // Skips temporary buttons; the remaining controls must be 2000..2005 in order.
        if (control->m_bTemporary) continue;
        EXPECT_EQ(id++, control->m_nId);
        // Items hidden in the menu, whether scrolled out or rarely used, show on the tool bar.
        EXPECT_EQ(0u, control->m_dwHideFlags & (tkhfScroll | tkhfExpand)) << i;
    }
    {
        auto shot = Screenshot(L"popup-torn-off");
        (void)shot;
    }

    // A second tear-off brings the same bar out.
    torn->SetVisible(FALSE);
    // Bar count before the second drag, to show no new bar is made.
    const INT_PTR bars = manager->GetCount();
    menu = Open(file);
    const POINT caption2 = Middle(menu, menu->m_rcTearOffGripper);
    const POINT away2 = {caption2.x + 100, caption2.y + 250};
    MoveTo(caption2);
    // A single drag straight out, with no stop at the edge.
    RunSteps({
        [] { SendMouse(MOUSEEVENTF_LEFTDOWN); },
        [&] { SendMouse(MOUSEEVENTF_MOVE, away2.x, away2.y); },
        [] { SendMouse(MOUSEEVENTF_LEFTUP); },
        [] {},
    });
    EXPECT_EQ(bars, manager->GetCount());
    EXPECT_EQ(torn, TornOff());
    EXPECT_TRUE(torn->IsVisible());
    EXPECT_EQ(6, Items(torn));
    // Uses the size from the first drag, since the same bar comes out again.
    EXPECT_EQ(CPoint(away2.x - size.cx / 2, away2.y - 10), WindowRect(torn).TopLeft());
}

TEST_F(TearOffTest, EscapeKeepsTheStateOfThatMoment)
{
    CTKPopupBar* menu = Open(file);
    const POINT inCaption = Middle(menu, menu->m_rcTearOffGripper);
    MoveTo(inCaption);
    RunSteps({
        [] { SendMouse(MOUSEEVENTF_LEFTDOWN); },
        [&] { SendMouse(MOUSEEVENTF_MOVE, inCaption.x + 100, inCaption.y + 200); },
        [] {
            // Escape pressed and released in the middle of the drag.
            Key(VK_ESCAPE, false);
            Key(VK_ESCAPE, true);
        },
        [] { SendMouse(MOUSEEVENTF_LEFTUP); },
        [] {},
    });
    // The bar stays out and the menu is closed, as things were when Escape came.
    ASSERT_TRUE(TornOff());
    EXPECT_TRUE(TornOff()->IsVisible());
    EXPECT_EQ(nullptr, menu->m_hWnd);
}

// A stand-in for a resizable gallery: its size is its width and height
// settings (an automatic width shows 120).
class ResizableControl : public CTKControlButton {
public:
    // Reports the gallery type so the popup treats it as resizable.
    ResizableControl() { m_nType = tkctGallery; }
    // The test reads bit 1 as width resizing: 2 is height only, 3 width and height.
    int resizeType = 3;
    // A width setting of 0 or less is laid out as 120.
    CSize GetSize(CDC*) override { return CSize(m_nWidth > 0 ? m_nWidth : 120, m_nHeight); }
    // The int goes back as BOOL; the popup takes this value as its m_nResizeType.
    BOOL IsCustomizeResizeAllow() const override { return resizeType; }
    // Dragging below these minimums leaves the settings at 60 wide and 40 high.
    int GetCustomizeMinWidth() const override { return 60; }
    int GetCustomizeMinHeight() const override { return 40; }
};

TEST_F(PopupExtrasTest, GripperCursorsDragMinimumAndEscape)
{
    struct Case {
        const char* name;
        int type;
        BOOL rtl;
        int width;  // setting; 0 automatic
        LPCWSTR cursor;
        CSize grown;  // by a drag of (30 outwards, 40 down)
    };
    const Case cases[] = {
        {"height only", 2, FALSE, 150, IDC_SIZENS, {0, 40}},
        {"width and height", 3, FALSE, 150, IDC_SIZENWSE, {30, 40}},
        {"width and height, right to left", 3, TRUE, 150, IDC_SIZENESW, {30, 40}},
        {"automatic width grows from the width shown", 3, FALSE, 0, IDC_SIZENWSE, {30, 40}},
    };
    for (const Case& c : cases) {
        // Right to left puts the gripper's square at the other end and flips the width direction.
        manager->m_bRightToLeft = c.rtl;
        Owned<CTKPopupBar> popup(CTKPopupBar::CreatePopupBar(manager));
        popup->SetPaintManager(holder.pm);
        popup->SetCommandOwner(&frame);
        auto* gallery = new ResizableControl;
        gallery->resizeType = c.type;
        gallery->m_nWidth = c.width;
        gallery->m_nHeight = 80;
        popup->GetControls()->InsertAt(gallery);  // the collection takes it
        AddButtons(popup, 1, 3000);
        // Opens at screen point (300, 150) with the gallery and one button.
        ASSERT_TRUE(popup->PopupAt(300, 150)) << c.name;
        PumpIdle(30);
        EXPECT_EQ(c.type, popup->m_nResizeType) << c.name;
        const CRect grip = popup->m_rcResizeGripper;
        // A height-only gripper is an 8-pixel strip; a two-way one is 11 pixels.
        EXPECT_EQ(c.type == 2 ? 8 : 11, grip.Height()) << c.name;
        // Height only: the whole strip; else the square at its end.
        EXPECT_EQ(c.type == 2, popup->HitTestGripper(CPoint(grip.left + 2, grip.top + 2))) << c.name;
        EXPECT_TRUE(popup->HitTestGripper(CPoint(grip.right - 2, grip.bottom - 2))) << c.name;
        // A point just above the gripper does not hit it.
        EXPECT_FALSE(popup->HitTestGripper(CPoint(grip.right - 2, grip.top - 2))) << c.name;

        // 4 pixels in from the gripper's right end, at its vertical centre, which is inside the
        // hit area for each type.
        const POINT at = ScreenPoint(popup->m_hWnd, grip.right - 4, grip.CenterPoint().y);
        MoveTo(at);
        EXPECT_TRUE(PumpUntil([&] { return ::GetCursor() == ::LoadCursorW(nullptr, c.cursor); }, 2000)) << c.name;
        if (&c == &cases[1]) {
            auto shot = Screenshot(L"popup-resize-gripper");
            (void)shot;
        }
        const CRect before = WindowRect(popup);
        // In right to left the width grows by dragging left, so the sign flips.
        const int outwards = c.rtl ? -30 : 30;
        CRect grown, smallest, escaped;
        int heightAtMinimum = 0, widthAtMinimum = 0;
        const int lock = CTKMouseManager::GetThreadInstance()->m_nLock;
        RunSteps({
            [] { SendMouse(MOUSEEVENTF_LEFTDOWN); },
            [&] { SendMouse(MOUSEEVENTF_MOVE, at.x + outwards, at.y + 40); },
            [&] {
                grown = WindowRect(popup);
                // Ten times the outward move back and 300 up, far past both minimums, so the size
                // clamps.
                SendMouse(MOUSEEVENTF_MOVE, at.x - outwards * 10, at.y - 300);
            },
            [&] {
                smallest = WindowRect(popup);
                heightAtMinimum = gallery->m_nHeight;
                widthAtMinimum = gallery->m_nWidth;
                Key(VK_ESCAPE, false);
                Key(VK_ESCAPE, true);
            },
            [&] {
                escaped = WindowRect(popup);
                SendMouse(MOUSEEVENTF_LEFTUP);
            },
            [] {},
        });
        // The top edge stays put while the bottom moves.
        EXPECT_EQ(before.top, grown.top) << c.name;
        // The edge away from the gripper stays fixed: right in right to left, left otherwise.
        if (c.rtl) EXPECT_EQ(before.right, grown.right) << c.name;
        else EXPECT_EQ(before.left, grown.left) << c.name;
        // Height-only adds 0 to the width; the others add 30 by 40.
        EXPECT_EQ(before.Size() + c.grown, grown.Size()) << c.name;
        EXPECT_EQ(40, heightAtMinimum) << c.name;
        // The width clamps to 60 only when it is resizable; a height-only gallery keeps its 150
        // setting.
        if (c.type & 1) EXPECT_EQ(60, widthAtMinimum) << c.name;
        else EXPECT_EQ(c.width, widthAtMinimum) << c.name;
        EXPECT_EQ(before.top, smallest.top) << c.name;
        // Escape restores the window rectangle and the gallery's settings from before the drag.
        EXPECT_EQ(before, escaped) << c.name;
        EXPECT_EQ(c.width, gallery->m_nWidth) << c.name;
        EXPECT_EQ(80, gallery->m_nHeight) << c.name;
        EXPECT_EQ(lock, CTKMouseManager::GetThreadInstance()->m_nLock) << c.name;
        popup->SetTrackingMode(FALSE);
    }
    // Restored so later tests lay out left to right.
    manager->m_bRightToLeft = FALSE;
}

TEST_F(TearOffTest, DragLoopsEndOnALostCaptureAndOnQuit)
{
    // One resizable popup, made once and reused for both gripper cases.
    Owned<CTKPopupBar> sized(CTKPopupBar::CreatePopupBar(manager));
    sized->SetPaintManager(holder.pm);
    auto* gallery = new ResizableControl;
    gallery->m_nWidth = 150;
    gallery->m_nHeight = 80;
    sized->GetControls()->InsertAt(gallery);
    struct Case {
        const char* name;
        bool tearOff;
        bool quit;
    };
    const Case cases[] = {
        {"tear-off, capture lost", true, false},
        {"tear-off, quit", true, true},
        {"gripper, capture lost", false, false},
        {"gripper, quit", false, true},
    };
    for (const Case& c : cases) {
        CTKPopupBar* popup = nullptr;
        POINT at;
        if (c.tearOff) {
            popup = Open(file);
            at = Middle(popup, popup->m_rcTearOffGripper);
        } else {
            popup = sized;
            ASSERT_TRUE(popup->PopupAt(300, 150));
            PumpIdle(30);
            const CRect grip = popup->m_rcResizeGripper;
            at = ScreenPoint(popup->m_hWnd, grip.right - 4, grip.CenterPoint().y);
        }
        MoveTo(at);
        // Counts live bars before the drag, to show the loop neither leaks nor creates one.
        const LONG bars = LiveCounts().bars;
        const int lock = CTKMouseManager::GetThreadInstance()->m_nLock;
        bool inLoop = false;
        // -100 is never a lock count, so a step that never ran fails the comparison.
        int lockAfter = -100;
        // RunSteps gives back the WM_QUIT exit code, -1 when none arrived, as the checks below
        // expect.
        const int quit = RunSteps({
            [] { SendMouse(MOUSEEVENTF_LEFTDOWN); },
            [&] {
                // Capture on the popup shows the drag loop started.
                inLoop = ::GetCapture() == popup->m_hWnd;
                // Either a posted quit or a lost capture must end the loop.
                if (c.quit) ::PostQuitMessage(42);
                else ::ReleaseCapture();
            },
            [&] { lockAfter = CTKMouseManager::GetThreadInstance()->m_nLock; },
            [] { SendMouse(MOUSEEVENTF_LEFTUP); },
            [] {},
        });
        EXPECT_TRUE(inLoop) << c.name;
        EXPECT_EQ(lock, lockAfter) << c.name;
        EXPECT_EQ(c.quit ? 42 : -1, quit) << c.name;
        EXPECT_NE(popup->m_hWnd, ::GetCapture()) << c.name;
        // Neither ending leaves a new bar or a torn-off tool bar behind.
        EXPECT_EQ(bars, LiveCounts().bars) << c.name;
        EXPECT_FALSE(TornOff()) << c.name;
        CloseAll();
        // The gripper popup is closed each pass, so the next PopupAt opens it anew.
        sized->SetTrackingMode(FALSE);
    }
}

TEST(PopupToolBar, MadeByItsClassNameLaysOutLikeAToolBar)
{
    {
        // Looks the class up by name; the test fails if it has no run-time name.
        CRuntimeClass* cls = CRuntimeClass::FromName(L"CTKPopupToolBar");
        ASSERT_TRUE(cls);
        EXPECT_STREQ("CTKPopupBar", cls->m_pBaseClass->m_lpszClassName);
        // Made through CreateObject, so this only works if the class supports dynamic creation.
        Owned<CTKPopupBar> bar(static_cast<CTKPopupBar*>(cls->CreateObject()));
        EXPECT_EQ(tkbtNormal, bar->GetType());
        // Tool-bar borders of 2 horizontally and 4 vertically, instead of menu borders.
        EXPECT_EQ(CRect(2, 4, 2, 4), bar->GetBorders());
        AddButtons(bar, 2);
        // A clone must be of the same run-time class and carry both buttons.
        Owned<CTKCommandBar> clone(bar->Clone(FALSE));
        EXPECT_TRUE(clone->IsKindOf(RUNTIME_CLASS(CTKPopupToolBar)));
        EXPECT_EQ(2, clone->GetControlCount());
        // The expand button keeps its run-time name.
        EXPECT_TRUE(CRuntimeClass::FromName(L"CTKPopupBar::CControlExpandButton"));
    }
    // Once the scope ends every bar and control is released.
    EXPECT_TRUE(LiveCounts().IsZero()) << LiveCounts();
}

}  // namespace
