/*
 * Gradient fills, colour conversion, scoped GDI selection and off-screen buffering for the
 * toolkit's paint code. GetDrawHelpers owns one CTKDrawHelpers whose constructor binds the
 * "msimg32.dll" entries. A gradient request passes GradientFillGradient, then GradientFillClipped,
 * then GradientFill, which picks a solid fill, the system GradientFill or the banded fill. Two
 * file-level slots hold the GDI32 layout entries once they are looked up. The selection wrappers
 * restore the DC in their destructors, so nested wrappers must be destroyed in reverse order of
 * construction.
 */
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/resources/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// Goes through void* to turn the generic FARPROC into the wanted pointer type; a null module gives
// null without calling GetProcAddress.
template <class F>
F ProcFrom(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

typedef DWORD(WINAPI* GetLayoutProc)(HDC);
typedef DWORD(WINAPI* SetLayoutProc)(HDC, DWORD);

// Looked up once: (void*)-1 until then, null when missing.
void* const kNotLookedUp = reinterpret_cast<void*>(static_cast<INT_PTR>(-1));
void* g_getLayout = kNotLookedUp;
void* g_setLayout = kNotLookedUp;

// The sentinel keeps "not looked up" apart from "missing" (null), so a missing entry is searched
// for once and not on every call; the slot is taken by reference so the result is stored.
void* LayoutEntry(void*& slot, const char* name)
{
    if (slot == kNotLookedUp) {
        HMODULE gdi = ::GetModuleHandleW(L"GDI32.DLL");
        slot = gdi ? reinterpret_cast<void*>(::GetProcAddress(gdi, name)) : nullptr;
    }
    return slot;
}

// TRIVERTEX channels are 16 bits wide, so the byte moves into the high byte: 0xFF becomes 0xFF00,
// 0x80 becomes 0x8000.
COLOR16 Widen(BYTE channel)
{
    return static_cast<COLOR16>(channel << 8);
}

// Returning 0 stops the enumeration, and EnumFontFamiliesEx returns the last value the callback
// gave, so FontExists sees 0 only after a case-insensitive name match.
int CALLBACK FontFamilyMatch(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM wanted)
{
    return _wcsicmp(font->lfFaceName, reinterpret_cast<LPCWSTR>(wanted)) == 0 ? 0 : 1;
}

}  // namespace

// Each entry missing from the library stays null, and its users take their own fallback.
CTKDrawHelpers::CTKDrawHelpers()
    : m_pfnAlphaBlend(nullptr), m_pfnTransparentBlt(nullptr), m_pfnGradientFill(nullptr),
      m_hMsImg32(::LoadLibraryW(L"msimg32.dll"))
{
    if (m_hMsImg32) {
        m_pfnGradientFill = ProcFrom<GradientFillProc>(m_hMsImg32, "GradientFill");
        m_pfnAlphaBlend = ProcFrom<AlphaBlendProc>(m_hMsImg32, "AlphaBlend");
        m_pfnTransparentBlt = ProcFrom<TransparentBltProc>(m_hMsImg32, "TransparentBlt");
    }
}

// The library stays loaded: drawing may still happen during process exit.
CTKDrawHelpers::~CTKDrawHelpers() {}

// A function-local static: built on the first call, so the library is loaded only when drawing
// first needs it.
CTKDrawHelpers* GetDrawHelpers()
{
    static CTKDrawHelpers helpers;
    return &helpers;
}

BOOL CTKDrawHelpers::CallGradientFill(HDC dc, PTRIVERTEX vertices, ULONG vertexCount, PVOID mesh, ULONG meshCount,
                                      ULONG mode)
{
    if (!m_pfnGradientFill) return FALSE;
    return m_pfnGradientFill(dc, vertices, vertexCount, mesh, meshCount, mode);
}

