/*
 * Draws premultiplied 32-bit pictures and colour-keyed pictures, choosing on each call between the
 * msimg32 entry points held by the draw helpers and fallbacks that use only GDI. AlphaBlend and
 * TransparentBlt test the platform and their arguments. Their fallbacks copy pixels into temporary
 * DIB sections, compose them by hand or through monochrome masks, and blit the result back. The
 * icon and bitmap helpers reach AlphaBlend through a memory DC, so their pixels must already be
 * premultiplied. CreatePremultipliedCopy and IsAlphaIcon read 32-bit pixels through
 * GetBitmapBits32 and turn straight alpha into premultiplied colour.
 */
#include "toolkit/images/AlphaDrawing.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/images/ImageManager.h"

#include <cstdlib>
#include <cstring>

namespace {

// Uses per-pixel source alpha over the destination with a constant alpha of 255, so nothing is
// faded further; the source colour is expected to be premultiplied.
const BLENDFUNCTION kSourceAlpha = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

// The pixels of a DIB section and its size; null when it is not a 32-bit
// one-plane DIB section.
BYTE* DibPixels(HBITMAP bitmap, BITMAP* bm)
{
    DIBSECTION ds = {};
    // GetObjectW fills the whole DIBSECTION only for a DIB section; a device-dependent bitmap
    // returns the smaller BITMAP size and is rejected here.
    if (::GetObjectW(bitmap, sizeof ds, &ds) != sizeof ds) return nullptr;
    *bm = ds.dsBm;
    return bm->bmBitsPixel == 32 && bm->bmPlanes == 1 ? static_cast<BYTE*>(bm->bmBits) : nullptr;
}

// result = background x (255 - source alpha) / 255 + source, per colour
// byte; the result's alpha stays 0. Mirrored DCs read their row from the
// other end.
BOOL BlendPremultipliedPixels(HBITMAP source, HBITMAP background, HBITMAP result, BOOL sourceMirrored,
                              BOOL targetMirrored)
{
    BITMAP s = {}, b = {}, r = {};
    BYTE* sp = DibPixels(source, &s);
    BYTE* bp = DibPixels(background, &b);
    BYTE* rp = DibPixels(result, &r);
    // All three must be 32-bit DIB sections of one size, since rows are indexed with the shared
    // width w; any mismatch makes the fallback fail.
    if (!sp || !bp || !rp || s.bmWidth != b.bmWidth || s.bmWidth != r.bmWidth || s.bmHeight != b.bmHeight ||
        s.bmHeight != r.bmHeight)
        return FALSE;
    const int w = s.bmWidth, h = s.bmHeight;
    for (int y = 0; y < h; ++y) {
        // Rows are packed at w x 4 bytes, which holds for 32-bit DIBs with no padding; size_t
        // keeps the offset from overflowing int on tall pictures.
        const BYTE* srow = sp + static_cast<size_t>(y) * w * 4;
        const BYTE* brow = bp + static_cast<size_t>(y) * w * 4;
        BYTE* rrow = rp + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            // A mirrored DC lays out its columns right to left, so x is read from the other end:
            // with w = 10, x = 0 reads column 9.
            const BYTE* sx = srow + (sourceMirrored ? w - 1 - x : x) * 4;
            const BYTE* bx = brow + (targetMirrored ? w - 1 - x : x) * 4;
            BYTE* rx = rrow + x * 4;
            // This is the premultiplied over operation. A background of 200, source alpha 128 and
            // source colour 50 give 200 x 127 / 255 = 99, plus 50 = 149. An opaque source (alpha
            // 255) keeps only the source colour.
            for (int c = 0; c < 3; ++c) rx[c] = static_cast<BYTE>(bx[c] * (255 - sx[3]) / 255 + sx[c]);
            rx[3] = 0;
        }
    }
    return TRUE;
}

}  // namespace

// True on the NT platform with a major version of 5 or above.
BOOL IsWin2KOrLater()
{
    const OSVersionInfo* v = GetOSVersionInfo();
    return v->dwPlatformId == VER_PLATFORM_WIN32_NT && v->dwMajorVersion >= 5;
}

BOOL IsComCtl6OrLater()
{
    // Compares the high word of GetComCtlVersion's value with 5.
    return HIWORD(GetComCtlVersion()) > 5;
}

