// The ribbon bar's rows laid out without a bar window: its heights, the
// quick-access bar above, below, in the tab row and overflowing, the round
// system button, the frame's caption buttons by the frame's styles, the
// centred title and the headers of contextual tabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/toolkit/RibbonSupport.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/resources/PropExchange.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonControls.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/themes/FramePaintManager.h"

namespace {

using namespace ribbontest;

const DWORD kCommit = LM_HORZ | LM_HORZDOCK | LM_COMMIT;

class RibbonLayoutTest : public RibbonThemeTest {
protected:
    int Layout(int width) { return bar->CalcDockingLayout(width, kCommit).cy; }
    int TabRow() const { return ribbon->m_nTabsHeight; }
    int QuickRow() const { return bar->GetButtonSize().cy + 4; }
    // The caption row with the quick-access bar in it.
    int Caption() const { return std::max(ribbon->m_nFrameCaptionHeight, std::max(QuickRow(), TabRow() - 2)); }
    std::vector<CTKControl*> AddCommands(int n)
    {
        std::vector<CTKControl*> commands;
        for (int i = 0; i < n; ++i) commands.push_back(bar->m_pQuickAccessControls->Add(tkctButton, 800 + i));
        return commands;
    }
    static BOOL Shown(CTKControl* control) { return control->IsVisible(); }
    CTKControl* Customize() const { return bar->m_pControlQuickAccess; }
    CTKControl* More() const { return bar->m_pControlQuickAccessMore; }
    // The round application button (a popup control without a button style).
    CTKControl* AddRoundSystemButton() { return bar->AddSystemButton(new CTKControlPopup()); }
};

TEST_F(RibbonLayoutTest, BarStartsWithItsOwnButtonsAndTabStrip)
{
    ASSERT_EQ(5, bar->GetControlCount());
    EXPECT_EQ(9603, bar->GetControl(0)->m_nId);
    EXPECT_EQ(9611, bar->GetControl(1)->m_nId);
    EXPECT_EQ(9604, bar->GetControl(2)->m_nId);
    // The groups row's scroll buttons, the right one first, hidden.
    EXPECT_EQ(bar->m_pControlScrollRight, bar->GetControl(3));
    EXPECT_EQ(bar->m_pControlScrollLeft, bar->GetControl(4));
    EXPECT_FALSE(bar->m_pControlScrollLeft->IsVisible());
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(bar->GetControl(i)->m_bTemporary);
    EXPECT_TRUE(bar->GetControlTab()->IsKindOf(RUNTIME_CLASS(CTKRibbonControlTab)));
    EXPECT_EQ(0x440u, bar->GetFlags());
    EXPECT_FALSE(bar->IsCustomizable());
    // The buttons are a ribbon row high and 13/22 of it wide.
    ScreenDC dc;
    EXPECT_EQ(CSize(ribbon->GetRowHeight() * 13 / 22, ribbon->GetRowHeight()), Customize()->GetSize(dc));
    // Button size: a square of the control height unless the bar sets one.
    const int side = theme->GetControlHeight();
    EXPECT_EQ(CSize(side, side), bar->GetButtonSize());
    bar->SetButtonSize(CSize(30, 0));
    EXPECT_EQ(CSize(30, 0), bar->GetButtonSize());
}

TEST_F(RibbonLayoutTest, EmptyingKeepsTheRibbonsOwnButtonsAndARemovedSystemButtonIsLetGo)
{
    CTKControls* controls = bar->GetControls();
    EXPECT_TRUE(controls->IsKindOf(RUNTIME_CLASS(CTKRibbonControls)));
    controls->Add(tkctButton, 700);
    // A second system button replaces the first, which is let go (the
    // fixture finds no control left behind).
    AddRoundSystemButton();
    CTKControl* system = AddRoundSystemButton();
    ASSERT_EQ(system, bar->GetSystemButton());
    controls->RemoveAll();
    ASSERT_EQ(5, bar->GetControlCount());
    EXPECT_EQ(Customize(), bar->GetControl(0));
    EXPECT_EQ(More(), bar->GetControl(1));
    EXPECT_EQ(bar->GetControlTab(), bar->GetControl(2));
    EXPECT_EQ(bar->m_pControlScrollRight, bar->GetControl(3));
    EXPECT_EQ(bar->m_pControlScrollLeft, bar->GetControl(4));
    EXPECT_EQ(nullptr, bar->GetSystemButton());
}

TEST_F(RibbonLayoutTest, HeightsFollowTheShownRows)
{
    bar->InsertTab(0, L"Home");
    bar->InsertTab(1, L"Insert");
    // No selected tab: no groups row, 2 pixels under the tabs.
    EXPECT_EQ(Caption() + TabRow() + 2, Layout(1000));
    bar->SetCurSel(0);
    const int full = Caption() + TabRow() + bar->GetGroupsHeight();
    EXPECT_EQ(full, Layout(1000));
    EXPECT_EQ(QuickRow(), bar->GetQuickAccessHeight());
    EXPECT_EQ(bar->GetGroupContentHeight() + ribbon->m_nGroupCaptionHeight + 10, bar->GetGroupsHeight());

    bar->SetMinimized(TRUE);
    EXPECT_EQ(Caption() + TabRow() + 2, Layout(1000));
    bar->SetMinimized(FALSE);
    EXPECT_EQ(full, Layout(1000));

    // Below: the caption keeps the frame's height, the row comes under the
    // groups, and stays counted while the bar is hidden.
    bar->ShowQuickAccessBelowRibbon(TRUE);
    const int below = ribbon->m_nFrameCaptionHeight + TabRow() + bar->GetGroupsHeight() + QuickRow() + 1;
    EXPECT_EQ(below, Layout(1000));
    bar->ShowQuickAccess(FALSE);
    EXPECT_EQ(below, Layout(1000));

    // Fixed heights replace the computed ones.
    bar->m_nGroupsHeight = 50;
    EXPECT_EQ(ribbon->m_nFrameCaptionHeight + TabRow() + 50 + QuickRow() + 1, Layout(1000));
    bar->SetTabsVisible(FALSE);
    EXPECT_EQ(2, bar->GetTabsHeight());
}

TEST_F(RibbonLayoutTest, NarrowOrLowRibbonHidesAndAsksTheFrameForARefresh)
{
    TestFrame frame;  // the bar's site, 360 pixels high
    bar->m_pFrameHook = new CTKFrameSkinHook(frame.m_hWnd, theme);
    CTKFrameSkinHook* hook = bar->m_pFrameHook;
    bar->InsertTab(0, L"Home");
    bar->SetCurSel(0);
    AddCommands(2);

    EXPECT_GT(Layout(600), 0);
    EXPECT_FALSE(hook->m_bDelayedRefresh);
    EXPECT_EQ(0, Layout(249));
    EXPECT_FALSE(bar->IsShownBySize());
    EXPECT_TRUE(hook->m_bDelayedRefresh);
    // Hidden, the quick-access commands take no room.
    EXPECT_FALSE(Shown(bar->m_pQuickAccessControls->GetAt(0)));

    hook->m_bDelayedRefresh = FALSE;
    EXPECT_EQ(0, Layout(200));
    EXPECT_FALSE(hook->m_bDelayedRefresh);  // no change, no refresh
    EXPECT_GT(Layout(250), 0);
    EXPECT_TRUE(bar->IsShownBySize());
    EXPECT_TRUE(hook->m_bDelayedRefresh);
    EXPECT_TRUE(Shown(bar->m_pQuickAccessControls->GetAt(0)));

    // A frame lower than the minimum width hides it too, unless a minimum
    // height of its own is set.
    frame.SetWindowPos(nullptr, 0, 0, 600, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(0, Layout(600));
    bar->m_nMinVisibleHeight = 200;
    EXPECT_GT(Layout(600), 0);
}

TEST_F(RibbonLayoutTest, RoundSystemButtonAndQuickAccessInTheCaption)
{
    CTKControl* orb = AddRoundSystemButton();
    EXPECT_EQ(orb, bar->GetControl(0));
    std::vector<CTKControl*> commands = AddCommands(3);
    // The commands follow the system button in the bar's controls.
    EXPECT_EQ(commands[0], bar->GetControl(1));
    bar->InsertTab(0, L"Home");
    bar->SetCurSel(0);
    Layout(1000);

    // Q + T - 3 wide, Q + T - 4 high, over the caption and tab rows.
    const int side = QuickRow() + TabRow() - 3;
    EXPECT_EQ(side, orb->GetRect().Width());
    EXPECT_EQ(side - 1, orb->GetRect().Height());
    EXPECT_EQ(0, orb->GetRect().left);
    EXPECT_TRUE(orb->m_bRowStart);
    // The tab strip starts where the button ends.
    EXPECT_EQ(side, bar->GetControlTab()->GetRect().left);
    EXPECT_EQ(bar->GetTabControlRect().top, bar->GetControlTab()->GetRect().top);

    const int width = commands[0]->GetRect().Width();
    EXPECT_EQ(side + 3, commands[0]->GetRect().left);
    for (int i = 1; i < 3; ++i) EXPECT_EQ(commands[i - 1]->GetRect().right, commands[i]->GetRect().left);
    EXPECT_EQ(width, commands[2]->GetRect().Width());
    // 12 pixels before the customise button; the more button is hidden.
    EXPECT_EQ(commands[2]->GetRect().right + 12, Customize()->GetRect().left);
    EXPECT_TRUE(Shown(Customize()));
    EXPECT_FALSE(Shown(More()));
    EXPECT_EQ(Customize()->GetRect().left, bar->GetQuickAccessRect().right);
}

TEST_F(RibbonLayoutTest, QuickAccessOverflowMovesCommandsToTheMoreButton)
{
    struct Case {
        BOOL below;
        int width;
    } cases[] = {{FALSE, 300}, {FALSE, 420}, {TRUE, 300}, {TRUE, 420}};
    std::vector<CTKControl*> commands = AddCommands(14);
    bar->InsertTab(0, L"Home");
    bar->SetCurSel(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "below " << c.below << " width " << c.width);
        bar->ShowQuickAccessBelowRibbon(c.below);
        Layout(c.width);
        const int commandWidth = commands[0]->GetRect().Width();
        ASSERT_GT(commandWidth, 0);
        // Above: room left for three caption buttons; below: 15 pixels.
        const int first = c.below ? 2 : ::GetSystemMetrics(SM_CXSMICON) + 13;
        const int limit = c.below ? c.width - 15 : c.width - 3 * Caption();
        const int fitting = std::min<int>(14, (limit - first) / commandWidth);
        EXPECT_EQ(first, commands[0]->GetRect().left);
        for (int i = 0; i < 14; ++i) EXPECT_EQ(i < fitting, Shown(commands[i])) << i;
        EXPECT_LE(commands[fitting - 1]->GetRect().right, limit);
        if (fitting < 14) {
            EXPECT_TRUE(Shown(More()));
            EXPECT_FALSE(Shown(Customize()));
            EXPECT_EQ(commands[fitting - 1]->GetRect().right, More()->GetRect().left);
        }
        if (c.below) {
            EXPECT_EQ(CRect(0, bar->GetGroupsRect().bottom, c.width, bar->GetGroupsRect().bottom + QuickRow()),
                      bar->GetQuickAccessRect());
        }
    }
}

TEST_F(RibbonLayoutTest, WithoutCaptionTheQuickAccessBarSitsInTheTabRow)
{
    bar->ShowCaptionAlways(FALSE);
    CTKControl* loose = bar->GetControls()->Add(tkctButton, 900);
    std::vector<CTKControl*> commands = AddCommands(2);
    bar->InsertTab(0, L"Home");
    bar->SetCurSel(0);
    EXPECT_EQ(TabRow() + bar->GetGroupsHeight(), Layout(800));
    EXPECT_TRUE(bar->GetCaptionRect().IsRectEmpty());

    const CRect tabRow = bar->GetTabControlRect();
    EXPECT_EQ(CRect(2, 0, 798, TabRow()), tabRow);
    EXPECT_EQ(2, loose->GetRect().left);
    EXPECT_EQ(loose->GetRect().right + 5, commands[0]->GetRect().left);
    for (CTKControl* control : {loose, commands[0], commands[1]}) {
        EXPECT_EQ(tabRow.top + (tabRow.Height() - control->GetRect().Height()) / 2, control->GetRect().top);
    }
    // The customise button is placed after the commands, the strip after it.
    EXPECT_EQ(commands[1]->GetRect().right, Customize()->GetRect().left);
    EXPECT_EQ(Customize()->GetRect().right, bar->GetControlTab()->GetRect().left);

    // Tabs hidden: the loose control and the strip go, 2 pixels remain.
    bar->SetTabsVisible(FALSE);
    Layout(800);
    EXPECT_TRUE(loose->m_dwHideFlags & tkhfType);
    EXPECT_TRUE(bar->GetControlTab()->m_dwHideFlags & tkhfHidden);
    EXPECT_EQ(0, bar->GetControlTab()->GetRect().Width());
}

TEST_F(RibbonLayoutTest, RightAlignedControlsEndTheTabRow)
{
    CTKControl* help = bar->GetControls()->Add(tkctButton, 901);
    help->SetFlags(tkcfRightAlign);
    CTKControl* options = bar->GetControls()->Add(tkctButton, 902);
    options->SetFlags(tkcfRightAlign);
    options->SetBeginGroup(TRUE);
    bar->InsertTab(0, L"Home");
    Layout(700);
    EXPECT_EQ(700, options->GetRect().right);
    EXPECT_EQ(options->GetRect().left, help->GetRect().right);
    EXPECT_FALSE(options->m_bBeginGroup);
    EXPECT_TRUE(help->m_bRowStart);
    EXPECT_EQ(help->GetRect().left, bar->GetControlTab()->GetRect().right);
}

TEST_F(RibbonLayoutTest, TabStripSelectionHidesTheOtherTabsGroupControls)
{
    CTKRibbonTab* home = bar->InsertTab(0, L"Home");
    CTKRibbonTab* insert = bar->InsertTab(1, L"Insert");
    CTKRibbonTab* view = bar->InsertTab(2, L"View");
    EXPECT_EQ(bar, home->m_pRibbonBar);
    EXPECT_EQ(bar->GetControlTab(), home->GetTabManager());
    auto groupControl = [this](CTKRibbonTab* tab, int id) {
        CTKRibbonGroup* group = tab->GetGroups()->InsertAt(0, new CTKRibbonGroup());
        Owned<CTKControlButton> source;
        source->m_nId = id;
        return group->Add(source);  // the group's copy, in the bar
    };
    CTKControl* paste = groupControl(home, 1001);
    CTKControl* picture = groupControl(insert, 1002);
    CTKControl* loose = bar->GetControls()->Add(tkctButton, 1003);
    auto hiddenByTab = [](CTKControl* control) { return (control->m_dwHideFlags & tkhfRibbonTab) != 0; };
    CTKRibbonControlTab* strip = bar->GetControlTab();

    // Selected from the keyboard, a strip without a selection focuses and
    // selects the first visible tab.
    home->SetVisible(FALSE);
    strip->SetSelected(2);
    EXPECT_TRUE(strip->IsFocused());
    EXPECT_EQ(insert, bar->GetSelectedTab());
    EXPECT_TRUE(hiddenByTab(paste));
    EXPECT_FALSE(hiddenByTab(picture));
    EXPECT_FALSE(hiddenByTab(loose));

    // Arrows move along the visible tabs; past either end they pass on.
    EXPECT_TRUE(strip->OnHookKeyDown(VK_RIGHT, 0));
    EXPECT_EQ(view, bar->GetSelectedTab());
    EXPECT_TRUE(hiddenByTab(picture));
    EXPECT_FALSE(strip->OnHookKeyDown(VK_RIGHT, 0));
    EXPECT_TRUE(strip->OnHookKeyDown(VK_LEFT, 0));
    EXPECT_FALSE(strip->OnHookKeyDown(VK_LEFT, 0));
    EXPECT_EQ(insert, bar->GetSelectedTab());

    // Hiding the selected tab moves the selection to the first focusable
    // one; hiding another leaves it.
    home->SetVisible(TRUE);
    insert->SetVisible(FALSE);
    EXPECT_EQ(home, bar->GetSelectedTab());
    EXPECT_FALSE(hiddenByTab(paste));
    view->SetVisible(FALSE);
    EXPECT_EQ(home, bar->GetSelectedTab());

    // Minimised, every group control is hidden; the tab popup is not
    // offered while the ribbon is not minimised.
    EXPECT_FALSE(strip->OnSetPopup(TRUE));
    bar->SetMinimized(TRUE);
    EXPECT_TRUE(hiddenByTab(paste));
    EXPECT_FALSE(hiddenByTab(loose));
    strip->SetSelected(0);
    EXPECT_FALSE(strip->IsFocused());
    strip->m_pSelected = nullptr;
    bar->SetMinimized(FALSE);
    EXPECT_EQ(home, bar->GetSelectedTab());  // restored with a tab selected
    EXPECT_FALSE(hiddenByTab(paste));
}

TEST_F(RibbonLayoutTest, TabSettingsSaveLoadAndCopy)
{
    CTKRibbonTab* saved = bar->InsertTab(0, L"&Picture");
    bar->InsertTab(1, L"Home");
    saved->SetTooltip(L"Picture tools");
    saved->SetContextColor(3);
    saved->SetContextCaption(L"Picture Tools");
    saved->m_nId = 42;
    bar->SetCurSel(0);
    auto* store = new CTKPropExchangeXMLNode(FALSE, CTKXMLNode(), L"Tab");
    saved->DoPropExchange(store);
    const CStringA text = store->SaveToString();
    store->InternalRelease();

    auto load = [&](CTKRibbonTab* tab, CTKRibbonControlTab* owner) {
        auto* exchange = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"Tab");
        ASSERT_TRUE(exchange->LoadFromString(text));
        tab->DoPropExchange(exchange, owner);
        exchange->InternalRelease();
    };
    auto expectSame = [&](CTKRibbonTab* tab) {
        EXPECT_EQ(CString(L"&Picture"), tab->GetCaption());
        EXPECT_EQ(CString(L"Picture tools"), tab->GetTooltip());
        EXPECT_EQ(3, tab->GetContextColor());
        EXPECT_EQ(CString(L"Picture Tools"), tab->GetContextCaption());
        EXPECT_EQ(42, tab->GetId());
        EXPECT_TRUE(tab->IsVisible());
        EXPECT_TRUE(tab->IsSelected());
    };

