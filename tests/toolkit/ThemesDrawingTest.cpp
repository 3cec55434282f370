// The Office 2003, Whidbey, Visual Studio 2008 and 2010 and native looks,
// drawn into 32-bit DIBs over test bars: colour sets per forced XP scheme,
// 8-bit screens and Windows versions, the expand ball, the state table, the
// grippers, tear-off strips, the rounded frame, and the native look against
// the classic one (styles off) and the visual style's own parts (styles on).
#include <gtest/gtest.h>

#include "tests/toolkit/PaintManagerSupport.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/themes/NativeXPTheme.h"
#include "toolkit/themes/VisualStudio2010Theme.h"
#include "toolkit/themes/WhidbeyTheme.h"

namespace {

using namespace painttest;

const COLORREF kPaper = RGB(200, 120, 40);

// Asks as Windows XP would while it lives.
class WindowsXP {
public:
    WindowsXP()
    {
        OSVERSIONINFOW xp = {};
        xp.dwOSVersionInfoSize = sizeof(xp);
        xp.dwMajorVersion = 5;
        xp.dwMinorVersion = 1;
        xp.dwPlatformId = VER_PLATFORM_WIN32_NT;
        OSVersionInfo::Override(&xp);
    }
    ~WindowsXP() { OSVersionInfo::Override(nullptr); }
};

// A button whose popup the test opens.
class PopupStateButton : public CTKControlButton {
public:
    BOOL popuped = FALSE;
    BOOL GetPopuped() const override { return popuped; }
};

bool SameGradient(const CTKPaintManagerColorGradient& g, COLORREF light, COLORREF dark)
{
    return g.clrLight.GetColor() == light && g.clrDark.GetColor() == dark;
}

class ThemesTest : public CommandBarTest {
protected:
    void TearDown() override
    {
        if (bar->m_hWnd) bar->DestroyWindow();
        CommandBarTest::TearDown();
    }
    void CreateBar(CTKPaintManager* pm, int width, int height, int position)
    {
        bar->SetBarPosition(position);
        bar->SetPaintManager(pm);
        ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, width, height)));
    }
    static int Count(const Canvas& canvas, CRect r, COLORREF color, int tolerance = 0)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += Near(canvas.Pixel(x, y), color, tolerance);
        return n;
    }

    SystemFonts fonts{-11, L"Tahoma"};
    Owned<TestBar> bar;
    TestFrame frame;
};

TEST_F(ThemesTest, FactoryMakesEachLookWithItsId)
{
    struct Case {
        int id;
        CRuntimeClass* cls;
    } cases[] = {{2, RUNTIME_CLASS(CTKOffice2003Theme)},   {3, RUNTIME_CLASS(CTKNativeXPTheme)},
                 {4, RUNTIME_CLASS(CTKWhidbeyTheme)},      {7, RUNTIME_CLASS(CTKVisualStudio2008Theme)},
                 {9, RUNTIME_CLASS(CTKVisualStudio2010Theme)}};
    for (const Case& c : cases) {
        Owned<CTKPaintManager> pm(CTKPaintManager::CreateTheme(c.id));
        EXPECT_EQ(c.cls, pm->GetRuntimeClass()) << c.id;
        EXPECT_EQ(c.id, pm->GetCurrentTheme());
        EXPECT_EQ(c.id, pm->m_nThemeId);
    }
}

