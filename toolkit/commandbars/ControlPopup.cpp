/*
 * A control that holds a counted reference to a command bar and opens that bar as its popup.
 * SetCommandBar keeps the reference count; OnSetPopup opens the bar through Popup or closes its
 * tracking, and UpdateShadow places a shadow for the control next to the popup window. Clicks,
 * hover, selection and the keyboard go through the parent's SetPopupedControl. Split-button popups
 * separate their command part from the drop part with the paint manager's
 * GetSplitButtonCommandRect and record which part the mouse is over as selection 4 or 5. LeadsTo
 * and IsPopupAncestorOf walk nested sub-menus so that customising never drops a popup inside
 * itself.
 */
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/themes/PaintManager.h"

IMPLEMENT_SERIAL(CTKControlPopup, CTKControlButton, VERSIONABLE_SCHEMA | 38)

CTKControlPopup::CTKControlPopup()
    : m_bPopuped(FALSE), m_pCommandBar(nullptr), m_nCommandBarId(0), m_bShowShadow(TRUE)
{
    m_nType = tkctPopup;
}

CTKControlPopup::~CTKControlPopup()
{
    // Releases the held bar, if any.
    SetCommandBar(nullptr);
}

CTKControlPopup* CTKControlPopup::CreateControlPopup(int type)
{
    auto* popup = new CTKControlPopup;
    // Types outside tkctPopup to tkctSplitButtonPopup are ignored and the control stays tkctPopup.
    if (type >= tkctPopup && type <= tkctSplitButtonPopup) popup->m_nType = type;
    return popup;
}

void CTKControlPopup::SetCommandBar(CTKCommandBar* bar)
{
    // Setting the same bar again leaves the reference count alone.
    if (bar == m_pCommandBar) return;
    // The new bar is held before the old one goes: it may be the same object
    // reached another way, held only by this control.
    if (bar) bar->InternalAddRef();
    CTKCommandBar* old = m_pCommandBar;
    m_pCommandBar = bar;
    if (old) old->InternalRelease();
}

BOOL CTKControlPopup::Compare(CTKControl* other)
{
    if (!CTKControlButton::Compare(other) || !other->IsKindOf(RUNTIME_CLASS(CTKControlPopup))) return FALSE;
    CTKCommandBar* mine = m_pCommandBar;
    CTKCommandBar* theirs = static_cast<CTKControlPopup*>(other)->m_pCommandBar;
    // When either side has no bar, the controls count as equal once the base comparison has
    // passed.
    if (mine && theirs) return mine->GetControls()->Compare(theirs->GetControls());
    return TRUE;
}

void CTKControlPopup::Copy(CTKControl* source, BOOL recursive)
{
    if (!source || source == this) return;
    CTKControlButton::Copy(source, recursive);
    if (!source->IsKindOf(RUNTIME_CLASS(CTKControlPopup))) return;
    CTKCommandBar* bar = static_cast<CTKControlPopup*>(source)->m_pCommandBar;
    // A recursive copy clones the bar and drops the clone's own reference after SetCommandBar adds
    // one; a shallow copy shares the source's bar.
    if (recursive && bar) {
        CTKCommandBar* clone = bar->Clone(TRUE);
        SetCommandBar(clone);
        if (clone) clone->InternalRelease();
    } else {
        SetCommandBar(bar);
    }
}

void CTKControlPopup::ActivateFromKeyboard()
{
    // With a bar and a parent, the parent opens it as its popup; otherwise the control executes
    // like a button.
    if (m_pCommandBar && m_pParent) m_pParent->SetPopupedControl(m_nIndex, TRUE);
    else OnExecute();
}

