// Text content elements: runs, line breaks, spans (bold, italic, underline,
// hyperlink) and inline UI containers, with their inherited font and colour
// properties.
#pragma once
#include "toolkit/markup/MarkupCollections.h"
#include "toolkit/markup/MarkupInputElement.h"

class CTKMarkupUIElement;

class CTKMarkupFrameworkContentElement : public CTKMarkupInputElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    void OnPropertyChanged(CTKMarkupDependencyProperty* property, CTKMarkupObject* oldValue,
                           CTKMarkupObject* newValue) override;

    static CTKMarkupDependencyProperty* TagProperty;
};

class CTKMarkupTextElement : public CTKMarkupFrameworkContentElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();

    static CTKMarkupDependencyProperty* BackgroundProperty;
    static CTKMarkupDependencyProperty* ForegroundProperty;
    static CTKMarkupDependencyProperty* FontSizeProperty;
    static CTKMarkupDependencyProperty* FontWeightProperty;
    static CTKMarkupDependencyProperty* FontFamilyProperty;
    static CTKMarkupDependencyProperty* FontStyleProperty;
    static CTKMarkupDependencyProperty* TextDecorationsProperty;
    static CTKMarkupDependencyProperty* FontQualityProperty;
    static CTKMarkupDependencyProperty* FontCharsetProperty;
};

class CTKMarkupInline : public CTKMarkupTextElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();

    int32_t index = -1;  // in the parent inline collection
    static CTKMarkupDependencyProperty* BaselineAlignmentProperty;
};

class CTKMarkupRun : public CTKMarkupInline {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    bool HasContent() override;
    void SetText(const wchar_t* text);
    void SetText(CTKMarkupObject* text);
    const wchar_t* GetText();

    static CTKMarkupDependencyProperty* TextProperty;
};

class CTKMarkupLineBreak : public CTKMarkupRun {
public:
    CTKMarkupLineBreak();
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupSpan : public CTKMarkupInline {
public:
    CTKMarkupSpan();
    ~CTKMarkupSpan() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    int GetLogicalChildrenCount() override { return 1; }
    CTKMarkupObject* GetLogicalChild(int index) override;
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    bool HasContent() override;
    bool AcceptsWhitespace() override { return true; }
    CTKMarkupInlineCollection* GetInlines() const { return m_inlines; }

private:
    CTKMarkupInlineCollection* m_inlines;
};

class CTKMarkupBold : public CTKMarkupSpan {
public:
    CTKMarkupBold();
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupItalic : public CTKMarkupSpan {
public:
    CTKMarkupItalic();
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupUnderline : public CTKMarkupSpan {
public:
    CTKMarkupUnderline();
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupHyperlink : public CTKMarkupSpan {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    // Click, and the type style: blue and underlined, a hand cursor, red
    // while the mouse is over it.
    static void RegisterProperties();

    int32_t pressed = 0;
};

class CTKMarkupInlineUIContainer : public CTKMarkupInline {
public:
    ~CTKMarkupInlineUIContainer() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    int GetLogicalChildrenCount() override { return m_child ? 1 : 0; }
    CTKMarkupObject* GetLogicalChild(int index) override;
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    bool HasContent() override { return m_child != nullptr; }
    CTKMarkupUIElement* GetChild() const { return m_child; }
    // Takes over the element's reference; releases a previous child.
    void SetChild(CTKMarkupUIElement* child);

private:
    CTKMarkupUIElement* m_child = nullptr;
};
