/*
 * Paints scroll bars, zoom sliders and progress bars for command-bar controls from the layout that
 * CTKScrollBase computes. The bar supplies part positions, its tracking record and its style, and
 * these painters draw them as visual-style parts, frame controls or hand-made flat shapes.
 * RefreshMetrics reloads system metrics and theme handles; the slider and gallery painters start
 * from the base metrics and then set their own fixed sizes. BarParts and BarEnabled turn the
 * tracking record into the part drawn pressed or hot and whether the bar can scroll at all.
 */
#include "toolkit/commandbars/ScrollBarPaintManager.h"

#include "toolkit/commandbars/ControlProgress.h"
#include "toolkit/commandbars/ScrollBase.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/themes/PaintManager.h"

#include <algorithm>
#include <cwchar>

// All sizes are zero until RefreshMetrics runs. With a zero arrow length, CalcLayout gives arrows
// no pixels.
CTKScrollBarPaintManager::CTKScrollBarPaintManager(CTKPaintManager* owner)
    : m_cxHScroll(0), m_cyHScroll(0), m_cyVScroll(0), m_cxVScroll(0), m_nThumbLength(0), m_pPaintManager(owner)
{
}

CTKScrollBarPaintManager::~CTKScrollBarPaintManager() {}

void CTKScrollBarPaintManager::RefreshMetrics()
{
    m_cxHScroll = ::GetSystemMetrics(SM_CXHSCROLL);
    m_cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
    m_cyVScroll = ::GetSystemMetrics(SM_CYVSCROLL);
    m_cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
    // The theme is opened without a window, so it is not tied to any one bar.
    m_themeScrollBar.OpenThemeData(nullptr, L"SCROLLBAR");
}

void CTKSliderPaintManager::RefreshMetrics()
{
    CTKScrollBarPaintManager::RefreshMetrics();
    // Only the horizontal arrow length and thickness change; vertical values stay at the system's.
    m_cxHScroll = 16;
    m_cyHScroll = 16;
    m_nThumbLength = 11;
}

void CTKControlGalleryPaintManager::RefreshMetrics()
{
    CTKScrollBarPaintManager::RefreshMetrics();
    m_nScrollUpHeight = 19;
    m_nScrollDownHeight = 19;
    m_nScrollWidth = 16;
}

void CTKProgressPaintManager::RefreshMetrics()
{
    // Only the theme is reopened; m_nBarHeight keeps its value.
    m_themeProgress.OpenThemeData(nullptr, L"PROGRESS");
}

// --- Drawing. ---

namespace {

COLORREF SysColour(int index)
{
    return GetColorManager()->GetColor(static_cast<COLORREF>(index));
}

CRect AxisRect(const ScrollBarLayout& l, int from, int to)
{
    // Maps a span along the bar's axis to a rectangle across its full thickness, for either
    // orientation.
    return l.vertical ? CRect(l.crossStart, from, l.crossEnd, to) : CRect(from, l.crossStart, to, l.crossEnd);
}

// The state 1 normal, 2 hot, 3 pressed, 4 disabled of a visual-style part.
int PartState(int part, int pressed, int hot, BOOL enabled)
{
    // Being disabled outranks pressed and hot.
    if (!enabled) return 4;
    if (part == pressed) return 3;
    if (part == hot) return 2;
    return 1;
}

}  // namespace

void CTKScrollBarPaintManager::BarParts(const CTKScrollBase* bar, int& pressed, int& hot)
{
    const ScrollBarTracking* t = bar->GetTracking();
    const ScrollBarLayout& l = bar->GetLayout();
    // A part is pressed only while tracking, and only when the thumb is dragged or the pointer is
    // inside the tracked part. It is hot only when nothing is tracked. Holding the down arrow and
    // sliding off it therefore gives pressed 0 and hot 0, so the arrow draws normal.
    pressed = t && (t->draggingThumb || t->pointerInside) ? l.hotPart : 0;
    hot = t ? 0 : l.hotPart;
}

BOOL CTKScrollBarPaintManager::BarEnabled(const CTKScrollBase* bar)
{
    const ScrollBarLayout& l = bar->GetLayout();
    // The bar is enabled when the range exceeds the page. For example, min 0, max 99 and page 100
    // give 0, so it is disabled; with page 50 the result is 50, so it is enabled.
    return l.maxPos - l.pageSize - l.minPos + 1 > 0 && bar->IsBarEnabled();
}

