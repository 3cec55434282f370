// The ribbon's saved state, its copy and its reset. A customizable ribbon
// stores its menu-bar state, its system button and its tabs (with their
// groups and group controls); every ribbon stores its quick-access
// commands. Saved state is untrusted: each object is made from its stored
// class only when that class is of the kind expected there.
#include "toolkit/ribbon/RibbonBar.h"

#include "toolkit/commandbars/CommandBarDefs.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/resources/PropExchange.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonQuickAccessControls.h"

namespace {

void ThrowIfFailed(CTKPropExchange* px)
{
    if (px->IsLoading() && px->HasFailed()) AfxThrowArchiveException(CArchiveException::endOfFile);
}

// The section "SystemButton": whether the ribbon has one, then the button
// with its class. A loaded button replaces the ribbon's own.
void ExchangeSystemButton(CTKRibbonBar* bar, CTKPropExchange* px)
{
    TKPropExchangeSectionPtr section(px->GetSection(L"SystemButton"));
    if (!section) return;
    CTKControl* own = bar->GetSystemButton();
    BOOL present = own != nullptr;
    ExchangeBoolDefault(section.get(), L"SystemButton", present, FALSE);
    if (px->IsStoring()) {
        if (!present) return;
        CObject* object = own;
        section->ExchangeObjectInstance(&object, RUNTIME_CLASS(CTKControl));
        own->DoPropExchange(section.get());
        return;
    }
    ThrowIfFailed(section.get());
    if (own) bar->GetControls()->Remove(own);
    if (!present) return;
    bar->AddSystemButton(LoadObjectInstance<CTKControl>(
        section.get(), RUNTIME_CLASS(CTKControl), [&](CTKControl* button) { button->DoPropExchange(section.get()); }));
}

// The ribbon among the bars of the manager that loads, null for none.
CTKRibbonBar* FindManagersRibbon(TKPROPEXCHANGEOPTIONS* options)
{
    CTKCommandBarManager* manager = options ? options->manager : nullptr;
    for (INT_PTR i = 0; manager && i < manager->GetCount(); ++i)
        if (auto* ribbon = DYNAMIC_DOWNCAST(CTKRibbonBar, manager->GetBarAt(i))) return ribbon;
    return nullptr;
}

}  // namespace

void CTKRibbonBar::DoPropExchange(CTKPropExchange* px)
{
    const BOOL loading = px->IsLoading();
    const DWORD schema = px->GetSchema();
    ExchangeBoolDefault(px, L"ShowQuickAccessBelow", m_bShowQuickAccessBelow, FALSE);
    if (schema > 18) ExchangeBoolDefault(px, L"Minimized", m_bMinimized, FALSE);
    if (schema > 23) ExchangeBoolDefault(px, L"Customizable", m_bCustomizable, FALSE);
    ThrowIfFailed(px);
    if (loading) {
        m_bShowQuickAccessBelow = m_bShowQuickAccessBelow != FALSE;
        m_bMinimized = m_bMinimized != FALSE;
    }
    // What follows was written by this switch: the menu-bar keys may say
    // otherwise in damaged data.
    const BOOL customizable = m_bCustomizable;
    if (customizable) {
        CTKMenuBar::DoPropExchange(px);
        ExchangeSystemButton(this, px);
        TKPropExchangeSectionPtr tabs(px->GetSection(L"Tabs"));
        if (tabs && m_pControlTab) m_pControlTab->DoPropExchange(tabs.get());
    } else if (loading) {
        // Such a ribbon stores no bar id, yet the manager merges saved bars
        // by theirs: the saved quick-access commands are those of the
        // manager's ribbon.
        if (CTKRibbonBar* own = FindManagersRibbon(px->GetOptions())) m_nBarID = own->GetBarID();
    }
    TKPropExchangeSectionPtr quickAccess(px->GetSection(L"QuickAccessControls"));
    if (quickAccess && m_pQuickAccessControls) m_pQuickAccessControls->DoPropExchange(quickAccess.get());
    if (loading) {
        m_bCustomizable = customizable;
        UpdateTabControlsVisibility();
        DelayLayout();
    }
}

