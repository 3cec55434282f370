// The owner-drawn list control in a test window under real input: a table
// model with check boxes and every column type; sorting and its exact
// reverse, header presses, drags, resizing, the column menu, keys, clicks,
// check boxes, the wheel and scrolling, the messages to the owner and the
// icon notifications, and the faults that a changing model or a lost
// capture could cause.
#include <gtest/gtest.h>

#include "tests/app/PageTestSupport.h"
#include "tests/common/PictureMarkers.h"
#include "ui/lists/DiskListCtrl.h"
#include "ui/lists/DiskListRows.h"

#include <algorithm>
#include <climits>
#include <gdiplus.h>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pagetest;
using drawtest::Hex;
using drawtest::Near;

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The rows: name, size, file-system code, count, number, time, a box
// template and its bits; folders are the rows whose name starts with "d".
class TableModel : public IListModel {
public:
    struct Row {
        std::wstring name;
        int64_t size;
        int fs;
        int count;
        int number;
        int64_t time;
        std::wstring boxes;
        int bits;
        int check;
        bool group;
    };
    std::vector<Row> rows;
    int setIntCalls = 0;

    int GetRowCount() override { return static_cast<int>(rows.size()); }
    int IsGroupRow(int row) override { return rows[Checked(row)].group; }
    CString& GetText(CString& out, int row, int column) override
    {
        const Row& r = rows[Checked(row)];
        out = column == 6 ? r.boxes.c_str() : r.name.c_str();
        return out;
    }
    int64_t GetInt64(int row, int) override { return rows[Checked(row)].size; }
    int GetFileSystemCode(int row, int) override { return rows[Checked(row)].fs; }
    int GetCustomValue(int row, int) override { return rows[Checked(row)].count; }
    int GetInt(int row, int column) override
    {
        return column == 6 ? rows[Checked(row)].bits : rows[Checked(row)].number;
    }
    CTime& GetTime(CTime& out, int row, int) override
    {
        out = CTime(rows[Checked(row)].time);
        return out;
    }
    void SetInt(int row, int, int value) override
    {
        ++setIntCalls;
        rows[Checked(row)].bits = value;
    }
    int IsFolder(int row) override { return rows[Checked(row)].name[0] == L'd'; }
    INT_PTR GetIcon(int row) override { return row % 4; }
    int GetCheckState(int row) override { return rows[Checked(row)].check; }
    void SetCheckState(int row, int state) override { rows[Checked(row)].check = state; }

    // Every question names a row the list has: a row past the count is a
    // fault of the list.
    size_t Checked(int row)
    {
        EXPECT_GE(row, 0);
        EXPECT_LT(row, GetRowCount());
        return static_cast<size_t>(std::max(0, std::min(row, GetRowCount() - 1)));
    }
};

TableModel MakeTable(int n)
{
    TableModel m;
    for (int i = 0; i < n; ++i) {
        TableModel::Row r;
        r.name = (i % 3 == 0 ? L"d" : L"f") + std::to_wstring(100 + (i * 7) % n);
        r.size = (i % 4) * 1000;  // ties on purpose
        r.fs = i % 5;
        r.count = (i % 2) ? INT_MIN + i : INT_MAX - i;  // a - b would overflow
        r.number = -i;
        r.time = i % 3 ? 1600000000 + i * 100 : 0;
        r.boxes = L"A\tB\tC\t";
        r.bits = i % 8;
        r.check = i % 3;
        r.group = false;
        m.rows.push_back(r);
    }
    return m;
}

// The list's parent, which records what the list tells it.
class Recorder : public CWnd {
public:
    std::vector<Message> messages;
    std::vector<ListCellNotify> icons;
    std::function<void(const ListCellNotify&)> onIcon;
    std::function<void(UINT)> onMessage;

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_LIST_ROW_ACTIVATED || (message >= WM_LIST_RIGHT_CLICK && message <= WM_LIST_SELECTION_CHANGED)) {
            messages.push_back({message, wParam, lParam});
            if (result) *result = 0;
            if (onMessage) onMessage(message);
            return TRUE;
        }
        if (message == WM_NOTIFY) {
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            if (hdr->code == kListCellIconDrawn) {
                auto* cell = reinterpret_cast<ListCellNotify*>(lParam);
                icons.push_back(*cell);
                if (onIcon) onIcon(*cell);
                return TRUE;
            }
        }
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
    size_t Count(UINT message) const
    {
        return static_cast<size_t>(std::count_if(messages.begin(), messages.end(),
                                                 [&](const Message& m) { return m.message == message; }));
    }
};

