// The ribbon's own resources: the application menu's pins and the
// quick-access menus with their commands and texts.
#include <gtest/gtest.h>

#include "tests/toolkit/PaintManagerSupport.h"

namespace {

using namespace painttest;

// Background colour: any pixel still equal to it counts as unpainted and is left out of the ink
// box.
const COLORREF kPaper = RGB(1, 2, 3);
// No drawn pixel may come out this colour, so none of it may reach the canvas.
const COLORREF kMagenta = RGB(255, 0, 255);

class RibbonResourcesTest : public CommandBarTest {};

// The application menu's pins (PNG 9619, two 16-pixel pictures): the
// pinned one stands, the other lies, each with the head's blue.
TEST_F(RibbonResourcesTest, RecentFilePinsStandAndLie)
{
    Owned<CTKImageManager> images;
    const UINT ids[] = {1, 2};
    // Loads PNG 9619 and cuts it into 16-pixel pictures numbered 1 and 2, in the order of `ids`.
    ASSERT_TRUE(images->SetIconsFromResource(9619, ids, 2, CSize(16, 16)));
    CSize extent[2];
    for (int i = 0; i < 2; ++i) {
        CTKImageManagerIcon* icon = images->GetImage(ids[i], 16);
        ASSERT_NE(nullptr, icon);
        Canvas canvas(16, 16, kPaper);
        icon->Draw(&canvas.dc, CPoint(0, 0), CSize(16, 16));
        // Starts inverted (left 16, right 0), so the first inked pixel sets all four edges; a
        // pixel at (5,7) alone gives (5,7,6,8), a 1x1 box.
        CRect ink(16, 16, 0, 0);
        int head = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const COLORREF c = canvas.Pixel(x, y);
                EXPECT_NE(Hex(kMagenta), Hex(c));
                if (c == kPaper) continue;
                ink.left = std::min<int>(ink.left, x), ink.top = std::min<int>(ink.top, y);
                ink.right = std::max<int>(ink.right, x + 1), ink.bottom = std::max<int>(ink.bottom, y + 1);
                // Adds one for each pixel close to the head's blue, within the tolerance 2 passed
                // here.
                head += Near(c, RGB(86, 150, 226), 2);
            }
        extent[i] = ink.Size();
        EXPECT_GT(head, 8) << i;
    }
    // Upright means more than 2 pixels taller than wide: a 6x10 box passes, a 6x8 box fails.
    EXPECT_GT(extent[0].cy, extent[0].cx + 2);  // pinned: upright
    EXPECT_GT(extent[1].cx, extent[1].cy + 2);  // not pinned: lying
}

// Menu 9601 (the customise button's) and 9602 (any ribbon control's): one
// popup each, its commands in order with their texts.
TEST_F(RibbonResourcesTest, QuickAccessMenusHoldTheirCommands)
{
    // An entry with id 0 and empty text stands for a separator at that position.
    const struct Item {
        UINT id;
        LPCWSTR text;
    } customise[] = {{9614, L"&Customize Quick Access Toolbar"}, {9613, L"[Commands]"}, {0, L""},
                     {9616, L"&More Commands..."}, {9617, L"&Show Below the Ribbon"},
                     {9618, L"&Show Above the Ribbon"}, {0, L""}, {9612, L"Mi&nimize the Ribbon"}},
      control[] = {{9605, L"&Remove from Quick Access Toolbar"}, {9606, L"&Add to Quick Access Toolbar"}, {0, L""},
                   {9607, L"&Customize Quick Access Toolbar..."},
                   {9608, L"&Show Quick Access Toolbar Below the Ribbon"},
                   {9610, L"&Show Quick Access Toolbar Above the Ribbon"}, {0, L""},
                   {9612, L"Mi&nimize the Ribbon"}};
    const struct {
        UINT id;
        const Item* items;
        int count;
    } menus[] = {{9601, customise, 8}, {9602, control, 8}};
    for (const auto& m : menus) {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(m.id)) << m.id;
        // Each menu resource holds one top-level popup, and its items are checked by position.
        ASSERT_EQ(1, menu.GetMenuItemCount());
        CMenu* popup = menu.GetSubMenu(0);
        ASSERT_NE(nullptr, popup);
        ASSERT_EQ(m.count, popup->GetMenuItemCount()) << m.id;
        for (int i = 0; i < m.count; ++i) {
            const Item& item = m.items[i];
            if (!item.id) {
                EXPECT_TRUE(popup->GetMenuState(i, MF_BYPOSITION) & MF_SEPARATOR) << m.id << " " << i;
                continue;
            }
            EXPECT_EQ(item.id, popup->GetMenuItemID(i)) << m.id << " " << i;
            CString text;
            // The text is looked up by command id, not by position, so 9612, found in both menus,
            // is read in each one.
            popup->GetMenuString(item.id, text, MF_BYCOMMAND);
            EXPECT_STREQ(item.text, text);
        }
    }
}

}  // namespace
