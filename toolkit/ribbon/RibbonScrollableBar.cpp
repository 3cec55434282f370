/*
 * Gives bars that show ribbon groups their scrolling, group hot-tracking and keyboard moves by
 * position. The mixin creates two scroll buttons in m_pCommandBar's controls, keeping its own
 * reference to each. It hides them or places them at the ends of GetGroupsRect, and a groups
 * collection's m_nScrollPos shifts by ScrollStep. Pressing a button runs a local message loop that
 * repeats the bar's OnScroll on a timer until the mouse is released. m_pCommandBar must be set
 * before CreateScrollButtons, and HitTestGroup, GetGroupsRect and OnScroll come from the concrete
 * bar.
 */
#include "toolkit/ribbon/RibbonScrollableBar.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroupOption.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/tabs/TabManager.h"
#include "toolkit/themes/PaintManager.h"

IMPLEMENT_DYNCREATE_NESTED(CTKRibbonScrollableBar, CControlGroupsScroll, CTKControlButton)

// ---------------------------------------------------------------------------
// The scroll buttons

CTKRibbonScrollableBar::CControlGroupsScroll::CControlGroupsScroll(BOOL scrollLeft) : m_bScrollLeft(scrollLeft)
{
    // Skipping focus keeps keyboard navigation off these buttons; tkcfNoMovable keeps them off the
    // quick-access bar.
    m_dwFlags = tkcfSkipFocus | tkcfNoMovable;
}

void CTKRibbonScrollableBar::CControlGroupsScroll::Draw(CDC* dc)
{
    CTKPaintManager* paint = GetPaintManager();
    CTKRibbonPaintManager* ribbon = paint ? paint->GetRibbonPaintManager() : nullptr;
    // Without a ribbon paint manager, the button draws as a plain button.
    if (ribbon) ribbon->DrawGroupsScrollButton(dc, this, m_bScrollLeft);
    else CTKControlButton::Draw(dc);
}

BOOL CTKRibbonScrollableBar::CControlGroupsScroll::IsStillShown(CTKCommandBar* bar, HWND window) const
{
    // True while the button still belongs to the same bar and collection, the window exists and
    // the button is visible.
    return m_pParent == bar && m_pControls == bar->GetControls() && ::IsWindow(window) && IsVisible();
}

