// The GDI+ back end of markup drawing. GdiPlus.dll is loaded by name while
// markup contexts exist and its flat entry points are looked up on first
// use; whenever GDI+ is missing an operation draws with GDI instead.
#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/markup/MarkupBrushes.h"
#include "toolkit/markup/MarkupDrawingContext.h"
#include "toolkit/markup/MarkupGradient.h"
#include "toolkit/markup/MarkupPathGeometry.h"
#include "toolkit/markup/MarkupValues.h"

namespace {

// Two-float point matching the layout of the GDI+ flat API's point type, so the gradient end
// points and shifted path points can be passed by pointer.
struct GpPointF {
    float X, Y;
};
// Startup input passed by pointer to GdiplusStartup; its field order and sizes have to match that
// structure.
struct StartupInput {
    UINT32 version;
    void* debugCallback;
    BOOL suppressBackgroundThread;
    BOOL suppressExternalCodecs;
};

// Each enumerator indexes both kEntryNames and the per-entry caches in MarkupGdiPlusLibrary, so an
// entry added here needs its name at the same position in kEntryNames, before kEntryCount.
enum Entry {
    kStartup, kShutdown, kCreateFromHDC, kCreateFromHDC2, kDeleteGraphics, kSetPageUnit, kSetSmoothingMode,
    kSetPixelOffsetMode, kCreateSolidFill, kCreateLineBrush, kSetLinePresetBlend, kDeleteBrush, kCreatePen1,
    kCreatePen2, kDeletePen, kSetPenDashArray, kSetPenLineJoin, kSetPenStartCap, kSetPenEndCap, kCreatePath2,
    kDeletePath, kDrawEllipse, kFillEllipse, kDrawLineI, kDrawLinesI, kDrawPolygonI, kFillPolygonI,
    kFillRectangleI, kDrawPath, kFillPath, kEntryCount
};

const char* const kEntryNames[kEntryCount] = {
    "GdiplusStartup", "GdiplusShutdown", "GdipCreateFromHDC", "GdipCreateFromHDC2", "GdipDeleteGraphics",
    "GdipSetPageUnit", "GdipSetSmoothingMode", "GdipSetPixelOffsetMode", "GdipCreateSolidFill",
    "GdipCreateLineBrush", "GdipSetLinePresetBlend", "GdipDeleteBrush", "GdipCreatePen1", "GdipCreatePen2",
    "GdipDeletePen", "GdipSetPenDashArray", "GdipSetPenLineJoin", "GdipSetPenStartCap", "GdipSetPenEndCap",
    "GdipCreatePath2", "GdipDeletePath", "GdipDrawEllipse", "GdipFillEllipse", "GdipDrawLineI",
    "GdipDrawLinesI", "GdipDrawPolygonI", "GdipFillPolygonI", "GdipFillRectangleI", "GdipDrawPath",
    "GdipFillPath"};

// Process-wide state shared by every markup context; users counts MarkupGdiPlusAddRef calls, and a
// nonzero token means startup succeeded.
struct MarkupGdiPlusLibrary {
    HMODULE module;
    ULONG_PTR token;
    int users;
    FARPROC entries[kEntryCount];
    // Marks an entry as already looked up, so an export that is missing is searched for once and
    // then stays null.
    bool looked[kEntryCount];
} g_gdiPlus;

// The entry point, looked up the first time; null when missing.
template <class Fn>
Fn Api(Entry e)
{
    // Without a loaded module every entry reads as missing, which sends each drawing method to its
    // GDI path.
    if (!g_gdiPlus.module) return nullptr;
    if (!g_gdiPlus.looked[e]) {
        g_gdiPlus.entries[e] = GetProcAddress(g_gdiPlus.module, kEntryNames[e]);
        g_gdiPlus.looked[e] = true;
    }
    // The cast passes through void* because a direct cast from FARPROC to an unrelated function
    // pointer type is not allowed.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(g_gdiPlus.entries[e]));
}

// Calls an entry point when it exists; a missing one fails (status 1).
template <class... Args>
int Call(Entry e, Args... args)
{
    // The function type is built from the argument types at the call site, so callers cast each
    // argument to its exact parameter type (DWORD, const GpPointF*, int); a mismatched type would
    // call the export with the wrong signature.
    typedef int(WINAPI * Fn)(Args...);
    Fn fn = Api<Fn>(e);
    return fn ? fn(args...) : 1;
}

uint32_t ToArgb(uint32_t abgr)
{
    // Swaps the low and third bytes and keeps the alpha and green bytes, e.g. 0x80112233 becomes
    // 0x80332211.
    return (abgr & 0xFF00FF00u) | ((abgr & 0xFF) << 16) | ((abgr >> 16) & 0xFF);
}

// A GDI+ brush for the markup brush over the rectangle; null when none.
void* CreateBrush(CTKMarkupBrush* brush, double l, double t, double w, double h)
{
    void* result = nullptr;
    if (CTKMarkupSolidColorBrush* solid = MarkupCast<CTKMarkupSolidColorBrush>(brush)) {
        // A solid brush whose colour property is unset paints nothing.
        if (!solid->GetValue(CTKMarkupSolidColorBrush::ColorProperty)) return nullptr;
        if (Call(kCreateSolidFill, (DWORD)ToArgb(solid->GetColor()), &result) != 0) return nullptr;
        return result;
    }
    CTKMarkupLinearGradientBrush* linear = MarkupCast<CTKMarkupLinearGradientBrush>(brush);
    if (!linear) return nullptr;
    MarkupGradient gradient(linear);
    // Gradient start and end are fractions of the rectangle, so start (0,0) and end (1,0) over
    // l=10, w=100 give points x=10 and x=110.
    if (gradient.stops.empty()) return nullptr;
    GpPointF a = {(float)(l + w * gradient.start.x), (float)(t + h * gradient.start.y)};
    GpPointF b = {(float)(l + w * gradient.end.x), (float)(t + h * gradient.end.y)};
    // Coincident end points give no direction for the line brush, so nothing is filled.
    if (a.X == b.X && a.Y == b.Y) return nullptr;
    // GDI+ takes blend positions in 0..1 only: the colours at 0 and 1 come
    // from the stops around them, as the software gradient draws them.
    std::vector<DWORD> colors;
    std::vector<float> positions;
    colors.push_back(ToArgb(gradient.ColorAt(0)));
    positions.push_back(0);
    // Stops at or outside 0 and 1 are dropped here, since ColorAt already supplies the colours at
    // the ends. For example, stops at -0.5, 0.5 and 1.5 give positions 0, 0.5 and 1.
    for (const MarkupGradient::Stop& s : gradient.stops)
        if (s.offset > 0 && s.offset < 1) {
            colors.push_back(ToArgb(s.color));
            positions.push_back((float)s.offset);
        }
    colors.push_back(ToArgb(gradient.ColorAt(1)));
    positions.push_back(1);
    // The two end colours given here are replaced by the preset blend set next, which carries all
    // the colours.
    if (Call(kCreateLineBrush, (const GpPointF*)&a, (const GpPointF*)&b, colors.front(), colors.back(), 3, &result) != 0)
        return nullptr;
    Call(kSetLinePresetBlend, result, (const DWORD*)colors.data(), (const float*)positions.data(), (int)colors.size());
    return result;
}

// A GDI+ pen for the stroke, with any gradient mapped over the given rectangle; the caller deletes
// it, and null means nothing should be stroked.
void* CreatePen(const MarkupStrokeStyle* stroke, double l, double t, double w, double h)
{
    if (!stroke || !stroke->brush) return nullptr;
    void* pen = nullptr;
    float width = (float)stroke->thickness;
    if (CTKMarkupSolidColorBrush* solid = MarkupCast<CTKMarkupSolidColorBrush>(stroke->brush)) {
        // Unlike CreateBrush, a solid stroke brush is used through GetColor without checking
        // whether its colour property is set.
        if (Call(kCreatePen1, (DWORD)ToArgb(solid->GetColor()), width, 0, &pen) != 0) return nullptr;
    } else {
        void* brush = CreateBrush(stroke->brush, l, t, w, h);
        if (!brush) return nullptr;
        int status = Call(kCreatePen2, brush, width, 0, &pen);
        // The temporary brush is deleted whether or not pen creation succeeded, so no path leaks
        // it.
        Call(kDeleteBrush, brush);
        if (status != 0) return nullptr;
    }
    if (stroke->dashArray) {
        const std::vector<float>& values = stroke->dashArray->GetValues();
        // A single dash value means equal dash and gap, e.g. {3} becomes {3, 3}; an empty array
        // leaves the pen solid.
        if (values.size() == 1) {
            float pair[2] = {values[0], values[0]};
            Call(kSetPenDashArray, pen, (const float*)pair, 2);
        } else if (!values.empty()) {
            Call(kSetPenDashArray, pen, values.data(), (int)values.size());
        }
    }
    // Zero join or cap values leave the pen's defaults unchanged.
    if (stroke->lineJoin) Call(kSetPenLineJoin, pen, (int)stroke->lineJoin);
    if (stroke->startCap) Call(kSetPenStartCap, pen, (int)stroke->startCap);
    if (stroke->endCap) Call(kSetPenEndCap, pen, (int)stroke->endCap);
    return pen;
}

// Decides whether a fill can go to the GDI base class instead. A null brush and a solid brush with
// no colour count as opaque, a gradient never does, and a solid colour does only when its top byte
// is 0xFF.
bool IsOpaqueSolid(CTKMarkupBrush* brush)
{
    if (!brush) return true;
    CTKMarkupSolidColorBrush* solid = MarkupCast<CTKMarkupSolidColorBrush>(brush);
    if (!solid) return false;
    return !solid->GetValue(CTKMarkupSolidColorBrush::ColorProperty) || (solid->GetColor() >> 24) == 0xFF;
}

void SetModes(void* g, int smoothing, int pixelOffset)
{
    Call(kSetSmoothingMode, g, smoothing);
    Call(kSetPixelOffsetMode, g, pixelOffset);
}

// Even thicknesses get offset mode 4 and odd ones 0, e.g. thickness 2 gives 4 and thickness 3
// gives 0.
int ParityOffset(int32_t thickness) { return thickness % 2 ? 0 : 4; }

// Smallest rectangle holding every point, with the right and bottom edges on the largest
// coordinates; no points give an all-zero rectangle.
RECT BoundsOf(const POINT* points, int count)
{
    RECT r = {0, 0, 0, 0};
    if (count <= 0) return r;
    r = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, points[i].x);
        r.bottom = std::max(r.bottom, points[i].y);
    }
    return r;
}

