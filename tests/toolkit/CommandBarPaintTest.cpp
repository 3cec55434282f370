// Tool bars and popup bars in the test frame, painted by the default and
// the Visual Studio 6 themes: buttons with the test icons, separators, a
// split button, a check box, hot, checked and disabled items. A screenshot
// of each run goes to the test output; the pixels are checked in the
// classic prefix, where the look does not depend on a visual style.
#include <gtest/gtest.h>

#include "tests/toolkit/PaintManagerSupport.h"
#include "toolkit/themes/Office2003Theme.h"

namespace {

using namespace painttest;

// A tool bar that leaves room for its gripper.
class GripperBar : public TestBar {
public:
    CRect GetBorders() override
    {
        CRect borders = TestBar::GetBorders();
        CSize gripper = GetPaintManager()->DrawCommandBarGripper(nullptr, this, FALSE);
        borders.left += gripper.cx;
        borders.top += gripper.cy;
        return borders;
    }
};

// A popup bar shown as a child window: its items laid out in a column and
// the window sized to them.
class ShownPopupBar : public TestBar {
public:
    ShownPopupBar()
    {
        m_barType = tkbtPopup;
        m_barPosition = tkbpPopup;
    }
    void OnRecalcLayout() override
    {
        if (!m_hWnd) return;
        CClientDC dc(this);
        CSize size = m_pControls->CalcPopupLayout(&dc, 0, 0, GetBorders());
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Invalidate();
    }
};

class CommandBarPaintTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadTestIcons(images));
        for (CTKPaintManager* pm : {static_cast<CTKPaintManager*>(classic.get()), static_cast<CTKPaintManager*>(vs6.get())})
            pm->RefreshMetrics();
    }
    void TearDown() override
    {
        for (CTKCommandBar* bar : bars) {
            if (bar->m_hWnd) bar->DestroyWindow();
            bar->InternalRelease();
        }
        bars.clear();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }

    GripperBar* ToolBar(CTKPaintManager* pm, CPoint at)
    {
        auto* bar = new GripperBar;
        bars.push_back(bar);
        bar->SetPaintManager(pm);
        bar->SetImageManager(images);
        bar->SetBarStyle(tkbsGripper);
        bar->SetBarPosition(tkbpTop);
        CTKControls* controls = bar->GetControls();
        controls->Add(tkctButton, 100);                          // 0 idle
        controls->Add(tkctButton, 101)->m_nSelected = 1;         // 1 hot
        controls->Add(tkctButton, 102)->SetChecked(1);           // 2 checked
        controls->Add(tkctButton, 105)->SetEnabled(FALSE);       // 3 disabled
        CTKControl* split = controls->Add(tkctSplitButtonPopup, 103);
        split->SetBeginGroup(TRUE);                              // 4 split
        CTKControl* copy = controls->Add(tkctButton, 104);       // 5 icon and caption
        copy->SetCaption(L"&Copy");
        copy->SetStyle(tkbsIconAndCaption);
        copy->SetBeginGroup(TRUE);
        CTKControl* wrap = AddControl(bar, tkctCheckBox, 0, L"Wrap");  // 6 check box
        wrap->SetChecked(1);
        CTKControl* more = controls->Add(tkctPopup, 0);          // 7 popup
        more->SetCaption(L"More");
        EXPECT_TRUE(bar->Create(&frame, CRect(at, CSize(420, 30))));
        return bar;
    }

    ShownPopupBar* Popup(CTKPaintManager* pm, CPoint at)
    {
        auto* bar = new ShownPopupBar;
        bars.push_back(bar);
        bar->SetPaintManager(pm);
        bar->SetImageManager(images);
        CTKControls* controls = bar->GetControls();
        CTKControl* open = controls->Add(tkctButton, 100);        // 0 hot, with shortcut
        open->SetCaption(L"&Open\tCtrl+O");
        open->m_nSelected = 1;
        CTKControl* folder = controls->Add(tkctButton, 101);      // 1 icon, checked
        folder->SetCaption(L"&Folders");
        folder->SetChecked(1);
        CTKControl* wrap = controls->Add(tkctButton, 0);          // 2 checked, no icon
        wrap->SetCaption(L"&Word wrap");
        wrap->SetChecked(1);
        CTKControl* print = controls->Add(tkctButton, 106);       // 3 disabled
        print->SetCaption(L"&Print");
        print->SetEnabled(FALSE);
        print->SetBeginGroup(TRUE);
        CTKControl* send = controls->Add(tkctSplitButtonPopup, 0);  // 4 split
        send->SetCaption(L"&Send to");
        CTKControl* view = controls->Add(tkctPopup, 0);           // 5 sub-menu
        view->SetCaption(L"&View");
        view->SetBeginGroup(TRUE);
        EXPECT_TRUE(bar->Create(&frame, CRect(at, CSize(10, 10))));
        return bar;
    }

    static COLORREF At(CTKCommandBar* bar, int x, int y) { return controlstest::WindowPixel(bar->m_hWnd, x, y); }
    static CPoint IconOrigin(CTKControl* control)
    {
        CRect r = control->GetRect();
        return CPoint(r.left + (r.Width() - 16) / 2, r.top + (r.Height() - 16) / 2);
    }

    SystemFonts fonts{-11, L"Tahoma"};
    Owned<CTKDefaultTheme> classic;
    Owned<CTKVisualStudio6Theme> vs6;
    Owned<CTKImageManager> images;
    std::vector<CTKCommandBar*> bars;
    TestFrame frame;
};

