// The quick-access bar's menus on a themed ribbon frame: which entries the
// context menu of a control offers (Add refused for a command already on the
// bar, none for a control fixed in customisation, no menu at all while the
// bar is hidden), Add and Remove and the above / below switch by real
// clicks, the customise menu's default commands checked while on the bar,
// and the more popup holding exactly the commands that found no room, then
// the customise button, wrapped at 300 pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/toolkit/RibbonSupport.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroupControlPopup.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonQuickAccessControls.h"
#include "toolkit/ribbon/RibbonQuickAccessMenus.h"
#include "toolkit/ribbon/RibbonTab.h"

namespace {

using namespace ribbontest;

enum { kPaste = 900, kFixed = 901, kCopy = 902, kSave = 800, kUndo = 810, kRedo = 811 };

class RibbonQuickAccessTest : public RibbonThemeTest {
protected:
    void SetUp() override
    {
        RibbonThemeTest::SetUp();
        frame = std::make_unique<TestFrame>();
        // A manager, as a program's frame has: chosen menu entries close
        // the menus through it.
        manager->SetSite(frame.get());
        manager->SetPaintManager(theme);
        bar->SetCommandBarManager(manager);
        ASSERT_TRUE(bar->CreateToolBar(frame.get(), FALSE));
        bar->InsertTab(-1, L"Home");
        bar->InsertTab(-1, L"View");
        auto* groups = bar->GetTab(0)->GetGroups();
        auto* created = new CTKRibbonGroup();
        created->SetCaption(L"Clipboard");
        group = groups->InsertAt(0, created);
        Owned<CTKControlButton> prototype;
        for (int id : {kPaste, kFixed, kCopy}) {
            prototype->m_nId = id;
            prototype->m_strCaption = id == kPaste ? L"Paste" : id == kFixed ? L"Fixed" : L"Copy";
            prototype->m_dwFlags = id == kFixed ? static_cast<DWORD>(tkcfNoMovable) : 0;
            group->Add(prototype);
        }
        quick = static_cast<CTKRibbonQuickAccessControls*>(bar->m_pQuickAccessControls);
        quick->Add(tkctButton, kSave)->m_strCaption = L"Save";
        for (int id : {kSave, kUndo, kRedo})
            quick->GetDefaultControls()->Add(tkctButton, id)->m_strCaption =
                id == kSave ? L"Save" : id == kUndo ? L"Undo" : L"Redo";
        bar->SetCurSel(0);
        ASSERT_TRUE(bar->EnableFrameTheme(TRUE));
        frame->siteAnswer = [this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == TKWM_QUICKACCESSMENU) Remember(reinterpret_cast<CTKPopupBar*>(lParam));
            if (message != TKWM_CONTROLRBUTTONUP) return 0;
            // The frame claims the release and opens the ribbon's context
            // menu itself (when the press has not opened it already).
            bar->ShowContextMenuAt(*reinterpret_cast<CPoint*>(wParam), reinterpret_cast<CTKControl*>(lParam));
            return 1;
        };
        Resize(700);
    }
    void TearDown() override
    {
        Remember(nullptr);
        bar->EnableFrameTheme(FALSE);
        bar->DestroyWindow();
        bar->SetCommandBarManager(nullptr);
        manager->SetPaintManager(nullptr);
        frame.reset();
        RibbonThemeTest::TearDown();
    }

    void Resize(int width) { ResizeRibbonFrame(bar, frame.get(), width); }
    CTKControl* GroupControl(int id) const
    {
        for (int i = 0; i < group->GetCount(); ++i)
            if (group->GetAt(i)->m_nId == id) return group->GetAt(i);
        return nullptr;
    }
    static POINT Centre(CTKCommandBar* owner, CTKControl* control)
    {
        const CPoint c = control->GetRect().CenterPoint();
        return ScreenPoint(owner->GetSafeHwnd(), c.x, c.y);
    }
    // The menu the site heard of last (held while the test looks at it).
    void Remember(CTKPopupBar* menu)
    {
        if (menu) menu->InternalAddRef();
        if (shownMenu) shownMenu->InternalRelease();
        shownMenu = menu;
    }
    static CTKControl* Item(CTKCommandBar* menu, int id) { return menu->GetControls()->FindControl(id); }
    static bool Shown(CTKCommandBar* menu, int id)
    {
        CTKControl* item = Item(menu, id);
        return item && item->IsVisible();
    }
    static bool IsOpen(CTKCommandBar* menu) { return menu && menu->GetSafeHwnd() && ::IsWindowVisible(menu->GetSafeHwnd()); }

