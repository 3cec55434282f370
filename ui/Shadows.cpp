/*
 * Draws the page shadows straight with GDI: solid one-pixel rows under a band, and five pen rings
 * around a child window in its parent's client coordinates.
 */
#include "ui/Shadows.h"

void DrawBandShadow(CDC* dc, int left, int right, int top)
{
    const COLORREF lines[] = {RGB(139, 144, 151), RGB(198, 201, 205), RGB(212, 216, 220), RGB(223, 227, 231),
                              RGB(231, 235, 239)};
    // Row i lies at top + i, so the shadow covers top..top+4 and is half-open at right.
    for (int i = 0; i < 5; ++i) dc->FillSolidRect(CRect(left, top + i, right, top + i + 1), lines[i]);
}

void DrawChildShadowFrame(CWnd* child, CDC* parentDC)
{
    static const COLORREF kColors[5] = {RGB(165, 172, 181), RGB(211, 215, 219), RGB(217, 220, 224),
                                        RGB(222, 226, 229), RGB(227, 231, 235)};
    if (!child || !child->m_hWnd || !parentDC) return;
    CRect r;
    child->GetWindowRect(&r);
    CWnd* parent = child->GetParent();
    if (parent) parent->ScreenToClient(&r);
    // The null brush makes Rectangle draw outlines only, leaving the area inside each ring
    // untouched.
    HGDIOBJ oldBrush = SelectObject(parentDC->m_hDC, GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = nullptr;
    for (COLORREF color : kColors) {
        // Each ring is one pixel further out, so the first lies just outside the child and the
        // five colours go outward.
        r.InflateRect(1, 1);
        HPEN pen = CreatePen(PS_SOLID, 1, color);
        HGDIOBJ previous = SelectObject(parentDC->m_hDC, pen);
        // Only the first previous pen is kept; it is the DC's original, and putting it back each
        // round lets the new pen be deleted.
        if (!oldPen) oldPen = previous;
        Rectangle(parentDC->m_hDC, r.left, r.top, r.right, r.bottom);
        SelectObject(parentDC->m_hDC, oldPen);
        DeleteObject(pen);
    }
    SelectObject(parentDC->m_hDC, oldBrush);
}
