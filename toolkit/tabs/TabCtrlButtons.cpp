/*
 * Draws close and scroll buttons at the right end of a tab control's tab row, either by taking
 * over the tab control's own up-down scroll arrows or, when there are none, in a child window of
 * its own. BindTab has to come first so that AttachScroller and the layout code know the tab
 * control. ShowButtons and RepositionButtons place the window over the end of the row, and
 * LayoutButtons places the three buttons inside it and sets their disabled states from the tab
 * rectangles. OnPaint hands the drawing to the bound tab base's theme. A press runs a modal loop
 * that scrolls one tab per timer tick and reports a close click to the tab control as a command.
 */
#include "toolkit/tabs/TabCtrlButtons.h"

#include "toolkit/common/DrawHelpers.h"
#include "toolkit/tabs/TabCtrl.h"
#include "toolkit/tabs/TabManager.h"

#include <algorithm>

namespace {

// Keeps the window-position correction from running inside itself.
bool g_repositioning = false;

// A held scroll arrow steps once at the press and once a tick after; the id
// stays clear of the ids the taken-over arrows use themselves.
const UINT_PTR kRepeatTimer = 0x7B01;
const UINT kRepeatMs = 150;

}  // namespace

// Only these messages are handled here; on a taken-over up-down control every other message goes
// on to its own window procedure.
BEGIN_MESSAGE_MAP(CTKTabCtrlButtons, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CTKTabCtrlButtons::CTKTabCtrlButtons()
    : m_dwStyle(StyleScroll), m_pTabCtrl(nullptr), m_pTabBase(nullptr), m_bShown(FALSE), m_hwndAttached(nullptr),
      m_hwndOwn(nullptr), m_pAlive(nullptr), m_bStepDue(FALSE)
{
    // Each button starts with only its kind bit set, so none begins hot, pressed or disabled.
    m_btnClose.flags = CTKTabCtrlButton::KindClose;
    m_btnLeft.flags = CTKTabCtrlButton::KindLeft;
    m_btnRight.flags = CTKTabCtrlButton::KindRight;
    for (CTKTabCtrlButton* b : {&m_btnClose, &m_btnLeft, &m_btnRight}) b->pOwner = this;
}

CTKTabCtrlButtons::~CTKTabCtrlButtons()
{
    // A press loop still running on the stack sees its flag cleared and returns without touching
    // this object.
    if (m_pAlive) *m_pAlive = false;
    if (m_hWnd) ReleaseScroller();
}

void CTKTabCtrlButtons::BindTab(CTKTabBase* tabBase)
{
    m_pTabBase = tabBase;
    // GetButtonsRect and LayoutButtons use m_pTabCtrl without a null test, so a tab base has to be
    // bound before they run.
    m_pTabCtrl = tabBase ? tabBase->m_pTabCtrl : nullptr;
    for (CTKTabCtrlButton* b : {&m_btnClose, &m_btnLeft, &m_btnRight}) b->pTabCtrl = m_pTabCtrl;
}

void CTKTabCtrlButtons::AttachScroller(CWnd* scroller)
{
    // The scroll arrows are an up-down control; not every system gives it
    // the id 1, so without one at hand the tab control's children are asked.
    HWND arrows = scroller ? scroller->m_hWnd : nullptr;
    if (!IsUpDown(arrows)) {
        arrows = nullptr;
        if (m_pTabCtrl && m_pTabCtrl->m_hWnd)
            arrows = ::FindWindowExW(m_pTabCtrl->m_hWnd, nullptr, UPDOWN_CLASSW, nullptr);
    }
    // Arrows that already have a permanent MFC object, or are already held, are not taken over;
    // taking new arrows first lets go of any earlier window.
    if (arrows && arrows != m_hwndAttached && !CWnd::FromHandlePermanent(arrows)) {
        ReleaseScroller();
        if (SubclassWindow(arrows)) m_hwndAttached = arrows;
        return;
    }
    // With no arrows to take over, a zero-size visible child of the tab control is made once;
    // RepositionButtons gives it its place later.
    if (m_hWnd || !m_pTabCtrl || !m_pTabCtrl->m_hWnd) return;
    LPCWSTR cls = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW));
    if (CreateEx(0, cls, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), m_pTabCtrl, 0)) {
        // m_hwndOwn marks the window as made here, so ReleaseScroller destroys it instead of
        // unsubclassing it.
        m_hwndOwn = m_hWnd;
        m_hwndAttached = m_hWnd;
    }
}

