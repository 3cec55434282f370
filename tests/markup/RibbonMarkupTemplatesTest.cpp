// The toolkit's frame and ribbon templates: each holds its exact text and
// builds to one element; the quick-access outline is filled from its numbers;
// the markup fuzz target's seeds hold the program's documents.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "bench/MarkupDocuments.h"
#include "tests/common/TestPaths.h"
#include "tests/markup/MarkupTestSupport.h"
#include "toolkit/markup/MarkupPathGeometry.h"
#include "toolkit/markup/MarkupShapes.h"
#include "toolkit/ribbon/RibbonMarkupTemplates.h"

TEST(RibbonMarkupTemplates, LengthsAndOneElementEach)
{
    const size_t frameLengths[tkfmCount] = {547, 555, 445, 385, 211, 215, 129, 129, 246, 249, 615, 615};
    const size_t ribbonLengths[tkrmCount] = {597, 922, 597, 529, 1334, 265, 323, 417, 321, 142, 265, 288, 542, 1554,
                                             1718, 1558, 388, 388, 1163, 396, 386, 554, 437, 554, 477, 485, 141};
    for (int i = 0; i < tkfmCount + tkrmCount; ++i) {
        const bool frame = i < tkfmCount;
        const std::wstring text = frame ? g_lpszFrameMarkup[i] : g_lpszRibbonMarkup[i - tkfmCount];
        const size_t length = frame ? frameLengths[i] : ribbonLengths[i - tkfmCount];
        SCOPED_TRACE(testing::Message() << (frame ? "frame " : "ribbon ") << (frame ? i : i - tkfmCount));
        EXPECT_EQ(text.size(), length);
        // The outline is parsed only once filled in.
        if (!frame && i - tkfmCount == tkrmQuickAccessOutline) continue;
        BuildResult r = BuildMarkup(text);
        EXPECT_TRUE(r.root) << r.error;
    }
}

TEST(RibbonMarkupTemplates, QuickAccessOutlineFilledInOrder)
{
    // A quick-access bar 50 pixels wide and 22 high: e 18, f 9, g 61.
    const int values[14] = {9, 0, 9, 18, 52, 18, 61, 18, 61, 9, 61, 0, 52, 0};
    const std::wstring text = FormatQuickAccessOutline(values);
    EXPECT_EQ(text, L"<Path Data='M0 0 S 9 0 9 18 L 52 18 S 61 18 61 9 l 0 0 S  61 0 52 0 Z' Stroke='#22FFFFFF' "
                    L"StrokeThickness='2' Fill='#44FFFFFF' ></Path>");
    BuildResult r = BuildMarkup(text);
    ASSERT_TRUE(r.root) << r.error;
    ASSERT_TRUE(MarkupCast<CTKMarkupPath>(r.root.Get()));
    auto* data = MarkupCast<CTKMarkupPathGeometry>(r.root->GetValue(CTKMarkupPath::DataProperty));
    ASSERT_TRUE(data);
    ASSERT_GE(data->GetCount(), 4);
    // "M0 0 S": a start at the origin followed by a curve.
    EXPECT_EQ(data->GetPoints()[0].x, 0.0f);
    EXPECT_EQ(data->GetPoints()[0].y, 0.0f);
    EXPECT_EQ(data->GetTypes()[0] & 0x7F, kMarkupPathStart);
    EXPECT_EQ(data->GetTypes()[1] & 0x7F, kMarkupPathBezier);
    EXPECT_EQ(data->GetBounds().right, 61);
    EXPECT_EQ(data->GetBounds().bottom, 18);

    // Negative and wide numbers take their own room.
    const int other[14] = {-1, 100000, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -13};
    const std::wstring wide = FormatQuickAccessOutline(other);
    EXPECT_EQ(wide.find(L"M0 0 S -1 100000 2 3 L 4 5 S 6 7 8 9 l 0 0 S  10 11 12 -13 Z'"), 12u);
    EXPECT_EQ(wide.find(L"%i"), std::wstring::npos);
}

TEST(RibbonMarkupTemplates, FuzzSeedsHoldTheDocuments)
{
    // A seed is "W" and the text in little-endian UTF-16 code units.
    for (size_t i = 0; i < kMarkupDocumentCount; ++i) {
        const std::wstring name = kMarkupDocuments[i].name;
        const std::string tag(name.begin(), name.end());
        std::ifstream file(testpaths::SourceA("tests/fuzz/corpus/markup_build/doc-" + tag), std::ios::binary);
        ASSERT_TRUE(file) << "no seed for " << tag;
        const std::string seed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string expected = "W";
        for (const wchar_t* c = kMarkupDocuments[i].text; *c; ++c) {
            expected += static_cast<char>(*c & 0xFF);
            expected += static_cast<char>((*c >> 8) & 0xFF);
        }
        EXPECT_TRUE(seed == expected) << tag;
    }
}
