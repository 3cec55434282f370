// The ribbon's groups without windows: controls of fixed sizes in groups of
// one tab, laid out in a groups row of a given width. Sizes large, medium
// and small in their order, collapsing, captions that give way, galleries
// that take spare width, shared edit captions, centred columns, rows of
// control groups, the scroll offset; and the group's controls and buttons
// in the ribbon's collection.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/toolkit/RibbonSupport.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/ControlButton.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/ControlGallery.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/ribbon/RibbonControls.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroupControlPopup.h"
#include "toolkit/ribbon/RibbonGroupOption.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonTab.h"

// A button of fixed sizes: large 40 x 66, medium 64 x 22, small (and any
// other style) 22 x 22; a caption-only one 12 x 22.
class FixedRibbonButton : public CTKControlButton {
    DECLARE_DYNCREATE(FixedRibbonButton)
public:
    CSize GetSize(CDC*) override
    {
        switch (GetStyle()) {
        case tkbsIconAndCaptionBelow:
            return CSize(40, 66);
        case tkbsIconAndCaption:
            return CSize(64, 22);
        case tkbsCaption:
            return CSize(12, 22);
        default:
            return CSize(22, 22);
        }
    }
};
IMPLEMENT_DYNCREATE(FixedRibbonButton, CTKControlButton)

namespace {

using namespace ribbontest;

const int kGroupsHeight = 93;
const int kCaption = 17;

class RibbonGroupsLayoutTest : public RibbonThemeTest {
protected:
    void SetUp() override
    {
        RibbonThemeTest::SetUp();
        bar->m_nGroupsHeight = kGroupsHeight;
        ribbon->m_nGroupCaptionHeight = kCaption;
        // Every command from 1000 on has a large picture.
        BYTE* bits = nullptr;
        const CSize large = bar->GetLargeIconSize(TRUE);
        HBITMAP color = CreateDIBSection32(nullptr, large.cx, large.cy, &bits);
        memset(bits, 0x80, static_cast<size_t>(large.cx) * large.cy * 4);
        HBITMAP mask = CreateBitmap(large.cx, large.cy, 1, 1, nullptr);
        ICONINFO info = {TRUE, 0, 0, mask, color};
        icon = CreateIconIndirect(&info);
        ::DeleteObject(color);
        ::DeleteObject(mask);
        for (int id = 1000; id < 1040; ++id) images->SetIcon(IconHandle(icon), id, large);
        bar->SetImageManager(images);
        tab->m_pRibbonBar = bar;
    }
    void TearDown() override
    {
        tab->GetGroups()->RemoveAll();
        bar->GetControls()->RemoveAll();
        ::DestroyIcon(icon);
        RibbonThemeTest::TearDown();
    }

    CTKRibbonGroup* AddGroup(LPCWSTR caption = L"")
    {
        CTKRibbonGroups* groups = tab->GetGroups();
        auto* group = new CTKRibbonGroup();
        group->SetCaption(caption);
        return groups->InsertAt(groups->GetCount(), group);
    }
    // `count` buttons with large pictures (ids from `id`); the first
    // begins a group when asked.
    std::vector<CTKControl*> AddButtons(CTKRibbonGroup* group, int count, int id = 1000, int style = 0)
    {
        std::vector<CTKControl*> added;
        Owned<FixedRibbonButton> prototype;
        prototype->m_nStyle = style;
        for (int i = 0; i < count; ++i) {
            prototype->m_nId = id + i;
            added.push_back(group->Add(prototype));
        }
        return added;
    }
    void Layout(int width, CRect margins = CRect(0, 0, 0, 0))
    {
        ScreenDC dc;
        tab->GetGroups()->Reposition(dc, width, margins);
    }
    // The sizes the layout gave, "4" large, "3" medium, "2" small; "-" for
    // a collapsed group.
    static std::string Styles(CTKRibbonGroup* group)
    {
        if (group->IsReduced()) return "-";
        std::string styles;
        for (int i = 0; i < group->GetCount(); ++i) styles += char('0' + group->GetAt(i)->m_nLayoutStyle);
        return styles;
    }
    // The width the layout gave the group (its rectangle less the 5 of
    // its frame).
    static int Width(CTKRibbonGroup* group) { return group->GetRect().Width() - 5; }

