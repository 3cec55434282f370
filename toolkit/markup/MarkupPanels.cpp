#include "toolkit/markup/MarkupPanels.h"

CTKMarkupUIElementCollection::CTKMarkupUIElementCollection() : CTKMarkupCollection(&CTKMarkupUIElement::type) {}

CTKMarkupPanel::CTKMarkupPanel() : m_children(new CTKMarkupUIElementCollection) { m_children->SetParent(this); }

CTKMarkupPanel::~CTKMarkupPanel()
{
    m_children->ClearParentIf(this);
    m_children->Release();
}

void CTKMarkupPanel::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    m_children->SetContentObject(builder, content);
}

bool CTKMarkupPanel::HasContent() { return m_children->GetCount() > 0; }

int CTKMarkupPanel::GetVisualChildrenCount() { return m_children->GetCount(); }

CTKMarkupVisual* CTKMarkupPanel::GetVisualChild(int index)
{
    return static_cast<CTKMarkupVisual*>(m_children->GetItem(index));
}

void MarkupOnDockChanged(CTKMarkupObject*, const MarkupPropertyChangedArgs&) {}