TEST_F(CommandBarPaintTest, ToolBarsAndPopupsInTheClassicLooks)
{
    GripperBar* tools = ToolBar(classic, CPoint(10, 10));
    GripperBar* tools6 = ToolBar(vs6, CPoint(10, 50));
    ShownPopupBar* menu = Popup(classic, CPoint(10, 95));
    ShownPopupBar* menu6 = Popup(vs6, CPoint(250, 95));
    frame.UpdateWindow();
    PumpIdle(150);
    controlstest::Screenshot(L"commandbar-classic-themes");
    if (!drawtest::ClassicLook()) return;

    const COLORREF face = classic->GetColor(COLOR_BTNFACE), light = classic->GetColor(COLOR_BTNHIGHLIGHT),
                   shadow = classic->GetColor(COLOR_BTNSHADOW), highlight = classic->GetColor(COLOR_HIGHLIGHT);
    for (GripperBar* bar : {tools, tools6}) {
        CRect client;
        bar->GetClientRect(&client);
        EXPECT_EQ(Hex(light), Hex(At(bar, 0, 0)));
        EXPECT_EQ(Hex(shadow), Hex(At(bar, client.right - 1, client.bottom - 1)));
        // Gripper: one raised bar at x 3, a second at x 7 in the VS6 look.
        EXPECT_EQ(Hex(light), Hex(At(bar, 3, 5)));
        EXPECT_EQ(Hex(shadow), Hex(At(bar, 5, 5)));
        EXPECT_EQ(Hex(bar == tools6 ? light : face), Hex(At(bar, 7, 5)));

        CTKControl* idle = bar->GetControl(0);
        CPoint icon = IconOrigin(idle);
        EXPECT_EQ(0 * 4 + kNormal, WhichKey(At(bar, icon.x + kKeyPoint.x, icon.y + kKeyPoint.y)));
        EXPECT_EQ(Hex(face), Hex(At(bar, idle->GetRect().left, idle->GetRect().top)));
        // Hot: raised, the hot picture.
        CRect hot = bar->GetControl(1)->GetRect();
        EXPECT_EQ(Hex(light), Hex(At(bar, hot.left, hot.top)));
        EXPECT_EQ(Hex(shadow), Hex(At(bar, hot.right - 1, hot.bottom - 1)));
        icon = IconOrigin(bar->GetControl(1));
        EXPECT_EQ(1 * 4 + kHot, WhichKey(At(bar, icon.x + kKeyPoint.x, icon.y + kKeyPoint.y)));
        // Checked: sunken over the 0x55 / 0xAA dither, the checked picture.
        CRect checked = bar->GetControl(2)->GetRect();
        EXPECT_EQ(Hex(shadow), Hex(At(bar, checked.left, checked.top)));
        const COLORREF d1 = At(bar, checked.left + 1, checked.top + 1), d2 = At(bar, checked.left + 2, checked.top + 1);
        EXPECT_TRUE((d1 == face && d2 == light) || (d1 == light && d2 == face)) << Hex(d1) << " " << Hex(d2);
        icon = IconOrigin(bar->GetControl(2));
        EXPECT_EQ(2 * 4 + kChecked, WhichKey(At(bar, icon.x + kKeyPoint.x, icon.y + kKeyPoint.y)));
        // Disabled: the shadow silhouette, no key colour.
        icon = IconOrigin(bar->GetControl(3));
        EXPECT_EQ(Hex(shadow), Hex(At(bar, icon.x + kKeyPoint.x, icon.y + kKeyPoint.y)));
        // The separator before the split button, sunken, 4 pixels before it.
        CRect split = bar->GetControl(4)->GetRect();
        EXPECT_EQ(Hex(shadow), Hex(At(bar, split.left - 4, split.top + 5)));
        EXPECT_EQ(Hex(light), Hex(At(bar, split.left - 3, split.top + 5)));
        // The split button's arrow at right - 7.
        EXPECT_EQ(Hex(classic->GetColor(COLOR_BTNTEXT)), Hex(At(bar, split.right - 7, split.CenterPoint().y)));
        // The check box glyph at left + 3 and its caption.
        CRect wrap = bar->GetControl(6)->GetRect();
        EXPECT_EQ(Hex(shadow), Hex(At(bar, wrap.left + 3, wrap.top + (wrap.Height() - 13) / 2)));
    }

    for (ShownPopupBar* bar : {menu, menu6}) {
        CRect client;
        bar->GetClientRect(&client);
        EXPECT_EQ(Hex(classic->GetColor(COLOR_3DDKSHADOW)), Hex(At(bar, client.right - 1, client.bottom - 1)));
        // Hot item: highlighted beside its icon cell, raised cell.
        CRect open = bar->GetControl(0)->GetRect();
        EXPECT_EQ(Hex(highlight), Hex(At(bar, open.right - 5, open.CenterPoint().y)));
        EXPECT_EQ(Hex(light), Hex(At(bar, open.left, open.top)));
        // Checked item with an icon: sunken dithered cell and its checked picture.
        CRect folder = bar->GetControl(1)->GetRect();
        EXPECT_EQ(Hex(shadow), Hex(At(bar, folder.left, folder.top)));
        const CSize cell = classic->GetPopupBarImageSize(bar);
        CPoint icon(folder.left + (cell.cx - 16) / 2, folder.top + (folder.Height() - 16) / 2);
        EXPECT_EQ(1 * 4 + kChecked, WhichKey(At(bar, icon.x + kKeyPoint.x, icon.y + kKeyPoint.y)));
        // Checked without icon: the check mark in the text colour.
        CRect wrap = bar->GetControl(2)->GetRect();
        int ink = 0;
        for (int y = wrap.top; y < wrap.bottom; ++y)
            for (int x = wrap.left; x < wrap.left + cell.cx; ++x) ink += At(bar, x, y) == classic->GetColor(COLOR_BTNTEXT);
        EXPECT_GT(ink, 8);
        // Disabled: silhouette of the picture, embossed grey text.
        CRect print = bar->GetControl(3)->GetRect();
        icon = CPoint(print.left + (cell.cx - 16) / 2, print.top + (print.Height() - 16) / 2);
        EXPECT_EQ(Hex(shadow), Hex(At(bar, icon.x + kKeyPoint.x, icon.y + kKeyPoint.y)));
        // The separator above the disabled item, 11 pixels in from each side.
        EXPECT_EQ(Hex(shadow), Hex(At(bar, print.left + 11, print.top - 5)));
        EXPECT_EQ(Hex(face), Hex(At(bar, print.left + 10, print.top - 5)));
        // The split item's separator line at right - 20, the sub-menu arrow.
        CRect send = bar->GetControl(4)->GetRect();
        EXPECT_EQ(Hex(classic->GetColor(COLOR_BTNTEXT)), Hex(At(bar, send.right - 20, send.CenterPoint().y)));
        CRect view = bar->GetControl(5)->GetRect();
        EXPECT_EQ(Hex(classic->GetColor(COLOR_BTNTEXT)), Hex(At(bar, view.right - 11, view.CenterPoint().y)));
    }
}

