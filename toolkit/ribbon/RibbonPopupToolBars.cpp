/*
 * Two popups that show ribbon content outside the ribbon: one shows a whole tab's groups next to
 * the ribbon's tab row, the other shows a single group. Each constructor makes its own copy of the
 * tab or group from the original's runtime class, makes the popup its parent and the ribbon bar
 * its bar, then copies the content in; the destructor releases that copy. Drawing and layout go
 * through the ribbon paint manager and the copy when both exist, otherwise through the plain popup
 * toolbar. Icon size, button size and keyboard cues come from the ribbon bar when there is one.
 * Moving the mouse updates the hot group, while leaving the window or changing tracking mode
 * clears it.
 */
#include "toolkit/ribbon/RibbonPopupToolBars.h"

#include <algorithm>

#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/themes/PaintManager.h"

namespace {

// What both popups take from their ribbon: a popup of its manager that
// lays its controls in a row and opens nothing by hovering.
void SetUpGroupsPopup(CTKPopupBar* popup, CTKRibbonBar* ribbon)
{
    // Hovering over a control does not open it.
    popup->m_bHoverSelect = FALSE;
    popup->SetFlags(tkbfLargeButtons);
    if (ribbon) popup->SetCommandBarManager(ribbon->GetCommandBarManager());
}

// A null ribbon yields a null paint manager, which sends callers to the plain popup drawing.
CTKRibbonPaintManager* RibbonPaint(const CTKRibbonBar* ribbon)
{
    return ribbon ? ribbon->GetRibbonPaintManager() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The tab popup

IMPLEMENT_DYNAMIC(CTKRibbonTabPopupToolBar, CTKPopupToolBar)

BEGIN_MESSAGE_MAP(CTKRibbonTabPopupToolBar, CTKPopupToolBar)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CTKRibbonTabPopupToolBar::CTKRibbonTabPopupToolBar(CTKRibbonBar* ribbon, CTKRibbonTab* tab)
    : m_pTab(nullptr), m_pRibbonBar(ribbon)
{
    m_pCommandBar = this;
    CreateScrollButtons();
    if (ribbon && tab) {
        // Creating the copy from the tab's own runtime class keeps a derived tab type. If creation
        // fails, m_pTab stays null: the popup draws as a plain popup and CalcDynamicLayout returns
        // 0 x 0.
        m_pTab = static_cast<CTKRibbonTab*>(tab->GetRuntimeClass()->CreateObject());
        if (m_pTab) {
            m_pTab->m_pParent = this;
            m_pTab->m_pRibbonBar = ribbon;
            m_pTab->Copy(tab);
            m_pTab->GetGroups()->Copy(tab->GetGroups());
            // The copy keeps the original tab's rectangle in ribbon client coordinates;
            // CalcDynamicLayout converts it to screen coordinates to find the monitor.
            m_pTab->SetRect(tab->GetRect());
        }
    }
    SetUpGroupsPopup(this, ribbon);
}

CTKRibbonTabPopupToolBar::~CTKRibbonTabPopupToolBar()
{
    // The highlighted group can be a group of the copy, so it is cleared before the copy is
    // released.
    m_pHighlightedGroup = nullptr;
    if (m_pTab) m_pTab->InternalRelease();
    m_pTab = nullptr;
}

BOOL CTKRibbonTabPopupToolBar::SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard)
{
    SetHighlightedGroup(nullptr);
    return CTKPopupToolBar::SetTrackingMode(mode, selectFirst, keyboard);
}

CSize CTKRibbonTabPopupToolBar::GetIconSize() const
{
    return m_pRibbonBar ? m_pRibbonBar->GetIconSize() : CTKPopupToolBar::GetIconSize();
}

CSize CTKRibbonTabPopupToolBar::GetButtonSize() const
{
    return m_pRibbonBar ? m_pRibbonBar->GetButtonSize() : CTKPopupToolBar::GetButtonSize();
}

BOOL CTKRibbonTabPopupToolBar::IsKeyboardCuesVisible() const
{
    return m_pRibbonBar ? m_pRibbonBar->IsKeyboardCuesVisible() : CTKPopupToolBar::IsKeyboardCuesVisible();
}

void CTKRibbonTabPopupToolBar::DrawCommandBar(CDC* dc, CRect clip)
{
    CTKRibbonPaintManager* ribbon = RibbonPaint(m_pRibbonBar);
    if (!ribbon || !m_pTab) {
        CTKPopupToolBar::DrawCommandBar(dc, clip);
        return;
    }
    // The popup background is filled first and the groups area over it, with the tab so a
    // contextual tab gets its colour.
    ribbon->FillTabPopupToolBar(dc, this);
    ribbon->FillGroupsArea(dc, m_pTab, m_rcGroups);
    CTKRibbonGroups* groups = m_pTab->GetGroups();
    CRect meet;
    for (int i = 0; i < groups->GetCount(); ++i) {
        CTKRibbonGroup* group = groups->GetAt(i);
        // Only visible groups that meet the clip rectangle are drawn.
        if (group->IsVisible() && meet.IntersectRect(group->GetRect(), clip)) group->Draw(dc, clip);
    }
    // The scroll buttons are drawn last, on top of the groups.
    for (CTKControl* button : {static_cast<CTKControl*>(m_pControlScrollLeft),
                               static_cast<CTKControl*>(m_pControlScrollRight)})
        if (button && button->IsVisible()) button->Draw(dc);
}

void CTKRibbonTabPopupToolBar::EnsureVisible(CTKControl* control)
{
    // Scrolling applies only to controls inside a ribbon group, and only while scroll buttons are
    // shown.
    if (m_pTab && control && control->m_pRibbonGroup && IsScrollButtonShown())
        EnsureRectVisible(m_pTab->GetGroups(), control->GetRect());
}

CSize CTKRibbonTabPopupToolBar::CalcDynamicLayout(int, DWORD)
{
    if (!m_pRibbonBar || !m_pTab || !m_pRibbonBar->GetSafeHwnd()) return CSize(0, 0);
    CRect ribbonRect, tabRow = m_pRibbonBar->GetTabControlRect(), tabRect = m_pTab->GetRect();
    m_pRibbonBar->GetWindowRect(&ribbonRect);
    m_pRibbonBar->ClientToScreen(&tabRow);
    m_pRibbonBar->ClientToScreen(&tabRect);
    const CRect work = GetMultiMonitorApi()->GetWorkAreaFromRect(&tabRect);

    // The popup spans the ribbon's width, clipped to the work area. With the ribbon at x -10 and
    // 1000 wide on a work area from 0 to 800, the left clip gives x 0 and width 990, and the right
    // clip gives 796.
    int x = ribbonRect.left, width = ribbonRect.Width();
    if (work.left > x) {
        width -= work.left - x;
        x = work.left;
    }
    if (x + width > work.right - 4) width = work.right - 4 - x;
    // The width never goes below 0, even when the clips overlap.
    width = std::max(width, 0);
    const int height = m_pRibbonBar->GetGroupsHeight();
    int y = tabRow.bottom;
    // When the groups do not fit below the tab row, the popup opens above it.
    if (y + height > work.bottom) y = tabRow.top - height;
    m_ptPopup = CPoint(x, y);
    // The groups area is in client coordinates, starting at the popup's corner.
    m_rcGroups.SetRect(0, 0, width, height);

    CClientDC client(this);
    CTKFontDC font(&client, GetPaintManager()->GetCommandBarFont(this));
    m_pTab->GetGroups()->Reposition(&client, width, CRect(4, 3, 6, 3));
    return CSize(width, height);
}

CRect CTKRibbonTabPopupToolBar::CalcPopupRect(int x, int y, int cx, int cy)
{
    // No further adjustment is made; CalcDynamicLayout has already placed the popup inside the
    // work area.
    return CRect(x, y, x + cx, y + cy);
}

BOOL CTKRibbonTabPopupToolBar::HandleNavigationKey(UINT code)
{
    // The hold keeps the popup alive while a key closes it.
    TKHoldReference hold(this);
    if (code == tknkEscape && m_pRibbonBar && m_pRibbonBar->m_nSelectionMethod == 0) {
        // Tracking the mouse: Escape closes the whole chain.
        if (CTKMouseManager* mouse = GetThreadMouseManager()) mouse->SendTrackLostRecurse();
        return TRUE;
    }
    // Spatial navigation is tried before the base class's key handling.
    if (NavigateSpatially(code)) return TRUE;
    return CTKPopupToolBar::HandleNavigationKey(code);
}

void CTKRibbonTabPopupToolBar::OnScroll(BOOL scrollLeft)
{
    if (!m_pTab) return;
    // Selection and keyboard tips are dropped before scrolling because the controls move.
    SetSelected(-1);
    HideKeyboardTips();
    // The layout is redone only when the groups actually scrolled.
    if (ScrollGroups(m_pTab->GetGroups(), scrollLeft)) RelayoutGroups();
}

void CTKRibbonTabPopupToolBar::RelayoutGroups()
{
    CalcDynamicLayout(0, 0);
    Redraw(nullptr, FALSE);
}

CTKRibbonGroup* CTKRibbonTabPopupToolBar::HitTestGroup(CPoint point) const
{
    // A point outside the groups area hits no group.
    if (!m_pTab || !m_rcGroups.PtInRect(point)) return nullptr;
    return m_pTab->GetGroups()->HitTest(point);
}

void CTKRibbonTabPopupToolBar::OnMouseMove(UINT flags, CPoint point)
{
    CTKPopupToolBar::OnMouseMove(flags, point);
    UpdateHotGroup(point);
}

void CTKRibbonTabPopupToolBar::OnMouseLeave()
{
    CTKPopupToolBar::OnMouseLeave();
    SetHighlightedGroup(nullptr);
}

// ---------------------------------------------------------------------------
// The group popup

IMPLEMENT_SERIAL(CTKRibbonGroupPopupToolBar, CTKPopupToolBar, VERSIONABLE_SCHEMA | 38)

BEGIN_MESSAGE_MAP(CTKRibbonGroupPopupToolBar, CTKPopupToolBar)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CTKRibbonGroupPopupToolBar::CTKRibbonGroupPopupToolBar(CTKRibbonGroup* group)
    : m_pGroupCopy(nullptr), m_pRibbonBar(group ? group->GetRibbonBar() : nullptr), m_pGroup(group)
{
    m_pCommandBar = this;
    if (group && m_pRibbonBar) {
        m_pGroupCopy = static_cast<CTKRibbonGroup*>(group->GetRuntimeClass()->CreateObject());
        if (m_pGroupCopy) {
            m_pGroupCopy->m_pParent = this;
            m_pGroupCopy->m_pRibbonBar = m_pRibbonBar;
            // OnGroupAdded runs before Copy; the destructor pairs it with OnGroupRemoved before
            // the release.
            m_pGroupCopy->OnGroupAdded();
            m_pGroupCopy->Copy(group);
        }
    }
    CTKRibbonPaintManager* ribbon = RibbonPaint(m_pRibbonBar);
    // The bottom border leaves room for the group caption band: a caption height of 17 gives 18.
    // 17 is used when there is no paint manager.
    m_rcBorders.SetRect(2, 2, 3, (ribbon ? ribbon->m_nGroupCaptionHeight : 17) + 1);
    SetUpGroupsPopup(this, m_pRibbonBar);
}

CTKRibbonGroupPopupToolBar::~CTKRibbonGroupPopupToolBar()
{
    m_pHighlightedGroup = nullptr;
    if (m_pGroupCopy) {
        m_pGroupCopy->OnGroupRemoved();
        m_pGroupCopy->InternalRelease();
    }
    m_pGroupCopy = nullptr;
}

// Detaches the popup from the original group and the copy from its group collection, then ends
// tracking if the window exists. The hold keeps the popup alive through that.
void CTKRibbonGroupPopupToolBar::ForgetGroup()
{
    TKHoldReference hold(this);
    m_pGroup = nullptr;
    if (m_pGroupCopy) m_pGroupCopy->m_pGroups = nullptr;
    if (GetSafeHwnd()) SetTrackingMode(FALSE);
}

BOOL CTKRibbonGroupPopupToolBar::SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard)
{
    SetHighlightedGroup(nullptr);
    return CTKPopupToolBar::SetTrackingMode(mode, selectFirst, keyboard);
}

