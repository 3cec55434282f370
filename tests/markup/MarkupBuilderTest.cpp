// The markup builder: the trees of the program's documents, whitespace, markup
// extensions, system colours, and every builder error with its line and
// position.
#include <gtest/gtest.h>

#include <string>

#include "bench/MarkupDocuments.h"
#include "tests/markup/MarkupTestSupport.h"
#include "toolkit/markup/MarkupBrushes.h"
#include "toolkit/markup/MarkupControls.h"
#include "toolkit/markup/MarkupDecorators.h"
#include "toolkit/markup/MarkupGrid.h"
#include "toolkit/markup/MarkupPanels.h"
#include "toolkit/markup/MarkupPlatform.h"
#include "toolkit/markup/MarkupShapes.h"
#include "toolkit/markup/MarkupStyle.h"
#include "toolkit/markup/MarkupTextBlock.h"
#include "toolkit/markup/MarkupTextElements.h"
#include "toolkit/markup/MarkupValues.h"

namespace {

// A linear search of the document table by exact name. An unknown name gives the empty text, which
// the builder refuses with "Data at the root level is invalid".
const wchar_t* Document(const wchar_t* name)
{
    for (size_t i = 0; i < kMarkupDocumentCount; ++i)
        if (std::wstring(kMarkupDocuments[i].name) == name) return kMarkupDocuments[i].text;
    return L"";
}

// The inlines of a text block or span as text: runs in quotes, spans and
// hyperlinks by class with their inlines in brackets.
std::wstring Inlines(CTKMarkupInlineCollection* inlines)
{
    std::wstring out;
    // Items are joined by single spaces. A run with a null text prints as '' so that a missing
    // text still shows as an item.
    for (int i = 0; i < inlines->GetCount(); ++i) {
        CTKMarkupObject* item = inlines->GetItem(i);
        if (!out.empty()) out += L' ';
        // The span test comes after the run test and covers every class that casts to a span, so
        // Bold and Hyperlink print by their markup tag with their own inlines, recursively:
        // "<Bold>b</Bold>" gives Bold['b'].
        if (CTKMarkupRun* run = MarkupCast<CTKMarkupRun>(item)) {
            out += L"'" + std::wstring(run->GetText() ? run->GetText() : L"") + L"'";
        } else if (CTKMarkupSpan* span = MarkupCast<CTKMarkupSpan>(item)) {
            out += std::wstring(item->GetType()->GetTag()) + L"[" + Inlines(span->GetInlines()) + L"]";
        } else {
            // Anything else, such as the container that wraps a button inside a span, prints by
            // its class name.
            out += item->GetType()->ClassName();
        }
    }
    return out;
}

// When the root is not a text block, the builder's error is returned with an "error: " prefix, so
// a failing case shows the message in the mismatch.
std::wstring InlinesOf(const wchar_t* text)
{
    BuildResult r = BuildMarkup(text);
    CTKMarkupTextBlock* block = MarkupCast<CTKMarkupTextBlock>(r.root.Get());
    return block ? Inlines(block->GetInlines()) : L"error: " + r.error;
}

// Anything other than a solid colour brush, null included, gives a fixed value that none of the
// expected colours here equals, so the comparison fails.
uint32_t BrushColor(CTKMarkupObject* brush)
{
    CTKMarkupSolidColorBrush* b = MarkupCast<CTKMarkupSolidColorBrush>(brush);
    return b ? b->GetColor() : 0xDEADu;
}

}  // namespace

// Counts the registered types by walking the registry's list from its first entry.
static int TypeCount()
{
    int n = 0;
    for (CTKMarkupType* t = MarkupFirstType(); t; t = t->GetNextType()) ++n;
    return n;
}

