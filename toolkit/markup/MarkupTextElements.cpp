/*
 * Turns builder content into inlines and lays down the navigation, measuring and input rules that
 * text layout relies on. The inline collection wraps strings in Runs and UI elements in
 * InlineUIContainers, and records each item's index. GetNextInline uses that index to walk the
 * tree in document order, climbing out of spans and descending through GetFirstInline. Runs expose
 * positions over their text that end at kEnd, and FitRange finds how much of a range fits a width
 * by calling MeasureRange. Content elements pass property changes on as invalidations of their
 * nearest framework element, and Hyperlink turns a press and release into Click.
 */
#include "toolkit/markup/MarkupTextElements.h"

#include <algorithm>

#include "toolkit/markup/MarkupBrushes.h"
#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupControls.h"
#include "toolkit/markup/MarkupValues.h"
#include "toolkit/markup/MarkupVisual.h"

// ------------------------------------------------------------------ inline collection

CTKMarkupInlineCollection::CTKMarkupInlineCollection() : CTKMarkupCollection(&CTKMarkupInline::type) {}

// GetNextInline relies on this index to find the sibling after an inline in its parent list.
void CTKMarkupInlineCollection::OnItemAdded(CTKMarkupObject* item, int index)
{
    if (CTKMarkupInline* i = MarkupCast<CTKMarkupInline>(item)) i->index = index;
}

void CTKMarkupInlineCollection::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    // Holds the content while its type is checked; each accepted branch hands it on with Detach,
    // and the error path does not.
    MarkupRef<> held(content);
    CTKMarkupInputElement* owner = MarkupCast<CTKMarkupInputElement>(GetParent());
    // New inlines belong to the owner's markup context.
    CTKMarkupContext* context = owner ? owner->GetContext() : (builder ? builder->GetContext() : nullptr);
    // A collection that is not parented under an input element, or null content, falls through to
    // the builder error below.
    if (owner && content) {
        if (content->IsKindOf(&CTKMarkupString::type)) {
            // A string becomes the Text of a new Run created in the owner's context, so plain text
            // in markup ends up as one run per string.
            CTKMarkupRun* run = static_cast<CTKMarkupRun*>(MarkupCreateObjectForContext(context, &CTKMarkupRun::type));
            run->SetText(held.Detach());
            Add(run);
            return;
        }
        if (content->IsKindOf(&CTKMarkupInline::type)) {
            Add(held.Detach());
            return;
        }
        // A UI element cannot sit in the list directly; it is wrapped in a new InlineUIContainer,
        // which takes it as its single child.
        if (content->IsKindOf(&CTKMarkupUIElement::type)) {
            CTKMarkupInlineUIContainer* container = static_cast<CTKMarkupInlineUIContainer*>(
                MarkupCreateObjectForContext(context, &CTKMarkupInlineUIContainer::type));
            container->SetChild(static_cast<CTKMarkupUIElement*>(held.Detach()));
            Add(container);
            return;
        }
    }
    // Raised for null content, for a collection with no input-element parent, and for any type
    // none of the three branches accept; a null content shows an empty class name.
    MarkupRaiseBuilderError(FormatStringTwoArgs(
        L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type 'CTKMarkupInline'",
        content ? content->GetType()->ClassName() : L"", GetType()->ClassName()));
}

// ------------------------------------------------------------------ content elements

void CTKMarkupFrameworkContentElement::OnPropertyChanged(CTKMarkupDependencyProperty* property,
                                                         CTKMarkupObject* oldValue, CTKMarkupObject* newValue)
{
    // Runs the base handling first, then re-evaluates triggers against the property's effective
    // value, then invalidates the owner.
    CTKMarkupInputElement::OnPropertyChanged(property, oldValue, newValue);
    EvaluateTriggers(property, GetValue(property));
    CTKMarkupFrameworkElement* owner = GetFrameworkParent();
    // A property registered without metadata counts as having no flags, so changing it invalidates
    // nothing.
    uint32_t flags = property->GetMetadata() ? property->GetMetadata()->flags : 0;
    // A content element with no framework ancestor still gets its triggers evaluated, but there is
    // nothing to invalidate.
    if (!owner) return;
    // The flags come from registration; for example FontSize is registered with the measure flag,
    // so changing it on a Run makes the enclosing TextBlock re-measure, while Foreground only asks
    // for a repaint.
    if (flags & kMarkupAffectsMeasure) owner->InvalidateMeasure();
    if (flags & kMarkupAffectsArrange) owner->InvalidateArrange();
    if (flags & kMarkupAffectsRender) owner->InvalidateVisual();
}

