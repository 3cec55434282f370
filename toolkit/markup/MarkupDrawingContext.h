// The drawing context through which markup elements draw and measure text,
// and its two back ends: plain GDI (CTKMarkupDeviceContext) and GDI+ with
// anti-aliasing and alpha (CTKMarkupGdiPlusDeviceContext), which falls back
// to GDI operation by operation when GDI+ is missing. Windows side only.
#pragma once
#include <windows.h>

#include <cstdint>

#include "toolkit/markup/MarkupValues.h"

class CTKMarkupBrush;
class CTKMarkupContext;
class CTKMarkupDoubleCollection;
class CTKMarkupFont;
class CTKMarkupPathGeometry;

struct MarkupStrokeStyle {
    int32_t thickness = 0;
    CTKMarkupBrush* brush = nullptr;
    CTKMarkupDoubleCollection* dashArray = nullptr;
    int32_t startCap = 0;
    int32_t endCap = 0;
    int32_t lineJoin = 0;
};

// Top-left vertical, top-left horizontal, top-right horizontal, top-right
// vertical, bottom-right vertical, bottom-right horizontal, bottom-left
// horizontal, bottom-left vertical.
struct MarkupCornerRadii {
    double r[8];
};

// The clip state saved by SaveClipRegion: a region, none, or "no clip".
#define MARKUP_NO_CLIP_REGION (reinterpret_cast<HRGN>(static_cast<intptr_t>(-1)))

class CTKMarkupDeviceContext {
public:
    CTKMarkupDeviceContext(HDC output, HDC attribute);
    virtual ~CTKMarkupDeviceContext();
    virtual void OffsetViewport(POINT point);
    virtual void DrawEllipse(const RECT& rect, const MarkupStrokeStyle* stroke, CTKMarkupBrush* fill);
    virtual void DrawFrame(const RECT& rect, CTKMarkupBrush* brush, const MarkupRect& thickness);
    virtual void FillRectangle(const RECT& rect, CTKMarkupBrush* brush);
    virtual void DrawLine(int x1, int y1, int x2, int y2, const MarkupStrokeStyle* stroke);
    virtual void Polyline(const POINT* points, int count, const MarkupStrokeStyle* stroke);
    virtual void Polygon(const POINT* points, int count, const MarkupStrokeStyle* stroke, CTKMarkupBrush* fill);
    virtual void DrawPath(CTKMarkupPathGeometry* geometry, const MarkupStrokeStyle* stroke, CTKMarkupBrush* fill);
    virtual void FillRoundRectangle(const RECT& rect, CTKMarkupBrush* brush, const MarkupCornerRadii* radii);
    virtual void DrawRoundFrame(const RECT& rect, CTKMarkupBrush* brush, const MarkupRect& thickness,
                                const MarkupCornerRadii* radii);
    virtual void DrawTextLine(const wchar_t* text, int count, const RECT& rect);
    virtual SIZE GetTextExtent(const wchar_t* text, int count);
    virtual void SetTextColor(CTKMarkupBrush* brush);
    virtual void SelectFont(CTKMarkupFont* font);
    virtual void IntersectClipRect(const RECT& rect);
    virtual void GetClipBox(RECT& rect);
    virtual HRGN SaveClipRegion();
    virtual void RestoreClipRegion(HRGN saved);
    virtual HDC GetDC() { return m_output; }
    virtual void ReleaseDC(HDC) {}

    HDC GetAttributeDC() const { return m_attribute; }

protected:
    void FillSolid(const RECT& rect, COLORREF color);
    void FillGradient(const RECT& rect, class CTKMarkupLinearGradientBrush* brush);
    void DrawTextPlaced(const wchar_t* text, int count, const RECT& rect);
    // Characters the font selected in `dc` lacks (Tahoma has no triangle)
    // come from a font of the same size that has them: f(start, count,
    // font) for each run of the text, the font null for the selected one.
    // False when the selected font has every character (no call made).
    template <class F>
    bool ForEachFallbackRun(HDC dc, const wchar_t* text, int count, F f);
    HFONT FallbackFont(HDC dc);

    HDC m_output;
    HDC m_attribute;
    SIZE m_windowExtent;
    SIZE m_viewportExtent;
    HFONT m_savedFont = nullptr;
    HFONT m_fallbackFont = nullptr;  // owned
    HFONT m_fallbackFor = nullptr;   // the font it stands in for
};

