/*
 * Builds the Windows drive list. EnumerateStorageDevices runs the steps in a fixed order:
 * partitions of each disk, dynamic volumes, floppy drives, unlocked encrypted volumes, then the
 * sort. Each disk partition gets its drive letter and volume path by matching its start sector
 * against the system's layout query, then asking the mount manager about that partition number.
 * ReadUnlockedVolumes depends on those volume paths, so it must run after the partition step.
 * Sorting last puts every entry, floppies included, in one letter order.
 */
#include "engine/partitions/DeviceEnumeration.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "engine/devices/DynamicVolume.h"
#include "engine/devices/PartitionDevice.h"
#include "engine/log/Log.h"
#include "engine/model/FsKinds.h"
#include "engine/partitions/FileSystemProbe.h"
#include "engine/partitions/LdmDatabase.h"
#include "platform/MountManager.h"

namespace {

// Disks and dynamic volumes larger than this are left out of the list. The checks divide this
// limit by the sector size rather than multiplying the sector count, so they cannot overflow.
constexpr uint64_t kMaxListedBytes = uint64_t(1) << 41;  // 2 TiB
// Description pieces are built in buffers of 50 characters, so each piece is cut at 49.
constexpr size_t kPieceChars = 49;
// The starting size of the newer layout query's buffer, and the step by which each query's buffer
// grows. The older query starts from the last size the newer one tried, because both share one
// size variable.
constexpr DWORD kLayoutExStart = 12480, kLayoutExGrowth = 3840, kLayoutGrowth = 800;
// The mount query's input and output buffers are both this fixed size, and they never grow.
constexpr DWORD kMountPointBytes = 1024;

// Opens real volumes. Each call returns a new device, which EnumerateFloppyVolumes either deletes
// or stores in an entry.
class SystemVolumeOpener : public IVolumeOpener {
public:
    CVolumeDevice* OpenLetter(int letter) override { return new CVolumeDevice(letter); }
    CVolumeDevice* OpenPath(const wchar_t* path) override { return new CVolumeDevice(path); }
};

// A vendor counts as given only when it is non-empty and does not start with '('.
bool VendorGiven(const DiskDescription& d) { return d.vendor[0] != 0 && d.vendor[0] != '('; }

// "vendor product [bus]" of the disk, at most 49 characters.
void DescribeDisk(CDiskDev* disk, char* out, size_t capacity)
{
    // The description is zeroed first, so a null disk or a failed query leaves empty strings
    // rather than garbage.
    DiskDescription d;
    memset(&d, 0, sizeof d);
    if (disk) disk->QueryDescription(&d);
    char text[kPieceChars + 1];
    // When busType is 3 the bus name is left out of the text.
    const bool ata = d.busType == 3;
    if (VendorGiven(d)) {
        if (ata)
            snprintf(text, sizeof text, "%s %s", d.vendor, d.product);
        else
            snprintf(text, sizeof text, "%s %s %s", d.vendor, d.product, d.busName);
    } else {
        if (ata)
            snprintf(text, sizeof text, "%s", d.product);
        else
            snprintf(text, sizeof text, "%s %s", d.product, d.busName);
    }
    // Copies the text into `out`, cut again to `capacity`.
    snprintf(out, capacity, "%s", text);
}

// Reads the bytes as wchar_t characters, with no terminator needed. An odd trailing byte is
// dropped.
std::wstring Text(const uint8_t* bytes, size_t byteCount)
{
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes), byteCount / sizeof(wchar_t));
}

// One partition from the system layout: its start in kSectorSize units, and the number used in its
// device name.
struct LayoutEntry {
    uint64_t startSector;
    uint32_t number;
};

// kFailed means an error other than a short buffer, and lets QueryLayout fall back to the older
// query. kGaveUp means the size limit was hit or the reply size was implausible, and no fallback
// is tried.
enum class LayoutAnswer { kRead, kFailed, kGaveUp };

