// Hostile markup text ends at once with an error, without exhausting the
// stack or the memory: huge texts, deep nesting, chained extensions, long
// numbers, BasedOn chains.
#include <gtest/gtest.h>

#include <string>

#include "tests/markup/MarkupTestSupport.h"

TEST(MarkupAdversarial, TextOverOneMebiCodeUnitsIsRefused)
{
    std::wstring text = L"<TextBlock>" + std::wstring(1024 * 1024, L'a') + L"</TextBlock>";
    BuildResult r = BuildMarkup(text);
    EXPECT_FALSE(r.root);
    EXPECT_EQ(r.error, L"The markup text is too long");
    // Just under the limit builds.
    text = L"<TextBlock>" + std::wstring(1024 * 1024 - 30, L'a') + L"</TextBlock>";
    EXPECT_TRUE(BuildMarkup(text).root);
}

// The 100000 start tags are never closed, yet the error is depth, not end of file. Each "<Border>"
// is 8 characters, so 257 tags end at character 2056 and position 2057 is just past the first tag
// beyond 256.
TEST(MarkupAdversarial, DeepNestingIsABuilderError)
{
    std::wstring text;
    for (int i = 0; i < 100000; ++i) text += L"<Border>";
    BuildResult r = BuildMarkup(text);
    EXPECT_FALSE(r.root);
    EXPECT_EQ(r.error, L"Markup nesting is too deep. Line 1, position 2057");

    // 256 open elements are fine.
    std::wstring ok;
    // Exactly 256 open elements, each closed, must still build.
    for (int i = 0; i < 256; ++i) ok += L"<Border>";
    for (int i = 0; i < 256; ++i) ok += L"</Border>";
    EXPECT_TRUE(BuildMarkup(ok).root);

    // Spans inside a text block count toward the same depth limit; only the message is checked
    // here, not its position.
    std::wstring spans = L"<TextBlock>";
    for (int i = 0; i < 300; ++i) spans += L"<Span>";
    EXPECT_NE(BuildMarkup(spans).error.find(L"Markup nesting is too deep"), std::wstring::npos);
}

TEST(MarkupAdversarial, ChainedExtensionsAreBounded)
{
    std::wstring key = L"x";
    // Each pass wraps the key in one more StaticResource, giving 20 levels of nested extensions
    // around "x".
    for (int i = 0; i < 20; ++i) key = L"{StaticResource " + key + L"}";
    BuildResult r = BuildMarkup(L"<TextBlock Tag='" + key + L"'/>");
    EXPECT_FALSE(r.root);
    EXPECT_NE(r.error.find(L"Markup extensions are nested too deeply"), std::wstring::npos) << r.error;
}

TEST(MarkupAdversarial, LongNumbersSaturateOrFail)
{
    std::wstring digits(10000, L'7');
    // The same 10000 digits are accepted as a TextBlock width but refused as a column width, and a
    // 25-digit character reference still builds.
    BuildResult width = BuildMarkup(L"<TextBlock Width='" + digits + L"'/>");
    EXPECT_TRUE(width.root) << width.error;  // saturated: unbounded
    BuildResult offset = BuildMarkup(L"<Grid><Grid.ColumnDefinitions><ColumnDefinition Width='" + digits +
                                     L"'/></Grid.ColumnDefinitions></Grid>");
    EXPECT_FALSE(offset.root);
    BuildResult reference = BuildMarkup(L"<TextBlock>&#" + digits.substr(0, 25) + L";</TextBlock>");
    EXPECT_TRUE(reference.root) << reference.error;
}

TEST(MarkupAdversarial, UnterminatedConstructs)
{
    // Each text stops inside an unfinished construct, or is a DOCTYPE. Each must give no root and
    // a non-empty error, whatever its wording.
    const wchar_t* texts[] = {
        L"<TextBlock", L"<TextBlock Tag='", L"<TextBlock><!--", L"<TextBlock><![CDATA[", L"<TextBlock><?pi",
        L"<TextBlock>&amp", L"<TextBlock Tag='{StaticResource '/>", L"<TextBlock><Run>", L"<<<<", L"<!DOCTYPE x>",
    };
    for (const wchar_t* t : texts) {
        BuildResult r = BuildMarkup(t);
        EXPECT_FALSE(r.root) << t;
        EXPECT_FALSE(r.error.empty()) << t;
    }
}

TEST(MarkupAdversarial, BasedOnChainsAreBounded)
{
    std::wstring text = L"<Page><Page.Resources><Style x:Key='s0' TargetType='TextBlock'/>";
    // s1 to s70 each are BasedOn the style before them, so the chain from s70 down to s0 is 71
    // styles long.
    for (int i = 1; i <= 70; ++i)
        text += L"<Style x:Key='s" + std::to_wstring(i) + L"' TargetType='TextBlock' BasedOn='{StaticResource s" +
                std::to_wstring(i - 1) + L"}'/>";
    text += L"</Page.Resources></Page>";
    BuildResult r = BuildMarkup(text);
    EXPECT_FALSE(r.root);
    EXPECT_NE(r.error.find(L"BasedOn styles are nested too deeply"), std::wstring::npos) << r.error;
}
