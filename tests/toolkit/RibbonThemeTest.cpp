// The command-bar look of the ribbon: its pictures (size, frames, a probe
// pixel telling each frame apart), INI colours and frame options, fonts and
// metrics, and the image-drawn button states, split buttons, popup items,
// status bar, combo and spin buttons, check and radio glyphs and key tips,
// drawn into DIBs and read at probe pixels.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/toolkit/PaintManagerSupport.h"
#include "tests/toolkit/ThemeWindowSupport.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/ControlComboBox.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/ControlGallery.h"
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/ControlProgress.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/commandbars/KeyboardTip.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ScrollBarPaintManager.h"
#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/themes/FramePaintManager.h"
#include "toolkit/themes/RibbonTheme.h"

namespace {

using namespace painttest;

const COLORREF kPaper = kPicturePaper;

class RibbonThemeTest : public CommandBarTest {
protected:
    void SetUp() override { UseIni(L"OFFICE2007AQUA_INI"); }
    void TearDown() override
    {
        if (bar->m_hWnd) bar->DestroyWindow();
        GetResourceImages()->SetHandle(AfxGetInstanceHandle(), nullptr, FALSE);
        CommandBarTest::TearDown();
    }
    void UseIni(LPCWSTR name)
    {
        GetResourceImages()->SetHandle(AfxGetInstanceHandle(), name, FALSE);
        theme->RefreshMetrics();
    }
    // Which frame of the picture shows `color` at `probe`, -1 for none.
    static int WhichFrame(LPCWSTR name, int states, CPoint probe, COLORREF color)
    {
        for (int i = 0; i < states; ++i)
            if (FramePixel(name, i, states, probe) == color) return i;
        return -1;
    }

    SystemFonts fonts{-11, L"Tahoma"};
    Owned<CTKRibbonTheme> theme;
    TestFrame frame;
    Owned<TestBar> bar;
};

// ---------------------------------------------------------------------------
// Pictures, INI, fonts

TEST_F(RibbonThemeTest, PicturesHaveTheirSizeFramesAndADistinctProbePerFrame)
{
    const ThemePicture pictures[] = {
        {L"POPUPBARFRAME", 16, 16, 1, {8, 8}},
        {L"MOREPOPUPBARFRAME", 16, 16, 1, {8, 8}},
        {L"TOOLBARFACEHORIZONTAL", 16, 26, 1, {8, 13}},
        {L"TOOLBARFACEVERTICAL", 26, 16, 1, {13, 8}},
        {L"TOOLBARBUTTONS50", 50, 50, 4, {25, 25}},
        {L"MENUCHECKEDITEM", 22, 22, 2, {11, 11}},
        {L"MENUSELECTEDITEM22", 22, 22, 1, {11, 11}},
        {L"MENUSELECTEDITEM54", 54, 54, 1, {27, 27}},
        {L"MENUSELECTEDDISABLEDITEM22", 22, 22, 1, {11, 11}},
        {L"MENUSELECTEDDISABLEDITEM54", 54, 54, 1, {27, 27}},
        {L"MENUSPLITITEM", 40, 40, 3, {20, 20}},
        {L"MENUSPLITDROPDOWN", 26, 40, 3, {4, 20}},
        {L"MENUPOPUPGLYPH", 5, 9, 2, {1, 4}},
        {L"MENUCHECKEDITEMMARK", 16, 16, 4, {8, 8}},
        {L"POPUPBARRESIZEGRIPPERFACE", 16, 8, 1, {8, 4}},
        {L"POPUPBARRESIZEGRIPPERHEIGHT", 12, 4, 1, {1, 1}},
        {L"POPUPBARRESIZEGRIPPERWIDTH", 8, 8, 1, {6, 6}},
        {L"TOOLBARBUTTONDROPDOWNGLYPH", 5, 4, 4, {2, 1}},
        {L"TOOLBAREXPANDBUTTONHORIZONTAL", 12, 24, 3, {6, 4}},
        {L"TOOLBAREXPANDBUTTONVERTICAL", 24, 12, 3, {4, 6}},
        {L"STATUSBARDEVIDER", 4, 23, 1, {1, 11}},
        {L"STATUSBARSEPARATOR", 2, 20, 1, {0, 10}},
        {L"STATUSBARGRIPPER", 12, 12, 1, {9, 9}},
        {L"STATUSBARSWITCHES", 76, 18, 6, {9, 9}},
        {L"TOOLBARBUTTONSCOMBODROPDOWN", 14, 22, 5, {7, 11}},
        {L"TOOLBARBUTTONSSPLIT22", 22, 22, 6, {11, 11}},
        {L"TOOLBARBUTTONSSPLIT50", 50, 50, 6, {25, 25}},
        {L"TOOLBARBUTTONSSPLITDROPDOWN22", 12, 22, 5, {6, 6}},
        {L"TOOLBARBUTTONSSPLITDROPDOWN50", 50, 22, 5, {25, 6}},
        {L"TOOLBARBUTTONSSPECIALSPLITLEFT", 22, 22, 7, {11, 11}},
        {L"TOOLBARBUTTONSSPECIALSPLITCENTER", 22, 22, 7, {11, 11}},
        {L"TOOLBARBUTTONSSPECIALSPLITDROPDOWNRIGHT", 12, 22, 6, {6, 6}},
        {L"TOOLBARBUTTONSSPECIALSPLITDROPDOWNCENTER", 12, 22, 6, {6, 6}},
        {L"TOOLBARBUTTONSSPECIALSINGLE", 22, 22, 5, {11, 11}},
        {L"TOOLBARBUTTONSSPECIALLEFT", 22, 22, 5, {11, 11}},
        {L"TOOLBARBUTTONSSPECIALRIGHT", 22, 22, 5, {11, 11}},
        {L"TOOLBARBUTTONSSPECIALCENTER", 22, 22, 5, {11, 11}},
    };
    ExpectPictures(pictures, sizeof(pictures) / sizeof(pictures[0]));
    // The spin pictures repeat their colours per arrow: 4 glyph frames,
    // 5 button frames.
    const ThemePicture glyphs = {L"TOOLBARBUTTONSPINARROWGLYPHS", 5, 3, 16, {2, 1}};
    ExpectPictures(&glyphs, 1, 4);
    const ThemePicture arrows = {L"TOOLBARBUTTONSPINARROWSVERTICAL", 17, 11, 10, {8, 5}};
    ExpectPictures(&arrows, 1, 5);
}

TEST_F(RibbonThemeTest, IniKeysLandInTheirTargetsAndGroupSpacingPicksTheFrameOptions)
{
    CTKRibbonTheme& t = *theme;
    struct Key {
        const char* what;
        COLORREF actual, expected;
    } keys[] = {
        {"GroupClientText", t.GetColor(46), RGB(21, 66, 139)},
        {"entry 60", t.GetColor(60), RGB(141, 141, 141)},
        {"ControlEditNormal", t.m_clrEditNormal, RGB(234, 242, 251)},
        {"ControlEditSelected", t.m_clrEditSelected, RGB(255, 255, 255)},
        {"MenuPopupText", t.GetColor(44), RGB(0, 0, 0)},
        {"MenuPopupGripper", t.m_grcPopupColumn.clrLight, RGB(233, 238, 238)},
        {"MenuPopupExpandedGripperLight", t.m_grcPopupColumnExpanded.clrLight, RGB(219, 224, 224)},
        {"MenuPopupExpandedGripperDark", t.m_grcPopupColumnExpanded.clrDark, RGB(197, 197, 197)},
        {"entry 35", t.GetColor(35), RGB(167, 167, 167)},
        {"ControlHighlightText", t.GetColor(45), RGB(0, 0, 0)},
        {"entry 43", t.GetColor(43), RGB(134, 134, 134)},
        {"entry 41", t.GetColor(41), RGB(250, 250, 250)},
        {"MenuPopupSeparator", t.m_clrMenuSeparator, RGB(197, 197, 197)},
        {"expand ball", t.m_grcExpandBall.clrDark, RGB(233, 238, 238)},
        {"RibbonText", t.m_clrRibbonText, RGB(21, 66, 139)},
        {"RibbonGrayText", t.m_clrRibbonGrayText, RGB(141, 141, 141)},
        {"MenuPopupGripperShadow", t.m_clrPopupGripperShadow, RGB(197, 197, 197)},
        {"ControlEditDisabledBorder", t.m_clrEditDisabledBorder, RGB(198, 206, 218)},
    };
    for (const Key& k : keys) EXPECT_EQ(Hex(k.expected), Hex(k.actual)) << k.what;
    EXPECT_EQ(0u, t.m_pShadowManager->GetShadowColor());
    EXPECT_EQ(1, t.m_pShadowManager->GetShadowOptions());
    EXPECT_EQ(26, t.m_nPopupSplitDropWidth);
    EXPECT_EQ(22, t.m_nRibbonOption);
    EXPECT_EQ(CRect(0, 0, 0, 1), t.m_rcRibbonMargins);
    EXPECT_FALSE(t.m_bPopupLabelIconColumn);

    CTKFramePaintManager* frameManager = t.GetFramePaintManager();
    ASSERT_NE(nullptr, frameManager);
    EXPECT_FALSE(t.m_bNoGroupSpacing);
    EXPECT_TRUE(frameManager->m_bFrameStatusBar);
    EXPECT_FALSE(frameManager->m_bRoundBottomCorners);

    // "GroupSpacing" 0 swaps them; missing keys take their defaults.
    UseIni(L"OFFICE_NO_MESSAGEBAR_INI");
    EXPECT_TRUE(t.m_bNoGroupSpacing);
    EXPECT_FALSE(frameManager->m_bFrameStatusBar);
    EXPECT_TRUE(frameManager->m_bRoundBottomCorners);
    EXPECT_EQ(frameManager, t.GetFramePaintManager());
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(t.m_clrEditSelected));
    EXPECT_EQ(Hex(RGB(141, 141, 141)), Hex(t.m_clrRibbonGrayText));
    EXPECT_EQ(Hex(t.GetColor(53)), Hex(t.m_clrEditDisabledBorder));
    EXPECT_EQ((COLORREF)-1, t.m_clrEditNormal);

