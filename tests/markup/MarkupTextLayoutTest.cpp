// Text block line layout: breaking, wrapping, trimming, alignment and
// justification. On the host every character is 7 pixels wide and a line
// 13 pixels high (descent 3); under Wine the test measures with the font
// Wine selects, so only the host checks exact positions.
#include <gtest/gtest.h>

#include <string>

#include "bench/CpuClock.h"
#include "tests/markup/MarkupTestSupport.h"
#include "toolkit/markup/MarkupTextBlock.h"
#include "toolkit/markup/MarkupTextElements.h"

#ifndef _WIN32
namespace {

// Registers every markup type once for the suite, before any markup text is built.
class MarkupTextLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MarkupRegisterAllTypes(); }
};

struct Laid {
    MarkupRef<CTKMarkupTextBlock> block;
    MarkupSize desired = {0, 0};
};

// Builds text whose root must be a TextBlock, then lays it out in a w by h box; h defaults to
// 1000. On a failed build or another root type the block is null and desired stays 0,0.
Laid LayOut(const std::wstring& text, int32_t w, int32_t h = 1000)
{
    BuildResult r = BuildMarkup(text);
    EXPECT_TRUE(r.root) << r.error;
    Laid laid;
    laid.block.Reset(MarkupCast<CTKMarkupTextBlock>(r.root.Detach()));
    if (!laid.block) return laid;
    // Measure alone fills the lines Describe reads, as TextReplacesTheContent relies on; Arrange
    // then uses the same box.
    laid.block->Measure(nullptr, w, h);
    laid.block->Arrange({0, 0, w, h});
    laid.desired = laid.block->GetDesiredSize();
    return laid;
}

// "text@left,top" per fragment, lines separated by "|".
std::string Describe(CTKMarkupTextBlock* block)
{
    std::string out;
    for (const auto& line : block->GetLines()) {
        if (!out.empty()) out += "|";
        bool first = true;
        for (const MarkupTextFragment& f : line->fragments) {
            if (!first) out += " ";
            first = false;
            // Each fragment's inline is read as a run and its characters are narrowed to char, so
            // the cases keep to ASCII text.
            const wchar_t* text = static_cast<CTKMarkupRun*>(f.inl.Get())->GetText();
            std::string piece;
            for (int32_t i = f.start; i < f.end; ++i) piece += (char)text[i];
            MarkupRect r = f.Rect();
            out += "'" + piece + "'@" + std::to_string(r.left) + "," + std::to_string(r.top);
        }
    }
    return out;
}

}  // namespace

// With 7-pixel characters, width 30 fits four: 'abcdefghij' wraps as abcd, efgh, ij at tops 0, 13,
// 26. An ellipsis takes 21 pixels: at 40, 'ab' plus '...' is 35 while 'abc' would be 42. Justify
// at 87 spreads the slack 87-77=10 as 3, 3, 4 over the gaps and leaves the last line alone. Right
// with padding 1,2,3,4 puts 'ab' at 1+(26-14)=13; Center at 31 gives (31-14)/2 = 8.
TEST_F(MarkupTextLayout, Lines)
{
    const struct {
        const wchar_t* text;
        int32_t width;
        const char* lines;
    } cases[] = {
        {L"<TextBlock/>", 100, "''@0,0"},
        {L"<TextBlock TextWrapping='Wrap'>one two</TextBlock>", 30, "'one'@0,0|'two'@0,13"},
        {L"<TextBlock TextWrapping='Wrap'>abcdefghij</TextBlock>", 30, "'abcd'@0,0|'efgh'@0,13|'ij'@0,26"},
        {L"<TextBlock TextWrapping='WrapWithOverflow'>abcdefghij</TextBlock>", 30, "'abcdefghij'@0,0"},
        {L"<TextBlock TextTrimming='CharacterEllipsis'>abcdefghij</TextBlock>", 40, "'ab'@0,0 '...'@14,0"},
        {L"<TextBlock TextTrimming='WordEllipsis'>ab cdefgh</TextBlock>", 50, "'ab'@0,0 '...'@14,0"},
        {L"<TextBlock TextTrimming='WordEllipsis'>abcdefgh</TextBlock>", 50, "'abcd'@0,0 '...'@28,0"},
        {L"<TextBlock>a&#10;</TextBlock>", 100, "'a'@0,0|''@0,13"},
        {L"<TextBlock>a&#13;&#10;b</TextBlock>", 100, "'a'@0,0|'b'@0,13"},
        {L"<TextBlock TextWrapping='Wrap' TextAlignment='Justify'>aa bb cc dd ee</TextBlock>", 87,
         "'aa'@0,0 ' bb'@17,0 ' cc'@41,0 ' dd'@66,0|'ee'@0,13"},
        {L"<TextBlock TextAlignment='Right' Padding='1,2,3,4'>ab</TextBlock>", 30, "'ab'@13,2"},
        {L"<TextBlock TextAlignment='Center'>ab</TextBlock>", 31, "'ab'@8,0"},
        {L"<TextBlock TextWrapping='Wrap'>ab <Bold>cd</Bold> ef</TextBlock>", 40, "'ab '@0,0 'cd'@21,0|'ef'@0,13"},
    };
    for (const auto& c : cases) {
        Laid laid = LayOut(c.text, c.width);
        ASSERT_TRUE(laid.block) << c.text;
        EXPECT_EQ(Describe(laid.block.Get()), c.lines) << c.text;
    }
    // An empty block still reserves one 13-pixel line: desired is 2+2 wide and 13+2+2 high.
    Laid empty = LayOut(L"<TextBlock Padding='2'/>", 100);
    EXPECT_EQ(empty.desired.cx, 4);
    EXPECT_EQ(empty.desired.cy, 17);
}

TEST_F(MarkupTextLayout, TextReplacesTheContent)
{
    Laid laid = LayOut(L"<TextBlock>old words</TextBlock>", 100);
    // Setting Text replaces the old runs; measuring again rebuilds the lines from 'abc' alone.
    laid.block->SetValue(CTKMarkupTextBlock::TextProperty, new CTKMarkupString(L"abc"));
    laid.block->Measure(nullptr, 100, 100);
    EXPECT_EQ(Describe(laid.block.Get()), "'abc'@0,0");
}

// Two 100000-character words at width 1 check that each mode finishes within 5 seconds of this
// thread's CPU time.
TEST_F(MarkupTextLayout, LongWordsStayNearLinear)
{
    std::wstring word(100000, L'x');
    for (const wchar_t* mode : {L"TextWrapping='Wrap'", L"TextTrimming='CharacterEllipsis'",
                                L"TextTrimming='WordEllipsis'", L"TextWrapping='Wrap' TextAlignment='Justify'"}) {
        double start = ThreadCpuSeconds();
        Laid laid = LayOut(std::wstring(L"<TextBlock ") + mode + L">" + word + L" " + word + L"</TextBlock>", 1);
        double seconds = ThreadCpuSeconds() - start;
        ASSERT_TRUE(laid.block);
        EXPECT_LT(seconds, 5.0) << mode;
    }
    Laid wrapped = LayOut(L"<TextBlock TextWrapping='Wrap'>" + word + L"</TextBlock>", 1);
    // Width 1 is narrower than a character, yet each line still takes one character, giving one
    // line per character.
    EXPECT_EQ(wrapped.block->GetLines().size(), 100000u);
}
#endif
