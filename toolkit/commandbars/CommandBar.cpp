/*
 * Implements the base command bar window. It owns a control collection and an animation helper,
 * and holds counted references to optional paint, image and tooltip objects. Whatever it does not
 * set itself it takes from the bar chain, in turn from its own fields, the first command bar
 * manager up the parent chain, the root bar and then globals. Idle passes route each control
 * through update handlers with CCommandBarCmdUI and apply pending redraw or layout flags. Painting
 * goes through the animation object, and WM_PRINTCLIENT goes to DrawCommandBar. Many virtual slots
 * have fixed base answers, and IAccessible calls map child id n to control n-1.
 */
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarAnimation.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/ControlDragTracker.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/themes/PaintManager.h"
#include "toolkit/tooltips/ToolTipContext.h"

#include <atomic>

IMPLEMENT_DYNCREATE(CTKCommandBar, CWnd)

BEGIN_MESSAGE_MAP(CTKCommandBar, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &CTKCommandBar::OnPrintClient)
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CTKCommandBar::OnIdleUpdateCmdUIMessage)
    ON_MESSAGE(WM_INITIALUPDATE, &CTKCommandBar::OnInitialUpdate)
    ON_MESSAGE(WM_HELPHITTEST, &CTKCommandBar::OnHelpHitTest)
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_MESSAGE(WM_GETOBJECT, &CTKCommandBar::OnGetObject)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_NCMOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_TIMER()
END_MESSAGE_MAP()

BEGIN_INTERFACE_MAP(CTKCommandBar, CWnd)
    TK_ACCESSIBLE_INTERFACE_PARTS(CTKCommandBar)
END_INTERFACE_MAP()

namespace {

// Raised in the constructor and lowered at the end of the destructor; GetInstanceCount reads it.
std::atomic<LONG> g_liveBars{0};

// The new reference is taken before the old one is dropped. Storing the pointer already held does
// nothing, and either side may be null, so passing null simply releases.
template <class T>
void ReplaceReference(T*& field, T* value)
{
    if (field == value) return;
    if (value) value->InternalAddRef();
    if (field) field->InternalRelease();
    field = value;
}

}  // namespace

// ---------------------------------------------------------------------------
// The command-update record

void CTKCommandBar::CCommandBarCmdUI::Enable(BOOL on)
{
    // This is recorded before the control is checked, so it is set even when the record has no
    // control.
    m_bEnableChanged = TRUE;
    CTKControl* control = m_pControl;
    if (!control) return;
    // A control with an action gets -1 for "on" instead of 1, and its check mark is left alone.
    if (control->m_pAction) {
        control->SetEnabled(on ? -1 : 0);
        return;
    }
    control->SetEnabled(on ? 1 : 0);
    // Disabling a plain control also clears its check, unless SetCheck already ran for it in the
    // same update.
    if (!on && !m_bCheckChanged) control->SetChecked(0);
}

void CTKCommandBar::CCommandBarCmdUI::SetCheck(int check)
{
    m_bCheckChanged = TRUE;
    if (m_pControl) m_pControl->SetChecked(check);
}

void CTKCommandBar::CCommandBarCmdUI::SetText(LPCWSTR text)
{
    if (m_pControl) m_pControl->SetCaption(text);
}

// ---------------------------------------------------------------------------
// Construction

CTKCommandBar::CTKCommandBar()
    : m_bIgnoreMouseLock(FALSE), m_bHoverSelect(TRUE), m_bHideCaret(TRUE), m_nMRUWidth(32767), m_nSelected(-1),
      m_nPopuped(-1), m_hwndCaret(nullptr), m_nBarID(0), m_bFloatActivation(TRUE), m_nTrackingMode(0),
      m_pTrackingSite(nullptr), m_nIdleFlags(0), m_dwFlags(0), m_dwStyle(tkbsGripper), m_barType(tkbtNormal),
      m_pControls(nullptr), m_barPosition(tkbpNone), m_pCommandBarManager(nullptr), m_pOwner(nullptr),
      m_szIcons(0, 0), m_szButtons(0, 0), m_nShowTextBelowIcons(2), m_bRightButtonTracking(FALSE),
      m_bNoNotify(FALSE), m_bRecursePopup(FALSE), m_nLockTrack(0), m_nSelectionMethod(0), m_bCloseable(FALSE),
      m_bCustomizable(TRUE), m_rcMarker(0, 0, 0, 0), m_bMarkerHorizontal(FALSE), m_pReturnCmd(nullptr),
      m_bMouseTracking(FALSE), m_nLockRedraw(0), m_pPaintManager(nullptr), m_pImageManager(nullptr),
      m_bMultiLine(FALSE), m_nDefaultButtonStyle(0), m_pToolTipContext(nullptr), m_pAnimation(nullptr),
      m_szControlSpacing(0, 0), m_nClickedControl(-1), m_nTextOrientation(0)
{
    // In the initialisers, -1 for m_nSelected, m_nPopuped and m_nClickedControl means "none", and
    // 2 for m_nShowTextBelowIcons means "ask the manager". The control collection is told its
    // parent bar before any control is added.
    EnableAutomation();
    m_pControls = new CTKControls;
    m_pControls->SetParent(this);
    m_pAnimation = new CTKCommandBarAnimation(this);
    ++g_liveBars;
}

