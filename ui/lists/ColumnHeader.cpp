/*
 * Hosts windowless items inside a window and builds the list's column header from them.
 * CCtrlContainer finds the first visible item under the mouse and keeps one item hot with enter
 * and leave calls. On a button press it captures the mouse, remembers the item that was pressed,
 * and turns a release still inside that item into OnClick. CColHeadBtn paints one column with GDI+
 * and starts an image-list drag once the pressed pointer has moved far enough; the drop goes to
 * the header's MoveColumn. CColumnHeadCtrl adds the list's horizontal scroll to client points to
 * get content points, and it handles divider resizing before the base sees a press. After every
 * change of width, order or visibility it lays the items out again and updates the list's
 * horizontal range, and a lost capture cancels presses, drags and resizes.
 */
#include "ui/lists/ColumnHeader.h"

#include "toolkit/common/DrawHelpers.h"
#include "ui/lists/DiskListCtrl.h"

#include <algorithm>
#include <gdiplus.h>

using namespace Gdiplus;

// ---------------------------------------------------------------------------
// The item container

BEGIN_MESSAGE_MAP(CCtrlContainer, CWnd)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSELEAVE()
    ON_WM_PAINT()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CCtrlContainer::CCtrlContainer()
    : m_hot(nullptr), m_captured(nullptr), m_bCaptured(FALSE), m_bTrackingLeave(FALSE), m_bLeaveTrackingEnabled(TRUE)
{
}

// Walks m_items in order, so where items overlap the earlier one wins; hidden items are never
// returned.
CCtrl* CCtrlContainer::ItemAt(CPoint point) const
{
    for (CCtrl* item : m_items)
        if (item->m_bVisible && item->HitTest(point)) return item;
    return nullptr;
}

// `rect` must be in the same coordinates as the items' m_rect, which are content coordinates; the
// header's OnPaint sets the window origin so its clip box already is.
void CCtrlContainer::DrawItems(Graphics* graphics, const CRect& rect)
{
    for (CCtrl* item : m_items) {
        CRect meet;
        if (item->m_bVisible && meet.IntersectRect(&item->m_rect, &rect)) item->DrawGdiPlus(graphics);
    }
}

void CCtrlContainer::OnDraw(CDC* dc)
{
    CRect clip;
    // With no clip region, or an empty one, there is nothing to repaint, and the per-item tests
    // are skipped.
    if (dc->GetClipBox(&clip) == NULLREGION || clip.IsRectEmpty()) return;
    for (CCtrl* item : m_items) {
        CRect meet;
        if (item->m_bVisible && meet.IntersectRect(&item->m_rect, &clip)) item->Draw(dc);
    }
}

// While an item is captured, only that item can become or stop being hot, so dragging across other
// items does not light them. The item under the pointer gets OnMouseMove only when nothing is
// captured, while the captured item gets every move, inside it or not.
void CCtrlContainer::HandleMouseMove(UINT flags, CPoint point)
{
    if (m_hot && !m_hot->HitTest(point) && (!m_captured || m_captured == m_hot)) {
        m_hot->OnMouseLeave();
        m_hot = nullptr;
    }
    CCtrl* item = ItemAt(point);
    if (item) {
        if (!m_captured) item->OnMouseMove(flags, point.x, point.y);
        if (item != m_hot && (!m_captured || m_captured == item)) {
            item->OnMouseEnter(0);
            m_hot = item;
        }
    }
    if (m_captured) m_captured->OnMouseMove(flags, point.x, point.y);
    // Leave tracking is armed once per hover and never while the button is held; OnMouseLeave
    // clears the flag, so the next move arms it again.
    if (!m_bCaptured && !m_bTrackingLeave && m_bLeaveTrackingEnabled) {
        TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, m_hWnd, 0};
        if (::TrackMouseEvent(&tme)) m_bTrackingLeave = TRUE;
    }
}