// The checks run in order: an empty rectangle draws nothing; a low-colour device or two equal
// colours get a solid fill in `from`; no GradientFill entry, or a right-to-left DC on Win9x, goes
// to the banded fill.
void CTKDrawHelpers::GradientFill(CDC* dc, LPCRECT rect, COLORREF from, COLORREF to, BOOL horizontal)
{
    if (!dc || !rect || ::IsRectEmpty(rect)) return;
    if (IsLowResolution(dc->m_hDC) || from == to) {
        dc->FillSolidRect(rect, from);
        return;
    }
    if (!m_pfnGradientFill || (IsDCRightToLeft(dc) && GetOSVersionInfo()->IsWin9x())) {
        GradientFillBanded(dc, rect, from, to, horizontal);
        return;
    }
    // The first vertex is the top-left corner in `from`, the second the bottom-right corner in
    // `to`; for RGB(255, 128, 0) the channels become 0xFF00, 0x8000 and 0.
    TRIVERTEX vertices[2] = {
        {rect->left, rect->top, Widen(GetRValue(from)), Widen(GetGValue(from)), Widen(GetBValue(from)), 0},
        {rect->right, rect->bottom, Widen(GetRValue(to)), Widen(GetGValue(to)), Widen(GetBValue(to)), 0},
    };
    // Indices 0 and 1 of the vertex array; the mode decides whether colour runs across or down.
    GRADIENT_RECT mesh = {0, 1};
    CallGradientFill(dc->m_hDC, vertices, 2, &mesh, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

// Draws one-pixel lines only where the clip box meets the rectangle, but takes each line's ratio
// from the whole rectangle, so a clipped part keeps the colours the full gradient has there. With
// width 4, column left gives ratio 1 (all `from`), left + 2 gives 0.5, and the last column gives
// 0.25.
void CTKDrawHelpers::GradientFillBanded(CDC* dc, LPCRECT rect, COLORREF from, COLORREF to, BOOL horizontal)
{
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    // A zero or negative extent becomes 1 so the ratio never divides by zero.
    if (width <= 0) width = 1;
    if (height <= 0) height = 1;
    CRect area;
    dc->GetClipBox(&area);
    // An empty clip box means nothing limits the area, so the rectangle is used whole.
    if (area.IsRectEmpty()) area = *rect;
    else area.IntersectRect(&area, rect);
    if (horizontal) {
        for (int x = area.left; x < area.right; ++x) {
            double ratio = 1.0 - static_cast<double>(x - rect->left) / width;
            dc->FillSolidRect(x, area.top, 1, area.Height(), BlendColors(from, to, ratio));
        }
    } else {
        for (int y = area.top; y < area.bottom; ++y) {
            double ratio = 1.0 - static_cast<double>(y - rect->top) / height;
            dc->FillSolidRect(area.left, y, area.Width(), 1, BlendColors(from, to, ratio));
        }
    }
}

// Draws only the part of the gradient inside `clip`, with the colours the full gradient has at the
// clip edges, so a repaint of one piece matches the rest. With rect 0 to 100 and clip.left 25, the
// start colour is BlendColors(from, to, 0.75).
void CTKDrawHelpers::GradientFillClipped(CDC* dc, LPCRECT rect, COLORREF from, COLORREF to, BOOL horizontal,
                                         LPCRECT clip)
{
    if (!clip) {
        GradientFill(dc, rect, from, to, horizontal);
        return;
    }
    if (!rect) return;
    CRect work(rect);
    COLORREF start = from, end = to;
    if (horizontal) {
        // Across the gradient the clip only narrows the area; the colours do not change along that
        // axis.
        if (clip->top > work.top) work.top = clip->top;
        if (clip->bottom < work.bottom) work.bottom = clip->bottom;
        // A clip wholly outside the rectangle along the gradient draws nothing.
        if (clip->right < work.left || clip->left > work.right) return;
        double width = rect->right - rect->left;
        if (width <= 0) width = 1;
        if (clip->left > rect->left) {
            work.left = clip->left;
            start = BlendColors(from, to, (rect->right - clip->left) / width);
        }
        if (clip->right < rect->right) {
            work.right = clip->right;
            end = BlendColors(from, to, (rect->right - clip->right) / width);
        }
    } else {
        if (clip->left > work.left) work.left = clip->left;
        if (clip->right < work.right) work.right = clip->right;
        if (clip->bottom < work.top || clip->top > work.bottom) return;
        double height = rect->bottom - rect->top;
        if (height <= 0) height = 1;
        if (clip->top > rect->top) {
            work.top = clip->top;
            start = BlendColors(from, to, (rect->bottom - clip->top) / height);
        }
        if (clip->bottom < rect->bottom) {
            work.bottom = clip->bottom;
            end = BlendColors(from, to, (rect->bottom - clip->bottom) / height);
        }
    }
    GradientFill(dc, &work, start, end, horizontal);
}

// A factor of exactly 0.5 is one gradient; any other splits the rectangle in two and meets at the
// blended middle colour, the factor being light's share: 0.8 gives a middle of 80% light and 20%
// dark.
void CTKDrawHelpers::GradientFillGradient(CDC* dc, LPCRECT rect, const CTKPaintManagerColorGradient& gradient,
                                          BOOL horizontal, LPCRECT clip)
{
    if (!rect) return;
    COLORREF light = gradient.clrLight.GetColor(), dark = gradient.clrDark.GetColor();
    if (gradient.m_fGradientFactor == 0.5f) {
        GradientFillClipped(dc, rect, light, dark, horizontal, clip);
        return;
    }
    COLORREF middle = BlendColors(light, dark, gradient.m_fGradientFactor);
    CRect first(rect), second(rect);
    if (horizontal) {
        // The first half takes the extra pixel of an odd extent: width 11 gives 6 then 5.
        first.right = rect->right - (rect->right - rect->left) / 2;
        second.left = first.right;
    } else {
        first.bottom = rect->bottom - (rect->bottom - rect->top) / 2;
        second.top = first.bottom;
    }
    // Both halves get the same clip, so each is clipped on its own.
    GradientFillClipped(dc, &first, light, middle, horizontal, clip);
    GradientFillClipped(dc, &second, middle, dark, horizontal, clip);
}

// The bitmap reaches from (0, 0) to the bottom-right corner, so buffer and target share
// coordinates and no origin is moved.
CTKBufferDC::CTKBufferDC(HDC target, CRect rect) : m_hDestDC(target), m_rect(rect), m_hOldBitmap(nullptr)
{
    CreateBuffer(rect.right, rect.bottom);
}

CTKBufferDC::CTKBufferDC(CPaintDC& paintDC)
    : m_hDestDC(paintDC.m_hDC), m_rect(paintDC.m_ps.rcPaint), m_hOldBitmap(nullptr)
{
    // Each extent is at least 1, so the bitmap is never asked for zero size.
    CreateBuffer(m_rect.right > 0 ? m_rect.right : 1, m_rect.bottom > 0 ? m_rect.bottom : 1);
    if (m_hDC) {
        CRgn clip;
        // SelectClipRgn takes a copy of the region, so the local CRgn may be deleted at the end of
        // the block.
        clip.CreateRectRgnIndirect(&m_rect);
        SelectClipRgn(&clip);
    }
}

void CTKBufferDC::CreateBuffer(int width, int height)
{
    // When the DC cannot be made, m_hDC stays null and the destructor does nothing; when the
    // bitmap cannot be made, m_hOldBitmap stays null.
    if (!Attach(::CreateCompatibleDC(m_hDestDC))) return;
    if (m_bitmap.Attach(::CreateCompatibleBitmap(m_hDestDC, width, height)))
        m_hOldBitmap = ::SelectObject(m_hDC, m_bitmap.m_hObject);
}

// Copies first while the buffer bitmap is still selected, then puts the old bitmap back before
// deleting the buffer bitmap, since a bitmap selected into a DC is not deleted, then deletes the
// DC.
CTKBufferDC::~CTKBufferDC()
{
    if (!m_hDC) return;
    if (m_hDestDC)
        ::BitBlt(m_hDestDC, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), m_hDC, m_rect.left, m_rect.top,
                 SRCCOPY);
    if (m_hOldBitmap) ::SelectObject(m_hDC, m_hOldBitmap);
    m_bitmap.DeleteObject();
    DeleteDC();
}

// The bitmap is only the rectangle's size; moving the viewport by (-left, -top) maps the target
// point (left, top) to bitmap pixel (0, 0). With rect (100, 50)-(300, 90) the bitmap is 200 by 40.
CTKBufferDCEx::CTKBufferDCEx(HDC target, const CRect& rect)
    : m_hDestDC(target), m_hBitmap(nullptr), m_left(rect.left), m_top(rect.top), m_right(rect.right),
      m_bottom(rect.bottom), m_hOldBitmap(nullptr)
{
    if (!Attach(::CreateCompatibleDC(target))) return;
    m_hBitmap = ::CreateCompatibleBitmap(target, rect.Width(), rect.Height());
    if (m_hBitmap) m_hOldBitmap = ::SelectObject(m_hDC, m_hBitmap);
    ::SetViewportOrgEx(m_hDC, -m_left, -m_top, nullptr);
}

// The origin goes back to 0 first, so the BitBlt source (0, 0) means bitmap pixel (0, 0) and not a
// point shifted by the rectangle's corner.
CTKBufferDCEx::~CTKBufferDCEx()
{
    if (!m_hDC) return;
    ::SetViewportOrgEx(m_hDC, 0, 0, nullptr);
    ::BitBlt(m_hDestDC, m_left, m_top, m_right - m_left, m_bottom - m_top, m_hDC, 0, 0, SRCCOPY);
    if (m_hOldBitmap) ::SelectObject(m_hDC, m_hOldBitmap);
    if (m_hBitmap) ::DeleteObject(m_hBitmap);
    DeleteDC();
}

CTKCompatibleDC::CTKCompatibleDC(CDC* dc, CBitmap* bitmap)
    : CTKCompatibleDC(dc, bitmap ? static_cast<HBITMAP>(bitmap->m_hObject) : nullptr)
{
}

// A null dc makes a memory DC compatible with the screen, which GetTopLeftPixel relies on.
CTKCompatibleDC::CTKCompatibleDC(CDC* dc, HBITMAP bitmap) : m_hOldBitmap(nullptr)
{
    CreateCompatibleDC(dc);
    if (m_hDC) m_hOldBitmap = ::SelectObject(m_hDC, bitmap);
}

// Deselecting the caller's bitmap lets the caller delete it or select it elsewhere afterwards.
CTKCompatibleDC::~CTKCompatibleDC()
{
    if (m_hDC && m_hOldBitmap) ::SelectObject(m_hDC, m_hOldBitmap);
    DeleteDC();
}

// -1 in m_clrOldTextColor means no colour has been saved yet.
CTKFontDC::CTKFontDC(CDC* dc, CFont* font) : m_pDC(dc), m_pOldFont(nullptr), m_clrOldTextColor((COLORREF)-1)
{
    if (font) SetFont(font);
}

CTKFontDC::~CTKFontDC()
{
    ReleaseFont();
    ReleaseColor();
}

// Only the first call records a previous font; later calls do not overwrite it, so ReleaseFont
// goes back to the font in use before the wrapper. When the font is already current, that font
// itself is recorded.
void CTKFontDC::SetFont(CFont* font)
{
    if (!m_pDC || !font) return;
    // Selecting a font costs its realisation, even the one already in use:
    // it is selected, and the first one put back, only where they differ.
    if (font->m_hObject && ::GetCurrentObject(m_pDC->GetSafeHdc(), OBJ_FONT) == font->m_hObject) {
        if (!m_pOldFont) m_pOldFont = font;
        return;
    }
    CFont* old = m_pDC->SelectObject(font);
    if (!m_pOldFont) m_pOldFont = old;
}

// Only the colour before the first change is kept, so several changes still end at the original
// colour.
void CTKFontDC::SetColor(COLORREF color)
{
    if (!m_pDC) return;
    COLORREF old = m_pDC->SetTextColor(color);
    if (m_clrOldTextColor == (COLORREF)-1) m_clrOldTextColor = old;
}

// Reselects only when the saved font is not already current, then clears the record so a later
// call, such as the destructor's after an explicit release, does nothing.
void CTKFontDC::ReleaseFont()
{
    if (!m_pOldFont) return;
    if (m_pDC && ::GetCurrentObject(m_pDC->GetSafeHdc(), OBJ_FONT) != m_pOldFont->m_hObject)
        m_pDC->SelectObject(m_pOldFont);
    m_pOldFont = nullptr;
}

void CTKFontDC::ReleaseColor()
{
    if (m_clrOldTextColor == (COLORREF)-1) return;
    if (m_pDC) m_pDC->SetTextColor(m_clrOldTextColor);
    m_clrOldTextColor = (COLORREF)-1;
}

CTKPenDC::CTKPenDC(CDC* dc, CPen* pen) : m_hDC(dc ? dc->m_hDC : nullptr), m_hOldPen(nullptr)
{
    if (m_hDC) m_hOldPen = ::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr);
}

