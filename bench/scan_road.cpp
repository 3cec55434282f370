// Benchmark of the media scan as the program runs it: the full pass under
// the "Full Scan" dialog and the tree builds under their "Building
// directory tree" dialogs, over a main frame, with the program's resources.
// It needs a display (scripts/with-xvfb.sh).
//
//   scan_road.exe IMAGE
//
// IMAGE is read as a disk (a Unix path is taken through drive Z:), with all
// file types of the catalogue selected, as scan_image.exe does by default.
// The trees built are those of the candidates that coincide with a
// partition of the image's table (the drive page's disk rows); with none,
// the carved files of the whole image. Each tree gets the program's
// treatment (the "#2" merge of FAT32 trees, pruning). The last line is
// "RESULT bytes=.. seconds=.. mbps=.. candidates=.. found=.. files=..
// tree_seconds=..": seconds the full pass with its dialog (as seconds= of
// `scan_image.exe IMAGE`), tree_seconds the builds with theirs.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/ProgressDialogSupport.h"
#include "engine/request/FoundPartitions.h"
#include "engine/request/FoundTreeEdits.h"
#include "app/pages/MediaScan.h"
#include "bench/BenchApp.h"
#include "bench/BenchPaths.h"
#include "engine/partitions/DeviceEnumeration.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/SearchSettings.h"
#include "engine/ntfs/NtfsSearchedPartitionInfo.h"
#include "engine/search/RawFileInfoSet.h"


namespace {

BenchApp g_app;

double SecondsSince(const LARGE_INTEGER& from)
{
    LARGE_INTEGER now, freq;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&freq);
    return double(now.QuadPart - from.QuadPart) / double(freq.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: scan_road.exe IMAGE\n");
        return 2;
    }
    g_app.InitFromModule(GetModuleHandleW(nullptr), const_cast<LPWSTR>(L""), SW_SHOW);
    INITCOMMONCONTROLSEX icc = {sizeof icc, 0xFF};
    InitCommonControlsEx(&icc);
    CoInitialize(nullptr);
    if (getenv("NO_TASKBAR")) SetTaskbarListFactory([]() -> ITaskbarList3* { return nullptr; });

    CDiskDev disk(WindowsPath(argv[1]).c_str());
    // A disk reads once its size has been asked, as the enumeration asks it.
    if (!disk.IsDeviceHandleValid() || disk.GetSectorCount() == 0) {
        fwprintf(stderr, L"scan_road: cannot open %ls\n", argv[1]);
        return 1;
    }
    std::vector<int32_t>& types = GetSearchSettings().selectedTypeIds;
    types.clear();
    FileTypeCatalog::AppendAllIds(types);

    CDRMainFrame frame;
    g_app.m_pMainWnd = &frame;
    frame.CreateEx(0, nullptr, L"Scan road", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 800, 600, nullptr, nullptr,
                   nullptr);
    frame.ShowWindow(SW_SHOW);

    // The image's partitions as the drive page lists a disk's.
    std::vector<IStorageDev*> disks = {&disk};
    PartitionListEntries rows;
    EnumerateDiskPartitions(disks, rows);

    ControllerList controllers;
    RawFileInfoSet rawFiles;
    SearchedPartitionList candidates;
    BuildSearchControllerList(controllers, GetSearchSettings());
    SetRawFileSetOnControllers(controllers, &rawFiles);
    LARGE_INTEGER t0;
    QueryPerformanceCounter(&t0);
    RunFullDiskPass(&disk, controllers, candidates);
    const double seconds = SecondsSince(t0);

    CFileSystemNode* root = CreateRootNode();
    SearchedPartitionList chosen;
    SelectCandidatesOfDisk(rows, chosen, candidates, &disk);
    QueryPerformanceCounter(&t0);
    if (chosen.empty())
        RunDeviceWideRawPass(&rawFiles, &disk, root);
    else
        BuildCandidateTrees(&frame, chosen, controllers, &rawFiles, &disk, root, 1);
    const double treeSeconds = SecondsSince(t0);
    root->RecountStatistics();
    FileNodeStatistics statistics = {};
    root->GetStatistics(statistics);

    const uint64_t bytes = disk.GetSectorCount() * kSectorSize;
    printf("RESULT bytes=%llu seconds=%.3f mbps=%.1f candidates=%zu found=%zu files=%u tree_seconds=%.3f\n",
           static_cast<unsigned long long>(bytes), seconds, seconds > 0 ? bytes / seconds / 1e6 : 0.0,
           candidates.size(), chosen.size(), statistics.files, treeSeconds);

    FreeFileTree(root);
    for (CSearchedPartitionInfo* c : candidates) delete c;
    DeleteSearchControllers(controllers);
    for (PartitionListEntry& e : rows) delete e.device;
    g_app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
    return 0;
}
