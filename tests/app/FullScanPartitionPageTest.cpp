// The full-scan road and its partition page in the framework's frame: the
// lost-partition disk image scanned for real, the page's rows, colours and
// map, Show More, Select and Deselect All, Next's limits and its tree
// builds, and the question before the results are left; the page over
// nine chosen candidates; the road of a partition without anything found.
#include <gtest/gtest.h>

#include "app/DRConfig.h"
#include "app/pages/DeletedFilesBuild.h"
#include "app/pages/DrivePage.h"
#include "app/pages/FileBrowserPage.h"
#include "app/pages/FullScanPartitionPage.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/model/FsKinds.h"
#include "engine/model/ResString.h"
#include "engine/model/SearchSettings.h"
#include "engine/model/FileTypeCatalog.h"
#include "platform/mfc/TempMaps.h"
#include "tests/app/LiveAllocations.h"
#include "tests/app/PageTestSupport.h"
#include "tests/app/ScanTestSupport.h"
#include "tests/common/MemoryDevice.h"
#include "ui/controls/DRToolbar.h"
#include "ui/controls/FlatButton.h"
#include "ui/controls/PartitionLayoutMap.h"
#include "ui/lists/DiskListCtrl.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pagetest;
using namespace scantest;

std::wstring Res(UINT id)
{
    return LoadResString(id);
}

// Every file type of the catalogue selected, the signature search on.
class AllTypes {
public:
    AllTypes() : m_saved(GetSearchSettings())
    {
        GetSearchSettings().selectedTypeIds.clear();
        FileTypeCatalog::AppendAllIds(GetSearchSettings().selectedTypeIds);
        GetSearchSettings().rawFilesOnly = 0;
        GetSearchSettings().recoverRawFiles = 1;
    }
    ~AllTypes() { GetSearchSettings() = m_saved; }

private:
    SearchSettings m_saved;
};

std::wstring NameOf(const CFileNode* node)
{
    const IFileProperties* p = node ? node->GetProperties() : nullptr;
    return p && p->GetName() ? p->GetName() : L"";
}

// The names of every file and folder under the node (walked with a stack).
std::set<std::wstring> NamesUnder(CFileNode* top)
{
    std::set<std::wstring> names;
    std::vector<CFileNode*> stack;
    if (top) stack.push_back(top);
    while (!stack.empty()) {
        CFileNode* n = stack.back();
        stack.pop_back();
        for (CFileNode* c = n->GetFirstChild(); c; c = c->GetNextSibling()) {
            // FAT keeps the names in capitals: compared in small letters.
            std::wstring name = NameOf(c);
            std::transform(name.begin(), name.end(), name.begin(), ::towlower);
            names.insert(name);
            stack.push_back(c);
        }
    }
    return names;
}

int TilesOnMap(CFullScanPartitionPage* page)
{
    int n = 0;
    for (PartitionLayoutRow* lane : page->GetMap()->GetView().GetLanes()) n += static_cast<int>(lane->items.size());
    return n;
}

void ClickToolButton(CFullScanPartitionPage* page, UINT id)
{
    CDRFlatButton* button = page->GetToolbar()->FindButton(id);
    ASSERT_NE(nullptr, button);
    Click(CentreOf(button->m_hWnd), 150);
}

std::wstring CellText(FullScanPartitionListModel* model, int row, int column)
{
    CString text;
    return static_cast<LPCWSTR>(model->GetText(text, row, column));
}

CFullScanPartitionPage* TopFullScanPage(TestFrame<CDRMainFrame>& frame)
{
    return dynamic_cast<CFullScanPartitionPage*>(frame.controller()->GetTopPage());
}

}  // namespace

