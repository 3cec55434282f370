// Drawing: documents laid out and rendered into 32-bit DIBs through GDI+
// and through GDI, checked pixel by pixel; pictures from files and
// resources; text measured on one DC and drawn on another; the program's
// documents; large and adversarial documents within their bounds; a window
// that hosts a context (screenshot in test-output).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/CpuClock.h"
#include "bench/MarkupDocuments.h"
#include "tests/common/OnCi.h"
#include "tests/common/Screenshot.h"
#include "tests/common/WaitUntil.h"
#include "tests/markup/MarkupHostWindow.h"
#include "tests/markup/MarkupTestSupport.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupDecorators.h"
#include "toolkit/markup/MarkupDrawingContext.h"
#include "toolkit/markup/MarkupTextBlock.h"
#include "toolkit/markup/MarkupTextElements.h"
#include "toolkit/markup/MarkupVisual.h"

namespace {

// A white 32-bit DIB selected into a memory DC.
class Canvas {
public:
    // The negative height makes the DIB top-down, so pixel (x,y) is bits[y * w + x]. At 32 bits
    // with BI_RGB, each pixel is 0x00RRGGBB, and the loop fills it white.
    Canvas(int w, int h) : w(w), h(h)
    {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        // The previous object is kept so the destructor can select it back before deleting the
        // bitmap, because GDI does not delete a bitmap that is still selected into a DC.
        old = SelectObject(dc, bitmap);
        for (int i = 0; i < w * h; ++i) bits[i] = 0xFFFFFF;
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF At(int x, int y) const
    {
        // GdiFlush pushes batched GDI drawing into the bits before they are read. The DIB's
        // blue-low layout is then repacked into COLORREF order.
        GdiFlush();
        DWORD p = bits[y * w + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    int w, h;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    DWORD* bits = nullptr;
};

// built records whether parsing gave a root; seconds is the thread CPU time spent.
struct Rendered {
    bool built = false;
    double seconds = 0;
};

// Parses, lays out and renders the text into the canvas with GDI+ or GDI.
Rendered Render(const std::wstring& text, Canvas& canvas, bool gdiPlus = true)
{
    Rendered result;
    CTKMarkupContext* context = MarkupCreateContext(nullptr);
    context->SetUseGdiPlus(gdiPlus);
    // The timing covers parsing, layout and rendering, and uses thread CPU time rather than wall
    // time, so other processes do not count.
    double start = ThreadCpuSeconds();
    CTKMarkupObject* root = MarkupParseText(context, text.c_str());
    result.built = root != nullptr;
    RECT r = {0, 0, canvas.w, canvas.h};
    // The whole canvas is the layout rectangle.
    MarkupRenderElement(root, canvas.dc, &r);
    result.seconds = ThreadCpuSeconds() - start;
    MarkupReleaseElement(&root);
    MarkupReleaseContext(&context);
    return result;
}

// Returns the largest difference over the three channels: (10,0,0) against (0,4,0) gives 10. The
// tests use it as a tolerance for blending and interpolation.
int Distance(COLORREF a, COLORREF b)
{
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

}  // namespace

// The first border has margin 2 and thickness left 3, top 1, right 0, bottom 2. That puts the left
// band on x 2..4, the top band on y 2, and the bottom band on y 26..27 of 30. The 6x6 top-right
// square covers x 34..39, y 0..5.
TEST(MarkupRender, FillsFramesAndCorners)
{
    for (bool gdiPlus : {true, false}) {
        SCOPED_TRACE(gdiPlus ? "GDI+" : "GDI");
        Canvas c(40, 30);
        ASSERT_TRUE(Render(L"<Grid><Border Margin='2' BorderThickness='3,1,0,2' BorderBrush='#0000FF' "
                           L"Background='#FF0000'/><Border Width='6' Height='6' HorizontalAlignment='Right' "
                           L"VerticalAlignment='Top' Background='#80008000'/></Grid>",
                           c, gdiPlus)
                        .built);
        EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));
        EXPECT_EQ(c.At(2, 10), RGB(0, 0, 255));   // left band, 3 wide
        EXPECT_EQ(c.At(4, 10), RGB(0, 0, 255));
        EXPECT_EQ(c.At(5, 10), RGB(255, 0, 0));   // background inside
        EXPECT_EQ(c.At(10, 2), RGB(0, 0, 255));   // top band, 1 high
        EXPECT_EQ(c.At(10, 3), RGB(255, 0, 0));
        EXPECT_EQ(c.At(10, 26), RGB(0, 0, 255));  // bottom band, 2 high
        EXPECT_EQ(c.At(37, 10), RGB(255, 0, 0));  // no right band
        // Half-transparent green over red: blended under GDI+, opaque under GDI.
        COLORREF over = c.At(36, 3);
        if (gdiPlus) {
            // Alpha 0x80 over red gives 255 * 127/255 = 127 red and 128 * 128/255 ≈ 64 green.
            EXPECT_LE(Distance(over, RGB(127, 64, 0)), 2) << std::hex << over;
        } else {
            EXPECT_EQ(over, RGB(0, 128, 0));
        }
    }
}

// The stops are listed with offset 1 first, yet the left end comes out black, so the stops are
// taken by offset, not by order.
TEST(MarkupRender, Gradients)
{
    const wchar_t* doc =
        L"<Border><Border.Background><LinearGradientBrush StartPoint='0,0' EndPoint='1,0'>"
        L"<GradientStop Offset='1' Color='#FFFFFF'/><GradientStop Offset='0' Color='#000000'/>"
        L"</LinearGradientBrush></Border.Background></Border>";
    // Stops outside 0..1: the ends take the colours interpolated there.
    const wchar_t* outside =
        L"<Border><Border.Background><LinearGradientBrush StartPoint='0,0' EndPoint='0,1'>"
        L"<GradientStop Offset='-1' Color='#000000'/><GradientStop Offset='2' Color='#FFFFFF'/>"
        L"</LinearGradientBrush></Border.Background></Border>";
    for (bool gdiPlus : {true, false}) {
        SCOPED_TRACE(gdiPlus ? "GDI+" : "GDI");
        Canvas c(256, 20);
        ASSERT_TRUE(Render(doc, c, gdiPlus).built);
        EXPECT_LE(Distance(c.At(0, 10), RGB(0, 0, 0)), 8);
        EXPECT_LE(Distance(c.At(255, 10), RGB(255, 255, 255)), 8);
        EXPECT_LE(Distance(c.At(128, 10), RGB(128, 128, 128)), 8);
        Canvas v(20, 300);
        ASSERT_TRUE(Render(outside, v, gdiPlus).built);
        // The stops at -1 and 2 span 3 units, so offset 0 lies 1/3 of the way along, giving 85,
        // and offset 1 lies 2/3 along, giving 170.
        EXPECT_LE(Distance(v.At(10, 0), RGB(85, 85, 85)), 8) << std::hex << v.At(10, 0);
        EXPECT_LE(Distance(v.At(10, 299), RGB(170, 170, 170)), 8) << std::hex << v.At(10, 299);
    }
}

TEST(MarkupRender, ShapesAndRoundedCorners)
{
    for (bool gdiPlus : {true, false}) {
        SCOPED_TRACE(gdiPlus ? "GDI+" : "GDI");
        Canvas c(60, 40);
        ASSERT_TRUE(Render(L"<Canvas><Border Width='20' Height='20' CornerRadius='8' Background='#FF0000'/>"
                           L"<Ellipse Canvas.Left='20' Width='20' Height='20' Fill='#0000FF'/>"
                           L"<Line Canvas.Top='30' X2='60' Stroke='#00FF00' StrokeThickness='2'/>"
                           L"<Path Canvas.Left='40' Data='M0 0 L20 0 20 20 Z' Fill='#000000'/></Canvas>",
                           c, gdiPlus)
                        .built);
        // The corner radius 8 leaves (0,0) unpainted. The ellipse spans x 20..40, so its
        // bounding-box corner (21,1) stays white.
        EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));  // outside the rounded corner
        EXPECT_EQ(c.At(10, 10), RGB(255, 0, 0));
        EXPECT_EQ(c.At(21, 1), RGB(255, 255, 255));  // ellipse corner
        EXPECT_EQ(c.At(30, 10), RGB(0, 0, 255));
        EXPECT_EQ(c.At(30, 30), RGB(0, 255, 0));
        EXPECT_EQ(c.At(30, 25), RGB(255, 255, 255));
        // The triangle at x 40 covers points with y <= x in local terms: local (17,3) is filled,
        // and local (2,17) is not.
        EXPECT_EQ(c.At(57, 3), RGB(0, 0, 0));
        EXPECT_EQ(c.At(42, 17), RGB(255, 255, 255));
    }
}

