// The thumbnail grid as a window: its columns and hit tests, keys, the
// wheel (WHEEL_PAGESCROLL scrolls a page forward), check boxes whose state
// the strip has no tile for (none drawn, no clicks), the hovered box
// repainted alone, and the worker's request queue as painting fills it.
#include <gtest/gtest.h>

#include "tests/engine/recover/RecoverTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/browser/FileListModel.h"
#include "ui/browser/ThumbThreadCache.h"
#include "ui/lists/DiskListCtrl.h"

#include <memory>

namespace {

using namespace uitest;
using recovertest::TestTree;

// A model of `count` cells whose check states the test sets.
class CellModel : public IDRThumbnailModel {
public:
    explicit CellModel(int count) : states(static_cast<size_t>(count), 0) {}
    int GetCount() override { return static_cast<int>(states.size()); }
    CString& GetCaption(CString& out, int index) override
    {
        out.Format(L"cell %d", index);
        return out;
    }
    int GetCheckState(int index) override { return states[static_cast<size_t>(index)]; }
    void SetCheckState(int index, int state) override
    {
        ++sets;
        states[static_cast<size_t>(index)] = state;
    }
    int GetOverlayIndex(int) override { return -1; }
    std::vector<int> states;
    int sets = 0;
};

class CountingGrid : public ThumbThreadCache {
public:
    int requests = 0, pictures = 0;
    void RequestThumbnail(ThumbnailItem* item) override
    {
        ++requests;
        ThumbThreadCache::RequestThumbnail(item);
    }
    BOOL DrawThumbnail(CDC* dc, ThumbnailItem* item) override
    {
        ++pictures;
        return ThumbThreadCache::DrawThumbnail(dc, item);
    }
};

struct GridFixture {
    HostWindow host;
    CountingGrid grid;

