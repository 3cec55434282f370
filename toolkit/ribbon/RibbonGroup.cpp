/*
 * A ribbon group: a captioned set of controls on one tab, plus an option button and a popup button
 * that the group owns. Each control is held twice: once in m_arrControls, with a reference of the
 * group's own, and once in the bar's flat control collection. In that flat collection the group's
 * controls sit together just before the option button, so the option button's index marks where
 * the group ends. Layout runs in order: BeginLayout, then MeasureWidth with Reduce or Expand as
 * often as needed, then Position and EndLayout. Between these calls m_pLayout holds one record per
 * control. EndLayout writes the rectangles and hide flags to the controls and frees that record.
 * Reduce shrinks the group in levels 0 to 3. The last level collapses the group into its popup
 * button.
 */
#include "toolkit/ribbon/RibbonGroup.h"

#include <algorithm>
#include <memory>

#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/ControlComboBox.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/ControlGallery.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/resources/PropExchange.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroupControlPopup.h"
#include "toolkit/ribbon/RibbonGroupOption.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonPopupToolBars.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/themes/PaintManager.h"

IMPLEMENT_SERIAL(CTKRibbonGroup, CCmdTarget, VERSIONABLE_SCHEMA | 38)

namespace {

using ControlLayout = CTKRibbonGroups::ControlLayout;

const int kLarge = tkbsIconAndCaptionBelow;
const int kMedium = tkbsIconAndCaption;
const int kSmall = tkbsIcon;

BOOL IsGallery(const ControlLayout& record)
{
    return record.pControl->m_nType == tkctGallery;
}

// The control measured with its current style.
void Measure(CDC* dc, ControlLayout& record)
{
    // The size depends on the current style, so nStyle is stored with it; MeasureWidth then
    // measures again only the records whose style has changed since.
    const CSize size = record.pControl->GetSize(dc);
    record.nWidth = size.cx;
    record.nHeight = size.cy;
    record.nStyle = record.pControl->GetStyle();
}

// The label column of an edit or combo box; -1 for other controls.
int GetLabelWidth(CTKControl* control)
{
    // -1 marks a control with no label column; EndLayout's alignment skips such controls.
    if (auto* edit = DYNAMIC_DOWNCAST(CTKControlEdit, control)) return edit->m_nLabelWidth;
    if (auto* combo = DYNAMIC_DOWNCAST(CTKControlComboBox, control)) return combo->m_nLabelWidth;
    return -1;
}

void SetLabelWidth(CTKControl* control, int width)
{
    if (auto* edit = DYNAMIC_DOWNCAST(CTKControlEdit, control)) edit->m_nLabelWidth = width;
    if (auto* combo = DYNAMIC_DOWNCAST(CTKControlComboBox, control)) combo->m_nLabelWidth = width;
}

}  // namespace

CTKRibbonGroup::CTKRibbonGroup()
    : m_bControlsCentering(FALSE), m_bControlsGrouping(FALSE), m_nIndex(-1), m_pGroups(nullptr),
      m_pParent(nullptr), m_pRibbonBar(nullptr), m_nId(-1), m_nIconId(-1), m_bReduced(FALSE),
      m_bShowOptionButton(FALSE), m_bVisible(TRUE), m_nAllowReduce(4), m_nRowsCount(2), m_bAlignEditCaptions(TRUE),
      m_pLayout(nullptr)
{
    // The option and popup buttons are created once and live as long as the group; the destructor
    // clears their back pointers and releases them.
    m_pControlGroupOption = new CTKRibbonGroupOption();
    m_pControlGroupOption->m_pRibbonGroup = this;
    m_pControlGroupPopup = new CTKRibbonGroupControlPopup(this);
    m_pControlGroupPopup->m_nLayoutStyle = kLarge;
}

CTKRibbonGroup::~CTKRibbonGroup()
{
    // Controls leave first. Clearing the buttons' back pointers before the release keeps anything
    // that still holds a button from reaching the destroyed group.
    RemoveAll();
    delete m_pLayout;
    m_pControlGroupOption->m_pRibbonGroup = nullptr;
    m_pControlGroupOption->InternalRelease();
    m_pControlGroupPopup->m_pRibbonGroup = nullptr;
    m_pControlGroupPopup->m_pGroup = nullptr;
    m_pControlGroupPopup->InternalRelease();
}

BOOL CTKRibbonGroup::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (nID == 1 && nCode == -2) {
        if (m_pRibbonBar) m_pRibbonBar->Redraw(nullptr, FALSE);
        return TRUE;
    }
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// --- State -------------------------------------------------------------------

BOOL CTKRibbonGroup::IsVisible() const
{
    if (!m_bVisible) return FALSE;
    // A group shown in a bar other than the ribbon, such as a popup tool bar, does not depend on
    // which tab is selected.
    if (m_pParent && m_pParent != m_pRibbonBar) return TRUE;
    CTKRibbonTab* tab = GetParentTab();
    // On the ribbon itself, a group shows only while its tab is selected. A group with no tab, or
    // whose tab has no manager, counts as visible.
    return !tab || !tab->GetTabManager() || tab->GetTabManager()->GetSelectedItem() == tab;
}

BOOL CTKRibbonGroup::IsHighlighted() const
{
    // The ribbon and the popup tool bars that show its groups each keep
    // their own highlighted group.
    auto* shown = dynamic_cast<CTKRibbonScrollableBar*>(m_pParent);
    return shown && shown->GetHighlightedGroup() == this;
}

