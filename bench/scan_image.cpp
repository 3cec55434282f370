// Benchmark of the scan road over an image file opened as a disk.
//
//   scan_image.exe IMAGE [--searches LIST] [--types LIST] [--out DIR]
//   scan_image.exe IMAGE --partitions
//   scan_image.exe IMAGE --volume [--offset SECTOR] [--out DIR]
//   scan_image.exe IMAGE --lost-partitions [--geometry HEADS,SECTORS] [--out DIR]
//
// IMAGE is read as a disk (a Unix path is taken through drive Z:).
// --searches names the searches to run: "none", or a comma list of the
// searches that exist ("ntfs", "fat", "raw"; default: all of them); --types the file
// types to carve by short name (default: all); --out a folder for what is
// recovered. After the scan the candidate partitions of the file-system
// searches are scored, sorted and chosen as the drive page does; for each
// chosen one, best first, a line
//   FOUND fs=<ntfs|fat12|fat16|fat32> start=<first sector> sectors=<n> score=<s> files=<n>
// and its tree is built (with --out saved into DIR\<start>). When none is
// chosen and the signature search ran, the bench builds the carved-file
// tree of the whole device instead and counts its files. Progress goes to
// standard error; the last line is "RESULT key=value ..." (with the
// signature search, carved= counts the carved files that got a size and
// files= the files of the trees; candidates= and found= count the
// candidates handed over and chosen, tree_seconds= the tree builds, and
// peak_mb= the process's peak working set).
//
// With --out (here and with --volume) the whole tree is checked and saved
// by the recovery writer into DIR, as the save dialog saves a partition:
// in a folder of the tree's name, with its folders and names. The RESULT
// line then adds saved=<n> (files the writer saved), save_seconds=.. and
// save_mbps=.. (the bytes it wrote per second).
//
// --partitions lists the image's partitions as the partition-table
// analysis finds them, one line each in table order:
//   PARTITION start=<sector> sectors=<n> type=<hh> fs=<kind> label="<text>"
// type is the entry's type byte (ee for a GPT entry, 00 for a file system
// at sector 0); the extended partition itself is no row. The last line is
// "RESULT bytes=.. seconds=.. mbps=.. partitions=<n>", bytes counting what
// the analysis read.
//
// --volume reads IMAGE from SECTOR on (0 by default) as one volume, builds
// its tree with the reader of the file system that the partition-table
// analysis's file-system probe finds there (FAT, exFAT or NTFS) and counts
// it. The last line is "RESULT bytes=.. seconds=.. mbps=.. files=<n>
// folders=<n> deleted=<n> saved=<n>": bytes the build read (for NTFS
// essentially the MFT's data), seconds from the boot sector to the finished
// root, the files and folders of the tree, the files in the deleted state,
// and the files saved with --out; the NTFS reader adds records=<n>, the FILE
// record slots of the MFT it walked; --out adds save_seconds=.. and
// save_mbps=.. as above.
//
// --lost-partitions searches IMAGE for lost FAT and NTFS partitions at
// cylinder starts, one line per found partition in the order found:
//   LOST start=<sector> sectors=<n> fs=<fat12|fat16|fat32|ntfs> label="<text>" in_table=<0|1>
// in_table=1 when the partition-table analysis of IMAGE lists a partition
// starting there (the lost-partition page drops those). --geometry stands
// in for the geometry a disk reports (heads are tracks per cylinder), which
// Wine does not give for image files; without it there is no stream of the
// disk's own cylinders, as after a failed query. The last line is "RESULT
// bytes=.. seconds=.. mbps=.. candidates=<tested> found=<n>", bytes
// counting what the search read. With --out each partition with in_table=0
// is opened as the page opens it and its tree saved as above into
// DIR\<start>.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchPaths.h"
#include "bench/BenchVolumes.h"
#include "engine/core/RawResultTreeBuilder.h"
#include "engine/devices/DiskDev.h"
#include "engine/devices/VolumeDev.h"
#include "engine/exfat/ExfatTree.h"
#include "engine/exfat/ExfatVolume.h"
#include "engine/fat/FatDirWalker.h"
#include "engine/fat/FatSearchController.h"
#include "engine/fat/FatSearchedPartitionInfo.h"
#include "engine/fat/FatVolumeTree.h"
#include "engine/model/DataRunList.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/FsKinds.h"
#include "engine/model/ResString.h"
#include "engine/model/SearchSettings.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsSearchController.h"
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"
#include "engine/partitions/FileSystemProbe.h"
#include "engine/partitions/PartitionTable.h"
#include "engine/recover/RecoveryWriter.h"
#include "engine/scan/IntelligentSearchController.h"
#include "engine/scan/LostPartitionSearch.h"
#include "engine/scan/PartitionChoice.h"
#include "engine/scan/RawSearchController.h"
#include <psapi.h>