class CTKMarkupGdiPlusDeviceContext : public CTKMarkupDeviceContext {
public:
    using CTKMarkupDeviceContext::CTKMarkupDeviceContext;
    void DrawEllipse(const RECT& rect, const MarkupStrokeStyle* stroke, CTKMarkupBrush* fill) override;
    void DrawFrame(const RECT& rect, CTKMarkupBrush* brush, const MarkupRect& thickness) override;
    void FillRectangle(const RECT& rect, CTKMarkupBrush* brush) override;
    void DrawLine(int x1, int y1, int x2, int y2, const MarkupStrokeStyle* stroke) override;
    void Polyline(const POINT* points, int count, const MarkupStrokeStyle* stroke) override;
    void Polygon(const POINT* points, int count, const MarkupStrokeStyle* stroke, CTKMarkupBrush* fill) override;
    void DrawPath(CTKMarkupPathGeometry* geometry, const MarkupStrokeStyle* stroke, CTKMarkupBrush* fill) override;
    virtual void* CreateGraphics();
    virtual void DeleteGraphics(void* graphics);
};

// Loads GDI+ with the first user and unloads it with the last (1 adds a
// user, 0 removes one).
void MarkupGdiPlusAddRef(int add);
// True while GDI+ is loaded and started.
bool MarkupGdiPlusAvailable();

class CTKMarkupDrawingContext {
public:
    // A paint DC without a markup context: GDI+ back end.
    explicit CTKMarkupDrawingContext(HDC output);
    // The render interface's form; no attribute DC means the output DC.
    CTKMarkupDrawingContext(CTKMarkupContext* context, HDC output, HDC attribute);
    // A screen-compatible memory DC of its own, for measuring.
    explicit CTKMarkupDrawingContext(CTKMarkupContext* context);
    virtual ~CTKMarkupDrawingContext();
    virtual bool DisablesLayoutCache() { return false; }
    virtual void DrawTextLine(const wchar_t* text, int count, const RECT& rect);

    void OffsetViewport(POINT point);
    void IntersectClipRect(const RECT& rect);
    HRGN SaveClipRegion();
    void RestoreClipRegion(HRGN saved);
    const RECT& GetClipBox() const { return m_clipBox; }

    void FillRectangle(const RECT& rect, CTKMarkupBrush* brush, const MarkupCornerRadii* radii = nullptr);
    void DrawFrame(const RECT& rect, CTKMarkupBrush* brush, const MarkupRect& thickness,
                   const MarkupCornerRadii* radii = nullptr);
    void DrawRectangle(const RECT& rect, CTKMarkupBrush* brush);
    void FillSolidRect(const RECT& rect, COLORREF color);
    void DrawLine(int x1, int y1, int x2, int y2, const MarkupStrokeStyle* stroke);
    void Polyline(const POINT* points, int count, const MarkupStrokeStyle* stroke);
    void Polygon(const POINT* points, int count, const MarkupStrokeStyle* stroke, CTKMarkupBrush* fill);
    void DrawEllipse(const RECT& rect, const MarkupStrokeStyle* stroke, CTKMarkupBrush* fill);
    void DrawPath(CTKMarkupPathGeometry* geometry, const MarkupStrokeStyle* stroke, CTKMarkupBrush* fill);

    void SetFont(CTKMarkupFont* font);
    SIZE GetTextExtent(const wchar_t* text, int count);
    void SetTextColor(CTKMarkupBrush* brush);

    HDC GetDC() { return m_device->GetDC(); }
    void ReleaseDC(HDC dc) { m_device->ReleaseDC(dc); }
    CTKMarkupContext* GetContext() const { return m_context; }
    CTKMarkupDeviceContext* GetDeviceContext() const { return m_device; }

    // A host that renders inside a deferred window-position batch stores it
    // here; window containers move their windows through it.
    HDWP deferBatch = nullptr;

private:
    void SelectDeviceContext();
    void RefreshClipBox();

    CTKMarkupContext* m_context = nullptr;
    HDC m_output;
    HDC m_attribute;
    CTKMarkupFont* m_font = nullptr;
    RECT m_clipBox = {0, 0, 0, 0};
    bool m_ownsDC = false;
    CTKMarkupDeviceContext* m_device = nullptr;
};

// A layout rectangle as a GDI rectangle.
inline RECT MarkupToRECT(const MarkupRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
