#include "ui/controls/MarkupStatic.h"

#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/markup/MarkupBrushes.h"
#include "toolkit/markup/MarkupTextBlock.h"
#include "toolkit/markup/MarkupTextElements.h"
#include "toolkit/markup/MarkupValues.h"

#include <vector>

namespace {

// The first TextBlock of the tree, depth first; null when there is none.
CTKMarkupTextBlock* FindTextBlock(CTKMarkupObject* element, int depth = 0)
{
    if (!element || depth > 64) return nullptr;
    if (CTKMarkupTextBlock* block = MarkupCast<CTKMarkupTextBlock>(element)) return block;
    const int count = element->GetLogicalChildrenCount();
    for (int i = 0; i < count; ++i)
        if (CTKMarkupTextBlock* block = FindTextBlock(element->GetLogicalChild(i), depth + 1)) return block;
    return nullptr;
}

void AppendInlines(CTKMarkupInlineCollection* inlines, CString& out, int depth = 0)
{
    if (!inlines || depth > 64) return;
    for (int i = 0; i < inlines->GetCount(); ++i) {
        CTKMarkupObject* item = inlines->GetItem(i);
        if (CTKMarkupRun* run = MarkupCast<CTKMarkupRun>(item)) {
            if (run->GetText()) out += run->GetText();
        } else if (CTKMarkupSpan* span = MarkupCast<CTKMarkupSpan>(item)) {
            AppendInlines(span->GetInlines(), out, depth + 1);
        }
    }
}

// A run of the plain line in its font size (0: the default size); a run's
// size is its own or the one it inherits.
struct PlainRun {
    CString text;
    int size;
};

int FontSizeOf(CTKMarkupObject* element)
{
    CTKMarkupInt* size = MarkupCast<CTKMarkupInt>(element->GetValue(CTKMarkupTextElement::FontSizeProperty));
    return size && size->GetValue() > 0 && size->GetValue() < 1000 ? size->GetValue() : 0;
}

void CollectRuns(CTKMarkupInlineCollection* inlines, std::vector<PlainRun>& runs, int depth = 0)
{
    if (!inlines || depth > 64) return;
    for (int i = 0; i < inlines->GetCount(); ++i) {
        CTKMarkupObject* item = inlines->GetItem(i);
        if (CTKMarkupRun* run = MarkupCast<CTKMarkupRun>(item)) {
            if (run->GetText() && *run->GetText()) runs.push_back({CString(run->GetText()), FontSizeOf(run)});
        } else if (CTKMarkupSpan* span = MarkupCast<CTKMarkupSpan>(item)) {
            CollectRuns(span->GetInlines(), runs, depth + 1);
        }
    }
}

bool HasGlyph(CDC* dc, wchar_t ch)
{
    WORD index = 0;
    return ::GetGlyphIndicesW(dc->m_hDC, &ch, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == 1 && index != 0xFFFF;
}

bool BrushColor(CTKMarkupObject* value, COLORREF& color)
{
    CTKMarkupBrush* brush = MarkupCast<CTKMarkupBrush>(value);
    if (!brush) return false;
    color = static_cast<COLORREF>(brush->GetColorRef());
    return true;
}

}  // namespace

IMPLEMENT_DYNAMIC(CMarkupStatic, CStatic)

BEGIN_MESSAGE_MAP(CMarkupStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CMarkupStatic::CMarkupStatic() : m_element(nullptr), m_mouseOver(false) {}

CMarkupStatic::~CMarkupStatic()
{
    if (m_element) m_element->Release();
    m_element = nullptr;
}

void CMarkupStatic::SetMarkupText(LPCWSTR text)
{
    if (m_element) m_element->Release();
    m_element = nullptr;
    m_mouseOver = false;
    SetHostWindow(m_hWnd);
    m_element = Parse(text);
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

CString CMarkupStatic::GetPlainText() const
{
    CString text;
    if (CTKMarkupTextBlock* block = FindTextBlock(m_element)) AppendInlines(block->GetInlines(), text);
    return text;
}

BOOL CMarkupStatic::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (m_element) {
        SetHostWindow(m_hWnd);
        LRESULT result = 0;
        if (CTKMarkupContext::OnWndMsg(m_element, message, wParam, lParam, &result)) {
            if (pResult) *pResult = result;
            return TRUE;
        }
    }
    return CStatic::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CMarkupStatic::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CMarkupStatic::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CTKBufferDC dc(paint);
    HBRUSH brush = nullptr;
    if (CWnd* parent = GetParent())
        brush = reinterpret_cast<HBRUSH>(::SendMessageW(parent->m_hWnd, WM_CTLCOLORSTATIC,
                                                        reinterpret_cast<WPARAM>(dc.m_hDC),
                                                        reinterpret_cast<LPARAM>(m_hWnd)));
    if (brush) ::FillRect(dc.m_hDC, client, brush);
    else dc.FillSolidRect(client, GetColorManager()->GetColor(COLOR_BTNFACE));
    if (m_element) DrawPlainText(&dc, client);
}

void CMarkupStatic::DrawPlainText(CDC* dc, const CRect& client)
{
    CTKMarkupTextBlock* block = FindTextBlock(m_element);
    if (!block) return;
    COLORREF background = 0, foreground = GetDefaultTextColor();
    if (BrushColor(block->GetValue(CTKMarkupTextElement::BackgroundProperty), background))
        dc->FillSolidRect(client, background);
    BrushColor(block->GetValue(CTKMarkupTextElement::ForegroundProperty), foreground);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(foreground);
    std::vector<PlainRun> runs;
    CollectRuns(block->GetInlines(), runs);
    int x = client.left;
    for (const PlainRun& run : runs) {
        LOGFONTW lf = GetDefaultFont();
        if (run.size > 0) lf.lfHeight = -run.size;
        CTKMarkupFont* font = CTKMarkupContext::GetFont(lf);
        // Characters the font lacks (the triangle in Tahoma) come from a
        // font that has them.
        LOGFONTW fallbackLf = lf;
        lstrcpynW(fallbackLf.lfFaceName, L"Segoe UI Symbol", LF_FACESIZE);
        CTKMarkupFont* fallback = CTKMarkupContext::GetFont(fallbackLf);
        int start = 0;
        const int n = run.text.GetLength();
        while (start < n && x < client.right) {
            HGDIOBJ old = font ? dc->SelectObject(font->GetHandle()) : nullptr;
            const bool has = HasGlyph(dc, run.text[start]);
            int end = start + 1;
            while (end < n && HasGlyph(dc, run.text[end]) == has) ++end;
            if (!has && fallback) dc->SelectObject(fallback->GetHandle());
            CString piece = run.text.Mid(start, end - start);
            CRect r(x, client.top, client.right, client.bottom);
            dc->DrawText(piece, r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
            SIZE extent = {0, 0};
            ::GetTextExtentPoint32W(dc->m_hDC, piece, piece.GetLength(), &extent);
            x += extent.cx;
            if (old) dc->SelectObject(old);
            start = end;
        }
        if (fallback) fallback->Release();
        if (font) font->Release();
    }
}

void CMarkupStatic::SetMouseOver(bool over)
{
    if (over == m_mouseOver) return;
    m_mouseOver = over;
    if (CTKMarkupTextBlock* block = FindTextBlock(m_element))
        block->SetValue(CTKMarkupInputElement::IsMouseOverProperty,
                        over ? CTKMarkupBool::CreateTrueValue() : nullptr);
    Invalidate(FALSE);
}

void CMarkupStatic::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_mouseOver) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, HOVER_DEFAULT};
        if (::TrackMouseEvent(&track)) SetMouseOver(true);
    }
    CStatic::OnMouseMove(flags, point);
}

void CMarkupStatic::OnMouseLeave()
{
    SetMouseOver(false);
    CStatic::OnMouseLeave();
}
