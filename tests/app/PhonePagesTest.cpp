// The phone mode: the home page's fifth button opens the welcome face with
// its pictures and the help text, whose two green links open the USB
// debugging and the connection help pages (through the pages' shell seam);
// Next lists the image drives (USB disks here) on the phone page, whose
// Refresh makes the list again over the same rectangle; Back returns to
// the face and then home; without image drives Next says there is no device
// and a Refresh leaves an empty list that says so. Screenshots in
// test-output.
#include <gtest/gtest.h>

#include "app/pages/AndroidPages.h"
#include "app/pages/HomePage.h"
#include "engine/model/ResString.h"
#include "platform/ImageDisks.h"
#include "tests/app/PageTestSupport.h"
#include "tests/app/ScanTestSupport.h"
#include "ui/ResourceImage.h"
#include "ui/controls/DRToolbar.h"
#include "ui/lists/DiskListCtrl.h"

#include <string>
#include <vector>

namespace {

using namespace pagetest;

std::vector<std::wstring> g_opened;
HINSTANCE WINAPI RecordOpen(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT)
{
    g_opened.push_back(std::wstring(verb ? verb : L"") + L" " + (file ? file : L""));
    return reinterpret_cast<HINSTANCE>(42);
}

bool LinkGreen(COLORREF c)
{
    // #87AC37 as the text's ClearType edges leave it.
    return GetGValue(c) > 140 && GetGValue(c) > GetRValue(c) + 20 && GetGValue(c) > GetBValue(c) + 60;
}

CAndroidRecoveryFace* OpenFace(TestFrame<CDRMainFrame>& frame)
{
    auto* home = dynamic_cast<CDRPageHome2*>(frame.controller()->GetTopPage());
    if (!home) return nullptr;
    Click(CentreOf(home->GetModeButton(4).m_hWnd), 100);
    PumpUntil([&] { return frame.controller()->GetPages().size() == 2; }, 5000);
    return dynamic_cast<CAndroidRecoveryFace*>(frame.controller()->GetTopPage());
}

TEST(PhonePagesTest, TheFaceShowsItsPicturesAndOpensTheHelpLinks)
{
    MoveTo(1000, 760);
    TestFrame<CDRMainFrame> frame;
    CAndroidRecoveryFace* face = OpenFace(frame);
    ASSERT_TRUE(face);
    const int x0 = frame.Client().Width() / 2;
    EXPECT_EQ(CPoint(x0 + 150, 465), RectInParent(face->GetNextButton().m_hWnd).TopLeft());
    EXPECT_EQ(CPoint(x0 + 90, 465), RectInParent(face->GetBackButton().m_hWnd).TopLeft());
    EXPECT_EQ(CRect(x0 + 28, 420, x0 + 348, 464), RectInParent(face->GetHelpText().m_hWnd));
    for (int i = 0; i < CAndroidRecoveryFace::ImageCount; ++i)
        ASSERT_TRUE(face->GetImage(i) && face->GetImage(i)->GetImage()) << i;
    EXPECT_EQ(200, face->GetImage(CAndroidRecoveryFace::ImagePhone)->GetWidth());
    EXPECT_EQ(207, face->GetImage(CAndroidRecoveryFace::ImageLaptop)->GetHeight());
    Pump(300);
    auto shot = Screenshot(L"phone-face");
    // The phone's dark shell, the laptop's dark screen bar, the page's grey
    // between them, the banner above.
    auto dark = [&](int x, int y) {
        COLORREF c = ClientPixel(*shot, face->m_hWnd, x, y);
        return GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
    };
    EXPECT_TRUE(dark(x0 - 322 + 16, 166 + 170));
    EXPECT_TRUE(dark(x0 + 40 + 145, 207 + 28));
    EXPECT_FALSE(dark(x0 + 20, 180));
    EXPECT_EQ(RGB(54, 54, 54), ClientPixel(*shot, face->m_hWnd, 2 * x0 - 3, 0));

    // The links' green: the first green pixel from the top belongs to
    // "enable USB debugging", the last from the bottom to "connect the
    // Android device".
    HWND help = face->GetHelpText().m_hWnd;
    CRect r = ClientOf(help);
    POINT firstGreen = {-1, -1}, lastGreen = {-1, -1};
    int greens = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            if (LinkGreen(ClientPixel(*shot, help, x, y))) {
                if (firstGreen.x < 0) firstGreen = {x, y};
                lastGreen = {x, y};
                ++greens;
            }
    ASSERT_GT(greens, 40) << "no green links";
    CBasePage::ShellExecuteProc previous = CBasePage::SetShellExecute(&RecordOpen);
    g_opened.clear();
    Click(ScreenPoint(help, firstGreen.x, firstGreen.y), 150);
    Click(ScreenPoint(help, lastGreen.x, lastGreen.y), 150);
    CBasePage::SetShellExecute(previous);
    ASSERT_EQ(2u, g_opened.size());
    EXPECT_EQ(L"open https://www.orvelarecovery.com/enable-usb-debugging/", g_opened[0]);
    EXPECT_EQ(L"open https://www.orvelarecovery.com/usb-connect-android-device-to-pc/", g_opened[1]);
}

TEST(PhonePagesTest, NextListsTheImageDrivesAndRefreshKeepsTheList)
{
    MoveTo(1000, 760);
    TestFrame<CDRMainFrame> frame;
    CAndroidRecoveryFace* face = OpenFace(frame);
    ASSERT_TRUE(face);
    Click(CentreOf(face->GetNextButton().m_hWnd), 100);
    ASSERT_TRUE(PumpUntil([&] { return frame.controller()->GetPages().size() == 3; }, 5000))
        << "the image drives are USB disks: the page opens";
    auto* page = dynamic_cast<CAndroidPartiPage*>(frame.controller()->GetTopPage());
    ASSERT_TRUE(page);
    EXPECT_FALSE(face->IsWindowVisible());
    EXPECT_STREQ(L"Android Recovery", page->GetHeader()->GetTitle());
    ASSERT_TRUE(page->GetList());
    const int rows = page->GetList()->GetInner()->GetModel()->GetRowCount();
    EXPECT_GT(rows, 0);
    const CRect listRect = RectInParent(page->GetList()->m_hWnd);
    Screenshot(L"phone-page");

    // Refresh: a new list over the same rectangle, the same drives.
    HWND oldList = page->GetList()->m_hWnd;
    Click(CentreOf(::GetDlgItem(page->GetToolbar()->m_hWnd, IDC_REFRESH_DEVICES)), 150);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(oldList); }, 5000));
    ASSERT_TRUE(page->GetList());
    EXPECT_EQ(listRect, RectInParent(page->GetList()->m_hWnd));
    EXPECT_EQ(rows, page->GetList()->GetInner()->GetModel()->GetRowCount());

    // Back to the face, Back again home.
    Click(CentreOf(page->GetButtons()->Back().m_hWnd), 100);
    ASSERT_TRUE(PumpUntil([&] { return frame.controller()->GetPages().size() == 2; }, 5000));
    EXPECT_EQ(face, frame.controller()->GetTopPage());
    EXPECT_TRUE(face->IsWindowVisible());
    Click(CentreOf(face->GetBackButton().m_hWnd), 100);
    ASSERT_TRUE(PumpUntil([&] { return frame.controller()->GetPages().size() == 1; }, 5000));
    EXPECT_TRUE(frame.controller()->GetTopPage()->IsWindowVisible());
}

