/*
 * Implements a grid panel that places children in cells formed by row and column definitions.
 * Measure copies the definitions into working lists and gives each one a pixel, auto or star
 * layout. It then links the cells into four groups by the kinds of definitions they span, and
 * measures the groups in an order that resolves star sizes before the cells that depend on them;
 * the resulting minimum sizes give the desired size. Arrange reuses the working lists and cells
 * from the last measure to compute final sizes and offsets. Grid-length strings are parsed here,
 * and property-change handlers invalidate the owning grid's measure.
 */
#include "toolkit/markup/MarkupGrid.h"

#include <algorithm>
#include <cmath>

#include "toolkit/markup/MarkupPathGeometry.h"

#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupValues.h"

namespace {

// A negative or non-finite length fails conversion.
bool IsLength(double v) { return std::isfinite(v) && v >= 0; }

}  // namespace

CTKMarkupObject* CTKMarkupGridLength::Convert(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    CTKMarkupString* text = MarkupCast<CTKMarkupString>(value);
    // Null or empty input fails conversion and returns null.
    if (!text || text->GetLength() == 0) return nullptr;
    const wchar_t* t = text->GetText();
    int32_t n = text->GetLength();
    // "auto" in any letter case, matched by ORing 0x20 onto each character, becomes an auto length
    // with value 1.
    if (n == 4 && (t[0] | 0x20) == L'a' && (t[1] | 0x20) == L'u' && (t[2] | 0x20) == L't' && (t[3] | 0x20) == L'o')
        return new CTKMarkupGridLength(1, kAuto);
    // A trailing '*' makes a star length: a lone "*" has weight 1 and "2*" has weight 2. The
    // number before the star must parse and be finite and non-negative.
    if (t[n - 1] == L'*') {
        if (n == 1) return new CTKMarkupGridLength(1, kStar);
        std::wstring number(t, (size_t)(n - 1));
        const wchar_t* p = number.c_str();
        double weight;
        if (!MarkupParseDouble(p, weight, 0, true) || !IsLength(weight)) return nullptr;
        return new CTKMarkupGridLength(weight, kStar);
    }
    // Anything else is a pixel length, also rejected when it is negative or non-finite.
    const wchar_t* p = t;
    double pixels;
    if (!MarkupParseDouble(p, pixels, 0, true) || !IsLength(pixels)) return nullptr;
    return new CTKMarkupGridLength(pixels, kPixel);
}

CTKMarkupObject* MarkupConvertGridLength(CTKMarkupBuilder* builder, CTKMarkupObject* value)
{
    return CTKMarkupGridLength::Convert(builder, value);
}

// With no item type given, items are typed as the definition base.
CTKMarkupDefinitionCollection::CTKMarkupDefinitionCollection(CTKMarkupType* itemType)
    : CTKMarkupCollection(itemType ? itemType : &CTKMarkupDefinitionBase::type)
{
}

CTKMarkupColumnDefinitionCollection::CTKMarkupColumnDefinitionCollection()
    : CTKMarkupDefinitionCollection(&CTKMarkupColumnDefinition::type)
{
}

CTKMarkupRowDefinitionCollection::CTKMarkupRowDefinitionCollection()
    : CTKMarkupDefinitionCollection(&CTKMarkupRowDefinition::type)
{
}

CTKMarkupGrid::CTKMarkupGrid()
    : m_columns(new CTKMarkupColumnDefinitionCollection), m_rows(new CTKMarkupRowDefinitionCollection)
{
    // The parent links let MarkupOnDefinitionChanged find this grid from a changed definition.
    m_columns->SetParent(this);
    m_rows->SetParent(this);
}

CTKMarkupGrid::~CTKMarkupGrid()
{
    // The working lists hold raw pointers into the collections, so they are dropped before the
    // collections are released.
    ReleaseWorking();
    // ClearParentIf clears the link only when it still names this grid, so a collection that has
    // been reparented keeps its new parent.
    m_columns->ClearParentIf(this);
    m_columns->Release();
    m_rows->ClearParentIf(this);
    m_rows->Release();
}

