/*
 * Turns a disk's partition table into partition records, each with a CPartitionDevice over its
 * sectors. Analyze leaves a disk with a dynamic MBR entry alone and reads the GPT entry array when
 * sector 0 is a protective MBR. Otherwise it adds a record for a file system at sector 0, then
 * each primary and logical MBR partition. Every candidate passes through AddRecord, which keeps it
 * inside the device and allows one record per start. AddRecord also prefers the file system's own
 * size and drops an unrecognised range overlapping an earlier record. Records are allocated here
 * and released by FreePartitionRecords.
 */
#include "engine/partitions/PartitionTable.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <set>

#include "engine/model/FsKinds.h"
#include "engine/partitions/FileSystemProbe.h"
#include "platform/ByteOrder.h"

namespace {

// The four 16-byte entries start at byte 446 of sector 0 and of each EBR.
constexpr size_t kEntriesOffset = 446;
constexpr uint8_t kDynamicType = 0x42;
constexpr uint8_t kGptProtectiveType = 0xEE;
constexpr uint32_t kGptEntrySize = 128;
constexpr uint32_t kGptEntries = 128;
// With 512-byte sectors, 32 sectors of entries, read from sector 2.
constexpr uint32_t kGptArraySectors = kGptEntries * kGptEntrySize / kSectorSize;
const char kMicrosoftReservedGuid[] = "E3C9E316-0B5C-4DB8-817D-F92DF00215AE";

// The known GPT partition types; the names only tell a reader what they are.
const struct {
    const char* guid;
    const char* name;
} kGptTypes[] = {
    {"024DEE41-33E7-11D3-9D69-0008C781F39F", "MBR partition scheme"},
    {"C12A7328-F81F-11D2-BA4B-00A0C93EC93B", "EFI system partition"},
    {"21686148-6449-6E6F-744E-656564454649", "BIOS boot partition"},
    {"E3C9E316-0B5C-4DB8-817D-F92DF00215AE", "Microsoft reserved partition"},
    {"EBD0A0A2-B9E5-4433-87C0-68B6B72699C7", "Basic data partition"},
    {"5808C8AA-7E8F-42E0-85D2-E1E90434CFB3", "LDM metadata partition"},
    {"AF9B60A0-1431-4F62-BC68-3311714A69AD", "LDM data partition"},
    {"DE94BBA4-06D1-4D40-A16A-BFD50179D6AC", "Windows recovery environment partition"},
    {"37AFFC90-EF7D-4E96-91C3-2D7AE055B174", "IBM GPFS partition"},
    {"75894C1E-3AEB-11D3-B7C1-7B03A0000000", "HP-UX data partition"},
    {"E2A1E728-32E3-11D6-A682-7B03A0000000", "HP-UX service partition"},
    {"EBD0A0A2-B9E5-4433-87C0-68B6B72699C7", "Linux data partition"},
    {"A19D880F-05FC-4D3B-A006-743F0F84911E", "Linux RAID partition"},
    {"0657FD6D-A4AB-43C4-84E5-0933C84B4F4F", "Linux swap partition"},
    {"E6D6D379-F507-44C2-A23C-238F2A3DF928", "LVM partition"},
    {"8DA63339-0007-60C0-C436-083AC8230908", "Linux reserved"},
    {"83BD6B9D-7F41-11DC-BE0B-001560B84F0F", "FreeBSD boot partition"},
    {"516E7CB4-6ECF-11D6-8FF8-00022D09712B", "FreeBSD data partition"},
    {"516E7CB5-6ECF-11D6-8FF8-00022D09712B", "FreeBSD swap partition"},
    {"516E7CB6-6ECF-11D6-8FF8-00022D09712B", "UFS partition"},
    {"516E7CB8-6ECF-11D6-8FF8-00022D09712B", "Vinum volume manager partition"},
    {"516E7CBA-6ECF-11D6-8FF8-00022D09712B", "ZFS partition"},
    {"48465300-0000-11AA-AA11-00306543ECAC", "HFS partition"},
    {"55465300-0000-11AA-AA11-00306543ECAC", "Apple UFS"},
    {"6A898CC3-1DD2-11B2-99A6-080020736631", "ZFS"},
    {"52414944-0000-11AA-AA11-00306543ECAC", "Apple RAID"},
    {"52414944-5F4F-11AA-AA11-00306543ECAC", "Apple RAID offline"},
    {"426F6F74-0000-11AA-AA11-00306543ECAC", "Apple boot"},
    {"4C616265-6C00-11AA-AA11-00306543ECAC", "Apple label"},
    {"5265636F-7665-11AA-AA11-00306543ECAC", "Apple TV recovery"},
    {"6A82CB45-1DD2-11B2-99A6-080020736631", "Solaris boot partition"},
    {"6A85CF4D-1DD2-11B2-99A6-080020736631", "Solaris root"},
    {"6A87C46F-1DD2-11B2-99A6-080020736631", "Solaris swap"},
    {"6A8B642B-1DD2-11B2-99A6-080020736631", "Solaris backup"},
    {"6A898CC3-1DD2-11B2-99A6-080020736631", "Solaris /usr"},
    {"6A8EF2E9-1DD2-11B2-99A6-080020736631", "Solaris /var"},
    {"6A90BA39-1DD2-11B2-99A6-080020736631", "Solaris /home"},
    {"6A9283A5-1DD2-11B2-99A6-080020736631", "Solaris alternate sector"},
    {"6A945A3B-1DD2-11B2-99A6-080020736631", "Solaris reserved"},
    {"6A9630D1-1DD2-11B2-99A6-080020736631", "Solaris reserved"},
    {"6A980767-1DD2-11B2-99A6-080020736631", "Solaris reserved"},
    {"6A96237F-1DD2-11B2-99A6-080020736631", "Solaris reserved"},
    {"6A8D2AC7-1DD2-11B2-99A6-080020736631", "Solaris reserved"},
    {"49F48D32-B10E-11DC-B99B-0019D1879648", "NetBSD swap"},
    {"49F48D5A-B10E-11DC-B99B-0019D1879648", "NetBSD FFS"},
    {"49F48D82-B10E-11DC-B99B-0019D1879648", "NetBSD LFS"},
    {"49F48DAA-B10E-11DC-B99B-0019D1879648", "NetBSD RAID"},
    {"2DB519C4-B10F-11DC-B99B-0019D1879648", "NetBSD concatenated partition"},
    {"2DB519EC-B10F-11DC-B99B-0019D1879648", "NetBSD encrypted"},
    {"FE3A2A5D-4F32-41A7-B725-ACCC3285A309", "ChromeOS kernel"},
    {"3CB8E202-3B7E-47DD-8A3C-7FF2A13CFCEC", "ChromeOS rootfs"},
    {"2E0A753D-9E48-43B0-8337-B15192CB1B5E", "ChromeOS reserved"},
};

MbrEntry EntryAt(const uint8_t* sector, int index)
{
    MbrEntry e;
    memcpy(e.bytes, sector + kEntriesOffset + 16 * index, 16);
    return e;
}

bool ReadSector(IStorageDev* device, uint64_t sector, uint8_t* buffer)
{
    return device->Read(buffer, sector, 1);
}

// Half-open ranges: [10, 20) and [20, 30) do not overlap.
bool Overlaps(uint64_t aFirst, uint64_t aCount, uint64_t bFirst, uint64_t bCount)
{
    // Both ranges lie inside the device, so their ends do not wrap.
    return aFirst < bFirst + bCount && bFirst < aFirst + aCount;
}

}  // namespace

