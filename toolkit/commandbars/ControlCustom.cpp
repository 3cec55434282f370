/*
 * A command-bar control that hosts a window of its own choosing, such as an edit or a combo box
 * made by the application. SetHostedWindow hooks the window. SetRect reparents the window into the
 * bar as a child, moves it inside the borders, and UpdateWindowVisibility shows or hides it. While
 * the window is shown, drawing and clicks are left to it. When the window is hidden or absent, the
 * control acts as its base button. On load, the window is found again by its dialog id among the
 * children of the manager's site and of its bars.
 */
#include "toolkit/commandbars/ControlCustom.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/DockBar.h"
#include "toolkit/resources/PropExchange.h"

IMPLEMENT_SERIAL(CTKControlCustom, CTKControlButton, VERSIONABLE_SCHEMA | 38)

namespace {

// A window that a custom control may take from a loaded layout: neither a
// bar nor a dock bar.
BOOL IsHostable(HWND window)
{
    // A window with no permanent MFC object counts as hostable.
    CWnd* object = CWnd::FromHandlePermanent(window);
    return !object || (!object->IsKindOf(RUNTIME_CLASS(CTKCommandBar)) && !object->IsKindOf(RUNTIME_CLASS(CTKDockBar)));
}

HWND FindHostableChild(HWND parent, int id)
{
    if (!parent) return nullptr;
    // Only direct children are searched, and the first hostable match wins.
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(child) == id && IsHostable(child)) return child;
    }
    return nullptr;
}

}  // namespace

CTKControlCustom::CTKControlCustom()
    : m_hwndHosted(nullptr), m_rcBorders(0, 0, 0, 0), m_bShowWindow(TRUE), m_szControl(0, 0),
      m_nVerticalOptions(VerticalHide), m_nControlId(0)
{
    m_dwFlags = tkcfNoMovable;
    EnableAutomation();
}

CTKControlCustom::~CTKControlCustom()
{
    // Every hook this control set is removed, whichever window it was on.
    CTKHookManager::GetInstance()->RemoveHookAll(this);
}

void CTKControlCustom::SetHostedWindow(HWND window)
{
    // The previous window's hook is removed first.
    if (m_hwndHosted && ::IsWindow(m_hwndHosted)) CTKHookManager::GetInstance()->RemoveHook(m_hwndHosted, this);
    // A handle that is not a live window leaves the control with no window, acting as a button.
    m_hwndHosted = window && ::IsWindow(window) ? window : nullptr;
    if (!m_hwndHosted) return;
    // The dialog id is kept so that a saved layout can find the window again.
    m_nControlId = ::GetDlgCtrlID(m_hwndHosted);
    CTKHookManager::GetInstance()->SetHook(m_hwndHosted, this);
}

BOOL CTKControlCustom::HasWindow() const
{
    return m_hwndHosted && ::IsWindow(m_hwndHosted);
}

BOOL CTKControlCustom::IsWindowShown() const
{
    return HasWindow() && ::IsWindowVisible(m_hwndHosted);
}

HWND CTKControlCustom::FindControlWindow(CTKCommandBarManager* manager, int id)
{
    // Id 0 and ids from AFX_IDW_CONTROLBAR_FIRST up are refused. The site's children are searched
    // before those of each bar.
    if (!manager || id == 0 || static_cast<UINT>(id) >= AFX_IDW_CONTROLBAR_FIRST) return nullptr;
    CWnd* site = manager->GetSite();
    if (HWND found = FindHostableChild(site ? site->GetSafeHwnd() : nullptr, id)) return found;
    for (INT_PTR i = 0; i < manager->GetCount(); ++i) {
        CTKCommandBar* bar = manager->GetBarAt(i);
        if (HWND found = FindHostableChild(bar ? bar->GetSafeHwnd() : nullptr, id)) return found;
    }
    return nullptr;
}