void CCtrlContainer::HandleButtonDown(CPoint point)
{
    // The window captures the mouse even when no item is under the point, so the matching
    // button-up still arrives here.
    SetCapture();
    m_bCaptured = TRUE;
    m_captured = ItemAt(point);
    // Pending leave tracking is cancelled, so no WM_MOUSELEAVE arrives while the button is held;
    // HandleMouseMove arms it again after the release.
    if (m_bTrackingLeave) {
        TRACKMOUSEEVENT tme = {sizeof tme, TME_CANCEL | TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
        m_bTrackingLeave = FALSE;
    }
    // m_captured was just taken from ItemAt(point), so the fallback finds the same item; when no
    // item is under the press, nothing is told.
    if (CCtrl* item = m_captured ? m_captured : ItemAt(point)) item->OnButton(point.x, point.y, TRUE);
}

void CCtrlContainer::HandleButtonUp(CPoint point)
{
    // The click fires only if the item captured at the press is still captured after its OnButton
    // returns and the release lies inside it. A press dragged off the item gets its button-up but
    // no click.
    CCtrl* captured = m_captured;
    if (CCtrl* item = captured ? captured : ItemAt(point)) item->OnButton(point.x, point.y, FALSE);
    if (captured && captured == m_captured && captured->HitTest(point)) captured->OnClick();
    // Capture is released only when HandleButtonDown took it; a divider resize in the header
    // captures without setting m_bCaptured.
    if (m_bCaptured) {
        m_bCaptured = FALSE;
        m_captured = nullptr;
        ::ReleaseCapture();
    }
}

void CCtrlContainer::OnCaptureLost()
{
    // The base only forgets the capture; the header overrides this to cancel item presses and
    // drags as well.
    m_bCaptured = FALSE;
    m_captured = nullptr;
}

void CCtrlContainer::OnCaptureChanged(CWnd* wnd)
{
    // Taken away while a button was down (our own release clears the flag
    // first).
    if (m_bCaptured && (!wnd || wnd->m_hWnd != m_hWnd)) OnCaptureLost();
    Default();
}

void CCtrlContainer::OnMouseMove(UINT flags, CPoint point)
{
    HandleMouseMove(flags, point);
    // Default passes the message on to the window's default procedure after the items have handled
    // it.
    Default();
}

void CCtrlContainer::OnLButtonDown(UINT, CPoint point)
{
    HandleButtonDown(point);
    Default();
}

void CCtrlContainer::OnLButtonUp(UINT, CPoint point)
{
    HandleButtonUp(point);
    Default();
}

void CCtrlContainer::OnMouseLeave()
{
    // The system ends leave tracking once WM_MOUSELEAVE is delivered, so the flag is cleared for
    // the next move to arm it again.
    m_bTrackingLeave = FALSE;
    if (m_hot && (!m_captured || m_captured == m_hot)) {
        m_hot->OnMouseLeave();
        m_hot = nullptr;
    }
}

void CCtrlContainer::OnPaint()
{
    // The base paints each item through GDI Draw; CColumnHeadCtrl replaces this with buffered GDI+
    // painting.
    CPaintDC dc(this);
    OnDraw(&dc);
}

// ---------------------------------------------------------------------------
// A column's button

CColHeadBtn::CColHeadBtn(ListColumn* column)
    : m_pColumn(column), m_pressX(0), m_pressY(0), m_bPressed(FALSE), m_bDragging(FALSE), m_pDragImages(nullptr),
      m_pDragBitmap(nullptr), m_bClickSuppressed(FALSE), m_nMinWidth(30)
{
}

CColHeadBtn::~CColHeadBtn()
{
    // The image-list drag is not tied to this object, so a button destroyed in the middle of a
    // drag has to end it here.
    if (m_bDragging) CImageList::EndDrag();
    delete m_pDragImages;
    delete m_pDragBitmap;
}

namespace {

CColumnHeadCtrl* HeaderOf(CCtrl* item)
{
    // Every item in this file belongs to a CColumnHeadCtrl, so the owner is downcast without a
    // check; a null owner stays null.
    return static_cast<CColumnHeadCtrl*>(item->m_pOwner);
}

void RepaintItem(CCtrl* item)
{
    // m_rect is in content coordinates; subtracting the scroll maps it into the header's client
    // area. Nothing happens until the header window exists.
    CColumnHeadCtrl* header = HeaderOf(item);
    if (!header || !header->m_hWnd) return;
    CRect r = item->m_rect;
    r.OffsetRect(-header->ScrollX(), 0);
    header->InvalidateRect(&r, FALSE);
}

}  // namespace

void CColHeadBtn::DrawGdiPlus(Graphics* g)
{
    CColumnHeadCtrl* header = HeaderOf(this);
    const float left = static_cast<float>(m_rect.left), top = static_cast<float>(m_rect.top);
    const float width = static_cast<float>(m_rect.Width()), height = static_cast<float>(m_rect.Height());
    // A pressed button gets a gradient from its centre to its edges, plus an outline inset one
    // pixel at each side and three at the bottom; a button that is not pressed draws only a
    // separator line at its right edge.
    if (m_bPressed) {
        RectF r(left + 1, top, width - 2, height - 3);
        GraphicsPath path;
        path.AddRectangle(r);
        PathGradientBrush brush(&path);
        Color centre(0xFFDCDCDC), surround(0xFFFAFAFA);
        // One surround colour covers every point of the path.
        int count = 1;
        brush.SetCenterColor(centre);
        brush.SetSurroundColors(&surround, &count);
        brush.SetFocusScales(0.8f, 0.6f);
        g->FillRectangle(&brush, r);
        Pen pen(Color(0xFFA4A496), 1);
        g->DrawRectangle(&pen, r);
    } else {
        Pen pen(Color(0xF5C8C8B9), 1);
        g->DrawLine(&pen, m_rect.right - 1.0f, top + 2, m_rect.right - 1.0f, top + height - 3);
    }
    RectF text(left + 6, top, width - 6, height);
    // The sort column gets a 10 by 6 pixel triangle 6 pixels in and 8 pixels down, pointing up
    // when ascending; its title then starts 19 pixels in instead of 6.
    if (header && header->m_pList && header->m_pList->m_pSortColumn == m_pColumn) {
        Pen pen(Color(0xFF838383), 1);
        const float ax = left + 6, ay = top + 8;
        PointF up[3] = {{ax + 5, ay}, {ax + 10, ay + 6}, {ax, ay + 6}};
        PointF down[3] = {{ax, ay}, {ax + 10, ay}, {ax + 5, ay + 6}};
        g->DrawPolygon(&pen, header->m_pList->m_bAscending ? up : down, 3);
        text = RectF(left + 19, top, width - 19, height);
    }
    // The title is skipped when the header has no font (CreateFonts can leave it null) or no width
    // is left; a long title stays on one line and ends in an ellipsis.
    if (header && header->m_pFont && text.Width > 0) {
        StringFormat format;
        format.SetAlignment(StringAlignmentNear);
        format.SetLineAlignment(StringAlignmentCenter);
        format.SetTrimming(StringTrimmingEllipsisCharacter);
        format.SetFormatFlags(StringFormatFlagsNoWrap);
        SolidBrush brush(Color(0xFF1E1E1E));
        g->DrawString(m_pColumn->title, m_pColumn->title.GetLength(), header->m_pFont, text, &format, &brush);
    }
}

void CColHeadBtn::OnButton(int x, int y, BOOL down)
{
    if (down) {
        m_bPressed = TRUE;
        // The grab point is kept relative to the item. It is the origin of the drag threshold and
        // the hotspot of the drag image.
        m_pressX = x - m_rect.left;
        m_pressY = y - m_rect.top;
        m_bClickSuppressed = FALSE;
    } else {
        m_bPressed = FALSE;
        if (m_bDragging) {
            // Releasing after a drag suppresses the OnClick that HandleButtonUp calls next, so
            // dropping a column does not also sort by it.
            m_bClickSuppressed = TRUE;
            EndDrag();
            // y 2 lies inside every header item, so the drop depends only on the release x.
            if (CColumnHeadCtrl* header = HeaderOf(this)) header->MoveColumn(CPoint(x, 2), this);
        }
    }
    RepaintItem(this);
}

void CColHeadBtn::EndDrag()
{
    CColumnHeadCtrl* header = HeaderOf(this);
    CImageList::DragLeave(header);
    CImageList::EndDrag();
    delete m_pDragImages;
    m_pDragImages = nullptr;
    delete m_pDragBitmap;
    m_pDragBitmap = nullptr;
    m_bDragging = FALSE;
    // The marker is erased only after the drag image is gone.
    if (header) header->EraseDropMarker();
}

void CColHeadBtn::CancelPress()
{
    // A cancelled drag or press suppresses the click, so a capture loss never sorts.
    if (m_bDragging) {
        EndDrag();
        m_bClickSuppressed = TRUE;
    }
    if (m_bPressed) {
        m_bPressed = FALSE;
        m_bClickSuppressed = TRUE;
        RepaintItem(this);
    }
}

void CColHeadBtn::OnMouseMove(UINT, int x, int)
{
    CColumnHeadCtrl* header = HeaderOf(this);
    // Moves count only while the button is pressed on this item. x is in content coordinates, and
    // the image-list calls take window-relative points, hence the subtraction of the scroll.
    if (!header || !m_bPressed) return;
    const int scroll = header->ScrollX();
    if (!m_bDragging) {
        // A drag starts only after the pointer leaves a 2-pixel band around the grab x. For
        // example, a grab at content x 100 does nothing at 102 and starts the drag at 103.
        if (std::abs(x - (m_rect.left + m_pressX)) <= 2) return;
        // The item's pixels as they are on the screen now.
        CClientDC dc(header);
        m_pDragBitmap = new CBitmap;
        m_pDragBitmap->CreateCompatibleBitmap(&dc, m_rect.Width(), m_rect.Height());
        {
            CDC mem;
            mem.CreateCompatibleDC(&dc);
            CBitmap* old = mem.SelectObject(m_pDragBitmap);
            // The source x is the item's left minus the scroll, which is its position in the
            // client area.
            mem.BitBlt(0, 0, m_rect.Width(), m_rect.Height(), &dc, m_rect.left - scroll, m_rect.top, SRCCOPY);
            mem.SelectObject(old);
        }
        m_pDragImages = new CImageList;
        m_pDragImages->Create(m_rect.Width(), m_rect.Height(), ILC_COLOR24 | ILC_MASK, 1, 1);
        // Pixels of the COLOR_3DLIGHT colour become transparent through the image's mask.
        m_pDragImages->Add(static_cast<HBITMAP>(m_pDragBitmap->m_hObject), ::GetSysColor(COLOR_3DLIGHT));
        m_pDragImages->BeginDrag(0, CPoint(m_pressX, m_pressY));
        // The image moves only horizontally: y stays the grab point's y for the whole drag.
        CImageList::DragEnter(header, CPoint(x - scroll, m_pressY));
        m_bDragging = TRUE;
        return;
    }
    // Each move erases the old marker, moves the image, then draws the marker at the drop position
    // for the new x.
    header->EraseDropMarker();
    CImageList::DragMove(CPoint(x - scroll, m_pressY));
    header->DrawDropMarker(x);
}

void CColHeadBtn::OnClick()
{
    CColumnHeadCtrl* header = HeaderOf(this);
    // Clicks after a drag or a cancelled press are ignored, and so are clicks on a list that is
    // not sortable. The header repaints to move the sort arrow.
    if (m_bClickSuppressed || !header || !header->m_pList || !header->m_pList->m_bSortable) return;
    header->m_pList->ToggleSort(m_pColumn);
    header->Invalidate(FALSE);
}

// ---------------------------------------------------------------------------
// The header

BEGIN_MESSAGE_MAP(CColumnHeadCtrl, CCtrlContainer)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONUP()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CColumnHeadCtrl::CColumnHeadCtrl() : m_pList(nullptr), m_pFont(nullptr), m_resizeOffset(0), m_pResizing(nullptr) {}

CColumnHeadCtrl::~CColumnHeadCtrl()
{
    // The header owns its items (the base only lists them), so it deletes them and clears the hot
    // and captured pointers, which would otherwise point at freed items.
    for (CCtrl* item : m_items) delete item;
    m_items.clear();
    m_hot = m_captured = nullptr;
    if (m_hWnd) DestroyWindow();
}

BOOL CColumnHeadCtrl::Create(CWnd* parent, const CRect& rect, CDiskListCtrlInner* list, Gdiplus::Font* font)
{
    m_pList = list;
    m_pFont = font;
    // Control id 0. The list and the font are kept without being owned.
    return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, 0);
}

