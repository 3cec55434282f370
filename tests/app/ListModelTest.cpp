// The list models of disks and partitions over hand-made disk and entry
// lists, the partition caption and the size and file-system texts.
#include <gtest/gtest.h>

#include "engine/scan/LostPartitionSearch.h"
#include "ui/TextFormat.h"
#include "ui/lists/PartitionListModels.h"
#include "ui/save/VolumeText.h"

#include <climits>
#include <cstring>

namespace {

// A disk with a bus type and a size, opened on nothing.
class FakeDisk : public CDiskDev {
public:
    // The base class only receives a path. The models read the bus type and the size from these
    // two overrides, and the grouped model's size column is m_sectors times 512 (4000 sectors give
    // 2,048,000 bytes).
    FakeDisk(int bus, uint64_t sectors) : CDiskDev(L"Z:\\no\\such\\image.img"), m_bus(bus), m_sectors(sectors) {}
    int GetBusType() override { return m_bus; }
    uint64_t GetSectorCount() override { return m_sectors; }

private:
    int m_bus;
    uint64_t m_sectors;
};

// The first extent, at sector 63 for 1000 sectors, ties the entry to disk, and the grouped models
// use it to place the entry under that disk's row. A label longer than 127 characters is cut at
// 127.
PartitionListEntry Entry(IStorageDev* disk, const wchar_t* label, char letter, int kind)
{
    PartitionListEntry e;
    e.extents[0] = {63, 1000, disk};
    wcsncpy(e.label, label, 127);
    e.driveLetter = letter;
    e.fsKind = kind;
    return e;
}

// The CString lives only for this call, so its text is copied into a std::wstring before it goes.
std::wstring Text(IListModel& m, int row, int column)
{
    CString s;
    return m.GetText(s, row, column).GetString();
}

TEST(ListModelTest, PartitionCaptionsAndKindNames)
{
    FakeDisk disk(7, 100);
    // A caption is the label, then the drive root and the kind name in parentheses. With no drive
    // letter the root becomes "*", and kind 7 is named UNKNOWN.
    EXPECT_STREQ(L"DATA(E:\\, NTFS)", FormatPartitionCaption(Entry(&disk, L"DATA", 'E', 3)).GetString());
    EXPECT_STREQ(L"(*, UNKNOWN)", FormatPartitionCaption(Entry(&disk, L"", 0, 7)).GetString());
    EXPECT_STREQ(L"BITLOCKER", GetFsKindName(9).GetString());
    EXPECT_STREQ(L"exFAT", GetFsKindName(8).GetString());
    // A label that fills its field without a terminator is read within it.
    PartitionListEntry full = Entry(&disk, L"", 'F', 2);
    wmemset(full.label, L'L', 128);
    CString caption = FormatPartitionCaption(full);
    // All 128 label characters are kept and the text stops at the end of the field: 128 plus the
    // 12 characters of "(F:\, FAT32)" gives 140.
    EXPECT_EQ(128 + static_cast<int>(wcslen(L"(F:\\, FAT32)")), caption.GetLength());
    EXPECT_EQ(0, wcscmp(caption.GetString() + 128, L"(F:\\, FAT32)"));
}

TEST(ListModelTest, SizeTextsKindNamesAndPathRoots)
{
    struct {
        int64_t bytes;
        const wchar_t* text;
    } sizes[] = {{1073741824LL, L"1024.00 MB"}, {1073741825LL, L"1.00 GB"}, {-5, L"-0.00 KB"},
                 {1048576, L"1024.00 KB"},      {1048577, L"1.00 MB"},     {0, L"0.00 KB"}};
    // The unit changes only above 1024 of the smaller unit: exactly 1 GiB stays "1024.00 MB", and
    // one byte more gives "1.00 GB". KB is the smallest unit, so 0 and -5 bytes both show in KB.
    for (const auto& c : sizes) EXPECT_EQ(c.text, FormatSizeText(c.bytes)) << c.bytes;
    // This naming differs from GetFsKindName: kind 9 is BITLOCKER there but an empty text here.
    EXPECT_EQ(L"NTFS", FileSystemKindName(3));
    EXPECT_EQ(L"Unknown", FileSystemKindName(7));
    EXPECT_EQ(L"", FileSystemKindName(9));
    struct {
        const wchar_t* path;
        bool ok;
        const wchar_t* root;
    } roots[] = {{L"C:", true, L"C:\\"},
                 {L"d:\\x\\y", true, L"d:\\"},
                 {L"\\\\srv\\share\\a\\b", true, L"\\\\srv\\share\\"},
                 {L"\\\\srv", true, L"\\\\srv\\"},
                 {L"abc", true, L""},
                 {L"a", false, L""}};
    // A drive path gives its letter, a colon and a backslash. A UNC path keeps the server and the
    // share with a trailing backslash, and a lone server gets one backslash. "abc" succeeds with
    // an empty root, while the one-character "a" fails.
    for (const auto& c : roots) {
        wchar_t root[261] = {};
        EXPECT_EQ(c.ok, GetPathRoot(c.path, root)) << c.path;
        if (c.ok) {
            EXPECT_STREQ(c.root, root) << c.path;
        }
    }
    EXPECT_FALSE(GetPathRoot(nullptr, nullptr));
    std::wstring longPath(261, L'x');
    wchar_t root[261];
    // A path of 261 characters is refused, as is a null path.
    EXPECT_FALSE(GetPathRoot(longPath.c_str(), root));
    EXPECT_EQ(7, GetVolumeFileSystemKind(nullptr));
    EXPECT_FALSE(IsNtfsVolume(nullptr));
}

TEST(ListModelTest, DisksAsGroupsWithTheirPartitions)
{
    FakeDisk internal(11, 2000), usb(7, 4000), other(3, 10);
    std::vector<IStorageDev*> disks = {&internal, &usb};
    PartitionListEntries entries;
    entries.push_back(Entry(&usb, L"CARD", 'S', 2));
    entries.push_back(Entry(&internal, L"SYS", 'C', 3));
    PartitionListEntry floppy = Entry(nullptr, L"", 'A', 1);
    floppy.isFloppy = 1;
    entries.push_back(floppy);
    PartitionListEntry spanned = Entry(&internal, L"BIG", 'D', 3);
    spanned.extents[1] = {0, 500, &usb};
    memset(spanned.description, 'x', sizeof spanned.description);  // no terminator
    entries.push_back(spanned);
    entries.push_back(Entry(&other, L"LOST", 'Q', 3));  // its disk is not listed
    FakeDisk partition(0, 64);
    entries[0].device = &partition;

    // Five entries give six rows. The floppy comes first as a group of its own (kind 2). Each
    // listed disk is a group row (kind 0) followed by its partitions (kind 1). BIG, spread over
    // two disks, is a group row of its own at the end. LOST is dropped because its disk is not in
    // disks.
    FileTypeRecvListModel m(disks, entries);
    ASSERT_EQ(6, m.GetRowCount());
    FileTypeRecvListModel::Row r;
    const int kinds[] = {2, 0, 1, 0, 1, 1};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(m.GetRow(i, &r));
        EXPECT_EQ(kinds[i], r.kind) << i;
    }
    EXPECT_FALSE(m.GetRow(6, &r));
    EXPECT_FALSE(m.GetRow(-1, &r));
    EXPECT_EQ(L"(A:\\, FAT16)", Text(m, 0, 0));
    EXPECT_EQ(L"SYS(C:\\, NTFS)", Text(m, 2, 0));
    EXPECT_EQ(L"CARD(S:\\, FAT32)", Text(m, 4, 0));
    EXPECT_EQ(L"BIG(D:\\, NTFS)", Text(m, 5, 0));
    // The description has no terminator, and exactly its 1024 characters come back.
    EXPECT_EQ(std::wstring(1024, L'x'), Text(m, 5, 2)) << "the description is read within its field";
    EXPECT_EQ(L"", Text(m, 4, 2));
    EXPECT_EQ(L"", Text(m, 4, -1));
    const int groups[] = {1, 1, 0, 1, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(groups[i], m.IsGroupRow(i)) << i;
    EXPECT_EQ(0, m.IsGroupRow(99));
    EXPECT_EQ(1, m.GetIcon(0));
    EXPECT_EQ(3, m.GetIcon(1));  // an internal disk
    EXPECT_EQ(0, m.GetIcon(2));  // a partition of it
    EXPECT_EQ(1, m.GetIcon(3));  // a USB disk
    EXPECT_EQ(1, m.GetIcon(4));
    EXPECT_EQ(-1, m.GetIcon(6));
    // Column 1 is the byte size: a disk row's sectors times 512, and a partition row's device
    // sectors times 512 (row 4 has 64 sectors, so 32768 bytes).
    EXPECT_EQ(4000 * 512, m.GetInt64(3, 1));
    EXPECT_EQ(64 * 512, m.GetInt64(4, 1));
    EXPECT_EQ(0, m.GetInt64(2, 1)) << "a row without a device has size 0";
    EXPECT_EQ(0, m.GetInt64(42, 1));

    // Only external disks; a disk with one partition shows the partition
    // alone, as a group row.
    FakeDisk card(7, 100), stick(7, 100);
    std::vector<IStorageDev*> all = {&internal, &card, &stick};
    PartitionListEntries parts;
    parts.push_back(Entry(&card, L"ONE", 'E', 2));
    parts.push_back(Entry(&stick, L"A", 'F', 2));
    parts.push_back(Entry(&stick, L"B", 'G', 2));
    parts.push_back(Entry(&internal, L"SYS", 'C', 3));
    // The internal disk and its SYS partition are left out. card holds one partition, so its row
    // is that partition's caption as a group row. stick stays a disk row with A and B beneath it
    // as ordinary rows, which gives 4 rows.
    NonLocalPartitionListMode n(all, parts);
    ASSERT_EQ(4, n.GetRowCount());
    EXPECT_EQ(L"ONE(E:\\, FAT32)", Text(n, 0, 0));
    EXPECT_EQ(1, n.IsGroupRow(0));
    ASSERT_TRUE(n.GetRow(1, &r));
    EXPECT_EQ(0, r.kind);
    EXPECT_EQ(0, n.IsGroupRow(2));
    EXPECT_EQ(0, n.IsGroupRow(3));
}

TEST(ListModelTest, FlatListsAndLostPartitions)
{
    FakeDisk disk(7, 100);
    CDRPartiListModel partitions;
    partitions.AddPartitionRow(L"P", 512, L"info", 1, Entry(&disk, L"P", 'P', 2));
    ASSERT_NE(nullptr, partitions.GetPartitionRecord(0));
    EXPECT_EQ('P', partitions.GetPartitionRecord(0)->driveLetter);
    // A row past the end yields null, just as a disk row does.
    EXPECT_EQ(nullptr, partitions.GetPartitionRecord(1));
    EXPECT_EQ(L"P", Text(partitions, 0, 0));
    EXPECT_EQ(L"info", Text(partitions, 0, 2));
    CDRPartiListModel disks;
    disks.AddDiskRow(L"D", 1024, L"", 3, &disk);
    EXPECT_EQ(nullptr, disks.GetPartitionRecord(0)) << "a disk row has no record";
    EXPECT_EQ(&disk, disks.GetDisk(0));
    EXPECT_EQ(3, disks.GetIcon(0));
    EXPECT_EQ(-1, disks.GetIcon(1));

    FoundPartitionRecord a, b, c;
    a.fsKind = 3;
    wcscpy(a.label, L"DATA");
    b.fsKind = 3;
    c.fsKind = 9;
    wmemset(c.label, L'z', FoundPartitionRecord::kLabelCapacity);  // no terminator
    c.sectorCount = 10;
    // A caption is "Lost(label-kind)", or "Lost(kind)" when there is no label. Kind 9 has an empty
    // name here, which leaves the trailing dash. A label with no terminator is read up to its
    // capacity of 100 characters. The size is 10 sectors times 512, so 5120.
    LostPartitionListModel lost({&a, &b, &c});
    EXPECT_EQ(L"Lost(DATA-NTFS)", Text(lost, 0, 0));
    EXPECT_EQ(L"Lost(NTFS)", Text(lost, 1, 0));
    EXPECT_EQ(L"Lost(" + std::wstring(100, L'z') + L"-)", Text(lost, 2, 0));
    EXPECT_EQ(5120, lost.GetInt64(2, 1));
    EXPECT_EQ(0, lost.GetIcon(1));
}

}  // namespace
