// The command-update pass: while the thread is idle the frames and bars ask
// the command targets, through ON_UPDATE_COMMAND_UI handlers, whether each
// command is enabled, checked or named differently now. A CCmdUI carries
// one command id through that routing and applies what a handler says to
// the user-interface item it stands for (here a child window, m_pOther).
#pragma once
#include <windows.h>

#include "platform/mfc/CCmdTarget.h"

class CWnd;

// Messages of the framework's idle processing and status-bar prompts.
#ifndef WM_SETMESSAGESTRING
#define WM_SETMESSAGESTRING 0x0362  // wParam: prompt string id, or lParam: the text
#endif
#ifndef WM_IDLEUPDATECMDUI
#define WM_IDLEUPDATECMDUI 0x0363   // wParam: disable commands that have no handler
#endif
#ifndef WM_INITIALUPDATE
#define WM_INITIALUPDATE 0x0364
#endif
#ifndef WM_HELPHITTEST
#define WM_HELPHITTEST 0x0366       // lParam: client point; answer: a help context id, 0 none
#endif
#ifndef WM_KICKIDLE
#define WM_KICKIDLE 0x036A          // posted by modal loops that want idle processing
#endif
#ifndef WM_FLOATSTATUS
#define WM_FLOATSTATUS 0x036D       // wParam: FS_ bits; a frame tells the floating windows it owns
#endif
// Bits of WM_FLOATSTATUS, and the window style of windows that follow their
// frame's activation.
#ifndef FS_SHOW
#define FS_SHOW 0x01
#define FS_HIDE 0x02
#define FS_ACTIVATE 0x04
#define FS_DEACTIVATE 0x08
#define FS_ENABLE 0x10
#define FS_DISABLE 0x20
#define FS_SYNCACTIVE 0x40
#endif
#ifndef MFS_SYNCACTIVE
#define MFS_SYNCACTIVE 0x00000100L
#endif
#ifndef WM_POPMESSAGESTRING
#define WM_POPMESSAGESTRING 0x0375  // as WM_SETMESSAGESTRING, unless the frame holds its prompt
#endif

// The idle prompt of the status bar and the status bar's control id.
#ifndef AFX_IDS_IDLEMESSAGE
#define AFX_IDS_IDLEMESSAGE 0xE001
#endif
#ifndef AFX_IDW_STATUS_BAR
#define AFX_IDW_STATUS_BAR 0xE801
#endif
// The standard editing commands (their prompts are string resources of the
// same numbers).
#ifndef ID_EDIT_COPY
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_PASTE 0xE125
#endif
// The first entry of the recent-file list (the next ones follow it).
#ifndef ID_FILE_MRU_FILE1
#define ID_FILE_MRU_FILE1 0xE110
#endif
// The first id of the frame's control bars (tool bar, status bar, dock bars).
#ifndef AFX_IDW_CONTROLBAR_FIRST
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#endif
// The frame's dock bars, one per side.
#ifndef AFX_IDW_DOCKBAR_TOP
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#endif

class CCmdUI {
public:
    CCmdUI();
    virtual ~CCmdUI() {}

    // What a handler says about the command.
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);  // 0 unchecked, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCWSTR text);

    // Lets the next command target update the id too.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes the update of m_nID to `target`; when no handler enabled or
    // disabled the item and `disableIfNoHandler` is set, the item is enabled
    // exactly when `target` has a command handler for the id. TRUE when an
    // update handler took the id.
    virtual BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    UINT m_nID;
    UINT m_nIndex;
    UINT m_nIndexMax;
    CWnd* m_pOther;  // the window the item is, or the bar that holds it
    BOOL m_bEnableChanged;
    BOOL m_bContinueRouting;

private:
    CCmdUI(const CCmdUI&) = delete;
    CCmdUI& operator=(const CCmdUI&) = delete;
};
