// Drawing helpers of the toolkit and of every paint handler of the program:
// scoped wrappers that select a font, pen, brush or bitmap into a device
// context and restore it when they go, two off-screen buffers that remove
// flicker, the process-wide gradient service (the system's GradientFill of
// "msimg32.dll" when present, an own banded fill when not), colour blending
// and RGB / HSL conversion, rectangle values, right-to-left layout queries,
// mnemonic stripping, the default dialog font face and window-class
// registration.
//
// Wrappers live on the stack for one paint step: construct, draw, destroy in
// reverse order. The buffers copy to their target only when destroyed.
#pragma once
#include "platform/mfc/Afx.h"

class CTKPaintManagerColorGradient;

// The gradient and blending services; one per process (GetDrawHelpers).
// The image manager calls the AlphaBlend and TransparentBlt entries itself.
class CTKDrawHelpers {
public:
    typedef BOOL(WINAPI* AlphaBlendProc)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
    typedef BOOL(WINAPI* TransparentBltProc)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);
    typedef BOOL(WINAPI* GradientFillProc)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

    CTKDrawHelpers();
    virtual ~CTKDrawHelpers();

    // A two-colour gradient; horizontal: from left (first colour) to right,
    // else from top to bottom.
    void GradientFill(CDC* dc, LPCRECT rect, COLORREF from, COLORREF to, BOOL horizontal);
    // The gradient of the whole rectangle, drawn only where it meets `clip`
    // (null: everywhere).
    void GradientFillClipped(CDC* dc, LPCRECT rect, COLORREF from, COLORREF to, BOOL horizontal, LPCRECT clip);
    // Light to dark of the gradient object, with its factor.
    void GradientFillGradient(CDC* dc, LPCRECT rect, const CTKPaintManagerColorGradient& gradient, BOOL horizontal,
                              LPCRECT clip = nullptr);
    // The system GradientFill; 0 when it is missing.
    BOOL CallGradientFill(HDC dc, PTRIVERTEX vertices, ULONG vertexCount, PVOID mesh, ULONG meshCount, ULONG mode);

    // The entries of "msimg32.dll" (null when the library or the entry is
    // missing; tests null one to reach its fallback).
    AlphaBlendProc m_pfnAlphaBlend;
    TransparentBltProc m_pfnTransparentBlt;
    GradientFillProc m_pfnGradientFill;
    HMODULE m_hMsImg32;

private:
    CTKDrawHelpers(const CTKDrawHelpers&) = delete;
    CTKDrawHelpers& operator=(const CTKDrawHelpers&) = delete;
    void GradientFillBanded(CDC* dc, LPCRECT rect, COLORREF from, COLORREF to, BOOL horizontal);
};

CTKDrawHelpers* GetDrawHelpers();

// A double buffer over a target DC: drawing goes into a bitmap that covers
// the target from (0, 0) to the rectangle's bottom-right corner, and the
// rectangle is copied to the target when the object is destroyed.
class CTKBufferDC : public CDC {
public:
    CTKBufferDC(HDC target, CRect rect);
    // Over a paint DC: its paint rectangle, and the buffer clipped to it.
    explicit CTKBufferDC(CPaintDC& paintDC);
    ~CTKBufferDC() override;

    HDC GetTargetDC() const { return m_hDestDC; }

private:
    void CreateBuffer(int width, int height);

    HDC m_hDestDC;
    CBitmap m_bitmap;
    CRect m_rect;
    HGDIOBJ m_hOldBitmap;
};

// A buffer of exactly one rectangle of the target; callers draw in target
// coordinates (the buffer's viewport origin is moved, the target's is not).
class CTKBufferDCEx : public CDC {
public:
    CTKBufferDCEx(HDC target, const CRect& rect);
    ~CTKBufferDCEx() override;

private:
    HDC m_hDestDC;
    HBITMAP m_hBitmap;
    int m_left, m_top, m_right, m_bottom;
    HGDIOBJ m_hOldBitmap;
};

// A memory DC with one bitmap selected.
class CTKCompatibleDC : public CDC {
public:
    CTKCompatibleDC(CDC* dc, CBitmap* bitmap);
    CTKCompatibleDC(CDC* dc, HBITMAP bitmap);
    ~CTKCompatibleDC() override;

private:
    HGDIOBJ m_hOldBitmap;
};

// Selects fonts into a DC and restores the font selected before the first
// one; a null DC ignores every request.
class CTKFontDC {
public:
    explicit CTKFontDC(CDC* dc, CFont* font = nullptr);
    virtual ~CTKFontDC();

    void SetFont(CFont* font);
    // Sets the text colour; the colour in effect before the first change is
    // restored by ReleaseColor.
    void SetColor(COLORREF color);
    void ReleaseFont();
    void ReleaseColor();

private:
    CTKFontDC(const CTKFontDC&) = delete;
    CTKFontDC& operator=(const CTKFontDC&) = delete;
    CDC* m_pDC;
    CFont* m_pOldFont;
    COLORREF m_clrOldTextColor;
};

