// What a paint manager reads of a frame's status bar and message bar when
// it draws them. The frame's windows fill these records and hand them over;
// the paint manager keeps none of them.
#pragma once
#include "platform/mfc/Afx.h"

#include <vector>

class CTKImageManager;
class CTKImageManagerIcon;
class CTKMarkupContext;
class CTKMarkupObject;

struct TKSTATUSBARPANE;

// Style bits of a pane.
const DWORD tksbpsNoBorders = 0x00000100;
const DWORD tksbpsDisabled = 0x04000000;

// Pane alignment.
enum TKStatusBarAlign { tksbaLeft = 0, tksbaCenter = 1, tksbaRight = 2 };

// The status bar: its client rectangle (origin 0, 0), the pane under the
// pointer and the pressed one, and whether disabled panes show their text.
struct TKSTATUSBAR {
    CRect rcClient;
    const TKSTATUSBARPANE* pHotPane = nullptr;
    const TKSTATUSBARPANE* pPressedPane = nullptr;
    BOOL bShowDisabledText = FALSE;
    CTKMarkupContext* pMarkupContext = nullptr;  // where markup panes were parsed
    CTKImageManager* pImageManager = nullptr;    // icons of switch panes (null: the toolkit's)
    std::vector<const TKSTATUSBARPANE*> panes;   // in index order
    int nDividerIndex = 0;                       // the dark part begins after this pane
    DWORD dwExStyle = 0;                         // the bar window's extended style
};

struct TKSTATUSBARPANE {
    DWORD dwStyle = 0;
    TKSTATUSBAR* pStatusBar = nullptr;
    COLORREF clrBackground = (COLORREF)-1;  // -1: none
    COLORREF clrText = (COLORREF)-1;        // -1: the paint manager's
    BOOL bButton = FALSE;                   // reacts like a button
    BOOL bChecked = FALSE;
    CString strText;
    CTKMarkupObject* pMarkup = nullptr;     // drawn in place of the text when set
    CFont* pFont = nullptr;                 // null: the font selected in the DC
    CTKImageManagerIcon* pIcon = nullptr;
    int nAlignment = tksbaLeft;
    CRect rcMargins = CRect(0, 0, 0, 0);    // left, top, right, bottom
    int nIndex = 0;                         // position in the bar
    BOOL bVisible = TRUE;
    CRect rcPane = CRect(0, 0, 0, 0);       // in the bar's client rectangle

    BOOL IsEnabled() const { return (dwStyle & tksbpsDisabled) == 0; }
};

// One switch of a switch pane (the view switches at the end of a status
// bar).
struct TKSTATUSBARSWITCH {
    int nIconId = 0;
    int nWidth = 18;
    BOOL bChecked = FALSE;
    BOOL bHot = FALSE;
    BOOL bPressed = FALSE;
    BOOL bEnabled = TRUE;
};

struct TKSTATUSBARSWITCHPANE : TKSTATUSBARPANE {
    std::vector<TKSTATUSBARSWITCH> switches;
};

// The message bar over a frame's client area: its client rectangle and its
// frame, the client rectangle less its margins (and 18 pixels on the right
// when it has a close button).
struct TKMESSAGEBAR {
    CRect rcClient;
    CRect rcFrame;
};

struct TKMESSAGEBARBUTTON {
    CRect rcButton;
    BOOL bPressed = FALSE;
    BOOL bHot = FALSE;
    UINT nId = 0;  // SC_CLOSE for the close button
};
