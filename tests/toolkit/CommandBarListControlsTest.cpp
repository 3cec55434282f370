// The list controls of menus: the open MDI windows, the recently used
// files and the tool bars expand into items whenever their popup opens,
// and their items run with the real pointer.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/ControlLists.h"
#include "toolkit/commandbars/ToolBar.h"

#include <memory>
#include <string>
#include <vector>

using namespace commandbartest;
using namespace controlstest;

namespace {

// An MDI frame whose client numbers its children from 0xFF00.
class ListMDIFrame : public CMDIFrameWnd {
public:
    // Creating the frame runs OnCreateClient before CreateEx returns. The frame is then made the
    // application's main window, which the test's window list relies on.
    ListMDIFrame()
    {
        CreateEx(0, nullptr, L"Documents", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 640, 440), nullptr, 0);
        App().m_pMainWnd = this;
    }
    // The main-window pointer is cleared only while it still names this frame, so a frame that has
    // since taken over is left alone. The window is destroyed only if it still exists.
    ~ListMDIFrame() override
    {
        if (App().m_pMainWnd == this) App().m_pMainWnd = nullptr;
        if (m_hWnd) DestroyWindow();
    }
    // The MDI client is created with no window menu, so the only list of children is the command
    // bar's.
    BOOL OnCreateClient(LPCREATESTRUCTW cs) override { return CreateClient(cs, nullptr, 0); }
};

// Destroying its own window lets TearDown delete the children through the vector before the frame
// that is their parent goes.
class ListChild : public CMDIChildWnd {
public:
    ~ListChild() override
    {
        if (m_hWnd) DestroyWindow();
    }
};

// Returns the captions from index `from` to the end. The tests pass 1 to skip the placeholder,
// which stays at index 0 when a list expands after it.
std::vector<std::wstring> Captions(CTKCommandBar* bar, int from)
{
    std::vector<std::wstring> captions;
    for (int i = from; i < bar->GetControlCount(); ++i) captions.push_back(bar->GetControl(i)->GetCaption().GetString());
    return captions;
}

// TearDown ends tracking before releasing the popup, and clears the MDI children before resetting
// the frame that parents them.
class ListControlsTest : public CommandBarTest {
protected:
    void TearDown() override
    {
        if (popup && popup->m_hWnd) popup->SetTrackingMode(FALSE);
        if (popup) popup->InternalRelease();
        children.clear();
        frame.reset();
        MoveTo(900, 700);
        CommandBarTest::TearDown();
    }
    // The frame (owned by the test) is the manager's site.
    template <class Frame>
    Frame* Start(Frame* site)
    {
        // The frame is owned here and becomes the manager's site before the popup is created from
        // that manager. Pumping idle after bringing the site to the front lets pending messages
        // settle before a test opens the popup.
        frame.reset(site);
        manager->SetSite(site);
        manager->SetPaintManager(holder.pm);
        popup = CTKPopupBar::CreatePopupBar(manager);
        popup->SetCommandOwner(site);
        site->SetForegroundWindow();
        PumpIdle(30);
        return site;
    }
    // Adding a button with one of the list ids gives the list control's class rather than a plain
    // button; the recent-files test checks this with IsKindOf.
    CTKControl* AddPlaceholder(int id)
    {
        CTKControl* placeholder = popup->GetControls()->Add(tkctButton, id);
        placeholder->SetCaption(L"(list)");
        return placeholder;
    }
    // The popup is opened at a fixed screen point, and idle is pumped so the list controls have
    // expanded before the test counts controls.
    void Open()
    {
        ASSERT_TRUE(popup->PopupAt(200, 120));
        PumpIdle(30);
    }
    // Gives the screen position of a control's centre, for Click.
    POINT Middle(int index) const
    {
        CRect rect = popup->GetControl(index)->GetRect();
        return ScreenPoint(popup->m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y);
    }

    PaintManagerHolder holder;
    Owned<CTKCommandBarManager> manager;
    std::unique_ptr<CFrameWnd> frame;
    CTKPopupBar* popup = nullptr;
    std::vector<std::unique_ptr<ListChild>> children;
};

}  // namespace

// Number 0 only doubles ampersands. Numbers 1 to 9 take a "&n " mnemonic prefix, and 10 puts the
// mnemonic on its zero as "1&0". Eleven has no mnemonic at all. An empty text still gets its
// prefix, so 3 gives "&3 ".
TEST(ListCaptions, NumberingEscapesAmpersands)
{
    struct {
        LPCWSTR text;
        int number;
        LPCWSTR caption;
    } cases[] = {{L"A&B", 0, L"A&&B"},        {L"Doc", 1, L"&1 Doc"},   {L"R&D", 9, L"&9 R&&D"},
                 {L"Doc", 10, L"1&0 Doc"},     {L"Doc", 11, L"11 Doc"},  {L"", 3, L"&3 "}};
    for (auto& c : cases) EXPECT_STREQ(c.caption, FormatNumberedCaption(c.text, c.number).GetString()) << c.number;
}

