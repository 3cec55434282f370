/*
 * Expands placeholder controls of a menu into runs of temporary items each time their bar is laid
 * out, in OnCalcDynamicSize. Each placeholder first removes the items it inserted the previous
 * time, matched by id range or by parameter string, and then, outside customise mode, hides itself
 * and inserts fresh items right after its own index through InsertListItem or AddToolbarItems.
 * Inserted items carry tkcfManualUpdate, and the first of a run takes the placeholder's
 * tkcfWrapRow, so a column break survives the expansion. Captions get numbered mnemonics from
 * FormatNumberedCaption. While customising, the placeholder shows instead of its items, and
 * IsCustomizeDragOverAvail accepts drops only over popup bars.
 */
#include "toolkit/commandbars/ControlLists.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/TabClientWnd.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/resources/ResourceManager.h"

namespace {

// Marks the items of the tool-bar list so that a later layout can find and remove them; CString ==
// compares the text, not the pointer.
const LPCWSTR kToolbarItemParameter = L"CTKControlToolbar";
const LPCWSTR kOleMenuParameter = L"OLEMENUPOPUP";

// Removes the items the placeholder inserted at its bar's previous layout:
// the controls right after it for which `isItem` holds.
template <class Test>
void RemoveListItems(CTKControl* placeholder, Test isItem)
{
    // With no control collection there is nothing to remove.
    CTKControls* controls = placeholder->m_pControls;
    if (!controls) return;
    // Reads the same index after every removal, so it relies on the following control moving up
    // into that place; it stops at the first control that fails the test or at the end.
    for (;;) {
        CTKControl* next = controls->GetAt(placeholder->m_nIndex + 1);
        if (!next || !isItem(next)) break;
        controls->Remove(next);
    }
}

// Inserts a temporary item at `index` (which moves past it); the first item
// after the placeholder takes its new-column flag. Without a caption the
// item keeps the one of its command's string.
CTKControl* InsertListItem(CTKControl* placeholder, int& index, int type, int id, const CString& caption = CString())
{
    CTKControls* controls = placeholder->m_pControls;
    // Returns null when the placeholder has no collection or the add fails; callers then stop
    // inserting.
    CTKControl* item = controls ? controls->Add(type, id, L"", index, TRUE) : nullptr;
    if (!item) return nullptr;
    DWORD flags = tkcfManualUpdate;
    // Only the item at placeholder index + 1, the first of the run, inherits the wrap flag.
    if (index == placeholder->m_nIndex + 1 && (placeholder->GetFlags() & tkcfWrapRow)) flags |= tkcfWrapRow;
    item->SetFlags(flags);
    if (!caption.IsEmpty()) item->SetCaption(caption);
    // Moves the caller's index on, so the next item lands after this one and the run keeps its
    // order.
    ++index;
    return item;
}

// While customising the placeholder shows and nothing is inserted.
BOOL ShowPlaceholderWhileCustomizing(CTKControl* placeholder)
{
    // Returns TRUE to tell the caller to stop; the placeholder is made visible instead of listing
    // anything.
    if (!placeholder->IsCustomizeMode()) return FALSE;
    placeholder->SetHideFlags(0);
    return TRUE;
}

BOOL OnlyOverPopupBars(CTKCommandBar* bar, DROPEFFECT& effect)
{
    // Over any other bar, or with no bar, the drop effect is cleared to DROPEFFECT_NONE.
    if (bar && bar->GetType() == tkbtPopup) return TRUE;
    effect = DROPEFFECT_NONE;
    return FALSE;
}

CMDIFrameWnd* GetMDIFrame(CTKControl* control)
{
    CTKCommandBar* bar = control->m_pParent;
    // Null when the bar has no site or its site is not an MDI frame, which leaves the window and
    // tab-group lists empty.
    return bar ? DYNAMIC_DOWNCAST(CMDIFrameWnd, bar->GetSite()) : nullptr;
}

}  // namespace

// Example: text "A&B" with number 3 gives "&3 A&&B"; 10 gives "1&0 A&&B"; 12 gives "12 A&&B"; a
// null text is treated as empty.
CString FormatNumberedCaption(LPCWSTR text, int number)
{
    CString escaped = text ? text : L"";
    escaped.Replace(L"&", L"&&");
    CString caption;
    if (number == 0) caption = escaped;
    else if (number < 10) caption.Format(L"&%i %s", number, escaped.GetString());
    else if (number == 10) caption.Format(L"1&0 %s", escaped.GetString());
    else caption.Format(L"%i %s", number, escaped.GetString());
    return caption;
}

