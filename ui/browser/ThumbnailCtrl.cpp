/*
 * Shows a model's files as a vertically scrolling grid of fixed-size cells, several per row, with
 * the column count taken from the client width. ThumbnailItem turns an index into a cell rectangle
 * in content coordinates (unscrolled) and paints its shadow, body, check box, name, size, picture
 * and mark. DRThumbnailCtrl maps mouse points to cells by adding the scroll position. It keeps the
 * selection as the index m_selected, with -1 for none, and forwards right-click, double-click,
 * Enter and Backspace to its owner. OnPaint calls RequestThumbnail and then Draw for each visible
 * cell. The base versions of those hooks draw no picture, and a subclass overrides them.
 */
#include "ui/browser/ThumbnailCtrl.h"

#include "toolkit/common/DrawHelpers.h"
#include "ui/Fonts.h"
#include "ui/ParentChain.h"
#include "ui/ResourceImage.h"
#include "ui/TextFormat.h"
#include "ui/browser/FileListModel.h"
#include "ui/browser/StateOverlay.h"
#include "ui/controls/WheelScroll.h"
#include "ui/lists/DiskListCtrl.h"

#include <algorithm>

namespace {

// Marks the mouse as outside the grid. HoveredBox returns an empty rectangle for it, and
// OnMouseMove uses it to know when to start leave tracking.
const CPoint kNoMouse(-1, -1);

// The shadow's three outlines, outermost first.
const COLORREF kShadow[3] = {RGB(223, 227, 231), RGB(212, 216, 220), RGB(198, 201, 205)};

// A null fill selects the hollow stock brush, so only the outline is drawn. The old pen and brush
// are selected back before p and brush go out of scope, because a GDI object that is still
// selected into a DC is not deleted.
void RoundFrame(CDC* dc, const CRect& r, int corner, int penWidth, COLORREF pen, const COLORREF* fill)
{
    CPen p(PS_SOLID, penWidth, pen);
    CBrush brush;
    HGDIOBJ oldBrush;
    if (fill) {
        brush.CreateSolidBrush(*fill);
        oldBrush = ::SelectObject(dc->m_hDC, brush.m_hObject);
    } else {
        oldBrush = ::SelectObject(dc->m_hDC, ::GetStockObject(HOLLOW_BRUSH));
    }
    HGDIOBJ oldPen = ::SelectObject(dc->m_hDC, p.m_hObject);
    ::RoundRect(dc->m_hDC, r.left, r.top, r.right, r.bottom, corner, corner);
    ::SelectObject(dc->m_hDC, oldPen);
    ::SelectObject(dc->m_hDC, oldBrush);
}

}  // namespace

// ---------------------------------------------------------------------------
// One cell

ThumbnailItem::ThumbnailItem(DRThumbnailCtrl* owner, int i) : index(i), grid(owner)
{
    // GetColumnCount is never below 1, so this cannot divide by zero. For example, index 13 with 5
    // columns gives column 3 and row 2.
    const int columns = owner->GetColumnCount();
    column = i % columns;
    row = i / columns;
    left = DRThumbnailCtrl::MarginLeft + DRThumbnailCtrl::PitchX * column;
    top = DRThumbnailCtrl::MarginTop + DRThumbnailCtrl::PitchY * row;
    // The drawn body stops 3 px short of right and bottom, which leaves room for the shadow.
    right = left + DRThumbnailCtrl::CellSize;
    bottom = top + DRThumbnailCtrl::CellSize;
}

