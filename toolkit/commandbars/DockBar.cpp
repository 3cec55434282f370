/*
 * Manages a docking strip along a frame edge, keeping its bars in m_arrBars as rows separated by
 * null entries, with a null at index 0 opening the first row. AttachBar inserts a bar into the row
 * under a point or as a new last row, and DetachBar removes it and drops an emptied row; both
 * request a frame relayout. When the frame lays out, OnSizeParent calls CalcLayout, which walks
 * the rows. For each row LayoutRowWithWrap and LayoutRow place the bars along the edge, push
 * overlapping ones apart, shrink or wrap bars that do not fit and move the windows in one deferred
 * batch. OnSizeParent then takes the resulting thickness off the frame's remaining rectangle.
 */
#include "toolkit/commandbars/DockBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/DockContext.h"
#include "toolkit/commandbars/LayoutPass.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/themes/PaintManager.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CTKDockBar, CWnd)

BEGIN_MESSAGE_MAP(CTKDockBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, &CTKDockBar::OnSizeParent)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &CTKDockBar::OnPrintClient)
    ON_WM_ERASEBKGND()
    ON_WM_RBUTTONDOWN()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

namespace {

// The layout record of a row: a batch when committing.
AFX_SIZEPARENTPARAMS MeasureOnly()
{
    // A zeroed record has no hDWP, so LayoutRow only measures until CalcLayout opens a batch in
    // it.
    AFX_SIZEPARENTPARAMS layout = {};
    return layout;
}

void SwapAxes(CRect& r)
{
    // Swaps x and y so vertical rows go through the horizontal code; swapping twice restores the
    // rectangle.
    r = CRect(r.top, r.left, r.bottom, r.right);
}

}  // namespace

CTKDockBar::CTKDockBar() : m_dwStyle(0), m_pCommandBarManager(nullptr)
{
    // The leading null makes index 0 a row separator, which is why DetachBar rejects index 0 and
    // InsertBarAtPoint inserts after rowStart.
    m_arrBars.Add(nullptr);
    RegisterWindowClass(nullptr, L"TKDockBar", 0, nullptr, nullptr);
}

BOOL CTKDockBar::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        void* createParam)
{
    return CWnd::Create(className, windowName, style, rect, parent, id, createParam);
}

BOOL CTKDockBar::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!CWnd::PreCreateWindow(cs)) return FALSE;
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

CTKToolBar* CTKDockBar::BarAt(INT_PTR index) const
{
    // Out-of-range indices throw rather than return null, since null means a row separator.
    if (index < 0 || index >= m_arrBars.GetSize()) AfxThrowInvalidArgException();
    return m_arrBars[index];
}

INT_PTR CTKDockBar::FindBarIndex(const CTKToolBar* bar, INT_PTR leaveOut) const
{
    // leaveOut skips one index, so a bar just inserted a second time can find its older entry.
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (i != leaveOut && m_arrBars[i] == bar) return i;
    return -1;
}

int CTKDockBar::GetDockPosition() const
{
    // Tested in the order top, bottom, left; a style matching none of these counts as right.
    if (m_dwStyle & 0x2800) return tkbpTop;
    if (m_dwStyle & 0x8200) return tkbpBottom;
    if (m_dwStyle & 0x1400) return tkbpLeft;
    return tkbpRight;
}

DWORD CTKDockBar::GetBarLayoutMode(BOOL horizontal, CTKToolBar* bar) const
{
    DWORD mode = horizontal ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK;
    if (bar->GetFlags() & 0x40) mode |= LM_STRETCH;
    if (bar->GetFlags() & 0x20) {
        // Without LM_HIDEWRAP, LayoutRow gives a bar a minimum of the whole row length, so during
        // customisation such bars cannot shrink to share a row.
        const BOOL customizing = m_pCommandBarManager && m_pCommandBarManager->IsCustomizeMode();
        if (!customizing) mode |= LM_HIDEWRAP;
    }
    return mode;
}

