// The lost-partition road in the framework's frame: the search of the
// lost-partition disk image from the drive page, the page of what it found
// and a found volume opened in the browser; the search's dialog under a
// slowed disk (its texts, Cancel with its question, minimising, the
// taskbar); a found volume's tree build cancelled; the road of a disk where
// nothing is lost, cancelled or run to the full scan.
#include <gtest/gtest.h>

#include "app/LostPartitionSearchingDialog.h"
#include "app/MainFrame.h"
#include "app/ModeController.h"
#include "app/pages/DrivePage.h"
#include "app/pages/FileBrowserPage.h"
#include "app/pages/FullScanPartitionPage.h"
#include "app/pages/LostPartitionPage.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/model/FsKinds.h"
#include "engine/model/ResString.h"
#include "platform/mfc/TempMaps.h"
#include "tests/app/LiveAllocations.h"
#include "tests/app/PageTestSupport.h"
#include "tests/app/ScanTestSupport.h"
#include "tests/common/WaitUntil.h"
#include "tests/common/MemoryDevice.h"
#include "ui/controls/DRToolbar.h"
#include "ui/controls/FlatButton.h"
#include "ui/lists/DiskListCtrl.h"

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pagetest;
using namespace scantest;

std::wstring Res(UINT id) { return LoadResString(id); }

std::wstring NameOf(const CFileNode* node)
{
    const IFileProperties* p = node ? node->GetProperties() : nullptr;
    return p && p->GetName() ? p->GetName() : L"";
}

CFileNode* ChildNamed(CFileNode* parent, const wchar_t* name)
{
    for (CFileNode* c = parent ? parent->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        if (_wcsicmp(NameOf(c).c_str(), name) == 0) return c;
    return nullptr;
}

// The framework's drive page in mode 2 on top of a frame.
class LostModeFrame {
public:
    LostModeFrame() : page(new CDRPartiRecPage)
    {
        frame.controller()->SetMode(CDRRecModeController::ModeLostPartition);
        EXPECT_TRUE(page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10),
                                 frame.frame.get(), 0));
        PushPage(page, frame.controller());
        Pump(50);
    }
    CWnd* Top() const { return frame.controller()->GetTopPage(); }
    CDRLostPartitionPage* LostPage() const { return dynamic_cast<CDRLostPartitionPage*>(Top()); }

    TestFrame<CDRMainFrame> frame;
    CDRPartiRecPage* page;
};

// The lost-partition image read as a disk of `sectors` sectors (zeros past
// the image), every read taking `delayMs`; while held, reads wait.
class SlowDisk : public IStorageDev {
public:
    SlowDisk(uint64_t sectors, DWORD delayMs)
        : m_disk(FixturePath("lost-mbr.img").c_str()), m_sectors(sectors), m_delay(delayMs),
          m_go(CreateEventW(nullptr, TRUE, TRUE, nullptr)), m_waiting(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~SlowDisk() override
    {
        CloseHandle(m_go);
        CloseHandle(m_waiting);
    }
    void Hold()
    {
        ResetEvent(m_waiting);
        ResetEvent(m_go);
    }
    void Release() { SetEvent(m_go); }
    HANDLE Waiting() const { return m_waiting; }

    bool Read(void* buffer, uint64_t first, uint64_t count) override
    {
        if (WaitForSingleObject(m_go, 0) != WAIT_OBJECT_0) {
            SetEvent(m_waiting);
            WaitForSingleObject(m_go, 60000);
        }
        Sleep(m_delay);  // the slow disk itself: each read takes this long
        const uint64_t image = m_disk.GetSectorCount();
        memset(buffer, 0, static_cast<size_t>(count) * 512);
        if (first >= image) return first + count <= m_sectors;
        const uint64_t n = first + count > image ? image - first : count;
        return m_disk.Read(buffer, first, n);
    }
    uint64_t GetSectorCount() override { return m_sectors; }
    int GetKind() override { return kDevKindDisk; }

private:
    CDiskDev m_disk;
    uint64_t m_sectors;
    DWORD m_delay;
    HANDLE m_go;
    HANDLE m_waiting;
};

// Read from the helper thread: without a message.
std::wstring ItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

// A window's text and its static children's, read without a message (the
// window's thread may be busy).
std::wstring TextWithoutMessages(HWND h)
{
    wchar_t text[256] = {};
    InternalGetWindowText(h, text, 256);
    std::wstring all = text;
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(c, cls, 32);
        if (_wcsicmp(cls, L"Static") != 0) continue;
        InternalGetWindowText(c, text, 256);
        all += std::wstring(L": ") + text;
    }
    return all;
}

