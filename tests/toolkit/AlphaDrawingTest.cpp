// Per-pixel alpha drawing: msimg32 against the own composition, the choice
// between them, premultiplied copies and alpha detection, icons drawn
// through the alpha path, transparent copies and the small helpers.
#include <gtest/gtest.h>

#include "tests/toolkit/DrawingSupport.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/images/AlphaDrawing.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/images/ImageManager.h"

namespace {

using drawtest::Canvas;
using drawtest::Hex;
using drawtest::Near;

// A premultiplied 32-bit source of four pixels in a row: transparent,
// opaque red, half-transparent blue, quarter white.
struct Source {
    BYTE* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection32(nullptr, 4, 1, &bits);
    CDC dc;
    HGDIOBJ old;
    Source()
    {
        // Bytes run blue, green, red, alpha per pixel, already premultiplied: pixel 2 is blue 128
        // with alpha 128, which is full blue at half coverage, and pixel 3 is 64 in every byte,
        // which is white at a quarter.
        const BYTE pixels[16] = {0, 0, 0, 0, 0, 0, 255, 255, 128, 0, 0, 128, 64, 64, 64, 64};
        memcpy(bits, pixels, 16);
        dc.CreateCompatibleDC(nullptr);
        // The bitmap is selected so the DC can serve as a blit source; the destructor puts the old
        // object back before DeleteObject, since GDI will not delete a bitmap still selected into
        // a DC.
        old = dc.SelectObject(bitmap);
    }
    ~Source()
    {
        dc.SelectObject(old);
        DeleteObject(bitmap);
    }
};

// The system's AlphaBlend left out for the life of the object.
struct NoSystemAlphaBlend {
    // Member initializers run before the constructor body, so this holds the system pointer before
    // it is set to null.
    CTKDrawHelpers::AlphaBlendProc saved = GetDrawHelpers()->m_pfnAlphaBlend;
    NoSystemAlphaBlend() { GetDrawHelpers()->m_pfnAlphaBlend = nullptr; }
    ~NoSystemAlphaBlend() { GetDrawHelpers()->m_pfnAlphaBlend = saved; }
};

TEST(AlphaBlendTest, TheFallbackMatchesTheSystemWithinOne)
{
    Source source;
    const COLORREF background = RGB(20, 200, 100);
    Canvas system(8, 2, background), fallback(8, 2, background);
    // The four source pixels land on columns 2 to 5; columns 0, 1, 6 and 7 stay background in both
    // canvases and are compared too.
    ASSERT_TRUE(CTKImageManager::AlphaBlend(system.dc.m_hDC, CRect(2, 0, 6, 1), source.dc.m_hDC, CRect(0, 0, 4, 1)));
    {
        NoSystemAlphaBlend off;
        ASSERT_TRUE(
            CTKImageManager::AlphaBlend(fallback.dc.m_hDC, CRect(2, 0, 6, 1), source.dc.m_hDC, CRect(0, 0, 4, 1)));
    }
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(Near(system.Pixel(x, 0), fallback.Pixel(x, 0))) << x;
    // A transparent pixel leaves the background, an opaque one replaces it.
    EXPECT_EQ(background, fallback.Pixel(2, 0));
    EXPECT_EQ(RGB(255, 0, 0), fallback.Pixel(3, 0));
    // Column 4 gets the half-blue pixel: each channel is source plus background times (255 - 128)
    // / 255, so red 20*127/255 = 9, green 99, blue 49 + 128 = 177.
    EXPECT_EQ(RGB(20 * 127 / 255, 200 * 127 / 255, 100 * 127 / 255 + 128), fallback.Pixel(4, 0));
    EXPECT_EQ(background, fallback.Pixel(7, 0));
    // The fallback leaves the result's alpha at 0; the system writes it.
    EXPECT_EQ(0, fallback.Alpha(3, 0));
    EXPECT_NE(0, system.Alpha(3, 0));
}

TEST(AlphaBlendTest, OlderSystemsTakeTheFallbackForOffsetSources)
{
    Source source;
    // Major version 4, minor 0, platform NT, which IsWin2KOrLater reports as false.
    OSVERSIONINFOW nt4 = {sizeof nt4, 4, 0, 1381, VER_PLATFORM_WIN32_NT, {}};
    // Removing the override in a destructor keeps the fake version from leaking into later tests.
    struct Scope {
        explicit Scope(const OSVERSIONINFOW& v) { OSVersionInfo::Override(&v); }
        ~Scope() { OSVersionInfo::Override(nullptr); }
    };
    {
        Canvas canvas(4, 1);
        Scope old(nt4);
        EXPECT_FALSE(IsWin2KOrLater());
        // The source rectangle starts at x = 1, so canvas pixel 0 takes the opaque red pixel.
        CTKImageManager::AlphaBlend(canvas.dc.m_hDC, CRect(0, 0, 3, 1), source.dc.m_hDC, CRect(1, 0, 4, 1));
        EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(0, 0));
        EXPECT_EQ(0, canvas.Alpha(0, 0));  // drawn by the fallback
        // The same old version with the source at its origin still goes to the system, so the
        // choice hinges on the source offset.
        Canvas atOrigin(4, 1);
        CTKImageManager::AlphaBlend(atOrigin.dc.m_hDC, CRect(0, 0, 4, 1), source.dc.m_hDC, CRect(0, 0, 4, 1));
        EXPECT_NE(0, atOrigin.Alpha(1, 0));  // by the system
    }
    Canvas canvas(4, 1);
    CTKImageManager::AlphaBlend(canvas.dc.m_hDC, CRect(0, 0, 3, 1), source.dc.m_hDC, CRect(1, 0, 4, 1));
    EXPECT_NE(0, canvas.Alpha(0, 0));  // Windows 2000 and later: the system
}