BOOL CTKControlPopup::OnSetPopup(BOOL open)
{
    if (!m_pCommandBar) return FALSE;
    // A split popup whose GetEnabled returns 4 never opens.
    if (m_nType == tkctSplitButtonPopup && GetEnabled() == 4) return FALSE;
    CTKCommandBar* parent = m_pParent;
    if (!parent || !parent->m_hWnd) return FALSE;
    // Keeps this control and its bar referenced while the redraws and the popup run.
    TKHoldReference hold(this);
    CTKCommandBar* bar = m_pCommandBar;
    TKHoldReference holdBar(bar);
    if (!open) {
        m_bPopuped = FALSE;
        // Closing ends the bar's tracking if it is still tracking, then redraws.
        if (bar->m_nTrackingMode) bar->SetTrackingMode(FALSE, TRUE, FALSE);
        RedrawParent(TRUE);
        return TRUE;
    }
    m_bPopuped = TRUE;
    RedrawParent(FALSE);
    // Repaints the site and the parent before the bar opens, so the control is drawn in its new
    // state first.
    if (CWnd* site = parent->GetSite(); site && site->m_hWnd) site->UpdateWindow();
    parent->UpdateWindow();
    // A bar that is already tracking only needs the flag and the redraw.
    if (bar->m_nTrackingMode) return TRUE;
    // When the popup fails, the flag is reset so the control is not drawn as open.
    if (!bar->Popup(this, IsKeyboardState(m_nSelected))) {
        m_bPopuped = FALSE;
        RedrawParent(FALSE);
        return FALSE;
    }
    UpdateShadow();
    return TRUE;
}

void CTKControlPopup::PlacePopupRect(CRect& rect, BOOL vertical)
{
    GetPaintManager()->AdjustExcludeRect(rect, this, vertical);
}

void CTKControlPopup::UpdateShadow()
{
    CTKCommandBar* parent = m_pParent;
    // No shadow for a control without a bar or a shown parent, or in a parent positioned as a
    // popup.
    if (!m_pCommandBar || !parent || !parent->m_hWnd || parent->GetPosition() == tkbpPopup) return;
    if (m_nType < tkctPopup || m_nType > tkctSplitButtonPopup) return;
    if (parent->GetType() == tkbtPopup && parent->GetPosition() == tkbpFloating) return;
    CTKPaintManager* paintManager = GetPaintManager();
    auto* popup = DYNAMIC_DOWNCAST(CTKPopupBar, m_pCommandBar);
    // The paint manager, the popup bar and this control must all allow shadows, and customising
    // suppresses them.
    if (!paintManager || !popup || !popup->m_hWnd || !popup->m_bShowShadow || !m_bShowShadow) return;
    if (!paintManager->m_bShowShadow || IsCustomizeMode()) return;
    CRect rect = m_rcRect;
    // The control's rectangle is turned into screen coordinates before it is passed with the
    // popup's window.
    parent->ClientToScreen(&rect);
    paintManager->m_pShadowManager->SetShadowForRect(rect.left, rect.top, rect.right, rect.bottom, popup->m_hWnd);
}

void CTKControlPopup::OnClick(BOOL keyboard, CPoint point)
{
    if (!GetEnabled()) return;
    CTKCommandBar* parent = m_pParent;
    if (!parent) return;
    TKHoldReference hold(this);
    TKHoldReference holdParent(parent);
    const BOOL customize = IsCustomizeMode();
    if (customize) {
        // While customising, the clicked control becomes the manager's drag control.
        if (CTKCommandBarManager* manager = GetCommandBarManager()) manager->SetDragControl(this);
    }
    // Clicking an open popup in a bar that is not itself a popup ends the parent's tracking, which
    // closes it.
    if (m_bPopuped && parent->GetPosition() != tkbpPopup) {
        parent->SetTrackingMode(FALSE, TRUE, FALSE);
        return;
    }
    if (m_nType == tkctSplitButtonPopup && !customize) {
        const int enabled = GetEnabled();
        // From the keyboard, a split popup opens when GetEnabled returns 5 and executes otherwise.
        if (keyboard) {
            if (enabled == 5) parent->SetPopupedControl(m_nIndex, TRUE);
            else OnExecute();
            return;
        }
        CRect button = GetPaintManager()->GetSplitButtonCommandRect(this);
        if (button.PtInRect(point)) {
            // A click on the command part inside a popup bar stops the hover timer; in other bars
            // it tracks the press unless GetEnabled returns 5.
            if (parent->GetType() == tkbtPopup || parent->IsPopupBar()) {
                if (parent->m_hWnd) parent->KillTimer(CTKCommandBar::HoverTimerId);
            } else if (enabled != 5) {
                TrackPress(button);
            }
            return;
        }
        if (enabled == 4) return;
    }
    // While customising, a bar that cannot be customised is not opened but is still dragged;
    // otherwise a failed open also cancels the drag.
    if (!(customize && m_pCommandBar && !m_pCommandBar->IsCustomizable())) {
        if (!parent->SetPopupedControl(m_nIndex, keyboard)) return;
    }
    if (customize) CustomizeStartDrag(point);
}

