// Theme images: the INI reader on the program's theme and on one written for
// the tests, element pictures and their cache, and nine-part drawing checked
// pixel by pixel on a picture whose every pixel tells where it came from.
#include <gtest/gtest.h>

#include "tests/toolkit/DrawingSupport.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/images/ResourceImages.h"

namespace {

using drawtest::Canvas;
using drawtest::Hex;
using drawtest::Module;

// A default-constructed image set finds and loads the program's theme INI without SetHandle.
TEST(ThemeIniTest, TheProgramsThemeIsFoundAndReadsAsShipped)
{
    CTKResourceImages images;
    ASSERT_TRUE(images.IsIniLoaded());
    EXPECT_STREQ(L"OFFICE2007AQUA_INI", images.GetIniName());
    struct Row {
        const wchar_t* section;
        const wchar_t* key;
        COLORREF color;
    };
    // Shipped colours, compared as Hex so a failure prints readable values.
    const Row rows[] = {
        {L"Window", L"TooltipLight", RGB(255, 255, 255)},  {L"Window", L"TooltipDark", RGB(228, 228, 240)},
        {L"Window", L"TooltipBorder", RGB(118, 118, 118)}, {L"Window", L"ButtonFace", RGB(219, 218, 228)},
        {L"Window", L"HighlightSelected", RGB(209, 219, 237)}, {L"Window", L"HighlightChecked", RGB(173, 187, 214)},
        {L"Window", L"WindowFrame", RGB(124, 124, 148)},   {L"Controls", L"GroupBoxFrame", RGB(161, 160, 187)},
        {L"TabManager", L"FrameBorder", RGB(124, 124, 148)}, {L"TabManager", L"DarkShadow", RGB(124, 124, 148)},
        {L"TabManager", L"LightShadow", RGB(124, 124, 148)}, {L"TabManager", L"AccessHeader", RGB(210, 210, 210)},
        {L"TabManager", L"AccessBorder", RGB(111, 112, 116)}, {L"Ribbon", L"RibbonFace", RGB(210, 210, 210)},
        {L"Ribbon", L"TabNormalText", RGB(9, 32, 97)},     {L"Ribbon", L"TabSelectedText", RGB(9, 32, 97)},
        // backstage and application-menu pictures
        {L"Ribbon", L"BackstageMenuTextColor", RGB(21, 66, 139)},
        {L"Ribbon", L"RecentFileListBackground", RGB(244, 248, 253)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Hex(row.color), Hex(images.GetImageColor(row.section, row.key))) << row.key;
    EXPECT_EQ(0, images.GetImageInt(L"Global", L"PremultiplyImages", 0));
    // Element names are mapped through the INI to resource names, whatever their case. An unmapped
    // name comes back unchanged.
    EXPECT_STREQ(L"OFFICE2007AQUA_PUSHBUTTON_BMP", images.GetImageFileName(L"PushButton"));
    EXPECT_STREQ(L"OFFICE2007AQUA_TOOLTIPFRAME_BMP", images.GetImageFileName(L"TOOLTIPFRAME"));
    EXPECT_STREQ(L"TABCONTROLPAGE", images.GetImageFileName(L"TABCONTROLPAGE"));  // not mapped
}

TEST(ThemeIniTest, LinesCommentsSectionsAndValues)
{
    CTKResourceImages images;
    // The given name "TEST.INI" is kept with its dot turned into an underscore, as GetIniName
    // shows.
    images.SetHandle(Module(), L"TEST.INI");
    EXPECT_STREQ(L"TEST_INI", images.GetIniName());
    ASSERT_TRUE(images.IsIniLoaded());
    // Section and key names match without regard to case.
    EXPECT_EQ(RGB(228, 228, 240), images.GetImageColor(L"window", L"tooltipdark"));  // a comment follows
    EXPECT_STREQ(L"10 20 30", images.GetProfileString(L"Window", L"Spaced"));
    // Colour components separated by blanks are read, as the string value above shows.
    EXPECT_EQ(RGB(10, 20, 30), images.GetImageColor(L"Window", L"Spaced"));
    // A value with fewer than three components fills the rest with 0.
    EXPECT_EQ(RGB(7, 0, 0), images.GetImageColor(L"Window", L"Partial"));
    EXPECT_EQ(42, images.GetImageInt(L"Window", L"Number", -1));
    EXPECT_EQ(CRect(1, 2, 3, 4), images.GetImageRect(L"Window", L"Rect"));
    EXPECT_STREQ(L"YES", images.GetProfileString(L"Window", L"Indented"));
    // Only the first section of a name is read; a header with blanks after
    // its ']' is no header; a last line without its line end is not read.
    EXPECT_STREQ(L"", images.GetProfileString(L"Window", L"OnlyInSecond"));
    EXPECT_STREQ(L"", images.GetProfileString(L"Trailing", L"Hidden"));
    EXPECT_STREQ(L"", images.GetProfileString(L"Images", L"Last"));
    // A missing key gives back the caller's default.
    EXPECT_EQ(RGB(1, 2, 3), images.GetImageColor(L"Window", L"Missing", RGB(1, 2, 3)));
    EXPECT_EQ(CRect(9, 9, 9, 9), images.GetImageRect(L"Nowhere", L"Rect", CRect(9, 9, 9, 9)));

    // A named INI that does not exist is not replaced by another.
    images.SetHandle(Module(), L"NO_SUCH_INI");
    // After a failed SetHandle no INI is loaded at all; the earlier one is not kept.
    EXPECT_FALSE(images.IsIniLoaded());
    EXPECT_EQ(5, images.GetImageInt(L"Window", L"Number", 5));
    // Without an INI an element name that is itself a resource still loads.
    EXPECT_NE(nullptr, images.LoadFile(L"TEST_FRAMES_PNG"));
}

TEST(ThemeImageTest, ElementsAreCachedMissingOnesAreNot)
{
    CTKResourceImages images;
    images.SetHandle(Module(), L"TEST_INI");
    // Frames is resolved through the test INI to a 22-pixel-wide strip of five frames.
    CTKResourceImage* frames = images.LoadFile(L"Frames");
    ASSERT_NE(nullptr, frames);
    // The second load returns the same object, so elements are cached by name.
    EXPECT_EQ(frames, images.LoadFile(L"Frames"));
    // 110 rows make five stacked frames of 22 by 22.
    EXPECT_EQ(CSize(22, 110), frames->GetExtent());
    EXPECT_FALSE(frames->IsAlphaImage());
    // Frame 2 of 5 runs from rows 2 × 22 = 44 to 66.
    EXPECT_EQ(CRect(0, 44, 22, 66), frames->GetSource(2, 5));
    EXPECT_EQ(nullptr, images.LoadFile(L"Missing"));
    // A second failed load is still null, so nothing was cached for the failure.
    EXPECT_EQ(nullptr, images.LoadFile(L"Missing"));
    EXPECT_EQ(nullptr, images.LoadFile(nullptr));
    // RemoveAll empties the cache, and loading again builds the element anew.
    images.RemoveAll();
    EXPECT_NE(nullptr, images.LoadFile(L"Frames"));
}

// The source pixel a drawn pixel came from (frame pictures: red 10x + 5,
// green 10y + 5).
CPoint SourceOf(COLORREF c)
{
    // Inverts the frame picture's encoding, where red = 10x + 5 and green = 10y + 5 within a
    // frame. For example, red 45 and green 175 give (4, 17). Blue marks the frame: 50 for frame 1
    // and 200 for frame 4, as the tests check.
    return CPoint((GetRValue(c) - 5) / 10, (GetGValue(c) - 5) / 10);
}

// Loads the test INI's Frames element before each test. A null result stops the test in SetUp.
class NinePartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        images.SetHandle(Module(), L"TEST_INI");
        frames = images.LoadFile(L"Frames");
        ASSERT_NE(nullptr, frames);
    }
    CTKResourceImages images;
    CTKResourceImage* frames = nullptr;
};