    Owned<CTKPaintManager> made(CTKPaintManager::CreateTheme(6));
    EXPECT_EQ(RUNTIME_CLASS(CTKRibbonTheme), made->GetRuntimeClass());
    EXPECT_EQ(6, made->GetCurrentTheme());
}

// The bar font asks for the menu font's face here (no "Segoe UI" is
// installed) at 120/96 of the height; the metrics grow with the height,
// a forced height above 11 replaces the menu's, 12 or less counts as 11.
TEST_F(RibbonThemeTest, FontsAndMetricsFollowTheMenuFontOrAForcedHeight)
{
    struct Case {
        LONG menuHeight;
        int forced, fontHeight, textHeight, editHeight, splitDropWidth;
    } cases[] = {
        {-11, 0, 13, 22, 22, 12},  {-11, 11, 13, 22, 22, 12}, {-11, 12, 13, 22, 22, 12},
        {-15, 0, 18, 28, 30, 14},  {-11, 16, 20, 30, 32, 15}, {-11, 24, 30, 42, 48, 21},
    };
    for (const Case& c : cases) {
        SystemFonts menu(c.menuHeight, L"Tahoma");
        theme->m_nFontHeight = c.forced;
        theme->RefreshMetrics();
        LOGFONTW asked = {};
        theme->m_fontRegular.GetLogFont(&asked);
        EXPECT_STREQ(FontExists(L"Segoe UI") ? L"Segoe UI" : L"Tahoma", asked.lfFaceName) << c.forced;
        EXPECT_EQ(c.fontHeight, std::abs(static_cast<int>(asked.lfHeight))) << c.forced;
        EXPECT_EQ(FW_NORMAL, asked.lfWeight);
        LOGFONTW icon = {};
        theme->m_fontIcon.GetLogFont(&icon);
        EXPECT_STREQ(L"Tahoma", icon.lfFaceName);
        EXPECT_EQ(c.textHeight, theme->m_nTextHeight) << c.menuHeight << " " << c.forced;
        EXPECT_EQ(c.editHeight, theme->m_nEditHeight) << c.menuHeight << " " << c.forced;
        EXPECT_EQ(c.splitDropWidth, theme->m_nSplitDropWidth) << c.menuHeight << " " << c.forced;
    }
}

// ---------------------------------------------------------------------------
// Button states and bars

// Tool-bar buttons take the 22 strip below 33 pixels and the 50 strip from
// 33 on; popup items the 22 / 54 menu pictures the same way.
TEST_F(RibbonThemeTest, StateFramesFollowTheStateTableAndSwitchStripsAtThirtyThreePixels)
{
    struct Case {
        int height;
        BOOL selected, pressed, enabled, checked, popuped;
        int barType;
        LPCWSTR picture;
        int states, frame;  // -1: nothing drawn
    } cases[] = {
        {22, 1, 0, 1, 0, 0, tkbtNormal, L"TOOLBARBUTTONS22", 4, 0},
        {32, 1, 1, 1, 0, 0, tkbtNormal, L"TOOLBARBUTTONS22", 4, 1},
        {33, 1, 1, 1, 0, 0, tkbtNormal, L"TOOLBARBUTTONS50", 4, 1},
        {22, 0, 2, 1, 0, 0, tkbtNormal, L"TOOLBARBUTTONS22", 4, 1},
        {22, 0, 1, 1, 0, 0, tkbtNormal, L"TOOLBARBUTTONS22", 4, 0},
        {22, 0, 0, 1, 1, 0, tkbtNormal, L"TOOLBARBUTTONS22", 4, 2},
        {33, 1, 0, 1, 1, 0, tkbtNormal, L"TOOLBARBUTTONS50", 4, 3},
        {22, 0, 0, 1, 0, 1, tkbtNormal, L"TOOLBARBUTTONS22", 4, 2},
        {22, 2, 0, 0, 0, 0, tkbtNormal, L"TOOLBARBUTTONS22", 4, 0},
        {22, 1, 0, 0, 0, 0, tkbtNormal, L"TOOLBARBUTTONS22", 4, -1},
        {22, 0, 0, 1, 0, 0, tkbtNormal, L"TOOLBARBUTTONS22", 4, -1},
        {32, 1, 0, 1, 0, 0, tkbtPopup, L"MENUSELECTEDITEM22", 1, 0},
        {33, 1, 0, 1, 0, 0, tkbtPopup, L"MENUSELECTEDITEM22", 1, 0},
        {34, 1, 0, 1, 0, 0, tkbtPopup, L"MENUSELECTEDITEM54", 1, 0},
        {22, 2, 0, 0, 0, 0, tkbtPopup, L"MENUSELECTEDDISABLEDITEM22", 1, 0},
        {22, 1, 0, 0, 0, 0, tkbtPopup, L"MENUSELECTEDDISABLEDITEM22", 1, -1},
        {22, 0, 0, 1, 1, 0, tkbtPopup, L"MENUCHECKEDITEM", 2, 0},
        {22, 1, 0, 0, 1, 0, tkbtPopup, L"MENUCHECKEDITEM", 2, 1},
    };
    for (const Case& c : cases) {
        Canvas canvas(60, 60, kPaper);
        const int position = c.barType == tkbtPopup ? tkbpPopup : tkbpTop;
        theme->DrawStateRectangle(&canvas.dc, CRect(0, 0, 40, c.height), c.selected, c.pressed, c.enabled, c.checked,
                                  c.popuped, c.barType, position);
        // Row 1 lies in the kept top margin; its middle part is one colour.
        CTKResourceImage* image = GetResourceImages()->LoadFile(c.picture);
        ASSERT_NE(nullptr, image);
        const CPoint probe(image->GetExtent().cx / 2, 1);
        const COLORREF shown = canvas.Pixel(20, 1);
        const int frame = shown == kPaper ? -1 : WhichFrame(c.picture, c.states, probe, shown);
        EXPECT_EQ(c.frame, frame) << c.height << " " << c.selected << c.pressed << c.enabled << c.checked << c.popuped
                                  << " " << c.barType << " " << Hex(shown);
    }
    // The 22 and 54 menu pictures differ at that row.
    EXPECT_NE(FramePixel(L"MENUSELECTEDITEM22", 0, 1, CPoint(11, 1)),
              FramePixel(L"MENUSELECTEDITEM54", 0, 1, CPoint(27, 1)));
}