double W(const RECT& r) { return (double)r.right - r.left; }
double H(const RECT& r) { return (double)r.bottom - r.top; }

}  // namespace

// Nonzero add takes a reference and zero releases one. The first reference clears the caches,
// loads the DLL and starts GDI+; the last one shuts it down and unloads it.
void MarkupGdiPlusAddRef(int add)
{
    if (add) {
        if (++g_gdiPlus.users != 1) return;
        memset(g_gdiPlus.entries, 0, sizeof g_gdiPlus.entries);
        memset(g_gdiPlus.looked, 0, sizeof g_gdiPlus.looked);
        g_gdiPlus.token = 0;
        g_gdiPlus.module = LoadLibraryW(L"GdiPlus.dll");
        // If startup fails the module stays loaded with token 0, so MarkupGdiPlusAvailable reports
        // false until the last release frees it.
        if (!g_gdiPlus.module) return;
        StartupInput input = {1, nullptr, FALSE, FALSE};
        ULONG_PTR token = 0;
        if (Call(kStartup, &token, (const StartupInput*)&input, (void*)nullptr) == 0) g_gdiPlus.token = token;
        return;
    }
    // Extra releases are ignored, so the count never goes negative.
    if (g_gdiPlus.users <= 0) return;
    if (--g_gdiPlus.users != 0) return;
    if (g_gdiPlus.module) {
        if (g_gdiPlus.token) {
            typedef void(WINAPI * Shutdown)(ULONG_PTR);
            // Shutdown runs only after a successful startup, and always before FreeLibrary unloads
            // the code it calls.
            if (Shutdown fn = Api<Shutdown>(kShutdown)) fn(g_gdiPlus.token);
        }
        FreeLibrary(g_gdiPlus.module);
    }
    // Zeroing the whole state also clears the cached entry points, which point into the freed
    // module.
    memset(&g_gdiPlus, 0, sizeof g_gdiPlus);
}

