// The menu bar: it takes an SDI frame's menu and gives it back; in an MDI
// frame a maximised child brings its system-menu popup and its minimise,
// restore and close buttons (as its style allows), restoring takes them
// away, the close button closes the child with a real click; the popup keeps
// the system menu's default and disabled items and takes the status
// prompts; two kinds of document keep their own customised controls; a
// child showing a document object in place keeps its server's menus; Alt
// alone selects the first menu; a reset answered Cancel changes nothing; and
// after switching, copying and destroying nothing is left alive and no hook
// remains, also when the frame goes first.
#include <gtest/gtest.h>

#include "platform/mfc/OleDocument.h"
#include "tests/common/WaitUntil.h"
#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/HookManager.h"
#include "toolkit/commandbars/MenuBar.h"

namespace {

using namespace commandbartest;

const UINT kFrameMenu = 6010, kTextMenu = 6011, kPictureMenu = 6012;

// The application's two document templates, added once.
void AddTemplates()
{
    static bool added = false;
    if (added) return;
    added = true;
    App().AddDocTemplate(new CDocTemplate(kTextMenu, nullptr, nullptr, nullptr));
    App().AddDocTemplate(new CDocTemplate(kPictureMenu, nullptr, nullptr, nullptr));
}

CDocTemplate* FindTemplate(UINT id)
{
    for (POSITION pos = App().GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = App().GetNextDocTemplate(pos);
        if (t->m_nIDResource == id) return t;
    }
    return nullptr;
}

class PromptedMenuBar : public CTKMenuBar {
public:
    int answer = IDCANCEL;
    int prompts = 0;
    int AskReset(const CString&) override
    {
        ++prompts;
        return answer;
    }
};

// A child frame showing a document of a template (none: no document).
class TestChild : public CMDIChildWnd {
public:
    explicit TestChild(UINT templateId = 0)
    {
        if (templateId) {
            m_document.m_pDocTemplate = FindTemplate(templateId);
            m_hMenuShared = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(templateId));
        }
    }
    ~TestChild() override
    {
        if (m_hWnd) DestroyWindow();
        if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
    }
    CDocument* GetActiveDocument() override { return m_document.m_pDocTemplate ? &m_document : nullptr; }
    void PostNcDestroy() override { closed = true; }

    bool closed = false;

private:
    CDocument m_document;
};

class TestMDIFrame : public CMDIFrameWnd {
public:
    explicit TestMDIFrame(DWORD clientStyle) : m_clientStyle(clientStyle)
    {
        CMenu menu;
        menu.LoadMenu(kFrameMenu);
        CreateEx(0, nullptr, L"Documents", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 640, 440), nullptr,
                 0);
        ::SetMenu(m_hWnd, menu.Detach());
        m_hMenuDefault = ::GetMenu(m_hWnd);
        App().m_pMainWnd = this;
        PumpIdle(30);
    }
    ~TestMDIFrame() override
    {
        if (App().m_pMainWnd == this) App().m_pMainWnd = nullptr;
        if (m_hWnd) DestroyWindow();
    }
    BOOL OnCreateClient(LPCREATESTRUCTW cs) override { return CreateClient(cs, nullptr, m_clientStyle); }

private:
    DWORD m_clientStyle;
};

std::vector<int> Ids(CTKCommandBar* bar)
{
    std::vector<int> ids;
    for (int i = 0; i < bar->GetControlCount(); ++i) ids.push_back(bar->GetControl(i)->m_nId);
    return ids;
}

std::vector<std::wstring> Captions(CTKCommandBar* bar)
{
    std::vector<std::wstring> captions;
    for (int i = 0; i < bar->GetControlCount(); ++i)
        if (!bar->GetControl(i)->m_bTemporary) captions.push_back(bar->GetControl(i)->GetCaption().GetString());
    return captions;
}

