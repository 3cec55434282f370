/*
 * Paints a skinned window frame in system colours by rendering markup texts for the caption band
 * and for the caption buttons' faces and glyphs. CTKMarkupTexts parses each text once with one
 * context and keeps the result in a map keyed by the text. RefreshMetrics empties that map so the
 * texts are parsed again with the current scheme's colours, and it reloads the border and caption
 * colours. DrawFrame measures the frame and draws its borders. It then draws either the whole
 * caption or, when the hook hides it, only the band's border strips before the ribbon lays out its
 * own caption.
 */
#include "toolkit/ribbon/RibbonSystemFrameTheme.h"

#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/ribbon/RibbonMarkupTemplates.h"

CTKMarkupTexts::CTKMarkupTexts() : m_pContext(MarkupCreateContext(nullptr)) {}

CTKMarkupTexts::~CTKMarkupTexts()
{
    // The parsed elements and kept drawings are let go before the context they were parsed with.
    Clear();
    MarkupReleaseContext(&m_pContext);
}

void CTKMarkupTexts::Clear()
{
    m_kept.Clear();
    for (auto& entry : m_elements) MarkupReleaseElement(&entry.second);
    m_elements.clear();
}

CTKMarkupObject* CTKMarkupTexts::Find(LPCWSTR text)
{
    // A null text makes no map entry and draws nothing.
    if (!text) return nullptr;
    auto found = m_elements.find(text);
    if (found == m_elements.end()) {
        // Texts made from numbers (the quick-access outline) come and go.
        if (m_elements.size() >= kMaxTexts) Clear();
        // A text that fails to parse is stored as null, so it is not parsed again before the next
        // Clear.
        found = m_elements.emplace(text, MarkupParseText(m_pContext, text)).first;
    }
    return found->second;
}

void CTKMarkupTexts::Render(CDC* dc, CRect rect, LPCWSTR text)
{
    if (CTKMarkupObject* element = Find(text)) MarkupRenderElement(element, dc->GetSafeHdc(), &rect);
}

void CTKMarkupTexts::RenderKept(CDC* dc, CRect rect, LPCWSTR text, int sideWidth)
{
    CTKMarkupObject* element = Find(text);
    if (!element) return;
    m_kept.Draw(dc, rect, element, sideWidth,
                [element](HDC target, const RECT& place) { MarkupRenderElement(element, target, &place); });
}

CTKRibbonSystemFrameTheme::CTKRibbonSystemFrameTheme(CTKPaintManager* paintManager)
    : CTKFramePaintManager(paintManager)
{
}

CTKRibbonSystemFrameTheme::~CTKRibbonSystemFrameTheme() {}

void CTKRibbonSystemFrameTheme::RefreshMetrics()
{
    CTKFramePaintManager::RefreshMetrics();
    // Elements hold the colours read when they were parsed, so clearing makes the next render pick
    // up the new scheme.
    m_markup.Clear();
    CTKColorManager* colors = GetColorManager();
    // Index 0 of each border set takes the plain caption colour, and indices 1 to 3 take the
    // gradient caption colour.
    m_clrBorderActive[0] = colors->GetColor(COLOR_ACTIVECAPTION);
    m_clrBorderInactive[0] = colors->GetColor(COLOR_INACTIVECAPTION);
    for (int i = 1; i < 4; ++i) {
        m_clrBorderActive[i] = colors->GetColor(COLOR_GRADIENTACTIVECAPTION);
        m_clrBorderInactive[i] = colors->GetColor(COLOR_GRADIENTINACTIVECAPTION);
    }
    m_clrCaptionTitleActive = colors->GetColor(COLOR_CAPTIONTEXT);
    m_clrCaptionTextInactive = colors->GetColor(COLOR_INACTIVECAPTIONTEXT);
    m_clrCaptionTextActive = colors->GetColor(COLOR_CAPTIONTEXT);
    m_nFlatFrame = 0;
}

void CTKRibbonSystemFrameTheme::DrawFrameCaptionButton(CDC* dc, CRect rect, int id, BOOL hot, BOOL pressed, BOOL)
{
    // Hot and pressed together use the pressed-hot face, either one alone uses the hot face, and
    // neither draws no face, only the glyph.
    if (hot && pressed) RenderMarkup(dc, rect, g_lpszFrameMarkup[tkfmButtonHotPressed]);
    else if (hot || pressed) RenderMarkup(dc, rect, g_lpszFrameMarkup[tkfmButtonHot]);

    const int size = GetSystemGlyphSize(rect.Width());
    const BOOL compact = size == 9;
    int glyph = -1;
    switch (id) {
    case SC_CLOSE: glyph = compact ? tkfmClose9 : tkfmClose11; break;
    case SC_MINIMIZE: glyph = compact ? tkfmMinimize9 : tkfmMinimize11; break;
    case SC_MAXIMIZE: glyph = compact ? tkfmMaximize9 : tkfmMaximize11; break;
    case SC_RESTORE: glyph = compact ? tkfmRestore9 : tkfmRestore11; break;
    default: return;  // another command shows its face only
    }
    // Centres the glyph: a button from 100 to 126 with size 11 gives left (226 - 11) / 2 = 107, so
    // the glyph spans 107 to 118.
    const int left = (rect.left + rect.right - size) / 2, top = (rect.top + rect.bottom - size) / 2;
    RenderMarkup(dc, CRect(left, top, left + size, top + size), g_lpszFrameMarkup[glyph]);
}

void CTKRibbonSystemFrameTheme::DrawFrame(CDC* dc, CTKFrameSkinHook* hook)
{
    const FrameGeometry g = MeasureFrame(hook);
    DrawFrameBorders(dc, g);
    LPCWSTR band = g_lpszFrameMarkup[g.active ? tkfmCaptionActive : tkfmCaptionInactive];
    const CRect caption(0, 0, g.w, g.captionBottom);
    if (hook->IsCaptionVisible()) {
        CTKBufferDC buffer(dc->GetSafeHdc(), caption);
        RenderMarkup(&buffer, caption, band);
        DrawCaptionContent(&buffer, hook, g);
    } else {
        // The ribbon draws the caption: only the band's border parts show.
        const int saved = dc->SaveDC();
        // With border 8, width 800 and captionBottom 30, the area from (8,8) to (792,30) is
        // excluded, leaving 8-pixel strips on the left, right and top.
        const CRect inside(g.border, g.border, g.w - g.border, g.captionBottom);
        dc->ExcludeClipRect(&inside);
        RenderMarkup(dc, caption, band);
        dc->RestoreDC(saved);
        hook->LayoutRibbonCaption(dc);
    }
}
