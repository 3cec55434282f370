/*
 * Implements the mini tab strip. Tabs are kept in insertion order in m_items, laid out edge to
 * edge by LayoutTabs, and drawn entirely in OnEraseBkgnd. Selection always goes through SetCurSel,
 * which hides every tab window, shows and places the chosen one below GetContentTop, repaints and
 * then notifies the owner. RemoveItem and ShowTabs reuse that path to keep the content area in
 * step. Closing uses mouse capture: a press on a close box captures and highlights it, and the
 * release over a box removes the tab it belongs to.
 */
#include "ui/controls/TabCtrlMini.h"

#include "toolkit/common/DrawHelpers.h"
#include "ui/Fonts.h"

#include <algorithm>

namespace {

// Fills rows 0 to RowHeight behind the tabs, whether or not the tabs are drawn.
const COLORREF kBand = RGB(231, 235, 239);
// The five shadow lines, darkest first.
const COLORREF kShadow[5] = {RGB(165, 172, 181), RGB(211, 215, 219), RGB(217, 220, 224), RGB(222, 226, 229),
                             RGB(227, 231, 235)};
// The neighbours' edge colours k = 0..3: (165, 172, 181) x (207 + 12k) / 255.
const COLORREF kEdge[4] = {RGB(133, 139, 146), RGB(141, 147, 155), RGB(149, 155, 163), RGB(157, 163, 172)};

// LineTo leaves out its end pixel, so callers pass an end one pixel beyond the last pixel they
// want drawn.
void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

}  // namespace

// A selected tab's box sits 4 pixels further left and is centred below a top of 4 rather than 6,
// matching the selected tab's inset outline. Example: an unselected tab at (100,0,180,26) gives e
// = 180 and m = (0+6+26)/2 = 16, so the box is (165,13,174,22).
CRect MiniTabItem::GetCloseBoxRect() const
{
    const int e = selected ? rect.right - 4 : rect.right;
    const int m = (rect.top + (selected ? 4 : 6) + rect.bottom) / 2;
    return CRect(e - 15, m - 3, e - 6, m + 6);
}

BEGIN_MESSAGE_MAP(CTabCtrlMini, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CTabCtrlMini::CTabCtrlMini() : m_selected(-1), m_tabsShown(1)
{
    // The same font measures captions in MeasureCaption and draws them in OnEraseBkgnd, so tab
    // widths fit the drawn text.
    m_font.Attach(CreateFontByHeight(11, L"Tahoma", FW_NORMAL));
}

CTabCtrlMini::~CTabCtrlMini()
{
    // Destroys the window only while this object is the permanent map entry for the handle. The
    // tabs' windows are not destroyed, because the strip does not own them.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    m_items.clear();
}

BOOL CTabCtrlMini::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, nullptr, style, rect, parent, id);
}

