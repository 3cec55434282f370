/*
 * Implements the dockable tool bar: its window, its placement, its layout passes and its mouse
 * handling. SetPosition hands docking and floating to the manager when the manager has dock bars;
 * otherwise CreateToolBar makes or restyles the window and the bar relays itself out. Docked bars
 * measure through CalcDockingLayout, which the site's WM_SIZEPARENT reaches through OnSizeParent.
 * Floating bars measure through CalcDynamicLayout, which also places the close and expand buttons
 * in a caption strip. Both passes add these two special controls on first need through
 * FindOrAddSpecial and mark them hidden until placed. The expand button rebuilds its popup from
 * the wrapped controls each time it opens.
 */
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/DockBar.h"
#include "toolkit/commandbars/DockContext.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/resources/ResourceManager.h"
#include "toolkit/themes/PaintManager.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CTKToolBar, CTKCommandBar)
IMPLEMENT_DYNCREATE_NESTED(CTKToolBar, CControlButtonHide, CTKControlButton)
IMPLEMENT_DYNCREATE_NESTED(CTKToolBar, CControlButtonExpand, CTKControlPopup)

BEGIN_MESSAGE_MAP(CTKToolBar, CTKCommandBar)
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_MOUSEACTIVATE()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_SIZEPARENT, &CTKToolBar::OnSizeParent)
    ON_MESSAGE(WM_FLOATSTATUS, &CTKToolBar::OnFloatStatus)
    ON_MESSAGE(WM_NCACTIVATE, &CTKToolBar::OnNcActivateMessage)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// The close and options buttons

CTKToolBar::CControlButtonHide::CControlButtonHide()
{
    m_nId = HideButtonId;
    m_dwFlags = 0x1A;
    // Temporary controls are skipped when Reset rebuilds the bar from the original controls, so
    // this button never becomes part of the saved layout.
    m_bTemporary = TRUE;
}

void CTKToolBar::CControlButtonHide::Draw(CDC* dc)
{
    GetPaintManager()->DrawSpecialControl(dc, tkscCloseButton, this, m_pParent, TRUE, nullptr);
}

void CTKToolBar::CControlButtonHide::OnExecute()
{
    // SetVisible(FALSE) also ends tracking and relays the site; a button with no parent does
    // nothing.
    if (m_pParent) m_pParent->SetVisible(FALSE);
}

CTKToolBar::CControlButtonExpand::CControlButtonExpand() : m_bHasHiddenControls(FALSE)
{
    m_nType = tkctButtonPopup;
    m_nId = ExpandButtonId;
    m_dwFlags = 0x1C;
    m_bTemporary = TRUE;
    // A placeholder popup, so the control is a popup from the start; OnSetPopup replaces it with a
    // fresh one each time it opens.
    CTKPopupBar* popup = CTKPopupBar::CreatePopupBar(nullptr);
    SetCommandBar(popup);
    popup->InternalRelease();
}

void CTKToolBar::CControlButtonExpand::Draw(CDC* dc)
{
    const BOOL floating = m_pParent && m_pParent->GetPosition() == tkbpFloating;
    // A local copy is passed by address, so the paint manager reads the flag without touching the
    // member.
    BOOL hidden = m_bHasHiddenControls;
    GetPaintManager()->DrawSpecialControl(dc, floating ? tkscCustomizeButton : tkscExpandButton, this, m_pParent,
                                          TRUE, &hidden);
}

void CTKToolBar::CControlButtonExpand::SetRect(CRect rect)
{
    CTKControlPopup::SetRect(rect);
    // Recomputed each time a layout places the button: TRUE when any control's hide flags equal
    // tkhfWrap exactly. A control with tkhfWrap plus another hide bit does not count.
    m_bHasHiddenControls = FALSE;
    if (!m_pParent) return;
    for (int i = 0; i < m_pParent->GetControlCount(); ++i)
        if (m_pParent->GetControl(i)->m_dwHideFlags == tkhfWrap) m_bHasHiddenControls = TRUE;
}

