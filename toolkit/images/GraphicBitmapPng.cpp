/*
 * Loads pictures into 32-bit DIB sections with straight alpha, not premultiplied alpha. PNG data
 * from a file or a resource is recognised by its signature, decoded with libpng through a CFile
 * read callback, and converted from RGB or RGBA rows to BGRA pixels; libpng's errors return to
 * DecodePng by longjmp. Other pictures go through the raw bitmap resource reader, LoadImageW, or
 * the OLE picture loader as a last resort. The remaining helpers sniff file and resource headers,
 * create 32-bit DIB sections and read or copy their pixels, capping every pixel buffer at
 * kMaxPixelBytes.
 */
#include "toolkit/images/GraphicBitmapPng.h"

#include <olectl.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Files and resources count as PNG when their first four bytes equal these.
const BYTE kPngSignature[4] = {0x89, 0x50, 0x4E, 0x47};

// The largest picture accepted: its 32-bit pixels (and the decoder's rows)
// must be addressable with 32-bit sizes on the 32-bit build too.
const uint64_t kMaxPixelBytes = 0x7FFFFFFF;

// Reads from the file without letting an exception out: a file error counts
// as a short read.
UINT ReadSome(CFile* file, void* buffer, UINT count)
{
    // MFC reports file errors by throwing a CException pointer; it is deleted here and the read
    // counts as 0 bytes.
    try {
        return file->Read(buffer, count);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

// The decoder's callbacks. Failures go back to the decoding function by
// png_longjmp, through libpng's own frames only: no exception crosses them.
void PngReadCallback(png_structp png, png_bytep data, size_t length)
{
    CFile* file = static_cast<CFile*>(png_get_io_ptr(png));
    size_t done = 0;
    while (done < length) {
        // CFile::Read takes a UINT, so a request is split into pieces of at most 0x40000000 bytes.
        UINT want = length - done > 0x40000000 ? 0x40000000u : static_cast<UINT>(length - done);
        UINT got = ReadSome(file, data + done, want);
        // A read of 0 bytes means end of data or an error; the loop stops and the shortfall raises
        // a decode error.
        if (got == 0) break;
        done += got;
    }
    // png_error calls PngErrorCallback, which does not return but jumps back to DecodePng's
    // setjmp.
    if (done != length) png_error(png, "read past the end of the picture");
}

void PngErrorCallback(png_structp png, png_const_charp)
{
    // The handler must not return to libpng; the jump drops the message and fails the decode.
    png_longjmp(png, 1);
}

// Warnings are ignored and decoding goes on.
void PngWarningCallback(png_structp, png_const_charp) {}

// Decodes the stream after its 8 signature bytes into a top-down 32-bit DIB
// section; null on any failure, with nothing left allocated.
HBITMAP DecodePng(CFile* file, int* channelsOut)
{
    // The custom handlers replace libpng's defaults, so no message is printed and every failure
    // ends at the setjmp below.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorCallback, PngWarningCallback);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    // Written after setjmp, read after a jump back: volatile.
    png_bytep volatile pixels = nullptr;
    png_bytepp volatile rows = nullptr;
    // This branch is reached again after any png_error. It frees whatever rows and pixels were
    // allocated by then (free of null does nothing) and destroys the decoder.
    if (setjmp(png_jmpbuf(png))) {
        free(rows);
        free(pixels);
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }

    png_set_read_fn(png, file, PngReadCallback);
    // The caller has already read and checked the 8 signature bytes, so libpng is told to skip
    // them.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);

    int bitDepth = png_get_bit_depth(png, info);
    int colorType = png_get_color_type(png, info);
    // These transforms turn every input into 8-bit RGB or RGBA. 16-bit samples are cut to 8 bits,
    // palettes and low depths are expanded, tRNS becomes an alpha channel and grey is copied to
    // RGB.
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (bitDepth < 8) png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_color_16p background = nullptr;
    // With a bKGD chunk, alpha is composited over that background colour, so such a picture
    // decodes to three channels and no alpha.
    if (png_get_bKGD(png, info, &background))
        png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    double gamma = 0;
    // The file gamma is corrected to a screen gamma of 2.2.
    if (png_get_gAMA(png, info, &gamma)) png_set_gamma(png, 2.2, gamma);
    // Applies the transforms so that the width, channel count and row size read next describe the
    // output.
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Sizes in 64 bits: a large picture must not wrap around on the 32-bit
    // build and leave the decoder writing past a short buffer.
    const uint64_t imageBytes = static_cast<uint64_t>(rowBytes) * height;
    const uint64_t dibBytes = static_cast<uint64_t>(width) * height * 4;
    // After the transforms each row must be exactly width x channels bytes of 8-bit samples. Both
    // buffers are checked against the cap; 1000 x 1000 RGBA, for example, needs 4,000,000 bytes
    // each.
    if ((channels != 3 && channels != 4) || width == 0 || height == 0 ||
        rowBytes != static_cast<uint64_t>(width) * channels || imageBytes > kMaxPixelBytes || dibBytes > kMaxPixelBytes)
        png_error(png, "picture too large");

    // Both buffers are held in the volatile locals, so a jump out of png_read_image frees them.
    pixels = static_cast<png_bytep>(malloc(static_cast<size_t>(imageBytes)));
    rows = static_cast<png_bytepp>(malloc(sizeof(png_bytep) * height));
    if (!pixels || !rows) png_error(png, "out of memory");
    // The row pointers point into one block, in file order with the top row first.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + static_cast<size_t>(y) * rowBytes;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    free(rows);
    rows = nullptr;
    // The decoder is freed before the DIB is built; no libpng call follows, so the setjmp branch
    // can no longer be reached.
    png_destroy_read_struct(&png, &info, nullptr);

    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = static_cast<LONG>(width);
    // A negative height makes the DIB top-down, matching the decoded row order so rows copy in
    // sequence.
    bi.bmiHeader.biHeight = -static_cast<LONG>(height);
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib && bits) {
        BYTE* out = static_cast<BYTE*>(bits);
        for (png_uint_32 y = 0; y < height; ++y) {
            const BYTE* in = pixels + static_cast<size_t>(y) * rowBytes;
            for (png_uint_32 x = 0; x < width; ++x, in += channels, out += 4) {
                // Converts RGB or RGBA to BGRA by swapping red and blue; a three-channel picture
                // gets alpha 0.
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = channels == 4 ? in[3] : 0;
            }
        }
    } else if (dib) {
        ::DeleteObject(dib);
        dib = nullptr;
    }
    free(pixels);
    // channelsOut is written only on success; the caller takes 4 as having alpha.
    if (dib) *channelsOut = channels;
    return dib;
}

BOOL ReadFileStart(LPCWSTR path, void* buffer, DWORD count)
{
    // Sharing both read and write lets a file that is open elsewhere still be sniffed.
    HANDLE h = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    DWORD got = 0;
    // Fails when the file is shorter than count.
    BOOL ok = ::ReadFile(h, buffer, count, &got, nullptr) && got == count;
    ::CloseHandle(h);
    return ok;
}

// The rendering of a picture that only the OLE picture loader reads, on a
// button-face background.
HBITMAP LoadOlePicture(LPCWSTR path)
{
    IPicture* picture = nullptr;
    // The picture pointer is checked as well as the HRESULT before it is used.
    if (FAILED(::OleLoadPicturePath(const_cast<LPOLESTR>(path), nullptr, 0, 0, IID_IPicture,
                                    reinterpret_cast<void**>(&picture))) ||
        !picture)
        return nullptr;
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    picture->get_Width(&hmWidth);
    picture->get_Height(&hmHeight);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    // HIMETRIC units are hundredths of a millimetre, 2540 to the inch: at 96 dpi a width of 2646
    // becomes 96 x 2646 / 2540 = 100 pixels.
    int cx = ::MulDiv(::GetDeviceCaps(dc, LOGPIXELSX), hmWidth, 2540);
    int cy = ::MulDiv(::GetDeviceCaps(dc, LOGPIXELSY), hmHeight, 2540);
    HBITMAP bitmap = cx > 0 && cy > 0 ? CreateDIBSection32(dc, cx, cy) : nullptr;
    if (bitmap) {
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        RECT all = {0, 0, cx, cy};
        // The bitmap is filled with the button face colour so transparent parts of the picture
        // show it.
        HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
        ::FillRect(dc, &all, face);
        ::DeleteObject(face);
        // Starting at y = hmHeight - 1 with a negative height flips HIMETRIC's upward y axis so
        // the picture is upright.
        picture->Render(dc, 0, 0, cx, cy, 0, hmHeight - 1, hmWidth, -hmHeight, nullptr);
        ::SelectObject(dc, old);
    }
    ::DeleteDC(dc);
    picture->Release();
    return bitmap;
}

}  // namespace

