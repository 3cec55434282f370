/*
 * Stores path geometry as parallel arrays of points and per-point type flags with integer bounds,
 * and builds it from path markup. MarkupParsePathData runs a one-pass parser that feeds MoveTo,
 * LineTo, BezierTo and CloseFigure calls into a builder, and CreateGeometry copies the builder's
 * arrays into a new geometry. Convert turns a string object into a geometry, or returns null.
 * CreateStretched maps a geometry's points from its bounds onto a width by height box.
 * MarkupParsePointList separately reads integer x,y pairs.
 */
#include "toolkit/markup/MarkupPathGeometry.h"

#include <cmath>
#include <limits>
#include <string>

#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupShapes.h"

int32_t MarkupSaturateToInt(double value)
{
    // NaN gives 0 and out-of-range values clamp, e.g. 3e9 gives INT32_MAX. Otherwise the cast
    // truncates toward zero, which is why callers floor or ceil first.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return (int32_t)value;
}

// ------------------------------------------------------------------ geometry

CTKMarkupPathGeometry::CTKMarkupPathGeometry(const MARKUP_POINTF* points, const uint8_t* types, int32_t count)
{
    // Points and types must each hold count entries; a count of 0 or less leaves both arrays
    // empty.
    if (count > 0) {
        m_points.assign(points, points + count);
        m_types.assign(types, types + count);
    }
    UpdateBounds();
}

void CTKMarkupPathGeometry::UpdateBounds()
{
    // With no points the bounds are all zero.
    if (m_points.empty()) {
        m_bounds = {0, 0, 0, 0};
        return;
    }
    float minX = m_points[0].x, minY = m_points[0].y, maxX = minX, maxY = minY;
    for (const MARKUP_POINTF& p : m_points) {
        minX = std::fmin(minX, p.x);
        minY = std::fmin(minY, p.y);
        maxX = std::fmax(maxX, p.x);
        maxY = std::fmax(maxY, p.y);
    }
    // Minimums are floored and maximums ceiled, so x values 0.5 to 2.25 give integer bounds 0 to
    // 3.
    m_bounds = {MarkupSaturateToInt(std::floor((double)minX)), MarkupSaturateToInt(std::floor((double)minY)),
                MarkupSaturateToInt(std::ceil((double)maxX)), MarkupSaturateToInt(std::ceil((double)maxY))};
}

namespace {

// (v - low) scaled from the extent low..high onto 0..size. Coordinates
// beyond saturated bounds stay inside the box.
float StretchCoordinate(float v, int32_t low, int32_t high, int32_t size)
{
    double extent = (double)high - (double)low;
    // Callers only call this when high differs from low, so extent is never 0. Example: v=5,
    // low=0, high=10, size=200 gives 100.
    double ratio = ((double)v - (double)low) / extent;
    // Written as !(ratio > 0) so that a NaN also becomes 0.
    if (!(ratio > 0)) ratio = 0;
    if (ratio > 1) ratio = 1;
    return (float)(ratio * size);
}

}  // namespace

CTKMarkupPathGeometry* CTKMarkupPathGeometry::CreateStretched(int32_t width, int32_t height) const
{
    // The caller owns the returned copy; the types are copied unchanged.
    CTKMarkupPathGeometry* copy = new CTKMarkupPathGeometry(m_points.data(), m_types.data(), GetCount());
    copy->m_pixelOffsetMode = m_pixelOffsetMode;
    const MarkupRect& b = m_bounds;
    for (MARKUP_POINTF& p : copy->m_points) {
        // An axis with zero extent is left as is, e.g. a vertical line keeps its x.
        if (b.right != b.left) p.x = StretchCoordinate(p.x, b.left, b.right, width);
        if (b.bottom != b.top) p.y = StretchCoordinate(p.y, b.top, b.bottom, height);
    }
    // Recomputed from the moved points, so usually 0 to width and 0 to height.
    copy->UpdateBounds();
    return copy;
}

CTKMarkupObject* CTKMarkupPathGeometry::Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value)
{
    CTKMarkupString* text = MarkupCast<CTKMarkupString>(value);
    // A non-string value or a null builder gives null without parsing.
    if (!text || !builder) return nullptr;
    CTKMarkupPathGeometryBuilder figures;
    // On a parse failure MarkupParsePathData has already raised the error through the builder.
    if (!MarkupParsePathData(builder, figures, text->GetText(), (size_t)text->GetLength())) return nullptr;
    return figures.CreateGeometry();
}

