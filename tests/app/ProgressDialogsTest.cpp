// The progress dialogs of a scan over a test frame, on a clock the test
// sets: "Full Scan" (its bar of at most 1000 steps, the throttled refresh,
// the remaining and elapsed times, counters past 2^31, Cancel asked with
// real clicks, the details folded and shown, minimising with the main
// window, keys pumped on the worker's queue) and "Building directory tree"
// with its two callbacks; the taskbar mirror through a recording list.
#include <gtest/gtest.h>

#include "app/BuildDirectoryDlg.h"
#include "app/IntelligentSearchingDialog.h"
#include "app/MainFrame.h"
#include "tests/app/PageTestSupport.h"
#include "tests/app/ScanTestSupport.h"

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pagetest;
using namespace scantest;
using drawtest::Hex;

std::wstring ItemText(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return text.GetString();
}

// Uses IsWindowVisible, so a control also counts as hidden when the dialog itself is hidden, and
// an unknown id (null from GetDlgItem) counts as hidden.
bool ItemVisible(CWnd& dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }

// Answers the next message box of this process that says `text` with the
// button `button`, clicked for real; the box's caption is kept.
class BoxAnswer {
public:
    // The helper thread starts in the constructor and polls every 30 ms for at most 10 seconds; if
    // no box with the text appears in that time it ends without answering, and Answered stays
    // false.
    BoxAnswer(const wchar_t* text, const wchar_t* button)
        : m_thread([this, text, button] {
              const DWORD start = GetTickCount();
              // Tick differences are unsigned, so the 10 s limit still holds when GetTickCount
              // wraps.
              while (GetTickCount() - start < 10000) {
                  if (HWND box = FindOwnMessageBox(text)) {
                      m_caption = WindowText(box);
                      if (HWND b = DialogButton(box, button)) ClickFromHelper(b);
                      // Set even when no button with that text is found, so Answered means the box
                      // was seen, not that it was clicked.
                      m_answered = true;
                      return;
                  }
                  Sleep(30);
              }
          })
    {
    }
    // Joining here means a test that leaves early through a failed assertion still waits for the
    // thread, instead of destroying a joinable std::thread, which calls std::terminate.
    ~BoxAnswer() { Join(); }
    void Join()
    {
        JoinPumping(m_thread);
    }
    bool Answered() const { return m_answered; }
    const std::wstring& Caption() const { return m_caption; }

private:
    // Atomic because the test thread reads it while the helper thread may still write it.
    std::atomic<bool> m_answered{false};
    // Written only by the helper thread, so it is read only after Join.
    std::wstring m_caption;
    // Declared last so that it is constructed after m_answered and m_caption, which its lambda
    // uses as soon as the thread runs; members are initialised in declaration order.
    std::thread m_thread;
};

// Clicks the dialog's Cancel for real and answers the question.
bool CancelAnswering(CDialog& dialog, const wchar_t* question, const wchar_t* answer, std::wstring* caption = nullptr)
{
    // The answering thread must run before the click, since the question box appears while this
    // thread handles the click.
    BoxAnswer box(question, answer);
    Click(CentreOf(::GetDlgItem(dialog.m_hWnd, IDCANCEL)), 100);
    // Pumping keeps this thread's messages moving, so the box can appear and take the helper's
    // click; it stops once the box was seen or after 10 s.
    PumpUntil([&] { return box.Answered(); }, 10000);
    box.Join();
    // Lets the dialog act on the answer before the caller checks its state.
    Pump(100);
    if (caption) *caption = box.Caption();
    return box.Answered();
}

TEST(ProgressDialogsTest, TheScaleKeepsTheBarAtMostAThousandStepsAndTheEstimateFollowsTheRate)
{
    // Each case pairs a range with the scale that keeps (last - first) / scale at most 1000: 1001
    // needs 10; 10009 / 10 is still 1000, while 10010 / 10 would be 1001, so it takes 100; 2^40
    // takes 10^10 for 109 steps. An inverted or empty range keeps 1.
    struct Case {
        uint64_t first, last, scale;
    } cases[] = {{0, 1000, 1},  {0, 1001, 10}, {0, 123456, 1000}, {0, 10009, 10},
                 {0, 10010, 100}, {7, 3, 1},   {0, 0, 1},         {0, uint64_t(1) << 40, 10000000000ull}};
    for (const Case& c : cases) EXPECT_EQ(c.scale, ProgressScaleFor(c.first, c.last)) << c.first << " " << c.last;

    TestClock clock;
    EstimateTiming timing;
    timing.total = 100;
    // With 25 of 100 done in 10000 ms each unit takes 400 ms, so the 75 left take 30000 ms; with 0
    // done there is no rate and both values stay 0.
    timing.startTick = TestTicks() - 10000;
    EstimateRemainingTime(timing, 0);
    EXPECT_EQ(0u, timing.elapsed);
    EXPECT_EQ(0, timing.remaining);
    EstimateRemainingTime(timing, 25);
    EXPECT_EQ(10000u, timing.elapsed);
    EXPECT_EQ(30000, timing.remaining);
}