INT_PTR CTKDockBar::InsertBarAtPoint(CTKToolBar* bar, CRect, CPoint point)
{
    const BOOL horizontal = (m_dwStyle & 0xA000) != 0;
    // The drop point's depth across the edge picks the row: y for a top or bottom dock bar, x for
    // a side one.
    const int depth = horizontal ? point.y : point.x;
    BOOL firstRowAllowed = TRUE;
    // When the manager's ribbon menu bar is docked here, other bars may not join the first row.
    if (m_pCommandBarManager && !bar->IsRibbonBar()) {
        auto* menuBar = DYNAMIC_DOWNCAST(CTKToolBar, m_pCommandBarManager->GetMenuBar());
        if (menuBar && menuBar->IsRibbonBar() && FindBarIndex(menuBar) >= 0) firstRowAllowed = FALSE;
    }
    INT_PTR rowStart = 0;
    int rowEnd = 0;
    int previousRowEnd = 0;
    // Each bar entry widens rowEnd to the far edge of the row's visible bars; each null closes a
    // row and tests the point against it.
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        CTKToolBar* walk = m_arrBars[i];
        if (walk) {
            if (walk->IsVisible() && walk->m_hWnd) {
                CRect rect;
                walk->GetWindowRect(&rect);
                ScreenToClient(&rect);
                const int edge = horizontal ? rect.bottom : rect.right;
                if (edge >= rowEnd) rowEnd = edge;
            }
            continue;
        }
        // The point belongs to the row just closed if it is shallower than that row's far edge;
        // rowStart > 1 excludes the first row when it is not allowed.
        if (depth < rowEnd && (firstRowAllowed || rowStart > 1)) {
            // A point above the strip (i == 0) or exactly on the previous row's far edge lies
            // between rows and gets a new row after rowStart; otherwise the bar joins the row.
            if (i == 0 || depth == previousRowEnd) {
                m_arrBars.InsertAt(rowStart + 1, nullptr);
                m_arrBars.InsertAt(rowStart + 1, bar);
            } else {
                m_arrBars.InsertAt(rowStart + 1, bar);
            }
            return rowStart + 1;
        }
        previousRowEnd = rowEnd;
        rowEnd = 0;
        rowStart = i;
    }
    // A point beyond every row appends the bar and a closing null after the last separator.
    m_arrBars.InsertAt(rowStart + 1, nullptr);
    m_arrBars.InsertAt(rowStart + 1, bar);
    return rowStart + 1;
}

void CTKDockBar::AttachBar(CTKToolBar* bar, LPCRECT screenRect)
{
    if (!bar) return;
    CRect window(0, 0, 0, 0);
    if (bar->m_hWnd) bar->GetWindowRect(&window);
    const BOOL here = bar->m_pDockBar == this;
    // Nothing happens when the bar is already here and either no rectangle is given or its window
    // already fills it.
    if (here && (!screenRect || window == *screenRect)) return;
    INT_PTR index;
    if (screenRect) {
        CRect client(*screenRect);
        if (m_hWnd) ScreenToClient(&client);
        // The rectangle's centre picks the row, and the client-coordinate rectangle becomes
        // m_rcDock, whose leading edge LayoutRow uses as the bar's preferred start.
        index = InsertBarAtPoint(bar, client, CPoint(client.left + (client.right - client.left) / 2,
                                                       client.top + (client.bottom - client.top) / 2));
        if (bar->m_pDockContext) bar->m_pDockContext->m_rcDock = client;
    } else {
        // Without a rectangle the bar gets its own row at the end and an empty preferred position.
        index = m_arrBars.Add(bar);
        m_arrBars.Add(nullptr);
        if (bar->m_pDockContext) bar->m_pDockContext->m_rcDock.SetRectEmpty();
    }
    if (bar->m_hWnd && m_hWnd && ::GetParent(bar->m_hWnd) != m_hWnd) ::SetParent(bar->m_hWnd, m_hWnd);
    // Re-docking here leaves two entries; detaching with the new index as leaveOut removes the old
    // one and keeps m_pDockBar. A bar from another dock bar is removed there first, and m_pDockBar
    // is set only afterwards because that detach clears it.
    if (here) DetachBar(bar, index);
    else if (bar->m_pDockBar) bar->m_pDockBar->DetachBar(bar, -1);
    bar->m_pDockBar = this;
    SeparateFullRowBars();
    RecalcFrameLayout();
}

