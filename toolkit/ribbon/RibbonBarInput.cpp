// The ribbon's mouse and keyboard: the caption it draws for its frame is hit
// tested here and handed to the frame (drag, double-click, system menu,
// sizing), presses and double-clicks on the tab row select and minimise,
// the groups row highlights the group under the pointer, and Alt, the
// quick-access digits and the tab mnemonics reach the ribbon's commands.
#include "toolkit/ribbon/RibbonBar.h"

#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/common/WinThemeWrapper.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroupControlPopup.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/tooltips/ToolTipContext.h"

#include <windowsx.h>

namespace {

// The frame's menu-popup message: opens its system menu at the point.
const UINT kPopupSystemMenu = 0x313;

// HTLEFT through HTBOTTOMRIGHT are the border codes the frame sizes by. HTCAPTION, HTSYSMENU and 0
// fall outside this range.
BOOL IsSizingCode(int code)
{
    return code >= HTLEFT && code <= HTBOTTOMRIGHT;
}

}  // namespace

// ---------------------------------------------------------------------------
// Caption hit test

HWND CTKRibbonBar::GetFrameWindow() const
{
    // When the ribbon draws the frame this is the hooked frame, otherwise the site's window. It is
    // null when neither exists.
    if (m_pFrameHook) return m_pFrameHook->m_hwndFrame;
    CWnd* site = GetSite();
    return site ? site->GetSafeHwnd() : nullptr;
}

LPARAM CTKRibbonBar::ScreenLParam(CPoint point) const
{
    // Non-client mouse messages carry screen coordinates, so the client point is converted before
    // packing. Without a window it is packed unconverted.
    if (m_hWnd) ::ClientToScreen(m_hWnd, &point);
    return MAKELPARAM(point.x, point.y);
}

