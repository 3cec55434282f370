/*
 * Implements the group's launcher button. It draws through the ribbon paint manager of its group's
 * ribbon, and falls back to a plain button when there is no group, ribbon or paint manager. A
 * clone is a new launcher filled in by Copy.
 */
#include "toolkit/ribbon/RibbonGroupOption.h"

#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonPaintManager.h"

IMPLEMENT_SERIAL(CTKRibbonGroupOption, CTKControlButton, VERSIONABLE_SCHEMA | 38)

CTKRibbonGroupOption::CTKRibbonGroupOption()
{
    m_dwFlags = tkcfNoMovable;
}

void CTKRibbonGroupOption::Draw(CDC* dc)
{
    CTKRibbonBar* bar = m_pRibbonGroup ? m_pRibbonGroup->GetRibbonBar() : nullptr;
    CTKRibbonPaintManager* ribbon = bar ? bar->GetRibbonPaintManager() : nullptr;
    if (ribbon) ribbon->DrawGroupOptionButton(dc, this, TRUE);
    else CTKControlButton::Draw(dc);
}

CTKControl* CTKRibbonGroupOption::Clone(BOOL recursive)
{
    auto* clone = new CTKRibbonGroupOption();
    clone->Copy(this, recursive);
    return clone;
}
