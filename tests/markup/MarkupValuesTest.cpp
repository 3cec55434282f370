// Markup values: text grammars, equality and hashing, shared instances, and
// the converters that properties name (lengths, enumerations, cursors).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/markup/MarkupTestSupport.h"
#include "toolkit/markup/MarkupBrushes.h"
#include "toolkit/markup/MarkupGrid.h"
#include "toolkit/markup/MarkupInputElement.h"
#include "toolkit/markup/MarkupShapes.h"
#include "toolkit/markup/MarkupTextElements.h"
#include "toolkit/markup/MarkupValues.h"
#include "toolkit/markup/MarkupVisual.h"

namespace {

// Registers every markup type once before the suite's conversions run.
class MarkupValues : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MarkupRegisterAllTypes(); }
};

}  // namespace

// Colors are stored with alpha in the top byte, then blue, green, red: '#87AC37' becomes
// 0xFF37AC87 and '#80FF0000' keeps alpha 0x80 as 0x800000FF. Names ignore case; the three-digit
// form, bad hex digits, a leading digit and empty text fail, and Transparent is white with alpha
// 0.
TEST_F(MarkupValues, Colors)
{
    const struct {
        const wchar_t* text;
        bool ok;
        uint32_t color;
    } cases[] = {
        {L"#FF0000", true, 0xFF0000FF},   {L"#80FF0000", true, 0x800000FF}, {L"#F00", false, 0},
        {L"#GG0000", false, 0},           {L"red", true, 0xFF0000FF},       {L"RED", true, 0xFF0000FF},
        {L"Transparent", true, 0x00FFFFFF}, {L"grey", false, 0},           {L"gray", true, 0xFF808080},
        {L"White", true, 0xFFFFFFFF},     {L"Black", true, 0xFF000000},     {L"1red", false, 0},
        {L"", false, 0},                  {L"#262626", true, 0xFF262626},   {L"#87AC37", true, 0xFF37AC87},
    };
    for (const auto& c : cases) {
        uint32_t color = 0;
        EXPECT_EQ(MarkupParseColor(c.text, color), c.ok) << c.text;
        // Only successful parses have an expected color; failures are checked by the return value
        // alone.
        if (c.ok) {
            EXPECT_EQ(color, c.color) << c.text;
        }
    }
}

// The table uses the 'gray' spellings only, so each 'grey' form is refused.
TEST_F(MarkupValues, NamedColorsAreTheCssTable)
{
    // 140 keywords spelled with "gray", plus Transparent.
    const wchar_t* samples[] = {L"aliceblue", L"lightgoldenrodyellow", L"yellowgreen", L"darkslategray", L"dimgray"};
    for (const wchar_t* s : samples) {
        uint32_t c;
        EXPECT_TRUE(MarkupNamedColor(s, c)) << s;
    }
    const wchar_t* refused[] = {L"darkgrey", L"slategrey", L"lightgrey", L"dimgrey"};
    for (const wchar_t* s : refused) {
        uint32_t c;
        EXPECT_FALSE(MarkupNamedColor(s, c)) << s;
    }
}

