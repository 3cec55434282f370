/*
 * Implements the disk list as two windows: an outer child that places a header strip above a rows
 * window, and the rows window, which owns the columns, fonts and images and reads its rows from an
 * IListModel. Rows appear in model order unless a sort column is set; m_order then maps display
 * positions to model rows, and each group row can collapse the rows after it. Hit tests, row tops,
 * content height and painting all go through WalkRows or ModelRowAt, so they agree on the layout.
 * Selection changes, Enter, Backspace and icon drawing are reported to the outer window's owner or
 * parent, and mouse input goes to a row object built for the row under the pointer.
 */
#include "ui/lists/DiskListCtrl.h"

#include "engine/model/ResString.h"
#include "toolkit/common/DrawHelpers.h"
#include "ui/ParentChain.h"
#include "ui/PngResource.h"
#include "ui/controls/WheelScroll.h"
#include "ui/lists/DiskListRows.h"

#include <algorithm>
#include <climits>
#include <gdiplus.h>

using namespace Gdiplus;

namespace {

// The resource string shown in an empty list when SetEmptyText gave no text.
const UINT kNoItemText = 374;

int Sign(int64_t v)
{
    // Reduces any comparer result to -1, 0 or 1.
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The outer window

BEGIN_MESSAGE_MAP(CDiskListCtrl, CWnd)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CDiskListCtrl::CDiskListCtrl()
{
    // The rows window reaches its notification target and control id through the outer window.
    m_inner.m_pOuter = this;
}

CDiskListCtrl::~CDiskListCtrl()
{
    // The rows window is destroyed before the outer window that is its parent.
    if (m_inner.m_hWnd) m_inner.DestroyWindow();
    if (m_hWnd) DestroyWindow();
}

BOOL CDiskListCtrl::Create(CWnd* parent, const CRect& rect, IListModel* model, LPCWSTR iconStrip)
{
    if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, 0)) return FALSE;
    CRect rows(0, CDiskListCtrlInner::HeaderHeight, rect.Width(), rect.Height());
    // The rows window sits below the header strip and has the horizontal scroll bar.
    if (!m_inner.CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_HSCROLL, rows, this, 0))
        return FALSE;
    // Fonts must exist before the header is created, because the header is given m_pFont.
    m_inner.CreateFonts();
    // The header is a child of the outer window, not of the rows window, so vertical scrolling of
    // the rows does not move it.
    if (!m_inner.m_header.Create(this, CRect(0, 0, rect.Width(), CDiskListCtrlInner::HeaderHeight), &m_inner,
                                 m_inner.m_pFont))
        return FALSE;
    m_inner.m_pModel = model;
    if (iconStrip) m_inner.m_pIconStrip = LoadPngBitmap(iconStrip);
    // -1 leaves the horizontal range that AddColumn set.
    m_inner.UpdateScrollBars(m_inner.GetContentHeight(), -1);
    return TRUE;
}

void CDiskListCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The header keeps its fixed height, and the rows window gets the rest, never a negative
    // height.
    if (m_inner.m_header.m_hWnd)
        m_inner.m_header.SetWindowPos(nullptr, 0, 0, cx, CDiskListCtrlInner::HeaderHeight,
                                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_inner.m_hWnd)
        m_inner.SetWindowPos(nullptr, 0, 0, cx, std::max(0, cy - static_cast<int>(CDiskListCtrlInner::HeaderHeight)),
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDiskListCtrl::OnSetFocus(CWnd*)
{
    // Focus given to the outer window goes on to the rows window, which handles the keys.
    if (m_inner.m_hWnd) m_inner.SetFocus();
}

// ---------------------------------------------------------------------------
// The rows window: columns, model, order

BEGIN_MESSAGE_MAP(CDiskListCtrlInner, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_MOUSELEAVE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_SHOWWINDOW()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CDiskListCtrlInner::CDiskListCtrlInner()
    : m_pModel(nullptr), m_pFontFamily(nullptr), m_pFont(nullptr), m_pBoldFont(nullptr), m_pIconStrip(nullptr),
      m_nSelected(-1), m_bSortable(TRUE), m_bAscending(FALSE), m_pSortColumn(nullptr), m_nRowHeight(20),
      m_nGroupMode(0), m_nIconMode(0), m_bFoldersFirst(FALSE), m_pCheckBox(nullptr), m_bTrackingLeave(FALSE),
      m_lastMouse(-1, -1), m_pOuter(nullptr), m_bPaintStopped(false), m_pPaintModel(nullptr), m_nPaintCount(0)
{
}

CDiskListCtrlInner::~CDiskListCtrlInner()
{
    if (m_hWnd) DestroyWindow();
    // Columns are owned here; the header deletes only its own buttons.
    for (ListColumn* c : m_columns) delete c;
    m_columns.clear();
    delete m_pFont;
    delete m_pBoldFont;
    delete m_pFontFamily;
    delete m_pIconStrip;
    delete m_pCheckBox;
}

void CDiskListCtrlInner::CreateFonts()
{
    // Only the first call does anything.
    if (m_pFont) return;
    m_pFontFamily = new FontFamily(L"Tahoma");
    if (m_pFontFamily->GetLastStatus() != Ok) {
        // Not installed: the system's sans serif, when there is one.
        delete m_pFontFamily;
        m_pFontFamily = nullptr;
        if (const FontFamily* generic = FontFamily::GenericSansSerif())
            if (generic->GetLastStatus() == Ok) m_pFontFamily = generic->Clone();
    }
    // Without any font family the fonts stay null; the empty-list text and the header titles are
    // then not drawn.
    if (!m_pFontFamily) return;
    m_pFont = new Font(m_pFontFamily, 11, FontStyleRegular, UnitPixel);
    m_pBoldFont = new Font(m_pFontFamily, 11, FontStyleBold, UnitPixel);
}

int CDiskListCtrlInner::AddColumn(const CString& title, int type, int width, ICustomDataType* custom)
{
    auto* column = new ListColumn;
    // The width is at least 30 pixels. x adds up the widths of every existing column, hidden ones
    // included, and the index is the position in m_columns. For example, widths 100 and 80 put a
    // third column at x 180 with index 2.
    column->width = std::max(width, 30);
    for (ListColumn* c : m_columns) column->x += c->width;
    column->index = static_cast<int>(m_columns.size());
    column->type = type;
    column->title = title;
    column->custom = custom;
    m_columns.push_back(column);
    m_header.AddButton(column);
    return column->index;
}

ListColumn* CDiskListCtrlInner::GetColumn(int index) const
{
    return index >= 0 && index < static_cast<int>(m_columns.size()) ? m_columns[static_cast<size_t>(index)] : nullptr;
}

void CDiskListCtrlInner::HideColumn(int index)
{
    CColHeadBtn* button = m_header.FindButtonByColumn(index);
    // An unknown index does nothing. The relayout closes the gap, and the range shrinks to the new
    // total width.
    if (!button) return;
    button->m_bVisible = FALSE;
    int total = m_header.Relayout(0, 0);
    UpdateScrollBars(-1, total);
    if (m_header.m_hWnd) m_header.Invalidate(FALSE);
    if (m_hWnd) Invalidate(FALSE);
}

void CDiskListCtrlInner::SetModel(IListModel* model)
{
    m_pModel = model;
    // An active sort is rebuilt for the new model; without one, the order map is emptied.
    if (m_pSortColumn) SortByColumn(m_pSortColumn, m_bAscending);
    else m_order.clear();
    // The selection is reset without notifying the owner.
    m_nSelected = -1;
    if (m_hWnd) {
        UpdateScrollBars(GetContentHeight(), -1);
        Invalidate(FALSE);
    }
}

void CDiskListCtrlInner::LoadCheckBoxImage()
{
    // Any earlier image is freed first, so the check boxes can be loaded again.
    delete m_pCheckBox;
    m_pCheckBox = LoadPngBitmap(L"LISTCTRLCHKBOX.PNG");
    // Undecodable: the list still has check boxes, drawn invisible.
    if (!m_pCheckBox) m_pCheckBox = new Bitmap(96, 16, PixelFormat32bppARGB);
}

void CDiskListCtrlInner::SetEmptyText(const CString& text, int left, int top, int right, int bottom)
{
    m_emptyText = text;
    // The margins shrink the box the empty-list text is centred in.
    m_emptyMargins = CRect(left, top, right, bottom);
    if (m_hWnd) Invalidate(FALSE);
}

int CDiskListCtrlInner::ModelRowAt(int pos, int count) const
{
    // Maps a display position to a model row. m_order is used only while sorted and only when its
    // size matches the current row count; otherwise the model order applies. A position out of
    // range gives -1.
    if (pos < 0 || pos >= count) return -1;
    if (m_pSortColumn && static_cast<int>(m_order.size()) == count) return m_order[static_cast<size_t>(pos)];
    return pos;
}

template <class F>
void CDiskListCtrlInner::WalkRows(F f)
{
    // Visits display rows top to bottom with their content y; the callback returns false to stop.
    // A group row starts a group, and its following rows are skipped while it is in m_collapsed,
    // without advancing y. With a row height of 20, rows G0, a, b, G3, c and G0 collapsed are
    // visited as G0 at 0, G3 at 20 and c at 40.
    if (!m_pModel) return;
    IListModel* model = m_pModel;
    const int count = model->GetRowCount();
    int y = 0;
    // Rows before the first group belong to no group and are always shown.
    int group = -1;
    for (int pos = 0; pos < count; ++pos) {
        const int row = ModelRowAt(pos, count);
        if (row < 0) break;
        const bool isGroup = model->IsGroupRow(row) != 0;
        if (isGroup) {
            group = row;
        } else if (group >= 0 && m_collapsed.count(group)) {
            continue;
        }
        if (!f(row, pos, y, isGroup)) return;
        // The walk stops if the callback replaced the model, because count and order belong to the
        // old one.
        if (m_pModel != model) return;
        y += m_nRowHeight;
    }
}

int CDiskListCtrlInner::GetContentHeight()
{
    int height = 0;
    WalkRows([&](int, int, int y, bool) {
        // The bottom of the last visited row; 0 when there are no rows.
        height = y + m_nRowHeight;
        return true;
    });
    return height;
}

void CDiskListCtrlInner::UpdateScrollBars(int vertical, int horizontal)
{
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // Either extent can be -1 to leave that bar untouched. The page is the client size, and a bar
    // is shown only when the content is larger. For example, a width of 500 with a horizontal
    // extent of 620 shows the bar, and an extent of 400 hides it.
    const int extents[2] = {horizontal, vertical};
    const int sizes[2] = {client.Width(), client.Height()};
    const int bars[2] = {SB_HORZ, SB_VERT};
    for (int i = 0; i < 2; ++i) {
        if (extents[i] < 0) continue;
        SCROLLINFO si = {};
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nMin = 0;
        si.nMax = extents[i];
        si.nPage = static_cast<UINT>(std::max(0, sizes[i]));
        SetScrollInfo(bars[i], &si, TRUE);
        ShowScrollBar(static_cast<UINT>(bars[i]), sizes[i] < extents[i]);
    }
}

void CDiskListCtrlInner::SortByColumn(ListColumn* column, BOOL ascending)
{
    m_pSortColumn = column;
    m_bAscending = ascending;
    m_order.clear();
    // A null column also clears the order and sets no sort column.
    const int n = m_pModel && column ? m_pModel->GetRowCount() : 0;
    if (n > 0) {
        IListModel* model = m_pModel;
        // Keys are taken once per sort: a model whose answers change (or a
        // formatter that compares badly) cannot break the order.
        struct Key {
            int row;
            int64_t number;
            std::wstring text;
        };
        std::vector<Key> keys(static_cast<size_t>(n));
        const int type = column->type;
        // Only types in the range kColumnText..kColumnTime sort, and a custom column only with a
        // comparer; any other column still gets an order map, with each run left in model order.
        const bool sortable = type >= kColumnText && type <= kColumnTime && (type != kColumnCustom || column->custom);
        // Keys are read once per row here, so the model is asked for n values instead of once per
        // comparison.
        for (int row = 0; row < n; ++row) {
            Key& k = keys[static_cast<size_t>(row)];
            k.row = row;
            if (!sortable) continue;
            switch (type) {
                case kColumnText: {
                    CString s;
                    k.text = model->GetText(s, row, column->index).Str();
                    break;
                }
                case kColumnByteSize: k.number = model->GetInt64(row, column->index); break;
                case kColumnFsCode: k.number = model->GetFileSystemCode(row, column->index); break;
                case kColumnCustom: k.number = model->GetCustomValue(row, column->index); break;
                case kColumnInt: k.number = model->GetInt(row, column->index); break;
                case kColumnTime: {
                    CTime t;
                    // A time sorts by its value from CTime::GetTime.
                    k.number = model->GetTime(t, row, column->index).GetTime();
                    break;
                }
                default: break;
            }
        }
        ICustomDataType* custom = column->custom;
        auto compare = [&](const Key& a, const Key& b) -> int {
            if (type == kColumnText) return a.text < b.text ? -1 : a.text > b.text ? 1 : 0;
            if (type == kColumnCustom)
                return Sign(custom->Compare(static_cast<int>(a.number), static_cast<int>(b.number)));
            return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        };
        // Descending: greater keys first, ties by the lower model row; ascending
        // is exactly the reverse.
        auto less = [&](int ra, int rb) {
            const Key& a = keys[static_cast<size_t>(ra)];
            const Key& b = keys[static_cast<size_t>(rb)];
            int c = compare(a, b);
            if (ascending) return c < 0 || (c == 0 && a.row > b.row);
            return c > 0 || (c == 0 && a.row < b.row);
        };
        auto sortRun = [&](std::vector<int>& run) {
            if (sortable) std::stable_sort(run.begin(), run.end(), less);
        };
        // With folders first, rows are split only by IsFolder, so group rows are not treated
        // specially; folders come first, and each part is sorted on its own.
        if (m_bFoldersFirst) {
            std::vector<int> folders, files;
            for (int row = 0; row < n; ++row) (model->IsFolder(row) ? folders : files).push_back(row);
            sortRun(folders);
            sortRun(files);
            m_order = folders;
            m_order.insert(m_order.end(), files.begin(), files.end());
        } else {
            // Otherwise group rows stay in place and act as barriers, so only the rows between two
            // groups are sorted among themselves. For example, G0, rows 1..3, G4, rows 5..6 become
            // G0, sorted(1..3), G4, sorted(5..6).
            std::vector<int> run;
            for (int row = 0; row < n; ++row) {
                if (model->IsGroupRow(row)) {
                    sortRun(run);
                    m_order.insert(m_order.end(), run.begin(), run.end());
                    run.clear();
                    m_order.push_back(row);
                } else {
                    run.push_back(row);
                }
            }
            sortRun(run);
            m_order.insert(m_order.end(), run.begin(), run.end());
        }
    }
    // Only a repaint follows; the row count is unchanged, so the scroll range stays.
    if (m_hWnd) Invalidate(FALSE);
}

void CDiskListCtrlInner::ToggleSort(ListColumn* column)
{
    // A new column starts ascending, and the same column again flips the direction.
    SortByColumn(column, column != m_pSortColumn ? TRUE : !m_bAscending);
}

// ---------------------------------------------------------------------------
// Rows, selection, owner messages

int CDiskListCtrlInner::RowAtY(int y, int* top)
{
    // No model, a negative y or a zero row height give -1; `top` is written only when a row is
    // found.
    if (!m_pModel || y < 0 || m_nRowHeight <= 0) return -1;
    // Group mode 0 computes the position directly from y. For example, with a row height of 20, y
    // 45 gives position 2 with top 40.
    if (m_nGroupMode == 0) {
        const int count = m_pModel->GetRowCount();
        const int pos = y / m_nRowHeight;
        const int row = ModelRowAt(pos, count);
        if (row >= 0 && top) *top = pos * m_nRowHeight;
        return row;
    }
    // Other modes walk the rows, so collapsed rows take no space.
    int found = -1;
    WalkRows([&](int row, int, int rowTop, bool) {
        if (y >= rowTop && y < rowTop + m_nRowHeight) {
            found = row;
            if (top) *top = rowTop;
            return false;
        }
        return true;
    });
    return found;
}

int CDiskListCtrlInner::GetRowTop(int row)
{
    // -1 when the row is absent or hidden under a collapsed group.
    int top = -1;
    WalkRows([&](int r, int, int y, bool) {
        if (r != row) return true;
        top = y;
        return false;
    });
    return top;
}

int CDiskListCtrlInner::GetAdjacentRow(int row, BOOL down)
{
    const int count = m_pModel ? m_pModel->GetRowCount() : 0;
    int pos = row;
    // The step is taken in display order. With no selection (-1), a step down reaches the first
    // position and a step up gives -1.
    if (row >= 0 && m_pSortColumn && static_cast<int>(m_order.size()) == count) {
        auto it = std::find(m_order.begin(), m_order.end(), row);
        pos = it == m_order.end() ? -1 : static_cast<int>(it - m_order.begin());
    }
    pos += down ? 1 : -1;
    if (pos < 0) return -1;
    // INT_MAX marks a step past the bottom; OnKeyDown only treats -1 as none, and SetSelectedRow
    // rejects INT_MAX as out of range.
    if (pos >= count) return INT_MAX;
    return ModelRowAt(pos, count);
}

void CDiskListCtrlInner::SetSelectedRow(int row)
{
    const int count = m_pModel ? m_pModel->GetRowCount() : 0;
    // Accepts -1 (no selection) up to count - 1; the same row or a row out of range does nothing,
    // not even a notification.
    if (row == m_nSelected || row < -1 || row >= count) return;
    m_nSelected = row;
    if (m_hWnd) {
        Invalidate(FALSE);
        const int top = row >= 0 ? GetRowTop(row) : -1;
        // Scrolls just far enough to show a row that is laid out. For example, at scroll 0 with a
        // client height of 300, a row at 400 with height 20 scrolls to 120.
        if (top >= 0) {
            CRect client;
            GetClientRect(&client);
            const int pos = GetScrollPos(SB_VERT);
            if (top < pos) ScrollVertTo(top);
            else if (top + m_nRowHeight > pos + client.Height()) ScrollVertTo(top + m_nRowHeight - client.Height());
        }
    }
    // The owner hears of the change after the repaint and the scroll, with the new model row as
    // lParam.
    NotifyOwner(WM_LIST_SELECTION_CHANGED, static_cast<WPARAM>(ControlId()), row);
}

CRect CDiskListCtrlInner::RowCheckBoxRect(int top) const
{
    // The box belongs to the column with model index 0, wherever that column has been dragged;
    // with a row height of 20 and a top of 40 it spans y 42..58, 16 pixels square.
    CColHeadBtn* first = m_header.FindButtonByColumn(0);
    const int x = first ? first->m_rect.left : 0;
    return CRect(x + 3, top + m_nRowHeight / 2 - 8, x + 19, top + m_nRowHeight / 2 + 8);
}

void CDiskListCtrlInner::ToggleCheck(int row, const CRect* repaint)
{
    if (!m_pModel) return;
    const int state = m_pModel->GetCheckState(row);
    // State 0 becomes 1, and any other state becomes 0.
    m_pModel->SetCheckState(row, state == 0 ? 1 : 0);
    if (repaint) {
        // A given `repaint` rectangle is in content coordinates; without one, the row's leading
        // check box is repainted if the row is laid out.
        Repaint(*repaint);
    } else {
        int top = GetRowTop(row);
        if (top >= 0) Repaint(RowCheckBoxRect(top));
    }
}

int CDiskListCtrlInner::FrameSize(Image* strip) const
{
    // The strip's height; 0 without a strip.
    return strip ? static_cast<int>(strip->GetHeight()) : 0;
}

HWND CDiskListCtrlInner::NotifyTarget() const
{
    // The outer window's owner is preferred, then its parent; before the outer window exists there
    // is no target.
    if (!m_pOuter || !m_pOuter->m_hWnd) return nullptr;
    if (m_pOuter->m_hWndOwner) return m_pOuter->m_hWndOwner;
    return ::GetParent(m_pOuter->m_hWnd);
}

int CDiskListCtrlInner::ControlId() const
{
    return m_pOuter && m_pOuter->m_hWnd ? ::GetDlgCtrlID(m_pOuter->m_hWnd) : 0;
}

void CDiskListCtrlInner::NotifyOwner(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HWND target = NotifyTarget()) ::SendMessageW(target, message, wParam, lParam);
}

bool CDiskListCtrlInner::NotifyIconDrawn(int row, Graphics* graphics, float x, float y, float size)
{
    HWND target = NotifyTarget();
    // Without a target, painting just goes on.
    if (!target) return true;
    ListCellNotify record = {};
    record.hdr.hwndFrom = m_pOuter->m_hWnd;
    record.hdr.idFrom = static_cast<UINT_PTR>(ControlId());
    record.hdr.code = kListCellIconDrawn;
    record.row = row;
    record.graphics = graphics;
    record.x = x;
    record.y = y;
    record.width = record.height = size;
    record.id = ControlId();
    ::SendNotifyMessageW(target, WM_NOTIFY, static_cast<WPARAM>(ControlId()), reinterpret_cast<LPARAM>(&record));
    // The owner may have bound or changed the model: stop and paint again.
    if (m_pModel != m_pPaintModel || (m_pModel && m_pModel->GetRowCount() != m_nPaintCount)) {
        m_bPaintStopped = true;
        Invalidate(FALSE);
        return false;
    }
    return true;
}

CPoint CDiskListCtrlInner::ScrollPos() const
{
    // Both positions are 0 before the window exists.
    return m_hWnd ? CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)) : CPoint(0, 0);
}