class ListWindow {
public:
    explicit ListWindow(IListModel* model, bool boxes = true, int height = 300)
    {
        TestApp();
        recorder.CreateEx(0, nullptr, L"List test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 60, 60, 700, height + 40,
                          nullptr, nullptr, nullptr);
        list = std::make_unique<CDiskListCtrl>();
        EXPECT_TRUE(list->Create(&recorder, CRect(10, 10, 690, 10 + height), model, L"DiskTypeIcon.png"));
        inner = list->GetInner();
        if (boxes) inner->LoadCheckBoxImage();
        inner->AddColumn(L"Name", kColumnText, 120, nullptr);
        inner->AddColumn(L"Size", kColumnByteSize, 80, nullptr);
        inner->AddColumn(L"FS", kColumnFsCode, 50, nullptr);
        inner->AddColumn(L"Count", kColumnCustom, 60, &FileCountCustomType::Instance());
        inner->AddColumn(L"Number", kColumnInt, 60, nullptr);
        inner->AddColumn(L"Time", kColumnTime, 130, nullptr);
        inner->AddColumn(L"Boxes", kColumnCheckBoxes, 100, nullptr);
        recorder.SetForegroundWindow();
        Pump(150);
    }
    ~ListWindow()
    {
        list.reset();
        recorder.DestroyWindow();
        Pump(30);
    }
    HWND rows() const { return inner->m_hWnd; }
    HWND header() const { return inner->m_header.m_hWnd; }
    // The screen point of a row's middle in column `column`'s button.
    POINT RowPoint(int pos, int x) const
    {
        return ScreenPoint(rows(), x, pos * inner->m_nRowHeight + inner->m_nRowHeight / 2);
    }
    POINT HeaderPoint(int column, int dx) const
    {
        CColHeadBtn* b = inner->m_header.FindButtonByColumn(column);
        return ScreenPoint(header(), b->m_rect.left + dx - inner->GetScrollPos(SB_HORZ), 12);
    }
    std::vector<int> Shown() const
    {
        std::vector<int> out;
        for (int pos = 0; pos < inner->m_pModel->GetRowCount(); ++pos)
            out.push_back(inner->ModelRowAt(pos, inner->m_pModel->GetRowCount()));
        return out;
    }

    Recorder recorder;
    std::unique_ptr<CDiskListCtrl> list;
    CDiskListCtrlInner* inner;
};

TEST(DiskListTest, SortingEveryTypeAndItsExactReverse)
{
    TableModel model = MakeTable(12);
    ListWindow w(&model);
    for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE(column);
        ListColumn* c = w.inner->GetColumn(column);
        w.inner->ToggleSort(c);  // a new column: ascending
        EXPECT_TRUE(w.inner->m_bAscending);
        std::vector<int> up = w.Shown();
        std::vector<int> sorted = up;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> all(12);
        std::iota(all.begin(), all.end(), 0);
        ASSERT_EQ(all, sorted);
        w.inner->ToggleSort(c);
        EXPECT_FALSE(w.inner->m_bAscending);
        std::vector<int> down = w.Shown();
        std::reverse(down.begin(), down.end());
        EXPECT_EQ(up, down) << "descending is the exact reverse, ties included";
    }
    // Sizes 0, 1000, 2000, 3000 repeat: ascending puts ties higher row first.
    w.inner->SortByColumn(w.inner->GetColumn(1), TRUE);
    std::vector<int> bySize = w.Shown();
    EXPECT_EQ(8, bySize[0]);
    EXPECT_EQ(4, bySize[1]);
    EXPECT_EQ(0, bySize[2]);
    // The custom column compares by sign: INT_MIN + i before INT_MAX - i.
    w.inner->SortByColumn(w.inner->GetColumn(3), TRUE);
    EXPECT_EQ(1, w.Shown()[0]);
    // Check-box templates have no key: model order both ways.
    std::vector<int> model12(12);
    std::iota(model12.begin(), model12.end(), 0);
    w.inner->SortByColumn(w.inner->GetColumn(6), TRUE);
    EXPECT_EQ(model12, w.Shown());
    w.inner->SortByColumn(w.inner->GetColumn(6), FALSE);
    EXPECT_EQ(model12, w.Shown());
    // Folders first, descending by name: folders Z..A, then files Z..A.
    w.inner->m_bFoldersFirst = TRUE;
    w.inner->SortByColumn(w.inner->GetColumn(0), FALSE);
    std::vector<int> shown = w.Shown();
    for (int pos = 0; pos < 4; ++pos) EXPECT_EQ(L'd', model.rows[static_cast<size_t>(shown[pos])].name[0]);
    for (int pos = 1; pos < 12; ++pos) {
        if (pos == 4) continue;  // the first file after the last folder
        EXPECT_GT(model.rows[static_cast<size_t>(shown[pos - 1])].name, model.rows[static_cast<size_t>(shown[pos])].name);
    }
    // Text keys are code units: "B" before "a" ascending.
    TableModel cased = MakeTable(2);
    cased.rows[0].name = L"a";
    cased.rows[1].name = L"B";
    w.inner->m_bFoldersFirst = FALSE;
    w.inner->SetModel(&cased);
    w.inner->SortByColumn(w.inner->GetColumn(0), TRUE);
    EXPECT_EQ((std::vector<int>{1, 0}), w.Shown());
}

