// The paint manager's core: the bar fonts from the system's menu font (read
// through the test's seam), metrics, the colour table, the theme factory and
// the global instance with its lifetime.
#include <gtest/gtest.h>

#include "tests/common/SecondRun.h"
#include "tests/toolkit/PaintManagerSupport.h"
#include "toolkit/commandbars/ScrollBarPaintManager.h"
#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/ribbon/RibbonSystemFrameTheme.h"
#include "toolkit/ribbon/RibbonSystemTheme.h"

#include <cstdlib>
#include <string>

namespace {

using namespace painttest;

LOGFONTW LogFontOf(CFont& font)
{
    LOGFONTW lf = {};
    ::GetObjectW(font.m_hObject, sizeof lf, &lf);
    return lf;
}

int SpaceHeight(CFont& font)
{
    ScreenDC dc;
    CTKFontDC selected(dc, &font);
    return dc->GetTextExtent(CString(L" ")).cy;
}

class PaintManagerCoreTest : public CommandBarTest {
protected:
    void TearDown() override
    {
        CTKPaintManager::ReleaseGlobalInstance();
        EXPECT_EQ(0, CTKPaintManager::GetInstanceCount());
        CommandBarTest::TearDown();
    }
};

TEST_F(PaintManagerCoreTest, BarFontsFollowTheMenuFontAndTheFontHeight)
{
    struct Case {
        LONG menuHeight;
        int fontHeight;
        LONG expected;
    } cases[] = {
        {-9, 0, -11},   // at least 11 pixels
        {-14, 0, -14},
        {13, 0, 13},    // a cell height stays
        {-9, 12, 13},   // below 13 counts as 11: 11 x 120 / 96
        {-9, 16, 20},   // 16 x 120 / 96
    };
    for (const Case& c : cases) {
        SystemFonts fonts(c.menuHeight, L"Tahoma");
        Owned<BasePaintManager> pm;
        pm->m_nFontHeight = c.fontHeight;
        pm->RefreshMetrics();
        LOGFONTW regular = LogFontOf(pm->m_fontRegular);
        EXPECT_EQ(c.expected, regular.lfHeight) << c.menuHeight << " / " << c.fontHeight;
        EXPECT_EQ(FW_BOLD, LogFontOf(pm->m_fontBold).lfWeight);
        EXPECT_EQ(c.expected, LogFontOf(pm->m_fontBold).lfHeight);
        for (CFont* vertical : {&pm->m_fontVertical, &pm->m_fontVerticalBold}) {
            LOGFONTW lf = LogFontOf(*vertical);
            EXPECT_EQ(2700, lf.lfEscapement);
            EXPECT_EQ(900, lf.lfOrientation);
            EXPECT_EQ(c.expected, lf.lfHeight);
        }
        EXPECT_EQ(FW_BOLD, LogFontOf(pm->m_fontVerticalBold).lfWeight);
        EXPECT_EQ(SpaceHeight(pm->m_fontRegular) + 6, pm->m_nTextHeight);
        // The other fonts are made too; the bold icon font has weight 700.
        EXPECT_NE(nullptr, pm->m_fontIcon.m_hObject);
        EXPECT_NE(nullptr, pm->m_fontSmCaption.m_hObject);
        EXPECT_NE(nullptr, pm->m_fontStatus.m_hObject);
        EXPECT_EQ(FW_BOLD, LogFontOf(pm->m_fontIconBold).lfWeight);
    }
}

TEST_F(PaintManagerCoreTest, ThePreferredFaceIsKeptOnceTheMenuFontUsedIt)
{
    SystemFonts fonts(-11, L"Arial");
    Owned<BasePaintManager> pm;
    pm->RefreshMetrics();
    EXPECT_FALSE(pm->m_bKeepTahoma);
    EXPECT_STREQ(L"Arial", LogFontOf(pm->m_fontRegular).lfFaceName);

    lstrcpynW(SystemFonts::Menu().lfFaceName, L"tahoma", LF_FACESIZE);  // any case
    pm->RefreshMetrics();
    EXPECT_TRUE(pm->m_bKeepTahoma);
    EXPECT_STREQ(L"Tahoma", LogFontOf(pm->m_fontRegular).lfFaceName);
    // The vertical fonts take the default face, Tahoma among those asked for.
    EXPECT_STREQ(GetDefaultFontFaceName(TRUE), LogFontOf(pm->m_fontVertical).lfFaceName);

    // Once kept, the face stays for the system font, never for a chosen one.
    lstrcpynW(SystemFonts::Menu().lfFaceName, L"Arial", LF_FACESIZE);
    pm->RefreshMetrics();
    EXPECT_TRUE(pm->m_bKeepTahoma);
    EXPECT_STREQ(L"Tahoma", LogFontOf(pm->m_fontRegular).lfFaceName);
    LOGFONTW chosen = LogFontOf(pm->m_fontRegular);
    lstrcpynW(chosen.lfFaceName, L"Arial", LF_FACESIZE);
    pm->SetCommandBarsFontIndirect(&chosen, FALSE);
    EXPECT_STREQ(L"Arial", LogFontOf(pm->m_fontRegular).lfFaceName);
    EXPECT_FALSE(pm->m_bUseSystemFont);

    // A null LOGFONT only records the choice.
    HGDIOBJ before = pm->m_fontRegular.m_hObject;
    pm->SetCommandBarsFontIndirect(nullptr, TRUE);
    EXPECT_TRUE(pm->m_bUseSystemFont);
    EXPECT_EQ(before, pm->m_fontRegular.m_hObject);
}

TEST_F(PaintManagerCoreTest, WineFontsGiveTheMeasuredMetrics)
{
    // The prefix's menu and small-caption fonts: Tahoma -11, " " 13 high.
    Owned<BasePaintManager> base;
    Owned<CTKDefaultTheme> theme;
    base->RefreshMetrics();
    theme->RefreshMetrics();
    EXPECT_EQ(19, base->m_nTextHeight);
    EXPECT_EQ(22, base->GetControlHeight());
    EXPECT_EQ(CSize(23, 22), base->GetPopupBarImageSize(nullptr));
    EXPECT_EQ(CSize(20, 20), theme->GetPopupBarImageSize(nullptr));
}

TEST_F(PaintManagerCoreTest, MetricsFollowTheTextHeight)
{
    Owned<BasePaintManager> pm;
    struct Case {
        int textHeight, editHeight, controlHeight, splitDropDown;
    } cases[] = {{16, 0, 22, 27}, {24, 0, 24, 37}, {20, 5, 22, 23}};
    for (const Case& c : cases) {
        pm->m_nTextHeight = c.textHeight;
        pm->m_nEditHeight = c.editHeight;
        EXPECT_EQ(c.controlHeight, pm->GetControlHeight()) << c.textHeight;
        EXPECT_EQ(c.splitDropDown, pm->GetSplitDropDownHeight()) << c.textHeight;
    }

    pm->m_nEditHeight = 0;
    pm->m_nTextHeight = 16;
    EXPECT_EQ(CSize(16, 16), pm->GetLargeIconSize(FALSE));
    EXPECT_EQ(CSize(32, 32), pm->GetLargeIconSize(TRUE));
    pm->m_bLargeIconsFromText = TRUE;  // control height 22: 18 / 8, 36 / 8
    EXPECT_EQ(CSize(16, 16), pm->GetLargeIconSize(FALSE));
    EXPECT_EQ(CSize(32, 32), pm->GetLargeIconSize(TRUE));
    pm->m_nTextHeight = 30;             // 26 / 8 = 3
    EXPECT_EQ(CSize(24, 24), pm->GetLargeIconSize(FALSE));
    EXPECT_EQ(CSize(48, 48), pm->GetLargeIconSize(TRUE));

    // The popup's icon cell in the base class and the default theme.
    pm->m_nTextHeight = 19;
    Owned<CTKDefaultTheme> theme;
    theme->m_nTextHeight = 19;
    EXPECT_EQ(CSize(23, 22), pm->GetPopupBarImageSize(nullptr));
    EXPECT_EQ(CSize(20, 20), theme->GetPopupBarImageSize(nullptr));
}

TEST_F(PaintManagerCoreTest, StretchedIconsKeepTheirProportionsAndAnEmptyImageCountsAsNone)
{
    Owned<BasePaintManager> pm;
    Owned<CTKImageManager> images;
    ASSERT_TRUE(LoadTestIcons(images));
    CTKImageManagerIcon* icon = images->GetImage(100, 16);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(CSize(20, 20), pm->GetStretchIconSize(icon, 32, 20));
    EXPECT_EQ(CSize(24, 24), pm->GetStretchIconSize(icon, 24, 30));
    EXPECT_EQ(CSize(40, 30), pm->GetStretchIconSize(nullptr, 40, 30));

    // An icon without a picture has no proportions: no division by zero.
    CTKImageManagerIcon* empty = new CTKImageManagerIcon(1, 16, 16, nullptr);
    EXPECT_EQ(CSize(0, 0), empty->GetExtent());
    EXPECT_EQ(CSize(40, 30), pm->GetStretchIconSize(empty, 40, 30));
    empty->InternalRelease();
}

TEST_F(PaintManagerCoreTest, TheColourTableComesFromTheColourManagerAndKeepsCustomValues)
{
    Owned<CTKDefaultTheme> pm;
    pm->RefreshMetrics();
    for (UINT i = 0; i < 63; ++i) EXPECT_EQ(GetColorManager()->GetColor(i), pm->GetColor(i)) << i;
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), pm->GetColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(70u, pm->GetColor(70));
    EXPECT_EQ(RGB(1, 2, 3), pm->GetColor(RGB(1, 2, 3)));

