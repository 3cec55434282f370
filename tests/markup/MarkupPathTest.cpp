// Path geometries, the path language, point lists and their stretched copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/markup/MarkupTestSupport.h"
#include "toolkit/markup/MarkupGrid.h"
#include "toolkit/markup/MarkupPathGeometry.h"
#include "toolkit/markup/MarkupShapes.h"

namespace {

// Runs MarkupRegisterAllTypes once before the suite's first test, as the Path conversions below
// need.
class MarkupPath : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MarkupRegisterAllTypes(); }
};

// "x,y:type" for every point.
std::string Describe(const CTKMarkupPathGeometryBuilder& b)
{
    // Points and types are indexed together, so the builder keeps one type per point. Types print
    // in hex, so "81" is 0x81.
    std::string out;
    for (size_t i = 0; i < b.GetPoints().size(); ++i) {
        char one[64];
        snprintf(one, sizeof one, "%s%g,%g:%x", i ? " " : "", b.GetPoints()[i].x, b.GetPoints()[i].y,
                 b.GetTypes()[i]);
        out += one;
    }
    return out;
}

}  // namespace

TEST_F(MarkupPath, BuilderAndBounds)
{
    CTKMarkupPathGeometryBuilder b;
    // CloseFigure on an empty builder adds nothing.
    b.CloseFigure();
    EXPECT_TRUE(b.GetPoints().empty());
    b.MoveTo(10, 10);
    b.LineTo(20, 10);
    b.LineTo(20, 20);
    b.CloseFigure();
    // Closing the figure sets 0x80 on its last point's type: the line point typed 1 becomes 81.
    EXPECT_EQ(Describe(b), "10,10:0 20,10:1 20,20:81");
    b.CornerTo({30, 20}, {30, 30});
    // CornerTo adds three points, taking the count from 3 to 6; the last of them has x = 30.
    EXPECT_EQ(b.GetTypes().size(), 6u);
    EXPECT_EQ(b.GetPoints()[5].x, 30);

    MARKUP_POINTF points[] = {{0.5f, 1.5f}, {10.2f, 3}};
    uint8_t types[] = {0, 1};
    MarkupRef<CTKMarkupPathGeometry> g(new CTKMarkupPathGeometry(points, types, 2));
    // Bounds floor the left and top edges and ceil the right and bottom ones: x 0.5 and 10.2 give
    // 0 and 11, and y 1.5 and 3 give 1 and 3.
    EXPECT_EQ(g->GetBounds().left, 0);
    EXPECT_EQ(g->GetBounds().top, 1);
    EXPECT_EQ(g->GetBounds().right, 11);
    EXPECT_EQ(g->GetBounds().bottom, 3);
    MarkupRef<CTKMarkupPathGeometry> empty(new CTKMarkupPathGeometry);
    EXPECT_EQ(empty->GetBounds().right, 0);
}

