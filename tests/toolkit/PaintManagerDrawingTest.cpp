// The classic look's pixels, drawn into 32-bit DIBs: bar fills and frames,
// the faces of every state, popup items, separators, grippers, title
// strips, glyphs, icons in every state; the status bar, message bar, key
// tips and check glyphs; and the popup animations frame by frame.
#include <gtest/gtest.h>

#include "tests/toolkit/PaintManagerSupport.h"
#include "toolkit/commandbars/KeyboardTip.h"
#include "toolkit/markup/MarkupContext.h"

#include <string>

namespace {

using namespace painttest;

// A background none of the classic colours has (the highlight is white).
const COLORREF kPaper = RGB(200, 120, 40);

// Fixture for the classic look: a default-theme paint manager, a Visual Studio 6 theme used only
// to compare grippers, an image manager with the test icons, and a tool bar and popup bar that
// both draw through them. Canvases made without a paper colour start white, so white pixels mark
// what the drawing left untouched.
class PaintDrawingTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        // Both managers refresh their metrics before any test draws, so the colours C() reads and
        // the fonts used for text are set first.
        pm->RefreshMetrics();
        vs6->RefreshMetrics();
        // The icon pictures are what WhichKey recognises in later checks; if they fail to load,
        // the fixture stops the test here.
        ASSERT_TRUE(LoadTestIcons(images));
        // The tool bar and the popup share one paint manager and one image manager, so a control
        // drawn through either bar uses pm's colours and the icons from images.
        for (CTKCommandBar* b : {static_cast<CTKCommandBar*>(bar.get()), static_cast<CTKCommandBar*>(popup.get())}) {
            b->SetPaintManager(pm);
            b->SetImageManager(images);
        }
    }
    void TearDown() override
    {
        // Only tests that call CreateBar give the bar a window, so destruction is guarded; it runs
        // before the base class tears down the rest.
        if (bar->m_hWnd) bar->DestroyWindow();
        CommandBarTest::TearDown();
    }
    // Expected colours come from the paint manager's own table rather than from GetSysColor, so
    // every check follows whatever pm holds for that index.
    COLORREF C(UINT index) { return pm->GetColor(index); }
    // Counts the pixels of the colour in the rectangle.
    static int Count(const Canvas& canvas, CRect r, COLORREF color, int tolerance = 0)
    {
        int n = 0;
        // The rectangle is half open: right and bottom are excluded. A tolerance of 0 asks Near
        // for an exact match.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += Near(canvas.Pixel(x, y), color, tolerance);
        return n;
    }
    // The bar as a child window of the frame, of the client size.
    void CreateBar(int width, int height, int position)
    {
        // The position is set before Create, so the window is created with the position the caller
        // asked for.
        bar->SetBarPosition(position);
        ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, width, height)));
    }

    SystemFonts fonts{-11, L"Tahoma"};
    Owned<CTKDefaultTheme> pm;
    Owned<CTKVisualStudio6Theme> vs6;
    Owned<CTKImageManager> images;
    Owned<TestBar> bar;
    Owned<TestPopupBar> popup;
    TestFrame frame;
};

TEST_F(PaintDrawingTest, BarsAreFilledAndFramedByPosition)
{
    CreateBar(80, 30, tkbpTop);
    struct Case {
        int position;
        BOOL flat;
        COLORREF topLeft, bottomRight, inner, innerBottomRight;
    } cases[] = {
        {tkbpTop, FALSE, C(COLOR_BTNHIGHLIGHT), C(COLOR_BTNSHADOW), C(COLOR_BTNFACE), C(COLOR_BTNFACE)},
        {tkbpLeft, FALSE, C(COLOR_BTNHIGHLIGHT), C(COLOR_BTNSHADOW), C(COLOR_BTNFACE), C(COLOR_BTNFACE)},
        {tkbpTop, TRUE, C(COLOR_BTNFACE), C(COLOR_BTNFACE), C(COLOR_BTNFACE), C(COLOR_BTNFACE)},
        {tkbpFloating, FALSE, C(COLOR_BTNFACE), C(COLOR_3DDKSHADOW), C(COLOR_BTNHIGHLIGHT), C(COLOR_BTNSHADOW)},
        {tkbpPopup, TRUE, C(COLOR_BTNFACE), C(COLOR_3DDKSHADOW), C(COLOR_BTNHIGHLIGHT), C(COLOR_BTNSHADOW)},
    };
    // Each case sets the position and the flat option on the same bar window and reads four
    // pixels: the outer corners and the pixels one step in. Docked bars that are not flat get a
    // single raised edge. Floating bars and popups get a double frame, face and dark shadow
    // outside and highlight and shadow inside, and the popup keeps that frame even with the flat
    // option on.
    for (const Case& c : cases) {
        Canvas canvas(80, 30);
        bar->SetBarPosition(c.position);
        pm->m_bFlatToolBar = c.flat;
        pm->FillCommandBar(&canvas.dc, bar);
        EXPECT_EQ(Hex(c.topLeft), Hex(canvas.Pixel(0, 0))) << c.position;
        EXPECT_EQ(Hex(c.bottomRight), Hex(canvas.Pixel(79, 29))) << c.position;
        EXPECT_EQ(Hex(c.inner), Hex(canvas.Pixel(1, 1))) << c.position;
        EXPECT_EQ(Hex(c.innerBottomRight), Hex(canvas.Pixel(78, 28))) << c.position;
        // Whatever the frame, the middle of the bar is always the face colour.
        EXPECT_EQ(Hex(C(COLOR_BTNFACE)), Hex(canvas.Pixel(40, 15)));
    }
    // The flat option is reset before the borders are measured: 2 on each side for the docked bar
    // and 3 for the popup.
    pm->m_bFlatToolBar = FALSE;
    EXPECT_EQ(CRect(2, 2, 2, 2), pm->GetCommandBarBorders(bar));
    EXPECT_EQ(CRect(3, 3, 3, 3), pm->GetCommandBarBorders(popup));
}