// A model whose answers change at every question: the sort takes its keys
// once, so it stays a permutation of the rows and asks no row twice per key.
class ChangingModel : public TableModel {
public:
    int calls = 0;
    CString& GetText(CString& out, int row, int column) override
    {
        ++calls;
        if (column == 6) return TableModel::GetText(out, row, column);
        out.Format(L"%d", (row * 31 + calls * 17) % 97);
        return out;
    }
    int64_t GetInt64(int row, int) override { return (row * 13 + ++calls * 7) % 5; }
};

TEST(DiskListTest, ASortTakesEveryKeyOnceWhateverTheModelAnswers)
{
    ChangingModel model;
    model.rows = MakeTable(200).rows;
    ListWindow w(&model);
    for (int column : {0, 1}) {
        model.calls = 0;
        w.inner->SortByColumn(w.inner->GetColumn(column), TRUE);
        EXPECT_EQ(200, model.calls) << "one key per row";
        std::vector<int> shown = w.Shown();
        std::sort(shown.begin(), shown.end());
        for (int i = 0; i < 200; ++i) ASSERT_EQ(i, shown[static_cast<size_t>(i)]);
    }
}

TEST(DiskListTest, TheHeaderSortsOnAShortPressAndMovesAColumnOnADrag)
{
    TableModel model = MakeTable(6);
    ListWindow w(&model);
    // A press that moves 2 pixels still sorts.
    MoveTo(w.HeaderPoint(1, 30));
    LeftDown();
    MoveTo(w.HeaderPoint(1, 32));
    LeftUp();
    EXPECT_EQ(w.inner->GetColumn(1), w.inner->m_pSortColumn);
    EXPECT_TRUE(w.inner->m_bAscending);
    auto shot = Screenshot(L"disk-list-sorted");
    // The arrow box of the sort column: a grey outline pixel somewhere in it.
    CColHeadBtn* size = w.inner->m_header.FindButtonByColumn(1);
    bool arrow = false;
    for (int y = 8; y <= 14; ++y)
        for (int x = 6; x <= 16; ++x)
            if (Near(ClientPixel(*shot, w.header(), size->m_rect.left + x, y), RGB(0x83, 0x83, 0x83), 40)) arrow = true;
    EXPECT_TRUE(arrow);
    // Header colours: gradient top and bottom, the line under it.
    EXPECT_TRUE(Near(ClientPixel(*shot, w.header(), 400, 0), RGB(0xE8, 0xE8, 0xE8), 3))
        << Hex(ClientPixel(*shot, w.header(), 400, 0));
    EXPECT_TRUE(Near(ClientPixel(*shot, w.header(), 400, 23), RGB(0xA5, 0xAC, 0xB5), 3))
        << Hex(ClientPixel(*shot, w.header(), 400, 23));

    // A drag of 3 pixels and more moves the column and does not sort.
    MoveTo(w.HeaderPoint(0, 40));
    LeftDown();
    for (int dx : {43, 80, 130, 150}) MoveTo(w.HeaderPoint(0, dx));
    MoveTo(w.HeaderPoint(1, 70));  // the right half of "Size"
    LeftUp();
    EXPECT_EQ(w.inner->GetColumn(1), w.inner->m_pSortColumn) << "a drag does not sort";
    ASSERT_GE(w.inner->m_header.m_items.size(), 2u);
    EXPECT_EQ(1, static_cast<CColHeadBtn*>(w.inner->m_header.m_items[0])->m_pColumn->index);
    EXPECT_EQ(0, static_cast<CColHeadBtn*>(w.inner->m_header.m_items[1])->m_pColumn->index);
    EXPECT_EQ(0, w.inner->m_header.FindButtonByColumn(1)->m_rect.left);

    // Dropping a column on its own left half changes nothing.
    std::vector<CCtrl*> before = w.inner->m_header.m_items;
    MoveTo(w.HeaderPoint(2, 20));
    LeftDown();
    for (int dx : {24, 30, 12}) MoveTo(w.HeaderPoint(2, dx));
    LeftUp();
    EXPECT_EQ(before, w.inner->m_header.m_items);
}

