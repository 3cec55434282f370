// A bar as the target of a control dragged while the user customises the
// bars: where the control would go, the insertion marker, and the drop.
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/Controls.h"

#include <cstdlib>

namespace {

// Thickness in pixels of the insertion strip; it lies just past a control's edge when there is a
// gap to use, else just inside that edge.
const int kMarkerWidth = 6;

}  // namespace

// Of the visible, movable controls in the row or column the point reaches, picks the one whose
// centre is nearest along the bar's axis, and answers its m_nIndex and whether the point lies past
// that centre; with no candidate, index is -1, after is TRUE and the marker is a strip at the
// client's left edge (none on a ribbon bar).
void CTKCommandBar::FindInsertPosition(CTKControl* control, CPoint point, CRect& marker, int& index, BOOL& after)
{
    // Controls stack along y on bars docked left or right and on popups, so distances and markers
    // use y there and x elsewhere.
    const BOOL vertical = m_barPosition == tkbpLeft || m_barPosition == tkbpRight || m_barType == tkbtPopup;
    BOOL haveBest = FALSE;
    int best = 0;
    CTKControl* candidate = nullptr;
    marker.SetRectEmpty();
    after = FALSE;
    const int count = GetControlCount();
    for (int i = 0; i < count; ++i) {
        CTKControl* c = GetControl(i);
        if (!c->IsVisible() || !c->IsCustomizeMovable()) continue;
        const CRect r = c->GetRect();
        // On a multi-column bar only controls whose row band (or column band, when vertical)
        // contains the point are weighed.
        if (m_bMultiColumn) {
            if (!vertical && (point.y < r.top || point.y >= r.bottom)) continue;
            if (vertical && (point.x < r.left || point.x >= r.right)) continue;
        } else if (c->m_bRowStart) {
            // Rows run down; columns of a vertical bar run right to left.
            if (!vertical && point.y < r.top) break;
            if (vertical && point.x > r.right) break;
            // Each new row drops the previous row's pick, so the last row the point has reached
            // wins; e.g. rows starting at y 0 and y 22 with the point at y 30 leave the best from
            // the second row.
            haveBest = FALSE;
        }
        // The neighbour decides whether an after-marker can sit in the gap past the control or
        // must stay inside its far edge.
        CTKControl* next = GetControl(i + 1);
        const int distance = vertical ? std::abs(r.CenterPoint().y - point.y) : std::abs(r.CenterPoint().x - point.x);
        // Only a strictly smaller distance replaces the pick, so on a tie the earlier control
        // keeps it.
        if (haveBest && distance >= best) continue;
        haveBest = TRUE;
        best = distance;
        candidate = c;
        if (vertical) {
            after = r.CenterPoint().y < point.y;
            if (!after) marker = CRect(r.left, r.top, r.right, r.top + kMarkerWidth);
            else if (next && !next->m_bBeginGroup) marker = CRect(r.left, r.bottom, r.right, r.bottom + kMarkerWidth);
            else marker = CRect(r.left, r.bottom - kMarkerWidth, r.right, r.bottom);
        } else {
            // E.g. a control spanning x 10 to 34 has centre 22; a point at x 30 gives after TRUE
            // and a marker from 34 to 40 when the next control continues the group and row, else
            // from 28 to 34.
            after = r.CenterPoint().x < point.x;
            if (!after) marker = CRect(r.left, r.top, r.left + kMarkerWidth, r.bottom);
            else if (next && !next->m_bBeginGroup && !next->m_bRowStart)
                marker = CRect(r.right, r.top, r.right + kMarkerWidth, r.bottom);
            else marker = CRect(r.right - kMarkerWidth, r.top, r.right, r.bottom);
        }
        // A vertical bar's marker is a horizontal strip.
        m_bMarkerHorizontal = vertical;
    }
    if (candidate) {
        index = candidate->m_nIndex;
        // Dropping the dragged control beside itself would not move it, so no marker is shown.
        if (candidate == control) marker.SetRectEmpty();
        return;
    }
    index = -1;
    after = TRUE;
    m_bMarkerHorizontal = FALSE;
    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    if (!IsRibbonBar()) marker = CRect(client.left + 2, client.top + 2, client.left + 8, client.bottom - 2);
}

