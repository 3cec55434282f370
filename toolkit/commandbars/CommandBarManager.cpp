/*
 * Keeps the manager's list of command bars, holding one reference on each listed bar, together
 * with the paint, image and tool-tip objects the bars share; when none is set, the global paint
 * and image instances are used. While the user customises, it tracks either a drag control or a
 * customise group, never both, and tells the drag tracker's window or the site when either
 * changes. Accelerator keys are matched by mnemonic or first letter across the shown bars in list
 * order, wrapping past the last one, and the matching control's bar then enters tracking mode.
 * TrackPopupBar opens a popup, runs its tracking loop until the loop ends and can return the
 * chosen command. The mouse and keyboard managers are per-thread instances, fetched on first use
 * and cached.
 */
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/ControlDragTracker.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/DockBar.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/resources/ResourceManager.h"
#include "toolkit/themes/PaintManager.h"
#include "toolkit/tooltips/ToolTipContext.h"

IMPLEMENT_DYNAMIC(CTKCommandBarManager, CCmdTarget)

CTKCommandBarManager::CTKCommandBarManager()
    : m_bRightToLeft(FALSE), m_bHideKeyboardCues(FALSE), m_pSite(nullptr), m_pPaintManager(nullptr), m_pImageManager(nullptr),
      m_pToolTipContext(nullptr), m_pActions(nullptr), m_pCustomizeContext(nullptr), m_pDragControl(nullptr),
      m_bKeyboardCuesVisible(TRUE), m_nKeyboardTipLevel(0), m_nHelpId(0), m_pMouseManager(nullptr), m_pKeyboardManager(nullptr)
{
}

// Hides the keyboard tips, then releases the bars in reverse order, destroys the dock bars, drops
// the customise group, drag control and actions, and finally the shared managers.
CTKCommandBarManager::~CTKCommandBarManager()
{
    HideKeyboardTips();
    // The bars first: their controls let go of the actions.
    for (INT_PTR i = m_arrBars.GetSize() - 1; i >= 0; --i) {
        CTKCommandBar* bar = m_arrBars[i];
        bar->OnRemoved();
        // Each bar is unhooked from this manager before its reference is released.
        bar->SetCommandBarManager(nullptr);
        bar->InternalRelease();
    }
    m_arrBars.RemoveAll();
    // Each dock window is destroyed before its object is deleted, and the slot is nulled.
    for (CTKDockBar*& dock : m_pDockBars) {
        if (dock && dock->m_hWnd) dock->DestroyWindow();
        delete dock;
        dock = nullptr;
    }
    // The group's bar may be gone: no repaint.
    if (CCmdTarget* group = m_pCustomizeGroup) {
        // The field is cleared and released directly, without the OnCmdMsg calls SetCustomizeGroup
        // makes.
        m_pCustomizeGroup = nullptr;
        group->InternalRelease();
    }
    SetDragControl(nullptr);
    if (m_pActions) m_pActions->InternalRelease();
    SetPaintManager(nullptr);
    SetImageManager(nullptr);
    SetToolTipContext(nullptr);
}

// Null and already listed bars are ignored, so each listed bar carries exactly one reference from
// the manager.
void CTKCommandBarManager::AddCommandBar(CTKCommandBar* bar)
{
    if (!bar || FindBarIndex(bar) >= 0) return;
    bar->InternalAddRef();
    bar->SetCommandBarManager(this);
    m_arrBars.Add(bar);
}

CTKCommandBar* CTKCommandBarManager::GetBarAt(INT_PTR index) const
{
    return index >= 0 && index < m_arrBars.GetSize() ? m_arrBars[index] : nullptr;
}

INT_PTR CTKCommandBarManager::FindBarIndex(const CTKCommandBar* bar) const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i] == bar) return i;
    return -1;
}

// Id 0 never matches, so bars without an id cannot be found by id.
CTKCommandBar* CTKCommandBarManager::FindBarById(UINT id) const
{
    if (id == 0) return nullptr;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i]->GetBarID() == id) return m_arrBars[i];
    return nullptr;
}

