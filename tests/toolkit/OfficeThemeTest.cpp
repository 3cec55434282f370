// The flat look (theme 1): its defaults, the state and text-colour tables
// row by row in a DIB with the colour table's entries set to colours of the
// test's own, popup items (the mark of a checked item without an icon), the
// tear-off strip, check glyphs, and a live tool bar and menu under the real
// pointer with a screenshot kept.
#include <gtest/gtest.h>

#include "tests/toolkit/PaintManagerSupport.h"
#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/themes/OfficeTheme.h"

namespace {

using namespace painttest;

const COLORREF kPaper = RGB(200, 120, 40);

// Sets every entry the look draws with to a colour of its own, so that a
// pixel tells which entry drew it.
void InjectColors(CTKPaintManager* pm)
{
    std::vector<UINT> indexes;
    std::vector<COLORREF> colors;
    for (UINT i : {5u, 15u, 16u, 18u})
        indexes.push_back(i), colors.push_back(RGB(10 + i, 250 - i, 30 + 3 * i));
    for (UINT i = 30; i <= 61; ++i) indexes.push_back(i), colors.push_back(RGB(6 * i - 170, 7 * (i - 29), 255 - 4 * i));
    pm->SetColors(static_cast<int>(indexes.size()), indexes.data(), colors.data());
}

class OfficeThemeTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        pm->RefreshMetrics();
        InjectColors(pm);
    }
    void TearDown() override
    {
        if (bar->m_hWnd) bar->DestroyWindow();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }
    static int Count(const Canvas& canvas, CRect r, COLORREF color)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += canvas.Pixel(x, y) == color;
        return n;
    }

    SystemFonts fonts{-11, L"Tahoma"};
    Owned<CTKOfficeTheme> pm;
    Owned<TestBar> bar;
    TestFrame frame;
};

TEST_F(OfficeThemeTest, ThemeOneIsTheFlatLookWithForcedShadows)
{
    Owned<CTKPaintManager> made(CTKPaintManager::CreateTheme(1));
    EXPECT_EQ(RUNTIME_CLASS(CTKOfficeTheme), made->GetRuntimeClass());
    EXPECT_EQ(1, made->GetCurrentTheme());
    EXPECT_TRUE(made->m_bFlatMenuBar && made->m_bFadedIcons && made->m_bIconShadow && made->m_bUseDisabledIcons &&
                made->m_bAutoDisabledIcons);
    EXPECT_FALSE(made->m_bEmbossDisabledText);
    EXPECT_EQ(8, made->m_nPopupTextGap);
    EXPECT_EQ(3, made->m_pShadowManager->GetShadowOptions());
}

// Every row of the state table: fill and frame (-1 none; a row with frame
// -1 draws nothing at all).
TEST_F(OfficeThemeTest, StateRectangleTableRowByRow)
{
    struct Row {
        int selected, pressed, enabled, checked, popuped, position;
        int fill, frame;
    } rows[] = {
        {2, 0, 0, 0, 0, tkbpPopup, 41, 32}, {3, 0, 0, 1, 0, tkbpTop, 33, 32}, {2, 0, 0, 0, 0, tkbpTop, 31, 32},
        {0, 0, 0, 1, 0, tkbpTop, 36, 58},   {1, 0, 0, 1, 0, tkbpPopup, -1, 58}, {1, 1, 0, 0, 0, tkbpTop, -1, -1},
        {1, 0, 1, 0, 1, tkbpTop, 30, 43},   {0, 0, 1, 2, 0, tkbpTop, 51, 37},  {0, 0, 1, 1, 0, tkbpTop, 36, 37},
        {0, 2, 1, 0, 0, tkbpTop, 33, 50},   {1, 1, 1, 0, 0, tkbpTop, 33, 50},  {1, 0, 1, 1, 0, tkbpTop, 33, 50},
        {1, 0, 1, 0, 0, tkbpTop, 31, 32},   {0, 1, 1, 0, 0, tkbpLeft, 31, 32}, {0, 0, 1, 0, 0, tkbpTop, -1, -1},
    };
    int i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "row " << i++);
        Canvas canvas(24, 20, kPaper);
        pm->DrawStateRectangle(&canvas.dc, CRect(2, 2, 22, 18), r.selected, r.pressed, r.enabled, r.checked,
                               r.popuped, tkbtNormal, r.position);
        EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(1, 10)));
        EXPECT_EQ(Hex(r.frame < 0 ? kPaper : pm->GetColor(r.frame)), Hex(canvas.Pixel(2, 10)));
        EXPECT_EQ(Hex(r.frame < 0 ? kPaper : pm->GetColor(r.frame)), Hex(canvas.Pixel(21, 17)));
        EXPECT_EQ(Hex(r.fill < 0 ? kPaper : pm->GetColor(r.fill)), Hex(canvas.Pixel(12, 10)));
    }
}

