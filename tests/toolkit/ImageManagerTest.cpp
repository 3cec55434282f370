// The image manager: shared strips and their slots, image handles, icons
// with their generated pictures, icon sets chosen by width, pictures cut
// from strips and read from icon resources and files, and the archive forms.
#include <gtest/gtest.h>

#include "tests/toolkit/DrawingSupport.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/images/AlphaDrawing.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/resources/PropExchange.h"

#include <memory>
#include <vector>

namespace {

using drawtest::Canvas;
using drawtest::Hex;
using drawtest::Module;
using drawtest::Near;
using drawtest::Picture;

// A 32-bit bitmap of straight pixels, every pixel `color` with `alpha`.
HBITMAP SolidBitmap(int cx, int cy, COLORREF color, BYTE alpha)
{
    // CreateDIBSection32 hands back the section's pixel memory through bits; each pixel takes four
    // bytes in blue, green, red, alpha order, so a 16 x 16 bitmap fills 1024 bytes.
    BYTE* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection32(nullptr, cx, cy, &bits);
    for (int i = 0; i < cx * cy; ++i) {
        bits[i * 4] = GetBValue(color);
        bits[i * 4 + 1] = GetGValue(color);
        bits[i * 4 + 2] = GetRValue(color);
        // The colour bytes are not scaled by alpha, so these pixels are straight; PixelsOf
        // premultiplies its own copy when the tests read them back.
        bits[i * 4 + 3] = alpha;
    }
    return bitmap;
}

// The premultiplied pixels of a handle's picture (bottom-up rows), through
// an own copy.
std::vector<BYTE> PixelsOf(const IconHandle& handle)
{
    // PreMultiply runs on this copy, since handle is const here and cannot be changed.
    IconHandle copy;
    copy.CopyFrom(handle);
    BYTE* bits = copy.PreMultiply();
    CSize size = copy.GetExtent();
    // The vector holds cx x cy x 4 bytes, e.g. 12 for a 3 x 1 picture; a null buffer gives an
    // empty vector, which the archive tests check for.
    return bits ? std::vector<BYTE>(bits, bits + size.cx * size.cy * 4) : std::vector<BYTE>();
}

TEST(StripTest, SlotsAreHandedOutReusedAndReleased)
{
    // a, b and c are bound to the manager, so CopyFrom places their pictures in slots of its
    // shared 16 x 16 strip, as GetItem and the shared bitmap show.
    CTKImageManager manager;
    HBITMAP red = SolidBitmap(16, 16, RGB(255, 0, 0), 255);
    IconHandle source(red);
    IconHandle a, b, c;
    for (IconHandle* h : {&a, &b, &c}) h->Bind(&manager);
    a.CopyFrom(source);
    b.CopyFrom(source);
    CTKImageManagerResource* strip = manager.GetResource(16, 16);
    ASSERT_NE(nullptr, a.GetItem());
    ASSERT_NE(nullptr, b.GetItem());
    // Slots are laid side by side from the left: the first at 0 to 16, the second at 16 to 32,
    // which makes the strip 32 pixels wide.
    EXPECT_EQ(CRect(0, 0, 16, 16), a.GetItem()->rc);
    EXPECT_EQ(CRect(16, 0, 32, 16), b.GetItem()->rc);
    EXPECT_EQ(32, strip->GetWidth());
    EXPECT_TRUE(a.IsAlpha());
    EXPECT_EQ(strip->GetBitmap(), a.GetBitmap());

    // Clearing b frees its slot but keeps the strip's width, so the next copy lands in the same
    // place.
    b.Clear();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(CSize(16, 16), b.GetExtent());  // the size is kept
    c.CopyFrom(source);
    EXPECT_EQ(CRect(16, 0, 32, 16), c.GetItem()->rc);  // the freed slot again
    // With c in b's old slot, no free slot is left.
    EXPECT_EQ(0, strip->GetFreeCount());

    // Once a and c give back the last two used slots, the strip drops its bitmap and its width
    // goes to 0.
    a.Clear();
    c.Clear();
    EXPECT_EQ(nullptr, strip->GetBitmap());
    EXPECT_EQ(0, strip->GetWidth());

    // One slot alone, given back, releases the strip too.
    a.CopyFrom(source);
    EXPECT_NE(nullptr, strip->GetBitmap());
    a.Clear();
    EXPECT_EQ(nullptr, strip->GetBitmap());
    EXPECT_EQ(0, strip->GetUsedCount());

    // A picture of another size is refused.
    HBITMAP small = SolidBitmap(8, 8, RGB(0, 0, 255), 255);
    // The strip only takes pictures of its own size, so the 8 x 8 one gives null.
    EXPECT_EQ(nullptr, strip->Add(IconHandle(small)));
    DeleteObject(small);
    DeleteObject(red);
}

TEST(ImageHandleTest, AnAlphaBitmapAboveTheTopShowsItsLowerRows)
{
    // 2 x 8: row r has red 30r.
    BYTE* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection32(nullptr, 2, 8, &bits);
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 2; ++x) {
            // Picture row 0 sits in memory row 7 and row 7 in memory row 0.
            BYTE* p = bits + ((7 - row) * 2 + x) * 4;  // bottom-up
            p[0] = p[1] = 0;
            p[2] = static_cast<BYTE>(30 * row);
            p[3] = 255;
        }
    IconHandle handle;
    handle.AttachBitmap(bitmap);
    Canvas canvas(2, 8, RGB(0, 0, 255));
    // At an offset of -4, row 4 (red 120) lands on canvas row 0 and row 7 (red 210) on row 3;
    // canvas rows 4 to 7 keep the blue background.
    handle.Draw(&canvas.dc, CPoint(0, -4), CSize(2, 8), FALSE);
    EXPECT_EQ(RGB(120, 0, 0), canvas.Pixel(0, 0));
    EXPECT_EQ(RGB(210, 0, 0), canvas.Pixel(1, 3));
    EXPECT_EQ(RGB(0, 0, 255), canvas.Pixel(0, 4));
    Canvas untouched(2, 8, RGB(0, 0, 255));
    // At -8 the whole picture lies above the canvas, so no pixel changes.
    handle.Draw(&untouched.dc, CPoint(0, -8), CSize(2, 8), FALSE);
    EXPECT_EQ(RGB(0, 0, 255), untouched.Pixel(0, 0));
}