CRect CTKRibbonGroup::GetCaptionRect() const
{
    CRect rect = m_rcGroup;
    // The caption band is the bottom GetCaptionHeight() pixels. std::max keeps it inside a
    // rectangle that is shorter than the caption.
    rect.top = std::max(rect.top, rect.bottom - GetCaptionHeight());
    return rect;
}

CTKRibbonTab* CTKRibbonGroup::GetParentTab() const
{
    return m_pGroups ? m_pGroups->GetParentTab() : nullptr;
}

CTKRibbonPaintManager* CTKRibbonGroup::GetRibbonPaintManager() const
{
    return m_pRibbonBar ? m_pRibbonBar->GetRibbonPaintManager() : nullptr;
}

int CTKRibbonGroup::GetCaptionHeight() const
{
    CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
    return ribbon ? ribbon->m_nGroupCaptionHeight : 17;
}

int CTKRibbonGroup::GetContentHeight() const
{
    const int groups = m_pRibbonBar ? m_pRibbonBar->GetGroupsHeight() : 0;
    // The band below the caption that holds the controls, for example 92 - (17 + 9) = 66 pixels.
    return groups - (GetCaptionHeight() + 9);
}

CTKControls* CTKRibbonGroup::GetDisplayControls() const
{
    // Uses the collection of the bar the group is shown in, and falls back to the ribbon's when
    // there is no parent.
    CTKCommandBar* bar = m_pParent ? m_pParent : m_pRibbonBar;
    return bar ? bar->GetControls() : nullptr;
}

void CTKRibbonGroup::UpdateTabHideFlag(CTKControl* control) const
{
    // tkhfRibbonTab follows the group's visibility, so the controls of an unselected tab are
    // hidden as a whole.
    const DWORD flags = IsVisible() ? (control->m_dwHideFlags & ~static_cast<DWORD>(tkhfRibbonTab))
                                    : (control->m_dwHideFlags | tkhfRibbonTab);
    control->SetHideFlags(flags);
}

int CTKRibbonGroup::GetOptionIndex(CTKControls* controls) const
{
    // The option button sits right after the group's controls, so its index is where new group
    // members go. If the option button is not in this collection, the end of the collection is
    // used instead.
    return m_pControlGroupOption->m_pControls == controls ? m_pControlGroupOption->m_nIndex : controls->GetCount();
}

void CTKRibbonGroup::SetRect(CRect rect)
{
    m_rcGroup = rect;
    CTKControl* popup = m_pControlGroupPopup;
    // A reduced group is shown only through its popup button, which covers the whole group.
    // Otherwise the popup button is pushed out with tkhfWrap.
    if (m_bReduced) {
        popup->SetHideFlags(popup->m_dwHideFlags & ~static_cast<DWORD>(tkhfWrap));
        popup->SetRect(rect);
        popup->m_bRowStart = TRUE;
    } else {
        popup->SetHideFlags(popup->m_dwHideFlags | tkhfWrap);
    }

    CTKControl* option = m_pControlGroupOption;
    if (m_bShowOptionButton && !m_bReduced) {
        const int k = GetCaptionHeight();
        option->SetHideFlags(option->m_dwHideFlags & ~static_cast<DWORD>(tkhfHidden | tkhfWrap));
        // A square in the bottom-right corner of the caption band. For example, right 200, bottom
        // 100 and k 17 give (182, 83, 197, 97).
        option->SetRect(CRect(rect.right - k - 1, rect.bottom - k, rect.right - 3, rect.bottom - 3));
        option->m_bRowStart = TRUE;
    } else {
        // A reduced group wraps the option button away; an unreduced group without an option
        // button hides it.
        option->SetHideFlags(option->m_dwHideFlags | (m_bReduced ? tkhfWrap : tkhfHidden));
    }
}

int CTKRibbonGroup::GetCaptionWidth(CDC* dc) const
{
    CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
    CString caption = m_strCaption;
    StripMnemonics(caption);
    int width = 0;
    if (dc && !caption.IsEmpty()) {
        // The caption font is selected only when there is a ribbon paint manager; otherwise the
        // text is measured with the DC's current font.
        CFont* old = ribbon ? dc->SelectObject(&ribbon->m_fontGroupCaption) : nullptr;
        width = dc->GetTextExtent(caption).cx;
        if (old) dc->SelectObject(old);
    }
    // The option button takes a square the height of the caption on the caption line.
    if (m_bShowOptionButton) width += GetCaptionHeight();
    return width;
}

// --- The controls ------------------------------------------------------------

CTKControl* CTKRibbonGroup::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_arrControls[index] : nullptr;
}

CTKControl* CTKRibbonGroup::Add(CTKControl* control, int index, BOOL recursive)
{
    if (!control) return nullptr;
    // An index outside 0..count-1 appends.
    if (index < 0 || index >= GetCount()) index = GetCount();
    CTKControls* controls = m_pRibbonBar ? m_pRibbonBar->GetControls() : nullptr;
    if (!controls) return nullptr;
    // A fresh object of the same runtime class is filled from the argument, so the caller keeps
    // its own control.
    auto* added = static_cast<CTKControl*>(control->GetRuntimeClass()->CreateObject());
    if (!added) return nullptr;
    // GetCount() is still the old count here. For example, with the option button at 10 and 3
    // controls, the group starts at 7, and index 1 goes to 8.
    controls->InsertAt(added, GetOptionIndex(controls) - GetCount() + index);
    // The group's own reference; RemoveAt and RemoveAll each release it.
    added->InternalAddRef();
    m_arrControls.InsertAt(index, added);
    added->Copy(control, recursive);
    added->m_pRibbonGroup = this;
    UpdateTabHideFlag(added);
    return added;
}

