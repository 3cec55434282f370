#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/common/WinThemeWrapper.h"
#include "toolkit/themes/FramePaintManager.h"
#include "toolkit/themes/PaintManager.h"

namespace {

const UINT kStatusBarId = 0xE801;  // AFX_IDW_STATUS_BAR

}  // namespace

CTKFrameSkinHook::CTKFrameSkinHook(HWND frame, CTKPaintManager* paintManager, CTKCommandBarManager* manager)
    : m_hwndFrame(frame), m_pRibbonBar(nullptr), m_pCommandBarManager(manager), m_pPaintManager(paintManager),
      m_szCachedSize(0, 0), m_bDelayedRefresh(FALSE), m_nBorderWidth(0),
      m_bComposition(CTKWinThemeWrapper::IsCompositionEnabled()), m_bInUpdate(FALSE), m_bActive(TRUE),
      m_nExtendedTop(-1)
{
    if (m_pPaintManager) m_pPaintManager->InternalAddRef();
}

CTKFrameSkinHook::~CTKFrameSkinHook()
{
    if (m_pPaintManager) m_pPaintManager->InternalRelease();
}

DWORD CTKFrameSkinHook::GetStyle(BOOL extended) const
{
    if (!m_hwndFrame) return 0;
    return static_cast<DWORD>(::GetWindowLongPtrW(m_hwndFrame, extended ? GWL_EXSTYLE : GWL_STYLE));
}

CTKPaintManager* CTKFrameSkinHook::GetPaintManager() const
{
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

BOOL CTKFrameSkinHook::IsCaptionVisible() const
{
    // A ribbon that draws the caption row hides the system caption; the
    // ribbon comes with its own bar.
    return TRUE;
}

int CTKFrameSkinHook::GetCaptionHeight() const
{
    CTKFramePaintManager* theme = GetFrameTheme();
    return (theme ? theme->GetCaptionHeight() : 0) + m_nBorderWidth;
}

BOOL CTKFrameSkinHook::HasFrameStatusBar(int* height) const
{
    CTKFramePaintManager* theme = GetFrameTheme();
    CTKPaintManager* paintManager = GetPaintManager();
    if (!theme || !theme->m_bFrameStatusBar || !paintManager || !paintManager->m_bStatusBarVisualStyle) return FALSE;
    HWND status = m_hwndFrame ? ::GetDlgItem(m_hwndFrame, kStatusBarId) : nullptr;
    if (!status || !::IsWindowVisible(status)) return FALSE;
    if (height) {
        RECT rect;
        ::GetWindowRect(status, &rect);
        *height = rect.bottom - rect.top;
    }
    return TRUE;
}

void CTKFrameSkinHook::DelayRefreshFrame()
{
    m_bDelayedRefresh = TRUE;
    if (m_hwndFrame) ::PostMessageW(m_hwndFrame, 0x363, 0, 0);  // WM_IDLEUPDATECMDUI
}

void CTKFrameSkinHook::RefreshFrame()
{
    m_szCachedSize = CSize(0, 0);
    m_bDelayedRefresh = FALSE;
    if (!m_hwndFrame) return;
    ::SetWindowPos(m_hwndFrame, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CWnd* frame = CWnd::FromHandlePermanent(m_hwndFrame);
    if (frame && frame->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        static_cast<CFrameWnd*>(frame)->RecalcLayout(FALSE);
    } else {
        RECT client;
        ::GetClientRect(m_hwndFrame, &client);
        ::SendMessageW(m_hwndFrame, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    }
}

void CTKFrameSkinHook::UpdateFrameRegion(int width, int height, BOOL force)
{
    if (m_bInUpdate) return;
    m_bInUpdate = TRUE;
    if (force || m_szCachedSize != CSize(width, height)) {
        RECT rect = {0, 0, width, height};
        ::AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetStyle(TRUE));
        m_nBorderWidth = -rect.left;
        const BOOL maximized = (GetStyle() & WS_MAXIMIZE) != 0;
        if (m_bComposition) {
            if (!maximized) m_nBorderWidth = 4;
            const int top = IsCaptionVisible() ? 0 : GetCaptionHeight();
            CTKWinThemeWrapper dwm;
            dwm.DwmExtendFrameIntoClientArea(m_hwndFrame, 0, 0, top, 0);
            m_nExtendedTop = top;
        } else if (IsMDIChildMaximized()) {
            ::SetWindowRgn(m_hwndFrame, nullptr, TRUE);
        } else if (maximized) {
            int d = m_nBorderWidth;
            if (GetStyle(TRUE) & WS_EX_CLIENTEDGE) d -= 2;
            ::SetWindowRgn(m_hwndFrame, ::CreateRectRgn(d, d, width - d, height - d), TRUE);
        } else {
            CTKFramePaintManager* theme = GetFrameTheme();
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
    UpdateFrameRegion(rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void CTKFrameSkinHook::LayoutCaptionButtons()
{
    const DWORD style = GetStyle(), exStyle = GetStyle(TRUE);
    std::vector<TKFRAMECAPTIONBUTTON> buttons;
    if (m_hwndFrame && IsCaptionVisible() && (style & WS_SYSMENU)) {
        RECT window;
        ::GetWindowRect(m_hwndFrame, &window);
        const int size = GetCaptionHeight() - m_nBorderWidth - 4;
        const int top = m_nBorderWidth + 1;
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
        add(SC_CLOSE, TRUE);
        const BOOL minMax = !(exStyle & WS_EX_TOOLWINDOW) && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) &&
                            !((style & WS_CHILD) && (style & WS_MAXIMIZE));
        if (minMax) {
            add((style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) != 0);
            add(SC_MINIMIZE, (style & WS_MINIMIZEBOX) != 0);
        }
    }
    m_arrCaptionButtons = buttons;
}
