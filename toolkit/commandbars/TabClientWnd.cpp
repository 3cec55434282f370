/*
 * Turns a frame's MDI client into a tabbed client: MDI children are shown as tabs in one or more
 * groups, laid side by side or stacked, with splitters between them. UpdateContents keeps the tabs
 * in step with the live children, and Reposition turns each group's m_dSize weight into a strip of
 * the client, sizing every child to its group's client area. A tab press runs TrackDragItem, which
 * either swaps tabs within the row or calls BeginGroupDrag, UpdateDropTarget and EndGroupDrag in
 * that order to draw a drop frame on the desktop before MoveItemToGroup acts. Shared flags order
 * this work: m_bLockReposition turns layout requests into a pending flag, m_bLockUpdate and
 * m_nDragDepth make UpdateContents return early, and while m_nDragDepth is above zero removed
 * groups go to m_arrRetired instead of being deleted.
 */
#include "toolkit/commandbars/TabClientWnd.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlLists.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/images/ImageManager.h"

#include <algorithm>
#include <vector>

namespace {

// WindowProc answers this message with UpdateContents; OnNavigateButtonClick posts it before
// closing a child, so the tabs are synced once the close has run.
const UINT kIdleUpdate = 0x0363;  // WM_IDLEUPDATECMDUI

// Holds a tab for the life of a loop.
class TabHold {
public:
    // The reference is taken here and given back by the destructor, so the item stays referenced
    // across a DeleteItem or a child closing within the same scope; the pointer must not be null.
    explicit TabHold(CTKTabManagerItem* item) : m_item(item) { m_item->InternalAddRef(); }
    ~TabHold() { m_item->InternalRelease(); }

private:
    CTKTabManagerItem* m_item;
};

}  // namespace

// ---------------------------------------------------------------------------
// A tab group

CTKTabClientWnd::CWorkspace::CWorkspace() : m_pClient(nullptr), m_dSize(100.0), m_pNewTabItem(nullptr)
{
    // The m_dSize of 100 is only a weight: Reposition splits the room by each group's share of the
    // total, so groups left at the default split evenly.
    m_bAllowReorder = TRUE;
}

// Unregisters from the paint manager only while a client is still set; a group cut loose by
// SetTabWorkspace has no client and skips this.
CTKTabClientWnd::CWorkspace::~CWorkspace()
{
    if (CTKTabPaintManager* paint = GetPaintManager()) paint->RemoveAtom(this);
}

// While the client holds its layout lock, only records that a layout is pending instead of nesting
// a second one.
void CTKTabClientWnd::CWorkspace::Reposition()
{
    if (!m_pClient) return;
    if (m_pClient->m_bLockReposition) m_pClient->m_bRepositionPending = TRUE;
    else m_pClient->Reposition();
}

// The client's -1 means it has no colour of its own, so the tab manager's default is used; values
// 0x1000000 to 0x1000007 pick an automatic colour by index, e.g. 0x1000003 gives
// GetAutoTabColor(3); any other value is a literal colour.
COLORREF CTKTabClientWnd::CWorkspace::GetItemColor(const CTKTabManagerItem* item) const
{
    COLORREF color = m_pClient ? m_pClient->GetItemColor(item) : static_cast<COLORREF>(-1);
    if (color == static_cast<COLORREF>(-1)) return CTKTabManager::GetItemColor(item);
    if (color >= 0x1000000 && color <= 0x1000007) return GetAutoTabColor(static_cast<int>(color - 0x1000000));
    return color;
}

CString CTKTabClientWnd::CWorkspace::GetItemTooltip(const CTKTabManagerItem* item) const
{
    return m_pClient ? m_pClient->GetItemTooltip(item) : CString();
}

// The new-tab item is never selected: selecting it selects the tab before it instead, e.g. a
// new-tab item at index 3 selects index 2, and at index 0 selects nothing.
void CTKTabClientWnd::CWorkspace::SetSelectedItem(CTKTabManagerItem* item)
{
    if (item && item == m_pNewTabItem) item = item->GetIndex() > 0 ? GetItem(item->GetIndex() - 1) : nullptr;
    CTKTabManager::SetSelectedItem(item);
}

CTKTabPaintManager* CTKTabClientWnd::CWorkspace::GetPaintManager() const
{
    return m_pClient ? m_pClient->GetTabPaintManager() : nullptr;
}

