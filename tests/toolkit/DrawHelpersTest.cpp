// Drawing helpers checked in DIB sections: gradients through the system and
// through the banded fill, the off-screen buffers, the scoped wrappers, colour
// conversion and the small text and window helpers.
#include <gtest/gtest.h>

#include "tests/toolkit/DrawingSupport.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"

namespace {

using drawtest::Canvas;
using drawtest::Hex;
using drawtest::Near;

// Draws without the system's GradientFill for the life of the object.
struct BandedOnly {
    // The system's GradientFill pointer is copied when the object is built, before the constructor
    // clears it, and the destructor puts that copy back. Later fills, and later tests, then use
    // the system path again. A nested BandedOnly saves null and restores null, so only the
    // outermost one brings the system fill back.
    CTKDrawHelpers::GradientFillProc saved = GetDrawHelpers()->m_pfnGradientFill;
    BandedOnly() { GetDrawHelpers()->m_pfnGradientFill = nullptr; }
    ~BandedOnly() { GetDrawHelpers()->m_pfnGradientFill = saved; }
};

// Largest channel difference between two canvases over a rectangle.
int MaxDifference(const Canvas& a, const Canvas& b, const CRect& r)
{
    // Starts at 0, so an empty rectangle reports no difference. The rectangle is half-open: right
    // and bottom are excluded.
    int worst = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF p = a.Pixel(x, y), q = b.Pixel(x, y);
            // Takes the largest absolute per-channel difference. For example, (250,10,0) against
            // (249,10,2) gives 2.
            worst = std::max({worst, std::abs(GetRValue(p) - GetRValue(q)), std::abs(GetGValue(p) - GetGValue(q)),
                              std::abs(GetBValue(p) - GetBValue(q))});
        }
    return worst;
}

TEST(GradientTest, SystemFillMatchesTheBandedFill)
{
    // Without the system function, both canvases would take the banded path and the comparison
    // would prove nothing.
    ASSERT_NE(nullptr, GetDrawHelpers()->m_pfnGradientFill);
    // The 200x40 rectangle sits inside a 210x50 white canvas, so a white margin is left on every
    // side for checking overdraw.
    const CRect rect(3, 2, 203, 42);
    for (BOOL horizontal : {TRUE, FALSE}) {
        Canvas system(210, 50), banded(210, 50);
        GetDrawHelpers()->GradientFill(&system.dc, rect, RGB(250, 10, 0), RGB(0, 128, 255), horizontal);
        {
            // Scoped to this block, so the next loop pass draws `system` with the system fill
            // again.
            BandedOnly noSystem;
            GetDrawHelpers()->GradientFill(&banded.dc, rect, RGB(250, 10, 0), RGB(0, 128, 255), horizontal);
        }
        // Both paths may differ by at most one step per channel anywhere in the rectangle.
        EXPECT_LE(MaxDifference(system, banded, rect), 1) << (horizontal ? "horizontal" : "vertical");
        EXPECT_EQ(RGB(255, 255, 255), banded.Pixel(2, 1));  // nothing outside the rectangle
        // The first pixel of the rectangle carries the start colour exactly, in both directions.
        EXPECT_EQ(RGB(250, 10, 0), banded.Pixel(3, 2));
    }
}

TEST(GradientTest, EqualColoursAndEmptyRectanglesFillSolidOrNothing)
{
    Canvas canvas(20, 10);
    // With equal colours the whole rectangle, down to its last pixel (19,9), is the one colour.
    GetDrawHelpers()->GradientFill(&canvas.dc, CRect(0, 0, 20, 10), RGB(1, 2, 3), RGB(1, 2, 3), TRUE);
    EXPECT_EQ(RGB(1, 2, 3), canvas.Pixel(19, 9));
    // A zero-width rectangle (left and right both 5) draws nothing. Neither does the null
    // rectangle on the next line. The check at (5,5) covers both.
    GetDrawHelpers()->GradientFill(&canvas.dc, CRect(5, 5, 5, 9), RGB(9, 9, 9), RGB(200, 0, 0), TRUE);
    GetDrawHelpers()->GradientFill(&canvas.dc, nullptr, RGB(9, 9, 9), RGB(200, 0, 0), TRUE);
    EXPECT_EQ(RGB(1, 2, 3), canvas.Pixel(5, 5));
}