void CTKMarkupGrid::SetPropertyObject(CTKMarkupBuilder* builder, CTKMarkupDependencyProperty* property,
                                      CTKMarkupObject* value)
{
    if (property != ColumnDefinitionsProperty && property != RowDefinitionsProperty) {
        CTKMarkupPanel::SetPropertyObject(builder, property, value);
        return;
    }
    // held keeps the new collection referenced; Detach hands that reference to the field, in place
    // of the one given up by Release on the old collection.
    MarkupRef<> held(value);
    if (property == ColumnDefinitionsProperty) {
        if (!MarkupCast<CTKMarkupColumnDefinitionCollection>(value))
            MarkupRaiseBuilderError(L"CTKMarkupColumnDefinitionCollection class expected");
        // The old collection is unlinked from this grid before release, so its definitions no
        // longer invalidate this grid.
        m_columns->ClearParentIf(this);
        m_columns->Release();
        m_columns = static_cast<CTKMarkupColumnDefinitionCollection*>(held.Detach());
        m_columns->SetParent(this);
    } else {
        if (!MarkupCast<CTKMarkupRowDefinitionCollection>(value))
            MarkupRaiseBuilderError(L"CTKMarkupRowDefinitionCollection class expected");
        m_rows->ClearParentIf(this);
        m_rows->Release();
        m_rows = static_cast<CTKMarkupRowDefinitionCollection*>(held.Detach());
        m_rows->SetParent(this);
    }
}

namespace {

typedef CTKMarkupDefinitionBase Def;
// Ends each linked list of cells threaded through Cell::next; a group head with this value means
// the group is empty.
constexpr int32_t kEmptyGroup = 0x7FFFFFFF;

// Doubles to integers truncate; NaN and overflow saturate.
int32_t Truncate(double v) { return MarkupSaturateToInt(v); }

bool IsAutoUnit(Def* d) { return d->GetUserSize() && d->GetUserSize()->unit == CTKMarkupGridLength::kAuto; }
bool IsStarUnit(Def* d) { return d->GetUserSize() && d->GetUserSize()->unit == CTKMarkupGridLength::kStar; }

// The limit a definition can grow to while a span is spread.
double SpreadMax(Def* d)
{
    int32_t max = d->GetUserMaxSize();
    // An unset maximum, or one below minSize, gives minSize as the limit.
    return max == kMarkupUnbounded || max < d->minSize ? d->minSize : max;
}

void RaiseMinSize(Def* d, double size) { d->minSize = std::max(d->minSize, Truncate(size)); }

// Steps 3 and 4 of resolving stars: running weight sums, then the shares
// of the room left; `final` stores into the size cache instead of the
// measure size.
void DistributeStars(std::vector<Def*>& stars, double available, double& taken, bool final)
{
    // Sorting ascending by limit per weight sizes first the stars that reach their maximum
    // soonest, so the room they give up passes to the rest.
    std::sort(stars.begin(), stars.end(), [](Def* a, Def* b) { return a->sizeCache < b->sizeCache; });
    double running = 0;
    // After this loop each sizeCache holds the weight sum of that star and all stars after it.
    for (size_t i = stars.size(); i-- > 0;) {
        running += stars[i]->measureSize;
        stars[i]->sizeCache = running;
    }
    for (Def* d : stars) {
        double weight = d->measureSize, size;
        // Zero-weight stars take only their minimum.
        if (weight == 0) {
            size = d->minSize;
        } else {
            // Each star takes its weight's share of the room still left. With weights 1 and 2, 300
            // free, and the weight-1 star sorted first: 1/3 × 300 = 100, then 2/2 × 200 = 200. The
            // share is then clamped to the user maximum and raised to minSize.
            size = Truncate(weight / d->sizeCache * std::max(available - taken, 0.0));
            size = std::min(size, (double)d->GetUserMaxSize());
            size = std::max(size, (double)d->minSize);
        }
        if (final)
            d->sizeCache = size;
        else
            d->measureSize = size;
        // taken grows as each star is placed, so later stars split only what remains.
        taken += size;
    }
}

// Step 2 of resolving stars: the weight into the measure size and the
// weight-relative limit into the size cache.
void PrepareStar(Def* d)
{
    // A star definition with no length set gets weight 0.
    double weight = d->GetUserSize() ? d->GetUserSize()->value : 0;
    if (weight == 0) {
        d->measureSize = d->sizeCache = 0;
        return;
    }
    d->measureSize = weight;
    // The limit divided by the weight is what DistributeStars sorts by.
    d->sizeCache = SpreadMax(d) / weight;
}

int32_t SumSpan(const std::vector<Def*>& defs, int32_t start, int32_t count, bool final)
{
    int64_t sum = 0;
    for (int32_t i = start; i < start + count; ++i) {
        Def* d = defs[i];
        // In final mode the arranged size is used; during measure an auto definition counts its
        // minimum and the others their measure size.
        double v = final ? (double)Truncate(d->sizeCache) : d->layoutType == Def::kLayoutAuto ? d->minSize : d->measureSize;
        sum += final ? (int64_t)v : (int64_t)Truncate(v);
    }
    // The sum is kept in 64 bits and saturated, so a long span of large sizes cannot wrap.
    return MarkupSaturate(sum);
}

}  // namespace

