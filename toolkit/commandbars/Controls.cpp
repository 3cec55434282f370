/*
 * Manages the ordered controls of a command bar: adding them by type, id or menu item, finding,
 * navigating, removing, copying, and comparing with a saved original. InsertAt adopts the caller's
 * reference on a control, and RemoveAt gives it up. After each insertion or removal,
 * MarkChangedFrom and RefreshIndexes renumber the controls from the first changed slot and link
 * them to this list and its parent bar, which then hears OnControlsChanged. Popup controls get
 * their bar from the site through TKWM_CREATECOMMANDBAR, or else a new popup bar. Menu items pass
 * through TKWM_BEFORECREATECONTROL and TKWM_AFTERCREATECONTROL, so the site can change them or
 * supply its own. Temporary controls are skipped when copying, comparing and saving.
 */
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/ControlButton.h"
#include "toolkit/commandbars/ControlComboBox.h"
#include "toolkit/commandbars/ControlCustom.h"
#include "toolkit/commandbars/ControlLabels.h"
#include "toolkit/commandbars/ControlLists.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/ControlGallery.h"
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/resources/ResourceManager.h"

#include <atomic>
#include <cwchar>

IMPLEMENT_DYNCREATE(CTKControls, CCmdTarget)
IMPLEMENT_DYNCREATE(CTKOriginalControls, CTKControls)

namespace {

// Counts live collections for GetInstanceCount; being atomic, the count stays exact when several
// threads create or destroy collections.
std::atomic<LONG> g_liveCollections{0};

// Popup bars may hold popups that lead back to them: searches that follow
// popup bars stop at this depth.
const int kMaxPopupDepth = 32;

// The list controls that a button id makes wherever the button is made;
// null for other ids.
CTKControl* CreateListControl(int id)
{
    // These ids make their list controls both for buttons made by type and for menu items.
    switch (id) {
    case tkidWindowList:
        return new CTKControlWindowList;
    case tkidWorkspaceActions:
        return new CTKControlWorkspaceActions;
    case AFX_IDW_CONTROLBAR_FIRST:
        return new CTKControlToolbars;
    default:
        return nullptr;
    }
}

// The button of a menu item: the list controls by id (and text).
CTKControl* CreateMenuButton(int id, const CString& text)
{
    if (CTKControl* list = CreateListControl(id)) return list;
    if (id == ID_FILE_MRU_FILE1) return new CTKControlRecentFileList;
    // The OLE verbs list is made only when both the first verb id and the item text match.
    if (id == CTKControlOleItems::FirstVerb && text == CTKControlOleItems::s_szMenuText) return new CTKControlOleItems;
    return new CTKControlButton;
}

// Ids that never get an action: outside 1..0xFFFFFFE, the toolkit's
// reserved ids 9100-9299 and the list controls' ids 35000-35003.
bool IsReservedId(int id)
{
    // An id reserved here still gets an action if the manager already has one for it; FindAction
    // runs first in AddWithId.
    return !CTKControlActions::IsActionId(id) || (id >= 9100 && id <= 9299) || (id >= 35000 && id <= 35003);
}

// A menu resource of the id, loaded; FALSE when there is none.
BOOL LoadMenuResource(int id, CMenu& menu)
{
    // Menu resource ids fit in 16 bits. FindResourceW runs first, so a missing menu gives FALSE
    // without asking the resource manager.
    if (id <= 0 || id > 0xFFFF) return FALSE;
    if (!::FindResourceW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(4) /* RT_MENU */))
        return FALSE;
    return GetResourceManager()->LoadMenu(&menu, static_cast<UINT>(id)) && menu.m_hMenu;
}

// A decimal number that is the whole text; 0 otherwise.
int ParseWholeNumber(const CString& text)
{
    // Example: "12" gives 12, while "12a" and "" give 0. A text of "0" also gives 0, so callers
    // cannot tell it apart from no number.
    if (text.IsEmpty()) return 0;
    wchar_t* end = nullptr;
    long value = std::wcstol(text.GetString(), &end, 10);
    return end && *end == 0 ? static_cast<int>(value) : 0;
}

