/*
 * Shows a command bar in its own WS_POPUP tool window beside the control that opened it. Popup
 * creates the window. UpdateLocation takes the opening direction and exclude rectangle from the
 * parent bar's position, and CalcDynamicLayout measures the controls. CalcPopupRect fits the
 * result into the monitor's work area, flipping the direction, shrinking, or turning on scrolling.
 * Tracking mode then starts, the window animates and a shadow is set. A scrolling popup shows the
 * controls from m_nFirstVisible up to, but not including, m_nLastVisible, and hover timers on the
 * scroll areas step that range. Leaving tracking mode destroys the window, and OnTimer sorts the
 * scroll, tear-off and expand-hover timers by id.
 */
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/themes/PaintManager.h"
#include "toolkit/tooltips/ToolTipContext.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_SERIAL(CTKPopupBar, CTKCommandBar, VERSIONABLE_SCHEMA | 38)

BEGIN_MESSAGE_MAP(CTKPopupBar, CTKCommandBar)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEACTIVATE()
    ON_WM_TIMER()
    ON_MESSAGE(WM_NCACTIVATE, &CTKPopupBar::OnNcActivateMessage)
    ON_MESSAGE(WM_NCCREATE, &CTKPopupBar::OnNcCreateMessage)
    ON_MESSAGE(WM_FLOATSTATUS, &CTKPopupBar::OnFloatStatus)
END_MESSAGE_MAP()

CRuntimeClass* CTKPopupBar::m_pPopupBarClass = RUNTIME_CLASS(CTKPopupBar);

// ---------------------------------------------------------------------------
// Scroll areas

BOOL CTKPopupBar::ScrollArea::OnMouseMove(CPoint point)
{
    // Leaving the area stops scrolling. Inside it, the timer starts only once, since a nonzero
    // timer marks it running. Returns whether the point is in the area.
    if (!rect.PtInRect(point)) {
        Stop();
        return FALSE;
    }
    if (!timer && bar && bar->m_hWnd) timer = bar->SetTimer(id, ScrollInterval, nullptr);
    return TRUE;
}

void CTKPopupBar::ScrollArea::Stop()
{
    if (timer && bar && bar->m_hWnd) bar->KillTimer(id);
    // Cleared even without a window, so the next hover starts a new timer.
    timer = 0;
}

// ---------------------------------------------------------------------------
// Construction

CTKPopupBar::CTKPopupBar()
    : m_pControlPopup(nullptr), m_ptPopup(0, 0), m_rcExclude(0, 0, 0, 0), m_popupFlags(0), m_bDynamicLayout(FALSE),
      m_bCollapsed(FALSE), m_bExpanded(FALSE), m_bExpanding(FALSE), m_bTearOffPopup(FALSE),
      m_rcTearOffGripper(0, 0, 0, 0), m_rcResizeGripper(0, 0, 0, 0), m_nResizeType(0), m_bTearOffSelected(FALSE),
      m_nTearOffTimer(0), m_bTearOffDragging(FALSE), m_bInDragLoop(FALSE), m_szTearOffBar(0, 0), m_pTearOffBar(nullptr),
      m_nTearOffId(0), m_nTearOffWidth(0), m_bShowShadow(TRUE), m_rcBorders(2, 4, 2, 4), m_nMaxHeight(0), m_bScrolling(FALSE),
      m_nFirstVisible(0), m_nLastVisible(0), m_bUnlimitedItemWidth(FALSE), m_bDoubleGripper(FALSE)
{
    m_barType = tkbtPopup;
    m_barPosition = tkbpPopup;
    m_nMRUWidth = 0;
    // Each scroll area knows its bar and its own timer id, so OnTimer can tell the two apart.
    m_scrollDown.bar = this;
    m_scrollDown.id = ScrollDownTimerId;
    m_scrollUp.bar = this;
    m_scrollUp.id = ScrollUpTimerId;
}

CTKPopupBar::~CTKPopupBar()
{
    SetTornOffBar(nullptr);
}

CTKPopupBar* CTKPopupBar::CreatePopupBar(CTKCommandBarManager* manager)
{
    // The class is the one set in m_pPopupBarClass. If creation fails, or yields a class that is
    // not a popup bar, the object is deleted and a plain CTKPopupBar is used.
    CRuntimeClass* cls = m_pPopupBarClass ? m_pPopupBarClass : RUNTIME_CLASS(CTKPopupBar);
    CObject* object = cls->CreateObject();
    auto* bar = object && object->IsKindOf(RUNTIME_CLASS(CTKPopupBar)) ? static_cast<CTKPopupBar*>(object) : nullptr;
    if (!bar) {
        delete object;
        bar = new CTKPopupBar;
    }
    bar->SetCommandBarManager(manager);
    return bar;
}

CTKCommandBar* CTKPopupBar::GetParentCommandBar() const
{
    return m_pControlPopup ? m_pControlPopup->m_pParent : nullptr;
}

void CTKPopupBar::Copy(CTKCommandBar* source, BOOL recursive)
{
    if (!source || source == this) return;
    CTKCommandBar::Copy(source, recursive);
    // The popup fields are copied only when the source is itself a popup bar.
    if (source->IsKindOf(RUNTIME_CLASS(CTKPopupBar))) {
        auto* popup = static_cast<CTKPopupBar*>(source);
        m_rcBorders = popup->m_rcBorders;
        m_bTearOffPopup = popup->m_bTearOffPopup;
        m_strTearOffCaption = popup->m_strTearOffCaption;
        m_nTearOffId = popup->m_nTearOffId;
        m_nTearOffWidth = popup->m_nTearOffWidth;
        m_bShowShadow = popup->m_bShowShadow;
        m_nMaxHeight = popup->m_nMaxHeight;
        m_bDoubleGripper = popup->m_bDoubleGripper;
        m_bContextMenu = popup->m_bContextMenu;
    }
}

