// The Office 2007 look: its pictures (size, frames, a probe pixel telling
// each frame apart), the INI colours landing in the theme, the status bar,
// message bar and workspace, and the image-drawn gallery scroll bars and
// buttons, slider and progress bar, all drawn into DIBs.
#include <gtest/gtest.h>

#include <memory>

#include "tests/toolkit/PaintManagerSupport.h"
#include "tests/toolkit/ThemeWindowSupport.h"
#include "toolkit/commandbars/ControlGallery.h"
#include "toolkit/commandbars/ControlProgress.h"
#include "toolkit/commandbars/ScrollBase.h"
#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/themes/FramePaintManager.h"
#include "toolkit/themes/Office2007Theme.h"

namespace {

using namespace painttest;

// Background of every canvas; a pixel that still equals it after drawing shows that nothing was
// painted there.
const COLORREF kPaper = kPicturePaper;
// Colour key handed to DrawImageTransparent in the mirror test below.
const COLORREF kMagenta = RGB(255, 0, 255);

// Adds nothing to the shared fixture; the tests use its theme pointer and UseIni.
class Office2007Test : public Office2007ThemeTest {};

// ---------------------------------------------------------------------------
// The pictures

TEST_F(Office2007Test, PicturesHaveTheirSizeFramesAndADistinctProbePerFrame)
{
    // Each row names a resource picture and what the test expects of it: its size, width first
    // (WORKSPACETOPLEFT is 64 wide, matching the 64 x 40 canvas used for it below), its frame
    // count, and a probe point whose colour must differ from frame to frame.
    const ThemePicture pictures[] = {
        {L"WORKSPACETOPLEFT", 64, 40, 1, {2, 2}},
        {L"CONTROLGALLERYUP", 15, 21, 5, {1, 1}},
        {L"CONTROLGALLERYDOWN", 15, 19, 5, {1, 1}},
        {L"CONTROLGALLERYPOPUP", 15, 24, 5, {1, 1}},
        {L"CONTROLGALLERYSCROLLARROWGLYPHS", 9, 9, 16, {4, 4}},
        {L"CONTROLGALLERYSCROLLARROWGLYPHSDARK", 9, 9, 16, {4, 4}},
        {L"CONTROLGALLERYSCROLLVERTICALLIGHT", 17, 32, 2, {8, 16}},
        {L"CONTROLGALLERYSCROLLVERTICALDARK", 17, 32, 2, {8, 16}},
        {L"CONTROLGALLERYSCROLLHORIZONTALLIGHT", 32, 17, 2, {16, 8}},
        {L"CONTROLGALLERYSCROLLHORIZONTALDARK", 32, 17, 2, {16, 8}},
        {L"CONTROLGALLERYSCROLLARROWSVERTICALLIGHT", 17, 17, 4, {1, 1}},
        {L"CONTROLGALLERYSCROLLARROWSVERTICALDARK", 17, 17, 4, {1, 1}},
        {L"CONTROLGALLERYSCROLLARROWSHORIZONTALLIGHT", 17, 17, 4, {1, 1}},
        {L"CONTROLGALLERYSCROLLARROWSHORIZONTALDARK", 17, 17, 4, {1, 1}},
        {L"CONTROLGALLERYSCROLLTHUMBVERTICAL", 17, 24, 3, {2, 2}},
        {L"CONTROLGALLERYSCROLLTHUMBVERTICALDARK", 17, 24, 3, {2, 2}},
        {L"CONTROLGALLERYSCROLLTHUMBHORIZONTAL", 24, 17, 3, {2, 2}},
        {L"CONTROLGALLERYSCROLLTHUMBHORIZONTALDARK", 24, 17, 3, {2, 2}},
        {L"CONTROLGALLERYSCROLLTHUMBGRIPPERVERTICAL", 8, 8, 3, {1, 1}},
        {L"CONTROLGALLERYSCROLLTHUMBGRIPPERHORIZONTAL", 8, 8, 3, {1, 1}},
        {L"SLIDERTRACK", 16, 5, 1, {8, 1}},
        {L"SLIDERTICK", 1, 5, 1, {0, 2}},
        {L"SLIDERUP", 16, 16, 3, {8, 3}},
        {L"SLIDERDOWN", 16, 16, 3, {8, 3}},
        {L"SLIDERTHUMB", 11, 16, 3, {5, 3}},
        {L"PROGRESSTRACK", 12, 12, 1, {6, 6}},
        {L"PROGRESSCHUNK", 24, 8, 1, {10, 4}},
        // backstage and application-menu pictures
        {L"BACKSTAGETOPBORDER", 8, 2, 1, {4, 0}},
        {L"BACKSTAGEMENUBACKGROUND", 16, 16, 1, {8, 8}},
        {L"BACKSTAGEMENUCOMMAND", 32, 26, 3, {16, 13}},
        {L"BACKSTAGEMENUPAGE", 32, 37, 4, {16, 18}},
        {L"BACKSTAGEMENUPAGEGLYPH", 9, 17, 1, {7, 8}},
    };
    // Arrow-glyph cells repeat their inks per direction: states differ
    // within a group of four.
    ExpectPictures(pictures, std::size(pictures), 4);
}

// ---------------------------------------------------------------------------
// The INI

TEST_F(Office2007Test, IniKeysLandInTheirTargets)
{
    // Alias for the fixture's theme, loaded from the default INI before each test.
    CTKOffice2007Theme& t = *theme;
    // One row per INI value: what labels a failure, actual is read from a theme member or a
    // palette slot through GetColor, and expected is the value the INI supplies.
    struct Key {
        const char* what;
        COLORREF actual, expected;
    } keys[] = {
        {"StatusBarText", t.m_clrText, RGB(21, 66, 139)},
        {"StatusBarShadow", t.m_clrStatusBarShadow, RGB(86, 125, 176)},
        {"StatusBarFaceTopLight", t.m_grcStatusBarTop.clrLight, RGB(250, 252, 255)},
        {"StatusBarFaceTopDark", t.m_grcStatusBarTop.clrDark, RGB(214, 226, 242)},
        {"StatusBarFaceBottomLight", t.m_grcStatusBarBottom.clrLight, RGB(196, 212, 234)},
        {"StatusBarFaceBottomDark", t.m_grcStatusBarBottom.clrDark, RGB(173, 197, 230)},
        {"DockBarFace", t.m_grcDockBar.clrDark, RGB(191, 219, 255)},
        {"ToolbarFaceLight", t.m_grcToolBarFace.clrLight, RGB(227, 239, 255)},
        {"ToolbarFaceDark", t.m_grcToolBarFace.clrDark, RGB(173, 209, 255)},
        {"ToolbarFaceShadow", t.m_clrToolBarBorder, RGB(111, 157, 217)},
        {"ControlToolbarExpandDark", t.m_grcExpandButton.clrDark, RGB(101, 147, 207)},
        {"ControlHighlightPopupedDark", t.m_grcPopuped.clrDark, RGB(233, 238, 238)},
        {"expand ball copies popuped", t.m_grcExpandBall.clrDark, RGB(233, 238, 238)},
        {"MenuPopupGripperLight", t.m_grcPopupColumn.clrLight, RGB(233, 238, 238)},
        {"MenuPopupExpandedGripperDark", t.m_grcPopupColumnExpanded.clrDark, RGB(197, 197, 197)},
        {"MenuPopupTearOffGripper", t.m_clrTearOffTrack, RGB(197, 197, 197)},
        {"MenuBarText", t.m_clrMenuBarText, RGB(21, 66, 139)},
        {"entry 41", t.GetColor(41), RGB(246, 246, 246)},
        {"MenuPopupBorder", t.GetColor(43), RGB(134, 134, 134)},
        {"ToolbarGripper", t.GetColor(38), RGB(39, 65, 118)},
        {"entry 44", t.GetColor(44), 0},
        {"entry 58", t.GetColor(58), RGB(141, 141, 141)},
        {"WindowFrame", t.GetColor(54), RGB(124, 124, 148)},
        {"FloatingBarGripper", t.m_clrFloatingCaptionBack, RGB(101, 147, 207)},
        {"FloatingBarGripperText", t.m_clrFloatingCaptionText, RGB(255, 255, 255)},
        {"FloatingBarBorder", t.GetColor(61), RGB(101, 147, 207)},
        {"AppWorkspace", t.GetColor(12), RGB(101, 147, 207)},
        {"ButtonFace", t.GetColor(51), RGB(219, 218, 228)},
        {"entry 52 from the border", t.GetColor(52), RGB(111, 157, 217)},
        {"ToolbarFace", t.GetColor(30), RGB(214, 228, 246)},
        {"ToolbarSeparator", t.GetColor(39), RGB(154, 198, 255)},
        {"ControlDisabledIcon", t.GetColor(40), RGB(141, 141, 141)},
        {"WorkspaceClientTop", t.m_clrWorkspaceTop, RGB(170, 190, 220)},
        {"WorkspaceClientMiddle", t.m_clrWorkspaceMiddle, RGB(152, 176, 212)},
        {"WorkspaceClientBottom", t.m_clrWorkspaceBottom, RGB(134, 160, 200)},
        {"HighlightSelected", t.GetColor(31), RGB(209, 219, 237)},
        {"HighlightSelectedBorder", t.GetColor(32), RGB(219, 206, 153)},
        {"HighlightPressed", t.GetColor(33), RGB(251, 140, 60)},
        {"HighlightPressedBorder", t.GetColor(50), RGB(251, 140, 60)},
        {"HighlightChecked", t.GetColor(36), RGB(173, 187, 214)},
        {"HighlightCheckedBorder", t.GetColor(37), RGB(255, 171, 63)},
        {"HighlightSelectedLight", t.m_grcHot.clrLight, RGB(255, 252, 217)},
        {"HighlightCheckedDark", t.m_grcChecked.clrDark, RGB(255, 187, 110)},
        {"HighlightPressedLight", t.m_grcPressed.clrLight, RGB(248, 181, 106)},
        {"ControlLabel", t.GetColor(56), RGB(221, 231, 238)},
        {"ControlEditBorder", t.GetColor(53), RGB(171, 193, 222)},
        {"ControlDisabledIconLight", t.m_grcDisabledIcon.clrLight, RGB(250, 250, 250)},
        {"MessageBarLight", t.m_grcMessageBar.clrLight, RGB(255, 255, 247)},
        {"MessageBarDark", t.m_grcMessageBar.clrDark, RGB(255, 242, 200)},
        {"MessageBarFrame", t.m_clrMessageBarFrame, RGB(221, 207, 155)},
        {"MessageBarText", t.m_clrInfoText, RGB(0, 0, 0)},
        {"MessageBar", t.m_clrMessageBarFace, RGB(214, 228, 246)},
    };
    // Comparing through Hex makes a failure print both colours, tagged with the row's label.
    for (const Key& k : keys) EXPECT_EQ(Hex(k.expected), Hex(k.actual)) << k.what;
    EXPECT_FLOAT_EQ(0.75f, t.m_grcToolBarFace.m_fGradientFactor);
    // The shadow manager is configured from the same load: colour 0 and option value 3.
    EXPECT_EQ(0u, t.m_pShadowManager->GetShadowColor());
    EXPECT_EQ(3, t.m_pShadowManager->GetShadowOptions());

    // The static_cast relies on the factory giving this theme the Office 2007 gallery painter,
    // which the factory test below confirms with dynamic_cast.
    auto* gallery = static_cast<CTKControlGalleryOffice2007Theme*>(t.GetGalleryPaintManager());
    EXPECT_EQ(Hex(RGB(236, 242, 250)), Hex(gallery->m_clrNormalFace));
    // 21 and 19 equal the heights of CONTROLGALLERYUP (15 x 21) and CONTROLGALLERYDOWN (15 x 19)
    // in the picture table.
    EXPECT_EQ(21, gallery->m_nScrollUpHeight);
    EXPECT_EQ(19, gallery->m_nScrollDownHeight);
    EXPECT_EQ(16, gallery->m_nScrollWidth);
    // The slider's 16 x 16 scroll metrics match SLIDERUP and SLIDERDOWN, and the progress bar's
    // height of 12 matches PROGRESSTRACK.
    EXPECT_EQ(16, t.GetSliderPaintManager()->m_cxHScroll);
    EXPECT_EQ(16, t.GetSliderPaintManager()->m_cyHScroll);
    EXPECT_EQ(12, t.GetProgressPaintManager()->m_nBarHeight);
}

// An INI without the message-bar section leaves its colours at -1.
TEST_F(Office2007Test, MissingMessageBarSectionLeavesItsColoursUnset)
{
    // UseIni reloads the theme from another INI resource; only the message-bar values stay at -1,
    // while other sections still load, as the status-bar shadow of (10, 20, 30) from that INI
    // shows.
    UseIni(L"OFFICE_NO_MESSAGEBAR_INI");
    EXPECT_EQ((COLORREF)-1, theme->m_clrMessageBarFace);
    EXPECT_EQ((COLORREF)-1, theme->m_clrMessageBarFrame);
    // Gradient ends are colour objects, so they are compared through GetColor.
    EXPECT_EQ((COLORREF)-1, theme->m_grcMessageBar.clrLight.GetColor());
    EXPECT_EQ((COLORREF)-1, theme->m_grcMessageBar.clrDark.GetColor());
    EXPECT_EQ((COLORREF)-1, theme->m_clrInfoText);
    EXPECT_EQ(Hex(RGB(10, 20, 30)), Hex(theme->m_clrStatusBarShadow));
}

TEST_F(Office2007Test, ThemeFactoryMakesItWithItsPaintersAndOneFramePainter)
{
    // CreateTheme(5) must return an object that is an Office 2007 theme; the test then checks that
    // it reports 5 back as its current theme.
    Owned<CTKPaintManager> made(CTKPaintManager::CreateTheme(5));
    auto* office = dynamic_cast<CTKOffice2007Theme*>(made.get());
    ASSERT_NE(nullptr, office);
    // Metrics are refreshed before anything is read, as the fixture does for its own theme.
    office->RefreshMetrics();
    EXPECT_EQ(5, office->GetCurrentTheme());
    EXPECT_NE(nullptr, dynamic_cast<CTKControlGalleryOffice2007Theme*>(office->GetGalleryPaintManager()));
    EXPECT_NE(nullptr, dynamic_cast<CTKSliderOffice2007Theme*>(office->GetSliderPaintManager()));
    EXPECT_NE(nullptr, dynamic_cast<CTKProgressOffice2007Theme*>(office->GetProgressPaintManager()));
    CTKFramePaintManager* frame = office->GetFramePaintManager();
    ASSERT_NE(nullptr, frame);
    // A second call returns the same pointer, so the frame painter is made once and kept.
    EXPECT_EQ(frame, office->GetFramePaintManager());
    EXPECT_EQ(Hex(RGB(59, 90, 130)), Hex(frame->m_clrBorderActive[0]));  // refreshed once made
    // A menu-bar item at rest takes the menu-bar text colour.
    EXPECT_EQ(Hex(office->m_clrMenuBarText), Hex(office->GetStateTextColor(FALSE, FALSE, TRUE, FALSE, FALSE, 0, 0)));
    // With the third flag cleared as well, the text colour comes from palette slot 60 instead of
    // the menu-bar colour.
    EXPECT_EQ(Hex(office->GetColor(60)), Hex(office->GetStateTextColor(FALSE, FALSE, FALSE, FALSE, FALSE, 0, 0)));
}

// ---------------------------------------------------------------------------
// Status bar, message bar, workspace

TEST_F(Office2007Test, StatusBarSplitsItsGradientsAtNinePixelsAndItsGripperHasSixDots)
{
    // The client starts at row 4: that row takes the shadow colour, row 5 starts the upper
    // gradient, and row 13 (4 + 9) is the first row of the lower one. The Near tolerances of 3 and
    // 4 allow for gradient rounding.
    Canvas canvas(200, 30, kPaper);
    TKSTATUSBAR bar;
    bar.rcClient = CRect(0, 4, 200, 28);
    theme->FillStatusBar(&canvas.dc, &bar);
    EXPECT_EQ(Hex(RGB(86, 125, 176)), Hex(canvas.Pixel(50, 4)));
    EXPECT_TRUE(Near(RGB(250, 252, 255), canvas.Pixel(50, 5), 3)) << Hex(canvas.Pixel(50, 5));
    EXPECT_TRUE(Near(RGB(196, 212, 234), canvas.Pixel(50, 13), 3)) << Hex(canvas.Pixel(50, 13));
    EXPECT_TRUE(Near(RGB(173, 197, 230), canvas.Pixel(50, 27), 4)) << Hex(canvas.Pixel(50, 27));
    // Row 3 lies above rcClient, so it must stay unpainted.
    EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(50, 3)));

    // Dots use palette slot 39. The counts are taken over the whole canvas: every size, even 5 x
    // 5, gives six dots of four dot-coloured and three white pixels (24 and 18), with the last dot
    // at (47, 27), three pixels in from the corner at (50, 30).
    const COLORREF dot = theme->GetColor(39);
    for (CSize size : {CSize(12, 12), CSize(40, 23), CSize(5, 5)}) {
        Canvas grip(60, 40, kPaper);
        theme->DrawStatusBarGripper(&grip.dc, CRect(CPoint(50 - size.cx, 30 - size.cy), size));
        EXPECT_EQ(6 * 4, Count(grip, CRect(0, 0, 60, 40), dot)) << size.cx;
        EXPECT_EQ(6 * 3, Count(grip, CRect(0, 0, 60, 40), RGB(255, 255, 255))) << size.cx;
        EXPECT_EQ(Hex(dot), Hex(grip.Pixel(47, 27)));  // the bottom-right dot
    }

    // For the pane rectangle (5, 2, 30, 22), the dot colour shows at its top-right inside corner
    // (29, 2) and white just past its right edge at (30, 19).
    Canvas pane(40, 30, kPaper);
    TKSTATUSBARPANE record;
    theme->DrawStatusBarPaneBorder(&pane.dc, CRect(5, 2, 30, 22), &record, FALSE);
    EXPECT_EQ(Hex(dot), Hex(pane.Pixel(29, 2)));
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(pane.Pixel(30, 19)));
    EXPECT_EQ(Hex(kPaper), Hex(pane.Pixel(30, 20)));  // height less two
    Canvas gripperPane(40, 30, kPaper);
    // With the last argument TRUE, no pixel of the dot colour is drawn at all.
    theme->DrawStatusBarPaneBorder(&gripperPane.dc, CRect(5, 2, 30, 22), &record, TRUE);
    EXPECT_EQ(0, Count(gripperPane, CRect(0, 0, 40, 30), dot));
}