void CTKTabCtrlButtons::ReleaseScroller()
{
    if (m_hWnd) {
        HWND own = m_hwndOwn;
        if (m_hWnd == own) {
            DestroyWindow();
        } else {
            UnsubclassWindow();
        }
        m_hwndOwn = nullptr;
    }
    m_hwndAttached = nullptr;
}

void CTKTabCtrlButtons::ShowButtons(BOOL show)
{
    // Hiding happens only on a change; showing is left to RepositionButtons, which shows the
    // window only while the tab control has tabs.
    if (show != m_bShown) {
        m_bShown = show;
        if (!show && m_hWnd) ShowWindow(SW_HIDE);
    }
    if (m_bShown && m_hWnd) RepositionButtons();
}

BOOL CTKTabCtrlButtons::IsUpDown(HWND hWnd)
{
    wchar_t name[32] = {};
    return hWnd && ::GetClassNameW(hWnd, name, 32) && ::lstrcmpiW(name, UPDOWN_CLASSW) == 0;
}

BOOL CTKTabCtrlButtons::HasTabs() const
{
    return m_pTabCtrl && m_pTabCtrl->m_hWnd && ::SendMessageW(m_pTabCtrl->m_hWnd, TCM_GETITEMCOUNT, 0, 0) > 0;
}

CRect CTKTabCtrlButtons::ItemRect() const
{
    // The tab control's rectangle for item -1 is not to be relied on (some
    // systems answer an empty one): the first tab that shows gives the row
    // instead. Tabs scrolled out of sight may be zero wide at the left edge.
    CRect rc(0, 0, 0, 0);
    if (!m_pTabCtrl || !m_pTabCtrl->m_hWnd) return rc;
    HWND tabs = m_pTabCtrl->m_hWnd;
    int count = static_cast<int>(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        CRect item(0, 0, 0, 0);
        if (::SendMessageW(tabs, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item)) && item.Width() > 0) return item;
    }
    ::SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rc));
    return rc;
}

int CTKTabCtrlButtons::GetButtonsWidth() const
{
    // Scroll only gives 38, close only 10 + 14 = 24, both give 52, and neither gives 10.
    return ((m_dwStyle & StyleScroll) ? 38 : 10) + ((m_dwStyle & StyleClose) ? 14 : 0);
}

CRect CTKTabCtrlButtons::GetButtonsRect() const
{
    CRect client;
    ::GetClientRect(m_pTabCtrl->m_hWnd, client);
    CRect item = ItemRect();
    BOOL bottom = (m_pTabCtrl->GetStyle() & TCS_BOTTOM) && !(m_pTabCtrl->GetStyle() & TCS_VERTICAL);
    // For a client right of 300 with both styles, the strip runs from x 248 to 300 across the tab
    // row, reaching 2 pixels higher for bottom tabs and 1 pixel below the row.
    return CRect(client.right - GetButtonsWidth(), item.top - (bottom ? 2 : 0), client.right, item.bottom + 1);
}

void CTKTabCtrlButtons::RepositionButtons()
{
    if (!m_hWnd) return;
    if (m_bShown) {
        CRect rc = GetButtonsRect();
        // The flag stops OnWindowPosChanged, which this SetWindowPos reaches, from moving the
        // window again.
        g_repositioning = true;
        SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                     HasTabs() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
        g_repositioning = false;
        POINT pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        UpdateHot(pt);
    }
    Invalidate(FALSE);
}