CTKCommandBar* CTKPopupBar::Clone(BOOL recursive)
{
    // The clone's class comes from m_pPopupBarClass, not necessarily this bar's own class.
    CTKPopupBar* clone = CreatePopupBar(GetCommandBarManager());
    clone->Copy(this, recursive);
    return clone;
}

// ---------------------------------------------------------------------------
// The window

BOOL CTKPopupBar::CreatePopupWindow()
{
    // An existing window is reused as it is.
    if (m_hWnd) return TRUE;
    CTKCommandBarManager* manager = GetCommandBarManager();
    // Save-bits is on unless a manager exists with bPopupSaveBits off.
    const UINT classStyle = !manager || manager->m_options.bPopupSaveBits ? CS_DBLCLKS | CS_SAVEBITS : CS_DBLCLKS;
    RegisterWindowClass(nullptr, L"TKPopupBar", classStyle, nullptr, nullptr);
    DWORD exStyle = WS_EX_TOOLWINDOW;
    CWnd* site = GetSite();
    // Right-to-left layout comes from the manager when there is one, otherwise from the site
    // window.
    if (manager) {
        if (manager->IsLayoutRTL()) exStyle |= WS_EX_LAYOUTRTL;
    } else if (site && site->m_hWnd && (site->GetExStyle() & WS_EX_LAYOUTRTL)) {
        exStyle |= WS_EX_LAYOUTRTL;
    }
    // The window starts empty and hidden, owned by the site; SetPopupPos sizes and shows it later.
    if (!CreateEx(exStyle, L"TKPopupBar", m_strTitle,
                  WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | MFS_SYNCACTIVE, CRect(0, 0, 0, 0),
                  site && site->m_hWnd ? site : nullptr, 0))
        return FALSE;
    SetWindowText(m_strTitle);
    return TRUE;
}

BOOL CTKPopupBar::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    // Windows hosted by controls of the popup survive it: they wait hidden
    // in the site.
    CWnd* site = GetSite();
    // Children are hidden and moved to the site, or unparented when there is none, before the
    // window is destroyed. Otherwise they would be destroyed with it.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;) {
        HWND next = ::GetWindow(child, GW_HWNDNEXT);
        ::ShowWindow(child, SW_HIDE);
        ::SetParent(child, site && site->m_hWnd ? site->m_hWnd : nullptr);
        child = next;
    }
    // The scroll timers die with the window, so their marks are cleared and the next hover starts
    // them again.
    m_scrollDown.timer = m_scrollUp.timer = 0;
    return CTKCommandBar::DestroyWindow();
}

BOOL CTKPopupBar::IsVisible() const
{
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

void CTKPopupBar::DelayRedraw()
{
    Redraw(nullptr, TRUE);
}

void CTKPopupBar::ReleaseRedrawLock()
{
    UnlockRedraw();
}

int CTKPopupBar::OnControlsChanged()
{
    // Old selection and popup indices may not match the new controls, so both are cleared before
    // the layout.
    m_nSelected = -1;
    m_nPopuped = -1;
    OnRecalcLayout();
    return -1;
}

// ---------------------------------------------------------------------------
// Showing

BOOL CTKPopupBar::PopupAt(int x, int y, LPCRECT exclude)
{
    // Without an opening control UpdateLocation changes nothing, so this point and exclude
    // rectangle are used as given.
    m_ptPopup = CPoint(x, y);
    m_rcExclude = exclude ? CRect(*exclude) : CRect(0, 0, 0, 0);
    return Popup(nullptr, FALSE);
}

BOOL CTKPopupBar::Popup(CTKControl* control, BOOL selectFirst)
{
    // By the C++ type, not the run-time record: the ribbon's tab strip is a
    // popup control whose record names a plain control as its base (saved
    // layouts know it so), and its popup is placed from it all the same.
    m_pControlPopup = dynamic_cast<CTKControlPopup*>(control);
    // Any early return after LockRedraw also releases the lock.
    if (!CreatePopupWindow()) return FALSE;
    // The reference keeps the bar alive through the messages sent below, which may close it.
    TKHoldReference hold(this);
    if (CTKToolTipContext* tips = m_pToolTipContext) tips->CancelToolTips();
    LockRedraw();
    if (CWnd* site = GetOwnerSite(); site && site->m_hWnd)
        site->SendMessage(TKWM_INITCOMMANDBAR, 0, reinterpret_cast<LPARAM>(this));

    m_bTearOffSelected = FALSE;
    m_bCollapsed = FALSE;
    // Menus open expanded while customizing, or while the thread's menus were expanded;
    // RemoveTrack clears that when the last tracked bar goes.
    m_bExpanded = IsCustomizeMode() || GetThreadMouseManager()->m_bExpandedMenus;

    UpdateLocation();
    CSize size = CalcDynamicLayout(0, 0);
    SetPopupPos(size.cx, size.cy);
    // The window is checked again because the calls above can destroy it.
    if (!m_hWnd) {
        ReleaseRedrawLock();
        return FALSE;
    }
    // A popup whose opening control's bar has no window is closed at once.
    if (m_pControlPopup && (!m_pControlPopup->m_pParent || !m_pControlPopup->m_pParent->m_hWnd)) {
        ReleaseRedrawLock();
        DestroyWindow();
        return FALSE;
    }
    SetTrackingMode(TRUE, selectFirst, selectFirst);
    // tkpwLayout is cleared around the idle update and set again once the popup is shown.
    m_nIdleFlags &= ~static_cast<UINT>(tkpwLayout);
    OnIdleUpdateCmdUI(TRUE, 0);
    // The idle update of the controls can close the popup.
    if (!m_hWnd) {
        ReleaseRedrawLock();
        return FALSE;
    }
    AnimatePopup();
    GetMenuSoundPlayer()->Play(MenuSoundPlayer::MenuPopup);

    CTKPaintManager* paintManager = GetPaintManager();
    if (paintManager && m_barPosition == tkbpPopup && m_bShowShadow && paintManager->m_bShowShadow &&
        !IsCustomizeMode()) {
        CTKCommandBar* root = GetRootParent();
        // Any old shadow is removed first, so the window has only one.
        paintManager->m_pShadowManager->RemoveShadow(m_hWnd);
        paintManager->m_pShadowManager->SetShadow(m_hWnd, m_rcExclude, root && root->m_bRecursePopup ? 1 : 0);
    }
    m_nIdleFlags |= tkpwLayout;
    ReleaseRedrawLock();
    return TRUE;
}

void CTKPopupBar::SetPopupPos(int cx, int cy)
{
    if (!m_hWnd) return;
    CRect rect = CalcPopupRect(m_ptPopup.x, m_ptPopup.y, cx, cy);
    UINT flags = SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER;
    // Once visible the window keeps its z-order; the first show puts it topmost.
    if (::IsWindowVisible(m_hWnd)) flags |= SWP_NOZORDER;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rect.left, rect.top, rect.Width(), rect.Height(), flags);
}

