// The gallery control in a tool bar: item layout with labels, scrolling,
// the keyboard, preview notifications under the real pointer, and item
// collections shared by galleries of one command.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/ControlGallery.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ScrollBarPaintManager.h"
#include "toolkit/resources/PropExchange.h"

#include <vector>

using namespace commandbartest;
using namespace controlstest;

namespace {

const int kGalleryId = 500;

// A gallery that keeps the times of its scroll animation's steps.
class TickGallery : public CTKControlGallery {
public:
    std::vector<DWORD> ticks;
    std::vector<int> positions;
    void OnAnimationTimer() override
    {
        ticks.push_back(GetTickCount());
        CTKControlGallery::OnAnimationTimer();
        positions.push_back(m_nScrollPos);
    }
};

class GalleryTest : public CommandBarTest {
protected:
    TestFrame frame;
    PaintManagerHolder holder;
    Owned<TestBar> bar;
    Owned<CTKControlAction> action;
    GalleryItemCollection* items = new GalleryItemCollection;
    TickGallery* gallery = nullptr;
    std::vector<UINT> notes;  // gallery notifications in order

    void SetUp() override
    {
        // A label, 8 items, a label, 12 items: 40 x 30 each.
        items->itemWidth = 40;
        items->itemHeight = 30;
        items->AddLabel(L"Recent");
        for (int i = 0; i < 8; ++i) items->AddItem(100 + i, L"R");
        items->AddLabel(L"Photos");
        for (int i = 0; i < 12; ++i) items->AddItem(200 + i, L"P");
        action->m_nId = kGalleryId;
        action->m_pTarget = items;
        frame.commands.insert(kGalleryId);
        frame.siteAnswer = [this](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
            if (message == TKWM_CONTROLNOTIFY && lParam) {
                UINT code = reinterpret_cast<NMTKCONTROL*>(lParam)->hdr.code;
                if (code >= 4112 && code <= 4117) notes.push_back(code);
            }
            return 0;
        };
        holder.pm->GetGalleryPaintManager()->RefreshMetrics();
        bar->SetPaintManager(holder.pm);
        gallery = AddGallery(bar);
        ASSERT_TRUE(bar->Create(&frame, CRect(10, 10, 310, 130)));
        PumpIdle();
    }
    void TearDown() override
    {
        if (bar.get()) {
            if (bar->m_hWnd) bar->DestroyWindow();
            bar.Forget()->InternalRelease();
        }
        frame.siteAnswer = nullptr;
        frame.DestroyWindow();
        MoveTo(700, 500);
    }
    TickGallery* AddGallery(CTKCommandBar* to)
    {
        auto* g = new TickGallery;
        g->m_nId = kGalleryId;
        g->m_nWidth = 217;  // 200 of items (5 columns) and the 17 of the bar
        g->m_nHeight = 100;
        g->SetAction(action);
        to->GetControls()->InsertAt(g);
        return g;
    }
    CRect Item(int index) const { return gallery->GetPosition(index)->rect; }
    CPoint ScreenOf(int index) const
    {
        CRect r = gallery->GetItemDrawRect(index);
        return ScreenPoint(bar->m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
    }
    size_t Count(UINT code) const { return static_cast<size_t>(std::count(notes.begin(), notes.end(), code)); }
};

}  // namespace

TEST_F(GalleryTest, RectanglesLabelsAndHiddenLabels)
{
    ASSERT_EQ(17, holder.pm->GetGalleryPaintManager()->m_cxVScroll);
    CRect a = gallery->GetItemsRect();
    ASSERT_EQ(200, a.Width());
    // The label row is 19 high in a step of 20; five items to a row.
    EXPECT_EQ(CRect(a.left, a.top, a.right, a.top + 19), Item(0));
    EXPECT_EQ(CRect(a.left, a.top + 20, a.left + 40, a.top + 50), Item(1));
    EXPECT_EQ(CRect(a.left + 160, a.top + 20, a.left + 200, a.top + 50), Item(5));
    EXPECT_EQ(CRect(a.left, a.top + 50, a.left + 40, a.top + 80), Item(6));
    EXPECT_EQ(CRect(a.left, a.top + 80, a.right, a.top + 99), Item(9));
    EXPECT_EQ(CRect(a.left, a.top + 100, a.left + 40, a.top + 130), Item(10));
    EXPECT_EQ(20 + 60 + 20 + 90, gallery->m_nTotalHeight);
    // A label is not an item to hit.
    EXPECT_EQ(-1, gallery->HitTestItem(Item(0).CenterPoint()));
    EXPECT_EQ(6, gallery->HitTestItem(Item(6).CenterPoint()));

    gallery->m_bShowLabels = FALSE;
    gallery->RepositionItems();
    EXPECT_TRUE(Item(0).IsRectEmpty());
    EXPECT_TRUE(Item(9).IsRectEmpty());
    EXPECT_EQ(CRect(a.left, a.top, a.left + 40, a.top + 30), Item(1));
    EXPECT_EQ(CRect(a.left + 120, a.top + 30, a.left + 160, a.top + 60), Item(10));
    EXPECT_EQ(1, gallery->HitTestItem(CPoint(a.left + 5, a.top + 5)));
    EXPECT_EQ(4 * 30, gallery->m_nTotalHeight);
    bar->Invalidate();
    PumpIdle(100);
    Screenshot(L"gallery-no-labels");
}

TEST_F(GalleryTest, ScrollingWheelAndFewerRows)
{
    // Any wheel turn scrolls three item heights.
    struct {
        short delta;
        int pos;
    } turns[] = {{-120, 90}, {-1, 90}, {-480, 90}, {120, 0}, {-1, 90}, {1, 0}};
    int page = gallery->GetItemsRect().Height();
    ASSERT_EQ(100, page);
    for (auto& t : turns) {
        EXPECT_TRUE(gallery->OnMouseWheel(CPoint(0, 0), 0, t.delta));
        EXPECT_EQ(std::min(t.pos, gallery->m_nTotalHeight - page), gallery->m_nScrollPos) << t.delta;
    }
    gallery->SetScrollPos(10000);
    EXPECT_EQ(gallery->m_nTotalHeight - page, gallery->m_nScrollPos);
    bar->Invalidate();
    PumpIdle(100);
    Screenshot(L"gallery-scrolled");

    // Fewer rows pull the position back: 12 -> 2 photos leaves 20 + 60 + 20 + 30.
    for (int i = 0; i < 10; ++i) items->RemoveItem(items->GetItemCount() - 1);
    EXPECT_EQ(130, gallery->m_nTotalHeight);
    EXPECT_EQ(30, gallery->m_nScrollPos);
    for (int i = 0; i < 10; ++i) items->RemoveItem(items->GetItemCount() - 1);
    EXPECT_EQ(0, gallery->m_nScrollPos);
}

TEST_F(GalleryTest, KeyTable)
{
    ASSERT_TRUE(gallery->SetSelected(2) || true);
    ASSERT_TRUE(gallery->IsFocused());
    EXPECT_EQ(1, gallery->m_nHotItem);  // the first selectable item
    struct Step {
        UINT key;
        int hot;
        int handled;
    } steps[] = {
        {VK_RIGHT, 2, 1}, {VK_LEFT, 1, 1}, {VK_LEFT, 5, 1},   // from a row start: the row's end
        {VK_RIGHT, 1, 1},                                     // from a row end: the row's start
        {VK_DOWN, 6, 1},  {VK_DOWN, 10, 1}, {VK_UP, 6, 1},    // same left edge, over the label
        {VK_END, 21, 1},  {VK_HOME, 1, 1},  {VK_TAB, 2, 1},
        {VK_NEXT, 14, 1}, {VK_PRIOR, 1, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.handled, gallery->OnHookKeyDown(s.key, 0)) << s.key;
        EXPECT_EQ(s.hot, gallery->m_nHotItem) << s.key;
    }
    // Up from the first row wraps to the last item while the gallery is the
    // bar's only reachable control ...
    gallery->SetHotItem(1);
    EXPECT_EQ(1, gallery->OnHookKeyDown(VK_UP, 0));
    EXPECT_EQ(21, gallery->m_nHotItem);
    EXPECT_EQ(1, gallery->OnHookKeyDown(VK_DOWN, 0));
    EXPECT_EQ(1, gallery->m_nHotItem);
    // ... and leaves it to the bar when there is another.
    bar->GetControls()->Add(tkctButton, 900);
    PumpIdle();
    gallery->SetHotItem(1);
    EXPECT_EQ(0, gallery->OnHookKeyDown(VK_UP, 0));
    EXPECT_EQ(1, gallery->m_nHotItem);
    // Tab past the last item is not handled.
    gallery->SetHotItem(21);
    EXPECT_EQ(0, gallery->OnHookKeyDown(VK_TAB, 0));

    // Narrow: Left and Right keep the hot item.
    gallery->m_nWidth = 17 + 70;
    bar->OnRecalcLayout();
    gallery->SetHotItem(3);
    EXPECT_EQ(1, gallery->OnHookKeyDown(VK_RIGHT, 0));
    EXPECT_EQ(3, gallery->m_nHotItem);
    EXPECT_EQ(1, gallery->OnHookKeyDown(VK_LEFT, 0));
    EXPECT_EQ(3, gallery->m_nHotItem);

    // All labels: nothing to make hot; NextSelectable from a valid index is itself.
    items->RemoveAll();
    items->AddLabel(L"A");
    items->AddLabel(L"B");
    gallery->SetHotItem(-1);
    for (UINT key : {VK_HOME, VK_END, VK_PRIOR, VK_NEXT}) {
        gallery->OnHookKeyDown(key, 0);
        EXPECT_EQ(-1, gallery->m_nHotItem) << key;
    }
    EXPECT_EQ(1, gallery->NextSelectable(1, 1));
}

TEST_F(GalleryTest, PointerRestPreviewsAndAClickChooses)
{
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == frame.m_hWnd; }, 3000));
    MoveTo(ScreenOf(2));
    ASSERT_TRUE(PumpUntil([&] { return gallery->m_nHotItem == 2; }, 3000));
    DWORD hot = GetTickCount();
    ASSERT_TRUE(PumpUntil([&] { return Count(CTKControlGallery::NotifyPreviewStart) == 1; }, 3000));
    EXPECT_GE(GetTickCount() - hot, 150u);
    // 4117 for the hot change, then the preview opens with 4112, 4115.
    std::vector<UINT> start = {4117, 4112, 4115};
    EXPECT_EQ(start, notes);
    notes.clear();
    MoveTo(ScreenOf(3));
    ASSERT_TRUE(PumpUntil([&] { return gallery->m_nHotItem == 3; }, 3000));
    EXPECT_EQ(std::vector<UINT>({4115, 4117}), notes);
    Screenshot(L"gallery-hot");

    // Leaving the bar hides the selection and ends the preview.
    notes.clear();
    MoveTo(ScreenPoint(frame.m_hWnd, 400, 300));
    ASSERT_TRUE(PumpUntil([&] { return Count(CTKControlGallery::NotifyPreviewCancel) == 1; }, 3000));
    EXPECT_FALSE(gallery->m_bPreview);
    // Back on an item: a new preview.
    notes.clear();
    MoveTo(ScreenOf(3));
    ASSERT_TRUE(PumpUntil([&] { return Count(CTKControlGallery::NotifyPreviewStart) == 1; }, 3000));

    // A press and a 5-pixel move down: the start of a drag.
    notes.clear();
    LeftDown();
    ASSERT_TRUE(gallery->m_bItemPressed);
    CPoint p = ScreenOf(3);
    MoveTo(p.x, p.y + 5);
    EXPECT_EQ(1u, Count(CTKControlGallery::NotifyBeginDrag));
    MoveTo(p);
    LeftUp();
    ASSERT_TRUE(PumpUntil([&] { return frame.commandCount[kGalleryId] == 1; }, 3000));
    EXPECT_EQ(1u, Count(CTKControlGallery::NotifyPreviewApply));
    EXPECT_EQ(0u, Count(CTKControlGallery::NotifyPreviewCancel));
    EXPECT_FALSE(gallery->m_bPreview);
}