TEST(GradientTest, TwoClippedHalvesLookLikeOneGradient)
{
    // Both canvases take the banded path, so any difference comes from the clipping alone.
    BandedOnly noSystem;
    const CRect rect(0, 0, 101, 20);
    for (BOOL horizontal : {TRUE, FALSE}) {
        Canvas whole(101, 20), halves(101, 20);
        CTKDrawHelpers* h = GetDrawHelpers();
        h->GradientFillClipped(&whole.dc, rect, RGB(0, 0, 0), RGB(200, 100, 255), horizontal, nullptr);
        CRect first = rect, second = rect;
        // Splits at column 50 of 101, or row 10 of 20. Each half is drawn with the full rectangle
        // as the gradient's extent and the half as the clip, so its colours must match the same
        // pixels of the whole.
        if (horizontal) first.right = second.left = 50;
        else first.bottom = second.top = 10;
        h->GradientFillClipped(&halves.dc, rect, RGB(0, 0, 0), RGB(200, 100, 255), horizontal, first);
        h->GradientFillClipped(&halves.dc, rect, RGB(0, 0, 0), RGB(200, 100, 255), horizontal, second);
        // A tolerance of 2 per channel is allowed at the join.
        EXPECT_LE(MaxDifference(whole, halves, rect), 2) << (horizontal ? "horizontal" : "vertical");
    }
}

TEST(GradientTest, AGradientObjectPlacesItsMiddleColour)
{
    BandedOnly noSystem;
    CTKPaintManagerColorGradient plain, shifted;
    // Only two colours are given, so the gradient runs straight from white to the dark blue.
    plain.SetStandardValue(RGB(255, 255, 255), RGB(0, 0, 100));
    // The third argument, 0.25, gives the middle colour's blend factor.
    shifted.SetStandardValue(RGB(255, 255, 255), RGB(0, 0, 100), 0.25f);
    Canvas a(11, 4), b(11, 4), c(11, 4);
    GetDrawHelpers()->GradientFillGradient(&a.dc, CRect(0, 0, 11, 4), plain, TRUE);
    GetDrawHelpers()->GradientFillClipped(&b.dc, CRect(0, 0, 11, 4), RGB(255, 255, 255), RGB(0, 0, 100), TRUE, nullptr);
    // A plain gradient object must draw exactly what a two-colour clipped fill with no clip draws.
    EXPECT_EQ(0, MaxDifference(a, b, CRect(0, 0, 11, 4)));
    // Width 11: the first part (light to middle) takes 6 columns.
    GetDrawHelpers()->GradientFillGradient(&c.dc, CRect(0, 0, 11, 4), shifted, TRUE);
    EXPECT_EQ(RGB(255, 255, 255), c.Pixel(0, 0));
    // Column 6 is the first column of the second part, and it holds the middle colour: white
    // blended with dark blue at 0.25.
    EXPECT_EQ(BlendColors(RGB(255, 255, 255), RGB(0, 0, 100), 0.25), c.Pixel(6, 0));
    // The break between the two parts is visible, so the middle colour does not fall inside the
    // first part.
    EXPECT_NE(c.Pixel(5, 0), c.Pixel(6, 0));
}

TEST(BlendColorsTest, ChannelsAreTruncated)
{
    // The factor weights the first colour. Half of 255 is 127.5, which is truncated to 127.
    EXPECT_EQ(RGB(127, 127, 127), BlendColors(RGB(255, 255, 255), 0, 0.5));
    EXPECT_EQ(RGB(255, 0, 0), BlendColors(RGB(255, 0, 0), RGB(0, 0, 255), 1.0));
    // Red is 10 × 0.25 = 2.5, truncated to 2. Blue is 9 × 0.75 = 6.75, truncated to 6.
    EXPECT_EQ(RGB(2, 0, 6), BlendColors(RGB(10, 0, 0), RGB(0, 0, 9), 0.25));
}

