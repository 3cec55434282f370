// Visuals, UI elements and framework elements: the visible element base.
// This layer holds the properties and the tree; measure, arrange, render and
// hit testing build on it.
#pragma once
#include "toolkit/markup/MarkupInputElement.h"

class CTKMarkupVisual : public CTKMarkupInputElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    // The logical children of a visual are its visual children.
    int GetLogicalChildrenCount() override { return GetVisualChildrenCount(); }
    CTKMarkupObject* GetLogicalChild(int index) override;
    virtual int GetVisualChildrenCount();
    virtual CTKMarkupVisual* GetVisualChild(int index);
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
