// The quick-access bar's menus: the context menu of any ribbon control (add
// to or remove from the bar, where the bar shows, minimising), the customise
// button's menu with the application's default commands, the more button's
// popup of the commands that found no room, and the commands these menus
// send back to the ribbon.
#include "toolkit/ribbon/RibbonQuickAccessMenus.h"

#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlLists.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/resources/ResourceManager.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroupControlPopup.h"
#include "toolkit/ribbon/RibbonGroupOption.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonQuickAccessControls.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/themes/PaintManager.h"

IMPLEMENT_DYNAMIC(CTKRibbonBarMorePopupToolBar, CTKPopupToolBar)
IMPLEMENT_DYNCREATE_NESTED(CTKRibbonBar, CControlQuickAccessCommand, CTKControlButton)

namespace {

// The menu resources and their items.
enum : UINT {
    // kCustomizeMenu and kControlMenu are the two menu resources CreateContextMenu loads; the
    // other ids are menu item ids, matched in its switch and in OnQuickAccessNotify.
    kCustomizeMenu = 9601,
    kControlMenu = 9602,
    kRemove = 9605,
    kAdd = 9606,
    kCustomize = 9607,
    kShowBelow = 9608,
    kShowAbove = 9610,
    kMinimize = 9612,
    kCommandsPlace = 9613,
    kCustomizeLabel = 9614,
    kMoreCommands = 9616,  // 9616-9618 of the customise menu act as 9607, 9608, 9610
    // A string resource; CreateContextMenu uses it as the caption of the customise item when
    // quick-access customisation is off but the manager supports customisation.
    kCustomizeString = 9161
};

// Becomes the more popup's m_nMRUWidth in its constructor.
const int kMoreWrapWidth = 300;

// Adds a reference to the new control before releasing the old one, so storing the control the
// slot already holds never lets its count fall to zero in between; passing null just releases and
// clears the slot.
void HoldInto(CTKControl*& slot, CTKControl* control)
{
    if (control) control->InternalAddRef();
    if (slot) slot->InternalRelease();
    slot = control;
}


void SetShown(CTKControl* control, BOOL shown)
{
    if (control) control->SetVisible(shown);
}

}  // namespace

CTKRibbonBar* GetQuickAccessRibbon(const CTKControl* button)
{
    CTKCommandBar* bar = button ? button->m_pParent : nullptr;
    if (auto* ribbon = DYNAMIC_DOWNCAST(CTKRibbonBar, bar)) return ribbon;
    if (auto* more = DYNAMIC_DOWNCAST(CTKRibbonBarMorePopupToolBar, bar)) return more->GetRibbonBar();
    return nullptr;
}

namespace {

// Opening one of the two buttons that close the quick-access row: the old
// popup bar goes and `build` makes a new one (the reference passes to the
// button), unless the popup is open already.
template <class Build>
BOOL OpenWithFreshBar(CTKControlPopup* button, BOOL open, Build build)
{
    // A bar that is already tracking means the popup is open, so it is reused rather than rebuilt.
    CTKCommandBar* current = button->GetCommandBar();
    if (open && !(current && current->m_nTrackingMode)) {
        CTKRibbonBar* ribbon = GetQuickAccessRibbon(button);
        if (!ribbon) return FALSE;
        // The old bar is detached before the new one is built, so the button never shows a stale
        // menu.
        button->SetCommandBar(nullptr);
        CTKCommandBar* bar = build(ribbon, button);
        button->SetCommandBar(bar);
        // The bar can be null: CreateContextMenu returns null when the quick-access bar is hidden
        // or its menu resource fails to load.
        if (bar) bar->InternalRelease();
    }
    // The qualified call runs the base popup behaviour directly, not the override that called this
    // helper, which avoids recursing into it.
    return button->CTKControlPopup::OnSetPopup(open);
}

}  // namespace

// ---------------------------------------------------------------------------
// The more popup

CTKRibbonBarMorePopupToolBar::CTKRibbonBarMorePopupToolBar(CTKRibbonBar* ribbon) : m_pRibbonBar(ribbon)
{
    // The popup has three-pixel borders on every side and no selection on hover, and it wraps its
    // row at kMoreWrapWidth.
    m_rcBorders.SetRect(3, 3, 3, 3);
    m_bHoverSelect = FALSE;
    m_nMRUWidth = kMoreWrapWidth;
}

