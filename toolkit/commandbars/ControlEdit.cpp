/*
 * Implements a command-bar edit control and the edit window it hosts. CTKCommandBarEditCtrl is a
 * rich edit window when the rich edit library is loaded and a plain edit otherwise; it adds the
 * Cut, Copy and Paste commands, its own context menu and tracking of IME composition.
 * CTKControlEditCtrl routes its messages and change notifications to its control through the
 * TKEditBox helpers. Those helpers also do most of the control's text, placement, visibility and
 * focus work. The control itself adds optional spin and buddy buttons, each tracked by its own
 * modal message loop while the button is held, and integer spinning that speeds up the longer the
 * button is held.
 */
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/EditBox.h"
#include "toolkit/commandbars/EditWindowServices.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/themes/PaintManager.h"
#include "toolkit/tooltips/ToolTipContext.h"

#include <windowsx.h>

#include <climits>

namespace {

DWORD SystemClock()
{
    return ::GetTickCount();
}

// This is the clock that the spin-button loop reads to speed up spinning; SetClockForTesting
// replaces it.
DWORD (*g_clock)() = &SystemClock;

// The integer at the start of the text (white space and a sign first),
// saturated to the int range; 0 without digits.
long long LeadingInteger(const CString& text)
{
    LPCWSTR p = text;
    while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n') ++p;
    const BOOL negative = *p == L'-';
    if (*p == L'-' || *p == L'+') ++p;
    long long value = 0;
    // Digits are capped at 2147483648, the size of INT_MIN, so "-2147483648" negates to INT_MIN
    // exactly. "+3000000000" is capped first and then brought down to INT_MAX by the final min. "
    // -12ab" gives -12.
    for (; *p >= L'0' && *p <= L'9'; ++p) value = std::min(value * 10 + (*p - L'0'), -static_cast<long long>(INT_MIN));
    value = negative ? -value : value;
    return std::min(value, static_cast<long long>(INT_MAX));
}

}  // namespace

using TKEditBox::MouseManagerOf;

// ---------------------------------------------------------------------------
// The edit window

IMPLEMENT_DYNCREATE(CTKCommandBarEditCtrl, CEdit)

CTKCommandBarEditCtrl::CTKCommandBarEditCtrl() : m_bImeComposing(FALSE), m_bFixAlpha(FALSE), m_bSettingText(FALSE) {}

BOOL CTKCommandBarEditCtrl::Create(DWORD style, CWnd* parent)
{
    const RichEditLibrary& library = GetRichEditLibrary();
    // Without the rich edit library the window is a plain edit. Both kinds are made with an empty
    // rectangle and id 0, and SetRect places them later.
    if (!library.m_hModule) return CEdit::Create(style, CRect(0, 0, 0, 0), parent, 0);
    if (!CreateEx(0, library.m_strClassName, L"", style, CRect(0, 0, 0, 0), parent, 0)) return FALSE;
    // A rich edit sends EN_CHANGE only when its event mask asks for it, and the reflected
    // EN_CHANGE is what reports text changes to the control.
    SendMessage(EM_SETEVENTMASK, 0, ENM_CHANGE);
    SendMessage(EM_SETTEXTMODE, TM_PLAINTEXT | TM_SINGLECODEPAGE, 0);
    return TRUE;
}

void CTKCommandBarEditCtrl::SetTextSilently(const CString& text)
{
    // The flag is raised only while the text is cleared; the real text is then set with the flag
    // down.
    m_bSettingText = TRUE;
    SetWindowText(L"");
    m_bSettingText = FALSE;
    SetWindowText(text);
}

BOOL CTKCommandBarEditCtrl::ProcessKey(UINT key, LPARAM keyData)
{
    const BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0;
    // Only Ctrl+C, V, X and Z, Backspace, and the keys from VK_PRIOR to VK_DELETE (among them
    // page, end, home, arrows, insert and delete) go to the window through IsDialogMessage. Every
    // other key gives FALSE.
    const BOOL editing = (ctrl && (key == 'C' || key == 'V' || key == 'X' || key == 'Z')) || key == VK_BACK ||
                         (key >= VK_PRIOR && key <= VK_DELETE);
    if (!editing) return FALSE;
    MSG msg = {m_hWnd, WM_KEYDOWN, key, keyData, 0, {0, 0}};
    return IsDialogMessage(&msg);
}

