/*
 * Keeps one heap-allocated CheckListRow per list row as that row's item data, and paints every
 * cell itself through custom draw using those records. Setters find a record through RowRecords
 * and Cell, change it and redraw only that cell. A check change also recomputes the header's
 * check-all image through UpdateHeaderCheck. Records are freed by FreeAllRecords on WM_DESTROY and
 * in RemoveAllRows, and by OnDeleteItem for rows removed any other way. Tooltips map each cell to
 * a tool id and fetch that cell's text when the tooltip asks for it.
 */
#include "report/CheckListCtrl.h"

#include "report/AnsiText.h"
#include "report/ReportMessages.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CCheckListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CCheckListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
    ON_WM_SYSCOLORCHANGE()
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CCheckListCtrl::OnCustomDraw)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, &CCheckListCtrl::OnColumnClick)
    ON_NOTIFY_REFLECT_EX(NM_CLICK, &CCheckListCtrl::OnClick)
    ON_NOTIFY_REFLECT(LVN_DELETEITEM, &CCheckListCtrl::OnDeleteItem)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFFFFFF, &CCheckListCtrl::OnToolTipText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFFFFFF, &CCheckListCtrl::OnToolTipText)
END_MESSAGE_MAP()

namespace {

// Tooltip tools are cells: row * 1000 + column + 1.
const int kToolRowFactor = 1000;
// The tooltip's text field holds 80 characters with the terminator.
const int kToolTipChars = 80;

// The progress text with "%d" replaced by the percent and "%%" by "%".
CString FormatProgressText(const CString& format, int percent)
{
    // An empty format falls back to "%d%%", so 42 gives "42%". The format "Copied %d%% (%d)" with
    // 42 gives "Copied 42% (42)". A "%" followed by any other character, or at the end, is copied
    // as it stands.
    const wchar_t* pattern = format.IsEmpty() ? L"%d%%" : static_cast<const wchar_t*>(format);
    CString out;
    for (const wchar_t* p = pattern; *p; ++p) {
        if (p[0] == L'%' && p[1] == L'd') {
            CString number;
            number.Format(L"%d", percent);
            out += number;
            // Steps onto the 'd'; the loop's own increment then moves past it.
            ++p;
        } else if (p[0] == L'%' && p[1] == L'%') {
            out += L'%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace

CCheckListCtrl::CCheckListCtrl() : m_headerSubclassed(false)
{
    // Read here so that InsertRow and the drawing code have valid colours even before the window
    // exists.
    ReadSystemColors();
}

CCheckListCtrl::~CCheckListCtrl()
{
    // Destroyed while this class still handles WM_DESTROY, which frees the
    // records (and before the header object goes).
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

void CCheckListCtrl::ReadSystemColors()
{
    m_btnFace = ::GetSysColor(COLOR_BTNFACE);
    m_btnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_grayText = ::GetSysColor(COLOR_GRAYTEXT);
    m_highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    m_highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_window = ::GetSysColor(COLOR_WINDOW);
    m_windowText = ::GetSysColor(COLOR_WINDOWTEXT);
}

void CCheckListCtrl::OnSysColorChange()
{
    // Refreshes the cached colours, then Default passes the message on to the list view.
    ReadSystemColors();
    Default();
}

void CCheckListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    SubclassHeader();
}

int CCheckListCtrl::OnCreate(LPCREATESTRUCTW cs)
{
    int result = CListCtrl::OnCreate(cs);
    SubclassHeader();
    return result;
}

void CCheckListCtrl::SubclassHeader()
{
    // Reached both from PreSubclassWindow (a control that already exists) and from OnCreate. The
    // flag stops a second subclassing. With no window or no header the flag stays false, so a
    // later call can try again.
    if (m_headerSubclassed || !m_hWnd) return;
    HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    if (header && m_header.SubclassWindow(header)) m_headerSubclassed = true;
}

void CCheckListCtrl::OnDestroy()
{
    // Frees the records before the base handler runs, while the rows and their item data still
    // exist.
    FreeAllRecords();
    CListCtrl::OnDestroy();
}

void CCheckListCtrl::FreeAllRecords()
{
    int count = GetItemCount();
    for (int row = 0; row < count; ++row) {
        delete RowRecords(row);
        // Zeroing the item data means any LVN_DELETEITEM sent later for this row deletes a null
        // pointer, which does nothing, instead of deleting the record a second time.
        SetItemData(row, 0);
    }
}

// The notification's lParam is the row's item data. Rows already cleared by FreeAllRecords carry 0
// here.
void CCheckListCtrl::OnDeleteItem(NMHDR* hdr, LRESULT* result)
{
    // A row removed by other means than RemoveAllRows.
    delete reinterpret_cast<CheckListRow*>(reinterpret_cast<NMLISTVIEW*>(hdr)->lParam);
    *result = 0;
}

int CCheckListCtrl::InsertRow(int row, COLORREF textColor, COLORREF backColor)
{
    if (row < 0) return -1;
    int index = InsertItem(row, L"");
    if (index < 0) return -1;
    auto* records = new CheckListRow;
    CHeaderCtrl* header = GetHeaderCtrl();
    // GetItemCount can answer -1, so it is clamped to 0. With no header the row gets no cells, and
    // Cell then returns null for every column of this row.
    int columns = header ? std::max(header->GetItemCount(), 0) : 0;
    records->cells.resize(static_cast<size_t>(columns));
    // Every cell starts in the window colours; only column 0 then takes the caller's colours.
    for (CheckListCell& cell : records->cells) {
        cell.textColor = m_windowText;
        cell.backColor = m_window;
    }
    if (!records->cells.empty()) {
        records->cells[0].textColor = textColor;
        records->cells[0].backColor = backColor;
    }
    // The records go with the row where the list put it.
    SetItemData(index, reinterpret_cast<DWORD_PTR>(records));
    return index;
}

void CCheckListCtrl::RemoveAllRows()
{
    FreeAllRecords();
    DeleteAllItems();
}

CheckListRow* CCheckListCtrl::RowRecords(int row) const
{
    if (row < 0 || row >= GetItemCount()) return nullptr;
    // The item data can be 0, for rows whose records were freed, so callers must handle null.
    return reinterpret_cast<CheckListRow*>(GetItemData(row));
}

CheckListCell* CCheckListCtrl::Cell(int row, int column) const
{
    CheckListRow* records = RowRecords(row);
    // The column is checked against this row's record count, not the list's column count. A column
    // added after the row was made therefore yields null.
    if (!records || column < 0 || static_cast<size_t>(column) >= records->cells.size()) return nullptr;
    return &records->cells[static_cast<size_t>(column)];
}

BOOL CCheckListCtrl::SetCellText(int row, int column, LPCWSTR text)
{
    CHeaderCtrl* header = GetHeaderCtrl();
    // The bound here is the header's column count, so text can be set even in a cell that has no
    // record.
    if (row < 0 || row >= GetItemCount() || column < 0 || !header || column >= header->GetItemCount()) return FALSE;
    BOOL ok = SetItemText(row, column, text);
    RedrawCell(row, column);
    return ok;
}

void CCheckListCtrl::SetCellCheck(int row, int column, int state)
{
    CheckListCell* cell = Cell(row, column);
    if (!cell) return;
    // The state is stored as given; -1 removes the check box. The header image is then recomputed
    // for the column.
    cell->check = state;
    RedrawCell(row, column);
    UpdateHeaderCheck(column);
}

int CCheckListCtrl::GetCellCheck(int row, int column) const
{
    CheckListCell* cell = Cell(row, column);
    return cell ? cell->check : -1;
}

void CCheckListCtrl::SetRowEnabled(int row, BOOL enabled)
{
    if (CheckListCell* cell = Cell(row, 0)) {
        cell->enabled = enabled ? 1 : 0;
        // Column 0's record governs the whole row, so the whole row is redrawn (column -1).
        RedrawCell(row, -1);
    }
}

BOOL CCheckListCtrl::IsRowEnabled(int row) const
{
    CheckListCell* cell = Cell(row, 0);
    // A row without a record counts as enabled.
    return !cell || cell->enabled != 0;
}

void CCheckListCtrl::SetCellColors(int row, int column, COLORREF textColor, COLORREF backColor)
{
    if (CheckListCell* cell = Cell(row, column)) {
        cell->textColor = textColor;
        cell->backColor = backColor;
        RedrawCell(row, column);
    }
}

void CCheckListCtrl::SetCellBold(int row, int column, BOOL bold)
{
    if (CheckListCell* cell = Cell(row, column)) {
        cell->bold = bold ? 1 : 0;
        RedrawCell(row, column);
    }
}

void CCheckListCtrl::SetCellImage(int row, int column, int image)
{
    if (CheckListCell* cell = Cell(row, column)) {
        cell->image = image;
        RedrawCell(row, column);
    }
}

void CCheckListCtrl::SetCellTooltip(int row, int column, LPCWSTR text)
{
    // No redraw here, because the tooltip text is never painted into the cell.
    if (CheckListCell* cell = Cell(row, column)) cell->tooltip = text ? text : L"";
}

void CCheckListCtrl::SetCellProgress(int row, int column, BOOL shown, int percent, LPCWSTR text, BOOL showText)
{
    if (CheckListCell* cell = Cell(row, column)) {
        cell->progressShown = shown ? 1 : 0;
        // For example, 150 is stored as 100 and -5 as 0.
        cell->progressPercent = std::min(std::max(percent, 0), 100);
        cell->progressText = text ? text : L"";
        cell->showProgressText = showText ? 1 : 0;
        RedrawCell(row, column);
    }
}

void CCheckListCtrl::SetCellUserData(int row, int column, int data)
{
    if (CheckListCell* cell = Cell(row, column)) cell->userData = data;
}

int CCheckListCtrl::GetCellUserData(int row, int column) const
{
    CheckListCell* cell = Cell(row, column);
    return cell ? cell->userData : 0;
}

CRect CCheckListCtrl::GetCellRect(int row, int column) const
{
    CRect rect;
    GetSubItemRect(row, column, LVIR_BOUNDS, rect);
    CHeaderCtrl* header = GetHeaderCtrl();
    if (column == 0 && header && header->GetItemCount() >= 2) {
        // The list answers the whole row for column 0.
        CRect next;
        GetSubItemRect(row, 1, LVIR_BOUNDS, next);
        // For example, with column 0 at 0..80 and column 1 at 80..200, the row-wide rectangle is
        // cut back to end at 80. With a single column, the cell keeps the whole row.
        rect.right = next.left;
    }
    return rect;
}

int CCheckListCtrl::CountCheckedRows(int column) const
{
    int count = 0, rows = GetItemCount();
    // Cells without a check box or record answer -1 and are not counted.
    for (int row = 0; row < rows; ++row)
        if (GetCellCheck(row, column) == 1) ++count;
    return count;
}

int CCheckListCtrl::GetHeaderImage(int column) const
{
    CHeaderCtrl* header = GetHeaderCtrl();
    HDITEMW item = {};
    item.mask = HDI_IMAGE | HDI_FORMAT;
    // Answers 0 when there is no header, when GetItem fails, or when the item shows no image. So
    // image index 0 is treated the same as "not a check-box column".
    if (!header || !header->GetItem(column, &item) || !(item.fmt & HDF_IMAGE)) return 0;
    return item.iImage;
}

void CCheckListCtrl::SetHeaderImage(int column, int image)
{
    CHeaderCtrl* header = GetHeaderCtrl();
    HDITEMW item = {};
    item.mask = HDI_FORMAT;
    // The current format is read first so that the alignment and other format bits survive;
    // HDF_IMAGE is then added to them.
    if (!header || !header->GetItem(column, &item)) return;
    item.mask = HDI_IMAGE | HDI_FORMAT;
    item.fmt |= HDF_IMAGE;
    item.iImage = image;
    header->SetItem(column, &item);
}

void CCheckListCtrl::UpdateHeaderCheck(int column)
{
    // Only columns whose header shows an image take part.
    if (GetHeaderImage(column) == 0) return;
    int rows = GetItemCount();
    // With 3 rows and all 3 checked, the image becomes 2. With 2 checked, or with no rows, it
    // becomes 1. A row with no check box in the column is never counted, so it keeps the image at
    // 1.
    SetHeaderImage(column, rows > 0 && CountCheckedRows(column) == rows ? 2 : 1);
}

void CCheckListCtrl::RedrawCell(int row, int column)
{
    CRect rect;
    // Column -1 asks for the whole row's bounds instead of one cell's.
    if (column == -1)
        GetItemRect(row, &rect, LVIR_BOUNDS);
    else
        rect = GetCellRect(row, column);
    InvalidateRect(&rect);
    // Paints the invalidated area at once instead of waiting for the next WM_PAINT.
    UpdateWindow();
}

void CCheckListCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    LVHITTESTINFO hit = {};
    hit.pt = point;
    SubItemHitTest(&hit);
    int row = hit.iItem;
    if (row >= 0) {
        // Rows without records and disabled rows take no click at all.
        CheckListCell* first = Cell(row, 0);
        // This early return also skips the base handler, so a disabled row cannot be selected by
        // clicking it.
        if (!RowRecords(row) || (first && !first->enabled)) return;
        int column = hit.iSubItem;
        // Only a point inside the cell counts (the list may answer a
        // column for a point right of every column).
        CheckListCell* cell = GetCellRect(row, column).PtInRect(point) ? Cell(row, column) : nullptr;
        if (cell && cell->check != -1) {
            // Toggles between 0 and 1; cells without a box (-1) were excluded above.
            cell->check = cell->check == 1 ? 0 : 1;
            RedrawCell(row, column);
            if (CWnd* parent = GetParent())
                parent->SendMessage(WM_CHECKLIST_CHECKBOX_CLICKED_MSG, static_cast<WPARAM>(row), column);
            // Runs after the parent has been told, so the header reflects the new state.
            UpdateHeaderCheck(column);
        }
    }
    // The base handler still runs after a toggle, so selection and focus follow the click.
    CListCtrl::OnLButtonDown(flags, point);
}

void CCheckListCtrl::OnColumnClick(NMHDR* hdr, LRESULT* result)
{
    *result = 0;
    int column = reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem;
    int image = GetHeaderImage(column);
    // Only check-box columns, whose header image is 1 or 2, react to a header click.
    if (image != 1 && image != 2) return;
    // Image 1 (some row unchecked) switches to 2 and checks every box. Image 2 switches to 1 and
    // unchecks every box.
    int next = image == 1 ? 2 : 1;
    SetHeaderImage(column, next);
    int rows = GetItemCount();
    for (int row = 0; row < rows; ++row) {
        CheckListCell* cell = Cell(row, column);
        // Cells without a record or without a check box are left as they are.
        if (!cell || cell->check == -1) continue;
        cell->check = next == 2 ? 1 : 0;
        RedrawCell(row, column);
    }
}

BOOL CCheckListCtrl::OnClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    return FALSE;  // the parent sees the click as well
}

void CCheckListCtrl::OnPaint()
{
    // The list paints first. The message below is drawn only over an empty list.
    Default();
    if (GetItemCount() != 0) return;
    CClientDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    CHeaderCtrl* header = GetHeaderCtrl();
    if (header && header->IsWindowVisible()) {
        CRect headerRect;
        header->GetWindowRect(&headerRect);
        // Moves the message below a visible header, then 10 pixels further down.
        rect.top += headerRect.Height();
    }
    rect.top += 10;
    dc.SetTextColor(m_windowText);
    dc.SetBkColor(m_window);
    HGDIOBJ oldFont = dc.SelectStockObject(ANSI_VAR_FONT);
    dc.DrawText(L"There are no items to show in this view.", -1, rect, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
    dc.SelectObject(oldFont);
}

void CCheckListCtrl::OnCustomDraw(NMHDR* hdr, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    switch (draw->nmcd.dwDrawStage) {
        // Asks for a notification for each item…
        case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; return;
        // …and then one for each of its subitems.
        case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; return;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            // dwItemSpec is the row. The cell is drawn entirely here, and CDRF_SKIPDEFAULT stops
            // the list from painting it as well.
            DrawCell(CDC::FromHandle(draw->nmcd.hdc), static_cast<int>(draw->nmcd.dwItemSpec), draw->iSubItem);
            *result = CDRF_SKIPDEFAULT;
            return;
        default: *result = CDRF_DODEFAULT; return;
    }
}

void CCheckListCtrl::DrawCell(CDC* dc, int row, int column)
{
    CheckListCell* cell = Cell(row, column);
    CheckListCell* first = Cell(row, 0);
    // The row's disabled state comes from column 0's record. A row without a record is treated as
    // enabled.
    bool disabled = first && !first->enabled;
    COLORREF textColor = cell ? cell->textColor : m_windowText;
    COLORREF backColor = cell ? cell->backColor : m_window;
    // Applied before the selection colours, so a focused, selected disabled row shows the
    // highlight colours instead of grey.
    if (disabled) textColor = m_grayText;

    bool selected = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    // Without full-row select, only column 0 shows the selection, as the list itself does.
    if (selected && ((GetExtendedStyle() & LVS_EX_FULLROWSELECT) || column == 0)) {
        // Focused: highlight colours. Unfocused with LVS_SHOWSELALWAYS: button face. Otherwise the
        // cell keeps its unselected colours.
        if (::GetFocus() == m_hWnd) {
            textColor = m_highlightText;
            backColor = m_highlight;
        } else if (GetStyle() & LVS_SHOWSELALWAYS) {
            textColor = m_windowText;
            backColor = m_btnFace;
        }
    }

    CRect rect = GetCellRect(row, column);
    CString text = GetItemText(row, column);
    // Undoes whatever font, pen, clip region or mode the drawing routines leave selected.
    int saved = dc->SaveDC();
    // A progress bar takes precedence over a check box, which takes precedence over image and
    // text.
    if (cell && cell->progressShown) {
        DrawProgress(dc, rect, *cell, backColor);
    } else if (cell && cell->check != -1) {
        DrawCheckBox(dc, rect, *cell, textColor, backColor, text, disabled);
    } else {
        DrawImageAndText(dc, rect, cell, column, textColor, backColor, text);
    }
    dc->RestoreDC(saved);
}

void CCheckListCtrl::DrawCheckBox(CDC* dc, const CRect& rect, const CheckListCell& cell, COLORREF textColor,
                                  COLORREF backColor, const CString& text, bool disabled)
{
    dc->FillSolidRect(rect, backColor);
    // In a 17-pixel-high cell the box is 16 pixels square. Without text it is centred; in a
    // 60-pixel-wide cell it starts at left+22. With text it sits 9 pixels from the left.
    int side = rect.Height() - 1;
    int left = text.IsEmpty() ? rect.left + (rect.Width() - side) / 2 : rect.left + 9;
    CRect box(left, rect.top, left + side, rect.top + side);
    dc->FillSolidRect(box, m_window);
    box.left += 1;
    dc->DrawEdge(box, EDGE_SUNKEN, BF_RECT);
    if (cell.check == 1) {
        CPen pen(PS_SOLID, 1, disabled ? m_grayText : RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&pen);
        // The mark starts 9 pixels right of the box's left edge and 3 below its top. Seven 3-pixel
        // vertical strokes move one pixel left each time.
        int x = box.left + 9, y = box.top + 3;
        // Four strokes down to the left, then three up to the left.
        for (int i = 0; i < 7; ++i) {
            dc->MoveTo(x, y);
            dc->LineTo(x, y + 3);
            --x;
            y += i < 3 ? 1 : -1;
        }
        dc->SelectObject(old);
    }
    if (!text.IsEmpty()) {
        // Text starts 4 pixels right of the box.
        CRect textRect(box.right + 4, rect.top, rect.right, rect.bottom);
        dc->SetTextColor(textColor);
        dc->SetBkMode(TRANSPARENT);
        dc->DrawText(text, textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

void CCheckListCtrl::DrawImageAndText(CDC* dc, const CRect& rect, const CheckListCell* cell, int column,
                                      COLORREF textColor, COLORREF backColor, const CString& text)
{
    dc->FillSolidRect(rect, backColor);
    CRect textRect = rect;
    HIMAGELIST images = GetImageList(LVSIL_SMALL);
    if (images && cell && cell->image != -1) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(images, &cx, &cy);
        // The gap before the image is taken from the header object's spacing.
        int x = rect.left + m_header.m_spacing;
        int y = rect.top + (rect.Height() - cy) / 2;
        // The width is cut to what remains of the cell and is never negative. For example, with
        // spacing 3, a 16-pixel icon and a cell spanning 0..10, x is 3 and the width is 7.
        int width = std::max(0, std::min(cx, static_cast<int>(rect.right) - x));
        int height = std::min(cy, static_cast<int>(rect.Height()));
        // Sets the image list's background to the cell colour so the image blends in; the old
        // colour is restored after drawing.
        COLORREF old = ImageList_SetBkColor(images, backColor);
        ImageList_DrawEx(images, cell->image, dc->m_hDC, x, std::max(y, static_cast<int>(rect.top)), width, height,
                         CLR_DEFAULT, CLR_DEFAULT, ILD_NORMAL);
        ImageList_SetBkColor(images, old);
        // The text moves right by the spacing plus the full icon width, even when the image was
        // clipped.
        textRect.left += m_header.m_spacing + cx;
    }
    if (text.IsEmpty() || textRect.Width() <= 0) return;

    UINT align = DT_LEFT;
    HDITEMW item = {};
    item.mask = HDI_FORMAT;
    CHeaderCtrl* header = GetHeaderCtrl();
    // The text alignment follows the column's header format; the default is left.
    if (header && header->GetItem(column, &item)) {
        if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) align = DT_RIGHT;
        else if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) align = DT_CENTER;
    }
    CFont bold;
    if (cell && cell->bold) {
        // The bold font is the control's own font with its weight set to bold.
        LOGFONTW lf = {};
        ::GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)), sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        if (bold.CreateFontIndirect(&lf)) dc->SelectObject(&bold);
    }
    dc->SetTextColor(textColor);
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, textRect, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void CCheckListCtrl::DrawProgress(CDC* dc, const CRect& rect, const CheckListCell& cell, COLORREF backColor)
{
    dc->FillSolidRect(rect, backColor);
    // The frame is inset by one pixel, outlined in shadow colour, filled light grey, and given a
    // black line on its left and top edges.
    CRect frame(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    CBrush shadow(m_btnShadow);
    dc->FrameRect(frame, &shadow);
    CRect inside = frame;
    inside.DeflateRect(1, 1);
    dc->FillSolidRect(inside, RGB(224, 224, 224));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&black);
    dc->MoveTo(inside.left, inside.bottom - 1);
    dc->LineTo(inside.left, inside.top);
    dc->LineTo(inside.right, inside.top);
    dc->SelectObject(old);

    CRect bar(frame.left + 2, frame.top + 2, frame.left + 2, frame.bottom - 1);
    int width = std::max(0, static_cast<int>(frame.Width()) - 3);
    // For example, a 104-pixel cell gives a 102-pixel frame and a usable width of 99. At 50% the
    // bar is 99 * 50 / 100 = 49 pixels wide.
    bar.right = bar.left + width * cell.progressPercent / 100;
    dc->FillSolidRect(bar, m_highlight);
    if (!cell.showProgressText) return;

    CString text = FormatProgressText(cell.progressText, cell.progressPercent);
    dc->SetBkMode(TRANSPARENT);
    CRgn filled, rest;
    // The text is drawn twice, each time clipped: in highlight-text colour over the filled bar,
    // and in window-text colour over the rest. Each part thus contrasts with what lies beneath it.
    filled.CreateRectRgnIndirect(bar);
    dc->SelectClipRgn(&filled);
    dc->SetTextColor(m_highlightText);
    dc->DrawText(text, inside, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    CRect remaining(bar.right, inside.top, inside.right, inside.bottom);
    rest.CreateRectRgnIndirect(remaining);
    dc->SelectClipRgn(&rest);
    dc->SetTextColor(m_windowText);
    dc->DrawText(text, inside, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dc->SelectClipRgn(nullptr);
}

INT_PTR CCheckListCtrl::OnToolHitTest(CPoint point, TOOLINFOW* info) const
{
    LVHITTESTINFO hit = {};
    hit.pt = point;
    SubItemHitTest(&hit);
    if (hit.iItem < 0 || !(hit.flags & LVHT_ONITEM) || !GetCellRect(hit.iItem, hit.iSubItem).PtInRect(point))
        return -1;
    // For row 3, column 2 the id is 3003. The +1 keeps row 0, column 0 from giving 0. Ids decode
    // uniquely while the column is below 1000.
    INT_PTR id = static_cast<INT_PTR>(hit.iItem) * kToolRowFactor + hit.iSubItem + 1;
    if (info) {
        info->hwnd = m_hWnd;
        info->uId = static_cast<UINT_PTR>(id);
        // The callback makes the tooltip request the text through TTN_NEEDTEXT, handled by
        // OnToolTipText.
        info->lpszText = LPSTR_TEXTCALLBACKW;
        // Because the rectangle covers the whole client area, only the id distinguishes one cell's
        // tool from another's.
        GetClientRect(&info->rect);
    }
    return id;
}

BOOL CCheckListCtrl::OnToolTipText(UINT, NMHDR* hdr, LRESULT* result)
{
    // The list view's own tooltip asks the list itself.
    if (hdr->idFrom == 0 || hdr->hwndFrom == reinterpret_cast<HWND>(Send(LVM_GETTOOLTIPS))) return FALSE;
    // Reverses the encoding: id 3003 becomes 3002, giving row 3 and column 2.
    int id = static_cast<int>(hdr->idFrom) - 1;
    CheckListCell* cell = Cell(id / kToolRowFactor, id % kToolRowFactor);
    // A cell without a record gets an empty text.
    CString text = cell ? cell->tooltip : CString();
    // At most 79 characters and the terminator.
    if (hdr->code == TTN_NEEDTEXTW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(hdr);
        // Copies at most 79 characters plus the terminator.
        lstrcpynW(info->szText, text, kToolTipChars);
        info->lpszText = info->szText;
        info->hinst = nullptr;
    } else {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(hdr);
        std::string ansi = AnsiPrefix(text, kToolTipChars - 1, kToolTipChars - 1, CP_THREAD_ACP);
        // The size plus one copies the terminator as well.
        memcpy(info->szText, ansi.c_str(), ansi.size() + 1);
        info->lpszText = info->szText;
        info->hinst = nullptr;
    }
    *result = 0;
    return TRUE;
}