TEST_F(NinePartTest, CornersKeepTheirSizeEdgesAndCentreStretch)
{
    Canvas canvas(100, 30);
    // Draws a 100 by 30 target from one 22 by 22 frame with margins of 4.
    frames->DrawImage(&canvas.dc, CRect(0, 0, 100, 30), frames->GetSource(1, 5), CRect(4, 4, 4, 4));
    for (int y = 0; y < 30; ++y) {
        int lastX = -1;
        for (int x = 0; x < 100; ++x) {
            COLORREF c = canvas.Pixel(x, y);
            ASSERT_EQ(50, GetBValue(c)) << x << "," << y;  // frame 1
            CPoint s = SourceOf(c);
            // Corners are copied one to one. Target columns 96 to 99 take source 18 to 21 (x −
            // 78), and rows 26 to 29 take source 18 to 21 (y − 8). The middle comes from source 4
            // to 17.
            CPoint expected(x < 4 ? x : x >= 96 ? x - 78 : -1, y < 4 ? y : y >= 26 ? y - 8 : -1);
            if (expected.x >= 0) {
                EXPECT_EQ(expected.x, s.x) << x << "," << y;
            } else {
                EXPECT_TRUE(s.x >= 4 && s.x <= 17) << x << "," << y << " from " << s.x;
            }
            if (expected.y >= 0) {
                EXPECT_EQ(expected.y, s.y) << x << "," << y;
            } else {
                EXPECT_TRUE(s.y >= 4 && s.y <= 17) << x << "," << y << " from " << s.y;
            }
            // Source columns never go backwards along a row, so stretching keeps the pixels in
            // order.
            EXPECT_GE(s.x, lastX);
            lastX = s.x;
        }
    }
}

