// Vector shapes (rectangle, ellipse, line, polyline, polygon, path) and
// their point and geometry values.
#pragma once
#include <vector>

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

// Integer points of polylines and polygons. Their text form comes with the
// shapes' drawing; until then no text converts.
class CTKMarkupPointCollection : public CTKMarkupObject {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    std::vector<int32_t> points;  // x, y pairs
};

// The figures of a path. Their text form (the path language) comes with the
// shapes' drawing; until then no text converts.
class CTKMarkupPathGeometry : public CTKMarkupObject {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};