CPoint CDiskListCtrlInner::MouseContentPos() const
{
    CPoint p;
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    // The cursor position in content coordinates: client coordinates plus the scroll.
    return p + ScrollPos();
}

void CDiskListCtrlInner::Repaint(const CRect& content)
{
    if (!m_hWnd) return;
    CRect r = content;
    const CPoint scroll = ScrollPos();
    // A content rectangle maps to client coordinates by subtracting the scroll.
    r.OffsetRect(-scroll.x, -scroll.y);
    InvalidateRect(&r, FALSE);
}

// ---------------------------------------------------------------------------
// Painting

BOOL CDiskListCtrlInner::OnEraseBkgnd(CDC*)
{
    // Erasing is skipped; OnPaint clears every pixel it paints to white in its buffer.
    return TRUE;
}

void CDiskListCtrlInner::OnPaint()
{
    CPaintDC dc(this);
    const CPoint scroll = ScrollPos();
    // With the origin at the scroll position, rows, the clip box and the empty text all use
    // content coordinates.
    dc.SetWindowOrg(scroll.x, scroll.y);
    CRect clip;
    dc.GetClipBox(&clip);
    if (clip.IsRectEmpty()) return;
    CTKBufferDCEx buffer(dc, clip);
    // GDI+ takes the buffer's viewport origin over: it draws in content
    // coordinates like the DC.
    Graphics g(buffer.m_hDC);
    g.Clear(Color(0xFFFFFFFF));
    g.SetClip(Rect(clip.left, clip.top, clip.Width(), clip.Height()));
    const int count = m_pModel ? m_pModel->GetRowCount() : 0;
    if (count > 0) {
        PaintRows(g, clip);
        return;
    }
    CRect client;
    GetClientRect(&client);
    // The empty-list box is the visible client area moved into content coordinates and shrunk by
    // the margins.
    client.OffsetRect(scroll);
    RectF box(static_cast<REAL>(client.left + m_emptyMargins.left), static_cast<REAL>(client.top + m_emptyMargins.top),
              static_cast<REAL>(client.Width() - m_emptyMargins.left - m_emptyMargins.right),
              static_cast<REAL>(client.Height() - m_emptyMargins.top - m_emptyMargins.bottom));
    CString text = m_emptyText.IsEmpty() ? CString(LoadResString(kNoItemText).c_str()) : m_emptyText;
    if (!m_pFont || box.Width <= 0 || box.Height <= 0) return;
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    SolidBrush brush(Color(0xFF000000));
    g.DrawString(text, text.GetLength(), m_pFont, box, &format, &brush);
}

