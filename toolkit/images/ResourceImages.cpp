/*
 * Loads theme pictures from PNG or bitmap resources of one module, keeps them as 32-bit pixel
 * arrays, and draws them stretched with fixed borders. A theme INI text is read straight from the
 * module's resource memory; it names the resource of each element and gives colours, rectangles
 * and numbers. The set caches one image per element name. Every drawing first copies the needed
 * frame's rows into the set's single shared bitmap, then blits from the set's memory DC, so
 * drawing and the shared bitmap are guarded by the set's critical section. Transparent-colour
 * drawings of opaque pictures are kept per image as picture-and-mask pairs, with the least
 * recently used ones evicted.
 */
#include "toolkit/images/ResourceImages.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/images/ImageManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Resource type under which the theme INI texts are searched.
const wchar_t kIniType[] = L"TEXTFILE";
// The pixels of the drawings one picture keeps (each has a mask as large).
const long long kMaxCachedPixels = 512 * 1024;
// Resource name of the INI that LoadIni tries when no name was given.
const wchar_t kDefaultIni[] = L"OFFICE2007BLUE_INI";

// Enumeration callback that stores the first resource name and returns FALSE so the enumeration
// stops there; integer ids become the "#number" string form that FindResourceW also accepts.
BOOL CALLBACK FirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param)
{
    CString* found = reinterpret_cast<CString*>(param);
    if (IS_INTRESOURCE(name)) found->Format(L"#%u", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(name)));
    else *found = name;
    return FALSE;
}

}  // namespace

CTKResourceImage::CTKResourceImage(CTKResourceImages* images)
    : m_pBits(nullptr), m_bAlpha(FALSE), m_bPremultiplied(FALSE), m_nWidth(0), m_nHeight(0), m_pImages(images)
{
}

CTKResourceImage::~CTKResourceImage()
{
    // Releases the pixels and every cached transparent drawing with their GDI bitmaps.
    Free();
}

void CTKResourceImage::Free()
{
    FreeCachedDrawings();
    free(m_pBits);
    m_pBits = nullptr;
    // After Free the image is empty, so the drawing methods return at their null-pixel check.
    m_bAlpha = m_bPremultiplied = FALSE;
    m_nWidth = m_nHeight = 0;
}

BOOL CTKResourceImage::LoadFile(HMODULE module, LPCWSTR resourceName)
{
    // Freed first, so a failed load leaves an empty image rather than the previous picture.
    Free();
    if (!module) return FALSE;
    BOOL alpha = FALSE;
    HBITMAP bitmap = LoadBitmapOrPngResource(module, resourceName, &alpha);
    if (!bitmap) return FALSE;
    SetBitmap(bitmap, alpha);
    // SetBitmap can still fail to copy the pixels, so success is judged by the pixel pointer
    // rather than by the loaded handle.
    return m_pBits != nullptr;
}

