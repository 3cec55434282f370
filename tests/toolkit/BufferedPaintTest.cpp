// A real window that paints the way the program's pages do: through a
// CTKBufferDC, a known background, a gradient and a PNG with alpha drawn
// from a private image manager. Its screenshot is kept in the test output and
// checked pixel by pixel.
#include <gtest/gtest.h>

#include "tests/toolkit/DrawingSupport.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/images/ImageManager.h"

#include <iostream>
#include <vector>

namespace {

using drawtest::Canvas;
using drawtest::Hex;
using drawtest::Near;

// The backdrop colour: OnPaint fills the whole client with it, the banded reference canvas starts
// from it, and the expected picture pixels blend onto it.
const COLORREF kBackground = RGB(40, 160, 90);
// Client coordinates of the gradient; the reference canvas is kGradient.right by kGradient.bottom,
// so one (x, y) indexes both the canvas and the window's client.
const CRect kGradient(10, 10, 210, 40);
const COLORREF kFrom = RGB(255, 240, 0), kTo = RGB(0, 30, 200);
// Top-left client point where the picture is blended; the picture's pixel (x, y) is expected at
// kArt + (x, y).
const CPoint kArt(20, 60);

class PaintedWindow : public CWnd {
public:
    PaintedWindow()
    {
        m_images.SetMaskColor(RGB(0, 255, 0));
        BOOL alpha = FALSE;
        CBitmap art;
        // alpha receives whether the loaded resource carried an alpha channel; it is passed on to
        // SetIcons so the image keeps it, which the test asserts through IsAlpha().
        art.Attach(LoadBitmapOrPngResource(drawtest::Module(), L"WINDOW_ART", &alpha));
        m_images.SetIcons(art, nullptr, 1, CSize(0, 0), 0, alpha);
        m_art = m_images.GetImage(0, 16);
        // The reference taken here is given back in the destructor, so m_art stays usable for the
        // window's whole life.
        if (m_art) m_art->InternalAddRef();
    }
    ~PaintedWindow() override
    {
        if (m_art) m_art->InternalRelease();
    }
    CTKImageManagerIcon* m_art = nullptr;

protected:
    afx_msg void OnPaint()
    {
        CPaintDC paint(this);
        // Everything below draws into dc, not into paint; the screen checks only pass if what is
        // drawn here reaches the window.
        CTKBufferDC dc(paint);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kBackground);
        // The same call with the same arguments draws the reference at 121, so the two results can
        // be compared pixel for pixel.
        GetDrawHelpers()->GradientFill(&dc, kGradient, kFrom, kTo, TRUE);
        if (m_art) {
            IconHandle& handle = m_art->GetIcon();
            CSize size = handle.GetExtent();
            CDC memory;
            memory.CreateCompatibleDC(&dc);
            // The previous object is kept so it can be selected back at 61 before memory is
            // destroyed, leaving the icon's bitmap unselected.
            HGDIOBJ old = memory.SelectObject(handle.GetBitmap());
            // Source and destination have the same size, so each picture pixel lands 1:1 at kArt.
            GetImageManager()->AlphaBlend(dc.m_hDC, CRect(kArt, size), memory.m_hDC, CRect(0, 0, size.cx, size.cy));
            memory.SelectObject(old);
        }
    }
    // Returning TRUE skips the erase; OnPaint fills the whole client itself, so the screen shows
    // only what went through the buffer.
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    CTKImageManager m_images;
};

BEGIN_MESSAGE_MAP(PaintedWindow, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void PumpMessages(DWORD ms)
{
    DWORD start = GetTickCount();
    MSG msg;
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps.
    while (GetTickCount() - start < ms) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Without the sleep the loop would spin at full load for the whole wait.
        Sleep(10);
    }
}

