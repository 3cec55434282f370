/*
 * Builds a header that starts and ends on one tab, copies that tab's context caption and colour,
 * and points the tab back at it; the header list deletes every header on RemoveAll and returns the
 * first whose rectangle holds a point.
 */
#include "toolkit/ribbon/RibbonTabContextHeader.h"

#include "toolkit/ribbon/RibbonTab.h"

CTKRibbonTabContextHeader::CTKRibbonTabContextHeader(CTKRibbonTab* tab)
    : m_pFirstTab(tab), m_pLastTab(tab), m_strCaption(tab->GetContextCaption()), m_nColor(tab->GetContextColor())
{
    tab->m_pContextHeader = this;
}

void CTKRibbonTabContextHeaders::RemoveAll()
{
    for (INT_PTR i = 0; i < m_arrHeaders.GetSize(); ++i) delete m_arrHeaders[i];
    m_arrHeaders.RemoveAll();
}

CTKRibbonTabContextHeader* CTKRibbonTabContextHeaders::HitTest(CPoint point) const
{
    for (INT_PTR i = 0; i < m_arrHeaders.GetSize(); ++i)
        if (m_arrHeaders[i]->m_rcRect.PtInRect(point)) return m_arrHeaders[i];
    return nullptr;
}
