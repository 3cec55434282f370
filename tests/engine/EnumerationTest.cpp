// The drive list: under Wine with the image drives as the disks, and with
// canned answers to the disk's and the volumes' device queries for what no
// image drive shows (letters of partitions, volume paths, unlocked
// encrypted volumes, floppy drives, dynamic volumes).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/DynamicVolume.h"
#include "engine/model/FsKinds.h"
#include "engine/partitions/DeviceEnumeration.h"
#include "platform/ByteOrder.h"
#include "platform/MountManager.h"
#include "tests/common/DynamicDisks.h"
#include "tests/common/FileBytes.h"
#include "tests/common/HandMadeDisk.h"
#include "tests/common/ImageDrives.h"
#include "tests/common/MemoryDevice.h"

namespace {

// Owns what one enumeration hands out: the destructor deletes each entry's device, then the disks
// unless ownDisks is cleared.
struct EntryList {
    PartitionListEntries entries;
    std::vector<IStorageDev*> disks;
    bool ownDisks = true;
    ~EntryList()
    {
        for (PartitionListEntry& e : entries) delete e.device;
        if (ownDisks)
            for (IStorageDev* d : disks) delete d;
    }
    // Finds the entry whose first extent lies on disks[disk] and starts at first, or returns
    // nullptr, so unlettered partitions can be picked out by their place.
    PartitionListEntry* OnDisk(size_t disk, uint64_t first)
    {
        for (PartitionListEntry& e : entries)
            if (e.extents[0].disk == disks[disk] && e.extents[0].firstSector == first) return &e;
        return nullptr;
    }
};

// Position of an attached image by file name; a name that isn't attached adds a failure and yields
// 0 so the test can go on.
size_t IndexOf(const std::vector<AttachedImage>& images, const std::string& name)
{
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i].image == name) return i;
    ADD_FAILURE() << name << " is not attached";
    return 0;
}

}  // namespace

TEST(Enumeration, TheImageDrivesAreTheDisks)
{
    const std::vector<AttachedImage> images = AttachedImages();
    EntryList list;
    // One CDiskDev per attached image, numbered in attachment order.
    EnumeratePhysicalDisks(list.disks);
    ASSERT_EQ(images.size(), list.disks.size()) << "exactly the attached images, never the phantom";
    for (size_t n = 0; n < images.size(); ++n) {
        auto* disk = static_cast<CDiskDev*>(list.disks[n]);
        EXPECT_EQ(int(n), disk->GetDriveNumber());
        EXPECT_EQ(ReadWholeFile(testpaths::FixtureA(images[n].image)).size() / 512, disk->GetSectorCount());
        DiskDescription d;
        // The product names the image's drive letter, and bus 7 is the one GetBusTypeName calls
        // USB.
        ASSERT_EQ(1, disk->QueryDescription(&d));
        EXPECT_EQ("Disk image " + std::string(1, char(images[n].letter)) + ":", d.product);
        EXPECT_EQ(7, d.busType);
    }

    EnumerateStorageDevices(list.disks, list.entries);
    // The card: one partition over the whole image, FAT32 "CARD", drive S:.
    ASSERT_FALSE(list.entries.empty());
    PartitionListEntry& card = list.entries.front();
    EXPECT_EQ('S', card.driveLetter) << "lettered entries come first";
    const size_t s = IndexOf(images, "fat32.img");
    EXPECT_EQ(list.disks[s], card.extents[0].disk);
    EXPECT_EQ(0u, card.extents[0].firstSector);
    EXPECT_EQ(list.disks[s]->GetSectorCount(), card.extents[0].sectorCount);
    // A null disk ends the extent list, so the card has a single extent.
    EXPECT_EQ(nullptr, card.extents[1].disk);
    EXPECT_EQ(kFsKindFat32, card.fsKind);
    EXPECT_STREQ(L"CARD", card.label);
    EXPECT_EQ(1, card.isUsb);
    // The description is the product followed by the bus name.
    EXPECT_STREQ("Disk image S: USB Device", card.description);
    EXPECT_EQ(0, wcsncmp(card.drivePath, L"\\\\?\\Volume{", 11)) << "Wine's volume name for S:";
    EXPECT_EQ(0, card.isDynamic);
    uint8_t boot[512];
    ASSERT_TRUE(card.device->Read(boot, 0, 1));
    // Offset 82 of a FAT32 boot sector holds the 8-byte file system type, so the entry's device
    // reads the card from its first sector.
    EXPECT_EQ(0, memcmp(boot + 82, "FAT32   ", 8));

    // Partitions inside an image have no letter.
    PartitionListEntry* part = list.OnDisk(IndexOf(images, "mbr-disk.img"), 2048);
    ASSERT_TRUE(part);
    EXPECT_EQ(0, part->driveLetter);
    EXPECT_EQ(kFsKindFat16, part->fsKind);
    EXPECT_STREQ(L"PART", part->label);
    EXPECT_EQ(40960u, part->extents[0].sectorCount);
    PartitionListEntry* gpt = list.OnDisk(IndexOf(images, "gpt-disk.img"), 2048);
    ASSERT_TRUE(gpt);
    EXPECT_EQ(0, gpt->driveLetter);
    EXPECT_EQ(40960u, gpt->extents[0].sectorCount);
    // The MBR partition lies on a different disk from S:, so it doesn't match S:, while the card
    // itself does.
    EXPECT_FALSE(EntryMatchesDriveLetter(*part, 'S', list.entries));
    EXPECT_TRUE(EntryMatchesDriveLetter(card, 'S', list.entries));
}