DROPEFFECT CTKCommandBar::OnCustomizeDragEnter(CTKControl* control, CPoint point)
{
    // Starts from an empty marker so that the first drag-over paints only the new one.
    m_rcMarker.SetRectEmpty();
    return OnCustomizeDragOver(control, point);
}

void CTKCommandBar::OnCustomizeDragLeave()
{
    // Repaints only if a marker was showing.
    if (m_rcMarker.IsRectEmpty()) return;
    m_rcMarker.SetRectEmpty();
    Redraw(nullptr, TRUE);
}

DROPEFFECT CTKCommandBar::OnCustomizeDragOver(CTKControl* control, CPoint point)
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    // A bar with no manager, not customisable, not created or hidden takes no drop.
    if (!manager || !IsCustomizable() || !m_hWnd || !(GetStyle() & WS_VISIBLE)) return DROPEFFECT_NONE;
    CRect marker;
    int index = -1;
    BOOL after = FALSE;
    FindInsertPosition(control, point, marker, index, after);
    // The effect starts with every bit set; the control under the point and the dragged control's
    // check may change it.
    DROPEFFECT effect = static_cast<DROPEFFECT>(-1);
    if (CTKControl* under = m_pControls->HitTest(point)) {
        // On a top-level bar, hovering any control other than the one whose popup is open closes
        // the tracked popups.
        if (!GetParentCommandBar() && m_nPopuped != under->m_nIndex) manager->CloseTrackedPopups();
        under->OnCustomizeDragOver(control, point, effect);
    }
    // The dragged control can refuse this bar or point; the marker is then removed.
    if (control && !control->IsCustomizeDragOverAvail(this, point, effect)) {
        if (!m_rcMarker.IsRectEmpty()) OnCustomizeDragLeave();
        return DROPEFFECT_NONE;
    }
    m_rcMarker = marker;
    Redraw(nullptr, TRUE);
    return effect;
}

void CTKCommandBar::OnCustomizeDrop(CTKControl* control, DROPEFFECT& effect, CPoint point, CPoint start)
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (!manager || !control) return;
    CRect marker;
    int index = -1;
    BOOL after = FALSE;
    FindInsertPosition(control, point, marker, index, after);
    // The control now at the insertion index; a move happens unless it is the dropped control
    // itself.
    CTKControl* found = GetControl(index);
    if (index == -1 || found != control) {
        // E.g. the nearest control at index 3 with the point past its centre puts the clone at
        // index 4.
        if (after) ++index;
        // Popup and selection are cleared before the insert shifts the controls' indexes.
        SetPopupedControl(-1);
        SetSelected(-1);
        // A drop before a group's first control joins the group in front.
        BOOL group = FALSE;
        if (!after && found && found->m_bBeginGroup) {
            found->SetBeginGroup(FALSE);
            group = TRUE;
        }
        // The inserted clone becomes the manager's drag control.
        if (CTKControl* copy = m_pControls->AddClone(control, index)) {
            if (group) copy->SetBeginGroup(TRUE);
            manager->SetDragControl(copy);
        }
    } else {
        // Dropping a control on itself after more than 4 pixels of movement on either axis sets a
        // group break before it when dropped past its centre, except for the first control, and
        // clears the break otherwise.
        if (std::abs(point.x - start.x) > 4 || std::abs(point.y - start.y) > 4)
            control->SetBeginGroup(after && control->m_nIndex > 0);
        effect = 5;
    }
    // Re-lays the controls before the marker is cleared and the bar repainted.
    OnRecalcLayout();
    m_rcMarker.SetRectEmpty();
    Redraw(nullptr, TRUE);
}