TEST(MarkupRender, ProgramDocuments)
{
    for (size_t i = 0; i < kMarkupDocumentCount; ++i) {
        const MarkupDocument& doc = kMarkupDocuments[i];
        Canvas c(46, 45);
        // Every program document must build at this small size; the render itself only has to
        // finish.
        EXPECT_TRUE(Render(doc.text, c).built) << doc.name;
    }
    // The active caption bands start in the gradient caption colour; the
    // ribbon's band ends in its ActiveCaptionBrush line (an opaque band).
    for (const wchar_t* name : {L"F1", L"R25"}) {
        const MarkupDocument* doc = nullptr;
        for (size_t i = 0; i < kMarkupDocumentCount; ++i)
            if (std::wstring(kMarkupDocuments[i].name) == name) doc = &kMarkupDocuments[i];
        ASSERT_TRUE(doc);
        Canvas c(100, 30);
        ASSERT_TRUE(Render(doc->text, c).built);
        // The tolerance of 12 allows for gradient steps across the band.
        EXPECT_LE(Distance(c.At(50, 0), GetSysColor(COLOR_GRADIENTACTIVECAPTION)), 12) << name;
        if (std::wstring(name) == L"R25") {
            EXPECT_EQ(c.At(50, 29), GetSysColor(COLOR_ACTIVECAPTION));
        }
    }
}