TEST(FullScanPartitionPageTest, TheLostPartitionDiskFromScanToBrowser)
{
    AllTypes types;
    TestFrame<CDRMainFrame> frame;
    CDiskDev disk(FixturePath("lost-mbr.img").c_str());
    ASSERT_TRUE(disk.IsDeviceHandleValid());
    PartitionListEntries devices;
    BoxAnswerer boxes;

    GetConfig()->RunFullScanFlow(&disk, nullptr, &devices, frame.frame.get());
    Pump(200);
    CFullScanPartitionPage* page = TopFullScanPage(frame);
    ASSERT_NE(nullptr, page);
    FullScanPartitionListModel* model = page->GetModel();
    ASSERT_NE(nullptr, model);
    CDiskListCtrlInner* list = page->GetList()->GetInner();
    EXPECT_EQ(model, list->GetModel());

    // The chosen candidates, all checked and green, each with its tile.
    const int chosen = model->GetRowCount();
    ASSERT_GE(chosen, 4);
    ASSERT_LE(chosen, 8);
    std::set<std::wstring> starts;
    for (int row = 0; row < chosen; ++row) {
        EXPECT_EQ(1, model->GetCheckState(row)) << row;
        EXPECT_EQ(RGB(0, 160, 0), model->GetTextColor(row, 0)) << row;
        EXPECT_EQ(RGB(30, 30, 30), model->GetTextColor(row, 2)) << row;
        CSearchedPartitionInfo* c = model->GetCandidate(row);
        const uint64_t expected = c->kind == kFsKindNtfs ? c->anchorSector : c->firstSector;
        EXPECT_EQ(std::to_wstring(expected), CellText(model, row, 2)) << row;
        starts.insert(CellText(model, row, 2));
    }
    // The four volumes the image was made with (the NTFS one by its anchor).
    for (const wchar_t* s : {L"63", L"16065", L"105840", L"144648"}) EXPECT_TRUE(starts.count(s)) << s;
    EXPECT_EQ(chosen, TilesOnMap(page));
    Pump(200);
    Screenshot(L"full-scan-partition-page");

    // The map keeps its height at the foot of the splitter.
    CRect mapRect = RectInParent(page->GetMap()->m_hWnd);
    EXPECT_EQ(CFullScanPartitionPage::MapHeight, mapRect.Height());
    EXPECT_EQ(ClientOf(page->GetSplitter().m_hWnd).bottom, mapRect.bottom);

    // Show More: every candidate; the checked ones stay checked. Off again:
    // the chosen ones.
    ClickToolButton(page, IDC_FULL_SCAN_SHOW_MORE);
    model = page->GetModel();
    EXPECT_EQ(model, list->GetModel());
    EXPECT_EQ(1, page->GetToolbar()->FindButton(IDC_FULL_SCAN_SHOW_MORE)->GetChecked());
    const int all = model->GetRowCount();
    EXPECT_GE(all, chosen);
    EXPECT_EQ(chosen, page->CountCheckedRows());
    EXPECT_EQ(chosen, TilesOnMap(page));
    ClickToolButton(page, IDC_FULL_SCAN_SHOW_MORE);
    model = page->GetModel();
    EXPECT_EQ(0, page->GetToolbar()->FindButton(IDC_FULL_SCAN_SHOW_MORE)->GetChecked());
    EXPECT_EQ(chosen, model->GetRowCount());
    EXPECT_EQ(chosen, page->CountCheckedRows());

    // Deselect All empties the map; Next then asks for a check mark.
    ClickToolButton(page, IDC_FULL_SCAN_DESELECT_ALL);
    EXPECT_EQ(0, page->CountCheckedRows());
    EXPECT_EQ(0, TilesOnMap(page));
    Click(CentreOf(page->GetButtons()->Next().m_hWnd), 600);
    EXPECT_TRUE(WaitUntil([&] { Pump(20); return !boxes.Texts().empty(); }, 5000));
    EXPECT_EQ(std::vector<std::wstring>{Res(303)}, boxes.Texts());
    EXPECT_EQ(page, TopFullScanPage(frame));
    ClickToolButton(page, IDC_FULL_SCAN_SELECT_ALL);
    EXPECT_EQ(chosen, page->CountCheckedRows());
    EXPECT_EQ(chosen, TilesOnMap(page));

    // Back and the frame's close ask first; No keeps the page.
    boxes.Clear();
    Click(CentreOf(page->GetButtons()->Back().m_hWnd), 600);
    ::SendMessageW(frame.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { Pump(20); return boxes.Texts().size() >= 2; }, 5000));
    EXPECT_EQ(std::vector<std::wstring>(2, Res(208)), boxes.Texts());
    EXPECT_EQ(page, TopFullScanPage(frame));
    EXPECT_TRUE(::IsWindow(frame.hwnd()));

    // Next builds the checked candidates' trees: the browser shows the
    // files the volumes were made with.
    boxes.Clear();
    Click(CentreOf(page->GetButtons()->Next().m_hWnd), 100);
    EXPECT_TRUE(WaitUntil([&] { Pump(20); return frame.controller()->GetTopPage() != page; }, 60000));
    auto* browser = dynamic_cast<CDRFileBrowserPage*>(frame.controller()->GetTopPage());
    ASSERT_NE(nullptr, browser);
    int trees = 0;
    for (CFileNode* c = browser->GetRootNode()->GetFirstChild(); c; c = c->GetNextSibling()) ++trees;
    EXPECT_EQ(chosen, trees);
    const std::set<std::wstring> names = NamesUnder(browser->GetRootNode());
    for (const wchar_t* f : {L"a.bin", L"b.bin", L"c.bin", L"d.bin"}) EXPECT_TRUE(names.count(f)) << f;
    EXPECT_TRUE(boxes.Texts().empty());
}

