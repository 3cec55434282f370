// A command-bar control that is at the same time a tab group of a tab
// client, so that the MDI children's tabs can sit inside a tool bar. The
// tabs face away from the frame's edge the bar is docked at.
#pragma once
#include "toolkit/commandbars/ControlButton.h"
#include "toolkit/commandbars/TabClientWnd.h"

class CTKControlTabWorkspace : public CTKControlButton, public CTKTabClientWnd::CWorkspace {
    DECLARE_SERIAL(CTKControlTabWorkspace)
public:
    CTKControlTabWorkspace();
    ~CTKControlTabWorkspace() override;

    // The control.
    void SetRect(CRect rect) override;
    CSize GetSize(CDC* dc) override;
    void Draw(CDC* dc) override;
    void OnClick(BOOL keyboard = FALSE, CPoint point = CPoint(0, 0)) override;
    void OnMouseMove(CPoint point) override;
    void OnRemoved() override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const override;

    // The group.
    int GetPosition() const override;
    void RepaintArea(LPCRECT rect) override;
    CWnd* GetHost() const override;
    void RelayoutHost() override;

    BOOL m_bLayoutDirty;
};
