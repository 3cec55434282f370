// A key tip: the small label of letters that stands over a control (or a
// bar) while the user reaches commands from the keyboard. The manager makes,
// places and narrows the tips; each tip window is painted by the manager's
// paint manager.
#pragma once
#include "platform/mfc/Afx.h"

class CTKCommandBarManager;

class CTKCommandBarKeyboardTip : public CWnd {
public:
    // Alignment bits: where the tip stands on its point.
    enum { AlignCenterHorz = 0x1, AlignRight = 0x2, AlignCenterVert = 0x4, AlignBottom = 0x8 };

    CTKCommandBarKeyboardTip(CTKCommandBarManager* manager, CCmdTarget* owner, LPCWSTR caption, int x, int y,
                             UINT alignment, BOOL enabled);

    CString m_strTip;          // the letters to type
    CString m_strCaption;      // the owner's caption, from which letters are taken
    CString m_strPrefix;       // letters to use in place of the caption's mnemonic
    CCmdTarget* m_pOwner;      // the control or bar the tip stands for
    CPoint m_pt;
    BOOL m_bEnabled;           // a disabled owner's tip is shown but cannot run
    BOOL m_bVisible;
    CTKCommandBarManager* m_pManager;
    UINT m_nAlign;
    BOOL m_bExplicit;          // the letters were given, not taken from the caption

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
