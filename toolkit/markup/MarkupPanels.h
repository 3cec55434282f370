// Panels: containers of any number of child elements (stack, wrap, dock,
// uniform grid, canvas).
#pragma once
#include "toolkit/markup/MarkupCollections.h"
#include "toolkit/markup/MarkupVisual.h"

class CTKMarkupPanel : public CTKMarkupFrameworkElement {
public:
    CTKMarkupPanel();
    ~CTKMarkupPanel() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    bool HasContent() override;
    int GetVisualChildrenCount() override;
    CTKMarkupVisual* GetVisualChild(int index) override;
    CTKMarkupUIElementCollection* GetChildren() const { return m_children; }

    static CTKMarkupDependencyProperty* BackgroundProperty;

private:
    CTKMarkupUIElementCollection* m_children;
};

class CTKMarkupStackPanel : public CTKMarkupPanel {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupDependencyProperty* OrientationProperty;
};

class CTKMarkupWrapPanel : public CTKMarkupPanel {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupDependencyProperty* OrientationProperty;
    static CTKMarkupDependencyProperty* ItemHeightProperty;
    static CTKMarkupDependencyProperty* ItemWidthProperty;
};

class CTKMarkupDockPanel : public CTKMarkupPanel {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupDependencyProperty* LastChildFillProperty;
    static CTKMarkupDependencyProperty* DockProperty;
};

class CTKMarkupUniformGrid : public CTKMarkupPanel {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupDependencyProperty* FirstColumnProperty;
    static CTKMarkupDependencyProperty* ColumnsProperty;
    static CTKMarkupDependencyProperty* RowsProperty;
};

class CTKMarkupCanvas : public CTKMarkupPanel {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupDependencyProperty* TopProperty;
    static CTKMarkupDependencyProperty* RightProperty;
    static CTKMarkupDependencyProperty* LeftProperty;
    static CTKMarkupDependencyProperty* BottomProperty;
};

// Layout reacts to these when panels lay out; building only records them.
void MarkupOnDockChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs& args);
