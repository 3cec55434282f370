// Fonts, metrics and drawing of runs.
#include <cwchar>

#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupDrawingContext.h"
#include "toolkit/markup/MarkupTextElements.h"

// Releases the font that PrepareFont cached, if any.
CTKMarkupRun::~CTKMarkupRun()
{
    if (m_font) m_font->Release();
}

void CTKMarkupRun::GetLogFont(void* out)
{
    // Starts from the context's default font, or the stock GUI font when there is no context. Each
    // property with a value then overrides its field, and unset properties keep the base value.
    LOGFONTW& lf = *static_cast<LOGFONTW*>(out);
    if (CTKMarkupContext* context = GetContext())
        lf = context->GetDefaultFont();
    else
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    if (CTKMarkupInt* size = MarkupCast<CTKMarkupInt>(GetValue(FontSizeProperty)))
        lf.lfHeight = size->GetValue() == INT32_MIN ? INT32_MAX : -size->GetValue();
    if (CTKMarkupEnum* weight = MarkupCast<CTKMarkupEnum>(GetValue(FontWeightProperty))) lf.lfWeight = weight->GetValue();
    if (CTKMarkupEnum* style = MarkupCast<CTKMarkupEnum>(GetValue(FontStyleProperty)))
        lf.lfItalic = style->GetValue() != 0;
    if (CTKMarkupEnum* quality = MarkupCast<CTKMarkupEnum>(GetValue(FontQualityProperty)))
        lf.lfQuality = (BYTE)quality->GetValue();
    if (CTKMarkupInt* charset = MarkupCast<CTKMarkupInt>(GetValue(FontCharsetProperty)))
        lf.lfCharSet = (BYTE)charset->GetValue();
    // A face name longer than the field holds is cut to 31 characters.
    if (CTKMarkupString* family = MarkupCast<CTKMarkupString>(GetValue(FontFamilyProperty))) {
        const wchar_t* name = family->GetText() ? family->GetText() : L"";
        // wcsncpy leaves the field unterminated when it truncates, hence the explicit terminator.
        wcsncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
        lf.lfFaceName[LF_FACESIZE - 1] = 0;
    }
}

void CTKMarkupRun::PrepareFont(CTKMarkupDrawingContext* dc)
{
    if (!dc) return;
    LOGFONTW lf;
    GetLogFont(&lf);
    // The run's own context comes first, then the drawing context's; without either, no font is
    // looked up.
    CTKMarkupContext* context = GetContext() ? GetContext() : dc->GetContext();
    // A font is looked up only when none is cached or the description changed, so repeated layout
    // passes reuse it; the old font is released only after the new one is obtained.
    if (context && (!m_font || !MarkupFontEquals(m_font->GetLogFont(), lf))) {
        CTKMarkupFont* font = context->GetFont(lf);
        if (m_font) m_font->Release();
        m_font = font;
    }
    if (m_font) dc->SetFont(m_font);
    HDC hdc = dc->GetDC();
    TEXTMETRICW tm;
    // The descent is read with the run's font selected; if the metrics call fails, the previous
    // value is kept.
    if (hdc && GetTextMetricsW(hdc, &tm)) m_descent = tm.tmDescent;
    dc->ReleaseDC(hdc);
}

MarkupSize CTKMarkupRun::MeasureRange(CTKMarkupDrawingContext* dc, int32_t from, int32_t to)
{
    const wchar_t* text = GetText();
    if (!dc || from == kEnd || to == kEnd || !text) return {0, 0};
    if (m_font) dc->SetFont(m_font);
    // An empty range is measured as one space to get the line height, and its width is then
    // reported as 0, so an empty fragment still has height.
    SIZE s = from != to ? dc->GetTextExtent(text + from, to - from) : dc->GetTextExtent(L" ", 1);
    return {from != to ? (int32_t)s.cx : 0, (int32_t)s.cy};
}

void CTKMarkupRun::RenderRange(CTKMarkupDrawingContext* dc, const MarkupRect& rect, int32_t from, int32_t to)
{
    const wchar_t* text = GetText();
    // An empty range draws nothing.
    if (!dc || from == kEnd || to == kEnd || from == to || !text) return;
    if (m_font) dc->SetFont(m_font);
    dc->DrawTextLine(text + from, to - from, MarkupToRECT(rect));
}