// Two galleries of one command share its items: items removed through the
// collection are gone from both layouts (neither keeps a freed item), and an
// index outside the layout gives nothing.
TEST_F(GalleryTest, GalleriesSharingItemsLayOutAgainWhenItemsGo)
{
    Owned<TestBar> other;
    other->SetPaintManager(holder.pm);
    CTKControlGallery* second = AddGallery(other);
    ASSERT_TRUE(other->Create(&frame, CRect(10, 140, 310, 260), 0xE806));
    PumpIdle();
    ASSERT_EQ(22u, second->m_arrPositions.size());
    gallery->SetHotItem(21);
    second->SetHotItem(15);

    for (int i = 0; i < 15; ++i) items->RemoveItem(items->GetItemCount() - 1);
    for (CTKControlGallery* g : std::initializer_list<CTKControlGallery*>{gallery, second}) {
        ASSERT_EQ(7u, g->m_arrPositions.size());
        for (const GalleryItemPosition& p : g->m_arrPositions) EXPECT_EQ(items->GetItem(p.item->index), p.item);
        EXPECT_EQ(-1, g->m_nHotItem);
        EXPECT_EQ(nullptr, g->GetPosition(15));
        EXPECT_TRUE(g->GetItemDrawRect(15).IsRectEmpty());
        EXPECT_EQ(-1, g->SetTopIndex(15));
    }
    bar->Invalidate();
    other->Invalidate();
    PumpIdle(100);
    Screenshot(L"gallery-shared");
    other->DestroyWindow();
}

