// Toolkit buttons that tell their parent when the pointer enters and leaves
// (CHoverBtn) or also paint a gradient behind their text and image
// (CDRFlatButton, the buttons of the pages' tool strips).
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/controls/Button.h"

// CHoverBtn's WM_NOTIFY codes.
enum { HOVERBTN_ENTER = 1, HOVERBTN_LEAVE = 2 };

class CHoverBtn : public CTKButton {
protected:
    // Sends WM_NOTIFY `code` to the owner, else the parent.
    void NotifyHover(UINT code);

    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()
};

class CDRFlatButton : public CHoverBtn {
public:
    CDRFlatButton();
    COLORREF GetBackColor() const override { return m_topColor; }
    void OnDraw(CDC* dc) override;

    COLORREF m_topColor;
    COLORREF m_bottomColor;
};
