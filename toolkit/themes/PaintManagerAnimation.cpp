// The animations with which popup bars appear (slide, unfold, fade) and
// unfold the items they show on expanding. Sleeping between frames goes
// through the paint manager's sleep seam.
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/themes/PaintManager.h"

#include <algorithm>
#include <vector>

namespace {

// A 32-bit top-down DIB section selected into a memory DC.
class FrameBuffer {
public:
    // Negative height makes the DIB top-down, and 32 bits per pixel gives four bytes per pixel
    // with no row padding, so the fade loop can reach pixel i at m_bits + i * 4. If any creation
    // step fails, m_old stays null and IsValid reports false.
    FrameBuffer(HDC reference, int width, int height)
    {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* p = nullptr;
        m_bitmap = ::CreateDIBSection(reference, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        m_bits = static_cast<BYTE*>(p);
        m_dc = ::CreateCompatibleDC(reference);
        if (m_bitmap && m_dc) m_old = ::SelectObject(m_dc, m_bitmap);
    }
    // The original bitmap is selected back before the DC is deleted, so the DIB section is no
    // longer selected into any DC when DeleteObject runs.
    ~FrameBuffer()
    {
        if (m_dc) {
            if (m_old) ::SelectObject(m_dc, m_old);
            ::DeleteDC(m_dc);
        }
        if (m_bitmap) ::DeleteObject(m_bitmap);
    }
    bool IsValid() const { return m_bitmap && m_bits && m_dc && m_old; }

    HDC m_dc = nullptr;
    BYTE* m_bits = nullptr;

private:
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// A band of the popup's rows whose items were all shown before expanding,
// or all shown by it.
struct Run {
    int top;
    int bottom;
    bool hidden;
};

}  // namespace

// Draws n = m_nAnimationSteps frames of source onto destination within rect, pausing
// m_nAnimationDuration / n milliseconds after each; 200 ms and 10 steps give 20 ms pauses. An
// unknown animationType draws nothing.
void CTKPaintManager::AnimatePopup(CDC* destination, CDC* source, CRect rect, int animationType)
{
    const int n = m_nAnimationSteps, duration = m_nAnimationDuration;
    const int W = rect.Width(), H = rect.Height();
    // Nothing to show, or no frames: the caller draws the final picture.
    if (n <= 0 || W <= 0 || H <= 0 || !destination || !source) return;
    const DWORD pause = static_cast<DWORD>(std::max(duration, 0) / n);
    HDC dest = destination->GetSafeHdc(), src = source->GetSafeHdc();
    auto sleep = [](DWORD ms) { s_pfnSleep ? s_pfnSleep(ms) : ::Sleep(ms); };

    switch (animationType) {
    case tkpaSlide:
        for (int k = 1; k <= n; ++k) {
            // Frame k copies the bottom-right w by h corner of the source to the top-left of rect:
            // with W = 100, H = 60 and n = 4, frame 1 copies 25 by 15 pixels from (right - 25,
            // bottom - 15), and frame n copies the whole picture.
            const int w = k * W / n, h = k * H / n;
            ::BitBlt(dest, rect.left, rect.top, w, h, src, rect.right - w, rect.bottom - h, SRCCOPY);
            sleep(pause);
        }
        break;
    case tkpaUnfold:
        for (int k = 1; k <= n; ++k) {
            // Full width, with the height growing; the rows come from the bottom H * k / n rows of
            // the source, so the popup seems to drop down from its top edge.
            const int h = H * k / n;
            ::BitBlt(dest, rect.left, rect.top, W, h, src, rect.left, rect.top + H - h, SRCCOPY);
            sleep(pause);
        }
        break;
    case tkpaFade: {
        FrameBuffer fresh(dest, W, H), old(dest, W, H), frame(dest, W, H);
        // If any of the three buffers could not be made, nothing is drawn at all.
        if (!fresh.IsValid() || !old.IsValid() || !frame.IsValid()) return;
        ::BitBlt(fresh.m_dc, 0, 0, W, H, src, rect.left, rect.top, SRCCOPY);
        ::BitBlt(old.m_dc, 0, 0, W, H, dest, rect.left, rect.top, SRCCOPY);
        ::GdiFlush();
        // GdiFlush above makes sure the batched BitBlt copies have reached the DIB memory before
        // its bytes are read directly.
        const size_t pixels = static_cast<size_t>(W) * static_cast<size_t>(H);
        // k stops at n - 1, so the fully opaque picture is never blended here.
        for (int k = 1; k < n; ++k) {
            const DWORD start = ::GetTickCount();
            // a weights the new picture against the old: n = 4 and k = 1 give a = 63. Only the
            // first three bytes of each pixel are written; the fourth byte of frame is left as it
            // was created.
            const int a = 255 * k / n;
            for (size_t i = 0; i < pixels; ++i) {
                const BYTE* p = fresh.m_bits + i * 4;
                const BYTE* q = old.m_bits + i * 4;
                BYTE* r = frame.m_bits + i * 4;
                for (int c = 0; c < 3; ++c) r[c] = static_cast<BYTE>((p[c] * a + q[c] * (255 - a)) / 256);
            }
            ::BitBlt(dest, rect.left, rect.top, W, H, frame.m_dc, 0, 0, SRCCOPY);
            // The time spent blending and copying is taken off the pause, down to zero, so slow
            // frames do not lengthen the animation further; the unsigned subtraction stays right
            // across a GetTickCount wrap.
            const DWORD spent = ::GetTickCount() - start;
            sleep(spent < pause ? pause - spent : 0);
        }
        break;
    }
    default:
        break;
    }
}

// Redraws the client area n times, stretching each band of newly shown rows from nothing to full
// height while the other bands keep their full size. Returns n, or 0 when there was nothing to
// animate.
int CTKPaintManager::AnimateExpanding(CTKCommandBar* bar, CDC* destination, CDC* source, BOOL expandDown)
{
    const int n = m_nAnimationSteps;
    if (n <= 0 || !bar || !destination || !source) return 0;
    CRect client(0, 0, 0, 0);
    if (bar->m_hWnd) {
        bar->GetClientRect(&client);
    } else {
        // Without a window the area is the union of the controls' rectangles; UnionRect skips the
        // empty starting rectangle.
        for (int i = 0; i < bar->GetControlCount(); ++i) client.UnionRect(client, bar->GetControl(i)->GetRect());
    }
    if (client.IsRectEmpty()) return 0;

    // Bands of rows by whether their items are newly shown; each band runs to
    // the start of the next, the first from the top and the last to the
    // bottom.
    std::vector<Run> runs;
    // Example: visible controls ending at 20 (shown), 40 and 60 (both hidden) and 80 (shown) give
    // the runs {top, 20}, {20, 60, hidden} and {60, 80}. Invisible controls are skipped.
    for (int i = 0; i < bar->GetControlCount(); ++i) {
        CTKControl* control = bar->GetControl(i);
        if (!control->IsVisible()) continue;
        const bool hidden = control->m_bExpandHidden != FALSE;
        const CRect r = control->GetRect();
        if (runs.empty()) runs.push_back({client.top, r.bottom, hidden});
        else if (runs.back().hidden == hidden) runs.back().bottom = std::max(static_cast<int>(r.bottom), runs.back().bottom);
        else runs.push_back({runs.back().bottom, r.bottom, hidden});
    }
    if (runs.empty()) runs.push_back({client.top, client.bottom, false});
    // The last run is extended to client.bottom, so the bands cover the whole area.
    runs.back().bottom = client.bottom;

    const int width = client.Width();
    const DWORD pause = static_cast<DWORD>(std::max(m_nAnimationDuration, 0) / n);
    HDC dest = destination->GetSafeHdc(), src = source->GetSafeHdc();
    for (int k = 1; k <= n; ++k) {
        const double f = static_cast<double>(k) / n;
        auto drawRun = [&](const Run& run, int y) {
            const int h = run.bottom - run.top;
            // A hidden run of 40 rows at f = 0.5 is squeezed into 20 rows; the returned height
            // places the next run directly after it.
            const int drawn = run.hidden ? static_cast<int>(h * f) : h;
            if (run.hidden) ::StretchBlt(dest, client.left, y, width, drawn, src, client.left, run.top, width, h, SRCCOPY);
            else ::BitBlt(dest, client.left, y, width, h, src, client.left, run.top, SRCCOPY);
            return drawn;
        };
        if (expandDown) {
            int y = client.top;
            for (const Run& run : runs) y += drawRun(run, y);
        } else {
            // Going upwards, each run's drawn height is worked out before it is drawn, so its top
            // edge is known while stacking up from client.bottom.
            int y = client.bottom;
            for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
                const int h = it->bottom - it->top;
                const int drawn = it->hidden ? static_cast<int>(h * f) : h;
                y -= drawn;
                drawRun(*it, y);
            }
        }
        // Unlike the fade, the pause here is not reduced by the time spent drawing.
        s_pfnSleep ? s_pfnSleep(pause) : ::Sleep(pause);
    }
    return n;
}