TEST_F(Office2007Test, MessageBarAndItsButtons)
{
    // rcFrame is inset inside rcClient. (1, 1) and (290, 20) lie outside the frame and take the
    // message-bar face, (4, 20) is on the frame's left edge, and (100, 5) is just inside its top
    // edge, near the light gradient colour.
    Canvas canvas(300, 40, kPaper);
    TKMESSAGEBAR bar;
    bar.rcClient = CRect(0, 0, 300, 40);
    bar.rcFrame = CRect(4, 4, 278, 36);
    theme->FillMessageBar(&canvas.dc, &bar);
    EXPECT_EQ(Hex(RGB(214, 228, 246)), Hex(canvas.Pixel(1, 1)));
    EXPECT_EQ(Hex(RGB(221, 207, 155)), Hex(canvas.Pixel(4, 20)));
    EXPECT_TRUE(Near(RGB(255, 255, 247), canvas.Pixel(100, 5), 3)) << Hex(canvas.Pixel(100, 5));
    EXPECT_EQ(Hex(RGB(214, 228, 246)), Hex(canvas.Pixel(290, 20)));

    // The close glyph's normal frame, 17 x 17 centred; an idle close button
    // has no background.
    const COLORREF glyph = RGB(40, 60, 90);
    // corner is the colour expected at the button's top-left pixel (2, 2). glyphShown asks whether
    // more than four pixels of the glyph colour appear, and only SC_CLOSE rows expect it. A
    // pressed close button takes slot 50 at its corner; a hot one takes slot 32.
    struct Case {
        BOOL pressed, hot;
        UINT id;
        COLORREF corner;
        bool glyphShown;
    } cases[] = {
        {FALSE, FALSE, SC_CLOSE, kPaper, true},
        {FALSE, TRUE, SC_CLOSE, theme->GetColor(32), true},
        {TRUE, FALSE, SC_CLOSE, theme->GetColor(50), true},
        {TRUE, FALSE, 1234, RGB(221, 207, 155), false},  // pressed but not hot: idle
        {TRUE, TRUE, 1234, theme->GetColor(32), false},  // pressed and hot: hot
        {FALSE, FALSE, 1234, RGB(221, 207, 155), false},
    };
    for (const Case& c : cases) {
        // A fresh canvas for each case, so no drawing carries over between rows.
        Canvas b(30, 30, kPaper);
        TKMESSAGEBARBUTTON button;
        button.rcButton = CRect(2, 2, 27, 27);
        button.bPressed = c.pressed;
        button.bHot = c.hot;
        button.nId = c.id;
        theme->DrawMessageBarButton(&b.dc, &button);
        EXPECT_EQ(Hex(c.corner), Hex(b.Pixel(2, 2))) << c.id << c.pressed << c.hot;
        EXPECT_EQ(c.glyphShown, Count(b, CRect(0, 0, 30, 30), glyph) > 4) << c.id << c.pressed << c.hot;
        // Buttons without a glyph fill their centre: slot 31 when hot, white otherwise.
        if (!c.glyphShown) EXPECT_EQ(Hex(c.hot ? theme->GetColor(31) : RGB(255, 255, 255)), Hex(b.Pixel(14, 14)));
    }
}