void CDiskListCtrlInner::PaintRows(Graphics& g, const CRect& clip)
{
    // Records the model and row count that NotifyIconDrawn compares against, to notice an owner
    // changing the model while painting.
    m_bPaintStopped = false;
    m_pPaintModel = m_pModel;
    m_nPaintCount = m_pModel->GetRowCount();
    const int h = m_nRowHeight;
    if (h <= 0) return;
    if (m_nGroupMode == 0) {
        // Only positions that meet the clip are painted. For example, with a row height of 20, a
        // clip of 50..130 paints positions 2 through 6.
        const int first = std::max(0, static_cast<int>(clip.top) / h);
        const int last = std::min(static_cast<int>(clip.bottom) / h, m_nPaintCount - 1);
        for (int pos = first; pos <= last && !m_bPaintStopped; ++pos) {
            const int row = ModelRowAt(pos, m_nPaintCount);
            if (row < 0) break;
            CDiskListRow r(pos * h, row, this);
            r.m_pos = pos;
            r.Paint(&g);
        }
        return;
    }
    WalkRows([&](int row, int pos, int y, bool isGroup) {
        if (m_bPaintStopped) return false;
        if (y + h <= clip.top || y >= clip.bottom) return true;
        // Group mode 1 paints group rows like ordinary rows, while other modes give them a caption
        // row whose text is read for column -1.
        if (isGroup && m_nGroupMode != 1) {
            CString caption;
            m_pModel->GetText(caption, row, -1);
            CListGroupRow r(y, row, this, caption);
            r.m_pos = pos;
            r.Paint(&g);
        } else {
            CDiskListRow r(y, row, this);
            r.m_pos = pos;
            r.Paint(&g);
        }
        return !m_bPaintStopped;
    });
}