// The destructor body puts the old pen back before the m_pen member is destroyed, so the pen of
// its own is never still selected when it goes.
CTKPenDC::CTKPenDC(HDC dc, COLORREF color) : m_hDC(dc), m_hOldPen(nullptr)
{
    m_pen.CreatePen(PS_SOLID, 1, color);
    if (m_hDC) m_hOldPen = ::SelectObject(m_hDC, m_pen.m_hObject);
}

// The original pen is put back before the own pen is deleted; selecting the new pen then returns
// that original again, so m_hOldPen still holds the pen in use before the wrapper.
void CTKPenDC::SetColor(COLORREF color)
{
    if (!m_hDC) return;
    if (m_hOldPen) ::SelectObject(m_hDC, m_hOldPen);
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 1, color);
    m_hOldPen = ::SelectObject(m_hDC, m_pen.m_hObject);
}

CTKPenDC::~CTKPenDC()
{
    if (m_hDC && m_hOldPen) ::SelectObject(m_hDC, m_hOldPen);
}

CTKBrushDC::CTKBrushDC(HDC dc, COLORREF color) : m_hDC(dc), m_hOldBrush(nullptr)
{
    m_brush.CreateSolidBrush(color);
    if (m_hDC) m_hOldBrush = ::SelectObject(m_hDC, m_brush.m_hObject);
}