TEST_F(OfficeThemeTest, StateTextColorTableRowByRow)
{
    struct Row {
        int selected, pressed, enabled, checked, popuped, type, position;
        UINT index;
    } rows[] = {
        {1, 0, 0, 0, 0, tkbtPopup, tkbpPopup, 35}, {1, 0, 1, 0, 0, tkbtPopup, tkbpPopup, 45},
        {0, 0, 1, 1, 0, tkbtPopup, tkbpPopup, 44}, {1, 0, 0, 0, 0, tkbtNormal, tkbpTop, 60},
        {1, 0, 1, 0, 1, tkbtNormal, tkbpTop, 46},  {0, 0, 1, 1, 0, tkbtNormal, tkbpTop, 45},
        {0, 2, 1, 0, 0, tkbtNormal, tkbpTop, 47},  {1, 1, 1, 0, 0, tkbtNormal, tkbpTop, 47},
        {1, 0, 1, 1, 0, tkbtNormal, tkbpTop, 47},  {1, 0, 1, 0, 0, tkbtNormal, tkbpTop, 45},
        {0, 1, 1, 0, 0, tkbtMenuBar, tkbpTop, 45}, {0, 0, 1, 0, 0, tkbtNormal, tkbpTop, 46},
        {0, 0, 1, 0, 0, tkbtNormal, tkbpPopup, 44},
    };
    int i = 0;
    for (const Row& r : rows)
        EXPECT_EQ(Hex(pm->GetColor(r.index)), Hex(pm->GetStateTextColor(r.selected, r.pressed, r.enabled, r.checked,
                                                                        r.popuped, r.type, r.position)))
            << "row " << i++;
}

// A checked popup item without an icon: its box is the checked state, its
// mark white on a dark colour 36 and black on a light one, colour 40 when
// disabled.
TEST_F(OfficeThemeTest, CheckedPopupItemWithoutIconMarksToBeSeen)
{
    bar->SetType(tkbtPopup);
    bar->SetBarPosition(tkbpPopup);
    bar->SetPaintManager(pm);
    ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, 160, 40)));
    CTKControl* item = AddControl(bar, tkctButton, 3000, L"Word wrap", tkbsCaption);
    item->SetChecked(TRUE);
    item->SetRect(CRect(3, 3, 150, 25));
    struct Case {
        COLORREF color36;
        BOOL enabled;
        COLORREF mark, absent;
    } cases[] = {{RGB(20, 20, 70), TRUE, RGB(255, 255, 255), RGB(0, 0, 0)},
                 {RGB(225, 230, 245), TRUE, RGB(0, 0, 0), RGB(255, 255, 255)},
                 {RGB(20, 20, 70), FALSE, pm->GetColor(40), RGB(255, 255, 255)}};
    for (const Case& c : cases) {
        const UINT index = 36;
        pm->SetColors(1, &index, &c.color36);
        item->SetEnabled(c.enabled);
        Canvas canvas(160, 40, kPaper);
        pm->DrawControlPopupParent(&canvas.dc, item, TRUE);
        // The icon box: the cell of the text height + 4, moved by half the
        // text gap (the bar has no gripper style).
        const int cell = std::max(20, pm->m_nTextHeight + 4);
        const CRect box(3 + 4 + cell / 2 - 10, 14 - 10, 3 + 4 + cell / 2 + 10, 14 + 10);
        EXPECT_GT(Count(canvas, box, c.mark), 6) << Hex(c.color36) << c.enabled;
        EXPECT_EQ(0, Count(canvas, box, c.absent)) << Hex(c.color36) << c.enabled;
        if (c.enabled) {
            EXPECT_GT(Count(canvas, box, c.color36), 40);
        }
    }
}