BOOL CTKCommandBarEditCtrl::IsEditCommandEnabled(UINT id) const
{
    const DWORD style = GetStyle();
    // Writable means not ES_READONLY and enabled. Copy needs a selection, Cut needs a selection on
    // a writable window, and Paste needs a writable window and CF_TEXT on the clipboard. Every
    // other id is disabled.
    const BOOL writable = !(style & ES_READONLY) && IsWindowEnabled();
    int start = 0, end = 0;
    GetSel(start, end);
    const BOOL selection = start != end;
    switch (id) {
    case ID_EDIT_COPY:
        return selection;
    case ID_EDIT_CUT:
        return selection && writable;
    case ID_EDIT_PASTE:
        return writable && ::IsClipboardFormatAvailable(CF_TEXT);
    default:
        return FALSE;
    }
}

BOOL CTKCommandBarEditCtrl::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (nID == ID_EDIT_CUT || nID == ID_EDIT_COPY || nID == ID_EDIT_PASTE) {
        // Update requests are answered from IsEditCommandEnabled. A CN_COMMAND with handler info
        // only asks whether a handler exists, so the message is sent only when that info is null.
        if (static_cast<UINT>(nCode) == CN_UPDATE_COMMAND_UI) {
            if (pExtra) static_cast<CCmdUI*>(pExtra)->Enable(IsEditCommandEnabled(nID));
            return TRUE;
        }
        if (nCode == CN_COMMAND) {
            if (!pHandlerInfo)
                SendMessage(nID == ID_EDIT_CUT ? WM_CUT : nID == ID_EDIT_COPY ? WM_COPY : WM_PASTE);
            return TRUE;
        }
    }
    return CEdit::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CTKCommandBarEditCtrl::ShowContextMenu(CTKControl* control, CPoint point)
{
    // There is no menu without a string resource for ID_EDIT_CUT.
    if (!AfxFindStringResourceHandle(ID_EDIT_CUT)) return FALSE;
    CTKCommandBar* bar = control ? control->m_pParent : nullptr;
    if (!bar) return FALSE;
    // The menu loop dispatches messages that may remove the control or its bar, so both are held
    // until the end.
    TKHoldReference holdBar(bar);
    TKHoldReference holdControl(control);
    CTKMouseManager* mouse = MouseManagerOf(bar);
    // The mouse manager's lock is one lower while the menu runs and is restored after it.
    --mouse->m_nLock;
    ClientToScreen(&point);
    // The select-all posted when the focus came is done before the menu
    // decides what applies.
    MSG pending;
    while (::PeekMessageW(&pending, m_hWnd, EM_SETSEL, EM_SETSEL, PM_REMOVE)) ::DispatchMessageW(&pending);

    CTKPopupBar* popup = CTKPopupBar::CreatePopupBar(bar->GetCommandBarManager());
    // Each item is enabled from the window's state at this moment.
    static const UINT commands[] = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE};
    for (UINT id : commands) {
        if (CTKControl* item = popup->GetControls()->Add(tkctButton, static_cast<int>(id)))
            item->SetEnabled(IsEditCommandEnabled(id));
    }
    UINT flags = 0x181;
    // Bars with a right-to-left or right-aligned extended style align the menu to the right of the
    // point.
    if (bar->GetExStyle() & (WS_EX_LAYOUTRTL | WS_EX_RIGHT)) flags |= TPM_RIGHTALIGN;
    const HWND self = m_hWnd;
    const UINT chosen =
        static_cast<UINT>(CTKCommandBarManager::TrackPopupBar(popup, flags, point.x, point.y, this, nullptr, this));
    // Tracking pumps messages, so the window may be gone by now. The chosen command runs through
    // OnCmdMsg with null handler info, which sends WM_CUT, WM_COPY or WM_PASTE.
    if (::IsWindow(self) && (chosen == ID_EDIT_CUT || chosen == ID_EDIT_COPY || chosen == ID_EDIT_PASTE))
        OnCmdMsg(chosen, CN_COMMAND, nullptr, nullptr);
    ++mouse->m_nLock;
    popup->InternalRelease();
    if (bar->m_hWnd) bar->Redraw(nullptr, FALSE);
    return TRUE;
}