CSize CTKRibbonBarMorePopupToolBar::GetIconSize() const
{
    // Once ForgetRibbonBar has cleared the ribbon, the sizes fall back to the plain popup tool
    // bar's.
    return m_pRibbonBar ? m_pRibbonBar->GetIconSize() : CTKPopupToolBar::GetIconSize();
}

CSize CTKRibbonBarMorePopupToolBar::GetButtonSize() const
{
    return m_pRibbonBar ? m_pRibbonBar->GetButtonSize() : CTKPopupToolBar::GetButtonSize();
}

void CTKRibbonBarMorePopupToolBar::FillCommandBarEntry(CDC* dc)
{
    CTKRibbonPaintManager* ribbon = m_pRibbonBar ? m_pRibbonBar->GetRibbonPaintManager() : nullptr;
    if (ribbon) ribbon->FillMorePopupBar(dc, this);
    else CTKPopupToolBar::FillCommandBarEntry(dc);
}

// ---------------------------------------------------------------------------
// The two buttons that close the row open menus built afresh

BOOL CTKRibbonBarControlQuickAccessPopup::OnSetPopup(BOOL open)
{
    // The button itself is passed in, so CreateContextMenu can load the customise menu when its id
    // is IdQuickAccessCustomize.
    return OpenWithFreshBar(this, open, [](CTKRibbonBar* ribbon, CTKControl* button) {
        return ribbon->CreateContextMenu(button);
    });
}

BOOL CTKRibbonBar::CControlQuickAccessMorePopup::OnSetPopup(BOOL open)
{
    return OpenWithFreshBar(this, open, [](CTKRibbonBar* ribbon, CTKControl*) {
        // The popup is rebuilt on each opening, so it shows the commands that are wrapped at that
        // moment.
        return ribbon->CreateMoreQuickAccessPopup();
    });
}

// ---------------------------------------------------------------------------
// The entries of the default commands

CTKRibbonBar::CControlQuickAccessCommand::CControlQuickAccessCommand()
    : m_pDefaultControl(nullptr), m_pLinkedControl(nullptr), m_pQuickAccessControls(nullptr)
{
    // Set on every entry, like every item CreateContextMenu marks with tkcfManualUpdate.
    m_dwFlags |= tkcfManualUpdate;
}

CTKRibbonBar::CControlQuickAccessCommand::~CControlQuickAccessCommand()
{
    // Drops the references taken by HoldInto and the collection reference added in
    // CreateContextMenu.
    HoldInto(m_pDefaultControl, nullptr);
    HoldInto(m_pLinkedControl, nullptr);
    if (m_pQuickAccessControls) m_pQuickAccessControls->InternalRelease();
}

void CTKRibbonBar::CControlQuickAccessCommand::SetLinkedControl(CTKControl* control)
{
    HoldInto(m_pLinkedControl, control);
    // The check mark mirrors whether a copy of the default command is on the bar.
    SetChecked(control ? TRUE : FALSE);
}

void CTKRibbonBar::CControlQuickAccessCommand::OnExecute()
{
    // Keeps this menu entry alive while the base execution and the toggling below run.
    TKHoldReference hold(this);
    CTKControlButton::OnExecute();
    auto* quick = DYNAMIC_DOWNCAST(CTKRibbonQuickAccessControls, m_pQuickAccessControls);
    // An entry without a quick-access collection or a default command does only the base
    // execution.
    if (!quick || !m_pDefaultControl) return;
    // A toggle: when the entry is linked, its copy is removed and the entry unchecked; otherwise a
    // clone of the default command is added and linked, which checks the entry.
    if (m_pLinkedControl) {
        quick->Remove(m_pLinkedControl);
        SetLinkedControl(nullptr);
    } else if (CTKControl* copy = quick->AddClone(m_pDefaultControl, -1, TRUE)) {
        // tkhfCustomize is cleared from the clone's hide flags, so the new copy is not hidden for
        // that reason.
        copy->m_dwHideFlags &= ~static_cast<DWORD>(tkhfCustomize);
        SetLinkedControl(copy);
    }
    CTKRibbonBar* ribbon = quick->m_pRibbonBar;
    // The layout is only recalculated once the ribbon's window exists.
    if (ribbon && ribbon->GetSafeHwnd()) ribbon->OnRecalcLayout();
}

// ---------------------------------------------------------------------------
// Which controls may go onto the bar