TEST(HslTest, GreysAndRoundTrips)
{
    for (int g : {0, 1, 77, 128, 255}) {
        // The packed value holds hue in the low byte, saturation in the next byte and luminance
        // above them.
        DWORD hsl = RGBtoHSL(RGB(g, g, g));
        // Every grey, black and white included, is reported with hue 239 and saturation 0.
        EXPECT_EQ(239u, hsl & 0xFF) << g;
        EXPECT_EQ(0u, (hsl >> 8) & 0xFF) << g;
    }
    // Luminance 240 with no saturation gives white. Luminance 120 with hue 77 gives grey 127,
    // because hue is ignored when saturation is 0.
    EXPECT_EQ(RGB(255, 255, 255), HSLtoRGB(240u << 16));
    EXPECT_EQ(RGB(127, 127, 127), HSLtoRGB(120u << 16 | 77));
    for (COLORREF c : {RGB(255, 0, 0), RGB(0, 128, 255), RGB(200, 180, 40), RGB(30, 60, 90)}) {
        COLORREF back = HSLtoRGB(RGBtoHSL(c));
        // Conversion there and back may drift, within Near's tolerance of 8.
        EXPECT_TRUE(Near(c, back, 8)) << Hex(c) << " came back as " << Hex(back);
    }
    // Pure red packs as hue 0, saturation 239 and luminance 120.
    DWORD red = RGBtoHSL(RGB(255, 0, 0));
    EXPECT_EQ(0u, red & 0xFF);
    EXPECT_EQ(239u, (red >> 8) & 0xFF);
    EXPECT_EQ(120u, red >> 16);
}

TEST(BufferDCTest, CopiesOnlyItsRectangleWhenItGoes)
{
    Canvas target(12, 12);
    {
        // The buffer covers only the target rectangle from (2,2) to (6,6).
        CTKBufferDC buffer(target.dc.m_hDC, CRect(2, 2, 6, 6));
        // The fill covers 0 to 6 in both directions, but only pixels 2 to 5 lie inside the
        // buffer's rectangle.
        buffer.FillSolidRect(0, 0, 6, 6, RGB(255, 0, 0));
        EXPECT_EQ(RGB(255, 255, 255), target.Pixel(3, 3));  // nothing shows before
    }
    // The copy happens when the buffer is destroyed. The checks at (1,1) and (6,6) show that
    // nothing outside the half-open rectangle was copied.
    EXPECT_EQ(RGB(255, 0, 0), target.Pixel(3, 3));
    EXPECT_EQ(RGB(255, 0, 0), target.Pixel(5, 5));
    EXPECT_EQ(RGB(255, 255, 255), target.Pixel(1, 1));
    EXPECT_EQ(RGB(255, 255, 255), target.Pixel(6, 6));
}

TEST(BufferDCTest, TheRectangleBufferDrawsInTargetCoordinatesAndLeavesTheTargetOrigin)
{
    Canvas target(30, 30);
    {
        CTKBufferDCEx buffer(target.dc.m_hDC, CRect(10, 12, 20, 22));
        // Coordinates are given in target terms: (10,12) is the rectangle's top-left corner, not
        // the buffer's origin.
        buffer.FillSolidRect(10, 12, 10, 10, RGB(0, 0, 255));
        buffer.FillSolidRect(10, 12, 1, 1, RGB(0, 255, 0));
    }
    EXPECT_EQ(RGB(0, 255, 0), target.Pixel(10, 12));
    EXPECT_EQ(RGB(0, 0, 255), target.Pixel(19, 21));
    // The pixel at (20,22) lies just outside the rectangle and stays white.
    EXPECT_EQ(RGB(255, 255, 255), target.Pixel(20, 22));
    // The target's viewport origin is left at (0,0) once the buffer is gone.
    EXPECT_EQ(CPoint(0, 0), target.dc.GetViewportOrg());
}

TEST(BufferDCTest, AnEmptyPaintRectangleStillGetsABitmap)
{
    CWnd wnd;
    // ValidateRect on the next line leaves nothing to paint, so the paint rectangle comes back
    // empty.
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"buffer", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    ::ValidateRect(wnd.m_hWnd, nullptr);
    {
        CPaintDC paint(&wnd);
        EXPECT_EQ(0, paint.m_ps.rcPaint.right);
        // Even for an empty paint rectangle, the buffer makes a 1x1 bitmap rather than none.
        CTKBufferDC buffer(paint);
        ASSERT_NE(nullptr, buffer.m_hDC);
        BITMAP bm = {};
        GetObjectW(GetCurrentObject(buffer.m_hDC, OBJ_BITMAP), sizeof bm, &bm);
        EXPECT_EQ(1, bm.bmWidth);
        EXPECT_EQ(1, bm.bmHeight);
    }
    wnd.DestroyWindow();
}

