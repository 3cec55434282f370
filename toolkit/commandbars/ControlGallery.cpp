/*
 * Lays out, scrolls, draws and drives a gallery, a grid of items held in a GalleryItemCollection
 * that the control reaches through its action's target. Several galleries can share one
 * collection: each attaches itself, and the collection calls OnItemsChanged or OnItemsGone so the
 * gallery drops or rebuilds m_arrPositions, an array kept parallel to the item indices.
 * RepositionItems places items in unscrolled coordinates; drawing, hit testing and the
 * accessibility code subtract m_nScrollPos when they use them. Scrolling can run as a timer
 * animation on the parent bar's window, and mouse and keyboard handlers keep one hot item that
 * also drives the preview notifications. When the control is shown as a button, most handlers
 * defer to CTKControlPopup.
 */
#include "toolkit/commandbars/ControlGallery.h"

#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/ControlComboBoxPopup.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ScrollBarPaintManager.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/resources/PropExchange.h"
#include "toolkit/themes/PaintManager.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Items

CSize GalleryItem::GetItemSize() const
{
    // An item without a collection reports 0 x 0. RepositionItems turns a width of 0 into the full
    // row width.
    return collection ? CSize(collection->itemWidth, collection->itemHeight) : CSize(0, 0);
}

void GalleryItem::DrawItem(CDC* dc, CTKControlGallery* gallery, CRect rect, BOOL enabled, BOOL hot, BOOL pressed,
                           BOOL checked)
{
    CTKPaintManager* pm = gallery->GetPaintManager();
    if (!pm) return;
    // Labels are drawn entirely by the gallery painter, with no state rectangle and no item text
    // here.
    if (isLabel) {
        if (CTKControlGalleryPaintManager* painter = gallery->GetGalleryPaintManager()) painter->DrawLabel(dc, this, rect);
        return;
    }
    // The rectangle is highlighted when the item is hot or pressed. The text colour below asks for
    // "hot" only when the item is not pressed, so the pressed look wins.
    pm->DrawStateRectangle(dc, rect, hot || pressed, pressed, enabled, checked, FALSE, tkbtNormal, tkbpPopup);
    COLORREF text = pm->GetStateTextColor(hot && !pressed, pressed, enabled, checked, FALSE, tkbtNormal, tkbpPopup);
    // The font, and the background mode at 246, are restored at 249–250, so the DC leaves as it
    // came.
    HGDIOBJ old = dc->SelectObject(pm->m_fontRegular.GetSafeHandle());
    dc->SetTextColor(text);
    int mode = dc->SetBkMode(TRANSPARENT);
    CRect r = rect;
    ::DrawTextW(*dc, caption, caption.GetLength(), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
    dc->SetBkMode(mode);
    dc->SelectObject(old);
}

GalleryItemCollection::GalleryItemCollection() {}

GalleryItemCollection::~GalleryItemCollection()
{
    // Each gallery is told through a copy of the list, so the loop holds even if a handler changes
    // m_galleries. Galleries clear their positions, which hold item pointers, before the items are
    // deleted.
    for (CTKControlGallery* gallery : std::vector<CTKControlGallery*>(m_galleries)) gallery->OnItemsGone(this);
    for (GalleryItem* item : m_items) delete item;
}

GalleryItem* GalleryItemCollection::AddItem(int id, LPCWSTR caption)
{
    // The new item's index is the count before the push, so it equals its place in m_items.
    // ItemsChanged makes every attached gallery lay it out.
    auto* item = new GalleryItem;
    item->id = id;
    item->caption = caption;
    item->index = GetItemCount();
    item->collection = this;
    m_items.push_back(item);
    ItemsChanged();
    return item;
}

GalleryItem* GalleryItemCollection::AddLabel(LPCWSTR caption)
{
    // A label has id 0. It is flagged after AddItem has notified, so the second ItemsChanged lets
    // the galleries lay it out as a 20-px label row instead of a grid cell.
    GalleryItem* item = AddItem(0, caption);
    item->isLabel = TRUE;
    ItemsChanged();
    return item;
}

void GalleryItemCollection::RemoveItem(int index)
{
    // Indices out of range, including -1, are ignored.
    if (index < 0 || index >= GetItemCount()) return;
    GalleryItem* item = m_items[static_cast<size_t>(index)];
    m_items.erase(m_items.begin() + index);
    // The later items are renumbered so that index matches the vector place again; removing item 1
    // of [0,1,2] makes the old item 2 index 1.
    for (int i = index; i < GetItemCount(); ++i) m_items[static_cast<size_t>(i)]->index = i;
    // The galleries forget the item before it goes.
    ItemsChanged();
    delete item;
}

void GalleryItemCollection::RemoveAll()
{
    std::vector<GalleryItem*> items;
    // The swap empties m_items before notifying, so galleries rebuild from zero items and drop
    // their pointers before the old items are deleted.
    items.swap(m_items);
    ItemsChanged();
    for (GalleryItem* item : items) delete item;
}

GalleryItem* GalleryItemCollection::GetItem(int index) const
{
    // Returns null for any index out of range, so callers can pass -1 or a stale index.
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

BOOL GalleryItemCollection::DrawItemHook(CDC*, CTKControlGallery*, GalleryItem*, CRect, BOOL, BOOL, BOOL, BOOL)
{
    // FALSE lets the item draw itself (see DrawItems). A collection that paints an item on its own
    // returns TRUE.
    return FALSE;
}

void GalleryItemCollection::AttachGallery(CTKControlGallery* gallery)
{
    // A gallery is attached at most once; DetachGallery's erase-remove takes out every copy
    // anyway.
    if (std::find(m_galleries.begin(), m_galleries.end(), gallery) == m_galleries.end()) m_galleries.push_back(gallery);
}

void GalleryItemCollection::DetachGallery(CTKControlGallery* gallery)
{
    m_galleries.erase(std::remove(m_galleries.begin(), m_galleries.end(), gallery), m_galleries.end());
}

void GalleryItemCollection::ItemsChanged()
{
    // A copy of the list again, because OnItemsChanged runs layout and redraw code while the loop
    // is active.
    for (CTKControlGallery* gallery : std::vector<CTKControlGallery*>(m_galleries)) gallery->OnItemsChanged();
}

// ---------------------------------------------------------------------------
// Gallery: construction, items and geometry

IMPLEMENT_SERIAL(CTKControlGallery, CTKControlPopup, VERSIONABLE_SCHEMA | 38)

CTKControlGallery::CTKControlGallery()
    : m_nCheckedItemId(-1), m_nHotItem(-1), m_bSelectionHidden(FALSE), m_bItemPressed(FALSE), m_ptPress(0, 0),
      m_nScrollPos(0), m_nScrollTarget(0), m_dScrollStep(0.0), m_bKeyboardSelected(FALSE), m_nTotalHeight(0),
      m_bShowLabels(TRUE), m_bShowScrollBar(TRUE), m_bShowBorders(FALSE), m_rcMargin(0, 0, 0, 0), m_bPreview(FALSE),
      m_nResizable(0)
{
    m_nType = tkctGallery;
    // These sizes are the fixed grid size GetSize returns when the control is not shown as a
    // button.
    m_nWidth = 120;
    m_nHeight = 60;
    m_dwFlags |= 0x40;  // tooltips also in popup bars
}

CTKControlGallery::~CTKControlGallery()
{
    // Detaching keeps the collection from calling into a deleted gallery when its items change or
    // it is destroyed.
    if (m_pAttached) m_pAttached->DetachGallery(this);
}

BOOL CTKControlGallery::IsShownAsButton() const
{
    // Layout style 4 or style 2 turns the gallery into a drop-down button: no grid is laid out,
    // hit-tested or drawn.
    return m_nLayoutStyle == 4 || GetStyle() == 2;
}

GalleryItemCollection* CTKControlGallery::GetItems() const
{
    // The collection is the action's target. dynamic_cast yields null for any other target, and
    // every item query then reports zero items.
    return m_pAction ? dynamic_cast<GalleryItemCollection*>(m_pAction->m_pTarget) : nullptr;
}

int CTKControlGallery::GetItemCount() const
{
    GalleryItemCollection* items = GetItems();
    return items ? items->GetItemCount() : 0;
}

GalleryItem* CTKControlGallery::GetItem(int index) const
{
    GalleryItemCollection* items = GetItems();
    return items ? items->GetItem(index) : nullptr;
}

const GalleryItemPosition* CTKControlGallery::GetPosition(int index) const
{
    // m_arrPositions runs parallel to the item indices but can be shorter, for example after
    // OnItemsChanged cleared it. Out of range gives null.
    return index >= 0 && index < static_cast<int>(m_arrPositions.size()) ? &m_arrPositions[static_cast<size_t>(index)]
                                                                          : nullptr;
}

void CTKControlGallery::OnItemsChanged()
{
    // Positions are cleared first because they hold item pointers that may already be deleted. A
    // hot item past the new count is dropped.
    m_arrPositions.clear();
    if (m_nHotItem >= GetItemCount()) m_nHotItem = -1;
    RepositionItems();
    if (m_pParent && m_pParent->m_hWnd) RedrawParent(FALSE);
}

void CTKControlGallery::OnItemsGone(GalleryItemCollection* items)
{
    // Only the collection the gallery is attached to counts. No DetachGallery is called here,
    // since that collection is being destroyed.
    if (m_pAttached != items) return;
    m_pAttached = nullptr;
    m_arrPositions.clear();
    m_nHotItem = -1;
}

CTKControlGalleryPaintManager* CTKControlGallery::GetGalleryPaintManager() const
{
    CTKPaintManager* pm = GetPaintManager();
    return pm ? pm->GetGalleryPaintManager() : nullptr;
}

CTKScrollBarPaintManager* CTKControlGallery::GetBarPaintManager() const
{
    // The scroll-bar base asks for its painter through this call; the gallery painter serves as
    // that painter.
    return GetGalleryPaintManager();
}

BOOL CTKControlGallery::HasBottomSeparator() const
{
    // The separator appears only in popup bars and only when the gallery has no border of its own.
    if (!m_pParent || m_pParent->GetType() != tkbtPopup || m_bShowBorders) return FALSE;
    CTKControls* controls = m_pParent->GetControls();
    if (!controls) return FALSE;
    int next = controls->FindNextNavigable(m_nIndex, 1, FALSE);
    // A navigable control after the gallery means the separator is needed; a result at or before
    // m_nIndex means none follows.
    return next > m_nIndex;
}

void CTKControlGallery::GetBorders(CRect& borders) const
{
    // The sides are 1 px with borders on, then the scroll strip is added on the right. Example:
    // borders on, a ribbon (m_pCommandBar) with no painter, and a separator give (1,1,17,2); a
    // margin of 2 on every side makes it (3,3,19,4).
    int b = m_bShowBorders ? 1 : 0;
    borders.SetRect(b, b, b, b);
    if (m_pParent) {
        if (m_bShowScrollBar) {
            CTKControlGalleryPaintManager* painter = GetGalleryPaintManager();
            if (m_pCommandBar)
                borders.right += painter ? painter->m_nScrollWidth : 16;
            else
                borders.right += painter ? painter->m_cxVScroll : ::GetSystemMetrics(SM_CXVSCROLL);
        }
        // This assigns rather than adds, so the separator's 2 px replace the 1-px bottom border.
        if (HasBottomSeparator()) borders.bottom = 2;
    }
    borders.left += m_rcMargin.left;
    borders.top += m_rcMargin.top;
    borders.right += m_rcMargin.right;
    borders.bottom += m_rcMargin.bottom;
}

CRect CTKControlGallery::GetItemsRect() const
{
    CRect borders;
    GetBorders(borders);
    // The items area is the control rectangle less GetBorders, in bar coordinates and unscrolled.
    CRect r = m_rcRect;
    r.left += borders.left;
    r.top += borders.top;
    r.right -= borders.right;
    r.bottom -= borders.bottom;
    return r;
}

CSize CTKControlGallery::GetSize(CDC* dc)
{
    if (IsShownAsButton()) {
        // The fixed size is zeroed for the call, so the popup base measures the button's natural
        // size, and it is then restored.
        int width = m_nWidth, height = m_nHeight;
        m_nWidth = m_nHeight = 0;
        CSize size = CTKControlPopup::GetSize(dc);
        m_nWidth = width;
        m_nHeight = height;
        return size;
    }
    int width = m_nWidth;
    // A resizable grid never reports less than its customize minimum width.
    if (m_nResizable) width = std::max(width, GetCustomizeMinWidth());
    return CSize(width, m_nHeight);
}

BOOL CTKControlGallery::IsCustomizeResizeAllow() const
{
    // Resizing is offered only for a grid form that has items, and then only as m_nResizable says.
    return IsShownAsButton() || GetItemCount() == 0 ? FALSE : m_nResizable;
}

int CTKControlGallery::GetCustomizeMinWidth() const
{
    GalleryItemCollection* items = GetItems();
    if (!m_pParent || !items) return 0;
    if (m_pParent->GetType() == tkbtPopup) {
        auto* popup = dynamic_cast<CTKPopupBar*>(m_pParent);
        auto* opener = popup ? dynamic_cast<CTKControlGallery*>(popup->m_pControlPopup) : nullptr;
        // In a popup opened by another gallery, the minimum width is the opener's width, so the
        // drop-down is at least as wide as the control it came from.
        if (opener && opener != this) return opener->GetRect().Width();
    }
    CRect borders;
    GetBorders(borders);
    // Otherwise the minimum is one item (at least 16 px) plus the borders; itemWidth 10 with
    // borders of 1 and 17 gives 34.
    return std::max(16, items->itemWidth) + borders.left + borders.right;
}

int CTKControlGallery::GetCustomizeMinHeight() const
{
    GalleryItemCollection* items = GetItems();
    if (!m_pParent || !items) return 0;
    CRect borders;
    GetBorders(borders);
    // The height is at least 32 px, or one item plus borders if that is more.
    return std::max(32, static_cast<int>(items->itemHeight + borders.top + borders.bottom));
}

BOOL CTKControlGallery::IsFocused() const
{
    // In grid form the gallery counts as focused whenever it is selected in its bar.
    return !IsShownAsButton() && m_nSelected != 0;
}

void CTKControlGallery::SetRect(CRect rect)
{
    // An unchanged rectangle skips the relayout.
    if (rect == m_rcRect) return;
    m_rcRect = rect;
    RepositionItems();
}

void CTKControlGallery::SetAction(CTKControlAction* action)
{
    // The old action is kept to decide at 505 whether the layout must be rebuilt.
    CTKControlAction* old = m_pAction;
    CTKControlPopup::SetAction(action);
    // The gallery moves its registration from the old collection to the one behind the new action,
    // so only that collection notifies it.
    if (m_pAttached) m_pAttached->DetachGallery(this);
    m_pAttached = GetItems();
    if (m_pAttached) m_pAttached->AttachGallery(this);
    if (action != old) {
        m_arrPositions.clear();
        RepositionItems();
    }
}

void CTKControlGallery::Copy(CTKControl* source, BOOL recursive)
{
    CTKControlPopup::Copy(source, recursive);
    auto* other = dynamic_cast<CTKControlGallery*>(source);
    // A copy from itself or from a different control type stops after the base copy.
    if (!other || other == this) return;
    m_bShowLabels = other->m_bShowLabels;
    m_bShowBorders = other->m_bShowBorders;
    m_bShowScrollBar = other->m_bShowScrollBar;
    m_rcMargin = other->m_rcMargin;
    m_nResizable = other->m_nResizable;
}

void CTKControlGallery::DoPropExchange(CTKPropExchange* exchange)
{
    CTKControlPopup::DoPropExchange(exchange);
    ExchangeBoolDefault(exchange, L"ShowLabels", m_bShowLabels, TRUE);
    ExchangeBoolDefault(exchange, L"ShowBorders", m_bShowBorders, TRUE);
    ExchangeBoolDefault(exchange, L"ShowScrollBar", m_bShowScrollBar, TRUE);
    ExchangeRectDefault(exchange, L"GalleryMargin", m_rcMargin, CRect(0, 0, 0, 0));
    // Resizable is exchanged only for schemas above 23. Older archives leave the current value
    // alone.
    if (exchange->GetSchema() > 23) {
        long resizable = m_nResizable;
        ExchangeLongDefault(exchange, L"Resizable", resizable, 0);
        m_nResizable = static_cast<int>(resizable);
    }
}

// ---------------------------------------------------------------------------
// Layout and scrolling

void CTKControlGallery::RepositionItems()
{
    // Without a parent, or in button form, nothing is placed and the old positions stay as they
    // are.
    if (!m_pParent || IsShownAsButton()) return;
    CRect a = GetItemsRect();
    int x = a.left, y = a.top, rowHeight = 0;
    BOOL firstInRow = TRUE;
    int count = GetItemCount();
    // Every entry is reset to an empty rectangle, so hidden labels and missing items keep empty
    // rectangles, which hit testing, drawing and keyboard moves skip.
    m_arrPositions.assign(static_cast<size_t>(count), GalleryItemPosition{CRect(0, 0, 0, 0), nullptr, FALSE});
    for (int i = 0; i < count; ++i) {
        GalleryItemPosition& p = m_arrPositions[static_cast<size_t>(i)];
        p.item = GetItem(i);
        if (!p.item) continue;
        // A label closes the current row and takes a 19-px strip, advancing y by 20. The next item
        // then starts a new row at the left.
        if (p.item->isLabel) {
            if (!m_bShowLabels) continue;
            if (!firstInRow) y += rowHeight;
            p.rect.SetRect(a.left, y, a.right, y + 19);
            p.beginRow = TRUE;
            y += 20;
            rowHeight = 0;
            firstInRow = TRUE;
            x = a.left;
            continue;
        }
        CSize size = p.item->GetItemSize();
        // An item with width 0 spans the whole row.
        if (size.cx == 0) size.cx = a.Width();
        if (firstInRow) {
            p.beginRow = TRUE;
        } else if (x + size.cx > a.right) {
            y += rowHeight;
            x = a.left;
            p.beginRow = TRUE;
            rowHeight = 0;
        }
        // The rectangle is unscrolled. Example: area 0..100, items 40 x 30 land at x 0 and 40; the
        // third would end at 120 > 100, so it wraps to y 30.
        p.rect.SetRect(x, y, x + size.cx, y + size.cy);
        rowHeight = std::max(rowHeight, static_cast<int>(size.cy));
        x += size.cx;
        firstInRow = FALSE;
    }
    // An unfinished row still adds its height, so m_nTotalHeight covers every row.
    if (!firstInRow) y += rowHeight;
    m_nTotalHeight = y - a.top;
    // y - a.bottom is the largest valid scroll position. Content ending at 200 with the area
    // bottom at 150 limits the position to 50, and to 0 when the content fits.
    if (m_nScrollPos > y - a.bottom) m_nScrollPos = std::max(static_cast<int>(y - a.bottom), 0);
    RecalcBarLayout();
}

void CTKControlGallery::RecalcScrollBar()
{
    RecalcBarLayout();
}

void CTKControlGallery::GetScrollRange(SCROLLINFO* info) const
{
    info->nMin = 0;
    // With a total of 300 and a page of 100, nMax is 299, and the standard bar lets nPos reach 200
    // (nMax - nPage + 1), the same limit MaxScrollPos sets.
    info->nMax = std::max(m_nTotalHeight - 1, 0);
    info->nPage = static_cast<UINT>(std::max(GetItemsRect().Height(), 0));
    info->nPos = m_nScrollPos;
}

CRect CTKControlGallery::GetBarRect() const
{
    // The strip sits at the right, inside the 1-px border, and is shortened by the separator.
    // Outside ribbons, a missing painter gives it zero width.
    if (!m_bShowScrollBar) return CRect(0, 0, 0, 0);
    CTKControlGalleryPaintManager* painter = GetGalleryPaintManager();
    int b = m_bShowBorders ? 1 : 0;
    int w = m_pCommandBar ? (painter ? painter->m_nScrollWidth : 16) : (painter ? painter->m_cxVScroll : 0);
    CRect r;
    r.right = m_rcRect.right - b;
    r.left = r.right - w;
    r.top = m_rcRect.top + b;
    r.bottom = m_rcRect.bottom - b - (HasBottomSeparator() ? 2 : 0);
    return r;
}

void CTKControlGallery::CalcLayout(const CRect& rect, ScrollBarLayout* layout, const SCROLLINFO& info) const
{
    if (!m_pCommandBar) {
        // Outside ribbons the standard vertical scroll-bar layout applies.
        CTKScrollBase::CalcLayout(rect, layout, info);
        return;
    }
    // The ribbon form: a column of up, down and popup buttons.
    CTKControlGalleryPaintManager* painter = GetGalleryPaintManager();
    int up = painter ? painter->m_nScrollUpHeight : 19, down = painter ? painter->m_nScrollDownHeight : 19;
    ScrollBarLayout& l = *layout;
    l.vertical = 1;
    l.barRect = rect;
    l.axisStart = rect.top;
    l.axisEnd = rect.bottom;
    l.crossStart = rect.left;
    l.crossEnd = rect.right;
    l.minPos = info.nMin;
    l.maxPos = info.nMax;
    l.pageSize = static_cast<int>(info.nPage);
    l.position = info.nPos;
    // The column is split from the top: the up button, then the down button, and the rest is the
    // popup button. With top 0 and the default heights, up covers 0–19, down 19–38, and popup
    // starts at 38.
    l.upArrowEnd = l.downArrowStart = rect.top + up;
    l.popupStart = l.downArrowStart + down;
}

BOOL CTKControlGallery::CanScrollButtonAct(int hitCode) const
{
    if (!GetEnabled()) return FALSE;
    if (!m_pCommandBar) return TRUE;
    // The ribbon arrows act only when there is room to move that way. The standard bar's parts act
    // whenever the control is enabled.
    if (hitCode == HitUpArrow) return m_nScrollPos > 0;
    if (hitCode == HitDownArrow) return m_nScrollPos < m_nTotalHeight - GetItemsRect().Height();
    return TRUE;
}

BOOL CTKControlGallery::IsBarEnabled() const
{
    return GetEnabled() > 0;
}

CWnd* CTKControlGallery::GetHostWindow() const
{
    return m_pParent;
}

void CTKControlGallery::RedrawBar()
{
    RedrawParent(FALSE);
}

int CTKControlGallery::MaxScrollPos() const
{
    // This is negative when the content fits; the clamps in SetScrollPos and AnimateScrollTo turn
    // that into 0.
    return m_nTotalHeight - GetItemsRect().Height();
}

void CTKControlGallery::DoScrollCommand(int code, int position)
{
    GalleryItemCollection* items = GetItems();
    if (!items) return;
    // While animating, steps count from the target, so quick repeated clicks add up instead of
    // restarting from the current frame.
    int p = m_bAnimating ? m_nScrollTarget : m_nScrollPos;
    int page = GetItemsRect().Height();
    switch (code) {
    case SB_LINEUP: p -= items->itemHeight; break;
    case SB_LINEDOWN: p += items->itemHeight; break;
    case SB_PAGEUP: p -= page; break;
    case SB_PAGEDOWN: p += page; break;
    case SB_THUMBTRACK: p = position; break;
    case SB_TOP: p = 0; break;
    // SB_BOTTOM asks for the full height; the clamp in SetScrollPos brings it down to
    // MaxScrollPos.
    case SB_BOTTOM: p = m_nTotalHeight; break;
    default: break;
    }
    // Ribbon line steps and the end of a scroll animate. Every other command, and every command
    // outside ribbons, jumps at once.
    if (m_pCommandBar && (code == SB_LINEUP || code == SB_LINEDOWN || code == SB_ENDSCROLL))
        AnimateScrollTo(p);
    else
        SetScrollPos(p);
}

void CTKControlGallery::StopAnimation()
{
    if (!m_bAnimating) return;
    m_bAnimating = FALSE;
    // The flag is cleared even without a window, so the next scroll call is not mistaken for an
    // animation.
    if (m_pParent && m_pParent->m_hWnd) ::KillTimer(m_pParent->m_hWnd, TimerAnimation);
}

void CTKControlGallery::SetScrollPos(int pos)
{
    // min is applied before max, so content shorter than the area gives 0 rather than a negative
    // position.
    pos = std::max(std::min(pos, MaxScrollPos()), 0);
    if (m_bAnimating) {
        StopAnimation();
        m_nScrollPos = INT_MIN;  // the new value always applies
    }
    // An equal position skips the relayout and redraw.
    if (pos == m_nScrollPos) return;
    m_nScrollPos = pos;
    RepositionItems();
    RecalcScrollBar();
    RedrawParent(FALSE);
}

void CTKControlGallery::AnimateScrollTo(int pos)
{
    pos = std::max(std::min(pos, MaxScrollPos()), 0);
    // Asking again for the position already shown, or the target already running, is ignored.
    if ((!m_bAnimating && pos == m_nScrollPos) || (m_bAnimating && pos == m_nScrollTarget)) return;
    m_bAnimating = TRUE;
    m_nScrollTarget = pos;
    // The distance is covered in 8 steps when the repeat interval is over 200 ms, else in 3. Each
    // step is at least 1 px, so small moves still end.
    double d = m_nRepeatInterval > 200 ? 8.0 : 3.0;
    m_dScrollStep = (pos - m_nScrollPos) / d;
    if (m_dScrollStep > 0 && m_dScrollStep < 1) m_dScrollStep = 1;
    if (m_dScrollStep < 0 && m_dScrollStep > -1) m_dScrollStep = -1;
    if (m_pParent && m_pParent->m_hWnd) ::SetTimer(m_pParent->m_hWnd, TimerAnimation, AnimationInterval, nullptr);
    // The first step runs at once, without waiting for the timer.
    OnAnimationTimer();
}

void CTKControlGallery::OnAnimationTimer()
{
    // Example: position 0, target 90, step 30 gives 30, then 60; the remaining 30 is not more than
    // 30, so the position snaps to 90 and the timer stops. The double step is truncated to int on
    // each move.
    if (std::fabs(m_dScrollStep) < std::abs(m_nScrollTarget - m_nScrollPos)) {
        m_nScrollPos = static_cast<int>(m_nScrollPos + m_dScrollStep);
    } else {
        m_nScrollPos = m_nScrollTarget;
        StopAnimation();
    }
    RepositionItems();
    RecalcScrollBar();
    RedrawParent(FALSE);
    // The bar is painted now rather than at the next idle paint, so each frame shows.
    if (m_pParent && m_pParent->m_hWnd) m_pParent->UpdateWindow();
}

BOOL CTKControlGallery::OnMouseWheel(CPoint point, UINT keyState, short delta)
{
    if (IsShownAsButton()) return CTKControlPopup::OnMouseWheel(point, keyState, delta);
    GalleryItemCollection* items = GetItems();
    if (!items || items->GetItemCount() == 0) return FALSE;
    // Each wheel message scrolls three item heights by its sign alone; with itemHeight 20, a delta
    // of -120 moves down 60.
    SetScrollPos(m_nScrollPos + (delta < 0 ? 3 : -3) * items->itemHeight);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Items under the pointer and the hot item

int CTKControlGallery::HitTestItem(CPoint point, CRect* rect) const
{
    // Disabled galleries and the button form hit nothing.
    if (!GetEnabled() || IsShownAsButton()) return -1;
    CRect area = GetItemsRect();
    for (int i = 0; i < static_cast<int>(m_arrPositions.size()); ++i) {
        const GalleryItemPosition& p = m_arrPositions[static_cast<size_t>(i)];
        // Disabled items and empty entries are skipped.
        if (!p.item || !p.item->enabled) continue;
        CRect r = p.rect;
        r.OffsetRect(0, -m_nScrollPos);
        // The loop stops at the first item starting below the area. This works because positions
        // run top to bottom in index order.
        if (r.top >= area.bottom) break;
        if (r.IsRectEmpty() || !r.PtInRect(point)) continue;
        // A point on a label hits nothing. The returned rectangle is in scrolled, bar coordinates.
        if (p.item->isLabel) return -1;
        if (rect) *rect = r;
        return i;
    }
    return -1;
}

CRect CTKControlGallery::GetItemDrawRect(int index) const
{
    const GalleryItemPosition* p = GetPosition(index);
    if (!p) return CRect(0, 0, 0, 0);
    CRect r = p->rect;
    r.OffsetRect(0, -m_nScrollPos);
    CRect cut;
    // The rectangle is clipped to the items area, so an item scrolled out, or index -1, gives an
    // empty rectangle.
    cut.IntersectRect(r, GetItemsRect());
    return cut;
}

void CTKControlGallery::RedrawItem(int index, BOOL animate)
{
    GalleryItemCollection* items = GetItems();
    // With redrawSingleItems only the item's visible part is invalidated, and an empty part
    // redraws nothing. Otherwise the whole control is redrawn.
    if (items && items->redrawSingleItems && m_pParent) {
        CRect r = GetItemDrawRect(index);
        if (!r.IsRectEmpty()) m_pParent->Redraw(r, animate);
        return;
    }
    RedrawParent(animate);
}

void CTKControlGallery::OnMouseMove(CPoint point)
{
    if (IsShownAsButton()) {
        CTKControlPopup::OnMouseMove(point);
        return;
    }
    int c = HitTestItem(point);
    // Over no item, a keyboard-chosen hot item stays. A point of (-1, -1) with a hot item hides
    // the selection instead.
    if (c == -1) {
        if (m_bKeyboardSelected) return;
        if (point == CPoint(-1, -1) && m_nHotItem != -1) {
            HideSelection();
            return;
        }
    }
    // The state changes when the hot item changes, but also when the selection was hidden or
    // keyboard-chosen, so touching the same item with the mouse hands it back to mouse mode.
    if (c != m_nHotItem || m_bSelectionHidden || m_bKeyboardSelected) {
        int old = m_nHotItem;
        m_nHotItem = c;
        m_bSelectionHidden = m_bKeyboardSelected = m_bItemPressed = FALSE;
        RedrawItem(old, TRUE);
        RedrawItem(c, FALSE);
        // While a preview runs, each new hot item updates it at once. Otherwise a hover timer is
        // started, and OnMouseHover may start the preview later.
        if (m_bPreview) {
            Notify(NotifyPreviewChange);
        } else if (m_nHotItem != -1 && m_pParent && m_pParent->m_hWnd) {
            ::SetTimer(m_pParent->m_hWnd, TimerHover, HoverDelay, nullptr);
        }
        // Leaving every item ends a running preview.
        if (m_nHotItem == -1 && m_bPreview) {
            m_bPreview = FALSE;
            Notify(NotifyPreviewCancel);
        }
        OnSelectedItemChanged();
    }
    // A drag begins when a pressed item moves more than 4 px across or 5 px or more down or up.
    // Resetting m_ptPress to (0,0) makes it fire once, since (0,0) also means no press point.
    if (m_bItemPressed && m_nHotItem != -1 && m_ptPress != CPoint(0, 0) &&
        (std::abs(point.x - m_ptPress.x) > 4 || std::abs(point.y - m_ptPress.y) >= 5)) {
        m_ptPress = CPoint(0, 0);
        Notify(NotifyBeginDrag);
    }
    // The scroll part under the pointer is tracked so it can be drawn hot.
    int part = HitTestBar(point);
    if (part != m_layout.hotPart) {
        m_layout.hotPart = part;
        RedrawParent(TRUE);
    }
}

void CTKControlGallery::OnMouseHover()
{
    if (IsShownAsButton()) {
        CTKControlPopup::OnMouseHover();
        return;
    }
    // Hover starts a preview only over a shown hot item, while the gallery is selected and no
    // preview runs yet; start is followed by the first change.
    if (!m_bSelectionHidden && m_nHotItem != -1 && !m_bPreview && m_nSelected) {
        m_bPreview = TRUE;
        Notify(NotifyPreviewStart);
        Notify(NotifyPreviewChange);
    }
    // The popup base hover runs only in bars that select on hover.
    if (m_pParent && m_pParent->m_bHoverSelect) CTKControlPopup::OnMouseHover();
}

void CTKControlGallery::OnSelectedItemChanged()
{
    Notify(NotifySelChange);
}

void CTKControlGallery::SetHotItem(int index)
{
    int old = m_nHotItem;
    // Keyboard and accessibility path: it unhides the selection and marks it keyboard-chosen.
    // Index -1 clears the hot item.
    m_bSelectionHidden = m_bItemPressed = FALSE;
    m_nHotItem = index;
    m_bKeyboardSelected = TRUE;
    RedrawItem(old, TRUE);
    RedrawItem(index, FALSE);
    EnsureVisible(index);
    if (m_nHotItem != -1) {
        // The accessible child id is index + 1, matching AccessibleItem.
        if (m_pParent && m_pParent->m_hWnd)
            AccessibleNotifyWinEvent(EVENT_OBJECT_FOCUS, m_pParent->m_hWnd, m_nId, index + 1);
        // Unlike mouse moves, a keyboard choice starts the preview at once.
        if (!m_bPreview) {
            m_bPreview = TRUE;
            Notify(NotifyPreviewStart);
        }
        Notify(NotifyPreviewChange);
    } else if (m_bPreview) {
        m_bPreview = FALSE;
        Notify(NotifyPreviewCancel);
    }
    OnSelectedItemChanged();
}

void CTKControlGallery::HideSelection()
{
    // The hot index is kept, so a later mouse move over that item shows it again (see 801).
    m_bSelectionHidden = TRUE;
    m_bKeyboardSelected = FALSE;
    RedrawItem(m_nHotItem, TRUE);
    if (m_bPreview) {
        // The preview gets a last change before the cancel when an item was hot.
        if (m_nHotItem != -1) Notify(NotifyPreviewChange);
        m_bPreview = FALSE;
        Notify(NotifyPreviewCancel);
    }
    OnSelectedItemChanged();
}

void CTKControlGallery::EnsureVisible(int index)
{
    const GalleryItemPosition* p = GetPosition(index);
    if (!m_pParent || !m_pParent->m_hWnd || !p || GetItemCount() == 0) return;
    CRect r = p->rect, v = r, a = GetItemsRect();
    v.OffsetRect(0, -m_nScrollPos);
    // When scrolling up with labels shown, the code looks back for this item's label, and scrolls
    // to the label if it fits together with the item. Example: area 100 and item 30 leave room 70;
    // a label 50 above is shown, one 80 above is not.
    if (v.top < a.top) {
        int target = r.top - a.top;
        if (m_bShowLabels) {
            int room = a.Height() - v.Height();
            for (int i = index - 1; i >= 0; --i) {
                const GalleryItemPosition& q = m_arrPositions[static_cast<size_t>(i)];
                if (r.top - q.rect.top > room) break;
                if (q.item && q.item->isLabel && !q.rect.IsRectEmpty()) {
                    target = q.rect.top - a.top;
                    break;
                }
            }
        }
        SetScrollPos(target);
    } else if (v.bottom > a.bottom) {
        // Scrolling down aligns the item's bottom with the area's bottom.
        SetScrollPos(r.bottom - a.bottom);
    }
}

int CTKControlGallery::SetTopIndex(int index)
{
    const GalleryItemPosition* p = GetPosition(index);
    // Returns -1 for an index without a position, else 0 after scrolling that item to the top.
    if (!p) return -1;
    SetScrollPos(p->rect.top - GetItemsRect().top);
    return 0;
}

// ---------------------------------------------------------------------------
// Clicks, execution, selection

void CTKControlGallery::OnClick(BOOL keyboard, CPoint point)
{
    if (IsShownAsButton()) {
        CTKControlPopup::OnClick(keyboard, point);
        return;
    }
    // In customize mode a click closes popups and starts dragging the whole control instead of
    // picking an item.
    if (IsCustomizeMode()) {
        if (m_pParent) {
            m_pParent->SetPopupedControl(-1);
            m_pParent->SetSelected(-1);
        }
        CustomizeStartDrag(point);
        return;
    }
    // Keyboard activation does nothing here; keys reach the items through OnHookKeyDown.
    if (!GetEnabled() || keyboard || !m_pParent) return;
    m_pParent->SetPopupedControl(-1);
    m_pParent->SetSelected(m_nIndex);
    // Running the move first refreshes the hot item and the hot scroll part that the branches
    // below rely on.
    OnMouseMove(point);
    int part = m_layout.hotPart;
    // The popup button opens the drop-down, other bar parts enter modal tracking, and otherwise
    // the hot item is recorded as pressed for the button-up.
    if (part == HitPopup) {
        m_pParent->SetPopupedControl(m_nIndex);
    } else if (part != HitNone) {
        TrackMouse(m_pParent->m_hWnd, point, &m_layout, ::GetKeyState(VK_SHIFT) < 0);
    } else if (m_nHotItem != -1 && !m_bKeyboardSelected) {
        m_bItemPressed = TRUE;
        m_ptPress = point;
        RedrawParent(TRUE);
    }
}

void CTKControlGallery::OnLButtonUp(CPoint point)
{
    if (IsShownAsButton()) {
        CTKControlPopup::OnLButtonUp(point);
        return;
    }
    // In popup bars, a release on a hot, shown item executes even when no press was recorded in
    // this gallery.
    BOOL popupHot = m_pParent && m_pParent->GetPosition() == tkbpPopup && m_nHotItem != -1 && !m_bSelectionHidden;
    if (!m_bItemPressed && !popupHot) return;
    m_bItemPressed = FALSE;
    RedrawParent(TRUE);
    OnExecute();
}

void CTKControlGallery::OnExecute()
{
    // A running preview is applied before the execute, so the owner sees apply and not cancel.
    if (m_bPreview && !IsShownAsButton()) {
        Notify(NotifyPreviewApply);
        m_bPreview = FALSE;
    }
    CTKControlPopup::OnExecute();
}

BOOL CTKControlGallery::OnSetPopup(BOOL open)
{
    // Opening or closing the drop-down always cancels a running preview.
    if (m_bPreview) {
        Notify(NotifyPreviewCancel);
        m_bPreview = FALSE;
    }
    return CTKControlPopup::OnSetPopup(open);
}

void CTKControlGallery::OnCalcDynamicSize(DWORD layoutFlags)
{
    CTKControlPopup::OnCalcDynamicSize(layoutFlags);
    // A combo box's gallery drop-down keeps the combo's choice hot.
    if (!m_pParent || !m_pParent->IsKindOf(RUNTIME_CLASS(CTKControlComboBoxGalleryPopupBar))) m_nHotItem = -1;
    // Each layout clears the pressed and hidden states.
    m_bItemPressed = m_bSelectionHidden = FALSE;
}

BOOL CTKControlGallery::SetSelected(int selected)
{
    if (IsShownAsButton()) return CTKControlPopup::SetSelected(selected);
    // Deselecting hides the selection and clears the pressed item and the hot scroll part.
    if (selected == 0) {
        m_bItemPressed = FALSE;
        m_layout.hotPart = 0;
        HideSelection();
    } else if ((selected == 2 || selected == 3) && (m_bSelectionHidden || m_nHotItem == -1)) {
        // Selected values 2 and 3 pick the first and the last selectable item when none is shown.
        // In ribbon bars that are not popups, no item is made hot.
        if (m_pCommandBar && m_pParent && m_pParent->GetType() != tkbtPopup)
            SetHotItem(-1);
        else
            SetHotItem(NextSelectable(-1, selected == 2 ? 1 : -1));
    }
    return CTKControl::SetSelected(selected);
}

BOOL CTKControlGallery::IsItemChecked(GalleryItem* item) const
{
    // Matching is by id, so items sharing the checked id all show checked.
    return item && item->id == m_nCheckedItemId;
}

// ---------------------------------------------------------------------------
// Keyboard

int CTKControlGallery::NextSelectable(int start, int step) const
{
    int count = GetItemCount();
    if (count == 0) return -1;
    // From -1 the search starts at the first item, or at the last when stepping back, and never
    // wraps. From an item it wraps once.
    int n = start == -1 && step == -1 ? count - 1 : start + step;
    BOOL wrapped = FALSE;
    while (n != start) {
        if (n >= count || n < 0) {
            // When every other item is a label, the loop ends at start and returns that same
            // index.
            if (start == -1 || wrapped) return -1;
            wrapped = TRUE;
            // Example: count 5, start 3, step 1, item 4 a label: n goes 4, then 5, wraps to 0 and
            // returns 0 unless that is a label too.
            n = n >= count ? 0 : count - 1;
            if (n == start) break;
        }
        GalleryItem* item = GetItem(n);
        if (item && !item->isLabel) return n;
        n += step;
    }
    return n;
}

int CTKControlGallery::RowNeighbour(int i, int dir) const
{
    GalleryItemCollection* items = GetItems();
    if (!items || i < 0 || !GetPosition(i)) return -1;
    // A single column (area narrower than two items) or zero-width items leave left and right
    // where they are.
    if (GetItemsRect().Width() < 2 * items->itemWidth || items->itemWidth == 0) return i;
    int count = static_cast<int>(m_arrPositions.size());
    auto nonEmpty = [&](int k) { return !m_arrPositions[static_cast<size_t>(k)].rect.IsRectEmpty(); };
    // The row's bounds come from the beginRow marks set by RepositionItems.
    int rowStart = i;
    while (rowStart > 0 && !m_arrPositions[static_cast<size_t>(rowStart)].beginRow) --rowStart;
    int rowEnd = i;
    while (rowEnd + 1 < count && !m_arrPositions[static_cast<size_t>(rowEnd + 1)].beginRow) ++rowEnd;
    // Moves wrap within the row: in a row of 4..7, right from 7 gives 4 and left from 4 gives 7.
    if (dir < 0) {
        for (int k = i - 1; k >= rowStart; --k)
            if (nonEmpty(k)) return k;
        for (int k = rowEnd; k > i; --k)
            if (nonEmpty(k)) return k;
        return i;
    }
    for (int k = i + 1; k <= rowEnd; ++k)
        if (nonEmpty(k)) return k;
    for (int k = rowStart; k < i; ++k)
        if (nonEmpty(k)) return k;
    return i;
}

int CTKControlGallery::ColumnNeighbour(int i, int dir) const
{
    // With no hot item, up goes to the last item and down to the first.
    if (i == -1) return NextSelectable(-1, dir);
    const GalleryItemPosition* p = GetPosition(i);
    if (!p) return -1;
    int count = static_cast<int>(m_arrPositions.size());
    for (int k = i + dir; k >= 0 && k < count; k += dir) {
        const GalleryItemPosition& q = m_arrPositions[static_cast<size_t>(k)];
        // A column neighbour is the nearest item in that direction with the same left edge. The
        // result is -1 when none exists.
        if (q.item && !q.item->isLabel && !q.rect.IsRectEmpty() && q.rect.left == p->rect.left) return k;
    }
    return -1;
}

int CTKControlGallery::PageNeighbour(int i, int dir) const
{
    if (GetItemCount() == 0) return -1;
    if (!GetPosition(i)) {
        // With no hot item, counting starts from the first or the last item.
        i = NextSelectable(-1, dir);
        if (i == -1) return -1;
    }
    int h = GetItemsRect().Height();
    const CRect& r = m_arrPositions[static_cast<size_t>(i)].rect;
    int result = i;
    int count = static_cast<int>(m_arrPositions.size());
    for (int k = i + dir; k >= 0 && k < count; k += dir) {
        const GalleryItemPosition& q = m_arrPositions[static_cast<size_t>(k)];
        int distance = dir < 0 ? r.top - q.rect.top : q.rect.bottom - r.bottom;
        // The result is the last selectable item in index order that is less than a page away.
        // With h = 100 and 30-px rows, distances 30, 60 and 90 qualify and 120 stops the scan.
        if (distance > h) break;
        if (distance < h && q.item && !q.item->isLabel) result = k;
    }
    return result;
}

int CTKControlGallery::OnHookKeyDown(UINT key, LPARAM keyData)
{
    if (IsShownAsButton()) return CTKControlPopup::OnHookKeyDown(key, keyData);
    // A return of 1 means the gallery took the key, 0 lets the bar handle it.
    if (!IsFocused()) return 0;
    // In ribbons, with no hot item, Enter or Space opens the drop-down.
    if (m_nHotItem == -1 && m_pCommandBar) {
        if ((key == VK_RETURN || key == VK_SPACE) && m_pParent) {
            m_pParent->SetPopupedControl(m_nIndex, TRUE);
            return 1;
        }
        return 0;
    }
    // In right-to-left bars left and right are swapped, so the arrows follow the screen.
    if (m_pParent && m_pParent->IsLayoutRTL()) {
        if (key == VK_LEFT)
            key = VK_RIGHT;
        else if (key == VK_RIGHT)
            key = VK_LEFT;
    }
    switch (key) {
    case VK_TAB: {
        int dir = ::GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
        int next = NextSelectable(m_nHotItem, dir);
        // A Tab that would wrap returns 0, so the bar moves focus to the next control.
        if (next == -1 || (dir > 0 ? next <= m_nHotItem : next >= m_nHotItem)) return 0;
        SetHotItem(next);
        return 1;
    }
    case VK_RETURN:
        // The item executes, but 0 is returned, so the key is not counted as taken here.
        OnExecute();
        return 0;
    case VK_PRIOR:
    case VK_NEXT:
        SetHotItem(PageNeighbour(m_nHotItem, key == VK_PRIOR ? -1 : 1));
        return 1;
    case VK_HOME:
    case VK_END:
        SetHotItem(NextSelectable(-1, key == VK_HOME ? 1 : -1));
        return 1;
    case VK_LEFT:
    case VK_RIGHT:
        SetHotItem(RowNeighbour(m_nHotItem, key == VK_LEFT ? -1 : 1));
        return 1;
    case VK_UP:
    case VK_DOWN: {
        int dir = key == VK_UP ? -1 : 1;
        int next = ColumnNeighbour(m_nHotItem, dir);
        if (next == -1) {
            CTKControls* controls = m_pParent ? m_pParent->GetControls() : nullptr;
            // At a column's end the bar moves on, unless the gallery is the bar's only navigable
            // control; then the move wraps to the first or the last item.
            if (!controls || controls->FindNextNavigable(m_nIndex, dir) != m_nIndex) return 0;
            next = NextSelectable(-1, dir);
        }
        SetHotItem(next);
        return 1;
    }
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Drawing and tooltips

void CTKControlGallery::DrawBackground(CDC* dc, CRect rect)
{
    // Drawing the background is left to the gallery painter.
    if (CTKControlGalleryPaintManager* painter = GetGalleryPaintManager()) painter->FillControl(dc, this, rect);
}

void CTKControlGallery::Draw(CDC* dc)
{
    if (IsShownAsButton()) {
        CTKControlPopup::Draw(dc);
        return;
    }
    // Items are drawn over the background and under the scroll bar; the ribbon form uses the
    // button column, the other form a standard bar.
    DrawBackground(dc, m_rcRect);
    DrawItems(dc);
    CTKControlGalleryPaintManager* painter = GetGalleryPaintManager();
    if (!m_bShowScrollBar || !painter) return;
    if (m_pCommandBar)
        painter->DrawScrollButtons(dc, this);
    else
        painter->DrawScrollBar(dc, this);
}

void CTKControlGallery::DrawItems(CDC* dc)
{
    GalleryItemCollection* items = GetItems();
    if (!items) return;
    CRect area = GetItemsRect();
    CPoint origin;
    ::GetViewportOrgEx(*dc, &origin);
    CRgn clip;
    // Clip regions are in device units, so the viewport origin is added to the items area; the
    // clip is removed after the loop.
    clip.CreateRectRgn(area.left + origin.x, area.top + origin.y, area.right + origin.x, area.bottom + origin.y);
    ::SelectClipRgn(*dc, clip);
    // A hidden selection draws no hot item.
    int hot = m_bSelectionHidden ? -1 : m_nHotItem;
    BOOL enabled = GetEnabled() > 0;
    for (int i = 0; i < static_cast<int>(m_arrPositions.size()); ++i) {
        const GalleryItemPosition& p = m_arrPositions[static_cast<size_t>(i)];
        CRect r = p.rect;
        r.OffsetRect(0, -m_nScrollPos);
        // Items above the area are skipped. The loop stops once an item's top passes the area's
        // bottom.
        if (r.bottom < area.top) continue;
        if (p.item && !r.IsRectEmpty()) {
            BOOL itemEnabled = p.item->enabled && enabled, isHot = i == hot, pressed = isHot && m_bItemPressed;
            BOOL checked = IsItemChecked(p.item);
            // The collection's hook is tried first; FALSE lets the item draw itself.
            if (!items->DrawItemHook(dc, this, p.item, r, itemEnabled, isHot, pressed, checked))
                p.item->DrawItem(dc, this, r, itemEnabled, isHot, pressed, checked);
        }
        if (r.top > area.bottom) break;
    }
    ::SelectClipRgn(*dc, nullptr);
}

INT_PTR CTKControlGallery::OnToolHitTest(CPoint point, TOOLINFOW* info) const
{
    if (IsShownAsButton()) return CTKControlPopup::OnToolHitTest(point, info);
    // With no items it returns -1; over no item it returns 0.
    if (GetItemCount() == 0) return -1;
    CRect rect;
    int index = HitTestItem(point, &rect);
    GalleryItem* item = GetItem(index);
    if (!item) return 0;
    // A negative toolTipId means the item id doubles as the tool id.
    INT_PTR id = item->toolTipId < 0 ? item->id : item->toolTipId;
    if (info && m_pParent) {
        info->hwnd = m_pParent->m_hWnd;
        info->uId = static_cast<UINT_PTR>(id);
        info->rect = rect;
        // The text is the tooltip, or the caption when the tooltip is empty, handed over as a heap
        // copy.
        info->lpszText = ::_wcsdup(item->toolTip.IsEmpty() ? item->caption : item->toolTip);
    }
    return id;
}

int CTKControlGallery::FindItem(int after, LPCWSTR text, BOOL exact) const
{
    int count = GetItemCount();
    if (count == 0 || !text || !*text) return -1;
    int length = static_cast<int>(wcslen(text));
    // The search starts after `after` and wraps; an out-of-range start begins at 0. With count 5
    // and after 3 the order is 4, 0, 1, 2, 3.
    int start = after + 1 >= 0 && after + 1 < count ? after + 1 : 0;
    for (int n = 0; n < count; ++n) {
        int i = (start + n) % count;
        GalleryItem* item = GetItem(i);
        if (!item) continue;
        if (exact) {
            // Exact search compares whole captions, ignoring case. Otherwise the first `length`
            // characters must match case-insensitively, so labels and items alike can be found by
            // prefix.
            if (item->caption.CompareNoCase(text) == 0) return i;
        } else if (item->caption.GetLength() >= length &&
                   ::CompareStringW(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, item->caption, length, text, length) ==
                       CSTR_EQUAL) {
            return i;
        }
    }
    return -1;
}

CString CTKControlGallery::GetItemCaption(int index) const
{
    GalleryItem* item = GetItem(index);
    return item ? item->caption : CString();
}

// ---------------------------------------------------------------------------
// Accessibility

GalleryItem* CTKControlGallery::AccessibleItem(LONG childId) const
{
    // Child id 0 is the gallery itself; id n is item n - 1.
    return childId > 0 ? GetItem(childId - 1) : nullptr;
}

HRESULT CTKControlGallery::get_accChildCount(long* count)
{
    if (!count) return E_POINTER;
    *count = GetItemCount();
    return S_OK;
}

HRESULT CTKControlGallery::get_accChild(VARIANT child, IDispatch** dispatch)
{
    if (!dispatch) return E_POINTER;
    *dispatch = nullptr;
    // Items are not separate accessible objects: a valid child gives S_FALSE with a null dispatch.
    return AccessibleItem(GetChildIdFromVariant(&child)) ? S_FALSE : E_INVALIDARG;
}

HRESULT CTKControlGallery::get_accName(VARIANT child, BSTR* name)
{
    LONG id = GetChildIdFromVariant(&child);
    if (id == CHILDID_SELF) return CTKControlPopup::get_accName(child, name);
    GalleryItem* item = AccessibleItem(id);
    if (!item) return E_INVALIDARG;
    CString text = item->caption;
    StripMnemonics(text);
    // The caption is read without mnemonics, and the tooltip is used when nothing is left.
    return ReturnAccessibleText(text.IsEmpty() ? item->toolTip : text, name);
}

HRESULT CTKControlGallery::get_accRole(VARIANT child, VARIANT* role)
{
    if (!role) return E_POINTER;
    LONG id = GetChildIdFromVariant(&child);
    if (id != CHILDID_SELF && !AccessibleItem(id)) return E_INVALIDARG;
    ::VariantInit(role);
    role->vt = VT_I4;
    role->lVal = id == CHILDID_SELF ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_LISTITEM;
    return S_OK;
}

HRESULT CTKControlGallery::get_accState(VARIANT child, VARIANT* state)
{
    LONG id = GetChildIdFromVariant(&child);
    if (id == CHILDID_SELF) return CTKControlPopup::get_accState(child, state);
    if (!state) return E_POINTER;
    GalleryItem* item = AccessibleItem(id);
    if (!item) return E_INVALIDARG;
    ::VariantInit(state);
    state->vt = VT_I4;
    LONG value = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
    // The hot item reports focused and the checked item reports selected.
    if (id - 1 == m_nHotItem) value |= STATE_SYSTEM_FOCUSED;
    if (IsItemChecked(item)) value |= STATE_SYSTEM_SELECTED;
    state->lVal = value;
    return S_OK;
}

HRESULT CTKControlGallery::get_accDefaultAction(VARIANT child, BSTR* action)
{
    LONG id = GetChildIdFromVariant(&child);
    if (id == CHILDID_SELF) return CTKControlPopup::get_accDefaultAction(child, action);
    if (!AccessibleItem(id)) return E_INVALIDARG;
    return ReturnAccessibleText(L"Click", action);
}

HRESULT CTKControlGallery::accLocation(long* left, long* top, long* width, long* height, VARIANT child)
{
    LONG id = GetChildIdFromVariant(&child);
    if (id == CHILDID_SELF) return CTKControlPopup::accLocation(left, top, width, height, child);
    if (!left || !top || !width || !height) return E_POINTER;
    if (!AccessibleItem(id)) return E_INVALIDARG;
    *left = *top = *width = *height = 0;
    // An invisible gallery, or one with no window, reports a zero rectangle with S_OK.
    if (!m_pParent || !m_pParent->m_hWnd || !IsVisible()) return S_OK;
    CRect rect = GetItemDrawRect(id - 1);
    // An item scrolled out reports the whole control's rectangle.
    if (rect.IsRectEmpty()) rect = m_rcRect;
    m_pParent->ClientToScreen(&rect);
    *left = rect.left;
    *top = rect.top;
    *width = rect.Width();
    *height = rect.Height();
    return S_OK;
}

HRESULT CTKControlGallery::accHitTest(long left, long top, VARIANT* child)
{
    // The base decides whether the point is in the control at all; only then is the child narrowed
    // to the item under it (index + 1).
    HRESULT hr = CTKControlPopup::accHitTest(left, top, child);
    if (hr != S_OK) return hr;
    CPoint point(left, top);
    m_pParent->ScreenToClient(&point);
    int index = HitTestItem(point);
    if (index != -1) child->lVal = index + 1;
    return S_OK;
}

HRESULT CTKControlGallery::accDoDefaultAction(VARIANT child)
{
    LONG id = GetChildIdFromVariant(&child);
    if (id == CHILDID_SELF) return CTKControlPopup::accDoDefaultAction(child);
    if (!AccessibleItem(id)) return E_INVALIDARG;
    // The default action only makes the item hot, as accSelect does; it does not execute it.
    SetHotItem(id - 1);
    return S_OK;
}

HRESULT CTKControlGallery::accSelect(long flags, VARIANT child)
{
    LONG id = GetChildIdFromVariant(&child);
    if (id == CHILDID_SELF) return CTKControlPopup::accSelect(flags, child);
    if (!AccessibleItem(id)) return E_INVALIDARG;
    SetHotItem(id - 1);
    return S_OK;
}

// ---------------------------------------------------------------------------
// Gallery painter

void CTKControlGalleryPaintManager::FillControl(CDC* dc, CTKControlGallery* gallery, CRect rect)
{
    CTKPaintManager* pm = GetPaintManager();
    if (!pm) return;
    dc->FillSolidRect(rect, pm->GetColor(41));
    // The same colour on both sides gives a flat frame.
    if (gallery->m_bShowBorders) dc->Draw3dRect(rect, pm->GetColor(52), pm->GetColor(52));
    // The separator is a 1-px line at the top of the 2-px strip GetBorders reserves.
    if (gallery->HasBottomSeparator()) dc->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, pm->GetColor(39));
}

void CTKControlGalleryPaintManager::DrawLabel(CDC* dc, GalleryItem* item, CRect rect)
{
    CTKPaintManager* pm = GetPaintManager();
    if (!pm) return;
    dc->FillSolidRect(rect, pm->GetColor(56));
    // A line closes the label's bottom edge; the bold text is inset 10 px on each side.
    dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, pm->GetColor(52));
    HGDIOBJ old = dc->SelectObject(pm->m_fontBold.GetSafeHandle());
    dc->SetTextColor(pm->GetColor(44));
    int mode = dc->SetBkMode(TRANSPARENT);
    CRect text = rect;
    text.DeflateRect(10, 0);
    ::DrawTextW(*dc, item->caption, item->caption.GetLength(), text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    dc->SetBkMode(mode);
    dc->SelectObject(old);
}

void CTKControlGalleryPaintManager::DrawScrollButtons(CDC* dc, CTKControlGallery* gallery)
{
    CTKPaintManager* pm = GetPaintManager();
    if (!pm) return;
    CRect bar = gallery->GetBarRect();
    dc->FillSolidRect(bar, pm->GetColor(30));
    // During tracking the hot part is drawn pressed; otherwise it is drawn hot.
    int pressed = gallery->IsTracking() ? gallery->GetLayout().hotPart : 0;
    int hot = gallery->IsTracking() ? 0 : gallery->GetLayout().hotPart;
    // The three rectangles repeat the split CalcLayout makes: up, down, then the popup button to
    // the bar's bottom.
    CRect up(bar.left, bar.top, bar.right, bar.top + m_nScrollUpHeight);
    CRect down(bar.left, up.bottom, bar.right, up.bottom + m_nScrollDownHeight);
    CRect popup(bar.left, down.bottom, bar.right, bar.bottom);
    const int parts[] = {CTKScrollBase::HitUpArrow, CTKScrollBase::HitDownArrow, CTKScrollBase::HitPopup};
    const CRect rects[] = {up, down, popup};
    for (int i = 0; i < 3; ++i) {
        int part = parts[i];
        // The popup button is live while the gallery is enabled; the arrows only when
        // CanScrollButtonAct allows.
        BOOL enabled = gallery->GetEnabled() > 0 && (part == CTKScrollBase::HitPopup || gallery->CanScrollButtonAct(part));
        BOOL isPressed = enabled && pressed == part, isHot = enabled && hot == part;
        pm->DrawStateRectangle(dc, rects[i], isHot || isPressed, isPressed, enabled, FALSE, FALSE, tkbtNormal, tkbpPopup);
        COLORREF glyph = pm->GetStateTextColor(isHot && !isPressed, isPressed, enabled, FALSE, FALSE, tkbtNormal, tkbpPopup);
        int cx = (rects[i].left + rects[i].right) / 2, cy = (rects[i].top + rects[i].bottom) / 2;
        if (part == CTKScrollBase::HitUpArrow) {
            // The arrows are triangles 8 px wide and 4 px tall around the button's centre.
            DrawFilledTriangle(dc, CPoint(cx - 4, cy + 2), CPoint(cx + 4, cy + 2), CPoint(cx, cy - 2), glyph);
        } else if (part == CTKScrollBase::HitDownArrow) {
            DrawFilledTriangle(dc, CPoint(cx - 4, cy - 2), CPoint(cx + 4, cy - 2), CPoint(cx, cy + 2), glyph);
        } else {
            DrawFilledTriangle(dc, CPoint(cx - 4, cy - 1), CPoint(cx + 4, cy - 1), CPoint(cx, cy + 3), glyph);
            // The popup glyph is a down triangle set 1 px lower, with a 9 x 2 bar above it.
            dc->FillSolidRect(cx - 4, cy - 4, 9, 2, glyph);
        }
    }
}