CTKMarkupGridLength* CTKMarkupDefinitionBase::GetUserSize()
{
    return MarkupCast<CTKMarkupGridLength>(
        GetValue(isColumn ? CTKMarkupColumnDefinition::WidthProperty : CTKMarkupRowDefinition::HeightProperty));
}

int32_t CTKMarkupDefinitionBase::GetUserMinSize()
{
    return MarkupIntValue(this, isColumn ? CTKMarkupColumnDefinition::MinWidthProperty
                                         : CTKMarkupRowDefinition::MinHeightProperty, 0);
}

int32_t CTKMarkupDefinitionBase::GetUserMaxSize()
{
    return MarkupIntValue(this, isColumn ? CTKMarkupColumnDefinition::MaxWidthProperty
                                         : CTKMarkupRowDefinition::MaxHeightProperty, kMarkupUnbounded);
}

double CTKMarkupDefinitionBase::GetPreferredSize() const
{
    // Auto definitions prefer their minimum; others prefer the larger of minimum and measure size.
    return layoutType == kLayoutAuto ? minSize : std::max((double)minSize, measureSize);
}

// Negative indices clamp to 0; ValidateCells clamps the upper end.
int32_t CTKMarkupGrid::GetColumn(CTKMarkupObject* e) { return std::max(0, MarkupIntValue(e, ColumnProperty, 0)); }

int32_t CTKMarkupGrid::GetRow(CTKMarkupObject* e) { return std::max(0, MarkupIntValue(e, RowProperty, 0)); }

int32_t CTKMarkupGrid::GetColumnSpan(CTKMarkupObject* e)
{
    int32_t span = MarkupIntValue(e, ColumnSpanProperty, 1);
    return span > 0 ? span : 1;
}

int32_t CTKMarkupGrid::GetRowSpan(CTKMarkupObject* e)
{
    int32_t span = MarkupIntValue(e, RowSpanProperty, 1);
    return span > 0 ? span : 1;
}

void CTKMarkupGrid::ReleaseWorking()
{
    m_workColumns.clear();
    m_workRows.clear();
    // Each pointer is released once and then nulled, so a second call finds nothing to release.
    for (CTKMarkupDefinitionCollection** c : {&m_workColumnCollection, &m_workRowCollection}) {
        if (*c) (*c)->Release();
        *c = nullptr;
    }
}

void CTKMarkupGrid::ValidateDefinitionsStructure()
{
    ReleaseWorking();
    // A user collection with definitions is shared with an added reference. Otherwise a private
    // collection holding one default definition is used, so every child still has a cell.
    if (m_columns->GetCount() > 0) {
        m_columns->AddRef();
        m_workColumnCollection = m_columns;
    } else {
        m_workColumnCollection = new CTKMarkupColumnDefinitionCollection;
        m_workColumnCollection->Add(new CTKMarkupColumnDefinition);
    }
    if (m_rows->GetCount() > 0) {
        m_rows->AddRef();
        m_workRowCollection = m_rows;
    } else {
        m_workRowCollection = new CTKMarkupRowDefinitionCollection;
        m_workRowCollection->Add(new CTKMarkupRowDefinition);
    }
    // Items that are not definitions are skipped.
    for (int i = 0; i < m_workColumnCollection->GetCount(); ++i)
        if (Def* d = MarkupCast<Def>(m_workColumnCollection->GetItem(i))) m_workColumns.push_back(d);
    for (int i = 0; i < m_workRowCollection->GetCount(); ++i)
        if (Def* d = MarkupCast<Def>(m_workRowCollection->GetItem(i))) m_workRows.push_back(d);
}