void CTKControlPopup::OnLButtonUp(CPoint point)
{
    if (m_nType != tkctSplitButtonPopup || !m_pCommandBar || !m_pParent) return;
    if (m_pParent->GetType() != tkbtPopup && !m_pParent->IsPopupBar()) return;
    if (!GetEnabled() || GetEnabled() == 5) return;
    // Executes only when the release lies left of the drop strip. Example: right edge 200 and
    // strip width 12 execute for x below 188.
    if (point.x + GetPaintManager()->m_nPopupSplitDropWidth < m_rcRect.right) OnExecute();
}

void CTKControlPopup::OnMouseMove(CPoint point)
{
    // An unselected control, where m_nSelected is 0, keeps its state; otherwise 4 means inside the
    // command part and 5 outside.
    if (m_nType != tkctSplitButtonPopup || !GetEnabled() || m_nSelected == 0) return;
    const int selected = GetPaintManager()->GetSplitButtonCommandRect(this).PtInRect(point) ? 4 : 5;
    // Redraws only when the part under the mouse changes.
    if (selected == m_nSelected) return;
    m_nSelected = selected;
    RedrawParent(FALSE);
}

BOOL CTKControlPopup::SetSelected(int selected)
{
    if (!CTKControlButton::SetSelected(selected)) return FALSE;
    CTKCommandBar* parent = m_pParent;
    if (!m_pCommandBar || !parent) return TRUE;
    TKHoldReference hold(this);
    const BOOL enabled = GetEnabled() != 0;
    // For a split popup selected with 1, the cursor position at once picks 4 or 5 through
    // OnMouseMove.
    if (selected == 1 && m_nType == tkctSplitButtonPopup && enabled && parent->m_hWnd) {
        CPoint point;
        ::GetCursorPos(&point);
        parent->ScreenToClient(&point);
        OnMouseMove(point);
    }
    // Plain popups, and controls in popup bars, open when selected while the parent tracks in mode
    // 2 and close when deselected; other types open only on keyboard selection in mode 2.
    if (m_nType == tkctPopup || parent->GetType() == tkbtPopup) {
        if (selected && enabled && parent->m_nTrackingMode == 2 && parent->GetPosition() != tkbpPopup)
            parent->SetPopupedControl(m_nIndex, IsKeyboardState(selected));
        else if (!selected && m_bPopuped)
            parent->SetPopupedControl(-1, FALSE);
    } else if (IsKeyboardState(selected) && enabled && parent->m_nTrackingMode == 2) {
        parent->SetPopupedControl(m_nIndex, TRUE);
    }
    return TRUE;
}

void CTKControlPopup::OnMouseHover()
{
    CTKCommandBar* parent = m_pParent;
    // Hover opens the popup during tracking mode 2 or in a parent positioned as a popup; otherwise
    // the button's hover applies.
    if (m_pCommandBar && parent && GetEnabled() &&
        (parent->m_nTrackingMode == 2 || parent->GetPosition() == tkbpPopup)) {
        parent->SetPopupedControl(m_nIndex, FALSE);
        return;
    }
    CTKControlButton::OnMouseHover();
}

