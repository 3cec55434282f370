// What a popup bar does beyond showing a menu: it hides rarely used controls
// until the user expands it (expand button, a pause, the Down key), lets the
// user drag it out by its tear-off caption as a floating tool bar, resizes
// around a resizable gallery by its gripper; and the popup tool bar.
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/themes/PaintManager.h"
#include "toolkit/tooltips/ToolTipContext.h"

#include <algorithm>

IMPLEMENT_DYNCREATE_NESTED(CTKPopupBar, CControlExpandButton, CTKControlButton)
IMPLEMENT_SERIAL(CTKPopupToolBar, CTKPopupBar, VERSIONABLE_SCHEMA | 38)

// ---------------------------------------------------------------------------
// The expand button

CTKPopupBar::CControlExpandButton::CControlExpandButton()
{
    m_nType = tkctButton;
    m_dwFlags = 0x5A;
}

CSize CTKPopupBar::CControlExpandButton::GetSize(CDC* dc)
{
    return GetPaintManager()->DrawSpecialControl(dc, tkscExpandItem, nullptr, m_pParent, FALSE, nullptr);
}

void CTKPopupBar::CControlExpandButton::Draw(CDC* dc)
{
    GetPaintManager()->DrawSpecialControl(dc, tkscExpandItem, this, m_pParent, TRUE, nullptr);
}

void CTKPopupBar::CControlExpandButton::OnExecute()
{
    if (auto* popup = DYNAMIC_DOWNCAST(CTKPopupBar, m_pParent)) popup->ExpandBar();
}

// ---------------------------------------------------------------------------
// Rarely used controls

void CTKPopupBar::UpdateRarelyUsedControls()
{
    // Works out which controls a collapsed menu hides. Each control's m_bExpandHidden records
    // whether it is rarely used and otherwise visible, while the tkhfExpand bit in its hide flags
    // is what actually hides it. m_bCollapsed ends TRUE only when at least one control got that
    // bit.
    CTKCommandBarManager* manager = GetCommandBarManager();
    // Without a manager nothing is changed, and the flags keep whatever they held before.
    if (!manager) return;
    const int n = GetControlCount();
    // The full-menus option removes all expand hiding and marks the bar as expanded, so ExpandBar
    // later returns at once.
    if (manager->m_options.bAlwaysShowFullMenus) {
        for (int i = 0; i < n; ++i) {
            CTKControl* control = GetControl(i);
            control->m_bExpandHidden = FALSE;
            control->m_dwHideFlags &= ~static_cast<DWORD>(tkhfExpand);
        }
        m_bExpanded = TRUE;
        m_bCollapsed = FALSE;
        return;
    }
    m_bCollapsed = FALSE;
    BOOL commonVisible = FALSE;
    for (int i = 0; i < n; ++i) {
        CTKControl* control = GetControl(i);
        // Visibility is tested while ignoring scroll and expand hiding, so a control hidden by an
        // earlier collapse still counts as visible here.
        const BOOL visible = control->IsVisible(tkhfScroll | tkhfExpand);
        if (manager->IsControlRarelyUsed(control)) {
            control->m_bExpandHidden = visible;
        } else {
            control->m_bExpandHidden = FALSE;
            control->m_dwHideFlags &= ~static_cast<DWORD>(tkhfExpand);
            // The expand button itself never counts as a visible common control. For example, a
            // menu of three rarely used controls plus the expand button leaves commonVisible
            // FALSE, so the second pass hides nothing and m_bCollapsed stays FALSE.
            if (control->m_nId != ExpandButtonId && visible) commonVisible = TRUE;
        }
    }
    // A menu that would show only rarely used controls shows them all.
    for (int i = 0; i < n; ++i) {
        CTKControl* control = GetControl(i);
        control->m_dwHideFlags &= ~static_cast<DWORD>(tkhfExpand);
        // Once the bar is expanded, nothing is hidden. m_bExpandHidden is still kept, so a later
        // pass after m_bExpanded is cleared can collapse again.
        if (control->m_bExpandHidden && !m_bExpanded && commonVisible) {
            control->m_dwHideFlags |= tkhfExpand;
            m_bCollapsed = TRUE;
        }
    }
}