TEST(DiskListTest, ADividerResizesDownToTheMinimumAndALostCaptureEndsEveryPress)
{
    TableModel model = MakeTable(6);
    ListWindow w(&model);
    CColHeadBtn* name = w.inner->m_header.FindButtonByColumn(0);
    name->m_nMinWidth = 60;
    const int sizeLeft = w.inner->m_header.FindButtonByColumn(1)->m_rect.left;
    // A press within 8 pixels of the edge resizes (it does not press the
    // button); dragging far left stops at the minimum.
    MoveTo(ScreenPoint(w.header(), name->m_rect.right - 3, 12));
    LeftDown();
    MoveTo(ScreenPoint(w.header(), 80, 12));
    MoveTo(ScreenPoint(w.header(), 5, 12));
    LeftUp();
    EXPECT_EQ(60, name->m_rect.Width());
    EXPECT_EQ(60, w.inner->m_header.FindButtonByColumn(1)->m_rect.left);
    EXPECT_NE(sizeLeft, 60);
    EXPECT_EQ(nullptr, w.inner->m_pSortColumn) << "a resize does not sort";

    // The capture taken away in the middle of a drag: the drag ends without
    // moving a column or sorting.
    std::vector<CCtrl*> before = w.inner->m_header.m_items;
    MoveTo(w.HeaderPoint(2, 20));
    LeftDown();
    MoveTo(w.HeaderPoint(2, 30));
    MoveTo(w.HeaderPoint(4, 40));
    auto* dragged = static_cast<CColHeadBtn*>(w.inner->m_header.FindButtonByColumn(2));
    EXPECT_TRUE(dragged->m_bDragging);
    w.recorder.SetCapture();
    Pump(30);
    EXPECT_FALSE(dragged->m_bDragging);
    EXPECT_FALSE(dragged->m_bPressed);
    ::ReleaseCapture();
    LeftUp();
    EXPECT_EQ(before, w.inner->m_header.m_items);
    EXPECT_EQ(nullptr, w.inner->m_pSortColumn);

    // A plain press whose capture goes: the release sorts nothing.
    MoveTo(w.HeaderPoint(3, 20));
    LeftDown();
    w.recorder.SetCapture();
    Pump(30);
    ::ReleaseCapture();
    LeftUp();
    EXPECT_EQ(nullptr, w.inner->m_pSortColumn);
    EXPECT_FALSE(w.inner->m_header.FindButtonByColumn(3)->m_bPressed);

    // And in the middle of a resize: the resize ends where it was.
    MoveTo(ScreenPoint(w.header(), name->m_rect.right - 2, 12));
    LeftDown();
    MoveTo(ScreenPoint(w.header(), name->m_rect.right + 40, 12));
    const int width = name->m_rect.Width();
    w.recorder.SetCapture();
    Pump(30);
    ::ReleaseCapture();
    MoveTo(ScreenPoint(w.header(), 400, 12));
    EXPECT_EQ(width, name->m_rect.Width()) << "no resize after the capture went";
    LeftUp();
}