void CTKTabCtrlButtons::LayoutButtons()
{
    CRect client;
    GetClientRect(client);
    // Buttons are 15 high and placed by the row height less 13; a 21-pixel row gives offset 4, so
    // the buttons span y 4 to 19.
    int offset = (ItemRect().Height() - 13) / 2;
    int right = client.right - 5;
    // In a 52-wide strip with both styles, close spans x 33 to 47, the right arrow 19 to 33 and
    // the left arrow 5 to 19.
    if (m_dwStyle & StyleClose) {
        m_btnClose.rc.SetRect(client.right - 19, offset, client.right - 5, offset + 15);
        right = client.right - 19;
    } else {
        m_btnClose.rc.SetRectEmpty();
    }
    if (m_dwStyle & StyleScroll) {
        m_btnRight.rc.SetRect(right - 14, offset, right, offset + 15);
        m_btnLeft.rc.SetRect(right - 28, offset, right - 14, offset + 15);
        int count = static_cast<int>(::SendMessageW(m_pTabCtrl->m_hWnd, TCM_GETITEMCOUNT, 0, 0));
        CRect first, last, tabs;
        ::SendMessageW(m_pTabCtrl->m_hWnd, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
        ::SendMessageW(m_pTabCtrl->m_hWnd, TCM_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last));
        ::GetClientRect(m_pTabCtrl->m_hWnd, tabs);
        // The right arrow is enabled only while the last tab ends beyond the width the strip
        // leaves free; with a 300-wide control and 52 of buttons, a last tab ending at 249 enables
        // it and one ending at 248 does not.
        m_btnRight.Set(CTKTabCtrlButton::Disabled, !(last.right > tabs.Width() - GetButtonsWidth()));
        // A tab scrolled out of sight lies left of the edge, or is zero wide
        // on systems that fold it there.
        BOOL scrolled = count > 0 && (first.left < 0 || first.Width() <= 0);
        m_btnLeft.Set(CTKTabCtrlButton::Disabled, !scrolled);
    } else {
        m_btnLeft.rc.SetRectEmpty();
        m_btnRight.rc.SetRectEmpty();
    }
}

void CTKTabCtrlButtons::OnPaint()
{
    // Without the flag or without any tab, a taken-over up-down control paints itself as usual.
    if (!m_bShown || !HasTabs()) {
        Default();
        return;
    }
    CPaintDC paint(this);
    CTKBufferDC buffer(paint);
    CTKTabBaseTheme* theme = m_pTabBase ? m_pTabBase->GetTheme() : nullptr;
    if (!theme) return;
    // The theme fills the background and returns the one glyph colour used for all buttons; layout
    // runs at each paint so the disabled states match the current scroll.
    COLORREF glyph = theme->FillButtonsBack(&buffer, this);
    LayoutButtons();
    for (CTKTabCtrlButton* b : {&m_btnClose, &m_btnLeft, &m_btnRight})
        if (!b->rc.IsRectEmpty()) theme->DrawButton(&buffer, b, glyph);
}

BOOL CTKTabCtrlButtons::OnEraseBkgnd(CDC*)
{
    // Returning TRUE without drawing leaves all painting to OnPaint.
    return TRUE;
}

void CTKTabCtrlButtons::OnWindowPosChanged(WINDOWPOS* pos)
{
    CWnd::OnWindowPosChanged(pos);
    // Whatever moves the window, including the up-down control's own layout, is pulled back over
    // the row end; the flag keeps the correcting move from recursing.
    if (m_bShown && HasTabs() && !g_repositioning) {
        g_repositioning = true;
        CRect rc = GetButtonsRect();
        SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_SHOWWINDOW);
        g_repositioning = false;
    }
}

void CTKTabCtrlButtons::UpdateHot(CPoint point)
{
    for (CTKTabCtrlButton* b : {&m_btnClose, &m_btnLeft, &m_btnRight}) {
        BOOL inside = b->rc.PtInRect(point);
        // A hot button that no longer holds the point is cleared; a button the point enters
        // becomes hot unless it is disabled, and a leave notification is requested so OnMouseLeave
        // can clear it.
        if (!inside && b->Is(CTKTabCtrlButton::Hot)) {
            b->Set(CTKTabCtrlButton::Hot, FALSE);
            InvalidateRect(b->rc, FALSE);
        } else if (inside && !b->Is(CTKTabCtrlButton::Hot) && !b->Is(CTKTabCtrlButton::Disabled)) {
            TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&tme);
            b->Set(CTKTabCtrlButton::Hot, TRUE);
            InvalidateRect(b->rc, FALSE);
        }
    }
}

void CTKTabCtrlButtons::OnMouseMove(UINT flags, CPoint point)
{
    if (m_bShown) UpdateHot(point);
    else Default();
}

void CTKTabCtrlButtons::OnMouseLeave()
{
    // (-1, -1) lies in no button, so every hot button is cleared.
    UpdateHot(CPoint(-1, -1));
}