// The tear-off strip: half length 10 on a 40-pixel popup (two dashes of 20
// when hot, three when not), 16 above 52 pixels, none at 20.
TEST_F(OfficeThemeTest, TearOffDashesFollowThePopupWidth)
{
    struct Case {
        int width;
        BOOL selected;
        int dash;
    } cases[] = {{40, FALSE, 20}, {40, TRUE, 20}, {80, FALSE, 32}, {20, FALSE, 0}};
    for (const Case& c : cases) {
        Canvas canvas(c.width + 4, 12, kPaper);
        EXPECT_EQ(CSize(0, 9), pm->DrawTearOffGripper(&canvas.dc, CRect(0, 0, c.width, 9), c.selected, TRUE));
        const COLORREF ink = pm->GetColor(c.selected ? 45 : 38);
        for (int y : c.selected ? std::vector<int>{4, 6} : std::vector<int>{3, 5, 7})
            EXPECT_EQ(c.dash, Count(canvas, CRect(0, y, c.width + 4, y + 1), ink)) << c.width << " y " << y;
        EXPECT_EQ(Hex(pm->GetColor(c.selected ? 31 : 30)), Hex(canvas.Pixel(3, 5)));
        EXPECT_EQ(Hex(pm->GetColor(41)), Hex(canvas.Pixel(1, 1)));
    }
}

// Check boxes and radio buttons without visual styles: the fill and frame
// of the state, the tick in colour 18, a disabled box framed in 35 only.
TEST_F(OfficeThemeTest, CheckGlyphsFollowTheState)
{
    pm->m_bCheckBoxVisualStyle = FALSE;
    struct Case {
        BOOL selected, pressed, enabled;
        int fill, frame;
    } cases[] = {{TRUE, TRUE, TRUE, 33, 32}, {TRUE, FALSE, TRUE, 31, 32}, {FALSE, FALSE, TRUE, 5, 52},
                 {FALSE, FALSE, FALSE, -1, 35}};
    for (const Case& c : cases) {
        Canvas canvas(17, 17, kPaper);
        EXPECT_EQ(CSize(13, 13), pm->DrawCheckBoxMark(&canvas.dc, CRect(2, 2, 15, 15), TRUE, c.selected, c.pressed, 1,
                                                      c.enabled));
        EXPECT_EQ(Hex(pm->GetColor(c.frame)), Hex(canvas.Pixel(2, 8)));
        EXPECT_EQ(Hex(c.fill < 0 ? kPaper : pm->GetColor(c.fill)), Hex(canvas.Pixel(4, 4)));
        EXPECT_GE(Count(canvas, CRect(3, 3, 14, 14), pm->GetColor(c.enabled ? 18 : 35)), 9);
        Canvas radio(17, 17, kPaper);
        pm->DrawRadioButtonMark(&radio.dc, CRect(2, 2, 15, 15), TRUE, c.selected, c.pressed, 1, c.enabled);
        EXPECT_TRUE(Near(radio.Pixel(8, 4), pm->GetColor(c.fill < 0 ? 51 : c.fill), 24)) << Hex(radio.Pixel(8, 4));
        EXPECT_EQ(Hex(pm->GetColor(c.enabled ? 18 : 35)), Hex(radio.Pixel(8, 8)));
    }
}