// Nine chosen candidates over a device in memory: eight open checked;
// Show More on and off lists all nine with only those eight checked; nine
// checked by hand make Next say "8" and build nothing.
TEST(FullScanPartitionPageTest, NineChosenCandidates)
{
    TestFrame<CDRMainFrame> frame;
    MemoryDevice device(200000);
    SearchedPartitionList candidates;
    for (int k = 0; k < 9; ++k) {
        auto* c = new CSearchedPartitionInfo;
        c->kind = kFsKindFat32;
        c->firstSector = 1000 + 20000 * static_cast<uint64_t>(k);
        c->anchorSector = c->firstSector + 100;
        c->sectorCount = 10000;
        c->normalisedScore = 1.0 - k * 0.01;
        c->chosen = 1;
        candidates.push_back(c);
    }
    // The suggested score, rounded half up.
    candidates.front()->normalisedScore = 0.996;
    (*std::next(candidates.begin()))->normalisedScore = 0.994;
    candidates.back()->normalisedScore = 0.004;
    ControllerList controllers;
    auto* page = new CFullScanPartitionPage(nullptr, nullptr);
    ASSERT_TRUE(page->CreateWithResults(CRect(0, 0, 10, 10), frame.frame.get(), candidates, &device, controllers,
                                        new RawFileInfoSet));
    EXPECT_TRUE(candidates.empty());
    PushPage(page, frame.controller());
    Pump(100);

    FullScanPartitionListModel* model = page->GetModel();
    EXPECT_EQ(8, model->GetRowCount());
    EXPECT_EQ(8, page->CountCheckedRows());
    EXPECT_EQ(L"100%", CellText(model, 0, 4));
    EXPECT_EQ(L"99%", CellText(model, 1, 4));
    EXPECT_EQ(L"Partition 1 FAT32", CellText(model, 0, 0));
    EXPECT_EQ(L"1000", CellText(model, 0, 2));  // a FAT candidate's first sector

    ClickToolButton(page, IDC_FULL_SCAN_SHOW_MORE);
    ClickToolButton(page, IDC_FULL_SCAN_SHOW_MORE);
    model = page->GetModel();
    EXPECT_EQ(model, page->GetList()->GetInner()->GetModel());
    ASSERT_EQ(9, model->GetRowCount());
    EXPECT_EQ(L"0%", CellText(model, 8, 4));
    for (int row = 0; row < 9; ++row) EXPECT_EQ(row < 8 ? 1 : 0, model->GetCheckState(row)) << row;

    page->GetList()->GetInner()->ToggleCheck(8, nullptr);
    EXPECT_EQ(9, page->CountCheckedRows());
    EXPECT_EQ(9, TilesOnMap(page));
    {
        BoxAnswerer boxes;
        Click(CentreOf(page->GetButtons()->Next().m_hWnd), 600);
        EXPECT_TRUE(WaitUntil([&] { Pump(20); return !boxes.Texts().empty(); }, 5000));
        CString expected;
        expected.Format(Res(304).c_str(), 8);
        EXPECT_EQ(std::vector<std::wstring>{static_cast<LPCWSTR>(expected)}, boxes.Texts());
    }
    EXPECT_EQ(page, TopFullScanPage(frame));
}