TEST(ProgressDialogsTest, TheFullScanDialogShowsProgressTimesAndCounters)
{
    // The fake taskbar records the dialog's taskbar calls, and the throttle reads the clock the
    // test advances.
    TaskbarFake taskbar;
    TestClock clock;
    TestFrame<CDRMainFrame> frame;
    {
        CIntelligentSearchingDialog dialog;
        ASSERT_TRUE(OpenProgressDialog(dialog, IDD_FULL_SCAN));
        Pump(100);
        // While the progress dialog is open the main frame is disabled, as for a modal dialog.
        EXPECT_FALSE(frame->IsWindowEnabled());
        EXPECT_EQ(L"Full Scan", WindowText(dialog.m_hWnd));
        EXPECT_EQ(L"Calculating...", ItemText(dialog, IDC_SCAN_REMAINING));
        auto calls = RecordingTaskbar::Taken();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ("state", calls[0].what);
        EXPECT_EQ(static_cast<ULONGLONG>(TBPF_INDETERMINATE), calls[0].a);

        // 123456 blocks: 123 steps of 1000 blocks.
        dialog.SetRange(0, 123456);
        // 123456 blocks give 12345 steps at scale 10 and 1234 at 100, so 1000 is chosen and the
        // bar has 123 steps, the remainder dropped.
        EXPECT_EQ(1000u, dialog.GetScale());
        int lower = -1, upper = -1;
        dialog.GetProgress().GetRange(lower, upper);
        EXPECT_EQ(0, lower);
        EXPECT_EQ(123, upper);

        // A refresh needs more than 300 ms since the last one.
        dialog.Progress(0);
        clock.Advance(301);
        // The refresh runs after 301 ms, but 500 / 1000 is position 0, so the placeholder stays.
        dialog.Progress(500);  // position 0: no estimate yet
        EXPECT_EQ(L"Calculating...", ItemText(dialog, IDC_SCAN_REMAINING));
        {
            // From here on the refreshes are the test's.
            std::lock_guard<std::mutex> guard(RecordingTaskbar::Lock());
            // Clears what was recorded, under the recorder's lock, so the value checks below see
            // only the refreshes that follow.
            RecordingTaskbar::Calls().clear();
        }
        clock.Advance(301);
        // 2000 / 1000 is position 2; with a position above 0 an estimate replaces the placeholder.
        dialog.Progress(2000);
        EXPECT_EQ(2, dialog.GetProgress().GetPos());
        const std::wstring estimate = ItemText(dialog, IDC_SCAN_REMAINING);
        EXPECT_NE(L"Calculating...", estimate);
        // Three calls 100 ms apart come at most 300 ms after the last refresh, not more, so the
        // bar stays at 2.
        for (int i = 1; i <= 3; ++i) {
            clock.Advance(100);
            dialog.Progress(2000 + 1000 * i);
            EXPECT_EQ(2, dialog.GetProgress().GetPos()) << i;
        }
        clock.Advance(100);
        // This call is 400 ms after the last refresh, so the bar jumps to 6000 / 1000.
        dialog.Progress(6000);
        EXPECT_EQ(6, dialog.GetProgress().GetPos());
        // Done: the estimate 0 now reads 0:0:0.
        clock.Advance(301);
        // 123456 / 1000 = 123 is the top of the range, and the remaining time is then 0.
        dialog.Progress(123456);
        EXPECT_EQ(123, dialog.GetProgress().GetPos());
        EXPECT_EQ(L"0:0:0", ItemText(dialog, IDC_SCAN_REMAINING));
        Pump(50);  // the taskbar's values are posted
        calls = RecordingTaskbar::Taken();
        // Only "value" calls are kept: one per refresh, carrying the position (2, 6, 123) and the
        // total of 123 steps.
        std::vector<std::pair<ULONGLONG, ULONGLONG>> values;
        for (const auto& c : calls)
            if (c.what == "value") values.push_back({c.a, c.b});
        ASSERT_EQ(3u, values.size());
        EXPECT_EQ(2u, values[0].first);
        EXPECT_EQ(6u, values[1].first);
        EXPECT_EQ(123u, values[2].first);
        for (const auto& v : values) EXPECT_EQ(123u, v.second);

        // Counters: the low 32 bits as signed numbers.
        SearchStatistics stats;
        // 0x80000001 read as a signed 32-bit number is -2147483647, and 5000000000 minus 2^32
        // leaves 705032704; GetStatistics still hands back the full 64-bit value.
        stats.counters[SearchStatistics::kPartitionTables] = 0x80000001ull;
        stats.counters[SearchStatistics::kTotalFilesFound] = 5000000000ull;
        stats.counters[SearchStatistics::kNtfsFileRecords] = 42;
        // The first statistics of the process only start their clock.
        SearchStatistics none;
        dialog.SetStatistics(&none);
        clock.Advance(301);
        // The call before this one only started the clock; this one, 301 ms later, writes the
        // texts.
        dialog.SetStatistics(&stats);
        EXPECT_EQ(L"-2147483647", ItemText(dialog, IDC_SCAN_PARTITION_TABLES));
        EXPECT_EQ(L"705032704", ItemText(dialog, IDC_SCAN_TOTAL_FILES));
        EXPECT_EQ(L"42", ItemText(dialog, IDC_SCAN_NTFS_FILE_RECORDS));
        SearchStatistics back;
        dialog.GetStatistics(&back);
        EXPECT_EQ(5000000000ull, back.counters[SearchStatistics::kTotalFilesFound]);

        // The elapsed time counts the timer's ticks.
        EXPECT_EQ(L"0:0:0", ItemText(dialog, IDC_SCAN_ELAPSED));
        // Each WM_TIMER with id 1 counts as a second: 3725 s is 1 h 2 min 5 s, shown without
        // leading zeros.
        for (int i = 0; i < 3725; ++i) dialog.SendMessage(WM_TIMER, 1);
        EXPECT_EQ(L"1:2:5", ItemText(dialog, IDC_SCAN_ELAPSED));
        Screenshot(L"full-scan-dialog");
        CloseProgressDialog(dialog);
        EXPECT_TRUE(frame->IsWindowEnabled());
    }
    // Gone: the taskbar progress is switched off.
    auto calls = RecordingTaskbar::Taken();
    ASSERT_FALSE(calls.empty());
    // After the dialog is destroyed the last recorded call switches the taskbar progress off.
    EXPECT_EQ("state", calls.back().what);
    EXPECT_EQ(static_cast<ULONGLONG>(TBPF_NOPROGRESS), calls.back().a);
}

