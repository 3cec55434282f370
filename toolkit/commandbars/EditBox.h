// What the edit box and the combo box of command bars share about their edit
// window: the cached text and the grey hint, the colours, the window's
// creation and placement over the control, showing and hiding it with the
// control, the focus hand-over to and from the bar, shell auto-completion and
// the window's message table. Both boxes keep the same fields under the same
// names (m_pEdit, m_strEditText, m_strEditHint, m_bFocused and the rest), so
// these helpers take either box.
#pragma once
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/EditWindowServices.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/themes/PaintManager.h"
#include "toolkit/tooltips/ToolTipContext.h"

#include <richedit.h>
#include <windowsx.h>

namespace TKEditBox {

// Answers 1 to mark a toolkit edit window.
const UINT TKWM_ISTOOLKITEDIT = WM_USER + 9800;

// The thread's mouse manager for the bar; the framework's invalid-argument
// exception when there is none.
inline CTKMouseManager* MouseManagerOf(CTKCommandBar* bar)
{
    CTKMouseManager* mouse = bar ? bar->GetThreadMouseManager() : CTKMouseManager::GetThreadInstance(FALSE);
    if (!mouse) AfxThrowInvalidArgException();
    return mouse;
}

// A client point of `from` in the coordinates of `to`.
inline LPARAM MapPoint(HWND from, HWND to, LPARAM lParam)
{
    POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::MapWindowPoints(from, to, &p, 1);
    return MAKELPARAM(p.x, p.y);
}

template <class Box>
BOOL HasWindow(const Box* box)
{
    return box->m_pEdit && box->m_pEdit->m_hWnd;
}

template <class Box>
CString GetEditText(const Box* box)
{
    if (HasWindow(box) && box->m_bTextStale) {
        ReadEditText(box->m_pEdit->m_hWnd, box->m_strEditText);
        box->m_bTextStale = FALSE;
    }
    return box->m_strEditText;
}

template <class Box>
void SetEditTextCore(Box* box, const CString& text)
{
    if (HasWindow(box)) {
        CString shown;
        ReadEditText(box->m_pEdit->m_hWnd, shown);
        if (shown != text) box->m_pEdit->SetTextSilently(text);
    }
    box->m_strEditText = text;
    box->m_bTextStale = FALSE;
}

template <class Box>
CString GetEditHint(const Box* box)
{
    if (!box->m_strEditHint.IsEmpty()) return box->m_strEditHint;
    return box->m_pAction ? box->m_pAction->GetEditHint() : CString();
}

template <class Box>
BOOL ShowsHint(const Box* box)
{
    const CString hint = GetEditHint(box);
    return !hint.IsEmpty() && GetEditText(box) == hint;
}

// The text, "" while the box shows its hint.
template <class Box>
CString GetDisplayText(const Box* box)
{
    return ShowsHint(box) ? CString() : GetEditText(box);
}

// An empty text shows the hint.
template <class Box>
void SetEditText(Box* box, const CString& text)
{
    SetEditTextCore(box, text.IsEmpty() ? GetEditHint(box) : text);
}

template <class Box>
BOOL WindowHasFocus(const Box* box)
{
    return HasWindow(box) && ::GetFocus() == box->m_pEdit->m_hWnd;
}

template <class Box>
void ApplyCharFormat(Box* box)
{
    if (!HasWindow(box)) return;
    CHARFORMAT2W format;
    box->GetCharFormat(format);
    format.cbSize = GetRichEditLibrary().m_bRichEdit20 ? sizeof(CHARFORMAT2W) : sizeof(CHARFORMATW);
    box->m_pEdit->SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    box->m_pEdit->SendMessage(EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(format.crBackColor));
}

template <class Box>
void SetEditHint(Box* box, LPCWSTR hint)
{
    if (HasWindow(box) && ShowsHint(box)) SetEditTextCore(box, CString());
    box->m_strEditHint = hint ? hint : L"";
    if (GetEditText(box).IsEmpty() && !WindowHasFocus(box)) SetEditText(box, CString());
    ApplyCharFormat(box);
}

// Window text in the window colour, grey while disabled or showing the hint,
// on the paint manager's field colour.
template <class Box>
void GetCharFormat(Box* box, CHARFORMAT2W& format)
{
    ZeroMemory(&format, sizeof format);
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR | CFM_BACKCOLOR;
    const BOOL grey = !box->GetEnabled() || ShowsHint(box);
    format.crTextColor = ::GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    format.crBackColor = box->GetPaintManager()->GetControlEditBackColor(box);
}

template <class Box>
void SetAutoComplete(Box* box, DWORD flags)
{
    box->m_dwAutoCompleteFlags = flags;
    delete box->m_pAutoComplete;
    box->m_pAutoComplete = nullptr;
    if (!HasWindow(box) || flags == 0) return;
    box->m_pAutoComplete = new CTKControlComboBoxAutoCompleteWnd;
    if (FAILED(box->m_pAutoComplete->Init(box->m_pEdit->m_hWnd, flags))) {
        delete box->m_pAutoComplete;
        box->m_pAutoComplete = nullptr;
        return;
    }
    // Turned on while the window has the focus: the watch starts now.
    if (box->m_bFocused && WindowHasFocus(box)) box->m_pAutoComplete->EnableWatch(TRUE);
}

template <class Box>
void DestroyEditWindow(Box* box)
{
    // Auto-completion lives with the window.
    delete box->m_pAutoComplete;
    box->m_pAutoComplete = nullptr;
    if (HasWindow(box)) box->m_pEdit->DestroyWindow();
}

// Shows the window while the control is shown in a bar, else hides it.
template <class Box>
void UpdateVisibility(Box* box)
{
    if (!HasWindow(box)) return;
    const BOOL shown = box->m_pControls && box->m_pParent && box->m_pParent->m_hWnd && box->IsVisible(0);
    box->m_pEdit->SetWindowPos(nullptr, 0, 0, 0, 0,
                               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                                   (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// The placement of a box's edit window at a new control rectangle: the
// window is made (or made anew) in the parent bar and laid over the field,
// `rightInset` pixels from the control's right edge.
template <class Box>
void PlaceEditWindow(Box* box, CRect rect, int rightInset)
{
    const CString text = GetDisplayText(box);
    if (!box->m_pEdit) {
        box->m_pEdit = box->CreateEditWindow();
        box->m_pEdit->m_pControl = box;
    }
    CTKCommandBar* bar = box->m_pParent;
    BOOL parentChanged = FALSE;
    if (HasWindow(box)) {
        parentChanged = !bar || ::GetParent(box->m_pEdit->m_hWnd) != bar->m_hWnd;
        if (box->m_bRecreateWindow || (box->m_pEdit->GetExStyle() & WS_EX_LAYOUTRTL) || parentChanged)
            DestroyEditWindow(box);
    }
    box->m_bRecreateWindow = FALSE;
    if (box->m_rcRect == rect && HasWindow(box) && !box->m_bRelayoutPending && !parentChanged) return;
    box->m_rcRect = rect;
    if (!bar || !bar->m_hWnd) return;

    if (!HasWindow(box)) {
        if (!box->m_pEdit->Create(box->m_dwEditStyle | WS_CHILD | ES_AUTOHSCROLL, bar)) return;
        if (!box->GetEnabled()) box->m_pEdit->EnableWindow(FALSE);
        SetAutoComplete(box, box->m_dwAutoCompleteFlags);
        if (box->m_nTextLimit > 0) box->m_pEdit->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(box->m_nTextLimit), 0);
    }
    CTKPaintManager* paintManager = box->GetPaintManager();
    box->m_pEdit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(paintManager->m_fontIcon.GetSafeHandle()), 0);
    box->m_pEdit->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    ApplyCharFormat(box);
    if (!WindowHasFocus(box)) SetEditText(box, text);
    // Ribbons are not hosted yet: no box shows in one.
    box->m_pEdit->m_bFixAlpha = FALSE;

    int left = rect.left + box->m_nLabelWidth + 4;
    box->AdjustTextLeft(left);
    CRect window(left, rect.top + 3, rect.right - rightInset, rect.bottom - 3);
    if (paintManager->m_nEditHeight > 0) window.OffsetRect(0, 1);
    box->m_pEdit->MoveWindow(&window);
    UpdateVisibility(box);
    box->m_bRelayoutPending = FALSE;
}

// The edit icon moves the text right.
template <class Box>
void AdjustTextLeft(Box* box, int& left)
{
    if (box->m_nEditIconId <= 0) return;
    if (CTKImageManagerIcon* icon = box->GetImageManager()->GetImage(static_cast<UINT>(box->m_nEditIconId), 0))
        left += icon->GetWidth() + 2;
}

// The caption shows in popups, for the caption styles, and where the box
// asks for its label.
template <class Box>
BOOL IsCaptionVisible(const Box* box, BOOL showLabel)
{
    if (box->m_pParent && box->m_pParent->GetType() == tkbtPopup) return TRUE;
    if (box->GetCaption().IsEmpty()) return FALSE;
    const int style = box->GetStyle();
    if (style == tkbsCaption || style == tkbsIconAndCaption || style == tkbsIconAndCaptionBelow) return TRUE;
    return showLabel;
}

// The paint manager draws the box's icon: in popups whenever it has one,
// elsewhere for the icon styles.
template <class Box>
BOOL IsIconVisible(const Box* box)
{
    if (box->m_pParent && box->m_pParent->GetType() == tkbtPopup) return box->GetImage(0) != nullptr;
    const int style = box->GetStyle();
    return (style == tkbsIcon || style == tkbsIconAndCaption) && box->GetImage(0) != nullptr;
}

// A box in a vertically docked bar is hidden.
template <class Box>
void HideWhenVertical(Box* box, DWORD layoutFlags)
{
    const DWORD hide = box->m_dwHideFlags;
    const DWORD flags = (layoutFlags & LM_VERTDOCK) ? (hide | tkhfType) : (hide & ~tkhfType);
    if (flags != hide) box->SetHideFlags(flags);
}

// The action's hint is about to change: a window showing the old one
// empties.
template <class Box>
void OnActionChanging(Box* box, int property)
{
    if (property == CTKControlAction::PropertyEditHint && HasWindow(box) && ShowsHint(box))
        SetEditTextCore(box, CString());
}

// The action's hint or visibility changed.
template <class Box>
void OnActionChanged(Box* box, int property)
{
    if (property == CTKControlAction::PropertyEditHint) {
        if (GetEditText(box).IsEmpty() && !WindowHasFocus(box)) SetEditText(box, CString());
        ApplyCharFormat(box);
    } else if (property == CTKControlAction::PropertyVisible) {
        UpdateVisibility(box);
    }
}

// The window took the focus: the hint goes, the text is kept for Escape and
// the bar learns where the focus came from.
template <class Box>
void OnFocusArrived(Box* box, HWND previous)
{
    if (ShowsHint(box)) SetEditTextCore(box, CString());
    box->m_strTextAtFocus = GetDisplayText(box);
    CTKCommandBar* bar = box->m_pParent;
    if (bar && !bar->m_hwndCaret) {
        CWnd* site = bar->GetSite();
        bar->m_hwndCaret = previous ? previous : site ? site->m_hWnd : nullptr;
    }
}

// The focus hand-over of SetFocused once the flag changed: on, the window
// takes the focus, the bar tracks with the box selected and other bars
// ignore hovering; off, the focus goes back to where it came from.
template <class Box>
void ChangeFocus(Box* box, BOOL focused, UINT onCode, UINT offCode)
{
    CTKCommandBar* bar = box->m_pParent;
    CTKMouseManager* mouse = MouseManagerOf(bar);
    box->m_bFocused = focused;
    if (focused) {
        if (HasWindow(box) && ::GetFocus() != box->m_pEdit->m_hWnd) box->m_pEdit->SetFocus();
        if (bar) {
            bar->SetTrackingMode(1, FALSE, FALSE);
            bar->SetSelected(box->m_nIndex, 0);
        }
        ++mouse->m_nLock;
        box->NotifySite(onCode);
    } else {
        if (WindowHasFocus(box)) {
            HWND caret = bar ? bar->m_hwndCaret : nullptr;
            ::SetFocus(caret && ::IsWindow(caret) ? caret : nullptr);
        }
        --mouse->m_nLock;
        box->NotifySite(offCode);
    }
    box->RedrawParent(TRUE);
}

inline BOOL IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

// The message table of a box's edit window. `handled` is cleared for the
// messages the window's default handling takes.
template <class Box, class Window>
LRESULT HandleWindowMessage(Window* window, Box* control, UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = TRUE;
    CTKCommandBar* bar = control->m_pParent;
    // Tooltips keep working over the edit window.
    if (bar && bar->m_hWnd && bar->m_pToolTipContext && IsMouseMessage(message))
        bar->m_pToolTipContext->FilterToolTipMessageEx(bar, message, wParam,
                                                      MapPoint(window->m_hWnd, bar->m_hWnd, lParam));
    const BOOL customizing = control->IsCustomizeMode();
    switch (message) {
    case WM_SETFOCUS: {
        LRESULT result = window->DefaultProc(message, wParam, lParam);
        if (customizing) return result;
        control->OnSetFocus(reinterpret_cast<HWND>(wParam));
        if (window->m_hWnd && ::GetFocus() == window->m_hWnd) {
            window->SendMessage(EM_SETSEL, 0, 0);
            window->SendMessage(EM_SCROLLCARET, 0, 0);
            window->PostMessage(EM_SETSEL, 0, -1);
        }
        return result;
    }
    case WM_KILLFOCUS: {
        LRESULT result = window->DefaultProc(message, wParam, lParam);
        control->OnKillFocus();
        return result;
    }
    case WM_DESTROY:
        ReadEditText(window->m_hWnd, control->m_strEditText);
        control->m_bTextStale = FALSE;
        // A focused window that goes takes its suggestion watch along.
        if (control->m_pAutoComplete) control->m_pAutoComplete->EnableWatch(FALSE);
        break;
    case WM_LBUTTONDOWN:
        if (customizing) {
            if (control->IsCustomizeMovable()) control->OnClick(FALSE, CPoint(0, 0));
            return 0;
        }
        break;
    case WM_RBUTTONDOWN: {
        if (customizing) {
            if (bar && bar->m_hWnd) bar->SendMessage(message, wParam, MapPoint(window->m_hWnd, bar->m_hWnd, lParam));
            return 0;
        }
        const HWND self = window->m_hWnd;
        control->SetFocused(TRUE);
        if (::IsWindow(self) && control->m_pEdit == window &&
            window->ShowContextMenu(control, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
            return 0;
        if (!::IsWindow(self)) return 0;
        break;
    }
    case WM_CONTEXTMENU:
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN && ::GetFocus() == window->m_hWnd) {
            control->OnExecute();
            return 0;
        }
        break;
    case WM_MOUSEMOVE: {
        LRESULT result = window->DefaultProc(message, wParam, lParam);
        if (bar && bar->m_hWnd && window->m_hWnd)
            bar->SendMessage(WM_MOUSEMOVE, wParam, MapPoint(window->m_hWnd, bar->m_hWnd, lParam));
        return result;
    }
    case TKWM_ISTOOLKITEDIT:
        return 1;
    default:
        break;
    }
    handled = FALSE;
    return 0;
}

// The reflected EN_CHANGE: the cache goes stale; the user's changes (not
// the box's own sets, nor the hint going as the focus arrives) reach the
// box; margins and colours are set again.
template <class Box, class Window>
void OnWindowTextChanged(Window* window, Box* control)
{
    TKHoldReference hold(control);
    control->m_bTextStale = TRUE;
    if (::GetFocus() == window->m_hWnd && !window->m_bSettingText && control->m_bFocused) control->OnEditTextChanged();
    if (window->m_hWnd) {
        window->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        if (control->m_pEdit == window) ApplyCharFormat(control);
    }
}

}  // namespace TKEditBox