TEST_F(PaintDrawingTest, FacesShowEveryStateOfTheClassicLook)
{
    // Each case is sorted into one of these expected results, and the switch below checks only the
    // pixels that result settles.
    enum Look { Nothing, Raised, Sunken, Dither, Highlight };
    struct Case {
        const char* name;
        int selected, pressed, enabled, checked, popuped, barType, position;
        BOOL frameOption;
        Look look;
    } cases[] = {
        {"idle", 0, 0, 1, 0, 0, tkbtNormal, tkbpTop, FALSE, Nothing},
        {"hot", 1, 0, 1, 0, 0, tkbtNormal, tkbpTop, FALSE, Raised},
        {"pressed alone", 0, 1, 1, 0, 0, tkbtNormal, tkbpTop, FALSE, Raised},
        {"hot and pressed", 1, 1, 1, 0, 0, tkbtNormal, tkbpTop, FALSE, Sunken},
        {"pressed by keyboard", 0, 2, 1, 0, 0, tkbtNormal, tkbpTop, FALSE, Sunken},
        {"popped", 0, 0, 1, 0, 1, tkbtNormal, tkbpTop, FALSE, Sunken},
        {"checked", 0, 0, 1, 1, 0, tkbtNormal, tkbpTop, FALSE, Dither},
        {"checked and hot", 1, 0, 1, 1, 0, tkbtNormal, tkbpTop, FALSE, Sunken},
        {"checked, disabled", 0, 0, 0, 1, 0, tkbtNormal, tkbpTop, FALSE, Sunken},
        {"disabled, keyboard", 2, 0, 0, 0, 0, tkbtNormal, tkbpTop, FALSE, Sunken},
        {"disabled, hot", 1, 0, 0, 0, 0, tkbtNormal, tkbpTop, FALSE, Nothing},
        {"popup item, hot", 1, 0, 1, 0, 0, tkbtPopup, tkbpPopup, FALSE, Highlight},
        {"popup item, idle", 0, 0, 1, 0, 0, tkbtPopup, tkbpPopup, FALSE, Nothing},
        {"popup item, hot and checked", 1, 0, 1, 1, 0, tkbtPopup, tkbpPopup, FALSE, Sunken},
        {"popup item, checked", 0, 0, 1, 1, 0, tkbtPopup, tkbpPopup, FALSE, Dither},
        {"framed popup, checked and hot", 1, 0, 1, 1, 0, tkbtPopup, tkbpPopup, TRUE, Dither},
        {"framed popup, hot", 1, 0, 1, 0, 0, tkbtPopup, tkbpPopup, TRUE, Highlight},
        {"framed, tool-bar type", 1, 0, 1, 0, 0, tkbtNormal, tkbpPopup, TRUE, Raised},
    };
    const COLORREF white = RGB(255, 255, 255);
    for (const Case& c : cases) {
        Canvas canvas(24, 24);
        // The frame option changes only how popup items are drawn: a checked, hot popup item is
        // sunken without it but keeps the dither with it, while a hot one stays highlighted either
        // way.
        pm->m_bPopupFrameOption = c.frameOption;
        pm->DrawStateRectangle(&canvas.dc, CRect(2, 2, 22, 22), c.selected, c.pressed, c.enabled, c.checked,
                               c.popuped, c.barType, c.position);
        // Samples are taken at the top-left and bottom-right corners of the drawn rectangle and at
        // its middle.
        const COLORREF tl = canvas.Pixel(2, 2), br = canvas.Pixel(21, 21), centre = canvas.Pixel(11, 11);
        // The pixel at (1,1) lies outside the rectangle, so no case may touch it.
        EXPECT_EQ(Hex(white), Hex(canvas.Pixel(1, 1))) << c.name;
        switch (c.look) {
        case Nothing:
            EXPECT_EQ(Hex(white), Hex(tl)) << c.name;
            EXPECT_EQ(Hex(white), Hex(centre)) << c.name;
            break;
        case Raised:
            EXPECT_EQ(Hex(C(COLOR_BTNHIGHLIGHT)), Hex(tl)) << c.name;
            EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(br)) << c.name;
            EXPECT_EQ(Hex(white), Hex(centre)) << c.name;
            break;
        case Sunken:
            EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(tl)) << c.name;
            EXPECT_EQ(Hex(C(COLOR_BTNHIGHLIGHT)), Hex(br)) << c.name;
            EXPECT_EQ(Hex(white), Hex(centre)) << c.name;
            break;
        case Dither: {
            EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(tl)) << c.name;
            // Rows alternate 0x55 and 0xAA: neighbours differ, the face and
            // the highlight each take half.
            const COLORREF a = canvas.Pixel(10, 10), b = canvas.Pixel(11, 10), d = canvas.Pixel(10, 11);
            EXPECT_EQ(Hex(a), Hex(canvas.Pixel(11, 11))) << c.name;
            EXPECT_EQ(Hex(b), Hex(d)) << c.name;
            EXPECT_TRUE((a == C(COLOR_BTNFACE) && b == C(COLOR_BTNHIGHLIGHT)) ||
                        (a == C(COLOR_BTNHIGHLIGHT) && b == C(COLOR_BTNFACE)))
                << c.name << " " << Hex(a) << " " << Hex(b);
            // The inner 16 x 16 block has 256 pixels, and the two-colour checkerboard gives
            // exactly half of them, 128, to the face.
            EXPECT_EQ(Count(canvas, CRect(4, 4, 20, 20), C(COLOR_BTNFACE)), 128) << c.name;
            break;
        }
        case Highlight:
            EXPECT_EQ(Hex(C(COLOR_HIGHLIGHT)), Hex(tl)) << c.name;
            EXPECT_EQ(Hex(C(COLOR_HIGHLIGHT)), Hex(centre)) << c.name;
            break;
        }
    }
}

TEST_F(PaintDrawingTest, HotPopupItemsAreHighlightedAndTheirTextTakesTheStateColour)
{
    CTKControl* plain = AddControl(popup, tkctButton, 0, L"MMMM Plain");
    CTKControl* checked = AddControl(popup, tkctButton, 0, L"MMMM Checked");
    CTKControl* withIcon = AddControl(popup, tkctButton, 103, L"MMMM Cut");
    CTKControl* sub = AddControl(popup, tkctPopup, 0, L"MMMM More");
    checked->SetChecked(1);
    withIcon->SetChecked(1);
    // Items are stacked in rows of 22, each one marked hot, so row k spans y = 22k to 22k + 22;
    // for example, the sub-menu item spans 66 to 88.
    const int rowHeight = 22;
    int y = 0;
    for (CTKControl* c : {plain, checked, withIcon, sub}) {
        c->SetRect(CRect(0, y, 160, y + rowHeight));
        c->m_nSelected = 1;
        y += rowHeight;
    }
    Canvas canvas(160, y);
    canvas.dc.SetBkMode(TRANSPARENT);  // as the bar draws its controls
    // Each control draws itself through its own Draw, which reaches pm and images through the
    // popup it belongs to.
    for (int i = 0; i < popup->GetControlCount(); ++i) popup->GetControl(i)->Draw(&canvas.dc);

    const CSize cell = pm->GetPopupBarImageSize(popup);
    // The caption area starts 4 pixels past the image cell, so the counts below leave out the
    // check mark and the icon.
    const CRect captionArea(cell.cx + 4, 0, 150, rowHeight);
    // Hot and unchecked: highlight behind text of index 14.
    EXPECT_EQ(Hex(C(COLOR_HIGHLIGHT)), Hex(canvas.Pixel(100, 2)));
    EXPECT_GT(Count(canvas, captionArea, C(COLOR_HIGHLIGHTTEXT)), 20);
    // Hot and checked: the text keeps index 18, its check mark too.
    CRect checkedCaption = captionArea;
    checkedCaption.OffsetRect(0, rowHeight);
    EXPECT_GT(Count(canvas, checkedCaption, C(COLOR_BTNTEXT)), 20);
    EXPECT_EQ(0, Count(canvas, checkedCaption, C(COLOR_HIGHLIGHTTEXT)));
    // The check mark of the checked row sits in its image cell and is drawn in the button-text
    // colour, not the highlight text.
    EXPECT_GT(Count(canvas, CRect(0, rowHeight, cell.cx, 2 * rowHeight), C(COLOR_BTNTEXT)), 8);
    // A checked item with an icon shows the checked picture in a framed cell.
    const CPoint iconAt((cell.cx - 16) / 2, 2 * rowHeight + (rowHeight - 16) / 2);
    EXPECT_EQ(3 * 4 + kChecked, WhichKey(canvas.Pixel(iconAt.x + kKeyPoint.x, iconAt.y + kKeyPoint.y)));
    // A sub-menu gets its arrow at right - 11 in the text colour.
    EXPECT_EQ(Hex(C(COLOR_HIGHLIGHTTEXT)), Hex(canvas.Pixel(160 - 11, 3 * rowHeight + rowHeight / 2)));
    // Four pixels from the right edge the sub-menu row shows only the highlight, so the arrow is
    // confined to its column.
    EXPECT_EQ(Hex(C(COLOR_HIGHLIGHT)), Hex(canvas.Pixel(160 - 4, 3 * rowHeight + rowHeight / 2)));
}