void CTKResourceImage::SetBitmap(HBITMAP bitmap, BOOL alpha)
{
    Free();
    BITMAP bm = {};
    // A bitmap that GetObjectW cannot read or that has no area leaves the image empty, but it is
    // still deleted below.
    if (bitmap && ::GetObjectW(bitmap, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
        m_nWidth = bm.bmWidth;
        m_nHeight = bm.bmHeight;
        m_bAlpha = alpha;
        // A failed copy clears the size and flags again, so width and height are never non-zero
        // without pixels.
        if (!CopyPixels(bitmap)) Free();
    }
    if (bitmap) ::DeleteObject(bitmap);
}

BOOL CTKResourceImage::CopyPixels(HBITMAP bitmap)
{
    HBITMAP source = bitmap;
    HBITMAP drawn = nullptr;
    // An opaque picture of any colour depth is normalised by drawing it into a 32-bit section; an
    // alpha picture is read as it stands so its alpha bytes are kept.
    if (!m_bAlpha) {
        // An opaque picture of any depth, drawn into a 32-bit section.
        drawn = CreateDIBSection32(nullptr, m_nWidth, m_nHeight);
        if (!drawn) return FALSE;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        HGDIOBJ old = dc.SelectObject(drawn);
        dc.DrawState(CPoint(0, 0), CSize(m_nWidth, m_nHeight), bitmap, 0);
        dc.SelectObject(old);
        source = drawn;
    }
    BITMAPINFO* info = nullptr;
    BYTE* bits = nullptr;
    UINT size = 0;
    BOOL ok = GetBitmapBits32(nullptr, source, &info, &bits, &size);
    // The temporary section is deleted whether or not reading its pixels succeeded.
    if (drawn) ::DeleteObject(drawn);
    if (!ok) return FALSE;
    // Only the pixel buffer is kept; it is owned from here on and released with free in Free.
    free(info);
    m_pBits = reinterpret_cast<DWORD*>(bits);
    return TRUE;
}

void CTKResourceImage::Premultiply()
{
    // Returns when there are no pixels, the picture has no alpha, or it was already premultiplied,
    // so colours are never scaled twice.
    if (!m_pBits || !m_bAlpha || m_bPremultiplied) return;
    BYTE* p = reinterpret_cast<BYTE*>(m_pBits);
    for (long i = 0; i < static_cast<long>(m_nWidth) * m_nHeight; ++i, p += 4)
        for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>(p[c] * p[3] / 255);
    m_bPremultiplied = TRUE;
}

CRect CTKResourceImage::GetSource(int state, int states) const
{
    if (!m_pBits || states <= 0) return CRect(0, 0, 0, 0);
    // Frames are the height split evenly, e.g. height 66 with 3 states gives 22 rows each, and
    // state 1 is rows 22 to 44; rows left over by the division are never addressed.
    int frame = m_nHeight / states;
    return CRect(0, state * frame, m_nWidth, state * frame + frame);
}

void CTKResourceImage::DrawPartStretch(CDC* dc, const CRect& target, CDC* source, const CRect& cell)
{
    // Empty target or source cells are skipped, which lets the nine-part grid pass cells of zero
    // width or height.
    if (target.Width() <= 0 || target.Height() <= 0 || cell.Width() <= 0 || cell.Height() <= 0) return;
    // Alpha pictures go through the image manager's AlphaBlend, which also stretches; opaque ones
    // are copied directly when no scaling is needed.
    if (m_bAlpha) {
        CTKImageManager::AlphaBlend(dc->m_hDC, target, source->m_hDC, cell);
    } else if (target.Size() == cell.Size()) {
        dc->BitBlt(target.left, target.top, target.Width(), target.Height(), source, cell.left, cell.top, SRCCOPY);
    } else {
        dc->StretchBlt(target.left, target.top, target.Width(), target.Height(), source, cell.left, cell.top,
                       cell.Width(), cell.Height(), SRCCOPY);
    }
}

BOOL CTKResourceImage::IsMirroredOn(CDC* dc) const
{
    // Mirroring needs both the image's own flag and a right-to-left device context.
    return m_bMirrorImage && dc && IsDCRightToLeft(dc);
}

void CTKResourceImage::DrawImage(CDC* dc, const CRect& target, const CRect& sourceRect, const CRect& margins)
{
    DrawImageMirrored(dc, target, sourceRect, margins, IsMirroredOn(dc));
}

void CTKResourceImage::DrawImageMirrored(CDC* dc, const CRect& target, const CRect& sourceRect, const CRect& marginsIn,
                                         BOOL mirror)
{
    // Vertical margins larger than the source frame leave nothing to draw.
    if (!dc || !m_pBits || !m_pImages || marginsIn.top + marginsIn.bottom > sourceRect.Height()) return;
    CTKResourceImages* owner = m_pImages;
    CriticalSectionLock lock(&owner->m_cs);
    CRect margins = marginsIn;
    // When the target has the source's width (or height), that direction is drawn as one straight
    // copy without border cells.
    if (target.Width() == sourceRect.Width()) margins.left = margins.right = 0;
    if (target.Height() == sourceRect.Height()) margins.top = margins.bottom = 0;
    dc->SetStretchBltMode(COLORONCOLOR);
    if (target.IsRectEmpty()) return;
    // Pictures larger than the shared bitmap cannot be staged, so they are not drawn.
    if (m_nWidth > CTKResourceImages::SharedSize || m_nHeight > CTKResourceImages::SharedSize) return;

    // The frame's rows, inside the picture, into the top rows of the shared
    // bitmap; the source then starts at row 0.
    CRect source;
    source.IntersectRect(&sourceRect, CRect(0, 0, m_nWidth, m_nHeight));
    if (source.IsRectEmpty() || !owner->m_pSharedBits) return;
    ::GdiFlush();
    const int stride = CTKResourceImages::SharedSize;
    DWORD* shared = reinterpret_cast<DWORD*>(owner->m_pSharedBits);
    for (int i = 0; i < source.Height(); ++i) {
        int row = source.top + i;  // from the top of the picture
        // Row i of the frame goes to row stride - 1 - i of the shared memory and is read from the
        // picture's bottom-up row order, so the frame lands in the top rows as the earlier comment
        // says.
        DWORD* to = shared + static_cast<size_t>(stride - 1 - i) * stride;
        const DWORD* from = m_pBits + static_cast<size_t>(m_nHeight - 1 - row) * m_nWidth;
        // Mirroring reverses the whole picture row, not only the frame's columns, which is why the
        // source rectangle is flipped below.
        if (mirror)
            std::reverse_copy(from, from + m_nWidth, to);
        else
            memcpy(to, from, static_cast<size_t>(m_nWidth) * 4);
    }
    // The staged frame now starts at row 0 of the shared bitmap.
    source.OffsetRect(0, -source.top);
    if (mirror) {
        // The picture turned over left to right: the frame and its side
        // margins follow.
        source = CRect(m_nWidth - source.right, source.top, m_nWidth - source.left, source.bottom);
        std::swap(margins.left, margins.right);
    }
    owner->m_dc.SetBitmap(owner->m_hbmShared);

    const int targetWidth = target.Width(), targetHeight = target.Height();
    int top = margins.top, bottom = margins.bottom, left = margins.left, right = margins.right;
    const int vertical = margins.top + margins.bottom, horizontal = margins.left + margins.right;
    // When the vertical margins do not fit the target, or the frame has no middle, the target
    // height is shared between top and bottom in their ratio. For example, height 10 with margins
    // 8 and 4 gives top = MulDiv(10, 8, 12) = 7 and bottom 3, then 4 because 3 and the margin 4
    // differ in parity.
    if (vertical > 0 && (vertical >= targetHeight || vertical == source.Height())) {
        top = ::MulDiv(targetHeight, margins.top, vertical);
        bottom = targetHeight - top;
        if (bottom > 0 && (bottom & 1) != (margins.bottom & 1)) ++bottom;
    }
    if (horizontal > 0 && (horizontal >= targetWidth || horizontal == source.Width())) {
        // The same split for the sides, truncating: width 10 with margins 8 and 4 gives left 6 and
        // right 4.
        left = targetWidth * margins.left / horizontal;
        right = targetWidth - left;
    }

    CDC* src = &owner->m_dc;
    // Without margins the frame is stretched as one piece.
    if (margins.left == 0 && margins.top == 0 && margins.right == 0 && margins.bottom == 0) {
        DrawPartStretch(dc, target, src, source);
    } else {
        // sx and sy are the source grid lines, tx and ty the target ones, three cells across and
        // three down.
        const int sx[4] = {source.left, source.left + margins.left, source.right - margins.right, source.right};
        const int sy[4] = {source.top, source.top + margins.top, source.bottom - margins.bottom, source.bottom};
        int tx[4] = {target.left, target.left + left, target.right - right, target.right};
        const int ty[4] = {target.top, target.top + top, target.bottom - bottom, target.bottom};
        // On a right-to-left DC an alpha picture's side columns change
        // places: the left column is drawn at the right edge and back.
        const bool swapSides = m_bAlpha && IsDCRightToLeft(dc);
        if (swapSides) {
            // The target columns take the swapped widths so the right source column, drawn first,
            // gets the right margin's width.
            tx[1] = target.left + right;
            tx[2] = target.right - left;
        }
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                int targetCol = swapSides ? 2 - col : col;
                CRect cell(sx[col], sy[row], sx[col + 1], sy[row + 1]);
                CRect place(tx[targetCol], ty[row], tx[targetCol + 1], ty[row + 1]);
                DrawPartStretch(dc, place, src, cell);
            }
        }
    }
    // The shared bitmap is taken out of the set's DC before the lock is released.
    owner->m_dc.SetBitmap(nullptr);
}