    const UINT indexes[] = {COLOR_BTNFACE, 40};
    const COLORREF colors[] = {RGB(10, 20, 30), RGB(40, 50, 60)};
    pm->SetColors(2, indexes, colors);
    pm->RefreshMetrics();
    EXPECT_EQ(RGB(10, 20, 30), pm->GetColor(COLOR_BTNFACE));
    EXPECT_EQ(RGB(40, 50, 60), pm->GetColor(40));
    EXPECT_EQ(GetColorManager()->GetColor(41), pm->GetColor(41));

    // Refreshed values: the default theme's floating title, the status text.
    EXPECT_EQ(pm->GetColor(COLOR_ACTIVECAPTION), pm->m_clrFloatingCaptionBack.GetColor());
    EXPECT_EQ(pm->GetColor(COLOR_CAPTIONTEXT), pm->m_clrFloatingCaptionText.GetColor());
    EXPECT_EQ(pm->GetColor(COLOR_INFOTEXT), pm->m_clrInfoText);
    Owned<BasePaintManager> base;
    base->RefreshMetrics();
    EXPECT_EQ(base->GetColor(COLOR_BTNSHADOW), base->m_clrFloatingCaptionBack.GetColor());
    EXPECT_EQ(base->GetColor(COLOR_BTNHIGHLIGHT), base->m_clrFloatingCaptionText.GetColor());
    EXPECT_EQ(base->GetColor(COLOR_BTNTEXT), base->m_clrText);
    EXPECT_EQ(RGB(0, 0, 0), base->m_pShadowManager->GetShadowColor());
}