TEST(MarkupBuilder, CaptionDocument)
{
    // TargetType='TextBlock' and x:Key='{x:Type TextBlock}' name the
    // registered type: the registry gains no entry, before or after release.
    MarkupRegisterAllTypes();
    // The count is taken after all types are registered. It is compared inside the scope, while
    // the first tree is alive, and after that tree is released at the closing brace.
    const int types = TypeCount();
    {
        BuildResult once = BuildMarkup(Document(L"Caption"));
        ASSERT_TRUE(once.root) << once.error;
        EXPECT_EQ(TypeCount(), types);
    }
    EXPECT_EQ(TypeCount(), types);

    BuildResult r = BuildMarkup(Document(L"Caption"));
    ASSERT_TRUE(r.root) << r.error;
    CTKMarkupPage* page = MarkupCast<CTKMarkupPage>(r.root.Get());
    ASSERT_TRUE(page);
    CTKMarkupTextBlock* block = MarkupCast<CTKMarkupTextBlock>(page->GetChild());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetParent(), page);
    // "&#160;" is a no-break space; the caption is followed by a smaller run.
    EXPECT_EQ(Inlines(block->GetInlines()), L"'\u00A0EN ' '\u25BC'");
    // The block takes font size 11 from the document. The second run has its own 8, which the
    // block's value does not override.
    EXPECT_EQ(MarkupCast<CTKMarkupInt>(block->GetValue(CTKMarkupTextElement::FontSizeProperty))->GetValue(), 11);
    CTKMarkupRun* small = MarkupCast<CTKMarkupRun>(block->GetInlines()->GetItem(1));
    EXPECT_EQ(MarkupCast<CTKMarkupInt>(small->GetValue(CTKMarkupTextElement::FontSizeProperty))->GetValue(), 8);

    // The style is keyed by the TextBlock type and applies implicitly.
    CTKMarkupResourceDictionary* resources =
        MarkupCast<CTKMarkupResourceDictionary>(page->GetValue(CTKMarkupInputElement::ResourcesProperty));
    ASSERT_TRUE(resources);
    // The dictionary is looked up with the TextBlock type object itself as the key. The block's
    // style being that same object shows the style is applied without any x:Key on the block.
    CTKMarkupStyle* style = MarkupCast<CTKMarkupStyle>(resources->Lookup(&CTKMarkupTextBlock::type));
    ASSERT_TRUE(style);
    EXPECT_EQ(block->GetStyle(), style);
    EXPECT_TRUE(style->IsSealed());
    EXPECT_EQ(BrushColor(block->GetValue(CTKMarkupTextElement::BackgroundProperty)), 0xFF262626u);
    EXPECT_EQ(BrushColor(block->GetValue(CTKMarkupTextElement::ForegroundProperty)), 0xFFFFFFFFu);
    // The runs inherit the foreground.
    EXPECT_EQ(BrushColor(small->GetValue(CTKMarkupTextElement::ForegroundProperty)), 0xFFFFFFFFu);

    // The hover trigger: green background while the mouse is over the text.
    CTKMarkupTriggerCollection* triggers = style->GetTriggers();
    ASSERT_TRUE(triggers);
    ASSERT_EQ(triggers->GetCount(), 1);
    CTKMarkupTrigger* trigger = static_cast<CTKMarkupTrigger*>(triggers->GetItem(0));
    EXPECT_EQ(trigger->GetWatchedProperty(), CTKMarkupInputElement::IsMouseOverProperty);
    // Setting IsMouseOver to true must switch the background to the trigger's green. Clearing it
    // with nullptr must bring back the style's colour, so the trigger is re-evaluated on both
    // changes.
    block->SetValue(CTKMarkupInputElement::IsMouseOverProperty, CTKMarkupBool::CreateTrueValue());
    EXPECT_EQ(BrushColor(block->GetValue(CTKMarkupTextElement::BackgroundProperty)), 0xFF009900u);
    block->SetValue(CTKMarkupInputElement::IsMouseOverProperty, nullptr);
    EXPECT_EQ(BrushColor(block->GetValue(CTKMarkupTextElement::BackgroundProperty)), 0xFF262626u);
}