// Each document must build, and must parse, lay out and render in under 3 CPU seconds, on both
// paths.
TEST(MarkupRender, AdversarialDocumentsStayBounded)
{
    std::vector<std::pair<std::string, std::wstring>> docs;
    std::wstring nested;
    for (int i = 0; i < 255; ++i) nested += L"<Border Margin='1' BorderThickness='1' BorderBrush='Red'>";
    nested += L"<Border Background='Blue'/>";
    for (int i = 0; i < 255; ++i) nested += L"</Border>";
    docs.push_back({"255 nested borders", nested});
    // The shortest sibling keeps the text under the builder's length limit.
    std::wstring siblings = L"<StackPanel Background='Red'>";
    for (int i = 0; i < 100000; ++i) siblings += L"<Border/>";
    docs.push_back({"100000 siblings", siblings + L"</StackPanel>"});
    std::wstring path = L"<Path Stroke='Red' Fill='Blue' Stretch='Fill' Data='M0 0";
    // Coordinates stay below 997 and 991, so the path's bounds stay small while its point count
    // grows.
    for (int i = 0; i < 100000; ++i) path += L" L" + std::to_wstring(i % 997) + L" " + std::to_wstring(i % 991);
    docs.push_back({"100000-point path", path + L" Z'/>"});
    docs.push_back({"30000-pixel gradient",
                    L"<Canvas><Border Width='30000' Height='30000' Canvas.Left='-10000'><Border.Background>"
                    L"<LinearGradientBrush><GradientStop Color='Red'/><GradientStop Offset='1' Color='Blue'/>"
                    L"</LinearGradientBrush></Border.Background></Border></Canvas>"});
    // Widths, margins, thicknesses and radii sit at or beyond the int32 limits.
    docs.push_back({"huge lengths", L"<Grid Width='2147483646' Margin='2147483647'><Border Width='99999999999' "
                                    L"BorderThickness='2147483647' Background='Red' CornerRadius='2147483647'/>"
                                    L"<Ellipse Fill='Red' Stroke='Blue' StrokeThickness='2147483647'/></Grid>"});
    docs.push_back({"100000-character word in width 1",
                    L"<Canvas><TextBlock Width='1' TextWrapping='Wrap'>" + std::wstring(100000, L'w') +
                        L"</TextBlock></Canvas>"});
    // Each trigger sets the property the other one watches. The test requires the build and render
    // to finish within the time limit anyway.
    docs.push_back({"self-feeding triggers",
                    L"<Page><Page.Resources><Style TargetType='TextBlock'><Style.Triggers>"
                    L"<Trigger Property='FontSize' Value='10'><Trigger.Setters><Setter Property='FontSize' Value='20'/>"
                    L"</Trigger.Setters></Trigger><Trigger Property='FontSize' Value='20'><Trigger.Setters>"
                    L"<Setter Property='FontSize' Value='10'/></Trigger.Setters></Trigger></Style.Triggers></Style>"
                    L"</Page.Resources><TextBlock FontSize='10'>feeding</TextBlock></Page>"});
    for (bool gdiPlus : {true, false})
        for (const auto& doc : docs) {
            Canvas c(800, 600);
            Rendered r = Render(doc.second, c, gdiPlus);
            EXPECT_TRUE(r.built) << doc.first;
            EXPECT_LT(r.seconds, 3.0) << doc.first << (gdiPlus ? " GDI+" : " GDI");
        }
}

