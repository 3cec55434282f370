/*
 * Implements the anchor layout: SetResize records each child's client rectangle and anchors in
 * items the layout owns and deletes, and Init clears those items, records the starting client size
 * and adds the size grip, so controls are registered after Init. Layout then moves every item in
 * one deferred batch, by its anchors times the change in client size. OnGetMinMaxInfo turns the
 * stored client sizes into window limits by adding the frame. CTKResizeDialog wires these to its
 * messages: Init after the dialog is set up, Layout after each default size handling, and the
 * placement saved on destroy when a section is set.
 */
#include "toolkit/controls/Resize.h"

#include <cwchar>

// ---------------------------------------------------------------------------
// Items

CTKResizeItem::CTKResizeItem(HWND hWnd, const CTKResizeRect& anchors, const CTKResizeRect& rect)
    : m_bRepaintAfterLayout(FALSE), m_bLaidOut(FALSE), m_hWnd(hWnd), m_rrcAnchors(anchors), m_rrcWindow(rect)
{
}

void CTKResizeItem::PrepareGroupBox(const CTKResize* layout)
{
    // With the OpaqueGroupBoxes flag, group boxes are left as they are and never repainted after a
    // layout.
    if (layout->GetFlags() & CTKResize::OpaqueGroupBoxes) return;
    if (!m_hWnd || !::IsWindow(m_hWnd)) return;
    // The buffer holds seven characters plus the terminator, and comparing seven characters
    // includes the terminator of "Button", so only that exact class name matches, in any case; a
    // longer name is cut and then differs.
    wchar_t className[8] = {};
    ::GetClassNameW(m_hWnd, className, 8);
    if (_wcsnicmp(className, L"Button", 7) != 0) return;
    LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    // Only buttons whose style, under this mask, equals the group-box style go on.
    if ((style & 0x10007) != BS_GROUPBOX) return;
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Layout invalidates such a box after every batch so its now transparent interior is redrawn
    // over the moved controls.
    m_bRepaintAfterLayout = TRUE;
}

// ---------------------------------------------------------------------------
// Size grip

BEGIN_MESSAGE_MAP(CTKSizeIcon, CScrollBar)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CTKSizeIcon::CTKSizeIcon() : m_hCursor(::LoadCursorW(nullptr, IDC_SIZENWSE)) {}

BOOL CTKSizeIcon::OnSetCursor(CWnd*, UINT hitTest, UINT)
{
    // Inside the grip the diagonal cursor is set and TRUE stops further cursor handling; elsewhere
    // the default processing chooses.
    if (hitTest == HTCLIENT) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

// ---------------------------------------------------------------------------
// Layout

CTKResize::CTKResize(CWnd* owner, int flags) : m_nFlags(flags), m_pWnd(owner) {}

CTKResize::~CTKResize()
{
    RemoveAllItems();
}

CSize CTKResize::ClientSize() const
{
    CRect client;
    m_pWnd->GetClientRect(&client);
    return client.Size();
}

void CTKResize::RemoveAllItems()
{
    // The layout owns its items, so they are deleted here as well as dropped from the array.
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) delete m_arrItems[i];
    m_arrItems.RemoveAll();
}

void CTKResize::SetResize(UINT id, HWND hWnd, const CTKResizeRect& anchors)
{
    // A control registered before: its anchors grow (the lowest position
    // of the matches wins).
    CTKResizeItem* found = nullptr;
    // Walking from the end, each match overwrites `found`, so the match with the lowest index is
    // the one that takes the added anchors.
    for (INT_PTR i = m_arrItems.GetSize() - 1; i >= 0; --i) {
        CTKResizeItem* item = m_arrItems[i];
        if (item->m_hWnd && ::IsWindow(item->m_hWnd) && static_cast<UINT>(::GetDlgCtrlID(item->m_hWnd)) == id)
            found = item;
    }
    if (found) {
        // Anchors add up: registering (1, 0, 1, 0) and then (0, 1, 0, 1) for one id gives (1, 1,
        // 1, 1).
        found->m_rrcAnchors += anchors;
        return;
    }
    if (!hWnd && m_pWnd) hWnd = ::GetDlgItem(m_pWnd->m_hWnd, static_cast<int>(id));
    if (!hWnd) return;
    CRect r;
    ::GetWindowRect(hWnd, &r);
    // The rectangle is stored in the parent's client coordinates, which is what DeferWindowPos
    // expects for a child.
    m_pWnd->ScreenToClient(&r);
    auto* item = new CTKResizeItem(hWnd, anchors, CTKResizeRect(r));
    item->PrepareGroupBox(this);
    m_arrItems.Add(item);
}

