/*
 * Lays out and drives controls that hold at most one child. Content controls take markup content
 * through SetContentObject, wrapping a string in a text block. The base control measures its first
 * visual child and arranges it to fill its own size. Button base keeps press and hover state both
 * in two fields and in the IsPressed and IsMouseOver properties: a press captures the mouse, and
 * the release clicks only if the pointer is still over the button. Toggle buttons step IsChecked
 * on each click, and MarkupOnIsCheckedChanged turns the new value into a Checked, Unchecked or
 * Indeterminate event.
 */
#include "toolkit/markup/MarkupControls.h"

#include <algorithm>

#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupTextBlock.h"
#include "toolkit/markup/MarkupValues.h"

CTKMarkupUIElement* CTKMarkupContentControl::GetContent()
{
    // MarkupCast yields null when ContentProperty is unset or holds something that is not a UI
    // element, so callers treat null as "no content".
    return MarkupCast<CTKMarkupUIElement>(GetValue(ContentProperty));
}

void CTKMarkupContentControl::SetContent(CTKMarkupUIElement* content) { SetValue(ContentProperty, content); }

// Only index 0 can hold a child, and only while content is set; this matches
// GetVisualChildrenCount returning 0 or 1.
CTKMarkupVisual* CTKMarkupContentControl::GetVisualChild(int index) { return index == 0 ? GetContent() : nullptr; }

void CTKMarkupContentControl::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    // The reference keeps content alive through the checks; each branch hands it on with Detach,
    // so ownership passes exactly once.
    MarkupRef<> held(content);
    // A second child is reported through the builder error, with this control's class name shown
    // twice in the message.
    if (GetContent())
        MarkupRaiseBuilderError(FormatStringThreeArgs(
            L"'%ls' already has a child and cannot add '%ls'. '%ls' can accept only one child.",
            GetType()->ClassName(), content ? content->GetType()->ClassName() : L"", GetType()->ClassName()));
    // A string cannot be a visual child, so it is wrapped in a new TextBlock made in this
    // control's context, and the block becomes the content.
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
    // Content that is neither a string nor a UI element is passed to the base control.
    CTKMarkupControl::SetContentObject(builder, held.Detach());
}

// ------------------------------------------------------------------ control

MarkupSize CTKMarkupControl::MeasureOverride(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah)
{
    // The child is fetched before the count check, but it is used only when both checks pass; with
    // no child the control asks for 0 by 0.
    CTKMarkupUIElement* child = MarkupCast<CTKMarkupUIElement>(GetVisualChild(0));
    if (GetVisualChildrenCount() < 1 || !child) return {0, 0};
    child->Measure(dc, aw, ah);
    return child->GetDesiredSize();
}

MarkupSize CTKMarkupControl::ArrangeOverride(int32_t w, int32_t h)
{
    CTKMarkupUIElement* child = MarkupCast<CTKMarkupUIElement>(GetVisualChild(0));
    // The child gets the whole final rectangle, and the control reports the size it was given.
    if (GetVisualChildrenCount() > 0 && child) child->Arrange({0, 0, w, h});
    return {w, h};
}

// ------------------------------------------------------------------ buttons

namespace {

CTKMarkupThickness* PaddingOf(CTKMarkupObject* o)
{
    // Returns null when Padding is unset or is not a thickness, so every caller checks before
    // reading the sides.
    return MarkupCast<CTKMarkupThickness>(o->GetValue(CTKMarkupControl::PaddingProperty));
}

// Raises an event of the element for one call.
void Raise(CTKMarkupInputElement* source, CTKMarkupRoutedEvent* event)
{
    // The args are reference-counted and released when this helper returns, after MarkupRaiseEvent
    // has finished with them.
    MarkupRef<CTKMarkupRoutedEventArgs> args(new CTKMarkupRoutedEventArgs);
    args->event = event;
    args->source = source;
    MarkupRaiseEvent(source, args.Get());
}

}  // namespace

// Buttons take keyboard focus by default.
CTKMarkupButtonBase::CTKMarkupButtonBase() { SetValue(FocusableProperty, CTKMarkupBool::CreateTrueValue()); }

int32_t CTKMarkupButtonBase::BaseState()
{
    // The checks run in priority order, so a disabled button reports 4 even while pressed or under
    // the pointer.
    if (!MarkupBoolValue(this, IsEnabledProperty, true)) return 4;
    if (IsPressed()) return 3;
    if (MarkupBoolValue(this, IsMouseOverProperty, false)) return 2;
    return 1;
}

void CTKMarkupButtonBase::SetPressed(bool on)
{
    if (on) {
        // Repeated presses are ignored, so IsPressed is set only once per press.
        if (m_pressed) return;
        m_pressed = 1;
        SetValue(IsPressedProperty, CTKMarkupBool::CreateTrueValue());
        return;
    }
    if (!m_pressed) return;
    m_pressed = 0;
    // m_pressed is cleared before IsMouseOver is checked, so the guarded leave below runs only
    // when the press actually ends.
    SetValue(IsPressedProperty, nullptr);
    // A leave during the press completes now.
    if (!m_mouseOver && MarkupBoolValue(this, IsMouseOverProperty, false)) {
        SetValue(IsMouseOverProperty, nullptr);
        InvalidateVisual();
    }
}

