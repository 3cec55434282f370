// The backstage view of a docked ribbon in the Office 2007 picture theme,
// opened by a click on the system button: it covers the frame below the tab
// row, hides the frame's other shown children and shows them again however
// it closes; its commands and tabs stack in a column, a tab's page stands
// beside it down to the view's bottom; the keyboard moves through the items,
// into the page and out of the view. Screenshots are kept in the test
// output.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/toolkit/RibbonSupport.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/ribbon/RibbonBackstageView.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonSystemMenu.h"

namespace {

using namespace ribbontest;

const UINT kPaneId = AFX_IDW_PANE_FIRST;
const UINT kStatusId = 0xE801;
const UINT kHiddenId = 0xE810;
const UINT kDisabledId = 0xE811;
const int kSystemButton = 2999, kNewCommand = 3000, kSaveCommand = 3001, kInfoTab = 3100, kPrintTab = 3101;

WNDPROC g_frameProc = nullptr;
int g_frameCloses = 0;

// The frame hears WM_CLOSE and stays.
LRESULT CALLBACK KeepOpenProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        ++g_frameCloses;
        return 0;
    }
    return ::CallWindowProcW(g_frameProc, hWnd, message, wParam, lParam);
}

CRect WindowRectIn(HWND window, HWND parent)
{
    CRect rect;
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class BackstageTest : public RibbonThemeTest {
protected:
    void SetUp() override
    {
        RibbonThemeTest::SetUp();
        frame = std::make_unique<TestFrame>();
        frame->SetWindowPos(nullptr, 20, 20, 720, 520, SWP_NOZORDER);
        manager->SetSite(frame.get());
        manager->SetPaintManager(theme);
        frame->commands = {kNewCommand, kSaveCommand, kSystemButton};

        const LPCWSTR white = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_WINDOW));
        struct Child {
            UINT id;
            DWORD style;
        };
        for (const Child& c : {Child{kPaneId, WS_VISIBLE}, Child{kStatusId, WS_VISIBLE}, Child{kHiddenId, 0},
                               Child{kDisabledId, WS_VISIBLE | WS_DISABLED}}) {
            HWND child = ::CreateWindowExW(0, white, L"", WS_CHILD | WS_CLIPSIBLINGS | c.style, 0, 300, 100, 20, frame->m_hWnd,
                                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(c.id)), nullptr, nullptr);
            ASSERT_TRUE(child);
            children[c.id] = child;
        }
        // Under the ribbon's and the view's hooks of the frame.
        g_frameProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeepOpenProc)));
        g_frameCloses = 0;
        ASSERT_TRUE(manager->EnableDocking());
        manager->AddCommandBar(bar);
        for (const wchar_t* caption : {L"Home", L"Insert", L"View"}) bar->InsertTab(-1, caption);
        bar->SetCurSel(0);
        button = static_cast<CTKRibbonControlSystemButton*>(bar->AddSystemButton(new CTKRibbonControlSystemButton));
        button->SetId(kSystemButton);
        view = new CTKRibbonBackstageView;
        view->SetCommandBarManager(manager);
        button->SetCommandBar(view);
        view->InternalRelease();
        ASSERT_TRUE(bar->SetPosition(tkbpTop));
        frame->RecalcLayout(TRUE);
        frame->SetForegroundWindow();
        PumpIdle(100);
    }
    void TearDown() override
    {
        if (view->m_hWnd) view->Close();
        for (HWND page : pages) ::DestroyWindow(page);
        // The ribbon outlives the manager and its dock bars.
        manager->RemoveToolBar(bar);
        if (bar->m_hWnd) bar->DestroyWindow();
        frame.reset();
        RibbonThemeTest::TearDown();
    }

    CTKControl* AddCommand(int id, LPCWSTR caption)
    {
        CTKControl* command = view->GetControls()->AddWithId(new CTKRibbonBackstageCommand, id);
        command->SetCaption(caption);
        return command;
    }
    // A tab with a page of two single-line edits and a multi-line one.
    CTKRibbonBackstageTab* AddTab(int id, LPCWSTR caption, CSize minSize = CSize(0, 0))
    {
        auto* tab = static_cast<CTKRibbonBackstageTab*>(view->GetControls()->AddWithId(new CTKRibbonBackstageTab, id));
        tab->SetCaption(caption);
        HWND page = ::CreateWindowExW(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_WINDOW)), L"",
                                      WS_CHILD, 0, 0, 10, 10, frame->m_hWnd, nullptr, nullptr, nullptr);
        for (int i = 0; i < 3; ++i)
            ::CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 2 ? ES_MULTILINE : 0),
                              20, 20 + 40 * i, 200, i == 2 ? 60 : 24, page,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(100 + i)), nullptr, nullptr);
        pages.push_back(page);
        tab->SetControlPaneHwnd(page);
        tab->SetControlPaneMinSize(minSize);
        return tab;
    }
    HWND PageEdit(CTKRibbonBackstageTab* tab, int i) const { return ::GetDlgItem(tab->GetControlPaneHwnd(), 100 + i); }

    // Opens the view by a click on the system button (never the second
    // click of a double-click, which would close the frame).
    bool Open()
    {
        Pump(::GetDoubleClickTime() + 50);
        const CPoint centre = button->GetRect().CenterPoint();
        MoveTo(ScreenPoint(bar->m_hWnd, centre.x, centre.y));
        LeftDown();
        LeftUp();
        return PumpUntil([&] { return view->m_hWnd && ::IsWindowVisible(view->m_hWnd); }, 3000);
    }
    bool WaitClosed()
    {
        return PumpUntil([&] { return view->m_hWnd == nullptr; }, 3000);
    }
    bool Visible(UINT id) const { return ::IsWindowVisible(children.at(id)) != FALSE; }
    POINT At(CTKControl* item) const
    {
        const CPoint centre = item->GetRect().CenterPoint();
        return ScreenPoint(view->m_hWnd, centre.x, centre.y);
    }

    std::unique_ptr<TestFrame> frame;
    Owned<CTKCommandBarManager> manager;
    CTKRibbonControlSystemButton* button = nullptr;
    CTKRibbonBackstageView* view = nullptr;  // held by the system button
    std::map<UINT, HWND> children;
    std::vector<HWND> pages;
};