TEST(MenuBarSdi, TakesTheFramesMenuAndGivesItBackOnDestroy)
{
    {
        TestFrame frame;
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(6002));
        HMENU own = menu.Detach();
        ::SetMenu(frame.m_hWnd, own);
        Owned<CTKCommandBarManager> manager;
        manager->SetSite(&frame);
        Owned<CTKMenuBar> bar;
        bar->SetCommandBarManager(manager);
        // A menu that does not load leaves the bar and the frame as they were.
        EXPECT_FALSE(bar->LoadMenuResource(6999));
        EXPECT_EQ(own, ::GetMenu(frame.m_hWnd));
        ASSERT_TRUE(bar->LoadMenuResource(6002));
        EXPECT_EQ(2, bar->GetControlCount());
        EXPECT_EQ(nullptr, ::GetMenu(frame.m_hWnd));
        EXPECT_EQ(own, bar->GetSavedFrameMenu());
        ASSERT_TRUE(bar->SetPosition(tkbpTop));
        PumpIdle();
        // No MDI frame: no child, no buttons.
        EXPECT_EQ(nullptr, bar->GetActiveMdiChild());
        bar->SyncMdiState();
        EXPECT_EQ((std::vector<int>{0, 0}), Ids(bar));
        bar->DestroyWindow();
        EXPECT_EQ(own, ::GetMenu(frame.m_hWnd));
        EXPECT_EQ(nullptr, bar->GetSavedFrameMenu());
        frame.DestroyWindow();
    }
    EXPECT_TRUE(LiveCounts().IsZero()) << LiveCounts();
    EXPECT_EQ(0, CTKHookManager::GetInstance()->GetSinkCount());
}

// An MDI frame with a manager and a menu bar docked on top that shows the
// system-menu popup.
class MenuBarMdiTest : public CommandBarTest {
protected:
    void Start(DWORD clientStyle = 0)
    {
        AddTemplates();
        frame.reset(new TestMDIFrame(clientStyle));
        manager->SetSite(frame.get());
        manager->SetPaintManager(holder.pm);
        bar->SetCommandBarManager(manager);
        bar->SetTitle(L"Menu Bar");
        bar->SetFlags(CTKMenuBar::ShowSysMenuPopup);
        ASSERT_TRUE(bar->LoadMenuResource(kFrameMenu));
        ASSERT_TRUE(bar->SetPosition(tkbpTop));
        frame->SetForegroundWindow();
        PumpIdle();
    }
    void TearDown() override
    {
        if (manager->GetSite()) manager->CloseTrackedPopups();
        children.clear();
        if (bar->m_hWnd) bar->DestroyWindow();
        frame.reset();
        CommandBarTest::TearDown();
    }
    TestChild* AddChild(DWORD style, UINT templateId = 0)
    {
        children.emplace_back(new TestChild(templateId));
        TestChild* child = children.back().get();
        EXPECT_TRUE(child->Create(nullptr, L"Document", style, CRect(10, 10, 300, 200), frame.get()));
        PumpIdle();
        return child;
    }
    // The MDI controls of the bar (ids 9151-9154), in order.
    // A maximised child, once the bar shows its MDI buttons (null when it
    // never does).
    TestChild* AddMaximisedChild()
    {
        TestChild* child = AddChild(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE);
        const bool shown = WaitUntil([&] {
            PumpIdle(20);
            return !MdiIds().empty();
        }, 3000);
        return shown ? child : nullptr;
    }
    std::vector<int> MdiIds()
    {
        std::vector<int> ids;
        for (int id : Ids(bar))
            if (id >= CTKMenuBar::CloseButtonId && id <= CTKMenuBar::SysMenuPopupId) ids.push_back(id);
        return ids;
    }

    PaintManagerHolder holder;
    std::unique_ptr<TestMDIFrame> frame;
    Owned<CTKCommandBarManager> manager;
    Owned<PromptedMenuBar> bar;
    std::vector<std::unique_ptr<TestChild>> children;
};

TEST_F(MenuBarMdiTest, MaximisedChildShowsTheButtonsItsStyleAllows)
{
    Start(MDIS_ALLCHILDSTYLES);
    const DWORD all = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    struct Case {
        const char* name;
        DWORD style;
        DWORD barFlags;
        std::vector<int> ids;
    } cases[] = {
        {"all boxes", all, CTKMenuBar::ShowSysMenuPopup, {9154, 9153, 9152, 9151}},
        {"no minimise box", all & ~WS_MINIMIZEBOX, CTKMenuBar::ShowSysMenuPopup, {9154, 9152, 9151}},
        {"no system menu", all & ~WS_SYSMENU, 0, {}},
        {"no popup flag, no close", all, CTKMenuBar::NoCloseButton, {9153, 9152}},
    };
    for (const Case& c : cases) {
        bar->SetFlags(0, CTKMenuBar::ShowSysMenuPopup | CTKMenuBar::NoCloseButton);
        bar->SetFlags(c.barFlags);
        TestChild* child = AddChild(c.style);
        EXPECT_EQ(std::vector<int>{}, MdiIds()) << c.name;
        child->MDIMaximize();
        EXPECT_TRUE(WaitUntil([&] {
            PumpIdle(20);
            return MdiIds() == c.ids;
        }, 3000)) << c.name << ": " << ::testing::PrintToString(MdiIds());
        // The menu's own controls stay first; the buttons follow them.
        EXPECT_EQ((std::vector<std::wstring>{L"&File", L"&Window"}), Captions(bar)) << c.name;
        child->MDIRestore();
        EXPECT_TRUE(WaitUntil([&] {
            PumpIdle(20);
            return MdiIds().empty();
        }, 3000)) << c.name;
        children.clear();
        PumpIdle();
    }
}