    // Steps of a right click on the control and a click on the entry of the
    // menu it opens (the menu runs its own loop, so the steps come from a
    // timer). `check` sees the open menu first.
    void RightClickAndChoose(CTKControl* control, int entry, std::function<void(CTKPopupBar*)> check = nullptr)
    {
        const POINT at = Centre(bar, control);
        Remember(nullptr);
        bool chose = false, closedByEscape = false;
        const DWORD start = ::GetTickCount();
        RunSteps({
            [=] { SendMouse(MOUSEEVENTF_MOVE, at.x, at.y); },
            [] { SendMouse(MOUSEEVENTF_RIGHTDOWN); },
            [] { SendMouse(MOUSEEVENTF_RIGHTUP); },
            // Waits for the menu (up to 3 s).
            [&] {
                if (!IsOpen(shownMenu) && ::GetTickCount() - start < 3000) --StepIndex();
            },
            [&] {
                if (!IsOpen(shownMenu)) return;
                if (check) check(shownMenu);
                CTKControl* item = Item(shownMenu, entry);
                if (!item || !item->IsVisible()) return;
                const POINT p = Centre(shownMenu, item);
                SendMouse(MOUSEEVENTF_MOVE, p.x, p.y);
                chose = true;
            },
            [&] {
                if (!chose) return;
                SendMouse(MOUSEEVENTF_LEFTDOWN);
                SendMouse(MOUSEEVENTF_LEFTUP);
            },
            // Waits for the menu to close; one still open is closed (its
            // loop would hold the test).
            [&] {
                if (IsOpen(shownMenu) && ::GetTickCount() - start < 6000) --StepIndex();
            },
            [&] {
                if (!IsOpen(shownMenu)) return;
                closedByEscape = true;
                Key(VK_ESCAPE, false);
                Key(VK_ESCAPE, true);
            },
        });
        PumpUntil([&] { return !IsOpen(shownMenu); }, 2000);
        EXPECT_TRUE(chose) << "entry " << entry;
        EXPECT_FALSE(closedByEscape) << "the menu stayed open after entry " << entry;
    }

    Owned<CTKCommandBarManager> manager;
    std::unique_ptr<TestFrame> frame;
    CTKRibbonGroup* group = nullptr;
    CTKRibbonQuickAccessControls* quick = nullptr;
    CTKPopupBar* shownMenu = nullptr;
};

