/*
 * Implements the plain GDI back end and the drawing context that fronts it. The drawing context
 * picks its back end once, at construction: it uses GDI only when its markup context declines
 * GDI+. It forwards each drawing call, holds a reference to the current font, and caches the clip
 * box, refreshing it after every viewport offset and clip change. The GDI back end draws shapes
 * with temporary pens and brushes and fills gradients through a bitmap of the visible part only.
 * It splits text into runs so that missing characters come from a symbol font, and it places text
 * laid out on an attribute DC onto a different output DC.
 */
#include "toolkit/markup/MarkupDrawingContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/markup/MarkupBrushes.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupContextLink.h"
#include "toolkit/markup/MarkupGradient.h"
#include "toolkit/markup/MarkupPathGeometry.h"

namespace {

// GDI objects selected for one drawing call and removed after it.
class ScopedGdiObjects {
public:
    // A pen is created only for a positive thickness with a brush, and a brush only for a fill.
    // Missing ones are replaced by the stock null pen or null brush, so that part of the shape is
    // simply not drawn. Both take the brush's single colour.
    ScopedGdiObjects(HDC dc, const MarkupStrokeStyle* stroke, CTKMarkupBrush* fill) : m_dc(dc)
    {
        if (stroke && stroke->thickness > 0 && stroke->brush)
            m_pen = CreatePen(PS_SOLID, stroke->thickness, stroke->brush->GetColorRef());
        if (fill) m_brush = CreateSolidBrush(fill->GetColorRef());
        m_oldPen = SelectObject(dc, m_pen ? (HGDIOBJ)m_pen : GetStockObject(NULL_PEN));
        m_oldBrush = SelectObject(dc, m_brush ? (HGDIOBJ)m_brush : GetStockObject(NULL_BRUSH));
    }
    // The previous objects are selected back before the created ones are deleted, because GDI
    // objects must not be deleted while they are selected into a DC.
    ~ScopedGdiObjects()
    {
        SelectObject(m_dc, m_oldPen);
        SelectObject(m_dc, m_oldBrush);
        if (m_pen) DeleteObject(m_pen);
        if (m_brush) DeleteObject(m_brush);
    }
    // DrawPath uses these to choose between stroking, filling, both or neither.
    bool HasPen() const { return m_pen != nullptr; }
    bool HasBrush() const { return m_brush != nullptr; }

private:
    HDC m_dc;
    HPEN m_pen = nullptr;
    HBRUSH m_brush = nullptr;
    HGDIOBJ m_oldPen, m_oldBrush;
};

int Truncate(float v) { return MarkupSaturateToInt(v); }

}  // namespace

// ------------------------------------------------------------------ GDI back end

CTKMarkupDeviceContext::CTKMarkupDeviceContext(HDC output, HDC attribute) : m_output(output), m_attribute(attribute)
{
    // Extents default to 1x1, so OffsetViewport scales by one and never divides by zero. They are
    // taken from the DC only when the window extent is non-zero on both axes, and their signs are
    // dropped.
    m_windowExtent = m_viewportExtent = {1, 1};
    if (output) {
        SIZE window, viewport;
        if (GetWindowExtEx(output, &window) && GetViewportExtEx(output, &viewport) && window.cx != 0 &&
            window.cy != 0) {
            m_windowExtent = {std::abs(window.cx), std::abs(window.cy)};
            m_viewportExtent = {std::abs(viewport.cx), std::abs(viewport.cy)};
        }
    }
}

CTKMarkupDeviceContext::~CTKMarkupDeviceContext()
{
    if (m_fallbackFont) DeleteObject(m_fallbackFont);
}