void CTKPopupBar::AdjustExcludeRect(CRect& rect, BOOL vertical)
{
    if (m_pControlPopup) m_pControlPopup->PlacePopupRect(rect, vertical);
}

void CTKPopupBar::UpdateLocation()
{
    CTKControlPopup* control = m_pControlPopup;
    CTKCommandBar* parent = control ? control->m_pParent : nullptr;
    if (!parent) return;
    // Sideways popups start leftward when the control's flag 4 is set or the layout is
    // right-to-left.
    UINT flags = (control->GetFlags() & 4) || IsLayoutRTL() ? PopupLeft : 0;
    const int position = parent->GetPosition();
    const BOOL popupParent = position == tkbpPopup || (position == tkbpFloating && parent->GetType() == tkbtPopup);
    // On a right-docked bar popups open only to the left. On a left-docked or popup parent they
    // open sideways and keep a parent popup's leftward flag, so a cascade keeps its direction.
    // Other bars open downward.
    if ((parent->GetFlags() & 0x200000) && position == tkbpPopup) {
        flags |= PopupDown;
    } else if (position == tkbpRight) {
        flags = PopupLeft;
    } else if (position == tkbpLeft || popupParent) {
        auto* parentPopup = DYNAMIC_DOWNCAST(CTKPopupBar, parent);
        if (parentPopup && parent->GetType() == tkbtPopup && (parentPopup->m_popupFlags & PopupLeft)) flags = PopupLeft;
    } else {
        flags |= PopupDown;
    }
    CRect rect = control->GetRect();
    // A combo box on a bar that is not a popup opens straight below its rectangle; other controls
    // adjust the exclude rectangle first.
    if (control->m_nType == tkctComboBox && parent->GetType() != tkbtPopup)
        flags |= PopupDown;
    else
        AdjustExcludeRect(rect, position == tkbpLeft || position == tkbpRight || popupParent);
    if (parent->m_hWnd) parent->ClientToScreen(&rect);
    m_rcExclude = rect;
    m_popupFlags = flags;
    // A control at screen (100, 20)-(160, 40) gives (100, 40) when opening down and (160, 20) when
    // opening sideways.
    m_ptPopup = flags & PopupDown ? CPoint(rect.left, rect.bottom) : CPoint(rect.right, rect.top);
}

CRect CTKPopupBar::GetPopupWorkArea(const CRect& exclude, CPoint point) const
{
    MultiMonitorApi* monitors = GetMultiMonitorApi();
    // With no exclude rectangle, a point on the screen but off the work area, as on a task bar,
    // uses the whole monitor.
    if (exclude.IsRectEmpty()) {
        CRect work = monitors->GetWorkAreaFromPoint(point);
        CRect screen = monitors->GetScreenAreaFromPoint(point);
        // Opened on a task bar: the whole monitor.
        if (screen.PtInRect(point) && !work.PtInRect(point)) return screen;
        return work;
    }
    CRect work = monitors->GetWorkAreaFromRect(exclude);
    CRect screen = monitors->GetScreenAreaFromRect(exclude);
    CRect common;
    // An exclude rectangle lying wholly off the work area but on the screen also uses the whole
    // monitor.
    if (!common.IntersectRect(exclude, work) && common.IntersectRect(exclude, screen)) return screen;
    return work;
}