TEST_F(PaintDrawingTest, SeparatorsStandWhereTheTableSays)
{
    struct Case {
        const char* name;
        bool popupBar;
        int position;
        BOOL wrapped;
        CRect line;
    } cases[] = {
        // r = (30, 30, 60, 52), its row R = (0, 28, 100, 54).
        {"popup, wrapped", true, tkbpPopup, TRUE, CRect(25, 31, 27, 51)},
        {"popup", true, tkbpPopup, FALSE, CRect(41, 25, 49, 27)},
        {"left, wrapped", false, tkbpLeft, TRUE, CRect(102, 32, 104, 54)},
        {"left", false, tkbpLeft, FALSE, CRect(0, 26, 100, 28)},
        {"top, wrapped", false, tkbpTop, TRUE, CRect(4, 24, 100, 26)},
        {"top", false, tkbpTop, FALSE, CRect(26, 28, 28, 54)},
    };
    for (const Case& c : cases) {
        // Popup cases draw into the popup. The tool bar's position is still changed, but for those
        // cases it is not the target.
        CTKCommandBar* target = c.popupBar ? static_cast<CTKCommandBar*>(popup) : bar;
        bar->SetBarPosition(c.position);
        CTKControl* control = AddControl(target, tkctButton, 0, L"x");
        control->SetRect(CRect(30, 30, 60, 52));
        // The row rectangle sets how far a separator reaches when it runs along or across a whole
        // row of the bar.
        control->m_rcRowRect = CRect(0, 28, 100, 54);
        // Marking the control as the start of a row turns its separator into a wrapped one, which
        // lies along the row instead of beside the control.
        control->m_bRowStart = c.wrapped;
        Canvas canvas(120, 70, kPaper);
        EXPECT_EQ(CSize(0, 0), pm->DrawCommandBarSeparator(&canvas.dc, target, control, TRUE));
        // Each separator is etched: shadow at its top-left pixel and highlight at its
        // bottom-right.
        EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(canvas.Pixel(c.line.left, c.line.top))) << c.name;
        EXPECT_EQ(Hex(C(COLOR_BTNHIGHLIGHT)), Hex(canvas.Pixel(c.line.right - 1, c.line.bottom - 1))) << c.name;
        // For a rectangle two pixels thick, the perimeter formula gives its full area; for example
        // (25,31,27,51) gives 2 * (2 + 20) - 4 = 40. So the count shows that nothing outside the
        // line's rectangle was painted.
        EXPECT_EQ(2 * (c.line.Width() + c.line.Height()) - 4, 120 * 70 - Count(canvas, CRect(0, 0, 120, 70), kPaper))
            << c.name;
        // The controls are cleared, so the next case starts with a single control in the target
        // bar.
        target->GetControls()->RemoveAll();
    }
    // Measuring with a null DC and no control returns the space a separator takes: 8 in a popup
    // and 6 in a tool bar.
    EXPECT_EQ(CSize(8, 8), pm->DrawCommandBarSeparator(nullptr, popup, nullptr, FALSE));
    EXPECT_EQ(CSize(6, 6), pm->DrawCommandBarSeparator(nullptr, bar, nullptr, FALSE));
}

TEST_F(PaintDrawingTest, GrippersTitleStripsAndDialogBarGrippers)
{
    // The gripper code reads the bar's window, so the bar is created first, 100 x 40, the canvas
    // size used below.
    CreateBar(100, 40, tkbpTop);
    struct Case {
        CTKPaintManager* theme;
        int position;
        CSize size;
        std::vector<CRect> frames;
    } cases[] = {
        {pm, tkbpTop, CSize(6, 0), {CRect(3, 3, 6, 37)}},
        {pm, tkbpRight, CSize(0, 8), {CRect(3, 3, 97, 6)}},
        {vs6, tkbpBottom, CSize(10, 0), {CRect(3, 3, 6, 37), CRect(7, 3, 10, 37)}},
        {vs6, tkbpLeft, CSize(0, 10), {CRect(3, 3, 97, 6), CRect(3, 7, 97, 10)}},
        {pm, tkbpPopup, CSize(0, 0), {}},
    };
    for (const Case& c : cases) {
        bar->SetBarPosition(c.position);
        Canvas canvas(100, 40, kPaper);
        // Drawing and measuring, the second with a null DC, must report the same size, so layout
        // and painting agree.
        EXPECT_EQ(c.size, c.theme->DrawCommandBarGripper(&canvas.dc, bar, TRUE)) << c.position;
        EXPECT_EQ(c.size, c.theme->DrawCommandBarGripper(nullptr, bar, FALSE)) << c.position;
        int drawn = 0;
        for (const CRect& f : c.frames) {
            EXPECT_EQ(Hex(C(COLOR_BTNHIGHLIGHT)), Hex(canvas.Pixel(f.left, f.top))) << c.position;
            EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(canvas.Pixel(f.right - 1, f.bottom - 1))) << c.position;
            drawn += 2 * (f.Width() + f.Height()) - 4;
        }
        // 4000 is the canvas area of 100 x 40. Each frame is only an outline around a
        // one-pixel-wide middle: (3,3,6,37) paints 2 * (3 + 34) - 4 = 70 pixels and leaves 34 in
        // the paper colour.
        EXPECT_EQ(drawn, 4000 - Count(canvas, CRect(0, 0, 100, 40), kPaper)) << c.position;
    }

    // Floating: the title strip in the caption colour, 15 high for a small
    // caption font whose " " is 13 high.
    bar->SetBarPosition(tkbpFloating);
    bar->SetTitle(L"Tools");
    Canvas canvas(100, 40);
    // The caption height is the extent of one space in the small caption font, the same measure
    // the title strip is checked against.
    const int captionHeight = [&] {
        CTKFontDC font(&canvas.dc, &pm->m_fontSmCaption);
        return static_cast<int>(canvas.dc.GetTextExtent(CString(L" ")).cy);
    }();
    // The strip ends 3 pixels below the caption height, but never above 18. A caption of 13 gives
    // 18, a strip 15 high; a caption of 16 gives 19.
    const int bottom = captionHeight < 15 ? 18 : captionHeight + 3;
    // The strip runs from x 3 to x 96 inclusive, 94 pixels, which is 3 in from each side of the
    // 100-wide bar.
    EXPECT_EQ(CSize(94, bottom - 3), pm->DrawCommandBarGripper(&canvas.dc, bar, TRUE));
    EXPECT_EQ(Hex(C(COLOR_ACTIVECAPTION)), Hex(canvas.Pixel(3, 3)));
    EXPECT_EQ(Hex(C(COLOR_ACTIVECAPTION)), Hex(canvas.Pixel(96, bottom - 1)));
    // The row just under the strip stays white, so the strip's height matches the size returned.
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(canvas.Pixel(50, bottom)));
    EXPECT_GT(Count(canvas, CRect(5, 3, 60, bottom), C(COLOR_CAPTIONTEXT)), 10);  // the title
    // The exact height of 15 is checked only when the font really measures 13.
    if (captionHeight == 13) {
        EXPECT_EQ(15, bottom - 3);
    }

    // Dialog bars: 22 high up to a text height of 17, text + 4 above.
    Canvas dialog(40, 40);
    // The dialog bar gripper is 6 wide and max(22, text height + 4) high: 17 gives 21, raised to
    // 22, and 19 gives 23.
    pm->m_nTextHeight = 17;
    EXPECT_EQ(CSize(6, 22), pm->DrawDialogBarGripper(&dialog.dc, bar, TRUE));
    pm->m_nTextHeight = 19;
    EXPECT_EQ(CSize(6, 23), pm->DrawDialogBarGripper(nullptr, bar, FALSE));
    // These pixels come from the first call; the second only measured with a null DC.
    EXPECT_EQ(Hex(C(COLOR_BTNHIGHLIGHT)), Hex(dialog.Pixel(3, 3)));
    EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(dialog.Pixel(5, 21)));
}