TEST(ProgressDialogsTest, TheFullScanDialogAsksBeforeItCancels)
{
    TaskbarFake taskbar;
    TestFrame<CDRMainFrame> frame;
    CIntelligentSearchingDialog dialog;
    ASSERT_TRUE(OpenProgressDialog(dialog, IDD_FULL_SCAN));
    Pump(100);
    std::wstring caption;
    // After No the scan goes on: nothing is cancelled, the title stays and Cancel remains enabled.
    ASSERT_TRUE(CancelAnswering(dialog, L"Do you want to stop searching?", L"&No", &caption));
    EXPECT_EQ(L"Searching", caption);
    EXPECT_EQ(0, dialog.IsCancelled());
    EXPECT_EQ(L"Full Scan", WindowText(dialog.m_hWnd));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDCANCEL)));
    // Yes marks the dialog cancelled, retitles it and disables Cancel, but the window stays until
    // it is closed from outside, here by CloseProgressDialog.
    ASSERT_TRUE(CancelAnswering(dialog, L"Do you want to stop searching?", L"&Yes"));
    EXPECT_EQ(1, dialog.IsCancelled());
    EXPECT_EQ(L"Cancelling...", WindowText(dialog.m_hWnd));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDCANCEL)));
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
    CloseProgressDialog(dialog);
}

