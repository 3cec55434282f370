// The search for lost partitions: which sectors it tests and in what order,
// what it reports and with what counts, the boot-sector testers on real
// volumes and on damaged ones, cancelling, and opening what it found the way
// the lost-partition page does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ProgressCallbacks.h"
#include "engine/fat/FatSearchedPartitionInfo.h"
#include "engine/fat/FatVolumeTree.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"
#include "engine/scan/LostPartitionSearch.h"
#include "platform/ByteOrder.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/TestPaths.h"
#include "tests/engine/ntfs/NtfsTestSupport.h"
#include "tests/fuzz/SparseFuzzDisks.h"

namespace {

// Records what the search reports; owns the devices of the found records.
class RecordingSearchCallback : public IPartitionSearchCallback {
public:
    void PumpMessages() override { ++pumps; }
    void OnCandidate() override { ++candidates; }
    int IsCancelled() override { return cancelAfter >= 0 && candidates >= uint64_t(cancelAfter) ? 1 : 0; }
    void SetStep(uint64_t n) override { step = n; }
    void StepOnce() override { ++unexpected; }
    void SetRange(uint64_t low, uint64_t high) override
    {
        rangeLow = low;
        rangeHigh = high;
    }
    void SetPosition(uint64_t) override { ++unexpected; }
    void Nothing() override { ++unexpected; }
    void OnPartitionFound(const FoundPartitionRecord* record) override
    {
        found.push_back(*record);
        devices.emplace_back(record->device);
    }

    int64_t cancelAfter = -1;  // candidates after which IsCancelled answers 1
    uint64_t candidates = 0;
    uint64_t pumps = 0;
    uint64_t step = 0;
    uint64_t rangeLow = 1, rangeHigh = 0;
    int unexpected = 0;
    std::vector<FoundPartitionRecord> found;
    std::vector<std::unique_ptr<CPartitionDevice>> devices;
};

// Accepts nothing; notes every sector it is offered.
class RecordingTester : public IPartitionFileSystemSearchController {
public:
    void SetDevice(IStorageDev* d) override { disk = d; }
    void Begin() override { ++begins; }
    void End() override { ++ends; }
    int TestSector(const uint8_t*, uint64_t number, FoundPartitionRecord*) override
    {
        tested.push_back(number);
        return 0;
    }

    IStorageDev* disk = nullptr;
    int begins = 0, ends = 0;
    std::vector<uint64_t> tested;
};

// The sectors a search of `sectors` sectors must test, in order: every
// multiple of 15120, 16065 and, for a usable geometry, of H x S; after each
// of them, with that geometry, the sector S further on unless it is itself
// such a multiple. Written out plainly, not by merging streams.
std::vector<uint64_t> ExpectedTests(uint64_t sectors, uint64_t h, uint64_t s)
{
    uint64_t cylinder = 0;
    const bool custom = h >= 1 && s >= 1 && !__builtin_mul_overflow(h, s, &cylinder) && cylinder < sectors;
    auto isCandidate = [&](uint64_t x) { return x % 15120 == 0 || x % 16065 == 0 || (custom && x % cylinder == 0); };
    std::vector<uint64_t> out;
    for (uint64_t x = 0; x < sectors; ++x) {
        if (!isCandidate(x)) continue;
        out.push_back(x);
        if (custom && x + s < sectors && !isCandidate(x + s)) out.push_back(x + s);
    }
    return out;
}

// A disk of zeros with images written into it.
struct SparseDisk {
    SparseFuzzDisk disk;

