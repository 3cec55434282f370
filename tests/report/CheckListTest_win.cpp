// The report's list control in a test dialog under real input: the header's
// check-all box follows the rows and checks or unchecks them all, disabled
// rows take no click, a column whose header shows no image is no check-box
// column, clicks are reported to the parent, cells show their tooltips, an
// empty list says so below the header, and the cells are drawn as the
// control promises (box 9 pixels in, the check mark's strokes, selection
// with and without focus, progress). Screenshots in test-output.
#include <gtest/gtest.h>

#include "report/CheckListCtrl.h"
#include "report/ReportMessages.h"
#include "tests/report/ReportTestSupport.h"

#include <utility>
#include <vector>

using namespace controlstest;
using namespace reporttest;

namespace {

// Column indexes, used both as the list's column positions and as their subitem numbers in
// InsertColumn. Only kSend is given a header image in SetUp, so it is the only check-box column;
// kFlag has boxes in its cells but no header box.
const int kSend = 0, kName = 1, kFlag = 2, kProgress = 3;

// Modeless test dialog built from template 900. The list is subclassed onto its control 901 in
// SetUp. The header's image list lives here so it outlasts the header that draws from it. clicks
// gathers each (row, column) pair the list reports, in arrival order.
class ListDialog : public CDialog {
public:
    ListDialog() : CDialog(900) {}
    CCheckListCtrl list;
    CImageList headerImages;
    std::vector<std::pair<int, int>> clicks;

protected:
    // The row comes in WPARAM and the column in LPARAM, so the tests can compare an entry directly
    // with std::make_pair(row, kX).
    LRESULT OnCheckClicked(WPARAM row, LPARAM column)
    {
        clicks.push_back({static_cast<int>(row), static_cast<int>(column)});
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// ON_REGISTERED_MESSAGE matches against the value of a UINT variable rather than a compile-time
// constant, so the click message's ID is only known at run time.
BEGIN_MESSAGE_MAP(ListDialog, CDialog)
    ON_REGISTERED_MESSAGE(WM_CHECKLIST_CHECKBOX_CLICKED_MSG, &ListDialog::OnCheckClicked)
END_MESSAGE_MAP()

class CheckListTest : public ::testing::Test {
protected:
    // Order matters here. The list is subclassed before its columns go in, and the image list is
    // set on the header before SetHeaderImage picks an image from it. Rows 0 and 1 start with Send
    // checked and row 2 unchecked, so two of three are checked. Focus is moved to control 906 so
    // the list starts without focus, and Pump(150) lets the first paint finish before any pixel is
    // read.
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Create(900));
        dlg.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ASSERT_TRUE(list.SubclassDlgItem(901, &dlg));
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
        list.EnableToolTips(TRUE);
        list.InsertColumn(kSend, L"Send", LVCFMT_LEFT, 60, kSend);
        list.InsertColumn(kName, L"Name", LVCFMT_LEFT, 120, kName);
        list.InsertColumn(kFlag, L"Flag", LVCFMT_LEFT, 90, kFlag);
        list.InsertColumn(kProgress, L"Progress", LVCFMT_LEFT, 100, kProgress);
        // Loads bitmap resource 129 as 16-pixel-wide images, growing by 3, with magenta drawn as
        // transparent.
        ASSERT_TRUE(dlg.headerImages.Create(129, 16, 3, RGB(255, 0, 255)));
        list.GetHeaderCtrl()->SetImageList(dlg.headerImages);
        list.SetHeaderImage(kSend, 1);
        const wchar_t* names[] = {L"rivaziz.log", L"kexodump0.dmp", L"notes.txt"};
        for (int row = 0; row < 3; ++row) {
            // The asserted index keeps the row numbers used below equal to the list's own rows.
            ASSERT_EQ(row, list.InsertRow(row, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)));
            list.SetCellText(row, kName, names[row]);
            list.SetCellText(row, kFlag, L"flag");
            // Giving every kFlag cell an unchecked record makes it draw a box; a cell without a
            // record reads -1, as the late column shows.
            list.SetCellCheck(row, kFlag, 0);
            list.SetCellCheck(row, kSend, row < 2 ? 1 : 0);
        }
        dlg.ShowWindow(SW_SHOW);
        // The list must not hold focus here, so a selected row is drawn in the unfocused colours
        // until a test focuses the list.
        dlg.GetDlgItem(906)->SetFocus();
        Pump(150);
    }
    void TearDown() override { dlg.DestroyWindow(); }

