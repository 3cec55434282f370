// The program's pictures as the resource script embeds them (rendered from
// their SVG sources at build time): the sizes and frame counts the list,
// the tool strip, the headers and the prompt bar draw them with; every
// frame a drawing, not a block of one colour; and the marker pixels that
// the window tests tell frames apart by.
#include <gtest/gtest.h>

#include "resources/resource.h"
#include "tests/common/PictureMarkers.h"
#include "tests/toolkit/DrawingSupport.h"
#include "toolkit/images/GraphicBitmapPng.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using drawtest::Hex;
using drawtest::Near;
using picturemarkers::Marker;

// A bitmap's pixels top-down as 0xAARRGGBB (PNGs keep straight alpha).
struct Pixels {
    int w = 0, h = 0;
    std::vector<DWORD> p;
    explicit Pixels(HBITMAP bitmap)
    {
        BITMAP bm = {};
        if (!bitmap || !::GetObjectW(bitmap, sizeof bm, &bm)) return;
        w = bm.bmWidth;
        h = bm.bmHeight;
        p.resize(static_cast<size_t>(w) * h);
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HDC screen = ::GetDC(nullptr);
        ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(h), p.data(), &bi, DIB_RGB_COLORS);
        ::ReleaseDC(nullptr, screen);
    }
    DWORD Raw(int x, int y) const { return p[static_cast<size_t>(y) * w + x]; }
    BYTE Alpha(int x, int y) const { return static_cast<BYTE>(Raw(x, y) >> 24); }
    COLORREF Colour(int x, int y) const
    {
        DWORD v = Raw(x, y);
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // Distinct colours of the frame's visible pixels.
    size_t Colours(int left, int size, bool alpha) const
    {
        std::set<COLORREF> seen;
        for (int y = 0; y < size; ++y)
            for (int x = left; x < left + size; ++x)
                if (!alpha || Alpha(x, y) > 0) seen.insert(Colour(x, y));
        return seen.size();
    }
};

struct Resource {
    HBITMAP bitmap = nullptr;
    explicit Resource(LPCWSTR name, BOOL* alpha = nullptr)
        : bitmap(LoadBitmapOrPngResource(GetModuleHandleW(nullptr), name, alpha))
    {
    }
    ~Resource() { ::DeleteObject(bitmap); }
};

// Each frame shows its marker (opaque, its colour) and no other frame shows
// that colour there.
void ExpectMarkers(const char* what, const Pixels& strip, int size, const Marker* markers, int frames, bool alpha)
{
    for (int k = 0; k < frames; ++k) {
        const Marker& m = markers[k];
        SCOPED_TRACE(std::string(what) + " frame " + std::to_string(k));
        if (alpha) {
            EXPECT_EQ(255, strip.Alpha(k * size + m.x, m.y));
        }
        EXPECT_TRUE(Near(m.colour, strip.Colour(k * size + m.x, m.y), 2)) << Hex(strip.Colour(k * size + m.x, m.y));
        for (int j = 0; j < frames; ++j) {
            if (j != k && (!alpha || strip.Alpha(j * size + m.x, m.y) > 0)) {
                EXPECT_FALSE(Near(m.colour, strip.Colour(j * size + m.x, m.y), 4)) << "frame " << j;
            }
        }
    }
}

TEST(PicturesTest, StripsHaveTheirFramesAndMarkers)
{
    // The drive list's icons and check boxes: square frames side by side,
    // with alpha; each frame drawn in many colours and some of it clear.
    struct Strip {
        const wchar_t* name;
        int size, frames;
        const Marker* markers;
        size_t colours;
    } strips[] = {{L"DiskTypeIcon.png", 48, 4, picturemarkers::kDiskIcon, 40},
                  {L"LISTCTRLCHKBOX.PNG", 16, 6, picturemarkers::kCheckBox, 12}};
    for (const Strip& s : strips) {
        SCOPED_TRACE(std::string(s.name, s.name + wcslen(s.name)));
        BOOL alpha = FALSE;
        Resource res(s.name, &alpha);
        ASSERT_TRUE(res.bitmap);
        EXPECT_TRUE(alpha);
        Pixels strip(res.bitmap);
        EXPECT_EQ(s.size * s.frames, strip.w);
        EXPECT_EQ(s.size, strip.h);
        for (int k = 0; k < s.frames; ++k) {
            EXPECT_GE(strip.Colours(k * s.size, s.size, true), s.colours) << "frame " << k;
            EXPECT_EQ(0, strip.Alpha(k * s.size, 0)) << "frame " << k << ": its corner is clear";
        }
        ExpectMarkers("strip", strip, s.size, s.markers, s.frames, true);
    }

    // The prompt bar's close button: four opaque 16 x 16 states on magenta.
    HBITMAP close = static_cast<HBITMAP>(::LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_CLOSE_BUTTON),
                                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_TRUE(close);
    Pixels states(close);
    ::DeleteObject(close);
    EXPECT_EQ(64, states.w);
    EXPECT_EQ(16, states.h);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Hex(RGB(255, 0, 255)), Hex(states.Colour(k * 16, 0)));
        EXPECT_GE(states.Colours(k * 16, 16, false), 4u);
    }
    ExpectMarkers("close button", states, 16, picturemarkers::kCloseButton, 4, false);
}