// ------------------------------------------------------------------ builder

void CTKMarkupPathGeometryBuilder::MoveTo(float x, float y)
{
    m_points.push_back({x, y});
    m_types.push_back(kMarkupPathStart);
}

void CTKMarkupPathGeometryBuilder::LineTo(float x, float y)
{
    m_points.push_back({x, y});
    m_types.push_back(kMarkupPathLine);
}

void CTKMarkupPathGeometryBuilder::BezierTo(MARKUP_POINTF control1, MARKUP_POINTF control2, MARKUP_POINTF end)
{
    m_points.push_back(control1);
    m_points.push_back(control2);
    m_points.push_back(end);
    // Three entries of the Bezier type, one each for the two control points and the end point.
    m_types.insert(m_types.end(), 3, kMarkupPathBezier);
}

void CTKMarkupPathGeometryBuilder::CloseFigure()
{
    // The close flag is ORed onto the last point's type; before any point this does nothing.
    if (!m_types.empty()) m_types.back() |= kMarkupPathClose;
}

CTKMarkupPathGeometry* CTKMarkupPathGeometryBuilder::CreateGeometry() const
{
    // Copies into a new geometry; the builder keeps its own arrays.
    return new CTKMarkupPathGeometry(m_points.data(), m_types.data(), (int32_t)m_points.size());
}

// ------------------------------------------------------------------ path language

// One pass over the text: every command and every number consumes at least
// one character, so the figures grow at most linearly with the text.
class CTKMarkupPathParser {
public:
    CTKMarkupPathParser(CTKMarkupPathGeometryBuilder& builder, const wchar_t* text, size_t length)
        : m_builder(builder), m_text(text), m_length(length)
    {
    }

    // Clears the builder first, so it can be reused. Before the first move, "F0" or "F1" tokens
    // are accepted and skipped without being recorded. After that, 'F' is an unknown command.
    // Empty text succeeds with no points.
    bool Parse()
    {
        m_builder.m_points.clear();
        m_builder.m_types.clear();
        bool started = false;
        wchar_t previous = 0;
        for (;;) {
            SkipWhitespace();
            if (m_pos >= m_length) return true;
            wchar_t command = m_text[m_pos++];
            if (!started) {
                if (command == L'F') {
                    SkipWhitespace();
                    if (m_pos >= m_length || (m_text[m_pos] != L'0' && m_text[m_pos] != L'1')) return false;
                    ++m_pos;
                    continue;
                }
                if (command != L'M' && command != L'm') return false;
                started = true;
            }
            if (!Command(command, previous)) return false;
            // Kept so that S and s know whether they follow a curve.
            previous = command;
        }
    }

