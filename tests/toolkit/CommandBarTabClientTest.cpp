// MDI children as tab groups: a tab client on an MDI frame with three
// children. Clicks activate; drags within the row swap one pair per move and
// never with the new-document tab; the only tab does not drag; dropping on
// the lower or right 29 pixels splits a new group; the drag frame shows on
// the screen and goes; Escape, the right button and WM_QUIT cancel (the lock
// on the desktop released each time); a tab removed during its drag ends it;
// the close button closes its child; the availability of the tab-group
// commands and the menu list of them, run through the frame.
#include <gtest/gtest.h>

#include "platform/mfc/MDI.h"
#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/ControlLists.h"
#include "toolkit/commandbars/ControlTabWorkspace.h"
#include "toolkit/commandbars/TabClientWnd.h"

#include <functional>
#include <vector>

namespace {

using namespace commandbartest;

class TabFrame : public CMDIFrameWnd {
public:
    TabFrame()
    {
        CreateEx(0, nullptr, L"Tab groups", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 640, 440), nullptr, 0);
        App().m_pMainWnd = this;
    }
    ~TabFrame() override
    {
        if (App().m_pMainWnd == this) App().m_pMainWnd = nullptr;
        if (m_hWnd) DestroyWindow();
    }
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* info) override
    {
        if (code == CN_COMMAND && id == CTKTabClientWnd::NewDocumentId) {
            if (!info) ++newDocuments;
            return TRUE;
        }
        return CMDIFrameWnd::OnCmdMsg(id, code, extra, info);
    }
    int newDocuments = 0;
};

class Child : public CMDIChildWnd {
public:
    void PostNcDestroy() override { delete this; }
};

// Steps run one per timer tick inside a modal loop; the last one releases
// the left button.
struct Script {
    static std::vector<std::function<void()>>& Steps()
    {
        static std::vector<std::function<void()>> steps;
        return steps;
    }
    static size_t& Next()
    {
        static size_t next = 0;
        return next;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
    {
        if (Next() < Steps().size()) {
            auto step = Steps()[Next()++];
            step();
            return;
        }
        ::KillTimer(nullptr, id);
        SendMouse(MOUSEEVENTF_LEFTUP);
        Next() = SIZE_MAX;
    }
    static UINT_PTR& Timer()
    {
        static UINT_PTR timer = 0;
        return timer;
    }
    // A WM_QUIT that reached the test's own loop afterwards (its code), -1
    // for none; the pump stops there.
    static int& Quit()
    {
        static int quit = -1;
        return quit;
    }
    // Presses at `from`, runs the steps 60 ms apart, then releases.
    static void Run(POINT from, std::vector<std::function<void()>> steps)
    {
        MoveTo(from);
        Steps() = std::move(steps);
        Next() = 0;
        Quit() = -1;
        Timer() = ::SetTimer(nullptr, 0, 60, Tick);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        const DWORD start = GetTickCount();
        while (Next() != SIZE_MAX && GetTickCount() - start < 8000) {
            MSG msg;
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                Sleep(5);
                continue;
            }
            if (msg.message == WM_QUIT) {
                Quit() = static_cast<int>(msg.wParam);
                ::KillTimer(nullptr, Timer());
                SendMouse(MOUSEEVENTF_LEFTUP);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        PumpIdle(100);
    }
};

// No window holds a lock on the screen: another lock can be taken.
bool DesktopUnlocked(HWND any)
{
    if (!::LockWindowUpdate(any)) return false;
    ::LockWindowUpdate(nullptr);
    return true;
}

class TabClientTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.m_hWndMDIClient);
        client.m_bShowNewTab = TRUE;
        ASSERT_TRUE(client.Attach(&frame));
        for (const wchar_t* title : {L"One", L"Two", L"Three"}) {
            auto* child = new Child;
            ASSERT_TRUE(child->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150),
                                      &frame));
            children.push_back(child->m_hWnd);
        }
        frame.SetForegroundWindow();
        PumpIdle();
    }
    void TearDown() override
    {
        if (::GetCapture()) ::ReleaseCapture();
        client.Detach();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }
    CTKTabClientWnd::CWorkspace* Group(int g) { return client.GetWorkspace(g); }
    HWND Active() { return reinterpret_cast<HWND>(client.SendMessage(WM_MDIGETACTIVE, 0, 0)); }
    POINT TabPoint(int g, int i) { return ScreenAt(Group(g)->GetItem(i)->GetRect().CenterPoint()); }
    POINT ScreenAt(CPoint p) { return ScreenPoint(client.m_hWnd, p.x, p.y); }
    std::vector<HWND> Order(int g)
    {
        std::vector<HWND> order;
        for (int i = 0; i < Group(g)->GetDocumentCount(); ++i) order.push_back(Group(g)->GetItem(i)->GetHandle());
        return order;
    }
    // A press on a tab runs the tab's own loop: the release comes from it.
    static void ClickTab(POINT at) { Script::Run(at, {}); }
    static std::function<void()> MoveStep(POINT to)
    {
        return [to] { SendMouse(MOUSEEVENTF_MOVE, to.x, to.y); };
    }

    TabFrame frame;
    CTKTabClientWnd client;
    std::vector<HWND> children;
};