TEST(ImageHandleTest, IconsWithoutAlphaGoIntoColourAndMaskStrips)
{
    CTKImageManager manager;
    BYTE* bits = nullptr;
    HBITMAP color = CreateDIBSection32(nullptr, 4, 4, &bits);
    // Red below, black (nothing to add) in the top two rows, which the
    // mask makes transparent; no alpha in use.
    for (int i = 0; i < 16; ++i) {
        bits[i * 4] = 0;
        bits[i * 4 + 1] = 0;
        bits[i * 4 + 2] = i < 8 ? 200 : 0;  // bottom-up: the first rows are the lower ones
        bits[i * 4 + 3] = 0;
    }
    // Monochrome bitmap rows are padded to two bytes, so each pair of bytes is one row; 0xFF in
    // rows 0 and 1 marks the top two rows transparent, while rows 2 and 3 are opaque.
    BYTE maskBits[8] = {0xFF, 0, 0xFF, 0, 0, 0, 0, 0};
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskBits);
    // The fields are fIcon, the two hotspot coordinates, then the mask and the colour bitmap.
    ICONINFO ii = {TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&ii);
    IconHandle handle;
    handle.Bind(&manager);
    handle.CopyFrom(IconHandle(icon));
    ASSERT_NE(nullptr, handle.GetItem());
    // Every alpha byte of the colour bitmap is zero, and the handle reports no alpha.
    EXPECT_FALSE(handle.IsAlpha());
    Canvas canvas(4, 4, RGB(0, 90, 0));
    handle.Draw(&canvas.dc, CPoint(0, 0), CSize(4, 4), FALSE);
    // (1, 0) lies in a masked top row, so the green background shows; (1, 3) lies in an opaque
    // bottom row with red 200.
    EXPECT_EQ(RGB(0, 90, 0), canvas.Pixel(1, 0));
    EXPECT_EQ(RGB(200, 0, 0), canvas.Pixel(1, 3));
    // Composited: the same pixels through the alpha path.
    Canvas composited(4, 4, RGB(0, 90, 0));
    // Passing TRUE takes the composited path, which must give the same pixels as the plain draw.
    handle.Draw(&composited.dc, CPoint(0, 0), CSize(4, 4), TRUE);
    EXPECT_EQ(RGB(0, 90, 0), composited.Pixel(1, 0));
    EXPECT_EQ(RGB(200, 0, 0), composited.Pixel(1, 3));
    // An own copy of the slot is an icon again.
    IconHandle own;
    // Copying out of a non-alpha slot gives a handle that carries an icon again.
    own.CopyFrom(handle);
    EXPECT_NE(nullptr, own.GetIcon());
    DestroyIcon(icon);
    DeleteObject(color);
    DeleteObject(mask);
}

