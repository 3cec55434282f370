// The two layouts of a controls collection: the tool-bar layout (rows that
// wrap within a length, or columns for bars docked at a side; groups,
// right-aligned and stretched controls; large buttons that shrink to fit) and
// the popup layout (a column that breaks into more columns).
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/LayoutPass.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/themes/PaintManager.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// One control in the tool-bar layout. Positions are kept in "row space":
// x runs along a row, y across the rows; bars docked at a side lay out
// columns, which are rows of the transposed sizes.
struct LayoutItem {
    // The control the item stands for; items are built one per control, invisible ones included,
    // in collection order.
    CTKControl* control = nullptr;
    int length = 0;     // along the row
    int thickness = 0;  // across the row
    // Set from IsVisible(tkhfWrap); items that are not visible take no part in wrapping or
    // placing.
    BOOL visible = FALSE;
    BOOL beginGroup = FALSE;
    // Set by Wrap under LM_HIDEWRAP, or by the large-button overflow, for a visible control that
    // does not fit; Place skips it and the commit turns it into the tkhfWrap hide bit.
    BOOL hidden = FALSE;
    // Set for the first visible control of each row (in the large layout, of each column).
    BOOL rowStart = FALSE;
    BOOL moved = FALSE;  // right-aligned at the end of the layout
    // The control's flags; tkcfWrapRow, tkcfRightAlign and tkcfStretched are read.
    DWORD flags = 0;
    // The button style; only the large-button layout resets and shrinks it.
    int style = 0;
    CRect rect;  // row space
};

// Works on the caller's item vector in place: Wrap decides the rows, Place turns them into
// rectangles, and Fit, FitHeight and Balance search for a length by calling both again and again,
// so the items keep whatever the last Wrap gave.
class ToolBarLayout {
public:
    ToolBarLayout(std::vector<LayoutItem>& items, CSize separator, CSize spacing)
        : m_items(items), m_separator(separator), m_spacing(spacing)
    {
    }

    // Marks row starts and hidden items for rows no longer than `length`;
    // the number of rows.
    int Wrap(int length, DWORD& flags)
    {
        // Every call starts afresh, so a search may call Wrap with any lengths in any order.
        for (LayoutItem& item : m_items) {
            item.hidden = FALSE;
            item.rowStart = FALSE;
        }
        int rows = 0;
        int extent = 0;
        int rowFirst = -1;
        size_t n = m_items.size();
        size_t i = 0;
        BOOL newRow = TRUE;
        // i advances only when an item is taken; a wrap-row control or a break retries the same
        // index with newRow set, so that item opens the next row.
        while (i < n) {
            LayoutItem& item = m_items[i];
            if (!item.visible) {
                ++i;
                continue;
            }
            // The first visible item of a row is taken even when it is longer than `length`, so no
            // row is empty and the loop always moves on.
            if (newRow) {
                item.rowStart = TRUE;
                ++rows;
                extent = item.length;
                rowFirst = static_cast<int>(i);
                newRow = FALSE;
                ++i;
                continue;
            }
            // Reached only for a control that is not first in its row: the row ends before it, and
            // it is not counted here.
            if (item.flags & tkcfWrapRow) {
                newRow = TRUE;
                continue;
            }
            // Example: row extent 80, a 40-long item that begins a group, separator cx 6: it adds
            // 46, and with length 120 it does not fit (126).
            int add = item.length + (item.beginGroup ? m_separator.cx : m_spacing.cx);
            // In the popup layout (LM_POPUP) each group starts a row of its own, however much room
            // is left.
            BOOL fits = extent + add <= length && !((flags & LM_POPUP) && item.beginGroup);
            if (fits) {
                extent += add;
                ++i;
                continue;
            }
            // The caller's flags learn that the content overflowed; Fit and FitHeight hand in a
            // scratch copy, and so do Balance's probes, so those probes set nothing for the
            // caller.
            flags |= LM_STRETCH;
            if (flags & LM_HIDEWRAP) {
                // Hidden up to the next control that starts a row of its own.
                size_t j = i;
                // Hiding runs until a visible wrap-row control, which then opens a fresh row; with
                // none, every remaining item stays hidden and the loop ends.
                while (j < n && !(m_items[j].visible && (m_items[j].flags & tkcfWrapRow))) {
                    if (m_items[j].visible) m_items[j].hidden = TRUE;
                    ++j;
                }
                if (j == n) break;
                i = j;
                newRow = TRUE;
                continue;
            }
            // The row breaks at the nearest earlier group start of the row
            // (never at the row's own first control), else here.
            size_t breakAt = i;
            // Searching only above rowFirst puts breakAt after the row's first item, so each break
            // makes progress. Example: a row of A, B, C (begins a group) and D where D does not
            // fit: C and D move to the next row, and C is counted again there.
            for (int k = static_cast<int>(i) - 1; k > rowFirst; --k) {
                if (m_items[k].visible && m_items[k].beginGroup) {
                    breakAt = static_cast<size_t>(k);
                    break;
                }
            }
            i = breakAt;
            newRow = TRUE;
        }
        // Hidden items open no row, so they add nothing to the count.
        return rows;
    }