    // Into another ribbon: its bar, selected.
    Owned<CTKRibbonBar> other;
    other->InsertTab(0, L"Home");
    CTKRibbonTab* loaded = other->InsertTab(1, L"");
    load(loaded, other->GetControlTab());
    expectSame(loaded);
    EXPECT_EQ(other.get(), loaded->m_pRibbonBar);

    // A strip on a bar that is not a ribbon gives its tabs no bar.
    Owned<CTKToolBar> plain;
    auto* strip = new CTKRibbonControlTab();
    plain->GetControls()->InsertAt(strip);
    CTKRibbonTab* orphan = strip->InsertTab(0, L"");
    load(orphan, strip);
    EXPECT_EQ(nullptr, orphan->m_pRibbonBar);
    EXPECT_EQ(nullptr, orphan->m_pParent);
    EXPECT_EQ(42, orphan->GetId());

    // A copy takes the settings and the selection.
    Owned<CTKRibbonBar> copyBar;
    copyBar->InsertTab(0, L"Home");
    CTKRibbonTab* copy = copyBar->InsertTab(1, L"");
    copy->Copy(saved);
    expectSame(copy);
}

TEST_F(RibbonLayoutTest, TabStripAccessibility)
{
    bar->InsertTab(0, L"&Home");
    bar->InsertTab(1, L"&Insert")->SetVisible(FALSE);
    bar->InsertTab(2, L"&View");
    bar->SetCurSel(0);
    CTKRibbonControlTab* strip = bar->GetControlTab();
    auto child = [](LONG id) {
        VARIANT v;
        ::VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = id;
        return v;
    };
    long count = 0;
    ASSERT_EQ(S_OK, strip->get_accChildCount(&count));
    EXPECT_EQ(3, count);

    BSTR name = nullptr;
    ASSERT_EQ(S_OK, strip->get_accName(child(3), &name));
    EXPECT_STREQ(L"View", name);
    ::SysFreeString(name);

    struct Case {
        LONG id;
        LONG role;
        LONG state;
    } cases[] = {
        {0, ROLE_SYSTEM_PAGETABLIST, STATE_SYSTEM_FOCUSABLE},
        {1, ROLE_SYSTEM_PAGETAB, 0x300000 | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED},
        {2, ROLE_SYSTEM_PAGETAB, 0x300000 | STATE_SYSTEM_INVISIBLE},
        {3, ROLE_SYSTEM_PAGETAB, 0x300000},
    };
    for (const Case& c : cases) {
        VARIANT role, state;
        ASSERT_EQ(S_OK, strip->get_accRole(child(c.id), &role));
        ASSERT_EQ(S_OK, strip->get_accState(child(c.id), &state));
        EXPECT_EQ(c.role, role.lVal) << c.id;
        EXPECT_EQ(c.state, state.lVal) << c.id;
    }
    BSTR action = nullptr;
    ASSERT_EQ(S_OK, strip->get_accDefaultAction(child(1), &action));
    EXPECT_STREQ(L"Switch", action);
    ::SysFreeString(action);

    // Select and the default action switch tabs; bad numbers are refused.
    EXPECT_EQ(S_OK, strip->accSelect(SELFLAG_TAKESELECTION, child(3)));
    EXPECT_EQ(bar->GetTab(2), bar->GetSelectedTab());
    EXPECT_EQ(S_OK, strip->accDoDefaultAction(child(1)));
    EXPECT_EQ(bar->GetTab(0), bar->GetSelectedTab());
    VARIANT role;
    EXPECT_EQ(E_INVALIDARG, strip->get_accRole(child(4), &role));
    EXPECT_EQ(E_INVALIDARG, strip->get_accName(child(-2), &name));
    EXPECT_EQ(E_INVALIDARG, strip->accDoDefaultAction(child(9)));
    long left = 1, top = 1, width = 1, height = 1;
    EXPECT_EQ(S_OK, strip->accLocation(&left, &top, &width, &height, child(1)));
    EXPECT_EQ(0, width);  // no bar window

    // With the tabs hidden the strip is invisible.
    bar->SetTabsVisible(FALSE);
    Layout(600);
    VARIANT state;
    ASSERT_EQ(S_OK, strip->get_accState(child(0), &state));
    EXPECT_EQ(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_INVISIBLE, state.lVal);
}