CRect CTKPopupBar::CalcPopupRect(int x, int y, int cx, int cy)
{
    CRect e = m_rcExclude;
    CRect w = GetPopupWorkArea(e, CPoint(x, y));
    // The bottom 5 pixels of the work area are kept free.
    w.bottom -= 5;
    const int middle = w.top + (w.bottom - w.top) / 2;
    const BOOL eHeight = e.Height() > 0;
    const BOOL eWidth = e.Width() > 0;
    CTKCommandBarManager* manager = GetCommandBarManager();
    const BOOL overflow = (manager && manager->m_options.bPopupColumns) || m_bMultiLine;
    BOOL clipped = FALSE;
    UINT flags = m_popupFlags;

    // A popup taller than m_nMaxHeight is cut to it and will scroll.
    if (m_nMaxHeight > 0 && cy > m_nMaxHeight) {
        cy = m_nMaxHeight;
        clipped = TRUE;
    }
    if (!eHeight && (flags & PopupUp)) y -= cy;

    if (!eHeight && y > w.bottom) {
        y -= cy;
    } else if (y + cy > w.bottom) {
        // Example: a work area from 0 to 1000 gives bottom 995 and middle 497; a downward popup
        // 300 high under a control at top 900, bottom 920 starts at y 920. 920 + 300 passes 995,
        // and 900 - 300 = 600 fits, so it opens above the control at y 600.
        if (!eHeight) {
            y = y < middle ? w.bottom - cy : y - cy;
        } else if (flags & PopupDown) {
            if (e.top - cy >= w.top) {
                y = e.top - cy;
            } else if (overflow) {
                flags &= ~static_cast<UINT>(PopupDown);
                CTKControlPopup* control = m_pControlPopup;
                CTKCommandBar* parent = control ? control->m_pParent : nullptr;
                if (parent && !(control->m_nType == tkctComboBox && parent->GetType() != tkbtPopup)) {
                    CRect rect = control->GetRect();
                    AdjustExcludeRect(rect, TRUE);
                    if (parent->m_hWnd) parent->ClientToScreen(&rect);
                    e = rect;
                }
                y = w.bottom - cy;
                if (!(flags & PopupLeft)) x = e.right;
            } else {
                clipped = TRUE;
                if (e.top + e.Height() / 2 > middle) {
                    cy = e.top - w.top;
                    y = w.top;
                } else {
                    cy = w.bottom - e.bottom;
                    y = e.bottom;
                }
            }
        } else {
            y = w.bottom - cy;
        }
        if (y < w.top) y = w.top;
        // Still too tall from the top: overflowing popups are laid out again in columns within the
        // work area's height; others are cut and scroll.
        if (y + cy > w.bottom && y == w.top) {
            if (overflow && m_barType == tkbtPopup && !m_bMultiLine) {
                CSize size = CalcDynamicLayout(w.Height(), 0);
                cx = size.cx;
                cy = size.cy;
            } else if (!overflow) {
                cy = w.bottom - y;
                clipped = TRUE;
            }
        }
    }

    // Opening left and down, the right edges align; opening left beside a control, the popup ends
    // at its left edge; without a control the point is its right edge.
    if (flags == (PopupLeft | PopupDown) && eWidth) x = e.right - cx;
    else if ((flags & PopupLeft) && eWidth) x = e.left - cx;
    else if ((flags & PopupLeft) && !eWidth) x -= cx;

    // Passing the right edge beside a control flips the popup to the control's left, or
    // right-aligns it to the work area when opening down. Passing the left edge flips it back
    // rightward.
    if (x + cx > w.right) {
        if (!eWidth) {
            x = x > w.right ? x - cx : w.right - cx;
        } else {
            x = ((flags & PopupDown) ? w.right : e.left) - cx;
            flags |= PopupLeft;
        }
        if (x < w.left) x = w.left;
    } else if (x < w.left) {
        if (eWidth) {
            x = (flags & PopupDown) ? w.left : e.right;
            flags &= ~static_cast<UINT>(PopupLeft);
        } else if (flags & PopupLeft) {
            x = w.left;
            flags &= ~static_cast<UINT>(PopupLeft);
        }
    }
    // The final direction is kept, so UpdateLocation of a child popup inherits it.
    m_popupFlags = flags;

    // Only a popup-type bar at popup position scrolls, and it starts from its first control.
    m_bScrolling = clipped && m_barType == tkbtPopup && m_barPosition == tkbpPopup;
    if (m_bScrolling) {
        m_nFirstVisible = 0;
        CSize size(cx, cy);
        ScrollLayout(&size, FALSE, FALSE);
    }
    return CRect(x, y, x + cx, y + cy);
}

// ---------------------------------------------------------------------------
// Layout

CRect CTKPopupBar::GetBorders()
{
    // m_rcBorders (2, 4, 2, 4 by default) is used only for bars of type tkbtNormal.
    return m_barType == tkbtNormal ? m_rcBorders : CTKCommandBar::GetBorders();
}

CRect CTKPopupBar::GetLayoutBorders(CDC* dc, int* gripperHeight, int* expandHeight)
{
    CRect borders = GetBorders();
    CTKPaintManager* paintManager = GetPaintManager();
    // The tear-off gripper's height is added at the top.
    if (m_bTearOffPopup) borders.top += paintManager->DrawTearOffGripper(dc, CRect(0, 0, 0, 0), FALSE, FALSE).cy;
    *gripperHeight = m_nResizeType ? (m_nResizeType == 2 ? 8 : 11) : 0;
    borders.bottom += *gripperHeight;
    *expandHeight = 0;
    if (m_bCollapsed) {
        *expandHeight = paintManager->DrawSpecialControl(dc, tkscExpandItem, nullptr, this, FALSE, nullptr).cy;
        borders.bottom += *expandHeight;
    }
    return borders;
}