    size_t Position() const { return m_pos; }

private:
    // Unlike the markup parser's test, this excludes form feed.
    static bool IsWhitespace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }
    static bool StartsNumber(wchar_t c) { return c == L'+' || c == L'-' || c == L'.' || (c >= L'0' && c <= L'9'); }

    void SkipWhitespace()
    {
        while (m_pos < m_length && IsWhitespace(m_text[m_pos])) ++m_pos;
    }

    // Whitespace and at most one comma (when allowed), then a number.
    bool Number(bool commaAllowed, float& value)
    {
        SkipWhitespace();
        if (commaAllowed && m_pos < m_length && m_text[m_pos] == L',') {
            ++m_pos;
            SkipWhitespace();
        }
        // No exponent is read: in "1e5" the 'e' is later taken as a command and fails.
        if (m_pos >= m_length || !StartsNumber(m_text[m_pos])) return false;
        size_t start = m_pos;
        float sign = 1;
        if (m_text[m_pos] == L'+' || m_text[m_pos] == L'-') sign = m_text[m_pos++] == L'-' ? -1.0f : 1.0f;
        float v = 0;
        while (m_pos < m_length && m_text[m_pos] >= L'0' && m_text[m_pos] <= L'9')
            v = v * 10.0f + (float)(m_text[m_pos++] - L'0');
        if (m_pos < m_length && m_text[m_pos] == L'.') {
            ++m_pos;
            float scale = 0.1f;
            while (m_pos < m_length && m_text[m_pos] >= L'0' && m_text[m_pos] <= L'9') {
                v += (float)(m_text[m_pos++] - L'0') * scale;
                scale *= 0.1f;
            }
        }
        // Digit strings too long for a float become infinite. They are rejected with the position
        // reset to the number's start, so the reported error points there.
        if (!std::isfinite(v)) {
            m_pos = start;
            return false;
        }
        value = sign * v;
        return true;
    }

    // x, then y after whitespace and at most one comma; relative to `origin`
    // when `relative`.
    bool Point(bool commaFirst, bool relative, MARKUP_POINTF origin, MARKUP_POINTF& point)
    {
        float x, y;
        if (!Number(commaFirst, x) || !Number(true, y)) return false;
        point = relative ? MARKUP_POINTF{origin.x + x, origin.y + y} : MARKUP_POINTF{x, y};
        // A relative point can overflow even when both numbers are finite.
        return Finite(point);
    }

    static bool Finite(MARKUP_POINTF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

    // True when another number follows (after whitespace and at most one
    // comma); a comma that no number follows is an error.
    bool MoreNumbers(bool& error)
    {
        SkipWhitespace();
        size_t at = m_pos;
        bool comma = false;
        if (m_pos < m_length && m_text[m_pos] == L',') {
            comma = true;
            ++m_pos;
            SkipWhitespace();
        }
        bool more = m_pos < m_length && StartsNumber(m_text[m_pos]);
        if (comma && !more) error = true;
        if (!more && !comma) m_pos = at;
        return more;
    }

    void EnsureFigure()
    {
        // After Z, a drawing command first reopens at the figure start: "M0 0 L5 0 Z L1 1" emits
        // MoveTo(0,0) again before LineTo(1,1).
        if (!m_figureOpen) {
            m_builder.MoveTo(m_figureStart.x, m_figureStart.y);
            m_figureOpen = true;
        }
    }

    bool Command(wchar_t command, wchar_t previous)
    {
        bool relative = command >= L'a' && command <= L'z';
        bool error = false;
        switch (command) {
        case L'M':
        case L'm': {
            MARKUP_POINTF p;
            if (!Point(false, relative, m_current, p)) return false;
            // Extra pairs after a move become lines, each relative to the previous point for m.
            m_current = m_figureStart = p;
            m_builder.MoveTo(p.x, p.y);
            m_figureOpen = true;
            while (MoreNumbers(error)) {
                if (!Point(false, relative, m_current, p)) return false;
                m_current = p;
                m_builder.LineTo(p.x, p.y);
            }
            return !error;
        }
        case L'L':
        case L'l': {
            bool first = true;
            do {
                MARKUP_POINTF p;
                // A comma may come before every pair but the first: "L1,2,3,4" draws two lines.
                if (!Point(!first, relative, m_current, p)) return false;
                first = false;
                EnsureFigure();
                m_current = p;
                m_builder.LineTo(p.x, p.y);
            } while (MoreNumbers(error));
            return !error;
        }
        case L'H':
        case L'h':
        case L'V':
        case L'v': {
            bool first = true;
            bool horizontal = command == L'H' || command == L'h';
            do {
                float v;
                if (!Number(!first, v)) return false;
                first = false;
                MARKUP_POINTF p = m_current;
                // Refers to the one coordinate being set, so the other keeps the current value.
                float& axis = horizontal ? p.x : p.y;
                axis = relative ? axis + v : v;
                if (!Finite(p)) return false;
                EnsureFigure();
                m_current = p;
                m_builder.LineTo(p.x, p.y);
            } while (MoreNumbers(error));
            return !error;
        }
        case L'C':
        case L'c':
        case L'S':
        case L's': {
            bool smooth = command == L'S' || command == L's';
            bool first = true;
            wchar_t before = previous;
            do {
                MARKUP_POINTF start = m_current, c1, c2, end;
                if (!smooth && !Point(!first, relative, start, c1)) return false;
                if (smooth) {
                    bool reflect = before == L'C' || before == L'c' || before == L'S' || before == L's';
                    // The second control point of a preceding C or S is reflected through the
                    // current point: last control (1,1) and current (2,2) give (3,3). Otherwise
                    // the first control point is the current point itself.
                    c1 = reflect ? MARKUP_POINTF{2 * start.x - m_lastControl.x, 2 * start.y - m_lastControl.y} : start;
                    if (!Finite(c1)) return false;
                }
                // The first pair of an S has nothing before it, so no comma is allowed there; for
                // C the comma separates it from c1.
                if (!Point(!(smooth && first), relative, start, c2)) return false;
                if (!Point(true, relative, start, end)) return false;
                first = false;
                before = command;
                EnsureFigure();
                m_builder.BezierTo(c1, c2, end);
                // Relative coordinates in one segment are all measured from its start, not from
                // the previous control point.
                m_lastControl = c2;
                m_current = end;
            } while (MoreNumbers(error));
            return !error;
        }
        case L'Z':
        case L'z':
            EnsureFigure();
            m_builder.CloseFigure();
            // The next relative command is measured from the figure start.
            m_current = m_figureStart;
            m_figureOpen = false;
            return true;
        default:
            return false;
        }
    }

    CTKMarkupPathGeometryBuilder& m_builder;
    const wchar_t* m_text;
    size_t m_length;
    size_t m_pos = 0;
    MARKUP_POINTF m_lastControl = {0, 0};
    MARKUP_POINTF m_current = {0, 0};
    MARKUP_POINTF m_figureStart = {0, 0};
    bool m_figureOpen = false;
};

