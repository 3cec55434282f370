// How a command bar follows the mouse and the keyboard: the hot control, the
// control whose popup is open, the modal tracking state of an open menu (or
// of a menu bar activated from the keyboard), the keys that move through
// the controls, and the bar's hover timers.
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarAnimation.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ControlDragTracker.h"
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ScrollBase.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/resources/ResourceManager.h"

#include <algorithm>

namespace {

// Reads the key state for the message being handled, not the hardware state right now; GetKeyState
// sets the high bit for a pressed key, so the SHORT is negative exactly then.
BOOL IsKeyDown(int key)
{
    return ::GetKeyState(key) < 0;
}

// Null, a control that is not a CTKControlPopup, and a disabled popup all give FALSE.
BOOL IsOpenablePopup(CTKControl* control)
{
    return control && control->IsKindOf(RUNTIME_CLASS(CTKControlPopup)) && control->GetEnabled();
}

// Sends the site a message while holding the bar; FALSE when the bar went
// with its last reference meanwhile.
BOOL SendHoldingBar(CTKCommandBar* bar, CWnd* site, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The extra reference keeps the bar alive while the site's handler runs, because that handler
    // may release or destroy it; a zero count from InternalRelease means the caller must not touch
    // the bar again.
    bar->InternalAddRef();
    LRESULT answer = site->SendMessage(message, wParam, lParam);
    if (result) *result = answer;
    return bar->InternalRelease() != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The hot control and the open popup

BOOL CTKCommandBar::SetSelected(int index, int method)
{
    // Re-selecting the current index returns FALSE and leaves the stored selection method as it
    // was.
    if (index == m_nSelected) return FALSE;
    // The method is stored even when the window does not exist yet, which is why this comes before
    // the m_hWnd test.
    m_nSelectionMethod = method;
    if (!m_hWnd) return FALSE;
    // The old hot control first gets a move to (-1,-1) so it drops its hover look, then is
    // deselected; the hold keeps it alive through both callbacks.
    if (CTKControl* previous = GetControl(m_nSelected)) {
        TKHoldReference hold(previous);
        previous->OnMouseMove(CPoint(-1, -1));
        previous->SetSelected(0);
    }
    m_nSelected = index;
    // -1 only clears the selection, and the hover timer is stopped because there is no control
    // left to hover.
    if (index == -1) {
        KillTimer(HoverTimerId);
        return TRUE;
    }
    CTKControl* control = GetControl(index);
    // A bad index leaves nothing selected and returns FALSE, even though the old control has
    // already been deselected.
    if (!control) {
        m_nSelected = -1;
        return FALSE;
    }
    // Method 0 is the mouse; any keyboard method scrolls the control into view first.
    if (method != 0) EnsureVisible(control);
    // Maps the bar's method to the control's selection value: mouse 0 gives 1, and keyboard 1, 2
    // or 3 give 2, 2 and 3 because of the max.
    control->SetSelected(method == 0 ? 1 : std::max(method, 2));
    // Accessibility focus is only raised while tracking; the child id is index+1 because child id
    // 0 names the menu object itself.
    if (m_nTrackingMode) ::NotifyWinEvent(EVENT_OBJECT_FOCUS, m_hWnd, OBJID_MENU, index + 1);
    GetThreadMouseManager()->SetSelected(this);
    // The hover timer only starts for a mouse selection on a bar with hover-select on.
    if (method == 0 && m_bHoverSelect && m_hWnd) SetTimer(HoverTimerId, HoverDelay, nullptr);
    return TRUE;
}

BOOL CTKCommandBar::SetPopupedControl(int index, BOOL keyboard)
{
    if (index == m_nPopuped) return FALSE;
    // m_nPopuped is cleared before OnSetPopup(FALSE) so the closing control's callback already
    // sees no open popup.
    if (CTKControl* open = GetControl(m_nPopuped)) {
        m_nPopuped = -1;
        open->OnSetPopup(FALSE);
    }
    m_nPopuped = -1;
    if (index == -1) return TRUE;
    CTKControl* control = GetControl(index);
    // A missing or disabled control returns FALSE, with any earlier popup already closed.
    if (!control || !control->GetEnabled()) return FALSE;
    m_nPopuped = index;
    // Opening a popup forces mode 2; the keyboard flag doubles as the selection method, so TRUE
    // selects with method 1.
    SetTrackingMode(2, FALSE, keyboard);
    SetSelected(index, keyboard);
    // Tracking can fail to start or end again during the calls above; the selection and popup
    // index are then undone so no half-open state remains.
    if (!m_nTrackingMode) {
        SetSelected(-1, 0);
        m_nPopuped = -1;
        return FALSE;
    }
    // OnSetPopup may run its own loop or close the bar, so this bar is held until it returns.
    TKHoldReference hold(this);
    if (!control->OnSetPopup(TRUE)) {
        m_nPopuped = -1;
        return FALSE;
    }
    CTKCommandBarManager* manager = GetCommandBarManager();
    // The expand timer lets a submenu that stays open under the pointer show its full contents
    // later (see OnTimer).
    if (manager && manager->m_options.bShowFullAfterDelay && m_hWnd) SetTimer(ExpandTimerId, ExpandDelay, nullptr);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Tracking mode

BOOL CTKCommandBar::SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard)
{
    // Between 1 and 2 the bar keeps tracking: only the mode changes.
    if ((m_nTrackingMode && mode) || mode == m_nTrackingMode) {
        // Switching between 1 and 2, or setting the current mode, only stores it and returns
        // FALSE; every side effect below runs only when tracking starts from 0 or ends at 0.
        m_nTrackingMode = mode;
        return FALSE;
    }
    m_nTrackingMode = mode;
    CTKCommandBarManager* manager = GetCommandBarManager();
    CTKMouseManager* mouse = GetThreadMouseManager();
    // Without a bar manager the thread's own keyboard manager is used, so hooking and unhooking
    // always go to the same instance for a given bar.
    CTKKeyboardManager* keys = manager ? manager->GetKeyboardManager() : CTKKeyboardManager::GetThreadInstance();
    if (mode) {
        if (m_barType == tkbtMenuBar) {
            CWnd* site = GetSite();
            if (site && site->m_hWnd) site->SendMessage(TKWM_TRACKINGMENUBAR, reinterpret_cast<WPARAM>(this), 0);
        }
        // Pure mouse tracking applies only when entered by the mouse and without a preselected
        // first control.
        m_bMouseTracking = !selectFirst && !keyboard;
        m_nSelectionMethod = keyboard ? 1 : 0;
        // The caret of the focused window (or of the site when nothing has focus) is hidden once
        // and remembered in m_hwndCaret, so leaving tracking can show it again.
        if (m_bHideCaret && !m_hwndCaret) {
            HWND focus = ::GetFocus();
            if (!focus) {
                CWnd* site = GetSite();
                focus = site ? site->m_hWnd : nullptr;
            }
            m_hwndCaret = focus;
            if (m_hwndCaret) ::HideCaret(m_hwndCaret);
        }
        // Registering with both managers routes outside clicks and key presses to this bar until
        // the matching removal below.
        mouse->SetTrack(this);
        keys->HookKeyboard(this);
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        // Keyboard entry selects the first navigable control with method 2.
        if (selectFirst) SetSelected(FindNavigable(-1, 1), 2);
    } else {
        m_bMouseTracking = FALSE;
        m_nSelectionMethod = 0;
        mouse->RemoveTrack(this);
        keys->UnhookKeyboard(this);
        // Leaving tracking always closes the open popup; the selection is only cleared when
        // selectFirst is set.
        SetPopupedControl(-1, FALSE);
        if (selectFirst) SetSelected(-1, 0);
        if (m_hwndCaret) {
            // The remembered window may have been destroyed meanwhile, so the caret is only shown
            // again if it still exists.
            if (::IsWindow(m_hwndCaret)) ::ShowCaret(m_hwndCaret);
            m_hwndCaret = nullptr;
        }
        Redraw(nullptr, TRUE);
        // The expanded-menus flag is reset only once no bar is tracked any more.
        if (mouse->GetTrackArray().GetSize() == 0) mouse->m_bExpandedMenus = FALSE;
        // If the bar itself kept the focus, it is passed to the next tab stop of its parent so the
        // bar does not hold focus outside tracking.
        if (m_hWnd && ::GetFocus() == m_hWnd) {
            if (HWND parent = ::GetParent(m_hWnd)) {
                HWND next = ::GetNextDlgTabItem(parent, m_hWnd, FALSE);
                if (next && next != m_hWnd) ::SetFocus(next);
            }
        }
        m_nLockTrack = 0;
    }
    // The manager hears of both entering and leaving; TRUE tells the caller the state really
    // changed.
    if (manager) manager->OnTrackingModeChanged(this, mode);
    return TRUE;
}

void CTKCommandBar::PumpTrackingMessages()
{
    // Tracking can end and drop the last outside reference inside the dispatched handlers, so the
    // bar is held for the whole loop.
    TKHoldReference hold(this);
    CTKMouseManager* mouse = GetThreadMouseManager();
    while (m_nTrackingMode) {
        MSG msg;
        // The message is only peeked so the outside-click check can see it while it stays queued
        // for its real window.
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            ::WaitMessage();
            continue;
        }
        // A press outside ends tracking; it stays queued for its window.
        if (mouse->IsClickOutside(this, msg.message)) {
            // Ending tracking here also clears the selection because selectFirst is TRUE.
            SetTrackingMode(FALSE, TRUE, FALSE);
            break;
        }
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // On a GetMessage error the loop stops without reposting anything.
        if (got == -1) break;
        if (!got) {
            // The outer loop ends too.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Tracking ended after the message was removed, so it is posted back for the outer loop
        // instead of being lost.
        if (!m_nTrackingMode) {
            ::PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            break;
        }
        // WM_KICKIDLE is MFC's idle message and is not dispatched here.
        if (msg.message == WM_KICKIDLE) continue;
        // MFC's pre-translation (frame accelerators and the like) sees each message first, as in
        // the normal message loop.
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

BOOL CTKCommandBar::IsMouseLocked() const
{
    if (m_bIgnoreMouseLock) return FALSE;
    // No mouse manager for the thread counts as unlocked.
    CTKMouseManager* mouse = CTKMouseManager::GetThreadInstance(FALSE);
    return mouse && mouse->m_nLock > 0;
}

// ---------------------------------------------------------------------------
// Keys

int CTKCommandBar::OnHookMessage(HWND, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT&)
{
    if (!m_nTrackingMode) return NotHandled;
    // Only key downs and the wheel are of interest; everything else goes on to its window.
    if (message == WM_KEYDOWN) return OnHookKeyDown(static_cast<UINT>(wParam), lParam);
    if (message != WM_MOUSEWHEEL) return NotHandled;
    // The wheel goes to the hot control when it has the keyboard focus, with the delta taken as
    // the signed high word of wParam.
    CTKControl* hot = GetControl(m_nSelected);
    if (hot && hot->IsFocused()) {
        hot->OnMouseWheel(CPoint(LOWORD(lParam), HIWORD(lParam)), LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return Handled;
    }
    HWND focus = ::GetFocus();
    // A wheel over a child window holding focus gets StopAsking rather than Handled; anywhere else
    // the wheel is eaten while tracking.
    if (m_hWnd && focus && ::IsChild(m_hWnd, focus)) return StopAsking;
    return Handled;
}

BOOL CTKCommandBar::OnHookKeyDown(UINT key, LPARAM flags)
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    // Customize and help modes answer StopAsking before any key is handled.
    if ((manager && manager->IsCustomizeMode()) || IsInHelpMode()) return StopAsking;
    // While the track lock is held, keys are eaten without effect.
    if (m_nLockTrack > 0) return Handled;
    // The site sees each key first; its answer is not used, but if the bar went away meanwhile the
    // method returns at once without touching members.
    if (CWnd* site = GetSite(); site && site->m_hWnd) {
        TKTRACKINGKEY record = {key, flags};
        if (!SendHoldingBar(this, site, TKWM_TRACKINGKEYDOWN, reinterpret_cast<WPARAM>(&record),
                            reinterpret_cast<LPARAM>(this), nullptr))
            return Handled;
    }
    // A focused hot control (for example an edit box) gets the key next; any answer other than
    // Handled or StopAsking falls through to the bar's own handling.
    if (CTKControl* hot = GetControl(m_nSelected); hot && hot->IsFocused()) {
        int answer = hot->OnHookKeyDown(key, flags);
        if (answer == Handled || answer == StopAsking) return answer;
    }
    if (!m_hWnd) return Handled;

    const BOOL shift = IsKeyDown(VK_SHIFT);
    const BOOL ctrl = IsKeyDown(VK_CONTROL);
    switch (key) {
    case VK_TAB: {
        CTKCommandBar* root = GetRootParent();
        // Ctrl+Tab (Ctrl+Shift+Tab backwards) asks the manager to activate another bar, but only
        // from a root that is not a popup; otherwise Tab works like Next or Previous.
        if (ctrl && manager && !root->IsPopupBar() && manager->ActivateBar(root, shift ? -1 : 1)) return Handled;
        TKHoldReference hold(this);
        HandleNavigationKey(shift ? tknkPrevious : tknkNext);
        // After Tab moves, a focusable hot control also takes the focus.
        if (CTKControl* hot = GetControl(m_nSelected); hot && hot->IsFocusable()) hot->SetFocused(TRUE);
        return Handled;
    }
    case VK_RETURN:
        return HandleNavigationKey(tknkExecute);
    case VK_ESCAPE:
        return HandleNavigationKey(tknkEscape);
    case VK_SPACE:
        // Space only does something on a menu bar; elsewhere it falls through to the other keys.
        if (HandleNavigationKey(tknkSystemMenu)) return Handled;
        break;
    default:
        break;
    }
    HWND focus = ::GetFocus();
    // With the focus in a child window, the remaining keys go on to that window.
    if (focus && ::IsChild(m_hWnd, focus)) return StopAsking;

    // Horizontal bars are docked top or bottom, floating, or a normal-type popup, which lays its
    // controls out as a grid.
    const BOOL horizontal = m_barPosition == tkbpTop || m_barPosition == tkbpBottom ||
                            m_barPosition == tkbpFloating || (m_barPosition == tkbpPopup && m_barType == tkbtNormal);
    const BOOL rtl = IsLayoutRTL();
    int code = -1;
    switch (key) {
    case VK_END: code = tknkLast; break;
    case VK_HOME: code = tknkFirst; break;
    // In a right-to-left layout Left and Right are swapped; on a vertical bar they close and open
    // popups, so in a right-to-left vertical menu VK_LEFT opens the submenu.
    case VK_LEFT: code = horizontal ? (rtl ? tknkRight : tknkLeft) : (rtl ? tknkOpenPopup : tknkClosePopup); break;
    case VK_RIGHT: code = horizontal ? (rtl ? tknkLeft : tknkRight) : (rtl ? tknkClosePopup : tknkOpenPopup); break;
    // On a horizontal bar Up and Down close and open popups; on a vertical bar they move between
    // controls.
    case VK_UP: code = horizontal ? tknkClosePopup : tknkPrevious; break;
    case VK_DOWN: code = horizontal ? tknkOpenPopup : tknkNext; break;
    default: break;
    }
    if (code != -1) return HandleNavigationKey(static_cast<UINT>(code));
    // A zero key code is eaten.
    if (key == 0) return Handled;

    // A key that types nothing is eaten quietly.
    if (::MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) == 0) return Handled;
    // While key tips show, and without Ctrl, a character goes to the key-tip handling only.
    if (manager && !ctrl && manager->GetKeyboardTipLevel(this) > 0) {
        OnKeyboardTipChar(key);
        return Handled;
    }
    // Frame accelerators are tried only from bars that are not popups.
    if (manager && !IsPopupBar() && manager->OnFrameAccelerator(key)) return Handled;
    // A unique match activates its control; an ambiguous one is only selected, and since the
    // search starts after the selected control, pressing the key again moves to the next match.
    if (!ctrl) {
        BOOL ambiguous = FALSE;
        int index = FindAccelerator(key, ambiguous);
        if (index != -1) {
            TKHoldReference hold(this);
            SetSelected(index, 2);
            if (!ambiguous) {
                if (CTKControl* control = GetControl(index)) {
                    TKHoldReference holdControl(control);
                    control->ActivateFromKeyboard();
                }
            }
            return Handled;
        }
    }
    // Everything left unmatched beeps, except Shift and Ctrl pressed alone.
    if (key != VK_SHIFT && key != VK_CONTROL) ::MessageBeep(0);
    return Handled;
}

int CTKCommandBar::FindNavigable(int start, int direction) const
{
    // Used with start -1 and direction 1 for the first control, and with GetControlCount() and -1
    // for the last; -1 comes back when nothing fits.
    return m_pControls->FindNextNavigable(start, direction, TRUE, FALSE, TRUE);
}

BOOL CTKCommandBar::HandleNavigationKey(UINT code)
{
    if (code == tknkSystemMenu) {
        // The system menu key only works on a menu bar; any other bar returns FALSE so the caller
        // can try other keys.
        if (m_barType != tkbtMenuBar) return FALSE;
        if (CTKCommandBarManager* manager = GetCommandBarManager()) manager->CloseTrackedPopups();
        else GetThreadMouseManager()->SendTrackLostRecurse();
        CWnd* site = GetSite();
        // Posted, not sent, so the system menu opens with the space character after the tracked
        // popups have closed and this handler has returned.
        if (site && site->m_hWnd) site->PostMessage(WM_SYSCOMMAND, SC_KEYMENU, 0x20);
        return TRUE;
    }
    // Left and Right are reduced to Previous and Next; the direction swap for right-to-left was
    // already applied by the caller.
    if (code == tknkLeft) code = tknkPrevious;
    if (code == tknkRight) code = tknkNext;
    const BOOL grid = m_barPosition == tkbpPopup && m_barType == tkbtNormal;
    CTKControl* hot = GetControl(m_nSelected);
    TKHoldReference hold(this);
    if (code == tknkEscape) {
        // Escape over deeper key tips steps back one level on this bar.
        CTKCommandBarManager* manager = GetCommandBarManager();
        const int level = manager ? manager->GetKeyboardTipLevel(this) : 0;
        if (level >= 2) {
            // Deeper key tip levels only step back one level, and tracking continues.
            manager->ShowKeyboardTips(this, level - 1);
            return TRUE;
        }
    }
    if (code == tknkNext || code == tknkPrevious || code == tknkEscape) HideKeyboardTips();

    // In a grid whose hot control has its popup open, Next is left unhandled and Previous closes
    // the popup.
    if (grid && hot && m_nPopuped != -1 && m_nPopuped == m_nSelected) {
        if (code == tknkNext) return FALSE;
        if (code == tknkPrevious) code = tknkClosePopup;
    } else if (code == tknkClosePopup && m_nPopuped == -1 && hot && (grid || !GetParentCommandBar())) {
        // Up opens a popup on a top-level horizontal bar too.
        if (IsOpenablePopup(hot)) code = tknkOpenPopup;
    }

    // Grid and floating bars with no popup open use Up and Down to change rows: with no hot
    // control they select the first or last control, and a hot control that opens no popup moves
    // to the nearest one on the next or previous row. An openable popup falls through to the
    // switch.
    if ((code == tknkClosePopup || code == tknkOpenPopup) && m_nPopuped == -1 &&
        (grid || m_barPosition == tkbpFloating)) {
        int direction = code == tknkOpenPopup ? 1 : -1;
        if (!hot) {
            SetSelected(FindNavigable(-1, direction), 2);
            return TRUE;
        }
        if (!IsOpenablePopup(hot)) {
            SelectAdjacentRow(hot, direction);
            return TRUE;
        }
    }

    switch (code) {
    case tknkNext:
        SetSelected(FindNavigable(m_nSelected, 1), 2);
        return TRUE;
    case tknkPrevious:
        // Method 3 marks a backward move, as with Last and the backward row move.
        SetSelected(FindNavigable(m_nSelected, -1), 3);
        return TRUE;
    case tknkClosePopup:
        if (m_nPopuped == -1) return FALSE;
        SetPopupedControl(-1, FALSE);
        // After closing its popup the bar stays tracking in mode 1.
        SetTrackingMode(1, FALSE, FALSE);
        return TRUE;
    case tknkOpenPopup:
        // Nothing to open without a hot control or when its popup is already open.
        if (!hot || m_nPopuped == m_nSelected) return FALSE;
        hot->SetSelected(2);
        return SetPopupedControl(m_nSelected, FALSE);
    case tknkEscape:
        // Escape hands tracking back to the parent bar in mode 1 and leaves tracking on this bar,
        // clearing its selection.
        if (CTKCommandBar* parent = GetParentCommandBar()) parent->SetTrackingMode(1, FALSE, FALSE);
        SetTrackingMode(0, TRUE, FALSE);
        return TRUE;
    case tknkExecute:
        if (hot) {
            TKHoldReference holdControl(hot);
            hot->SetSelected(2);
            // OnClick(TRUE) runs the hot control as a keyboard click; the hold keeps it alive if
            // the command closes the bar.
            hot->OnClick(TRUE);
        }
        return TRUE;
    case tknkFirst:
        SetSelected(FindNavigable(-1, 1), 2);
        return TRUE;
    case tknkLast:
        SetSelected(FindNavigable(GetControlCount(), -1), 3);
        return TRUE;
    default:
        return FALSE;
    }
}

void CTKCommandBar::SelectAdjacentRow(CTKControl* hot, int direction)
{
    // Walks the navigable controls from the hot one, skipping its own row and controls with an
    // empty row rectangle, until the first control on another row becomes the candidate.
    const int hotIndex = m_nSelected;
    const int hotRowTop = hot->GetRowRect().top;
    const int hotLeft = hot->GetRect().left;
    int candidate = -1;
    int candidateRowTop = 0;
    int candidateLeft = 0;
    int index = hotIndex;
    // At most one full round of the controls; reaching -1 or the hot control again leaves the
    // selection unchanged.
    for (int steps = 0; steps <= GetControlCount(); ++steps) {
        index = FindNavigable(index, direction);
        if (index == -1 || index == hotIndex) return;
        CTKControl* control = GetControl(index);
        CRect row = control->GetRowRect();
        const int left = control->GetRect().left;
        if (candidate == -1) {
            if (row.top == hotRowTop || row.IsRectEmpty()) continue;
            candidate = index;
            candidateRowTop = row.top;
            candidateLeft = left;
            continue;
        }
        BOOL stop = FALSE;
        // The first control on yet another row ends the search, so only the row next to the hot
        // one is considered.
        if (row.top != candidateRowTop) {
            stop = TRUE;
        } else if (left > hotLeft) {
            if (left < candidateLeft) candidate = index;
            else stop = TRUE;
        } else if (left > candidateLeft) {
            candidate = index;
        } else if (left < hotLeft || left >= candidateLeft) {
            stop = TRUE;
        } else {
            candidate = index;
        }
        // candidateLeft follows the candidate so each later comparison uses its left edge.
        if (candidate == index) candidateLeft = left;
        if (stop) break;
    }
    if (candidate != -1) SetSelected(candidate, direction < 0 ? 3 : 2);
}

int CTKCommandBar::FindAccelerator(UINT key, BOOL& ambiguous) const
{
    ambiguous = FALSE;
    // The search starts after the selected control and wraps round, so repeated presses visit each
    // match in turn.
    const int start = FindNavigable(m_nSelected, 1);
    if (start == -1) return -1;
    int byMnemonic = -1;
    int byFirstLetter = -1;
    BOOL duplicate = FALSE;
    int index = start;
    for (int steps = 0; steps <= GetControlCount(); ++steps) {
        CTKControl* control = GetControl(index);
        CString caption = control ? control->GetCaption() : CString();
        // Only visible (scroll and expand hidden flags counted), enabled controls with a caption
        // take part.
        if (control && control->IsVisible(tkhfScroll | tkhfExpand) && control->GetEnabled() && !caption.IsEmpty()) {
            int marker = FindMnemonicIndex(caption);
            // A caption with a mnemonic marker is matched on the character after it, otherwise on
            // its first character.
            WCHAR ch = marker >= 0 ? caption[marker + 1] : caption[0];
            if (ch && CompareAccelKey(ch, key)) {
                if (marker >= 0) {
                    // A second mnemonic match returns the first one straight away and marks it
                    // ambiguous.
                    if (byMnemonic != -1) {
                        ambiguous = TRUE;
                        return byMnemonic;
                    }
                    byMnemonic = index;
                } else if (byFirstLetter == -1) {
                    byFirstLetter = index;
                } else {
                    duplicate = TRUE;
                }
            }
        }
        index = FindNavigable(index, 1);
        if (index == -1 || index == start) break;
    }
    // A mnemonic match beats any first-letter match. With captions "Find" and "Format" and the key
    // F, the first after the selection comes back as ambiguous, so it is only selected.
    if (byMnemonic != -1) return byMnemonic;
    ambiguous = byFirstLetter != -1 && duplicate;
    return byFirstLetter;
}

// ---------------------------------------------------------------------------
// The mouse

void CTKCommandBar::OnMouseMove(UINT, CPoint point)
{
    if (!m_hWnd) return;
    CWnd* top = GetTopLevelParent();
    // The bar reacts while tracking or while its top-level window is active; popups react even
    // when inactive.
    const BOOL active = m_nTrackingMode || (top && top->m_hWnd == ::GetActiveWindow());
    CTKMouseManager* mouse = GetThreadMouseManager();
    if (mouse->IsTrackedLock(this)) return;
    if (!active && m_barPosition != tkbpPopup) return;
    if (IsMouseLocked()) return;

    CTKCommandBarManager* manager = GetCommandBarManager();
    // In customize mode the pointer only gets the resize cursor within 3 pixels of the left edge
    // or 2 of the right edge of a resizable dragged control on this bar, and no selection follows
    // the mouse.
    if (manager && manager->IsCustomizeMode()) {
        CTKControl* drag = manager->GetDragControl();
        if (drag && drag->m_pParent == this && drag->IsCustomizeResizeAllow()) {
            CRect rect = drag->GetRect();
            if (rect.PtInRect(point) && (point.x - rect.left < 3 || rect.right - point.x <= 2))
                ::SetCursor(GetResourceManager()->LoadCursor(9972));
        }
        return;
    }
    // With a popup open and hover-select off, moving the mouse does not change the selection.
    if (m_nPopuped != -1 && !m_bHoverSelect) return;

    int hot = -1;
    // While tracking, a pointer over no control keeps the current selection, except on a popup bar
    // with no popup open and a mouse selection, where it clears it.
    if (m_nTrackingMode && (m_barPosition != tkbpPopup || m_nPopuped != -1 || m_nSelectionMethod != 0))
        hot = m_nSelected;
    CTKControl* control = m_pControls->HitTest(point);
    if (control && control->IsVisible()) {
        hot = control->m_nIndex;
        // Asks for a leave notification so OnMouseLeave can drop the hot control later.
        mouse->TrackMouseLeave(m_hWnd);
        TKHoldReference hold(control);
        control->OnMouseMove(point);
    }
    // Method 0 marks a mouse selection, which also starts the hover timer.
    SetSelected(hot, 0);
}

void CTKCommandBar::ReleaseHoverSelection()
{
    if (IsMouseLocked()) return;
    // A tracked bar keeps its selection when the mouse leaves, except a popup bar with no popup
    // open.
    if (m_nTrackingMode && (m_barPosition != tkbpPopup || m_nPopuped != -1)) return;
    if (m_nLockTrack > 0) return;
    SetSelected(-1, 0);
}

void CTKCommandBar::OnMouseLeave()
{
    ReleaseHoverSelection();
}

void CTKCommandBar::OnNcMouseMove(UINT, CPoint)
{
    ReleaseHoverSelection();
    // The non-client move still gets default processing after the hover selection is dropped.
    Default();
}

void CTKCommandBar::OnLButtonDown(UINT, CPoint point)
{
    // On a normal-type popup bar, a press outside the control whose popup is open closes that
    // popup and clears the selection if it was that control.
    if (IsPopupBar() && m_barType == tkbtNormal && m_nPopuped != -1) {
        CTKControl* open = GetControl(m_nPopuped);
        if (!open || !open->GetRect().PtInRect(point)) {
            if (m_nPopuped == m_nSelected) SetSelected(-1, 0);
            SetPopupedControl(-1, FALSE);
        }
    }
    CTKControl* control = m_pControls->HitTest(point);
    if (!control) {
        Default();
        return;
    }
    TKHoldReference hold(this);
    TKHoldReference holdControl(control);
    // An Alt drag consumes the press, so the control never sees it.
    if (AltDragControl(control, point)) return;
    control->OnLButtonDown(point);
}

BOOL CTKCommandBar::AltDragControl(CTKControl* control, CPoint point)
{
    // Alt and a press on a tool bar move its control as customising does,
    // without the customise window.
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (!manager || manager->IsCustomizeMode() || !IsKeyDown(VK_MENU) || !IsKindOf(RUNTIME_CLASS(CTKToolBar)))
        return FALSE;
    if (!manager->m_bCustomizationSupported || !manager->GetOptions()->bAltDragCustomization) return FALSE;
    if (!control->IsCustomizeMovable()) return FALSE;
    // The drag runs inside a short customize mode that is left again as soon as CustomizeStartDrag
    // returns; the popup and selection are cleared first so the drag starts on a quiet bar.
    manager->SetCustomizeMode(manager);
    SetPopupedControl(-1, FALSE);
    SetSelected(-1, 0);
    control->CustomizeStartDrag(point);
    manager->SetCustomizeMode(nullptr);
    // The layout is recalculated and tracked popups are closed because the moved control may have
    // changed the bars.
    manager->RecalcFrameLayout();
    manager->CloseTrackedPopups();
    return TRUE;
}

void CTKCommandBar::OnLButtonUp(UINT, CPoint point)
{
    // Button releases are ignored while customizing.
    if (IsCustomizeMode()) return;
    if (CTKControl* control = m_pControls->HitTest(point)) {
        TKHoldReference hold(control);
        control->OnLButtonUp(point);
        return;
    }
    Default();
}

void CTKCommandBar::OnLButtonDblClk(UINT, CPoint point)
{
    // Double clicks are ignored while customizing.
    if (IsCustomizeMode()) return;
    if (CTKControl* control = m_pControls->HitTest(point)) {
        TKHoldReference hold(control);
        control->OnLButtonDblClk(point);
    }
}

void CTKCommandBar::OnRButtonDown(UINT, CPoint point)
{
    CTKControl* control = m_pControls->HitTest(point);
    if (control) {
        TKHoldReference hold(control);
        // A control that handles the press ends it here, in customize mode too.
        if (control->OnRButtonDown(point)) return;
    }
    CTKCommandBarManager* manager = GetCommandBarManager();
    // In customize mode a movable, visible control becomes the drag control and gets the customize
    // context menu at the screen point; any other press is swallowed in that mode.
    if (manager && manager->IsCustomizeMode() && IsCustomizable()) {
        if (control && control->IsVisible() && control->IsCustomizeMovable()) {
            SetPopupedControl(-1, FALSE);
            SetSelected(-1, 0);
            manager->SetDragControl(control);
            ClientToScreen(&point);
            manager->GetDragTracker()->ShowContextMenu(point);
        }
        return;
    }
    Default();
}

void CTKCommandBar::OnRButtonUp(UINT, CPoint point)
{
    if (IsCustomizeMode()) return;
    CTKControl* control = m_pControls->HitTest(point);
    TKHoldReference hold(this);
    if (control) {
        TKHoldReference holdControl(control);
        // The site is asked first with the client point and the control; an answer of 1, or the
        // bar going away, ends the release.
        if (CWnd* site = GetSite(); site && site->m_hWnd) {
            CPoint at = point;
            LRESULT answer = 0;
            if (!SendHoldingBar(this, site, TKWM_CONTROLRBUTTONUP, reinterpret_cast<WPARAM>(&at),
                                reinterpret_cast<LPARAM>(control), &answer) ||
                answer == 1)
                return;
        }
        // When the root bar tracks the right button, a right release acts like a left release on
        // the control.
        if (GetRootParent()->m_bRightButtonTracking) {
            control->OnLButtonUp(point);
            return;
        }
        if (control->OnRButtonUp(point)) return;
    }
    // A release no control took lets a nested bar ask its root for a context menu at the screen
    // point; the root bar itself does nothing more.
    CTKCommandBar* root = GetRootParent();
    if (root != this) {
        CPoint screen = point;
        ClientToScreen(&screen);
        root->OnContextMenuRequest(this, screen.x, screen.y);
    }
}

void CTKCommandBar::OnTimer(UINT_PTR id)
{
    // Default processing runs first for every timer id.
    Default();
    if (id == CTKCommandBarAnimation::kTimerId) {
        m_pAnimation->OnTimer();
    } else if (id == HoverTimerId) {
        // With the track lock held the hover timer stays running and tries again on the next tick.
        if (m_nLockTrack > 0) return;
        KillTimer(HoverTimerId);
        if (CTKControl* hot = GetControl(m_nSelected)) {
            TKHoldReference hold(hot);
            hot->OnMouseHover();
        }
    } else if (id == ExpandTimerId) {
        if (m_nLockTrack > 0) return;
        KillTimer(ExpandTimerId);
        // The open submenu still under the pointer shows its rarely used
        // controls after the pause.
        CTKControl* open = GetControl(m_nPopuped);
        auto* popup = DYNAMIC_DOWNCAST(CTKControlPopup, open);
        // Expands only when the hot control is a plain popup whose popup is still open.
        if (!popup || m_nPopuped != m_nSelected || popup->m_nType != tkctPopup || !popup->GetPopuped()) return;
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        // The pointer must still be on the control, and the popup bar type check keeps other
        // command bar kinds from being expanded.
        if (!popup->GetRect().PtInRect(cursor) || !DYNAMIC_DOWNCAST(CTKPopupBar, popup->GetCommandBar())) return;
        TKHoldReference hold(popup);
        popup->ExpandPopupBar();
    } else if (id == CTKScrollBase::TimerAnimation) {
        // A control of this bar animates its scroll position (a gallery
        // gliding after its scroll buttons); the timer stops with the last.
        BOOL animating = FALSE;
        for (int i = 0; i < m_pControls->GetCount(); ++i) {
            CTKControl* control = m_pControls->GetAt(i);
            auto* scroll = dynamic_cast<CTKScrollBase*>(control);
            if (!scroll || !scroll->m_bAnimating) continue;
            TKHoldReference hold(control);
            scroll->OnAnimationTimer();
            animating = animating || scroll->m_bAnimating;
            // A control's timer callback may destroy the bar's window, so the loop stops without
            // touching it further.
            if (!m_hWnd) return;
        }
        // The timer is killed only when no scroll control is still animating.
        if (!animating) KillTimer(CTKScrollBase::TimerAnimation);
    } else if (id == KeyboardTipTimerId) {
        // Posted by a popup that moved while key tips showed: they come
        // back on the innermost tracked bar.
        CTKCommandBarManager* manager = GetCommandBarManager();
        const CTKMouseManager::CTrackArray& tracked = GetThreadMouseManager()->GetTrackArray();
        // Key tips return only if none are showing and this bar is the last entry of the tracked
        // bars.
        if (manager && !manager->GetKeyboardTipBar() && tracked.GetSize() > 0 && tracked[tracked.GetSize() - 1] == this)
            manager->ShowKeyboardTips(this, 1);
    }
}