TEST(ImageHandleTest, IconResourcesBecomeBitmapsOrIcons)
{
    IconHandle handle;
    EXPECT_TRUE(handle.LoadIconImage(Module(), L"ICONS", 32, 32, TRUE));
    EXPECT_EQ(CSize(32, 32), handle.GetExtent());
    EXPECT_NE(nullptr, handle.GetBitmap());  // 32 bits: straight alpha bitmap
    EXPECT_TRUE(handle.IsAlpha());
    EXPECT_TRUE(handle.LoadIconImage(Module(), L"ICONS", 16, 16, TRUE));
    EXPECT_EQ(CSize(16, 16), handle.GetExtent());
    // A request for 24 x 24 fails here.
    EXPECT_FALSE(handle.LoadIconImage(Module(), L"ICONS", 24, 24, TRUE));
    // An icon resource whose 32-bit image lacks most of its bytes.
    EXPECT_FALSE(handle.LoadIconImage(Module(), L"SHORT_ICON", 16, 16, TRUE));
    // The failed load leaves the handle empty, even after the earlier successful loads.
    EXPECT_TRUE(handle.IsEmpty());
}

TEST(ImageManagerIconTest, StatesFallBackAndGeneratedPicturesFollowTheirRules)
{
    CTKImageManager manager;
    // Opaque white, opaque black, opaque mid-grey.
    BYTE* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection32(nullptr, 3, 1, &bits);
    // Bytes in blue, green, red, alpha order: white, black and grey 128, each with alpha 255.
    const BYTE pixels[12] = {255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255};
    memcpy(bits, pixels, 12);
    ASSERT_TRUE(manager.SetIcon(IconHandle(bitmap), 7));
    CTKImageManagerIcon* icon = manager.GetImage(7, 3);
    ASSERT_NE(nullptr, icon);
    // With only the normal picture set, hot, checked and pressed return that same object, and no
    // disabled picture exists until one is asked for.
    EXPECT_EQ(&icon->GetIcon(), &icon->GetHotIcon());
    EXPECT_EQ(&icon->GetIcon(), &icon->GetCheckedIcon());
    EXPECT_EQ(&icon->GetIcon(), &icon->GetPressedIcon());
    EXPECT_FALSE(icon->HasDisabledIcon());

    // Faded mixes in 30 % white: black becomes 0.3 x 255 = 76.5, stored as 76, while white stays
    // 255.
    std::vector<BYTE> faded = PixelsOf(icon->GetFadedIcon());
    ASSERT_EQ(12u, faded.size());
    EXPECT_EQ(255, faded[0]);
    EXPECT_EQ(76, faded[4]);  // black with 30 % white
    EXPECT_EQ(255, faded[7]);  // alpha stays

    // Asking for the disabled picture builds it, so HasDisabledIcon turns true afterwards; white
    // and black keep their values under the square-root curve.
    std::vector<BYTE> disabled = PixelsOf(icon->GetDisabledIcon());
    EXPECT_TRUE(icon->HasDisabledIcon());
    EXPECT_EQ(180, disabled[8]);  // mid-grey: 255 x sqrt(128 / 255)
    EXPECT_EQ(255, disabled[0]);
    EXPECT_EQ(0, disabled[4]);

    // Refresh drops the generated disabled picture, so CreateDisabledIcon can build the two-colour
    // one read below.
    icon->Refresh();
    icon->CreateDisabledIcon(RGB(250, 240, 230), RGB(10, 20, 30));
    // The first pixel's red, green and blue are bytes 2, 1 and 0, the second's are bytes 6, 5 and
    // 4.
    std::vector<BYTE> twoColours = PixelsOf(icon->GetDisabledIcon(FALSE));
    EXPECT_EQ(RGB(250, 240, 230), RGB(twoColours[2], twoColours[1], twoColours[0]));  // white -> light
    EXPECT_EQ(RGB(10, 20, 30), RGB(twoColours[6], twoColours[5], twoColours[4]));     // black -> dark

    // The shadow takes three quarters of each channel of colour 31 of the colour manager, e.g. 200
    // becomes 150, with full alpha.
    COLORREF base = GetColorManager()->GetColor(31);
    std::vector<BYTE> shadow = PixelsOf(icon->GetShadowIcon());
    EXPECT_EQ(RGB(GetRValue(base) * 3 / 4, GetGValue(base) * 3 / 4, GetBValue(base) * 3 / 4),
              RGB(shadow[2], shadow[1], shadow[0]));
    EXPECT_EQ(255, shadow[3]);
    DeleteObject(bitmap);
}