// ---------------------------------------------------------------------------
// Input

BOOL CDiskListCtrlInner::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // A press of any mouse button focuses the list first.
            if (::GetFocus() != m_hWnd) SetFocus();
            break;
        default: break;
    }
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_SETCURSOR: {
            LRESULT r = 0;
            // The row under the pointer handles mouse messages first; when it does, CWnd's
            // handling is skipped.
            if (RouteMouse(message, wParam, lParam, &r)) {
                if (result) *result = r;
                // A notifying handler may have let the owner destroy the list:
                // nothing of it is touched after a handled message.
                if (message == WM_MOUSEMOVE) HandleMouseMoveHot(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
                return TRUE;
            }
            // Unhandled moves update the hovered check box too, then get the default handling.
            if (message == WM_MOUSEMOVE) HandleMouseMoveHot(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
            break;
        }
        default: break;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

bool CDiskListCtrlInner::RouteMouse(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CPoint client(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    // WM_SETCURSOR's lParam holds hit-test codes, not a point, so the cursor position is read
    // instead.
    if (message == WM_SETCURSOR) {
        ::GetCursorPos(&client);
        ScreenToClient(&client);
    }
    const CPoint content = client + ScrollPos();
    int top = 0;
    const int row = RowAtY(content.y, &top);
    // Outside every row, false lets the default handling run.
    if (row < 0) return false;
    // The row objects receive client coordinates, and the row's top in content coordinates.
    const LPARAM position = MAKELPARAM(client.x, client.y);
    BOOL handled;
    // Group rows are chosen with the same mode test as in PaintRows, so input and painting use the
    // same row type.
    if (m_nGroupMode != 0 && m_nGroupMode != 1 && m_pModel->IsGroupRow(row)) {
        CString caption;
        m_pModel->GetText(caption, row, -1);
        CListGroupRow r(top, row, this, caption);
        handled = r.OnMessage(message, wParam, position, result);
    } else {
        CDiskListRow r(top, row, this);
        handled = r.OnMessage(message, wParam, position, result);
    }
    return handled != FALSE;
}

CRect CDiskListCtrlInner::HotRectAt(CPoint client)
{
    // Gives the content rectangle of the check box under a client point: the row's leading box,
    // else a box in a check-box column under x, else empty.
    if (client.x < 0 || client.y < 0) return CRect();
    const CPoint content = client + ScrollPos();
    int top = 0;
    const int row = RowAtY(content.y, &top);
    if (row < 0) return CRect();
    if (HasCheckBoxes()) {
        CRect box = RowCheckBoxRect(top);
        if (box.PtInRect(content)) return box;
    }
    // y 2 lies inside every header item, so only content x picks the column.
    CCtrl* item = m_header.ItemAt(CPoint(content.x, 2));
    auto* button = static_cast<CColHeadBtn*>(item);
    if (button && button->m_pColumn->type == kColumnCheckBoxes) {
        CDiskListRow r(top, row, this);
        CheckboxCell cell(button->m_pColumn, &r, button->m_rect.left, top, button->m_rect.Width(), m_nRowHeight, -1);
        CRect box;
        if (cell.HitBox(content, &box) >= 0) return box;
    }
    return CRect();
}

void CDiskListCtrlInner::HandleMouseMoveHot(CPoint client)
{
    bool boxes = HasCheckBoxes();
    // Hover tracking runs only when the list has a leading check box or any check-box column.
    for (ListColumn* c : m_columns) boxes = boxes || c->type == kColumnCheckBoxes;
    if (!boxes || !m_hWnd) return;
    const CRect now = HotRectAt(client);
    const CRect before = m_lastMouse.x >= 0 ? HotRectAt(m_lastMouse) : CRect();
    // When the hovered box changes, the new box and the old one are both repainted, so the old
    // hover drawing is cleared.
    if (now != before) {
        if (!now.IsRectEmpty()) Repaint(now);
        if (!before.IsRectEmpty()) Repaint(before);
    }
    if (!m_bTrackingLeave) {
        TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, m_hWnd, 0};
        if (::TrackMouseEvent(&tme)) m_bTrackingLeave = TRUE;
    }
    m_lastMouse = client;
}

void CDiskListCtrlInner::OnMouseLeave()
{
    // The flag is still set during this call, so tracking is not armed again; clearing it
    // afterwards lets the next move arm it.
    HandleMouseMoveHot(CPoint(0, 0));
    m_lastMouse = CPoint(-1, -1);
    m_bTrackingLeave = FALSE;
}

void CDiskListCtrlInner::ScrollVertTo(int pos)
{
    const int limit = GetScrollLimit(SB_VERT);
    // Clamped to 0..limit. ScrollWindow moves the pixels by the difference and invalidates the
    // strip it uncovers; going from 100 to 160 moves them by -60.
    pos = std::max(0, std::min(pos, limit));
    const int old = GetScrollPos(SB_VERT);
    if (pos == old) return;
    SetScrollPos(SB_VERT, pos);
    ScrollWindow(0, old - pos);
}

void CDiskListCtrlInner::ScrollHorzTo(int pos)
{
    const int limit = GetScrollLimit(SB_HORZ);
    pos = std::max(0, std::min(pos, limit));
    const int old = GetScrollPos(SB_HORZ);
    if (pos == old) return;
    SetScrollPos(SB_HORZ, pos);
    // Horizontal scrolling repaints the whole window, and the header repaints at once because its
    // items are offset by the same scroll.
    Invalidate(FALSE);
    if (m_header.m_hWnd) {
        m_header.Invalidate(FALSE);
        m_header.UpdateWindow();
    }
}

void CDiskListCtrlInner::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    CRect client;
    GetClientRect(&client);
    switch (ch) {
        case VK_UP:
        case VK_DOWN: {
            const int next = GetAdjacentRow(m_nSelected, ch == VK_DOWN);
            if (next != -1) SetSelectedRow(next);
            return;  // the selection change may have let the owner act
        }
        case VK_SPACE:
            if (m_nSelected >= 0 && HasCheckBoxes()) ToggleCheck(m_nSelected, nullptr);
            return;
        // A page is one client height.
        case VK_PRIOR: ScrollVertTo(GetScrollPos(SB_VERT) - client.Height()); break;
        case VK_NEXT: ScrollVertTo(GetScrollPos(SB_VERT) + client.Height()); break;
        case VK_HOME: ScrollVertTo(0); break;
        case VK_END: ScrollVertTo(GetScrollLimit(SB_VERT)); break;
        // Horizontal keys move 10 pixels.
        case VK_LEFT: ScrollHorzTo(GetScrollPos(SB_HORZ) - 10); break;
        case VK_RIGHT: ScrollHorzTo(GetScrollPos(SB_HORZ) + 10); break;
        // Enter with no selection falls through to the default handling.
        case VK_RETURN:
            if (m_nSelected >= 0) {
                NotifyOwner(WM_LIST_ENTER, static_cast<WPARAM>(ControlId()), m_nSelected);
                return;
            }
            break;
        // Backspace is always reported to the owner and never handled further.
        case VK_BACK: NotifyOwner(WM_LIST_BACKSPACE, static_cast<WPARAM>(ControlId()), 0); return;
        default: break;
    }
    CWnd::OnKeyDown(ch, repeat, flags);
}

BOOL CDiskListCtrlInner::OnMouseWheel(UINT, short delta, CPoint)
{
    SCROLLBARINFO info = {};
    info.cbSize = sizeof info;
    // The wheel scrolls only while the vertical bar is in the style or reported as visible and
    // available.
    const bool usable = (GetStyle() & WS_VSCROLL) ||
                        (::GetScrollBarInfo(m_hWnd, OBJID_VSCROLL, &info) &&
                         !(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE)));
    if (!usable) return FALSE;
    CRect client;
    GetClientRect(&client);
    // A positive delta scrolls up; WheelScrollPixels gets 24 and the client height.
    ScrollVertTo(GetScrollPos(SB_VERT) - WheelScrollPixels(delta, 24, client.Height()));
    return TRUE;
}