CTKPaintManager* CTKCommandBarManager::GetPaintManager() const
{
    return m_pPaintManager ? m_pPaintManager : CTKPaintManager::GetGlobalInstance();
}

CTKImageManager* CTKCommandBarManager::GetImageManager() const
{
    return m_pImageManager ? m_pImageManager : ::GetImageManager();
}

namespace {
// Adds the new reference before releasing the old one; the same pointer does nothing and null just
// releases.
template <class T>
void Replace(T*& field, T* value)
{
    if (field == value) return;
    if (value) value->InternalAddRef();
    if (field) field->InternalRelease();
    field = value;
}
}  // namespace

void CTKCommandBarManager::SetPaintManager(CTKPaintManager* paintManager)
{
    Replace(m_pPaintManager, paintManager);
}

void CTKCommandBarManager::SetImageManager(CTKImageManager* imageManager)
{
    Replace(m_pImageManager, imageManager);
}

void CTKCommandBarManager::SetToolTipContext(CTKToolTipContext* context)
{
    Replace(m_pToolTipContext, context);
}

void CTKCommandBarManager::EnableActions(BOOL enable)
{
    // Actions are made once; passing FALSE leaves existing actions in place.
    if (enable && !m_pActions) m_pActions = new CTKControlActions(this);
}

CTKControlAction* CTKCommandBarManager::FindAction(int id) const
{
    return m_pActions ? m_pActions->FindAction(id) : nullptr;
}

CTKControlAction* CTKCommandBarManager::CreateAction(int id)
{
    return m_pActions ? m_pActions->CreateAction(id) : nullptr;
}

// Entering customise mode (non-null context) or leaving it marks the options dirty, clears the
// drag control and the group, and shows keyboard cues only while customising.
void CTKCommandBarManager::SetCustomizeMode(CObject* context)
{
    m_options.bDirty = TRUE;
    m_pCustomizeContext = context;
    SetDragControl(nullptr);
    SetCustomizeGroup(nullptr);
    SetKeyboardCuesVisible(context != nullptr);
}

void CTKCommandBarManager::SetKeyboardCuesVisible(BOOL visible)
{
    if (m_pCustomizeContext) visible = TRUE;
    // Acts only when keyboard cues may be hidden and the shown state really changes; the negations
    // compare truth values, so any non-zero BOOL counts as TRUE.
    if (!m_bHideKeyboardCues || !visible == !m_bKeyboardCuesVisible) return;
    m_bKeyboardCuesVisible = visible;
    RedrawVisibleBars();
}

void CTKCommandBarManager::ToggleBarVisible(INT_PTR index)
{
    CTKCommandBar* bar = GetBarAt(index);
    if (!bar) return;
    bar->SetVisible(!bar->IsVisible());
    m_options.bDirty = TRUE;
}

void CTKCommandBarManager::RedrawVisibleBars()
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        CTKCommandBar* bar = m_arrBars[i];
        if (bar->m_hWnd && bar->IsVisible()) bar->Redraw(nullptr, TRUE);
    }
}

// A new group clears the drag control first; the old and the new group both receive the same
// OnCmdMsg call, the old one before its release.
void CTKCommandBarManager::SetCustomizeGroup(CCmdTarget* group)
{
    if (group == m_pCustomizeGroup) return;
    if (group) SetDragControl(nullptr);
    CCmdTarget* old = m_pCustomizeGroup;
    if (group) group->InternalAddRef();
    m_pCustomizeGroup = group;
    if (old) {
        old->OnCmdMsg(1, -2, nullptr, nullptr);
        old->InternalRelease();
    }
    if (group) group->OnCmdMsg(1, -2, nullptr, nullptr);
    NotifyDragControlChanged();
}

void CTKCommandBarManager::NotifyDragControlChanged()
{
    // The drag tracker's customise window hears of changes first; the site only when that window
    // is absent or not created.
    CWnd* window = m_pDragTracker ? m_pDragTracker->GetCustomizeWindow() : nullptr;
    if (!window || !window->m_hWnd) window = m_pSite;
    if (window && window->m_hWnd) window->SendMessage(TKWM_DRAGCONTROLCHANGED, 0, 0);
}