CTKControl* CTKPopupBar::FindExpandButton(BOOL create)
{
    // Looks the button up by ExpandButtonId. It is added at the end only when `create` is TRUE;
    // otherwise a missing button gives null.
    CTKControl* button = m_pControls->FindControl(ExpandButtonId);
    if (!button && create)
        button = m_pControls->AddWithId(new CControlExpandButton, ExpandButtonId, L"", -1, TRUE);
    return button;
}

void CTKPopupBar::ExpandBar()
{
    // Does nothing when the bar is already expanded or nothing is hidden.
    if (m_bExpanded || !m_bCollapsed) return;
    TKHoldReference hold(this);
    if (m_pToolTipContext) m_pToolTipContext->CancelToolTips();
    // m_bExpanded is set before the layout is recalculated; UpdateRarelyUsedControls hides nothing
    // once it is TRUE.
    m_bExpanding = m_bExpanded = TRUE;
    // Closes any open sub-popup and clears the selection before the controls move in the new
    // layout.
    SetPopupedControl(-1, FALSE);
    SetSelected(-1, 0);
    OnRecalcLayout();
    CTKMouseManager* mouse = GetThreadMouseManager();
    // Sets the thread mouse manager's flags for expanded menus and for skipping the next
    // button-up.
    mouse->m_bExpandedMenus = TRUE;
    mouse->m_bSkipNextButtonUp = TRUE;
}

BOOL CTKPopupBar::OnHookKeyDown(UINT key, LPARAM flags)
{
    // While a tear-off or resize drag loop runs (set by RunMouseLoop), keys are not processed.
    if (m_bInDragLoop) return StopAsking;
    // Down from the last shown control, or Ctrl+Down, expands first.
    if (key == VK_DOWN && m_bCollapsed && m_hWnd && m_nLockTrack <= 0 && !IsCustomizeMode()) {
        // GetKeyState is negative while Ctrl is held. Otherwise the bar expands when the next
        // navigable control is not after the selection, that is, navigation would wrap. For
        // example, with control 4 selected and the next navigable being 0, 0 <= 4 expands. The key
        // then goes on to normal handling either way.
        if (::GetKeyState(VK_CONTROL) < 0 || m_pControls->FindNextNavigable(m_nSelected, 1, TRUE, FALSE, TRUE) <= m_nSelected) ExpandBar();
    }
    return CTKCommandBar::OnHookKeyDown(key, flags);
}

// ---------------------------------------------------------------------------
// Tear-off

void CTKPopupBar::SetTearOffPopup(LPCWSTR caption, UINT barId, int width)
{
    // A null caption becomes empty. ShowTornOff uses the id to find an existing bar, and the width
    // becomes a new bar's MRU width.
    m_bTearOffPopup = TRUE;
    m_strTearOffCaption = caption ? caption : L"";
    m_nTearOffId = barId;
    m_nTearOffWidth = width;
}

void CTKPopupBar::SetTornOffBar(CTKToolBar* bar)
{
    // References the new bar before releasing the old one. Passing null just drops the current
    // reference.
    if (bar == m_pTearOffBar) return;
    if (bar) bar->InternalAddRef();
    CTKToolBar* old = m_pTearOffBar;
    m_pTearOffBar = bar;
    if (old) old->InternalRelease();
}

void CTKPopupBar::OnTearOffTimer()
{
    // Polls the cursor against the tear-off gripper to keep its highlight current. Once the cursor
    // is outside and no drag is running, the timer is killed and m_nTearOffTimer is reset to 0.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const BOOL over = m_rcTearOffGripper.PtInRect(cursor);
    if (!m_bTearOffSelected && over) {
        m_bTearOffSelected = TRUE;
        Redraw(nullptr, TRUE);
    } else if (!over && !m_bTearOffDragging) {
        if (m_bTearOffSelected) {
            m_bTearOffSelected = FALSE;
            Redraw(nullptr, TRUE);
        }
        KillTimer(TearOffTimerId);
        m_nTearOffTimer = 0;
    }
}

