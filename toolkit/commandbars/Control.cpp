/*
 * Implements the base command-bar control: its texts, states, icon, visibility, execution,
 * customization drag and resize, and accessibility. Most getters resolve a value in layers: a
 * per-control override first, then the attached action, then the parent bar or the manager, then a
 * fixed default. Setters store the value and then ask the parent bar to redraw or to lay out again
 * later. Execution runs either from a modal mouse-tracking loop (TrackPress) or directly
 * (OnExecute). Each path holds references to the control and its bar, because the command it runs
 * may remove either one. Many virtual hooks here do nothing, so the kinds of control that derive
 * from this class can fill them in.
 */
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/resources/ResourceManager.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/themes/PaintManager.h"

#include <windowsx.h>

#include <algorithm>
#include <atomic>

// Registers the class for dynamic creation, which Clone relies on when it calls CreateObject on
// the runtime class.
IMPLEMENT_SERIAL(CTKControl, CCmdTarget, VERSIONABLE_SCHEMA | 38)

BEGIN_INTERFACE_MAP(CTKControl, CCmdTarget)
    TK_ACCESSIBLE_INTERFACE_PARTS(CTKControl)
END_INTERFACE_MAP()

namespace {

// Goes up in each constructor and down in each destructor, so GetInstanceCount reports how many
// controls are alive right now.
std::atomic<LONG> g_liveControls{0};

// A BSTR of the text, or S_FALSE for none.
HRESULT ReturnText(const CString& text, BSTR* out)
{
    // On success, an empty text gives a null BSTR with S_FALSE, and any other text gives a new
    // BSTR with S_OK.
    if (!out) return E_POINTER;
    *out = text.IsEmpty() ? nullptr : ::SysAllocString(text);
    return text.IsEmpty() ? S_FALSE : S_OK;
}

// Closes the popup chain a control was chosen in: a recursive popup menu ends
// its own tracking, else every tracked popup closes.
void CloseMenuChain(CTKCommandBar* root, CTKCommandBarManager* manager)
{
    if (root && root->m_bRecursePopup) root->OnTrackLost();
    else if (manager) manager->CloseTrackedPopups();
}

}  // namespace

// Makes this map hold the same ids as the other one. The source's values are never read: every
// copied id is stored with TRUE.
void CTKControl::CDocTemplateMap::Copy(const CDocTemplateMap& other)
{
    // Clears the map first, so ids found only in the old contents do not survive the copy.
    RemoveAll();
    for (POSITION pos = other.GetStartPosition(); pos;) {
        UINT id;
        BOOL value;
        other.GetNextAssoc(pos, id, value);
        SetAt(id, TRUE);
    }
}

// Enabled starts at 1 and checked at 0, which are concrete values. A custom style of -1 means
// "none", and zero icon size and width mean "inherit from the parent or the paint manager".
CTKControl::CTKControl()
    : m_nTag(0), m_nIndex(0), m_nId(0), m_nIconId(0), m_nHelpId(0), m_nCustomIconId(0), m_bRowStart(FALSE),
      m_bBeginGroup(FALSE), m_nEnabled(1), m_nChecked(0), m_nSelected(0), m_nPressed(0), m_bTemporary(FALSE),
      m_rcRowRect(0, 0, 0, 0), m_rcRect(0, 0, 0, 0), m_dwHideFlags(0), m_dwFlags(0), m_pControls(nullptr), m_nType(0),
      m_pParent(nullptr), m_bExpandHidden(FALSE), m_bDefaultItem(FALSE), m_nStyle(0), m_nCustomStyle(-1),
      m_nLayoutStyle(0), m_bCloseSubMenuOnClick(TRUE), m_pRibbonGroup(nullptr), m_pAction(nullptr), m_nWidth(0),
      m_nHeight(0), m_nExecuteOnPressInterval(0), m_szIconSize(0, 0)
{
    ++g_liveControls;
}

CTKControl::~CTKControl()
{
    SetAction(nullptr);
    --g_liveControls;
}

LONG CTKControl::GetInstanceCount()
{
    return g_liveControls;
}

// For that one id and code pair, the control only repaints itself and reports the message as
// handled. Every other message goes to normal command routing.
BOOL CTKControl::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (nID == 1 && nCode == -2) {
        RedrawParent(FALSE);
        return TRUE;
    }
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// --- Texts. ---

CString CTKControl::GetCaption() const
{
    // Order of precedence: the custom caption set during customization, then the control's own
    // caption, then the action's caption, then empty.
    if (!m_strCustomCaption.IsEmpty()) return m_strCustomCaption;
    if (!m_strCaption.IsEmpty()) return m_strCaption;
    return m_pAction ? m_pAction->GetCaption() : CString();
}

CString CTKControl::GetDescription() const
{
    if (!m_strDescriptionText.IsEmpty()) return m_strDescriptionText;
    return m_pAction ? m_pAction->GetDescription() : CString();
}

CString CTKControl::GetTooltip() const
{
    if (!m_strTooltipText.IsEmpty()) return m_strTooltipText;
    return m_pAction ? m_pAction->GetTooltip() : CString();
}

// The explicit shortcut wins, then the action's shortcut, then the text after a tab that
// SetCaption split off.
CString CTKControl::GetShortcutText() const
{
    if (!m_strShortcutText.IsEmpty()) return m_strShortcutText;
    if (m_pAction && !m_pAction->GetShortcutText().IsEmpty()) return m_pAction->GetShortcutText();
    return m_strShortcutTextAuto;
}

CString CTKControl::GetKeyboardTip() const
{
    if (!m_strKeyboardTip.IsEmpty()) return m_strKeyboardTip;
    return m_pAction ? m_pAction->GetKeyboardTip() : CString();
}