void CTKCommandBarManager::SetDragControl(CTKControl* control)
{
    if (control == m_pDragControl) return;
    // A drag control and a customise group exclude each other, so setting a control clears the
    // group.
    if (control) SetCustomizeGroup(nullptr);
    CTKControl* old = m_pDragControl;
    if (control) control->InternalAddRef();
    m_pDragControl = control;
    if (old) {
        // The old and the new control's parent bars both repaint so that the highlight moves.
        old->RedrawParent(FALSE);
        old->InternalRelease();
    }
    if (control) control->RedrawParent(FALSE);
    NotifyDragControlChanged();
}

BOOL CTKCommandBarManager::IsLayoutRTL() const
{
    // The site's right-to-left layout style wins over the manager's own flag.
    if (m_pSite && m_pSite->m_hWnd && (m_pSite->GetExStyle() & WS_EX_LAYOUTRTL)) return TRUE;
    return m_bRightToLeft;
}

UINT CTKCommandBarManager::GetActiveDocTemplate()
{
    // The active child of an MDI frame, else the frame itself.
    auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, m_pSite);
    // On an MDI frame the active child supplies the document; a frame with no active document
    // gives 0.
    if (auto* mdiFrame = DYNAMIC_DOWNCAST(CMDIFrameWnd, m_pSite)) frame = mdiFrame->MDIGetActive();
    CDocument* document = frame ? frame->GetActiveDocument() : nullptr;
    CDocTemplate* docTemplate = document ? document->GetDocTemplate() : nullptr;
    return docTemplate ? docTemplate->m_nIDResource : 0;
}

// Always answers no shortcut text, emptied.
BOOL CTKCommandBarManager::FindShortcutText(int, CString& text) const
{
    text.Empty();
    return FALSE;
}

void CTKCommandBarManager::MarkCommandUsed(int id)
{
    // Only ids that IsHiddenCommand reports are recorded; with the answer FALSE given here nothing
    // is stored.
    if (id <= 0 || !IsHiddenCommand(id)) return;
    m_options.mapUsedCommands.SetAt(static_cast<UINT>(id), TRUE);
    m_options.bDirty = TRUE;
}

BOOL CTKCommandBarManager::IsHiddenCommand(int) const
{
    return FALSE;
}

BOOL CTKCommandBarManager::IsControlRarelyUsed(CTKControl* control)
{
    if (!control || control->m_nId <= 0 || !IsHiddenCommand(control->m_nId)) return FALSE;
    BOOL used = FALSE;
    // A hidden command is rarely used when it is missing from the used map or stored as FALSE.
    return !m_options.mapUsedCommands.Lookup(static_cast<UINT>(control->m_nId), used) || !used;
}

void CTKCommandBarManager::CloseTrackedPopups()
{
    GetMouseManager()->SendTrackLostRecurse();
}

CTKMouseManager* CTKCommandBarManager::GetMouseManager()
{
    // The thread's instance is looked up on first use and cached.
    if (!m_pMouseManager) m_pMouseManager = CTKMouseManager::GetThreadInstance();
    return m_pMouseManager;
}

CTKKeyboardManager* CTKCommandBarManager::GetKeyboardManager()
{
    if (!m_pKeyboardManager) m_pKeyboardManager = CTKKeyboardManager::GetThreadInstance();
    return m_pKeyboardManager;
}

DROPEFFECT CTKCommandBarManager::TrackCustomizeDrag(CTKControl* control, BOOL copyCursorAlways)
{
    return GetDragTracker()->TrackDrag(control, copyCursorAlways);
}

ControlDragTracker* CTKCommandBarManager::GetDragTracker()
{
    // The tracker is made on first use with three cursors from the resource manager.
    if (!m_pDragTracker) {
        CTKResourceManager* resources = GetResourceManager();
        m_pDragTracker = std::make_unique<ControlDragTracker>(this, resources->LoadCursor(9310),
                                                              resources->LoadCursor(9309), resources->LoadCursor(9308));
    }
    return m_pDragTracker.get();
}