const BYTE* LockResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD* size)
{
    // Any failed step gives null data and a size of 0.
    HRSRC found = ::FindResourceW(module, name, type);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    *size = data ? ::SizeofResource(module, found) : 0;
    return data;
}

BOOL CTKGraphicBitmapPng::LoadFromResource(HMODULE module, HRSRC resource)
{
    m_bHasAlpha = FALSE;
    // Releases any bitmap already attached, so a failed load leaves the object empty.
    DeleteObject();
    if (!resource) return FALSE;
    HGLOBAL loaded = ::LoadResource(module, resource);
    BYTE* data = loaded ? static_cast<BYTE*>(::LockResource(loaded)) : nullptr;
    DWORD size = data ? ::SizeofResource(module, resource) : 0;
    // Sizes up to 9 bytes are refused, so the data must go past the 8-byte signature.
    if (size <= 9) return FALSE;
    CMemFile file(data, size);
    return LoadFromFile(&file);
}

BOOL CTKGraphicBitmapPng::LoadFromFile(LPCWSTR path)
{
    m_bHasAlpha = FALSE;
    DeleteObject();
    CFile file;
    // shareDenyWrite keeps the file from changing while it is decoded.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    return LoadFromFile(&file);
}

BOOL CTKGraphicBitmapPng::LoadFromFile(CFile* file)
{
    m_bHasAlpha = FALSE;
    DeleteObject();
    if (!file) return FALSE;
    BYTE signature[8] = {};
    // png_sig_cmp returns 0 when all 8 bytes match; the file position is left just past them for
    // DecodePng.
    if (ReadSome(file, signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0) return FALSE;
    int channels = 0;
    HBITMAP dib = DecodePng(file, &channels);
    if (!dib) return FALSE;
    // The object takes ownership of the DIB. m_bHasAlpha is true for any four-channel result, even
    // one whose alpha is all 255.
    Attach(dib);
    m_bHasAlpha = channels == 4;
    return TRUE;
}

HBITMAP LoadBitmapOrPngResource(LPCWSTR name, BOOL* alpha)
{
    return LoadBitmapOrPngResource(AfxGetResourceHandle(), name, alpha);
}

HBITMAP LoadBitmapOrPngResource(HMODULE module, LPCWSTR name, BOOL* alpha)
{
    // The order is a PNG resource first, then a 32-bit RT_BITMAP copied raw to keep its alpha,
    // then LoadImageW for other depths. The caller owns the result.
    if (IsPngResource(module, name)) {
        CTKGraphicBitmapPng png;
        if (!png.LoadFromResource(module, ::FindResourceW(module, name, L"PNG"))) return nullptr;
        if (alpha) *alpha = png.m_bHasAlpha;
        // Detach hands the handle out so it outlives the local png object.
        return static_cast<HBITMAP>(png.Detach());
    }
    BOOL hasAlpha = IsAlphaBitmapResource(module, name);
    if (alpha) *alpha = hasAlpha;
    if (hasAlpha) return LoadAlphaBitmapResource(module, name);
    return static_cast<HBITMAP>(::LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTSIZE));
}

