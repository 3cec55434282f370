// The ribbon's groups row when it does not fit, driven by real input in a
// themed frame: the scroll buttons at its ends and the press that holds one
// (40 pixels at once, again after 4/5 of the double-click time, then every
// tenth of it; never below 0; the press ends when its button or the bar's
// window goes), keyboard moves by place, the popup of a minimised ribbon's
// tab (under the tab row, above it at the bottom of the work area; opened
// vertically when the ribbon is docked at a side) and the popup of a
// collapsed group.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/toolkit/RibbonSupport.h"
#include "toolkit/commandbars/ControlButton.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroupControlPopup.h"
#include "toolkit/ribbon/RibbonPopupToolBars.h"
#include "toolkit/ribbon/RibbonTab.h"

namespace {

using namespace ribbontest;
using Scroll = CTKRibbonScrollableBar::CControlGroupsScroll;

// Offsets of the groups row seen by a thread timer while a press runs its
// own loop, with the time each first appeared.
struct OffsetSample {
    int offset;
    DWORD at;
};
std::vector<OffsetSample>& Samples()
{
    static std::vector<OffsetSample> samples;
    return samples;
}
CTKRibbonGroups*& WatchedGroups()
{
    static CTKRibbonGroups* groups = nullptr;
    return groups;
}
void CALLBACK SampleOffset(HWND, UINT, UINT_PTR, DWORD)
{
    const int offset = WatchedGroups() ? WatchedGroups()->m_nScrollPos : -1;
    if (Samples().empty() || Samples().back().offset != offset) Samples().push_back({offset, ::GetTickCount()});
}

class RibbonScrollTest : public RibbonThemeTest {
protected:
    void SetUp() override
    {
        RibbonThemeTest::SetUp();
        frame = std::make_unique<TestFrame>();
        ASSERT_TRUE(bar->CreateToolBar(frame.get(), FALSE));
        for (const wchar_t* caption : {L"Home", L"Insert"}) bar->InsertTab(-1, caption);
        bar->SetCurSel(0);
        ASSERT_TRUE(bar->EnableFrameTheme(TRUE));
    }
    void TearDown() override
    {
        GetMultiMonitorApi()->SetMonitors({});
        if (CTKMouseManager* mouse = bar->GetThreadMouseManager()) mouse->SendTrackLostRecurse();
        Pump(30);
        bar->EnableFrameTheme(FALSE);
        if (bar->GetSafeHwnd()) bar->DestroyWindow();
        frame.reset();
        RibbonThemeTest::TearDown();
    }

    CTKRibbonTab* Home() const { return bar->GetTab(0); }
    CTKRibbonGroups* Groups() const { return Home()->GetGroups(); }
    // A group of `count` captioned buttons (ids from `id`); `reduce` as the
    // group's allowed reduction levels.
    CTKRibbonGroup* AddGroup(LPCWSTR caption, int count, int id, int reduce = 0)
    {
        auto* group = Groups()->InsertAt(Groups()->GetCount(), new CTKRibbonGroup());
        group->SetCaption(caption);
        group->m_nAllowReduce = reduce;
        Owned<CTKControlButton> prototype;
        for (int i = 0; i < count; ++i) {
            prototype->m_nId = id + i;
            prototype->m_strCaption.Format(L"Command %d", i + 1);
            group->Add(prototype);
        }
        return group;
    }
    void Resize(int width, int top = 20)
    {
        frame->SetWindowPos(nullptr, 0, top, width, 400, SWP_NOZORDER | SWP_NOACTIVATE);
        Relayout();
    }
    void Relayout() { RelayoutRibbon(bar, frame.get()); }
    POINT Centre(CTKCommandBar* owner, CRect rect) const
    {
        const CPoint c = rect.CenterPoint();
        return ScreenPoint(owner->GetSafeHwnd(), c.x, c.y);
    }
    static BOOL Shown(CTKControl* button) { return button->IsVisible(); }

