// The ribbon's groups row: scrolling it, the group under a point, making a
// control visible, keyboard moves by place, and the popup that shows the
// selected tab's groups while the ribbon is minimised.
#include "toolkit/ribbon/RibbonBar.h"

#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonPopupToolBars.h"
#include "toolkit/ribbon/RibbonTab.h"

void CTKRibbonBar::OnScroll(BOOL scrollLeft)
{
    auto* tab = static_cast<CTKRibbonTab*>(GetSelectedTab());
    if (!tab) return;
    // The hold keeps the bar alive while every tracked popup is told it has lost tracking.
    TKHoldReference hold(this);
    if (CTKMouseManager* mouse = GetThreadMouseManager()) mouse->SendTrackLostRecurse();
    HideKeyboardTips();
    // The tracked popups' handlers may have changed the tabs.
    tab = static_cast<CTKRibbonTab*>(GetSelectedTab());
    // The groups are laid out again only when ScrollGroups reports that they moved.
    if (tab && ScrollGroups(tab->GetGroups(), scrollLeft)) RelayoutGroups();
}

void CTKRibbonBar::RelayoutGroups()
{
    int width = m_rcGroups.Width();
    // With a window, the client width is used instead of the last width of the groups row.
    if (GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        width = client.Width();
    }
    CalcDockingLayout(width, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    Redraw(nullptr, FALSE);
}

CTKRibbonGroup* CTKRibbonBar::HitTestGroup(CPoint point) const
{
    // A point outside the groups row, or in a hidden row, hits no group.
    if (!m_rcGroups.PtInRect(point) || !IsGroupsVisible()) return nullptr;
    // The scroll buttons lie over the groups, so a point on a visible one hits no group.
    for (CTKControl* button : {static_cast<CTKControl*>(m_pControlScrollLeft),
                               static_cast<CTKControl*>(m_pControlScrollRight)})
        if (button && button->IsVisible() && button->GetRect().PtInRect(point)) return nullptr;
    auto* tab = static_cast<CTKRibbonTab*>(GetSelectedTab());
    return tab ? tab->GetGroups()->HitTest(point) : nullptr;
}

void CTKRibbonBar::EnsureVisible(CTKControl* control)
{
    CTKRibbonGroup* group = control ? control->m_pRibbonGroup : nullptr;
    CTKRibbonTab* tab = group ? group->GetParentTab() : nullptr;
    // Only a control whose group's tab belongs to this ribbon's tab manager is handled.
    if (!tab || !m_pTabManager || tab->GetTabManager() != m_pTabManager) return;
    if (tab != GetSelectedTab()) {
        // The control is held through the selection change, whose handlers may veto it; when they
        // do, nothing is scrolled.
        TKHoldReference hold(control);
        m_pTabManager->SetSelectedItem(tab);
        if (tab != GetSelectedTab()) return;
        RelayoutGroups();
    }
    // Scrolling is needed only while the scroll buttons show, that is, while the groups do not all
    // fit.
    if (IsScrollButtonShown()) EnsureRectVisible(tab->GetGroups(), control->GetRect());
}

BOOL CTKRibbonBar::HandleNavigationKey(UINT code)
{
    TKHoldReference hold(this);
    if (code != tknkEscape) HideKeyboardTips();
    switch (code) {
    case tknkClosePopup:
    case tknkOpenPopup:
    case tknkLeft:
    case tknkRight:
    case tknkExecute:
    case tknkSystemMenu:
        // Spatial moves are tried first, and any key they do not handle falls to the menu-bar
        // handling.
        if (NavigateSpatially(code)) return TRUE;
        break;
    default:
        break;
    }
    return CTKMenuBar::HandleNavigationKey(code);
}

CTKPopupBar* CTKRibbonBar::CreateTabPopupToolBar(CTKRibbonTab* tab)
{
    // A derived bar may override this to supply its own popup; the strip's OnSetPopup calls it on
    // each opening.
    return new CTKRibbonTabPopupToolBar(this, tab);
}

void CTKRibbonBar::ShowTabPopup(BOOL keyboard)
{
    CTKRibbonControlTab* strip = GetControlTab();
    // Works only on a minimised ribbon with a window, a strip and a selected tab.
    if (!strip || !GetSelectedTab() || !m_bMinimized || !GetSafeHwnd()) return;
    TKHoldReference hold(this), holdStrip(strip);
    // When the strip's popup is already open it is closed first, so the popup that opens shows the
    // tab selected now.
    if (m_nPopuped == strip->m_nIndex) {
        // The open popup goes first; a new one shows the tab selected now.
        m_nPopuped = -1;
        strip->OnSetPopup(FALSE);
    }
    SetTrackingMode(TRUE, FALSE, keyboard);
    SetPopupedControl(strip->m_nIndex, keyboard);
}
