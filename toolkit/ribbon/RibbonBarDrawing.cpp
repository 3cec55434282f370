// The ribbon draws itself through the ribbon paint manager: its
// background, the caption it draws for its frame, the selected tab's group
// area, the tab strip, the groups and the loose controls, then the marks of
// customising.
#include "toolkit/ribbon/RibbonBar.h"

#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/themes/PaintManager.h"

namespace {

BOOL Meets(const CRect& rect, const CRect& clip)
{
    CRect common;
    return common.IntersectRect(&rect, &clip);
}

// Two black frames around the control, tab or group being customised.
void FrameCustomized(CDC* dc, CRect rect)
{
    CBrush black;
    black.CreateSolidBrush(RGB(0, 0, 0));
    dc->FrameRect(&rect, &black);
    rect.DeflateRect(1, 1);
    dc->FrameRect(&rect, &black);
}

}  // namespace

void CTKRibbonBar::DrawCommandBar(CDC* dc, CRect clip)
{
    if (!dc) return;
    CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
    if (!ribbon) {
        CTKMenuBar::DrawCommandBar(dc, clip);
        return;
    }
    CTKPaintManager* paintManager = GetPaintManager();
    // Nothing is drawn outside the bar: a repaint of a part shows no more
    // than the window's own paint would (kept drawings then meet the same
    // pixels under them).
    const int saved = dc->SaveDC();
    CRect client;
    GetClientRect(&client);
    dc->IntersectClipRect(&client);
    dc->SetBkMode(TRANSPARENT);
    CTKFontDC font(dc, paintManager->GetCommandBarFont(this));

    ribbon->FillRibbonBar(dc, this);
    if (!m_rcCaption.IsRectEmpty() && Meets(m_rcCaption, clip)) {
        if (m_pFrameHook) ribbon->DrawRibbonFrameCaption(dc, this, m_pFrameHook->IsActive());
        else if (m_bShowCaptionAlways) ribbon->DrawRibbonCaptionBar(dc, this);
    }
    auto* selected = static_cast<CTKRibbonTab*>(GetSelectedTab());
    const BOOL groupsShown = IsGroupsVisible() && selected;
    if (groupsShown) ribbon->FillGroupsArea(dc, selected, m_rcGroups);

    CTKRibbonControlTab* strip = GetControlTab();
    if (strip && m_bTabsVisible && Meets(strip->GetRect(), clip)) {
        if (CTKTabPaintManager* tabs = ribbon->GetTabPaintManager())
            tabs->m_bDrawTextHidePrefix = !IsKeyboardCuesVisible();
        strip->Draw(dc);
    }

    if (groupsShown) {
        CTKRibbonGroups* groups = selected->GetGroups();
        for (int i = 0; i < groups->GetCount(); ++i) {
            CTKRibbonGroup* group = groups->GetAt(i);
            if (group->IsVisible() && Meets(group->GetRect(), clip)) group->Draw(dc, clip);
        }
    }

    BOOL first = TRUE;
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* control = GetControl(i);
        if (control == strip || control->m_pRibbonGroup || control->m_pParent != this || !control->IsVisible())
            continue;
        if (control->m_bBeginGroup && !first) paintManager->DrawCommandBarSeparator(dc, this, control, TRUE);
        first = FALSE;
        if (Meets(control->GetRect(), clip)) control->Draw(dc);
    }

    CTKCommandBarManager* manager = GetCommandBarManager();
    if (manager && manager->IsCustomizeMode()) {
        CTKControl* current = manager->GetDragControl();
        if (current && current->m_pParent == this && current->IsVisible()) FrameCustomized(dc, current->GetRect());
        auto* group = DYNAMIC_DOWNCAST(CTKRibbonGroup, manager->GetCustomizeGroup());
        if (group && group->m_pParent == this && group->IsVisible()) FrameCustomized(dc, group->GetRect());
        if (!m_rcMarker.IsRectEmpty()) DrawInsertionMarker(dc);
    }
    font.ReleaseFont();
    dc->RestoreDC(saved);
}