TEST(MarkupRender, WindowHostsAContext)
{
    MarkupHostWindow host(
        L"<Grid Background='White'><Grid.ColumnDefinitions><ColumnDefinition Width='100'/><ColumnDefinition/>"
        L"</Grid.ColumnDefinitions><Border Margin='10' CornerRadius='6' BorderThickness='2' BorderBrush='#203080' "
        L"Background='#80C0FF'/><StackPanel Grid.Column='1' Margin='10'><Border Height='30' Background='#FFA000'/>"
        L"<Ellipse Height='60' Fill='#40A040' Stroke='Black' StrokeThickness='2'/><Border Height='40'>"
        L"<Border.Background><LinearGradientBrush EndPoint='1,0'><GradientStop Color='Red'/>"
        L"<GradientStop Offset='1' Color='Blue'/></LinearGradientBrush></Border.Background></Border></StackPanel>"
        L"</Grid>",
        300, 200);
    // host.root is null when the document fails to build.
    ASSERT_TRUE(host.root);
    // Once the screen shows the window (the host paints as its messages are
    // dispatched).
    WaitUntil([] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        HDC screen = GetDC(nullptr);
        const COLORREF c = GetPixel(screen, 200, 20);
        ReleaseDC(nullptr, screen);
        return c == RGB(0xFF, 0xA0, 0x00);
    }, 3000);
    testshots::SaveScreenshot(ShotName(L"markup_window").c_str());
    HBITMAP shot = testshots::CaptureScreen();
    testshots::ScreenPixels pixels(shot);
    DeleteObject(shot);
    // (50,100) lies inside the first column's light blue background, past its 2-pixel frame.
    EXPECT_EQ(pixels.At(50, 100), RGB(0x80, 0xC0, 0xFF));
    EXPECT_EQ(pixels.At(200, 20), RGB(0xFF, 0xA0, 0x00));
}

TEST(MarkupRender, TextAndHyperlinks)
{
    Canvas c(300, 60);
    CTKMarkupContext* context = MarkupCreateContext(nullptr);
    CTKMarkupObject* root = MarkupParseText(
        context, L"<TextBlock Foreground='#FF0000' FontSize='24' FontFamily='Tahoma'>Wg <Hyperlink>link</Hyperlink>"
                 L"</TextBlock>");
    ASSERT_TRUE(root);
    RECT r = {0, 0, c.w, c.h};
    MarkupRenderElement(root, c.dc, &r);
    auto* block = MarkupCast<CTKMarkupTextBlock>(root);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->GetLines().size(), 1u);
    const auto& fragments = block->GetLines()[0]->fragments;
    // The two fragments are the plain text "Wg " and the link's text.
    ASSERT_EQ(fragments.size(), 2u);
    // Red text only inside the first fragment.
    MarkupRect first = fragments[0].Rect(), link = fragments[1].Rect();
    int inside = 0, outside = 0;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            COLORREF p = c.At(x, y);
            // Only strongly red pixels count, so the blue link and anti-aliased edges are not
            // counted as red.
            if (GetRValue(p) < 200 || GetGValue(p) > 100 || GetBValue(p) > 100) continue;
            bool in = x >= first.left && x < first.right && y >= first.top && y < first.bottom;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    // The link's underline: blue, and red under the mouse.
    const MarkupTextLine& line = *block->GetLines()[0];
    // The underline is drawn max(1, maxDescent / 3) pixels below the fragment's baseline. The
    // baseline is the bottom edge minus the fragment's descent.
    int t = std::max(1, line.maxDescent / 3);
    int underline = link.bottom - fragments[1].descent + t;
    EXPECT_EQ(c.At((link.left + link.right) / 2, underline), RGB(0, 0, 255));
    // Two parent steps up from the link fragment's inline reach the element that takes
    // IsMouseOverProperty.
    CTKMarkupInputElement* hyperlink = MarkupCast<CTKMarkupInputElement>(fragments[1].inl.Get()->GetParent()->GetParent());
    ASSERT_TRUE(hyperlink);
    hyperlink->SetValue(CTKMarkupInputElement::IsMouseOverProperty, CTKMarkupBool::CreateTrueValue());
    // This draws again over the same canvas, so the sampled underline pixel is repainted in the
    // hover colour.
    MarkupRenderElement(root, c.dc, &r);
    EXPECT_EQ(c.At((link.left + link.right) / 2, underline), RGB(255, 0, 0));
    testshots::SaveBitmapPng(c.bitmap, testshots::PathFromEnv("ORVELA_TEST_OUTPUT") + L"\\" + ShotName(L"markup_text"));
    MarkupReleaseElement(&root);
    MarkupReleaseContext(&context);
}

