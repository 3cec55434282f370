// The system's tooltip control: a popup window owned by the window it
// serves, with wrappers of its TTM_ messages.
#pragma once
#include "platform/mfc/CWnd.h"

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() {}

    // A tooltip popup owned by `parent` (TTS_ style bits in `style`).
    virtual BOOL Create(CWnd* parent, DWORD style = 0);

    void Activate(BOOL activate) { ::SendMessageW(m_hWnd, TTM_ACTIVATE, activate, 0); }
    // Tool id 0: the whole window `wnd` (TTF_IDISHWND, registered for its
    // parent); any other id: a rectangle of `wnd`. A null text is asked for
    // with TTN_GETDISPINFO.
    BOOL AddTool(CWnd* wnd, LPCWSTR text, LPCRECT toolRect = nullptr, UINT_PTR toolId = 0);
    BOOL AddTool(const TOOLINFOW* info) { return ::SendMessageW(m_hWnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(info)) != 0; }
    void DelTool(CWnd* wnd, UINT_PTR toolId = 0);
    void UpdateTipText(LPCWSTR text, CWnd* wnd, UINT_PTR toolId = 0);
    int GetToolCount() const { return static_cast<int>(::SendMessageW(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)); }
    void RelayEvent(LPMSG msg);
    void Pop() { ::SendMessageW(m_hWnd, TTM_POP, 0, 0); }
    void Update() { ::SendMessageW(m_hWnd, TTM_UPDATE, 0, 0); }
    int SetMaxTipWidth(int width) { return static_cast<int>(::SendMessageW(m_hWnd, TTM_SETMAXTIPWIDTH, 0, width)); }
    void SetMargin(LPRECT rect) { ::SendMessageW(m_hWnd, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(rect)); }
    void SetTipBkColor(COLORREF color) { ::SendMessageW(m_hWnd, TTM_SETTIPBKCOLOR, color, 0); }
    void SetTipTextColor(COLORREF color) { ::SendMessageW(m_hWnd, TTM_SETTIPTEXTCOLOR, color, 0); }
    void SetDelayTime(DWORD kind, int ms) { ::SendMessageW(m_hWnd, TTM_SETDELAYTIME, kind, MAKELPARAM(ms, 0)); }
    BOOL SetTitle(UINT icon, LPCWSTR title)
    {
        return ::SendMessageW(m_hWnd, TTM_SETTITLEW, icon, reinterpret_cast<LPARAM>(title)) != 0;
    }

private:
    void FillInToolInfo(TOOLINFOW& info, CWnd* wnd, UINT_PTR toolId) const;
};