// While pressed, re-entering only restores the pressed look; the base enter handler and the
// repaint are skipped until the press ends.
void CTKMarkupButtonBase::OnMouseEnter(CTKMarkupMouseEventArgs* args)
{
    m_mouseOver = 1;
    if (m_pressed) {
        SetValue(IsPressedProperty, CTKMarkupBool::CreateTrueValue());
        return;
    }
    CTKMarkupContentControl::OnMouseEnter(args);
    InvalidateVisual();
}

void CTKMarkupButtonBase::OnMouseLeave(CTKMarkupMouseEventArgs* args)
{
    // Leaving during a press clears only the pressed look and keeps IsMouseOver set;
    // SetPressed(false) clears it later, because m_mouseOver is then 0.
    m_mouseOver = 0;
    if (m_pressed) {
        SetValue(IsPressedProperty, nullptr);
        return;
    }
    CTKMarkupContentControl::OnMouseLeave(args);
    InvalidateVisual();
}

void CTKMarkupButtonBase::OnMouseLeftButtonDown(CTKMarkupMouseButtonEventArgs* args)
{
    // The event is marked handled even when the button is disabled, so the press does not go past
    // a disabled button.
    if (args) args->handled = 1;
    if (!MarkupBoolValue(this, IsEnabledProperty, true)) return;
    // Focus comes first, then the pressed state, then capture, so later moves and the release come
    // back to this button.
    Focus();
    SetPressed(true);
    CaptureMouse();
}

void CTKMarkupButtonBase::OnMouseLeftButtonUp(CTKMarkupMouseButtonEventArgs* args)
{
    // A release without a matching press here, such as one after the capture was lost, does
    // nothing.
    if (!m_pressed) return;
    ReleaseMouseCapture();
    SetPressed(false);
    // Capture is released and the press cleared before OnClick, so Click handlers see the button
    // already unpressed; a release away from the button gives no click.
    if (m_mouseOver) OnClick();
    if (args) args->handled = 1;
}

// Losing capture cancels the press without a click.
void CTKMarkupButtonBase::OnLostMouseCapture(CTKMarkupMouseEventArgs*) { SetPressed(false); }

void CTKMarkupButtonBase::OnClick() { Raise(this, ClickEvent); }

MarkupSize CTKMarkupButton::MeasureOverride(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah)
{
    OpenTheme();
    CTKMarkupThickness* p = PaddingOf(this);
    // The 8 is the button's frame, added to the padding in 64-bit so the sums cannot overflow.
    // Example: padding 2,3,2,3 gives h=12, v=14; with 100 by 30 available, content is measured at
    // 88 by 16, and a 40 by 10 result yields 52 by 24.
    int64_t h = 8 + (p ? (int64_t)p->left + p->right : 0), v = 8 + (p ? (int64_t)p->top + p->bottom : 0);
    CTKMarkupUIElement* content = GetContent();
    if (!content) return {MarkupSaturate(h), MarkupSaturate(v)};
    content->Measure(dc, MarkupSaturate(std::max<int64_t>(0, aw - h)), MarkupSaturate(std::max<int64_t>(0, ah - v)));
    MarkupSize s = content->GetDesiredSize();
    return {MarkupSaturate(s.cx + h), MarkupSaturate(s.cy + v)};
}

MarkupSize CTKMarkupButton::ArrangeOverride(int32_t w, int32_t h)
{
    CTKMarkupUIElement* content = GetContent();
    if (!content) return {w, h};
    MarkupRect r = {0, 0, w, h};
    // While pressed, content shifts one pixel right and down when no visual style draws the button
    // or a Background is set; the size stays w by h.
    if (IsPressed() && (!IsThemed() || GetValue(BackgroundProperty))) r = {1, 1, MarkupSaturate((int64_t)w + 1), MarkupSaturate((int64_t)h + 1)};
    r = CTKMarkupThickness::DeflateRect(r, PaddingOf(this));
    // Padding plus 4 on each side takes off the same 8 that MeasureOverride added.
    CTKMarkupThickness four(4, 4, 4, 4);
    content->Arrange(CTKMarkupThickness::DeflateRect(r, &four));
    return {w, h};
}

// ------------------------------------------------------------------ toggle buttons

void CTKMarkupToggleButton::OnClick()
{
    // The state changes before Click is raised, so Click handlers read the new IsChecked.
    OnToggle();
    CTKMarkupButtonBase::OnClick();
}

void CTKMarkupToggleButton::OnToggle()
{
    int32_t next;
    // Cycle: unchecked to checked; checked to indeterminate only with IsThreeState, else to
    // unchecked; indeterminate to unchecked. Any other stored value counts as unchecked and goes
    // to checked.
    switch (GetIsChecked()) {
    case kTrue:
        next = MarkupBoolValue(this, IsThreeStateProperty, false) ? kIndeterminate : kFalse;
        break;
    case kIndeterminate:
        next = kFalse;
        break;
    default:
        next = kTrue;
        break;
    }
    SetValue(IsCheckedProperty, CTKMarkupEnum::CreateValue(next));
}

