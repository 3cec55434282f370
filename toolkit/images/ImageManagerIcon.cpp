/*
 * Holds the pictures of one command icon at one width, one per state, makes the faded, shadow and
 * generated disabled variants on demand, draws them and reads and writes them in archives. Hot
 * falls back to normal, and checked and pressed fall back to hot. A setter drops the derived
 * variants through Refresh, and the getters rebuild them when next asked. Alpha bitmaps are
 * changed through their premultiplied pixels, and plain icons pixel by pixel through their colour
 * and mask bitmaps. In an archive each picture is two bitmap records (colour, then mask), each
 * written as a header count and bytes followed by a pixel count and bytes.
 */
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/AlphaDrawing.h"
#include "toolkit/images/ImageManager.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The largest bitmap an archive record may describe.
const uint64_t kMaxRecordPixelBytes = 0x7FFFFFFF;

// Clamps to 0..255 and drops the fraction: 254.9 gives 254, -3 gives 0.
BYTE Truncate(double v)
{
    if (v <= 0) return 0;
    if (v >= 255) return 255;
    return static_cast<BYTE>(v);
}

// Visits every pixel of an icon whose mask is black (opaque) and replaces
// it by `recolour`(pixel); the temporary handle then owns a new icon made
// from the changed bitmaps.
template <class Recolour>
void RecolourIcon(IconHandle& temporary, BOOL skipPixels, Recolour recolour)
{
    // GetIconInfo makes new colour and mask bitmaps that belong to the caller, so every path below
    // deletes them.
    ICONINFO ii = {};
    if (!temporary.GetIcon() || !::GetIconInfo(temporary.GetIcon(), &ii)) {
        temporary.Clear();
        return;
    }
    // A monochrome icon has no colour bitmap; it is not recoloured and the handle is left empty.
    if (!ii.hbmColor) {
        ::DeleteObject(ii.hbmMask);
        temporary.Clear();
        return;
    }
    // With skipPixels the colours stay as they are, but the icon is still rebuilt from the bitmaps
    // below.
    if (!skipPixels) {
        BITMAP bm = {};
        ::GetObjectW(ii.hbmColor, sizeof bm, &bm);
        CDC color, mask;
        color.CreateCompatibleDC(nullptr);
        mask.CreateCompatibleDC(nullptr);
        HGDIOBJ oldColor = color.SelectObject(ii.hbmColor);
        HGDIOBJ oldMask = mask.SelectObject(ii.hbmMask);
        // A black pixel in the AND mask is an opaque one, so only visible pixels change.
        for (int x = 0; x < bm.bmWidth; ++x)
            for (int y = 0; y < bm.bmHeight; ++y)
                if (mask.GetPixel(x, y) == RGB(0, 0, 0)) color.SetPixel(x, y, recolour(color.GetPixel(x, y)));
        color.SelectObject(oldColor);
        mask.SelectObject(oldMask);
    }
    // CreateIconIndirect copies the bitmaps, so they are freed here; on failure the handle ends
    // empty.
    HICON icon = ::CreateIconIndirect(&ii);
    ::DeleteObject(ii.hbmColor);
    ::DeleteObject(ii.hbmMask);
    if (icon) temporary.AttachIcon(icon);
    else temporary.Clear();
}

// Visits the premultiplied pixels (blue, green, red, alpha) of an alpha
// picture.
template <class Visit>
bool VisitAlphaPixels(IconHandle& temporary, Visit visit)
{
    // When PreMultiply gives no bits, nothing is visited and the caller returns without storing a
    // variant.
    BYTE* bits = temporary.PreMultiply();
    if (!bits) return false;
    CSize size = temporary.GetExtent();
    // Assumes 4 bytes per pixel over cx times cy pixels.
    for (long i = 0; i < size.cx * size.cy; ++i) visit(bits + i * 4);
    return true;
}

double Luminance(int r, int g, int b)
{
    // Weights summing to 1, so the result runs from 0 (black) to 1 (white).
    return (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
}

}  // namespace

