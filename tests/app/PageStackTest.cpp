// The main frame's page stack with test pages that count their destruction:
// Back and Home pressed for real, pages sized to the frame when they come
// back; the modes' pictures, titles and file types of both controllers; the
// smallest frame; a progress dialog minimised with the main window and shown
// again when it is restored; the remembered focus given back when the frame is
// activated, without taking the activation from another window.
#include <gtest/gtest.h>

#include "app/DRConfig.h"
#include "app/pages/BasePage.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/SearchSettings.h"
#include "tests/app/PageTestSupport.h"

#include <set>
#include <string>
#include <vector>

namespace {

using namespace pagetest;

int g_destroyed = 0;

// A page that pops itself on Back and goes home on Home, like the program's.
class CountingPage : public CBasePage {
public:
    ~CountingPage() override { ++g_destroyed; }

protected:
    afx_msg void OnBack() { PopPage(GetModeController()); }
    afx_msg void OnHome() { GetModeController()->PopToFirstPage(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingPage, CBasePage)
    ON_COMMAND(IDC_WIZARD_BACK, &CountingPage::OnBack)
    ON_COMMAND(IDC_WIZARD_HOME, &CountingPage::OnHome)
END_MESSAGE_MAP()

CountingPage* OpenPage(TestFrame<CDRMainFrame>& frame)
{
    auto* page = new CountingPage;
    EXPECT_TRUE(page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(10, 10, 200, 200),
                             frame.frame.get(), 0));
    PushPage(page, frame.controller());
    Pump(50);
    return page;
}

void ClickButton(CBasePage* page, UINT id)
{
    HWND button = ::GetDlgItem(page->m_hWnd, static_cast<int>(id));
    ASSERT_TRUE(button && ::IsWindowVisible(button));
    Click(CentreOf(button), 150);
}

TEST(PageStackTest, BackShowsThePageBelowAtTheCurrentSize)
{
    TestFrame<CDRMainFrame> frame;
    g_destroyed = 0;
    // Over the framework's home page.
    ASSERT_EQ(1u, frame.controller()->GetPages().size());
    CountingPage* first = OpenPage(frame);
    CountingPage* second = OpenPage(frame);
    ASSERT_EQ(3u, frame.controller()->GetPages().size());
    EXPECT_FALSE(first->IsWindowVisible());
    EXPECT_EQ(frame.Client(), RectInParent(second->m_hWnd));

    // Resized while the second page shows: the hidden page keeps its size.
    frame->SetWindowPos(nullptr, 0, 0, 700, 520, SWP_NOMOVE | SWP_NOZORDER);
    Pump(100);
    EXPECT_EQ(frame.Client(), RectInParent(second->m_hWnd));
    EXPECT_NE(frame.Client(), RectInParent(first->m_hWnd));

    HWND secondWindow = second->m_hWnd;
    ClickButton(second, IDC_WIZARD_BACK);
    EXPECT_EQ(1, g_destroyed);
    EXPECT_FALSE(::IsWindow(secondWindow));
    ASSERT_EQ(2u, frame.controller()->GetPages().size());
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_EQ(frame.Client(), RectInParent(first->m_hWnd));
    // Its buttons follow the size: Next ends 30 pixels from the right.
    CRect next = RectInParent(::GetDlgItem(first->m_hWnd, IDC_WIZARD_NEXT));
    EXPECT_EQ(frame.Client().right - 30, next.right);
    EXPECT_EQ(frame.Client().bottom - 36, next.top);
}

TEST(PageStackTest, HomeFromTheThirdPageDestroysTwo)
{
    g_destroyed = 0;
    {
        TestFrame<CDRMainFrame> frame;
        // The home page is the first page; two pages above it and a third.
        CWnd* home = frame.controller()->GetTopPage();
        ASSERT_TRUE(home);
        OpenPage(frame);
        OpenPage(frame);
        CountingPage* third = OpenPage(frame);
        // The framework's group has a Home button.
        ClickButton(third, IDC_WIZARD_HOME);
        EXPECT_EQ(3, g_destroyed);
        ASSERT_EQ(1u, frame.controller()->GetPages().size());
        EXPECT_EQ(home, frame.controller()->GetTopPage());
        EXPECT_TRUE(home->IsWindowVisible());
        EXPECT_EQ(frame.Client(), RectInParent(home->m_hWnd));
        // Home with the first page alone only shows it again.
        frame.controller()->PopToFirstPage();
        EXPECT_EQ(3, g_destroyed);
        EXPECT_EQ(home, frame.controller()->GetTopPage());
        OpenPage(frame);
    }
    // The frame's end destroys the pages left on the stack.
    EXPECT_EQ(4, g_destroyed);
}

TEST(PageStackTest, ModeTables)
{
    CDRRecModeController framework;
    PhotoRecModeController product;
    CString productName;
    GetConfig()->GetProductName(productName);
    std::vector<int32_t> all, media;
    FileTypeCatalog::AppendAllIds(all);
    FileTypeCatalog::AppendImageIds(media);
    FileTypeCatalog::AppendAudioVideoIds(media);
    std::vector<int32_t>& ids = GetSearchSettings().selectedTypeIds;
    const std::vector<int32_t> saved = ids;

    // Each mode has a picture of its own among the program's resources and
    // a title of its own; the product shows its name in every mode.
    std::set<std::wstring> icons, titles;
    for (int mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        CString icon, title, s;
        framework.SetMode(mode);
        EXPECT_EQ(mode, framework.GetMode());
        framework.GetModeIcon(icon);
        EXPECT_NE(nullptr, ::FindResourceW(GetModuleHandleW(nullptr), icon.GetString(), L"PNG")) << icon.GetString();
        icons.insert(icon.GetString());
        framework.GetModeTitle(title, mode);
        EXPECT_FALSE(title.IsEmpty());
        titles.insert(title.GetString());
        EXPECT_STREQ(title.GetString(), framework.GetModeTitle(s, CDRRecModeController::ModeCurrent).GetString());
        EXPECT_TRUE(ids == (mode == 3 ? media : all));
        EXPECT_STREQ(productName.GetString(), product.GetModeTitle(s, mode).GetString());
    }
    EXPECT_EQ(5u, icons.size());
    EXPECT_EQ(5u, titles.size());
    framework.SetMode(7);
    EXPECT_TRUE(ids.empty());

    // The product's SetMode adds to the list as it stands, each id once.
    ids = {media[0]};
    product.SetMode(3);
    EXPECT_EQ(3, product.GetMode());
    EXPECT_TRUE(ids == media);
    product.SetMode(3);
    EXPECT_TRUE(ids == media);
    CString s;
    EXPECT_STREQ(L"MediaRecoverySmall.png", product.GetModeIcon(s).GetString());
    ids = saved;
}

TEST(PageStackTest, TheFrameCannotShrinkBelowItsSmallestSize)
{
    TestFrame<CDRMainFrame> frame;
    CountingPage* page = OpenPage(frame);
    // Drag the bottom-right corner far up and left.
    CRect window;
    frame->GetWindowRect(&window);
    POINT corner = {window.right - 2, window.bottom - 2};
    ASSERT_EQ(HTBOTTOMRIGHT, frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)));
    MoveTo(corner);
    PressAndRelease([&] {
        for (int i = 1; i <= 6; ++i) SendMouse(MOUSEEVENTF_MOVE, corner.x - i * 80, corner.y - i * 60);
    }, 300);
    PumpUntil([&] {
        frame->GetWindowRect(&window);
        return window.Width() == CDRMainFrame::MinTrackWidth && window.Height() == CDRMainFrame::MinTrackHeight;
    }, 2000);
    EXPECT_EQ(CDRMainFrame::MinTrackWidth, window.Width());
    EXPECT_EQ(CDRMainFrame::MinTrackHeight, window.Height());
    EXPECT_EQ(frame.Client(), RectInParent(page->m_hWnd));
    CRect next = RectInParent(::GetDlgItem(page->m_hWnd, IDC_WIZARD_NEXT));
    EXPECT_EQ(frame.Client().right - 30, next.right);
    // The Home button still lies well right of Help.
    CRect home = RectInParent(::GetDlgItem(page->m_hWnd, IDC_WIZARD_HOME));
    CRect help = RectInParent(::GetDlgItem(page->m_hWnd, IDC_WIZARD_HELP));
    EXPECT_EQ(frame.Client().right - 269, home.left);
    EXPECT_EQ(CRect(83, frame.Client().bottom - 36, 158, frame.Client().bottom - 12), help);
    EXPECT_GT(home.left, help.right + 100);
}