TEST_F(Office2007Test, WorkspaceNarrowerThanItsCornerKeepsThePictureWidth)
{
    // The corner picture is 64 pixels wide, but the rectangle passed below is only 30.
    CTKResourceImage* corner = GetResourceImages()->LoadFile(L"WORKSPACETOPLEFT");
    ASSERT_NE(nullptr, corner);
    Canvas canvas(100, 120, kPaper);
    // Pixel (25, 80) falls inside the second rectangle and must stay unpainted.
    theme->FillWorkspace(&canvas.dc, CRect(0, 0, 30, 100), CRect(20, 60, 30, 100));
    // Column 29 is the picture's own column, not its stretched last one.
    EXPECT_EQ(Hex(FramePixel(L"WORKSPACETOPLEFT", 0, 1, CPoint(29, 2))), Hex(canvas.Pixel(29, 2)));
    EXPECT_EQ(Hex(FramePixel(L"WORKSPACETOPLEFT", 0, 1, CPoint(2, 2))), Hex(canvas.Pixel(2, 2)));
    // Column 29 must not show the picture's last column (63), so the picture is clipped at the
    // rectangle rather than squeezed to fit it.
    EXPECT_NE(Hex(FramePixel(L"WORKSPACETOPLEFT", 0, 1, CPoint(63, 2))), Hex(canvas.Pixel(29, 2)));
    EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(31, 2)));   // clipped to the rectangle
    EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(25, 80)));  // and outside the client
    // Rows 40, 80 and 99 of the 100-row rectangle sample the top, middle and bottom workspace
    // colours.
    EXPECT_TRUE(Near(RGB(170, 190, 220), canvas.Pixel(5, 40), 3)) << Hex(canvas.Pixel(5, 40));
    EXPECT_TRUE(Near(RGB(152, 176, 212), canvas.Pixel(5, 80), 3)) << Hex(canvas.Pixel(5, 80));
    EXPECT_TRUE(Near(RGB(134, 160, 200), canvas.Pixel(5, 99), 3)) << Hex(canvas.Pixel(5, 99));
}