bool MarkupGdiPlusAvailable() { return g_gdiPlus.token != 0; }

// Each drawing call makes and deletes its own Graphics on the current DC. When the output and
// attribute DCs differ, the attribute DC goes to GdipCreateFromHDC2 as its second handle.
void* CTKMarkupGdiPlusDeviceContext::CreateGraphics()
{
    if (!g_gdiPlus.token || !m_output) return nullptr;
    void* g = nullptr;
    int status = m_output == m_attribute ? Call(kCreateFromHDC, m_output, &g)
                                         : Call(kCreateFromHDC2, m_output, (HANDLE)m_attribute, &g);
    if (status != 0 || !g) return nullptr;
    // These page unit and mode values are the baseline; several drawing methods change the modes
    // again before drawing.
    Call(kSetPageUnit, g, 2);
    SetModes(g, 2, 4);
    return g;
}

void CTKMarkupGdiPlusDeviceContext::DeleteGraphics(void* g)
{
    if (g) Call(kDeleteGraphics, g);
}

void CTKMarkupGdiPlusDeviceContext::FillRectangle(const RECT& r, CTKMarkupBrush* brush)
{
    // Opaque solid fills are left to the GDI base class, and GDI+ is used only for translucent or
    // gradient fills.
    if (IsOpaqueSolid(brush) && m_output) {
        CTKMarkupDeviceContext::FillRectangle(r, brush);
        return;
    }
    void* g = CreateGraphics();
    if (!g) {
        CTKMarkupDeviceContext::FillRectangle(r, brush);
        return;
    }
    // When no brush can be made, nothing is drawn, but the Graphics is still deleted.
    if (void* b = CreateBrush(brush, r.left, r.top, W(r), H(r))) {
        SetModes(g, 1, 4);
        Call(kFillRectangleI, g, b, (int)r.left, (int)r.top, (int)(r.right - r.left), (int)(r.bottom - r.top));
        Call(kDeleteBrush, b);
    }
    DeleteGraphics(g);
}