TEST(MarkupRender, ImagesAndWindowContainers)
{
    // The picture's natural size is 30 by 110.
    std::wstring png = testshots::PathFromEnv("ORVELA_SOURCE") + L"\\resources\\theme\\PushButton.png";
    const struct {
        std::wstring source, stretch;
        int w, h;
    } cases[] = {
        {L"file://" + png, L"None", 30, 110},
        // Scales truncate: 110 x (60 / 110) gives 59.
        {L"file://" + png, L"Uniform", 16, 59},
        {L"file://" + png, L"Fill", 60, 59},
        // Network and device paths are not opened.
        {L"file://\\\\server\\share\\picture.png", L"None", 0, 0},
        {L"file://\\\\.\\PhysicalDrive0", L"None", 0, 0},
        {L"file://Z:\\no\\such\\picture.png", L"None", 0, 0},
        {L"0", L"None", 0, 0},
    };
    for (const auto& c : cases) {
        Canvas canvas(60, 60);
        // A fresh context per case, so cases do not share any state.
        CTKMarkupContext* context = MarkupCreateContext(nullptr);
        CTKMarkupObject* root = MarkupParseText(
            context, (L"<Grid><Image Source='" + c.source + L"' Stretch='" + c.stretch + L"'/></Grid>").c_str());
        ASSERT_TRUE(root);
        RECT r = {0, 0, 60, 60};
        MarkupRenderElement(root, canvas.dc, &r);
        // The root is the Grid, and its first visual child is the Image.
        auto* image = MarkupCast<CTKMarkupUIElement>(MarkupCast<CTKMarkupVisual>(root)->GetVisualChild(0));
        MarkupSize s = image->GetRenderSize();
        // The wide path is narrowed character by character for the failure message only.
        std::string what(c.source.begin(), c.source.end());
        EXPECT_EQ(s.cx, c.w) << what;
        EXPECT_EQ(s.cy, c.h) << what;
        int drawn = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) drawn += canvas.At(x, y) != RGB(255, 255, 255);
        // Some pixel must be drawn exactly when the image has a size.
        EXPECT_EQ(drawn > 0, c.w > 0) << what;
        MarkupReleaseElement(&root);
        MarkupReleaseContext(&context);
    }

    // A window container moves its child window over its rectangle.
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // The child starts hidden (no WS_VISIBLE) and 10 by 10, so its final place and visibility come
    // from rendering.
    HWND child = CreateWindowExW(0, L"BUTTON", L"child", WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    CTKMarkupContext* context = MarkupCreateContext(parent);
    CTKMarkupObject* root = MarkupParseText(
        context, L"<StackPanel><Border Height='30'/><WindowContainer HorizontalAlignment='Left'/></StackPanel>");
    auto* container = MarkupCast<CTKMarkupWindowContainer>(MarkupCast<CTKMarkupVisual>(root)->GetVisualChild(1));
    ASSERT_TRUE(container);
    // 80 by 24 is the size the container gives its window.
    container->SetWindow(child, 80, 24);
    Canvas canvas(200, 100);
    RECT r = {0, 0, 200, 100};
    MarkupRenderElement(root, canvas.dc, &r);
    RECT placed;
    // GetWindowRect gives screen coordinates, and MapWindowPoints converts both corners to the
    // parent's client area.
    GetWindowRect(child, &placed);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 30);
    EXPECT_EQ(placed.right, 80);
    // The 30-pixel border above pushes the container down to y 30. It then extends 24 down and,
    // being left aligned, 80 across.
    EXPECT_EQ(placed.bottom, 54);
    MarkupReleaseElement(&root);
    MarkupReleaseContext(&context);
    DestroyWindow(parent);
}

