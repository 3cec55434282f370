#include "toolkit/ribbon/RibbonGroup.h"

#include "toolkit/commandbars/Control.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonTab.h"

IMPLEMENT_DYNCREATE(CTKRibbonGroup, CCmdTarget)

CTKRibbonGroup::CTKRibbonGroup()
    : m_bControlsCentering(FALSE), m_bControlsGrouping(FALSE), m_nIndex(-1), m_pGroups(nullptr),
      m_pParent(nullptr), m_pRibbonBar(nullptr), m_nId(-1), m_nIconId(-1), m_pControlGroupOption(nullptr),
      m_pControlGroupPopup(nullptr), m_bReduced(FALSE), m_bShowOptionButton(FALSE), m_bVisible(TRUE),
      m_nAllowReduce(4), m_nRowsCount(2), m_bAlignEditCaptions(TRUE)
{
}

CTKRibbonGroup::~CTKRibbonGroup()
{
    RemoveAll();
}

BOOL CTKRibbonGroup::IsVisible() const
{
    if (!m_bVisible) return FALSE;
    if (m_pParent && m_pParent != m_pRibbonBar) return TRUE;
    CTKRibbonTab* tab = GetParentTab();
    return !tab || !tab->GetTabManager() || tab->GetTabManager()->GetSelectedItem() == tab;
}

CTKRibbonTab* CTKRibbonGroup::GetParentTab() const
{
    return m_pGroups ? m_pGroups->GetParentTab() : nullptr;
}

CTKControl* CTKRibbonGroup::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_arrControls[index] : nullptr;
}

void CTKRibbonGroup::Add(CTKControl* control)
{
    if (!control) return;
    control->InternalAddRef();
    control->m_pRibbonGroup = this;
    m_arrControls.Add(control);
}

void CTKRibbonGroup::RemoveAll()
{
    for (INT_PTR i = 0; i < m_arrControls.GetSize(); ++i) {
        if (m_arrControls[i]->m_pRibbonGroup == this) m_arrControls[i]->m_pRibbonGroup = nullptr;
        m_arrControls[i]->InternalRelease();
    }
    m_arrControls.RemoveAll();
}