TEST(ScopedWrappersTest, SelectAndRestore)
{
    Canvas canvas(10, 10);
    HGDIOBJ originalFont = GetCurrentObject(canvas.dc.m_hDC, OBJ_FONT);
    CFont first, second;
    first.CreatePointFont(90, L"Arial");
    second.CreatePointFont(120, L"Arial");
    {
        CTKFontDC font(&canvas.dc, &first);
        // SetFont replaces the selected font inside the scope. SetColor may be called more than
        // once.
        font.SetFont(&second);
        EXPECT_EQ(second.m_hObject, GetCurrentObject(canvas.dc.m_hDC, OBJ_FONT));
        font.SetColor(RGB(1, 2, 3));
        font.SetColor(RGB(4, 5, 6));
    }
    // At the end of the scope, the font the DC had before is selected again and the text colour
    // returns to black.
    EXPECT_EQ(originalFont, GetCurrentObject(canvas.dc.m_hDC, OBJ_FONT));
    EXPECT_EQ(RGB(0, 0, 0), canvas.dc.GetTextColor());
    // A null DC is accepted, and ReleaseFont on it does nothing.
    CTKFontDC nothing(nullptr, &first);  // a null DC ignores everything
    nothing.ReleaseFont();
    // The font in use is not selected again, yet is what the scope leaves.
    ::SelectObject(canvas.dc.m_hDC, first.m_hObject);
    {
        // `first` is already selected, so the wrapper selects nothing new. Yet its end leaves
        // `first` in place even though `second` was selected inside the scope.
        CTKFontDC same(&canvas.dc, &first);
        ::SelectObject(canvas.dc.m_hDC, second.m_hObject);
    }
    EXPECT_EQ(first.m_hObject, GetCurrentObject(canvas.dc.m_hDC, OBJ_FONT));
    ::SelectObject(canvas.dc.m_hDC, originalFont);

    HGDIOBJ originalPen = GetCurrentObject(canvas.dc.m_hDC, OBJ_PEN);
    HGDIOBJ originalBrush = GetCurrentObject(canvas.dc.m_hDC, OBJ_BRUSH);
    {
        CTKPenDC pen(canvas.dc.m_hDC, RGB(255, 0, 0));
        // The pen is recoloured to green, so the outline drawn below is green, not red.
        pen.SetColor(RGB(0, 255, 0));
        CTKBrushDC brush(canvas.dc.m_hDC, RGB(0, 0, 255));
        canvas.dc.Rectangle(1, 1, 8, 8);
    }
    // The outline pixel (1,1) shows the pen, and the inner pixel (4,4) shows the brush.
    EXPECT_EQ(RGB(0, 255, 0), canvas.Pixel(1, 1));
    EXPECT_EQ(RGB(0, 0, 255), canvas.Pixel(4, 4));
    EXPECT_EQ(originalPen, GetCurrentObject(canvas.dc.m_hDC, OBJ_PEN));
    EXPECT_EQ(originalBrush, GetCurrentObject(canvas.dc.m_hDC, OBJ_BRUSH));

    // The filled triangle must also leave the DC's brush as it found it.
    DrawFilledTriangle(&canvas.dc, CPoint(0, 9), CPoint(9, 9), CPoint(0, 0), RGB(9, 99, 199));
    EXPECT_EQ(RGB(9, 99, 199), canvas.Pixel(1, 8));
    EXPECT_EQ(originalBrush, GetCurrentObject(canvas.dc.m_hDC, OBJ_BRUSH));
}

TEST(ScopedWrappersTest, CornerPixelsAreLeftOut)
{
    Canvas canvas(8, 6);
    // Excludes the four corner pixels of the half-open rectangle (1,1)-(7,5): (1,1), (6,1), (1,4)
    // and (6,4).
    ExcludeCornerPixels(canvas.dc.m_hDC, 1, 1, 7, 5);
    canvas.dc.FillSolidRect(0, 0, 8, 6, RGB(0, 0, 0));
    for (CPoint corner : {CPoint(1, 1), CPoint(6, 1), CPoint(1, 4), CPoint(6, 4)})
        EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(corner.x, corner.y));
    // The neighbour (2,1) and the point (0,0), which lies outside the rectangle, are still filled.
    EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(2, 1));
    EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(0, 0));
}

