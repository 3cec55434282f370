/*
 * Runs a tab strip window whose tabs each carry a page window. CTKTabManager keeps the items and
 * the selection, the paint manager lays out and draws the strip, and this class turns window
 * messages into manager calls. Selection goes through SetSelectedItem, which asks the owner first
 * and hides the old page before it shows the new one. Reposition sizes the active page to the area
 * the paint manager leaves beside the strip, and LockRedraw/UnlockRedraw hold back both layout and
 * RedrawControl. The nested drop target switches tabs while OLE data is dragged over them.
 */
#include "toolkit/tabs/TabControl.h"

#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/tooltips/ToolTipContext.h"

BEGIN_MESSAGE_MAP(CTKTabControl, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &CTKTabControl::OnPrintClient)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CTKTabControl::CTKTabControl()
    : m_hwndActivePage(nullptr), m_pPaintManager(new CTKTabPaintManager()), m_pImageManager(nullptr),
      m_pDropTarget(nullptr), m_pToolTipContext(nullptr), m_nLockRedraw(0)
{
    m_pPaintManager->DisableLunaColors(TRUE);
    m_pPaintManager->m_bDrawTextNoPrefix = FALSE;
    m_bAllowReorder = FALSE;
    m_pDropTarget = new CTabControlDropTarget();
    m_pImageManager = new CTKImageManager();
    m_pToolTipContext = new CTKToolTipContext();
    // Registers a window class named TKTabControl with double-click support; Create below
    // registers and uses its own class.
    RegisterWindowClass(nullptr, L"TKTabControl", CS_DBLCLKS, nullptr, nullptr);
}

CTKTabControl::~CTKTabControl()
{
    // The paint, image and tooltip managers are released by reference count, while the drop target
    // is owned outright and deleted.
    m_pPaintManager->InternalRelease();
    m_pPaintManager = nullptr;
    m_pImageManager->InternalRelease();
    m_pImageManager = nullptr;
    m_pToolTipContext->InternalRelease();
    m_pToolTipContext = nullptr;
    delete m_pDropTarget;
    m_pDropTarget = nullptr;
    // The items go with the manager base; nothing may lay out or paint now.
    m_nLockRedraw = 1;
}

BOOL CTKTabControl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The class carries the arrow cursor and double clicks. Registering the drop target needs the
    // window handle, so it comes only after CWnd::Create succeeds.
    LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW));
    if (!CWnd::Create(cls, nullptr, style, rect, parent, id)) return FALSE;
    m_pDropTarget->Register(this);
    return TRUE;
}

CTKTabManagerItem* CTKTabControl::InsertItem(int index, LPCWSTR caption, HWND page, int image, CTKTabManagerItem* item)
{
    item = AddItem(index, item);
    item->SetCaption(caption);
    item->SetHandle(page);
    item->SetImageIndex(image);
    // The page starts hidden; pages are shown only through SetSelectedItem.
    if (page) ::ShowWindow(page, SW_HIDE);
    // Inserting at index 0 into a control with nothing selected selects that tab, which notifies
    // the owner and shows its page.
    if (index == 0 && !m_pSelected) SetCurSel(0);
    return item;
}

void CTKTabControl::UnlockRedraw()
{
    // An unlock without a matching lock leaves the count at 0 and does nothing; the unlock that
    // takes the count from 1 to 0 lays out once and invalidates the whole client area.
    if (m_nLockRedraw > 0 && --m_nLockRedraw == 0) {
        Reposition();
        RedrawControl(nullptr, FALSE);
    }
}

void CTKTabControl::Reposition()
{
    // Nothing is laid out before the window exists, while redraw is locked, or once the paint
    // manager is gone.
    if (!m_hWnd || m_nLockRedraw > 0 || !m_pPaintManager) return;
    CRect rc;
    CWnd::GetClientRect(rc);
    CClientDC dc(this);
    m_pPaintManager->RepositionTabControl(this, &dc, rc);
    if (m_hwndActivePage && ::IsWindow(m_hwndActivePage)) {
        CRect page = rc;
        // The page gets the client rectangle less what AdjustClientRect trims off for the strip.
        m_pPaintManager->AdjustClientRect(this, page);
        ::MoveWindow(m_hwndActivePage, page.left, page.top, page.Width(), page.Height(), TRUE);
    }
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

BOOL CTKTabControl::Notify(int code)
{
    if (!m_hWnd) return FALSE;
    // The owner window is preferred, with the parent as fallback; with neither, no veto is
    // possible.
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!owner) owner = ::GetParent(m_hWnd);
    if (!owner) return FALSE;
    NMHDR hdr = {m_hWnd, static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd)), static_cast<UINT>(code)};
    // idFrom is the control ID. The owner vetoes TCN_SELCHANGING by returning 1; any other answer
    // counts as consent.
    return ::SendMessageW(owner, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr)) == 1;
}

