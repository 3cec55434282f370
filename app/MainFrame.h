// The main window: one top-level frame of 800 by 600 pixels created by the
// start-up (class "KEXOWnd"). CDRMainFrame is the framework's frame,
// CPhotoMainFrame the product's. Closing it ends the message loop.
#pragma once
#include "platform/mfc/Afx.h"

class CDRMainFrame : public CWnd {
public:
    CDRMainFrame();
    ~CDRMainFrame() override;

    HWND m_hMinimizedDialog;  // a progress dialog the user minimised
    HWND m_hLastFocus;        // given the focus again on activation

protected:
    DECLARE_MESSAGE_MAP()
};

class CPhotoMainFrame : public CDRMainFrame {
protected:
    DECLARE_MESSAGE_MAP()
};