// Lower-case commands are relative; extra pairs after M are lines; F (0 or 1) is accepted only
// before the first M; S without a preceding curve takes the current point as its first control
// point; after Z, a line starts a new figure at the figure's start point; "-." reads as -0. For a
// bad command the position is one past it: Q at index 5 gives 6.
TEST_F(MarkupPath, PathLanguage)
{
    const struct {
        const wchar_t* text;
        const char* points;  // null: an error at `position`
        size_t position;
    } cases[] = {
        {L"M 10,10 L 20,10 20,20 Z", "10,10:0 20,10:1 20,20:81", 0},
        {L"m 10 10 l 10 0", "10,10:0 20,10:1", 0},
        {L"M0 0 H 10 V 10 h -5", "0,0:0 10,0:1 10,10:1 5,10:1", 0},
        {L"F1 M0,0 L1,1", "0,0:0 1,1:1", 0},
        {L"F 0F1M1-2", "1,-2:0", 0},
        {L"M0 0 C 0 10 10 10 10 0 S 20 -10 20 0", "0,0:0 0,10:3 10,10:3 10,0:3 10,-10:3 20,-10:3 20,0:3", 0},
        {L"M0 0 S 1 1 2 2", "0,0:0 0,0:3 1,1:3 2,2:3", 0},
        {L"M1 1 2 2 c 1 1, 2 2, 3 3", "1,1:0 2,2:1 3,3:3 4,4:3 5,5:3", 0},
        {L"M1 1 L2 2 Z L 5 5", "1,1:0 2,2:81 1,1:0 5,5:1", 0},
        {L"M1 1 Z Z", "1,1:80 1,1:80", 0},
        {L"M.5.5 +1-.", "0.5,0.5:0 1,-0:1", 0},
        {L"M1 1 L2 2, 3 3", "1,1:0 2,2:1 3,3:1", 0},
        {L"", "", 0},
        {L"L 1 1", nullptr, 1},
        {L"M0,,0", nullptr, 3},
        {L"M,0 0", nullptr, 1},
        {L"M0 0 L1 1,", nullptr, 10},
        {L"M0 0 F1", nullptr, 6},
        {L"M0 0 Q1 1 2 2", nullptr, 6},
        {L"M0 0 A1 1", nullptr, 6},
        {L"F2 M0 0", nullptr, 1},
        {L"M0 0 S,1 1 2 2", nullptr, 6},
        {L"M0 0 L1", nullptr, 7},
        {L"M0 0 L1e5 0", nullptr, 7},
        {L" , M0 0", nullptr, 2},
        // 40 digits: beyond a float.
        {L"M 1000000000000000000000000000000000000000 0", nullptr, 2},
    };
    for (const auto& c : cases) {
        CTKMarkupPathGeometryBuilder b;
        // The 999 sentinel makes a failure that never writes the position show up as a mismatch.
        size_t position = 999;
        bool ok = MarkupParsePathData(nullptr, b, c.text, wcslen(c.text), &position);
        EXPECT_EQ(ok, c.points != nullptr) << c.text;
        // Points are compared only on success, and the position only on failure.
        if (ok && c.points) {
            EXPECT_EQ(Describe(b), c.points) << c.text;
        } else if (!ok) {
            EXPECT_EQ(position, c.position) << c.text;
        }
    }
}

TEST_F(MarkupPath, PathDataAsPropertyValue)
{
    BuildResult ok = BuildMarkup(L"<Path Data='M 0 0 L 10 20'/>");
    ASSERT_TRUE(ok.root) << ok.error;
    auto* g = MarkupCast<CTKMarkupPathGeometry>(ok.root->GetValue(CTKMarkupPath::DataProperty));
    ASSERT_TRUE(g);
    // The Data attribute becomes a geometry with the two points, and its bounds reach y 20.
    EXPECT_EQ(g->GetCount(), 2);
    EXPECT_EQ(g->GetBounds().bottom, 20);

    BuildResult bad = BuildMarkup(L"<Path Data='M 0 0 X'/>");
    EXPECT_FALSE(bad.root);
    // The X is at index 6 of "M 0 0 X", and the message reports position 7.
    EXPECT_NE(bad.error.find(L"Unexpected token encountered at position '7'"), std::wstring::npos) << bad.error;
    // Without a builder the conversion gives none.
    MarkupRef<CTKMarkupString> text(new CTKMarkupString(L"M0 0 X"));
    EXPECT_EQ(CTKMarkupPathGeometry::Convert(nullptr, text.Get()), nullptr);
}