    explicit SparseDisk(uint64_t sectors) { disk.sectors = sectors; }
    // Keeps the sectors of `bytes` that hold something, from sector `at` on.
    void Put(const std::vector<uint8_t>& bytes, uint64_t at)
    {
        for (size_t s = 0; s * kSectorSize < bytes.size(); ++s) {
            const uint8_t* p = &bytes[s * kSectorSize];
            const size_t n = std::min<size_t>(kSectorSize, bytes.size() - s * kSectorSize);
            if (std::all_of(p, p + n, [](uint8_t b) { return b == 0; })) continue;
            std::vector<uint8_t>& sector = disk.data[at + s];
            sector.assign(kSectorSize, 0);
            memcpy(sector.data(), p, n);
        }
    }
};

struct SearchRun {
    RecordingSearchCallback callback;
    RecordingTester recorder;
    CPartitionFATSearchController fat;
    CPartitionNTFSSearchController ntfs;
};

// Runs a search over the disk with the FAT and NTFS testers (and, with
// `record`, the recorder last).
void Search(SearchRun& run, IStorageDev* disk, uint64_t h, uint64_t s, bool record = false)
{
    CLostPartitionSearchController search;
    search.AddController(&run.fat);
    search.AddController(&run.ntfs);
    if (record) search.AddController(&run.recorder);
    search.SetDevice(disk);
    search.CreateAlgorithms(h, s);
    ASSERT_TRUE(search.Run(&run.callback));
    EXPECT_TRUE(search.IsDone());
}

// Names of the files anywhere below a node.
void CollectFiles(CFileNode* node, std::vector<std::wstring>& names)
{
    for (; node; node = node->GetNextSibling()) {
        IFileProperties* p = node->GetProperties();
        if (node->IsFolder())
            CollectFiles(node->GetFirstChild(), names);
        else if (p)
            names.push_back(p->GetName());
    }
}

}  // namespace

TEST(LostPartitionSearch, TestsTheCylinderStartsInOrderEachOnce)
{
    const uint64_t kSectors = 1000000;
    struct Case {
        const char* what;
        uint64_t h, s;
        uint64_t total;  // the progress range's end
    } cases[] = {
        {"no geometry", 0, 0, 128},
        {"16 x 63: multiples of 1008 and one track on", 16, 63, 128 + 992},
        {"1 x 1008: a track on is the next cylinder", 1, 1008, 128 + 992},
        {"255 x 63 as the disk's own", 255, 63, 128 + 62},
        {"no sectors per track", 16, 0, 128},
        {"no tracks", 0, 63, 128},
        {"cylinder of the disk's size", 1, kSectors, 128},
        {"cylinder past the disk", 1000000, 1000000, 128},
        {"cylinder that wraps", uint64_t(1) << 33, uint64_t(1) << 33, 128},
        {"sectors per track that wrap the sum", 1, UINT64_MAX, 128},
    };
    for (const Case& c : cases) {
        SparseFuzzDisk disk;
        disk.sectors = kSectors;
        SearchRun run;
        Search(run, &disk, c.h, c.s, true);
        const std::vector<uint64_t> expected = ExpectedTests(kSectors, c.h, c.s);
        EXPECT_EQ(expected, run.recorder.tested) << c.what;
        EXPECT_EQ(0u, run.callback.rangeLow) << c.what;
        EXPECT_EQ(c.total, run.callback.rangeHigh) << c.what;
        EXPECT_EQ(1u, run.callback.step) << c.what;
        EXPECT_EQ(0, run.callback.unexpected) << c.what;
        EXPECT_EQ(1, run.recorder.begins) << c.what;
        EXPECT_EQ(1, run.recorder.ends) << c.what;
        EXPECT_EQ(&disk, run.recorder.disk) << c.what;
        EXPECT_TRUE(run.callback.found.empty()) << c.what;
    }
    // Without a geometry: one OnCandidate per candidate and one more at
    // the end; the first ones as the merge gives them.
    SparseFuzzDisk disk;
    disk.sectors = kSectors;
    SearchRun run;
    Search(run, &disk, 0, 0, true);
    ASSERT_GE(run.recorder.tested.size(), 5u);
    EXPECT_EQ((std::vector<uint64_t>{0, 15120, 16065, 30240, 32130}),
              std::vector<uint64_t>(run.recorder.tested.begin(), run.recorder.tested.begin() + 5));
    EXPECT_EQ(run.recorder.tested.size() + 1, run.callback.candidates);
    EXPECT_EQ(2 * run.recorder.tested.size() + 1, run.callback.pumps);
}