// Office 2003: each forced scheme picks its fixed set (Royale and Aero the
// blue one), scheme 0 none; an 8-bit screen makes the main gradients flat
// colour 15 unless a set replaces them.
TEST_F(ThemesTest, Office2003ColourSetsFollowTheForcedScheme)
{
    struct Case {
        int scheme, depth;
        BOOL luna;
        COLORREF faceLight, entry43, toolBarBorder;
    } cases[] = {
        {1, 32, TRUE, RGB(221, 236, 254), RGB(0, 45, 150), RGB(59, 97, 156)},
        {2, 32, TRUE, RGB(244, 247, 222), RGB(117, 141, 94), RGB(96, 128, 88)},
        {3, 32, TRUE, RGB(249, 249, 255), RGB(124, 124, 148), RGB(124, 124, 148)},
        {4, 32, TRUE, RGB(221, 236, 254), RGB(0, 45, 150), RGB(59, 97, 156)},
        {5, 32, TRUE, RGB(221, 236, 254), RGB(0, 45, 150), RGB(59, 97, 156)},
        {1, 8, TRUE, RGB(221, 236, 254), RGB(0, 45, 150), RGB(59, 97, 156)},
    };
    Owned<CTKOffice2003Theme> pm;
    for (const Case& c : cases) {
        ForcedScheme forced(c.scheme, c.depth);
        pm->RefreshMetrics();
        EXPECT_EQ(c.luna, pm->m_bLunaColorsApplied) << c.scheme;
        EXPECT_EQ(Hex(c.faceLight), Hex(pm->m_grcToolBarFace.clrLight.GetColor())) << c.scheme;
        EXPECT_EQ(Hex(c.entry43), Hex(pm->GetColor(43))) << c.scheme;
        EXPECT_EQ(Hex(c.toolBarBorder), Hex(pm->m_clrToolBarBorder.GetColor())) << c.scheme;
        EXPECT_EQ(Hex(RGB(141, 141, 141)), Hex(pm->GetColor(60)));
        EXPECT_EQ(pm->m_clrFloatingCaptionBack.GetColor(), pm->GetColor(61));
    }
    for (int depth : {32, 8}) {
        ForcedScheme none(0, depth);
        pm->RefreshMetrics();
        EXPECT_FALSE(pm->m_bLunaColorsApplied);
        const COLORREF face = pm->GetColor(COLOR_BTNFACE);
        // No set: the colours derived from the table are back.
        EXPECT_EQ(Hex(pm->GetColor(30)), Hex(pm->m_clrToolBarBorder.GetColor()));
        EXPECT_NE(Hex(RGB(0, 45, 150)), Hex(pm->GetColor(43)));
        const bool flat = SameGradient(pm->m_grcToolBarFace, face, face) && SameGradient(pm->m_grcDockBar, face, face) &&
                          SameGradient(pm->m_grcPopuped, face, face) && SameGradient(pm->m_grcExpandButton, face, face);
        EXPECT_EQ(depth == 8, flat) << depth;
        EXPECT_EQ(Hex(pm->m_grcToolBarFace.clrLight.GetColor()), Hex(pm->m_grcPopupColumn.clrLight.GetColor()));
    }
}

// The expand ball: every pixel by the shade table and the ball gradient,
// the shade-255 pixels transparent.
TEST_F(ThemesTest, ExpandBallIsBuiltPixelByPixelFromTheShadeTable)
{
    ForcedScheme blue(1);
    Owned<CTKOffice2003Theme> pm;
    pm->RefreshMetrics();
    ASSERT_EQ(1, pm->m_ilExpandBall.GetImageCount());
    Canvas canvas(16, 16, kPaper);
    ImageList_Draw(pm->m_ilExpandBall, 0, canvas.dc.GetSafeHdc(), 0, 0, ILD_NORMAL);
    const COLORREF a = RGB(227, 239, 254), b = RGB(129, 169, 226);
    auto channel = [](int first, int second, int s) { return second - (second - first) * s / 255; };
    int mismatches = 0, transparent = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int s = CTKOffice2003Theme::ExpandBallShade(x, y);
            const COLORREF want = s == 255 ? kPaper
                                           : RGB(channel(GetRValue(a), GetRValue(b), s),
                                                 channel(GetGValue(a), GetGValue(b), s),
                                                 channel(GetBValue(a), GetBValue(b), s));
            transparent += s == 255;
            if (canvas.Pixel(x, y) != want) {
                ++mismatches;
                ADD_FAILURE() << x << "," << y << ": " << Hex(canvas.Pixel(x, y)) << " not " << Hex(want);
            }
        }
    EXPECT_EQ(0, mismatches);
    EXPECT_EQ(40, transparent);
    // The table runs down each column: (13, 12) is shade 0, the dark colour.
    EXPECT_EQ(Hex(b), Hex(canvas.Pixel(13, 12)));
}