// Returns a symbol font cached for the font currently selected in dc, and rebuilds it whenever
// that font changes. It copies the LOGFONT and replaces only the face name, so size and weight
// match. It returns nullptr when no font is selected or the font cannot be read.
HFONT CTKMarkupDeviceContext::FallbackFont(HDC dc)
{
    HFONT current = (HFONT)GetCurrentObject(dc, OBJ_FONT);
    if (m_fallbackFont && current == m_fallbackFor) return m_fallbackFont;
    if (m_fallbackFont) DeleteObject(m_fallbackFont);
    m_fallbackFont = nullptr;
    m_fallbackFor = current;
    LOGFONTW lf = {};
    if (!current || !GetObjectW(current, sizeof lf, &lf)) return nullptr;
    lstrcpynW(lf.lfFaceName, L"Segoe UI Symbol", LF_FACESIZE);
    m_fallbackFont = CreateFontIndirectW(&lf);
    return m_fallbackFont;
}

template <class F>
bool CTKMarkupDeviceContext::ForEachFallbackRun(HDC dc, const wchar_t* text, int count, F f)
{
    if (!dc || count <= 0) return false;
    std::vector<WORD> glyphs((size_t)count);
    // GGI_MARK_NONEXISTING_GLYPHS makes each character the font lacks come back as 0xFFFF. A
    // failure is treated like a font that has every character.
    if (GetGlyphIndicesW(dc, text, count, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) return false;
    auto missing = [&](int i) { return glyphs[(size_t)i] == 0xFFFF; };
    bool any = false;
    for (int i = 0; i < count && !any; ++i) any = missing(i);
    if (!any) return false;
    HFONT fallback = FallbackFont(dc);
    int start = 0;
    // Splits the text into maximal runs whose characters all lack or all have glyphs. For example,
    // "ab", a missing triangle and "c" give (0, 2, nullptr), (2, 1, fallback) and (3, 1, nullptr).
    // If no fallback font could be made, a lacking run also gets nullptr and uses the selected
    // font.
    while (start < count) {
        const bool lacks = missing(start);
        int end = start + 1;
        while (end < count && missing(end) == lacks) ++end;
        f(start, end - start, lacks ? fallback : nullptr);
        start = end;
    }
    return true;
}

void CTKMarkupDeviceContext::OffsetViewport(POINT p)
{
    if (!m_output) return;
    // The logical offset becomes device units through the viewport-to-window extent ratio, in
    // 64-bit arithmetic. A window extent of 2 and a viewport extent of 1 turn an offset of 10 into
    // 5.
    OffsetViewportOrgEx(m_output, MarkupSaturate((int64_t)m_viewportExtent.cx * p.x / m_windowExtent.cx),
                        MarkupSaturate((int64_t)m_viewportExtent.cy * p.y / m_windowExtent.cy), nullptr);
}

void CTKMarkupDeviceContext::DrawEllipse(const RECT& r, const MarkupStrokeStyle* stroke, CTKMarkupBrush* fill)
{
    ScopedGdiObjects objects(m_output, stroke, fill);
    Ellipse(m_output, r.left, r.top, r.right, r.bottom);
}

void CTKMarkupDeviceContext::DrawFrame(const RECT& r, CTKMarkupBrush* brush, const MarkupRect& t)
{
    // Each side with a positive thickness is a separate filled strip, so each corner is covered by
    // two strips.
    if (t.left > 0) FillRectangle({r.left, r.top, MarkupSaturate((int64_t)r.left + t.left), r.bottom}, brush);
    if (t.right > 0) FillRectangle({MarkupSaturate((int64_t)r.right - t.right), r.top, r.right, r.bottom}, brush);
    if (t.top > 0) FillRectangle({r.left, r.top, r.right, MarkupSaturate((int64_t)r.top + t.top)}, brush);
    if (t.bottom > 0)
        FillRectangle({r.left, MarkupSaturate((int64_t)r.bottom - t.bottom), r.right, r.bottom}, brush);
}

void CTKMarkupDeviceContext::FillSolid(const RECT& r, COLORREF color)
{
    // ExtTextOutW with ETO_OPAQUE and no characters fills the rectangle with the background
    // colour, which is set for the call and then restored.
    COLORREF old = SetBkColor(m_output, color);
    ExtTextOutW(m_output, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(m_output, old);
}

void CTKMarkupDeviceContext::FillRectangle(const RECT& r, CTKMarkupBrush* brush)
{
    if (!m_output) return;
    if (CTKMarkupSolidColorBrush* solid = MarkupCast<CTKMarkupSolidColorBrush>(brush)) {
        // A solid brush with no Color value draws nothing, and brushes other than solid and linear
        // gradient are ignored.
        if (solid->GetValue(CTKMarkupSolidColorBrush::ColorProperty)) FillSolid(r, solid->GetColorRef());
    } else if (CTKMarkupLinearGradientBrush* gradient = MarkupCast<CTKMarkupLinearGradientBrush>(brush)) {
        FillGradient(r, gradient);
    }
}

void CTKMarkupDeviceContext::FillGradient(const RECT& r, CTKMarkupLinearGradientBrush* brush)
{
    MarkupGradient gradient(brush);
    int64_t w = (int64_t)r.right - r.left, h = (int64_t)r.bottom - r.top;
    if (gradient.stops.empty() || w < 1 || h < 1) return;
    // A single stop fills solid, dropping the alpha byte.
    if (gradient.stops.size() == 1) {
        FillSolid(r, gradient.stops[0].color & 0xFFFFFF);
        return;
    }
    // Only the visible part is computed and allocated: a huge rectangle
    // costs what the clip box shows.
    RECT clip;
    if (::GetClipBox(m_output, &clip) == ERROR) return;
    // Clip and rectangle are compared in rectangle-local coordinates. A 100-wide rectangle at x =
    // 0 with a clip from 20 to 60 gives vl = 20 and vr = 60, so a 40-pixel bitmap is drawn at x =
    // 20.
    int64_t vl = std::max<int64_t>(0, (int64_t)clip.left - r.left), vt = std::max<int64_t>(0, (int64_t)clip.top - r.top);
    int64_t vr = std::min<int64_t>(w, (int64_t)clip.right - r.left), vb = std::min<int64_t>(h, (int64_t)clip.bottom - r.top);
    if (vr <= vl || vb <= vt) return;
    int vw = (int)(vr - vl), vh = (int)(vb - vt);
    // The start and end points are fractions of the rectangle's size. A zero-length or non-finite
    // gradient axis draws nothing.
    double sx = gradient.start.x * (double)w, sy = gradient.start.y * (double)h;
    double dx = gradient.end.x * (double)w - sx, dy = gradient.end.y * (double)h - sy;
    double length2 = dx * dx + dy * dy;
    if (!(length2 > 0) || !std::isfinite(length2)) return;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = vw;
    // A negative height makes the DIB top-down, so row j of pixels is screen row r.top + vt + j.
    info.bmiHeader.biHeight = -vh;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(m_output, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) {
        if (dib) DeleteObject(dib);
        return;
    }
    uint32_t* pixels = static_cast<uint32_t*>(bits);
    auto colorAt = [&](int64_t x, int64_t y) {
        // p is the pixel's projection onto the start-to-end axis: 0 at the start and 1 at the end.
        // The swap moves red and blue into the DIB's byte order and drops alpha.
        double p = (((double)x - sx) * dx + ((double)y - sy) * dy) / length2;
        uint32_t c = gradient.ColorAt(p);  // 0xAABBGGRR
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    };
    // A horizontal axis makes the colour depend on x alone, so one row is computed and copied. A
    // vertical axis makes it depend on y alone, so each row is one colour. Only a diagonal axis
    // computes every pixel.
    if (dy == 0) {
        for (int i = 0; i < vw; ++i) pixels[i] = colorAt(vl + i, vt);
        for (int j = 1; j < vh; ++j) std::copy(pixels, pixels + vw, pixels + (size_t)j * vw);
    } else if (dx == 0) {
        for (int j = 0; j < vh; ++j) std::fill(pixels + (size_t)j * vw, pixels + (size_t)(j + 1) * vw, colorAt(vl, vt + j));
    } else {
        for (int j = 0; j < vh; ++j)
            for (int i = 0; i < vw; ++i) pixels[(size_t)j * vw + i] = colorAt(vl + i, vt + j);
    }
    HDC memory = CreateCompatibleDC(m_output);
    if (memory) {
        HGDIOBJ old = SelectObject(memory, dib);
        BitBlt(m_output, (int)(r.left + vl), (int)(r.top + vt), vw, vh, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    DeleteObject(dib);
}

void CTKMarkupDeviceContext::DrawLine(int x1, int y1, int x2, int y2, const MarkupStrokeStyle* stroke)
{
    ScopedGdiObjects objects(m_output, stroke, nullptr);
    MoveToEx(m_output, x1, y1, nullptr);
    LineTo(m_output, x2, y2);
}

void CTKMarkupDeviceContext::Polyline(const POINT* points, int count, const MarkupStrokeStyle* stroke)
{
    ScopedGdiObjects objects(m_output, stroke, nullptr);
    ::Polyline(m_output, points, count);
}

void CTKMarkupDeviceContext::Polygon(const POINT* points, int count, const MarkupStrokeStyle* stroke,
                                     CTKMarkupBrush* fill)
{
    ScopedGdiObjects objects(m_output, stroke, fill);
    ::Polygon(m_output, points, count);
}

void CTKMarkupDeviceContext::DrawPath(CTKMarkupPathGeometry* geometry, const MarkupStrokeStyle* stroke,
                                     CTKMarkupBrush* fill)
{
    if (!geometry || geometry->GetCount() == 0) return;
    ScopedGdiObjects objects(m_output, stroke, fill);
    const MARKUP_POINTF* p = geometry->GetPoints();
    const uint8_t* types = geometry->GetTypes();
    int32_t n = geometry->GetCount();
    BeginPath(m_output);
    for (int32_t i = 0; i < n; ++i) {
        uint8_t type = types[i];
        // The low three bits of each type pick the segment kind; the close flag is tested after
        // the segment is added.
        switch (type & 7) {
        case kMarkupPathStart:
            MoveToEx(m_output, Truncate(p[i].x), Truncate(p[i].y), nullptr);
            break;
        case kMarkupPathBezier:
            // A Bezier takes this point and the next two as one segment and skips past them, so
            // the close flag is then read from the third point. With fewer than two points left,
            // nothing is drawn for it.
            if (i + 2 < n) {
                POINT three[3] = {{Truncate(p[i].x), Truncate(p[i].y)},
                                  {Truncate(p[i + 1].x), Truncate(p[i + 1].y)},
                                  {Truncate(p[i + 2].x), Truncate(p[i + 2].y)}};
                PolyBezierTo(m_output, three, 3);
                i += 2;
                type = types[i];
            }
            break;
        default:
            LineTo(m_output, Truncate(p[i].x), Truncate(p[i].y));
            break;
        }
        if (type & kMarkupPathClose) CloseFigure(m_output);
    }
    EndPath(m_output);
    // Fill and stroke follow the objects that ScopedGdiObjects created; with neither, the path is
    // discarded.
    if (objects.HasBrush() && objects.HasPen())
        StrokeAndFillPath(m_output);
    else if (objects.HasBrush())
        FillPath(m_output);
    else if (objects.HasPen())
        StrokePath(m_output);
    else
        AbortPath(m_output);
}

namespace {

// The rounded-rectangle figure of (l, t, r, b) with the eight radii.
CTKMarkupPathGeometry* RoundFigure(double l, double t, double r, double b, const double* k)
{
    // Each corner is a cubic Bezier from the end of one straight edge to the start of the next.
    // Its first control point lies on the rectangle's corner and its second equals its end point.
    // k follows the order of MarkupCornerRadii, starting with the top-left vertical radius.
    CTKMarkupPathGeometryBuilder f;
    auto P = [](double x, double y) { return MARKUP_POINTF{(float)x, (float)y}; };
    f.MoveTo((float)l, (float)(t + k[0]));
    f.BezierTo(P(l, t), P(l + k[1], t), P(l + k[1], t));
    f.LineTo((float)(r - k[2]), (float)t);
    f.BezierTo(P(r, t), P(r, t + k[3]), P(r, t + k[3]));
    f.LineTo((float)r, (float)(b - k[4]));
    f.BezierTo(P(r, b), P(r - k[5], b), P(r - k[5], b));
    f.LineTo((float)(l + k[6]), (float)b);
    f.BezierTo(P(l, b), P(l, b - k[7]), P(l, b - k[7]));
    f.CloseFigure();
    CTKMarkupPathGeometry* g = f.CreateGeometry();
    g->SetPixelOffsetMode(4);
    return g;
}

}  // namespace

void CTKMarkupDeviceContext::FillRoundRectangle(const RECT& r, CTKMarkupBrush* brush, const MarkupCornerRadii* radii)
{
    if (!radii) {
        FillRectangle(r, brush);
        return;
    }
    MarkupRef<CTKMarkupPathGeometry> g(RoundFigure(r.left, r.top, r.right, r.bottom, radii->r));
    DrawPath(g.Get(), nullptr, brush);
}

void CTKMarkupDeviceContext::DrawRoundFrame(const RECT& r, CTKMarkupBrush* brush, const MarkupRect& t,
                                           const MarkupCornerRadii* radii)
{
    if (!radii) {
        DrawFrame(r, brush, t);
        return;
    }
    // The figure is inset by half the stroke width so that the stroke, whose width is t.left, lies
    // inside r. A thickness of 4 insets by 2 and covers r.left to r.left + 4.
    double inset = t.left / 2.0;
    MarkupRef<CTKMarkupPathGeometry> g(
        RoundFigure(r.left + inset, r.top + inset, r.right - inset, r.bottom - inset, radii->r));
    MarkupStrokeStyle stroke;
    stroke.thickness = t.left;
    stroke.brush = brush;
    DrawPath(g.Get(), &stroke, nullptr);
}

void CTKMarkupDeviceContext::DrawTextLine(const wchar_t* text, int count, const RECT& r)
{
    if (!m_output || count <= 0) return;
    // When output and attribute are one DC, text is drawn run by run. Each run uses its own font
    // and advances x by its own measured width, so fallback characters do not overlap their
    // neighbours. A separate attribute DC goes through DrawTextPlaced instead.
    if (!m_attribute || m_attribute == m_output) {
        int x = r.left;
        const bool split = ForEachFallbackRun(m_output, text, count, [&](int start, int n, HFONT font) {
            HGDIOBJ old = font ? SelectObject(m_output, font) : nullptr;
            ExtTextOutW(m_output, x, r.top, 0, nullptr, text + start, (UINT)n, nullptr);
            SIZE extent = {0, 0};
            GetTextExtentPoint32W(m_output, text + start, n, &extent);
            x += extent.cx;
            if (old) SelectObject(m_output, old);
        });
        if (!split) ExtTextOutW(m_output, r.left, r.top, 0, nullptr, text, (UINT)count, nullptr);
        return;
    }
    DrawTextPlaced(text, count, r);
}

// Text laid out on the attribute DC (a printer, say) drawn on a different
// output DC (its preview): every character lands where the attribute DC put
// it, and each glyph of the output font is centred in its attribute cell.
// Break characters are not drawn; the gap they leave goes into the advance of
// the character before them.
void CTKMarkupDeviceContext::DrawTextPlaced(const wchar_t* text, int count, const RECT& r)
{
    TEXTMETRICW measured = {}, output = {};
    GetTextMetricsW(m_attribute, &measured);
    GetTextMetricsW(m_output, &output);
    UINT align = GetTextAlign(m_attribute);
    int x = r.left;
    POINT current = {0, 0};
    if (align & TA_UPDATECP) {
        GetCurrentPositionEx(m_output, &current);
        x = current.x;
    }
    std::vector<wchar_t> glyphs;
    std::vector<INT> advances;
    glyphs.reserve((size_t)count);
    advances.reserve((size_t)count);
    int64_t position = 0;      // the running pen position from x
    int64_t segmentStart = 0;  // where the text since the last break starts
    int segmentFrom = 0;
    int64_t leading = 0;
    auto addToLast = [&](int64_t delta) {
        if (advances.empty())
            leading += delta;
        else
            advances.back() = MarkupSaturate(advances.back() + delta);
    };
    for (int i = 0; i < count; ++i) {
        wchar_t c = text[i];
        // At a break character, the whole segment since the last break, the break included, is
        // measured on the attribute DC. The difference from the pen position is added to the
        // previous advance, so the break's width, however the attribute DC spaces it, becomes a
        // gap with no glyph.
        if (c == measured.tmBreakChar) {
            SIZE extent = {0, 0};
            GetTextExtentPoint32W(m_attribute, text + segmentFrom, i + 1 - segmentFrom, &extent);
            int64_t next = segmentStart + extent.cx - measured.tmOverhang;
            addToLast(next - position);
            position = segmentStart = next;
            segmentFrom = i + 1;
            continue;
        }
        INT width = 0;
        if (!GetCharWidthW(m_attribute, c, c, &width)) width = measured.tmAveCharWidth;
        int64_t advance = (int64_t)width - measured.tmOverhang;
        INT drawn = 0;
        if (!GetCharWidthW(m_output, c, c, &drawn)) drawn = output.tmAveCharWidth;
        position += advance;
        if (!advances.empty()) {
            // Half the difference between the attribute cell and the output glyph moves into the
            // previous advance. A cell of 10 with a glyph 6 wide gives shift 2: the previous
            // advance grows by 2 and this one becomes 8, which centres the glyph.
            int64_t shift = (advance - ((int64_t)drawn - output.tmOverhang)) / 2;
            advances.back() = MarkupSaturate(advances.back() + shift);
            advance -= shift;
        }
        glyphs.push_back(c);
        advances.push_back(MarkupSaturate(advance));
    }
    // The gap before the first glyph (leading) shifts the start by its full width for left
    // alignment and by half for centred text; right-aligned text keeps x.
    if ((align & (TA_CENTER | TA_RIGHT)) == TA_CENTER)
        x = MarkupSaturate(x + leading / 2);
    else if ((align & (TA_CENTER | TA_RIGHT)) == TA_LEFT)
        x = MarkupSaturate(x + leading);
    if (!glyphs.empty())
        ExtTextOutW(m_output, x, r.top, 0, nullptr, glyphs.data(), (UINT)glyphs.size(), advances.data());
    // With TA_UPDATECP, the current position moves to the end of the placed text.
    if (align & TA_UPDATECP) MoveToEx(m_output, MarkupSaturate(x + position - leading), current.y, nullptr);
}

SIZE CTKMarkupDeviceContext::GetTextExtent(const wchar_t* text, int count)
{
    SIZE size = {0, 0};
    if (!m_attribute) return size;
    // Width is measured on the attribute DC by summing the run widths, and height is that of the
    // tallest run. Without an attribute DC the extent is 0 x 0.
    const bool split = ForEachFallbackRun(m_attribute, text, count, [&](int start, int n, HFONT font) {
        HGDIOBJ old = font ? SelectObject(m_attribute, font) : nullptr;
        SIZE extent = {0, 0};
        GetTextExtentPoint32W(m_attribute, text + start, n, &extent);
        size.cx += extent.cx;
        size.cy = std::max(size.cy, extent.cy);
        if (old) SelectObject(m_attribute, old);
    });
    if (!split) GetTextExtentPoint32W(m_attribute, text, count, &size);
    return size;
}

void CTKMarkupDeviceContext::SetTextColor(CTKMarkupBrush* brush)
{
    // A null brush sets the text colour to 0, which is black.
    if (m_output) ::SetTextColor(m_output, brush ? brush->GetColorRef() : 0);
}

void CTKMarkupDeviceContext::SelectFont(CTKMarkupFont* font)
{
    if (!m_output) return;
    // The font first replaced in the attribute DC is remembered. A null font selects it back into
    // the attribute DC, and into the output DC when that is separate, and then forgets it. The
    // output DC receives each new font only when it is a separate DC.
    if (!font) {
        if (m_savedFont) {
            if (m_attribute != m_output) SelectObject(m_output, m_savedFont);
            SelectObject(m_attribute, m_savedFont);
        }
        m_savedFont = nullptr;
        return;
    }
    if (m_attribute != m_output) SelectObject(m_output, font->GetHandle());
    HGDIOBJ old = SelectObject(m_attribute, font->GetHandle());
    if (!m_savedFont) m_savedFont = (HFONT)old;
}

void CTKMarkupDeviceContext::IntersectClipRect(const RECT& r)
{
    if (m_output) ::IntersectClipRect(m_output, r.left, r.top, r.right, r.bottom);
}

void CTKMarkupDeviceContext::GetClipBox(RECT& r)
{
    r = {0, 0, 0, 0};
    if (m_output) ::GetClipBox(m_output, &r);
}

HRGN CTKMarkupDeviceContext::SaveClipRegion()
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (!region) return nullptr;
    // GetClipRgn returns 1 only when the DC has a clip region; otherwise the sentinel records "no
    // clip", so restoring removes any clip. nullptr means no region could be created.
    if (GetClipRgn(m_output, region) != 1) {
        DeleteObject(region);
        return MARKUP_NO_CLIP_REGION;
    }
    return region;
}

void CTKMarkupDeviceContext::RestoreClipRegion(HRGN saved)
{
    // A real saved region is selected back and then deleted, so each saved region can be restored
    // only once; the sentinel and nullptr own nothing.
    if (!saved) return;
    if (saved == MARKUP_NO_CLIP_REGION) {
        ExtSelectClipRgn(m_output, nullptr, RGN_COPY);
        return;
    }
    ExtSelectClipRgn(m_output, saved, RGN_COPY);
    DeleteObject(saved);
}

// ------------------------------------------------------------------ drawing context

CTKMarkupDrawingContext::CTKMarkupDrawingContext(HDC output) : m_output(output), m_attribute(output)
{
    SelectDeviceContext();
}

CTKMarkupDrawingContext::CTKMarkupDrawingContext(CTKMarkupContext* context, HDC output, HDC attribute)
    : m_context(context), m_output(output), m_attribute(attribute ? attribute : output)
{
    SelectDeviceContext();
}

// The destructor deletes the memory DC this constructor creates.
CTKMarkupDrawingContext::CTKMarkupDrawingContext(CTKMarkupContext* context)
    : m_context(context), m_output(CreateCompatibleDC(nullptr)), m_attribute(m_output), m_ownsDC(true)
{
    SelectDeviceContext();
}

CTKMarkupDrawingContext::~CTKMarkupDrawingContext()
{
    // When a font is held, setting a null font puts back the originally selected font and drops
    // this context's reference before the back end is deleted.
    SetFont(nullptr);
    delete m_device;
    if (m_ownsDC && m_output) DeleteDC(m_output);
}

void CTKMarkupDrawingContext::SelectDeviceContext()
{
    // The plain GDI back end is used only for a markup context that declines GDI+; a drawing
    // context with no markup context always gets the GDI+ one. Transparent background mode keeps
    // text from filling its cell.
    if (m_context && !m_context->UsesGdiPlus())
        m_device = new CTKMarkupDeviceContext(m_output, m_attribute);
    else
        m_device = new CTKMarkupGdiPlusDeviceContext(m_output, m_attribute);
    RefreshClipBox();
    if (m_output) SetBkMode(m_output, TRANSPARENT);
}

void CTKMarkupDrawingContext::RefreshClipBox() { m_device->GetClipBox(m_clipBox); }

void CTKMarkupDrawingContext::OffsetViewport(POINT p)
{
    m_device->OffsetViewport(p);
    RefreshClipBox();
}

void CTKMarkupDrawingContext::IntersectClipRect(const RECT& r)
{
    m_device->IntersectClipRect(r);
    RefreshClipBox();
}

HRGN CTKMarkupDrawingContext::SaveClipRegion() { return m_device->SaveClipRegion(); }

void CTKMarkupDrawingContext::RestoreClipRegion(HRGN saved)
{
    if (!saved) return;
    m_device->RestoreClipRegion(saved);
    RefreshClipBox();
}

void CTKMarkupDrawingContext::FillRectangle(const RECT& r, CTKMarkupBrush* brush, const MarkupCornerRadii* radii)
{
    if (radii)
        m_device->FillRoundRectangle(r, brush, radii);
    else
        m_device->FillRectangle(r, brush);
}

void CTKMarkupDrawingContext::DrawFrame(const RECT& r, CTKMarkupBrush* brush, const MarkupRect& t,
                                        const MarkupCornerRadii* radii)
{
    // A null brush, or a zero thickness on every side, draws nothing.
    if (!brush || (t.left == 0 && t.top == 0 && t.right == 0 && t.bottom == 0)) return;
    if (radii)
        m_device->DrawRoundFrame(r, brush, t, radii);
    else
        m_device->DrawFrame(r, brush, t);
}

void CTKMarkupDrawingContext::DrawRectangle(const RECT& r, CTKMarkupBrush* brush) { DrawFrame(r, brush, {1, 1, 1, 1}); }

void CTKMarkupDrawingContext::FillSolidRect(const RECT& r, COLORREF color)
{
    MarkupRef<CTKMarkupSolidColorBrush> brush(new CTKMarkupSolidColorBrush(color));
    m_device->FillRectangle(r, brush.Get());
}

void CTKMarkupDrawingContext::DrawLine(int x1, int y1, int x2, int y2, const MarkupStrokeStyle* stroke)
{
    // Lines need a positive thickness. Polylines and polygons pass through unchecked, and for them
    // ScopedGdiObjects selects the null pen instead.
    if (stroke && stroke->thickness > 0) m_device->DrawLine(x1, y1, x2, y2, stroke);
}

void CTKMarkupDrawingContext::Polyline(const POINT* points, int count, const MarkupStrokeStyle* stroke)
{
    m_device->Polyline(points, count, stroke);
}

void CTKMarkupDrawingContext::Polygon(const POINT* points, int count, const MarkupStrokeStyle* stroke,
                                      CTKMarkupBrush* fill)
{
    m_device->Polygon(points, count, stroke, fill);
}

void CTKMarkupDrawingContext::DrawEllipse(const RECT& r, const MarkupStrokeStyle* stroke, CTKMarkupBrush* fill)
{
    m_device->DrawEllipse(r, stroke, fill);
}

void CTKMarkupDrawingContext::DrawPath(CTKMarkupPathGeometry* geometry, const MarkupStrokeStyle* stroke,
                                       CTKMarkupBrush* fill)
{
    m_device->DrawPath(geometry, stroke, fill);
}

void CTKMarkupDrawingContext::SetFont(CTKMarkupFont* font)
{
    // Setting the current font again is skipped; otherwise the context holds one reference to the
    // font it has selected.
    if (font == m_font) return;
    m_device->SelectFont(font);
    if (font) font->AddRef();
    if (m_font) m_font->Release();
    m_font = font;
}

SIZE CTKMarkupDrawingContext::GetTextExtent(const wchar_t* text, int count)
{
    return m_device->GetTextExtent(text, count);
}

void CTKMarkupDrawingContext::SetTextColor(CTKMarkupBrush* brush) { m_device->SetTextColor(brush); }

void CTKMarkupDrawingContext::DrawTextLine(const wchar_t* text, int count, const RECT& r)
{
    m_device->DrawTextLine(text, count, r);
}

// ------------------------------------------------------------------ layout links

CTKMarkupDrawingContext* MarkupCreateMeasureContext(CTKMarkupContext* context)
{
    // The returned context owns a memory DC; free it with MarkupDestroyMeasureContext.
    return new CTKMarkupDrawingContext(context);
}

void MarkupDestroyMeasureContext(CTKMarkupDrawingContext* dc) { delete dc; }

// A null context counts as not disabling the layout cache.
bool MarkupDisablesLayoutCache(CTKMarkupDrawingContext* dc) { return dc && dc->DisablesLayoutCache(); }