TEST_F(RibbonThemeTest, PopupBarsAndToolBarsFillFromTheirPicturesAndAMissingPopupFrameDrawsNothing)
{
    bar->SetBarPosition(tkbpPopup);
    bar->SetPaintManager(theme.get());
    ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, 100, 26)));
    {
        Canvas canvas(100, 26, kPaper);
        theme->FillCommandBar(&canvas.dc, bar.get());
        EXPECT_EQ(Hex(FramePixel(L"POPUPBARFRAME", 0, 1, CPoint(8, 8))), Hex(canvas.Pixel(50, 13)));
        EXPECT_EQ(Hex(RGB(255, 0, 255)), Hex(canvas.Pixel(0, 0)));  // drawn without a transparent colour
    }
    bar->SetBarPosition(tkbpTop);
    {
        Canvas canvas(100, 26, kPaper);
        theme->FillCommandBar(&canvas.dc, bar.get());
        EXPECT_EQ(Hex(FramePixel(L"TOOLBARFACEHORIZONTAL", 0, 1, CPoint(8, 13))),
                  Hex(canvas.Pixel(50, 13)));
    }
    UseIni(L"OFFICE_NO_MESSAGEBAR_INI");
    bar->SetBarPosition(tkbpPopup);
    Canvas canvas(100, 26, kPaper);
    theme->FillCommandBar(&canvas.dc, bar.get());
    EXPECT_EQ(0, 100 * 26 - Count(canvas, CRect(0, 0, 100, 26), kPaper));
}

// ---------------------------------------------------------------------------
// Split buttons

TEST_F(RibbonThemeTest, SplitButtonRowsGiveBothPartsTheirFrames)
{
    struct Case {
        int e, s, p;
        BOOL c, u, n;
        int command, drop;  // -1: the part is not drawn
    } cases[] = {
        {0, 2, 0, 0, 0, 0, 5, 4},  // disabled, selected from the keyboard
        {0, 1, 0, 0, 0, 0, -1, -1},
        {5, 1, 0, 0, 0, 0, 4, 4},  // command part disabled, active
        {4, 5, 0, 0, 0, 0, 5, 3},  // drop-down part disabled, active
        {4, 0, 0, 0, 0, 0, -1, -1},
        {1, 0, 0, 0, 1, 0, 5, 2},  // open
        {1, 0, 0, 0, 1, 1, 1, 2},
        {1, 0, 0, 1, 0, 0, 2, 2},  // checked at rest
        {1, 1, 0, 1, 0, 0, 3, 4},  // checked and hot
        {1, 1, 0, 1, 0, 1, 3, 2},
        {1, 5, 0, 1, 0, 0, 3, 0},
        {1, 1, 2, 1, 0, 0, 1, 0},  // checked, pressed from the keyboard
        {1, 0, 1, 1, 0, 0, 2, 4},  // checked, pressed, pointer away
        {1, 0, 1, 1, 0, 1, 2, 2},
        {1, 1, 1, 1, 0, 0, 1, 0},
        {1, 0, 3, 0, 0, 0, 1, 0},  // pressed from the keyboard
        {1, 0, 3, 0, 0, 1, 1, 4},
        {1, 1, 1, 0, 0, 0, 1, 0},  // pressed
        {1, 1, 1, 0, 0, 1, 1, 4},
        {1, 4, 0, 0, 0, 0, 0, 4},  // pointer over the command part
        {1, 5, 0, 0, 0, 0, 5, 0},  // pointer over the drop-down part
        {1, 0, 1, 0, 0, 0, 5, 4},  // pressed, pointer away
        {1, 0, 0, 0, 0, 0, -1, -1},
    };
    CTKControl* control = AddControl(bar.get(), tkctSplitButtonPopup, 1, L"Split", tkbsIcon);
    auto* popup = static_cast<CTKControlPopup*>(control);
    for (const Case& c : cases) {
        int command = -2, drop = -2;
        CTKRibbonTheme::GetSplitButtonFrames(c.e, c.s, c.p, c.c, c.u, c.n, command, drop);
        EXPECT_EQ(c.command, command) << c.e << c.s << c.p << c.c << c.u << c.n;
        EXPECT_EQ(c.drop, drop) << c.e << c.s << c.p << c.c << c.u << c.n;

        // Drawn: the command part left of the last 12 pixels, the drop-down
        // part in them.
        control->SetEnabled(c.e);
        control->m_nSelected = c.s;
        control->m_nPressed = c.p;
        control->SetChecked(c.c);
        popup->m_bPopuped = c.u;
        theme->m_bNoGroupSpacing = c.n;
        Canvas canvas(40, 22, kPaper);
        theme->DrawSplitButtonFrame(&canvas.dc, control, CRect(0, 0, 40, 22));
        const COLORREF commandPixel = canvas.Pixel(14, 11), dropPixel = canvas.Pixel(34, 5);
        EXPECT_EQ(c.command, commandPixel == kPaper ? -1 : WhichFrame(L"TOOLBARBUTTONSSPLIT22", 6, CPoint(11, 11),
                                                                       commandPixel))
            << c.e << c.s << c.p << c.c << c.u << c.n;
        EXPECT_EQ(c.drop, dropPixel == kPaper ? -1 : WhichFrame(L"TOOLBARBUTTONSSPLITDROPDOWN22", 5, CPoint(6, 5),
                                                                 dropPixel))
            << c.e << c.s << c.p << c.c << c.u << c.n;
    }
    popup->m_bPopuped = FALSE;
}

