// Theme images: PNG (or bitmap) resources holding the pictures of all states
// of one element stacked vertically as equal frames, stretched to any size
// with fixed borders (nine-part drawing with sizing margins). Which resource
// holds an element's picture, and the theme's colours, come from an INI text
// stored as a "TEXTFILE" resource.
//
// CTKResourceImages is the process-wide set: the theme module, the INI text,
// the cache of loaded images and one shared 512 x 512 bitmap that every
// drawing goes through, all under one critical section. CTKResourceImage is
// one picture with the drawing operations.
#pragma once
#include <vector>

#include "toolkit/images/ImageHandle.h"

class CTKResourceImages;

class CTKResourceImage : public CCmdTarget {
public:
    explicit CTKResourceImage(CTKResourceImages* images);
    ~CTKResourceImage() override;

    BOOL LoadFile(HMODULE module, LPCWSTR resourceName);
    // Takes over the bitmap: its pixels are copied and it is deleted.
    void SetBitmap(HBITMAP bitmap, BOOL alpha);
    // Multiplies the colours of an alpha picture by their alpha, once.
    void Premultiply();
    CSize GetExtent() const { return CSize(m_nWidth, m_nHeight); }
    BOOL IsAlphaImage() const { return m_bAlpha; }
    // Frame `state` of `states` equal frames stacked vertically.
    CRect GetSource(int state = 0, int states = 1) const;

    // Nine-part drawing: the margins (left, top, right, bottom border
    // widths) keep their size, edges and centre stretch.
    void DrawImage(CDC* dc, const CRect& target, const CRect& source, const CRect& margins);
    void DrawImagePart(CDC* dc, const CRect& target, const CRect& source);
    // Leaves the pixels of the transparent colour (not -1) of an opaque
    // picture undrawn.
    void DrawImageTransparent(CDC* dc, const CRect& target, const CRect& source, const CRect& margins,
                              COLORREF transparent);
    // Flag bit 0: an opaque picture is drawn through the alpha path with its
    // transparent-colour pixels fully transparent.
    void DrawImageEx(CDC* dc, const CRect& target, const CRect& source, const CRect& margins, COLORREF transparent,
                     DWORD flags);

    DWORD* m_pBits;         // 32-bit pixels, rows bottom-up
    // Non-zero: in a right-to-left device context the picture is turned
    // over left to right before it is drawn.
    int m_bMirrorImage = 0;
    BOOL m_bAlpha;
    BOOL m_bPremultiplied;
    int m_nWidth, m_nHeight;

private:
    // A transparent-colour drawing kept for the next one of the same size:
    // the picture with its transparent pixels black, and a mask white
    // where they are and black elsewhere (both 32-bit sections). Drawn
    // through the mask (AND) and then the picture (OR), the target keeps its
    // pixels exactly where the picture has the transparent colour.
    struct CachedDrawing {
        CRect source, margins;
        CSize size;
        BOOL mirror;
        COLORREF transparent;
        HBITMAP picture, mask;
        unsigned long long lastUse;
    };
    enum { MaxCachedDrawings = 24 };

    void Free();
    void FreeCachedDrawings();
    const CachedDrawing* FindCachedDrawing(const CRect& source, CSize size, const CRect& margins, BOOL mirror,
                                           COLORREF transparent);
    // The frame's columns between its side margins are all alike, row by
    // row.
    BOOL HasAlikeMiddleColumns(const CRect& source, const CRect& margins) const;
    BOOL CopyPixels(HBITMAP bitmap);
    void DrawPartStretch(CDC* dc, const CRect& target, CDC* source, const CRect& sourceCell);
    BOOL IsMirroredOn(CDC* dc) const;
    void DrawImageMirrored(CDC* dc, const CRect& target, const CRect& source, const CRect& margins, BOOL mirror);

    CTKResourceImages* m_pImages;
    std::vector<CachedDrawing> m_cachedDrawings;
    unsigned long long m_nDrawingUses = 0;
};

class CTKResourceImages : public CCmdTarget {
public:
    enum { SharedSize = 512 };

    CTKResourceImages();
    ~CTKResourceImages() override;

    // The module holding the INI and the images, the INI's resource name
    // (null: the default one) and whether the set frees the module.
    void SetHandle(HMODULE module, LPCWSTR iniName = nullptr, BOOL freeModule = FALSE);
    HMODULE GetHandle() const { return m_hModule; }
    BOOL IsIniLoaded() const { return m_pIniBegin != nullptr; }
    const CString& GetIniName() const { return m_strIniName; }

    // The element's image, loaded and cached on first use; null when it
    // cannot be loaded (not cached, so asked again next time).
    CTKResourceImage* LoadFile(LPCWSTR elementName);
    // The resource name of an element: its [Images] entry or the element
    // name, with '.' and '\' turned into '_'.
    CString GetImageFileName(LPCWSTR elementName);

    // INI values (upper case); the defaults when missing.
    CString GetProfileString(LPCWSTR section, LPCWSTR key);
    COLORREF GetImageColor(LPCWSTR section, LPCWSTR key, COLORREF defaultValue = (COLORREF)-1);
    CRect GetImageRect(LPCWSTR section, LPCWSTR key, CRect defaultValue = CRect());
    int GetImageInt(LPCWSTR section, LPCWSTR key, int defaultValue = 0);

    void RemoveAll();

    typedef CTKImageManagerResource::CBitmapDC CBitmapDC;
    CRITICAL_SECTION m_cs;
    CBitmapDC m_dc;
    HBITMAP m_hbmShared;
    BYTE* m_pSharedBits;

private:
    void LoadIni();
    BOOL ReadIniLine(const char*& pos, CString& line) const;

    CString m_strIniName;
    HMODULE m_hModule;
    const char* m_pIniBegin;
    const char* m_pIniEnd;
    BOOL m_bFreeModule;
    BOOL m_bPremultiply;
    CMapStringToPtr m_mapImages;
};

CTKResourceImages* GetResourceImages();