// Whatever the page shows while it goes: its list and map come down before
// the model and the candidates they point into, and nothing of the page is
// left.
TEST(FullScanPartitionPageTest, APageGoesWithEverythingItOwns)
{
    TestFrame<CDRMainFrame> frame;
    MemoryDevice device(100000);
    // The first round warms what a first page makes once (pictures, fonts).
    for (int round = 0; round < 2; ++round) {
        Pump(100);
        AfxDeleteTempMaps();
        const long long before = LiveAllocations();
        SearchedPartitionList candidates;
        for (int k = 0; k < 3; ++k) {
            auto* c = new CSearchedPartitionInfo;
            c->kind = kFsKindNtfs;
            c->firstSector = c->anchorSector = 100 + 30000 * static_cast<uint64_t>(k);
            c->sectorCount = 20000;
            c->chosen = 1;
            candidates.push_back(c);
        }
        ControllerList controllers;
        auto* page = new CFullScanPartitionPage(nullptr, nullptr);
        ASSERT_TRUE(page->CreateWithResults(CRect(0, 0, 400, 300), frame.frame.get(), candidates, &device,
                                            controllers, new RawFileInfoSet));
        Pump(100);
        page->GetList()->GetInner()->SetSelectedRow(1);
        page->GetList()->GetInner()->UpdateWindow();
        delete page;
        Pump(100);
        AfxDeleteTempMaps();
        if (round == 1) {
            EXPECT_EQ(before, LiveAllocations());
        }
    }
}

// What no freed block may be: the model the page's list still shows, or a
// candidate while the list or the map that show it still stand.
struct HeldWhenFreed {
    DWORD thread = 0;
    CDiskListCtrlInner* list = nullptr;
    HWND listWindow = nullptr;
    HWND mapWindow = nullptr;
    std::vector<CSearchedPartitionInfo*> candidates;
    int models = 0;  // the hook counts on the test's thread only
    int candidatesShown = 0;
};
HeldWhenFreed g_held;

void WatchFreed(void* p)
{
    if (!p || GetCurrentThreadId() != g_held.thread) return;
    // The list object lives as long as its window does.
    const bool listStands = g_held.listWindow && ::IsWindow(g_held.listWindow);
    if (listStands && g_held.list->GetModel() == p) ++g_held.models;
    if (std::find(g_held.candidates.begin(), g_held.candidates.end(), p) != g_held.candidates.end() &&
        (listStands || (g_held.mapWindow && ::IsWindow(g_held.mapWindow))))
        ++g_held.candidatesShown;
}

// Show More on and off gives the list its new model before the old one
// goes; a page deleted whole takes its list and map down before the model
// and the candidates they show.
TEST(FullScanPartitionPageTest, NothingIsFreedWhileAWindowStillShowsIt)
{
    TestFrame<CDRMainFrame> frame;
    MemoryDevice device(100000);
    SearchedPartitionList candidates;
    for (int k = 0; k < 3; ++k) {
        auto* c = new CSearchedPartitionInfo;
        c->kind = kFsKindNtfs;
        c->firstSector = c->anchorSector = 100 + 30000 * static_cast<uint64_t>(k);
        c->sectorCount = 20000;
        c->chosen = k != 2;
        candidates.push_back(c);
    }
    ControllerList controllers;
    // The page stays off the stack: the home page below it steps aside.
    frame.controller()->GetTopPage()->ShowWindow(SW_HIDE);
    auto* page = new CFullScanPartitionPage(nullptr, nullptr);
    ASSERT_TRUE(page->CreateWithResults(CRect(0, 0, 400, 300), frame.frame.get(), candidates, &device, controllers,
                                        new RawFileInfoSet));
    Pump(100);
    g_held.thread = GetCurrentThreadId();
    g_held.list = page->GetList()->GetInner();
    g_held.listWindow = g_held.list->m_hWnd;
    g_held.mapWindow = page->GetMap()->m_hWnd;
    g_held.candidates.assign(page->GetCandidates().begin(), page->GetCandidates().end());
    g_held.models = 0;
    g_held.candidatesShown = 0;
    SetDeleteHook(&WatchFreed);
    for (int i = 0; i < 2; ++i) {
        ClickToolButton(page, IDC_FULL_SCAN_SHOW_MORE);
        EXPECT_EQ(i == 0 ? 3 : 2, page->GetModel()->GetRowCount());
    }
    EXPECT_EQ(0, g_held.models) << "Show More freed the model the list showed";
    g_held.models = 0;
    // The page deleted while its window stands (as the road deletes a page
    // it could not push).
    delete page;
    Pump(100);
    SetDeleteHook(nullptr);
    EXPECT_FALSE(::IsWindow(g_held.listWindow));
    EXPECT_EQ(0, g_held.models) << "a model freed while the list showed it";
    EXPECT_EQ(0, g_held.candidatesShown) << "a candidate freed under its list or map";
    g_held.list = nullptr;
    g_held.listWindow = g_held.mapWindow = nullptr;
    g_held.candidates.clear();
}