int CColumnHeadCtrl::ScrollX() const
{
    // The header has no scroll position of its own; it follows the list's horizontal scroll bar,
    // and is 0 before the list window exists.
    return m_pList && m_pList->m_hWnd ? m_pList->GetScrollPos(SB_HORZ) : 0;
}

CColHeadBtn* CColumnHeadCtrl::AddButton(ListColumn* column)
{
    auto* button = new CColHeadBtn(column);
    CRect client(0, 0, 0, CDiskListCtrlInner::HeaderHeight);
    if (m_hWnd) GetClientRect(&client);
    // The item spans the column's x and width and takes the header's full height (HeaderHeight
    // before the window exists).
    button->m_rect = CRect(column->x, client.top, column->x + column->width, client.bottom);
    button->m_pOwner = this;
    m_items.push_back(button);
    // The list's horizontal range grows to the column's right edge plus 4 pixels; -1 leaves the
    // vertical bar alone.
    if (m_pList && m_pList->m_hWnd) m_pList->UpdateScrollBars(-1, column->x + column->width + 4);
    return button;
}

CColHeadBtn* CColumnHeadCtrl::FindButtonByColumn(int index) const
{
    for (CCtrl* item : m_items) {
        auto* button = static_cast<CColHeadBtn*>(item);
        // Matches on the column's model index, not on the position in m_items, which MoveColumn
        // changes. Every item is treated as a CColHeadBtn.
        if (button->m_pColumn->index == index) return button;
    }
    return nullptr;
}

