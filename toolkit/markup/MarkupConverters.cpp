// The converters that property metadata names: enumerations by keyword,
// font weights, lengths with units, cursors and text content.
#include <cwchar>

#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupTextBlock.h"
#include "toolkit/markup/MarkupValues.h"

namespace {

struct Keyword {
    const wchar_t* text;
    int32_t value;
};

// Compares two null-terminated strings, folding only ASCII 'A' to 'Z' to lower case by adding 32;
// any other character must match exactly. It returns false at the first differing position and
// true only when both strings end at the same point, so "bold" matches "Bold" but "Bol" does not.
bool EqualNoCase(const wchar_t* a, const wchar_t* b)
{
    for (;; ++a, ++b) {
        wchar_t x = (*a >= L'A' && *a <= L'Z') ? (wchar_t)(*a + 32) : *a;
        wchar_t y = (*b >= L'A' && *b <= L'Z') ? (wchar_t)(*b + 32) : *b;
        if (x != y) return false;
        if (!x) return true;
    }
}

// Turns a string value into an enum object by scanning the table in order, and the first
// case-insensitive match wins. A table may therefore give one value several spellings: Normal and
// Regular both give 400 in the font-weight table. Non-string values and text that matches nothing
// give nullptr.
template <size_t N>
CTKMarkupObject* ByKeyword(CTKMarkupObject* value, const Keyword (&table)[N])
{
    CTKMarkupString* text = MarkupCast<CTKMarkupString>(value);
    if (!text) return nullptr;
    for (const Keyword& k : table)
        if (EqualNoCase(text->GetText(), k.text)) return CTKMarkupEnum::CreateValue(k.value);
    return nullptr;
}

// Converts a double to int32 with clamping. NaN, the only value for which v != v, gives 0. Values
// at or above 2147483647 give INT32_MAX, values at or below -2147483648 give INT32_MIN, and all
// others truncate toward zero, so 75.59 gives 75 and -3.9 gives -3.
int32_t Saturate(double v)
{
    if (!(v < 2147483647.0)) return v != v ? 0 : 2147483647;
    if (v <= -2147483648.0) return (-2147483647 - 1);
    return (int32_t)v;
}

// Applies the same ASCII-only folding as EqualNoCase, here to single unit-suffix characters.
wchar_t Lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? (wchar_t)(c + 32) : c; }

}  // namespace

CTKMarkupObject* MarkupConvertTextDecorations(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"", 0}, {L"Underline", 1}, {L"Strikethrough", 2}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertFontWeight(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"Thin", 100},     {L"ExtraLight", 200}, {L"Light", 300},     {L"Normal", 400},
                                {L"Regular", 400},  {L"Medium", 500},     {L"SemiBold", 600},  {L"DemiBold", 600},
                                {L"Bold", 700},     {L"ExtraBold", 800},  {L"UltraBold", 800}, {L"Black", 900},
                                {L"Heavy", 900},    {L"ExtraBlack", 950}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertFontQuality(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"ClearType", 5}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertFontStyle(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"Normal", 0}, {L"Italic", 1}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertVerticalAlignment(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"Top", 0}, {L"Center", 1}, {L"Bottom", 2}, {L"Stretch", 3}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertHorizontalAlignment(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"Left", 0}, {L"Center", 1}, {L"Right", 2}, {L"Stretch", 3}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertTextWrapping(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"NoWrap", 0}, {L"Wrap", 1}, {L"WrapWithOverflow", 2}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertTextTrimming(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"None", 0}, {L"CharacterEllipsis", 1}, {L"WordEllipsis", 2}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertTextAlignment(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"Left", 0}, {L"Right", 1}, {L"Center", 2}, {L"Justify", 3}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertOrientation(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"Horizontal", 0}, {L"Vertical", 1}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertBaselineAlignment(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"Top", 0},        {L"Center", 1},     {L"Bottom", 2},    {L"Baseline", 3},
                                {L"TextTop", 4},    {L"TextBottom", 5}, {L"Subscript", 6}, {L"Superscript", 7}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertVisibility(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"Visible", 0}, {L"Hidden", 1}, {L"Collapsed", 2}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertScrollBarVisibility(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"Disabled", 0}, {L"Auto", 1}, {L"Visible", 2}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertStretch(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"None", 0}, {L"Fill", 1}, {L"Uniform", 2}, {L"UniformToFill", 3}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertDock(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"Left", 0}, {L"Top", 1}, {L"Right", 2}, {L"Bottom", 3}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertLineCap(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"Flat", 0}, {L"Square", 1}, {L"Round", 2}, {L"Triangle", 3}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertLineJoin(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"Miter", 0}, {L"Bevel", 1}, {L"Round", 2}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertIsChecked(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"True", 1}, {L"False", 0}, {L"", 2}};
    return ByKeyword(value, k);
}