TEST_F(TabClientTest, TabsFollowTheChildrenAClickActivatesTheNewTabOpensADocument)
{
    ASSERT_EQ(1, client.GetWorkspaceCount());
    CTKTabClientWnd::CWorkspace* group = Group(0);
    ASSERT_EQ(4, group->GetItemCount());
    EXPECT_EQ(children, Order(0));
    EXPECT_EQ(L"Two", group->GetItem(1)->GetCaption());
    EXPECT_EQ(L"Two", group->GetItemTooltip(group->GetItem(1)));
    EXPECT_EQ(children[2], Active());
    EXPECT_EQ(group->GetItem(2), group->GetSelectedItem());
    // The children fill the area under the tabs.
    CRect area;
    ::GetWindowRect(children[0], &area);
    client.ScreenToClient(&area);
    EXPECT_EQ(group->GetHeaderRect().bottom <= area.top, true) << area.top;

    ClickTab(TabPoint(0, 0));
    EXPECT_TRUE(PumpUntil([&] { return Active() == children[0]; }, 2000));
    EXPECT_EQ(group->GetItem(0), group->GetSelectedItem());
    auto shot = Screenshot(L"tabclient-three-tabs");
    (void)shot;

    // The new-document tab: never closable, never selected, a click runs
    // the new-document command.
    CTKTabManagerItem* newTab = group->m_pNewTabItem;
    ASSERT_NE(nullptr, newTab);
    EXPECT_EQ(3, newTab->GetIndex());
    EXPECT_FALSE(newTab->IsClosable());
    EXPECT_EQ(0, newTab->GetNavigateButtons().GetSize());
    group->SetSelectedItem(newTab);
    EXPECT_EQ(group->GetItem(2), group->GetSelectedItem());
    ClickTab(TabPoint(0, 3));
    EXPECT_EQ(1, frame.newDocuments);
    EXPECT_NE(newTab, group->GetSelectedItem());

    // A closed child loses its tab.
    ::SendMessageW(children[1], WM_CLOSE, 0, 0);
    PumpIdle();
    EXPECT_EQ((std::vector<HWND>{children[0], children[2]}), Order(0));
}