void CDiskListCtrlInner::OnVScroll(UINT code, UINT, CScrollBar* bar)
{
    SCROLLINFO si = {};
    GetScrollInfo(SB_VERT, &si);
    int pos = si.nPos;
    switch (code) {
        // A line is 10 pixels and a page is nPage, which OnSize sets to the client height; codes
        // not listed keep the position.
        case SB_LINEUP: pos -= 10; break;
        case SB_LINEDOWN: pos += 10; break;
        case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
        case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
        case SB_THUMBTRACK: pos = si.nTrackPos; break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = GetScrollLimit(SB_VERT); break;
        default: break;
    }
    ScrollVertTo(pos);
    CWnd::OnVScroll(code, static_cast<UINT>(si.nTrackPos), bar);
}

void CDiskListCtrlInner::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    SCROLLINFO si = {};
    GetScrollInfo(SB_HORZ, &si);
    int pos = si.nPos;
    // The horizontal bar has no top or bottom cases.
    switch (code) {
        case SB_LINELEFT: pos -= 10; break;
        case SB_LINERIGHT: pos += 10; break;
        case SB_PAGELEFT: pos -= static_cast<int>(si.nPage); break;
        case SB_PAGERIGHT: pos += static_cast<int>(si.nPage); break;
        case SB_THUMBTRACK: pos = si.nTrackPos; break;
        default: break;
    }
    ScrollHorzTo(pos);
    CWnd::OnHScroll(code, static_cast<UINT>(si.nTrackPos), bar);
}