namespace {

int Usage()
{
    fprintf(stderr, "usage: scan_image.exe IMAGE [--searches LIST] [--types LIST] [--out DIR]\n"
                    "       scan_image.exe IMAGE --partitions\n"
                    "       scan_image.exe IMAGE --volume [--offset SECTOR] [--out DIR]\n"
                    "       scan_image.exe IMAGE --lost-partitions [--geometry HEADS,SECTORS] [--out DIR]\n");
    return 2;
}

std::vector<std::wstring> SplitList(const std::wstring& s)
{
    std::vector<std::wstring> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t comma = s.find(L',', start);
        if (comma == std::wstring::npos) comma = s.size();
        if (comma > start) out.push_back(s.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

// Progress of the full scan on standard error, about once a second.
class ConsoleCallback : public IIntelligentSearchCallback {
public:
    void Progress(uint64_t block) override
    {
        DWORD now = GetTickCount();
        if (now - lastTick < 1000) return;
        lastTick = now;
        fprintf(stderr, "scan: block %llu of %llu\n", (unsigned long long)block + 1,
                (unsigned long long)blocks);
    }
    void SetRange(uint64_t first, uint64_t last) override
    {
        blocks = last - first;
        lastTick = GetTickCount();
    }
    int IsCancelled() override { return 0; }
    void PumpMessages() override {}
    void GetStatistics(SearchStatistics* out) override { *out = stats; }
    void SetStatistics(const SearchStatistics* s) override { stats = *s; }

    SearchStatistics stats;

private:
    uint64_t blocks = 0;
    DWORD lastTick = 0;
};

// The searches the bench can run, by name.
struct Searches {
    std::vector<std::unique_ptr<IFileSystemSearchController>> owned;
    bool raw = false;

    // False for a name that names no search. The file-system searches come
    // first, in the drive page's order (FAT, then NTFS), whatever the list's.
    bool Add(const std::wstring& name)
    {
        if (name == L"raw") {
            owned.emplace_back(new CRAWSearchController());
            raw = true;
            return true;
        }
        if (name == L"fat") {
            owned.emplace(owned.begin(), new CFATSearchController());
            return true;
        }
        if (name == L"ntfs") {
            // After the FAT search, before the signature search.
            auto at = owned.begin();
            while (at != owned.end() && (*at)->GetControllerKind() == kFatSearchController) ++at;
            owned.emplace(at, new CNTFSSearchController());
            return true;
        }
        return false;
    }
    static std::vector<std::wstring> All() { return {L"ntfs", L"fat", L"raw"}; }
};

// Tree-build progress on standard error; the texts come from the string
// table linked into the bench.
class ConsoleBuildCallback : public benchvolumes::SilentBuildCallback {
public:
    int32_t Begin(const std::wstring& text, int32_t t) override
    {
        fwprintf(stderr, L"tree: %ls (%d)\n", text.c_str(), t);
        return SilentBuildCallback::Begin(text, t);
    }
};

// Counts the bytes read through it.
class CountingDevice : public IStorageDev {
public:
    explicit CountingDevice(IStorageDev* inner) : inner(inner) {}
    bool Read(void* buffer, uint64_t first, uint64_t count) override
    {
        bytes += count * kSectorSize;
        return inner->Read(buffer, first, count);
    }
    uint64_t GetSectorCount() override { return inner->GetSectorCount(); }
    int GetKind() override { return inner->GetKind(); }
    uint64_t bytes = 0;

private:
    IStorageDev* inner;
};

std::string Utf8(const wchar_t* text)
{
    char out[512];
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, nullptr, nullptr);
    return n > 0 ? std::string(out) : std::string();
}

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    return double(to.QuadPart - from.QuadPart) / double(freq.QuadPart);
}

// The files and folders of a tree below its root, and the files found
// deleted.
struct TreeCounts {
    uint64_t files = 0;
    uint64_t folders = 0;
    uint64_t deleted = 0;
};

TreeCounts CountTree(CFileNode* root)
{
    TreeCounts counts;
    std::vector<CFileNode*> pending;
    for (CFileNode* c = root ? root->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) pending.push_back(c);
    while (!pending.empty()) {
        CFileNode* node = pending.back();
        pending.pop_back();
        for (CFileNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) pending.push_back(c);
        IFileProperties* p = node->GetProperties();
        if (!p) continue;
        if (node->IsFolder()) {
            ++counts.folders;
        } else {
            ++counts.files;
            if (p->GetState() & kFileStateDeleted) ++counts.deleted;
        }
    }
    return counts;
}

// What the recovery writer reports while it saves: files saved and bytes
// written (a file that fails is named in the log, on standard error).
class SaveCallback : public IFileRecoverCallback {
public:
    int Begin(int32_t, uint64_t) override { return 0; }
    int FileDone(int32_t count) override
    {
        saved += uint64_t(count);
        return 0;
    }
    int AddBytes(uint64_t b) override
    {
        bytes += b;
        return 0;
    }
    int SubtractBytes(uint32_t b) override
    {
        bytes -= b;
        return 0;
    }
    int BeginFile(const std::wstring&) override { return 0; }
    int CheckCancel() override { return 0; }