// The handles are bound to the set's manager, or to none when there is no set.
CTKImageManagerIcon::CTKImageManagerIcon(UINT id, int width, int height, CTKImageManagerIconSet* iconSet)
    : m_bDrawComposited(FALSE), m_nID(id), m_nWidth(width), m_nHeight(height), m_pIconSet(iconSet)
{
    CTKImageManager* manager = iconSet ? iconSet->GetImageManager() : nullptr;
    for (IconHandle& handle : m_arrImage) handle.Bind(manager);
}

CTKImageManagerIcon::~CTKImageManagerIcon()
{
    Clear(TRUE);
}

IconHandle& CTKImageManagerIcon::GetHotIcon()
{
    // Checked and pressed fall back to this, so every state ends at the normal picture.
    return m_arrImage[Hot].IsEmpty() ? m_arrImage[Normal] : m_arrImage[Hot];
}

IconHandle& CTKImageManagerIcon::GetCheckedIcon()
{
    return m_arrImage[Checked].IsEmpty() ? GetHotIcon() : m_arrImage[Checked];
}

IconHandle& CTKImageManagerIcon::GetPressedIcon()
{
    return m_arrImage[Pressed].IsEmpty() ? GetHotIcon() : m_arrImage[Pressed];
}

BOOL CTKImageManagerIcon::HasDisabledIcon() const
{
    // Only tells whether a disabled picture was supplied or already generated; it never generates
    // one.
    return !m_arrImage[Disabled].IsEmpty() || !m_arrImage[GeneratedDisabled].IsEmpty();
}

IconHandle& CTKImageManagerIcon::GetFadedIcon()
{
    // Made on first request and kept until Refresh or Clear; if making fails, the normal picture
    // stands in.
    if (m_arrImage[Faded].IsEmpty()) CreateFadedIcon();
    return m_arrImage[Faded].IsEmpty() ? m_arrImage[Normal] : m_arrImage[Faded];
}

IconHandle& CTKImageManagerIcon::GetShadowIcon()
{
    // No fallback: the returned handle may be empty.
    if (m_arrImage[Shadow].IsEmpty()) CreateShadowIcon();
    return m_arrImage[Shadow];
}

IconHandle& CTKImageManagerIcon::GetDisabledIcon(BOOL create)
{
    // A supplied disabled picture wins over the generated one; with create FALSE the result may be
    // empty.
    if (!m_arrImage[Disabled].IsEmpty()) return m_arrImage[Disabled];
    if (m_arrImage[GeneratedDisabled].IsEmpty() && create) CreateDisabledIcon();
    return m_arrImage[GeneratedDisabled];
}

IconHandle& CTKImageManagerIcon::GetImageForState(int state)
{
    switch (state) {
    case StateDisabled:
        return GetDisabledIcon(TRUE);
    case StateHot:
        return GetHotIcon();
    case StateChecked:
        return GetCheckedIcon();
    case StatePressed:
        return GetPressedIcon();
    default:
        // Any other state value gives the normal picture.
        return m_arrImage[Normal];
    }
}

BOOL CTKImageManagerIcon::SetIcon(const IconHandle& handle)
{
    // Replacing the normal picture clears every state, supplied hot, checked, pressed and disabled
    // pictures too, and takes the width and height from the new picture.
    Clear(TRUE);
    m_arrImage[Normal].CopyFrom(handle);
    CSize size = m_arrImage[Normal].GetExtent();
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    if (m_pIconSet) m_pIconSet->RefreshAll();
    return TRUE;
}

void CTKImageManagerIcon::SetHotIcon(const IconHandle& handle)
{
    // Derived variants are built from the normal or hot picture, so they are dropped before the
    // new one is stored.
    Refresh();
    m_arrImage[Hot].CopyFrom(handle);
}

void CTKImageManagerIcon::SetCheckedIcon(const IconHandle& handle)
{
    Refresh();
    m_arrImage[Checked].CopyFrom(handle);
}

