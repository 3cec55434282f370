// The skinned frame in system colours: the frame paint manager's geometry
// and order of drawing, its caption band and caption buttons rendered from
// markup texts whose colours follow the Windows colour scheme, its border
// columns in the caption colours. No status-bar edges and no bottom-corner
// pictures.
#pragma once
#include "toolkit/themes/FramePaintManager.h"

class CTKMarkupContext;

// Parses the markup text with the context and renders it within the
// rectangle; a text that does not parse draws nothing.
void RenderMarkupText(CTKMarkupContext* context, CDC* dc, CRect rect, LPCWSTR text);

class CTKRibbonSystemFrameTheme : public CTKFramePaintManager {
public:
    explicit CTKRibbonSystemFrameTheme(CTKPaintManager* paintManager);
    ~CTKRibbonSystemFrameTheme() override;

    void DrawFrame(CDC* dc, CTKFrameSkinHook* hook) override;
    void DrawFrameCaptionButton(CDC* dc, CRect rect, int id, BOOL hot, BOOL pressed, BOOL enabled) override;
    void RefreshMetrics() override;

    // RenderMarkupText with the theme's context.
    void RenderMarkup(CDC* dc, CRect rect, LPCWSTR text) { RenderMarkupText(m_pMarkupContext, dc, rect, text); }
    // The glyph size of a caption button of that width: 9 or 11.
    static int GetSystemGlyphSize(int buttonWidth) { return buttonWidth <= 20 ? 9 : 11; }

protected:
    CTKMarkupContext* m_pMarkupContext;
};
