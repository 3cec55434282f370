/*
 * Lays out a panel's children. Each panel keeps its children in a UI element collection parented
 * to it, so any change to that collection invalidates the panel's measure. Each panel kind
 * implements MeasureOverride, which measures every child and reports a desired size, and
 * ArrangeOverride, which places each child from its desired size within the final width and
 * height. Sizes and offsets are summed in 64 bits and passed through MarkupSaturate to get back to
 * int32. The uniform grid's arrange reads row and column counts that its measure computes, so
 * measure must run before arrange.
 */
#include "toolkit/markup/MarkupPanels.h"

#include <algorithm>
#include <cmath>

#include "toolkit/markup/MarkupBrushes.h"

// The item type makes Insert release any item that is not a UI element, so every stored child is a
// UI element.
CTKMarkupUIElementCollection::CTKMarkupUIElementCollection() : CTKMarkupCollection(&CTKMarkupUIElement::type) {}

void CTKMarkupUIElementCollection::OnChanged()
{
    CTKMarkupCollection::OnChanged();
    // The parent is the owning panel (set in the panel constructor), so adding or removing a child
    // makes the panel measure again.
    if (CTKMarkupUIElement* owner = MarkupCast<CTKMarkupUIElement>(GetParent())) owner->InvalidateMeasure();
}

// The collection is parented to the panel so that its OnChanged can find the panel to invalidate.
CTKMarkupPanel::CTKMarkupPanel() : m_children(new CTKMarkupUIElementCollection) { m_children->SetParent(this); }

CTKMarkupPanel::~CTKMarkupPanel()
{
    // The link is cleared before releasing, so that if something else still holds the collection
    // it does not point at a destroyed panel.
    m_children->ClearParentIf(this);
    m_children->Release();
}

// Element content goes straight to the collection, which takes over the content's reference.
void CTKMarkupPanel::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    m_children->SetContentObject(builder, content);
}

bool CTKMarkupPanel::HasContent() { return m_children->GetCount() > 0; }

int CTKMarkupPanel::GetVisualChildrenCount() { return m_children->GetCount(); }

// Returns null for an index out of range or for an item that is not a visual.
CTKMarkupVisual* CTKMarkupPanel::GetVisualChild(int index)
{
    if (index < 0 || index >= m_children->GetCount()) return nullptr;
    return MarkupCast<CTKMarkupVisual>(m_children->GetItem(index));
}

CTKMarkupUIElement* CTKMarkupPanel::GetChildElement(int index)
{
    if (index < 0 || index >= m_children->GetCount()) return nullptr;
    return MarkupCast<CTKMarkupUIElement>(m_children->GetItem(index));
}

CTKMarkupBrush* CTKMarkupPanel::GetBackground() { return MarkupCast<CTKMarkupBrush>(GetValue(BackgroundProperty)); }

// The coordinates are ignored: a panel is hit anywhere it is tested only when it has a background
// brush; otherwise it lets hits through.
CTKMarkupInputElement* CTKMarkupPanel::HitTestCore(int32_t, int32_t) { return GetBackground() ? this : nullptr; }

// Change callback for Dock: the dock panel holding the element measures again. Elements in any
// other parent are left alone, and the change arguments are not used.
void MarkupOnDockChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs&)
{
    CTKMarkupUIElement* element = MarkupCast<CTKMarkupUIElement>(object);
    if (!element) return;
    if (CTKMarkupDockPanel* panel = MarkupCast<CTKMarkupDockPanel>(element->GetVisualParent()))
        panel->InvalidateMeasure();
}

// ------------------------------------------------------------------ stack panel

namespace {

// Orientation values as stored in OrientationProperty.
enum { kHorizontal = 0, kVertical = 1 };

// Adds in 64 bits so the int32 operands cannot overflow before MarkupSaturate brings the sum back
// to 32 bits.
int32_t Sum(int64_t a, int64_t b) { return MarkupSaturate(a + b); }

}  // namespace

// Orientation defaults to vertical when no value is set.
int32_t CTKMarkupStackPanel::GetOrientation() { return MarkupEnumValue(this, OrientationProperty, kVertical); }

