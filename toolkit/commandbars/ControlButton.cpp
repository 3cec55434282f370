/*
 * Gives the plain button its click handling: disabled buttons ignore clicks and releases, a click
 * in customise mode clears the bar's popup and selection and starts a drag, and a keyboard click
 * runs the command at once.
 */
#include "toolkit/commandbars/ControlButton.h"
#include "toolkit/commandbars/CommandBar.h"

IMPLEMENT_SERIAL(CTKControlButton, CTKControl, VERSIONABLE_SCHEMA | 38)

CTKControlButton::CTKControlButton()
{
    m_nType = tkctButton;
}

void CTKControlButton::OnClick(BOOL keyboard, CPoint point)
{
    if (!GetEnabled()) return;
    CTKCommandBar* parent = m_pParent;
    if (IsCustomizeMode()) {
        if (parent) {
            parent->SetPopupedControl(-1, FALSE);
            parent->SetSelected(-1, 0);
        }
        CustomizeStartDrag(point);
        return;
    }
    if (keyboard) {
        OnExecute();
        return;
    }
    if (parent && !parent->IsPopupBar()) TrackPress();
}

void CTKControlButton::OnLButtonUp(CPoint)
{
    if (!GetEnabled() || !m_pParent) return;
    // A release runs the command when the bar is a popup bar by type or is placed as a popup.
    if (m_pParent->GetType() == tkbtPopup || m_pParent->GetPosition() == tkbpPopup) OnExecute();
}