TEST(ImageManagerIconTest, SetIconDropsTheGeneratedPicturesOfTheWholeSet)
{
    CTKImageManager manager;
    HBITMAP small = SolidBitmap(16, 16, RGB(0, 128, 0), 255);
    HBITMAP large = SolidBitmap(32, 32, RGB(0, 0, 128), 255);
    // Both sizes go under id 3; the 32-pixel picture takes one slot of the 32 x 32 strip.
    manager.SetIcon(IconHandle(small), 3);
    manager.SetIcon(IconHandle(large), 3);
    CTKImageManagerResource* strip32 = manager.GetResource(32, 32);
    EXPECT_EQ(1, strip32->GetUsedCount());
    // Asking for the faded picture builds it in a second slot of that strip.
    manager.GetImage(3, 32)->GetFadedIcon();
    EXPECT_EQ(2, strip32->GetUsedCount());
    // Setting any icon of the set drops the generated pictures of every width, so the 32-pixel
    // faded slot is freed even though that icon was not replaced.
    manager.SetIcon(IconHandle(small), 3);  // the 16-pixel icon again
    EXPECT_EQ(1, strip32->GetUsedCount());
    // Drawing at size 0 uses the icon's size; a width of 32 for a 16 x 15
    // icon gives a height of 30.
    CTKImageManagerIcon* icon = manager.GetImage(3, 16);
    Canvas canvas(40, 40, RGB(255, 255, 255));
    // Drawn without a size, the 16 x 16 picture covers only pixels 0 to 15, so (15, 15) is green
    // and (16, 16) keeps the white background.
    icon->Draw(&canvas.dc, CPoint(0, 0));
    EXPECT_EQ(RGB(0, 128, 0), canvas.Pixel(15, 15));
    EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(16, 16));
    DeleteObject(small);
    DeleteObject(large);
}