// The state table with a colour set applied, row by row, in a top bar
// (vertical gradients) and a left bar (horizontal ones).
TEST_F(ThemesTest, Office2003StateTableRowByRow)
{
    ForcedScheme blue(1);
    Owned<CTKOffice2003Theme> pm;
    pm->RefreshMetrics();
    ASSERT_TRUE(pm->m_bLunaColorsApplied);
    enum Fill { None, Hot, Pressed, Checked, Flat51 };
    struct Row {
        BOOL enabled;
        int checked, selected, pressed;
        Fill fill;
        UINT frame;
    } rows[] = {
        {TRUE, 2, 1, 0, Pressed, 50}, {TRUE, 2, 0, 0, Flat51, 50}, {TRUE, 1, 1, 0, Pressed, 50},
        {TRUE, 1, 0, 0, Checked, 37}, {TRUE, 0, 0, 2, Pressed, 50}, {TRUE, 0, 1, 1, Pressed, 50},
        {TRUE, 0, 1, 0, Hot, 32},     {TRUE, 0, 0, 1, Hot, 32},     {TRUE, 0, 0, 0, None, 0},
        {FALSE, 0, 2, 0, Hot, 50},    {FALSE, 1, 3, 0, Pressed, 50}, {FALSE, 1, 1, 0, Checked, 58},
        {FALSE, 0, 1, 1, None, 0},
    };
    for (int position : {tkbpTop, tkbpLeft}) {
        const BOOL horizontal = position == tkbpLeft;
        int i = 0;
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << "row " << i++ << " position " << position);
            Canvas canvas(24, 24, kPaper);
            pm->DrawStateRectangle(&canvas.dc, CRect(0, 0, 24, 24), r.selected, r.pressed, r.enabled, r.checked,
                                   FALSE, tkbtNormal, position);
            if (r.fill == None) {
                EXPECT_EQ(24 * 24, Count(canvas, CRect(0, 0, 24, 24), kPaper));
                continue;
            }
            EXPECT_EQ(Hex(pm->GetColor(r.frame)), Hex(canvas.Pixel(0, 12)));
            EXPECT_EQ(Hex(pm->GetColor(r.frame)), Hex(canvas.Pixel(23, 12)));
            if (r.fill == Flat51) {
                EXPECT_EQ(Hex(pm->GetColor(51)), Hex(canvas.Pixel(12, 12)));
                continue;
            }
            const CTKPaintManagerColorGradient& g =
                r.fill == Hot ? pm->m_grcHot : r.fill == Pressed ? pm->m_grcPressed : pm->m_grcChecked;
            const COLORREF first = horizontal ? canvas.Pixel(1, 12) : canvas.Pixel(12, 1);
            const COLORREF last = horizontal ? canvas.Pixel(22, 12) : canvas.Pixel(12, 22);
            EXPECT_TRUE(Near(first, g.clrLight.GetColor(), 16)) << Hex(first);
            EXPECT_TRUE(Near(last, g.clrDark.GetColor(), 16)) << Hex(last);
        }
    }
    // An open popup takes the popuped gradient framed in 43, also in popups;
    // without a colour set the flat look draws.
    Canvas popuped(24, 24, kPaper);
    pm->DrawStateRectangle(&popuped.dc, CRect(0, 0, 24, 24), TRUE, FALSE, TRUE, FALSE, TRUE, tkbtPopup, tkbpPopup);
    EXPECT_EQ(Hex(pm->GetColor(43)), Hex(popuped.Pixel(0, 12)));
    EXPECT_TRUE(Near(popuped.Pixel(12, 1), pm->m_grcPopuped.clrLight.GetColor(), 16));
    ForcedScheme none(0);
    pm->RefreshMetrics();
    Canvas flat(24, 24, kPaper);
    pm->DrawStateRectangle(&flat.dc, CRect(0, 0, 24, 24), TRUE, FALSE, TRUE, FALSE, FALSE, tkbtNormal, tkbpTop);
    EXPECT_EQ(Hex(pm->GetColor(31)), Hex(flat.Pixel(12, 12)));
    EXPECT_EQ(Hex(pm->GetColor(32)), Hex(flat.Pixel(0, 12)));
}

