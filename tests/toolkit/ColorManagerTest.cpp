// The colour table from injected system colours: the classic scheme, high
// contrast, an 8-bit desktop and the XP styles; blending, contrast
// correction and the archive form of theme colours.
#include <gtest/gtest.h>

#include "tests/toolkit/DrawingSupport.h"
#include "toolkit/common/ColorManager.h"

namespace {

// System colours of a scheme: index -> colour, the rest black.
struct Scheme {
    // The colours that SchemeColor hands out for nine system colour indices.
    COLORREF face, shadow, window, highlight, highlightText, buttonText, greyText, windowText, menuText;
};
// Set by Refresh before the manager reads colours; SchemeColor dereferences it without a check.
const Scheme* g_scheme = nullptr;

COLORREF SchemeColor(int index)
{
    switch (index) {
    case COLOR_BTNFACE: return g_scheme->face;
    case COLOR_BTNSHADOW: return g_scheme->shadow;
    case COLOR_WINDOW: return g_scheme->window;
    case COLOR_HIGHLIGHT: return g_scheme->highlight;
    case COLOR_HIGHLIGHTTEXT: return g_scheme->highlightText;
    case COLOR_BTNTEXT: return g_scheme->buttonText;
    case COLOR_GRAYTEXT: return g_scheme->greyText;
    case COLOR_WINDOWTEXT: return g_scheme->windowText;
    case COLOR_MENUTEXT: return g_scheme->menuText;
    // Any other index gives a grey equal to the index, so 11 gives RGB(11, 11, 11), as checked at
    // 625.
    default: return RGB(index, index, index);
    }
}

// Returned to the manager as the screen's bit depth; Refresh sets it, and 8 makes the manager
// treat the desktop as low resolution.
int g_depth = 32;
int ScreenDepth()
{
    return g_depth;
}

// The global colour manager on a scheme; the system's again afterwards.
class ColorManagerTest : public ::testing::Test {
protected:
    // The globals are set first, then the sources and the theme, and RefreshColors last, so the
    // table is rebuilt from the injected values.
    CTKColorManager* Refresh(const Scheme& scheme, int depth = 32, int theme = CTKColorManager::ThemeAuto)
    {
        g_scheme = &scheme;
        g_depth = depth;
        CTKColorManager* manager = GetColorManager();
        manager->SetSysColorSource(SchemeColor);
        manager->SetScreenDepthSource(ScreenDepth);
        manager->SetLunaTheme(theme);
        manager->RefreshColors();
        return manager;
    }
    // The colour manager is global, so without this reset the injected scheme would stay in effect
    // for every later test.
    void TearDown() override
    {
        CTKColorManager* manager = GetColorManager();
        manager->SetSysColorSource(nullptr);
        manager->SetScreenDepthSource(nullptr);
        manager->SetLunaTheme(CTKColorManager::ThemeAuto);
        manager->RefreshColors();
    }
};

// COLORREF is 0x00BBGGRR, so the highlight 0x800000 is blue 128 and the face is grey 192.
const Scheme kClassic = {0xC0C0C0, 0x808080, 0xFFFFFF, 0x800000, 0xFFFFFF, 0, 0x808080, 0, 0};

// Truncates each channel: 0x80 becomes 96.
COLORREF ThreeQuarters(COLORREF c)
{
    return RGB(GetRValue(c) * 3 / 4, GetGValue(c) * 3 / 4, GetBValue(c) * 3 / 4);
}

TEST(BlendColorsPercentTest, PercentsBelowAHundredTenthsAbove)
{
    EXPECT_EQ(0x808080u, BlendColorsPercent(0xFFFFFF, 0, 50));  // 127.5 rounds up
    // 165 is above 100, so it counts as tenths: 16.5 % of 255 is 42.075, which gives 0x2A.
    EXPECT_EQ(0x2A2A2Au, BlendColorsPercent(0xFFFFFF, 0, 165));
    // 1000 tenths is 100 %, which gives the first colour whole, as 616 shows again.
    EXPECT_EQ(0xFFFFFFu, BlendColorsPercent(0xFFFFFF, 0, 1000));
    EXPECT_EQ(RGB(10, 20, 30), BlendColorsPercent(RGB(10, 20, 30), RGB(200, 0, 0), 100 * 10));
}

TEST_F(ColorManagerTest, ClassicSchemeDerivations)
{
    CTKColorManager* m = Refresh(kClassic);
    EXPECT_EQ(CTKColorManager::ThemeNone, m->GetDetectedSystemTheme());
    EXPECT_EQ(0u, m->GetColor(0));
    EXPECT_EQ(0xC0C0C0u, m->GetColor(COLOR_BTNFACE));
    EXPECT_EQ(RGB(11, 11, 11), m->GetColor(11));
    // Any value above 62 is a colour of its own.
    EXPECT_EQ(63u, m->GetColor(63));
    // Values above 62 are returned unchanged as colours, not looked up as indices.
    EXPECT_EQ(0x00FF0000u, m->GetColor(0x00FF0000));

    EXPECT_EQ(0xE3E3E3u, m->GetColor(48));  // the face brightened by 35 on its largest channel
    EXPECT_EQ(0x555555u, m->GetColor(49));  // the shadow darkened by 43
    EXPECT_EQ(0xCFCFCFu, m->GetColor(22));
    EXPECT_EQ(0xCACACAu, m->GetColor(30));  // 16.5 % window over the face, close enough to it
    EXPECT_EQ(m->GetColor(30), m->GetColor(53));
    EXPECT_EQ(m->GetColor(40), m->GetColor(58));
    EXPECT_EQ(m->GetColor(40), m->GetColor(60));
    EXPECT_EQ(ThreeQuarters(m->GetColor(31)), m->GetColor(34));
    EXPECT_EQ(0xC0C0C0u, m->GetColor(51));
    // The derived text colours keep their distance from their backgrounds.
    EXPECT_TRUE(CTKColorManager::IsColorDistanceAbove(m->GetColor(41), m->GetColor(44), TRUE, 179));
    EXPECT_TRUE(CTKColorManager::IsColorDistanceAbove(m->GetColor(30), m->GetColor(32), TRUE, 99));

    CTKPaintManagerColorGradient& bars = m->GetGradientColor(1);
    EXPECT_EQ(0x808080u, bars.clrLight.GetColor());
    EXPECT_EQ(0x808080u, bars.clrDark.GetColor());
    // 215 tenths means 21.5 % of the way from the face towards white.
    EXPECT_EQ(BlendColorsPercent(0xC0C0C0, 0xFFFFFF, 215), m->GetGradientColor(2).clrDark.GetColor());
    EXPECT_EQ(0x8CD5FFu, m->GetGradientColor(8).clrLight.GetColor());

    // A custom colour stays over refreshes.
    m->SetColor(45, RGB(1, 2, 3));
    m->RefreshColors();
    EXPECT_EQ(RGB(1, 2, 3), m->GetColor(45));
    // -1 clears the custom value so later tests on this global manager see the computed colour
    // again.
    m->SetColor(45, (COLORREF)-1);
}

TEST_F(ColorManagerTest, ALightFaceBrightensToWhite)
{
    Scheme light = kClassic;
    light.face = 0xF0F0F0;
    // 0xF0 + 35 = 275 is clipped to 255, so the brightened face becomes white.
    EXPECT_EQ(0xFFFFFFu, Refresh(light)->GetColor(48));
    EXPECT_EQ(0xFFFFFFu, GetColorManager()->GetColor(22));
}

TEST_F(ColorManagerTest, HighContrastTakesTheHighlightColours)
{
    const Scheme contrast = {0, 0x808080, 0, RGB(0, 255, 255), RGB(0, 0, 0), 0xFFFFFF, 0x808080, 0xFFFFFF, 0xFFFFFF};
    CTKColorManager* m = Refresh(contrast);
    EXPECT_EQ(RGB(0, 255, 255), m->GetColor(31));
    EXPECT_EQ(RGB(0, 255, 255), m->GetColor(36));
    EXPECT_EQ(RGB(0, 255, 255), m->GetColor(50));
    EXPECT_EQ(0x7F7F7Fu, m->GetColor(49));  // a black face
    // A black face brightened by 35 on its largest channel: 0 + 35 = 0x23.
    EXPECT_EQ(0x232323u, m->GetColor(48));
}

TEST_F(ColorManagerTest, AnEightBitDesktopKeepsThePlainSystemColours)
{
    CTKColorManager* m = Refresh(kClassic, 8);
    // Depth 8 from ScreenDepth is what makes this true.
    EXPECT_TRUE(m->IsLowResolution(nullptr));
    EXPECT_EQ(0xC0C0C0u, m->GetColor(30));
    EXPECT_EQ(0xFFFFFFu, m->GetColor(41));
    EXPECT_EQ(0x808080u, m->GetColor(48));
    EXPECT_EQ(0x800000u, m->GetColor(33));
    EXPECT_EQ(0x808080u, m->GetColor(61));
    for (int slot : {2, 4}) {
        EXPECT_EQ(0xC0C0C0u, m->GetGradientColor(slot).clrLight.GetColor());
        EXPECT_EQ(0xC0C0C0u, m->GetGradientColor(slot).clrDark.GetColor());
    }
}

TEST_F(ColorManagerTest, XPStyleColoursStandBesideTheComputedOnes)
{
    CTKColorManager* m = Refresh(kClassic, 32, CTKColorManager::ThemeSilver);
    EXPECT_EQ(CTKColorManager::ThemeSilver, m->GetCurrentSystemTheme());
    EXPECT_EQ(0xFFFAFDu, m->GetLunaColor(41));
    EXPECT_EQ(BlendColorsPercent(0xC0C0C0, 0xFFFFFF, 143), m->GetColor(41));
    // Index 42 has no XP colour, so the XP lookup falls back to the computed one.
    EXPECT_EQ(m->GetColor(42), m->GetLunaColor(42));  // no XP colour there
    EXPECT_EQ(0xFFF9F9u, m->GetGradientColor(4).clrLight.GetColor());
    EXPECT_FLOAT_EQ(0.75f, m->GetGradientColor(4).m_fGradientFactor);
    EXPECT_EQ(0x947C7Cu, m->GetColor(54));

    m = Refresh(kClassic, 32, CTKColorManager::ThemeOlive);
    EXPECT_EQ(0xEEF4F4u, m->GetLunaColor(41));
    m->DisableLunaColors(TRUE);
    // DisableLunaColors only takes effect once the table is refreshed.
    m->RefreshColors();
    EXPECT_EQ(m->GetColor(41), m->GetLunaColor(41));
    EXPECT_EQ(0x808080u, m->GetGradientColor(1).clrLight.GetColor());
    // Restored because the flag stays on the shared manager.
    m->DisableLunaColors(FALSE);
}

TEST(ColorContrastTest, AdjustedColoursReachTheDistanceAndStayColours)
{
    // A light grey against white is darkened until it stands the scaled
    // distance away; a dark grey against black is lightened.
    COLORREF darker = CTKColorManager::AdjustContrast(0xFFFFFF, 0xE0E0E0, 100);
    EXPECT_LT(GetRValue(darker), 0xE0);
    // Distance is measured from the fixed colour to the adjusted one and must land within 2 of the
    // requested 100.
    EXPECT_NEAR(100.0, CTKColorManager::Distance(0xFFFFFF, darker), 2.0);
    COLORREF lighter = CTKColorManager::AdjustContrast(0, 0x202020, 50);
    EXPECT_GT(GetRValue(lighter), 0x20);
    EXPECT_NEAR(100.0, CTKColorManager::Distance(0, lighter), 2.0);  // twice 50 next to black

    const COLORREF samples[] = {0, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x010203, 0xFEFDFC, 0x00FFFF};
    for (COLORREF a : samples)
        for (COLORREF b : samples)
            for (int x : {30, 100, 180, 400}) {
                COLORREF c = CTKColorManager::AdjustContrast(a, b, x);
                // The top byte must stay zero, so every result is a plain RGB COLORREF.
                EXPECT_EQ(0u, c & 0xFF000000) << drawtest::Hex(a) << " " << drawtest::Hex(b) << " " << x;
            }
}

TEST(PaintManagerColorTest, EffectiveValuesAndArchiveForm)
{
    CTKPaintManagerColor color(0x112233);
    EXPECT_EQ(0x112233u, color.GetColor());
    color.SetCustomValue(0x445566);
    EXPECT_EQ(0x445566u, static_cast<COLORREF>(color));

    CTKPaintManagerColorGradient gradient;
    gradient.SetStandardValue(0x010203, 0x040506, 0.3f);
    gradient.clrDark.SetCustomValue(0x070809);
    CTKPaintManagerColorGradient copy;
    // The source's effective dark colour, its custom 0x070809, becomes the copy's standard colour,
    // and the copy has no custom value.
    copy.SetStandardValueFrom(gradient);
    EXPECT_EQ(0x070809u, copy.clrDark.GetStandardColor());
    EXPECT_FALSE(copy.clrDark.IsCustomValue());

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        gradient.Serialize(ar);
    }
    ASSERT_EQ(20u, file.GetLength());  // two colours of 8 bytes and the factor
    file.SeekToBegin();
    CTKPaintManagerColorGradient loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    EXPECT_EQ(0x010203u, loaded.clrLight.GetColor());
    EXPECT_EQ(0x070809u, loaded.clrDark.GetColor());
    // Both the custom value and the standard value under it survive the round trip.
    EXPECT_EQ(0x040506u, loaded.clrDark.GetStandardColor());
    EXPECT_FLOAT_EQ(0.3f, loaded.m_fGradientFactor);
}

}  // namespace
