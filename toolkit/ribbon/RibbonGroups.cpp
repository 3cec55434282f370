#include "toolkit/ribbon/RibbonGroups.h"

#include <algorithm>

#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonTab.h"

CTKRibbonGroups::CTKRibbonGroups(CTKRibbonTab* parentTab) : m_pParentTab(parentTab), m_nScrollPos(0) {}

CTKRibbonGroups::~CTKRibbonGroups()
{
    RemoveAll();
}

CTKRibbonGroup* CTKRibbonGroups::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_arrGroups[index] : nullptr;
}

CTKRibbonGroup* CTKRibbonGroups::InsertAt(int index, CTKRibbonGroup* group)
{
    if (!group) return nullptr;
    index = std::clamp(index, 0, GetCount());
    group->m_pGroups = this;
    group->m_pRibbonBar = m_pParentTab ? m_pParentTab->m_pRibbonBar : nullptr;
    group->m_pParent = group->m_pRibbonBar;
    m_arrGroups.InsertAt(index, group);
    Renumber();
    return group;
}

void CTKRibbonGroups::RemoveAll()
{
    for (INT_PTR i = 0; i < m_arrGroups.GetSize(); ++i) {
        m_arrGroups[i]->m_pGroups = nullptr;
        m_arrGroups[i]->InternalRelease();
    }
    m_arrGroups.RemoveAll();
}

void CTKRibbonGroups::Renumber()
{
    for (int i = 0; i < GetCount(); ++i) m_arrGroups[i]->m_nIndex = i;
}