void CTKResourceImage::DrawImagePart(CDC* dc, const CRect& target, const CRect& source)
{
    // Plain stretch of the source frame, since every margin is zero.
    DrawImage(dc, target, source, CRect(0, 0, 0, 0));
}

void CTKResourceImage::FreeCachedDrawings()
{
    // Each cached drawing owns both of its bitmaps.
    for (CachedDrawing& drawing : m_cachedDrawings) {
        ::DeleteObject(drawing.picture);
        ::DeleteObject(drawing.mask);
    }
    m_cachedDrawings.clear();
}

// The drawing of the frame at the size, made when it is not kept yet (the
// least used one makes room); null when no bitmap can be made.
const CTKResourceImage::CachedDrawing* CTKResourceImage::FindCachedDrawing(const CRect& source, CSize size,
                                                                           const CRect& margins, BOOL mirror,
                                                                           COLORREF transparent)
{
    // The running use count is each drawing's recency stamp for eviction.
    ++m_nDrawingUses;
    for (CachedDrawing& drawing : m_cachedDrawings) {
        // A drawing is reused only when the frame, size, margins, mirroring and transparent colour
        // all match.
        if (drawing.source == source && drawing.size == size && drawing.margins == margins &&
            drawing.mirror == mirror && drawing.transparent == transparent) {
            drawing.lastUse = m_nDrawingUses;
            return &drawing;
        }
    }
    BYTE* pictureBits = nullptr;
    BYTE* maskBits = nullptr;
    HBITMAP picture = CreateDIBSection32(nullptr, size.cx, size.cy, &pictureBits);
    // The mask is only made when the picture section was made; either failing drops both and
    // returns null.
    HBITMAP mask = picture ? CreateDIBSection32(nullptr, size.cx, size.cy, &maskBits) : nullptr;
    if (!picture || !mask || !pictureBits || !maskBits) {
        if (picture) ::DeleteObject(picture);
        if (mask) ::DeleteObject(mask);
        return nullptr;
    }
    {
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        HGDIOBJ old = memory.SelectObject(picture);
        // The background is the transparent colour, so pixels the picture leaves uncovered also
        // become transparent.
        memory.FillSolidRect(0, 0, size.cx, size.cy, transparent);
        DrawImageMirrored(&memory, CRect(CPoint(0, 0), size), source, margins, mirror);
        memory.SelectObject(old);
    }
    ::GdiFlush();
    // The colour in DIB pixel order: a 32-bit pixel read as a DWORD is 0x00RRGGBB in its low 24
    // bits.
    const DWORD key = (GetRValue(transparent) << 16) | (GetGValue(transparent) << 8) | GetBValue(transparent);
    DWORD* p = reinterpret_cast<DWORD*>(pictureBits);
    DWORD* m = reinterpret_cast<DWORD*>(maskBits);
    for (long i = 0; i < static_cast<long>(size.cx) * size.cy; ++i) {
        const bool clear = (p[i] & 0xFFFFFF) == key;
        // Transparent pixels get a white mask and a black picture pixel; all others a black mask,
        // so AND then OR leaves the target only where the picture had the key colour.
        m[i] = clear ? 0xFFFFFFFF : 0;
        if (clear) p[i] = 0;
    }
    // The least used drawings make room: a few dozen group faces, or a few
    // band-wide ones.
    long long kept = static_cast<long long>(size.cx) * size.cy;
    for (const CachedDrawing& drawing : m_cachedDrawings)
        kept += static_cast<long long>(drawing.size.cx) * drawing.size.cy;
    // Eviction runs while 24 drawings are kept or the kept pixels, the new drawing included,
    // exceed the limit; it stops once the list is empty, even if the new drawing alone is larger.
    while (!m_cachedDrawings.empty() && (m_cachedDrawings.size() >= MaxCachedDrawings || kept > kMaxCachedPixels)) {
        auto oldest = std::min_element(m_cachedDrawings.begin(), m_cachedDrawings.end(),
                                       [](const CachedDrawing& a, const CachedDrawing& b) {
                                           return a.lastUse < b.lastUse;
                                       });
        kept -= static_cast<long long>(oldest->size.cx) * oldest->size.cy;
        ::DeleteObject(oldest->picture);
        ::DeleteObject(oldest->mask);
        m_cachedDrawings.erase(oldest);
    }
    m_cachedDrawings.push_back({source, margins, size, mirror, transparent, picture, mask, m_nDrawingUses});
    // The pointer stays valid only until the vector changes again, so callers use it at once under
    // the set's lock.
    return &m_cachedDrawings.back();
}

