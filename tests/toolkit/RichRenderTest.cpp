// The windowless rich-edit renderer: plain and RTF text, and the narrowest
// size that keeps a text on as few lines as the maximum width allows.
#include <gtest/gtest.h>

#include "tests/toolkit/DrawingSupport.h"
#include "toolkit/images/RichRender.h"

namespace {

using drawtest::Canvas;

// The renderer with the text the services hold.
class TextProbe : public CTKRichRender {
public:
    CString Text()
    {
        BSTR text = nullptr;
        if (!m_pTextServices || FAILED(m_pTextServices->TxGetText(&text))) return L"?";
        CString result = text ? text : L"";
        SysFreeString(text);
        result.TrimRight(L"\r\n");
        return result;
    }
};

TEST(RichRenderTest, RtfIsFormattedOtherTextShownLiterally)
{
    TextProbe render;
    ASSERT_TRUE(render.IsAvailable());
    EXPECT_GT(render.SetText(L"{\\rtf1\\ansi \\b Hello\\b0  world}"), 0);
    EXPECT_STREQ(L"Hello world", render.Text());
    // A brace that starts no RTF, and braces later in plain text, stay.
    EXPECT_GT(render.SetText(L"{not rtf at all}"), 0);
    EXPECT_STREQ(L"{not rtf at all}", render.Text());
    EXPECT_GT(render.SetText(L"a{b}"), 0);
    EXPECT_STREQ(L"a{b}", render.Text());
    EXPECT_EQ(0, render.SetText(L""));
    EXPECT_STREQ(L"", render.Text());
    EXPECT_EQ(0, render.SetText(nullptr));
}

TEST(RichRenderTest, AWordMeasuresItsOwnWidthAParagraphWrapsAtTheMaximum)
{
    CTKRichRender render;
    ASSERT_TRUE(render.IsAvailable());
    Canvas canvas(400, 200);
    render.SetText(L"Word");
    CSize word = render.GetTextExtent(&canvas.dc, 2000);
    EXPECT_GT(word.cx, 0);
    EXPECT_LT(word.cx, 200);
    EXPECT_GT(word.cy, 0);

    render.SetText(L"A long paragraph of words that cannot stand on one line of a hundred pixels, "
                   L"so that the renderer has to wrap it over several lines.");
    CSize wide = render.GetTextExtent(&canvas.dc, 2000);
    CSize wrapped = render.GetTextExtent(&canvas.dc, 100);
    EXPECT_GT(wide.cx, 100);
    EXPECT_LE(wrapped.cx, 100);
    EXPECT_GT(wrapped.cx, 50);
    EXPECT_GT(wrapped.cy, 2 * word.cy);

    // Drawn into a rectangle: the text shows.
    render.DrawText(&canvas.dc, CRect(0, 0, 100, 200));
    bool inked = false;
    for (int y = 0; y < 60 && !inked; ++y)
        for (int x = 0; x < 100 && !inked; ++x) inked = canvas.Pixel(x, y) != RGB(255, 255, 255);
    EXPECT_TRUE(inked);
}

}  // namespace