void CTKCommandBarManager::OnTrackingModeChanged(CTKCommandBar*, int) {}

CTKCommandBar* CTKCommandBarManager::GetMenuBar() const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i]->GetType() == tkbtMenuBar) return m_arrBars[i];
    return nullptr;
}

namespace {
// On screen means created, marked visible, window visible and with a non-empty window rect.
BOOL IsBarOnScreen(const CTKCommandBar* bar)
{
    if (!bar || !bar->m_hWnd || !bar->IsVisible() || !::IsWindowVisible(bar->m_hWnd)) return FALSE;
    CRect rect;
    bar->GetWindowRect(&rect);
    return !rect.IsRectEmpty();
}
}  // namespace

// Steps from index in the given direction, wrapping at most once, and answers the first bar on
// screen or -1; e.g. with 3 bars, index 2, direction 1 and bars 0 and 1 hidden, it wraps to 0,
// passes 1 and answers 2 on reaching the start.
INT_PTR CTKCommandBarManager::GetNextVisibleBar(INT_PTR index, int direction) const
{
    const INT_PTR count = m_arrBars.GetSize();
    if (count == 0 || direction == 0) return -1;
    direction = direction > 0 ? 1 : -1;
    // Index -1 starts before the first bar going forward, or at the last bar going backward.
    INT_PTR i = index == -1 && direction < 0 ? count - 1 : index + direction;
    BOOL wrapped = FALSE;
    // The step cap ends the loop even if no test above stops it.
    for (INT_PTR steps = 0; steps <= count + 1; ++steps) {
        if (i >= count) {
            // A forward search from -1 that runs off the end finds nothing and does not wrap.
            if (index == -1 || wrapped) return -1;
            wrapped = TRUE;
            i = 0;
        } else if (i < 0) {
            if (wrapped) return -1;
            wrapped = TRUE;
            i = count - 1;
        }
        if (i == index) return index;
        if (IsBarOnScreen(m_arrBars[i])) return i;
        i += direction;
    }
    return -1;
}

BOOL CTKCommandBarManager::ActivateBar(CTKCommandBar* bar, int direction)
{
    if (!bar) return FALSE;
    if (direction != 0) {
        if (m_arrBars.GetSize() < 2) return FALSE;
        INT_PTR index = FindBarIndex(bar);
        INT_PTR next = GetNextVisibleBar(index, direction);
        // With no other bar on screen there is nowhere to move.
        if (next == -1 || next == index) return FALSE;
        bar = m_arrBars[next];
    }
    // The bar is held while tracking starts, as closing popups may release it.
    TKHoldReference hold(bar);
    CloseTrackedPopups();
    SetKeyboardCuesVisible(TRUE);
    m_nKeyboardTipLevel = 1;
    bar->SetTrackingMode(TRUE, FALSE, TRUE);
    // Selects the bar's first navigable control.
    bar->SetSelected(bar->GetControls()->FindNextNavigable(-1, 1, TRUE, bar->GetType() == tkbtMenuBar), 2);
    return TRUE;
}

BOOL CTKCommandBarManager::OnFrameAccelerator(UINT key)
{
    const int mode = m_options.nKeyboardCuesUse;
    // A mode of 2 disables accelerators here; bit 1 below lets the first shown bar take the key.
    if (mode == 2) return FALSE;
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9 && !m_options.bUseNumericKeypadAccelerators) return FALSE;
    // Keys with no character mapping are never accelerators.
    if (::MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) == 0) return FALSE;

    CTKCommandBar* bar = nullptr;
    for (INT_PTR i = 0; i < m_arrBars.GetSize() && !bar; ++i)
        if (m_arrBars[i]->GetTrackingMode()) bar = m_arrBars[i];
    // The bar in tracking mode takes the key first, then a shown menu bar.
    if (!bar) {
        bar = GetMenuBar();
        if (!IsBarOnScreen(bar)) bar = nullptr;
    }
    if (!bar && (mode & 1)) {
        INT_PTR first = GetNextVisibleBar(-1, 1);
        bar = GetBarAt(first);
    }
    if (!bar || !IsBarOnScreen(bar)) return FALSE;
    // The chosen bar may consume the key before any search.
    if (bar->PreviewAccelerator(key)) return TRUE;

    BOOL ambiguous = FALSE;
    CTKControl* control = FindAcceleratorAcrossBars(bar, key, ambiguous);
    if (!control || !control->m_pParent) return FALSE;
    CTKCommandBar* owner = control->m_pParent;
    TKHoldReference hold(owner);
    TKHoldReference holdControl(control);
    if (!owner->GetTrackingMode()) CloseTrackedPopups();
    SetKeyboardCuesVisible(TRUE);
    m_nKeyboardTipLevel = 1;
    owner->SetTrackingMode(TRUE, FALSE, TRUE);
    owner->SetSelected(control->m_nIndex, 1);
    // An ambiguous match only selects the control, so repeated presses cycle; a unique match
    // activates it.
    if (!ambiguous) control->ActivateFromKeyboard();
    return TRUE;
}