MarkupSize CTKMarkupStackPanel::MeasureOverride(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah)
{
    bool vertical = GetOrientation() == kVertical;
    MarkupSize desired = {0, 0};
    for (int i = 0, n = GetVisualChildrenCount(); i < n; ++i) {
        CTKMarkupUIElement* child = GetChildElement(i);
        if (!child) continue;
        // A vertical stack gives each child the panel's available width and unbounded height; a
        // horizontal stack does the reverse.
        child->Measure(dc, vertical ? aw : kMarkupUnbounded, vertical ? kMarkupUnbounded : ah);
        MarkupSize s = child->GetDesiredSize();
        // Desired size sums along the stacking axis and takes the maximum across it. For example,
        // a vertical stack of 50x20 and 80x30 children desires 80x50.
        if (vertical) {
            desired.cy = Sum(desired.cy, s.cy);
            desired.cx = std::max(desired.cx, s.cx);
        } else {
            desired.cx = Sum(desired.cx, s.cx);
            desired.cy = std::max(desired.cy, s.cy);
        }
    }
    return desired;
}

MarkupSize CTKMarkupStackPanel::ArrangeOverride(int32_t w, int32_t h)
{
    bool vertical = GetOrientation() == kVertical;
    int32_t offset = 0;
    for (int i = 0, n = GetVisualChildrenCount(); i < n; ++i) {
        CTKMarkupUIElement* child = GetChildElement(i);
        if (!child) continue;
        MarkupSize s = child->GetDesiredSize();
        if (vertical) {
            // Each child gets its desired length along the axis at the running offset, and the
            // larger of the panel's and its own cross size. For example, with w=100 and heights 20
            // and 30, the rectangles are (0,0,100,20) and (0,20,100,50).
            child->Arrange({0, offset, std::max(w, s.cx), Sum(offset, s.cy)});
            offset = Sum(offset, s.cy);
        } else {
            child->Arrange({offset, 0, Sum(offset, s.cx), std::max(h, s.cy)});
            offset = Sum(offset, s.cx);
        }
    }
    return {w, h};
}

// ------------------------------------------------------------------ wrap panel

int32_t CTKMarkupWrapPanel::GetOrientation() { return MarkupEnumValue(this, OrientationProperty, kHorizontal); }

MarkupSize CTKMarkupWrapPanel::MeasureOverride(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah)
{
    bool horizontal = GetOrientation() == kHorizontal;
    int32_t itemW = MarkupIntValue(this, ItemWidthProperty, kMarkupUnbounded);
    int32_t itemH = MarkupIntValue(this, ItemHeightProperty, kMarkupUnbounded);
    // An explicit ItemWidth or ItemHeight replaces the child's own size, both when measuring and
    // when laying out lines. The defaults read here matter only when the value is set.
    bool hasW = GetValue(ItemWidthProperty) != nullptr, hasH = GetValue(ItemHeightProperty) != nullptr;
    int64_t limit = horizontal ? aw : ah;
    int64_t line = 0, thickness = 0, total = 0, longest = 0;
    for (int i = 0, n = GetVisualChildrenCount(); i < n; ++i) {
        CTKMarkupUIElement* child = GetChildElement(i);
        if (!child) continue;
        child->Measure(dc, hasW ? itemW : aw, hasH ? itemH : ah);
        MarkupSize s = child->GetDesiredSize();
        int64_t w = hasW ? itemW : s.cx, h = hasH ? itemH : s.cy;
        // u is the extent along a line and v the extent across it, whichever the orientation.
        int64_t u = horizontal ? w : h, v = horizontal ? h : w;
        // An item that would overflow the limit starts a new line. An oversized first item closes
        // an empty line of thickness 0, which adds nothing. For example, with aw=100 and items
        // 60x10, 50x20, 30x15, the lines are 60 and 80 long, giving a desired size of
        // 80x(10+20)=80x30.
        if (line + u > limit) {
            longest = std::max(longest, line);
            total += thickness;
            line = u;
            thickness = v;
        } else {
            line += u;
            thickness = std::max(thickness, v);
        }
    }
    longest = std::max(longest, line);
    int32_t across = MarkupSaturate(total + thickness);
    return horizontal ? MarkupSize{MarkupSaturate(longest), across} : MarkupSize{across, MarkupSaturate(longest)};
}