// A tool bar and a menu bar in the look, under the real pointer: the hot
// button, a checked button hot, a disabled checked button, and an open menu
// joined to its control. Screenshot office-theme-live.png.
TEST_F(OfficeThemeTest, LiveBarsUnderThePointer)
{
    Owned<CTKCommandBarManager> manager;
    manager->SetSite(&frame);
    ::SetWindowPos(frame.m_hWnd, HWND_TOP, 0, 0, 420, 200, SWP_SHOWWINDOW);
    bar->SetCommandBarManager(manager);
    bar->SetPaintManager(pm);
    bar->SetType(tkbtMenuBar);
    bar->SetBarPosition(tkbpTop);
    CTKControlPopup* file = CTKControlPopup::CreateControlPopup(tkctPopup);
    file->SetCaption(L"&File");
    bar->GetControls()->InsertAt(file);
    CTKPopupBar* menu = CTKPopupBar::CreatePopupBar(manager);
    menu->SetPaintManager(pm);
    menu->SetCommandOwner(&frame);
    AddControl(menu, tkctButton, 2000, L"Open");
    AddControl(menu, tkctButton, 2001, L"Save");
    file->SetCommandBar(menu);
    menu->InternalRelease();
    CTKControl* plain = AddControl(bar, tkctButton, 1000, L"Plain", tkbsCaption);
    CTKControl* checked = AddControl(bar, tkctButton, 1001, L"Checked", tkbsCaption);
    CTKControl* off = AddControl(bar, tkctButton, 1002, L"Off", tkbsCaption);
    frame.commands = {1000, 1001, 1002, 2000, 2001};
    frame.updates[1001] = [](CCmdUI* ui) { ui->SetCheck(1); };
    frame.updates[1002] = [](CCmdUI* ui) { ui->SetCheck(1), ui->Enable(FALSE); };
    ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, 400, 30)));
    frame.SetForegroundWindow();
    PumpIdle(150);
    ASSERT_TRUE(checked->GetChecked());
    ASSERT_FALSE(off->GetEnabled());

    auto inside = [&](CTKControl* c) { return CPoint(c->GetRect().left + 3, c->GetRect().CenterPoint().y); };
    auto edge = [&](CTKControl* c) { return CPoint(c->GetRect().left, c->GetRect().CenterPoint().y); };
    MoveTo(ScreenPoint(bar->m_hWnd, plain->GetRect().CenterPoint().x, plain->GetRect().CenterPoint().y), 150);
    ASSERT_TRUE(plain->GetSelected());
    {
        auto shot = Screenshot(L"office-theme-hot");
        EXPECT_EQ(Hex(pm->GetColor(31)), Hex(ClientPixel(*shot, bar->m_hWnd, inside(plain).x, inside(plain).y)));
        EXPECT_EQ(Hex(pm->GetColor(32)), Hex(ClientPixel(*shot, bar->m_hWnd, edge(plain).x, edge(plain).y)));
        EXPECT_EQ(Hex(pm->GetColor(36)), Hex(ClientPixel(*shot, bar->m_hWnd, inside(checked).x, inside(checked).y)));
        EXPECT_EQ(Hex(pm->GetColor(37)), Hex(ClientPixel(*shot, bar->m_hWnd, edge(checked).x, edge(checked).y)));
        EXPECT_EQ(Hex(pm->GetColor(36)), Hex(ClientPixel(*shot, bar->m_hWnd, inside(off).x, inside(off).y)));
        EXPECT_EQ(Hex(pm->GetColor(58)), Hex(ClientPixel(*shot, bar->m_hWnd, edge(off).x, edge(off).y)));
    }
    EXPECT_EQ(Hex(pm->GetColor(45)), Hex(pm->GetControlTextColor(plain)));
    MoveTo(ScreenPoint(bar->m_hWnd, checked->GetRect().CenterPoint().x, checked->GetRect().CenterPoint().y), 150);
    ASSERT_TRUE(checked->GetSelected());
    {
        auto shot = Screenshot(L"office-theme-checked-hot");
        EXPECT_EQ(Hex(pm->GetColor(33)), Hex(ClientPixel(*shot, bar->m_hWnd, inside(checked).x, inside(checked).y)));
        EXPECT_EQ(Hex(pm->GetColor(50)), Hex(ClientPixel(*shot, bar->m_hWnd, edge(checked).x, edge(checked).y)));
    }
    EXPECT_EQ(Hex(pm->GetColor(47)), Hex(pm->GetControlTextColor(checked)));

    // The open menu: its control filled 30 and framed 43, the popup's
    // overlap with it filled 30 too.
    Click(ScreenPoint(bar->m_hWnd, file->GetRect().CenterPoint().x, file->GetRect().CenterPoint().y), 200);
    ASSERT_TRUE(file->GetPopuped());
    ASSERT_TRUE(menu->IsVisible());
    {
        auto shot = Screenshot(L"office-theme-live");
        EXPECT_EQ(Hex(pm->GetColor(30)), Hex(ClientPixel(*shot, bar->m_hWnd, inside(file).x, inside(file).y)));
        EXPECT_EQ(Hex(pm->GetColor(43)), Hex(ClientPixel(*shot, bar->m_hWnd, edge(file).x, edge(file).y)));
        CRect control = file->GetRect();
        bar->ClientToScreen(&control);
        CRect window;
        menu->GetWindowRect(&window);
        // The look's exclusion overlaps the control by a row.
        ASSERT_EQ(control.bottom - 1, window.top);
        // The popup's top row is its frame (43) except under the control.
        const CPoint joint(control.CenterPoint().x - window.left, 0);
        const CPoint beside(control.right + 6 - window.left, 0);
        EXPECT_EQ(Hex(pm->GetColor(30)), Hex(ClientPixel(*shot, menu->m_hWnd, joint.x, joint.y)));
        EXPECT_EQ(Hex(pm->GetColor(43)), Hex(ClientPixel(*shot, menu->m_hWnd, beside.x, beside.y)));
    }
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    bar->SetTrackingMode(FALSE);
    MoveTo(900, 700, 30);
}

}  // namespace
