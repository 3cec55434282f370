/*
 * Builds the ribbon bar, tears it down and implements its simple switches, tab access and height
 * measurements. The constructor swaps the base collection for a ribbon collection and adds the
 * quick-access customise and more buttons and the tab control; each gets one extra reference
 * through Held, which the destructor gives back through Release. The tab control also serves as
 * the tab manager, so tab count, lookup and selection all go through m_pTabManager. Each
 * visibility switch stores its flag and lays the bar out again only once its window exists. Height
 * getters prefer fixed sizes, then the ribbon paint manager's values, then built-in defaults.
 */
#include "toolkit/ribbon/RibbonBar.h"

#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonControls.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonQuickAccessControls.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/tabs/TabManager.h"
#include "toolkit/themes/PaintManager.h"

IMPLEMENT_SERIAL(CTKRibbonBar, CTKMenuBar, VERSIONABLE_SCHEMA | 38)

namespace {

// Holds one more reference on a control the bar keeps a pointer to.
template <class T>
T* Held(T* control)
{
    // The control must not be null: it is dereferenced here.
    control->InternalAddRef();
    return control;
}

void Release(CTKControl*& control)
{
    // Clearing the pointer makes a second Release of the same member do nothing.
    if (control) control->InternalRelease();
    control = nullptr;
}

}  // namespace

CTKRibbonBar::CTKRibbonBar()
    : m_bRibbonBarVisible(TRUE), m_bGroupsVisible(TRUE),
      m_bTabsVisible(TRUE), m_bShowQuickAccessBelow(FALSE), m_bShowQuickAccess(TRUE),
      m_bAllowQuickAccessDuplicates(FALSE), m_bAllowQuickAccessCustomization(TRUE), m_bGroupReducedChanged(FALSE),
      m_nQuickAccessHeight(0), m_bAllowMinimize(TRUE), m_pQuickAccessControls(nullptr), m_pTabManager(nullptr),
      m_pControlTab(nullptr), m_pControlQuickAccess(nullptr), m_pControlQuickAccessMore(nullptr),
      m_pControlSystemButton(nullptr), m_bTabsSelectedClick(FALSE), m_nMinVisibleWidth(250),
      m_nMinVisibleHeight(-1), m_pFrameHook(nullptr), m_nGroupsHeight(0), m_nGroupContentHeight(0),
      m_bMinimized(FALSE), m_bShowCaptionAlways(TRUE), m_nQuickAccessEmptyIconId(-1),
      m_pContextMenuControl(nullptr)
{
    m_nCaptionButtonsWidth = 0;
    m_dwFlags = 0x440;
    m_dwStyle = 0;
    m_bCustomizable = FALSE;
    EnablePaintCache(TRUE);
    EnableAnimation(TRUE);
    // The ribbon's own collection: it keeps the ribbon's buttons when
    // emptied and saves the user's controls only.
    m_pControls->SetParent(nullptr);
    // The base collection is detached before its reference is dropped, so it no longer points back
    // at this bar.
    m_pControls->InternalRelease();
    m_pControls = new CTKRibbonControls;
    m_pControls->SetParent(this);
    m_pQuickAccessControls = new CTKRibbonQuickAccessControls(this);
    // The extra reference from Held keeps each button alive until the destructor releases it, even
    // after it leaves the bar's collection.
    m_pControlQuickAccess =
        Held(m_pControls->AddWithId(new CTKRibbonBarControlQuickAccessPopup(), IdQuickAccessCustomize, nullptr, -1, TRUE));
    m_pControlQuickAccessMore =
        Held(m_pControls->AddWithId(new CControlQuickAccessMorePopup(), IdQuickAccessMore, nullptr, -1, TRUE));
    auto* tabControl = new CTKRibbonControlTab();
    m_pControls->AddWithId(tabControl, IdTabControl, nullptr, -1, TRUE);
    m_pControlTab = Held(tabControl);
    // The same object is both the held tab control and the tab manager; m_pTabManager takes no
    // reference of its own, so the destructor only clears it.
    m_pTabManager = tabControl;
    // The groups row's scroll buttons.
    m_pCommandBar = this;
    CreateScrollButtons();
}

CTKRibbonBar::~CTKRibbonBar()
{
    // Tab items are deleted while the held tab control still exists; the held controls are
    // released last, after the quick-access menus let go of the ribbon.
    if (CTKRibbonControlTab* tabControl = GetControlTab()) tabControl->DeleteAllItems();
    if (m_pQuickAccessControls) {
        m_pQuickAccessControls->RemoveAll();
        m_pQuickAccessControls->InternalRelease();
        m_pQuickAccessControls = nullptr;
    }
    delete m_pFrameHook;
    m_pFrameHook = nullptr;
    m_arrContextHeaders.RemoveAll();
    m_pTabManager = nullptr;
    ReleaseQuickAccessPopups();
    Release(m_pControlTab);
    Release(m_pControlQuickAccess);
    Release(m_pControlQuickAccessMore);
    Release(m_pControlSystemButton);
}