void CTKResourceImage::DrawImageTransparent(CDC* dc, const CRect& target, const CRect& source, const CRect& margins,
                                            COLORREF transparent)
{
    if (!dc || !m_pBits || margins.top + margins.bottom > source.Height()) return;
    // No transparent colour (-1) or an alpha picture needs no mask, so the ordinary drawing is
    // used.
    if (transparent == (COLORREF)-1 || m_bAlpha) {
        DrawImage(dc, target, source, margins);
        return;
    }
    const int w = target.Width(), h = target.Height();
    if (w <= 0 || h <= 0 || !m_pImages) return;
    // Only what the clip shows is drawn.
    CRect clip, visible = target;
    const int clipKind = dc->GetClipBox(&clip);
    // An empty clip draws nothing; when the clip box cannot be read, the whole target counts as
    // visible.
    if (clipKind == NULLREGION) return;
    if (clipKind != ERROR && !visible.IntersectRect(&target, &clip)) return;
    // The cached drawings and the set's memory DC are used under the set's lock.
    CriticalSectionLock lock(&m_pImages->m_cs);
    // A picture whose middle columns are alike is kept at its narrowest,
    // the two margins and one column between them, which stretches to any
    // width as the whole picture would.
    const BOOL mirror = IsMirroredOn(dc);
    const int sides = margins.left + margins.right;
    // Narrowing needs a target at least two columns wider than the margins and is not used when
    // mirrored. For example, margins 4 and 4 with a target 100 wide cache a drawing 9 wide,
    // whatever the target width.
    const BOOL narrowed = !mirror && w > sides + 1 && HasAlikeMiddleColumns(source, margins);
    const CachedDrawing* drawing =
        FindCachedDrawing(source, CSize(narrowed ? sides + 1 : w, h), margins, mirror, transparent);
    if (!drawing) return;
    // The set's own memory DC (under its lock) holds the mask, then the
    // picture.
    CTKResourceImages::CBitmapDC& memory = m_pImages->m_dc;
    // Drawn through the mask, then the picture: each of the left margin, the
    // middle and the right margin where the clip shows it.
    auto blit = [&](DWORD rop) {
        if (!narrowed) {
            // The visible part is copied at its offset inside the full-width drawing.
            dc->BitBlt(visible.left, visible.top, visible.Width(), visible.Height(), &memory,
                       visible.left - target.left, visible.top - target.top, rop);
            return;
        }
        const CRect parts[3] = {{target.left, target.top, target.left + margins.left, target.bottom},
                                {target.left + margins.left, target.top, target.right - margins.right, target.bottom},
                                {target.right - margins.right, target.top, target.right, target.bottom}};
        // Source columns in the narrow drawing: the left margin from 0, the single middle column
        // at margins.left, and the right margin right after it.
        const int columns[3] = {0, margins.left, margins.left + 1};
        for (int i = 0; i < 3; ++i) {
            CRect shown;
            if (!shown.IntersectRect(&parts[i], &visible)) continue;
            const int y = shown.top - target.top;
            // The middle part stretches that single column across the visible middle width.
            if (i == 1)
                dc->StretchBlt(shown.left, shown.top, shown.Width(), shown.Height(), &memory, columns[1], y, 1,
                               shown.Height(), rop);
            else
                dc->BitBlt(shown.left, shown.top, shown.Width(), shown.Height(), &memory,
                           columns[i] + shown.left - parts[i].left, y, rop);
        }
    };
    // Mask with AND first, then the picture with OR, as the cache entry's comment describes.
    memory.SetBitmap(drawing->mask);
    blit(SRCAND);
    memory.SetBitmap(drawing->picture);
    blit(SRCPAINT);
    memory.SetBitmap(nullptr);
}