// The view covers the frame's client area from just below the tab row; it
// hides exactly the shown, enabled frame children but the top dock bar and
// shows them again whichever way it closes.
TEST_F(BackstageTest, OpensBelowTheTabRowAndGivesTheFrameBackOnEveryClose)
{
    AddCommand(kNewCommand, L"&New");
    AddTab(kInfoTab, L"&Info")->SetDefaultItem(TRUE);
    HWND topDock = ::GetDlgItem(frame->m_hWnd, AFX_IDW_DOCKBAR_TOP);
    ASSERT_TRUE(topDock);

    struct Closer {
        const char* name;
        std::function<void()> close;
    };
    const std::vector<Closer> closers = {
        {"Escape", [] { Press(VK_ESCAPE); }},
        {"IDCANCEL", [this] { view->SendMessage(WM_COMMAND, IDCANCEL, 0); }},
        {"command", [this] { Click(At(view->GetControl(0))); }},
        {"frame WM_CLOSE", [this] { frame->SendMessage(WM_CLOSE); }},
    };
    for (const Closer& closer : closers) {
        SCOPED_TRACE(closer.name);
        ASSERT_TRUE(Open());
        EXPECT_TRUE(bar->IsBackstageVisible());
        EXPECT_TRUE(button->GetPopuped());
        if (std::string(closer.name) == "Escape") Screenshot(L"ribbon-backstage");

        // Below the tab row, to the client's right and bottom edges.
        CRect client;
        frame->GetClientRect(&client);
        const CRect rect = WindowRectIn(view->m_hWnd, frame->m_hWnd);
        const CPoint tabRowBottom = ScreenPoint(bar->m_hWnd, 0, bar->GetTabControlRect().bottom);
        CPoint inFrame = tabRowBottom;
        frame->ScreenToClient(&inFrame);
        EXPECT_EQ(inFrame.y + 1, rect.top);
        EXPECT_EQ(bar->GetCaptionHeight() + bar->GetTabsHeight() + 1, rect.top);
        EXPECT_EQ(CRect(0, rect.top, client.right, client.bottom), rect);

        EXPECT_FALSE(Visible(kPaneId));
        EXPECT_FALSE(Visible(kStatusId));
        EXPECT_FALSE(Visible(kHiddenId));
        EXPECT_TRUE(Visible(kDisabledId));
        EXPECT_TRUE(::IsWindowVisible(topDock));
        EXPECT_TRUE(::IsWindowVisible(pages[0]));

        const int commands = frame->commandCount[kNewCommand];
        closer.close();
        EXPECT_TRUE(WaitClosed());
        EXPECT_FALSE(bar->IsBackstageVisible());
        EXPECT_FALSE(button->GetPopuped());
        EXPECT_TRUE(Visible(kPaneId));
        EXPECT_TRUE(Visible(kStatusId));
        EXPECT_FALSE(Visible(kHiddenId));
        EXPECT_TRUE(Visible(kDisabledId));
        // The page goes back to the frame, hidden.
        EXPECT_TRUE(::IsWindow(pages[0]));
        EXPECT_EQ(frame->m_hWnd, ::GetParent(pages[0]));
        EXPECT_FALSE(::IsWindowVisible(pages[0]));
        EXPECT_EQ(commands + (std::string(closer.name) == "command" ? 1 : 0), frame->commandCount[kNewCommand]);
    }
    EXPECT_EQ(1, g_frameCloses);
}

// A remembered child that left the frame while the view was open (or went
// altogether) is not shown again when the view closes.
TEST_F(BackstageTest, ClosingShowsOnlyWindowsStillChildrenOfTheFrame)
{
    AddCommand(kNewCommand, L"&New");
    ASSERT_TRUE(Open());
    HWND elsewhere = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ::SetParent(children[kStatusId], elsewhere);
    ::DestroyWindow(children[kPaneId]);
    Press(VK_ESCAPE);
    EXPECT_TRUE(WaitClosed());
    EXPECT_EQ(0, ::GetWindowLongW(children[kStatusId], GWL_STYLE) & WS_VISIBLE);
    ::DestroyWindow(elsewhere);
}

