// Styles and resources: setters, TargetType, BasedOn, sealing, keys, implicit
// styles by exact type, the style boundary, triggers and the type style.
#include <gtest/gtest.h>

#include <string>

#include "tests/markup/MarkupTestSupport.h"
#include "toolkit/markup/MarkupBrushes.h"
#include "toolkit/markup/MarkupDecorators.h"
#include "toolkit/markup/MarkupPanels.h"
#include "toolkit/markup/MarkupStyle.h"
#include "toolkit/markup/MarkupTextBlock.h"
#include "toolkit/markup/MarkupTextElements.h"
#include "toolkit/markup/MarkupValues.h"

namespace {

// Returns -1 when the object is null or has no integer FontSize, so tests can tell an unset size
// from any real one.
int32_t FontSizeOf(CTKMarkupObject* o)
{
    CTKMarkupInt* v = MarkupCast<CTKMarkupInt>(o ? o->GetValue(CTKMarkupTextElement::FontSizeProperty) : nullptr);
    return v ? v->GetValue() : -1;
}

// Assumes the object is a panel and returns its child at index i.
CTKMarkupObject* Child(CTKMarkupObject* panel, int i)
{
    return MarkupCast<CTKMarkupPanel>(panel)->GetChildren()->GetItem(i);
}

}  // namespace

TEST(MarkupStyle, SettersBasedOnAndLocalValues)
{
    // derived is based on base and sets FontSize twice, first 14 and then 15. The four blocks use
    // derived, derived with a local size, base with a run, and no style.
    BuildResult r = BuildMarkup(
        L"<StackPanel><StackPanel.Resources>"
        L"<Style x:Key='base' TargetType='TextBlock'><Setter Property='FontSize' Value='20'/>"
        L"<Setter Property='FontFamily' Value='Base'/></Style>"
        L"<Style x:Key='derived' TargetType='TextBlock' BasedOn='{StaticResource base}'>"
        L"<Setter Property='FontSize' Value='14'/><Setter Property='FontSize' Value='15'/></Style>"
        L"</StackPanel.Resources>"
        L"<TextBlock Style='{StaticResource derived}'/>"
        L"<TextBlock Style='{StaticResource derived}' FontSize='9'/>"
        L"<TextBlock Style='{StaticResource base}'><Run/></TextBlock>"
        L"<TextBlock/>"
        L"</StackPanel>");
    ASSERT_TRUE(r.root) << r.error;
    CTKMarkupObject* panel = r.root.Get();
    EXPECT_EQ(FontSizeOf(Child(panel, 0)), 15);  // the later setter wins
    // FontFamily is not set in derived, so it comes from base through BasedOn.
    EXPECT_EQ(TextOf(Child(panel, 0)->GetValue(CTKMarkupTextElement::FontFamilyProperty)), L"Base");
    EXPECT_EQ(FontSizeOf(Child(panel, 1)), 9);  // a local value beats the style
    EXPECT_EQ(FontSizeOf(Child(panel, 2)), 20);
    // Inherited down to a run of the styled block.
    CTKMarkupTextBlock* third = MarkupCast<CTKMarkupTextBlock>(Child(panel, 2));
    // The run takes FontSize 20 from its block even though no style names it.
    EXPECT_EQ(FontSizeOf(third->GetInlines()->GetItem(0)), 20);
    EXPECT_EQ(FontSizeOf(Child(panel, 3)), -1);  // keyed styles are not implicit
}