TEST(DiskListTest, ClicksKeysAndTheMessagesToTheOwner)
{
    TableModel model = MakeTable(30);
    ListWindow w(&model);
    // A click selects: the row is filled 0xDDDDDD with a dotted frame.
    Click(w.RowPoint(2, 300));
    EXPECT_EQ(2, w.inner->GetSelectedRow());
    ASSERT_EQ(1u, w.recorder.Count(WM_LIST_SELECTION_CHANGED));
    EXPECT_EQ(2, w.recorder.messages.back().lParam);
    EXPECT_EQ(0u, w.recorder.messages.back().wParam);
    Pump(50);
    auto shot = Screenshot(L"disk-list-selected");
    EXPECT_TRUE(Near(ClientPixel(*shot, w.rows(), 600, 2 * 20 + 10), RGB(0xDD, 0xDD, 0xDD), 2))
        << Hex(ClientPixel(*shot, w.rows(), 600, 50));

    // Keys: Down, Up, Enter, Backspace, Space on the selected row's box.
    Press(VK_DOWN);
    EXPECT_EQ(3, w.inner->GetSelectedRow());
    Press(VK_UP);
    Press(VK_UP);
    EXPECT_EQ(1, w.inner->GetSelectedRow());
    w.recorder.messages.clear();
    Press(VK_RETURN);
    Press(VK_BACK);
    ASSERT_EQ(2u, w.recorder.messages.size());
    EXPECT_EQ(WM_LIST_ENTER, w.recorder.messages[0].message);
    EXPECT_EQ(1, w.recorder.messages[0].lParam);
    EXPECT_EQ(WM_LIST_BACKSPACE, w.recorder.messages[1].message);
    EXPECT_EQ(0, w.recorder.messages[1].lParam);
    const int check = model.rows[1].check;
    Press(VK_SPACE);
    EXPECT_EQ(check == 0 ? 1 : 0, model.rows[1].check);

    // A double click activates (wParam 1 with the id 0); on the check box it
    // toggles once and activates nothing.
    w.recorder.messages.clear();
    POINT row4 = w.RowPoint(4, 300);
    MoveTo(row4);
    ClickHere(2);
    Pump(80);
    ASSERT_EQ(1u, w.recorder.Count(WM_LIST_ROW_ACTIVATED));
    for (const Message& m : w.recorder.messages)
        if (m.message == WM_LIST_ROW_ACTIVATED) {
            EXPECT_EQ(1u, m.wParam);
            EXPECT_EQ(4, m.lParam);
        }
    w.recorder.messages.clear();
    const int check5 = model.rows[5].check;
    POINT box5 = w.RowPoint(5, 10);
    MoveTo(box5);
    ClickHere(2);
    Pump(80);
    EXPECT_EQ(check5 == 0 ? 1 : 0, model.rows[5].check);
    EXPECT_EQ(0u, w.recorder.Count(WM_LIST_ROW_ACTIVATED));

    // A right click selects without 6204 and sends 6201.
    w.recorder.messages.clear();
    MoveTo(w.RowPoint(6, 300));
    RightDown();
    RightUp();
    EXPECT_EQ(6, w.inner->GetSelectedRow());
    EXPECT_EQ(0u, w.recorder.Count(WM_LIST_SELECTION_CHANGED));
    ASSERT_EQ(1u, w.recorder.Count(WM_LIST_RIGHT_CLICK));

    // A box of the template column flips exactly one bit; the selection stays.
    CColHeadBtn* boxes = w.inner->m_header.FindButtonByColumn(6);
    const int bits = model.rows[3].bits;
    CDiskListRow r(3 * 20, 3, w.inner);
    CheckboxCell cell(boxes->m_pColumn, &r, boxes->m_rect.left, 3 * 20, boxes->m_rect.Width(), 20, -1);
    CRect second;
    int hitBoxes = 0;
    for (int x = boxes->m_rect.left; x < boxes->m_rect.right && !hitBoxes; ++x)
        if (cell.HitBox(CPoint(x, 3 * 20 + 10), &second) == 1) hitBoxes = 1;
    ASSERT_EQ(1, hitBoxes);
    Click(ScreenPoint(w.rows(), second.CenterPoint().x - w.inner->GetScrollPos(SB_HORZ), second.CenterPoint().y));
    EXPECT_EQ(bits ^ 2, model.rows[3].bits);
    EXPECT_EQ(6, w.inner->GetSelectedRow());
    // The box under the mouse shows the hot frame of its new state (frame
    // 3 unchecked, 4 checked).
    const picturemarkers::Marker& hotMark = picturemarkers::kCheckBox[3 + ((bits ^ 2) >> 1 & 1)];
    const POINT hotAt = {second.left + hotMark.x - w.inner->GetScrollPos(SB_HORZ), second.top + hotMark.y};
    EXPECT_TRUE(PumpUntil([&] { return Near(WindowPixel(w.rows(), hotAt.x, hotAt.y), hotMark.colour, 3); }, 2000))
        << Hex(WindowPixel(w.rows(), hotAt.x, hotAt.y));
    Screenshot(L"disk-list-hot-box");

    // A click below the rows changes nothing.
    TableModel few = MakeTable(3);
    w.inner->SetModel(&few);
    w.recorder.messages.clear();
    Click(w.RowPoint(10, 300));
    EXPECT_EQ(-1, w.inner->GetSelectedRow());
    EXPECT_TRUE(w.recorder.messages.empty());
}

