/*
 * Implements the command-bar combo box and its edit window, handing most edit-box work to the
 * shared TKEditBox helpers and list work to the popup bar. The edit window routes text changes and
 * messages back to the control through m_pControl, which the control clears before the window
 * object goes away. Selection moves from list to text in OnSelChanged and from text to list in
 * UpdateListSelection, with m_bUpdatingFromList stopping each from feeding the other. Gaining
 * focus and opening the drop-down save the selection in m_nSavedSelection; unless OnExecute has
 * set m_bCommitted, losing it or closing restores it and sends CBN_SELENDCANCEL.
 */
#include "toolkit/commandbars/ControlComboBox.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlComboBoxPopup.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/EditBox.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/resources/PropExchange.h"
#include "toolkit/themes/PaintManager.h"

#include <algorithm>

namespace {

// SHAutoComplete's flag that lets Tab reach the suggestions.
const DWORD kAutoCompleteUseTab = 0x8;

}  // namespace

// ---------------------------------------------------------------------------
// The edit window

IMPLEMENT_DYNCREATE(CTKControlComboBoxEditCtrl, CTKCommandBarEditCtrl)

BOOL CTKControlComboBoxEditCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Only an EN_CHANGE reflected while a control is attached goes to the shared text-change
    // handling; every other message, and all messages after detaching, take the base path.
    if (message != WM_COMMAND || HIWORD(wParam) != EN_CHANGE || !m_pControl)
        return CTKCommandBarEditCtrl::OnChildNotify(message, wParam, lParam, pResult);
    TKEditBox::OnWindowTextChanged(this, m_pControl);
    return TRUE;
}

LRESULT CTKControlComboBoxEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CTKControlComboBox* control = m_pControl;
    // A detached window behaves as a plain command-bar edit window.
    if (!control) return CTKCommandBarEditCtrl::WindowProc(message, wParam, lParam);
    // The hold keeps the control referenced for the rest of the message, across the calls below.
    TKHoldReference hold(control);
    // The shell's suggestions and the context menu close the drop-down.
    if (message == TKWM_AUTOCOMPLETEDROPDOWN) {
        if (CTKCommandBar* popup = control->GetCommandBar(); popup && popup->m_nTrackingMode) popup->OnTrackLost();
        return 0;
    }
    if (message == WM_RBUTTONDOWN && !control->IsCustomizeMode()) {
        if (CTKCommandBar* popup = control->GetCommandBar(); popup && popup->m_nTrackingMode) popup->OnTrackLost();
        // Closing the drop-down may have destroyed this window; the press then goes no further.
        if (!m_hWnd) return 0;
    }
    BOOL handled = FALSE;
    // The shared edit-box handler sees each message first; only what it leaves unhandled reaches
    // the base window procedure.
    LRESULT result = TKEditBox::HandleWindowMessage(this, control, message, wParam, lParam, handled);
    return handled ? result : CTKCommandBarEditCtrl::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The control

IMPLEMENT_SERIAL(CTKControlComboBox, CTKControlPopup, VERSIONABLE_SCHEMA | 38)

CTKControlComboBox::CTKControlComboBox(CTKCommandBarManager* manager)
    : m_pEdit(nullptr), m_bEditable(FALSE), m_nComboStyle(0), m_nSavedSelection(-1), m_bRecreateWindow(FALSE),
      m_bRelayoutPending(FALSE), m_nLabelWidth(0), m_nDropDownWidth(0), m_bAutoSelect(FALSE),
      m_bCompletionDone(FALSE), m_dwAutoCompleteFlags(0), m_bFocused(FALSE), m_nEditIconId(0), m_bCommitted(FALSE),
      m_nDropDownItemCount(12), m_bTextStale(TRUE), m_nTextLimit(0), m_pAutoComplete(nullptr), m_dwEditStyle(0),
      m_nCurrentSelection(-1), m_bUpdatingFromList(FALSE)
{
    m_nType = tkctComboBox;
    m_nWidth = 100;
    // The list drop-down exists from construction, so AddString and GetCount work before the combo
    // is shown; it gets the manager passed in, which may be null.
    auto* list = new CTKControlComboBoxList;
    list->SetCommandBarManager(manager);
    SetCommandBar(list);
    // Drops the creation reference once the list is the control's popup bar.
    list->InternalRelease();
}