TEST_F(NinePartTest, SmallTargetsScaleTheMargins)
{
    // 6 x 6 with margins 4: left 3, right 3, top 3, bottom 4; the bottom
    // band (drawn later) covers row 2 of the top band.
    Canvas canvas(6, 6);
    frames->DrawImage(&canvas.dc, CRect(0, 0, 6, 6), frames->GetSource(0, 5), CRect(4, 4, 4, 4));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            CPoint s = SourceOf(canvas.Pixel(x, y));
            // Within the 6 by 6 target, columns 0 to 2 come from the left margin and columns 3 to
            // 5 from the right margin, source 18 to 21.
            if (x < 3) {
                EXPECT_TRUE(s.x >= 0 && s.x <= 3) << x << "," << y;
            } else {
                EXPECT_TRUE(s.x >= 18 && s.x <= 21) << x << "," << y;
            }
            if (y < 2) {
                EXPECT_TRUE(s.y >= 0 && s.y <= 3) << x << "," << y;
            } else {
                // The bottom band's rows 2 to 5 come from source rows 18 to 21, that is y + 16.
                EXPECT_EQ(y + 16, s.y) << x << "," << y;
            }
        }
    // Margins 4 above and 3 below over 6 rows: three rows each.
    Canvas uneven(22, 6);
    frames->DrawImage(&uneven.dc, CRect(0, 0, 22, 6), frames->GetSource(0, 5), CRect(0, 4, 0, 3));
    // Column 7 is drawn from the centre, because the side margins are 0. Rows 3 to 5 map to source
    // rows 19 to 21, the frame's last three.
    for (int y = 3; y < 6; ++y) EXPECT_EQ(y + 16, SourceOf(uneven.Pixel(7, y)).y) << y;
    EXPECT_LE(SourceOf(uneven.Pixel(7, 2)).y, 3);
}

