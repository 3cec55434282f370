// Grid: a panel of rows and columns; grid lengths and definitions.
#pragma once
#include <vector>

#include "toolkit/markup/MarkupPanels.h"

// A grid length, produced by Convert: a pixel count, a star weight, or auto.
class CTKMarkupGridLength : public CTKMarkupObject {
public:
    // Convert stores value 1 for auto lengths.
    enum Unit { kAuto = 0, kPixel = 1, kStar = 2 };
    CTKMarkupGridLength(double v = 0, int32_t u = kPixel) : value(v), unit(u) {}
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    // "Auto", "*", "2*", "100".
    static CTKMarkupObject* Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value);
    // Pixels for kPixel, the weight for kStar.
    double value;
    int32_t unit;
};

class CTKMarkupDefinitionBase : public CTKMarkupObject {
public:
    // Layout types (bits).
    enum { kLayoutPixel = 1, kLayoutAuto = 2, kLayoutStar = 4 };
    // isColumn makes GetUserSize and its siblings read the Width properties rather than the Height
    // ones.
    explicit CTKMarkupDefinitionBase(bool column = false) : isColumn(column) {}
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;

    // Width or Height; MinWidth or MinHeight (0 when unset); MaxWidth or
    // MaxHeight (unbounded when unset).
    CTKMarkupGridLength* GetUserSize();
    int32_t GetUserMinSize();
    int32_t GetUserMaxSize();
    double GetPreferredSize() const;

    bool isColumn;
    // Lower bound on the definition's size; measure raises it as cells are measured, and the sum
    // of the minimums is the grid's desired size.
    int32_t minSize = 0;
    // One kLayout bit, set by ValidateDefinitionsLayout; cells OR these bits into their masks.
    int32_t layoutType = 0;
    // During measure, holds the clamped pixel length or bound; for a star it holds first the
    // weight, then the resolved share.
    double measureSize = 0;
    // Scratch value reused by several steps: the spread limit, a star's limit per weight and then
    // its running weight sum, and in arrange the final size.
    double sizeCache = 0;
    // Start position along the axis, set by SetFinalSize.
    int32_t finalOffset = 0;
};

class CTKMarkupColumnDefinition : public CTKMarkupDefinitionBase {
public:
    CTKMarkupColumnDefinition() : CTKMarkupDefinitionBase(true) {}
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupDependencyProperty* WidthProperty;
    static CTKMarkupDependencyProperty* MinWidthProperty;
    static CTKMarkupDependencyProperty* MaxWidthProperty;
};

// Row definitions keep the base default of isColumn false.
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
    // These return the user's collections, not the working ones.
    CTKMarkupColumnDefinitionCollection* GetColumnDefinitions() const { return m_columns; }
    CTKMarkupRowDefinitionCollection* GetRowDefinitions() const { return m_rows; }
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;

    // Cell readings: Column and Row 0 when unset (and when negative), spans
    // 1 when unset or not positive.
    static int32_t GetColumn(CTKMarkupObject* element);
    static int32_t GetRow(CTKMarkupObject* element);
    static int32_t GetColumnSpan(CTKMarkupObject* element);
    static int32_t GetRowSpan(CTKMarkupObject* element);
    // The working definitions of the last measure.
    const std::vector<CTKMarkupDefinitionBase*>& GetWorkingColumns() const { return m_workColumns; }
    const std::vector<CTKMarkupDefinitionBase*>& GetWorkingRows() const { return m_workRows; }

    static CTKMarkupDependencyProperty* ColumnDefinitionsProperty;
    static CTKMarkupDependencyProperty* RowDefinitionsProperty;
    static CTKMarkupDependencyProperty* ColumnProperty;
    static CTKMarkupDependencyProperty* RowProperty;
    static CTKMarkupDependencyProperty* ColumnSpanProperty;
    static CTKMarkupDependencyProperty* RowSpanProperty;

private:
    // next links the cells of one group in child order and ends at the empty-group sentinel; the
    // masks are the OR of layoutType over the cell's span.
    struct Cell {
        int32_t column, row, columnSpan, rowSpan, columnMask, rowMask, next;
    };
    // A spanning cell's desired size, held until its whole group is measured; columns chooses the
    // working list.
    struct SpanKey {
        int32_t count, start;
        bool columns;
        int32_t size;
    };
    typedef std::vector<CTKMarkupDefinitionBase*> Definitions;

    void ValidateDefinitionsStructure();
    static void ValidateDefinitionsLayout(Definitions& definitions, bool starsAsAuto);
    void ValidateCells();
    void MeasureCell(CTKMarkupDrawingContext* dc, int index, bool unboundedHeights);
    void MeasureCellsGroup(CTKMarkupDrawingContext* dc, int32_t head, bool ignoreWidths, bool unboundedHeights);
    static void EnsureMinSizeInDefinitionRange(Definitions& definitions, int32_t start, int32_t count, int32_t size);
    static void ResolveStar(Definitions& definitions, int32_t available);
    static void SetFinalSize(Definitions& definitions, int32_t finalSize);
    void ReleaseWorking();

    CTKMarkupColumnDefinitionCollection* m_columns;
    CTKMarkupRowDefinitionCollection* m_rows;
    std::vector<Cell> m_cells;
    // Set by ValidateCells and cleared when measure runs with no definitions; arrange uses the
    // cells only when it is set.
    bool m_hasCells = false;
    // Heads of the four cell groups in m_cells; 0x7FFFFFFF marks an empty group.
    int32_t m_groups[4] = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    // Whether any cell spans a star column; without one, measure skips ResolveStar for columns.
    bool m_starCellsColumns = false;
    bool m_starCellsRows = false;
    // Set when a group 2 cell spans an auto row, which changes the measure order.
    bool m_group3InAutoRows = false;
    // Either the user's collection with an added reference or a private one holding one default
    // definition; ReleaseWorking releases it.
    CTKMarkupDefinitionCollection* m_workColumnCollection = nullptr;
    CTKMarkupDefinitionCollection* m_workRowCollection = nullptr;
    // Raw pointers into the working collections, valid until ReleaseWorking.
    Definitions m_workColumns;
    Definitions m_workRows;
};

// Invalidate the owning grid's measure when a definition or a cell attachment changes.
void MarkupOnDefinitionChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs& args);
void MarkupOnGridCellChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs& args);
CTKMarkupObject* MarkupConvertGridLength(CTKMarkupBuilder* builder, CTKMarkupObject* value);