CTKCommandBar::~CTKCommandBar()
{
    // Tracking is ended while the window still exists.
    if (m_nTrackingMode) CTKCommandBar::SetTrackingMode(FALSE, TRUE, FALSE);
    // Deleted without its final release: the window goes first, while the
    // object is still whole.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    // The collection is emptied and detached before the bar's reference is released, so controls
    // no longer point back at this bar if the collection outlives it.
    m_pControls->RemoveAll();
    m_pControls->SetParent(nullptr);
    m_pControls->InternalRelease();
    m_pControls = nullptr;
    ReplaceReference(m_pPaintManager, static_cast<CTKPaintManager*>(nullptr));
    ReplaceReference(m_pImageManager, static_cast<CTKImageManager*>(nullptr));
    ReplaceReference(m_pToolTipContext, static_cast<CTKToolTipContext*>(nullptr));
    // The animation object is owned by the bar and deleted here, unlike the counted objects above.
    delete m_pAnimation;
    // Nothing that watches for bars may keep this one.
    if (CTKMouseManager* mouse = CTKMouseManager::GetThreadInstance(FALSE)) mouse->RemoveBar(this);
    if (CTKKeyboardManager* keyboard = CTKKeyboardManager::GetThreadInstance(FALSE)) keyboard->UnhookKeyboard(this);
    CTKHookManager::GetInstance()->RemoveHookAll(this);
    --g_liveBars;
}

LONG CTKCommandBar::GetInstanceCount()
{
    return g_liveBars;
}

void CTKCommandBar::OnFinalRelease()
{
    // The window goes when the last reference is released, before the base class finishes the
    // release.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    CCmdTarget::OnFinalRelease();
}

BOOL CTKCommandBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Every message passes the tooltip filter first and then reaches normal dispatch.
    if (m_pToolTipContext) m_pToolTipContext->FilterToolTipMessageEx(this, message, wParam, lParam);
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

INT_PTR CTKCommandBar::OnToolHitTest(CPoint point, TOOLINFOW* info) const
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    // No tips while a popup is open, or when the manager's screen-tips option is off.
    if (m_nPopuped != -1) return -1;
    if (manager && !manager->m_options.bToolBarScreenTips) return -1;
    CTKControl* control = m_pControls->HitTest(point);
    if (!control) return -1;
    // On popup bars a tip shows only if the manager allows popup tips or the control carries
    // tkcfShowPopupTip.
    if (m_barType == tkbtPopup && !(manager && manager->m_options.bShowPopupBarToolTips) &&
        !(control->GetFlags() & tkcfShowPopupTip))
        return -1;
    // A control's own hit test takes precedence over the bar's.
    INT_PTR own = control->OnToolHitTest(point, info);
    if (own != -1) return own;
    CString tooltip = control->GetTooltip();
    if (tooltip.IsEmpty()) return -1;
    CString shortcut;
    if (manager) {
        // When the manager option is set the control's cached shortcut text is used; otherwise the
        // manager looks one up by command id.
        if (manager->m_options.bToolBarAccelTips) shortcut = control->m_strShortcutText;
        else manager->FindShortcutText(control->m_nId, shortcut);
    }
    CString text = tooltip;
    // A shortcut is added in brackets unless the tip starts with '<'. A tip "Save" with shortcut
    // "Ctrl+S" becomes "Save (Ctrl+S)".
    if (!shortcut.IsEmpty() && tooltip[0] != L'<') text += L" (" + shortcut + L")";
    INT_PTR id = control->GetIconId();
    if (info)
        CTKToolTipContext::FillInToolInfoEx(info, m_hWnd, control->GetRect(), id, text, text, control->GetDescription(),
                                            GetImageManager());
    // Only the larger TOOLINFO layout with an lParam gets the control pointer written into it.
    if (info && info->cbSize == TTTOOLINFOW_V2_SIZE && info->lParam)
        reinterpret_cast<TKTOOLINFOEX*>(info->lParam)->pControl = control;
    // The icon id identifies the tool. An id of 0 is reported as -1, meaning no tool.
    return id == 0 ? -1 : id;
}

// ---------------------------------------------------------------------------
// Slots with a plain base behaviour

void CTKCommandBar::DelayRedraw()
{
    // Only marks the redraw; the next idle pass carries it out.
    m_nIdleFlags |= tkpwRedraw;
}

CTKMouseManager* CTKCommandBar::GetThreadMouseManager() const
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    return manager ? manager->GetMouseManager() : CTKMouseManager::GetThreadInstance();
}

CSize CTKCommandBar::GetIconSize() const
{
    // An icon size given for this bar wins only when both sides are positive.
    if (m_szIcons.cx > 0 && m_szIcons.cy > 0) return m_szIcons;
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (!manager) return CSize(16, 16);
    const CTKCommandBarsOptions& options = manager->m_options;
    if (m_barType == tkbtPopup) return options.szPopupIcons.cx > 0 ? options.szPopupIcons : CSize(16, 16);
    CSize size = options.szIcons.cx > 0 ? options.szIcons : CSize(16, 16);
    // Large icons apply only when the bar has no button size of its own, and fall back to the
    // paint manager's size when the options give none.
    if (options.bLargeIcons && !(m_szButtons.cx > 0 && m_szButtons.cy > 0))
        size = options.szLargeIcons.cx > 0 ? options.szLargeIcons : GetPaintManager()->GetLargeIconSize(TRUE);
    return size;
}

// Without a manager it doubles the bar's own icon size, or gives 32x32. With a manager and a fixed
// button size it returns the normal size undoubled. Example: 20x20 icons, no button size, no large
// size in the options and defaultSize FALSE give 40x40.
CSize CTKCommandBar::GetLargeIconSize(BOOL defaultSize) const
{
    BOOL iconsSet = m_szIcons.cx > 0 && m_szIcons.cy > 0;
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (!manager) return iconsSet ? CSize(m_szIcons.cx * 2, m_szIcons.cy * 2) : CSize(32, 32);
    const CTKCommandBarsOptions& options = manager->m_options;
    CSize n = iconsSet ? m_szIcons : (options.szIcons.cx > 0 ? options.szIcons : CSize(16, 16));
    if (m_szButtons.cx > 0 && m_szButtons.cy > 0) return n;
    if (options.szLargeIcons.cx > 0) return options.szLargeIcons;
    if (defaultSize) return GetPaintManager()->GetLargeIconSize(TRUE);
    return CSize(n.cx * 2, n.cy * 2);
}

