// Path geometries: float points with one type byte each and integer bounds,
// collected by a figure builder (move, line, Bezier, close) and not changed
// afterwards; the path language that fills a builder; the integer point
// lists of polylines and polygons.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/markup/MarkupValues.h"

struct MARKUP_POINTF {
    float x, y;
};

// Point types: 0 starts a figure, 1 ends a line segment, 3 is one of the
// three points of a cubic Bezier segment; 0x80 marks the last point of a
// closed figure.
enum : uint8_t {
    kMarkupPathStart = 0,
    kMarkupPathLine = 1,
    kMarkupPathBezier = 3,
    kMarkupPathClose = 0x80,
};

class CTKMarkupPathGeometry : public CTKMarkupObject {
public:
    CTKMarkupPathGeometry() = default;
    CTKMarkupPathGeometry(const MARKUP_POINTF* points, const uint8_t* types, int32_t count);
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    // Path text into a new geometry; text only. A syntax error is a builder
    // error; without a builder it gives none.
    static CTKMarkupObject* Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value);

    const MARKUP_POINTF* GetPoints() const { return m_points.data(); }
    const uint8_t* GetTypes() const { return m_types.data(); }
    int32_t GetCount() const { return (int32_t)m_points.size(); }
    const MarkupRect& GetBounds() const { return m_bounds; }
    int32_t GetPixelOffsetMode() const { return m_pixelOffsetMode; }
    void SetPixelOffsetMode(int32_t mode) { m_pixelOffsetMode = mode; }
    // A copy scaled so that the bounds cover (0, 0, width, height); an axis
    // of zero extent keeps its coordinates. One reference for the caller.
    CTKMarkupPathGeometry* CreateStretched(int32_t width, int32_t height) const;
    void UpdateBounds();

private:
    std::vector<MARKUP_POINTF> m_points;
    std::vector<uint8_t> m_types;
    MarkupRect m_bounds = {0, 0, 0, 0};
    int32_t m_pixelOffsetMode = 0;
};

class CTKMarkupPathGeometryBuilder {
public:
    CTKMarkupPathGeometryBuilder() = default;
    ~CTKMarkupPathGeometryBuilder() = default;

    void MoveTo(float x, float y);
    void LineTo(float x, float y);
    void BezierTo(MARKUP_POINTF control1, MARKUP_POINTF control2, MARKUP_POINTF end);
    void CornerTo(MARKUP_POINTF control, MARKUP_POINTF end) { BezierTo(control, end, end); }
    void CloseFigure();
    // A new geometry (one reference) holding copies of the figures.
    CTKMarkupPathGeometry* CreateGeometry() const;

    const std::vector<MARKUP_POINTF>& GetPoints() const { return m_points; }
    const std::vector<uint8_t>& GetTypes() const { return m_types; }

private:
    friend class CTKMarkupPathParser;
    std::vector<MARKUP_POINTF> m_points;
    std::vector<uint8_t> m_types;
};

// Parses path text into the builder (emptied first). False on a syntax
// error with `errorPosition` the zero-based index where it stopped; with a
// builder context the error is raised as the builder error "Unexpected token
// encountered at position '%i'".
bool MarkupParsePathData(CTKMarkupBuilder* context, CTKMarkupPathGeometryBuilder& builder, const wchar_t* text,
                         size_t length, size_t* errorPosition = nullptr);

// Integer x, y pairs separated by one space or comma ("0,0 10,20"); false on
// any error, including an integer beyond 32 bits.
bool MarkupParsePointList(const wchar_t* text, size_t length, std::vector<int32_t>& points);

// Float to integer with saturation; NaN gives 0.
int32_t MarkupSaturateToInt(double value);