BOOL CTKToolBar::CControlButtonExpand::OnSetPopup(BOOL open)
{
    CTKCommandBar* parent = m_pParent;
    if (!parent || !parent->m_hWnd) return FALSE;
    // Closing: the popup's tracking ends if it still runs, and the parent redraws the button; a
    // parent without a window gives FALSE in both cases.
    if (!open) {
        m_bPopuped = FALSE;
        if (m_pCommandBar && m_pCommandBar->m_nTrackingMode) m_pCommandBar->SetTrackingMode(FALSE, TRUE, FALSE);
        RedrawParent(TRUE);
        return TRUE;
    }
    // Holds the button for the rest of the call, while the site's message runs and the command bar
    // is replaced.
    TKHoldReference hold(this);
    CTKCommandBarManager* manager = parent->GetCommandBarManager();
    // A fresh popup each time: from the site, else from the manager.
    SetCommandBar(nullptr);
    TKCOMMANDBARREQUEST request;
    request.bExpandBar = TRUE;
    request.bPopup = TRUE;
    CWnd* site = parent->GetSite();
    CTKCommandBar* popup = nullptr;
    // The site may supply its own popup; request.pCommandBar is read only when the message returns
    // nonzero, and a null result still falls back to a plain popup bar.
    if (site && site->m_hWnd && site->SendMessage(TKWM_CREATECOMMANDBAR, 1, reinterpret_cast<LPARAM>(&request)))
        popup = request.pCommandBar;
    if (!popup) popup = CTKPopupBar::CreatePopupBar(manager);
    if (!popup->IsDialogBar()) popup->m_bCustomizable = FALSE;
    // The popup shares the parent's paint manager, so the clones look like the controls they copy.
    popup->SetPaintManager(parent->m_pPaintManager);
    SetCommandBar(popup);
    popup->InternalRelease();

    // Each control that wrapped off the bar is cloned in bar order. For example, with six controls
    // and the last two wrapped, the popup lists those two. The clone's hide flags and group start
    // are cleared so it shows as a plain entry; a failed clone is skipped.
    for (int i = 0; i < parent->GetControlCount(); ++i) {
        CTKControl* control = parent->GetControl(i);
        if (control->m_dwHideFlags != tkhfWrap) continue;
        CTKControl* clone = popup->GetControls()->AddClone(control, -1, FALSE);
        if (!clone) continue;
        clone->m_dwHideFlags = 0;
        clone->m_bBeginGroup = FALSE;
    }
    // The add-or-remove entry is offered only outside customize mode, with no customize context,
    // on a customizable bar.
    if (manager && manager->IsCustomizeMode() == FALSE && manager->GetCustomizeContext() == nullptr &&
        parent->IsCustomizable()) {
        CTKControl* add = popup->GetControls()->Add(tkctPopup, AddRemoveButtonsId);
        if (add) {
            add->m_dwFlags |= 0x08;
            CString text;
            text.LoadString(AddRemoveButtonsId);
            int newline = text.Find(L'\n');
            // The caption is the text after the first newline of the string resource, else the
            // whole string: "A\nB" gives "B".
            add->SetCaption(newline >= 0 ? text.Mid(newline + 1) : text);
            // A separator is set only when the entry follows at least one clone.
            if (popup->GetControlCount() > 1) add->SetBeginGroup(TRUE);
        }
    }
    return CTKControlPopup::OnSetPopup(TRUE);
}

// ---------------------------------------------------------------------------
// Construction

CTKToolBar::CTKToolBar()
    : m_pDockBar(nullptr), m_pDockContext(nullptr), m_bBuiltIn(TRUE), m_bTearOff(FALSE), m_nReserved{0, 0, 0},
      m_bShowExpandButton(TRUE), m_bContextMenuPresent(TRUE), m_bCustomizeDialogPresent(TRUE), m_bInRecalcLayout(FALSE),
      m_bVisible(TRUE)
{
    // CS_DBLCLKS lets the window receive WM_LBUTTONDBLCLK for OnLButtonDblClk. CreateToolBar
    // creates windows of this class name.
    RegisterWindowClass(nullptr, L"TKToolBar", CS_DBLCLKS, nullptr, nullptr);
    m_bCloseable = TRUE;
    m_dwFlags = 0x3F;
    // Owned by the bar and deleted in the destructor.
    m_pDockContext = new CTKDockContext(this);
}

CTKToolBar::~CTKToolBar()
{
    // The dock bar keeps no reference: the bar leaves it before it goes.
    if (m_pDockBar) m_pDockBar->DetachBar(this, -1);
    delete m_pDockContext;
}