TEST(BufferedPaintTest, AWindowPaintsGradientAndAlphaPictureThroughItsBuffer)
{
    PaintedWindow wnd;
    ASSERT_NE(nullptr, wnd.m_art);
    ASSERT_TRUE(wnd.m_art->IsAlpha());
    // Topmost, so no other window covers the area that the screen capture samples.
    ASSERT_TRUE(wnd.CreateEx(WS_EX_TOPMOST, nullptr, L"Buffered painting", WS_POPUP | WS_VISIBLE,
                             CRect(60, 40, 300, 160), nullptr, 0));
    wnd.UpdateWindow();
    PumpMessages(500);
    // Forces a second paint through the buffer after the first one has settled.
    wnd.RedrawWindow();
    PumpMessages(300);

    HBITMAP shot = testshots::CaptureScreen();
    std::wstring dir = testshots::PathFromEnv("ORVELA_TEST_OUTPUT");
    if (!dir.empty()) {
        CreateDirectoryW(dir.c_str(), nullptr);
        std::wstring path = dir + L"\\" + drawtest::ShotName(L"buffered-paint");
        EXPECT_TRUE(testshots::SaveBitmapPng(shot, path));
        std::wcout << L"screenshot: " << path << std::endl;
    }
    testshots::ScreenPixels screen(shot);
    DeleteObject(shot);
    CPoint origin(0, 0);
    // Client (0, 0) in screen coordinates; every sample below is offset by it.
    ClientToScreen(wnd.m_hWnd, &origin);

    // (5, 5) lies left of the gradient (x from 10) and above the picture (y from 60), so only the
    // background shows there.
    EXPECT_EQ(Hex(kBackground), Hex(screen.At(origin.x + 5, origin.y + 5)));

    // The gradient, against the banded fill of the same rectangle.
    Canvas banded(kGradient.right, kGradient.bottom, kBackground);
    {
        CTKDrawHelpers::GradientFillProc saved = GetDrawHelpers()->m_pfnGradientFill;
        // With the function pointer cleared, GradientFill takes its banded path; it is restored at
        // once because the draw helpers are shared by all later code.
        GetDrawHelpers()->m_pfnGradientFill = nullptr;
        GetDrawHelpers()->GradientFill(&banded.dc, kGradient, kFrom, kTo, TRUE);
        GetDrawHelpers()->m_pfnGradientFill = saved;
    }
    int gradientMisses = 0;
    for (int y = kGradient.top; y < kGradient.bottom; ++y)
        for (int x = kGradient.left; x < kGradient.right; ++x)
            if (!Near(banded.Pixel(x, y), screen.At(origin.x + x, origin.y + y))) ++gradientMisses;
    EXPECT_EQ(0, gradientMisses);

    // The picture: every pixel c x a / 255 + background x (255 - a) / 255.
    CTKGraphicBitmapPng png;
    ASSERT_TRUE(png.LoadFromResource(drawtest::Module(), FindResourceW(drawtest::Module(), L"WINDOW_ART", L"PNG")));
    BITMAP bm = {};
    png.GetBitmap(&bm);
    const BYTE* straight = static_cast<const BYTE*>(bm.bmBits);  // top-down
    int artMisses = 0;
    for (int y = 0; y < bm.bmHeight; ++y)
        for (int x = 0; x < bm.bmWidth; ++x) {
            // Four bytes per pixel and no row padding; p[0] is blue, p[1] green, p[2] red, p[3]
            // alpha.
            const BYTE* p = straight + (static_cast<size_t>(y) * bm.bmWidth + x) * 4;
            int a = p[3];
            // Each term is truncated on its own. For example, a = 128, c = 255, bg = 40 gives 128
            // + 5080 / 255 = 128 + 19 = 147.
            auto mix = [a](int c, int bg) { return c * a / 255 + bg * (255 - a) / 255; };
            COLORREF expected = RGB(mix(p[2], GetRValue(kBackground)), mix(p[1], GetGValue(kBackground)),
                                    mix(p[0], GetBValue(kBackground)));
            COLORREF seen = screen.At(origin.x + kArt.x + x, origin.y + kArt.y + y);
            if (!Near(expected, seen)) {
                // Only the first five misses are reported one by one; all of them are counted.
                if (artMisses++ < 5) ADD_FAILURE() << x << "," << y << " " << Hex(expected) << " vs " << Hex(seen);
            }
        }
    EXPECT_EQ(0, artMisses);
    wnd.DestroyWindow();
}

}  // namespace