    // Positions of the items in row space; the extent along and across.
    CSize Place()
    {
        // placed stays FALSE until the first shown item, so that item sits at 0,0 with no leading
        // gap.
        int x = 0, y = 0, rowThickness = 0, maxAlong = 0, maxAcross = 0;
        BOOL placed = FALSE;
        for (LayoutItem& item : m_items) {
            if (!item.visible || item.hidden) continue;
            if (placed && item.rowStart) {
                // Example: a row 22 thick and spacing cy 2 put the next row at y + 24; a row that
                // begins a group uses the separator's cy instead.
                y += rowThickness + (item.beginGroup ? m_separator.cy : m_spacing.cy);
                x = 0;
                rowThickness = 0;
            } else if (placed) {
                x += item.beginGroup ? m_separator.cx : m_spacing.cx;
            }
            // Items are top-aligned in their rows here; CalcLayout centres them when it commits.
            item.rect.SetRect(x, y, x + item.length, y + item.thickness);
            x += item.length;
            rowThickness = std::max(rowThickness, item.thickness);
            maxAlong = std::max(maxAlong, x);
            maxAcross = std::max(maxAcross, y + item.thickness);
            placed = TRUE;
        }
        // maxAlong is the longest row, which can be shorter than the length that was wrapped for.
        return CSize(maxAlong, maxAcross);
    }

    // The smallest width (not above `length`) that needs as many rows as
    // `length` does.
    void Fit(int length, DWORD flags)
    {
        // A copy, so none of the probing wraps sets LM_STRETCH in the caller's flags; Fit never
        // reports stretching.
        DWORD scratch = flags;
        int rows = Wrap(length, scratch);
        int rowsAtZero = Wrap(0, scratch);
        int width = length;
        // There is nothing to search when zero width gives the same row count, for example one
        // item per row either way.
        if (rows != rowsAtZero && length > 0) {
            // Wrap(low) never gives `rows`, Wrap(high) always does.
            int low = 0, high = length;
            // Example: items 40, 40 and 40 with no spacing and length 100 make two rows, while
            // zero makes three; the search closes in on low 79 and high 80 and ends at 80, the
            // least width that still gives two rows.
            for (;;) {
                int middle = low + (high - low) / 2;
                if (Wrap(middle, scratch) == rows) {
                    high = middle;
                } else {
                    // Once high - low is 1, middle equals low, and Wrap(low) is known not to give
                    // `rows`, so the search ends on high.
                    if (low == middle) break;
                    low = middle;
                }
            }
            width = high;
        }
        // A floating bar keeps the narrow shape: its rows do not stretch it.
        Wrap(width, scratch);
        CSize placed = Place();
        // The items keep the wrap at the widest placed row, not at the searched width.
        Wrap(placed.cx, scratch);
    }