CTKMarkupFrameworkElement* CTKMarkupFrameworkContentElement::GetFrameworkParent() const
{
    // Climbs through collections and spans, for example Run, inline collection, Span, inline
    // collection, TextBlock, and stops at the first framework element.
    for (CTKMarkupObject* o = GetParent(); o; o = o->GetParent())
        if (CTKMarkupFrameworkElement* e = MarkupCast<CTKMarkupFrameworkElement>(o)) return e;
    return nullptr;
}

CTKMarkupBrush* CTKMarkupTextElement::GetBackground()
{
    return MarkupCast<CTKMarkupBrush>(GetValue(BackgroundProperty));
}

CTKMarkupBrush* CTKMarkupTextElement::GetForeground()
{
    return MarkupCast<CTKMarkupBrush>(GetValue(ForegroundProperty));
}

// ------------------------------------------------------------------ inline positions

int32_t CTKMarkupInline::FitRange(CTKMarkupDrawingContext* dc, int32_t from, int32_t to, int32_t width,
                                  int32_t& fitWidth)
{
    // fitWidth is reset first, so every early return reports zero width.
    fitWidth = 0;
    // A range that is at kEnd or empty or reversed fits trivially, and the result is `from`.
    if (from == kEnd || to == kEnd || to <= from) return from;
    // Doubling: the first length that does not fit bounds the search.
    int32_t good = 0, bad = 0;
    // Lengths run 1, 2, 4, 8 and so on, clipped to the range; length is 64-bit so the doubling
    // cannot overflow before the clip.
    for (int64_t length = 1;; length *= 2) {
        int32_t n = (int32_t)std::min<int64_t>(length, (int64_t)to - from);
        int32_t w = MeasureRange(dc, from, from + n).cx;
        // With 7-pixel characters, width 30 and a range of 10, the widths are 7, 14, 28 and then
        // 56, which stops here with good 4 and bad 8.
        if (w > width) {
            bad = n;
            break;
        }
        // If even the first character is wider than the width, good stays 0, the bisection is
        // skipped, and `from` comes back with fitWidth 0.
        good = n;
        fitWidth = w;
        // The whole range fits, so the end is returned with its measured width.
        if (n == to - from) return to;
    }
    // Bisects between the longest fitting and shortest failing lengths; continuing the example, 6
    // gives 42 and 5 gives 35, both too wide, so the answer is from + 4 at width 28.
    while (bad - good > 1) {
        int32_t mid = good + (bad - good) / 2;
        int32_t w = MeasureRange(dc, from, from + mid).cx;
        if (w > width) {
            bad = mid;
        } else {
            good = mid;
            fitWidth = w;
        }
    }
    return from + good;
}

CTKMarkupInline* CTKMarkupInline::GetNextInline()
{
    // Walks upward while the current inline is the last item of its list; a list whose owner is
    // not a Span (for example the TextBlock's own) ends the walk with null.
    CTKMarkupInline* current = this;
    for (;;) {
        CTKMarkupInlineCollection* list = MarkupCast<CTKMarkupInlineCollection>(current->GetParent());
        if (!list) return nullptr;
        int next = current->index + 1;
        if (next >= 0 && next < list->GetCount()) {
            // The next sibling may be a span, so the result is its first leaf inline rather than
            // the span itself.
            if (CTKMarkupInline* item = MarkupCast<CTKMarkupInline>(list->GetItem(next)))
                return item->GetFirstInline();
            // A following item that is not an inline ends the walk; no further items are tried.
            return nullptr;
        }
        CTKMarkupSpan* owner = MarkupCast<CTKMarkupSpan>(list->GetParent());
        if (!owner) return nullptr;
        current = owner;
    }
}