    std::unique_ptr<TestFrame> frame;
};

// ---------------------------------------------------------------------------
// The scroll buttons

TEST_F(RibbonScrollTest, EachScrollButtonShowsAtItsEndWhileThereIsSomethingToScrollTo)
{
    for (int g = 0; g < 6; ++g) AddGroup(L"Group", 3, 1000 + 10 * g);
    Resize(1600);
    EXPECT_FALSE(Shown(bar->m_pControlScrollLeft));
    EXPECT_FALSE(Shown(bar->m_pControlScrollRight));
    EXPECT_TRUE(bar->m_pControlScrollRight->m_dwHideFlags & tkhfScroll);

    Resize(400);
    const CRect groups = bar->GetGroupsRect();
    EXPECT_FALSE(Shown(bar->m_pControlScrollLeft));
    ASSERT_TRUE(Shown(bar->m_pControlScrollRight));
    EXPECT_EQ(CRect(groups.right - 12, groups.top, groups.right + 1, groups.bottom),
              bar->m_pControlScrollRight->GetRect());

    // Each step moves 40 pixels and re-lays the row out.
    const int left = Groups()->GetAt(0)->GetRect().left;
    bar->OnScroll(FALSE);
    EXPECT_EQ(40, Groups()->m_nScrollPos);
    EXPECT_EQ(left - 40, Groups()->GetAt(0)->GetRect().left);
    ASSERT_TRUE(Shown(bar->m_pControlScrollLeft));
    EXPECT_EQ(CRect(groups.left - 1, groups.top, groups.left + 12, groups.bottom),
              bar->m_pControlScrollLeft->GetRect());
    // The group under a scroll button is none of the ribbon's groups.
    const CPoint onButton = bar->m_pControlScrollLeft->GetRect().CenterPoint();
    EXPECT_EQ(nullptr, bar->HitTestGroup(onButton));
    EXPECT_EQ(Groups()->GetAt(1), bar->HitTestGroup(Groups()->GetAt(1)->GetRect().CenterPoint()));

    // Never below 0; at the far right the right button goes.
    bar->OnScroll(TRUE);
    bar->OnScroll(TRUE);
    EXPECT_EQ(0, Groups()->m_nScrollPos);
    EXPECT_FALSE(Shown(bar->m_pControlScrollLeft));
    for (int i = 0; i < 100 && Shown(bar->m_pControlScrollRight); ++i) bar->OnScroll(FALSE);
    EXPECT_FALSE(Shown(bar->m_pControlScrollRight));
    const CTKRibbonGroup* last = Groups()->GetAt(Groups()->GetCount() - 1);
    EXPECT_LE(last->GetRect().right, groups.right);

    // Another tab keeps its own offset; a tab without groups shows neither.
    bar->SetCurSel(1);
    Relayout();
    EXPECT_FALSE(Shown(bar->m_pControlScrollLeft));
    EXPECT_FALSE(Shown(bar->m_pControlScrollRight));
    Screenshot(L"ribbon-scroll-buttons");
    // Minimised, the row is gone and so are its buttons.
    bar->SetCurSel(0);
    bar->SetMinimized(TRUE);
    Relayout();
    EXPECT_FALSE(Shown(bar->m_pControlScrollRight));
}

TEST_F(RibbonScrollTest, EnsureVisibleSelectsTheControlsTabAndScrollsItIntoTheRow)
{
    for (int g = 0; g < 6; ++g) AddGroup(L"Group", 3, 1000 + 10 * g);
    bar->SetCurSel(1);
    Resize(400);
    CTKControl* distant = Groups()->GetAt(5)->GetAt(2);
    bar->EnsureVisible(distant);
    EXPECT_EQ(Home(), bar->GetSelectedTab());
    EXPECT_GT(Groups()->m_nScrollPos, 0);
    EXPECT_LE(distant->GetRect().right, bar->GetGroupsRect().right);
    CTKControl* first = Groups()->GetAt(0)->GetAt(0);
    bar->EnsureVisible(first);
    EXPECT_EQ(0, Groups()->m_nScrollPos);
    EXPECT_GE(first->GetRect().left, 0);
}

// A held scroll button: one step at the press, the next after 4/5 of the
// double-click time, then one every tenth of it, until the release.
TEST_F(RibbonScrollTest, AHeldScrollButtonRepeatsAfterTheDelayAndStopsAtTheRelease)
{
    for (int g = 0; g < 12; ++g) AddGroup(L"Group", 3, 1000 + 10 * g);
    Resize(400);
    ASSERT_TRUE(Shown(bar->m_pControlScrollRight));
    const UINT doubleClick = ::GetDoubleClickTime();

    Samples().clear();
    WatchedGroups() = Groups();
    MoveTo(Centre(bar, bar->m_pControlScrollRight->GetRect()));
    const UINT_PTR sampler = ::SetTimer(nullptr, 0, 5, SampleOffset);
    const DWORD pressed = ::GetTickCount();
    PressAndRelease(nullptr, doubleClick * 4 / 5 + 6 * doubleClick / 10);
    ::KillTimer(nullptr, sampler);
    const int atRelease = Groups()->m_nScrollPos;
    Pump(3 * doubleClick / 10);
    EXPECT_EQ(atRelease, Groups()->m_nScrollPos) << "the release stops it";

    ASSERT_GE(Samples().size(), 4u);
    EXPECT_EQ(40, Samples()[0].offset);
    EXPECT_LT(Samples()[0].at - pressed, doubleClick / 2) << "the first step comes with the press";
    for (size_t i = 1; i < Samples().size(); ++i) EXPECT_EQ(40 * static_cast<int>(i + 1), Samples()[i].offset);
    // Sampling only ever sees a step late: the second step, seen at least
    // the delay after the press was sent, bounds the delay from below.
    const DWORD delay = Samples()[1].at - pressed;
    EXPECT_GE(delay + 20, doubleClick * 4 / 5);
    // The repeats come much faster than the first delay (a loaded machine
    // stretches them, so only their average is bounded).
    const DWORD repeats = (Samples().back().at - Samples()[1].at) / static_cast<DWORD>(Samples().size() - 2);
    EXPECT_LT(repeats, delay / 2);
    Screenshot(L"ribbon-scroll-held");

    // Held on the left button, the row goes back to 0 and no further; the
    // button hides there.
    Groups()->m_nScrollPos = 80;
    Relayout();
    ASSERT_TRUE(Shown(bar->m_pControlScrollLeft));
    MoveTo(Centre(bar, bar->m_pControlScrollLeft->GetRect()));
    PressAndRelease(nullptr, doubleClick);
    EXPECT_EQ(0, Groups()->m_nScrollPos);
    EXPECT_FALSE(Shown(bar->m_pControlScrollLeft));
    WatchedGroups() = nullptr;
}

// The press loop runs the thread's messages: a handler may remove the held
// button or destroy the bar's window. The loop ends then, with the mouse
// button still down.
std::function<void()>& Removal()
{
    static std::function<void()> removal;
    return removal;
}
bool g_removed = false, g_releasedLate = false;
void CALLBACK RemoveFromTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    Removal()();
    g_removed = true;
}
void CALLBACK LateRelease(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (g_removed) g_releasedLate = true;
    SendMouse(MOUSEEVENTF_LEFTUP);
}

