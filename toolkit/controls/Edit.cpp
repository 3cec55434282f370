/*
 * Supplies what a buddy button on an edit's right side needs to continue the edit's frame.
 * AdjustBuddyRect shrinks the buddy's rectangle to the frame's interior, and DrawBuddyBorders
 * paints the matching piece of frame around it. Both choose, in order of priority: no frame when
 * borders are suppressed, a plain window border, the visual-style frame, and then the drawn border
 * styles.
 */
#include "toolkit/controls/Edit.h"

IMPLEMENT_DYNAMIC(CTKEdit, CEdit)

CTKEdit::CTKEdit()
    : m_bBordersSuppressed(FALSE), m_bThemedBorder(FALSE), m_bUseVisualStyle(TRUE), m_nBorderStyle(BorderSunken),
      m_clrBorder(::GetSysColor(COLOR_3DSHADOW))
{
}

void CTKEdit::PreSubclassWindow()
{
    m_themeEdit.OpenThemeData(m_hWnd, L"EDIT");
}

void CTKEdit::SetUseVisualStyle(BOOL use)
{
    m_bUseVisualStyle = use;
    if (m_hWnd) m_themeEdit.OpenThemeData(m_hWnd, L"EDIT");
}

BOOL CTKEdit::IsVisualStyleBorder()
{
    // The visual style draws the frame only when all three hold: a themed border, the flag, and
    // application theming.
    return m_bThemedBorder && m_bUseVisualStyle && m_themeEdit.IsAppThemed();
}

void CTKEdit::AdjustBuddyRect(CRect& rect)
{
    if (m_bBordersSuppressed) return;
    // Only top, right and bottom shrink, because the buddy's left side meets the edit. The inset
    // is 1 pixel for the visual style and 2 for the drawn styles.
    if (!m_bThemedBorder && !(GetStyle() & WS_BORDER)) return;
    if (IsVisualStyleBorder()) {
        rect.top += 1;
        rect.right -= 1;
        rect.bottom -= 1;
    } else if (m_nBorderStyle == BorderSunken || m_nBorderStyle == BorderFlat3D || m_nBorderStyle == BorderSingle) {
        rect.top += 2;
        rect.right -= 2;
        rect.bottom -= 2;
    }
}

void CTKEdit::DrawBuddyBorders(CWnd*, CDC* dc, CRect rect)
{
    // The background the edit's parent gives the edit.
    BOOL writable = IsWindowEnabled() && !(GetStyle() & ES_READONLY);
    // The fill brush comes from the parent's control-colour reply: WM_CTLCOLOREDIT for an editable
    // edit, WM_CTLCOLORSTATIC for a disabled or read-only one. With no parent or no reply, the
    // system window or button-face brush is used.
    HBRUSH brush = nullptr;
    if (HWND parent = ::GetParent(m_hWnd))
        brush = reinterpret_cast<HBRUSH>(::SendMessageW(parent, writable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                                        reinterpret_cast<WPARAM>(dc->m_hDC),
                                                        reinterpret_cast<LPARAM>(m_hWnd)));
    if (!brush) brush = ::GetSysColorBrush(writable ? COLOR_WINDOW : COLOR_BTNFACE);
    if (m_bBordersSuppressed) return;

    CRect extended = rect;
    // Moving the left edge two pixels out pushes the frame's left line outside the buddy's
    // rectangle, so the frame reads as continuing from the edit.
    extended.left -= 2;
    if (!m_bThemedBorder) {
        if (GetStyle() & WS_BORDER) {
            COLORREF frame = ::GetSysColor(COLOR_WINDOWFRAME);
            dc->Draw3dRect(extended, frame, frame);
        }
        return;
    }
    if (IsVisualStyleBorder()) {
        ::FillRect(dc->m_hDC, rect, brush);
        m_themeEdit.DrawThemeBackground(dc->m_hDC, 0, 1, extended, nullptr);
        return;
    }
    switch (m_nBorderStyle) {
        // The sunken edge leaves out BF_LEFT for the same reason.
        case BorderSunken: dc->DrawEdge(rect, EDGE_SUNKEN, BF_TOP | BF_RIGHT | BF_BOTTOM); break;
        case BorderFlat3D:
            ::FillRect(dc->m_hDC, rect, brush);
            dc->Draw3dRect(extended, m_clrBorder, ::GetSysColor(COLOR_3DHIGHLIGHT));
            break;
        case BorderSingle:
            ::FillRect(dc->m_hDC, rect, brush);
            dc->Draw3dRect(extended, m_clrBorder, m_clrBorder);
            break;
        default: break;
    }
}