CTKControl* FindIn(const CTKControls* controls, int type, int id, BOOL visibleOnly, BOOL recursive, int depth)
{
    // The search is depth-first: each control is tested, then its popup bar's controls, before the
    // next control. The depth limit stops bars that lead back to themselves.
    for (int i = 0; i < controls->GetCount(); ++i) {
        CTKControl* control = controls->GetAt(i);
        // A type of 0 matches any type, and an id of -1 matches any id.
        if ((type == 0 || control->m_nType == type) && (!visibleOnly || control->IsVisible()) &&
            (id == -1 || control->m_nId == id))
            return control;
        if (recursive && depth < kMaxPopupDepth) {
            if (CTKCommandBar* bar = control->GetCommandBar()) {
                if (CTKControl* found = FindIn(bar->GetControls(), type, id, visibleOnly, TRUE, depth + 1))
                    return found;
            }
        }
    }
    return nullptr;
}

}  // namespace

CTKControls::CTKControls()
    : m_pParent(nullptr), m_pCommandBarManager(nullptr), m_pOriginalControls(nullptr), m_bIsOriginal(FALSE),
      m_nFirstChanged(INT_MAX)
{
    ++g_liveCollections;
}

CTKControls::~CTKControls()
{
    // RemoveAll keeps the controls that IsKeptOnRemoveAll keeps; this class keeps none.
    RemoveAll();
    if (m_pOriginalControls) m_pOriginalControls->InternalRelease();
    --g_liveCollections;
}

LONG CTKControls::GetInstanceCount()
{
    return g_liveCollections;
}

CTKControl* CTKControls::GetAt(int index) const
{
    // An index out of range gives null instead of a failed array access.
    return index >= 0 && index < GetCount() ? m_arrControls[index] : nullptr;
}

void CTKControls::SetParent(CTKCommandBar* parent)
{
    m_pParent = parent;
    // Every slot is marked changed, so RefreshIndexes re-parents all controls to the new bar.
    MarkChangedFrom(0);
    if (GetCount() > 0) RefreshIndexes();
}

CTKCommandBarManager* CTKControls::GetCommandBarManager() const
{
    // The parent bar's manager comes before the one stored in the list.
    if (m_pParent) {
        if (CTKCommandBarManager* manager = m_pParent->GetCommandBarManager()) return manager;
    }
    return m_pCommandBarManager;
}

// ---------------------------------------------------------------------------
// Slots

void CTKControls::Remove(CTKControl* control)
{
    // Controls of another list, or whose stored index no longer matches their slot, are ignored.
    if (!control || control->m_pControls != this) return;
    int index = control->m_nIndex;
    if (index < 0 || index >= GetCount() || m_arrControls[index] != control) return;
    if (IsKeptOnRemoveAll(control)) return;
    // The bar's selection is cleared first when the control is selected or sits at the bar's
    // selected slot.
    if (m_pParent && (control->GetSelected() || m_pParent->GetSelected() == index)) m_pParent->ClearSelection();
    RemoveAt(index);
}

void CTKControls::RemoveAt(int index)
{
    // The list's reference is released last, so the control stays alive through OnRemoved and the
    // renumbering.
    CTKControl* control = m_arrControls[index];
    m_arrControls.RemoveAt(index);
    MarkChangedFrom(index);
    OnControlRemoved(control);
    control->SetParent(nullptr);
    control->InternalRelease();
}

void CTKControls::CopyFrom(CTKControls* other, BOOL recursive)
{
    // A collection copied onto itself would first lose every control.
    if (!other || other == this) return;
    // Only non-temporary controls are cloned. The other list's original is duplicated before this
    // list's old original is released.
    RemoveAll();
    for (int i = 0; i < other->GetCount(); ++i) {
        CTKControl* control = other->GetAt(i);
        if (!control->m_bTemporary) AddClone(control, -1, recursive);
    }
    CTKOriginalControls* original = nullptr;
    if (other->m_pOriginalControls) original = static_cast<CTKOriginalControls*>(other->m_pOriginalControls->Duplicate(TRUE));
    if (m_pOriginalControls) m_pOriginalControls->InternalRelease();
    m_pOriginalControls = original;
}


BOOL CTKControls::ShouldSerializeControl(CTKControl* control) const
{
    // Temporary controls are not saved.
    return !control->m_bTemporary;
}

void CTKControls::OnControlAdded(CTKControl*)
{
    RefreshIndexes();
}

void CTKControls::OnControlRemoved(CTKControl* control)
{
    // The control is notified while it is still linked, then unlinked and re-indexed around.
    control->OnRemoved();
    control->m_pControls = nullptr;
    control->SetParent(nullptr);
    RefreshIndexes();
}

BOOL CTKControls::IsKeptOnRemoveAll(CTKControl*) const
{
    return FALSE;
}

