// PNG, bitmap and picture loading from the pictures of
// scripts/make-picture-fixtures.sh: colour types, transparency and
// background chunks, interlacing, damaged streams, resources and files.
#include <gtest/gtest.h>

#include "tests/common/FileBytes.h"
#include "tests/toolkit/DrawingSupport.h"
#include "toolkit/images/GraphicBitmapPng.h"

#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using drawtest::Module;
using drawtest::Picture;

// A decoded pixel: blue, green, red, alpha.
struct Bgra {
    BYTE b, g, r, a;
    bool operator==(const Bgra& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const Bgra& p)
{
    return out << "(r " << int(p.r) << ", g " << int(p.g) << ", b " << int(p.b) << ", a " << int(p.a) << ")";
}

// The pixels of a bitmap from the top row down, as 32-bit values.
std::vector<Bgra> TopDownPixels(HBITMAP bitmap)
{
    BITMAP bm = {};
    if (!GetObjectW(bitmap, sizeof bm, &bm)) return {};
    std::vector<Bgra> out(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, bm.bmHeight, out.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return out;
}

std::vector<BYTE> PictureBytes(const wchar_t* name)
{
    std::wstring path = Picture(name);
    return ReadWholeFile(std::string(path.begin(), path.end()));
}

TEST(PngDecodeTest, ColourTypesComeOutAsStraightBgra)
{
    struct Case {
        const wchar_t* file;
        BOOL alpha;
        int width;
        std::vector<Bgra> pixels;
    };
    const Bgra red = {0, 0, 255, 255}, blue = {255, 0, 0, 255}, white = {255, 255, 255, 255};
    const Case cases[] = {
        {L"rgba.png", TRUE, 4,
         {{0, 0, 255, 255}, {0, 255, 0, 128}, {255, 0, 0, 64}, {255, 255, 255, 0}, {30, 20, 10, 255},
          {50, 100, 200, 200}, {0, 255, 255, 1}, {0, 0, 0, 254}}},
        // Palette and transparency: four channels.
        {L"palette-trns.png", TRUE, 4, {red, {0, 255, 0, 0}, blue, red, blue, {0, 255, 0, 0}, white, red}},
        // With a background chunk the picture is put on it: three channels,
        // alpha 0 everywhere, the transparent pixels blue.
        {L"palette-trns-bkgd.png", FALSE, 4,
         {{0, 0, 255, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}, {255, 0, 0, 0},
          {255, 255, 255, 0}, {0, 0, 255, 0}}},
        {L"rgb8.png", FALSE, 4,
         {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}, {0, 255, 0, 0},
          {255, 255, 255, 0}, {0, 0, 255, 0}}},
        // 16-bit grey: eight bits of each sample, as RGB.
        {L"grey16.png", FALSE, 2, {{0x12, 0x12, 0x12, 0}, {0xAB, 0xAB, 0xAB, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file, c.file + wcslen(c.file)));
        CTKGraphicBitmapPng png;
        ASSERT_TRUE(png.LoadFromFile(Picture(c.file).c_str()));
        EXPECT_EQ(c.alpha, png.m_bHasAlpha);
        BITMAP bm = {};
        png.GetBitmap(&bm);
        EXPECT_EQ(c.width, bm.bmWidth);
        EXPECT_EQ(c.pixels, TopDownPixels(png));
    }
}

TEST(PngDecodeTest, InterlacedEqualsPlain)
{
    CTKGraphicBitmapPng plain, interlaced;
    ASSERT_TRUE(plain.LoadFromFile(Picture(L"rgba.png").c_str()));
    ASSERT_TRUE(interlaced.LoadFromFile(Picture(L"rgba-interlaced.png").c_str()));
    EXPECT_EQ(TopDownPixels(plain), TopDownPixels(interlaced));
}

// The picture's bytes with the header claiming another size (CRC mended).
std::vector<BYTE> WithSize(std::vector<BYTE> png, uint32_t width, uint32_t height)
{
    auto put = [&](size_t at, uint32_t v) {
        png[at] = BYTE(v >> 24), png[at + 1] = BYTE(v >> 16), png[at + 2] = BYTE(v >> 8), png[at + 3] = BYTE(v);
    };
    put(16, width);
    put(20, height);
    put(29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

TEST(PngDecodeTest, DamagedOrUnaddressablePicturesGiveFalseAndNoBitmap)
{
    for (const wchar_t* name : {L"truncated.png", L"bad-crc.png", L"nine-bytes.png", L"opaque.gif", L"missing.png"}) {
        CTKGraphicBitmapPng png;
        png.Attach(CreateDIBSection32(nullptr, 2, 2));  // a bitmap held before goes
        EXPECT_FALSE(png.LoadFromFile(Picture(name).c_str())) << std::wstring(name).c_str();
        EXPECT_EQ(nullptr, png.m_hObject);
        EXPECT_FALSE(png.m_bHasAlpha);
    }
    // 32768 x 32768 RGBA needs 4 GiB: refused before anything is made for
    // it (on the 32-bit build the size would wrap around).
    std::vector<BYTE> huge = WithSize(PictureBytes(L"rgba.png"), 32768, 32768);
    CMemFile file(huge.data(), static_cast<UINT>(huge.size()));
    CTKGraphicBitmapPng png;
    EXPECT_FALSE(png.LoadFromFile(&file));
    EXPECT_FALSE(png.LoadFromFile(static_cast<CFile*>(nullptr)));
}

TEST(BitmapResourceTest, PngAndBitmapResources)
{
    BOOL alpha = FALSE;
    HBITMAP png = LoadBitmapOrPngResource(Module(), L"RGBA", &alpha);
    ASSERT_NE(nullptr, png);
    EXPECT_TRUE(alpha);
    EXPECT_EQ((Bgra{0, 255, 0, 128}), TopDownPixels(png)[1]);
    DeleteObject(png);
    EXPECT_TRUE(IsPngResource(Module(), L"RGBA"));
    EXPECT_FALSE(IsPngResource(Module(), L"ALPHA32"));

    // A PNG resource of 9 bytes is refused before decoding.
    CTKGraphicBitmapPng tiny;
    EXPECT_FALSE(tiny.LoadFromResource(Module(), FindResourceW(Module(), L"NINE_BYTES", L"PNG")));
    EXPECT_EQ(nullptr, LoadBitmapOrPngResource(Module(), L"NINE_BYTES"));

    // A 32-bit bitmap keeps its alpha bytes exactly as stored.
    alpha = FALSE;
    HBITMAP bitmap32 = LoadBitmapOrPngResource(Module(), L"ALPHA32", &alpha);
    ASSERT_NE(nullptr, bitmap32);
    EXPECT_TRUE(alpha);
    std::vector<BYTE> file = PictureBytes(L"alpha32.bmp");
    BITMAPINFO* info = nullptr;
    BYTE* bits = nullptr;
    UINT size = 0;
    ASSERT_TRUE(GetBitmapBits32(nullptr, bitmap32, &info, &bits, &size));
    ASSERT_EQ(file.size() - 54, size);
    EXPECT_EQ(0, memcmp(file.data() + 54, bits, size));
    free(info);
    free(bits);
    DeleteObject(bitmap32);

    // A 24-bit one goes through the system's loader.
    alpha = TRUE;
    HBITMAP bitmap24 = LoadBitmapOrPngResource(Module(), L"RGB24", &alpha);
    ASSERT_NE(nullptr, bitmap24);
    EXPECT_FALSE(alpha);
    DeleteObject(bitmap24);
    // Bitmaps of other depths have no 32-bit pixels to copy.
    BITMAPINFO bi24 = {};
    bi24.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* pixels24 = nullptr;
    HBITMAP dib24 = CreateDIBSection(nullptr, &bi24, DIB_RGB_COLORS, &pixels24, nullptr, 0);
    EXPECT_FALSE(GetBitmapBits32(nullptr, dib24, &info, &bits, &size));
    EXPECT_EQ(nullptr, info);
    EXPECT_EQ(nullptr, bits);
    DeleteObject(dib24);

    // Pixel bytes missing: null.
    EXPECT_TRUE(IsAlphaBitmapResource(Module(), L"ALPHA32_SHORT"));
    EXPECT_EQ(nullptr, LoadAlphaBitmapResource(Module(), L"ALPHA32_SHORT"));
    EXPECT_EQ(nullptr, LoadBitmapOrPngResource(Module(), L"NO_SUCH_PICTURE"));
}

TEST(BitmapFileTest, PngBitmapAndOtherPictureFiles)
{
    BOOL alpha = FALSE;
    HBITMAP png = LoadBitmapFromFile(Picture(L"rgba.png").c_str(), &alpha);
    ASSERT_NE(nullptr, png);
    EXPECT_TRUE(alpha);
    DeleteObject(png);
    EXPECT_TRUE(IsPngFile(Picture(L"rgba.png").c_str()));
    EXPECT_FALSE(IsPngFile(Picture(L"alpha32.bmp").c_str()));
    EXPECT_TRUE(IsBitmap32File(Picture(L"alpha32.bmp").c_str()));
    EXPECT_FALSE(IsBitmap32File(Picture(L"rgb24.bmp").c_str()));

    alpha = FALSE;
    HBITMAP bmp = LoadBitmapFromFile(Picture(L"alpha32.bmp").c_str(), &alpha);
    ASSERT_NE(nullptr, bmp);
    EXPECT_TRUE(alpha);
    DeleteObject(bmp);

    // A GIF goes through the system's picture loader: an opaque bitmap; the
    // alpha flag is not written.
    CoInitialize(nullptr);
    alpha = 7;
    HBITMAP gif = LoadBitmapFromFile(Picture(L"opaque.gif").c_str(), &alpha);
    ASSERT_NE(nullptr, gif);
    EXPECT_EQ(7, alpha);
    BITMAP bm = {};
    GetObjectW(gif, sizeof bm, &bm);
    EXPECT_EQ(8, bm.bmWidth);
    EXPECT_EQ(6, bm.bmHeight);
    Bgra pixel = TopDownPixels(gif)[0];
    EXPECT_EQ(RGB(200, 100, 50), RGB(pixel.r, pixel.g, pixel.b));
    DeleteObject(gif);
    EXPECT_EQ(nullptr, LoadBitmapFromFile(Picture(L"missing.png").c_str()));
    CoUninitialize();
}

TEST(Dib32Test, SectionsCopiesAndPixelReads)
{
    BYTE* bits = nullptr;
    HBITMAP dib = CreateDIBSection32(nullptr, 3, 2, &bits);
    ASSERT_NE(nullptr, dib);
    ASSERT_NE(nullptr, bits);
    for (int i = 0; i < 24; ++i) bits[i] = static_cast<BYTE>(i * 7);
    BYTE* copyBits = nullptr;
    HBITMAP copy = CopyBitmap32(dib, &copyBits);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(bits, copyBits);
    EXPECT_EQ(0, memcmp(bits, copyBits, 24));
    BITMAPINFO* info = nullptr;
    BYTE* read = nullptr;
    UINT size = 0;
    ASSERT_TRUE(GetBitmapBits32(nullptr, copy, &info, &read, &size));
    EXPECT_EQ(24u, size);
    EXPECT_EQ(3, info->bmiHeader.biWidth);
    EXPECT_EQ(2, info->bmiHeader.biHeight);  // rows bottom-up
    EXPECT_EQ(0, memcmp(bits, read, 24));
    free(info);
    free(read);
    DeleteObject(copy);
    DeleteObject(dib);
    EXPECT_EQ(nullptr, CopyBitmap32(nullptr));
}

}  // namespace
