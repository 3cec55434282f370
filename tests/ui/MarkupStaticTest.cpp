// The markup label drawn through the markup engine: over the brush its
// parent gives static controls, else the button face; its runs in their
// colours and sizes; a hyperlink that the real mouse clicks; new text
// replacing the old.
#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/markup/MarkupControls.h"
#include "toolkit/markup/MarkupDelegate.h"
#include "ui/controls/MarkupStatic.h"

namespace {

using namespace uitest;
using drawtest::Hex;

// How many pixels of a window's client rectangle are near a colour, on the
// screen as it is now.
int CountNear(HWND hWnd, const CRect& r, COLORREF colour, int tolerance = 40)
{
    HBITMAP shot = testshots::CaptureScreen();
    testshots::ScreenPixels screen(shot);
    DeleteObject(shot);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (drawtest::Near(colour, ClientPixel(screen, hWnd, x, y), tolerance)) ++n;
    return n;
}

struct LabelFixture {
    HostWindow host;
    CMarkupStatic label;
    int clicks = 0;

    LabelFixture()
    {
        host.CreateAt(CRect(80, 80, 480, 280));
        label.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(20, 20, 320, 80), &host, 5);
    }
    void OnClick(CTKMarkupObject*, CTKMarkupRoutedEventArgs*) { ++clicks; }
};

TEST(MarkupStaticTest, WithoutTextOnlyTheBackgroundIsPainted)
{
    LabelFixture f;
    CBrush red;
    red.CreateSolidBrush(RGB(200, 20, 20));
    f.host.staticBrush = static_cast<HBRUSH>(red.m_hObject);
    f.label.Invalidate();
    Pump(80);
    EXPECT_EQ(Hex(RGB(200, 20, 20)), Hex(ScreenPixel(f.label.m_hWnd, 150, 30)));
    // A parent without a brush for statics: the button face.
    f.host.staticBrush = nullptr;
    f.label.Invalidate();
    Pump(80);
    const COLORREF face = GetColorManager()->GetColor(COLOR_BTNFACE);
    EXPECT_EQ(Hex(face), Hex(ScreenPixel(f.label.m_hWnd, 150, 30)));
    // A null text leaves the label empty.
    f.label.SetMarkupText(nullptr);
    EXPECT_EQ(nullptr, f.label.GetElement());
    Pump(80);
    EXPECT_EQ(Hex(face), Hex(ScreenPixel(f.label.m_hWnd, 10, 10)));
}

TEST(MarkupStaticTest, RunsAreLaidOutAndDrawnInTheirColours)
{
    LabelFixture f;
    CBrush white;
    white.CreateSolidBrush(RGB(255, 255, 255));
    f.host.staticBrush = static_cast<HBRUSH>(white.m_hObject);
    f.label.SetMarkupText(
        L"<TextBlock FontSize='20'><Run Foreground='#C00000'>Red</Run> <Run Foreground='#0000C0' "
        L"FontWeight='Bold'>Blue</Run></TextBlock>");
    Pump(100);
    Screenshot(L"markup-label-runs");
    const CRect left(0, 0, 40, 60), right(45, 0, 140, 60);
    EXPECT_GT(CountNear(f.label.m_hWnd, left, RGB(192, 0, 0)), 15);
    EXPECT_EQ(0, CountNear(f.label.m_hWnd, left, RGB(0, 0, 192), 30));
    EXPECT_GT(CountNear(f.label.m_hWnd, right, RGB(0, 0, 192)), 15);
    // New text replaces the old.
    f.label.SetMarkupText(L"<TextBlock Foreground='#008000' FontSize='20'>Green</TextBlock>");
    Pump(100);
    EXPECT_EQ(0, CountNear(f.label.m_hWnd, CRect(0, 0, 140, 60), RGB(192, 0, 0), 30));
    EXPECT_GT(CountNear(f.label.m_hWnd, CRect(0, 0, 140, 60), RGB(0, 128, 0)), 15);
}

TEST(MarkupStaticTest, AHyperlinkReactsToTheMouse)
{
    LabelFixture f;
    f.label.SetMarkupText(L"<TextBlock FontSize='16'><Hyperlink>Open the manual</Hyperlink></TextBlock>");
    f.label.AddHandler(CTKMarkupButtonBase::ClickEvent,
                       new CTKMarkupClassDelegate<LabelFixture>(&f, &LabelFixture::OnClick));
    Pump(80);
    MoveTo(ScreenPoint(f.label.m_hWnd, 30, 9), 100);
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_HAND), ::GetCursor());
    Click(ScreenPoint(f.label.m_hWnd, 30, 9));
    EXPECT_EQ(1, f.clicks);
    // Past the text nothing is clicked.
    Click(ScreenPoint(f.label.m_hWnd, 290, 50));
    EXPECT_EQ(1, f.clicks);
}

}  // namespace