TEST(ProgressDialogsTest, TheDetailsButtonFoldsAndShowsTheDetailRows)
{
    TaskbarFake taskbar;
    TestFrame<CDRMainFrame> frame;
    CIntelligentSearchingDialog dialog;
    ASSERT_TRUE(OpenProgressDialog(dialog, IDD_FULL_SCAN));
    Pump(150);
    // The four values and four labels of the detail rows, hidden while folded.
    const int details[] = {IDC_SCAN_FAT_BOOT_RECORDS, IDC_SCAN_FAT_FOLDERS,     IDC_SCAN_NTFS_BOOT_RECORDS,
                           IDC_SCAN_NTFS_FILE_RECORDS, IDC_SCAN_FAT_BOOT_LABEL, IDC_SCAN_FAT_FOLDERS_LABEL,
                           IDC_SCAN_NTFS_BOOT_LABEL,  IDC_SCAN_NTFS_FILE_RECORDS_LABEL};
    HWND button = dialog.GetDetailsButton().m_hWnd;
    HWND bar = dialog.GetProgress().m_hWnd;
    HWND cancel = ::GetDlgItem(dialog.m_hWnd, IDCANCEL);

    // The layout of a folded dialog, and the chevron's point: its darkest
    // pixels lie low for "down" (folded), high for "up".
    auto checkLayout = [&](bool shown) {
        for (int id : details) EXPECT_EQ(shown, ItemVisible(dialog, id)) << id;
        CRect outer, client, b = RectInParent(button), p = RectInParent(bar), c = RectInParent(cancel);
        dialog.GetWindowRect(&outer);
        dialog.GetClientRect(&client);
        POINT top = {0, 0};
        ::ClientToScreen(dialog.m_hWnd, &top);
        if (!shown) {
            EXPECT_EQ(CIntelligentSearchingDialog::CollapsedBottom, outer.bottom - top.y);
        }
        EXPECT_EQ(20, b.Width());
        EXPECT_EQ(20, b.Height());
        EXPECT_EQ((client.Width() - 20) / 2, b.left);
        EXPECT_EQ(p.top - 5, b.bottom);
        EXPECT_LE(c.bottom, client.bottom);
        EXPECT_GT(c.top, p.top);
    };
    // The row of the chevron's tip in the image's middle column: the most
    // blue pixel (the stroke) between the button's frame lines.
    auto chevronRow = [&](const testshots::ScreenPixels& shot) {
        CRect r;
        ::GetClientRect(button, &r);
        int tipRow = -1, bluest = -1000;
        // Three rows at each edge are skipped to miss the button's frame; blueness is blue minus
        // red, so pixels with equal blue and red score 0 while the blue stroke scores high.
        for (int y = 3; y < r.Height() - 3; ++y) {
            COLORREF px = ClientPixel(shot, button, r.Width() / 2, y);
            const int blueness = GetBValue(px) - GetRValue(px);
            if (blueness > bluest) {
                bluest = blueness;
                tipRow = y;
            }
        }
        return tipRow;
    };
    EXPECT_FALSE(dialog.AreDetailsShown());
    checkLayout(false);
    CRect folded;
    dialog.GetWindowRect(&folded);
    auto foldedShot = Screenshot(L"full-scan-folded");
    const int foldedPoint = chevronRow(*foldedShot);

    // A real click, so the button's own handler unfolds the rows.
    Click(CentreOf(button), 150);
    EXPECT_TRUE(dialog.AreDetailsShown());
    checkLayout(true);
    CRect open;
    dialog.GetWindowRect(&open);
    // Unfolding grows the window downward only: same top-left corner and width, greater height.
    EXPECT_EQ(folded.TopLeft(), open.TopLeft());
    EXPECT_EQ(folded.Width(), open.Width());
    EXPECT_GT(open.Height(), folded.Height());
    auto openShot = Screenshot(L"full-scan-details");
    const int openPoint = chevronRow(*openShot);
    // A larger row index lies lower, so the folded tip below the unfolded one means a down
    // chevron.
    EXPECT_GT(foldedPoint, openPoint) << "a down chevron when folded, an up one when shown";

    Click(CentreOf(button), 150);
    EXPECT_FALSE(dialog.AreDetailsShown());
    checkLayout(false);
    CloseProgressDialog(dialog);
}

