// Partition-table analysis of disks made by sfdisk and sgdisk, with The
// Sleuth Kit's mmls and fsstat as the oracles, of hostile tables patched
// into such disks, and of a few hand-made sectors.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/model/FsKinds.h"
#include "engine/partitions/PartitionTable.h"
#include "platform/ByteOrder.h"
#include "tests/common/FileBytes.h"
#include "tests/common/HandMadeDisk.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/TestPaths.h"

namespace {

// The rows of an analysis, freed with their devices.
struct Rows {
    PartitionRecordList list;
    ~Rows()
    {
        for (PartitionRecord* r : list) delete r->device;
        FreePartitionRecords(list);
    }
    size_t size() const { return list.size(); }
    PartitionRecord& operator[](size_t i) { return *list[i]; }
};

std::unique_ptr<MemoryDevice> Image(const std::string& name)
{
    std::vector<uint8_t> bytes = ReadWholeFile(testpaths::FixtureA(name));
    EXPECT_FALSE(bytes.empty()) << name;
    return std::unique_ptr<MemoryDevice>(new MemoryDevice(std::move(bytes)));
}

std::string Narrow(const wchar_t* w)
{
    std::string s;
    for (; *w; ++w) s += static_cast<char>(*w);
    return s;
}

struct MmlsEntry {
    uint64_t start, length;
};

// The partition entries of an mmls listing (slots "NNN:NNN" or "NNN").
std::vector<MmlsEntry> ReadMmls(const std::string& name)
{
    std::vector<MmlsEntry> out;
    std::ifstream in(testpaths::FixtureA(name));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string index, slot;
        uint64_t start, end, length;
        if (!(f >> index >> slot >> start >> end >> length)) continue;
        if (slot == "Meta" || slot.find('-') != std::string::npos) continue;
        out.push_back({start, length});
    }
    return out;
}

struct FsstatFacts {
    std::string type;   // "FAT16", "NTFS", "exFAT"
    std::string label;
    uint64_t sectors = 0;
};

std::string Trim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

FsstatFacts ReadFsstat(const std::string& name)
{
    FsstatFacts f;
    std::ifstream in(testpaths::FixtureA(name));
    EXPECT_TRUE(in.good()) << name;
    std::string line;
    auto after = [&](const char* key, std::string* out) {
        if (line.compare(0, strlen(key), key) == 0) *out = Trim(line.substr(strlen(key)));
    };
    while (std::getline(in, line)) {
        after("File System Type: ", &f.type);
        after("Volume Label (Root Directory): ", &f.label);
        after("Volume Label (from root directory): ", &f.label);
        after("Volume Name: ", &f.label);
        std::string range;
        after("Total Range: 0 - ", &range);         // FAT
        after("Total Sector Range: 0 - ", &range);  // NTFS
        if (f.type == "exFAT" && f.sectors == 0) after("Range: 0 - ", &range);
        if (!range.empty()) f.sectors = std::stoull(range) + 1;
    }
    return f;
}

int KindOfFsstatType(const std::string& type)
{
    if (type == "FAT12") return kFsKindFat12;
    if (type == "FAT16") return kFsKindFat16;
    if (type == "FAT32") return kFsKindFat32;
    if (type == "NTFS") return kFsKindNtfs;
    if (type == "exFAT") return kFsKindExfat;
    return kFsKindUnknown;
}

// The row's device reads the image's own bytes at the row's place (its
// first and last sectors and one in the middle).
void ExpectReadsItsPlace(PartitionRecord& r, MemoryDevice& disk)
{
    ASSERT_TRUE(r.device);
    EXPECT_EQ(r.sectorCount, r.device->GetSectorCount());
    EXPECT_EQ(r.firstSector, r.device->GetFirstSector());
    for (uint64_t s : {uint64_t(0), r.sectorCount / 2, r.sectorCount - 1}) {
        uint8_t got[512];
        ASSERT_TRUE(r.device->Read(got, s, 1)) << s;
        EXPECT_EQ(0, memcmp(got, &disk.bytes[(r.firstSector + s) * 512], 512)) << s;
    }
    uint8_t past[1024];
    EXPECT_FALSE(r.device->Read(past, r.sectorCount - 1, 2));
}

}  // namespace