int CColumnHeadCtrl::Relayout(int edge, int shift)
{
    // Widths are kept and only lefts change. Hidden items keep stale rectangles and are skipped by
    // hit tests and drawing. For example, visible widths 100, 80 and 120 get lefts 0, 100 and 180,
    // and 300 is returned.
    int x = 0;
    for (CCtrl* item : m_items) {
        if (!item->m_bVisible) continue;
        const int width = item->m_rect.Width();
        item->m_rect.left = x;
        item->m_rect.right = x + width;
        x += width;
    }
    // During a resize, the pixels from `edge` to the client's right edge are scrolled by `shift`
    // instead of repainted; the strip's left edge converts the content edge to client coordinates.
    if (shift && m_hWnd) {
        CRect client;
        GetClientRect(&client);
        CRect strip(edge - ScrollX(), client.top, client.right, client.bottom);
        ScrollWindow(shift, 0, &strip, &strip);
        // The strip starts inside the resized item, so that item is invalidated and repainted at
        // once with UpdateWindow.
        if (m_pResizing) RepaintItem(m_pResizing);
        UpdateWindow();
    }
    return x;
}

CColHeadBtn* CColumnHeadCtrl::DropTarget(int x, BOOL* after) const
{
    // For example, an item spanning 100..180 under x 150 has its midpoint at 140, which is below
    // 150, so the drop goes after it.
    CCtrl* under = ItemAt(CPoint(x, 2));
    if (under) {
        *after = (under->m_rect.left + under->m_rect.right) / 2 < x;
        return static_cast<CColHeadBtn*>(under);
    }
    // To the right of every item, the drop goes after the last visible one. At x 0 or less, or
    // with no visible items, it goes before the first item in the list.
    if (x > 0) {
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
            if ((*it)->m_bVisible) {
                *after = TRUE;
                return static_cast<CColHeadBtn*>(*it);
            }
    }
    *after = FALSE;
    return m_items.empty() ? nullptr : static_cast<CColHeadBtn*>(m_items.front());
}