// A progress dialog that minimises the application, as the progress
// dialogs of long work do.
class MinimisingDialog : public CWnd {
public:
    explicit MinimisingDialog(CDRMainFrame* frame) : m_frame(frame) {}

protected:
    afx_msg void OnSysCommand(UINT id, LPARAM lParam)
    {
        if ((id & 0xFFF0) != SC_MINIMIZE) {
            CWnd::OnSysCommand(id, lParam);
            return;
        }
        ShowWindow(SW_HIDE);
        m_frame->m_hMinimizedDialog = m_hWnd;
        m_frame->EnableWindow(TRUE);
        m_frame->ShowWindow(SW_MINIMIZE);
    }
    DECLARE_MESSAGE_MAP()
    CDRMainFrame* m_frame;
};

BEGIN_MESSAGE_MAP(MinimisingDialog, CWnd)
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

TEST(PageStackTest, AMinimisedProgressDialogComesBackWithTheMainWindow)
{
    TestFrame<CDRMainFrame> frame;
    OpenPage(frame);
    MinimisingDialog dialog(frame.frame.get());
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"Working", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                CRect(200, 200, 500, 320), frame.frame.get(), 0));
    frame->EnableWindow(FALSE);
    dialog.ShowWindow(SW_SHOW);
    Pump(100);

    dialog.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(PumpUntil([&] { return frame->IsIconic() && !dialog.IsWindowVisible(); }, 2000));
    EXPECT_TRUE(frame->IsIconic());
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_TRUE(frame->IsWindowEnabled());

    // Restored from the taskbar.
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !frame->IsIconic() && dialog.IsWindowVisible(); }, 2000));
    EXPECT_FALSE(frame->IsIconic());
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_FALSE(frame->IsWindowEnabled());

    // A dialog that is gone is not looked for.
    dialog.DestroyWindow();
    frame->EnableWindow(TRUE);
    frame->ShowWindow(SW_MINIMIZE);
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump(100);
    EXPECT_TRUE(frame->IsWindowEnabled());
}

TEST(PageStackTest, ActivationGivesTheRememberedFocusBack)
{
    TestFrame<CDRMainFrame> frame;
    CountingPage* page = OpenPage(frame);
    HWND next = ::GetDlgItem(page->m_hWnd, IDC_WIZARD_NEXT);
    frame->m_hLastFocus = next;

    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, L"Another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 300, 200,
                               nullptr, nullptr, nullptr));
    // Deactivated, the frame gives the focus back too, yet the other
    // window keeps the activation.
    Click(ScreenPoint(other.m_hWnd, 150, 100), 200);
    PumpUntil([&] { return ::GetForegroundWindow() == other.m_hWnd; }, 2000);
    EXPECT_EQ(other.m_hWnd, ::GetActiveWindow());
    EXPECT_EQ(other.m_hWnd, ::GetForegroundWindow());

    Click(ScreenPoint(frame.hwnd(), 400, 200), 200);
    EXPECT_EQ(frame.hwnd(), ::GetActiveWindow());
    EXPECT_EQ(next, ::GetFocus());
    other.DestroyWindow();
}

}  // namespace