CSize CTKPopupBar::CalcDynamicLayout(int length, DWORD)
{
    // A nested call during layout returns an empty size instead of laying out again.
    if (m_bDynamicLayout) return CSize(0, 0);
    m_bDynamicLayout = TRUE;
    HDC hdc = ::GetDC(m_hWnd);
    CDC* dc = CDC::FromHandle(hdc);
    CTKPaintManager* paintManager = GetPaintManager();
    CTKFontDC font(dc, paintManager->GetCommandBarFont(this));
    CSize size(0, 0);
    const int tearOffHeight =
        m_bTearOffPopup ? paintManager->DrawTearOffGripper(dc, CRect(0, 0, 0, 0), FALSE, FALSE).cy : 0;

    // Normal bars are laid out as a tool bar at m_nMRUWidth, without expand button or resize
    // gripper.
    if (m_barType == tkbtNormal) {
        UpdateShortcuts();
        CRect borders = GetBorders();
        borders.top += tearOffHeight;
        DWORD flags = 0x142;
        size = m_pControls->CalcLayout(dc, m_nMRUWidth, flags, borders);
        m_rcResizeGripper.SetRectEmpty();
    } else {
        // A resizable gallery decides how the popup resizes.
        CTKControl* resizable = FindResizableControl();
        m_nResizeType = resizable ? resizable->IsCustomizeResizeAllow() : 0;
        // A zero length means a full layout: wraps are cleared and rarely used controls updated.
        // CalcPopupRect passes the work area height to lay out in columns.
        if (length == 0) {
            for (int i = 0; i < GetControlCount(); ++i) GetControl(i)->m_dwHideFlags &= ~static_cast<DWORD>(tkhfWrap);
            UpdateRarelyUsedControls();
            UpdateShortcuts();
        }
        // The expand button is hidden during layout, then placed in the space reserved below the
        // controls.
        CTKControl* expand = FindExpandButton(m_bCollapsed);
        if (expand) expand->m_dwHideFlags |= tkhfHidden;
        int gripperHeight = 0;
        int expandHeight = 0;
        CRect borders = GetLayoutBorders(dc, &gripperHeight, &expandHeight);
        size = m_pControls->CalcPopupLayout(dc, length, m_nMRUWidth, borders);
        // The y where the bottom borders begin; the expand button and then the resize gripper
        // stack from there.
        const int below = size.cy - borders.bottom;
        if (expand && m_bCollapsed) {
            expand->m_dwHideFlags &= ~static_cast<DWORD>(tkhfHidden);
            expand->SetRect(CRect(borders.left, below, size.cx - borders.right, below + expandHeight));
        }
        m_rcResizeGripper = m_nResizeType ? CRect(borders.left, below + expandHeight, size.cx - borders.right,
                                                  below + expandHeight + gripperHeight)
                                          : CRect(0, 0, 0, 0);
    }
    CRect borders = GetBorders();
    m_rcTearOffGripper = m_bTearOffPopup ? CRect(borders.left, borders.top, size.cx - borders.right,
                                                 borders.top + tearOffHeight)
                                         : CRect(0, 0, 0, 0);
    font.ReleaseFont();
    ::ReleaseDC(m_hWnd, hdc);
    m_bDynamicLayout = FALSE;
    return size;
}

