/*
 * Lays out, clips and hit-tests a tree of visual elements. Visuals hold an offset within their
 * visual parent, a render size and a bounding rectangle that also covers their descendants.
 * InputHitTest walks down that tree and converts the point at each level. UI elements add a
 * two-pass layout: Measure computes and caches a desired size for an available size, Arrange
 * places the element in a final rectangle, and once the first pass has run, the Invalidate methods
 * re-run a pass in place. Framework elements fold margins, size limits and alignment into both
 * passes and record when the result overflows its slot, which GetClipRect then turns into a clip.
 */
#include "toolkit/markup/MarkupVisual.h"

#include <algorithm>

#include "toolkit/markup/MarkupContextLink.h"

// Returns the property's value when it holds an integer object, and `unset` when the cast yields
// null; the enumeration and Boolean readers below follow the same rule.
int32_t MarkupIntValue(CTKMarkupObject* object, CTKMarkupDependencyProperty* property, int32_t unset)
{
    CTKMarkupInt* v = MarkupCast<CTKMarkupInt>(object->GetValue(property));
    return v ? v->GetValue() : unset;
}

int32_t MarkupEnumValue(CTKMarkupObject* object, CTKMarkupDependencyProperty* property, int32_t unset)
{
    CTKMarkupEnum* v = MarkupCast<CTKMarkupEnum>(object->GetValue(property));
    return v ? v->GetValue() : unset;
}

bool MarkupBoolValue(CTKMarkupObject* object, CTKMarkupDependencyProperty* property, bool unset)
{
    CTKMarkupBool* v = MarkupCast<CTKMarkupBool>(object->GetValue(property));
    return v ? v->GetValue() : unset;
}

