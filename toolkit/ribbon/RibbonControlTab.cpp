/*
 * The ribbon's tab strip is a control on the ribbon bar that is also a tab manager whose items are
 * CTKRibbonTab objects. It creates, saves, loads and copies those tabs, and turns clicks and arrow
 * keys into tab selection. Before a selection change it asks the bar through OnTabChanging, and
 * after one it updates layout and command UI. While the ribbon is minimised it opens a popup with
 * the selected tab's groups, and it exposes the tabs to accessibility as children numbered from 1.
 * Most operations need the parent to be a ribbon bar with a window; without one, selection goes
 * straight to the base manager.
 */
#include "toolkit/ribbon/RibbonControlTab.h"

#include "toolkit/commandbars/CommandBarDefs.h"
#include "toolkit/common/Accessible.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/resources/PropExchange.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/tabs/TabPaintManager.h"

// Saved layouts and clones know the tab strip as a plain control: its
// run-time record names CTKControl as its base (IsKindOf(CTKControlPopup)
// is false for it).
IMPLEMENT_SERIAL(CTKRibbonControlTab, CTKControl, VERSIONABLE_SCHEMA | 38)

CTKRibbonControlTab::CTKRibbonControlTab() : m_bFocused(FALSE)
{
    m_dwFlags = tkcfNoMovable;
}

CTKRibbonControlTab::~CTKRibbonControlTab()
{
    // The strip owns its tabs, so they are deleted with it.
    DeleteAllItems();
}

CTKRibbonBar* CTKRibbonControlTab::GetRibbonBar() const
{
    // Null when the parent is missing or is not a ribbon bar; every caller here checks for that.
    return m_pParent && m_pParent->IsRibbonBar() ? static_cast<CTKRibbonBar*>(m_pParent) : nullptr;
}

CTKRibbonTab* CTKRibbonControlTab::GetTab(int index) const
{
    // The cast is unchecked; InsertTab, DoPropExchange and Copy in this file add only CTKRibbonTab
    // objects.
    return static_cast<CTKRibbonTab*>(GetItem(index));
}

CTKRibbonTab* CTKRibbonControlTab::InsertTab(int index, LPCWSTR caption, int id)
{
    CTKRibbonTab* tab = new CTKRibbonTab();
    // Both the tab's parent and its ribbon bar become the strip's bar, which may be null when the
    // strip is not on a ribbon.
    tab->m_pParent = tab->m_pRibbonBar = GetRibbonBar();
    tab->m_nId = id;
    tab->SetCaption(caption);
    // An out-of-range index appends the tab: with 5 tabs, an index of -1 or 7 becomes 5.
    if (index < 0 || index > GetItemCount()) index = GetItemCount();
    AddItem(index, tab);
    return tab;
}

// ---------------------------------------------------------------------------
// Control operations

void CTKRibbonControlTab::SetFocused(BOOL focused)
{
    if (m_bFocused == focused) return;
    m_bFocused = focused;
    // A strip that gains focus with nothing selected selects the first focusable tab, searching
    // forward from index -1.
    if (focused && !GetSelectedItem()) {
        if (CTKTabManagerItem* first = FindNextFocusable(-1, +1)) SetSelectedItem(first);
    }
    RedrawParent(FALSE);
}

void CTKRibbonControlTab::DoPropExchange(CTKPropExchange* px)
{
    CTKControlPopup::DoPropExchange(px);
    std::unique_ptr<CTKPropExchangeEnumerator> tabs(px->GetEnumerator(L"Tab"));
    // When storing, the enumerator is sized to the tab count, and each tab is written as its class
    // followed by its own properties.
    if (px->IsStoring()) {
        POSITION pos = tabs->GetPosition(static_cast<DWORD>(GetItemCount()));
        for (int i = 0; i < GetItemCount() && pos; ++i) {
            TKPropExchangeSectionPtr section(tabs->GetNext(pos));
            if (!section) continue;
            CObject* object = GetTab(i);
            section->ExchangeObjectInstance(&object, RUNTIME_CLASS(CTKRibbonTab));
            GetTab(i)->DoPropExchange(section.get(), this);
        }
        return;
    }
    // Loading replaces every existing tab, even when the data turns out to be bad.
    DeleteAllItems();
    POSITION pos = tabs->GetPosition();
    // A failed read throws end-of-file before any tab is made.
    if (px->HasFailed()) AfxThrowArchiveException(CArchiveException::endOfFile);
    while (pos) {
        TKPropExchangeSectionPtr section(tabs->GetNext(pos));
        if (!section) break;
        CObject* object = nullptr;
        // The class is tested before anything of it is made.
        if (!section->ExchangeObjectInstance(&object, RUNTIME_CLASS(CTKRibbonTab)) || !object)
            AfxThrowArchiveException(CArchiveException::badClass);
        auto* tab = static_cast<CTKRibbonTab*>(object);
        AddItem(GetItemCount(), tab);
        tab->DoPropExchange(section.get(), this);
    }
}