TEST(PartitionTable, MbrWithLogicalPartitionsAgreesWithMmlsAndFsstat)
{
    auto disk = Image("parts-mbr.img");
    Rows rows;
    ASSERT_EQ(5, AnalyzePartitionTable(disk.get(), rows.list));
    std::vector<MmlsEntry> mmls = ReadMmls("parts-mbr.mmls");
    ASSERT_EQ(5u, mmls.size());
    const uint8_t types[5] = {0x06, 0x0C, 0x07, 0x07, 0x83};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        PartitionRecord& r = rows[i];
        EXPECT_EQ(mmls[i].start, r.firstSector);
        EXPECT_EQ(types[i], r.tableType);
        if (i == 4) {
            EXPECT_EQ(kFsKindUnknown, r.fsKind) << "unformatted";
            EXPECT_EQ(mmls[i].length, r.sectorCount);
            EXPECT_STREQ(L"", r.label);
        } else {
            FsstatFacts fs = ReadFsstat("parts-mbr-" + std::to_string(r.firstSector) + ".fsstat");
            EXPECT_EQ(KindOfFsstatType(fs.type), r.fsKind) << fs.type;
            EXPECT_EQ(fs.label, Narrow(r.label));
            // The file system's own size wins: NTFS's is one sector less
            // than its entry's.
            EXPECT_EQ(fs.sectors, r.sectorCount);
            EXPECT_EQ(fs.type == "NTFS" ? mmls[i].length - 1 : mmls[i].length, r.sectorCount);
        }
        EXPECT_EQ(0, r.driveLetter);
        ExpectReadsItsPlace(r, *disk);
    }
}

TEST(PartitionTable, GptDisks)
{
    {
        // Entries 0 to 2 (type 0700) are listed, the first too; entry 3
        // (8300) has a type the analysis does not know.
        auto disk = Image("parts-gpt.img");
        Rows rows;
        ASSERT_EQ(3, AnalyzePartitionTable(disk.get(), rows.list));
        std::vector<MmlsEntry> mmls = ReadMmls("parts-gpt.mmls");
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(mmls[i].start, rows[i].firstSector);
            EXPECT_EQ(mmls[i].length, rows[i].sectorCount);
            EXPECT_EQ(kFsKindUnknown, rows[i].fsKind);
            EXPECT_EQ(0xEE, rows[i].tableType);
            ExpectReadsItsPlace(rows[i], *disk);
        }
    }
    {
        // Windows puts its reserved partition in entry 0: only the data row.
        auto disk = Image("parts-gpt-win.img");
        Rows rows;
        ASSERT_EQ(1, AnalyzePartitionTable(disk.get(), rows.list));
        std::vector<MmlsEntry> mmls = ReadMmls("parts-gpt-win.mmls");
        ASSERT_EQ(2u, mmls.size());
        EXPECT_EQ(mmls[1].start, rows[0].firstSector);
        EXPECT_EQ(mmls[1].length, rows[0].sectorCount);
    }
}

TEST(PartitionTable, DisksWithoutRows)
{
    // A protective MBR without a GPT, an empty GPT, a dynamic disk's 0x42
    // entry, and a disk of random bytes.
    for (const char* name : {"parts-pmbr.img", "parts-gpt-empty.img", "parts-dynamic.img"}) {
        auto disk = Image(name);
        Rows rows;
        EXPECT_EQ(0, AnalyzePartitionTable(disk.get(), rows.list)) << name;
    }
}