void CTKRibbonGroup::RemoveAt(int index)
{
    CTKControl* control = GetAt(index);
    if (!control) return;
    // The back pointer is cleared first, so CTKRibbonControls::Remove finds the control already
    // detached and does not search this group again.
    control->m_pRibbonGroup = nullptr;
    m_arrControls.RemoveAt(index);
    if (CTKControls* controls = m_pRibbonBar ? m_pRibbonBar->GetControls() : nullptr) controls->Remove(control);
    // The group's reference is released last, after the control has left the bar.
    control->InternalRelease();
}

void CTKRibbonGroup::Remove(CTKControl* control)
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_arrControls[i] == control) {
            RemoveAt(i);
            return;
        }
    }
}

void CTKRibbonGroup::RemoveAll()
{
    CTKControls* controls = GetDisplayControls();
    // Walks backwards so that removing an entry does not shift the ones still to be visited.
    for (int i = GetCount() - 1; i >= 0; --i) {
        CTKControl* control = m_arrControls[i];
        m_arrControls.RemoveAt(i);
        // A control may already have been detached or moved elsewhere; only links that still point
        // here are undone.
        if (control->m_pRibbonGroup == this) control->m_pRibbonGroup = nullptr;
        if (controls && control->m_pControls == controls) controls->Remove(control);
        control->InternalRelease();
    }
}

int CTKRibbonGroup::IndexOf(CTKControl* control) const
{
    if (!control || control->m_pRibbonGroup != this) return -1;
    // Reverses Add's arithmetic. It relies on the group's controls sitting contiguously just
    // before the option button.
    return control->m_nIndex - m_pControlGroupOption->m_nIndex + GetCount();
}

void CTKRibbonGroup::Copy(CTKRibbonGroup* source)
{
    if (!source || source == this) return;
    m_nId = source->m_nId;
    m_nIconId = source->m_nIconId;
    m_bShowOptionButton = source->m_bShowOptionButton;
    m_strCaption = source->m_strCaption;
    m_pGroups = source->m_pGroups;
    m_bControlsGrouping = source->m_bControlsGrouping;
    m_bControlsCentering = source->m_bControlsCentering;
    m_bVisible = source->m_bVisible;

    CTKControls* controls = GetDisplayControls();
    if (controls) {
        const int option = GetOptionIndex(controls);
        for (int i = 0; i < source->GetCount(); ++i) {
            // option is read once. Each clone goes right after the previous one, which pushes the
            // option button down and keeps the source order.
            CTKControl* clone = controls->AddClone(source->GetAt(i), option + i, FALSE);
            if (!clone) continue;
            clone->m_pRibbonGroup = this;
            // Clones are shown whatever the tab selection; the tab flag is taken off.
            clone->SetHideFlags(clone->m_dwHideFlags & ~static_cast<DWORD>(tkhfRibbonTab));
            // The group's reference, on top of the collection's.
            clone->InternalAddRef();
            m_arrControls.Add(clone);
        }
    }
    m_pControlGroupOption->Copy(source->m_pControlGroupOption, FALSE);
    m_pControlGroupPopup->Copy(source->m_pControlGroupPopup, FALSE);
    for (CTKControl* button : {static_cast<CTKControl*>(m_pControlGroupOption),
                               static_cast<CTKControl*>(m_pControlGroupPopup)})
        button->SetHideFlags(button->m_dwHideFlags & ~static_cast<DWORD>(tkhfRibbonTab));
}

void CTKRibbonGroup::DoPropExchange(CTKPropExchange* px, CTKRibbonGroups* owner)
{
    const BOOL loading = px->IsLoading();
    // The ids are exchanged through long locals and written back only when loading.
    long id = m_nId, iconId = m_nIconId;
    ExchangeLongDefault(px, L"Id", id, 0);
    ExchangeLongDefault(px, L"IconId", iconId, 0);
    ExchangeBoolDefault(px, L"ShowOptionButton", m_bShowOptionButton, FALSE);
    ExchangeStringDefault(px, L"Caption", m_strCaption, L"");
    ExchangeBoolDefault(px, L"ControlsGrouping", m_bControlsGrouping, FALSE);
    ExchangeBoolDefault(px, L"ControlsCentering", m_bControlsCentering, FALSE);
    ExchangeBoolDefault(px, L"Visible", m_bVisible, TRUE);
    // Any failure while reading the properties above ends the load as an end-of-file archive
    // exception.
    if (loading && px->HasFailed()) AfxThrowArchiveException(CArchiveException::endOfFile);
    if (loading) {
        m_nId = static_cast<int>(id);
        m_nIconId = static_cast<int>(iconId);
        if (owner) {
            // Adopt and OnGroupAdded run before the controls are read, so the option button is
            // already in the collection and LoadControls can insert in front of it.
            owner->Adopt(this);
            OnGroupAdded();
        }
    }

    TKPropExchangeSectionPtr section(px->GetSection(L"Controls"));
    if (section) {
        std::unique_ptr<CTKPropExchangeEnumerator> controls(section->GetEnumerator(L"Control"));
        if (!loading) {
            // The saved count leaves out temporary controls, to match the loop below, which skips
            // them.
            DWORD count = 0;
            for (int i = 0; i < GetCount(); ++i)
                if (!m_arrControls[i]->m_bTemporary) ++count;
            POSITION pos = controls->GetPosition(count);
            for (int i = 0; i < GetCount() && pos; ++i) {
                CTKControl* control = m_arrControls[i];
                if (control->m_bTemporary) continue;
                TKPropExchangeSectionPtr item(controls->GetNext(pos));
                if (!item) continue;
                CObject* object = control;
                // Each control's class is written so that loading can create the right subclass.
                item->ExchangeObjectInstance(&object, RUNTIME_CLASS(CTKControl));
                control->DoPropExchange(item.get());
            }
        } else {
            LoadControls(section.get(), controls.get());
        }
    }
    const struct {
        CTKControl* button;
        LPCWSTR name;
    } buttons[] = {{m_pControlGroupOption, L"ControlGroupOption"}, {m_pControlGroupPopup, L"ControlGroupPopup"}};
    for (const auto& entry : buttons) {
        TKPropExchangeSectionPtr buttonSection(px->GetSection(entry.name));
        if (!buttonSection) continue;
        entry.button->DoPropExchange(buttonSection.get());
        // A loaded button takes its tab-hide flag from the group's visibility rather than from the
        // stored flags.
        if (loading) UpdateTabHideFlag(entry.button);
    }
}

