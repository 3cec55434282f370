/*
 * Defines the markup brush types and the point value used for gradient end points. A solid brush
 * stores its colour as a CTKMarkupColor property, and a gradient brush stores its stops in a
 * collection property. GetColorRef reduces any brush to a 24-bit colour for places that can only
 * draw a solid colour. The static Convert methods turn attribute strings into a solid brush or a
 * point, returning null when the text cannot be parsed.
 */
#include "toolkit/markup/MarkupBrushes.h"

#include "toolkit/markup/MarkupValues.h"

// The base brush has no colour of its own, so it reports 0.
uint32_t CTKMarkupBrush::GetColorRef() { return 0; }

CTKMarkupObject* CTKMarkupBrush::Convert(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    CTKMarkupString* text = MarkupCast<CTKMarkupString>(value);
    uint32_t color;
    // A non-string value or unparsable text yields null, so the caller can try another converter
    // or report the failure.
    if (!text || !MarkupParseColor(text->GetText(), color)) return nullptr;
    // The top byte of the parsed 0xAABBGGRR value is the alpha. For example, 0x80112233 gives
    // alpha 0x80.
    return new CTKMarkupSolidColorBrush((uint8_t)(color >> 24), color);
}

CTKMarkupSolidColorBrush::CTKMarkupSolidColorBrush(uint32_t colorRef)
{
    SetValue(ColorProperty, new CTKMarkupColor(colorRef));
}

CTKMarkupSolidColorBrush::CTKMarkupSolidColorBrush(uint8_t alpha, uint32_t colorRef)
{
    SetValue(ColorProperty, new CTKMarkupColor(alpha, colorRef));
}

uint32_t CTKMarkupSolidColorBrush::GetColor()
{
    CTKMarkupColor* c = MarkupCast<CTKMarkupColor>(GetValue(ColorProperty));
    return c ? c->GetValue() : 0;
}

// Drops the alpha byte: 0x80112233 gives 0x112233.
uint32_t CTKMarkupSolidColorBrush::GetColorRef() { return GetColor() & 0xFFFFFFu; }

uint32_t CTKMarkupSolidColorBrush::GetHashCode() const
{
    // The hash uses the same 24-bit colour that IsEqual compares, so brushes that differ only in
    // alpha hash and compare equal.
    return const_cast<CTKMarkupSolidColorBrush*>(this)->GetColorRef();
}

bool CTKMarkupSolidColorBrush::IsEqual(const CTKMarkupObject* other) const
{
    if (other == this) return true;
    CTKMarkupSolidColorBrush* brush =
        MarkupCast<CTKMarkupSolidColorBrush>(const_cast<CTKMarkupObject*>(other));
    return brush && brush->GetColorRef() == const_cast<CTKMarkupSolidColorBrush*>(this)->GetColorRef();
}

uint32_t CTKMarkupGradientStop::GetColor()
{
    CTKMarkupColor* c = MarkupCast<CTKMarkupColor>(GetValue(ColorProperty));
    return c ? c->GetValue() : 0;
}

double CTKMarkupGradientStop::GetOffset()
{
    CTKMarkupDouble* d = MarkupCast<CTKMarkupDouble>(GetValue(OffsetProperty));
    return d ? d->GetValue() : 0.0;
}

CTKMarkupGradientStops::CTKMarkupGradientStops() : CTKMarkupCollection(&CTKMarkupGradientStop::type) {}

// Each gradient brush gets its own empty stops collection, so stops written inside the brush have
// somewhere to go.
CTKMarkupLinearGradientBrush::CTKMarkupLinearGradientBrush()
{
    SetValue(GradientStopsProperty, new CTKMarkupGradientStops);
}

CTKMarkupGradientStops* CTKMarkupLinearGradientBrush::GetGradientStops()
{
    return MarkupCast<CTKMarkupGradientStops>(GetValue(GradientStopsProperty));
}

void CTKMarkupLinearGradientBrush::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    // If the property no longer holds a stops collection, the cast gives null and the content goes
    // to the base handling instead.
    if (CTKMarkupGradientStops* stops = GetGradientStops()) {
        stops->SetContentObject(builder, content);
        return;
    }
    CTKMarkupBrush::SetContentObject(builder, content);
}

uint32_t CTKMarkupLinearGradientBrush::GetColorRef()
{
    CTKMarkupGradientStops* stops = GetGradientStops();
    // An empty or missing stops collection reports 0. Otherwise the first stop's colour stands for
    // the whole gradient.
    if (!stops || !stops->GetCount()) return 0;
    return static_cast<CTKMarkupGradientStop*>(stops->GetItem(0))->GetColor() & 0xFFFFFFu;
}

CTKMarkupObject* CTKMarkupPoint::Convert(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    CTKMarkupString* text = MarkupCast<CTKMarkupString>(value);
    if (!text) return nullptr;
    const wchar_t* p = text->GetText();
    double x, y;
    // Both numbers must parse, or the conversion yields null.
    if (!MarkupParseDouble(p, x, L',', false) || !MarkupParseDouble(p, y, 0, true)) return nullptr;
    return new CTKMarkupPoint(x, y);
}
