// Controls: padding, background and foreground; content controls with one
// child; buttons, toggle buttons, check boxes and radio buttons.
#pragma once
#include "toolkit/markup/MarkupVisual.h"

// Lays out only visual child 0, giving it the full final size; with no child it measures 0 by 0.
class CTKMarkupControl : public CTKMarkupFrameworkElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;
    // Read as a thickness by the button layouts; an unset value means no padding.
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
    // Content set to something other than a UI element counts as none here, because GetContent
    // casts the value.
    bool HasContent() override { return GetContent() != nullptr; }
    int GetVisualChildrenCount() override { return GetContent() ? 1 : 0; }
    CTKMarkupVisual* GetVisualChild(int index) override;
    CTKMarkupUIElement* GetContent();
    void SetContent(CTKMarkupUIElement* content);

    static CTKMarkupDependencyProperty* ContentProperty;
};

class CTKWinThemeWrapper;

// Adds press, hover and click handling to a content control: the mouse-down sets the press and
// captures the mouse, and the mouse-up raises Click if the pointer is still over the button.
class CTKMarkupButtonBase : public CTKMarkupContentControl {
public:
    CTKMarkupButtonBase();
    ~CTKMarkupButtonBase() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    void OnMouseLeave(CTKMarkupMouseEventArgs* args) override;
    void OnMouseEnter(CTKMarkupMouseEventArgs* args) override;
    void OnMouseLeftButtonUp(CTKMarkupMouseButtonEventArgs* args) override;
    void OnMouseLeftButtonDown(CTKMarkupMouseButtonEventArgs* args) override;
    void OnLostMouseCapture(CTKMarkupMouseEventArgs* args) override;
    // Raises Click with this button as source.
    virtual void OnClick();
    // Ending a press also clears an IsMouseOver that was left set by a leave during the press.
    void SetPressed(bool on);
    // Reflects the pressed look, which is cleared while the pointer is away during a press;
    // m_pressed records whether the press is still live.
    bool IsPressed() { return MarkupBoolValue(this, IsPressedProperty, false); }
    // Opens the "BUTTON" visual-style class; true when a style draws it.
    bool OpenTheme();
    bool IsThemed();

    static CTKMarkupRoutedEvent* ClickEvent;
    static CTKMarkupDependencyProperty* IsPressedProperty;

protected:
    // The glyph and face drawing state: 4 disabled, 3 pressed, 2 hot, 1.
    int32_t BaseState();
    // 1 from a left press until release, capture loss or SetPressed(false), even while the pointer
    // is outside.
    int32_t m_pressed = 0;
    // Follows enter and leave even during a press, when IsMouseOverProperty is left unchanged; it
    // decides whether a release clicks.
    int32_t m_mouseOver = 0;
    CTKWinThemeWrapper* m_theme = nullptr;
};

// Lays out content inside an 8-pixel frame plus padding, shifting it while pressed.
class CTKMarkupButton : public CTKMarkupButtonBase {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;
    void OnRender(CTKMarkupDrawingContext* dc) override;
    void OnRenderFocusVisual(CTKMarkupDrawingContext* dc) override;
};

class CTKMarkupToggleButton : public CTKMarkupButtonBase {
public:
    // Values stored as a CTKMarkupEnum in IsCheckedProperty.
    enum { kFalse = 0, kTrue = 1, kIndeterminate = 2 };
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    void OnClick() override;
    // Called by OnClick before Click is raised; it moves IsChecked to the next state.
    virtual void OnToggle();
    // The defaults raise the given args on this button; MarkupOnIsCheckedChanged calls them with
    // the matching event set.
    virtual void OnChecked(CTKMarkupRoutedEventArgs* args);
    virtual void OnUnchecked(CTKMarkupRoutedEventArgs* args);
    virtual void OnIndeterminate(CTKMarkupRoutedEventArgs* args);
    // Unset reads as kFalse.
    int32_t GetIsChecked() { return MarkupEnumValue(this, IsCheckedProperty, kFalse); }
    // Check box and radio button layout: the glyph column and the content.
    MarkupSize MeasureGlyphAndContent(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight,
                                      int32_t minHeightWithout);
    // Reserves the 16-pixel glyph column on the left and gives the rest, inside padding, to the
    // content.
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;
    void OnRenderFocusVisual(CTKMarkupDrawingContext* dc) override;
    static CTKMarkupRoutedEvent* CheckedEvent;
    static CTKMarkupRoutedEvent* UncheckedEvent;
    static CTKMarkupRoutedEvent* IndeterminateEvent;
    static CTKMarkupDependencyProperty* IsCheckedProperty;
    // When unset, a checked button goes straight back to unchecked.
    static CTKMarkupDependencyProperty* IsThreeStateProperty;
};

// Measures with no minimum height when it has no content.
class CTKMarkupCheckBox : public CTKMarkupToggleButton {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    void OnRender(CTKMarkupDrawingContext* dc) override;
};

class CTKMarkupRadioButton : public CTKMarkupToggleButton {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    void OnRender(CTKMarkupDrawingContext* dc) override;
    // Always checked; checking unchecks the radio buttons beside it.
    void OnToggle() override;
    void OnChecked(CTKMarkupRoutedEventArgs* args) override;
};

// Raises Checked, Unchecked or Indeterminate on every set of IsChecked.
void MarkupOnIsCheckedChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs& args);