void CTKToolBar::OnRemoved()
{
    // Leaves the dock bar before the base handling runs.
    if (m_pDockBar) m_pDockBar->DetachBar(this, -1);
    CTKCommandBar::OnRemoved();
}

CTKCommandBar* CTKToolBar::Clone(BOOL recursive)
{
    // Creating through the runtime class keeps a derived bar's type; a failed creation yields
    // null.
    auto* clone = static_cast<CTKToolBar*>(GetRuntimeClass()->CreateObject());
    if (clone) clone->Copy(this, recursive);
    return clone;
}

void CTKToolBar::Copy(CTKCommandBar* source, BOOL recursive)
{
    // A null source or the bar itself is ignored.
    if (!source || source == this) return;
    CTKCommandBar::Copy(source, recursive);
    // Only a tool-bar source carries these fields; other command bars copy just the base part.
    if (auto* bar = DYNAMIC_DOWNCAST(CTKToolBar, source)) {
        m_bBuiltIn = bar->m_bBuiltIn;
        m_bTearOff = bar->m_bTearOff;
        m_bCloseable = bar->m_bCloseable;
        m_bContextMenuPresent = bar->m_bContextMenuPresent;
        m_bCustomizeDialogPresent = bar->m_bCustomizeDialogPresent;
    }
}

BOOL CTKToolBar::LoadToolBar(UINT id, BOOL loadIcons)
{
    // The id is stored even when loading fails; Reset needs it to reload the resource.
    m_nBarID = id;
    if (!CTKCommandBar::LoadToolBar(id, loadIcons)) return FALSE;
    // The snapshot taken here is what IsResettable compares with and Reset restores.
    m_pControls->CreateOriginalControls();
    return TRUE;
}

BOOL CTKToolBar::CreateToolBar(CWnd* parent, BOOL floating)
{
    // The window is made once; later calls only restyle and reparent it.
    if (!m_hWnd) {
        CTKCommandBarManager* manager = GetCommandBarManager();
        CWnd* site = manager ? manager->GetSite() : nullptr;
        // The bar mirrors a right-to-left site.
        const DWORD exStyle = site && site->m_hWnd && (site->GetExStyle() & WS_EX_LAYOUTRTL) ? WS_EX_LAYOUTRTL : 0;
        const DWORD style = floating ? 0x86000100 : 0x46000100;
        if (!CreateEx(exStyle, L"TKToolBar", m_strTitle, style, CRect(100, 100, 100, 100),
                      parent && parent->m_hWnd ? parent : nullptr, 0))
            return FALSE;
        // Shows the new window without moving or sizing it; layout sizes it later.
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    if (floating) {
        // A popup owned by the parent window, top-most with it.
        ::SetParent(m_hWnd, nullptr);
        ModifyStyle(WS_CHILD, WS_POPUP);
        ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(parent ? parent->m_hWnd : nullptr));
        // A top-most parent makes the bar top-most too, or it would fall behind its owner.
        if (parent && parent->m_hWnd && (parent->GetExStyle() & WS_EX_TOPMOST))
            ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    } else {
        ModifyStyle(WS_POPUP, WS_CHILD);
        // Reparents only when the parent differs.
        if (parent && parent->m_hWnd && ::GetParent(m_hWnd) != parent->m_hWnd) ::SetParent(m_hWnd, parent->m_hWnd);
    }
    return TRUE;
}

BOOL CTKToolBar::SetPosition(int position)
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    CWnd* site = manager ? manager->GetSite() : GetSite();
    // With the manager's dock bars the manager docks and floats the bar;
    // a plain frame takes it through its layout message.
    if (manager && manager->GetDockBar(tkbpTop)) {
        // Docking and floating then belong to the manager; this bar's own state is left to it.
        if (position == tkbpFloating) return manager->FloatBar(this);
        return manager->DockBarToSide(this, position);
    }
    // Without manager dock bars, floating makes the popup window and leaves any dock bar.
    // OnRecalcLayout then sizes the window to the dynamic layout.
    if (position == tkbpFloating) {
        if (!CreateToolBar(site, TRUE)) return FALSE;
        if (m_pDockBar) m_pDockBar->DetachBar(this, -1);
        m_barPosition = tkbpFloating;
        OnRecalcLayout();
        return TRUE;
    }
    // Any other position outside top to right is refused.
    if (position < tkbpTop || position > tkbpRight) return FALSE;
    if (!CreateToolBar(site, FALSE)) return FALSE;
    m_barPosition = position;
    RecalcSiteLayout();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Showing