CTKMarkupInline* CTKMarkupSpan::GetFirstInline()
{
    // An empty span stands as its own first inline, and it has no text positions because it keeps
    // the base GetTextStart of kEnd.
    CTKMarkupInline* first = m_inlines->GetCount() > 0 ? MarkupCast<CTKMarkupInline>(m_inlines->GetItem(0)) : nullptr;
    return first ? first->GetFirstInline() : this;
}

wchar_t CTKMarkupRun::CharAt(int32_t position)
{
    const wchar_t* text = GetText();
    // Null text or a negative position reads as character 0.
    if (!text || position < 0) return 0;
    return text[position];
}

int32_t CTKMarkupRun::GetTextStart()
{
    const wchar_t* text = GetText();
    // An empty or missing text starts at kEnd, so it gives layout no positions at all.
    return text && text[0] ? 0 : kEnd;
}

void CTKMarkupRun::Advance(int32_t& position)
{
    if (position == kEnd) return;
    const wchar_t* text = GetText();
    // Positions run from 0 up to the terminator's index, then to kEnd; for "ab" they go 0, 1, 2
    // and then kEnd, so the end of the text is itself a position.
    if (!text || text[position] == 0) position = kEnd;
    else ++position;
}

bool CTKMarkupRun::IsWhiteSpace(int32_t position)
{
    wchar_t c = CharAt(position);
    // Tab, line feed and space count as white space; carriage return does not.
    return c == 9 || c == 10 || c == 32;
}

void CTKMarkupRun::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    // A string becomes the Text value itself; anything else gets the base inline handling.
    if (content && content->IsKindOf(&CTKMarkupString::type)) {
        SetText(content);
        return;
    }
    CTKMarkupInline::SetContentObject(builder, content);
}

// Only whether Text has a value is checked, not whether the string is empty.
bool CTKMarkupRun::HasContent() { return GetValue(TextProperty) != nullptr; }

void CTKMarkupRun::SetText(const wchar_t* text) { SetValue(TextProperty, CTKMarkupString::CreateValue(text)); }

void CTKMarkupRun::SetText(CTKMarkupObject* text) { SetValue(TextProperty, text); }

const wchar_t* CTKMarkupRun::GetText()
{
    CTKMarkupString* s = MarkupCast<CTKMarkupString>(GetValue(TextProperty));
    return s ? s->GetText() : nullptr;
}

// The text is one line feed, so layout sees IsLineFeed true at position 0.
CTKMarkupLineBreak::CTKMarkupLineBreak() { SetText(L"\n"); }

// The span creates its own collection and parents it, so items added through SetContentObject find
// this span as their owner.
CTKMarkupSpan::CTKMarkupSpan() : m_inlines(new CTKMarkupInlineCollection) { m_inlines->SetParent(this); }

CTKMarkupSpan::~CTKMarkupSpan()
{
    // Drops the collection's parent link to this span before releasing the span's reference to it.
    m_inlines->ClearParentIf(this);
    m_inlines->Release();
}

// Index 0 is the inline collection; every other index has no child.
CTKMarkupObject* CTKMarkupSpan::GetLogicalChild(int index) { return index == 0 ? m_inlines : nullptr; }

void CTKMarkupSpan::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    m_inlines->SetContentObject(builder, content);
}

bool CTKMarkupSpan::HasContent() { return m_inlines->HasContent(); }

void CTKMarkupHyperlink::OnMouseLeftButtonDown(CTKMarkupMouseButtonEventArgs* args)
{
    // Remembers the press so that only a release following a press on this link clicks it.
    pressed = 1;
    if (args) args->handled = 1;
}