// Split buttons side by side in a ribbon group with control grouping take
// the joined pictures, one frame higher: the run's first command part
// rounds its left end, its last drop-down part its right end.
TEST_F(RibbonThemeTest, SplitButtonsGroupedInARibbonGroupTakeTheJoinedPictures)
{
    Owned<CTKRibbonGroup> group;
    group->m_bControlsGrouping = TRUE;
    std::vector<CTKControl*> run;
    for (int id = 1; id <= 3; ++id) {
        CTKControl* control = AddControl(bar.get(), tkctSplitButtonPopup, id, L"Split", tkbsIcon);
        control->m_pRibbonGroup = group;
        control->m_nSelected = 4;  // the pointer over the command part: frames 0 and 4
        run.push_back(control);
    }
    run[0]->m_bBeginGroup = TRUE;
    struct Case {
        int control;
        LPCWSTR command, drop;
    } cases[] = {
        {0, L"TOOLBARBUTTONSSPECIALSPLITLEFT", L"TOOLBARBUTTONSSPECIALSPLITDROPDOWNCENTER"},
        {1, L"TOOLBARBUTTONSSPECIALSPLITCENTER", L"TOOLBARBUTTONSSPECIALSPLITDROPDOWNCENTER"},
        {2, L"TOOLBARBUTTONSSPECIALSPLITCENTER", L"TOOLBARBUTTONSSPECIALSPLITDROPDOWNRIGHT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        Canvas canvas(40, 22, kPaper);
        theme->DrawSplitButtonFrame(&canvas.dc, run[c.control], CRect(0, 0, 40, 22));
        EXPECT_EQ(1, WhichFrame(c.command, 7, CPoint(11, 11), canvas.Pixel(14, 11)));
        EXPECT_EQ(5, WhichFrame(c.drop, 6, CPoint(6, 6), canvas.Pixel(34, 6)));
    }
    // Outside a grouping group: the plain pictures.
    group->m_bControlsGrouping = FALSE;
    Canvas canvas(40, 22, kPaper);
    theme->DrawSplitButtonFrame(&canvas.dc, run[0], CRect(0, 0, 40, 22));
    EXPECT_EQ(0, WhichFrame(L"TOOLBARBUTTONSSPLIT22", 6, CPoint(11, 11), canvas.Pixel(14, 11)));
    for (CTKControl* control : run) control->m_pRibbonGroup = nullptr;
}

// The expand button covers the bar's last 12 pixels and shows the
// hot and open frames of its picture, horizontal or vertical by the side.
TEST_F(RibbonThemeTest, ExpandButtonTakesTheLastTwelvePixelsAndItsStateFrame)
{
    CTKControl* expand = AddControl(bar.get(), tkctButton, 9);
    auto* popup = static_cast<CTKControlPopup*>(AddControl(bar.get(), tkctPopup, 10));
    struct Case {
        int position;
        CRect placed;
        LPCWSTR picture;
        CPoint probe;
    } cases[] = {
        {tkbpTop, CRect(88, 0, 100, 26), L"TOOLBAREXPANDBUTTONHORIZONTAL", CPoint(6, 2)},
        {tkbpLeft, CRect(0, 88, 26, 100), L"TOOLBAREXPANDBUTTONVERTICAL", CPoint(2, 6)},
    };
    for (const Case& c : cases) {
        bar->SetBarPosition(c.position);
        CSize size = c.position == tkbpTop ? CSize(100, 26) : CSize(26, 100);
        for (CTKControl* control : {expand, static_cast<CTKControl*>(popup)}) {
            theme->DrawSpecialControl(nullptr, tkscExpandButton, control, bar.get(), FALSE, &size);
            EXPECT_EQ(c.placed, control->GetRect()) << c.position;
        }
        for (int state = 0; state < 3; ++state) {
            CTKControl* control = state == 2 ? static_cast<CTKControl*>(popup) : expand;
            control->m_nSelected = state == 1;
            popup->m_bPopuped = state == 2;
            Canvas canvas(100, 100, kPaper);
            theme->DrawSpecialControl(&canvas.dc, tkscExpandButton, control, bar.get(), TRUE, nullptr);
            const CPoint at = c.placed.TopLeft() + c.probe;
            EXPECT_EQ(state, WhichFrame(c.picture, 3, c.probe, canvas.Pixel(at.x, at.y))) << c.position << " " << state;
        }
    }
    popup->m_bPopuped = FALSE;
}

// ---------------------------------------------------------------------------
// Popup items

// A split item's command face needs more than 33 pixels; its drop-down
// part is drawn at any height.
TEST_F(RibbonThemeTest, APopupSplitItemOfThirtyThreePixelsHasNoCommandFace)
{
    CTKControl* control = AddControl(bar.get(), tkctSplitButtonPopup, 1, L"Item");
    control->m_nSelected = 1;
    for (int height : {33, 34}) {
        control->SetRect(CRect(0, 0, 100, height));
        Canvas canvas(100, 40, kPaper);
        theme->DrawSplitButtonPopupPart(&canvas.dc, control);
        EXPECT_EQ(height > 33, canvas.Pixel(30, 1) != kPaper) << height;
        EXPECT_EQ(Hex(FramePixel(L"MENUSPLITDROPDOWN", 1, 3, CPoint(13, 1))), Hex(canvas.Pixel(87, 1)))
            << height;
    }
}

// ---------------------------------------------------------------------------
// Status bar

TEST_F(RibbonThemeTest, StatusBarDividesAfterTheDividerPaneAndItsSwitchesUseTheirParts)
{
    TKSTATUSBAR record;
    record.rcClient = CRect(0, 0, 300, 22);
    TKSTATUSBARPANE panes[3];
    for (int i = 0; i < 3; ++i) {
        panes[i].nIndex = i;
        panes[i].pStatusBar = &record;
        panes[i].rcPane = CRect(100 * i, 2, 100 * i + 90, 20);
        record.panes.push_back(&panes[i]);
    }
    const COLORREF dividerLight = RGB(172, 193, 222), white = RGB(255, 255, 255), line = RGB(150, 175, 210);
    struct Case {
        int divider;
        BOOL secondVisible;
        int split;
    } cases[] = {{0, TRUE, 94}, {0, FALSE, 194}, {1, TRUE, 194}, {5, TRUE, 194}};
    for (const Case& c : cases) {
        record.nDividerIndex = c.divider;
        panes[1].bVisible = c.secondVisible;
        Canvas canvas(300, 22, kPaper);
        theme->FillStatusBar(&canvas.dc, &record);
        EXPECT_EQ(Hex(dividerLight), Hex(canvas.Pixel(c.split, 11))) << c.divider << c.secondVisible;
        EXPECT_EQ(Hex(white), Hex(canvas.Pixel(c.split + 1, 11))) << c.divider << c.secondVisible;
        EXPECT_NE(Hex(dividerLight), Hex(canvas.Pixel(c.split - 1, 11))) << c.divider << c.secondVisible;
    }
    panes[1].bVisible = TRUE;

    // Separators stand right of the panes before the divider, left of the
    // others.
    record.nDividerIndex = 1;
    for (int i : {0, 1}) {
        Canvas canvas(300, 22, kPaper);
        theme->DrawStatusBarPaneBorder(&canvas.dc, panes[i].rcPane, &panes[i], FALSE);
        const int x = i == 0 ? panes[0].rcPane.right : panes[1].rcPane.left;
        EXPECT_EQ(Hex(line), Hex(canvas.Pixel(x - 2, 10))) << i;
        EXPECT_EQ(Hex(white), Hex(canvas.Pixel(x - 1, 10))) << i;
    }

    // Six dots at any size, the last 4 pixels above the bottom.
    for (CSize size : {CSize(12, 12), CSize(40, 30)}) {
        Canvas grip(60, 40, kPaper);
        theme->DrawStatusBarGripper(&grip.dc, CRect(CPoint(50 - size.cx, 36 - size.cy), size));
        EXPECT_EQ(6 * 3, Count(grip, CRect(0, 0, 60, 40), RGB(86, 125, 176))) << size.cx;
        EXPECT_EQ(Hex(RGB(86, 125, 176)), Hex(grip.Pixel(47, 29))) << size.cx;
    }

    // Switches: 19 pixels at the ends, 18 between; one switch uses part 3,
    // mirrored to part 0 in a right-to-left bar.
    TKSTATUSBARSWITCHPANE switches;
    switches.pStatusBar = &record;
    switches.switches.resize(3);
    EXPECT_EQ(56, theme->DrawStatusBarSwitchPane(nullptr, CRect(), &switches));
    EXPECT_EQ(18, switches.switches[1].nWidth);
    switches.switches.resize(1);
    EXPECT_EQ(19, theme->DrawStatusBarSwitchPane(nullptr, CRect(), &switches));
    auto part = [](int frame, int index) {
        return FramePixel(L"STATUSBARSWITCHES", frame, 6, CPoint(19 * index + 9, 9));
    };
    for (DWORD exStyle : {0ul, static_cast<unsigned long>(WS_EX_LAYOUTRTL)}) {
        record.dwExStyle = exStyle;
        Canvas canvas(40, 18, kPaper);
        theme->DrawStatusBarSwitchPane(&canvas.dc, CRect(0, 0, 19, 18), &switches);
        EXPECT_EQ(Hex(part(0, exStyle ? 0 : 3)), Hex(canvas.Pixel(9, 9))) << exStyle;
    }
    EXPECT_NE(part(0, 0), part(0, 3));
    record.dwExStyle = 0;

    // Three switches: first, middle, last parts; hot and checked, disabled.
    switches.switches.resize(3);
    theme->DrawStatusBarSwitchPane(nullptr, CRect(), &switches);
    switches.switches[1].bHot = switches.switches[1].bChecked = TRUE;
    switches.switches[2].bEnabled = FALSE;
    Canvas canvas(60, 18, kPaper);
    theme->DrawStatusBarSwitchPane(&canvas.dc, CRect(0, 0, 56, 18), &switches);
    EXPECT_EQ(Hex(part(0, 0)), Hex(canvas.Pixel(9, 9)));
    EXPECT_EQ(Hex(part(4, 1)), Hex(canvas.Pixel(19 + 9, 9)));
    EXPECT_EQ(Hex(part(5, 2)), Hex(canvas.Pixel(37 + 9, 9)));
}

// ---------------------------------------------------------------------------
// Combo and spin buttons, check and radio glyphs, key tips

TEST_F(RibbonThemeTest, ComboBoxFieldAndDropButtonFollowItsState)
{
    auto* combo = static_cast<CTKControlComboBox*>(bar->GetControls()->Add(tkctComboBox, 7));
    ScreenDC screen;
    const CSize size = theme->DrawControlComboBox(screen, combo, FALSE);
    combo->SetRect(CRect(CPoint(0, 0), size));
    struct Case {
        int enabled, selected;
        BOOL dropped, editable;
        int frame;
        COLORREF fill, border;
    } cases[] = {
        {1, 0, FALSE, FALSE, 0, theme->m_clrEditNormal, theme->GetColor(53)},
        {1, 1, FALSE, FALSE, 2, theme->m_clrEditSelected, theme->GetColor(53)},
        {1, 1, FALSE, TRUE, 1, theme->m_clrEditSelected, theme->GetColor(53)},
        {1, 2, FALSE, TRUE, 2, theme->m_clrEditSelected, theme->GetColor(53)},
        {1, 1, TRUE, FALSE, 3, theme->m_clrEditSelected, theme->GetColor(53)},
        {0, 0, FALSE, FALSE, 4, theme->GetColor(COLOR_BTNFACE), theme->m_clrEditDisabledBorder},
        {0, 2, FALSE, FALSE, 4, theme->GetColor(COLOR_BTNFACE), theme->GetColor(53)},
    };
    for (const Case& c : cases) {
        combo->SetEnabled(c.enabled);
        combo->m_nSelected = c.selected;
        combo->m_bPopuped = c.dropped;
        combo->m_bEditable = c.editable;
        Canvas canvas(size.cx + 10, size.cy + 10, kPaper);
        theme->DrawControlComboBox(&canvas.dc, combo, TRUE);
        const CRect rect = combo->GetRect();
        const int dropX = rect.right - combo->m_nDropDownWidth / 2;
        EXPECT_EQ(c.frame, WhichFrame(L"TOOLBARBUTTONSCOMBODROPDOWN", 5, CPoint(7, 4), canvas.Pixel(dropX, 4)))
            << c.enabled << c.selected << c.dropped << c.editable;
        EXPECT_EQ(Hex(c.fill), Hex(canvas.Pixel(rect.left + combo->m_nLabelWidth + 2, rect.bottom - 2)))
            << c.enabled << c.selected << c.dropped << c.editable;
        EXPECT_EQ(Hex(c.border), Hex(canvas.Pixel(rect.left + combo->m_nLabelWidth + 2, 0)))
            << c.enabled << c.selected << c.dropped << c.editable;
    }
    combo->m_bPopuped = FALSE;
}

TEST_F(RibbonThemeTest, SpinButtonsAndTheirArrowsFollowTheHotAndPressedPart)
{
    auto* edit = static_cast<CTKControlEdit*>(bar->GetControls()->Add(tkctEdit, 8));
    edit->m_bShowSpinButtons = TRUE;
    edit->SetRect(CRect(0, 0, 120, 22));
    const CRect spin = edit->GetSpinButtonsRect();  // two buttons 17 x 10
    const COLORREF inks[] = {RGB(86, 102, 128), RGB(30, 50, 90), RGB(60, 60, 60), RGB(176, 182, 192)};
    struct Case {
        int enabled, selected, pressed;
        int up, down, upArrow, downArrow;
    } cases[] = {
        {1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 1, 1, 1, 1}, {1, 4, 0, 2, 1, 2, 1},
        {1, 4, 4, 3, 1, 2, 1}, {1, 5, 5, 1, 3, 1, 2}, {0, 0, 0, 4, 4, 3, 3},
    };
    for (const Case& c : cases) {
        edit->SetEnabled(c.enabled);
        edit->m_nSelected = c.selected;
        edit->m_nPressed = c.pressed;
        Canvas canvas(130, 30, kPaper);
        theme->DrawEditSpinButtons(&canvas.dc, edit, spin);
        const int x = spin.left + 8;
        EXPECT_EQ(c.up, WhichFrame(L"TOOLBARBUTTONSPINARROWSVERTICAL", 10, CPoint(8, 1), canvas.Pixel(x, spin.top + 1)))
            << c.selected << c.pressed;
        EXPECT_EQ(c.down, WhichFrame(L"TOOLBARBUTTONSPINARROWSVERTICAL", 10, CPoint(8, 1), canvas.Pixel(x, spin.top + 11)))
            << c.selected << c.pressed;
        EXPECT_EQ(Hex(inks[c.upArrow]), Hex(canvas.Pixel(x, spin.top + 4))) << c.selected << c.pressed;
        EXPECT_EQ(Hex(inks[c.downArrow]), Hex(canvas.Pixel(x, spin.top + 14))) << c.selected << c.pressed;
    }
}

TEST_F(RibbonThemeTest, CheckAndRadioGlyphsPickTheirFramesAndAMissingCheckPictureDrawsNothing)
{
    struct Case {
        BOOL selected, pressed;
        int checked;
        BOOL enabled;
        int checkFrame, radioFrame;
    } cases[] = {
        {0, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 1, 1}, {1, 1, 0, 1, 2, 2}, {0, 1, 0, 1, 0, 0},
        {1, 1, 1, 0, 7, 7}, {0, 0, 1, 1, 4, 4}, {1, 0, 2, 1, 9, 5},
    };
    for (const Case& c : cases) {
        Canvas canvas(13, 13, kPaper);
        EXPECT_EQ(CSize(13, 13), theme->DrawCheckBoxMark(&canvas.dc, CRect(0, 0, 13, 13), TRUE, c.selected, c.pressed,
                                                         c.checked, c.enabled));
        EXPECT_EQ(c.checkFrame, WhichFrame(L"TOOLBARBUTTONCHECKBOX", 12, CPoint(1, 1), canvas.Pixel(1, 1)));
        Canvas radio(13, 13, kPaper);
        theme->DrawRadioButtonMark(&radio.dc, CRect(0, 0, 13, 13), TRUE, c.selected, c.pressed, c.checked, c.enabled);
        EXPECT_EQ(c.radioFrame, WhichFrame(L"TOOLBARBUTTONRADIOBUTTON", 8, CPoint(6, 3), radio.Pixel(6, 3)));
    }
    UseIni(L"OFFICE_NO_MESSAGEBAR_INI");
    Canvas canvas(13, 13, kPaper);
    theme->DrawCheckBoxMark(&canvas.dc, CRect(0, 0, 13, 13), TRUE, FALSE, FALSE, 1, TRUE);
    EXPECT_EQ(13 * 13, Count(canvas, CRect(0, 0, 13, 13), kPaper));
}

TEST_F(RibbonThemeTest, KeyTipIsAGradientUnderItsFrameWithARoundedRegion)
{
    CTKCommandBarKeyboardTip tip(nullptr, nullptr, L"F", 0, 0, 0, TRUE);
    tip.m_strTip = L"F";
    ASSERT_TRUE(tip.CreateEx(WS_EX_TOOLWINDOW, L"Static", L"", WS_POPUP, CRect(0, 0, 20, 18), nullptr, 0));
    Canvas canvas(20, 18, kPaper);
    theme->DrawKeyboardTip(&canvas.dc, &tip, FALSE);
    EXPECT_EQ(Hex(RGB(90, 110, 150)), Hex(canvas.Pixel(10, 0)));  // the frame picture's edge
    EXPECT_TRUE(Near(RGB(255, 255, 255), canvas.Pixel(2, 1), 3)) << Hex(canvas.Pixel(2, 1));  // light top
    EXPECT_TRUE(Near(RGB(228, 228, 240), canvas.Pixel(2, 16), 3)) << Hex(canvas.Pixel(2, 16));
    int ink = 0;  // the letter, in colour 18 (black here)
    for (int y = 3; y < 15; ++y)
        for (int x = 3; x < 17; ++x) {
            const COLORREF c = canvas.Pixel(x, y);
            ink += GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80;
        }
    EXPECT_GT(ink, 3);

    theme->DrawKeyboardTip(nullptr, &tip, TRUE);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(tip.m_hWnd, region));
    EXPECT_FALSE(::PtInRegion(region, 0, 0));
    EXPECT_FALSE(::PtInRegion(region, 19, 17));
    EXPECT_TRUE(::PtInRegion(region, 1, 0));
    EXPECT_TRUE(::PtInRegion(region, 0, 1));
    ::DeleteObject(region);
    tip.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Controls standing on the ribbon

// A ribbon bar without a window, visible, whose caption row (0, 0)-(400, 30)
// lies on composited glass (the frame hook's composition switch set by
// hand, as a composing desktop would).
class GlassRibbon {
public:
    explicit GlassRibbon(CTKPaintManager* theme) : hook(nullptr, theme)
    {
        hook.m_bComposition = TRUE;
        ribbon->SetPaintManager(theme);
        ribbon->m_pFrameHook = &hook;
        ribbon->m_bVisible = TRUE;
        ribbon->m_rcCaption = CRect(0, 0, 400, 30);
    }
    ~GlassRibbon() { ribbon->m_pFrameHook = nullptr; }

    CTKFrameSkinHook hook;
    Owned<CTKRibbonBar> ribbon;
};

const CRect kOnGlass(10, 4, 70, 26), kBelowGlass(10, 40, 70, 62);

// Text of controls standing directly on the ribbon: the ribbon colours
// while at rest or disabled, check boxes and radio buttons whatever their
// state; a quick-access control on the glass caption black (Windows 7 on,
// or a frame that is not maximised); controls in a group and on other bars
// keep the theme's colour.
TEST_F(RibbonThemeTest, ControlsOnTheRibbonTakeTheRibbonTextColours)
{
    GlassRibbon glass(theme);
    CTKRibbonBar* ribbon = glass.ribbon;
    Owned<CTKRibbonGroup> group;
    // A ribbon text colour of its own (the INI's is the menu-bar text's).
    theme->m_clrRibbonText = RGB(10, 200, 30);
    const COLORREF text = theme->m_clrRibbonText, gray = theme->m_clrRibbonGrayText, black = RGB(0, 0, 0);
    struct Case {
        const char* what;
        CTKCommandBar* on;
        int type, enabled, selected;
        BOOL inGroup, quickAccess;
        CRect rect;
        COLORREF expected;  // -1: the Office 2007 look's own colour
    } cases[] = {
        {"button at rest", ribbon, tkctButton, 1, 0, FALSE, FALSE, kBelowGlass, text},
        {"hot button", ribbon, tkctButton, 1, 1, FALSE, FALSE, kBelowGlass, (COLORREF)-1},
        {"disabled button", ribbon, tkctButton, 0, 0, FALSE, FALSE, kBelowGlass, gray},
        {"disabled hot button", ribbon, tkctButton, 0, 1, FALSE, FALSE, kBelowGlass, gray},
        {"hot check box", ribbon, tkctCheckBox, 1, 1, FALSE, FALSE, kBelowGlass, text},
        {"disabled radio button", ribbon, tkctRadioButton, 0, 0, FALSE, FALSE, kBelowGlass, gray},
        {"button in a group", ribbon, tkctButton, 1, 0, TRUE, FALSE, kBelowGlass, (COLORREF)-1},
        {"disabled button in a group", ribbon, tkctButton, 0, 0, TRUE, FALSE, kBelowGlass, (COLORREF)-1},
        {"quick access on glass", ribbon, tkctButton, 1, 0, FALSE, TRUE, kOnGlass, black},
        {"quick access below the glass", ribbon, tkctButton, 1, 0, FALSE, TRUE, kBelowGlass, text},
        {"other button on glass", ribbon, tkctButton, 1, 0, FALSE, FALSE, kOnGlass, text},
        {"button on a tool bar", bar.get(), tkctButton, 1, 0, FALSE, FALSE, kBelowGlass, (COLORREF)-1},
    };
    // The bar's own more button stands aside while a case takes its place.
    CTKControl* const ownMore = ribbon->m_pControlQuickAccessMore;
    int id = 1;
    for (const Case& c : cases) {
        CTKControl* control = AddControl(c.on, c.type, id++, L"Text", tkbsCaption);
        control->SetRect(c.rect);
        control->SetEnabled(c.enabled);
        control->m_nSelected = c.selected;
        control->m_pRibbonGroup = c.inGroup ? group.get() : nullptr;
        ribbon->m_pControlQuickAccessMore = c.quickAccess ? control : ownMore;
        const COLORREF expected =
            c.expected == (COLORREF)-1 ? theme->CTKOffice2007Theme::GetControlTextColor(control) : c.expected;
        EXPECT_EQ(Hex(expected), Hex(theme->GetControlTextColor(control))) << c.what;
        control->m_pRibbonGroup = nullptr;
    }
    ribbon->m_pControlQuickAccessMore = ownMore;
}

// On the glass caption the split-button parts and the drop-down glyph are
// drawn with opaque alpha (magenta left out), and combo and edit boxes get
// their whole rectangle made opaque; below the glass nothing sets alpha.
TEST_F(RibbonThemeTest, PartsOnTheGlassCaptionAreDrawnOpaque)
{
    GlassRibbon glass(theme);
    CTKRibbonBar* ribbon = glass.ribbon;
    CTKControl* split = AddControl(ribbon, tkctSplitButtonPopup, 1, L"Split", tkbsIcon);
    split->m_nSelected = 4;  // command part frame 0, drop-down part frame 4
    auto* combo = static_cast<CTKControlComboBox*>(ribbon->GetControls()->Add(tkctComboBox, 2));
    auto* edit = static_cast<CTKControlEdit*>(ribbon->GetControls()->Add(tkctEdit, 3));
    for (const CRect& at : {kOnGlass, kBelowGlass}) {
        const BYTE alpha = at == kOnGlass ? 255 : 0;
        Canvas canvas(420, 70, kPaper);
        split->SetRect(at);
        theme->DrawSplitButtonFrame(&canvas.dc, split, at);
        EXPECT_EQ(alpha, canvas.Alpha(at.left + 14, at.top + 11)) << at.top;   // command part
        EXPECT_EQ(alpha, canvas.Alpha(at.right - 6, at.top + 5)) << at.top;    // drop-down part
        Canvas glyph(420, 70, kPaper);
        const CPoint point(at.right - 6, at.CenterPoint().y);
        theme->DrawDropDownGlyph(&glyph.dc, split, point, FALSE, FALSE, TRUE, FALSE);
        EXPECT_EQ(alpha, glyph.Alpha(point.x, point.y - 1)) << at.top;  // the picture's ink at (2, 1)

        for (CTKControl* field : {static_cast<CTKControl*>(combo), static_cast<CTKControl*>(edit)}) {
            Canvas box(420, 70, kPaper);
            field->SetRect(at);
            if (field == combo) theme->DrawControlComboBox(&box.dc, combo, TRUE);
            else theme->DrawControlEdit(&box.dc, edit, TRUE);
            EXPECT_EQ(alpha, box.Alpha(at.left + 2, at.top + 2)) << at.top << " " << field->m_nType;
            if (alpha) {
                EXPECT_EQ(alpha, box.Alpha(at.right - 1, at.bottom - 1)) << field->m_nType;
            }
            EXPECT_EQ(0, box.Alpha(at.right + 5, at.top)) << field->m_nType;  // outside the control
        }
    }
}

// ---------------------------------------------------------------------------
// Real input

// A tool bar in the test frame in the Office 2007 and ribbon looks: the
// pointer over a button makes it hot, a press presses it; in the ribbon look
// the face shows the button strip's hot and pressed frames. Screenshots of
// both states are kept.
TEST_F(RibbonThemeTest, HoverAndPressOnAToolBarButtonShowTheStripFrames)
{
    frame.SetForegroundWindow();
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == frame.m_hWnd; }, 3000));
    for (int id : {5, 6}) {
        Owned<CTKPaintManager> look(CTKPaintManager::CreateTheme(id));
        look->RefreshMetrics();
        Owned<TestBar> tools;
        tools->SetPaintManager(look.get());
        tools->SetBarPosition(tkbpTop);
        CTKControl* button = AddControl(tools.get(), tkctButton, 1, L"Open", tkbsCaption);
        AddControl(tools.get(), tkctButton, 2, L"Save", tkbsCaption);
        ASSERT_TRUE(tools->Create(&frame, CRect(10, 10, 300, 40)));
        PumpIdle(60);
        const CRect r = button->GetRect();
        const COLORREF idle = WindowPixel(tools->m_hWnd, r.left + 2, r.top + 1);

        MoveTo(ScreenPoint(tools->m_hWnd, r.CenterPoint().x, r.CenterPoint().y));
        EXPECT_TRUE(PumpUntil([&] { return button->GetSelected() != 0; }, 3000)) << id;
        const COLORREF hot = FramePixel(L"TOOLBARBUTTONS22", 0, 4, CPoint(2, 1));
        EXPECT_TRUE(PumpUntil([&] {
            const COLORREF c = WindowPixel(tools->m_hWnd, r.left + 2, r.top + 1);
            return id == 6 ? c == hot : c != idle;
        }, 3000)) << id << " " << Hex(WindowPixel(tools->m_hWnd, r.left + 2, r.top + 1));
        Screenshot(id == 6 ? L"ribbon-theme-hot" : L"office2007-theme-hot");

        // The press runs the bar's own loop until the release: the checks
        // run from steps inside it, polling until the pressed face shows.
        const COLORREF pressed = FramePixel(L"TOOLBARBUTTONS22", 1, 4, CPoint(2, 1));
        bool pressedShown = false;
        auto poll = [&] {
            if (pressedShown || !button->GetPressed()) return;
            const COLORREF c = WindowPixel(tools->m_hWnd, r.left + 2, r.top + 1);
            if (id == 6 ? c != pressed : c == idle) return;
            pressedShown = true;
            Screenshot(id == 6 ? L"ribbon-theme-pressed" : L"office2007-theme-pressed");
        };
        std::vector<std::function<void()>> steps = {[] { SendMouse(MOUSEEVENTF_LEFTDOWN); }};
        steps.insert(steps.end(), 20, poll);
        steps.push_back([&] { SendMouse(MOUSEEVENTF_MOVE, ScreenPoint(frame.m_hWnd, 500, 300).x,
                                        ScreenPoint(frame.m_hWnd, 500, 300).y); });
        steps.push_back([] { SendMouse(MOUSEEVENTF_LEFTUP); });
        steps.push_back([] {});
        RunSteps(steps, 100);
        EXPECT_TRUE(pressedShown) << id << " " << Hex(WindowPixel(tools->m_hWnd, r.left + 2, r.top + 1));
        PumpIdle(60);
        tools->DestroyWindow();
    }
}


