// Drawing of the visual tree: the render walk with its clipping, and the
// drawing of panels, borders, images, window containers and shapes.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/mfc/AfxResources.h"
#include "platform/mfc/Gdi.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/WinThemeWrapper.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/markup/MarkupBrushes.h"
#include "toolkit/markup/MarkupControls.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupDrawingContext.h"
// The image element's LoadImage is its own, not the system's macro.
#undef LoadImage
#include "toolkit/markup/MarkupDecorators.h"
#include "toolkit/markup/MarkupPanels.h"
#include "toolkit/markup/MarkupShapes.h"
#include "toolkit/markup/MarkupTextBlock.h"
#include "toolkit/markup/MarkupTextElements.h"

namespace {

// Strict overlap: rectangles that only touch do not intersect, so {0,0,10,10} and {10,0,20,10}
// give false because 10 < 10 fails.
bool Intersects(const MarkupRect& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Where the two do not meet, right and bottom are pulled back to left and top, so the result is
// empty rather than inverted.
RECT Intersect(const RECT& a, const MarkupRect& b)
{
    RECT r = {std::max(a.left, (LONG)b.left), std::max(a.top, (LONG)b.top), std::min(a.right, (LONG)b.right),
              std::min(a.bottom, (LONG)b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

}  // namespace

// Draws in the element's own coordinates: it shifts the viewport by the visual offset, narrows the
// clip, and draws itself, then its children, then its focus visual. It then undoes the clip and
// the viewport in reverse order, so the parent's state is unchanged.
void CTKMarkupUIElement::Render(CTKMarkupDrawingContext* dc)
{
    if (!dc) return;
    int32_t ox = GetVisualOffsetX(), oy = GetVisualOffsetY();
    RECT visible = dc->GetClipBox();
    // The clip box moved into element coordinates: {0,0,100,100} with offset (30,40) becomes
    // {-30,-40,70,60}.
    OffsetRect(&visible, -ox, -oy);
    MarkupRect bounds = GetBounds();
    if (!Intersects(bounds, visible)) {
        // An element outside the visible area gets OnNotRendered instead, which lets a window
        // container hide its window.
        OnNotRendered(dc);
        return;
    }
    MarkupRect clip;
    bool clipped = GetClipRect(clip);
    if (clipped) {
        // A clip of no area, such as {5,5,5,20}, hides the element.
        if (clip.right <= clip.left || clip.bottom <= clip.top) {
            OnNotRendered(dc);
            return;
        }
        visible = Intersect(visible, clip);
        if (!Intersects(bounds, visible)) {
            OnNotRendered(dc);
            return;
        }
    }
    dc->OffsetViewport({ox, oy});
    HRGN saved = nullptr;
    if (clipped) {
        // Saving first lets the parent's region come back after the children, which inherit the
        // narrowed clip.
        saved = dc->SaveClipRegion();
        dc->IntersectClipRect(MarkupToRECT(clip));
    }
    OnRender(dc);
    for (int i = 0, n = GetVisualChildrenCount(); i < n; ++i)
        if (CTKMarkupUIElement* child = MarkupCast<CTKMarkupUIElement>(GetVisualChild(i))) child->Render(dc);
    // After the children, so they cannot cover the focus rectangle.
    if (MarkupBoolValue(this, IsKeyboardFocusedProperty, false)) OnRenderFocusVisual(dc);
    if (saved) dc->RestoreClipRegion(saved);
    dc->OffsetViewport({-ox, -oy});
}

// ------------------------------------------------------------------ panel, border

void CTKMarkupPanel::OnRender(CTKMarkupDrawingContext* dc)
{
    MarkupSize s = GetRenderSize();
    CTKMarkupBrush* background = GetBackground();
    // Filled only when both dimensions are positive and a background is set.
    if (s.cx > 0 && s.cy > 0 && background) dc->FillRectangle({0, 0, s.cx, s.cy}, background);
}

void CTKMarkupBorder::OnRender(CTKMarkupDrawingContext* dc)
{
    MarkupSize s = GetRenderSize();
    CTKMarkupBrush* background = GetBackground();
    CTKMarkupBrush* frame = GetBorderBrush();
    // Nothing to draw for an empty size or when neither brush is set.
    if (s.cx <= 0 || s.cy <= 0 || (!background && !frame)) return;
    CTKMarkupThickness* corners = MarkupCast<CTKMarkupThickness>(GetValue(CornerRadiusProperty));
    CTKMarkupThickness* t = MarkupCast<CTKMarkupThickness>(GetValue(BorderThicknessProperty));
    // A missing thickness counts as zero on every side.
    MarkupRect thickness = t ? MarkupRect{t->left, t->top, t->right, t->bottom} : MarkupRect{0, 0, 0, 0};
    MarkupCornerRadii radii;
    bool rounded = corners && (corners->left || corners->top || corners->right || corners->bottom);
    if (rounded) {
        // Corner radii are read clockwise from the top-left: left, top, right and bottom of the
        // Thickness, each used for both axes of its corner.
        double tl = corners->left, tr = corners->top, br = corners->right, bl = corners->bottom;
        radii = {{tl, tl, tr, tr, br, br, bl, bl}};
    }
    if (frame && (thickness.left || thickness.top || thickness.right || thickness.bottom))
        dc->DrawFrame({0, 0, s.cx, s.cy}, frame, thickness, rounded ? &radii : nullptr);
    if (!background) return;
    // The fill sits inside the frame, with saturated 64-bit subtraction: size 100x40 and thickness
    // 2,3,4,5 give {2,3,96,35}.
    RECT inner = {thickness.left, thickness.top, MarkupSaturate((int64_t)s.cx - thickness.right),
                  MarkupSaturate((int64_t)s.cy - thickness.bottom)};
    if (inner.right <= inner.left || inner.bottom <= inner.top) return;
    if (rounded)
        for (double& r : radii.r) r = std::max(0.0, r - 0.5 * thickness.left);
    dc->FillRectangle(inner, background, rounded ? &radii : nullptr);
}

// ------------------------------------------------------------------ image

CTKMarkupImage::~CTKMarkupImage() { ReleaseImage(); }

void CTKMarkupImage::ReleaseImage()
{
    // Both pointers are cleared, so a second call releases nothing more.
    if (m_image) m_image->InternalRelease();
    if (m_imageManager) m_imageManager->InternalRelease();
    m_image = nullptr;
    m_imageManager = nullptr;
}

MarkupSize CTKMarkupImage::GetImageSize() const
{
    if (!m_image) return {0, 0};
    return {m_image->GetWidth(), m_image->GetHeight()};
}

namespace {

bool StartsWith(const std::wstring& s, const wchar_t* prefix) { return s.compare(0, wcslen(prefix), prefix) == 0; }

// Adds a loaded bitmap to the manager as image 0.
bool AddBitmap(CTKImageManager* manager, HBITMAP bitmap, BOOL alpha)
{
    if (!bitmap) return false;
    BITMAP info = {};
    GetObjectW(bitmap, sizeof info, &info);
    CBitmap holder;
    // The CBitmap owns the handle from here and deletes it when it leaves scope.
    holder.Attach(bitmap);
    UINT id = 0;
    return manager->SetIcons(holder, &id, 1, CSize(info.bmWidth, info.bmHeight), 0, alpha) != FALSE;
}

}  // namespace

void CTKMarkupImage::LoadImage(int32_t availableWidth)
{
    CTKMarkupString* source = MarkupCast<CTKMarkupString>(GetValue(SourceProperty));
    if (!source) return;
    ReleaseImage();
    std::wstring text = source->GetText() ? source->GetText() : L"";
    UINT id = 0;
    if (StartsWith(text, L"file://")) {
        std::wstring path = text.substr(7);
        // Device and network paths are not opened.
        if (path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/'))
            return;
        m_imageManager = new CTKImageManager;
        m_imageManager->SetMaskColor(0x00FF00);
        size_t n = path.size();
        // Case-insensitive match on the last three characters, so X.ICO loads as an icon file.
        if (n >= 3 && _wcsicmp(path.c_str() + n - 3, L"ico") == 0) {
            m_imageManager->SetIconsFromIcoFile(path.c_str(), 0);
        } else {
            BOOL alpha = FALSE;
            AddBitmap(m_imageManager, LoadBitmapFromFile(path.c_str(), &alpha), alpha);
        }
    } else if (StartsWith(text, L"res://")) {
        std::wstring name = text.substr(6);
        LPCWSTR resource = name.c_str();
        // #120 becomes integer resource id 120, cut to 16 bits; a bare # stays a string name.
        if (name.size() > 1 && name[0] == L'#') resource = MAKEINTRESOURCEW((WORD)wcstoul(name.c_str() + 1, nullptr, 10));
        m_imageManager = new CTKImageManager;
        m_imageManager->SetMaskColor(0x00FF00);
        BOOL alpha = FALSE;
        HBITMAP bitmap = LoadBitmapOrPngResource((HMODULE)AfxGetResourceHandle(), resource, &alpha);
        // The application's resource module is searched first, then the overload without one.
        if (!bitmap) bitmap = LoadBitmapOrPngResource(resource, &alpha);
        if (!AddBitmap(m_imageManager, bitmap, alpha)) m_imageManager->SetIconFromResource(resource, 0);
    } else {
        long value = wcstol(text.c_str(), nullptr, 10);
        // Zero, negative or non-numeric text leaves no image.
        if (value <= 0) return;
        id = (UINT)value;
        CTKMarkupContext* context = GetContext();
        // The context's manager wins over the element's; it is shared, so a reference is taken to
        // balance ReleaseImage.
        m_imageManager = context && context->GetImageManager() ? context->GetImageManager() : GetImageManager();
        if (!m_imageManager) return;
        m_imageManager->InternalAddRef();
    }
    m_image = m_imageManager->GetImage(id, availableWidth);
    if (m_image) m_image->InternalAddRef();
}

void CTKMarkupImage::OnRender(CTKMarkupDrawingContext* dc)
{
    if (!m_image) return;
    HDC hdc = dc->GetDC();
    MarkupSize s = GetRenderSize();
    // Drawn from the origin at the render size.
    m_image->Draw(CDC::FromHandle(hdc), CPoint(0, 0), CSize(s.cx, s.cy));
    dc->ReleaseDC(hdc);
}

// ------------------------------------------------------------------ window container

void CTKMarkupWindowContainer::OnRender(CTKMarkupDrawingContext* dc)
{
    if (!m_window || !GetContext()) return;
    // Placed at the element's rectangle in host client coordinates, at the render size, and shown.
    RECT r = GetContext()->GetClientBoundingRect(this);
    MarkupSize s = GetRenderSize();
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER;
    // In a deferred batch the returned handle replaces the batch, as DeferWindowPos may return a
    // new one; otherwise the window moves at once.
    if (dc->deferBatch)
        dc->deferBatch = DeferWindowPos(dc->deferBatch, m_window, nullptr, r.left, r.top, s.cx, s.cy, flags);
    else
        SetWindowPos(m_window, nullptr, r.left, r.top, s.cx, s.cy, flags);
}

void CTKMarkupWindowContainer::OnNotRendered(CTKMarkupDrawingContext*)
{
    // Only hidden; position and size are kept.
    if (m_window)
        SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_NOOWNERZORDER);
}

// ------------------------------------------------------------------ shapes

namespace {

// A dash array that is not a double collection becomes null; caps and join default to 0.
MarkupStrokeStyle StrokeOf(CTKMarkupShape* shape)
{
    MarkupStrokeStyle s;
    s.brush = shape->GetStroke();
    s.thickness = shape->GetStrokeThickness();
    s.dashArray = MarkupCast<CTKMarkupDoubleCollection>(shape->GetValue(CTKMarkupShape::StrokeDashArrayProperty));
    s.startCap = MarkupEnumValue(shape, CTKMarkupShape::StrokeStartLineCapProperty, 0);
    s.endCap = MarkupEnumValue(shape, CTKMarkupShape::StrokeEndLineCapProperty, 0);
    s.lineJoin = MarkupEnumValue(shape, CTKMarkupShape::StrokeLineJoinProperty, 0);
    return s;
}

std::vector<POINT> ToPoints(const std::vector<int32_t>& xy)
{
    // An odd trailing value is dropped: {1,2,3} gives one point (1,2).
    std::vector<POINT> points(xy.size() / 2);
    for (size_t i = 0; i < points.size(); ++i) points[i] = {xy[2 * i], xy[2 * i + 1]};
    return points;
}

}  // namespace

void CTKMarkupRectangle::OnRender(CTKMarkupDrawingContext* dc)
{
    MarkupSize s = GetRenderSize();
    CTKMarkupBrush* fill = GetFill();
    CTKMarkupBrush* stroke = GetStroke();
    if ((!stroke && !fill) || s.cx == 0 || s.cy == 0) return;
    int32_t t = GetStrokeThickness();
    // Radii are capped at half the size left after the stroke: 50x20, thickness 4 and both radii
    // 30 give rx 23 and ry 8.
    double rx = std::min<double>(MarkupIntValue(this, RadiusXProperty, 0), ((double)s.cx - t) / 2);
    double ry = std::min<double>(MarkupIntValue(this, RadiusYProperty, 0), ((double)s.cy - t) / 2);
    MarkupCornerRadii radii = {{ry, rx, rx, ry, ry, rx, rx, ry}};
    const MarkupCornerRadii* r = rx > 0 && ry > 0 ? &radii : nullptr;
    if (fill) {
        // The fill is inset by half the stroke, rounded down: thickness 5 gives {2,2,cx-2,cy-2}.
        int32_t half = t / 2;
        dc->FillRectangle({half, half, MarkupSaturate((int64_t)s.cx - half), MarkupSaturate((int64_t)s.cy - half)},
                          fill, r);
    }
    if (t > 0) dc->DrawFrame({0, 0, s.cx, s.cy}, stroke, {t, t, t, t}, r);
}

void CTKMarkupEllipse::OnRender(CTKMarkupDrawingContext* dc)
{
    if (!GetStroke() && !GetFill()) return;
    MarkupSize s = GetRenderSize();
    MarkupStrokeStyle stroke = StrokeOf(this);
    dc->DrawEllipse({0, 0, s.cx, s.cy}, &stroke, GetFill());
}

void CTKMarkupLine::OnRender(CTKMarkupDrawingContext* dc)
{
    MarkupStrokeStyle stroke = StrokeOf(this);
    if (stroke.thickness <= 0) return;
    int32_t x1, y1, x2, y2;
    GetLinePoints(x1, y1, x2, y2);
    // A line whose four coordinates are all zero is skipped.
    if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) return;
    dc->DrawLine(x1, y1, x2, y2, &stroke);
}

void CTKMarkupPolyline::OnRender(CTKMarkupDrawingContext* dc)
{
    MarkupStrokeStyle stroke = StrokeOf(this);
    CTKMarkupPointCollection* list = MarkupCast<CTKMarkupPointCollection>(GetValue(PointsProperty));
    if (stroke.thickness <= 0 || !list || list->points.empty()) return;
    MarkupSize s = GetRenderSize();
    // A stretched shape scales its points to the render size.
    std::vector<POINT> points = ToPoints(IsStretched() ? list->GetStretchedPoints(s.cx, s.cy) : list->points);
    dc->Polyline(points.data(), (int)points.size(), &stroke);
}

void CTKMarkupPolygon::OnRender(CTKMarkupDrawingContext* dc)
{
    CTKMarkupPointCollection* list = MarkupCast<CTKMarkupPointCollection>(GetValue(PointsProperty));
    // An empty or missing point list draws nothing.
    if ((!GetStroke() && !GetFill()) || !list || list->points.empty()) return;
    MarkupStrokeStyle stroke = StrokeOf(this);
    MarkupSize s = GetRenderSize();
    std::vector<POINT> points = ToPoints(IsStretched() ? list->GetStretchedPoints(s.cx, s.cy) : list->points);
    dc->Polygon(points.data(), (int)points.size(), &stroke, GetFill());
}

void CTKMarkupPath::OnRender(CTKMarkupDrawingContext* dc)
{
    CTKMarkupPathGeometry* data = MarkupCast<CTKMarkupPathGeometry>(GetValue(DataProperty));
    if ((!GetStroke() && !GetFill()) || !data) return;
    MarkupStrokeStyle stroke = StrokeOf(this);
    MarkupSize s = GetRenderSize();
    if (IsStretched()) {
        // The stretched copy is released when this branch ends; the stored geometry is not
        // changed.
        MarkupRef<CTKMarkupPathGeometry> stretched(data->CreateStretched(s.cx, s.cy));
        dc->DrawPath(stretched.Get(), &stroke, GetFill());
    } else {
        dc->DrawPath(data, &stroke, GetFill());
    }
}

// ------------------------------------------------------------------ text block

namespace {

// Redeclares the overlap test above; unnamed namespaces in one file are the same namespace.
bool Intersects(const MarkupRect& a, const RECT& b);

// The Foreground of the element whose own value gives the inline its
// TextDecorations (an Underline span, a Hyperlink through its style).
CTKMarkupBrush* DecorationBrush(CTKMarkupInline* inl)
{
    // Walks from the inline up through its parents to the first with a local TextDecorations value
    // and returns its Foreground if that is a brush; null when none sets one.
    for (CTKMarkupObject* o = inl; o; o = o->GetParent()) {
        if (!o->GetLocalValue(CTKMarkupTextElement::TextDecorationsProperty)) continue;
        return MarkupCast<CTKMarkupBrush>(o->GetValue(CTKMarkupTextElement::ForegroundProperty));
    }
    return nullptr;
}

}  // namespace

// Fills the block background. Then, for each fragment that meets the clip box, it draws the
// inline's background, colour and text, plus a bar for decorations 1 and 2. The text colour is
// reset to null at the end.
void CTKMarkupTextBlock::OnRender(CTKMarkupDrawingContext* dc)
{
    MarkupSize size = GetRenderSize();
    CTKMarkupBrush* background = MarkupCast<CTKMarkupBrush>(GetValue(CTKMarkupTextElement::BackgroundProperty));
    if (background) dc->FillRectangle({0, 0, size.cx, size.cy}, background);
    CTKMarkupContext* context = GetContext() ? GetContext() : dc->GetContext();
    MarkupRef<CTKMarkupSolidColorBrush> defaultBrush(
        new CTKMarkupSolidColorBrush(context ? context->GetDefaultTextColor() : 0));
    CTKMarkupBrush* current = nullptr;
    for (const std::unique_ptr<MarkupTextLine>& line : m_lines)
        for (const MarkupTextFragment& f : line->fragments) {
            MarkupRect r = f.Rect();
            if (!Intersects(r, dc->GetClipBox())) continue;
            CTKMarkupInline* inl = f.inl.Get();
            CTKMarkupBrush* inlineBackground = inl->GetBackground();
            // An inline background equal to the block's is skipped, since the block fill already
            // covers it.
            if (inlineBackground && inlineBackground != background) dc->FillRectangle(MarkupToRECT(r), inlineBackground);
            CTKMarkupBrush* foreground = inl->GetForeground() ? inl->GetForeground() : defaultBrush.Get();
            // The text colour is set only when the brush changes.
            if (foreground != current) {
                dc->SetTextColor(foreground);
                current = foreground;
            }
            inl->RenderRange(dc, r, f.start, f.end);
            int32_t decoration = MarkupEnumValue(inl, CTKMarkupTextElement::TextDecorationsProperty, 0);
            if (decoration != 1 && decoration != 2) continue;
            int64_t D = line->maxDescent, H = line->height, d = f.descent, t = std::max<int64_t>(1, D / 3);
            // r.bottom - d is the fragment's baseline. With r.bottom 20, d 4, D 6 and H 18, t is
            // max(1, 2) = 2. Decoration 1 gives a bar at 18..20; decoration 2 gives 20-4+6-6 = 16,
            // so 16..18.
            int64_t top = decoration == 1 ? r.bottom - d + t : r.bottom - d + D - (H - D) / 2;
            CTKMarkupBrush* bar = DecorationBrush(inl);
            // Falls back to the default text brush when no ancestor's Foreground is a brush.
            if (!bar) bar = defaultBrush.Get();
            dc->FillRectangle({r.left, MarkupSaturate(top), r.right, MarkupSaturate(top + t)}, bar);
        }
    dc->SetTextColor(nullptr);
}

// ------------------------------------------------------------------ buttons

CTKMarkupButtonBase::~CTKMarkupButtonBase()
{
    // Theme data is closed before the wrapper is deleted.
    if (m_theme) {
        m_theme->CloseThemeData();
        delete m_theme;
    }
}

bool CTKMarkupButtonBase::OpenTheme()
{
    // The wrapper is created once; theme data is opened only while it has no handle, against the
    // host window when there is a context.
    if (!m_theme) m_theme = new CTKWinThemeWrapper;
    if (!m_theme->GetHandle()) m_theme->OpenThemeData(GetContext() ? GetContext()->GetHostWindow() : nullptr, L"BUTTON");
    return IsThemed();
}

bool CTKMarkupButtonBase::IsThemed() { return m_theme && m_theme->IsAppThemed(); }

namespace {

// Draws a focus rectangle in white on black on the output DC.
void FocusRect(CTKMarkupDrawingContext* dc, RECT r)
{
    HDC hdc = dc->GetDC();
    // White on black for DrawFocusRect; the previous colours are restored after.
    COLORREF text = SetTextColor(hdc, 0xFFFFFF), back = SetBkColor(hdc, 0);
    DrawFocusRect(hdc, &r);
    SetTextColor(hdc, text);
    SetBkColor(hdc, back);
    dc->ReleaseDC(hdc);
}

MarkupRef<CTKMarkupSolidColorBrush> Solid(COLORREF color) { return MarkupRef<CTKMarkupSolidColorBrush>(new CTKMarkupSolidColorBrush(color)); }

}  // namespace

void CTKMarkupButton::OnRender(CTKMarkupDrawingContext* dc)
{
    MarkupSize s = GetRenderSize();
    RECT r = {0, 0, s.cx, s.cy};
    CTKMarkupBrush* background = MarkupCast<CTKMarkupBrush>(GetValue(BackgroundProperty));
    // Without its own Background, a themed button draws only the theme's part 1 in its base state.
    if (!background && IsThemed()) {
        HDC hdc = dc->GetDC();
        m_theme->DrawThemeBackground(hdc, 1, BaseState(), &r, nullptr);
        dc->ReleaseDC(hdc);
        return;
    }
    COLORREF light, shadow, dark;
    if (background) {
        dc->FillRectangle(r, background);
        // Edge colours come from the HSL lightness l (bits 16-23). Light is halfway from l to 240,
        // shadow is two thirds of l, and dark halves each channel of shadow; l 120 gives 180 and
        // 80.
        DWORD hsl = RGBtoHSL(background->GetColorRef());
        DWORD l = (hsl >> 16) & 0xFF, hs = hsl & 0xFFFF;
        light = HSLtoRGB(hs | (((l + 240) / 2) << 16));
        shadow = HSLtoRGB(hs | ((DWORD)MulDiv((int)l, 2, 3) << 16));
        dark = RGB(GetRValue(shadow) / 2, GetGValue(shadow) / 2, GetBValue(shadow) / 2);
    } else {
        dc->FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
        light = GetSysColor(COLOR_WINDOW);
        shadow = GetSysColor(COLOR_BTNSHADOW);
        dark = GetSysColor(COLOR_3DDKSHADOW);
    }
    // Pressed: a window-frame outline and a shadow one inset by 1, with no raised edges.
    if (IsPressed()) {
        dc->DrawRectangle(r, Solid(GetSysColor(COLOR_WINDOWFRAME)).Get());
        dc->DrawRectangle({1, 1, s.cx - 1, s.cy - 1}, Solid(shadow).Get());
        return;
    }
    MarkupRef<CTKMarkupSolidColorBrush> l = Solid(light), sh = Solid(shadow), d = Solid(dark);
    // Raised edges: light along top and left, shadow just inside bottom and right, dark on the
    // outermost bottom and right.
    dc->FillRectangle({0, 0, s.cx, 1}, l.Get());
    dc->FillRectangle({0, 0, 1, s.cy}, l.Get());
    dc->FillRectangle({1, s.cy - 2, s.cx - 1, s.cy - 1}, sh.Get());
    dc->FillRectangle({s.cx - 2, 1, s.cx - 1, s.cy - 1}, sh.Get());
    dc->FillRectangle({0, s.cy - 1, s.cx - 1, s.cy}, d.Get());
    dc->FillRectangle({s.cx - 1, 0, s.cx, s.cy}, d.Get());
}

void CTKMarkupButton::OnRenderFocusVisual(CTKMarkupDrawingContext* dc)
{
    MarkupSize s = GetRenderSize();
    FocusRect(dc, {3, 3, s.cx - 3, s.cy - 3});
}

void CTKMarkupToggleButton::OnRenderFocusVisual(CTKMarkupDrawingContext* dc)
{
    // Without content nothing is surrounded; the rectangle starts at x 15, right of the
    // 13-pixel-wide glyph.
    if (!GetContent()) return;
    MarkupSize s = GetRenderSize();
    FocusRect(dc, {15, 0, s.cx, s.cy});
}

namespace {

// A 13x13 box at the left, centred vertically: height 40 gives {0,14,13,27}.
RECT GlyphRect(MarkupSize s) { return {0, s.cy / 2 - 6, 13, s.cy / 2 + 7}; }

}  // namespace

void CTKMarkupCheckBox::OnRender(CTKMarkupDrawingContext* dc)
{
    RECT r = GlyphRect(GetRenderSize());
    int32_t checked = GetIsChecked();
    HDC hdc = dc->GetDC();
    if (IsThemed()) {
        int32_t s = BaseState();
        // Theme part 3: base state when unchecked, plus 4 when checked, plus 8 when indeterminate.
        m_theme->DrawThemeBackground(hdc, 3, checked == kTrue ? s + 4 : checked == kIndeterminate ? s + 8 : s, &r,
                                     nullptr);
    } else {
        UINT state = DFCS_BUTTONCHECK;
        if (checked == kTrue) state |= DFCS_CHECKED;
        // Indeterminate draws as a checked three-state box.
        if (checked == kIndeterminate) state |= DFCS_BUTTON3STATE | DFCS_CHECKED;
        if (IsPressed()) state |= DFCS_PUSHED;
        DrawFrameControl(hdc, &r, DFC_BUTTON, state);
    }
    dc->ReleaseDC(hdc);
}

void CTKMarkupRadioButton::OnRender(CTKMarkupDrawingContext* dc)
{
    RECT r = GlyphRect(GetRenderSize());
    // Anything but kFalse counts as checked, so an indeterminate radio button draws checked.
    bool checked = GetIsChecked() != kFalse;
    HDC hdc = dc->GetDC();
    if (IsThemed()) {
        int32_t s = BaseState();
        m_theme->DrawThemeBackground(hdc, 2, checked ? s + 4 : s, &r, nullptr);
    } else {
        UINT state = DFCS_BUTTONRADIO;
        if (checked) state |= DFCS_CHECKED;
        if (IsPressed()) state |= DFCS_PUSHED;
        DrawFrameControl(hdc, &r, DFC_BUTTON, state);
    }
    dc->ReleaseDC(hdc);
}
