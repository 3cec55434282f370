/*
 * Sets the rules for the ribbon bar's control collection when controls are removed, kept, saved or
 * copied. Removing a control that belongs to a group first takes it out of the group's array and
 * drops the group's reference, so the group never tries to remove it a second time. A quick-access
 * command is sent back to its own collection. The bar's separate hold on the system button is let
 * go when that button leaves. Only user controls are saved or copied: controls in a group are
 * saved through their group.
 */
#include "toolkit/ribbon/RibbonControls.h"

#include "toolkit/commandbars/Control.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroupControlPopup.h"
#include "toolkit/ribbon/RibbonGroupOption.h"
#include "toolkit/ribbon/RibbonQuickAccessControls.h"

IMPLEMENT_DYNCREATE(CTKRibbonControls, CTKControls)

namespace {

// One of the ribbon's own buttons, or a command of its quick-access bar.
BOOL IsRibbonOwnControl(CTKRibbonBar* bar, CTKControl* control)
{
    // The ribbon's fixed buttons are matched by pointer identity.
    if (control == bar->m_pControlSystemButton || control == bar->m_pControlTab ||
        control == bar->m_pControlQuickAccess || control == bar->m_pControlQuickAccessMore ||
        control == bar->m_pControlScrollLeft || control == bar->m_pControlScrollRight)
        return TRUE;
    CTKControls* quickAccess = bar->m_pQuickAccessControls;
    // A bar with no quick-access collection ends the loop at once.
    for (int i = 0; quickAccess && i < quickAccess->GetCount(); ++i)
        if (quickAccess->GetAt(i) == control) return TRUE;
    return FALSE;
}

}  // namespace

CTKRibbonBar* CTKRibbonControls::GetRibbonBar() const
{
    // Null when the parent is not a ribbon bar; every caller then treats this as a plain
    // collection.
    return DYNAMIC_DOWNCAST(CTKRibbonBar, m_pParent);
}

BOOL CTKRibbonControls::IsKeptOnRemoveAll(CTKControl* control) const
{
    if (!control) return FALSE;
    // A group's option and popup buttons belong to the group for its whole life, so emptying the
    // collection must not drop them.
    if (CTKRibbonGroup* group = control->m_pRibbonGroup) {
        if (control == group->GetControlGroupOption() || control == group->GetControlGroupPopup()) return TRUE;
    }
    CTKRibbonBar* bar = GetRibbonBar();
    return bar && (control == bar->m_pControlTab || control == bar->m_pControlQuickAccess ||
                   control == bar->m_pControlQuickAccessMore || control == bar->m_pControlScrollLeft ||
                   control == bar->m_pControlScrollRight);
}

void CTKRibbonControls::Remove(CTKControl* control)
{
    // A null control, or one held by another collection, is ignored.
    if (!control || control->m_pControls != this) return;
    // A quick-access command leaves its collection, which takes it off the
    // bar in turn.
    if (CTKRibbonBar* bar = GetRibbonBar()) {
        auto* quick = DYNAMIC_DOWNCAST(CTKRibbonQuickAccessControls, bar->m_pQuickAccessControls);
        if (quick && quick->Contains(control)) return quick->Remove(control);
    }
    if (CTKRibbonGroup* group = control->m_pRibbonGroup) {
        // The group's own option and popup buttons are left linked; only ordinary group members
        // are detached here.
        if (control != group->GetControlGroupOption() && control != group->GetControlGroupPopup()) {
            // Leaves the group first; the group's own removal then finds it
            // detached.
            control->m_pRibbonGroup = nullptr;
            for (int i = 0; i < group->GetCount(); ++i) {
                if (group->m_arrControls[i] != control) continue;
                group->m_arrControls.RemoveAt(i);
                // Drops the reference held by the group's array; the base removal below then
                // handles this collection's own entry.
                control->InternalRelease();
                break;
            }
        }
    }
    CTKControls::Remove(control);
}

void CTKRibbonControls::OnControlRemoved(CTKControl* control)
{
    CTKControls::OnControlRemoved(control);
    CTKRibbonBar* bar = GetRibbonBar();
    if (bar && bar->m_pControlSystemButton == control) {
        // The bar holds the system button too: its hold goes with it (the
        // collection's own keeps the control alive until the removal ends).
        bar->m_pControlSystemButton = nullptr;
        control->InternalRelease();
    }
}

BOOL CTKRibbonControls::ShouldSerializeControl(CTKControl* control) const
{
    // Group controls are saved by CTKRibbonGroup::DoPropExchange under its "Controls" section, so
    // they are skipped here to avoid saving them twice.
    if (!control || control->m_bTemporary || control->m_pRibbonGroup) return FALSE;
    CTKRibbonBar* bar = GetRibbonBar();
    return !bar || !IsRibbonOwnControl(bar, control);
}

void CTKRibbonControls::CopyFrom(CTKControls* other, BOOL recursive)
{
    if (!other || other == this) return;
    // RemoveAll keeps whatever IsKeptOnRemoveAll reports, so the ribbon's own buttons survive the
    // copy.
    RemoveAll();
    for (int i = 0; i < other->GetCount(); ++i) {
        CTKControl* control = other->GetAt(i);
        // The filter is the other collection's, so its ribbon buttons and group members are not
        // cloned.
        if (other->ShouldSerializeControl(control)) AddClone(control, -1, recursive);
    }
}
