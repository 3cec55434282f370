// The crash chain end to end, with the program copied to a folder of its
// own beside a stand-in MAPI32.DLL (tests/report/mapi): the supervisor
// starts the worker, the test build's trigger makes it crash, and the
// supervisor starts the reporter. Its dialog is captioned with the product
// name, tells of the problem in bold on white beside the program's icon,
// stays open on Escape and Alt+F4 and shows a hand over the icon. "Click
// Here." lists the log and the dump, both checked, and shows them as text
// and as a hex dump; with the dump unchecked and a description typed, "Send
// Error Report" hands the mail program the note and a zip archive that
// holds only the log, and the reporter ends. Screenshots in test-output.
#include <gtest/gtest.h>

#include "tests/app/ProgramProcess.h"
#include "tests/common/HostTools.h"
#include "tests/common/IconPixels.h"
#include "tests/common/ProgramRoads.h"
#include "tests/common/Screenshot.h"
#include "tests/common/WaitUntil.h"
#include "tests/common/ZipTestSupport.h"
#include "tests/report/mapi/MapiSeen.h"

#include <windows.h>
#include <commctrl.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace programtest;

const wchar_t kImage[] = L"OrvelaPhotoRecovery.exe";

// Input through the system's queue, as a user's; the reporter takes it in
// its order. Clicks that follow each other land on different places, so
// that no two make a double click.
void MouseTo(POINT p)
{
    SetCursorPos(p.x, p.y);
    programroads::MovePointerTo(p);
}

void Buttons(int clicks)
{
    if (clicks == 2) {
        programroads::DoubleClick();
        return;
    }
    programroads::Click();
}