// Splits the text at its first tab. For "Save\tCtrl+S", the caption becomes "Save" and the
// automatic shortcut becomes "Ctrl+S". A null argument counts as an empty caption.
void CTKControl::SetCaption(LPCWSTR caption)
{
    CString text = caption ? caption : L"";
    CString shortcut;
    int tab = text.Find(L'\t');
    if (tab >= 0) {
        shortcut = text.Mid(tab + 1);
        text = text.Left(tab);
    }
    // The shortcut change is found before the field is overwritten, so a change to the shortcut
    // alone still asks the parent for a new layout.
    BOOL shortcutChanged = shortcut != m_strShortcutTextAuto;
    m_strShortcutTextAuto = shortcut;
    if (text != m_strCaption) {
        m_strCaption = text;
        OnCaptionChanged();
        DelayLayoutParent();
    } else if (shortcutChanged) {
        DelayLayoutParent();
    }
}

// Splits a resource prompt into at most four newline-separated parts: description, tooltip,
// caption, keyboard tip. For example, "Open a file\nOpen\nOpen...\nO" gives description "Open a
// file", tooltip "Open", caption "Open..." and keyboard tip "O". A prompt with no newline is used
// for both tooltip and description.
void CTKControl::SetPrompt(LPCWSTR prompt)
{
    if (!prompt || !*prompt) return;
    CString text = prompt;
    CString parts[4];
    int count = 0;
    BOOL hasNewline = text.Find(L'\n') >= 0;
    for (int start = 0; count < 4;) {
        int end = text.Find(L'\n', start);
        // The fourth part takes the rest of the text, so any newlines after the third one stay
        // inside the keyboard tip.
        if (end < 0 || count == 3) {
            parts[count++] = text.Mid(start);
            break;
        }
        parts[count++] = text.Mid(start, end - start);
        start = end + 1;
    }
    if (hasNewline) {
        m_strTooltipText = parts[1];
        m_strDescriptionText = parts[0];
    } else {
        m_strTooltipText = text;
        m_strDescriptionText = text;
    }
    // The prompt only fills a caption that is empty. It uses the third part if that part is
    // present, or else the tooltip.
    if (m_strCaption.IsEmpty()) {
        if (count > 2 && !parts[2].IsEmpty()) {
            m_strCaption = parts[2];
        } else {
            m_strCaption = m_strTooltipText;
            OnCaptionChanged();
        }
    }
    if (m_strKeyboardTip.IsEmpty() && count > 3) m_strKeyboardTip = parts[3];
}

// Before the new id is stored, the string resource that has the same id is loaded and applied as
// the prompt. Non-positive ids skip the lookup.
void CTKControl::SetId(int id)
{
    if (id == m_nId) return;
    CString prompt;
    if (id > 0 && GetResourceManager()->LoadString(&prompt, static_cast<UINT>(id))) SetPrompt(prompt);
    m_nId = id;
}

void CTKControl::SetCaptionFromResource(UINT id)
{
    CString text;
    if (text.LoadString(id)) SetCaption(text);
}

// --- States. ---

int CTKControl::GetStyle() const
{
    // A custom style of -1 means none was set, and zero in the other two style fields means unset.
    // With nothing set, the parent bar's default button style applies, or 0 if there is no parent.
    if (m_nCustomStyle != -1) return m_nCustomStyle;
    if (m_nStyle != 0) return m_nStyle;
    if (m_nLayoutStyle != 0) return m_nLayoutStyle;
    return m_pParent ? m_pParent->GetDefaultButtonStyle() : 0;
}

void CTKControl::SetStyle(int style)
{
    if (m_nStyle == style) return;
    m_nStyle = style;
    DelayLayoutParent();
}

// Three-valued result. The parent's verdict comes first, and -1 from it means "no opinion". A
// stored value of -1 (which SetAction sets) defers to the action. With no action, the control
// counts as enabled.
int CTKControl::GetEnabled() const
{
    if (m_pParent) {
        int verdict = m_pParent->IsControlEnabled(this);
        if (verdict != -1) return verdict;
    }
    if (m_nEnabled != -1) return m_nEnabled;
    return m_pAction ? m_pAction->GetEnabled() : 1;
}

int CTKControl::GetChecked() const
{
    if (m_nChecked != -1) return m_nChecked;
    return m_pAction ? m_pAction->GetChecked() : 0;
}

// The custom icon wins, then a positive icon id, then the action's icon. Last of all, the command
// id itself serves as the icon id.
int CTKControl::GetIconId() const
{
    if (m_nCustomIconId != 0) return m_nCustomIconId;
    if (m_nIconId > 0) return m_nIconId;
    if (m_pAction) return m_pAction->GetIconId();
    return m_nId;
}

void CTKControl::SetBeginGroup(BOOL beginGroup)
{
    if (m_bBeginGroup == beginGroup) return;
    m_bBeginGroup = beginGroup;
    DelayLayoutParent();
}

void CTKControl::SetEnabled(int enabled)
{
    if (m_nEnabled == enabled) return;
    m_nEnabled = enabled;
    // The hook runs before the repaint, so a subclass can update its state in time for the redraw.
    OnEnabledChanged();
    RedrawParent(FALSE);
}

void CTKControl::OnEnabledChanged() {}

void CTKControl::SetChecked(int checked)
{
    if (m_nChecked == checked) return;
    m_nChecked = checked;
    RedrawParent(FALSE);
}

int CTKControl::GetSelected() const
{
    return m_nSelected;
}

void CTKControl::SetFocused(BOOL) {}

BOOL CTKControl::IsFocused() const
{
    return FALSE;
}

int CTKControl::GetPressed() const
{
    return m_nPressed;
}

void CTKControl::SetRect(CRect rect)
{
    m_rcRect = rect;
}

// A hidden action hides the control no matter what its flags say. Hide bits that are set in the
// mask are ignored. For example, flags equal to tkhfHidden with tkhfHidden in the mask still count
// as visible.
BOOL CTKControl::IsVisible(DWORD hideMask) const
{
    if (m_pAction && !m_pAction->IsVisible()) return FALSE;
    return (m_dwHideFlags & ~hideMask) == 0;
}

