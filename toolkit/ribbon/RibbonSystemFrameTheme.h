// The skinned frame in system colours: the frame paint manager's geometry
// and order of drawing, its caption band and caption buttons rendered from
// markup texts whose colours follow the Windows colour scheme, its border
// columns in the caption colours. No status-bar edges and no bottom-corner
// pictures.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "toolkit/themes/FramePaintManager.h"

class CTKMarkupContext;
class CTKMarkupObject;

// Markup texts parsed once, each the first time it is rendered, with one
// context, and rendered within rectangles; a text that does not parse draws
// nothing. The system's colours are read as a text is parsed: Clear after
// they change.
//
// RenderKept keeps what a text drew (for texts that draw only inside their
// rectangle and no text): the pixels under the rectangle before and after,
// by size. When the same text meets the same pixels again at that size, the
// kept pixels are copied instead of drawn. With a side width, a text whose
// columns between its two sides are all alike (gradients that run top to
// bottom, corners within the sides) is kept at its narrowest, the two sides
// and one column between them, and drawn at any width when the pixels
// under it are alike in the same way.
class CTKMarkupTexts {
public:
    CTKMarkupTexts();
    ~CTKMarkupTexts();
    void Render(CDC* dc, CRect rect, LPCWSTR text);
    void RenderKept(CDC* dc, CRect rect, LPCWSTR text, int sideWidth = 0);
    void Clear();

private:
    CTKMarkupTexts(const CTKMarkupTexts&) = delete;
    CTKMarkupTexts& operator=(const CTKMarkupTexts&) = delete;
    static const size_t kMaxTexts = 64;
    static const size_t kMaxDrawings = 64;
    static const size_t kMaxDrawingPixels = 1 << 20;
    static const int kOverhang = 2;

    struct Drawing {
        CTKMarkupObject* element;
        CSize size;
        std::vector<DWORD> before, after;
        unsigned long long lastUse;
    };

    CTKMarkupObject* Find(LPCWSTR text);
    Drawing* Keep(CTKMarkupObject* element, CSize size, CSize drawn, std::vector<DWORD> before);
    void ClearDrawings();

    CTKMarkupContext* m_pContext;
    std::map<std::wstring, CTKMarkupObject*> m_elements;  // null: does not parse
    std::vector<Drawing> m_drawings;
    unsigned long long m_nUses = 0;
};

class CTKRibbonSystemFrameTheme : public CTKFramePaintManager {
public:
    explicit CTKRibbonSystemFrameTheme(CTKPaintManager* paintManager);
    ~CTKRibbonSystemFrameTheme() override;

    void DrawFrame(CDC* dc, CTKFrameSkinHook* hook) override;
    void DrawFrameCaptionButton(CDC* dc, CRect rect, int id, BOOL hot, BOOL pressed, BOOL enabled) override;
    void RefreshMetrics() override;

    void RenderMarkup(CDC* dc, CRect rect, LPCWSTR text) { m_markup.Render(dc, rect, text); }
    void RenderMarkupKept(CDC* dc, CRect rect, LPCWSTR text, int sideWidth = 0)
    {
        m_markup.RenderKept(dc, rect, text, sideWidth);
    }
    // The glyph size of a caption button of that width: 9 or 11.
    static int GetSystemGlyphSize(int buttonWidth) { return buttonWidth <= 20 ? 9 : 11; }

protected:
    CTKMarkupTexts m_markup;
};