void ThumbnailItem::Draw(CDC* dc)
{
    IDRThumbnailModel* model = grid->GetModel();
    if (!model) return;
    // Shadow, then the body.
    CRect shadow(left, top, right - 3, bottom - 3);
    // The three outlines sit 3, 2 and 1 px down-right of the body, drawn outermost and lightest
    // first.
    shadow.OffsetRect(3, 3);
    for (COLORREF colour : kShadow) {
        RoundFrame(dc, shadow, 7, 2, colour, nullptr);
        shadow.OffsetRect(-1, -1);
    }
    // A selected cell gets the warm colours only while the grid has focus; otherwise it gets a
    // darker grey than an unselected cell.
    const bool selected = grid->m_selected == index;
    const bool focused = ::GetFocus() == grid->m_hWnd;
    COLORREF fill = RGB(230, 230, 230), border = RGB(165, 172, 181);
    if (selected && focused) {
        fill = RGB(239, 213, 131);
        border = RGB(211, 161, 43);
    } else if (selected) {
        fill = RGB(215, 215, 215);
    }
    RoundFrame(dc, CRect(left, top, right - 3, bottom - 3), 6, 1, border, &fill);

    // Check box.
    const CRect box = grid->VisibleCheckBox(*this);
    // GetCheckImage is -1 when the model shows no box. Adding 3 picks the hover tile, and the
    // cursor is moved into content coordinates to match the box.
    int image = grid->GetCheckImage(index);
    if (image >= 0 && grid->m_checkBoxes && !box.IsRectEmpty()) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        grid->ScreenToClient(&cursor);
        cursor.y += grid->GetScrollPosition();
        if (box.PtInRect(cursor)) image += 3;
        // The box's part of the tile, blended over the cell (the strip's
        // boxes may have rounded corners).
        const CRect full = CheckBox();
        // Each tile is 16 px wide with a 13 x 13 box starting at 1. The deflate trims the source
        // as much as the visible box is clipped; a box cut 4 px at the top reads from y 5 instead
        // of 1.
        CRect source(image * 16 + 1, 1, image * 16 + 14, 14);
        source.DeflateRect(box.left - full.left, box.top - full.top, full.right - box.right, full.bottom - box.bottom);
        BlendImagePart(dc->m_hDC, grid->m_checkBoxes, source, box);
    }
    // A repaint of the box alone ends here.
    CRect clip;
    dc->GetClipBox(&clip);
    // A clip equal to the box is a repaint of the box alone, as ToggleItemCheck and hovering
    // cause, so the rest of the cell is left as it is.
    if (clip == box) return;

    // Name and size.
    CString caption;
    model->GetCaption(caption, index);
    dc->SetTextColor(model->GetTextColor(index));
    CRect text = CaptionArea();
    dc->DrawText(caption, text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The size goes on the bottom line of the same area that holds the name on its top line.
    const CString size = FormatByteSize(model->GetSize(index));
    dc->DrawText(size, text, DT_SINGLELINE | DT_BOTTOM);

    // Picture, and the small icon when a picture was drawn.
    const BOOL picture = grid->DrawThumbnail(dc, this);
    // The small icon appears only beside a picture. It is destroyed after drawing, so the grid
    // treats each icon GetIcon returns as its own.
    if (picture) {
        HICON icon = nullptr;
        model->GetIcon(index, &icon);
        if (icon) {
            ::DrawIconEx(dc->m_hDC, right - 24, top + 3, icon, 16, 16, 0, nullptr, DI_NORMAL);
            ::DestroyIcon(icon);
        }
    }
    // The mark, at the corner of the small icon or of the shell icon.
    const int tile = model->GetOverlayIndex(index);
    if (grid->m_overlay && tile != -1) {
        const int t = grid->m_overlay->GetHeight();
        const CRect imageBox = ImageBox();
        // The mark is a square as tall as the strip, with its bottom-right corner placed here.
        // Next to a picture it sits at the corner of the small icon; otherwise it sits 16 px right
        // of and below the image box centre, at the corner of the shell icon.
        const CPoint corner = picture ? CPoint(right - 8, top + 19) : imageBox.CenterPoint() + CPoint(16, 16);
        BlendImageTile(dc->m_hDC, grid->m_overlay, tile, CRect(corner.x - t, corner.y - t, corner.x, corner.y));
    }
}

// ---------------------------------------------------------------------------
// The grid

BEGIN_MESSAGE_MAP(DRThumbnailCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_VSCROLL()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

DRThumbnailCtrl::DRThumbnailCtrl()
    : m_pModel(nullptr), m_checkBoxes(nullptr), m_overlay(nullptr), m_lastMouse(kNoMouse), m_selected(-1)
{
}

DRThumbnailCtrl::~DRThumbnailCtrl()
{
    // Destroys the window only while MFC still maps the handle to this object.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    delete m_checkBoxes;
    m_checkBoxes = nullptr;
    delete m_overlay;
    m_overlay = nullptr;
}

BOOL DRThumbnailCtrl::Create(const RECT& rect, CWnd* parent, IDRThumbnailModel* model)
{
    if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, 0)) return FALSE;
    SetModel(model);
    // The font is made once and kept if the window is created again.
    if (!m_font.GetSafeHandle()) m_font.Attach(CreateFontByHeight(11, L"Tahoma", FW_NORMAL));
    return TRUE;
}