TEST(ProgressDialogsTest, MinimisingTheDialogMinimisesTheMainWindowUntilItIsRestored)
{
    TaskbarFake taskbar;
    TestFrame<CDRMainFrame> frame;
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        CIntelligentSearchingDialog scan;
        CBuildDirectoryDlg build;
        // Both objects are built on each pass, but only the one chosen by `which` is opened.
        CDialog& dialog = which == 0 ? static_cast<CDialog&>(scan) : static_cast<CDialog&>(build);
        ASSERT_TRUE(OpenProgressDialog(dialog, which == 0 ? UINT(IDD_FULL_SCAN) : UINT(IDD_BUILD_DIRECTORY)));
        Pump(100);
        dialog.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        Pump(200);
        EXPECT_FALSE(dialog.IsWindowVisible());
        // The dialog hides, the frame is minimised and enabled, and the dialog's handle is kept in
        // m_hMinimizedDialog for the restore.
        EXPECT_TRUE(frame->IsIconic());
        EXPECT_TRUE(frame->IsWindowEnabled());
        EXPECT_EQ(dialog.m_hWnd, frame->m_hMinimizedDialog);
        // Restoring the frame shows the dialog again and disables the frame once more.
        frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        Pump(200);
        EXPECT_FALSE(frame->IsIconic());
        EXPECT_TRUE(dialog.IsWindowVisible());
        EXPECT_FALSE(frame->IsWindowEnabled());
        CloseProgressDialog(dialog);
    }
    EXPECT_EQ(nullptr, frame->m_hMinimizedDialog);
}

// Records the keys that reach it.
class KeyRecorder : public CWnd {
public:
    std::vector<WPARAM> keys;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Records before passing the message on, in arrival order.
        if (message == WM_KEYDOWN || message == WM_KEYUP) keys.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ProgressDialogsTest, PumpingServesTheCallingThreadWithEnterAndEscapeAsSpaceAtMostEvery50Ms)
{
    TaskbarFake taskbar;
    TestClock clock;
    CIntelligentSearchingDialog dialog;  // no window: the worker's side only
    KeyRecorder target;
    ASSERT_TRUE(target.CreateEx(0, nullptr, L"keys", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE), WPARAM('A')}) {
        target.PostMessage(WM_KEYDOWN, key, 0);
        target.PostMessage(WM_KEYUP, key, 0);
    }
    // 1000 ms is past the 50 ms throttle, so this first call serves the queue.
    clock.Advance(1000);
    dialog.PumpMessages();
    // Enter and Escape each arrive as VK_SPACE for both down and up, four spaces in all, while 'A'
    // passes unchanged.
    const std::vector<WPARAM> expected = {VK_SPACE, VK_SPACE, VK_SPACE, VK_SPACE, 'A', 'A'};
    EXPECT_EQ(expected, target.keys);
    // Called again within 50 ms it leaves the queue alone.
    target.PostMessage(WM_KEYDOWN, 'B', 0);
    // Only 10 ms later the queue is left alone, so 'B' keeps waiting.
    clock.Advance(10);
    dialog.PumpMessages();
    EXPECT_EQ(6u, target.keys.size());
    // 60 ms after the served call the queue is served again and 'B' arrives.
    clock.Advance(50);
    dialog.PumpMessages();
    EXPECT_EQ(7u, target.keys.size());
    target.DestroyWindow();
}

// Counts WM_TASKBAR_PROGRESS messages (posted) of this thread's windows.
int g_taskbarMessages = 0;
// A WH_GETMESSAGE hook sees messages as they are taken from this thread's queue, so only posted
// WM_TASKBAR_PROGRESS messages are counted, not sent ones.
LRESULT CALLBACK CountTaskbarMessages(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && reinterpret_cast<MSG*>(lParam)->message == WM_TASKBAR_PROGRESS) ++g_taskbarMessages;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(ProgressDialogsTest, WithoutATaskbarListNothingIsMirrored)
{
    TaskbarFake taskbar(true);
    TestClock clock;
    TestFrame<CDRMainFrame> frame;
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &CountTaskbarMessages, nullptr, GetCurrentThreadId());
    // Reset after installing, so only this test's messages count.
    g_taskbarMessages = 0;
    {
        CIntelligentSearchingDialog scan;
        ASSERT_TRUE(OpenProgressDialog(scan, IDD_FULL_SCAN));
        // With the fake's argument set, the scan dialog has no taskbar list.
        EXPECT_EQ(nullptr, scan.GetTaskbar());
        scan.SetRange(0, 100);
        clock.Advance(1000);
        scan.Progress(50);
        // The bar still moves without a list; only the mirroring is absent.
        EXPECT_EQ(50, scan.GetProgress().GetPos());
        CloseProgressDialog(scan);
        CBuildDirectoryDlg build;
        ASSERT_TRUE(OpenProgressDialog(build, IDD_BUILD_DIRECTORY));
        build.Step(5);
        clock.Advance(CBuildDirectoryDlg::BarMs);
        // After BarMs has passed the bar takes the new position at once.
        build.SetPos(9);
        EXPECT_EQ(9, build.GetProgress().GetPos());
        // Any posted taskbar message would be taken from the queue here and counted by the hook.
        Pump(50);
        CloseProgressDialog(build);
    }
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(0, g_taskbarMessages);
    EXPECT_TRUE(RecordingTaskbar::Taken().empty());
}

