/*
 * Draws the list control's rows and cells with GDI+ and turns mouse messages into selection, check
 * toggles, group collapse and owner notifications. The list creates a row object for one paint or
 * one mouse message. A row builds cell objects for the header columns and passes them the position
 * and size of each column. Every value a cell shows is read from the list's model at that moment,
 * so nothing carries over between paints. Positions are in content coordinates, which are client
 * coordinates plus the list's scroll position.
 */
#include "ui/lists/DiskListRows.h"

#include "ui/TextFormat.h"

#include <algorithm>
#include <gdiplus.h>

using namespace Gdiplus;

namespace {

Color Opaque(COLORREF c)
{
    // COLORREF holds no alpha, so alpha is forced to 255; for example, 0x1E1E1E becomes ARGB (255,
    // 30, 30, 30).
    return Color(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

bool MeetsClip(Graphics* g, int x, int y, int w, int h)
{
    RectF clip;
    g->GetClipBounds(&clip);
    // Overlap is strict, so a cell that only touches the clip edge is skipped. With x=100, w=50
    // and a clip starting at 150, the first test is 150 < 150, which is false.
    return x < clip.X + clip.Width && x + w > clip.X && y < clip.Y + clip.Height && y + h > clip.Y;
}

// Frame `frame` of a strip of square frames at (x, y); nothing for a frame
// outside the strip.
bool DrawFrame(Graphics* g, Image* strip, int frame, int x, int y)
{
    if (!strip || frame < 0) return false;
    // The strip is one row of square frames, so its height gives each frame's side.
    const int size = static_cast<int>(strip->GetHeight());
    // The product is taken in 64 bits so that a large frame number cannot wrap. For a 96x16 strip,
    // frame 5 starts at x=80 and is drawn, while frame 6 would need 112 > 96 and is refused.
    if (size <= 0 || static_cast<int64_t>(frame + 1) * size > static_cast<int64_t>(strip->GetWidth())) return false;
    g->DrawImage(strip, Rect(x, y, size, size), frame * size, 0, size, size, UnitPixel);
    return true;
}

CPoint ClientPoint(LPARAM lParam)
{
    // The words are cast to signed short so that positions left of or above the client area stay
    // negative rather than becoming large positive values.
    return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Rows

bool CDiskListRowBase::OnCheckBox(CPoint content) const
{
    // True only when the list shows check boxes and the point lies in this row's check-box
    // rectangle.
    return m_pList->HasCheckBoxes() && m_pList->RowCheckBoxRect(m_top).PtInRect(content);
}

BOOL CDiskListRowBase::OnMessage(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    // Client coordinates are converted to content coordinates so that they match the header's
    // button rectangles and the rows' m_top.
    const CPoint content = ClientPoint(lParam) + m_pList->ScrollPos();
    // The header is probed at y=2 to find the column under the mouse's x, whatever the mouse's y
    // is.
    auto* button = static_cast<CColHeadBtn*>(m_pList->m_header.ItemAt(CPoint(content.x, 2)));
    CheckboxCell* cell = nullptr;
    CheckboxCell cellObject(button ? button->m_pColumn : nullptr, this, button ? button->m_rect.left : 0, m_top,
                            button ? button->m_rect.Width() : 0, m_height, -1);
    // Only a check-box column gets a cell, and the cell gets the first chance at the mouse events
    // below. The row handles an event only when the cell returns FALSE or when there is no cell.
    if (button && button->m_pColumn->type == kColumnCheckBoxes) cell = &cellObject;
    switch (message) {
        case WM_SETCURSOR: {
            BOOL set = OnSetCursor(content);
            // The cursor result is also written back for the window procedure when a result slot
            // is given.
            if (result) *result = set;
            return set;
        }
        case WM_MOUSEMOVE:
            if (!(cell && cell->OnMouseMove(content))) OnMouseMove(content);
            return TRUE;
        case WM_LBUTTONDOWN:
            if (cell && cell->OnButtonDown(content)) return TRUE;
            OnButtonDown(content);
            return TRUE;
        case WM_LBUTTONUP:
            if (cell && cell->OnButtonUp(content)) return TRUE;
            OnButtonUp(content);
            return TRUE;
        case WM_RBUTTONDOWN:
            if (cell && cell->OnRightButtonDown(content)) return TRUE;
            OnRightButtonDown(content);
            return TRUE;
        // Double clicks skip the cell and always go to the row.
        case WM_LBUTTONDBLCLK: OnDoubleClick(content); return TRUE;
        default: return FALSE;
    }
}

BOOL CDiskListRowBase::OnButtonDown(CPoint point)
{
    if (OnCheckBox(point)) {
        CRect box = m_pList->RowCheckBoxRect(m_top);
        // The check-box rectangle is passed so that the list can repaint just that box.
        m_pList->ToggleCheck(m_row, &box);
    } else {
        m_pList->SetSelectedRow(m_row);
    }
    return TRUE;
}

BOOL CDiskListRowBase::OnDoubleClick(CPoint point)
{
    if (OnCheckBox(point)) return TRUE;
    const int id = m_pList->ControlId();
    // The control id goes in the high word and 1 in the low word; the row number goes in lParam.
    m_pList->NotifyOwner(WM_LIST_ROW_ACTIVATED, static_cast<WPARAM>((id << 16) | 1), m_row);
    return TRUE;
}

BOOL CDiskListRowBase::OnRightButtonDown(CPoint point)
{
    if (OnCheckBox(point)) return TRUE;
    // The selection is set directly, not through SetSelectedRow, and the list is then invalidated
    // before the owner is notified.
    m_pList->m_nSelected = m_row;
    m_pList->Invalidate(FALSE);
    m_pList->NotifyOwner(WM_LIST_RIGHT_CLICK, static_cast<WPARAM>(m_pList->ControlId()), m_row);
    return TRUE;
}

void CDiskListRowBase::Paint(Graphics* g)
{
    // Only the selected row paints a background.
    if (m_pList->m_nSelected != m_row) return;
    CRect client;
    m_pList->GetClientRect(&client);
    const REAL x = static_cast<REAL>(m_pList->ScrollPos().x);
    // The rectangle starts at the visible left edge, and width and height are one less than the
    // row so that the dotted outline stays inside it.
    RectF r(x, static_cast<REAL>(m_top), static_cast<REAL>(client.Width() - 1), static_cast<REAL>(m_height - 1));
    SolidBrush fill(Color(0xFFDDDDDD));
    g->FillRectangle(&fill, r);
    // The dotted focus rectangle is drawn only while the list window has keyboard focus.
    if (::GetFocus() == m_pList->m_hWnd) {
        Pen pen(Color(0xFF222222), 1);
        pen.SetDashStyle(DashStyleDot);
        g->DrawRectangle(&pen, r);
    }
}

void CDiskListRow::Paint(Graphics* g)
{
    CDiskListRowBase::Paint(g);
    IListModel* model = m_pList->m_pModel;
    const bool compact = model->IsCompactRow(m_row) != 0;
    const bool member = m_pList->m_nGroupMode != 0 && !model->IsGroupRow(m_row);
    for (CCtrl* item : m_pList->m_header.m_items) {
        if (!item->m_bVisible) continue;
        auto* button = static_cast<CColHeadBtn*>(item);
        ListColumn* column = button->m_pColumn;
        int x = button->m_rect.left, width = button->m_rect.Width();
        // Columns outside the clip region are neither laid out nor asked for values.
        if (!MeetsClip(g, x, m_top, width, m_height)) continue;
        // Compact rows draw only the columns with index 0 and 1.
        if (compact && column->index >= 2) continue;
        if (column->index == 0 && member) {
            // The last member of a group ends its line at the middle.
            int next = -1;
            // The next display row decides whether the tree line continues. When m_pos is unknown
            // (-1), next stays -1 and the row is treated as the last member.
            if (m_pos >= 0) next = m_pList->ModelRowAt(m_pos + 1, m_pList->m_nPaintCount);
            const bool last = next < 0 || model->IsGroupRow(next);
            const REAL mid = static_cast<REAL>(m_top + m_height / 2);
            Pen pen(Color(0xFF808080), 1);
            pen.SetDashStyle(DashStyleDot);
            // With m_top=40 and m_height=20, mid is 50, so the last member's vertical line runs
            // from 40 to 50 and any other member's runs to 60.
            g->DrawLine(&pen, x + 10.0f, static_cast<REAL>(m_top), x + 10.0f, last ? mid : static_cast<REAL>(m_top + m_height));
            g->DrawLine(&pen, x + 10.0f, mid, x + 20.0f, mid);
            // Column 0 content is shifted 20 px right of the tree lines.
            x += 20;
            width -= 20;
        }
        bool goOn = true;
        if (column->type == kColumnCheckBoxes) {
            CheckboxCell cell(column, this, x, m_top, width, m_height, -1);
            goOn = cell.Paint(g);
        } else if (column->type >= kColumnText && column->type <= kColumnTime) {
            CDiskListCell cell(column, this, x, m_top, width, m_height, column->index == 0 ? model->GetIcon(m_row) : -1);
            goOn = cell.Paint(g);
        }
        // Painting of the row stops when a cell reports that the model changed, or when the list
        // has stopped painting.
        if (!goOn || m_pList->m_bPaintStopped) return;
    }
}

CRect CListGroupRow::CollapseButton() const
{
    CRect client;
    m_pList->GetClientRect(&client);
    // The box sits 24 px in from the visible right edge. With a client width of 500 and a scroll x
    // of 100, it spans x 576 to 592.
    const int x = client.right + m_pList->ScrollPos().x - 24;
    return CRect(x, m_top + 3, x + 16, m_top + 19);
}

BOOL CListGroupRow::OnButtonDown(CPoint point)
{
    // A click outside the collapse button is handled like a normal row click: it selects the row
    // or toggles its check box.
    if (!CollapseButton().PtInRect(point)) return CDiskListRowBase::OnButtonDown(point);
    auto& collapsed = m_pList->m_collapsed;
    // Collapsing toggles this row's model index in the list's set of collapsed rows.
    if (collapsed.count(m_row)) collapsed.erase(m_row);
    else collapsed.insert(m_row);
    // The content height changes when a group opens or closes, so the scroll bars are recomputed
    // before the repaint.
    m_pList->UpdateScrollBars(m_pList->GetContentHeight(), -1);
    m_pList->Invalidate(FALSE);
    return TRUE;
}

BOOL CListGroupRow::OnSetCursor(CPoint point)
{
    if (!CollapseButton().PtInRect(point)) return FALSE;
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    return TRUE;
}

void CListGroupRow::Paint(Graphics* g)
{
    CRect client;
    m_pList->GetClientRect(&client);
    const REAL x = static_cast<REAL>(m_pList->ScrollPos().x);
    RectF r(x, static_cast<REAL>(m_top), static_cast<REAL>(client.Width()), static_cast<REAL>(m_height));
    if (m_pList->m_nSelected == m_row) {
        SolidBrush fill(Color(0xFFDDDDDD));
        g->FillRectangle(&fill, r);
        Pen pen(Color(0xFF222222), 1);
        pen.SetDashStyle(DashStyleDot);
        // The dotted outline is inset by 1 px on each side so that it stays within the row.
        g->DrawRectangle(&pen, RectF(r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2));
    }
    const CRect button = CollapseButton();
    // The icon resource is chosen by whether the group is collapsed, loaded for every paint and
    // destroyed right after drawing.
    HICON icon = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr),
                                                 MAKEINTRESOURCEW(m_pList->m_collapsed.count(m_row) ? 66 : 67),
                                                 IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    if (icon) {
        // The GDI+ graphics object hands out its HDC for the GDI icon call, and the HDC is
        // released before GDI+ drawing resumes.
        HDC dc = g->GetHDC();
        ::DrawIconEx(dc, button.left, button.top, icon, 16, 16, 0, nullptr, DI_NORMAL);
        g->ReleaseHDC(dc);
        ::DestroyIcon(icon);
    }
    // Without a bold font, the caption and its separator line are not drawn.
    if (!m_pList->m_pBoldFont) return;
    StringFormat format;
    format.SetAlignment(StringAlignmentNear);
    format.SetLineAlignment(StringAlignmentCenter);
    SolidBrush brush(Color(0xFF1E1E1E));
    g->DrawString(m_caption, m_caption.GetLength(), m_pList->m_pBoldFont, r, &format, &brush);
    RectF bounds;
    g->MeasureString(m_caption, m_caption.GetLength(), m_pList->m_pBoldFont, r, &format, &bounds);
    const REAL mid = static_cast<REAL>(m_top + m_height / 2);
    // The separator runs from 2 px after the measured caption to 30 px before the right edge,
    // leaving room for the collapse button. It is drawn only if that span is positive.
    const REAL from = bounds.X + bounds.Width + 2, to = r.X + r.Width - 30;
    if (to > from) {
        Pen pen(Color(0xFFD2D2D2), 1);
        g->DrawLine(&pen, from, mid, to, mid);
    }
}

// ---------------------------------------------------------------------------
// Cells

bool CDiskListCell::Paint(Graphics* g)
{
    IListModel* model = m_pList->m_pModel;
    const int row = m_pRow->m_row;
    const int column = m_pColumn->index;
    CString text;
    // Each column type reads its value through a different model call.
    switch (m_pColumn->type) {
        case kColumnText: model->GetText(text, row, column); break;
        case kColumnByteSize: text = FormatByteSize(model->GetInt64(row, column)); break;
        case kColumnFsCode: text = FileSystemCodeName(model->GetFileSystemCode(row, column)); break;
        case kColumnCustom:
            if (m_pColumn->custom) m_pColumn->custom->Format(text, model->GetCustomValue(row, column));
            break;
        case kColumnInt: text.Format(L"%d", model->GetInt(row, column)); break;
        case kColumnTime: {
            CTime t;
            model->GetTime(t, row, column);
            // A time of 0 leaves the cell empty.
            if (t.GetTime() != 0) text = t.Format(L"%Y-%m-%d %H:%M:%S");
            break;
        }
        // Column types outside these cases, such as check-box columns, draw nothing here.
        default: return true;
    }
    int left = m_x;
    const bool member = m_pList->m_nGroupMode != 0 && !model->IsGroupRow(row) && column == 0;
    // Cells get 6 px of left padding, except column 0 of a group member, which is already indented
    // past the tree lines.
    if (!member) left += 6;
    if (column == 0 && m_pList->HasCheckBoxes()) {
        const int state = model->GetCheckState(row);
        // The box is 16x16, starts 3 px into the cell and is centered vertically.
        const CRect box(m_x + 3, m_y + m_height / 2 - 8, m_x + 19, m_y + m_height / 2 + 8);
        // States 0 to 2 pick frames 0 to 2, or frames 3 to 5 under the mouse; for example, a
        // checked box under the mouse uses frame 4. Other states draw nothing but still reserve
        // the box's width.
        if (state >= 0 && state <= 2)
            DrawFrame(g, m_pList->m_pCheckBox, state + (box.PtInRect(m_pList->MouseContentPos()) ? 3 : 0), box.left,
                      box.top);
        left += m_pList->FrameSize(m_pList->m_pCheckBox);
    }
    if (m_icon != -1) {
        if (m_pList->m_nIconMode == 1) {
            // In mode 1, the model's icon value is an icon handle rather than a strip index.
            HICON icon = reinterpret_cast<HICON>(m_icon);
            ICONINFO info = {};
            int size = 0;
            if (::GetIconInfo(icon, &info)) {
                BITMAP bm = {};
                // The icon's size is the height of its color bitmap. Icons without a color bitmap
                // get size 0 and are not drawn.
                if (info.hbmColor && ::GetObjectW(info.hbmColor, sizeof bm, &bm)) size = bm.bmHeight;
                // GetIconInfo creates copies of the icon bitmaps, and those copies are deleted
                // here.
                if (info.hbmColor) ::DeleteObject(info.hbmColor);
                if (info.hbmMask) ::DeleteObject(info.hbmMask);
            }
            if (size > 0) {
                HDC dc = g->GetHDC();
                ::DrawIconEx(dc, left, m_y, icon, size, size, 0, nullptr, DI_NORMAL);
                g->ReleaseHDC(dc);
            }
            ::DestroyIcon(icon);
            if (size > 0) {
                // The owner may draw over the icon. A false result means the model changed, so the
                // cell stops drawing text.
                if (!m_pList->NotifyIconDrawn(row, g, static_cast<REAL>(left), static_cast<REAL>(m_y),
                                              static_cast<REAL>(size)))
                    return false;
                left += size;
            }
        } else {
            const int size = m_pList->FrameSize(m_pList->m_pIconStrip);
            // The INT_MAX test keeps the cast to int from truncating a wider INT_PTR value.
            if (m_icon <= INT_MAX && DrawFrame(g, m_pList->m_pIconStrip, static_cast<int>(m_icon), left, m_y)) {
                if (!m_pList->NotifyIconDrawn(row, g, static_cast<REAL>(left), static_cast<REAL>(m_y),
                                              static_cast<REAL>(size)))
                    return false;
                left += size;
            }
        }
    }
    const int right = m_x + m_width;
    // No text is drawn when the icon and check box have used up the cell's width, when the list
    // has no font or when the text is empty.
    if (right <= left || !m_pList->m_pFont || text.IsEmpty()) return true;
    StringFormat format;
    format.SetAlignment(StringAlignmentNear);
    format.SetLineAlignment(StringAlignmentCenter);
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    // Wrapping columns limit output to whole lines, and other columns stay on one line; both are
    // trimmed with an ellipsis.
    format.SetFormatFlags(m_pColumn->wrap ? StringFormatFlagsLineLimit : StringFormatFlagsNoWrap);
    SolidBrush brush(Opaque(model->GetTextColor(row, column)));
    g->DrawString(text, text.GetLength(), m_pList->m_pFont,
                  RectF(static_cast<REAL>(left), static_cast<REAL>(m_y), static_cast<REAL>(right - left),
                        static_cast<REAL>(m_height)),
                  &format, &brush);
    return true;
}

int CheckboxCell::Layout(Graphics* g, CPoint point, CRect* hit)
{
    IListModel* model = m_pList->m_pModel;
    if (!model || !m_pColumn) return -1;
    CString tmpl;
    model->GetText(tmpl, m_pRow->m_row, m_pColumn->index);
    // Bits are read only when painting; hit tests need only positions.
    const int bits = g ? model->GetInt(m_pRow->m_row, m_pColumn->index) : 0;
    // Mouse events measure on a screen context.
    HDC screen = nullptr;
    Graphics* measure = g;
    Graphics* own = nullptr;
    if (!measure) {
        screen = ::GetDC(m_pList->m_hWnd);
        // The screen DC and its Graphics exist only for this call and are released at the end.
        own = new Graphics(screen);
        measure = own;
    }
    StringFormat format;
    format.SetAlignment(StringAlignmentNear);
    format.SetLineAlignment(StringAlignmentCenter);
    format.SetFormatFlags(StringFormatFlagsNoWrap);
    SolidBrush brush(Color(0xFF1E1E1E));
    // Hover frames apply only when painting; in hit tests the mouse position stays off any box.
    const CPoint mouse = g ? m_pList->MouseContentPos() : CPoint(-1, -1);
    REAL pos = static_cast<REAL>(m_x + 2);
    const REAL right = static_cast<REAL>(m_x + m_width);
    int box = 0;
    int found = -1;
    const int n = tmpl.GetLength();
    // The template is scanned as text runs split by tabs, and each tab stands for one check box.
    for (int i = 0; i < n;) {
        if (tmpl[i] == L'\t') {
            // Boxes past the 32 bits of the value are neither drawn nor hit.
            if (box < MaxBoxes) {
                CRect r(static_cast<int>(pos) + 3, m_y + m_height / 2 - 8, static_cast<int>(pos) + 19,
                        m_y + m_height / 2 + 8);
                if (g) {
                    // Bit k of the value checks box k. Adding 3 picks the hover frame, so bit 1
                    // under the mouse gives frame 4.
                    const int frame = ((static_cast<unsigned>(bits) >> box) & 1u) + (r.PtInRect(mouse) ? 3 : 0);
                    DrawFrame(g, m_pList->m_pCheckBox, static_cast<int>(frame), r.left, r.top);
                } else if (found < 0 && r.PtInRect(point)) {
                    found = box;
                    if (hit) *hit = r;
                }
            }
            // The box counter advances even past MaxBoxes, so numbering stays aligned with the
            // bits.
            ++box;
            pos += 16;
            ++i;
            continue;
        }
        int end = i;
        while (end < n && tmpl[end] != L'\t') ++end;
        CString run = tmpl.Mid(i, end - i);
        i = end;
        // Without a font or room left in the cell, the run is skipped and pos does not advance.
        if (!m_pList->m_pFont || right <= pos) continue;
        RectF layout(pos, static_cast<REAL>(m_y), right - pos, static_cast<REAL>(m_height));
        RectF bounds;
        measure->MeasureString(run, run.GetLength(), m_pList->m_pFont, layout, &format, &bounds);
        if (g) g->DrawString(run, run.GetLength(), m_pList->m_pFont, layout, &format, &brush);
        // The next box or run starts at the measured right edge of this run, not at the end of the
        // layout rectangle.
        pos = bounds.X + bounds.Width;
    }
    delete own;
    if (screen) ::ReleaseDC(m_pList->m_hWnd, screen);
    return found;
}

bool CheckboxCell::Paint(Graphics* g)
{
    // The index from Layout is ignored, and painting always lets the row continue.
    Layout(g, CPoint(-1, -1), nullptr);
    return true;
}

int CheckboxCell::HitBox(CPoint point, CRect* box)
{
    // A null graphics object makes Layout measure only and return the index of the box under the
    // point, or -1.
    return Layout(nullptr, point, box);
}

BOOL CheckboxCell::OnButtonDown(CPoint point)
{
    CRect box;
    const int k = HitBox(point, &box);
    if (k < 0) return FALSE;
    IListModel* model = m_pList->m_pModel;
    const int bits = model->GetInt(m_pRow->m_row, m_pColumn->index);
    // Only bit k is flipped through XOR. With bits 0b0101 and k=1, the value 0b0111 is written
    // back.
    model->SetInt(m_pRow->m_row, m_pColumn->index, static_cast<int>(static_cast<unsigned>(bits) ^ (1u << k)));
    // Only the clicked box is repainted.
    m_pList->Repaint(box);
    return TRUE;
}