void CDiskListCtrlInner::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // Only the page sizes follow the new size; ranges and bar visibility stay as UpdateScrollBars
    // last set them.
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO si = {};
        si.fMask = SIF_PAGE;
        si.nPage = static_cast<UINT>(std::max(0, bar == SB_HORZ ? cx : cy));
        SetScrollInfo(bar, &si, TRUE);
    }
}

void CDiskListCtrlInner::OnSetFocus(CWnd* old)
{
    // A WM_SETFOCUS message naming the previous window is passed up the parent chain's
    // pretranslation before the normal handling.
    MSG msg = {m_hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old ? old->m_hWnd : nullptr), 0, 0, {0, 0}};
    PreTranslateUpParentChain(m_hWnd, &msg);
    CWnd::OnSetFocus(old);
    Invalidate(FALSE);
}

void CDiskListCtrlInner::OnKillFocus(CWnd* next)
{
    CWnd::OnKillFocus(next);
    Invalidate(FALSE);
}

void CDiskListCtrlInner::OnShowWindow(BOOL show, UINT status)
{
    CWnd::OnShowWindow(show, status);
    // The header lives in the outer window, so it is shown and hidden along with the rows window.
    if (m_header.m_hWnd) m_header.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

UINT CDiskListCtrlInner::OnGetDlgCode()
{
    // Arrow keys and characters reach OnKeyDown even inside a dialog, instead of being used for
    // dialog navigation.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}
