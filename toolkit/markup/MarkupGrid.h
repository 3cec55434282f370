// Grid: a panel of rows and columns; grid lengths and definitions.
#pragma once
#include "toolkit/markup/MarkupPanels.h"

class CTKMarkupGridLength : public CTKMarkupObject {
public:
    enum Unit { kAuto = 0, kPixel = 1, kStar = 2 };
    CTKMarkupGridLength(double v = 0, int32_t u = kPixel) : value(v), unit(u) {}
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    // "Auto", "*", "2*", "100".
    static CTKMarkupObject* Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value);
    double value;
    int32_t unit;
};

class CTKMarkupDefinitionBase : public CTKMarkupObject {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupColumnDefinition : public CTKMarkupDefinitionBase {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupDependencyProperty* WidthProperty;
    static CTKMarkupDependencyProperty* MinWidthProperty;
    static CTKMarkupDependencyProperty* MaxWidthProperty;
};

class CTKMarkupRowDefinition : public CTKMarkupDefinitionBase {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupDependencyProperty* HeightProperty;
    static CTKMarkupDependencyProperty* MinHeightProperty;
    static CTKMarkupDependencyProperty* MaxHeightProperty;
};

class CTKMarkupDefinitionCollection : public CTKMarkupCollection {
public:
    explicit CTKMarkupDefinitionCollection(CTKMarkupType* itemType = nullptr);
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupColumnDefinitionCollection : public CTKMarkupDefinitionCollection {
public:
    CTKMarkupColumnDefinitionCollection();
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupRowDefinitionCollection : public CTKMarkupDefinitionCollection {
public:
    CTKMarkupRowDefinitionCollection();
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupGrid : public CTKMarkupPanel {
public:
    CTKMarkupGrid();
    ~CTKMarkupGrid() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    // The definition collections are kept in the grid's own fields.
    void SetPropertyObject(CTKMarkupBuilder* builder, CTKMarkupDependencyProperty* property,
                           CTKMarkupObject* value) override;
    CTKMarkupColumnDefinitionCollection* GetColumnDefinitions() const { return m_columns; }
    CTKMarkupRowDefinitionCollection* GetRowDefinitions() const { return m_rows; }

    static CTKMarkupDependencyProperty* ColumnDefinitionsProperty;
    static CTKMarkupDependencyProperty* RowDefinitionsProperty;
    static CTKMarkupDependencyProperty* ColumnProperty;
    static CTKMarkupDependencyProperty* RowProperty;
    static CTKMarkupDependencyProperty* ColumnSpanProperty;
    static CTKMarkupDependencyProperty* RowSpanProperty;

private:
    CTKMarkupColumnDefinitionCollection* m_columns;
    CTKMarkupRowDefinitionCollection* m_rows;
};

void MarkupOnDefinitionChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs& args);
void MarkupOnGridCellChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs& args);
CTKMarkupObject* MarkupConvertGridLength(CTKMarkupBuilder* builder, CTKMarkupObject* value);
