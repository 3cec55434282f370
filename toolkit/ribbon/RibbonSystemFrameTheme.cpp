#include "toolkit/ribbon/RibbonSystemFrameTheme.h"

#include <algorithm>

#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/ribbon/RibbonMarkupTemplates.h"

namespace {

// A 32-bit top-down section selected into a memory DC of its own.
class PixelBlock {
public:
    PixelBlock(int cx, int cy) : m_dc(::CreateCompatibleDC(nullptr))
    {
        BYTE* bits = nullptr;
        m_bitmap = m_dc ? CreateDIBSection32(nullptr, cx, cy, &bits) : nullptr;
        m_bits = reinterpret_cast<DWORD*>(bits);
        if (m_bitmap && m_bits) m_old = ::SelectObject(m_dc, m_bitmap);
    }
    ~PixelBlock()
    {
        if (m_old) ::SelectObject(m_dc, m_old);
        if (m_bitmap) ::DeleteObject(m_bitmap);
        if (m_dc) ::DeleteDC(m_dc);
    }
    bool IsValid() const { return m_old != nullptr; }
    HDC GetDC() const { return m_dc; }
    DWORD* Bits() const { return m_bits; }

private:
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;
    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    DWORD* m_bits = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Pixels can be read from and copied to the DC one for one: a screen or
// memory DC in plain pixel units, left to right.
bool CopiesPixels(HDC dc)
{
    const DWORD type = ::GetObjectType(dc);
    return (type == OBJ_DC || type == OBJ_MEMDC) && ::GetMapMode(dc) == MM_TEXT &&
           ::GetGraphicsMode(dc) == GM_COMPATIBLE && (::GetLayout(dc) & LAYOUT_RTL) == 0;
}

}  // namespace

CTKMarkupTexts::CTKMarkupTexts() : m_pContext(MarkupCreateContext(nullptr)) {}

CTKMarkupTexts::~CTKMarkupTexts()
{
    Clear();
    MarkupReleaseContext(&m_pContext);
}

void CTKMarkupTexts::Clear()
{
    ClearDrawings();
    for (auto& entry : m_elements) MarkupReleaseElement(&entry.second);
    m_elements.clear();
}

void CTKMarkupTexts::ClearDrawings() { m_drawings.clear(); }

CTKMarkupObject* CTKMarkupTexts::Find(LPCWSTR text)
{
    if (!text) return nullptr;
    auto found = m_elements.find(text);
    if (found == m_elements.end()) {
        // Texts made from numbers (the quick-access outline) come and go.
        if (m_elements.size() >= kMaxTexts) Clear();
        found = m_elements.emplace(text, MarkupParseText(m_pContext, text)).first;
    }
    return found->second;
}

void CTKMarkupTexts::Render(CDC* dc, CRect rect, LPCWSTR text)
{
    if (CTKMarkupObject* element = Find(text)) MarkupRenderElement(element, dc->GetSafeHdc(), &rect);
}

// The text drawn over the pixels on a section of the size, kept (the least
// used drawings make room); null when no section can be made.
CTKMarkupTexts::Drawing* CTKMarkupTexts::Keep(CTKMarkupObject* element, CSize size, CSize drawn,
                                              std::vector<DWORD> before)
{
    PixelBlock block(size.cx, size.cy);
    if (!block.IsValid()) return nullptr;
    std::copy(before.begin(), before.end(), block.Bits());
    // The text within the edge a stroke may reach past it.
    const CRect whole(kOverhang, kOverhang, kOverhang + drawn.cx, kOverhang + drawn.cy);
    MarkupRenderElement(element, block.GetDC(), &whole);
    ::GdiFlush();
    std::vector<DWORD> after(block.Bits(), block.Bits() + before.size());

    size_t kept = before.size();
    for (const Drawing& drawing : m_drawings) kept += drawing.before.size();
    while (!m_drawings.empty() && (m_drawings.size() >= kMaxDrawings || kept > kMaxDrawingPixels)) {
        auto oldest = std::min_element(m_drawings.begin(), m_drawings.end(),
                                       [](const Drawing& a, const Drawing& b) { return a.lastUse < b.lastUse; });
        kept -= oldest->before.size();
        m_drawings.erase(oldest);
    }
    m_drawings.push_back({element, size, std::move(before), std::move(after), m_nUses});
    return &m_drawings.back();
}

void CTKMarkupTexts::RenderKept(CDC* dc, CRect rect, LPCWSTR text, int sideWidth)
{
    CTKMarkupObject* element = Find(text);
    if (!element) return;
    HDC target = dc->GetSafeHdc();
    // The pixels kept: the rectangle and the edge a stroke may reach
    // past it.
    CRect area = rect, clip, visible;
    area.InflateRect(kOverhang, kOverhang);
    const int clipKind = ::GetClipBox(target, &clip);
    if (clipKind == NULLREGION || rect.IsRectEmpty()) return;
    if (clipKind == ERROR || !CopiesPixels(target)) {
        MarkupRenderElement(element, target, &rect);
        return;
    }
    if (!visible.IntersectRect(&area, &clip)) return;
    ++m_nUses;

    // Area column x is kept column Column(x): all of them, or the sides and
    // the one column between them.
    const int w = area.Width(), h = area.Height();
    const int side = sideWidth > 0 ? sideWidth + kOverhang : 0;
    const bool narrowed = side > 0 && w > 2 * side + 1;
    const int keptWidth = narrowed ? 2 * side + 1 : w;
    auto column = [&](int x) { return !narrowed || x < side ? x : x >= w - side ? x - (w - keptWidth) : side; };

    // The pixels under the area (what lies outside the DC stays 0).
    PixelBlock block(w, h);
    if (!block.IsValid()) {
        MarkupRenderElement(element, target, &rect);
        return;
    }
    ::BitBlt(block.GetDC(), 0, 0, w, h, target, area.left, area.top, SRCCOPY);
    ::GdiFlush();
    DWORD* pixels = block.Bits();
    const CRect shown(visible.left - area.left, visible.top - area.top, visible.right - area.left,
                      visible.bottom - area.top);

    // A drawing fits when the pixels the clip shows are the ones it was
    // drawn over: each drawn pixel depends on the pixel under it alone.
    auto fits = [&](const Drawing& drawing) {
        for (int y = shown.top; y < shown.bottom; ++y) {
            const DWORD* row = pixels + static_cast<size_t>(y) * w;
            const DWORD* kept = drawing.before.data() + static_cast<size_t>(y) * keptWidth;
            for (int x = shown.left; x < shown.right; ++x)
                if (row[x] != kept[column(x)]) return false;
        }
        return true;
    };
    Drawing* found = nullptr;
    for (Drawing& drawing : m_drawings)
        if (drawing.element == element && drawing.size == CSize(keptWidth, h) && fits(drawing)) {
            found = &drawing;
            break;
        }

    if (!found) {
        // Kept when the pixels under the area are alike between the sides.
        bool alike = true;
        for (int y = 0; alike && narrowed && y < h; ++y) {
            const DWORD* row = pixels + static_cast<size_t>(y) * w;
            for (int x = side + 1; x < w - side; ++x)
                if (row[x] != row[side]) {
                    alike = false;
                    break;
                }
        }
        if (alike) {
            std::vector<DWORD> before(static_cast<size_t>(keptWidth) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    before[static_cast<size_t>(y) * keptWidth + column(x)] = pixels[static_cast<size_t>(y) * w + x];
            // Narrowed, the text is drawn at its narrowest.
            const CSize drawn(keptWidth - 2 * kOverhang, rect.Height());
            found = Keep(element, CSize(keptWidth, h), drawn, std::move(before));
        }
        if (!found) {
            MarkupRenderElement(element, target, &rect);
            return;
        }
    }
    found->lastUse = m_nUses;
    for (int y = shown.top; y < shown.bottom; ++y) {
        DWORD* row = pixels + static_cast<size_t>(y) * w;
        const DWORD* kept = found->after.data() + static_cast<size_t>(y) * keptWidth;
        for (int x = shown.left; x < shown.right; ++x) row[x] = kept[column(x)];
    }
    ::BitBlt(target, visible.left, visible.top, visible.Width(), visible.Height(), block.GetDC(), shown.left,
             shown.top, SRCCOPY);
}

CTKRibbonSystemFrameTheme::CTKRibbonSystemFrameTheme(CTKPaintManager* paintManager)
    : CTKFramePaintManager(paintManager)
{
}

CTKRibbonSystemFrameTheme::~CTKRibbonSystemFrameTheme() {}

void CTKRibbonSystemFrameTheme::RefreshMetrics()
{
    CTKFramePaintManager::RefreshMetrics();
    m_markup.Clear();
    CTKColorManager* colors = GetColorManager();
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
        const CRect inside(g.border, g.border, g.w - g.border, g.captionBottom);
        dc->ExcludeClipRect(&inside);
        RenderMarkup(dc, caption, band);
        dc->RestoreDC(saved);
        hook->LayoutRibbonCaption(dc);
    }
}