template <class Loop>
void CTKPopupBar::RunMouseLoop(Loop loop)
{
    // Uses the manager's mouse manager, or the thread's when there is no manager. Its lock count
    // and m_bInDragLoop are raised for exactly the duration of `loop`, with the bar held so the
    // loop cannot free it.
    CTKCommandBarManager* manager = GetCommandBarManager();
    CTKMouseManager* mouse = manager ? manager->GetMouseManager() : GetThreadMouseManager();
    TKHoldReference hold(this);
    ++mouse->m_nLock;
    m_bInDragLoop = TRUE;
    loop();
    m_bInDragLoop = FALSE;
    --mouse->m_nLock;
    CTKMouseManager::s_ptLastMouse = CPoint(-1, -1);
    POINT cursor;
    if (::GetCursorPos(&cursor)) ::SetCursorPos(cursor.x, cursor.y);
}

void CTKPopupBar::OnLButtonDown(UINT flags, CPoint point)
{
    // A press on the tear-off gripper starts the tear-off drag, except in customize mode. Size-all
    // is the cursor for the whole drag.
    if (m_bTearOffPopup && !IsCustomizeMode() && m_rcTearOffGripper.PtInRect(point)) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
        RunMouseLoop([this] {
            m_bTearOffDragging = TRUE;
            TrackTearOff();
            m_bTearOffDragging = FALSE;
        });
        return;
    }
    // Otherwise a press on the resize gripper starts resizing; every other press goes to the base
    // bar.
    if (HitTestGripper(point)) {
        RunMouseLoop([this] { TrackResize(); });
        return;
    }
    CTKCommandBar::OnLButtonDown(flags, point);
}