BOOL CTKControl::IsCaptionVisible() const
{
    // Items on popup bars always show their caption. Otherwise an empty caption is never shown,
    // and the style decides when it names caption or icon explicitly.
    if (m_pParent && m_pParent->GetType() == tkbtPopup) return TRUE;
    if (GetCaption().IsEmpty()) return FALSE;
    switch (GetStyle()) {
    case tkbsCaption:
    case tkbsIconAndCaption:
    case tkbsIconAndCaptionBelow:
    case tkbsCaptionAndDescription:
        return TRUE;
    case tkbsIcon:
        return FALSE;
    default:
        break;
    }
    // With no explicit style, the type decides. Buttons show their caption only when they have no
    // image, so that something is always drawn.
    switch (m_nType) {
    case tkctButton:
    case tkctButtonPopup:
    case tkctSplitButtonPopup:
        return GetImage(0) == nullptr;
    case tkctPopup:
    case tkctLabel:
    case tkctCheckBox:
    case tkctRadioButton:
        return TRUE;
    default:
        return FALSE;
    }
}

// Equal when the settings a user can customize are equal. Only the tkhfCustomize bit of the hide
// flags is compared, so temporary hiding does not make two controls differ.
BOOL CTKControl::Compare(CTKControl* other)
{
    if (!other) return FALSE;
    return GetStyle() == other->GetStyle() && m_nType == other->m_nType && m_nId == other->m_nId &&
           m_dwFlags == other->m_dwFlags && m_bBeginGroup == other->m_bBeginGroup &&
           GetIconId() == other->GetIconId() && m_strCaption == other->m_strCaption &&
           m_strTooltipText == other->m_strTooltipText && m_strDescriptionText == other->m_strDescriptionText &&
           m_strCustomCaption == other->m_strCustomCaption && m_nCustomStyle == other->m_nCustomStyle &&
           m_strParameter == other->m_strParameter &&
           (m_dwHideFlags & tkhfCustomize) == (other->m_dwHideFlags & tkhfCustomize) && m_nWidth == other->m_nWidth;
}

CTKCommandBar* CTKControl::GetCommandBar() const
{
    return nullptr;
}

BOOL CTKControl::IsKindSpecific() const
{
    return FALSE;
}

void CTKControl::SetHideFlags(DWORD hideFlags)
{
    m_dwHideFlags = hideFlags;
}

void CTKControl::SetVisible(BOOL visible)
{
    // Only the tkhfHidden bit is toggled, and every other hide reason is kept. If the flags do not
    // change, no layout is requested.
    DWORD flags = visible ? (m_dwHideFlags & ~static_cast<DWORD>(tkhfHidden)) : (m_dwHideFlags | tkhfHidden);
    if (flags == m_dwHideFlags) return;
    SetHideFlags(flags);
    DelayLayoutParent();
}

void CTKControl::SetDefaultItem(BOOL defaultItem)
{
    if (m_bDefaultItem == defaultItem) return;
    m_bDefaultItem = defaultItem;
    DelayLayoutParent();
}

// --- Execution. ---

void CTKControl::OnExecute()
{
    // The menu sound plays before anything else, even when the menu only returns the chosen id.
    GetMenuSoundPlayer()->Play(MenuSoundPlayer::MenuCommand);
    // The command may remove the control from its bar or release the bar:
    // both live through the call, and afterwards only what still shows the
    // control is touched.
    CTKCommandBar* parent = m_pParent;
    TKHoldReference holdControl(this);
    TKHoldReference holdParent(parent);
    // On bars that are not popups, the value 2 keeps the button drawn as pressed while the command
    // runs. Popup items are not left pressed.
    m_nPressed = parent && parent->GetPosition() != tkbpPopup ? 2 : 0;
    CTKCommandBar* root = parent ? parent->GetRootParent() : nullptr;
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (manager) {
        // Records usage of the command and of the popup item that opened this bar, when both have
        // nonzero ids.
        if (m_nId != 0) manager->MarkCommandUsed(m_nId);
        CTKPopupBar* popup = DYNAMIC_DOWNCAST(CTKPopupBar, parent);
        if (popup && popup->m_pControlPopup && popup->m_pControlPopup->m_nId != 0)
            manager->MarkCommandUsed(popup->m_pControlPopup->m_nId);
    }
    if (root && root->m_pReturnCmd) {
        // A menu tracked for its choice: the chosen id is returned, nothing
        // runs.
        int* slot = root->m_pReturnCmd;
        // The result slot is read before the chain closes, and the id is written into it
        // afterwards.
        CloseMenuChain(root, manager);
        *slot = m_nId;
        m_nPressed = 0;
        return;
    }
    // A control with m_bCloseSubMenuOnClick cleared leaves its menu open after it runs its
    // command.
    if (m_bCloseSubMenuOnClick) CloseMenuChain(root, manager);
    // Commands with id 0 run nothing. An owner site is passed only while the parent window exists;
    // otherwise ExecuteCommand looks it up itself.
    if (m_nId != 0) ExecuteCommand(parent && parent->m_hWnd ? parent->GetOwnerSite() : nullptr);
    // Resets the pressed look and refreshes command UI only if the control is still on the same
    // live parent, and either the menu stayed open or the control is still marked pressed.
    if ((!m_bCloseSubMenuOnClick || m_nPressed) && parent && m_pParent == parent && parent->m_hWnd) {
        m_nPressed = 0;
        parent->OnIdleUpdateCmdUI(TRUE, 0);
        RedrawParent(TRUE);
    }
}

// Converts the cursor into the parent's client coordinates and tests it against the control's
// rectangle. It returns FALSE when there is no parent window.
BOOL CTKControl::IsCursorOver() const
{
    if (!m_pParent || !m_pParent->m_hWnd) return FALSE;
    CPoint point;
    ::GetCursorPos(&point);
    m_pParent->ScreenToClient(&point);
    return m_rcRect.PtInRect(point);
}