// The Office 2003 (blue), Whidbey, Visual Studio 2008 and 2010 and native
// looks on the same bars, a screenshot of them all; the hot button shows
// each look's hot face.
TEST_F(CommandBarPaintTest, ToolBarsAndPopupsInTheNewerLooks)
{
    GetColorManager()->SetLunaTheme(CTKColorManager::ThemeBlue);
    const int ids[] = {2, 4, 7, 9, 3};
    std::vector<Owned<CTKPaintManager>*> themes;
    std::vector<GripperBar*> tools;
    for (int i = 0; i < 5; ++i) {
        themes.push_back(new Owned<CTKPaintManager>(CTKPaintManager::CreateTheme(ids[i])));
        themes.back()->get()->RefreshMetrics();
        tools.push_back(ToolBar(*themes.back(), CPoint(10, 10 + 35 * i)));
    }
    Popup(*themes[0], CPoint(10, 190));
    Popup(*themes[2], CPoint(200, 190));
    Popup(*themes[3], CPoint(390, 190));
    frame.UpdateWindow();
    PumpIdle(150);
    controlstest::Screenshot(L"commandbar-office-themes");

    for (int i = 0; i < 4; ++i) {
        auto* pm = static_cast<CTKOffice2003Theme*>(themes[static_cast<size_t>(i)]->get());
        const CRect hot = tools[static_cast<size_t>(i)]->GetControl(1)->GetRect();
        const COLORREF inside = At(tools[static_cast<size_t>(i)], hot.CenterPoint().x, hot.top + 1);
        if (pm->m_bLunaColorsApplied) {
            EXPECT_TRUE(Near(inside, pm->m_grcHot.clrLight.GetColor(), 24)) << ids[i] << " " << Hex(inside);
        } else {
            EXPECT_EQ(Hex(pm->GetColor(31)), Hex(inside)) << ids[i];
        }
    }
    for (auto* theme : themes) delete theme;
    GetColorManager()->SetLunaTheme(CTKColorManager::ThemeAuto);
}

}  // namespace