// ---------------------------------------------------------------------------
// Gallery scroll bars and buttons, slider, progress

TEST_F(Office2007Test, GalleryScrollBarGlyphsButtonsThumbAndGripper)
{
    // FramePixel takes a picture, a frame index, a frame count and a point. Frames 0, 1 and 3 of
    // the 16 glyph cells give the up arrow's normal, active and disabled colours, and the track
    // colour is the centre of frame 0 of the vertical light picture.
    CTKScrollBarPaintManager* painter = theme->GetGalleryPaintManager();
    const COLORREF upNormal = FramePixel(L"CONTROLGALLERYSCROLLARROWGLYPHS", 0, 16, CPoint(4, 4));
    const COLORREF upActive = FramePixel(L"CONTROLGALLERYSCROLLARROWGLYPHS", 1, 16, CPoint(4, 4));
    const COLORREF upDisabled = FramePixel(L"CONTROLGALLERYSCROLLARROWGLYPHS", 3, 16, CPoint(4, 4));
    const COLORREF track = FramePixel(L"CONTROLGALLERYSCROLLVERTICALLIGHT", 0, 2, CPoint(8, 16));
    struct Case {
        const char* what;
        BOOL vertical, enabled;
        int hot, page;
        COLORREF glyph;         // at the up (left) arrow's centre
        bool buttonFace;        // an arrow-button picture behind the glyph
        bool thumb, gripper;
    } cases[] = {
        {"idle: glyphs only", TRUE, TRUE, 0, 10, upNormal, false, true, true},
        {"hot thumb: active glyphs on faces", TRUE, TRUE, CTKScrollBase::HitThumb, 10, upActive, true, true, true},
        {"disabled: cells 4 and 8, no thumb", TRUE, FALSE, 0, 10, upDisabled, false, false, false},
        {"thumb of 10: no gripper", TRUE, TRUE, 0, 0, upNormal, false, true, false},
        {"horizontal idle", FALSE, TRUE, 0, 10, FramePixel(L"CONTROLGALLERYSCROLLARROWGLYPHS", 8, 16, CPoint(4, 4)),
         false, true, true},
        {"horizontal disabled: cell 12", FALSE, FALSE, 0, 10,
         FramePixel(L"CONTROLGALLERYSCROLLARROWGLYPHS", 11, 16, CPoint(4, 4)), false, false, false},
    };
    for (const Case& c : cases) {
        WindowlessScrollBar b;
        b.painter = painter;
        b.enabled = c.enabled;
        b.m_layout.vertical = c.vertical;
        b.bar = c.vertical ? CRect(0, 0, 17, 150) : CRect(0, 0, 150, 17);
        b.info.nPage = c.page;
        // A page of 0 comes with a forced thumb length of 10, too short for a gripper; the other
        // rows leave it at 0, so the page sets the thumb's size.
        painter->m_nThumbLength = c.page ? 0 : 10;
        // Style 5 selects the picture-drawn bar; the style-2 bar at the end of this test shows the
        // other path.
        b.SetBarStyle(5);
        b.RecalcBarLayout();
        b.m_layout.hotPart = c.hot;
        Canvas canvas(160, 160, kPaper);
        painter->DrawScrollBar(&canvas.dc, &b);
        const ScrollBarLayout& l = b.GetLayout();
        // Half of upArrowEnd is the middle of the up (left) arrow along the bar.
        CPoint upCentre = c.vertical ? CPoint(8, l.upArrowEnd / 2) : CPoint(l.upArrowEnd / 2, 8);
        EXPECT_EQ(Hex(c.glyph), Hex(canvas.Pixel(upCentre.x, upCentre.y))) << c.what;
        // A pixel in the arrow's corner is compared with the track at 60: they differ only when an
        // arrow-button picture sits behind the glyph.
        COLORREF face = canvas.Pixel(c.vertical ? 2 : 1, c.vertical ? 1 : 2);
        EXPECT_EQ(c.buttonFace, face != canvas.Pixel(c.vertical ? 2 : 60, c.vertical ? 60 : 2)) << c.what;
        int thumbMid = (l.thumbStart + l.thumbEnd) / 2;
        // A pixel two in from the thumb's start must differ from the track at 60 whenever a thumb
        // is drawn; without a thumb, the track picture shows through mid-bar at 75.
        CPoint inThumb = c.vertical ? CPoint(2, l.thumbStart + 2) : CPoint(l.thumbStart + 2, 2);
        if (c.thumb)
            EXPECT_NE(Hex(c.vertical ? canvas.Pixel(2, 60) : canvas.Pixel(60, 2)), Hex(canvas.Pixel(inThumb.x, inThumb.y)))
                << c.what;
        else if (c.vertical)
            EXPECT_EQ(Hex(track), Hex(canvas.Pixel(8, 75))) << c.what;
        else
            EXPECT_EQ(Hex(FramePixel(L"CONTROLGALLERYSCROLLHORIZONTALLIGHT", 0, 2, CPoint(16, 8))), Hex(canvas.Pixel(75, 8)))
                << c.what;
        // Gripper frame 1 is used when the thumb is hot and frame 0 otherwise; the colour is
        // sampled at the picture's point (1, 1).
        const COLORREF grip = FramePixel(c.vertical ? L"CONTROLGALLERYSCROLLTHUMBGRIPPERVERTICAL"
                                                    : L"CONTROLGALLERYSCROLLTHUMBGRIPPERHORIZONTAL",
                                         c.hot == CTKScrollBase::HitThumb ? 1 : 0, 3, CPoint(1, 1));
        // Maps that point onto the canvas around the thumb's middle. Vertical: x is 8 - 4 + 1 = 5
        // and y is thumbMid - 3. Horizontal: x is thumbMid - 2 and y is 5.
        CPoint gripProbe = c.vertical ? CPoint(8 - 4 + 1, thumbMid - 4 + 1) : CPoint(thumbMid - 3 + 1, 8 - 4 + 1);
        EXPECT_EQ(c.gripper, canvas.Pixel(gripProbe.x, gripProbe.y) == grip) << c.what;
    }
    // A style outside 5 and 6 is the base painter's: no picture at all.
    WindowlessScrollBar flat;
    flat.painter = painter;
    flat.bar = CRect(0, 0, 17, 150);
    flat.m_layout.vertical = TRUE;
    // Style 2 goes to the base painter, so mid-bar must not show the picture's track colour.
    flat.SetBarStyle(2);
    flat.RecalcBarLayout();
    Canvas canvas(20, 160, kPaper);
    painter->DrawScrollBar(&canvas.dc, &flat);
    EXPECT_NE(Hex(track), Hex(canvas.Pixel(8, 75)));
}

