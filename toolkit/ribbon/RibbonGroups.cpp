/*
 * Keeps a tab's groups in order and lays them out along the groups row. Inserting a group adopts
 * it, renumbers every group and calls the group's OnGroupAdded; removal pops groups from the back
 * and releases them. Reposition runs each visible group's layout pass in this order: BeginLayout,
 * MeasureWidth, Fit (step-by-step Reduce or a single Expand), Position, then EndLayout. Fit's
 * widths decide the scroll offset and which scroll buttons show.
 */
#include "toolkit/ribbon/RibbonGroups.h"

#include <algorithm>
#include <memory>

#include "toolkit/resources/PropExchange.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonTab.h"

namespace {

// The gap between two groups in the sum of their widths.
const int kGroupGap = 7;

}  // namespace

CTKRibbonGroups::CTKRibbonGroups(CTKRibbonTab* parentTab)
    : m_pParentTab(parentTab), m_nScrollPos(0), m_bScrollLeft(FALSE), m_bScrollRight(FALSE)
{
}

CTKRibbonGroups::~CTKRibbonGroups()
{
    RemoveAll();
}

CTKRibbonGroup* CTKRibbonGroups::GetAt(int index) const
{
    // Out-of-range indexes give null.
    return index >= 0 && index < GetCount() ? m_arrGroups[index] : nullptr;
}

CTKRibbonGroup* CTKRibbonGroups::InsertAt(int index, CTKRibbonGroup* group)
{
    if (!group) return nullptr;
    // For example, with 3 groups an index of 10 appends at 3 and -1 inserts at 0.
    index = std::clamp(index, 0, GetCount());
    Adopt(group);
    m_arrGroups.InsertAt(index, group);
    Renumber();
    group->OnGroupAdded();
    return group;
}

void CTKRibbonGroups::Adopt(CTKRibbonGroup* group)
{
    group->m_pGroups = this;
    group->m_pRibbonBar = m_pParentTab ? m_pParentTab->m_pRibbonBar : nullptr;
    // The tab's display bar: the ribbon, or the popup that shows a tab copy.
    CTKCommandBar* display = m_pParentTab ? m_pParentTab->m_pParent : nullptr;
    // Without a tab, or a tab with no display bar, the group shows in the ribbon itself (possibly
    // null).
    group->m_pParent = display ? display : group->m_pRibbonBar;
}

void CTKRibbonGroups::RemoveAll()
{
    while (GetCount() > 0) {
        CTKRibbonGroup* group = m_arrGroups[GetCount() - 1];
        m_arrGroups.RemoveAt(GetCount() - 1);
        // Each group leaves the array before OnGroupRemoved, and loses its owner before its
        // reference is dropped.
        group->OnGroupRemoved();
        group->m_pGroups = nullptr;
        group->InternalRelease();
    }
    Renumber();
}

void CTKRibbonGroups::Copy(CTKRibbonGroups* source)
{
    if (!source || source == this) return;
    RemoveAll();
    for (int i = 0; i < source->GetCount(); ++i) {
        CTKRibbonGroup* from = source->GetAt(i);
        // Uses the source group's runtime class, so derived groups copy as their own class. A
        // class that cannot be created is skipped, leaving fewer groups.
        auto* group = static_cast<CTKRibbonGroup*>(from->GetRuntimeClass()->CreateObject());
        if (!group) continue;
        // Inserted before copying, so the tab's owner and bars are set first.
        InsertAt(GetCount(), group);
        group->Copy(from);
        // The copy took the source's owner; it belongs here.
        group->m_pGroups = this;
    }
}

void CTKRibbonGroups::DoPropExchange(CTKPropExchange* px)
{
    std::unique_ptr<CTKPropExchangeEnumerator> groups(px->GetEnumerator(L"Group"));
    if (px->IsStoring()) {
        POSITION pos = groups->GetPosition(static_cast<DWORD>(GetCount()));
        for (int i = 0; i < GetCount() && pos; ++i) {
            TKPropExchangeSectionPtr section(groups->GetNext(pos));
            if (!section) continue;
            CObject* object = m_arrGroups[i];
            // The class is written ahead of the properties so that loading can recreate it.
            section->ExchangeObjectInstance(&object, RUNTIME_CLASS(CTKRibbonGroup));
            m_arrGroups[i]->DoPropExchange(section.get(), this);
        }
        return;
    }
    // The old groups are gone even if the load then fails.
    RemoveAll();
    POSITION pos = groups->GetPosition();
    // An exchange that has already failed ends as an end-of-file archive exception.
    if (px->HasFailed()) AfxThrowArchiveException(CArchiveException::endOfFile);
    while (pos) {
        TKPropExchangeSectionPtr section(groups->GetNext(pos));
        if (!section) break;
        auto load = [&](CTKRibbonGroup* group) {
            try {
                group->DoPropExchange(section.get(), this);
            } catch (...) {
                // Its buttons and the controls it loaded leave the bar with it.
                group->OnGroupRemoved();
                group->m_pGroups = nullptr;
                throw;
            }
        };
        // Appended directly rather than through InsertAt, with the owner passed to the group's
        // exchange instead; Renumber gives the group its index at once.
        m_arrGroups.Add(LoadObjectInstance<CTKRibbonGroup>(section.get(), RUNTIME_CLASS(CTKRibbonGroup), load));
        Renumber();
    }
}