TEST_F(RibbonQuickAccessTest, ContextMenuEntriesFollowTheControlAndTheBar)
{
    struct Case {
        const char* name;
        std::function<CTKControl*()> control;
        std::function<void()> prepare;
        bool add, addEnabled, remove, below, above;
    };
    const std::vector<Case> cases = {
        {"group command", [&] { return GroupControl(kPaste); }, [] {}, true, true, false, true, false},
        {"command already on the bar", [&] { return GroupControl(kPaste); },
         [&] { quick->Add(tkctButton, kPaste); }, true, false, false, true, false},
        {"duplicates allowed", [&] { return GroupControl(kPaste); },
         [&] {
             quick->Add(tkctButton, kPaste);
             bar->m_bAllowQuickAccessDuplicates = TRUE;
         },
         true, true, false, true, false},
        {"fixed in customisation", [&] { return GroupControl(kFixed); }, [] {}, false, false, false, true, false},
        {"quick-access command", [&] { return quick->GetAt(0); }, [] {}, false, false, true, true, false},
        {"bar below the ribbon", [&] { return GroupControl(kCopy); }, [&] { bar->m_bShowQuickAccessBelow = TRUE; },
         true, true, false, false, true},
        {"not customizable", [&] { return GroupControl(kPaste); },
         [&] { bar->m_bAllowQuickAccessCustomization = FALSE; }, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        Owned<CTKPopupBar> menu(bar->CreateContextMenu(c.control()));
        ASSERT_TRUE(menu.get());
        EXPECT_EQ(c.add, Shown(menu, 9606));
        if (c.add) {
            EXPECT_EQ(c.addEnabled, Item(menu, 9606)->GetEnabled() != 0);
        }
        EXPECT_EQ(c.remove, Shown(menu, 9605));
        EXPECT_EQ(c.below, Shown(menu, 9608));
        EXPECT_EQ(c.above, Shown(menu, 9610));
        // No customise handler: the customise entry shows only while the
        // bar is customizable.
        EXPECT_EQ(bar->m_bAllowQuickAccessCustomization != FALSE, Shown(menu, 9607));
        EXPECT_TRUE(Shown(menu, 9612));
        EXPECT_EQ(0, Item(menu, 9612)->GetChecked());
        EXPECT_EQ(menu.get(), shownMenu) << "10332 carries the menu";
        // The bar back as it was.
        while (quick->GetCount() > 1) quick->Remove(quick->GetAt(quick->GetCount() - 1));
        bar->m_bAllowQuickAccessDuplicates = FALSE;
        bar->m_bShowQuickAccessBelow = FALSE;
        bar->m_bAllowQuickAccessCustomization = TRUE;
        Remember(nullptr);
    }

    // Minimised: the entry is checked; without tabs it is disabled.
    bar->SetMinimized(TRUE);
    {
        Owned<CTKPopupBar> menu(bar->CreateContextMenu(GroupControl(kPaste)));
        EXPECT_EQ(1, Item(menu, 9612)->GetChecked());
        EXPECT_NE(0, Item(menu, 9612)->GetEnabled());
    }
    bar->SetMinimized(FALSE);

    // A group's popup button goes onto the bar only with an id of its own.
    CTKControl* groupButton = group->GetControlGroupPopup();
    ASSERT_TRUE(groupButton);
    groupButton->m_nId = 0;
    EXPECT_FALSE(bar->IsAllowQuickAccessControl(groupButton));
    groupButton->m_nId = 950;
    EXPECT_TRUE(bar->IsAllowQuickAccessControl(groupButton));
    EXPECT_FALSE(bar->IsAllowQuickAccessControl(nullptr));

    // The quick-access bar hidden: no menu; the site still hears 10332.
    const size_t before = frame->Count(TKWM_QUICKACCESSMENU);
    bar->ShowQuickAccess(FALSE);
    EXPECT_EQ(nullptr, bar->CreateContextMenu(GroupControl(kPaste)));
    EXPECT_EQ(before + 1, frame->Count(TKWM_QUICKACCESSMENU));
}

TEST_F(RibbonQuickAccessTest, TabsGoneDisableMinimising)
{
    bar->GetControlTab()->DeleteAllItems();
    Owned<CTKPopupBar> menu(bar->CreateContextMenu(quick->GetAt(0)));
    ASSERT_TRUE(menu.get());
    EXPECT_TRUE(Shown(menu, 9612));
    EXPECT_EQ(0, Item(menu, 9612)->GetEnabled());
}

TEST_F(RibbonQuickAccessTest, MenuCommandsReachTheRibbonAndTheSite)
{
    // The menus are owned by the ribbon: their entries act there, others
    // go on to the frame.
    Owned<CTKPopupBar> menu(bar->CreateContextMenu(GroupControl(kPaste)));
    ASSERT_TRUE(menu.get());
    CTKControl* appCommand = menu->GetControls()->Add(tkctButton, 1234);
    Item(menu, 9608)->OnExecute();
    EXPECT_TRUE(bar->IsQuickAccessBelowRibbon());
    Item(menu, 9610)->OnExecute();
    EXPECT_FALSE(bar->IsQuickAccessBelowRibbon());
    Item(menu, 9612)->OnExecute();
    EXPECT_TRUE(bar->IsRibbonMinimized());
    Item(menu, 9612)->OnExecute();
    EXPECT_FALSE(bar->IsRibbonMinimized());
    Item(menu, 9607)->OnExecute();
    EXPECT_EQ(1, frame->commandCount[9607]);
    appCommand->OnExecute();
    EXPECT_EQ(1, frame->commandCount[1234]);
    size_t notified = 0;
    for (const auto& m : frame->siteMessages) notified += m.message == TKWM_CONTROLNOTIFY && (m.wParam == 9607 || m.wParam == 1234);
    EXPECT_EQ(2u, notified);
    // Add acts on the control the menu was built for.
    Item(menu, 9606)->OnExecute();
    ASSERT_EQ(2, quick->GetCount());
    EXPECT_EQ(kPaste, quick->GetAt(1)->m_nId);
    EXPECT_EQ(0u, quick->GetAt(1)->GetFlags() & tkcfNoMovable);
}

TEST_F(RibbonQuickAccessTest, CustomizeMenuListsTheDefaultCommandsCheckedWhileOnTheBar)
{
    Owned<CTKPopupBar> menu(bar->CreateContextMenu(bar->m_pControlQuickAccess));
    ASSERT_TRUE(menu.get());
    CTKControls* items = menu->GetControls();
    // The title label, then one entry per default command after the
    // hidden placeholder.
    CTKControl* title = Item(menu, 9614);
    ASSERT_TRUE(title);
    EXPECT_EQ(tkctLabel, title->m_nType);
    EXPECT_TRUE(title->GetDefaultItem());
    EXPECT_TRUE(title->IsVisible());
    CTKControl* place = Item(menu, 9613);
    ASSERT_TRUE(place);
    EXPECT_FALSE(place->IsVisible());
    std::vector<CString> captions;
    std::vector<int> checks;
    for (int i = place->m_nIndex + 1; i < items->GetCount(); ++i) {
        CTKControl* entry = items->GetAt(i);
        if (!entry->IsKindOf(&CTKRibbonBar::CControlQuickAccessCommand::classCControlQuickAccessCommand)) break;
        captions.push_back(entry->GetCaption());
        checks.push_back(entry->GetChecked());
    }
    EXPECT_EQ((std::vector<CString>{L"Save", L"Undo", L"Redo"}), captions);
    EXPECT_EQ((std::vector<int>{1, 0, 0}), checks);
    // 9616-9618 act as the context menu's entries.
    EXPECT_EQ(nullptr, Item(menu, 9616));
    EXPECT_TRUE(Shown(menu, 9607));
    EXPECT_TRUE(Shown(menu, 9608));
    EXPECT_FALSE(Shown(menu, 9610));
}

TEST_F(RibbonQuickAccessTest, AddRemoveAndBelowByRealClicks)
{
    CTKControl* paste = GroupControl(kPaste);
    ASSERT_FALSE(paste->GetRect().IsRectEmpty());
    RightClickAndChoose(paste, 9606, [](CTKPopupBar*) { Screenshot(L"ribbon-quick-access-context-menu"); });
    ASSERT_EQ(2, quick->GetCount());
    CTKControl* added = quick->GetAt(1);
    EXPECT_EQ(kPaste, added->m_nId);
    EXPECT_EQ(nullptr, added->m_pRibbonGroup);
    EXPECT_EQ(bar.get(), added->m_pParent);
    EXPECT_EQ(added, quick->FindDuplicate(paste));
    // The copy shows in the caption row.
    ASSERT_TRUE(PumpUntil([&] { return added->IsVisible() && !added->GetRect().IsRectEmpty(); }, 2000));
    EXPECT_LE(added->GetRect().bottom, bar->GetTabControlRect().top);

    // Right-clicked again, the group's command can no longer be added.
    RightClickAndChoose(paste, 9612, [](CTKPopupBar* menu) {
        EXPECT_TRUE(Shown(menu, 9606));
        EXPECT_EQ(0, Item(menu, 9606)->GetEnabled());
    });
    ASSERT_TRUE(PumpUntil([&] { return bar->IsRibbonMinimized() != FALSE; }, 2000));
    bar->SetMinimized(FALSE);
    Resize(700);

    // The copy on the bar offers Remove.
    RightClickAndChoose(added, 9605, [](CTKPopupBar* menu) { EXPECT_FALSE(Shown(menu, 9606)); });
    ASSERT_TRUE(PumpUntil([&] { return quick->GetCount() == 1; }, 2000));
    int pastes = 0;
    for (int i = 0; i < bar->GetControlCount(); ++i) pastes += bar->GetControl(i)->m_nId == kPaste;
    EXPECT_EQ(1, pastes);

    // Below the ribbon and back.
    RightClickAndChoose(paste, 9608);
    ASSERT_TRUE(PumpUntil([&] { return bar->IsQuickAccessBelowRibbon() != FALSE; }, 2000));
    Resize(700);
    Screenshot(L"ribbon-quick-access-below");
    RightClickAndChoose(paste, 9610);
    EXPECT_TRUE(PumpUntil([&] { return !bar->IsQuickAccessBelowRibbon(); }, 2000));
}

TEST_F(RibbonQuickAccessTest, CustomizeButtonAddsAndRemovesDefaultCommands)
{
    CTKControl* customize = bar->m_pControlQuickAccess;
    ASSERT_TRUE(customize->IsVisible());
    Click(Centre(bar, customize));
    CTKCommandBar* menu = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return IsOpen(customize->GetCommandBar()); }, 3000));
    menu = customize->GetCommandBar();
    Screenshot(L"ribbon-quick-access-customize-menu");
    // Undo is the second entry after the placeholder.
    CTKControl* undo = menu->GetControls()->GetAt(Item(menu, 9613)->m_nIndex + 2);
    ASSERT_EQ(CString(L"Undo"), undo->GetCaption());
    EXPECT_EQ(0, undo->GetChecked());
    Click(Centre(menu, undo));
    ASSERT_TRUE(PumpUntil([&] { return quick->GetCount() == 2; }, 2000));
    EXPECT_EQ(kUndo, quick->GetAt(1)->m_nId);
    EXPECT_TRUE(PumpUntil([&] { return !IsOpen(menu); }, 2000));

    // Opened again the menu is built afresh: Undo checked; choosing it
    // takes the command off the bar.
    Resize(700);
    Click(Centre(bar, customize));
    ASSERT_TRUE(PumpUntil([&] { return IsOpen(customize->GetCommandBar()); }, 3000));
    menu = customize->GetCommandBar();
    undo = menu->GetControls()->GetAt(Item(menu, 9613)->m_nIndex + 2);
    EXPECT_EQ(1, undo->GetChecked());
    Click(Centre(menu, undo));
    EXPECT_TRUE(PumpUntil([&] { return quick->GetCount() == 1; }, 2000));
}