void Keys(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> input;
    for (WORD k : keys) {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = k;
        input.push_back(down);
    }
    for (auto it = keys.end(); it != keys.begin();) {
        INPUT up = {};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *--it;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(up);
    }
    SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

// Lower-case letters and blanks, typed.
void Type(const std::wstring& text)
{
    for (wchar_t c : text) Keys({c == L' ' ? WORD(VK_SPACE) : WORD(towupper(c))});
}

// The text of a control of another process (GetWindowText answers only
// captions there).
std::wstring FullText(HWND h)
{
    LRESULT n = SendMessageW(h, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = SendMessageW(h, WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(n));
    return text;
}

// The cursor shown now (a handle of the process that set it).
HCURSOR ShownCursor()
{
    CURSORINFO cursor = {};
    cursor.cbSize = sizeof cursor;
    GetCursorInfo(&cursor);
    return cursor.hCursor;
}

POINT ScreenCentre(HWND h, RECT r)
{
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(h, &p);
    return p;
}

POINT CentreOf(HWND h)
{
    RECT r;
    GetClientRect(h, &r);
    return ScreenCentre(h, r);
}

// A list view of another process: item texts and cell rectangles through
// memory of that process.
class RemoteList {
public:
    explicit RemoteList(HWND list) : m_list(list)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(list, &pid);
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process) m_remote = static_cast<BYTE*>(VirtualAllocEx(m_process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
    }
    ~RemoteList()
    {
        if (m_remote) VirtualFreeEx(m_process, m_remote, 0, MEM_RELEASE);
        if (m_process) CloseHandle(m_process);
    }
    int Rows() const { return static_cast<int>(programroads::AskProgram(m_list, LVM_GETITEMCOUNT)); }
    std::wstring Text(int row, int column) const
    {
        LVITEMW item = {};
        item.iSubItem = column;
        item.pszText = reinterpret_cast<LPWSTR>(m_remote + 256);
        item.cchTextMax = 1000;
        WriteProcessMemory(m_process, m_remote, &item, sizeof item, nullptr);
        programroads::AskProgram(m_list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(m_remote));
        wchar_t text[1000] = {};
        ReadProcessMemory(m_process, m_remote + 256, text, sizeof text - sizeof(wchar_t), nullptr);
        return text;
    }
    // The cell's rectangle in the list's client coordinates; column 0
    // ends where column 1 starts.
    RECT Cell(int row, int column) const
    {
        RECT r = SubItem(row, column);
        if (column == 0) r.right = SubItem(row, 1).left;
        return r;
    }

private:
    RECT SubItem(int row, int column) const
    {
        RECT r = {LVIR_BOUNDS, column, 0, 0};
        WriteProcessMemory(m_process, m_remote, &r, sizeof r, nullptr);
        programroads::AskProgram(m_list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(m_remote));
        ReadProcessMemory(m_process, m_remote, &r, sizeof r, nullptr);
        return r;
    }
    HWND m_list;
    HANDLE m_process = nullptr;
    BYTE* m_remote = nullptr;
};

// A dialog of the process with the caption.
HWND WaitForDialog(DWORD pid, const std::wstring& caption, DWORD ms = 30000)
{
    HWND found = nullptr;
    WaitUntil([&] {
        for (HWND h = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); h && !found;
             h = FindWindowExW(nullptr, h, L"#32770", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if ((pid == 0 || owner == pid) && IsWindowVisible(h) && TextOf(h) == caption) found = h;
        }
        return found != nullptr;
    }, static_cast<int>(ms));
    return found;
}

// How often an ink pixel of the window's area has ink right of it: about
// twice as often for bold strokes as for regular ones.
double InkWidth(const testshots::ScreenPixels& screen, HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    int ink = 0, wide = 0;
    auto dark = [](COLORREF c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; };
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x + 1 < r.right; ++x)
            if (dark(screen.At(x, y))) {
                ++ink;
                wide += dark(screen.At(x + 1, y));
            }
    return ink ? static_cast<double>(wide) / ink : 0;
}

class CrashReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TurnOffWinesCrashDialog();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_folder = std::wstring(temp) + L"orvela-crash-report";
        RemoveFolder(m_folder);
        CreateDirectoryW(m_folder.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(testshots::PathFromEnv("ORVELA_PROGRAM").c_str(), At(kImage).c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(testshots::PathFromEnv("ORVELA_MAPI_STUB").c_str(), At(L"MAPI32.DLL").c_str(), FALSE));
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"ORVELA_CRASH_TEST", nullptr);
        EndProcessesOf(At(kImage));
        RemoveFolder(m_folder);
    }
    std::wstring At(const std::wstring& name) const { return m_folder + L"\\" + name; }

    std::wstring m_folder;
};