void CTKRibbonControlTab::Copy(CTKControl* source, BOOL recursive)
{
    CTKControlPopup::Copy(source, recursive);
    // The base copy runs first even when the source is not a strip; tabs are copied only from
    // another CTKRibbonControlTab.
    if (!source || source == this || !source->IsKindOf(RUNTIME_CLASS(CTKRibbonControlTab))) return;
    auto* strip = static_cast<CTKRibbonControlTab*>(source);
    DeleteAllItems();
    for (int i = 0; i < strip->GetItemCount(); ++i) {
        CTKRibbonTab* from = strip->GetTab(i);
        // Each new tab is made from the source tab's own run-time class, and one that cannot be
        // created is skipped.
        auto* tab = static_cast<CTKRibbonTab*>(from->GetRuntimeClass()->CreateObject());
        if (!tab) continue;
        tab->m_pParent = tab->m_pRibbonBar = GetRibbonBar();
        AddItem(i, tab);
        tab->Copy(from);
    }
}

int CTKRibbonControlTab::OnHookKeyDown(UINT key, LPARAM)
{
    // Keys are taken only while the strip has focus; returning FALSE leaves them to other
    // handlers.
    if (!m_bFocused) return FALSE;
    CTKRibbonBar* bar = GetRibbonBar();
    // In right-to-left layout the arrows are swapped, so each arrow moves in its on-screen
    // direction.
    if (bar && bar->IsLayoutRTL()) {
        if (key == VK_LEFT) key = VK_RIGHT;
        else if (key == VK_RIGHT) key = VK_LEFT;
    }
    if (key == VK_LEFT || key == VK_RIGHT) {
        CTKTabManagerItem* selected = GetSelectedItem();
        const int step = key == VK_LEFT ? -1 : +1;
        // With no selection the search starts at -1, so Right finds the first focusable tab.
        CTKTabManagerItem* next = FindNextFocusable(selected ? selected->GetIndex() : -1, step);
        if (!next) return FALSE;  // the bar's navigation moves on
        SetSelectedItem(next);
        return TRUE;
    }
    return FALSE;
}

BOOL CTKRibbonControlTab::OnSetPopup(BOOL open)
{
    if (open) {
        // Only a minimised ribbon opens the selected tab's groups, in a
        // new popup each time.
        if (m_pCommandBar) m_pCommandBar->InternalRelease();
        // The popup from any earlier opening is released, so each opening builds a fresh one.
        m_pCommandBar = nullptr;
        CTKRibbonBar* bar = GetRibbonBar();
        auto* tab = static_cast<CTKRibbonTab*>(GetSelectedItem());
        if (!bar || !tab || !bar->IsRibbonMinimized()) return FALSE;
        CTKPopupBar* popup = bar->CreateTabPopupToolBar(tab);
        if (!popup) return FALSE;
        popup->SetCommandBarManager(bar->GetCommandBarManager());
        if (!popup->IsCustomizable()) popup->m_bCustomizable = FALSE;
        m_pCommandBar = popup;
    }
    // Closing skips the block above and goes straight to the base.
    return CTKControlPopup::OnSetPopup(open);
}