// One layout query, its buffer grown by `growth` bytes from `size` while the
// system asks for more (up to kMaxLayoutBytes); `size` keeps the last size
// tried. Failures other than a short buffer are logged.
template <typename Layout, typename Partition>
LayoutAnswer QueryLayoutAs(CDiskDev* disk, DWORD code, const char* name, DWORD& size, DWORD growth,
                           std::vector<LayoutEntry>& layout)
{
    // The bytes before the first partition entry. A reply shorter than this holds no usable count.
    const size_t header = offsetof(Layout, PartitionEntry);
    std::vector<uint8_t> buffer;
    for (;;) {
        buffer.assign(size, 0);
        DWORD got = 0;
        if (disk->IoControl(disk->GetHandle(), code, nullptr, 0, buffer.data(), size, &got)) {
            // A reply longer than the buffer, or too short for the header, is not parsed.
            if (got > size || got < header) return LayoutAnswer::kGaveUp;
            const auto* d = reinterpret_cast<const Layout*>(buffer.data());
            // Only the entries that the bytes returned hold.
            const size_t n = std::min<size_t>(d->PartitionCount, (got - header) / sizeof(Partition));
            for (size_t i = 0; i < n; ++i)
                layout.push_back({uint64_t(d->PartitionEntry[i].StartingOffset.QuadPart) / kSectorSize,
                                  d->PartitionEntry[i].PartitionNumber});
            return LayoutAnswer::kRead;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER) {
            LogLevel3A("%s GetLastError %d", name, static_cast<int>(error));
            return LayoutAnswer::kFailed;
        }
        // With the newer query the sizes go 12480, 16320, 20160 and so on, and growing stops
        // before the next size would pass 1 MiB.
        if (size + growth > kMaxLayoutBytes) return LayoutAnswer::kGaveUp;
        size += growth;
    }
}

// The disk's partitions as the system sees them, from the newer layout
// query or else the older one; false when neither answers.
bool QueryLayout(CDiskDev* disk, std::vector<LayoutEntry>& layout)
{
    DWORD size = kLayoutExStart;
    const LayoutAnswer ex = QueryLayoutAs<DRIVE_LAYOUT_INFORMATION_EX, PARTITION_INFORMATION_EX>(
        disk, IOCTL_DISK_GET_DRIVE_LAYOUT_EX, "IOCTL_DISK_GET_DRIVE_LAYOUT_EX", size, kLayoutExGrowth,
        layout);
    // Only a kFailed newer query tries the older one. kGaveUp answers false at once.
    if (ex != LayoutAnswer::kFailed) return ex == LayoutAnswer::kRead;
    return QueryLayoutAs<DRIVE_LAYOUT_INFORMATION, PARTITION_INFORMATION>(
               disk, IOCTL_DISK_GET_DRIVE_LAYOUT, "IOCTL_DISK_GET_DRIVE_LAYOUT", size, kLayoutGrowth,
               layout) == LayoutAnswer::kRead;
}

// The letter and volume path of "\Device\Harddisk<disk>\Partition<number>".
// False when the mount manager cannot be opened.
bool QueryMountPoints(CDiskDev* disk, unsigned diskNumber, unsigned number, PartitionRecord* r)
{
    wchar_t name[64];
    // Builds the device name, for example disk 1 and partition 2 give
    // "\Device\Harddisk1\Partition2".
    _snwprintf(name, 64, L"\\Device\\Harddisk%u\\Partition%u", diskNumber, number);
    std::vector<uint8_t> in(kMountPointBytes, 0), out(kMountPointBytes, 0);
    auto* q = reinterpret_cast<MountPointEntry*>(in.data());
    // The input is a single entry with only the device name set. Every offset points just past the
    // header, where the name is copied, and the zeroed lengths leave the other names empty.
    q->SymbolicLinkNameOffset = q->UniqueIdOffset = q->DeviceNameOffset = sizeof(MountPointEntry);
    // The length is in bytes and does not include the terminator.
    q->DeviceNameLength = static_cast<USHORT>(wcslen(name) * sizeof(wchar_t));
    memcpy(&in[sizeof(MountPointEntry)], name, q->DeviceNameLength);

    // The query asks for no particular access: the manager is opened for
    // reading, like every device of the program.
    HANDLE manager = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    // A false answer makes ResolveDriveLettersAndPaths stop at this partition, so no later
    // partition is looked up.
    if (manager == INVALID_HANDLE_VALUE) return false;
    DWORD got = 0;
    const BOOL ok = disk->IoControl(manager, IOCTL_MOUNTMGR_QUERY_POINTS, in.data(), kMountPointBytes,
                                    out.data(), kMountPointBytes, &got);
    // The error is taken before CloseHandle, which could change it.
    const DWORD error = GetLastError();
    CloseHandle(manager);
    if (!ok) {
        LogLevel3A("IOCTL_MOUNTMGR_QUERY_POINTS GetLastError %d", static_cast<int>(error));
        // A failed query is logged but answers true, so the remaining partitions are still looked
        // up.
        return true;
    }
    // Only what the manager returned is read: every offset is checked
    // against the bytes it gave.
    const size_t bytes = std::min<size_t>(got, out.size());
    // A reply too short to hold the list header gives no letter and no path.
    if (bytes < kMountPointListHeader) return true;
    const auto* list = reinterpret_cast<const MountPointList*>(out.data());
    const size_t n = std::min<size_t>(list->NumberOfMountPoints,
                                      (bytes - kMountPointListHeader) / sizeof(MountPointEntry));
    static const wchar_t kDos[] = L"\\DosDevices\\";
    static const wchar_t kVolume[] = L"\\??\\Volume{";
    for (size_t i = 0; i < n; ++i) {
        const MountPointEntry& p = list->MountPoints[i];
        const uint64_t end = uint64_t(p.SymbolicLinkNameOffset) + p.SymbolicLinkNameLength;
        // Empty names, and names reaching past the returned bytes, are skipped. The end is summed
        // in 64 bits so it cannot wrap.
        if (p.SymbolicLinkNameLength == 0 || end > bytes) continue;
        std::wstring link = Text(&out[p.SymbolicLinkNameOffset], p.SymbolicLinkNameLength);
        // Names are cut to 99 characters so they fit the 100-character drivePath.
        if (link.size() > 99) link.resize(99);
        const size_t dos = wcslen(kDos);
        if (link.size() > dos && link.compare(0, dos, kDos) == 0) {
            // The letter is the character right after the prefix, so "\DosDevices\E:" gives 'E'.
            // When several links match, the last one wins.
            r->driveLetter = link[dos];
        } else if (link.compare(0, wcslen(kVolume), kVolume) == 0) {
            link[1] = L'\\';  // "\??\Volume{" -> "\\?\Volume{"
            wcsncpy(r->drivePath, link.c_str(), 99);
            r->drivePath[99] = 0;
        }
    }
    return true;
}

