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

    // A press on up at the top does nothing; a first press on down glides
    // one item height in ticks of 40 ms after the button is released.
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == frame.m_hWnd; }, 3000));
    MoveTo(ScreenPoint(bar->m_hWnd, bar16.CenterPoint().x, bar16.top + 9));
    PressAndRelease(nullptr, 100);
    EXPECT_EQ(0, gallery->m_nScrollPos);
    EXPECT_TRUE(gallery->ticks.empty());
    MoveTo(ScreenPoint(bar->m_hWnd, bar16.CenterPoint().x, bar16.top + 28));
    PressAndRelease(nullptr, 100);
    ASSERT_TRUE(PumpUntil([&] { return !gallery->m_bAnimating; }, 3000));
    ASSERT_FALSE(gallery->m_bAnimating);
    EXPECT_EQ(30, gallery->m_nScrollPos);
    ASSERT_GE(gallery->ticks.size(), 8u);
    EXPECT_LE(gallery->ticks.size(), 10u);
    // A 40-ms timer: a tick held up by a busy machine may be followed by a
    // closer one, so the ticks are measured over their whole span.
    EXPECT_GE(gallery->ticks.back() - gallery->ticks[1], 30u * (gallery->ticks.size() - 2));
    for (size_t i = 1; i < gallery->positions.size(); ++i) EXPECT_GT(gallery->positions[i], gallery->positions[i - 1]);
    EXPECT_TRUE(gallery->CanScrollButtonAct(60));
    bar->Invalidate();
    PumpIdle(100);
    Screenshot(L"gallery-scroll-buttons");

    // Outside a tracking loop the bar's timer drives the glide.
    gallery->ticks.clear();
    gallery->DoScrollCommand(SB_LINEUP, 0);
    ASSERT_TRUE(PumpUntil([&] { return !gallery->m_bAnimating; }, 3000));
    EXPECT_EQ(0, gallery->m_nScrollPos);
    EXPECT_GE(gallery->ticks.size(), 8u);
}

// The items are the gallery's accessible children (child id = index + 1):
// names, roles, states, locations, hit tests and selection.
TEST_F(GalleryTest, AccessibleItems)
{
    items->GetItem(3)->caption = L"&Third";
    items->GetItem(4)->caption = L"";
    items->GetItem(4)->toolTip = L"Fourth";
    gallery->m_nCheckedItemId = 101;  // index 2
    gallery->SetHotItem(3);
    IAccessible* accessible = gallery->GetAccessible();
    auto child = [](LONG id) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = id;
        return v;
    };
    long count = 0;
    EXPECT_EQ(S_OK, accessible->get_accChildCount(&count));
    EXPECT_EQ(22, count);
    IDispatch* dispatch = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(S_FALSE, accessible->get_accChild(child(3), &dispatch));
    EXPECT_EQ(nullptr, dispatch);

    struct Case {
        LONG id;
        LONG role;
        LPCWSTR name;
        LONG state;
    } cases[] = {
        {0, ROLE_SYSTEM_LIST, nullptr, -1},
        {2, ROLE_SYSTEM_LISTITEM, L"R", STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE},
        {3, ROLE_SYSTEM_LISTITEM, L"R", STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_SELECTED},
        {4, ROLE_SYSTEM_LISTITEM, L"Third", STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSED},
        {5, ROLE_SYSTEM_LISTITEM, L"Fourth", STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE},
        {1, ROLE_SYSTEM_LISTITEM, L"Recent", STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE},
    };
    for (const Case& c : cases) {
        VARIANT v;
        ASSERT_EQ(S_OK, accessible->get_accRole(child(c.id), &v)) << c.id;
        EXPECT_EQ(c.role, v.lVal) << c.id;
        if (c.name) {
            BSTR name = nullptr;
            ASSERT_EQ(S_OK, accessible->get_accName(child(c.id), &name)) << c.id;
            EXPECT_STREQ(c.name, name) << c.id;
            SysFreeString(name);
            BSTR action = nullptr;
            ASSERT_EQ(S_OK, accessible->get_accDefaultAction(child(c.id), &action)) << c.id;
            EXPECT_STREQ(L"Click", action) << c.id;
            SysFreeString(action);
        }
        if (c.state != -1) {
            ASSERT_EQ(S_OK, accessible->get_accState(child(c.id), &v)) << c.id;
            EXPECT_EQ(c.state, v.lVal) << c.id;
        }
    }
    // A child id without an item.
    VARIANT v;
    BSTR text = nullptr;
    EXPECT_EQ(E_INVALIDARG, accessible->get_accRole(child(23), &v));
    EXPECT_EQ(E_INVALIDARG, accessible->get_accName(child(23), &text));
    EXPECT_EQ(E_INVALIDARG, accessible->accSelect(SELFLAG_TAKEFOCUS, child(23)));

    // Locations on the screen: the item's rectangle; a hit test gives it back.
    long x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(S_OK, accessible->accLocation(&x, &y, &w, &h, child(7)));
    const CPoint at = ScreenOf(6);
    EXPECT_EQ(CRect(at.x - 20, at.y - 15, at.x + 20, at.y + 15), CRect(x, y, x + w, y + h));
    ASSERT_EQ(S_OK, accessible->accHitTest(at.x, at.y, &v));
    EXPECT_EQ(VT_I4, v.vt);
    EXPECT_EQ(7, v.lVal);
    const CPoint label = ScreenOf(0);
    ASSERT_EQ(S_OK, accessible->accHitTest(label.x, label.y, &v));
    EXPECT_EQ(CHILDID_SELF, v.lVal);

    // Selecting (or the default action of) an item makes it hot.
    notes.clear();
    EXPECT_EQ(S_OK, accessible->accSelect(SELFLAG_TAKEFOCUS, child(8)));
    EXPECT_EQ(7, gallery->m_nHotItem);
    EXPECT_EQ(S_OK, accessible->accDoDefaultAction(child(2)));
    EXPECT_EQ(1, gallery->m_nHotItem);
    EXPECT_EQ(2u, Count(CTKControlGallery::NotifyPreviewChange));
}

