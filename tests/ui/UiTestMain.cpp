// GDI+ for the whole test program (the thumbnails decode with it, the list
// draws with it), as the program's start-up gives it.
#include <windows.h>
#include <gdiplus.h>

namespace {

struct GdiplusForTests {
    ULONG_PTR token = 0;
    GdiplusForTests()
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
    ~GdiplusForTests()
    {
        if (token) Gdiplus::GdiplusShutdown(token);
    }
} g_gdiplus;

}  // namespace
