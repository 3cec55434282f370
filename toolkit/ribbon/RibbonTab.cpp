#include "toolkit/ribbon/RibbonTab.h"

#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroups.h"

IMPLEMENT_DYNCREATE(CTKRibbonTab, CTKTabManagerItem)

CTKRibbonTab::CTKRibbonTab()
    : m_pGroups(new CTKRibbonGroups(this)), m_pRibbonBar(nullptr), m_pParent(nullptr), m_nId(0),
      m_nContextColor(0), m_pContextHeader(nullptr)
{
}

CTKRibbonTab::~CTKRibbonTab()
{
    m_pGroups->InternalRelease();
    m_pGroups = nullptr;
}

CTKRibbonGroup* CTKRibbonTab::FindGroup(int id) const
{
    for (int i = 0; i < m_pGroups->GetCount(); ++i)
        if (m_pGroups->GetAt(i)->GetId() == id) return m_pGroups->GetAt(i);
    return nullptr;
}