void CTKMarkupGdiPlusDeviceContext::DrawFrame(const RECT& r, CTKMarkupBrush* brush, const MarkupRect& t)
{
    if (IsOpaqueSolid(brush) && m_output) {
        CTKMarkupDeviceContext::DrawFrame(r, brush, t);
        return;
    }
    void* g = CreateGraphics();
    if (!g) {
        CTKMarkupDeviceContext::DrawFrame(r, brush, t);
        return;
    }
    if (void* b = CreateBrush(brush, r.left, r.top, W(r), H(r))) {
        Call(kSetSmoothingMode, g, 1);
        // The left and right bands span the full height, while the top and bottom bands cover only
        // the inner width between them, so no corner pixel is filled twice. For example, width 100
        // with side thicknesses 2 and 3 gives top and bottom bands 95 wide starting at left+2.
        int w = r.right - r.left, h = r.bottom - r.top, inner = w - t.left - t.right;
        if (t.left > 0) Call(kFillRectangleI, g, b, (int)r.left, (int)r.top, (int)t.left, h);
        if (t.right > 0) Call(kFillRectangleI, g, b, (int)(r.right - t.right), (int)r.top, (int)t.right, h);
        if (t.top > 0) Call(kFillRectangleI, g, b, (int)(r.left + t.left), (int)r.top, inner, (int)t.top);
        if (t.bottom > 0)
            Call(kFillRectangleI, g, b, (int)(r.left + t.left), (int)(r.bottom - t.bottom), inner, (int)t.bottom);
        Call(kDeleteBrush, b);
    }
    DeleteGraphics(g);
}

