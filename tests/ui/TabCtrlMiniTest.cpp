// The mini tab strip under real clicks: one tab shows no row, the second
// tab (44 pixels wider than its caption) shows the row, a click selects a
// tab and tells the owner, its close box closes it (tab 0 selected, the row
// hidden again), a full strip refuses more tabs, and calls that name no tab
// change nothing.
#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"
#include "ui/Fonts.h"
#include "ui/controls/TabCtrlMini.h"

namespace {

using namespace uitest;
using drawtest::Hex;

const COLORREF kEdge = RGB(165, 172, 181);

int CaptionWidth(const wchar_t* text)
{
    CFont font;
    font.Attach(CreateFontByHeight(11, L"Tahoma", FW_NORMAL));
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font.m_hObject);
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return size.cx;
}

struct StripFixture {
    HostWindow host;
    CTabCtrlMini strip;
    CWnd files, search;

    StripFixture()
    {
        host.CreateAt(CRect(60, 60, 560, 460));
        strip.Create(0, CRect(10, 10, 410, 310), &host, 77);
        strip.ShowTabs(0);
        files.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &strip, 1);
        search.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &strip, 2);
    }
    std::vector<LPARAM> Changes(WPARAM id) const
    {
        std::vector<LPARAM> out;
        for (const auto& m : host.messages)
            if (m.message == WM_TABMINI_CHANGED && m.wParam == id) out.push_back(m.lParam);
        return out;
    }
    POINT CloseBoxCentre(int index) const
    {
        const CRect box = strip.GetItem(index)->GetCloseBoxRect();
        return ScreenPoint(strip.m_hWnd, box.CenterPoint().x, box.CenterPoint().y);
    }
};

TEST(TabCtrlMiniTest, TheSecondTabShowsTheRowAndClosingItHidesItAgain)
{
    StripFixture f;
    EXPECT_EQ(0, f.strip.InsertItem(L"Files", &f.files));
    EXPECT_EQ(CaptionWidth(L"Files") + 34, f.strip.GetItem(0)->rect.Width());
    EXPECT_FALSE(f.strip.GetItem(0)->closable);
    f.strip.SetCurSel(0);
    EXPECT_EQ((std::vector<LPARAM>{0}), f.Changes(77));
    // One tab: no row, the content below the five shadow lines.
    EXPECT_EQ(5, f.strip.GetContentTop());
    EXPECT_TRUE(f.files.IsWindowVisible());
    EXPECT_EQ(CRect(0, 5, 400, 300), RectIn(f.files, f.strip));
    Pump(50);
    EXPECT_EQ(Hex(kEdge), Hex(ScreenPixel(f.strip.m_hWnd, 200, 4)));

    EXPECT_EQ(1, f.strip.InsertItem(L"Search results", &f.search));
    const MiniTabItem* second = f.strip.GetItem(1);
    EXPECT_EQ(CaptionWidth(L"Search results") + 44, second->rect.Width());
    EXPECT_TRUE(second->closable);
    EXPECT_EQ(f.strip.GetItem(0)->rect.right - 1, second->rect.left);
    EXPECT_EQ(26, f.strip.GetContentTop());
    EXPECT_EQ(CRect(0, 26, 400, 300), RectIn(f.files, f.strip));
    // Not selected, and its window left as it was.
    EXPECT_EQ(0, f.strip.GetCurSel());
    EXPECT_FALSE(f.search.IsWindowVisible());

    // A click on the second tab's body selects it.
    Click(ScreenPoint(f.strip.m_hWnd, second->rect.left + 12, 15));
    EXPECT_EQ(1, f.strip.GetCurSel());
    EXPECT_TRUE(f.search.IsWindowVisible());
    EXPECT_FALSE(f.files.IsWindowVisible());
    EXPECT_EQ((std::vector<LPARAM>{0, 1}), f.Changes(77));
    // Clicking the selected tab does nothing.
    Click(ScreenPoint(f.strip.m_hWnd, f.strip.GetItem(1)->rect.left + 12, 15));
    EXPECT_EQ(2u, f.Changes(77).size());
    Pump(50);
    Screenshot(L"tab-strip-mini");
    EXPECT_EQ(Hex(kEdge), Hex(ScreenPixel(f.strip.m_hWnd, 398, 25)));

    // Its close box: tab 0 selected first, then the tab goes and the row
    // with it; the parent is told once more with (0, 0).
    Click(f.CloseBoxCentre(1));
    EXPECT_EQ(1, f.strip.GetItemCount());
    EXPECT_EQ(0, f.strip.GetCurSel());
    EXPECT_EQ(5, f.strip.GetContentTop());
    EXPECT_TRUE(f.files.IsWindowVisible());
    EXPECT_FALSE(f.search.IsWindowVisible());
    EXPECT_TRUE(::IsWindow(f.search.m_hWnd));
    EXPECT_EQ((std::vector<LPARAM>{0, 1, 0}), f.Changes(77));
    EXPECT_EQ((std::vector<LPARAM>{0}), f.Changes(0));
}

TEST(TabCtrlMiniTest, AFullStripRefusesTabsAndKeepsTheSecondTabsCaption)
{
    StripFixture f;
    f.strip.InsertItem(L"Files", &f.files);
    f.strip.InsertItem(L"Search", &f.search);
    int added = 2;
    while (f.strip.GetItemsWidth() < 400 && added < 100) {
        ASSERT_EQ(added, f.strip.InsertItem(L"A long caption of a tab", &f.search));
        ++added;
    }
    ASSERT_LT(added, 100);
    const int width = f.strip.GetItemsWidth();
    EXPECT_EQ(-1, f.strip.InsertItem(L"One more", &f.search));
    EXPECT_EQ(added, f.strip.GetItemCount());
    f.strip.SetSecondTabText(L"Renamed");
    EXPECT_STREQ(L"Search", f.strip.GetItem(1)->caption.GetString());
    EXPECT_EQ(width, f.strip.GetItemsWidth());
}

TEST(TabCtrlMiniTest, CallsNamingNoTabChangeNothing)
{
    StripFixture f;
    // Without a second tab.
    f.strip.SetSecondTabText(L"Results");
    f.strip.SetSecondTabWindow(&f.search);
    f.strip.InsertItem(L"Files", &f.files);
    f.strip.SetCurSel(0);
    const size_t told = f.host.messages.size();
    for (int index : {-1, 1, 5, INT_MAX}) {
        f.strip.SetCurSel(index);
        f.strip.RemoveItem(index);
    }
    EXPECT_EQ(told, f.host.messages.size());
    EXPECT_EQ(1, f.strip.GetItemCount());
    EXPECT_EQ(0, f.strip.GetCurSel());
    EXPECT_EQ(&f.files, f.strip.GetSelectedWindow());
    EXPECT_STREQ(L"Files", f.strip.GetItem(0)->caption.GetString());
}

}  // namespace