void CTKMarkupToggleButton::OnChecked(CTKMarkupRoutedEventArgs* args) { MarkupRaiseEvent(this, args); }

void CTKMarkupToggleButton::OnUnchecked(CTKMarkupRoutedEventArgs* args) { MarkupRaiseEvent(this, args); }

void CTKMarkupToggleButton::OnIndeterminate(CTKMarkupRoutedEventArgs* args) { MarkupRaiseEvent(this, args); }

void MarkupOnIsCheckedChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs& changed)
{
    CTKMarkupToggleButton* button = MarkupCast<CTKMarkupToggleButton>(object);
    if (!button) return;
    CTKMarkupEnum* value = MarkupCast<CTKMarkupEnum>(changed.newValue);
    // An unset or non-enum value counts as unchecked; every state other than checked and
    // indeterminate raises Unchecked.
    int32_t state = value ? value->GetValue() : CTKMarkupToggleButton::kFalse;
    MarkupRef<CTKMarkupRoutedEventArgs> args(new CTKMarkupRoutedEventArgs);
    args->source = button;
    if (state == CTKMarkupToggleButton::kTrue) {
        args->event = CTKMarkupToggleButton::CheckedEvent;
        button->OnChecked(args.Get());
    } else if (state == CTKMarkupToggleButton::kIndeterminate) {
        args->event = CTKMarkupToggleButton::IndeterminateEvent;
        button->OnIndeterminate(args.Get());
    } else {
        args->event = CTKMarkupToggleButton::UncheckedEvent;
        button->OnUnchecked(args.Get());
    }
}

MarkupSize CTKMarkupToggleButton::MeasureGlyphAndContent(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah,
                                                         int32_t minHeightWithout)
{
    OpenTheme();
    CTKMarkupThickness* p = PaddingOf(this);
    // The 16 is the glyph column beside the content; vertical space is padding only.
    int64_t h = 16 + (p ? (int64_t)p->left + p->right : 0), v = p ? (int64_t)p->top + p->bottom : 0;
    CTKMarkupUIElement* content = GetContent();
    // Without content the height is at least minHeightWithout; with content, it is at least 13
    // whatever the caller passes.
    if (!content) return {MarkupSaturate(h), MarkupSaturate(std::max<int64_t>(minHeightWithout, v))};
    content->Measure(dc, MarkupSaturate(std::max<int64_t>(0, aw - h)), MarkupSaturate(std::max<int64_t>(0, ah - v)));
    MarkupSize s = content->GetDesiredSize();
    return {MarkupSaturate(s.cx + h), MarkupSaturate(std::max<int64_t>(13, s.cy + v))};
}

MarkupSize CTKMarkupToggleButton::ArrangeOverride(int32_t w, int32_t h)
{
    if (CTKMarkupUIElement* content = GetContent()) {
        MarkupRect r = CTKMarkupThickness::DeflateRect({0, 0, w, h}, PaddingOf(this));
        // The glyph column moves the left edge 16 right but never past the right edge. Example:
        // left 0, right 10 gives left 10, a zero-width rectangle rather than a negative one.
        r.left = std::min(MarkupSaturate((int64_t)r.left + 16), std::max(r.left, r.right));
        content->Arrange(r);
    }
    return {w, h};
}

MarkupSize CTKMarkupCheckBox::MeasureOverride(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah)
{
    // A check box without content may shrink to its padding height.
    return MeasureGlyphAndContent(dc, aw, ah, 0);
}

MarkupSize CTKMarkupRadioButton::MeasureOverride(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah)
{
    // A radio button keeps 13 pixels of height even without content.
    return MeasureGlyphAndContent(dc, aw, ah, 13);
}

// Clicking a checked radio button leaves it checked; only a sibling can uncheck it.
void CTKMarkupRadioButton::OnToggle() { SetValue(IsCheckedProperty, CTKMarkupEnum::CreateValue(kTrue)); }

void CTKMarkupRadioButton::OnChecked(CTKMarkupRoutedEventArgs* args)
{
    // Siblings that are checked or indeterminate are set to unchecked before this button raises
    // Checked. Only direct children of the same visual parent count as siblings, so radio buttons
    // under a different parent are left alone.
    if (CTKMarkupVisual* parent = GetVisualParent())
        for (int i = 0, n = parent->GetVisualChildrenCount(); i < n; ++i) {
            CTKMarkupRadioButton* other = MarkupCast<CTKMarkupRadioButton>(parent->GetVisualChild(i));
            if (other && other != this && other->GetIsChecked() != kFalse)
                other->SetValue(IsCheckedProperty, CTKMarkupEnum::CreateValue(kFalse));
        }
    CTKMarkupToggleButton::OnChecked(args);
}