// Places the visible controls by hand into a window of height h, either downward from
// m_nFirstVisible or upward from m_nLastVisible (exclusive). Controls outside the range get
// tkhfScroll, and scroll areas of ScrollAreaHeight take the top or bottom when controls remain
// there.
void CTKPopupBar::ScrollLayout(const CSize* size, BOOL fromEnd, BOOL redraw)
{
    CSize s = size ? *size : CSize(0, 0);
    if (!size && m_hWnd) {
        CRect client;
        GetClientRect(&client);
        s = client.Size();
    }
    const int w = s.cx;
    const int h = s.cy;
    m_scrollDown.rect.SetRectEmpty();
    m_scrollUp.rect.SetRectEmpty();
    const int n = GetControlCount();
    HDC hdc = ::GetDC(m_hWnd);
    CDC* dc = CDC::FromHandle(hdc);
    int gripperHeight = 0;
    int expandHeight = 0;
    CRect borders = GetLayoutBorders(dc, &gripperHeight, &expandHeight);
    CTKControl* expand = FindExpandButton(m_bCollapsed);
    if (expand) expand->m_dwHideFlags |= tkhfHidden;
    const int separator = GetPaintManager()->DrawCommandBarSeparator(dc, this, nullptr, FALSE).cy;
    ::ReleaseDC(m_hWnd, hdc);
    const int area = ScrollAreaHeight;

    if (!fromEnd) {
        // A first index of 1 snaps to 0, so the up area never hides just one control.
        if (m_nFirstVisible == 1) m_nFirstVisible = 0;
        int y = borders.top;
        if (m_nFirstVisible > 0) {
            m_scrollUp.rect = CRect(borders.left, borders.top, w - borders.right, borders.top + area);
            y += area;
        }
        int stop = n;
        BOOL placed = FALSE;
        for (int i = std::max(0, m_nFirstVisible); i < n; ++i) {
            CTKControl* control = GetControl(i);
            control->m_dwHideFlags &= ~static_cast<DWORD>(tkhfScroll);
            if (!control->IsVisible()) continue;
            const int gap = placed && control->m_bBeginGroup ? separator : 0;
            int height = control->GetRect().Height();
            // A control that would reach into the bottom area ends the page; if it is the first
            // one placed, it gets the whole height between the borders.
            if (h - height - (y + gap) < borders.bottom + area) {
                if (placed) {
                    stop = i;
                    break;
                }
                height = h - borders.bottom - borders.top;
            }
            y += gap;
            control->SetRect(CRect(borders.left, y, w - borders.right, y + height));
            y += height;
            placed = TRUE;
        }
        for (int i = 0; i < n; ++i)
            if (i < m_nFirstVisible || i >= stop) GetControl(i)->m_dwHideFlags |= tkhfScroll;
        m_nLastVisible = stop;
        if (stop != n) m_scrollDown.rect = CRect(borders.left, h - borders.bottom - area, w - borders.right, h - borders.bottom);
    } else {
        // Likewise a last index of n - 1 snaps to n, and any larger value is cut to n.
        if (m_nLastVisible == n - 1) m_nLastVisible = n;
        m_nLastVisible = std::min(m_nLastVisible, n);
        int y = h - borders.bottom;
        if (m_nLastVisible != n) {
            m_scrollDown.rect = CRect(borders.left, y - area, w - borders.right, y);
            y -= area;
        }
        int stop = -1;
        for (int i = m_nLastVisible - 1; i >= 0; --i) {
            CTKControl* control = GetControl(i);
            control->m_dwHideFlags &= ~static_cast<DWORD>(tkhfScroll);
            if (!control->IsVisible()) continue;
            const int height = control->GetRect().Height();
            // Going upward, stop is the highest control that does not fit, and the first visible
            // becomes stop + 1; -1 means all fit.
            if (y - height < borders.top + area) {
                stop = i;
                break;
            }
            control->SetRect(CRect(borders.left, y - height, w - borders.right, y));
            y -= height;
            if (control->m_bBeginGroup) y -= separator;
        }
        for (int i = 0; i < n; ++i)
            if (i <= stop || i >= m_nLastVisible) GetControl(i)->m_dwHideFlags |= tkhfScroll;
        m_nFirstVisible = stop + 1;
        if (stop >= 0) m_scrollUp.rect = CRect(borders.left, borders.top, w - borders.right, borders.top + area);
    }
    if (expand && m_bCollapsed) {
        expand->m_dwHideFlags &= ~static_cast<DWORD>(tkhfHidden);
        expand->SetRect(CRect(borders.left, h - borders.bottom, w - borders.right, h - borders.bottom + expandHeight));
    }
    if (m_bTearOffPopup) m_rcTearOffGripper.right = w - GetBorders().right;
    if (m_nResizeType)
        m_rcResizeGripper = CRect(borders.left, h - borders.bottom + expandHeight, w - borders.right,
                                  h - borders.bottom + expandHeight + gripperHeight);
    if (redraw) Redraw(nullptr, TRUE);
}

void CTKPopupBar::OnRecalcLayout()
{
    // Relayout runs only while tracking, with a window, and not inside a layout.
    if (m_bDynamicLayout || !m_hWnd || !m_nTrackingMode) return;
    UpdateShortcuts();
    UpdateLocation();
    CSize size = CalcDynamicLayout(0, 0);
    CRect rect = CalcPopupRect(m_ptPopup.x, m_ptPopup.y, size.cx, size.cy);
    CRect window;
    GetWindowRect(&window);
    // An unchanged rectangle is only redrawn, unless the menu is expanding.
    if (!m_bExpanding && rect == window) {
        Redraw(nullptr, TRUE);
        return;
    }
    // Key tips would point at the old place: they go and come back after
    // the move.
    CTKCommandBarManager* manager = GetCommandBarManager();
    // The posted KeyboardTipTimerId message brings the key tips back after the move.
    const BOOL tipsShown = manager && manager->GetKeyboardTipBar();
    if (tipsShown) manager->HideKeyboardTips();
    CTKPaintManager* paintManager = GetPaintManager();
    // The shadow is removed before the move and set again at the new place.
    paintManager->m_pShadowManager->RemoveShadow(m_hWnd);
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                 SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    paintManager->SetCommandBarRegion(this);
    if (m_bExpanding) GetMenuSoundPlayer()->Play(MenuSoundPlayer::MenuPopup);
    if (m_barPosition == tkbpPopup && m_bShowShadow && paintManager->m_bShowShadow && !IsCustomizeMode()) {
        CTKCommandBar* root = GetRootParent();
        paintManager->m_pShadowManager->SetShadow(m_hWnd, m_rcExclude, root && root->m_bRecursePopup ? 1 : 0);
    }
    if (m_pControlPopup) m_pControlPopup->UpdateShadow();
    Redraw(nullptr, TRUE);
    if (tipsShown) PostMessage(WM_TIMER, KeyboardTipTimerId, 0);
    m_bExpanding = FALSE;
}

// ---------------------------------------------------------------------------
// Tracking

BOOL CTKPopupBar::SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard)
{
    // The reference keeps the bar alive while closing drops it from its owners.
    TKHoldReference hold(this);
    if (!CTKCommandBar::SetTrackingMode(mode, selectFirst, keyboard)) return FALSE;
    CWnd* site = GetSite();
    if (mode) {
        // The system accessibility events for a menu popup mark the start and end of tracking.
        if (m_hWnd) ::NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPSTART, m_hWnd, OBJID_MENU, CHILDID_SELF);
    } else {
        if (m_hWnd) {
            ::NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPEND, m_hWnd, OBJID_MENU, CHILDID_SELF);
            GetPaintManager()->m_pShadowManager->RemoveShadow(m_hWnd);
            DestroyWindow();
        }
        // On closing, the parent's popup index is cleared and the site is told. m_pControlPopup is
        // cleared last, as GetParentCommandBar still needs it.
        if (CTKCommandBar* parent = GetParentCommandBar()) parent->SetPopupedControl(-1, FALSE);
        if (site && site->m_hWnd) site->SendMessage(TKWM_UNINITCOMMANDBAR, 0, reinterpret_cast<LPARAM>(this));
        ::Sleep(1);
        m_pControlPopup = nullptr;
    }
    if (site && site->m_hWnd) site->UpdateWindow();
    return TRUE;
}