void CTKImageManagerIcon::SetPressedIcon(const IconHandle& handle)
{
    Refresh();
    m_arrImage[Pressed].CopyFrom(handle);
}

void CTKImageManagerIcon::SetDisabledIcon(const IconHandle& handle)
{
    Refresh();
    m_arrImage[Disabled].CopyFrom(handle);
}

void CTKImageManagerIcon::Clear(BOOL all)
{
    // Clear(FALSE) keeps entry 0 and clears all the others.
    for (int i = all ? 0 : 1; i < ImageCount; ++i) m_arrImage[i].Clear();
}

void CTKImageManagerIcon::Refresh()
{
    // Only the three derived pictures go; supplied ones stay.
    m_arrImage[Faded].Clear();
    m_arrImage[Shadow].Clear();
    m_arrImage[GeneratedDisabled].Clear();
}

void CTKImageManagerIcon::CreateFadedIcon()
{
    IconHandle temporary;
    temporary.CopyFrom(m_arrImage[Normal]);
    if (temporary.GetBitmap()) {
        if (!VisitAlphaPixels(temporary, [](BYTE* p) {
                // Fully transparent pixels stay; others move 30% toward their alpha, the
                // premultiplied white: channel 0 with alpha 255 gives 0.3 * 255 = 76.5, so 76.
                if (p[3] == 0) return;
                for (int c = 0; c < 3; ++c) p[c] = Truncate(0.7 * p[c] + 0.3 * p[3]);
            }))
            return;
    } else {
        // Plain icons move 30% toward white, 0 to 76 and 255 to 255; when IsLowResolution(nullptr)
        // holds, colours stay and the icon is only rebuilt.
        RecolourIcon(temporary, IsLowResolution(nullptr), [](COLORREF c) {
            auto blend = [](int v) { return Truncate(255 * 0.3 + 0.7 * v); };
            return RGB(blend(GetRValue(c)), blend(GetGValue(c)), blend(GetBValue(c)));
        });
    }
    m_arrImage[Faded].CopyFrom(temporary);
}

void CTKImageManagerIcon::CreateShadowIcon()
{
    COLORREF base = GetColorManager()->GetColor(31);
    // Three quarters of each channel of the base colour, truncated: 200 becomes 150.
    COLORREF shadow = RGB(static_cast<int>(GetRValue(base) * 0.75), static_cast<int>(GetGValue(base) * 0.75),
                          static_cast<int>(GetBValue(base) * 0.75));
    IconHandle temporary;
    temporary.CopyFrom(GetHotIcon());
    if (temporary.GetBitmap()) {
        if (!VisitAlphaPixels(temporary, [shadow](BYTE* p) {
                // Every pixel takes the shadow colour premultiplied by its own alpha, so the
                // outline stays: alpha 128 with blue 150 gives 128 * 150 / 255 = 75.
                p[0] = static_cast<BYTE>(p[3] * GetBValue(shadow) / 255);
                p[1] = static_cast<BYTE>(p[3] * GetGValue(shadow) / 255);
                p[2] = static_cast<BYTE>(p[3] * GetRValue(shadow) / 255);
            }))
            return;
    } else {
        // Every opaque pixel of a plain icon becomes the shadow colour.
        RecolourIcon(temporary, FALSE, [shadow](COLORREF) { return shadow; });
    }
    m_arrImage[Shadow].CopyFrom(temporary);
}