BOOL CTabCtrlMini::PreCreateWindow(CREATESTRUCTW& cs)
{
    // These flags are added to whatever the caller passes, so the strip is a visible child that
    // paints neither over its siblings nor over the tab windows it hosts.
    cs.style |= WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

const MiniTabItem* CTabCtrlMini::GetItem(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

int CTabCtrlMini::MeasureCaption(LPCWSTR caption)
{
    SIZE extent = {0, 0};
    // Before the strip's window exists m_hWnd is null, and GetDC of a null handle yields the
    // screen's DC, so captions can still be measured. The result is 0 only when no DC is had.
    HDC dc = ::GetDC(m_hWnd);
    if (!dc) return 0;
    // The strip's font must be selected; otherwise the extent would be that of the DC's default
    // font.
    HGDIOBJ old = ::SelectObject(dc, m_font.m_hObject);
    ::GetTextExtentPoint32W(dc, caption ? caption : L"", caption ? static_cast<int>(wcslen(caption)) : 0, &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return extent.cx;
}

int CTabCtrlMini::GetItemsWidth() const
{
    int sum = 0;
    for (const auto& item : m_items) sum += item->rect.Width();
    // LayoutTabs overlaps the first two tabs by one pixel, so this is the right edge of the last
    // tab. Example: widths 60, 80 and 50 place the tabs at 0..60, 59..139 and 139..189, and this
    // returns 190 - 1 = 189.
    return sum ? sum - 1 : 0;
}

int CTabCtrlMini::InsertItem(LPCWSTR caption, CWnd* window)
{
    CRect client;
    GetClientRect(&client);
    // The first tab is always accepted. Later tabs are refused once the existing tabs reach the
    // client width, and that check is made before the new tab is measured.
    if (!m_items.empty() && GetItemsWidth() >= client.Width()) return -1;
    auto item = std::make_shared<MiniTabItem>();
    const bool others = !m_items.empty();
    item->caption = caption ? caption : L"";
    // The width is the caption's extent plus 34, or plus 44 for a tab that gets a close box:
    // GetTextRect starts the text 18 pixels in, and the close box takes the right end. Example: a
    // second tab with a 50-pixel caption is 94 wide.
    item->rect = CRect(0, 0, MeasureCaption(caption) + (others ? 44 : 34), RowHeight);
    item->window = window;
    item->closable = others ? 1 : 0;
    item->owner = this;
    // Equals the tab's position at insertion. RemoveItem does not renumber the remaining tabs,
    // while OnEraseBkgnd and DrawTab compare these numbers with m_selected.
    item->index = GetItemCount();
    m_items.push_back(item);
    LayoutTabs();
    // A second tab makes the row appear. The new tab is not selected here.
    if (m_items.size() >= 2) ShowTabs(1);
    return item->index;
}

void CTabCtrlMini::LayoutTabs()
{
    int sum = 0;
    for (const auto& item : m_items) {
        const int width = item->rect.Width();
        // Every tab after the first starts one pixel before the running sum of the widths before
        // it, so only the first two tabs share a pixel column.
        item->rect.left = sum ? sum - 1 : 0;
        item->rect.right = item->rect.left + width;
        sum += width;
    }
    if (m_hWnd) Invalidate(TRUE);
}

void CTabCtrlMini::PlaceSelectedWindow()
{
    CWnd* window = GetSelectedWindow();
    // Nothing can be placed until both the strip and the selected window have handles.
    if (!window || !window->m_hWnd || !m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    const int top = GetContentTop();
    // Fills the client area below the content top. The height is clamped at 0 when the strip is
    // shorter than that top.
    window->SetWindowPos(nullptr, 0, top, client.Width(), std::max<int>(0, client.Height() - top),
                         SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTabCtrlMini::NotifyOwner(WPARAM wParam, LPARAM lParam)
{
    // m_hWndOwner is the owner MFC keeps for the window; when it is null the message goes to the
    // parent.
    HWND target = m_hWndOwner ? m_hWndOwner : ::GetParent(m_hWnd);
    if (target) ::SendMessageW(target, WM_TABMINI_CHANGED, wParam, lParam);
}

void CTabCtrlMini::SetCurSel(int index)
{
    if (index < 0 || index >= GetItemCount()) return;
    for (const auto& item : m_items) {
        item->selected = 0;
        // Every flag is cleared and every window hidden before the chosen one is shown, so at most
        // one tab is ever marked selected.
        if (item->window && item->window->m_hWnd) item->window->ShowWindow(SW_HIDE);
    }
    MiniTabItem& chosen = *m_items[static_cast<size_t>(index)];
    chosen.selected = 1;
    if (chosen.window && chosen.window->m_hWnd) chosen.window->ShowWindow(SW_SHOW);
    m_selected = index;
    PlaceSelectedWindow();
    if (m_hWnd) Invalidate(TRUE);
    // Keep the window: the owner may change the tabs while it is told.
    CWnd* window = chosen.window;
    // wParam carries the strip's control id and lParam the position just selected.
    NotifyOwner(static_cast<WPARAM>(GetDlgCtrlID()), index);
    // Focus moves only if the window is still visible after the owner's handler has run.
    if (window && window->m_hWnd && ::IsWindowVisible(window->m_hWnd)) window->SetFocus();
}

int CTabCtrlMini::GetCurSel() const
{
    // Read from the items' flags, so this gives -1 until a tab is selected.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->selected) return static_cast<int>(i);
    return -1;
}

CWnd* CTabCtrlMini::GetSelectedWindow() const
{
    for (const auto& item : m_items)
        if (item->selected) return item->window;
    return nullptr;
}

void CTabCtrlMini::RemoveItem(int index)
{
    if (index < 0 || index >= GetItemCount()) return;
    // Selecting tab 0 first hides the closing tab's window and shows the first tab's window. The
    // owner is notified of that selection before the removal takes place.
    SetCurSel(0);
    // The owner's handler, run inside SetCurSel, may have changed the tabs, so the index is
    // checked again.
    if (index >= GetItemCount()) return;
    m_items.erase(m_items.begin() + index);
    LayoutTabs();
    // The removed tab's window stays hidden and alive. Fewer than two tabs hide the row, which
    // moves the content up to 5.
    if (m_items.size() < 2) ShowTabs(0);
}

void CTabCtrlMini::SetSecondTabText(LPCWSTR caption)
{
    if (m_items.size() < 2) return;
    CRect client;
    GetClientRect(&client);
    // Refused when the tabs already reach the client width, the same test InsertItem uses.
    if (GetItemsWidth() >= client.Width()) return;
    MiniTabItem& second = *m_items[1];
    second.caption = caption ? caption : L"";
    // Plus 44, the width allowance of a closable tab.
    second.rect = CRect(0, 0, MeasureCaption(caption) + 44, RowHeight);
    LayoutTabs();
}

void CTabCtrlMini::SetSecondTabWindow(CWnd* window)
{
    if (m_items.size() < 2) return;
    m_items[1]->window = window;
    // Moves the new window only when the second tab is the selected one. Its visibility is not
    // changed here.
    PlaceSelectedWindow();
}

void CTabCtrlMini::ShowTabs(int show)
{
    m_tabsShown = show;
    // The content top switches between 26 and 5, so the selected window has to be placed again.
    PlaceSelectedWindow();
    if (m_hWnd) Invalidate(TRUE);
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    if (!parent) return;
    CRect r;
    GetWindowRect(&r);
    parent->ScreenToClient(&r);
    // The strip's rectangle is grown by 5 pixels on every side, so the parent also repaints a
    // margin around the strip.
    r.InflateRect(5, 5);
    parent->InvalidateRect(&r, TRUE);
}

void CTabCtrlMini::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    CWnd* window = GetSelectedWindow();
    if (!window || !window->m_hWnd) return;
    const int top = GetContentTop();
    // Uses the new size carried by the message rather than GetClientRect; otherwise the placement
    // is the same as in PlaceSelectedWindow.
    window->SetWindowPos(nullptr, 0, top, cx, std::max<int>(0, cy - top), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The CPaintDC must still be constructed: its BeginPaint/EndPaint pair validates the update
// region, and without it WM_PAINT would keep arriving.
void CTabCtrlMini::OnPaint()
{
    // Everything is drawn while erasing.
    CPaintDC dc(this);
}

BOOL CTabCtrlMini::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(client, RGB(255, 255, 255));
    dc->FillSolidRect(CRect(client.left, client.top, client.right, RowHeight), kBand);
    const int t = GetContentTop();
    // Five lines lie just above the content top, darkest at row t - 1 and lighter going up. With
    // the row hidden, t is 5 and they cover rows 0 to 4. With the row shown they cover rows 21 to
    // 25, under the tabs.
    for (int k = 0; k < 5; ++k) dc->FillSolidRect(CRect(client.left, t - 1 - k, client.right, t - k), kShadow[k]);
    // With the row hidden, only the band and the shadow are drawn.
    if (!m_tabsShown) return TRUE;
    CFont* oldFont = dc->SelectObject(&m_font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // The selected tab's neighbours last, so that their edges lie on top.
    for (const auto& item : m_items)
        if (item->index != m_selected + 1 && item->index != m_selected - 1) DrawTab(dc, *item);
    for (const auto& item : m_items)
        if (item->index == m_selected + 1 || item->index == m_selected - 1) DrawTab(dc, *item);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
    return TRUE;
}

void CTabCtrlMini::DrawTab(CDC* dc, const MiniTabItem& item)
{
    const CRect& r = item.rect;
    if (item.selected) {
        // The second fill whites out the shadow lines under the selected tab, so the tab opens
        // into the content area below it.
        dc->FillSolidRect(CRect(r.left + 4, r.top + 4, r.right - 4, r.bottom - 2), RGB(255, 255, 255));
        dc->FillSolidRect(CRect(r.left + 4, r.bottom - 5, r.right - 4, r.bottom), RGB(255, 255, 255));
        CRect outline(r.left + 4, r.top + 4, r.right - 4, r.bottom);
        for (COLORREF colour : kShadow) {
            CPen pen(PS_SOLID, 1, colour);
            CPen* old = dc->SelectObject(&pen);
            dc->MoveTo(outline.left, outline.bottom);
            dc->LineTo(outline.left, outline.top);
            dc->LineTo(outline.right, outline.top);
            dc->LineTo(outline.right, outline.bottom);
            dc->SelectObject(old);
            // Each pass grows the outline by one pixel and then lifts its bottom by 3, so the
            // outer, lighter lines end higher up. Example: for rect (59,0,139,26), the first
            // outline is (63,4)-(135,26), the second (62,3)-(136,24) and the third
            // (61,2)-(137,22).
            outline.InflateRect(1, 1);
            outline.bottom -= 3;
        }
    } else {
        // Unselected tabs start 6 pixels down and are split at m into a light upper gradient and a
        // darker lower one. Example: m = (0+6+26)/2 = 16. Each fill is one pixel wider to cover
        // the shared column.
        const int m = (r.top + 6 + r.bottom) / 2;
        GetDrawHelpers()->GradientFill(dc, CRect(r.left, r.top + 6, r.right + 1, m), RGB(242, 242, 242),
                                       RGB(236, 236, 236), FALSE);
        GetDrawHelpers()->GradientFill(dc, CRect(r.left, m, r.right + 1, r.bottom - 1), RGB(221, 221, 221),
                                       RGB(207, 207, 207), FALSE);
        const int y6 = r.top + 6;
        const bool left = item.index == m_selected - 1, right = item.index == m_selected + 1;
        // A neighbour of the selected tab gets a dark outline on its outer side and along its top.
        // The top line runs 4 pixels on under the selected tab's inset, and the four pixels at
        // each end take the graded kEdge colours.
        if (left || right) {
            CPen pen(PS_SOLID, 1, kShadow[0]);
            CPen* old = dc->SelectObject(&pen);
            if (left) {
                dc->MoveTo(r.left, r.bottom);
                dc->LineTo(r.left, y6);
                dc->LineTo(r.right + 4, y6);
                for (int k = 0; k < 4; ++k) {
                    dc->SetPixel(r.left, r.bottom - 1 - k, kEdge[k]);
                    dc->SetPixel(r.right + 3 - k, y6, kEdge[k]);
                }
            } else {
                dc->MoveTo(r.right - 1, r.bottom);
                dc->LineTo(r.right - 1, y6);
                dc->LineTo(r.left - 4, y6);
                for (int k = 0; k < 4; ++k) {
                    dc->SetPixel(r.right - 1, r.bottom - 1 - k, kEdge[k]);
                    dc->SetPixel(r.left - 3 + k, y6, kEdge[k]);
                }
            }
            dc->SelectObject(old);
        }
    }
    CRect text = item.GetTextRect();
    // DT_NOPREFIX shows "&" literally. A caption wider than the text rectangle ends in an
    // ellipsis.
    dc->DrawText(item.caption, text, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    if (item.closable) DrawCloseBox(dc, item);
}

void CTabCtrlMini::DrawCloseBox(CDC* dc, const MiniTabItem& item)
{
    const CRect box = item.GetCloseBoxRect();
    CPen pen(PS_SOLID, 2, item.closePressed ? RGB(205, 115, 48) : RGB(164, 164, 164));
    CPen* old = dc->SelectObject(&pen);
    // Both diagonals end at right - 1 and bottom - 1, and LineTo omits its end pixel, so the cross
    // stays inside the box.
    Line(dc, box.left, box.top, box.right - 1, box.bottom - 1);
    Line(dc, box.right - 1, box.top, box.left, box.bottom - 1);
    dc->SelectObject(old);
}

void CTabCtrlMini::OnLButtonDown(UINT flags, CPoint point)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        MiniTabItem& item = *m_items[i];
        // Close boxes are tested before tab bodies, and the scan stops at the first hit in list
        // order.
        if (item.closable && item.GetCloseBoxRect().PtInRect(point)) {
            // The capture routes the release to this window even when the pointer has left the
            // strip; OnLButtonUp then decides whether a tab closes.
            SetCapture();
            item.closePressed = 1;
            const CRect box = item.GetCloseBoxRect();
            InvalidateRect(&box, TRUE);
            break;
        }
        // A click on the already selected tab's body does nothing.
        if (item.rect.PtInRect(point) && !item.selected) {
            SetCurSel(static_cast<int>(i));
            break;
        }
    }
    CWnd::OnLButtonDown(flags, point);
}

void CTabCtrlMini::OnLButtonUp(UINT flags, CPoint point)
{
    bool removed = false;
    // Only a release that follows a press on a close box, while the strip holds the capture, can
    // close a tab.
    if (::GetCapture() == m_hWnd) {
        ::ReleaseCapture();
        for (size_t i = 0; i < m_items.size(); ++i) {
            MiniTabItem& item = *m_items[i];
            // Closes the first closable tab whose box lies under the pointer at release, not
            // necessarily the one that was pressed. Tabs before it, or every tab when no box is
            // hit, get their pressed state cleared and their box repainted.
            if (item.closable && item.GetCloseBoxRect().PtInRect(point)) {
                // RemoveItem selects tab 0, which notifies the owner, before it removes the tab.
                RemoveItem(static_cast<int>(i));
                removed = true;
                break;
            }
            item.closePressed = 0;
            const CRect box = item.GetCloseBoxRect();
            InvalidateRect(&box, TRUE);
        }
    }
    CWnd::OnLButtonUp(flags, point);
    // After the base handler, the parent also gets WM_TABMINI_CHANGED with (0, 0), which sets a
    // removal apart from the selection notice that carries the strip's id.
    if (removed)
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_TABMINI_CHANGED, 0, 0);
}
