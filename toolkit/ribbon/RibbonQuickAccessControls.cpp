/*
 * Keeps the ribbon bar's own controls in step with the quick-access collection. When a control is
 * added here, it is inserted into the ribbon's controls at its matching index, one place later
 * when the ribbon has a system button, and it gets an extra reference. When a control is removed
 * here, it is taken out of the ribbon's controls as well. Remove looks a control up by identity
 * and then removes it by index.
 */
#include "toolkit/ribbon/RibbonQuickAccessControls.h"

#include "toolkit/commandbars/Control.h"
#include "toolkit/ribbon/RibbonBar.h"

IMPLEMENT_DYNAMIC(CTKRibbonQuickAccessControls, CTKControls)

CTKRibbonQuickAccessControls::CTKRibbonQuickAccessControls(CTKRibbonBar* ribbon)
    : m_pRibbonBar(ribbon), m_pDefaultControls(new CTKOriginalControls)
{
}

CTKRibbonQuickAccessControls::~CTKRibbonQuickAccessControls()
{
    // The default list is emptied before this collection drops the one reference it took in the
    // constructor.
    m_pDefaultControls->RemoveAll();
    m_pDefaultControls->InternalRelease();
}

int CTKRibbonQuickAccessControls::IndexOf(const CTKControl* control) const
{
    // Matches by pointer identity only; because the search runs from the end, a control present
    // twice reports its last index.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (m_arrControls[i] == control) return i;
    return -1;
}

CTKControl* CTKRibbonQuickAccessControls::FindDuplicate(const CTKControl* control) const
{
    if (!control) return nullptr;
    // Searched from the front, unlike IndexOf, so the first matching member is returned.
    for (int i = 0; i < GetCount(); ++i) {
        CTKControl* member = m_arrControls[i];
        if (member->m_nId == control->m_nId && member->m_nType == control->m_nType &&
            member->GetRuntimeClass() == control->GetRuntimeClass() && member->IsVisible(tkhfWrap))
            return member;
    }
    return nullptr;
}

void CTKRibbonQuickAccessControls::Remove(CTKControl* control)
{
    const int index = IndexOf(control);
    if (index >= 0) RemoveAt(index);
}

void CTKRibbonQuickAccessControls::OnControlAdded(CTKControl* control)
{
    // Every change sets m_nFirstChanged to INT_MAX, the same value RefreshIndexes sets.
    m_nFirstChanged = INT_MAX;
    if (!m_pRibbonBar) return;
    int index = IndexOf(control);
    // Example: with a system button present, the control at index 0 here goes to index 1 of the
    // ribbon's controls, just after that button.
    if (m_pRibbonBar->GetSystemButton()) ++index;
    // The extra reference belongs to the ribbon's collection, so each of the two collections holds
    // the control once.
    control->InternalAddRef();
    m_pRibbonBar->GetControls()->InsertAt(control, index);
}

void CTKRibbonQuickAccessControls::OnControlRemoved(CTKControl* control)
{
    m_nFirstChanged = INT_MAX;
    // Only the ribbon's membership is undone here; without a ribbon, only the change marker is
    // reset.
    if (m_pRibbonBar) m_pRibbonBar->GetControls()->Remove(control);
}

void CTKRibbonQuickAccessControls::RefreshIndexes()
{
    m_nFirstChanged = INT_MAX;
}
