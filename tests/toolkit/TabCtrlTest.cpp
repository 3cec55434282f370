// The toolkit's common-controls tab control: pages added, shown, deleted and
// switched by keys; the page area in four positions; captions condensed to
// fit; the owner's say over a page switch; the three themes' pixels.
#include <gtest/gtest.h>

#include "tests/toolkit/ControlsSupport.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/tabs/AuxData.h"
#include "toolkit/tabs/TabCtrl.h"

#include <memory>
#include <vector>

namespace {

using namespace controlstest;
using drawtest::Hex;

// A top-level window that can refuse page switches.
class TabCtrlHost : public CWnd {
public:
    int asked = 0;
    bool veto = false;

    BOOL CreateAt(const CRect& rect)
    {
        if (!CreateEx(WS_EX_TOPMOST, nullptr, L"Tab control", WS_POPUP | WS_VISIBLE | WS_CAPTION, rect, nullptr, 0))
            return FALSE;
        SetForegroundWindow();
        return TRUE;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CTKTabCtrl::MsgSelChange) {
            ++asked;
            return veto ? 1 : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct TabCtrlFrame {
    TabCtrlHost host;
    CTKTabCtrl tabs;
    std::vector<std::unique_ptr<CEdit>> pages;

    bool Make(DWORD style = 0, const CRect& at = CRect(60, 60, 460, 320))
    {
        if (!host.CreateAt(at)) return false;
        CRect client;
        host.GetClientRect(client);
        return tabs.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, client, &host, 1) != FALSE;
    }
    CEdit* Page(LPCWSTR text)
    {
        auto edit = std::make_unique<CEdit>();
        edit->Create(WS_CHILD | WS_TABSTOP | ES_MULTILINE, CRect(0, 0, 10, 10), &host, 0);
        edit->SetWindowText(text);
        pages.push_back(std::move(edit));
        return pages.back().get();
    }
    void Add(std::initializer_list<LPCWSTR> captions)
    {
        for (LPCWSTR caption : captions) tabs.AddControl(caption, Page(caption));
        Pump(30);
    }
    std::wstring TabText(int index)
    {
        wchar_t text[256] = {};
        TCITEMW tci = {};
        tci.mask = TCIF_TEXT;
        tci.pszText = text;
        tci.cchTextMax = 255;
        tabs.GetItem(index, &tci);
        return text;
    }
    ~TabCtrlFrame()
    {
        if (tabs.m_hWnd) tabs.DestroyWindow();
        if (host.m_hWnd) host.DestroyWindow();
    }
};

TEST(TabCtrl, AddedPagesBecomeCurrentAndTakeTheirIndexAsImage)
{
    TabCtrlFrame f;
    ASSERT_TRUE(f.Make());
    EXPECT_EQ(f.tabs.SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(GetAuxData().m_font.GetSafeHandle()));
    f.Add({L"General", L"Advanced", L"Recovery"});
    EXPECT_EQ(f.tabs.GetCurSel(), 2);
    EXPECT_TRUE(f.pages[2]->IsWindowVisible());
    EXPECT_FALSE(f.pages[0]->IsWindowVisible());
    EXPECT_FALSE(f.pages[0]->IsWindowEnabled());
    TCITEMW tci = {};
    tci.mask = TCIF_IMAGE;
    f.tabs.GetItem(2, &tci);
    EXPECT_EQ(tci.iImage, 2);
    EXPECT_FALSE(f.tabs.AddControl(L"None", nullptr));
    EXPECT_EQ(f.tabs.GetPageCount(), 3);
}

// An index below -1 used to append the page while the tab control refused
// the tab: pages and tabs disagreed.
TEST(TabCtrl, AnyNegativeIndexAppendsPageAndTabTogether)
{
    TabCtrlFrame f;
    ASSERT_TRUE(f.Make());
    f.Add({L"One", L"Two"});
    ASSERT_TRUE(f.tabs.AddControl(L"Three", f.Page(L"Three"), -7));
    ASSERT_TRUE(f.tabs.AddControl(L"Front", f.Page(L"Front"), 0));
    ASSERT_TRUE(f.tabs.AddControl(L"Far", f.Page(L"Far"), 99));
    ASSERT_EQ(f.tabs.GetItemCount(), f.tabs.GetPageCount());
    for (int i = 0; i < f.tabs.GetItemCount(); ++i)
        EXPECT_EQ(f.TabText(i), std::wstring(f.tabs.GetViewName(i))) << i;
    EXPECT_EQ(f.TabText(3), L"Three");
    EXPECT_EQ(f.TabText(0), L"Front");
}

TEST(TabCtrl, DeletingTheCurrentPageSelectsItsNeighbour)
{
    TabCtrlFrame f;
    ASSERT_TRUE(f.Make());
    f.Add({L"A", L"B", L"C", L"D", L"E"});
    f.tabs.SetActiveView(0);
    f.tabs.DeleteView(0);
    EXPECT_EQ(f.tabs.GetCurSel(), 0);
    EXPECT_EQ(std::wstring(f.tabs.GetViewName(0)), L"B");
    f.tabs.DeleteView(3);  // "E"
    EXPECT_EQ(f.tabs.GetCurSel(), 2);
    EXPECT_TRUE(f.tabs.GetActiveView()->IsWindowVisible());
    f.tabs.DeleteView(17);
    EXPECT_EQ(f.tabs.GetPageCount(), 3);
}

TEST(TabCtrl, PageAreaInFourPositionsAndEmptyWithoutACurrentTab)
{
    const DWORD styles[] = {0, TCS_BOTTOM, TCS_VERTICAL | TCS_MULTILINE, TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE};
    for (DWORD style : styles) {
        TabCtrlFrame f;
        ASSERT_TRUE(f.Make(style));
        CRect area;
        f.tabs.GetChildRect(area);
        EXPECT_TRUE(area.IsRectEmpty());
        f.Add({L"One", L"Two"});
        CRect client, tab;
        f.tabs.GetClientRect(client);
        f.tabs.GetItemRect(f.tabs.GetCurSel(), tab);
        tab.InflateRect(1, 1);
        int rows = std::max(f.tabs.GetRowCount(), 1);
        int strip = ((style & TCS_VERTICAL) ? tab.Width() : tab.Height()) * rows;
        CRect expected = client;
        expected.DeflateRect(4, 4);
        if ((style & TCS_VERTICAL) && (style & TCS_RIGHT))
            expected.right -= strip;
        else if (style & TCS_VERTICAL)
            expected.left += strip;
        else if (style & TCS_BOTTOM)
            expected.bottom -= strip;
        else
            expected.top += strip;
        f.tabs.GetChildRect(area);
        EXPECT_EQ(area, expected) << style;
        CRect page;
        f.tabs.GetActiveView()->GetWindowRect(page);
        f.tabs.ScreenToClient(page);
        EXPECT_EQ(page, expected) << style;
        f.tabs.SetCurSel(-1);
        f.tabs.GetChildRect(area);
        EXPECT_TRUE(area.IsRectEmpty());
    }
}

// Ctrl+Tab and F6 go round the pages; with no pages they do nothing (the
// wrap used to divide by zero); with no current page they start at an end.
TEST(TabCtrl, CtrlTabAndF6WrapAndNeedPages)
{
    TabCtrlFrame f;
    ASSERT_TRUE(f.Make());
    f.tabs.SetFocus();
    Press(VK_F6);
    EXPECT_EQ(f.tabs.GetCurSel(), -1);
    // A tab put in behind the pages' back: current, yet no page to go to.
    TCITEMW raw = {};
    raw.mask = TCIF_TEXT;
    raw.pszText = const_cast<LPWSTR>(L"Raw");
    ASSERT_EQ(f.tabs.CTabCtrl::InsertItem(0, &raw), 0);
    f.tabs.SetCurSel(0);
    Press(VK_F6);
    EXPECT_EQ(f.tabs.GetCurSel(), 0);
    f.tabs.CTabCtrl::DeleteItem(0);
    f.Add({L"One", L"Two", L"Three"});
    f.tabs.SetActiveView(2);
    {
        HeldKey ctrl(VK_CONTROL);
        Press(VK_TAB);
    }
    EXPECT_EQ(f.tabs.GetCurSel(), 0);
    EXPECT_EQ(::GetFocus(), f.tabs.m_hWnd);
    {
        HeldKey ctrl(VK_CONTROL);
        HeldKey shift(VK_SHIFT);
        Press(VK_TAB);
    }
    EXPECT_EQ(f.tabs.GetCurSel(), 2);
    Press(VK_F6);
    EXPECT_EQ(f.tabs.GetCurSel(), 0);
    f.tabs.SetCurSel(-1);
    {
        HeldKey shift(VK_SHIFT);
        Press(VK_F6);
    }
    EXPECT_EQ(f.tabs.GetCurSel(), 2);
}

TEST(TabCtrl, AnOwnerRefusingTheSwitchKeepsTheOldPage)
{
    TabCtrlFrame f;
    ASSERT_TRUE(f.Make());
    f.Add({L"First", L"Second"});
    f.tabs.SetActiveView(0);
    CRect second;
    f.tabs.GetItemRect(1, second);
    f.host.veto = true;
    Click(ScreenPoint(f.tabs.m_hWnd, second.CenterPoint().x, second.CenterPoint().y));
    EXPECT_GE(f.host.asked, 1);
    EXPECT_TRUE(f.pages[0]->IsWindowVisible());
    EXPECT_FALSE(f.pages[1]->IsWindowVisible());
    f.host.veto = false;
    CRect first;
    f.tabs.GetItemRect(0, first);
    Click(ScreenPoint(f.tabs.m_hWnd, first.CenterPoint().x, first.CenterPoint().y));
    Click(ScreenPoint(f.tabs.m_hWnd, second.CenterPoint().x, second.CenterPoint().y));
    EXPECT_EQ(f.tabs.GetCurSel(), 1);
    EXPECT_TRUE(f.pages[1]->IsWindowVisible());
    EXPECT_FALSE(f.pages[0]->IsWindowVisible());
}

TEST(TabCtrl, AutoCondenseShortensTheWidestFirstAndWideningRestores)
{
    TabCtrlFrame f;
    ASSERT_TRUE(f.Make(0, CRect(60, 60, 700, 300)));
    f.Add({L"Short", L"A much longer caption here", L"Medium caption"});
    f.tabs.EnableAutoCondense(TRUE);
    EXPECT_EQ(f.TabText(1), L"A much longer caption here");
    f.host.SetWindowPos(nullptr, 0, 0, 260, 240, SWP_NOMOVE | SWP_NOZORDER);
    f.tabs.SetWindowPos(nullptr, 0, 0, 250, 200, SWP_NOMOVE | SWP_NOZORDER);
    Pump(30);
    std::wstring longest = f.TabText(1);
    EXPECT_NE(longest, L"A much longer caption here");
    EXPECT_EQ(longest.substr(longest.size() - 3), L"...");
    EXPECT_EQ(f.TabText(0), L"Short");  // the short one is left alone
    for (int i = 0; i < 3; ++i) EXPECT_GE(f.TabText(i).size(), 3u);
    f.tabs.SetWindowPos(nullptr, 0, 0, 4, 200, SWP_NOMOVE | SWP_NOZORDER);  // hardly any room: a floor
    for (int i = 0; i < 3; ++i) EXPECT_GE(f.TabText(i).size(), 3u);
    f.tabs.SetWindowPos(nullptr, 0, 0, 640, 200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(f.TabText(1), L"A much longer caption here");
    EXPECT_EQ(f.TabText(2), L"Medium caption");
}

TEST(TabCtrl, BoldPaddingEndsWithTheNormalWidthAtLeastTheBold)
{
    TabCtrlFrame f;
    ASSERT_TRUE(f.Make());
    CString caption(L"Recovery settings");
    f.tabs.PadCaptionForBoldFont(caption);
    HDC screen = ::GetDC(nullptr);
    SIZE bold, normal;
    HGDIOBJ old = ::SelectObject(screen, GetAuxData().m_fontBold.GetSafeHandle());
    ::GetTextExtentPoint32W(screen, L"Recovery settings", 17, &bold);
    ::SelectObject(screen, GetAuxData().m_font.GetSafeHandle());
    ::GetTextExtentPoint32W(screen, caption, caption.GetLength(), &normal);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    EXPECT_GE(normal.cx, bold.cx);
    EXPECT_EQ(caption.Trim(), CString(L"Recovery settings").Trim());
}

// A tab control of a dialog template, subclassed: initialised on subclass.
TEST(TabCtrl, SubclassedFromAnExistingControlInitialises)
{
    TabCtrlHost host;
    ASSERT_TRUE(host.CreateAt(CRect(60, 60, 460, 320)));
    HWND raw = ::CreateWindowExW(0, WC_TABCONTROLW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, host.m_hWnd,
                                 reinterpret_cast<HMENU>(5), nullptr, nullptr);
    ASSERT_TRUE(raw);
    CTKTabCtrl tabs;
    ASSERT_TRUE(tabs.SubclassWindow(raw));
    EXPECT_EQ(tabs.SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(GetAuxData().m_font.GetSafeHandle()));
    CEdit page;
    page.Create(WS_CHILD, CRect(0, 0, 10, 10), &host, 0);
    EXPECT_TRUE(tabs.AddControl(L"Page", &page));
    EXPECT_EQ(page.GetParent()->m_hWnd, raw);
    tabs.DestroyWindow();
    host.DestroyWindow();
}

TEST(TabCtrl, ThemesPaintTheirStrips)
{
    if (!drawtest::ClassicLook()) GTEST_SKIP() << "pixels are checked with visual styles off";
    TabCtrlFrame f;
    ASSERT_TRUE(f.Make());
    f.Add({L"General", L"Advanced"});
    f.tabs.SetActiveView(0);
    CRect second;
    f.tabs.GetItemRect(1, second);
    CRect client;
    f.tabs.GetClientRect(client);
    HWND h = f.tabs.m_hWnd;
    // Theme 0, classic: the strip in BTNFACE, the unselected tab's left edge
    // highlighted.
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(Hex(WindowPixel(h, client.right - 10, second.top + 3)), Hex(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(Hex(WindowPixel(h, second.right - 1, second.top + 5)), Hex(GetSysColor(COLOR_3DDKSHADOW)));
    EXPECT_EQ(Hex(WindowPixel(h, second.left + 4, second.top)), Hex(GetSysColor(COLOR_BTNHIGHLIGHT)));
    Screenshot(L"tabctrl-theme-0");
    // Theme 4: the flat strip in toolkit colour 48.
    f.tabs.SendMessage(WM_TKSETCONTROLTHEME, 4);
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(f.tabs.GetTheme()->GetThemeId(), 4);
    EXPECT_EQ(Hex(WindowPixel(h, client.right - 10, second.top + 3)), Hex(GetColorManager()->GetColor(48)));
    Screenshot(L"tabctrl-theme-4");
    // Theme 5 under the olive palette.
    GetColorManager()->SetLunaTheme(2);
    f.tabs.SendMessage(WM_TKSETCONTROLTHEME, 5);
    auto* office = dynamic_cast<CTKTabBaseThemeOffice2003*>(f.tabs.GetTheme());
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(office->m_clrStrip.clrLight.GetColor(), 0xE4F1F2u);
    EXPECT_EQ(office->m_clrStrip.clrDark.GetColor(), 0xFEFEFCu);
    EXPECT_EQ(office->m_clrBorder.GetColor(), 0x6B7760u);
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(Hex(WindowPixel(h, client.right - 10, 0)), Hex(0xE4F1F2));
    Screenshot(L"tabctrl-theme-5");
    GetColorManager()->SetLunaTheme(CTKColorManager::ThemeAuto);
    f.tabs.SendMessage(WM_TKSETCONTROLTHEME, 0);
}

// A tab control that counts the close button's commands.
class CountingTabCtrl : public CTKTabCtrl {
public:
    int closes = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && wParam == CTKTabCtrlButtons::CommandClose) ++closes;
        return CTKTabCtrl::WindowProc(message, wParam, lParam);
    }
};

// The flat themes show the buttons window at the strip's end; arrows with
// nothing to scroll are outlines; the close button sends its command only
// when released inside.
TEST(TabCtrl, FlatThemesShowTheButtonsWindow)
{
    TabCtrlHost host;
    ASSERT_TRUE(host.CreateAt(CRect(60, 60, 460, 320)));
    CountingTabCtrl tabs;
    CRect client;
    host.GetClientRect(client);
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, client, &host, 1));
    std::vector<std::unique_ptr<CEdit>> pages;
    for (LPCWSTR caption : {L"One", L"Two"}) {
        pages.push_back(std::make_unique<CEdit>());
        pages.back()->Create(WS_CHILD, CRect(0, 0, 10, 10), &host, 0);
        tabs.AddControl(caption, pages.back().get());
    }
    ::RedrawWindow(tabs.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CTKTabCtrlButtons* buttons = tabs.m_pButtons;
    EXPECT_FALSE(buttons->IsShown());
    tabs.SendMessage(WM_TKSETCONTROLTHEME, 4);
    buttons->SetButtonStyle(CTKTabCtrlButtons::StyleScroll | CTKTabCtrlButtons::StyleClose);
    ::RedrawWindow(tabs.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(30);
    ASSERT_TRUE(buttons->m_hWnd);
    EXPECT_TRUE(buttons->IsShown());
    EXPECT_TRUE(buttons->IsWindowVisible());
    CRect at, tabClient;
    buttons->GetWindowRect(at);
    tabs.ScreenToClient(at);
    tabs.GetClientRect(tabClient);
    EXPECT_EQ(at.right, tabClient.right);
    EXPECT_EQ(at.Width(), 38 + 14);
    ::RedrawWindow(buttons->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(buttons->m_btnLeft.Is(CTKTabCtrlButton::Disabled));
    EXPECT_TRUE(buttons->m_btnRight.Is(CTKTabCtrlButton::Disabled));
    Screenshot(L"tabctrl-buttons");
    if (drawtest::ClassicLook()) {
        CRect left = buttons->m_btnLeft.rc;
        // Outline only: the glyph colour on the edge, the back colour inside.
        EXPECT_EQ(Hex(WindowPixel(buttons->m_hWnd, left.right - 5, left.top + 6)), Hex(GetColorManager()->GetColor(49)));
        EXPECT_EQ(Hex(WindowPixel(buttons->m_hWnd, left.right - 6, left.top + 6)), Hex(GetColorManager()->GetColor(48)));
    }
    CRect close = buttons->m_btnClose.rc;
    MoveTo(ScreenPoint(buttons->m_hWnd, close.CenterPoint().x, close.CenterPoint().y));
    PressAndRelease([] { SendMouse(MOUSEEVENTF_MOVE, 10, 700); });
    EXPECT_EQ(tabs.closes, 0);
    MoveTo(ScreenPoint(buttons->m_hWnd, close.CenterPoint().x, close.CenterPoint().y));
    PressAndRelease();
    EXPECT_EQ(tabs.closes, 1);
    tabs.SendMessage(WM_TKSETCONTROLTHEME, 0);
    ::RedrawWindow(tabs.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_FALSE(buttons->IsShown());
    tabs.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace

namespace {

// Views made by run-time class; they count themselves and what they are told.
class PageView : public CView {
    DECLARE_DYNCREATE(PageView)
public:
    static int alive;
    static int initialUpdates;
    int activated = 0;
    int deactivated = 0;
    PageView() { ++alive; }
    ~PageView() override { --alive; }
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    void OnActivateView(BOOL activate, CView*, CView*) override { ++(activate ? activated : deactivated); }
};
int PageView::alive = 0;
int PageView::initialUpdates = 0;
IMPLEMENT_DYNCREATE(PageView, CView)

class PhotoView : public PageView {
    DECLARE_DYNCREATE(PhotoView)
};
IMPLEMENT_DYNCREATE(PhotoView, PageView)

// A view whose window refuses to be created.
class RefusingView : public PageView {
    DECLARE_DYNCREATE(RefusingView)
protected:
    afx_msg int OnCreate(LPCREATESTRUCTW) { return -1; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RefusingView, PageView)
BEGIN_MESSAGE_MAP(RefusingView, PageView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// A frame that notes the popups of menus it owns.
class TestFrame : public CFrameWnd {
public:
    int popups = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_INITMENUPOPUP) ++popups;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// A frame holding a view of its own beside a tab control whose pages are
// views of one document.
struct ViewFrame {
    CDocument doc;
    TestFrame frame;
    PageView* outside = nullptr;
    CTKTabCtrl tabs;

    bool Make()
    {
        if (!frame.Create(nullptr, L"Views", WS_POPUP | WS_VISIBLE | WS_CAPTION, CRect(60, 60, 460, 320), nullptr,
                          WS_EX_TOPMOST))
            return false;
        frame.SetForegroundWindow();
        outside = new PageView();
        if (!outside->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &frame, 5, nullptr))
            return false;
        frame.SetActiveView(outside);
        return tabs.Create(WS_CHILD | WS_VISIBLE, CRect(20, 0, 380, 240), &frame, 1) != FALSE;
    }
    void ClickTab(int index)
    {
        CRect rc;
        tabs.GetItemRect(index, rc);
        Click(ScreenPoint(tabs.m_hWnd, rc.CenterPoint().x, rc.CenterPoint().y));
    }
    PageView* View(int index) { return static_cast<PageView*>(tabs.GetView(index)); }
    int VisiblePages()
    {
        int n = 0;
        for (int i = 0; i < tabs.GetPageCount(); ++i) n += tabs.GetView(i)->IsWindowVisible() ? 1 : 0;
        return n;
    }
    ~ViewFrame()
    {
        if (tabs.m_hWnd) tabs.DestroyWindow();
        if (frame.m_hWnd) frame.DestroyWindow();
    }
};

}  // namespace

// Pages made by run-time class: created as children of the tab control with
// their document, shown one at a time; once the user picks one, the frame's
// active view follows the tabs and comes back to the frame's own view when
// the page goes; every view made is gone with the tab control.
TEST(TabCtrl, ViewsByRunTimeClassFollowTheFramesActiveView)
{
    PageView::alive = 0;
    PageView::initialUpdates = 0;
    {
        ViewFrame f;
        ASSERT_TRUE(f.Make());
        f.tabs.SetSendInitialUpdate(TRUE);
        ASSERT_TRUE(f.tabs.AddView(L"Files", RUNTIME_CLASS(PageView), &f.doc));
        ASSERT_TRUE(f.tabs.AddView(L"Photos", RUNTIME_CLASS(PhotoView), &f.doc));
        ASSERT_TRUE(f.tabs.AddView(L"Log", RUNTIME_CLASS(PageView), &f.doc));
        Pump(30);
        EXPECT_EQ(PageView::alive, 4);
        EXPECT_EQ(PageView::initialUpdates, 3);
        EXPECT_EQ(f.doc.GetViewCount(), 3);
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(f.View(i), nullptr) << i;
            EXPECT_EQ(f.View(i)->GetDocument(), &f.doc) << i;
            EXPECT_EQ(::GetParent(f.View(i)->m_hWnd), f.tabs.m_hWnd) << i;
            EXPECT_EQ(::GetDlgCtrlID(f.View(i)->m_hWnd), AFX_IDW_PANE_FIRST + i) << i;
            EXPECT_EQ(f.View(i)->GetOwner(), &f.frame) << i;
            EXPECT_EQ(f.View(i)->GetParentFrame(), &f.frame) << i;
        }
        EXPECT_EQ(f.tabs.GetView(RUNTIME_CLASS(PhotoView)), f.tabs.GetView(1));
        EXPECT_EQ(f.tabs.GetView(RUNTIME_CLASS(PageView)), f.tabs.GetView(0));
        EXPECT_EQ(std::wstring(f.tabs.GetViewName(RUNTIME_CLASS(PhotoView))), L"Photos");
        EXPECT_EQ(f.tabs.GetView(RUNTIME_CLASS(RefusingView)), nullptr);
        // Added pages are shown; the frame keeps its own view until the user
        // picks a page.
        EXPECT_EQ(f.tabs.GetCurSel(), 2);
        EXPECT_EQ(f.VisiblePages(), 1);
        EXPECT_TRUE(f.View(2)->IsWindowVisible());
        EXPECT_EQ(f.frame.GetActiveView(), f.outside);

        f.ClickTab(0);
        EXPECT_EQ(f.tabs.GetCurSel(), 0);
        EXPECT_EQ(f.VisiblePages(), 1);
        EXPECT_TRUE(f.View(0)->IsWindowVisible());
        EXPECT_EQ(f.frame.GetActiveView(), f.View(0));
        EXPECT_EQ(f.outside->deactivated, 1);
        EXPECT_EQ(f.View(0)->activated, 1);

        f.tabs.SetActiveView(RUNTIME_CLASS(PhotoView));
        EXPECT_EQ(f.tabs.GetCurSel(), 1);
        EXPECT_EQ(f.VisiblePages(), 1);
        EXPECT_TRUE(f.View(1)->IsWindowVisible() && f.View(1)->IsWindowEnabled());
        EXPECT_FALSE(f.View(0)->IsWindowEnabled());
        EXPECT_EQ(f.frame.GetActiveView(), f.View(1));
        EXPECT_EQ(f.View(0)->deactivated, 1);

        // The page that is the frame's view goes: the frame's own view is back.
        f.tabs.DeleteView(RUNTIME_CLASS(PhotoView));
        EXPECT_EQ(PageView::alive, 3);
        EXPECT_EQ(f.doc.GetViewCount(), 2);
        EXPECT_EQ(f.frame.GetActiveView(), f.outside);
        EXPECT_EQ(f.outside->activated, 2);  // made active first by the frame's maker
        EXPECT_EQ(f.tabs.GetCurSel(), 0);
        EXPECT_EQ(std::wstring(f.tabs.GetViewName(1)), L"Log");

        // The frame's own view is destroyed while a page stands in for it:
        // removing that page leaves the frame with no view rather than one
        // that is gone.
        f.ClickTab(1);
        EXPECT_EQ(f.frame.GetActiveView(), f.View(1));
        f.outside->DestroyWindow();
        f.outside = nullptr;
        EXPECT_EQ(PageView::alive, 2);
        f.tabs.DeleteView(1);
        EXPECT_EQ(f.frame.GetActiveView(), nullptr);
        EXPECT_EQ(f.tabs.GetCurSel(), 0);
        EXPECT_TRUE(f.View(0)->IsWindowVisible());

        // Nothing to make, or a window that refuses: no page.
        EXPECT_FALSE(f.tabs.AddView(L"None", nullptr));
        CCreateContext noClass;
        EXPECT_FALSE(f.tabs.AddView(L"None", nullptr, nullptr, &noClass));
        EXPECT_FALSE(f.tabs.AddView(L"Refused", RUNTIME_CLASS(RefusingView)));
        EXPECT_EQ(f.tabs.GetPageCount(), 1);
        EXPECT_EQ(PageView::alive, 1);

        f.tabs.DestroyWindow();
        EXPECT_EQ(PageView::alive, 0);
        EXPECT_EQ(f.doc.GetViewCount(), 0);
    }
    EXPECT_EQ(PageView::alive, 0);
}

namespace {

// A theme that notes which tabs it is asked to draw.
class RecordingTheme : public CTKTabBaseTheme {
public:
    std::vector<int> drawn;
    void DrawTabItem(CDC* dc, CTKTabBase* tabBase, int index) override
    {
        drawn.push_back(index);
        CTKTabBaseTheme::DrawTabItem(dc, tabBase, index);
    }
};

void CALLBACK EndMenuFromTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    ::EndMenu();
}

}  // namespace

// The current tab is drawn once more on top, but only when there is one; the
// context menu shows its popup only when the menu has one at the popup index,
// owned by the frame.
TEST(TabCtrl, NoCurrentTabOrNoPopupIsSkipped)
{
    ViewFrame f;
    ASSERT_TRUE(f.Make());
    ASSERT_TRUE(f.tabs.AddView(L"Files", RUNTIME_CLASS(PageView)));
    ASSERT_TRUE(f.tabs.AddView(L"Log", RUNTIME_CLASS(PageView)));
    auto* theme = new RecordingTheme();
    f.tabs.m_pTheme->InternalRelease();
    f.tabs.m_pTheme = theme;
    f.tabs.RefreshMetrics();

    theme->drawn.clear();
    ::RedrawWindow(f.tabs.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(theme->drawn, (std::vector<int>{0, 1, 1}));
    f.tabs.SetCurSel(-1);
    theme->drawn.clear();
    ::RedrawWindow(f.tabs.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(theme->drawn, (std::vector<int>{0, 1}));

    CRect client;
    f.tabs.GetClientRect(client);
    LPARAM at = MAKELPARAM(client.CenterPoint().x, client.CenterPoint().y);
    f.tabs.CTKTabExBase::SetMenu(29500, 3);
    f.tabs.PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
    Pump(50);
    EXPECT_EQ(f.frame.popups, 0);
    f.tabs.CTKTabExBase::SetMenu(29500, 0);
    ::SetTimer(nullptr, 0, 150, EndMenuFromTimer);
    f.tabs.PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
    PumpUntil([&] { return f.frame.popups == 1; }, 2000);
    EXPECT_EQ(f.frame.popups, 1);
}

// A tab control in a floating bar cooperates with the frame the bar floats
// for, not with the floating frame.
TEST(TabCtrl, InAFloatingBarTheOwningFrameIsTheParentFrame)
{
    TestFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, L"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    CMiniDockFrameWnd floating;
    ASSERT_TRUE(floating.Create(&frame));
    CTKTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &floating, 1));
    EXPECT_EQ(tabs.m_pParentFrame, &frame);
    tabs.DestroyWindow();
    floating.DestroyWindow();
    frame.DestroyWindow();
}