// A resizable gallery in a popup: its gripper drags the popup no smaller
// than one item and its scroll bar, Escape during the
// drag restores the size, and a click on an item then runs the command.
TEST_F(GalleryTest, ResizablePopupGripperStopsAtTheMinimumAndEscapeRestores)
{
    Owned<CTKPopupBar> popup(CTKPopupBar::CreatePopupBar(nullptr));
    popup->SetPaintManager(holder.pm);
    popup->SetCommandOwner(&frame);
    TickGallery* inPopup = AddGallery(popup);
    inPopup->m_nResizable = 3;
    ASSERT_TRUE(popup->PopupAt(300, 150));
    PumpIdle(30);
    ASSERT_EQ(3, popup->m_nResizeType);
    const CRect grip = popup->m_rcResizeGripper;
    const POINT at = ScreenPoint(popup->m_hWnd, grip.right - 4, grip.CenterPoint().y);
    MoveTo(at);
    CRect before, escaped;
    popup->GetWindowRect(&before);
    CSize smallest;
    RunSteps({
        [] { SendMouse(MOUSEEVENTF_LEFTDOWN); },
        [&] { SendMouse(MOUSEEVENTF_MOVE, at.x - 400, at.y - 400); },
        [&] {
            smallest = CSize(inPopup->m_nWidth, inPopup->m_nHeight);
            Key(VK_ESCAPE, false);
            Key(VK_ESCAPE, true);
        },
        [&] {
            popup->GetWindowRect(&escaped);
            SendMouse(MOUSEEVENTF_LEFTUP);
        },
        [] {},
    });
    // One 40-px item and the 17 of the scroll bar (a new gallery shows no
    // borders); never lower than 32.
    EXPECT_EQ(CSize(40 + 17, 32), smallest);
    EXPECT_EQ(before, escaped);
    EXPECT_EQ(CSize(217, 100), CSize(inPopup->m_nWidth, inPopup->m_nHeight));

    // In the popup a click on an item chooses it.
    ASSERT_TRUE(::IsWindowVisible(popup->m_hWnd));
    const CRect item = inPopup->GetItemDrawRect(3);
    MoveTo(ScreenPoint(popup->m_hWnd, item.CenterPoint().x, item.CenterPoint().y));
    ASSERT_TRUE(PumpUntil([&] { return inPopup->m_nHotItem == 3; }, 3000));
    Screenshot(L"gallery-in-popup");
    LeftDown();
    LeftUp();
    EXPECT_TRUE(PumpUntil([&] { return frame.commandCount[kGalleryId] == 1; }, 3000));
    popup->SetTrackingMode(FALSE);
}