void CTKMarkupGrid::ValidateDefinitionsLayout(Definitions& definitions, bool starsAsAuto)
{
    for (Def* d : definitions) {
        d->minSize = 0;
        d->layoutType = 0;
        d->measureSize = 0;
        // u is the lower bound, x the upper bound, and length the requested pixel size, which
        // stays unbounded for auto and star.
        double u = d->GetUserMinSize(), x = d->GetUserMaxSize(), length = kMarkupUnbounded;
        CTKMarkupGridLength* size = d->GetUserSize();
        // A definition with no length set is treated as a star.
        int32_t unit = size ? size->unit : CTKMarkupGridLength::kStar;
        if (unit == CTKMarkupGridLength::kAuto) {
            d->layoutType = Def::kLayoutAuto;
        } else if (unit == CTKMarkupGridLength::kPixel) {
            d->layoutType = Def::kLayoutPixel;
            length = Truncate(size->value);
            // A pixel length raises the minimum to itself, capped by the maximum. Width 100,
            // MinWidth 20 and MaxWidth 80 give u = 80, so minSize and measureSize are both 80.
            u = std::max(u, std::min(length, x));
        } else {
            // When the caller passes more than 32000 of room, stars are measured as auto.
            d->layoutType = starsAsAuto ? Def::kLayoutAuto : Def::kLayoutStar;
        }
        d->minSize = std::max(d->minSize, Truncate(u));
        // For auto and star definitions this is the larger of minimum and maximum, which is
        // unbounded when no maximum is set.
        d->measureSize = std::max(u, std::min(length, x));
    }
}

void CTKMarkupGrid::ValidateCells()
{
    int n = GetVisualChildrenCount();
    // Every cell starts unlinked; a null child keeps this default and never joins a group.
    m_cells.assign((size_t)n, Cell{0, 0, 1, 1, 0, 0, kEmptyGroup});
    for (int32_t& head : m_groups) head = kEmptyGroup;
    m_starCellsColumns = m_starCellsRows = m_group3InAutoRows = false;
    int32_t columns = (int32_t)m_workColumns.size(), rows = (int32_t)m_workRows.size();
    // Walking the children backwards while pushing onto the list heads leaves each group list in
    // child order.
    for (int i = n - 1; i >= 0; --i) {
        CTKMarkupUIElement* child = GetChildElement(i);
        if (!child) continue;
        Cell& c = m_cells[(size_t)i];
        // Positions and spans are clamped so every cell lies inside the grid.
        c.column = std::min(GetColumn(child), columns - 1);
        c.row = std::min(GetRow(child), rows - 1);
        c.columnSpan = std::min(GetColumnSpan(child), columns - c.column);
        c.rowSpan = std::min(GetRowSpan(child), rows - c.row);
        c.columnMask = c.rowMask = 0;
        for (int32_t k = c.column; k < c.column + c.columnSpan; ++k) c.columnMask |= m_workColumns[k]->layoutType;
        for (int32_t k = c.row; k < c.row + c.rowSpan; ++k) c.rowMask |= m_workRows[k]->layoutType;
        int group;
        // Group 0 spans no star definitions; group 2 spans star columns only; group 1 spans star
        // rows and columns that are auto without star; group 3 spans star rows with any other
        // columns.
        if (!(c.rowMask & Def::kLayoutStar)) {
            if (!(c.columnMask & Def::kLayoutStar)) {
                group = 0;
            } else {
                group = 2;
                // A group 2 cell in an auto row takes its width from star columns and also sets
                // that row's height, which forces a different measure order.
                if (c.rowMask & Def::kLayoutAuto) m_group3InAutoRows = true;
            }
        } else {
            group = (c.columnMask & Def::kLayoutAuto) && !(c.columnMask & Def::kLayoutStar) ? 1 : 3;
        }
        c.next = m_groups[group];
        m_groups[group] = i;
        if (c.columnMask & Def::kLayoutStar) m_starCellsColumns = true;
        if (c.rowMask & Def::kLayoutStar) m_starCellsRows = true;
    }
    m_hasCells = true;
}