TEST(ImageManagerTest, IconsAreChosenByWidth)
{
    CTKImageManager manager;
    HBITMAP small = SolidBitmap(16, 16, RGB(1, 1, 1), 255);
    HBITMAP large = SolidBitmap(32, 32, RGB(2, 2, 2), 255);
    // A hot picture alone cannot start a set: SetIcon fails and no set for id 9 is made.
    EXPECT_FALSE(manager.SetIcon(IconHandle(small), 9, CSize(0, 0), CTKImageManagerIcon::StateHot));
    EXPECT_EQ(nullptr, manager.GetIconSet(9));
    EXPECT_TRUE(manager.SetIcon(IconHandle(small), 9));
    EXPECT_TRUE(manager.SetIcon(IconHandle(large), 9));
    EXPECT_TRUE(manager.SetIcon(IconHandle(large), 9, CSize(0, 0), CTKImageManagerIcon::StateHot));
    // An empty handle is refused.
    EXPECT_FALSE(manager.SetIcon(IconHandle(), 9));

    // 24 lies between the two widths, and either answer is accepted.
    CTKImageManagerIcon* at24 = manager.GetImage(9, 24);
    ASSERT_NE(nullptr, at24);
    EXPECT_TRUE(at24->GetWidth() == 16 || at24->GetWidth() == 32);
    // The expectations pin the choice: 20 and 0 give the 16-pixel icon, 1 gives the 32-pixel one.
    EXPECT_EQ(16, manager.GetImage(9, 20)->GetWidth());
    EXPECT_EQ(16, manager.GetImage(9, 0)->GetWidth());
    EXPECT_EQ(32, manager.GetImage(9, 1)->GetWidth());
    // IsPrimaryImageExists is false for 24, where no icon of that width was set, but true for 32
    // and for 0.
    EXPECT_FALSE(manager.IsPrimaryImageExists(9, 24));
    EXPECT_TRUE(manager.IsPrimaryImageExists(9, 32));
    EXPECT_TRUE(manager.IsPrimaryImageExists(9, 0));
    EXPECT_EQ(nullptr, manager.GetImage(10, 16));
    // Only the 32-pixel icon was given its own hot picture, so its hot picture differs from its
    // normal one.
    EXPECT_NE(&manager.GetImage(9, 32)->GetIcon(), &manager.GetImage(9, 32)->GetHotIcon());

    // m_nMirrorMode of 1 makes ShouldMirror answer true even with no window, and 0 makes it false.
    manager.m_nMirrorMode = 1;
    EXPECT_TRUE(manager.ShouldMirror(nullptr));
    manager.m_nMirrorMode = 0;
    EXPECT_FALSE(manager.ShouldMirror(nullptr));
    DeleteObject(small);
    DeleteObject(large);
}