// Without a colour set the expand button is colour 36 while its popup is
// open and 31 when hot; with one, the pressed and hot gradients.
TEST_F(ThemesTest, Office2003ExpandButtonByStateAndScheme)
{
    Owned<CTKOffice2003Theme> pm;
    CreateBar(pm, 120, 26, tkbpTop);
    auto* expand = static_cast<PopupStateButton*>(bar->GetControls()->AddWithId(new PopupStateButton, 2000));
    for (int scheme : {0, 1}) {
        ForcedScheme forced(scheme);
        pm->RefreshMetrics();
        CSize size(120, 26);
        pm->DrawSpecialControl(nullptr, tkscExpandButton, expand, bar, FALSE, &size);
        EXPECT_EQ(CRect(108, 1, 120, 26), expand->GetRect());
        struct State {
            BOOL selected, popuped;
            COLORREF flat;
            const CTKPaintManagerColorGradient* gradient;
        } states[] = {{FALSE, TRUE, pm->GetColor(36), &pm->m_grcPressed}, {TRUE, FALSE, pm->GetColor(31), &pm->m_grcHot}};
        for (const State& s : states) {
            expand->SetSelected(s.selected);
            expand->popuped = s.popuped;
            Canvas canvas(120, 26, kPaper);
            pm->DrawSpecialControl(&canvas.dc, tkscExpandButton, expand, bar, TRUE, nullptr);
            // The inner edge keeps what lay behind; the outer corners too.
            EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(108, 10)));
            EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(119, 1)));
            if (scheme == 0) {
                EXPECT_EQ(Hex(s.flat), Hex(canvas.Pixel(110, 3))) << s.popuped;
            } else {
                EXPECT_TRUE(Near(canvas.Pixel(110, 2), s.gradient->clrLight.GetColor(), 20)) << s.popuped;
            }
        }
        expand->SetSelected(FALSE);
        expand->popuped = FALSE;
    }
}

// Gripper dots start at a 13-pixel bar; the Visual Studio 2010 look has no
// light dot. The tear-off track of a popup narrower than 22 pixels has no
// dots.
TEST_F(ThemesTest, GripperDotsAndTearOffDotsNeedRoom)
{
    ForcedScheme blue(1);
    Owned<CTKOffice2003Theme> office;
    Owned<CTKVisualStudio2010Theme> vs2010;
    office->RefreshMetrics();
    vs2010->RefreshMetrics();
    CreateBar(office, 60, 12, tkbpTop);
    for (int height : {12, 13}) {
        bar->MoveWindow(0, 0, 60, height);
        for (CTKOffice2003Theme* pm : {static_cast<CTKOffice2003Theme*>(office.get()),
                                       static_cast<CTKOffice2003Theme*>(vs2010.get())}) {
            Canvas canvas(60, height, kPaper);
            EXPECT_EQ(CSize(6, 0), pm->DrawCommandBarGripper(&canvas.dc, bar, TRUE));
            const bool dot = height > 12;
            EXPECT_EQ(dot, canvas.Pixel(6, 5) == pm->GetColor(38)) << height;
            EXPECT_EQ(dot && pm == office.get(), canvas.Pixel(8, 7) == pm->GetColor(COLOR_WINDOW)) << height;
        }
    }
    for (int width : {21, 22, 40}) {
        Canvas canvas(width + 2, 12, kPaper);
        EXPECT_EQ(CSize(0, 9), office->DrawTearOffGripper(&canvas.dc, CRect(0, 0, width, 9), FALSE, TRUE));
        const int dots = Count(canvas, CRect(0, 0, width + 2, 12), office->GetColor(38));
        EXPECT_EQ(width >= 22, dots > 0) << width;
        EXPECT_EQ(Hex(office->m_clrTearOffTrack.GetColor()), Hex(canvas.Pixel(2, 2)));
    }
}