BOOL CTKImageManager::AlphaBlend(HDC target, const CRect& targetRect, HDC source, const CRect& sourceRect)
{
    CTKDrawHelpers* helpers = GetDrawHelpers();
    // The hand-made blend runs in three cases: a right-to-left target on Win9x, msimg32's
    // AlphaBlend not loaded, or a system before Win2K with a source rectangle not starting at 0,0
    // or a target starting above the top edge.
    bool fallback = (GetLayoutDynamic(target) != 0 && GetOSVersionInfo()->IsWin9x()) || !helpers->m_pfnAlphaBlend ||
                    (!IsWin2KOrLater() && (sourceRect.left != 0 || sourceRect.top != 0 || targetRect.top < 0));
    if (fallback) return AlphaBlendFallback(target, targetRect, source, sourceRect);
    return helpers->m_pfnAlphaBlend(target, targetRect.left, targetRect.top, targetRect.Width(), targetRect.Height(),
                                    source, sourceRect.left, sourceRect.top, sourceRect.Width(), sourceRect.Height(),
                                    kSourceAlpha);
}

BOOL CTKImageManager::AlphaBlendFallback(HDC target, const CRect& targetRect, HDC source, const CRect& sourceRect)
{
    // Every work bitmap has the target's size; the source is stretched to it once, so the blend
    // loop maps pixels one to one.
    const int w = targetRect.Width(), h = targetRect.Height();
    if (w <= 0 || h <= 0) return FALSE;
    const BOOL sourceMirrored = GetLayoutDynamic(source) != 0;
    const BOOL targetMirrored = GetLayoutDynamic(target) != 0;
    // These are bottom-up 32-bit DIB sections. ok stays FALSE if any of the three cannot be made,
    // and those that were made are deleted at the end.
    HBITMAP sourceCopy = CreateDIBSection32(target, w, h);
    HBITMAP backgroundCopy = CreateDIBSection32(target, w, h);
    HBITMAP result = CreateDIBSection32(target, w, h);
    BOOL ok = sourceCopy && backgroundCopy && result;
    if (ok) {
        HDC sourceDC = ::CreateCompatibleDC(source);
        HDC backgroundDC = ::CreateCompatibleDC(source);
        // The memory DCs get a left-to-right layout so the copies land in plain column order and
        // only the blend deals with mirroring.
        SetLayoutDynamic(sourceDC, 0);
        SetLayoutDynamic(backgroundDC, 0);
        ::SetStretchBltMode(sourceDC, COLORONCOLOR);
        ::SetStretchBltMode(backgroundDC, COLORONCOLOR);
        HGDIOBJ oldSource = ::SelectObject(sourceDC, sourceCopy);
        HGDIOBJ oldBackground = ::SelectObject(backgroundDC, backgroundCopy);
        // COLORONCOLOR, set above, drops stretched lines instead of mixing them. The target area
        // itself is copied as the background.
        ok = ::StretchBlt(sourceDC, 0, 0, w, h, source, sourceRect.left, sourceRect.top, sourceRect.Width(),
                          sourceRect.Height(), SRCCOPY) &&
             ::BitBlt(backgroundDC, 0, 0, w, h, target, targetRect.left, targetRect.top, SRCCOPY);
        ::GdiFlush();
        ::SelectObject(sourceDC, oldSource);
        ::SelectObject(backgroundDC, oldBackground);
        // GDI may batch its drawing, so the flush and the deselection above come before the blend
        // reads the bits directly.
        if (ok) ok = BlendPremultipliedPixels(sourceCopy, backgroundCopy, result, sourceMirrored, targetMirrored);
        if (ok) {
            // The result is blitted through sourceDC; on a mirrored target NOMIRRORBITMAP stops
            // GDI reversing the columns the blend already laid out.
            HGDIOBJ oldResult = ::SelectObject(sourceDC, result);
            ::BitBlt(target, targetRect.left, targetRect.top, w, h, sourceDC, 0, 0,
                     SRCCOPY | (targetMirrored ? NOMIRRORBITMAP : 0));
            ::SelectObject(sourceDC, oldResult);
        }
        ::DeleteDC(sourceDC);
        ::DeleteDC(backgroundDC);
    }
    if (sourceCopy) ::DeleteObject(sourceCopy);
    if (backgroundCopy) ::DeleteObject(backgroundCopy);
    if (result) ::DeleteObject(result);
    return ok;
}