TEST(MarkupBuilder, HelpTextDocument)
{
    BuildResult r = BuildMarkup(Document(L"HelpText"));
    ASSERT_TRUE(r.root) << r.error;
    CTKMarkupTextBlock* block = MarkupCast<CTKMarkupTextBlock>(r.root.Get());
    ASSERT_TRUE(block);
    // Runs and hyperlinks alternate, so the hyperlinks sit at inline indices 1 and 3. The loop
    // below reaches them as 1 + 2 * i.
    EXPECT_EQ(Inlines(block->GetInlines()),
              L"'Please ' Hyperlink[Span['enable USB debugging']] ' and ' "
              L"Hyperlink[Span['connect the Android device']] ' with a USB cable.'");
    EXPECT_EQ(MarkupCast<CTKMarkupEnum>(block->GetValue(CTKMarkupTextElement::FontQualityProperty))->GetValue(), 5);
    EXPECT_EQ(MarkupCast<CTKMarkupEnum>(block->GetValue(CTKMarkupTextBlock::TextAlignmentProperty))->GetValue(), 2);
    // The font family is set on the block. The run inside each hyperlink's span still reads
    // Tahoma, so the value is inherited through two levels.
    EXPECT_EQ(TextOf(block->GetValue(CTKMarkupTextElement::FontFamilyProperty)), L"Tahoma");

    const wchar_t* tags[] = {L"debug", L"connect"};
    for (int i = 0; i < 2; ++i) {
        CTKMarkupHyperlink* link = MarkupCast<CTKMarkupHyperlink>(block->GetInlines()->GetItem(1 + 2 * i));
        ASSERT_TRUE(link);
        EXPECT_EQ(TextOf(link->GetValue(CTKMarkupFrameworkContentElement::TagProperty)), tags[i]);
        // Its own foreground wins over the type style's blue; the type style
        // still underlines it and gives the hand cursor.
        EXPECT_EQ(BrushColor(link->GetValue(CTKMarkupTextElement::ForegroundProperty)), 0xFF37AC87u);
        EXPECT_EQ(MarkupCast<CTKMarkupEnum>(link->GetValue(CTKMarkupTextElement::TextDecorationsProperty))->GetValue(), 1);
        EXPECT_EQ(MarkupCast<CTKMarkupInt>(link->GetValue(CTKMarkupInputElement::CursorProperty))->GetValue(), 32649);
        CTKMarkupSpan* span = MarkupCast<CTKMarkupSpan>(link->GetInlines()->GetItem(0));
        // The span inside each hyperlink carries the weight; the run under it is checked for the
        // inherited family and foreground instead.
        EXPECT_EQ(MarkupCast<CTKMarkupEnum>(span->GetValue(CTKMarkupTextElement::FontWeightProperty))->GetValue(), 700);
        CTKMarkupRun* run = MarkupCast<CTKMarkupRun>(span->GetInlines()->GetItem(0));
        EXPECT_EQ(TextOf(run->GetValue(CTKMarkupTextElement::FontFamilyProperty)), L"Tahoma");
        EXPECT_EQ(BrushColor(run->GetValue(CTKMarkupTextElement::ForegroundProperty)), 0xFF37AC87u);
    }
}

TEST(MarkupBuilder, FrameTemplateWithSystemColours)
{
    BuildResult r = BuildMarkup(Document(L"F1"));
    ASSERT_TRUE(r.root) << r.error;
    CTKMarkupGrid* grid = MarkupCast<CTKMarkupGrid>(r.root.Get());
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->GetChildren()->GetCount(), 2);
    CTKMarkupBorder* band = MarkupCast<CTKMarkupBorder>(grid->GetChildren()->GetItem(0));
    CTKMarkupThickness* thickness =
        MarkupCast<CTKMarkupThickness>(band->GetValue(CTKMarkupBorder::BorderThicknessProperty));
    EXPECT_EQ(thickness->bottom, 1);
    EXPECT_EQ(thickness->top, 0);
    CTKMarkupLinearGradientBrush* gradient =
        MarkupCast<CTKMarkupLinearGradientBrush>(band->GetValue(CTKMarkupBorder::BackgroundProperty));
    ASSERT_TRUE(gradient);
    CTKMarkupPoint* end = MarkupCast<CTKMarkupPoint>(gradient->GetValue(CTKMarkupLinearGradientBrush::EndPointProperty));
    EXPECT_DOUBLE_EQ(end->y, 1.0);
    CTKMarkupGradientStops* stops = gradient->GetGradientStops();
    // The third stop's offset of 1.5 lies past 1 and is kept as written, not clamped.
    ASSERT_EQ(stops->GetCount(), 3);
    const double offsets[] = {0, 0.2, 1.5};
    const int colours[] = {27, 2, 27};
    for (int i = 0; i < 3; ++i) {
        CTKMarkupGradientStop* stop = static_cast<CTKMarkupGradientStop*>(stops->GetItem(i));
        EXPECT_DOUBLE_EQ(stop->GetOffset(), offsets[i]);
        // A stop's colour is the system colour of its index with the alpha byte forced to 0xFF.
        // The brush's colour reference below is the plain system colour of index 27, without that
        // alpha.
        EXPECT_EQ(stop->GetColor(), MarkupGetSysColor(colours[i]) | 0xFF000000u);
    }
    EXPECT_EQ(gradient->GetColorRef(), MarkupGetSysColor(27));
    CTKMarkupBorder* frame = MarkupCast<CTKMarkupBorder>(grid->GetChildren()->GetItem(1));
    CTKMarkupThickness* corners = MarkupCast<CTKMarkupThickness>(frame->GetValue(CTKMarkupBorder::CornerRadiusProperty));
    EXPECT_EQ(corners->left, 5);
    EXPECT_EQ(corners->bottom, 0);
    EXPECT_EQ(BrushColor(frame->GetValue(CTKMarkupBorder::BorderBrushProperty)), MarkupGetSysColor(2) | 0xFF000000u);
}