BOOL CTKRibbonControlTab::SetSelected(int selected)
{
    if (selected == m_nSelected) return FALSE;
    CTKRibbonBar* bar = GetRibbonBar();
    // For these two values an open popup on a ribbon that is not minimised is closed, and the
    // strip takes focus.
    const BOOL keyboard = selected == 2 || selected == 3;
    if (keyboard && bar && !bar->IsRibbonMinimized() && bar->m_nPopuped != -1) bar->SetPopupedControl(-1, FALSE);
    m_nSelected = selected;
    if (m_pParent) m_pParent->OnControlSelected(selected != 0, this);
    if (keyboard) SetFocused(TRUE);
    if (selected) {
        CTKTabManagerItem* tab = GetSelectedItem();
        // The focus event's child id is the tab's index plus 1, the same numbering ChildTab uses.
        if (bar && bar->GetSafeHwnd() && tab)
            ::NotifyWinEvent(EVENT_OBJECT_FOCUS, bar->GetSafeHwnd(), m_nId, tab->GetIndex() + 1);
    } else {
        // Deselecting drops both the focus and the highlighted item.
        SetFocused(FALSE);
        m_pHighlighted = nullptr;
    }
    RedrawParent(FALSE);
    return TRUE;
}

BOOL CTKRibbonControlTab::OnLButtonDblClk(CPoint point)
{
    // The bar minimises and restores on the selected tab before this runs;
    // here the second press of a double-click is a press.
    return OnLButtonDown(point);
}

BOOL CTKRibbonControlTab::OnLButtonDown(CPoint point)
{
    CTKRibbonBar* bar = GetRibbonBar();
    // The base tab manager hit-tests the point and selects through the bar's window.
    if (bar && bar->GetSafeHwnd()) PerformClick(bar->GetSafeHwnd(), point);
    return TRUE;
}

void CTKRibbonControlTab::OnMouseMove(CPoint point)
{
    CTKRibbonBar* bar = GetRibbonBar();
    if (bar && bar->GetSafeHwnd()) PerformMouseMove(bar->GetSafeHwnd(), point);
}

void CTKRibbonControlTab::Draw(CDC* dc)
{
    if (CTKTabPaintManager* paint = GetPaintManager()) paint->DrawControl(this, dc, m_rcRect);
}

// ---------------------------------------------------------------------------
// Tab manager operations

void CTKRibbonControlTab::Reposition()
{
    CTKRibbonBar* bar = GetRibbonBar();
    // Layout is deferred, and nothing happens without a window.
    if (bar && bar->GetSafeHwnd()) bar->DelayLayout();
}

CString CTKRibbonControlTab::GetItemTooltip(const CTKTabManagerItem* item) const
{
    // A tab without its own tooltip shows its caption instead.
    return item->m_strToolTip.IsEmpty() ? item->GetCaption() : item->m_strToolTip;
}

void CTKRibbonControlTab::SetSelectedItem(CTKTabManagerItem* item)
{
    CTKRibbonBar* bar = GetRibbonBar();
    // Without a window there is no question to the bar and no events; only tab-control visibility
    // is updated.
    if (!bar || !bar->GetSafeHwnd()) {
        CTKTabManager::SetSelectedItem(item);
        if (bar) bar->UpdateTabControlsVisibility();
        return;
    }
    // A selection that does not come from focus, on a ribbon that is not minimised, ends tracking
    // in open popups first; this runs even when the tab is already selected.
    if (!m_bFocused && item && !bar->IsRibbonMinimized()) {
        if (CTKMouseManager* mouse = bar->GetThreadMouseManager()) mouse->SendTrackLostRecurse();
    }
    if (item == GetSelectedItem()) return;

    // The site's handlers may change the strip (even remove this tab): the
    // tab is held and looked for again after the question.
    CTKRibbonTab* tab = static_cast<CTKRibbonTab*>(item);
    // These references keep the tab, bar and strip alive through the handlers and are released in
    // reverse order at the end.
    if (tab) tab->InternalAddRef();
    bar->InternalAddRef();
    InternalAddRef();
    const BOOL vetoed = bar->OnTabChanging(tab);
    // A null tab always counts as present; otherwise the tab must still be in this strip at its
    // own index.
    const BOOL stillHere = !tab || (tab->GetTabManager() == this && GetItem(tab->GetIndex()) == tab);
    // The change is made only if it was not vetoed, the tab is still here and the strip still sits
    // on the same bar.
    if (!vetoed && stillHere && m_pParent == bar) {
        // Redraw is locked so that the visibility, layout and command-UI updates are drawn once.
        bar->LockRedraw();
        CTKTabManager::SetSelectedItem(tab);
        bar->UpdateTabControlsVisibility();
        bar->DelayLayout();
        bar->OnIdleUpdateCmdUI(TRUE, 0);
        bar->UnlockRedraw();
        // The bar and the site are told only after the change is complete and drawn.
        bar->OnTabChanged(tab);
        NotifySite(TKN_EXECUTE);
        if (tab && bar->GetSafeHwnd())
            ::NotifyWinEvent(EVENT_OBJECT_FOCUS, bar->GetSafeHwnd(), m_nId, tab->GetIndex() + 1);
    }
    InternalRelease();
    bar->InternalRelease();
    if (tab) tab->InternalRelease();
}

