// Tool bars: loading from tool-bar resources (whole, claiming more items
// than they hold, too short), the docked layout with its expand strip and
// the expand popup listing what did not fit, the floating layout with its
// caption buttons and edge hit tests, the reset prompt, tooltips with
// shortcuts, icon sizes, and a frame with a menu bar and a tool bar docked on
// top whose File menu is opened by a real click; Alt and a drag move a tool
// bar's control when the application allows it.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/tooltips/ToolTipContext.h"

namespace {

using namespace commandbartest;

// A tool bar whose reset prompt answers as the test says.
class PromptedToolBar : public CTKToolBar {
public:
    int answer = IDCANCEL;
    int prompts = 0;
    int AskReset(const CString&) override
    {
        ++prompts;
        return answer;
    }
};

std::vector<int> Ids(CTKCommandBar* bar)
{
    std::vector<int> ids;
    for (int i = 0; i < bar->GetControlCount(); ++i)
        if (!bar->GetControl(i)->m_bTemporary) ids.push_back(bar->GetControl(i)->m_nId);
    return ids;
}

TEST(ToolBarLoading, ResourcesWholeShortAndClaimingTooMuch)
{
    struct Case {
        UINT id;
        BOOL result;
        std::vector<int> ids;
        CSize iconSize;
    } cases[] = {
        {6201, TRUE, {100, 101}, CSize(0, 0)},
        // The count says 50; the resource holds two ids.
        {6202, TRUE, {100, 101}, CSize(24, 24)},
        // Four bytes: not even a header.
        {6203, FALSE, {}, CSize(0, 0)},
        {6299, FALSE, {}, CSize(0, 0)},
    };
    for (const Case& c : cases) {
        Owned<CTKToolBar> bar;
        AddButtons(bar, 3);
        EXPECT_EQ(c.result, bar->LoadToolBar(c.id, FALSE)) << c.id;
        EXPECT_EQ(c.ids, Ids(bar)) << c.id;
        EXPECT_EQ(c.iconSize, bar->m_szIcons) << c.id;
    }
    Owned<CTKToolBar> bar;
    ASSERT_TRUE(bar->LoadToolBar(6201, FALSE));
    EXPECT_FALSE(bar->GetControl(0)->m_bBeginGroup);
    EXPECT_TRUE(bar->GetControl(1)->m_bBeginGroup);
    EXPECT_EQ(6201u, bar->GetBarID());
    ASSERT_NE(nullptr, bar->GetControls()->GetOriginalControls());
    EXPECT_EQ(2, bar->GetControls()->GetOriginalControls()->GetCount());
    // Icons that cannot be loaded fail the load.
    EXPECT_FALSE(bar->LoadToolBar(6201, TRUE));
}

TEST(ToolBarSizes, IconAndButtonSizes)
{
    Owned<CTKCommandBarManager> manager;
    struct Case {
        const char* name;
        CSize barIcons;
        CSize barButtons;
        BOOL large;
        CSize managerIcons;
        CSize managerLarge;
        int type;
        CSize icon;
        CSize largeIcon;
        CSize button;
    } cases[] = {
        {"defaults", {0, 0}, {0, 0}, FALSE, {0, 0}, {0, 0}, tkbtNormal, {16, 16}, {32, 32}, {22, 22}},
        {"bar's own", {24, 24}, {0, 0}, FALSE, {0, 0}, {0, 0}, tkbtNormal, {24, 24}, {32, 32}, {30, 30}},
        {"manager's", {0, 0}, {0, 0}, FALSE, {20, 20}, {40, 40}, tkbtNormal, {20, 20}, {40, 40}, {26, 26}},
        {"large icons", {0, 0}, {0, 0}, TRUE, {20, 20}, {40, 40}, tkbtNormal, {40, 40}, {40, 40}, {46, 46}},
        {"large icons with a button size", {0, 0}, {30, 30}, TRUE, {20, 20}, {40, 40}, tkbtNormal, {20, 20},
         {20, 20}, {30, 30}},
        {"popup", {0, 0}, {0, 0}, TRUE, {20, 20}, {40, 40}, tkbtPopup, {16, 16}, {40, 40}, {22, 22}},
    };
    for (const Case& c : cases) {
        manager->m_options.bLargeIcons = c.large;
        manager->m_options.szIcons = c.managerIcons;
        manager->m_options.szLargeIcons = c.managerLarge;
        Owned<CTKToolBar> bar;
        bar->SetCommandBarManager(manager);
        bar->SetType(c.type);
        bar->SetIconSize(c.barIcons);
        bar->SetButtonSize(c.barButtons);
        EXPECT_EQ(c.icon, bar->GetIconSize()) << c.name;
        EXPECT_EQ(c.largeIcon, bar->GetLargeIconSize(TRUE)) << c.name;
        EXPECT_EQ(c.button, bar->GetButtonSize()) << c.name;
    }
    // Without a manager: twice the bar's icons.
    Owned<CTKToolBar> alone;
    alone->SetIconSize(CSize(24, 24));
    EXPECT_EQ(CSize(48, 48), alone->GetLargeIconSize(TRUE));
}

// A frame with a manager, a menu bar of File and Edit and a tool bar docked
// on top.
class ToolBarFrameTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        manager->SetSite(&frame);
        manager->SetPaintManager(holder.pm);
        menuBar->SetCommandBarManager(manager);
        menuBar->SetType(tkbtMenuBar);
        menuBar->SetTitle(L"Menu Bar");
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(6002));
        ASSERT_TRUE(menuBar->LoadMenu(&menu));
        menu.DestroyMenu();
        menuBar->SetShowExpandButton(FALSE);
        menuBar->SetBarStyle(0);
        toolBar->SetCommandBarManager(manager);
        toolBar->SetTitle(L"Standard");
        ASSERT_TRUE(toolBar->LoadToolBar(6204, FALSE));
        toolBar->SetFlags(0x20);
        ASSERT_TRUE(menuBar->SetPosition(tkbpTop));
        ASSERT_TRUE(toolBar->SetPosition(tkbpTop));
        frame.SetForegroundWindow();
        PumpIdle();
    }
    void TearDown() override
    {
        manager->CloseTrackedPopups();
        if (toolBar->m_hWnd) toolBar->DestroyWindow();
        if (menuBar->m_hWnd) menuBar->DestroyWindow();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }
    CRect WindowRect(CWnd* wnd)
    {
        CRect rect;
        wnd->GetWindowRect(&rect);
        return rect;
    }

    PaintManagerHolder holder;
    TestFrame frame;
    Owned<CTKCommandBarManager> manager;
    Owned<CTKToolBar> menuBar;
    Owned<PromptedToolBar> toolBar;
};