    // The narrowest width whose layout is no taller than `height`.
    void FitHeight(int height, DWORD flags)
    {
        // A copy: FitHeight never sets LM_STRETCH in the caller's flags.
        DWORD scratch = flags;
        Wrap(0, scratch);
        // The low bound is the width of the one-per-row layout; INT_MAX / 2 then gives the widest
        // layout, where only wrap-row controls and, in popups, groups break rows.
        int low = Place().cx;
        Wrap(INT_MAX / 2, scratch);
        int high = std::max(low, static_cast<int>(Place().cx));
        // A lower-bound search for the narrowest width whose placed height is within `height`;
        // when no probe is within it, the search ends at the widest layout.
        while (low < high) {
            int middle = low + (high - low) / 2;
            Wrap(middle, scratch);
            if (Place().cy <= height) high = middle;
            else low = middle + 1;
        }
        Wrap(high, scratch);
    }

    // A near-square shape: the width where width and height meet, searched
    // between the one-per-row and the single-row layouts; the search ends
    // when its bounds stop moving.
    void Balance(DWORD& flags)
    {
        DWORD scratch = flags;
        Wrap(0, scratch);
        int low = Place().cx;
        Wrap(INT_MAX / 2, scratch);
        int high = std::max(low, static_cast<int>(Place().cx));
        int width = high;
        for (;;) {
            int middle = low + (high - low) / 2;
            Wrap(middle, scratch);
            CSize size = Place();
            // An exact square ends the search at once.
            if (size.cx == size.cy) {
                width = middle;
                break;
            }
            int nextLow = low, nextHigh = high;
            // Narrower than tall: wider widths are tried next; otherwise narrower ones.
            if (size.cx < size.cy) nextLow = middle;
            else nextHigh = middle;
            // Once high - low is 1, middle is low, and a probe that is still narrower than tall
            // moves neither bound, so the last high is kept.
            if (nextLow == low && nextHigh == high) break;
            low = nextLow;
            high = nextHigh;
            width = high;
        }
        // Unlike the probes, the final wrap uses the caller's flags, so an overflow here reaches
        // CalcLayout as LM_STRETCH.
        Wrap(width, flags);
    }

private:
    std::vector<LayoutItem>& m_items;
    CSize m_separator;  // cx along a row, cy across
    CSize m_spacing;
};

// Measures in the caller's mode and returns the size in row space: for a bar docked at a side, the
// length is the control's height.
CSize Measure(CTKControl* control, CDC* dc, BOOL vertical, DWORD mode)
{
    CSize size = CTKLayoutPass::MeasureControl(control, dc, mode);
    return vertical ? CSize(size.cy, size.cx) : size;
}

// The large-button layout: buttons in columns of the large height, shrunk
// (large to icon-and-caption to icon) while the bar is longer than it may be.
class LargeButtonLayout {
public:
    LargeButtonLayout(std::vector<LayoutItem>& items, CDC* dc, int columnHeight)
        : m_items(items), m_dc(dc), m_columnHeight(columnHeight)
    {
    }

    CSize Place()
    {
        // maxY starts at the column height, so the layout is never shorter than one full column.
        int x = 0, y = 0, columnWidth = 0, maxX = 0, maxY = m_columnHeight;
        BOOL first = TRUE;
        int previousStyle = 0;
        for (LayoutItem& item : m_items) {
            if (!item.visible || item.hidden) continue;
            CSize size = item.control->GetSize(m_dc);
            item.length = size.cx;
            item.thickness = size.cy;
            item.rowStart = first;
            if (!first) {
                // -1 keeps the item in the current column, 6 opens a column after a group gap, and
                // 0 opens one with no gap. Example: column height 50, y 34 and a 22-high item give
                // 56 > 50, so the item starts a new column.
                int gap = -1;
                if (item.beginGroup) gap = 6;
                else if (item.style == tkbsIconAndCaptionBelow || previousStyle == tkbsIconAndCaptionBelow ||
                         y + size.cy > m_columnHeight)
                    gap = 0;
                if (gap >= 0) {
                    x += columnWidth + gap;
                    y = 0;
                    columnWidth = 0;
                    item.rowStart = TRUE;
                }
            }
            // The rectangle uses the size measured here, because the style changes that Reduce
            // makes change it.
            item.rect.SetRect(x, y, x + size.cx, y + size.cy);
            y += size.cy;
            columnWidth = std::max(columnWidth, static_cast<int>(size.cx));
            maxX = std::max(maxX, x + static_cast<int>(size.cx));
            maxY = std::max(maxY, y);
            previousStyle = item.style;
            first = FALSE;
        }
        return CSize(maxX, maxY);
    }