BOOL CTKRibbonBar::IsAllowQuickAccessControl(CTKControl* control)
{
    if (!control) return FALSE;
    // When duplicates are not allowed, a control whose command is already on the bar is refused.
    if (!m_bAllowQuickAccessDuplicates) {
        auto* quick = DYNAMIC_DOWNCAST(CTKRibbonQuickAccessControls, m_pQuickAccessControls);
        if (quick && quick->FindDuplicate(control)) return FALSE;
    }
    if (CTKRibbonGroup* group = control->m_pRibbonGroup) {
        // A group's popup button or option button may go onto the bar only when it has a positive
        // id, whatever its movable flag says.
        if (control == group->GetControlGroupPopup() || control == group->GetControlGroupOption())
            return control->m_nId > 0;
    }
    // Every other control is allowed unless it is marked tkcfNoMovable.
    return !(control->GetFlags() & tkcfNoMovable);
}

// ---------------------------------------------------------------------------
// Building the menus

CTKPopupBar* CTKRibbonBar::CreateContextMenu(CTKControl* control)
{
    // The site receives TKWM_QUICKACCESSMENU with the ribbon and the built popup, or null when no
    // menu is built because the bar is hidden.
    CWnd* site = GetSite();
    auto notifySite = [&](CTKPopupBar* popup) {
        if (site && site->GetSafeHwnd())
            site->SendMessage(TKWM_QUICKACCESSMENU, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(popup));
    };
    if (!m_bShowQuickAccess) {
        // The manager keeps no context menu of its own for the ribbon.
        notifySite(nullptr);
        return nullptr;
    }
    if (!control) return nullptr;
    // A gallery shown inside a popup stands for the control that opened it.
    if (control->m_nType == tkctGallery && !control->GetCommandBar()) {
        auto* popup = DYNAMIC_DOWNCAST(CTKPopupBar, control->m_pParent);
        if (popup && popup->m_pControlPopup) control = popup->m_pControlPopup;
    }
    // The customise button gets the customise menu; every other control gets the control menu.
    const BOOL customizeMenu = control->m_nId == IdQuickAccessCustomize;
    CMenu menu;
    // When the resource fails to load, no popup is made and the site is not notified.
    if (!GetResourceManager()->LoadMenu(&menu, customizeMenu ? kCustomizeMenu : kControlMenu)) return nullptr;
    CMenu* items = menu.GetSubMenu(0);
    if (!items) return nullptr;

    // The new popup is returned to the caller with its reference; ShowContextMenuAt releases it
    // after tracking.
    CTKPopupBar* popup = CTKPopupBar::CreatePopupBar(GetCommandBarManager());
    popup->SetCommandOwner(this);
    popup->LoadMenu(items);
    CTKControls* controls = popup->GetControls();
    auto* barList = new CTKControlToolbars;
    controls->AddWithId(barList, AFX_IDW_CONTROLBAR_FIRST, nullptr, customizeMenu ? 0 : 2);
    barList->SetBeginGroup(TRUE);

    // The target control stays held until the next menu or ReleaseQuickAccessPopups; each item's
    // m_nTag records it, and OnQuickAccessNotify compares tags against it.
    HoldInto(m_pContextMenuControl, control);
    const BOOL onBar = IsQuickAccessControl(control);
    const BOOL allowed = IsAllowQuickAccessControl(control);
    // A control cannot be added when it is not movable and not allowed, or when it is temporary;
    // the default-command entries built below are temporary, so their own menu offers neither Add
    // nor Remove.
    const BOOL cannotAdd = ((control->GetFlags() & tkcfNoMovable) && !allowed) || control->m_bTemporary;
    const BOOL customizable = m_bAllowQuickAccessCustomization;
    auto* quick = DYNAMIC_DOWNCAST(CTKRibbonQuickAccessControls, m_pQuickAccessControls);
    CTKControls* defaults = quick ? quick->GetDefaultControls() : nullptr;
    // Default commands are listed only when customisation is on and the list is not empty.
    const BOOL hasDefaults = customizable && defaults && defaults->GetCount() > 0;
    CTKCommandBarManager* manager = GetCommandBarManager();

    // The loop runs backwards, so entries inserted at i + 1 land after the item being visited and
    // are never visited themselves.
    for (int i = controls->GetCount() - 1; i >= 0; --i) {
        CTKControl* item = controls->GetAt(i);
        if (item == barList) continue;
        // Example: an item with id kMoreCommands + 1 takes kActsAs[1], which is kShowBelow, and
        // from then on is handled as that item.
        if (customizeMenu && item->m_nId >= static_cast<int>(kMoreCommands) && item->m_nId <= static_cast<int>(kMoreCommands) + 2) {
            static const int kActsAs[] = {kCustomize, kShowBelow, kShowAbove};
            item->SetId(kActsAs[item->m_nId - kMoreCommands]);
        }
        item->m_dwFlags |= tkcfManualUpdate;
        item->m_nTag = reinterpret_cast<DWORD_PTR>(control);
        switch (item->m_nId) {
        case kRemove:
            // Remove is offered only for a control already on the bar; Add, below, only for one
            // that is not.
            SetShown(item, onBar && !cannotAdd && customizable);
            break;
        case kAdd:
            SetShown(item, !onBar && !cannotAdd && customizable);
            // Add stays visible but disabled when IsAllowQuickAccessControl refuses the control,
            // such as an existing duplicate.
            item->SetEnabled(allowed);
            break;
        case kCustomize:
            // With customisation off, the item either keeps its place with the replacement
            // caption, when the manager supports customisation, or is hidden.
            if (!customizable) {
                if (manager && manager->m_bCustomizationSupported) item->SetCaptionFromResource(kCustomizeString);
                else SetShown(item, FALSE);
            }
            break;
        case kShowBelow:
            // Only the position the bar is not in now is offered, and neither is shown while the
            // bar is hidden.
            SetShown(item, m_bShowQuickAccess && !m_bShowQuickAccessBelow);
            break;
        case kShowAbove:
            SetShown(item, m_bShowQuickAccess && m_bShowQuickAccessBelow);
            break;
        case kMinimize:
            SetShown(item, m_bAllowMinimize);
            item->SetChecked(m_bMinimized);
            // Minimising is disabled while the ribbon has no tabs.
            item->SetEnabled(GetTabCount() > 0);
            break;
        case kCommandsPlace:
            // The placeholder itself is hidden. Each default command is inserted at i + 1 while d
            // counts down, which keeps the defaults' order: for defaults A and B, B goes in first
            // and A then goes in ahead of it.
            SetShown(item, FALSE);
            for (int d = hasDefaults ? defaults->GetCount() - 1 : -1; d >= 0; --d) {
                CTKControl* command = defaults->GetAt(d);
                auto* entry = new CControlQuickAccessCommand;
                controls->InsertAt(entry, i + 1);
                entry->m_bTemporary = TRUE;
                entry->m_strCaption = command->GetCaption();
                HoldInto(entry->m_pDefaultControl, command);
                entry->m_pQuickAccessControls = quick;
                // Each entry holds its own reference to the collection, which its destructor
                // releases.
                quick->InternalAddRef();
                // The entry starts checked when an equal command is already on the bar.
                entry->SetLinkedControl(quick->FindDuplicate(command));
            }
            break;
        case kCustomizeLabel:
            // SetControlType returns the replacing label; the label skips focus and is shown only
            // when there are default commands.
            if (CTKControl* label = controls->SetControlType(item, tkctLabel)) {
                label->m_dwFlags |= tkcfSkipFocus;
                label->SetDefaultItem(TRUE);
                SetShown(label, hasDefaults);
            }
            break;
        default:
            break;
        }
    }
    notifySite(popup);
    return popup;
}