TEST_F(ToolBarFrameTest, DockedOnTopAndTheFileMenuOpensBelowItsItem)
{
    CRect menuRect = WindowRect(menuBar);
    CRect toolRect = WindowRect(toolBar);
    CRect client;
    frame.GetClientRect(&client);
    frame.ClientToScreen(&client);
    // Both bars stack along the top, across the frame's width.
    EXPECT_EQ(client.top, std::min(menuRect.top, toolRect.top));
    EXPECT_EQ(std::max(menuRect.top, toolRect.top), std::min(menuRect.bottom, toolRect.bottom));
    EXPECT_GT(toolRect.Height(), 0);
    ASSERT_EQ(2, menuBar->GetControlCount());
    auto* file = DYNAMIC_DOWNCAST(CTKControlPopup, menuBar->GetControl(0));
    ASSERT_NE(nullptr, file);
    ASSERT_NE(nullptr, file->GetCommandBar());

    CRect item = file->GetRect();
    Click(ScreenPoint(menuBar->m_hWnd, item.CenterPoint().x, item.CenterPoint().y));
    ASSERT_TRUE(file->GetPopuped());
    auto* popup = static_cast<CTKPopupBar*>(file->GetCommandBar());
    menuBar->ClientToScreen(&item);
    EXPECT_EQ(item.bottom, WindowRect(popup).top);
    // The Recent submenu opens beside its item.
    auto* recent = DYNAMIC_DOWNCAST(CTKControlPopup, popup->GetControl(1));
    ASSERT_NE(nullptr, recent);
    CRect recentRect = recent->GetRect();
    MoveTo(ScreenPoint(popup->m_hWnd, recentRect.CenterPoint().x, recentRect.CenterPoint().y));
    PumpIdle(450);
    ASSERT_TRUE(recent->GetPopuped());
    EXPECT_GE(WindowRect(recent->GetCommandBar()).left, WindowRect(popup).right - 4);
    auto shot = Screenshot(L"frame-menu-open");
    (void)shot;

    // Moving to Edit along the menu bar opens Edit.
    auto* edit = DYNAMIC_DOWNCAST(CTKControlPopup, menuBar->GetControl(1));
    CRect editRect = edit->GetRect();
    MoveTo(ScreenPoint(menuBar->m_hWnd, editRect.CenterPoint().x, editRect.CenterPoint().y));
    PumpIdle(60);
    EXPECT_FALSE(file->GetPopuped());
    EXPECT_TRUE(edit->GetPopuped());
}