TEST(LostPartitionSearch, StreamsStayAtTheDiskEnd)
{
    CPartitionSearchAccordingTo255Head stream(40000);
    EXPECT_EQ(2u, stream.GetCandidateCount());
    EXPECT_EQ(0u, stream.TakeCandidate());
    EXPECT_EQ(16065u, stream.TakeCandidate());
    EXPECT_EQ(32130u, stream.TakeCandidate());
    EXPECT_EQ(48195u, stream.TakeCandidate());  // past the end: stays
    EXPECT_EQ(48195u, stream.TakeCandidate());
    EXPECT_EQ(48195u, stream.PeekCandidate());
    EXPECT_TRUE(stream.Offers(32130));
    EXPECT_FALSE(stream.Offers(48195));
    // A geometry without sectors has no candidates at all.
    CPartitionSearchCustomTracksAndSectors empty(16, 0, 40000);
    EXPECT_EQ(0u, empty.GetCandidateCount());
    EXPECT_GE(empty.PeekCandidate(), 40000u);
    EXPECT_FALSE(empty.Offers(0));
    // An empty disk: nothing is tested.
    SparseFuzzDisk none;
    SearchRun run;
    Search(run, &none, 16, 63, true);
    EXPECT_TRUE(run.recorder.tested.empty());
    EXPECT_EQ(1u, run.callback.candidates);
}

TEST(LostPartitionSearch, CancelledAtOnceReportsNothing)
{
    std::vector<uint8_t> card = ReadWholeFile(testpaths::FixtureA("fat32.img"));
    ASSERT_FALSE(card.empty());
    MemoryDevice disk(card);
    for (int64_t after : {0, 1}) {
        SearchRun run;
        run.callback.cancelAfter = after;
        Search(run, &disk, 0, 0, true);
        EXPECT_EQ(uint64_t(after), run.callback.candidates);
        EXPECT_EQ(size_t(after), run.callback.found.size()) << "the card at sector 0 after one candidate";
        EXPECT_EQ(0, run.recorder.ends) << "End is not called on a cancel";
    }
}