// Every document in the table must build; a failure reports its name with the builder's error.
TEST(MarkupBuilder, EveryDocumentBuilds)
{
    for (size_t i = 0; i < kMarkupDocumentCount; ++i) {
        BuildResult r = BuildMarkup(kMarkupDocuments[i].text);
        EXPECT_TRUE(r.root) << kMarkupDocuments[i].name << L": " << r.error;
    }
}

TEST(MarkupBuilder, Whitespace)
{
    // Spaces collapse and the ends of a block are trimmed: "  one   two  " gives 'one two'. A
    // space between two elements stays as its own run, and a line break plus indentation after an
    // element becomes one leading space. Comments and CDATA contribute no text, LineBreak becomes
    // a '\n' run, and the Text attribute becomes a single run.
    const struct {
        const wchar_t* text;
        const wchar_t* inlines;
    } cases[] = {
        {L"<TextBlock>  one   two  </TextBlock>", L"'one two'"},
        {L"<TextBlock>word <Bold>b</Bold></TextBlock>", L"'word ' Bold['b']"},
        {L"<TextBlock><Bold>a</Bold> <Bold>b</Bold></TextBlock>", L"Bold['a'] ' ' Bold['b']"},
        {L"<TextBlock>a<!-- c -->b</TextBlock>", L"'ab'"},
        {L"<TextBlock>a<![CDATA[x]]>b</TextBlock>", L"'ab'"},
        {L"<TextBlock><Span>x</Span>\r\n  y</TextBlock>", L"Span['x'] ' y'"},
        {L"<TextBlock>a<LineBreak/>b</TextBlock>", L"'a' '\n' 'b'"},
        {L"<TextBlock Text='t'/>", L"'t'"},
        {L"<TextBlock><Span><Button/></Span></TextBlock>", L"Span[CTKMarkupInlineUIContainer]"},
    };
    for (const auto& c : cases) EXPECT_EQ(InlinesOf(c.text), c.inlines) << c.text;
}

TEST(MarkupBuilder, MarkupExtensionsAndSystemColours)
{
    // Background reads a static system brush. BorderBrush looks up a resource keyed by a static
    // key that no dictionary holds. '{}' escapes a literal. The rectangle's fill is a dynamic
    // resource from the border's own resources, and its stroke names a shortened member.
    BuildResult r = BuildMarkup(
        L"<Border Background='{x:Static SystemColors.ControlBrush}' "
        L"BorderBrush='{StaticResource {x:Static SystemColors.ControlBrushKey}}' Tag='{}{literal}'>"
        L"<Border.Resources><SolidColorBrush x:Key='b' Color='{x:Static SystemColors.ScrollBarColor}'/>"
        L"</Border.Resources><Rectangle Fill='{DynamicResource b}' Stroke='{x:Static SystemColors.ContBrush}'/></Border>");
    ASSERT_TRUE(r.root) << r.error;
    CTKMarkupBorder* border = MarkupCast<CTKMarkupBorder>(r.root.Get());
    EXPECT_EQ(BrushColor(border->GetValue(CTKMarkupBorder::BackgroundProperty)), MarkupGetSysColor(15) | 0xFF000000u);
    // No resource under the key: the system brush of its index.
    EXPECT_EQ(BrushColor(border->GetValue(CTKMarkupBorder::BorderBrushProperty)), MarkupGetSysColor(15) | 0xFF000000u);
    // The leading '{}' is dropped and the rest is kept as plain text, braces included.
    EXPECT_EQ(TextOf(border->GetValue(CTKMarkupFrameworkElement::TagProperty)), L"{literal}");
    CTKMarkupRectangle* rect = MarkupCast<CTKMarkupRectangle>(border->GetChild());
    // The fill resolves to the brush "b" in Border.Resources, whose colour the test expects to be
    // system colour index 0.
    EXPECT_EQ(BrushColor(rect->GetValue(CTKMarkupShape::FillProperty)), MarkupGetSysColor(0) | 0xFF000000u);
    // A name that begins an entry matches the first such entry ("Control").
    EXPECT_EQ(BrushColor(rect->GetValue(CTKMarkupShape::StrokeProperty)), MarkupGetSysColor(15) | 0xFF000000u);

    // In each call the second argument equals the length of the name. "Menus" begins no entry, so
    // it gives -1.
    EXPECT_EQ(MarkupSystemColorIndex(L"ControlDarkDark", 15), 21);
    EXPECT_EQ(MarkupSystemColorIndex(L"MenuBar", 7), 30);
    EXPECT_EQ(MarkupSystemColorIndex(L"Menus", 5), -1);
}