// Little-endian 32-bit fields, so an MBR partition starts and runs below 2^32 sectors from its
// base.
uint64_t MbrEntry::GetStartLba() const { return ReadLE32(bytes + 8); }
uint64_t MbrEntry::GetSectorCount() const { return ReadLE32(bytes + 12); }

bool IsMbrEntryUsed(const MbrEntry& entry)
{
    static const uint8_t kZero[16] = {};
    // Any non-zero byte marks the entry as used.
    return memcmp(entry.bytes, kZero, 16) != 0;
}

bool HasBootSignature(const uint8_t* sector) { return sector[510] == 0x55 && sector[511] == 0xAA; }

bool HasValidBootIndicators(const uint8_t* sector)
{
    for (int i = 0; i < 4; ++i) {
        const uint8_t b = sector[kEntriesOffset + 16 * i];
        // Each status byte must be 0x00 or 0x80, or the sector is not taken as a partition table.
        if (b != 0x00 && b != 0x80) return false;
    }
    return true;
}

void FormatGptTypeGuid(const uint8_t* g, char text[37])
{
    // The first three groups are little-endian, the last eight bytes in stored order, in upper
    // case; text needs 37 bytes.
    snprintf(text, 37, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
             static_cast<unsigned>(ReadLE32(g)), static_cast<unsigned>(ReadLE16(g + 4)),
             static_cast<unsigned>(ReadLE16(g + 6)), g[8], g[9], g[10], g[11], g[12], g[13],
             g[14], g[15]);
}

bool IsKnownGptType(const uint8_t* entry)
{
    char text[37];
    FormatGptTypeGuid(entry, text);
    for (const auto& t : kGptTypes)
        if (memcmp(text, t.guid, 36) == 0) return true;
    return false;
}

