#include "toolkit/ribbon/RibbonQuickAccessControls.h"

#include "toolkit/commandbars/Control.h"
#include "toolkit/ribbon/RibbonBar.h"

CTKRibbonQuickAccessControls::CTKRibbonQuickAccessControls(CTKRibbonBar* ribbon) : m_pRibbonBar(ribbon) {}

BOOL CTKRibbonQuickAccessControls::Contains(const CTKControl* control) const
{
    for (int i = GetCount() - 1; i >= 0; --i)
        if (m_arrControls[i] == control) return TRUE;
    return FALSE;
}

void CTKRibbonQuickAccessControls::Remove(CTKControl* control)
{
    for (int i = GetCount() - 1; i >= 0; --i)
        if (m_arrControls[i] == control) return RemoveAt(i);
}

void CTKRibbonQuickAccessControls::OnControlAdded(CTKControl* control)
{
    m_nFirstChanged = INT_MAX;
    if (!m_pRibbonBar) return;
    int index = 0;
    while (index < GetCount() && m_arrControls[index] != control) ++index;
    if (m_pRibbonBar->GetSystemButton()) ++index;
    control->InternalAddRef();
    m_pRibbonBar->GetControls()->InsertAt(control, index);
}

void CTKRibbonQuickAccessControls::OnControlRemoved(CTKControl* control)
{
    m_nFirstChanged = INT_MAX;
    if (m_pRibbonBar) m_pRibbonBar->GetControls()->Remove(control);
}

void CTKRibbonQuickAccessControls::RefreshIndexes()
{
    m_nFirstChanged = INT_MAX;
}