// Fills a dynamic volume's extents and description from its members. Members without a device are
// skipped. Only the first kMaxEntryExtents members get an extent, but every member adds a "vendor
// product[ bus];" piece.
void AddDynamicVolumeDescription(IDynamicDevice* device, PartitionListEntry& e)
{
    DynamicMemberRefs members;
    device->CopyMembersTo(members);
    std::string text;
    int slot = 0;
    for (const DynamicVolumeMember* m : members) {
        if (!m->device) continue;
        if (slot < kMaxEntryExtents) e.extents[slot++] = {m->start, m->size, m->device};
        DiskDescription d;
        memset(&d, 0, sizeof d);
        // Members that are not physical disks keep the zeroed description, so they add just ";".
        if (auto* disk = dynamic_cast<CDiskDev*>(m->device)) disk->QueryDescription(&d);
        char piece[kPieceChars + 1];
        if (VendorGiven(d))
            snprintf(piece, sizeof piece, "%s  %s%s%s;", d.vendor, d.product, d.busType == 1 ? " " : "",
                     d.busType == 1 ? d.busName : "");
        else
            snprintf(piece, sizeof piece, "%s%s%s;", d.product, d.busType == 1 ? " " : "",
                     d.busType == 1 ? d.busName : "");
        text += piece;
    }
    // Drops the trailing ";" only when the text is longer than 2 characters, so "A  B;C;" becomes
    // "A  B;C".
    if (text.size() > 2) text.pop_back();  // the last ";"
    // Many members make a longer text than the field holds: it is cut.
    snprintf(e.description, sizeof e.description, "%s", text.c_str());
}

}  // namespace

// Tries drive numbers 0 to 31. Disks that cannot be opened, are not fixed or removable media, or
// are too large are deleted. The kept disks are owned by the vector.
void EnumeratePhysicalDisks(std::vector<IStorageDev*>& disks)
{
    for (int n = 0; n < 32; ++n) {
        auto* disk = new CDiskDev(n);
        if (!disk->IsDeviceHandleValid()) {
            delete disk;
            continue;
        }
        DISK_GEOMETRY g;
        memset(&g, 0, sizeof g);
        disk->GetDiskGeometry(&g);
        DiskDescription d;
        memset(&d, 0, sizeof d);
        disk->QueryDescription(&d);
        const uint64_t sectors = disk->GetSectorCount();
        const bool media = g.MediaType == FixedMedia || g.MediaType == RemovableMedia;
        const uint64_t perSector = g.BytesPerSector;
        // With 512-byte sectors the limit is 2^41 / 512 = 2^32 sectors, so a larger disk is
        // dropped. A zero sector size skips the size check.
        if (!media || (perSector && sectors > kMaxListedBytes / perSector)) {
            delete disk;
            continue;
        }
        disks.push_back(disk);
    }
}