CSize CTKCommandBar::GetButtonSize() const
{
    if (m_szButtons.cx > 0 && m_szButtons.cy > 0) return m_szButtons;
    CSize icons = GetIconSize();
    // Six pixels of padding on each axis, so the default 16x16 icon gives 22x22.
    return CSize(icons.cx + 6, icons.cy + 6);
}

int CTKCommandBar::GetShowTextBelowIcons() const
{
    // 2 means "inherit"; any other stored value wins. Without a manager the answer is 0.
    if (m_nShowTextBelowIcons != 2) return m_nShowTextBelowIcons;
    CTKCommandBarManager* manager = GetCommandBarManager();
    return manager ? manager->m_options.bShowTextBelowIcons : 0;
}

BOOL CTKCommandBar::Popup(CTKControl*, BOOL)
{
    return FALSE;
}

void CTKCommandBar::SetVisible(BOOL) {}

BOOL CTKCommandBar::IsVisible() const
{
    return FALSE;
}

BOOL CTKCommandBar::SetPosition(int)
{
    return FALSE;
}

BOOL CTKCommandBar::IsCustomizable() const
{
    return m_bCustomizable;
}

void CTKCommandBar::OnRecalcLayout() {}

void CTKCommandBar::OnTrackLost()
{
    SetTrackingMode(FALSE, TRUE, FALSE);
}

void CTKCommandBar::ClearSelection()
{
    SetSelected(-1, 0);
}

CTKCommandBar* CTKCommandBar::GetParentCommandBar() const
{
    return nullptr;
}

BOOL CTKCommandBar::IsDialogBar() const
{
    return FALSE;
}

BOOL CTKCommandBar::IsRibbonBar() const
{
    return FALSE;
}

BOOL CTKCommandBar::IsPopupBar() const
{
    return FALSE;
}


BOOL CTKCommandBar::IsKeyboardCuesVisible() const
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    return manager ? manager->IsKeyboardCuesVisible() : TRUE;
}

void CTKCommandBar::EnsureVisible(CTKControl*) {}

CRect CTKCommandBar::GetBorders()
{
    return GetPaintManager()->GetCommandBarBorders(this);
}

void CTKCommandBar::FillCommandBarEntry(CDC* dc)
{
    GetPaintManager()->FillCommandBar(dc, this);
}

int CTKCommandBar::GetResizeType() const
{
    return 0;
}

CSize CTKCommandBar::CalcDynamicLayout(int, DWORD)
{
    return CSize(0, 0);
}

// Control indices may have shifted, so the selected and popped-up indices are cleared and a layout
// is queued for the idle pass.
int CTKCommandBar::OnControlsChanged()
{
    m_nIdleFlags |= tkpwLayout;
    m_nSelected = -1;
    m_nPopuped = -1;
    return -1;
}


int CTKCommandBar::IsControlEnabled(const CTKControl*) const
{
    return -1;
}

BOOL CTKCommandBar::PreviewAccelerator(UINT)
{
    return FALSE;
}

void CTKCommandBar::OnContextMenuRequest(CTKCommandBar*, int, int) {}

CRect CTKCommandBar::GetWorkArea() const
{
    // A bar with a window uses the work area of its own monitor; one without a window uses the
    // area at the mouse cursor.
    if (m_hWnd) return GetMultiMonitorApi()->GetWorkAreaFromWnd(this);
    return GetMultiMonitorApi()->GetWorkAreaAtCursor();
}

// ---------------------------------------------------------------------------
// Getters

int CTKCommandBar::GetControlCount() const
{
    // Both getters are null-safe, which matters during destruction after m_pControls is cleared.
    return m_pControls ? m_pControls->GetCount() : 0;
}

CTKControl* CTKCommandBar::GetControl(int index) const
{
    return m_pControls ? m_pControls->GetAt(index) : nullptr;
}

// The walk stops after 256 steps and returns whichever bar it reached.
CTKCommandBar* CTKCommandBar::GetRootParent() const
{
    const CTKCommandBar* bar = this;
    // A chain of parents is never longer than the bars that exist; a
    // cycle would be a fault elsewhere and ends the walk.
    for (int guard = 0; guard < 256; ++guard) {
        CTKCommandBar* parent = bar->GetParentCommandBar();
        if (!parent) break;
        bar = parent;
    }
    return const_cast<CTKCommandBar*>(bar);
}

CTKCommandBarManager* CTKCommandBar::GetCommandBarManager() const
{
    const CTKCommandBar* bar = this;
    // The first bar up the parent chain that has a manager supplies it; null if none within 256
    // steps.
    for (int guard = 0; bar && guard < 256; ++guard) {
        if (bar->m_pCommandBarManager) return bar->m_pCommandBarManager;
        bar = bar->GetParentCommandBar();
    }
    return nullptr;
}

CObject* CTKCommandBar::GetCustomizeContext() const
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    return manager ? manager->GetCustomizeContext() : nullptr;
}

BOOL CTKCommandBar::IsLayoutRTL() const
{
    // Either of the two RTL extended styles makes the layout count as right to left.
    return m_hWnd && (GetExStyle() & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING)) != 0;
}

void CTKCommandBar::SetTitle(LPCWSTR title)
{
    m_strTitle = title ? title : L"";
    Redraw(nullptr, TRUE);
}

CTKPaintManager* CTKCommandBar::GetPaintManager() const
{
    // The lookup order is the bar's own object, then the manager's. The root bar's object is
    // consulted only when no manager is found, and the global instance comes last.
    if (m_pPaintManager) return m_pPaintManager;
    if (CTKCommandBarManager* manager = GetCommandBarManager()) return manager->GetPaintManager();
    CTKCommandBar* root = GetRootParent();
    if (root != this && root->m_pPaintManager) return root->m_pPaintManager;
    return CTKPaintManager::GetGlobalInstance();
}