CSize CTKRibbonGroupPopupToolBar::GetIconSize() const
{
    return m_pRibbonBar ? m_pRibbonBar->GetIconSize() : CTKPopupToolBar::GetIconSize();
}

CSize CTKRibbonGroupPopupToolBar::GetButtonSize() const
{
    return m_pRibbonBar ? m_pRibbonBar->GetButtonSize() : CTKPopupToolBar::GetButtonSize();
}

BOOL CTKRibbonGroupPopupToolBar::IsKeyboardCuesVisible() const
{
    return m_pRibbonBar ? m_pRibbonBar->IsKeyboardCuesVisible() : CTKPopupToolBar::IsKeyboardCuesVisible();
}

void CTKRibbonGroupPopupToolBar::DrawCommandBar(CDC* dc, CRect clip)
{
    CTKRibbonPaintManager* ribbon = RibbonPaint(m_pRibbonBar);
    if (!ribbon || !m_pGroupCopy) {
        CTKPopupToolBar::DrawCommandBar(dc, clip);
        return;
    }
    ribbon->FillGroupPopupBar(dc, this, m_pGroupCopy);
    m_pGroupCopy->Draw(dc, clip);
}

CSize CTKRibbonGroupPopupToolBar::CalcDynamicLayout(int length, DWORD mode)
{
    if (!m_pGroupCopy || !m_pRibbonBar) return CTKPopupToolBar::CalcDynamicLayout(length, mode);
    CClientDC client(this);
    CTKFontDC font(&client, GetPaintManager()->GetCommandBarFont(this));
    // BeginLayout opens the layout pass, the width is measured, the group is positioned at that
    // width, and EndLayout closes the pass.
    m_pGroupCopy->BeginLayout(&client);
    const int width = m_pGroupCopy->MeasureWidth(&client);
    m_pGroupCopy->Position(width, 0, 0);
    m_pGroupCopy->EndLayout();
    // The width adds the left and right borders; the height is the ribbon's groups height less 7,
    // so 92 gives 85.
    return CSize(width + m_rcBorders.left + m_rcBorders.right, m_pRibbonBar->GetGroupsHeight() - 7);
}

