// The typed collections that elements hold: inlines, UI elements.
#pragma once
#include "toolkit/markup/MarkupObject.h"

class CTKMarkupInlineCollection : public CTKMarkupCollection {
public:
    CTKMarkupInlineCollection();
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    // Text becomes a Run, an inline is added as it is, a UI element is
    // wrapped in an InlineUIContainer.
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    void OnItemAdded(CTKMarkupObject* item, int index) override;
};

// A panel's children; reports the generic collection type.
class CTKMarkupUIElementCollection : public CTKMarkupCollection {
public:
    CTKMarkupUIElementCollection();
    // The owning element measures again after every insert or removal.
    void OnChanged() override;
};