TEST_F(TabClientTest, DraggingInTheRowSwapsOncePerMoveNeverWithTheNewTab)
{
    const POINT third = TabPoint(0, 2), newTab = TabPoint(0, 3);
    // Onto the third tab in one move: the two exchange places.
    Script::Run(TabPoint(0, 0), {MoveStep(third)});
    EXPECT_EQ((std::vector<HWND>{children[2], children[1], children[0]}), Order(0));
    EXPECT_EQ(children[0], Active());
    // Over the new-document tab: nothing moves.
    Script::Run(third, {MoveStep(newTab)});
    EXPECT_EQ((std::vector<HWND>{children[2], children[1], children[0]}), Order(0));
    EXPECT_EQ(Group(0)->m_pNewTabItem, Group(0)->GetItem(3));
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(TabClientTest, DroppingOnTheLowerOrRightEdgeSplitsANewGroup)
{
    struct Case {
        const char* name;
        int kind;
        bool horizontal;
    } cases[] = {{"lower edge", CTKTabClientWnd::DropBelow, true}, {"right edge", CTKTabClientWnd::DropRight, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to one group of three.
        while (client.GetWorkspaceCount() > 1) {
            client.ActivateChild(Group(1)->GetItem(0)->GetHandle());
            ASSERT_TRUE(client.ExecuteAction(CTKTabClientWnd::MovePreviousId));
        }
        PumpIdle();
        const CRect rect = Group(0)->GetControlRect();
        const CPoint drop = c.kind == CTKTabClientWnd::DropBelow ? CPoint(rect.CenterPoint().x, rect.bottom - 10)
                                                                 : CPoint(rect.right - 10, rect.CenterPoint().y);
        const CRect frameRect = c.kind == CTKTabClientWnd::DropBelow
                                    ? CRect(rect.left, (rect.top + rect.bottom) / 2, rect.right, rect.bottom)
                                    : CRect((rect.left + rect.right) / 2, rect.top, rect.right, rect.bottom);
        // A strip of the frame's top or left border, away from the tabs. The
        // frame is inverted through a halftone brush: about every other pixel
        // of the strip changes while it shows.
        const CPoint border = c.kind == CTKTabClientWnd::DropBelow ? CPoint(frameRect.left + 40, frameRect.top + 1)
                                                                   : CPoint(frameRect.left + 1, frameRect.top + 60);
        const CSize along = c.kind == CTKTabClientWnd::DropBelow ? CSize(1, 0) : CSize(0, 1);
        const int stripLength = 16;
        auto strip = [&](const wchar_t* name) {
            auto shot = Screenshot(name);
            std::vector<COLORREF> pixels;
            for (int i = 0; i < stripLength; ++i)
                pixels.push_back(ClientPixel(*shot, client.m_hWnd, border.x + along.cx * i, border.y + along.cy * i));
            return pixels;
        };
        auto changed = [](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
            int n = 0;
            for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
            return n;
        };
        const bool wasStacked = client.m_bHorizSplitting != FALSE;
        const HWND dragged = Group(0)->GetItem(1)->GetHandle();
        std::vector<COLORREF> before, during, erased;
        CRect shown;
        const CRect header = Group(0)->GetHeaderRect();
        const bool below = c.kind == CTKTabClientWnd::DropBelow;
        // Inside the group but outside the drop edge: no frame yet.
        const CPoint approach = below ? CPoint(drop.x, drop.y - 40) : CPoint(drop.x - 40, drop.y);
        Script::Run(TabPoint(0, 1),
                    {MoveStep(ScreenAt(approach)),
                     [&] { before = strip(below ? L"tabclient-drag-no-frame-below" : L"tabclient-drag-no-frame-right"); },
                     MoveStep(ScreenAt(drop)), [&] { shown = client.m_rcDragFrame; },
                     [&] { during = strip(below ? L"tabclient-drag-frame-below" : L"tabclient-drag-frame-right"); },
                     // Back over the row (right of the tabs): the frame goes.
                     MoveStep(ScreenAt(CPoint(header.right - 4, header.CenterPoint().y))),
                     [&] {
                         erased = strip(below ? L"tabclient-drag-frame-gone-below" : L"tabclient-drag-frame-gone-right");
                     },
                     MoveStep(ScreenAt(drop))});
        EXPECT_EQ(frameRect, shown);
        ASSERT_EQ(static_cast<size_t>(stripLength), during.size());
        EXPECT_GE(changed(before, during), stripLength / 4);
        EXPECT_EQ(0, changed(before, erased));
        ASSERT_EQ(2, client.GetWorkspaceCount());
        EXPECT_EQ(c.horizontal, client.m_bHorizSplitting != FALSE);
        EXPECT_EQ((std::vector<HWND>{dragged}), Order(1));
        EXPECT_EQ(dragged, Active());
        // Sizes are taken along the split direction in force before the drop.
        const double size = wasStacked ? rect.Height() : rect.Width();
        const double half = (size - client.m_nSplitterSize) / 2;
        EXPECT_DOUBLE_EQ(half, Group(1)->m_dSize);
        EXPECT_DOUBLE_EQ(size - half - client.m_nSplitterSize, Group(0)->m_dSize);
        EXPECT_TRUE(DesktopUnlocked(frame.m_hWnd));
        auto after = Screenshot(below ? L"tabclient-split-below" : L"tabclient-split-right");
        (void)after;
    }
    // The only tab of the only group does not drag: the press activates it.
    ::SendMessageW(children[0], WM_CLOSE, 0, 0);
    ::SendMessageW(children[2], WM_CLOSE, 0, 0);
    PumpIdle();
    ASSERT_EQ(1, client.GetWorkspaceCount());
    const CRect rect = Group(0)->GetControlRect();
    Script::Run(TabPoint(0, 0), {MoveStep(ScreenAt(CPoint(rect.CenterPoint().x, rect.bottom - 10)))});
    EXPECT_EQ(1, client.GetWorkspaceCount());
    EXPECT_EQ(children[1], Active());
}

TEST_F(TabClientTest, EscapeTheRightButtonAndQuitCancelButActivate)
{
    const CRect rect = Group(0)->GetControlRect();
    const POINT lower = ScreenAt(CPoint(rect.CenterPoint().x, rect.bottom - 10));
    struct Case {
        const char* name;
        std::function<void()> cancel;
        bool quit;
    } cases[] = {
        {"escape", [] { Key(VK_ESCAPE, false); Key(VK_ESCAPE, true); }, false},
        {"right button", [] { SendMouse(MOUSEEVENTF_RIGHTDOWN); SendMouse(MOUSEEVENTF_RIGHTUP); }, false},
        {"quit", [] { ::PostQuitMessage(5); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickTab(TabPoint(0, 2));
        ASSERT_TRUE(PumpUntil([&] { return Active() == children[2]; }, 2000));
        Script::Run(TabPoint(0, 0), {MoveStep(lower), c.cancel, [] {}});
        EXPECT_EQ(1, client.GetWorkspaceCount());
        EXPECT_EQ(children[0], Active());
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_TRUE(DesktopUnlocked(frame.m_hWnd));
        // WM_QUIT ends the drag and stays for the program's loop.
        EXPECT_EQ(c.quit ? 5 : -1, Script::Quit());
    }
}

TEST_F(TabClientTest, ATabRemovedDuringItsDragEndsTheDragWithoutADrop)
{
    const CRect rect = Group(0)->GetControlRect();
    const POINT lower = ScreenAt(CPoint(rect.CenterPoint().x, rect.bottom - 10));
    Script::Run(TabPoint(0, 0), {MoveStep(lower), [&] { Group(0)->DeleteItem(0); }, MoveStep(lower)});
    EXPECT_EQ(1, client.GetWorkspaceCount());
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_TRUE(DesktopUnlocked(frame.m_hWnd));
    // The child is still there and gets its tab back.
    EXPECT_EQ(children[0], Group(0)->GetItem(2)->GetHandle());
}

TEST_F(TabClientTest, TheCloseButtonClosesItsChild)
{
    ClickTab(TabPoint(0, 1));
    ASSERT_TRUE(PumpUntil([&] { return Active() == children[1]; }, 2000));
    CTKTabManagerItem* item = Group(0)->GetItem(1);
    ASSERT_EQ(1, item->GetNavigateButtons().GetSize());
    const CRect button = item->GetNavigateButtons()[0]->GetRect();
    ASSERT_FALSE(button.IsRectEmpty());
    ClickTab(ScreenAt(button.CenterPoint()));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(children[1]); }, 2000));
    PumpIdle();
    EXPECT_EQ((std::vector<HWND>{children[0], children[2]}), Order(0));
}

TEST_F(TabClientTest, TabGroupCommandAvailability)
{
    using W = CTKTabClientWnd;
    struct Expect {
        const char* name;
        BOOL previous, next, horizontal, vertical;
    };
    auto check = [&](const Expect& e) {
        EXPECT_EQ(e.previous, client.GetActionAvailability(W::MovePreviousId)) << e.name;
        EXPECT_EQ(e.next, client.GetActionAvailability(W::MoveNextId)) << e.name;
        EXPECT_EQ(e.horizontal, client.GetActionAvailability(W::NewHorizontalGroupId)) << e.name;
        EXPECT_EQ(e.vertical, client.GetActionAvailability(W::NewVerticalGroupId)) << e.name;
        EXPECT_TRUE(client.GetActionAvailability(W::CancelId) || !client.m_bEnableGroups) << e.name;
    };
    check({"one group of three", FALSE, FALSE, TRUE, TRUE});
    ASSERT_TRUE(client.ExecuteAction(W::NewVerticalGroupId));
    PumpIdle();
    ASSERT_EQ(2, client.GetWorkspaceCount());
    EXPECT_FALSE(client.m_bHorizSplitting);
    check({"alone in the second of two side by side", TRUE, FALSE, FALSE, FALSE});
    client.ActivateChild(children[0]);
    PumpIdle();
    check({"in the first of two side by side", FALSE, TRUE, FALSE, TRUE});
    ASSERT_TRUE(client.ExecuteAction(W::MoveNextId));
    PumpIdle();
    check({"moved into the second", TRUE, FALSE, FALSE, TRUE});
    // Stacked groups offer the horizontal split and not the vertical one.
    client.m_bHorizSplitting = TRUE;
    check({"stacked", TRUE, FALSE, TRUE, FALSE});
    auto shot = Screenshot(L"tabclient-two-groups");
    (void)shot;
    client.m_bEnableGroups = FALSE;
    check({"groups disabled", FALSE, FALSE, FALSE, FALSE});
}

// The workspace actions of a menu list what the active tab allows, in the
// order new groups, then moves; a click runs the command through the frame.
TEST_F(TabClientTest, WorkspaceActionsListWhatTheActiveTabAllowsAndRunThroughTheFrame)
{
    PaintManagerHolder holder;
    Owned<CTKCommandBarManager> manager;
    manager->SetSite(&frame);
    manager->SetPaintManager(holder.pm);
    CTKPopupBar* popup = CTKPopupBar::CreatePopupBar(manager);
    struct Release {
        CTKPopupBar* popup;
        ~Release()
        {
            if (popup->m_hWnd) popup->SetTrackingMode(FALSE);
            popup->InternalRelease();
        }
    } release{popup};
    popup->SetCommandOwner(&frame);
    popup->GetControls()->Add(tkctButton, 1000);
    CTKControl* placeholder = popup->GetControls()->Add(tkctButton, tkidWorkspaceActions);
    ASSERT_TRUE(placeholder->IsKindOf(RUNTIME_CLASS(CTKControlWorkspaceActions)));
    placeholder->SetBeginGroup(TRUE);
    auto open = [&] {
        EXPECT_TRUE(popup->PopupAt(200, 120));
        PumpIdle(30);
        std::vector<int> ids;
        for (int i = 2; i < popup->GetControlCount(); ++i) ids.push_back(popup->GetControl(i)->m_nId);
        return ids;
    };
    using W = CTKTabClientWnd;
    EXPECT_EQ((std::vector<int>{W::NewHorizontalGroupId, W::NewVerticalGroupId}), open());
    EXPECT_FALSE(placeholder->IsVisible());
    CTKControl* vertical = popup->GetControl(3);
    EXPECT_TRUE(popup->GetControl(2)->m_bBeginGroup);
    EXPECT_FALSE(vertical->m_bBeginGroup);
    EXPECT_EQ(L"New &Vertical Tab Group", vertical->GetCaption());
    auto shot = Screenshot(L"tabclient-workspace-actions");
    (void)shot;
    const CRect rect = vertical->GetRect();
    Click(ScreenPoint(popup->m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y));
    ASSERT_TRUE(PumpUntil([&] { return client.GetWorkspaceCount() == 2; }, 3000));
    EXPECT_FALSE(client.m_bHorizSplitting);
    // Alone in the second group: only the move back.
    if (popup->m_hWnd) popup->SetTrackingMode(FALSE);
    EXPECT_EQ((std::vector<int>{W::MovePreviousId}), open());
    // Sent to the frame, the move runs too.
    frame.SendMessage(WM_COMMAND, W::MovePreviousId, 0);
    PumpIdle();
    EXPECT_EQ(1, client.GetWorkspaceCount());
}

}  // namespace