CTKRibbonControlTab* CTKRibbonBar::GetControlTab() const
{
    return static_cast<CTKRibbonControlTab*>(m_pControlTab);
}

int CTKRibbonBar::GetTabCount() const
{
    return m_pTabManager ? m_pTabManager->GetItemCount() : 0;
}

CTKRibbonTab* CTKRibbonBar::GetTab(int index) const
{
    return m_pTabManager ? static_cast<CTKRibbonTab*>(m_pTabManager->GetItem(index)) : nullptr;
}

void CTKRibbonBar::SetCurSel(int index)
{
    if (CTKRibbonTab* tab = GetTab(index)) m_pTabManager->SetSelectedItem(tab);
}

CTKRibbonTab* CTKRibbonBar::InsertTab(int index, LPCWSTR caption, int id)
{
    CTKRibbonControlTab* tabControl = GetControlTab();
    return tabControl ? tabControl->InsertTab(index, caption, id) : nullptr;
}

CTKControl* CTKRibbonBar::AddSystemButton(CTKControl* button)
{
    if (!button) return nullptr;
    // The old system button leaves the collection and loses its held reference before the new one
    // goes in at index 0. A null button changes nothing and returns null.
    if (m_pControlSystemButton) m_pControls->Remove(m_pControlSystemButton);
    Release(m_pControlSystemButton);
    m_pControls->InsertAt(button, 0);
    m_pControlSystemButton = Held(button);
    DelayLayout();
    return button;
}

BOOL CTKRibbonBar::EnableFrameTheme(BOOL enable)
{
    if (!enable) {
        // Turning theming off when it was never on still returns TRUE.
        delete m_pFrameHook;
        m_pFrameHook = nullptr;
        if (GetSafeHwnd()) OnRecalcLayout();
        return TRUE;
    }
    // A second enable keeps the existing hook; FALSE comes only when the site has no window.
    if (m_pFrameHook) return TRUE;
    CWnd* frame = GetSite();
    if (!frame || !frame->GetSafeHwnd()) return FALSE;
    m_pFrameHook = new CTKFrameSkinHook(frame->GetSafeHwnd(), GetPaintManager(), GetCommandBarManager());
    // The hook gets its ribbon pointer before Attach.
    m_pFrameHook->m_pRibbonBar = this;
    m_pFrameHook->Attach();
    // The caption row moves from the system into the ribbon.
    m_pFrameHook->RefreshFrame();
    if (GetSafeHwnd()) OnRecalcLayout();
    return TRUE;
}

void CTKRibbonBar::ShowQuickAccessBelowRibbon(BOOL below)
{
    m_bShowQuickAccessBelow = below;
    if (GetSafeHwnd()) OnRecalcLayout();
    // IsDwmEnabled is FALSE without a hook. With composition the frame region is updated at once;
    // otherwise WM_NCPAINT repaints the frame's non-client area.
    if (IsDwmEnabled()) m_pFrameHook->UpdateFrameRegionNow();
    else if (m_pFrameHook && m_pFrameHook->m_hwndFrame) ::SendMessageW(m_pFrameHook->m_hwndFrame, WM_NCPAINT, 0, 0);
}

void CTKRibbonBar::ShowQuickAccess(BOOL show)
{
    m_bShowQuickAccess = show;
    if (GetSafeHwnd()) OnRecalcLayout();
}

void CTKRibbonBar::SetTabsVisible(BOOL visible)
{
    m_bTabsVisible = visible;
    if (GetSafeHwnd()) OnRecalcLayout();
}

void CTKRibbonBar::SetGroupsVisible(BOOL visible)
{
    m_bGroupsVisible = visible;
    if (GetSafeHwnd()) OnRecalcLayout();
}

void CTKRibbonBar::ShowCaptionAlways(BOOL show)
{
    m_bShowCaptionAlways = show;
    if (GetSafeHwnd()) OnRecalcLayout();
}

BOOL CTKRibbonBar::IsQuickAccessControl(CTKControl* control) const
{
    if (!control) return FALSE;
    // The customise and more buttons count as quick access; a control inside a group never does.
    if (control == m_pControlQuickAccess || control == m_pControlQuickAccessMore) return TRUE;
    if (control->m_pRibbonGroup || !m_pQuickAccessControls) return FALSE;
    for (int i = m_pQuickAccessControls->GetCount() - 1; i >= 0; --i)
        if (m_pQuickAccessControls->GetAt(i) == control) return TRUE;
    return FALSE;
}

// ---------------------------------------------------------------------------
// Sizes

CSize CTKRibbonBar::GetIconSize() const
{
    // The bar's icon size is used only when both sides are positive; then the manager's option;
    // then 16x16.
    if (m_szIcons.cx > 0 && m_szIcons.cy > 0) return m_szIcons;
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (manager && manager->m_options.szIcons.cx > 0 && manager->m_options.szIcons.cy > 0)
        return manager->m_options.szIcons;
    return CSize(16, 16);
}