void CTKResize::Init()
{
    if (!m_pWnd) return;
    RemoveAllItems();
    CSize size = ClientSize();
    // Both sizes start at the current client size, so the first Layout measures its change from
    // here.
    m_szWindow = m_szInitial = size;
    if (!(m_nFlags & NoMinimumSize)) m_szMin = size;
    if (!(m_nFlags & NoClipChildren)) m_pWnd->ModifyStyle(0, WS_CLIPCHILDREN);
    if (m_nFlags & NoSizeIcon) return;
    if (!m_scSizeIcon.m_hWnd) {
        CRect r;
        m_pWnd->GetClientRect(&r);
        // The grip's rectangle sits one pixel in from the bottom-right corner, one scroll bar wide
        // and one high.
        r.OffsetRect(-1, -1);
        r.left = r.right - ::GetSystemMetrics(SM_CXVSCROLL);
        r.top = r.bottom - ::GetSystemMetrics(SM_CYHSCROLL);
        m_scSizeIcon.Create(WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, r, m_pWnd, CTKSizeIcon::ControlId);
    }
    ::SetWindowPos(m_scSizeIcon.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
    // The grip is registered like any control, with every edge following the full change so it
    // stays in the corner.
    SetResize(CTKSizeIcon::ControlId, nullptr, CTKResizeRect(1, 1, 1, 1));
}

void CTKResize::Layout()
{
    if (m_arrItems.IsEmpty() || !m_pWnd) return;
    CSize size = ClientSize();
    // A zero client size, as when minimized, is skipped, so items keep their rectangles and
    // m_szWindow keeps the last real size.
    if (size.cx == 0 || size.cy == 0) return;
    AdjustSize(size);
    HDWP batch = ::BeginDeferWindowPos(static_cast<int>(m_arrItems.GetSize()));
    // The change is measured from the size at the previous layout, not from the initial size,
    // because each item's stored rectangle has already followed the earlier changes.
    int dx = size.cx - m_szWindow.cx, dy = size.cy - m_szWindow.cy;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) MoveItem(batch, m_arrItems[i], dx, dy);
    if (batch) ::EndDeferWindowPos(batch);
    // Group boxes are invalidated only after EndDeferWindowPos, once all controls are at their new
    // places.
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i]->m_bRepaintAfterLayout) ::InvalidateRect(m_arrItems[i]->m_hWnd, nullptr, TRUE);
    // Saved last, so the next Layout measures its change from this size.
    m_szWindow = size;
}

BOOL CTKResize::MoveItem(HDWP& batch, CTKResizeItem* item, int dx, int dy)
{
    if (!::IsWindow(item->m_hWnd)) return TRUE;
    // An item not yet laid out still holds the rectangle it had at the initial client size, so its
    // change is measured from m_szInitial instead of the previous size.
    if (!item->m_bLaidOut) {
        // Its rectangle is the one it had when the layout began.
        CSize size = ClientSize();
        AdjustSize(size);
        dx = size.cx - m_szInitial.cx;
        dy = size.cy - m_szInitial.cy;
        item->m_bLaidOut = TRUE;
    }
    const CTKResizeRect& a = item->m_rrcAnchors;
    const CTKResizeRect& cur = item->m_rrcWindow;
    // Each edge moves by its anchor times the change: with anchors (0, 0, 1, 1), rectangle (10,
    // 10, 110, 60) and a change of +40 by +20, the new rectangle is (10, 10, 150, 80). Floats keep
    // fractions such as 0.5 exact over many steps.
    CTKResizeRect next(cur.left + a.left * dx, cur.top + a.top * dy, cur.right + a.right * dx,
                       cur.bottom + a.bottom * dy);
    // An unchanged rectangle adds nothing to the batch.
    if (next == cur) return TRUE;

    int x = static_cast<int>(next.left), y = static_cast<int>(next.top);
    int cx = static_cast<int>(next.right - next.left), cy = static_cast<int>(next.bottom - next.top);
    CRect present;
    ::GetWindowRect(item->m_hWnd, &present);
    m_pWnd->ScreenToClient(&present);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    // The window's present position is compared so a pure move or a pure resize tells the system
    // to skip the other part.
    if (x == present.left && y == present.top) flags |= SWP_NOMOVE;
    if (static_cast<int>(next.right) - x == present.Width() &&
        static_cast<int>(next.bottom) - static_cast<int>(next.top) == present.Height())
        flags |= SWP_NOSIZE;
    else
        flags |= SWP_NOCOPYBITS;
    batch = ::DeferWindowPos(batch, item->m_hWnd, nullptr, x, y, cx, cy, flags);
    // A failed DeferWindowPos returns null; the item keeps its old stored rectangle.
    if (!batch) return FALSE;
    item->m_rrcWindow = next;
    return TRUE;
}

