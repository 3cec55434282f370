// Panels: containers of any number of child elements (stack, wrap, dock,
// uniform grid, canvas).
#pragma once
#include "toolkit/markup/MarkupCollections.h"
#include "toolkit/markup/MarkupVisual.h"

// Declares the panel element types: a base panel that holds a collection of child UI elements,
// overrides the visual-children count and lookup, renders and hit-tests, and reads a background
// brush. Five subclasses each override MeasureOverride and ArrangeOverride with their own layout:
// stack, wrap, dock, uniform grid and canvas. Their layout is driven by dependency properties,
// registered through each type's static RegisterProperties.
class CTKMarkupBrush;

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
    // Returns the stored collection pointer itself, so changes made through it are the panel's own
    // children.
    CTKMarkupUIElementCollection* GetChildren() const { return m_children; }
    void OnRender(CTKMarkupDrawingContext* dc) override;
    CTKMarkupInputElement* HitTestCore(int32_t x, int32_t y) override;
    CTKMarkupBrush* GetBackground();
    // The child at an index as a UI element; null for empty entries.
    CTKMarkupUIElement* GetChildElement(int index);

    // Read back through GetBackground.
    static CTKMarkupDependencyProperty* BackgroundProperty;

private:
    // The collection behind GetChildren, GetChildElement and the visual-children overrides.
    CTKMarkupUIElementCollection* m_children;
};

class CTKMarkupStackPanel : public CTKMarkupPanel {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;
    // The Orientation value as a plain integer.
    int32_t GetOrientation();
    static CTKMarkupDependencyProperty* OrientationProperty;
};

class CTKMarkupWrapPanel : public CTKMarkupPanel {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;
    int32_t GetOrientation();
    static CTKMarkupDependencyProperty* OrientationProperty;
    static CTKMarkupDependencyProperty* ItemHeightProperty;
    static CTKMarkupDependencyProperty* ItemWidthProperty;

private:
    // Parameters as named: a run of children from first up to end, placed at crossOffset with the
    // given thickness along one orientation.
    void ArrangeLine(int32_t crossOffset, int32_t thickness, int first, int end, bool horizontal);
};

class CTKMarkupDockPanel : public CTKMarkupPanel {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;
    // Static and taking any object, so it can read the value from a child element rather than from
    // the panel.
    static int32_t GetDock(CTKMarkupObject* element);
    static CTKMarkupDependencyProperty* LastChildFillProperty;
    static CTKMarkupDependencyProperty* DockProperty;
};

class CTKMarkupUniformGrid : public CTKMarkupPanel {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;
    void UpdateComputedValues();
    // These getters return stored fields, not the Rows and Columns properties directly.
    int32_t GetUsedColumns() const { return m_columns; }
    int32_t GetUsedRows() const { return m_rows; }
    static CTKMarkupDependencyProperty* FirstColumnProperty;
    static CTKMarkupDependencyProperty* ColumnsProperty;
    static CTKMarkupDependencyProperty* RowsProperty;

private:
    // Until changed, the stored layout is a 1 by 1 grid with no leading empty cells.
    int32_t m_columns = 1;
    int32_t m_rows = 1;
    int32_t m_firstColumn = 0;
};

class CTKMarkupCanvas : public CTKMarkupPanel {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;
    // Four edge properties, one per side, all declared on the canvas type.
    static CTKMarkupDependencyProperty* TopProperty;
    static CTKMarkupDependencyProperty* RightProperty;
    static CTKMarkupDependencyProperty* LeftProperty;
    static CTKMarkupDependencyProperty* BottomProperty;
};

// Layout reacts to these when panels lay out; building only records them.
void MarkupOnDockChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs& args);