TEST(MarkupStyle, ImplicitStylesByExactTypeAndScope)
{
    // Only the keyless TextBlock style applies to the first block. The border's own dictionary
    // holds a second keyless TextBlock style for the block inside it.
    BuildResult r = BuildMarkup(
        L"<StackPanel><StackPanel.Resources><Style TargetType='FrameworkElement'><Setter Property='Width' Value='5'/>"
        L"</Style><Style TargetType='TextBlock'><Setter Property='FontSize' Value='12'/></Style>"
        L"</StackPanel.Resources>"
        L"<TextBlock/>"
        L"<Border><Border.Resources><Style TargetType='TextBlock'><Setter Property='FontSize' Value='30'/></Style>"
        L"</Border.Resources><TextBlock/></Border>"
        L"</StackPanel>");
    ASSERT_TRUE(r.root) << r.error;
    CTKMarkupObject* panel = r.root.Get();
    EXPECT_EQ(FontSizeOf(Child(panel, 0)), 12);
    // A style for a base type is not found for derived types.
    EXPECT_EQ(Child(panel, 0)->GetValue(CTKMarkupFrameworkElement::WidthProperty), nullptr);
    // The nearer dictionary shadows the outer one.
    CTKMarkupBorder* border = MarkupCast<CTKMarkupBorder>(Child(panel, 1));
    EXPECT_EQ(FontSizeOf(border->GetChild()), 30);
}

TEST(MarkupStyle, ResourcesInsideAStyleStayThere)
{
    BuildResult r = BuildMarkup(
        L"<StackPanel><StackPanel.Resources>"
        L"<SolidColorBrush x:Key='outer' Color='Red'/>"
        L"<Style x:Key='s' TargetType='TextBlock'><Style.Resources><SolidColorBrush x:Key='inner' Color='Blue'/>"
        L"</Style.Resources></Style>"
        L"</StackPanel.Resources>"
        L"<TextBlock Style='{StaticResource s}'/>"
        L"</StackPanel>");
    ASSERT_TRUE(r.root) << r.error;
    CTKMarkupObject* block = Child(r.root.Get(), 0);
    // Resource keys are looked up with string value objects, so the keys are built the same way
    // here.
    MarkupRef<> inner(CTKMarkupString::CreateValue(L"inner")), outer(CTKMarkupString::CreateValue(L"outer"));
    // The element that uses the style sees the style's resources...
    EXPECT_TRUE(MarkupCast<CTKMarkupSolidColorBrush>(MarkupFindResource(block, inner.Get())));
    EXPECT_TRUE(MarkupCast<CTKMarkupSolidColorBrush>(MarkupFindResource(block, outer.Get())));
    // ...but a search that starts at the style never leaves it.
    CTKMarkupStyle* style = MarkupCast<CTKMarkupInputElement>(block)->GetStyle();
    ASSERT_TRUE(style);
    EXPECT_TRUE(MarkupFindResource(style, inner.Get()));
    // The outer brush lies in the panel's dictionary, outside the style, so a search from the
    // style does not find it.
    EXPECT_FALSE(MarkupFindResource(style, outer.Get()));
}