TEST_F(PaintManagerCoreTest, VisualStylesOpenOnlyWhenAsked)
{
    Owned<BasePaintManager> pm;
    pm->RefreshMetrics();
    EXPECT_EQ(nullptr, pm->m_themeStatusBar.GetHandle());
    EXPECT_EQ(nullptr, pm->m_themeButton.GetHandle());
    pm->m_bStatusBarVisualStyle = TRUE;
    pm->m_bCheckBoxVisualStyle = TRUE;
    pm->RefreshMetrics();
    const bool themed = !drawtest::ClassicLook();
    EXPECT_EQ(themed, pm->m_themeStatusBar.GetHandle() != nullptr);
    EXPECT_EQ(themed, pm->m_themeButton.GetHandle() != nullptr);
    pm->m_bStatusBarVisualStyle = FALSE;
    pm->RefreshMetrics();
    EXPECT_EQ(nullptr, pm->m_themeStatusBar.GetHandle());
}

TEST_F(PaintManagerCoreTest, TheFactoryMakesTheClassicThemesAndKeepsTheIdAskedFor)
{
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 42, -1}) {
        CTKPaintManager* pm = CTKPaintManager::CreateTheme(id);
        EXPECT_EQ(id, pm->m_nThemeId);
        // The Office, Office 2003, Office 2007, ribbon, Whidbey, Visual
        // Studio and native looks have their classes.
        const bool own = id == 1 || id == 2 || id == 3 || id == 4 || id == 5 || id == 6 || id == 7 || id == 9;
        EXPECT_EQ(own ? id : 0, pm->GetCurrentTheme());
        EXPECT_TRUE(pm->IsKindOf(RUNTIME_CLASS(CTKDefaultTheme)));
        EXPECT_EQ(id == 8, dynamic_cast<CTKVisualStudio6Theme*>(pm) != nullptr) << id;
        // Constructors set fields only: no fonts until installed or refreshed.
        EXPECT_EQ(nullptr, pm->m_fontRegular.m_hObject);
        EXPECT_NE(nullptr, pm->GetGalleryPaintManager());
        EXPECT_NE(nullptr, pm->GetSliderPaintManager());
        EXPECT_NE(nullptr, pm->GetProgressPaintManager());
        // Every look makes its frame and ribbon painters on first request
        // (once): the Office 2007 and ribbon looks draw from pictures, the
        // others in system colours.
        CTKFramePaintManager* frame = pm->GetFramePaintManager();
        EXPECT_NE(nullptr, frame) << id;
        const bool pictures = id == 5 || id == 6;
        EXPECT_EQ(!pictures, dynamic_cast<CTKRibbonSystemFrameTheme*>(frame) != nullptr) << id;
        CTKRibbonPaintManager* ribbon = pm->GetRibbonPaintManager();
        ASSERT_NE(nullptr, ribbon) << id;
        EXPECT_EQ(ribbon, pm->GetRibbonPaintManager()) << id;
        EXPECT_EQ(!pictures, dynamic_cast<CTKRibbonSystemTheme*>(ribbon) != nullptr) << id;
        pm->InternalRelease();
    }

    CTKPaintManager::SetTheme(42);
    CTKPaintManager* global = CTKPaintManager::GetGlobalInstance();
    EXPECT_TRUE(global->IsKindOf(RUNTIME_CLASS(CTKDefaultTheme)));
    EXPECT_EQ(42, global->m_nThemeId);
    EXPECT_NE(nullptr, global->m_fontRegular.m_hObject);  // installing refreshed it
    EXPECT_EQ(16, global->GetSliderPaintManager()->m_cxHScroll);
    EXPECT_EQ(19, global->GetGalleryPaintManager()->m_nScrollUpHeight);
    CTKPaintManager::SetTheme(8);
    EXPECT_EQ(1, CTKPaintManager::GetInstanceCount());
    EXPECT_EQ(8, CTKPaintManager::GetGlobalInstance()->m_nThemeId);
}