BOOL CTKImageManager::TransparentBlt(HDC target, const CRect& targetRect, HDC source, const CRect& sourceRect,
                                     COLORREF transparent)
{
    CTKDrawHelpers* helpers = GetDrawHelpers();
    // msimg32's TransparentBlt is used only from Win2K on; otherwise, or when it is not loaded,
    // the mask fallback runs.
    if (IsWin2KOrLater() && helpers->m_pfnTransparentBlt)
        return helpers->m_pfnTransparentBlt(target, targetRect.left, targetRect.top, targetRect.Width(),
                                            targetRect.Height(), source, sourceRect.left, sourceRect.top,
                                            sourceRect.Width(), sourceRect.Height(), transparent);
    return TransparentBltFallback(target, targetRect, source, sourceRect, transparent);
}

BOOL CTKImageManager::TransparentBltFallback(HDC target, const CRect& targetRect, HDC source, const CRect& sourceRect,
                                             COLORREF transparent)
{
    // The work bitmaps take the source size; stretching to the target happens only in the final
    // step.
    const int sw = sourceRect.Width(), sh = sourceRect.Height();
    if (sw <= 0 || sh <= 0) return FALSE;
    // When a monochrome mask is copied onto the colour target, 1 bits take the background colour
    // (white) and 0 bits the text colour (black). SRCAND then keeps the target under transparent
    // pixels and clears it under opaque ones.
    COLORREF oldBack = ::SetBkColor(target, RGB(255, 255, 255));
    COLORREF oldText = ::SetTextColor(target, RGB(0, 0, 0));

    HDC colorDC = ::CreateCompatibleDC(target);
    HDC maskDC = ::CreateCompatibleDC(target);
    HBITMAP color = ::CreateCompatibleBitmap(target, sw, sh);
    HBITMAP mask = ::CreateBitmap(sw, sh, 1, 1, nullptr);
    HGDIOBJ oldColor = ::SelectObject(colorDC, color);
    HGDIOBJ oldMask = ::SelectObject(maskDC, mask);

    ::BitBlt(colorDC, 0, 0, sw, sh, source, sourceRect.left, sourceRect.top, SRCCOPY);
    // Pixels of the transparent colour become 1 in the mask.
    ::SetBkColor(colorDC, transparent);
    ::BitBlt(maskDC, 0, 0, sw, sh, colorDC, 0, 0, SRCCOPY);
    // With black as the key, the transparent pixels are black already. Otherwise ANDing with the
    // mask, mapped through this DC's black background and white text, zeroes them so the final
    // SRCPAINT adds nothing there.
    if (transparent != RGB(0, 0, 0)) {
        // The transparent pixels of the colour copy turn black.
        ::SetBkColor(colorDC, RGB(0, 0, 0));
        ::SetTextColor(colorDC, RGB(255, 255, 255));
        ::BitBlt(colorDC, 0, 0, sw, sh, maskDC, 0, 0, SRCAND);
    }
    BOOL ok;
    // At the same size a plain BitBlt is enough. Otherwise the mask and the colour copy are
    // stretched with the same geometry so they stay aligned.
    if (targetRect.Width() == sw && targetRect.Height() == sh) {
        ok = ::BitBlt(target, targetRect.left, targetRect.top, sw, sh, maskDC, 0, 0, SRCAND) &&
             ::BitBlt(target, targetRect.left, targetRect.top, sw, sh, colorDC, 0, 0, SRCPAINT);
    } else {
        ok = ::StretchBlt(target, targetRect.left, targetRect.top, targetRect.Width(), targetRect.Height(), maskDC, 0,
                          0, sw, sh, SRCAND) &&
             ::StretchBlt(target, targetRect.left, targetRect.top, targetRect.Width(), targetRect.Height(), colorDC, 0,
                          0, sw, sh, SRCPAINT);
    }
    ::SetBkColor(target, oldBack);
    ::SetTextColor(target, oldText);
    ::SelectObject(colorDC, oldColor);
    ::SelectObject(maskDC, oldMask);
    ::DeleteObject(color);
    ::DeleteObject(mask);
    ::DeleteDC(colorDC);
    ::DeleteDC(maskDC);
    return ok;
}

