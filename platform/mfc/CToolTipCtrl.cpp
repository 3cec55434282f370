/*
 * Creates a tooltip popup and builds TOOLINFOW records from a window and an id, so AddTool,
 * DelTool and UpdateTipText address a tool in the same way. RelayEvent forwards a message to the
 * tooltip, setting the target window to the one the tooltip reports under the point and, for
 * messages in the mouse range, rewriting the point into that window's client coordinates.
 */
#include "platform/mfc/CToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    return CreateEx(WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, nullptr);
}

void CToolTipCtrl::FillInToolInfo(TOOLINFOW& info, CWnd* wnd, UINT_PTR toolId) const
{
    info = {};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    // An id of 0 makes the window itself the tool, keyed by its handle under its parent, through
    // TTF_IDISHWND. Any other id names a tool inside wnd, positioned by the rectangle.
    if (toolId == 0) {
        info.hwnd = wnd ? ::GetParent(wnd->m_hWnd) : nullptr;
        info.uFlags = TTF_IDISHWND;
        info.uId = reinterpret_cast<UINT_PTR>(wnd ? wnd->m_hWnd : nullptr);
    } else {
        info.hwnd = wnd ? wnd->m_hWnd : nullptr;
        info.uId = toolId;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCWSTR text, LPCRECT toolRect, UINT_PTR toolId)
{
    TOOLINFOW info;
    FillInToolInfo(info, wnd, toolId);
    if (toolRect) info.rect = *toolRect;
    // Null text sends LPSTR_TEXTCALLBACKW, so the tooltip asks its owner for the text when it
    // shows.
    info.lpszText = const_cast<LPWSTR>(text ? text : LPSTR_TEXTCALLBACKW);
    return AddTool(&info);
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId)
{
    TOOLINFOW info;
    FillInToolInfo(info, wnd, toolId);
    ::SendMessageW(m_hWnd, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCWSTR text, CWnd* wnd, UINT_PTR toolId)
{
    TOOLINFOW info;
    FillInToolInfo(info, wnd, toolId);
    info.lpszText = const_cast<LPWSTR>(text);
    ::SendMessageW(m_hWnd, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::RelayEvent(LPMSG msg)
{
    // The tool windows are found by the window under the point, which gets
    // the point in its own client coordinates.
    MSG relayed = *msg;
    relayed.hwnd = reinterpret_cast<HWND>(
        ::SendMessageW(m_hWnd, TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&relayed.pt)));
    POINT pt = msg->pt;
    // Only messages in this range have lParam rewritten; the others keep their original lParam.
    if (relayed.message >= WM_MOUSEFIRST && relayed.message <= WM_MOUSEFIRST + 10) {
        ::ScreenToClient(relayed.hwnd, &pt);
        relayed.lParam = MAKELPARAM(pt.x, pt.y);
    }
    ::SendMessageW(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}
