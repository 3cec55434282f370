/*
 * Keeps one mouse manager per UI thread, reached through a thread-local. The constructor installs
 * a WH_MOUSE hook for the current thread only. MouseProc passes each hooked message to
 * OnHookMouse. While bars are tracked, OnHookMouse finds the tracked bar under the point. A press
 * outside every tracked bar, trusted window and drop-shadow window closes all tracked bars, and
 * moves outside them are forwarded to the unlocked ones. SetTrack and RemoveTrack keep the tracked
 * list; TrackMouseLeave polls the watched window on a timer. The hook and timer procs use
 * GetDataNA, so they never create a manager.
 */
#include "toolkit/commandbars/MouseManager.h"
#include "platform/mfc/ThreadLocal.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/KeyboardManager.h"

namespace {
// Created on the first GetData call of a thread and read without creating by GetDataNA.
CThreadLocal<CTKMouseManager> g_mouseManager;
// Counts live managers across all threads; the constructor and destructor change it with
// interlocked operations.
LONG g_liveMouseManagers = 0;

// Presses of the left, right or middle button in the client or non-client area; releases and moves
// are not presses.
bool IsButtonPress(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

// Callers treat a point over a window whose class has CS_DROPSHADOW as not outside the popups; a
// null handle gives false.
bool HasDropShadowClass(HWND hWnd)
{
    return hWnd && (::GetClassLongPtrW(hWnd, GCL_STYLE) & CS_DROPSHADOW) != 0;
}
}  // namespace

// (-1, -1) marks that no point is recorded, so the next move is never taken for a repeat.
CPoint CTKMouseManager::s_ptLastMouse(-1, -1);

// Walks GetParent, which also yields the owner of a popup window, at most 1000 steps so that a
// cycle cannot loop forever; the window itself counts as its own descendant, and a null window
// gives FALSE.
BOOL IsDescendantWindow(HWND ancestor, HWND hWnd)
{
    for (int depth = 0; hWnd && depth < 1000; ++depth) {
        if (hWnd == ancestor) return TRUE;
        hWnd = ::GetParent(hWnd);
    }
    return FALSE;
}

CTKMouseManager::CTKMouseManager()
    : m_nLock(0), m_hHookMouse(nullptr), m_pSelected(nullptr), m_hWndMouseOver(nullptr), m_bExpandedMenus(FALSE),
      m_bSkipNextButtonUp(FALSE)
{
    // The hook watches only this thread's messages; if installing it fails the handle stays null
    // and the destructor skips the unhook.
    m_hHookMouse = ::SetWindowsHookExW(WH_MOUSE, &MouseProc, ::GetModuleHandleW(nullptr), ::GetCurrentThreadId());
    ::InterlockedIncrement(&g_liveMouseManagers);
}

CTKMouseManager::~CTKMouseManager()
{
    if (m_hHookMouse) ::UnhookWindowsHookEx(m_hHookMouse);
    // The leave timer of the watched window goes with the manager; its proc would find no manager
    // anyway.
    if (m_hWndMouseOver && ::IsWindow(m_hWndMouseOver)) ::KillTimer(m_hWndMouseOver, MouseLeaveTimerId);
    ::InterlockedDecrement(&g_liveMouseManagers);
}

LONG CTKMouseManager::GetInstanceCount()
{
    return g_liveMouseManagers;
}

// GetDataNA returns null instead of making a manager, so a query never creates one.
CTKMouseManager* CTKMouseManager::GetThreadInstance(BOOL create)
{
    return create ? g_mouseManager.GetData() : g_mouseManager.GetDataNA();
}

// Tracking starts while another bar still holds the selection: that bar's selection is cleared
// first. m_pSelected is nulled before ClearSelection runs, so a call back into SetSelected finds
// nothing selected. A bar already tracked is not added twice.
void CTKMouseManager::SetTrack(CTKCommandBar* bar)
{
    if (!bar) return;
    if (m_arrTracked.GetSize() == 0 && m_pSelected && m_pSelected != bar) {
        CTKCommandBar* previous = m_pSelected;
        m_pSelected = nullptr;
        previous->ClearSelection();
    }
    for (INT_PTR i = 0; i < m_arrTracked.GetSize(); ++i)
        if (m_arrTracked[i] == bar) return;
    m_arrTracked.Add(bar);
}

// Removes every copy of the bar. Only when the last tracked bar goes are the last point forgotten
// and expanded menus reset, so the next popup opens collapsed. A bar that was not tracked leaves
// the skip flag unchanged.
void CTKMouseManager::RemoveTrack(CTKCommandBar* bar)
{
    BOOL found = FALSE;
    for (INT_PTR i = m_arrTracked.GetSize() - 1; i >= 0; --i) {
        if (m_arrTracked[i] == bar) {
            m_arrTracked.RemoveAt(i);
            found = TRUE;
        }
    }
    if (!found) return;
    if (m_arrTracked.GetSize() == 0) {
        s_ptLastMouse = CPoint(-1, -1);
        m_bExpandedMenus = FALSE;
        // Putting the cursor where it is makes the system send a fresh move,
        // so what lies under it highlights again.
        POINT point;
        if (::GetCursorPos(&point)) ::SetCursorPos(point.x, point.y);
    }
    m_bSkipNextButtonUp = FALSE;
}

// Each pass takes the first bar; OnTrackLost may remove it and others, so the loop rereads the
// list instead of walking indices.
void CTKMouseManager::SendTrackLostRecurse()
{
    while (m_arrTracked.GetSize() > 0) {
        CTKCommandBar* bar = m_arrTracked[0];
        bar->OnTrackLost();
        // A bar that stays listed after being told would be told forever.
        if (m_arrTracked.GetSize() > 0 && m_arrTracked[0] == bar) RemoveTrack(bar);
    }
}

// Adds or subtracts one on every tracked bar's lock; callers must pair a lock with an unlock on
// the same set of bars.
void CTKMouseManager::LockTrackRecurse(BOOL lock)
{
    for (INT_PTR i = 0; i < m_arrTracked.GetSize(); ++i) m_arrTracked[i]->m_nLockTrack += lock ? 1 : -1;
}

void CTKMouseManager::CloseUnlockedTracked()
{
    // Does nothing unless the first tracked bar is locked.
    if (m_arrTracked.GetSize() == 0 || m_arrTracked[0]->m_nLockTrack <= 0) return;
    // The unlocked bars are collected first because OnTrackLost can remove other bars from the
    // tracked list.
    CTrackArray unlocked;
    for (INT_PTR i = 0; i < m_arrTracked.GetSize(); ++i)
        if (m_arrTracked[i]->m_nLockTrack == 0) unlocked.Add(m_arrTracked[i]);
    for (INT_PTR i = 0; i < unlocked.GetSize(); ++i) {
        CTKCommandBar* bar = unlocked[i];
        bool tracked = false;
        for (INT_PTR j = 0; j < m_arrTracked.GetSize() && !tracked; ++j) tracked = m_arrTracked[j] == bar;
        if (!tracked) continue;  // closed with an earlier one
        bar->OnTrackLost();
        RemoveTrack(bar);
    }
}

// TRUE while tracking when the bar is null, locked or not tracked; FALSE when nothing is tracked
// or the bar is an unlocked tracked one.
BOOL CTKMouseManager::IsTrackedLock(const CTKCommandBar* bar) const
{
    if (m_arrTracked.GetSize() == 0) return FALSE;
    if (!bar || bar->m_nLockTrack > 0) return TRUE;
    for (INT_PTR i = 0; i < m_arrTracked.GetSize(); ++i)
        if (m_arrTracked[i] == bar) return FALSE;
    return TRUE;
}

BOOL CTKMouseManager::IsBarOutsideTracking(const CTKCommandBar* bar) const
{
    return IsTrackedLock(bar);
}

// The same window again changes nothing. The previous window gets WM_MOUSELEAVE at once by a sent
// message, and the new one is polled every MouseLeaveInterval (50) milliseconds by a timer.
void CTKMouseManager::TrackMouseLeave(HWND hWnd)
{
    if (hWnd == m_hWndMouseOver) return;
    if (m_hWndMouseOver && ::IsWindow(m_hWndMouseOver)) {
        ::KillTimer(m_hWndMouseOver, MouseLeaveTimerId);
        ::SendMessageW(m_hWndMouseOver, WM_MOUSELEAVE, 0, 0);
    }
    m_hWndMouseOver = hWnd;
    if (hWnd) ::SetTimer(hWnd, MouseLeaveTimerId, MouseLeaveInterval, &MouseLeaveTimerProc);
}

// The cursor must be in the window rectangle. A child window also needs its root window to be the
// active window; a popup or top-level window needs nothing more. Leaving posts WM_MOUSELEAVE, and
// a timer on a window no longer watched is just killed.
void CALLBACK CTKMouseManager::MouseLeaveTimerProc(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    CTKMouseManager* self = g_mouseManager.GetDataNA();
    if (!self) return;
    if (!::IsWindow(hWnd)) {
        if (self->m_hWndMouseOver == hWnd) self->m_hWndMouseOver = nullptr;
        return;
    }
    if (hWnd == self->m_hWndMouseOver) {
        POINT point;
        CRect rect;
        ::GetCursorPos(&point);
        ::GetWindowRect(hWnd, &rect);
        HWND parent = ::GetParent(hWnd);
        bool stillOver = rect.PtInRect(point) &&
                         (!parent || (::GetWindowLongW(hWnd, GWL_STYLE) & WS_POPUP) ||
                          ::GetAncestor(hWnd, GA_ROOT) == ::GetActiveWindow());
        if (stillOver) return;
        self->m_hWndMouseOver = nullptr;
        ::KillTimer(hWnd, id);
        ::PostMessageW(hWnd, WM_MOUSELEAVE, 0, 0);
        return;
    }
    ::KillTimer(hWnd, id);
}

BOOL CTKMouseManager::IsTrusted(HWND hWnd) const
{
    for (INT_PTR i = 0; i < m_arrTrusted.GetSize(); ++i)
        if (m_arrTrusted[i] == hWnd) return TRUE;
    return FALSE;
}

void CTKMouseManager::AddTrustedWindow(HWND hWnd)
{
    m_arrTrusted.Add(hWnd);
}

void CTKMouseManager::RemoveTrustedWindow(HWND hWnd)
{
    for (INT_PTR i = m_arrTrusted.GetSize() - 1; i >= 0; --i)
        if (m_arrTrusted[i] == hWnd) m_arrTrusted.RemoveAt(i);
}

CTKCommandBar* CTKMouseManager::TrackedBarFromPoint(CPoint screenPoint) const
{
    HWND under = ::WindowFromPoint(screenPoint);
    // Searches from the newest tracked bar down. A hit of 1 returns the bar; any hit but -2 also
    // returns it when the window under the point has its parent inside the bar.
    for (INT_PTR i = m_arrTracked.GetSize() - 1; i >= 0; --i) {
        CTKCommandBar* bar = m_arrTracked[i];
        if (!bar->GetSafeHwnd()) continue;
        int hit = bar->IsPointInBar(screenPoint);
        if (hit == 1) return bar;
        if (hit != -2 && under && IsDescendantWindow(bar->m_hWnd, ::GetParent(under))) return bar;
    }
    return nullptr;
}

BOOL CTKMouseManager::IsClickOutside(const CTKCommandBar* bar, UINT message) const
{
    // Only left, right and middle presses and non-client left and right presses can close popups.
    if (message != WM_NCLBUTTONDOWN && message != WM_NCRBUTTONDOWN && message != WM_LBUTTONDOWN &&
        message != WM_RBUTTONDOWN && message != WM_MBUTTONDOWN)
        return FALSE;
    POINT point;
    ::GetCursorPos(&point);
    CTKCommandBar* found = TrackedBarFromPoint(point);
    // A press on a tracked bar is inside, unless that bar is locked while the asking bar is not.
    if (found && !(found->m_nLockTrack > 0 && (!bar || bar->m_nLockTrack <= 0))) return FALSE;
    if (m_arrTracked.GetSize() == 0) return TRUE;
    HWND under = ::WindowFromPoint(point);
    for (INT_PTR i = 0; i < m_arrTrusted.GetSize(); ++i) {
        CRect rect;
        if (::IsWindowVisible(m_arrTrusted[i]) && ::GetWindowRect(m_arrTrusted[i], &rect) && rect.PtInRect(point))
            return FALSE;
    }
    // Visible trusted windows and drop-shadow windows under the point count as inside.
    return !HasDropShadowClass(under);
}

void CTKMouseManager::SetSelected(CTKCommandBar* bar)
{
    // When the selected bar changes, the previous bar loses its selection, unless one of its
    // popups is open.
    if (bar == m_pSelected) return;
    CTKCommandBar* previous = m_pSelected;
    m_pSelected = bar;
    // A bar whose popup is open keeps its hot control: the control that
    // opened the popup the pointer went into.
    if (previous && previous->GetPopuped() == -1) previous->ClearSelection();
}

// Unlike RemoveTrack, this neither calls OnTrackLost nor resets the last point.
void CTKMouseManager::RemoveBar(CTKCommandBar* bar)
{
    if (m_pSelected == bar) m_pSelected = nullptr;
    for (INT_PTR i = m_arrTracked.GetSize() - 1; i >= 0; --i)
        if (m_arrTracked[i] == bar) m_arrTracked.RemoveAt(i);
}

BOOL CTKMouseManager::OnHookMouse(UINT message, CPoint point)
{
    // A new left or right press drops any pending skip; the skip eats exactly one left release.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) m_bSkipNextButtonUp = FALSE;
    if ((message == WM_LBUTTONUP || message == WM_NCLBUTTONUP) && m_bSkipNextButtonUp) {
        m_bSkipNextButtonUp = FALSE;
        return TRUE;
    }
    // With nothing tracked the hook only records the point and lets every message through.
    if (m_arrTracked.GetSize() == 0) {
        s_ptLastMouse = point;
        return FALSE;
    }
    bool move = message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE;
    // A move to the point already seen is eaten, so repeated moves reach no window.
    if (move && point == s_ptLastMouse) return TRUE;
    s_ptLastMouse = point;

    CTKCommandBar* found = TrackedBarFromPoint(point);
    if (!found) {
        HWND under = ::WindowFromPoint(point);
        for (INT_PTR i = 0; i < m_arrTrusted.GetSize(); ++i) {
            CRect rect;
            if (::IsWindowVisible(m_arrTrusted[i]) && ::GetWindowRect(m_arrTrusted[i], &rect) && rect.PtInRect(point))
                return FALSE;
        }
        if (HasDropShadowClass(under)) return FALSE;
        bool release = message == WM_LBUTTONUP || message == WM_NCLBUTTONUP;
        // A release outside closes the popups only when m_nLock is not above 0; a press outside
        // always closes them.
        if ((release && m_nLock <= 0) || IsButtonPress(message)) {
            SendTrackLostRecurse();
        } else if (move) {
            // A copy is walked because the sent WM_MOUSEMOVE can open or close popups and change
            // the tracked list.
            CTrackArray bars;
            bars.Copy(m_arrTracked);
            for (INT_PTR i = 0; i < bars.GetSize(); ++i) {
                CTKCommandBar* bar = bars[i];
                if (!bar->GetSafeHwnd() || bar->m_nLockTrack > 0) continue;
                CPoint client = point;
                bar->ScreenToClient(&client);
                bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
            }
        }
    } else if (found->m_nLockTrack > 0 && !move && !m_bSkipNextButtonUp) {
        CloseUnlockedTracked();
        s_ptLastMouse = CPoint(0, 0);
    }
    return FALSE;
}

LRESULT CALLBACK CTKMouseManager::MouseProc(int code, WPARAM wParam, LPARAM lParam)
{
    CTKMouseManager* self = g_mouseManager.GetDataNA();
    // Only HC_ACTION messages are handled; returning 1 keeps the message from its window.
    if (self && code == HC_ACTION) {
        const MOUSEHOOKSTRUCT* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        if (self->OnHookMouse(static_cast<UINT>(wParam), CPoint(info->pt))) return 1;
        // The wheel goes to the keyboard manager's clients like the keys: a
        // bar whose focused control takes it (a combo box moves its
        // selection) eats it.
        CTKKeyboardManager* keys = wParam == WM_MOUSEWHEEL ? CTKKeyboardManager::GetThreadInstance(FALSE) : nullptr;
        if (keys && !keys->m_lstHookClients.IsEmpty()) {
            const auto* wheel = reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(lParam);
            // The wheel delta sits in the high word of mouseData; it is repacked into the high
            // word, as WM_MOUSEWHEEL's wParam carries it, with no key-state bits.
            const WPARAM data = MAKEWPARAM(0, HIWORD(wheel->mouseData));
            if (keys->ProcessKeyboardHooks(WM_MOUSEWHEEL, data, MAKELPARAM(info->pt.x, info->pt.y))) return 1;
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