CTKBrushDC::~CTKBrushDC()
{
    if (m_hDC && m_hOldBrush) ::SelectObject(m_hDC, m_hOldBrush);
}

// Screen coordinates; a null or destroyed window leaves the rectangle as CRect built it.
WindowRect::WindowRect(HWND hWnd)
{
    if (hWnd && ::IsWindow(hWnd)) ::GetWindowRect(hWnd, this);
}

WindowRect::WindowRect(const CWnd* wnd) : WindowRect(wnd ? wnd->m_hWnd : nullptr) {}

ClientRect::ClientRect(HWND hWnd)
{
    if (hWnd && ::IsWindow(hWnd)) ::GetClientRect(hWnd, this);
}

ClientRect::ClientRect(const CWnd* wnd) : ClientRect(wnd ? wnd->m_hWnd : nullptr) {}

// Reads through a temporary memory DC; the wrapper deselects the bitmap on return, so the caller's
// bitmap is left unselected.
COLORREF BitmapIconConverter::GetTopLeftPixel() const
{
    if (!m_hBitmap) return (COLORREF)-1;
    CTKCompatibleDC dc(nullptr, m_hBitmap);
    return dc.GetPixel(0, 0);
}

// A one-image list of the bitmap's size, masked by the top-left colour; the icon is a new object,
// while the list is freed when the CImageList goes out of scope.
HICON BitmapIconConverter::ToIcon() const
{
    if (!m_hBitmap) return nullptr;
    BITMAP bm = {};
    if (!::GetObjectW(m_hBitmap, sizeof bm, &bm) || bm.bmWidth == 0 || bm.bmHeight == 0) return nullptr;
    CImageList list;
    if (!list.Create(bm.bmWidth, bm.bmHeight, ILC_COLOR24 | ILC_MASK, 0, 1)) return nullptr;
    list.Add(m_hBitmap, GetTopLeftPixel());
    return ImageList_GetIcon(list.m_hImageList, 0, ILD_NORMAL);
}