// Each special menu id becomes its own control kind. Only the first of the two items sharing
// FirstVerb, the one with the marker caption, becomes the OLE-items control; the second stays a
// plain button.
TEST_F(ListControlsTest, MenuItemsOfTheListIdsBecomeListControls)
{
    Start(new TestFrame);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, tkidWindowList, L"Windows");
    menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, L"Recent File");
    menu.AppendMenu(MF_STRING, CTKControlOleItems::FirstVerb, L"<<OLE VERBS GO HERE>>");
    menu.AppendMenu(MF_STRING, CTKControlOleItems::FirstVerb, L"Object");
    menu.AppendMenu(MF_STRING, AFX_IDW_CONTROLBAR_FIRST, L"Toolbars");
    menu.AppendMenu(MF_STRING, tkidWorkspaceActions, L"Tab groups");
    ASSERT_TRUE(popup->LoadMenu(&menu));
    CRuntimeClass* kinds[] = {RUNTIME_CLASS(CTKControlWindowList), RUNTIME_CLASS(CTKControlRecentFileList),
                              RUNTIME_CLASS(CTKControlOleItems),   RUNTIME_CLASS(CTKControlButton),
                              RUNTIME_CLASS(CTKControlToolbars),   RUNTIME_CLASS(CTKControlWorkspaceActions)};
    ASSERT_EQ(6, popup->GetControlCount());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(kinds[i], popup->GetControl(i)->GetRuntimeClass()) << i;

    // In an SDI frame the window list stays its placeholder; the verbs of
    // embedded items add nothing (the program has no OLE documents).
    Open();
    EXPECT_EQ(6, popup->GetControlCount());
    EXPECT_TRUE(popup->GetControl(0)->IsVisible());
    EXPECT_EQ(0u, popup->GetControl(2)->m_dwHideFlags);
}

// Ten children are made, but only nine are listed. The third child's title "A&B" checks that
// ampersands are escaped, and activating the second child checks that the active window is the
// checked item.
TEST_F(ListControlsTest, WindowListNamesNineChildrenChecksTheActiveAndActivatesByClick)
{
    ListMDIFrame* mdi = Start(new ListMDIFrame);
    for (int i = 1; i <= 10; ++i) {
        children.emplace_back(new ListChild);
        CString title;
        title.Format(L"Doc %d", i);
        ASSERT_TRUE(children.back()->Create(nullptr, i == 3 ? L"A&B" : title.GetString(),
                                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 300, 200), mdi));
    }
    ASSERT_EQ(0xFF00, ::GetDlgCtrlID(children[0]->m_hWnd));
    children[1]->MDIActivate();
    PumpIdle(30);
    AddPlaceholder(tkidWindowList);
    Open();

    // Ten controls means the hidden placeholder plus nine items, so the tenth child has no entry.
    ASSERT_EQ(10, popup->GetControlCount());
    EXPECT_FALSE(popup->GetControl(0)->IsVisible());
    EXPECT_EQ((std::vector<std::wstring>{L"&1 Doc 1", L"&2 Doc 2", L"&3 A&&B", L"&4 Doc 4", L"&5 Doc 5", L"&6 Doc 6",
                                         L"&7 Doc 7", L"&8 Doc 8", L"&9 Doc 9"}),
              Captions(popup, 1));
    for (int i = 1; i < 10; ++i) {
        CTKControl* item = popup->GetControl(i);
        // Each item's id is its child's control id, 0xFF00 for the first child, so item i carries
        // 0xFF00 + i - 1.
        EXPECT_EQ(0xFF00 + i - 1, item->m_nId);
        EXPECT_EQ(i == 2, item->GetChecked() == 1) << i;
        // Only the first item carries the group line.
        EXPECT_EQ(i == 1, item->m_bBeginGroup) << i;
        EXPECT_TRUE(item->m_bTemporary);
        EXPECT_EQ(DWORD(tkcfManualUpdate), item->GetFlags());
        EXPECT_EQ(0xEF1F, item->m_nHelpId);
        EXPECT_STREQ(L"Activates this window", item->GetDescription().GetString());
    }
    Screenshot(L"list-windows");

    // The next layout puts the same items in place of the old ones.
    popup->OnRecalcLayout();
    // The count stays at 10 after the layout, so the temporary items replaced the old ones instead
    // of being appended to them.
    EXPECT_EQ(10, popup->GetControlCount());

    // Item 5 is the fifth child, "Doc 5", so clicking it must make children[4] the active MDI
    // child.
    Click(Middle(5));
    EXPECT_TRUE(PumpUntil([&] { return mdi->MDIGetActive() == children[4].get(); }, 3000));
}