BOOL CTKRibbonScrollableBar::CControlGroupsScroll::OnLButtonDown(CPoint)
{
    // GetKeyState is non-negative when the left button is not actually down, and then no repeat
    // loop starts.
    if (::GetKeyState(VK_LBUTTON) >= 0) return TRUE;
    CTKCommandBar* bar = m_pParent;
    auto* scrollable = dynamic_cast<CTKRibbonScrollableBar*>(bar);
    const HWND window = bar ? bar->GetSafeHwnd() : nullptr;
    if (!scrollable || !window) return TRUE;

    // Whatever runs meanwhile (a scroll step, the site's handlers, the
    // messages the loop dispatches) may remove this button or the bar's
    // window: both stay alive here and the loop ends when either is gone.
    TKHoldReference holdButton(this), holdBar(bar);
    m_nPressed = TRUE;
    RedrawParent(FALSE);
    // The first scroll step happens at once, before any timer message.
    scrollable->OnScroll(m_bScrollLeft);
    // Example: with a 500 ms double-click time, the first repeat comes after 400 ms and later ones
    // every 50 ms.
    const UINT doubleClick = ::GetDoubleClickTime();
    ::SetTimer(window, TimerId, doubleClick * 4 / 5, nullptr);
    ::SetCapture(window);
    BOOL repeating = FALSE;
    while (::GetCapture() == window && IsStillShown(bar, window)) {
        MSG msg;
        // GetMessage returns zero on WM_QUIT, which is posted again so the outer message loop
        // still ends.
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Timer messages for this button are consumed here rather than dispatched.
        if (msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == TimerId) {
            if (!repeating) {
                repeating = TRUE;
                ::SetTimer(window, TimerId, doubleClick / 10, nullptr);
            }
            scrollable->OnScroll(m_bScrollLeft);
            continue;
        }
        // Button release ends the loop and is not dispatched.
        if (msg.message == WM_LBUTTONUP) break;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // Capture is released and the timer killed only while this window still holds the capture and
    // still exists.
    if (::GetCapture() == window) ::ReleaseCapture();
    if (::IsWindow(window)) ::KillTimer(window, TimerId);
    m_nPressed = FALSE;
    if (m_pParent == bar) {
        // A button hidden by the scrolling that was still selected leaves the bar with no
        // selection.
        if (!IsVisible() && bar->GetSelected() == m_nIndex) bar->SetSelected(-1);
        RedrawParent(FALSE);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// The bar part

CTKRibbonScrollableBar::CTKRibbonScrollableBar()
    : m_pCommandBar(nullptr), m_pControlScrollLeft(nullptr), m_pControlScrollRight(nullptr),
      m_pHighlightedGroup(nullptr)
{
}

CTKRibbonScrollableBar::~CTKRibbonScrollableBar()
{
    ReleaseScrollButtons();
}

void CTKRibbonScrollableBar::CreateScrollButtons()
{
    CTKControls* controls = m_pCommandBar ? m_pCommandBar->GetControls() : nullptr;
    // Does nothing without the command bar's controls or when the buttons already exist.
    if (!controls || m_pControlScrollLeft) return;
    m_pControlScrollRight = new CControlGroupsScroll(FALSE);
    controls->AddWithId(m_pControlScrollRight, 0, nullptr, -1, TRUE);
    // The mixin's own reference, released in ReleaseScrollButtons.
    m_pControlScrollRight->InternalAddRef();
    m_pControlScrollLeft = new CControlGroupsScroll(TRUE);
    controls->AddWithId(m_pControlScrollLeft, 0, nullptr, -1, TRUE);
    m_pControlScrollLeft->InternalAddRef();
    // Both buttons start hidden.
    ShowScrollButtons(FALSE, FALSE);
}

void CTKRibbonScrollableBar::ReleaseScrollButtons()
{
    for (CControlGroupsScroll** button : {&m_pControlScrollLeft, &m_pControlScrollRight}) {
        if (*button) (*button)->InternalRelease();
        *button = nullptr;
    }
}

void CTKRibbonScrollableBar::ShowScrollButtons(BOOL left, BOOL right)
{
    if (!m_pControlScrollLeft || !m_pControlScrollRight) return;
    const CRect groups = GetGroupsRect();
    const int w = ScrollButtonWidth;
    struct End {
        CControlGroupsScroll* button;
        BOOL shown;
        CRect rect;
    } ends[] = {
        {m_pControlScrollLeft, left, CRect(groups.left - 1, groups.top, groups.left + w, groups.bottom)},
        {m_pControlScrollRight, right, CRect(groups.right - w, groups.top, groups.right + 1, groups.bottom)},
    };
    for (const End& end : ends) {
        // A button taken out of the bar is the bar's no more.
        if (end.button->m_pParent != m_pCommandBar) continue;
        if (end.shown) {
            end.button->m_dwHideFlags &= ~static_cast<DWORD>(tkhfScroll);
            end.button->SetRect(end.rect);
        } else {
            // A hidden button keeps its last rectangle.
            end.button->m_dwHideFlags |= tkhfScroll;
        }
    }
}

BOOL CTKRibbonScrollableBar::IsScrollButtonShown() const
{
    return (m_pControlScrollLeft && m_pControlScrollLeft->IsVisible()) ||
           (m_pControlScrollRight && m_pControlScrollRight->IsVisible());
}

BOOL CTKRibbonScrollableBar::ScrollGroups(CTKRibbonGroups* groups, BOOL scrollLeft)
{
    if (!groups) return FALSE;
    const int applied = groups->m_nScrollPos;
    // Scrolling left clamps at zero, so at position 0 nothing changes and FALSE is returned;
    // scrolling right has no upper bound here.
    const int offset = scrollLeft ? std::max(0, applied - ScrollStep) : applied + ScrollStep;
    if (offset == applied) return FALSE;
    groups->m_nScrollPos = offset;
    return TRUE;
}

void CTKRibbonScrollableBar::EnsureRectVisible(CTKRibbonGroups* groups, CRect rect)
{
    if (!groups || !m_pCommandBar) return;
    const CRect row = GetGroupsRect();
    const int before = groups->m_nScrollPos;
    int offset = before;
    // A rectangle under the visible left button scrolls back by the amount it sits inside that
    // button; for example, position 100 and rect.left 10 give 100 + 10 - ScrollButtonWidth, never
    // below zero.
    if (rect.left < ScrollButtonWidth && m_pControlScrollLeft && m_pControlScrollLeft->IsVisible())
        offset = std::max<int>(0, offset + rect.left - ScrollButtonWidth);
    else if (rect.right > row.right && m_pControlScrollRight && m_pControlScrollRight->IsVisible())
        offset = std::max<int>(0, offset + row.left + rect.right - row.right + ScrollButtonWidth);
    if (offset == before) return;
    groups->m_nScrollPos = offset;
    // The new position takes effect through the bar's layout.
    RelayoutGroups();
}

void CTKRibbonScrollableBar::RelayoutGroups()
{
    if (m_pCommandBar) m_pCommandBar->OnRecalcLayout();
}

void CTKRibbonScrollableBar::SetHighlightedGroup(CTKRibbonGroup* group)
{
    if (group == m_pHighlightedGroup) return;
    CTKCommandBar* bar = m_pCommandBar;
    // The rectangles of both the old and the new group are redrawn, so the highlight moves between
    // them.
    if (m_pHighlightedGroup && bar) {
        const CRect old = m_pHighlightedGroup->GetRect();
        bar->Redraw(&old, FALSE);
    }
    m_pHighlightedGroup = group;
    if (group && bar) {
        const CRect now = group->GetRect();
        bar->Redraw(&now, FALSE);
    }
}

void CTKRibbonScrollableBar::UpdateHotGroup(CPoint point, CTKRibbonGroup* group)
{
    CTKCommandBar* bar = m_pCommandBar;
    if (!bar || !bar->GetSafeHwnd()) return;
    CTKPaintManager* paint = bar->GetPaintManager();
    CTKRibbonPaintManager* ribbon = paint ? paint->GetRibbonPaintManager() : nullptr;
    CWnd* site = bar->GetSite();
    const HWND frame = site && site->GetSafeHwnd() ? ::GetAncestor(site->GetSafeHwnd(), GA_ROOT) : nullptr;
    // Groups are hot-tracked only when the ribbon paint manager enables it, the top-level window
    // is active, the mouse is not locked and no popup is open.
    const BOOL free = ribbon && ribbon->m_bHotTrackingGroups && frame && ::GetActiveWindow() == frame &&
                      !bar->IsMouseLocked() && bar->GetPopuped() == -1;
    // A group passed in is used as given; otherwise the point is hit-tested.
    CTKRibbonGroup* hot = free ? (group ? group : HitTestGroup(point)) : nullptr;
    if (hot == m_pHighlightedGroup) return;
    SetHighlightedGroup(hot);
    // A mouse-leave notice is requested, so the highlight can be cleared when the mouse leaves the
    // bar.
    if (CTKMouseManager* mouse = bar->GetThreadMouseManager()) mouse->TrackMouseLeave(bar->GetSafeHwnd());
}

// ---------------------------------------------------------------------------
// Keyboard moves by place

namespace {

// Two spans [a0, a1) and [b0, b1) meet, one pixel of slack before each.
BOOL Overlap(int a0, int a1, int b0, int b1)
{
    // Example: [0, 10) and [10, 20) do not meet, while [0, 10) and [9, 20) do.
    return (b0 >= a0 - 1 && b0 < a1) || (a0 >= b0 - 1 && a0 < b1);
}

}  // namespace

BOOL CTKRibbonScrollableBar::NavigateSpatially(UINT code)
{
    CTKCommandBar* bar = m_pCommandBar;
    if (!bar) return FALSE;
    const int selected = bar->GetSelected();
    CTKControl* current = bar->GetControl(selected);
    if (!current) return FALSE;
    TKHoldReference hold(bar);

    // Execute opens a popup-type control's popup; any other control is selected and clicked.
    if (code == tknkExecute || code == tknkSystemMenu) {
        TKHoldReference holdControl(current);
        const BOOL popup = current->m_nType >= tkctPopup && current->m_nType <= tkctSplitButtonPopup;
        if (popup) return bar->SetPopupedControl(selected, TRUE);
        current->SetSelected(2);
        current->OnClick(TRUE);
        return TRUE;
    }
    const BOOL up = code == tknkClosePopup, down = code == tknkOpenPopup;
    const BOOL left = code == tknkLeft, right = code == tknkRight;
    // Other keys are left to the caller.
    if (!up && !down && !left && !right) return FALSE;

    auto* ribbon = DYNAMIC_DOWNCAST(CTKRibbonBar, bar);
    CRect client;
    if (bar->GetSafeHwnd()) bar->GetClientRect(&client);
    // The rectangle a control counts with.
    auto place = [&](CTKControl* control) {
        CRect rect = control->GetRect();
        CTKRibbonGroup* group = control->m_pRibbonGroup;
        // A group's option button counts as its whole group, shrunk by four pixels on each side.
        if (group && control == static_cast<CTKControl*>(group->GetControlGroupOption())) {
            rect = group->GetRect();
            rect.DeflateRect(4, 4);
        }
        // For up and down, the quick-access control stretches to the client's right edge, so
        // controls anywhere to its right line up with it.
        if ((up || down) && ribbon && !group && control == ribbon->m_pControlQuickAccess)
            rect.right = std::max(rect.right, client.right);
        return rect;
    };
    CRect from = place(current);
    // Moving up from the tab control starts from the selected tab's rectangle.
    if (up && ribbon && current == ribbon->m_pControlTab) {
        if (CTKTabManagerItem* tab = ribbon->GetSelectedTab()) from = tab->GetRect();
    }

    // The best candidate: the largest edge value, ties by the smaller
    // distance between centres.
    struct Pick {
        int index = -1, edge = 0, distance = INT_MAX;
        void Offer(int i, int e, int d)
        {
            // The first offer is always taken.
            if (index < 0 || e > edge || (e == edge && d < distance)) {
                index = i;
                edge = e;
                distance = d;
            }
        }
    } ahead, wrap;
    for (int i = 0; i < bar->GetControlCount(); ++i) {
        CTKControl* control = bar->GetControl(i);
        // Skips the current control, controls that IsVisible(tkhfScroll) rejects and controls that
        // skip focus.
        if (i == selected || !control->IsVisible(tkhfScroll) || (control->GetFlags() & tkcfSkipFocus)) continue;
        const CRect rect = place(control);
        if (left || right) {
            if (!Overlap(from.top, from.bottom, rect.top, rect.bottom)) continue;
            // Right: the smallest left edge at or after the current right
            // edge; left: the largest right edge at or before its left.
            // Without one, the same over the whole row (the wrap).
            const int edge = right ? -rect.left : rect.right;
            const int distance = std::abs(rect.CenterPoint().y - from.CenterPoint().y);
            // Example: moving right from a right edge of 50, candidates with left edges 60 and 80
            // give edges -60 and -80, so the one at 60 wins.
            if (right ? rect.left >= from.right : rect.right <= from.left) ahead.Offer(i, edge, distance);
            wrap.Offer(i, edge, distance);
        } else {
            // Up and down do not wrap.
            if (!Overlap(from.left, from.right, rect.left, rect.right)) continue;
            // Moving down needs a top at or below the current bottom, and moving up needs a bottom
            // at or above the current top.
            if (down ? rect.top < from.bottom : rect.bottom > from.top) continue;
            ahead.Offer(i, down ? -rect.top : rect.bottom, std::abs(rect.CenterPoint().x - from.CenterPoint().x));
        }
    }
    // A candidate ahead wins over one found by wrapping; only left and right moves fill the wrap
    // choice.
    const int best = ahead.index >= 0 ? ahead.index : wrap.index;
    if (best < 0) return FALSE;
    bar->SetSelected(best, right || down ? 2 : 3);
    return TRUE;
}