    // GetCellRect is in the list's client coordinates; Click needs screen coordinates.
    POINT CellCentre(int row, int column)
    {
        CRect r = list.GetCellRect(row, column);
        return ScreenPoint(list, r.CenterPoint().x, r.CenterPoint().y);
    }
    // The check box's centre (the cell's, or 9 pixels in when it has text).
    POINT BoxCentre(int row, int column)
    {
        // The box is a square one pixel shorter than the row. For a 60×17 cell without text, side
        // is 16 and left is r.left + 22, so the centre is r.left + 30. In a cell with text, left
        // is r.left + 9 and the centre is r.left + 17. The Send cells have no text and the Flag
        // cells read "flag".
        CRect r = list.GetCellRect(row, column);
        int side = r.Height() - 1;
        int left = list.GetItemText(row, column).IsEmpty() ? r.left + (r.Width() - side) / 2 : r.left + 9;
        return ScreenPoint(list, left + side / 2, r.top + side / 2);
    }
    POINT HeaderCentre(int column)
    {
        CRect r;
        // The header item's rectangle is in the header's client coordinates, so the header window,
        // not the list, is passed to ScreenPoint.
        list.GetHeaderCtrl()->GetItemRect(column, &r);
        return ScreenPoint(*list.GetHeaderCtrl(), r.CenterPoint().x, r.CenterPoint().y);
    }
    COLORREF Pixel(int x, int y) { return WindowPixel(list, x, y); }

    ListDialog dlg;
    // Declared after dlg, so dlg.list already exists when the reference is bound.
    CCheckListCtrl& list = dlg.list;
};

TEST_F(CheckListTest, TheHeaderBoxFollowsTheRowsAndClicksAreReported)
{
    // The header image encodes the column's state: 0 means no check-box column, 1 means not all
    // rows checked, 2 means all rows checked. Two of three checked gives 1 here.
    EXPECT_EQ(1, list.GetHeaderImage(kSend));
    EXPECT_EQ(2, list.CountCheckedRows(kSend));

    // Row 2 was the only unchecked row, so this click completes the column. It must report exactly
    // one click, carrying row 2 and the Send column.
    Click(BoxCentre(2, kSend));
    EXPECT_EQ(1, list.GetCellCheck(2, kSend));
    EXPECT_EQ(2, list.GetHeaderImage(kSend)) << "the last unchecked row was checked";
    ASSERT_EQ(1u, dlg.clicks.size());
    EXPECT_EQ(std::make_pair(2, kSend), dlg.clicks[0]);

    Click(BoxCentre(0, kSend));
    EXPECT_EQ(0, list.GetCellCheck(0, kSend));
    EXPECT_EQ(1, list.GetHeaderImage(kSend));
    ASSERT_EQ(2u, dlg.clicks.size());
    EXPECT_EQ(std::make_pair(0, kSend), dlg.clicks[1]);
    Screenshot(L"report-checklist");
}