CTKControlComboBox::~CTKControlComboBox()
{
    // The window's last messages no longer reach the control going away.
    if (m_pEdit) m_pEdit->m_pControl = nullptr;
    // The window is destroyed before the autocomplete helper and the edit object are deleted.
    DestroyEditWindow();
    delete m_pAutoComplete;
    delete m_pEdit;
}

void CTKControlComboBox::DestroyEditWindow()
{
    TKEditBox::DestroyEditWindow(this);
}

void CTKControlComboBox::SetEditable(BOOL editable)
{
    // Normalised to TRUE or FALSE so comparisons against TRUE hold.
    m_bEditable = editable ? TRUE : FALSE;
    if (m_bEditable) {
        // The edit object is made only the first time; later calls keep the existing one.
        if (!m_pEdit) {
            m_pEdit = CreateEditWindow();
            m_pEdit->m_pControl = this;
        }
    } else if (m_pEdit) {
        // Detached before the window goes, so its final messages do not reach this control.
        m_pEdit->m_pControl = nullptr;
        DestroyEditWindow();
        delete m_pEdit;
        m_pEdit = nullptr;
    }
    // Either way the field changes shape, so the parent bar is laid out again later.
    m_bRelayoutPending = TRUE;
    DelayLayoutParent();
}

CTKControlComboBoxEditCtrl* CTKControlComboBox::CreateEditWindow()
{
    // Derived combos can override this to supply their own edit window class; SetEditable links
    // the result to the control.
    return new CTKControlComboBoxEditCtrl;
}

// --- The list. ---

CTKControlComboBoxPopupBar* CTKControlComboBox::GetListPopup() const
{
    return DYNAMIC_DOWNCAST(CTKControlComboBoxPopupBar, m_pCommandBar);
}

int CTKControlComboBox::GetCurSel() const
{
    CTKControlComboBoxPopupBar* list = GetListPopup();
    // Without a combo drop-down the selection lives only in m_nCurrentSelection.
    return list ? list->GetCurSel() : m_nCurrentSelection;
}

void CTKControlComboBox::SetCurSel(int index)
{
    // Skips only when both the list and the cached index already hold the index, so a stale cache
    // is still refreshed.
    if (index == GetCurSel() && index == m_nCurrentSelection) return;
    m_nCurrentSelection = index;
    if (CTKControlComboBoxPopupBar* list = GetListPopup()) list->SetCurSel(index);
    // Runs for -1 too, which empties the text because GetListText gives "" without a selection.
    OnSelChanged();
}

void CTKControlComboBox::GetListText(CString& text) const
{
    text.Empty();
    CTKControlComboBoxPopupBar* list = GetListPopup();
    if (!list) return;
    const int index = list->GetCurSel();
    if (index != -1) list->GetText(index, text);
}

CString CTKControlComboBox::GetListText() const
{
    CString text;
    GetListText(text);
    return text;
}

void CTKControlComboBox::GetSelectedText(CString& text) const
{
    GetListText(text);
}

int CTKControlComboBox::GetListIconId() const
{
    auto* list = DYNAMIC_DOWNCAST(CTKControlComboBoxList, m_pCommandBar);
    // -1 when the popup bar is no CTKControlComboBoxList; DrawItem then draws rows without icons.
    return list ? list->m_nListIconId : -1;
}

int CTKControlComboBox::AddString(LPCWSTR text)
{
    auto* list = DYNAMIC_DOWNCAST(CTKControlComboBoxList, m_pCommandBar);
    // -1 when the drop-down is not a CTKControlComboBoxList.
    return list ? list->AddString(text) : -1;
}

int CTKControlComboBox::GetCount() const
{
    auto* list = DYNAMIC_DOWNCAST(CTKControlComboBoxList, m_pCommandBar);
    return list ? list->GetCount() : 0;
}

BOOL CTKControlComboBox::IsListOpen() const
{
    // Open means the popup bar is tracking and this control is the one popped up.
    return m_pCommandBar && m_pCommandBar->m_nTrackingMode && m_bPopuped;
}