LRESULT CTKCommandBarEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_IME_STARTCOMPOSITION: {
        LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        // The composing flag is set after the edit has handled the start and cleared after it has
        // handled the end; losing the focus also clears it. OnHookKeyDown leaves keys to the
        // window while the flag is set.
        m_bImeComposing = TRUE;
        return result;
    }
    case WM_IME_ENDCOMPOSITION: {
        LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        m_bImeComposing = FALSE;
        return result;
    }
    case WM_KILLFOCUS:
        m_bImeComposing = FALSE;
        break;
    case WM_PAINT: {
        LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        // With m_bFixAlpha set, the alpha channel of the client area is filled after the edit has
        // painted it.
        if (m_bFixAlpha && m_hWnd) {
            CClientDC dc(this);
            CRect client;
            GetClientRect(&client);
            CTKPaintManager::GetGlobalInstance()->FillAlphaChannel(&dc, client);
        }
        return result;
    }
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

IMPLEMENT_DYNCREATE(CTKControlEditCtrl, CTKCommandBarEditCtrl)

BOOL CTKControlEditCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Only the reflected EN_CHANGE of a window that has a control goes to TKEditBox; every other
    // message takes the base path.
    if (message != WM_COMMAND || HIWORD(wParam) != EN_CHANGE || !m_pControl)
        return CTKCommandBarEditCtrl::OnChildNotify(message, wParam, lParam, pResult);
    TKEditBox::OnWindowTextChanged(this, m_pControl);
    return TRUE;
}

LRESULT CTKControlEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CTKControlEdit* control = m_pControl;
    if (!control) return CTKCommandBarEditCtrl::WindowProc(message, wParam, lParam);
    // Handling may release the control, so it is held for the call. Without a control, or when
    // TKEditBox does not handle the message, the message takes the edit's normal path.
    TKHoldReference hold(control);
    BOOL handled = FALSE;
    LRESULT result = TKEditBox::HandleWindowMessage(this, control, message, wParam, lParam, handled);
    return handled ? result : CTKCommandBarEditCtrl::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The control

IMPLEMENT_SERIAL(CTKControlEdit, CTKControl, VERSIONABLE_SCHEMA | 38)

CTKControlEdit::CTKControlEdit()
    : m_pEdit(nullptr), m_bShowLabel(FALSE), m_bReadOnly(FALSE), m_nLabelWidth(0), m_bRelayoutPending(FALSE),
      m_bRecreateWindow(FALSE), m_bFocused(FALSE), m_bTextStale(TRUE), m_pAutoComplete(nullptr),
      m_dwAutoCompleteFlags(0), m_dwEditStyle(0), m_bShowSpinButtons(FALSE), m_nEditIconId(0), m_nTextLimit(0),
      m_nBuddyButtonId(0)
{
    m_nType = tkctEdit;
    // A new control is of the edit type and 100 wide.
    m_nWidth = 100;
}

CTKControlEdit::~CTKControlEdit()
{
    // The window's last messages no longer reach the control going away.
    if (m_pEdit) m_pEdit->m_pControl = nullptr;
    // The window object is detached first, then the window is destroyed, then the auto-complete
    // object and the window object are deleted.
    DestroyEditWindow();
    delete m_pAutoComplete;
    delete m_pEdit;
}

void CTKControlEdit::SetClockForTesting(DWORD (*clock)())
{
    // A null clock restores GetTickCount.
    g_clock = clock ? clock : &SystemClock;
}

void CTKControlEdit::DestroyEditWindow()
{
    TKEditBox::DestroyEditWindow(this);
}

// --- Text. ---

CString CTKControlEdit::GetEditText() const
{
    return TKEditBox::GetEditText(this);
}