TEST_F(CheckListTest, AHeaderClickChecksAllThenNoneWithoutSorting)
{
    // With not every row checked, a header click checks them all.
    Click(HeaderCentre(kSend));
    for (int row = 0; row < 3; ++row) EXPECT_EQ(1, list.GetCellCheck(row, kSend)) << row;
    EXPECT_EQ(2, list.GetHeaderImage(kSend));
    // Only the column's own cells change.
    EXPECT_EQ(0, list.GetCellCheck(0, kFlag));

    // Without this pause, the two header clicks would arrive as one double click.
    Pump(GetDoubleClickTime() + 100);  // not a double click
    Click(HeaderCentre(kSend));
    for (int row = 0; row < 3; ++row) EXPECT_EQ(0, list.GetCellCheck(row, kSend)) << row;
    EXPECT_EQ(1, list.GetHeaderImage(kSend));
    // The names still read in their SetUp order, so the header click did not sort the rows.
    EXPECT_EQ(CString(L"rivaziz.log"), list.GetItemText(0, kName));
    EXPECT_EQ(CString(L"notes.txt"), list.GetItemText(2, kName));
    EXPECT_TRUE(dlg.clicks.empty()) << "header clicks are no cell clicks";
}

TEST_F(CheckListTest, ADisabledRowIsGreyAndTakesNoClick)
{
    // Row 1 starts checked, so an ignored box click leaves its value at 1.
    list.SetRowEnabled(1, FALSE);
    Pump(100);
    Click(BoxCentre(1, kSend));
    Click(CellCentre(1, kName));
    EXPECT_EQ(1, list.GetCellCheck(1, kSend));
    // With full-row select, a click on the name cell would normally select the row; here it must
    // not.
    EXPECT_EQ(0u, list.GetItemState(1, LVIS_SELECTED));
    EXPECT_TRUE(dlg.clicks.empty());
    // Its check mark and text are grey.
    CRect name = list.GetCellRect(1, kName);
    // Counts only exact colour matches in the first 60 pixels of the name cell. Antialiased edge
    // pixels count as neither grey nor black.
    int grey = 0, black = 0;
    for (int y = name.top; y < name.bottom; ++y)
        for (int x = name.left; x < name.left + 60; ++x) {
            COLORREF c = Pixel(x, y);
            grey += c == GetSysColor(COLOR_GRAYTEXT);
            black += c == GetSysColor(COLOR_WINDOWTEXT);
        }
    EXPECT_GT(grey, 10);
    EXPECT_EQ(0, black);
    // An enabled row still selects.
    Click(CellCentre(2, kName));
    EXPECT_NE(0u, list.GetItemState(2, LVIS_SELECTED));
}

TEST_F(CheckListTest, AColumnWithoutHeaderImageIsNoCheckBoxColumn)
{
    // No header image was ever set for kFlag, so it reads 0.
    EXPECT_EQ(0, list.GetHeaderImage(kFlag));
    list.SetCellCheck(0, kFlag, 1);
    list.SetCellCheck(1, kFlag, 1);
    list.SetCellCheck(2, kFlag, 1);
    // Checking every row does not turn the column into a check-box column.
    EXPECT_EQ(0, list.GetHeaderImage(kFlag)) << "all checked, still no header box";
    Click(HeaderCentre(kFlag));
    EXPECT_EQ(3, list.CountCheckedRows(kFlag)) << "a header click changes nothing";
    // Its cells still toggle and report.
    Click(BoxCentre(1, kFlag));
    EXPECT_EQ(0, list.GetCellCheck(1, kFlag));
    ASSERT_EQ(1u, dlg.clicks.size());
    EXPECT_EQ(std::make_pair(1, kFlag), dlg.clicks[0]);
    EXPECT_EQ(0, list.GetHeaderImage(kFlag));
}