HBITMAP CreatePremultipliedCopy(HBITMAP bitmap, int* alphaState, BYTE** bits)
{
    if (bits) *bits = nullptr;
    BITMAPINFO* info = nullptr;
    BYTE* straight = nullptr;
    UINT size = 0;
    // GetBitmapBits32 rejects anything that is not 32-bit and returns a malloc'd header and
    // straight pixels, which are freed here on every path.
    if (!GetBitmapBits32(nullptr, bitmap, &info, &straight, &size)) return nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    void* copyBits = nullptr;
    // The copy takes the same header, so it has the same size and bottom-up row order, and exactly
    // size bytes of pixels.
    HBITMAP copy = ::CreateDIBSection(dc, info, DIB_RGB_COLORS, &copyBits, nullptr, 0);
    ::DeleteDC(dc);
    if (!copy || !copyBits) {
        if (copy) ::DeleteObject(copy);
        free(info);
        free(straight);
        return nullptr;
    }
    BYTE* p = static_cast<BYTE*>(copyBits);
    memcpy(p, straight, size);
    bool transparentSeen = false;
    for (UINT i = 0; i < size; i += 4) {
        BYTE a = p[i + 3];
        // Each colour byte is scaled by alpha: colour 200 at alpha 128 becomes 200 x 128 / 255 =
        // 100, and alpha 0 zeroes the colour.
        p[i] = static_cast<BYTE>(p[i] * a / 255);
        p[i + 1] = static_cast<BYTE>(p[i + 1] * a / 255);
        p[i + 2] = static_cast<BYTE>(p[i + 2] * a / 255);
        // Starting from -1, any pixel with alpha above 0 sets 1, so only an all-zero alpha channel
        // leaves -1. Starting from 0, reaching 1 needs a partial alpha or an opaque pixel after a
        // fully transparent one, so alphas 255, 255 stay at 0.
        if (alphaState) {
            if (a == 0) transparentSeen = true;
            else if (a < 255) *alphaState = 1;
            else if (transparentSeen || *alphaState == -1) *alphaState = 1;
        }
    }
    // A final state of 0 means the alpha channel is judged unused, so the straight pixels are put
    // back unchanged.
    if (alphaState && *alphaState == 0) memcpy(p, straight, size);
    free(info);
    free(straight);
    if (bits) *bits = p;
    return copy;
}

BOOL IsAlphaIcon(HICON icon)
{
    if (!icon) return FALSE;
    // Before comctl 6 or XP the answer is FALSE.
    if (!IsComCtl6OrLater() && !GetOSVersionInfo()->IsWinXPOrGreater()) return FALSE;
    ICONINFO ii = {};
    // GetIconInfo creates the icon's mask and colour bitmaps; both are deleted below whatever the
    // outcome.
    if (!::GetIconInfo(icon, &ii)) return FALSE;
    // Starting at -1, the icon counts as using alpha as soon as its colour bitmap has any pixel
    // with non-zero alpha; bits is only tested for null.
    int state = -1;
    BYTE* bits = nullptr;
    HBITMAP copy = ii.hbmColor ? CreatePremultipliedCopy(ii.hbmColor, &state, &bits) : nullptr;
    if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
    if (ii.hbmMask) ::DeleteObject(ii.hbmMask);
    if (copy) ::DeleteObject(copy);
    return state == 1 && bits != nullptr;
}

