#include "toolkit/markup/MarkupTextBlock.h"

#include "toolkit/markup/MarkupTextElements.h"
#include "toolkit/markup/MarkupValues.h"

CTKMarkupTextBlock::CTKMarkupTextBlock() : m_inlines(new CTKMarkupInlineCollection) { m_inlines->SetParent(this); }

CTKMarkupTextBlock::~CTKMarkupTextBlock()
{
    m_inlines->ClearParentIf(this);
    m_inlines->Release();
}

CTKMarkupObject* CTKMarkupTextBlock::GetLogicalChild(int index) { return index == 0 ? m_inlines : nullptr; }

void CTKMarkupTextBlock::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    m_inlines->SetContentObject(builder, content);
}

bool CTKMarkupTextBlock::HasContent() { return m_inlines->HasContent(); }

void CTKMarkupTextBlock::OnPropertyChanged(CTKMarkupDependencyProperty* property, CTKMarkupObject* oldValue,
                                           CTKMarkupObject* newValue)
{
    if (property == TextProperty && newValue && newValue->IsKindOf(&CTKMarkupString::type)) {
        m_inlines->RemoveAll();
        CTKMarkupRun* run =
            static_cast<CTKMarkupRun*>(MarkupCreateObjectForContext(GetContext(), &CTKMarkupRun::type));
        newValue->AddRef();
        run->SetText(newValue);
        m_inlines->Add(run);
    }
    CTKMarkupFrameworkElement::OnPropertyChanged(property, oldValue, newValue);
}