void CTKControls::RefreshIndexes()
{
    // Renumbering starts at m_nFirstChanged. INT_MAX (nothing marked) becomes the count, so no
    // control is touched, but the parent bar still hears of the change.
    int from = std::min(m_nFirstChanged, GetCount());
    m_nFirstChanged = INT_MAX;
    for (int i = from; i < GetCount(); ++i) {
        CTKControl* control = m_arrControls[i];
        control->m_nIndex = i;
        control->m_pControls = this;
        control->SetParent(m_pParent);
    }
    if (m_pParent) m_pParent->OnControlsChanged();
}

// ---------------------------------------------------------------------------
// Adding

CTKControl* CTKControls::InsertAt(CTKControl* control, int index)
{
    if (!control) return nullptr;
    // An index out of range, including -1, appends the control.
    if (index < 0 || index >= GetCount()) index = GetCount();
    m_arrControls.InsertAt(index, control);
    MarkChangedFrom(index);
    OnControlAdded(control);
    return control;
}

CTKControl* CTKControls::AddClone(CTKControl* control, int index, BOOL recursive)
{
    if (!control) return nullptr;
    // The clone has the source's runtime class. It is inserted before Copy, so Copy runs with the
    // clone already in this list and parented to the bar.
    auto* clone = static_cast<CTKControl*>(control->GetRuntimeClass()->CreateObject());
    if (!clone) return nullptr;
    InsertAt(clone, index);
    clone->Copy(control, recursive);
    return clone;
}

CTKControl* CTKControls::AddWithId(CTKControl* control, int id, LPCWSTR parameter, int index, BOOL temporary)
{
    if (!control) return nullptr;
    // A null parameter is stored as empty text.
    control->m_strParameter = parameter ? parameter : L"";
    control->m_bTemporary = temporary;
    // A control that already has an action keeps it. Otherwise it takes the manager's action for
    // the id, or a new one when actions are enabled and the id is not reserved; failing both, it
    // gets the plain id.
    if (!control->m_pAction) {
        CTKCommandBarManager* manager = GetCommandBarManager();
        CTKControlAction* action = manager ? manager->FindAction(id) : nullptr;
        if (!action && manager && manager->IsActionsEnabled() && !IsReservedId(id)) action = manager->CreateAction(id);
        if (action) control->SetAction(action);
        else control->SetId(id);
    }
    return InsertAt(control, index);
}

CWnd* CTKControls::GetSiteForMessages() const
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    // The manager's site comes first, then the parent bar's owner site.
    if (manager && manager->GetSite()) return manager->GetSite();
    return m_pParent ? m_pParent->GetOwnerSite() : nullptr;
}

CTKCommandBar* CTKControls::RequestPopupBar(CTKControl* control, const CString& caption)
{
    TKCOMMANDBARREQUEST request;
    request.bPopup = TRUE;
    // An empty caption is sent as null, and an id of 0 or less as 0.
    request.lpszCaption = caption.IsEmpty() ? nullptr : caption.GetString();
    request.nId = control && control->m_nId > 0 ? static_cast<UINT>(control->m_nId) : 0;
    CWnd* site = GetSiteForMessages();
    // The site may supply the bar. Only a popup bar is kept; any other bar's reference is released
    // and a new popup bar is made.
    if (site && site->m_hWnd && site->SendMessage(TKWM_CREATECOMMANDBAR, 0, reinterpret_cast<LPARAM>(&request)) &&
        request.pCommandBar) {
        if (request.pCommandBar->IsKindOf(RUNTIME_CLASS(CTKPopupBar))) return request.pCommandBar;
        request.pCommandBar->InternalRelease();
    }
    return CTKPopupBar::CreatePopupBar(GetCommandBarManager());
}

