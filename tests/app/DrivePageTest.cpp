// The product's frame opens the drive page: the title head with the mode's
// picture and the language label, the wizard buttons; the language menu
// opened with a click on the label and German chosen with the keyboard
// rebuilds the page in German while the old page's windows go.
#include <gtest/gtest.h>

#include "app/DRConfig.h"
#include "app/UiLanguage.h"
#include "app/VantrelApp.h"
#include "app/pages/DrivePage.h"
#include "tests/app/PageTestSupport.h"
#include "toolkit/controls/ButtonTheme.h"
#include "ui/lists/DiskListCtrl.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pagetest;
using drawtest::Hex;
using drawtest::Near;

// Reads at most 255 characters; the zeroed buffer makes the result empty if the read fails.
std::wstring TextOf(HWND h)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(h, text, 256);
    return text;
}

CPhotoPartiPage* TopPage(TestFrame<CPhotoMainFrame>& frame)
{
    return dynamic_cast<CPhotoPartiPage*>(frame.controller()->GetTopPage());
}

class DrivePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        HKEY key = TestApp().GetAppRegistryKey();
        DWORD size = sizeof m_stored;
        // The stored choice is read as a raw DWORD; m_hadChoice is false when the key is missing
        // or holds no value.
        m_hadChoice = key && RegQueryValueExW(key, L"nSelectLang", nullptr, nullptr,
                                               reinterpret_cast<BYTE*>(&m_stored), &size) == ERROR_SUCCESS;
        if (key) RegCloseKey(key);
        SelectUiLanguage(9);
    }
    void TearDown() override
    {
        // Writes back the earlier choice, or deletes the value so a choice made by a test such as
        // the German one does not persist.
        if (m_hadChoice) {
            TestApp().WriteProfileInt(L"", L"nSelectLang", static_cast<int>(m_stored));
        } else if (HKEY key = TestApp().GetAppRegistryKey()) {
            RegDeleteValueW(key, L"nSelectLang");
            RegCloseKey(key);
        }
        SelectUiLanguage(9);
    }
    bool m_hadChoice = false;
    DWORD m_stored = 0;
};

