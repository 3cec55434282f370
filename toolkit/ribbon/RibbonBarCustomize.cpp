// Customising the ribbon: where a dragged control may go (never among the
// system button and the quick-access commands; into a group, or at the end
// of a group over its empty space) and the drop that inserts its copy.
#include "toolkit/ribbon/RibbonBar.h"

#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroupOption.h"

#include <cstdlib>

namespace {

const int kMarkerWidth = 6;

}  // namespace

void CTKRibbonBar::FindInsertPosition(CTKControl* control, CPoint point, CRect& marker, int& index, BOOL& after)
{
    CTKControl* under = m_pControls->HitTest(point);
    CTKRibbonGroup* group = HitTestGroup(point);
    if (group && (!under || under->m_pRibbonGroup != group)) {
        // Empty group space: at the end of the group's controls.
        const CRect r = group->GetRect();
        marker.SetRect(r.left + 2, r.top + 2, r.left + 8, r.top + 22);
        m_bMarkerHorizontal = FALSE;
        CTKControl* option = group->GetControlGroupOption();
        index = option && GetControl(option->m_nIndex) == option ? option->m_nIndex : GetControlCount();
        after = FALSE;
        return;
    }
    if (under && under->IsVisible() && under->IsCustomizeMovable()) {
        // The rows of the ribbon are not the tool bar's: the control under
        // the point decides, by the half it is dropped on.
        const CRect r = under->GetRect();
        after = r.CenterPoint().x < point.x;
        marker = after ? CRect(r.right - kMarkerWidth, r.top, r.right, r.bottom)
                       : CRect(r.left, r.top, r.left + kMarkerWidth, r.bottom);
        m_bMarkerHorizontal = FALSE;
        index = under->m_nIndex;
        if (under == control) marker.SetRectEmpty();
    } else {
        CTKMenuBar::FindInsertPosition(control, point, marker, index, after);
    }
    CTKControl* found = GetControl(index);
    if (found && (found == m_pControlSystemButton || IsQuickAccessControl(found))) {
        index = -1;
        marker.SetRectEmpty();
    }
}

void CTKRibbonBar::OnCustomizeDrop(CTKControl* control, DROPEFFECT& effect, CPoint point, CPoint start)
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (!manager || !control || !IsCustomizeMode()) return;
    TKHoldReference hold(this);
    CRect marker;
    int index = -1;
    BOOL after = FALSE;
    FindInsertPosition(control, point, marker, index, after);
    CTKControl* found = GetControl(index);
    if (found && found == control) {
        if (std::abs(point.x - start.x) > 4 || std::abs(point.y - start.y) > 4)
            control->SetBeginGroup(after && control->m_nIndex > 0);
        effect = 5;
    } else if (index != -1) {
        if (after) ++index;
        SetPopupedControl(-1);
        SetSelected(-1);
        CTKControl* atInsert = GetControl(index);
        // The group the drop lies in: the found control's, or the group
        // whose empty space it is.
        CTKRibbonGroup* group = found ? found->m_pRibbonGroup : HitTestGroup(point);
        CTKControl* copy = nullptr;
        if (group) {
            const int at = atInsert && atInsert->m_pRibbonGroup == group ? group->IndexOf(atInsert) : group->GetCount();
            copy = group->Add(control, at);
        } else {
            copy = m_pControls->AddClone(control, index);
        }
        if (copy) {
            if (atInsert && atInsert != copy && atInsert->m_bBeginGroup) {
                atInsert->SetBeginGroup(FALSE);
                copy->SetBeginGroup(TRUE);
            }
            CTKControl* before = GetControl(copy->m_nIndex - 1);
            if (before && before == m_pControlTab) copy->SetFlags(copy->GetFlags() | tkcfRightAlign);
            manager->SetDragControl(copy);
        }
    }
    OnRecalcLayout();
    m_rcMarker.SetRectEmpty();
    Redraw(nullptr, TRUE);
}
