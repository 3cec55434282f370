// Drawings kept with the pixels they were drawn over, so that drawing the
// same thing again over the same pixels is a copy. Each drawn pixel must
// depend on the pixel under it alone (fills, blends, masks: no blur) and
// the drawing must stay within its rectangle and a two-pixel edge.
//
// With a side width, a drawing whose columns between its two sides are all
// alike (gradients that run top to bottom, corners within the sides) is
// kept at its narrowest, the two sides and one column between them, and
// drawn at any width over pixels alike in the same way; over other pixels a
// small one is kept whole.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/mfc/Afx.h"

class CTKKeptDrawings {
public:
    // Draws what `draw` draws into `rect` of a DC of plain pixels.
    typedef std::function<void(HDC dc, const RECT& rect)> DrawFunction;

    // Draws with `draw` through the kept drawings under `key` (what is
    // drawn: the same key draws the same thing at the same size). DCs that
    // do not copy pixels one for one (metafiles, printers, scaled or
    // mirrored ones) are drawn on directly.
    CTKKeptDrawings();
    ~CTKKeptDrawings();
    CTKKeptDrawings(const CTKKeptDrawings&) = delete;
    CTKKeptDrawings& operator=(const CTKKeptDrawings&) = delete;

    void Draw(CDC* dc, const CRect& rect, const void* key, int sideWidth, const DrawFunction& draw);
    void Clear();

private:
    static const size_t kMaxDrawings = 64;
    static const size_t kMaxPixels = 1 << 20;
    // The largest drawing kept whole where it was to be narrowed.
    static const size_t kMaxWholePixels = kMaxPixels / 16;
    static const int kOverhang = 2;

    struct Drawing {
        const void* key;
        CSize size;
        std::vector<DWORD> before, after;
        unsigned long long lastUse;
    };

    // A 32-bit top-down section selected into a memory DC of its own.
    class PixelBlock {
    public:
        PixelBlock(int cx, int cy);
        ~PixelBlock();
        PixelBlock(const PixelBlock&) = delete;
        PixelBlock& operator=(const PixelBlock&) = delete;
        bool IsValid() const { return m_old != nullptr; }
        HDC GetDC() const { return m_dc; }
        DWORD* Bits() const { return m_bits; }
        CSize Size() const { return m_size; }

    private:
        HDC m_dc;
        CSize m_size;
        HBITMAP m_bitmap = nullptr;
        DWORD* m_bits = nullptr;
        HGDIOBJ m_old = nullptr;
    };

    Drawing* Keep(const void* key, CSize size, CSize drawn, std::vector<DWORD> before, const DrawFunction& draw);
    PixelBlock* Scratch(int cx, int cy);

    std::vector<Drawing> m_drawings;
    std::unique_ptr<PixelBlock> m_scratch;
    unsigned long long m_nUses = 0;
};