BOOL CTKToolBar::IsVisible() const
{
    return m_bVisible;
}

void CTKToolBar::SetVisible(BOOL visible)
{
    // Normalised so any nonzero value compares equal to TRUE: 2 becomes TRUE.
    visible = visible != FALSE;
    if (visible == m_bVisible) return;
    TKHoldReference hold(this);
    // Tracking ends before the bar disappears.
    if (!visible) SetTrackingMode(FALSE, TRUE, FALSE);
    m_bVisible = visible;
    if (m_hWnd) {
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                         (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
    // m_bVisible is set first because OnRecalcLayout returns at once for a hidden bar. A hidden
    // docked bar still relays the site so the others take its room.
    if (visible) OnRecalcLayout();
    else if (m_barPosition != tkbpFloating) RecalcSiteLayout();
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (manager) {
        CWnd* site = manager->GetSite();
        if (site && site->m_hWnd)
            site->SendMessage(TKWM_TOOLBARVISCHANGED, reinterpret_cast<WPARAM>(this), visible);
        manager->m_options.bDirty = TRUE;
    }
}

void CTKToolBar::RecalcSiteLayout()
{
    CWnd* site = GetSite();
    // A frame relays its bars itself. Another site gets a WM_SIZE with its current client size, so
    // its own size handler lays out.
    if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, site)) {
        frame->RecalcLayout(TRUE);
    } else if (site && site->m_hWnd) {
        CRect client;
        site->GetClientRect(&client);
        site->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    }
}