// Runs a modal press loop. The control stays selected while the cursor is inside the rectangle,
// and a click counts when the button is released inside it. An empty rectangle means the control's
// own rectangle.
void CTKControl::TrackPress(CRect rect)
{
    CTKCommandBar* bar = m_pParent;
    if (!bar || !bar->m_hWnd) return;
    if (rect.IsRectEmpty()) rect = m_rcRect;
    // The command may release the bar or take the control off it: both are
    // held until the press is over.
    TKHoldReference holdControl(this);
    TKHoldReference holdBar(bar);
    HWND hwnd = bar->m_hWnd;
    // Closes any open popup on the bar and selects this control before the capture starts.
    bar->SetPopupedControl(-1, FALSE);
    bar->SetSelected(m_nIndex, 0);
    m_nPressed = 1;
    RedrawParent(TRUE);

    // A positive interval turns on auto-repeat: the command runs once right away, and again on
    // each timer tick while the cursor stays over the control.
    const BOOL repeat = m_nExecuteOnPressInterval > 0;
    ::SetCapture(hwnd);
    if (repeat) {
        ::SetTimer(hwnd, TimerExecuteOnPress, static_cast<UINT>(m_nExecuteOnPressInterval), nullptr);
        ExecuteCommand(bar->GetOwnerSite());
    }
    BOOL click = FALSE;
    BOOL moved = FALSE;
    CPoint last(0, 0);
    TKTrackingMessageLoop loop(hwnd);
    MSG msg;
    while (loop.Next(msg)) {
        // Ends tracking if the bar's window is gone or the control was moved to another bar. The
        // message that showed this is still dispatched.
        if (!::IsWindow(hwnd) || m_pParent != bar) {
            ::DispatchMessageW(&msg);
            break;
        }
        if (msg.message == WM_LBUTTONUP) {
            // A release with no movement counts as a click if the control is selected. After any
            // movement, the last cursor point must also lie inside the rectangle.
            click = m_nSelected && (!moved || rect.PtInRect(last));
            break;
        }
        if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == TimerExecuteOnPress && m_nSelected)
            ExecuteCommand(bar->GetOwnerSite());
        // Mouse moves over the bar are used only to update selection and are not dispatched, so
        // the bar's own hover handling does not run during the press.
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == hwnd) {
            last = CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            moved = TRUE;
            SetSelected(rect.PtInRect(last) ? 1 : 0);
            continue;
        }
        ::DispatchMessageW(&msg);
    }
    if (repeat && ::IsWindow(hwnd)) ::KillTimer(hwnd, TimerExecuteOnPress);
    const BOOL stillShown = m_pParent == bar && bar->m_hWnd;
    // Repeat presses never execute again on release, because their command already ran on the
    // timer.
    m_nPressed = click && !repeat && stillShown && bar->GetPosition() != tkbpPopup ? 2 : 0;
    if (::GetCapture() == hwnd) ::ReleaseCapture();
    if (m_nSelected && stillShown) {
        bar->ClearSelection();
        bar->SetClickedControl(m_nIndex);
    }
    m_nSelected = 0;
    if (click && !repeat && stillShown) {
        OnExecute();
        // OnExecute may clear the pressed state and repaint by itself. In that case, return at
        // once so that no second repaint happens.
        if (m_nPressed == 0) return;
        m_nPressed = 0;
    }
    RedrawParent(TRUE);
}

// Sends TKN_EXECUTE first. Only when no handler answers with a nonzero value does the site get a
// WM_COMMAND carrying the control's id.
void CTKControl::ExecuteCommand(CWnd* site)
{
    if (!site && m_pParent) site = m_pParent->GetOwnerSite();
    if (!site || !site->m_hWnd) return;
    NMTKCONTROL record = {};
    if (NotifySite(site, TKN_EXECUTE, &record) == 0)
        site->SendMessage(WM_COMMAND, static_cast<WPARAM>(static_cast<UINT>(m_nId)), 0);
}

// Tries two routes in order. First the site gets TKWM_CONTROLNOTIFY directly, and any nonzero
// answer wins. Otherwise the record goes through MFC command routing as a WM_NOTIFY with the code
// in the low word. A result counts only if some handler took the message; otherwise the answer is
// 0.
LRESULT CTKControl::NotifySite(CWnd* site, UINT code, NMTKCONTROL* record)
{
    if (!site) site = m_pParent ? m_pParent->GetOwnerSite() : nullptr;
    if (!site || !site->m_hWnd || !record) return 0;
    record->hdr.hwndFrom = nullptr;
    record->hdr.idFrom = static_cast<UINT_PTR>(static_cast<UINT>(m_nId));
    record->hdr.code = code;
    record->pControl = this;
    LRESULT answer = site->SendMessage(TKWM_CONTROLNOTIFY, static_cast<WPARAM>(static_cast<UINT>(m_nId)),
                                       reinterpret_cast<LPARAM>(record));
    if (answer) return answer;
    LRESULT result = 0;
    AFX_NOTIFY notify = {&result, &record->hdr};
    if (site->OnCmdMsg(static_cast<UINT>(m_nId), MAKELONG(code, WM_NOTIFY), &notify, nullptr)) return result;
    return 0;
}

LRESULT CTKControl::NotifySite(UINT code)
{
    if (!m_pParent) return 0;
    NMTKCONTROL record = {};
    return NotifySite(nullptr, code, &record);
}

// Repaints only the control's rectangle, and only while the parent window exists and the control
// is visible.
void CTKControl::RedrawParent(BOOL animate)
{
    if (m_pParent && m_pParent->m_hWnd && IsVisible()) m_pParent->Redraw(m_rcRect, animate);
}

void CTKControl::DelayLayoutParent()
{
    if (m_pParent) m_pParent->DelayLayout();
}

// --- Measuring and drawing. ---

CSize CTKControl::GetSize(CDC* dc)
{
    // Measuring and drawing share one paint-manager routine; the last argument chooses whether it
    // draws or only reports the size.
    return GetPaintManager()->DrawControl(dc, this, FALSE);
}