void CTKControlComboBox::CloseList()
{
    if (m_pCommandBar && m_pCommandBar->m_nTrackingMode) m_pCommandBar->OnTrackLost();
}

void CTKControlComboBox::OnSelChanged()
{
    TKHoldReference hold(this);
    // With a combo drop-down, the cached index is brought in line with the list first.
    if (GetListPopup()) m_nCurrentSelection = GetCurSel();
    // The flag makes OnEditTextChanged ignore the change this causes, so the list is not searched
    // again and no CBN_EDITCHANGE is sent.
    m_bUpdatingFromList = TRUE;
    TKEditBox::SetEditTextCore(this, GetListText());
    m_bUpdatingFromList = FALSE;
    RedrawParent(FALSE);
    NotifySite(CBN_SELCHANGE);
}

void CTKControlComboBox::UpdateListSelection()
{
    CTKControlComboBoxPopupBar* list = GetListPopup();
    // Nothing to match without an edit object, without a list drop-down, or while the list itself
    // is setting the text.
    if (!m_pEdit || !list || m_bUpdatingFromList) return;
    // The whole list is searched from its first item.
    const CString text = GetEditText();
    const int exact = list->FindStringExact(-1, text);
    if (exact != -1) {
        list->SetCurSel(exact);
        return;
    }
    const int nearest = list->FindString(-1, text);
    // For text matching no item exactly, the item FindString gives (or -1) is scrolled to the top
    // and selected, then the selection is cleared so nothing stays selected.
    list->SetTopIndex(nearest);
    list->SetCurSel(nearest);
    list->SetCurSel(-1);
}

void CTKControlComboBox::OnEditTextChanged()
{
    // The text the list puts in is no edit of the user's.
    if (m_bUpdatingFromList) return;
    TKHoldReference hold(this);
    CTKControlComboBoxPopupBar* list = GetListPopup();
    // Completion runs at most once per key: OnHookKeyDown clears m_bCompletionDone for keys other
    // than Delete and Backspace, and every pass here sets it again.
    if (m_bAutoSelect && !m_bUpdatingFromList && !m_bCompletionDone && HasWindow() && list) {
        const CString text = GetEditText();
        int start = 0, end = 0;
        m_pEdit->GetSel(start, end);
        // Only with non-empty text, no selection and the caret at the end.
        if (!text.IsEmpty() && start == end && end == text.GetLength()) {
            const int found = list->FindString(-1, text);
            if (found != -1) {
                CString item;
                list->GetText(found, item);
                // Put in silently: the completion is not a change of its own.
                m_pEdit->m_bSettingText = TRUE;
                m_pEdit->SetWindowText(item);
                m_pEdit->m_bSettingText = FALSE;
                // The completed text differs from any cached copy, so the cache is marked stale.
                m_bTextStale = TRUE;
                // Selects the completed tail: typing "ap" with "apple" in the list gives "apple"
                // with characters 2 to 5 selected, so further typing replaces them.
                m_pEdit->SetSel(item.GetLength(), text.GetLength());
                m_pEdit->SendMessage(EM_SCROLLCARET, 0, 0);
            }
        }
        m_bCompletionDone = TRUE;
    }
    // The list follows the text whether or not completion ran.
    UpdateListSelection();
    NotifySite(CBN_EDITCHANGE);
}

// --- Text. ---

CString CTKControlComboBox::GetEditText() const
{
    return TKEditBox::GetEditText(this);
}

void CTKControlComboBox::SetEditText(const CString& text)
{
    TKEditBox::SetEditText(this, text);
}

CString CTKControlComboBox::GetDisplayText() const
{
    return TKEditBox::GetDisplayText(this);
}

CString CTKControlComboBox::GetEditHint() const
{
    return TKEditBox::GetEditHint(this);
}

void CTKControlComboBox::SetEditHint(LPCWSTR hint)
{
    TKEditBox::SetEditHint(this, hint);
}

void CTKControlComboBox::SetAutoComplete(DWORD flags)
{
    TKEditBox::SetAutoComplete(this, flags);
}