    GridFixture(IDRThumbnailModel* model, int width, int height)
    {
        host.CreateAt(CRect(40, 40, 40 + width + 40, 40 + height + 40));
        grid.Create(CRect(10, 10, 10 + width, 10 + height), &host, model);
        grid.SetDlgCtrlID(6874);
        grid.LoadCheckBoxImage();
        grid.LoadOverlayImage();
        Pump(50);
    }
    POINT CellPoint(int index, int dx, int dy)
    {
        std::unique_ptr<ThumbnailItem> item(grid.ItemOfIndex(index));
        return ScreenPoint(grid.m_hWnd, item->left + dx, item->top + dy - grid.GetScrollPosition());
    }
};

TEST(ThumbnailGridTest, ColumnsAndHitTests)
{
    CellModel none(0);
    for (auto c : {std::make_pair(130, 1), std::make_pair(241, 1), std::make_pair(242, 2), std::make_pair(269, 2),
                   std::make_pair(400, 3)}) {
        GridFixture f(&none, c.first, 200);
        EXPECT_EQ(c.second, f.grid.GetColumnCount()) << c.first;
    }
    CellModel cells(10);
    GridFixture f(&cells, 400, 300);
    std::unique_ptr<ThumbnailItem> hit(f.grid.HitTest(3 + 50, 3 + 50));
    ASSERT_TRUE(hit);
    EXPECT_EQ(0, hit->index);
    hit.reset(f.grid.HitTest(3 + 133 + 102, 3 + 128 + 102));
    ASSERT_TRUE(hit);
    EXPECT_EQ(4, hit->index);
    // The gaps between cells, the margin and the space past the last cell
    // hit nothing.
    for (CPoint p : {CPoint(3 + 103 + 10, 50), CPoint(50, 3 + 103 + 10), CPoint(1, 50), CPoint(3 + 133 * 2 + 50, 3 + 128 * 3 + 50)})
        EXPECT_FALSE(std::unique_ptr<ThumbnailItem>(f.grid.HitTest(p.x, p.y))) << p.x << "," << p.y;
}

TEST(ThumbnailGridTest, KeysMoveTheSelectionAndTellTheOwner)
{
    CellModel cells(10);
    GridFixture f(&cells, 400, 300);
    f.grid.SetFocus();
    Press(VK_RIGHT);
    EXPECT_EQ(0, f.grid.GetSelectedIndex());  // no selection: the first cell
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    EXPECT_EQ(2, f.grid.GetSelectedIndex());
    Press(VK_RIGHT);  // the last of its row
    EXPECT_EQ(2, f.grid.GetSelectedIndex());
    Press(VK_DOWN);
    EXPECT_EQ(5, f.grid.GetSelectedIndex());
    Press(VK_NEXT);  // two rows a page, near the end: the last cell
    EXPECT_EQ(9, f.grid.GetSelectedIndex());
    Press(VK_RIGHT);
    EXPECT_EQ(9, f.grid.GetSelectedIndex());
    Press(VK_HOME);
    EXPECT_EQ(0, f.grid.GetSelectedIndex());
    Press(VK_UP);
    EXPECT_EQ(0, f.grid.GetSelectedIndex());
    Press(VK_RETURN);
    Press(VK_BACK);
    ASSERT_TRUE(f.host.Last(WM_LIST_ENTER));
    EXPECT_EQ(6874u, f.host.Last(WM_LIST_ENTER)->wParam);
    EXPECT_EQ(0, f.host.Last(WM_LIST_ENTER)->lParam);
    EXPECT_TRUE(f.host.Last(WM_LIST_BACKSPACE));
    Press(VK_SPACE);
    EXPECT_EQ(1, cells.states[0]);

    // A double click on a cell asks the owner to open it; on its box not.
    Click(f.CellPoint(4, 40, 30));
    ClickHere();
    Pump(80);
    ASSERT_TRUE(f.host.Last(WM_LIST_ROW_ACTIVATED));
    EXPECT_EQ((6874u << 16) + 1, f.host.Last(WM_LIST_ROW_ACTIVATED)->wParam);
    EXPECT_EQ(4, f.host.Last(WM_LIST_ROW_ACTIVATED)->lParam);
}

TEST(ThumbnailGridTest, AModelWithoutCellsIgnoresKeysAndPaintsWhite)
{
    CellModel none(0);
    GridFixture f(&none, 300, 200);
    f.grid.SetFocus();
    for (WORD key : {VK_RIGHT, VK_END, VK_RETURN, VK_SPACE}) Press(key);
    EXPECT_EQ(-1, f.grid.GetSelectedIndex());
    EXPECT_EQ(0u, f.host.Count(WM_LIST_ENTER));
    for (CPoint p : {CPoint(5, 5), CPoint(150, 100), CPoint(295, 195)})
        EXPECT_EQ(RGB(255, 255, 255), ScreenPixel(f.grid.m_hWnd, p.x, p.y));
}

TEST(ThumbnailGridTest, APageScrollingWheelScrollsAPageForward)
{
    CellModel cells(40);
    GridFixture f(&cells, 400, 300);
    UINT saved = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
    struct Case {
        UINT lines;
        int expected;  // position after one notch down from the top
    } cases[] = {{3, 3 * 103 / 2}, {WHEEL_PAGESCROLL, 300}, {0, 0}};
    for (const Case& c : cases) {
        SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, c.lines, nullptr, 0);
        f.grid.SendMessage(WM_VSCROLL, SB_TOP);
        MoveTo(f.CellPoint(0, 50, 50));
        f.grid.SetFocus();
        INPUT wheel = {};
        wheel.type = INPUT_MOUSE;
        wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
        wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
        SendInput(1, &wheel, sizeof wheel);
        Pump(80);
        EXPECT_EQ(c.expected, f.grid.GetScrollPosition()) << c.lines;
    }
    SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);
}