BOOL CTKDockBar::DetachBar(CTKToolBar* bar, INT_PTR leaveOut)
{
    if (!bar) return FALSE;
    const INT_PTR index = FindBarIndex(bar, leaveOut);
    // Index 0 is the leading separator and -1 means not found; both fail.
    if (index <= 0) return FALSE;
    m_arrBars.RemoveAt(index);
    // If removal leaves two adjacent nulls, the row is empty and one separator goes.
    if (index < m_arrBars.GetSize() && !m_arrBars[index - 1] && !m_arrBars[index]) m_arrBars.RemoveAt(index);
    // A bar docked here again (leaveOut) keeps its dock bar.
    if (leaveOut < 0 && bar->m_pDockBar == this) bar->m_pDockBar = nullptr;
    RecalcFrameLayout();
    return TRUE;
}

void CTKDockBar::SeparateFullRowBars()
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        CTKToolBar* bar = m_arrBars[i];
        // Bars whose flags GetBarLayoutMode turns into LM_STRETCH get a row of their own: a null
        // goes before and after any such bar that shares a row, and i follows the bar past each
        // inserted null.
        if (!bar || !(bar->GetFlags() & 0x40)) continue;
        if (i > 0 && m_arrBars[i - 1]) {
            m_arrBars.InsertAt(i, nullptr);
            ++i;
        }
        if (i + 1 < m_arrBars.GetSize() && m_arrBars[i + 1]) {
            m_arrBars.InsertAt(i + 1, nullptr);
            ++i;
        }
    }
}

void CTKDockBar::RecalcFrameLayout()
{
    // With a manager the relayout goes through it; otherwise a parent CFrameWnd delays a recalc.
    if (m_pCommandBarManager) {
        m_pCommandBarManager->RecalcFrameLayout(TRUE);
        return;
    }
    CWnd* site = m_pCommandBarManager ? m_pCommandBarManager->GetSite() : nullptr;
    if (!site && m_hWnd) site = GetParent();
    if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, site)) frame->DelayRecalcLayout(TRUE);
}

