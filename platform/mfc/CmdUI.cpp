/*
 * Drives one control during a command-update pass: DoUpdate routes CN_UPDATE_COMMAND_UI through
 * the target's OnCmdMsg, whose handler calls back Enable, SetCheck, SetRadio or SetText, and these
 * act on m_pOther's window when it has one.
 */
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/CWnd.h"

CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_nIndexMax(0), m_pOther(nullptr), m_bEnableChanged(FALSE), m_bContinueRouting(FALSE)
{
}

void CCmdUI::Enable(BOOL on)
{
    if (m_pOther && m_pOther->m_hWnd) {
        HWND hWnd = m_pOther->m_hWnd;
        // A control that loses its enabled state never keeps the focus.
        if (!on && ::GetFocus() == hWnd) {
            HWND parent = ::GetParent(hWnd);
            if (parent) ::SendMessageW(parent, WM_NEXTDLGCTL, 0, FALSE);
        }
        ::EnableWindow(hWnd, on);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check)
{
    // Only windows that answer WM_GETDLGCODE with DLGC_BUTTON get BM_SETCHECK; any other control
    // is left unchanged.
    if (m_pOther && m_pOther->m_hWnd &&
        (::SendMessageW(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON))
        ::SendMessageW(m_pOther->m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

void CCmdUI::SetRadio(BOOL on)
{
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(LPCWSTR text)
{
    if (!m_pOther || !m_pOther->m_hWnd) return;
    // Unchanged text is not set again: it would flicker.
    int length = ::GetWindowTextLengthW(m_pOther->m_hWnd);
    CString now;
    // One more than the text length leaves room for the terminating null that GetWindowTextW
    // writes.
    wchar_t* buffer = now.GetBufferSetLength(length + 1);
    ::GetWindowTextW(m_pOther->m_hWnd, buffer, length + 1);
    now.ReleaseBuffer();
    if (now != (text ? text : L"")) ::SetWindowTextW(m_pOther->m_hWnd, text ? text : L"");
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // separators and invalid ids
    m_bEnableChanged = FALSE;
    BOOL handled = target && target->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    // The flag, cleared above, is set only if the update handler called Enable; an untouched
    // control is then disabled unless the target has a CN_COMMAND handler for the id.
    if (disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info = {nullptr, nullptr};
        BOOL hasHandler = target && target->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(hasHandler);
    }
    return handled;
}