TEST_F(MenuBarMdiTest, WithoutAllChildStylesTheClientGivesEveryChildAMinimiseBox)
{
    Start();
    TestChild* child = AddChild((WS_OVERLAPPEDWINDOW | WS_VISIBLE) & ~WS_MINIMIZEBOX);
    child->MDIMaximize();
    EXPECT_TRUE(WaitUntil([&] {
        PumpIdle(20);
        return MdiIds() == std::vector<int>{9154, 9153, 9152, 9151};
    }, 3000)) << ::testing::PrintToString(MdiIds());
}

TEST_F(MenuBarMdiTest, SystemMenuPopupKeepsDefaultDisabledAndPrompts)
{
    Start();
    TestChild* child = AddMaximisedChild();
    ASSERT_TRUE(child);
    using SysMenuPopup = CTKMenuBar::CControlMDISysMenuPopup;
    CTKControl* found = bar->GetControls()->FindControl(CTKMenuBar::SysMenuPopupId);
    ASSERT_NE(nullptr, found);
    ASSERT_TRUE(found->IsKindOf(&SysMenuPopup::classCControlMDISysMenuPopup));
    auto* popup = static_cast<SysMenuPopup*>(found);
    EXPECT_EQ(0, popup->m_nIndex);
    EXPECT_TRUE(popup->m_bTemporary);
    EXPECT_NE(nullptr, popup->m_hIcon);  // the system's icon: the child has none
    EXPECT_EQ(::GetSystemMenu(child->m_hWnd, FALSE), popup->m_hSystemMenu);
    CTKCommandBar* items = popup->GetCommandBar();
    ASSERT_NE(nullptr, items);
    EXPECT_FALSE(items->IsCustomizable());
    HMENU menu = popup->m_hSystemMenu;
    int controls = 0, defaults = 0;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        if (id == 0) continue;
        CTKControl* control = items->GetControls()->FindControl(static_cast<int>(id));
        ASSERT_NE(nullptr, control) << std::hex << id;
        ++controls;
        const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        EXPECT_EQ((state & MF_DISABLED) == 0, control->GetEnabled() != FALSE) << std::hex << id;
        const bool isDefault = static_cast<UINT>(i) == ::GetMenuDefaultItem(menu, TRUE, GMDI_USEDISABLED);
        EXPECT_EQ(isDefault, control->GetDefaultItem() != FALSE) << std::hex << id;
        defaults += isDefault;
    }
    EXPECT_EQ(items->GetControlCount(), controls);
    EXPECT_EQ(1, defaults);
    struct Prompt {
        UINT id;
        const wchar_t* text;
    } prompts[] = {{SC_CLOSE, L"Closes the document window"},
                   {SC_RESTORE, L"Brings the window back to its normal size"},
                   {SC_MINIMIZE, L"Shrinks the window to an icon"}};
    for (const Prompt& p : prompts) {
        CTKControl* control = items->GetControls()->FindControl(static_cast<int>(p.id));
        ASSERT_NE(nullptr, control) << std::hex << p.id;
        EXPECT_STREQ(p.text, control->GetDescription().GetString()) << std::hex << p.id;
    }
    CTKControl* close = items->GetControls()->FindControl(SC_CLOSE);
    EXPECT_TRUE(close->GetDefaultItem());
    EXPECT_NE(-1, close->GetCaption().Find(L"Close"));
}