void CTKTabControl::SetSelectedItem(CTKTabManagerItem* item)
{
    // Reselecting the current item sends no notifications, and a veto leaves selection and page
    // untouched.
    if (item == m_pSelected) return;
    if (Notify(TCN_SELCHANGING)) return;
    // The old page is hidden before the new one is shown, so this class keeps at most one page
    // visible.
    if (m_hwndActivePage && ::IsWindow(m_hwndActivePage)) ::ShowWindow(m_hwndActivePage, SW_HIDE);
    m_hwndActivePage = item ? item->GetHandle() : nullptr;
    if (m_hwndActivePage) ::ShowWindow(m_hwndActivePage, SW_SHOW);
    CTKTabManager::SetSelectedItem(item);
    Notify(TCN_SELCHANGE);
}

void CTKTabControl::ClickItem(CTKTabManagerItem* item)
{
    CTKTabManager::ClickItem(item);
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    // A click on a tab clears the parent's hide-focus UI state, so focus cues appear from then on.
    if (parent && (::SendMessageW(parent, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS))
        ::SendMessageW(parent, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

void CTKTabControl::SetPaintManager(CTKTabPaintManager* paintManager)
{
    // A null manager is ignored. A different one takes over the caller's reference and the old one
    // is released; either way metrics are refreshed.
    if (!paintManager) return;
    // The manager in place passed again stays; others' references are theirs.
    if (paintManager != m_pPaintManager) {
        if (m_pPaintManager) m_pPaintManager->InternalRelease();
        m_pPaintManager = paintManager;
    }
    m_pPaintManager->RefreshMetrics();
    Reposition();
}

void CTKTabControl::RedrawControl(LPCRECT rect, BOOL animate)
{
    if (!m_hWnd || m_nLockRedraw > 0) return;
    ::InvalidateRect(m_hWnd, rect, FALSE);
}

BOOL CTKTabControl::DrawIcon(CDC* dc, CPoint pt, CTKTabManagerItem* item, BOOL draw, CSize& size) const
{
    // With no item the call only asks whether icons are shown at all; an image index of -1 means
    // the item has no icon.
    if (!item) return m_pPaintManager->m_bShowIcons;
    if (item->GetImageIndex() == -1 || !m_pPaintManager->m_bShowIcons) return FALSE;
    // size.cx is the icon width asked of the image manager; with draw FALSE the call only reports
    // that a fitting icon exists.
    CTKImageManagerIcon* icon = m_pImageManager->GetImage(static_cast<UINT>(item->GetImageIndex()), size.cx);
    if (!icon) return FALSE;
    if (draw) item->DrawImage(dc, CRect(pt, size), icon);
    return TRUE;
}

BOOL CTKTabControl::DrawParentBackground(CDC* dc, CRect rc)
{
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent) return FALSE;
    // The parent's WM_CTLCOLORSTATIC brush makes the strip background match the parent; FALSE lets
    // the caller paint its own background.
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        ::SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc->m_hDC), reinterpret_cast<LPARAM>(m_hWnd)));
    if (!brush) return FALSE;
    ::FillRect(*dc, rc, brush);
    return TRUE;
}

void CTKTabControl::OnItemClick(CTKTabManagerItem* item)
{
    SetSelectedItem(item);
    // If the owner vetoed, the previous page is still active and the focus handling below applies
    // to it.
    if (!m_hwndActivePage || !::IsWindow(m_hwndActivePage)) return;
    HWND focus = ::GetFocus();
    // Focus stays where it is when it is on the control or already inside the page.
    if (focus == m_hWnd || focus == m_hwndActivePage || ::IsChild(m_hwndActivePage, focus)) return;
    // The page's first tab stop takes focus when it lies inside the page; otherwise the page
    // window itself does.
    CWnd* next = CWnd::FromHandle(m_hwndActivePage)->GetNextDlgTabItem(nullptr, FALSE);
    ::SetFocus(next && ::IsChild(m_hwndActivePage, next->m_hWnd) ? next->m_hWnd : m_hwndActivePage);
}

void CTKTabControl::OnNavigateButtonClick(CTKTabManagerNavigateButton* button)
{
    // A navigate button not tied to an item acts on the selected item. Only the close button
    // deletes, and only a closable item of this manager.
    CTKTabManagerItem* item = button->GetItem() ? button->GetItem() : m_pSelected;
    if (button->GetID() == CTKTabManagerNavigateButton::IdClose && item && item->IsClosable() &&
        item->GetTabManager() == this)
        DeleteItem(item->GetIndex());
}