TEST(MnemonicsTest, AmpersandsAreStripped)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* inPlace;
        const wchar_t* onString;
    };
    // The two functions differ on "&&&Copy": in place, one ampersand is dropped to give "&&Copy",
    // while the CString form gives "&Copy". A trailing lone ampersand is removed by both.
    const Case cases[] = {
        {L"&Open", L"Open", L"Open"},
        {L"Save && exit", L"Save & exit", L"Save & exit"},
        {L"&&&Copy", L"&&Copy", L"&Copy"},
        {L"Trailing&", L"Trailing", L"Trailing"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        wchar_t buffer[64];
        wcscpy(buffer, c.text);
        StripMnemonicsInPlace(buffer);
        EXPECT_STREQ(c.inPlace, buffer) << c.text;
        CString text = c.text;
        StripMnemonics(text);
        EXPECT_STREQ(c.onString, text) << c.text;
    }
    // A null pointer and LPSTR_TEXTCALLBACKW are both accepted without being written to.
    StripMnemonicsInPlace(nullptr);
    StripMnemonicsInPlace(LPSTR_TEXTCALLBACKW);
}

TEST(TextHelpersTest, DeletingCharactersStaysInsideTheString)
{
    struct Case {
        int index, count;
        const wchar_t* result;
    } cases[] = {{0, 2, L"llo"}, {3, 5, L"Hel"}, {4, 1, L"Hell"}, {5, 1, L"Hello"}, {-1, 2, L"Hello"}, {1, 0, L"Hello"}};
    for (const Case& c : cases) {
        CString text = L"Hello";
        CStringDeleteChars(text, c.index, c.count);
        EXPECT_STREQ(c.result, text) << c.index << " " << c.count;
    }
}

TEST(BlendPixelColorTest, TheRimMixesWithTheFillInsideAndThePixelOutside)
{
    // Both pixels start blue, at (0,0,200).
    Canvas canvas(2, 1, RGB(0, 0, 200));
    // Negative factor: the rim colour mixed with the given colour.
    BlendPixelColor(&canvas.dc, 0, 0, RGB(200, 0, 0), RGB(0, 100, 0), -0.25);
    // Here 0.75 × (200,0,0) + 0.25 × (0,100,0) = (150,25,0). The pixel's blue plays no part.
    EXPECT_EQ(RGB(150, 25, 0), canvas.Pixel(0, 0));
    // Positive factor: with the pixel as it is.
    BlendPixelColor(&canvas.dc, 1, 0, RGB(200, 0, 0), RGB(0, 100, 0), 0.5);
    // Here 0.5 × (200,0,0) + 0.5 × (0,0,200) = (100,0,100). The second colour plays no part.
    EXPECT_EQ(RGB(100, 0, 100), canvas.Pixel(1, 0));
}

TEST(NonClientMetricsTest, TheClassicRecordIsFilled)
{
    NONCLIENTMETRICSW metrics;
    ASSERT_TRUE(NonClientMetricsInit(&metrics));
    // 500 bytes is the size of the structure without iPaddedBorderWidth.
    EXPECT_EQ(500u, metrics.cbSize);
    EXPECT_NE(0, metrics.lfMenuFont.lfHeight);
    EXPECT_NE(L'\0', metrics.lfMenuFont.lfFaceName[0]);
    EXPECT_NE(L'\0', metrics.lfStatusFont.lfFaceName[0]);
}