TEST_F(CrashReportTest, TheReportOfACrashMailsTheChosenFiles)
{
    // Five lines of log: enough to show as text (a short file shows in hex).
    SetEnvironmentVariableW(L"ORVELA_CRASH_TEST", L"window,5");
    Program supervisor;
    ASSERT_TRUE(supervisor.Start(L"", nullptr, At(kImage)));
    HWND report = WaitForDialog(0, L"Orvela Photo Recovery", kCrashMs);
    ASSERT_NE(nullptr, report) << "no report dialog";
    DWORD reporter = 0;
    GetWindowThreadProcessId(report, &reporter);
    EXPECT_NE(supervisor.Id(), reporter);
    EXPECT_EQ(0u, supervisor.WaitForExit(10000)) << "the supervisor ends once the reporter runs";
    programroads::WaitPainted(report);

    // The header: the problem in bold on white, the program's icon.
    HWND problem = GetDlgItem(report, 1002), icon = GetDlgItem(report, 1003);
    EXPECT_EQ(L"Orvela Photo Recovery has encountered a problem and needs to close.  We are sorry for the "
              L"inconvenience.",
              TextOf(problem));
    HBITMAP shot = testshots::CaptureScreen();
    testshots::ScreenPixels screen(shot);
    DeleteObject(shot);
    testshots::SaveScreenshot(L"crash-report.png");
    RECT problemRect;
    GetWindowRect(problem, &problemRect);
    EXPECT_EQ(RGB(255, 255, 255), screen.At(problemRect.right - 3, problemRect.bottom - 3));
    HWND regular = nullptr;
    for (HWND c = GetWindow(report, GW_CHILD); c && !regular; c = GetWindow(c, GW_HWNDNEXT))
        if (TextOf(c).find(L"If you were in the middle") == 0) regular = c;
    ASSERT_NE(nullptr, regular);
    EXPECT_GT(InkWidth(screen, problem), InkWidth(screen, regular) * 1.3) << "bold";
    HICON programIcon = ExtractIconW(GetModuleHandleW(nullptr), At(kImage).c_str(), -128);
    ASSERT_GT(reinterpret_cast<UINT_PTR>(programIcon), 1u);
    std::vector<COLORREF> expected = testicons::IconOnWhite(programIcon);
    DestroyIcon(programIcon);
    RECT iconClient;
    GetClientRect(icon, &iconClient);
    POINT iconOrigin = {(iconClient.right - 32) / 2, (iconClient.bottom - 32) / 2};
    ClientToScreen(icon, &iconOrigin);
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) differing += screen.At(iconOrigin.x + x, iconOrigin.y + y) != expected[y * 32 + x];
    EXPECT_LT(differing, 16) << "the program's icon";

    // Escape and Alt+F4 leave it open (seen once the reporter has taken
    // the pointer's moves that follow them in its queue).
    SetForegroundWindow(report);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == report; }, 5000));
    Keys({VK_ESCAPE});
    Keys({VK_MENU, VK_F4});

    // Over the icon another cursor than over the dialog (the hand; which
    // cursor it is, the report tests see in their own process).
    RECT reportRect;
    GetWindowRect(report, &reportRect);
    MouseTo({reportRect.left + 20, reportRect.bottom - 12});
    HCURSOR plain = ShownCursor();
    MouseTo(CentreOf(icon));
    MouseTo({CentreOf(icon).x + 2, CentreOf(icon).y});
    EXPECT_TRUE(WaitUntil([&] { return ShownCursor() != plain; }, 5000)) << "a hand over the icon";
    EXPECT_TRUE(IsWindowVisible(report));
    MouseTo({reportRect.left + 20, reportRect.bottom - 12});
    EXPECT_TRUE(WaitUntil([&] { return ShownCursor() == plain; }, 5000));

    // The contents: the log and the dump, both checked.
    MouseTo(CentreOf(GetDlgItem(report, 1008)));
    Buttons(1);
    HWND contents = WaitForDialog(reporter, L"Error Report Contents", 10000);
    ASSERT_NE(nullptr, contents);
    programroads::WaitPainted(contents);
    HWND listWindow = GetDlgItem(contents, 1011);
    RemoteList list(listWindow);
    ASSERT_EQ(2, list.Rows());
    EXPECT_EQ(L"rivaziz.log", list.Text(0, 1));
    EXPECT_EQ(L"log file", list.Text(0, 2));
    EXPECT_EQ(L"Text Document", list.Text(0, 3));
    EXPECT_EQ(L"kexodump0.dmp", list.Text(1, 1));
    EXPECT_EQ(L"crash dump file", list.Text(1, 2));
    EXPECT_EQ(L"DMP File", list.Text(1, 3));
    for (int row = 0; row < 2; ++row) {
        std::wstring size = list.Text(row, 4);
        EXPECT_GE(size.size(), 4u);
        EXPECT_EQ(L" KB ", size.substr(size.size() - 4)) << row;
    }
    shot = testshots::CaptureScreen();
    testshots::ScreenPixels listed(shot);
    DeleteObject(shot);
    testshots::SaveScreenshot(L"crash-report-contents.png");
    for (int row = 0; row < 2; ++row) {
        RECT box = list.Cell(row, 0);
        int black = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                POINT p = {x, y};
                ClientToScreen(listWindow, &p);
                black += listed.At(p.x, p.y) == RGB(0, 0, 0);
            }
        EXPECT_GE(black, 15) << "row " << row << " is checked";
    }

    // Double clicks show the log's text and the dump in hex.
    HWND box = GetDlgItem(contents, 1014);
    std::string log = hosttools::ReadAll(At(L"rivaziz.log"));
    ASSERT_FALSE(log.empty());
    MouseTo(ScreenCentre(listWindow, list.Cell(0, 1)));
    Buttons(2);
    const std::wstring logText(log.begin(), log.end());
    WaitUntil([&] { return FullText(box) == logText; }, 5000);
    EXPECT_EQ(logText, FullText(box));
    MouseTo(ScreenCentre(listWindow, list.Cell(1, 1)));
    Buttons(2);
    WaitUntil([&] { return FullText(box).substr(0, 21) == L"0x00000000: 504d444d "; }, 5000);
    EXPECT_EQ(L"0x00000000: 504d444d ", FullText(box).substr(0, 21));
    programroads::WaitPainted(contents);
    testshots::SaveScreenshot(L"crash-report-dump.png");

    // The dump unchecked, Close.
    MouseTo(ScreenCentre(listWindow, list.Cell(1, 0)));
    Buttons(1);
    MouseTo(CentreOf(GetDlgItem(contents, IDOK)));
    Buttons(1);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(contents); }, 5000));

    // A description, then "Send Error Report".
    MouseTo(CentreOf(GetDlgItem(report, 1007)));
    Buttons(1);
    EXPECT_TRUE(programroads::WaitForFocus(GetDlgItem(report, 1007))) << "the description has no focus";
    Type(L"it crashed while scanning");
    // The reporter may still be taking keys from its queue on a busy machine.
    WaitUntil([&] { return FullText(GetDlgItem(report, 1007)) == L"it crashed while scanning"; }, 10000);
    EXPECT_EQ(L"it crashed while scanning", FullText(GetDlgItem(report, 1007)));
    MouseTo(CentreOf(GetDlgItem(report, 1009)));
    Buttons(1);

    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, reporter);
    ASSERT_NE(nullptr, process);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 20000)) << "the dialog ends";
    CloseHandle(process);
    auto seen = mapitest::ParseSeen(hosttools::ReadAll(At(L"mapi-seen.txt")));
    EXPECT_EQ("0", seen["session"]);
    EXPECT_EQ("9", seen["flags"]);
    EXPECT_EQ("1", seen["recipients"]);
    EXPECT_EQ("1", seen["recipient.class"]);
    EXPECT_EQ("Orvela support", seen["recipient.name"]);
    EXPECT_EQ("support@orvelarecovery.com", seen["recipient.address"]);
    EXPECT_EQ("Error report for OrvelaPhotoRecovery", seen["subject"]);
    EXPECT_EQ("it crashed while scanning", seen["note"]);
    EXPECT_EQ("1", seen["files"]);
    EXPECT_EQ("4294967295", seen["file.position"]);
    EXPECT_EQ(mapitest::Escaped(At(L"OrvelaPhotoRecovery.zip")), seen["file.path"]);
    EXPECT_EQ("OrvelaPhotoRecovery.zip", seen["file.name"]);

    std::string zip = hosttools::ReadAll(At(L"OrvelaPhotoRecovery.zip"));
    ziptest::Archive archive = ziptest::Read(std::vector<uint8_t>(zip.begin(), zip.end()));
    ASSERT_EQ("", archive.error);
    ASSERT_EQ(1u, archive.entries.size()) << "only the log";
    EXPECT_EQ("rivaziz.log", archive.entries[0].central.name);
    EXPECT_TRUE(std::string(archive.entries[0].data.begin(), archive.entries[0].data.end()) == log);
}

}  // namespace
