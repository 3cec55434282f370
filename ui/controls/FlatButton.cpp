/*
 * Buttons that report the pointer entering and leaving through WM_NOTIFY to the owner or parent.
 * CDRFlatButton also paints a top-to-bottom gradient through a buffered DC and lets the button
 * theme draw its text, image and focus rectangle on top.
 */
#include "ui/controls/FlatButton.h"

#include "toolkit/common/DrawHelpers.h"
#include "toolkit/controls/ButtonTheme.h"

BEGIN_MESSAGE_MAP(CHoverBtn, CTKButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

void CHoverBtn::NotifyHover(UINT code)
{
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!owner) owner = ::GetParent(m_hWnd);
    if (!owner) return;
    // idFrom and WPARAM both carry the control id, so the receiver can tell buttons apart.
    NMHDR header = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code};
    ::SendNotifyMessageW(owner, WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&header));
}

void CHoverBtn::OnMouseMove(UINT flags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // Notifies when being inside the client area differs from m_bHot, which the base call below
    // has not yet updated.
    if ((client.PtInRect(point) != FALSE) != (m_bHot != FALSE)) NotifyHover(HOVERBTN_ENTER);
    CTKButton::OnMouseMove(flags, point);
}

void CHoverBtn::OnMouseLeave()
{
    NotifyHover(HOVERBTN_LEAVE);
    CTKButton::OnMouseLeave();
}

CDRFlatButton::CDRFlatButton() : m_topColor(RGB(255, 255, 255)), m_bottomColor(RGB(255, 255, 255)) {}

void CDRFlatButton::OnDraw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    // Drawing goes to a buffer the size of the client area, so the gradient and content reach the
    // screen together.
    CTKBufferDC buffer(dc->m_hDC, client);
    GetDrawHelpers()->GradientFill(&buffer, client, m_topColor, m_bottomColor, FALSE);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    HGDIOBJ old = font ? buffer.SelectObject(font) : nullptr;
    buffer.SetBkMode(TRANSPARENT);
    // The button's content on the gradient: text, image, focus.
    if (CTKButtonTheme* theme = GetTheme()) {
        theme->DrawButtonText(&buffer, this);
        theme->DrawPushButtonIcon(&buffer, this);
        // The focus rectangle is drawn only while this button has the focus and SetShowFocus
        // allows it.
        if (::GetFocus() == m_hWnd && GetShowFocus()) theme->DrawFocusRect(&buffer, this);
    }
    // Restores the DC's previous font when one was selected.
    if (old) buffer.SelectObject(old);
}