TEST_F(PaintManagerCoreTest, ACustomThemeGetsIdTenAndOneRefreshAndReinstallingKeepsIt)
{
    CountingDefaultTheme* custom = new CountingDefaultTheme;
    CTKPaintManager::SetCustomTheme(custom);
    EXPECT_EQ(custom, CTKPaintManager::GetGlobalInstance());
    EXPECT_EQ(10, custom->m_nThemeId);
    EXPECT_EQ(1, custom->refreshes);
    EXPECT_EQ(1, custom->m_dwRef);

    // Installed again with the caller's reference: kept, the extra reference
    // dropped, refreshed once more.
    custom->InternalAddRef();
    CTKPaintManager::SetCustomTheme(custom);
    EXPECT_EQ(1, CTKPaintManager::GetInstanceCount());
    EXPECT_EQ(1, custom->m_dwRef);
    EXPECT_EQ(2, custom->refreshes);

    // Installed again without one (the global pointer passed on as it is):
    // the object must survive, not be freed by releasing the old instance.
    CTKPaintManager::SetCustomTheme(CTKPaintManager::GetGlobalInstance());
    ASSERT_EQ(1, CTKPaintManager::GetInstanceCount());
    EXPECT_EQ(custom, CTKPaintManager::GetGlobalInstance());
    EXPECT_EQ(3, custom->refreshes);
    EXPECT_EQ(10, custom->m_nThemeId);
}

TEST_F(PaintManagerCoreTest, BarsWithoutAPaintManagerUseTheDefaultThemeMadeOnFirstUse)
{
    CTKPaintManager::ReleaseGlobalInstance();
    EXPECT_EQ(0, CTKPaintManager::GetInstanceCount());
    {
        TestFrame frame;
        Owned<TestBar> bar;
        AddButtons(bar, 2);
        ASSERT_TRUE(bar->Create(&frame, CRect(10, 10, 200, 40)));
        PumpIdle();
        EXPECT_EQ(1, CTKPaintManager::GetInstanceCount());
        CTKPaintManager* global = bar->GetPaintManager();
        EXPECT_EQ(CTKPaintManager::GetGlobalInstance(), global);
        EXPECT_EQ(0, global->m_nThemeId);
        EXPECT_EQ(19, global->m_nTextHeight);
        // The window was painted with it: the face colour fills the bar.
        EXPECT_TRUE(Near(global->GetColor(COLOR_BTNFACE), controlstest::WindowPixel(bar->m_hWnd, 150, 15)));
        bar->DestroyWindow();
        frame.DestroyWindow();
    }
    CTKPaintManager::ReleaseGlobalInstance();
    EXPECT_EQ(0, CTKPaintManager::GetInstanceCount());
}

// The process's end releases the global instance: a second run installs a
// theme that reports its destruction and leaves the rest to the exit.
class ReportingTheme : public CTKDefaultTheme {
public:
    ~ReportingTheme() override
    {
        // The colour manager and the resource manager are still there.
        const bool usable = GetColorManager()->GetColor(COLOR_BTNFACE) == GetSysColor(COLOR_BTNFACE) &&
                            GetResourceManager() != nullptr;
        HANDLE h = CreateFileA(std::getenv("ORVELA_PAINT_EXIT"), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return;
        const char* text = usable ? "released with the toolkit alive" : "released after the toolkit";
        DWORD written = 0;
        WriteFile(h, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
        CloseHandle(h);
    }
};

TEST(PaintManagerLifetimeTest, TheProcessEndReleasesTheGlobalInstance)
{
    if (std::getenv("ORVELA_PAINT_EXIT")) {
        CTKPaintManager::SetCustomTheme(new ReportingTheme);
        return;
    }
    EXPECT_EQ("released with the toolkit alive",
              secondrun::RunAndRead(L"ORVELA_PAINT_EXIT", L"PaintManagerLifetimeTest.*"));
}

}  // namespace