// A message bar with its close button hot, a zoom slider, a progress bar
// and a status bar (text panes, the dark part after the divider, view
// switches, the gripper) painted by the Office 2007 and ribbon looks in a
// window of the test frame; the screen shows what the looks draw into a
// DIB. Screenshots office2007-theme-bars and ribbon-theme-bars.
TEST_F(RibbonThemeTest, MessageAndStatusBarsSliderAndProgressOnTheScreen)
{
    struct Progress : CTKProgressBase {
        CRect GetProgressRect() override { return CRect(300, 50, 540, 64); }
        void RedrawProgress() override {}
        CTKProgressPaintManager* GetProgressPaintManager() override { return nullptr; }
    } progress;
    progress.m_nPos = 60;

    TKMESSAGEBAR message;
    message.rcClient = CRect(0, 0, 560, 40);
    message.rcFrame = CRect(4, 4, 538, 36);
    TKMESSAGEBARBUTTON close;
    close.rcButton = CRect(540, 12, 556, 28);
    close.nId = SC_CLOSE;
    close.bHot = TRUE;

    TKSTATUSBAR status;  // drawn 90 pixels down
    status.rcClient = CRect(0, 0, 560, 24);
    status.nDividerIndex = 1;
    TKSTATUSBARPANE panes[2];
    const wchar_t* texts[] = {L"Ready", L"Page 1 of 3"};
    for (int i = 0; i < 2; ++i) {
        panes[i].nIndex = i;
        panes[i].pStatusBar = &status;
        panes[i].strText = texts[i];
        panes[i].rcPane = CRect(4 + 150 * i, 3, 144 + 150 * i, 22);
        status.panes.push_back(&panes[i]);
    }
    TKSTATUSBARSWITCHPANE switches;
    switches.nIndex = 2;
    switches.pStatusBar = &status;
    switches.switches.resize(3);
    switches.switches[0].bChecked = TRUE;
    switches.switches[1].bHot = TRUE;
    switches.rcPane = CRect(470, 3, 470 + 56, 22);
    status.panes.push_back(&switches);

    for (int id : {5, 6}) {
        Owned<CTKPaintManager> paint(CTKPaintManager::CreateTheme(id));
        paint->RefreshMetrics();
        paint->GetSliderPaintManager()->RefreshMetrics();
        WindowlessScrollBar slider;
        slider.painter = paint->GetSliderPaintManager();
        slider.bar = CRect(20, 48, 260, 64);
        slider.info = {sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 40, 0};
        slider.m_layout.vertical = FALSE;
        slider.RecalcBarLayout();
        auto draw = [&](CDC* dc) {
            dc->FillSolidRect(0, 0, 560, 120, RGB(255, 255, 255));
            paint->FillMessageBar(dc, &message);
            paint->DrawMessageBarButton(dc, &close);
            slider.painter->DrawScrollBar(dc, &slider);
            paint->GetProgressPaintManager()->DrawProgress(dc, &progress);
            const CPoint origin = dc->SetViewportOrg(0, 90);
            paint->FillStatusBar(dc, &status);
            for (const TKSTATUSBARPANE& pane : panes) {
                paint->DrawStatusBarPane(dc, pane.rcPane, &pane);
                paint->DrawStatusBarPaneBorder(dc, pane.rcPane, &pane, FALSE);
            }
            paint->DrawStatusBarSwitchPane(dc, switches.rcPane, &switches);
            paint->DrawStatusBarGripper(dc, CRect(546, 10, 560, 24));
            dc->SetViewportOrg(origin.x, origin.y);
        };
        Canvas expected(560, 120);
        draw(&expected.dc);

        Painter() = draw;
        HWND window = ::CreateWindowExW(0, PaintedWindowClass(), L"", WS_CHILD | WS_VISIBLE, 20, 150, 560, 120,
                                        frame.m_hWnd, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, window);
        const CPoint probes[] = {{1, 1},     {100, 20}, {547, 20}, {30, 56}, {140, 56},
                                 {320, 57},  {520, 57}, {60, 92},  {400, 92},  {490, 100}};
        EXPECT_TRUE(PumpUntil([&] {
            for (CPoint p : probes)
                if (WindowPixel(window, p.x, p.y) != expected.Pixel(p.x, p.y)) return false;
            return true;
        }, 3000)) << id;
        for (CPoint p : probes)
            EXPECT_EQ(Hex(expected.Pixel(p.x, p.y)), Hex(WindowPixel(window, p.x, p.y))) << id << " " << p.x << "," << p.y;
        Screenshot(id == 6 ? L"ribbon-theme-bars" : L"office2007-theme-bars");
        Painter() = nullptr;
        ::DestroyWindow(window);
    }
}

