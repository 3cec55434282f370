/*
 * Draws the map of found partitions on one device. A frame holds the title, device data and font,
 * and hosts a scrolling block window. The block owns the view, which packs partition rows into
 * lanes. A row joins the first lane whose rows it does not overlap, or else starts a new lane. Its
 * tile spans its sector range in proportion to the lane's total. The view reads and writes the
 * block's selection, font and scroll fields. The block paints in content coordinates (client
 * coordinates plus scroll position). A click selects a tile and sends WM_PARTITION_LAYOUT_SELECTED
 * with the item to the frame's owner or parent.
 */
#include "ui/controls/PartitionLayoutMap.h"

#include <gdiplus.h>

#include <algorithm>
#include <cmath>

#include "toolkit/common/DrawHelpers.h"
#include "ui/Fonts.h"
#include "ui/LocalizedText.h"
#include "ui/PngResource.h"
#include "ui/TextFormat.h"
#include "ui/save/VolumeText.h"

using namespace Gdiplus;

namespace {

enum : UINT {
    kDiskCaption = 179,       // "Disk %d"
    kDriveCaption = 180,      // "Drive %c:"
    kSizeCaption = 181,       // "Size: "
    kRank = 319,              // "Rank: %.2f%%"
    kDiskTitle = 320,         // "Partitions layout on the disk \"%s\":"
    kPartitionTitle = 321,    // "Partitions layout on the partition \"%s\":"
    kPartitionIcon = 210,
};

// Pixels per scroll-bar line and per wheel line.
const int kLineStep = 10;

Color Grey(BYTE g) { return Color(255, g, g, g); }
Color Rgb(BYTE r, BYTE g, BYTE b) { return Color(255, r, g, b); }

// A rounded rectangle whose corners are quarters of a d by d ellipse.
void RoundedPath(GraphicsPath& path, REAL x, REAL y, REAL w, REAL h, REAL d)
{
    // The diameter is kept within the width and height and at least 1. A 6-wide tile asking for 10
    // gets 6.
    d = std::max<REAL>(std::min({d, w, h}), 1);
    path.AddArc(x, y, d, d, 180, 90);
    path.AddArc(x + w - d, y, d, d, 270, 90);
    path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
    path.AddArc(x, y + h - d, d, d, 90, 90);
    path.CloseFigure();
}

void Line(Graphics& g, const Color& c, REAL x0, REAL y0, REAL x1, REAL y1)
{
    Pen pen(c, 1);
    g.DrawLine(&pen, x0, y0, x1, y1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Items and lanes

bool PartitionLayoutItem::Matches(const FoundPartitionRow& entry) const
{
    // Items are matched by start, end, kind and score; rows equal in all four match the same item.
    return row.start == entry.start && row.end == entry.end && row.kind == entry.kind && row.score == entry.score;
}

void PartitionLayoutItem::Place(const CRect& lane, uint64_t total)
{
    const int width = std::max(lane.Width(), 0);
    // Positions past the total (or a total not set yet) are kept at the
    // lane's right edge, never beyond.
    auto at = [&](uint64_t sector) -> int {
        // With no total, every tile sits at the lane's left edge.
        if (total == 0) return 0;
        // A 400-wide lane with a total of 1000 puts sector 250 at 0.25 * 400 = 100.
        const double share = static_cast<double>(std::min(sector, total)) / static_cast<double>(total);
        return static_cast<int>(std::trunc(share * width));
    };
    int x0 = lane.left + at(row.start);
    int x1 = lane.left + at(std::max(row.end, row.start));
    // A start at or past the total would land on the right edge, outside the lane; it moves 1
    // pixel in.
    if (width > 0 && x0 >= lane.right) x0 = lane.right - 1;
    // Every tile is at least 1 pixel wide, even for an empty or reversed range.
    if (x1 <= x0) x1 = x0 + 1;
    tile = CRect(x0, lane.top, x1, lane.bottom);
    // Tiles wider than 3 pixels get a 1-pixel gap on each side; every tile is 3 pixels shorter at
    // the top and bottom.
    if (x1 - x0 > 3) tile.DeflateRect(1, 0);
    tile.DeflateRect(0, 3);
}

PartitionLayoutRow::~PartitionLayoutRow()
{
    for (PartitionLayoutItem* item : items) delete item;
}

bool PartitionLayoutRow::Accepts(const FoundPartitionRow& entry) const
{
    for (const PartitionLayoutItem* item : items)
        if (entry.end > item->row.start && entry.start < item->row.end) return false;
    return true;
}

// ---------------------------------------------------------------------------
// The lane layout

CPartitionLayoutView::CPartitionLayoutView(CDiskBlock* block)
    : m_laneArea(0, 0, 0, LaneHeight), m_block(block), m_total(0), m_icon(nullptr)
{
    m_icon = static_cast<HICON>(
        ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kPartitionIcon), IMAGE_ICON, 16, 16, 0));
}

CPartitionLayoutView::~CPartitionLayoutView()
{
    RemoveAllBlocks();
    if (m_icon) ::DestroyIcon(m_icon);
}

void CPartitionLayoutView::AddPartition(const FoundPartitionRow& entry)
{
    // The item is owned by the lane it joins.
    auto* item = new PartitionLayoutItem{entry, CRect(), m_icon, m_block};
    for (PartitionLayoutRow* lane : m_lanes)
        if (lane->Accepts(entry)) {
            lane->items.push_back(item);
            // Joining an existing lane changes no lane's geometry, so only this item is placed.
            item->Place(lane->rect, lane->total);
            if (m_block->GetSafeHwnd()) m_block->Invalidate(FALSE);
            return;
        }
    // A new lane starts with the view's current total.
    auto* lane = new PartitionLayoutRow{CRect(), {item}, m_total, m_icon, m_block};
    m_lanes.push_back(lane);
    // Relayout gives the new lane its rectangle below the others and grows the lane area.
    Relayout();
}

void CPartitionLayoutView::RemovePartition(const FoundPartitionRow& entry)
{
    // Removes the first matching item of each lane. When a removal empties a lane, the lane is
    // dropped, the rest are laid out again and the search ends.
    for (size_t k = 0; k < m_lanes.size(); ++k) {
        PartitionLayoutRow* lane = m_lanes[k];
        auto it = std::find_if(lane->items.begin(), lane->items.end(),
                               [&](const PartitionLayoutItem* i) { return i->Matches(entry); });
        if (it == lane->items.end()) continue;
        // The selection is cleared first, so the block never points to a freed item.
        if (m_block->m_selected == *it) m_block->m_selected = nullptr;
        delete *it;
        lane->items.erase(it);
        if (lane->items.empty()) {
            delete lane;
            m_lanes.erase(m_lanes.begin() + static_cast<std::ptrdiff_t>(k));
            Relayout();
            return;
        }
        if (m_block->GetSafeHwnd()) m_block->Invalidate(FALSE);
    }
}

PartitionLayoutItem* CPartitionLayoutView::FindPartition(const FoundPartitionRow& entry) const
{
    for (PartitionLayoutRow* lane : m_lanes)
        for (PartitionLayoutItem* item : lane->items)
            if (item->Matches(entry)) return item;
    return nullptr;
}

void CPartitionLayoutView::RemoveAllBlocks()
{
    // The selection is cleared before any item is freed.
    if (m_block) m_block->m_selected = nullptr;
    // Each lane's destructor frees its items.
    for (PartitionLayoutRow* lane : m_lanes) delete lane;
    m_lanes.clear();
}

void CPartitionLayoutView::Relayout()
{
    for (size_t k = 0; k < m_lanes.size(); ++k) {
        PartitionLayoutRow* lane = m_lanes[k];
        // Lane k lies LaneHeight * k below the top of the area.
        const int top = m_laneArea.top + LaneHeight * static_cast<int>(k);
        lane->rect = CRect(m_laneArea.left, top, m_laneArea.right, top + LaneHeight);
        for (PartitionLayoutItem* item : lane->items) item->Place(lane->rect, lane->total);
    }
    // The area stays at least one lane high even with no lanes, so the background keeps its size.
    m_laneArea.bottom = m_laneArea.top + LaneHeight * std::max<int>(1, static_cast<int>(m_lanes.size()));
    UpdateScrollBar();
    if (m_block->GetSafeHwnd()) m_block->Invalidate(FALSE);
}

PartitionLayoutItem* CPartitionLayoutView::HitTest(CPoint point) const
{
    for (PartitionLayoutRow* lane : m_lanes) {
        // The first lane containing the point decides; a point between its tiles hits nothing.
        if (!lane->rect.PtInRect(point)) continue;
        for (PartitionLayoutItem* item : lane->items)
            if (item->tile.PtInRect(point)) return item;
        return nullptr;
    }
    return nullptr;
}

void CPartitionLayoutView::UpdateScrollBar()
{
    if (!m_block->GetSafeHwnd()) return;
    CRect client;
    m_block->GetClientRect(&client);
    // The scroll range is the lane area plus 29 pixels; m_scrollMax keeps it for the wheel.
    const int maximum = m_laneArea.Height() + 29;
    m_block->m_scrollMax = maximum;
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = maximum;
    si.nPage = static_cast<UINT>(std::max(client.Height(), 0));
    const bool show = client.Height() < maximum;
    // Returns to the top before hiding the bar, so no hidden offset remains.
    if (!show && m_block->m_scrollPos) m_block->ScrollTo(0);
    ::SetScrollInfo(m_block->m_hWnd, SB_VERT, &si, TRUE);
    ::ShowScrollBar(m_block->m_hWnd, SB_VERT, show);
    m_block->m_scrollShown = show;
    if (show) {
        // With a maximum of 229 and a 150-high client, the position may go up to 80.
        const int limit = std::max(0, maximum - client.Height() + 1);
        if (m_block->m_scrollPos > limit) m_block->ScrollTo(limit);
    }
}

void CPartitionLayoutView::Paint(CDC* dc)
{
    CPartitionLayoutFrame* frame = m_block->m_owner;
    const CRect r = m_block->ContentRect();
    HDC hdc = dc->GetSafeHdc();
    ::SetBkMode(hdc, TRANSPARENT);
    if (frame) {
        HGDIOBJ old = ::SelectObject(hdc, frame->GetFont().GetSafeHandle());
        // The title takes the top 25 pixels from x 4, above the rounded background.
        CRect title(4, 0, r.right, 25);
        ::DrawTextW(hdc, frame->GetTitle(), -1, &title, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS);
        ::SelectObject(hdc, old);
    }
    {
        Graphics g(hdc);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        GraphicsPath outline;
        RoundedPath(outline, REAL(r.left), REAL(r.top), REAL(r.Width()), REAL(r.Height()), 10);
        LinearGradientBrush back(Point(0, 0), Point(0, INT(std::max<LONG>(r.bottom - 1, 1))), Grey(200), Rgb(223, 223, 233));
        g.FillPath(&back, &outline);
        Pen border(Grey(183), 1);
        g.DrawPath(&border, &outline);
        if (m_block->m_diskPicture)
            g.DrawImage(m_block->m_diskPicture, INT(r.left + 6), INT(r.top + 3), static_cast<INT>(m_block->m_diskPicture->GetWidth()),
                        static_cast<INT>(m_block->m_diskPicture->GetHeight()));
        // The gradient's end points stay at least one pixel apart, even for a very short area.
        LinearGradientBrush sep(Point(0, INT(r.top + 3)), Point(0, INT(std::max<LONG>(r.bottom - 3, r.top + 4))), Grey(190), Grey(213));
        Pen separator(&sep, 1);
        // A 1-pixel separator is drawn just left of the lane area.
        g.DrawLine(&separator, INT(m_laneArea.left - 1), INT(r.top + 3), INT(m_laneArea.left - 1), INT(r.bottom - 3));
    }
    if (frame) {
        CString caption;
        // Kind 0 shows a disk number and kind 2 a drive letter held in m_deviceNumber; other kinds
        // show no caption.
        if (frame->m_deviceKind == 0)
            caption.Format(ResText(kDiskCaption), frame->m_deviceNumber);
        else if (frame->m_deviceKind == 2)
            caption.Format(ResText(kDriveCaption), static_cast<wchar_t>(frame->m_deviceNumber));
        if (!caption.IsEmpty()) {
            HGDIOBJ old = ::SelectObject(hdc, m_block->m_font.GetSafeHandle());
            ::TextOutW(hdc, r.left + 35, r.top + 7, caption, caption.GetLength());
            ::SelectObject(hdc, old);
        }
        // The device size counts 512-byte sectors.
        CString size = ResText(kSizeCaption) + FormatByteSize(static_cast<int64_t>(frame->m_deviceSectors * 512));
        HGDIOBJ old = ::SelectObject(hdc, frame->GetFont().GetSafeHandle());
        ::TextOutW(hdc, r.left + 6, r.top + 30, size, size.GetLength());
        ::SelectObject(hdc, old);
    }
    // Tiles are drawn last, over the background; the one equal to the block's m_selected is
    // highlighted.
    for (PartitionLayoutRow* lane : m_lanes)
        for (PartitionLayoutItem* item : lane->items) DrawTile(dc, *item, item == m_block->m_selected);
}

void CPartitionLayoutView::DrawTile(CDC* dc, const PartitionLayoutItem& item, bool selected)
{
    HDC hdc = dc->GetSafeHdc();
    const int x = item.tile.left, y = item.tile.top, w = item.tile.Width(), h = item.tile.Height();
    // The inner area is inset 2 pixels from the tile; the 12-high bar is inset 3 pixels more.
    const REAL ix = REAL(x + 2), iy = REAL(y + 2), iw = REAL(w - 4), ih = REAL(h - 4);
    const REAL bx = ix + 3, by = iy + 3, bw = iw - 6, bh = 12;
    {
        Graphics g(hdc);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        // A zero width is raised to 1 so the path stays valid.
        const int ow = std::max(w, 1);
        GraphicsPath outer;
        // The corner diameter is at most 10, and less on narrow tiles.
        RoundedPath(outer, REAL(x), REAL(y), REAL(ow), REAL(h), REAL(std::min(ow, 10)));
        LinearGradientBrush outerFill(Point(0, y), Point(0, y + std::max(h, 1)), Grey(243), Grey(255));
        g.FillPath(&outerFill, &outer);
        Pen outerPen(selected ? Rgb(207, 148, 22) : Grey(192), 1);
        g.DrawPath(&outerPen, &outer);

        if (iw > 0 && ih > 0) {
            GraphicsPath inner;
            RoundedPath(inner, ix, iy, iw, ih, 8);
            LinearGradientBrush innerFill(PointF(0, iy), PointF(0, iy + ih + 2), Grey(210), Grey(252));
            // A selected tile gets a gold inner gradient; others get a three-stop grey one.
            if (selected) {
                innerFill.SetLinearColors(Rgb(231, 207, 121), Rgb(251, 228, 157));
            } else {
                Color colours[3] = {Grey(210), Grey(243), Grey(252)};
                REAL stops[3] = {0, 0.33f, 1};
                innerFill.SetInterpolationColors(colours, stops, 3);
            }
            g.FillPath(&innerFill, &inner);
            Pen innerPen(&innerFill, 1);
            g.DrawPath(&innerPen, &inner);
        }
        // The top line needs a tile wider than 12 pixels; the bar needs w - 10 > 4, that is, wider
        // than 14.
        if (iw > 8) {
            Line(g, Grey(196), ix + 4, iy, ix + iw - 4, iy);
            if (bw > 4) {
                GraphicsPath bar;
                RoundedPath(bar, bx, by, bw, bh, 4);
                LinearGradientBrush barFill(PointF(0, by), PointF(0, by + bh), Rgb(171, 225, 159), Rgb(187, 248, 192));
                g.FillPath(&barFill, &bar);
                Pen barPen(Rgb(110, 188, 72), 1);
                g.DrawPath(&barPen, &bar);
                Line(g, Rgb(224, 246, 219), bx + 2, by + 1, bx + bw - 2, by + 1);
                Line(g, Rgb(208, 250, 213), bx + 2, by + bh - 1, bx + bw - 2, by + bh - 1);
                Line(g, Grey(188), bx + 2, by + bh + 1, bx + bw - 2, by + bh + 1);
                LinearGradientBrush filled(PointF(0, by + 1), PointF(0, by + bh - 1), Rgb(128, 213, 114), Rgb(74, 176, 64));
                // The fill is drawn without antialiasing so its edges fall on whole pixels.
                g.SetSmoothingMode(SmoothingModeNone);
                g.FillRectangle(&filled, bx + 1, by + 1, bw - 1, bh - 2);
                Line(g, Rgb(131, 196, 122), bx + 1, by + bh - 1, bx + bw, by + bh - 1);
            }
        }
    }
    // Name (up to its last space), size and file system, rank.
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, RGB(90, 90, 90));
    const std::wstring name(item.row.name);
    // The name is shown up to its last space, so "Data 1" shows "Data" and a name with no space
    // shows nothing.
    const size_t space = name.rfind(L' ');
    const std::wstring shown = space == std::wstring::npos ? std::wstring() : name.substr(0, space);
    // Three text lines, each 14 high and 15 apart, start 15 pixels below the bar's top.
    CRect line(static_cast<int>(bx), static_cast<int>(by) + 15, static_cast<int>(bx + bw), static_cast<int>(by) + 29);
    HGDIOBJ old = ::SelectObject(hdc, m_block->m_font.GetSafeHandle());
    ::DrawTextW(hdc, shown.c_str(), -1, &line, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The name uses the block's bold font; the size and rank use the frame's font when there is a
    // frame.
    if (CPartitionLayoutFrame* frame = m_block->m_owner) ::SelectObject(hdc, frame->GetFont().GetSafeHandle());
    // A range whose end is not past its start counts as 0 bytes.
    const uint64_t sectors = item.row.end > item.row.start ? item.row.end - item.row.start : 0;
    CString size = FormatByteSize(static_cast<int64_t>(sectors * 512)) + L", " +
                   CString(FileSystemKindName(item.row.kind).c_str());
    line.OffsetRect(0, 15);
    ::DrawTextW(hdc, size, -1, &line, DT_SINGLELINE | DT_NOPREFIX);
    CString rank;
    // The score is a fraction: 0.875 gives 87.50.
    rank.Format(ResText(kRank), item.row.score * 100.0);
    line.OffsetRect(0, 15);
    ::DrawTextW(hdc, rank, -1, &line, DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(hdc, old);
}

// ---------------------------------------------------------------------------
// The block

BEGIN_MESSAGE_MAP(CDiskBlock, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CDiskBlock::CDiskBlock()
    : m_owner(nullptr),
      m_view(this),
      m_selected(nullptr),
      m_diskPicture(LoadPngBitmap(L"diskicon.png")),
      m_scrollPos(0),
      m_scrollMax(0),
      m_scrollShown(false)
{
    // Weight 600 for device captions and tile names.
    m_font.Attach(CreateFontByHeight(11, L"Tahoma", 600));
}

CDiskBlock::~CDiskBlock()
{
    // Lanes, items and the selection go before the picture is deleted.
    m_view.RemoveAllBlocks();
    delete m_diskPicture;
}

CRect CDiskBlock::ContentRect()
{
    CRect r;
    GetClientRect(&r);
    r.left += MarginLeft;
    r.top += MarginTop;
    r.right -= MarginRight;
    // The content height comes from the lane area, not the client height, so it can exceed the
    // window and scroll.
    r.bottom = r.top + m_view.m_laneArea.Height();
    return r;
}

int CDiskBlock::OnCreate(LPCREATESTRUCTW cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    // Only a CPartitionLayoutFrame parent becomes the owner; with none, the title, captions and
    // notifications are skipped.
    m_owner = DYNAMIC_DOWNCAST(CPartitionLayoutFrame, GetParent());
    // Keeps the lane area's height while moving it to the margins and the lane offset.
    const int height = m_view.m_laneArea.Height();
    m_view.m_laneArea.left = MarginLeft + LaneAreaOffset;
    m_view.m_laneArea.top = MarginTop;
    m_view.m_laneArea.bottom = MarginTop + height;
    return 0;
}

void CDiskBlock::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The lanes span the block's width less 98 pixels, and are laid out again.
    m_view.m_laneArea.right = m_view.m_laneArea.left + cx - 98;
    m_view.Relayout();
}

BOOL CDiskBlock::OnEraseBkgnd(CDC*) { return TRUE; }

void CDiskBlock::OnPaint()
{
    CPaintDC paint(this);
    CRect clip;
    paint.GetClipBox(&clip);
    // Only the clip box is buffered and filled white.
    CTKBufferDC buffer(paint.GetSafeHdc(), clip);
    buffer.FillSolidRect(clip, RGB(255, 255, 255));
    // Content coordinates: the origin moves down by the scroll position.
    POINT oldOrigin;
    ::SetWindowOrgEx(buffer.GetSafeHdc(), 0, m_scrollPos, &oldOrigin);
    m_view.Paint(&buffer);
    ::SetWindowOrgEx(buffer.GetSafeHdc(), oldOrigin.x, oldOrigin.y, nullptr);
}

void CDiskBlock::OnLButtonDown(UINT flags, CPoint point)
{
    // Client to content coordinates, matching the tiles' rectangles.
    point.y += m_scrollPos;
    PartitionLayoutItem* item = m_view.HitTest(point);
    if (!item) return;
    m_selected = item;
    // A full repaint moves the highlight to the new tile.
    Invalidate(TRUE);
    HWND target = nullptr;
    if (m_owner && m_owner->m_hWnd) {
        // The frame's owner (SetOwner, or a popup's Win32 owner), else its
        // parent: a frame inside a splitter reports to the page.
        CWnd* owner = m_owner->GetOwner();
        target = owner ? owner->m_hWnd : ::GetParent(m_owner->m_hWnd);
    }
    // WPARAM carries the item pointer, which stays valid only until the item is removed or all
    // lanes are cleared.
    if (target)
        ::SendMessageW(target, WM_PARTITION_LAYOUT_SELECTED, reinterpret_cast<WPARAM>(item),
                       static_cast<LPARAM>(GetDlgCtrlID()));
}

void CDiskBlock::ScrollTo(int position)
{
    const int change = position - m_scrollPos;
    // An unchanged position scrolls nothing.
    if (!change) return;
    m_scrollPos = position;
    if (m_hWnd) {
        ::SetScrollPos(m_hWnd, SB_VERT, position, TRUE);
        // Shifts the painted content by the change; UpdateWindow paints the uncovered strip at
        // once.
        ScrollWindow(0, -change);
        UpdateWindow();
    }
}

void CDiskBlock::OnVScroll(UINT code, UINT, CScrollBar*)
{
    CRect client;
    GetClientRect(&client);
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(m_hWnd, SB_VERT, &si);
    // For nMax 229 and nPage 150, the limit is 80.
    const int limit = std::max(0, si.nMax - static_cast<int>(si.nPage) + 1);
    int position = m_scrollPos;
    switch (code) {
    case SB_LINEUP: position -= kLineStep; break;
    case SB_LINEDOWN: position += kLineStep; break;
    case SB_PAGEUP: position -= client.Height(); break;
    case SB_PAGEDOWN: position += client.Height(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = si.nTrackPos; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = limit; break;
    // Other codes, such as SB_ENDSCROLL, change nothing.
    default: return;
    }
    ScrollTo(std::clamp(position, 0, limit));
}

BOOL CDiskBlock::OnMouseWheel(UINT, short delta, CPoint)
{
    // Reports the wheel as unhandled while the bar is hidden.
    if (!m_scrollShown) return FALSE;
    UINT lines = 0;
    // Falls back to 3 lines when the setting cannot be read or is 0.
    if (!::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0) || lines == 0) lines = 3;
    CRect client;
    GetClientRect(&client);
    const int limit = std::max(0, m_scrollMax - client.Height() + 1);
    // One notch away from the user (delta 120) with 3 lines gives -30, scrolling up by 30 pixels.
    const int change = -kLineStep * ::MulDiv(delta, static_cast<int>(lines), WHEEL_DELTA);
    ScrollTo(std::clamp(m_scrollPos + change, 0, limit));
    return TRUE;
}

// ---------------------------------------------------------------------------
// The frame

IMPLEMENT_DYNCREATE(CPartitionLayoutFrame, CWnd)

BEGIN_MESSAGE_MAP(CPartitionLayoutFrame, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPartitionLayoutFrame::CPartitionLayoutFrame() : m_deviceKind(-1), m_deviceNumber(0), m_deviceSectors(0)
{
    // Weight 400 for the title, the device size and the tile sizes and ranks.
    m_font.Attach(CreateFontByHeight(11, L"Tahoma", 400));
}

CPartitionLayoutFrame::~CPartitionLayoutFrame() = default;

void CPartitionLayoutFrame::SetTitle(int kind, LPCWSTR name)
{
    // Kinds 0 and 1 use the disk title and kind 2 the partition title; any other kind leaves the
    // title unchanged, and a null name formats as empty.
    if (kind == 0 || kind == 1)
        m_title.Format(ResText(kDiskTitle), name ? name : L"");
    else if (kind == 2)
        m_title.Format(ResText(kPartitionTitle), name ? name : L"");
}

void CPartitionLayoutFrame::SetDeviceSize(uint64_t sectors) { m_block.GetView().SetTotal(sectors); }

void CPartitionLayoutFrame::SetDevice(int kind, int number, uint64_t sectors)
{
    m_deviceKind = kind;
    m_deviceNumber = number;
    m_deviceSectors = sectors;
    // Repaints only when the block window exists; the data is used on its next paint.
    if (m_block.GetSafeHwnd()) m_block.Invalidate(FALSE);
}

int CPartitionLayoutFrame::OnCreate(LPCREATESTRUCTW cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    // The block starts at 10 x 10 and OnSize stretches it; if it cannot be created, creating the
    // frame fails.
    if (!m_block.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 10, 10), this, 0)) return -1;
    return 0;
}

void CPartitionLayoutFrame::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The block always fills the frame.
    if (m_block.GetSafeHwnd()) m_block.MoveWindow(0, 0, cx, cy, TRUE);
}

// Nothing is erased; the block covers the frame.
BOOL CPartitionLayoutFrame::OnEraseBkgnd(CDC*) { return TRUE; }