void CTKRibbonGroup::LoadControls(CTKPropExchange* px, CTKPropExchangeEnumerator* controls)
{
    // Any existing controls are dropped before the stored ones are read.
    RemoveAll();
    POSITION pos = controls->GetPosition();
    if (px->HasFailed()) AfxThrowArchiveException(CArchiveException::endOfFile);
    // A group without a ribbon (its tab was loaded under another kind of
    // bar) has no bar to put its controls in: they are read past.
    CTKControls* target = m_pRibbonBar ? GetDisplayControls() : nullptr;
    while (pos) {
        TKPropExchangeSectionPtr item(controls->GetNext(pos));
        if (!item) break;
        CTKControl* control = LoadObjectInstance<CTKControl>(
            item.get(), RUNTIME_CLASS(CTKControl), [&](CTKControl* loaded) { loaded->DoPropExchange(item.get()); });
        if (!target) {
            // The reference from loading is released, so the control is read past and not kept.
            control->InternalRelease();
            continue;
        }
        // Each control goes just before the option button, so the stored order is kept.
        target->InsertAt(control, GetOptionIndex(target));
        control->InternalAddRef();
        m_arrControls.Add(control);
        control->m_pRibbonGroup = this;
        UpdateTabHideFlag(control);
    }
}

void CTKRibbonGroup::OnGroupAdded()
{
    CTKControls* controls = GetDisplayControls();
    if (!controls) return;
    // With actions enabled, one action keyed by the group's id serves both buttons. It is created
    // when missing and takes the group's caption if its own is empty.
    CTKCommandBarManager* manager = m_pRibbonBar ? m_pRibbonBar->GetCommandBarManager() : nullptr;
    CTKControlAction* action = nullptr;
    if (manager && manager->IsActionsEnabled()) {
        action = manager->FindAction(m_nId);
        if (!action) action = manager->CreateAction(m_nId);
        if (action && action->m_strCaption.IsEmpty()) action->SetCaption(m_strCaption);
    }
    for (CTKControl* button : {static_cast<CTKControl*>(m_pControlGroupOption),
                               static_cast<CTKControl*>(m_pControlGroupPopup)}) {
        // Both buttons join the display collection, and their tab-hide flag is set from the
        // group's visibility.
        controls->InsertAt(button);
        button->InternalAddRef();
        UpdateTabHideFlag(button);
        if (action) button->SetAction(action);
    }
    m_pControlGroupOption->SetId(m_nId);
    m_pControlGroupPopup->SetCaption(m_strCaption);
    // The popup button takes the group's caption, but with no description text.
    m_pControlGroupPopup->m_strDescriptionText.Empty();
}

void CTKRibbonGroup::SetCaption(LPCWSTR caption)
{
    m_strCaption = caption;
    // The popup button's caption follows the group's caption.
    if (m_pControlGroupPopup) m_pControlGroupPopup->SetCaption(m_strCaption);
}

void CTKRibbonGroup::OnGroupRemoved()
{
    // An open popup of this group shows a copy that names this group's
    // collection: it closes and lets go of the group.
    if (auto* popup = DYNAMIC_DOWNCAST(CTKRibbonGroupPopupToolBar, m_pControlGroupPopup->m_pCommandBar))
        if (popup->m_pGroup == this) popup->ForgetGroup();
    RemoveAll();
    CTKControls* controls = GetDisplayControls();
    if (m_pParent && m_pParent == m_pRibbonBar) {
        // Only a group shown on the ribbon itself takes its popup button out. Clearing the back
        // pointer first keeps CTKRibbonControls::Remove from treating it as a group member.
        m_pControlGroupPopup->m_pRibbonGroup = nullptr;
        if (controls && m_pControlGroupPopup->m_pControls == controls) controls->Remove(m_pControlGroupPopup);
    }
    // Clears any highlight that still points at this group, so the bar never holds a pointer to a
    // group it no longer shows.
    if (auto* shown = dynamic_cast<CTKRibbonScrollableBar*>(m_pParent); shown && shown->m_pHighlightedGroup == this)
        shown->m_pHighlightedGroup = nullptr;
    CTKCommandBarManager* manager = m_pRibbonBar ? m_pRibbonBar->GetCommandBarManager() : nullptr;
    // The manager's customize group is cleared if it is this group.
    if (manager && manager->GetCustomizeGroup() == this) manager->SetCustomizeGroup(nullptr);
    m_pControlGroupOption->m_pRibbonGroup = nullptr;
    if (controls && m_pControlGroupOption->m_pControls == controls) controls->Remove(m_pControlGroupOption);
}