// Office 2003 docked tool bar: the dock gradient behind, the rounded face,
// the border line at the bottom.
TEST_F(ThemesTest, Office2003DockedToolBarFace)
{
    ForcedScheme blue(1);
    Owned<CTKOffice2003Theme> pm;
    pm->RefreshMetrics();
    CreateBar(pm, 100, 26, tkbpTop);
    Canvas canvas(100, 26, kPaper);
    pm->FillCommandBar(&canvas.dc, bar);
    // The first three columns and the corner pixels show the dock gradient.
    EXPECT_TRUE(Near(canvas.Pixel(1, 12), pm->m_grcDockBar.clrLight.GetColor(), 12)) << Hex(canvas.Pixel(1, 12));
    EXPECT_NE(Hex(canvas.Pixel(3, 1)), Hex(canvas.Pixel(4, 1)));
    EXPECT_TRUE(Near(canvas.Pixel(50, 1), pm->m_grcToolBarFace.clrLight.GetColor(), 12));
    EXPECT_EQ(Hex(pm->m_clrToolBarBorder.GetColor()), Hex(canvas.Pixel(50, 25)));
    EXPECT_EQ(Hex(pm->m_clrToolBarBorder.GetColor()), Hex(canvas.Pixel(5, 25)));
    EXPECT_NE(Hex(pm->m_clrToolBarBorder.GetColor()), Hex(canvas.Pixel(4, 25)));
}

// Whidbey never sets the colour-set flag; Visual Studio 2008 does with Aero
// and takes only the blue popup colours with Royale.
TEST_F(ThemesTest, WhidbeyAndVisualStudio2008ColourSets)
{
    Owned<CTKWhidbeyTheme> whidbey;
    Owned<CTKVisualStudio2008Theme> vs2008;
    for (int scheme = 0; scheme <= 5; ++scheme) {
        ForcedScheme forced(scheme);
        whidbey->RefreshMetrics();
        vs2008->RefreshMetrics();
        EXPECT_FALSE(whidbey->m_bLunaColorsApplied) << scheme;
        EXPECT_EQ(scheme == 5, vs2008->m_bLunaColorsApplied != FALSE) << scheme;
        const bool whidbeyBlue = SameGradient(whidbey->m_grcToolBarFace, RGB(250, 249, 245), RGB(192, 192, 168));
        EXPECT_EQ(scheme == 1 || scheme == 2, whidbeyBlue) << scheme;
    }
    {
        ForcedScheme royale(4);
        vs2008->RefreshMetrics();
        EXPECT_EQ(Hex(RGB(152, 181, 226)), Hex(vs2008->m_clrPopupHotBorder.GetColor()));
        EXPECT_TRUE(SameGradient(vs2008->m_grcPopupHot, RGB(239, 243, 250), RGB(193, 210, 238)));
        EXPECT_FALSE(SameGradient(vs2008->m_grcToolBarFace, RGB(250, 249, 245), RGB(192, 192, 168)));
        EXPECT_EQ(Hex(vs2008->GetColor(30)), Hex(vs2008->m_clrToolBarBorder.GetColor()));
    }
    ForcedScheme aero(5);
    vs2008->RefreshMetrics();
    EXPECT_TRUE(SameGradient(vs2008->m_grcHot, RGB(237, 248, 253), RGB(129, 192, 224)));
    EXPECT_EQ(Hex(RGB(41, 153, 255)), Hex(vs2008->GetColor(32)));
    // The hot popup item: its rounded frame and its text colour.
    Canvas canvas(60, 22, kPaper);
    vs2008->DrawStateRectangle(&canvas.dc, CRect(0, 0, 60, 22), TRUE, FALSE, TRUE, FALSE, FALSE, tkbtPopup, tkbpPopup);
    EXPECT_EQ(Hex(RGB(150, 217, 249)), Hex(canvas.Pixel(30, 0)));
    EXPECT_EQ(Hex(RGB(150, 217, 249)), Hex(canvas.Pixel(1, 1)));
    EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(0, 0)));
    EXPECT_TRUE(Near(canvas.Pixel(30, 1), RGB(241, 248, 251), 12));
    EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(vs2008->GetStateTextColor(TRUE, FALSE, TRUE, FALSE, FALSE, tkbtPopup, tkbpPopup)));
}

