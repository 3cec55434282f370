#include "toolkit/common/KeptDrawings.h"

#include <algorithm>

namespace {

// Pixels can be read from and copied to the DC one for one: a screen or
// memory DC in plain pixel units, left to right.
bool CopiesPixels(HDC dc)
{
    const DWORD type = ::GetObjectType(dc);
    return (type == OBJ_DC || type == OBJ_MEMDC) && ::GetMapMode(dc) == MM_TEXT &&
           ::GetGraphicsMode(dc) == GM_COMPATIBLE && (::GetLayout(dc) & LAYOUT_RTL) == 0;
}

}  // namespace

CTKKeptDrawings::PixelBlock::PixelBlock(int cx, int cy) : m_dc(::CreateCompatibleDC(nullptr)), m_size(cx, cy)
{
    // Top-down (a negative height): row y of the bits is row y of the
    // picture, as the clipped comparisons and copies count them.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = m_dc ? ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    m_bits = static_cast<DWORD*>(bits);
    if (m_bitmap && m_bits) m_old = ::SelectObject(m_dc, m_bitmap);
}

CTKKeptDrawings::PixelBlock::~PixelBlock()
{
    if (m_old) ::SelectObject(m_dc, m_old);
    if (m_bitmap) ::DeleteObject(m_bitmap);
    if (m_dc) ::DeleteDC(m_dc);
}

CTKKeptDrawings::CTKKeptDrawings() = default;

CTKKeptDrawings::~CTKKeptDrawings() = default;

void CTKKeptDrawings::Clear()
{
    m_drawings.clear();
    m_scratch.reset();
}

// The block the pixels under a drawing are read into, at least that large:
// kept from one drawing to the next, as making a section costs more than
// the rest of a kept drawing's copy.
CTKKeptDrawings::PixelBlock* CTKKeptDrawings::Scratch(int cx, int cy)
{
    if (!m_scratch || m_scratch->Size().cx < cx || m_scratch->Size().cy < cy) {
        const CSize size(std::max<LONG>(cx, m_scratch ? m_scratch->Size().cx : 0),
                         std::max<LONG>(cy, m_scratch ? m_scratch->Size().cy : 0));
        m_scratch.reset();
        m_scratch.reset(new PixelBlock(size.cx, size.cy));
    }
    if (!m_scratch->IsValid()) {
        m_scratch.reset();
        return nullptr;
    }
    return m_scratch.get();
}

// The drawing over the pixels on a section of the size, kept (the least
// used drawings make room); null when no section can be made.
CTKKeptDrawings::Drawing* CTKKeptDrawings::Keep(const void* key, CSize size, CSize drawn, std::vector<DWORD> before,
                                                const DrawFunction& draw)
{
    PixelBlock block(size.cx, size.cy);
    if (!block.IsValid()) return nullptr;
    std::copy(before.begin(), before.end(), block.Bits());
    // Drawn within the edge a stroke may reach past it.
    const RECT whole = {kOverhang, kOverhang, kOverhang + drawn.cx, kOverhang + drawn.cy};
    draw(block.GetDC(), whole);
    ::GdiFlush();
    std::vector<DWORD> after(block.Bits(), block.Bits() + before.size());

    size_t kept = before.size();
    for (const Drawing& drawing : m_drawings) kept += drawing.before.size();
    while (!m_drawings.empty() && (m_drawings.size() >= kMaxDrawings || kept > kMaxPixels)) {
        auto oldest = std::min_element(m_drawings.begin(), m_drawings.end(),
                                       [](const Drawing& a, const Drawing& b) { return a.lastUse < b.lastUse; });
        kept -= oldest->before.size();
        m_drawings.erase(oldest);
    }
    m_drawings.push_back({key, size, std::move(before), std::move(after), m_nUses});
    return &m_drawings.back();
}