int CPartitionTableAnalyze::Analyze(IStorageDev* device, PartitionRecordList& records)
{
    // A dynamic disk adds nothing and answers 0 even if records already hold rows; otherwise the
    // answer counts every record in the list.
    if (IsDynamicDisk(device)) return 0;
    if (IsGptProtectiveMbr(device))
        AnalyzeGptDisk(device, records);
    else
        AnalyzeMbrDisk(device, records);
    return static_cast<int>(records.size());
}

bool CPartitionTableAnalyze::IsDynamicDisk(IStorageDev* device)
{
    uint8_t s[kSectorSize];
    if (!ReadSector(device, 0, s)) return false;
    // Unlike the protective-MBR test, no boot signature is required here.
    for (int i = 0; i < 4; ++i)
        if (EntryAt(s, i).GetType() == kDynamicType) return true;
    return false;
}

bool CPartitionTableAnalyze::IsGptProtectiveMbr(IStorageDev* device)
{
    uint8_t s[kSectorSize];
    return ReadSector(device, 0, s) && HasBootSignature(s) &&
           EntryAt(s, 0).GetType() == kGptProtectiveType;
}

void CPartitionTableAnalyze::AnalyzeGptDisk(IStorageDev* device, PartitionRecordList& records)
{
    uint8_t entries[kGptArraySectors * kSectorSize];
    // No GPT header is checked; a failed read adds nothing.
    if (!device->Read(entries, 2, kGptArraySectors)) return;
    // Every entry counts, the first too: tools outside Windows put the data
    // partition there. Only a Microsoft reserved partition in the first
    // entry (where Windows puts it) is passed over.
    for (uint32_t i = 0; i < kGptEntries; ++i) {
        const uint8_t* e = entries + i * kGptEntrySize;
        if (i == 0) {
            char text[37];
            FormatGptTypeGuid(e, text);
            if (memcmp(text, kMicrosoftReservedGuid, 36) == 0) continue;
        }
        if (IsKnownGptType(e)) AddGptPartitionRecords(device, e, records);
    }
}

void CPartitionTableAnalyze::AddGptPartitionRecords(IStorageDev* device, const uint8_t* entry,
                                                    PartitionRecordList& records)
{
    // First and last LBA are inclusive: 2048 to 4095 gives 2048 sectors. A first of 0 and a last
    // of 2^64 - 1 wrap the count to 0, which AddRecord runs to the device's end. Every GPT record
    // carries 0xEE as its table type.
    const uint64_t first = ReadLE64(entry + 32);
    const uint64_t last = ReadLE64(entry + 40);
    if (last < first) return;
    AddRecord(device, first, last - first + 1, kGptProtectiveType, records);
}

void CPartitionTableAnalyze::AnalyzeMbrDisk(IStorageDev* device, PartitionRecordList& records)
{
    AddWholeDeviceRecord(device, records);
    ReadPrimaryPartitions(device, records);
}

void CPartitionTableAnalyze::AddWholeDeviceRecord(IStorageDev* device, PartitionRecordList& records)
{
    FsProbeResult probe;
    // Only a file system at sector 0 gives this record; its own size is used when non-zero and
    // within the device, else the whole device.
    if (!ProbePartitionFileSystem(&probe, device, 0)) return;
    const uint64_t deviceSectors = device->GetSectorCount();
    uint64_t count = probe.totalSectors;
    if (count == 0 || count > deviceSectors) count = deviceSectors;
    if (count == 0) return;
    // This runs before the MBR entries, so an entry starting at 0 is later dropped as a second
    // row, and so is an unrecognised entry overlapping this record.
    for (const PartitionRecord* r : records)
        if (r->firstSector == 0) return;
    auto* record = new PartitionRecord;
    record->firstSector = 0;
    record->sectorCount = count;
    record->fsKind = probe.kind;
    wcsncpy(record->label, probe.label, 99);
    record->label[99] = 0;
    record->tableType = 0;
    record->device = new CPartitionDevice(device, 0, count);
    records.push_back(record);
}

void CPartitionTableAnalyze::ReadPrimaryPartitions(IStorageDev* device, PartitionRecordList& records)
{
    uint8_t s[kSectorSize];
    // Entries are used only when sector 0 has the boot signature and valid status bytes.
    if (!ReadSector(device, 0, s) || !HasBootSignature(s) || !HasValidBootIndicators(s)) return;
    for (int i = 0; i < 4; ++i) {
        const MbrEntry e = EntryAt(s, i);
        if (!IsMbrEntryUsed(e) || e.GetType() == kDynamicType) continue;
        if (e.IsExtended())
            WalkExtendedPartitionChain(device, e.GetStartLba(), records);
        else
            AddMbrPartitionRecord(device, e, 0, records);
    }
}