void CTKTabCtrlButtons::OnLButtonDown(UINT flags, CPoint point)
{
    if (!m_bShown) {
        Default();
        return;
    }
    // Layout is refreshed first so the hit test and disabled states match the present scroll.
    LayoutButtons();
    if (m_btnClose.rc.PtInRect(point)) {
        HWND tabs = m_pTabCtrl->m_hWnd;
        // Close is sent to the tab control only when the press ends over the button.
        if (PressLoop(m_btnClose, point, FALSE)) ::SendMessageW(tabs, WM_COMMAND, CommandClose, 0);
    } else if (m_btnLeft.rc.PtInRect(point)) {
        PressLoop(m_btnLeft, point, TRUE);
    } else if (m_btnRight.rc.PtInRect(point)) {
        PressLoop(m_btnRight, point, TRUE);
    }
}

void CTKTabCtrlButtons::OnTimer(UINT_PTR id)
{
    // The tick only marks a step as due; PressLoop does the scrolling.
    if (id == kRepeatTimer) m_bStepDue = TRUE;
    else Default();
}

BOOL CTKTabCtrlButtons::PressLoop(CTKTabCtrlButton& button, CPoint point, BOOL repeat)
{
    // No loop starts while any window holds the capture or while the button is disabled.
    if (::GetCapture() || button.Is(CTKTabCtrlButton::Disabled)) return FALSE;
    // A message dispatched below may delete the tab control and this object
    // with it: the flag tells, and nothing of the object is touched then.
    bool alive = true;
    m_pAlive = &alive;
    const HWND self = m_hWnd;
    ::SetCapture(self);
    if (repeat) ::SetTimer(self, kRepeatTimer, kRepeatMs, nullptr);
    // Setting the flag from repeat makes the first step happen at once on the press; later steps
    // come from the timer ticks.
    m_bStepDue = repeat;
    BOOL result = FALSE;
    HWND tabs = m_pTabCtrl->m_hWnd;
    for (;;) {
        BOOL pressed = button.rc.PtInRect(point);
        if (pressed != button.Is(CTKTabCtrlButton::Pressed)) {
            button.Set(CTKTabCtrlButton::Pressed, pressed);
            ::InvalidateRect(self, button.rc, FALSE);
        }
        // One whole tab a step, and only while the pointer is on the arrow.
        if (m_bStepDue && pressed && !button.Is(CTKTabCtrlButton::Disabled)) {
            CRect item = ItemRect();
            // The tab at x 5 in the middle of the row counts as the first visible one; with tab 3
            // of 8 first, left scrolls to 2 and right to 4, and right stops once 7 is first.
            TCHITTESTINFO hit = {{5, (item.top + item.bottom) / 2}, 0};
            int first = static_cast<int>(::SendMessageW(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
            int count = static_cast<int>(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
            if (button.Is(CTKTabCtrlButton::KindLeft) && first > 0)
                ::SendMessageW(tabs, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, first - 1), 0);
            else if (button.Is(CTKTabCtrlButton::KindRight) && count > 0 && first + 1 < count)
                ::SendMessageW(tabs, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, first + 1), 0);
            if (!alive) return FALSE;
            if (!::IsWindow(self)) break;
            ::InvalidateRect(tabs, nullptr, FALSE);
            Invalidate(FALSE);
            LayoutButtons();
        }
        m_bStepDue = FALSE;
        TabLoopEvent event = TabLoopNextMessage(self, point);
        if (!alive) return FALSE;
        // Cancel ends the loop with FALSE; release ends it with whether the point lies over the
        // button.
        if (event == TabLoopCancel || !::IsWindow(self)) break;
        if (event == TabLoopRelease) {
            result = button.rc.PtInRect(point);
            break;
        }
    }
    // Cleanup runs only while this object lives; if its window is gone, capture, timer and hot
    // state are left alone.
    m_pAlive = nullptr;
    m_bStepDue = FALSE;
    button.Set(CTKTabCtrlButton::Pressed, FALSE);
    if (!::IsWindow(self)) return FALSE;
    if (::GetCapture() == self) ::ReleaseCapture();
    if (repeat) ::KillTimer(self, kRepeatTimer);
    UpdateHot(point);
    ::InvalidateRect(self, button.rc, FALSE);
    return result;
}