TEST(ProgressDialogsTest, TheTreeDialogFillsItsBarAndRefreshesItsTextsAtMostTwiceASecond)
{
    TaskbarFake taskbar;
    TestClock clock;
    TestFrame<CDRMainFrame> frame;
    CBuildDirectoryDlg dialog;
    ASSERT_TRUE(OpenProgressDialog(dialog, IDD_BUILD_DIRECTORY));
    Pump(100);
    CDIRBuildCallback callback(&dialog);
    EXPECT_EQ(L"Building directory tree", WindowText(dialog.m_hWnd));
    EXPECT_EQ(L"Building directory tree...", ItemText(dialog, IDC_BUILD_CAPTION));
    EXPECT_FALSE(ItemVisible(dialog, IDC_BUILD_REMAINING));
    EXPECT_FALSE(ItemVisible(dialog, IDC_BUILD_REMAINING_LABEL));
    auto calls = RecordingTaskbar::Taken();
    // Opening records exactly one call, the indeterminate state.
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(static_cast<ULONGLONG>(TBPF_INDETERMINATE), calls[0].a);

    EXPECT_EQ(0, callback.Begin(L"Reading the FAT...", 250));
    EXPECT_EQ(L"Reading the FAT...", ItemText(dialog, IDC_BUILD_CAPTION));
    EXPECT_EQ(L"00:00:00", ItemText(dialog, IDC_BUILD_ELAPSED));
    // The bar follows at most every 40 ms, and at once at the total.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(0, callback.Step(1));
    EXPECT_EQ(0, dialog.GetProgress().GetPos());
    clock.Advance(CBuildDirectoryDlg::BarMs);
    // After BarMs the eleventh step brings the bar to the 11 steps taken so far.
    EXPECT_EQ(0, callback.Step(1));
    EXPECT_EQ(11, dialog.GetProgress().GetPos());
    // The last step reaches the total of 250, which shows at once though no time passed.
    for (int i = 11; i < 250; ++i) EXPECT_EQ(0, callback.Step(1));
    Pump(50);  // the taskbar's values are posted
    int lower = -1, upper = -1;
    dialog.GetProgress().GetRange(lower, upper);
    EXPECT_EQ(250, upper);
    EXPECT_EQ(250, dialog.GetProgress().GetPos());
    EXPECT_EQ(250, dialog.GetDone());
    calls = RecordingTaskbar::Taken();
    // The first call is left unchecked; then the values 11 and 250 of 250, one per bar update.
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(11u, calls[1].a);
    EXPECT_EQ(250u, calls[2].a);
    EXPECT_EQ(250u, calls[2].b);
    // End: back to the start, the range kept.
    EXPECT_EQ(0, callback.End());
    EXPECT_EQ(0, dialog.GetProgress().GetPos());
    dialog.GetProgress().GetRange(lower, upper);
    EXPECT_EQ(250, upper);
    EXPECT_EQ(0, dialog.GetTotal());
    EXPECT_EQ(0, dialog.GetDone());
    EXPECT_EQ(1, callback.GetTotal());
    callback.SetTotal(77);
    EXPECT_EQ(1, callback.GetTotal());
    std::wstring text;
    // GetText with 108 yields the dialog's cancel question.
    EXPECT_EQ(L"Abort building?", callback.GetText(text, 108));

    // The texts: rewritten only when more than 500 ms passed, by a call or
    // by the timer.
    clock.Advance(3725000);
    callback.SetPos(3);
    EXPECT_EQ(L"01:02:05", ItemText(dialog, IDC_BUILD_ELAPSED));
    dialog.SetDlgItemText(IDC_BUILD_ELAPSED, L"-");
    clock.Advance(500);
    // Exactly 500 ms later neither Poll nor the timer rewrites the text, as more than 500 ms is
    // needed.
    callback.Poll();
    dialog.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(L"-", ItemText(dialog, IDC_BUILD_ELAPSED));
    clock.Advance(1);
    // One millisecond more and the timer rewrites it.
    dialog.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(L"01:02:05", ItemText(dialog, IDC_BUILD_ELAPSED));
    dialog.SetDlgItemText(IDC_BUILD_ELAPSED, L"-");
    clock.Advance(501);
    callback.Poll();
    // Another 501 ms makes 3726002 ms in all, which Poll rewrites as 01:02:06.
    EXPECT_EQ(L"01:02:06", ItemText(dialog, IDC_BUILD_ELAPSED));
    Screenshot(L"build-directory-dialog");
    CloseProgressDialog(dialog);
}