// Places children first..end-1 one after another from position 0 along the axis, all sharing the
// line's cross offset and thickness.
void CTKMarkupWrapPanel::ArrangeLine(int32_t crossOffset, int32_t thickness, int first, int end, bool horizontal)
{
    bool hasW = GetValue(ItemWidthProperty) != nullptr, hasH = GetValue(ItemHeightProperty) != nullptr;
    int32_t itemW = MarkupIntValue(this, ItemWidthProperty, 0), itemH = MarkupIntValue(this, ItemHeightProperty, 0);
    int32_t position = 0;
    for (int i = first; i < end; ++i) {
        CTKMarkupUIElement* child = GetChildElement(i);
        if (!child) continue;
        MarkupSize s = child->GetDesiredSize();
        int32_t extent = horizontal ? (hasW ? itemW : s.cx) : (hasH ? itemH : s.cy);
        if (horizontal)
            child->Arrange({position, crossOffset, Sum(position, extent), Sum(crossOffset, thickness)});
        else
            child->Arrange({crossOffset, position, Sum(crossOffset, thickness), Sum(position, extent)});
        position = Sum(position, extent);
    }
}

// Redoes the measure's line breaking against the final size instead of the available size, so
// lines can differ from the ones measured. Each line is placed when the next item breaks it, and
// the last line after the loop.
MarkupSize CTKMarkupWrapPanel::ArrangeOverride(int32_t w, int32_t h)
{
    bool horizontal = GetOrientation() == kHorizontal;
    bool hasW = GetValue(ItemWidthProperty) != nullptr, hasH = GetValue(ItemHeightProperty) != nullptr;
    int32_t itemW = MarkupIntValue(this, ItemWidthProperty, 0), itemH = MarkupIntValue(this, ItemHeightProperty, 0);
    int64_t limit = horizontal ? w : h;
    int64_t line = 0, thickness = 0, cross = 0;
    int first = 0, n = GetVisualChildrenCount();
    for (int i = 0; i < n; ++i) {
        CTKMarkupUIElement* child = GetChildElement(i);
        if (!child) continue;
        MarkupSize s = child->GetDesiredSize();
        int64_t cw = hasW ? itemW : s.cx, ch = hasH ? itemH : s.cy;
        int64_t u = horizontal ? cw : ch, v = horizontal ? ch : cw;
        if (line + u > limit) {
            // When the very first item breaks, first equals i, so this places an empty range and
            // does nothing.
            ArrangeLine(MarkupSaturate(cross), MarkupSaturate(thickness), first, i, horizontal);
            cross += thickness;
            first = i;
            line = u;
            thickness = v;
        } else {
            line += u;
            thickness = std::max(thickness, v);
        }
    }
    ArrangeLine(MarkupSaturate(cross), MarkupSaturate(thickness), first, n, horizontal);
    return {w, h};
}

// ------------------------------------------------------------------ dock panel

int32_t CTKMarkupDockPanel::GetDock(CTKMarkupObject* element) { return MarkupEnumValue(element, DockProperty, 0); }

// Each child is measured with the width and height not yet used by earlier children, never below
// 0.
MarkupSize CTKMarkupDockPanel::MeasureOverride(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah)
{
    int64_t usedW = 0, usedH = 0, widest = 0, tallest = 0;
    for (int i = 0, n = GetVisualChildrenCount(); i < n; ++i) {
        CTKMarkupUIElement* child = GetChildElement(i);
        if (!child) continue;
        child->Measure(dc, MarkupSaturate(std::max<int64_t>(0, aw - usedW)),
                       MarkupSaturate(std::max<int64_t>(0, ah - usedH)));
        MarkupSize s = child->GetDesiredSize();
        int32_t dock = GetDock(child);
        // Left (0) and right (2) children use up width and set the tallest extent; the others use
        // up height and set the widest. For example, left 30x100 then top 200x20 gives 230x100.
        if (dock == 0 || dock == 2) {
            tallest = std::max(tallest, usedH + s.cy);
            usedW += s.cx;
        } else {
            widest = std::max(widest, usedW + s.cx);
            usedH += s.cy;
        }
    }
    return {MarkupSaturate(std::max(usedW, widest)), MarkupSaturate(std::max(usedH, tallest))};
}