TEST_F(CheckListTest, RowsAndColumnsOutsideTheRecordsReadNone)
{
    // The list puts a row asked for at 50 at the end: its records go there.
    EXPECT_EQ(3, list.InsertRow(50, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)));
    // Rows 0, 1 and 3 are now checked, so the count is 3 while row 2 stays unchecked.
    list.SetCellCheck(3, kSend, 1);
    EXPECT_EQ(1, list.GetCellCheck(3, kSend));
    EXPECT_EQ(3, list.CountCheckedRows(kSend));

    // A column added after the rows has no records in them.
    list.InsertColumn(4, L"Late", LVCFMT_LEFT, 60, 4);
    list.SetCellCheck(0, 4, 1);
    // The late column's cells have no record, so the check is dropped and the cell reads -1.
    EXPECT_EQ(-1, list.GetCellCheck(0, 4));
    Pump(100);
    Click(CellCentre(0, 4));
    // Right of every column.
    CRect late = list.GetCellRect(0, 4);
    CRect client;
    list.GetClientRect(&client);
    // Ensures there is at least 20 pixels of empty client area right of the last column, so the
    // next click lands outside every column.
    ASSERT_LT(late.right + 20, client.right);
    Click(ScreenPoint(list, late.right + 15, late.CenterPoint().y));
    EXPECT_TRUE(dlg.clicks.empty());
    // The late cell is drawn with the defaults.
    list.SetItemState(0, 0, LVIS_SELECTED);
    list.RedrawCell(0, 4);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), Pixel(late.right - 3, late.top + 2));
}

TEST_F(CheckListTest, AnEmptyListSaysSoBelowTheHeader)
{
    list.RemoveAllRows();
    list.Invalidate();
    // UpdateWindow paints now instead of waiting for a later WM_PAINT.
    list.UpdateWindow();
    Pump(100);
    CRect header;
    list.GetHeaderCtrl()->GetWindowRect(&header);
    CRect client;
    list.GetClientRect(&client);
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    // The header sits at the top of the client area, so header.Height() is the first client row
    // below it. The lambda counts exact text-colour pixels in rows [top, bottom) and resets left
    // and right on each call, so each band reports only its own extent.
    auto inkRows = [&](int top, int bottom, int& left, int& right) {
        int count = 0;
        left = client.right;
        right = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                if (Pixel(x, y) == text) {
                    ++count;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return count;
    };
    int left = 0, right = 0;
    EXPECT_EQ(0, inkRows(header.Height(), header.Height() + 10, left, right));
    EXPECT_GT(inkRows(header.Height() + 10, header.Height() + 30, left, right), 50);
    // For a client area 500 pixels wide, the ink's midpoint must lie between 242 and 258.
    EXPECT_NEAR(client.Width() / 2, (left + right) / 2, 8) << "centred";
    Screenshot(L"report-checklist-empty");
}

TEST_F(CheckListTest, ACellShowsItsTooltipCutTo79Characters)
{
    list.SetCellTooltip(0, kName, L"Name tip");
    MoveTo(CellCentre(0, kName));
    // The second move, 2 pixels on, gives the tooltip control movement within the tool to react
    // to.
    MoveTo(CellCentre(0, kName).x + 2, CellCentre(0, kName).y);
    HWND tip = nullptr;
    PumpUntil(
        [&] {
            // A timeout of 0 makes each poll a single look. PumpUntil keeps messages flowing for
            // up to 4000 ms between looks.
            tip = WaitForTopLevel(GetCurrentProcessId(),
                                  [](HWND h) { return ClassOf(h) == L"tooltips_class32" && TextOf(h) == L"Name tip"; }, 0);
            return tip != nullptr;
        },
        4000);
    EXPECT_NE(nullptr, tip) << "no tooltip with the cell's text";
    Screenshot(L"report-checklist-tooltip");

    std::wstring longTip(200, L'a');
    for (size_t i = 0; i < longTip.size(); ++i) longTip[i] = static_cast<wchar_t>(L'a' + i % 26);
    list.SetCellTooltip(1, kFlag, longTip.c_str());
    NMTTDISPINFOW wide = {};
    // The cell is addressed as row × 1000 + column + 1, here 1 × 1000 + 2 + 1 = 1003 for row 1,
    // column kFlag.
    wide.hdr = {dlg.m_hWnd, 1 * 1000 + kFlag + 1, TTN_NEEDTEXTW};
    // The 80-character buffer is pre-filled with '#', so text not cut and terminated would show
    // '#' characters. 79 characters plus the terminator fill it exactly.
    wmemset(wide.szText, L'#', 80);
    list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&wide));
    EXPECT_EQ(longTip.substr(0, 79), std::wstring(wide.lpszText));
    NMTTDISPINFOA ansi = {};
    ansi.hdr = {dlg.m_hWnd, 1 * 1000 + kFlag + 1, TTN_NEEDTEXTA};
    memset(ansi.szText, '#', 80);
    list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&ansi));
    EXPECT_EQ(std::string(longTip.begin(), longTip.begin() + 79), std::string(ansi.lpszText));
}