void CTKImageManagerIcon::CreateDisabledIcon(COLORREF light, COLORREF dark)
{
    // Once generated, later calls change nothing, whatever colours they pass, until Refresh clears
    // it.
    if (!m_arrImage[GeneratedDisabled].IsEmpty()) return;
    // Both colours must differ from -1 to be used; otherwise the result is grey.
    const bool twoColours = light != (COLORREF)-1 && dark != (COLORREF)-1;
    // The new straight colour of a straight pixel.
    auto recolour = [=](int r, int g, int b) {
        double lum = Luminance(r, g, b);
        if (!twoColours) {
            // The square root lifts mid-tones: luminance 0.25 gives 255 * 0.5 = 127.5, so 127.
            BYTE grey = Truncate(255 * std::sqrt(lum));
            return RGB(grey, grey, grey);
        }
        // Runs from the dark colour at luminance 0 to the light colour at luminance 1.
        auto mix = [lum](int d, int l) { return Truncate(d * (1 - lum) + l * lum); };
        return RGB(mix(GetRValue(dark), GetRValue(light)), mix(GetGValue(dark), GetGValue(light)),
                   mix(GetBValue(dark), GetBValue(light)));
    };
    IconHandle temporary;
    temporary.CopyFrom(m_arrImage[Normal]);
    if (temporary.GetBitmap()) {
        if (!VisitAlphaPixels(temporary, [&](BYTE* p) {
                int a = p[3];
                // Transparent pixels are skipped, which also keeps the division below from
                // dividing by zero.
                if (a == 0) return;
                // Un-premultiplies before recolouring and premultiplies after: alpha 128 with red
                // 64 gives a straight red of 64 * 255 / 128 = 127.
                COLORREF c = recolour(p[2] * 255 / a, p[1] * 255 / a, p[0] * 255 / a);
                p[0] = Truncate(GetBValue(c) * a / 255.0);
                p[1] = Truncate(GetGValue(c) * a / 255.0);
                p[2] = Truncate(GetRValue(c) * a / 255.0);
            }))
            return;
    } else {
        RecolourIcon(temporary, FALSE,
                     [&](COLORREF c) { return recolour(GetRValue(c), GetGValue(c), GetBValue(c)); });
    }
    m_arrImage[GeneratedDisabled].CopyFrom(temporary);
}

CSize CTKImageManagerIcon::DrawSize(CSize size) const
{
    // A zero width takes the stored width; a zero height follows the aspect ratio: stored 16x15
    // asked at (32, 0) gives 32 * 15 / 16 = 30. With a stored width of 0 the height stays 0.
    if (size.cx == 0) size.cx = m_nWidth;
    if (size.cy == 0 && m_nWidth != 0)
        size.cy = static_cast<int>(static_cast<unsigned>(size.cx) * static_cast<unsigned>(m_nHeight) /
                                   static_cast<unsigned>(m_nWidth));
    return size;
}

void CTKImageManagerIcon::Draw(CDC* dc, CPoint pt, IconHandle& handle, CSize size, COLORREF, COLORREF, UINT)
{
    // The two colours and the flags are ignored.
    handle.Draw(dc, pt, DrawSize(size), m_bDrawComposited);
}

void CTKImageManagerIcon::DrawMonochrome(CDC* dc, CPoint pt, IconHandle& handle, CSize size, COLORREF brush)
{
    // Alpha pictures are not drawn this way, nor is a picture with no area.
    if (!dc || handle.IsAlpha()) return;
    size = DrawSize(size);
    if (size.cx <= 0 || size.cy <= 0) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(dc, size.cx, size.cy)) return;
    {
        CDC memory;
        memory.CreateCompatibleDC(dc);
        CBitmap* old = memory.SelectObject(&bitmap);
        // The picture is drawn over white, and DrawState then paints the bitmap as a monochrome
        // image with the brush.
        memory.FillSolidRect(0, 0, size.cx, size.cy, RGB(255, 255, 255));
        Draw(&memory, CPoint(0, 0), handle, size);
        // The bitmap leaves the memory DC before DrawState uses it, since a GDI bitmap can be
        // selected into only one DC at a time.
        memory.SelectObject(old);
    }
    CBrush solid(brush);
    dc->DrawState(pt, size, &bitmap, DSS_MONO, &solid);
}