TEST(DiskListTest, TheWheelAndTheScrollBarsScroll)
{
    TableModel model = MakeTable(60);
    ListWindow w(&model, true, 200);
    EXPECT_EQ(60 * 20, w.inner->GetContentHeight());
    MoveTo(w.RowPoint(1, 300));
    SendMouse(MOUSEEVENTF_WHEEL, 0, 0);  // no delta: nothing
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_WHEEL;
    in.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    SendInput(1, &in, sizeof in);
    Pump(60);
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    EXPECT_EQ(static_cast<int>(lines) * 12, w.inner->GetScrollPos(SB_VERT));
    // A wheel set to scroll pages moves a page forward.
    SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, nullptr, 0);
    const int before = w.inner->GetScrollPos(SB_VERT);
    SendInput(1, &in, sizeof in);
    Pump(60);
    SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, lines, nullptr, 0);
    CRect client;
    w.inner->GetClientRect(&client);
    EXPECT_EQ(before + client.Height(), w.inner->GetScrollPos(SB_VERT));
    // End and Home; the selection scrolls into view.
    w.inner->SetFocus();
    Press(VK_END);
    EXPECT_EQ(w.inner->GetScrollLimit(SB_VERT), w.inner->GetScrollPos(SB_VERT));
    Press(VK_HOME);
    EXPECT_EQ(0, w.inner->GetScrollPos(SB_VERT));
    w.inner->SetSelectedRow(40);
    EXPECT_EQ(41 * 20 - client.Height(), w.inner->GetScrollPos(SB_VERT));
    // Right scrolls the header with the rows.
    w.inner->AddColumn(L"Wide", kColumnText, 300, nullptr);
    Press(VK_RIGHT);
    EXPECT_EQ(10, w.inner->GetScrollPos(SB_HORZ));
}

TEST(DiskListTest, IconNotificationsAndAModelChangedWhilePainting)
{
    TableModel model = MakeTable(5);
    ListWindow w(&model, false);
    w.recorder.icons.clear();
    w.inner->Invalidate(FALSE);
    w.inner->UpdateWindow();
    ASSERT_EQ(5u, w.recorder.icons.size());
    for (size_t i = 0; i < 5; ++i) {
        const ListCellNotify& n = w.recorder.icons[i];
        EXPECT_EQ(static_cast<int>(i), n.row);
        EXPECT_EQ(6.0f, n.x);
        EXPECT_EQ(20.0f * static_cast<float>(i), n.y);
        EXPECT_EQ(48.0f, n.width);
        EXPECT_EQ(w.list->m_hWnd, n.hdr.hwndFrom);
        EXPECT_NE(nullptr, n.graphics);
    }
    // The owner binds a smaller model at the first icon: the paint stops
    // there and asks the old model nothing more; the next paint shows the
    // new one.
    TableModel small = MakeTable(2);
    w.recorder.icons.clear();
    w.recorder.onIcon = [&](const ListCellNotify&) {
        if (w.inner->GetModel() == &model) w.inner->SetModel(&small);
    };
    w.inner->Invalidate(FALSE);
    w.inner->UpdateWindow();
    Pump(50);
    w.recorder.onIcon = nullptr;
    ASSERT_GE(w.recorder.icons.size(), 3u);
    EXPECT_EQ(0, w.recorder.icons[0].row);
    EXPECT_EQ(0, w.recorder.icons[1].row) << "the paint began again with the new model";
    EXPECT_EQ(1, w.recorder.icons[2].row);
}