namespace {

// Half-open test: the right and bottom edges are outside, so a 0 x 0 rectangle contains no point.
bool Contains(const MarkupRect& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The difference is taken in 64 bits so that right - left cannot overflow before MarkupSaturate
// returns it as int32_t.
int32_t Width(const MarkupRect& r) { return MarkupSaturate((int64_t)r.right - r.left); }
int32_t Height(const MarkupRect& r) { return MarkupSaturate((int64_t)r.bottom - r.top); }

bool SameRect(const MarkupRect& a, const MarkupRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The margins of an element; null for none.
CTKMarkupThickness* MarginOf(CTKMarkupFrameworkElement* e)
{
    return MarkupCast<CTKMarkupThickness>(e->GetValue(CTKMarkupFrameworkElement::MarginProperty));
}

// A drawing context for measuring outside a paint, for one scope.
class MeasureContext {
public:
    // Creates the context on construction and destroys it when the scope ends; copying is deleted
    // so that each create is matched by one destroy.
    explicit MeasureContext(CTKMarkupContext* context) : m_dc(MarkupCreateMeasureContext(context)) {}
    ~MeasureContext() { MarkupDestroyMeasureContext(m_dc); }
    CTKMarkupDrawingContext* Get() const { return m_dc; }

private:
    CTKMarkupDrawingContext* m_dc;
    MeasureContext(const MeasureContext&) = delete;
    MeasureContext& operator=(const MeasureContext&) = delete;
};

}  // namespace

// Subtracts the offset of the element and of every visual ancestor from the event point, which
// puts the result in the element's own coordinates. For example, x = 30 with an offset of 10 on
// the element and 5 on its parent gives px = 15. A non-visual element leaves the point unchanged.
void CTKMarkupMouseEventArgs::GetPosition(CTKMarkupObject* element, int32_t& px, int32_t& py) const
{
    int64_t ex = x, ey = y;
    for (CTKMarkupVisual* v = MarkupCast<CTKMarkupVisual>(element); v; v = v->GetVisualParent())
        ex -= v->GetVisualOffsetX(), ey -= v->GetVisualOffsetY();
    px = MarkupSaturate(ex);
    py = MarkupSaturate(ey);
}

// ------------------------------------------------------------------ visual

CTKMarkupObject* CTKMarkupVisual::GetLogicalChild(int index) { return GetVisualChild(index); }

int CTKMarkupVisual::GetVisualChildrenCount() { return 0; }

CTKMarkupVisual* CTKMarkupVisual::GetVisualChild(int) { return nullptr; }

bool CTKMarkupVisual::GetClipRect(MarkupRect&) { return false; }

void CTKMarkupVisual::OnRender(CTKMarkupDrawingContext*) {}

void CTKMarkupVisual::OnRenderFocusVisual(CTKMarkupDrawingContext*) {}

CTKMarkupInputElement* CTKMarkupVisual::HitTestCore(int32_t, int32_t) { return this; }

// Passes the notice on to every child, so the whole clipped-out subtree receives it.
void CTKMarkupVisual::OnNotRendered(CTKMarkupDrawingContext* dc)
{
    for (int i = 0, n = GetVisualChildrenCount(); i < n; ++i)
        if (CTKMarkupVisual* child = GetVisualChild(i)) child->OnNotRendered(dc);
}

// Climbs past any ancestors that are not visuals; returns null at the root.
CTKMarkupVisual* CTKMarkupVisual::GetVisualParent() const
{
    for (CTKMarkupObject* o = GetParent(); o; o = o->GetParent())
        if (CTKMarkupVisual* v = MarkupCast<CTKMarkupVisual>(o)) return v;
    return nullptr;
}

// The point arrives in the parent's coordinates and is first shifted by this element's offset.
// Because the bounds cover all descendants, a point outside them cannot hit anything below. A clip
// then rejects the points it excludes, which is every point when a UI element is hidden or
// collapsed.
CTKMarkupInputElement* CTKMarkupVisual::InputHitTest(int32_t px, int32_t py)
{
    int32_t x = MarkupSaturate((int64_t)px - m_offsetX), y = MarkupSaturate((int64_t)py - m_offsetY);
    if (!Contains(m_bounds, x, y)) return nullptr;
    MarkupRect clip;
    if (GetClipRect(clip) && !Contains(clip, x, y)) return nullptr;
    // Children are tried from last to first, so the highest-indexed child under the point wins
    // over its earlier siblings.
    for (int i = GetVisualChildrenCount() - 1; i >= 0; --i) {
        CTKMarkupVisual* child = GetVisualChild(i);
        if (!child) continue;
        if (CTKMarkupInputElement* hit = child->InputHitTest(x, y)) return hit;
    }
    // Only the element's own render area reaches HitTestCore; a point that is inside the bounds
    // but lies only over children that missed returns null.
    if (x >= 0 && y >= 0 && x < m_renderSize.cx && y < m_renderSize.cy) return HitTestCore(x, y);
    return nullptr;
}

void CTKMarkupVisual::UpdateBoundingRect()
{
    m_bounds = {0, 0, m_renderSize.cx, m_renderSize.cy};
    for (int i = 0, n = GetVisualChildrenCount(); i < n; ++i) {
        CTKMarkupVisual* child = GetVisualChild(i);
        if (!child) continue;
        child->UpdateBoundingRect();
        MarkupRect b = child->GetBounds();
        int64_t dx = child->GetVisualOffsetX(), dy = child->GetVisualOffsetY();
        m_bounds.left = std::min(m_bounds.left, MarkupSaturate(b.left + dx));
        m_bounds.top = std::min(m_bounds.top, MarkupSaturate(b.top + dy));
        m_bounds.right = std::max(m_bounds.right, MarkupSaturate(b.right + dx));
        m_bounds.bottom = std::max(m_bounds.bottom, MarkupSaturate(b.bottom + dy));
    }
}

// ------------------------------------------------------------------ UI element

bool CTKMarkupUIElement::GetClipRect(MarkupRect& clip)
{
    // Hidden and collapsed elements get an empty clip, which Contains rejects for every point.
    if (GetVisibility() == kVisible) return false;
    clip = {0, 0, 0, 0};
    return true;
}

void CTKMarkupUIElement::Measure(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah)
{
    // A collapsed element desires 0 x 0 and stays dirty, so the first measure after it becomes
    // visible is not answered from the cache.
    if (GetVisibility() == kCollapsed) {
        m_previousAvailable = {aw, ah};
        m_measureDirty = true;
        m_neverMeasured = false;
        m_desiredSize = {0, 0};
        return;
    }
    // The cached size is kept only when nothing was invalidated, the element was measured before,
    // the available size is unchanged and the context allows caching.
    if (!m_measureDirty && !m_neverMeasured && m_previousAvailable.cx == aw && m_previousAvailable.cy == ah &&
        !MarkupDisablesLayoutCache(dc))
        return;
    // Any new measure forces the following Arrange to run ArrangeCore. m_inMeasure makes
    // InvalidateMeasure calls made from inside MeasureCore return at once.
    m_arrangeDirty = true;
    m_inMeasure = true;
    m_neverMeasured = false;
    m_desiredSize = MeasureCore(dc, aw, ah);
    m_previousAvailable = {aw, ah};
    m_inMeasure = false;
    // With caching disabled the element stays dirty, so every later Measure recomputes.
    m_measureDirty = MarkupDisablesLayoutCache(dc);
}

void CTKMarkupUIElement::Arrange(const MarkupRect& r)
{
    if (GetVisibility() == kCollapsed) {
        m_finalRect = r;
        m_neverArranged = false;
        m_arrangeDirty = false;
        return;
    }
    // An element arranged before any measure is first measured at the rectangle's size, through a
    // context that lives only for this call.
    if (m_neverMeasured) {
        MeasureContext dc(GetContext());
        Measure(dc.Get(), Width(r), Height(r));
    }
    // ArrangeCore and the bounds update run only when arrange was invalidated, on the first
    // arrange, or when the rectangle moved or resized; otherwise the earlier layout stands.
    if (m_arrangeDirty || m_neverArranged || !SameRect(r, m_finalRect)) {
        m_neverArranged = false;
        m_inArrange = true;
        ArrangeCore(r);
        m_inArrange = false;
        UpdateBoundingRect();
    }
    m_finalRect = r;
    m_arrangeDirty = false;
}

void CTKMarkupUIElement::ArrangeCore(const MarkupRect& r) { SetRenderSize({Width(r), Height(r)}); }

MarkupSize CTKMarkupUIElement::MeasureCore(CTKMarkupDrawingContext*, int32_t, int32_t) { return {0, 0}; }

void CTKMarkupUIElement::InvalidateMeasure()
{
    // Nothing to redo before the first measure (every property set while
    // building lands here).
    if (m_inMeasure || m_neverMeasured) return;
    // Re-measures in place through a temporary measure context.
    MeasureContext dc(GetContext());
    UpdateMeasure(dc.Get());
}

// Re-measures with the last available size. When the desired size is unchanged, the parent's
// layout cannot change, so this element is only re-arranged in its old rectangle and repainted.
// Otherwise the request moves up to the nearest visual parent that is a UI element, and at the
// root it goes to the context.
void CTKMarkupUIElement::UpdateMeasure(CTKMarkupDrawingContext* dc)
{
    if (m_inMeasure || m_neverMeasured) return;
    MarkupSize before = m_desiredSize;
    m_measureDirty = m_arrangeDirty = true;
    Measure(dc, m_previousAvailable.cx, m_previousAvailable.cy);
    if (m_desiredSize.cx == before.cx && m_desiredSize.cy == before.cy) {
        Arrange(m_finalRect);
        InvalidateVisual();
        return;
    }
    // Measure has just cleared the dirty flags. They are set again so that a Measure or Arrange
    // reaching this element from the parent's pass is not answered from the cache.
    m_measureDirty = m_arrangeDirty = true;
    if (CTKMarkupUIElement* parent = MarkupCast<CTKMarkupUIElement>(GetVisualParent()))
        parent->UpdateMeasure(dc);
    else
        MarkupContextInvalidateArrange(GetContext(), this);
}

void CTKMarkupUIElement::InvalidateArrange()
{
    // Ignored while ArrangeCore runs and before the first arrange; otherwise the element is
    // arranged again in its last rectangle.
    if (m_inArrange || m_neverArranged) return;
    m_arrangeDirty = true;
    Arrange(m_finalRect);
    InvalidateVisual();
}

void CTKMarkupUIElement::InvalidateVisual()
{
    // Without a context there is nothing to repaint, so the request is dropped.
    if (GetContext()) MarkupContextInvalidateVisual(GetContext(), this);
}

// ------------------------------------------------------------------ framework element

void CTKMarkupFrameworkElement::OnPropertyChanged(CTKMarkupDependencyProperty* property, CTKMarkupObject* oldValue,
                                                  CTKMarkupObject* newValue)
{
    CTKMarkupUIElement::OnPropertyChanged(property, oldValue, newValue);
    EvaluateTriggers(property, GetValue(property));
    // A property without metadata has no flags and causes no layout work.
    uint32_t flags = property->GetMetadata() ? property->GetMetadata()->flags : 0;
    if (flags & kMarkupAffectsMeasure) InvalidateMeasure();
    if (flags & kMarkupAffectsArrange) InvalidateArrange();
    if (flags & kMarkupAffectsRender) InvalidateVisual();
}

// Combines the explicit size with its limits, and the minimum wins over everything. With Height
// unset, MinHeight 10 and MaxHeight 50, the result is max 50 and min 10. With Height 30, both
// become 30. With MinHeight 60 and MaxHeight 50, both become 60. The result is also cached for
// GetClipRect.
CTKMarkupFrameworkElement::MinMax CTKMarkupFrameworkElement::ComputeMinMax()
{
    MinMax m;
    int32_t h = MarkupIntValue(this, HeightProperty, kMarkupUnbounded);
    int32_t minH = MarkupIntValue(this, MinHeightProperty, 0);
    int32_t maxH = MarkupIntValue(this, MaxHeightProperty, kMarkupUnbounded);
    m.maxHeight = std::max(std::min(h, maxH), minH);
    m.minHeight = std::max(std::min(m.maxHeight, h == kMarkupUnbounded ? 0 : h), minH);
    int32_t w = MarkupIntValue(this, WidthProperty, kMarkupUnbounded);
    int32_t minW = MarkupIntValue(this, MinWidthProperty, 0);
    int32_t maxW = MarkupIntValue(this, MaxWidthProperty, kMarkupUnbounded);
    m.maxWidth = std::max(std::min(w, maxW), minW);
    m.minWidth = std::max(std::min(m.maxWidth, w == kMarkupUnbounded ? 0 : w), minW);
    m_minMax = m;
    return m;
}

void CTKMarkupFrameworkElement::ComputeAlignmentOffset(int32_t clientWidth, int32_t clientHeight, int32_t inkWidth,
                                                       int32_t inkHeight, int32_t& x, int32_t& y)
{
    // Vertical alignment reuses the horizontal values: kLeft for top and kRight for bottom.
    int32_t h = GetHorizontalAlignment(), v = GetVerticalAlignment();
    // Stretch that cannot fit falls back to the leading edge, and Stretch that fits is centred.
    // For a 100-wide client and 40-wide ink, Center or Stretch gives x = 30 and Right gives 60.
    // Ink wider than the client gives a negative offset for Center and Right.
    if (h == kStretch && inkWidth > clientWidth) h = kLeft;
    if (v == kStretch && inkHeight > clientHeight) v = kLeft;
    int64_t dx = (int64_t)clientWidth - inkWidth, dy = (int64_t)clientHeight - inkHeight;
    x = MarkupSaturate(h == kCenter || h == kStretch ? dx / 2 : h == kRight ? dx : 0);
    y = MarkupSaturate(v == kCenter || v == kStretch ? dy / 2 : v == kRight ? dy : 0);
}

MarkupSize CTKMarkupFrameworkElement::MeasureOverride(CTKMarkupDrawingContext*, int32_t, int32_t) { return {0, 0}; }

MarkupSize CTKMarkupFrameworkElement::ArrangeOverride(int32_t w, int32_t h) { return {w, h}; }

MarkupSize CTKMarkupFrameworkElement::MeasureCore(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah)
{
    // Margins are summed in 64 bits, taken off the available size before the content is measured,
    // and added back afterwards.
    CTKMarkupThickness* margin = MarginOf(this);
    int64_t mw = margin ? (int64_t)margin->left + margin->right : 0;
    int64_t mh = margin ? (int64_t)margin->top + margin->bottom : 0;
    auto inner = [](int32_t available, int64_t m) -> int32_t {
        // Available sizes above 0x3FFFFFFF, and negative margins that would grow the space past
        // it, count as unbounded; otherwise the margin is subtracted, stopping at zero.
        if (available > 0x3FFFFFFF || -m > 0x3FFFFFFF) return kMarkupUnbounded;
        return MarkupSaturate(std::max<int64_t>(0, available - m));
    };
    MinMax mm = ComputeMinMax();
    int32_t w = std::max(mm.minWidth, std::min(inner(aw, mw), mm.maxWidth));
    int32_t h = std::max(mm.minHeight, std::min(inner(ah, mh), mm.maxHeight));
    MarkupSize desired = MeasureOverride(dc, w, h);
    // The content is raised to the minimum size; this value, before any capping, is what
    // ArrangeCore later arranges at.
    int64_t dw = std::max(desired.cx, mm.minWidth), dh = std::max(desired.cy, mm.minHeight);
    MarkupSize unclipped = {(int32_t)dw, (int32_t)dh};
    bool clipped = false;
    if (dw > mm.maxWidth) dw = mm.maxWidth, clipped = true;
    if (dh > mm.maxHeight) dh = mm.maxHeight, clipped = true;
    dw += mw;
    dh += mh;
    // Example: 100 available with margins of 10 and 10 and no limits gives the content 80. If the
    // content asks for 120, the desired size becomes 140, is capped to 100, and the unclipped 120
    // is kept.
    if (dw > aw) dw = aw, clipped = true;
    if (dh > ah) dh = ah, clipped = true;
    // The unclipped size is recorded only when some cap applied or negative margins drove a size
    // below zero.
    m_needsClipBounds = m_unclippedValid = false;
    if (clipped || dw < 0 || dh < 0) {
        m_needsClipBounds = m_unclippedValid = true;
        m_unclippedSize = unclipped;
    }
    return {MarkupSaturate(std::max<int64_t>(dw, 0)), MarkupSaturate(std::max<int64_t>(dh, 0))};
}

// Arranges the content in the rectangle minus margins. Growing to the unclipped size, capping to
// the maximum, and ink or client larger than the slot all set the clip flag. Example: a 200-wide
// rectangle, margins of 10 and 10, a desired width of 60 and Center alignment arrange the content
// at 40 and place it at 10 + (180 - 40) / 2 = 80.
void CTKMarkupFrameworkElement::ArrangeCore(const MarkupRect& r)
{
    CTKMarkupThickness* margin = MarginOf(this);
    int64_t mw = margin ? (int64_t)margin->left + margin->right : 0;
    int64_t mh = margin ? (int64_t)margin->top + margin->bottom : 0;
    int64_t aw = std::max<int64_t>(0, (int64_t)r.right - r.left - mw);
    int64_t ah = std::max<int64_t>(0, (int64_t)r.bottom - r.top - mh);
    int64_t uw, uh;
    // Without a recorded unclipped size, the desired size minus margins is used.
    if (m_unclippedValid) {
        uw = m_unclippedSize.cx, uh = m_unclippedSize.cy;
    } else {
        uw = (int64_t)m_desiredSize.cx - mw, uh = (int64_t)m_desiredSize.cy - mh;
    }
    if (aw < uw) m_needsClipBounds = true, aw = uw;
    if (ah < uh) m_needsClipBounds = true, ah = uh;
    if (GetHorizontalAlignment() != kStretch) aw = uw;
    if (GetVerticalAlignment() != kStretch) ah = uh;
    MinMax mm = ComputeMinMax();
    int64_t maxW = std::max<int64_t>(uw, mm.maxWidth), maxH = std::max<int64_t>(uh, mm.maxHeight);
    if (maxW < aw) m_needsClipBounds = true, aw = maxW;
    if (maxH < ah) m_needsClipBounds = true, ah = maxH;
    MarkupSize ink = ArrangeOverride(MarkupSaturate(std::max<int64_t>(aw, 0)), MarkupSaturate(std::max<int64_t>(ah, 0)));
    // The render size is the full ink, while the alignment and slot checks use the ink limited by
    // the maximum size.
    SetRenderSize(ink);
    int32_t cw = std::min(ink.cx, mm.maxWidth), ch = std::min(ink.cy, mm.maxHeight);
    if (cw < ink.cx || ch < ink.cy) m_needsClipBounds = true;
    int32_t clw = MarkupSaturate(std::max<int64_t>(0, (int64_t)r.right - r.left - mw));
    int32_t clh = MarkupSaturate(std::max<int64_t>(0, (int64_t)r.bottom - r.top - mh));
    if (clw < cw || clh < ch) m_needsClipBounds = true;
    int32_t ox, oy;
    ComputeAlignmentOffset(clw, clh, cw, ch, ox, oy);
    SetVisualOffset(MarkupSaturate((int64_t)r.left + (margin ? margin->left : 0) + ox),
                    MarkupSaturate((int64_t)r.top + (margin ? margin->top : 0) + oy));
}

// Hidden or collapsed takes precedence. Otherwise a clip is needed for ClipToBounds, for a render
// size over the maximum (local), or for a limited ink larger than the slot, which is the final
// rectangle minus margins (slot). Local alone clips to the maximum box. Slot clips to the slot
// mapped into the element's coordinates by the alignment offset, intersected with the maximum box
// when local also holds.
bool CTKMarkupFrameworkElement::GetClipRect(MarkupRect& clip)
{
    if (CTKMarkupUIElement::GetClipRect(clip)) return true;
    bool clipToBounds = GetClipToBounds();
    if (!clipToBounds && !m_needsClipBounds) return false;
    MarkupSize rs = GetRenderSize();
    // Uses the limits cached by the last ComputeMinMax rather than reading the properties again.
    MinMax mm = m_minMax;
    int32_t mxw = mm.maxWidth == kMarkupUnbounded ? rs.cx : mm.maxWidth;
    int32_t mxh = mm.maxHeight == kMarkupUnbounded ? rs.cy : mm.maxHeight;
    bool local = clipToBounds || mxw < rs.cx || mxh < rs.cy;
    int32_t iw = std::min(rs.cx, mm.maxWidth), ih = std::min(rs.cy, mm.maxHeight);
    CTKMarkupThickness* margin = MarginOf(this);
    int64_t mw = margin ? (int64_t)margin->left + margin->right : 0;
    int64_t mh = margin ? (int64_t)margin->top + margin->bottom : 0;
    const MarkupRect& f = GetFinalRect();
    int32_t sw = MarkupSaturate(std::max<int64_t>(0, (int64_t)f.right - f.left - mw));
    int32_t sh = MarkupSaturate(std::max<int64_t>(0, (int64_t)f.bottom - f.top - mh));
    bool slot = clipToBounds || sw < iw || sh < ih;
    if (local && !slot) {
        clip = {0, 0, mxw, mxh};
        return true;
    }
    if (!local && !slot) return false;
    int32_t ox, oy;
    ComputeAlignmentOffset(sw, sh, iw, ih, ox, oy);
    // Example: a 100-wide slot with 150-wide ink aligned Center gives ox = -25 and a clip from 25
    // to 125. The same ink aligned Stretch falls back to the leading edge and gives 0 to 100.
    clip = {MarkupSaturate(-(int64_t)ox), MarkupSaturate(-(int64_t)oy), MarkupSaturate((int64_t)sw - ox),
            MarkupSaturate((int64_t)sh - oy)};
    if (local) {
        clip.left = std::max(clip.left, 0);
        clip.top = std::max(clip.top, 0);
        clip.right = std::min(clip.right, mxw);
        clip.bottom = std::min(clip.bottom, mxh);
        // Keeps the rectangle from inverting when the slot and the maximum box do not overlap.
        if (clip.right < clip.left) clip.right = clip.left;
        if (clip.bottom < clip.top) clip.bottom = clip.top;
    }
    return true;
}