TEST_F(MarkupValues, Numbers)
{
    const struct {
        const wchar_t* text;
        bool ok;
        double value;
    } doubles[] = {
        {L"-.5", true, -0.5}, {L" 3 ", true, 3}, {L"1e5", false, 0}, {L"1.2.3", false, 0},
        {L".", false, 0},     {L"", false, 0},   {L"+2.25", true, 2.25}, {L"0.2", true, 0.2},
    };
    for (const auto& c : doubles) {
        const wchar_t* p = c.text;
        double v = 0;
        // Leading and trailing spaces, a sign and a bare leading dot are accepted; an exponent, a
        // second dot, a lone dot and empty text are refused.
        EXPECT_EQ(MarkupParseDouble(p, v, 0, true), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    // A number too large for a double is refused, not infinite.
    std::wstring huge(10000, L'9');
    const wchar_t* p = huge.c_str();
    double v;
    EXPECT_FALSE(MarkupParseDouble(p, v, 0, true));

    // MarkupParseInt skips leading spaces, reads a sign and digits up to the first other
    // character, gives 0 when no digit comes, and clamps overflow to 2147483647 and -2147483648.
    EXPECT_EQ(MarkupParseInt(L"  -42abc"), -42);
    EXPECT_EQ(MarkupParseInt(L"abc"), 0);
    EXPECT_EQ(MarkupParseInt(huge.c_str()), 2147483647);
    EXPECT_EQ(MarkupParseInt((L"-" + huge).c_str()), -2147483647 - 1);
}

TEST_F(MarkupValues, NumberLists)
{
    const struct {
        const wchar_t* text;
        bool ok;
        size_t count;
    } cases[] = {{L"1 2 3", true, 3}, {L"1,2,3", true, 3}, {L"1, 2, 3", true, 3}, {L"", true, 0},
                 {L"1 ,2", false, 0}, {L"1,,2", false, 0}, {L"1;2", false, 0},     {L"-1.5 2", true, 2}};
    // Separators are whitespace or a comma optionally followed by spaces; a space before a comma,
    // an empty item or a semicolon fails, while empty text is a valid empty list.
    for (const auto& c : cases) {
        std::vector<float> values;
        EXPECT_EQ(MarkupParseFloatList(c.text, values), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(values.size(), c.count) << c.text;
        }
    }
    std::vector<float> values;
    // Sixty nines overflow a float, and that one bad item fails the whole list.
    EXPECT_FALSE(MarkupParseFloatList((std::wstring(60, L'9') + L" 1").c_str(), values));
}

TEST_F(MarkupValues, Thicknesses)
{
    const struct {
        const wchar_t* text;
        bool ok;
        int32_t l, t, r, b;
    } cases[] = {
        {L"1,2,3,4", true, 1, 2, 3, 4},  {L"1, 2, 3, 4", true, 1, 2, 3, 4}, {L"1,2", false, 0, 0, 0, 0},
        {L"7", true, 7, 7, 7, 7},        {L"x", true, 0, 0, 0, 0},         {L"0x10,010,-1,2", true, 16, 8, -1, 2},
        {L"1 ,2,3,4", false, 0, 0, 0, 0}, {L"99999999999,0,0,0", true, 2147483647, 0, 0, 0},
    };
    // Margin text takes four numbers or one repeated on every side; two are refused. A non-number
    // reads as 0 ('x' gives 0,0,0,0), '0x10' and '010' read as 16 and 8, and 99999999999 clamps to
    // 2147483647.
    for (const auto& c : cases) {
        MarkupRef<> v(Convert(CTKMarkupFrameworkElement::MarginProperty, c.text));
        EXPECT_EQ(v.Get() != nullptr, c.ok) << c.text;
        CTKMarkupThickness* t = MarkupCast<CTKMarkupThickness>(v.Get());
        // Skips the field checks when refused, or when the value is something other than a
        // thickness.
        if (!c.ok || !t) continue;
        EXPECT_EQ(t->left, c.l) << c.text;
        EXPECT_EQ(t->top, c.t) << c.text;
        EXPECT_EQ(t->right, c.r) << c.text;
        EXPECT_EQ(t->bottom, c.b) << c.text;
    }
    // Deflating 0..10 by 8 on each side would give right 2, below left 8; the checks expect both
    // edges at 8, so the width comes out zero rather than negative.
    MarkupRect r = CTKMarkupThickness::DeflateRect({0, 0, 10, 10}, MarkupRef<CTKMarkupThickness>(new CTKMarkupThickness(8, 0, 8, 0)).Get());
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.right, 8);
}

TEST_F(MarkupValues, EqualityHashingAndSharedInstances)
{
    // Two strings with the same text are distinct objects that compare equal and hash alike;
    // comparison is case-sensitive.
    MarkupRef<> a(CTKMarkupString::CreateValue(L"key")), b(CTKMarkupString::CreateValue(L"key"));
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_TRUE(a->IsEqual(b.Get()));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_FALSE(a->IsEqual(MarkupRef<>(CTKMarkupString::CreateValue(L"Key")).Get()));

    MarkupRef<> i1(new CTKMarkupInt(5)), i2(new CTKMarkupInt(5));
    EXPECT_TRUE(i1->IsEqual(i2.Get()));
    EXPECT_EQ(i1->GetHashCode(), i2->GetHashCode());
    // An int and an enum both holding 5 differ, so equality also compares the type.
    EXPECT_FALSE(i1->IsEqual(MarkupRef<>(new CTKMarkupEnum(5)).Get()));

    MarkupRef<> e1(CTKMarkupEnum::CreateValue(3)), e2(CTKMarkupEnum::CreateValue(3));
    // Small enum values come from one shared instance, while 700 gets fresh objects that still
    // compare equal.
    EXPECT_EQ(e1.Get(), e2.Get());
    MarkupRef<> big1(CTKMarkupEnum::CreateValue(700)), big2(CTKMarkupEnum::CreateValue(700));
    EXPECT_NE(big1.Get(), big2.Get());
    EXPECT_TRUE(big1->IsEqual(big2.Get()));

    MarkupRef<> t1(CTKMarkupBool::CreateTrueValue()), t2(CTKMarkupBool::CreateTrueValue());
    // True, a single space, the empty string whether from null or from length 0, a line feed and
    // the zero thickness each return a shared instance.
    EXPECT_EQ(t1.Get(), t2.Get());
    MarkupRef<> blank(CTKMarkupString::CreateValue(L" ")), empty(CTKMarkupString::CreateValue(nullptr)),
        lf(CTKMarkupString::CreateValue(L"\n"));
    EXPECT_EQ(blank.Get(), MarkupRef<>(CTKMarkupString::CreateValue(L" ", 1)).Get());
    EXPECT_EQ(empty.Get(), MarkupRef<>(CTKMarkupString::CreateValue(L"", 0)).Get());
    EXPECT_EQ(lf.Get(), MarkupRef<>(CTKMarkupString::CreateValue(L"\n")).Get());
    EXPECT_EQ(MarkupRef<>(CTKMarkupThickness::GetZero()).Get(), MarkupRef<>(CTKMarkupThickness::GetZero()).Get());
}

TEST_F(MarkupValues, Lengths)
{
    const struct {
        const wchar_t* text;
        int32_t pixels;
    } cases[] = {
        {L"10px", 10}, {L"1in", 96}, {L"12pt", 16}, {L"1cm", 37}, {L"2.5cm", 75}, {L"Auto", 2147483647},
        {L"auto", 2147483647}, {L"0in", 0}, {L"7", 7}, {L"-3pt", -4}, {L"99999999999", 2147483647},
        {L"30000000in", 2147483647}, {L"60000000cm", 2147483647}, {L"-60000000cm", -2147483647 - 1},
    };
    // Units convert at 96 pixels per inch: 12pt is 12*96/72 = 16, 1cm is 96/2.54 = 37.8 kept as
    // 37, -3pt is -4. Auto in either case gives 2147483647, as does overflow upward (30000000in is
    // 2.88e9 pixels); overflow downward gives -2147483648.
    for (const auto& c : cases) EXPECT_EQ(MarkupLengthFromText(c.text), c.pixels) << c.text;
    // The Width property's converter uses the same length reading and returns an int.
    MarkupRef<> width(Convert(CTKMarkupFrameworkElement::WidthProperty, L"1in"));
    ASSERT_TRUE(MarkupCast<CTKMarkupInt>(width.Get()));
    EXPECT_EQ(MarkupCast<CTKMarkupInt>(width.Get())->GetValue(), 96);
}

// Enum names ignore case ('semibold', 'right'), and empty TextDecorations is 0. A name outside the
// property's set is refused with an error naming the attribute and the value type's class. For
// Cursor, an unknown name goes through the integer reading, so 'Pointer' gives 0 like
// MarkupParseInt on 'abc'.
TEST_F(MarkupValues, Converters)
{
    const struct {
        CTKMarkupDependencyProperty* property;
        const wchar_t* text;
        int32_t value;  // -1: refused with the conversion error
    } cases[] = {
        {CTKMarkupTextElement::FontWeightProperty, L"semibold", 600},
        {CTKMarkupTextElement::FontWeightProperty, L"ExtraBlack", 950},
        {CTKMarkupTextElement::FontWeightProperty, L"UltraLight", -1},
        {CTKMarkupTextElement::FontWeightProperty, L"Bolder", -1},
        {CTKMarkupTextElement::TextDecorationsProperty, L"", 0},
        {CTKMarkupTextElement::TextDecorationsProperty, L"underline", 1},
        {CTKMarkupTextElement::FontQualityProperty, L"ClearType", 5},
        {CTKMarkupTextElement::FontStyleProperty, L"Italic", 1},
        {CTKMarkupFrameworkElement::HorizontalAlignmentProperty, L"right", 2},
        {CTKMarkupFrameworkElement::VerticalAlignmentProperty, L"Stretch", 3},
        {CTKMarkupUIElement::VisibilityProperty, L"Collapsed", 2},
        {CTKMarkupShape::StrokeLineJoinProperty, L"Bevel", 1},
        {CTKMarkupShape::StrokeStartLineCapProperty, L"Hexagon", -1},
        {CTKMarkupInline::BaselineAlignmentProperty, L"Superscript", 7},
        {CTKMarkupInputElement::CursorProperty, L"hand", 32649},
        {CTKMarkupInputElement::CursorProperty, L"IBeam", 32513},
        // An unknown name falls back to the integer reading.
        {CTKMarkupInputElement::CursorProperty, L"Pointer", 0},
        {CTKMarkupInputElement::CursorProperty, L"32650", 32650},
    };
    for (const auto& c : cases) {
        std::wstring error;
        MarkupRef<> v(Convert(c.property, c.text, &error));
        if (c.value < 0) {
            EXPECT_FALSE(v) << c.text;
            EXPECT_EQ(error, L"Cannot convert string in attribute '" + std::wstring(c.property->GetName()) +
                                 L"' to object of type '" + c.property->GetValueType()->ClassName() + L"'");
            continue;
        }
        ASSERT_TRUE(v) << c.text;
        CTKMarkupEnum* e = MarkupCast<CTKMarkupEnum>(v.Get());
        CTKMarkupInt* i = MarkupCast<CTKMarkupInt>(v.Get());
        // -99 marks a value that is neither enum nor int, so it never matches an expected value.
        EXPECT_EQ(e ? e->GetValue() : i ? i->GetValue() : -99, c.value) << c.text;
    }
}

TEST_F(MarkupValues, BrushesPointsAndGridLengths)
{
    MarkupRef<> brush(Convert(CTKMarkupTextElement::ForegroundProperty, L"#80FF0000"));
    ASSERT_TRUE(MarkupCast<CTKMarkupSolidColorBrush>(brush.Get()));
    // GetColor keeps the 0x80 alpha; GetColorRef drops the alpha byte, leaving 0x0000FF.
    EXPECT_EQ(static_cast<CTKMarkupSolidColorBrush*>(brush.Get())->GetColor(), 0x800000FFu);
    EXPECT_EQ(static_cast<CTKMarkupSolidColorBrush*>(brush.Get())->GetColorRef(), 0x0000FFu);
    EXPECT_FALSE(MarkupRef<>(Convert(CTKMarkupTextElement::ForegroundProperty, L"nocolor")));

    const struct {
        const wchar_t* text;
        bool ok;
        double x, y;
    } points[] = {{L"0,1", true, 0, 1}, {L"1, 1", true, 1, 1}, {L"0.5 0.25", true, 0.5, 0.25},
                  {L"1", false, 0, 0},  {L"1,2,3", false, 0, 0}, {L"1, 2 ", true, 1, 2}};
    // A point needs exactly two numbers, split by a comma or whitespace; a trailing space is
    // allowed.
    for (const auto& c : points) {
        MarkupRef<> v(Convert(CTKMarkupLinearGradientBrush::StartPointProperty, c.text));
        EXPECT_EQ(v.Get() != nullptr, c.ok) << c.text;
        if (CTKMarkupPoint* p = MarkupCast<CTKMarkupPoint>(v.Get())) {
            EXPECT_DOUBLE_EQ(p->x, c.x);
            EXPECT_DOUBLE_EQ(p->y, c.y);
        }
    }

    const struct {
        const wchar_t* text;
        bool ok;
        double value;
        int32_t unit;
    } lengths[] = {{L"Auto", true, 1, 0}, {L"*", true, 1, 2}, {L"2.5*", true, 2.5, 2}, {L"100", true, 100, 1},
                   {L"", false, 0, 0},    {L"x*", false, 0, 0}, {L"10px", false, 0, 0}};
    // Unit 0 is Auto with value 1, unit 1 a plain number and unit 2 a star, where a bare '*' means
    // 1 star. Unlike Width, '10px' is refused here, as are empty text and a non-number before '*'.
    for (const auto& c : lengths) {
        MarkupRef<> v(Convert(CTKMarkupColumnDefinition::WidthProperty, c.text));
        EXPECT_EQ(v.Get() != nullptr, c.ok) << c.text;
        if (CTKMarkupGridLength* g = MarkupCast<CTKMarkupGridLength>(v.Get())) {
            EXPECT_DOUBLE_EQ(g->value, c.value) << c.text;
            EXPECT_EQ(g->unit, c.unit) << c.text;
        }
    }
}