void CTKMarkupGdiPlusDeviceContext::DrawEllipse(const RECT& r, const MarkupStrokeStyle* stroke, CTKMarkupBrush* fill)
{
    void* g = CreateGraphics();
    if (!g) {
        CTKMarkupDeviceContext::DrawEllipse(r, stroke, fill);
        return;
    }
    SetModes(g, 2, 4);
    // A negative thickness counts as zero, which also skips the stroke below.
    float s = stroke ? (float)std::max(stroke->thickness, 0) : 0.0f;
    // The ellipse is inset by half the stroke so the stroke's outer edge meets r; e.g. r from 0 to
    // 20 with stroke 4 gives x=2, w=16, so the stroke spans 0 to 20.
    float x = r.left + s / 2, y = r.top + s / 2, w = (float)W(r) - s, h = (float)H(r) - s;
    if (fill)
        if (void* b = CreateBrush(fill, r.left, r.top, W(r), H(r))) {
            Call(kFillEllipse, g, b, x, y, w, h);
            Call(kDeleteBrush, b);
        }
    if (s > 0)
        if (void* pen = CreatePen(stroke, r.left, r.top, W(r), H(r))) {
            Call(kDrawEllipse, g, pen, x, y, w, h);
            Call(kDeletePen, pen);
        }
    DeleteGraphics(g);
}

void CTKMarkupGdiPlusDeviceContext::DrawLine(int x1, int y1, int x2, int y2, const MarkupStrokeStyle* stroke)
{
    void* g = CreateGraphics();
    if (!g) {
        CTKMarkupDeviceContext::DrawLine(x1, y1, x2, y2, stroke);
        return;
    }
    SetModes(g, x1 == x2 || y1 == y2 ? 1 : 2, ParityOffset(stroke->thickness));
    // The gradient runs from the first point to the second, so its width and height are negative
    // when the line runs left or up.
    if (void* pen = CreatePen(stroke, x1, y1, (double)x2 - x1, (double)y2 - y1)) {
        Call(kDrawLineI, g, pen, x1, y1, x2, y2);
        Call(kDeletePen, pen);
    }
    DeleteGraphics(g);
}

void CTKMarkupGdiPlusDeviceContext::Polyline(const POINT* points, int count, const MarkupStrokeStyle* stroke)
{
    void* g = CreateGraphics();
    if (!g) {
        CTKMarkupDeviceContext::Polyline(points, count, stroke);
        return;
    }
    SetModes(g, 2, ParityOffset(stroke ? stroke->thickness : 0));
    // Any gradient on the pen is mapped over the bounds of all the points.
    RECT b = BoundsOf(points, count);
    if (void* pen = CreatePen(stroke, b.left, b.top, W(b), H(b))) {
        Call(kDrawLinesI, g, pen, (const POINT*)points, count);
        Call(kDeletePen, pen);
    }
    DeleteGraphics(g);
}