void CTKRibbonBar::ReleaseQuickAccessPopups()
{
    // The open more popup loses its ribbon pointer, so it no longer asks a ribbon that is going
    // away for sizes or painting.
    auto* more = DYNAMIC_DOWNCAST(CTKControlPopup, m_pControlQuickAccessMore);
    if (auto* popup = more ? DYNAMIC_DOWNCAST(CTKRibbonBarMorePopupToolBar, more->GetCommandBar()) : nullptr)
        popup->ForgetRibbonBar();
    // Releases the control held for the last context menu.
    HoldInto(m_pContextMenuControl, nullptr);
}

CTKPopupBar* CTKRibbonBar::CreateMoreQuickAccessPopup()
{
    auto* popup = new CTKRibbonBarMorePopupToolBar(this);
    popup->SetCommandBarManager(GetCommandBarManager());
    CTKControls* controls = popup->GetControls();
    for (int i = 0; m_pQuickAccessControls && i < m_pQuickAccessControls->GetCount(); ++i) {
        CTKControl* command = m_pQuickAccessControls->GetAt(i);
        // Only commands hidden for lack of room (tkhfWrap) are copied into the popup.
        if (command->m_dwHideFlags & tkhfWrap) controls->AddClone(command);
    }
    // The customise button's copy comes after the wrapped commands.
    if (m_pControlQuickAccess) controls->AddClone(m_pControlQuickAccess);
    // The copies lose tkhfWrap, so they show in the popup even though their originals are wrapped
    // on the bar.
    for (int i = 0; i < controls->GetCount(); ++i) controls->GetAt(i)->m_dwHideFlags &= ~static_cast<DWORD>(tkhfWrap);
    return popup;
}

