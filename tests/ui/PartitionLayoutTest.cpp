// The partition layout map in a test window: lanes for overlapping
// partitions, tiles in proportion to their sectors (also on devices past
// 2^32 sectors), removal, a scrolled click that selects the tile under the
// pointer and tells the owner, and the selected tile's outline and bar on the
// screen (screenshot in test-output).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/ui/UiTestSupport.h"
#include "ui/controls/PartitionLayoutMap.h"

namespace {

using namespace uitest;

FoundPartitionRow Row(uint64_t start, uint64_t end, int kind = 3, double score = 0.5, const wchar_t* name = L"1 NTFS")
{
    FoundPartitionRow row;
    memset(&row, 0, sizeof row);
    wcsncpy(row.name, name, 259);
    row.kind = kind;
    row.start = start;
    row.end = end;
    row.score = score;
    return row;
}

struct MapFixture {
    HostWindow host;
    CPartitionLayoutFrame* frame = nullptr;
    explicit MapFixture(int height = 260)
    {
        host.CreateAt(CRect(40, 40, 640, 40 + height), L"layout map");
        auto* made = DYNAMIC_DOWNCAST(CPartitionLayoutFrame, RUNTIME_CLASS(CPartitionLayoutFrame)->CreateObject());
        frame = made;
        frame->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, height), &host, 77);
        frame->SetTitle(0, L"Disk image");
        Pump(50);
    }
    ~MapFixture()
    {
        frame->DestroyWindow();
        delete frame;
    }
    CPartitionLayoutView& View() { return frame->GetView(); }
    CRect Lane(size_t k) { return View().GetLanes().at(k)->rect; }
};

// Where a tile goes in a lane of that rectangle over `total` sectors.
CRect Expected(const CRect& lane, uint64_t total, uint64_t start, uint64_t end)
{
    const double w = lane.Width();
    int x0 = lane.left + int(std::trunc(double(start) / double(total) * w));
    int x1 = lane.left + int(std::trunc(double(end) / double(total) * w));
    if (x1 == x0) x1 = x0 + 1;
    CRect r(x0, lane.top + 3, x1, lane.bottom - 3);
    if (x1 - x0 > 3) r.DeflateRect(1, 0);
    return r;
}

}  // namespace

TEST(PartitionLayoutTest, OverlapsGetLanesAndTilesFollowTheirSectors)
{
    MapFixture f;
    f.frame->SetDeviceSize(1000);
    CPartitionLayoutView& v = f.View();
    EXPECT_EQ(73, v.m_laneArea.Height());  // no lanes yet

    const FoundPartitionRow a = Row(0, 100), b = Row(100, 300), c = Row(50, 150), d = Row(500, 500), e = Row(600, 601);
    for (const FoundPartitionRow& r : {a, b, c, d, e}) v.AddPartition(r);
    ASSERT_EQ(2u, v.GetLanes().size());
    EXPECT_EQ(146, v.m_laneArea.Height());
    // b starts where a ends: same lane; c overlaps a: the second lane.
    EXPECT_EQ(4u, v.GetLanes()[0]->items.size());
    EXPECT_EQ(1u, v.GetLanes()[1]->items.size());
    EXPECT_EQ(f.Lane(0).bottom, f.Lane(1).top);
    EXPECT_EQ(94, f.Lane(0).left);

    struct Case {
        FoundPartitionRow row;
        size_t lane;
    } cases[] = {{a, 0}, {b, 0}, {c, 1}, {d, 0}, {e, 0}};
    for (const Case& k : cases) {
        const PartitionLayoutItem* item = v.FindPartition(k.row);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(Expected(f.Lane(k.lane), 1000, k.row.start, k.row.end), item->tile) << k.row.start << "-" << k.row.end;
    }
    // A zero-width entry is one pixel wide; a narrow one keeps its width.
    EXPECT_EQ(1, v.FindPartition(d)->tile.Width());
    EXPECT_LE(v.FindPartition(e)->tile.Width(), 3);
    // Score is part of the match.
    EXPECT_EQ(nullptr, v.FindPartition(Row(0, 100, 3, 0.25)));

    // The second lane's last item goes, and with it the lane.
    v.RemovePartition(c);
    EXPECT_EQ(1u, v.GetLanes().size());
    EXPECT_EQ(73, v.m_laneArea.Height());
    for (const FoundPartitionRow& r : {a, b, d, e}) v.RemovePartition(r);
    EXPECT_TRUE(v.GetLanes().empty());
    EXPECT_EQ(73, v.m_laneArea.Height());
}