// --- Drawing -----------------------------------------------------------------

void CTKRibbonGroup::Draw(CDC* dc, CRect clip)
{
    CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
    if (!ribbon) return;
    ribbon->DrawGroup(dc, this);
    CRect meet;
    for (int i = 0; i < GetCount(); ++i) {
        CTKControl* control = m_arrControls[i];
        // Hidden controls, and controls outside the clip rectangle, are not drawn.
        if (!control->IsVisible() || !meet.IntersectRect(control->GetRect(), clip)) continue;
        // A separator is drawn before a control that begins a group, but never before the first
        // control, never while controls are grouped, and only when the group has a parent bar.
        if (control->m_bBeginGroup && i > 0 && !m_bControlsGrouping && m_pParent)
            control->GetPaintManager()->DrawCommandBarSeparator(dc, m_pParent, control, TRUE);
        control->Draw(dc);
    }
    // The popup and option buttons are drawn after the controls, on top of them.
    for (CTKControl* button : {static_cast<CTKControl*>(m_pControlGroupPopup),
                               static_cast<CTKControl*>(m_pControlGroupOption)})
        if (button->IsVisible()) button->Draw(dc);
}

void CTKRibbonGroup::RepositionControlsSingleRow(CDC* dc)
{
    // A plain row below the caption, starting 4 pixels in; controls are laid left to right at
    // their measured widths, with no wrapping.
    int x = m_rcGroup.left + 4;
    const int top = m_rcGroup.top + GetCaptionHeight();
    for (int i = 0; i < GetCount(); ++i) {
        CTKControl* control = m_arrControls[i];
        if (!control->IsVisible()) continue;
        const CSize size = control->GetSize(dc);
        control->SetRect(CRect(x, top, x + size.cx, top + size.cy));
        x += size.cx;
    }
}

// --- Layout ------------------------------------------------------------------

void CTKRibbonGroup::BeginLayout(CDC* dc)
{
    // Any earlier layout is thrown away.
    delete m_pLayout;
    m_pLayout = new CTKRibbonGroups::GroupLayout();
    m_pLayout->nMinWidth = GetCaptionWidth(dc);
    // The previous reduced state is kept so EndLayout can report a change. Every layout starts
    // unreduced with two rows.
    m_pLayout->bReduced = m_bReduced;
    m_bReduced = FALSE;
    m_nRowsCount = 2;

    CTKImageManager* images = m_pRibbonBar ? m_pRibbonBar->GetImageManager() : nullptr;
    const int largeWidth = m_pRibbonBar ? m_pRibbonBar->GetLargeIconSize(TRUE).cx : 32;
    for (int i = 0; i < GetCount(); ++i) {
        CTKControl* control = m_arrControls[i];
        if (!control->IsVisible(tkhfWrap)) continue;
        control->m_nLayoutStyle = 0;
        // A control gets an automatic style only when it has no style or custom style of its own,
        // is not a gallery, and controls are not grouped. It gets large if a large-icon image
        // exists at the bar's large icon width, and medium otherwise.
        if (!m_bControlsGrouping && control->m_nStyle == 0 && control->m_nCustomStyle == -1 &&
            control->m_nType != tkctGallery) {
            const int icon = control->GetIconId();
            const BOOL large = icon > 0 && images && images->IsPrimaryImageExists(static_cast<UINT>(icon), largeWidth);
            control->m_nLayoutStyle = large ? kLarge : kMedium;
        }
        ControlLayout record;
        record.pControl = control;
        record.rcControl = control->GetRect();
        Measure(dc, record);
        record.bBeginGroup = control->m_bBeginGroup;
        // A tkcfWrapRow flag also starts a new control group.
        record.bBeginControlGroup = control->m_bBeginGroup || (control->GetFlags() & tkcfWrapRow) != 0;
        m_pLayout->arrControls.push_back(record);
    }
}

int CTKRibbonGroup::MeasureWidth(CDC* dc)
{
    if (!m_pLayout) return 0;
    if (m_bReduced) {
        // A reduced group is as wide as its popup button less 5 pixels.
        m_pLayout->nContentWidth = m_pControlGroupPopup->GetSize(dc).cx - 5;
        return m_pLayout->nContentWidth;
    }
    for (ControlLayout& record : m_pLayout->arrControls)
        if (record.pControl->GetStyle() != record.nStyle) Measure(dc, record);
    m_pLayout->nContentWidth = m_bControlsGrouping ? MeasureGrouping(dc) : MeasureColumns(dc);
    // The group is never narrower than its caption.
    return std::max(m_pLayout->nMinWidth, m_pLayout->nContentWidth);
}

