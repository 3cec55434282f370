/*
 * Skins a frame window's non-client area. After Attach, the hook manager routes the frame's
 * messages to OnHookMessage. On WM_SIZE it recomputes the window region or glass extent, in
 * WM_NCCALCSIZE it reshapes the client area, and without desktop composition it paints the frame
 * through the theme and runs its own caption buttons. Those buttons live in m_arrCaptionButtons,
 * which LayoutCaptionButtons rebuilds either as close, maximise and minimise buttons or as copies
 * of a ribbon's caption buttons. Hit testing, hot tracking and press tracking under mouse capture
 * all read that array, and a completed press posts WM_SYSCOMMAND. Detach undoes the region, glass
 * and capture and brings back the system caption.
 */
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/common/WinThemeWrapper.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/themes/FramePaintManager.h"
#include "toolkit/themes/PaintManager.h"

#include <windowsx.h>

#include <algorithm>

namespace {

const UINT kStatusBarId = 0xE801;  // AFX_IDW_STATUS_BAR

// Undocumented messages by which a visual-style default procedure draws the
// caption and the frame directly, around WM_NCPAINT.
const UINT kDrawCaptionMessage = 0xAE;
const UINT kDrawFrameMessage = 0xAF;

// Maps a caption button's command to the hit code reported for it. SC_MAXIMIZE, SC_RESTORE and any
// other id all give HTMAXBUTTON.
LRESULT HitCodeOf(UINT command)
{
    switch (command) {
    case SC_CLOSE: return HTCLOSE;
    case SC_MINIMIZE: return HTMINBUTTON;
    default: return HTMAXBUTTON;  // maximise and restore
    }
}

}  // namespace

CTKFrameSkinHook::CTKFrameSkinHook(HWND frame, CTKPaintManager* paintManager, CTKCommandBarManager* manager)
    : m_hwndFrame(frame), m_pRibbonBar(nullptr), m_pCommandBarManager(manager), m_pPaintManager(paintManager),
      m_szCachedSize(0, 0), m_bDelayedRefresh(FALSE), m_nBorderWidth(0),
      m_bComposition(CTKWinThemeWrapper::IsCompositionEnabled()), m_bInUpdate(FALSE), m_bActive(TRUE),
      m_nExtendedTop(-1), m_bAttached(FALSE), m_nTrackedButton(0)
{
    // The reference taken here is released in the destructor.
    if (m_pPaintManager) m_pPaintManager->InternalAddRef();
}

CTKFrameSkinHook::~CTKFrameSkinHook()
{
    // Detach runs first, so the frame is restored while the paint manager is still held.
    Detach();
    if (m_pPaintManager) m_pPaintManager->InternalRelease();
}