TEST_F(PaintDrawingTest, CheckMarksRadioDotsArrowsAndChevrons)
{
    const COLORREF ink = RGB(0, 0, 0);
    // Only pure black counts as ink, so blended edge pixels are not counted.
    auto inked = [&](const Canvas& canvas, int x, int y) { return canvas.Pixel(x, y) == ink; };
    {
        // Left to right: (cx - 4, cy - 1) to (cx - 2, cy + 1) to (cx + 3, cy - 4), twice.
        Canvas canvas(20, 20);
        pm->DrawPopupCheckMark(&canvas.dc, CRect(0, 0, 20, 20), TRUE, ink);
        EXPECT_TRUE(inked(canvas, 6, 9) && inked(canvas, 6, 10) && inked(canvas, 8, 11) && inked(canvas, 8, 12));
        EXPECT_TRUE(inked(canvas, 12, 7));
        EXPECT_FALSE(inked(canvas, 6, 7) || inked(canvas, 6, 11));
        // The thick mark adds a row below the thin one, inking (6,11), which the thin mark left
        // empty.
        pm->m_bThickCheckMark = TRUE;
        Canvas thick(20, 20);
        pm->DrawPopupCheckMark(&thick.dc, CRect(0, 0, 20, 20), TRUE, ink);
        EXPECT_TRUE(inked(thick, 6, 11));
        // The option is reset, since pm is shared by the rest of the test.
        pm->m_bThickCheckMark = FALSE;
    }
    {
        // Right to left: (cx - 4, cy - 3) to (cx, cy + 1) to (cx + 3, cy - 2).
        Canvas canvas(20, 20);
        // The layout is switched back before the pixels are read, so the bits hold the mirrored
        // mark as drawn.
        SetDCLayout(&canvas.dc, LAYOUT_RTL);
        pm->DrawPopupCheckMark(&canvas.dc, CRect(0, 0, 20, 20), TRUE, ink);
        SetDCLayout(&canvas.dc, 0);
        // The DC mirrors x: logical x shows at 19 - x.
        EXPECT_TRUE(inked(canvas, 19 - 6, 7) && inked(canvas, 19 - 6, 8) && inked(canvas, 19 - 10, 11));
        // The test only requires that the left-to-right points are not all inked.
        EXPECT_FALSE(inked(canvas, 19 - 6, 9) && inked(canvas, 19 - 6, 10) && inked(canvas, 19 - 8, 12));
    }
    {
        // The radio dot is 6 x 6 even in a 5 x 6 rectangle; AlphaEllipse
        // itself draws nothing in a rectangle that is not square.
        Canvas canvas(20, 20);
        // The rectangle is 5 wide and 6 high; the dot still covers (12,12) and (13,13) and nothing
        // outside the rectangle's columns and rows.
        pm->DrawPopupRadioMark(&canvas.dc, CRect(10, 10, 15, 16), TRUE, ink);
        EXPECT_TRUE(inked(canvas, 12, 12) && inked(canvas, 13, 13));
        EXPECT_FALSE(inked(canvas, 9, 12) || inked(canvas, 16, 12) || inked(canvas, 12, 16));
        Canvas none(20, 20);
        pm->AlphaEllipse(&none.dc, CRect(2, 2, 9, 8), ink, ink);
        // 400 is the whole 20 x 20 canvas, so the ellipse call left every pixel white.
        EXPECT_EQ(400, Count(none, CRect(0, 0, 20, 20), RGB(255, 255, 255)));
    }
    {
        // Drop-down triangles, horizontal and vertical; the combo arrow.
        Canvas canvas(40, 20);
        // The two calls differ only in the last flag, one triangle horizontal and one vertical,
        // each checked at the point it is drawn around.
        pm->DrawDropDownGlyph(&canvas.dc, nullptr, CPoint(10, 10), FALSE, FALSE, TRUE, FALSE);
        pm->DrawDropDownGlyph(&canvas.dc, nullptr, CPoint(30, 10), FALSE, FALSE, TRUE, TRUE);
        const COLORREF text = C(COLOR_BTNTEXT);
        EXPECT_EQ(Hex(text), Hex(canvas.Pixel(8, 9)));
        EXPECT_EQ(Hex(text), Hex(canvas.Pixel(10, 10)));
        EXPECT_NE(Hex(text), Hex(canvas.Pixel(10, 8)));
        EXPECT_EQ(Hex(text), Hex(canvas.Pixel(32, 8)));
        EXPECT_EQ(Hex(text), Hex(canvas.Pixel(30, 10)));
        EXPECT_NE(Hex(text), Hex(canvas.Pixel(29, 10)));
        Canvas combo(20, 20);
        pm->DrawComboExpandMark(&combo.dc, CRect(4, 4, 16, 16), ink);  // f = 6 - 4
        EXPECT_TRUE(inked(combo, 8, 9) && inked(combo, 12, 9) && inked(combo, 10, 11));
        EXPECT_FALSE(inked(combo, 7, 9) || inked(combo, 10, 12));
    }
    {
        // The expand item's chevrons, black, at the top of the control.
        CTKControl* control = AddControl(popup, tkctButton, 0, L"");
        control->SetRect(CRect(0, 0, 40, 12));
        Canvas canvas(40, 12);
        // The expand item measures 0 wide and 12 high, the control's height.
        EXPECT_EQ(CSize(0, 12), pm->DrawSpecialControl(&canvas.dc, tkscExpandItem, control, popup, TRUE, nullptr));
        // Two pairs of rows four apart, 1-2 and 5-6, each inked at x 18 and, two rows lower, at x
        // 20, make the two chevrons.
        for (int k : {1, 2, 5, 6}) {
            EXPECT_TRUE(inked(canvas, 18, k + 1)) << k;
            EXPECT_TRUE(inked(canvas, 20, k + 3)) << k;
        }
        // The expand button is placed in the bar's corner when measured.
        CSize barSize(200, 26);
        // Measured against a 200 x 26 bar, the button is 11 long and 2 pixels from the end and the
        // edges: x from 200 - 2 - 11 = 187 to 198, y from 2 to 24.
        pm->DrawSpecialControl(nullptr, tkscExpandButton, control, bar, FALSE, &barSize);
        EXPECT_EQ(CRect(187, 2, 198, 24), control->GetRect());
        bar->SetBarPosition(tkbpLeft);
        barSize = CSize(26, 200);
        // For a left-docked bar the same placement is turned on its side.
        pm->DrawSpecialControl(nullptr, tkscExpandButton, control, bar, FALSE, &barSize);
        EXPECT_EQ(CRect(2, 187, 24, 198), control->GetRect());
        // The position is restored because the bar is shared with later checks.
        bar->SetBarPosition(tkbpTop);
    }
}

TEST_F(PaintDrawingTest, TheFloatingCloseButtonIsMarlettsCross)
{
    CTKControl* close = AddControl(bar, tkctButton, 0, L"");
    close->SetRect(CRect(0, 0, 16, 16));
    // The navy background and the yellow caption text colour are both outside the table's colours,
    // so only the cross can be yellow.
    Canvas canvas(16, 16, RGB(0, 0, 128));
    pm->m_clrFloatingCaptionText.SetCustomValue(RGB(255, 255, 0));
    pm->DrawSpecialControl(&canvas.dc, tkscCloseButton, close, bar, TRUE, nullptr);
    // A cross: symmetric strokes through the centre, in the title's colour.
    const COLORREF yellow = RGB(255, 255, 0);
    // Yellow pixels are counted in the left half and in its mirror image on the right; a symmetric
    // cross gives near-equal counts.
    int left = 0, right = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            left += canvas.Pixel(x, y) == yellow;
            right += canvas.Pixel(15 - x, y) == yellow;
        }
    EXPECT_GT(left, 6);
    EXPECT_NEAR(left, right, 4);
    EXPECT_GT(Count(canvas, CRect(6, 6, 10, 10), yellow), 0);
    // Hot, it stands on the face colour in the control's text colour.
    close->m_nSelected = 1;
    Canvas hot(16, 16, RGB(0, 0, 128));
    pm->DrawSpecialControl(&hot.dc, tkscCloseButton, close, bar, TRUE, nullptr);
    EXPECT_EQ(Hex(C(COLOR_BTNFACE)), Hex(hot.Pixel(0, 0)));
    EXPECT_GT(Count(hot, CRect(6, 6, 10, 10), C(COLOR_BTNTEXT)), 0);
}