TEST(DiskListTest, RowsPastTheDisplayOrderAreNeverAsked)
{
    TableModel model = MakeTable(3);
    ListWindow w(&model);
    w.inner->SortByColumn(w.inner->GetColumn(0), TRUE);
    // The model grows under the list without being bound again: the order
    // no longer matches and is not used.
    TableModel::Row extra = model.rows[0];
    model.rows.push_back(extra);
    model.rows.push_back(extra);
    EXPECT_EQ(4, w.inner->ModelRowAt(4, 5));
    EXPECT_EQ(4, w.inner->RowAtY(4 * 20 + 5));
    EXPECT_EQ(-1, w.inner->RowAtY(5 * 20 + 5));
    EXPECT_EQ(3, w.inner->GetAdjacentRow(2, TRUE));
    EXPECT_EQ(INT_MAX, w.inner->GetAdjacentRow(4, TRUE));
    EXPECT_EQ(-1, w.inner->GetAdjacentRow(-1, FALSE));
    w.inner->Invalidate(FALSE);
    w.inner->UpdateWindow();
    // It shrinks: no row past the count is asked for either.
    model.rows.resize(1);
    w.inner->Invalidate(FALSE);
    w.inner->UpdateWindow();
    EXPECT_EQ(-1, w.inner->RowAtY(25));
    // Selection: below -1 and past the count are refused.
    w.inner->SetSelectedRow(-5);
    w.inner->SetSelectedRow(7);
    EXPECT_EQ(-1, w.inner->GetSelectedRow());
    // Check states and icons outside their strips draw nothing and break
    // nothing; an unknown column type draws nothing.
    model.rows[0].check = 7;
    w.inner->AddColumn(L"Odd", 42, 40, nullptr);
    w.inner->Invalidate(FALSE);
    w.inner->UpdateWindow();
}

TEST(DiskListTest, EmptyTextGroupModesAndTheColumnMenu)
{
    TableModel none;
    ListWindow w(&none);
    Pump(50);
    auto shot = Screenshot(L"disk-list-empty");
    CRect client;
    w.inner->GetClientRect(&client);
    bool ink = false;
    for (int x = client.Width() / 2 - 40; x < client.Width() / 2 + 40; ++x)
        for (int y = client.Height() / 2 - 6; y < client.Height() / 2 + 6; ++y)
            if (ClientPixel(*shot, w.rows(), x, y) == RGB(0, 0, 0)) ink = true;
    EXPECT_TRUE(ink) << "\"No item to display.\" in black in the middle";

    // Tree mode: members indented 20 with a dotted line at x + 10.
    TableModel tree = MakeTable(4);
    tree.rows[0].group = tree.rows[2].group = true;
    w.inner->m_nGroupMode = 1;
    w.inner->SetModel(&tree);
    w.recorder.icons.clear();
    w.inner->Invalidate(FALSE);
    w.inner->UpdateWindow();
    ASSERT_EQ(4u, w.recorder.icons.size());
    EXPECT_EQ(6.0f + 16, w.recorder.icons[0].x);   // group row: 6 + check box
    EXPECT_EQ(20.0f + 16, w.recorder.icons[1].x);  // member: 20 + check box
    // Header mode: a group collapses with its button.
    w.inner->m_nGroupMode = 2;
    w.inner->Invalidate(FALSE);
    Pump(50);
    EXPECT_EQ(4 * 20, w.inner->GetContentHeight());
    Click(ScreenPoint(w.rows(), client.right - 24 + 8, 3 + 8));
    EXPECT_EQ(3 * 20, w.inner->GetContentHeight());
    EXPECT_EQ(2, w.inner->RowAtY(25)) << "row 1 of the collapsed group is gone";

    // The column menu: the first entry is greyed; hiding "Size" by keys.
    static MenuKeys menu;
    menu.TypeWhenShown({VK_DOWN, VK_DOWN, VK_RETURN}, false);
    MoveTo(w.HeaderPoint(2, 20));
    RightDown();
    RightUp(30);
    EXPECT_TRUE(menu.Done());
    EXPECT_TRUE(menu.seen);
    EXPECT_FALSE(w.inner->m_header.FindButtonByColumn(1)->m_bVisible);
    EXPECT_EQ(120, w.inner->m_header.FindButtonByColumn(2)->m_rect.left);
}

TEST(DiskListTest, NoModelMeansNoRowsAndAnOwnerMayDestroyTheListFromAMessage)
{
    {
        ListWindow w(nullptr);
        EXPECT_EQ(0, w.inner->GetContentHeight());
        EXPECT_EQ(-1, w.inner->RowAtY(5));
        w.inner->SetSelectedRow(0);
        EXPECT_EQ(-1, w.inner->GetSelectedRow());
        w.inner->SortByColumn(w.inner->GetColumn(0), TRUE);
        EXPECT_TRUE(w.inner->m_order.empty());
        Click(w.RowPoint(0, 300));
        Press(VK_DOWN);
        Press(VK_SPACE);
        Press(VK_RETURN);
        EXPECT_TRUE(w.recorder.messages.empty() ||
                    w.recorder.messages.back().message == WM_LIST_BACKSPACE);
    }
    // The owner deletes the list when it is told of a selection change, then
    // of a double click: the list's handlers touch nothing afterwards.
    for (UINT deadly : {static_cast<UINT>(WM_LIST_SELECTION_CHANGED), static_cast<UINT>(WM_LIST_ROW_ACTIVATED)}) {
        TableModel model = MakeTable(5);
        ListWindow w(&model);
        POINT row = w.RowPoint(1, 300);
        w.recorder.onMessage = [&](UINT message) {
            if (message == deadly) w.list.reset();
        };
        MoveTo(row);
        ClickHere();
        if (deadly == WM_LIST_ROW_ACTIVATED) {
            ClickHere();
        }
        Pump(100);
        EXPECT_EQ(nullptr, w.list.get());
        w.recorder.onMessage = nullptr;
    }
}