    uint64_t saved = 0;
    uint64_t bytes = 0;
};

struct SaveResult {
    uint64_t saved = 0;
    uint64_t bytes = 0;
    double seconds = 0;
};

// Saves the whole tree into `out` through the recovery writer, every node
// checked, as the save dialog does for a partition root.
SaveResult SaveTree(CFileSystemNode* root, IStorageDev& device, const std::wstring& out)
{
    SaveResult result;
    if (!root || out.empty()) return result;
    root->SetCheckState(root, 0, kCheckAll);
    SaveCallback callback;
    RecoverNodeJob job;
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    if (!RecoverNodeToFolder(job, &callback, &device, root, out.c_str(), nullptr))
        fwprintf(stderr, L"scan_image: nothing saved into %ls\n", out.c_str());
    QueryPerformanceCounter(&t1);
    result.saved = callback.saved;
    result.bytes = callback.bytes;
    result.seconds = Seconds(t0, t1);
    return result;
}

void PrintSave(const SaveResult& save)
{
    printf(" save_seconds=%.3f save_mbps=%.1f", save.seconds,
           save.seconds > 0 ? save.bytes / save.seconds / 1e6 : 0.0);
}

int ListPartitions(CDiskDev& disk)
{
    CountingDevice device(&disk);
    PartitionRecordList records;
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    AnalyzePartitionTable(&device, records);
    QueryPerformanceCounter(&t1);
    const double seconds = Seconds(t0, t1);
    for (PartitionRecord* r : records) {
        std::string kind = GetFsKindNameA(r->fsKind);
        for (char& c : kind) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        printf("PARTITION start=%llu sectors=%llu type=%02x fs=%s label=\"%s\"\n",
               (unsigned long long)r->firstSector, (unsigned long long)r->sectorCount, r->tableType,
               kind.c_str(), Utf8(r->label).c_str());
        delete r->device;
    }
    printf("RESULT bytes=%llu seconds=%.6f mbps=%.1f partitions=%zu\n", (unsigned long long)device.bytes,
           seconds, seconds > 0 ? device.bytes / seconds / 1e6 : 0.0, records.size());
    FreePartitionRecords(records);
    return 0;
}

int RunVolume(CDiskDev& disk, uint64_t offset, const std::wstring& out)
{
    CVolumeDev volume(&disk, offset);
    // The file system there, as the drive list tells it.
    FsProbeResult probe;
    const benchvolumes::VolumeReader* reader = benchvolumes::FindVolumeReader(&volume, probe);
    if (!reader) {
        fprintf(stderr, "scan_image: no volume the bench can read at sector %llu (%s)\n",
                (unsigned long long)offset, GetFsKindNameA(probe.kind));
        return 1;
    }
    fprintf(stderr, "volume: %s \"%s\"\n", GetFsKindNameA(probe.kind), Utf8(probe.label).c_str());
    CountingDevice counted(&volume);
    ConsoleBuildCallback callback;
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    uint64_t records = 0;
    CFileSystemNode* root = reader->build(&counted, &callback, records);
    QueryPerformanceCounter(&t1);
    const double seconds = Seconds(t0, t1);
    if (!root) {
        fprintf(stderr, "scan_image: the %s volume gave no tree\n", GetFsKindNameA(probe.kind));
        return 1;
    }
    const TreeCounts counts = CountTree(root);
    const SaveResult save = SaveTree(root, volume, out);
    FreeFileTree(root);
    printf("RESULT bytes=%llu seconds=%.3f mbps=%.1f files=%llu folders=%llu deleted=%llu saved=%llu",
           (unsigned long long)counted.bytes, seconds, seconds > 0 ? counted.bytes / seconds / 1e6 : 0.0,
           (unsigned long long)counts.files, (unsigned long long)counts.folders, (unsigned long long)counts.deleted,
           (unsigned long long)save.saved);
    if (records > 0) printf(" records=%llu", (unsigned long long)records);
    if (!out.empty()) PrintSave(save);
    printf("\n");
    return 0;
}

// Collects what the lost-partition search finds (owning the devices) and
// counts the candidates it tests.
class LostPartitionCallback : public IPartitionSearchCallback {
public:
    void PumpMessages() override {}
    void OnCandidate() override { ++calls; }
    int IsCancelled() override { return 0; }
    void SetStep(uint64_t) override {}
    void StepOnce() override {}
    void SetRange(uint64_t, uint64_t) override {}
    void SetPosition(uint64_t) override {}
    void Nothing() override {}
    void OnPartitionFound(const FoundPartitionRecord* record) override { found.push_back(*record); }