TEST_F(RibbonLayoutTest, TabStripSavesItsTabsAndRefusesForeignClasses)
{
    bar->InsertTab(0, L"Home");
    bar->InsertTab(1, L"Picture")->SetContextColor(2);
    bar->GetTab(1)->SetContextCaption(L"Picture Tools");
    bar->SetCurSel(1);
    auto* store = new CTKPropExchangeXMLNode(FALSE, CTKXMLNode(), L"Strip");
    bar->GetControlTab()->DoPropExchange(store);
    const CStringA text = store->SaveToString();
    store->InternalRelease();

    // Loaded into another ribbon: the same tabs, their bar, the selection.
    Owned<CTKRibbonBar> other;
    other->InsertTab(0, L"Old");
    auto loadInto = [&](CTKRibbonBar* target, const CStringA& xml) {
        auto* load = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"Strip");
        EXPECT_TRUE(load->LoadFromString(xml));
        int cause = -1;
        try {
            target->GetControlTab()->DoPropExchange(load);
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        load->InternalRelease();
        return cause;
    };
    EXPECT_EQ(-1, loadInto(other, text));
    ASSERT_EQ(2, other->GetTabCount());
    EXPECT_EQ(CString(L"Home"), other->GetTab(0)->GetCaption());
    EXPECT_EQ(2, other->GetTab(1)->GetContextColor());
    EXPECT_EQ(other->GetTab(1), other->GetSelectedTab());
    EXPECT_EQ(other.get(), other->GetTab(0)->m_pRibbonBar);

    // A damaged layout naming a control class for a tab: bad class, no
    // control made.
    CStringA damaged = text;
    ASSERT_GT(damaged.Replace("CTKRibbonTab", "CTKControlButton"), 0);
    const LONG controlsBefore = CTKControl::GetInstanceCount();
    Owned<CTKRibbonBar> third;
    const LONG controlsOfBar = CTKControl::GetInstanceCount() - controlsBefore;
    EXPECT_EQ(CArchiveException::badClass, loadInto(third, damaged));
    EXPECT_EQ(controlsBefore + controlsOfBar, CTKControl::GetInstanceCount());
    EXPECT_EQ(0, third->GetTabCount());

    // A copy of the strip: tabs of the same class, this bar's.
    Owned<CTKRibbonBar> copy;
    copy->GetControlTab()->Copy(bar->GetControlTab());
    ASSERT_EQ(2, copy->GetTabCount());
    EXPECT_EQ(CString(L"Picture Tools"), copy->GetTab(1)->GetContextCaption());
    EXPECT_EQ(copy.get(), copy->GetTab(1)->m_pRibbonBar);
    EXPECT_EQ(copy->GetTab(1), copy->GetSelectedTab());
}

