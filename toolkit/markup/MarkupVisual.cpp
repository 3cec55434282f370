#include "toolkit/markup/MarkupVisual.h"

CTKMarkupObject* CTKMarkupVisual::GetLogicalChild(int index) { return GetVisualChild(index); }

int CTKMarkupVisual::GetVisualChildrenCount() { return 0; }

CTKMarkupVisual* CTKMarkupVisual::GetVisualChild(int) { return nullptr; }

CTKMarkupVisual* CTKMarkupVisual::GetVisualParent() const
{
    for (CTKMarkupObject* o = GetParent(); o; o = o->GetParent())
        if (CTKMarkupVisual* v = MarkupCast<CTKMarkupVisual>(o)) return v;
    return nullptr;
}

void CTKMarkupFrameworkElement::OnPropertyChanged(CTKMarkupDependencyProperty* property, CTKMarkupObject* oldValue,
                                                  CTKMarkupObject* newValue)
{
    CTKMarkupUIElement::OnPropertyChanged(property, oldValue, newValue);
    EvaluateTriggers(property, GetValue(property));
}