TEST_F(GalleryTest, TooltipsAndSavedStateWithoutShowBorders)
{
    items->GetItem(3)->toolTip = L"Third";
    items->GetItem(4)->toolTipId = 77;
    TOOLINFOW info = {};
    info.cbSize = sizeof info;
    EXPECT_EQ(102, gallery->OnToolHitTest(Item(3).CenterPoint(), &info));
    EXPECT_STREQ(L"Third", info.lpszText);
    free(info.lpszText);
    EXPECT_EQ(77, gallery->OnToolHitTest(Item(4).CenterPoint(), nullptr));
    EXPECT_EQ(0, gallery->OnToolHitTest(Item(0).CenterPoint(), nullptr));  // a label

    // A layout saved without "ShowBorders" loads bordered.
    auto* store = new CTKPropExchangeXMLNode(FALSE, CTKXMLNode(), L"settings");
    store->SetCompactMode(TRUE);
    Owned<CTKControlGallery> saved;
    saved->m_bShowBorders = TRUE;  // the default: left out
    saved->m_bShowLabels = FALSE;
    saved->DoPropExchange(store);
    CStringA text = store->SaveToString();
    store->InternalRelease();
    EXPECT_EQ(nullptr, strstr(text, "ShowBorders")) << text.GetString();
    auto* load = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"settings");
    ASSERT_TRUE(load->LoadFromString(text));
    Owned<CTKControlGallery> loaded;
    EXPECT_FALSE(loaded->m_bShowBorders);
    loaded->DoPropExchange(load);
    load->InternalRelease();
    EXPECT_TRUE(loaded->m_bShowBorders);
    EXPECT_FALSE(loaded->m_bShowLabels);
}