// The rounded frame: edges three pixels short of each corner, the corner's
// inner pixel in full and its neighbours at 60 and 120 of 255; a frame of 6
// pixels has only its corners.
TEST_F(ThemesTest, RoundedFrameBlendsItsCorners)
{
    const COLORREF c = RGB(0, 0, 255), paper = RGB(255, 255, 255);
    auto blend = [&](int alpha) { return BlendColorsPercent(c, paper, alpha * 100 / 255); };
    Canvas canvas(20, 12, paper);
    DrawRoundedFrame(&canvas.dc, CRect(0, 0, 20, 12), c);
    EXPECT_EQ(Hex(paper), Hex(canvas.Pixel(0, 0)));
    EXPECT_EQ(Hex(c), Hex(canvas.Pixel(1, 1)));
    EXPECT_EQ(Hex(blend(60)), Hex(canvas.Pixel(1, 0)));
    EXPECT_EQ(Hex(blend(120)), Hex(canvas.Pixel(2, 0)));
    EXPECT_EQ(Hex(blend(60)), Hex(canvas.Pixel(0, 10)));
    EXPECT_EQ(Hex(blend(120)), Hex(canvas.Pixel(17, 11)));
    EXPECT_EQ(Hex(c), Hex(canvas.Pixel(18, 10)));
    EXPECT_EQ(14, Count(canvas, CRect(0, 0, 20, 1), c));
    EXPECT_EQ(6, Count(canvas, CRect(19, 0, 20, 12), c));
    for (int side : {6, 3}) {
        Canvas small(10, 10, paper);
        DrawRoundedFrame(&small.dc, CRect(0, 0, side, side), c);
        const int insidePaper = Count(small, CRect(0, 0, side, side), paper);
        EXPECT_GE(insidePaper, side * side - 20) << side;
        EXPECT_EQ(10 * 10 - side * side, Count(small, CRect(0, 0, 10, 10), paper) - insidePaper) << side;
    }
}

