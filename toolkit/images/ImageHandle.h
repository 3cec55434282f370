// Image handles and the shared image strips of an image manager.
//
// An IconHandle holds one image: an icon, a 32-bit bitmap with per-pixel
// alpha, or a slot in a shared strip. A handle bound to an image manager puts
// the images copied into it into that manager's strips: one per image size,
// all images of that size side by side in one 32-bit colour bitmap and one
// monochrome mask. Alpha slots hold premultiplied pixels; the others hold the
// icon drawn on black plus its AND mask.
#pragma once
#include "platform/mfc/Afx.h"

class CTKImageManager;
class CTKImageManagerResource;

// One slot of a strip.
struct TK_IMAGERESOURCE_INFO {
    BOOL bAlpha;                          // premultiplied alpha pixels, else colour plus mask
    CRect rc;                             // the slot's cell: left = x offset, top 0, cell size
    CTKImageManagerResource* pResource;  // the strip that owns the slot
};

class IconHandle {
public:
    IconHandle();
    // Wrap an existing image without owning it.
    explicit IconHandle(HICON icon);
    explicit IconHandle(HBITMAP bitmap);
    ~IconHandle();

    // Clear, then own the image. A bitmap whose pixels are known to be
    // premultiplied comes with their address.
    void AttachIcon(HICON icon);
    void AttachBitmap(HBITMAP bitmap, BYTE* premultipliedBits = nullptr);
    // Destroys what the handle owns and gives its slot back; the manager
    // binding and the recorded size stay.
    void Clear();

    BOOL IsEmpty() const;
    BOOL IsAlpha() const;
    CSize GetExtent() const { return CSize(m_cx, m_cy); }
    HICON GetIcon() const { return m_hIcon; }
    operator HICON() const { return m_hIcon; }
    // The own bitmap, or for a slot the whole strip bitmap (the image sits
    // in the slot's rectangle of it), else null.
    HBITMAP GetBitmap() const;
    TK_IMAGERESOURCE_INFO* GetItem() const { return m_pItem; }
    // The pixels once the bitmap is a premultiplied DIB section, else null.
    BYTE* GetBits() const { return m_pBits; }
    CSize ComputeExtent() const;

    // The image manager whose strips copies into this handle use (null: an
    // unbound handle, which keeps own copies).
    void Bind(CTKImageManager* manager) { m_pManager = manager; }
    CTKImageManager* GetManager() const { return m_pManager; }

    void CopyFrom(const IconHandle& source);
    // Turns the bitmap into its premultiplied copy (once); its pixels.
    BYTE* PreMultiply();
    // An RT_ICON of the module, or with `group` the last entry of that size
    // in the RT_GROUP_ICON of the name.
    BOOL LoadIconImage(HMODULE module, LPCWSTR name, int cx, int cy, BOOL group);
    BOOL LoadIconResource(LPCWSTR name, int cx, int cy, BOOL group);
    void Draw(CDC* dc, CPoint pt, CSize size, BOOL composited);

private:
    IconHandle(const IconHandle&) = delete;
    IconHandle& operator=(const IconHandle&) = delete;

    HICON m_hIcon;
    HBITMAP m_hBitmap;
    BYTE* m_pBits;
    BOOL m_bOwns;
    CTKImageManager* m_pManager;
    TK_IMAGERESOURCE_INFO* m_pItem;
    int m_cx, m_cy;
};

// A 32-bit icon image (the bytes of an RT_ICON or of an .ico entry: a
// BITMAPINFOHEADER whose height counts colour and mask) as a DIB section of
// its colour part, pixels as stored; null when the bytes do not hold it.
HBITMAP Create32BitIconImage(const BYTE* data, DWORD size);

// One shared strip of an image manager: the images of one size.
class CTKImageManagerResource {
public:
    // A memory DC that remembers the bitmap it replaced.
    class CBitmapDC : public CDC {
    public:
        CBitmapDC() : m_hOld(nullptr) {}
        ~CBitmapDC() override { SetBitmap(nullptr); }
        void SetBitmap(HBITMAP bitmap);

    private:
        HGDIOBJ m_hOld;
    };

    CTKImageManagerResource(CTKImageManager* manager, int cx, int cy);
    ~CTKImageManagerResource();

    TK_IMAGERESOURCE_INFO* AllocBitmap();
    void FreeBitmap(TK_IMAGERESOURCE_INFO* slot);
    // A slot holding a copy of the image; null for an image of another size
    // or when the strip cannot grow.
    TK_IMAGERESOURCE_INFO* Add(const IconHandle& handle);
    // An own copy of the slot's image (bitmap or icon).
    void CreateIcon(IconHandle& out, TK_IMAGERESOURCE_INFO* slot);
    void Draw(CDC* dc, TK_IMAGERESOURCE_INFO* slot, CPoint pt, CSize size, BOOL composited);
    CSize GetExtent() const { return CSize(m_cx, m_cy); }
    void RemoveAll();

    HBITMAP GetBitmap() const { return m_hbmpImage; }
    HBITMAP GetMask() const { return m_hbmpMask; }
    int GetWidth() const { return m_nWidth; }
    INT_PTR GetUsedCount() const { return m_arrUsed.GetSize(); }
    INT_PTR GetFreeCount() const { return m_arrFree.GetSize(); }

private:
    CTKImageManagerResource(const CTKImageManagerResource&) = delete;
    CTKImageManagerResource& operator=(const CTKImageManagerResource&) = delete;
    void CopyRowsIn(const BYTE* rows, const TK_IMAGERESOURCE_INFO* slot);
    void DrawComposited(CDC* dc, TK_IMAGERESOURCE_INFO* slot, CPoint pt, CSize size);

    HBITMAP m_hbmpImage;
    HBITMAP m_hbmpMask;
    CBitmapDC m_dc;
    BYTE* m_pBits;
    CTKImageManager* m_pManager;
    int m_cx, m_cy;
    int m_nWidth;
    CArray<TK_IMAGERESOURCE_INFO*, TK_IMAGERESOURCE_INFO*> m_arrUsed;
    CArray<TK_IMAGERESOURCE_INFO*, TK_IMAGERESOURCE_INFO*> m_arrFree;
    CRITICAL_SECTION m_cs;
};