int CTKRibbonGroup::MeasureColumns(CDC*)
{
    const int available = GetContentHeight();
    int x = 2, column = 0, y = 0, right = 0;
    for (int i = 0; i < m_pLayout->GetCount(); ++i) {
        ControlLayout& record = m_pLayout->arrControls[i];
        if (record.bBeginGroup && i > 0) x += 6;
        // A new column starts at the first control, at a control-group start, at a large control,
        // or when the control would overrun the content height. For example, with height 66 and
        // 22-pixel controls, rows sit at 0, 22 and 44, and a fourth control, since 66 + 22 > 66,
        // starts a new column.
        if (i == 0 || record.bBeginControlGroup || record.nStyle == kLarge || y + record.nHeight > available) {
            // x moves past the previous column's widest control.
            x += column;
            record.rcControl.SetRect(x, 0, x + record.nWidth, record.nHeight);
            column = record.nWidth;
        } else {
            record.rcControl.SetRect(x, y, x + record.nWidth, y + record.nHeight);
            column = std::max(column, record.nWidth);
        }
        y = record.rcControl.bottom;
        right = std::max(right, static_cast<int>(record.rcControl.right));
    }
    // Leaves a 2-pixel margin on each side; an empty layout measures 0.
    return m_pLayout->GetCount() ? right + 2 : 0;
}

int CTKRibbonGroup::WrapRows(int limit, BOOL anyRow)
{
    int rows = 1, rowWidth = 0;
    for (int i = 0; i < m_pLayout->GetCount(); ++i) {
        ControlLayout& record = m_pLayout->arrControls[i];
        record.bWrap = FALSE;
        // Breaks only at a control-group start, either when the control asks for it or when its
        // whole control group would reach the limit. With anyRow FALSE only the first row breaks
        // by width; later rows break only when forced.
        if (i > 0 && record.bBeginControlGroup &&
            ((record.pControl->GetFlags() & tkcfWrapRow) ||
             ((anyRow || rows == 1) && rowWidth + record.nControlGroupWidth >= limit))) {
            record.bWrap = TRUE;
            ++rows;
            rowWidth = record.nWidth;
        } else {
            // A group separator within a row costs 3 pixels.
            rowWidth += record.nWidth + (record.bBeginGroup && i > 0 ? 3 : 0);
        }
    }
    return rows;
}

int CTKRibbonGroup::PlaceRows()
{
    int x = 0, y = 0, tallest = 0, right = 0;
    for (int i = 0; i < m_pLayout->GetCount(); ++i) {
        ControlLayout& record = m_pLayout->arrControls[i];
        if (record.bWrap) {
            // The next row starts below the tallest control placed so far.
            y += tallest;
            x = 0;
        }
        if (record.bBeginGroup && i > 0) x += 3;
        record.rcControl.SetRect(x + 2, y, x + record.nWidth + 2, y + record.nHeight);
        x += record.nWidth;
        tallest = std::max(tallest, record.nHeight);
        right = std::max(right, static_cast<int>(record.rcControl.right));
    }
    return m_pLayout->GetCount() ? right + 4 : 0;
}

BOOL CTKRibbonGroup::BalanceRows(int singleRowWidth)
{
    int controlGroups = 0;
    for (int i = 0; i < m_pLayout->GetCount(); ++i)
        if (i == 0 || m_pLayout->arrControls[i].bBeginControlGroup) ++controlGroups;
    // Fewer than three control groups cannot be spread over three rows.
    if (controlGroups < 3) return FALSE;
    if (controlGroups == 3) {
        for (int i = 0; i < m_pLayout->GetCount(); ++i)
            m_pLayout->arrControls[i].bWrap = i > 0 && m_pLayout->arrControls[i].bBeginControlGroup;
        return TRUE;
    }
    // The smallest limit that gives at most three rows.
    int low = 0, high = singleRowWidth;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (WrapRows(middle, TRUE) <= 3) high = middle;
        else low = middle + 1;
    }
    // Run again at the limit found, because the search's last probe may have left the wrap flags
    // of another limit.
    WrapRows(high, TRUE);
    return TRUE;
}

int CTKRibbonGroup::MeasureGrouping(CDC*)
{
    std::vector<ControlLayout>& records = m_pLayout->arrControls;
    const int count = m_pLayout->GetCount();
    // Walks backwards so each record knows the width of the rest of its control group. For
    // example, widths 20, 30 and 40 in one control group give 90, 70 and 40.
    for (int i = count - 1; i >= 0; --i) {
        const BOOL joinsNext = i + 1 < count && !records[i + 1].bBeginControlGroup;
        records[i].nControlGroupWidth = records[i].nWidth + (joinsNext ? records[i + 1].nControlGroupWidth : 0);
    }

    const int available = GetContentHeight();
    CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
    const int rowHeight = ribbon ? ribbon->GetRowHeight() : 22;
    // A limit of 32000 leaves only the forced breaks.
    int rows = WrapRows(32000, FALSE);
    if (rows == 1) {
        for (ControlLayout& record : records) record.bWrap = FALSE;
        const int singleRowWidth = PlaceRows();
        // Content too short for two rows keeps everything in one row.
        if (available < 2 * rowHeight) {
            rows = 1;
        } else if (available >= 3 * rowHeight && m_nRowsCount == 3 && BalanceRows(singleRowWidth)) {
            rows = 1;
            for (int i = 1; i < count; ++i)
                if (records[i].bWrap) ++rows;
        } else {
            // Otherwise the first row breaks at half the single-row width, which gives two rows.
            rows = WrapRows(singleRowWidth / 2, FALSE);
        }
    }
    const int width = PlaceRows();

    // Rows spread evenly down the content height.
    const int spare = available - rowHeight * rows;
    // For example, height 66, row height 22 and 2 rows give spare 22. The first row is offset (22
    // + 1) / 3 = 7, and the second 7 + (22 - 7) / 2 = 14.
    int offset = (spare + 1) / (rows + 1);
    int row = 0;
    for (int i = 0; i < count; ++i) {
        if (records[i].bWrap) {
            ++row;
            offset += (spare - offset) / (rows - row + 1);
        }
        records[i].rcControl.OffsetRect(0, offset);
    }
    return width;
}

