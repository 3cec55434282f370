// The media scan in this process over fixture disks, with its real dialogs:
// what reaches the page's result hook (nothing found; partitions off the
// table; the number of a tree after a failed build), a Cancel confirmed in
// the second of three tree builds and in the carved-file build (no result,
// no message, the page usable, every allocation and thread of the request
// gone), and a request that keeps its page while its dialog is minimised
// and the program is asked to close.
#include <gtest/gtest.h>

#include "app/BuildDirectoryDlg.h"
#include "app/pages/DrivePage.h"
#include "app/pages/MediaScan.h"
#include "engine/core/RawFileInfoSet.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/ResString.h"
#include "engine/model/SearchSettings.h"
#include "engine/ntfs/NtfsSearchedPartitionInfo.h"
#include "engine/partitions/PartitionTable.h"
#include "engine/request/FoundPartitions.h"
#include "engine/request/FoundTreeEdits.h"
#include "platform/mfc/TempMaps.h"
#include "tests/app/LiveAllocations.h"
#include "tests/app/PageTestSupport.h"
#include "tests/app/ScanTestSupport.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/WaitUntil.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pagetest;
using namespace scantest;


std::wstring NameOf(const CFileNode* node)
{
    const IFileProperties* p = node ? node->GetProperties() : nullptr;
    return p && p->GetName() ? p->GetName() : L"";
}

// The drive page with the rows of a test disk in place of its list; it
// records what reaches its result hook.
class RecordingPage : public CPhotoPartiPage {
public:
    struct Result {
        std::vector<std::wstring> trees;
        std::vector<std::wstring> firstTreeChildren;
        uint32_t files;
    };

    RecordingPage() : CPhotoPartiPage(new CPhotoWizardBtns) {}

    // The page's list goes; its devices become these rows (the page owns
    // their devices from now on).
    void UseRows(const PartitionListEntries& rows)
    {
        DestroyListAndModel();
        ClearDeviceLists();
        m_devices = rows;
    }
    void OnScanResult(CFileSystemNode* root, IStorageDev*, PartitionListEntry*) override
    {
        Result r;
        for (CFileNode* c = root->GetFirstChild(); c; c = c->GetNextSibling()) r.trees.push_back(NameOf(c));
        if (CFileNode* first = root->GetFirstChild())
            for (CFileNode* c = first->GetFirstChild(); c; c = c->GetNextSibling())
                r.firstTreeChildren.push_back(NameOf(c));
        FileNodeStatistics statistics = {};
        root->GetStatistics(statistics);
        r.files = statistics.files;
        FreeFileTree(root);
        results.push_back(r);
    }

    std::vector<Result> results;
};

// The rows of a disk's table, as the drive page lists a disk's partitions.
PartitionListEntries RowsOf(IStorageDev* disk)
{
    PartitionRecordList records;
    AnalyzePartitionTable(disk, records);
    PartitionListEntries rows;
    for (PartitionRecord* r : records) {
        PartitionListEntry e;
        e.device = r->device;
        e.fsKind = r->fsKind;
        e.extents[0] = {r->firstSector, r->sectorCount, disk};
        rows.push_back(e);
    }
    FreePartitionRecords(records);
    return rows;
}

// A frame with the recording page on top.
class ScanFrame {
public:
    ScanFrame() : page(new RecordingPage)
    {
        EXPECT_TRUE(page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10),
                                 frame.frame.get(), 0));
        PushPage(page, frame.controller());
        Pump(50);
    }
    TestFrame<CDRMainFrame> frame;
    RecordingPage* page;
};

// Every file type of the catalogue selected, for the test's time.
class AllTypes {
public:
    AllTypes() : m_saved(GetSearchSettings())
    {
        GetSearchSettings().selectedTypeIds.clear();
        FileTypeCatalog::AppendAllIds(GetSearchSettings().selectedTypeIds);
    }
    ~AllTypes() { GetSearchSettings() = m_saved; }

private:
    SearchSettings m_saved;
};

// Message boxes of this process other than the Cancel questions: their
// texts, each answered with OK.
class OtherMessageBoxes {
public:
    OtherMessageBoxes() : m_thread([this] { Run(); }) {}
    ~OtherMessageBoxes()
    {
        m_stop = true;
        JoinPumping(m_thread);
    }
    std::vector<std::wstring> Texts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }

