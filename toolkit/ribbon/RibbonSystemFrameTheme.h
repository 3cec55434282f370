// The skinned frame in system colours: the frame paint manager's geometry
// and order of drawing, its caption band and caption buttons rendered from
// markup texts whose colours follow the Windows colour scheme, its border
// columns in the caption colours. No status-bar edges and no bottom-corner
// pictures.
#pragma once
#include <map>
#include <string>

#include "toolkit/common/KeptDrawings.h"
#include "toolkit/themes/FramePaintManager.h"

class CTKMarkupContext;
class CTKMarkupObject;

// Markup texts parsed once, each the first time it is rendered, with one
// context, and rendered within rectangles; a text that does not parse draws
// nothing. The system's colours are read as a text is parsed: Clear after
// they change.
//
// RenderKept draws a text through kept drawings (KeptDrawings.h), for
// texts that draw within their rectangle and no words.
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

    CTKMarkupObject* Find(LPCWSTR text);

    CTKMarkupContext* m_pContext;
    std::map<std::wstring, CTKMarkupObject*> m_elements;  // null: does not parse
    CTKKeptDrawings m_kept;
};

class CTKRibbonSystemFrameTheme : public CTKFramePaintManager {
public:
    explicit CTKRibbonSystemFrameTheme(CTKPaintManager* paintManager);
    ~CTKRibbonSystemFrameTheme() override;

    void DrawFrame(CDC* dc, CTKFrameSkinHook* hook) override;
    void DrawFrameCaptionButton(CDC* dc, CRect rect, int id, BOOL hot, BOOL pressed, BOOL enabled) override;
    void RefreshMetrics() override;

    void RenderMarkup(CDC* dc, CRect rect, LPCWSTR text) { m_markup.Render(dc, rect, text); }
    // The glyph size of a caption button of that width: 9 or 11.
    static int GetSystemGlyphSize(int buttonWidth) { return buttonWidth <= 20 ? 9 : 11; }

protected:
    CTKMarkupTexts m_markup;
};