void CColumnHeadCtrl::DrawDropMarker(int x)
{
    BOOL after = FALSE;
    CColHeadBtn* target = DropTarget(x, &after);
    if (!target || !m_hWnd) return;
    // The marker is a 2-pixel bar at the target's left or right edge, kept in content coordinates
    // so EraseDropMarker can find it again.
    const int at = after ? target->m_rect.right : target->m_rect.left;
    m_dropMarker = CRect(at, target->m_rect.top + 1, at + 2, target->m_rect.bottom - 3);
    // The drag image is hidden while the marker is drawn, so the image's saved background stays
    // consistent.
    ImageList_DragShowNolock(FALSE);
    {
        CClientDC dc(this);
        // With the origin at the scroll position, the content-coordinate marker can be drawn as it
        // is.
        dc.SetWindowOrg(ScrollX(), 0);
        dc.FillSolidRect(&m_dropMarker, RGB(0, 0, 0x80));
    }
    ImageList_DragShowNolock(TRUE);
}

void CColumnHeadCtrl::EraseDropMarker()
{
    // An empty rectangle means no marker is drawn.
    if (m_dropMarker.IsRectEmpty() || !m_hWnd) return;
    CRect r = m_dropMarker;
    r.OffsetRect(-ScrollX(), 0);
    ImageList_DragShowNolock(FALSE);
    InvalidateRect(&r, FALSE);
    // UpdateWindow repaints under the marker right away, while the drag image is still hidden.
    UpdateWindow();
    ImageList_DragShowNolock(TRUE);
    m_dropMarker.SetRectEmpty();
}