void CTKScrollBarPaintManager::DrawArrowGlyph(CDC* dc, CRect rect, BOOL horizontal, BOOL first, BOOL enabled)
{
    int s = std::min(rect.Width(), rect.Height());
    // The glyph is sized by the shorter side; below 6 px nothing is drawn.
    if (s < 6) return;
    LOGFONTW lf = {};
    lf.lfHeight = s - 4;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SYMBOL_CHARSET;
    wcscpy(lf.lfFaceName, L"MARLETT");
    CFont font;
    font.CreateFontIndirect(&lf);
    HGDIOBJ old = dc->SelectObject(font.GetSafeHandle());
    dc->SetTextColor(enabled ? RGB(0, 0, 0) : ::GetSysColor(COLOR_BTNSHADOW));
    int oldMode = dc->SetBkMode(TRANSPARENT);
    const wchar_t* glyph = horizontal ? (first ? L"3" : L"4") : (first ? L"5" : L"6");
    ::TextOutW(*dc, rect.left + (rect.Width() - s) / 2 + 2, rect.top + (rect.Height() - s) / 2 + 2, glyph, 1);
    dc->SetBkMode(oldMode);
    dc->SelectObject(old);
}

void CTKScrollBarPaintManager::DrawScrollBar(CDC* dc, CTKScrollBase* bar)
{
    const ScrollBarLayout& l = bar->GetLayout();
    int pressed, hot;
    BarParts(bar, pressed, hot);
    // A bar with no thickness draws nothing.
    if (l.crossEnd - l.crossStart < 1) return;
    BOOL enabled = BarEnabled(bar);
    BOOL horizontal = !l.vertical;

    CRect up = AxisRect(l, l.axisStart, l.upArrowEnd);
    CRect down = AxisRect(l, l.downArrowStart, l.axisEnd);
    CRect track = AxisRect(l, l.upArrowEnd, l.downArrowStart);
    // When disabled, the page regions and thumb stay empty and pageDown spans the whole track, so
    // only the arrows and track are drawn.
    CRect pageUp, thumb, pageDown = track;
    if (enabled) {
        pageUp = AxisRect(l, l.upArrowEnd, l.thumbStart);
        thumb = AxisRect(l, l.thumbStart, l.thumbEnd);
        pageDown = AxisRect(l, l.thumbEnd, l.downArrowStart);
    }

    int style = bar->GetBarStyle();
    if (style == CTKScrollBase::StyleThemed && m_themeScrollBar.IsAppThemed()) {
        // Each arrow's theme state is a per-direction base plus PartState's value from 1 to 4.
        int upBase = horizontal ? 8 : 0, downBase = horizontal ? 12 : 4;
        m_themeScrollBar.DrawThemeBackground(*dc, 1, upBase + PartState(CTKScrollBase::HitUpArrow, pressed, hot, enabled), up, nullptr);
        m_themeScrollBar.DrawThemeBackground(*dc, 1, downBase + PartState(CTKScrollBase::HitDownArrow, pressed, hot, enabled), down, nullptr);
        if (!track.IsRectEmpty()) {
            if (!pageUp.IsRectEmpty())
                m_themeScrollBar.DrawThemeBackground(*dc, horizontal ? 4 : 6, PartState(CTKScrollBase::HitPageUp, pressed, hot, enabled), pageUp, nullptr);
            if (!pageDown.IsRectEmpty())
                m_themeScrollBar.DrawThemeBackground(*dc, horizontal ? 5 : 7, PartState(CTKScrollBase::HitPageDown, pressed, hot, enabled), pageDown, nullptr);
            if (!thumb.IsRectEmpty()) {
                int state = PartState(CTKScrollBase::HitThumb, pressed, hot, enabled);
                m_themeScrollBar.DrawThemeBackground(*dc, horizontal ? 2 : 3, state, thumb, nullptr);
                // A second part is drawn over the thumb only when it is longer than 13 px.
                if (l.thumbLength > 13) m_themeScrollBar.DrawThemeBackground(*dc, horizontal ? 8 : 9, state, thumb, nullptr);
            }
        }
        return;
    }

    COLORREF face = SysColour(COLOR_3DFACE), light = SysColour(COLOR_3DHILIGHT), shadow = SysColour(COLOR_3DSHADOW);
    for (int first = 1; first >= 0; --first) {
        CRect r = first ? up : down;
        // Arrows in the flat and classic looks show only the pressed state; the hot part is
        // ignored.
        BOOL down_ = pressed == (first ? CTKScrollBase::HitUpArrow : CTKScrollBase::HitDownArrow);
        if (style == CTKScrollBase::StyleFlat) {
            dc->FillSolidRect(r, face);
            dc->Draw3dRect(r, down_ ? shadow : light, down_ ? light : shadow);
            DrawArrowGlyph(dc, r, horizontal, first, enabled);
        } else {
            UINT state = horizontal ? (first ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT) : (first ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
            if (down_) state |= DFCS_PUSHED;
            if (!enabled) state |= DFCS_INACTIVE;
            dc->DrawFrameControl(r, DFC_SCROLL, state);
        }
    }
    CWnd* host = bar->GetHostWindow();
    HWND hostWnd = host ? host->GetSafeHwnd() : nullptr;
    // The track brush is what the default window procedure returns for WM_CTLCOLORSCROLLBAR on the
    // host. Without a host, the system scroll-bar brush is used.
    HBRUSH brush = hostWnd ? reinterpret_cast<HBRUSH>(::DefWindowProcW(hostWnd, WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc->GetSafeHdc()), reinterpret_cast<LPARAM>(hostWnd)))
                           : ::GetSysColorBrush(COLOR_SCROLLBAR);
    ::FillRect(*dc, track, brush);
    // A pressed page region is inverted after the track is filled; a pressed lower one is inverted
    // after the thumb is drawn.
    if (pressed == CTKScrollBase::HitPageUp && !pageUp.IsRectEmpty()) ::InvertRect(*dc, pageUp);
    if (!track.IsRectEmpty() && !thumb.IsRectEmpty()) {
        dc->FillSolidRect(thumb, face);
        if (style == CTKScrollBase::StyleFlat) {
            dc->Draw3dRect(thumb, light, shadow);
        } else {
            // Copied because BF_ADJUST shrinks the rectangle passed to it.
            CRect edge = thumb;
            dc->DrawEdge(edge, EDGE_RAISED, BF_RECT | BF_ADJUST);
        }
    }
    if (pressed == CTKScrollBase::HitPageDown && !pageDown.IsRectEmpty()) ::InvertRect(*dc, pageDown);
}