// Returns the index unchanged when there is no bar or manager. Each item's Tag keeps the bar's
// index in the manager, which CTKControlToolbar::OnExecute passes to ToggleBarVisible, and its
// check mark shows whether that bar is visible. Bars lacking the context-menu flag or the
// closeable flag are skipped.
int AddToolbarItems(CTKCommandBar* bar, int index, int id, BOOL addCustomize, BOOL beginGroup)
{
    CTKCommandBarManager* manager = bar ? bar->GetCommandBarManager() : nullptr;
    if (!manager) return index;
    CTKControls* controls = bar->GetControls();
    BOOL first = TRUE;
    for (INT_PTR i = 0; i < manager->GetCount(); ++i) {
        CTKCommandBar* listed = manager->GetBarAt(i);
        auto* toolBar = DYNAMIC_DOWNCAST(CTKToolBar, listed);
        if (!toolBar || !toolBar->m_bContextMenuPresent || !toolBar->m_bCloseable) continue;
        auto* item = new CTKControlToolbars::CTKControlToolbar;
        controls->AddWithId(item, id, kToolbarItemParameter, index++, TRUE);
        item->SetTag(static_cast<DWORD_PTR>(i));
        item->SetBeginGroup(first && beginGroup);
        item->SetCaption(FormatNumberedCaption(listed->GetTitle(), 0));
        item->SetFlags(tkcfManualUpdate);
        item->SetChecked(listed->IsVisible());
        // Only the first inserted item may begin a group.
        first = FALSE;
    }
    if (addCustomize && manager->m_bCustomizationSupported) {
        if (CTKControl* customize = controls->Add(tkctButton, tkidCustomize, L"", index++, TRUE)) {
            customize->SetBeginGroup(TRUE);
            // Falls back to the caption from the resource when the command gives none.
            if (customize->GetCaption().IsEmpty()) customize->SetCaptionFromResource(tkidCustomize);
        }
    }
    return index;
}

// ---------------------------------------------------------------------------
// Window list

IMPLEMENT_SERIAL(CTKControlWindowList, CTKControlButton, VERSIONABLE_SCHEMA | 38)

int CTKControlWindowList::s_nFirstMdiId = CMDIFrameWnd::FirstChildId;
// Off by default; when set, window items are created as radio buttons.
BOOL CTKControlWindowList::s_bRadioItems = FALSE;

void CTKControlWindowList::OnCalcDynamicSize(DWORD)
{
    // Removal uses the first id as it stands from the previous layout, before the active child can
    // move it below.
    RemoveListItems(this, [](CTKControl* c) { return c->m_nId >= s_nFirstMdiId; });
    CMDIFrameWnd* frame = GetMDIFrame(this);
    HWND client = frame ? frame->m_hWndMDIClient : nullptr;
    // With no MDI client, or while customising, the placeholder shows and nothing is listed.
    if (!client || IsCustomizeMode()) {
        SetHideFlags(0);
        return;
    }
    SetHideFlags(tkhfHidden);
    // WM_MDIGETACTIVE returns the active child, or null when there is none.
    HWND active = reinterpret_cast<HWND>(::SendMessageW(client, WM_MDIGETACTIVE, 0, 0));
    int activeId = active ? ::GetDlgCtrlID(active) : 0;
    // Rebases the scan on the numbering that the active child uses. Example: active id 0x8003 sets
    // the first id to 0x8000, and id 5 sets it to 1; any other id keeps the current value.
    if (activeId >= 0x8000 && activeId <= 0x802E) s_nFirstMdiId = 0x8000;
    else if (activeId >= 1 && activeId <= 46) s_nFirstMdiId = 1;

    CString prompt;
    BOOL hasPrompt = prompt.LoadString(ActivateWindowPrompt);
    int index = m_nIndex + 1;
    int count = 0;
    // Scans consecutive ids and stops at the first id with no child. Hidden children are skipped
    // without using up a number, so at most MaxItems visible windows are listed, numbered 1 to 9.
    for (int id = s_nFirstMdiId; count < MaxItems; ++id) {
        HWND child = ::GetDlgItem(client, id);
        if (!child) break;
        if (!::IsWindowVisible(child)) continue;
        CString title;
        int length = ::GetWindowTextLengthW(child);
        ::GetWindowTextW(child, title.GetBuffer(length + 1), length + 1);
        title.ReleaseBuffer();
        ++count;
        CTKControl* item =
            InsertListItem(this, index, s_bRadioItems ? tkctRadioButton : tkctButton, id, FormatNumberedCaption(title, count));
        if (!item) break;
        // The first window begins a group, and the check mark goes on the active child.
        item->SetBeginGroup(count == 1);
        item->SetChecked(child == active);
        // The prompt is loaded once; when the string is missing, items get neither a help id nor a
        // description.
        if (hasPrompt) {
            item->SetHelpId(ActivateWindowPrompt);
            item->SetDescription(prompt);
        }
    }
}