CTKImageManager* CTKCommandBar::GetImageManager() const
{
    // The same order as GetPaintManager, ending at the program-wide image manager.
    if (m_pImageManager) return m_pImageManager;
    if (CTKCommandBarManager* manager = GetCommandBarManager()) return manager->GetImageManager();
    CTKCommandBar* root = GetRootParent();
    if (root != this && root->m_pImageManager) return root->m_pImageManager;
    return ::GetImageManager();
}

void CTKCommandBar::SetPaintManager(CTKPaintManager* paintManager)
{
    ReplaceReference(m_pPaintManager, paintManager);
}

void CTKCommandBar::SetImageManager(CTKImageManager* imageManager)
{
    ReplaceReference(m_pImageManager, imageManager);
}

CWnd* CTKCommandBar::GetSite() const
{
    // Without a manager the root bar's tracking site is tried first, then its owner window, then
    // its parent window, and the main window last.
    if (CTKCommandBarManager* manager = GetCommandBarManager()) return manager->GetSite();
    CTKCommandBar* root = GetRootParent();
    if (root->m_pTrackingSite) return root->m_pTrackingSite;
    if (root->m_hWnd) {
        if (root->m_hWndOwner) return CWnd::FromHandle(root->m_hWndOwner);
        if (HWND parent = ::GetParent(root->m_hWnd)) return CWnd::FromHandle(parent);
    }
    return AfxGetMainWnd();
}

CWnd* CTKCommandBar::GetOwnerSite() const
{
    const CTKCommandBar* bar = this;
    const CTKCommandBar* outermost = this;
    // Up the chain an explicit owner object wins over an owner window handle. If neither is found,
    // the site of the last bar reached is used.
    for (int guard = 0; bar && guard < 256; ++guard) {
        if (bar->m_pOwner) return bar->m_pOwner;
        if (bar->m_hWnd && bar->m_hWndOwner) return CWnd::FromHandle(bar->m_hWndOwner);
        outermost = bar;
        bar = bar->GetParentCommandBar();
    }
    return outermost->GetSite();
}

CFrameWnd* CTKCommandBar::GetFrameSite() const
{
    CWnd* site = GetSite();
    // A site that is not a frame window gives null.
    return site && site->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(site) : nullptr;
}

BOOL CTKCommandBar::IsInHelpMode() const
{
    CFrameWnd* frame = GetFrameSite();
    return frame && frame->m_bHelpMode;
}

void CTKCommandBar::EnableAnimation(BOOL enable)
{
    // A full redraw follows so the change shows at once.
    m_pAnimation->m_bAnimationEnabled = enable;
    Redraw(nullptr, TRUE);
}

BOOL CTKCommandBar::IsAnimationEnabled() const
{
    return m_pAnimation->m_bAnimationEnabled;
}

void CTKCommandBar::EnablePaintCache(BOOL enable)
{
    m_pAnimation->m_bKeepCache = enable;
}

BOOL CTKCommandBar::IsBarShown(const CTKCommandBar* bar)
{
    // Needs a window that both the bar and Windows report as visible, with a non-empty window
    // rectangle. The base IsVisible always says FALSE, so a base bar never counts as shown.
    if (!bar || !bar->m_hWnd || !bar->IsVisible() || !::IsWindowVisible(bar->m_hWnd)) return FALSE;
    CRect rect;
    ::GetWindowRect(bar->m_hWnd, &rect);
    return !rect.IsRectEmpty();
}

// ---------------------------------------------------------------------------
// Window messages

int CTKCommandBar::OnCreate(LPCREATESTRUCTW cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    if (CTKCommandBarManager* manager = GetCommandBarManager()) {
        // Bars in list position are not registered with the drag tracker.
        if (m_barPosition != tkbpList) manager->GetDragTracker()->RegisterBar(this);
        // The bar shares the manager's tooltip context. Without a manager, non-popup bars use
        // MFC's own tooltips.
        ReplaceReference(m_pToolTipContext, manager->GetToolTipContext());
    } else if (m_barType != tkbtPopup) {
        EnableToolTips(TRUE);
    }
    return 0;
}

void CTKCommandBar::OnDestroy()
{
    if (m_nTrackingMode) SetTrackingMode(FALSE, TRUE, FALSE);
    // If this bar shows the keyboard tips, they are hidden before it goes.
    if (CTKCommandBarManager* manager = GetCommandBarManager(); manager && manager->GetKeyboardTipBar() == this)
        manager->HideKeyboardTips();
    if (m_pDragTracker) m_pDragTracker->UnregisterBar(this);
    m_pAnimation->OnDestroy();
    CWnd::OnDestroy();
}

void CTKCommandBar::OnPaint()
{
    CPaintDC dc(this);
    // Painting is left to the animation object, which may serve it from its cache.
    m_pAnimation->OnPaint(dc);
}

LRESULT CTKCommandBar::OnPrintClient(WPARAM wParam, LPARAM)
{
    // The whole client area is drawn to the DC given in wParam. A null DC draws nothing but still
    // returns 1.
    if (HDC hdc = reinterpret_cast<HDC>(wParam)) {
        CRect client;
        GetClientRect(&client);
        DrawCommandBar(CDC::FromHandle(hdc), client);
    }
    return 1;
}

BOOL CTKCommandBar::OnEraseBkgnd(CDC*)
{
    // The background is never erased separately; DrawCommandBar fills it when it paints.
    return TRUE;
}

LRESULT CTKCommandBar::OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM lParam)
{
    return OnIdleUpdateCmdUI(wParam, lParam);
}

LRESULT CTKCommandBar::OnInitialUpdate(WPARAM, LPARAM)
{
    // The same pass as an idle update, with wParam TRUE.
    return OnIdleUpdateCmdUI(TRUE, 0);
}

