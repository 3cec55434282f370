// The values that command bars, their controls and their owners share:
// bar types and positions, control types, styles and flag bits, the layout
// modes, the private messages a bar sends to the window that owns it and the
// records those messages carry.
#pragma once
#include "platform/mfc/Afx.h"

class CTKCommandBar;
class CTKControl;
class CMenu;

// Bar types (CTKCommandBar::GetType).
enum TKBarType { tkbtMenuBar = 0, tkbtNormal = 1, tkbtPopup = 2 };

// Bar positions (CTKCommandBar::GetPosition): 2 and 3 are the vertical
// ones; a popup bar lays its controls out in a column of its own.
enum TKBarPosition {
    tkbpTop = 0,
    tkbpBottom = 1,
    tkbpLeft = 2,
    tkbpRight = 3,
    tkbpFloating = 4,
    tkbpPopup = 5,
    tkbpList = 6,  // the drop-down list of a combo box
    tkbpNone = 7
};

// Control types (CTKControl::GetType).
enum TKControlType {
    tkctButton = 1,
    tkctPopup = 2,
    tkctButtonPopup = 3,
    tkctSplitButtonPopup = 4,
    tkctComboBox = 5,
    tkctEdit = 6,
    tkctCustom = 7,
    tkctLabel = 8,
    tkctCheckBox = 9,
    tkctGallery = 10,
    tkctRadioButton = 11
};

// Button styles of a control, and a bar's default style for new buttons.
enum TKButtonStyle {
    tkbsAutomatic = 0,
    tkbsCaption = 1,
    tkbsIcon = 2,
    tkbsIconAndCaption = 3,
    tkbsIconAndCaptionBelow = 4,
    tkbsCaptionAndDescription = 5
};

// Why a control is hidden (CTKControl::GetHideFlags); a control is visible
// to a caller when no bit outside the caller's mask is set.
enum TKHideFlags : DWORD {
    tkhfHidden = 0x01,       // by the program (SetVisible)
    tkhfWrap = 0x02,         // it did not fit
    tkhfType = 0x04,         // by the control kind for the orientation, or the ribbon
    tkhfScroll = 0x08,       // a ribbon scroll button with nothing to scroll
    tkhfCustomize = 0x10,    // by the user while customising
    tkhfExpand = 0x20,       // a rarely used command until the menu expands
    tkhfDocTemplate = 0x40,  // not for the active document template
    tkhfRibbonTab = 0x80     // not on the shown ribbon tab
};
// The bits that a copy of a control does not keep.
const DWORD tkhfNotCopied = 0x2E;

// Behaviour bits of a control (CTKControl::GetFlags).
enum TKControlFlags : DWORD {
    tkcfRightAlign = 0x01,     // pushed to the far end of its row
    tkcfSkipFocus = 0x02,      // not reachable by keyboard navigation or key tips
    tkcfLeftPopup = 0x04,      // its popup opens to the left of it
    tkcfManualUpdate = 0x08,   // the idle command update skips it
    tkcfNoMovable = 0x10,      // fixed while customising
    tkcfStretched = 0x20,      // takes the spare length of its row
    tkcfShowPopupTip = 0x40,   // shows its tooltip inside popup bars too
    tkcfWrapRow = 0x80         // always starts a new row (or column)
};

// Bar flags (CTKCommandBar::GetFlags) read by the layouts.
enum TKBarFlags : DWORD {
    tkbfAlignAny = 0x0F,       // the docking sides allowed
    tkbfFloating = 0x10,       // may float
    tkbfStretched = 0x40,      // stretched to the full dock width
    tkbfLargeButtons = 0x200000  // large-button layout (a popup bar: its controls form a row)
};

// Bar style bits (CTKCommandBar::GetStyle).
const DWORD tkbsGripper = 0x400000;

// Layout modes of a bar's measuring (the framework's LM_ bits) and the
// toolkit's own.
#ifndef LM_STRETCH
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40
#endif
#define LM_HIDEWRAP 0x80   // hide what does not fit (the expand button lists it)
#define LM_POPUP 0x100     // a new row at every group start, sized by the MRU width

// Pending work of a bar (done at idle).
enum TKPendingWork : UINT { tkpwLayout = 1, tkpwRedraw = 2 };