CTKControl* CTKControls::CreateControlOfType(int type, int id, BOOL temporary, const CString& caption)
{
    switch (type) {
    case tkctButton:
        if (CTKControl* list = CreateListControl(id)) return list;
        // The recent-file list is made only for non-temporary buttons.
        if (id == tkidRecentFileList && !temporary) return new CTKControlRecentFileList;
        return new CTKControlButton;
    case tkctPopup:
    case tkctButtonPopup:
    case tkctSplitButtonPopup: {
        CTKControlPopup* popup = CTKControlPopup::CreateControlPopup(type);
        // The id is set only while the bar is requested, so RequestPopupBar can put it in the
        // request. It is set back to 0, and the id is given later by the caller.
        popup->m_nId = id;
        CTKCommandBar* bar = id > 0 ? RequestPopupBar(popup, caption) : CTKPopupBar::CreatePopupBar(GetCommandBarManager());
        popup->m_nId = 0;
        // SetCommandBar holds its own reference, so the one from creation is released.
        popup->SetCommandBar(bar);
        if (bar) bar->InternalRelease();
        return popup;
    }
    case tkctEdit:
        return new CTKControlEdit;
    case tkctGallery:
        return new CTKControlGallery;
    case tkctComboBox:
        return new CTKControlComboBox(GetCommandBarManager());
    case tkctCustom:
        return new CTKControlCustom;
    case tkctLabel:
        return new CTKControlLabel;
    case tkctCheckBox:
        return new CTKControlCheckBox;
    case tkctRadioButton:
        return new CTKControlRadioButton;
    default:
        return nullptr;
    }
}

CTKControl* CTKControls::Add(int type, int id, LPCWSTR parameter, int index, BOOL temporary)
{
    // Types outside the known range make nothing.
    if (type < tkctButton || type > tkctRadioButton) return nullptr;
    CTKControl* control = CreateControlOfType(type, id, temporary, CString());
    if (!control) return nullptr;
    // A custom control keeps the type its constructor gives.
    if (type != tkctCustom) control->m_nType = type;
    AddWithId(control, id, parameter, index, temporary);
    // For a popup with an id that names a menu resource, the caption and the bar's contents come
    // from that menu's first item.
    if (type >= tkctPopup && type <= tkctSplitButtonPopup && id > 0) {
        // An id that names a menu: the caption of its first item, the popup
        // filled from that item's sub-menu.
        CMenu menu;
        if (LoadMenuResource(id, menu) && menu.GetMenuItemCount() > 0) {
            CString text;
            CTKResourceManager::GetMenuString(&menu, 0, &text, MF_BYPOSITION);
            control->SetCaption(text);
            CTKCommandBar* bar = control->GetCommandBar();
            HMENU sub = ::GetSubMenu(menu.m_hMenu, 0);
            if (bar && sub) bar->LoadMenu(CMenu::FromHandle(sub), TRUE);
        }
    }
    return control;
}

CTKControl* CTKControls::SetControlType(CTKControl* control, int type)
{
    if (!control || control->m_pControls != this) return nullptr;
    // Between popup types, only the type changes and the popup bar stays.
    BOOL popupNow = control->m_nType >= tkctPopup && control->m_nType <= tkctSplitButtonPopup;
    BOOL popupNext = type >= tkctPopup && type <= tkctSplitButtonPopup;
    if (popupNow && popupNext) {
        control->m_nType = type;
        return control;
    }
    // A type that makes nothing leaves the control where it is.
    CTKControl* replacement = Add(type, 0, L"", control->m_nIndex + 1, FALSE);
    if (!replacement) return nullptr;
    // The replacement is added right after the old control, takes its properties, and then the old
    // control is removed, so the replacement ends up in the old slot.
    replacement->Copy(control, FALSE);
    replacement->m_nType = type;
    Remove(control);
    return replacement;
}

CTKControl* CTKControls::SetControlType(int index, int type)
{
    CTKControl* control = GetAt(index);
    return control ? SetControlType(control, type) : nullptr;
}