LRESULT CTKCommandBar::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    // The coordinates are read as signed 16-bit values, so negative positions stay negative.
    CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    if (CTKControl* control = m_pControls->HitTest(point)) {
        // The help id comes first, then the action's id, then the command id, each added to
        // 0x10000. A control with help id 7 gives 0x10007. Outside any control the bar answers
        // 0x50000 plus its dialog control id, or 0 when that id is 0.
        if (control->m_nHelpId > 0) return 0x10000 + control->m_nHelpId;
        if (control->m_pAction) return 0x10000 + control->m_pAction->GetId();
        return 0x10000 + control->m_nId;
    }
    int id = ::GetDlgCtrlID(m_hWnd);
    return id ? 0x50000 + id : 0;
}

LRESULT CTKCommandBar::OnNcHitTest(CPoint point)
{
    // Only in help mode: popup-type controls without a command id report HTMENU, and everything
    // else reports HTCLIENT.
    if (!IsInHelpMode()) return Default();
    ScreenToClient(&point);
    CTKControl* control = m_pControls->HitTest(point);
    if (control && control->m_nType >= tkctPopup && control->m_nType <= tkctSplitButtonPopup && control->m_nId <= 0)
        return HTMENU;
    return HTCLIENT;
}

void CTKCommandBar::OnNcLButtonDown(UINT hitTest, CPoint point)
{
    if (!IsInHelpMode()) {
        CWnd::OnNcLButtonDown(hitTest, point);
        return;
    }
    ScreenToClient(&point);
    // In help mode a non-client click is sent on as a client click at the same point.
    SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
}

LRESULT CTKCommandBar::OnGetObject(WPARAM wParam, LPARAM lParam)
{
    LONG objectId = static_cast<LONG>(lParam);
    CTKAccessible* object = nullptr;
    // Ids 1 to 0xFFFFFE name controls, and an unknown id gives E_FAIL. The menu and client ids
    // answer with the bar itself, and any other id goes to default handling.
    if (objectId > 0 && objectId <= 0xFFFFFE) {
        object = m_pControls->FindControl(objectId);
        if (!object) return E_FAIL;
    } else if (objectId == OBJID_MENU || objectId == OBJID_CLIENT) {
        object = this;
    } else {
        return Default();
    }
    return LresultFromObject(IID_IAccessible, wParam, object->GetAccessible());
}

// ---------------------------------------------------------------------------
// Painting

void CTKCommandBar::Redraw(LPCRECT rect, BOOL animate)
{
    // While redraw is locked the request is only remembered.
    if (m_nLockRedraw > 0) {
        m_nIdleFlags |= tkpwRedraw;
        return;
    }
    // Only a full redraw clears the pending flag; a partial one leaves it set.
    if (!rect) m_nIdleFlags &= ~static_cast<UINT>(tkpwRedraw);
    if (m_hWnd && IsVisible()) m_pAnimation->RedrawRect(rect, animate);
}

void CTKCommandBar::UnlockRedraw()
{
    // Extra unlocks are ignored. The last unlock carries out a redraw that was asked for while
    // locked.
    if (m_nLockRedraw <= 0) return;
    if (--m_nLockRedraw == 0 && (m_nIdleFlags & tkpwRedraw)) Redraw(nullptr, TRUE);
}

void CTKCommandBar::DrawCommandBar(CDC* dc, CRect clip)
{
    if (!dc) return;
    CTKPaintManager* paintManager = GetPaintManager();
    CTKCommandBarManager* manager = GetCommandBarManager();
    FillCommandBarEntry(dc);
    // A gripper is drawn when the style asks for one or when the bar floats.
    if (HasGripperStyle() || m_barPosition == tkbpFloating) paintManager->DrawCommandBarGripper(dc, this, TRUE);
    dc->SetBkMode(TRANSPARENT);
    CTKFontDC font(dc, paintManager->GetCommandBarFont(this));
    BOOL first = TRUE;
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* control = GetControl(i);
        // Controls that belong to another bar, or that are hidden, are skipped.
        if (!control || control->m_pParent != this || !control->IsVisible()) continue;
        // A separator goes before a group start, except before the first control drawn.
        if (control->m_bBeginGroup && !first) paintManager->DrawCommandBarSeparator(dc, this, control, TRUE);
        first = FALSE;
        CRect rect = control->GetRect();
        CRect common;
        // Only controls that meet the clip rectangle are drawn, but the customize-mode frame below
        // is drawn either way.
        if (common.IntersectRect(&rect, &clip)) control->Draw(dc);
        // In customize mode the control being dragged gets a two-pixel black frame.
        if (manager && manager->IsCustomizeMode() && manager->GetDragControl() == control) {
            CBrush black;
            black.CreateSolidBrush(RGB(0, 0, 0));
            dc->FrameRect(&rect, &black);
            rect.DeflateRect(1, 1);
            dc->FrameRect(&rect, &black);
        }
    }
    if (manager && manager->IsCustomizeMode() && !m_rcMarker.IsRectEmpty()) DrawInsertionMarker(dc);
}

void CTKCommandBar::DrawInsertionMarker(CDC* dc)
{
    CBrush brush;
    brush.CreateSolidBrush(GetColorManager()->GetColor(COLOR_BTNFACE));
    CBrush* old = dc->SelectObject(&brush);
    const CRect& m = m_rcMarker;
    int l = m.left, t = m.top, r = m.right, b = m.bottom;
    if (m_bMarkerHorizontal) {
        // Each piece is drawn with PATINVERT, so painting the marker again at the same spot
        // removes it. The horizontal form has stepped end caps and a two-pixel bar between them;
        // the vertical form is the same shape turned.
        dc->PatBlt(l, t, 1, b - t, PATINVERT);
        dc->PatBlt(l + 1, t + 1, 1, b - t - 2, PATINVERT);
        dc->PatBlt(l + 2, t + 2, r - l - 4, 2, PATINVERT);
        dc->PatBlt(r - 1, t, 1, b - t, PATINVERT);
        dc->PatBlt(r - 2, t + 1, 1, b - t - 2, PATINVERT);
    } else {
        dc->PatBlt(l, t, r - l, 1, PATINVERT);
        dc->PatBlt(l + 1, t + 1, r - l - 2, 1, PATINVERT);
        dc->PatBlt(l + 2, t + 2, 2, b - t - 4, PATINVERT);
        dc->PatBlt(l, b - 1, r - l, 1, PATINVERT);
        dc->PatBlt(l + 1, b - 2, r - l - 2, 1, PATINVERT);
    }
    dc->SelectObject(old);
}