CTKTabPaintManager* CTKRibbonControlTab::GetPaintManager() const
{
    CTKRibbonBar* bar = GetRibbonBar();
    CTKRibbonPaintManager* ribbon = bar ? bar->GetRibbonPaintManager() : nullptr;
    // Null unless the bar has a ribbon paint manager that has a tab paint manager.
    return ribbon ? ribbon->GetTabPaintManager() : nullptr;
}

void CTKRibbonControlTab::RedrawControl(LPCRECT rect, BOOL animate)
{
    if (CTKRibbonBar* bar = GetRibbonBar()) {
        if (bar->GetSafeHwnd()) bar->Redraw(rect, animate);
    }
}

BOOL CTKRibbonControlTab::DrawIcon(CDC*, CPoint, CTKTabManagerItem*, BOOL, CSize&) const
{
    // The strip draws no tab icons.
    return FALSE;
}

void CTKRibbonControlTab::OnItemClick(CTKTabManagerItem* item)
{
    SetSelectedItem(item);
    // A minimised ribbon shows the clicked tab's groups in its popup.
    CTKRibbonBar* bar = GetRibbonBar();
    // The popup opens only if the selection actually took, so a vetoed change shows nothing.
    if (bar && item && bar->IsRibbonMinimized() && GetSelectedItem() == item) bar->ShowTabPopup(FALSE);
}

// ---------------------------------------------------------------------------
// Accessibility

namespace {

// The tab of an accessible child number (1 .. count), null for the strip
// (0); `valid` FALSE for any other number.
CTKTabManagerItem* ChildTab(const CTKRibbonControlTab* strip, VARIANT child, BOOL& valid)
{
    // With 4 tabs: 0 is valid and gives null (the strip), 3 gives item 2, and 5 or -1 are invalid.
    const LONG id = GetChildIdFromVariant(&child);
    valid = id >= 0 && id <= strip->GetItemCount();
    return valid && id > 0 ? strip->GetItem(id - 1) : nullptr;
}

HRESULT ReturnString(const CString& text, BSTR* out)
{
    if (!out) return E_POINTER;
    *out = ::SysAllocString(text);
    return S_OK;
}

}  // namespace

HRESULT CTKRibbonControlTab::get_accChildCount(long* count)
{
    if (!count) return E_POINTER;
    *count = GetItemCount();
    return S_OK;
}

HRESULT CTKRibbonControlTab::get_accName(VARIANT child, BSTR* name)
{
    BOOL valid;
    CTKTabManagerItem* tab = ChildTab(this, child, valid);
    if (!valid) return E_INVALIDARG;
    if (!tab) return CTKControlPopup::get_accName(child, name);
    CString caption = tab->GetCaption();
    StripMnemonics(caption);
    return ReturnString(caption, name);
}

HRESULT CTKRibbonControlTab::get_accRole(VARIANT child, VARIANT* role)
{
    if (!role) return E_POINTER;
    BOOL valid;
    CTKTabManagerItem* tab = ChildTab(this, child, valid);
    if (!valid) return E_INVALIDARG;
    ::VariantInit(role);
    role->vt = VT_I4;
    // The strip reports itself as a page-tab list and each tab as a page tab.
    role->lVal = tab ? ROLE_SYSTEM_PAGETAB : ROLE_SYSTEM_PAGETABLIST;
    return S_OK;
}