void CTKControlComboBox::SetTextLimit(int limit)
{
    m_nTextLimit = limit;
    // The limit is always kept, but sent only to an existing window and only when above 0.
    if (HasWindow() && limit > 0) m_pEdit->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

void CTKControlComboBox::GetCharFormat(CHARFORMAT2W& format)
{
    TKEditBox::GetCharFormat(this, format);
}

void CTKControlComboBox::ApplyCharFormat()
{
    TKEditBox::ApplyCharFormat(this);
}

void CTKControlComboBox::AdjustTextLeft(int& left)
{
    TKEditBox::AdjustTextLeft(this, left);
}

BOOL CTKControlComboBox::IsCaptionVisible() const
{
    return TKEditBox::IsCaptionVisible(this, m_nComboStyle == 1);
}

BOOL CTKControlComboBox::IsIconVisible() const
{
    return TKEditBox::IsIconVisible(this);
}

// --- Placement. ---

void CTKControlComboBox::SetRect(CRect rect)
{
    if (!m_pEdit) {
        CTKControlPopup::SetRect(rect);
        return;
    }
    // With an edit window the shared helper places it, leaving the drop-down button's width plus 3
    // (19 for a button width of 16); without one the base places the control.
    TKEditBox::PlaceEditWindow(this, rect, m_nDropDownWidth + 3);
}

void CTKControlComboBox::SetHideFlags(DWORD hideFlags)
{
    CTKControlPopup::SetHideFlags(hideFlags);
    // The edit window's visibility is brought in line with the new flags, and the bar is laid out
    // again.
    TKEditBox::UpdateVisibility(this);
    DelayLayoutParent();
}

void CTKControlComboBox::OnCalcDynamicSize(DWORD layoutFlags)
{
    TKEditBox::HideWhenVertical(this, layoutFlags);
}

void CTKControlComboBox::SetParent(CTKCommandBar* parent)
{
    // Compared before the base call changes m_pParent.
    const BOOL changed = parent != m_pParent;
    CTKControlPopup::SetParent(parent);
    if (!parent) {
        // A combo taken off its bar loses its edit window; the edit object stays for a later
        // parent.
        DestroyEditWindow();
        return;
    }
    // The list belongs to the site of the bar showing the combo.
    CWnd* site = parent->GetSite();
    // Only on a real change, and when both windows exist, is the list window's owner switched to
    // the site's window through GWLP_HWNDPARENT.
    if (changed && m_pCommandBar && m_pCommandBar->m_hWnd && site && site->m_hWnd)
        ::SetWindowLongPtrW(m_pCommandBar->m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(site->m_hWnd));
}

void CTKControlComboBox::OnRemoved()
{
    TKEditBox::UpdateVisibility(this);
    CTKControlPopup::OnRemoved();
}

void CTKControlComboBox::OnEnabledChanged()
{
    // The window follows the enabled state; the character format is applied again either way.
    if (HasWindow()) m_pEdit->EnableWindow(GetEnabled() ? TRUE : FALSE);
    ApplyCharFormat();
}

void CTKControlComboBox::OnActionChanging(int property)
{
    // The shared helper runs before the base while the action changes and after the base once it
    // has changed, so it wraps the base handling on both sides.
    TKEditBox::OnActionChanging(this, property);
    CTKControlPopup::OnActionChanging(property);
}

void CTKControlComboBox::OnActionChanged(int property)
{
    CTKControlPopup::OnActionChanged(property);
    TKEditBox::OnActionChanged(this, property);
}

BOOL CTKControlComboBox::Compare(CTKControl* other)
{
    return CTKControlPopup::Compare(other) && other->IsKindOf(RUNTIME_CLASS(CTKControlComboBox));
}

void CTKControlComboBox::Copy(CTKControl* source, BOOL recursive)
{
    auto* combo = DYNAMIC_DOWNCAST(CTKControlComboBox, source);
    // A copy from itself skips the combo fields, but the base copy still runs.
    if (combo && combo != this) {
        m_dwEditStyle = combo->m_dwEditStyle;
        m_nComboStyle = combo->m_nComboStyle;
        // The source's shown text is copied, and whether it has an edit object, not its
        // m_bEditable, decides SetEditable.
        SetEditText(combo->GetDisplayText());
        m_strEditHint = combo->m_strEditHint;
        SetEditable(combo->m_pEdit != nullptr);
        m_bAutoSelect = combo->m_bAutoSelect;
        SetAutoComplete(combo->m_dwAutoCompleteFlags);
        m_nEditIconId = combo->m_nEditIconId;
        m_nDropDownItemCount = combo->m_nDropDownItemCount;
        m_nTextLimit = combo->m_nTextLimit;
    }
    CTKControlPopup::Copy(source, recursive);
}

// --- Focus. ---

void CTKControlComboBox::OnSetFocus(HWND previous)
{
    TKEditBox::OnFocusArrived(this, previous);
    // Marks completion done so the first text change after focus arrives is not completed.
    m_bCompletionDone = TRUE;
    UpdateListSelection();
    CTKCommandBar* bar = m_pParent;
    // Another control popped up on the same bar is closed, unless this combo is the one open.
    if (bar && bar->m_nPopuped != -1 && !m_bPopuped) bar->SetPopupedControl(-1, FALSE);
    SetFocused(TRUE);
    if (m_pAutoComplete) m_pAutoComplete->EnableWatch(TRUE);
}

void CTKControlComboBox::OnKillFocus()
{
    TKHoldReference hold(this);
    if (GetEditText().IsEmpty() && !GetEditHint().IsEmpty()) SetEditText(CString());
    SetFocused(FALSE);
    // An open list closes as focus leaves.
    if (IsListOpen() && m_pParent) m_pParent->SetPopupedControl(-1, FALSE);
    if (m_pAutoComplete) m_pAutoComplete->EnableWatch(FALSE);
}

void CTKControlComboBox::SetFocused(BOOL focused)
{
    // Normalised so the early return compares like values.
    focused = focused ? TRUE : FALSE;
    if (m_bFocused == focused) return;
    TKHoldReference hold(this);
    if (focused) {
        // Focus starts a new choice: the selection is saved for Escape and cancel, and nothing is
        // committed yet.
        m_nSavedSelection = GetCurSel();
        m_bCommitted = FALSE;
    } else if (!m_pEdit && !IsListOpen() && !m_bCommitted) {
        // A drop-down list left without a choice goes back to its selection.
        SetCurSel(m_nSavedSelection);
        NotifySite(CBN_SELENDCANCEL);
    }
    // The shared helper sends CBN_SETFOCUS or CBN_KILLFOCUS for the change.
    TKEditBox::ChangeFocus(this, focused, CBN_SETFOCUS, CBN_KILLFOCUS);
}

BOOL CTKControlComboBox::SetSelected(int selected)
{
    TKHoldReference hold(this);
    const BOOL changed = CTKControlPopup::SetSelected(selected);
    // Losing selection drops focus; an open list is closed here only when the combo sits on a
    // non-popup bar.
    if (selected == 0) {
        SetFocused(FALSE);
        if (IsListOpen() && m_pParent && !m_pParent->IsPopupBar()) m_pParent->SetPopupedControl(-1, FALSE);
    }
    ApplyCharFormat();
    return changed;
}

void CTKControlComboBox::ActivateFromKeyboard()
{
    // Keyboard tips are hidden before the combo takes focus.
    if (m_pParent) m_pParent->HideKeyboardTips();
    SetFocused(TRUE);
}

// --- The drop-down. ---

BOOL CTKControlComboBox::OnSetPopup(BOOL open)
{
    TKHoldReference hold(this);
    if (open) {
        // Opening saves the selection so a close without a choice can go back to it, and hides any
        // autocomplete drop-down.
        m_bCommitted = FALSE;
        m_nSavedSelection = GetCurSel();
        if (m_pAutoComplete) m_pAutoComplete->HideDropDown();
    } else {
        // Only an unfocused drop-down list reverts here; a focused one reverts in SetFocused when
        // focus leaves, and an editable combo keeps its selection.
        if (!m_pEdit && !m_bFocused && !m_bCommitted) SetCurSel(m_nSavedSelection);
        // Every close without a commit sends CBN_SELENDCANCEL, editable or not.
        if (!m_bCommitted) NotifySite(CBN_SELENDCANCEL);
    }
    m_bPopuped = open;
    // Opening moves keyboard focus into the edit window when it lacks it.
    if (open && HasWindow() && ::GetFocus() != m_pEdit->m_hWnd) m_pEdit->SetFocus();
    return CTKControlPopup::OnSetPopup(open);
}

void CTKControlComboBox::OnExecute()
{
    TKHoldReference hold(this);
    // A choice is committed when an item is selected in the open list, or when a focused drop-down
    // list runs; the saved selection then becomes the chosen one, so later closes keep it.
    if ((GetCurSel() != -1 && IsListOpen()) || (!m_pEdit && m_bFocused)) {
        NotifySite(CBN_SELENDOK);
        m_bCommitted = TRUE;
        m_nSavedSelection = GetCurSel();
    }
    CTKControlPopup::OnExecute();
}

// --- Input. ---

void CTKControlComboBox::OnClick(BOOL keyboard, CPoint point)
{
    // Clicks are ignored while IME composition is in progress in the edit window.
    if (HasWindow() && m_pEdit->m_bImeComposing) return;
    CTKCommandBar* bar = m_pParent;
    TKHoldReference hold(this);
    if (IsCustomizeMode()) {
        if (bar) {
            bar->SetPopupedControl(-1, FALSE);
            bar->SetSelected(-1, 0);
        }
        CustomizeStartDrag(point);
        return;
    }
    // A keyboard click first focuses the combo; a second one, with focus, runs it.
    if (keyboard) {
        if (!GetEnabled()) return;
        if (m_bFocused) OnExecute();
        else SetFocused(TRUE);
        return;
    }
    // A mouse click on a focused combo with its list open only closes the list; other clicks go to
    // the base.
    if (IsListOpen() && m_bFocused) {
        if (bar) bar->SetPopupedControl(-1, FALSE);
        return;
    }
    CTKControlPopup::OnClick(keyboard, point);
}

int CTKControlComboBox::OnHookKeyDown(UINT key, LPARAM keyData)
{
    // Returns 0 to pass the key on, 1 when the combo used it, and 2 during IME composition or when
    // the edit window does not process the key.
    if (!m_bFocused) return 0;
    TKHoldReference hold(this);
    // Delete and Backspace block the next completion, so erased text is not filled back in; any
    // other key allows it again.
    m_bCompletionDone = key == VK_DELETE || key == VK_BACK;
    if (HasWindow() && m_pEdit->m_bImeComposing) return 2;
    CTKCommandBar* bar = m_pParent;
    CTKControlComboBoxPopupBar* list = GetListPopup();
    const BOOL alt = ::GetKeyState(VK_MENU) < 0;
    // Return is passed on, and so is Tab unless the autocomplete window exists and its flags let
    // Tab reach the suggestions.
    if (key == VK_RETURN) return 0;
    if (key == VK_TAB && !(m_pAutoComplete && (m_dwAutoCompleteFlags & kAutoCompleteUseTab))) return 0;
    if (key == VK_ESCAPE) {
        // Escape closes the list, restores the saved selection and the text from when focus
        // arrived, and drops focus; in a popup-type bar the key is consumed.
        CloseList();
        SetCurSel(m_nSavedSelection);
        SetEditText(m_strTextAtFocus);
        SetFocused(FALSE);
        return bar && bar->GetType() == tkbtPopup ? 1 : 0;
    }
    if (key != VK_TAB) {
        // Alt without Ctrl is offered to the frame's accelerators while the edit window exists.
        if (HasWindow() && alt && ::GetKeyState(VK_CONTROL) >= 0) {
            CTKCommandBarManager* manager = GetCommandBarManager();
            if (manager && manager->OnFrameAccelerator(key)) return 1;
        }
        // F4 without Alt, or Alt with Up or Down, acts as a mouse click: it closes an open list or
        // hands the click to the base.
        if ((key == VK_F4 && !alt) || ((key == VK_UP || key == VK_DOWN) && alt)) {
            OnClick(FALSE, CPoint(0, 0));
            return 1;
        }
    }
    // The autocomplete window gets the key before the list.
    if (m_pAutoComplete && m_pAutoComplete->HandleKey(key, keyData)) return 1;
    const BOOL paging = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
    // A combo without an edit window gives every remaining key to the list; with one, only Page
    // Up, Page Down, Up and Down without Alt go there.
    if (list && (!HasWindow() || (paging && !alt))) {
        list->ProcessHookKeyDown(this, key, keyData);
        return 1;
    }
    if (!HasWindow()) return 0;
    return m_pEdit->ProcessKey(key, keyData) ? 1 : 2;
}

BOOL CTKControlComboBox::OnMouseWheel(CPoint, UINT, short delta)
{
    CTKControlComboBoxPopupBar* list = GetListPopup();
    // The wheel steps the selection only for a focused combo with its list closed, no autocomplete
    // window and a list drop-down; a delta of 0 or below moves down, so -120 acts as Down.
    if (!m_bFocused || IsListOpen() || m_pAutoComplete || !list) return FALSE;
    TKHoldReference hold(this);
    list->ProcessHookKeyDown(this, delta <= 0 ? VK_DOWN : VK_UP, 0);
    return TRUE;
}

void CTKControlComboBox::OnMouseMove(CPoint point)
{
    CTKControlPopup::OnMouseMove(point);
    if (!GetEnabled() || !m_nSelected) return;
    // The rightmost m_nDropDownWidth of the rect is the button: with right 200 and width 16, x
    // from 184 to 199 is over it.
    const BOOL overButton = point.x >= m_rcRect.right - m_nDropDownWidth && m_rcRect.PtInRect(point);
    int state = m_nSelected;
    // Leaving the button returns to the plain selected state 1; other states stay as they are.
    if (overButton) state = StateDropButton;
    else if (state == StateDropButton) state = 1;
    if (state == m_nSelected) return;
    m_nSelected = state;
    RedrawParent(FALSE);
}

// --- Drawing. ---

void CTKControlComboBox::DrawText(CDC* dc, CRect rect)
{
    const BOOL enabled = GetEnabled() != 0;
    // A focused drop-down list highlights its field, the fill moved one left and inset one at top
    // and bottom.
    if (!m_pEdit && enabled && m_bFocused) {
        CRect fill(rect.left - 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
        dc->FillSolidRect(fill, ::GetSysColor(COLOR_HIGHLIGHT));
    }
    // The edit icon is drawn at the left, centred vertically, and the text starts 2 past it.
    if (m_nEditIconId > 0) {
        if (CTKImageManagerIcon* icon = GetImageManager()->GetImage(static_cast<UINT>(m_nEditIconId), 0)) {
            const CSize size(icon->GetWidth(), icon->GetHeight());
            const CPoint at(rect.left, rect.top + (rect.Height() - size.cy) / 2);
            GetPaintManager()->DrawImage(dc, at, size, icon, FALSE, FALSE, enabled, FALSE, FALSE, TRUE);
            rect.left += size.cx + 2;
        }
    }
    // With an edit object the text is the edit window's own; only the icon and highlight are drawn
    // here.
    if (m_pEdit) return;
    const CString text = GetListText();
    dc->SetBkMode(TRANSPARENT);
    // Text is grey when disabled, highlight text when focused, window text otherwise; with no text
    // the hint shows only when enabled and unfocused.
    if (!text.IsEmpty()) {
        dc->SetTextColor(::GetSysColor(!enabled ? COLOR_GRAYTEXT : m_bFocused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        dc->DrawText(text, rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    } else if (enabled && !m_bFocused) {
        const CString hint = GetEditHint();
        dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
        dc->DrawText(hint, rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

void CTKControlComboBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    CTKControlComboBoxPopupBar* list = GetListPopup();
    if (!item || !list || static_cast<int>(item->itemID) < 0) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    CTKPaintManager* paintManager = GetPaintManager();
    const BOOL selected = (item->itemState & ODS_SELECTED) != 0;
    CString text;
    list->GetText(static_cast<int>(item->itemID), text);
    CRect rect = item->rcItem;
    // Selected rows use the paint manager's popup-bar state rectangle and text colour; other rows
    // fill with the window colour.
    if (selected) paintManager->DrawStateRectangle(dc, rect, TRUE, FALSE, TRUE, FALSE, FALSE, tkbtPopup, tkbpPopup);
    else dc->FillSolidRect(rect, ::GetSysColor(COLOR_WINDOW));
    const int iconId = GetListIconId();
    if (iconId != -1) {
        // Each row's icon is the list icon id plus the row index: with 100, row 3 draws icon 103.
        if (CTKImageManagerIcon* icon = GetImageManager()->GetImage(static_cast<UINT>(iconId + static_cast<int>(item->itemID)), 0)) {
            const CSize size(icon->GetWidth(), icon->GetHeight());
            paintManager->DrawImage(dc, CPoint(rect.left + 2, rect.top + (rect.Height() - size.cy) / 2), size, icon,
                                    selected, FALSE, TRUE, FALSE, FALSE, TRUE);
            rect.left += size.cx + 2;
        }
    }
    CTKFontDC font(dc, &paintManager->m_fontIcon);
    font.SetColor(paintManager->GetStateTextColor(selected, FALSE, TRUE, FALSE, FALSE, tkbtPopup, tkbpPopup));
    dc->SetBkMode(TRANSPARENT);
    // Text starts 3 past the icon, or past the row's left edge when no icon was drawn.
    rect.left += 3;
    dc->DrawText(text, rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// --- Saved state. ---

namespace {

// Sizes and counts from a stored layout stay within 0..32767.
int ClampStored(long value, int low = 0)
{
    // Clamps to low..32767: -5 gives 0, 40000 gives 32767, and a row count of 0 with low 1 gives
    // 1.
    return static_cast<int>(std::min(std::max(value, static_cast<long>(low)), 32767L));
}

}  // namespace

void CTKControlComboBox::DoPropExchange(CTKPropExchange* exchange)
{
    CTKControlPopup::DoPropExchange(exchange);
    const BOOL loading = exchange->IsLoading();
    // DropDown stores whether an edit object exists, with TRUE as its default.
    BOOL dropDown = m_pEdit != nullptr;
    ExchangeBoolDefault(exchange, L"DropDown", dropDown, TRUE);
    long width = m_nWidth;
    ExchangeLongDefault(exchange, L"Width", width, 0);
    long comboStyle = m_nComboStyle;
    ExchangeLongDefault(exchange, L"ComboStyle", comboStyle, 0);
    long autoCompleteFlags = static_cast<long>(m_dwAutoCompleteFlags);
    // The width is clamped; the combo style is taken as stored.
    if (loading) {
        m_nWidth = ClampStored(width);
        m_nComboStyle = static_cast<int>(comboStyle);
    }
    const DWORD schema = exchange->GetSchema();
    // Later schemas store more: above 8 the hint, autocomplete, icon and row count, above 16 the
    // edit style, above 34 the text limit; older layouts leave those fields as they were.
    if (schema > 8) {
        ExchangeStringDefault(exchange, L"EditHint", m_strEditHint, L"");
        ExchangeLongDefault(exchange, L"ShellAutoCompleteFlags", autoCompleteFlags, 0);
        ExchangeBoolDefault(exchange, L"AutoComplete", m_bAutoSelect, FALSE);
        long iconId = m_nEditIconId;
        ExchangeLongDefault(exchange, L"EditIconId", iconId, 0);
        long rows = m_nDropDownItemCount;
        ExchangeLongDefault(exchange, L"DropDownItemCount", rows, 12);
        if (loading) {
            m_nEditIconId = static_cast<int>(iconId);
            m_nDropDownItemCount = ClampStored(rows, 1);
        }
    }
    if (schema > 16) {
        long style = static_cast<long>(m_dwEditStyle);
        ExchangeLongDefault(exchange, L"EditStyle", style, 0);
        if (loading) m_dwEditStyle = static_cast<DWORD>(style);
    }
    if (schema > 34) {
        long limit = m_nTextLimit;
        ExchangeLongDefault(exchange, L"TextLimit", limit, 0);
        if (loading) m_nTextLimit = ClampStored(limit);
    }
    // Applied last, once every value is read, because SetEditable makes or drops the edit object
    // and the autocomplete flags are set after it.
    if (loading) {
        SetEditable(dropDown);
        SetAutoComplete(static_cast<DWORD>(autoCompleteFlags));
    }
}
