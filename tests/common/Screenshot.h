// Screenshots of the test display, kept in the build tree's test-output
// folder (ORVELA_TEST_OUTPUT) for a person to look at.
#pragma once
#include <windows.h>
#include <gdiplus.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace testshots {

// A Unix path from the environment as this process sees it (drive Z:).
inline std::wstring PathFromEnv(const char* name)
{
    const char* value = std::getenv(name);
    std::string path = value ? value : "";
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return std::wstring(path.begin(), path.end());
}

// Saves the bitmap as a PNG file; false on failure.
inline bool SaveBitmapPng(HBITMAP bitmap, const std::wstring& path)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
    bool saved = false;
    {
        UINT count = 0, size = 0;
        Gdiplus::GetImageEncodersSize(&count, &size);
        std::vector<BYTE> buffer(size);
        auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
        Gdiplus::GetImageEncoders(count, size, codecs);
        for (UINT i = 0; i < count; ++i) {
            if (std::wstring(codecs[i].MimeType) != L"image/png") continue;
            Gdiplus::Bitmap image(bitmap, nullptr);
            saved = image.Save(path.c_str(), &codecs[i].Clsid, nullptr) == Gdiplus::Ok;
            break;
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return saved;
}

// The whole screen as a bitmap (the caller deletes it).
inline HBITMAP CaptureScreen()
{
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// The whole screen saved as test-output/<name>; the path, or empty.
inline std::wstring SaveScreenshot(const wchar_t* name)
{
    std::wstring dir = PathFromEnv("ORVELA_TEST_OUTPUT");
    if (dir.empty()) return std::wstring();
    CreateDirectoryW(dir.c_str(), nullptr);
    std::wstring path = dir + L"\\" + name;
    HBITMAP bitmap = CaptureScreen();
    bool saved = SaveBitmapPng(bitmap, path);
    DeleteObject(bitmap);
    return saved ? path : std::wstring();
}

}  // namespace testshots