TEST_F(Office2007Test, SliderWithAnEmptyRangeDrawsOneCentredTick)
{
    // Tick colour is read from the single frame of SLIDERTICK at (0, 2).
    CTKScrollBarPaintManager* painter = theme->GetSliderPaintManager();
    const COLORREF tick = FramePixel(L"SLIDERTICK", 0, 1, CPoint(0, 2));
    struct Case {
        const char* what;
        int minimum, maximum, position;
        int ticks;  // tick marks found on the track
    } cases[] = {{"empty range with tick positions", 50, 50, 50, 1},
                 {"three ticks, one beyond the range", 0, 100, 50, 2}};
    for (const Case& c : cases) {
        WindowlessScrollBar b;
        b.painter = painter;
        b.bar = CRect(0, 0, 120, 16);
        b.m_layout.vertical = FALSE;
        // Fills SCROLLINFO in field order: size, SIF_ALL, minimum, maximum, a page of 0, the
        // position, and a track position of 0.
        b.info = {sizeof(SCROLLINFO), SIF_ALL, c.minimum, c.maximum, 0, c.position, 0};
        // For the range 0 to 100, the tick at 150 lies outside, so two ticks are expected; when
        // the minimum equals the maximum, all three ticks collapse to one.
        double ticks[] = {0.0, 100.0, 150.0};
        b.SetTicks(ticks, 3);
        b.RecalcBarLayout();
        Canvas canvas(120, 16, kPaper);
        painter->DrawScrollBar(&canvas.dc, &b);
        const ScrollBarLayout& l = b.GetLayout();
        int found = 0, at = -1;
        // A column counts as a tick when rows 5 and 9 both show the tick colour; at keeps the last
        // such column.
        for (int x = l.upArrowEnd; x < l.downArrowStart; ++x)
            if (canvas.Pixel(x, 5) == tick && canvas.Pixel(x, 9) == tick) ++found, at = x;
        if (c.minimum == c.maximum) {
            EXPECT_EQ(1, found) << c.what;
            // The lone tick sits at the midpoint between the two buttons.
            EXPECT_EQ((l.upArrowEnd + l.downArrowStart) / 2, at) << c.what;
        } else {
            EXPECT_EQ(c.ticks, found) << c.what;
        }
        // The minus and plus buttons at rest.
        EXPECT_EQ(Hex(FramePixel(L"SLIDERUP", 0, 3, CPoint(8, 3))), Hex(canvas.Pixel(8, 3))) << c.what;
    }
}

