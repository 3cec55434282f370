/*
 * Implements the button that stands in for a collapsed group. It measures and draws itself through
 * the ribbon paint manager when its parent bar's paint manager provides one, and otherwise as a
 * plain popup control. Each opening releases the current popup bar and builds a new one from the
 * group as it stands at that moment. Copying either keeps the source's group or, when the copy
 * lands in a different ribbon, looks up the group with the same id among that ribbon's tabs.
 */
#include "toolkit/ribbon/RibbonGroupControlPopup.h"

#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonPopupToolBars.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/tabs/TabManager.h"
#include "toolkit/themes/PaintManager.h"

IMPLEMENT_SERIAL(CTKRibbonGroupControlPopup, CTKControlPopup, VERSIONABLE_SCHEMA | 38)

CTKRibbonGroupControlPopup::CTKRibbonGroupControlPopup(CTKRibbonGroup* group) : m_pGroup(group)
{
    m_pRibbonGroup = group;
    m_dwFlags = tkcfManualUpdate | tkcfNoMovable;
    m_nType = tkctButtonPopup;
    // The button always has a popup bar (replaced on every opening).
    m_pCommandBar = CTKPopupBar::CreatePopupBar(nullptr);
}

BOOL CTKRibbonGroupControlPopup::IsVisible(DWORD hideMask) const
{
    if (m_pAction && !m_pAction->IsVisible()) return FALSE;
    // Any hide bit outside the mask hides the button. For example, hide flags 0x80 with mask 0x80
    // give 0x80 & ~0x80 = 0, so the button stays visible.
    if (m_dwHideFlags & ~hideMask) return FALSE;
    // A button without a group counts as visible.
    return !m_pGroup || m_pGroup->m_bVisible;
}

CSize CTKRibbonGroupControlPopup::DrawButton(CDC* dc, BOOL draw)
{
    CTKPaintManager* paint = m_pParent ? m_pParent->GetPaintManager() : nullptr;
    CTKRibbonPaintManager* ribbon = paint ? paint->GetRibbonPaintManager() : nullptr;
    // GetSize and Draw share this path, and the flag chooses between measuring and painting.
    if (ribbon) return ribbon->DrawGroupPopupButton(dc, this, draw);
    if (!draw) return CTKControlPopup::GetSize(dc);
    CTKControlPopup::Draw(dc);
    // Draw ignores this value.
    return CSize(0, 0);
}

CSize CTKRibbonGroupControlPopup::GetSize(CDC* dc)
{
    return DrawButton(dc, FALSE);
}

void CTKRibbonGroupControlPopup::Draw(CDC* dc)
{
    DrawButton(dc, TRUE);
}

CTKRibbonBar* CTKRibbonGroupControlPopup::GetParentRibbonBar() const
{
    // A ribbon answers for itself, the popups that show its groups with it.
    if (auto* ribbon = DYNAMIC_DOWNCAST(CTKRibbonBar, m_pParent)) return ribbon;
    if (auto* tabPopup = DYNAMIC_DOWNCAST(CTKRibbonTabPopupToolBar, m_pParent)) return tabPopup->GetRibbonBar();
    if (auto* groupPopup = DYNAMIC_DOWNCAST(CTKRibbonGroupPopupToolBar, m_pParent)) return groupPopup->GetRibbonBar();
    return nullptr;
}

void CTKRibbonGroupControlPopup::Copy(CTKControl* source, BOOL recursive)
{
    // The button's copy: the popup bar is neither cloned nor shared.
    CTKControl::Copy(source, recursive);
    auto* from = DYNAMIC_DOWNCAST(CTKRibbonGroupControlPopup, source);
    if (!from) return;
    CTKRibbonBar* bar = GetParentRibbonBar();
    // The group is re-targeted only when both buttons sit in bars and those bars answer with
    // different ribbons (one of which may be null). Otherwise the source's group pointer is
    // shared.
    if (m_pParent && from->m_pParent && bar != from->GetParentRibbonBar()) {
        // Copied into another ribbon: the group of the same id there.
        m_pGroup = nullptr;
        CTKTabManager* tabs = bar ? bar->m_pTabManager : nullptr;
        // Tabs are searched in order and the first match wins. With no tab manager or no match the
        // button has no group, so it counts as visible and opens an empty popup.
        for (int i = 0; tabs && i < tabs->GetItemCount() && !m_pGroup; ++i)
            if (auto* tab = dynamic_cast<CTKRibbonTab*>(tabs->GetItem(i))) m_pGroup = tab->FindGroup(m_nId);
    } else {
        m_pGroup = from->m_pGroup;
    }
}

BOOL CTKRibbonGroupControlPopup::OnSetPopup(BOOL open)
{
    // Keeps this call's own reference on the button while the popup opens or closes.
    TKHoldReference hold(this);
    m_bPopuped = open;
    if (open) {
        // The bar made by the constructor or by the previous opening is released before a new one
        // is built.
        if (m_pCommandBar) m_pCommandBar->InternalRelease();
        m_pCommandBar = nullptr;
        CTKCommandBarManager* manager = m_pParent ? m_pParent->GetCommandBarManager() : nullptr;
        // A copy of the group as it is now; without a group an empty popup.
        CTKPopupToolBar* popup = m_pGroup ? new CTKRibbonGroupPopupToolBar(m_pGroup) : new CTKPopupToolBar();
        popup->SetCommandBarManager(manager);
        // A popup that shows a group cannot be customised; the empty popup keeps its default.
        if (m_pGroup) popup->m_bCustomizable = FALSE;
        m_pCommandBar = popup;
        popup->Popup(this, IsKeyboardState(GetSelected()));
    } else if (m_pCommandBar) {
        // Closing only stops tracking; the bar stays until the next opening replaces it.
        m_pCommandBar->SetTrackingMode(FALSE, TRUE, FALSE);
    }
    RedrawParent(TRUE);
    return TRUE;
}

CTKControl* CTKRibbonGroupControlPopup::Clone(BOOL recursive)
{
    // Created without a group; Copy then sets the group, either from the source or by id.
    auto* clone = new CTKRibbonGroupControlPopup();
    clone->Copy(this, recursive);
    return clone;
}
