// The skinned frame in system colours: made by every theme but Office 2007,
// its colours by system colour index, caption-button glyphs of 9 or 11
// pixels by the button's width, and a frame drawn into a DIB without
// status-bar edges or corner pictures.
#include <gtest/gtest.h>

#include "tests/common/Screenshot.h"
#include "tests/toolkit/PaintManagerSupport.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/ribbon/RibbonSystemFrameTheme.h"

#include <climits>

namespace {

using namespace painttest;

const COLORREF kPaper = RGB(200, 120, 40);

// The caption colours the theme reads, each made distinct.
const struct {
    int index;
    COLORREF color;
} kCaptionColors[] = {
    {COLOR_ACTIVECAPTION, RGB(10, 40, 160)},         {COLOR_GRADIENTACTIVECAPTION, RGB(90, 150, 230)},
    {COLOR_INACTIVECAPTION, RGB(120, 120, 130)},     {COLOR_GRADIENTINACTIVECAPTION, RGB(180, 185, 200)},
    {COLOR_CAPTIONTEXT, RGB(250, 250, 240)},         {COLOR_INACTIVECAPTIONTEXT, RGB(30, 30, 30)},
};

class SystemFrameTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        for (const auto& c : kCaptionColors) GetColorManager()->SetColor(c.index, c.color);
        theme->RefreshMetrics();
        frame()->RefreshMetrics();
    }
    void TearDown() override
    {
        if (window.m_hWnd) window.DestroyWindow();
        for (const auto& c : kCaptionColors) GetColorManager()->SetColor(c.index, (COLORREF)-1);
        CommandBarTest::TearDown();
    }
    CTKRibbonSystemFrameTheme* frame()
    {
        return dynamic_cast<CTKRibbonSystemFrameTheme*>(theme->GetFramePaintManager());
    }
    // The box of the pixels that are not paper.
    static CRect Ink(const Canvas& canvas, CRect r)
    {
        CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (canvas.Pixel(x, y) != kPaper) {
                    box.left = std::min<int>(box.left, x), box.top = std::min<int>(box.top, y);
                    box.right = std::max<int>(box.right, x + 1), box.bottom = std::max<int>(box.bottom, y + 1);
                }
        return box.left == INT_MAX ? CRect() : box;
    }

    Owned<CTKDefaultTheme> theme;
    CFrameWnd window;
};

TEST_F(SystemFrameTest, MadeOnceAndColouredBySystemColourIndex)
{
    CTKRibbonSystemFrameTheme* made = frame();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, theme->GetFramePaintManager());
    EXPECT_EQ(Hex(RGB(10, 40, 160)), Hex(made->m_clrBorderActive[0]));
    EXPECT_EQ(Hex(RGB(120, 120, 130)), Hex(made->m_clrBorderInactive[0]));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(Hex(RGB(90, 150, 230)), Hex(made->m_clrBorderActive[i])) << i;
        EXPECT_EQ(Hex(RGB(180, 185, 200)), Hex(made->m_clrBorderInactive[i])) << i;
    }
    EXPECT_EQ(Hex(RGB(250, 250, 240)), Hex(made->m_clrCaptionTextActive));
    EXPECT_EQ(Hex(RGB(250, 250, 240)), Hex(made->m_clrCaptionTitleActive));
    EXPECT_EQ(Hex(RGB(30, 30, 30)), Hex(made->m_clrCaptionTextInactive));
    EXPECT_EQ(0, made->m_nFlatFrame);
    // The theme's refresh reaches it.
    GetColorManager()->SetColor(COLOR_ACTIVECAPTION, RGB(1, 2, 3));
    theme->RefreshMetrics();
    EXPECT_EQ(Hex(RGB(1, 2, 3)), Hex(made->m_clrBorderActive[0]));
}

