#include "toolkit/ribbon/RibbonBar.h"

#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/tabs/TabManager.h"
#include "toolkit/themes/PaintManager.h"

IMPLEMENT_DYNCREATE(CTKRibbonBar, CTKMenuBar)

CTKRibbonBar::CTKRibbonBar()
    : m_nGroupsScrollPos(0), m_pHighlightedGroup(nullptr), m_bRibbonBarVisible(TRUE), m_bGroupsVisible(TRUE),
      m_bTabsVisible(TRUE), m_bShowQuickAccessBelow(FALSE), m_bShowQuickAccess(TRUE),
      m_bAllowQuickAccessDuplicates(FALSE), m_bAllowQuickAccessCustomization(TRUE), m_bGroupReducedChanged(FALSE),
      m_nQuickAccessHeight(0), m_bAllowMinimize(TRUE), m_pQuickAccessControls(nullptr), m_pTabManager(nullptr),
      m_pControlTab(nullptr), m_pControlQuickAccess(nullptr), m_pControlQuickAccessMore(nullptr),
      m_pControlSystemButton(nullptr), m_bTabsSelectedClick(FALSE), m_nMinVisibleWidth(250),
      m_nMinVisibleHeight(-1), m_pFrameHook(nullptr), m_nGroupsHeight(0), m_nGroupContentHeight(0),
      m_bMinimized(FALSE), m_bShowCaptionAlways(TRUE), m_nQuickAccessEmptyIconId(-1)
{
}

CTKRibbonBar::~CTKRibbonBar()
{
    m_arrContextHeaders.RemoveAll();
}

CTKRibbonPaintManager* CTKRibbonBar::GetRibbonPaintManager() const
{
    CTKPaintManager* paintManager = GetPaintManager();
    return paintManager ? paintManager->GetRibbonPaintManager() : nullptr;
}

int CTKRibbonBar::GetTabsHeight() const
{
    CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
    return m_bTabsVisible && ribbon ? ribbon->m_nTabsHeight : 2;
}

int CTKRibbonBar::GetGroupContentHeight() const
{
    if (m_nGroupContentHeight > 0) return m_nGroupContentHeight;
    CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
    return 3 * (ribbon ? ribbon->GetRowHeight() : 22);
}

int CTKRibbonBar::GetGroupsHeight() const
{
    if (m_nGroupsHeight > 0) return m_nGroupsHeight;
    CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
    return GetGroupContentHeight() + (ribbon ? ribbon->m_nGroupCaptionHeight : 17) + 10;
}

int CTKRibbonBar::GetVisibleGroupsHeight() const
{
    return IsGroupsVisible() ? GetGroupsHeight() : 0;
}

BOOL CTKRibbonBar::IsDwmEnabled() const
{
    return m_pFrameHook && m_pFrameHook->m_bComposition;
}

BOOL CTKRibbonBar::IsGroupsVisible() const
{
    return m_bGroupsVisible && GetSelectedTab() && !m_bMinimized;
}

CTKTabManagerItem* CTKRibbonBar::GetSelectedTab() const
{
    return m_pTabManager ? m_pTabManager->GetSelectedItem() : nullptr;
}