// Answers the next navigable control; with bit 1 of the cue mode set, a wrap inside the bar
// instead moves controls to the next shown bar with a navigable control and answers its first.
int CTKCommandBarManager::FindNextControlAcrossBars(CTKControls*& controls, int index) const
{
    const int next = controls->FindNextNavigable(index, 1);
    // A wrap shows as next not greater than index, e.g. from 5 back to 0.
    if (!(m_options.nKeyboardCuesUse & 1) || next == -1 || next > index) return next;
    // The search wrapped: the following shown bars come first.
    const INT_PTR start = FindBarIndex(controls->GetParent());
    if (start < 0) return next;
    INT_PTR i = start;
    for (INT_PTR steps = 0; steps < m_arrBars.GetSize(); ++steps) {
        i = GetNextVisibleBar(i, 1);
        if (i == -1 || i == start) break;
        CTKControls* other = m_arrBars[i]->GetControls();
        const int first = other->FindNextNavigable(-1, 1);
        if (first != -1) {
            controls = other;
            return first;
        }
    }
    return next;
}

// A second mnemonic match returns the first at once as ambiguous; first-letter matches count only
// on a menu bar or a tracking bar, and only when bit 4 of the cue mode is clear; any mnemonic
// match beats them.
CTKControl* CTKCommandBarManager::FindAcceleratorAcrossBars(CTKCommandBar* bar, UINT key, BOOL& ambiguous) const
{
    ambiguous = FALSE;
    CTKControls* controls = bar->GetControls();
    int index = FindNextControlAcrossBars(controls, bar->GetSelected());
    if (index == -1) return nullptr;
    CTKControls* const startControls = controls;
    const int start = index;
    const BOOL mnemonicsOnly = (m_options.nKeyboardCuesUse & 4) != 0;
    // Once around every bar the search may visit.
    INT_PTR limit = 1;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) limit += m_arrBars[i]->GetControlCount();
    if (FindBarIndex(bar) < 0) limit += bar->GetControlCount();

    CTKControl* byMnemonic = nullptr;
    CTKControl* byFirstLetter = nullptr;
    for (INT_PTR steps = 0; steps < limit; ++steps) {
        CTKControl* control = controls->GetAt(index);
        const CString caption = control ? control->GetCaption() : CString();
        if (control && control->IsCaptionVisible() && !caption.IsEmpty() && control->GetEnabled() &&
            !control->m_pRibbonGroup) {
            const int marker = FindMnemonicIndex(caption);
            // The mnemonic letter follows the marker; without one the caption's first letter is
            // used.
            const WCHAR ch = marker >= 0 ? caption[marker + 1] : caption[0];
            if (ch && CompareAccelKey(ch, key)) {
                CTKCommandBar* parent = control->m_pParent;
                if (marker >= 0) {
                    if (byMnemonic) {
                        ambiguous = TRUE;
                        return byMnemonic;
                    }
                    byMnemonic = control;
                } else if (!mnemonicsOnly && parent &&
                           (parent->GetType() == tkbtMenuBar || parent->GetTrackingMode())) {
                    // A second first-letter match marks ambiguity but keeps the first control.
                    if (byFirstLetter) ambiguous = TRUE;
                    else byFirstLetter = control;
                }
            }
        }
        index = FindNextControlAcrossBars(controls, index);
        if (index == -1 || (controls == startControls && index == start)) break;
    }
    if (byMnemonic) {
        // A mnemonic match overrides any ambiguity among first letters.
        ambiguous = FALSE;
        return byMnemonic;
    }
    return byFirstLetter;
}

