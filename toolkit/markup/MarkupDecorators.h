// Single-child and leaf elements: decorator, border, page, image and the
// window container.
#pragma once
#include "toolkit/markup/MarkupVisual.h"

class CTKMarkupDecorator : public CTKMarkupFrameworkElement {
public:
    ~CTKMarkupDecorator() override;
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    bool HasContent() override { return m_child != nullptr; }
    int GetVisualChildrenCount() override { return m_child ? 1 : 0; }
    CTKMarkupVisual* GetVisualChild(int index) override;
    CTKMarkupUIElement* GetChild() const { return m_child; }
    // Takes over the element's reference; releases a previous child.
    void SetChild(CTKMarkupUIElement* child);

private:
    CTKMarkupUIElement* m_child = nullptr;
};

class CTKMarkupBorder : public CTKMarkupDecorator {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupDependencyProperty* BackgroundProperty;
    static CTKMarkupDependencyProperty* PaddingProperty;
    static CTKMarkupDependencyProperty* BorderThicknessProperty;
    static CTKMarkupDependencyProperty* BorderBrushProperty;
    static CTKMarkupDependencyProperty* CornerRadiusProperty;
};

// Not a decorator, but with the same single-child rules.
class CTKMarkupPage : public CTKMarkupFrameworkElement {
public:
    ~CTKMarkupPage() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    bool HasContent() override { return m_child != nullptr; }
    int GetVisualChildrenCount() override { return m_child ? 1 : 0; }
    CTKMarkupVisual* GetVisualChild(int index) override;
    CTKMarkupUIElement* GetChild() const { return m_child; }
    void SetChild(CTKMarkupUIElement* child);

private:
    CTKMarkupUIElement* m_child = nullptr;
};

class CTKMarkupImage : public CTKMarkupFrameworkElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupDependencyProperty* SourceProperty;
    static CTKMarkupDependencyProperty* StretchProperty;
};

class CTKMarkupWindowContainer : public CTKMarkupFrameworkElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};