int CTKDockBar::LayoutRow(const CBarArray& row, int x, int y, int length, BOOL horizontal,
                          AFX_SIZEPARENTPARAMS* layout, int* spillOrder)
{
    // Returns the row's thickness, or -1 when the bars cannot fit, with spillOrder set to the row
    // index of the bar that sorts last, to be moved to a new row.
    CDockInfoArray infos;
    for (INT_PTR i = 0; i < row.GetSize(); ++i) {
        CTKToolBar* bar = row[i];
        const DWORD mode = GetBarLayoutMode(horizontal, bar);
        // Each bar is measured at the full row length and starts at its saved dock position along
        // the row; order keeps its index in the row.
        CSize size = CTKLayoutPass::MeasureBar(bar, length, mode);
        CRect dock = bar->m_pDockContext ? bar->m_pDockContext->m_rcDock : CRect(0, 0, 0, 0);
        CPoint corner = horizontal ? CPoint(dock.left, y) : CPoint(x, dock.top);
        DOCK_INFO info = {bar, CRect(corner, size), CRect(corner, size), static_cast<int>(i), 0, 0};
        infos.Add(info);
    }
    const INT_PTR n = infos.GetSize();
    // Vertical rows are swapped so the passes below only deal with left and right.
    if (!horizontal)
        for (INT_PTR i = 0; i < n; ++i) SwapAxes(infos[i].rect);
    // By the left edge; a record whose left is not smaller counts as
    // greater, so equal positions keep no particular order.
    std::sort(infos.GetData(), infos.GetData() + n,
              [](const DOCK_INFO& a, const DOCK_INFO& b) { return a.rect.left < b.rect.left; });

    // Left to right, an overlapping bar is pushed right only if it came later in the row or the
    // previous bar was itself pushed: A (order 0, 0..100) and B (order 1, 50..150) leave B at
    // 100..200.
    int end = 0, lastOrder = -1;
    BOOL pushed = TRUE;
    for (INT_PTR i = 0; i < n; ++i) {
        DOCK_INFO& info = infos[i];
        if (info.rect.left < end && (lastOrder < info.order || pushed)) {
            info.rect.OffsetRect(end - info.rect.left, 0);
            pushed = TRUE;
        } else {
            pushed = FALSE;
        }
        end = info.rect.right;
        lastOrder = info.order;
    }
    // Right to left, bars are pulled back inside the length by the same rule: at length 180 B goes
    // to 80..180, and A, though earlier, follows because B was pushed, to -20..80.
    int limit = length;
    lastOrder = -1;
    pushed = TRUE;
    for (INT_PTR i = n - 1; i >= 0; --i) {
        DOCK_INFO& info = infos[i];
        if (info.rect.right > limit && (lastOrder < info.order || pushed)) {
            info.rect.OffsetRect(limit - info.rect.right, 0);
            pushed = TRUE;
        } else {
            pushed = FALSE;
        }
        limit = info.rect.left;
        lastOrder = info.order;
    }
    // A last left-to-right pass removes every overlap unconditionally, so end becomes the used
    // length: the example gives A 0..100 and B 100..200, still over 180.
    end = 0;
    for (INT_PTR i = 0; i < n; ++i) {
        DOCK_INFO& info = infos[i];
        if (info.rect.left < end) info.rect.OffsetRect(end - info.rect.left, 0);
        end = info.rect.right;
    }
    if (end > length) {
        // Each bar's minimum is its size at length 1 if it may hide controls, else the full
        // length; minLengthBefore sums the minima before it.
        int before = 0;
        for (INT_PTR i = 0; i < n; ++i) {
            DOCK_INFO& info = infos[i];
            const DWORD mode = GetBarLayoutMode(horizontal, info.bar);
            if (mode & LM_HIDEWRAP) {
                CSize shortest = CTKLayoutPass::MeasureBar(info.bar, 1, mode);
                info.minLength = horizontal ? shortest.cx : shortest.cy;
            } else {
                info.minLength = length;
            }
            info.minLengthBefore = before;
            before += info.minLength;
        }
        limit = length;
        // Right to left, each bar is shrunk from the left to start no later than its preferred or
        // current start while leaving room for earlier minima; when that cannot be met in a row of
        // several bars the call fails.
        for (INT_PTR i = n - 1; i >= 0; --i) {
            DOCK_INFO& info = infos[i];
            const int preferred = horizontal ? info.preferredRect.left : info.preferredRect.top;
            int start = std::min<int>(preferred, info.rect.left);
            start = std::max<int>(start, limit - info.rect.Width());
            start = std::max(start, info.minLengthBefore);
            if (limit - start < info.minLength) start = limit - info.minLength;
            if ((limit - start < info.minLength || start < info.minLengthBefore) && n > 1) {
                if (spillOrder) *spillOrder = infos[n - 1].order;
                return -1;
            }
            info.rect.right = limit;
            // A single bar that cannot fit is clamped at 0 instead of spilling.
            info.rect.left = std::max(start, 0);
            limit = info.rect.left;
        }
    }
    if (!horizontal)
        for (INT_PTR i = 0; i < n; ++i) SwapAxes(infos[i].rect);

    // The thickness is the largest cross size of the bars measured at their final lengths.
    int thickness = 0;
    for (INT_PTR i = 0; i < n; ++i) {
        DOCK_INFO& info = infos[i];
        const DWORD mode = GetBarLayoutMode(horizontal, info.bar);
        CSize size = CTKLayoutPass::MeasureBar(info.bar, horizontal ? info.rect.Width() : info.rect.Height(), mode);
        thickness = std::max<int>(thickness, horizontal ? size.cy : size.cx);
    }
    // Windows move only when the caller opened a deferred batch; otherwise this was a measure
    // pass.
    if (layout && layout->hDWP) {
        for (INT_PTR i = 0; i < n; ++i) {
            DOCK_INFO& info = infos[i];
            DWORD mode = GetBarLayoutMode(horizontal, info.bar) | LM_COMMIT;
            // A bar with this flag fills the gap up to the next bar or the row end and back to the
            // previous bar's end, and is laid out stretched.
            if (info.bar->GetFlags() & 0x100000) {
                if (horizontal) {
                    info.rect.right = i + 1 < n ? infos[i + 1].rect.left : length;
                    info.rect.left = std::min<LONG>(info.rect.left, i > 0 ? infos[i - 1].rect.right : 0);
                } else {
                    info.rect.bottom = i + 1 < n ? infos[i + 1].rect.top : length;
                    info.rect.top = std::min<LONG>(info.rect.top, i > 0 ? infos[i - 1].rect.bottom : 0);
                }
                mode |= LM_STRETCH;
            }
            CSize size =
                info.bar->CalcDockingLayout(horizontal ? info.rect.Width() : info.rect.Height(), mode, thickness);
            info.rect = CRect(info.rect.TopLeft(), size);
            if (info.bar->m_pDockContext) info.bar->m_pDockContext->m_nDockPosition = GetDockPosition();
            CRect window(0, 0, 0, 0);
            if (info.bar->m_hWnd) {
                info.bar->GetWindowRect(&window);
                if (m_hWnd) ScreenToClient(&window);
            }
            // Only windows whose rectangle changed go into the batch and are redrawn.
            if (window != info.rect && info.bar->m_hWnd) {
                AfxRepositionWindow(layout, info.bar->m_hWnd, &info.rect);
                info.bar->Redraw(nullptr, TRUE);
            }
        }
    }
    return thickness;
}