void CTKSliderPaintManager::DrawScrollBar(CDC* dc, CTKScrollBase* bar)
{
    const ScrollBarLayout& l = bar->GetLayout();
    // Vertical or zero-thickness bars draw nothing.
    if (l.vertical || l.crossEnd - l.crossStart < 1) return;
    int pressed, hot;
    BarParts(bar, pressed, hot);
    BOOL enabled = BarEnabled(bar);
    COLORREF face = SysColour(COLOR_3DFACE), light = SysColour(COLOR_3DHILIGHT), shadow = SysColour(COLOR_3DSHADOW);
    const RECT& b = l.barRect;

    // The track is a 2 px line centred in the bar, shadow on top and light below.
    int mid = (b.top + b.bottom - 2) / 2;
    CRect track(l.upArrowEnd, mid, l.downArrowStart, mid + 2);
    dc->FillSolidRect(track.left, mid, track.Width(), 1, shadow);
    dc->FillSolidRect(track.left, mid + 1, track.Width(), 1, light);

    int y0 = mid - 3;
    // Ticks are placed across the track narrowed by 6 px at each end. For example, a 100 px span
    // with min 0 and max 200 puts tick 50 at u=25. Ticks outside the range are skipped; with no
    // ticks, one mark sits at the centre.
    if (bar->GetTickValues() && l.minPos < l.maxPos) {
        CRect narrow = track;
        narrow.DeflateRect(6, 0);
        double width = narrow.Width();
        for (int i = 0; i < bar->GetTickValueCount(); ++i) {
            double u = width * (bar->GetTickValues()[i] - l.minPos) / (static_cast<double>(l.maxPos) - l.minPos);
            if (u < 0 || u > width) continue;
            int x = narrow.left + static_cast<int>(u);
            // Each mark is two shadow segments with a 1 px gap, plus a light column beside them.
            dc->FillSolidRect(x - 1, y0, 1, 4, shadow);
            dc->FillSolidRect(x - 1, y0 + 5, 1, 2, shadow);
            dc->FillSolidRect(x, y0 + 1, 1, 7, light);
        }
    } else {
        int x = (l.upArrowEnd + l.downArrowStart - 2) / 2;
        dc->FillSolidRect(x, y0, 1, 4, shadow);
        dc->FillSolidRect(x, y0 + 5, 1, 2, shadow);
        dc->FillSolidRect(x + 1, y0 + 1, 1, 7, light);
    }

    CTKPaintManager* pm = GetPaintManager();
    for (int left = 1; left >= 0; --left) {
        CRect r = left ? CRect(b.left, b.top, l.upArrowEnd, b.bottom) : CRect(l.downArrowStart, b.top, b.right, b.bottom);
        int part = left ? CTKScrollBase::HitUpArrow : CTKScrollBase::HitDownArrow;
        // Both ends are discs, filled lighter when hot. The inner highlight ring is left out while
        // pressed, and the right disc gets a vertical stroke that turns its minus into a plus.
        COLORREF fill = hot == part ? light : face;
        if (pm) {
            pm->AlphaEllipse(dc, r, shadow, fill);
            if (pressed != part) {
                CRect inner = r;
                inner.DeflateRect(1, 1);
                pm->AlphaEllipse(dc, inner, light, fill);
            }
        }
        CPoint c = r.CenterPoint();
        dc->FillSolidRect(c.x - 4, c.y - 1, 8, 2, RGB(0, 0, 0));
        if (!left) dc->FillSolidRect(c.x - 1, c.y - 4, 2, 8, RGB(0, 0, 0));
    }

    // A disabled slider has no thumb.
    if (!enabled) return;
    // The thumb is 8 px wide and 13 px tall, centred on the thumb span and on the bar's height.
    int x0 = (l.thumbStart + l.thumbEnd - 8) / 2, ty = (b.top + b.bottom - 13) / 2;
    POINT outline[] = {{x0, ty}, {x0 + 8, ty}, {x0 + 8, ty + 9}, {x0 + 4, ty + 13}, {x0, ty + 9}, {x0, ty}};
    COLORREF fill = hot == CTKScrollBase::HitThumb ? light : face;
    CBrush brush(fill);
    CPen fillPen(PS_SOLID, 1, fill), shadowPen(PS_SOLID, 1, shadow), lightPen(PS_SOLID, 1, light);
    HGDIOBJ oldBrush = dc->SelectObject(brush.GetSafeHandle());
    HGDIOBJ oldPen = dc->SelectObject(fillPen.GetSafeHandle());
    // The polygon is filled from the first five points and closed implicitly. The six-point
    // polyline then outlines it in shadow, since its last point repeats the first.
    dc->Polygon(outline, 5);
    dc->SelectObject(shadowPen.GetSafeHandle());
    dc->Polyline(outline, 6);
    if (pressed != CTKScrollBase::HitThumb) {
        POINT inner[] = {{x0 + 1, ty + 1}, {x0 + 7, ty + 1}, {x0 + 7, ty + 9}, {x0 + 4, ty + 12}, {x0 + 1, ty + 9}, {x0 + 1, ty + 1}};
        dc->SelectObject(lightPen.GetSafeHandle());
        dc->Polyline(inner, 6);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void CTKProgressPaintManager::DrawProgress(CDC* dc, CTKProgressBase* progress)
{
    CRect r = progress->GetProgressRect();
    CTKPaintManager* pm = GetPaintManager();
    int theme = pm ? pm->GetCurrentTheme() : 0;
    // The visual style is used only when the paint manager's theme is neither 0 nor 1 and visual
    // styles are active.
    BOOL themed = theme != 0 && theme != 1 && m_themeProgress.IsAppThemed();
    CRect inner = r;
    if (themed)
        inner.DeflateRect(4, 3);
    else
        inner.DeflateRect(2, 2);
    // The filled width is measured against the inset width, not the whole rectangle.
    int filled = progress->GetFilledWidth(inner.Width());

    if (!themed) {
        dc->FillSolidRect(r, SysColour(COLOR_3DFACE));
        COLORREF frame = SysColour(COLOR_3DSHADOW);
        dc->Draw3dRect(r, frame, frame);
        // The classic look fills the whole filled width as one block, and only when the inset is
        // at least 2 px wide.
        if (inner.Width() >= 2) dc->FillSolidRect(inner.left, inner.top, filled, inner.Height(), SysColour(COLOR_HIGHLIGHT));
        return;
    }
    m_themeProgress.DrawThemeBackground(*dc, 1, 0, r, nullptr);  // PP_BAR
    int chunk = inner.Height() * 2 / 3, spacing = 2, value = 0;
    if (SUCCEEDED(m_themeProgress.GetThemeInt(0, 0, 2411, &value))) chunk = value;    // TMT_PROGRESSCHUNKSIZE
    if (SUCCEEDED(m_themeProgress.GetThemeInt(0, 0, 2412, &value))) spacing = value;  // TMT_PROGRESSSPACESIZE
    // Keeps the chunk count's divisor above zero when the theme reports a size of 0.
    if (chunk == 0) chunk = 1;
    // Rounds up, so a partly filled chunk is drawn. For example, filled 25, chunk 6 and spacing 2
    // give (25+2+5)/8 = 4 chunks.
    int n = (filled + spacing + chunk - 1) / (chunk + spacing);
    int x = inner.left;
    for (int i = 0; i < n; ++i) {
        if (x >= inner.right) break;
        // Chunks stop at the right edge, and the last is cut to end 1 px short of it.
        CRect part(x, inner.top, std::min(x + chunk, static_cast<int>(inner.right) - 1), inner.bottom);
        m_themeProgress.DrawThemeBackground(*dc, 3, 0, part, nullptr);  // PP_CHUNK
        x = part.right + spacing;
    }
}
