// The Office 2003 (blue), Whidbey, Visual Studio 2008 (Aero), Visual Studio
// 2010 and native looks on a frame driven by real input: a menu bar, a tool
// bar with a split button, an edit and a combo box, a floating tool bar and
// the File popup. Hovering, pressing and opening a popup paint the look's
// hot, pressed and popped-up faces on the screen; Visual Studio 2008's hot
// popup item has its rounded frame and its own text colour. A screenshot
// per look: test-output/themes-input-<look>.png.
#include <gtest/gtest.h>

#include "tests/toolkit/EditBoxSupport.h"
#include "tests/toolkit/PaintManagerSupport.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/themes/WhidbeyTheme.h"

#include <string>
#include <vector>

namespace {

using namespace commandbartest;
using namespace painttest;

class ThemesInputTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        manager->SetSite(&frame);
        menuBar->SetCommandBarManager(manager);
        menuBar->SetType(tkbtMenuBar);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(6002));
        ASSERT_TRUE(menuBar->LoadMenu(&menu));
        menu.DestroyMenu();
        menuBar->SetShowExpandButton(FALSE);
        toolBar->SetCommandBarManager(manager);
        ASSERT_TRUE(toolBar->LoadToolBar(6204, FALSE));
        CTKControls* controls = toolBar->GetControls();
        CTKControl* split = controls->Add(tkctSplitButtonPopup, 7001);
        split->SetCaption(L"Send");
        controls->Add(tkctEdit, 7002)->SetWidth(80);
        controls->Add(tkctComboBox, 7003)->SetWidth(80);
        floating->SetCommandBarManager(manager);
        floating->SetTitle(L"Floating");
        AddButtons(floating, 3, 7010);
        // Every command has a handler: the idle pass keeps them enabled.
        std::vector<CTKCommandBar*> bars = {toolBar.get(), floating.get()};
        if (CTKCommandBar* file = menuBar->GetControl(0)->GetCommandBar()) bars.push_back(file);
        for (CTKCommandBar* bar : bars)
            for (int i = 0; i < bar->GetControlCount(); ++i) frame.commands.insert(bar->GetControl(i)->m_nId);
        ASSERT_TRUE(menuBar->SetPosition(tkbpTop));
        ASSERT_TRUE(toolBar->SetPosition(tkbpTop));
        ASSERT_TRUE(floating->SetPosition(tkbpFloating));
        frame.SetForegroundWindow();
        PumpIdle();
        // Above the active frame, without taking the activation.
        ::SetWindowPos(floating->m_hWnd, HWND_TOP, 200, 300, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        PumpIdle();
    }
    void TearDown() override
    {
        manager->CloseTrackedPopups();
        for (CTKToolBar* bar : {floating.get(), toolBar.get(), menuBar.get()})
            if (bar->m_hWnd) bar->DestroyWindow();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }

    // The first plain button of the bar.
    static CTKControl* FirstButton(CTKCommandBar* bar)
    {
        for (int i = 0; i < bar->GetControlCount(); ++i)
            if (bar->GetControl(i)->m_nType == tkctButton && bar->GetControl(i)->IsVisible()) return bar->GetControl(i);
        return nullptr;
    }
    static POINT Centre(CTKControl* control)
    {
        const CPoint c = control->GetRect().CenterPoint();
        return ScreenPoint(control->m_pParent->m_hWnd, c.x, c.y);
    }
    // The control's face on the screen equals the look's state rectangle
    // for those states drawn alone, along its left column and top row
    // (clear of icon and text), where the face covers what lies below;
    // waits for fades to end. The visual style's parts blend with what lies
    // below inside too: a few levels apart.
    ::testing::AssertionResult ShowsFace(CTKPaintManager* pm, CTKControl* control, BOOL selected, BOOL pressed,
                                         BOOL popuped, int tolerance)
    {
        CTKCommandBar* bar = control->m_pParent;
        const CRect rect = control->GetRect();
        const POINT origin = ScreenPoint(bar->m_hWnd, rect.left, rect.top);
        // Drawn over black and over white: where both agree the face covers
        // what lies below.
        Canvas expected(rect.Width(), rect.Height(), RGB(0, 0, 0)), onWhite(rect.Width(), rect.Height());
        for (Canvas* canvas : {&expected, &onWhite})
            pm->DrawStateRectangle(&canvas->dc, CRect(0, 0, rect.Width(), rect.Height()), selected, pressed, TRUE,
                                   FALSE, popuped, bar->GetType(), bar->GetPosition());
        GdiFlush();
        std::string mismatch;
        int compared = 0;
        const bool same = PumpUntil(
            [&] {
                HBITMAP shot = testshots::CaptureScreen();
                testshots::ScreenPixels screen(shot);
                DeleteObject(shot);
                mismatch.clear();
                compared = 0;
                auto check = [&](int x, int y) {
                    const COLORREF want = expected.Pixel(x, y);
                    if (want != onWhite.Pixel(x, y)) return;  // not covered there
                    const COLORREF got = screen.At(origin.x + x, origin.y + y);
                    ++compared;
                    if (!Near(got, want, tolerance) && mismatch.empty())
                        mismatch = std::to_string(x) + "," + std::to_string(y) + ": " + Hex(got) + " not " + Hex(want);
                };
                // The bottom row stays out: a popped-up item opens into its popup.
                for (int y = 0; y < rect.Height() - 1; ++y) check(2, y);
                for (int x = 0; x < rect.Width(); ++x) check(x, 0);
                return mismatch.empty();
            },
            1500);
        if (same && compared > rect.Height()) return ::testing::AssertionSuccess();
        if (same) return ::testing::AssertionFailure() << "the state draws no face";
        return ::testing::AssertionFailure() << mismatch;
    }

    TestFrame frame;
    Owned<CTKCommandBarManager> manager;
    Owned<CTKToolBar> menuBar;
    Owned<CTKToolBar> toolBar;
    Owned<CTKToolBar> floating;
};