// Commands 26 and tabs 37 high with the 11-pixel font, stacked from 7 in a
// column at least 132 wide; the active tab's page stands right of it from
// 2 down to the view's bottom, wider than the view when its minimum asks.
TEST_F(BackstageTest, ItemsStackInTheColumnAndThePageEndsAtTheViewsBottom)
{
    CTKControl* create = AddCommand(kNewCommand, L"&New");
    CTKControl* save = AddCommand(kSaveCommand, L"&Save");
    CTKRibbonBackstageTab* info = AddTab(kInfoTab, L"&Info");
    CTKRibbonBackstageTab* print = AddTab(kPrintTab, L"&Print", CSize(900, 100));
    info->SetDefaultItem(TRUE);
    ASSERT_TRUE(Open());

    LOGFONTW font = {};
    view->GetCommandFont()->GetLogFont(&font);
    EXPECT_EQ(-11, font.lfHeight);
    view->GetTabFont()->GetLogFont(&font);
    EXPECT_EQ(-12, font.lfHeight);
    const int width = view->GetMenuWidth();
    EXPECT_GE(width, 132);
    EXPECT_EQ(CRect(6, 7, width - 6, 33), create->GetRect());
    EXPECT_EQ(CRect(6, 35, width - 6, 61), save->GetRect());
    EXPECT_EQ(CRect(0, 63, width, 100), info->GetRect());
    EXPECT_EQ(CRect(0, 101, width, 138), print->GetRect());

    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(info, view->GetActiveTab());
    EXPECT_EQ(CRect(width, 2, client.right, client.bottom), WindowRectIn(info->GetControlPaneHwnd(), view->m_hWnd));

    // A click on the second tab shows its page instead; the first goes back
    // to the frame, hidden. The page keeps its minimum width past the
    // view's right edge and still ends at its bottom.
    Click(At(print));
    EXPECT_TRUE(PumpUntil([&] { return view->GetActiveTab() == print; }, 2000));
    EXPECT_FALSE(::IsWindowVisible(info->GetControlPaneHwnd()));
    EXPECT_EQ(frame->m_hWnd, ::GetParent(info->GetControlPaneHwnd()));
    const CRect page = WindowRectIn(print->GetControlPaneHwnd(), view->m_hWnd);
    EXPECT_EQ(CRect(width, 2, width + 900, client.bottom), page);
    EXPECT_GT(page.right, client.right);
    Screenshot(L"ribbon-backstage-wide-page");

    // A page whose minimum height passes the view's keeps it.
    print->SetControlPaneMinSize(CSize(0, client.Height() + 50));
    view->RecalcLayout();
    EXPECT_EQ(client.Height() + 52, WindowRectIn(print->GetControlPaneHwnd(), view->m_hWnd).bottom);
}

// Up from the first item wraps to the last, Down from the last to the
// first; with nothing selected Up takes the last; Tab goes into the active
// page's first edit, and Escape there, in a multi-line edit, closes the
// view.
TEST_F(BackstageTest, KeyboardMovesThroughTheItemsIntoThePageAndOut)
{
    CTKControl* create = AddCommand(kNewCommand, L"&New");
    AddCommand(kSaveCommand, L"&Save");
    CTKRibbonBackstageTab* print = AddTab(kPrintTab, L"&Print");
    ASSERT_TRUE(Open());
    EXPECT_EQ(view->m_hWnd, ::GetFocus());
    EXPECT_EQ(nullptr, view->GetSelectedItem());

    Press(VK_UP);
    EXPECT_TRUE(PumpUntil([&] { return view->GetSelectedItem() == print; }, 2000));
    EXPECT_EQ(print, view->GetActiveTab());
    Press(VK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return view->GetSelectedItem() == create; }, 2000));
    Press(VK_UP);
    EXPECT_TRUE(PumpUntil([&] { return view->GetSelectedItem() == print; }, 2000));
    // The active tab stays while a command is selected.
    Press(VK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return view->GetSelectedItem() == create; }, 2000));
    EXPECT_EQ(print, view->GetActiveTab());

    Press(VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == PageEdit(print, 0); }, 2000));
    EXPECT_TRUE(view->m_hWnd != nullptr);

    ::SetFocus(PageEdit(print, 2));
    Press(VK_ESCAPE);
    EXPECT_TRUE(WaitClosed());
}

// A view without items opens and takes Up and Down without a selection.
TEST_F(BackstageTest, ArrowsWithoutItemsDoNothing)
{
    ASSERT_TRUE(Open());
    for (WORD key : {VK_UP, VK_DOWN}) {
        Press(key);
        Pump(50);
        EXPECT_EQ(nullptr, view->GetSelectedItem());
        EXPECT_TRUE(view->m_hWnd != nullptr);
    }
    Press(VK_ESCAPE);
    EXPECT_TRUE(WaitClosed());
}

}  // namespace