void CPartitionTableAnalyze::WalkExtendedPartitionChain(IStorageDev* device, uint64_t base,
                                                        PartitionRecordList& records)
{
    // Depth first through the EBRs, as a recursion over their links would
    // go, but on a stack of our own: an EBR met before is not read again and
    // at most kMaxExtendedChainLinks EBRs are read.
    struct Ebr {
        uint64_t sector;
        MbrEntry entries[4];
        int next;
    };
    std::vector<Ebr> stack;
    std::set<uint64_t> visited;
    int links = 0;
    auto enter = [&](uint64_t ebrSector) {
        // Each attempt counts as a link, even a failed read; a sector entered before is not read
        // again, which ends chains that loop.
        if (links >= kMaxExtendedChainLinks || !visited.insert(ebrSector).second) return;
        ++links;
        uint8_t s[kSectorSize];
        if (!ReadSector(device, ebrSector, s) || !HasBootSignature(s) || !HasValidBootIndicators(s))
            return;
        Ebr ebr;
        ebr.sector = ebrSector;
        for (int i = 0; i < 4; ++i) ebr.entries[i] = EntryAt(s, i);
        ebr.next = 0;
        stack.push_back(ebr);
    };
    enter(base);
    while (!stack.empty()) {
        Ebr& ebr = stack.back();
        if (ebr.next >= 4) {
            stack.pop_back();
            continue;
        }
        // One entry at a time, so a linked EBR is walked fully before the next entry of this one.
        const MbrEntry e = ebr.entries[ebr.next++];
        if (!IsMbrEntryUsed(e)) continue;
        // A partition already listed at this entry's start ends this EBR.
        const uint64_t start = ebr.sector + e.GetStartLba();
        bool seen = false;
        for (const PartitionRecord* r : records) seen = seen || r->firstSector == start;
        if (seen) {
            ebr.next = 4;
            continue;
        }
        if (e.GetType() == kDynamicType) continue;
        if (e.IsExtended()) {
            // Links count from the first extended partition.
            const uint64_t link = base + e.GetStartLba();
            enter(link);  // may move the stack: `ebr` is not used after this
        } else {
            // Logical partitions count from their own EBR. With the first extended partition at
            // 1000, a link of 5000 leads to an EBR at 6000, whose logical entry of 63 starts at
            // 6063 and whose link of 8000 leads to 9000, not 14000.
            AddMbrPartitionRecord(device, e, ebr.sector, records);
        }
    }
}

void CPartitionTableAnalyze::AddMbrPartitionRecord(IStorageDev* device, const MbrEntry& entry,
                                                   uint64_t relativeTo, PartitionRecordList& records)
{
    const uint64_t first = relativeTo + entry.GetStartLba();
    if (first < relativeTo) return;  // wrapped past 2^64
    AddRecord(device, first, entry.GetSectorCount(), entry.GetType(), records);
}

void CPartitionTableAnalyze::AddRecord(IStorageDev* device, uint64_t first, uint64_t count,
                                       uint8_t tableType, PartitionRecordList& records)
{
    const uint64_t deviceSectors = device->GetSectorCount();
    // A start past the end adds nothing; a count of 0 or past the end runs to the end: on 10000
    // sectors, first 2048 and count 0 give 7952.
    if (first >= deviceSectors) return;
    if (count == 0 || count > deviceSectors - first) count = deviceSectors - first;
    // One start gives one row.
    for (const PartitionRecord* r : records)
        if (r->firstSector == first) return;

    FsProbeResult probe;
    const bool recognised = ProbePartitionFileSystem(&probe, device, first);
    // Used only when non-zero and smaller than what is left, so of those 7952 a file system of
    // 6000 gives 6000.
    if (recognised && probe.totalSectors != 0 && probe.totalSectors < deviceSectors - first)
        count = probe.totalSectors;  // the file system's own size wins over the table's
    // Counts with the top bit set are not accepted.
    if (count == 0 || static_cast<int64_t>(count) <= 0) return;
    // An entry overlapping a row already listed is believed only when a file
    // system starts where it says.
    if (!recognised)
        for (const PartitionRecord* r : records)
            if (Overlaps(first, count, r->firstSector, r->sectorCount)) return;

    auto* record = new PartitionRecord;
    record->firstSector = first;
    record->sectorCount = count;
    record->tableType = tableType;
    // An unrecognised record keeps the record's default kind and label.
    if (recognised) {
        record->fsKind = probe.kind;
        wcsncpy(record->label, probe.label, 99);
        record->label[99] = 0;
    }
    // The device covers exactly these sectors of the parent device.
    record->device = new CPartitionDevice(device, first, count);
    records.push_back(record);
}

int AnalyzePartitionTable(IStorageDev* device, PartitionRecordList& records)
{
    CPartitionTableAnalyze analyze;
    return analyze.Analyze(device, records);
}

void FreePartitionRecords(PartitionRecordList& records)
{
    // Every record is deleted and the list emptied, so it can be filled again.
    for (PartitionRecord* r : records) delete r;
    records.clear();
}