// The image drives as the tests' disks for the life of the object: off, the
// program sees no device at all (the variable is read on every look-up).
class NoImageDrives {
public:
    NoImageDrives() { SetEnvironmentVariableW(kImageDisksVariable, L"0"); }
    ~NoImageDrives() { SetEnvironmentVariableW(kImageDisksVariable, L"1"); }
};

// Without a device the face's Next says so and the face stays; the phone
// page's Refresh after its drives went leaves an empty list that says no
// card or device is found, and the next Refresh lists them again.
TEST(PhonePagesTest, NoDeviceOnNextAndAnEmptyListAfterRefresh)
{
    ASSERT_TRUE(ImageDisksEnabled()) << "the tests set " << CStringA(kImageDisksVariable).GetString() << "=1";
    MoveTo(1000, 760);
    TestFrame<CDRMainFrame> frame;
    CAndroidRecoveryFace* face = OpenFace(frame);
    ASSERT_TRUE(face);
    {
        NoImageDrives none;
        scantest::BoxAnswerer boxes;
        Click(CentreOf(face->GetNextButton().m_hWnd), 100);
        EXPECT_TRUE(WaitUntil([&] { Pump(20); return !boxes.Texts().empty(); }, 5000));
        EXPECT_EQ(std::vector<std::wstring>{LoadResString(382)}, boxes.Texts());
        EXPECT_EQ(2u, frame.controller()->GetPages().size());
        EXPECT_EQ(face, frame.controller()->GetTopPage());
    }

    Click(CentreOf(face->GetNextButton().m_hWnd), 100);
    ASSERT_TRUE(PumpUntil([&] { return frame.controller()->GetPages().size() == 3; }, 5000));
    auto* page = dynamic_cast<CAndroidPartiPage*>(frame.controller()->GetTopPage());
    ASSERT_TRUE(page && page->GetList());
    const int rows = page->GetList()->GetInner()->GetModel()->GetRowCount();
    ASSERT_GT(rows, 0);
    auto refresh = [&] {
        HWND oldList = page->GetList()->m_hWnd;
        Click(CentreOf(::GetDlgItem(page->GetToolbar()->m_hWnd, IDC_REFRESH_DEVICES)), 150);
        return PumpUntil([&] { return !::IsWindow(oldList) && page->GetList(); }, 5000);
    };
    {
        NoImageDrives none;
        ASSERT_TRUE(refresh());
    }
    CDiskListCtrlInner* inner = page->GetList()->GetInner();
    EXPECT_EQ(0, inner->GetModel()->GetRowCount());
    EXPECT_EQ(LoadResString(381), std::wstring(inner->m_emptyText));
    inner->UpdateWindow();
    Pump(100);
    auto shot = Screenshot(L"phone-page-no-device");
    // The text, black and centred in the empty list.
    const CRect area = ClientOf(inner->m_hWnd);
    int ink = 0;
    for (int y = area.Height() / 2 - 12; y < area.Height() / 2 + 12; ++y)
        for (int x = 0; x < area.right; ++x) ink += GetRValue(ClientPixel(*shot, inner->m_hWnd, x, y)) < 90;
    EXPECT_GT(ink, 30) << "no text in the empty list";

    ASSERT_TRUE(refresh());
    EXPECT_EQ(rows, page->GetList()->GetInner()->GetModel()->GetRowCount());
}

}  // namespace