// The drive page of the framework on top of a frame, for the roads of
// modes 0 and 1.
class DrivePageFrame {
public:
    DrivePageFrame() : page(new CDRPartiRecPage)
    {
        EXPECT_TRUE(page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10),
                                 frame.frame.get(), 0));
        PushPage(page, frame.controller());
        Pump(50);
    }
    TestFrame<CDRMainFrame> frame;
    CDRPartiRecPage* page;
};

long long IdleAllocations()
{
    Pump(100);
    AfxDeleteTempMaps();
    return LiveAllocations();
}

// Mode 1 on a partition where nothing is found: "No files found", the
// drive page stays, and the empty root goes whole (its properties too).
TEST(FullScanPartitionPageTest, APartitionWithNothingFound)
{
    AllTypes types;
    DrivePageFrame f;
    MemoryDevice blank(4096);
    PartitionListEntry entry;
    entry.device = &blank;
    entry.fsKind = kFsKindUnknown;
    BoxAnswerer boxes;
    // The first run warms what a first message box and scan make once.
    for (size_t run = 1; run <= 2; ++run) {
        const long long before = IdleAllocations();
        RunPartitionFullScan(f.page, &entry);
        EXPECT_TRUE(WaitUntil([&] { Pump(20); return boxes.Count() == run; }, 10000));
        EXPECT_EQ(f.page, f.frame.controller()->GetTopPage());
        // One text more in the answerer's list, nothing else.
        if (run == 2) {
            EXPECT_EQ(before + 1, IdleAllocations());
        }
    }
    EXPECT_EQ(std::vector<std::wstring>(2, Res(106)), boxes.Texts());
}

// Mode 1 on the lost-partition disk's image: the page of its candidates in
// place of the drive page. Next's tree build cancelled (twice: the first
// warms what a first build makes once): the page stays, and no tree,
// thread or block of the build is left.
TEST(FullScanPartitionPageTest, ModeOneWithCandidatesAndACancelledBuild)
{
    AllTypes types;
    GatedDisk disk("lost-mbr.img");
    ASSERT_TRUE(disk.IsOpen());
    DrivePageFrame f;
    PartitionListEntry entry;
    entry.device = &disk;
    entry.fsKind = kFsKindUnknown;
    RunPartitionFullScan(f.page, &entry);
    Pump(200);
    CFullScanPartitionPage* page = TopFullScanPage(f.frame);
    ASSERT_NE(nullptr, page) << "no full-scan page";
    EXPECT_GE(page->GetModel()->GetRowCount(), 4);
    EXPECT_GE(page->CountCheckedRows(), 4);
    EXPECT_FALSE(page->GetCandidates().empty());

    const uint64_t last = disk.GetSectorCount() - 1;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const long long before = IdleAllocations();
        const int threads = ProcessThreadCount();
        // Every read but one of the last sector waits; that one marks the
        // pass as done.
        disk.Arm(0, last);
        uint8_t sector[512];
        disk.Read(sector, last, 1);
        std::atomic<bool> cancelled{false}, done{false};
        std::thread helper([&] {
            if (WaitForSingleObject(disk.Waiting(), 30000) == WAIT_OBJECT_0) cancelled = CancelTheTreeBuild();
            Sleep(100);
            disk.Release();
            done = true;
        });
        Click(CentreOf(page->GetButtons()->Next().m_hWnd), 100);
        PumpUntil([&] { return done.load(); }, 60000);
        JoinPumping(helper);
        disk.Disarm();
        Pump(300);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(page, TopFullScanPage(f.frame));
        EXPECT_TRUE(f.frame->IsWindowEnabled());
        EXPECT_TRUE(PumpUntil([&] { return ProcessThreadCount() == threads; }, 3000))
            << ProcessThreadCount() << " threads, " << threads << " before";
        if (round == 1) {
            EXPECT_EQ(before, IdleAllocations());
        }
    }
}

// Mode 0 on a file system none of the readers knows: string 280, nothing
// else.
TEST(FullScanPartitionPageTest, AnUnknownFileSystemInModeZero)
{
    DrivePageFrame f;
    MemoryDevice blank(4096);
    PartitionListEntry entry;
    entry.device = &blank;
    entry.fsKind = kFsKindUnknown;
    BoxAnswerer boxes;
    BuildDeletedFilesTree(f.page, &entry);
    EXPECT_TRUE(WaitUntil([&] { Pump(20); return boxes.Count() == 1; }, 5000));
    EXPECT_EQ(std::vector<std::wstring>{L"The file system cannot be recognized."}, boxes.Texts());
    EXPECT_EQ(f.page, f.frame.controller()->GetTopPage());
}