BOOL CTKResourceImage::HasAlikeMiddleColumns(const CRect& source, const CRect& margins) const
{
    const int left = source.left + margins.left, right = source.right - margins.right;
    // Frames outside the picture, negative margins or no middle columns are never treated as
    // narrowable.
    if (source.left < 0 || source.top < 0 || source.right > m_nWidth || source.bottom > m_nHeight || left >= right ||
        margins.left < 0 || margins.right < 0)
        return FALSE;
    for (int row = source.top; row < source.bottom; ++row) {
        const DWORD* pixels = m_pBits + static_cast<size_t>(m_nHeight - 1 - row) * m_nWidth;  // bottom-up
        // Every middle column is compared with the first middle column, row by row; a single
        // middle column passes trivially.
        for (int x = left + 1; x < right; ++x)
            if (pixels[x] != pixels[left]) return FALSE;
    }
    return TRUE;
}

void CTKResourceImage::DrawImageEx(CDC* dc, const CRect& target, const CRect& source, const CRect& margins,
                                   COLORREF transparent, DWORD flags)
{
    if (!dc || !m_pBits || margins.top + margins.bottom > source.Height()) return;
    // Without flag bit 0 the transparent-colour drawing is used.
    if (!(flags & 1)) {
        DrawImageTransparent(dc, target, source, margins, transparent);
        return;
    }
    if (m_bAlpha) {
        DrawImage(dc, target, source, margins);
        return;
    }
    const int w = target.Width(), h = target.Height();
    if (w <= 0 || h <= 0) return;
    BYTE* bits = nullptr;
    // The section is made compatible with the target DC and sized to the target, so the frame is
    // drawn once at its final size.
    HBITMAP dib = CreateDIBSection32(dc->m_hDC, w, h, &bits);
    if (!dib || !bits) {
        if (dib) ::DeleteObject(dib);
        return;
    }
    CDC memory;
    memory.CreateCompatibleDC(dc);
    HGDIOBJ old = memory.SelectObject(dib);
    // Without a transparent colour the section is not filled.
    if (transparent != (COLORREF)-1) memory.FillSolidRect(0, 0, w, h, transparent);
    DrawImageMirrored(&memory, CRect(0, 0, w, h), source, margins, IsMirroredOn(dc));
    ::GdiFlush();
    BYTE* p = bits;
    for (long i = 0; i < static_cast<long>(w) * h; ++i, p += 4) {
        // Pixel bytes are blue, green, red; with colour -1 no pixel is cleared, so everything is
        // drawn opaque.
        bool clear = p[0] == GetBValue(transparent) && p[1] == GetGValue(transparent) &&
                     p[2] == GetRValue(transparent) && transparent != (COLORREF)-1;
        // Transparent pixels get zero colour and zero alpha, which suits AlphaBlend's
        // premultiplied form; every other pixel becomes fully opaque.
        if (clear) p[0] = p[1] = p[2] = p[3] = 0;
        else p[3] = 255;
    }
    CTKImageManager::AlphaBlend(dc->m_hDC, target, memory.m_hDC, CRect(0, 0, w, h));
    memory.SelectObject(old);
    ::DeleteObject(dib);
}