TEST_F(PaintDrawingTest, IconsAreDrawnInTheImageOfTheirState)
{
    // A 32-bit picture with alpha besides the strips' pictures.
    {
        // A top-down 16 x 16 DIB (negative height) with every pixel at blue 200, green 150, red
        // 100 and alpha 255, the bytes being in BGRA order, so the picture's colour is RGB(100,
        // 150, 200).
        BYTE* bits = nullptr;
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        for (int i = 0; i < 256; ++i) {
            bits[i * 4 + 0] = 200;
            bits[i * 4 + 1] = 150;
            bits[i * 4 + 2] = 100;
            bits[i * 4 + 3] = 255;
        }
        CBitmap bitmap;
        // The CBitmap takes the DIB and deletes it when it goes out of scope; the image manager is
        // given it with the alpha flag on.
        bitmap.Attach(dib);
        const UINT id = 200;
        ASSERT_TRUE(images->SetIcons(bitmap, &id, 1, CSize(16, 16), 0, TRUE));
    }
    CTKImageManagerIcon* icon = images->GetImage(101, 16);
    CTKImageManagerIcon* alpha = images->GetImage(200, 16);
    ASSERT_TRUE(icon && alpha);
    ASSERT_TRUE(alpha->IsAlpha());
    // Keys are coded as image * 4 + state, and this is the base for icon 101.
    const int folder = 1 * 4;
    struct Case {
        const char* name;
        CTKImageManagerIcon* icon;
        int selected, pressed, enabled, checked, popuped;
        BOOL shadow, faded, disabledIcons;
        // The offset records where the picture moved: up and left when it stands over its shadow,
        // down and right when pressed.
        CPoint at;       // where the key point shows
        int key;         // image * 4 + state, or -1
        COLORREF color;  // when no key: the colour there (-1: none of the keys)
    } cases[] = {
        {"normal", icon, 0, 0, 1, 0, 0, FALSE, FALSE, FALSE, CPoint(0, 0), folder + kNormal, 0},
        {"hot", icon, 1, 0, 1, 0, 0, FALSE, FALSE, FALSE, CPoint(0, 0), folder + kHot, 0},
        {"hot over its shadow", icon, 1, 0, 1, 0, 0, TRUE, FALSE, FALSE, CPoint(-1, -1), folder + kHot, 0},
        {"hot and pressed", icon, 1, 1, 1, 0, 0, FALSE, FALSE, FALSE, CPoint(1, 1), folder + kPressed, 0},
        {"pressed alone", icon, 0, 1, 1, 0, 0, FALSE, FALSE, FALSE, CPoint(0, 0), folder + kHot, 0},
        {"pressed by keyboard", icon, 0, 2, 1, 0, 0, FALSE, FALSE, FALSE, CPoint(1, 1), folder + kPressed, 0},
        {"checked", icon, 1, 0, 1, 1, 0, FALSE, FALSE, FALSE, CPoint(0, 0), folder + kChecked, 0},
        {"popped and checked", icon, 1, 0, 1, 1, 1, FALSE, FALSE, FALSE, CPoint(0, 0), folder + kChecked, 0},
        {"popped", icon, 1, 0, 1, 0, 1, FALSE, FALSE, FALSE, CPoint(0, 0), folder + kNormal, 0},
        {"third state", icon, 0, 0, 1, 2, 0, FALSE, FALSE, FALSE, CPoint(0, 0), -1, C(COLOR_BTNSHADOW)},
        {"disabled", icon, 0, 0, 0, 0, 0, FALSE, FALSE, FALSE, CPoint(0, 0), -1, C(COLOR_BTNSHADOW)},
        {"faded", icon, 0, 0, 1, 0, 0, FALSE, TRUE, FALSE, CPoint(0, 0), -1, (COLORREF)-1},
        {"disabled picture", icon, 0, 0, 0, 0, 0, FALSE, FALSE, TRUE, CPoint(0, 0), -1, (COLORREF)-1},
        {"alpha, disabled", alpha, 0, 0, 0, 0, 0, FALSE, FALSE, FALSE, CPoint(0, 0), -1, (COLORREF)-1},
        {"alpha, third state", alpha, 0, 0, 1, 2, 0, FALSE, FALSE, FALSE, CPoint(0, 0), -1, (COLORREF)-1},
    };
    for (const Case& c : cases) {
        Canvas canvas(30, 30);
        // The three options are set per case, so each case decides shadow, fading and disabled
        // pictures by itself.
        pm->m_bIconShadow = c.shadow;
        pm->m_bFadedIcons = c.faded;
        pm->m_bUseDisabledIcons = c.disabledIcons;
        pm->DrawImage(&canvas.dc, CPoint(5, 5), CSize(16, 16), c.icon, c.selected, c.pressed, c.enabled, c.checked,
                      c.popuped, TRUE);
        // The key point of the icon drawn at (5,5), moved by the case's offset.
        const COLORREF at = canvas.Pixel(5 + kKeyPoint.x + c.at.x, 5 + kKeyPoint.y + c.at.y);
        if (c.key >= 0) {
            EXPECT_EQ(c.key, WhichKey(at)) << c.name << " " << Hex(at);
        } else if (c.color != (COLORREF)-1) {
            EXPECT_EQ(Hex(c.color), Hex(at)) << c.name;
        } else {
            EXPECT_EQ(-1, WhichKey(at)) << c.name << " " << Hex(at);
            // The remaining cases must draw something, neither any key picture nor the white
            // background; the alpha picture must also not be its own plain colour.
            EXPECT_NE(Hex(RGB(255, 255, 255)), Hex(at)) << c.name;
            if (c.icon == alpha) {
                EXPECT_NE(Hex(RGB(100, 150, 200)), Hex(at)) << c.name;
            }
        }
    }
    // Reset, so the embossed check below uses neither a shadow, a faded picture nor a disabled
    // picture.
    pm->m_bIconShadow = pm->m_bFadedIcons = pm->m_bUseDisabledIcons = FALSE;

    // Disabled: two silhouettes one pixel apart, the highlight one below
    // right (the folder's right edge is column 14).
    Canvas canvas(30, 30);
    // Disabled with every option off, the icon is drawn as silhouettes: shadow at the folder's
    // edge, highlight one pixel right and down, and white just beyond.
    pm->DrawImage(&canvas.dc, CPoint(5, 5), CSize(16, 16), icon, 0, 0, 0, 0, 0, TRUE);
    EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(canvas.Pixel(5 + 14, 5 + 8)));
    EXPECT_EQ(Hex(C(COLOR_BTNHIGHLIGHT)), Hex(canvas.Pixel(5 + 15, 5 + 9)));
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(canvas.Pixel(5 + 16, 5 + 9)));
}

// ---------------------------------------------------------------------------
// Status bar, message bar, key tips and check glyphs