private:
    void Run()
    {
        while (!m_stop) {
            Sleep(40);  // the watcher's own polling tick
            for (HWND box : OwnDialogs()) {
                // Only boxes with OK: not the progress dialogs (Cancel
                // only), nor the Cancel questions (Yes and No).
                const std::wstring text = MessageText(box);
                if (!DialogButton(box, L"OK") || HasProgressBar(box)) continue;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_texts.push_back(text);
                }
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                WaitUntil([&] { return m_stop || !IsWindow(box) || !IsWindowVisible(box); }, 5000);
            }
        }
    }
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::wstring> m_texts;
    std::thread m_thread;
};

// What a request leaves behind, taken after the interface went idle.
struct Leftovers {
    long long allocations;
    int threads;
};

Leftovers TakeLeftovers()
{
    Pump(100);
    AfxDeleteTempMaps();
    return {LiveAllocations(), ProcessThreadCount()};
}

void ExpectNothingLeft(const Leftovers& before)
{
    // Worker threads may take a moment to be gone from the snapshot.
    EXPECT_TRUE(PumpUntil([&] { return ProcessThreadCount() == before.threads; }, 3000))
        << ProcessThreadCount() << " threads, " << before.threads << " before";
    const Leftovers after = TakeLeftovers();
    EXPECT_EQ(before.allocations, after.allocations);
}

void ExpectPageUsable(ScanFrame& s)
{
    EXPECT_TRUE(s.frame->IsWindowEnabled());
    EXPECT_EQ(s.page, s.frame.controller()->GetTopPage());
    EXPECT_FALSE(s.page->IsRequestRunning());
    EXPECT_TRUE(s.page->CanLeavePage());
    EXPECT_TRUE(s.page->IsWindowVisible());
}

TEST(MediaScanTest, CancelInTheSecondOfThreeTreeBuildsLeavesNothingBehind)
{
    GatedDisk disk("parts-mbr.img");
    ASSERT_TRUE(disk.IsOpen());
    AllTypes types;
    ScanFrame s;
    s.page->UseRows(RowsOf(&disk));
    {
        // The warm-up: FAT16, FAT32 and NTFS coincide with the table.
        DialogCounter builds(kBuilding);
        BuildRootFileNode(s.page, &disk, nullptr, 1);
        EXPECT_EQ(3, builds.Seen());
        ASSERT_EQ(1u, s.page->results.size());
    }
    const Leftovers before = TakeLeftovers();

    std::vector<std::wstring> texts;
    {
        OtherMessageBoxes boxes;
        DialogCounter builds(kBuilding);
        disk.Arm(34816, 34816 + 81920);  // the FAT32, second in the table
        std::atomic<bool> cancelled{false}, overDisabledMain{false};
        HWND frame = s.frame.hwnd();
        std::thread helper([&] {
            if (WaitForSingleObject(disk.Waiting(), 60000) == WAIT_OBJECT_0) {
                // The build waits for the disk: its dialog shows over the
                // disabled main window.
                HWND dialog = WaitForOwnWindow(kBuilding, 10000);
                overDisabledMain = dialog && IsWindowVisible(dialog) && !IsWindowEnabled(frame);
                WaitUntil([&] { return !GetUpdateRect(dialog, nullptr, FALSE); }, 2000);  // painted
                Screenshot(L"media-scan-building-tree");
                cancelled = CancelTheTreeBuild();
            }
            disk.Release();
        });
        BuildRootFileNode(s.page, &disk, nullptr, 1);
        JoinPumping(helper);
        disk.Disarm();
        EXPECT_TRUE(overDisabledMain);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(2, builds.Seen()) << "no third build after the cancel";
        Pump(300);
        texts = boxes.Texts();
    }
    EXPECT_EQ(1u, s.page->results.size()) << "no result";
    for (const std::wstring& t : texts) ADD_FAILURE() << "a message: " << std::string(t.begin(), t.end());
    ExpectPageUsable(s);
    ExpectNothingLeft(before);
}

// Holds the carved-file build when it asks for its caption ("Dispose RAW
// files...", string 1501, asked on its worker) until the helper has
// confirmed Cancel.
std::atomic<bool> g_holdRawBuild{false};
std::atomic<bool> g_rawBuildHeld{false};
std::atomic<bool> g_cancelAnswered{false};
ResStringProvider g_realTexts = nullptr;
DWORD g_interfaceThread = 0;
bool HoldingTexts(uint32_t id, std::wstring& text)
{
    if (id == 1501 && g_holdRawBuild && GetCurrentThreadId() != g_interfaceThread) {
        g_rawBuildHeld = true;
        WaitUntil([] { return g_cancelAnswered.load(); }, 20000);
    }
    return g_realTexts && g_realTexts(id, text);
}

