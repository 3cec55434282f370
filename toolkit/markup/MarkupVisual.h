// Visuals, UI elements and framework elements: the visible element base.
// This layer holds the properties and the tree; measure, arrange, render and
// hit testing build on it.
#pragma once
#include "toolkit/markup/MarkupInputElement.h"
#include "toolkit/markup/MarkupValues.h"

class CTKMarkupVisual : public CTKMarkupInputElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    // The logical children of a visual are its visual children.
    int GetLogicalChildrenCount() override { return GetVisualChildrenCount(); }
    CTKMarkupObject* GetLogicalChild(int index) override;
    virtual int GetVisualChildrenCount();
    virtual CTKMarkupVisual* GetVisualChild(int index);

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
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();

    static CTKMarkupDependencyProperty* ClipToBoundsProperty;
    static CTKMarkupDependencyProperty* VisibilityProperty;
    static CTKMarkupDependencyProperty* FocusableProperty;
    static CTKMarkupDependencyProperty* IsEnabledProperty;
};

class CTKMarkupFrameworkElement : public CTKMarkupUIElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    // The object-level handling, then trigger re-evaluation.
    void OnPropertyChanged(CTKMarkupDependencyProperty* property, CTKMarkupObject* oldValue,
                           CTKMarkupObject* newValue) override;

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
};