TEST_F(Office2007Test, ProgressChunkAndGlowStayInsideTheTrough)
{
    CTKProgressPaintManager* painter = theme->GetProgressPaintManager();
    // A stub bar whose trough is (10, 2, 110, 14); redraws do nothing and it has no painter of its
    // own.
    struct Progress : CTKProgressBase {
        CRect rect = CRect(10, 2, 110, 14);
        CRect GetProgressRect() override { return rect; }
        void RedrawProgress() override {}
        CTKProgressPaintManager* GetProgressPaintManager() override { return nullptr; }
    };
    // The chunk picture is sampled at x 20 for the glow and at x 10 for the body.
    const COLORREF glow = FramePixel(L"PROGRESSCHUNK", 0, 1, CPoint(20, 4));
    const COLORREF body = FramePixel(L"PROGRESSCHUNK", 0, 1, CPoint(10, 4));
    // The inner area runs from x 12 to 108 (96 pixels).
    struct Case {
        const char* what;
        int minimum, maximum, position;
        // Filled columns scale the 96-pixel inner width: half the range gives 48. A position past
        // the maximum is held at 96, one below the minimum gives 0, and an empty range draws none.
        int filled;  // columns of chunk body drawn from x 12
    } cases[] = {
        {"at the minimum: only the glow", 0, 100, 0, 0},
        {"half", 0, 100, 50, 48},
        {"at the maximum: no glow", 0, 100, 100, 96},
        {"position beyond a narrowed range", 10, 50, 100, 96},
        {"position below a narrowed range", 60, 90, 10, 0},
        {"empty range", 40, 40, 40, 0},
    };
    for (const Case& c : cases) {
        Progress p;
        p.m_nPos = c.position;  // as SetRange leaves it
        p.m_nMin = c.minimum;
        p.m_nMax = c.maximum;
        Canvas canvas(130, 16, kPaper);
        painter->DrawProgress(&canvas.dc, &p);
        // Column 111 is just past the trough's right edge of 110, and 125 is well beyond it.
        EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(111, 8))) << c.what;  // nothing past the trough
        EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(125, 8))) << c.what;
        // Drawing leaves the stored position untouched, even when it lies outside the range.
        EXPECT_EQ(c.position, p.GetPos()) << c.what;
        // The body is probed midway through the fill (12 + 48 / 2 = 36 for half), and the glow in
        // the first unfilled column (12 + 48 = 60).
        if (c.filled > 0) EXPECT_EQ(Hex(body), Hex(canvas.Pixel(12 + c.filled / 2, 8))) << c.what;
        if (c.filled < 96)
            EXPECT_EQ(Hex(glow), Hex(canvas.Pixel(12 + c.filled, 8))) << c.what;
        else
            EXPECT_NE(Hex(glow), Hex(canvas.Pixel(107, 8))) << c.what;
    }
}