TEST_F(CheckListTest, CellsAreDrawnAsPromised)
{
    // Column 0 ends where column 1 starts.
    EXPECT_EQ(list.GetCellRect(0, kName).left, list.GetCellRect(0, kSend).right);

    // A box with text starts 9 pixels in; its sunken edge one further.
    list.SetCellCheck(0, kFlag, 1);
    Pump(50);
    CRect flag = list.GetCellRect(0, kFlag);
    // flag.left + 10 is the box's sunken edge. mid is the box's vertical middle.
    int x = flag.left + 10, top = flag.top;
    int mid = top + (flag.Height() - 1) / 2;
    // The pixel one left of where the box starts is still background.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), Pixel(flag.left + 8, mid));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), Pixel(x, mid));
    // The check mark: seven strokes of three pixels, down then up.
    const COLORREF black = RGB(0, 0, 0);
    EXPECT_EQ(black, Pixel(x + 9, top + 3));
    EXPECT_EQ(black, Pixel(x + 9, top + 5));
    EXPECT_EQ(black, Pixel(x + 6, top + 6));
    EXPECT_EQ(black, Pixel(x + 6, top + 8));
    EXPECT_EQ(black, Pixel(x + 3, top + 3));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), Pixel(x + 9, top + 7));
    CRect unchecked = list.GetCellRect(1, kFlag);
    // The checked box has black at x + 6 on rows 6 and 8; the same spot in an unchecked box stays
    // window coloured.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), Pixel(unchecked.left + 16, unchecked.top + 7));

    // A progress cell: the filled part in the highlight colour, the rest
    // light grey, a frame in the shadow colour; more than 100 stays inside.
    list.SetCellProgress(2, kProgress, TRUE, 50);
    Pump(50);
    CRect p = list.GetCellRect(2, kProgress);
    // The frame is inset one pixel on each side of the cell.
    CRect frame(p.left + 1, p.top + 1, p.right - 1, p.bottom - 1);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), Pixel(frame.left, frame.top + 3));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), Pixel(frame.left + 4, frame.top + 3));
    EXPECT_EQ(RGB(224, 224, 224), Pixel(frame.right - 4, frame.top + 3));
    Screenshot(L"report-checklist-cells");
    list.SetCellProgress(2, kProgress, TRUE, 150);
    Pump(50);
    // At 150 the fill reaches the frame, but the frame's own pixel and the area beyond the last
    // column keep their colours.
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), Pixel(frame.right - 3, frame.top + 3));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), Pixel(frame.right - 1, frame.top + 3));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), Pixel(p.right + 3, frame.top + 3)) << "the bar left its cell";

    // The selection: highlight with focus, button face without.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetFocus();
    Pump(100);
    CRect name = list.GetCellRect(0, kName);
    // Both the name cell and the gap left of the Flag box take the highlight, so the selection
    // covers the whole row.
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), Pixel(name.right - 2, name.top + 1));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), Pixel(flag.left + 2, flag.top + 1));
    dlg.GetDlgItem(906)->SetFocus();
    Pump(100);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Pixel(name.right - 2, name.top + 1));
    Screenshot(L"report-checklist-selected");
}

}  // namespace