TEST(ThumbnailGridTest, AStateTheStripHasNoTileForDrawsNoBoxAndTakesNoClicks)
{
    CellModel cells(3);
    cells.states = {0, 5, -1};
    GridFixture f(&cells, 400, 200);
    EXPECT_EQ(0, f.grid.GetCheckImage(0));
    EXPECT_EQ(-1, f.grid.GetCheckImage(1));
    EXPECT_EQ(-1, f.grid.GetCheckImage(2));
    MoveTo(1000, 700);
    f.grid.Invalidate();
    Pump(80);
    Screenshot(L"thumbnail-grid-boxes");
    // The box of cell 1 shows the cell's body, as its caption area does.
    std::unique_ptr<ThumbnailItem> item(f.grid.ItemOfIndex(1));
    const CRect box = item->CheckBox();
    EXPECT_EQ(RGB(230, 230, 230), ScreenPixel(f.grid.m_hWnd, box.CenterPoint().x, box.CenterPoint().y));
    std::unique_ptr<ThumbnailItem> first(f.grid.ItemOfIndex(0));
    EXPECT_NE(RGB(230, 230, 230), ScreenPixel(f.grid.m_hWnd, first->CheckBox().CenterPoint().x,
                                              first->CheckBox().CenterPoint().y));
    for (int index : {1, 2}) {
        std::unique_ptr<ThumbnailItem> cell(f.grid.ItemOfIndex(index));
        Click(ScreenPoint(f.grid.m_hWnd, cell->CheckBox().CenterPoint().x, cell->CheckBox().CenterPoint().y));
    }
    EXPECT_EQ(0, cells.sets);
    EXPECT_EQ((std::vector<int>{0, 5, -1}), cells.states);
    // A box that is there toggles.
    Click(ScreenPoint(f.grid.m_hWnd, first->CheckBox().CenterPoint().x, first->CheckBox().CenterPoint().y));
    EXPECT_EQ(1, cells.states[0]);
}

TEST(ThumbnailGridTest, HoveringABoxRepaintsTheBoxAlone)
{
    CellModel cells(3);
    GridFixture f(&cells, 400, 200);
    MoveTo(ScreenPoint(f.grid.m_hWnd, 390, 190), 100);
    std::unique_ptr<ThumbnailItem> item(f.grid.ItemOfIndex(1));
    const CRect box = item->CheckBox();
    f.grid.requests = f.grid.pictures = 0;
    MoveTo(ScreenPoint(f.grid.m_hWnd, box.CenterPoint().x, box.CenterPoint().y), 100);
    // The cell was visited (its box drawn hot) but its picture not drawn.
    EXPECT_GE(f.grid.requests, 1);
    EXPECT_EQ(0, f.grid.pictures);
    MoveTo(ScreenPoint(f.grid.m_hWnd, box.CenterPoint().x + 1, box.CenterPoint().y), 100);
    EXPECT_EQ(0, f.grid.pictures);
}

// Requests as painting makes them: at most 15 MiB, no folders, no
// encrypted files, the 40 painted last, newest first.
TEST(ThumbnailGridTest, PaintingQueuesTheNewestFortyFilesUpTo15MiB)
{
    TestTree tree;
    CFileNode* folder = tree.Folder(nullptr, L"DCIM");
    tree.File(folder, L"limit.jpg", 15728640);
    tree.File(folder, L"over.jpg", 15728641);
    tree.Folder(folder, L"sub");
    tree.File(folder, L"secret.jpg", 100, kFileAttrEncrypted);
    for (int i = 0; i < 50; ++i) tree.File(folder, L"photo" + std::to_wstring(i) + L".jpg", 1000);
    FileListModel list(folder, nullptr);
    FileThumbnailModel model(&list);
    ThumbThreadCache grid;  // no window and no worker: only the queue
    grid.SetModel(&model);
    for (int i = 0; i < 4; ++i) {
        ThumbnailItem item(&grid, i);
        grid.RequestThumbnail(&item);
    }
    std::list<ThumbThreadCache::Request> queued = grid.GetRequests();
    ASSERT_EQ(1u, queued.size());
    EXPECT_EQ(0, queued.front().index);
    EXPECT_EQ(list.GetNode(0), queued.front().node);

    for (int i = 4; i < 54; ++i) {
        ThumbnailItem item(&grid, i);
        grid.RequestThumbnail(&item);
    }
    // Painting a cell again keeps its place.
    ThumbnailItem again(&grid, 30);
    grid.RequestThumbnail(&again);
    queued = grid.GetRequests();
    ASSERT_EQ(40u, queued.size());
    int expected = 53;
    for (const auto& r : queued) EXPECT_EQ(expected--, r.index);
    grid.SetModel(nullptr);
    EXPECT_TRUE(grid.GetRequests().empty());
}

}  // namespace