BOOL CTKControlWindowList::IsCustomizeDragOverAvail(CTKCommandBar* bar, CPoint, DROPEFFECT& effect)
{
    return OnlyOverPopupBars(bar, effect);
}

// ---------------------------------------------------------------------------
// Tool-bar list

IMPLEMENT_SERIAL(CTKControlToolbars, CTKControlButton, VERSIONABLE_SCHEMA | 38)
IMPLEMENT_DYNCREATE_NESTED(CTKControlToolbars, CTKControlToolbar, CTKControlButton)

void CTKControlToolbars::CTKControlToolbar::OnExecute()
{
    // Closes the tracked popups first, then toggles the bar at the index stored in this item's
    // Tag.
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (!manager) return;
    manager->CloseTrackedPopups();
    manager->ToggleBarVisible(static_cast<INT_PTR>(m_nTag));
}

void CTKControlToolbars::OnCalcDynamicSize(DWORD)
{
    // Items are recognised by their parameter string, because they all share the placeholder's id.
    RemoveListItems(this, [](CTKControl* c) { return c->m_strParameter == kToolbarItemParameter; });
    if (ShowPlaceholderWhileCustomizing(this)) return;
    SetHideFlags(tkhfHidden);
    // The first item takes the new-column flag of the placeholder.
    int first = m_nIndex + 1;
    // No customise item is added; the placeholder's begin-group flag passes to the first item.
    // first is passed by value, so it still names the first inserted position afterwards.
    AddToolbarItems(m_pParent, first, m_nId, FALSE, m_bBeginGroup);
    // Checks the parameter so the wrap flag is never given to an unrelated control when no bar was
    // listed.
    if ((m_dwFlags & tkcfWrapRow) && m_pControls) {
        CTKControl* item = m_pControls->GetAt(first);
        if (item && item->m_strParameter == kToolbarItemParameter) item->SetFlags(item->GetFlags() | tkcfWrapRow);
    }
}

BOOL CTKControlToolbars::IsCustomizeDragOverAvail(CTKCommandBar* bar, CPoint, DROPEFFECT& effect)
{
    return OnlyOverPopupBars(bar, effect);
}

// ---------------------------------------------------------------------------
// Verbs of the active document's embedded item

IMPLEMENT_SERIAL(CTKControlOleItems, CTKControlButton, VERSIONABLE_SCHEMA | 38)

const LPCWSTR CTKControlOleItems::s_szMenuText = L"<<OLE VERBS GO HERE>>";

void CTKControlOleItems::OnCalcDynamicSize(DWORD)
{
    // This placeholder inserts at most one control, a popup marked by its parameter, so only that
    // one is removed.
    if (m_pControls) {
        CTKControl* next = m_pControls->GetAt(m_nIndex + 1);
        if (next && next->m_strParameter == kOleMenuParameter) m_pControls->Remove(next);
    }
    // Walks site frame, active frame, active view, OLE document and selected item; a missing link,
    // or an item that is in the active state, leaves no verbs.
    CWnd* site = m_pParent ? m_pParent->GetSite() : nullptr;
    auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, site);
    CFrameWnd* active = frame ? frame->GetActiveFrame() : nullptr;
    CView* view = active ? active->GetActiveView() : nullptr;
    auto* document = view ? DYNAMIC_DOWNCAST(COleDocument, view->GetDocument()) : nullptr;
    COleClientItem* item = document ? document->GetPrimarySelectedItem(view) : nullptr;
    if (!item || item->GetItemState() == COleClientItem::activeState) return;

    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    // Fills the empty temporary menu with the item's verb commands in the range FirstVerb to
    // LastVerb.
    AfxOleSetEditMenu(item, &menu, 0, FirstVerb, LastVerb, 0);
    // A popup is built only when the menu holds exactly one entry that has a sub-menu; otherwise
    // nothing is inserted.
    HMENU sub = menu.GetMenuItemCount() == 1 ? ::GetSubMenu(menu.m_hMenu, 0) : nullptr;
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (sub && manager && m_pControls) {
        CTKPopupBar* popupBar = CTKPopupBar::CreatePopupBar(manager);
        popupBar->LoadMenu(CMenu::FromHandle(sub), TRUE);
        // The popup goes directly after the placeholder, where the removal at the start of this
        // method will find it on the next layout.
        auto* popup = static_cast<CTKControlPopup*>(m_pControls->Add(tkctPopup, 0, kOleMenuParameter, m_nIndex + 1, TRUE));
        if (popup) {
            popup->SetCommandBar(popupBar);
            CString text;
            ::GetMenuStringW(menu.m_hMenu, 0, text.GetBuffer(1024), 1024, MF_BYPOSITION);
            text.ReleaseBuffer();
            popup->SetCaption(text);
        }
        // Drops this method's reference once the popup, if it was created, holds its own through
        // SetCommandBar.
        popupBar->InternalRelease();
    }
    // The temporary menu is destroyed only after the bar has been loaded from it.
    menu.DestroyMenu();
}