TEST_F(ThemesInputTest, HoverPressAndPopupShowTheLooksFaces)
{
    struct Look {
        int id;
        int scheme;
        const char* name;
        int tolerance;
    };
    const Look looks[] = {
        {2, CTKColorManager::ThemeBlue, "office2003-blue", 2},
        {4, CTKColorManager::ThemeBlue, "whidbey", 2},
        {7, CTKColorManager::ThemeAero, "vs2008-aero", 2},
        {9, CTKColorManager::ThemeAero, "vs2010", 2},
        {3, CTKColorManager::ThemeAuto, "native", 8},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        ForcedScheme scheme(look.scheme);
        Owned<CTKPaintManager> pm(CTKPaintManager::CreateTheme(look.id));
        pm->RefreshMetrics();
        manager->SetPaintManager(pm);
        frame.RecalcLayout(TRUE);
        frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        floating->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        PumpIdle(60);

        // Hover and press on the docked tool bar (the floating one shows in
        // the screenshot).
        CTKControl* button = FirstButton(toolBar);
        ASSERT_NE(nullptr, button);
        MoveTo(Centre(button));
        ASSERT_TRUE(PumpIdleUntil([&] { return button->GetSelected() != 0; }));
        EXPECT_TRUE(ShowsFace(pm, button, TRUE, FALSE, FALSE, look.tolerance)) << "hot";
        bool pressedSeen = false;
        PressAndRelease([&] {
            pressedSeen = button->GetPressed() != 0;
            EXPECT_TRUE(ShowsFace(pm, button, button->GetSelected(), button->GetPressed(), FALSE, look.tolerance)) << "pressed";
        }, 400);
        EXPECT_TRUE(pressedSeen);
        // A floating bar's button lights up too: the bar belongs to the
        // active frame through its owner.
        CTKControl* floatingButton = FirstButton(floating);
        ASSERT_NE(nullptr, floatingButton);
        MoveTo(Centre(floatingButton));
        ASSERT_TRUE(PumpIdleUntil([&] { return floatingButton->GetSelected() != 0; }));
        EXPECT_TRUE(ShowsFace(pm, floatingButton, TRUE, FALSE, FALSE, look.tolerance)) << "floating hot";
        // The File popup: its menu-bar item is popped up.
        auto* file = DYNAMIC_DOWNCAST(CTKControlPopup, menuBar->GetControl(0));
        ASSERT_NE(nullptr, file);
        Click(Centre(file));
        ASSERT_TRUE(PumpIdleUntil([&] { return file->GetPopuped() != 0; }));
        EXPECT_TRUE(ShowsFace(pm, file, file->GetSelected(), FALSE, TRUE, look.tolerance)) << "popped up";

        // Visual Studio 2008: the hot popup item's rounded frame and text.
        auto* popup = static_cast<CTKPopupBar*>(file->GetCommandBar());
        CTKControl* item = popup->GetControl(0);
        MoveTo(Centre(item));
        ASSERT_TRUE(PumpIdleUntil([&] { return item->GetSelected() != 0; }));
        if (auto* vs2008 = DYNAMIC_DOWNCAST(CTKVisualStudio2008Theme, pm.get())) {
            CRect r = item->GetRect();
            popup->ClientToScreen(&r);
            // The frame in the hot border colour: its bounding box in the item.
            const COLORREF border = vs2008->m_clrPopupHotBorder.GetColor();
            std::unique_ptr<testshots::ScreenPixels> shot;
            CRect box;
            PumpUntil(
                [&] {
                    shot = Screenshot(L"themes-input-vs2008-popup-item");
                    box.SetRectEmpty();
                    for (int y = r.top; y < r.bottom; ++y)
                        for (int x = r.left; x < r.right; ++x)
                            if (shot->At(x, y) == border) box.UnionRect(box, CRect(x, y, x + 1, y + 1));
                    return box.Width() > r.Width() / 2;
                },
                1500);
            ASSERT_GT(box.Width(), r.Width() / 2) << "no hot frame";
            // Rounded: the corners are not the frame's colour, the edges are.
            EXPECT_NE(Hex(border), Hex(shot->At(box.left, box.top)));
            EXPECT_NE(Hex(border), Hex(shot->At(box.right - 1, box.bottom - 1)));
            EXPECT_EQ(Hex(border), Hex(shot->At(box.left + 3, box.top)));
            EXPECT_EQ(Hex(border), Hex(shot->At(box.left, box.top + 3)));
            // The caption in the hot text colour.
            const COLORREF text = vs2008->m_clrPopupHotText.GetColor();
            int textPixels = 0;
            for (int y = box.top + 1; y < box.bottom - 1; ++y)
                for (int x = box.left + 1; x < box.right - 1; ++x) textPixels += shot->At(x, y) == text;
            EXPECT_GT(textPixels, 5);
        }
        const std::wstring name(look.name, look.name + strlen(look.name));
        Screenshot((L"themes-input-" + name).c_str());
        manager->CloseTrackedPopups();
        MoveTo(10, 10);
        PumpIdle(60);
    }
}

}  // namespace