    // The style goes both to the item, where Reduce reads it, and to the control, whose GetSize
    // the next Place calls.
    void SetStyle(LayoutItem& item, int style)
    {
        item.style = style;
        item.control->m_nStyle = style;
    }

    // One reduction step; FALSE when nothing is left to reduce.
    BOOL Reduce()
    {
        // Only shown items count; their rect.left, which the third pass reads, comes from the
        // latest Place.
        std::vector<LayoutItem*> shown;
        for (LayoutItem& item : m_items)
            if (item.visible && !item.hidden) shown.push_back(&item);
        int n = static_cast<int>(shown.size());
        // True when items k to k+2 are in one group, that is when neither of the two later ones
        // begins a group.
        auto inOneGroup = [&](int k) { return !shown[k + 1]->beginGroup && !shown[k + 2]->beginGroup; };
        // Three large buttons of one group become icon-and-caption buttons.
        for (int k = n - 3; k >= 0; --k) {
            if (inOneGroup(k) && shown[k]->style == tkbsIconAndCaptionBelow &&
                shown[k + 1]->style == tkbsIconAndCaptionBelow && shown[k + 2]->style == tkbsIconAndCaptionBelow) {
                for (int j = 0; j < 3; ++j) SetStyle(*shown[k + j], tkbsIconAndCaption);
                return TRUE;
            }
        }
        // Three of one group of which one at least is large.
        for (int k = n - 3; k >= 0; --k) {
            if (!inOneGroup(k)) continue;
            BOOL anyLarge = FALSE, allShrinkable = TRUE;
            for (int j = 0; j < 3; ++j) {
                int style = shown[k + j]->style;
                anyLarge |= style == tkbsIconAndCaptionBelow;
                allShrinkable &= style == tkbsIconAndCaptionBelow || style == tkbsIconAndCaption;
            }
            if (anyLarge && allShrinkable) {
                for (int j = 0; j < 3; ++j) SetStyle(*shown[k + j], tkbsIconAndCaption);
                return TRUE;
            }
        }
        // Three icon-and-caption buttons stacked in one column lose their
        // captions.
        for (int k = n - 3; k >= 0; --k) {
            // The last resort: three icon-and-caption buttons at one column's left edge lose their
            // captions.
            BOOL stacked = TRUE;
            for (int j = 0; j < 3; ++j)
                stacked &= shown[k + j]->style == tkbsIconAndCaption && shown[k + j]->rect.left == shown[k]->rect.left;
            if (stacked) {
                for (int j = 0; j < 3; ++j) SetStyle(*shown[k + j], tkbsIcon);
                return TRUE;
            }
        }
        // Each step turns at least one button into a smaller style and none grows back, so
        // repeated calls end in FALSE.
        return FALSE;
    }

private:
    std::vector<LayoutItem>& m_items;
    CDC* m_dc;
    int m_columnHeight;
};

}  // namespace