// Visual Studio 2010: one palette for every scheme; before Vista the flat
// variant, with flat colour 31 inside the rounded frame of a hot item.
TEST_F(ThemesTest, VisualStudio2010PaletteAndVersions)
{
    Owned<CTKVisualStudio2010Theme> pm;
    for (int scheme : {0, 1, 3, 5}) {
        ForcedScheme forced(scheme);
        pm->RefreshMetrics();
        EXPECT_TRUE(SameGradient(pm->m_grcToolBarFace, RGB(188, 199, 216), RGB(188, 199, 216))) << scheme;
        EXPECT_EQ(Hex(RGB(231, 195, 99)), Hex(pm->GetColor(32)));
        EXPECT_TRUE(pm->m_bLunaColorsApplied);
    }
    Canvas status(40, 20, kPaper);
    TKSTATUSBAR record;
    record.rcClient = CRect(0, 0, 40, 20);
    pm->FillStatusBar(&status.dc, &record);
    EXPECT_EQ(Hex(RGB(41, 57, 85)), Hex(status.Pixel(20, 10)));

    Canvas vista(40, 20, kPaper);
    pm->DrawStateRectangle(&vista.dc, CRect(0, 0, 40, 20), TRUE, FALSE, TRUE, FALSE, FALSE, tkbtPopup, tkbpPopup);
    EXPECT_TRUE(Near(vista.Pixel(20, 1), RGB(255, 252, 242), 12));

    WindowsXP xp;
    pm->RefreshMetrics();
    EXPECT_FALSE(pm->m_bLunaColorsApplied);
    EXPECT_TRUE(SameGradient(pm->m_grcToolBarFace, RGB(189, 199, 222), RGB(189, 199, 222)));
    Canvas old(40, 20, kPaper);
    pm->DrawStateRectangle(&old.dc, CRect(0, 0, 40, 20), TRUE, FALSE, TRUE, FALSE, FALSE, tkbtPopup, tkbpPopup);
    EXPECT_EQ(Hex(pm->GetColor(31)), Hex(old.Pixel(20, 1)));
    EXPECT_EQ(Hex(pm->GetColor(31)), Hex(old.Pixel(20, 18)));
    EXPECT_EQ(Hex(pm->GetColor(32)), Hex(old.Pixel(20, 0)));
    // Before Vista a menu bar is the flat dock colour.
    CreateBar(pm, 80, 22, tkbpTop);
    bar->SetType(tkbtMenuBar);
    Canvas menu(80, 22, kPaper);
    pm->FillCommandBar(&menu.dc, bar);
    EXPECT_EQ(Hex(RGB(173, 186, 206)), Hex(menu.Pixel(40, 11)));
}

// Visual Studio 2010 tool bar: a rounded body on the dock background.
TEST_F(ThemesTest, VisualStudio2010RoundedToolBar)
{
    Owned<CTKVisualStudio2010Theme> pm;
    pm->RefreshMetrics();
    CreateBar(pm, 80, 26, tkbpTop);
    Canvas canvas(80, 26, kPaper);
    pm->FillCommandBar(&canvas.dc, bar);
    const COLORREF dock = RGB(156, 170, 193), body = RGB(188, 199, 216), border = RGB(201, 210, 225);
    EXPECT_EQ(Hex(dock), Hex(canvas.Pixel(0, 12)));
    EXPECT_EQ(Hex(dock), Hex(canvas.Pixel(1, 12)));
    EXPECT_EQ(Hex(border), Hex(canvas.Pixel(2, 12)));
    EXPECT_EQ(Hex(body), Hex(canvas.Pixel(40, 12)));
    EXPECT_EQ(Hex(border), Hex(canvas.Pixel(40, 1)));
    EXPECT_EQ(Hex(border), Hex(canvas.Pixel(3, 2)));
    EXPECT_EQ(Hex(dock), Hex(canvas.Pixel(2, 1)));
}

