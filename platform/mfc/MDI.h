// Frames of several documents (MDI): the frame holds the system's MDI client
// window, and each document shows in a child frame inside that client. The
// client numbers its children from 0xFF00, tells which one is active and
// whether it is maximised, and puts a menu on the frame when a child asks
// for its document's menu (WM_MDISETMENU). The frame and its children fall
// back on the system's frame and child procedures.
#pragma once
#include <windows.h>

#include "platform/mfc/DocView.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    // The id the client gives its first child.
    enum { FirstChildId = 0xFF00 };

    CMDIFrameWnd();

    // The MDI client (id AFX_IDW_PANE_FIRST, so the layout gives it what
    // the bars leave), with the extra client styles (MDIS_ALLCHILDSTYLES);
    // called while the frame is created.
    BOOL CreateClient(LPCREATESTRUCTW cs, CMenu* windowMenu, DWORD extraStyle = 0);
    // Makes the client; by default a plain one.
    virtual BOOL OnCreateClient(LPCREATESTRUCTW cs);

    // The active child (null: none) and whether it is maximised.
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    // The active child, else the frame itself.
    CFrameWnd* GetActiveFrame() override;
    void MDIActivate(CWnd* child);
    void MDIMaximize(CWnd* child);
    void MDIRestore(CWnd* child);
    // Asks the client for the frame menu (null keeps it) and the menu of
    // the window list; the previous frame menu.
    HMENU MDISetMenu(HMENU frameMenu, HMENU windowMenu);
    // The frame's own menu, shown while no child is active.
    HMENU GetDefaultMenu() const { return m_hMenuDefault; }

    // The system's frame procedure (with the client).
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND m_hWndMDIClient;
    HMENU m_hMenuDefault;

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();

    // A child of the frame's client (WM_MDICREATE). Without WS_MAXIMIZE it
    // takes the client's way (maximised when the active child is).
    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CMDIFrameWnd* parent);

    // Through the client (WM_MDIDESTROY), so that it activates the next
    // child or, after the last one, gives the frame its own menu back.
    BOOL DestroyWindow() override;

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    // Asks the frame's client for the menu of this child's document (or,
    // when it no longer is active, the frame's own).
    virtual void OnUpdateFrameMenu(BOOL active);

    // The system's MDI child procedure.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HMENU m_hMenuShared;  // the document's menu; null: the frame's own

protected:
    afx_msg LRESULT OnMDIActivate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