void CColumnHeadCtrl::MoveColumn(CPoint drop, CColHeadBtn* dragged)
{
    BOOL after = FALSE;
    CColHeadBtn* target = DropTarget(drop.x, &after);
    if (!target || target == dragged) return;
    // pos ends on the item the dragged one is inserted before, and end means append. For example,
    // dragging A onto the right half of B in A B C leaves pos at C, giving B A C.
    auto pos = std::find(m_items.begin(), m_items.end(), target);
    if (after) ++pos;
    // Dropped right before itself: nothing moves.
    if (pos != m_items.end() && *pos == dragged) return;
    // The neighbour is kept as a pointer because erasing the dragged item moves the vector's
    // elements.
    CCtrl* before = pos == m_items.end() ? nullptr : *pos;
    m_items.erase(std::find(m_items.begin(), m_items.end(), dragged));
    m_items.insert(before ? std::find(m_items.begin(), m_items.end(), before) : m_items.end(), dragged);
    // Only the header's order changes; m_columns and each column's index stay as they were.
    int total = Relayout(0, 0);
    if (m_pList && m_pList->m_hWnd) {
        m_pList->UpdateScrollBars(-1, total);
        m_pList->Invalidate(FALSE);
    }
    Invalidate(FALSE);
}

CColHeadBtn* CColumnHeadCtrl::DividerAt(int x) const
{
    // Scans in m_items order, so where the strips of close edges overlap, the earlier item wins.
    // For example, a right edge at 100 gives the strip 92..108, 17 pixels wide.
    for (CCtrl* item : m_items)
        if (item->m_bVisible && x >= item->m_rect.right - 8 && x <= item->m_rect.right + 8)
            return static_cast<CColHeadBtn*>(item);
    return nullptr;
}

void CColumnHeadCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The origin is the scroll position, so the band, the line and the items are all drawn in
    // content coordinates into the buffer.
    dc.SetWindowOrg(ScrollX(), 0);
    CRect clip;
    dc.GetClipBox(&clip);
    if (clip.IsRectEmpty()) return;
    CTKBufferDCEx buffer(dc, clip);
    Graphics g(buffer.m_hDC);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    // The background reaches one pixel past the clip on every side.
    Rect band(clip.left - 1, client.top - 1, clip.Width() + 2, client.Height() + 2);
    LinearGradientBrush gradient(Point(0, band.Y), Point(0, band.Y + band.Height), Color(0xFFE8E8E8),
                                 Color(0xFFFAFAFA));
    g.FillRectangle(&gradient, band);
    Pen line(Color(0xFFA5ACB5), 1);
    g.DrawLine(&line, static_cast<INT>(clip.left - 1), static_cast<INT>(client.bottom - 1), static_cast<INT>(clip.right + 1),
               static_cast<INT>(client.bottom - 1));
    // Only the background and the bottom line are drawn with anti-aliasing.
    g.SetSmoothingMode(SmoothingModeNone);
    DrawItems(&g, clip);
}

void CColumnHeadCtrl::OnLButtonDown(UINT, CPoint point)
{
    if (m_pList && m_pList->m_hWnd) m_pList->SetFocus();
    CPoint p = Content(point);
    // A press on a divider starts a resize and skips the item handling. m_resizeOffset keeps the
    // distance from the grab to the edge, so the edge does not jump; a grab at 97 with the right
    // edge at 100 gives -3.
    if (CColHeadBtn* divider = DividerAt(p.x)) {
        m_pResizing = divider;
        m_resizeOffset = p.x - divider->m_rect.right;
        // m_bCaptured stays false, so the base's capture logic leaves the resize alone.
        SetCapture();
        return;
    }
    HandleButtonDown(p);
    Default();
}

void CColumnHeadCtrl::EndResize()
{
    if (!m_pResizing) return;
    // m_pResizing is cleared before the relayout, so it is not called with a shift and updates the
    // whole header and the list's range instead.
    m_pResizing = nullptr;
    int total = Relayout(0, 0);
    if (m_pList && m_pList->m_hWnd) {
        m_pList->UpdateScrollBars(-1, total);
        m_pList->Invalidate(FALSE);
    }
    Invalidate(FALSE);
}