void CTKImageManagerIcon::Serialize(CArchive& ar)
{
    // Storing writes the current Schema; loading uses the stored number, which decides which
    // records follow.
    UINT schema = Schema;
    if (ar.IsStoring()) {
        // The height is kept, the width is not.
        ar << m_nHeight << static_cast<int>(Schema);
    } else {
        int height = 0, stored = 0;
        ar >> height >> stored;
        m_nHeight = height;
        schema = static_cast<UINT>(stored);
    }
    SerializeImage(m_arrImage[Normal], ar, schema);
    SerializeImage(m_arrImage[Disabled], ar, schema);
    SerializeImage(m_arrImage[Hot], ar, schema);
    // Checked exists only past schema 7 and pressed past 16; an older archive leaves those entries
    // untouched.
    if (schema > 7) SerializeImage(m_arrImage[Checked], ar, schema);
    if (schema > 16) SerializeImage(m_arrImage[Pressed], ar, schema);
}

void CTKImageManagerIcon::SerializeImage(IconHandle& handle, CArchive& ar, UINT schema)
{
    if (ar.IsStoring()) {
        IconHandle temporary;
        temporary.CopyFrom(handle);
        // Premultiplying works on temporary, not on handle.
        temporary.PreMultiply();
        // Every picture takes two records: an alpha bitmap gives colour plus an empty record, an
        // icon gives colour plus mask, nothing gives two empty records.
        if (temporary.IsEmpty()) {
            WriteBitmapRecord(ar, nullptr);
            WriteBitmapRecord(ar, nullptr);
        } else if (temporary.GetBitmap()) {
            WriteBitmapRecord(ar, temporary.GetBitmap());
            WriteBitmapRecord(ar, nullptr);
        } else {
            ICONINFO ii = {};
            if (::GetIconInfo(temporary.GetIcon(), &ii)) {
                WriteBitmapRecord(ar, ii.hbmColor);
                WriteBitmapRecord(ar, ii.hbmMask);
                if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
                if (ii.hbmMask) ::DeleteObject(ii.hbmMask);
            } else {
                WriteBitmapRecord(ar, nullptr);
                WriteBitmapRecord(ar, nullptr);
            }
        }
        return;
    }

    BYTE* colorBits = nullptr;
    HBITMAP color = ReadBitmapRecord(ar, &colorBits);
    HBITMAP mask = nullptr;
    // If the mask read throws, the colour bitmap is freed before rethrowing.
    try {
        mask = ReadBitmapRecord(ar);
    } catch (...) {
        if (color) ::DeleteObject(color);
        throw;
    }
    IconHandle loaded;
    // Colour with mask becomes an icon through a 24-bit masked image list, and both bitmaps are
    // then freed; colour alone stays an alpha bitmap, its bits passed only for schema above 24; a
    // lone mask is discarded.
    if (color && mask) {
        BITMAP bm = {};
        ::GetObjectW(color, sizeof bm, &bm);
        CImageList list;
        if (list.Create(bm.bmWidth, bm.bmHeight, ILC_COLOR24 | ILC_MASK, 0, 1) && list.Add(color, mask) >= 0) {
            if (HICON icon = ImageList_GetIcon(list.m_hImageList, 0, 0)) loaded.AttachIcon(icon);
        }
        ::DeleteObject(color);
        ::DeleteObject(mask);
    } else if (color) {
        loaded.AttachBitmap(color, schema > 24 ? colorBits : nullptr);
    } else if (mask) {
        ::DeleteObject(mask);
    }
    handle.CopyFrom(loaded);
}