TEST(WindowHelpersTest, ArrowKeysRectanglesAndText)
{
    CWnd ltr, rtl;
    ASSERT_TRUE(ltr.CreateEx(0, nullptr, L"left to right", WS_POPUP, CRect(0, 0, 40, 30), nullptr, 0));
    ASSERT_TRUE(rtl.CreateEx(WS_EX_LAYOUTRTL, nullptr, L"right to left", WS_POPUP, CRect(0, 0, 40, 30), nullptr, 0));
    for (UINT key : {VK_LEFT, VK_RIGHT, VK_UP, VK_HOME}) {
        UINT k = key;
        MirrorArrowKeyForRTL(&ltr, k);
        EXPECT_EQ(key, k);
        k = key;
        MirrorArrowKeyForRTL(&rtl, k);
        // Only left and right swap, and only for the WS_EX_LAYOUTRTL window. Up and Home stay as
        // they are.
        EXPECT_EQ(key == VK_LEFT ? VK_RIGHT : key == VK_RIGHT ? VK_LEFT : key, k);
    }
    EXPECT_TRUE(ClientRect(&ltr).EqualRect(CRect(0, 0, 40, 30)));
    EXPECT_TRUE(WindowRect(ltr.m_hWnd).EqualRect(CRect(0, 0, 40, 30)));
    // A null window and a handle that names no window both give an empty rectangle.
    EXPECT_TRUE(ClientRect(static_cast<CWnd*>(nullptr)).IsRectEmpty());
    EXPECT_TRUE(WindowRect(reinterpret_cast<HWND>(0x1234)).IsRectEmpty());
    CString text;
    GetWindowTextDefault(rtl.m_hWnd, text);
    EXPECT_STREQ(L"right to left", text);
    {
        CClientDC dc(&rtl);
        EXPECT_TRUE(IsDCRightToLeft(&dc));
        CClientDC plain(&ltr);
        EXPECT_FALSE(IsDCRightToLeft(&plain));
    }
    ltr.DestroyWindow();
    rtl.DestroyWindow();
}

TEST(FontHelpersTest, DefaultFaceAndInstalledFonts)
{
    EXPECT_FALSE(FontExists(L"No Such Font Family"));
    CString face = GetDefaultFontFaceName();
    EXPECT_FALSE(face.IsEmpty());
    // Arial is expected as the default face only where it is installed. Tahoma is expected for the
    // TRUE variant only where it is installed too.
    if (FontExists(L"Arial")) {
        EXPECT_STREQ(L"Arial", face);
        if (FontExists(L"Tahoma")) {
            EXPECT_STREQ(L"Tahoma", GetDefaultFontFaceName(TRUE));
        }
    }
    LOGFONTW lf = {};
    EXPECT_TRUE(GetIconTitleLogFont(&lf));
    EXPECT_NE(0, lf.lfHeight);
}

TEST(RegisterWindowClassTest, RegistersOnceAndAcceptsTheSameNameAgain)
{
    EXPECT_TRUE(RegisterWindowClass(nullptr, L"OrvelaDrawingTestClass", CS_DBLCLKS, nullptr, nullptr));
    // Registering the same name a second time still reports success.
    EXPECT_TRUE(RegisterWindowClass(nullptr, L"OrvelaDrawingTestClass", CS_DBLCLKS, nullptr, nullptr));
    WNDCLASSW wc = {};
    // The class is found under the application's instance even though it was registered with a
    // null instance, and the given style is kept.
    ASSERT_TRUE(GetClassInfoW(AfxGetInstanceHandle(), L"OrvelaDrawingTestClass", &wc));
    EXPECT_EQ(static_cast<UINT>(CS_DBLCLKS), wc.style);
}

TEST(BitmapIconConverterTest, TheTopLeftColourBecomesTransparent)
{
    // The canvas is magenta, with a blue 2x2 square at (1,1).
    Canvas source(4, 4, RGB(255, 0, 255));
    source.dc.FillSolidRect(1, 1, 2, 2, RGB(0, 0, 200));
    // The bitmap is taken out of the canvas DC before the converter reads it.
    source.dc.SelectObject(source.old);  // the bitmap is free to be read
    BitmapIconConverter converter(source.bitmap);
    EXPECT_EQ(RGB(255, 0, 255), converter.GetTopLeftPixel());
    HICON icon = converter.ToIcon();
    ASSERT_NE(nullptr, icon);
    // The bitmap is put back into the canvas DC.
    source.dc.SelectObject(source.bitmap);
    Canvas target(4, 4, RGB(0, 128, 0));
    DrawIconEx(target.dc.m_hDC, 0, 0, icon, 4, 4, 0, nullptr, DI_NORMAL);
    // The magenta corner colour drew nothing, so the green background shows through while the blue
    // square is drawn.
    EXPECT_EQ(RGB(0, 128, 0), target.Pixel(0, 0));
    EXPECT_EQ(RGB(0, 0, 200), target.Pixel(1, 2));
    DestroyIcon(icon);
    // Without a bitmap, the converter gives no icon, and its top-left pixel is -1.
    EXPECT_EQ(nullptr, BitmapIconConverter(nullptr).ToIcon());
    EXPECT_EQ((COLORREF)-1, BitmapIconConverter(nullptr).GetTopLeftPixel());
}

}  // namespace