    uint64_t calls = 0;  // one more than the candidates of a whole search
    std::vector<FoundPartitionRecord> found;
};

// The tree of a found partition, built as the lost-partition page builds
// it: the NTFS volume tree from sector 0 of the record's device, or the FAT
// volume build over a partition description at 0 with the FAT-copy choice
// of the search settings.
CFileSystemNode* OpenFoundPartition(const FoundPartitionRecord& r, IDIRBuildCallback* callback)
{
    if (r.fsKind == kFsKindNtfs) {
        NtfsVolumeTreeBuilder builder;
        // The builder's root is the partition's node.
        return static_cast<CFileSystemNode*>(builder.BuildNtfsVolumeTree(0, r.device, callback));
    }
    if (r.fsKind < 0 || r.fsKind > 2) return nullptr;
    CFATSearchedPartitionInfo info;
    info.firstSector = 0;
    info.flags = r.fsKind == 2 ? kFatFromFat32Boot | kFatFat32BackupBoot : kFatFromFat12Boot | kFatFromFat16Boot;
    const SearchSettings& settings = GetSearchSettings();
    if (settings.useFirstFatCopy) info.flags |= kFatCopy1Seen | kFatUseCopy1;
    if (settings.useSecondFatCopy) info.flags |= kFatCopy2Seen | kFatUseCopy2;
    return BuildFatVolumeTree(callback, &info, r.device, 1, nullptr, nullptr);
}

// `heads` and `sectorsPerTrack` stand in for the geometry the page asks of
// the disk (0, 0: the query failed, no stream of the disk's own cylinders);
// an image file has no geometry of its own to ask for.
int RunLostPartitions(CDiskDev& disk, uint64_t heads, uint64_t sectorsPerTrack, const std::wstring& out)
{
    CountingDevice device(&disk);
    CPartitionFATSearchController fat;
    CPartitionNTFSSearchController ntfs;
    CLostPartitionSearchController search;
    search.SetDevice(&device);
    search.AddController(&fat);
    search.AddController(&ntfs);
    search.CreateAlgorithms(heads, sectorsPerTrack);
    LostPartitionCallback callback;
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    if (!search.Run(&callback)) {
        fprintf(stderr, "scan_image: the search could not start\n");
        return 1;
    }
    QueryPerformanceCounter(&t1);
    const double seconds = Seconds(t0, t1);
    const uint64_t bytes = device.bytes;

    PartitionRecordList table;
    AnalyzePartitionTable(&disk, table);
    for (FoundPartitionRecord& r : callback.found) {
        bool listed = false;
        for (const PartitionRecord* p : table) listed = listed || p->firstSector == r.start;
        std::string kind = GetFsKindNameA(r.fsKind);
        for (char& c : kind) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        printf("LOST start=%llu sectors=%llu fs=%s label=\"%s\" in_table=%d\n", (unsigned long long)r.start,
               (unsigned long long)r.sectorCount, kind.c_str(), Utf8(r.label).c_str(), listed ? 1 : 0);
        fflush(stdout);
        if (!listed && !out.empty()) {
            ConsoleBuildCallback buildCallback;
            CFileSystemNode* root = OpenFoundPartition(r, &buildCallback);
            if (!root) {
                fprintf(stderr, "scan_image: the partition at %llu gave no tree\n", (unsigned long long)r.start);
            } else {
                const std::wstring dir = out + L"\\" + std::to_wstring(r.start);
                CreateDirectoryW(dir.c_str(), nullptr);
                const SaveResult save = SaveTree(root, *r.device, dir);
                fprintf(stderr, "saved %llu files of the partition at %llu\n", (unsigned long long)save.saved,
                        (unsigned long long)r.start);
                FreeFileTree(root);
            }
        }
        delete r.device;
    }
    for (PartitionRecord* p : table) delete p->device;
    FreePartitionRecords(table);
    const uint64_t candidates = callback.calls > 0 ? callback.calls - 1 : 0;
    printf("RESULT bytes=%llu seconds=%.3f mbps=%.1f candidates=%llu found=%zu\n", (unsigned long long)bytes, seconds,
           seconds > 0 ? bytes / seconds / 1e6 : 0.0, (unsigned long long)candidates,
           callback.found.size());
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return Usage();
    std::wstring image = WindowsPath(argv[1]);
    std::vector<std::wstring> searchNames = Searches::All();
    std::vector<std::wstring> typeNames;
    bool typesGiven = false;
    std::wstring out;
    bool partitions = false;
    bool volumeMode = false;
    bool lostMode = false;
    uint64_t heads = 0, sectorsPerTrack = 0;
    uint64_t offset = 0;
    for (int i = 2; i < argc; ++i) {
        if (wcscmp(argv[i], L"--partitions") == 0) {
            partitions = true;
            continue;
        }
        if (wcscmp(argv[i], L"--volume") == 0) {
            volumeMode = true;
            continue;
        }
        if (wcscmp(argv[i], L"--lost-partitions") == 0) {
            lostMode = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        if (wcscmp(argv[i], L"--offset") == 0) {
            wchar_t* end = nullptr;
            offset = wcstoull(argv[++i], &end, 10);
            if (!end || *end) return Usage();
        } else if (wcscmp(argv[i], L"--geometry") == 0) {
            wchar_t* end = nullptr;
            heads = wcstoull(argv[++i], &end, 10);
            if (!end || *end != L',') return Usage();
            sectorsPerTrack = wcstoull(end + 1, &end, 10);
            if (!end || *end) return Usage();
        } else if (wcscmp(argv[i], L"--searches") == 0) {
            searchNames = SplitList(argv[++i]);
            if (searchNames.size() == 1 && searchNames[0] == L"none") searchNames.clear();
        } else if (wcscmp(argv[i], L"--types") == 0) {
            typeNames = SplitList(argv[++i]);
            typesGiven = true;
        } else if (wcscmp(argv[i], L"--out") == 0) {
            out = WindowsPath(argv[++i]);
        } else {
            return Usage();
        }
    }
    Searches searches;
    for (const std::wstring& name : searchNames) {
        if (!searches.Add(name)) {
            fwprintf(stderr, L"scan_image: no search named \"%ls\"\n", name.c_str());
            return 2;
        }
    }
    // The types to carve: by short name, all of the catalogue by default.
    std::vector<int32_t>& typeIds = GetSearchSettings().selectedTypeIds;
    typeIds.clear();
    if (!typesGiven) FileTypeCatalog::AppendAllIds(typeIds);
    for (const std::wstring& name : typeNames) {
        const int32_t id = FileTypeCatalog::FindIdByShortName(name.c_str());
        if (id == 0) {
            fwprintf(stderr, L"scan_image: no file type named \"%ls\"\n", name.c_str());
            return 2;
        }
        typeIds.push_back(id);
    }
    if (!out.empty()) CreateDirectoryW(out.c_str(), nullptr);

    CDiskDev disk(image.c_str());
    if (!disk.IsDeviceHandleValid()) {
        fwprintf(stderr, L"scan_image: cannot open %ls\n", image.c_str());
        return 1;
    }
    const uint64_t sectors = disk.GetSectorCount();
    if (partitions) return ListPartitions(disk);
    if (volumeMode) return RunVolume(disk, offset, out);
    if (lostMode) return RunLostPartitions(disk, heads, sectorsPerTrack, out);
    if (offset != 0) return Usage();

    CIntelligentSearchController scan;
    scan.SetDisk(&disk);
    RawFileInfoSet rawFiles;
    ControllerList controllers;
    for (auto& s : searches.owned) {
        scan.AddController(s.get());
        controllers.push_back(s.get());
    }
    SetRawFileSetOnControllers(controllers, &rawFiles);
    ConsoleCallback callback;

    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    if (!scan.Run(&callback)) {
        fprintf(stderr, "scan_image: the scan could not start\n");
        return 1;
    }
    QueryPerformanceCounter(&t1);
    const double seconds = Seconds(t0, t1);
    const uint64_t bytes = sectors * kSectorSize;
    uint64_t carved = 0;
    for (const CRawFileInfo* r : rawFiles.Records())
        if (r->GetSize() != 0) ++carved;

    // The candidates of the file-system searches, scored, sorted and chosen.
    SearchedPartitionList candidates;
    for (IFileSystemSearchController* c : controllers) c->CollectResults(candidates);
    ScoreSearchedPartitions(candidates);
    SortSearchedPartitionsByScore(candidates);
    ChooseNonOverlappingPartitions(candidates, sectors);

    uint64_t files = 0, found = 0;
    double treeSeconds = 0;
    SaveResult save;
    ConsoleBuildCallback buildCallback;
    for (CSearchedPartitionInfo* c : candidates) {
        if (!c->chosen) continue;
        ++found;
        QueryPerformanceCounter(&t0);
        CFileSystemNode* root =
            BuildTreeWithMatchingController(controllers, c, &disk, int(found - 1), &buildCallback);
        QueryPerformanceCounter(&t1);
        treeSeconds += Seconds(t0, t1);
        const uint64_t treeFiles = root ? CountTree(root).files : 0;
        files += treeFiles;
        std::string kind = GetFsKindNameA(c->kind);
        for (char& ch : kind) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
        printf("FOUND fs=%s start=%llu sectors=%llu score=%.3f files=%llu\n", kind.c_str(),
               (unsigned long long)c->firstSector, (unsigned long long)c->sectorCount, c->normalisedScore,
               (unsigned long long)treeFiles);
        fflush(stdout);
        if (root && !out.empty()) {
            const std::wstring dir = out + L"\\" + std::to_wstring(c->firstSector);
            CreateDirectoryW(dir.c_str(), nullptr);
            const SaveResult one = SaveTree(root, disk, dir);
            save.saved += one.saved;
            save.bytes += one.bytes;
            save.seconds += one.seconds;
        }
        FreeFileTree(root);
    }
    // No partition chosen: the carved-file tree of the whole device,
    // counted, and saved with --out.
    if (found == 0 && searches.raw) {
        CRawResultTreeBuilder builder;
        QueryPerformanceCounter(&t0);
        CFileSystemNode* root = builder.Build(&disk, RawFileInfoSet::GetIterator(&rawFiles), nullptr,
                                              &buildCallback, 0);
        QueryPerformanceCounter(&t1);
        treeSeconds = Seconds(t0, t1);
        files = CountTree(root).files;
        save = SaveTree(root, disk, out);
        FreeFileTree(root);
    }
    const uint64_t candidateCount = candidates.size();
    for (CSearchedPartitionInfo* c : candidates) delete c;  // the caller's after CollectResults

    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    printf("RESULT bytes=%llu seconds=%.3f mbps=%.1f", (unsigned long long)bytes, seconds,
           seconds > 0 ? bytes / seconds / 1e6 : 0.0);
    if (searches.raw) printf(" carved=%llu", (unsigned long long)carved);
    printf(" files=%llu candidates=%llu found=%llu tree_seconds=%.3f peak_mb=%.1f", (unsigned long long)files,
           (unsigned long long)candidateCount, (unsigned long long)found, treeSeconds,
           memory.PeakWorkingSetSize / 1048576.0);
    if (!out.empty()) {
        printf(" saved=%llu", (unsigned long long)save.saved);
        PrintSave(save);
    }
    printf("\n");
    return 0;
}