// ---------------------------------------------------------------------------
// The command-update pass

LRESULT CTKCommandBar::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // Hidden bars and bars without a window skip the pass.
    if (!m_hWnd || !(GetStyle() & WS_VISIBLE)) return 0;
    // The application's update handlers may release the bar: it lives
    // through the pass.
    InternalAddRef();
    UpdateHiddenControls();
    UpdateCommandState();
    // A redraw and a layout that were queued are carried out after the controls are updated.
    if (m_nIdleFlags & tkpwRedraw) Redraw(nullptr, TRUE);
    if (m_nIdleFlags & tkpwLayout) {
        OnRecalcLayout();
        m_nIdleFlags &= ~static_cast<UINT>(tkpwLayout);
    }
    InternalRelease();
    return 0;
}

void CTKCommandBar::UpdateCommandState()
{
    if (!m_hWnd) return;
    // Update handlers are routed to the owner site.
    CWnd* target = GetOwnerSite();
    CTKCommandBarManager* manager = GetCommandBarManager();
    BOOL disableIfNoHandler = manager ? manager->m_options.bDisableCommandIfNoHandler : FALSE;
    // The root bar decides whether handlers are asked at all.
    BOOL noNotify = GetRootParent()->m_bNoNotify;

    // The handlers may remove controls or release the bar: the bar and the
    // control at hand are held, and the count is read at every step.
    InternalAddRef();
    CCommandBarCmdUI state;
    state.m_pOther = this;
    // The loop ends early at a missing control or once the window is gone, since a handler may
    // destroy it.
    for (int i = 0; i < GetControlCount() && m_hWnd; ++i) {
        CTKControl* control = GetControl(i);
        if (!control) break;
        control->InternalAddRef();
        state.m_nIndex = static_cast<UINT>(i);
        // The count is read again each step because handlers may add or remove controls.
        state.m_nIndexMax = static_cast<UINT>(GetControlCount());
        // The visibility test ignores the hidden, scroll and expand flags, so controls hidden that
        // way still get OnIdleUpdate.
        if (control->IsVisible(tkhfHidden | tkhfScroll | tkhfExpand)) control->OnIdleUpdate();
        // Only controls whose collection is this bar's own are routed to handlers, and only when
        // they are not marked for manual update.
        if (!noNotify && !(control->GetFlags() & tkcfManualUpdate) && control->m_pControls == m_pControls) {
            state.m_pControl = control;
            state.m_nID = static_cast<UINT>(control->m_nId);
            // The change flags are reset for each control, so Enable and SetCheck see only this
            // control's handler calls.
            state.m_bEnableChanged = FALSE;
            state.m_bCheckChanged = FALSE;
            state.m_bContinueRouting = FALSE;
            // A reflected handler on the bar is tried first, then the normal update handler for
            // the command id.
            BOOL handled = OnCmdMsg(0, MAKELONG(0xFFFF, WM_COMMAND + WM_REFLECT_BASE), &state, nullptr) ||
                           OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
            if (!handled) {
                // When no handler answers, the owner decides outside customize mode. In customize
                // mode, controls whose state is not -1 are just enabled.
                if (!manager || !manager->IsCustomizeMode()) {
                    if (target) state.DoUpdate(target, disableIfNoHandler);
                } else if (control->GetEnabled() != -1) {
                    state.Enable(TRUE);
                }
            }
        }
        control->InternalRelease();
    }
    // Child dialog controls are updated last, against the same target.
    if (m_hWnd) UpdateDialogControls(target, disableIfNoHandler);
    InternalRelease();
}

void CTKCommandBar::UpdateHiddenControls()
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (!manager) return;
    UINT docTemplate = manager->GetActiveDocTemplate();
    BOOL changed = FALSE;
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* control = GetControl(i);
        // The doc-template flag is worked out again from scratch each time.
        DWORD flags = control->m_dwHideFlags & ~static_cast<DWORD>(tkhfDocTemplate);
        // A control is hidden when its assigned list is non-empty and lacks the active template,
        // or when its excluded list holds it. Assigned {5} with active template 3 hides it.
        if (!control->m_mapDocTemplatesAssigned.IsEmpty() && !control->m_mapDocTemplatesAssigned.Contains(docTemplate))
            flags |= tkhfDocTemplate;
        if (!control->m_mapDocTemplatesExcluded.IsEmpty() && control->m_mapDocTemplatesExcluded.Contains(docTemplate))
            flags |= tkhfDocTemplate;
        if (flags != control->m_dwHideFlags) {
            control->SetHideFlags(flags);
            changed = TRUE;
        }
    }
    // A change in visibility queues a layout for the idle pass.
    if (changed) m_nIdleFlags |= tkpwLayout;
}

// ---------------------------------------------------------------------------
// Menus, selection, status text