namespace {

// A disk whose contents and device-query answers the test gives. It opens
// a real disk number, so that the description query reaches the seam.
class CannedDisk : public CDiskDev {
public:
    // Reads and size go to contents; IOCTLs get the test's answers, and any other code falls
    // through to the real disk.
    CannedDisk(int number, IStorageDev* contents) : CDiskDev(number), contents(contents) {}

    bool Read(void* b, uint64_t first, uint64_t count) override { return contents->Read(b, first, count); }
    uint64_t GetSectorCount() override { return contents->GetSectorCount(); }

    std::string vendor, product = "Disk";
    int bus = 3;
    std::vector<std::pair<uint64_t, uint32_t>> layout;  // start sector, partition number
    DWORD layoutExError = 0;       // non-zero: the EX layout fails with it
    bool layoutNeverFits = false;  // every layout asks for a larger buffer
    int layoutCalls = 0;
    std::map<uint32_t, std::vector<std::wstring>> links;  // mount points by partition number
    bool hostileMountPoints = false;
    std::vector<std::wstring> queried;

    BOOL IoControl(HANDLE h, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override
    {
        // Serves a 200-byte STORAGE_DEVICE_DESCRIPTOR: bus at 28, vendor at 40 only when set
        // (otherwise offset 0, absent), product at 100. The answer is cut to outSize and never
        // reports more than 200 bytes.
        if (code == IOCTL_STORAGE_QUERY_PROPERTY) {
            std::vector<uint8_t> d(200, 0);
            WriteLE32(&d[28], uint32_t(bus));
            if (!vendor.empty()) {
                WriteLE32(&d[12], 40);
                memcpy(&d[40], vendor.c_str(), vendor.size());
            }
            WriteLE32(&d[16], 100);
            memcpy(&d[100], product.c_str(), product.size());
            memcpy(out, d.data(), std::min<size_t>(outSize, d.size()));
            *returned = std::min<DWORD>(outSize, 200);
            return TRUE;
        }
        // Both layout forms: EX has a 48-byte header with the count at offset 4, the plain form an
        // 8-byte header with the count at 0; 4 * ex picks the offset.
        if (code == IOCTL_DISK_GET_DRIVE_LAYOUT_EX || code == IOCTL_DISK_GET_DRIVE_LAYOUT) {
            ++layoutCalls;
            const bool ex = code == IOCTL_DISK_GET_DRIVE_LAYOUT_EX;
            // The error fails only the EX form, so the caller has to fall back to the plain
            // layout.
            if (ex && layoutExError) {
                SetLastError(layoutExError);
                return FALSE;
            }
            const size_t header = ex ? 48 : 8, entry = ex ? sizeof(PARTITION_INFORMATION_EX)
                                                          : sizeof(PARTITION_INFORMATION);
            // A buffer too small for the header and every entry fails with
            // ERROR_INSUFFICIENT_BUFFER, which makes the caller grow it and ask again;
            // layoutNeverFits keeps this going for ever.
            if (layoutNeverFits || outSize < header + layout.size() * entry) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return FALSE;
            }
            memset(out, 0, outSize);
            uint8_t* o = static_cast<uint8_t*>(out);
            WriteLE32(o + 4 * ex, uint32_t(layout.size()));
            for (size_t i = 0; i < layout.size(); ++i) {
                if (ex) {
                    auto* e = reinterpret_cast<PARTITION_INFORMATION_EX*>(o + header + i * entry);
                    // Start offsets are in bytes: start sector x 512.
                    e->StartingOffset.QuadPart = LONGLONG(layout[i].first * 512);
                    e->PartitionNumber = layout[i].second;
                } else {
                    auto* e = reinterpret_cast<PARTITION_INFORMATION*>(o + header + i * entry);
                    e->StartingOffset.QuadPart = LONGLONG(layout[i].first * 512);
                    e->PartitionNumber = layout[i].second;
                }
            }
            *returned = DWORD(header + layout.size() * entry);
            return TRUE;
        }
        // Answers the mount manager query for one partition; the device name is taken from the
        // input at DeviceNameOffset, its byte length halved for wide characters.
        if (code == IOCTL_MOUNTMGR_QUERY_POINTS) {
            const auto* q = static_cast<const MountPointEntry*>(in);
            std::wstring name(reinterpret_cast<const wchar_t*>(static_cast<const uint8_t*>(in) + q->DeviceNameOffset),
                              q->DeviceNameLength / 2);
            queried.push_back(name);
            unsigned disk = 0, number = 0;
            // The partition number picks the links; a name that doesn't parse leaves 0, whose list
            // is empty.
            swscanf(name.c_str(), L"\\Device\\Harddisk%u\\Partition%u", &disk, &number);
            const std::vector<std::wstring>& l = links[number];
            uint8_t* o = static_cast<uint8_t*>(out);
            memset(o, 0, outSize);
            auto* list = reinterpret_cast<MountPointList*>(o);
            // Texts follow the header and one entry per link, and each entry records its text's
            // byte offset and byte length.
            size_t text = kMountPointListHeader + l.size() * sizeof(MountPointEntry);
            list->NumberOfMountPoints = ULONG(l.size());
            for (size_t i = 0; i < l.size(); ++i) {
                list->MountPoints[i].SymbolicLinkNameOffset = ULONG(text);
                list->MountPoints[i].SymbolicLinkNameLength = USHORT(l[i].size() * 2);
                memcpy(o + text, l[i].data(), l[i].size() * 2);
                text += l[i].size() * 2;
            }
            *returned = DWORD(text);
            // The returned bytes then cover only the header, one entry and 4 more bytes, so a
            // parser has to check the claimed count and offset against them.
            if (hostileMountPoints) {
                // Counts and offsets past the bytes returned.
                list->NumberOfMountPoints = 100000;
                list->MountPoints[0].SymbolicLinkNameOffset = 5000;
                *returned = DWORD(kMountPointListHeader + sizeof(MountPointEntry) + 4);
            }
            // Size gives the full length, in the hostile case too.
            list->Size = ULONG(text);
            return TRUE;
        }
        return CDiskDev::IoControl(h, code, in, inSize, out, outSize, returned);
    }

private:
    IStorageDev* contents;  // not owned
};

// Volumes the enumeration opens, served from the test's devices.
class CannedOpener : public IVolumeOpener {
public:
    // Volume factories by drive letter and by volume path; asked records each letter requested, in
    // order.
    std::map<int, std::function<CVolumeDevice*()>> letters;
    std::map<std::wstring, std::function<CVolumeDevice*()>> paths;
    std::vector<int> asked;