TEST(PremultiplyTest, CopiesAreMultipliedAndDetectUsedAlpha)
{
    struct Case {
        BYTE alpha[3];
        int state;  // -1 stays undecided
    };
    const Case cases[] = {
        {{0, 0, 0}, -1},      // all transparent bytes: no alpha channel in use
        {{255, 255, 255}, 1},
        {{0, 128, 0}, 1},
        {{0, 255, 0}, 1},     // opaque after transparent
    };
    for (const Case& c : cases) {
        BYTE* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection32(nullptr, 3, 1, &bits);
        for (int i = 0; i < 3; ++i) {
            // Blue 200, green 100, red 50 in every pixel; only the alpha bytes differ between
            // cases.
            bits[i * 4] = 200;
            bits[i * 4 + 1] = 100;
            bits[i * 4 + 2] = 50;
            bits[i * 4 + 3] = c.alpha[i];
        }
        int state = -1;
        BYTE* copyBits = nullptr;
        HBITMAP copy = CreatePremultipliedCopy(bitmap, &state, &copyBits);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(c.state, state);
        // Byte 4 is the middle pixel's blue, scaled by its alpha: 200 * 128 / 255 = 100 for alpha
        // 128, 0 for alpha 0, 200 for 255.
        EXPECT_EQ(200 * c.alpha[1] / 255, copyBits[4]);
        EXPECT_EQ(c.alpha[1], copyBits[7]);
        DeleteObject(copy);
        DeleteObject(bitmap);
    }
    // A one-bit bitmap has no alpha bytes, so no copy is made.
    HBITMAP mono = CreateBitmap(4, 4, 1, 1, nullptr);
    EXPECT_EQ(nullptr, CreatePremultipliedCopy(mono));
    DeleteObject(mono);
}

TEST(AlphaIconTest, IconsWithoutAlphaBytesAreNotAlphaIcons)
{
    // Common controls 5.x, but Windows XP or later: icons are examined.
    HICON plain = LoadIconW(nullptr, IDI_APPLICATION);
    CSize size = GetIconSize(plain);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), size.cx);
    EXPECT_EQ(CSize(0, 0), GetIconSize(nullptr));

    BYTE* bits = nullptr;
    HBITMAP color = CreateDIBSection32(nullptr, 8, 8, &bits);
    HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);
    // Fields are icon flag, hotspot x and y, mask, colour.
    ICONINFO ii = {TRUE, 0, 0, mask, color};
    memset(bits, 0x40, 8 * 8 * 4);
    // All alpha bytes zero; the first icon is built from these.
    for (int i = 0; i < 64; ++i) bits[i * 4 + 3] = 0;
    HICON noAlpha = CreateIconIndirect(&ii);
    // The top half is now opaque and the rest transparent, giving the icon whose alpha is in use.
    for (int i = 0; i < 64; ++i) bits[i * 4 + 3] = i < 32 ? 255 : 0;
    HICON withAlpha = CreateIconIndirect(&ii);
    EXPECT_FALSE(IsAlphaIcon(noAlpha));
    EXPECT_TRUE(IsAlphaIcon(withAlpha));
    EXPECT_FALSE(IsAlphaIcon(nullptr));

    // Scaled to a width: proportions kept; width 0 gives nothing.
    HICON scaled = ScaleIconToWidth(withAlpha, 8, 8, 16);
    ASSERT_NE(nullptr, scaled);
    EXPECT_EQ(CSize(16, 16), GetIconSize(scaled));
    EXPECT_EQ(nullptr, ScaleIconToWidth(withAlpha, 8, 8, 0));
    DestroyIcon(scaled);
    DestroyIcon(noAlpha);
    DestroyIcon(withAlpha);
    DeleteObject(color);
    DeleteObject(mask);
}