BOOL CTKCommandBar::LoadMenu(CMenu* menu, BOOL removeControls)
{
    if (!menu || !::IsMenu(menu->m_hMenu)) return FALSE;
    if (removeControls) m_pControls->RemoveAll();
    BOOL separator = FALSE;
    int count = menu->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_FTYPE;
        if (!::GetMenuItemInfoW(menu->m_hMenu, static_cast<UINT>(i), TRUE, &info)) continue;
        BOOL hasSubMenu = ::GetSubMenu(menu->m_hMenu, i) != nullptr;
        // Separators, and non-popup items with id 0, are not added. They only mark the next
        // control as the start of a group.
        if ((info.fType & MFT_SEPARATOR) || (!hasSubMenu && ::GetMenuItemID(menu->m_hMenu, i) == 0)) {
            separator = TRUE;
            continue;
        }
        CTKControl* control = m_pControls->AddMenuItem(menu, i);
        if (!control) continue;
        // A menu break wraps the row, and a bar break also starts a group.
        if (info.fType & (MFT_MENUBARBREAK | MFT_MENUBREAK)) {
            control->m_dwFlags |= tkcfWrapRow;
            if (info.fType & MFT_MENUBARBREAK) separator = TRUE;
        }
        if (separator) control->m_bBeginGroup = TRUE;
        separator = FALSE;
        // Checked and disabled states are copied only to controls without an action.
        if (!control->m_pAction) {
            if (info.fState & MFS_CHECKED) control->SetChecked(TRUE);
            if (info.fState & (MFS_DISABLED | MFS_GRAYED)) control->SetEnabled(FALSE);
        }
    }
    CFrameWnd* frame = m_hWnd ? GetParentFrame() : nullptr;
    if (!frame) frame = GetFrameSite();
    // The frame is told to refresh and lay out on its next idle pass.
    if (frame) frame->m_nIdleFlags |= CFrameWnd::idleNotify | CFrameWnd::idleLayout;
    return TRUE;
}

void CTKCommandBar::OnControlSelected(BOOL selected, CTKControl* control)
{
    if (!control) return;
    // The site gets the control pointer on selection and 0 on deselection.
    if (CWnd* site = GetSite(); site && site->m_hWnd)
        site->SendMessage(TKWM_CONTROLSELECTED, selected ? reinterpret_cast<WPARAM>(control) : 0, 0);
    if (CTKCommandBarManager* manager = GetCommandBarManager()) {
        UINT helpId = 0;
        // The help id is chosen in the same order as in OnHelpHitTest; it is 0 on deselection.
        if (selected) {
            if (control->m_nHelpId > 0) helpId = static_cast<UINT>(control->m_nHelpId);
            else if (control->m_pAction) helpId = static_cast<UINT>(control->m_pAction->GetId());
            else helpId = static_cast<UINT>(control->m_nId);
        }
        manager->SetHelpId(helpId);
    }
    // The control that was just clicked does not change the status text. Its deselection only
    // clears the clicked mark.
    if (control->m_nIndex != m_nClickedControl) {
        m_nClickedControl = -1;
        PutControlStatusText(selected ? control->GetDescription() : CString());
    } else if (!selected) {
        m_nClickedControl = -1;
    }
}

void CTKCommandBar::PutControlStatusText(const CString& text)
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    // With descriptions turned off in the manager's options, nothing is sent.
    if (manager && !manager->m_options.bShowStatusBarDescriptions) return;
    CWnd* receiver = manager && manager->GetSite() ? manager->GetSite() : GetSite();
    if (!receiver || !receiver->m_hWnd) return;
    // Empty text restores the idle message instead of showing an empty string.
    if (!text.IsEmpty())
        receiver->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    else
        receiver->SendMessage(WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

BOOL CTKCommandBar::IsPointInBar(CPoint screenPoint) const
{
    if (!m_hWnd) return FALSE;
    CRect rect;
    GetWindowRect(&rect);
    if (!rect.PtInRect(screenPoint)) return FALSE;
    // Only popup bars also test the window region, in coordinates relative to the window's
    // top-left corner. When there is no region the rectangle test decides.
    if (m_barPosition != tkbpPopup) return TRUE;
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    int kind = ::GetWindowRgn(m_hWnd, region);
    BOOL inside = TRUE;
    if (kind != ERROR && kind != NULLREGION)
        inside = ::PtInRegion(region, screenPoint.x - rect.left, screenPoint.y - rect.top);
    ::DeleteObject(region);
    return inside;
}

void CTKCommandBar::UpdateShortcuts()
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (!manager || !manager->m_options.bAutoUpdateShortcuts) return;
    // Shortcut texts are refilled unless the root bar is a popup and context-menu accelerators are
    // turned off.
    BOOL fill = !(GetRootParent()->IsPopupBar() && !manager->m_options.bShowContextMenuAccelerators);
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* control = GetControl(i);
        if (!control->IsVisible()) continue;
        // Visible controls lose their old text even when no new text is found. Controls with id 0
        // are not looked up.
        control->m_strShortcutText.Empty();
        if (fill && control->m_nId != 0) {
            CString text;
            if (manager->FindShortcutText(control->m_nId, text)) control->m_strShortcutText = text;
        }
    }
}

void CTKCommandBar::CopyWrappedControls(CTKCommandBar* target)
{
    if (!target || target == this) return;
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* control = GetControl(i);
        // Only controls whose hide flags are exactly tkhfWrap are copied; any other flag alongside
        // it excludes the control.
        if (control->m_dwHideFlags != tkhfWrap) continue;
        CTKControl* copy = target->m_pControls->AddClone(control, -1, TRUE);
        if (!copy) continue;
        // Clones go to the end of the target, unhidden and not starting a group.
        copy->SetHideFlags(0);
        copy->m_bBeginGroup = FALSE;
    }
}

// ---------------------------------------------------------------------------
// Copying and removal

void CTKCommandBar::Copy(CTKCommandBar* source, BOOL recursive)
{
    // Bar settings, the manager pointer and the controls are copied. The paint and image objects,
    // the tooltip context and the window are not.
    if (!source || source == this) return;
    m_barType = source->m_barType;
    m_barPosition = source->m_barPosition;
    m_nBarID = source->m_nBarID;
    m_dwFlags = source->m_dwFlags;
    m_dwStyle = source->m_dwStyle;
    m_strTitle = source->m_strTitle;
    m_bCustomizable = source->m_bCustomizable;
    m_nMRUWidth = source->m_nMRUWidth;
    m_szIcons = source->m_szIcons;
    m_szButtons = source->m_szButtons;
    m_pCommandBarManager = source->m_pCommandBarManager;
    m_nDefaultButtonStyle = source->m_nDefaultButtonStyle;
    m_pControls->CopyFrom(source->m_pControls, recursive);
}

