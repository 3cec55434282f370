// TextBlock: a framework element that holds formatted text (inlines).
#pragma once
#include "toolkit/markup/MarkupCollections.h"
#include "toolkit/markup/MarkupVisual.h"

class CTKMarkupTextBlock : public CTKMarkupFrameworkElement {
public:
    CTKMarkupTextBlock();
    ~CTKMarkupTextBlock() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();

    int GetLogicalChildrenCount() override { return 1; }
    CTKMarkupObject* GetLogicalChild(int index) override;
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    bool HasContent() override;
    bool AcceptsWhitespace() override { return true; }
    // Setting Text replaces the content by one Run holding the same string.
    void OnPropertyChanged(CTKMarkupDependencyProperty* property, CTKMarkupObject* oldValue,
                           CTKMarkupObject* newValue) override;
    CTKMarkupInlineCollection* GetInlines() const { return m_inlines; }

    static CTKMarkupDependencyProperty* TextWrappingProperty;
    static CTKMarkupDependencyProperty* TextTrimmingProperty;
    static CTKMarkupDependencyProperty* TextAlignmentProperty;
    static CTKMarkupDependencyProperty* PaddingProperty;
    static CTKMarkupDependencyProperty* TextProperty;

private:
    CTKMarkupInlineCollection* m_inlines;
};