TEST_F(ToolBarFrameTest, OneWrapHiddenControlBringsTheExpandStrip)
{
    const DWORD commit = LM_HORZ | LM_HORZDOCK | LM_COMMIT | LM_HIDEWRAP;
    CSize all = toolBar->CalcDockingLayout(32767, commit);
    CTKControl* expand = toolBar->GetControls()->FindControl(CTKToolBar::ExpandButtonId);
    ASSERT_NE(nullptr, expand);
    EXPECT_FALSE(expand->IsVisible());
    // One control short: the strip appears, 11 pixels at the end.
    CSize shorter = toolBar->CalcDockingLayout(all.cx - 10, commit);
    EXPECT_TRUE(expand->IsVisible());
    int hidden = 0;
    for (int i = 0; i < toolBar->GetControlCount(); ++i) hidden += toolBar->GetControl(i)->m_dwHideFlags == tkhfWrap;
    EXPECT_GE(hidden, 1);
    EXPECT_EQ(11, expand->GetRect().Width());
    EXPECT_LE(shorter.cx, all.cx);
    EXPECT_TRUE(static_cast<CTKToolBar::CControlButtonExpand*>(expand)->m_bHasHiddenControls);

    // Its popup lists the hidden controls.
    toolBar->SetPopupedControl(expand->m_nIndex);
    CTKCommandBar* popup = expand->GetCommandBar();
    ASSERT_NE(nullptr, popup);
    std::vector<int> listed;
    for (int i = 0; i < popup->GetControlCount(); ++i) listed.push_back(popup->GetControl(i)->m_nId);
    std::vector<int> expected;
    for (int i = 0; i < toolBar->GetControlCount(); ++i)
        if (toolBar->GetControl(i)->m_dwHideFlags == tkhfWrap) expected.push_back(toolBar->GetControl(i)->m_nId);
    expected.push_back(CTKToolBar::AddRemoveButtonsId);
    EXPECT_EQ(expected, listed);
    toolBar->SetPopupedControl(-1);
}

TEST_F(ToolBarFrameTest, FloatingCaptionButtonsEdgesAndClose)
{
    ASSERT_TRUE(toolBar->SetPosition(tkbpFloating));
    PumpIdle();
    EXPECT_TRUE(toolBar->GetStyle() & WS_POPUP);
    EXPECT_EQ(frame.m_hWnd, ::GetWindow(toolBar->m_hWnd, GW_OWNER));
    CTKControl* hide = toolBar->GetControls()->FindControl(CTKToolBar::HideButtonId);
    CTKControl* expand = toolBar->GetControls()->FindControl(CTKToolBar::ExpandButtonId);
    ASSERT_NE(nullptr, hide);
    ASSERT_NE(nullptr, expand);
    EXPECT_TRUE(hide->IsVisible());
    EXPECT_EQ(3, hide->GetRect().top);
    EXPECT_EQ(hide->GetRect().left, expand->GetRect().right);
    toolBar->SetWindowPos(nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    auto shot = Screenshot(L"toolbar-floating");
    (void)shot;

    // Edges: 2 pixels inside the top is the top edge, 3 pixels inside the bar.
    CRect window = WindowRect(toolBar);
    const int x = window.CenterPoint().x;
    EXPECT_EQ(HTTOP, toolBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, window.top + 2)));
    EXPECT_EQ(HTCLIENT, toolBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, window.top + 3)));
    EXPECT_EQ(HTBOTTOM, toolBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, window.bottom - 1)));
    EXPECT_EQ(HTLEFT, toolBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + 1, window.CenterPoint().y)));

    // The close button hides the bar; the site hears of it.
    frame.siteMessages.clear();
    hide->OnExecute();
    EXPECT_FALSE(toolBar->IsVisible());
    EXPECT_FALSE(toolBar->IsWindowVisible());
    ASSERT_EQ(1u, frame.Count(TKWM_TOOLBARVISCHANGED));
    EXPECT_EQ(0, frame.siteMessages[0].lParam);
}