void CTKControlCustom::UpdateWindowVisibility()
{
    if (m_pControls && m_pControls->IsOriginal()) return;
    CTKCommandBar* bar = m_pParent;
    // Only a window parented to this control's bar is shown or hidden; a window parented elsewhere
    // is left alone.
    if (!bar || !HasWindow() || ::GetParent(m_hwndHosted) != bar->GetSafeHwnd()) return;
    BOOL show = m_bShowWindow && IsVisible(0) && bar->GetSafeHwnd();
    ::SetWindowPos(m_hwndHosted, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void CTKControlCustom::SetRect(CRect rect)
{
    HWND barWindow = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
    // An unchanged rectangle still reparents a window that sits under another parent.
    if (rect == m_rcRect && (!HasWindow() || ::GetParent(m_hwndHosted) == barWindow)) return;
    m_rcRect = rect;
    if (!HasWindow() || !barWindow) return;
    ::SetParent(m_hwndHosted, barWindow);
    LONG_PTR style = ::GetWindowLongPtrW(m_hwndHosted, GWL_STYLE);
    ::SetWindowLongPtrW(m_hwndHosted, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
    // The window is inset by the borders. For example, rectangle (10,2,110,24) with borders
    // (2,1,2,1) puts it at (12,3), 96 by 20.
    int left = rect.left + m_rcBorders.left, top = rect.top + m_rcBorders.top;
    ::MoveWindow(m_hwndHosted, left, top, rect.right - m_rcBorders.right - left, rect.bottom - m_rcBorders.bottom - top,
                 TRUE);
    UpdateWindowVisibility();
}

void CTKControlCustom::SetHideFlags(DWORD hideFlags)
{
    if (hideFlags == m_dwHideFlags) return;
    m_dwHideFlags = hideFlags;
    UpdateWindowVisibility();
    DelayLayoutParent();
}

CSize CTKControlCustom::GetSize(CDC* dc)
{
    if (!HasWindow() || !m_bShowWindow) return CTKControlButton::GetSize(dc);
    // The window's size plus the borders: 100 by 20 with borders (2,1,2,1) gives 104 by 22.
    return CSize(m_szControl.cx + m_rcBorders.left + m_rcBorders.right,
                 m_szControl.cy + m_rcBorders.top + m_rcBorders.bottom);
}

void CTKControlCustom::Draw(CDC* dc)
{
    // A shown window covers the control, so the button is drawn only when the window is hidden.
    if (!IsWindowShown()) CTKControlButton::Draw(dc);
}

void CTKControlCustom::OnCalcDynamicSize(DWORD layoutFlags)
{
    const BOOL vertical = (layoutFlags & LM_VERTDOCK) != 0;
    if (m_nVerticalOptions == VerticalHide) {
        // VerticalHide sets the tkhfType hide flag while docked vertically and clears it
        // otherwise. VerticalButton only hides the window, so GetSize and Draw fall back to the
        // button.
        SetHideFlags(vertical ? (m_dwHideFlags | tkhfType) : (m_dwHideFlags & ~static_cast<DWORD>(tkhfType)));
    } else if (m_nVerticalOptions == VerticalButton) {
        m_bShowWindow = !vertical;
        UpdateWindowVisibility();
    }
}

void CTKControlCustom::OnEnabledChanged()
{
    if (HasWindow()) ::EnableWindow(m_hwndHosted, GetEnabled() ? TRUE : FALSE);
}

void CTKControlCustom::OnClick(BOOL keyboard, CPoint point)
{
    if (!IsWindowShown() || IsCustomizeMode()) CTKControlButton::OnClick(keyboard, point);
}

void CTKControlCustom::OnRemoved()
{
    // A removed control hides its window but keeps the handle.
    m_bShowWindow = FALSE;
    UpdateWindowVisibility();
    CTKControlButton::OnRemoved();
}

void CTKControlCustom::OnActionChanged(int property)
{
    CTKControlButton::OnActionChanged(property);
    if (property == CTKControlAction::PropertyVisible && HasWindow()) UpdateWindowVisibility();
}

BOOL CTKControlCustom::IsCustomizeDragOverAvail(CTKCommandBar* bar, CPoint, DROPEFFECT& effect)
{
    // The control may be dragged only onto popup bars.
    if (bar && bar->GetType() == tkbtPopup) return TRUE;
    effect = DROPEFFECT_NONE;
    return FALSE;
}

int CTKControlCustom::OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT&)
{
    if (message != WM_MOUSEMOVE || !m_pParent || !m_pParent->GetSafeHwnd()) return NotHandled;
    // The coordinates are cast to short so that negative positions keep their sign before being
    // mapped from the hosted window to the bar.
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::MapWindowPoints(hWnd, m_pParent->GetSafeHwnd(), &point, 1);
    m_pParent->SendMessage(WM_MOUSEMOVE, wParam, MAKELPARAM(point.x, point.y));
    // The bar gets a copy of the move, and NotHandled still lets the hosted window have it.
    return NotHandled;
}

void CTKControlCustom::Copy(CTKControl* source, BOOL recursive)
{
    if (auto* other = dynamic_cast<CTKControlCustom*>(source); other && other != this) {
        m_rcBorders = other->m_rcBorders;
        m_nVerticalOptions = other->m_nVerticalOptions;
        m_szControl = other->m_szControl;
        SetHostedWindow(other->m_hwndHosted);
        // The source's id is set after SetHostedWindow; it is kept even when the source has no
        // window, in which case SetHostedWindow leaves the id alone.
        m_nControlId = other->m_nControlId;
    }
    CTKControlButton::Copy(source, recursive);
}

void CTKControlCustom::DoPropExchange(CTKPropExchange* exchange)
{
    CTKControlButton::DoPropExchange(exchange);
    ExchangeRectDefault(exchange, L"Borders", m_rcBorders, CRect(0, 0, 0, 0));
    ExchangeSizeDefault(exchange, L"ControlSize", m_szControl, CSize(0, 0));
    // Both values go through locals. On save they carry the current values; on load they are
    // written back below.
    long vertical = m_nVerticalOptions, id = m_nControlId;
    ExchangeLongDefault(exchange, L"VerticalOptions", vertical, 0);
    if (exchange->GetSchema() > 5) ExchangeLongDefault(exchange, L"ControlId", id, 0);
    if (!exchange->IsLoading()) return;
    m_nVerticalOptions = static_cast<int>(vertical);
    m_nControlId = static_cast<int>(id);
    // The window is found again by its id; a layout that names one of the
    // frame's own windows leaves the control a button.
    if (m_nControlId != 0) {
        TKPROPEXCHANGEOPTIONS* options = exchange->GetOptions();
        // The options' manager wins over the control's own; if no window is found, the control
        // stays a button that keeps the id.
        CTKCommandBarManager* manager = options && options->manager ? options->manager : GetCommandBarManager();
        HWND window = FindControlWindow(manager, m_nControlId);
        if (window) SetHostedWindow(window);
    }
}
