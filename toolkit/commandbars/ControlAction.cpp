/*
 * Holds the shared record each command id's controls follow, and the collection that owns those
 * records sorted by id. An action lists its attached controls and tells each of them when a value
 * really changes: caption and edit hint first call OnActionChanging on each, then NotifyChanged
 * calls OnActionChanged and either schedules a relayout of the parent bar (visible, caption) or
 * repaints the control's rectangle. The collection creates actions on demand, filling their texts
 * from the id's string resource, and releases them when cleared.
 */
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/resources/ResourceManager.h"

#include <atomic>

IMPLEMENT_DYNAMIC(CTKControlAction, CCmdTarget)

namespace {
// Counts live actions for GetInstanceCount; atomic so concurrent increments and decrements are not
// lost.
std::atomic<LONG> g_liveActions{0};
}

CTKControlAction::CTKControlAction(CTKControlActions* actions)
    : m_pTarget(nullptr), m_nId(0), m_nIconId(0), m_nEnabled(1), m_nChecked(0), m_bVisible(TRUE),
      m_pActions(actions)
{
    ++g_liveActions;
}

CTKControlAction::~CTKControlAction()
{
    // Controls hold references on their action; one destroyed all the same
    // lets its controls go first, so that none points at it afterwards.
    while (m_arrControls.GetSize() > 0) {
        // Works from the end so each RemoveAt shifts nothing.
        CTKControl* control = m_arrControls[m_arrControls.GetSize() - 1];
        m_arrControls.RemoveAt(m_arrControls.GetSize() - 1);
        // A control bound to another action meanwhile keeps that binding; the others fall back to
        // enabled and unchecked of their own.
        if (control->m_pAction != this) continue;
        control->m_pAction = nullptr;
        control->m_nEnabled = 1;
        control->m_nChecked = 0;
    }
    // Gives back the reference the action holds on its target.
    if (m_pTarget) m_pTarget->InternalRelease();
    --g_liveActions;
}

LONG CTKControlAction::GetInstanceCount()
{
    return g_liveActions;
}

CTKCommandBarManager* CTKControlAction::GetCommandBarManager() const
{
    return m_pActions ? m_pActions->GetCommandBarManager() : nullptr;
}

int CTKControlAction::GetEnabled() const
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    // While the manager customizes, every action reads as enabled whatever its stored value.
    if (manager && manager->IsCustomizeMode()) return 1;
    return m_nEnabled;
}

void CTKControlAction::NotifyChanged(int property, BOOL layout)
{
    // Layout changes make each control's bar lay out at its next idle update; other changes
    // repaint only the control's rectangle, and only when the bar has a window.
    for (INT_PTR i = 0; i < m_arrControls.GetSize(); ++i) {
        CTKControl* control = m_arrControls[i];
        control->OnActionChanged(property);
        if (layout) control->DelayLayoutParent();
        else if (control->m_pParent && control->m_pParent->m_hWnd) control->m_pParent->Redraw(control->GetRect(), FALSE);
    }
}

void CTKControlAction::SetEnabled(int enabled)
{
    if (m_nEnabled == enabled) return;
    m_nEnabled = enabled;
    NotifyChanged(PropertyEnabled, FALSE);
}

void CTKControlAction::SetChecked(int checked)
{
    if (m_nChecked == checked) return;
    m_nChecked = checked;
    NotifyChanged(PropertyChecked, FALSE);
}

void CTKControlAction::SetVisible(BOOL visible)
{
    if (m_bVisible == visible) return;
    m_bVisible = visible;
    NotifyChanged(PropertyVisible, TRUE);
}

void CTKControlAction::SetCaption(LPCWSTR caption)
{
    CString text = caption ? caption : L"";
    // Keeps only the text before a tab: "Open\tCtrl+O" becomes "Open".
    int tab = text.Find(L'\t');
    if (tab >= 0) text = text.Left(tab);
    if (text == m_strCaption) return;
    // Controls hear of the change while the old caption is still in place.
    for (INT_PTR i = 0; i < m_arrControls.GetSize(); ++i) m_arrControls[i]->OnActionChanging(PropertyCaption);
    m_strCaption = text;
    NotifyChanged(PropertyCaption, TRUE);
}