void WriteBitmapRecord(CArchive& ar, HBITMAP bitmap)
{
    BITMAP bm = {};
    // An empty record is a single zero count, which ReadBitmapRecord reads back as null.
    if (!bitmap || !::GetObjectW(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) {
        ar.WriteCount(0);
        return;
    }
    // The header and room for 256 colours.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    BITMAPINFO* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, bitmap, 0, 0, nullptr, bi, DIB_RGB_COLORS);
    bi->bmiHeader.biCompression = BI_RGB;
    // 16-bit bitmaps are written as 24-bit.
    if (bi->bmiHeader.biBitCount == 16) bi->bmiHeader.biBitCount = 24;
    int bitCount = bi->bmiHeader.biBitCount;
    // Rows round up to 4 bytes: width 10 at 24 bits gives (240 + 31) / 32 = 8 words, 32 bytes a
    // row.
    uint64_t stride = ((static_cast<uint64_t>(bm.bmWidth) * bitCount + 31) / 32) * 4;
    uint64_t pixelBytes = stride * static_cast<uint64_t>(bm.bmHeight);
    if (bitCount == 32) pixelBytes = static_cast<uint64_t>(bm.bmWidth) * bm.bmHeight * 4;
    // A positive height asks for bottom-up rows.
    bi->bmiHeader.biHeight = bm.bmHeight;
    bi->bmiHeader.biSizeImage = static_cast<DWORD>(pixelBytes);
    std::vector<BYTE> pixels(static_cast<size_t>(pixelBytes));
    int lines = ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    // A short read writes an empty record instead of part of a bitmap.
    if (lines != bm.bmHeight) {
        ar.WriteCount(0);
        return;
    }
    // Header bytes: 40 + 64 for 4-bit, 40 + 1024 = 1064 for 8-bit, 40 + 12 otherwise.
    size_t colors = bitCount == 4 ? 16 : bitCount == 8 ? 256 : 3;
    size_t headerBytes = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
    ar.WriteCount(headerBytes);
    ar.Write(info.data(), static_cast<UINT>(headerBytes));
    ar.WriteCount(pixels.size());
    ar.Write(pixels.data(), static_cast<UINT>(pixels.size()));
}

HBITMAP ReadBitmapRecord(CArchive& ar, BYTE** bitsOut)
{
    // A header count of 0 marks an empty record.
    if (bitsOut) *bitsOut = nullptr;
    DWORD_PTR headerBytes = ar.ReadCount();
    if (headerBytes == 0) return nullptr;
    // A header of 40 bytes and at most 256 colours.
    if (headerBytes < sizeof(BITMAPINFOHEADER) || headerBytes > sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD))
        AfxThrowArchiveException(CArchiveException::badIndex);
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    ar.CheckAvailable(headerBytes);
    if (ar.Read(info.data(), static_cast<UINT>(headerBytes)) != headerBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    DWORD_PTR pixelBytes = ar.ReadCount();
    ar.CheckAvailable(pixelBytes);
    std::vector<BYTE> pixels(pixelBytes);
    // The pixel bytes are read even when the header is unusable, so the next record still starts
    // in the right place.
    if (pixelBytes && ar.Read(pixels.data(), static_cast<UINT>(pixelBytes)) != pixelBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    if (pixelBytes == 0) return nullptr;

    BITMAPINFO* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    BITMAPINFOHEADER& h = bi->bmiHeader;
    LONG width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    WORD bitCount = h.biBitCount;
    // Unsupported formats give null after the whole record has been read.
    if (h.biSize != sizeof(BITMAPINFOHEADER) || width <= 0 || height <= 0 || h.biPlanes != 1 ||
        h.biCompression != BI_RGB ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32))
        return nullptr;
    // What the section holds, whatever the header claims as its image size:
    // the copy never runs past it.
    uint64_t sectionBytes = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4 * static_cast<uint64_t>(height);
    // Sections larger than kMaxRecordPixelBytes are refused.
    if (sectionBytes > kMaxRecordPixelBytes) return nullptr;
    // A zero image size in the header is replaced by the byte count read.
    if (h.biSizeImage == 0) h.biSizeImage = static_cast<DWORD>(pixelBytes);
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) {
        if (dib) ::DeleteObject(dib);
        return nullptr;
    }
    // The copy is the least of the bytes read, the header's image size and the section size.
    uint64_t copy = pixelBytes;
    if (copy > h.biSizeImage) copy = h.biSizeImage;
    if (copy > sectionBytes) copy = sectionBytes;
    memcpy(bits, pixels.data(), static_cast<size_t>(copy));
    // bitsOut points into the section's own memory, usable while the returned bitmap lives.
    if (bitsOut) *bitsOut = static_cast<BYTE*>(bits);
    return dib;
}