// The native look: with styles off every operation is the classic look's;
// with them on the visual style's own parts and states.
TEST_F(ThemesTest, NativeLookIsClassicWithoutStylesAndNativeWithThem)
{
    Owned<CTKNativeXPTheme> native;
    Owned<CTKDefaultTheme> classic;
    native->RefreshMetrics();
    classic->RefreshMetrics();
    CreateBar(native, 90, 26, tkbpTop);
    const bool themed = !drawtest::ClassicLook();
    EXPECT_EQ(themed, native->IsNativeThemed() != FALSE);

    auto same = [](const Canvas& a, const Canvas& b, int w, int h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
        return true;
    };
    struct StateCase {
        BOOL selected, pressed, checked;
        int barType, position, part, state;
    } states[] = {
        {TRUE, FALSE, FALSE, tkbtNormal, tkbpTop, 1, 2},  {TRUE, TRUE, FALSE, tkbtNormal, tkbpTop, 1, 3},
        {FALSE, FALSE, TRUE, tkbtNormal, tkbpTop, 1, 5},  {TRUE, FALSE, TRUE, tkbtNormal, tkbpTop, 1, 6},
        {FALSE, FALSE, FALSE, tkbtNormal, tkbpTop, 1, 1},
    };
    for (const StateCase& s : states) {
        Canvas drawn(30, 22, kPaper), expected(30, 22, kPaper);
        native->DrawStateRectangle(&drawn.dc, CRect(0, 0, 30, 22), s.selected, s.pressed, TRUE, s.checked, FALSE,
                                   s.barType, s.position);
        if (themed)
            native->m_themeToolBar.DrawThemeBackground(expected.dc.GetSafeHdc(), s.part, s.state, CRect(0, 0, 30, 22),
                                                       nullptr);
        else
            classic->DrawStateRectangle(&expected.dc, CRect(0, 0, 30, 22), s.selected, s.pressed, TRUE, s.checked,
                                        FALSE, s.barType, s.position);
        EXPECT_TRUE(same(drawn, expected, 30, 22)) << s.selected << s.pressed << s.checked;
    }
    for (int position : {tkbpTop, tkbpLeft, tkbpFloating, tkbpPopup}) {
        bar->SetBarPosition(position);
        Canvas drawn(90, 26, kPaper), expected(90, 26, kPaper);
        native->FillCommandBar(&drawn.dc, bar);
        classic->FillCommandBar(&expected.dc, bar);
        if (!themed) {
            EXPECT_TRUE(same(drawn, expected, 90, 26)) << position;
        }
        CSize a = native->DrawCommandBarGripper(&drawn.dc, bar, TRUE), b = classic->DrawCommandBarGripper(&expected.dc, bar, TRUE);
        if (!themed) {
            EXPECT_EQ(b, a);
            EXPECT_TRUE(same(drawn, expected, 90, 26)) << position;
        }
    }
    if (themed) {
        // Wine's style has the popup-menu parts: the gripper widens by 3.
        bar->SetType(tkbtPopup);
        EXPECT_EQ(native->CTKDefaultTheme::GetPopupBarGripperWidth(bar) + 3, native->GetPopupBarGripperWidth(bar));
        bar->SetBarPosition(tkbpTop);
        bar->SetType(tkbtNormal);
        Canvas gripper(90, 26, kPaper), part(90, 26, kPaper);
        EXPECT_EQ(CSize(8, 0), native->DrawCommandBarGripper(&gripper.dc, bar, TRUE));
        native->m_themeRebar.DrawThemeBackground(part.dc.GetSafeHdc(), 1, 1, CRect(2, 0, 8, 26), nullptr);
        EXPECT_TRUE(same(gripper, part, 90, 26));
    }
}

// With flat menus off, colour 29 follows colour 13 at every refresh.
TEST_F(ThemesTest, NativeMenuHighlightFollowsHighlightWithoutFlatMenus)
{
    BOOL flat = FALSE;
    ::SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0);
    ::SystemParametersInfoW(SPI_SETFLATMENU, 0, reinterpret_cast<PVOID>(static_cast<INT_PTR>(FALSE)), 0);
    Owned<CTKNativeXPTheme> native;
    native->RefreshMetrics();
    if (!native->m_bFlatMenus) {
        EXPECT_EQ(Hex(native->GetColor(COLOR_HIGHLIGHT)), Hex(native->GetColor(COLOR_MENUHILIGHT)));
    } else {
        // The style itself asks for flat menus (Wine's REBAR does).
        EXPECT_TRUE(native->m_themeRebar.GetThemeSysBool(1001));
    }
    ::SystemParametersInfoW(SPI_SETFLATMENU, 0, reinterpret_cast<PVOID>(static_cast<INT_PTR>(flat)), 0);
}

}  // namespace