BOOL DRThumbnailCtrl::PreCreateWindow(CREATESTRUCTW& cs)
{
    // Forces a vertical scroll bar on and the horizontal one off.
    cs.style = (cs.style | WS_VSCROLL) & ~WS_HSCROLL;
    return CWnd::PreCreateWindow(cs);
}

void DRThumbnailCtrl::LoadCheckBoxImage()
{
    // Replaces any earlier strip.
    delete m_checkBoxes;
    m_checkBoxes = new ResourceImage(L"LISTCTRLCHKBOX.PNG");
}

void DRThumbnailCtrl::LoadOverlayImage()
{
    delete m_overlay;
    m_overlay = new ResourceImage(kOverlayImageName);
}

void DRThumbnailCtrl::SetModel(IDRThumbnailModel* model)
{
    // Indexes belong to the old model, so the selection is cleared and, when a window exists, the
    // scroll range is recomputed.
    m_pModel = model;
    m_selected = -1;
    if (!m_hWnd) return;
    UpdateScrollRange();
    Invalidate(TRUE);
}

// The base grid has no pictures to ask for.
void DRThumbnailCtrl::RequestThumbnail(ThumbnailItem*) {}

BOOL DRThumbnailCtrl::DrawThumbnail(CDC*, ThumbnailItem*)
{
    // TRUE makes Draw place the small icon and the mark as it does after a picture.
    return TRUE;
}

int DRThumbnailCtrl::GetItemCount() const
{
    // A negative count from the model counts as zero.
    return m_pModel ? std::max(0, m_pModel->GetCount()) : 0;
}

int DRThumbnailCtrl::GetColumnCount() const
{
    CRect client;
    if (m_hWnd) GetClientRect(&client);
    // n cells need n*PitchX minus one trailing gap (PitchX - CellSize), so that gap is added back
    // before dividing. The result is at least 1, so there is always one column.
    return std::max(1, (client.Width() - MarginLeft - MarginRight + (PitchX - CellSize)) / PitchX);
}

CRect DRThumbnailCtrl::GetContentRect() const
{
    CRect client;
    if (m_hWnd) GetClientRect(&client);
    return CRect(client.left + MarginLeft, client.top + MarginTop, client.right - MarginRight,
                 client.bottom - MarginBottom);
}

int DRThumbnailCtrl::GetScrollPosition() const
{
    return m_hWnd ? GetScrollPos(SB_VERT) : 0;
}

int DRThumbnailCtrl::GetCheckImage(int index) const
{
    // Only states 0 to 2 have a tile; anything else hides the box.
    const int state = m_pModel ? m_pModel->GetCheckState(index) : -1;
    return state >= 0 && state <= 2 ? state : -1;
}

CRect DRThumbnailCtrl::ClientRectOf(const ThumbnailItem& item) const
{
    CRect r = item.Rect();
    // Converts from content coordinates to client coordinates.
    r.OffsetRect(0, -GetScrollPosition());
    return r;
}

CRect DRThumbnailCtrl::VisibleCheckBox(const ThumbnailItem& item) const
{
    CRect visible;
    if (m_hWnd) GetClientRect(&visible);
    visible.OffsetRect(0, GetScrollPosition());
    CRect box;
    // Returns the on-screen part of the box in content coordinates, or an empty rectangle when it
    // is scrolled out.
    if (!box.IntersectRect(item.CheckBox(), visible)) return CRect(0, 0, 0, 0);
    return box;
}

ThumbnailItem* DRThumbnailCtrl::ItemOfIndex(int index)
{
    // The caller owns and deletes the returned item.
    return new ThumbnailItem(this, index);
}

// Takes content coordinates. Returns a new item the caller owns, or null outside the margins, past
// the last column or item, or in the gap between cells.
ThumbnailItem* DRThumbnailCtrl::HitTest(int x, int y)
{
    CRect content = GetContentRect();
    content.OffsetRect(0, GetScrollPosition());
    if (!content.PtInRect(CPoint(x, y))) return nullptr;
    const int columns = GetColumnCount();
    const int column = (x - MarginLeft) / PitchX;
    if (column >= columns) return nullptr;
    const int row = (y - MarginTop) / PitchY;
    const long long index = static_cast<long long>(row) * columns + column;
    if (index >= GetItemCount()) return nullptr;
    auto* item = new ThumbnailItem(this, static_cast<int>(index));
    // The divisions above also land in the gaps between cells; the cell rectangle rejects those.
    if (!item->Rect().PtInRect(CPoint(x, y))) {
        delete item;
        return nullptr;
    }
    return item;
}