CTKRibbonGroup* CTKRibbonGroups::HitTest(CPoint point) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CTKRibbonGroup* group = m_arrGroups[i];
        // Hidden groups are never hit.
        if (group->IsVisible() && group->GetRect().PtInRect(point)) return group;
    }
    return nullptr;
}

int CTKRibbonGroups::GetGroupsWidth(const std::vector<int>& widths)
{
    int total = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        total += widths[i];
        // A gap follows every non-empty width except the last. For example, {100, 0, 80} gives 187
        // and {80, 0} gives 87.
        if (widths[i] > 0 && i + 1 < widths.size()) total += kGroupGap;
    }
    return total;
}

void CTKRibbonGroups::Fit(CDC* dc, std::vector<int>& widths, int available)
{
    const int count = GetCount();
    int sum = GetGroupsWidth(widths);
    // Each round shrinks one group by one step; a group has finitely many
    // steps, so the rounds end.
    while (sum > available) {
        BOOL reduced = FALSE;
        // Level 0 is tried on every group from the right before any level-1 step. Each round
        // reduces one group, then re-measures it and re-sums.
        for (int level = 0; level < 4 && !reduced; ++level) {
            for (int i = count - 1; i >= 0 && !reduced; --i) {
                CTKRibbonGroup* group = m_arrGroups[i];
                if (!group->IsVisible()) continue;
                // The excess is the overflow, e.g. a sum of 950 with 900 available gives 50.
                if (group->Reduce(level, sum - available)) {
                    widths[i] = group->MeasureWidth(dc);
                    sum = GetGroupsWidth(widths);
                    reduced = TRUE;
                }
            }
        }
        // No group can shrink at any level, so the row stays too wide and Reposition scrolls it.
        if (!reduced) return;  // the rest scrolls
    }
    // The rightmost visible group whose Expand accepts receives the whole spare width; only that
    // group is re-measured.
    if (sum < available) {
        for (int i = count - 1; i >= 0; --i) {
            CTKRibbonGroup* group = m_arrGroups[i];
            if (group->IsVisible() && group->Expand(available - sum)) {
                widths[i] = group->MeasureWidth(dc);
                return;
            }
        }
    }
}

void CTKRibbonGroups::Reposition(CDC* dc, int width, CRect margins)
{
    if (GetCount() == 0) {
        m_bScrollLeft = m_bScrollRight = FALSE;
        ShowScrollButtons();
        return;
    }
    std::vector<int> widths(GetCount(), 0);
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrGroups[i]->IsVisible()) m_arrGroups[i]->BeginLayout(dc);
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrGroups[i]->IsVisible()) widths[i] = m_arrGroups[i]->MeasureWidth(dc);

    const int available = width - margins.left - margins.right;
    Fit(dc, widths, available);

    CTKRibbonTab* tab = GetParentTab();
    CTKRibbonBar* bar = tab ? tab->m_pRibbonBar : nullptr;
    CTKRibbonPaintManager* ribbon = bar ? bar->GetRibbonPaintManager() : nullptr;
    const int spacing = ribbon ? ribbon->m_nGroupSpacing : 0;
    // Each visible group adds spacing + width + 5, starting from -7. For example, spacing 2 with
    // widths 100 and 80 gives -7 + 107 + 87 = 187.
    int total = -kGroupGap;
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrGroups[i]->IsVisible()) total += spacing + widths[i] + 5;

    // The offset is clamped to 0..total-available: total 1000, available 900 and offset 150 become
    // 100. With no overflow it resets to 0.
    m_nScrollPos = total > available ? std::max(0, std::min(m_nScrollPos, total - available)) : 0;
    m_bScrollLeft = m_nScrollPos > 0;
    // Continuing that example, 1000 - 100 = 900 is not more than 900, so the right button hides.
    m_bScrollRight = total - m_nScrollPos > available;
    ShowScrollButtons();

    // Groups advance by the same step used in total, shifted left by the offset.
    int x = margins.left - m_nScrollPos;
    for (int i = 0; i < GetCount(); ++i) {
        CTKRibbonGroup* group = m_arrGroups[i];
        if (!group->IsVisible()) continue;
        group->Position(widths[i], x, margins.top);
        x += spacing + widths[i] + 5;
    }
    // Every group is positioned before any pass record is dropped.
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrGroups[i]->IsVisible()) m_arrGroups[i]->EndLayout();
}

void CTKRibbonGroups::ShowScrollButtons()
{
    // The bar that shows the tab: the ribbon, or the popup of its tab.
    CTKRibbonTab* tab = GetParentTab();
    CTKCommandBar* display = tab ? (tab->m_pParent ? tab->m_pParent : tab->m_pRibbonBar) : nullptr;
    // Only a scrollable display bar shows the scroll buttons.
    if (auto* scrollable = dynamic_cast<CTKRibbonScrollableBar*>(display))
        scrollable->ShowScrollButtons(m_bScrollLeft, m_bScrollRight);
}

void CTKRibbonGroups::Renumber()
{
    for (int i = 0; i < GetCount(); ++i) m_arrGroups[i]->m_nIndex = i;
}