BOOL CTKFrameSkinHook::Attach()
{
    // A second Attach does nothing and reports success.
    if (m_bAttached) return TRUE;
    if (!m_hwndFrame || !::IsWindow(m_hwndFrame)) return FALSE;
    CTKHookManager::GetInstance()->SetHook(m_hwndFrame, this);
    m_bAttached = TRUE;
    // Sampled here because WM_NCACTIVATE, which keeps it current afterwards, may already have been
    // sent.
    m_bActive = ::GetActiveWindow() == m_hwndFrame;
    // The region goes first because it sets m_nBorderWidth, which the button layout uses for sizes
    // and positions.
    UpdateFrameRegionNow();
    LayoutCaptionButtons();
    ::RedrawWindow(m_hwndFrame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    return TRUE;
}

void CTKFrameSkinHook::Detach()
{
    if (!m_bAttached) return;
    // Cleared first so OnHookMessage ignores anything the restoring calls below send.
    m_bAttached = FALSE;
    CTKHookManager::GetInstance()->RemoveHookAll(this);
    // A press in progress holds capture on the frame. Capture is released only if the frame still
    // has it.
    if (m_nTrackedButton && ::GetCapture() == m_hwndFrame) ::ReleaseCapture();
    m_nTrackedButton = 0;
    // A destroyed frame has nothing left to restore.
    if (!::IsWindow(m_hwndFrame)) return;
    if (!m_bComposition) {
        ::SetWindowRgn(m_hwndFrame, nullptr, TRUE);
    } else if (m_nExtendedTop > 0) {
        // The glass would stay over the client area.
        CTKWinThemeWrapper dwm;
        dwm.DwmExtendFrameIntoClientArea(m_hwndFrame, 0, 0, 0, 0);
        m_nExtendedTop = 0;
    }
    // Clearing the cache makes a later UpdateFrameRegion recompute even at an unchanged size.
    m_szCachedSize = CSize(0, 0);
    // The system caption comes back above the client area.
    ::SetWindowPos(m_hwndFrame, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::RedrawWindow(m_hwndFrame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

DWORD CTKFrameSkinHook::GetStyle(BOOL extended) const
{
    if (!m_hwndFrame) return 0;
    return static_cast<DWORD>(::GetWindowLongPtrW(m_hwndFrame, extended ? GWL_EXSTYLE : GWL_STYLE));
}

CTKPaintManager* CTKFrameSkinHook::GetPaintManager() const
{
    // The command bar manager's paint manager takes precedence. The one given at construction
    // serves only when no manager is set.
    if (m_pCommandBarManager) return m_pCommandBarManager->GetPaintManager();
    return m_pPaintManager;
}

CTKFramePaintManager* CTKFrameSkinHook::GetFrameTheme() const
{
    CTKPaintManager* paintManager = GetPaintManager();
    return paintManager ? paintManager->GetFramePaintManager() : nullptr;
}

BOOL CTKFrameSkinHook::IsMDIChildMaximized() const
{
    return (GetStyle() & WS_MAXIMIZE) && (GetStyle(TRUE) & WS_EX_MDICHILD);
}

BOOL CTKFrameSkinHook::IsRibbonCaption() const
{
    // The ribbon draws the caption only when it is visible, shown at its size, showing its caption
    // row and docked at the top.
    return m_pRibbonBar && m_pRibbonBar->IsVisible() && m_pRibbonBar->IsShownBySize() &&
           m_pRibbonBar->IsCaptionVisible() && m_pRibbonBar->GetPosition() == tkbpTop;
}

BOOL CTKFrameSkinHook::IsCaptionVisible() const
{
    if (!IsRibbonCaption()) return TRUE;
    // A minimised child frame has no room for the ribbon.
    const DWORD style = GetStyle();
    // So with a ribbon caption, the system caption counts as visible only when both WS_CHILD and
    // WS_MINIMIZE are set.
    return (style & WS_CHILD) && (style & WS_MINIMIZE);
}

int CTKFrameSkinHook::GetCaptionHeight() const
{
    // Ribbon caption: the ribbon's caption row height plus the border. Otherwise: the theme's
    // caption height plus the border, or just the border with no theme. For example, theme 22 and
    // border 8 give 30.
    if (!IsCaptionVisible() && m_pRibbonBar) return m_pRibbonBar->GetCaptionHeight() + m_nBorderWidth;
    CTKFramePaintManager* theme = GetFrameTheme();
    return (theme ? theme->GetCaptionHeight() : 0) + m_nBorderWidth;
}

BOOL CTKFrameSkinHook::HasFrameStatusBar(int* height) const
{
    CTKFramePaintManager* theme = GetFrameTheme();
    CTKPaintManager* paintManager = GetPaintManager();
    // Needs the theme's frame status bar flag and the paint manager's status bar visual style,
    // then a visible child with the status bar id.
    if (!theme || !theme->m_bFrameStatusBar || !paintManager || !paintManager->m_bStatusBarVisualStyle) return FALSE;
    HWND status = m_hwndFrame ? ::GetDlgItem(m_hwndFrame, kStatusBarId) : nullptr;
    if (!status || !::IsWindowVisible(status)) return FALSE;
    // height is optional. When given, it receives the status bar's window height.
    if (height) {
        RECT rect;
        ::GetWindowRect(status, &rect);
        *height = rect.bottom - rect.top;
    }
    return TRUE;
}

void CTKFrameSkinHook::DelayRefreshFrame()
{
    // The flag is what makes the posted idle-update message trigger RefreshFrame in OnHookMessage.
    m_bDelayedRefresh = TRUE;
    if (m_hwndFrame) ::PostMessageW(m_hwndFrame, 0x363, 0, 0);  // WM_IDLEUPDATECMDUI
}

void CTKFrameSkinHook::RefreshFrame()
{
    // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again, so CalcClientArea applies the
    // current caption state.
    m_szCachedSize = CSize(0, 0);
    m_bDelayedRefresh = FALSE;
    if (!m_hwndFrame) return;
    ::SetWindowPos(m_hwndFrame, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CWnd* frame = CWnd::FromHandlePermanent(m_hwndFrame);
    // MFC frames recompute their bar layout. Other windows get a synthesized WM_SIZE carrying the
    // current client size.
    if (frame && frame->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        static_cast<CFrameWnd*>(frame)->RecalcLayout(FALSE);
    } else {
        RECT client;
        ::GetClientRect(m_hwndFrame, &client);
        ::SendMessageW(m_hwndFrame, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    }
    if (m_pRibbonBar) m_pRibbonBar->Redraw(nullptr, TRUE);
}

void CTKFrameSkinHook::UpdateFrameRegion(int width, int height, BOOL force)
{
    // A call made while another is running returns at once without touching the region.
    if (m_bInUpdate) return;
    m_bInUpdate = TRUE;
    // Recomputes only when forced or when the size differs from the cached one.
    if (force || m_szCachedSize != CSize(width, height)) {
        RECT rect = {0, 0, width, height};
        ::AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetStyle(TRUE));
        // AdjustWindowRectEx grows a rectangle at the origin outwards, so its negative left is the
        // border width; for example, -8 gives 8.
        m_nBorderWidth = -rect.left;
        const BOOL maximized = (GetStyle() & WS_MAXIMIZE) != 0;
        if (m_bComposition) {
            // With composition, a window that is not maximised uses a fixed 4-pixel border
            // instead.
            if (!maximized) m_nBorderWidth = 4;
            // No glass while the system caption shows. Otherwise the glass covers the ribbon's
            // caption height plus the border.
            int top = IsCaptionVisible() ? 0 : GetCaptionHeight();
            // A flat frame takes the ribbon's tab row into the glass too.
            CTKFramePaintManager* theme = GetFrameTheme();
            // For example, a caption height of 30 and tabs 23 high give a glass top of 54.
            if (top && m_pRibbonBar && theme && theme->m_nFlatFrame) top += m_pRibbonBar->GetTabsHeight() + 1;
            CTKWinThemeWrapper dwm;
            dwm.DwmExtendFrameIntoClientArea(m_hwndFrame, 0, 0, top, 0);
            // Recorded so Detach knows whether the glass must be taken back.
            m_nExtendedTop = top;
        } else if (IsMDIChildMaximized()) {
            ::SetWindowRgn(m_hwndFrame, nullptr, TRUE);
        } else if (maximized) {
            int d = m_nBorderWidth;
            // The region trims the border from each side, or two pixels less with a client edge.
            // For example, border 8 and width 1000 give 8 to 992, or 6 to 994.
            if (GetStyle(TRUE) & WS_EX_CLIENTEDGE) d -= 2;
            ::SetWindowRgn(m_hwndFrame, ::CreateRectRgn(d, d, width - d, height - d), TRUE);
        } else {
            CTKFramePaintManager* theme = GetFrameTheme();
            // The theme shapes a restored frame. With no theme, the null region removes any
            // region.
            HRGN region = theme ? theme->CreateFrameRegion(this, width, height) : nullptr;
            ::SetWindowRgn(m_hwndFrame, region, TRUE);
        }
        m_szCachedSize = CSize(width, height);
    }
    m_bInUpdate = FALSE;
}

void CTKFrameSkinHook::UpdateFrameRegionNow()
{
    if (!m_hwndFrame || !::IsWindow(m_hwndFrame)) return;
    RECT rect;
    ::GetWindowRect(m_hwndFrame, &rect);
    // Forced, so the region is recomputed even if the size matches the cache.
    UpdateFrameRegion(rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void CTKFrameSkinHook::LayoutRibbonCaption(CDC* dc)
{
    CTKRibbonPaintManager* ribbon = m_pRibbonBar ? m_pRibbonBar->GetRibbonPaintManager() : nullptr;
    if (!ribbon || !m_pRibbonBar->GetSafeHwnd() || !::IsWindow(m_hwndFrame)) return;
    // The painter works in the bar's client coordinates.
    RECT window;
    ::GetWindowRect(m_hwndFrame, &window);
    // Screen origin of the bar's client area. Minus the window's top left, it becomes the bar's
    // offset inside the window DC; for example, bar at (108,130) and window at (100,100) give
    // (8,30).
    POINT origin = {0, 0};
    ::ClientToScreen(m_pRibbonBar->GetSafeHwnd(), &origin);
    POINT old;
    ::SetViewportOrgEx(dc->GetSafeHdc(), origin.x - window.left, origin.y - window.top, &old);
    ribbon->DrawFlatFrameEdges(dc, m_pRibbonBar);
    ::SetViewportOrgEx(dc->GetSafeHdc(), old.x, old.y, nullptr);
}

void CTKFrameSkinHook::MirrorRibbonCaptionButtons(std::vector<TKFRAMECAPTIONBUTTON>& buttons) const
{
    // Bar client coordinates to the frame's window coordinates; a bar
    // without a window would sit at the client area's top left.
    RECT window;
    ::GetWindowRect(m_hwndFrame, &window);
    POINT origin = {0, 0};
    ::ClientToScreen(m_pRibbonBar->GetSafeHwnd() ? m_pRibbonBar->GetSafeHwnd() : m_hwndFrame, &origin);
    using CaptionButton = CTKRibbonBar::CTKRibbonBarControlCaptionButton;
    // Copies only visible caption-button controls, in the ribbon's control order, taking each
    // one's hot, pressed and enabled state from the control.
    for (int i = 0; i < m_pRibbonBar->GetControlCount(); ++i) {
        CTKControl* control = m_pRibbonBar->GetControl(i);
        if (!control->IsKindOf(&CaptionButton::classCTKRibbonBarControlCaptionButton) || !control->IsVisible()) continue;
        TKFRAMECAPTIONBUTTON button;
        button.rcButton = control->GetRect();
        button.rcButton.OffsetRect(origin.x - window.left, origin.y - window.top);
        button.nId = static_cast<UINT>(control->m_nId);
        button.bHot = control->GetSelected() != 0;
        button.bPressed = control->GetPressed() != 0;
        button.bEnabled = control->GetEnabled() != 0;
        buttons.push_back(button);
    }
}

void CTKFrameSkinHook::LayoutCaptionButtons()
{
    const DWORD style = GetStyle(), exStyle = GetStyle(TRUE);
    std::vector<TKFRAMECAPTIONBUTTON> buttons;
    // Without the system caption the ribbon's buttons are copied. With it, buttons are built only
    // for a window with a system menu, and otherwise the array is emptied.
    if (m_hwndFrame && !IsCaptionVisible()) {
        MirrorRibbonCaptionButtons(buttons);
    } else if (m_hwndFrame && (style & WS_SYSMENU)) {
        RECT window;
        ::GetWindowRect(m_hwndFrame, &window);
        // Square buttons sized from the caption height less the border and 4. For example, a
        // caption of 30 with border 8 gives 18-pixel buttons with their top at 9.
        const int size = GetCaptionHeight() - m_nBorderWidth - 4;
        const int top = m_nBorderWidth + 1;
        // Buttons are added right to left from the inner right edge. With width 1000 and border 8,
        // close spans 974 to 992 and the next button 956 to 974.
        int right = window.right - window.left - m_nBorderWidth;
        auto add = [&](UINT id, BOOL enabled) {
            TKFRAMECAPTIONBUTTON button;
            button.rcButton = CRect(right - size, top, right, top + size);
            button.nId = id;
            button.bEnabled = enabled;
            // A button that stays where it was keeps its hot and pressed
            // states.
            for (const TKFRAMECAPTIONBUTTON& old : m_arrCaptionButtons)
                if (old.nId == id && old.rcButton == button.rcButton) button.bHot = old.bHot, button.bPressed = old.bPressed;
            buttons.push_back(button);
            right -= size;
        };
        // Close is disabled with the system menu's close item.
        HMENU systemMenu = ::GetSystemMenu(m_hwndFrame, FALSE);
        const UINT closeState = systemMenu ? ::GetMenuState(systemMenu, SC_CLOSE, MF_BYCOMMAND) : 0;
        // GetMenuState answers -1 when the item is missing, and that case keeps Close enabled.
        add(SC_CLOSE, closeState == static_cast<UINT>(-1) || !(closeState & (MF_GRAYED | MF_DISABLED)));
        // Maximise or restore and minimise come as a pair. They are absent for tool windows, for
        // windows with neither box style, and for maximised child windows. Each button is enabled
        // by its own box style.
        const BOOL minMax = !(exStyle & WS_EX_TOOLWINDOW) && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) &&
                            !((style & WS_CHILD) && (style & WS_MAXIMIZE));
        if (minMax) {
            add((style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) != 0);
            add(SC_MINIMIZE, (style & WS_MINIMIZEBOX) != 0);
        }
    }
    // The whole array is replaced, so pointers from CaptionButtonFromPoint must not be kept across
    // a layout.
    m_arrCaptionButtons = buttons;
}

TKFRAMECAPTIONBUTTON* CTKFrameSkinHook::CaptionButtonFromPoint(CPoint point)
{
    // Nothing is hit while the ribbon draws the caption, even though copied buttons sit in the
    // array. point is in window coordinates.
    if (!IsCaptionVisible()) return nullptr;
    for (TKFRAMECAPTIONBUTTON& button : m_arrCaptionButtons)
        if (button.rcButton.PtInRect(point)) return &button;
    return nullptr;
}

void CTKFrameSkinHook::RedrawFrame()
{
    CTKFramePaintManager* theme = GetFrameTheme();
    if (!theme || !m_hwndFrame || !::IsWindowVisible(m_hwndFrame)) return;
    // The ribbon's caption buttons may have changed state since.
    if (!IsCaptionVisible()) LayoutCaptionButtons();
    // The window DC covers the whole window. Excluding the client rectangle keeps the painting to
    // the non-client area.
    HDC hdc = ::GetWindowDC(m_hwndFrame);
    if (!hdc) return;
    // The client area is the frame's own.
    RECT window, client;
    ::GetWindowRect(m_hwndFrame, &window);
    ::GetClientRect(m_hwndFrame, &client);
    ::MapWindowPoints(m_hwndFrame, nullptr, reinterpret_cast<POINT*>(&client), 2);
    ::OffsetRect(&client, -window.left, -window.top);
    ::ExcludeClipRect(hdc, client.left, client.top, client.right, client.bottom);
    theme->DrawFrame(CDC::FromHandle(hdc), this);
    ::ReleaseDC(m_hwndFrame, hdc);
}

CPoint CTKFrameSkinHook::WindowPoint(CPoint screenPoint) const
{
    RECT window;
    ::GetWindowRect(m_hwndFrame, &window);
    return CPoint(screenPoint.x - window.left, screenPoint.y - window.top);
}

LRESULT CTKFrameSkinHook::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam)
{
    CTKHookManager::CHookSink* sink = CTKHookManager::GetInstance()->Lookup(m_hwndFrame);
    // Uses the frame's previous procedure as recorded by the hook manager, or DefWindowProc when
    // there is no sink or no recorded procedure.
    if (!sink || !sink->m_pOldWndProc) return ::DefWindowProcW(m_hwndFrame, message, wParam, lParam);
    return ::CallWindowProcW(sink->m_pOldWndProc, m_hwndFrame, message, wParam, lParam);
}

LRESULT CTKFrameSkinHook::CallPreviousUnpainted(UINT message, WPARAM wParam, LPARAM lParam)
{
    const DWORD style = GetStyle();
    // The default handling of text and icon changes paints the system caption. Hiding WS_VISIBLE
    // around it keeps that off the skinned frame.
    if (!(style & WS_VISIBLE)) return CallPrevious(message, wParam, lParam);
    ::SetWindowLongPtrW(m_hwndFrame, GWL_STYLE, static_cast<LONG_PTR>(style & ~WS_VISIBLE));
    const LRESULT result = CallPrevious(message, wParam, lParam);
    // The default handling may have destroyed the window. The style is read again so that only the
    // visible bit is put back.
    if (::IsWindow(m_hwndFrame)) {
        const DWORD now = GetStyle();
        ::SetWindowLongPtrW(m_hwndFrame, GWL_STYLE, static_cast<LONG_PTR>(now | WS_VISIBLE));
        RedrawFrame();
    }
    return result;
}

void CTKFrameSkinHook::CalcClientArea(WPARAM calcValidRects, LPARAM lParam)
{
    // With calcValidRects, rgrc[0] comes in as the proposed window rectangle and goes out as the
    // client rectangle. Otherwise lParam is a single RECT.
    RECT* proposed = calcValidRects ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                    : reinterpret_cast<RECT*>(lParam);
    // Saved before the default handling replaces it with the client top.
    const int windowTop = proposed->top;
    CallPrevious(WM_NCCALCSIZE, calcValidRects, lParam);
    if (IsCaptionVisible()) return;
    // The ribbon's caption row takes the place of the system caption; with
    // desktop composition the glass border above it is the client's too.
    RECT rect = {0, 0, 100, 100};
    ::AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetStyle(TRUE));
    // Without composition the client starts one border width below the window top; for example,
    // top 100 and border 8 give 108. With composition it starts at the window top.
    proposed->top = windowTop + (m_bComposition ? 0 : -rect.left);
}

LRESULT CTKFrameSkinHook::HitTest(CPoint screenPoint)
{
    const CPoint point = WindowPoint(screenPoint);
    // The skin's own buttons come first. They are found only while the system caption shows.
    if (const TKFRAMECAPTIONBUTTON* button = CaptionButtonFromPoint(point)) return HitCodeOf(button->nId);
    // The default test knows the system's caption buttons, which are not
    // drawn here: their places are caption.
    LRESULT code = CallPrevious(WM_NCHITTEST, 0, MAKELPARAM(screenPoint.x, screenPoint.y));
    if (code == HTCLOSE || code == HTMINBUTTON || code == HTMAXBUTTON || code == HTHELP || code == HTSYSMENU)
        code = HTCAPTION;
    // The icon opens the system menu.
    if (code == HTCAPTION && IsCaptionVisible() && point.y < GetCaptionHeight()) {
        CTKFramePaintManager* theme = GetFrameTheme();
        CWnd* frame = CWnd::FromHandle(m_hwndFrame);
        // The icon zone starts 7 pixels in and is one small-icon width wide, and only when the
        // theme has a small icon for the frame; for example, a 16-pixel icon gives x from 7 to 22.
        if (theme && point.x >= 7 && point.x < 7 + ::GetSystemMetrics(SM_CXSMICON) && theme->GetFrameSmallIcon(frame))
            code = HTSYSMENU;
    }
    return code;
}

BOOL CTKFrameSkinHook::SetHotButton(const TKFRAMECAPTIONBUTTON* hot)
{
    BOOL changed = FALSE;
    for (TKFRAMECAPTIONBUTTON& button : m_arrCaptionButtons) {
        // While a press is tracked only the pressed button can be hot.
        const BOOL isHot = &button == hot && button.bEnabled && (!m_nTrackedButton || button.nId == m_nTrackedButton);
        if (button.bHot != isHot) {
            button.bHot = isHot;
            changed = TRUE;
        }
    }
    return changed;
}

void CTKFrameSkinHook::EndTracking(BOOL execute)
{
    const UINT command = m_nTrackedButton;
    BOOL inside = FALSE;
    for (TKFRAMECAPTIONBUTTON& button : m_arrCaptionButtons)
        if (button.nId == command) {
            // The hot flag of the tracked button tells whether the pointer was still over it at
            // release.
            inside = button.bHot;
            button.bPressed = FALSE;
        }
    // Cleared before ReleaseCapture, so the WM_CAPTURECHANGED that release sends does not end
    // tracking a second time.
    m_nTrackedButton = 0;
    if (::GetCapture() == m_hwndFrame) ::ReleaseCapture();
    RedrawFrame();
    // The command runs only when executing and released over the button. Posting it keeps it out
    // of this handler.
    if (execute && inside) ::PostMessageW(m_hwndFrame, WM_SYSCOMMAND, command, 0);
}

int CTKFrameSkinHook::OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result)
{
    // Messages for other windows, or after Detach or WM_DESTROY, pass through.
    if (hWnd != m_hwndFrame || !m_bAttached) return NotHandled;
    if (message == WM_SIZE) {
        RECT window;
        ::GetWindowRect(m_hwndFrame, &window);
        // Kept to compare ids and rectangles with the new layout. Hot and pressed flags are not
        // compared.
        const std::vector<TKFRAMECAPTIONBUTTON> before = m_arrCaptionButtons;
        UpdateFrameRegion(window.right - window.left, window.bottom - window.top);
        LayoutCaptionButtons();
        // The new region drew the frame with the buttons of the old size.
        const bool moved = before.size() != m_arrCaptionButtons.size() ||
                           !std::equal(before.begin(), before.end(), m_arrCaptionButtons.begin(),
                                       [](const TKFRAMECAPTIONBUTTON& a, const TKFRAMECAPTIONBUTTON& b) {
                                           return a.nId == b.nId && a.rcButton == b.rcButton;
                                       });
        // Invalidates without RDW_UPDATENOW, so the repaint comes later.
        if (moved) ::RedrawWindow(m_hwndFrame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return NotHandled;
    }
    if (message == WM_DESTROY) {
        // The hook manager lets the window go; nothing is drawn on it again.
        m_bAttached = FALSE;
        m_nTrackedButton = 0;
        return NotHandled;
    }
    if (message == WM_NCCALCSIZE) {
        // Handled even with composition, since it comes before the composition branch.
        CalcClientArea(wParam, lParam);
        result = 0;
        return Handled;
    }
    // After the delayed refresh, the message still goes on to the handling below.
    if (message == 0x363 && m_bDelayedRefresh) RefreshFrame();  // WM_IDLEUPDATECMDUI
    // With desktop composition the system draws the frame.
    if (m_bComposition) {
        CTKWinThemeWrapper dwm;
        // With composition, every remaining message is offered to DwmDefWindowProc. What it does
        // not claim is returned as NotHandled.
        return dwm.DwmDefWindowProc(hWnd, message, wParam, lParam, &result) ? Handled : NotHandled;
    }

    switch (message) {
    case WM_NCPAINT:
        // Painted from the theme in place of the default non-client painting.
        RedrawFrame();
        result = 0;
        return Handled;
    case kDrawCaptionMessage:
    case kDrawFrameMessage:
        // Swallowed so the default procedure's own caption and frame drawing cannot cover the
        // skin.
        result = 0;
        return Handled;
    case WM_NCACTIVATE:
        // Kept as the active state the theme draws with.
        m_bActive = wParam != 0;
        // lParam -1 tells the default procedure not to paint.
        result = CallPrevious(message, wParam, static_cast<LPARAM>(-1));
        RedrawFrame();
        // The ribbon's caption row follows the frame's active state.
        if (m_pRibbonBar && !IsCaptionVisible()) m_pRibbonBar->Redraw(nullptr, FALSE);
        return Handled;
    case WM_SETTEXT:
    case WM_SETICON:
        result = CallPreviousUnpainted(message, wParam, lParam);
        // The ribbon centres the new title in its caption row.
        if (message == WM_SETTEXT && m_pRibbonBar && !IsCaptionVisible()) RefreshFrame();
        return Handled;
    case WM_STYLECHANGED:
        // A change of WS_VISIBLE alone is ignored. Any other style change, and any extended-style
        // change, lays out the buttons again and repaints.
        if (wParam == static_cast<WPARAM>(GWL_STYLE)) {
            const STYLESTRUCT* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
            // Only the visibility switch of the guard above: nothing to lay out.
            if (((change->styleOld ^ change->styleNew) & ~WS_VISIBLE) == 0) return NotHandled;
        }
        LayoutCaptionButtons();
        ::RedrawWindow(m_hwndFrame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return NotHandled;
    case WM_NCHITTEST:
        result = HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return Handled;
    case WM_NCMOUSEMOVE: {
        // Non-client mouse messages carry screen coordinates.
        const TKFRAMECAPTIONBUTTON* button = CaptionButtonFromPoint(WindowPoint(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
        if (SetHotButton(button)) RedrawFrame();
        if (button) {
            // TME_NONCLIENT requests WM_NCMOUSELEAVE once the pointer leaves the non-client area,
            // and that clears the hot button.
            TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE | TME_NONCLIENT, m_hwndFrame, 0};
            ::TrackMouseEvent(&track);
            // A visual-style default procedure would light its own button.
            result = 0;
            return Handled;
        }
        return NotHandled;
    }
    case WM_NCMOUSELEAVE:
    case WM_MOUSEMOVE:
        if (m_nTrackedButton) {
            if (message == WM_MOUSEMOVE) {
                // During a press, capture sends client moves here. Their client point is mapped to
                // screen and then window coordinates, so the pressed button lights only while
                // under the pointer.
                POINT screen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ::ClientToScreen(m_hwndFrame, &screen);
                if (SetHotButton(CaptionButtonFromPoint(WindowPoint(CPoint(screen))))) RedrawFrame();
                result = 0;
                return Handled;
            }
            // A non-client leave during a press keeps the hot state, because capture keeps sending
            // moves.
            return NotHandled;
        }
        // With no press, a leave or a client move clears the hot button.
        if (SetHotButton(nullptr)) RedrawFrame();
        return NotHandled;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
        TKFRAMECAPTIONBUTTON* button =
            CaptionButtonFromPoint(WindowPoint(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
        if (!button) return NotHandled;
        // The default procedure would track the system's own buttons.
        result = 0;
        // A disabled button swallows the click without tracking it.
        if (!button->bEnabled) return Handled;
        m_nTrackedButton = button->nId;
        button->bPressed = TRUE;
        // From here on, only the pressed button can become hot.
        SetHotButton(button);
        ::SetCapture(m_hwndFrame);
        RedrawFrame();
        return Handled;
    }
    case WM_LBUTTONUP:
        if (!m_nTrackedButton) return NotHandled;
        EndTracking(TRUE);
        result = 0;
        return Handled;
    case WM_CAPTURECHANGED:
        // Capture taken by another window, named by lParam, cancels the press without running the
        // command.
        if (m_nTrackedButton && reinterpret_cast<HWND>(lParam) != m_hwndFrame) EndTracking(FALSE);
        return NotHandled;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
        // The system menu and the move loop may have drawn on the caption.
        ::RedrawWindow(m_hwndFrame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return NotHandled;
    default:
        return NotHandled;
    }
}