void CTKMarkupGrid::MeasureCell(CTKMarkupDrawingContext* dc, int index, bool unboundedHeights)
{
    const Cell& c = m_cells[(size_t)index];
    // Spans made only of auto and pixel definitions get unbounded room; any star in the span
    // bounds the room by the current sizes.
    bool autoColumns = (c.columnMask & Def::kLayoutAuto) && !(c.columnMask & Def::kLayoutStar);
    bool autoRows = (c.rowMask & Def::kLayoutAuto) && !(c.rowMask & Def::kLayoutStar);
    int32_t w = autoColumns ? kMarkupUnbounded : SumSpan(m_workColumns, c.column, c.columnSpan, false);
    int32_t h = unboundedHeights || autoRows ? kMarkupUnbounded : SumSpan(m_workRows, c.row, c.rowSpan, false);
    if (CTKMarkupUIElement* child = GetChildElement(index)) child->Measure(dc, w, h);
}

void CTKMarkupGrid::MeasureCellsGroup(CTKMarkupDrawingContext* dc, int32_t head, bool ignoreWidths,
                                      bool unboundedHeights)
{
    std::vector<SpanKey> spans;
    for (int32_t i = head; i != kEmptyGroup; i = m_cells[(size_t)i].next) {
        MeasureCell(dc, i, unboundedHeights);
        const Cell& c = m_cells[(size_t)i];
        MarkupSize s = GetChildElement(i)->GetDesiredSize();
        if (!ignoreWidths) {
            // A single-span cell raises its definition's minimum at once. Spanning cells are
            // collected and spread only after the whole group, so they see the final single-cell
            // minimums.
            if (c.columnSpan == 1)
                m_workColumns[c.column]->minSize = std::max(m_workColumns[c.column]->minSize, s.cx);
            else
                spans.push_back({c.columnSpan, c.column, true, s.cx});
        }
        if (!unboundedHeights) {
            if (c.rowSpan == 1)
                m_workRows[c.row]->minSize = std::max(m_workRows[c.row]->minSize, s.cy);
            else
                spans.push_back({c.rowSpan, c.row, false, s.cy});
        }
    }
    for (const SpanKey& k : spans)
        EnsureMinSizeInDefinitionRange(k.columns ? m_workColumns : m_workRows, k.start, k.count, k.size);
}

void CTKMarkupGrid::EnsureMinSizeInDefinitionRange(Definitions& defs, int32_t start, int32_t count, int32_t size)
{
    // A zero size or an empty range changes nothing.
    if (size == 0 || count <= 0) return;
    std::vector<Def*> range(defs.begin() + start, defs.begin() + start + count);
    double rangeMin = 0, rangePref = 0, rangeMax = 0, largestMax = 0, S = size;
    int autoCount = 0;
    for (Def* d : range) {
        // sizeCache is reused here to hold each definition's spread limit.
        d->sizeCache = SpreadMax(d);
        rangeMin += d->minSize;
        rangePref += d->GetPreferredSize();
        rangeMax += d->sizeCache;
        largestMax = std::max(largestMax, d->sizeCache);
        if (IsAutoUnit(d)) ++autoCount;
    }
    // The minimums already cover the size, so nothing changes.
    if (S <= rangeMin) return;
    // Within the preferred sizes: autos, sorted first, keep their minimums, and the rest of S is
    // shared evenly among the others, each capped at its preferred size. For example, S = 150 over
    // two definitions preferring 50 and 200 gives 50, then the remaining 100.
    if (S <= rangePref) {
        std::sort(range.begin(), range.end(), [](Def* a, Def* b) {
            bool aa = IsAutoUnit(a), ba = IsAutoUnit(b);
            if (aa != ba) return aa;
            return aa ? a->minSize < b->minSize : a->GetPreferredSize() < b->GetPreferredSize();
        });
        double rest = S;
        for (int i = 0; i < autoCount; ++i) rest -= range[i]->minSize;
        for (int i = autoCount; i < count; ++i) {
            Def* d = range[i];
            double share = std::min(rest / (count - i), d->GetPreferredSize());
            if (share > d->minSize) d->minSize = Truncate(share);
            rest -= share;
        }
    } else if (S <= rangeMax) {
        std::sort(range.begin(), range.end(), [](Def* a, Def* b) {
            bool aa = IsAutoUnit(a), ba = IsAutoUnit(b);
            if (aa != ba) return ba;
            return a->sizeCache < b->sizeCache;
        });
        double rest = S - rangePref;
        int others = count - autoCount;
        for (int i = 0; i < others; ++i) {
            Def* d = range[i];
            double pref = d->GetPreferredSize();
            RaiseMinSize(d, std::min(pref + rest / (others - i), d->sizeCache));
            rest -= d->minSize - pref;
        }
        for (int i = others; i < count; ++i) {
            Def* d = range[i];
            int32_t before = d->minSize;
            RaiseMinSize(d, std::min(d->minSize + rest / (count - i), d->sizeCache));
            rest -= d->minSize - before;
        }
    } else {
        // Beyond all limits: when the even share is under the largest limit, the excess goes
        // mostly to definitions with smaller limits. Limits 20 and 100 with S = 150 give
        // denominator 80 and excess 30, so the sizes become 20 + 30 × 80/80 = 50 and 100 + 0 =
        // 100. Otherwise each gets S / count.
        double equal = S / count, denominator = largestMax * count - rangeMax;
        for (Def* d : range) {
            if (equal < largestMax && denominator > 0)
                RaiseMinSize(d, d->sizeCache + (S - rangeMax) * (largestMax - d->sizeCache) / denominator);
            else
                RaiseMinSize(d, equal);
        }
    }
}