void CTKControl::Draw(CDC* dc)
{
    GetPaintManager()->DrawControl(dc, this, TRUE);
}

void CTKControl::OnCalcDynamicSize(DWORD) {}

CTKImageManagerIcon* CTKControl::GetImage(int width) const
{
    // With no explicit icon, the fallback id must be nonzero: the action's icon id if there is an
    // action, or else the command id. If it is zero, there is no image at all.
    if (m_nCustomIconId == 0 && m_nIconId <= 0) {
        if (m_pAction ? m_pAction->GetIconId() == 0 : m_nId == 0) return nullptr;
    }
    int id = GetIconId();
    if (id <= 0) return nullptr;
    return GetImageManager()->GetImage(static_cast<UINT>(id), width);
}


void CTKControl::ActivateFromKeyboard()
{
    OnExecute();
}

BOOL CTKControl::GetPopuped() const
{
    return FALSE;
}

// Attaching an action takes a reference on it and registers this control with it. Detaching does
// the reverse in opposite order. Passing the current action does nothing.
void CTKControl::SetAction(CTKControlAction* action)
{
    if (action == m_pAction) return;
    if (CTKControlAction* old = m_pAction) {
        // The pointer is cleared before the old action is detached and released. Enabled and
        // checked go back to concrete values, because -1 would otherwise defer to an action that
        // is gone.
        m_pAction = nullptr;
        old->DetachControl(this);
        m_nEnabled = 1;
        m_nChecked = 0;
        old->InternalRelease();
    }
    if (action) {
        // The reference is taken before the action is attached. Setting -1 and emptying the local
        // texts make every getter defer to the action. The command id comes from the action. The
        // custom caption is kept, so it still overrides the action's caption.
        action->InternalAddRef();
        m_pAction = action;
        action->AttachControl(this);
        m_nEnabled = -1;
        m_nChecked = -1;
        m_nId = action->GetId();
        m_strCaption.Empty();
        m_strTooltipText.Empty();
        m_strDescriptionText.Empty();
        m_strCategory.Empty();
        m_strShortcutText.Empty();
        m_strKeyboardTip.Empty();
    }
}

void CTKControl::OnEditChanged() {}

void CTKControl::SetWidth(int width)
{
    if (m_nWidth == width) return;
    m_nWidth = width;
    DelayLayoutParent();
}

void CTKControl::SetHeight(int height)
{
    if (m_nHeight == height) return;
    m_nHeight = height;
    DelayLayoutParent();
}

CSize CTKControl::GetButtonSize() const
{
    // With no parent, the fallback sizes are 22x22 for a button and 16x16 for an icon.
    return m_pParent ? m_pParent->GetButtonSize() : CSize(22, 22);
}

CSize CTKControl::GetIconSize() const
{
    if (m_szIconSize.cx != 0 || m_szIconSize.cy != 0) return m_szIconSize;
    return m_pParent ? m_pParent->GetIconSize() : CSize(16, 16);
}

// Copies the customizable settings and the state of the source. The second argument is not used
// here. Copying from null or from itself does nothing.
void CTKControl::Copy(CTKControl* source, BOOL)
{
    if (!source || source == this) return;
    m_nId = source->m_nId;
    // SetAction clears texts and may overwrite the id. The statements below then copy the source's
    // own texts back over that.
    SetAction(source->m_pAction);
    m_nTag = source->m_nTag;
    m_dwFlags = source->m_dwFlags;
    m_nType = source->m_nType;
    m_strCaption = source->m_strCaption;
    m_strShortcutText = source->m_strShortcutText;
    m_strShortcutTextAuto = source->m_strShortcutTextAuto;
    m_strTooltipText = source->m_strTooltipText;
    m_strDescriptionText = source->m_strDescriptionText;
    m_strParameter = source->m_strParameter;
    m_strKeyboardTip = source->m_strKeyboardTip;
    m_nCustomIconId = source->m_nCustomIconId;
    m_nIconId = source->m_nIconId;
    m_nHelpId = source->m_nHelpId;
    m_bTemporary = source->m_bTemporary;
    m_strCustomCaption = source->m_strCustomCaption;
    m_strCategory = source->m_strCategory;
    // Hide bits in tkhfNotCopied stay clear on the copy.
    m_dwHideFlags = source->m_dwHideFlags & ~tkhfNotCopied;
    m_bDefaultItem = source->m_bDefaultItem;
    m_nEnabled = source->m_nEnabled;
    m_nChecked = source->m_nChecked;
    m_nCustomStyle = source->m_nCustomStyle;
    m_nStyle = source->m_nStyle;
    m_nWidth = source->m_nWidth;
    // Raises the copied width to this kind's minimum customize width. In the base class that
    // minimum is 0.
    if (m_nWidth < GetCustomizeMinWidth()) m_nWidth = GetCustomizeMinWidth();
    m_nHeight = source->m_nHeight;
    m_szIconSize = source->m_szIconSize;
    m_bBeginGroup = source->m_bBeginGroup;
    m_bCloseSubMenuOnClick = source->m_bCloseSubMenuOnClick;
    m_nExecuteOnPressInterval = source->m_nExecuteOnPressInterval;
    m_mapDocTemplatesAssigned.Copy(source->m_mapDocTemplatesAssigned);
    m_mapDocTemplatesExcluded.Copy(source->m_mapDocTemplatesExcluded);
    OnCaptionChanged();
}

void CTKControl::OnClick(BOOL, CPoint) {}

BOOL CTKControl::IsCustomizeMovable() const
{
    return m_pParent && m_pParent->IsCustomizable() && !(m_dwFlags & tkcfNoMovable);
}

BOOL CTKControl::IsFocusable() const
{
    return FALSE;
}

int CTKControl::OnHookKeyDown(UINT, LPARAM)
{
    return 0;
}

BOOL CTKControl::OnMouseWheel(CPoint, UINT, short)
{
    return FALSE;
}

void CTKControl::SetParent(CTKCommandBar* parent)
{
    m_pParent = parent;
}