CTKResourceImages::CTKResourceImages()
    : m_hbmShared(nullptr), m_pSharedBits(nullptr), m_hModule(nullptr), m_pIniBegin(nullptr), m_pIniEnd(nullptr),
      m_bFreeModule(FALSE), m_bPremultiply(FALSE)
{
    ::InitializeCriticalSection(&m_cs);
    // 199 hash buckets for the element-name cache.
    m_mapImages.InitHashTable(199);
    // The set starts on the application's own module with the default INI and never frees that
    // module.
    SetHandle(AfxGetInstanceHandle(), nullptr, FALSE);
    // The shared 512 x 512 section every drawing stages its frame in; its memory pointer is kept
    // for direct row copies.
    m_hbmShared = CreateDIBSection32(nullptr, SharedSize, SharedSize, &m_pSharedBits);
    m_dc.CreateCompatibleDC(nullptr);
}

CTKResourceImages::~CTKResourceImages()
{
    RemoveAll();
    // The module is freed only when the set was told to own it.
    if (m_bFreeModule && m_hModule) ::FreeLibrary(m_hModule);
    m_dc.SetBitmap(nullptr);
    m_dc.DeleteDC();
    if (m_hbmShared) ::DeleteObject(m_hbmShared);
    ::DeleteCriticalSection(&m_cs);
}