BOOL CTKPopupBar::SetSelected(int index, int method)
{
    if (!CTKCommandBar::SetSelected(index, method)) return FALSE;
    CTKControl* hot = GetControl(m_nSelected);
    // Resting on the expand button expands the menu after a pause.
    CTKCommandBarManager* manager = GetCommandBarManager();
    // Resting on the expand button, with bShowFullAfterDelay on, starts the expand timer; any
    // other selection kills it.
    if (hot && hot->m_nId == ExpandButtonId && manager && manager->m_options.bShowFullAfterDelay)
        SetTimer(ExpandHoverTimerId, ExpandHoverDelay, nullptr);
    else
        KillTimer(ExpandHoverTimerId);
    // A control scrolled out of view comes in: one before the last visible becomes the first
    // shown, and one after becomes the last.
    if (m_bScrolling && hot && (hot->m_dwHideFlags & tkhfScroll)) {
        if (hot->m_nIndex < m_nLastVisible) {
            m_nFirstVisible = hot->m_nIndex;
            ScrollLayout(nullptr, FALSE, TRUE);
        } else {
            m_nLastVisible = hot->m_nIndex + 1;
            ScrollLayout(nullptr, TRUE, TRUE);
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Animation

int CTKPopupBar::GetAnimationType() const
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    // 5 is the value AnimatePopup also uses when it does not animate; it is returned without a
    // manager or when the popup hosts child windows.
    if (!manager || (m_hWnd && ::GetWindow(m_hWnd, GW_CHILD))) return 5;
    const int kind = manager->m_options.nAnimationType;
    if (kind != 0 && kind != 1) return kind;
    // Setting 1 picks 4, 3 or 2 at random; other nonzero settings are returned as they are; 0
    // follows the system: menu animation off gives 5, fade gives 4, else 3.
    if (kind == 1) {
        static const int kinds[] = {4, 3, 2};
        return kinds[std::rand() % 3];
    }
    BOOL animation = FALSE;
    if (!::SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &animation, 0) || !animation) return 5;
    BOOL fade = FALSE;
    if (!::SystemParametersInfoW(SPI_GETMENUFADE, 0, &fade, 0)) return 3;
    return fade ? 4 : 3;
}

void CTKPopupBar::AnimatePopup()
{
    if (!m_hWnd) return;
    CTKPaintManager* paintManager = GetPaintManager();
    CTKCommandBar* parent = GetParentCommandBar();
    // Only a popup opened by the mouse, or without a parent, animates, never while customizing or
    // with child windows; the parent's flag is cleared at the end, so it counts once.
    const BOOL animate = (!parent || parent->m_bMouseTracking) && !IsCustomizeMode() && !::GetWindow(m_hWnd, GW_CHILD);
    const int kind = animate ? GetAnimationType() : 5;
    if (kind == tkpaSlide || kind == tkpaUnfold || kind == tkpaFade) {
        // The parent and site are redrawn first, so the screen copied below shows them up to date.
        if (m_pControlPopup) {
            m_pControlPopup->RedrawParent(FALSE);
            if (parent && parent->m_hWnd) parent->UpdateWindow();
        }
        if (CWnd* site = GetSite(); site && site->m_hWnd) site->UpdateWindow();
        CRect client;
        GetClientRect(&client);
        CClientDC windowDC(this);
        CDC buffer;
        buffer.CreateCompatibleDC(&windowDC);
        CBitmap picture;
        picture.CreateCompatibleBitmap(&windowDC, client.Width(), client.Height());
        CBitmap* oldPicture = buffer.SelectObject(&picture);
        DrawCommandBar(&buffer, client);
        // The screen under the window is the first frame.
        CRect window;
        GetWindowRect(&window);
        HDC screen = ::GetDC(nullptr);
        // Mirroring is off for the copy, so a right-to-left window does not flip the screen image.
        const DWORD layout = ::GetLayout(windowDC.GetSafeHdc());
        ::SetLayout(windowDC.GetSafeHdc(), 0);
        ::BitBlt(windowDC.GetSafeHdc(), 0, 0, client.Width(), client.Height(), screen, window.left, window.top, SRCCOPY);
        ::SetLayout(windowDC.GetSafeHdc(), layout);
        ::ReleaseDC(nullptr, screen);
        paintManager->SetCommandBarRegion(this);
        paintManager->AnimatePopup(&windowDC, &buffer, client, kind);
        buffer.SelectObject(oldPicture);
    } else {
        paintManager->SetCommandBarRegion(this);
    }
    if (parent) parent->m_bMouseTracking = FALSE;
}

// ---------------------------------------------------------------------------
// Drawing

void CTKPopupBar::DrawCommandBar(CDC* dc, CRect clip)
{
    CTKCommandBar::DrawCommandBar(dc, clip);
    if (!dc) return;
    CTKPaintManager* paintManager = GetPaintManager();
    if (m_bScrolling) {
        const COLORREF color = paintManager->GetColor(COLOR_BTNTEXT);
        // Each scroll area gets a triangle: with centre (50, 10) the down one is (47, 10), (53,
        // 10), (50, 13), and the up one points to (50, 7).
        auto arrow = [&](const CRect& area, int direction) {
            if (area.IsRectEmpty()) return;
            const CPoint c = area.CenterPoint();
            POINT points[3] = {{c.x - 3, c.y}, {c.x + 3, c.y}, {c.x, c.y + 3 * direction}};
            CTKPenDC pen(dc->GetSafeHdc(), color);
            CTKBrushDC brush(dc->GetSafeHdc(), color);
            dc->Polygon(points, 3);
        };
        arrow(m_scrollDown.rect, 1);
        arrow(m_scrollUp.rect, -1);
    }
    if (m_bTearOffPopup && GetControlCount() > 0)
        paintManager->DrawTearOffGripper(dc, m_rcTearOffGripper, m_bTearOffSelected, TRUE);
    if (!m_rcResizeGripper.IsRectEmpty() && m_nResizeType)
        paintManager->DrawPopupResizeGripper(dc, m_rcResizeGripper, m_nResizeType);
}

// ---------------------------------------------------------------------------
// Messages

void CTKPopupBar::OnMouseMove(UINT flags, CPoint point)
{
    // Moves are ignored while the bar is locked.
    if (m_nLockTrack > 0) return;
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point) && m_pControlPopup) {
        CTKCommandBar* parent = m_pControlPopup->m_pParent;
        // A pointer inside the popup keeps its opening control selected on the parent bar.
        if (parent && parent->GetSelected() != m_pControlPopup->m_nIndex) parent->SetSelected(m_pControlPopup->m_nIndex, 0);
    }
    if (m_bScrolling) {
        const BOOL down = m_scrollDown.OnMouseMove(point);
        const BOOL up = m_scrollUp.OnMouseMove(point);
        // Over a scroll area any open submenu closes and the base handling is skipped.
        if (down || up) {
            SetPopupedControl(-1, FALSE);
            return;
        }
    }
    // Hovering the tear-off gripper clears the selection and starts the tear-off timer.
    if (m_bTearOffPopup && !IsCustomizeMode() && !m_bTearOffSelected && m_rcTearOffGripper.PtInRect(point)) {
        TKHoldReference hold(this);
        SetPopupedControl(-1, FALSE);
        SetSelected(-1, 0);
        m_nTearOffTimer = SetTimer(TearOffTimerId, TearOffHoverInterval, nullptr);
    }
    CTKCommandBar::OnMouseMove(flags, point);
}

