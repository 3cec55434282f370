// The main window: one top-level frame of 800 by 600 pixels created by the
// start-up (class "KEXOWnd") that shows one page at a time from its mode
// controller's page stack. CDRMainFrame is the framework's frame,
// CPhotoMainFrame the product's, which opens the drive page in the
// digital-media mode. Closing it ends the message loop.
#pragma once
#include "platform/mfc/Afx.h"

class CDRRecModeController;

class CDRMainFrame : public CWnd {
public:
    enum { MinTrackWidth = 610, MinTrackHeight = 480 };

    CDRMainFrame();
    // Deletes the mode controller, which destroys every page.
    ~CDRMainFrame() override;

    BOOL PreTranslateMessage(MSG* msg) override;

    // A progress dialog the user minimised: restoring the frame shows it
    // again over the disabled frame.
    HWND m_hMinimizedDialog;
    CDRRecModeController* m_pModeController;
    // Given the focus again when the frame is activated or focused, while it
    // is still a visible, enabled window of the frame.
    HWND m_hLastFocus;

protected:
    // A window inside the frame that the user can see and use.
    bool CanTakeFocus(HWND window) const;
    // Gives the focus the frame holds to the remembered window or the top
    // page.
    void PassFocusOn();
    bool m_passingFocus;

    // Sets the program's icon as big and small icon.
    void SetProgramIcon();

    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnEnable(BOOL enable);
    afx_msg void OnClose();
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CPhotoMainFrame : public CDRMainFrame {
protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    DECLARE_MESSAGE_MAP()
};