CTKResourceImages* GetResourceImages()
{
    // One set per process, built on the first call and destroyed at exit.
    static CTKResourceImages images;
    return &images;
}

void CTKResourceImages::SetHandle(HMODULE module, LPCWSTR iniName, BOOL freeModule)
{
    CriticalSectionLock lock(&m_cs);
    // The previous module is freed only if it was owned and is not the one being set again.
    if (m_bFreeModule && m_hModule && m_hModule != module) ::FreeLibrary(m_hModule);
    m_strIniName = iniName ? iniName : L"";
    // Dots are not kept in resource names, so they become underscores, as for image names.
    m_strIniName.Replace(L'.', L'_');
    m_hModule = module;
    m_bFreeModule = freeModule;
    // The INI pointers are reset because they point into the previous module's resource memory.
    m_pIniBegin = m_pIniEnd = nullptr;
    LoadIni();
}

void CTKResourceImages::LoadIni()
{
    // Cached images came from the previous module, so they are all released first.
    RemoveAll();
    if (!m_hModule) return;
    HRSRC found = nullptr;
    // A given INI name is tried alone; otherwise the default name, and then the first TEXTFILE
    // resource of the module.
    if (!m_strIniName.IsEmpty()) {
        found = ::FindResourceW(m_hModule, m_strIniName, kIniType);
    } else if ((found = ::FindResourceW(m_hModule, kDefaultIni, kIniType)) != nullptr) {
        m_strIniName = kDefaultIni;
    } else {
        CString first;
        ::EnumResourceNamesW(m_hModule, kIniType, FirstName, reinterpret_cast<LONG_PTR>(&first));
        if (!first.IsEmpty()) {
            found = ::FindResourceW(m_hModule, first, kIniType);
            if (found) m_strIniName = first;
        }
    }
    if (found) {
        HGLOBAL loaded = ::LoadResource(m_hModule, found);
        const char* text = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
        if (text) {
            // The text is used in place from the module's resource memory, so it stays valid only
            // while that module stays loaded.
            m_pIniBegin = text;
            m_pIniEnd = text + ::SizeofResource(m_hModule, found);
        }
    }
    // Read after the INI is set, so it applies to images loaded from now on.
    m_bPremultiply = GetImageInt(L"Global", L"PremultiplyImages", 0) != 0;
}

BOOL CTKResourceImages::ReadIniLine(const char*& pos, CString& line) const
{
    // Lines end at a CR; an LF right after it is skipped.
    const char* cr = static_cast<const char*>(memchr(pos, '\r', static_cast<size_t>(m_pIniEnd - pos)));
    if (!cr) return FALSE;  // a last line without its CR is not read
    // The bytes are converted with the ANSI code page.
    line = AfxMultiByteToWide(pos, static_cast<int>(cr - pos), CP_ACP);
    pos = cr + 1;
    if (pos < m_pIniEnd && *pos == '\n') ++pos;
    return TRUE;
}