// 20 pixels or less: the 9-pixel glyphs, from 21 the 11-pixel ones, centred;
// the face only while hot or pressed; another command: the face only.
TEST_F(SystemFrameTest, CaptionButtonGlyphsByWidth)
{
    CTKRibbonSystemFrameTheme* made = frame();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(9, CTKRibbonSystemFrameTheme::GetSystemGlyphSize(20));
    EXPECT_EQ(11, CTKRibbonSystemFrameTheme::GetSystemGlyphSize(21));
    for (int id : {SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) {
        int reach[2] = {0, 0};
        for (int width : {20, 21}) {
            const int e = width <= 20 ? 9 : 11;
            const CRect button(0, 0, width, 20);
            const CRect glyph((width - e) / 2, (20 - e) / 2, (width - e) / 2 + e, (20 - e) / 2 + e);
            Canvas canvas(30, 30, kPaper);
            made->DrawFrameCaptionButton(&canvas.dc, button, id, FALSE, FALSE, TRUE);
            const CRect ink = Ink(canvas, CRect(0, 0, 30, 30));
            SCOPED_TRACE(testing::Message() << std::hex << id << std::dec << " width " << width);
            ASSERT_FALSE(ink.IsRectEmpty());
            // Within the glyph square (strokes may spill a pixel).
            CRect allowed = glyph;
            allowed.InflateRect(1, 1);
            EXPECT_TRUE(allowed.left <= ink.left && ink.right <= allowed.right && allowed.top <= ink.top &&
                        ink.bottom <= allowed.bottom)
                << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
            reach[width - 20] = std::max(ink.Width(), ink.Height());
        }
        EXPECT_GT(reach[1], reach[0]) << std::hex << id;  // the larger glyph
    }
    // Another command: nothing at rest, the face only when hot.
    Canvas rest(30, 30, kPaper);
    made->DrawFrameCaptionButton(&rest.dc, CRect(0, 0, 21, 20), SC_CONTEXTHELP, FALSE, FALSE, TRUE);
    EXPECT_TRUE(Ink(rest, CRect(0, 0, 30, 30)).IsRectEmpty());
    Canvas hot(30, 30, kPaper), hotClose(30, 30, kPaper);
    made->DrawFrameCaptionButton(&hot.dc, CRect(0, 0, 21, 20), SC_CONTEXTHELP, TRUE, FALSE, TRUE);
    made->DrawFrameCaptionButton(&hotClose.dc, CRect(0, 0, 21, 20), SC_CLOSE, TRUE, FALSE, TRUE);
    EXPECT_FALSE(Ink(hot, CRect(0, 0, 30, 30)).IsRectEmpty());
    int differ = 0;
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 16; ++x) differ += hot.Pixel(x, y) != hotClose.Pixel(x, y);
    EXPECT_GT(differ, 5);  // the close glyph over the same face
}

// The frame in a DIB: border columns in the caption colours, active and
// inactive; the caption band rendered; beside a frame status bar no edges
// and no corner pictures.
TEST_F(SystemFrameTest, FrameBordersAndCaptionBand)
{
    CTKRibbonSystemFrameTheme* made = frame();
    ASSERT_NE(nullptr, made);
    ASSERT_TRUE(window.CreateEx(0, nullptr, L"Recovery - Photo.jpg", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 650, 450),
                                nullptr, 0));
    CWnd status;
    ASSERT_TRUE(status.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(0, 300, 200, 322), &window, 0xE801));
    made->m_bFrameStatusBar = TRUE;
    made->m_bRoundBottomCorners = TRUE;
    theme->m_bStatusBarVisualStyle = TRUE;
    CTKFrameSkinHook hook(window.m_hWnd, theme);
    hook.UpdateFrameRegion(600, 400, TRUE);
    const int B = hook.m_nBorderWidth;
    ASSERT_EQ(4, B);
    int statusHeight = 0;
    ASSERT_TRUE(hook.HasFrameStatusBar(&statusHeight));
    hook.LayoutCaptionButtons();
    const int cb = hook.GetCaptionHeight();
    for (BOOL active : {TRUE, FALSE}) {
        hook.SetActive(active);
        const COLORREF* c = active ? made->m_clrBorderActive : made->m_clrBorderInactive;
        Canvas canvas(600, 400, kPaper);
        made->DrawFrame(&canvas.dc, &hook);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(Hex(c[x]), Hex(canvas.Pixel(x, 200))) << x << active;
            EXPECT_EQ(Hex(c[x]), Hex(canvas.Pixel(599 - x, 200))) << x << active;
        }
        EXPECT_EQ(Hex(c[0]), Hex(canvas.Pixel(300, 399)));
        EXPECT_EQ(Hex(c[3]), Hex(canvas.Pixel(300, 397)));
        // No bottom-corner picture: the rows run to the edge.
        EXPECT_EQ(Hex(c[0]), Hex(canvas.Pixel(0, 399)));
        EXPECT_EQ(Hex(c[3]), Hex(canvas.Pixel(1, 397)));
        // Beside the status bar only the outermost column.
        const int y = 400 - 4 - statusHeight / 2;
        EXPECT_EQ(Hex(c[0]), Hex(canvas.Pixel(0, y)));
        for (int x = 1; x < 4; ++x) EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(x, y))) << x;
        // The band: every pixel drawn, a fifth of the way down near the
        // system's caption colour (markup reads the Windows colours).
        EXPECT_EQ(0, [&] {
            int n = 0;
            for (int yy = 0; yy < cb; ++yy) n += canvas.Pixel(300, yy) == kPaper;
            return n;
        }());
        const COLORREF band = canvas.Pixel(300, cb / 5);
        EXPECT_TRUE(Near(band, ::GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION), 40)) << Hex(band);
        if (active) {
            testshots::SaveBitmapPng(canvas.bitmap, testshots::PathFromEnv("ORVELA_TEST_OUTPUT") + L"\\" +
                                                        drawtest::ShotName(L"ribbon-system-frame"));
        }
    }

    status.DestroyWindow();
}

}  // namespace