// A picture named by its resource ("res://" with a name or "#" and a
// number) draws the same pixels as the same PNG read from its file; a
// missing resource leaves the image empty.
TEST(MarkupRender, ResourcePictures)
{
    struct Shot {
        MarkupSize size = {0, 0};
        std::vector<COLORREF> pixels;
    };
    // The result has an empty size and no pixels when the build fails. The release calls run
    // either way.
    auto render = [](const std::wstring& source) {
        Shot shot;
        Canvas canvas(40, 120);
        CTKMarkupContext* context = MarkupCreateContext(nullptr);
        CTKMarkupObject* root = MarkupParseText(
            context, (L"<Grid><Image Source='" + source + L"' Stretch='None' HorizontalAlignment='Left' "
                      L"VerticalAlignment='Top'/></Grid>").c_str());
        if (root) {
            RECT r = {0, 0, canvas.w, canvas.h};
            MarkupRenderElement(root, canvas.dc, &r);
            shot.size = MarkupCast<CTKMarkupUIElement>(MarkupCast<CTKMarkupVisual>(root)->GetVisualChild(0))
                            ->GetRenderSize();
            for (int y = 0; y < canvas.h; ++y)
                for (int x = 0; x < canvas.w; ++x) shot.pixels.push_back(canvas.At(x, y));
        }
        MarkupReleaseElement(&root);
        MarkupReleaseContext(&context);
        return shot;
    };
    Shot file = render(L"file://" + testshots::PathFromEnv("ORVELA_SOURCE") + L"\\resources\\theme\\PushButton.png");
    ASSERT_EQ(file.size.cx, 30);
    ASSERT_EQ(file.size.cy, 110);
    ASSERT_GT(std::count_if(file.pixels.begin(), file.pixels.end(), [](COLORREF c) { return c != RGB(255, 255, 255); }),
              1000);
    // Both the named and the numbered resource must match the file's size and every pixel.
    for (const wchar_t* source : {L"res://MARKUP_PICTURE", L"res://#7301"}) {
        SCOPED_TRACE(testing::Message() << std::string(source, source + wcslen(source)));
        Shot res = render(source);
        EXPECT_EQ(res.size.cx, 30);
        EXPECT_EQ(res.size.cy, 110);
        EXPECT_TRUE(res.pixels == file.pixels);
    }
    Shot missing = render(L"res://NO_SUCH_PICTURE");
    EXPECT_EQ(missing.size.cx, 0);
    // Each pixel of the missing resource's canvas is still white.
    EXPECT_EQ(std::count(missing.pixels.begin(), missing.pixels.end(), RGB(255, 255, 255)),
              (std::ptrdiff_t)missing.pixels.size());
}

// Text measured on one DC and drawn on another (a printer and its preview):
// each glyph lands in the cell the measuring DC gave it, centred there after
// the first, and the space between words comes from the measuring DC too.
TEST(MarkupRender, TextPlacedWhereTheMeasuringDCPutIt)
{
    const wchar_t text[] = L"HH HH HH";
    const int count = 8;
    const struct {
        const char* what;
        // The output DC maps scale logical units to one pixel. With scale 2, a measuring cell 40
        // units wide lands 20 pixels wide.
        int scale;        // logical units per output pixel
        int outputWidth;  // a narrower output font when not 0
        bool currentPosition;
    } cases[] = {
        {"preview at half scale, same font", 2, 0, false},
        {"narrower output font", 1, 7, false},
        {"from the output's current position", 1, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas out(400, 40);
        HDC measuring = CreateCompatibleDC(nullptr);
        HFONT font = CreateFontW(-32, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                                 L"Arial");
        HFONT narrow = CreateFontW(-32, c.outputWidth, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                   NONANTIALIASED_QUALITY, 0, L"Arial");
        HGDIOBJ oldMeasuring = SelectObject(measuring, font);
        HGDIOBJ oldOut = SelectObject(out.dc, c.outputWidth ? narrow : font);
        SetMapMode(out.dc, MM_ANISOTROPIC);
        SetWindowExtEx(out.dc, c.scale, c.scale, nullptr);
        SetViewportExtEx(out.dc, 1, 1, nullptr);
        SetBkMode(out.dc, TRANSPARENT);
        int start = 10;
        if (c.currentPosition) {
            // TA_UPDATECP is set on the measuring DC, and the output's current position is moved
            // to 60. The expected glyphs then start at 60 instead of the rectangle's left edge of
            // 10.
            SetTextAlign(measuring, TA_UPDATECP);
            MoveToEx(out.dc, 60, 0, nullptr);
            start = 60;
        }
        {
            // The braces end device's lifetime before the canvas is read.
            CTKMarkupDeviceContext device(out.dc, measuring);
            device.DrawTextLine(text, count, RECT{10, 0, 400, 40});
        }
        // The ink centre of each glyph expected from the measuring DC's cells.
        INT drawnH = 0;
        // Width of the glyph as the output DC's own font draws it, in logical units. Only the
        // first glyph's centre uses it.
        GetCharWidthW(out.dc, L'H', L'H', &drawnH);
        std::vector<int> expected;
        for (int i = 0; i < count; ++i) {
            if (text[i] == L' ') continue;
            SIZE before, after;
            GetTextExtentPoint32W(measuring, text, i, &before);
            GetTextExtentPoint32W(measuring, text, i + 1, &after);
            // Later glyphs are centred between the measured extents before and after them. For
            // example, extents 20 and 42 give a centre at start + 31, then divided by scale.
            int centre = i == 0 ? start + drawnH / 2 : start + (before.cx + after.cx) / 2;
            expected.push_back(centre / c.scale);
        }
        std::vector<int> found;  // centres of the runs of inked columns
        // x runs to out.w inclusive, with no pixel read there, so a run of ink that touches the
        // right edge still closes.
        for (int x = 0, from = -1; x <= out.w; ++x) {
            bool ink = false;
            for (int y = 0; x < out.w && y < out.h && !ink; ++y) ink = out.At(x, y) != RGB(255, 255, 255);
            if (ink && from < 0) from = x;
            if (!ink && from >= 0) {
                found.push_back((from + x - 1) / 2);
                from = -1;
            }
        }
        ASSERT_EQ(found.size(), expected.size());
        // Two pixels of tolerance allow for the output font's glyphs being narrower than their
        // cells.
        for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], expected[i], 2) << "glyph " << i;
        if (c.currentPosition) {
            POINT p;
            SIZE all;
            GetCurrentPositionEx(out.dc, &p);
            GetTextExtentPoint32W(measuring, text, count, &all);
            // After drawing, the current position has advanced by the whole measured width of the
            // eight characters.
            EXPECT_EQ(p.x, start + all.cx);
        }
        SelectObject(out.dc, oldOut);
        SelectObject(measuring, oldMeasuring);
        DeleteObject(narrow);
        DeleteObject(font);
        DeleteDC(measuring);
    }
}