TEST_F(RibbonScrollTest, ThePressEndsWhenItsButtonOrTheBarsWindowGoes)
{
    for (int g = 0; g < 12; ++g) AddGroup(L"Group", 3, 1000 + 10 * g);
    enum Way { RemoveButton, ClosePopup, DestroyRibbon };
    const struct {
        const char* name;
        Way removal;
    } cases[] = {
        {"the button removed from the popup", RemoveButton},
        {"the popup closed", ClosePopup},
        {"the ribbon's window destroyed", DestroyRibbon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The ribbon's own row, or the popup of its minimised tab.
        const bool popup = c.removal != DestroyRibbon;
        bar->SetMinimized(popup);
        Resize(400);
        CTKCommandBar* target = bar;
        CTKRibbonScrollableBar* scrollable = bar;
        CTKRibbonGroups* groups = Groups();
        if (popup) {
            bar->ShowTabPopup(FALSE);
            auto* tabPopup = DYNAMIC_DOWNCAST(CTKRibbonTabPopupToolBar, bar->GetControlTab()->m_pCommandBar);
            ASSERT_TRUE(tabPopup);
            ASSERT_TRUE(PumpUntil([&] { return tabPopup->GetSafeHwnd() && tabPopup->IsWindowVisible(); }, 3000));
            target = tabPopup;
            scrollable = tabPopup;
            groups = tabPopup->GetTab()->GetGroups();
        }
        Scroll* button = scrollable->m_pControlScrollRight;
        ASSERT_TRUE(Shown(button));
        MoveTo(Centre(target, button->GetRect()));
        g_removed = g_releasedLate = false;
        TKHoldReference holdTarget(target);
        CTKMouseManager* mouse = bar->GetThreadMouseManager();
        switch (c.removal) {
        case RemoveButton:
            Removal() = [target, button] { target->GetControls()->Remove(button); };
            break;
        case ClosePopup:
            Removal() = [mouse] { mouse->SendTrackLostRecurse(); };
            break;
        case DestroyRibbon:
            Removal() = [target] { target->DestroyWindow(); };
            break;
        }
        ::SetTimer(nullptr, 0, 150, RemoveFromTimer);
        // Should the loop not end, this releases the mouse after a while.
        const UINT_PTR late = ::SetTimer(nullptr, 0, 3000, LateRelease);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        // The pump below runs again only once the press loop has returned.
        ASSERT_TRUE(PumpUntil([] { return g_removed; }, 6000));
        EXPECT_FALSE(g_releasedLate);
        EXPECT_NE(target->GetSafeHwnd() ? target->GetSafeHwnd() : HWND(1), ::GetCapture());
        const int offset = groups->m_nScrollPos;
        EXPECT_GE(offset, 40);
        Pump(300);
        EXPECT_EQ(offset, groups->m_nScrollPos) << "no step after it went";
        ::KillTimer(nullptr, late);
        SendMouse(MOUSEEVENTF_LEFTUP);
        Pump(50);
        if (mouse) mouse->SendTrackLostRecurse();
        Pump(50);
    }
    Removal() = nullptr;
}

// ---------------------------------------------------------------------------
// Keyboard moves by place

TEST_F(RibbonScrollTest, ArrowsMoveToTheNearestControlThatWayAndOnlyLeftAndRightWrap)
{
    Resize(800);
    for (int i = 0; i < bar->GetControlCount(); ++i) bar->GetControl(i)->m_dwHideFlags |= tkhfHidden;
    // Two rows of small buttons and one tall button at the right:
    //   A B C  L
    //   D E    L
    const struct {
        const char* name;
        CRect rect;
    } layout[] = {
        {"A", CRect(10, 10, 30, 30)}, {"B", CRect(40, 10, 60, 30)}, {"C", CRect(70, 10, 90, 30)},
        {"D", CRect(10, 40, 30, 60)}, {"E", CRect(40, 40, 60, 60)}, {"L", CRect(100, 10, 120, 55)},
    };
    std::vector<CTKControl*> controls;
    for (const auto& item : layout) {
        CTKControl* control = bar->GetControls()->Add(tkctButton, 900 + static_cast<int>(controls.size()));
        control->m_strCaption = item.name;
        control->SetRect(item.rect);
        controls.push_back(control);
    }
    auto nameOf = [&](int index) -> std::string {
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i]->m_nIndex == index) return layout[i].name;
        return "none";
    };
    struct Case {
        int from;
        UINT code;
        const char* to;
        BOOL moved;
    } cases[] = {
        {2, tknkRight, "L", TRUE},   // the nearest left edge after C
        {4, tknkRight, "L", TRUE},
        {5, tknkRight, "A", TRUE},   // wraps to the row's leftmost, the nearer centre
        {0, tknkLeft, "L", TRUE},    // wraps to the largest right edge
        {1, tknkLeft, "A", TRUE},
        {0, tknkOpenPopup, "D", TRUE},   // down
        {3, tknkOpenPopup, "D", FALSE},  // nothing below: no wrap
        {4, tknkClosePopup, "B", TRUE},  // up
        {1, tknkClosePopup, "B", FALSE}, // nothing above
    };
    bar->SetTrackingMode(TRUE, FALSE, TRUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(layout[c.from].name) + " code " + std::to_string(c.code));
        bar->SetSelected(controls[c.from]->m_nIndex, 2);
        ASSERT_EQ(controls[c.from]->m_nIndex, bar->GetSelected());
        EXPECT_EQ(c.moved, bar->NavigateSpatially(c.code));
        EXPECT_EQ(c.to, nameOf(bar->GetSelected()));
    }
    // Right and down select as keyboard state 2, left and up as 3.
    bar->SetSelected(controls[0]->m_nIndex, 2);
    bar->HandleNavigationKey(tknkLeft);
    EXPECT_EQ(3, controls[5]->GetSelected());
    bar->HandleNavigationKey(tknkRight);
    EXPECT_EQ(2, controls[0]->GetSelected());
    bar->SetTrackingMode(FALSE);
}