void CTKControlAction::SetEditHint(LPCWSTR hint)
{
    CString text = hint ? hint : L"";
    if (text == m_strEditHint) return;
    for (INT_PTR i = 0; i < m_arrControls.GetSize(); ++i) m_arrControls[i]->OnActionChanging(PropertyEditHint);
    m_strEditHint = text;
    NotifyChanged(PropertyEditHint, FALSE);
}

void CTKControlAction::SetPrompt(LPCWSTR prompt)
{
    if (!prompt || !*prompt) return;
    CString text = prompt;
    CString parts[4];
    int count = 0;
    // Splits on newlines into at most four parts, the fourth taking the rest; "A\nB\nC" gives
    // parts A, B, C and count 3.
    for (int start = 0; count < 4;) {
        int end = text.Find(L'\n', start);
        if (end < 0 || count == 3) {
            parts[count++] = text.Mid(start);
            break;
        }
        parts[count++] = text.Mid(start, end - start);
        start = end + 1;
    }
    if (count > 1) {
        m_strDescriptionText = parts[0];
        m_strTooltipText = parts[1];
    } else {
        // A prompt without a newline serves as both description and tooltip.
        m_strDescriptionText = text;
        m_strTooltipText = text;
    }
    // Caption and key tip are filled only when still empty; the caption falls back to the tooltip
    // when part three is missing or empty.
    if (m_strCaption.IsEmpty()) m_strCaption = count > 2 && !parts[2].IsEmpty() ? parts[2] : m_strTooltipText;
    if (m_strKeyboardTip.IsEmpty() && count > 3) m_strKeyboardTip = parts[3];
}

void CTKControlAction::AttachControl(CTKControl* control)
{
    // Attaching twice keeps one entry, so a control is notified once per change.
    for (INT_PTR i = 0; i < m_arrControls.GetSize(); ++i)
        if (m_arrControls[i] == control) return;
    m_arrControls.Add(control);
}

void CTKControlAction::DetachControl(CTKControl* control)
{
    for (INT_PTR i = 0; i < m_arrControls.GetSize(); ++i) {
        if (m_arrControls[i] == control) {
            m_arrControls.RemoveAt(i);
            return;
        }
    }
}

// ---------------------------------------------------------------------------

CTKControlActions::~CTKControlActions()
{
    RemoveAll();
}

void CTKControlActions::RemoveAll()
{
    for (INT_PTR i = 0; i < m_arrActions.GetSize(); ++i) {
        // Clearing the back pointer first means an action that outlives the release no longer
        // reaches this collection's manager.
        m_arrActions[i]->m_pActions = nullptr;
        m_arrActions[i]->InternalRelease();
    }
    m_arrActions.RemoveAll();
}

INT_PTR CTKControlActions::LowerBound(int id) const
{
    // First index whose id is not below `id`; with ids 10, 20, 30, id 25 gives 2. CreateAction
    // inserts there, keeping the array sorted.
    INT_PTR low = 0, high = m_arrActions.GetSize();
    while (low < high) {
        INT_PTR middle = low + (high - low) / 2;
        if (m_arrActions[middle]->GetId() < id) low = middle + 1;
        else high = middle;
    }
    return low;
}

CTKControlAction* CTKControlActions::FindAction(int id) const
{
    if (!IsActionId(id)) return nullptr;
    INT_PTR at = LowerBound(id);
    if (at < m_arrActions.GetSize() && m_arrActions[at]->GetId() == id) return m_arrActions[at];
    return nullptr;
}

CTKControlAction* CTKControlActions::CreateAction(int id)
{
    if (!IsActionId(id)) return nullptr;
    // Returns an existing action as is, so an id never gets two.
    if (CTKControlAction* found = FindAction(id)) return found;
    auto* action = new CTKControlAction(this);
    action->m_nId = id;
    CString prompt;
    // A missing string resource leaves the texts empty.
    if (GetResourceManager()->LoadString(&prompt, static_cast<UINT>(id))) action->SetPrompt(prompt);
    m_arrActions.InsertAt(LowerBound(id), action);
    return action;
}
