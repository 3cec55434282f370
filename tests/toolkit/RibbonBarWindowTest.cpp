// The ribbon bar in a frame with frame theming on, driven by real input:
// a site that vetoes TCN_SELCHANGING keeps the tab (and hears no
// TCN_SELCHANGE), a double-click on the selected tab minimises and restores
// the ribbon (10349 each time), and screenshots at three widths and
// minimised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/RibbonSupport.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonTab.h"

namespace {

using namespace ribbontest;

class RibbonBarWindowTest : public RibbonThemeTest {
protected:
    void SetUp() override
    {
        RibbonThemeTest::SetUp();
        frame = std::make_unique<TestFrame>();
        ASSERT_TRUE(bar->CreateToolBar(frame.get(), FALSE));
        for (const wchar_t* caption : {L"Home", L"Insert", L"View"}) bar->InsertTab(-1, caption);
        for (int i = 0; i < 3; ++i) bar->m_pQuickAccessControls->Add(tkctButton, 800 + i);
        bar->SetCurSel(0);
        ASSERT_TRUE(bar->EnableFrameTheme(TRUE));
        frame->siteAnswer = [this](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
            if (message != TKWM_CONTROLNOTIFY) return 0;
            const auto* record = reinterpret_cast<const NMTKRIBBONTAB*>(lParam);
            notifications.push_back(static_cast<int>(record->hdr.code));
            return record->hdr.code == static_cast<UINT>(TCN_SELCHANGING) && veto ? 1 : 0;
        };
        Resize(600);
    }
    void TearDown() override
    {
        bar->EnableFrameTheme(FALSE);
        bar->DestroyWindow();
        frame.reset();
        RibbonThemeTest::TearDown();
    }

    // The frame `width` wide; the ribbon laid out across its client area.
    void Resize(int width)
    {
        frame->SetWindowPos(nullptr, 0, 20, width, 400, SWP_NOZORDER | SWP_NOACTIVATE);
        Relayout();
    }
    void Relayout() { RelayoutInFrame(bar, frame.get()); }
    POINT TabPoint(int index) const
    {
        const CPoint centre = bar->GetTab(index)->GetRect().CenterPoint();
        return ScreenPoint(bar->GetSafeHwnd(), centre.x, centre.y);
    }
    // A click on a tab: the strip tracks the press in a loop of its own,
    // so the release comes from a timer.
    void ClickTab(int index)
    {
        MoveTo(TabPoint(index));
        PressAndRelease(nullptr, 30);
    }
    // The second click of a double-click arrives as WM_LBUTTONDBLCLK.
    void DoubleClickTab(int index)
    {
        ClickTab(index);
        LeftDown(10);
        LeftUp(30);
    }
    size_t Count(int code) const
    {
        size_t n = 0;
        for (int c : notifications) n += c == code;
        return n;
    }

    std::unique_ptr<TestFrame> frame;
    std::vector<int> notifications;
    bool veto = false;
};

TEST_F(RibbonBarWindowTest, VetoedTabChangeKeepsTheTab)
{
    ASSERT_FALSE(bar->GetTab(1)->GetRect().IsRectEmpty());
    veto = true;
    ClickTab(1);
    EXPECT_TRUE(PumpUntil([&] { return Count(TCN_SELCHANGING) == 1; }, 2000));
    Pump(50);
    EXPECT_EQ(bar->GetTab(0), bar->GetSelectedTab());
    EXPECT_EQ(0u, Count(TCN_SELCHANGE));

    veto = false;
    ClickTab(1);
    EXPECT_TRUE(PumpUntil([&] { return bar->GetSelectedTab() == bar->GetTab(1); }, 2000));
    EXPECT_TRUE(PumpUntil([&] { return Count(TCN_SELCHANGE) == 1; }, 2000));
    EXPECT_EQ(2u, Count(TCN_SELCHANGING));
}

TEST_F(RibbonBarWindowTest, TabStripAccessibleLocationAndHitTest)
{
    CTKRibbonControlTab* strip = bar->GetControlTab();
    VARIANT child;
    ::VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = 2;
    long left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(S_OK, strip->accLocation(&left, &top, &width, &height, child));
    const CRect rect = bar->GetTab(1)->GetRect();
    const POINT corner = ScreenPoint(bar->GetSafeHwnd(), rect.left, rect.top);
    EXPECT_EQ(CRect(corner.x, corner.y, corner.x + rect.Width(), corner.y + rect.Height()),
              CRect(left, top, left + width, top + height));
    VARIANT hit;
    const POINT centre = TabPoint(2);
    ASSERT_EQ(S_OK, strip->accHitTest(centre.x, centre.y, &hit));
    EXPECT_EQ(3, hit.lVal);
    EXPECT_EQ(S_FALSE, strip->accHitTest(-5000, -5000, &hit));
}

TEST_F(RibbonBarWindowTest, TabChangeHandlerMayRemoveTheTab)
{
    // The site removes the tab it is asked about: nothing is selected that
    // is gone, and nothing crashes.
    frame->siteAnswer = [this](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
        const auto* record = reinterpret_cast<const NMTKRIBBONTAB*>(lParam);
        if (message == TKWM_CONTROLNOTIFY && record->hdr.code == static_cast<UINT>(TCN_SELCHANGING) && record->pTab)
            record->pTab->Remove();
        return 0;
    };
    ClickTab(2);
    EXPECT_TRUE(PumpUntil([&] { return bar->GetTabCount() == 2; }, 2000));
    Pump(50);
    EXPECT_EQ(bar->GetTab(0), bar->GetSelectedTab());
}

TEST_F(RibbonBarWindowTest, DoubleClickOnTheSelectedTabMinimisesAndRestores)
{
    Resize(1000);
    Screenshot(L"ribbon-bar-1000");
    Resize(600);
    Screenshot(L"ribbon-bar-600");
    Resize(300);
    Screenshot(L"ribbon-bar-300");
    Resize(600);
    const int full = bar->CalcDockingLayout(bar->GetTabControlRect().Width() + 4, LM_HORZ).cy;

    DoubleClickTab(0);
    ASSERT_TRUE(PumpUntil([&] { return bar->IsRibbonMinimized(); }, 2000));
    EXPECT_EQ(1u, frame->Count(TKWM_RIBBONMINIMIZE));
    Relayout();
    EXPECT_LT(bar->CalcDockingLayout(600, LM_HORZ).cy, full);
    Screenshot(L"ribbon-bar-minimized");

    Pump(600);  // not a third click of the first double-click
    DoubleClickTab(0);
    ASSERT_TRUE(PumpUntil([&] { return !bar->IsRibbonMinimized(); }, 2000));
    EXPECT_EQ(2u, frame->Count(TKWM_RIBBONMINIMIZE));
    EXPECT_EQ(bar->GetTab(0), bar->GetSelectedTab());
}

}  // namespace