    CVolumeDevice* OpenLetter(int letter) override
    {
        asked.push_back(letter);
        auto it = letters.find(letter);
        // An unmapped letter or path gets a volume made from 0 instead of null.
        return it == letters.end() ? new CVolumeDevice(0) : it->second();
    }
    CVolumeDevice* OpenPath(const wchar_t* path) override
    {
        auto it = paths.find(path);
        return it == paths.end() ? new CVolumeDevice(0) : it->second();
    }
};

// A volume whose geometry query answers a chosen media type.
class CannedVolume : public CVolumeDevice {
public:
    CannedVolume(const wchar_t* path, int media) : CVolumeDevice(path), media(media) {}
    // Only the geometry query is canned: it reports the chosen media type and fails when that is
    // 0.
    BOOL IoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override
    {
        if (code != IOCTL_DISK_GET_DRIVE_GEOMETRY) return CVolumeDevice::IoControl(code, in, inSize, out, outSize, returned);
        auto* g = static_cast<DISK_GEOMETRY*>(out);
        g->MediaType = static_cast<MEDIA_TYPE>(media);
        return media != 0;
    }
    int media;
};

}  // namespace

TEST(Enumeration, LettersAndVolumePathsFromTheMountManager)
{
    // 20000 sectors with three MBR entries of type 0x83, each of 4096 sectors, at 2048, 8192 and
    // 12288.
    HandMadeDisk content(20000);
    content.Entry(0, 0, 0x83, 2048, 4096);
    content.Entry(0, 1, 0x83, 8192, 4096);
    content.Entry(0, 2, 0x83, 12288, 4096);
    // Three ways to the same partitions: the EX layout, the plain layout after EX fails, and mount
    // points whose count and offset overrun the answer.
    struct Case {
        const char* what;
        DWORD layoutExError;
        bool hostile;
    } cases[] = {{"layout EX", 0, false}, {"plain layout after EX fails", ERROR_INVALID_FUNCTION, false},
                 {"hostile mount points", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* disk = new CannedDisk(0, &content.disk);
        disk->vendor = "Kingston";
        disk->product = "DataTraveler";
        disk->bus = 7;
        // Partition numbers 1, 2 and 5 don't follow the entries' order, so links are matched
        // through the layout: the partition at 12288 gets the links of number 5.
        disk->layout = {{2048, 1}, {8192, 2}, {12288, 5}};
        disk->layoutExError = c.layoutExError;
        disk->hostileMountPoints = c.hostile;
        disk->links[1] = {L"\\DosDevices\\E:", L"\\??\\Volume{01234567-89ab-cdef-0123-456789abcdef}"};
        disk->links[5] = {L"\\??\\Volume{fedcba98-0000-0000-0000-000000000000}"};
        EntryList list;
        list.disks = {disk};
        CannedOpener opener;
        EnumerateStorageDevices(list.disks, list.entries, opener);
        ASSERT_EQ(3u, list.entries.size());
        // The first query names disk 0 and partition number 1 from the layout.
        EXPECT_EQ(L"\\Device\\Harddisk0\\Partition1", disk->queried.at(0));
        if (c.hostile) {
            // With the hostile answer no letter or path is taken, but all three entries remain.
            for (PartitionListEntry& e : list.entries) {
                EXPECT_EQ(0, e.driveLetter);
                EXPECT_STREQ(L"", e.drivePath);
            }
            continue;
        }
        PartitionListEntry& e = list.entries[0];
        EXPECT_EQ('E', e.driveLetter);
        EXPECT_STREQ(L"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}", e.drivePath);
        // Vendor, product and bus name joined by single blanks.
        EXPECT_STREQ("Kingston DataTraveler USB Device", e.description);
        EXPECT_EQ(1, e.isUsb);
        EXPECT_EQ(2048u, e.extents[0].firstSector);
        // The others keep the enumeration's order behind the lettered one.
        EXPECT_EQ(8192u, list.entries[1].extents[0].firstSector);
        EXPECT_EQ(0, list.entries[1].driveLetter);
        EXPECT_STREQ(L"\\\\?\\Volume{fedcba98-0000-0000-0000-000000000000}", list.entries[2].drivePath);
    }
    {
        // A layout that never fits stops growing at 1 MiB: no letters.
        auto* disk = new CannedDisk(0, &content.disk);
        disk->layoutNeverFits = true;
        disk->links[1] = {L"\\DosDevices\\E:"};
        PartitionRecordList records;
        AnalyzePartitionTable(disk, records);
        // Resolving still succeeds, only without letters, and the call count shows that the buffer
        // growth comes to an end.
        EXPECT_TRUE(ResolveDriveLettersAndPaths(disk, records));
        EXPECT_EQ(0, records[0]->driveLetter);
        EXPECT_LT(disk->layoutCalls, 1200);
        // Each record's device is deleted before FreePartitionRecords releases the records; this
        // disk belongs to no EntryList and is deleted by hand.
        for (PartitionRecord* r : records) delete r->device;
        FreePartitionRecords(records);
        delete disk;
    }
}

TEST(Enumeration, UnlockedEncryptedVolumeReadsThroughTheVolume)
{
    // A BitLocker partition that Windows unlocked: its mount point names a
    // volume, which reads the decrypted file system (here the card S:).
    HandMadeDisk content(10000);
    // A type 0x07 partition of 5000 sectors at 2048; "-FVE-FS-" at byte 3 of its first sector is
    // the BitLocker signature.
    content.Entry(0, 0, 0x07, 2048, 5000);
    memcpy(&content.disk.bytes[2048 * 512 + 3], "-FVE-FS-", 8);
    auto* disk = new CannedDisk(0, &content.disk);
    disk->layout = {{2048, 1}};
    const std::wstring path = L"\\\\?\\Volume{11111111-2222-3333-4444-555555555555}";
    disk->links[1] = {L"\\??\\Volume{11111111-2222-3333-4444-555555555555}"};
    EntryList list;
    list.disks = {disk};
    CannedOpener opener;
    opener.paths[path] = [] { return new CVolumeDevice(L"\\\\.\\S:"); };
    EnumerateStorageDevices(list.disks, list.entries, opener);
    ASSERT_EQ(1u, list.entries.size());
    PartitionListEntry& e = list.entries[0];
    EXPECT_EQ(kFsKindFat32, e.fsKind);
    EXPECT_STREQ(L"CARD", e.label);
    std::vector<uint8_t> card = ReadWholeFile(testpaths::FixtureA("fat32.img"));
    uint8_t got[512];
    ASSERT_TRUE(e.device->Read(got, 100, 1));
    EXPECT_EQ(0, memcmp(got, &card[100 * 512], 512));
    // The entry's size is the volume's, not the 5000 sectors of the partition.
    EXPECT_EQ(card.size() / 512, e.device->GetSectorCount());

    // Without a volume to open, the entry stays the encrypted partition.
    auto* locked = new CannedDisk(0, &content.disk);
    locked->layout = {{2048, 1}};
    locked->links[1] = {L"\\??\\Volume{99999999-2222-3333-4444-555555555555}"};
    EntryList lockedList;
    lockedList.disks = {locked};
    EnumerateStorageDevices(lockedList.disks, lockedList.entries, opener);
    ASSERT_EQ(1u, lockedList.entries.size());
    EXPECT_EQ(kFsKindBitLocker, lockedList.entries[0].fsKind);
    // The entry's device still covers the 5000-sector partition.
    EXPECT_EQ(5000u, lockedList.entries[0].device->GetSectorCount());
}

TEST(Enumeration, FloppyDrives)
{
    // A blank 1000-sector disk with no layout gives no partitions, so every entry here comes from
    // the floppy drives.
    HandMadeDisk content(1000);
    const std::wstring floppy = testpaths::FixtureW("floppy.img");
    {
        auto* disk = new CannedDisk(0, &content.disk);
        EntryList list;
        list.disks = {disk};
        CannedOpener opener;
        // F3_1Pt44_512 is the 1.44 MB 3.5-inch media type; floppy.img holds 2880 sectors.
        opener.letters['A'] = [&] { return new CannedVolume(floppy.c_str(), F3_1Pt44_512); };
        EnumerateStorageDevices(list.disks, list.entries, opener);
        ASSERT_EQ(1u, list.entries.size());
        PartitionListEntry& e = list.entries[0];
        EXPECT_EQ('A', e.driveLetter);
        EXPECT_EQ(1, e.isFloppy);
        EXPECT_EQ(kFsKindFat12, e.fsKind);
        EXPECT_STREQ(L"FLOPPY", e.label);
        EXPECT_EQ(2880u, e.device->GetSectorCount());
        // Both A: and B: are asked, and B: adds no entry.
        EXPECT_EQ((std::vector<int>{'A', 'B'}), opener.asked);
    }
    {
        // A: is a fixed disk: no floppy drives, and B: is not looked at.
        auto* disk = new CannedDisk(0, &content.disk);
        EntryList list;
        list.disks = {disk};
        CannedOpener opener;
        opener.letters['A'] = [&] { return new CannedVolume(floppy.c_str(), FixedMedia); };
        EnumerateStorageDevices(list.disks, list.entries, opener);
        EXPECT_TRUE(list.entries.empty());
        EXPECT_EQ(std::vector<int>{'A'}, opener.asked);
    }
}

TEST(Enumeration, DynamicVolumesWithTheirMembersDisks)
{
    // DynamicDisks supplies three member disks holding dynamic volumes; each is wrapped in a
    // CannedDisk with its own vendor, product and bus.
    DynamicDisks d;
    std::vector<CannedDisk*> canned;
    const char* vendors[3] = {"WDC", "", "(Standard disk drives)"};
    const char* products[3] = {"WD10", "Ultra", "Virtual"};
    const int buses[3] = {3, 1, 7};
    EntryList list;
    for (int i = 0; i < 3; ++i) {
        auto* disk = new CannedDisk(i, d.disks[i].get());
        disk->vendor = vendors[i];
        disk->product = products[i];
        disk->bus = buses[i];
        list.disks.push_back(disk);
    }
    CannedOpener opener;
    EnumerateStorageDevices(list.disks, list.entries, opener);
    ASSERT_EQ(5u, list.entries.size());
    std::map<int, PartitionListEntry*> byKind;
    for (PartitionListEntry& e : list.entries) {
        EXPECT_EQ(1, e.isDynamic);
        EXPECT_EQ(kFsKindFat16, e.fsKind);
        EXPECT_STREQ(L"DYNVOL", e.label);
        // All entries share the file system and label, so the volume kind tells them apart.
        byKind[static_cast<IDynamicDevice*>(e.device)->GetVolumeKind()] = &e;
    }
    // Spanned over disks 1 and 2: two extents and two pieces of description.
    PartitionListEntry* spanned = byKind[kVolumeSpanned];
    ASSERT_TRUE(spanned);
    EXPECT_EQ(list.disks[1], spanned->extents[0].disk);
    EXPECT_EQ(list.disks[2], spanned->extents[1].disk);
    EXPECT_EQ(nullptr, spanned->extents[2].disk);
    // One description per member disk in extent order, joined by ';'.
    EXPECT_STREQ("Ultra SCSI Disk Device;Virtual", spanned->description);
    EXPECT_STREQ("WDC  WD10", byKind[kVolumeSimple]->description);
    // A RAID-5 volume over all three disks lists all three.
    EXPECT_STREQ("WDC  WD10;Ultra SCSI Disk Device;Virtual", byKind[kVolumeRaid5]->description);
}

TEST(Enumeration, OrderAndSharedDiskSpace)
{
    PartitionListEntries entries(5);
    const char letters[5] = {0, 'E', 0, 'C', 0};
    for (int i = 0; i < 5; ++i) {
        entries[i].driveLetter = letters[i];
        // fsKind is borrowed as a tag holding each entry's input position.
        entries[i].fsKind = i;  // remembers the enumeration order
    }
    OrderPartitionListEntries(entries);
    // Lettered entries come first in letter order, C: (input 3) then E: (input 1), and the
    // unlettered keep their order: 0, 2, 4.
    const int expected[5] = {3, 1, 0, 2, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], entries[i].fsKind) << i;
    PartitionListEntries unlettered(3);
    for (int i = 0; i < 3; ++i) unlettered[i].fsKind = i;
    OrderPartitionListEntries(unlettered);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i, unlettered[i].fsKind);

    // An unlettered partition of disk 1 overlapping E: on disk 1 matches E:;
    // the same place on disk 2 does not.
    CDiskDev one(1), two(2);
    PartitionListEntries list(3);
    list[0].driveLetter = 'E';
    // Extents are {first sector, count, disk}: E: covers 1000..1499 of disk one, so 1400..1499 on
    // disk one lies inside it.
    list[0].extents[0] = {1000, 500, &one};
    list[1].extents[0] = {1400, 100, &one};
    list[2].extents[0] = {1400, 100, &two};
    EXPECT_TRUE(EntryMatchesDriveLetter(list[1], 'E', list));
    EXPECT_FALSE(EntryMatchesDriveLetter(list[2], 'E', list));
    // No entry carries F:, so nothing matches it.
    EXPECT_FALSE(EntryMatchesDriveLetter(list[1], 'F', list));
    EXPECT_TRUE(EntryMatchesDriveLetter(list[0], 'E', list));
    // The result points into the list itself.
    EXPECT_EQ(&list[0], FindEntryByDriveLetter('E', list));
}