void CTKRibbonBar::Copy(CTKCommandBar* source, BOOL recursive)
{
    auto* ribbon = DYNAMIC_DOWNCAST(CTKRibbonBar, source);
    if (!ribbon || ribbon == this) return;
    TKHoldReference hold(this);
    m_bShowQuickAccessBelow = ribbon->m_bShowQuickAccessBelow;
    m_bMinimized = ribbon->m_bMinimized;
    if (ribbon->m_bCustomizable) {
        CTKMenuBar::Copy(source, recursive);
        if (m_pControlTab && ribbon->m_pControlTab) m_pControlTab->Copy(ribbon->m_pControlTab, recursive);
        if (CTKControl* button = ribbon->m_pControlSystemButton) AddSystemButton(button->Clone(recursive));
        else if (m_pControlSystemButton) m_pControls->Remove(m_pControlSystemButton);
    }
    if (m_bMinimized && m_pTabManager) m_pTabManager->SetSelectedItem(nullptr);
    if (m_pQuickAccessControls && ribbon->m_pQuickAccessControls) {
        m_pQuickAccessControls->RemoveAll();
        CTKControls* theirs = ribbon->m_pQuickAccessControls;
        for (int i = 0; i < theirs->GetCount(); ++i) m_pQuickAccessControls->AddClone(theirs->GetAt(i), -1, recursive);
    }
    UpdateTabControlsVisibility();
    DelayLayout();
}

CTKCommandBar* CTKRibbonBar::Clone(BOOL recursive)
{
    return CTKCommandBar::Clone(recursive);
}

void CTKRibbonBar::MergeSavedBar(CTKCommandBar* saved, BOOL)
{
    if (!saved || saved == this) return;
    // The bar stays with its manager and where it is docked.
    CTKCommandBarManager* manager = m_pCommandBarManager;
    const int position = m_barPosition;
    Copy(saved, FALSE);
    m_pCommandBarManager = manager;
    m_barPosition = position;
    OnControlsChanged();
}

BOOL CTKRibbonBar::ResetToResource(BOOL)
{
    TKHoldReference hold(this);
    // The application builds its ribbon again in the site's handler; the
    // bar then brings its buttons and controls up to date with it.
    if (CWnd* site = GetSite(); site && site->m_hWnd)
        site->SendMessage(TKWM_BARRESET, 0, reinterpret_cast<LPARAM>(this));
    SyncMdiButtons();
    UpdateTabControlsVisibility();
    if (GetSafeHwnd()) {
        OnIdleUpdateCmdUI(TRUE, 0);
        OnRecalcLayout();
    } else {
        DelayLayout();
    }
    return TRUE;
}

void CTKRibbonBar::GenerateCommandBarIds(DWORD& counter, CTKCommandBarList* bars, TKPROPEXCHANGEOPTIONS* options)
{
    if (m_bCustomizable) return CTKMenuBar::GenerateCommandBarIds(counter, bars, options);
    if (bars->Contains(this)) return;
    bars->Add(this);
    for (int i = 0; m_pQuickAccessControls && i < m_pQuickAccessControls->GetCount(); ++i) {
        CTKControl* control = m_pQuickAccessControls->GetAt(i);
        if (!control->m_bTemporary) control->GenerateCommandBarList(counter, bars, options);
    }
}

void CTKRibbonBar::RestoreCommandBarList(CTKCommandBarList* bars)
{
    if (m_bCustomizable) return CTKMenuBar::RestoreCommandBarList(bars);
    if (!bars->BeginRestore(this)) return;
    for (int i = 0; m_pQuickAccessControls && i < m_pQuickAccessControls->GetCount(); ++i)
        m_pQuickAccessControls->GetAt(i)->ResolveCommandBarId(bars);
    bars->EndRestore(this);
}