// Returns whether an icon exists for the item; with draw FALSE it only answers that, without
// painting.
BOOL CTKTabClientWnd::CWorkspace::DrawIcon(CDC* dc, CPoint pt, CTKTabManagerItem* item, BOOL draw,
                                           CSize& size) const
{
    CTKTabPaintManager* paint = GetPaintManager();
    // With no item, the answer is just whether icons are shown at all.
    if (!item) return paint && paint->m_bShowIcons;
    // The new-tab item shows the image of the new-tab command, even when m_bShowIcons is off.
    if (item == m_pNewTabItem) {
        CTKCommandBarManager* manager = m_pClient ? m_pClient->GetCommandBarManager() : nullptr;
        CTKImageManager* images = manager ? manager->GetImageManager() : ::GetImageManager();
        CTKImageManagerIcon* icon = images ? images->GetImage(m_pClient->m_nNewTabCommand, 16) : nullptr;
        if (!icon) return FALSE;
        if (draw) item->DrawImage(dc, CRect(pt, size), icon);
        return TRUE;
    }
    if (!paint || !paint->m_bShowIcons) return FALSE;
    // An image index of -1 means the tab has no image of its own, so the child window's icon is
    // drawn instead.
    if (item->GetImageIndex() == -1) {
        HICON icon = m_pClient ? m_pClient->GetItemIcon(item) : nullptr;
        if (!icon) return FALSE;
        if (draw) ::DrawIconEx(dc->m_hDC, pt.x, pt.y, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
        return TRUE;
    }
    CTKCommandBarManager* manager = m_pClient ? m_pClient->GetCommandBarManager() : nullptr;
    CTKImageManager* images = manager ? manager->GetImageManager() : ::GetImageManager();
    CTKImageManagerIcon* icon = images ? images->GetImage(static_cast<UINT>(item->GetImageIndex()), 16) : nullptr;
    if (!icon) return FALSE;
    if (draw) item->DrawImage(dc, CRect(pt, size), icon);
    return TRUE;
}

// Clicking the new-tab item sends its command to the client's parent; clicking any other tab
// activates its child.
void CTKTabClientWnd::CWorkspace::OnItemClick(CTKTabManagerItem* item)
{
    if (!m_pClient || !item) return;
    if (item == m_pNewTabItem) {
        if (CWnd* frame = m_pClient->GetParent()) frame->SendMessage(WM_COMMAND, m_pClient->m_nNewTabCommand, 0);
        return;
    }
    HWND child = item->GetHandle();
    if (!child || !::IsWindow(child)) return;
    m_pClient->ActivateChild(child);
    // Focus moves only when it is outside the child, so a control inside the child keeps the focus
    // it had.
    HWND focus = ::GetFocus();
    if (focus == child || ::IsChild(child, focus)) return;
    ::SetFocus(child);
}

// Only the close button acts; it closes the button's own tab, or the selected tab when the button
// belongs to the row.
void CTKTabClientWnd::CWorkspace::OnNavigateButtonClick(CTKTabManagerNavigateButton* button)
{
    if (button->GetID() != CTKTabManagerNavigateButton::IdClose || !m_pClient) return;
    CTKTabManagerItem* item = button->GetItem() ? button->GetItem() : GetSelectedItem();
    // The posted update runs only after the close below has finished, letting UpdateContents drop
    // the gone tab.
    HWND child = item ? item->GetHandle() : nullptr;
    ::PostMessageW(m_pClient->m_hWnd, kIdleUpdate, 0, 0);
    // Closing the child takes its tab (and the button) away: nothing here
    // touches either afterwards.
    if (child && ::IsWindow(child)) ::SendMessageW(child, WM_CLOSE, 0, 0);
}

// The mouse counts as locked while this thread's mouse manager exists and tracks anything.
BOOL CTKTabClientWnd::CWorkspace::IsMouseLocked() const
{
    CTKMouseManager* mouse = CTKMouseManager::GetThreadInstance(FALSE);
    return mouse && mouse->GetTrackArray().GetSize() > 0;
}

// Skipped during a layout, since Reposition invalidates the whole window when it ends.
void CTKTabClientWnd::CWorkspace::RepaintArea(LPCRECT rect)
{
    if (!m_pClient || !m_pClient->m_hWnd || m_pClient->m_bLockReposition) return;
    ::InvalidateRect(m_pClient->m_hWnd, rect, FALSE);
}

CWnd* CTKTabClientWnd::CWorkspace::GetHost() const
{
    return m_pClient;
}

// Each group holds at most one new-tab item, added last, not closable and without navigate
// buttons; other code inserts tabs before it so it stays last.
void CTKTabClientWnd::CWorkspace::AddNewTabItem()
{
    if (m_pNewTabItem || !m_pClient || !m_pClient->m_bShowNewTab) return;
    m_pNewTabItem = AddItem(GetItemCount());
    m_pNewTabItem->SetClosable(FALSE);
    m_pNewTabItem->GetNavigateButtons().RemoveAll();
}

// The drag of a tab: within its row it swaps places with the tab under the
// pointer; off the row it becomes a group drag with a frame on the screen.
void CTKTabClientWnd::CWorkspace::TrackDragItem(HWND hWnd, CPoint point, CTKTabManagerItem* item)
{
    CTKTabClientWnd* client = m_pClient;
    if (!client) return;
    // The new-tab item is never dragged: pressing it acts as a click.
    if (item == m_pNewTabItem) {
        client->SetActiveGroup(this);
        m_pHighlighted = nullptr;
        OnItemClick(item);
        return;
    }
    // With one group holding one document there is nothing to reorder or split off, so the press
    // is a plain click.
    if (client->GetWorkspaceCount() == 1 && GetDocumentCount() == 1) {
        OnItemClick(item);
        return;
    }
    // The hold and the raised drag depth keep the tab and this group alive through the loop:
    // ClearWorkspaces and RemoveWorkspace retire groups instead of deleting them, and
    // UpdateContents does nothing.
    TabHold hold(item);
    ++client->m_nDragDepth;
    m_pSelected = item;
    // The lock turns any layout asked for during activation into a pending flag; the Reposition
    // after the capture does the layout once.
    client->m_bLockReposition = TRUE;
    client->SetActiveGroup(this);
    client->m_bLockReposition = FALSE;
    CTKTabPaintManager* paint = GetPaintManager();
    if (paint && paint->m_bHotTracking) m_pHighlighted = item;
    ::SetCapture(hWnd);
    Reposition();
    // Tab rectangles are taken once, before any swap, and every hit test uses them: with tabs A,
    // B, C, dragging A into C's starting place gives C, B, A.
    std::vector<CRect> places;
    for (int i = 0; i < GetItemCount(); ++i) places.push_back(GetItem(i)->GetRect());

    BOOL showing = FALSE, drop = FALSE;
    // Checked after every message, since a dispatched message can close the child or remove the
    // group.
    auto stillHere = [&] { return item->GetTabManager() == this && client->FindWorkspace(this) >= 0; };
    // Losing the capture ends the drag as a cancel: drop stays FALSE.
    while (::GetCapture() == hWnd) {
        const TabLoopEvent event = TabLoopNextMessage(hWnd, point);
        if (!stillHere()) break;  // the tab or its group went meanwhile
        if (event == TabLoopCancel) break;
        if (event == TabLoopRelease) {
            drop = TRUE;
            break;
        }
        if (event != TabLoopMove) continue;
        const CRect header = GetHeaderRect();
        // Inside the header (or with no header) the drag reorders tabs, and any group-drag frame
        // is taken down first.
        if (header.IsRectEmpty() || header.PtInRect(point)) {
            if (showing) {
                client->EndGroupDrag();
                showing = FALSE;
                ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
            }
            // The bound guards against the item count having changed since the rectangles were
            // taken.
            const int limit = std::min(GetItemCount(), static_cast<int>(places.size()));
            for (int j = 0; j < limit; ++j) {
                CTKTabManagerItem* other = GetItem(j);
                if (other == item || other == m_pNewTabItem || !places[j].PtInRect(point)) continue;
                const int from = item->GetIndex();
                m_arrItems[j] = item;
                m_arrItems[from] = other;
                OnItemsChanged();
                break;
            }
        } else if (client->m_bEnableGroups) {
            if (!showing) {
                client->BeginGroupDrag();
                showing = TRUE;
            }
            client->UpdateDropTarget(point, item);
        }
    }
    if (::GetCapture() == hWnd) ::ReleaseCapture();
    // Read after the capture is released, because the loop can end on a message that removed the
    // tab or group.
    const BOOL here = stillHere();
    if (showing) {
        client->EndGroupDrag();
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    }
    // The depth drops before UpdateContents, which would otherwise return without doing anything.
    --client->m_nDragDepth;
    if (!here) {
        client->UpdateContents();
        return;
    }
    // Hot tracking is refreshed at the final point, then the dragged child is activated.
    PerformMouseMove(hWnd, point);
    OnItemClick(item);
    // A drop acts only when the frame was showing at release and the tab is still here;
    // m_nDropKind is the one set by the last UpdateDropTarget.
    if (showing && drop && item->GetTabManager() == this) {
        if (client->m_nDropKind == DropMenu) {
            CPoint screen = point;
            ::ClientToScreen(hWnd, &screen);
            client->ShowDropMenu(screen);
        } else if (client->m_nDropKind >= DropIntoRow && client->m_nDropKind <= DropRight) {
            client->MoveItemToGroup(item, client->m_pDropTarget, client->m_nDropKind);
        }
    }
    // The tab may now sit in another group, so that group scrolls it into view.
    if (auto* group = static_cast<CWorkspace*>(item->GetTabManager())) group->EnsureVisible(item);
    client->UpdateContents();
}

// ---------------------------------------------------------------------------
// The tab client

CTKTabClientWnd::CTKTabClientWnd()
    : m_pFrame(nullptr), m_pCommandBarManager(nullptr), m_pTabPaintManager(new CTKTabPaintManager),
      m_pActiveWorkspace(nullptr), m_pTabWorkspace(nullptr), m_bLockReposition(FALSE), m_bRepositionPending(FALSE),
      m_bLockUpdate(FALSE), m_bHorizSplitting(FALSE), m_bEnableGroups(TRUE), m_nSplitterSize(5),
      m_bShowNewTab(FALSE), m_nNewTabCommand(NewDocumentId), m_pMarkupContext(nullptr), m_dwSharedValue(0),
      m_hDragCursor(::LoadCursorW(nullptr, IDC_ARROW)), m_hNoDropCursor(::LoadCursorW(nullptr, IDC_NO)),
      m_rcDragFrame(0, 0, 0, 0), m_pDropTarget(nullptr), m_nDropKind(DropNone), m_rcLastFrame(0, 0, 0, 0),
      m_szLastFrame(0, 0), m_hDragDC(nullptr), m_bDesktopLocked(FALSE), m_nDragDepth(0)
{
    // DrawIcon reads m_bShowIcons and TrackDragItem reads m_bHotTracking, so both features start
    // enabled.
    m_pTabPaintManager->m_bHotTracking = TRUE;
    m_pTabPaintManager->m_bShowIcons = TRUE;
}

// Retired groups are deleted only here, once no drag loop can still use them; the group set by
// SetTabWorkspace is never deleted, here or in ClearWorkspaces.
CTKTabClientWnd::~CTKTabClientWnd()
{
    Detach();
    for (INT_PTR i = 0; i < m_arrRetired.GetSize(); ++i) delete m_arrRetired[i];
    delete m_pTabPaintManager;
}

// Fails when already attached, when the frame has no MDI client or when subclassing fails; on
// success one group is made and existing children are adopted.
BOOL CTKTabClientWnd::Attach(CMDIFrameWnd* frame, BOOL enableGroups)
{
    if (m_hWnd || !frame || !frame->m_hWndMDIClient || !SubclassWindow(frame->m_hWndMDIClient)) return FALSE;
    m_pFrame = frame;
    m_bEnableGroups = enableGroups;
    // The frame hook brings the frame's WM_COMMAND messages to OnHookMessage.
    CTKHookManager::GetInstance()->SetHook(frame->m_hWnd, this);
    AddWorkspace(0);
    UpdateContents();
    return TRUE;
}

void CTKTabClientWnd::Detach()
{
    ClearWorkspaces();
    CTKHookManager::GetInstance()->RemoveHookAll(this);
    if (m_hWnd) {
        UnsubclassWindow();
        m_pFrame = nullptr;
    }
}

// Returns the client only when the frame's MDI client is permanently mapped to this class, which
// happens while it is attached.
CTKTabClientWnd* CTKTabClientWnd::FromFrame(CMDIFrameWnd* frame)
{
    if (!frame || !frame->m_hWndMDIClient) return nullptr;
    return dynamic_cast<CTKTabClientWnd*>(CWnd::FromHandlePermanent(frame->m_hWndMDIClient));
}

// Takes menu (HIWORD 0) and accelerator (HIWORD 1) commands without a control, in the range
// MovePreviousId to NewVerticalGroupId; it reports them handled even when ExecuteAction does
// nothing.
int CTKTabClientWnd::OnHookMessage(HWND, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result)
{
    if (message != WM_COMMAND || lParam != 0 || HIWORD(wParam) > 1) return NotHandled;
    const int id = LOWORD(wParam);
    if (id < MovePreviousId || id > NewVerticalGroupId) return NotHandled;
    ExecuteAction(id);
    result = 0;
    return Handled;
}

void CTKTabClientWnd::ClearWorkspaces()
{
    // Emptying a group asks for a layout: the list is emptied first, so that
    // layout never meets a group deleted before it.
    std::vector<CWorkspace*> groups(m_arrWorkspaces.GetData(), m_arrWorkspaces.GetData() + m_arrWorkspaces.GetSize());
    m_arrWorkspaces.RemoveAll();
    m_pActiveWorkspace = nullptr;
    m_pDropTarget = nullptr;
    for (CWorkspace* group : groups) {
        group->DeleteAllItems();
        // DeleteAllItems also removed the new-tab item, so its pointer is cleared.
        group->m_pNewTabItem = nullptr;
        m_pTabPaintManager->RemoveAtom(group);
        // The tab workspace is not owned here: it is only taken off the list.
        if (group == m_pTabWorkspace) continue;
        // A drag loop of the group may still run on it.
        if (m_nDragDepth > 0) m_arrRetired.Add(group);
        else delete group;
    }
}

// Replaces every group with one group that lays out its own tabs through RelayoutHost; the
// previous tab workspace loses its client. With null, no group is left and UpdateContents returns
// at once.
void CTKTabClientWnd::SetTabWorkspace(CWorkspace* group)
{
    ClearWorkspaces();
    if (m_pTabWorkspace) m_pTabWorkspace->m_pClient = nullptr;
    m_pTabWorkspace = group;
    if (!group) return;
    group->m_pClient = this;
    m_pTabPaintManager->AddAtom(group);
    m_arrWorkspaces.Add(group);
    group->AddNewTabItem();
    SetActiveGroup(group);
    UpdateContents();
}

// The index is clamped, e.g. -3 becomes 0 and 9 with two groups becomes 2; the new group becomes
// active only when no group is.
CTKTabClientWnd::CWorkspace* CTKTabClientWnd::AddWorkspace(int index)
{
    CWorkspace* group = CreateWorkspace();
    group->m_pClient = this;
    group->SetCloseButtonMode(CTKTabManagerNavigateButton::ModeAlways);
    m_pTabPaintManager->AddAtom(group);
    index = std::max(0, std::min(index, GetWorkspaceCount()));
    m_arrWorkspaces.InsertAt(index, group);
    group->AddNewTabItem();
    if (!m_pActiveWorkspace) SetActiveGroup(group);
    return group;
}

int CTKTabClientWnd::FindWorkspace(const CWorkspace* group) const
{
    for (int i = 0; i < GetWorkspaceCount(); ++i)
        if (m_arrWorkspaces[i] == group) return i;
    return -1;
}

// The index must be valid: it is used without a bound check.
void CTKTabClientWnd::RemoveWorkspace(int index)
{
    CWorkspace* group = m_arrWorkspaces[index];
    m_arrWorkspaces.RemoveAt(index);
    if (m_pActiveWorkspace == group) m_pActiveWorkspace = nullptr;
    if (m_pDropTarget == group) m_pDropTarget = nullptr;
    group->DeleteAllItems();
    m_pTabPaintManager->RemoveAtom(group);
    // A drag loop of the group may still run on it.
    if (m_nDragDepth > 0) m_arrRetired.Add(group);
    else delete group;
    // When the active group went, the first remaining group becomes active.
    if (!m_pActiveWorkspace && GetWorkspaceCount() > 0) SetActiveGroup(m_arrWorkspaces[0]);
}

void CTKTabClientWnd::SetActiveGroup(CWorkspace* group)
{
    if (group == m_pActiveWorkspace) return;
    if (m_pActiveWorkspace) m_pActiveWorkspace->SetActive(FALSE);
    m_pActiveWorkspace = group;
    if (group) group->SetActive(TRUE);
}

// A linear search over every tab of every group; the new-tab item, which has no window, never
// matches since a null handle returns early.
CTKTabManagerItem* CTKTabClientWnd::FindItemByWindow(HWND hWnd) const
{
    if (!hWnd) return nullptr;
    for (int g = 0; g < GetWorkspaceCount(); ++g) {
        CWorkspace* group = m_arrWorkspaces[g];
        for (int i = 0; i < group->GetItemCount(); ++i)
            if (group->GetItem(i)->GetHandle() == hWnd) return group->GetItem(i);
    }
    return nullptr;
}

// Minimized children are restored, so the activated child can fill its group's area.
void CTKTabClientWnd::ActivateChild(HWND child)
{
    if (!m_hWnd || !child) return;
    SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    if (::GetWindowLongW(child, GWL_STYLE) & WS_MINIMIZE) ::SendMessageW(child, WM_SYSCOMMAND, SC_RESTORE, 0);
}

// Does nothing while locked, during a drag or with no groups; otherwise drops tabs of gone
// children, removes empty groups, adds tabs for new children, then lays out once.
void CTKTabClientWnd::UpdateContents()
{
    if (!m_hWnd || m_bLockUpdate || m_nDragDepth > 0 || GetWorkspaceCount() == 0) return;
    m_bLockReposition = TRUE;
    // Tabs of children that went.
    for (int g = 0; g < GetWorkspaceCount(); ++g) {
        CWorkspace* group = m_arrWorkspaces[g];
        // Walking backwards keeps DeleteItem from shifting tabs not yet visited.
        for (int i = group->GetItemCount() - 1; i >= 0; --i) {
            CTKTabManagerItem* item = group->GetItem(i);
            if (item == group->m_pNewTabItem) continue;
            HWND child = item->GetHandle();
            if (!child || !::IsWindow(child) || ::GetParent(child) != m_hWnd) group->DeleteItem(i);
        }
    }
    // Groups left empty, unless it is the last one.
    for (int g = GetWorkspaceCount() - 1; g >= 0 && GetWorkspaceCount() > 1; --g)
        if (m_arrWorkspaces[g]->GetDocumentCount() == 0 && m_arrWorkspaces[g] != m_pTabWorkspace) RemoveWorkspace(g);
    // New children join the active group in the order they were made (the
    // order of their MDI ids); captions follow the titles.
    HWND active = reinterpret_cast<HWND>(SendMessage(WM_MDIGETACTIVE, 0, 0));
    // New tabs go to the active group, or to the first when none is active.
    CWorkspace* target = m_pActiveWorkspace ? m_pActiveWorkspace : m_arrWorkspaces[0];
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    // Child ids order new tabs; stable sort keeps z-order among equal ids.
    std::stable_sort(children.begin(), children.end(),
                     [](HWND a, HWND b) { return ::GetDlgCtrlID(a) < ::GetDlgCtrlID(b); });
    for (HWND child : children) {
        CTKTabManagerItem* item = FindItemByWindow(child);
        if (!item) {
            // Inserting at the new-tab item's index keeps that item last.
            const int at = target->m_pNewTabItem ? target->m_pNewTabItem->GetIndex() : target->GetItemCount();
            item = target->AddItem(at);
            item->SetHandle(child);
        }
        // Titles longer than 255 characters are cut to fit the buffer.
        wchar_t title[256] = L"";
        ::GetWindowTextW(child, title, 256);
        if (item->GetCaption() != title) item->SetCaption(title);
        // The active MDI child's tab is selected and its group made active.
        if (child == active) {
            auto* group = static_cast<CWorkspace*>(item->GetTabManager());
            group->SetSelectedItem(item);
            SetActiveGroup(group);
        }
    }
    // A group without a selection selects its first tab, which is a document since the new-tab
    // item is last.
    for (int g = 0; g < GetWorkspaceCount(); ++g) {
        CWorkspace* group = m_arrWorkspaces[g];
        if (!group->GetSelectedItem() && group->GetDocumentCount() > 0) group->SetSelectedItem(group->GetItem(0));
    }
    m_bLockReposition = FALSE;
    Reposition();
}

// Example for a 1005-pixel client, 5-pixel splitters and weights 100 and 300: room is 1000, total
// 400, the first group ends at 250, a splitter fills 250 to 255, and the last group takes 255 to
// the client edge.
void CTKTabClientWnd::Reposition()
{
    if (!m_hWnd) return;
    if (m_bLockReposition) {
        m_bRepositionPending = TRUE;
        return;
    }
    m_bRepositionPending = FALSE;
    m_bLockReposition = TRUE;
    CRect client;
    GetClientRect(&client);
    const int n = GetWorkspaceCount();
    const int length = m_bHorizSplitting ? client.Height() : client.Width();
    double total = 0;
    // Weights below 1 count as 1, so no group gets a zero share.
    for (int g = 0; g < n; ++g) total += std::max(1.0, m_arrWorkspaces[g]->m_dSize);
    // Room never goes below zero, even when splitters alone are wider than the client.
    const double room = std::max(0, length - m_nSplitterSize * (n - 1));
    m_arrSplitters.RemoveAll();
    CClientDC dc(this);
    int start = m_bHorizSplitting ? client.top : client.left;
    for (int g = 0; g < n; ++g) {
        CWorkspace* group = m_arrWorkspaces[g];
        const int end = g + 1 == n ? (m_bHorizSplitting ? client.bottom : client.right)
                                   : start + static_cast<int>(room * std::max(1.0, group->m_dSize) / total + 0.5);
        CRect rect = m_bHorizSplitting ? CRect(client.left, start, client.right, end)
                                       : CRect(start, client.top, end, client.bottom);
        CRect area = rect;
        if (group == m_pTabWorkspace) {
            // Its tabs sit in a bar: the children take the whole client.
            group->RelayoutHost();
        } else {
            m_pTabPaintManager->RepositionTabControl(group, &dc, rect);
            m_pTabPaintManager->AdjustClientRect(group, area);
        }
        for (int i = 0; i < group->GetItemCount(); ++i) {
            HWND child = group->GetItem(i)->GetHandle();
            if (!child || !::IsWindow(child)) continue;
            // Only the selected child is raised to the top; the others are sized without changing
            // their z-order.
            const BOOL selected = group->GetItem(i) == group->GetSelectedItem();
            ::SetWindowPos(child, selected ? HWND_TOP : nullptr, area.left, area.top, area.Width(), area.Height(),
                           SWP_NOACTIVATE | (selected ? 0 : SWP_NOZORDER));
        }
        if (g + 1 < n) {
            m_arrSplitters.Add(m_bHorizSplitting ? CRect(client.left, end, client.right, end + m_nSplitterSize)
                                                 : CRect(end, client.top, end + m_nSplitterSize, client.bottom));
        }
        start = end + m_nSplitterSize;
    }
    m_bLockReposition = FALSE;
    // The tabs' close buttons get their places as they are drawn: draw now,
    // so that a click right after the layout finds them.
    Invalidate(FALSE);
    UpdateWindow();
}

// Groups other than the tab workspace draw their tab control, then each splitter is filled in the
// 3D face colour.
void CTKTabClientWnd::Paint(CDC* dc)
{
    for (int g = 0; g < GetWorkspaceCount(); ++g) {
        CWorkspace* group = m_arrWorkspaces[g];
        if (group != m_pTabWorkspace) m_pTabPaintManager->DrawControl(group, dc, group->GetControlRect());
    }
    for (INT_PTR s = 0; s < m_arrSplitters.GetSize(); ++s) dc->FillSolidRect(m_arrSplitters[s], ::GetSysColor(COLOR_3DFACE));
}

// Returns the first group whose header, or whole control area when headerOnly is FALSE, holds the
// point.
CTKTabClientWnd::CWorkspace* CTKTabClientWnd::GroupAt(CPoint point, BOOL headerOnly) const
{
    for (int g = 0; g < GetWorkspaceCount(); ++g) {
        CWorkspace* group = m_arrWorkspaces[g];
        if ((headerOnly ? group->GetHeaderRect() : group->GetControlRect()).PtInRect(point)) return group;
    }
    return nullptr;
}

LRESULT CTKTabClientWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = ::BeginPaint(m_hWnd, &ps);
        Paint(CDC::FromHandle(hdc));
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    // Nothing is erased; WM_PAINT draws the tabs and splitters itself.
    case WM_ERASEBKGND:
        return 1;
    // Default handling runs first, so the layout uses the new client size.
    case WM_SIZE: {
        LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        Reposition();
        return result;
    }
    // Coordinates are signed, so points left of or above the client stay negative; the press
    // activates the group and may start TrackDragItem.
    case WM_LBUTTONDOWN: {
        const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        if (CWorkspace* group = GroupAt(point, FALSE)) {
            SetActiveGroup(group);
            group->PerformClick(m_hWnd, point);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        for (int g = 0; g < GetWorkspaceCount(); ++g) m_arrWorkspaces[g]->PerformMouseMove(m_hWnd, point);
        return 0;
    }
    // A point of (-1, -1) lies outside every group, clearing hot tracking.
    case WM_MOUSELEAVE:
        for (int g = 0; g < GetWorkspaceCount(); ++g) m_arrWorkspaces[g]->PerformMouseMove(m_hWnd, CPoint(-1, -1));
        return 0;
    case WM_COMMAND:
        if (lParam == 0 && LOWORD(wParam) >= MovePreviousId && LOWORD(wParam) <= NewVerticalGroupId) {
            ExecuteAction(LOWORD(wParam));
            return 0;
        }
        break;
    case kIdleUpdate:
        UpdateContents();
        return 0;
    // The MDI client handles these first; the tabs are then synced with the children it created,
    // destroyed or activated.
    case WM_MDICREATE:
    case WM_MDIDESTROY:
    case WM_MDIACTIVATE:
    case WM_MDINEXT:
    case WM_MDISETMENU: {
        LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        UpdateContents();
        return result;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Per item

COLORREF CTKTabClientWnd::GetItemColor(const CTKTabManagerItem*) const
{
    // -1 is taken by CWorkspace::GetItemColor as no colour, so the tab manager's default is used.
    return static_cast<COLORREF>(-1);
}

// Tries the child's small icon, then its class small icon, then its class large icon.
HICON CTKTabClientWnd::GetItemIcon(const CTKTabManagerItem* item) const
{
    HWND child = item ? item->GetHandle() : nullptr;
    if (!child) return nullptr;
    auto icon = reinterpret_cast<HICON>(::SendMessageW(child, WM_GETICON, ICON_SMALL, 0));
    if (!icon) icon = reinterpret_cast<HICON>(::GetClassLongPtrW(child, GCLP_HICONSM));
    if (!icon) icon = reinterpret_cast<HICON>(::GetClassLongPtrW(child, GCLP_HICON));
    return icon;
}

// The item's own tooltip wins; otherwise the caption is the tooltip.
CString CTKTabClientWnd::GetItemTooltip(const CTKTabManagerItem* item) const
{
    if (!item) return CString();
    if (!item->m_strToolTip.IsEmpty()) return item->m_strToolTip;
    return item->GetCaption();
}

// ---------------------------------------------------------------------------
// Commands

BOOL CTKTabClientWnd::GetActionAvailability(int id, CTKTabManagerItem** found) const
{
    // Every action needs groups enabled and an active MDI child that has a tab.
    if (found) *found = nullptr;
    if (!m_bEnableGroups || !m_hWnd) return FALSE;
    HWND active = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, WM_MDIGETACTIVE, 0, 0));
    CTKTabManagerItem* item = active ? FindItemByWindow(active) : nullptr;
    if (!item) return FALSE;
    if (found) *found = item;
    const auto* group = static_cast<const CWorkspace*>(item->GetTabManager());
    const int g = FindWorkspace(group), n = GetWorkspaceCount();
    switch (id) {
    // With three side-by-side groups and the active tab in group 0, move-previous is off and
    // move-next is on.
    case MovePreviousId: return g != 0;
    case MoveNextId: return g + 1 != n;
    // Splitting keeps one direction for all groups and needs at least two documents, so the source
    // group is not emptied; ids outside the four cases return TRUE.
    case NewHorizontalGroupId: return (n == 1 || m_bHorizSplitting) && group->GetDocumentCount() > 1;
    case NewVerticalGroupId: return (n == 1 || !m_bHorizSplitting) && group->GetDocumentCount() > 1;
    default: return TRUE;
    }
}

BOOL CTKTabClientWnd::ExecuteAction(int id)
{
    // The availability check makes g - 1 and g + 1 valid group indexes below.
    CTKTabManagerItem* item = nullptr;
    if (!GetActionAvailability(id, &item) || !item) return FALSE;
    auto* group = static_cast<CWorkspace*>(item->GetTabManager());
    const int g = FindWorkspace(group);
    switch (id) {
    case MovePreviousId: MoveItemToGroup(item, m_arrWorkspaces[g - 1], DropIntoRow); break;
    case MoveNextId: MoveItemToGroup(item, m_arrWorkspaces[g + 1], DropIntoRow); break;
    case NewHorizontalGroupId: MoveItemToGroup(item, group, DropBelow); break;
    case NewVerticalGroupId: MoveItemToGroup(item, group, DropRight); break;
    default: return FALSE;
    }
    UpdateContents();
    return TRUE;
}

void CTKTabClientWnd::MoveItemToGroup(CTKTabManagerItem* item, CWorkspace* target, int kind)
{
    // Both locks hold for the whole move, so the changes below make no layout or sync until one
    // Reposition at the end.
    if (!item) return;
    m_bLockReposition = TRUE;
    m_bLockUpdate = TRUE;
    auto* source = static_cast<CWorkspace*>(item->GetTabManager());
    BOOL moved = FALSE;
    // Moving into the source's own row does nothing.
    if (kind == DropIntoRow && target && target != source && source) {
        TabHold hold(item);
        // The item's data is read before DeleteItem and written back after AddItem, so it stays
        // the same across the move.
        const DWORD_PTR data = item->m_dwData;
        source->DeleteItem(item->GetIndex());
        const int at = target->m_pNewTabItem ? target->m_pNewTabItem->GetIndex() : target->GetItemCount();
        // This reference becomes the target group's; the TabHold reference is given back when the
        // block ends.
        item->InternalAddRef();  // the group's reference
        target->AddItem(at, item);
        item->m_dwData = data;
        target->SetSelectedItem(item);
        moved = TRUE;
    } else if ((kind == DropBelow || kind == DropRight) && source) {
        for (int g = 0; g < GetWorkspaceCount(); ++g) {
            CWorkspace* group = m_arrWorkspaces[g];
            const CRect rect = group->GetControlRect();
            group->m_dSize = m_bHorizSplitting ? rect.Height() : rect.Width();
        }
        const int t = FindWorkspace(target);
        if (t >= 0) {
            TabHold hold(item);
            source->DeleteItem(item->GetIndex());
            CWorkspace* group = AddWorkspace(t + 1);
            group->AddNewTabItem();
            const int at = group->m_pNewTabItem ? group->m_pNewTabItem->GetIndex() : group->GetItemCount();
            item->InternalAddRef();  // the group's reference
            group->AddItem(at, item);
            group->SetSelectedItem(item);
            // Example: a 600-pixel target with 5-pixel splitters gives the new group 297.5 and
            // leaves the target 297.5.
            const double half = (target->m_dSize - m_nSplitterSize) * 0.5;
            group->m_dSize = half;
            target->m_dSize = target->m_dSize - half - m_nSplitterSize;
            // The direction applies to all groups, as GetActionAvailability and UpdateDropTarget
            // allow a split only with one group or the same direction.
            m_bHorizSplitting = kind == DropBelow;
            moved = TRUE;
        }
    }
    // Only when the source group still exists and still has documents.
    if (moved && source->GetDocumentCount() > 0 && FindWorkspace(source) >= 0) {
        // The group left behind shows its child that is first in window order.
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            CTKTabManagerItem* other = FindItemByWindow(child);
            if (other && other->GetTabManager() == source) {
                source->SetSelectedItem(other);
                break;
            }
        }
    }
    // Taking a selected tab out hid its child.
    if (moved && item->GetHandle()) ::ShowWindow(item->GetHandle(), SW_SHOWNA);
    m_bLockUpdate = FALSE;
    m_bLockReposition = FALSE;
    // The pending flag is cleared by the Reposition that follows, which lays out the moved tab's
    // group.
    m_bRepositionPending = TRUE;
    Reposition();
}

