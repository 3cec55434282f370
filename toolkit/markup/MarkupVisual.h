// Visuals, UI elements and framework elements: the visible element base.
// This layer holds the properties and the tree; measure, arrange, render and
// hit testing build on it.
#pragma once
#include "toolkit/markup/MarkupInputElement.h"
#include "toolkit/markup/MarkupValues.h"

class CTKMarkupDrawingContext;

// Integer, enumeration and Boolean property values; `unset` when none.
int32_t MarkupIntValue(CTKMarkupObject* object, CTKMarkupDependencyProperty* property, int32_t unset);
int32_t MarkupEnumValue(CTKMarkupObject* object, CTKMarkupDependencyProperty* property, int32_t unset);
bool MarkupBoolValue(CTKMarkupObject* object, CTKMarkupDependencyProperty* property, bool unset);

class CTKMarkupVisual : public CTKMarkupInputElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    // The logical children of a visual are its visual children.
    int GetLogicalChildrenCount() override { return GetVisualChildrenCount(); }
    CTKMarkupObject* GetLogicalChild(int index) override;
    virtual int GetVisualChildrenCount();
    virtual CTKMarkupVisual* GetVisualChild(int index);
    // The clip in the element's coordinates; false when none applies.
    virtual bool GetClipRect(MarkupRect& clip);
    virtual void OnRender(CTKMarkupDrawingContext* dc);
    virtual void OnRenderFocusVisual(CTKMarkupDrawingContext* dc);
    // The element under a point of its own coordinates: itself by default.
    virtual CTKMarkupInputElement* HitTestCore(int32_t x, int32_t y);
    // Called instead of rendering when the element is clipped out.
    virtual void OnNotRendered(CTKMarkupDrawingContext* dc);

    // The deepest element under a point of the parent's coordinates.
    CTKMarkupInputElement* InputHitTest(int32_t x, int32_t y) override;
    void UpdateBoundingRect();

    // The nearest ancestor that is a visual.
    CTKMarkupVisual* GetVisualParent() const;
    // Position in the visual parent, size after arrange, and the rectangle in
    // the element's own coordinates that covers it and its descendants.
    int32_t GetVisualOffsetX() const { return m_offsetX; }
    int32_t GetVisualOffsetY() const { return m_offsetY; }
    void SetVisualOffset(int32_t x, int32_t y) { m_offsetX = x, m_offsetY = y; }
    MarkupSize GetRenderSize() const { return m_renderSize; }
    void SetRenderSize(MarkupSize size) { m_renderSize = size; }
    MarkupRect GetBounds() const { return m_bounds; }
    void SetBounds(const MarkupRect& bounds) { m_bounds = bounds; }

private:
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    MarkupSize m_renderSize = {0, 0};
    MarkupRect m_bounds = {0, 0, 0, 0};
};

class CTKMarkupUIElement : public CTKMarkupVisual {
public:
    enum Visibility { kVisible = 0, kHidden = 1, kCollapsed = 2 };

    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    bool GetClipRect(MarkupRect& clip) override;

    virtual void InvalidateArrange();
    virtual void InvalidateVisual();
    virtual void InvalidateMeasure();
    virtual void ArrangeCore(const MarkupRect& finalRect);
    virtual MarkupSize MeasureCore(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight);
    virtual void UpdateMeasure(CTKMarkupDrawingContext* dc);

    void Measure(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight);
    void Arrange(const MarkupRect& finalRect);
    // Draws the element and its subtree; the origin of `dc` is the parent's.
    void Render(CTKMarkupDrawingContext* dc);

    MarkupSize GetDesiredSize() const { return m_desiredSize; }
    const MarkupRect& GetFinalRect() const { return m_finalRect; }
    int32_t GetVisibility() { return MarkupEnumValue(this, VisibilityProperty, kVisible); }

    static CTKMarkupDependencyProperty* ClipToBoundsProperty;
    static CTKMarkupDependencyProperty* VisibilityProperty;
    static CTKMarkupDependencyProperty* FocusableProperty;
    static CTKMarkupDependencyProperty* IsEnabledProperty;

protected:
    MarkupSize m_desiredSize = {0, 0};
    MarkupRect m_finalRect = {0, 0, 0, 0};
    bool m_measureDirty = false;
    bool m_neverMeasured = true;
    MarkupSize m_previousAvailable = {0, 0};
    bool m_arrangeDirty = false;
    bool m_neverArranged = true;
    bool m_inArrange = false;
    bool m_inMeasure = false;
};

class CTKMarkupFrameworkElement : public CTKMarkupUIElement {
public:
    enum Alignment { kLeft = 0, kCenter = 1, kRight = 2, kStretch = 3 };
    // Size limits, in this order.
    struct MinMax {
        int32_t maxHeight, minHeight, maxWidth, minWidth;
    };

    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    // The object-level handling, trigger re-evaluation, then the layout
    // requests that the property's flags ask for.
    void OnPropertyChanged(CTKMarkupDependencyProperty* property, CTKMarkupObject* oldValue,
                           CTKMarkupObject* newValue) override;
    bool GetClipRect(MarkupRect& clip) override;
    MarkupSize MeasureCore(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    void ArrangeCore(const MarkupRect& finalRect) override;
    // The desired size of the content; 0 x 0 in the base.
    virtual MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight);
    // The size used of the final size; the final size in the base.
    virtual MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight);

    MinMax ComputeMinMax();
    void ComputeAlignmentOffset(int32_t clientWidth, int32_t clientHeight, int32_t inkWidth, int32_t inkHeight,
                                int32_t& x, int32_t& y);
    bool GetClipToBounds() { return MarkupBoolValue(this, ClipToBoundsProperty, false); }
    int32_t GetHorizontalAlignment() { return MarkupEnumValue(this, HorizontalAlignmentProperty, kStretch); }
    int32_t GetVerticalAlignment() { return MarkupEnumValue(this, VerticalAlignmentProperty, kStretch); }
    bool NeedsClipBounds() const { return m_needsClipBounds; }
    MarkupSize GetUnclippedDesiredSize() const { return m_unclippedSize; }

    static CTKMarkupDependencyProperty* MarginProperty;
    static CTKMarkupDependencyProperty* HorizontalAlignmentProperty;
    static CTKMarkupDependencyProperty* VerticalAlignmentProperty;
    static CTKMarkupDependencyProperty* WidthProperty;
    static CTKMarkupDependencyProperty* HeightProperty;
    static CTKMarkupDependencyProperty* MinWidthProperty;
    static CTKMarkupDependencyProperty* MinHeightProperty;
    static CTKMarkupDependencyProperty* MaxWidthProperty;
    static CTKMarkupDependencyProperty* MaxHeightProperty;
    static CTKMarkupDependencyProperty* TagProperty;

private:
    bool m_needsClipBounds = false;
    MarkupSize m_unclippedSize = {0, 0};
    bool m_unclippedValid = false;
    MinMax m_minMax = {kMarkupUnbounded, 0, kMarkupUnbounded, 0};
};