// Ratio 1 gives a, 0 gives b; with a channel 200, b 100 and ratio 0.25: 200 x 0.25 + 100 x 0.75 =
// 125.
COLORREF BlendColors(COLORREF a, COLORREF b, double ratio)
{
    auto mix = [ratio](int ca, int cb) {
        int v = static_cast<int>(ca * ratio + cb * (1.0 - ratio));
        return std::min(v, 255);
    };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

DWORD RGBtoHSL(COLORREF color)
{
    int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    int max = std::max({r, g, b}), min = std::min({r, g, b});
    int sum = max + min;
    int l = (sum + 1) / 2;
    int hue, saturation;
    if (max == min) {
        // A grey has no hue; 255 rescales to 239 below, and saturation is 0.
        hue = 255;
        saturation = 0;
    } else {
        int delta = max - min;
        saturation = l < 127 ? ((delta + 1) * 256) / sum : (delta * 256) / (512 - sum);
        if (r == max) hue = ((g - b) * 256) / delta;
        else if (g == max) hue = ((b - r) * 256) / delta + 512;
        else hue = ((r - g) * 256) / delta + 1024;
        hue /= 6;
        if (hue < 0) hue += 256;
    }
    hue = std::min(hue * 239 / 255, 239);
    saturation = std::min(saturation * 240 / 255, 240);
    l = std::min(l * 240 / 255, 240);
    return static_cast<DWORD>(hue | saturation << 8 | l << 16);
}

// Rescales to 0 to 255 and keeps m1 and m2 multiplied by 255 so the arithmetic stays integer. Hue
// 0, saturation 239, lightness 120 gives s 253, l 127, m2 64516, m1 254, and channels 253, 0, 0.
COLORREF HSLtoRGB(DWORD hsl)
{
    int h = static_cast<int>(hsl & 0xFF) * 255 / 239;
    int s = static_cast<int>((hsl >> 8) & 0xFF) * 255 / 240;
    int l = static_cast<int>((hsl >> 16) & 0xFF) * 255 / 240;
    // Zero saturation is grey: all three channels equal the lightness.
    if (s == 0) return RGB(std::min(l, 255), std::min(l, 255), std::min(l, 255));
    int m2 = l <= 127 ? l * (s + 255) : (l + s - l * s / 255) * 255;
    int m1 = l * 510 - m2;
    auto channel = [m1, m2](int t) {
        if (t < 0) t += 255;
        else if (t > 255) t -= 255;
        int step = (m2 - m1) / 255;
        int v;
        if (6 * t < 255) v = (m1 + step * t * 6) / 255;
        else if (2 * t < 255) v = m2 / 255;
        else if (3 * t < 510) v = (m1 + step * (170 - t) * 6) / 255;
        else v = m1 / 255;
        return std::min(v, 255);
    };
    return RGB(channel(h + 85), channel(h), channel(h - 85));
}

// factor -0.5 with rim a and fill b gives the point halfway from rim to fill; a positive factor
// blends the same way toward the pixel already on the device.
void BlendPixelColor(CDC* dc, int x, int y, COLORREF a, COLORREF b, double factor)
{
    COLORREF other = factor < 0 ? b : dc->GetPixel(x, y);
    double f = std::fabs(factor);
    auto channel = [f](int from, int to) { return static_cast<int>(from + f * (to - from)); };
    dc->SetPixel(x, y,
                 RGB(channel(GetRValue(a), GetRValue(other)), channel(GetGValue(a), GetGValue(other)),
                     channel(GetBValue(a), GetBValue(other))));
}

// The centre sits on the pixel grid's middle; pixels within 1 of the radius blend, inside
// (negative d - radius) toward fill and outside toward the background, and pixels beyond radius +
// 1 stay untouched. A 10-pixel rect gives centre 4.5 and radius 4.25.
void DrawSmoothDisc(CDC* dc, const CRect& rect, COLORREF rim, COLORREF fill)
{
    double cx = (rect.left + rect.right - 1) / 2.0, cy = (rect.top + rect.bottom - 1) / 2.0;
    double radius = (rect.right - rect.left - 1) / 2.0 - 0.25;
    for (int j = rect.top; j < rect.bottom; ++j)
        for (int i = rect.left; i < rect.right; ++i) {
            double d = std::sqrt((i - cx) * (i - cx) + (j - cy) * (j - cy));
            if (d >= radius - 1 && d <= radius + 1) {
                BlendPixelColor(dc, i, j, rim, fill, d - radius);
            } else if (d < radius - 1) {
                dc->SetPixel(i, j, fill);
            }
        }
}

// Each call removes one 1 x 1 pixel; right and bottom are exclusive, hence the - 1.
void ExcludeCornerPixels(HDC dc, int left, int top, int right, int bottom)
{
    ::ExcludeClipRect(dc, left, top, left + 1, top + 1);
    ::ExcludeClipRect(dc, right - 1, top, right, top + 1);
    ::ExcludeClipRect(dc, left, bottom - 1, left + 1, bottom);
    ::ExcludeClipRect(dc, right - 1, bottom - 1, right, bottom);
}

void DrawTriangle(CDC* dc, CPoint a, CPoint b, CPoint c)
{
    POINT points[3] = {a, b, c};
    dc->Polygon(points, 3);
}

// Pen and brush are restored at the end of the scope, brush first, since locals go in reverse
// order.
void DrawFilledTriangle(CDC* dc, CPoint a, CPoint b, CPoint c, COLORREF color)
{
    CTKPenDC pen(dc->m_hDC, color);
    CTKBrushDC brush(dc->m_hDC, color);
    DrawTriangle(dc, a, b, c);
}

BOOL IsLowResolution(HDC dc)
{
    return GetColorManager()->IsLowResolution(dc);
}

DWORD GetLayoutDynamic(HDC dc)
{
    void* entry = LayoutEntry(g_getLayout, "GetLayout");
    return entry ? reinterpret_cast<GetLayoutProc>(entry)(dc) : 0;
}

void SetLayoutDynamic(HDC dc, DWORD layout)
{
    void* entry = LayoutEntry(g_setLayout, "SetLayout");
    if (entry) reinterpret_cast<SetLayoutProc>(entry)(dc, layout);
}

BOOL IsDCRightToLeft(CDC* dc)
{
    return dc && IsDCRightToLeft(dc->m_hDC);
}

// Any layout other than 0 and GDI_ERROR counts as right-to-left; the layout is read twice.
BOOL IsDCRightToLeft(HDC dc)
{
    return dc && GetLayoutDynamic(dc) != 0 && GetLayoutDynamic(dc) != GDI_ERROR;
}

void SetDCLayout(CDC* dc, DWORD layout)
{
    if (dc) SetLayoutDynamic(dc->m_hDC, layout);
}

void MirrorArrowKeyForRTL(CWnd* wnd, UINT& key)
{
    if (!wnd || !wnd->IsWindow() || !(wnd->GetExStyle() & WS_EX_LAYOUTRTL)) return;
    if (key == VK_LEFT) key = VK_RIGHT;
    else if (key == VK_RIGHT) key = VK_LEFT;
}

// Climbs parents and owners to the topmost window; its last active popup is itself when it has
// none. A null handle gives FALSE.
BOOL IsTopParentActive(HWND hWnd)
{
    HWND top = hWnd;
    while (HWND up = AfxGetParentOwner(top)) top = up;
    return top && ::GetLastActivePopup(top) == ::GetForegroundWindow();
}

BOOL NonClientMetricsInit(NONCLIENTMETRICSW* metrics)
{
    // Ties the record size of 500 to the offset of iPaddedBorderWidth, so the request leaves
    // exactly that field out.
    static_assert(offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth) == 500, "the classic record");
    ZeroMemory(metrics, sizeof(NONCLIENTMETRICSW));
    metrics->cbSize = 500;
    return ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics->cbSize, metrics, 0);
}

