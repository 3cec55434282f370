// The ribbon's key tips. The first level numbers the quick-access commands
// and labels the tabs and the system button; typing a tab's letters selects
// the tab and shows the second level, the tips of its groups' controls.
#include "toolkit/ribbon/RibbonBar.h"

#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/KeyboardTip.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroupControlPopup.h"
#include "toolkit/ribbon/RibbonGroupOption.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonTab.h"

namespace {

// At most this many quick-access commands are numbered: "1".."9", then
// "01".."09".
const int kNumberedQuickAccess = 18;

// Maps a zero-based position to the tip typed for it. For example, n=0 gives "1", n=8 gives "9",
// n=9 gives "01" and n=17 gives "09", which is why the count above stops at 18.
CString QuickAccessTipText(int n)
{
    CString text;
    if (n < 9) text.Format(L"%i", n + 1);
    else text.Format(L"0%i", n - 8);
    return text;
}

// Flags that centre a tip on its point both across and down, used for the system button and for
// several group controls.
const UINT kCentre = CTKCommandBarKeyboardTip::AlignCenterHorz | CTKCommandBarKeyboardTip::AlignCenterVert;

}  // namespace

// Appends tips to the manager's array, which this code fills and does not clear. With no manager,
// or while backstage shows, it adds nothing. At level 2 or deeper it adds only the selected tab's
// group tips; otherwise it adds the first level: quick-access numbers, tab tips, the system button
// and, when there are no tabs, loose controls.
void CTKRibbonBar::CreateKeyboardTips()
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (!manager || IsBackstageVisible()) return;
    std::vector<CTKCommandBarKeyboardTip*>& tips = manager->m_arrKeyboardTips;
    // Each tip is created on the heap and handed to the manager's array; the tip's text is what
    // the user types, while the caption passed to the constructor is only the control's label.
    auto add = [&](CCmdTarget* owner, const CString& caption, CPoint at, UINT align, BOOL enabled,
                   const CString& text) {
        auto* tip = new CTKCommandBarKeyboardTip(manager, owner, caption, at.x, at.y, align, enabled);
        tip->m_strTip = text;
        tips.push_back(tip);
    };

    // A null selected tab at this level yields no tips at all, not the first level.
    if (manager->GetKeyboardTipLevel(this) >= 2) {
        if (auto* tab = static_cast<CTKRibbonTab*>(GetSelectedTab())) CreateGroupKeyboardTips(tab);
        return;
    }

    // Numbering stops at the first gap in the visible list or after 18 controls; each tip is
    // centred horizontally, 11 pixels above the control's bottom edge.
    for (int n = 0; m_pQuickAccessControls && n < kNumberedQuickAccess; ++n) {
        CTKControl* control = m_pQuickAccessControls->GetVisibleAt(n);
        if (!control) break;
        const CRect r = control->GetRect();
        add(control, control->GetCaption(), CPoint(r.CenterPoint().x, r.bottom - 11),
            CTKCommandBarKeyboardTip::AlignCenterHorz, control->GetEnabled() != 0, QuickAccessTipText(n));
    }

    if (m_bTabsVisible) {
        for (int i = 0; i < GetTabCount(); ++i) {
            CTKRibbonTab* tab = GetTab(i);
            // Hidden, disabled and caption-less tabs get no tip, so their letters cannot be typed;
            // the tips that are created are always enabled.
            if (!tab->IsVisible() || !tab->IsEnabled() || tab->GetCaption().IsEmpty()) continue;
            const CRect r = tab->GetRect();
            add(tab, tab->GetCaption(), CPoint(r.CenterPoint().x, r.bottom - 9),
                CTKCommandBarKeyboardTip::AlignCenterHorz, TRUE, tab->m_strKeyboardTip);
        }
    }

    if (m_pControlSystemButton && m_pControlSystemButton->IsVisible()) {
        add(m_pControlSystemButton, m_pControlSystemButton->GetCaption(),
            m_pControlSystemButton->GetRect().CenterPoint(), kCentre, m_pControlSystemButton->GetEnabled() != 0,
            m_pControlSystemButton->GetKeyboardTip());
    }

    if (GetTabCount() == 0) {
        // Without tabs the loose controls of the tab row take tips as on
        // any bar.
        for (int i = 0; i < GetControlCount(); ++i) {
            CTKControl* control = GetControl(i);
            const CString caption = control->GetCaption();
            // Skips the system button, grouped and quick-access controls (they have their own
            // tips), hidden or caption-less controls, controls flagged to skip focus, and
            // galleries.
            if (control == m_pControlSystemButton || control->m_pRibbonGroup || IsQuickAccessControl(control) ||
                !control->IsVisible() || caption.IsEmpty() || (control->GetFlags() & tkcfSkipFocus) ||
                control->m_nType == tkctGallery)
                continue;
            const CRect r = control->GetRect();
            add(control, caption, CPoint(r.left + 12, r.bottom - 11), 0, control->GetEnabled() != 0,
                control->GetKeyboardTip());
        }
    }
}

