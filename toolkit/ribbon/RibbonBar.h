// The ribbon: a menu bar docked at the top of a frame that stacks an
// optional caption row, the tab row, the groups row of the selected tab and
// an optional quick-access row below the groups. This holds its state and
// the heights and switches the ribbon paint manager reads.
#pragma once
#include "toolkit/commandbars/MenuBar.h"
#include "toolkit/ribbon/RibbonTabContextHeader.h"

class CTKControl;
class CTKControls;
class CTKFrameSkinHook;
class CTKRibbonGroup;
class CTKTabManager;
class CTKTabManagerItem;
class CTKRibbonPaintManager;

class CTKRibbonBar : public CTKMenuBar {
    DECLARE_DYNCREATE(CTKRibbonBar)
public:
    CTKRibbonBar();
    ~CTKRibbonBar() override;

    BOOL IsRibbonBar() const override { return TRUE; }

    // The ribbon paint manager of the bar's paint manager (null when the
    // theme has none).
    CTKRibbonPaintManager* GetRibbonPaintManager() const;
    // The tab-row height when the tabs are shown, else 2.
    int GetTabsHeight() const;
    // The fixed height when set, else three rows of controls.
    int GetGroupContentHeight() const;
    // The fixed height when set, else the content, the caption band and 10.
    int GetGroupsHeight() const;
    // GetGroupsHeight while the groups row is shown, else 0.
    int GetVisibleGroupsHeight() const;

    BOOL IsFrameThemeEnabled() const { return m_pFrameHook != nullptr; }
    // The frame is composited by the desktop window manager.
    BOOL IsDwmEnabled() const;
    BOOL IsCaptionVisible() const { return IsFrameThemeEnabled() || m_bShowCaptionAlways; }
    BOOL IsTabsVisible() const { return m_bTabsVisible; }
    // Groups switched on, a tab selected and the ribbon not minimised.
    BOOL IsGroupsVisible() const;
    BOOL IsRibbonMinimized() const { return m_bMinimized; }
    BOOL IsQuickAccessBelowRibbon() const { return m_bShowQuickAccessBelow; }
    BOOL IsQuickAccessVisible() const { return m_bShowQuickAccess; }
    // A backstage view of the system button is open (none exist yet).
    BOOL IsBackstageVisible() const { return FALSE; }
    // The tab selected in the tab strip, null for none.
    CTKTabManagerItem* GetSelectedTab() const;

    CRect GetTabControlRect() const { return m_rcTabControl; }
    CRect GetGroupsRect() const { return m_rcGroups; }
    CRect GetCaptionRect() const { return m_rcCaption; }
    CRect GetQuickAccessRect() const { return m_rcQuickAccess; }
    int GetQuickAccessHeight() const { return m_nQuickAccessHeight; }
    CTKControl* GetSystemButton() const { return m_pControlSystemButton; }
    CTKFrameSkinHook* GetFrameHook() const { return m_pFrameHook; }
    CTKRibbonGroup* GetHighlightedGroup() const { return m_pHighlightedGroup; }
    CTKRibbonTabContextHeaders* GetContextHeaders() { return &m_arrContextHeaders; }

    // The groups row's scroll offset and highlighted group (the scrolling
    // part the ribbon shares with its popup tool bars).
    int m_nGroupsScrollPos;
    CTKRibbonGroup* m_pHighlightedGroup;

    CRect m_rcTabControl;
    CRect m_rcGroups;
    CRect m_rcCaption;
    CRect m_rcCaptionText;
    CRect m_rcHeader;
    CRect m_rcQuickAccess;
    BOOL m_bRibbonBarVisible;
    BOOL m_bGroupsVisible;
    BOOL m_bTabsVisible;
    BOOL m_bShowQuickAccessBelow;
    BOOL m_bShowQuickAccess;
    BOOL m_bAllowQuickAccessDuplicates;
    BOOL m_bAllowQuickAccessCustomization;
    BOOL m_bGroupReducedChanged;
    int m_nQuickAccessHeight;
    BOOL m_bAllowMinimize;
    // The quick-access commands, the tab strip, the quick-access customise
    // and more buttons and the system button; none until the ribbon builds
    // them.
    CTKControls* m_pQuickAccessControls;
    CTKTabManager* m_pTabManager;
    CTKControl* m_pControlTab;
    CTKControl* m_pControlQuickAccess;
    CTKControl* m_pControlQuickAccessMore;
    CTKControl* m_pControlSystemButton;
    BOOL m_bTabsSelectedClick;
    int m_nMinVisibleWidth;
    int m_nMinVisibleHeight;
    CTKFrameSkinHook* m_pFrameHook;
    CTKRibbonTabContextHeaders m_arrContextHeaders;
    int m_nGroupsHeight;
    int m_nGroupContentHeight;
    BOOL m_bMinimized;
    BOOL m_bShowCaptionAlways;
    CString m_strCaptionText;
    int m_nQuickAccessEmptyIconId;
};