int CTKDockBar::LayoutRowWithWrap(const CBarArray& row, int x, int y, int length, BOOL horizontal,
                                  AFX_SIZEPARENTPARAMS* layout)
{
    CBarArray current;
    current.Copy(row);
    CBarArray spill;
    int total = 0;
    // Each failed pass moves the bar LayoutRow names into a spill list; once the rest fit, the
    // spill list is laid out as the next row. A failed pass returns before any window moves, and
    // the guard caps the loop at 1000 passes.
    for (int guard = 0; guard < 1000; ++guard) {
        int spillOrder = -1;
        const int thickness = LayoutRow(current, x, y, length, horizontal, layout, &spillOrder);
        // spillOrder indexes current because order is the bar's index in the array given to
        // LayoutRow.
        if (thickness == -1 && spillOrder >= 0 && spillOrder < current.GetSize()) {
            spill.Add(current[spillOrder]);
            current.RemoveAt(spillOrder);
            continue;
        }
        if (horizontal) y += thickness;
        else x += thickness;
        // The result is the sum of the thicknesses of the row and its wrapped rows.
        total += thickness;
        if (spill.GetSize() == 0) break;
        current.Copy(spill);
        spill.RemoveAll();
    }
    return total;
}

CSize CTKDockBar::CalcLayout(int length, DWORD mode, AFX_SIZEPARENTPARAMS* layout)
{
    CTKLayoutPass pass;
    // Along a stretched row the size is 0x7FFF; across it the size starts at 0 and grows with each
    // row.
    CSize size((mode & LM_STRETCH) && (mode & LM_HORZ) ? 0x7FFF : 0,
               (mode & LM_STRETCH) && !(mode & LM_HORZ) ? 0x7FFF : 0);
    AFX_SIZEPARENTPARAMS record = MeasureOnly();
    // A batch sized for every entry is opened only when the caller's record carries one, and is
    // ended after all rows.
    if (layout && layout->hDWP) record.hDWP = ::BeginDeferWindowPos(static_cast<int>(m_arrBars.GetSize()));
    const BOOL horizontal = (mode & LM_HORZ) != 0;
    int x = 0, y = 0;
    CBarArray row;
    // The loop runs one past the end so a last row without a closing null is still laid out.
    for (INT_PTR i = 0; i <= m_arrBars.GetSize(); ++i) {
        CTKToolBar* bar = i < m_arrBars.GetSize() ? m_arrBars[i] : nullptr;
        if (bar) {
            // Hidden bars are left out of the row entirely.
            if (bar->IsVisible()) row.Add(bar);
            continue;
        }
        if (row.GetSize() == 0) continue;
        const int thickness = LayoutRowWithWrap(row, x, y, length, horizontal, &record);
        row.RemoveAll();
        // A row of zero thickness does not advance the position.
        if (!thickness) continue;
        if (horizontal) {
            y += thickness;
            size.cy = std::max<LONG>(size.cy, y);
        } else {
            x += thickness;
            size.cx = std::max<LONG>(size.cx, x);
        }
    }
    if (record.hDWP) ::EndDeferWindowPos(record.hDWP);
    return size;
}