BOOL CTKControl::OnSetPopup(BOOL)
{
    return FALSE;
}

void CTKControl::OnLButtonUp(CPoint) {}

BOOL CTKControl::OnLButtonDown(CPoint point)
{
    // In customize mode a control that cannot move ignores the press. Otherwise a press is handled
    // as a non-keyboard click.
    if (IsCustomizeMode() && !IsCustomizeMovable()) return FALSE;
    OnClick(FALSE, point);
    return TRUE;
}

BOOL CTKControl::OnRButtonDown(CPoint)
{
    return FALSE;
}

BOOL CTKControl::OnRButtonUp(CPoint)
{
    return FALSE;
}

BOOL CTKControl::OnLButtonDblClk(CPoint point)
{
    OnClick(FALSE, point);
    return TRUE;
}

void CTKControl::OnMouseMove(CPoint) {}

// Returns TRUE only when the value changed. The values 2 and 3 close a popup that some other
// control on the bar has open.
BOOL CTKControl::SetSelected(int selected)
{
    if (m_nSelected == selected) return FALSE;
    if ((selected == 2 || selected == 3) && m_pParent && m_pParent->m_nPopuped != -1 &&
        m_pParent->m_nPopuped != m_nIndex)
        m_pParent->SetPopupedControl(-1, FALSE);
    m_nSelected = selected;
    if (m_pParent) m_pParent->OnControlSelected(selected != 0, this);
    // A disabled control that is being given plain selection (1) is recorded, but it is not
    // repainted.
    if (!GetEnabled() && selected != 0 && selected != 2 && selected != 3) return TRUE;
    // Animated repaint is used only when the control is deselected.
    RedrawParent(selected == 0);
    return TRUE;
}

// Hovering closes any popup open on the bar. On a bar that is not a popup and is in tracking mode
// 2, tracking mode is reset to 0.
void CTKControl::OnMouseHover()
{
    CTKCommandBar* parent = m_pParent;
    if (!parent || parent->m_nPopuped == -1) return;
    parent->SetPopupedControl(-1, FALSE);
    if (!parent->IsPopupBar() && parent->m_nTrackingMode == 2) parent->SetTrackingMode(0, FALSE, FALSE);
}

void CTKControl::CustomizeStartDrag(CPoint point)
{
    CTKCommandBar* parent = m_pParent;
    if (parent && parent->m_nPopuped != -1 && parent->m_nPopuped != m_nIndex) {
        parent->SetPopupedControl(-1, FALSE);
        parent->ClearSelection();
    }
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (!manager) return;
    // A second press on the control that is already being dragged may start a resize. This needs
    // resize to be allowed and the press to fall on one of the control's edges.
    if (manager->GetDragControl() == this && IsCustomizeResizeAllow() && CustomizeStartResize(point)) return;
    manager->SetDragControl(this);
    if (m_dwFlags & tkcfNoMovable) return;

    TKHoldReference holdControl(this);
    TKHoldReference holdParent(parent);
    DROPEFFECT effect = manager->TrackCustomizeDrag(this, FALSE);
    // DROPEFFECT_NONE means the control was dropped outside every bar, and DROPEFFECT_MOVE means
    // it was dropped somewhere else. In both cases it is taken out of its collection, but only if
    // it belongs to one.
    if ((effect == DROPEFFECT_NONE || effect == DROPEFFECT_MOVE) && m_pControls) {
        // Dropped outside every bar (deleted) or moved elsewhere: the control
        // leaves its place.
        if (parent && m_pParent == parent) {
            parent->SetPopupedControl(-1, FALSE);
            parent->ClearSelection();
        }
        if (manager->GetDragControl() == this) manager->SetDragControl(nullptr);
        CTKControls* controls = m_pControls;
        CTKControl* next = controls->GetAt(m_nIndex + 1);
        // Passes group starts on. If this control started a group, the next one now does. The
        // first item never starts a group: at index 0 the second check runs last and clears the
        // flag.
        if (m_bBeginGroup && next) next->SetBeginGroup(TRUE);
        if (m_nIndex == 0 && next) next->SetBeginGroup(FALSE);
        controls->Remove(this);
        if (parent && parent->m_hWnd) parent->OnRecalcLayout();
    }
    // Repaints the control that stays the drag control.
    if (CTKControl* current = manager->GetDragControl()) current->RedrawParent(FALSE);
}