// A card and an NTFS volume written straight onto a disk are found at 0, with
// their kinds, labels and counts, and open as the lost-partition page opens
// them: the NTFS volume tree from sector 0 of the record's device, the FAT
// volume build over a partition description at 0.
TEST(LostPartitionSearch, FindsVolumesAtSectorZeroAndTheyOpen)
{
    struct Case {
        const char* image;
        int32_t kind;
        const wchar_t* label;
        uint64_t sectors;  // of the volume; 0: the whole image
        std::vector<std::wstring> files;
    } cases[] = {
        {"fat32.img", 2, L"CARD", 0, {L"IMG_0001.JPG", L"IMG_0002.JPG", L"IMG_0003.JPG"}},
        {"ntfs.img", 3, L"DISK", 32767, {L"IMG_0001.JPG", L"IMG_0002.JPG", L"IMG_0003.JPG"}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = ReadWholeFile(testpaths::FixtureA(c.image));
        ASSERT_FALSE(bytes.empty()) << c.image;
        MemoryDevice disk(bytes);
        const uint64_t sectors = c.sectors ? c.sectors : bytes.size() / 512;
        SearchRun run;
        Search(run, &disk, 16, 63);
        ASSERT_EQ(1u, run.callback.found.size()) << c.image;
        const FoundPartitionRecord& r = run.callback.found[0];
        EXPECT_EQ(0u, r.start) << c.image;
        EXPECT_EQ(c.kind, r.fsKind) << c.image;
        EXPECT_STREQ(c.label, r.label) << c.image;
        EXPECT_EQ(sectors, r.sectorCount) << c.image;
        ASSERT_NE(nullptr, r.device) << c.image;
        EXPECT_EQ(sectors, r.device->GetSectorCount()) << c.image;
        EXPECT_EQ(0u, r.device->GetFirstSector()) << c.image;

        CFileNode* root = nullptr;
        if (c.kind == 3) {
            NtfsVolumeTreeBuilder builder;
            root = builder.BuildNtfsVolumeTree(0, r.device, nullptr);
        } else {
            CFATSearchedPartitionInfo info;
            info.firstSector = 0;
            info.flags = kFatFromFat32Boot | kFatFat32BackupBoot | kFatCopy1Seen | kFatUseCopy1 | kFatCopy2Seen |
                         kFatUseCopy2;
            root = BuildFatVolumeTree(nullptr, &info, r.device, 1, nullptr, nullptr);
        }
        ASSERT_NE(nullptr, root) << c.image;
        std::vector<std::wstring> names;
        CollectFiles(root->GetFirstChild(), names);
        for (const std::wstring& f : c.files)
            EXPECT_NE(names.end(), std::find(names.begin(), names.end(), f)) << c.image;
        FreeFileTree(root);
    }
}

// Counts of found volumes: the volume's own, cut at the disk's end, the rest
// of the disk for a count of 0; the record and its device always agree.
TEST(LostPartitionSearch, FoundCountsStayInsideTheDisk)
{
    const std::vector<uint8_t> floppy = ReadWholeFile(testpaths::FixtureA("floppy.img"));
    const std::vector<uint8_t> ntfs = ReadWholeFile(testpaths::FixtureA("ntfs.img"));
    ASSERT_EQ(2880u * 512, floppy.size());
    ASSERT_EQ(32768u * 512, ntfs.size());
    const uint64_t kAt = 16065;
    struct Case {
        const char* what;
        const std::vector<uint8_t>* image;
        int totalOffset, totalBytes;  // where the boot sector's count lies
        uint64_t total;                // written there
        uint64_t diskSectors;
        uint64_t expected;
    } cases[] = {
        {"FAT12 as made", &floppy, 19, 2, 2880, 40000, 2880},
        {"FAT12 count 0", &floppy, 19, 2, 0, 40000, 40000 - kAt},
        {"FAT12 past the disk", &floppy, 19, 2, 2880, kAt + 2000, 2000},
        {"NTFS as made", &ntfs, 40, 8, 32767, 60000, 32767},
        {"NTFS count 0", &ntfs, 40, 8, 0, 60000, 60000 - kAt},
        {"NTFS past the disk", &ntfs, 40, 8, 32767, kAt + 20000, 20000},
        {"NTFS count of 2^63", &ntfs, 40, 8, uint64_t(1) << 63, 60000, 60000 - kAt},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = *c.image;
        for (int i = 0; i < c.totalBytes; ++i) image[c.totalOffset + i] = uint8_t(c.total >> (8 * i));
        SparseDisk disk(c.diskSectors);
        disk.Put(image, kAt);
        SearchRun run;
        Search(run, &disk.disk, 0, 0);
        ASSERT_EQ(1u, run.callback.found.size()) << c.what;
        const FoundPartitionRecord& r = run.callback.found[0];
        EXPECT_EQ(kAt, r.start) << c.what;
        EXPECT_EQ(c.expected, r.sectorCount) << c.what;
        EXPECT_EQ(c.expected, r.device->GetSectorCount()) << c.what;
        EXPECT_EQ(kAt, r.device->GetFirstSector()) << c.what;
        EXPECT_EQ(&disk.disk, r.device->GetParent()) << c.what;
    }
}

// The NTFS tester on a real volume, its backup boot sector and damaged
// copies of its boot sector.
TEST(LostPartitionSearch, NtfsTesterChecksBootSectorAndMft)
{
    const std::vector<uint8_t> original = ReadWholeFile(testpaths::FixtureA("ntfs.img"));
    ASSERT_EQ(32768u * 512, original.size());
    const uint64_t kBackup = 32767;  // the volume's last sector

    struct Case {
        const char* what;
        int offset, bytes;  // a boot-sector field to overwrite, none for bytes 0
        uint64_t value;
        bool zeroPrimary;
        uint64_t sector;  // tested
        bool found;
    } cases[] = {
        {"the volume", 0, 0, 0, false, 0, true},
        {"its backup boot sector", 0, 0, 0, false, kBackup, false},
        {"the backup with the primary gone", 0, 0, 0, true, kBackup, false},
        {"MFT and mirror clusters at 2^64 - 1", 48, 16, UINT64_MAX, false, 0, false},
        {"sectors per cluster x MFT cluster wraps", 48, 8, uint64_t(1) << 61, false, 0, true},  // the mirror holds
        {"MFT past the disk, mirror inside", 48, 8, 1000000, false, 0, true},
        {"record size 256", 64, 1, 0xF8, false, 0, false},
        {"record size 8192", 64, 1, 0xF3, false, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = original;
        for (int i = 0; i < c.bytes; ++i) image[c.offset + i] = uint8_t(i < 8 ? c.value >> (8 * i) : c.value);
        if (c.zeroPrimary) memset(image.data(), 0, 512);
        MemoryDevice disk(image);
        CPartitionNTFSSearchController tester;
        tester.SetDevice(&disk);
        FoundPartitionRecord record;
        const int accepted = tester.TestSector(&image[c.sector * 512], c.sector, &record);
        EXPECT_EQ(c.found, accepted != 0) << c.what;
        delete record.device;
    }
}

// Volumes whose FILE records are not 1024 bytes: the four first records are
// tested at steps of the record size, with that length, and the label comes
// from record 3 at that step.
TEST(LostPartitionSearch, NtfsRecordSizes)
{
    const std::vector<uint8_t> original = ReadWholeFile(testpaths::FixtureA("ntfs.img"));
    ASSERT_EQ(32768u * 512, original.size());
    const uint64_t spc = original[13];
    const uint64_t mft = ReadLE64(&original[48]) * spc * 512;
    const uint64_t mirror = ReadLE64(&original[56]) * spc * 512;
    struct Case {
        int8_t code;  // boot byte 64
        uint32_t size;
        bool found;
    } cases[] = {{-8, 256, false}, {-9, 512, false}, {-11, 2048, true}, {-12, 4096, true}, {-13, 8192, false}};
    for (const Case& c : cases) {
        std::vector<uint8_t> image = original;
        image[64] = uint8_t(c.code);
        // Records 0 to 3 moved apart to steps of the record size (records of
        // 512 bytes cannot hold them: nothing passes), the mirror emptied.
        std::vector<uint8_t> records(original.begin() + mft, original.begin() + mft + 4096);
        memset(&image[mft], 0, 4 * 8192);
        memset(&image[mirror], 0, 4096);
        if (c.size >= 1024)
            for (uint32_t i = 0; i < 4; ++i) memcpy(&image[mft + i * c.size], &records[i * 1024], 1024);
        MemoryDevice disk(image);
        SearchRun run;
        Search(run, &disk, 0, 0);
        ASSERT_EQ(c.found ? 1u : 0u, run.callback.found.size()) << c.size;
        if (c.found) {
            EXPECT_STREQ(L"DISK", run.callback.found[0].label) << c.size;
        }
    }
}

// The label comes from record 3 read through its fixups: a name running
// across the end of the record's first sector reads whole, cut to 99
// characters.
TEST(LostPartitionSearch, NtfsLabelAcrossASectorEnd)
{
    using namespace ntfstest;
    std::vector<uint8_t> image = ReadWholeFile(testpaths::FixtureA("ntfs.img"));
    ASSERT_EQ(32768u * 512, image.size());
    const uint64_t mft = ReadLE64(&image[48]) * image[13] * 512;
    std::vector<uint8_t> r(image.begin() + mft + 3 * 1024, image.begin() + mft + 4 * 1024);
    ASSERT_TRUE(UnprotectRecord(r));
    const size_t at = AttributeAt(r, 0x60);
    ASSERT_NE(0u, at);
    RemoveAttribute(r, at);
    std::u16string name;
    for (int i = 0; i < 120; ++i) name += char16_t(u'A' + i % 26);
    std::vector<uint8_t> a((24 + 2 * name.size() + 7) / 8 * 8, 0);
    Put<uint32_t>(a, 0, 0x60);
    Put<uint32_t>(a, 4, uint32_t(a.size()));
    Put<uint32_t>(a, 16, uint32_t(2 * name.size()));
    Put<uint16_t>(a, 20, 24);
    for (size_t i = 0; i < name.size(); ++i) Put<uint16_t>(a, 24 + 2 * i, uint16_t(name[i]));
    ASSERT_TRUE(InsertAttribute(r, at, a));
    ASSERT_LT(at + 24, 510u);
    ASSERT_GT(at + 24 + 2 * name.size(), 512u);
    ProtectRecord(r);
    memcpy(&image[mft + 3 * 1024], r.data(), r.size());

    MemoryDevice disk(image);
    SearchRun run;
    Search(run, &disk, 0, 0);
    ASSERT_EQ(1u, run.callback.found.size());
    const std::wstring label = run.callback.found[0].label;
    ASSERT_EQ(99u, label.size());
    for (size_t i = 0; i < label.size(); ++i) EXPECT_EQ(wchar_t(name[i]), label[i]) << i;
}