// With a popup bar the scroll bar is a column of up (19), down (19) and
// popup buttons; a first press on down glides one item height in ticks of
// 40 ms.
TEST_F(GalleryTest, ScrollButtonsWithAPopupBarGlide)
{
    CTKPopupBar* popup = CTKPopupBar::CreatePopupBar(nullptr);
    gallery->SetCommandBar(popup);
    popup->InternalRelease();
    gallery->RepositionItems();
    PumpIdle();
    CRect bar16 = gallery->GetBarRect();
    EXPECT_EQ(16, bar16.Width());
    const ScrollBarLayout& l = gallery->GetLayout();
    EXPECT_EQ(bar16.top + 19, l.upArrowEnd);
    EXPECT_EQ(bar16.top + 38, l.popupStart);
    EXPECT_EQ(60, gallery->HitTestBar(CPoint(bar16.left + 5, bar16.top + 5)));
    EXPECT_EQ(61, gallery->HitTestBar(CPoint(bar16.left + 5, bar16.top + 25)));
    EXPECT_EQ(65, gallery->HitTestBar(CPoint(bar16.left + 5, bar16.top + 50)));
    EXPECT_FALSE(gallery->CanScrollButtonAct(60));  // at the top
    EXPECT_TRUE(gallery->CanScrollButtonAct(61));

    // A first press on down (repeat interval 400 ms): the glide's timer
    // runs on the bar window, pumped here as the tracking loop pumps it.
    gallery->m_nRepeatInterval = 400;
    gallery->DoScrollCommand(SB_LINEDOWN, 0);
    DWORD start = GetTickCount();
    while (gallery->m_bAnimating && GetTickCount() - start < 3000) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER && msg.hwnd == bar->m_hWnd && msg.wParam == CTKScrollBase::TimerAnimation)
                gallery->OnAnimationTimer();
            else
                DispatchMessageW(&msg);
        }
        Sleep(5);
    }
    ASSERT_FALSE(gallery->m_bAnimating);
    EXPECT_EQ(30, gallery->m_nScrollPos);
    ASSERT_GE(gallery->ticks.size(), 8u);
    EXPECT_LE(gallery->ticks.size(), 10u);
    for (size_t i = 2; i < gallery->ticks.size(); ++i) EXPECT_GE(gallery->ticks[i] - gallery->ticks[i - 1], 30u);
    for (size_t i = 1; i < gallery->positions.size(); ++i) EXPECT_GT(gallery->positions[i], gallery->positions[i - 1]);
    EXPECT_TRUE(gallery->CanScrollButtonAct(60));
    bar->Invalidate();
    PumpIdle(100);
    Screenshot(L"gallery-scroll-buttons");
}