BOOL CTKControlOleItems::IsCustomizeDragOverAvail(CTKCommandBar* bar, CPoint, DROPEFFECT& effect)
{
    return OnlyOverPopupBars(bar, effect);
}

// ---------------------------------------------------------------------------
// Recent files

IMPLEMENT_SERIAL(CTKControlRecentFileList, CTKControlButton, VERSIONABLE_SCHEMA | 38)

CRecentFileList* CTKControlRecentFileList::GetRecentFileList()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pRecentFileList : nullptr;
}

int CTKControlRecentFileList::GetFirstMruId()
{
    return ID_FILE_MRU_FILE1;
}

void CTKControlRecentFileList::OnCalcDynamicSize(DWORD)
{
    CRecentFileList* list = GetRecentFileList();
    if (!list) return;
    // size is the list's capacity. Removal covers ids firstId to firstId + size inclusive, which
    // spans every item that this method can have inserted.
    const int firstId = GetFirstMruId(), size = list->GetSize();
    RemoveListItems(this, [&](CTKControl* c) { return c->m_nId >= firstId && c->m_nId <= firstId + size; });
    // While customising, the placeholder shows enabled.
    if (IsCustomizeMode()) {
        SetHideFlags(0);
        SetEnabled(TRUE);
        return;
    }
    // An empty first entry means the list is empty.
    if ((*list)[0].IsEmpty()) {
        // A greyed placeholder stands for the empty list.
        SetHideFlags(0);
        SetEnabled(FALSE);
        return;
    }
    SetHideFlags(tkhfHidden);
    CString folder;
    // When the directory needs more than MAX_PATH characters, the call returns the required size
    // and the folder becomes empty, leaving only the backslash.
    DWORD length = ::GetCurrentDirectoryW(MAX_PATH, folder.GetBuffer(MAX_PATH));
    folder.ReleaseBuffer(length <= MAX_PATH ? static_cast<int>(length) : 0);
    folder += L'\\';
    int index = m_nIndex + 1;
    CString name;
    // GetDisplayName shortens names in the current folder; a FALSE result ends the list at the
    // first empty entry. Items are numbered from 1.
    for (int i = 0; i < size && list->GetDisplayName(name, i, folder, folder.GetLength(), TRUE); ++i) {
        CTKControl* item = InsertListItem(this, index, tkctButton, firstId + i, FormatNumberedCaption(name, i + 1));
        if (!item) break;
        // The parameter keeps the full path of the entry.
        item->SetParameter((*list)[i]);
        // A group begins only when the placeholder is not the first control of its bar.
        item->SetBeginGroup(i == 0 && m_nIndex != 0);
    }
}

BOOL CTKControlRecentFileList::IsCustomizeDragOverAvail(CTKCommandBar* bar, CPoint, DROPEFFECT& effect)
{
    return OnlyOverPopupBars(bar, effect);
}

// ---------------------------------------------------------------------------
// Tab-group actions

IMPLEMENT_SERIAL(CTKControlWorkspaceActions, CTKControlButton, VERSIONABLE_SCHEMA | 38)

void CTKControlWorkspaceActions::OnCalcDynamicSize(DWORD)
{
    // Ids 9155 to 9158 cover the four actions inserted below.
    RemoveListItems(this, [](CTKControl* c) { return c->m_nId >= FirstAction && c->m_nId <= LastAction; });
    // The actions come from the frame's tab client; a plain MDI client
    // offers none and the placeholder stays as it is.
    CMDIFrameWnd* frame = GetMDIFrame(this);
    CTKTabClientWnd* client = frame ? CTKTabClientWnd::FromFrame(frame) : nullptr;
    if (!client || ShowPlaceholderWhileCustomizing(this)) return;
    SetHideFlags(tkhfHidden);
    int index = m_nIndex + 1;
    // Four fixed actions, in this order, each skipped while the tab client reports it unavailable.
    for (int id : {CTKTabClientWnd::NewHorizontalGroupId, CTKTabClientWnd::NewVerticalGroupId,
                   CTKTabClientWnd::MovePreviousId, CTKTabClientWnd::MoveNextId}) {
        if (!client->GetActionAvailability(id)) continue;
        // Computed before the insert moves the index on, so only the first available action can
        // begin a group.
        const BOOL first = index == m_nIndex + 1;
        // No caption is given, so the item keeps the one from its command's string.
        CTKControl* item = InsertListItem(this, index, tkctButton, id);
        if (!item) break;
        item->SetBeginGroup(first && m_bBeginGroup);
    }
}