int CTKPopupBar::OnMouseActivate(CWnd*, UINT, UINT)
{
    // Clicks never activate the popup, so activation stays with the frame.
    return MA_NOACTIVATE;
}

void CTKPopupBar::OnTimer(UINT_PTR id)
{
    // Each tick steps one control until the end is reached, then the timer stops.
    if (id == ScrollDownTimerId) {
        if (m_nLastVisible >= GetControlCount()) m_scrollDown.Stop();
        else {
            ++m_nLastVisible;
            ScrollLayout(nullptr, TRUE, TRUE);
        }
        return;
    }
    if (id == ScrollUpTimerId) {
        if (m_nFirstVisible > 0) {
            --m_nFirstVisible;
            ScrollLayout(nullptr, FALSE, TRUE);
        } else {
            m_scrollUp.Stop();
        }
        return;
    }
    if (id == TearOffTimerId) {
        OnTearOffTimer();
        return;
    }
    // The expand timer fires once and executes only if the expand button is still selected; the
    // reference keeps it alive while the menu is rebuilt.
    if (id == ExpandHoverTimerId) {
        KillTimer(id);
        CTKControl* hot = GetControl(m_nSelected);
        if (hot && hot->m_nId == ExpandButtonId) {
            TKHoldReference hold(hot);
            hot->OnExecute();
        }
        return;
    }
    CTKCommandBar::OnTimer(id);
}

LRESULT CTKPopupBar::OnNcActivateMessage(WPARAM wParam, LPARAM)
{
    // Activation skips the default non-client handling; deactivation goes to it.
    if (wParam) return 0;
    return Default();
}

LRESULT CTKPopupBar::OnNcCreateMessage(WPARAM, LPARAM)
{
    LRESULT result = Default();
    // With MFS_SYNCACTIVE the popup counts as active when its top-level parent is foreground, or
    // when the foreground last active popup answers FS_SYNCACTIVE; it then sends itself the
    // matching float status.
    if (GetStyle() & MFS_SYNCACTIVE) {
        CWnd* top = GetTopLevelParent();
        HWND foreground = ::GetForegroundWindow();
        BOOL active = top && top->m_hWnd == foreground;
        if (!active && top && foreground && ::GetLastActivePopup(top->m_hWnd) == foreground)
            active = ::SendMessageW(foreground, WM_FLOATSTATUS, FS_SYNCACTIVE, 0) != 0;
        SendMessage(WM_FLOATSTATUS, active ? FS_ACTIVATE : FS_DEACTIVATE, 0);
    }
    return result;
}

LRESULT CTKPopupBar::OnFloatStatus(WPARAM wParam, LPARAM)
{
    // Answers an FS_SYNCACTIVE query with 1 only when the window has MFS_SYNCACTIVE.
    return (GetStyle() & MFS_SYNCACTIVE) && (wParam & FS_SYNCACTIVE) ? 1 : 0;
}