TEST(MarkupRender, LongFontFamilyIsCut)
{
    std::wstring family(40, L'F');
    CTKMarkupContext* context = MarkupCreateContext(nullptr);
    CTKMarkupObject* root =
        MarkupParseText(context, (L"<TextBlock FontFamily='" + family + L"'>text</TextBlock>").c_str());
    ASSERT_TRUE(root);
    // The TextBlock's first logical child holds the run as its own first child.
    auto* run = MarkupCast<CTKMarkupRun>(root->GetLogicalChild(0)->GetLogicalChild(0));
    ASSERT_TRUE(run);
    LOGFONTW lf;
    run->GetLogFont(&lf);
    // The 40-character family is cut to 31 characters, which fit LOGFONTW's 32-character face name
    // together with the terminator.
    EXPECT_EQ(std::wstring(lf.lfFaceName), family.substr(0, 31));
    Canvas c(100, 30);
    RECT r = {0, 0, 100, 30};
    // The cut name must still render without trouble.
    MarkupRenderElement(root, c.dc, &r);
    MarkupReleaseElement(&root);
    MarkupReleaseContext(&context);
}

TEST(MarkupRender, FocusCueOnceKeyboardFocused)
{
    Canvas plain(60, 30), focused(60, 30);
    ASSERT_TRUE(Render(L"<Button>OK</Button>", plain).built);
    ASSERT_TRUE(Render(L"<Button IsKeyboardFocused='True'>OK</Button>", focused).built);
    int differ = 0;
    // Row 3, from x 3 to 56, must differ in more than 10 pixels when focused, while (1,15) near
    // the edge must be unchanged, so the cue is drawn inside the button.
    for (int x = 3; x < 57; ++x) differ += plain.At(x, 3) != focused.At(x, 3);
    EXPECT_GT(differ, 10);
    EXPECT_EQ(plain.At(1, 15), focused.At(1, 15));
}

TEST(MarkupRender, EveryTaggedTypeInOneDocument)
{
    // Types that cannot stand in the tree appear as keyed resources.
    std::wstring doc =
        L"<Page><Page.Resources><Color x:Key='c'>#FF0000</Color><DoubleCollection x:Key='d'/>"
        L"<SolidColorBrush x:Key='b' Color='#00FF00'/><Style x:Key='s' TargetType='Border'>"
        L"<Setter Property='Background' Value='Blue'/><Style.Triggers><Trigger Property='IsMouseOver' Value='True'>"
        L"<Trigger.Setters><Setter Property='Background' Value='Red'/></Trigger.Setters></Trigger></Style.Triggers></Style>"
        L"<FrameworkContentElement x:Key='fce'/><TextElement x:Key='te'/><KeyboardNavigation x:Key='kn'/>"
        L"<DefinitionBase x:Key='db'/><GradientStop x:Key='gs' Color='Red'/></Page.Resources>"
        L"<Grid><Grid.ColumnDefinitions><ColumnDefinition Width='Auto'/><ColumnDefinition/></Grid.ColumnDefinitions>"
        L"<Grid.RowDefinitions><RowDefinition Height='40'/><RowDefinition/></Grid.RowDefinitions>"
        L"<StackPanel><WrapPanel><Border Style='{StaticResource s}' Width='10' Height='10'/></WrapPanel>"
        L"<DockPanel><Canvas DockPanel.Dock='Top'/></DockPanel><UniformGrid><Panel/><FrameworkElement/>"
        L"<Control/></UniformGrid></StackPanel>"
        L"<TextBlock Grid.Column='1'><Run>run</Run><LineBreak/><Span><Bold>b</Bold><Italic>i</Italic>"
        L"<Underline>u</Underline><Hyperlink>h</Hyperlink></Span><InlineUIContainer><Button>btn</Button>"
        L"</InlineUIContainer></TextBlock>"
        L"<ScrollViewer Grid.Row='1'><StackPanel><CheckBox>c</CheckBox><RadioButton>r</RadioButton>"
        L"<Rectangle Width='10' Height='5' Fill='{StaticResource b}'/><Ellipse Width='8' Height='8' Stroke='Red'/>"
        L"<Line X2='10' Stroke='Red' StrokeDashArray='{StaticResource d}'/><Polyline Points='0,0 5,5' Stroke='Red'/>"
        L"<Polygon Points='0,0 5,5 0,5' Fill='Red'/><Path Data='M0 0 L5 5' Stroke='Red'/>"
        L"<Image Source='res://#1'/><WindowContainer/><Shape/><Border><Border.Background><LinearGradientBrush>"
        L"<GradientStop Color='Red'/><GradientStop Offset='1' Color='Blue'/></LinearGradientBrush>"
        L"</Border.Background></Border></StackPanel></ScrollViewer></Grid></Page>";
    // BuildMarkup first, so that a failure reports the builder's message before the two renders.
    BuildResult built = BuildMarkup(doc);
    ASSERT_TRUE(built.root) << built.error;
    for (bool gdiPlus : {true, false}) {
        Canvas c(300, 200);
        Rendered r = Render(doc, c, gdiPlus);
        EXPECT_TRUE(r.built);
    }
}