void CTKKeptDrawings::Draw(CDC* dc, const CRect& rect, const void* key, int sideWidth, const DrawFunction& draw)
{
    HDC target = dc->GetSafeHdc();
    // The pixels kept: the rectangle and the edge a stroke may reach
    // past it.
    CRect area = rect, clip, visible;
    area.InflateRect(kOverhang, kOverhang);
    const int clipKind = ::GetClipBox(target, &clip);
    if (clipKind == NULLREGION || rect.IsRectEmpty()) return;
    if (clipKind == ERROR || !CopiesPixels(target)) {
        draw(target, rect);
        return;
    }
    if (!visible.IntersectRect(&area, &clip)) return;
    ++m_nUses;

    // Area column x is kept column Column(x): all of them, or the sides and
    // the one column between them.
    const int w = area.Width(), h = area.Height();
    const int side = sideWidth > 0 ? sideWidth + kOverhang : 0;
    bool narrowed = side > 0 && w > 2 * side + 1;
    int keptWidth = narrowed ? 2 * side + 1 : w;
    auto column = [&](int x) { return !narrowed || x < side ? x : x >= w - side ? x - (w - keptWidth) : side; };

    // The pixels under the area (what lies outside the DC is 0), in the
    // scratch block's top left corner.
    PixelBlock* block = Scratch(w, h);
    if (!block) {
        draw(target, rect);
        return;
    }
    const int stride = block->Size().cx;
    DWORD* pixels = block->Bits();
    ::GdiFlush();
    for (int y = 0; y < h; ++y) std::fill_n(pixels + static_cast<size_t>(y) * stride, w, 0);
    ::BitBlt(block->GetDC(), 0, 0, w, h, target, area.left, area.top, SRCCOPY);
    ::GdiFlush();
    const CRect shown(visible.left - area.left, visible.top - area.top, visible.right - area.left,
                      visible.bottom - area.top);

    // A drawing fits when the pixels the clip shows are the ones it was
    // drawn over: each drawn pixel depends on the pixel under it alone.
    auto fits = [&](const Drawing& drawing) {
        for (int y = shown.top; y < shown.bottom; ++y) {
            const DWORD* row = pixels + static_cast<size_t>(y) * stride;
            const DWORD* kept = drawing.before.data() + static_cast<size_t>(y) * keptWidth;
            for (int x = shown.left; x < shown.right; ++x)
                if (row[x] != kept[column(x)]) return false;
        }
        return true;
    };
    auto search = [&]() -> Drawing* {
        for (Drawing& drawing : m_drawings)
            if (drawing.key == key && drawing.size == CSize(keptWidth, h) && fits(drawing)) return &drawing;
        return nullptr;
    };
    // The pixels under the area are alike between the sides.
    auto underAlike = [&]() {
        for (int y = 0; y < h; ++y) {
            const DWORD* row = pixels + static_cast<size_t>(y) * stride;
            for (int x = side + 1; x < w - side; ++x)
                if (row[x] != row[side]) return false;
        }
        return true;
    };

    Drawing* found = search();
    if (!found && narrowed && !underAlike()) {
        // Not to be narrowed over these pixels: a small drawing is kept
        // whole, a large one drawn.
        if (static_cast<size_t>(w) * h > kMaxWholePixels) {
            draw(target, rect);
            return;
        }
        narrowed = false;
        keptWidth = w;
        found = search();
    }
    if (!found) {
        std::vector<DWORD> before(static_cast<size_t>(keptWidth) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                before[static_cast<size_t>(y) * keptWidth + column(x)] = pixels[static_cast<size_t>(y) * stride + x];
        // Narrowed, it is drawn at its narrowest.
        const CSize drawn(keptWidth - 2 * kOverhang, rect.Height());
        found = Keep(key, CSize(keptWidth, h), drawn, std::move(before), draw);
        if (!found) {
            draw(target, rect);
            return;
        }
    }
    found->lastUse = m_nUses;
    for (int y = shown.top; y < shown.bottom; ++y) {
        DWORD* row = pixels + static_cast<size_t>(y) * stride;
        const DWORD* kept = found->after.data() + static_cast<size_t>(y) * keptWidth;
        for (int x = shown.left; x < shown.right; ++x) row[x] = kept[column(x)];
    }
    ::BitBlt(target, visible.left, visible.top, visible.Width(), visible.Height(), block->GetDC(), shown.left,
             shown.top, SRCCOPY);
}