// The strip does not take VK_RIGHT on its last tab: the bar moves on by
// place, to the control right of the strip.
TEST_F(RibbonScrollTest, RightArrowOnTheLastTabMovesOnToTheControlBesideTheStrip)
{
    CTKControl* help = bar->GetControls()->Add(tkctButton, 950);
    help->SetFlags(tkcfRightAlign);
    help->m_strCaption = L"Help";
    bar->m_barPosition = tkbpTop;  // docked at the top: arrows run along the row
    Resize(800);
    bar->SetCurSel(1);
    CTKRibbonControlTab* strip = bar->GetControlTab();
    ASSERT_LE(strip->GetRect().right, help->GetRect().left);

    bar->SetTrackingMode(TRUE, FALSE, TRUE);
    bar->SetSelected(strip->m_nIndex, 2);
    ASSERT_TRUE(strip->IsFocused());
    Press(VK_RIGHT);

    EXPECT_TRUE(PumpUntil([&] { return bar->GetSelected() == help->m_nIndex; }, 2000));
    EXPECT_EQ(bar->GetTab(1), bar->GetSelectedTab());
    EXPECT_EQ(2, help->GetSelected());
    // Back left by place: the strip again (and its tabs stay).
    Press(VK_LEFT);
    EXPECT_TRUE(PumpUntil([&] { return bar->GetSelected() == strip->m_nIndex; }, 2000));
    EXPECT_EQ(bar->GetTab(1), bar->GetSelectedTab());
    bar->SetTrackingMode(FALSE);
}