bool ResolveDriveLettersAndPaths(CDiskDev* disk, PartitionRecordList& records)
{
    if (!disk || !disk->IsDeviceHandleValid()) return false;
    try {
        std::vector<LayoutEntry> layout;
        // Without a layout, nothing is filled in, yet the answer is still true.
        if (!QueryLayout(disk, layout)) return true;
        for (PartitionRecord* r : records) {
            // A record matches the first layout entry that starts at the same sector. A record
            // with no match keeps no letter and no path.
            auto match = std::find_if(layout.begin(), layout.end(), [r](const LayoutEntry& e) {
                return e.startSector == r->firstSector;
            });
            if (match == layout.end()) continue;
            const int diskNumber = disk->GetDriveNumber();
            // A negative drive number stops the lookup for all remaining records.
            if (diskNumber < 0) break;
            if (!QueryMountPoints(disk, unsigned(diskNumber), match->number, r)) break;
        }
        return true;
    } catch (...) {
        return false;
    }
}

void MakePartitionListEntries(CDiskDev* disk, const PartitionRecordList& records,
                              PartitionListEntries& entries)
{
    // Records without a device make no entry. Each entry shares the record's device pointer.
    for (const PartitionRecord* r : records) {
        if (!r->device) continue;
        PartitionListEntry e;
        e.device = r->device;
        e.isDynamic = 0;
        e.fsKind = r->fsKind;
        // Only the low byte of the record's letter is kept.
        e.driveLetter = static_cast<char>(r->driveLetter & 0xFF);
        wcsncpy(e.label, r->label, 99);
        wcsncpy(e.drivePath, r->drivePath, 99);
        // The single extent covers the whole partition on its disk. The disk is null when the
        // device is not a CDiskDev.
        e.extents[0] = {r->device->GetFirstSector(), r->device->GetSectorCount(),
                        static_cast<IStorageDev*>(disk)};
        DescribeDisk(disk, e.description, sizeof e.description);
        // Bus type 7 marks the entry as USB.
        e.isUsb = disk && disk->GetBusType() == 7;
        entries.push_back(e);
    }
}

// Storage devices that are not CDiskDev are still listed, but they get no letter or path lookup
// and an empty description.
void EnumerateDiskPartitions(const std::vector<IStorageDev*>& disks, PartitionListEntries& entries)
{
    for (IStorageDev* d : disks) {
        PartitionRecordList records;
        AnalyzePartitionTable(d, records);
        if (records.empty()) continue;
        auto* disk = dynamic_cast<CDiskDev*>(d);
        if (disk) ResolveDriveLettersAndPaths(disk, records);
        MakePartitionListEntries(disk, records, entries);
        // The records are freed once their entries are made.
        FreePartitionRecords(records);
    }
}

void EnumerateDynamicVolumes(const std::vector<IStorageDev*>& disks, PartitionListEntries& entries)
{
    DynamicVolumeRowList rows;
    ListDynamicVolumes(disks, rows);
    for (DynamicVolumeRow* row : rows) {
        auto* device = static_cast<IDynamicDevice*>(row->device);
        // Volumes with more than 2^41 / kSectorSize sectors, and rows with a null device, are
        // dropped and their device deleted. Every row is deleted either way.
        if (device && device->GetSectorCount() <= kMaxListedBytes / kSectorSize) {
            PartitionListEntry e;
            e.device = device;
            e.isDynamic = 1;
            e.fsKind = row->fsKind;
            wcsncpy(e.label, row->label, 99);
            e.driveLetter = static_cast<char>(row->driveLetter & 0xFF);
            AddDynamicVolumeDescription(device, e);
            entries.push_back(e);
        } else {
            delete device;
        }
        delete row;
    }
}

void EnumerateFloppyVolumes(PartitionListEntries& entries, IVolumeOpener& opener)
{
    for (char letter : {'A', 'B'}) {
        CVolumeDevice* volume = opener.OpenLetter(letter);
        const int media = volume ? volume->GetMediaType() : 0;
        // A media type of 0 also covers a failed open. Stopping at A means B is never tried unless
        // A is a floppy drive.
        if (media == RemovableMedia || media == FixedMedia || media == 0) {
            delete volume;
            return;  // no floppy drive here: B: is not looked at
        }
        PartitionListEntry e;
        e.device = volume;
        e.driveLetter = letter;
        e.isFloppy = 1;
        e.fsKind = kFsKindUnknown;
        FsProbeResult probe;
        // When no file system is recognised the entry stays with kFsKindUnknown and an empty
        // label.
        if (ProbePartitionFileSystem(&probe, volume, 0)) {
            e.fsKind = probe.kind;
            // The label is copied whole and then terminated at 127.
            memcpy(e.label, probe.label, sizeof e.label);
            e.label[127] = 0;
        }
        entries.push_back(e);
    }
}