// A character the run's font lacks (Tahoma has no triangle) is measured and
// drawn in a font of the same size that has it, as the language label of
// the title head draws its "EN \u25BC".
TEST(MarkupRender, CharactersTheFontLacksComeFromAFontThatHasThem)
{
    LOGFONTW lf = {};
    lf.lfHeight = -16;
    wcscpy(lf.lfFaceName, L"Tahoma");
    HFONT tahoma = CreateFontIndirectW(&lf);
    wcscpy(lf.lfFaceName, L"Segoe UI Symbol");
    HFONT symbol = CreateFontIndirectW(&lf);
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, tahoma);
    const wchar_t triangle = L'\u25BC';
    WORD glyph = 0;
    // With GGI_MARK_NONEXISTING_GLYPHS, a glyph the font lacks comes back as 0xFFFF.
    GetGlyphIndicesW(screen, &triangle, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
    SIZE expected = {0, 0};
    SelectObject(screen, symbol);
    // The fallback font's extent for the triangle at the same height is the width the fragment
    // must have.
    GetTextExtentPoint32W(screen, &triangle, 1, &expected);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    if (glyph != 0xFFFF) {
        DeleteObject(tahoma);
        DeleteObject(symbol);
        // Wine's Tahoma has no such glyph: a Tahoma that has one cannot show
        // the fallback.
        ORVELA_SKIP_UNLESS_CI("this Tahoma has the triangle");
    }

    Canvas c(60, 40);
    CTKMarkupContext* context = MarkupCreateContext(nullptr);
    CTKMarkupObject* root = MarkupParseText(
        context, L"<TextBlock FontFamily='Tahoma' FontSize='16' Foreground='Black'>\u25BC</TextBlock>");
    ASSERT_TRUE(root);
    RECT r = {0, 0, c.w, c.h};
    MarkupRenderElement(root, c.dc, &r);
    auto* block = MarkupCast<CTKMarkupTextBlock>(root);
    ASSERT_TRUE(block);
    ASSERT_EQ(1u, block->GetLines().size());
    // The fragment is measured with the fallback font, not the run's font.
    EXPECT_EQ(expected.cx, block->GetLines()[0]->fragments[0].Rect().right - block->GetLines()[0]->fragments[0].Rect().left);

    // The same glyph drawn with the symbol font at the same place.
    Canvas reference(60, 40);
    old = SelectObject(reference.dc, symbol);
    SetBkMode(reference.dc, TRANSPARENT);
    TextOutW(reference.dc, 0, 0, &triangle, 1);
    SelectObject(reference.dc, old);
    int dark = 0, same = 0;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            // Dark means red below 128. At least 90 percent of the rendered dark pixels must also
            // be dark in the reference (same * 10 >= dark * 9).
            const bool a = GetRValue(c.At(x, y)) < 128, b = GetRValue(reference.At(x, y)) < 128;
            dark += a;
            same += a && b;
        }
    EXPECT_GT(dark, 10);
    EXPECT_GE(same * 10, dark * 9);
    MarkupReleaseElement(&root);
    MarkupReleaseContext(&context);
    DeleteObject(tahoma);
    DeleteObject(symbol);
}
