/*
 * Keeps a bitmap copy of the command bar's whole client area and paints the bar from it, or fades
 * a changed rectangle from its old picture to its new one. RedrawRect either repaints a rectangle
 * into the cache and the window at once, starts a fade (StartAnimation, then DrawStep on each
 * OnTimer), or marks the bar dirty and invalidates it so that OnPaint rebuilds the cache. The
 * cache, the list of fades and the timer are shared: a fade's last step copies from the cache, so
 * every path that drops the cache stops the fades first. Each fade owns two DIB sections and is
 * deleted when it ends or is superseded.
 */
#include "toolkit/commandbars/CommandBarAnimation.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/common/DrawHelpers.h"

#include <cstring>

namespace {

// A 32-bit bottom-up DIB section of the size and its pixels.
HBITMAP CreateDib(HDC dc, int width, int height, BYTE** bits)
{
    // A positive height makes the DIB bottom-up. With 32 bits and BI_RGB, each pixel is 4 bytes
    // and rows need no padding, so the byte count is always width * height * 4.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    // If this fails, the bitmap and *bits are null, and callers test both.
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = static_cast<BYTE*>(pixels);
    return bitmap;
}

// Copies between two DCs: the source's `from` rectangle to (x, y).
void Copy(HDC to, int x, int y, HDC from, const CRect& rect)
{
    ::BitBlt(to, x, y, rect.Width(), rect.Height(), from, rect.left, rect.top, SRCCOPY);
}

// A memory DC with a bitmap selected while it lives.
class MemoryDC {
public:
    // The bitmap is borrowed, not owned: the caller deletes it, after this object is gone.
    MemoryDC(HDC compatible, HBITMAP bitmap) : m_hdc(::CreateCompatibleDC(compatible)), m_old(::SelectObject(m_hdc, bitmap)) {}
    // Selects the previous object back in before deleting the DC, so the bitmap is no longer
    // selected anywhere and can be deleted or selected elsewhere.
    ~MemoryDC()
    {
        ::SelectObject(m_hdc, m_old);
        ::DeleteDC(m_hdc);
    }
    operator HDC() const { return m_hdc; }

private:
    HDC m_hdc;
    HGDIOBJ m_old;
};

}  // namespace

// step starts at 1, so the first frame drawn is already part-way into the fade.
CTKCommandBarAnimation::CAnimateInfo::CAnimateInfo(const CRect& r)
    : hNew(nullptr), pNewBits(nullptr), hOld(nullptr), pOldBits(nullptr), rect(r), step(1)
{
}

CTKCommandBarAnimation::CAnimateInfo::~CAnimateInfo()
{
    // Owns both DIBs. Since Create can fail halfway, whichever one was made is freed here.
    if (hNew) ::DeleteObject(hNew);
    if (hOld) ::DeleteObject(hOld);
}

BOOL CTKCommandBarAnimation::CAnimateInfo::Create(HDC dc)
{
    hNew = CreateDib(dc, rect.Width(), rect.Height(), &pNewBits);
    hOld = CreateDib(dc, rect.Width(), rect.Height(), &pOldBits);
    // FALSE if either DIB or either pixel pointer is missing; the caller then deletes the info.
    return hNew && hOld && pNewBits && pOldBits;
}

// Fades start off and the cache is not kept, so until those flags are set OnPaint paints straight
// through a buffer.
CTKCommandBarAnimation::CTKCommandBarAnimation(CTKCommandBar* owner)
    : m_pOwner(owner), m_bDirty(FALSE), m_nTimerId(0), m_bAnimationEnabled(FALSE), m_bKeepCache(FALSE)
{
}

CTKCommandBarAnimation::~CTKCommandBarAnimation()
{
    // Drops the cache and the fades. The timer is killed only if the owner's window still exists.
    OnDestroy();
}

void CTKCommandBarAnimation::DeleteCache()
{
    // Fades are stopped first, because their last step copies from the cache.
    StopAnimations();
    if (m_bmpCache.m_hObject) m_bmpCache.DeleteObject();
}

