// The twelve appearance sets: header geometry, margins, page frames and the
// shape of a single tab. Shapes are written for tabs on top and turned for
// the other positions.
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/tabs/TabPaintManager.h"

#include <algorithm>
#include <vector>

typedef CTKTabPaintManager::CAppearanceSet CAppearanceSet;

namespace {

// A COLORREF of all ones marks a colour that is not set; HLine, VLine, Pixel, Frame, Line,
// DrawPolyLine and the corner blending all draw nothing when handed it.
const COLORREF kUnset = static_cast<COLORREF>(-1);

// A one-pixel-high run of `length` pixels rightwards from (x, y); a zero or negative length draws
// nothing, so shrunken lengths such as Width() - 6 on a very narrow item are harmless.
void HLine(CDC* dc, int x, int y, int length, COLORREF color)
{
    if (color != kUnset && length > 0) dc->FillSolidRect(x, y, length, 1, color);
}

void VLine(CDC* dc, int x, int y, int length, COLORREF color)
{
    if (color != kUnset && length > 0) dc->FillSolidRect(x, y, 1, length, color);
}

void Pixel(CDC* dc, int x, int y, COLORREF color)
{
    if (color != kUnset) dc->SetPixel(x, y, color);
}

void Frame(CDC* dc, const CRect& rc, COLORREF color)
{
    if (color != kUnset) dc->Draw3dRect(rc, color, color);
}

// A line between two points, the end point left out; -1 draws nothing.
void Line(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color)
{
    if (color == kUnset) return;
    CTKPenDC pen(*dc, color);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// Turns points written for a tab on top (x along the row from 0, y across
// from the outer edge at 0) into the item's place at `position`.
struct Turner {
    // The rectangle the shape is placed in; points may fall outside it, as the slanted shapes use
    // negative and past-the-end a values.
    CRect item;
    int position;
    // Length runs along the row of tabs and Thickness across it: width and height for top and
    // bottom tabs, swapped for left and right ones.
    int Length() const { return position == 0 || position == 2 ? item.Width() : item.Height(); }
    int Thickness() const { return position == 0 || position == 2 ? item.Height() : item.Width(); }
    // a is measured along the row and c inward from the outer edge. Example with item (10, 20, 60,
    // 40): t(3, 0) is (13, 20) on top, (10, 23) on the left, (13, 39) on the bottom and (59, 23)
    // on the right.
    POINT operator()(int a, int c) const
    {
        switch (position) {
        case 1: return POINT{item.left + c, item.top + a};
        case 2: return POINT{item.left + a, item.bottom - 1 - c};
        case 3: return POINT{item.right - 1 - c, item.top + a};
        default: return POINT{item.left + a, item.top + c};
        }
    }
};

// The page-side line of a page rectangle.
void HeaderSideLine(CDC* dc, const CRect& page, int position, COLORREF color)
{
    // Draws the page's edge that faces the header: left column for 1, bottom row for 2, right
    // column for 3, top row otherwise.
    switch (position) {
    case 1: VLine(dc, page.left, page.top, page.Height(), color); break;
    case 2: HLine(dc, page.left, page.bottom - 1, page.Width(), color); break;
    case 3: VLine(dc, page.right - 1, page.top, page.Height(), color); break;
    default: HLine(dc, page.left, page.top, page.Width(), color); break;
    }
}

// The flat family's page frame.
CRect FillFlatClient(CAppearanceSet* set, CTKTabManager* manager, CDC* dc, CRect rcControl)
{
    // The header is filled first, then the page: client frame 0 fills and outlines the page, 1
    // fills it and draws only the header-side line, and any other value leaves the page unpainted.
    CTKTabPaintManager::CColorSet* colors = set->GetColorSet();
    CRect header = set->GetHeaderRect(rcControl, manager);
    colors->FillHeader(dc, header, manager);
    CRect page = set->GetClientRect(rcControl, manager);
    int frame = set->m_pPaintManager->m_nClientFrame;
    if (frame == 0) {
        colors->FillClient(dc, page, manager);
        Frame(dc, page, colors->m_clrFrameBorder);
    } else if (frame == 1) {
        colors->FillClient(dc, page, manager);
        HeaderSideLine(dc, page, set->GetPosition(), colors->m_clrFrameBorder);
    }
    return header;
}

CTKResourceImage* ThemeImage(LPCWSTR name)
{
    // Null both when there is no image collection and when its ini has not been loaded, so every
    // caller checks the result before drawing.
    CTKResourceImages* images = GetResourceImages();
    if (!images || !images->IsIniLoaded()) return nullptr;
    return images->LoadFile(name);
}

}  // namespace

// ---------------------------------------------------------------------------
// Base

CAppearanceSet::CAppearanceSet()
    : m_rcHeaderMargin(0, 0, 0, 0), m_nRowMargin(-2), m_nButtonHeight(18), m_pPaintManager(nullptr),
      m_bButtonsReverseZOrder(FALSE)
{
}

CTKTabPaintManager::CColorSet* CAppearanceSet::GetColorSet() const
{
    return m_pPaintManager->m_pColorSet;
}

// m_pPaintManager starts null in the constructor, so it must be set before any method that reaches
// the colour set, position or metrics.
int CAppearanceSet::GetPosition() const
{
    return m_pPaintManager->m_tabPosition;
}

void CAppearanceSet::RefreshMetrics()
{
    HDC screen = ::GetDC(nullptr);
    CDC dc;
    dc.Attach(screen);
    int height;
    {
        CTKFontDC font(&dc, &m_pPaintManager->m_fntNormal);
        height = dc.GetTextExtent(L" ", 1).cy;
    }
    dc.Detach();
    ::ReleaseDC(nullptr, screen);
    // A space's height of 16 gives 19; any height under 15, such as 13, falls back to 18.
    m_nButtonHeight = height >= 15 ? height + 3 : 18;
}

int CAppearanceSet::GetHeaderHeight(CTKTabManager* manager)
{
    if (!m_pPaintManager->m_bShowTabs) return 0;
    CRect margin = GetHeaderMargin();
    int rows = std::max(manager->m_pRowIndexer->GetRowCount(), 1);
    int rowPart = rows * GetButtonHeight(manager);
    // With layout 5, an item's m_nLength larger than the rows' total makes the header that thick.
    if (m_pPaintManager->m_tabLayout == 5)
        for (int i = 0; i < manager->GetItemCount(); ++i) rowPart = std::max(rowPart, manager->GetItem(i)->m_nLength);
    // The default row margin is negative, so rows overlap. Example: margins 3 and 0, two rows of
    // 22, row margin -2 give 3 + 0 + 44 - 2 = 45. The GetHeaderMargin overrides here change only
    // left or right, never this height.
    return margin.top + margin.bottom + rowPart + (rows - 1) * m_nRowMargin;
}

// Cuts a strip h thick from the side the tabs sit on. Example: rc (0, 0, 200, 100), h 25, position
// 2 gives (0, 75, 200, 100).
CRect CAppearanceSet::GetHeaderRect(CRect rc, CTKTabManager* manager)
{
    int h = GetHeaderHeight(manager);
    switch (GetPosition()) {
    case 1: return CRect(rc.left, rc.top, rc.left + h, rc.bottom);
    case 2: return CRect(rc.left, rc.bottom - h, rc.right, rc.bottom);
    case 3: return CRect(rc.right - h, rc.top, rc.right, rc.bottom);
    default: return CRect(rc.left, rc.top, rc.right, rc.top + h);
    }
}

CRect CAppearanceSet::GetHeaderClipBox(CDC* dc, CTKTabManager* manager)
{
    CRect clip, result;
    dc->GetClipBox(clip);
    result.IntersectRect(clip, manager->m_rcHeaderRect);
    return result;
}

CRect CAppearanceSet::GetClientRect(CRect rc, CTKTabManager* manager)
{
    if (!m_pPaintManager->m_bShowTabs) return rc;
    CRect header = GetHeaderRect(rc, manager);
    // The page overlaps the header by one pixel, so both share the line between them. Example,
    // position 0: header bottom 25 gives page top 24.
    switch (GetPosition()) {
    case 1: rc.left = header.right - 1; break;
    case 2: rc.bottom = header.top + 1; break;
    case 3: rc.right = header.left + 1; break;
    default: rc.top = header.bottom - 1; break;
    }
    return rc;
}

CRect CAppearanceSet::GetClientMargin()
{
    return m_pPaintManager->m_rcClientMargin;
}

int CAppearanceSet::GetButtonLength(CDC* dc, CTKTabManagerItem* item)
{
    // Length comes from the same icon-and-text routine that the Draw methods call with TRUE; here
    // it gets an empty rectangle and FALSE, and its return value is used.
    return m_pPaintManager->DrawSingleButtonIconAndText(dc, item, CRect(0, 0, 0, 0), FALSE);
}

// Tallest of: margins plus m_nButtonHeight, the manager's minimum item height, and with icons the
// margins plus the larger icon side plus 4. Example: margins 2 and 2, height 18, 16 by 16 icons
// give max(22, minimum, 24).
int CAppearanceSet::GetButtonHeight(const CTKTabManager* manager)
{
    CRect m = m_pPaintManager->m_rcButtonMargin;
    CSize minimum(0, 0);
    manager->GetItemMetrics(nullptr, &minimum, nullptr);
    int height = std::max(static_cast<int>(m.top + m.bottom) + m_nButtonHeight, static_cast<int>(minimum.cy));
    if (m_pPaintManager->m_bShowIcons)
        height = std::max(height, static_cast<int>(m.top + m.bottom) +
                                      static_cast<int>(std::max(m_pPaintManager->m_szIcon.cx, m_pPaintManager->m_szIcon.cy)) + 4);
    return height;
}

CRect CAppearanceSet::GetButtonDrawRect(const CTKTabManagerItem* item)
{
    // Two pixels of slack all round the item; the slanted and Access looks return wider
    // rectangles.
    CRect rc = item->GetRect();
    rc.InflateRect(2, 2);
    return rc;
}

void CAppearanceSet::DrawTabControl(CTKTabManager* manager, CDC* dc, CRect rc)
{
    m_pPaintManager->DrawTabControl(manager, dc, rc);
}

CRect CAppearanceSet::FillClient(CTKTabManager* manager, CDC* dc, CRect rc)
{
    return CRect(0, 0, 0, 0);
}

void CAppearanceSet::RepositionTabControl(CTKTabManager* manager, CDC* dc, CRect rc)
{
    m_pPaintManager->LayoutTabs(manager, dc, rc);
}

// Order matters: the control margin comes off before GetClientRect cuts away the header, then the
// client margin, then room for the frame. Frame 0 takes two pixels on every side, frame 1 two
// through the position-turned helper, other values none.
void CAppearanceSet::AdjustClientRect(CTKTabManager* manager, CRect& rc)
{
    rc.DeflateRect(m_pPaintManager->m_rcControlMargin);
    rc = GetClientRect(rc, manager);
    rc.DeflateRect(GetClientMargin());
    int frame = m_pPaintManager->m_nClientFrame;
    if (frame == 0)
        rc.DeflateRect(2, 2);
    else if (frame == 1)
        DeflateRectByTabPosition(rc, 0, 2, 0, 0, GetPosition());
}

// The adjusted rectangle goes back through lprc. Without a static frame, part 1 grows two pixels
// and parts 2 and 3 get the header's light face. With one, part 0 gets a border ring and a
// button-face ring inside it and returns one pixel smaller, part 1 moves its top up one, and other
// parts are filled with a border line on the right for part 2, else on the bottom.
void CAppearanceSet::DrawWorkspacePart(CDC* dc, LPRECT lprc, int part)
{
    CRect rc(lprc);
    CColorSet* colors = GetColorSet();
    if (!m_pPaintManager->m_bStaticFrame) {
        if (part == 1) rc.InflateRect(2, 2);
        if (part == 2 || part == 3) dc->FillSolidRect(rc, colors->m_clrHeaderFace.clrLight);
    } else {
        if (part == 0) {
            Frame(dc, rc, colors->m_clrFrameBorder);
            rc.DeflateRect(1, 1);
            Frame(dc, rc, GetColorManager()->GetColor(COLOR_BTNFACE));
        } else if (part == 1) {
            rc.top -= 1;
        } else {
            dc->FillSolidRect(rc, colors->m_clrHeaderFace.clrLight);
            if (part == 2)
                VLine(dc, rc.right - 1, rc.top, rc.Height(), colors->m_clrFrameBorder);
            else
                HLine(dc, rc.left, rc.bottom - 1, rc.Width(), colors->m_clrFrameBorder);
        }
    }
    *lprc = rc;
}

void CAppearanceSet::DrawText(CDC* dc, CTKTabManager* manager, const CString& text, LPRECT rc, UINT format)
{
    dc->DrawText(text, rc, format);
}

COLORREF CAppearanceSet::FillPolygon(CDC* dc, CTKTabManagerItem* item, const POINT* points, int count, BOOL relative)
{
    std::vector<POINT> pts(points, points + count);
    // With relative set, each point after the first is an offset from the one before, summed in
    // place: (10, 5), (3, 0), (0, 4) become (10, 5), (13, 5), (13, 9).
    if (relative)
        for (int i = 1; i < count; ++i) pts[i].x += pts[i - 1].x, pts[i].y += pts[i - 1].y;
    CRect clip;
    dc->GetClipBox(clip);
    POINT origin;
    ::GetWindowOrgEx(*dc, &origin);
    // The existing clip region is kept: GetClipRgn returns 1 only when one is set, and the restore
    // below puts it back or, with none, clears the clip with null.
    HRGN saved = ::CreateRectRgn(0, 0, 0, 0);
    BOOL hadClip = ::GetClipRgn(*dc, saved) == 1;
    // Regions are built in device units, so the window origin is taken off each point and put back
    // on the bounding box.
    std::vector<POINT> device(pts);
    for (POINT& p : device) p.x -= origin.x, p.y -= origin.y;
    CRgn polygon;
    polygon.CreatePolygonRgn(device.data(), count, ALTERNATE);
    CRect box;
    ::GetRgnBox(polygon, &box);
    box.OffsetRect(origin.x, origin.y);
    ::ExtSelectClipRgn(*dc, polygon, RGN_AND);
    COLORREF color = kUnset;
    // An empty polygon box paints nothing and returns the unset colour, so a selected-tab line
    // drawn later with that colour is skipped too.
    if (!box.IsRectEmpty()) {
        CDC mem;
        mem.CreateCompatibleDC(dc);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(dc, box.Width(), box.Height());
        CBitmap* old = mem.SelectObject(&bitmap);
        // The colour set fills an off-screen bitmap the size of the box from (0, 0), so the fill
        // lines up with the polygon's box; its returned colour goes back to the caller.
        color = GetColorSet()->FillPropertyButton(&mem, CRect(0, 0, box.Width(), box.Height()), item);
        dc->BitBlt(box.left, box.top, box.Width(), box.Height(), &mem, 0, 0, SRCCOPY);
        mem.SelectObject(old);
    }
    ::SelectClipRgn(*dc, hadClip ? saved : nullptr);
    ::DeleteObject(saved);
    return color;
}

void CAppearanceSet::DrawPolyLine(CDC* dc, const POINT* points, int count, COLORREF color)
{
    // LineTo leaves out its end pixel, so the last point of the chain is never painted.
    if (color == kUnset || count < 2) return;
    CTKPenDC pen(*dc, color);
    dc->MoveTo(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) dc->LineTo(points[i].x, points[i].y);
}

// ---------------------------------------------------------------------------
// 0, 1: the classic three-dimensional tab

CTKTabPaintManager::CAppearanceSetPropertyPage::CAppearanceSetPropertyPage()
{
    m_rcHeaderMargin.SetRect(2, 3, 6, 0);
}

CRect CTKTabPaintManager::CAppearanceSetPropertyPage::GetHeaderClipBox(CDC* dc, CTKTabManager* manager)
{
    // For bottom and right tabs the clip reaches one pixel past the header's top or left edge,
    // into the page.
    CRect clip, tabs = manager->m_rcHeaderRect, result;
    dc->GetClipBox(clip);
    if (GetPosition() == 2) tabs.top -= 1;
    if (GetPosition() == 3) tabs.left -= 1;
    result.IntersectRect(clip, tabs);
    return result;
}

CRect CTKTabPaintManager::CAppearanceSetPropertyPage::GetClientMargin()
{
    CRect margin = CAppearanceSet::GetClientMargin();
    // Themed with client frame 0: two more pixels on the right, and on the bottom as well for top
    // and left tabs.
    if (GetColorSet()->IsAppThemed() && m_pPaintManager->m_nClientFrame == 0) {
        margin.right += 2;
        if (GetPosition() == 0 || GetPosition() == 1) margin.bottom += 2;
    }
    return margin;
}

CRect CTKTabPaintManager::CAppearanceSetPropertyPage::FillClient(CTKTabManager* manager, CDC* dc, CRect rcControl)
{
    CColorSet* colors = GetColorSet();
    int position = GetPosition();
    CRect header = GetHeaderRect(rcControl, manager);
    CRect filled = header;
    // The header fill is grown one pixel through the turned helper.
    InflateRectByTabPosition(filled, 0, 0, 0, 1, position);
    colors->FillHeader(dc, filled, manager);
    CRect page = GetClientRect(rcControl, manager);
    int frame = m_pPaintManager->m_nClientFrame;
    if (frame == 0) {
        colors->FillClient(dc, page, manager);
        // A bevel: highlight on top and left, stopping one pixel short so the dark shadow owns the
        // top-right and bottom-left corners, then a shadow line one pixel inside the dark one.
        COLORREF hi = colors->m_clrBtnHighlight, dk = colors->m_clrBtnDkShadow, sh = colors->m_clrBtnShadow;
        HLine(dc, page.left, page.top, page.Width() - 1, hi);
        VLine(dc, page.left, page.top, page.Height() - 1, hi);
        HLine(dc, page.left, page.bottom - 1, page.Width(), dk);
        VLine(dc, page.right - 1, page.top, page.Height(), dk);
        HLine(dc, page.left + 1, page.bottom - 2, page.Width() - 3, sh);
        VLine(dc, page.right - 2, page.top + 1, page.Height() - 3, sh);
    } else if (frame == 1) {
        // Top and left tabs get a single highlight line; bottom and right tabs get a dark shadow
        // line with a shadow line one pixel further into the page.
        if (position == 0 || position == 1) {
            HeaderSideLine(dc, page, position, colors->m_clrBtnHighlight);
        } else {
            HeaderSideLine(dc, page, position, colors->m_clrBtnDkShadow);
            CRect inner = page;
            DeflateRectByTabPosition(inner, 0, 0, 0, 1, position == 2 ? 0 : 1);
            if (position == 2) inner.bottom -= 1; else inner.right -= 1;
            HeaderSideLine(dc, inner, position, colors->m_clrBtnShadow);
        }
    }
    return header;
}

void CTKTabPaintManager::CAppearanceSetPropertyPage::DrawShape(CDC* dc, CTKTabManagerItem* item)
{
    CColorSet* colors = GetColorSet();
    int position = GetPosition();
    CRect rc = item->GetRect();
    BOOL selected = item->IsSelected();
    // The selected tab grows two pixels; top and left tabs grow through the turned helper, bottom
    // and right tabs on all four sides.
    if (selected) {
        if (position == 0 || position == 1)
            InflateRectByTabPosition(rc, 2, 2, 2, 0, position);
        else
            rc.InflateRect(2, 2);
    }
    // All edge pixels below are given in turned coordinates, so one set of numbers serves every
    // side.
    Turner t{rc, position};
    int len = t.Length(), th = t.Thickness();
    // The face, turned.
    CRect face = rc;
    face.DeflateRect(1, 1);
    colors->FillPropertyButton(dc, face, item);
    auto px = [&](int a, int c, COLORREF color) {
        POINT p = t(a, c);
        Pixel(dc, p.x, p.y, color);
    };
    auto along = [&](int a, int c, int n, COLORREF color) {
        for (int i = 0; i < n; ++i) px(a + i, c, color);
    };
    auto across = [&](int a, int c, int n, COLORREF color) {
        for (int i = 0; i < n; ++i) px(a, c + i, color);
    };
    // Example with len 60 and th 20: highlight column a 0 for c 2 to 19, corner (1, 1), highlight
    // row c 0 for a 2 to 57, dark corner (58, 1), dark column a 59 and shadow column a 58 for c 2
    // to 18.
    across(0, 2, th - 2, colors->m_clrBtnHighlight);
    px(1, 1, colors->m_clrBtnHighlight);
    along(2, 0, len - 4, colors->m_clrBtnHighlight);
    px(len - 2, 1, colors->m_clrBtnDkShadow);
    across(len - 1, 2, th - 3, colors->m_clrBtnDkShadow);
    across(len - 2, 2, th - 3, colors->m_clrBtnShadow);
    // Only a selected tab in row 0 gets its innermost row, c th - 1 from a 1 to len - 3, painted
    // in the item's colour.
    if (selected && item->m_nItemRow == 0) {
        COLORREF c = colors->GetItemColor(item);
        along(1, th - 1, len - 3, c);
    }
    m_pPaintManager->DrawSingleButtonIconAndText(dc, item, rc, TRUE);
}

void CTKTabPaintManager::CAppearanceSetPropertyPage::DrawSingleButton(CDC* dc, CTKTabManagerItem* item)
{
    DrawShape(dc, item);
}

void CTKTabPaintManager::CAppearanceSetPropertyPageSelected::DrawSingleButton(CDC* dc, CTKTabManagerItem* item)
{
    if (item->IsSelected() || item->IsHighlighted())
        DrawShape(dc, item);
    else
        m_pPaintManager->DrawSingleButtonIconAndText(dc, item, item->GetRect(), TRUE);
}

// ---------------------------------------------------------------------------
// 6, 2: flat tabs

CTKTabPaintManager::CAppearanceSetFlat::CAppearanceSetFlat()
{
    m_rcHeaderMargin.SetRect(2, 2, 4, 0);
}

CRect CTKTabPaintManager::CAppearanceSetFlat::FillClient(CTKTabManager* manager, CDC* dc, CRect rcControl)
{
    return FillFlatClient(this, manager, dc, rcControl);
}

void CTKTabPaintManager::CAppearanceSetFlat::DrawSingleButton(CDC* dc, CTKTabManagerItem* item)
{
    int position = GetPosition();
    CRect rc = item->GetRect();
    // Grown one pixel through the turned helper before the fill, and a selected tab one more
    // before its outline; icon and text still use the item's own rectangle.
    InflateRectByTabPosition(rc, 0, 0, 1, 0, position);
    GetColorSet()->FillPropertyButton(dc, rc, item);
    if (item->IsSelected()) InflateRectByTabPosition(rc, 0, 0, 0, 1, position);
    Frame(dc, rc, GetColorSet()->m_clrFrameBorder);
    m_pPaintManager->DrawSingleButtonIconAndText(dc, item, item->GetRect(), TRUE);
}

CTKTabPaintManager::CAppearanceSetPropertyPageFlat::CAppearanceSetPropertyPageFlat()
    : m_bRoundedCorners(TRUE), m_bVisualStudio2005Style(FALSE), m_bFillAllButtons(TRUE)
{
}

void CTKTabPaintManager::CAppearanceSetPropertyPageFlat::DrawSingleButton(CDC* dc, CTKTabManagerItem* item)
{
    CColorSet* colors = GetColorSet();
    int position = GetPosition();
    BOOL selected = item->IsSelected();
    CRect r = item->GetRect();
    InflateRectByTabPosition(r, 0, 0, 1, 0, position);
    CRect outer = r;
    InflateRectByTabPosition(outer, 0, 0, 0, 1, position);
    HRGN saved = ::CreateRectRgn(0, 0, 0, 0);
    BOOL hadClip = ::GetClipRgn(*dc, saved) == 1;
    // The outer rectangle's corner pixels are excluded from the clip while face and frame are
    // drawn; the saved clip comes back before the corner blending.
    ExcludeCornerPixels(*dc, outer.left, outer.top, outer.right, outer.bottom);
    CRect inner = r;
    DeflateRectByTabPosition(inner, 1, 1, 1, 0, position);
    COLORREF border = colors->m_clrFrameBorder;
    // With m_bFillAllButtons off, only selected or hovered buttons get a face or frame; the others
    // still get text and, with rounded corners, the blended corners.
    if (m_bFillAllButtons || selected || item->IsHighlighted()) {
        // Unselected buttons become a separator inset three pixels at each end, on the right for
        // top and bottom tabs and on the bottom for side tabs, left out after the last item.
        if (m_bVisualStudio2005Style && !selected) {
            TabRowIndexer* rows = item->GetTabManager()->m_pRowIndexer;
            BOOL last = item->GetIndex() == item->GetTabManager()->GetItemCount() - 1;
            (void)rows;
            if (!last) {
                if (position == 0 || position == 2)
                    VLine(dc, r.right - 1, r.top + 3, r.Height() - 6, border);
                else
                    HLine(dc, r.left + 3, r.bottom - 1, r.Width() - 6, border);
            }
        } else {
            colors->FillPropertyButton(dc, inner, item);
            // A plain frame, grown one more pixel through the turned helper for the selected tab.
            if (m_bRoundedCorners) {
                if (selected) InflateRectByTabPosition(r, 0, 0, 0, 1, position);
                Frame(dc, r, border);
            } else {
                // Unselected tabs draw the line on their page side unless client frame is 2: right
                // for left tabs, top for bottom tabs, left for right tabs, bottom for top tabs.
                if (m_pPaintManager->m_nClientFrame != 2 && !selected) {
                    switch (position) {
                    case 1: VLine(dc, r.right - 1, r.top, r.Height(), border); break;
                    case 2: HLine(dc, r.left, r.top, r.Width(), border); break;
                    case 3: VLine(dc, r.left, r.top, r.Height(), border); break;
                    default: HLine(dc, r.left, r.bottom - 1, r.Width(), border); break;
                    }
                }
                // Grown two pixels through the turned helper, then outlined as a round rectangle
                // with 6 by 6 corner ellipses.
                InflateRectByTabPosition(r, 0, 0, 0, 2, position);
                if (border != kUnset) {
                    CTKPenDC pen(*dc, border);
                    HGDIOBJ oldBrush = ::SelectObject(*dc, ::GetStockObject(NULL_BRUSH));
                    ::RoundRect(*dc, r.left, r.top, r.right, r.bottom, 6, 6);
                    ::SelectObject(*dc, oldBrush);
                }
            }
        }
    }
    ::SelectClipRgn(*dc, hadClip ? saved : nullptr);
    ::DeleteObject(saved);
    // The a pixels take the header's dark face at weight 120 of 255, the b diagonal pixels the
    // border at 180 and the c neighbours the border at 60, each mixed with what GetPixel reads
    // there; they sit on the tab's two outer-edge corners.
    if (m_bRoundedCorners) {
        int L = outer.left, T = outer.top, R = outer.right, B = outer.bottom;
        COLORREF v = colors->m_clrHeaderFace.clrDark;
        struct P {
            int x, y;
        };
        P a[4], b[2], c[4];
        switch (position) {
        case 1:
            a[0] = {L, T + 1}, a[1] = {L + 1, T}, a[2] = {L, B - 2}, a[3] = {L + 1, B - 1};
            b[0] = {L + 1, T + 1}, b[1] = {L + 1, B - 2};
            c[0] = {L + 2, T + 1}, c[1] = {L + 1, T + 2}, c[2] = {L + 2, B - 2}, c[3] = {L + 1, B - 3};
            break;
        case 2:
            a[0] = {L, B - 2}, a[1] = {L + 1, B - 1}, a[2] = {R - 1, B - 2}, a[3] = {R - 2, B - 1};
            b[0] = {L + 1, B - 2}, b[1] = {R - 2, B - 2};
            c[0] = {L + 2, B - 2}, c[1] = {L + 1, B - 3}, c[2] = {R - 3, B - 2}, c[3] = {R - 2, B - 3};
            break;
        case 3:
            a[0] = {R - 1, T + 1}, a[1] = {R - 2, T}, a[2] = {R - 1, B - 2}, a[3] = {R - 2, B - 1};
            b[0] = {R - 2, T + 1}, b[1] = {R - 2, B - 2};
            c[0] = {R - 3, T + 1}, c[1] = {R - 2, T + 2}, c[2] = {R - 3, B - 2}, c[3] = {R - 2, B - 3};
            break;
        default:
            a[0] = {L, T + 1}, a[1] = {L + 1, T}, a[2] = {R - 2, T}, a[3] = {R - 1, T + 1};
            b[0] = {L + 1, T + 1}, b[1] = {R - 2, T + 1};
            c[0] = {L + 2, T + 1}, c[1] = {L + 1, T + 2}, c[2] = {R - 3, T + 1}, c[3] = {R - 2, T + 2};
            break;
        }
        auto blend = [&](const P& p, COLORREF color, int alpha) {
            if (color == kUnset) return;
            dc->SetPixel(p.x, p.y, BlendColors(color, dc->GetPixel(p.x, p.y), alpha / 255.0));
        };
        for (const P& p : a) blend(p, v, 120);
        for (const P& p : b) blend(p, border, 180);
        for (const P& p : c) blend(p, border, 60);
    }
    m_pPaintManager->DrawSingleButtonIconAndText(dc, item, item->GetRect(), TRUE);
}

// ---------------------------------------------------------------------------
// 4: state buttons

CTKTabPaintManager::CAppearanceSetStateButtons::CAppearanceSetStateButtons()
{
    // A bottom margin of 2 and row margin 0 keep rows of state buttons from overlapping.
    m_rcHeaderMargin.SetRect(2, 2, 4, 2);
    m_nRowMargin = 0;
}

CRect CTKTabPaintManager::CAppearanceSetStateButtons::FillClient(CTKTabManager* manager, CDC* dc, CRect rcControl)
{
    return GetHeaderRect(rcControl, manager);
}

void CTKTabPaintManager::CAppearanceSetStateButtons::DrawSingleButton(CDC* dc, CTKTabManagerItem* item)
{
    GetColorSet()->FillStateButton(dc, item->GetRect(), item);
    m_pPaintManager->DrawSingleButtonIconAndText(dc, item, item->GetRect(), TRUE);
}

// ---------------------------------------------------------------------------
// 5: Visual Studio

CTKTabPaintManager::CAppearanceSetVisualStudio::CAppearanceSetVisualStudio()
{
    m_rcHeaderMargin.SetRect(4, 2, 4, 0);
}

// Frame 0 fills the page and edges it with the frame highlight on top and left and the
// selected-text colour on bottom and right; frame 1 draws only the header-side line in one of
// those two colours.
CRect CTKTabPaintManager::CAppearanceSetVisualStudio::FillClient(CTKTabManager* manager, CDC* dc, CRect rcControl)
{
    CColorSet* colors = GetColorSet();
    CRect header = GetHeaderRect(rcControl, manager);
    colors->FillHeader(dc, header, manager);
    CRect page = GetClientRect(rcControl, manager);
    int frame = m_pPaintManager->m_nClientFrame, position = GetPosition();
    if (frame == 0) {
        colors->FillClient(dc, page, manager);
        dc->Draw3dRect(page, colors->m_clrFrameHighlight, colors->m_clrSelectedText);
    } else if (frame == 1) {
        HeaderSideLine(dc, page, position, position <= 1 ? colors->m_clrFrameHighlight : colors->m_clrSelectedText);
    }
    return header;
}

void CTKTabPaintManager::CAppearanceSetVisualStudio::DrawSingleButton(CDC* dc, CTKTabManagerItem* item)
{
    CColorSet* colors = GetColorSet();
    CRect rc = item->GetRect();
    int position = GetPosition();
    // Only the selected tab is filled and bevelled, one pixel deeper through the turned helper;
    // others get a separator just past their far edge, inset two pixels at each end.
    if (item->IsSelected()) {
        colors->FillPropertyButton(dc, rc, item);
        InflateRectByTabPosition(rc, 0, 0, 0, 1, position);
        dc->Draw3dRect(rc, colors->m_clrFrameHighlight, colors->m_clrSelectedText);
    } else if (position == 0 || position == 2) {
        VLine(dc, rc.right, rc.top + 2, rc.Height() - 4, colors->m_clrFrameBorder);
    } else {
        HLine(dc, rc.left + 2, rc.bottom, rc.Width() - 4, colors->m_clrFrameBorder);
    }
    m_pPaintManager->DrawSingleButtonIconAndText(dc, item, item->GetRect(), TRUE);
}

// ---------------------------------------------------------------------------
// 3, 9: slanted Office 2003 and Visual Studio 2005 tabs

CTKTabPaintManager::CAppearanceSetPropertyPage2003::CAppearanceSetPropertyPage2003() : m_bDoubleHighlightedBorder(FALSE)
{
    m_rcHeaderMargin.SetRect(2, 3, 6, 0);
}

CRect CTKTabPaintManager::CAppearanceSetPropertyPage2003::GetHeaderMargin()
{
    CRect margin = m_rcHeaderMargin;
    // The first tab's slant starts up to a thickness before its rectangle, so the header leaves a
    // button height free on the left.
    margin.left += m_nButtonHeight;
    return margin;
}

CRect CTKTabPaintManager::CAppearanceSetPropertyPage2003::GetButtonDrawRect(const CTKTabManagerItem* item)
{
    CRect rc = item->GetRect();
    int position = GetPosition();
    // Reaches back by the full thickness, where the slanted edge begins, and forward two pixels,
    // both through the turned helper.
    int back = position == 0 || position == 2 ? rc.Height() : rc.Width();
    InflateRectByTabPosition(rc, back, 0, 2, 0, position);
    return rc;
}

CRect CTKTabPaintManager::CAppearanceSetPropertyPage2003::FillClient(CTKTabManager* manager, CDC* dc, CRect rcControl)
{
    CColorSet* colors = GetColorSet();
    CRect header = GetHeaderRect(rcControl, manager);
    colors->FillHeader(dc, header, manager);
    CRect page = GetClientRect(rcControl, manager);
    int frame = m_pPaintManager->m_nClientFrame;
    if (frame == 0) {
        colors->FillClient(dc, page, manager);
        Frame(dc, page, colors->m_clrTabSelectedOutline);
    } else if (frame == 1) {
        HeaderSideLine(dc, page, GetPosition(), colors->m_clrTabSelectedOutline);
    }
    return header;
}

void CTKTabPaintManager::CAppearanceSetPropertyPage2003::DrawSingleButton(CDC* dc, CTKTabManagerItem* item)
{
    CColorSet* colors = GetColorSet();
    Turner t{item->GetRect(), GetPosition()};
    int L = 0, T = 0, R = t.Length(), B = t.Thickness(), H = B - T;
    BOOL selected = item->IsSelected();
    // Example, length 80 and thickness 20: the fill runs (79, 19), (79, 2), (4, 2), (-12, 18) in
    // turned coordinates, so the slanted back edge reaches into the previous tab's space.
    POINT fill[] = {t(R - 1, B - 1), t(R - 1, T + 2), t(L + 4, T + 2), t(L + 8 - H, B - 2)};
    // The fill colour is kept for the joining line drawn under a selected tab.
    COLORREF face = FillPolygon(dc, item, fill, 4, FALSE);
    COLORREF outline = selected ? colors->m_clrTabSelectedOutline : colors->m_clrTabOutline;
    COLORREF light = selected ? RGB(255, 255, 255) : static_cast<COLORREF>(colors->m_clrTabInnerLight);
    COLORREF highlight = selected ? RGB(255, 255, 255) : static_cast<COLORREF>(colors->m_clrTabInnerHighlight);
    // A hovered tab with m_bDoubleHighlightedBorder draws all three lines in the button-frame dark
    // colour.
    if (item->IsHighlighted() && m_bDoubleHighlightedBorder)
        outline = light = highlight = colors->m_clrButtonSelectedFrame.clrDark;
    POINT out[] = {t(R, B - 2), t(R, T + 2), t(R - 2, T), t(L + 7, T), t(L + 2, T + 2), t(L + 6 - H, B - 2), t(L + 4 - H, B - 2)};
    DrawPolyLine(dc, out, 7, outline);
    POINT in1[] = {t(R - 1, B - 2), t(R - 1, T + 2), t(R - 3, T)};
    DrawPolyLine(dc, in1, 3, light);
    POINT in2[] = {t(R - 3, T + 1), t(L + 6, T + 1), t(L + 1, T + 4), t(L + 6 - H, B - 1)};
    DrawPolyLine(dc, in2, 4, highlight);
    if (selected) {
        // From a = 5 - H to R + 1 along the inner edge; with R 80 and H 20 that is -15 to 81, and
        // Line leaves out the end pixel.
        POINT a = t(L + 5 - H, B - 1), b = t(L + 5 - H + (R - L + H - 4), B - 1);
        Line(dc, a.x, a.y, b.x, b.y, face);
    }
    m_pPaintManager->DrawSingleButtonIconAndText(dc, item, item->GetRect(), TRUE);
}

CTKTabPaintManager::CAppearanceSetVisualStudio2005::CAppearanceSetVisualStudio2005()
{
    m_bButtonsReverseZOrder = TRUE;
}

CRect CTKTabPaintManager::CAppearanceSetVisualStudio2005::GetHeaderMargin()
{
    CRect margin = m_rcHeaderMargin;
    margin.left += m_nButtonHeight / 2;
    return margin;
}

CRect CTKTabPaintManager::CAppearanceSetVisualStudio2005::GetButtonDrawRect(const CTKTabManagerItem* item)
{
    CRect rc = item->GetRect();
    int position = GetPosition();
    int half = (position == 0 || position == 2 ? rc.Height() : rc.Width()) / 2;
    InflateRectByTabPosition(rc, half, 0, half, 0, position);
    return rc;
}

void CTKTabPaintManager::CAppearanceSetVisualStudio2005::DrawSingleButton(CDC* dc, CTKTabManagerItem* item)
{
    CColorSet* colors = GetColorSet();
    Turner t{item->GetRect(), GetPosition()};
    int L = 0, R = t.Length(), B = t.Thickness();
    // U is 0 for even thickness and 1 for odd: thickness 21 gives half 10 and U 1, so the top edge
    // sits one pixel in.
    int half = B / 2;
    int U = B - 2 * half;
    BOOL selected = item->IsSelected();
    // The shape overhangs by half - 4 at each end; the outline follows the same eight points as
    // the fill.
    POINT shape[] = {t(R + half - 4, B - 1), t(R - 1, U + 5), t(R - 5, U + 1), t(R - 8, U),
                     t(L + 8, U),            t(L + 5, U + 1), t(L + 2, U + 4), t(L + 4 - half, B)};
    FillPolygon(dc, item, shape, 8, FALSE);
    DrawPolyLine(dc, shape, 8, selected ? colors->m_clrTabSelectedOutline : colors->m_clrTabOutline);
    COLORREF light = selected ? RGB(255, 255, 255) : static_cast<COLORREF>(colors->m_clrTabInnerLight);
    COLORREF highlight = selected ? RGB(255, 255, 255) : static_cast<COLORREF>(colors->m_clrTabInnerHighlight);
    POINT in1[] = {t(R + half - 5, B - 1), t(R - 2, U + 5), t(R - 5, U + 2), t(R - 8, U + 1)};
    DrawPolyLine(dc, in1, 4, light);
    POINT in2[] = {t(R - 7, U + 1), t(L + 8, U + 1), t(L + 5, U + 2), t(L + 3, U + 4), t(L + 5 - half, B)};
    DrawPolyLine(dc, in2, 5, highlight);
    m_pPaintManager->DrawSingleButtonIconAndText(dc, item, item->GetRect(), TRUE);
}

// ---------------------------------------------------------------------------
// 7: Excel trapezoids

CTKTabPaintManager::CAppearanceSetExcel::CAppearanceSetExcel()
{
    m_rcHeaderMargin.SetRect(2, 3, 2, 0);
}

CRect CTKTabPaintManager::CAppearanceSetExcel::GetHeaderMargin()
{
    CRect margin = m_rcHeaderMargin;
    margin.left += m_nButtonHeight / 2;
    margin.right += m_nButtonHeight / 2;
    return margin;
}

CRect CTKTabPaintManager::CAppearanceSetExcel::GetButtonDrawRect(const CTKTabManagerItem* item)
{
    CRect rc = item->GetRect();
    int position = GetPosition();
    int half = (position == 0 || position == 2 ? rc.Height() : rc.Width()) / 2;
    InflateRectByTabPosition(rc, half, 0, half, 0, position);
    return rc;
}

void CTKTabPaintManager::CAppearanceSetExcel::DrawSingleButton(CDC* dc, CTKTabManagerItem* item)
{
    CColorSet* colors = GetColorSet();
    int position = GetPosition();
    Turner t{item->GetRect(), position};
    // Example, thickness 21: B 20, shift 5, f 10, so the trapezoid runs (-5, 20), (5, 0), (len -
    // 5, 0), (len + 5, 20), moved five pixels back along the row.
    int B = t.Thickness() - 1;
    int shift = B / 4;
    int L = -shift, T = 0, R = t.Length() - shift;
    int f = B / 2;
    BOOL selected = item->IsSelected();
    // Edge colours come from entries 0 to 5 of the selected or normal array.
    const CTKPaintManagerColor* edges = selected ? colors->m_csExcelSelected : colors->m_csExcelNormal;
    POINT shape[] = {t(L, B), t(L + f, B - 2 * f), t(R, B - 2 * f), t(R + f, B)};
    COLORREF face = FillPolygon(dc, item, shape, 4, FALSE);
    BOOL bottom = position == 2;
    auto seg = [&](int x1, int y1, int x2, int y2, COLORREF color) {
        POINT a = t(x1, y1), b = t(x2, y2);
        Line(dc, a.x, a.y, b.x, b.y, color);
    };
    // Bottom tabs take the top-edge colours from entries 1 and 5 instead of 0 and 3.
    COLORREF outerFar = bottom ? edges[1] : edges[0], innerFar = bottom ? edges[5] : edges[3];
    seg(L, B - 1, L + f, T, edges[0]);
    seg(L + f, T, R, T, outerFar);
    seg(L + 1, B - 1, L + f + 1, T, edges[3]);
    seg(L + f, T + 1, R, T + 1, innerFar);
    seg(R - 1, T, R + f - 1, B, edges[4]);
    seg(R, T, R + f, B, edges[2]);
    // A selected tab covers its page-side row with the fill colour across the whole shape.
    if (selected) seg(L, B, R + f, B, face);
    m_pPaintManager->DrawSingleButtonIconAndText(dc, item, item->GetRect(), TRUE);
}

// ---------------------------------------------------------------------------
// 8: Visio stacked buttons

CTKTabPaintManager::CAppearanceSetVisio::CAppearanceSetVisio()
{
    m_rcHeaderMargin.SetRect(0, 0, 0, 0);
}

CRect CTKTabPaintManager::CAppearanceSetVisio::GetHeaderRect(CRect, CTKTabManager*)
{
    return CRect(0, 0, 0, 0);
}

void CTKTabPaintManager::CAppearanceSetVisio::RepositionTabControl(CTKTabManager* manager, CDC* dc, CRect rc)
{
    rc.DeflateRect(m_pPaintManager->m_rcControlMargin);
    int h = GetButtonHeight(manager);
    int count = manager->GetItemCount();
    int left = rc.left + (m_pPaintManager->m_nClientFrame != 2 ? 1 : 0);
    int y = rc.top + 1;
    int selected = manager->GetCurSel();
    for (int i = 0; i < count; ++i) {
        CTKTabManagerItem* item = manager->GetItem(i);
        // Hidden items get zero length but still take a slot h tall.
        item->m_nLength = item->m_nContentLength = item->IsVisible() ? GetButtonLength(dc, item) : 0;
        // Items after the selected one are pushed to the bottom, leaving its page between.
        // Example: top 0, bottom 300, h 20, five items, selected 1: items 0 and 1 at y 1 and 21,
        // then max(300 - 60, 41 + 20) = 240, clamped to 41..299, puts items 2 to 4 at 240, 260 and
        // 280.
        if (selected >= 0 && i == selected + 1) {
            int after = count - i;
            int selectedBottom = y;
            int next = std::max(static_cast<int>(rc.bottom) - after * h, selectedBottom + h);
            next = std::max(std::min(next, static_cast<int>(rc.bottom) - 1), selectedBottom);
            y = next;
        }
        item->SetRect(CRect(left, y, rc.right, y + h));
        y += h;
    }
    // Navigate buttons get empty rectangles, so they take no space.
    for (INT_PTR i = 0; i < manager->GetNavigateButtons().GetSize(); ++i)
        manager->GetNavigateButtons()[i]->SetRect(CRect(0, 0, 0, 0));
}

CRect CTKTabPaintManager::CAppearanceSetVisio::GetClientRect(CRect rc, CTKTabManager* manager)
{
    // Reads the item rectangles that RepositionTabControl set, so layout must run first.
    int h = GetButtonHeight(manager);
    CTKTabManagerItem* selected = manager->GetSelectedItem();
    int frame = m_pPaintManager->m_nClientFrame;
    CRect page = rc;
    if (selected) {
        page.top = selected->GetRect().bottom;
        CTKTabManagerItem* next = manager->GetItem(selected->GetIndex() + 1);
        // The page runs to the next item's top but keeps at least h; after the last item it runs
        // to the bottom, less one pixel when framed. Without a selection it is the whole rectangle
        // before the side deflation.
        if (next) {
            page.bottom = std::max(next->GetRect().top, page.top + h);
        } else if (frame != 2) {
            page.bottom -= 1;
        }
    }
    // Framed pages lose one pixel on each side for the outline.
    if (frame != 2) page.DeflateRect(1, 0);
    return page;
}

void CTKTabPaintManager::CAppearanceSetVisio::AdjustClientRect(CTKTabManager* manager, CRect& rc)
{
    // Unlike the base, no extra room is taken for the frame.
    rc.DeflateRect(m_pPaintManager->m_rcControlMargin);
    rc = GetClientRect(rc, manager);
    rc.DeflateRect(GetClientMargin());
}

void CTKTabPaintManager::CAppearanceSetVisio::DrawTabControl(CTKTabManager* manager, CDC* dc, CRect rc)
{
    CColorSet* colors = GetColorSet();
    dc->FillSolidRect(rc, colors->m_clrControlFace);
    rc.DeflateRect(m_pPaintManager->m_rcControlMargin);
    int saved = dc->SaveDC();
    dc->IntersectClipRect(rc);
    // Client frame 2 draws only the top line, and only when there are items; other frames draw a
    // full outline.
    if (m_pPaintManager->m_nClientFrame == 2) {
        if (manager->GetItemCount() > 0) HLine(dc, rc.left, rc.top, rc.Width(), colors->m_clrFrameBorder);
    } else {
        Frame(dc, rc, colors->m_clrFrameBorder);
    }
    CRect clip;
    dc->GetClipBox(clip);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    // Buttons are painted last to first, skipping hidden ones and any outside the clip box.
    for (int i = manager->GetItemCount() - 1; i >= 0; --i) {
        CTKTabManagerItem* item = manager->GetItem(i);
        CRect meet;
        if (item->IsVisible() && meet.IntersectRect(item->GetRect(), clip)) DrawSingleButton(dc, item);
    }
    dc->SetBkMode(oldMode);
    dc->RestoreDC(saved);
}

void CTKTabPaintManager::CAppearanceSetVisio::DrawSingleButton(CDC* dc, CTKTabManagerItem* item)
{
    CColorSet* colors = GetColorSet();
    CRect rc = item->GetRect();
    colors->FillPropertyButton(dc, rc, item);
    dc->Draw3dRect(rc, colors->m_clrBtnHighlight, colors->m_clrFrameBorder);
    COLORREF grip = GetColorManager()->GetColor(38);
    // Grip lines every second pixel in a three-pixel column seven from the right, from top + 4 up
    // to bottom - 4: a 20-pixel button gets six lines.
    for (int y = rc.top + 4; y < rc.bottom - 4; y += 2) HLine(dc, rc.right - 7, y, 3, grip);
    CRect content = rc;
    content.right -= 7;
    m_pPaintManager->DrawSingleButtonIconAndText(dc, item, content, TRUE);
}

// ---------------------------------------------------------------------------
// 10, 11: tabs painted from theme pictures

CTKTabPaintManager::CAppearanceSetPropertyPage2007::CAppearanceSetPropertyPage2007()
{
    m_rcHeaderMargin.SetRect(4, 1, 0, 0);
}

CRect CTKTabPaintManager::CAppearanceSetPropertyPage2007::FillClient(CTKTabManager* manager, CDC* dc, CRect rcControl)
{
    CRect header = GetHeaderRect(rcControl, manager);
    // Without theme pictures the header rectangle comes back unpainted.
    if (!GetResourceImages()->IsIniLoaded()) return header;
    CColorSet* colors = GetColorSet();
    dc->FillSolidRect(header, colors->m_clrHeaderFace.clrLight);
    CRect page = GetClientRect(rcControl, manager);
    int frame = m_pPaintManager->m_nClientFrame;
    if (frame == 0) {
        // A missing page picture falls back to the ribbon groups picture; with neither, the page
        // stays unpainted. Source 0 of 1 is drawn with 8-pixel margins on every side.
        CTKResourceImage* image = ThemeImage(L"TABCONTROLPAGE");
        if (!image) image = ThemeImage(L"RIBBONGROUPS");
        if (image) image->DrawImage(dc, page, image->GetSource(0, 1), CRect(8, 8, 8, 8));
    } else if (frame == 1) {
        HeaderSideLine(dc, page, GetPosition(), colors->m_clrBtnShadow);
    }
    return header;
}

void CTKTabPaintManager::CAppearanceSetPropertyPage2007::DrawText(CDC* dc, CTKTabManager* manager, const CString& text,
                                                                 LPRECT rc, UINT format)
{
    // Without theme pictures this look draws nothing at all.
    if (GetResourceImages()->IsIniLoaded()) CAppearanceSet::DrawText(dc, manager, text, rc, format);
}

void CTKTabPaintManager::CAppearanceSetPropertyPage2007::DrawSingleButton(CDC* dc, CTKTabManagerItem* item)
{
    // Without theme pictures nothing at all is drawn, not even the text.
    if (!GetResourceImages()->IsIniLoaded()) return;
    CRect rc = item->GetRect();
    if (item->IsSelected() || item->IsHighlighted()) DrawImageState(dc, item, rc);
    m_pPaintManager->DrawSingleButtonIconAndText(dc, item, rc, TRUE);
}

void CTKTabPaintManager::CAppearanceSetPropertyPage2007::DrawImageState(CDC* dc, CTKTabManagerItem* item, CRect rc)
{
    CTKResourceImage* image = ThemeImage(L"RIBBONTAB");
    if (!image) return;
    CTKTabManager* manager = item->GetTabManager();
    int frame;
    // One of six frames: selected with focus cue 5, selected and hovered 4, selected 3, pressed 2,
    // hovered 1, otherwise 0; pressed is not checked once selected.
    if (item->IsSelected() && manager->IsFocusCueVisible())
        frame = 5;
    else if (item->IsSelected())
        frame = item->IsHighlighted() ? 4 : 3;
    else
        frame = item->IsPressed() ? 2 : item->IsHighlighted() ? 1 : 0;
    image->DrawImageTransparent(dc, rc, image->GetSource(frame, 6), CRect(5, 5, 5, 5), RGB(255, 0, 255));
}

void CTKTabPaintManager::CAppearanceSetPropertyPageAccess2007::RefreshMetrics()
{
    CAppearanceSet::RefreshMetrics();
    m_nButtonHeight = std::max(m_nButtonHeight, 24);
}

CRect CTKTabPaintManager::CAppearanceSetPropertyPageAccess2007::GetHeaderMargin()
{
    CRect margin = m_rcHeaderMargin;
    margin.right += m_nButtonHeight / 2;
    return margin;
}

CRect CTKTabPaintManager::CAppearanceSetPropertyPageAccess2007::GetButtonDrawRect(const CTKTabManagerItem* item)
{
    CRect rc = item->GetRect();
    InflateRectByTabPosition(rc, 0, 0, m_nButtonHeight / 2, 0, GetPosition());
    return rc;
}

CRect CTKTabPaintManager::CAppearanceSetPropertyPageAccess2007::FillClient(CTKTabManager* manager, CDC* dc,
                                                                         CRect rcControl)
{
    CRect header = GetHeaderRect(rcControl, manager);
    // Nothing is painted without theme pictures; otherwise the page is framed as in the flat look.
    if (!GetResourceImages()->IsIniLoaded()) return header;
    CColorSet* colors = GetColorSet();
    colors->FillHeader(dc, header, manager);
    CRect page = GetClientRect(rcControl, manager);
    int frame = m_pPaintManager->m_nClientFrame;
    if (frame == 0) {
        colors->FillClient(dc, page, manager);
        Frame(dc, page, colors->m_clrFrameBorder);
    } else if (frame == 1) {
        HeaderSideLine(dc, page, GetPosition(), colors->m_clrFrameBorder);
    }
    return header;
}

void CTKTabPaintManager::CAppearanceSetPropertyPageAccess2007::DrawSingleButton(CDC* dc, CTKTabManagerItem* item)
{
    if (!GetResourceImages()->IsIniLoaded()) return;
    CRect rc = item->GetRect();
    // The picture's rectangle reaches half a button height less one further, while icon and text
    // keep the item's own rectangle.
    InflateRectByTabPosition(rc, 0, 0, m_nButtonHeight / 2 - 1, 0, GetPosition());
    if (item->IsSelected() || item->IsHighlighted()) DrawImageState(dc, item, rc);
    m_pPaintManager->DrawSingleButtonIconAndText(dc, item, item->GetRect(), TRUE);
}

void CTKTabPaintManager::CAppearanceSetPropertyPageAccess2007::DrawImageState(CDC* dc, CTKTabManagerItem* item, CRect rc)
{
    CTKResourceImage* image = ThemeImage(L"ACCESSTAB");
    if (!image) return;
    // Four frames: selected and hovered 3, selected 2, hovered 1, otherwise 0, drawn with margins
    // 5, 10, 22 and 10.
    int frame = item->IsSelected() ? (item->IsHighlighted() ? 3 : 2) : (item->IsHighlighted() ? 1 : 0);
    image->DrawImageTransparent(dc, rc, image->GetSource(frame, 4), CRect(5, 10, 22, 10), RGB(255, 0, 255));
}
