// Vector shapes (rectangle, ellipse, line, polyline, polygon, path) and
// their point and geometry values.
#pragma once
#include <vector>

#include "toolkit/markup/MarkupPathGeometry.h"
#include "toolkit/markup/MarkupVisual.h"

// Declares the vector shape elements, all derived from one shape base whose fill, stroke, stroke
// thickness, stretch, dash, line cap and line join properties are static dependency-property
// handles, so the six shape classes share the same entries. Each concrete shape adds its own
// geometry properties, such as points, radii, end points or path data, and overrides
// MeasureOverride and OnRender, both of which take the same drawing-context type. Only the ellipse
// and the line also override HitTestCore. The point collection keeps integer points as flat x, y
// pairs with a stored bounds rectangle, and can produce a copy stretched to a given size.
class CTKMarkupBrush;

// The property handles are static class members rather than per-instance fields, so every derived
// shape reads Fill, Stroke and the other stroke settings through the same entries.
class CTKMarkupShape : public CTKMarkupFrameworkElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    CTKMarkupBrush* GetFill();
    CTKMarkupBrush* GetStroke();
    // StrokeThickness (1 when unset) with a Stroke, else 0.
    int32_t GetStrokeThickness();
    bool IsStretched();
    // A size grown to the available one where it is bounded, with Stretch.
    MarkupSize ApplyStretch(MarkupSize size, int32_t availableWidth, int32_t availableHeight);
    static CTKMarkupDependencyProperty* FillProperty;
    static CTKMarkupDependencyProperty* StrokeProperty;
    static CTKMarkupDependencyProperty* StrokeThicknessProperty;
    static CTKMarkupDependencyProperty* StretchProperty;
    static CTKMarkupDependencyProperty* StrokeDashArrayProperty;
    static CTKMarkupDependencyProperty* StrokeStartLineCapProperty;
    static CTKMarkupDependencyProperty* StrokeEndLineCapProperty;
    static CTKMarkupDependencyProperty* StrokeLineJoinProperty;
};

class CTKMarkupPolygon : public CTKMarkupShape {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    void OnRender(CTKMarkupDrawingContext* dc) override;
    static CTKMarkupDependencyProperty* PointsProperty;
};

class CTKMarkupPolyline : public CTKMarkupShape {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    void OnRender(CTKMarkupDrawingContext* dc) override;
    // Declared separately from CTKMarkupPolygon::PointsProperty, so each of the two classes has
    // its own Points entry.
    static CTKMarkupDependencyProperty* PointsProperty;
};

class CTKMarkupRectangle : public CTKMarkupShape {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    void OnRender(CTKMarkupDrawingContext* dc) override;
    static CTKMarkupDependencyProperty* RadiusXProperty;
    static CTKMarkupDependencyProperty* RadiusYProperty;
};

class CTKMarkupEllipse : public CTKMarkupShape {
public:
    // Unlike the other shapes it declares neither RegisterProperties nor any static property of
    // its own, so it has only the base's properties to work with.
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    void OnRender(CTKMarkupDrawingContext* dc) override;
    CTKMarkupInputElement* HitTestCore(int32_t x, int32_t y) override;
};

class CTKMarkupLine : public CTKMarkupShape {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    void OnRender(CTKMarkupDrawingContext* dc) override;
    CTKMarkupInputElement* HitTestCore(int32_t x, int32_t y) override;
    // The end points, stretched over the render size with Stretch.
    void GetLinePoints(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
    static CTKMarkupDependencyProperty* X1Property;
    static CTKMarkupDependencyProperty* Y1Property;
    static CTKMarkupDependencyProperty* X2Property;
    static CTKMarkupDependencyProperty* Y2Property;
};

class CTKMarkupPath : public CTKMarkupShape {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    void OnRender(CTKMarkupDrawingContext* dc) override;
    static CTKMarkupDependencyProperty* DataProperty;
};

// Integer points of polylines and polygons, with their bounds.
class CTKMarkupPointCollection : public CTKMarkupObject {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    // Point-list text ("0,0 10,20"); none when it does not parse.
    static CTKMarkupObject* Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value);
    void UpdateBounds();
    // Returns the stored field as it is and does not recompute the rectangle from points.
    const MarkupRect& GetBounds() const { return bounds; }
    // The points scaled so that the bounds cover (0, 0, width, height); an
    // axis of zero extent stays unchanged.
    std::vector<int32_t> GetStretchedPoints(int32_t width, int32_t height) const;

    // Point i is held at indices 2i and 2i+1; e.g. the points (0,0) and (10,20) are stored as {0,
    // 0, 10, 20}.
    std::vector<int32_t> points;  // x, y pairs
    // Starts as the empty rectangle at the origin, and GetBounds reports that until something
    // writes this field.
    MarkupRect bounds = {0, 0, 0, 0};
};