void CTKCommandBarAnimation::RedrawRect(LPCRECT rect, BOOL animate)
{
    HWND hWnd = m_pOwner->m_hWnd;
    if (!hWnd) return;
    // A null rect drops the cache, then falls through to mark the bar dirty and invalidate the
    // whole client area.
    if (!rect) {
        DeleteCache();
    } else if (m_bmpCache.m_hObject && IsAnimationEnabled()) {
        CRect changed(rect);
        CRect client;
        ::GetClientRect(hWnd, &client);
        // The change is clipped to the client area. If nothing is left, nothing is drawn or
        // invalidated.
        changed.IntersectRect(&changed, &client);
        if (changed.IsRectEmpty()) return;
        CClientDC window(m_pOwner);
        HDC hdc = window.GetSafeHdc();

        // The bar as it is now, drawn over the changed rectangle only.
        HBITMAP picture = ::CreateCompatibleBitmap(hdc, client.Width(), client.Height());
        {
            // Both memory DCs end at the closing brace, before `picture` is deleted, so it is no
            // longer selected when freed.
            MemoryDC now(hdc, picture);
            MemoryDC cache(hdc, static_cast<HBITMAP>(m_bmpCache.m_hObject));
            CDC* nowDC = CDC::FromHandle(now);
            ::IntersectClipRect(now, changed.left, changed.top, changed.right, changed.bottom);
            m_pOwner->DrawCommandBar(nowDC, changed);
            ::SelectClipRgn(now, nullptr);

            if (animate) {
                auto* info = new CAnimateInfo(changed);
                if (!info->Create(hdc)) {
                    delete info;
                    // Without DIBs, no fade is possible, so the change is shown at once, as with a
                    // plain repaint.
                    Copy(cache, changed.left, changed.top, now, changed);
                    Copy(hdc, changed.left, changed.top, now, changed);
                } else {
                    {
                        // This scope ends both DCs before the DIBs' bits are read.
                        MemoryDC fresh(hdc, info->hNew);
                        // The new picture is copied first, and the cache's old picture next, while
                        // the cache still holds what was on screen.
                        Copy(fresh, 0, 0, now, changed);
                        MemoryDC old(hdc, info->hOld);
                        Copy(old, 0, 0, cache, changed);
                    }
                    // The cache takes the new picture only after the old one has been saved into
                    // hOld.
                    Copy(cache, changed.left, changed.top, now, changed);
                    ::GdiFlush();
                    const size_t bytes = static_cast<size_t>(changed.Width()) * changed.Height() * 4;
                    // Identical pictures (for example, a hot state that looks the same) need no
                    // fade.
                    if (std::memcmp(info->pNewBits, info->pOldBits, bytes) == 0) delete info;
                    else StartAnimation(info, hdc);
                }
            } else {
                // A plain repaint ends the fades it covers and keeps the
                // others off its rectangle.
                for (size_t i = 0; i < m_arrAnimations.size();) {
                    CAnimateInfo* info = m_arrAnimations[i];
                    CRect both;
                    // A fade lying wholly inside the repainted rectangle would only draw stale
                    // pixels over it, so it is ended.
                    if (both.IntersectRect(&info->rect, &changed) && both == info->rect) {
                        delete info;
                        m_arrAnimations.erase(m_arrAnimations.begin() + static_cast<std::ptrdiff_t>(i));
                        continue;
                    }
                    // A fade that is only partly covered keeps running, but OnTimer clips
                    // `changed` out of its later steps.
                    if (!both.IsRectEmpty()) info->excluded.push_back(changed);
                    ++i;
                }
                Copy(cache, changed.left, changed.top, now, changed);
                Copy(hdc, changed.left, changed.top, now, changed);
            }
        }
        ::DeleteObject(picture);
        return;
    }
    // With no cache or with fades off, the repaint is deferred to OnPaint, which sees m_bDirty and
    // redraws into the cache.
    m_bDirty = TRUE;
    ::InvalidateRect(hWnd, rect, FALSE);
}

