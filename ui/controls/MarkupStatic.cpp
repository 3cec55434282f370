/*
 * A static control that owns one parsed markup element and acts as its markup context.
 * SetMarkupText releases the old element and parses the new text. Every message is offered to the
 * element before the static's own handling. Painting fills the parent's static background, then
 * measures, arranges and renders the element over the whole client area. GetPlainText walks the
 * tree to the first TextBlock and joins the text of its runs.
 */
#include "ui/controls/MarkupStatic.h"

#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/markup/MarkupDrawingContext.h"
#include "toolkit/markup/MarkupTextBlock.h"
#include "toolkit/markup/MarkupTextElements.h"
#include "toolkit/markup/MarkupVisual.h"

namespace {

// The first TextBlock of the tree, depth first; null when there is none.
CTKMarkupTextBlock* FindTextBlock(CTKMarkupObject* element, int depth = 0)
{
    // Recursion stops 64 levels down, so a deeper TextBlock is reported as none.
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
        // Runs add their text and spans are searched in turn; any other inline adds nothing.
        if (CTKMarkupRun* run = MarkupCast<CTKMarkupRun>(item)) {
            if (run->GetText()) out += run->GetText();
        } else if (CTKMarkupSpan* span = MarkupCast<CTKMarkupSpan>(item)) {
            AppendInlines(span->GetInlines(), out, depth + 1);
        }
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(CMarkupStatic, CStatic)

BEGIN_MESSAGE_MAP(CMarkupStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CMarkupStatic::CMarkupStatic() : m_element(nullptr) {}

CMarkupStatic::~CMarkupStatic()
{
    if (m_element) m_element->Release();
    m_element = nullptr;
}

void CMarkupStatic::SetMarkupText(LPCWSTR text)
{
    // The old element is released before parsing, so a failed parse leaves the label empty rather
    // than showing stale text.
    if (m_element) m_element->Release();
    m_element = nullptr;
    // The context is bound to this window before parsing, as it is again before each message in
    // OnWndMsg.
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
        // When the markup handles a message, the static's default handling is skipped.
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
    // Asks the parent for the brush it gives static controls; without one the label uses the
    // button-face colour.
    if (CWnd* parent = GetParent())
        brush = reinterpret_cast<HBRUSH>(::SendMessageW(parent->m_hWnd, WM_CTLCOLORSTATIC,
                                                        reinterpret_cast<WPARAM>(dc.m_hDC),
                                                        reinterpret_cast<LPARAM>(m_hWnd)));
    if (brush) ::FillRect(dc.m_hDC, client, brush);
    else dc.FillSolidRect(client, GetColorManager()->GetColor(COLOR_BTNFACE));
    CTKMarkupUIElement* element = MarkupCast<CTKMarkupUIElement>(m_element);
    if (!element) return;
    CTKMarkupDrawingContext drawing(this, dc.m_hDC, nullptr);
    // Layout runs on every paint with the current client size, then the element is placed over the
    // whole client area and drawn.
    element->Measure(&drawing, client.Width(), client.Height());
    element->Arrange(MarkupRect{client.left, client.top, client.right, client.bottom});
    element->Render(&drawing);
}