bool WaitFor(const std::function<bool()>& condition, DWORD ms) { return WaitUntil(condition, static_cast<int>(ms)); }

}  // namespace

// Times as the dialog shows them, and the estimate that never goes below
// nothing left when the count passes the range's end.
TEST(LostPartitionPageTest, TimesAndTheRemainingEstimate)
{
    EXPECT_EQ(L"00:00:00", std::wstring(FormatHoursMinutesSeconds(0)));
    EXPECT_EQ(L"01:01:01", std::wstring(FormatHoursMinutesSeconds(3661)));
    EXPECT_EQ(L"00:59:59", std::wstring(FormatHoursMinutesSeconds(3599)));
    struct Case {
        uint64_t end, count, elapsed, expected;
    } cases[] = {
        {100, 50, 6000, 6000},  // half done in 6 s: 6 s to go
        {100, 25, 6000, 18000},
        {100, 100, 9000, 0},
        {100, 101, 9000, 0},  // the last call counts one past the end
        {100, 0, 9000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, EstimateSearchRemainingMs(c.end, c.count, c.elapsed)) << c.count;
}

// A disk that cannot tell its geometry once its size is known: the two
// translated geometries only, so LOSTB and the NTFS volume, as the bench's
// search without a geometry lists them outside the table.
class NoGeometryDisk : public CDiskDev {
public:
    explicit NoGeometryDisk(const wchar_t* path) : CDiskDev(path) {}
    bool failGeometry = false;
    BOOL IoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override
    {
        if (failGeometry && code == IOCTL_DISK_GET_DRIVE_GEOMETRY) {
            ::SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
        return CDiskDev::IoControl(device, code, in, inSize, out, outSize, returned);
    }
};

TEST(LostPartitionPageTest, WithoutGeometryTheTranslatedCylindersOnly)
{
    TestFrame<CDRMainFrame> frame;
    NoGeometryDisk disk(FixturePath("lost-mbr.img").c_str());
    ASSERT_TRUE(disk.IsDeviceHandleValid());
    ASSERT_EQ(176715u, disk.GetSectorCount());
    disk.failGeometry = true;
    std::vector<FoundPartitionRecord*> found;
    {
        LostPartitionSearchSet set;
        FindLostPartitions(&disk, set, found);
    }
    std::vector<uint64_t> starts;
    for (const FoundPartitionRecord* r : found) starts.push_back(r->start);
    EXPECT_EQ((std::vector<uint64_t>{16065, 105840}), starts);
    EXPECT_TRUE(::IsWindowEnabled(frame.hwnd()));
    FreeFoundPartitions(found);
}

// Mode 2 on the lost-partition image: the dialog, then the page with the
// FAT32 and the NTFS volume whose table entries were deleted (never the
// FAT16 at 63, which the table still holds); Next without a row asks for
// one; a double click on LOSTB opens its tree in the browser; Back and
// Home go back.
TEST(LostPartitionPageTest, TheLostVolumesOfTheMbrDiskFromSearchToBrowser)
{
    LostModeFrame f;
    CDiskDev disk(FixturePath("lost-mbr.img").c_str());
    ASSERT_TRUE(disk.IsDeviceHandleValid());
    // The search of so small a disk may end within a frame: its dialog is
    // counted as it starts.
    DialogCounter searching(L"Quick scan lost partitons");
    f.page->SearchLostPartitions(&disk);
    EXPECT_EQ(1, searching.Seen());
    EXPECT_TRUE(::IsWindowEnabled(f.frame.hwnd()));

    CDRLostPartitionPage* page = f.LostPage();
    ASSERT_NE(nullptr, page);
    const auto& records = page->GetRecords();
    // The image answers the geometry query with 255 heads of 63 sectors (the
    // platform's stand-in for image files): the disk's own cylinders are
    // tested one track on too, which finds LOSTD behind the extended
    // partition's table sector (and LOSTA at 63, which the table holds).
    DISK_GEOMETRY geometry = {};
    ASSERT_TRUE(disk.GetDiskGeometry(&geometry));
    ASSERT_EQ(255u, geometry.TracksPerCylinder);
    ASSERT_EQ(63u, geometry.SectorsPerTrack);
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ(16065u, records[0]->start);
    EXPECT_EQ(kFsKindFat32, records[0]->fsKind);
    EXPECT_EQ(L"LOSTB", std::wstring(records[0]->label));
    EXPECT_EQ(105840u, records[1]->start);
    EXPECT_EQ(kFsKindNtfs, records[1]->fsKind);
    EXPECT_EQ(144648u, records[2]->start);
    EXPECT_EQ(L"LOSTD", std::wstring(records[2]->label));
    for (const FoundPartitionRecord* r : records) EXPECT_NE(nullptr, r->device);

    // The page: header, Full scan, the two rows, the tip at the list's foot.
    EXPECT_EQ(Res(262), std::wstring(page->GetHeader().GetSubtitle()));
    CDRFlatButton* fullScan = page->GetToolbar()->FindButton(IDC_LOST_FULL_SCAN);
    ASSERT_NE(nullptr, fullScan);
    CDiskListCtrlInner* inner = page->GetList()->GetInner();
    ASSERT_EQ(3, inner->GetModel()->GetRowCount());
    CString text;
    EXPECT_EQ(L"Lost(LOSTB-FAT32)", std::wstring(inner->GetModel()->GetText(text, 0, 0)));
    ASSERT_TRUE(::IsWindow(page->GetTipBar().m_hWnd));
    EXPECT_EQ(inner->m_hWnd, ::GetParent(page->GetTipBar().m_hWnd));
    EXPECT_FALSE(page->GetTipBar().GetLink().IsWindowVisible());
    EXPECT_EQ(ClientOf(inner->m_hWnd).bottom, RectInParent(page->GetTipBar().m_hWnd).bottom);
    EXPECT_EQ(ClientOf(inner->m_hWnd).Width(), RectInParent(page->GetTipBar().m_hWnd).Width());
    CRect list = RectInParent(page->GetList()->m_hWnd);
    EXPECT_EQ(6, list.left);
    EXPECT_EQ(CDRLostPartitionPage::HeaderHeight + CDRToolbar::Height + 5, list.top);
    Pump(100);
    Screenshot(L"lost-partition-page");

    // Next without a row.
    {
        BoxAnswerer boxes;
        Click(CentreOf(page->GetButtons()->Next().m_hWnd), 100);
        EXPECT_TRUE(WaitUntil([&] { Pump(20); return !boxes.Texts().empty(); }, 5000));
        EXPECT_EQ(std::vector<std::wstring>{Res(268)}, boxes.Texts());
        EXPECT_EQ(page, f.Top());
    }

    // A double click on LOSTB: DIR/b.bin in the browser.
    POINT row = ScreenPoint(inner->m_hWnd, 200, 24);
    MoveTo(row);
    ClickHere(2);
    EXPECT_TRUE(WaitUntil([&] { Pump(20); return f.Top() != page; }, 30000));
    auto* browser = dynamic_cast<CDRFileBrowserPage*>(f.Top());
    ASSERT_NE(nullptr, browser);
    CFileNode* volume = browser->GetRootNode()->GetFirstChild();
    ASSERT_NE(nullptr, volume);
    EXPECT_NE(nullptr, ChildNamed(ChildNamed(volume, L"DIR"), L"b.bin"));
    EXPECT_TRUE(::IsWindowEnabled(f.frame.hwnd()));

    // The browser gone (it asks before it is left), Back goes to the drive
    // page, Home from there to the home page.
    PopPage(f.frame.controller());
    EXPECT_EQ(page, f.Top());
    Click(CentreOf(page->GetButtons()->Back().m_hWnd), 100);
    EXPECT_EQ(f.page, f.Top());
    Click(CentreOf(f.page->GetButtons()->Home().m_hWnd), 100);
    EXPECT_EQ(f.frame.controller()->GetPages().front(), f.Top());
    EXPECT_EQ(1u, f.frame.controller()->GetPages().size());
}

// The dialog over a slowed disk: "Calculating..." for the first five
// seconds, then an estimate; Cancel answered No goes on; minimised with the
// frame and back with it; Cancel answered Yes says "Cancelling...", turns
// Cancel off and stays until the search has returned; what was found before
// is listed. The bar is mirrored on the taskbar over the candidates' range.
TEST(LostPartitionPageTest, TheSearchDialogCancelledOnASlowDisk)
{
    LostModeFrame f;
    TaskbarFake taskbar;
    CLostPartitionSearchingDialog::ResetStepClock();
    // 600 cylinders of 255 heads, 637 of 240: 1237 candidates of 10 ms.
    SlowDisk disk(16065ull * 600, 10);
    const int threadsBefore = ProcessThreadCount();

    std::vector<std::string> failures;
    auto check = [&](bool ok, const char* what) {
        if (!ok) failures.push_back(what);
    };
    std::thread helper([&] {
        HWND dialog = WaitForOwnWindow(L"Quick scan lost partitons", 10000);
        if (!dialog) return check(false, "no dialog");
        check(WaitFor([&] { return ItemText(dialog, IDC_LOST_SEARCH_REMAINING) == Res(318); }, 5000),
              "calculating at first");
        check(ItemText(dialog, IDC_LOST_SEARCH_ELAPSED).rfind(L"00:00:0", 0) == 0, "elapsed seconds");
        check(!::IsWindowEnabled(f.frame.hwnd()), "frame disabled");

        // Cancel, No: nothing changes.
        ClickFromHelper(DialogButton(dialog, L"Cancel"));
        HWND box = nullptr;
        check(WaitFor([&] { return (box = FindOwnMessageBox(Res(185))) != nullptr; }, 5000), "question");
        if (box) ClickFromHelper(DialogButton(box, L"&No"));
        check(WaitFor([&] { return !::IsWindow(box); }, 5000), "question answered");
        check(WindowText(dialog) == L"Quick scan lost partitons", "caption after No");
        check(::IsWindowEnabled(DialogButton(dialog, L"Cancel")) != FALSE, "Cancel after No");

        // Minimised with the frame, back with it.
        ::PostMessageW(dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        check(WaitFor([&] { return ::IsIconic(f.frame.hwnd()) && !::IsWindowVisible(dialog); }, 3000), "minimised");
        ::PostMessageW(f.frame.hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
        check(WaitFor([&] { return !::IsIconic(f.frame.hwnd()) && ::IsWindowVisible(dialog); }, 3000), "restored");

        // After five seconds of ticks: an estimate.
        check(WaitFor([&] { return ItemText(dialog, IDC_LOST_SEARCH_REMAINING) != Res(318); }, 8000), "estimate");
        const std::wstring estimate = ItemText(dialog, IDC_LOST_SEARCH_REMAINING);
        check(estimate.size() == 8 && estimate[2] == L':' && estimate[5] == L':', "estimate format");

        // Cancel, Yes, while the disk holds its next read.
        disk.Hold();
        check(WaitForSingleObject(disk.Waiting(), 5000) == WAIT_OBJECT_0, "held");
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        box = nullptr;
        check(WaitFor([&] { return (box = FindOwnMessageBox(Res(185))) != nullptr; }, 5000), "second question");
        if (box) ClickFromHelper(DialogButton(box, L"&Yes"));
        check(WaitFor([&] { return WindowText(dialog) == Res(187); }, 3000), "cancelling caption");
        check(!::IsWindowEnabled(DialogButton(dialog, L"Cancel")), "Cancel disabled");
        // Nothing may close it while the disk holds the search: once its
        // thread has been round its loop twice more, it still stands.
        check(controlstest::PostedHandled(dialog) && controlstest::PostedHandled(dialog), "the dialog's loop runs");
        check(::IsWindow(dialog) && ::IsWindowVisible(dialog), "stays while the search runs");
        disk.Release();
        check(WaitFor([&] { return !::IsWindow(dialog); }, 10000), "gone");
    });
    f.page->SearchLostPartitions(&disk);
    disk.Release();
    JoinPumping(helper);
    for (const std::string& failure : failures) ADD_FAILURE() << failure;

    // What was found before the cancel.
    CDRLostPartitionPage* page = f.LostPage();
    ASSERT_NE(nullptr, page);
    std::set<uint64_t> starts;
    for (const FoundPartitionRecord* r : page->GetRecords()) starts.insert(r->start);
    EXPECT_EQ((std::set<uint64_t>{16065, 105840}), starts);
    EXPECT_TRUE(::IsWindowEnabled(f.frame.hwnd()));

    // The taskbar: indeterminate, positions over the 1237 candidates, off.
    const auto calls = RecordingTaskbar::Taken();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ("state", calls.front().what);
    EXPECT_EQ(static_cast<ULONGLONG>(TBPF_INDETERMINATE), calls.front().a);
    EXPECT_EQ("state", calls.back().what);
    EXPECT_EQ(static_cast<ULONGLONG>(TBPF_NOPROGRESS), calls.back().a);
    ULONGLONG last = 0;
    int values = 0;
    for (const auto& c : calls) {
        if (c.what != "value") continue;
        ++values;
        EXPECT_EQ(1237u, c.b);
        EXPECT_GE(c.a, last);
        last = c.a;
    }
    EXPECT_GT(values, 10);
    EXPECT_LT(last, 1237u);
    EXPECT_EQ(threadsBefore, ProcessThreadCount());

    // Back: the page goes with its records.
    Click(CentreOf(page->GetButtons()->Back().m_hWnd), 100);
    EXPECT_EQ(f.page, f.Top());
}

// A disk where nothing is lost: "Preparing Full Scan", whose Cancel ends the
// road; the drive page stays. A page over no rows disables Next and starts
// the full scan by itself.
TEST(LostPartitionPageTest, NothingLostPreparesTheFullScan)
{
    LostModeFrame f;
    MemoryDevice blank(16065 * 3);
    std::atomic<bool> cancelled{false};
    std::thread helper([&] {
        HWND preparing = WaitForOwnWindow(L"Preparing Full Scan", 10000);
        if (!preparing) return;
        ClickFromHelper(DialogButton(preparing, L"Cancel"));
        cancelled = WaitFor([&] { return !::IsWindow(preparing); }, 5000);
    });
    f.page->SearchLostPartitions(&blank);
    JoinPumping(helper);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(f.page, f.Top());

    // An empty page: Next off, the full scan of the disk (nothing on it)
    // starts as soon as the page runs its messages.
    BoxAnswerer boxes;
    std::vector<FoundPartitionRecord*> none;
    auto* page = new CDRLostPartitionPage(&f.page->GetDevices());
    ASSERT_TRUE(page->CreateWithResults(none, CRect(0, 0, 10, 10), f.frame.frame.get(), &blank));
    PushPage(page, f.frame.controller());
    EXPECT_FALSE(page->GetButtons()->Next().IsWindowEnabled());
    EXPECT_FALSE(::IsWindow(page->GetTipBar().m_hWnd));
    EXPECT_TRUE(WaitUntil([&] { Pump(20); return !boxes.Texts().empty(); }, 30000));
    EXPECT_EQ(std::vector<std::wstring>{Res(331)}, boxes.Texts());
    EXPECT_EQ(page, f.Top());
}

// A found volume's tree build cancelled from its dialog ends without a
// word: the lost page stays, and no tree, thread or block of the build is
// left (twice: the first warms what a first build makes once).
TEST(LostPartitionPageTest, ATreeBuildCancelledFromItsDialogEndsSilently)
{
    LostModeFrame f;
    GatedDisk disk("lost-mbr.img");
    ASSERT_TRUE(disk.IsOpen());
    f.page->SearchLostPartitions(&disk);
    CDRLostPartitionPage* page = f.LostPage();
    ASSERT_NE(nullptr, page);
    ASSERT_FALSE(page->GetRecords().empty());
    const FoundPartitionRecord* lostB = page->GetRecords()[0];
    ASSERT_EQ(kFsKindFat32, lostB->fsKind);
    CDiskListCtrlInner* inner = page->GetList()->GetInner();
    const POINT row = ScreenPoint(inner->m_hWnd, 200, 24);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const long long before = (Pump(100), AfxDeleteTempMaps(), LiveAllocations());
        const int threads = ProcessThreadCount();
        // Every read of the volume waits once a read reached the disk's end.
        disk.Arm(lostB->start, lostB->start + lostB->sectorCount);
        uint8_t sector[512];
        disk.Read(sector, disk.GetSectorCount() - 1, 1);
        std::atomic<bool> cancelled{false}, done{false}, finished{false};
        std::vector<std::wstring> boxes;
        std::thread helper([&] {
            if (WaitForSingleObject(disk.Waiting(), 30000) == WAIT_OBJECT_0) cancelled = CancelTheTreeBuild();
            disk.Release();
            done = true;
            // A message after the cancel would hold the page's thread: it
            // is noted and closed.
            while (!finished) {
                for (HWND box : OwnDialogs())
                    if (!HasProgressBar(box)) {
                        boxes.push_back(TextWithoutMessages(box));
                        PostMessageW(box, WM_COMMAND, IDOK, 0);
                        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
                    }
                Sleep(40);  // the watcher's own polling tick
            }
        });
        Pump(GetDoubleClickTime());
        MoveTo(row);
        ClickHere(2);
        PumpUntil([&] { return done.load(); }, 60000);
        disk.Disarm();
        EXPECT_TRUE(PumpUntil([&] { return f.frame->IsWindowEnabled() && !WaitForOwnWindow(kBuilding, 0); }, 5000));
        finished = true;
        helper.join();
        EXPECT_TRUE(cancelled);
        EXPECT_TRUE(boxes.empty()) << "a message after the cancel";
        EXPECT_EQ(page, f.Top());
        EXPECT_TRUE(PumpUntil([&] { return ProcessThreadCount() == threads; }, 3000))
            << ProcessThreadCount() << " threads, " << threads << " before";
        if (round == 1) {
            Pump(100);
            AfxDeleteTempMaps();
            EXPECT_EQ(before, LiveAllocations());
        }
    }
}

// Nothing lost and "Preparing Full Scan" left to end by itself: the full
// scan of the disk runs (it finds nothing on a blank disk and says so), and
// the drive page stays.
TEST(LostPartitionPageTest, NothingLostAndThePreparationEndedRunsTheFullScan)
{
    LostModeFrame f;
    MemoryDevice blank(16065 * 3);
    BoxAnswerer boxes;
    std::atomic<bool> preparing{false};
    std::thread watcher([&] { preparing = WaitForOwnWindow(L"Preparing Full Scan", 10000) != nullptr; });
    f.page->SearchLostPartitions(&blank);
    watcher.join();
    EXPECT_TRUE(preparing);
    EXPECT_TRUE(WaitUntil([&] { Pump(20); return !boxes.Texts().empty(); }, 30000));
    EXPECT_EQ(std::vector<std::wstring>{Res(331)}, boxes.Texts());
    EXPECT_EQ(f.page, f.Top());
    EXPECT_TRUE(::IsWindowEnabled(f.frame.hwnd()));
}

// The page goes with everything it owns, its list before the records.
TEST(LostPartitionPageTest, APageGoesWithItsRecordsAndDevices)
{
    TestFrame<CDRMainFrame> frame;
    MemoryDevice disk(100000);
    for (int round = 0; round < 3; ++round) {
        Pump(100);
        AfxDeleteTempMaps();
        const long long before = LiveAllocations();
        std::vector<FoundPartitionRecord*> found;
        for (int k = 0; k < 3; ++k) {
            auto* r = new FoundPartitionRecord;
            r->start = 16065 * static_cast<uint64_t>(k + 1);
            r->sectorCount = 16065;
            r->fsKind = kFsKindFat32;
            r->device = new CPartitionDevice(&disk, r->start, r->sectorCount);
            found.push_back(r);
        }
        auto* page = new CDRLostPartitionPage(nullptr);
        ASSERT_TRUE(page->CreateWithResults(found, CRect(0, 0, 400, 300), frame.frame.get(), &disk));
        EXPECT_TRUE(found.empty());
        // The list's own buffer is the test's.
        std::vector<FoundPartitionRecord*>().swap(found);
        Pump(100);
        page->GetList()->GetInner()->SetSelectedRow(1);
        page->GetList()->GetInner()->UpdateWindow();
        delete page;
        Pump(100);
        AfxDeleteTempMaps();
        if (round >= 1) {
            EXPECT_EQ(before, LiveAllocations()) << round;
        }
    }
}
