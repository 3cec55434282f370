/*
 * Creates, copies and loads ribbon tabs. The constructor creates the tab's groups collection; the
 * destructor releases it and OnRemoved empties it. Copy and DoPropExchange carry the same fields
 * in the same order, ending with the groups; loading with an owner also takes the bar and the tab
 * manager from the owning strip.
 */
#include "toolkit/ribbon/RibbonTab.h"

#include "toolkit/resources/PropExchange.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroups.h"

IMPLEMENT_SERIAL(CTKRibbonTab, CTKTabManagerItem, VERSIONABLE_SCHEMA | 38)

CTKRibbonTab::CTKRibbonTab()
    : m_pGroups(new CTKRibbonGroups(this)), m_pRibbonBar(nullptr), m_pParent(nullptr), m_nId(0),
      m_nContextColor(0), m_pContextHeader(nullptr)
{
}

CTKRibbonTab::~CTKRibbonTab()
{
    // Drops the one reference the constructor's new gave the tab.
    m_pGroups->InternalRelease();
    m_pGroups = nullptr;
}

CTKRibbonGroup* CTKRibbonTab::FindGroup(int id) const
{
    // A linear search; with duplicate ids the lowest index wins.
    for (int i = 0; i < m_pGroups->GetCount(); ++i)
        if (m_pGroups->GetAt(i)->GetId() == id) return m_pGroups->GetAt(i);
    return nullptr;
}

void CTKRibbonTab::SetVisible(BOOL visible)
{
    // Normalised so that any nonzero value, e.g. 2, compares equal to a stored TRUE.
    visible = visible != FALSE;
    if (visible == m_bVisible) return;
    CTKTabManagerItem::SetVisible(visible);
    CTKTabManager* manager = m_pTabManager;
    // Hiding the selected tab moves the selection to FindNextFocusable(-1, +1).
    if (!visible && manager && manager->GetSelectedItem() == this) manager->SetSelectedItem(manager->FindNextFocusable(-1, +1));
}

void CTKRibbonTab::OnRemoved()
{
    m_pGroups->RemoveAll();
    CTKTabManagerItem::OnRemoved();
}

void CTKRibbonTab::Copy(CTKRibbonTab* source)
{
    // A null source or the tab itself leaves it unchanged.
    if (!source || source == this) return;
    SetCaption(source->m_strCaption);
    m_nContextColor = source->m_nContextColor;
    m_strContextCaption = source->m_strContextCaption;
    m_nId = source->m_nId;
    m_bVisible = source->m_bVisible;
    m_strToolTip = source->m_strToolTip;
    CTKTabManager* sourceManager = source->GetTabManager();
    // The selection is copied only when both tabs have tab managers.
    if (m_pTabManager && sourceManager && sourceManager->GetSelectedItem() == source) m_pTabManager->SetSelectedItem(this);
    m_pGroups->Copy(source->m_pGroups);
}

void CTKRibbonTab::DoPropExchange(CTKPropExchange* px, CTKRibbonControlTab* owner)
{
    const BOOL loading = px->IsLoading();
    if (loading && owner) {
        // Only a ribbon's strip gives its tabs a bar: a strip loaded under
        // another kind of bar leaves them without one.
        m_pParent = m_pRibbonBar = owner->GetRibbonBar();
        m_pTabManager = owner;
    }
    CString caption = m_strCaption;
    ExchangeStringDefault(px, L"Caption", caption, L"");
    ExchangeStringDefault(px, L"ToolTip", m_strToolTip, L"");
    // Exchanged as longs and narrowed to int only after loading.
    long color = m_nContextColor, id = m_nId;
    ExchangeLongDefault(px, L"ContextColor", color, 0);
    ExchangeStringDefault(px, L"ContextCaption", m_strContextCaption, L"");
    ExchangeLongDefault(px, L"Id", id, 0);
    // For saving, the selection is read from the tab manager.
    BOOL visible = m_bVisible, selected = m_pTabManager && m_pTabManager->GetSelectedItem() == this;
    ExchangeBoolDefault(px, L"Visible", visible, TRUE);
    ExchangeBoolDefault(px, L"Selected", selected, FALSE);
    if (loading) {
        m_strCaption = caption;
        m_nContextColor = static_cast<int>(color);
        m_nId = static_cast<int>(id);
        m_bVisible = visible;
        // Selected once it is in its strip (the strip's loader selects it
        // after appending it otherwise).
        if (selected && m_pTabManager && m_pTabManager->GetItem(GetIndex()) == this) m_pTabManager->SetSelectedItem(this);
    }
    // A failed read throws an end-of-file archive exception after the fields were applied and
    // before the groups are read.
    if (loading && px->HasFailed()) AfxThrowArchiveException(CArchiveException::endOfFile);
    TKPropExchangeSectionPtr groups(px->GetSection(L"Groups"));
    // Without a "Groups" section the existing groups stay as they are.
    if (groups) m_pGroups->DoPropExchange(groups.get());
}
