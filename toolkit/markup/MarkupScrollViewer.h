// The scroll viewer (a content control that scrolls its content), its
// scroll bars and the corner gripper.
#pragma once
#include "toolkit/markup/MarkupControls.h"

class CTKMarkupScrollViewer : public CTKMarkupContentControl {
public:
    CTKMarkupScrollViewer();
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupDependencyProperty* VerticalScrollBarVisibilityProperty;
    static CTKMarkupDependencyProperty* HorizontalScrollBarVisibilityProperty;
};

class CTKMarkupScrollBar : public CTKMarkupControl {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupScrollBarGripper : public CTKMarkupUIElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};