BOOL CTKRibbonGroupPopupToolBar::HandleNavigationKey(UINT code)
{
    TKHoldReference hold(this);
    if (NavigateSpatially(code)) return TRUE;
    return CTKPopupToolBar::HandleNavigationKey(code);
}

CTKCommandBar* CTKRibbonGroupPopupToolBar::Clone(BOOL recursive)
{
    // A popup built with the default constructor has no group copy or ribbon of its own; Copy
    // supplies its content.
    auto* clone = new CTKRibbonGroupPopupToolBar();
    clone->SetCommandBarManager(GetCommandBarManager());
    clone->Copy(this, recursive);
    return clone;
}

CRect CTKRibbonGroupPopupToolBar::GetGroupsRect() const
{
    CRect client(0, 0, 0, 0);
    // Without a window the groups rectangle is empty.
    if (GetSafeHwnd()) GetClientRect(&client);
    return client;
}

CTKRibbonGroup* CTKRibbonGroupPopupToolBar::HitTestGroup(CPoint point) const
{
    // Only the copied group can be hit.
    return m_pGroupCopy && m_pGroupCopy->GetRect().PtInRect(point) ? m_pGroupCopy : nullptr;
}

void CTKRibbonGroupPopupToolBar::OnMouseMove(UINT flags, CPoint point)
{
    CTKPopupToolBar::OnMouseMove(flags, point);
    UpdateHotGroup(point, m_pGroupCopy);
}

void CTKRibbonGroupPopupToolBar::OnMouseLeave()
{
    CTKPopupToolBar::OnMouseLeave();
    SetHighlightedGroup(nullptr);
}