void CTKMarkupGrid::ResolveStar(Definitions& defs, int32_t available)
{
    double taken = 0;
    std::vector<Def*> stars;
    for (Def* d : defs) {
        // Pixel and auto sizes are taken off first; only the rest is shared among the stars.
        if (d->layoutType == Def::kLayoutPixel) taken += d->measureSize;
        else if (d->layoutType == Def::kLayoutAuto) taken += d->minSize;
        else if (d->layoutType == Def::kLayoutStar) {
            PrepareStar(d);
            stars.push_back(d);
        }
    }
    DistributeStars(stars, available, taken, false);
}

void CTKMarkupGrid::SetFinalSize(Definitions& defs, int32_t finalSize)
{
    double taken = 0;
    std::vector<Def*> stars, others;
    for (Def* d : defs) {
        if (IsStarUnit(d)) {
            PrepareStar(d);
            stars.push_back(d);
        } else {
            // Non-star definitions take their pixel length (or, for auto, their minimum), clamped
            // between minSize and the maximum. Definitions with no length set also land here, with
            // length 0.
            double length = IsAutoUnit(d) ? d->minSize : Truncate(d->GetUserSize() ? d->GetUserSize()->value : 0);
            d->sizeCache = std::max((double)d->minSize, std::min(length, (double)d->GetUserMaxSize()));
            taken += d->sizeCache;
            // Inserting at the front reverses document order for the shrink pass.
            others.insert(others.begin(), d);
        }
    }
    DistributeStars(stars, finalSize, taken, true);
    // When the sizes overrun the final size they shrink. Stars with the least room above their
    // minimum go first, then the others in reverse order. Each takes an even share of the
    // remaining deficit, never below its minimum or above its current size. For example, a final
    // size of 100 with two others of 80 and minimums 60 and 0: the first drops to 60, the second
    // to 40.
    if (finalSize < taken) {
        std::sort(stars.begin(), stars.end(),
                  [](Def* a, Def* b) { return a->sizeCache - a->minSize < b->sizeCache - b->minSize; });
        std::vector<Def*> order(stars);
        order.insert(order.end(), others.begin(), others.end());
        double rest = finalSize - taken;
        for (size_t i = 0; i < order.size(); ++i) {
            Def* d = order[i];
            double old = d->sizeCache;
            double size = old + rest / (double)(order.size() - i);
            size = std::max(size, (double)d->minSize);
            size = std::min(size, old);
            rest -= size - old;
            d->sizeCache = size;
        }
    }
    // Offsets are running sums of the truncated sizes in document order, saturated into 32 bits.
    int64_t offset = 0;
    for (Def* d : defs) {
        d->finalOffset = MarkupSaturate(offset);
        offset += Truncate(d->sizeCache);
    }
}

