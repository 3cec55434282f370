// Vector shapes (rectangle, ellipse, line, polyline, polygon, path) and
// their point and geometry values.
#pragma once
#include <vector>

#include "toolkit/markup/MarkupPathGeometry.h"
#include "toolkit/markup/MarkupVisual.h"

class CTKMarkupShape : public CTKMarkupFrameworkElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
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
    static CTKMarkupDependencyProperty* PointsProperty;
};

class CTKMarkupPolyline : public CTKMarkupShape {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupDependencyProperty* PointsProperty;
};

class CTKMarkupRectangle : public CTKMarkupShape {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    static CTKMarkupDependencyProperty* RadiusXProperty;
    static CTKMarkupDependencyProperty* RadiusYProperty;
};

class CTKMarkupEllipse : public CTKMarkupShape {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupLine : public CTKMarkupShape {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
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
    const MarkupRect& GetBounds() const { return bounds; }
    // The points scaled so that the bounds cover (0, 0, width, height); an
    // axis of zero extent stays unchanged.
    std::vector<int32_t> GetStretchedPoints(int32_t width, int32_t height) const;

    std::vector<int32_t> points;  // x, y pairs
    MarkupRect bounds = {0, 0, 0, 0};
};