TEST(MarkupStyle, Errors)
{
    // Each case pairs markup with the exact message BuildMarkup gives, including the line and
    // position it reports. A null message marks the one case whose text is checked only in part.
    const struct {
        const wchar_t* text;
        const wchar_t* error;
    } cases[] = {
        {L"<Page><Page.Resources><Style TargetType='TextBlock'><Setter Property='Nothing' Value='1'/></Style>"
         L"</Page.Resources></Page>",
         L"Cannot find the Style Property 'Nothing'. Line 1, position 91"},
        {L"<Page><Page.Resources><Style><Setter Property='FontSize' Value='1'/></Style></Page.Resources></Page>",
         L"Cannot find the Style Property 'FontSize'. Line 1, position 69"},
        {L"<Page><Page.Resources><Style TargetType='TextBlock'><Setter Value='1'/></Style></Page.Resources></Page>",
         L"Must specify both Property and Value for Setter.. Line 1, position 72"},
        {L"<Page><Page.Resources><Style TargetType='TextBlock'><Setter Property='FontSize'/></Style>"
         L"</Page.Resources></Page>",
         L"Must specify both Property and Value for Setter.. Line 1, position 82"},
        {L"<Page><Page.Resources><Style TargetType='TextBlock'><Setter Property='FontWeight' Value='big'/></Style>"
         L"</Page.Resources></Page>",
         nullptr},
        {L"<Page><Page.Resources><SolidColorBrush/></Page.Resources></Page>",
         L"Objects added to Dictionary must have Key attribute or some other type of associated Key. Line 1, position "
         L"41"},
        {L"<Page><Page.Resources><SolidColorBrush x:Key='a'/><SolidColorBrush x:Key='a'/></Page.Resources></Page>",
         L"Dictionary key is already used. Key attributes must be unique.. Line 1, position 79"},
        {L"<Page><Page.Resources><Style TargetType='TextBlock'><Style.Triggers><Trigger Property='IsMouseOver' "
         L"Value='True'><Setter Property='FontSize' Value='1'/></Trigger></Style.Triggers></Style></Page.Resources>"
         L"</Page>",
         L"Cannot add content to an object of type 'CTKMarkupTrigger'. Line 1, position 153"},
        // Text in a style is neither a setter nor other content it takes.
        {L"<Page><Page.Resources><Style TargetType='TextBlock'>Bold</Style></Page.Resources></Page>",
         L"Cannot convert the string 'Bold' into a 'CTKMarkupStyle' object. Line 1, position 65"},
        {L"<Page><Page.Resources><Style TargetType='TextBlock'><Border/></Style></Page.Resources></Page>",
         L"Cannot add content to an object of type 'CTKMarkupStyle'. Line 1, position 62"},
    };
    for (const auto& c : cases) {
        BuildResult r = BuildMarkup(c.text);
        // Every case must fail to build, whether or not its message is given.
        EXPECT_FALSE(r.root) << c.text;
        if (c.error) {
            EXPECT_EQ(r.error, c.error) << c.text;
        } else {
            // For the FontWeight case, only the start of the conversion message is checked,
            // because the rest of the text is not fixed by this test.
            EXPECT_NE(r.error.find(L"Cannot convert string in attribute 'FontWeight'"), std::wstring::npos) << r.error;
        }
    }
    // With the owner's tag, a setter needs no TargetType.
    BuildResult ok = BuildMarkup(
        L"<Page><Page.Resources><Style x:Key='k'><Setter Property='TextElement.FontSize' Value='3'/></Style>"
        L"</Page.Resources></Page>");
    EXPECT_TRUE(ok.root) << ok.error;
}

TEST(MarkupStyle, SealingFlattensAndIgnoresLaterSetters)
{
    // This test is not in a fixture, so it registers the types itself before making styles by
    // hand.
    MarkupRegisterAllTypes();
    MarkupRef<CTKMarkupStyle> base(new CTKMarkupStyle), derived(new CTKMarkupStyle);
    base->GetSetters()->Add(new CTKMarkupSetter(CTKMarkupTextElement::FontSizeProperty, new CTKMarkupInt(1)));
    base->GetSetters()->Add(new CTKMarkupSetter(CTKMarkupFrameworkElement::WidthProperty, new CTKMarkupInt(2)));
    base->AddRef();
    derived->SetValue(CTKMarkupStyle::BasedOnProperty, base.Get());
    derived->GetSetters()->Add(new CTKMarkupSetter(CTKMarkupTextElement::FontSizeProperty, new CTKMarkupInt(3)));
    // Values are read through GetSealedValue, which gives nothing until the style is sealed.
    EXPECT_EQ(derived->GetSealedValue(CTKMarkupTextElement::FontSizeProperty), nullptr);
    // Sealing derived also seals base and flattens the two. Derived's FontSize of 3 replaces
    // base's 1, and Width 2 is carried over from base.
    derived->Seal();
    EXPECT_TRUE(base->IsSealed());
    EXPECT_EQ(MarkupCast<CTKMarkupInt>(derived->GetSealedValue(CTKMarkupTextElement::FontSizeProperty))->GetValue(), 3);
    EXPECT_EQ(MarkupCast<CTKMarkupInt>(derived->GetSealedValue(CTKMarkupFrameworkElement::WidthProperty))->GetValue(), 2);
    // A setter added after sealing is kept out of the flattened values, and sealing again leaves
    // FontSize at 3.
    derived->GetSetters()->Add(new CTKMarkupSetter(CTKMarkupTextElement::FontSizeProperty, new CTKMarkupInt(4)));
    derived->Seal();
    EXPECT_EQ(MarkupCast<CTKMarkupInt>(derived->GetSealedValue(CTKMarkupTextElement::FontSizeProperty))->GetValue(), 3);
}

