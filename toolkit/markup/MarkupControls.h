// Controls: padding, background and foreground; content controls with one
// child; buttons, toggle buttons, check boxes and radio buttons.
#pragma once
#include "toolkit/markup/MarkupVisual.h"

class CTKMarkupControl : public CTKMarkupFrameworkElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupDependencyProperty* PaddingProperty;
    static CTKMarkupDependencyProperty* BackgroundProperty;
    static CTKMarkupDependencyProperty* ForegroundProperty;
};

class CTKMarkupContentControl : public CTKMarkupControl {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    // Text becomes a TextBlock; one UI element; a second child is refused.
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    bool HasContent() override { return GetContent() != nullptr; }
    int GetVisualChildrenCount() override { return GetContent() ? 1 : 0; }
    CTKMarkupVisual* GetVisualChild(int index) override;
    CTKMarkupUIElement* GetContent();
    void SetContent(CTKMarkupUIElement* content);

    static CTKMarkupDependencyProperty* ContentProperty;
};

class CTKMarkupButtonBase : public CTKMarkupContentControl {
public:
    CTKMarkupButtonBase();
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupRoutedEvent* ClickEvent;
    static CTKMarkupDependencyProperty* IsPressedProperty;
};

class CTKMarkupButton : public CTKMarkupButtonBase {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupToggleButton : public CTKMarkupButtonBase {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupRoutedEvent* CheckedEvent;
    static CTKMarkupRoutedEvent* UncheckedEvent;
    static CTKMarkupRoutedEvent* IndeterminateEvent;
    static CTKMarkupDependencyProperty* IsCheckedProperty;
    static CTKMarkupDependencyProperty* IsThreeStateProperty;
};

class CTKMarkupCheckBox : public CTKMarkupToggleButton {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupRadioButton : public CTKMarkupToggleButton {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

// Raises Checked, Unchecked or Indeterminate on every set of IsChecked.
void MarkupOnIsCheckedChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs& args);