TEST_F(PaintDrawingTest, StatusBarSwitchesGripperAndPaneBorders)
{
    TKSTATUSBAR statusBar;
    statusBar.rcClient = CRect(0, 0, 200, 22);
    statusBar.pImageManager = images;
    TKSTATUSBARSWITCHPANE switches;
    switches.pStatusBar = &statusBar;
    switches.switches.resize(3);
    for (int i = 0; i < 3; ++i) {
        switches.switches[i].nIconId = 100 + i;
        switches.switches[i].nWidth = 30;
    }
    // Measuring with a null DC returns 54, three switches of 18, and it writes 18 over the width
    // of 30 the last switch was given.
    EXPECT_EQ(54, pm->DrawStatusBarSwitchPane(nullptr, CRect(0, 0, 100, 22), &switches));
    EXPECT_EQ(18, switches.switches[2].nWidth);

    switches.switches[1].bChecked = TRUE;
    switches.switches[2].bEnabled = FALSE;
    switches.switches[0].bHot = TRUE;
    Canvas canvas(200, 22);
    // Drawn from x 10, the switches stand 18 apart, at 10, 28 and 46, each icon 1 pixel in and
    // centred vertically at top 3.
    EXPECT_EQ(0, pm->DrawStatusBarSwitchPane(&canvas.dc, CRect(10, 0, 64, 22), &switches));
    const int top = (22 - 16) / 2;
    EXPECT_EQ(0 * 4 + kNormal, WhichKey(canvas.Pixel(10 + 1 + kKeyPoint.x, top + kKeyPoint.y)));
    // The hot switch is raised, so its top-left pixel is the highlight.
    EXPECT_EQ(Hex(C(COLOR_BTNHIGHLIGHT)), Hex(canvas.Pixel(10, 0)));  // hot: raised
    EXPECT_EQ(1 * 4 + kChecked, WhichKey(canvas.Pixel(28 + 1 + kKeyPoint.x, top + kKeyPoint.y)));
    // The disabled switch shows none of the key pictures.
    EXPECT_EQ(-1, WhichKey(canvas.Pixel(46 + 1 + kKeyPoint.x, top + kKeyPoint.y)));  // disabled picture

    // The size gripper: three pairs of shadow lines and a highlight line.
    Canvas gripper(40, 20);
    pm->DrawStatusBarGripper(&gripper.dc, CRect(0, 0, 40, 20));
    // Pairs of shadow columns with a highlight column left of them repeat every 4 pixels from the
    // right: for o = 0, shadow at 37 and 36 and highlight at 35. Rows 17, 13 and 9 are shadow at
    // column 38.
    for (int o : {0, 4, 8}) {
        EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(gripper.Pixel(40 - o - 3, 18))) << o;
        EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(gripper.Pixel(40 - o - 4, 18))) << o;
        EXPECT_EQ(Hex(C(COLOR_BTNHIGHLIGHT)), Hex(gripper.Pixel(40 - o - 5, 18))) << o;
        EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(gripper.Pixel(38, 17 - o))) << o;
    }
    // Column 26 is left of the third pair, so nothing is drawn there.
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(gripper.Pixel(40 - 14, 18)));

    // Borders: sunken unless a button pane; the separator left of the pane.
    TKSTATUSBARPANE pane;
    pane.pStatusBar = &statusBar;
    Canvas borders(60, 20);
    // The separator is drawn two pixels left of its rectangle: shadow at column 38 and highlight
    // at 39.
    pm->DrawStatusBarPaneBorder(&borders.dc, CRect(2, 2, 30, 18), &pane, FALSE);
    pm->DrawStatusBarPaneSeparator(&borders.dc, CRect(40, 2, 58, 18), &pane);
    EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(borders.Pixel(2, 2)));
    EXPECT_EQ(Hex(C(COLOR_BTNHIGHLIGHT)), Hex(borders.Pixel(29, 17)));
    EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(borders.Pixel(38, 2)));
    EXPECT_EQ(Hex(C(COLOR_BTNHIGHLIGHT)), Hex(borders.Pixel(39, 17)));
    // A button pane gets no border, so the corner stays white.
    pane.bButton = TRUE;
    Canvas button(60, 20);
    pm->DrawStatusBarPaneBorder(&button.dc, CRect(2, 2, 30, 18), &pane, FALSE);
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(button.Pixel(2, 2)));
    // A button pane gets a face only when hot, pressed or checked.
    EXPECT_FALSE(pm->DrawStatusBarButtonFace(&button.dc, CRect(2, 2, 30, 18), &pane));
    // Marking this pane as the status bar's hot pane makes it draw a raised face.
    statusBar.pHotPane = &pane;
    EXPECT_TRUE(pm->DrawStatusBarButtonFace(&button.dc, CRect(2, 2, 30, 18), &pane));
    EXPECT_EQ(Hex(C(COLOR_BTNHIGHLIGHT)), Hex(button.Pixel(2, 2)));

    Canvas fill(40, 10);
    pm->FillStatusBar(&fill.dc, &statusBar);
    EXPECT_EQ(Hex(C(COLOR_BTNFACE)), Hex(fill.Pixel(30, 5)));
}

TEST_F(PaintDrawingTest, StatusBarPanesAlignTheirIconAndText)
{
    TKSTATUSBAR statusBar;
    statusBar.rcClient = CRect(0, 0, 200, 20);
    TKSTATUSBARPANE pane;
    pane.pStatusBar = &statusBar;
    pane.strText = L"Ready";
    pane.pFont = &pm->m_fontStatus;
    pane.pIcon = images->GetImage(102, 16);
    pane.clrText = RGB(200, 0, 0);
    int textWidth = 0;
    {
        Canvas probe(10, 10);
        CTKFontDC font(&probe.dc, pane.pFont);
        textWidth = probe.dc.GetTextExtent(pane.strText).cx;
    }
    // The pane's content is the icon, 16, a gap of 2 and the text; centring puts it at (200 -
    // width) / 2 and right alignment at 200 - width.
    const int width = textWidth + 16 + 2;
    struct Case {
        int alignment;
        int iconLeft;
    } cases[] = {{tksbaLeft, 0}, {tksbaCenter, (200 - width) / 2}, {tksbaRight, 200 - width}};
    for (const Case& c : cases) {
        pane.nAlignment = c.alignment;
        Canvas canvas(200, 20);
        pm->DrawStatusBarPane(&canvas.dc, CRect(0, 0, 200, 20), &pane);
        // The icon is centred vertically, top 2 in a pane 20 high.
        EXPECT_EQ(2 * 4 + kNormal, WhichKey(canvas.Pixel(c.iconLeft + kKeyPoint.x, 2 + kKeyPoint.y))) << c.alignment;
        EXPECT_GT(Count(canvas, CRect(c.iconLeft + 18, 0, c.iconLeft + 18 + textWidth, 20), RGB(200, 0, 0)), 10);
        // No red appears left of the text start, so the text begins exactly 18 past the icon.
        EXPECT_EQ(0, Count(canvas, CRect(0, 0, c.iconLeft + 18, 20), RGB(200, 0, 0))) << c.alignment;
    }

    // A disabled pane shows its text in index 17 only when the bar says so,
    // and its disabled picture; a background colour fills inside the border.
    pane.dwStyle = tksbpsDisabled;
    pane.nAlignment = tksbaLeft;
    pane.clrBackground = RGB(220, 240, 220);
    Canvas hidden(200, 20);
    pm->DrawStatusBarPane(&hidden.dc, CRect(0, 0, 200, 20), &pane);
    EXPECT_EQ(0, Count(hidden, CRect(18, 0, 200, 20), C(COLOR_GRAYTEXT)));
    EXPECT_EQ(-1, WhichKey(hidden.Pixel(kKeyPoint.x, 2 + kKeyPoint.y)));
    // The corner pixel keeps the canvas white while (100,1) takes the background colour, so the
    // fill stays inside the border.
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(hidden.Pixel(0, 0)));
    EXPECT_EQ(Hex(RGB(220, 240, 220)), Hex(hidden.Pixel(100, 1)));
    statusBar.bShowDisabledText = TRUE;
    Canvas shown(200, 20);
    pm->DrawStatusBarPane(&shown.dc, CRect(0, 0, 200, 20), &pane);
    EXPECT_GT(Count(shown, CRect(18, 0, 200, 20), C(COLOR_GRAYTEXT)), 10);

    // A markup pane takes the pane's font and colour as its defaults.
    statusBar.pMarkupContext = MarkupCreateContext(nullptr);
    TKSTATUSBARPANE markup;
    markup.pStatusBar = &statusBar;
    markup.pFont = &pm->m_fontStatus;
    markup.clrText = RGB(0, 0, 220);
    markup.nAlignment = tksbaRight;
    markup.pMarkup = MarkupParseText(statusBar.pMarkupContext, L"<TextBlock>Markup pane</TextBlock>");
    ASSERT_NE(nullptr, markup.pMarkup);
    Canvas canvas(200, 20);
    pm->DrawStatusBarPane(&canvas.dc, CRect(0, 0, 200, 20), &markup);
    int blue = 0, firstBlue = 200;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) {
            const COLORREF p = canvas.Pixel(x, y);
            // A loose blue test admits anti-aliased glyph pixels, which are rarely the exact pane
            // colour.
            if (GetBValue(p) > 150 && GetRValue(p) < 120 && GetGValue(p) < 120) {
                ++blue;
                firstBlue = std::min(firstBlue, x);
            }
        }
    EXPECT_GT(blue, 10);
    // The first blue pixel lies past the middle, which shows the right alignment uses the markup's
    // measured width.
    EXPECT_GT(firstBlue, 100);  // right-aligned by its measured width
    // The element is released before the context it was parsed in.
    MarkupReleaseElement(&markup.pMarkup);
    MarkupReleaseContext(&statusBar.pMarkupContext);
}

