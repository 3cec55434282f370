/*
 * Implements the single-child elements and the image layout. Decorator and page share one
 * ownership scheme: SetContentObject checks that the content is a UI element and that the slot is
 * empty, then SetChild stores the child, parents it to the owner and releases any previous child.
 * Border measures its child in the space left after border thickness and padding, and arranges it
 * inside the rectangle deflated by both. Image scales its own size according to its Stretch
 * property.
 */
#include "toolkit/markup/MarkupDecorators.h"

#include <algorithm>

#include "toolkit/markup/MarkupBrushes.h"
#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupPathGeometry.h"

namespace {

// The single-child rules of decorators and pages.
void CheckSingleChild(CTKMarkupObject* self, CTKMarkupObject* current, CTKMarkupObject* content)
{
    // First rejects content that is null or not a UI element, naming a null content with an empty
    // class name. Then it rejects content that arrives while a child is already present. Both
    // cases go through MarkupRaiseBuilderError.
    if (!content || !content->IsKindOf(&CTKMarkupUIElement::type))
        MarkupRaiseBuilderError(FormatStringTwoArgs(
            L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type 'CTKMarkupUIElement'",
            content ? content->GetType()->ClassName() : L"", self->GetType()->ClassName()));
    if (current)
        MarkupRaiseBuilderError(FormatStringThreeArgs(
            L"'%ls' already has a child and cannot add '%ls'. '%ls' can accept only one child.",
            self->GetType()->ClassName(), content->GetType()->ClassName(), self->GetType()->ClassName()));
}

// Stores the new child before detaching the old one. The old child's parent is cleared only if it
// still points at self, and then the reference the slot held is released.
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
    // held keeps the content's reference while CheckSingleChild may raise an error; Detach then
    // passes that reference to SetChild.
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

MarkupSize CTKMarkupPage::MeasureOverride(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah)
{
    // With no child the page asks for no space; otherwise it takes its child's desired size
    // unchanged.
    if (!m_child) return {0, 0};
    m_child->Measure(dc, aw, ah);
    return m_child->GetDesiredSize();
}

MarkupSize CTKMarkupPage::ArrangeOverride(int32_t w, int32_t h)
{
    if (m_child) m_child->Arrange({0, 0, w, h});
    return {w, h};
}

// ------------------------------------------------------------------ border

namespace {

CTKMarkupThickness* ThicknessOf(CTKMarkupObject* o, CTKMarkupDependencyProperty* p)
{
    return MarkupCast<CTKMarkupThickness>(o->GetValue(p));
}

}  // namespace

CTKMarkupBrush* CTKMarkupBorder::GetBackground() { return MarkupCast<CTKMarkupBrush>(GetValue(BackgroundProperty)); }

CTKMarkupBrush* CTKMarkupBorder::GetBorderBrush()
{
    return MarkupCast<CTKMarkupBrush>(GetValue(BorderBrushProperty));
}

// Only a border with a Background takes hits itself; without one it returns nullptr.
CTKMarkupInputElement* CTKMarkupBorder::HitTestCore(int32_t, int32_t) { return GetBackground() ? this : nullptr; }

MarkupSize CTKMarkupBorder::MeasureOverride(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah)
{
    CTKMarkupThickness* b = ThicknessOf(this, BorderThicknessProperty);
    CTKMarkupThickness* p = ThicknessOf(this, PaddingProperty);
    int64_t h = 0, v = 0;
    // Border and padding are summed in 64 bits so that large thicknesses cannot overflow before
    // MarkupSaturate clamps them. For example, thickness 1 and padding 4 on every side give h = v
    // = 10.
    if (b) h += (int64_t)b->left + b->right, v += (int64_t)b->top + b->bottom;
    if (p) h += (int64_t)p->left + p->right, v += (int64_t)p->top + p->bottom;
    CTKMarkupUIElement* child = GetChild();
    if (!child) return {MarkupSaturate(h), MarkupSaturate(v)};
    // The child gets what remains after the chrome, never below 0. With aw = 100 the child gets
    // 90, and a child 50 pixels wide makes the border ask for 60.
    child->Measure(dc, MarkupSaturate(std::max<int64_t>(0, aw - h)), MarkupSaturate(std::max<int64_t>(0, ah - v)));
    MarkupSize s = child->GetDesiredSize();
    return {MarkupSaturate(s.cx + h), MarkupSaturate(s.cy + v)};
}

MarkupSize CTKMarkupBorder::ArrangeOverride(int32_t w, int32_t h)
{
    if (CTKMarkupUIElement* child = GetChild()) {
        // Border thickness is removed first and padding second, so the child sits inside both.
        MarkupRect r = CTKMarkupThickness::DeflateRect({0, 0, w, h}, ThicknessOf(this, BorderThicknessProperty));
        child->Arrange(CTKMarkupThickness::DeflateRect(r, ThicknessOf(this, PaddingProperty)));
    }
    return {w, h};
}

// ------------------------------------------------------------------ image

MarkupSize CTKMarkupImage::ComputeSize(int32_t a, int32_t b)
{
    MarkupSize own = GetImageSize();
    if (own.cx == 0 || own.cy == 0) return own;
    int32_t stretch = MarkupEnumValue(this, StretchProperty, kNone);
    // A zero-sized image is returned as is. No Stretch, or a space above 32000 on both axes, keeps
    // the image's own size.
    if (stretch == kNone || (a > 32000 && b > 32000)) return own;
    double sx = (double)a / own.cx, sy = (double)b / own.cy;
    // A single axis above 32000 follows the other axis's scale. Otherwise, for a 100x50 image in
    // 200x200 space, Uniform takes min(2, 4) and gives 200x100, UniformToFill takes 4 and gives
    // 400x200, and Fill keeps both scales and gives 200x200.
    if (a > 32000)
        sx = sy;
    else if (b > 32000)
        sy = sx;
    else if (stretch == kUniform)
        sx = sy = std::min(sx, sy);
    else if (stretch == kUniformToFill)
        sx = sy = std::max(sx, sy);
    return {MarkupSaturateToInt(own.cx * sx), MarkupSaturateToInt(own.cy * sy)};
}

MarkupSize CTKMarkupImage::MeasureOverride(CTKMarkupDrawingContext*, int32_t aw, int32_t ah)
{
    // The image is loaded for the available width before its size is read.
    LoadImage(aw);
    return ComputeSize(aw, ah);
}

MarkupSize CTKMarkupImage::ArrangeOverride(int32_t w, int32_t h) { return ComputeSize(w, h); }