CSize CTKRibbonBar::GetButtonSize() const
{
    // One positive side is enough to use the bar's size; otherwise a square of the control height,
    // e.g. 22 gives 22x22.
    if (m_szButtons.cx > 0 || m_szButtons.cy > 0) return m_szButtons;
    const int side = GetPaintManager()->GetControlHeight();
    return CSize(side, side);
}

// ---------------------------------------------------------------------------
// Showing, minimising, the shown tab

void CTKRibbonBar::SetVisible(BOOL visible)
{
    const BOOL before = IsVisible();
    CTKMenuBar::SetVisible(visible);
    // The frame is refreshed only when visibility actually changed, since the base may leave it as
    // it was.
    if (before != IsVisible() && m_pFrameHook) m_pFrameHook->RefreshFrame();
}

void CTKRibbonBar::OnRemoved()
{
    delete m_pFrameHook;
    m_pFrameHook = nullptr;
    if (m_pQuickAccessControls) m_pQuickAccessControls->RemoveAll();
    if (CTKRibbonControlTab* tabControl = GetControlTab()) tabControl->DeleteAllItems();
    CTKMenuBar::OnRemoved();
}

void CTKRibbonBar::SetMinimized(BOOL minimized)
{
    // Normalising to 0 or 1 lets a value such as 2 compare equal to a stored TRUE, so it returns
    // early.
    minimized = minimized != FALSE;
    if (minimized == m_bMinimized) return;
    // Keeps the bar alive for the rest of the call, across the messages and track-lost calls
    // below.
    TKHoldReference hold(this);
    m_bMinimized = minimized;
    // Restoring with no selected tab selects the first focusable one; IsGroupsVisible needs a
    // selected tab.
    if (!minimized && !GetSelectedTab() && m_pTabManager) {
        if (CTKTabManagerItem* first = m_pTabManager->FindNextFocusable(-1, +1)) m_pTabManager->SetSelectedItem(first);
    }
    UpdateTabControlsVisibility();
    if (GetSafeHwnd()) OnRecalcLayout();
    // Open popups are told tracking is lost, since the rows just changed.
    if (CTKMouseManager* mouse = GetThreadMouseManager()) mouse->SendTrackLostRecurse();
    if (CWnd* site = GetSite()) {
        if (site->GetSafeHwnd()) site->SendMessage(TKWM_RIBBONMINIMIZE, reinterpret_cast<WPARAM>(this), 0);
    }
}

BOOL CTKRibbonBar::OnTabChanging(CTKRibbonTab* tab)
{
    NMTKRIBBONTAB record = {};
    record.pTab = tab;
    // Without a tab control nothing can veto, so the change goes ahead.
    return m_pControlTab && m_pControlTab->NotifySite(nullptr, TCN_SELCHANGING, &record) != 0;
}

void CTKRibbonBar::OnTabChanged(CTKRibbonTab* tab)
{
    NMTKRIBBONTAB record = {};
    record.pTab = tab;
    if (m_pControlTab) m_pControlTab->NotifySite(nullptr, TCN_SELCHANGE, &record);
}

void CTKRibbonBar::UpdateTabControlsVisibility()
{
    CTKTabManagerItem* selected = GetSelectedTab();
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* control = GetControl(i);
        CTKRibbonGroup* group = control->m_pRibbonGroup;
        // Controls outside any group are never hidden here. A group control stays shown only when
        // the ribbon is not minimised, its group is visible and belongs to the selected tab; a
        // control of a hidden group on the selected tab gets tkhfRibbonTab.
        const BOOL shown = !group || (!m_bMinimized && group->GetParentTab() == selected && group->m_bVisible);
        if (shown) control->m_dwHideFlags &= ~tkhfRibbonTab;
        else control->m_dwHideFlags |= tkhfRibbonTab;
    }
}

CTKRibbonPaintManager* CTKRibbonBar::GetRibbonPaintManager() const
{
    CTKPaintManager* paintManager = GetPaintManager();
    return paintManager ? paintManager->GetRibbonPaintManager() : nullptr;
}

int CTKRibbonBar::GetTabsHeight() const
{
    CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
    // 2 when the tabs are hidden or the theme has no ribbon paint manager.
    return m_bTabsVisible && ribbon ? ribbon->m_nTabsHeight : 2;
}

int CTKRibbonBar::GetGroupContentHeight() const
{
    if (m_nGroupContentHeight > 0) return m_nGroupContentHeight;
    CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
    // With no ribbon paint manager: 3 * 22 = 66.
    return 3 * (ribbon ? ribbon->GetRowHeight() : 22);
}

int CTKRibbonBar::GetGroupsHeight() const
{
    if (m_nGroupsHeight > 0) return m_nGroupsHeight;
    CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
    // With no ribbon paint manager and no fixed sizes: 66 + 17 + 10 = 93.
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
    // All three must hold, so a minimised ribbon reports no groups row even with a tab selected.
    return m_bGroupsVisible && GetSelectedTab() && !m_bMinimized;
}

CTKTabManagerItem* CTKRibbonBar::GetSelectedTab() const
{
    return m_pTabManager ? m_pTabManager->GetSelectedItem() : nullptr;
}
