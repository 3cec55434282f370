// The drop shadows of popup bars: a paint manager owns one shadow manager,
// which keeps the shadow windows along the right and bottom edges of each
// shadowed popup. This holds the shadow manager's settings (the popups'
// shadow windows come with the popup behaviour).
#pragma once
#include "platform/mfc/Afx.h"

class CTKShadowManager : public CCmdTarget {
public:
    // Option bits.
    enum { ForceShadows = 0x1, ClipByExclude = 0x2 };

    CTKShadowManager();

    // The colour of the alpha shadows (black unless a theme says otherwise).
    void SetShadowColor(COLORREF color) { m_clrShadow = color; }
    COLORREF GetShadowColor() const { return m_clrShadow; }
    void SetShadowOptions(int options) { m_nFlags = options; }
    int GetShadowOptions() const { return m_nFlags; }
    // Shadows are drawn with per-pixel alpha: UpdateLayeredWindow exists and
    // the display has more than 256 colours.
    BOOL IsAlphaShadow() const { return m_bAlphaShadow; }

    typedef BOOL(WINAPI* UpdateLayeredWindowProc)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                                  DWORD);

    BOOL m_bUseSaveBits;                              // shadow windows save the bits under them
    UpdateLayeredWindowProc m_pfnUpdateLayeredWindow;  // null when the system lacks it
    BOOL m_bAlphaShadow;
    int m_nFlags;
    COLORREF m_clrShadow;
};