TEST(MediaScanTest, CancelInTheCarvedFileBuildLeavesNothingBehind)
{
    GatedDisk disk("fat32.img");
    ASSERT_TRUE(disk.IsOpen());
    AllTypes types;
    ScanFrame s;
    s.page->UseRows(PartitionListEntries());  // no partition to build: the carved files
    BuildRootFileNode(s.page, &disk, nullptr, 1);
    ASSERT_EQ(1u, s.page->results.size());
    ASSERT_EQ(1u, s.page->results[0].trees.size());
    EXPECT_EQ(L"Raw Files", s.page->results[0].trees[0]);
    EXPECT_GT(s.page->results[0].files, 0u);
    const Leftovers before = TakeLeftovers();

    std::vector<std::wstring> texts;
    {
        OtherMessageBoxes boxes;
        g_rawBuildHeld = false;
        g_cancelAnswered = false;
        g_interfaceThread = GetCurrentThreadId();
        g_realTexts = SetResStringProvider(&HoldingTexts);
        g_holdRawBuild = true;
        std::atomic<bool> cancelled{false};
        std::thread helper([&] {
            WaitUntil([] { return g_rawBuildHeld.load(); }, 60000);
            cancelled = g_rawBuildHeld && CancelTheTreeBuild();
            g_cancelAnswered = true;
        });
        BuildRootFileNode(s.page, &disk, nullptr, 1);
        JoinPumping(helper);
        g_holdRawBuild = false;
        SetResStringProvider(g_realTexts);
        EXPECT_TRUE(cancelled);
        Pump(300);
        texts = boxes.Texts();
    }
    EXPECT_EQ(1u, s.page->results.size()) << "no result";
    for (const std::wstring& t : texts) ADD_FAILURE() << "a message: " << std::string(t.begin(), t.end());
    ExpectPageUsable(s);
    ExpectNothingLeft(before);
}