TEST_F(ListControlsTest, RecentFilesShortenedNumberedAndRunByClick)
{
    TestFrame& sdi = *Start(new TestFrame);
    wchar_t folder[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    // The destructor runs however the test ends, so the application's recent-file list is removed
    // even after a failed ASSERT.
    struct Restore {
        ~Restore()
        {
            delete App().m_pRecentFileList;
            App().m_pRecentFileList = nullptr;
        }
    } restore;
    App().m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, L"Recent File List", L"File%d", 10);
    CTKControl* placeholder = AddPlaceholder(tkidRecentFileList);
    ASSERT_TRUE(placeholder->IsKindOf(RUNTIME_CLASS(CTKControlRecentFileList)));

    // An empty list: the placeholder shows, greyed.
    Open();
    EXPECT_EQ(1, popup->GetControlCount());
    EXPECT_TRUE(placeholder->IsVisible());
    EXPECT_FALSE(placeholder->GetEnabled());
    popup->SetTrackingMode(FALSE);

    CString here = CString(folder) + L"\\here.jpg";
    // Later additions go to the top. The list therefore reads here.jpg, then the R&D path, then
    // 3.jpg up to 10.jpg, ten entries that fill the list's capacity of 10.
    for (int i = 10; i >= 3; --i) {
        CString path;
        path.Format(L"D:\\photos\\%d.jpg", i);
        App().m_pRecentFileList->Add(path);
    }
    App().m_pRecentFileList->Add(L"D:\\R&D\\plan.doc");
    App().m_pRecentFileList->Add(here);
    Open();
    ASSERT_EQ(11, popup->GetControlCount());
    EXPECT_FALSE(placeholder->IsVisible());
    EXPECT_EQ((std::vector<std::wstring>{L"&1 here.jpg", L"&2 D:\\R&&D\\plan.doc", L"&3 D:\\photos\\3.jpg",
                                         L"&4 D:\\photos\\4.jpg", L"&5 D:\\photos\\5.jpg", L"&6 D:\\photos\\6.jpg",
                                         L"&7 D:\\photos\\7.jpg", L"&8 D:\\photos\\8.jpg", L"&9 D:\\photos\\9.jpg",
                                         L"1&0 D:\\photos\\10.jpg"}),
              Captions(popup, 1));
    // The caption shows only the file name, relative to the current folder, while the parameter
    // keeps the full path.
    EXPECT_STREQ(here.GetString(), popup->GetControl(1)->m_strParameter.GetString());
    // The n-th entry runs ID_FILE_MRU_FILE1 + n - 1, so the tenth runs ID_FILE_MRU_FILE1 + 9.
    EXPECT_EQ(ID_FILE_MRU_FILE1 + 9, popup->GetControl(10)->m_nId);
    // The placeholder is the bar's first control: no group line above.
    EXPECT_FALSE(popup->GetControl(1)->m_bBeginGroup);

    // After the id is added to the frame's commands set, clicking the second entry must raise its
    // count for ID_FILE_MRU_FILE1 + 1 exactly once.
    sdi.commands.insert(ID_FILE_MRU_FILE1 + 1);
    Click(Middle(2));
    EXPECT_TRUE(PumpUntil([&] { return sdi.commandCount[ID_FILE_MRU_FILE1 + 1] == 1; }, 3000));
}

// The list holds four entries, with 24 as the fifth constructor argument. Re-adding a.jpg moves it
// to the top, giving a.jpg, c:\WORK\b.jpg, sub\b.jpg and picture.jpg. The WORK entry still
// shortens against "C:\work\", so the folder comparison ignores case. The entry in a subfolder
// keeps its full path.
TEST(RecentFileList, DisplayNamesShortenedAgainstAFolder)
{
    CRecentFileList list(ID_FILE_MRU_FILE1, L"Recent File List", L"File%d", 4, 24);
    list.Add(L"C:\\one\\two\\three\\four\\picture.jpg");
    list.Add(L"C:\\work\\sub\\b.jpg");
    list.Add(L"C:\\work\\a.jpg");
    list.Add(L"c:\\WORK\\b.jpg");
    list.Add(L"C:\\work\\a.jpg");  // moves to the top
    EXPECT_STREQ(L"C:\\work\\a.jpg", list[0].GetString());
    struct {
        int index;
        LPCWSTR name;
    } cases[] = {{0, L"a.jpg"}, {1, L"b.jpg"}, {2, L"C:\\work\\sub\\b.jpg"}, {3, L"C:\\...\\four\\picture.jpg"}};
    for (auto& c : cases) {
        CString name;
        ASSERT_TRUE(list.GetDisplayName(name, c.index, L"C:\\work\\", 8));
        EXPECT_STREQ(c.name, name.GetString()) << c.index;
    }
    CString name;
    list.Remove(0);
    // After Remove(0), slot 3 is empty and GetDisplayName fails for it, yet GetSize still reports
    // the list's size of 4.
    EXPECT_FALSE(list.GetDisplayName(name, 3, L"C:\\work\\", 8));
    EXPECT_EQ(4, list.GetSize());
}