void CTKControlEdit::SetEditTextCore(const CString& text)
{
    TKEditBox::SetEditTextCore(this, text);
}

CString CTKControlEdit::GetEditHint() const
{
    return TKEditBox::GetEditHint(this);
}

BOOL CTKControlEdit::ShowsHint() const
{
    return TKEditBox::ShowsHint(this);
}

CString CTKControlEdit::GetDisplayText() const
{
    return TKEditBox::GetDisplayText(this);
}

void CTKControlEdit::SetEditText(const CString& text)
{
    TKEditBox::SetEditText(this, text);
}

void CTKControlEdit::SetEditHint(LPCWSTR hint)
{
    TKEditBox::SetEditHint(this, hint);
}

void CTKControlEdit::SetReadOnly(BOOL readOnly)
{
    m_bReadOnly = readOnly;
    // The value is stored either way, and SetRect applies the stored value again after each
    // placement.
    if (HasWindow()) m_pEdit->SendMessage(EM_SETREADONLY, readOnly, 0);
}

void CTKControlEdit::SetTextLimit(int limit)
{
    m_nTextLimit = limit;
    // A limit of zero or less is stored but not sent to the window.
    if (HasWindow() && limit > 0) m_pEdit->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

void CTKControlEdit::SetAutoComplete(DWORD flags)
{
    TKEditBox::SetAutoComplete(this, flags);
}

void CTKControlEdit::GetCharFormat(CHARFORMAT2W& format)
{
    TKEditBox::GetCharFormat(this, format);
}

void CTKControlEdit::ApplyCharFormat()
{
    TKEditBox::ApplyCharFormat(this);
}

// --- Placement. ---

CTKControlEditCtrl* CTKControlEdit::CreateEditWindow()
{
    return new CTKControlEditCtrl;
}

void CTKControlEdit::DrawEditIcon(CDC* dc, int left, int top, int bottom)
{
    // An id of zero or less draws no icon. The icon is centred vertically: with top 2, bottom 22
    // and a 16-pixel icon it draws at y 4. It is drawn disabled when the control is disabled.
    if (m_nEditIconId <= 0) return;
    CTKImageManagerIcon* icon = GetImageManager()->GetImage(static_cast<UINT>(m_nEditIconId), 0);
    CTKPaintManager* paintManager = GetPaintManager();
    if (!icon || !paintManager) return;
    const CSize size(icon->GetWidth(), icon->GetHeight());
    paintManager->DrawImage(dc, CPoint(left, top + (bottom - top - size.cy) / 2), size, icon, FALSE, FALSE,
                            GetEnabled(), FALSE, FALSE, FALSE);
}

void CTKControlEdit::AdjustTextLeft(int& left)
{
    TKEditBox::AdjustTextLeft(this, left);
}

void CTKControlEdit::SetRect(CRect rect)
{
    // The amount given to placement is 3 alone, 21 with a buddy button, and 17 more with spin
    // buttons, so 38 with both.
    TKEditBox::PlaceEditWindow(this, rect, (m_nBuddyButtonId > 0 ? 21 : 3) + (m_bShowSpinButtons ? 17 : 0));
    if (HasWindow()) m_pEdit->SendMessage(EM_SETREADONLY, m_bReadOnly, 0);
}

void CTKControlEdit::UpdateVisibility()
{
    TKEditBox::UpdateVisibility(this);
}

void CTKControlEdit::SetHideFlags(DWORD hideFlags)
{
    CTKControl::SetHideFlags(hideFlags);
    UpdateVisibility();
    // The bar's layout is delayed, not run at once.
    DelayLayoutParent();
}

void CTKControlEdit::OnCalcDynamicSize(DWORD layoutFlags)
{
    TKEditBox::HideWhenVertical(this, layoutFlags);
}

void CTKControlEdit::SetParent(CTKCommandBar* parent)
{
    CTKControl::SetParent(parent);
    // Leaving every bar destroys the window, so the window exists only while the control has a
    // parent.
    if (!parent) DestroyEditWindow();
}

void CTKControlEdit::OnRemoved()
{
    // The window is hidden before the base class finishes the removal.
    UpdateVisibility();
    CTKControl::OnRemoved();
}

CRect CTKControlEdit::GetSpinButtonsRect() const
{
    if (!m_bShowSpinButtons) return CRect(0, 0, 0, 0);
    // The spin strip lies inside the right edge, inset by one pixel: with m_rcRect.right at 200 it
    // spans x 182 to 199.
    return CRect(m_rcRect.right - 18, m_rcRect.top + 1, m_rcRect.right - 1, m_rcRect.bottom - 1);
}

CRect CTKControlEdit::GetBuddyButtonRect() const
{
    if (m_nBuddyButtonId <= 0) return CRect(0, 0, 0, 0);
    CRect rect(m_rcRect.right - 19, m_rcRect.top + 1, m_rcRect.right - 1, m_rcRect.bottom - 1);
    // With spin buttons the buddy rectangle moves left by 17 to sit beside them: right 200 gives
    // 164 to 182, ending where the spin strip begins.
    if (m_bShowSpinButtons) rect.OffsetRect(-17, 0);
    return rect;
}

BOOL CTKControlEdit::IsCaptionVisible() const
{
    return TKEditBox::IsCaptionVisible(this, m_bShowLabel);
}

BOOL CTKControlEdit::IsIconVisible() const
{
    return TKEditBox::IsIconVisible(this);
}

BOOL CTKControlEdit::Compare(CTKControl* other)
{
    // The other control must also be an edit control for the two to compare equal.
    return CTKControl::Compare(other) && other->IsKindOf(RUNTIME_CLASS(CTKControlEdit));
}

void CTKControlEdit::Copy(CTKControl* source, BOOL recursive)
{
    CTKControl::Copy(source, recursive);
    auto* edit = DYNAMIC_DOWNCAST(CTKControlEdit, source);
    // A source that is not an edit control, or the control itself, stops after the base copy.
    // Text, read-only and auto-complete go through their setters; the other fields are plain
    // assignments.
    if (!edit || edit == this) return;
    m_dwEditStyle = edit->m_dwEditStyle;
    SetEditText(edit->GetDisplayText());
    m_bShowLabel = edit->m_bShowLabel;
    SetReadOnly(edit->m_bReadOnly);
    m_strEditHint = edit->m_strEditHint;
    SetAutoComplete(edit->m_dwAutoCompleteFlags);
    m_bShowSpinButtons = edit->m_bShowSpinButtons;
    m_nTextLimit = edit->m_nTextLimit;
    m_nBuddyButtonId = edit->m_nBuddyButtonId;
}

// --- Focus. ---

BOOL CTKControlEdit::IsFocusable() const
{
    // Only a control with a live window takes the focus.
    return HasWindow();
}

void CTKControlEdit::OnSetFocus(HWND previous)
{
    TKEditBox::OnFocusArrived(this, previous);
    CTKCommandBar* bar = m_pParent;
    // Any open popup of the bar is closed when the edit gets the focus, and auto-complete then
    // starts watching.
    if (bar && bar->m_nPopuped != -1) bar->SetPopupedControl(-1, FALSE);
    SetFocused(TRUE);
    if (m_pAutoComplete) m_pAutoComplete->EnableWatch(TRUE);
}

void CTKControlEdit::OnKillFocus()
{
    // Empty text with a non-empty hint is set once more through SetEditText before the focus flag
    // drops.
    if (GetEditText().IsEmpty() && !GetEditHint().IsEmpty()) SetEditText(CString());
    SetFocused(FALSE);
    if (m_pAutoComplete) m_pAutoComplete->EnableWatch(FALSE);
}

void CTKControlEdit::SetFocused(BOOL focused)
{
    // The value is normalised so that any nonzero value compares equal to TRUE, and an unchanged
    // state does nothing. The hold keeps the control alive through the focus notifications.
    focused = focused ? TRUE : FALSE;
    if (m_bFocused == focused) return;
    TKHoldReference hold(this);
    TKEditBox::ChangeFocus(this, focused, NotifyFocus, NotifyKillFocus);
}

BOOL CTKControlEdit::SetSelected(int selected)
{
    BOOL changed = CTKControl::SetSelected(selected);
    // Deselecting drops the focus, and the character format is applied again on every selection
    // change.
    if (selected == 0) SetFocused(FALSE);
    ApplyCharFormat();
    return changed;
}

void CTKControlEdit::ActivateFromKeyboard()
{
    if (m_pParent) m_pParent->HideKeyboardTips();
    SetFocused(TRUE);
}

void CTKControlEdit::OnEnabledChanged()
{
    if (HasWindow()) m_pEdit->EnableWindow(GetEnabled() ? TRUE : FALSE);
    ApplyCharFormat();
}

void CTKControlEdit::OnEditTextChanged()
{
    NotifySite(NotifyTextChanged);
}

void CTKControlEdit::OnActionChanging(int property)
{
    TKEditBox::OnActionChanging(this, property);
    CTKControl::OnActionChanging(property);
}

void CTKControlEdit::OnActionChanged(int property)
{
    CTKControl::OnActionChanged(property);
    TKEditBox::OnActionChanged(this, property);
}

// --- Keys. ---

int CTKControlEdit::OnHookKeyDown(UINT key, LPARAM keyData)
{
    if (!m_bFocused || !HasWindow()) return 0;
    // The result is 0 without the focus or a window, and for Tab and Return. It is 2 while the IME
    // is composing.
    if (m_pEdit->m_bImeComposing) return 2;
    if (key == VK_TAB || key == VK_RETURN) return 0;
    CTKCommandBar* bar = m_pParent;
    if (key == VK_ESCAPE) {
        // Escape restores the text the control had when it got the focus and drops the focus. The
        // key is consumed (1) only in a popup bar.
        SetEditText(m_strTextAtFocus);
        SetFocused(FALSE);
        return bar && bar->GetType() == tkbtPopup ? 1 : 0;
    }
    // Alt without Ctrl goes to the frame's accelerators first. Ctrl+Alt, which AltGr produces,
    // stays with the window.
    if (::GetKeyState(VK_MENU) < 0 && ::GetKeyState(VK_CONTROL) >= 0) {
        CTKCommandBarManager* manager = GetCommandBarManager();
        if (manager && manager->OnFrameAccelerator(key)) return 1;
    }
    // Up and Down spin by one when spin buttons are shown and the text is writable. The whole text
    // is then selected if the edit still has the focus.
    if ((key == VK_UP || key == VK_DOWN) && m_bShowSpinButtons && GetEnabled() && !m_bReadOnly) {
        TKHoldReference hold(this);
        Spin(1, key == VK_UP ? 1 : -1);
        if (HasWindow() && ::GetFocus() == m_pEdit->m_hWnd) m_pEdit->SetSel(0, -1);
        return 1;
    }
    if (m_pAutoComplete && m_pAutoComplete->HandleKey(key, keyData)) return 1;
    // Editing keys that the window handled give 1; everything else gives 2.
    return m_pEdit->ProcessKey(key, keyData) ? 1 : 2;
}

// --- Spinning. ---

void CTKControlEdit::Spin(int step, int direction)
{
    TKHoldReference hold(this);
    NMTKCONTROLSPIN record = {};
    record.nDelta = step * direction;
    // A nonzero reply from the site cancels the spin. The delta is read from the record
    // afterwards, so the site may change it. step must be positive.
    if (NotifySite(nullptr, direction > 0 ? NotifySpinUp : NotifySpinDown, &record) != 0) return;
    // Long digit strings saturate; a multiple past the int range is the
    // last one inside it.
    long long value = LeadingInteger(GetDisplayText()) + record.nDelta;
    // The sum moves to the next multiple of step in the spin's direction. With step 5: text 7 up
    // gives 12, then 15; 7 down gives 2, then 0; -7 up gives -2, remainder 3, then 0.
    const long long remainder = ((value % step) + step) % step;
    if (remainder) value += direction > 0 ? step - remainder : -remainder;
    // With step 20 the top is 2147483647 - 7 = 2147483640 and the bottom is INT_MIN - (-8) =
    // -2147483640, because C++ gives a negative remainder for a negative value.
    if (value > INT_MAX) value = INT_MAX - INT_MAX % step;
    if (value < INT_MIN) value = INT_MIN - INT_MIN % step;
    CString text;
    text.Format(L"%i", static_cast<int>(value));
    SetEditText(text);
    NotifySite(TKN_EXECUTE);
}

BOOL CTKControlEdit::IsHostedBy(CTKCommandBar* bar, HWND host) const
{
    // The control must still be in this bar and in a control collection, and the bar must still
    // have this live window. Each tracking loop stops as soon as this is false.
    return m_pParent == bar && m_pControls && bar->m_hWnd == host && ::IsWindow(host);
}

void CTKControlEdit::TrackSpinButton(CPoint point)
{
    CTKCommandBar* bar = m_pParent;
    if (!bar || !bar->m_hWnd) return;
    // The owner's answers may remove the control or its bar: both live
    // through the loop, which ends when the bar's window is gone.
    TKHoldReference holdControl(this);
    TKHoldReference holdBar(bar);
    const HWND host = bar->m_hWnd;
    bar->SetSelected(m_nIndex, 0);
    const CRect spin = GetSpinButtonsRect();
    const int middle = spin.CenterPoint().y;
    // The half above or below the middle of the spin rectangle fixes the direction for the whole
    // hold. The first step happens at once, before any timer tick.
    const BOOL up = point.y < middle;
    const CRect half = up ? CRect(spin.left, spin.top, spin.right, middle) : CRect(spin.left, middle, spin.right, spin.bottom);
    const int direction = up ? 1 : -1;
    m_nPressed = m_nSelected = up ? StateSpinUp : StateSpinDown;
    RedrawParent(FALSE);
    Spin(1, direction);

    if (IsHostedBy(bar, host)) {
        ::SetCapture(host);
        ::SetTimer(host, SpinTimerId, SpinFirstDelay, nullptr);
        DWORD holdStart = g_clock();
        BOOL firstTick = TRUE;
        TKTrackingMessageLoop loop(host);
        MSG msg;
        while (IsHostedBy(bar, host) && loop.Next(msg)) {
            if (msg.message == WM_TIMER && msg.hwnd == host && msg.wParam == SpinTimerId) {
                if (firstTick) ::SetTimer(host, SpinTimerId, SpinRepeatDelay, nullptr);
                firstTick = FALSE;
                if (m_nSelected != 0) {
                    // Unsigned subtraction keeps the held time right across a tick-count wrap. The
                    // first tick switches the timer to the repeat delay. Held under 2048 ms, each
                    // tick spins by 1; under 5120 ms, by 5; beyond that, by 20.
                    const DWORD held = g_clock() - holdStart;
                    Spin(held < 2048 ? 1 : held < 5120 ? 5 : 20, direction);
                }
                continue;
            }
            if (msg.message == WM_MOUSEMOVE && msg.hwnd == host) {
                // Moves arrive in the bar's client coordinates, like the rectangles. Leaving the
                // pressed half sets m_nSelected to 0 and stops the ticks. Coming back sets it to 1
                // and restarts the hold time, so the speed-up begins again.
                const int state = half.PtInRect(CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam))) ? 1 : 0;
                if (state != m_nSelected) {
                    m_nSelected = state;
                    holdStart = g_clock();
                    RedrawParent(TRUE);
                }
                continue;
            }
            // Other messages are dispatched so that the rest of the UI keeps running during the
            // hold.
            if (msg.message == WM_LBUTTONUP) break;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // Every way out: no timer, no capture (a quit is posted again when
        // the loop object goes).
        if (::IsWindow(host)) ::KillTimer(host, SpinTimerId);
        if (::GetCapture() == host) ::ReleaseCapture();
    }
    // The pressed state is cleared even when the control has left its bar. Only a control that is
    // still hosted redraws, and a bar that is not a popup then leaves its tracking mode.
    m_nPressed = 0;
    if (!IsHostedBy(bar, host)) return;
    RedrawParent(FALSE);
    if (!bar->IsPopupBar()) bar->SetTrackingMode(0, FALSE, FALSE);
}