TEST(ImageManagerTest, StripsAreCutIntoPictures)
{
    // Ten 16 x 16 cells with alpha: ids 0 to 9.
    {
        CTKImageManager manager;
        EXPECT_TRUE(manager.SetIcons(L"STRIP_ALPHA", nullptr, 10, CSize(0, 0)));
        for (UINT id = 0; id < 10; ++id) {
            CTKImageManagerIcon* icon = manager.GetImage(id, 16);
            ASSERT_NE(nullptr, icon) << id;
            EXPECT_TRUE(icon->IsAlpha());
            std::vector<BYTE> p = PixelsOf(icon->GetIcon());
            BYTE alpha = static_cast<BYTE>(25 * id + 5);
            EXPECT_EQ(alpha, p[3]) << id;
            // The premultiplied red is truncated: for id 2, 50 x 55 / 255 = 10.
            EXPECT_EQ((20 * id + 10) * alpha / 255, p[2]) << id;
        }
    }
    // Eleven ids with one separator (0) take ten pictures; the 16 x 16 size
    // must be given, eleven would cut 14-pixel cells.
    {
        CTKImageManager manager;
        // The zero takes no cell, so the ten other ids map to the ten cells in order and 103 gets
        // cell 2.
        const UINT ids[11] = {101, 102, 0, 103, 104, 105, 106, 107, 108, 109, 110};
        EXPECT_TRUE(manager.SetIcons(L"STRIP_ALPHA", ids, 11, CSize(16, 16)));
        EXPECT_EQ(10, manager.m_mapIconSets.GetCount());
        EXPECT_EQ(nullptr, manager.GetIconSet(0));
        std::vector<BYTE> p = PixelsOf(manager.GetImage(103, 16)->GetIcon());
        EXPECT_EQ(55, p[3]);  // the third cell
    }
    // A 32-bit strip whose width is no multiple of the cell width.
    {
        CTKImageManager manager;
        CBitmap odd;
        odd.Attach(SolidBitmap(50, 16, RGB(1, 2, 3), 255));
        // 50 pixels split into neither 16-pixel cells nor a size derived from a count of 0, so
        // both calls fail.
        EXPECT_FALSE(manager.SetIcons(odd, nullptr, 0, CSize(16, 16), 0, TRUE));
        EXPECT_FALSE(manager.SetIcons(odd, nullptr, 0, CSize(0, 0), 0, TRUE));
    }
    // An opaque strip whose top-left pixel is magenta: magenta is left out.
    {
        CTKImageManager manager;
        // The magenta of pixel (0, 0) is the colour left out, so the grey canvas shows through
        // there, while the green at (5, 5) is drawn.
        EXPECT_TRUE(manager.SetIcons(L"STRIP_MAGENTA", nullptr, 10, CSize(0, 0)));
        Canvas canvas(16, 16, RGB(200, 200, 200));
        manager.GetImage(0, 16)->Draw(&canvas.dc, CPoint(0, 0));
        EXPECT_EQ(RGB(200, 200, 200), canvas.Pixel(0, 0));
        EXPECT_EQ(RGB(0, 128, 0), canvas.Pixel(5, 5));
        // A resource that does not exist fails.
        EXPECT_FALSE(manager.SetIcons(L"NO_SUCH_STRIP", nullptr, 10, CSize(0, 0)));
    }
}

TEST(ImageManagerTest, IconGroupsAndIconFiles)
{
    CTKImageManager manager;
    // Both sizes of the group are stored under id 5.
    EXPECT_TRUE(manager.SetIconFromResource(Module(), L"ICONS", 5));
    EXPECT_TRUE(manager.IsPrimaryImageExists(5, 16));
    EXPECT_TRUE(manager.IsPrimaryImageExists(5, 32));
    // The overload without a module reads from the resource handle set here; with 32 x 32 given,
    // only that size is stored.
    AfxSetResourceHandle(Module());
    EXPECT_TRUE(manager.SetIconFromResource(L"ICONS", 6, CSize(32, 32)));
    EXPECT_FALSE(manager.IsPrimaryImageExists(6, 16));
    EXPECT_TRUE(manager.IsPrimaryImageExists(6, 32));

    EXPECT_TRUE(manager.SetIconsFromIcoFile(Picture(L"icons.ico").c_str(), 8));
    EXPECT_TRUE(manager.IsPrimaryImageExists(8, 16));
    EXPECT_TRUE(manager.IsPrimaryImageExists(8, 32));
    std::vector<BYTE> p = PixelsOf(manager.GetImage(8, 16)->GetIcon());
    EXPECT_EQ(RGB(128, 0, 0), RGB(p[2], p[1], p[0]));  // red at half alpha, premultiplied
    // An entry without its pixels is skipped: nothing to store.
    EXPECT_FALSE(manager.SetIconsFromIcoFile(Picture(L"short-icon.ico").c_str(), 11));
    EXPECT_EQ(nullptr, manager.GetIconSet(11));
    // A missing file fails, and so does a PNG read as an icon file.
    EXPECT_FALSE(manager.SetIconsFromIcoFile(Picture(L"missing.ico").c_str(), 12));
    EXPECT_FALSE(manager.SetIconsFromIcoFile(Picture(L"rgba.png").c_str(), 12));
}