void DRThumbnailCtrl::UpdateScrollRange()
{
    const int columns = GetColumnCount();
    // Rows are rounded up; 11 items in 5 columns make 3 rows.
    const int rows = (GetItemCount() + columns - 1) / columns;
    CRect client;
    GetClientRect(&client);
    SCROLLINFO info = {};
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // The range in pixels spans the margins and every row. The page is the client height, so the
    // thumb shows the visible share.
    info.nMax = MarginTop + PitchY * rows + MarginBottom;
    info.nPage = static_cast<UINT>(std::max(0, client.Height()));
    SetScrollInfo(SB_VERT, &info, TRUE);
}

void DRThumbnailCtrl::ScrollTo(int position)
{
    const int old = GetScrollPosition();
    SCROLLINFO info = {};
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(SB_VERT, &info, TRUE);
    const int now = GetScrollPosition();
    // SetScrollInfo clamps the position, so the window scrolls by the actual change, and the
    // exposed strip is invalidated.
    if (now != old) ScrollWindow(0, old - now);
}

LRESULT DRThumbnailCtrl::NotifyOwner(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Sends to the owner if one is set, else to the parent. Returns 0 when neither exists.
    HWND target = m_hWndOwner ? m_hWndOwner : ::GetParent(m_hWnd);
    return target ? ::SendMessageW(target, message, wParam, lParam) : 0;
}

void DRThumbnailCtrl::InvalidateIndex(int index, BOOL erase)
{
    if (index < 0 || !m_hWnd) return;
    ThumbnailItem item(this, index);
    const CRect r = ClientRectOf(item);
    InvalidateRect(&r, erase);
}

void DRThumbnailCtrl::EnsureVisible(ThumbnailItem* item)
{
    if (!item) return;
    CRect band;
    GetClientRect(&band);
    const int height = band.Height();
    band.OffsetRect(0, GetScrollPosition());
    // Scrolls up so the cell sits one margin below the top, or down so its bottom meets the client
    // bottom.
    if (item->top < band.top) ScrollTo(item->top - MarginTop);
    else if (item->bottom > band.bottom) ScrollTo(item->bottom - height);
}

void DRThumbnailCtrl::Select(ThumbnailItem* item)
{
    // The old cell is repainted so it loses its highlight.
    InvalidateIndex(m_selected);
    m_selected = item ? item->index : -1;
    if (!item) return;
    InvalidateIndex(m_selected);
    EnsureVisible(item);
}

void DRThumbnailCtrl::SelectIndex(int index)
{
    if (index == -1) {
        Select(nullptr);
        return;
    }
    if (index < 0 || index >= GetItemCount()) return;
    ThumbnailItem item(this, index);
    Select(&item);
}

void DRThumbnailCtrl::ToggleItemCheck(ThumbnailItem* item)
{
    if (!item || !m_pModel || GetCheckImage(item->index) < 0) return;
    const CRect box = item->CheckBox();
    const int state = m_pModel->GetCheckState(item->index);
    // 0 becomes 1; 1, 2 and any other state become 0.
    m_pModel->SetCheckState(item->index, state == 0 ? 1 : 0);
    CRect r = box;
    // Repaints only the box, in client coordinates; Draw stops after the box for such a clip.
    r.OffsetRect(0, -GetScrollPosition());
    if (m_hWnd) InvalidateRect(&r, TRUE);
}

BOOL DRThumbnailCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Any click in the grid takes focus before the button handlers run.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) SetFocus();
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL DRThumbnailCtrl::OnEraseBkgnd(CDC*)
{
    // Nothing is erased here; OnPaint fills the clip white in its buffer.
    return TRUE;
}