    Owned<CTKImageManager> images;
    Owned<CTKRibbonTab> tab;
    HICON icon = nullptr;
};

// ---------------------------------------------------------------------------
// Sizes and collapsing

TEST_F(RibbonGroupsLayoutTest, LargeButtonsBecomeMediumColumnsFromTheRightThenSmallThenTheGroupCollapses)
{
    // Six large buttons: 6 x 40 + 4. Three medium ones share a column
    // 64 wide; three small ones one 22 wide.
    struct Case {
        const char* name;
        int allowed;       // reductions the group accepts
        int count;         // buttons
        CSize buttons;     // the bar's button size
        int width;         // of the groups row
        const char* styles;
        int groupWidth;
    } cases[] = {
        {"fits", 4, 6, CSize(0, 0), 244, "444444", 244},
        {"right column medium", 4, 6, CSize(0, 0), 243, "444333", 188},
        {"both columns medium", 4, 6, CSize(0, 0), 187, "333333", 132},
        {"right column small", 4, 6, CSize(0, 0), 131, "333222", 90},
        {"both columns small", 4, 6, CSize(0, 0), 89, "222222", 48},
        {"collapsed", 4, 6, CSize(0, 0), 47, "-", -1},
        {"no reductions stay large", 0, 6, CSize(0, 0), 47, "444444", 244},
        {"three reductions never collapse", 3, 6, CSize(0, 0), 47, "222222", 48},
        {"one control never collapses", 4, 1, CSize(0, 0), 10, "4", 44},
        // A bar button size with only its width set: the rows of small
        // buttons come from the control height.
        {"button width only", 4, 6, CSize(40, 0), 243, "444333", 188},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->m_szButtons = c.buttons;
        CTKRibbonGroup* group = AddGroup();
        group->m_nAllowReduce = c.allowed;
        AddButtons(group, c.count);
        Layout(c.width);
        EXPECT_EQ(c.styles, Styles(group));
        if (c.groupWidth >= 0) {
            EXPECT_EQ(c.groupWidth, Width(group));
        }
        // Collapsed, the popup button stands for the group; its controls
        // are hidden by the layout.
        CTKControl* popup = group->GetControlGroupPopup();
        EXPECT_EQ(group->IsReduced(), !(popup->m_dwHideFlags & tkhfWrap));
        for (int i = 0; i < group->GetCount(); ++i)
            EXPECT_EQ(group->IsReduced(), (group->GetAt(i)->m_dwHideFlags & tkhfWrap) != 0);
        if (group->IsReduced()) {
            EXPECT_EQ(group->GetRect(), popup->GetRect());
        }
        tab->GetGroups()->RemoveAll();
    }
    bar->m_szButtons = CSize(0, 0);
}

TEST_F(RibbonGroupsLayoutTest, EachStepTriesTheGroupsFromTheLastAndEveryPassStartsLarge)
{
    CTKRibbonGroup* first = AddGroup();
    CTKRibbonGroup* second = AddGroup();
    AddButtons(first, 6);
    AddButtons(second, 6, 1010);
    // Both large: 244 + 7 + 244; one pixel short.
    Layout(494);
    EXPECT_EQ("444444", Styles(first));
    EXPECT_EQ("444333", Styles(second));
    Layout(244 + 7 + 188);
    EXPECT_EQ("444444", Styles(first));
    EXPECT_EQ("444333", Styles(second));
    Layout(244 + 7 + 188 - 1);
    EXPECT_EQ("444444", Styles(first));
    EXPECT_EQ("333333", Styles(second));
    // The first group's medium step comes before the last one's small step.
    Layout(244 + 7 + 132 - 1);
    EXPECT_EQ("444333", Styles(first));
    EXPECT_EQ("333333", Styles(second));
    Layout(2000);
    EXPECT_EQ("444444", Styles(first));
    EXPECT_EQ("444444", Styles(second));
}

TEST_F(RibbonGroupsLayoutTest, AWiderCaptionGivesWayFirstButNeverForContentOf16PixelsOrLess)
{
    CTKRibbonGroup* wide = AddGroup(L"A caption much wider than two buttons");
    AddButtons(wide, 2);
    ScreenDC dc;
    const int caption = wide->GetCaptionWidth(dc);
    const int content = 2 * 40 + 4;
    ASSERT_GT(caption, content + 20);
    Layout(caption);
    EXPECT_EQ(caption, Width(wide));
    // Short by 10: the caption takes it; the buttons stay large.
    Layout(caption - 10);
    EXPECT_EQ(caption - 10, Width(wide));
    EXPECT_EQ("44", Styles(wide));
    // Down to the content only; then the buttons shrink.
    Layout(content);
    EXPECT_EQ(content, Width(wide));
    EXPECT_EQ("44", Styles(wide));
    tab->GetGroups()->RemoveAll();

    // Content of 16 (a 12-pixel caption button and the insets): the caption
    // keeps its width.
    CTKRibbonGroup* narrow = AddGroup(L"A caption much wider than two buttons");
    AddButtons(narrow, 1, 1000, tkbsCaption);
    Layout(20);
    EXPECT_EQ(caption, Width(narrow));
}

TEST_F(RibbonGroupsLayoutTest, SpareWidthGoesToOneGalleryPerPassInWholeItems)
{
    Owned<CTKControlAction> action;
    GalleryItemCollection* items = new GalleryItemCollection;
    items->itemWidth = 40;
    for (int i = 0; i < 10; ++i) items->AddItem(300 + i, L"G");
    action->m_nId = 300;
    action->m_pTarget = items;
    Owned<CTKControlGallery> prototype;
    prototype->SetAction(action);
    prototype->m_nWidth = 120;
    prototype->m_nHeight = 66;
    prototype->m_nResizable = TRUE;

    CTKRibbonGroup* first = AddGroup();
    CTKRibbonGroup* second = AddGroup();
    auto* a = static_cast<CTKControlGallery*>(first->Add(prototype));
    auto* b = static_cast<CTKControlGallery*>(second->Add(prototype));
    ASSERT_TRUE(a && b);
    CRect borders;
    b->GetBorders(borders);
    const int all = 10 * 40 + borders.left + borders.right;
    const int start = 120 + 4;
    // 95 spare: two whole items for the last gallery, none for the other.
    Layout(2 * start + 7 + 95);
    EXPECT_EQ(120, a->m_nWidth);
    EXPECT_EQ(200, b->m_nWidth);
    // Spare short of an item: nothing grows.
    Layout(2 * start + 7 + 80 + 39);
    EXPECT_EQ(200, b->m_nWidth);
    // Plenty: up to all items and no further; the other waits for the next pass.
    Layout(3000);
    EXPECT_EQ(all, b->m_nWidth);
    EXPECT_EQ(120, a->m_nWidth);
    Layout(3000);
    EXPECT_EQ(all, a->m_nWidth);
}

TEST_F(RibbonGroupsLayoutTest, StackedEditsShareTheWidestCaptionWidth)
{
    CTKRibbonGroup* group = AddGroup();
    Owned<CTKControlEdit> prototype;
    prototype->m_nWidth = 150;
    prototype->SetShowLabel(TRUE);
    prototype->SetCaption(L"A");
    auto* shortCaption = static_cast<CTKControlEdit*>(group->Add(prototype));
    prototype->SetCaption(L"A much longer caption");
    auto* longCaption = static_cast<CTKControlEdit*>(group->Add(prototype));
    Layout(1000);
    ASSERT_EQ(shortCaption->GetRect().left, longCaption->GetRect().left);
    ASSERT_LT(shortCaption->GetRect().top, longCaption->GetRect().top);
    EXPECT_GT(longCaption->m_nLabelWidth, 0);
    EXPECT_EQ(longCaption->m_nLabelWidth, shortCaption->m_nLabelWidth);
    // Switched off, each keeps its own.
    group->m_bAlignEditCaptions = FALSE;
    Layout(1000);
    EXPECT_LT(shortCaption->m_nLabelWidth, longCaption->m_nLabelWidth);
}

TEST_F(RibbonGroupsLayoutTest, ACentredColumnOfThreeSpreadsItsSpareHeight)
{
    // The column area is the groups row less 7, the caption and 3: here 30
    // more than three small buttons.
    bar->m_nGroupsHeight = 3 * 22 + 30 + 3 + kCaption + 7;
    CTKRibbonGroup* group = AddGroup();
    group->m_bControlsCentering = TRUE;
    std::vector<CTKControl*> small = AddButtons(group, 3, 1000, tkbsIcon);
    Layout(1000, CRect(10, 5, 0, 0));
    const int top = 5 + 2;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(top + 22 * k + 7 * (k + 1), small[k]->GetRect().top) << k;
    // Centred across a wider caption too.
    group->SetCaption(L"A caption much wider than the column");
    Layout(1000, CRect(10, 5, 0, 0));
    ScreenDC dc;
    const int inset = (group->GetCaptionWidth(dc) - (22 + 4)) / 2 + 2;
    EXPECT_EQ(10 + inset + 2, small[0]->GetRect().left);
}

// ---------------------------------------------------------------------------
// Rows of control groups

TEST_F(RibbonGroupsLayoutTest, ControlGroupsFlowInTwoRowsThenBalanceIntoThree)
{
    // Three control groups of two 22-pixel buttons.
    CTKRibbonGroup* group = AddGroup();
    group->m_bControlsGrouping = TRUE;
    std::vector<CTKControl*> buttons = AddButtons(group, 6);
    for (int i : {0, 2, 4}) buttons[i]->m_bBeginGroup = TRUE;
    auto rowTops = [&] {
        std::vector<int> tops;
        for (CTKControl* c : buttons) tops.push_back(c->GetRect().top);
        return tops;
    };
    // Two rows by half the single row (the first control group, then the
    // others), spread down the 67-pixel content: gaps 8 and 7.
    Layout(1000);
    EXPECT_EQ((std::vector<int>{10, 10, 39, 39, 39, 39}), rowTops());
    EXPECT_TRUE(buttons[2]->m_bRowStart);
    EXPECT_FALSE(buttons[4]->m_bRowStart);
    EXPECT_EQ(100, Width(group));
    // Short of that: three rows, one control group each.
    Layout(99);
    EXPECT_EQ((std::vector<int>{2, 2, 24, 24, 46, 46}), rowTops());
    EXPECT_EQ(53, Width(group));
    // An explicit wrap (Flags 0x80) decides the rows.
    buttons[4]->SetFlags(tkcfWrapRow);
    Layout(1000);
    EXPECT_EQ((std::vector<int>{10, 10, 10, 10, 39, 39}), rowTops());

    // Four control groups balance by the smallest limit giving three rows.
    buttons[4]->SetFlags(0);
    Owned<FixedRibbonButton> prototype;
    prototype->m_nId = 1020;
    prototype->m_bBeginGroup = TRUE;
    buttons.push_back(group->Add(prototype));
    Layout(99);
    const std::vector<int> tops = rowTops();
    EXPECT_EQ(2, tops[0]);
    EXPECT_EQ(46, tops.back());
    EXPECT_EQ(3, int(std::count_if(buttons.begin(), buttons.end(), [](CTKControl* c) { return c->m_bRowStart; })));
}

// ---------------------------------------------------------------------------
// The groups row

TEST_F(RibbonGroupsLayoutTest, TheScrollOffsetIsClampedAndEachEndButtonShowsOnlyWithSomethingThere)
{
    CTKRibbonGroups* groups = tab->GetGroups();
    Layout(100);
    EXPECT_FALSE(groups->m_bScrollLeft);
    EXPECT_FALSE(groups->m_bScrollRight);

    for (int g = 0; g < 2; ++g) {
        CTKRibbonGroup* group = AddGroup();
        group->m_nAllowReduce = 0;
        AddButtons(group, 3, 1000 + 10 * g);  // 124 wide, never smaller
    }
    const int spacing = ribbon->m_nGroupSpacing;
    const int total = -7 + 2 * (spacing + 124 + 5);
    struct Case {
        int requested;
        int width;
        int offset;
        BOOL left, right;
    } cases[] = {
        {0, 200, 0, FALSE, TRUE},
        {30, 200, 30, TRUE, TRUE},
        {5000, 200, total - (200 - 4), TRUE, FALSE},
        {-20, 200, 0, FALSE, TRUE},
        {50, total + 10, 0, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        groups->m_nScrollPos = c.requested;
        Layout(c.width, CRect(4, 3, 0, 0));
        EXPECT_EQ(c.offset, groups->m_nScrollPos);
        EXPECT_EQ(c.left, groups->m_bScrollLeft);
        EXPECT_EQ(c.right, groups->m_bScrollRight);
        EXPECT_EQ(4 - c.offset, groups->GetAt(0)->GetRect().left);
        EXPECT_EQ(4 - c.offset + spacing + 124 + 5, groups->GetAt(1)->GetRect().left);
        EXPECT_EQ(3, groups->GetAt(1)->GetRect().top);
    }
    EXPECT_EQ(groups->GetAt(1), groups->HitTest(groups->GetAt(1)->GetRect().CenterPoint()));
    EXPECT_EQ(nullptr, groups->HitTest(CPoint(-500, 10)));
}

// ---------------------------------------------------------------------------
// The group's controls and buttons in the ribbon's collection

TEST_F(RibbonGroupsLayoutTest, CopiesJoinTheGroupJustBeforeItsOptionButton)
{
    CTKControls* controls = bar->GetControls();
    const int before = controls->GetCount();
    CTKRibbonGroup* first = AddGroup(L"First");
    CTKRibbonGroup* second = AddGroup(L"Second");
    // Each group put its option and popup buttons at the end.
    EXPECT_EQ(first->GetControlGroupOption(), controls->GetAt(before));
    EXPECT_EQ(first->GetControlGroupPopup(), controls->GetAt(before + 1));
    EXPECT_EQ(second->GetControlGroupPopup(), controls->GetAt(before + 3));
    EXPECT_EQ(L"First", first->GetControlGroupPopup()->GetCaption());

    Owned<FixedRibbonButton> prototype;
    prototype->m_nId = 1000;
    CTKControl* a = first->Add(prototype);
    prototype->m_nId = 1001;
    CTKControl* b = first->Add(prototype, 0);
    prototype->m_nId = 1002;
    CTKControl* c = first->Add(prototype, 99);
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(static_cast<CTKControl*>(prototype), a);
    EXPECT_EQ(nullptr, prototype->m_pRibbonGroup);
    // In the group: b, a, c; in the bar the same, then the option button.
    const CTKControl* expected[] = {b, a, c, first->GetControlGroupOption()};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(expected[i], controls->GetAt(before + i)) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i, first->IndexOf(first->GetAt(i)));
    prototype->m_nId = 1003;
    CTKControl* other = second->Add(prototype);
    EXPECT_EQ(-1, first->IndexOf(other));
    EXPECT_EQ(0, second->IndexOf(other));

    first->Remove(a);
    EXPECT_EQ(2, first->GetCount());
    EXPECT_EQ(nullptr, controls->FindControl(1000));
    // Removed from the ribbon's collection, the control leaves its group.
    Owned<CTKRibbonControls> ribbonControls;
    EXPECT_TRUE(ribbonControls->IsKeptOnRemoveAll(first->GetControlGroupOption()));
    EXPECT_TRUE(ribbonControls->IsKeptOnRemoveAll(first->GetControlGroupPopup()));
    EXPECT_FALSE(ribbonControls->IsKeptOnRemoveAll(b));
    EXPECT_FALSE(ribbonControls->ShouldSerializeControl(b));

    // Hiding a group hides its popup button whichever tab is shown.
    EXPECT_TRUE(first->GetControlGroupPopup()->IsVisible(tkhfWrap | tkhfRibbonTab));
    first->m_bVisible = FALSE;
    EXPECT_FALSE(first->GetControlGroupPopup()->IsVisible(tkhfWrap | tkhfRibbonTab));
    first->m_bVisible = TRUE;

    // Removing the groups takes their controls and buttons out of the bar.
    tab->GetGroups()->RemoveAll();
    EXPECT_EQ(before, controls->GetCount());
}

TEST_F(RibbonGroupsLayoutTest, TheOptionButtonSitsInTheCaptionCornerOnlyWhenAskedAndNotCollapsed)
{
    CTKRibbonGroup* group = AddGroup(L"Font");
    AddButtons(group, 6);
    CTKControl* option = group->GetControlGroupOption();
    Layout(1000, CRect(0, 3, 0, 0));
    EXPECT_TRUE(option->m_dwHideFlags & tkhfHidden);
    group->m_bShowOptionButton = TRUE;
    Layout(1000, CRect(0, 3, 0, 0));
    const CRect r = group->GetRect();
    EXPECT_FALSE(option->m_dwHideFlags & (tkhfHidden | tkhfWrap));
    EXPECT_EQ(CRect(r.right - kCaption - 1, r.bottom - kCaption, r.right - 3, r.bottom - 3), option->GetRect());
    EXPECT_EQ(kGroupsHeight - 7, r.Height());
    Layout(30, CRect(0, 3, 0, 0));
    ASSERT_TRUE(group->IsReduced());
    EXPECT_TRUE(option->m_dwHideFlags & tkhfWrap);
    EXPECT_FALSE(group->IsOptionButtonVisible());
}

TEST_F(RibbonGroupsLayoutTest, CopiedGroupsAndPopupButtonsKeepOrFindTheirGroup)
{
    CTKRibbonGroup* source = AddGroup(L"Clipboard");
    source->m_nId = 77;
    source->m_bControlsGrouping = TRUE;
    AddButtons(source, 2);
    Owned<CTKRibbonTab> copyTab;
    copyTab->m_pRibbonBar = bar;
    copyTab->GetGroups()->Copy(tab->GetGroups());
    CTKRibbonGroup* copy = copyTab->GetGroups()->GetAt(0);
    ASSERT_TRUE(copy);
    EXPECT_EQ(77, copy->GetId());
    EXPECT_EQ(L"Clipboard", copy->GetCaption());
    EXPECT_TRUE(copy->IsControlsGrouping());
    EXPECT_EQ(copyTab->GetGroups(), copy->m_pGroups);
    ASSERT_EQ(2, copy->GetCount());
    EXPECT_EQ(1000, copy->GetAt(0)->m_nId);
    EXPECT_EQ(copy, copy->GetAt(0)->m_pRibbonGroup);
    EXPECT_NE(source->GetAt(0), copy->GetAt(0));
    copyTab->GetGroups()->RemoveAll();

    // A popup button copied within one ribbon keeps the source's group.
    CTKRibbonGroupControlPopup* popup = source->GetControlGroupPopup();
    popup->m_nId = 77;
    auto* clone = static_cast<CTKRibbonGroupControlPopup*>(popup->Clone());
    EXPECT_EQ(source, clone->m_pGroup);
    clone->InternalRelease();
    auto* inBar = static_cast<CTKRibbonGroupControlPopup*>(bar->GetControls()->AddClone(popup));
    EXPECT_EQ(source, inBar->m_pGroup);

    // Copied into another ribbon it takes that ribbon's group of its id.
    Owned<CTKRibbonBar> other;
    RibbonTabs otherTabs;
    other->m_pTabManager = &otherTabs;
    auto* otherTab = new CTKRibbonTab();
    otherTabs.AddItem(0, otherTab);
    otherTab->m_pRibbonBar = other;
    auto* elsewhere = new CTKRibbonGroup();
    elsewhere->m_nId = 77;
    otherTab->GetGroups()->InsertAt(0, elsewhere);
    auto* moved = static_cast<CTKRibbonGroupControlPopup*>(other->GetControls()->AddClone(popup));
    EXPECT_EQ(elsewhere, moved->m_pGroup);
    popup->m_nId = 78;
    moved->Copy(popup);
    EXPECT_EQ(nullptr, moved->m_pGroup);
    otherTabs.DeleteAllItems();
    other->GetControls()->RemoveAll();
}

TEST_F(RibbonGroupsLayoutTest, ButtonsWithAStyleOfTheirOwnCollapseInsteadOfLoopingForever)
{
    // Their size never changes with the layout's style: no step may count
    // as a reduction, or the row never fits.
    CTKRibbonGroup* group = AddGroup(L"Styles");
    AddButtons(group, 6, 1000, tkbsIconAndCaptionBelow);
    Layout(100);
    EXPECT_EQ("-", Styles(group));
    Layout(400);
    EXPECT_EQ("000000", Styles(group));
    for (int i = 0; i < group->GetCount(); ++i) EXPECT_EQ(tkbsIconAndCaptionBelow, group->GetAt(i)->GetStyle());
}

}  // namespace