BOOL CTKTabControl::IsFocusCueVisible() const
{
    // The cue shows only when the control is a tab stop, has focus, and the parent does not hide
    // focus cues; without a parent it shows.
    if (!m_hWnd || !(GetStyle() & WS_TABSTOP) || ::GetFocus() != m_hWnd) return FALSE;
    HWND parent = ::GetParent(m_hWnd);
    return !parent || !(::SendMessageW(parent, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

void CTKTabControl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // A subclassed window already has a size, so the strip is laid out at once.
    Reposition();
}

INT_PTR CTKTabControl::OnToolHitTest(CPoint point, TOOLINFOW* info) const
{
    return PerformToolHitTest(m_hWnd, point, info);
}

BOOL CTKTabControl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Every message is offered to the tooltip context before normal dispatch, which still runs
    // afterwards.
    if (m_pToolTipContext) m_pToolTipContext->FilterToolTipMessageEx(this, message, wParam, lParam);
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CTKTabControl::OnEraseBkgnd(CDC*)
{
    // DrawControl paints the whole client area, so erasing is skipped.
    return TRUE;
}

void CTKTabControl::OnPaint()
{
    CPaintDC paint(this);
    // Painting goes through an off-screen buffer into the control rectangle the manager keeps.
    CTKBufferDC buffer(paint);
    m_pPaintManager->DrawControl(this, &buffer, m_rcControl);
}

LRESULT CTKTabControl::OnPrintClient(WPARAM wParam, LPARAM)
{
    HDC hdc = reinterpret_cast<HDC>(wParam);
    if (hdc) {
        CRect rc;
        CWnd::GetClientRect(rc);
        CDC dc;
        // The caller's DC is attached only for the call and detached afterwards, so the CDC
        // destructor leaves it alone. The whole client rect is drawn without a buffer.
        dc.Attach(hdc);
        m_pPaintManager->DrawControl(this, &dc, rc);
        dc.Detach();
    }
    return 1;
}

void CTKTabControl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    Reposition();
}

void CTKTabControl::OnLButtonDown(UINT, CPoint point)
{
    // Pressing the already selected tab gives a tab-stop control focus; the click itself is left
    // to PerformClick.
    if ((GetStyle() & WS_TABSTOP) && m_pSelected && HitTest(point) == m_pSelected) SetFocus();
    PerformClick(m_hWnd, point, FALSE);
}

void CTKTabControl::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    // Colours and metrics are refreshed before layout, since layout reads the metrics.
    RefreshColorManager();
    m_pPaintManager->RefreshMetrics();
    Reposition();
}

void CTKTabControl::OnMouseMove(UINT flags, CPoint point)
{
    PerformMouseMove(m_hWnd, point);
    CWnd::OnMouseMove(flags, point);
}

void CTKTabControl::OnMouseLeave()
{
    // A point outside any tab clears the hover state when the mouse leaves.
    PerformMouseMove(m_hWnd, CPoint(-1, -1));
}

void CTKTabControl::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    PerformKeyDown(m_hWnd, ch);
    CWnd::OnKeyDown(ch, repeat, flags);
}

UINT CTKTabControl::OnGetDlgCode()
{
    // While focused, the control claims the arrow keys, so the dialog hands them to OnKeyDown
    // instead of moving focus.
    if (::GetFocus() == m_hWnd) return DLGC_WANTARROWS;
    return CWnd::OnGetDlgCode();
}

void CTKTabControl::OnSetFocus(CWnd* oldWnd)
{
    // Only the header area is repainted, to show or drop the focus cue.
    CWnd::OnSetFocus(oldWnd);
    ::InvalidateRect(m_hWnd, m_rcHeaderRect, FALSE);
}

void CTKTabControl::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    ::InvalidateRect(m_hWnd, m_rcHeaderRect, FALSE);
}

DROPEFFECT CTKTabControl::CTabControlDropTarget::OnDragOver(CWnd* wnd, COleDataObject*, DWORD, CPoint point)
{
    // The control is looked up through the window the target was registered for in Create. The
    // target never accepts a drop; it only switches tabs.
    CTKTabControl* control = dynamic_cast<CTKTabControl*>(CWnd::FromHandlePermanent(m_hWnd));
    if (!control) return DROPEFFECT_NONE;
    int option = control->m_pPaintManager->m_nDragOverSelection;
    // m_nDragOverSelection 0 turns switching off, 1 selects the tab under the cursor at once, and
    // any other value waits for the cursor to rest.
    if (option == 0) return DROPEFFECT_NONE;
    // While armed, each drag-over selects the tab under the point; over no tab, the rest timer
    // restarts from 0.
    if (m_dwHoverStart == static_cast<DWORD>(-1) || option == 1) {
        CTKTabManagerItem* item = control->HitTest(point);
        if (item)
            control->SetSelectedItem(item);
        else
            m_dwHoverStart = 0;
        return DROPEFFECT_NONE;
    }
    DWORD now = ::GetTickCount();
    // Any movement restarts the rest timer at the current tick.
    if (point.x != m_nLastX || point.y != m_nLastY) {
        m_dwHoverStart = now;
        m_nLastX = point.x;
        m_nLastY = point.y;
    }
    // Unsigned subtraction stays correct when the tick count wraps. Resting from tick 1000 to tick
    // 1350 gives 350 > 300, which arms selection for the next drag-over.
    if (now - m_dwHoverStart > 300) m_dwHoverStart = static_cast<DWORD>(-1);
    return DROPEFFECT_NONE;
}

void CTKTabControl::CTabControlDropTarget::OnDragLeave(CWnd*)
{
    // Leaving disarms and forgets the last point, so the next drag starts a fresh rest timer.
    m_dwHoverStart = 0;
    m_nLastX = m_nLastY = -1;
}