HRESULT CTKRibbonControlTab::get_accState(VARIANT child, VARIANT* state)
{
    if (!state) return E_POINTER;
    BOOL valid;
    CTKTabManagerItem* tab = ChildTab(this, child, valid);
    if (!valid) return E_INVALIDARG;
    ::VariantInit(state);
    state->vt = VT_I4;
    if (tab) {
        state->lVal = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
        // The selected tab reports both selected and focused.
        if (tab == GetSelectedItem()) state->lVal |= STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED;
        if (!tab->IsVisible()) state->lVal |= STATE_SYSTEM_INVISIBLE;
    } else {
        state->lVal = STATE_SYSTEM_FOCUSABLE;
        // The strip is invisible if it, or its parent, is hidden or missing.
        if (!m_pParent || !m_pParent->IsVisible() || !IsVisible()) state->lVal |= STATE_SYSTEM_INVISIBLE;
    }
    return S_OK;
}

HRESULT CTKRibbonControlTab::get_accDefaultAction(VARIANT child, BSTR* action)
{
    BOOL valid;
    CTKTabManagerItem* tab = ChildTab(this, child, valid);
    if (!valid) return E_INVALIDARG;
    return tab ? ReturnString(L"Switch", action) : CTKControlPopup::get_accDefaultAction(child, action);
}

HRESULT CTKRibbonControlTab::accSelect(long flags, VARIANT child)
{
    BOOL valid;
    CTKTabManagerItem* tab = ChildTab(this, child, valid);
    if (!valid) return E_INVALIDARG;
    if (!tab) return CTKControlPopup::accSelect(flags, child);
    // Selection goes by the tab's index.
    SetCurSel(tab->GetIndex());
    return S_OK;
}

HRESULT CTKRibbonControlTab::accLocation(long* left, long* top, long* width, long* height, VARIANT child)
{
    if (!left || !top || !width || !height) return E_POINTER;
    BOOL valid;
    CTKTabManagerItem* tab = ChildTab(this, child, valid);
    if (!valid) return E_INVALIDARG;
    *left = *top = *width = *height = 0;
    // With no parent window, or a hidden strip, the location is all zeros but the call still
    // succeeds.
    if (!m_pParent || !m_pParent->GetSafeHwnd() || !IsVisible()) return S_OK;
    CRect rect = tab ? tab->GetRect() : m_rcRect;
    // Rects are in the parent's client coordinates and are turned into screen coordinates.
    m_pParent->ClientToScreen(&rect);
    *left = rect.left;
    *top = rect.top;
    *width = rect.Width();
    *height = rect.Height();
    return S_OK;
}

HRESULT CTKRibbonControlTab::accHitTest(long left, long top, VARIANT* child)
{
    if (!child) return E_POINTER;
    ::VariantInit(child);
    if (!m_pParent || !m_pParent->GetSafeHwnd()) return S_FALSE;
    CPoint point(left, top);
    CRect window;
    m_pParent->GetWindowRect(&window);
    // The point is tested first against the parent window, then in client coordinates against the
    // strip; S_FALSE means it is outside.
    if (!window.PtInRect(point)) return S_FALSE;
    m_pParent->ScreenToClient(&point);
    if (!m_rcRect.PtInRect(point)) return S_FALSE;
    CTKTabManagerItem* tab = HitTest(point);
    child->vt = VT_I4;
    // A point on the strip but not on a tab returns CHILDID_SELF.
    child->lVal = tab ? tab->GetIndex() + 1 : CHILDID_SELF;
    return S_OK;
}

HRESULT CTKRibbonControlTab::accDoDefaultAction(VARIANT child)
{
    BOOL valid;
    CTKTabManagerItem* tab = ChildTab(this, child, valid);
    if (!valid) return E_INVALIDARG;
    if (!tab) return CTKControlPopup::accDoDefaultAction(child);
    // The default action goes through SetSelectedItem, so the bar can still veto it.
    SetSelectedItem(tab);
    return S_OK;
}
