#include "toolkit/markup/MarkupTextElements.h"

#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupValues.h"
#include "toolkit/markup/MarkupVisual.h"

// ------------------------------------------------------------------ inline collection

CTKMarkupInlineCollection::CTKMarkupInlineCollection() : CTKMarkupCollection(&CTKMarkupInline::type) {}

void CTKMarkupInlineCollection::OnItemAdded(CTKMarkupObject* item, int index)
{
    if (CTKMarkupInline* i = MarkupCast<CTKMarkupInline>(item)) i->index = index;
}

void CTKMarkupInlineCollection::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    MarkupRef<> held(content);
    CTKMarkupInputElement* owner = MarkupCast<CTKMarkupInputElement>(GetParent());
    // New inlines belong to the owner's markup context.
    CTKMarkupContext* context = owner ? owner->GetContext() : (builder ? builder->GetContext() : nullptr);
    if (owner && content) {
        if (content->IsKindOf(&CTKMarkupString::type)) {
            CTKMarkupRun* run = static_cast<CTKMarkupRun*>(MarkupCreateObjectForContext(context, &CTKMarkupRun::type));
            run->SetText(held.Detach());
            Add(run);
            return;
        }
        if (content->IsKindOf(&CTKMarkupInline::type)) {
            Add(held.Detach());
            return;
        }
        if (content->IsKindOf(&CTKMarkupUIElement::type)) {
            CTKMarkupInlineUIContainer* container = static_cast<CTKMarkupInlineUIContainer*>(
                MarkupCreateObjectForContext(context, &CTKMarkupInlineUIContainer::type));
            container->SetChild(static_cast<CTKMarkupUIElement*>(held.Detach()));
            Add(container);
            return;
        }
    }
    MarkupRaiseBuilderError(FormatStringTwoArgs(
        L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type 'CTKMarkupInline'",
        content ? content->GetType()->ClassName() : L"", GetType()->ClassName()));
}

// ------------------------------------------------------------------ content elements

void CTKMarkupFrameworkContentElement::OnPropertyChanged(CTKMarkupDependencyProperty* property,
                                                         CTKMarkupObject* oldValue, CTKMarkupObject* newValue)
{
    CTKMarkupInputElement::OnPropertyChanged(property, oldValue, newValue);
    EvaluateTriggers(property, GetValue(property));
}

void CTKMarkupRun::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    if (content && content->IsKindOf(&CTKMarkupString::type)) {
        SetText(content);
        return;
    }
    CTKMarkupInline::SetContentObject(builder, content);
}

bool CTKMarkupRun::HasContent() { return GetValue(TextProperty) != nullptr; }

void CTKMarkupRun::SetText(const wchar_t* text) { SetValue(TextProperty, CTKMarkupString::CreateValue(text)); }

void CTKMarkupRun::SetText(CTKMarkupObject* text) { SetValue(TextProperty, text); }

const wchar_t* CTKMarkupRun::GetText()
{
    CTKMarkupString* s = MarkupCast<CTKMarkupString>(GetValue(TextProperty));
    return s ? s->GetText() : nullptr;
}

CTKMarkupLineBreak::CTKMarkupLineBreak() { SetText(L"\n"); }

CTKMarkupSpan::CTKMarkupSpan() : m_inlines(new CTKMarkupInlineCollection) { m_inlines->SetParent(this); }

CTKMarkupSpan::~CTKMarkupSpan()
{
    m_inlines->ClearParentIf(this);
    m_inlines->Release();
}

CTKMarkupObject* CTKMarkupSpan::GetLogicalChild(int index) { return index == 0 ? m_inlines : nullptr; }

void CTKMarkupSpan::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    m_inlines->SetContentObject(builder, content);
}

bool CTKMarkupSpan::HasContent() { return m_inlines->HasContent(); }

CTKMarkupBold::CTKMarkupBold() { SetValue(FontWeightProperty, CTKMarkupEnum::CreateValue(700)); }

CTKMarkupItalic::CTKMarkupItalic() { SetValue(FontStyleProperty, CTKMarkupEnum::CreateValue(1)); }

CTKMarkupUnderline::CTKMarkupUnderline() { SetValue(TextDecorationsProperty, CTKMarkupEnum::CreateValue(1)); }

// ------------------------------------------------------------------ inline UI container

CTKMarkupInlineUIContainer::~CTKMarkupInlineUIContainer() { SetChild(nullptr); }

CTKMarkupObject* CTKMarkupInlineUIContainer::GetLogicalChild(int index) { return index == 0 ? m_child : nullptr; }

void CTKMarkupInlineUIContainer::SetChild(CTKMarkupUIElement* child)
{
    CTKMarkupUIElement* old = m_child;
    m_child = child;
    if (child) child->SetParent(this);
    if (old) {
        old->ClearParentIf(this);
        old->Release();
    }
}

void CTKMarkupInlineUIContainer::SetContentObject(CTKMarkupBuilder*, CTKMarkupObject* content)
{
    MarkupRef<> held(content);
    if (!content || !content->IsKindOf(&CTKMarkupUIElement::type))
        MarkupRaiseBuilderError(FormatStringTwoArgs(
            L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type 'CTKMarkupUIElement'",
            content ? content->GetType()->ClassName() : L"", GetType()->ClassName()));
    SetChild(static_cast<CTKMarkupUIElement*>(held.Detach()));
}
