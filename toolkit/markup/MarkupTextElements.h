// Text content elements: runs, line breaks, spans (bold, italic, underline,
// hyperlink) and inline UI containers, with their inherited font and colour
// properties.
#pragma once
#include "toolkit/markup/MarkupCollections.h"
#include "toolkit/markup/MarkupInputElement.h"
#include "toolkit/markup/MarkupValues.h"

class CTKMarkupBrush;
class CTKMarkupDrawingContext;
class CTKMarkupFont;
class CTKMarkupFrameworkElement;
class CTKMarkupUIElement;

class CTKMarkupFrameworkContentElement : public CTKMarkupInputElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    void OnPropertyChanged(CTKMarkupDependencyProperty* property, CTKMarkupObject* oldValue,
                           CTKMarkupObject* newValue) override;

    // The nearest ancestor that is a framework element.
    CTKMarkupFrameworkElement* GetFrameworkParent() const;

    static CTKMarkupDependencyProperty* TagProperty;
};

class CTKMarkupTextElement : public CTKMarkupFrameworkContentElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    CTKMarkupBrush* GetBackground();
    CTKMarkupBrush* GetForeground();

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
    // The position past every position of an inline.
    static constexpr int32_t kEnd = -1;

    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();

    virtual CTKMarkupInline* GetFirstInline() { return this; }
    virtual int32_t GetTextStart() { return kEnd; }
    virtual void Advance(int32_t& position) { position = kEnd; }
    virtual bool IsWhiteSpace(int32_t) { return false; }
    virtual bool IsLineFeed(int32_t) { return false; }
    virtual bool IsCarriageReturn(int32_t) { return false; }
    virtual bool IsSpaceOrTab(int32_t) { return false; }
    virtual void ArrangeRange(const MarkupRect&, int32_t, int32_t) {}
    virtual MarkupSize MeasureRange(CTKMarkupDrawingContext*, int32_t, int32_t) { return {0, 0}; }
    virtual void RenderRange(CTKMarkupDrawingContext*, const MarkupRect&, int32_t, int32_t) {}
    virtual void PrepareFont(CTKMarkupDrawingContext*) {}
    virtual int32_t GetDescent() { return 0; }
    // The end of the longest range from `from` (at most `to`) whose width
    // stays within `width`, with that width; `from` when nothing fits.
    // Ranges grow by doubling, then halve: the work follows the length that
    // fits, not the length offered.
    virtual int32_t FitRange(CTKMarkupDrawingContext* dc, int32_t from, int32_t to, int32_t width, int32_t& fitWidth);
    // The inline after this one in document order, or none.
    CTKMarkupInline* GetNextInline();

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
    ~CTKMarkupRun() override;

    int32_t GetTextStart() override;
    void Advance(int32_t& position) override;
    bool IsWhiteSpace(int32_t position) override;
    bool IsLineFeed(int32_t position) override { return CharAt(position) == 10; }
    bool IsCarriageReturn(int32_t position) override { return CharAt(position) == 13; }
    bool IsSpaceOrTab(int32_t position) override { return CharAt(position) == 32 || CharAt(position) == 9; }
    MarkupSize MeasureRange(CTKMarkupDrawingContext* dc, int32_t from, int32_t to) override;
    void RenderRange(CTKMarkupDrawingContext* dc, const MarkupRect& rect, int32_t from, int32_t to) override;
    void PrepareFont(CTKMarkupDrawingContext* dc) override;
    int32_t GetDescent() override { return m_descent; }
    // The run's font description (Windows LOGFONTW), filled by the platform.
    void GetLogFont(void* logFont);

    static CTKMarkupDependencyProperty* TextProperty;

private:
    wchar_t CharAt(int32_t position);
    int32_t m_descent = 0;
    CTKMarkupFont* m_font = nullptr;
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
    CTKMarkupInline* GetFirstInline() override;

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
    // A left press on the link (or its inlines) and its release click it.
    void OnMouseLeftButtonDown(CTKMarkupMouseButtonEventArgs* args) override;
    void OnMouseLeftButtonUp(CTKMarkupMouseButtonEventArgs* args) override;
    // Raises Click with the hyperlink as source.
    virtual void OnClick();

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
    int32_t GetTextStart() override { return m_child ? 0 : kEnd; }
    void Advance(int32_t& position) override { position = position == 0 ? 1 : kEnd; }
    bool IsWhiteSpace(int32_t position) override { return position == 0 || position == 1; }
    void ArrangeRange(const MarkupRect& rect, int32_t from, int32_t to) override;
    MarkupSize MeasureRange(CTKMarkupDrawingContext* dc, int32_t from, int32_t to) override;
    void RenderRange(CTKMarkupDrawingContext* dc, const MarkupRect& rect, int32_t from, int32_t to) override;
    CTKMarkupInputElement* InputHitTest(int32_t x, int32_t y) override;

private:
    CTKMarkupUIElement* m_child = nullptr;
};