namespace {

using namespace commandbartest;

TEST_F(TabClientTest, TheWorkspaceControlInABarPlacesItsTabsByTheBarsSide)
{
    TestFrame barFrame;
    Owned<TestBar> bar;
    ASSERT_TRUE(bar->Create(&barFrame, CRect(0, 0, 400, 40)));
    auto* control = new CTKControlTabWorkspace;
    bar->GetControls()->InsertAt(control);  // the bar takes the reference
    client.SetTabWorkspace(control);
    ASSERT_EQ(1, client.GetWorkspaceCount());
    EXPECT_EQ(control, client.GetWorkspace(0));
    EXPECT_EQ(children, Order(0));

    const int header = client.GetTabPaintManager()->GetAppearanceSet()->GetHeaderHeight(control);
    struct Case {
        int barPosition;
        int tabPosition;
        CSize size;
    } cases[] = {
        {tkbpTop, 0, {220, header}},
        {tkbpBottom, 2, {220, header}},
        {tkbpLeft, 1, {header, 220}},
        {tkbpRight, 3, {header, 220}},
        {tkbpFloating, 0, {220, header}},
    };
    ScreenDC dc;
    for (const Case& c : cases) {
        bar->SetBarPosition(c.barPosition);
        EXPECT_EQ(c.tabPosition, control->GetPosition()) << c.barPosition;
        EXPECT_EQ(c.size, control->GetSize(dc)) << c.barPosition;
    }
    // Laid out at the top, the tabs lie in the control's rectangle.
    bar->SetBarPosition(tkbpTop);
    bar->OnRecalcLayout();
    PumpIdle();
    const CRect rect = control->GetRect();
    EXPECT_EQ(CSize(220, header), rect.Size());
    for (int i = 0; i < control->GetItemCount(); ++i) {
        CRect common;
        EXPECT_TRUE(common.IntersectRect(control->GetItem(i)->GetRect(), rect)) << i;
    }
    auto shot = Screenshot(L"tabclient-workspace-control");
    (void)shot;
    // Removed from its bar, the control leaves the client.
    bar->GetControls()->Remove(control);
    EXPECT_EQ(0, client.GetWorkspaceCount());
    EXPECT_EQ(nullptr, client.m_pTabWorkspace);
}

}  // namespace