TEST(MarkupBuilder, Errors)
{
    // Each message must match character for character, line and position included, so any change
    // in wording or position counting breaks a case. The cases with no position (empty text, wrong
    // root type) show that some errors are reported without one.
    const struct {
        const wchar_t* text;
        const wchar_t* error;
    } cases[] = {
        {L"", L"Data at the root level is invalid"},
        {L"  text", L"Data at the root level is invalid"},
        {L"<TextBlock/><TextBlock/>", L"There are multiple root elements. Line 1, position 24"},
        {L"<TextBlock/>x", L"Data at the root level is invalid. Line 1, position 14"},
        {L"<Page></Page></Page>", L"Unexpected end tag. Line 1, position 21"},
        {L"<Page></page>", L"The 'Page' start tag does not match the end tag of 'page'. Line 1, position 14"},
        {L"<!-- only -->", L"Root element is missing. Line 1, position 14"},
        {L"<Page>\n<Border>", L"Unexpected end of file has occurred. The following elements are not closed: 'Border'. "
                              L"Line 2, position 9"},
        {L"<Inline/>", L"The tag 'Inline' does not exist in XML namespace. Line 1, position 9"},
        {L"<Page.Resources/>", L"The tag 'Page.Resources' does not exist in XML namespace. Line 1, position 17"},
        {L"<Page><Page.Nothing/></Page>", L"The tag 'Page.Nothing' does not exist in XML namespace. Line 1, position 21"},
        {L"<TextBlock fontsize='3'/>", L"The property 'fontsize' does not exist in XML namespace. Line 1, position 24"},
        {L"<TextBlock><TextBlock.Text></TextBlock.Text></TextBlock>",
         L"'Text' property does not have a value. Line 1, position 45"},
        {L"<TextBlock Width='{x:Type TextBlock'/>", L"Markup extension expressions must end with '}'. Line 1, position 37"},
        {L"<TextBlock Tag='{'/>", L"Markup extension expressions must end with '}'. Line 1, position 19"},
        {L"<TextBlock Tag='{x:Type Inline}'/>", L"Cannot find type 'Inline'. Line 1, position 33"},
        {L"<TextBlock Tag='{x:Null}'/>", L"The tag 'x:Null' does not exist in XML namespace. Line 1, position 26"},
        {L"<TextBlock Tag='{x:Static SystemColors.Purple}'/>",
         L"Cannot find the static member  'SystemColors.Purple'. Line 1, position 48"},
        {L"<TextBlock Tag='{StaticResource nope}'/>",
         L"Cannot find resource named 'nope'. Resource names are case sensitive. Line 1, position 39"},
        {L"<Page FontSize='x'/>", L"The property 'FontSize' does not exist in XML namespace. Line 1, position 19"},
        {L"<TextBlock FontWeight='Heavyish'/>",
         L"Cannot convert string in attribute 'FontWeight' to object of type 'CTKMarkupEnum'. Line 1, position 33"},
        {L"<Page>x</Page>",
         L"'CTKMarkupString' object cannot be added to 'CTKMarkupPage'. Object cannot be converted to type "
         L"'CTKMarkupUIElement'. Line 1, position 15"},
        {L"<TextBlock><Run><Bold/></Run></TextBlock>",
         L"Cannot add content to an object of type 'CTKMarkupRun'. Line 1, position 24"},
        {L"<Page><Page/><Page/></Page>",
         L"'CTKMarkupPage' already has a child and cannot add 'CTKMarkupPage'. 'CTKMarkupPage' can accept only one child.. "
         L"Line 1, position 21"},
        {L"<Border><SolidColorBrush/></Border>",
         L"'CTKMarkupSolidColorBrush' object cannot be added to 'CTKMarkupBorder'. Object cannot be converted to type "
         L"'CTKMarkupUIElement'. Line 1, position 27"},
        {L"<StackPanel><Setter/></StackPanel>",
         L"'CTKMarkupSetter' object cannot be added to 'CTKMarkupCollection'. Object cannot be converted to type "
         L"'CTKMarkupUIElement'. Line 1, position 22"},
        {L"<TextBlock><Setter/></TextBlock>",
         L"'CTKMarkupSetter' object cannot be added to 'CTKMarkupInlineCollection'. Object cannot be converted to type "
         L"'CTKMarkupInline'. Line 1, position 21"},
        {L"<Grid><Grid.ColumnDefinitions><RowDefinition/></Grid.ColumnDefinitions></Grid>",
         L"'CTKMarkupRowDefinition' object cannot be added to 'CTKMarkupColumnDefinitionCollection'. Object cannot be "
         L"converted to type 'CTKMarkupColumnDefinition'. Line 1, position 47"},
        {L"<SolidColorBrush/>", L"Root element have to be 'CTKMarkupUIElement' type"},
        {L"<Button Click='OnClick'/>", L"Markup Context is NULL. Line 1, position 24"},
        {L"<Page Tag='c", L"Unexpected token. The expected token is '\"' or '''. Line 1, position 13"},
    };
    for (const auto& c : cases) {
        BuildResult r = BuildMarkup(c.text);
        EXPECT_FALSE(r.root) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
}

TEST(MarkupBuilder, ContentAndPropertyElements)
{
    // A button's content is given as element text in one button and as the Content attribute in
    // the other. A grid has column definitions and an attached Grid.Column. A brush colour is set
    // through nested property elements.
    BuildResult r = BuildMarkup(
        L"<StackPanel Orientation='Horizontal'>"
        L"<Button>Press</Button>"
        L"<Button Content='Go'/>"
        L"<Grid><Grid.ColumnDefinitions><ColumnDefinition Width='2*'/><ColumnDefinition Width='Auto'/>"
        L"</Grid.ColumnDefinitions><Ellipse Grid.Column='1'/></Grid>"
        L"<Rectangle><Rectangle.Fill><SolidColorBrush><SolidColorBrush.Color><Color>#010203</Color>"
        L"</SolidColorBrush.Color></SolidColorBrush></Rectangle.Fill></Rectangle>"
        L"</StackPanel>");
    ASSERT_TRUE(r.root) << r.error;
    CTKMarkupStackPanel* panel = MarkupCast<CTKMarkupStackPanel>(r.root.Get());
    ASSERT_EQ(panel->GetChildren()->GetCount(), 4);
    for (int i = 0; i < 2; ++i) {
        CTKMarkupButton* b = MarkupCast<CTKMarkupButton>(panel->GetChildren()->GetItem(i));
        CTKMarkupTextBlock* content = MarkupCast<CTKMarkupTextBlock>(b->GetContent());
        ASSERT_TRUE(content);
        // Text content and the Content attribute both end up as a text block, which is also the
        // button's only visual child.
        EXPECT_EQ(Inlines(content->GetInlines()), i == 0 ? L"'Press'" : L"'Go'");
        EXPECT_EQ(b->GetVisualChild(0), content);
    }
    CTKMarkupGrid* grid = MarkupCast<CTKMarkupGrid>(panel->GetChildren()->GetItem(2));
    ASSERT_EQ(grid->GetColumnDefinitions()->GetCount(), 2);
    // '2*' becomes a star length of value 2.
    CTKMarkupGridLength* w = MarkupCast<CTKMarkupGridLength>(
        grid->GetColumnDefinitions()->GetItem(0)->GetValue(CTKMarkupColumnDefinition::WidthProperty));
    EXPECT_EQ(w->unit, CTKMarkupGridLength::kStar);
    EXPECT_DOUBLE_EQ(w->value, 2);
    // The column definitions are not in the grid's children, so the ellipse is child 0. Its
    // attached column value is 1.
    CTKMarkupObject* ellipse = grid->GetChildren()->GetItem(0);
    EXPECT_EQ(MarkupCast<CTKMarkupInt>(ellipse->GetValue(CTKMarkupGrid::ColumnProperty))->GetValue(), 1);
    CTKMarkupObject* rect = panel->GetChildren()->GetItem(3);
    // The colour "#010203" is expected as 0xFF030201: full alpha in the top byte and the first
    // pair of digits in the lowest byte.
    EXPECT_EQ(BrushColor(rect->GetValue(CTKMarkupShape::FillProperty)), 0xFF030201u);
}