TEST_F(RibbonQuickAccessTest, MorePopupHoldsTheHiddenCommandsWrappedAt300Pixels)
{
    for (int i = 0; i < 40; ++i) quick->Add(tkctButton, 1000 + i)->m_strCaption = std::to_wstring(i + 1).c_str();
    Resize(500);
    CTKControl* more = bar->m_pControlQuickAccessMore;
    ASSERT_TRUE(more->IsVisible());
    std::vector<int> hidden;
    for (int i = 0; i < quick->GetCount(); ++i)
        if (quick->GetAt(i)->m_dwHideFlags & tkhfWrap) hidden.push_back(quick->GetAt(i)->m_nId);
    ASSERT_GT(hidden.size(), 12u);
    // The gap before the more button: the customise button goes into the
    // popup with the hidden commands.
    EXPECT_FALSE(bar->m_pControlQuickAccess->IsVisible());

    Click(Centre(bar, more));
    ASSERT_TRUE(PumpUntil([&] { return IsOpen(more->GetCommandBar()); }, 3000));
    CTKCommandBar* popup = more->GetCommandBar();
    EXPECT_TRUE(popup->IsKindOf(RUNTIME_CLASS(CTKRibbonBarMorePopupToolBar)));
    Screenshot(L"ribbon-quick-access-more");
    std::vector<int> ids;
    std::set<LONG> rows;
    int right = 0;
    for (int i = 0; i < popup->GetControlCount(); ++i) {
        CTKControl* control = popup->GetControl(i);
        if (!control->IsVisible()) continue;
        ids.push_back(control->m_nId);
        rows.insert(control->GetRect().top);
        right = std::max(right, static_cast<int>(control->GetRect().right));
    }
    std::vector<int> expected = hidden;
    expected.push_back(9603);
    EXPECT_EQ(expected, ids);
    EXPECT_GT(rows.size(), 1u);
    // The rows wrap at 300 pixels inside the popup's 3-pixel borders.
    EXPECT_LE(right, 3 + 300);
    CRect window;
    popup->GetWindowRect(&window);
    EXPECT_LE(window.Width(), 3 + 300 + 3);
    Press(VK_ESCAPE, 100);
    EXPECT_TRUE(PumpUntil([&] { return !IsOpen(popup); }, 2000));
}

}  // namespace
