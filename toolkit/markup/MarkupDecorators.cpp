#include "toolkit/markup/MarkupDecorators.h"

#include "toolkit/markup/MarkupBuilder.h"

namespace {

// The single-child rules of decorators and pages.
void CheckSingleChild(CTKMarkupObject* self, CTKMarkupObject* current, CTKMarkupObject* content)
{
    if (!content || !content->IsKindOf(&CTKMarkupUIElement::type))
        MarkupRaiseBuilderError(FormatStringTwoArgs(
            L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type 'CTKMarkupUIElement'",
            content ? content->GetType()->ClassName() : L"", self->GetType()->ClassName()));
    if (current)
        MarkupRaiseBuilderError(FormatStringThreeArgs(
            L"'%ls' already has a child and cannot add '%ls'. '%ls' can accept only one child.",
            self->GetType()->ClassName(), content->GetType()->ClassName(), self->GetType()->ClassName()));
}

void ReplaceChild(CTKMarkupObject* self, CTKMarkupUIElement*& slot, CTKMarkupUIElement* child)
{
    CTKMarkupUIElement* old = slot;
    slot = child;
    if (child) child->SetParent(self);
    if (old) {
        old->ClearParentIf(self);
        old->Release();
    }
}

}  // namespace

CTKMarkupDecorator::~CTKMarkupDecorator() { SetChild(nullptr); }

void CTKMarkupDecorator::SetChild(CTKMarkupUIElement* child) { ReplaceChild(this, m_child, child); }

CTKMarkupVisual* CTKMarkupDecorator::GetVisualChild(int index) { return index == 0 ? m_child : nullptr; }

void CTKMarkupDecorator::SetContentObject(CTKMarkupBuilder*, CTKMarkupObject* content)
{
    MarkupRef<> held(content);
    CheckSingleChild(this, m_child, content);
    SetChild(static_cast<CTKMarkupUIElement*>(held.Detach()));
}

CTKMarkupPage::~CTKMarkupPage() { SetChild(nullptr); }

void CTKMarkupPage::SetChild(CTKMarkupUIElement* child) { ReplaceChild(this, m_child, child); }

CTKMarkupVisual* CTKMarkupPage::GetVisualChild(int index) { return index == 0 ? m_child : nullptr; }

void CTKMarkupPage::SetContentObject(CTKMarkupBuilder*, CTKMarkupObject* content)
{
    MarkupRef<> held(content);
    CheckSingleChild(this, m_child, content);
    SetChild(static_cast<CTKMarkupUIElement*>(held.Detach()));
}