TEST_F(NinePartTest, ATargetOfTheSourceSizeIsDrawnInOnePiece)
{
    Canvas canvas(30, 30, RGB(0, 0, 0));
    // The target is 22 by 22, the frame's own size, so source pixel (x, y) lands at (x + 4, y + 4)
    // unchanged. Blue 200 marks frame 4.
    frames->DrawImage(&canvas.dc, CRect(4, 4, 26, 26), frames->GetSource(4, 5), CRect(4, 4, 4, 4));
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 22; ++x)
            ASSERT_EQ(RGB(10 * x + 5, 10 * y + 5, 200), canvas.Pixel(x + 4, y + 4)) << x << "," << y;
    // Pixels just outside the target keep the canvas colour.
    EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(3, 3));
    EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(26, 26));
    // Bottom margins larger than the frame: nothing at all.
    Canvas none(30, 30, RGB(0, 0, 0));
    // 12 + 12 = 24 rows of top and bottom margin over a 22-row frame.
    frames->DrawImage(&none.dc, CRect(0, 0, 30, 30), frames->GetSource(0, 5), CRect(0, 12, 0, 12));
    EXPECT_EQ(RGB(0, 0, 0), none.Pixel(15, 15));
}

TEST_F(NinePartTest, MagentaIsLeftOutInBothTransparentWays)
{
    CTKResourceImage* magenta = images.LoadFile(L"Magenta");
    ASSERT_NE(nullptr, magenta);
    // Flags 0 and 1 select the two transparent ways. Both must skip the magenta pixels and draw
    // the rest.
    for (DWORD flags : {0u, 1u}) {
        Canvas canvas(30, 30, RGB(0, 40, 80));
        magenta->DrawImageEx(&canvas.dc, CRect(4, 4, 48, 26), magenta->GetSource(), CRect(0, 0, 0, 0),
                             RGB(255, 0, 255), flags);
        SCOPED_TRACE(flags);
        EXPECT_EQ(RGB(0, 40, 80), canvas.Pixel(4, 4));
        EXPECT_EQ(RGB(0, 40, 80), canvas.Pixel(5, 24));
        EXPECT_EQ(RGB(255, 128, 0), canvas.Pixel(20, 15));
    }
    // With -1 the magenta is drawn.
    Canvas opaque(30, 30, RGB(0, 40, 80));
    // A transparent colour of (COLORREF)-1 means none, so magenta is copied like any other colour.
    magenta->DrawImageTransparent(&opaque.dc, CRect(0, 0, 22, 22), magenta->GetSource(), CRect(), (COLORREF)-1);
    EXPECT_EQ(RGB(255, 0, 255), opaque.Pixel(0, 0));
}

// A picture of two 12 x 10 frames: margins 4 left and 3 right of distinct
// pixels (one magenta corner); between them frame 0's columns are alike row
// by row (row 5 magenta), frame 1's are not.
HBITMAP BandPicture()
{
    Canvas picture(12, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 12; ++x) {
            // The row within the frame. Frame 0 spans rows 0 to 9 and frame 1 rows 10 to 19.
            const int row = y % 10;
            COLORREF c = RGB(10 * x + 5, 10 * row + 5, 150);
            // Middle columns 4 to 8. In frame 0 their colour depends only on the row, with row 5
            // magenta. In frame 1 it changes with the column.
            if (x >= 4 && x < 9) c = y < 10 ? (row == 5 ? RGB(255, 0, 255) : RGB(20 * row, 100, 50)) : RGB(x, row, 90);
            // Pixel (0, 0) of each frame is magenta, inside the left margin.
            if (x == 0 && row == 0) c = RGB(255, 0, 255);
            picture->SetPixel(x, y, c);
        }
    // Copies the canvas into a 32-bit DIB section of its own, which is handed to SetBitmap while
    // the canvas is destroyed on return.
    HBITMAP copy = CreateDIBSection32(nullptr, 12, 20);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(copy);
    dc.BitBlt(0, 0, 12, 20, &picture.dc, 0, 0, SRCCOPY);
    dc.SelectObject(old);
    return copy;
}