TEST_F(MenuBarMdiTest, CloseButtonClosesTheChildByARealClick)
{
    Start();
    TestChild* child = AddChild(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    child->MDIMaximize();
    ASSERT_TRUE(WaitUntil([&] {
        PumpIdle(20);
        return MdiIds().size() == 4;
    }, 3000));
    PumpIdle(100);
    CTKControl* close = bar->GetControls()->FindControl(CTKMenuBar::CloseButtonId);
    ASSERT_NE(nullptr, close);
    CRect rect = close->GetRect();
    ASSERT_FALSE(rect.IsRectEmpty());
    // The buttons sit at the far end of the bar, after the menus.
    EXPECT_GT(rect.left, bar->GetControl(2)->GetRect().right);
    auto shot = Screenshot(L"menubar-mdi-maximised");
    (void)shot;
    // The bar holds the press in a loop of its own: the release comes from
    // a timer.
    MoveTo(ScreenPoint(bar->m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y));
    PressAndRelease();
    EXPECT_TRUE(WaitUntil([&] {
        PumpIdle(20);
        return child->closed;
    }, 3000));
    EXPECT_TRUE(WaitUntil([&] {
        PumpIdle(20);
        return MdiIds().empty();
    }, 3000));
}

// An OLE document with the item it reports as active in place.
class InPlaceDocument : public COleDocument {
public:
    COleClientItem* GetInPlaceActiveItem(CWnd*) override { return item; }
    COleClientItem* item = nullptr;
};

TEST_F(MenuBarMdiTest, AChildShowingADocumentObjectInPlaceKeepsTheServersMenus)
{
    Start();
    TestChild* plain = AddChild(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    TestChild* hosting = AddChild(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    InPlaceDocument document;
    COleDocObjectItem docObject;
    COleClientItem embedded;
    CView view;
    view.m_pDocument = &document;
    hosting->SetActiveView(&view, FALSE);
    struct Forget {
        TestChild* child;
        ~Forget() { child->SetActiveView(nullptr, FALSE); }
    } forget{hosting};
    auto activate = [&](TestChild* child) {
        child->MDIActivate();
        PumpIdle();
        bar->SyncActiveChild();
        return bar->m_hActiveMdiChild;
    };
    struct Case {
        const char* name;
        COleClientItem* item;
        bool follows;
    } cases[] = {{"nothing in place", nullptr, true},
                 {"a document object in place", &docObject, false},
                 {"an embedded item in place", &embedded, true}};
    for (const Case& c : cases) {
        document.item = c.item;
        ASSERT_EQ(plain->m_hWnd, activate(plain)) << c.name;
        EXPECT_EQ(c.follows ? hosting->m_hWnd : plain->m_hWnd, activate(hosting)) << c.name;
    }
}

TEST_F(MenuBarMdiTest, AltAloneSelectsTheFirstMenu)
{
    Start();
    ASSERT_TRUE(AddMaximisedChild());
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == frame->m_hWnd; }, 3000));
    Press(VK_MENU);
    EXPECT_TRUE(WaitUntil([&] {
        PumpIdle(20);
        return bar->GetTrackingMode() != 0;
    }, 3000));
    // The system-menu popup comes first but is temporary: the File menu is
    // selected.
    ASSERT_GE(bar->GetSelected(), 0);
    EXPECT_STREQ(L"&File", bar->GetControl(bar->GetSelected())->GetCaption().GetString());
    Press(VK_ESCAPE);
    manager->CloseTrackedPopups();
    bar->SetTrackingMode(FALSE);
}