// The bar that cannot be closed gets no item. Each item is checked while its bar is visible, and
// its tag holds the bar's index. The placeholder's group line passes to the first item.
TEST_F(ListControlsTest, ToolbarListTogglesBarsAndRefusesDropsWhileCustomizing)
{
    Start(new TestFrame);
    LPCWSTR titles[] = {L"Standard", L"R&D", L"Fixed"};
    for (LPCWSTR title : titles) {
        auto* bar = new CTKToolBar;
        bar->SetTitle(title);
        manager->AddCommandBar(bar);
        bar->InternalRelease();
    }
    manager->GetBarAt(1)->SetVisible(FALSE);
    manager->GetBarAt(2)->m_bCloseable = FALSE;
    CTKControl* placeholder = AddPlaceholder(AFX_IDW_CONTROLBAR_FIRST);
    placeholder->SetBeginGroup(TRUE);
    popup->GetControls()->Add(tkctButton, 1200);

    Open();
    ASSERT_EQ(4, popup->GetControlCount());
    EXPECT_STREQ(L"Standard", popup->GetControl(1)->GetCaption().GetString());
    EXPECT_STREQ(L"R&&D", popup->GetControl(2)->GetCaption().GetString());
    EXPECT_EQ(1200, popup->GetControl(3)->m_nId);
    EXPECT_EQ(1, popup->GetControl(1)->GetChecked());
    EXPECT_EQ(0, popup->GetControl(2)->GetChecked());
    EXPECT_TRUE(popup->GetControl(1)->m_bBeginGroup);
    EXPECT_FALSE(popup->GetControl(2)->m_bBeginGroup);
    EXPECT_EQ(1u, popup->GetControl(2)->m_nTag);

    // Clicking the hidden bar's item shows that bar and closes the popup.
    Click(Middle(2));
    EXPECT_TRUE(PumpUntil([&] { return manager->GetBarAt(1)->IsVisible() == TRUE; }, 3000));
    EXPECT_TRUE(PumpUntil([&] { return !popup->IsVisible(); }, 3000));

    // Asked for it, the customise item closes the list when allowed.
    manager->m_bCustomizationSupported = TRUE;
    // The return value is the index after the last added item, 7 here, with the customise item
    // last at index 6.
    int end = AddToolbarItems(popup, 4, 5000, TRUE, FALSE);
    ASSERT_EQ(7, end);
    CTKControl* customize = popup->GetControl(6);
    EXPECT_EQ(tkidCustomize, customize->m_nId);
    EXPECT_STREQ(L"&Customize...", customize->GetCaption().GetString());
    EXPECT_TRUE(customize->m_bBeginGroup);

    // While customising only the placeholder shows, and it is dropped only
    // on popup bars.
    Owned<CCmdTarget> context;
    manager->SetCustomizeMode(context);
    // The items are removed from the highest index down, so each earlier index stays valid.
    popup->GetControls()->Remove(popup->GetControl(6));
    popup->GetControls()->Remove(popup->GetControl(5));
    popup->GetControls()->Remove(popup->GetControl(4));
    // In customise mode the list does not expand, which leaves only the placeholder and button
    // 1200.
    Open();
    EXPECT_EQ(2, popup->GetControlCount());
    EXPECT_TRUE(placeholder->IsVisible());
    // Dropping the placeholder on a tool bar is refused and the effect is set to none. On a popup
    // bar the move is allowed.
    DROPEFFECT effect = DROPEFFECT_MOVE;
    EXPECT_FALSE(placeholder->IsCustomizeDragOverAvail(manager->GetBarAt(0), CPoint(0, 0), effect));
    EXPECT_EQ(DROPEFFECT(DROPEFFECT_NONE), effect);
    effect = DROPEFFECT_MOVE;
    EXPECT_TRUE(placeholder->IsCustomizeDragOverAvail(popup, CPoint(0, 0), effect));
    EXPECT_EQ(DROPEFFECT(DROPEFFECT_MOVE), effect);
    popup->SetTrackingMode(FALSE);
    manager->SetCustomizeMode(nullptr);
}