void CTKResize::OnGetMinMaxInfo(MINMAXINFO* info)
{
    if (!m_pWnd || !info) return;
    CRect client, window;
    m_pWnd->GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    m_pWnd->GetWindowRect(&window);
    // The frame is the window size minus the client size. With a 420 by 330 window and a 400 by
    // 300 client, the frame is 20 by 30, and a 400 by 300 minimum becomes a tracking minimum of
    // 420 by 330.
    int frameWidth = window.Width() - client.Width(), frameHeight = window.Height() - client.Height();
    // Fixed width or height needs a size from a layout, so it applies only once m_szWindow is set.
    if (m_szWindow.cx != 0 || m_szWindow.cy != 0) {
        if (m_nFlags & FixedWidth) info->ptMaxSize.x = info->ptMaxTrackSize.x = frameWidth + m_szWindow.cx;
        if (m_nFlags & FixedHeight) info->ptMaxSize.y = info->ptMaxTrackSize.y = frameHeight + m_szWindow.cy;
    }
    // A zero component of the minimum or maximum leaves that limit as the system set it.
    if (m_szMin.cx) info->ptMinTrackSize.x = frameWidth + m_szMin.cx;
    if (m_szMin.cy) info->ptMinTrackSize.y = frameHeight + m_szMin.cy;
    if (m_szMax.cx) info->ptMaxTrackSize.x = frameWidth + m_szMax.cx;
    if (m_szMax.cy) info->ptMaxTrackSize.y = frameHeight + m_szMax.cy;
}

BOOL CTKResize::SavePlacement(LPCWSTR section)
{
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (!m_pWnd || !::GetWindowPlacement(m_pWnd->m_hWnd, &placement)) return FALSE;
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    // The whole WINDOWPLACEMENT is stored as one binary value named "WindowPlacement" in the given
    // section of the application's profile.
    return app->WriteProfileBinary(section, L"WindowPlacement", reinterpret_cast<LPBYTE>(&placement),
                                   sizeof placement);
}

// ---------------------------------------------------------------------------
// Dialog

IMPLEMENT_DYNCREATE(CTKResizeDialog, CDialog)

BEGIN_MESSAGE_MAP(CTKResizeDialog, CDialog)
    ON_WM_GETMINMAXINFO()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTKResizeDialog::CTKResizeDialog() : CDialog(), CTKResize(this, 0), m_nDialogId(0) {}

CTKResizeDialog::CTKResizeDialog(UINT templateId, CWnd* parent, int flags)
    : CDialog(templateId, parent), CTKResize(this, flags), m_nDialogId(templateId)
{
}

CTKResizeDialog::~CTKResizeDialog()
{
    // The window is destroyed here only while it is still attached to this object, so OnDestroy,
    // and with it the placement save, runs before this object is gone.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

BOOL CTKResizeDialog::OnInitDialog()
{
    // A dialog without a sizing frame gets no size grip.
    if (!(GetStyle() & WS_THICKFRAME)) SetFlag(NoSizeIcon);
    CDialog::OnInitDialog();
    // Init runs after the base set the dialog up, so its controls exist and the client size is the
    // starting one; the result is always TRUE, which leaves the default focus handling to the
    // system.
    Init();
    return TRUE;
}

void CTKResizeDialog::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CTKResize::OnGetMinMaxInfo(info);
}

void CTKResizeDialog::OnSize(UINT, int, int)
{
    // The default handling runs first, and the controls are then laid out against the new client
    // size.
    Default();
    Layout();
}

void CTKResizeDialog::OnDestroy()
{
    // The placement is saved before the default destroy handling, while the window still has one.
    if (!m_strSection.IsEmpty()) SavePlacement(m_strSection);
    Default();
}