TEST(AlphaIconTest, DrawnThroughTheAlphaPathMagentaIsTransparent)
{
    // A 4 x 4 icon: magenta with a green centre, opaque by its mask.
    BYTE* bits = nullptr;
    HBITMAP color = CreateDIBSection32(nullptr, 4, 4, &bits);
    for (int i = 0; i < 16; ++i) {
        // i % 4 is the column and i / 4 the row, so the centre is columns 1 to 2 of rows 1 to 2.
        bool centre = (i % 4 == 1 || i % 4 == 2) && (i / 4 == 1 || i / 4 == 2);
        bits[i * 4] = centre ? 0 : 255;
        bits[i * 4 + 1] = centre ? 255 : 0;
        bits[i * 4 + 2] = centre ? 0 : 255;
        bits[i * 4 + 3] = 0;
    }
    BYTE zeros[32] = {};
    // An all-zero mask marks every pixel opaque; 32 bytes more than cover four word-aligned mask
    // rows.
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, zeros);
    ICONINFO ii = {TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&ii);
    Canvas canvas(10, 4, RGB(10, 20, 30));
    // Drawn at x = 1, so canvas pixel (1, 0) shows icon pixel (0, 0), magenta, and (2, 1) shows
    // the green centre.
    AlphaDrawIconEx(&canvas.dc, 1, 0, icon, 4, 4);
    EXPECT_EQ(RGB(10, 20, 30), canvas.Pixel(1, 0));
    EXPECT_EQ(RGB(0, 255, 0), canvas.Pixel(2, 1));
    DestroyIcon(icon);
    DeleteObject(color);
    DeleteObject(mask);
}

TEST(TransparentBltTest, TheFallbackLeavesTheSameColourOut)
{
    Canvas source(4, 2, RGB(255, 0, 255));
    // Columns 1 and 2 are coloured; columns 0 and 3 keep the key colour magenta.
    source.dc.FillSolidRect(1, 0, 2, 2, RGB(0, 100, 200));
    // The same two copies run once through the system TransparentBlt and once through the
    // fallback, restoring the pointer each pass.
    for (bool system : {true, false}) {
        CTKDrawHelpers::TransparentBltProc saved = GetDrawHelpers()->m_pfnTransparentBlt;
        if (!system) GetDrawHelpers()->m_pfnTransparentBlt = nullptr;
        Canvas target(8, 4, RGB(1, 2, 3));
        EXPECT_TRUE(CTKImageManager::TransparentBlt(target.dc.m_hDC, CRect(0, 0, 4, 2), source.dc.m_hDC,
                                                    CRect(0, 0, 4, 2), RGB(255, 0, 255)));
        // Stretched to twice the size.
        EXPECT_TRUE(CTKImageManager::TransparentBlt(target.dc.m_hDC, CRect(0, 2, 8, 4), source.dc.m_hDC,
                                                    CRect(0, 0, 4, 2), RGB(255, 0, 255)));
        GetDrawHelpers()->m_pfnTransparentBlt = saved;
        SCOPED_TRACE(system ? "system" : "fallback");
        EXPECT_EQ(RGB(1, 2, 3), target.Pixel(0, 0));
        EXPECT_EQ(RGB(0, 100, 200), target.Pixel(1, 1));
        // Column 3 of the source is magenta, so the target keeps its background there.
        EXPECT_EQ(RGB(1, 2, 3), target.Pixel(3, 1));
        EXPECT_EQ(RGB(1, 2, 3), target.Pixel(0, 3));
        // In the doubled copy source column 1 covers target columns 2 and 3, while target column 7
        // comes from magenta column 3.
        EXPECT_EQ(RGB(0, 100, 200), target.Pixel(3, 3));
        EXPECT_EQ(RGB(1, 2, 3), target.Pixel(7, 2));
    }
}

TEST(LineHelpersTest, LinesOfAColourAndNoneForMinusOne)
{
    Canvas canvas(5, 5);
    DrawVerticalLine(&canvas.dc, 1, 0, 5, RGB(1, 1, 1));
    DrawHorizontalLine(&canvas.dc, 0, 3, 5, RGB(2, 2, 2));
    // A colour of -1 draws nothing, so column 4 keeps the canvas's white at row 0.
    DrawVerticalLine(&canvas.dc, 4, 0, 5, (COLORREF)-1);
    EXPECT_EQ(RGB(1, 1, 1), canvas.Pixel(1, 4));
    EXPECT_EQ(RGB(2, 2, 2), canvas.Pixel(4, 3));
    EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(4, 0));
}

}  // namespace