TEST_F(ToolBarFrameTest, ResetPromptCancelKeepsOkRebuilds)
{
    toolBar->GetControls()->RemoveAll();
    AddButtons(toolBar, 1, 4000);
    frame.siteMessages.clear();
    toolBar->answer = IDCANCEL;
    EXPECT_FALSE(toolBar->Reset(TRUE));
    EXPECT_EQ((std::vector<int>{4000}), Ids(toolBar));
    EXPECT_EQ(0u, frame.Count(TKWM_BARRESET));
    toolBar->answer = IDOK;
    EXPECT_TRUE(toolBar->Reset(TRUE));
    EXPECT_EQ((std::vector<int>{100, 101, 102, 103}), Ids(toolBar));
    EXPECT_EQ(1u, frame.Count(TKWM_BARRESET));
    EXPECT_EQ(2, toolBar->prompts);
    // Equal to the original, a reset still rebuilds.
    EXPECT_FALSE(toolBar->IsResettable());
    toolBar->GetControl(0)->m_nTag = 77;
    EXPECT_TRUE(toolBar->Reset(FALSE));
    EXPECT_EQ(0u, toolBar->GetControl(0)->m_nTag);
}

TEST_F(ToolBarFrameTest, TooltipsWithShortcuts)
{
    manager->m_options.bToolBarAccelTips = TRUE;
    CTKControl* save = toolBar->GetControl(0);
    save->SetTooltip(L"Save");
    save->SetShortcutText(L"Ctrl+S");
    CTKControl* markup = toolBar->GetControl(1);
    markup->SetTooltip(L"<TextBlock>Open</TextBlock>");
    markup->SetShortcutText(L"Ctrl+O");
    struct Case {
        CTKControl* control;
        const wchar_t* text;
    } cases[] = {{save, L"Save (Ctrl+S)"}, {markup, L"<TextBlock>Open</TextBlock>"}};
    for (const Case& c : cases) {
        TKTOOLINFOEX extra = {};
        TOOLINFOW info = {};
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        info.lParam = reinterpret_cast<LPARAM>(&extra);
        INT_PTR id = toolBar->OnToolHitTest(c.control->GetRect().CenterPoint(), &info);
        EXPECT_EQ(c.control->GetIconId(), id);
        EXPECT_EQ(c.control, extra.pControl);
        ASSERT_NE(nullptr, info.lpszText);
        EXPECT_STREQ(c.text, info.lpszText);
        free(info.lpszText);
        free(extra.lpszDescription);
        free(extra.lpszTitle);
    }
}

// Alt and a drag move a tool bar's control as customising does, only when
// the application supports customising and the option is on: dropped off
// every bar, the control goes. Without Alt the press is a plain press.
TEST_F(ToolBarFrameTest, AltDragMovesAControlOnlyWhenAllowed)
{
    struct Case {
        const char* name;
        bool alt;
        BOOL supported, option;
        bool dragged;
    } cases[] = {
        {"Alt, supported, option on", true, TRUE, TRUE, true},
        {"no Alt", false, TRUE, TRUE, false},
        {"option off", true, TRUE, FALSE, false},
        {"customising not supported", true, FALSE, TRUE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->m_bCustomizationSupported = c.supported;
        manager->m_options.bAltDragCustomization = c.option;
        const std::vector<int> before = Ids(toolBar);
        ASSERT_EQ(101, toolBar->GetControl(1)->m_nId);
        const CPoint centre = toolBar->GetControl(1)->GetRect().CenterPoint();
        const POINT from = ScreenPoint(toolBar->m_hWnd, centre.x, centre.y);
        CRect client;
        frame.GetClientRect(&client);
        const POINT off = ScreenPoint(frame.m_hWnd, client.CenterPoint().x, client.bottom - 20);
        MoveTo(from);
        bool customising = false;
        CTKCommandBarManager* m = manager;
        RunSteps({[&] { if (c.alt) Key(VK_MENU, false); },
                  [] { SendMouse(MOUSEEVENTF_LEFTDOWN); },
                  [from] { SendMouse(MOUSEEVENTF_MOVE, from.x + 10, from.y + 30); },
                  [&, off] {
                      customising = m->IsCustomizeMode() != FALSE;
                      SendMouse(MOUSEEVENTF_MOVE, off.x, off.y);
                  },
                  [] { SendMouse(MOUSEEVENTF_LEFTUP); },
                  // Another key first: Alt's release alone would open the
                  // frame's menu.
                  [&] {
                      if (!c.alt) return;
                      Key(VK_SHIFT, false);
                      Key(VK_SHIFT, true);
                      Key(VK_MENU, true);
                  },
                  [] {}});
        EXPECT_EQ(c.dragged, customising);
        std::vector<int> expected = before;
        if (c.dragged) expected.erase(expected.begin() + 1);
        EXPECT_EQ(expected, Ids(toolBar));
        EXPECT_FALSE(manager->IsCustomizeMode());
        EXPECT_EQ(nullptr, manager->GetDragControl());
        if (c.dragged) toolBar->GetControls()->Add(tkctButton, 101, nullptr, 1);
        PumpIdle();
    }
}

}  // namespace