void ReadUnlockedVolumes(PartitionListEntries& entries, IVolumeOpener& opener)
{
    for (PartitionListEntry& e : entries) {
        // Only BitLocker partitions that have a volume path and a partition device are reopened
        // through the decrypted volume.
        if (e.fsKind != kFsKindBitLocker || e.drivePath[0] == 0 || !e.device ||
            e.device->GetKind() != kDevKindPartition)
            continue;
        CVolumeDevice* volume = opener.OpenPath(e.drivePath);
        if (!volume || !volume->IsOpen()) {
            delete volume;  // the encrypted partition stays as it is
            continue;
        }
        // From here on the partition reads through the volume, even when the probe below fails. In
        // that case the entry keeps its BitLocker kind.
        static_cast<CPartitionDevice*>(e.device)->SetOverrideDevice(volume);
        FsProbeResult probe;
        if (!ProbePartitionFileSystem(&probe, volume, 0)) continue;
        e.fsKind = probe.kind;
        memcpy(e.label, probe.label, sizeof e.label);
        e.label[127] = 0;
        // The volume's size is cut down to whole clusters: 1000007 sectors at 8 per cluster give
        // 1000000.
        if (probe.kind == kFsKindNtfs && probe.sectorsPerCluster != 0)
            volume->SetFixedSectorCount(probe.totalSectors - probe.totalSectors % probe.sectorsPerCluster);
    }
}

void OrderPartitionListEntries(PartitionListEntries& entries)
{
    // The sort is stable, so entries with the same letter, including all entries without one, keep
    // the order in which they were found.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PartitionListEntry& a, const PartitionListEntry& b) {
                         return static_cast<signed char>(a.driveLetter) <
                                static_cast<signed char>(b.driveLetter);
                     });
    // Entries without a letter come first now: move them behind the others.
    auto firstLettered = std::find_if(entries.begin(), entries.end(),
                                      [](const PartitionListEntry& e) { return e.driveLetter != 0; });
    // The rotate moves the unlettered block to the end, with its order kept.
    if (firstLettered != entries.end()) std::rotate(entries.begin(), firstLettered, entries.end());
}

void EnumerateStorageDevices(const std::vector<IStorageDev*>& disks, PartitionListEntries& entries,
                             IVolumeOpener& opener)
{
    // No disks means no entries at all, floppy drives and unlocked volumes included.
    if (disks.empty()) return;
    EnumerateDiskPartitions(disks, entries);
    EnumerateDynamicVolumes(disks, entries);
    EnumerateFloppyVolumes(entries, opener);
    ReadUnlockedVolumes(entries, opener);
    OrderPartitionListEntries(entries);
}

void EnumerateStorageDevices(const std::vector<IStorageDev*>& disks, PartitionListEntries& entries)
{
    SystemVolumeOpener opener;
    EnumerateStorageDevices(disks, entries, opener);
}

PartitionListEntry* FindEntryByDriveLetter(char letter, PartitionListEntries& entries)
{
    // Looking up 0 finds the first entry without a letter.
    for (PartitionListEntry& e : entries)
        if (e.driveLetter == letter) return &e;
    return nullptr;
}

bool EntriesShareDiskSpace(const PartitionListEntry& a, const PartitionListEntry& b)
{
    // Two different device objects count as the same disk when their drive numbers are equal and
    // non-negative.
    auto number = [](IStorageDev* d) {
        auto* disk = dynamic_cast<CDiskDev*>(d);
        return disk ? disk->GetDriveNumber() : -1;
    };
    for (const PartitionExtent& x : a.extents) {
        // An entry's extent list ends at the first extent without a disk.
        if (!x.disk) break;
        for (const PartitionExtent& y : b.extents) {
            if (!y.disk) break;
            const bool sameDisk = x.disk == y.disk || (number(x.disk) >= 0 && number(x.disk) == number(y.disk));
            if (!sameDisk) continue;
            // The extents are half-open ranges: [100,200) and [199,300) overlap, while [100,200)
            // and [200,300) do not.
            if (x.firstSector < y.firstSector + y.sectorCount &&
                y.firstSector < x.firstSector + x.sectorCount)
                return true;
        }
    }
    return false;
}

bool EntryMatchesDriveLetter(const PartitionListEntry& entry, char letter,
                             PartitionListEntries& entries)
{
    // An entry that has a letter is judged by its letter alone, never by its disk space.
    if (entry.driveLetter != 0) return entry.driveLetter == letter;
    const PartitionListEntry* lettered = FindEntryByDriveLetter(letter, entries);
    return lettered && EntriesShareDiskSpace(entry, *lettered);
}