CTKCommandBar* CTKCommandBar::Clone(BOOL recursive)
{
    // Creating through the runtime class gives the clone the same derived type. A failed creation
    // returns null.
    auto* clone = static_cast<CTKCommandBar*>(GetRuntimeClass()->CreateObject());
    if (clone) clone->Copy(this, recursive);
    return clone;
}

void CTKCommandBar::OnRemoved()
{
    // Tracking ends and the controls go before the window is destroyed.
    if (m_nTrackingMode) SetTrackingMode(FALSE, TRUE, FALSE);
    m_pControls->RemoveAll();
    if (m_hWnd) DestroyWindow();
}

// ---------------------------------------------------------------------------
// Accessibility

CTKControl* CTKCommandBar::GetAccessibleChild(const VARIANT& child, HRESULT* error) const
{
    LONG id = GetChildIdFromVariant(&child);
    *error = S_OK;
    // The bar itself gives null with S_OK.
    if (id == CHILDID_SELF) return nullptr;
    // Child ids run from 1 to the control count, and child 1 is control 0. Anything else gives
    // E_INVALIDARG.
    if (id < 0 || id > GetControlCount()) {
        *error = E_INVALIDARG;
        return nullptr;
    }
    return GetControl(id - 1);
}

HRESULT CTKCommandBar::get_accParent(IDispatch** parent)
{
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!m_hWnd) return E_FAIL;
    return AccessibleObjectFromWindow(m_hWnd, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                      reinterpret_cast<void**>(parent));
}

HRESULT CTKCommandBar::get_accChildCount(long* count)
{
    if (!count) return E_POINTER;
    *count = GetControlCount();
    return S_OK;
}

HRESULT CTKCommandBar::get_accChild(VARIANT child, IDispatch** dispatch)
{
    if (!dispatch) return E_POINTER;
    *dispatch = nullptr;
    HRESULT error;
    CTKControl* control = GetAccessibleChild(child, &error);
    // The bar itself is not a child object, so a self id also gives E_INVALIDARG here.
    if (!control) return FAILED(error) ? error : E_INVALIDARG;
    *dispatch = control->GetAccessible();
    (*dispatch)->AddRef();
    return S_OK;
}

HRESULT CTKCommandBar::get_accName(VARIANT child, BSTR* name)
{
    if (!name) return E_POINTER;
    *name = nullptr;
    HRESULT error;
    CTKControl* control = GetAccessibleChild(child, &error);
    if (FAILED(error)) return error;
    // For the bar itself the title is used. An empty name gives S_FALSE with a null string.
    CString text = control ? control->GetAccessibleName() : m_strTitle;
    if (text.IsEmpty()) return S_FALSE;
    *name = ::SysAllocString(text);
    return S_OK;
}

HRESULT CTKCommandBar::get_accRole(VARIANT child, VARIANT* role)
{
    if (!role) return E_POINTER;
    HRESULT error;
    CTKControl* control = GetAccessibleChild(child, &error);
    if (FAILED(error)) return error;
    if (control) {
        // The control is asked about itself with an empty variant.
        VARIANT self;
        ::VariantInit(&self);
        return control->get_accRole(self, role);
    }
    ::VariantInit(role);
    role->vt = VT_I4;
    // The role follows the bar type; any type other than menu bar or popup reports a toolbar.
    role->lVal = m_barType == tkbtMenuBar ? ROLE_SYSTEM_MENUBAR
                 : m_barType == tkbtPopup ? ROLE_SYSTEM_MENUPOPUP
                                          : ROLE_SYSTEM_TOOLBAR;
    return S_OK;
}

HRESULT CTKCommandBar::get_accState(VARIANT child, VARIANT* state)
{
    if (!state) return E_POINTER;
    HRESULT error;
    CTKControl* control = GetAccessibleChild(child, &error);
    if (FAILED(error)) return error;
    ::VariantInit(state);
    state->vt = VT_I4;
    LONG value = 0;
    if (control) {
        // Every control is selectable and focusable, and the one at the selected index is also
        // hot-tracked, focused and selected.
        value = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
        if (control->m_nIndex == m_nSelected)
            value |= STATE_SYSTEM_HOTTRACKED | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED;
    }
    // When the bar is not visible, the bar and all its controls report invisible.
    if (!IsVisible()) value |= STATE_SYSTEM_INVISIBLE;
    state->lVal = value;
    return S_OK;
}

HRESULT CTKCommandBar::accLocation(long* left, long* top, long* width, long* height, VARIANT child)
{
    if (!left || !top || !width || !height) return E_POINTER;
    HRESULT error;
    CTKControl* control = GetAccessibleChild(child, &error);
    if (FAILED(error)) return error;
    if (control) {
        VARIANT self;
        ::VariantInit(&self);
        return control->accLocation(left, top, width, height, self);
    }
    *left = *top = *width = *height = 0;
    // A bar without a window reports a zero rectangle with S_OK.
    if (!m_hWnd) return S_OK;
    CRect rect;
    GetWindowRect(&rect);
    *left = rect.left;
    *top = rect.top;
    *width = rect.Width();
    *height = rect.Height();
    return S_OK;
}

HRESULT CTKCommandBar::accHitTest(long left, long top, VARIANT* child)
{
    if (!child) return E_POINTER;
    ::VariantInit(child);
    if (!m_hWnd) return S_FALSE;
    CPoint point(left, top);
    CRect rect;
    GetWindowRect(&rect);
    // A point outside the window gives S_FALSE with an empty variant. Inside, it gives the hit
    // control's index plus 1, or the bar itself when no control is hit.
    if (!rect.PtInRect(point)) return S_FALSE;
    ScreenToClient(&point);
    CTKControl* control = m_pControls->HitTest(point);
    child->vt = VT_I4;
    child->lVal = control ? control->m_nIndex + 1 : CHILDID_SELF;
    return S_OK;
}