CString CTKResourceImages::GetProfileString(LPCWSTR sectionName, LPCWSTR keyName)
{
    if (!m_pIniBegin || !sectionName || !keyName) return CString();
    CString section = sectionName, key = keyName;
    // Both names and each line are upper-cased, so matching ignores case and returned values are
    // upper case.
    section.MakeUpper();
    key.MakeUpper();
    bool inSection = false;
    const char* pos = m_pIniBegin;
    CString line;
    while (pos < m_pIniEnd && ReadIniLine(pos, line)) {
        line.TrimLeft();
        // A semicolon anywhere cuts the rest of the line.
        int comment = line.Find(L';');
        if (comment >= 0) line = line.Left(comment);
        if (line.IsEmpty()) continue;
        line.MakeUpper();
        if (line[0] == L'[') {
            // A header after the matching section ends the search, so only the first section with
            // that name is read.
            if (inSection) return CString();
            // The header name is the line without its first and last characters, e.g. "[GLOBAL]"
            // gives "GLOBAL".
            if (line.Mid(1, line.GetLength() - 2) == section) inSection = true;
            continue;
        }
        if (!inSection) continue;
        int equals = line.Find(L'=');
        // Lines without a key before an equals sign are skipped.
        if (equals <= 0) continue;
        CString name = line.Left(equals);
        name.TrimRight();
        if (name != key) continue;
        // For example "Border = 2 2 2 2 ; note" gives "2 2 2 2".
        CString value = line.Mid(equals + 1);
        value.Trim();
        return value;
    }
    return CString();
}

COLORREF CTKResourceImages::GetImageColor(LPCWSTR section, LPCWSTR key, COLORREF defaultValue)
{
    CString value = GetProfileString(section, key);
    if (value.IsEmpty()) return defaultValue;
    int r = 0, g = 0, b = 0;
    // %i reads decimal, 0x-prefixed hex or 0-prefixed octal; missing components stay 0.
    swscanf(value, L"%i %i %i", &r, &g, &b);
    // Each component is kept under 256, e.g. 300 becomes 44.
    return RGB(r % 256, g % 256, b % 256);
}

CRect CTKResourceImages::GetImageRect(LPCWSTR section, LPCWSTR key, CRect defaultValue)
{
    CString value = GetProfileString(section, key);
    if (value.IsEmpty()) return defaultValue;
    CRect r(0, 0, 0, 0);
    int l = 0, t = 0, rr = 0, b = 0;
    // The four numbers are left, top, right and bottom; missing ones stay 0.
    swscanf(value, L"%i %i %i %i", &l, &t, &rr, &b);
    r.SetRect(l, t, rr, b);
    return r;
}

int CTKResourceImages::GetImageInt(LPCWSTR section, LPCWSTR key, int defaultValue)
{
    CString value = GetProfileString(section, key);
    if (value.IsEmpty()) return defaultValue;
    // A value that is not a number reads as 0.
    return _wtoi(value);
}

CString CTKResourceImages::GetImageFileName(LPCWSTR elementName)
{
    CString name = GetProfileString(L"Images", elementName);
    if (name.IsEmpty()) name = elementName;
    // The [Images] value comes back upper case, which is fine because FindResourceW matches string
    // names without regard to case.
    name.Replace(L'.', L'_');
    name.Replace(L'\\', L'_');
    return name;
}

CTKResourceImage* CTKResourceImages::LoadFile(LPCWSTR elementName)
{
    CriticalSectionLock lock(&m_cs);
    if (!m_hModule || !elementName) return nullptr;
    void* cached = nullptr;
    // The cache is keyed by the element name as given, not by the resource name it maps to.
    if (m_mapImages.Lookup(elementName, cached)) return static_cast<CTKResourceImage*>(cached);
    CTKResourceImage* image = new CTKResourceImage(this);
    if (!image->LoadFile(m_hModule, GetImageFileName(elementName))) {
        // A failed image is released and not cached, so the next call tries loading again.
        image->InternalRelease();
        return nullptr;
    }
    if (m_bPremultiply) image->Premultiply();
    // The cache holds the image's only reference here; the returned pointer is not an extra
    // reference for the caller.
    m_mapImages.SetAt(elementName, image);
    return image;
}

void CTKResourceImages::RemoveAll()
{
    CriticalSectionLock lock(&m_cs);
    POSITION pos = m_mapImages.GetStartPosition();
    while (pos) {
        CString name;
        void* image = nullptr;
        m_mapImages.GetNextAssoc(pos, name, image);
        // Each cached image loses the reference the cache held; pointers handed out earlier are no
        // longer held by the set.
        static_cast<CTKResourceImage*>(image)->InternalRelease();
    }
    m_mapImages.RemoveAll();
}