void CTKControlEdit::TrackBuddyButton()
{
    CTKCommandBar* bar = m_pParent;
    if (!bar || !bar->m_hWnd) return;
    TKHoldReference holdControl(this);
    TKHoldReference holdBar(bar);
    const HWND host = bar->m_hWnd;
    bar->SetSelected(m_nIndex, 0);
    const CRect buddy = GetBuddyButtonRect();
    // The button looks pressed (StateBuddy) while the pointer is over it and only selected (1)
    // while the pointer is off it.
    m_nPressed = m_nSelected = StateBuddy;
    RedrawParent(FALSE);
    ::SetCapture(host);
    BOOL releasedInside = FALSE;
    {
        TKTrackingMessageLoop loop(host);
        MSG msg;
        while (IsHostedBy(bar, host) && loop.Next(msg)) {
            if (msg.message == WM_MOUSEMOVE && msg.hwnd == host) {
                const int state = buddy.PtInRect(CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam))) ? StateBuddy : 1;
                if (state != m_nSelected) {
                    m_nSelected = state;
                    RedrawParent(FALSE);
                }
                continue;
            }
            if (msg.message == WM_LBUTTONUP) {
                // Only a release over the buddy rectangle, in the bar's window, fires
                // NotifyBuddyButton; a release anywhere else just ends the press.
                releasedInside = msg.hwnd == host && buddy.PtInRect(CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)));
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (::GetCapture() == host) ::ReleaseCapture();
    }
    m_nPressed = 0;
    if (!IsHostedBy(bar, host)) return;
    m_nSelected = 1;
    RedrawParent(FALSE);
    if (releasedInside) NotifySite(NotifyBuddyButton);
}