TEST(ImageManagerArchiveTest, IconsKeepEveryStateAcrossTheArchive)
{
    CTKImageManager manager;
    const COLORREF colors[5] = {RGB(10, 0, 0), RGB(0, 20, 0), RGB(0, 0, 30), RGB(40, 40, 0), RGB(0, 50, 50)};
    std::vector<HBITMAP> bitmaps;
    for (COLORREF c : colors) bitmaps.push_back(SolidBitmap(16, 16, c, 255));
    manager.SetIcon(IconHandle(bitmaps[0]), 21);
    // Each state gets its own colour, so the loaded icon shows which picture landed in which
    // state.
    manager.SetIcon(IconHandle(bitmaps[1]), 21, CSize(0, 0), CTKImageManagerIcon::StateDisabled);
    manager.SetIcon(IconHandle(bitmaps[2]), 21, CSize(0, 0), CTKImageManagerIcon::StateHot);
    manager.SetIcon(IconHandle(bitmaps[3]), 21, CSize(0, 0), CTKImageManagerIcon::StateChecked);
    manager.SetIcon(IconHandle(bitmaps[4]), 21, CSize(0, 0), CTKImageManagerIcon::StatePressed);
    manager.SetIcon(IconHandle(bitmaps[0]), 22);

    CMemFile file;
    {
        // The archive is ended in its scope before SeekToBegin, so the stored bytes are in the
        // file when the load starts.
        CArchive ar(&file, CArchive::store);
        manager.Serialize(ar);
    }
    file.SeekToBegin();
    CTKImageManager loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    // Ids 21 and 22 come back as two sets.
    EXPECT_EQ(2, loaded.m_mapIconSets.GetCount());
    CTKImageManagerIcon* icon = loaded.GetImage(21, 16);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(16, icon->GetHeight());
    auto color = [](const IconHandle& h) {
        std::vector<BYTE> p = PixelsOf(h);
        return p.empty() ? (COLORREF)-1 : RGB(p[2], p[1], p[0]);
    };
    EXPECT_EQ(colors[0], color(icon->GetIcon()));
    EXPECT_EQ(colors[1], color(icon->GetDisabledIcon(FALSE)));
    EXPECT_EQ(colors[2], color(icon->GetHotIcon()));
    EXPECT_EQ(colors[3], color(icon->GetCheckedIcon()));
    EXPECT_EQ(colors[4], color(icon->GetPressedIcon()));
    for (HBITMAP b : bitmaps) DeleteObject(b);
}

TEST(ImageManagerArchiveTest, AnOldSchemaCarriesNormalDisabledAndHotOnly)
{
    HBITMAP normal = SolidBitmap(16, 16, RGB(0, 0, 77), 255);
    HBITMAP hot = SolidBitmap(16, 16, RGB(0, 88, 0), 255);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Six records follow the schema; the fifth carries the hot picture, and the load has to
        // consume all six, as the position check below proves.
        ar << 16 << 7;  // height, schema
        WriteBitmapRecord(ar, normal);
        WriteBitmapRecord(ar, nullptr);
        WriteBitmapRecord(ar, nullptr);  // disabled: none
        WriteBitmapRecord(ar, nullptr);
        WriteBitmapRecord(ar, hot);
        WriteBitmapRecord(ar, nullptr);
    }
    ULONGLONG length = file.GetLength();
    file.SeekToBegin();
    CTKImageManager manager;
    // The set is put in the manager's map by hand, so the icon has an owning set before it is
    // read.
    CTKImageManagerIconSet* set = new CTKImageManagerIconSet(1, &manager);
    manager.m_mapIconSets.SetAt(1, set);
    CTKImageManagerIcon* icon = set->GetOrCreateIcon(16);
    {
        CArchive ar(&file, CArchive::load);
        icon->Serialize(ar);
    }
    // The load stops exactly at the end of the written bytes.
    EXPECT_EQ(length, file.GetPosition());
    std::vector<BYTE> n = PixelsOf(icon->GetIcon()), h = PixelsOf(icon->GetHotIcon());
    ASSERT_FALSE(n.empty());
    ASSERT_FALSE(h.empty());
    // Byte 0 of the normal picture is blue 77, byte 1 of the hot one is green 88.
    EXPECT_EQ(77, n[0]);
    EXPECT_EQ(88, h[1]);
    EXPECT_EQ(&icon->GetHotIcon(), &icon->GetCheckedIcon());  // none stored
    DeleteObject(normal);
    DeleteObject(hot);
}