void CTKToolBar::OnRecalcLayout()
{
    // m_bInRecalcLayout makes nested calls return at once while a relayout runs.
    if (!m_bVisible || !m_hWnd || m_bInRecalcLayout) return;
    m_bInRecalcLayout = TRUE;
    if (m_barPosition != tkbpFloating) {
        RecalcSiteLayout();
    } else {
        // Length -1 makes CalcDynamicLayout use the MRU width; the window keeps its top-left
        // corner.
        CSize size = CalcDynamicLayout(-1, 0x46);
        CRect window;
        GetWindowRect(&window);
        SetWindowPos(nullptr, window.left, window.top, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
    Redraw(nullptr, FALSE);
    m_bInRecalcLayout = FALSE;
}

// ---------------------------------------------------------------------------
// Layouts

CRect CTKToolBar::GetBorders()
{
    // Floating bars use fixed 3-pixel borders, matching the 3-pixel resize frame of OnNcHitTest
    // and the caption buttons placed 3 pixels in.
    if (m_barPosition == tkbpFloating) return CRect(3, 3, 3, 3);
    CTKPaintManager* paintManager = GetPaintManager();
    CRect borders = paintManager->GetCommandBarBorders(this);
    if (HasGripperStyle()) {
        // The gripper is measured, not drawn (FALSE), with a screen DC. Its width and height are
        // added to the left and top borders.
        HDC hdc = ::GetDC(nullptr);
        CSize gripper = paintManager->DrawCommandBarGripper(CDC::FromHandle(hdc), this, FALSE);
        ::ReleaseDC(nullptr, hdc);
        borders.left += gripper.cx;
        borders.top += gripper.cy;
    }
    return borders;
}

CTKControl* CTKToolBar::FindOrAddSpecial(int id)
{
    if (CTKControl* control = m_pControls->FindControl(id)) return control;
    // Any id other than HideButtonId makes an expand button.
    CTKControl* control = id == HideButtonId ? static_cast<CTKControl*>(new CControlButtonHide)
                                             : static_cast<CTKControl*>(new CControlButtonExpand);
    CString text;
    text.LoadString(static_cast<UINT>(id));
    // The tooltip is the string resource's text after the first newline, else the whole text.
    control->SetTooltip(text.Find(L'\n') >= 0 ? text.Mid(text.Find(L'\n') + 1) : text);
    m_pControls->InsertAt(control);
    return control;
}

CSize CTKToolBar::LayoutControls(CDC* dc, int length, DWORD mode, CRect borders, int thickness)
{
    DWORD flags = mode;
    return m_pControls->CalcLayout(dc, length, flags, borders, thickness);
}

CSize CTKToolBar::CalcDockingLayout(int length, DWORD mode, int thickness)
{
    // The bar's font is selected so that the measured widths match painting.
    HDC hdc = ::GetDC(m_hWnd);
    CDC* dc = CDC::FromHandle(hdc);
    CTKFontDC font(dc, GetPaintManager()->GetCommandBarFont(this));
    CRect borders = GetBorders();
    const BOOL horizontal = (mode & LM_HORZ) != 0;
    // A docked bar never shows the close button.
    if (CTKControl* hide = m_pControls->FindControl(HideButtonId)) hide->m_dwHideFlags |= tkhfHidden;
    CTKControl* expand = nullptr;
    if (m_bShowExpandButton) {
        expand = FindOrAddSpecial(ExpandButtonId);
        expand->m_dwHideFlags |= tkhfHidden;
    }
    // The first pass runs without room for the expand strip.
    CSize size = LayoutControls(dc, length, mode, borders, thickness);
    BOOL reserve = expand != nullptr;
    // Measuring without LM_COMMIT: when more than one control shows, the size is at least the
    // layout at length 1 plus the strip. If that layout is 24 wide, the result is at least 35.
    if (expand && !(mode & LM_COMMIT)) {
        // Measuring: room for the strip whenever more than one control shows.
        CSize shortest = LayoutControls(dc, 1, mode, borders, thickness);
        if (m_pControls->GetVisibleCount() > 1) {
            if (horizontal) size.cx = std::max<LONG>(size.cx, shortest.cx + ExpandStripWidth);
            else size.cy = std::max<LONG>(size.cy, shortest.cy + ExpandStripWidth);
        }
        reserve = FALSE;
    } else if (expand) {
        reserve = FALSE;
        for (int i = 0; i < GetControlCount(); ++i)
            if (GetControl(i)->m_dwHideFlags == tkhfWrap) reserve = TRUE;
    }
    if (reserve) {
        // Widening the borders by the strip makes the second pass leave room at the end. The paint
        // manager then places the shown expand button, and SetRect refreshes its hidden-controls
        // flag.
        CRect strip = borders;
        if (horizontal) strip.right += ExpandStripWidth;
        else strip.bottom += ExpandStripWidth;
        size = LayoutControls(dc, length, mode, strip, thickness);
        expand->m_dwHideFlags &= ~static_cast<DWORD>(tkhfHidden);
        GetPaintManager()->DrawSpecialControl(nullptr, tkscExpandButton, expand, this, FALSE, &size);
        expand->SetRect(expand->GetRect());
    }
    // A pending layout redraw is paid off only on a committing pass.
    if ((m_nIdleFlags & tkpwLayout) && (mode & LM_COMMIT)) {
        m_nIdleFlags &= ~static_cast<UINT>(tkpwLayout);
        Redraw(nullptr, FALSE);
    }
    // The font is restored before the DC is released.
    font.ReleaseFont();
    ::ReleaseDC(m_hWnd, hdc);
    return size;
}

CSize CTKToolBar::CalcDynamicLayout(int length, DWORD mode)
{
    HDC hdc = ::GetDC(m_hWnd);
    CDC* dc = CDC::FromHandle(hdc);
    CTKPaintManager* paintManager = GetPaintManager();
    CTKFontDC font(dc, paintManager->GetCommandBarFont(this));
    CRect borders = GetBorders();
    // h is the caption height; the controls start h + 1 below the top border, and each caption
    // button is an h-by-h square.
    const int h = paintManager->DrawCommandBarGripper(dc, this, FALSE).cy;
    borders.top += h + 1;
    CTKControl* hide = m_bCloseable ? FindOrAddSpecial(HideButtonId) : nullptr;
    if (hide) hide->m_dwHideFlags |= tkhfHidden;
    CTKControl* expand = m_bShowExpandButton ? FindOrAddSpecial(ExpandButtonId) : nullptr;
    if (expand) expand->m_dwHideFlags |= tkhfHidden;
    CSize size;
    if (m_barType == tkbtPopup) size = m_pControls->CalcPopupLayout(dc, 0, 0, borders);
    else size = LayoutControls(dc, length < 0 || (mode & LM_MRUWIDTH) ? m_nMRUWidth : length, mode, borders, 0);
    // The buttons go right to left from 3 pixels inside the edge. With a width of 200 and h = 14,
    // the close button spans 183-197 and the expand button 169-183.
    int r = size.cx - 3;
    if (hide) {
        hide->m_dwHideFlags &= ~static_cast<DWORD>(tkhfHidden);
        hide->SetRect(CRect(r - h, 3, r, h + 3));
        hide->m_bRowStart = TRUE;
        r -= h;
    }
    // The expand button shows only when it still fits past the left edge.
    if (expand && r - h > 0) {
        expand->m_dwHideFlags &= ~static_cast<DWORD>(tkhfHidden);
        expand->SetRect(CRect(r - h, 3, r, h + 3));
        expand->m_bRowStart = TRUE;
    }
    if ((m_nIdleFlags & tkpwLayout) && (mode & LM_COMMIT)) {
        m_nIdleFlags &= ~static_cast<UINT>(tkpwLayout);
        Redraw(nullptr, FALSE);
    }
    font.ReleaseFont();
    ::ReleaseDC(m_hWnd, hdc);
    return size;
}

// ---------------------------------------------------------------------------
// Reset

BOOL CTKToolBar::IsResettable() const
{
    if (!IsCustomizable()) return FALSE;
    CTKOriginalControls* original = m_pControls->GetOriginalControls();
    // The bar counts as resettable when there is no snapshot to compare with or the controls
    // differ from it.
    return !original || !m_pControls->Compare(original);
}

int CTKToolBar::AskReset(const CString& text)
{
    return AskUser(text, MB_OKCANCEL | MB_ICONEXCLAMATION);
}

int CTKToolBar::AskUser(const CString& text, UINT type)
{
    CWnd* site = GetSite();
    // Without a site window the box has no owner; the title is the application name.
    return ::MessageBoxW(site && site->m_hWnd ? site->m_hWnd : nullptr, text, AfxGetAppName(), type);
}

BOOL CTKToolBar::Reset(BOOL prompt)
{
    // Only a customizable built-in bar with a resource id can be reset.
    if (!m_bBuiltIn || m_nBarID == 0 || !IsCustomizable()) return FALSE;
    TKHoldReference hold(this);
    if (prompt) {
        CString format;
        format.LoadString(ResetPromptId);
        CString text;
        text.Format(format, static_cast<LPCWSTR>(m_strTitle));
        if (AskReset(text) != IDOK) return FALSE;
    }
    if (CTKOriginalControls* original = m_pControls->GetOriginalControls()) {
        // The snapshot is held while the controls are removed and refilled from it. Temporary
        // controls such as the close and expand buttons are not cloned.
        original->InternalAddRef();
        m_pControls->RemoveAll();
        for (int i = 0; i < original->GetCount(); ++i) {
            CTKControl* control = original->GetAt(i);
            if (!control->m_bTemporary) m_pControls->AddClone(control, -1, TRUE);
        }
        original->InternalRelease();
    } else {
        // Without a snapshot the resource is reloaded, without icons.
        CTKCommandBar::LoadToolBar(m_nBarID, FALSE);
    }
    // The site is told, command states are refreshed, and the bar relays out.
    if (CWnd* site = GetSite(); site && site->m_hWnd) site->SendMessage(TKWM_BARRESET, 0, reinterpret_cast<LPARAM>(this));
    OnIdleUpdateCmdUI(TRUE, 0);
    OnRecalcLayout();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Keys

BOOL CTKToolBar::OnHookKeyDown(UINT key, LPARAM flags)
{
    // Tab moves the focus to the parent's next tab stop (Shift for the previous one) only for a
    // bar without a dock context. Tracking ends so the keys stop coming here.
    if (!m_pDockContext && key == VK_TAB && m_hWnd) {
        HWND parent = ::GetParent(m_hWnd);
        HWND next = parent ? ::GetNextDlgTabItem(parent, m_hWnd, ::GetKeyState(VK_SHIFT) < 0) : nullptr;
        if (next && next != m_hWnd) {
            ::SetFocus(next);
            SetTrackingMode(FALSE, TRUE, FALSE);
            return TRUE;
        }
    }
    return CTKCommandBar::OnHookKeyDown(key, flags);
}

// ---------------------------------------------------------------------------
// Messages

BOOL CTKToolBar::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (m_barPosition != tkbpFloating && HasGripperStyle() && m_pDockContext && (m_dwFlags & 0x1F)) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        CRect borders = GetPaintManager()->GetCommandBarBorders(this);
        HDC hdc = ::GetDC(nullptr);
        CSize gripper = GetPaintManager()->DrawCommandBarGripper(CDC::FromHandle(hdc), this, FALSE);
        ::ReleaseDC(nullptr, hdc);
        // A vertical bar's gripper is a band along the top, a horizontal bar's a band along the
        // left.
        BOOL inGripper = IsVerticalPosition() ? point.y < borders.top + gripper.cy : point.x < borders.left + gripper.cx;
        if (inGripper) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CTKToolBar::OnLButtonDown(UINT flags, CPoint point)
{
    // A click raises a floating bar above its sibling popups without activating it.
    if (m_barPosition == tkbpFloating)
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (m_pControls->HitTest(point)) {
        CTKCommandBar::OnLButtonDown(flags, point);
        return;
    }
    // A press on empty bar space closes tracked popups. When the bar can move, a drag starts from
    // the screen point.
    if (CTKCommandBarManager* manager = GetCommandBarManager()) manager->CloseTrackedPopups();
    if (m_pDockContext && (m_dwFlags & 0x1F)) {
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    Default();
}

void CTKToolBar::OnLButtonDblClk(UINT flags, CPoint point)
{
    // A double click on empty space toggles between docked and floating.
    if (m_pControls->HitTest(point)) CTKCommandBar::OnLButtonDblClk(flags, point);
    else if (m_pDockContext) m_pDockContext->ToggleDocking();
}

void CTKToolBar::OnRButtonDown(UINT flags, CPoint point)
{
    // A control that handles the right click ends the handling; the reference keeps it alive
    // meanwhile.
    if (CTKControl* control = m_pControls->HitTest(point)) {
        TKHoldReference hold(control);
        if (control->OnRButtonDown(point)) return;
    }
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (!manager) return;
    if (manager->IsCustomizeMode()) {
        CTKCommandBar::OnRButtonDown(flags, point);
        return;
    }
    // Tracking and selection are cleared before the context menu opens at the screen point.
    SetTrackingMode(FALSE, TRUE, FALSE);
    SetSelected(-1, 0);
    Redraw(nullptr, FALSE);
    CPoint screen = point;
    ClientToScreen(&screen);
    OnContextMenuRequest(this, screen.x, screen.y);
}

LRESULT CTKToolBar::OnNcHitTest(CPoint point)
{
    // The 3-pixel frame of a floating bar gives resize codes. Top and bottom are tested first, so
    // a corner point gives HTTOP or HTBOTTOM, never a diagonal code.
    if (m_barPosition == tkbpFloating && m_barType != tkbtPopup) {
        CRect window;
        GetWindowRect(&window);
        window.DeflateRect(3, 3);
        if (point.y < window.top) return HTTOP;
        if (point.y >= window.bottom) return HTBOTTOM;
        if (point.x < window.left) return HTLEFT;
        if (point.x >= window.right) return HTRIGHT;
    }
    return CTKCommandBar::OnNcHitTest(point);
}

void CTKToolBar::OnNcLButtonDown(UINT hitTest, CPoint point)
{
    // The resize codes HTLEFT through HTBOTTOMRIGHT start a resize after the top-level window is
    // activated and popups close.
    if (m_pDockContext && hitTest >= HTLEFT && hitTest <= HTBOTTOMRIGHT) {
        if (CWnd* top = GetTopLevelParent()) ::SetActiveWindow(top->m_hWnd);
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (CTKCommandBarManager* manager = GetCommandBarManager()) manager->CloseTrackedPopups();
        m_pDockContext->StartResize(static_cast<int>(hitTest), point);
        return;
    }
    CTKCommandBar::OnNcLButtonDown(hitTest, point);
}

int CTKToolBar::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message)
{
    // Floating bars and customize mode never take activation from a press.
    if (m_barPosition == tkbpFloating || IsCustomizeMode()) return MA_NOACTIVATE;
    HWND focus = ::GetFocus();
    CWnd* top = GetTopLevelParent();
    if (focus && top && top->m_hWnd == ::GetActiveWindow()) {
        // The focus in a palette frame keeps it: a press here does not
        // activate the frame.
        for (HWND walk = ::GetParent(focus); walk; walk = ::GetParent(walk)) {
            CWnd* wnd = CWnd::FromHandlePermanent(walk);
            if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd))) return MA_NOACTIVATE;
        }
    }
    return CWnd::OnMouseActivate(desktop, hitTest, message);
}

