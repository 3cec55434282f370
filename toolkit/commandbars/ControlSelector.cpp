/*
 * Lays out and tracks a grid of cells inside a command bar. Each layout (OnCalcDynamicSize) resets
 * the shown grid to ItemsCount, limited by ClampCount. Pointer moves cover cells from the top-left
 * corner, and a button release stores the covered cells in m_szPicked before executing. When the
 * control loses selection while the left button is held past the right or bottom edge, SetSelected
 * grows the shown grid. It then re-lays out the parent with m_bResizing set, so that this layout
 * keeps the grown grid. GetCellSize keeps every cell at least 1 pixel for the arithmetic.
 */
#include "toolkit/commandbars/ControlSelector.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/resources/PropExchange.h"
#include "toolkit/themes/PaintManager.h"
#include <algorithm>

IMPLEMENT_SERIAL(CTKControlSelector, CTKControl, VERSIONABLE_SCHEMA | 38)

CTKControlSelector::CTKControlSelector()
    : m_szItemsCount(5, 4), m_szItemsMax(12, 12), m_szSelected(0, 0), m_szItem(28, 28), m_szPicked(0, 0),
      m_szShownCount(0, 0), m_bResizing(FALSE)
{
}

CSize CTKControlSelector::GetCellSize() const
{
    return CSize(std::max<LONG>(m_szItem.cx, 1), std::max<LONG>(m_szItem.cy, 1));
}

CSize CTKControlSelector::ClampCount(CSize count) const
{
    CSize cell = GetCellSize();
    auto clamp = [](LONG value, LONG maximum, LONG cellSize) {
        // Example with 28-pixel cells: fit = 32767/28 = 1170. A requested count of 15 with a
        // maximum of 12 becomes 12, and a negative maximum counts as 0.
        LONG fit = MaxGridExtent / cellSize;
        return std::max<LONG>(0, std::min({value, std::max<LONG>(maximum, 0), fit}));
    };
    return CSize(clamp(count.cx, m_szItemsMax.cx, cell.cx), clamp(count.cy, m_szItemsMax.cy, cell.cy));
}

CSize CTKControlSelector::GetSize(CDC*)
{
    CSize cell = GetCellSize();
    return CSize(m_szShownCount.cx * cell.cx, m_szShownCount.cy * cell.cy);
}

void CTKControlSelector::SetSelectedCells(CSize cells, BOOL force)
{
    // Forcing repaints and notifies the site even when the cells are unchanged; layout and growth
    // use this.
    if (!force && cells == m_szSelected) return;
    m_szSelected = cells;
    RedrawParent(FALSE);
    NotifySite(NotifySelectionChanged);
}

void CTKControlSelector::OnCalcDynamicSize(DWORD)
{
    // While the grid is growing, layout keeps the shown grid and the covered cells.
    if (!m_bResizing) {
        m_szSelected = CSize(0, 0);
        m_szShownCount = ClampCount(m_szItemsCount);
    }
    // Forced so that the site hears of the cleared selection after every normal layout.
    SetSelectedCells(m_szSelected, TRUE);
}

void CTKControlSelector::OnMouseMove(CPoint point)
{
    CSize cell = GetCellSize();
    CRect rect = GetRect();
    // The columns whose left edge lies left of the pointer.
    auto covered = [](int position, int start, int size, int count) {
        // Example with left 10 and cells of 28: a pointer at 10 covers 0 columns, at 11 it covers
        // 1, at 38 it covers (38-10-1)/28+1 = 1, and at 39 it covers 2. The result is capped at
        // the shown count.
        if (position <= start) return 0;
        return std::min(count, (position - start - 1) / size + 1);
    };
    SetSelectedCells(CSize(covered(point.x, rect.left, cell.cx, m_szShownCount.cx),
                           covered(point.y, rect.top, cell.cy, m_szShownCount.cy)),
                     FALSE);
}

void CTKControlSelector::OnLButtonUp(CPoint)
{
    // With nothing covered, a release picks nothing and executes nothing.
    if (m_szSelected.cx <= 0 || m_szSelected.cy <= 0) return;
    m_szPicked = m_szSelected;
    OnExecute();
}