HBITMAP LoadBitmapFromFile(LPCWSTR path, BOOL* alpha)
{
    // A PNG file is tried first, then LoadImageW; 32-bit files load as DIB sections so their alpha
    // bytes survive. If LoadImageW fails the OLE loader is tried, and *alpha is left as the caller
    // set it.
    if (IsPngFile(path)) {
        CTKGraphicBitmapPng png;
        if (!png.LoadFromFile(path)) return nullptr;
        if (alpha) *alpha = png.m_bHasAlpha;
        return static_cast<HBITMAP>(png.Detach());
    }
    BOOL is32 = IsBitmap32File(path);
    UINT flags = LR_LOADFROMFILE | LR_DEFAULTSIZE | (is32 ? LR_CREATEDIBSECTION : 0);
    if (HANDLE loaded = ::LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, flags)) {
        if (alpha) *alpha = is32;
        return static_cast<HBITMAP>(loaded);
    }
    return LoadOlePicture(path);
}

BOOL IsPngResource(HMODULE module, LPCWSTR name)
{
    DWORD size = 0;
    const BYTE* data = LockResourceBytes(module, name, L"PNG", &size);
    return data && size >= 4 && memcmp(data, kPngSignature, 4) == 0;
}

BOOL IsAlphaBitmapResource(HMODULE module, LPCWSTR name)
{
    DWORD size = 0;
    const BYTE* data = LockResourceBytes(module, name, RT_BITMAP, &size);
    if (!data || size < 16) return FALSE;
    WORD bitCount;
    // A bitmap resource starts with its BITMAPINFOHEADER, whose bit count sits at offset 14;
    // memcpy avoids an unaligned read.
    memcpy(&bitCount, data + 14, 2);
    return bitCount == 32;
}

BOOL IsPngFile(LPCWSTR path)
{
    BYTE start[4];
    return ReadFileStart(path, start, 4) && memcmp(start, kPngSignature, 4) == 0;
}

BOOL IsBitmap32File(LPCWSTR path)
{
    BYTE start[14 + 40];
    if (!ReadFileStart(path, start, sizeof start)) return FALSE;
    WORD bitCount;
    // A .bmp file has a 14-byte file header before the info header, so the bit count is at 14 +
    // 14.
    memcpy(&bitCount, start + 14 + 14, 2);
    return bitCount == 32;
}