BOOL GetIconTitleLogFont(LOGFONTW* font)
{
    ::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(LOGFONTW), font, 0);
    // The character set is replaced so the font draws the script of the selected language.
    font->lfCharSet = GetResourceManager()->GetFontCharset();
    return TRUE;
}

void StripMnemonicsInPlace(LPWSTR text)
{
    // LPSTR_TEXTCALLBACKW is a marker value and not a string, so it must not be read.
    if (!text || text == LPSTR_TEXTCALLBACKW) return;
    LPWSTR out = text;
    // An ampersand is dropped unless another follows it: "&&" becomes "&",
    // "&&&x" becomes "&&x".
    for (LPCWSTR in = text; *in; ++in)
        if (*in != L'&' || in[1] == L'&') *out++ = *in;
    *out = 0;
}

void StripMnemonics(CString& text)
{
    // After Delete(i) the next character moves to i and the loop steps past it: "&&" becomes "&",
    // "a&b" becomes "ab".
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == L'&') text.Delete(i);
}

void CStringDeleteChars(CString& text, int index, int count)
{
    if (index < 0 || count <= 0 || index >= text.GetLength()) return;
    text.Delete(index, count);
}

void GetWindowTextDefault(HWND hWnd, CString& text)
{
    // The length excludes the terminator; the extra zeroed element keeps the buffer terminated
    // even when nothing is copied.
    int length = static_cast<int>(::DefWindowProcW(hWnd, WM_GETTEXTLENGTH, 0, 0));
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, 0);
    ::DefWindowProcW(hWnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    text = buffer.data();
}

