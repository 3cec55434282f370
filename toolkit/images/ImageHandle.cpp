/*
 * Keeps single images and packs images of one size side by side in shared strips. An IconHandle
 * holds an icon, a 32-bit bitmap or a strip slot, and its methods branch on which of these is set.
 * Clear destroys what the handle owns and gives a slot back to its strip. CopyFrom makes an own
 * copy, or, for a handle bound to a manager that shares strips, adds the image to that manager's
 * strip for its size. A strip grows one cell at a time, reuses freed cells and drops its bitmaps
 * once every cell is free; Add, FreeBitmap, CreateIcon and Draw run under the strip's critical
 * section.
 */
#include "toolkit/images/ImageHandle.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/images/AlphaDrawing.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/images/ImageManager.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Reads a 16-bit value through memcpy, so resource bytes at any alignment can be read; the value
// comes out in the machine's byte order, little-endian on Windows.
WORD ReadWord(const BYTE* p)
{
    WORD v;
    memcpy(&v, p, 2);
    return v;
}

}  // namespace

HBITMAP Create32BitIconImage(const BYTE* data, DWORD size)
{
    // The header's height counts colour and mask: the colour part is the
    // upper half. Entries whose sizes are not positive, or whose bytes do
    // not hold the whole colour part after the 40-byte header, are refused.
    if (size < sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPINFO bi = {};
    memcpy(&bi.bmiHeader, data, sizeof(BITMAPINFOHEADER));
    // The stored height is twice the colour height: a 32x32 icon stores biHeight 64, giving a
    // 32-row colour part, and the mask rows after it are never read.
    LONG width = bi.bmiHeader.biWidth, height = bi.bmiHeader.biHeight / 2;
    if (width <= 0 || height <= 0) return nullptr;
    // Computed in 64 bits so a large width times height cannot wrap: a 32x32 entry needs 4096
    // bytes, so it is accepted only when size is at least 4136.
    uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    // The cap keeps the byte count within the DWORD of biSizeImage and the size_t of the copy
    // below.
    if (bytes > 0x7FFFFFFF || sizeof(BITMAPINFOHEADER) + bytes > size) return nullptr;
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // A positive height keeps the section bottom-up like the stored rows, so the colour part is
    // copied in one block with no row reordering.
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biCompression = BI_RGB;
    bi.bmiHeader.biSizeImage = static_cast<DWORD>(bytes);
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Both the section and its pixel pointer are needed; a section without pixels is deleted
    // rather than returned.
    if (dib && bits) {
        memcpy(bits, data + sizeof(BITMAPINFOHEADER), static_cast<size_t>(bytes));
        return dib;
    }
    if (dib) ::DeleteObject(dib);
    return nullptr;
}

// A default handle is empty, unbound and owns nothing, with size 0x0.
IconHandle::IconHandle()
    : m_hIcon(nullptr), m_hBitmap(nullptr), m_pBits(nullptr), m_bOwns(FALSE), m_pManager(nullptr), m_pItem(nullptr),
      m_cx(0), m_cy(0)
{
}

// m_bOwns stays FALSE, so neither Clear nor the destructor destroys the icon; the caller keeps it
// alive while the handle is used. The size comes from the icon itself.
IconHandle::IconHandle(HICON icon) : IconHandle()
{
    m_hIcon = icon;
    CSize size = ComputeExtent();
    m_cx = size.cx;
    m_cy = size.cy;
}

// The same for a bitmap: not owned, size read from its BITMAP, and no premultiplied pixels
// recorded, so the first Draw makes its own premultiplied copy.
IconHandle::IconHandle(HBITMAP bitmap) : IconHandle()
{
    m_hBitmap = bitmap;
    CSize size = ComputeExtent();
    m_cx = size.cx;
    m_cy = size.cy;
}

IconHandle::~IconHandle()
{
    Clear();
}

// Clear runs first so whatever the handle owned before is released; the size is then taken from
// the new icon.
void IconHandle::AttachIcon(HICON icon)
{
    Clear();
    m_hIcon = icon;
    m_bOwns = TRUE;
    CSize size = ComputeExtent();
    m_cx = size.cx;
    m_cy = size.cy;
}

// A null premultipliedBits marks pixels that are not premultiplied yet; PreMultiply then replaces
// the bitmap with a premultiplied copy on the first draw.
void IconHandle::AttachBitmap(HBITMAP bitmap, BYTE* premultipliedBits)
{
    Clear();
    m_hBitmap = bitmap;
    m_pBits = premultipliedBits;
    m_bOwns = TRUE;
    CSize size = ComputeExtent();
    m_cx = size.cx;
    m_cy = size.cy;
}

// Only owned images are destroyed; an owned slot goes back to its strip through FreeBitmap, which
// can release the whole strip. m_pBits is only forgotten, not freed.
void IconHandle::Clear()
{
    if (m_bOwns) {
        if (m_hIcon) ::DestroyIcon(m_hIcon);
        if (m_hBitmap) ::DeleteObject(m_hBitmap);
        if (m_pItem) m_pItem->pResource->FreeBitmap(m_pItem);
    }
    m_hIcon = nullptr;
    m_hBitmap = nullptr;
    m_pBits = nullptr;
    m_pItem = nullptr;
    m_bOwns = FALSE;
}

// Empty when nothing is held, or when the recorded size is 0x0, as for a bitmap whose BITMAP could
// not be read.
BOOL IconHandle::IsEmpty() const
{
    return (!m_hIcon && !m_hBitmap && !m_pItem) || (m_cx == 0 && m_cy == 0);
}

// Any own bitmap counts as alpha, a slot only when its strip stored premultiplied pixels for it,
// and a plain icon never.
BOOL IconHandle::IsAlpha() const
{
    return m_hBitmap != nullptr || (m_pItem && m_pItem->bAlpha);
}

HBITMAP IconHandle::GetBitmap() const
{
    if (m_hBitmap) return m_hBitmap;
    if (m_pItem) return m_pItem->pResource->GetBitmap();
    return nullptr;
}

// A slot reports its strip's cell size, an icon the size GetIconSize gives, a bitmap its BITMAP
// size; anything else, or a failed read, gives 0x0.
CSize IconHandle::ComputeExtent() const
{
    if (m_pItem) return m_pItem->pResource->GetExtent();
    if (m_hIcon) return GetIconSize(m_hIcon);
    if (m_hBitmap) {
        BITMAP bm = {};
        if (::GetObjectW(m_hBitmap, sizeof bm, &bm)) return CSize(bm.bmWidth, bm.bmHeight);
    }
    return CSize(0, 0);
}

// An unbound handle, an empty source or a manager without strip sharing gets an own copy; only
// otherwise does the image go into the manager's strip for the source's size.
void IconHandle::CopyFrom(const IconHandle& source)
{
    Clear();
    if (!m_pManager || source.IsEmpty() || !m_pManager->IsStripsShared()) {
        if (source.m_hIcon) {
            m_hIcon = ::CopyIcon(source.m_hIcon);
        } else if (source.m_hBitmap) {
            BYTE* bits = nullptr;
            // CopyBitmap32 copies only 32-bit bitmaps; its pixels are premultiplied only when the
            // source's were, so m_pBits is kept just in that case.
            m_hBitmap = CopyBitmap32(source.m_hBitmap, &bits);
            m_pBits = source.m_pBits ? bits : nullptr;
        } else if (source.m_pItem) {
            // A slot source asks its strip for an own bitmap or icon, which CreateIcon attaches to
            // this handle.
            source.m_pItem->pResource->CreateIcon(*this, source.m_pItem);
        }
    } else {
        // The strip for this size is made on first use.
        CTKImageManagerResource* strip = m_pManager->GetResource(source.m_cx, source.m_cy);
        if (source.m_pItem) {
            // Add refuses slot handles, so a slot source is first copied into an unbound local
            // handle, which takes the own-copy branch, and that copy is added; it is destroyed at
            // the end of the block, after Add has copied its pixels.
            IconHandle own;
            own.CopyFrom(source);
            m_pItem = strip ? strip->Add(own) : nullptr;
        } else {
            m_pItem = strip ? strip->Add(source) : nullptr;
        }
    }
    // Ownership covers a slot too, so Clear gives it back. The size is copied from the source, so
    // a failed copy still records it, but IsEmpty stays true because no image is held.
    m_bOwns = TRUE;
    m_cx = source.m_cx;
    m_cy = source.m_cy;
}

BYTE* IconHandle::PreMultiply()
{
    // Pixels that are already premultiplied are returned as they are, so the copy is made at most
    // once per bitmap.
    if (m_pBits) return m_pBits;
    if (!m_hBitmap) return nullptr;
    BYTE* bits = nullptr;
    HBITMAP copy = CreatePremultipliedCopy(m_hBitmap, nullptr, &bits);
    if (!copy) return nullptr;
    // AttachBitmap deletes the previous bitmap only if it was owned, and makes the handle own the
    // premultiplied copy.
    AttachBitmap(copy, bits);
    return m_pBits;
}

BOOL IconHandle::LoadIconImage(HMODULE module, LPCWSTR name, int cx, int cy, BOOL group)
{
    DWORD size = 0;
    if (group) {
        const BYTE* directory = LockResourceBytes(module, name, RT_GROUP_ICON, &size);
        if (directory) {
            // A group directory is a 6-byte header with the entry count at offset 4, then 14-byte
            // entries: width in byte 0, height in byte 1, the RT_ICON id at offset 12.
            if (size < 6) return FALSE;
            int count = ReadWord(directory + 4);
            // A count the bytes cannot hold is cut down: 34 bytes claiming 5 entries would need
            // 76, so only (34 - 6) / 14 = 2 entries are read.
            if (6 + static_cast<DWORD>(count) * 14 > size) count = static_cast<int>((size - 6) / 14);
            // Walking backwards makes the last entry of the size win; the first of those that
            // loads ends the search, and none loading gives FALSE.
            for (int i = count - 1; i >= 0; --i) {
                const BYTE* entry = directory + 6 + i * 14;
                if (entry[0] != cx || entry[1] != cy) continue;
                if (LoadIconImage(module, MAKEINTRESOURCEW(ReadWord(entry + 12)), cx, cy, FALSE)) return TRUE;
            }
            return FALSE;
        }
    }
    // Without a group directory, or when group is FALSE, the name itself is loaded as one RT_ICON.
    const BYTE* data = LockResourceBytes(module, name, RT_ICON, &size);
    if (!data) return FALSE;
    // The handle holds what this load makes, or nothing: a picture held
    // before must not make a failed load look like a success.
    Clear();
    // Offset 14 of the BITMAPINFOHEADER holds the bit count, so 16 bytes are needed to read it.
    if (size < 16) return FALSE;
    // Icons of other depths are built by the system at the requested size; 32-bit ones become an
    // alpha bitmap so their alpha is kept for blending.
    if (ReadWord(data + 14) != 32) {
        HICON icon = ::CreateIconFromResourceEx(const_cast<BYTE*>(data), size, TRUE, 0x00030000, cx, cy, 0);
        if (icon) AttachIcon(icon);
    } else if (HBITMAP dib = Create32BitIconImage(data, size)) {
        AttachBitmap(dib);
    }
    // Success is judged by what the handle holds, so a failed creation returns FALSE with the
    // handle empty.
    return !IsEmpty();
}

BOOL IconHandle::LoadIconResource(LPCWSTR name, int cx, int cy, BOOL group)
{
    // The current MFC resource module; without one the load fails.
    HMODULE module = AfxGetResourceHandle();
    return module && LoadIconImage(module, name, cx, cy, group);
}

void IconHandle::Draw(CDC* dc, CPoint pt, CSize size, BOOL composited)
{
    if (IsEmpty() || !dc) return;
    if (m_pItem) {
        m_pItem->pResource->Draw(dc, m_pItem, pt, size, composited);
    } else if (m_hIcon) {
        // An unbound handle asks the process-wide manager whether to mirror.
        CTKImageManager* manager = m_pManager ? m_pManager : GetImageManager();
        // Mirroring draws from the right edge with a negative width: pt.x 10 with width 16 becomes
        // x 26 with width -16.
        if (manager->ShouldMirror(dc)) {
            pt.x += size.cx;
            size.cx = -size.cx;
        }
        if (composited) AlphaDrawIconEx(dc, pt.x, pt.y, m_hIcon, size.cx, size.cy);
        else ::DrawIconEx(dc->m_hDC, pt.x, pt.y, m_hIcon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
    } else if (m_hBitmap) {
        // Own bitmaps are drawn premultiplied; if no premultiplied copy can be made nothing is
        // drawn.
        if (!PreMultiply()) return;
        int sourceTop = 0, sourceHeight = m_cy, targetHeight = size.cy;
        // A bitmap drawn at its own height and starting above the DC's top is clipped to its
        // visible rows: pt.y -4 with 16 rows draws 12 rows from source row 4 at y 0, and one
        // wholly above draws nothing. Stretched draws are not clipped.
        if (pt.y < 0 && size.cy == m_cy) {
            int visible = pt.y + size.cy;
            if (visible <= 0) return;
            sourceTop = -pt.y;
            sourceHeight = targetHeight = visible;
            pt.y = 0;
        }
        AlphaBlendBitmap(dc, m_hBitmap, pt.x, pt.y, size.cx, targetHeight, 0, sourceTop, m_cx, sourceHeight);
    }
}

void CTKImageManagerResource::CBitmapDC::SetBitmap(HBITMAP bitmap)
{
    if (!m_hDC) return;
    if (bitmap) {
        HGDIOBJ old = ::SelectObject(m_hDC, bitmap);
        // Only the first bitmap replaced is remembered, so a null call restores the DC's original
        // bitmap however many strip bitmaps were selected in between.
        if (!m_hOld) m_hOld = old;
    } else if (m_hOld) {
        ::SelectObject(m_hDC, m_hOld);
        m_hOld = nullptr;
    }
}

CTKImageManagerResource::CTKImageManagerResource(CTKImageManager* manager, int cx, int cy)
    : m_hbmpImage(nullptr), m_hbmpMask(nullptr), m_pBits(nullptr), m_pManager(manager), m_cx(cx), m_cy(cy),
      m_nWidth(0)
{
    // The strip holds no bitmaps until the first AllocBitmap; its memory DC is made compatible
    // with the screen.
    m_dc.CreateCompatibleDC(nullptr);
    ::InitializeCriticalSection(&m_cs);
}

CTKImageManagerResource::~CTKImageManagerResource()
{
    RemoveAll();
    m_dc.SetBitmap(nullptr);
    ::DeleteCriticalSection(&m_cs);
}

TK_IMAGERESOURCE_INFO* CTKImageManagerResource::AllocBitmap()
{
    // Freed slots are reused last-in first-out; a reused slot keeps its rectangle, and Add
    // overwrites the pixels left in its cell.
    if (m_arrFree.GetSize() > 0) {
        TK_IMAGERESOURCE_INFO* slot = m_arrFree[m_arrFree.GetUpperBound()];
        m_arrFree.RemoveAt(m_arrFree.GetUpperBound());
        m_arrUsed.Add(slot);
        return slot;
    }
    // A strip with a non-positive cell size never gets a slot.
    if (m_cx <= 0 || m_cy <= 0) return nullptr;
    if (!m_hbmpImage) {
        BYTE* bits = nullptr;
        HBITMAP image = CreateDIBSection32(nullptr, m_cx, m_cy, &bits);
        HBITMAP mask = ::CreateBitmap(m_cx, m_cy, 1, 1, nullptr);
        // Colour and mask bitmaps are kept only together; if either fails the strip is left
        // unchanged.
        if (!image || !mask || !bits) {
            if (image) ::DeleteObject(image);
            if (mask) ::DeleteObject(mask);
            return nullptr;
        }
        m_hbmpImage = image;
        m_hbmpMask = mask;
        m_pBits = bits;
        m_nWidth = m_cx;
        // The first slot goes on the used list like every other, so that
        // giving it back can release the strip.
        TK_IMAGERESOURCE_INFO* slot = new TK_IMAGERESOURCE_INFO{FALSE, CRect(0, 0, m_cx, m_cy), this};
        m_arrUsed.Add(slot);
        return slot;
    }
    // Growing makes both bitmaps one cell wider and copies the old ones in: a 16x16 strip 48 wide
    // becomes 64 wide, and the new slot is the cell from x 48 to 64.
    const int newWidth = m_nWidth + m_cx;
    BYTE* bits = nullptr;
    HBITMAP image = CreateDIBSection32(nullptr, newWidth, m_cy, &bits);
    HBITMAP mask = ::CreateBitmap(newWidth, m_cy, 1, 1, nullptr);
    if (!image || !mask || !bits) {
        if (image) ::DeleteObject(image);
        if (mask) ::DeleteObject(mask);
        return nullptr;
    }
    ::GdiFlush();
    // Pending GDI work is flushed before the section memory is read. Both sections are bottom-up
    // and equally high, so row y of the old strip lands at the start of row y of the new one.
    for (int y = 0; y < m_cy; ++y)
        memcpy(bits + static_cast<size_t>(y) * newWidth * 4, m_pBits + static_cast<size_t>(y) * m_nWidth * 4,
               static_cast<size_t>(m_nWidth) * 4);
    {
        CDC copy;
        copy.CreateCompatibleDC(nullptr);
        // The old mask is drawn into the left part of the new mask; the new cell's part is filled
        // later by Add.
        HGDIOBJ old = ::SelectObject(copy.m_hDC, mask);
        ::DrawStateW(copy.m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(m_hbmpMask), 0, 0, 0, m_nWidth, m_cy,
                     DST_BITMAP);
        ::SelectObject(copy.m_hDC, old);
    }
    // The old bitmaps are deselected from the strip DC before deletion, since a bitmap still
    // selected into a DC cannot be deleted.
    m_dc.SetBitmap(nullptr);
    ::DeleteObject(m_hbmpImage);
    ::DeleteObject(m_hbmpMask);
    m_hbmpImage = image;
    m_hbmpMask = mask;
    m_pBits = bits;
    TK_IMAGERESOURCE_INFO* slot = new TK_IMAGERESOURCE_INFO{FALSE, CRect(m_nWidth, 0, newWidth, m_cy), this};
    m_arrUsed.Add(slot);
    m_nWidth = newWidth;
    return slot;
}

void CTKImageManagerResource::FreeBitmap(TK_IMAGERESOURCE_INFO* slot)
{
    // The critical section is re-entrant for the thread holding it, so Add can call this while it
    // holds the lock.
    CriticalSectionLock lock(&m_cs);
    for (INT_PTR i = 0; i < m_arrUsed.GetSize(); ++i) {
        if (m_arrUsed[i] != slot) continue;
        m_arrUsed.RemoveAt(i);
        m_arrFree.Add(slot);
        // When the free cells cover the whole width, e.g. three free cells of 16 in a 48-wide
        // strip, the strip is emptied and its bitmaps deleted. A slot not on the used list is
        // ignored.
        if (m_arrFree.GetSize() * m_cx == m_nWidth) RemoveAll();
        return;
    }
}

void CTKImageManagerResource::RemoveAll()
{
    // Every slot record is deleted, used or free; the strip starts again from nothing at the next
    // AllocBitmap.
    for (INT_PTR i = 0; i < m_arrUsed.GetSize(); ++i) delete m_arrUsed[i];
    for (INT_PTR i = 0; i < m_arrFree.GetSize(); ++i) delete m_arrFree[i];
    m_arrUsed.RemoveAll();
    m_arrFree.RemoveAll();
    m_dc.SetBitmap(nullptr);
    if (m_hbmpImage) ::DeleteObject(m_hbmpImage);
    if (m_hbmpMask) ::DeleteObject(m_hbmpMask);
    m_hbmpImage = m_hbmpMask = nullptr;
    m_nWidth = 0;
    m_pBits = nullptr;
}

// rows is one cell's pixels, m_cx x m_cy x 4 bytes in the strip's row order. Row y of the cell
// starts at pixel y * m_nWidth + rc.left: in a 64-wide strip with the cell at x 48, row 2 starts
// at pixel 176, byte 704.
void CTKImageManagerResource::CopyRowsIn(const BYTE* rows, const TK_IMAGERESOURCE_INFO* slot)
{
    ::GdiFlush();
    for (int y = 0; y < m_cy; ++y)
        memcpy(m_pBits + (static_cast<size_t>(y) * m_nWidth + slot->rc.left) * 4, rows + static_cast<size_t>(y) * m_cx * 4,
               static_cast<size_t>(m_cx) * 4);
}

TK_IMAGERESOURCE_INFO* CTKImageManagerResource::Add(const IconHandle& handle)
{
    CriticalSectionLock lock(&m_cs);
    // Only a non-empty image of exactly the cell size is taken; a slot handle offers neither icon
    // nor bitmap here and is refused.
    if (handle.IsEmpty() || handle.GetExtent() != CSize(m_cx, m_cy)) return nullptr;
    HICON icon = handle.GetIcon();
    HBITMAP bitmap = handle.GetItem() ? nullptr : handle.GetBitmap();
    if (!icon && !bitmap) return nullptr;
    if (bitmap) {
        BITMAP bm = {};
        // A bitmap must also be 32-bit with the cell's size, so the rows copied below fill the
        // cell exactly.
        if (!::GetObjectW(bitmap, sizeof bm, &bm) || bm.bmBitsPixel != 32 || bm.bmWidth != m_cx ||
            bm.bmHeight != m_cy)
            return nullptr;
    }
    TK_IMAGERESOURCE_INFO* slot = AllocBitmap();
    if (!slot) return nullptr;

    if (icon) {
        ICONINFO ii = {};
        // When IsComCtl6OrLater holds, the icon's colour bitmap is made premultiplied; the bitmaps
        // GetIconInfo returns belong to the caller and are deleted here. Only a state of 1 from
        // CreatePremultipliedCopy, with pixels and the cell's size, is stored as alpha.
        if (IsComCtl6OrLater() && ::GetIconInfo(icon, &ii)) {
            int state = -1;
            BYTE* bits = nullptr;
            HBITMAP copy = ii.hbmColor ? CreatePremultipliedCopy(ii.hbmColor, &state, &bits) : nullptr;
            if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
            if (ii.hbmMask) ::DeleteObject(ii.hbmMask);
            BITMAP bm = {};
            bool fits = copy && ::GetObjectW(copy, sizeof bm, &bm) && bm.bmWidth == m_cx && bm.bmHeight == m_cy;
            if (state == 1 && bits && fits) {
                CopyRowsIn(bits, slot);
                slot->bAlpha = TRUE;
                ::DeleteObject(copy);
                return slot;
            }
            if (copy) ::DeleteObject(copy);
        }
        // The classic way: the icon drawn on black, and its AND mask.
        slot->bAlpha = FALSE;
        CRect cell = slot->rc;
        // Each strip bitmap is selected in turn, the cell cleared to black and the icon drawn at
        // its own size (width and height 0); the DC's original bitmap is restored afterwards.
        m_dc.SetBitmap(m_hbmpImage);
        m_dc.FillSolidRect(&cell, RGB(0, 0, 0));
        ::DrawIconEx(m_dc.m_hDC, cell.left, cell.top, icon, 0, 0, 0, nullptr, DI_NORMAL);
        m_dc.SetBitmap(m_hbmpMask);
        m_dc.FillSolidRect(&cell, RGB(0, 0, 0));
        ::DrawIconEx(m_dc.m_hDC, cell.left, cell.top, icon, 0, 0, 0, nullptr, DI_MASK);
        m_dc.SetBitmap(nullptr);
        return slot;
    }

    // A bitmap: its premultiplied pixels.
    BYTE* bits = handle.GetBits();
    HBITMAP copy = nullptr;
    // Pixels the handle already holds premultiplied are used directly; otherwise a temporary
    // premultiplied copy supplies them and is deleted once the rows are copied.
    if (!bits) copy = CreatePremultipliedCopy(bitmap, nullptr, &bits);
    if (bits) {
        CopyRowsIn(bits, slot);
        slot->bAlpha = TRUE;
    }
    if (copy) ::DeleteObject(copy);
    // Without pixels the slot is given back, so a strip left with no used slot releases its
    // bitmaps.
    if (!bits) {
        FreeBitmap(slot);
        return nullptr;
    }
    return slot;
}

void CTKImageManagerResource::CreateIcon(IconHandle& out, TK_IMAGERESOURCE_INFO* slot)
{
    CriticalSectionLock lock(&m_cs);
    // out is emptied first, so it stays empty whenever no copy can be made, including for a strip
    // without bitmaps.
    out.Clear();
    if (!slot || !m_pBits) return;
    BYTE* bits = nullptr;
    HBITMAP image = CreateDIBSection32(nullptr, m_cx, m_cy, &bits);
    if (!image || !bits) {
        if (image) ::DeleteObject(image);
        return;
    }
    ::GdiFlush();
    // The cell's rows are copied out with the same offsets CopyRowsIn uses.
    for (int y = 0; y < m_cy; ++y)
        memcpy(bits + static_cast<size_t>(y) * m_cx * 4, m_pBits + (static_cast<size_t>(y) * m_nWidth + slot->rc.left) * 4,
               static_cast<size_t>(m_cx) * 4);
    // An alpha slot's pixels are premultiplied, so they are handed over as such and out owns the
    // section.
    if (slot->bAlpha) {
        out.AttachBitmap(image, bits);
        return;
    }
    // A masked slot becomes a real icon: the cell's mask is copied into its own monochrome bitmap
    // and joined with the colour bitmap. CreateIconIndirect keeps its own copies, so both are
    // deleted here; a failed mask leaves out empty.
    HBITMAP mask = ::CreateBitmap(m_cx, m_cy, 1, 1, nullptr);
    if (mask) {
        CDC copy;
        copy.CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(copy.m_hDC, mask);
        m_dc.SetBitmap(m_hbmpMask);
        ::BitBlt(copy.m_hDC, 0, 0, m_cx, m_cy, m_dc.m_hDC, slot->rc.left, 0, SRCCOPY);
        m_dc.SetBitmap(nullptr);
        ::SelectObject(copy.m_hDC, old);
        ICONINFO ii = {TRUE, 0, 0, mask, image};
        HICON icon = ::CreateIconIndirect(&ii);
        if (icon) out.AttachIcon(icon);
        ::DeleteObject(mask);
    }
    ::DeleteObject(image);
}

void CTKImageManagerResource::Draw(CDC* dc, TK_IMAGERESOURCE_INFO* slot, CPoint pt, CSize size, BOOL composited)
{
    CriticalSectionLock lock(&m_cs);
    if (!dc || !slot || !m_hbmpImage) return;
    // Alpha cells are stretched and blended into the target rectangle; no mirroring is applied on
    // this path or the composited one.
    if (slot->bAlpha) {
        m_dc.SetBitmap(m_hbmpImage);
        CTKImageManager::AlphaBlend(dc->m_hDC, CRect(pt.x, pt.y, pt.x + size.cx, pt.y + size.cy), m_dc.m_hDC,
                                    CRect(slot->rc.left, slot->rc.top, slot->rc.left + m_cx, slot->rc.top + m_cy));
        m_dc.SetBitmap(nullptr);
        return;
    }
    dc->SetStretchBltMode(COLORONCOLOR);
    if (composited) {
        DrawComposited(dc, slot, pt, size);
        return;
    }
    if (m_pManager && m_pManager->ShouldMirror(dc)) {
        pt.x += size.cx;
        size.cx = -size.cx;
    }
    // Black text and white background on both DCs make the monochrome mask blit as black for 0
    // bits and white for 1 bits. SRCAND clears the target where the mask is black, then SRCINVERT
    // XORs the colour cell, drawn on black, over it, so opaque pixels take the icon's colours and
    // the rest keep the background.
    COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    COLORREF oldBack = dc->SetBkColor(RGB(255, 255, 255));
    m_dc.SetTextColor(RGB(0, 0, 0));
    m_dc.SetBkColor(RGB(255, 255, 255));
    m_dc.SetBitmap(m_hbmpMask);
    ::StretchBlt(dc->m_hDC, pt.x, pt.y, size.cx, size.cy, m_dc.m_hDC, slot->rc.left, 0, m_cx, m_cy, SRCAND);
    m_dc.SetBitmap(m_hbmpImage);
    ::StretchBlt(dc->m_hDC, pt.x, pt.y, size.cx, size.cy, m_dc.m_hDC, slot->rc.left, 0, m_cx, m_cy, SRCINVERT);
    m_dc.SetBitmap(nullptr);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
}

void CTKImageManagerResource::DrawComposited(CDC* dc, TK_IMAGERESOURCE_INFO* slot, CPoint pt, CSize size)
{
    // A zero or negative size draws nothing.
    if (size.cx <= 0 || size.cy <= 0) return;
    BYTE* bits = nullptr;
    HBITMAP dib = CreateDIBSection32(dc->m_hDC, size.cx, size.cy, &bits);
    if (!dib || !bits) {
        if (dib) ::DeleteObject(dib);
        return;
    }
    CDC memory;
    memory.CreateCompatibleDC(dc);
    HGDIOBJ old = memory.SelectObject(dib);
    memory.SetBkColor(RGB(255, 255, 255));
    memory.SetTextColor(RGB(0, 0, 0));
    memory.SetStretchBltMode(COLORONCOLOR);
    m_dc.SetBitmap(m_hbmpMask);
    ::StretchBlt(memory.m_hDC, 0, 0, size.cx, size.cy, m_dc.m_hDC, slot->rc.left, 0, m_cx, m_cy, SRCCOPY);
    ::GdiFlush();
    // Black mask pixels become 0xFF000000, black with full alpha, and all others become 0; one
    // loop covers size.cx x size.cy pixels because 32-bit DIB rows carry no padding.
    DWORD* p = reinterpret_cast<DWORD*>(bits);
    for (int i = 0; i < size.cx * size.cy; ++i) p[i] = (p[i] & 0x00FFFFFF) == 0 ? 0xFF000000 : 0;
    // The colour cell is XORed over these pixels, giving the opaque ones its colours, and the
    // result is blended onto the target.
    m_dc.SetBitmap(m_hbmpImage);
    ::StretchBlt(memory.m_hDC, 0, 0, size.cx, size.cy, m_dc.m_hDC, slot->rc.left, 0, m_cx, m_cy, SRCINVERT);
    m_dc.SetBitmap(nullptr);
    CTKImageManager::AlphaBlend(dc->m_hDC, CRect(pt.x, pt.y, pt.x + size.cx, pt.y + size.cy), memory.m_hDC,
                                CRect(0, 0, size.cx, size.cy));
    memory.SelectObject(old);
    ::DeleteObject(dib);
}