TEST(ImageManagerArchiveTest, ABitmapRecordNeverCopiesPastItsSection)
{
    // A record of a 1024 x 1 picture (4096 bytes) claiming 100,000 bytes of
    // image and carrying them.
    BITMAPINFOHEADER header = {sizeof header, 1024, 1, 1, 32, BI_RGB, 100000, 0, 0, 0, 0};
    std::vector<BYTE> pixels(100000, 0xAB);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // The record is a counted header block of 40 bytes plus 12 bytes of masks, then a counted
        // block of pixels.
        ar.WriteCount(sizeof header + 12);
        ar.Write(&header, sizeof header);
        BYTE masks[12] = {};
        ar.Write(masks, 12);
        ar.WriteCount(pixels.size());
        ar.Write(pixels.data(), static_cast<UINT>(pixels.size()));
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    BYTE* bits = nullptr;
    HBITMAP bitmap = ReadBitmapRecord(ar, &bits);
    ASSERT_NE(nullptr, bitmap);
    // The section holds 1024 x 4 = 4096 bytes, so index 4095 is its last pixel byte, filled from
    // the record.
    EXPECT_EQ(0xAB, bits[4095]);
    DeleteObject(bitmap);
}

TEST(ImageManagerArchiveTest, AnotherCheckSumFailsAndKeepsTheSetsAlreadyRead)
{
    CTKImageManager source;
    HBITMAP picture = SolidBitmap(16, 16, RGB(5, 6, 7), 255);
    source.SetIcon(IconHandle(picture), 31);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CTKPropExchangeArchive px(&ar);
        // The archive is written through the property exchange as two IconSet entries.
        std::unique_ptr<CTKPropExchangeEnumerator> sets(px.GetEnumerator(L"IconSet"));
        POSITION pos = sets->GetPosition(2);
        CTKPropExchange* first = sets->GetNext(pos);
        long id = 31;
        ExchangeLong(first, L"Id", id);
        // The first entry is a full set with id 31, written as the manager writes it.
        source.DoPropExchangeIconSet(first, 31);
        first->InternalRelease();
        CTKPropExchange* second = sets->GetNext(pos);
        id = 32;
        ExchangeLong(second, L"Id", id);
        CString other = L"SomethingElse";
        // The second entry, id 32, carries a CheckSum other than the default, which the load
        // rejects.
        ExchangeStringDefault(second, L"CheckSum", other, L"CTKImageManagerIcons");
        second->InternalRelease();
    }
    file.SeekToBegin();
    CTKImageManager loaded;
    CArchive ar(&file, CArchive::load);
    int cause = -1;
    // Serialize throws a CArchiveException when the check sum does not match; the handler keeps
    // its cause and deletes the heap object.
    try {
        loaded.Serialize(ar);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(CArchiveException::badClass, cause);
    // Set 31, read before the bad entry, stays in the loaded manager.
    EXPECT_NE(nullptr, loaded.GetImage(31, 16));
    DeleteObject(picture);
}

}  // namespace