MarkupSize CTKMarkupDockPanel::ArrangeOverride(int32_t w, int32_t h)
{
    int n = GetVisualChildrenCount();
    // With LastChildFill (the default) the last child is not docked but fills the remaining
    // rectangle. With no children, docked is -1 and the loop does not run.
    int docked = MarkupBoolValue(this, LastChildFillProperty, true) ? n - 1 : n;
    int64_t left = 0, top = 0, rightUsed = 0, bottomUsed = 0;
    for (int i = 0; i < n; ++i) {
        CTKMarkupUIElement* child = GetChildElement(i);
        if (!child) continue;
        MarkupSize s = child->GetDesiredSize();
        // The remaining space after earlier docking. Its right and bottom edges never fall before
        // its left and top edges.
        MarkupRect rest = {MarkupSaturate(left), MarkupSaturate(top), MarkupSaturate(std::max(left, w - rightUsed)),
                           MarkupSaturate(std::max(top, h - bottomUsed))};
        if (i >= docked) {
            child->Arrange(rest);
            continue;
        }
        switch (GetDock(child)) {
        case 1:
            child->Arrange({rest.left, rest.top, rest.right, MarkupSaturate(top + s.cy)});
            top += s.cy;
            break;
        case 2: {
            rightUsed += s.cx;
            // Right-docked children stack inward from the right edge. For example, with w=200, a
            // first child 50 wide spans 150..200.
            int64_t x = std::max<int64_t>(0, w - rightUsed);
            child->Arrange({MarkupSaturate(x), rest.top, MarkupSaturate(x + s.cx), rest.bottom});
            break;
        }
        case 3: {
            bottomUsed += s.cy;
            int64_t y = std::max<int64_t>(0, h - bottomUsed);
            child->Arrange({rest.left, MarkupSaturate(y), rest.right, MarkupSaturate(y + s.cy)});
            break;
        }
        default:
            // Dock 0 and any value not handled above dock left.
            child->Arrange({rest.left, rest.top, MarkupSaturate(left + s.cx), rest.bottom});
            left += s.cx;
            break;
        }
    }
    return {w, h};
}

// ------------------------------------------------------------------ uniform grid

void CTKMarkupUniformGrid::UpdateComputedValues()
{
    // Counts below 1 would divide by zero or less: where they divide they
    // count as 1; a negative first column counts as 0.
    int32_t columns = MarkupIntValue(this, ColumnsProperty, 0), rows = MarkupIntValue(this, RowsProperty, 0);
    // A negative first column becomes 0, and so does one that does not fit in the columns (always
    // the case when Columns is 0).
    int32_t first = std::max(0, MarkupIntValue(this, FirstColumnProperty, 0));
    if (first >= columns) first = 0;
    m_firstColumn = first;
    // With both counts given, they are used as they are, with no look at the children.
    if (rows != 0 && columns != 0) {
        m_rows = std::max(1, rows);
        m_columns = std::max(1, columns);
        return;
    }
    // Otherwise the missing count follows from the children that take space (not collapsed), at
    // least 1.
    int64_t n = 0;
    for (int i = 0, count = GetVisualChildrenCount(); i < count; ++i)
        if (CTKMarkupUIElement* child = GetChildElement(i))
            if (child->GetVisibility() != kCollapsed) ++n;
    if (n == 0) n = 1;
    if (rows != 0) {
        int64_t r = std::max(1, rows);
        m_rows = (int32_t)r;
        m_columns = MarkupSaturate((r + n - 1) / r);
    } else if (columns > 0) {
        m_columns = columns;
        // Leading empty cells count as items: with 7 children, Columns 3 and FirstColumn 1, rows =
        // (3+7+1-1)/3 = 3.
        m_rows = MarkupSaturate(((int64_t)columns + n + first - 1) / columns);
    } else {
        // With no counts the grid is square with side ceil(sqrt(n)). The loop undoes any rounding
        // of the root upward; for example, n=7 gives root 2, then 3, so 3x3.
        int64_t side = (int64_t)std::sqrt((double)n);
        while (side * side > n) --side;
        if (side * side < n) ++side;
        m_rows = m_columns = (int32_t)side;
    }
    m_rows = std::max(1, m_rows);
    m_columns = std::max(1, m_columns);
}