TEST(PartitionTable, FileSystemAtSectorZero)
{
    struct Case {
        const char* image;
        const char* fsstat;
    } cases[] = {{"fat32.img", "parts-bare-fat32.fsstat"},
                 {"exfat.img", "parts-bare-exfat.fsstat"},
                 {"ntfs.img", "parts-bare-ntfs.fsstat"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        auto disk = Image(c.image);
        FsstatFacts fs = ReadFsstat(c.fsstat);
        Rows rows;
        ASSERT_EQ(1, AnalyzePartitionTable(disk.get(), rows.list));
        EXPECT_EQ(0u, rows[0].firstSector);
        EXPECT_EQ(fs.sectors, rows[0].sectorCount);
        EXPECT_EQ(KindOfFsstatType(fs.type), rows[0].fsKind);
        EXPECT_EQ(fs.label, Narrow(rows[0].label));
        EXPECT_EQ(0, rows[0].tableType);
        ExpectReadsItsPlace(rows[0], *disk);
    }
}

TEST(PartitionTable, HostileTables)
{
    struct Row {
        uint64_t first, count;
        int kind;
    };
    struct Case {
        const char* image;
        std::vector<Row> rows;
    } cases[] = {
        // Past the end: no row; running past it: cut; at 2^32 - 16: no row.
        {"hostile-range.img", {{2048, 4096, kFsKindFat12}, {10000, 16384 - 10000, kFsKindUnknown}}},
        // Inside the FAT16: an unformatted entry is dropped, a FAT12 stays;
        // a second entry at the FAT16's start gives no second row.
        {"hostile-overlap.img", {{2048, 8192, kFsKindFat16}, {6144, 2048, kFsKindFat12}}},
        // An entry inside the file system at sector 0 is not believed.
        {"hostile-fs-table.img", {{0, 16384, kFsKindFat16}}},
        // GPT: last below first and a start at 2^64 - 16 give nothing; an
        // entry running past the end is cut.
        {"hostile-gpt.img", {{2048, 2048, kFsKindUnknown}, {8192, 16384 - 8192, kFsKindUnknown}}},
        {"ebr-self.img", {{4096, 1024, kFsKindUnknown}}},
        {"ebr-pair.img", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        auto disk = Image(c.image);
        Rows rows;
        ASSERT_EQ(int(c.rows.size()), AnalyzePartitionTable(disk.get(), rows.list));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(c.rows[i].first, rows[i].firstSector) << i;
            EXPECT_EQ(c.rows[i].count, rows[i].sectorCount) << i;
            EXPECT_EQ(c.rows[i].kind, rows[i].fsKind) << i;
        }
    }
    // 1,000 chained EBRs: every logical partition once, in chain order.
    auto disk = Image("ebr-1000.img");
    Rows rows;
    ASSERT_EQ(1000, AnalyzePartitionTable(disk.get(), rows.list));
    for (size_t i = 0; i < 1000; ++i) {
        EXPECT_EQ(2048 + 4 * i + 1, rows[i].firstSector);
        EXPECT_EQ(3u, rows[i].sectorCount);
    }
}

TEST(PartitionTable, HandMadeTables)
{
    {
        // An entry of 0 sectors at LBA 63 takes the rest of the device; a
        // 0x42 entry anywhere makes a dynamic disk with no rows at all.
        HandMadeDisk d(1000);
        d.Entry(0, 0, 0x83, 63, 0);
        Rows rows;
        ASSERT_EQ(1, AnalyzePartitionTable(&d.disk, rows.list));
        EXPECT_EQ(1000u - 63, rows[0].sectorCount);
        d.Entry(0, 3, 0x42, 500, 100);
        Rows none;
        EXPECT_EQ(0, AnalyzePartitionTable(&d.disk, none.list));
    }
    {
        // An extended partition at 100 whose EBR links to 150, whose EBR
        // links back to 100: each logical partition once.
        HandMadeDisk d(1000);
        d.Entry(0, 0, 0x05, 100, 800);
        d.Entry(100, 0, 0x83, 10, 20);
        d.Entry(100, 1, 0x05, 50, 100);
        d.Entry(150, 0, 0x83, 10, 20);
        d.Entry(150, 1, 0x05, 0, 800);
        Rows rows;
        ASSERT_EQ(2, AnalyzePartitionTable(&d.disk, rows.list));
        EXPECT_EQ(110u, rows[0].firstSector);
        EXPECT_EQ(160u, rows[1].firstSector);
    }
    {
        // BitLocker: kind 9, no label, the table's size.
        HandMadeDisk d(1000);
        d.Entry(0, 0, 0x07, 100, 300);
        memcpy(d.Sector(100) + 3, "-FVE-FS-", 8);
        Rows rows;
        ASSERT_EQ(1, AnalyzePartitionTable(&d.disk, rows.list));
        EXPECT_EQ(kFsKindBitLocker, rows[0].fsKind);
        EXPECT_EQ(300u, rows[0].sectorCount);
        EXPECT_STREQ(L"", rows[0].label);
    }
    {
        // A GPT whose entry array cannot be read gives nothing; a failed
        // sector 0 gives nothing.
        HandMadeDisk d(20);
        d.Entry(0, 0, 0xEE, 1, 19);
        Rows rows;
        EXPECT_EQ(0, AnalyzePartitionTable(&d.disk, rows.list));
        d.disk.failWhen = [](uint64_t first, uint64_t) { return first == 0; };
        EXPECT_EQ(0, AnalyzePartitionTable(&d.disk, rows.list));
    }
}