// Selects a pen (an existing one, or a solid 1-pixel pen of its own).
class CTKPenDC {
public:
    CTKPenDC(CDC* dc, CPen* pen);
    CTKPenDC(HDC dc, COLORREF color);
    virtual ~CTKPenDC();

    void SetColor(COLORREF color);

private:
    CTKPenDC(const CTKPenDC&) = delete;
    CTKPenDC& operator=(const CTKPenDC&) = delete;
    HDC m_hDC;
    CPen m_pen;
    HGDIOBJ m_hOldPen;
};

// Selects a solid brush of its own.
class CTKBrushDC {
public:
    CTKBrushDC(HDC dc, COLORREF color);
    virtual ~CTKBrushDC();

private:
    CTKBrushDC(const CTKBrushDC&) = delete;
    CTKBrushDC& operator=(const CTKBrushDC&) = delete;
    HDC m_hDC;
    CBrush m_brush;
    HGDIOBJ m_hOldBrush;
};

// Rectangle values.
class EmptyRect : public CRect {
public:
    EmptyRect() { SetRectEmpty(); }
};

// The window's screen rectangle; empty when there is no window.
class WindowRect : public CRect {
public:
    explicit WindowRect(HWND hWnd);
    explicit WindowRect(const CWnd* wnd);
};

// The client rectangle; empty when there is no window.
class ClientRect : public CRect {
public:
    explicit ClientRect(HWND hWnd);
    explicit ClientRect(const CWnd* wnd);
};

// Turns a bitmap (not owned) into an icon whose top-left pixel colour is
// transparent.
class BitmapIconConverter {
public:
    explicit BitmapIconConverter(HBITMAP bitmap) : m_hBitmap(bitmap) {}
    // The colour of pixel (0, 0); -1 without a bitmap.
    COLORREF GetTopLeftPixel() const;
    // A new icon (the caller destroys it); null without a bitmap or for an
    // empty one.
    HICON ToIcon() const;

private:
    HBITMAP m_hBitmap;
};

// Per channel a x ratio + b x (1 - ratio), truncated, capped at 255.
COLORREF BlendColors(COLORREF a, COLORREF b, double ratio);
// Hue (0-239) in the low byte, saturation (0-240) in the next, lightness
// (0-240) in the third.
DWORD RGBtoHSL(COLORREF color);
COLORREF HSLtoRGB(DWORD hsl);

// Sets the pixel to a + |factor| x (other - a) per channel, the other
// colour being b when the factor is negative, else the pixel as it is (the
// anti-aliased rim of a round shape).
void BlendPixelColor(CDC* dc, int x, int y, COLORREF a, COLORREF b, double factor);

// Excludes the four corner pixels of the rectangle from the clip region.
void ExcludeCornerPixels(HDC dc, int left, int top, int right, int bottom);
// A triangle with the DC's current pen and brush.
void DrawTriangle(CDC* dc, CPoint a, CPoint b, CPoint c);
// A triangle filled and outlined in one colour.
void DrawFilledTriangle(CDC* dc, CPoint a, CPoint b, CPoint c, COLORREF color);
// A device of 8 bits per pixel or fewer.
BOOL IsLowResolution(HDC dc);

// GetLayout / SetLayout of "GDI32.DLL", bound on first use (0 and nothing
// without them).
DWORD GetLayoutDynamic(HDC dc);
void SetLayoutDynamic(HDC dc, DWORD layout);
BOOL IsDCRightToLeft(CDC* dc);
BOOL IsDCRightToLeft(HDC dc);
void SetDCLayout(CDC* dc, DWORD layout);
// Swaps VK_LEFT and VK_RIGHT for a window with a right-to-left layout.
void MirrorArrowKeyForRTL(CWnd* wnd, UINT& key);
// Whether the last active popup of the window's topmost parent or owner is
// the foreground window.
BOOL IsTopParentActive(HWND hWnd);
// The icon title font with the character set of the selected language.
BOOL GetIconTitleLogFont(LOGFONTW* font);
// The system's non-client metrics (menu, status and caption fonts) in the
// record of 500 bytes, without the padded border, that every system answers.
BOOL NonClientMetricsInit(NONCLIENTMETRICSW* metrics);

// Removes mnemonic ampersands in place ("&&" becomes "&"); null and
// LPSTR_TEXTCALLBACK are left alone.
void StripMnemonicsInPlace(LPWSTR text);
// Deletes every "&", keeping the character after it unexamined.
void StripMnemonics(CString& text);
// Deletes `count` characters at `index` (what lies outside the string is
// left alone).
void CStringDeleteChars(CString& text, int index, int count);
// The window text as DefWindowProc gives it, bypassing the window's handler.
void GetWindowTextDefault(HWND hWnd, CString& text);
// Whether a font family of that name is installed.
BOOL FontExists(LPCWSTR faceName);
// The face name that toolkit controls use for their fonts.
CString GetDefaultFontFaceName(BOOL preferTahoma = FALSE);
// Registers a window class with DefWindowProc and the arrow cursor
// (instance null: the module's).
BOOL RegisterWindowClass(HINSTANCE instance, LPCWSTR className, UINT style, HICON icon, HBRUSH background);