TEST(ProgressDialogsTest, TheTreeDialogAsksBeforeItCancelsAndThenEveryCallAnswersMinusOne)
{
    TaskbarFake taskbar;
    TestFrame<CDRMainFrame> frame;
    CBuildDirectoryDlg dialog;
    ASSERT_TRUE(OpenProgressDialog(dialog, IDD_BUILD_DIRECTORY));
    Pump(100);
    CDIRBuildCallback callback(&dialog);
    callback.Begin(L"Reading", 10);
    ASSERT_TRUE(CancelAnswering(dialog, L"Abort building?", L"&No"));
    // After No, Poll answers 0 and the title stays.
    EXPECT_EQ(0, callback.Poll());
    EXPECT_EQ(L"Building directory tree", WindowText(dialog.m_hWnd));
    ASSERT_TRUE(CancelAnswering(dialog, L"Abort building?", L"&Yes"));
    EXPECT_EQ(L"Cancelling...", WindowText(dialog.m_hWnd));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDCANCEL)));
    // After Yes every call, Begin and the dialog's own check included, answers -1, while Step
    // still moves the bar by 2.
    EXPECT_EQ(-1, callback.Poll());
    EXPECT_EQ(-1, callback.Step(2));
    EXPECT_EQ(2, dialog.GetProgress().GetPos()) << "the bar still moves";
    EXPECT_EQ(-1, callback.SetPos(5));
    EXPECT_EQ(-1, callback.End());
    EXPECT_EQ(-1, callback.Begin(L"Again", 3));
    EXPECT_EQ(-1, dialog.RefreshAndCheckCancel());
    CloseProgressDialog(dialog);
}

TEST(ProgressDialogsTest, TheRecoverProgressShowsPercentagesAndClosesTheDialogAtTheEnd)
{
    TaskbarFake taskbar;
    TestFrame<CDRMainFrame> frame;
    // A total of 3, and a total of 0, which shows no progress at all.
    for (uint32_t total : {3u, 0u}) {
        SCOPED_TRACE(total);
        CBuildDirectoryDlg dialog;
        ASSERT_TRUE(OpenProgressDialog(dialog, IDD_BUILD_DIRECTORY));
        CRecoverProgressImpl progress(&dialog);
        // Until SetTotal replaces it, the total is 1.
        EXPECT_EQ(1, progress.GetTotal());
        progress.SetTotal(static_cast<int32_t>(total));
        EXPECT_EQ(static_cast<int32_t>(total), progress.GetTotal());
        std::vector<int> shown;
        for (int i = 0; i < 3; ++i) {
            // With total 3 each step shows the rounded percentage: 1/3 gives 33, 2/3 gives 67, 3/3
            // gives 100.
            EXPECT_EQ(0, progress.Step(1));
            shown.push_back(dialog.GetProgress().GetPos());
        }
        // A step back would show less: the bar stays.
        progress.Step(-1);
        shown.push_back(dialog.GetProgress().GetPos());
        EXPECT_EQ(total ? std::vector<int>({33, 67, 100, 100}) : std::vector<int>({0, 0, 0, 0}), shown);
        EXPECT_EQ(0, progress.SetPos(50));
        EXPECT_EQ(0, progress.Poll());
        EXPECT_EQ(0, progress.End());
        // End closes the dialog by itself; the pump waits up to 2 s to see the window go.
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(dialog.m_hWnd); }, 2000));
        // Without a window nothing changes.
        EXPECT_EQ(0, progress.Step(1));
        EXPECT_EQ(0, progress.End());
        CloseProgressDialog(dialog);
    }
}

}  // namespace