int CTKRibbonGroup::GetSmallRows() const
{
    // A bar button size with only its width set has no height: the control
    // height stands in for it.
    int buttonHeight = m_pRibbonBar ? m_pRibbonBar->m_szButtons.cy : 0;
    if (buttonHeight <= 0) {
        CTKPaintManager* paint = m_pRibbonBar ? m_pRibbonBar->GetPaintManager() : nullptr;
        // Example: groups 92, caption 17 and buttons 22 give (92 - 17 - 2) / 22 = 3 rows.
        buttonHeight = paint ? paint->GetControlHeight() : 22;
    }
    const int groups = m_pRibbonBar ? m_pRibbonBar->GetGroupsHeight() : 0;
    return (groups - GetCaptionHeight() - 2) / buttonHeight;
}

template <class Fits>
int CTKRibbonGroup::FindRun(int n, Fits fits, BOOL needsLarge) const
{
    const std::vector<ControlLayout>& records = m_pLayout->arrControls;
    // Scans from the last control backwards for n consecutive records. All of them must pass fits
    // against the run's first record, none may be a gallery, and only the first may begin a
    // control group. Runs ending before index 2 are not tried.
    for (int end = m_pLayout->GetCount() - 1; end >= 2 && end - n + 1 >= 0; --end) {
        const int first = end - n + 1;
        BOOL ok = TRUE, large = FALSE;
        for (int i = first; i <= end && ok; ++i) {
            ok = !IsGallery(records[i]) && fits(records[first], records[i]) &&
                 (i == first || !records[i].bBeginControlGroup);
            large = large || records[i].nStyle == kLarge;
        }
        // With needsLarge, the run must also contain at least one large control.
        if (ok && (large || !needsLarge)) return first;
    }
    return -1;
}