int CTKRibbonBar::HitTestCaption(CPoint point) const
{
    // Zero means no caption part. The caption only belongs to the frame while a frame hook draws
    // it, and customize mode keeps every click for the bar.
    if (IsCustomizeMode() || !m_pFrameHook) return 0;
    HWND frame = m_pFrameHook->m_hwndFrame;
    const DWORD style = frame ? static_cast<DWORD>(::GetWindowLongPtrW(frame, GWL_STYLE)) : 0;
    if (m_rcCaption.PtInRect(point)) {
        // Controls and context headers that sit in the caption keep their own clicks.
        if (m_pControls->HitTest(point) || m_arrContextHeaders.HitTest(point)) return 0;
        // The top five pixels act as the top sizing border, but only for a resizable frame that is
        // not maximised.
        if (point.y < m_rcCaption.top + 5 && (style & WS_THICKFRAME) && !::IsZoomed(frame)) return HTTOP;
        // A round system button leaves no system-menu strip, so the whole caption drags.
        if (m_pControlSystemButton && CTKRibbonPaintManager::IsRoundSystemButton(m_pControlSystemButton))
            return HTCAPTION;
        // The left strip is the small-icon width plus 7 pixels; with a 16-pixel icon, x below 23
        // opens the system menu.
        if (point.x < ::GetSystemMetrics(SM_CXSMICON) + 7 && (style & WS_SYSMENU)) return HTSYSMENU;
        return HTCAPTION;
    }
    // Empty tab-row space of a flat frame belongs to the caption too.
    CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
    CTKRibbonControlTab* strip = GetControlTab();
    if (m_bTabsVisible && ribbon && ribbon->m_nFlatFrame && point.y >= m_rcTabControl.top &&
        point.y < m_rcTabControl.bottom) {
        CTKControl* control = m_pControls->HitTest(point);
        // Only the strip itself may lie under the point. Any other control keeps the click.
        if (control && control != strip) return 0;
        // Tabs and the strip's navigate buttons keep their clicks, so only empty strip space drags
        // the frame.
        if (strip && (strip->HitTest(point) || strip->HitTestNavigateButton(point, FALSE))) return 0;
        return HTCAPTION;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Messages

BOOL CTKRibbonBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The point is only meaningful for the mouse messages; the other cases ignore it.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    LRESULT result = 0;
    BOOL taken = FALSE;
    switch (message) {
    case WM_NCHITTEST:
        if (IsDwmEnabled()) {
            // The system's caption buttons on the glass answer for themselves.
            CTKWinThemeWrapper dwm;
            LRESULT code = 0;
            if (dwm.DwmDefWindowProc(m_pFrameHook->m_hwndFrame, message, wParam, lParam, &code) &&
                (code == HTMINBUTTON || code == HTMAXBUTTON || code == HTCLOSE || code == HTHELP)) {
                // HTTRANSPARENT passes the hit test to the frame beneath, so the buttons the
                // system draws on the glass keep working.
                result = HTTRANSPARENT;
                taken = TRUE;
            }
        }
        break;
    case WM_SETCURSOR: {
        // WM_SETCURSOR carries no point, so the cursor position is read and made client-relative.
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        const int code = HitTestCaption(cursor);
        HWND frame = GetFrameWindow();
        if (IsSizingCode(code) && frame) {
            // The sizing code goes in the low word, so the frame sets the matching resize cursor;
            // the mouse message in the high word is kept.
            result = ::SendMessageW(frame, WM_SETCURSOR, reinterpret_cast<WPARAM>(frame), MAKELPARAM(code, HIWORD(lParam)));
            taken = TRUE;
        }
        break;
    }
    case WM_LBUTTONDOWN:
        taken = OnRibbonLButtonDown(point);
        break;
    case WM_LBUTTONDBLCLK:
        taken = OnRibbonLButtonDblClk(point);
        break;
    case WM_RBUTTONDOWN:
        taken = OnRibbonRButtonDown(point);
        break;
    case WM_RBUTTONUP:
        taken = OnRibbonRButtonUp(point);
        break;
    case WM_MOUSEMOVE:
        OnRibbonMouseMove(point);
        break;
    case WM_MOUSELEAVE:
        OnRibbonMouseLeave();
        break;
    case WM_SHOWWINDOW:
        // The frame is refreshed only when the new visibility differs from the current WS_VISIBLE
        // style.
        if (m_pFrameHook && (wParam != 0) != ((GetStyle() & WS_VISIBLE) != 0)) m_pFrameHook->RefreshFrame();
        break;
    case WM_SYSCOLORCHANGE:
        if (CTKRibbonPaintManager* ribbon = GetRibbonPaintManager()) {
            ribbon->RefreshMetrics();
            if (CTKTabPaintManager* tabs = ribbon->GetTabPaintManager()) tabs->RefreshMetrics();
        }
        break;
    case WM_CREATE: {
        // The command bar's creation, then the menu bar's hold on the frame
        // (its Alt key comes here).
        const BOOL done = CTKMenuBar::OnWndMsg(message, wParam, lParam, pResult);
        // A WM_CREATE result of -1 aborts creation, so the bar attaches only when creation went
        // on. A null pResult also attaches.
        if (!pResult || *pResult != -1) AttachToFrame();
        return done;
    }
    default:
        break;
    }
    // Messages handled here still pass through the tooltip filter, so tooltips see the mouse, and
    // then report TRUE with this method's result.
    if (!taken) return CTKMenuBar::OnWndMsg(message, wParam, lParam, pResult);
    if (m_pToolTipContext) m_pToolTipContext->FilterToolTipMessageEx(this, message, wParam, lParam);
    if (pResult) *pResult = result;
    return TRUE;
}

BOOL CTKRibbonBar::IsPopupTracked() const
{
    CTKMouseManager* mouse = GetThreadMouseManager();
    if (!mouse) return FALSE;
    const CTKMouseManager::CTrackArray& tracked = mouse->GetTrackArray();
    // Any tracked entry other than the ribbon itself counts as an open popup. An empty array, or
    // one holding only this bar, gives FALSE.
    for (INT_PTR i = 0; i < tracked.GetSize(); ++i)
        if (tracked[i] != this) return TRUE;
    return FALSE;
}

void CTKRibbonBar::CloseTrackedPopups()
{
    // The manager closes popups when there is one; otherwise the thread's mouse manager sends
    // track-lost to its tracked windows.
    if (CTKCommandBarManager* manager = GetCommandBarManager()) manager->CloseTrackedPopups();
    else if (CTKMouseManager* mouse = GetThreadMouseManager()) mouse->SendTrackLostRecurse();
}

BOOL CTKRibbonBar::OnRibbonLButtonDown(CPoint point)
{
    TKHoldReference hold(this);
    CTKRibbonControlTab* strip = GetControlTab();
    CTKTabManagerItem* hitTab = strip && m_bTabsVisible ? strip->HitTest(point) : nullptr;
    const BOOL selectedHit = hitTab && hitTab == GetSelectedTab();
    // This records whether the press hit the tab that was already selected. It does not count
    // while minimised with the strip's popup closed, or in customize mode. The double-click
    // handler reads it.
    m_bTabsSelectedClick =
        selectedHit && !(m_bMinimized && !(strip && strip->GetPopuped())) && !IsCustomizeMode();

    if (!IsCustomizeMode()) {
        if (CTKRibbonTabContextHeader* header = m_arrContextHeaders.HitTest(point)) {
            // A context header click selects the header's first tab and is consumed even without a
            // tab manager.
            if (header->m_pFirstTab && m_pTabManager) m_pTabManager->SetSelectedItem(header->m_pFirstTab);
            return TRUE;
        }
    }

    const int code = HitTestCaption(point);
    if (code) {
        // Popups are closed and the bar repainted first, because the frame's default handling of a
        // non-client press can start its own move or size loop.
        CloseTrackedPopups();
        UpdateWindow();
        HWND frame = GetFrameWindow();
        if (!frame) return TRUE;
        if (code == HTSYSMENU) {
            ::SendMessageW(frame, kPopupSystemMenu, 0, ScreenLParam(CPoint(0, m_rcCaption.bottom)));
        } else if (code == HTCAPTION || (IsSizingCode(code) && !::IsZoomed(frame))) {
            ::DefWindowProcW(frame, WM_NCLBUTTONDOWN, code, ScreenLParam(point));
        }
        return TRUE;
    }

    // A press on the tab row while backstage is shown ends tracking. When minimised the press
    // stops here.
    if (point.y >= m_rcTabControl.top && point.y < m_rcTabControl.bottom && IsBackstageVisible()) {
        CloseTrackedPopups();
        SetTrackingMode(FALSE, TRUE, FALSE);
        if (m_bMinimized) return TRUE;
    }
    // A hit on the selected tab is not passed to the strip, so the press stays available for the
    // selected-tab double-click.
    if (strip && m_bTabsVisible && !selectedHit && m_hWnd && strip->GetRect().PtInRect(point)) {
        // The strip's own click handling: tabs and its scroll buttons.
        if (strip->PerformClick(m_hWnd, point)) return TRUE;
    }
    if (IsCustomizeMode()) {
        // Empty group space: the group becomes the one customised.
        CTKRibbonGroup* group = HitTestGroup(point);
        CTKControl* under = m_pControls->HitTest(point);
        CTKCommandBarManager* manager = GetCommandBarManager();
        if (group && manager && (!under || under->m_pRibbonGroup != group)) {
            manager->SetCustomizeGroup(group);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CTKRibbonBar::OnRibbonLButtonDblClk(CPoint point)
{
    TKHoldReference hold(this);
    int code = HitTestCaption(point);
    // With a frame hook, double-clicking a context header acts like double-clicking the caption.
    if (!code && m_pFrameHook && !IsCustomizeMode() && m_arrContextHeaders.HitTest(point)) code = HTCAPTION;
    if (code == HTCAPTION || code == HTSYSMENU) {
        if (HWND frame = GetFrameWindow()) ::DefWindowProcW(frame, WM_NCLBUTTONDBLCLK, code, ScreenLParam(point));
        return TRUE;
    }
    CTKRibbonControlTab* strip = GetControlTab();
    CTKTabManagerItem* hitTab = strip && m_bTabsVisible ? strip->HitTest(point) : nullptr;
    // Example: a first click on the already selected tab sets the flag, so the double-click
    // minimises. A first click that selected another tab leaves the flag FALSE, so nothing
    // minimises; setting it TRUE lets the next double-click minimise. When already minimised, a
    // double-click restores.
    if (hitTab && hitTab == GetSelectedTab() && m_bAllowMinimize && !IsCustomizeMode()) {
        // Minimises only when the first click already hit the selected tab
        // (a first click that selected it does not count).
        if (m_bMinimized) SetMinimized(FALSE);
        else if (m_bTabsSelectedClick) SetMinimized(TRUE);
        m_bTabsSelectedClick = TRUE;
        return TRUE;
    }
    return FALSE;
}

BOOL CTKRibbonBar::OnRibbonRButtonDown(CPoint point)
{
    // In customize mode right presses go to the base menu bar.
    if (IsCustomizeMode()) return FALSE;
    TKHoldReference hold(this);
    // Selection method 1 is the value ActivateTabFromKeyboard sets, so tracking started that way
    // ends on a right press.
    if (m_nTrackingMode && m_nSelectionMethod == 1) SetTrackingMode(FALSE, TRUE, FALSE);
    // The press on the caption is consumed here, and the system menu opens on release in
    // OnRibbonRButtonUp.
    if (HitTestCaption(point)) return TRUE;
    if (CTKControl* control = m_pControls->HitTest(point)) {
        // The hold keeps the control alive through its own handler.
        TKHoldReference holdControl(control);
        control->OnRButtonDown(point);
    }
    return TRUE;
}

BOOL CTKRibbonBar::OnRibbonRButtonUp(CPoint point)
{
    const int code = HitTestCaption(point);
    // Only the caption and system-menu parts open the system menu, placed at the pointer.
    if (code != HTCAPTION && code != HTSYSMENU) return FALSE;
    CloseTrackedPopups();
    if (HWND frame = GetFrameWindow()) ::SendMessageW(frame, kPopupSystemMenu, 0, ScreenLParam(point));
    return TRUE;
}

void CTKRibbonBar::OnRibbonMouseMove(CPoint point)
{
    if (!m_hWnd) return;
    CTKMouseManager* mouse = GetThreadMouseManager();
    const BOOL popupTracked = IsPopupTracked();
    CWnd* top = GetTopLevelParent();
    const BOOL active = top && top->m_hWnd == ::GetActiveWindow();
    CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
    // Group hot tracking runs only with no popup open, the top-level window active, the mouse
    // unlocked, no control popped up, and the paint manager allowing it.
    if (!popupTracked && active && !IsMouseLocked() && m_nPopuped == -1 && ribbon && ribbon->m_bHotTrackingGroups) {
        CTKRibbonGroup* group = HitTestGroup(point);
        SetHighlightedGroup(group);
        // Asking for a leave notice lets OnRibbonMouseLeave clear the group highlight.
        if (group && mouse) mouse->TrackMouseLeave(m_hWnd);
    }
    // Inside the strip the bar's control handling moves the hot tab; out
    // of it the hot tab goes.
    CTKRibbonControlTab* strip = GetControlTab();
    if (strip && !popupTracked && !strip->GetRect().PtInRect(point) && strip->GetHighlightedItem())
        strip->PerformMouseMove(m_hWnd, point);
}

void CTKRibbonBar::OnRibbonMouseLeave()
{
    CTKRibbonControlTab* strip = GetControlTab();
    if (strip && strip->GetHighlightedItem()) {
        // The hot tab is cleared directly, then only the strip's rectangle is redrawn.
        strip->m_pHighlighted = nullptr;
        const CRect rect = strip->GetRect();
        Redraw(&rect, TRUE);
    }
    SetHighlightedGroup(nullptr);
}

// ---------------------------------------------------------------------------
// Tracking and enabled states

BOOL CTKRibbonBar::SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard)
{
    const int before = m_nTrackingMode;
    CTKRibbonControlTab* strip = GetControlTab();
    // The hot tab is dropped before the base changes mode, so it is not drawn hot in the new mode.
    if (strip && strip->GetHighlightedItem()) {
        strip->m_pHighlighted = nullptr;
        strip->RedrawControl(nullptr, FALSE);
    }
    // The group highlight goes whenever the mode changes, and on every entry into tracking.
    if (mode != before || mode) SetHighlightedGroup(nullptr);
    const BOOL changed = CTKMenuBar::SetTrackingMode(mode, selectFirst, keyboard);
    // Only when tracking ends does an open system-button popup get closed.
    if (!mode && before) {
        auto* system = DYNAMIC_DOWNCAST(CTKControlPopup, m_pControlSystemButton);
        if (system && system->GetPopuped()) system->OnSetPopup(FALSE);
    }
    return changed;
}

int CTKRibbonBar::IsControlEnabled(const CTKControl* control) const
{
    // -1 is returned whenever backstage is hidden or the control is null. While backstage shows,
    // the quick-access buttons and group popups give FALSE.
    if (!IsBackstageVisible() || !control) return -1;
    if (control == m_pControlQuickAccess || control == m_pControlQuickAccessMore ||
        control->IsKindOf(RUNTIME_CLASS(CTKRibbonGroupControlPopup)))
        return FALSE;
    // The system button, caption buttons and manually updated controls return -1 while backstage
    // shows. Every other control gives FALSE.
    if (control == m_pControlSystemButton || control->IsKindOf(RUNTIME_CLASS(CTKRibbonBarControlCaptionButton)) ||
        (control->GetFlags() & tkcfManualUpdate))
        return -1;
    return FALSE;
}

// ---------------------------------------------------------------------------
// Tooltips

INT_PTR CTKRibbonBar::OnToolHitTest(CPoint point, TOOLINFOW* info) const
{
    CTKRibbonControlTab* strip = GetControlTab();
    if (strip && m_bTabsVisible && m_hWnd && strip->GetRect().PtInRect(point)) {
        // Strip tooltips are tried first; -1 from the strip falls through to the base.
        const INT_PTR hit = strip->PerformToolHitTest(m_hWnd, point, info);
        if (hit != -1) return hit;
    }
    const INT_PTR hit = CTKMenuBar::OnToolHitTest(point, info);
    if (hit != -1 && info) {
        CTKControl* control = m_pControls->HitTest(point);
        // A tooltip for a control inside a group takes the whole groups area as its rectangle.
        if (control && control->m_pRibbonGroup) info->rect = m_rcGroups;
    }
    return hit;
}

// ---------------------------------------------------------------------------
// Keyboard

BOOL CTKRibbonBar::PreviewAccelerator(UINT key)
{
    // With Ctrl held the ribbon takes none of these keys, so they can reach other handlers.
    if (::GetKeyState(VK_CONTROL) < 0) return FALSE;
    CTKCommandBarManager* manager = GetCommandBarManager();
    TKHoldReference hold(this);
    CTKRibbonControlTab* strip = GetControlTab();

    if (key == VK_MENU) {
        // A ribbon with no tabs does not take Alt.
        if (GetTabCount() == 0) return FALSE;
        CloseTrackedPopups();
        if (manager) manager->SetKeyboardCuesVisible(TRUE);
        if (m_bMinimized) {
            // When minimised the base picks the first control. Otherwise the strip, or control 0
            // when tabs are hidden, is selected and the strip gets focus.
            SetTrackingMode(TRUE, TRUE, TRUE);
        } else {
            SetTrackingMode(TRUE, FALSE, TRUE);
            SetSelected(strip && m_bTabsVisible ? strip->m_nIndex : 0, 2);
            if (strip) strip->SetFocused(TRUE);
        }
        if (manager) manager->ShowKeyboardTips(this, 1);
        return TRUE;
    }

    if (key >= '1' && key <= '9') {
        // Digits map to visible quick-access controls from index 0: '3' gives the third visible
        // one.
        CTKControl* control = m_pQuickAccessControls ? m_pQuickAccessControls->GetVisibleAt(static_cast<int>(key - '1'))
                                                     : nullptr;
        // A missing or disabled control returns FALSE so the key passes on.
        if (!control || !control->GetEnabled()) return FALSE;
        TKHoldReference holdControl(control);
        CloseTrackedPopups();
        if (manager) {
            manager->HideKeyboardTips();
            manager->SetKeyboardCuesVisible(TRUE);
            manager->SetKeyboardTipLevel(2);
        }
        SetTrackingMode(TRUE, FALSE, TRUE);
        SetSelected(control->m_nIndex, 2);
        control->ActivateFromKeyboard();
        return TRUE;
    }

    for (int i = 0; i < GetTabCount(); ++i) {
        CTKRibbonTab* tab = GetTab(i);
        if (!tab->IsVisible() || !tab->IsEnabled()) continue;
        const CString caption = tab->GetCaption();
        const int marker = FindMnemonicIndex(caption);
        // The character after the index FindMnemonicIndex returns is the one compared. A negative
        // index means the caption has no mnemonic.
        if (marker < 0 || !CompareAccelKey(caption[marker + 1], key)) continue;
        // Popups are closed only when not already tracking, so an open keyboard session keeps its
        // state.
        if (!m_nTrackingMode) CloseTrackedPopups();
        if (manager) manager->SetKeyboardCuesVisible(TRUE);
        ActivateTabFromKeyboard(tab);
        return TRUE;
    }
    return FALSE;
}

void CTKRibbonBar::ActivateTabFromKeyboard(CTKRibbonTab* tab)
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    CTKRibbonControlTab* strip = GetControlTab();
    TKHoldReference hold(this);
    if (manager) manager->HideKeyboardTips();
    if (m_pTabManager) m_pTabManager->SetSelectedItem(tab);
    SetTrackingMode(TRUE, FALSE, TRUE);
    // OnRibbonRButtonDown tests this value to end keyboard tracking on a right press.
    m_nSelectionMethod = 1;
    if (strip) {
        SetSelected(strip->m_nIndex, 2);
        strip->SetFocused(TRUE);
    }
    // While minimised the tab's popup shows its groups instead.
    if (!m_bMinimized && manager) manager->ShowKeyboardTips(this, 2);
}

int CTKRibbonBar::OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result)
{
    if (hWnd) {
        // The frame: the menu key alone gives the ribbon the keyboard.
        CWnd* site = GetSite();
        // The low four bits of the command are masked as WM_SYSCOMMAND requires. SC_KEYMENU with
        // lParam 0 is Alt pressed without a character; Shift held leaves it to the frame.
        if (message == WM_SYSCOMMAND && site && hWnd == site->m_hWnd && (wParam & 0xFFF0) == SC_KEYMENU &&
            lParam == 0 && IsBarShown(this) && !IsCustomizeMode() && ::GetKeyState(VK_SHIFT) >= 0) {
            CTKMouseManager* mouse = CTKMouseManager::GetThreadInstance(FALSE);
            // A locked mouse manager means tracking is already under way elsewhere, so the frame
            // keeps the key.
            if (!(mouse && mouse->m_nLock > 0) && PreviewAccelerator(VK_MENU)) {
                result = 0;
                return Handled;
            }
        }
        return CTKMenuBar::OnHookMessage(hWnd, message, wParam, lParam, result);
    }
    if (m_nTrackingMode) {
        CTKCommandBarManager* manager = GetCommandBarManager();
        // An lParam of -1 marks a keyboard context menu, so it opens at the selected control's
        // top-left in screen coordinates.
        if (message == WM_CONTEXTMENU && lParam == -1) {
            if (CTKControl* selected = GetControl(m_nSelected)) {
                CPoint at = selected->GetRect().TopLeft();
                ClientToScreen(&at);
                OnContextMenuRequest(this, at.x, at.y);
            }
            return Handled;
        }
        if (message == WM_MOUSEWHEEL) {
            CTKRibbonControlTab* strip = GetControlTab();
            if (!IsPopupTracked() && !(manager && manager->GetKeyboardTipBar() == this) && strip && m_hWnd) {
                // A negative delta, such as -120 from rolling toward the user, moves the strip
                // right; a positive one moves it left.
                const short delta = static_cast<short>(HIWORD(wParam));
                strip->PerformKeyDown(m_hWnd, delta < 0 ? VK_RIGHT : VK_LEFT);
                return Handled;
            }
        }
        // F10 while tracking leaves tracking instead of reaching the base.
        if (message == WM_KEYDOWN && wParam == VK_F10) {
            SetTrackingMode(FALSE, TRUE, FALSE);
            return Handled;
        }
    }
    return CTKMenuBar::OnHookMessage(hWnd, message, wParam, lParam, result);
}

// ---------------------------------------------------------------------------
// The frame's title

void CTKRibbonBar::SyncMdiButtons()
{
    CTKMenuBar::SyncMdiButtons();
    HWND frame = m_pFrameHook ? m_pFrameHook->m_hwndFrame : nullptr;
    if (!frame) return;
    CString title;
    ::GetWindowTextW(frame, title.GetBuffer(512), 512);
    title.ReleaseBuffer();
    // An unchanged title returns without a relayout. A changed one flags the caption and defers
    // layout rather than laying out at once.
    if (title == m_strCaptionText) return;
    m_dwRibbonState |= StateCaptionChanged;
    DelayLayout();
}