TEST_F(DrivePageTest, TheProductFrameOpensTheDrivePage)
{
    MoveTo(1000, 760);
    TestFrame<CPhotoMainFrame> frame;
    // The frame starts in the digital media mode with exactly one page.
    EXPECT_EQ(CDRRecModeController::ModeDigitalMedia, frame.controller()->GetMode());
    ASSERT_EQ(1u, frame.controller()->GetPages().size());
    CPhotoPartiPage* page = TopPage(frame);
    ASSERT_TRUE(page);
    EXPECT_EQ(frame.Client(), RectInParent(page->m_hWnd));
    EXPECT_EQ(0, ::GetDlgCtrlID(page->m_hWnd));
    EXPECT_NE(nullptr, reinterpret_cast<HICON>(frame->SendMessage(WM_GETICON, ICON_BIG)));
    EXPECT_NE(nullptr, reinterpret_cast<HICON>(frame->SendMessage(WM_GETICON, ICON_SMALL)));

    CPhotoTitleHead& head = page->GetTitleHead();
    // The title head is the top 50 of the client area.
    EXPECT_EQ(CRect(0, 0, frame.Client().Width(), 50), RectInParent(head.m_hWnd));
    EXPECT_STREQ(L"Orvela Photo Recovery", head.GetTitle().GetString());
    EXPECT_STREQ(L"Please select the drive you want to recover.", head.GetSubtitle().GetString());
    // The framework's header strip has no window on the product's page.
    EXPECT_FALSE(page->GetHeader()->m_hWnd);

    CMarkupStatic& label = head.GetLanguageLabel();
    EXPECT_EQ(static_cast<int>(IDC_LANGUAGE_LABEL), ::GetDlgCtrlID(label.m_hWnd));
    EXPECT_TRUE(label.GetStyle() & SS_NOTIFY);
    // The label is 30 wide, ends 34 from the right edge and spans y 28 to 44.
    EXPECT_EQ(CRect(frame.Client().Width() - 30 - 34, 28, frame.Client().Width() - 34, 44), RectInParent(label.m_hWnd));
    // A no-break space, EN, a space and a down triangle.
    EXPECT_EQ(std::wstring(L"\u00A0EN \u25BC"), label.GetPlainText().GetString());
    EXPECT_EQ(444, head.GetLabelTemplate().GetLength());
    EXPECT_EQ(Hex(RGB(38, 38, 38)), Hex(WindowPixel(label.m_hWnd, 1, 1)));
    // Hovering turns the label from (38, 38, 38) to (0, 153, 0); moving away must turn it back.
    Glide(CentreOf(label.m_hWnd));
    EXPECT_TRUE(PumpUntil([&] { return WindowPixel(label.m_hWnd, 1, 1) == RGB(0, 153, 0); }, 1000))
        << Hex(WindowPixel(label.m_hWnd, 1, 1));
    Glide(ScreenPoint(page->m_hWnd, 400, 300));
    EXPECT_TRUE(PumpUntil([&] { return WindowPixel(label.m_hWnd, 1, 1) == RGB(38, 38, 38); }, 1000));

    CWizardBtnGroup* buttons = page->GetButtons();
    ASSERT_TRUE(dynamic_cast<CPhotoWizardBtns*>(buttons));
    EXPECT_FALSE(buttons->Home().IsWindowVisible());
    EXPECT_FALSE(buttons->Back().IsWindowEnabled());
    EXPECT_TRUE(buttons->Next().IsWindowEnabled());
    EXPECT_STREQ(L"Click this when you have the drive selected.", buttons->Next().GetTooltip().GetString());
    EXPECT_STREQ(L"Back to the previous step.", buttons->Back().GetTooltip().GetString());
    EXPECT_TRUE(buttons->Help().GetTooltip().IsEmpty());
    EXPECT_FALSE(buttons->Next().GetShowFocus());
    EXPECT_TRUE(buttons->Help().GetShowFocus());
    EXPECT_EQ(6, buttons->Next().GetTheme()->GetThemeId());
    Screenshot(L"drive-page");
    // Below the header the page's background.
    EXPECT_EQ(Hex(RGB(231, 235, 239)), Hex(WindowPixel(page->m_hWnd, 400, frame.Client().Height() - 40)));
}

// Help and Update open the configuration's addresses.
std::vector<std::wstring> g_opened;
// Stands in for ShellExecute and records "verb file"; 42 is above 32, which ShellExecute callers
// read as success.
HINSTANCE WINAPI RecordOpen(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT)
{
    g_opened.push_back(std::wstring(verb) + L" " + file);
    return reinterpret_cast<HINSTANCE>(42);
}

TEST_F(DrivePageTest, HelpAndUpdateOpenTheConfiguredAddresses)
{
    MoveTo(1000, 760);
    TestFrame<CPhotoMainFrame> frame;
    CPhotoPartiPage* page = TopPage(frame);
    ASSERT_TRUE(page);
    g_opened.clear();
    CBasePage::ShellExecuteProc previous = CBasePage::SetShellExecute(&RecordOpen);
    Click(CentreOf(page->GetButtons()->Help().m_hWnd), 100);
    Click(CentreOf(page->GetButtons()->Update().m_hWnd), 100);
    // Restored before the assertions, so a failed ASSERT does not leave the recorder installed.
    CBasePage::SetShellExecute(previous);
    CString support, update;
    GetConfig()->GetSupportUrl(support);
    GetConfig()->GetUpdateUrl(update);
    ASSERT_EQ(2u, g_opened.size());
    EXPECT_EQ(L"open " + std::wstring(support.GetString()), g_opened[0]);
    EXPECT_EQ(L"open " + std::wstring(update.GetString()), g_opened[1]);
}