TEST(MediaScanTest, ARunningRequestKeepsItsPageWhenItsDialogIsMinimisedAndTheProgramAskedToClose)
{
    GatedDisk disk("parts-mbr.img");
    ASSERT_TRUE(disk.IsOpen());
    AllTypes types;
    ScanFrame s;
    s.page->UseRows(RowsOf(&disk));
    OtherMessageBoxes boxes;
    disk.Arm(34816, 34816 + 81920);
    struct Seen {
        bool held = false, iconic = false, enabled = false, remembered = false, alive = false, shownAgain = false,
             disabledAgain = false;
    } seen;
    HWND frame = s.frame.hwnd();
    CDRMainFrame* frameObject = s.frame.frame.get();
    HWND page = s.page->m_hWnd;
    std::thread helper([&] {
        seen.held = WaitForSingleObject(disk.Waiting(), 60000) == WAIT_OBJECT_0;
        HWND dialog = WaitForOwnWindow(kBuilding, 10000);
        if (dialog) {
            SendMessageW(dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            WaitUntil([&] {
                return IsIconic(frame) && IsWindowEnabled(frame) && frameObject->m_hMinimizedDialog == dialog;
            }, 5000);
            seen.iconic = IsIconic(frame) != FALSE;
            seen.enabled = IsWindowEnabled(frame) != FALSE;
            seen.remembered = frameObject->m_hMinimizedDialog == dialog;
            // Next of the page while the request runs: nothing happens.
            SendMessageW(page, WM_COMMAND, IDC_WIZARD_NEXT, 0);
            // Sent, not posted: when it returns the frame has handled the close.
            SendMessageW(frame, WM_CLOSE, 0, 0);
            seen.alive = IsWindow(frame) && IsWindow(page);
            SendMessageW(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
            WaitUntil([&] { return IsWindowVisible(dialog) && !IsWindowEnabled(frame); }, 5000);
            seen.shownAgain = IsWindowVisible(dialog) != FALSE;
            seen.disabledAgain = !IsWindowEnabled(frame);
        }
        disk.Release();
    });
    BuildRootFileNode(s.page, &disk, nullptr, 1);
    JoinPumping(helper);
    disk.Disarm();
    EXPECT_TRUE(seen.held);
    EXPECT_TRUE(seen.iconic);
    EXPECT_TRUE(seen.enabled);
    EXPECT_TRUE(seen.remembered);
    ASSERT_TRUE(seen.alive) << "the close was refused while the request ran";
    EXPECT_TRUE(seen.shownAgain);
    EXPECT_TRUE(seen.disabledAgain);
    EXPECT_EQ(1u, s.page->results.size());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    ExpectPageUsable(s);
    // Once the request is over, the program may close again.
    EXPECT_TRUE(s.page->CanLeavePage());
}

TEST(MediaScanTest, NothingFoundShowsNoFilesFound)
{
    // The real page and its hook.
    TestFrame<CPhotoMainFrame> frame;
    auto* page = dynamic_cast<CPhotoPartiPage*>(frame.controller()->GetTopPage());
    ASSERT_TRUE(page);
    AllTypes types;
    struct Case {
        const char* image;  // null: 8 MiB of zeros
        int rawOnly, recoverRaw;
    } cases[] = {{nullptr, 0, 1}, {"fat32.img", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image ? c.image : "zeros");
        GetSearchSettings().rawFilesOnly = c.rawOnly;
        GetSearchSettings().recoverRawFiles = c.recoverRaw;
        std::unique_ptr<IStorageDev> device;
        if (c.image)
            device.reset(new GatedDisk(c.image));
        else
            device.reset(new MemoryDevice(std::vector<uint8_t>(16384 * 512)));
        std::vector<std::wstring> texts;
        {
            OtherMessageBoxes boxes;
            BuildRootFileNode(page, device.get(), nullptr, 1);
            PumpUntil([&] { return !boxes.Texts().empty(); }, 3000);
            texts = boxes.Texts();
        }
        ASSERT_EQ(1u, texts.size());
        EXPECT_EQ(L"No files found", texts[0]);
        EXPECT_TRUE(frame->IsWindowEnabled());
    }
}

TEST(MediaScanTest, FoundPartitionsOffTheTableGiveTheCarvedFilesByType)
{
    // The table says 2048, the NTFS volume lies at 2051.
    GatedDisk disk("ntfs-shifted.img");
    ASSERT_TRUE(disk.IsOpen());
    AllTypes types;
    ScanFrame s;
    s.page->UseRows(RowsOf(&disk));
    ASSERT_EQ(1u, s.page->GetDevices().size());
    DialogCounter builds(kBuilding);
    BuildRootFileNode(s.page, &disk, nullptr, 1);
    ASSERT_EQ(1u, s.page->results.size());
    const RecordingPage::Result& r = s.page->results[0];
    ASSERT_EQ(1u, r.trees.size());
    EXPECT_EQ(L"Raw Files", r.trees[0]);
    EXPECT_EQ(1, builds.Seen());
    bool jpeg = false;
    for (const std::wstring& folder : r.firstTreeChildren) jpeg |= folder.find(L"JPEG") != std::wstring::npos;
    EXPECT_TRUE(jpeg) << "a folder of the carved JPEG files";
}

TEST(MediaScanTest, ATreeKeepsItsNumberWhenAnEarlierBuildFails)
{
    GatedDisk disk("mbr-disk.img");
    ASSERT_TRUE(disk.IsOpen());
    AllTypes types;
    TestFrame<CDRMainFrame> frame;
    ControllerList controllers;
    RawFileInfoSet rawFiles;
    SearchedPartitionList candidates;
    BuildSearchControllerList(controllers, GetSearchSettings());
    SetRawFileSetOnControllers(controllers, &rawFiles);
    RunFullDiskPass(&disk, controllers, candidates);
    EXPECT_TRUE(frame->IsWindowEnabled());
    SearchedPartitionList chosen;
    PartitionListEntries rows = RowsOf(&disk);
    SelectCandidatesOfDisk(rows, chosen, candidates, &disk);
    for (PartitionListEntry& e : rows) delete e.device;
    ASSERT_EQ(1u, chosen.size());
    EXPECT_EQ(2048u, chosen.front()->firstSector);
    // No search builds a tree of an unknown kind: the first build fails.
    CSearchedPartitionInfo unknown;
    chosen.push_front(&unknown);
    CFileSystemNode* root = CreateRootNode();
    EXPECT_TRUE(BuildCandidateTrees(frame.frame.get(), chosen, controllers, &rawFiles, &disk, root, 1));
    ASSERT_NE(nullptr, root->GetFirstChild());
    EXPECT_EQ(L"2 FAT16", NameOf(root->GetFirstChild()));
    EXPECT_EQ(nullptr, root->GetFirstChild()->GetNextSibling());
    FreeFileTree(root);
    for (CSearchedPartitionInfo* c : candidates) delete c;
    DeleteSearchControllers(controllers);
}

}  // namespace
