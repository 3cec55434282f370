// The report's contents dialog run modally in this process while a second
// thread works it with real input: the files with their checks, names,
// descriptions, types and sizes; a double-click shows a file as text or as
// a hex dump of at most 64 KiB; the box copies but takes no change; the
// "Send" header checks and unchecks all; Close keeps the checks, Escape
// does not. And the report dialog itself: Escape and a close request leave
// it open, a hand shows over the program's icon; with an empty support
// address the mail is not sent and MAPI is never asked.
#include <gtest/gtest.h>

#include "report/ErrorReportDlg.h"
#include "report/ReportDetailsDlg.h"
#include "tests/common/WaitUntil.h"
#include "tests/report/ReportTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace controlstest;
using namespace reporttest;

namespace {

// Runs the dialog modally here while `act` works on its window from a
// thread of its own; the dialog's result.
INT_PTR RunWithWatcher(CDialog& dialog, const std::wstring& caption, std::function<void(HWND)> act)
{
    std::thread watcher([&] {
        HWND window = WaitForDialog(GetCurrentProcessId(), caption, 8000);
        EXPECT_NE(nullptr, window) << "no dialog captioned " << std::string(caption.begin(), caption.end());
        if (!window) return;
        SetForegroundWindow(window);
        WaitUntil([&] { return ActiveForInput(window); }, 5000);
        act(window);
    });
    INT_PTR result = dialog.DoModal();
    JoinPumping(watcher);
    return result;
}

// The row's rectangle of a list (in the list's client coordinates).
CRect RowRect(HWND list, int row, int column)
{
    CRect r;
    r.top = column;
    r.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    return r;
}

std::wstring ItemText(HWND list, int row, int column)
{
    wchar_t text[256] = {};
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

void DoubleClick(POINT p)
{
    MoveTo(p);
    ClickHere(2);
    InputHandled(WindowFromPoint(p));
}

// One click; the next one will not make it a double click.
void ClickAt(POINT p)
{
    MoveTo(p);
    ClickHere();
    InputHandled(WindowFromPoint(p));
    Sleep(GetDoubleClickTime() + 100);  // the clicks' own pace: two clicks closer in time would be one double click
}

POINT InList(HWND list, int row, int column)
{
    CRect r = RowRect(list, row, column);
    if (column == 0) r.right = RowRect(list, row, 1).left;
    return ScreenPoint(list, r.CenterPoint().x, r.CenterPoint().y);
}

POINT HeaderPoint(HWND list, int column)
{
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    CRect r;
    SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&r));
    return ScreenPoint(header, r.CenterPoint().x, r.CenterPoint().y);
}