CTKControl* CTKControls::AddMenuItem(CMenu* menu, int position)
{
    if (!menu || !menu->m_hMenu) return nullptr;
    HMENU hMenu = menu->m_hMenu;
    // Items with a sub-menu have no command id of their own, so they start with 0 and may take one
    // from the caption.
    HMENU subMenu = ::GetSubMenu(hMenu, position);
    UINT itemId = subMenu ? 0 : ::GetMenuItemID(hMenu, position);
    if (itemId == 0xFF00) return nullptr;
    // The item's own state says whether it is the menu's default item
    // (disabled or not); asking the menu would walk all its items.
    MENUITEMINFOW data = {};
    data.cbSize = sizeof data;
    data.fMask = MIIM_DATA | MIIM_STATE;
    ::GetMenuItemInfoW(hMenu, static_cast<UINT>(position), TRUE, &data);
    // Default items that are disabled are still found this way.
    BOOL isDefault = (data.fState & MFS_DEFAULT) != 0;

    CString text;
    CTKResourceManager::GetMenuString(menu, static_cast<UINT>(position), &text, MF_BYPOSITION);
    int id = static_cast<int>(itemId);
    if (subMenu) {
        // "Caption\t<number>": the popup's command id.
        int tab = text.Find(L'\t');
        if (tab > 0) {
            int number = ParseWholeNumber(text.Mid(tab + 1));
            if (number != 0) {
                id = number;
                text = text.Left(tab);
            }
        }
    }
    int type = subMenu ? tkctPopup : tkctButton;
    int style = tkbsAutomatic;

    TKCONTROLCREATE create;
    create.nId = id;
    create.bToolBar = FALSE;
    create.nIndex = position;
    create.pMenu = menu;
    create.pCommandBar = m_pParent;
    create.strCaption = text;
    create.controlType = type;
    create.buttonStyle = style;
    CWnd* site = GetSiteForMessages();
    // The site may supply its own control, or change the id, caption, type and style used below.
    if (site && site->m_hWnd && site->SendMessage(TKWM_BEFORECREATECONTROL, 0, reinterpret_cast<LPARAM>(&create))) {
        if (create.pControl) {
            // The site's own control, used as it is.
            Append(create.pControl);
            if (site->m_hWnd) site->SendMessage(TKWM_AFTERCREATECONTROL, 0, reinterpret_cast<LPARAM>(&create));
            return create.pControl;
        }
        id = create.nId;
        text = create.strCaption;
        type = create.controlType;
        style = create.buttonStyle;
    }

    CTKControl* control = nullptr;
    if (type == tkctButton) {
        control = CreateMenuButton(id, text);
    } else if (type >= tkctPopup && type <= tkctSplitButtonPopup) {
        CTKControlPopup* popup = CTKControlPopup::CreateControlPopup(type);
        popup->m_nId = id;
        CTKCommandBar* bar = RequestPopupBar(popup, text);
        popup->m_nId = 0;
        if (bar) {
            CString title = text;
            StripMnemonics(title);
            // The title is the caption without mnemonics, and it is set only when the bar has no
            // title yet.
            if (bar->GetTitle().IsEmpty()) bar->m_strTitle = title;
            CMenu resource;
            // The bar is filled from the item's sub-menu, or else from the first sub-menu of a
            // menu resource with the item's id.
            if (subMenu) bar->LoadMenu(CMenu::FromHandle(subMenu), FALSE);
            else if (LoadMenuResource(id, resource) && ::GetSubMenu(resource.m_hMenu, 0))
                bar->LoadMenu(CMenu::FromHandle(::GetSubMenu(resource.m_hMenu, 0)), FALSE);
            popup->SetCommandBar(bar);
            bar->InternalRelease();
        }
        control = popup;
    } else if (type != tkctCustom) {
        control = CreateControlOfType(type, id, FALSE, text);
    }
    if (!control) return nullptr;

    control->m_nType = type;
    control->SetStyle(style);
    // The item's application data becomes the control's tag.
    control->m_nTag = data.dwItemData;

    CTKCommandBarManager* manager = GetCommandBarManager();
    CTKControlAction* action = manager ? manager->FindAction(id) : nullptr;
    // Here only IsActionId is checked, so ids reserved in AddWithId can still get new actions from
    // menu items.
    if (!action && manager && manager->IsActionsEnabled() && CTKControlActions::IsActionId(id))
        action = manager->CreateAction(id);
    if (action) {
        control->SetAction(action);
        // An action's existing caption is kept; the item text fills it only when it is empty.
        if (action->m_strCaption.IsEmpty()) action->SetCaption(text);
    } else {
        control->SetId(id);
        control->SetCaption(text);
    }
    if (isDefault) control->m_bDefaultItem = TRUE;
    Append(control);
    // The after-create message sees the new control in the same structure.
    create.pControl = control;
    if (site && site->m_hWnd) site->SendMessage(TKWM_AFTERCREATECONTROL, 0, reinterpret_cast<LPARAM>(&create));
    return control;
}

// ---------------------------------------------------------------------------
// Finding

CTKControl* CTKControls::Find(int type, int id, BOOL visibleOnly, BOOL recursive) const
{
    return FindIn(this, type, id, visibleOnly, recursive, 0);
}

CTKControl* CTKControls::HitTest(CPoint point) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CTKControl* control = m_arrControls[i];
        // The first visible control containing the point wins, in list order.
        if (control->IsVisible() && control->GetRect().PtInRect(point)) return control;
    }
    return nullptr;
}

int CTKControls::GetVisibleCount(BOOL strict) const
{
    int n = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrControls[i]->IsVisible(strict ? 0u : static_cast<DWORD>(tkhfWrap))) ++n;
    return n;
}