void AlphaDrawIconEx(CDC* dc, int x, int y, HICON icon, int cx, int cy)
{
    // A negative cx gives a rectangle that ends at x: x = 100 and cx = -16 cover 84 to 100, and
    // the icon is drawn at 16 inside the work bitmap.
    CRect target = cx > 0 ? CRect(x, y, x + cx, y + cy) : CRect(x + cx, y, x, y + cy);
    int w = target.Width(), h = target.Height();
    if (!dc || w <= 0 || h <= 0) return;
    BYTE* bits = nullptr;
    HBITMAP dib = CreateDIBSection32(dc->m_hDC, w, h, &bits);
    if (!dib || !bits) {
        if (dib) ::DeleteObject(dib);
        return;
    }
    HDC memory = ::CreateCompatibleDC(dc->m_hDC);
    HGDIOBJ old = ::SelectObject(memory, dib);
    CRect all(0, 0, w, h);
    // The bitmap is filled with magenta first so that pixels the icon does not paint can be found
    // afterwards.
    HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255));
    ::FillRect(memory, &all, magenta);
    ::DeleteObject(magenta);
    ::DrawIconEx(memory, cx > 0 ? 0 : -cx, 0, icon, cx, cy, 0, nullptr, DI_NORMAL);
    ::GdiFlush();
    DWORD* p = reinterpret_cast<DWORD*>(bits);
    // The flush above makes DrawIconEx's output visible in bits. Pixels still equal to the magenta
    // fill become fully transparent zeroes; every other pixel gets alpha 255, which leaves it
    // premultiplied as it is.
    for (int i = 0; i < w * h; ++i) p[i] = p[i] == 0x00FF00FF ? 0 : (p[i] | 0xFF000000);
    CTKImageManager::AlphaBlend(dc->m_hDC, target, memory, all);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(dib);
}

BOOL AlphaBlendBitmap(CDC* dc, HBITMAP bitmap, int x, int y, int cx, int cy, int sx, int sy, int scx, int scy)
{
    if (!dc || !bitmap) return FALSE;
    // Both source sizes at 0 mean an unscaled copy: cx = 20 and cy = 10 with scx = scy = 0 blend a
    // 20 x 10 source.
    if (scx == 0 && scy == 0) {
        scx = cx;
        scy = cy;
    }
    HDC memory = ::CreateCompatibleDC(dc->m_hDC);
    // The bitmap is selected into a fresh memory DC for the call and deselected before that DC is
    // deleted.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    BOOL ok = CTKImageManager::AlphaBlend(dc->m_hDC, CRect(x, y, x + cx, y + cy), memory,
                                          CRect(sx, sy, sx + scx, sy + scy));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    return ok;
}

CSize GetIconSize(HICON icon)
{
    ICONINFO ii = {};
    if (!icon || !::GetIconInfo(icon, &ii)) return CSize(0, 0);
    BITMAP bm = {};
    CSize size(0, 0);
    // The size comes from the mask. A monochrome icon has no colour bitmap and its mask holds the
    // AND and XOR halves stacked, so its height is halved: 32 x 64 gives 32 x 32.
    if (ii.hbmMask && ::GetObjectW(ii.hbmMask, sizeof bm, &bm)) size = CSize(bm.bmWidth, bm.bmHeight);
    if (!ii.hbmColor) size.cy /= 2;
    if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
    if (ii.hbmMask) ::DeleteObject(ii.hbmMask);
    return size;
}

HICON ScaleIconToWidth(HICON icon, int oldCx, int oldCy, int newCx)
{
    // A zero new width, or both old sizes at zero, gives null. An equal width returns a plain
    // copy, ahead of the oldCx check that guards the division.
    if (newCx == 0 || (oldCx == 0 && oldCy == 0)) return nullptr;
    if (newCx == oldCx) return ::CopyIcon(icon);
    if (oldCx == 0) return nullptr;
    // The height keeps the proportion, rounded by MulDiv: 32 x 24 taken to width 16 gives 16 x 12.
    int newCy = ::MulDiv(oldCy, newCx, oldCx);
    CImageList list;
    if (!list.Create(newCx, newCy, ILC_COLOR32 | ILC_MASK, 1, 1)) return nullptr;
    // The icon goes into a one-image list of the new size, and ImageList_GetIcon makes a new icon
    // from it; the list is destroyed with this object.
    list.Add(icon);
    return ImageList_GetIcon(list.m_hImageList, 0, ILD_NORMAL);
}

COLORREF GetBitmapPixel(HBITMAP bitmap, int x, int y)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // GetPixel returns CLR_INVALID for a point outside the bitmap.
    COLORREF c = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return c;
}

void DrawVerticalLine(CDC* dc, int x, int y, int length, COLORREF color)
{
    // The line is a solid rectangle one pixel wide.
    if (color != (COLORREF)-1) dc->FillSolidRect(x, y, 1, length, color);
}

void DrawHorizontalLine(CDC* dc, int x, int y, int length, COLORREF color)
{
    if (color != (COLORREF)-1) dc->FillSolidRect(x, y, length, 1, color);
}
