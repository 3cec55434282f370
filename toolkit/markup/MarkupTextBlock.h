// TextBlock: a framework element that holds formatted text (inlines).
#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "toolkit/markup/MarkupCollections.h"
#include "toolkit/markup/MarkupVisual.h"

class CTKMarkupInline;

// Declared ahead so that a fragment can point back at the line that holds it.
struct MarkupTextLine;

// A counted reference to an inline that copies with its count.
class MarkupInlineRef {
public:
    // A default reference holds no inline and converts to false.
    MarkupInlineRef() = default;
    // Copying adds one reference for the new holder, so each copy releases its own when it is
    // destroyed.
    MarkupInlineRef(const MarkupInlineRef& other) : m_inline(other.m_inline) { AddRef(); }
    // The new reference is added before the old one is released, so assigning a ref that holds the
    // same inline never lets its count drop to zero between the two steps.
    MarkupInlineRef& operator=(const MarkupInlineRef& other)
    {
        if (this != &other) {
            CTKMarkupInline* old = m_inline;
            m_inline = other.m_inline;
            AddRef();
            ReleaseOne(old);
        }
        return *this;
    }
    // Releases whatever is held; ReleaseOne gets the pointer directly, which is null when nothing
    // is held.
    ~MarkupInlineRef() { ReleaseOne(m_inline); }
    // Takes over the caller's reference.
    void Reset(CTKMarkupInline* adopt)
    {
        // Unlike assignment, no reference is added for the adopted pointer; Reset(nullptr) simply
        // drops the current one.
        CTKMarkupInline* old = m_inline;
        m_inline = adopt;
        ReleaseOne(old);
    }
    CTKMarkupInline* Get() const { return m_inline; }
    CTKMarkupInline* operator->() const { return m_inline; }
    explicit operator bool() const { return m_inline != nullptr; }

private:
    void AddRef();
    // Static and given the pointer, so the old inline can be released after m_inline already
    // points at the new one.
    static void ReleaseOne(CTKMarkupInline* inl);
    CTKMarkupInline* m_inline = nullptr;
};

// A piece of one inline on one line.
struct MarkupTextFragment {
    // Holds a reference, so the inline stays alive as long as a laid-out line still points at it.
    MarkupInlineRef inl;
    // Positions within the inline; both start at -1, the value of CTKMarkupInline::kEnd, so a
    // default fragment is Empty because start equals end.
    int32_t start = -1, end = -1;
    int32_t x = 0, y = 0, dx = 0, dy = 0;
    int32_t width = 0, height = 0, descent = 0;
    bool afterLineFeed = false;
    // Not owned: each line lives behind a unique_ptr in m_lines, so the line a fragment points at
    // does not move when that vector grows.
    MarkupTextLine* line = nullptr;
    bool Empty() const { return start == end; }
    MarkupRect Rect() const;
};

struct MarkupTextLine {
    std::vector<MarkupTextFragment> fragments;
    int32_t width = 0, height = 0, maxDescent = 0;
    bool wrapped = false;
};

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
    void UpdateMeasure(CTKMarkupDrawingContext* dc) override;
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;
    void OnRender(CTKMarkupDrawingContext* dc) override;
    CTKMarkupInputElement* HitTestCore(int32_t x, int32_t y) override;
    const std::vector<std::unique_ptr<MarkupTextLine>>& GetLines() const { return m_lines; }

    enum { kNoWrap = 0, kWrap = 1, kWrapWithOverflow = 2 };
    enum { kTrimNone = 0, kCharacterEllipsis = 1, kWordEllipsis = 2 };
    enum { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2, kAlignJustify = 3 };

    static CTKMarkupDependencyProperty* TextWrappingProperty;
    static CTKMarkupDependencyProperty* TextTrimmingProperty;
    static CTKMarkupDependencyProperty* TextAlignmentProperty;
    static CTKMarkupDependencyProperty* PaddingProperty;
    static CTKMarkupDependencyProperty* TextProperty;

private:
    void LayoutLines(CTKMarkupDrawingContext* dc, int32_t width);
    void MeasureFragment(MarkupTextFragment& f);
    void Flush();
    void PlaceQueued();
    void Place(MarkupTextFragment f);
    void NewLine();
    void AddEllipsis();
    void QueueSpace();
    CTKMarkupInline* MakeRun(const wchar_t* text);

    CTKMarkupInlineCollection* m_inlines;
    std::vector<std::unique_ptr<MarkupTextLine>> m_lines;
    int32_t m_cachedWidth = -1;
    bool m_hasLayout = false;
    MarkupSize m_layoutSize = {0, 0};

    // One layout pass.
    struct LayoutState {
        // Scratch state for a single layout pass, kept as a member so the private layout helpers,
        // most of which take no arguments, can share it.
        int32_t width = 0;
        // x and total are 64-bit so that running sums of 32-bit widths and heights cannot overflow
        // during a pass.
        int64_t x = 0;
        int32_t widest = 0;
        int64_t total = 0;
        // The line under construction, owned by the pass.
        std::unique_ptr<MarkupTextLine> line;
        MarkupTextFragment current;
        std::deque<MarkupTextFragment> queue;
        CTKMarkupDrawingContext* dc = nullptr;
        int32_t wrapping = 0;
        int32_t trimming = 0;
        bool justify = false;
    } m_state;
};