void CColumnHeadCtrl::OnLButtonUp(UINT, CPoint point)
{
    if (m_pResizing) {
        // The resize ends before the capture is released, so the WM_CAPTURECHANGED that
        // ReleaseCapture triggers finds no resize to end.
        EndResize();
        ::ReleaseCapture();
        return;
    }
    HandleButtonUp(Content(point));
    Default();
}

void CColumnHeadCtrl::OnMouseMove(UINT flags, CPoint point)
{
    CPoint p = Content(point);
    if (m_pResizing) {
        CColHeadBtn* item = m_pResizing;
        int right = p.x - m_resizeOffset;
        // The new right edge is clamped to the minimum width. For example, with left 100, minimum
        // 30 and offset 0, the pointer at 120 asks for width 20, so the right edge becomes 130.
        if (right - item->m_rect.left < item->m_nMinWidth) right = item->m_rect.left + item->m_nMinWidth;
        const int oldRight = item->m_rect.right;
        const int shift = right - oldRight;
        if (!shift) return;
        item->m_rect.right = right;
        // Passing oldRight - 1 starts the scrolled strip at the resized item's old last pixel, so
        // everything to its right shifts with the edge.
        Relayout(oldRight - 1, shift);
        // The rows move with the column: repainted whole, the selected row's
        // frame included.
        if (m_pList && m_pList->m_hWnd && m_pList->m_pModel && m_pList->m_pModel->GetRowCount() > 0) {
            m_pList->Invalidate(FALSE);
            m_pList->UpdateWindow();
        }
        return;
    }
    HandleMouseMove(flags, p);
    Default();
}

void CColumnHeadCtrl::OnCaptureChanged(CWnd* wnd)
{
    // A resize ends where it is when the capture goes elsewhere.
    if (m_pResizing && (!wnd || wnd->m_hWnd != m_hWnd)) EndResize();
    CCtrlContainer::OnCaptureChanged(wnd);
}

void CColumnHeadCtrl::OnCaptureLost()
{
    // Every button cancels its press or drag, not only the captured one, before the base forgets
    // the capture.
    for (CCtrl* item : m_items) static_cast<CColHeadBtn*>(item)->CancelPress();
    CCtrlContainer::OnCaptureLost();
}

BOOL CColumnHeadCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    CPoint p;
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    // During a resize the sizing cursor stays even when the pointer is off the divider.
    if (m_pResizing || DividerAt(Content(p).x)) {
        // A cursor resource of the executable is preferred; the system's west-east sizing cursor
        // is used when it cannot be loaded.
        HCURSOR cursor = ::LoadCursorW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(130));
        ::SetCursor(cursor ? cursor : ::LoadCursorW(nullptr, IDC_SIZEWE));
        return TRUE;
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CColumnHeadCtrl::OnRButtonUp(UINT, CPoint point)
{
    if (m_pList && m_pList->m_hWnd) m_pList->SetFocus();
    HMENU menu = ::CreatePopupMenu();
    for (CCtrl* item : m_items) {
        auto* button = static_cast<CColHeadBtn*>(item);
        UINT flags = MF_STRING;
        // Menu commands are the column index + 1, so 0 means the menu was dismissed. Column 0 is
        // always checked and greyed out, so it cannot be hidden.
        if (button->m_pColumn->index == 0) flags |= MF_CHECKED | MF_GRAYED;
        else if (button->m_bVisible) flags |= MF_CHECKED;
        ::AppendMenuW(menu, flags, static_cast<UINT_PTR>(button->m_pColumn->index + 1), button->m_pColumn->title);
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    int command = static_cast<int>(
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, screen.x, screen.y, 0, m_hWnd, nullptr));
    ::DestroyMenu(menu);
    // command > 1 excludes both a dismissed menu and column 0; the item's visibility flips, and
    // the layout, the list's range and both windows follow.
    if (command > 1) {
        if (CColHeadBtn* button = FindButtonByColumn(command - 1)) {
            button->m_bVisible = !button->m_bVisible;
            int total = Relayout(0, 0);
            if (m_pList && m_pList->m_hWnd) {
                m_pList->UpdateScrollBars(-1, total);
                m_pList->Invalidate(FALSE);
            }
            Invalidate(FALSE);
        }
    }
    Default();
}