CSize CTKControls::CalcLayout(CDC* dc, int length, DWORD& layoutFlags, CRect borders, int thickness)
{
    // A collection without a bar is laid out with the global paint manager and no spacing, and
    // never as large buttons.
    CTKCommandBar* bar = m_pParent;
    CTKPaintManager* paintManager = bar ? bar->GetPaintManager() : CTKPaintManager::GetGlobalInstance();
    // Controls are measured in the flags as passed, taken before this method adds LM_STRETCH to
    // layoutFlags.
    const DWORD measureMode = layoutFlags;
    // Every control hears of the layout first, last to first.
    for (int i = GetCount() - 1; i >= 0; --i) m_arrControls[i]->OnCalcDynamicSize(layoutFlags);
    CSize separator = paintManager->DrawCommandBarSeparator(dc, bar, nullptr, FALSE);
    CSize spacing = bar ? bar->GetControlSpacing() : CSize(0, 0);
    BOOL dockedVertically = (layoutFlags & LM_VERTDOCK) != 0;
    BOOL dockedHorizontally = (layoutFlags & LM_HORZDOCK) != 0;
    int bordersX = borders.left + borders.right, bordersY = borders.top + borders.bottom;

    // The count here is not strict. With nothing visible the bar is 23 by 22 plus borders, raised
    // by the thickness across the dock, and no control's rectangle changes.
    if (GetVisibleCount(FALSE) == 0) {
        CSize size(bordersX + 23, bordersY + 22);
        if (thickness > 0) {
            if (dockedHorizontally) size.cy = std::max(static_cast<int>(size.cy), thickness);
            else size.cx = std::max(static_cast<int>(size.cx), thickness);
        }
        return size;
    }

    // One item per control, invisible ones included, so items[i] stands for control i.
    std::vector<LayoutItem> items(static_cast<size_t>(GetCount()));
    for (int i = 0; i < GetCount(); ++i) {
        LayoutItem& item = items[static_cast<size_t>(i)];
        CTKControl* control = m_arrControls[i];
        item.control = control;
        // tkhfWrap is the bit that this method sets and clears on commit for controls hidden by
        // wrapping.
        item.visible = control->IsVisible(tkhfWrap);
        item.beginGroup = control->m_bBeginGroup;
        item.flags = control->GetFlags();
        item.style = control->GetStyle();
    }

    // Large buttons need the bar's tkbfLargeButtons flag; their layout is in real coordinates even
    // when the bar is docked at a side.
    BOOL large = bar && (bar->GetFlags() & tkbfLargeButtons);
    CSize content;
    if (large) {
        CSize largeIcon = bar->GetLargeIconSize(TRUE);
        // Example: a 32-high large icon and a 12-high split drop-down give columns 51 high.
        int columnHeight = largeIcon.cy + paintManager->GetSplitDropDownHeight() + 7;
        CTKImageManager* images = bar->GetImageManager();
        for (LayoutItem& item : items) {
            if (!item.visible) continue;
            // Each visible item starts unhidden and in its fullest style on every call, so
            // shrinking from an earlier layout does not carry over.
            item.hidden = FALSE;
            item.rowStart = FALSE;
            int iconId = item.control->GetIconId();
            // An item gets the large style only when a primary image of the large width exists for
            // its icon id; the others start as icon-and-caption.
            BOOL hasLarge = iconId > 0 && images->IsPrimaryImageExists(static_cast<UINT>(iconId), largeIcon.cx);
            item.style = hasLarge ? tkbsIconAndCaptionBelow : tkbsIconAndCaption;
            item.control->m_nStyle = item.style;
        }
        LargeButtonLayout layout(items, dc, columnHeight);
        content = layout.Place();
        // Large buttons run along x whatever the docking, so the length is taken without the left
        // and right borders.
        int available = length - bordersX;
        if (content.cx > available) {
            layoutFlags |= LM_STRETCH;
            // Each step shrinks some button: the steps end.
            while (content.cx > available && layout.Reduce()) content = layout.Place();
            // Still too long after every reduction: each shown button past the available length,
            // except the first, becomes an icon and is hidden, and the rest are placed again.
            if (content.cx > available && (layoutFlags & LM_HIDEWRAP)) {
                BOOL first = TRUE;
                for (LayoutItem& item : items) {
                    if (!item.visible || item.hidden) continue;
                    if (!first && item.rect.right > available) {
                        layout.SetStyle(item, tkbsIcon);
                        item.hidden = TRUE;
                    }
                    first = FALSE;
                }
                content = layout.Place();
            }
        }
    } else {
        for (LayoutItem& item : items) {
            if (!item.visible) continue;
            CSize size = Measure(item.control, dc, dockedVertically, measureMode);
            item.length = size.cx;
            item.thickness = size.cy;
        }
        ToolBarLayout layout(items, separator, spacing);
        // In a popup the controls wrap at the length, then are wrapped again at the widest row
        // they made.
        if (layoutFlags & LM_POPUP) {
            layout.Wrap(length, layoutFlags);
            CSize placed = layout.Place();
            // A tall, thin result with no length asked for is balanced instead. Example: twelve 20
            // by 20 controls with no spacing, one per row, give 20 wide and 240 tall, which is
            // over three times, so Balance looks for a near-square.
            if (placed.cy > 3 * placed.cx && length <= 0) layout.Balance(layoutFlags);
            else layout.Wrap(placed.cx, layoutFlags);
        } else if (dockedHorizontally) {
            // Docked bars wrap at the dock's length less the borders on that axis, and they keep
            // any LM_STRETCH that the wrap sets.
            layout.Wrap(length - bordersX, layoutFlags);
        } else if (dockedVertically) {
            layout.Wrap(length - bordersY, layoutFlags);
        } else if (layoutFlags & LM_LENGTHY) {
            // With LM_LENGTHY the length is the height wanted.
            layout.FitHeight(length - bordersY, layoutFlags);
        } else {
            // A floating bar gets the narrowest width that keeps the row count of its length.
            layout.Fit(length - bordersX, layoutFlags);
        }
        content = layout.Place();
    }

    // The content size in real orientation, raised to the thickness and,
    // stretched, to the length.
    CSize size = dockedVertically && !large ? CSize(content.cy, content.cx) : content;
    // The thickness is the bar's whole size across the dock, borders included, so the borders come
    // off before comparing.
    if (thickness > 0) {
        if (dockedHorizontally) size.cy = std::max(static_cast<int>(size.cy), thickness - bordersY);
        else size.cx = std::max(static_cast<int>(size.cx), thickness - bordersX);
    }
    // LM_STRETCH, set by an overflowing wrap or by the large layout, makes the bar as long as
    // asked.
    if (layoutFlags & LM_STRETCH) {
        if (dockedVertically) size.cy = std::max(static_cast<int>(size.cy), length - bordersY);
        else size.cx = std::max(static_cast<int>(size.cx), length - bordersX);
    }

    if (layoutFlags & LM_COMMIT) {
        // Along and across in row space, taken from the final, possibly raised, size.
        int along = dockedVertically && !large ? size.cy : size.cx;
        int across = dockedVertically && !large ? size.cx : size.cy;
        if (!large) {
            // Row rectangles, and each control in the middle of its row.
            std::vector<LayoutItem*> row;
            // The number of rows decides whether a row may take the bar's whole thickness.
            int rows = 0;
            for (LayoutItem& item : items)
                if (item.visible && !item.hidden && item.rowStart) ++rows;
            auto finishRow = [&]() {
                if (row.empty()) return;
                int top = row.front()->rect.top;
                int rowThickness = 0;
                for (LayoutItem* item : row) rowThickness = std::max(rowThickness, item->thickness);
                // A single row takes the whole thickness, so its controls are centred in the bar;
                // with more rows each row is as thick as its thickest control.
                if (rows == 1) {
                    top = 0;
                    rowThickness = across;
                }
                for (LayoutItem* item : row) {
                    // Example: in a row 22 thick, a control 16 thick sits 3 below the row's top.
                    int offset = (rowThickness - item->thickness) / 2;
                    item->rect.OffsetRect(0, top + offset - item->rect.top);
                    // Row rectangles span the whole length along; they are still in row space
                    // here.
                    item->control->m_rcRowRect.SetRect(0, top, along, top + rowThickness);
                }
                row.clear();
            };
            for (LayoutItem& item : items) {
                if (!item.visible || item.hidden) continue;
                if (item.rowStart) finishRow();
                row.push_back(&item);
            }
            finishRow();

            // Right alignment: the trailing right-aligned controls go to
            // the end of the layout.
            int end = along;
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                LayoutItem& item = *it;
                if (!item.visible || item.hidden) continue;
                if (!(item.flags & tkcfRightAlign)) break;
                int shift = end - item.rect.right;
                // A shift that would pass the start of the layout stops the alignment, and that
                // control and those before it stay where they are.
                if (item.rect.left + shift < 0) break;
                item.rect.OffsetRect(shift, 0);
                item.moved = TRUE;
                end = item.rect.left;
                // Only controls of the last row move: the walk ends after moving a row start.
                if (item.rowStart) break;
            }

            // Stretching: per row the spare length goes to the stretched
            // controls, shared out from the first.
            std::vector<std::vector<LayoutItem*>> allRows;
            for (LayoutItem& item : items) {
                if (!item.visible || item.hidden) continue;
                if (item.rowStart || allRows.empty()) allRows.emplace_back();
                allRows.back().push_back(&item);
            }
            for (auto rowIt = allRows.rbegin(); rowIt != allRows.rend(); ++rowIt) {
                std::vector<LayoutItem*>& members = *rowIt;
                // rowEnd is the left edge of the row's first moved control, or the end of the
                // layout.
                int rowEnd = along;
                LayoutItem* lastOther = nullptr;
                int stretched = 0;
                for (LayoutItem* item : members) {
                    if (item->moved) {
                        rowEnd = std::min(rowEnd, static_cast<int>(item->rect.left));
                    } else {
                        lastOther = item;
                        if (item->flags & tkcfStretched) ++stretched;
                    }
                }
                if (!lastOther || stretched == 0) continue;
                // The spare length is the room between the last unmoved control and rowEnd.
                int spare = rowEnd - lastOther->rect.right;
                if (spare <= 0) continue;
                int added = 0;
                for (LayoutItem* item : members) {
                    if (item->moved) continue;
                    item->rect.OffsetRect(added, 0);
                    if (item->flags & tkcfStretched) {
                        // Example: spare 10 over three stretched controls gives 3, 3 and 4, and
                        // each later control moves right by what the earlier ones grew.
                        int grow = spare / stretched;
                        spare -= grow;
                        --stretched;
                        item->rect.right += grow;
                        added += grow;
                    }
                }
            }
        }

        // Into the controls, in real coordinates with the borders.
        for (LayoutItem& item : items) {
            CTKControl* control = item.control;
            // Controls that are not visible only lose the wrap hide bit; their rectangles are not
            // touched.
            if (!item.visible) {
                control->m_dwHideFlags &= ~static_cast<DWORD>(tkhfWrap);
                continue;
            }
            if (item.hidden) control->m_dwHideFlags |= tkhfWrap;
            else control->m_dwHideFlags &= ~static_cast<DWORD>(tkhfWrap);
            control->m_bRowStart = item.rowStart;
            // A hidden control keeps its row-start flag and its old rectangle.
            if (item.hidden) continue;
            CRect rect = item.rect;
            CRect rowRect = control->m_rcRowRect;
            if (large) {
                // In the large layout a control's row rectangle is its column, the whole height of
                // the content.
                rowRect.SetRect(rect.left, 0, rect.right, size.cy);
            } else if (dockedVertically) {
                // Columns grow to the left from the right edge.
                rect.SetRect(size.cx - item.rect.bottom, item.rect.left, size.cx - item.rect.top, item.rect.right);
                // Row space to real: the length along becomes y, and the position across counts
                // back from the right edge. Example: size.cx 50 and an item at 0..20 along, 0..22
                // across land at x 28..50, y 0..20.
                rowRect.SetRect(size.cx - control->m_rcRowRect.bottom, control->m_rcRowRect.left,
                                size.cx - control->m_rcRowRect.top, control->m_rcRowRect.right);
            }
            // The borders shift the control and its row last.
            rect.OffsetRect(borders.left, borders.top);
            rowRect.OffsetRect(borders.left, borders.top);
            control->m_rcRowRect = rowRect;
            control->SetRect(rect);
        }
    }
    return CSize(size.cx + bordersX, size.cy + bordersY);
}