// --- Mouse. ---

void CTKControlEdit::OnClick(BOOL keyboard, CPoint point)
{
    // In customise mode a click starts a drag of the control instead of acting on it.
    if (IsCustomizeMode()) {
        CustomizeStartDrag(point);
        return;
    }
    if (keyboard) {
        // Keyboard activation executes the control when the edit already has the focus, and
        // otherwise gives the edit the focus.
        if (HasWindow() && ::GetFocus() == m_pEdit->m_hWnd) OnExecute();
        else if (HasWindow()) m_pEdit->SetFocus();
        return;
    }
    // A mouse click on the spin buttons needs an enabled, writable control, and one on the buddy
    // button only an enabled control. A click anywhere else focuses the edit.
    if (GetSpinButtonsRect().PtInRect(point) && GetEnabled() && !m_bReadOnly) {
        TrackSpinButton(point);
        return;
    }
    if (GetBuddyButtonRect().PtInRect(point) && GetEnabled()) {
        TrackBuddyButton();
        return;
    }
    if (HasWindow()) m_pEdit->SetFocus();
}

void CTKControlEdit::OnMouseMove(CPoint point)
{
    // Only an enabled, selected control tracks its parts. The spin halves and the buddy button
    // light up under the pointer, and leaving them returns to the plain selected state 1. A redraw
    // happens only when the state changes.
    if (!GetEnabled() || !m_nSelected) return;
    int state = m_nSelected;
    const CRect spin = GetSpinButtonsRect();
    const CRect buddy = GetBuddyButtonRect();
    if (spin.PtInRect(point)) state = point.y < spin.CenterPoint().y ? StateSpinUp : StateSpinDown;
    else if (buddy.PtInRect(point)) state = StateBuddy;
    else if (state == StateSpinUp || state == StateSpinDown || state == StateBuddy) state = 1;
    if (state == m_nSelected) return;
    m_nSelected = state;
    RedrawParent(FALSE);
}

void CTKControlEdit::OnMouseHover()
{
    CTKMouseManager* mouse = CTKMouseManager::GetThreadInstance(FALSE);
    // Hover reaches the base class only when the thread has no mouse manager or its lock is zero
    // or less.
    if (!mouse || mouse->m_nLock <= 0) CTKControl::OnMouseHover();
}