// Private messages sent to the window that owns a bar (numbers, not
// registered). wParam and lParam as each sender says.
const UINT TKWM_TOOLBARVISCHANGED = 10325;    // wParam: the bar, lParam: shown
const UINT TKWM_CONTROLSELECTED = 10326;      // wParam: the control when selected, else 0
const UINT TKWM_DRAGCONTROLCHANGED = 10327;
const UINT TKWM_TRACKINGMENUBAR = 10328;      // wParam: the menu bar entering tracking
const UINT TKWM_CONTROLRBUTTONUP = 10329;     // wParam: the client point, lParam: the control; 1 takes it
const UINT TKWM_TRACKINGKEYDOWN = 10330;      // wParam: the key and its flags, lParam: the bar
const UINT TKWM_INITCOMMANDBAR = 10331;       // lParam: the popup about to show
const UINT TKWM_QUICKACCESSMENU = 10332;
const UINT TKWM_UNINITCOMMANDBAR = 10333;     // lParam: the popup that closed
const UINT TKWM_BEFORECREATECONTROL = 10334;  // lParam: TKCONTROLCREATE
const UINT TKWM_AFTERCREATECONTROL = 10335;   // lParam: TKCONTROLCREATE
const UINT TKWM_GETMDICHILDICON = 10336;
const UINT TKWM_CREATECOMMANDBAR = 10337;     // lParam: TKCOMMANDBARREQUEST
const UINT TKWM_CONTROLNOTIFY = 10338;        // wParam: the control id, lParam: the notification
const UINT TKWM_BARRESET = 10340;
const UINT TKWM_TEAROFFDONE = 10343;
const UINT TKWM_RIBBONMINIMIZE = 10349;
// The range a site hears from its bars.
const UINT TKWM_FIRSTBARMESSAGE = 10325;
const UINT TKWM_LASTBARMESSAGE = 10349;

// The record of a control's notification (message 10338, or WM_NOTIFY
// through the site's command routing).
struct NMTKCONTROL {
    NMHDR hdr;
    CTKControl* pControl;
};
// Notification codes.
const UINT TKN_EXECUTE = 100;

// Asked of the site before (10334) and after (10335) a control is made for a
// menu item or a tool-bar button. Before: a non-zero answer means that the
// site may have changed the id, caption, type and style, or put a control of
// its own in pControl, which is then used as it is.
struct TKCONTROLCREATE {
    int nId = 0;                          // in and out
    CTKControl* pControl = nullptr;       // out
    BOOL bToolBar = FALSE;                // a tool-bar button (else a menu item)
    int nIndex = 0;                       // button index or menu position
    CMenu* pMenu = nullptr;               // null for tool-bar buttons
    CTKCommandBar* pCommandBar = nullptr;
    CString strCaption;                   // in and out
    int controlType = tkctButton;         // in and out
    int buttonStyle = tkbsAutomatic;      // out
};

// Asked of the site before a popup bar is made; a non-zero answer with a
// bar in pCommandBar supplies it (the site's reference passes to the caller).
struct TKCOMMANDBARREQUEST {
    CTKCommandBar* pCommandBar = nullptr;  // out
    BOOL bPopup = FALSE;                   // a popup control asks for its popup bar
    BOOL bExpandBar = FALSE;               // a tool bar's expand button asks
    BOOL bTearOffBar = FALSE;
    BOOL bToolBar = FALSE;
    LPCWSTR lpszCaption = nullptr;         // the popup control's caption
    UINT nId = 0;                          // the popup control's id
};

// What a tracking bar tells its site of a key (message 10330, wParam); a
// non-zero answer does not stop the bar.
struct TKTRACKINGKEY {
    UINT nKey;
    LPARAM lFlags;
};

// The keyboard moves of a tracking bar.
enum TKNavigationKey {
    tknkNext = 0,
    tknkPrevious = 1,
    tknkClosePopup = 2,  // or the row above in a grid
    tknkOpenPopup = 3,   // or the row below in a grid
    tknkEscape = 4,
    tknkExecute = 5,
    tknkFirst = 6,
    tknkLast = 7,
    tknkLeft = 8,        // the previous control along a row
    tknkRight = 9,       // the next control along a row
    tknkSystemMenu = 10  // Space on a menu bar
};