TEST(PicturesTest, TheModesToolsAndIconsAreDrawings)
{
    // The modes' header pictures: 32 x 32 with alpha, told apart by their
    // markers.
    std::vector<std::unique_ptr<Pixels>> modes;
    for (const auto& mode : picturemarkers::kModePictures) {
        SCOPED_TRACE(std::string(mode.name, mode.name + wcslen(mode.name)));
        BOOL alpha = FALSE;
        Resource res(mode.name, &alpha);
        ASSERT_TRUE(res.bitmap);
        EXPECT_TRUE(alpha);
        modes.push_back(std::make_unique<Pixels>(res.bitmap));
        const Pixels& p = *modes.back();
        EXPECT_EQ(32, p.w);
        EXPECT_EQ(32, p.h);
        EXPECT_EQ(0, p.Alpha(0, 0));
        EXPECT_GE(p.Colours(0, 32, true), 20u);
        for (const Marker& m : {mode.background, mode.glyph}) {
            EXPECT_EQ(255, p.Alpha(m.x, m.y));
            EXPECT_TRUE(Near(m.colour, p.Colour(m.x, m.y), 2)) << Hex(p.Colour(m.x, m.y));
        }
    }
    for (size_t i = 0; i < modes.size(); ++i)
        for (size_t j = 0; j < modes.size(); ++j) {
            const Marker& m = picturemarkers::kModePictures[i].background;
            if (i != j) {
                EXPECT_FALSE(Near(m.colour, modes[j]->Colour(m.x, m.y), 4)) << i << " " << j;
            }
        }

    // The tool strip's images: 24 x 24 with alpha, Refresh and Advanced
    // Settings unlike each other.
    Resource refresh(MAKEINTRESOURCEW(158)), settings(MAKEINTRESOURCEW(159));
    ASSERT_TRUE(refresh.bitmap && settings.bitmap);
    Pixels r(refresh.bitmap), s(settings.bitmap);
    for (const Pixels* p : {&r, &s}) {
        EXPECT_EQ(24, p->w);
        EXPECT_EQ(24, p->h);
        EXPECT_GE(p->Colours(0, 24, true), 20u);
    }
    size_t differ = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) differ += r.Raw(x, y) != s.Raw(x, y);
    EXPECT_GT(differ, 24u * 24u / 4);

    // A group's two buttons and the program's icon, drawn on white.
    auto drawn = [](int id, int size) {
        drawtest::Canvas canvas(size, size);
        HICON icon = static_cast<HICON>(
            ::LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        EXPECT_TRUE(icon) << id;
        if (icon) {
            ::DrawIconEx(canvas->GetSafeHdc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
            ::DestroyIcon(icon);
        }
        std::vector<COLORREF> pixels;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) pixels.push_back(canvas.Pixel(x, y));
        return pixels;
    };
    auto colours = [](const std::vector<COLORREF>& pixels) { return std::set<COLORREF>(pixels.begin(), pixels.end()).size(); };
    std::vector<COLORREF> collapsed = drawn(66, 16), expanded = drawn(67, 16);
    EXPECT_GE(colours(collapsed), 8u);
    EXPECT_NE(collapsed, expanded);
    for (int size : {16, 32, 48}) EXPECT_GE(colours(drawn(IDI_PROGRAM, size)), 16u) << size;
}

}  // namespace