// Lists are whole integers in pairs, separated by whitespace or a comma. Whitespace may follow a
// comma but not precede it. A lone "-" reads as 0, a leading '+' is refused, the full int32 range
// is accepted, and 2147483648 is refused.
TEST_F(MarkupPath, PointLists)
{
    const struct {
        const wchar_t* text;
        bool ok;
        std::vector<int32_t> points;
    } cases[] = {
        {L"0,0 10,20 20,0", true, {0, 0, 10, 20, 20, 0}},
        {L"", true, {}},
        {L"1 2   3,   4  ", true, {1, 2, 3, 4}},
        {L"-,5", true, {0, 5}},
        {L"-1,-2", true, {-1, -2}},
        {L"2147483647,-2147483648", true, {2147483647, -2147483648LL}},
        {L"0,0 10", false, {}},
        {L"0,,0", false, {}},
        {L"0 ,0", false, {}},
        {L"0,0,", false, {}},
        {L"1.5,2", false, {}},
        {L"+1,2", false, {}},
        {L"2147483648,0", false, {}},
        {L"99999999999999999999,0", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> points;
        EXPECT_EQ(MarkupParsePointList(c.text, wcslen(c.text), points), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(points, c.points) << c.text;
        }
    }

    MarkupRef<CTKMarkupString> text(new CTKMarkupString(L"0,0 10,20 20,0"));
    MarkupRef<> value(CTKMarkupPointCollection::Convert(nullptr, text.Get()));
    auto* list = MarkupCast<CTKMarkupPointCollection>(value.Get());
    ASSERT_TRUE(list);
    // The points span 0..20 on both axes.
    EXPECT_EQ(list->GetBounds().right, 20);
    EXPECT_EQ(list->GetBounds().bottom, 20);
    // Stretched to 40 by 10, x doubles and y halves: (10,20) becomes (20,10).
    EXPECT_EQ(list->GetStretchedPoints(40, 10), (std::vector<int32_t>{0, 0, 20, 10, 40, 0}));

    // Far-apart points: the products of stretching need 64 bits.
    list->points = {-2147483647 - 1, 0, 2147483647, 0};
    // The points are assigned directly, so UpdateBounds refreshes the bounds that the stretch maps
    // from.
    list->UpdateBounds();
    // y has no span, so it stays 0 whatever height is given.
    EXPECT_EQ(list->GetStretchedPoints(2147483647, 5), (std::vector<int32_t>{0, 0, 2147483647, 0}));
}

TEST_F(MarkupPath, StretchedGeometry)
{
    CTKMarkupPathGeometryBuilder b;
    // 23 and 11 are the strings' character counts.
    ASSERT_TRUE(MarkupParsePathData(nullptr, b, L"M 10 10 L 20 30 L 20 10", 23));
    MarkupRef<CTKMarkupPathGeometry> g(b.CreateGeometry());
    MarkupRef<CTKMarkupPathGeometry> s(g->CreateStretched(100, 50));
    // The bounds are x 10..20 and y 10..30, so the point (20,30) maps to the far corner (100,50),
    // and the left edge moves to 0.
    EXPECT_EQ(s->GetPoints()[1].x, 100);
    EXPECT_EQ(s->GetPoints()[1].y, 50);
    EXPECT_EQ(s->GetBounds().left, 0);
    EXPECT_EQ(s->GetBounds().right, 100);
    // A flat axis keeps its coordinates.
    ASSERT_TRUE(MarkupParsePathData(nullptr, b, L"M 10 7 H 20", 11));
    MarkupRef<CTKMarkupPathGeometry> flat(b.CreateGeometry());
    MarkupRef<CTKMarkupPathGeometry> fs(flat->CreateStretched(50, 50));
    // y has no span here, so it keeps 7, while x 10..20 maps to 0..50.
    EXPECT_EQ(fs->GetPoints()[0].y, 7);
    EXPECT_EQ(fs->GetPoints()[1].x, 50);
}

TEST_F(MarkupPath, GridLengthsRejectNegativeAndNonFinite)
{
    const wchar_t* bad[] = {L"-1", L"-2*", L"1e400", L"nan", L"inf*"};
    for (const wchar_t* text : bad)
        EXPECT_FALSE(MarkupRef<>(Convert(CTKMarkupColumnDefinition::WidthProperty, text))) << text;
    EXPECT_TRUE(MarkupRef<>(Convert(CTKMarkupColumnDefinition::WidthProperty, L"0")));
}