BOOL CTKControlSelector::SetSelected(int selected)
{
    // This runs only when the control loses selection and the parent window exists.
    if (!selected && m_pParent && m_pParent->m_hWnd) {
        CPoint point;
        ::GetCursorPos(&point);
        m_pParent->ScreenToClient(&point);
        CSize cell = GetCellSize();
        CRect rect = GetRect();
        CSize count = m_szShownCount;
        // With the button held, a pointer past an edge grows the count to reach the cell under it.
        // Example: left 0, cells of 28, pointer x 100 gives 100/28+1 = 4 columns, then ClampCount
        // applies.
        if (::GetKeyState(VK_LBUTTON) < 0) {
            if (point.x >= rect.right) count.cx = (point.x - rect.left) / cell.cx + 1;
            if (point.y >= rect.bottom) count.cy = (point.y - rect.top) / cell.cy + 1;
            count = ClampCount(count);
        }
        // The grid did not grow, so only the covered cells are cleared.
        if (count == m_szShownCount) {
            SetSelectedCells(CSize(0, 0), FALSE);
        } else {
            m_szShownCount = count;
            SetSelectedCells(m_szSelected, TRUE);
            // The flag is set only around OnRecalcLayout, so OnCalcDynamicSize keeps the grown
            // grid instead of resetting it to ItemsCount.
            m_bResizing = TRUE;
            m_pParent->OnRecalcLayout();
            m_bResizing = FALSE;
            // The covered cells are recomputed for the current pointer against the grown grid.
            OnMouseMove(point);
        }
    }
    return CTKControl::SetSelected(selected);
}

void CTKControlSelector::Draw(CDC* dc)
{
    CTKPaintManager* paintManager = GetPaintManager();
    CTKColorManager* colors = GetColorManager();
    CSize cell = GetCellSize();
    CRect rect = GetRect();
    for (int i = 0; i < m_szShownCount.cx; ++i) {
        for (int j = 0; j < m_szShownCount.cy; ++j) {
            // Each cell is inset by 1 pixel on every side, leaving a 2-pixel gap between
            // neighbours.
            CRect item(rect.left + i * cell.cx + 1, rect.top + j * cell.cy + 1, rect.left + (i + 1) * cell.cx - 1,
                       rect.top + (j + 1) * cell.cy - 1);
            // A cell is covered when it lies inside the top-left block of m_szSelected columns and
            // rows.
            BOOL covered = i < m_szSelected.cx && j < m_szSelected.cy;
            dc->FillSolidRect(item, colors->GetColor(covered ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            COLORREF text = covered ? colors->GetColor(COLOR_HIGHLIGHTTEXT) : paintManager->GetColor(46);
            dc->Draw3dRect(item, paintManager->GetColor(43), paintManager->GetColor(43));
            DrawItem(dc, item, text);
        }
    }
}

void CTKControlSelector::DrawItem(CDC*, CRect, COLORREF) {}

void CTKControlSelector::Copy(CTKControl* source, BOOL recursive)
{
    CTKControl::Copy(source, recursive);
    auto* other = dynamic_cast<CTKControlSelector*>(source);
    if (!other || other == this) return;
    // Only the grid settings are copied; the shown, covered and picked cells are not.
    m_szItemsCount = other->m_szItemsCount;
    m_szItemsMax = other->m_szItemsMax;
    m_szItem = other->m_szItem;
}

void CTKControlSelector::DoPropExchange(CTKPropExchange* exchange)
{
    CTKControl::DoPropExchange(exchange);
    // All three sizes default to (0, 0).
    ExchangeSizeDefault(exchange, L"ItemsCount", m_szItemsCount, CSize(0, 0));
    ExchangeSizeDefault(exchange, L"ItemsMax", m_szItemsMax, CSize(0, 0));
    ExchangeSizeDefault(exchange, L"ItemSize", m_szItem, CSize(0, 0));
    // A file may ask for any grid: never more than the largest one.
    if (exchange->IsLoading()) m_szItemsCount = ClampCount(m_szItemsCount);
}