TEST_F(NinePartTest, KeptTransparentDrawingsMatchTheAlphaWayAtEveryWidthAndClip)
{
    // The transparent way keeps a drawing per size, a picture with alike
    // middle columns at its narrowest; the alpha way draws afresh.
    CTKResourceImage band(&images);
    band.SetBitmap(BandPicture(), FALSE);
    ASSERT_EQ(CSize(12, 20), band.GetExtent());
    const CRect margins(4, 2, 3, 2);
    const CRect clips[] = {{0, 0, 400, 40}, {6, 3, 30, 9}, {25, 0, 400, 40}};
    // Frame 0 is visited again after frame 1. The second pass then meets drawings kept from the
    // first, and they must still match.
    for (int frame : {0, 1, 0}) {
        // Width 8 leaves one middle column past the margins of 4 + 3. Width 300 stretches the
        // middle far.
        for (int width : {8, 12, 17, 40, 300}) {
            for (const CRect& clip : clips) {
                SCOPED_TRACE("frame " + std::to_string(frame) + " width " + std::to_string(width) + " clip " +
                             std::to_string(clip.left));
                // A 15-row target from a 10-row frame with top and bottom margins of 2.
                const CRect target(2, 1, 2 + width, 16);
                Canvas kept(310, 20, RGB(0, 40, 80)), fresh(310, 20, RGB(0, 40, 80));
                kept->IntersectClipRect(&clip);
                fresh->IntersectClipRect(&clip);
                // The kept way and the alpha way (flag 1) draw onto identical canvases under the
                // same clip. Every pixel must agree.
                band.DrawImageTransparent(&kept.dc, target, band.GetSource(frame, 2), margins, RGB(255, 0, 255));
                band.DrawImageEx(&fresh.dc, target, band.GetSource(frame, 2), margins, RGB(255, 0, 255), 1);
                for (int y = 0; y < 20; ++y)
                    for (int x = 0; x < 310; ++x)
                        ASSERT_EQ(Hex(fresh.Pixel(x, y)), Hex(kept.Pixel(x, y))) << x << "," << y;
            }
        }
    }
}

TEST(ThemeImageTest, OversizedPicturesAreNotDrawnAndAlphaIsPremultipliedOnce)
{
    CTKResourceImages images;
    CTKResourceImage big(&images);
    // A 600-pixel-wide picture drawn into a 20-pixel target leaves the canvas as it was.
    big.SetBitmap(CreateDIBSection32(nullptr, 600, 10), FALSE);
    ASSERT_EQ(CSize(600, 10), big.GetExtent());
    Canvas canvas(20, 10, RGB(9, 9, 9));
    big.DrawImage(&canvas.dc, CRect(0, 0, 20, 10), big.GetSource(), CRect());
    EXPECT_EQ(RGB(9, 9, 9), canvas.Pixel(5, 5));

    BYTE* bits = nullptr;
    HBITMAP alpha = CreateDIBSection32(nullptr, 1, 1, &bits);
    // In the 32-bit DIB the bytes run blue, green, red, alpha, so this pixel has blue 200 at alpha
    // 128.
    bits[0] = 200;
    bits[3] = 128;
    CTKResourceImage image(&images);
    image.SetBitmap(alpha, TRUE);
    ASSERT_TRUE(image.IsAlphaImage());
    image.Premultiply();
    image.Premultiply();
    // 200 × 128 / 255 gives 100. A second premultiply would have halved it again, so 100 shows the
    // second call changed nothing.
    EXPECT_EQ(100, reinterpret_cast<BYTE*>(image.m_pBits)[0]);
    Canvas blended(1, 1, RGB(0, 0, 0));
    image.DrawImage(&blended.dc, CRect(0, 0, 1, 1), image.GetSource(), CRect());
    // Over black, the premultiplied blue 100 comes through as about 100.
    EXPECT_TRUE(drawtest::Near(RGB(0, 0, 100), blended.Pixel(0, 0)));
}

}  // namespace
