// The image manager: the pictures of commands, held by command id in icon
// sets, one icon per width. Pictures come from icon resources and files,
// bitmap or PNG strips cut into equal cells, image lists or single handles;
// they are handed out by id and wanted width, the nearest width standing in
// for a missing one. The manager owns the shared strips of its handles and
// carries the two alpha drawing operations.
//
// One global manager serves the toolkit's controls and the program's paint
// handlers (GetImageManager); the program makes private ones for single
// pictures.
#pragma once
#include "toolkit/images/ImageHandle.h"
#include "toolkit/images/ImageManagerIcon.h"

class CTKPropExchange;
class CTKImageManager;

// The icons of one command id, by width. The set holds a reference to each.
class CTKImageManagerIconSet : public CCmdTarget {
public:
    CTKImageManagerIconSet(UINT id, CTKImageManager* manager);
    ~CTKImageManagerIconSet() override;

    // Width 0: the smallest; 1: the largest; otherwise the exact width, or
    // with `scaled` the nearest one.
    CTKImageManagerIcon* GetIcon(int width, BOOL scaled = TRUE);
    CTKImageManagerIcon* GetOrCreateIcon(int width);
    void SetIcon(const IconHandle& handle, int width);
    void SetDisabledIcon(const IconHandle& handle, int width);
    void SetHotIcon(const IconHandle& handle, int width);
    void SetCheckedIcon(const IconHandle& handle, int width);
    void SetPressedIcon(const IconHandle& handle, int width);
    void RemoveAll();
    void RefreshAll();

    UINT GetID() const { return m_nID; }
    CTKImageManager* GetImageManager() const { return m_pImageManager; }
    CMap<UINT, UINT, CTKImageManagerIcon*, CTKImageManagerIcon*> m_mapIcons;

private:
    UINT m_nID;
    CTKImageManager* m_pImageManager;
};

class CTKImageManager : public CCmdTarget {
public:
    CTKImageManager();
    ~CTKImageManager() override;

    // The previous mask colour (-1: each strip's top-left pixel).
    COLORREF SetMaskColor(COLORREF color);
    CTKImageManagerIconSet* GetIconSet(UINT id) const;
    CTKImageManagerIcon* GetImage(UINT id, int width = 0) const;
    // An icon of the width without scaling (width 0 or 1: any icon).
    BOOL IsPrimaryImageExists(UINT id, int width) const;

    BOOL SetIcon(const IconHandle& handle, UINT id, CSize size = CSize(0, 0), int state = 0);
    BOOL SetIconFromResource(LPCWSTR name, UINT id, CSize size = CSize(0, 0), int state = 0);
    BOOL SetIconFromResource(HMODULE module, LPCWSTR name, UINT id, CSize size = CSize(0, 0), int state = 0);
    BOOL SetIcons(CImageList& list, const UINT* ids, int count, CSize size, int state = 0);
    BOOL SetIcons(CBitmap& bitmap, const UINT* ids, int count, CSize size, int state = 0, BOOL alpha = FALSE);
    BOOL SetIcons(LPCWSTR resourceName, const UINT* ids, int count, CSize size, int state = 0);
    BOOL SetIconsFromResource(UINT resourceId, const UINT* ids, int count, CSize size, int state = 0);
    BOOL SetIconsFromIcoFile(LPCWSTR path, UINT id, CSize size = CSize(0, 0), int state = 0);

    // The shared strip of the size, made on first use.
    CTKImageManagerResource* GetResource(int cx, int cy);
    BOOL ShouldMirror(CDC* dc) const;
    BOOL IsStripsShared() const { return m_bShareStrips; }
    void RemoveAll();
    void RefreshAll();

    void DoPropExchange(CTKPropExchange* px);
    void DoPropExchangeIconSet(CTKPropExchange* px, UINT id);
    void Serialize(CArchive& ar) override;

    // Cuts a 32-bit bitmap into n cells side by side; FALSE (nothing made)
    // when it cannot.
    static BOOL SplitAlphaBitmap(HBITMAP bitmap, int n, HBITMAP* cells);

    // Per-pixel alpha drawing (AlphaDrawing.cpp): msimg32 where it can be
    // trusted, an own composition elsewhere. Sources are premultiplied.
    static BOOL AlphaBlend(HDC target, const CRect& targetRect, HDC source, const CRect& sourceRect);
    // Copies the source leaving out the pixels of the transparent colour.
    static BOOL TransparentBlt(HDC target, const CRect& targetRect, HDC source, const CRect& sourceRect,
                               COLORREF transparent);
    static BOOL AlphaBlendFallback(HDC target, const CRect& targetRect, HDC source, const CRect& sourceRect);
    static BOOL TransparentBltFallback(HDC target, const CRect& targetRect, HDC source, const CRect& sourceRect,
                                      COLORREF transparent);

    BOOL m_bShareStrips;
    COLORREF m_clrMask;
    // 0 never mirror icons, 1 always, 2 on a DC with a right-to-left layout.
    int m_nMirrorMode;
    CMap<UINT, UINT, CTKImageManagerIconSet*, CTKImageManagerIconSet*> m_mapIconSets;
    CMap<DWORD, DWORD, CTKImageManagerResource*, CTKImageManagerResource*> m_mapResources;

private:
    // Stores the images of `count` entries of `ids` (separators 0 and
    // 0xDEADBEAF skipped when `count` differs from `images`), image i made by
    // `take` (FALSE ends with FALSE).
    template <class Take>
    BOOL StoreImages(const UINT* ids, int count, int images, CSize size, int state, Take take);
};

// The global image manager.
CTKImageManager* GetImageManager();