MarkupSize CTKMarkupUniformGrid::MeasureOverride(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah)
{
    // Computes the counts that ArrangeOverride later reads.
    UpdateComputedValues();
    int32_t cw = aw / m_columns, ch = ah / m_rows;
    int32_t widest = 0, tallest = 0;
    for (int i = 0, n = GetVisualChildrenCount(); i < n; ++i) {
        CTKMarkupUIElement* child = GetChildElement(i);
        if (!child) continue;
        child->Measure(dc, cw, ch);
        widest = std::max(widest, child->GetDesiredSize().cx);
        tallest = std::max(tallest, child->GetDesiredSize().cy);
    }
    // Every cell takes the size of the largest child. For example, 3 columns with a widest child
    // of 40 desire 120.
    return {MarkupSaturate((int64_t)widest * m_columns), MarkupSaturate((int64_t)tallest * m_rows)};
}

MarkupSize CTKMarkupUniformGrid::ArrangeOverride(int32_t w, int32_t h)
{
    int32_t cw = w / m_columns, ch = h / m_rows;
    // Layout starts in row 0 at the first column and goes across, then down.
    MarkupRect cell = {MarkupSaturate((int64_t)cw * m_firstColumn), 0, 0, ch};
    cell.right = Sum(cell.left, cw);
    for (int i = 0, n = GetVisualChildrenCount(); i < n; ++i) {
        CTKMarkupUIElement* child = GetChildElement(i);
        if (!child) continue;
        child->Arrange(cell);
        // A collapsed child receives the current cell but does not advance it, so the next child
        // takes the same cell.
        if (child->GetVisibility() == kCollapsed) continue;
        cell.left = cell.right;
        cell.right = Sum(cell.left, cw);
        // Wraps when the next cell would pass the final width. For example, with w=90 and 3
        // columns of 30, the cells are 0-30, 30-60, 60-90, and then (0,30,30,60).
        if (cell.right > w) {
            cell = {0, cell.bottom, cw, Sum(cell.bottom, ch)};
        }
    }
    return {w, h};
}

// ------------------------------------------------------------------ canvas

MarkupSize CTKMarkupCanvas::MeasureOverride(CTKMarkupDrawingContext* dc, int32_t, int32_t)
{
    // Children are measured without limits and the canvas itself asks for no space.
    for (int i = 0, n = GetVisualChildrenCount(); i < n; ++i)
        if (CTKMarkupUIElement* child = GetChildElement(i)) child->Measure(dc, kMarkupUnbounded, kMarkupUnbounded);
    return {0, 0};
}

MarkupSize CTKMarkupCanvas::ArrangeOverride(int32_t w, int32_t h)
{
    for (int i = 0, n = GetVisualChildrenCount(); i < n; ++i) {
        CTKMarkupUIElement* child = GetChildElement(i);
        if (!child) continue;
        MarkupSize s = child->GetDesiredSize();
        int64_t x = 0, y = 0;
        // Left takes priority over Right, and Top over Bottom. An offset from the right or bottom
        // edge places the child's far side there: with w=200, Right=10 and width 50, x=140.
        if (child->GetValue(LeftProperty))
            x = MarkupIntValue(child, LeftProperty, 0);
        else if (child->GetValue(RightProperty))
            x = (int64_t)w - MarkupIntValue(child, RightProperty, 0) - s.cx;
        if (child->GetValue(TopProperty))
            y = MarkupIntValue(child, TopProperty, 0);
        else if (child->GetValue(BottomProperty))
            y = (int64_t)h - MarkupIntValue(child, BottomProperty, 0) - s.cy;
        // Each child keeps its desired size at the chosen position.
        child->Arrange({MarkupSaturate(x), MarkupSaturate(y), MarkupSaturate(x + s.cx), MarkupSaturate(y + s.cy)});
    }
    return {w, h};
}