BOOL CTKRibbonGroup::Reduce(int level, int excess)
{
    if (!m_pLayout) return FALSE;
    std::vector<ControlLayout>& records = m_pLayout->arrControls;
    if (m_pLayout->nMinWidth > m_pLayout->nContentWidth) {
        // The caption is the wider part: it gives way first, down to the
        // content, and never for content of 16 pixels or less.
        if (level != 2 || m_pLayout->nContentWidth <= 16) return FALSE;
        // Example: caption 120, content 80 and excess 25 give width 95.
        const int width = std::max(m_pLayout->nContentWidth, m_pLayout->nMinWidth - excess);
        if (width == m_pLayout->nMinWidth) return FALSE;
        m_pLayout->nMinWidth = width;
        return TRUE;
    }
    const int n = GetSmallRows();
    // A step counts only when a control's style changed: a control with a
    // style of its own keeps it, and the same run would be found again.
    auto restyle = [&](int first, int style) {
        BOOL changed = FALSE;
        for (int i = first; i < first + n; ++i) {
            CTKControl* control = records[i].pControl;
            const int before = control->GetStyle();
            control->m_nLayoutStyle = style;
            changed = changed || control->GetStyle() != before;
        }
        return changed;
    };
    switch (level) {
    case 0:
        // Level 0 turns a column's worth of large controls into medium ones.
        if (m_nAllowReduce > 0 && !m_bControlsGrouping && n > 1) {
            const int run = FindRun(n, [](const ControlLayout&, const ControlLayout& r) { return r.nStyle == kLarge; });
            if (run >= 0) return restyle(run, kMedium);
        }
        return FALSE;
    case 1:
        if (m_nAllowReduce <= 1) return FALSE;
        if (m_bControlsGrouping) {
            // Grouped controls get a single level-1 step: from two rows to three.
            if (m_nRowsCount != 2) return FALSE;
            m_nRowsCount = 3;
            return TRUE;
        }
        if (n > 1) {
            // Otherwise level 1 turns to medium any run of n controls that holds a large one.
            const int run = FindRun(n, [](const ControlLayout&, const ControlLayout&) { return TRUE; }, TRUE);
            if (run >= 0) return restyle(run, kMedium);
        }
        return FALSE;
    case 2:
        if (m_nAllowReduce <= 2 || m_bControlsGrouping || n <= 1) return FALSE;
        // Level 2 turns to small a run of medium controls stacked in one column, meaning they
        // share the run's left edge.
        if (m_pLayout->GetCount() > n) {
            const int run = FindRun(n, [](const ControlLayout& top, const ControlLayout& r) {
                return r.nStyle == kMedium && r.rcControl.left == top.rcControl.left;
            });
            if (run >= 0) return restyle(run, kSmall);
        }
        // Failing that, the last gallery not yet large is set large; each call changes one
        // gallery.
        for (int i = m_pLayout->GetCount() - 1; i >= 0; --i) {
            if (IsGallery(records[i]) && records[i].pControl->m_nLayoutStyle != kLarge) {
                records[i].pControl->m_nLayoutStyle = kLarge;
                return TRUE;
            }
        }
        return FALSE;
    case 3:
        // Level 3 collapses a group of two or more controls. EndLayout then wraps every control
        // away, and SetRect shows the popup button.
        if (m_nAllowReduce <= 3 || m_pLayout->GetCount() <= 1 || m_bReduced) return FALSE;
        m_bReduced = TRUE;
        for (ControlLayout& record : records) record.bHide = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CTKRibbonGroup::Expand(int extra)
{
    // Widens the last gallery that allows resizing by whole items. Example: item width 40, extra
    // 90, width 200, 10 items and 4 pixels of borders give all = 404 and width min(404, 200 + 80)
    // = 280.
    if (!m_pLayout || m_bReduced) return FALSE;
    for (int i = m_pLayout->GetCount() - 1; i >= 0; --i) {
        ControlLayout& record = m_pLayout->arrControls[i];
        auto* gallery = DYNAMIC_DOWNCAST(CTKControlGallery, record.pControl);
        if (!gallery || gallery->GetItemCount() == 0 || !gallery->IsCustomizeResizeAllow()) continue;
        GalleryItemCollection* items = gallery->GetItems();
        const int itemWidth = items ? items->itemWidth : 0;
        if (itemWidth <= 0 || extra < itemWidth) return FALSE;
        CRect borders;
        gallery->GetBorders(borders);
        const int all = gallery->GetItemCount() * itemWidth + borders.left + borders.right;
        if (all < record.nWidth + itemWidth) return FALSE;
        const int width = std::min(all, record.nWidth + itemWidth * (extra / itemWidth));
        gallery->m_nWidth = width;
        record.nWidth = width;
        return TRUE;
    }
    return FALSE;
}

void CTKRibbonGroup::Position(int width, int x, int y)
{
    if (!m_pLayout) return;
    int inset = 2;
    // With centering, content narrower than the caption is inset by half the difference. For
    // example, caption 120 and content 80 give an inset of 22.
    if (m_bControlsCentering && m_pLayout->nContentWidth < m_pLayout->nMinWidth)
        inset = (m_pLayout->nMinWidth - m_pLayout->nContentWidth) / 2 + 2;
    const int area = (m_pRibbonBar ? m_pRibbonBar->GetGroupsHeight() : 0) - 7;
    const int k = GetCaptionHeight();
    std::vector<ControlLayout>& records = m_pLayout->arrControls;
    for (ControlLayout& record : records) {
        if (record.bHide) continue;
        record.rcControl.OffsetRect(x + inset, y + 2);
        // Each control's row rectangle spans the group's width and the height above the caption.
        record.rcRow.SetRect(x, y, x + width, y + area - k);
    }

    if (m_bControlsCentering && !m_bControlsGrouping) {
        // Each column (controls sharing a left edge) centred in the area.
        const int column = area - k - 3;
        for (int i = 0; i < m_pLayout->GetCount();) {
            int end = i, heights = 0, shown = 0;
            for (; end < m_pLayout->GetCount() && records[end].rcControl.left == records[i].rcControl.left; ++end) {
                if (records[end].bHide) continue;
                heights += records[end].nHeight;
                ++shown;
            }
            // Example: column 50, two controls of 22 and a gap of (50 - 44) / 3 = 2 shift them
            // down by 2 and 4.
            const int gap = (column - heights) / (shown + 1);
            if (gap > 0) {
                int nth = 0;
                for (int j = i; j < end; ++j)
                    if (!records[j].bHide) records[j].rcControl.OffsetRect(0, ++nth * gap);
            }
            i = end;
        }
    }
    // The group rectangle is 5 pixels wider than the width passed in. SetRect also places the
    // popup and option buttons.
    SetRect(CRect(x, y, x + width + 5, y + area));
}

void CTKRibbonGroup::EndLayout()
{
    if (!m_pLayout) return;
    std::vector<ControlLayout>& records = m_pLayout->arrControls;
    if (!m_bReduced && !m_bControlsGrouping && m_bAlignEditCaptions) {
        // Stacked edit and combo boxes share the widest label column.
        for (int i = 0; i < m_pLayout->GetCount();) {
            int end = i, widest = 0, boxes = 0;
            // A column here is a run of controls that share both left and right edges.
            for (; end < m_pLayout->GetCount() && records[end].rcControl.left == records[i].rcControl.left &&
                   records[end].rcControl.right == records[i].rcControl.right;
                 ++end) {
                const int label = GetLabelWidth(records[end].pControl);
                if (label < 0) continue;
                widest = std::max(widest, label);
                ++boxes;
            }
            // Labels are aligned only where two or more boxes share a column.
            if (boxes > 1)
                for (int j = i; j < end; ++j)
                    if (GetLabelWidth(records[j].pControl) >= 0) SetLabelWidth(records[j].pControl, widest);
            i = end;
        }
    }
    for (int i = 0; i < m_pLayout->GetCount(); ++i) {
        ControlLayout& record = records[i];
        CTKControl* control = record.pControl;
        // Hidden records are wrapped away; shown ones have the wrap flag cleared.
        control->SetHideFlags(record.bHide ? (control->m_dwHideFlags | tkhfWrap)
                                           : (control->m_dwHideFlags & ~static_cast<DWORD>(tkhfWrap)));
        control->m_rcRowRect = record.rcRow;
        if (!record.bHide) control->SetRect(record.rcControl);
        // The first control and every wrapped one start a row.
        control->m_bRowStart = record.bWrap || i == 0;
    }
    // Only a group that was reduced before this layout and no longer is flags the bar.
    if (m_pLayout->bReduced && !m_bReduced && m_pRibbonBar) m_pRibbonBar->m_bGroupReducedChanged = TRUE;
    delete m_pLayout;
    m_pLayout = nullptr;
}
