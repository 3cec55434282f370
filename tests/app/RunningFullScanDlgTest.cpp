// "Preparing Full Scan": the bar fills in 25 ticks and the dialog ends with
// IDOK by itself; a click on Cancel ends it with IDCANCEL.
#include <gtest/gtest.h>

#include "app/pages/RunningFullScanDlg.h"
#include "tests/app/PageTestSupport.h"

#include <algorithm>
#include <thread>

namespace {

using namespace pagetest;

}  // namespace

TEST(RunningFullScanDlgTest, EndsWithOkWhenTheBarIsFullAndCancelOnCancel)
{
    TestApp();
    int lastPos = -1;  // the fullest the bar was seen
    DWORD took = 0;
    {
        CRunningFullScanDlg dialog;
        std::thread watcher([&] {
            HWND box = nullptr;
            WaitUntil([&] { return (box = FindOwnDialog()) != nullptr; }, 5000);
            HWND bar = box ? GetDlgItem(box, IDC_RUNNING_FULL_SCAN_BAR) : nullptr;
            while (bar && IsWindow(bar)) {
                lastPos = std::max(lastPos, static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0)));
                Sleep(20);  // samples the bar as long as the dialog lives
            }
        });
        const DWORD start = GetTickCount();
        EXPECT_EQ(IDOK, dialog.DoModal());
        took = GetTickCount() - start;
        JoinPumping(watcher);
    }
    // 25 ticks of 200 ms.
    EXPECT_GE(took, 4500u);
    EXPECT_LT(took, 15000u);
    EXPECT_GE(lastPos, 92);

    CRunningFullScanDlg dialog;
    std::wstring caption;
    std::thread watcher([&] {
        HWND box = nullptr;
        WaitUntil([&] { return (box = FindOwnDialog()) != nullptr; }, 5000);
        if (!box) return;
        caption = WindowTextOf(box);
        SetForegroundWindow(box);
        WaitUntil([&] { return ActiveForInput(box); }, 5000);
        RECT r;
        GetWindowRect(GetDlgItem(box, IDCANCEL), &r);
        MovePointerFor(box, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        ClickHere();
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    JoinPumping(watcher);
    EXPECT_EQ(L"Preparing Full Scan", caption);
}