// ---------------------------------------------------------------------------
// Group drag

void CTKTabClientWnd::BeginGroupDrag()
{
    // Pending paints are flushed before the desktop is locked, while drawing still reaches the
    // windows.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageW(&msg);
    m_rcDragFrame.SetRectEmpty();
    m_rcLastFrame.SetRectEmpty();
    m_szLastFrame = CSize(0, 0);
    m_pDropTarget = nullptr;
    m_nDropKind = DropNone;
    HWND desktop = ::GetDesktopWindow();
    m_bDesktopLocked = ::LockWindowUpdate(desktop);
    // The frame is drawn on a desktop DC, so it can extend outside the client; the lock flag is
    // used only when the lock succeeded.
    m_hDragDC = ::GetDCEx(desktop, nullptr, DCX_WINDOW | DCX_CACHE | (m_bDesktopLocked ? DCX_LOCKWINDOWUPDATE : 0));
}

void CTKTabClientWnd::DrawDragFrame(BOOL erase)
{
    // Does nothing outside a group drag, when no DC is held.
    if (!m_hDragDC) return;
    CRect rect = m_rcDragFrame;
    CSize size(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
    // Erasing passes an empty rectangle and zero size, so DrawDragRect removes the last frame and
    // draws none.
    if (erase) {
        rect.SetRectEmpty();
        size = CSize(0, 0);
    } else {
        ClientToScreen(&rect);
    }
    // DrawDragRect erases the last frame and draws the new one in one call, so the previous
    // rectangle and size are stored after it.
    CDC::FromHandle(m_hDragDC)->DrawDragRect(&rect, size, &m_rcLastFrame, m_szLastFrame);
    m_rcLastFrame = rect;
    m_szLastFrame = size;
}

void CTKTabClientWnd::EndGroupDrag()
{
    // The frame is erased before the lock is released and the DC given back.
    DrawDragFrame(TRUE);
    if (m_bDesktopLocked) ::LockWindowUpdate(nullptr);
    m_bDesktopLocked = FALSE;
    if (m_hDragDC) ::ReleaseDC(::GetDesktopWindow(), m_hDragDC);
    m_hDragDC = nullptr;
}

void CTKTabClientWnd::UpdateDropTarget(CPoint point, CTKTabManagerItem* item)
{
    // The point is in client coordinates; outside the client the drop kind stays DropNone and the
    // no-drop cursor shows.
    m_pDropTarget = nullptr;
    m_nDropKind = DropNone;
    CRect frame(0, 0, 0, 0);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        ::SetCursor(m_hNoDropCursor);
    } else {
        ::SetCursor(m_hDragCursor);
        // Inside the client the default is DropMenu, so releasing away from any zone shows the
        // drop menu.
        m_nDropKind = DropMenu;
        const int n = GetWorkspaceCount();
        for (int g = 0; g < n; ++g) {
            CWorkspace* group = m_arrWorkspaces[g];
            // A group whose only document is the dragged tab cannot be split from.
            const BOOL eligible = !(item->GetTabManager() == group && group->GetDocumentCount() == 1);
            const CRect rect = group->GetControlRect();
            // A header hit means joining that row, even for the tab's own group, where
            // MoveItemToGroup then does nothing.
            if (group->GetHeaderRect().PtInRect(point)) {
                frame = group->GetHeaderRect();
                m_pDropTarget = group;
                m_nDropKind = DropIntoRow;
                break;
            }
            if (!eligible || !rect.PtInRect(point)) continue;
            // The zone is the last DropZone - 1 pixels above the group's bottom edge; the frame
            // previews the lower half.
            if ((n == 1 || m_bHorizSplitting) && rect.bottom - point.y >= 1 && rect.bottom - point.y < DropZone) {
                frame = CRect(rect.left, (rect.top + rect.bottom) / 2, rect.right, rect.bottom);
                m_pDropTarget = group;
                m_nDropKind = DropBelow;
                break;
            }
            if ((n == 1 || !m_bHorizSplitting) && rect.right - point.x >= 1 && rect.right - point.x < DropZone) {
                frame = CRect((rect.left + rect.right) / 2, rect.top, rect.right, rect.bottom);
                m_pDropTarget = group;
                m_nDropKind = DropRight;
                break;
            }
        }
    }
    // The frame is redrawn only when it changed, which avoids flicker on each move.
    if (frame != m_rcDragFrame) {
        m_rcDragFrame = frame;
        DrawDragFrame(FALSE);
    }
}

void CTKTabClientWnd::ShowDropMenu(CPoint screen)
{
    // The popup lists the workspace actions the active child allows, then a cancel button that
    // starts its own group.
    CTKCommandBarManager* manager = GetCommandBarManager();
    CTKPopupBar* popup = CTKPopupBar::CreatePopupBar(manager);
    // The workspace actions that the active child allows, then cancel.
    popup->GetControls()->Add(tkctButton, tkidWorkspaceActions);
    if (CTKControl* cancel = popup->GetControls()->Add(tkctButton, CancelId)) {
        cancel->SetBeginGroup(TRUE);
        cancel->m_dwFlags = 8;
    }
    CTKCommandBarManager::TrackPopupBar(popup, 0, screen.x, screen.y, m_pFrame, nullptr, m_pFrame);
    // The reference from CreatePopupBar is given back once TrackPopupBar returns.
    popup->InternalRelease();
}