void CTKMarkupHyperlink::OnMouseLeftButtonUp(CTKMarkupMouseButtonEventArgs* args)
{
    // A release without a prior press does nothing and leaves the event unhandled.
    if (!pressed) return;
    // Cleared before OnClick so that each press produces at most one click.
    pressed = 0;
    OnClick();
    if (args) args->handled = 1;
}

void CTKMarkupHyperlink::OnClick()
{
    MarkupRef<CTKMarkupRoutedEventArgs> args(new CTKMarkupRoutedEventArgs);
    // Uses the button Click event, which Hyperlink registration adds to this type, so Click
    // handlers see links and buttons alike.
    args->event = CTKMarkupButtonBase::ClickEvent;
    args->source = this;
    MarkupRaiseEvent(this, args.Get());
}

// The value is set locally in the constructor, and FontWeight is registered as inheriting, so
// inlines inside a Bold pick it up unless they set their own.
CTKMarkupBold::CTKMarkupBold() { SetValue(FontWeightProperty, CTKMarkupEnum::CreateValue(700)); }

CTKMarkupItalic::CTKMarkupItalic() { SetValue(FontStyleProperty, CTKMarkupEnum::CreateValue(1)); }

CTKMarkupUnderline::CTKMarkupUnderline() { SetValue(TextDecorationsProperty, CTKMarkupEnum::CreateValue(1)); }

// ------------------------------------------------------------------ inline UI container

CTKMarkupInlineUIContainer::~CTKMarkupInlineUIContainer() { SetChild(nullptr); }

CTKMarkupObject* CTKMarkupInlineUIContainer::GetLogicalChild(int index) { return index == 0 ? m_child : nullptr; }

void CTKMarkupInlineUIContainer::SetChild(CTKMarkupUIElement* child)
{
    // The new child is parented before the old one is released; the old child's parent link is
    // cleared only while it still points at this container.
    CTKMarkupUIElement* old = m_child;
    m_child = child;
    if (child) child->SetParent(this);
    if (old) {
        old->ClearParentIf(this);
        old->Release();
    }
}

MarkupSize CTKMarkupInlineUIContainer::MeasureRange(CTKMarkupDrawingContext* dc, int32_t from, int32_t)
{
    // The container has a single position, 0, and only there does it have an extent.
    if (from != 0 || !m_child) return {0, 0};
    // Measured against 32000 in both directions, so the child reports its size almost
    // unconstrained by the line.
    m_child->Measure(dc, 32000, 32000);
    return m_child->GetDesiredSize();
}

void CTKMarkupInlineUIContainer::ArrangeRange(const MarkupRect& rect, int32_t from, int32_t)
{
    // Only position 0 is placed or drawn, matching MeasureRange.
    if (from == 0 && m_child) m_child->Arrange(rect);
}

void CTKMarkupInlineUIContainer::RenderRange(CTKMarkupDrawingContext* dc, const MarkupRect&, int32_t from, int32_t)
{
    if (from == 0 && m_child) m_child->Render(dc);
}

CTKMarkupInputElement* CTKMarkupInlineUIContainer::InputHitTest(int32_t x, int32_t y)
{
    CTKMarkupInputElement* hit = m_child ? m_child->InputHitTest(x, y) : nullptr;
    // Falls back to the container itself when there is no child or the child reports no hit, so
    // input still reaches an enclosing hyperlink.
    return hit ? hit : this;
}

void CTKMarkupInlineUIContainer::SetContentObject(CTKMarkupBuilder*, CTKMarkupObject* content)
{
    MarkupRef<> held(content);
    // Anything other than a UI element, including null, is reported as a builder error naming both
    // classes.
    if (!content || !content->IsKindOf(&CTKMarkupUIElement::type))
        MarkupRaiseBuilderError(FormatStringTwoArgs(
            L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type 'CTKMarkupUIElement'",
            content ? content->GetType()->ClassName() : L"", GetType()->ClassName()));
    SetChild(static_cast<CTKMarkupUIElement*>(held.Detach()));
}