BOOL CTKCommandBarManager::TrackPopupBar(CTKPopupBar* bar, UINT flags, int x, int y, CWnd* site, LPCRECT exclude,
                                         CWnd* owner)
{
    if (!bar) return FALSE;
    TKHoldReference hold(bar);
    CTKCommandBarManager* manager = bar->GetCommandBarManager();
    const MSG* current = CWnd::GetCurrentMessage();
    // A keyboard-invoked context menu (lParam -1) shows keyboard cues.
    if (manager && current && current->message == WM_CONTEXTMENU && current->lParam == -1)
        manager->SetKeyboardCuesVisible(TRUE);

    bar->m_pTrackingSite = site ? site : bar->GetSite();
    bar->SetCommandOwner(owner);
    CWnd* trackingSite = bar->m_pTrackingSite;
    // A right-to-left or right-aligned tracking site forces right alignment.
    if (trackingSite && trackingSite->m_hWnd && (trackingSite->GetExStyle() & (WS_EX_LAYOUTRTL | WS_EX_RIGHT)))
        flags |= TPM_RIGHTALIGN;

    int result = 0;
    // The chosen command is written to the local result only with TPM_RETURNCMD; every exit clears
    // the pointer because result dies with this call.
    bar->m_pReturnCmd = (flags & TPM_RETURNCMD) ? &result : nullptr;
    bar->m_bRightButtonTracking = (flags & TPM_RIGHTBUTTON) != 0;
    bar->m_bNoNotify = (flags & TPM_NONOTIFY) != 0;
    bar->m_bRecursePopup = (flags & TPM_RECURSE) != 0;
    // The popup's own placement flags: 1 right-aligned, 4 above the point,
    // else 2 below it.
    bar->m_popupFlags = ((flags & TPM_RIGHTALIGN) ? 1 : 0) | ((flags & TPM_BOTTOMALIGN) ? 4 : 2);

    CTKMouseManager* mouse = bar->GetThreadMouseManager();
    BOOL locked = FALSE;
    // The popup's mouse state must be set before Popup, since it opens under it.
    if (flags & TPM_RECURSE) {
        // A recursive popup keeps the open menus under it, locked; one
        // opened over another recursive popup closes that one's chain.
        mouse->CloseUnlockedTracked();
        mouse->LockTrackRecurse(TRUE);
        locked = TRUE;
    } else {
        mouse->SendTrackLostRecurse();
        ::ReleaseCapture();
    }

    // The button release that opened the popup is not taken as a choice.
    mouse->m_bSkipNextButtonUp = TRUE;
    bar->m_ptPopup = CPoint(x, y);
    bar->m_rcExclude = exclude ? CRect(*exclude) : CRect(0, 0, 0, 0);
    if (!bar->Popup(nullptr, FALSE)) {
        // Nothing opened: the release of the button is nobody's to skip
        // and the menus underneath are as they were.
        mouse->m_bSkipNextButtonUp = FALSE;
        if (locked) mouse->LockTrackRecurse(FALSE);
        bar->m_pReturnCmd = nullptr;
        return FALSE;
    }
    // Runs the tracking loop until the popup stops tracking.
    bar->PumpTrackingMessages();
    // A quit ends the loop with the popup still open: it closes too.
    if (bar->GetTrackingMode()) bar->OnTrackLost();
    if (locked) mouse->LockTrackRecurse(FALSE);
    bar->m_pReturnCmd = nullptr;
    // Answers the command, 0 when none was chosen, or TRUE when no command was asked for.
    return (flags & TPM_RETURNCMD) ? result : TRUE;
}