HBITMAP LoadAlphaBitmapResource(HMODULE module, LPCWSTR name)
{
    DWORD size = 0;
    const BYTE* data = LockResourceBytes(module, name, RT_BITMAP, &size);
    if (!data || size < sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPINFO bi = {};
    memcpy(&bi.bmiHeader, data, sizeof(BITMAPINFOHEADER));
    LONG width = bi.bmiHeader.biWidth, height = bi.bmiHeader.biHeight;
    // LONG_MIN is refused because negating it for the row count would overflow.
    if (bi.bmiHeader.biBitCount != 32 || width <= 0 || height == 0 || height == LONG_MIN) return nullptr;
    uint64_t pixelBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height < 0 ? -height : height) * 4;
    // For example, 16 x 16 needs 1024 pixel bytes, so the resource must hold 1024 + 40 bytes. The
    // pixels are taken from right after the 40-byte header.
    if (pixelBytes > kMaxPixelBytes || pixelBytes + sizeof(BITMAPINFOHEADER) > size) return nullptr;
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biCompression = BI_RGB;
    bi.bmiHeader.biSizeImage = static_cast<DWORD>(pixelBytes);
    HDC dc = ::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::DeleteDC(dc);
    // The header keeps the sign of its height, so a top-down resource stays top-down.
    if (dib && bits) memcpy(bits, data + sizeof(BITMAPINFOHEADER), static_cast<size_t>(pixelBytes));
    else if (dib) ::DeleteObject(dib), dib = nullptr;
    return dib;
}

HBITMAP CreateDIBSection32(HDC dc, int cx, int cy, BYTE** bits)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = cx;
    // A positive height gives bottom-up rows.
    bi.bmiHeader.biHeight = cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP dib = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // *bits is null whenever the DIB could not be made.
    if (!dib) pixels = nullptr;
    if (bits) *bits = static_cast<BYTE*>(pixels);
    return dib;
}

BOOL GetBitmapBits32(HDC dc, HBITMAP bitmap, BITMAPINFO** info, BYTE** bits, UINT* size)
{
    *info = nullptr;
    *bits = nullptr;
    if (size) *size = 0;
    if (!bitmap) return FALSE;
    BITMAP bm = {};
    if (!::GetObjectW(bitmap, sizeof bm, &bm) || bm.bmBitsPixel != 32 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return FALSE;
    // Computed in 64 bits and capped, so width x height x 4 cannot wrap the malloc size.
    uint64_t bytes = static_cast<uint64_t>(bm.bmWidth) * static_cast<uint64_t>(bm.bmHeight) * 4;
    if (bytes > kMaxPixelBytes) return FALSE;
    // A BITMAPINFO of the header and one colour entry.
    BITMAPINFO* bi = static_cast<BITMAPINFO*>(calloc(1, sizeof(BITMAPINFO)));
    BYTE* pixels = static_cast<BYTE*>(malloc(static_cast<size_t>(bytes)));
    if (!bi || !pixels) {
        free(bi);
        free(pixels);
        return FALSE;
    }
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = bm.bmWidth;
    bi->bmiHeader.biHeight = bm.bmHeight;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = 32;
    bi->bmiHeader.biCompression = BI_RGB;
    bi->bmiHeader.biSizeImage = static_cast<DWORD>(bytes);
    // Without a caller DC, the screen DC is borrowed for GetDIBits and released straight after.
    HDC screen = dc ? nullptr : ::GetDC(nullptr);
    int lines = ::GetDIBits(dc ? dc : screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), pixels, bi, DIB_RGB_COLORS);
    if (screen) ::ReleaseDC(nullptr, screen);
    // Every scan line must be read; a partial read frees both buffers and fails.
    if (lines != bm.bmHeight) {
        free(bi);
        free(pixels);
        return FALSE;
    }
    *info = bi;
    *bits = pixels;
    // On success the caller owns *info and *bits and releases them with free.
    if (size) *size = static_cast<UINT>(bytes);
    return TRUE;
}

HBITMAP CopyBitmap32(HBITMAP bitmap, BYTE** bits)
{
    if (bits) *bits = nullptr;
    BITMAPINFO* info = nullptr;
    BYTE* pixels = nullptr;
    UINT size = 0;
    if (!GetBitmapBits32(nullptr, bitmap, &info, &pixels, &size)) return nullptr;
    void* copyBits = nullptr;
    // The copy uses the header read back, so it is bottom-up with the source's size; *bits points
    // into it and stays valid while the copy lives.
    HBITMAP copy = ::CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &copyBits, nullptr, 0);
    if (copy && copyBits) {
        memcpy(copyBits, pixels, size);
        if (bits) *bits = static_cast<BYTE*>(copyBits);
    } else if (copy) {
        ::DeleteObject(copy);
        copy = nullptr;
    }
    free(info);
    free(pixels);
    return copy;
}