TEST_F(PaintDrawingTest, MessageBarsAndTheirButtons)
{
    TKMESSAGEBAR messageBar;
    messageBar.rcClient = CRect(0, 0, 120, 30);
    messageBar.rcFrame = CRect(4, 4, 98, 26);
    Canvas canvas(120, 30);
    // The client is filled with the face, the frame rectangle is outlined in shadow, and its
    // inside gets the info background.
    pm->FillMessageBar(&canvas.dc, &messageBar);
    EXPECT_EQ(Hex(C(COLOR_BTNFACE)), Hex(canvas.Pixel(1, 1)));
    EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(canvas.Pixel(4, 4)));
    EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(canvas.Pixel(97, 25)));
    EXPECT_EQ(Hex(C(COLOR_INFOBK)), Hex(canvas.Pixel(50, 15)));

    // The close cross with the DC's pen: no face until hot.
    TKMESSAGEBARBUTTON close;
    close.rcButton = CRect(100, 7, 116, 23);
    close.nId = SC_CLOSE;
    Canvas cross(120, 30);
    // A red pen is selected, so red pixels show that the cross is stroked with the DC's current
    // pen.
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = cross.dc.SelectObject(&red);
    pm->DrawMessageBarButton(&cross.dc, &close);
    // (108, 15) is the middle of the 16 x 16 button at (100, 7).
    const int x = 108, y = 15;
    for (CPoint p : {CPoint(x - 4, y - 3), CPoint(x - 3, y - 3), CPoint(x - 4, y + 3), CPoint(x + 2, y + 3), CPoint(x, y)})
        EXPECT_EQ(Hex(RGB(255, 0, 0)), Hex(cross.Pixel(p.x, p.y))) << p.x << "," << p.y;
    // The close button is not hot yet, so its corner stays white and it has no face.
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(cross.Pixel(100, 7)));
    close.bHot = TRUE;
    pm->DrawMessageBarButton(&cross.dc, &close);
    // Hot raises the face and pressed sinks it, the corner going from highlight to shadow; the
    // cross is redrawn on the same canvas each time.
    EXPECT_EQ(Hex(C(COLOR_BTNHIGHLIGHT)), Hex(cross.Pixel(100, 7)));
    close.bPressed = TRUE;
    pm->DrawMessageBarButton(&cross.dc, &close);
    EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(cross.Pixel(100, 7)));
    // The old pen is put back before the canvas and the red pen go out of scope.
    cross.dc.SelectObject(old);

    // Other buttons: a face with a flat frame.
    TKMESSAGEBARBUTTON other;
    other.rcButton = CRect(10, 5, 60, 25);
    other.nId = 1;
    Canvas plain(70, 30);
    pm->DrawMessageBarButton(&plain.dc, &other);
    EXPECT_EQ(Hex(C(COLOR_BTNSHADOW)), Hex(plain.Pixel(10, 5)));
    EXPECT_EQ(Hex(C(COLOR_BTNFACE)), Hex(plain.Pixel(30, 15)));
}

TEST_F(PaintDrawingTest, KeyTipsPaintTheirLettersAndNothingForTheRegion)
{
    CTKCommandBarKeyboardTip tip(nullptr, nullptr, L"&Print", 10, 10, 0, TRUE);
    tip.m_strTip = L"P";
    // A window class is registered so the tip can exist as a 20 x 18 popup window, which the
    // drawing needs.
    RegisterWindowClass(nullptr, L"TKTestKeyTip", 0, nullptr, nullptr);
    ASSERT_TRUE(tip.CreateEx(WS_EX_TOOLWINDOW, L"TKTestKeyTip", L"", WS_POPUP, CRect(0, 0, 20, 18), nullptr, 0));
    Canvas region(20, 18);
    pm->DrawKeyboardTip(&region.dc, &tip, TRUE);
    // 360 is the whole 20 x 18 canvas: the region pass paints nothing.
    EXPECT_EQ(360, Count(region, CRect(0, 0, 20, 18), RGB(255, 255, 255)));

    Canvas canvas(20, 18);
    pm->DrawKeyboardTip(&canvas.dc, &tip, FALSE);
    // The frame corners match GetSysColor itself, checked directly rather than through the table.
    EXPECT_EQ(Hex(GetSysColor(COLOR_BTNSHADOW)), Hex(canvas.Pixel(0, 0)));
    EXPECT_EQ(Hex(GetSysColor(COLOR_BTNSHADOW)), Hex(canvas.Pixel(19, 17)));
    EXPECT_EQ(Hex(C(COLOR_INFOBK)), Hex(canvas.Pixel(2, 2)));
    EXPECT_GT(Count(canvas, CRect(1, 1, 19, 17), C(COLOR_INFOTEXT)), 5);
    tip.m_bEnabled = FALSE;
    Canvas disabled(20, 18);
    pm->DrawKeyboardTip(&disabled.dc, &tip, FALSE);
    EXPECT_GT(Count(disabled, CRect(1, 1, 19, 17), C(COLOR_GRAYTEXT)), 5);
    // The tip's window is destroyed here because the tip object lives on the stack.
    tip.DestroyWindow();
}