BOOL CTKControlPopup::OnLButtonDblClk(CPoint point)
{
    if (m_nType != tkctPopup && m_nType != tkctButtonPopup) return CTKControlButton::OnLButtonDblClk(point);
    auto* popup = DYNAMIC_DOWNCAST(CTKPopupBar, m_pCommandBar);
    if (!popup) return CTKControlButton::OnLButtonDblClk(point);
    TKHoldReference hold(this);
    TKHoldReference holdPopup(popup);
    // Opens the popup first if needed, and gives up when that fails.
    if (!m_bPopuped) OnLButtonDown(point);
    if (!m_bPopuped) return FALSE;
    // Executes the first visible, enabled default item; failing that, a collapsed bar is expanded.
    for (int i = 0; i < popup->GetControlCount(); ++i) {
        CTKControl* item = popup->GetControl(i);
        if (item->GetDefaultItem() && item->IsVisible() && item->GetEnabled()) {
            TKHoldReference holdItem(item);
            item->OnExecute();
            return TRUE;
        }
    }
    if (popup->m_bCollapsed) {
        ExpandPopupBar();
        return TRUE;
    }
    return FALSE;
}

BOOL CTKControlPopup::LeadsTo(const CTKControlPopup* other, int depth) const
{
    // The depth limit ends the walk when sub-menus share bars in a cycle.
    if (!m_pCommandBar || depth > 32) return FALSE;
    // Two controls sharing one bar count as leading to each other.
    if (other->m_pCommandBar == m_pCommandBar) return TRUE;
    for (int i = 0; i < m_pCommandBar->GetControlCount(); ++i) {
        auto* inner = DYNAMIC_DOWNCAST(CTKControlPopup, m_pCommandBar->GetControl(i));
        if (inner && (inner == other || inner->LeadsTo(other, depth + 1))) return TRUE;
    }
    return FALSE;
}

BOOL CTKControlPopup::IsPopupAncestorOf(CTKControlPopup* other) const
{
    if (!other || other == this) return FALSE;
    // Checks both directions, so either control may be the outer one.
    return LeadsTo(other, 0) || other->LeadsTo(this, 0);
}

BOOL CTKControlPopup::IsCustomizeDragOverAvail(CTKCommandBar* bar, CPoint point, DROPEFFECT& effect)
{
    // A popup cannot be dropped into its own sub-menus.
    for (CTKCommandBar* walk = bar; walk && m_pCommandBar; walk = walk->GetParentCommandBar())
        if (walk == m_pCommandBar) return FALSE;
    return CTKControlButton::IsCustomizeDragOverAvail(bar, point, effect);
}

void CTKControlPopup::OnCustomizeDragOver(CTKControl* dragged, CPoint, DROPEFFECT&)
{
    CTKCommandBar* parent = m_pParent;
    if (!m_pCommandBar || !m_pCommandBar->IsCustomizable() || !parent) return;
    auto* popup = DYNAMIC_DOWNCAST(CTKControlPopup, dragged);
    // Dragging a popup over itself, or over a popup it leads to, closes the parent's open popup
    // and clears the selection instead of opening it.
    if (popup && (popup == this || popup->LeadsTo(this, 0))) {
        parent->SetPopupedControl(-1, FALSE);
        parent->SetSelected(-1, 0);
        return;
    }
    parent->SetPopupedControl(m_nIndex, FALSE);
}

void CTKControlPopup::ExpandPopupBar()
{
    auto* popup = DYNAMIC_DOWNCAST(CTKPopupBar, m_pCommandBar);
    // Only an open plain popup expands its bar.
    if (m_bPopuped && m_nType == tkctPopup && popup) popup->ExpandBar();
}