TEST_F(MenuBarMdiTest, EachKindOfDocumentKeepsItsCustomisedControls)
{
    Start();
    manager->m_bCustomizationSupported = TRUE;
    TestChild* text = AddChild(WS_OVERLAPPEDWINDOW | WS_VISIBLE, kTextMenu);
    // Activation came before the child had its document: the application
    // asks again once it has one.
    text->OnUpdateFrameMenu(TRUE);
    EXPECT_EQ(kTextMenu, bar->GetCurrentMenuId());
    EXPECT_EQ((std::vector<std::wstring>{L"&File", L"&Edit", L"F&ormat", L"&Window"}), Captions(bar));
    CTKMenuBarMDIMenuInfo* info = bar->GetMdiMenus()->Lookup(kTextMenu);
    ASSERT_NE(nullptr, info);
    EXPECT_STREQ(L"Text", info->m_strTitle.GetString());
    EXPECT_STREQ(L"Text document", info->m_strDescription.GetString());
    EXPECT_EQ(nullptr, ::GetMenu(frame->m_hWnd));
    // The user removes Format from the text menu.
    bar->GetControls()->Remove(bar->GetControl(2));
    EXPECT_TRUE(bar->IsResettable());

    TestChild* picture = AddChild(WS_OVERLAPPEDWINDOW | WS_VISIBLE, kPictureMenu);
    picture->OnUpdateFrameMenu(TRUE);
    EXPECT_EQ(kPictureMenu, bar->GetCurrentMenuId());
    EXPECT_EQ((std::vector<std::wstring>{L"&File", L"&Image", L"&Window"}), Captions(bar));

    text->MDIActivate();
    PumpIdle();
    EXPECT_EQ(kTextMenu, bar->GetCurrentMenuId());
    EXPECT_EQ((std::vector<std::wstring>{L"&File", L"&Edit", L"&Window"}), Captions(bar));

    // A copy shares the document menus.
    {
        Owned<CTKCommandBar> copy(bar->Clone(FALSE));
        auto* menuCopy = DYNAMIC_DOWNCAST(CTKMenuBar, copy.get());
        ASSERT_NE(nullptr, menuCopy);
        EXPECT_EQ(bar->GetMdiMenus()->Lookup(kPictureMenu), menuCopy->GetMdiMenus()->Lookup(kPictureMenu));
        EXPECT_EQ(bar->GetDefaultMenuId(), menuCopy->GetDefaultMenuId());
    }

    // No document left: the frame's own menu, whose entry leaves the map.
    children.clear();
    EXPECT_TRUE(WaitUntil([&] {
        PumpIdle(20);
        return bar->GetCurrentMenuId() == kFrameMenu;
    }, 3000));
    EXPECT_EQ((std::vector<std::wstring>{L"&File", L"&Window"}), Captions(bar));
    EXPECT_EQ(nullptr, bar->GetMdiMenus()->Lookup(kFrameMenu));
    EXPECT_EQ(2, bar->GetMdiMenus()->GetCount());
    EXPECT_EQ(nullptr, ::GetMenu(frame->m_hWnd));
}

TEST_F(MenuBarMdiTest, ResetAnsweredCancelChangesNothing)
{
    Start();
    bar->GetControls()->Remove(bar->GetControl(1));
    ASSERT_EQ(1, bar->GetControlCount());
    bar->answer = IDCANCEL;
    EXPECT_FALSE(bar->Reset(TRUE));
    EXPECT_EQ(1, bar->prompts);
    EXPECT_EQ((std::vector<std::wstring>{L"&File"}), Captions(bar));
    bar->answer = IDOK;
    EXPECT_TRUE(bar->Reset(TRUE));
    EXPECT_EQ((std::vector<std::wstring>{L"&File", L"&Window"}), Captions(bar));
}

// The frame goes first, with maximised children of two kinds and a copy of
// the bar alive: the bar gives nothing back to a gone frame, and once the
// bars go nothing is left and no window stays hooked.
TEST(MenuBarMdiTeardown, FrameFirstLeavesNothingBehind)
{
    AddTemplates();
    const INT_PTR sinks = CTKHookManager::GetInstance()->GetSinkCount();
    {
        PaintManagerHolder holder;
        auto frame = std::make_unique<TestMDIFrame>(0);
        Owned<CTKCommandBarManager> manager;
        manager->SetSite(frame.get());
        manager->SetPaintManager(holder.pm);
        manager->m_bCustomizationSupported = TRUE;
        Owned<CTKMenuBar> bar;
        bar->SetCommandBarManager(manager);
        bar->SetFlags(CTKMenuBar::ShowSysMenuPopup);
        ASSERT_TRUE(bar->LoadMenuResource(kFrameMenu));
        ASSERT_TRUE(bar->SetPosition(tkbpTop));
        TestChild text(kTextMenu), picture(kPictureMenu);
        ASSERT_TRUE(text.Create(nullptr, L"Text", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 150),
                                frame.get()));
        text.OnUpdateFrameMenu(TRUE);
        ASSERT_TRUE(picture.Create(nullptr, L"Picture", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE,
                                   CRect(0, 0, 200, 150), frame.get()));
        picture.OnUpdateFrameMenu(TRUE);
        PumpIdle();
        EXPECT_EQ(kPictureMenu, bar->GetCurrentMenuId());
        Owned<CTKCommandBar> copy(bar->Clone(TRUE));
        EXPECT_GT(CTKHookManager::GetInstance()->GetSinkCount(), sinks);
        frame->DestroyWindow();
        EXPECT_EQ(nullptr, bar->GetSavedFrameMenu());
        EXPECT_EQ(nullptr, bar->m_hWnd);
        frame.reset();
    }
    EXPECT_TRUE(LiveCounts().IsZero()) << LiveCounts();
    EXPECT_EQ(sinks, CTKHookManager::GetInstance()->GetSinkCount());
}

}  // namespace