void CTKMarkupGdiPlusDeviceContext::Polygon(const POINT* points, int count, const MarkupStrokeStyle* stroke,
                                            CTKMarkupBrush* fill)
{
    void* g = CreateGraphics();
    if (!g) {
        CTKMarkupDeviceContext::Polygon(points, count, stroke, fill);
        return;
    }
    Call(kSetSmoothingMode, g, 2);
    RECT bounds = BoundsOf(points, count);
    if (fill)
        if (void* b = CreateBrush(fill, bounds.left, bounds.top, W(bounds), H(bounds))) {
            // Fill and stroke each set their own pixel offset mode, since the stroke's depends on
            // its thickness.
            Call(kSetPixelOffsetMode, g, 4);
            Call(kFillPolygonI, g, b, (const POINT*)points, count, 0);
            Call(kDeleteBrush, b);
        }
    if (stroke && stroke->thickness > 0)
        if (void* pen = CreatePen(stroke, bounds.left, bounds.top, W(bounds), H(bounds))) {
            Call(kSetPixelOffsetMode, g, ParityOffset(stroke->thickness));
            Call(kDrawPolygonI, g, pen, (const POINT*)points, count);
            Call(kDeletePen, pen);
        }
    DeleteGraphics(g);
}

void CTKMarkupGdiPlusDeviceContext::DrawPath(CTKMarkupPathGeometry* geometry, const MarkupStrokeStyle* stroke,
                                             CTKMarkupBrush* fill)
{
    // An empty geometry returns before any Graphics is created.
    if (!geometry || geometry->GetCount() == 0) return;
    void* g = CreateGraphics();
    if (!g) {
        CTKMarkupDeviceContext::DrawPath(geometry, stroke, fill);
        return;
    }
    Call(kSetSmoothingMode, g, 2);
    void* path = nullptr;
    // The geometry's points are passed as GpPointF pairs and its types as one byte each, in the
    // same order; if the path cannot be built, nothing is drawn.
    if (Call(kCreatePath2, (const GpPointF*)geometry->GetPoints(), (const BYTE*)geometry->GetTypes(),
             (int)geometry->GetCount(), 0, &path) == 0) {
        const MarkupRect& b = geometry->GetBounds();
        // Fill and stroke gradients map over the geometry's own bounds rather than the bounds of
        // its points.
        double w = (double)b.right - b.left, h = (double)b.bottom - b.top;
        if (fill)
            if (void* brush = CreateBrush(fill, b.left, b.top, w, h)) {
                Call(kSetPixelOffsetMode, g, 4);
                Call(kFillPath, g, brush, path);
                Call(kDeleteBrush, brush);
            }
        if (stroke && stroke->thickness > 0)
            if (void* pen = CreatePen(stroke, b.left, b.top, w, h)) {
                // A geometry with no pixel offset mode of its own is stroked with mode 4.
                const int mode = geometry->GetPixelOffsetMode() ? geometry->GetPixelOffsetMode() : 4;
                // A figure that asks for pixel centres half way between whole
                // coordinates (a rounded frame, whose stroke lies on half
                // coordinates inside its rectangle) is stroked with
                // whole-coordinate centres over the figure moved up and left
                // by half a pixel: the same pixels, but Wine's GDI+ strokes a
                // line on a half coordinate into the pixel after it whatever
                // the offset mode, and whole-coordinate centres land where
                // they should everywhere.
                void* moved = nullptr;
                if (geometry->GetPixelOffsetMode() == 4) {
                    std::vector<GpPointF> points(geometry->GetCount());
                    for (size_t i = 0; i < points.size(); ++i)
                        points[i] = {geometry->GetPoints()[i].x - 0.5f, geometry->GetPoints()[i].y - 0.5f};
                    // If the shifted path cannot be built, the stroke falls back to the original
                    // path with the geometry's mode.
                    if (Call(kCreatePath2, points.data(), (const BYTE*)geometry->GetTypes(), (int)geometry->GetCount(),
                             0, &moved) != 0)
                        moved = nullptr;
                }
                // Mode 3 goes only with the shifted path; the original path always uses the
                // geometry's mode, or 4.
                Call(kSetPixelOffsetMode, g, moved ? 3 : mode);
                Call(kDrawPath, g, pen, moved ? moved : path);
                if (moved) Call(kDeletePath, moved);
                Call(kDeletePen, pen);
            }
        // The original path is deleted only here, after both fill and stroke are done with it.
        Call(kDeletePath, path);
    }
    DeleteGraphics(g);
}