CTKControl* CTKControls::GetVisibleAt(int n, BOOL strict) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (!m_arrControls[i]->IsVisible(strict ? 0u : static_cast<DWORD>(tkhfWrap))) continue;
        // n counts visible controls from 0.
        if (n-- == 0) return m_arrControls[i];
    }
    return nullptr;
}

int CTKControls::FindNextNavigable(int start, int direction, BOOL skipKeyboardExcluded, BOOL skipTemporary,
                                   BOOL narrow) const
{
    int count = GetCount();
    // Example: count 5, start 3, forward, with only slot 1 navigable. The search tries 4, wraps to
    // 0, then stops at 1. When nothing is navigable it comes back to start and returns it.
    if (count == 0 || direction == 0) return -1;
    direction = direction > 0 ? 1 : -1;
    // Narrow navigation also reaches controls that are hidden only by tkhfExpand.
    DWORD mask = narrow ? tkhfScroll : (tkhfScroll | tkhfExpand);
    auto counts = [&](int i) {
        CTKControl* control = m_arrControls[i];
        return control->IsVisible(mask) && !(skipKeyboardExcluded && (control->GetFlags() & tkcfSkipFocus)) &&
               !(skipTemporary && control->m_bTemporary);
    };
    // A start of -1 begins at the last slot going backward and at slot 0 going forward, and then
    // never wraps.
    int i = start == -1 && direction == -1 ? count - 1 : start + direction;
    int wraps = 0;
    for (;;) {
        if (i >= count || i < 0) {
            if (start == -1 || wraps > 0) return -1;
            ++wraps;
            i = i >= count ? 0 : count - 1;
        }
        // Back at the start, start is returned even if that control is not navigable.
        if (i == start) return start;
        if (counts(i)) return i;
        i += direction;
    }
}

// ---------------------------------------------------------------------------
// Removing, copying, comparing

void CTKControls::RemoveAll()
{
    for (int i = GetCount() - 1; i >= 0; --i) {
        // Removal runs backward, and this check skips slots that callbacks during an earlier
        // removal have already taken away.
        if (i >= GetCount()) continue;
        if (!IsKeptOnRemoveAll(m_arrControls[i])) RemoveAt(i);
    }
}

BOOL CTKControls::Compare(const CTKControls* other) const
{
    if (!other) return FALSE;
    int i = 0, j = 0;
    for (;;) {
        while (i < GetCount() && m_arrControls[i]->m_bTemporary) ++i;
        while (j < other->GetCount() && other->m_arrControls[j]->m_bTemporary) ++j;
        // Temporary controls are skipped on both sides, so [A, temp, B] equals [A, B]; the lists
        // are equal only when both end together.
        BOOL endHere = i >= GetCount(), endThere = j >= other->GetCount();
        if (endHere || endThere) return endHere && endThere;
        if (!m_arrControls[i]->Compare(other->m_arrControls[j])) return FALSE;
        ++i;
        ++j;
    }
}

BOOL CTKControls::IsChanged() const
{
    // A list with no original counts as changed.
    return !m_pOriginalControls || !Compare(m_pOriginalControls);
}

void CTKControls::CreateOriginalControls()
{
    // The original holds recursive clones of the non-temporary controls, so its popup bars are
    // copies rather than shared.
    auto* original = new CTKOriginalControls;
    original->m_pCommandBarManager = GetCommandBarManager();
    for (int i = 0; i < GetCount(); ++i)
        if (!m_arrControls[i]->m_bTemporary) original->AddClone(m_arrControls[i], -1, TRUE);
    if (m_pOriginalControls) m_pOriginalControls->InternalRelease();
    m_pOriginalControls = original;
}

CTKControls* CTKControls::Duplicate(BOOL recursive) const
{
    // The copy has this list's runtime class, so duplicating an original gives an original.
    auto* copy = static_cast<CTKControls*>(GetRuntimeClass()->CreateObject());
    if (!copy) return nullptr;
    copy->m_pCommandBarManager = GetCommandBarManager();
    for (int i = 0; i < GetCount(); ++i)
        if (!m_arrControls[i]->m_bTemporary) copy->AddClone(m_arrControls[i], -1, recursive);
    if (m_pOriginalControls)
        copy->m_pOriginalControls = static_cast<CTKOriginalControls*>(m_pOriginalControls->Duplicate(TRUE));
    return copy;
}