// A window whose styles the frame skin hook reads.
class StyledWindow {
public:
    StyledWindow(DWORD style, DWORD exStyle, LPCWSTR title = L"Report.txt - Recovery")
        : hwnd(::CreateWindowExW(exStyle, L"STATIC", title, style & ~(WS_VISIBLE | WS_CHILD), 0, 0, 600, 300, nullptr,
                                 nullptr, nullptr, nullptr))
    {
        ::SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style & ~WS_VISIBLE));
    }
    ~StyledWindow() { ::DestroyWindow(hwnd); }
    HWND hwnd;
};

TEST_F(RibbonLayoutTest, CaptionButtonsFollowTheFrameStyles)
{
    struct Case {
        DWORD style;
        DWORD exStyle;
        std::vector<UINT> ids;  // from the right
        std::vector<BOOL> enabled;
    } cases[] = {
        {WS_OVERLAPPEDWINDOW, 0, {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE}, {TRUE, TRUE, TRUE}},
        {WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, 0, {SC_CLOSE, SC_RESTORE, SC_MINIMIZE}, {TRUE, TRUE, TRUE}},
        {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE}, {TRUE, FALSE, TRUE}},
        {WS_CAPTION | WS_SYSMENU, 0, {SC_CLOSE}, {TRUE}},
        {WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, {SC_CLOSE}, {TRUE}},
        {WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, {}, {}},
        {WS_CHILD | WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "style " << c.style << " ex " << c.exStyle);
        StyledWindow window(c.style, c.exStyle);
        ASSERT_TRUE(window.hwnd);
        delete bar->m_pFrameHook;
        bar->m_pFrameHook = new CTKFrameSkinHook(window.hwnd, theme);
        Layout(800);
        std::vector<CTKControl*> buttons;
        for (int i = bar->GetControlCount() - 1; i >= 0; --i) {
            CTKControl* control = bar->GetControl(i);
            if (control->IsKindOf(&CTKRibbonBar::CTKRibbonBarControlCaptionButton::classCTKRibbonBarControlCaptionButton)) buttons.push_back(control);
        }
        std::sort(buttons.begin(), buttons.end(),
                  [](CTKControl* a, CTKControl* b) { return a->GetRect().left > b->GetRect().left; });
        ASSERT_EQ(c.ids.size(), buttons.size());
        const int side = Caption() - 3;
        int right = 800;
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(static_cast<int>(c.ids[i]), buttons[i]->m_nId);
            EXPECT_EQ(c.enabled[i], buttons[i]->GetEnabled() != 0) << i;
            EXPECT_EQ(CRect(right - side, 0, right, side), buttons[i]->GetRect());
            EXPECT_TRUE(buttons[i]->m_bTemporary);
            EXPECT_EQ(0x1Au, buttons[i]->GetFlags());
            right -= side;
        }
        EXPECT_EQ(right, bar->GetCaptionContentRect().right);
        // The tooltip is the system menu's text (up to the shortcut).
        if (!buttons.empty()) {
            EXPECT_EQ(-1, buttons[0]->GetTooltip().Find(L'\t'));
        }
    }
    // A greyed Close in the system menu disables the button.
    StyledWindow window(WS_OVERLAPPEDWINDOW, 0);
    ::EnableMenuItem(::GetSystemMenu(window.hwnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    delete bar->m_pFrameHook;
    bar->m_pFrameHook = new CTKFrameSkinHook(window.hwnd, theme);
    Layout(800);
    CTKControl* close = bar->GetControls()->FindControl(SC_CLOSE);
    ASSERT_TRUE(close);
    EXPECT_FALSE(close->GetEnabled());
}

TEST_F(RibbonLayoutTest, TitleIsCentredOnTheBarWhereThereIsRoom)
{
    StyledWindow window(WS_OVERLAPPEDWINDOW, 0, L"Recovered pictures");
    bar->m_pFrameHook = new CTKFrameSkinHook(window.hwnd, theme);
    ScreenDC dc;
    CTKFontDC font(dc, &theme->GetFramePaintManager()->m_fontCaption);
    const int textWidth = dc->GetTextExtent(CString(L"Recovered pictures")).cx + 20;

    Layout(1000);
    CRect title = bar->GetTitleRect();
    EXPECT_EQ(textWidth, title.Width());
    EXPECT_NEAR(500, title.CenterPoint().x, 1);

    // Many quick-access commands push the title right of them; it never
    // passes the caption buttons.
    AddCommands(12);
    Layout(600);
    title = bar->GetTitleRect();
    const CRect content = bar->GetCaptionContentRect();
    EXPECT_GE(title.left, content.left);
    EXPECT_LE(title.right, content.right);
    EXPECT_LE(title.left, title.right);
    EXPECT_GE(content.left, bar->GetQuickAccessRect().right);

    // Without frame theming there is no title.
    delete bar->m_pFrameHook;
    bar->m_pFrameHook = nullptr;
    Layout(600);
    EXPECT_TRUE(bar->GetTitleRect().IsRectEmpty());
}

TEST_F(RibbonLayoutTest, ContextHeadersAreFittedOrDropped)
{
    // Tab positions along the strip; contextual tabs by colour and caption.
    struct TabSpec {
        int left, right, color;
        LPCWSTR caption;
    };
    const TabSpec specs[] = {{0, 50, 0, L""},        {50, 60, 1, L"Picture"}, {60, 70, 1, L"Picture"},
                             {70, 80, 3, L"Table"},  {80, 90, 4, L""},        {90, 200, 5, L"Chart"}};
    bar->ShowQuickAccess(FALSE);  // the content span is the test's
    for (int i = 0; i < 6; ++i) {
        CTKRibbonTab* tab = bar->InsertTab(i, L"Tab");
        tab->SetRect(CRect(specs[i].left, 30, specs[i].right, 53));
        tab->SetContextColor(specs[i].color);
        tab->SetContextCaption(specs[i].caption);
    }
    struct Case {
        int contentLeft, contentRight;
        std::vector<CRect> headers;
    } cases[] = {
        // Nothing to move.
        {0, 400, {CRect(50, 4, 70, 26), CRect(70, 4, 80, 26), CRect(90, 4, 200, 26)}},
        // Pushed right of the quick-access bar, 40 pixels each.
        {100, 400, {CRect(100, 4, 140, 26), CRect(140, 4, 180, 26), CRect(180, 4, 220, 26)}},
        {100, 230, {CRect(100, 4, 140, 26), CRect(140, 4, 180, 26), CRect(180, 4, 220, 26)}},
        // The right pass cuts the last one back to the content's end.
        {0, 180, {CRect(50, 4, 70, 26), CRect(70, 4, 80, 26), CRect(90, 4, 180, 26)}},
        // No room for 40 pixels each: none.
        {100, 200, {}},
        {60, 150, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "content " << c.contentLeft << ".." << c.contentRight);
        bar->m_rcCaption.SetRect(0, 0, 400, 26);
        bar->m_rcCaptionText.SetRect(c.contentLeft, 0, c.contentRight, 26);
        bar->m_rcHeader.SetRectEmpty();
        bar->RepositionContextHeaders();
        CTKRibbonTabContextHeaders* headers = bar->GetContextHeaders();
        ASSERT_EQ(static_cast<int>(c.headers.size()), headers->GetCount());
        for (int i = 0; i < headers->GetCount(); ++i) EXPECT_EQ(c.headers[i], headers->GetHeader(i)->m_rcRect) << i;
        if (!c.headers.empty()) {
            EXPECT_EQ(bar->GetTab(2), headers->GetHeader(0)->m_pLastTab);
            EXPECT_EQ(headers->GetHeader(0), bar->GetTab(1)->GetContextHeader());
        }
        EXPECT_EQ(nullptr, bar->GetTab(4)->GetContextHeader());  // a colour without caption
    }

    // A title over the headers steps aside.
    bar->m_rcCaptionText.SetRect(0, 0, 400, 26);
    bar->m_rcHeader.SetRect(80, 0, 180, 26);
    bar->RepositionContextHeaders();
    EXPECT_EQ(CRect(200, 0, 300, 26), bar->GetTitleRect());
}

}  // namespace