// ---------------------------------------------------------------------------
// The popups

TEST_F(RibbonScrollTest, AMinimisedRibbonsTabOpensItsGroupsUnderTheTabRowOrAboveItAtTheBottom)
{
    for (int g = 0; g < 3; ++g) AddGroup(L"Group", 3, 1000 + 10 * g);
    Resize(700);
    CTKRibbonControlTab* strip = bar->GetControlTab();
    // Only a minimised ribbon opens it.
    EXPECT_FALSE(strip->OnSetPopup(TRUE));
    EXPECT_EQ(nullptr, strip->m_pCommandBar);
    bar->SetMinimized(TRUE);
    Relayout();

    struct Case {
        const char* name;
        int frameTop;
        bool seamed;  // a work area that ends just below the tab row
        bool above;
    } cases[] = {{"room below", 20, false, false}, {"work area ends", 300, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resize(700, c.frameTop);
        CRect tabRow = bar->GetTabControlRect(), ribbonRect;
        bar->ClientToScreen(&tabRow);
        bar->GetWindowRect(&ribbonRect);
        const CRect screen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        if (c.seamed) {
            CRect work = screen;
            work.bottom = tabRow.bottom + 40;
            GetMultiMonitorApi()->SetMonitors({{screen, work}});
        }
        MoveTo(Centre(bar, bar->GetTab(1)->GetRect()));
        PressAndRelease(nullptr, 30);
        auto popup = [&] { return DYNAMIC_DOWNCAST(CTKRibbonTabPopupToolBar, strip->m_pCommandBar); };
        ASSERT_TRUE(PumpUntil([&] { return popup() && popup()->GetSafeHwnd() && popup()->IsWindowVisible(); }, 3000));
        EXPECT_EQ(bar->GetTab(1), bar->GetSelectedTab());
        CRect shown;
        popup()->GetWindowRect(&shown);
        EXPECT_EQ(ribbonRect.left, shown.left);
        EXPECT_EQ(bar->GetGroupsHeight(), shown.Height());
        if (c.above) {
            EXPECT_EQ(tabRow.top, shown.bottom);
        } else {
            EXPECT_EQ(tabRow.bottom, shown.top);
        }
        // The popup shows copies of the tab's groups (none: Insert has none).
        EXPECT_EQ(0, popup()->GetTab()->GetGroups()->GetCount());
        Screenshot(c.above ? L"ribbon-tab-popup-above" : L"ribbon-tab-popup");
        bar->GetThreadMouseManager()->SendTrackLostRecurse();
        Pump(50);
        GetMultiMonitorApi()->SetMonitors({});
        bar->SetCurSel(0);
    }

    // The selected tab's popup from the keyboard: copies of its groups, the
    // first control selected.
    bar->ShowTabPopup(TRUE);
    auto* popup = DYNAMIC_DOWNCAST(CTKRibbonTabPopupToolBar, strip->m_pCommandBar);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(PumpUntil([&] { return popup->GetSafeHwnd() && popup->IsWindowVisible(); }, 3000));
    ASSERT_EQ(3, popup->GetTab()->GetGroups()->GetCount());
    CTKRibbonGroup* copy = popup->GetTab()->GetGroups()->GetAt(0);
    EXPECT_NE(Groups()->GetAt(0), copy);
    EXPECT_EQ(3, copy->GetCount());
    EXPECT_EQ(popup, copy->GetAt(0)->m_pParent);
    EXPECT_EQ(Groups()->GetAt(0)->GetAt(0)->m_nId, copy->GetAt(0)->m_nId);
    Pump(150);
    Screenshot(L"ribbon-tab-popup-groups");
    bar->GetThreadMouseManager()->SendTrackLostRecurse();
    Pump(50);
}

// A minimised ribbon docked at the left or right opens its tab popup as a
// bar docked there opens its popups, vertically: the tab's exclusion
// narrows across the bar (the popup's shadow goes around it); docked on
// top it narrows along.
TEST_F(RibbonScrollTest, ATabPopupOfARibbonDockedAtASideOpensVertically)
{
    AddGroup(L"Group", 3, 1000);
    bar->SetMinimized(TRUE);
    Resize(700);
    CTKRibbonControlTab* strip = bar->GetControlTab();
    for (int position : {tkbpTop, tkbpLeft, tkbpRight}) {
        SCOPED_TRACE(position);
        bar->m_barPosition = position;
        bar->ShowTabPopup(FALSE);
        auto* popup = DYNAMIC_DOWNCAST(CTKRibbonTabPopupToolBar, strip->m_pCommandBar);
        ASSERT_TRUE(popup);
        ASSERT_TRUE(PumpUntil([&] { return popup->GetSafeHwnd() && popup->IsWindowVisible(); }, 3000));
        CRect expected = strip->GetRect();
        bar->ClientToScreen(&expected);
        if (position == tkbpTop) expected.DeflateRect(0, 1);
        else expected.DeflateRect(1, 0);
        EXPECT_EQ(expected, popup->m_rcExclude);
        bar->GetThreadMouseManager()->SendTrackLostRecurse();
        Pump(50);
    }
    bar->m_barPosition = tkbpTop;
}

TEST_F(RibbonScrollTest, ACollapsedGroupOpensACopyOfItselfEachTimeAnew)
{
    // The wide group never shrinks: the one before it collapses.
    CTKRibbonGroup* collapsing = AddGroup(L"Collapsing", 6, 1020, 4);
    AddGroup(L"Wide", 12, 1000);
    Resize(330);
    ASSERT_TRUE(collapsing->IsReduced());
    CTKRibbonGroupControlPopup* button = collapsing->GetControlGroupPopup();
    ASSERT_TRUE(button->IsVisible());

    CTKCommandBar* first = nullptr;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        MoveTo(Centre(bar, button->GetRect()));
        LeftDown(30);
        LeftUp(30);
        auto* popup = DYNAMIC_DOWNCAST(CTKRibbonGroupPopupToolBar, button->m_pCommandBar);
        ASSERT_TRUE(popup);
        ASSERT_TRUE(PumpUntil([&] { return popup->GetSafeHwnd() && popup->IsWindowVisible(); }, 3000));
        CTKRibbonGroup* copy = popup->GetGroupCopy();
        ASSERT_TRUE(copy);
        EXPECT_EQ(6, copy->GetCount());
        EXPECT_FALSE(copy->IsReduced());
        EXPECT_EQ(L"Collapsing", copy->GetCaption());
        EXPECT_EQ(collapsing, popup->m_pGroup);
        CRect client;
        popup->GetClientRect(&client);
        EXPECT_EQ(bar->GetGroupsHeight() - 7, client.Height());
        // Its controls stand inside it.
        for (int i = 0; i < copy->GetCount(); ++i)
            EXPECT_TRUE(CRect().IntersectRect(copy->GetAt(i)->GetRect(), client)) << i;
        if (round == 0) {
            // The pointer over the popup makes its copy the hot group;
            // leaving the popup clears it.
            ::SetActiveWindow(frame->GetSafeHwnd());
            CRect window;
            popup->GetWindowRect(&window);
            Glide(window.CenterPoint());
            EXPECT_TRUE(PumpUntil([&] { return popup->GetHighlightedGroup() == copy; }, 2000));
            EXPECT_TRUE(copy->IsHighlighted());
            Screenshot(L"ribbon-group-popup");
            Glide(CPoint(window.right + 60, window.bottom + 60));
            EXPECT_TRUE(PumpUntil([&] { return popup->GetHighlightedGroup() == nullptr; }, 2000));
            first = popup;
            first->InternalAddRef();  // kept alive to tell the two apart
        } else {
            EXPECT_NE(first, popup) << "a new popup each time";
            EXPECT_EQ(1, first->m_dwRef) << "the button let the first one go";
        }
        Press(VK_ESCAPE, 50);
        bar->GetThreadMouseManager()->SendTrackLostRecurse();
        Pump(50);
    }

    if (first) first->InternalRelease();

    // From the keyboard its first control is selected.
    ASSERT_TRUE(PumpUntil([&] { return bar->GetPopuped() == -1; }, 1000));
    // The pointer leaves the ribbon first: it would make the button hot.
    const POINT away = ScreenPoint(frame->GetSafeHwnd(), 200, 300);
    MoveTo(away);
    PumpUntil([&] {
        POINT at;
        return ::GetCursorPos(&at) && at.x == away.x && at.y == away.y;
    }, 2000);
    Pump(50);
    bar->SetTrackingMode(TRUE, FALSE, TRUE);
    bar->SetSelected(-1);
    bar->SetSelected(button->m_nIndex, 2);
    ASSERT_EQ(2, button->GetSelected());
    ASSERT_TRUE(bar->HandleNavigationKey(tknkExecute));
    auto* popup = DYNAMIC_DOWNCAST(CTKRibbonGroupPopupToolBar, button->m_pCommandBar);
    ASSERT_TRUE(popup);
    // The popup opens at once, its first control selected.
    ASSERT_TRUE(popup->GetSafeHwnd());
    CTKControl* selected = popup->GetControl(popup->GetSelected());
    ASSERT_TRUE(selected);
    EXPECT_EQ(popup->GetGroupCopy()->GetAt(0), selected);
    EXPECT_EQ(2, selected->GetSelected());

    // Its tab removed meanwhile (a command's handler may): the popup closes
    // and its copy names no tab that is gone.
    TKHoldReference holdPopup(popup);
    Home()->Remove();
    EXPECT_FALSE(popup->GetSafeHwnd());
    EXPECT_EQ(nullptr, popup->m_pGroup);
    EXPECT_EQ(nullptr, popup->GetGroupCopy()->GetParentTab());
    bar->GetThreadMouseManager()->SendTrackLostRecurse();
    Pump(50);
}

}  // namespace