// Builds the second level for one tab. For each group it lists the group's controls, then the
// option button unless it is hidden, then the group popup. Each tip is placed by where its control
// lies against the group's caption strip.
void CTKRibbonBar::CreateGroupKeyboardTips(CTKRibbonTab* tab)
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    CTKRibbonGroups* groups = tab->GetGroups();
    // Without a ribbon paint manager, a 17-pixel group caption is assumed.
    const int captionHeight = GetRibbonPaintManager() ? GetRibbonPaintManager()->m_nGroupCaptionHeight : 17;
    for (int g = 0; g < groups->GetCount(); ++g) {
        CTKRibbonGroup* group = groups->GetAt(g);
        std::vector<std::pair<CTKControl*, CString>> controls;
        for (int i = 0; i < group->GetCount(); ++i) controls.push_back({group->GetAt(i), CString()});
        CTKControl* option = group->GetControlGroupOption();
        if (option && !(option->m_dwHideFlags & tkhfHidden)) controls.push_back({option, CString()});
        // Only the group popup carries a prefix, "Z", on its tip; the others get an empty one.
        if (CTKControl* popup = group->GetControlGroupPopup()) controls.push_back({popup, CString(L"Z")});

        const CRect gr = group->GetRect();
        // The top of the caption strip: for a group whose bottom is 100 and a caption height of
        // 17, stripTop is 85.
        const int stripTop = gr.bottom - captionHeight + 2;
        for (const auto& [control, prefix] : controls) {
            const CString caption = control->GetCaption();
            const CString given = control->GetKeyboardTip();
            // A control is skipped if it skips focus, or if it has neither a caption nor a given
            // tip; a control with only a given tip still gets one.
            if ((control->GetFlags() & tkcfSkipFocus) || (caption.IsEmpty() && given.IsEmpty())) continue;
            const CRect r = control->GetRect();
            CPoint at(r.left + 11, 0);
            UINT align = CTKCommandBarKeyboardTip::AlignCenterVert;
            // A control reaching into the caption strip gets a tip centred under it, 6 pixels
            // above the bottom of the groups row.
            if (r.bottom > stripTop) {
                at = CPoint(r.CenterPoint().x, m_rcGroups.bottom - 6);
                align = CTKCommandBarKeyboardTip::AlignCenterHorz;
            } else if (control->GetStyle() == tkbsIconAndCaptionBelow && r.Height() > (stripTop - gr.top) / 2) {
                at = CPoint(r.CenterPoint().x, stripTop - 2);
                align = kCentre;
            } else if (control->m_nType == tkctGallery) {
                at = CPoint(r.right, stripTop - 2);
                align = kCentre;
            } else {
                // Other controls snap to one of three bands. With gr.top=10 and stripTop=85 the
                // area is 75: a centre offset under 25 puts the tip at y 12, an offset of 50 or
                // more at y 83, and anything else at y 46.
                const int area = stripTop - gr.top, centre = r.CenterPoint().y - gr.top;
                if (centre < area / 3) at.y = gr.top + 2;
                else if (centre >= area * 2 / 3) at.y = stripTop - 2;
                else at.y = gr.top + area / 2 - 1;
                // Check boxes and radio buttons keep the tip near their box; default-style edits
                // and combos centre it over the field.
                if (control->m_nType == tkctCheckBox || control->m_nType == tkctRadioButton) {
                    at.x = r.left + 6;
                } else if ((control->m_nType == tkctEdit || control->m_nType == tkctComboBox) &&
                           control->GetStyle() == 0) {
                    at.x = r.CenterPoint().x;
                    align |= CTKCommandBarKeyboardTip::AlignCenterHorz;
                }
            }
            auto* tip =
                new CTKCommandBarKeyboardTip(manager, control, caption, at.x, at.y, align, control->GetEnabled() != 0);
            tip->m_strTip = given;
            tip->m_strPrefix = prefix;
            CRect inside;
            // The tip exists but shows only when its group and control are visible and the control
            // lies wholly inside the groups row, so a control scrolled partly out keeps its tip
            // hidden.
            tip->m_bVisible = group->IsVisible() && control->IsVisible() && inside.IntersectRect(r, m_rcGroups) &&
                              inside == r;
            manager->m_arrKeyboardTips.push_back(tip);
        }
    }
}

// Tab tips select the tab from the keyboard, which goes on to the second level; any other tip is
// handled as on a menu bar.
void CTKRibbonBar::OnKeyboardTip(CTKCommandBarKeyboardTip* tip)
{
    // Showing other tips deletes this one: only its owner is used.
    if (auto* tab = dynamic_cast<CTKRibbonTab*>(tip->m_pOwner)) {
        ActivateTabFromKeyboard(tab);
        return;
    }
    CTKMenuBar::OnKeyboardTip(tip);
}