// ---------------------------------------------------------------------------
// Showing the context menu

void CTKRibbonBar::ShowContextMenuAt(CPoint point, CTKControl* control)
{
    // The control's parent window is needed to turn the point into screen coordinates.
    if (!control || !control->m_pParent || !control->m_pParent->GetSafeHwnd()) return;
    // Both the ribbon and the control are held, since building and tracking the menu can run any
    // handler.
    TKHoldReference holdBar(this);
    TKHoldReference holdControl(control);
    control->m_pParent->ClientToScreen(&point);
    CTKPopupBar* menu = CreateContextMenu(control);
    if (!menu) return;
    // A menu in which every item ended up hidden is not shown, but it is still released.
    if (menu->GetControls()->GetVisibleCount() > 0) {
        UINT flags = TPM_RIGHTBUTTON;
        // TPM_RECURSE is added when the control sits on another bar, such as an open popup, rather
        // than on the ribbon itself.
        if (control->m_pParent != this) flags |= TPM_RECURSE;
        CTKCommandBarManager::TrackPopupBar(menu, flags, point.x, point.y, nullptr, nullptr, this);
    }
    // Releases the reference CreateContextMenu returned.
    menu->InternalRelease();
}

void CTKRibbonBar::OnContextMenuRequest(CTKCommandBar* bar, int x, int y)
{
    if (!m_bShowQuickAccess || !bar || !bar->GetSafeHwnd()) return;
    if (auto* popup = DYNAMIC_DOWNCAST(CTKPopupBar, bar)) {
        const CTKControlPopup* opener = popup->m_pControlPopup;
        // No context menu opens over the customise button's menu or the more popup.
        if (opener && (opener->m_nId == IdQuickAccessCustomize || opener->m_nId == IdQuickAccessMore)) return;
    }
    CPoint point(x, y);
    bar->ScreenToClient(&point);
    CTKControl* control = bar->GetControls()->HitTest(point);
    if (!control && bar == this) {
        // The caption strip of a group stands for the whole group.
        auto* tab = static_cast<CTKRibbonTab*>(GetSelectedTab());
        CTKRibbonGroup* group = tab && tab->GetGroups() ? tab->GetGroups()->HitTest(point) : nullptr;
        CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
        // Without a ribbon paint manager, 17 pixels is used; for a group whose bottom is 100, a
        // click at y 83 or lower down counts as the caption strip.
        const int captionHeight = ribbon ? ribbon->m_nGroupCaptionHeight : 17;
        if (group && point.y >= group->GetRect().bottom - captionHeight) control = group->GetControlGroupPopup();
    }
    if (control) ShowContextMenuAt(point, control);
}

// ---------------------------------------------------------------------------
// The menus' commands

void CTKRibbonBar::AddToQuickAccess(CTKControl* control)
{
    auto* quick = DYNAMIC_DOWNCAST(CTKRibbonQuickAccessControls, m_pQuickAccessControls);
    if (!quick || !control) return;
    // The m_bInRecalcLayout flag is held TRUE while the clone is made and adjusted and restored
    // afterwards; one layout then follows.
    const BOOL guard = m_bInRecalcLayout;
    m_bInRecalcLayout = TRUE;
    CTKControl* copy = quick->AddClone(control, -1, TRUE);
    if (copy) {
        copy->SetBeginGroup(FALSE);
        copy->m_dwHideFlags = 0;
        copy->m_dwFlags &= ~static_cast<DWORD>(tkcfNoMovable);
        // Galleries and popups get style 2 and all other controls style 0; SetStyle is only called
        // when the style differs.
        const int style = copy->m_nType == tkctGallery || copy->m_nType == tkctPopup ? 2 : 0;
        if (copy->m_nStyle != style) copy->SetStyle(style);
        const BOOL commandKind = (copy->m_nType >= tkctButton && copy->m_nType <= tkctSplitButtonPopup) ||
                                 copy->m_nType == tkctGallery;
        // Buttons, split buttons and galleries without a 16-pixel image take the configured empty
        // icon, but only when m_nQuickAccessEmptyIconId is above zero.
        if (m_nQuickAccessEmptyIconId > 0 && commandKind && !copy->GetImage(16)) {
            copy->SetIconId(m_nQuickAccessEmptyIconId);
            copy->RedrawParent(FALSE);
        }
    }
    m_bInRecalcLayout = guard;
    if (GetSafeHwnd()) OnRecalcLayout();
}