MarkupSize CTKMarkupGrid::MeasureOverride(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah)
{
    int n = GetVisualChildrenCount();
    // With no definitions at all, each child is measured against the full space and the desired
    // size is that of the largest child.
    if (m_columns->GetCount() == 0 && m_rows->GetCount() == 0) {
        m_hasCells = false;
        MarkupSize desired = {0, 0};
        for (int i = 0; i < n; ++i) {
            CTKMarkupUIElement* child = GetChildElement(i);
            if (!child) continue;
            child->Measure(dc, aw, ah);
            desired.cx = std::max(desired.cx, child->GetDesiredSize().cx);
            desired.cy = std::max(desired.cy, child->GetDesiredSize().cy);
        }
        return desired;
    }
    ValidateDefinitionsStructure();
    // Room above 32000 on an axis is treated as unbounded, which turns that axis's stars into
    // autos.
    ValidateDefinitionsLayout(m_workColumns, aw > 32000);
    ValidateDefinitionsLayout(m_workRows, ah > 32000);
    ValidateCells();
    // Group 0 needs no star sizes, so it always goes first.
    MeasureCellsGroup(dc, m_groups[0], false, false);
    // Normal order: star rows are resolved before group 1 needs them, and star columns before
    // group 2.
    if (!m_group3InAutoRows) {
        if (m_starCellsRows) ResolveStar(m_workRows, ah);
        MeasureCellsGroup(dc, m_groups[1], false, false);
        if (m_starCellsColumns) ResolveStar(m_workColumns, aw);
        MeasureCellsGroup(dc, m_groups[2], false, false);
    } else if (m_groups[1] == kEmptyGroup) {
        if (m_starCellsColumns) ResolveStar(m_workColumns, aw);
        MeasureCellsGroup(dc, m_groups[2], false, false);
        if (m_starCellsRows) ResolveStar(m_workRows, ah);
    } else {
        MeasureCellsGroup(dc, m_groups[1], false, true);
        if (m_starCellsColumns) ResolveStar(m_workColumns, aw);
        MeasureCellsGroup(dc, m_groups[2], false, false);
        if (m_starCellsRows) ResolveStar(m_workRows, ah);
        MeasureCellsGroup(dc, m_groups[1], true, false);
    }
    // Group 3 depends on both star axes, so it goes last.
    MeasureCellsGroup(dc, m_groups[3], false, false);
    int64_t w = 0, h = 0;
    // The desired size is the sum of the definitions' minimums, saturated.
    for (Def* d : m_workColumns) w += d->minSize;
    for (Def* d : m_workRows) h += d->minSize;
    return {MarkupSaturate(w), MarkupSaturate(h)};
}

MarkupSize CTKMarkupGrid::ArrangeOverride(int32_t w, int32_t h)
{
    int n = GetVisualChildrenCount();
    // Cell layout is used only when the last measure built cells for the current number of
    // children; otherwise every child fills the whole area.
    bool cells = (m_columns->GetCount() > 0 || m_rows->GetCount() > 0) && m_hasCells &&
                 m_cells.size() == (size_t)n && !m_workColumns.empty() && !m_workRows.empty();
    if (cells) {
        SetFinalSize(m_workColumns, w);
        SetFinalSize(m_workRows, h);
    }
    for (int i = 0; i < n; ++i) {
        CTKMarkupUIElement* child = GetChildElement(i);
        if (!child) continue;
        if (!cells) {
            child->Arrange({0, 0, w, h});
            continue;
        }
        const Cell& c = m_cells[(size_t)i];
        int32_t x = m_workColumns[c.column]->finalOffset, y = m_workRows[c.row]->finalOffset;
        int32_t cw = SumSpan(m_workColumns, c.column, c.columnSpan, true);
        int32_t ch = SumSpan(m_workRows, c.row, c.rowSpan, true);
        // Arrange takes left, top, right and bottom; right and bottom are saturated.
        child->Arrange({x, y, MarkupSaturate((int64_t)x + cw), MarkupSaturate((int64_t)y + ch)});
    }
    return {w, h};
}

void MarkupOnDefinitionChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs&)
{
    // Relies on the parent links set by the grid's constructor and by SetPropertyObject.
    CTKMarkupObject* collection = object->GetParent();
    if (!MarkupCast<CTKMarkupDefinitionCollection>(collection)) return;
    if (CTKMarkupGrid* grid = MarkupCast<CTKMarkupGrid>(collection->GetParent())) grid->InvalidateMeasure();
}

void MarkupOnGridCellChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs&)
{
    CTKMarkupUIElement* element = MarkupCast<CTKMarkupUIElement>(object);
    if (!element) return;
    // A changed cell attachment invalidates only the grid the element sits in visually.
    if (CTKMarkupGrid* grid = MarkupCast<CTKMarkupGrid>(element->GetVisualParent())) grid->InvalidateMeasure();
}