bool MarkupParsePathData(CTKMarkupBuilder* context, CTKMarkupPathGeometryBuilder& builder, const wchar_t* text,
                         size_t length, size_t* errorPosition)
{
    // Null text is parsed as empty, which succeeds with no figures.
    CTKMarkupPathParser parser(builder, text, text ? length : 0);
    if (parser.Parse()) return true;
    // The position where parsing stopped, in units from the start of the text.
    if (errorPosition) *errorPosition = parser.Position();
    if (context)
        MarkupRaiseBuilderError(L"Unexpected token encountered at position '" + std::to_wstring(parser.Position()) +
                                L"'");
    return false;
}

// ------------------------------------------------------------------ point lists

namespace {

// Spaces, an optional "-", digits ("-" directly before a separator or the
// end reads 0), then one space or comma (consumed) or the end of the text.
bool PointNumber(const wchar_t* text, size_t length, size_t& pos, int32_t& value, wchar_t& separator)
{
    while (pos < length && text[pos] == L' ') ++pos;
    if (pos >= length) return false;
    bool negative = false;
    if (text[pos] == L'-') {
        negative = true;
        ++pos;
    }
    int64_t v = 0;
    size_t digits = 0;
    while (pos < length && text[pos] >= L'0' && text[pos] <= L'9') {
        v = v * 10 + (text[pos++] - L'0');
        // The limit is INT32_MAX + 1, so "-2147483648" fits while "2147483648" is refused further
        // down.
        if (v > (int64_t)INT32_MAX + 1) return false;
        ++digits;
    }
    separator = 0;
    if (pos < length) {
        if (text[pos] != L' ' && text[pos] != L',') return false;
        separator = text[pos++];
    }
    // A lone "-" reads as 0, but a bare separator with no digits fails.
    if (digits == 0 && !negative) return false;
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = (int32_t)v;
    return true;
}

}  // namespace

// Reads x,y pairs: "1,2 3,4" gives {1,2,3,4}. An odd count of numbers fails, as does text ending
// in a comma ("1,2,"); trailing spaces are fine. Null text succeeds only when the length is 0.
bool MarkupParsePointList(const wchar_t* text, size_t length, std::vector<int32_t>& points)
{
    points.clear();
    if (!text) return length == 0;
    size_t pos = 0;
    while (pos < length) {
        int32_t x, y;
        wchar_t separator;
        if (!PointNumber(text, length, pos, x, separator) || !PointNumber(text, length, pos, y, separator))
            return false;
        points.push_back(x);
        points.push_back(y);
        while (pos < length && text[pos] == L' ') ++pos;
        // Only the separator after y is checked, since the loop exits only after a full pair.
        if (pos >= length && separator == L',') return false;
    }
    return true;
}