BOOL FontExists(LPCWSTR faceName)
{
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    HDC screen = ::GetDC(nullptr);
    // An empty face with DEFAULT_CHARSET enumerates every family; the callback stops at the first
    // match.
    int result = ::EnumFontFamiliesExW(screen, &lf, FontFamilyMatch, reinterpret_cast<LPARAM>(faceName), 0);
    ::ReleaseDC(nullptr, screen);
    return result == 0;
}

CString GetDefaultFontFaceName(BOOL preferTahoma)
{
    LOGFONTW gui = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    // The GUI font's face wins when its character set is above SYMBOL_CHARSET, the system is
    // Windows 2000 or later, and the face is not the "MS Shell Dlg" alias.
    if (gui.lfCharSet > SYMBOL_CHARSET && GetOSVersionInfo()->IsWin2000OrGreater() &&
        _wcsicmp(gui.lfFaceName, L"MS Shell Dlg") != 0)
        return gui.lfFaceName;
    // Without Arial the GUI font's face is used even when it failed the test above.
    if (!FontExists(L"Arial")) return gui.lfFaceName;
    if (preferTahoma && FontExists(L"Tahoma")) return L"Tahoma";
    return L"Arial";
}

BOOL RegisterWindowClass(HINSTANCE instance, LPCWSTR className, UINT style, HICON icon, HBRUSH background)
{
    // Zeroing leaves class and window extra bytes, menu name and other unset fields at 0.
    WNDCLASSW wc = {};
    wc.style = style;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = instance ? instance : AfxGetInstanceHandle();
    wc.hIcon = icon;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    return AfxRegisterClass(&wc);
}