void DRThumbnailCtrl::OnPaint()
{
    CPaintDC paint(this);
    const int scroll = GetScrollPosition();
    ::SetWindowOrgEx(paint.m_hDC, 0, scroll, nullptr);
    CRect clip;
    paint.GetClipBox(&clip);
    if (clip.IsRectEmpty()) return;
    CTKBufferDCEx dc(paint.m_hDC, clip);
    HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, m_font.GetSafeHandle() ? m_font.m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    dc.FillSolidRect(clip, RGB(255, 255, 255));
    const int count = GetItemCount();
    if (count > 0) {
        const int columns = GetColumnCount();
        CRect shifted = clip;
        shifted.OffsetRect(-MarginLeft, -MarginTop);
        // Row r covers r*PitchY to r*PitchY+CellSize after the margin. Adding the gap skips a row
        // that ends above the clip. The last row and column may be a gap, and columns are capped
        // at the real count.
        const int firstRow = std::max<int>(0, (shifted.top + (PitchY - CellSize)) / PitchY);
        const int lastRow = static_cast<int>(shifted.bottom / PitchY);
        const int firstColumn = std::max<int>(0, (shifted.left + (PitchX - CellSize)) / PitchX);
        const int lastColumn = std::min<int>(columns - 1, shifted.right / PitchX);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                const long long index = static_cast<long long>(row) * columns + column;
                // Later columns in this row have higher indexes, so the row ends here.
                if (index >= count) break;
                ThumbnailItem item(this, static_cast<int>(index));
                // Each painted cell asks for its thumbnail before it is drawn.
                RequestThumbnail(&item);
                item.Draw(&dc);
            }
        }
    }
    ::SelectObject(dc.m_hDC, oldFont);
}

void DRThumbnailCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The column count and page height depend on the new size.
    UpdateScrollRange();
}

std::unique_ptr<ThumbnailItem> DRThumbnailCtrl::CellAt(CPoint client, bool* onBox)
{
    // HitTest wants content coordinates. onBox is true only where a box is shown.
    const CPoint content(client.x, client.y + GetScrollPosition());
    std::unique_ptr<ThumbnailItem> item(HitTest(content.x, content.y));
    *onBox = item && GetCheckImage(item->index) >= 0 && item->CheckBox().PtInRect(content);
    return item;
}

void DRThumbnailCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    bool onBox = false;
    std::unique_ptr<ThumbnailItem> item = CellAt(point, &onBox);
    if (onBox) ToggleItemCheck(item.get());
    else Select(item.get());
    CWnd::OnLButtonDown(flags, point);
}

void DRThumbnailCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    bool onBox = false;
    std::unique_ptr<ThumbnailItem> item = CellAt(point, &onBox);
    if (item && !onBox) {
        Select(item.get());
        // Sent synchronously with the control ID and the index. The owner may destroy the grid
        // during the call, so the window is checked afterwards.
        NotifyOwner(WM_LIST_RIGHT_CLICK, static_cast<WPARAM>(GetDlgCtrlID()), item->index);
        // The owner may have taken the grid down.
        if (!::IsWindow(m_hWnd)) return;
    }
    CWnd::OnRButtonDown(flags, point);
}

void DRThumbnailCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    bool onBox = false;
    std::unique_ptr<ThumbnailItem> item = CellAt(point, &onBox);
    if (item && !onBox) {
        // The control ID goes in the high word and 1 in the low word.
        NotifyOwner(WM_LIST_ROW_ACTIVATED, (static_cast<WPARAM>(GetDlgCtrlID()) << 16) + 1, item->index);
        if (!::IsWindow(m_hWnd)) return;
    }
    CWnd::OnLButtonDblClk(flags, point);
}

CRect DRThumbnailCtrl::HoveredBox(CPoint client)
{
    // Returns the check box under a client point, in client coordinates, or an empty rectangle.
    if (client == kNoMouse) return CRect(0, 0, 0, 0);
    bool onBox = false;
    std::unique_ptr<ThumbnailItem> item = CellAt(client, &onBox);
    if (!onBox) return CRect(0, 0, 0, 0);
    CRect box = item->CheckBox();
    box.OffsetRect(0, -GetScrollPosition());
    return box;
}

void DRThumbnailCtrl::OnMouseMove(UINT flags, CPoint point)
{
    CWnd::OnMouseMove(flags, point);
    // Repaints only when the hovered box changes, which moves the hover tile.
    const CRect now = HoveredBox(point), before = HoveredBox(m_lastMouse);
    if (now != before) {
        if (!before.IsRectEmpty()) InvalidateRect(&before, FALSE);
        if (!now.IsRectEmpty()) InvalidateRect(&now, FALSE);
    }
    // Leave tracking is requested on the first move after entering, since OnMouseLeave resets
    // m_lastMouse.
    if (m_lastMouse == kNoMouse) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, HOVER_DEFAULT};
        ::TrackMouseEvent(&track);
    }
    m_lastMouse = point;
}

