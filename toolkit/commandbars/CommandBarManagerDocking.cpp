// The manager's docking: the four dock bars along the site's sides, tool
// bars docked into them, floated out of them and removed.
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/DockBar.h"
#include "toolkit/commandbars/ToolBar.h"

namespace {

// Per side (top, bottom, left, right): the dock bar's style and window id.
struct DockSide {
    // Only the CBRS_ALIGN_ANY bits of this style go into the dock bar's window style; the whole
    // value, border bits included, is kept in its m_dwStyle.
    DWORD style;
    UINT id;
};
// Indexed by side as m_pDockBars and GetDockBar are: 0 top, 1 bottom, 2 left, 3 right.
const DockSide kSides[4] = {
    {CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, AFX_IDW_DOCKBAR_TOP},
    {CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_DOCKBAR_BOTTOM},
    {CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT, AFX_IDW_DOCKBAR_LEFT},
    {CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT, AFX_IDW_DOCKBAR_RIGHT},
};

const int kDockSlop = 20;  // pixels around a dock bar that still dock

}  // namespace

BOOL CTKCommandBarManager::EnableDocking()
{
    // The dock bars are child windows of the site, so a site without a window gets none.
    if (!m_pSite || !m_pSite->m_hWnd) return FALSE;
    for (int side = 0; side < 4; ++side) {
        // A side made by an earlier call is kept, so calling again after a failure only makes the
        // sides still missing.
        if (m_pDockBars[side]) continue;
        auto* dock = new CTKDockBar;
        dock->m_dwStyle = kSides[side].style;
        dock->m_pCommandBarManager = this;
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | (kSides[side].style & CBRS_ALIGN_ANY);
        // On a failed create the new dock bar is deleted, the sides made before it stay, and the
        // z-order and layout steps below are skipped.
        if (!dock->Create(L"TKDockBar", L"", style, CRect(0, 0, 0, 0), m_pSite, kSides[side].id)) {
            delete dock;
            return FALSE;
        }
        m_pDockBars[side] = dock;
    }
    // The frame lays its children out from the top of their order: top and
    // bottom first, so that they span the whole width.
    for (CTKDockBar* dock : m_pDockBars)
        ::SetWindowPos(dock->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // With delay TRUE a frame site lays out at idle time rather than now.
    RecalcFrameLayout(TRUE);
    return TRUE;
}

CTKDockBar* CTKCommandBarManager::GetDockBar(int side) const
{
    return side >= 0 && side < 4 ? m_pDockBars[side] : nullptr;
}

BOOL CTKCommandBarManager::DockBar(CTKToolBar* bar, LPCRECT rect, CTKDockBar* dockBar)
{
    // The tool bar's window is made as a child of the dock bar when that has a window, else of the
    // site; the second argument is FALSE here and TRUE in FloatBar.
    if (!bar || !dockBar || !bar->CreateToolBar(dockBar->m_hWnd ? dockBar : m_pSite, FALSE)) return FALSE;
    dockBar->AttachBar(bar, rect);
    bar->m_barPosition = dockBar->GetDockPosition();
    return TRUE;
}

BOOL CTKCommandBarManager::DockBarToSide(CTKToolBar* bar, int side)
{
    return DockBar(bar, nullptr, GetDockBar(side));
}

BOOL CTKCommandBarManager::FloatBar(CTKToolBar* bar)
{
    if (!bar || !bar->CreateToolBar(m_pSite, TRUE)) return FALSE;
    // The bar leaves its dock bar only once its new window exists, so a failed create leaves it
    // docked.
    if (CTKDockBar* dock = bar->GetDockBar()) dock->DetachBar(bar, -1);
    bar->m_barPosition = tkbpFloating;
    return TRUE;
}

CTKToolBar* CTKCommandBarManager::AddToolBar(LPCWSTR caption, UINT id, BOOL floating)
{
    auto* bar = new CTKToolBar;
    bar->SetTitle(caption ? caption : L"");
    bar->SetBarID(id);
    AddCommandBar(bar);
    bar->InternalRelease();  // the manager holds it now
    // On failure the bar is taken off the manager again, so the caller never gets a pointer to it.
    if (!bar->SetPosition(floating ? tkbpFloating : tkbpTop)) {
        RemoveToolBar(bar);
        return nullptr;
    }
    return bar;
}

CTKDockBar* CTKCommandBarManager::FindDockBarAt(int x, int y, CTKDockBar* preferred) const
{
    const CPoint point(x, y);
    // A dock bar without a window never matches; e.g. a top dock bar spanning y 0 to 30 grows to
    // -20 to 50, so y = 45 still docks there.
    auto within = [&](CTKDockBar* dock) {
        if (!dock || !dock->m_hWnd) return false;
        CRect rect;
        dock->GetWindowRect(&rect);
        rect.InflateRect(kDockSlop, kDockSlop);
        return rect.PtInRect(point) != FALSE;
    };
    // The preferred dock bar wins where two grown rectangles overlap, as at a corner of the frame.
    if (within(preferred)) return preferred;
    for (CTKDockBar* dock : m_pDockBars)
        if (within(dock)) return dock;
    return nullptr;
}

void CTKCommandBarManager::RecalcFrameLayoutIfPending()
{
    auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, m_pSite);
    // Only a frame with a layout pending at idle time is laid out; the flag is cleared first, so
    // the idle handler does not lay it out a second time.
    if (!frame || !frame->m_hWnd || !(frame->m_nIdleFlags & CFrameWnd::idleLayout)) return;
    frame->m_nIdleFlags &= ~static_cast<UINT>(CFrameWnd::idleLayout);
    frame->RecalcLayout((frame->m_nIdleFlags & CFrameWnd::idleNotify) != 0);
}

void CTKCommandBarManager::RecalcFrameLayout(BOOL delay)
{
    // A site that is no frame gets a WM_SIZE with its current client size, so that its own size
    // handler lays the children out.
    if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, m_pSite)) {
        if (delay) frame->DelayRecalcLayout(TRUE);
        else if (frame->m_hWnd) frame->RecalcLayout(TRUE);
    } else if (m_pSite && m_pSite->m_hWnd) {
        CRect client;
        m_pSite->GetClientRect(&client);
        m_pSite->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    }
}

void CTKCommandBarManager::RemoveToolBar(CTKToolBar* bar)
{
    // A bar that is not on the manager is left as it is.
    const INT_PTR index = FindBarIndex(bar);
    if (index < 0) return;
    if (bar->m_hWnd) bar->ShowWindow(SW_HIDE);
    bar->m_bVisible = FALSE;
    if (CTKDockBar* dock = bar->GetDockBar()) {
        dock->DetachBar(bar, -1);
        // The frame is laid out at once, as its dock bar has lost a bar.
        RecalcFrameLayout();
    }
    // Both notifications run while the bar is still on the manager and still holds the manager's
    // reference.
    OnToolBarRemoved(bar);
    bar->OnRemoved();
    m_arrBars.RemoveAt(index);
    // The manager's reference goes last; when it was the only one, CCmdTarget may delete the bar
    // here, so the caller must not use it afterwards.
    bar->InternalRelease();
}

void CTKCommandBarManager::OnToolBarRemoved(CTKToolBar*) {}