// A picture with the mirror flag is turned over left to right in a
// right-to-left device context, and drawn as it is in a left-to-right one.
TEST_F(Office2007Test, MirrorFlagTurnsThePictureOverInRightToLeftContexts)
{
    CTKResourceImage* image = GetResourceImages()->LoadFile(L"WORKSPACETOPLEFT");
    ASSERT_NE(nullptr, image);
    // Each call draws the whole picture onto a fresh 64 x 40 canvas, optionally with a
    // right-to-left layout and the mirror flag. It resets the flag to 0 afterwards so later draws
    // are unaffected, and returns the canvas as an owned pointer.
    auto draw = [&](BOOL rtl, int flag, BOOL transparent) {
        auto* canvas = new Canvas(64, 40, kPaper);
        if (rtl) ::SetLayout(canvas->dc.m_hDC, LAYOUT_RTL);
        image->m_bMirrorImage = flag;
        if (transparent)
            image->DrawImageTransparent(&canvas->dc, CRect(0, 0, 64, 40), image->GetSource(), CRect(4, 0, 4, 0), kMagenta);
        else
            image->DrawImage(&canvas->dc, CRect(0, 0, 64, 40), image->GetSource(), CRect(4, 0, 4, 0));
        image->m_bMirrorImage = 0;
        return std::unique_ptr<Canvas>(canvas);
    };
    for (BOOL transparent : {FALSE, TRUE}) {
        auto plain = draw(TRUE, 0, transparent), mirrored = draw(TRUE, 1, transparent);
        auto ltrPlain = draw(FALSE, 0, transparent), ltrFlagged = draw(FALSE, 1, transparent);
        // In right-to-left contexts, column x of the flagged drawing equals column 63 - x of the
        // plain one; in left-to-right contexts, the flag changes nothing.
        for (int x : {0, 2, 10, 40, 63}) {
            EXPECT_EQ(Hex(plain->Pixel(63 - x, 2)), Hex(mirrored->Pixel(x, 2))) << x << " transparent " << transparent;
            EXPECT_EQ(Hex(ltrPlain->Pixel(x, 2)), Hex(ltrFlagged->Pixel(x, 2))) << x;
        }
        // Column 2 must actually differ between the two drawings, so the comparison above cannot
        // pass on a picture that looks the same either way.
        EXPECT_NE(Hex(plain->Pixel(2, 2)), Hex(mirrored->Pixel(2, 2)));
    }
}

}  // namespace