LRESULT CTKDockBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // A hidden dock bar takes no space from the frame.
    if (!layout || !(GetStyle() & WS_VISIBLE)) return 0;
    DWORD mode = layout->bStretch ? LM_STRETCH : 0;
    const BOOL horizontal = (GetStyle() & 0xA000) != 0;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING)) mode |= LM_HORZ | LM_MRUWIDTH;
    else if (horizontal) mode |= LM_HORZ | LM_HORZDOCK;
    else mode |= LM_VERTDOCK;
    CRect rest(layout->rect);
    // The length is the remaining rectangle's width for a top or bottom bar and its height for a
    // side bar; the result is clipped to that rectangle.
    CSize size = CalcLayout(horizontal ? rest.Width() : rest.Height(), mode, layout);
    size.cx = std::min<LONG>(size.cx, rest.Width());
    size.cy = std::min<LONG>(size.cy, rest.Height());
    CRect strip = rest;
    const DWORD align = GetStyle() & CBRS_ALIGN_ANY;
    if (horizontal) {
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, size.cx);
        // A top bar takes its height off the top; otherwise the strip moves to the bottom: with
        // rest 0,0,800,600 and a size 800x52 the strip starts at y 548 and 0,0,800,548 remains.
        if (align & CBRS_ALIGN_TOP) {
            layout->rect.top += size.cy;
        } else {
            strip.top = rest.bottom - size.cy;
            layout->rect.bottom -= size.cy;
        }
    } else {
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max<LONG>(layout->sizeTotal.cy, size.cy);
        if (align & CBRS_ALIGN_LEFT) {
            layout->rect.left += size.cx;
        } else {
            strip.left = rest.right - size.cx;
            layout->rect.right -= size.cx;
        }
    }
    // The dock bar moves itself only in a committing pass.
    if (layout->hDWP) {
        CRect placed(strip.left, strip.top, strip.left + size.cx, strip.top + size.cy);
        AfxRepositionWindow(layout, m_hWnd, &placed);
    }
    InvalidateRect(nullptr, FALSE);
    return 0;
}

void CTKDockBar::OnPaint()
{
    PAINTSTRUCT paint;
    HDC hdc = ::BeginPaint(m_hWnd, &paint);
    // Uses the manager's paint manager, or the global one when no manager is set.
    CTKPaintManager* paintManager =
        m_pCommandBarManager ? m_pCommandBarManager->GetPaintManager() : CTKPaintManager::GetGlobalInstance();
    paintManager->FillDockBar(CDC::FromHandle(hdc), this);
    ::EndPaint(m_hWnd, &paint);
}

LRESULT CTKDockBar::OnPrintClient(WPARAM wParam, LPARAM)
{
    // Without an HDC there is nothing to print into.
    if (!wParam) return 1;
    CTKPaintManager* paintManager =
        m_pCommandBarManager ? m_pCommandBarManager->GetPaintManager() : CTKPaintManager::GetGlobalInstance();
    paintManager->FillDockBar(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), this);
    return 1;
}

BOOL CTKDockBar::OnEraseBkgnd(CDC*)
{
    // Erasing is skipped; the strip is filled only by FillDockBar.
    return TRUE;
}

void CTKDockBar::OnRButtonDown(UINT, CPoint point)
{
    // The menu bar's context menu opens at the click in screen coordinates; with no manager or
    // menu bar the click is ignored.
    ClientToScreen(&point);
    if (m_pCommandBarManager) {
        if (CTKCommandBar* menuBar = m_pCommandBarManager->GetMenuBar())
            menuBar->OnContextMenuRequest(nullptr, point.x, point.y);
    }
}

LRESULT CTKDockBar::OnNcHitTest(CPoint point)
{
    // With the ribbon menu bar docked on the top dock bar, the dock bar answers HTTRANSPARENT, so
    // mouse input goes to the window beneath.
    if (GetDockPosition() == tkbpTop && m_pCommandBarManager) {
        auto* menuBar = DYNAMIC_DOWNCAST(CTKToolBar, m_pCommandBarManager->GetMenuBar());
        if (menuBar && menuBar->IsRibbonBar() && FindBarIndex(menuBar) >= 0) return HTTRANSPARENT;
    }
    return CWnd::OnNcHitTest(point);
}