void DRThumbnailCtrl::OnMouseLeave()
{
    const CRect before = HoveredBox(m_lastMouse);
    if (!before.IsRectEmpty()) InvalidateRect(&before, FALSE);
    m_lastMouse = kNoMouse;
}

BOOL DRThumbnailCtrl::OnMouseWheel(UINT, short delta, CPoint)
{
    CRect client;
    GetClientRect(&client);
    // WheelScrollPixels turns the delta into pixels; a positive delta scrolls up.
    ScrollTo(GetScrollPosition() - WheelScrollPixels(delta, CellSize, client.Height()));
    return TRUE;
}

void DRThumbnailCtrl::OnVScroll(UINT code, UINT, CScrollBar*)
{
    SCROLLINFO info = {};
    GetScrollInfo(SB_VERT, &info, SIF_ALL);
    int position = info.nPos;
    switch (code) {
        // A line is 10 px. SB_BOTTOM asks for nMax, and ScrollTo's clamp keeps the result valid.
        // Codes not listed, such as SB_ENDSCROLL, do nothing.
        case SB_LINEUP: position -= 10; break;
        case SB_LINEDOWN: position += 10; break;
        case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
        case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
        case SB_THUMBTRACK: position = info.nTrackPos; break;
        case SB_TOP: position = 0; break;
        case SB_BOTTOM: position = info.nMax; break;
        default: return;
    }
    ScrollTo(position);
}

void DRThumbnailCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    CWnd::OnKeyDown(ch, repeat, flags);
    const int count = GetItemCount();
    if (count <= 0) return;
    const int columns = GetColumnCount();
    const int last = count - 1;
    const int sel = m_selected;
    int next = sel;
    const bool movement = ch == VK_HOME || ch == VK_END || ch == VK_NEXT || ch == VK_PRIOR || ch == VK_DOWN ||
                          ch == VK_UP || ch == VK_LEFT || ch == VK_RIGHT;
    // The first movement key pressed with no selection selects cell 0.
    if (movement && sel < 0) {
        next = 0;
    } else {
        // pageRows counts the rows that fit whole in the content area. With 5 columns and 3 rows,
        // Page Down from 7 goes to 22, capped at the last index.
        const int pageRows = GetContentRect().Height() / PitchY;
        switch (ch) {
            case VK_SPACE:
                if (sel >= 0) {
                    ThumbnailItem item(this, sel);
                    ToggleItemCheck(&item);
                }
                return;
            case VK_HOME: next = 0; break;
            case VK_END: next = last; break;
            case VK_NEXT: next = std::min(last, sel + pageRows * columns); break;
            case VK_PRIOR: next = std::max(0, sel - pageRows * columns); break;
            case VK_DOWN:
                // Down and Up need a row below or above. Left and Right stop at the row ends, and
                // Right also stops at the last item.
                if (sel + columns < count) next = sel + columns;
                break;
            case VK_UP:
                if (sel / columns > 0) next = sel - columns;
                break;
            case VK_LEFT:
                if (sel % columns != 0 && sel > 0) next = sel - 1;
                break;
            case VK_RIGHT:
                if (sel % columns != columns - 1 && sel != last) next = sel + 1;
                break;
            case VK_RETURN:
                if (sel >= 0) NotifyOwner(WM_LIST_ENTER, static_cast<WPARAM>(GetDlgCtrlID()), sel);
                return;
            case VK_BACK: NotifyOwner(WM_LIST_BACKSPACE, static_cast<WPARAM>(GetDlgCtrlID()), 0); return;
            default: return;
        }
    }
    // Nothing is repainted when the selection does not move.
    if (next == sel) return;
    m_selected = next;
    InvalidateIndex(next);
    InvalidateIndex(sel);
    ThumbnailItem item(this, next);
    EnsureVisible(&item);
}

void DRThumbnailCtrl::OnSetFocus(CWnd* oldWnd)
{
    // Builds a WM_SETFOCUS message and hands it to PreTranslateUpParentChain. The selected cell is
    // then repainted in its focused colours.
    MSG msg = {m_hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(oldWnd ? oldWnd->m_hWnd : nullptr), 0, 0, {0, 0}};
    PreTranslateUpParentChain(m_hWnd, &msg);
    CWnd::OnSetFocus(oldWnd);
    InvalidateIndex(m_selected);
}

void DRThumbnailCtrl::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    // The selected cell goes back to the unfocused grey.
    InvalidateIndex(m_selected);
}