CTKMarkupObject* MarkupConvertTabNavigation(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"Continue", 0}, {L"Once", 1},      {L"Cycle", 2},
                                {L"None", 3},     {L"Contained", 4}, {L"Local", 5}};
    return ByKeyword(value, k);
}

// Does the same lookup as ByKeyword, but a match yields a plain CTKMarkupInt rather than an enum
// object, so cursor values reach the property as integers. Non-strings and unknown names give
// nullptr.
CTKMarkupObject* MarkupConvertCursor(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    static const Keyword k[] = {{L"None", 0},         {L"Arrow", 32512},    {L"IBeam", 32513},  {L"Wait", 32514},
                                {L"Cross", 32515},    {L"UpArrow", 32516},  {L"SizeNWSE", 32642},
                                {L"SizeNESW", 32643}, {L"SizeWE", 32644},   {L"SizeNS", 32645},
                                {L"SizeAll", 32646},  {L"No", 32648},       {L"Hand", 32649},
                                {L"AppStarting", 32650}};
    CTKMarkupString* text = MarkupCast<CTKMarkupString>(value);
    if (!text) return nullptr;
    for (const Keyword& c : k)
        if (EqualNoCase(text->GetText(), c.text)) return new CTKMarkupInt(c.value);
    return nullptr;
}

// Converts length text to pixels. Null gives 0, and "Auto" in any case gives kMarkupUnbounded.
// Otherwise the number comes from MarkupParseInt, and the last two characters, in any case, pick
// the unit: pt, in or cm. Any other ending keeps the number as it is.
int32_t MarkupLengthFromText(const wchar_t* text)
{
    if (!text) return 0;
    if (EqualNoCase(text, L"Auto")) return kMarkupUnbounded;
    int32_t n = MarkupParseInt(text);
    // A parsed value of 0 returns at once, whatever the suffix.
    if (n == 0) return 0;
    size_t length = wcslen(text);
    // Text of two characters or fewer cannot hold a number plus a two-letter unit, so it is taken
    // as plain pixels: "12" gives 12.
    if (length <= 2) return n;
    wchar_t u0 = Lower(text[length - 2]), u1 = Lower(text[length - 1]);
    if (u0 == L'p' && u1 == L't') {
        // MulDiv(n, 96, 72): rounded half away from zero.
        int64_t product = (int64_t)n * 96;
        // Adding 36, half the divisor, away from zero before C++'s truncating division makes the
        // division round. For example, 2pt gives 192 and (192+36)/72 = 3, while -2pt gives
        // (-192-36)/72 = -3. The 64-bit product cannot overflow for any int32 n.
        int64_t q = (product + (product < 0 ? -36 : 36)) / 72;
        return Saturate((double)q);
    }
    // Inches and centimetres are scaled in double and clamped through Saturate, which truncates:
    // 2in gives 192 and 2cm gives 75.
    if (u0 == L'i' && u1 == L'n') return Saturate((double)n * 96.0);
    if (u0 == L'c' && u1 == L'm') return Saturate((double)n * 37.79528);
    return n;
}

// Wraps the pixels from MarkupLengthFromText in a CTKMarkupInt; non-string values give nullptr.
CTKMarkupObject* MarkupParseLength(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    CTKMarkupString* text = MarkupCast<CTKMarkupString>(value);
    return text ? new CTKMarkupInt(MarkupLengthFromText(text->GetText())) : nullptr;
}

// Wraps string content in a new text block created for the builder's context, or for no context
// when there is no builder. Null and non-string values give nullptr.
CTKMarkupObject* MarkupConvertTextContent(CTKMarkupBuilder* builder, CTKMarkupObject* value)
{
    if (!value || !value->IsKindOf(&CTKMarkupString::type)) return nullptr;
    CTKMarkupObject* block =
        MarkupCreateObjectForContext(builder ? builder->GetContext() : nullptr, &CTKMarkupTextBlock::type);
    // held owns the new block until Detach hands it to the caller.
    MarkupRef<> held(block);
    // SetContentObject receives its own reference to value, just as the decorator's
    // SetContentObject takes over the reference it is given. The caller's reference therefore
    // stays untouched.
    value->AddRef();
    block->SetContentObject(builder, value);
    return held.Detach();
}