TEST_F(PaintDrawingTest, CheckGlyphsAreTheSystemsDrawingOfTheirState)
{
    struct Case {
        BOOL selected, pressed;
        int checked;
        BOOL enabled;
        // The state used with the visual style's part, alongside the DrawFrameControl flags for
        // the classic glyph.
        int themeState;
        UINT frameFlags;
    } cases[] = {
        {TRUE, TRUE, 1, TRUE, 7, DFCS_CHECKED | DFCS_PUSHED},        // checked, hot, pressed
        {FALSE, FALSE, 2, FALSE, 12, DFCS_CHECKED | DFCS_INACTIVE},  // third state, disabled
        {TRUE, FALSE, 0, TRUE, 2, 0},
        {FALSE, FALSE, 2, TRUE, 9, DFCS_CHECKED | DFCS_INACTIVE},
    };
    // A second manager has the visual-style option on; it is checked only when the application is
    // themed.
    Owned<CTKDefaultTheme> themed;
    themed->m_bCheckBoxVisualStyle = TRUE;
    themed->RefreshMetrics();
    const bool styles = themed->m_themeButton.IsAppThemed() != FALSE;
    // Theming must match the test run's classic setting, so skipped styled checks show up as a
    // failure.
    EXPECT_EQ(!drawtest::ClassicLook(), styles);
    CTKWinThemeWrapper reference;
    // The reference draws the BUTTON class's parts straight from the theme, for the byte
    // comparison below.
    reference.OpenThemeData(nullptr, L"BUTTON");
    for (const Case& c : cases) {
        for (BOOL radio : {FALSE, TRUE}) {
            const CRect r(2, 2, 15, 15);
            // The classic look: DrawFrameControl's glyph.
            Canvas mine(17, 17), system(17, 17);
            EXPECT_EQ(CSize(13, 13), radio ? pm->DrawRadioButtonMark(&mine.dc, r, TRUE, c.selected, c.pressed, c.checked, c.enabled)
                                           : pm->DrawCheckBoxMark(&mine.dc, r, TRUE, c.selected, c.pressed, c.checked, c.enabled));
            DrawFrameControl(system.dc.m_hDC, CRect(r), DFC_BUTTON,
                             (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | c.frameFlags);
            // The classic glyph must match DrawFrameControl byte for byte over the whole 17 x 17
            // canvas.
            EXPECT_EQ(0, memcmp(mine.bits, system.bits, 17 * 17 * 4)) << c.themeState << " radio " << radio;
            // With the visual style: the style's part in the standard state.
            if (!styles) continue;
            Canvas styled(17, 17), expected(17, 17);
            if (radio) themed->DrawRadioButtonMark(&styled.dc, r, TRUE, c.selected, c.pressed, c.checked, c.enabled);
            else themed->DrawCheckBoxMark(&styled.dc, r, TRUE, c.selected, c.pressed, c.checked, c.enabled);
            // Part 2 is the radio button and part 3 the check box of the BUTTON class.
            reference.DrawThemeBackground(expected.dc.m_hDC, radio ? 2 : 3, c.themeState, r, nullptr);
            EXPECT_EQ(0, memcmp(styled.bits, expected.bits, 17 * 17 * 4)) << c.themeState << " radio " << radio;
        }
    }
    // Measuring with a null DC still reports 13 x 13.
    EXPECT_EQ(CSize(13, 13), pm->DrawCheckBoxMark(nullptr, CRect(), FALSE, 0, 0, 0, 1));
}

// ---------------------------------------------------------------------------
// Animations

class PaintAnimationTest : public PaintDrawingTest {
protected:
    // The source is red over a green bottom half; the destination white.
    PaintAnimationTest() : source(40, 20, RGB(255, 0, 0)), destination(40, 20)
    {
        // Rows 10 to 19 are green, so a copied row shows which half of the source it came from.
        source.dc.FillSolidRect(0, 10, 40, 10, RGB(0, 160, 0));
    }
    Canvas source, destination;
    // The recorder collects each sleep's length and runs Frame() at every sleep, one call per
    // animation step.
    SleepRecorder sleeps;
};

TEST_F(PaintAnimationTest, SlideAndUnfoldGrowOverTheDurationInSteps)
{
    std::vector<CSize> grown;
    // At each frame the width and height of the non-white block, counted from the top-left, give
    // how far the slide has grown.
    SleepRecorder::Frame() = [&] {
        int w = 0, h = 0;
        while (w < 40 && destination.Pixel(w, 0) != RGB(255, 255, 255)) ++w;
        while (h < 20 && destination.Pixel(0, h) != RGB(255, 255, 255)) ++h;
        grown.push_back(CSize(w, h));
    };
    pm->AnimatePopup(&destination.dc, &source.dc, CRect(0, 0, 40, 20), tkpaSlide);
    // With the default settings the slide sleeps 10 times, 10 ms each.
    EXPECT_EQ(std::vector<DWORD>(10, 10), SleepRecorder::Sleeps());
    ASSERT_EQ(10u, grown.size());
    // Frame k shows k tenths of each side: frame 3 is 12 x 6.
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(CSize(k * 40 / 10, k * 20 / 10), grown[k - 1]) << k;
    // The slide copies the source's bottom-right block to the top left.
    EXPECT_EQ(Hex(RGB(0, 160, 0)), Hex(destination.Pixel(0, 10)));

    Canvas unfolded(40, 20);
    std::vector<COLORREF> tops;
    SleepRecorder::Sleeps().clear();
    SleepRecorder::Frame() = [&] { tops.push_back(unfolded.Pixel(20, 0)); };
    // 4 steps over 100 ms gives sleeps of 100 / 4 = 25 ms.
    pm->m_nAnimationSteps = 4;
    pm->m_nAnimationDuration = 100;
    pm->AnimatePopup(&unfolded.dc, &source.dc, CRect(0, 0, 40, 20), tkpaUnfold);
    EXPECT_EQ(std::vector<DWORD>(4, 25), SleepRecorder::Sleeps());
    // The bottom strip comes first: green on top until the red rows arrive.
    EXPECT_EQ((std::vector<COLORREF>{RGB(0, 160, 0), RGB(0, 160, 0), RGB(255, 0, 0), RGB(255, 0, 0)}), tops);
    // After the last step the destination holds the whole source.
    EXPECT_EQ(0, memcmp(unfolded.bits, source.bits, 40 * 20 * 4));
}

TEST_F(PaintAnimationTest, TheFadeBlendsNineFramesByTheFormula)
{
    std::vector<COLORREF> frames;
    SleepRecorder::Frame() = [&] { frames.push_back(destination.Pixel(5, 5)); };
    pm->AnimatePopup(&destination.dc, &source.dc, CRect(0, 0, 40, 20), tkpaFade);
    ASSERT_EQ(9u, frames.size());
    for (int k = 1; k <= 9; ++k) {
        // Frame k blends with alpha 255 * k / 10. For k = 5, a = 127: red (255 * 127 + 255 * 128)
        // / 256 = 254 and the others 255 * 128 / 256 = 127, giving RGB(254, 127, 127).
        const int a = 255 * k / 10;
        const int red = (255 * a + 255 * (255 - a)) / 256, other = (0 * a + 255 * (255 - a)) / 256;
        EXPECT_EQ(Hex(RGB(red, other, other)), Hex(frames[k - 1])) << k;
    }
    // None of the fade's sleeps is longer than 10 ms.
    for (DWORD ms : SleepRecorder::Sleeps()) EXPECT_LE(ms, 10u);
    // The final picture is the caller's.
    EXPECT_NE(Hex(RGB(255, 0, 0)), Hex(destination.Pixel(5, 5)));
}

// Zero or negative steps and empty rectangles all leave the target untouched, with no sleep.
TEST_F(PaintAnimationTest, NoStepsOrAnEmptyRectangleDrawNothing)
{
    struct Case {
        int steps;
        CRect rect;
    } cases[] = {{0, CRect(0, 0, 40, 20)}, {-3, CRect(0, 0, 40, 20)}, {10, CRect(5, 5, 5, 15)},
                 {10, CRect(0, 0, 0, 0)}};
    for (const Case& c : cases) {
        pm->m_nAnimationSteps = c.steps;
        for (int type : {tkpaSlide, tkpaUnfold, tkpaFade}) {
            Canvas target(40, 20);
            pm->AnimatePopup(&target.dc, &source.dc, c.rect, type);
            // 800 is the whole 40 x 20 target, still white.
            EXPECT_EQ(800, Count(target, CRect(0, 0, 40, 20), RGB(255, 255, 255))) << c.steps << " " << type;
        }
    }
    EXPECT_TRUE(SleepRecorder::Sleeps().empty());
    CTKControl* item = AddControl(popup, tkctButton, 0, L"x");
    item->SetRect(CRect(0, 0, 40, 20));
    pm->m_nAnimationSteps = 0;
    // With no steps, expanding returns 0 and draws nothing.
    EXPECT_EQ(0, pm->AnimateExpanding(popup, &destination.dc, &source.dc, TRUE));
    EXPECT_EQ(800, Count(destination, CRect(0, 0, 40, 20), RGB(255, 255, 255)));
}

TEST_F(PaintAnimationTest, ExpandingStretchesTheNewlyShownItemsFrameByFrame)
{
    // Rows 0-10 were shown, 10-20 are shown by the expansion.
    CTKControl* shown = AddControl(popup, tkctButton, 0, L"a");
    shown->SetRect(CRect(0, 0, 40, 10));
    CTKControl* hidden = AddControl(popup, tkctButton, 0, L"b");
    hidden->SetRect(CRect(0, 10, 40, 20));
    // Only the item marked as hidden by the expansion is animated; the shown item is copied
    // straight away.
    hidden->m_bExpandHidden = TRUE;
    // 5 steps over 50 ms gives sleeps of 10 ms.
    pm->m_nAnimationSteps = 5;
    pm->m_nAnimationDuration = 50;
    std::vector<int> greenRows;
    SleepRecorder::Frame() = [&] {
        int n = 0;
        // Green rows in column 20 count how much of the new item has arrived.
        for (int y = 0; y < 20; ++y) n += destination.Pixel(20, y) == RGB(0, 160, 0);
        greenRows.push_back(n);
    };
    EXPECT_EQ(5, pm->AnimateExpanding(popup, &destination.dc, &source.dc, TRUE));
    EXPECT_EQ(std::vector<DWORD>(5, 10), SleepRecorder::Sleeps());
    // The 10 new rows come in 2 at a time over the 5 frames.
    EXPECT_EQ((std::vector<int>{2, 4, 6, 8, 10}), greenRows);
    // Row 0 belongs to the item already shown and holds the source's red throughout.
    EXPECT_EQ(Hex(RGB(255, 0, 0)), Hex(destination.Pixel(20, 0)));
    // At the end the destination equals the source byte for byte.
    EXPECT_EQ(0, memcmp(destination.bits, source.bits, 40 * 20 * 4));
}

}  // namespace