TEST(PartitionLayoutTest, LargeDevicesAndOddTotalsKeepTilesInTheirLanes)
{
    struct Case {
        uint64_t total, start, end;
    } cases[] = {
        {1ull << 32, 1ull << 31, 1ull << 32},            // exactly 2^32 sectors
        {5860533168ull, 4000000000ull, 5860533168ull},   // a 3 TB disk
        {5860533168ull, 1600000000ull, 2000000000ull},
        {0, 10, 20},                                     // no size set yet
        {1000, 900, 5000},                               // ends past the device
        {1000, 2000, 3000},                              // starts past the device
    };
    for (const Case& k : cases) {
        MapFixture f;
        f.frame->SetDeviceSize(k.total);
        f.View().AddPartition(Row(k.start, k.end));
        const CRect lane = f.Lane(0);
        const CRect tile = f.View().FindPartition(Row(k.start, k.end))->tile;
        SCOPED_TRACE(std::to_string(k.total) + " " + std::to_string(k.start));
        EXPECT_GE(tile.left, lane.left);
        EXPECT_LE(tile.right, lane.right);
        EXPECT_GT(tile.Width(), 0);
        if (k.total && k.end <= k.total) {
            EXPECT_EQ(Expected(lane, k.total, k.start, k.end), tile);
        }
    }
}

TEST(PartitionLayoutTest, AScrolledClickSelectsTheTileUnderThePointer)
{
    MapFixture f(150);
    f.frame->SetDevice(0, 1, 2000000);
    f.frame->SetDeviceSize(2000000);
    CPartitionLayoutView& v = f.View();
    const FoundPartitionRow rows[] = {Row(0, 1500000, 3, 0.9, L"NTFS 1"), Row(100000, 1200000, 2, 0.6, L"FAT32 2"),
                                      Row(200000, 1800000, 8, 0.4, L"exFAT 3")};
    for (const FoundPartitionRow& r : rows) v.AddPartition(r);
    ASSERT_EQ(3u, v.GetLanes().size());
    CDiskBlock& block = f.frame->GetBlock();
    Pump(100);
    EXPECT_TRUE(block.GetStyle() & WS_VSCROLL);

    // To the bottom, then a click on the third lane's tile.
    block.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    Pump(50);
    const int scrolled = block.GetScrollPosition();
    EXPECT_GT(scrolled, 0);
    PartitionLayoutItem* third = v.FindPartition(rows[2]);
    const CRect tile = third->tile;
    Click(ScreenPoint(block.m_hWnd, tile.left + 30, tile.top + 10 - scrolled), 150);
    EXPECT_EQ(third, block.GetSelected());
    const HostWindow::Message* told = f.host.Last(WM_PARTITION_LAYOUT_SELECTED);
    ASSERT_NE(nullptr, told);
    EXPECT_EQ(reinterpret_cast<WPARAM>(third), told->wParam);
    EXPECT_EQ(third->row.start, reinterpret_cast<const FoundPartitionRow*>(told->wParam)->start);
    EXPECT_EQ(LPARAM(block.GetDlgCtrlID()), told->lParam);

    // The 3-pixel gap above the tile selects nothing.
    const size_t before = f.host.Count(WM_PARTITION_LAYOUT_SELECTED);
    Click(ScreenPoint(block.m_hWnd, tile.left + 30, f.Lane(2).top + 1 - scrolled), 150);
    EXPECT_EQ(third, block.GetSelected());
    EXPECT_EQ(before, f.host.Count(WM_PARTITION_LAYOUT_SELECTED));

    // The selected tile's orange outline and its green bar on the screen.
    block.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    Pump(150);
    auto shot = Screenshot(L"partition-layout-map");
    const int mid = (tile.top + tile.bottom) / 2 - scrolled;
    bool orange = false;
    for (int x = tile.left - 1; x <= tile.left + 1; ++x) {
        const COLORREF c = ClientPixel(*shot, block.m_hWnd, x, mid);
        orange = orange || (GetRValue(c) > 180 && GetGValue(c) > 120 && GetGValue(c) < 200 && GetBValue(c) < 140);
    }
    EXPECT_TRUE(orange);
    const COLORREF bar = ClientPixel(*shot, block.m_hWnd, (tile.left + tile.right) / 2, tile.top + 2 + 3 + 6 - scrolled);
    EXPECT_GT(GetGValue(bar), GetRValue(bar) + 30) << std::hex << bar;
    EXPECT_GT(GetGValue(bar), GetBValue(bar) + 40) << std::hex << bar;
    // An unselected tile keeps the grey outline.
    const CRect other = v.FindPartition(rows[1])->tile;
    if (other.top - scrolled > 0) {
        const COLORREF c = ClientPixel(*shot, block.m_hWnd, other.left, (other.top + other.bottom) / 2 - scrolled);
        EXPECT_LT(std::abs(int(GetRValue(c)) - int(GetBValue(c))), 20) << std::hex << c;
    }
}