// Empty: WM_CLOSE does not destroy the bar.
void CTKToolBar::OnClose() {}

LRESULT CTKToolBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // A hidden bar, or one with no window, takes no space.
    if (!layout || !m_bVisible || !m_hWnd) return 0;
    DWORD mode = LM_HORZ | LM_HORZDOCK | LM_COMMIT;
    if (m_dwFlags & 0x40) mode |= LM_STRETCH;
    if (m_dwFlags & 0x20) mode |= 0x80;
    // A null hDWP marks a measuring pass, so nothing is committed.
    if (!layout->hDWP) mode &= ~static_cast<DWORD>(LM_COMMIT);
    CRect rect(layout->rect);
    // The bar takes a strip at the top of the remaining rect, clipped to it. From an 800x600 rect,
    // a 300x26 bar gets the top 26 rows, and the rect's top moves down 26.
    CSize size = CalcDockingLayout(rect.Width(), mode);
    size.cx = std::min<LONG>(size.cx, rect.Width());
    size.cy = std::min<LONG>(size.cy, rect.Height());
    CRect strip(rect.left, rect.top, rect.left + size.cx, rect.top + size.cy);
    layout->rect.top += size.cy;
    layout->sizeTotal.cy += size.cy;
    layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, size.cx);
    AfxRepositionWindow(layout, m_hWnd, &strip);
    Redraw(nullptr, FALSE);
    return 0;
}