std::wstring Clipboard()
{
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void SetClipboard(const std::wstring& text)
{
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

POINT CentreOf(HWND h)
{
    RECT r;
    GetClientRect(h, &r);
    return ScreenPoint(h, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

HCURSOR ShownCursor()
{
    CURSORINFO cursor = {};
    cursor.cbSize = sizeof cursor;
    GetCursorInfo(&cursor);
    return cursor.hCursor;
}

void Keys(std::initializer_list<WORD> held, WORD key)
{
    for (WORD k : held) Key(k, false);
    Key(key, false);
    Key(key, true);
    for (WORD k : held) Key(k, true);
    InputHandled(GetForegroundWindow());
}

class ContentsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        textFile = "ABCDEFGHIJKLMNOPQRST";
        for (int i = 0; i < 32; ++i) binary += static_cast<char>(i * 9);
        for (int i = 0; i < 70000; ++i) big += static_cast<char>(i % 251);
        for (int i = 0; i < 8; ++i) log += "12:00:0" + std::to_string(i) + " Scan started on disk 1\r\n";
        Add(L"short.txt", textFile, L"short text");
        Add(L"binary.bin", binary, L"binary");
        Add(L"big.bin", big, L"big");
        Add(L"rivaziz.log", log, L"log file");
    }
    void TearDown() override
    {
        for (ReportFileEntry* e : files) delete e;
    }
    void Add(const wchar_t* name, const std::string& bytes, const wchar_t* description)
    {
        ASSERT_TRUE(WriteBytes(folder / name, bytes));
        auto* e = new ReportFileEntry;
        e->path = (folder / name).c_str();
        e->description = description;
        e->type = L"Type";
        FormatReportFileSize(e->path, e->sizeText);
        files.push_back(e);
    }

    TempFolder folder{L"report-contents"};
    std::string textFile, binary, big, log;
    std::vector<ReportFileEntry*> files;
};

TEST_F(ContentsDialogTest, DoubleClickedFilesShowAsTextOrHex)
{
    std::wstring shown[4], names[4], descriptions[4];
    std::wstring columns[5];
    CDetails dialog(&files);
    INT_PTR result = RunWithWatcher(dialog, L"Error Report Contents", [&](HWND window) {
        HWND list = GetDlgItem(window, 1011);
        HWND box = GetDlgItem(window, 1014);
        HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        wchar_t title[64] = {};
        for (int c = 0; c < 5; ++c) {
            HDITEMW item = {};
            item.mask = HDI_TEXT;
            item.pszText = title;
            item.cchTextMax = 64;
            SendMessageW(header, HDM_GETITEMW, c, reinterpret_cast<LPARAM>(&item));
            columns[c] = title;
        }
        EXPECT_EQ(L"Please uncheck any files you do not wish to send.", TextOf(GetDlgItem(window, 1015)).substr(4));
        EXPECT_EQ(L"big.bin", ItemText(list, 2, 1));
        EXPECT_EQ(L"big", ItemText(list, 2, 2));
        EXPECT_EQ(L"Type", ItemText(list, 2, 3));
        EXPECT_EQ(L"68 KB ", ItemText(list, 2, 4));
        for (int row = 0; row < 4; ++row) {
            DoubleClick(InList(list, row, 2));
            Eventually([&] { return GetWindowTextLengthW(box) > 0; }, 3000);
            shown[row] = TextOf(box);
            names[row] = TextOf(GetDlgItem(window, 1012));
            descriptions[row] = TextOf(GetDlgItem(window, 1013));
        }
        testshots::SaveScreenshot(L"report-contents.png");
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(L"Send", columns[0]);
    EXPECT_EQ(L"Size", columns[4]);
    EXPECT_EQ(L"0x00000000: 44434241 48474645 4c4b4a49 504f4e4d ABCDEFGHIJKLMNOP\r\n"
              L"0x00000010: 54535251 00000000 00000000 00000000 QRST............\r\n\r\n",
              shown[0]);
    EXPECT_EQ(L"short.txt", names[0]);
    EXPECT_EQ(L"short text", descriptions[0]);
    EXPECT_EQ(3 * 66 + 2, static_cast<int>(shown[1].size())) << "three lines";
    EXPECT_EQ(0u, shown[1].find(L"0x00000000: 1b120900 "));
    // 64 KiB and one line of zeros after it.
    EXPECT_EQ(4097u * 66 + 2, shown[2].size());
    EXPECT_NE(std::wstring::npos, shown[2].find(L"0x0000fff0: "));
    EXPECT_NE(std::wstring::npos, shown[2].find(L"0x00010000: 00000000 00000000 00000000 00000000 "));
    EXPECT_EQ(std::wstring::npos, shown[2].find(L"0x00010010"));
    EXPECT_EQ(std::wstring(log.begin(), log.end()), shown[3]);
    EXPECT_EQ(L"rivaziz.log", names[3]);
    for (ReportFileEntry* e : files) EXPECT_EQ(1, e->send) << "Close keeps the checks";
}

TEST_F(ContentsDialogTest, TheBoxCopiesButTakesNoChange)
{
    std::wstring before, copied, after;
    CDetails dialog(&files);
    RunWithWatcher(dialog, L"Error Report Contents", [&](HWND window) {
        HWND list = GetDlgItem(window, 1011);
        HWND box = GetDlgItem(window, 1014);
        DoubleClick(InList(list, 3, 1));
        Eventually([&] { return GetWindowTextLengthW(box) > 0; }, 3000);
        before = TextOf(box);
        CRect r;
        GetClientRect(box, &r);
        ClickAt(ScreenPoint(box, 20, 8));
        SendMessageW(box, EM_SETSEL, 0, -1);
        Keys({VK_CONTROL}, 'C');
        copied = Clipboard();
        SetClipboard(L"PASTED");
        SendMessageW(box, EM_SETSEL, 5, 5);
        for (WORD k : {WORD('X'), WORD('7'), WORD(VK_SPACE), WORD(VK_BACK), WORD(VK_DELETE), WORD(VK_NUMPAD4),
                       WORD(VK_OEM_PERIOD)})
            Keys({}, k);
        Keys({VK_CONTROL}, 'V');
        Keys({VK_CONTROL}, 'X');
        Keys({VK_SHIFT}, VK_INSERT);
        Keys({VK_SHIFT}, VK_DELETE);
        // Moving still works.
        Keys({}, VK_END);
        after = TextOf(box);
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(before, copied);
    EXPECT_EQ(before, after);
}

TEST_F(ContentsDialogTest, TheSendHeaderAndTheChecksReachTheFilesOnlyOnClose)
{
    CDetails first(&files);
    RunWithWatcher(first, L"Error Report Contents", [&](HWND window) {
        HWND list = GetDlgItem(window, 1011);
        ClickAt(HeaderPoint(list, 0));  // all were checked: none now
        ClickAt(HeaderPoint(list, 0));  // all again
        ClickAt(HeaderPoint(list, 0));  // none
        ClickAt(InList(list, 1, 0));    // one back
        testshots::SaveScreenshot(L"report-contents-checks.png");
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(0, files[0]->send);
    EXPECT_EQ(1, files[1]->send);
    EXPECT_EQ(0, files[2]->send);
    EXPECT_EQ(0, files[3]->send);

    // Unchecking and leaving with Escape changes nothing.
    CDetails second(&files);
    INT_PTR result = RunWithWatcher(second, L"Error Report Contents", [&](HWND window) {
        HWND list = GetDlgItem(window, 1011);
        ClickAt(InList(list, 1, 0));
        ClickAt(InList(list, 2, 0));
        Keys({}, VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(0, files[0]->send);
    EXPECT_EQ(1, files[1]->send);
    EXPECT_EQ(0, files[2]->send);
}

TEST(ReportDialogTest, AnEmptySupportAddressSendsNothing)
{
    ASSERT_EQ(nullptr, GetModuleHandleA("MAPI32.DLL"));
    std::wstring message;
    bool stayedOnEscape = false, handOverIcon = false, arrowOffIcon = false;
    CDlg dialog(L"", L"Orvela support");
    INT_PTR result = RunWithWatcher(dialog, L"Orvela Photo Recovery", [&](HWND window) {
        // Escape and a close request leave the dialog open.
        SetForegroundWindow(window);
        Keys({}, VK_ESCAPE);
        PostMessageW(window, WM_CLOSE, 0, 0);
        // The keys and the close request handled: the dialog would (wrongly)
        // have gone.
        InputHandled(window);
        stayedOnEscape = IsWindowVisible(window) != FALSE;
        // A hand over the program's icon, the arrow again off it.
        MoveTo(CentreOf(GetDlgItem(window, 1003)));
        MoveTo(CentreOf(GetDlgItem(window, 1003)).x + 2, CentreOf(GetDlgItem(window, 1003)).y);
        handOverIcon = WaitUntil([] { return ShownCursor() == LoadCursorW(nullptr, IDC_HAND); }, 3000);
        RECT r;
        GetWindowRect(window, &r);
        MoveTo(r.left + 20, r.bottom - 12);
        arrowOffIcon = WaitUntil([] { return ShownCursor() == LoadCursorW(nullptr, IDC_ARROW); }, 3000);
        SetWindowTextW(GetDlgItem(window, 1007), L"It stopped while scanning.");
        PostMessageW(GetDlgItem(window, 1009), BM_CLICK, 0, 0);
        HWND box = WaitForTopLevel(GetCurrentProcessId(),
                                   [&](HWND h) { return ClassOf(h) == L"#32770" && h != window; }, 8000);
        ASSERT_NE(nullptr, box);
        message = StaticTexts(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(stayedOnEscape);
    EXPECT_TRUE(handOverIcon);
    EXPECT_TRUE(arrowOffIcon);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(L"The error report was not sent.  Please send the file\r\n    ''\r\nto .", message);
    EXPECT_EQ(nullptr, GetModuleHandleA("MAPI32.DLL")) << "no MAPI call";
}

}  // namespace