TEST(MarkupStyle, HyperlinkTypeStyleAndItsTrigger)
{
    // No style is written here, so the colour checked below comes from the style the Hyperlink
    // type brings with it.
    BuildResult r = BuildMarkup(L"<TextBlock><Hyperlink>link</Hyperlink></TextBlock>");
    ASSERT_TRUE(r.root) << r.error;
    CTKMarkupHyperlink* link =
        MarkupCast<CTKMarkupHyperlink>(MarkupCast<CTKMarkupTextBlock>(r.root.Get())->GetInlines()->GetItem(0));
    ASSERT_TRUE(link);
    auto foreground = [&] {
        CTKMarkupSolidColorBrush* b =
            MarkupCast<CTKMarkupSolidColorBrush>(link->GetValue(CTKMarkupTextElement::ForegroundProperty));
        return b ? b->GetColor() : 0u;
    };
    EXPECT_EQ(foreground(), 0xFFFF0000u);  // blue
    // Setting IsMouseOver fires that style's trigger and changes the foreground.
    link->SetValue(CTKMarkupInputElement::IsMouseOverProperty, CTKMarkupBool::CreateTrueValue());
    EXPECT_EQ(foreground(), 0xFF0000FFu);  // red
    // Clearing the property with nullptr takes the trigger's value away, and the style's own
    // colour returns.
    link->SetValue(CTKMarkupInputElement::IsMouseOverProperty, nullptr);
    EXPECT_EQ(foreground(), 0xFFFF0000u);
    // The run inside sees the hyperlink's colour by inheritance.
    EXPECT_EQ(MarkupCast<CTKMarkupSolidColorBrush>(
                  link->GetInlines()->GetItem(0)->GetValue(CTKMarkupTextElement::ForegroundProperty))
                  ->GetColor(),
              0xFFFF0000u);
}

TEST(MarkupStyle, ATriggerThatSetsItsOwnPropertyEnds)
{
    // The two triggers feed each other: FontSize 10 sets 20, and 20 sets 10. The block starts with
    // a local FontSize of 10.
    BuildResult r = BuildMarkup(
        L"<Page><Page.Resources><Style TargetType='TextBlock'><Style.Triggers>"
        L"<Trigger Property='FontSize' Value='10'><Trigger.Setters><Setter Property='FontSize' Value='20'/>"
        L"</Trigger.Setters></Trigger>"
        L"<Trigger Property='FontSize' Value='20'><Trigger.Setters><Setter Property='FontSize' Value='10'/>"
        L"</Trigger.Setters></Trigger>"
        L"</Style.Triggers></Style></Page.Resources><TextBlock FontSize='10'/></Page>");
    ASSERT_TRUE(r.root) << r.error;
    CTKMarkupObject* block = MarkupCast<CTKMarkupPage>(r.root.Get())->GetChild();
    // The local 10 is cleared first, so that setting 20 next is a real change and fires the second
    // trigger.
    block->SetValue(CTKMarkupTextElement::FontSizeProperty, nullptr);
    block->SetValue(CTKMarkupTextElement::FontSizeProperty, new CTKMarkupInt(20));
    // The size stays at the local 20. This shows the chain of triggers stops instead of flipping
    // back and forth, and the local value beats the trigger's setter.
    EXPECT_EQ(FontSizeOf(block), 20);
}