LRESULT CTKToolBar::OnFloatStatus(WPARAM wParam, LPARAM)
{
    // The answer depends only on the style and the flag and is the same on every return path.
    const LRESULT result = (GetStyle() & MFS_SYNCACTIVE) && (wParam & FS_SYNCACTIVE) ? 1 : 0;
    if (m_barPosition != tkbpFloating || !m_bVisible) return result;
    CWnd* top = GetTopLevelParent();
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // The owner is preferred over the top-level parent.
    HWND parent = owner ? owner : (top ? top->m_hWnd : nullptr);
    const UINT quiet = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
    CTKCommandBarManager* manager = GetCommandBarManager();
    // Without a manager, floating bars always follow activation.
    const BOOL sync = !manager || manager->m_options.bSyncFloatingBars;
    if ((wParam & FS_DEACTIVATE) && sync) {
        // On deactivation the bar hides unless its parent is the active window.
        if (parent && ::GetActiveWindow() != parent) SetWindowPos(nullptr, 0, 0, 0, 0, quiet | SWP_HIDEWINDOW);
    }
    if ((wParam & FS_ACTIVATE) && sync) {
        // On activation the bar shows again only when the foreground window is visible and not
        // minimised.
        HWND foreground = ::GetForegroundWindow();
        if (foreground && ::IsWindowVisible(foreground) && !::IsIconic(foreground))
            SetWindowPos(nullptr, 0, 0, 0, 0, quiet | SWP_SHOWWINDOW);
    }
    if (wParam & FS_SHOW) SetWindowPos(nullptr, 0, 0, 0, 0, quiet | SWP_SHOWWINDOW);
    if (wParam & FS_HIDE) SetWindowPos(nullptr, 0, 0, 0, 0, quiet | SWP_HIDEWINDOW);
    if (wParam & FS_ENABLE) EnableWindow(TRUE);
    if (wParam & FS_DISABLE) EnableWindow(FALSE);
    return result;
}

LRESULT CTKToolBar::OnNcActivateMessage(WPARAM wParam, LPARAM)
{
    // Activation skips the default handling; deactivation goes to it.
    if (wParam) return 0;
    return Default();
}
