// A key tip: the small label of letters that stands over a control (or a
// bar) while the user reaches commands from the keyboard. The manager makes,
// places and narrows the tips; each tip window is painted by the manager's
// paint manager.
#pragma once
#include "platform/mfc/Afx.h"

#include <vector>

class CTKCommandBarManager;

class CTKCommandBarKeyboardTip : public CWnd {
public:
    // Alignment bits: where the tip stands on its point.
    enum { AlignCenterHorz = 0x1, AlignRight = 0x2, AlignCenterVert = 0x4, AlignBottom = 0x8 };

    CTKCommandBarKeyboardTip(CTKCommandBarManager* manager, CCmdTarget* owner, LPCWSTR caption, int x, int y,
                             UINT alignment, BOOL enabled);

    // The beep of a key no tip takes (MessageBeep unless a test sets its
    // own; null restores it).
    typedef BOOL(WINAPI* BeepFunction)(UINT type);
    static void SetBeepFunction(BeepFunction beep);
    static void Beep();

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

// The letters of one tip before its window is made: `text` is given (and
// kept) when not empty on entry; `caption` and `prefix` are its owner's.
struct TKKeyboardTipLetters {
    CString text;
    CString caption;
    CString prefix;
};

// A tip's own letters: the prefix when there is one, else the character
// after the caption's mnemonic '&' (a lone one, not "&&"), else the
// caption's first character; upper case. Empty for an empty caption.
CString DeriveKeyboardTipText(const CString& caption, const CString& prefix);

// Fills the texts not given (DeriveKeyboardTipText) and makes tips that
// share a first letter distinct by a second one taken from their captions
// (after a space first, else the first letter not yet used), or by a digit
// when the captions run out of letters.
void AssignKeyboardTipLetters(std::vector<TKKeyboardTipLetters>& tips);