BOOL CTKRibbonBar::OnQuickAccessNotify(UINT id, NMTKCONTROL* record)
{
    CTKControl* item = record ? record->pControl : nullptr;
    // The target is set only when the item's tag names the current context control; with no match
    // it stays null, and Add and Remove then change nothing.
    CTKControl* target = item && m_pContextMenuControl &&
                                 item->m_nTag == reinterpret_cast<DWORD_PTR>(m_pContextMenuControl)
                             ? m_pContextMenuControl
                             : nullptr;
    CTKMouseManager* mouse = GetThreadMouseManager();
    TKHoldReference hold(this);
    TKHoldReference holdTarget(target);
    switch (id) {
    case kAdd:
        // Open menus are told tracking is lost before the bar's contents change.
        if (mouse) mouse->SendTrackLostRecurse();
        AddToQuickAccess(target);
        return TRUE;
    case kRemove:
        if (mouse) mouse->SendTrackLostRecurse();
        if (m_pQuickAccessControls && target) m_pQuickAccessControls->Remove(target);
        if (GetSafeHwnd()) OnRecalcLayout();
        return TRUE;
    case kCustomize: {
        if (mouse) mouse->SendTrackLostRecurse();
        CWnd* owner = GetOwnerSite();
        // The owner first gets TKWM_CONTROLNOTIFY; WM_COMMAND follows only when that returns zero.
        if (owner && owner->GetSafeHwnd() && !owner->SendMessage(TKWM_CONTROLNOTIFY, id, reinterpret_cast<LPARAM>(record)))
            owner->SendMessage(WM_COMMAND, id, 0);
        return TRUE;
    }
    case kMinimize:
        // Minimising toggles without ending the tracking of open menus.
        SetMinimized(!m_bMinimized);
        return TRUE;
    default:
        break;
    }
    // Any other id from 9000 to 10000 is left unhandled, so OnCmdMsg passes it to the base class.
    // Ids outside that range go to the manager's site, or to the ribbon's own site when there is
    // no manager, in the same notify-then-command order.
    if (id >= 9000 && id <= 10000) return FALSE;
    if (mouse) mouse->SendTrackLostRecurse();
    CTKCommandBarManager* manager = GetCommandBarManager();
    CWnd* site = manager ? manager->GetSite() : GetSite();
    if (site && site->GetSafeHwnd() && !site->SendMessage(TKWM_CONTROLNOTIFY, id, reinterpret_cast<LPARAM>(record)))
        site->SendMessage(WM_COMMAND, id, 0);
    return TRUE;
}

BOOL CTKRibbonBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // Only TKN_EXECUTE notifications are handled here, and only when this is not a handler query.
    if (nCode == MAKELONG(TKN_EXECUTE, WM_NOTIFY) && pExtra && !pHandlerInfo) {
        auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
        if (OnQuickAccessNotify(nID, reinterpret_cast<NMTKCONTROL*>(notify->pNMHDR))) {
            // A result of 1 reports the notification as handled.
            if (notify->pResult) *notify->pResult = 1;
            return TRUE;
        }
    } else if (nCode == CN_COMMAND && nID >= kShowBelow && nID <= kShowAbove) {
        // A handler query is answered by naming the ribbon as the target; the actual command moves
        // the quick-access bar below or above the ribbon.
        if (pHandlerInfo) {
            static_cast<AFX_CMDHANDLERINFO*>(pHandlerInfo)->pTarget = this;
            return TRUE;
        }
        ShowQuickAccessBelowRibbon(nID == kShowBelow);
        return TRUE;
    }
    // Everything else goes through the menu bar's own routing.
    return CTKMenuBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
