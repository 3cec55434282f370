#include "toolkit/markup/MarkupControls.h"

#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupScrollViewer.h"
#include "toolkit/markup/MarkupTextBlock.h"
#include "toolkit/markup/MarkupValues.h"

CTKMarkupUIElement* CTKMarkupContentControl::GetContent()
{
    return MarkupCast<CTKMarkupUIElement>(GetValue(ContentProperty));
}

void CTKMarkupContentControl::SetContent(CTKMarkupUIElement* content) { SetValue(ContentProperty, content); }

CTKMarkupVisual* CTKMarkupContentControl::GetVisualChild(int index) { return index == 0 ? GetContent() : nullptr; }

void CTKMarkupContentControl::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    MarkupRef<> held(content);
    if (GetContent())
        MarkupRaiseBuilderError(FormatStringThreeArgs(
            L"'%ls' already has a child and cannot add '%ls'. '%ls' can accept only one child.",
            GetType()->ClassName(), content ? content->GetType()->ClassName() : L"", GetType()->ClassName()));
    if (content && content->IsKindOf(&CTKMarkupString::type)) {
        CTKMarkupObject* block = MarkupCreateObjectForContext(GetContext(), &CTKMarkupTextBlock::type);
        MarkupRef<> heldBlock(block);
        block->SetContentObject(builder, held.Detach());
        SetContent(static_cast<CTKMarkupUIElement*>(heldBlock.Detach()));
        return;
    }
    if (content && content->IsKindOf(&CTKMarkupUIElement::type)) {
        SetContent(static_cast<CTKMarkupUIElement*>(held.Detach()));
        return;
    }
    CTKMarkupControl::SetContentObject(builder, held.Detach());
}

CTKMarkupButtonBase::CTKMarkupButtonBase() { SetValue(FocusableProperty, CTKMarkupBool::CreateTrueValue()); }

void MarkupOnIsCheckedChanged(CTKMarkupObject*, const MarkupPropertyChangedArgs&) {}

CTKMarkupScrollViewer::CTKMarkupScrollViewer()
{
    SetValue(ClipToBoundsProperty, CTKMarkupBool::CreateTrueValue());
}