TEST_F(DrivePageTest, ChoosingGermanRebuildsThePage)
{
    MoveTo(1000, 760);
    TestFrame<CPhotoMainFrame> frame;
    CPhotoPartiPage* old = TopPage(frame);
    ASSERT_TRUE(old);
    HWND oldPage = old->m_hWnd;
    // Handles of the old page and its windows, used later to check that they were destroyed.
    HWND oldNext = old->GetButtons()->Next().m_hWnd;
    HWND oldLabel = old->GetTitleHead().GetLanguageLabel().m_hWnd;
    EXPECT_EQ(L"Next >", TextOf(oldNext));

    // The menu opens on the press; German is the fifth item.
    static MenuKeys menu;
    // The keys are queued before the press because the menu opens on it.
    menu.TypeWhenShown({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    MoveTo(CentreOf(oldLabel));
    // Only a button-down is sent; the menu opens on the press.
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(menu.Done());
    EXPECT_TRUE(menu.seen);
    // Waits up to 5000 for the old page's window to be destroyed.
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(oldPage); }, 5000));

    // The old page and its windows are gone, a new page shows in German.
    EXPECT_FALSE(::IsWindow(oldPage));
    EXPECT_FALSE(::IsWindow(oldNext));
    EXPECT_FALSE(::IsWindow(oldLabel));
    ASSERT_EQ(1u, frame.controller()->GetPages().size());
    CPhotoPartiPage* page = TopPage(frame);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->IsWindowVisible());
    EXPECT_EQ(frame.Client(), RectInParent(page->m_hWnd));
    EXPECT_EQ(L"Weiter >", TextOf(page->GetButtons()->Next().m_hWnd));
    ASSERT_TRUE(page->GetList());
    EXPECT_STREQ(L"Laufwerk", page->GetList()->GetInner()->GetColumn(0)->title.GetString());
    EXPECT_EQ(std::wstring(L"\u00A0DE \u25BC"), page->GetTitleHead().GetLanguageLabel().GetPlainText().GetString());
    EXPECT_FALSE(page->GetButtons()->Back().IsWindowEnabled());
    EXPECT_EQ(L"Orvela Photo Recovery 1.0", TextOf(frame.hwnd()));
    // The choice of German is stored as 7.
    EXPECT_EQ(7u, TestApp().GetProfileInt(L"", L"nSelectLang", 0));
    Screenshot(L"drive-page-german");

    // The program goes on: the new page's Next answers the pointer.
    Glide(CentreOf(page->GetButtons()->Next().m_hWnd));
    // A highlight on hover shows that the new page's buttons get mouse input.
    EXPECT_TRUE(PumpUntil([&] { return page->GetButtons()->Next().IsHighlighted(); }, 1000));
    Glide(ScreenPoint(page->m_hWnd, 400, 300));
}

TEST_F(DrivePageTest, DismissingTheMenuKeepsThePage)
{
    MoveTo(1000, 760);
    TestFrame<CPhotoMainFrame> frame;
    CPhotoPartiPage* page = TopPage(frame);
    ASSERT_TRUE(page);
    HWND label = page->GetTitleHead().GetLanguageLabel().m_hWnd;
    // 12345 as the default shows whether any value exists; the same result after Escape means
    // nothing was written.
    const UINT stored = TestApp().GetProfileInt(L"", L"nSelectLang", 12345);
    static MenuKeys menu;
    menu.TypeWhenShown({VK_ESCAPE});
    MoveTo(CentreOf(label));
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(menu.Done());
    EXPECT_TRUE(menu.seen);
    EXPECT_EQ(page, TopPage(frame));
    EXPECT_TRUE(::IsWindow(label));
    EXPECT_EQ(stored, TestApp().GetProfileInt(L"", L"nSelectLang", 12345));
    // After Escape the label still reads EN.
    EXPECT_EQ(std::wstring(L"\u00A0EN \u25BC"), page->GetTitleHead().GetLanguageLabel().GetPlainText().GetString());
}

}  // namespace