// Starts a width resize when the point is on the control's left edge (closer than 3 pixels) or
// right edge (within 2 pixels). It returns FALSE if no resize started, and TRUE once tracking has
// run.
BOOL CTKControl::CustomizeStartResize(CPoint point)
{
    CTKCommandBar* parent = m_pParent;
    if (!parent || !parent->m_hWnd || !m_rcRect.PtInRect(point)) return FALSE;
    if (!(point.x - m_rcRect.left < 3 || m_rcRect.right - point.x <= 2)) return FALSE;
    TKHoldReference holdControl(this);
    TKHoldReference holdParent(parent);
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (manager) manager->SetDragControl(nullptr);
    parent->Redraw(nullptr, FALSE);
    parent->UpdateWindow();

    HWND hwnd = parent->m_hWnd;
    CRect rect = m_rcRect;
    parent->ClientToScreen(&rect);
    ::SetCapture(hwnd);
    ::SetCursor(GetResourceManager()->LoadCursor(9972));
    TKDesktopDragFrame frame(rect);

    // For a rectangle from 100 to 180, a press at x=178 grabs the right edge and a press at x=101
    // grabs the left edge.
    const BOOL rightEdge = point.x - m_rcRect.left > 2;
    const int minWidth = GetCustomizeMinWidth();
    CPoint screenPoint = point;
    parent->ClientToScreen(&screenPoint);
    // Keeps the distance between the cursor and the grabbed edge, so the edge does not jump to the
    // cursor when the drag starts.
    const int offset = (rightEdge ? rect.right : rect.left) - screenPoint.x;
    CRect moved = rect;
    BOOL accept = FALSE;
    TKTrackingMessageLoop loop(hwnd);
    MSG msg;
    while (loop.Next(msg)) {
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == hwnd) {
            CPoint at(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            ::ClientToScreen(hwnd, &at);
            CRect next = moved;
            // The moving edge never comes closer than the minimum customize width to the fixed
            // edge.
            if (rightEdge) next.right = std::max(at.x + offset, next.left + minWidth);
            else next.left = std::min(at.x + offset, next.right - minWidth);
            if (next != moved) {
                moved = next;
                frame.MoveTo(moved);
            }
            continue;
        }
        // Escape cancels the resize and leaves the width as it was. Releasing the button accepts
        // the new width.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
        if (msg.message == WM_LBUTTONUP) {
            accept = TRUE;
            break;
        }
        ::DispatchMessageW(&msg);
    }
    frame.End();
    if (::GetCapture() == hwnd) ::ReleaseCapture();
    if (manager) manager->SetDragControl(this);
    // If the control left the bar or the bar's window is gone, nothing more is applied, but the
    // resize still counts as handled.
    if (m_pParent != parent || !parent->m_hWnd) return TRUE;
    if (accept && moved.Width() != rect.Width()) {
        int width = moved.Width();
        // Popup bars draw a gripper inside the control's rectangle, so its width is taken off
        // before the width is stored.
        if (parent->IsPopupBar()) width -= GetPaintManager()->GetPopupBarGripperWidth(parent);
        SetWidth(width);
        parent->OnRecalcLayout();
    }
    parent->Redraw(nullptr, FALSE);
    return TRUE;
}

void CTKControl::OnCustomizeDragOver(CTKControl*, CPoint, DROPEFFECT&)
{
    if (m_pParent) m_pParent->ClearSelection();
}

BOOL CTKControl::IsCustomizeDragOverAvail(CTKCommandBar*, CPoint, DROPEFFECT&)
{
    return TRUE;
}

BOOL CTKControl::IsCustomizeResizeAllow() const
{
    return FALSE;
}

int CTKControl::GetCustomizeMinWidth() const
{
    return 0;
}

int CTKControl::GetCustomizeMinHeight() const
{
    return 0;
}

void CTKControl::OnIdleUpdate() {}

// A control removed from its bar lets go of its action and the reference held on it.
void CTKControl::OnRemoved()
{
    SetAction(nullptr);
}

INT_PTR CTKControl::OnToolHitTest(CPoint, TOOLINFOW*) const
{
    return -1;
}



// Only caption and enabled changes reach the control's hooks. Other property changes are ignored
// here.
void CTKControl::OnActionChanged(int property)
{
    if (property == CTKControlAction::PropertyCaption) OnCaptionChanged();
    else if (property == CTKControlAction::PropertyEnabled) OnEnabledChanged();
}

void CTKControl::OnActionChanging(int) {}

void CTKControl::OnCaptionChanged() {}

// Creates an object of the control's own runtime class, so derived kinds clone as themselves, and
// then copies this control into it.
CTKControl* CTKControl::Clone(BOOL recursive)
{
    auto* clone = static_cast<CTKControl*>(GetRuntimeClass()->CreateObject());
    if (clone) clone->Copy(this, recursive);
    return clone;
}

// --- Shared objects. ---

CTKPaintManager* CTKControl::GetPaintManager() const
{
    // Looks in order: the parent bar, then the manager reached through the owning collection, then
    // the global instance.
    if (m_pParent) return m_pParent->GetPaintManager();
    if (CTKCommandBarManager* manager = m_pControls ? m_pControls->GetCommandBarManager() : nullptr)
        return manager->GetPaintManager();
    return CTKPaintManager::GetGlobalInstance();
}

CTKImageManager* CTKControl::GetImageManager() const
{
    if (m_pParent) return m_pParent->GetImageManager();
    if (CTKCommandBarManager* manager = m_pControls ? m_pControls->GetCommandBarManager() : nullptr)
        return manager->GetImageManager();
    return ::GetImageManager();
}

// Falls back to the collection's manager when there is no parent or the parent has no manager.
CTKCommandBarManager* CTKControl::GetCommandBarManager() const
{
    if (m_pParent) {
        if (CTKCommandBarManager* manager = m_pParent->GetCommandBarManager()) return manager;
    }
    return m_pControls ? m_pControls->GetCommandBarManager() : nullptr;
}

BOOL CTKControl::IsCustomizeMode() const
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    return manager && manager->IsCustomizeMode();
}

// --- Accessibility. ---

CString CTKControl::GetAccessibleName() const
{
    CString name = GetCaption();
    StripMnemonics(name);
    if (name.IsEmpty()) return GetTooltip();
    CString shortcut = GetShortcutText();
    if (!shortcut.IsEmpty()) name += L"\t" + shortcut;
    return name;
}

HRESULT CTKControl::ReturnAccessibleText(const CString& text, BSTR* out)
{
    return ReturnText(text, out);
}

HRESULT CTKControl::get_accName(VARIANT child, BSTR* name)
{
    if (GetChildIdFromVariant(&child) != CHILDID_SELF) return E_INVALIDARG;
    return ReturnText(GetAccessibleName(), name);
}

HRESULT CTKControl::get_accDescription(VARIANT child, BSTR* description)
{
    if (GetChildIdFromVariant(&child) != CHILDID_SELF) return E_INVALIDARG;
    return ReturnText(GetDescription(), description);
}

HRESULT CTKControl::get_accRole(VARIANT child, VARIANT* role)
{
    if (!role) return E_POINTER;
    // Fails for child ids other than CHILDID_SELF and when the parent window does not exist.
    if (GetChildIdFromVariant(&child) != CHILDID_SELF || !m_pParent || !m_pParent->m_hWnd) return E_INVALIDARG;
    ::VariantInit(role);
    role->vt = VT_I4;
    int barType = m_pParent->GetType();
    // Controls with a popup command bar count as menu buttons on those bar types. Items on any
    // other bar type count as menu items.
    if (barType == tkbtNormal || barType == 3)
        role->lVal = GetCommandBar() ? ROLE_SYSTEM_BUTTONMENU : ROLE_SYSTEM_PUSHBUTTON;
    else
        role->lVal = ROLE_SYSTEM_MENUITEM;
    return S_OK;
}