CSize CTKControls::CalcPopupLayout(CDC* dc, int availableHeight, int requestedWidth, CRect borders)
{
    CTKCommandBar* bar = m_pParent;
    CTKPaintManager* paintManager = bar ? bar->GetPaintManager() : CTKPaintManager::GetGlobalInstance();
    // Every control hears of the layout first (list controls expand).
    for (int i = GetCount() - 1; i >= 0; --i) m_arrControls[i]->OnCalcDynamicSize(LM_HORZ | LM_COMMIT);
    // Sizes are measured with the command-bar font selected into the dc.
    CTKFontDC font(dc, paintManager->GetCommandBarFont(bar));
    CSize separator = paintManager->DrawCommandBarSeparator(dc, bar, nullptr, FALSE);
    // m_bMultiLine becomes TRUE only when a second column opens.
    if (bar) bar->m_bMultiLine = FALSE;

    // An item is at most a third of the work area wide (unless the popup
    // allows any width): a third of its width, so that a monitor left of
    // the primary one gives the same limit.
    int maxWidth = INT_MAX;
    BOOL unlimited = FALSE;
    // Only a CTKPopupBar can lift the limit, through m_bUnlimitedItemWidth.
    if (bar && bar->IsKindOf(RUNTIME_CLASS(CTKPopupBar))) unlimited = static_cast<CTKPopupBar*>(bar)->m_bUnlimitedItemWidth;
    if (!unlimited) {
        CRect work = bar ? bar->GetWorkArea() : GetMultiMonitorApi()->GetWorkAreaAtCursor();
        // Example: a work area 1920 wide caps each control at 640.
        maxWidth = work.Width() / 3;
    }

    struct Column {
        std::vector<CTKControl*> controls;
        int left = 0;
        int width = 0;
        int bottom = 0;
    };
    // Columns start at the left border, and y runs down each column from the top border.
    std::vector<Column> columns(1);
    columns[0].left = static_cast<int>(borders.left);
    int y = static_cast<int>(borders.top);
    BOOL first = TRUE;
    for (int i = 0; i < GetCount(); ++i) {
        CTKControl* control = m_arrControls[i];
        // The scroll hide bit is cleared on every control before its visibility is asked.
        control->m_dwHideFlags &= ~static_cast<DWORD>(tkhfScroll);
        if (!control->IsVisible()) continue;
        CSize size = control->GetSize(dc);
        size.cx = std::min(static_cast<int>(size.cx), maxWidth);
        // A gap goes above a group start, except above the first shown control.
        int gap = !first && control->m_bBeginGroup ? separator.cy : 0;
        // Example: availableHeight 400, bottom border 3, y 380 and a 22-high control: 402 > 397
        // opens a new column. The first shown control never opens one.
        BOOL newColumn = !first && ((control->GetFlags() & tkcfWrapRow) ||
                                    (availableHeight > 0 && y + gap + size.cy > availableHeight - borders.bottom));
        control->m_bRowStart = FALSE;
        if (newColumn) {
            Column& previous = columns.back();
            Column next;
            // The new column begins right of the widest control so far, plus the separator's cx
            // when the control starts a group.
            next.left = previous.left + previous.width + (control->m_bBeginGroup ? separator.cx : 0);
            columns.push_back(next);
            y = borders.top;
            // A group gap is dropped at the top of a column.
            gap = 0;
            control->m_bRowStart = TRUE;
            if (bar) bar->m_bMultiLine = TRUE;
        }
        Column& column = columns.back();
        y += gap;
        // The width is capped here; every rectangle is set to its column's width afterwards.
        control->SetRect(CRect(column.left, y, column.left + size.cx, y + size.cy));
        y += size.cy;
        column.controls.push_back(control);
        column.width = std::max(column.width, static_cast<int>(size.cx));
        column.bottom = y;
        first = FALSE;
    }
    // A requested width, without the borders, sets the last column's width and may widen or narrow
    // it; with one column it is the popup's width.
    if (requestedWidth > 0 && requestedWidth < 30000)
        columns.back().width = requestedWidth - borders.left - borders.right;

    int bottom = static_cast<int>(borders.top);
    for (const Column& column : columns) bottom = std::max(bottom, column.bottom);
    // With no visible control the content is 22 high, and it is at least 24 wide.
    int contentHeight = first ? 22 : bottom - borders.top;
    const Column& last = columns.back();
    int contentWidth = std::max(24, last.left + last.width - static_cast<int>(borders.left));
    for (const Column& column : columns) {
        for (CTKControl* control : column.controls) {
            CRect rect = control->GetRect();
            // Every control takes its column's width, and its row rectangle is the whole column,
            // from the top border down the content height.
            rect.right = rect.left + column.width;
            control->SetRect(rect);
            control->m_rcRowRect.SetRect(column.left, borders.top, column.left + column.width,
                                         borders.top + contentHeight);
        }
    }
    return CSize(contentWidth + borders.left + borders.right, contentHeight + borders.top + borders.bottom);
}