void CTKPopupBar::TrackTearOff()
{
    // The gripper is converted to screen coordinates because the loop compares it with msg.pt,
    // which is in screen coordinates.
    CRect caption = m_rcTearOffGripper;
    ClientToScreen(&caption);
    SetTornOffBar(nullptr);
    BOOL inside = TRUE;
    HWND capture = ::GetCapture();
    // Gives up without a window, or when another window holds the capture.
    if (!m_hWnd || (capture && capture != m_hWnd)) return;
    TKHoldReference hold(this);
    CTKCommandBarManager* manager = GetCommandBarManager();
    TKHoldReference holdManager(manager);
    SetCapture();
    CRect zone = caption;
    // The pointer counts as inside while it is within TearOffDistance of the caption on every
    // side; leaving that zone tears the bar off.
    zone.InflateRect(TearOffDistance, TearOffDistance);
    CPoint last(-1, -1);
    {
        TKTrackingMessageLoop loop(m_hWnd);
        MSG msg;
        while (loop.Next(msg)) {
            // Button-up and Escape end the drag. Other keys are swallowed, and mouse moves are
            // handled here rather than dispatched.
            if (msg.message == WM_LBUTTONUP) break;
            if (msg.message == WM_KEYDOWN) {
                if (msg.wParam == VK_ESCAPE) break;
                continue;
            }
            if (msg.message == WM_MOUSEMOVE) {
                const CPoint point(msg.pt);
                if (point == last) continue;
                last = point;
                const BOOL now = point.x >= zone.left && point.x <= zone.right && point.y >= zone.top &&
                                 point.y <= zone.bottom;
                // ShowTornOff runs only when the pointer crosses the zone's edge, not on every
                // move.
                if (now != inside) {
                    inside = now;
                    ShowTornOff(inside, point.x, point.y);
                }
                // The torn-off bar follows the pointer, centred horizontally with its top 10 px
                // above it. For example, a bar 200 wide with the pointer at (500,300) is placed at
                // (400,290).
                if (m_pTearOffBar && m_pTearOffBar->m_hWnd)
                    m_pTearOffBar->SetWindowPos(nullptr, point.x - m_szTearOffBar.cx / 2, point.y - 10,
                                                m_szTearOffBar.cx, m_szTearOffBar.cy,
                                                SWP_NOZORDER | SWP_NOACTIVATE);
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    // A bar still out when the loop ends stays floating, and the popups close. If the pointer came
    // back inside, m_pTearOffBar is already null and the popup stays open.
    const BOOL tornOff = m_pTearOffBar != nullptr;
    SetTornOffBar(nullptr);
    if (tornOff && manager) manager->CloseTrackedPopups();
}

void CTKPopupBar::ShowTornOff(BOOL inside, int x, int y)
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (!manager || !m_hWnd) return;
    // The popup is shown, without activation, exactly when the pointer is inside the zone; the
    // torn-off bar is its opposite.
    ShowWindow(inside ? SW_SHOWNA : SW_HIDE);
    if (inside) {
        if (m_pTearOffBar) {
            // Held while hidden, because dropping this popup's reference could otherwise free the
            // bar during SetVisible.
            TKHoldReference hold(m_pTearOffBar);
            m_pTearOffBar->SetVisible(FALSE);
            SetTornOffBar(nullptr);
        }
        return;
    }
    if (!m_pTearOffBar) {
        // An existing bar with the tear-off id is reused: it is floated, shown and the frame laid
        // out again. Only when none exists is a new tool bar built.
        if (auto* bar = DYNAMIC_DOWNCAST(CTKToolBar, manager->FindBarById(m_nTearOffId))) {
            SetTornOffBar(bar);
            bar->SetPosition(tkbpFloating);
            bar->SetVisible(TRUE);
            manager->RecalcFrameLayout();
        } else {
            bar = manager->AddToolBar(m_strTearOffCaption, m_nTearOffId, TRUE);
            if (!bar) return;
            SetTornOffBar(bar);
            bar->m_nMRUWidth = m_nTearOffWidth;
            // The new bar gets a clone of every control except the expand button. Scroll and
            // expand hide flags are cleared, so rarely used controls show on the bar too.
            for (int i = 0; i < GetControlCount(); ++i) {
                CTKControl* control = GetControl(i);
                if (control->m_nId == ExpandButtonId) continue;
                if (CTKControl* copy = bar->GetControls()->AddClone(control, -1, FALSE))
                    copy->m_dwHideFlags &= ~static_cast<DWORD>(tkhfScroll | tkhfExpand);
            }
        }
    }
    CTKToolBar* bar = m_pTearOffBar;
    TKHoldReference hold(bar);
    if (CWnd* site = manager->GetSite(); site && site->m_hWnd)
        site->SendMessage(TKWM_TEAROFFDONE, reinterpret_cast<WPARAM>(bar), reinterpret_cast<LPARAM>(this));
    if (!bar->m_hWnd) return;
    // The committed size at the MRU width is kept in m_szTearOffBar, which TrackTearOff uses to
    // move the bar as the pointer moves.
    m_szTearOffBar = bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    bar->SetWindowPos(nullptr, x - m_szTearOffBar.cx / 2, y - 10, m_szTearOffBar.cx, m_szTearOffBar.cy,
                      SWP_NOZORDER | SWP_NOACTIVATE);
    bar->OnIdleUpdateCmdUI(TRUE, 0);
    bar->Redraw(nullptr, TRUE);
}

// ---------------------------------------------------------------------------
// Resize gripper

CTKControl* CTKPopupBar::FindResizableControl() const
{
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* control = GetControl(i);
        // Only the first visible gallery is considered. If it does not allow resizing, the result
        // is null even when a later gallery would.
        if (control->m_nType == tkctGallery && control->IsVisible()) return control->IsCustomizeResizeAllow() ? control : nullptr;
    }
    return nullptr;
}

void CTKPopupBar::ShowGripper(BOOL show)
{
    if (show) m_dwStyle |= tkbsGripper;
    else m_dwStyle &= ~tkbsGripper;
}

BOOL CTKPopupBar::HitTestGripper(CPoint point) const
{
    // m_nResizeType is 0 with no gripper. TrackResize reads bit 1 as width and bit 2 as height.
    // For example, with width resizing, a strip 10 high ending at x=300 is hit only from x=290.
    if (!m_nResizeType || !m_rcResizeGripper.PtInRect(point)) return FALSE;
    // Height only: the whole strip; otherwise the square at its end.
    return m_nResizeType == 2 || point.x >= m_rcResizeGripper.right - m_rcResizeGripper.Height();
}

BOOL CTKPopupBar::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (hitTest == HTCLIENT && HitTestGripper(cursor)) {
        // Height-only shows a vertical cursor. Otherwise the diagonal cursor is mirrored under
        // right-to-left layout.
        LPCWSTR shape = m_nResizeType == 2 ? IDC_SIZENS : IsLayoutRTL() ? IDC_SIZENESW : IDC_SIZENWSE;
        ::SetCursor(::LoadCursorW(nullptr, shape));
        return TRUE;
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CTKPopupBar::TrackResize()
{
    HWND capture = ::GetCapture();
    // Gives up without a window, or when another window holds the capture.
    if (!m_hWnd || (capture && capture != m_hWnd)) return;
    CTKControl* gallery = FindResizableControl();
    if (!gallery) return;
    TKHoldReference hold(this);
    TKHoldReference holdGallery(gallery);
    // The starting width and height are kept so Escape can restore them. keptWidth may be 0 for an
    // automatic width.
    const int keptHeight = gallery->GetRect().Height();
    const int keptWidth = gallery->m_nWidth;
    const int minWidth = gallery->GetCustomizeMinWidth();
    const int minHeight = gallery->GetCustomizeMinHeight();
    const int type = m_nResizeType;
    const BOOL rtl = IsLayoutRTL();
    SetPopupedControl(-1, FALSE);
    SetSelected(-1, 0);
    SetCapture();
    CPoint last;
    ::GetCursorPos(&last);
    // An automatic width grows from the width shown.
    int width = keptWidth > 0 ? keptWidth : gallery->GetRect().Width();
    int height = keptHeight;
    {
        TKTrackingMessageLoop loop(m_hWnd);
        MSG msg;
        while (loop.Next(msg)) {
            if (msg.message == WM_LBUTTONUP) break;
            if (msg.message == WM_KEYDOWN) {
                if (msg.wParam != VK_ESCAPE) continue;
                gallery->SetWidth(keptWidth);
                gallery->SetHeight(keptHeight);
                UpdatePopupSize();
                break;
            }
            if (msg.message == WM_MOUSEMOVE) {
                const CPoint point(msg.pt);
                if (point == last) continue;
                // Sizes accumulate pointer deltas. Under right-to-left layout, moving left widens:
                // from 200, moving 15 px left gives 215.
                height += point.y - last.y;
                width += rtl ? last.x - point.x : point.x - last.x;
                last = point;
                // Only the value applied is clamped to the minimum, not the accumulator. After
                // dragging below the minimum, the pointer must come back past it before the
                // gallery grows again.
                if (type & 1) gallery->SetWidth(std::max(width, minWidth));
                if (type & 2) gallery->SetHeight(std::max(height, minHeight));
                UpdatePopupSize();
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CTKPopupBar::UpdatePopupSize()
{
    // Works only with a window, while tracking and outside dynamic layout.
    if (m_bDynamicLayout || !m_hWnd || !m_nTrackingMode) return;
    const CSize size = CalcDynamicLayout(0, 0);
    CRect window;
    GetWindowRect(&window);
    // Right-to-left keeps the right edge in place; otherwise the top-left corner stays put.
    const CRect rect = IsLayoutRTL() ? CRect(window.right - size.cx, window.top, window.right, window.top + size.cy)
                                     : CRect(window.TopLeft(), size);
    if (rect == window) {
        Redraw(nullptr, TRUE);
        return;
    }
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (manager && manager->GetKeyboardTipBar()) manager->HideKeyboardTips();
    // The window region is cleared before the move and rebuilt after it. The shadows are shifted
    // by the change in size.
    SetWindowRgn(nullptr, FALSE);
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                 SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    CTKPaintManager* paintManager = GetPaintManager();
    paintManager->SetCommandBarRegion(this);
    paintManager->m_pShadowManager->OffsetShadows(m_hWnd, rect.Width() - window.Width(),
                                                  rect.Height() - window.Height());
    Redraw(nullptr, TRUE);
}

// ---------------------------------------------------------------------------
// The popup tool bar

CTKPopupToolBar::CTKPopupToolBar()
{
    m_barType = tkbtNormal;
}

CSize CTKPopupToolBar::CalcDynamicLayout(int, DWORD)
{
    // Ignores both arguments and always lays out with 0 and 0.
    return CTKPopupBar::CalcDynamicLayout(0, 0);
}

CTKCommandBar* CTKPopupToolBar::Clone(BOOL recursive)
{
    auto* clone = new CTKPopupToolBar;
    // The manager is set before Copy, so the copy is made into a bar that already has its manager.
    clone->SetCommandBarManager(GetCommandBarManager());
    clone->Copy(this, recursive);
    return clone;
}