void CTKCommandBarAnimation::StartAnimation(CAnimateInfo* info, HDC window)
{
    for (size_t i = 0; i < m_arrAnimations.size();) {
        CRect both;
        // Older fades lying wholly inside the new one are superseded by it and deleted. Partly
        // overlapping fades keep running.
        if (both.IntersectRect(&m_arrAnimations[i]->rect, &info->rect) && both == m_arrAnimations[i]->rect) {
            delete m_arrAnimations[i];
            m_arrAnimations.erase(m_arrAnimations.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    m_arrAnimations.push_back(info);
    // One timer serves every fade. It is started only when none is running.
    if (!m_nTimerId) m_nTimerId = ::SetTimer(m_pOwner->m_hWnd, kTimerId, kInterval, nullptr);
    MemoryDC cache(window, static_cast<HBITMAP>(m_bmpCache.m_hObject));
    // The first step is drawn at once, so the change shows without waiting 50 ms.
    DrawStep(window, cache, info);
}

void CTKCommandBarAnimation::DrawStep(HDC window, HDC cache, CAnimateInfo* info)
{
    const CRect& r = info->rect;
    // The final step copies the new picture from the cache rather than blending. The step is 6
    // after drawing steps 1 to 5: one from StartAnimation and four from the timer.
    if (info->step >= kSteps) {
        Copy(window, r.left, r.top, cache, r);
    } else {
        BYTE* bits = nullptr;
        HBITMAP blend = CreateDib(window, r.Width(), r.Height(), &bits);
        if (blend && bits) {
            // The new picture's weight. For example, step 1 gives 255/6 = 42, step 3 gives 127 and
            // step 5 gives 212.
            const int a = info->step * 255 / kSteps;
            const size_t bytes = static_cast<size_t>(r.Width()) * r.Height() * 4;
            for (size_t i = 0; i < bytes; ++i)
                bits[i] = static_cast<BYTE>((info->pNewBits[i] * a + info->pOldBits[i] * (255 - a)) >> 8);
            MemoryDC step(window, blend);
            Copy(window, r.left, r.top, step, CRect(0, 0, r.Width(), r.Height()));
        }
        if (blend) ::DeleteObject(blend);
    }
    // It is incremented after the final copy too, so step > kSteps marks a fade that is done.
    ++info->step;
}

void CTKCommandBarAnimation::OnTimer()
{
    HWND hWnd = m_pOwner->m_hWnd;
    if (!hWnd) return;
    // Without the cache, the last step has nothing to copy from, so every fade ends.
    if (!m_bmpCache.m_hObject) {
        StopAnimations();
        return;
    }
    CClientDC window(m_pOwner);
    HDC hdc = window.GetSafeHdc();
    MemoryDC cache(hdc, static_cast<HBITMAP>(m_bmpCache.m_hObject));
    for (size_t i = 0; i < m_arrAnimations.size();) {
        CAnimateInfo* info = m_arrAnimations[i];
        for (const CRect& excluded : info->excluded)
            ::ExcludeClipRect(hdc, excluded.left, excluded.top, excluded.right, excluded.bottom);
        DrawStep(hdc, cache, info);
        ::SelectClipRgn(hdc, nullptr);
        if (info->step > kSteps) {
            delete info;
            m_arrAnimations.erase(m_arrAnimations.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // The timer stops once the last fade has finished.
    if (m_arrAnimations.empty() && m_nTimerId) {
        ::KillTimer(hWnd, kTimerId);
        m_nTimerId = 0;
    }
}

void CTKCommandBarAnimation::OnPaint(CPaintDC& dc)
{
    CRect client;
    m_pOwner->GetClientRect(&client);
    if (m_bmpCache.m_hObject) {
        BITMAP bm = {};
        m_bmpCache.GetBitmap(&bm);
        // A size change drops the cache, so it is rebuilt below at the new size.
        if (bm.bmWidth != client.Width() || bm.bmHeight != client.Height()) DeleteCache();
    }
    CRect paint = dc.m_ps.rcPaint;
    // With neither a kept cache nor fades, no cache is held, and only the update region is drawn,
    // through a buffer DC.
    if (!m_bKeepCache && !IsAnimationEnabled()) {
        DeleteCache();
        if (!paint.IsRectEmpty()) {
            CTKBufferDC buffer(dc);
            m_pOwner->DrawCommandBar(&buffer, paint);
        }
    } else if (m_bDirty || !m_bmpCache.m_hObject) {
        if (!client.IsRectEmpty()) {
            if (!m_bmpCache.m_hObject) {
                m_bmpCache.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
                // A new bitmap's contents are undefined, so the whole client area is drawn, not
                // just the update region.
                paint = client;
            }
            MemoryDC cache(dc.GetSafeHdc(), static_cast<HBITMAP>(m_bmpCache.m_hObject));
            ::IntersectClipRect(cache, paint.left, paint.top, paint.right, paint.bottom);
            m_pOwner->DrawCommandBar(CDC::FromHandle(cache), paint);
            ::SelectClipRgn(cache, nullptr);
            Copy(dc.GetSafeHdc(), paint.left, paint.top, cache, paint);
        }
        // The screen now shows the cache, so running fades would only draw stale frames.
        StopAnimations();
    } else {
        MemoryDC cache(dc.GetSafeHdc(), static_cast<HBITMAP>(m_bmpCache.m_hObject));
        // The cache is current, so the whole client area is copied from it.
        Copy(dc.GetSafeHdc(), 0, 0, cache, client);
    }
    // Cleared on every path, including the no-cache path, which draws directly.
    m_bDirty = FALSE;
}

void CTKCommandBarAnimation::StopAnimations()
{
    for (CAnimateInfo* info : m_arrAnimations) delete info;
    m_arrAnimations.clear();
    // The timer is killed only while the window exists. The id is cleared either way.
    if (m_nTimerId && m_pOwner->m_hWnd) ::KillTimer(m_pOwner->m_hWnd, kTimerId);
    m_nTimerId = 0;
}

void CTKCommandBarAnimation::OnDestroy()
{
    DeleteCache();
}
