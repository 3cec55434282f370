// Input elements: the base of every element that can be styled, carry event
// handlers and receive mouse input; routed events and their arguments; the
// keyboard-navigation object of a markup context.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "toolkit/markup/MarkupObject.h"

struct HWND__;
struct HICON__;

class CTKMarkupDelegate;
class CTKMarkupTriggerCollection;

// A routed event: a property whose value type is String (the delegate name
// written in markup); metadata flag 0x01 means the event bubbles.
class CTKMarkupRoutedEvent : public CTKMarkupDependencyProperty {
public:
    bool IsEvent() const override { return true; }
    bool Bubbles() const { return Inherits(); }
};

CTKMarkupRoutedEvent* MarkupRegisterRoutedEvent(const wchar_t* name, CTKMarkupType* ownerType, bool bubbles);

class CTKMarkupRoutedEventArgs : public CTKMarkupObject {
public:
    CTKMarkupRoutedEvent* event = nullptr;
    class CTKMarkupInputElement* source = nullptr;
    int32_t handled = 0;
};

class CTKMarkupMouseEventArgs : public CTKMarkupRoutedEventArgs {
public:
    // The mouse position in the element's coordinates (the host's client
    // coordinates without one).
    void GetPosition(CTKMarkupObject* element, int32_t& px, int32_t& py) const;

    HWND__* hostWindow = nullptr;
    int32_t x = 0;
    int32_t y = 0;
};

class CTKMarkupMouseButtonEventArgs : public CTKMarkupMouseEventArgs {};

class CTKMarkupQueryCursorEventArgs : public CTKMarkupMouseEventArgs {
public:
    HICON__* cursor = nullptr;
};

class CTKMarkupMouseWheelEventArgs : public CTKMarkupMouseEventArgs {
public:
    int32_t delta = 0;
};

class CTKMarkupInputElement : public CTKMarkupObject {
public:
    ~CTKMarkupInputElement() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();

    CTKMarkupObject* GetLocalValue(CTKMarkupDependencyProperty* property) override;
    void SetPropertyObject(CTKMarkupBuilder* builder, CTKMarkupDependencyProperty* property,
                           CTKMarkupObject* value) override;
    void OnFinalRelease() override;

    // Mouse operations that the markup context calls while it routes the
    // host window's messages.
    virtual void OnMouseLeave(CTKMarkupMouseEventArgs* args);
    virtual void OnMouseEnter(CTKMarkupMouseEventArgs* args);
    virtual void OnMouseMove(CTKMarkupMouseEventArgs* args);
    virtual void OnQueryCursor(CTKMarkupQueryCursorEventArgs* args);
    virtual void OnMouseLeftButtonUp(CTKMarkupMouseButtonEventArgs* args);
    virtual void OnMouseRightButtonUp(CTKMarkupMouseButtonEventArgs* args);
    virtual void OnMouseLeftButtonDown(CTKMarkupMouseButtonEventArgs* args);
    virtual void OnMouseRightButtonDown(CTKMarkupMouseButtonEventArgs* args);
    virtual void OnLostMouseCapture(CTKMarkupMouseEventArgs* args);
    virtual void OnMouseWheel(CTKMarkupMouseWheelEventArgs* args);
    virtual CTKMarkupInputElement* InputHitTest(int32_t x, int32_t y);
    virtual void ApplyStyle();

    // The markup context's mouse capture for this element.
    void CaptureMouse();
    void ReleaseMouseCapture();
    // Hands the element to the keyboard navigation, which does nothing.
    void Focus() {}

    // Takes over the delegate's reference.
    void AddHandler(CTKMarkupRoutedEvent* event, CTKMarkupDelegate* handler);
    // Runs every handler of the event on this element, in the order added.
    void InvokeHandlers(CTKMarkupRoutedEventArgs* args);
    bool HasHandlers(const CTKMarkupRoutedEvent* event) const;

    CTKMarkupContext* GetContext() const { return m_context; }
    // Binds the element to the context it is built for (the caller has
    // counted the context's reference).
    void BindContext(CTKMarkupContext* context) { m_context = context; }
    void UnbindContext() { m_context = nullptr; }

    // The style in force (explicit, or implicit from the resources).
    CTKMarkupStyle* GetStyle() const { return m_style; }
    void SetStyle(CTKMarkupStyle* style);
    CTKMarkupTriggerCollection* GetActiveTriggers() const { return m_activeTriggers; }

    // Trigger evaluation after a change of `property` to `value`, or with no
    // property for every trigger.
    void EvaluateTriggers(CTKMarkupDependencyProperty* property, CTKMarkupObject* value);

    static CTKMarkupDependencyProperty* CursorProperty;
    static CTKMarkupDependencyProperty* IsMouseOverProperty;
    static CTKMarkupDependencyProperty* ResourcesProperty;
    static CTKMarkupDependencyProperty* StyleProperty;
    static CTKMarkupDependencyProperty* IsKeyboardFocusedProperty;
    static CTKMarkupDependencyProperty* IsFocusableProperty;
    static CTKMarkupDependencyProperty* ToolTipProperty;
    static CTKMarkupRoutedEvent* MouseLeaveEvent;
    static CTKMarkupRoutedEvent* MouseEnterEvent;
    static CTKMarkupRoutedEvent* MouseLeftButtonUpEvent;
    static CTKMarkupRoutedEvent* MouseLeftButtonDownEvent;
    static CTKMarkupRoutedEvent* MouseRightButtonUpEvent;
    static CTKMarkupRoutedEvent* MouseRightButtonDownEvent;
    static CTKMarkupRoutedEvent* MouseMoveEvent;
    static CTKMarkupRoutedEvent* LostMouseCaptureEvent;

private:
    void ActivateTriggers(CTKMarkupStyle* style, CTKMarkupDependencyProperty* property, CTKMarkupObject* value,
                          int depth, bool& changed);

    std::unordered_map<const CTKMarkupRoutedEvent*, std::vector<CTKMarkupDelegate*>>* m_handlers = nullptr;
    CTKMarkupContext* m_context = nullptr;
    CTKMarkupTriggerCollection* m_activeTriggers = nullptr;
    CTKMarkupProperties* m_triggerValues = nullptr;
    CTKMarkupStyle* m_style = nullptr;
    int m_triggerDepth = 0;
};

// The change callbacks of Cursor (the context shows the cursor again) and
// Style (the style is sealed and becomes the element's).
void MarkupOnCursorChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs& args);
void MarkupOnStyleChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs& args);

// Raises a routed event from an element: direct events run the element's
// own handlers; bubbling ones run up the parents until handled, then the
// context's handlers.
void MarkupRaiseEvent(CTKMarkupInputElement* element, CTKMarkupRoutedEventArgs* args);
// The style walk after a build: children before parents.
void MarkupApplyStyles(CTKMarkupObject* root);

class CTKMarkupKeyboardNavigation : public CTKMarkupObject {
public:
    ~CTKMarkupKeyboardNavigation() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();

    CTKMarkupContext* context = nullptr;
    CTKMarkupObject* focused = nullptr;
    CTKMarkupObject* lastFocused = nullptr;

    static CTKMarkupDependencyProperty* IsTabStopProperty;
    static CTKMarkupDependencyProperty* TabNavigationProperty;
    static CTKMarkupDependencyProperty* TabIndexProperty;
};