HRESULT CTKControl::get_accState(VARIANT child, VARIANT* state)
{
    if (!state) return E_POINTER;
    if (GetChildIdFromVariant(&child) != CHILDID_SELF) return E_INVALIDARG;
    ::VariantInit(state);
    state->vt = VT_I4;
    // Every control reports itself as focusable. A selected control is also reported as focused
    // and hot-tracked.
    LONG value = STATE_SYSTEM_FOCUSABLE;
    if (m_nSelected) value |= STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_HOTTRACKED;
    if (!m_pParent || !m_pParent->IsVisible() || !IsVisible()) value |= STATE_SYSTEM_INVISIBLE;
    if (!GetEnabled()) value |= STATE_SYSTEM_UNAVAILABLE;
    if (GetChecked()) value |= STATE_SYSTEM_CHECKED;
    if (m_nPressed) value |= STATE_SYSTEM_PRESSED;
    if (GetCommandBar()) value |= STATE_SYSTEM_HASPOPUP;
    state->lVal = value;
    return S_OK;
}

HRESULT CTKControl::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut)
{
    if (GetChildIdFromVariant(&child) != CHILDID_SELF) return E_INVALIDARG;
    // Takes the character after the first single ampersand. For example, "Sa&ve" gives "v", and
    // "A&&B" gives nothing. A trailing ampersand is never used, because the loop stops one
    // character before the end.
    CString caption = GetCaption();
    CString key;
    for (int i = 0; i + 1 < caption.GetLength(); ++i) {
        if (caption[i] != L'&') continue;
        if (caption[i + 1] == L'&') {
            ++i;  // "&&" is a plain ampersand
            continue;
        }
        key = caption.Mid(i + 1, 1);
        break;
    }
    return ReturnText(key, shortcut);
}

HRESULT CTKControl::get_accDefaultAction(VARIANT child, BSTR* action)
{
    if (GetChildIdFromVariant(&child) != CHILDID_SELF) return E_INVALIDARG;
    return ReturnText(L"Click", action);
}

// A control that is hidden or not shown in any window reports a zero rectangle and still returns
// S_OK.
HRESULT CTKControl::accLocation(long* left, long* top, long* width, long* height, VARIANT child)
{
    if (!left || !top || !width || !height) return E_POINTER;
    if (GetChildIdFromVariant(&child) != CHILDID_SELF) return E_INVALIDARG;
    *left = *top = *width = *height = 0;
    if (!m_pParent || !m_pParent->m_hWnd || !IsVisible()) return S_OK;
    CRect rect = m_rcRect;
    m_pParent->ClientToScreen(&rect);
    *left = rect.left;
    *top = rect.top;
    *width = rect.Width();
    *height = rect.Height();
    return S_OK;
}

HRESULT CTKControl::accHitTest(long left, long top, VARIANT* child)
{
    if (!child) return E_POINTER;
    ::VariantInit(child);
    if (!m_pParent || !m_pParent->m_hWnd) return S_FALSE;
    CPoint point(left, top);
    CRect window;
    m_pParent->GetWindowRect(&window);
    // The point must lie inside the parent window before it is converted to client coordinates and
    // tested against the control.
    if (!window.PtInRect(point)) return S_FALSE;
    m_pParent->ScreenToClient(&point);
    if (!m_rcRect.PtInRect(point)) return S_FALSE;
    child->vt = VT_I4;
    child->lVal = CHILDID_SELF;
    return S_OK;
}

HRESULT CTKControl::get_accParent(IDispatch** parent)
{
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!m_pParent) return E_FAIL;
    *parent = m_pParent->GetAccessible();
    (*parent)->AddRef();
    return S_OK;
}

HRESULT CTKControl::get_accChildCount(long* count)
{
    if (!count) return E_POINTER;
    *count = GetCommandBar() ? 1 : 0;
    return S_OK;
}

HRESULT CTKControl::get_accChild(VARIANT child, IDispatch** dispatch)
{
    if (!dispatch) return E_POINTER;
    *dispatch = nullptr;
    CTKCommandBar* popup = GetCommandBar();
    // The only child that can be reached is id 1, the control's popup command bar.
    if (!popup || GetChildIdFromVariant(&child) != 1) return E_INVALIDARG;
    *dispatch = popup->GetAccessible();
    (*dispatch)->AddRef();
    return S_OK;
}

HRESULT CTKControl::accDoDefaultAction(VARIANT child)
{
    if (GetChildIdFromVariant(&child) != CHILDID_SELF) return E_INVALIDARG;
    // Handled like a keyboard-initiated click at the origin, because no mouse point exists.
    OnClick(TRUE, CPoint(0, 0));
    return S_OK;
}

HRESULT CTKControl::accSelect(long, VARIANT child)
{
    if (GetChildIdFromVariant(&child) != CHILDID_SELF) return E_INVALIDARG;
    if (!m_pParent) return E_FAIL;
    // The parent is put into tracking mode before this control is selected on it.
    m_pParent->SetTrackingMode(1, FALSE, TRUE);
    m_pParent->SetSelected(m_nIndex, 1);
    return S_OK;
}

// TRUE only when the parent is a ribbon bar whose ribbon paint manager puts the control's
// rectangle inside the ribbon content.
BOOL CTKControl::IsVisibleInRibbon() const
{
    CTKRibbonBar* bar = DYNAMIC_DOWNCAST(CTKRibbonBar, m_pParent);
    CTKRibbonPaintManager* ribbon = bar ? bar->GetRibbonPaintManager() : nullptr;
    return ribbon && ribbon->IsInRibbonContent(bar, m_rcRect);
}