TEST(DiskListTest, IconsAndBoxesOutsideTheirStripsAreNeitherDrawnNorHit)
{
    class Odd : public TableModel {
    public:
        INT_PTR GetIcon(int row) override { return row == 0 ? 4 : row == 1 ? 1000 : 2; }
    };
    Odd model;
    model.rows = MakeTable(3).rows;
    std::wstring many;
    for (int i = 0; i < 34; ++i) many += L"\t";
    model.rows[2].boxes = many;
    model.rows[2].bits = -1;
    ListWindow w(&model, false);
    w.recorder.icons.clear();
    w.inner->Invalidate(FALSE);
    w.inner->UpdateWindow();
    ASSERT_EQ(1u, w.recorder.icons.size()) << "only the icon inside the strip";
    EXPECT_EQ(2, w.recorder.icons[0].row);
    CColHeadBtn* boxes = w.inner->m_header.FindButtonByColumn(6);
    boxes->m_rect.right = boxes->m_rect.left + 34 * 16 + 10;
    CDiskListRow r(40, 2, w.inner);
    CheckboxCell cell(boxes->m_pColumn, &r, boxes->m_rect.left, 40, boxes->m_rect.Width(), 20, -1);
    CRect box;
    EXPECT_EQ(31, cell.HitBox(CPoint(boxes->m_rect.left + 2 + 31 * 16 + 8, 50), &box));
    EXPECT_EQ(-1, cell.HitBox(CPoint(boxes->m_rect.left + 2 + 32 * 16 + 8, 50), &box));
    EXPECT_EQ(-1, cell.HitBox(CPoint(boxes->m_rect.left + 2 + 33 * 16 + 8, 50), &box));
}

// Dark pixels of the first column's text area in a band of rows.
int InkBetween(const testshots::ScreenPixels& shot, HWND rows, int top, int bottom)
{
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 56; x < 118; ++x) {
            COLORREF c = ClientPixel(shot, rows, x, y);
            if (GetRValue(c) < 0x80 && GetGValue(c) < 0x80 && GetBValue(c) < 0x80) ++ink;
        }
    return ink;
}

TEST(DiskListTest, ALongTextStaysOnOneLineUnlessItsColumnWraps)
{
    TableModel model = MakeTable(1);
    model.rows[0].name = L"Wide words that never fit into this narrow column at all";
    ListWindow w(&model, false);
    w.inner->m_nRowHeight = 48;
    w.inner->Invalidate(FALSE);
    Pump(80);
    auto one = Screenshot(L"disk-list-one-line");
    EXPECT_GT(InkBetween(*one, w.rows(), 17, 31), 20) << "one line in the middle";
    EXPECT_EQ(0, InkBetween(*one, w.rows(), 0, 14));
    EXPECT_EQ(0, InkBetween(*one, w.rows(), 35, 48));
    w.inner->GetColumn(0)->wrap = 1;
    w.inner->Invalidate(FALSE);
    Pump(80);
    auto wrapped = Screenshot(L"disk-list-wrapped");
    // (Where the lines of a text taller than the row sit follows GDI+'s
    // line limit; Wine centres all of them and shows those inside.)
    EXPECT_GT(InkBetween(*wrapped, w.rows(), 0, 16), 20) << "more lines than the middle one";
}

TEST(DiskListTest, TheFormatterComparesBySignAndShowsNothingForZero)
{
    FileCountCustomType& f = FileCountCustomType::Instance();
    CString s;
    EXPECT_STREQ(L"", f.Format(s, 0).GetString());
    EXPECT_STREQ(L"-7", f.Format(s, -7).GetString());
    EXPECT_LT(f.Compare(INT_MIN, 1), 0);
    EXPECT_GT(f.Compare(INT_MAX, -1), 0);
    EXPECT_EQ(0, f.Compare(5, 5));
}

}  // namespace