// The press runs the bar's own loop until the release: `check` runs from
// steps inside it until it holds, then the pointer leaves for `away` and
// the button is released. Whether the check held.
bool HoldPressUntil(std::function<bool()> check, POINT away)
{
    bool held = false;
    std::vector<std::function<void()>> steps = {[] { SendMouse(MOUSEEVENTF_LEFTDOWN); }};
    steps.insert(steps.end(), 20, [&] { held = held || check(); });
    steps.push_back([=] { SendMouse(MOUSEEVENTF_MOVE, away.x, away.y); });
    steps.push_back([] { SendMouse(MOUSEEVENTF_LEFTUP); });
    steps.push_back([] {});
    RunSteps(steps, 100);
    return held;
}

// A split button and a gallery with its column of scroll buttons on tool
// bars of the test frame, in the Office 2007 and ribbon looks, under the
// real pointer. In the ribbon look the pointer over the command part shows
// the command picture's frame 0 and the drop-down picture's frame 4, over
// the drop-down part frames 5 and 0, a press on the command part frames 1
// and 0; in both looks the gallery's down button shows frame 2 when hot
// (up: 4 at the top, popup: 1) and 3 while pressed, and once scrolled the
// up button can act (frame 1). Screenshots of each state are kept.
TEST_F(RibbonThemeTest, SplitPartsAndGalleryButtonsUnderThePointerShowTheirFrames)
{
    const int kGallery = 500;
    frame.commands.insert(1);
    frame.commands.insert(kGallery);
    frame.SetForegroundWindow();
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == frame.m_hWnd; }, 3000));
    const POINT away = ScreenPoint(frame.m_hWnd, 560, 320);
    Owned<GalleryItemCollection> items;
    items->itemWidth = 40;
    items->itemHeight = 30;
    for (int i = 0; i < 20; ++i) items->AddItem(100 + i, L"P");
    Owned<CTKControlAction> action;
    action->m_nId = kGallery;
    action->m_pTarget = items.get();
    items->InternalAddRef();  // the action's reference

    for (int id : {5, 6}) {
        const std::wstring look = id == 6 ? L"ribbon-theme" : L"office2007-theme";
        auto shot = [&](const wchar_t* state) { Screenshot((look + L"-" + state).c_str()); };
        Owned<CTKPaintManager> paint(CTKPaintManager::CreateTheme(id));
        paint->RefreshMetrics();
        paint->GetGalleryPaintManager()->RefreshMetrics();

        // The split button.
        Owned<TestBar> tools;
        tools->SetPaintManager(paint.get());
        tools->SetBarPosition(tkbpTop);
        auto* split = static_cast<CTKControlPopup*>(AddControl(tools.get(), tkctSplitButtonPopup, 1, L"Paste",
                                                               tkbsCaption));
        CTKPopupBar* menu = CTKPopupBar::CreatePopupBar(nullptr);
        split->SetCommandBar(menu);
        menu->InternalRelease();
        ASSERT_TRUE(tools->Create(&frame, CRect(10, 10, 300, 40)));
        PumpIdle(60);
        const CRect r = split->GetRect();
        const CRect dropPart(r.right - paint->m_nSplitDropWidth, r.top, r.right, r.bottom);
        const CPoint commandProbe(r.left + 11, r.top + 11), dropProbe(dropPart.left + 6, r.top + 5);
        auto pixel = [&](CPoint p) { return WindowPixel(tools->m_hWnd, p.x, p.y); };
        // The window shows these frames of the two pictures (the ribbon
        // look), or differs from the idle face at both probes (Office 2007).
        const COLORREF idleCommand = pixel(commandProbe), idleDrop = pixel(dropProbe);
        auto shows = [&](int command, int drop) {
            if (id == 5) return pixel(commandProbe) != idleCommand || pixel(dropProbe) != idleDrop;
            return pixel(commandProbe) == FramePixel(L"TOOLBARBUTTONSSPLIT22", command, 6, CPoint(11, 11)) &&
                   pixel(dropProbe) == FramePixel(L"TOOLBARBUTTONSSPLITDROPDOWN22", drop, 5, CPoint(6, 5));
        };
        if (id == 6) {
            ASSERT_EQ(22, r.Height());
        }

        MoveTo(ScreenPoint(tools->m_hWnd, r.left + 5, r.CenterPoint().y));
        EXPECT_TRUE(PumpUntil([&] { return split->GetSelected() == 4; }, 3000)) << id;
        EXPECT_TRUE(PumpUntil([&] { return shows(0, 4); }, 3000)) << id << " " << Hex(pixel(commandProbe));
        shot(L"split-command-hot");
        MoveTo(ScreenPoint(tools->m_hWnd, dropPart.CenterPoint().x, r.CenterPoint().y));
        EXPECT_TRUE(PumpUntil([&] { return split->GetSelected() == 5; }, 3000)) << id;
        EXPECT_TRUE(PumpUntil([&] { return shows(5, 0); }, 3000)) << id << " " << Hex(pixel(dropProbe));
        shot(L"split-drop-hot");
        MoveTo(ScreenPoint(tools->m_hWnd, r.left + 5, r.CenterPoint().y));
        ASSERT_TRUE(PumpUntil([&] { return split->GetSelected() == 4; }, 3000)) << id;
        EXPECT_TRUE(HoldPressUntil([&] {
            if (!split->GetPressed() || !shows(1, 0)) return false;
            shot(L"split-pressed");
            return true;
        }, away)) << id << " " << Hex(pixel(commandProbe));
        PumpIdle(60);
        tools->DestroyWindow();

        // The gallery's column of up, down and popup buttons.
        Owned<TestBar> galleries;
        galleries->SetPaintManager(paint.get());
        galleries->SetBarPosition(tkbpTop);
        auto* gallery = new CTKControlGallery;
        gallery->m_nId = kGallery;
        gallery->m_nWidth = 217;
        gallery->m_nHeight = 100;
        gallery->SetAction(action);
        galleries->GetControls()->InsertAt(gallery);
        CTKPopupBar* more = CTKPopupBar::CreatePopupBar(nullptr);
        gallery->SetCommandBar(more);
        more->InternalRelease();
        ASSERT_TRUE(galleries->Create(&frame, CRect(10, 50, 310, 170)));
        PumpIdle(60);
        const CRect column = gallery->GetBarRect();
        const ScrollBarLayout& layout = gallery->GetLayout();
        const int left = column.right - 15;
        const CPoint upAt(left + 1, column.top + 1), downAt(left + 1, layout.upArrowEnd + 1),
            popupAt(left + 1, layout.popupStart + 1);
        auto frames = [&](int up, int down, int popup) {  // up -1: not checked
            auto at = [&](CPoint p) { return WindowPixel(galleries->m_hWnd, p.x, p.y); };
            return (up < 0 || at(upAt) == FramePixel(L"CONTROLGALLERYUP", up, 5, CPoint(1, 1))) &&
                   at(downAt) == FramePixel(L"CONTROLGALLERYDOWN", down, 5, CPoint(1, 1)) &&
                   at(popupAt) == FramePixel(L"CONTROLGALLERYPOPUP", popup, 5, CPoint(1, 1));
        };
        EXPECT_TRUE(PumpUntil([&] { return frames(4, 0, 0); }, 3000)) << id;
        const POINT down = ScreenPoint(galleries->m_hWnd, left + 7, (layout.upArrowEnd + layout.popupStart) / 2);
        MoveTo(down);
        EXPECT_TRUE(PumpUntil([&] { return frames(4, 2, 1); }, 3000))
            << id << " " << Hex(WindowPixel(galleries->m_hWnd, downAt.x, downAt.y));
        shot(L"gallery-down-hot");
        // Held, the button repeats: the gallery scrolls, so only the down and
        // popup buttons are checked while pressed.
        EXPECT_TRUE(HoldPressUntil([&] {
            if (!gallery->IsTracking() || !frames(-1, 3, 1)) return false;
            shot(L"gallery-down-pressed");
            return true;
        }, down)) << id << " " << Hex(WindowPixel(galleries->m_hWnd, downAt.x, downAt.y));
        ASSERT_TRUE(PumpUntil([&] { return !gallery->m_bAnimating && gallery->m_nScrollPos > 0; }, 3000)) << id;
        MoveTo(down.x, down.y + 1);  // hot again after the loop
        EXPECT_TRUE(PumpUntil([&] { return frames(1, gallery->CanScrollButtonAct(CTKScrollBase::HitDownArrow) ? 2 : 4, 1); },
                              3000))
            << id << " " << gallery->m_nScrollPos << " " << Hex(WindowPixel(galleries->m_hWnd, downAt.x, downAt.y));
        MoveTo(away);
        PumpIdle(60);
        galleries->DestroyWindow();
    }
    frame.commands.clear();
}

}  // namespace
