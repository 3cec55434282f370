// FILE records as found files: every record of the fixture volumes against
// what fls and istat report, and records changed to show each rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/model/DataRunList.h"
#include "engine/ntfs/NtfsAttributes.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsFileProperties.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/model/RunListCompare.h"
#include "tests/engine/ntfs/NtfsTestSupport.h"

namespace {

using namespace ntfstest;

std::string Narrow(const wchar_t* text)
{
    // Each wchar_t is encoded on its own as 1 to 3 UTF-8 bytes; for example U+00E9 becomes 0xC3
    // 0xA9. A null pointer gives an empty string.
    std::string s;
    for (; text && *text; ++text) {
        const uint32_t c = uint32_t(*text);
        if (c < 0x80) {
            s += char(c);
        } else if (c < 0x800) {
            s += char(0xC0 | (c >> 6));
            s += char(0x80 | (c & 0x3F));
        } else {
            s += char(0xE0 | (c >> 12));
            s += char(0x80 | ((c >> 6) & 0x3F));
            s += char(0x80 | (c & 0x3F));
        }
    }
    return s;
}

uint16_t AttributesFromIstat(const std::string& flags)
{
    uint16_t bits = 0;
    // Matches istat's flag words by substring and maps them to attribute bits 0x01, 0x02, 0x04 and
    // 0x20. Other words add nothing.
    if (flags.find("Read Only") != std::string::npos) bits |= 0x01;
    if (flags.find("Hidden") != std::string::npos) bits |= 0x02;
    if (flags.find("System") != std::string::npos) bits |= 0x04;
    if (flags.find("Archive") != std::string::npos) bits |= 0x20;
    return bits;
}

bool IsSystemName(const std::string& name)
{
    // Used with the hidden and system flags to mark records for which no info is expected.
    for (const char* n : {"$MFT", "$MFTMirr", "$LogFile", "$Volume", "$AttrDef", ".", "$Bitmap", "$Boot", "$BadClus",
                          "$Secure", "$UpCase", "$Extend", "$Quota", "$ObjId", "$Reparse", "$UsnJrnl"})
        if (name == n) return true;
    return false;
}

std::vector<DataRun> RunsOf(IDataRunList* list)
{
    std::vector<DataRun> runs;
    // Runs are copied out through the list's own cursor. A null list gives an empty vector.
    for (DataRun* r = list ? list->GetFirstRun() : nullptr; r; r = list->GetNextRun()) runs.push_back(*r);
    return runs;
}

// A fixture volume with its $MFT runs, read record by record.
struct Volume {
    // Reads the boot sector and $MFT runs from the image. The record count is the size of the
    // matching .mft fixture divided by 1024.
    explicit Volume(const std::string& name) : device(Fixture(name + ".img"))
    {
        EXPECT_TRUE(ReadNtfsBootSectorAt(&device, 0, boot));
        spc = GetNtfsSectorsPerCluster(boot);
        EXPECT_TRUE(LoadMftRuns(boot, 0, &device, holder, spc));
        records = Fixture(name + ".mft").size() / 1024;
    }
    ~Volume()
    {
        // The infos are owned by the Volume and freed only here. Pointers returned by Collect stay
        // valid until then.
        for (CCommonFileRecordInfo* info : infos) delete info;
    }
    int64_t Sector(uint64_t n) const { return MftRecordSector(n, spc, 0, holder.Runs(), 2); }
    std::vector<uint8_t> Record(uint64_t n)
    {
        // Returns the record exactly as stored, still protected, from the image's bytes at its
        // first sector × 512.
        const uint64_t at = uint64_t(Sector(n)) * 512;
        return std::vector<uint8_t>(device.bytes.begin() + at, device.bytes.begin() + at + 1024);
    }
    // Collects record n (from `bytes`, or as the volume holds it); the new
    // info or null.
    CCommonFileRecordInfo* Collect(uint64_t n, std::vector<uint8_t>* bytes = nullptr)
    {
        // The volume's own copy is read even when `bytes` is given, but it is only used when
        // `bytes` is null.
        std::vector<uint8_t> own = Record(n);
        std::vector<uint8_t>& r = bytes ? *bytes : own;
        const size_t before = infos.size();
        CollectNtfsRecordInfo(r.data(), uint32_t(r.size()), uint64_t(Sector(n)), n, spc, 0, &device, holder.Runs(),
                              2, infos);
        // Collection appends at most one info here. Comparing the list size before and after tells
        // whether this record produced one.
        return infos.size() > before ? infos.back() : nullptr;
    }
    MemoryDevice device;
    NtfsBootSector boot;
    NtfsMftRecordHolder holder;
    uint32_t spc = 0;
    uint64_t records = 0;
    NtfsRecordInfoList infos;
};

void CompareEveryRecord(const std::string& volume, const std::string& istatFile)
{
    Volume v(volume);
    const std::map<uint64_t, IstatRecord> oracle = ReadIstatRecords(istatFile);
    const std::map<uint64_t, std::set<std::string>> fls = ReadFlsNames(volume + ".fls");
    int files = 0, deleted = 0, folders = 0, fragmented = 0, resident = 0;
    // Each record number in the $MFT fixture is collected from a private copy and checked against
    // istat and fls.
    for (uint64_t n = 0; n < v.records; ++n) {
        SCOPED_TRACE(volume + " record " + std::to_string(n));
        const std::vector<uint8_t> original = v.Record(n);
        std::vector<uint8_t> bytes = original;
        CCommonFileRecordInfo* info = v.Collect(n, &bytes);
        // The caller's buffer must be left as it was, protection included, even though the call
        // receives a writable pointer.
        EXPECT_EQ(original, bytes) << "the record comes back unchanged";
        const auto found = oracle.find(n);
        const IstatRecord none;
        const IstatRecord& e = found == oracle.end() ? none : found->second;
        // A record counts as system only if its first name is a metadata name and both hidden and
        // system (0x06) are set.
        const bool system = !e.names.empty() && IsSystemName(e.names[0].name) &&
                            (AttributesFromIstat(e.stdFlags) & 0x06) == 0x06;
        // An info is expected exactly for records istat shows as present, that are not extension
        // records and not system records.
        EXPECT_EQ(e.present && !e.extension && !system, info != nullptr);
        if (!info) continue;
        EXPECT_EQ(int64_t(n), info->RecordNumber());
        EXPECT_EQ(uint64_t(v.Sector(n)), info->Position());
        CNTFSFileProperties* p = info->Properties();
        EXPECT_EQ(!e.names.empty(), p != nullptr);
        if (!p) continue;

        const std::string name = Narrow(p->GetName());
        // The chosen name must be one of the names fls lists for this record number.
        EXPECT_EQ(1u, fls.count(n) ? fls.at(n).count(name) : 0) << name;
        const IstatName* chosen = nullptr;
        for (const IstatName& candidate : e.names)
            if (candidate.name == name) chosen = &candidate;
        ASSERT_NE(nullptr, chosen) << name;
        EXPECT_EQ(int64_t(chosen->parent), info->Parent());
        // Bit 0 of the state is set exactly for unallocated (deleted) records.
        EXPECT_EQ(e.allocated ? 0 : 1, p->GetState() & 1);
        EXPECT_EQ(uint64_t(v.Sector(n)), p->GetRecordSector());
        EXPECT_EQ(info->IsDirectory(), chosen->directory);

        FILETIME t;
        // Times come from $STANDARD_INFORMATION when the record has it, otherwise from the chosen
        // name. The order is creation, modification, then access.
        const std::string* times = e.hasStdInfo ? e.stdTimes : chosen->times;
        EXPECT_EQ(times[0], IstatTime(*p->GetCreationTime(&t)));
        EXPECT_EQ(times[1], IstatTime(*p->GetLastWriteTime(&t)));
        EXPECT_EQ(times[2], IstatTime(*p->GetLastAccessTime(&t)));

        uint16_t attributes = AttributesFromIstat(e.stdFlags);
        if (chosen->directory) attributes |= 0x10;
        // Compressed adds 0x800 only without encryption. A file both compressed and encrypted
        // shows just 0x40.
        if (e.dataCompressed && !e.dataEncrypted) attributes |= 0x800;
        if (e.dataEncrypted) attributes |= 0x40;
        EXPECT_EQ(attributes, p->GetAttributes());

        IDataRunList* list = p->GetDataRunList();
        if (!e.hasData) {
            EXPECT_EQ(nullptr, list);
            EXPECT_EQ(chosen->size, p->GetSize());
        } else if (e.dataResident) {
            ASSERT_NE(nullptr, list);
            EXPECT_EQ(1, list->IsResident());
            // A resident list holds a single run: the record's own sector with a count of 1.
            EXPECT_EQ((std::vector<DataRun>{{v.Sector(n), 1}}), RunsOf(list));
            EXPECT_EQ(e.dataSize, p->GetSize());
            ++resident;
        } else {
            EXPECT_EQ(e.runs.empty(), list == nullptr);
            if (list) {
                EXPECT_EQ(0, list->IsResident());
            }
            // The runs are cut to the data size, at spc × 512 bytes per cluster, before they are
            // compared with istat's runs.
            EXPECT_EQ(e.runs, CutRunsToSize(RunsOf(list), e.dataSize, v.spc * 512ull));
            // The larger of the name's size and the first extent's data size.
            EXPECT_EQ(std::max(chosen->size, e.dataSize), p->GetSize());
            if (e.runs.size() >= 3) ++fragmented;
        }
        ++files;
        if (!e.allocated) ++deleted;
        if (chosen->directory) ++folders;
    }
    EXPECT_GE(files, 12);
    EXPECT_GE(fragmented, 2);
    // The counts of resident, deleted and folder records are checked only on the rich volume.
    if (volume == "ntfs-rich") {
        EXPECT_GE(resident, 5);
        EXPECT_GE(deleted, 3);
        EXPECT_GE(folders, 4);
    }
}

TEST(NtfsRecordInfo, EveryRecordOfTheRichVolumeAsIstatAndFlsReportIt)
{
    CompareEveryRecord("ntfs-rich", "ntfs-rich.istat");
}

TEST(NtfsRecordInfo, EveryRecordOfTheFragmentedVolumeAsIstatAndFlsReportIt)
{
    CompareEveryRecord("ntfs-frag", "ntfs-frag.records");
}

TEST(NtfsRecordInfo, AttributeListFileTakesItsValuesFromExtensionRecords)
{
    Volume v("ntfs-rich");
    const std::vector<uint8_t> mft = Fixture("ntfs-rich.mft");
    // The record named streams.txt is an extension record. Its base record is the one under test.
    const int64_t base = BaseRecordOf(mft, FindRecordNamed(mft, "streams.txt"));
    ASSERT_GE(base, 0);
    const IstatRecord e = ReadIstatRecords("ntfs-rich.istat")[uint64_t(base)];
    ASSERT_TRUE(e.hasAttributeList);
    std::vector<uint8_t> record = v.Record(uint64_t(base));
    NtfsRecordView view;
    ASSERT_TRUE(view.Open(record.data(), 1024, true));
    // The base record carries no $FILE_NAME, but it has a non-resident $ATTRIBUTE_LIST.
    EXPECT_EQ(nullptr, view.FindAttribute(0x30, 0)) << "its name lies in an extension record";
    const uint8_t* list = view.FindAttribute(0x20, 0);
    ASSERT_NE(nullptr, list);
    EXPECT_FALSE(IsResidentAttribute(list));
    view.Close();

    // The list names each record once; the base record is left out once located.
    std::unique_ptr<NtfsExtensionList> parsed(ParseNtfsAttributeList(record.data(), 1024, 0, v.spc, &v.device));
    ASSERT_TRUE(parsed);
    std::set<uint64_t> named(e.listEntries.begin(), e.listEntries.end());
    std::set<uint64_t> got;
    for (const NtfsExtensionEntry& x : parsed->entries) {
        EXPECT_EQ(-1, x.sector);
        got.insert(x.recordNumber);
    }
    EXPECT_EQ(named, got);
    EXPECT_EQ(named.size(), parsed->entries.size());
    std::unique_ptr<NtfsExtensionList> built(
        BuildNtfsExtensionList(record.data(), 1024, v.Sector(uint64_t(base)), v.spc, 0, &v.device, v.holder.Runs(), 2));
    ASSERT_TRUE(built);
    EXPECT_EQ(named.size() - 1, built->entries.size());
    for (const NtfsExtensionEntry& x : built->entries) EXPECT_EQ(v.Sector(x.recordNumber), x.sector);

    // Across the records: the unnamed $DATA first (resident, in the base),
    // then the 40 streams wherever they lie.
    NtfsFileRecordReader reader(record.data(), 1024, v.Sector(uint64_t(base)), &v.device, built.get());
    ASSERT_TRUE(reader.IsOpen());
    std::set<int64_t> holders;
    uint32_t streams = 0;
    // Indexes of type 0x80 are walked across all records until the first null. Each hit reports
    // the sector of the record that holds it.
    for (uint32_t i = 0;; ++i) {
        uint32_t offset = 0;
        int64_t sector = -1;
        const uint8_t* a = reader.FindAttributeAnywhere(0x80, i, &offset, &sector);
        if (!a) break;
        holders.insert(sector);
        if (IsNamedAttribute(a)) ++streams;
    }
    EXPECT_EQ(40u, streams);
    EXPECT_GE(holders.size(), 3u);
    int64_t nameSector = -1;
    ASSERT_NE(nullptr, reader.FindAttributeAnywhere(0x30, 0, nullptr, &nameSector));
    // The name found across records lies in an extension record, not at the base record's sector.
    EXPECT_NE(v.Sector(uint64_t(base)), nameSector);

    CCommonFileRecordInfo* info = v.Collect(uint64_t(base));
    ASSERT_NE(nullptr, info);
    ASSERT_NE(nullptr, info->Properties());
    EXPECT_EQ("streams.txt", Narrow(info->Properties()->GetName()));
    EXPECT_EQ(e.names[0].parent, uint64_t(info->Parent())) << "from the name in the extension record";
    EXPECT_NE(nullptr, info->Properties()->GetExtensionList());
}

// An extension record that another file took over is not read as this
// file's: its base reference names the other file.
TEST(NtfsRecordInfo, ExtensionRecordOfAnotherFileIsRefused)
{
    Volume v("ntfs-rich");
    const std::vector<uint8_t> mft = Fixture("ntfs-rich.mft");
    const int64_t base = BaseRecordOf(mft, FindRecordNamed(mft, "streams.txt"));
    const std::vector<uint8_t> record = v.Record(uint64_t(base));
    std::unique_ptr<NtfsExtensionList> list(BuildNtfsExtensionList(
        std::vector<uint8_t>(record).data(), 1024, v.Sector(uint64_t(base)), v.spc, 0, &v.device, v.holder.Runs(), 2));
    ASSERT_TRUE(list);
    // The extension record that holds the name, given another base.
    int64_t nameRecord = -1;
    // Each extension record is opened, and the last one found holding a $FILE_NAME is taken.
    for (const NtfsExtensionEntry& x : list->entries) {
        std::vector<uint8_t> r = v.Record(x.recordNumber);
        NtfsRecordView view;
        if (view.Open(r.data(), 1024, false) && view.FindAttribute(0x30, 0)) nameRecord = int64_t(x.recordNumber);
    }
    ASSERT_GE(nameRecord, 0);
    const uint64_t at = uint64_t(v.Sector(uint64_t(nameRecord))) * 512;
    // Offset 32 of a FILE record holds the base record reference. Writing base + 1 into the image
    // makes the name's record belong to another file, and the next Collect reads it from there.
    Put<uint32_t>(v.device.bytes, at + 32, uint32_t(base + 1));

    CCommonFileRecordInfo* info = v.Collect(uint64_t(base));
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(nullptr, info->Properties()) << "no name is left for it";
}

// The attribute list's sizes and runs come from disk: a list claiming 4 GiB
// is read only as far as its runs go, a sparse run reads nothing (never the
// sectors before the volume), and an entry counts only when its 26-byte
// header lies inside the list's length.
TEST(NtfsRecordInfo, AttributeListSizesAndRunsFromDiskAreBounded)
{
    Volume v("ntfs-rich");
    const std::vector<uint8_t> mft = Fixture("ntfs-rich.mft");
    const int64_t base = BaseRecordOf(mft, FindRecordNamed(mft, "streams.txt"));
    ASSERT_GE(base, 0);
    const std::vector<uint8_t> original = v.Record(uint64_t(base));
    std::vector<uint8_t> plain = original;
    ASSERT_TRUE(UnprotectRecord(plain));
    // Offset of the $ATTRIBUTE_LIST (0x20) in the unprotected record; 0 means none was found.
    const size_t at = AttributeAt(plain, 0x20);
    ASSERT_NE(0u, at);
    ASSERT_EQ(1, plain[at + 8]) << "non-resident";
    // The pairs start at the mapping-pairs offset stored at +32. The list's length is read from
    // +56, the initialized size.
    const size_t pairs = at + Get<uint16_t>(plain, at + 32);
    const uint64_t length = Get<uint64_t>(plain, at + 56);
    // The list's bytes, where its first run lies (it fits in one cluster here).
    NtfsRunList runs;
    // The pair bytes available run from their start to the attribute's end: its length at +4 minus
    // the pairs' offset.
    ASSERT_TRUE(ReadRunsFromMappingPairs(runs, &plain[pairs], Get<uint32_t>(plain, at + 4) - (pairs - at)));
    ASSERT_GE(runs.Runs().size(), 1u);
    ASSERT_LE(length, uint64_t(v.spc) * 512 * runs.Runs()[0].length);
    // Points straight into the image at the first run's LCN × spc × 512, where the list's bytes
    // lie.
    const uint8_t* list = &v.device.bytes[uint64_t(runs.Runs()[0].lcn) * v.spc * 512];
    // Bytes 4–5 of an attribute list entry hold its length, so firstEntry is where the second
    // entry begins.
    const uint16_t firstEntry = uint16_t(list[4] | list[5] << 8);
    ASSERT_GE(firstEntry, 26);

    // Each edit applies to an unprotected copy of the record, which is then protected. Only this
    // copy is parsed; the list itself is still read from the image, with read calls cleared first.
    auto Parse = [&](void (*edit)(std::vector<uint8_t>&, size_t, size_t, uint16_t)) {
        std::vector<uint8_t> r = plain;
        edit(r, at, pairs, firstEntry);
        ProtectRecord(r);
        v.device.ClearCalls();
        std::set<uint64_t> got;
        std::unique_ptr<NtfsExtensionList> parsed(ParseNtfsAttributeList(r.data(), 1024, 0, v.spc, &v.device));
        if (parsed)
            for (const NtfsExtensionEntry& x : parsed->entries) got.insert(x.recordNumber);
        return got;
    };
    const std::set<uint64_t> all = Parse([](std::vector<uint8_t>&, size_t, size_t, uint16_t) {});
    ASSERT_GE(all.size(), 3u);

    // Allocated and initialized sizes of almost 4 GiB: the runs' clusters.
    EXPECT_EQ(all, Parse([](std::vector<uint8_t>& r, size_t a, size_t, uint16_t) {
        // Sets the allocated (+40) and initialized (+56) sizes to 0xFFFFFE00. The entries found
        // must still equal the unedited set.
        Put<uint64_t>(r, a + 40, 0xFFFFFE00u);
        Put<uint64_t>(r, a + 56, 0xFFFFFE00u);
    }));
    uint64_t sectors = 0;
    for (const ReadCall& c : v.device.Calls()) sectors += c.count;
    // The sectors read must total the runs' clusters × spc, whatever sizes the attribute claims.
    EXPECT_EQ(runs.TotalClusters() * v.spc, sectors) << "the runs' sectors, no more";

    // The list's run made sparse: nothing is read, nothing listed.
    EXPECT_TRUE(Parse([](std::vector<uint8_t>& r, size_t, size_t p, uint16_t) {
        // Rewrites the first pair as header 0x01, a length with no offset, which makes a sparse
        // run of the same cluster count (1 if it was 0). The next byte becomes 0 and ends the
        // list.
        const uint8_t clusters = r[p + 1] ? r[p + 1] : 1;
        r[p] = 0x01;
        r[p + 1] = clusters;
        r[p + 2] = 0;
    }).empty());
    EXPECT_TRUE(v.device.Calls().empty());

    // A length that ends 25 bytes into the second entry: the first alone;
    // one more byte and the second entry's record counts too.
    const uint64_t second = Get<uint64_t>(std::vector<uint8_t>(list + firstEntry + 16, list + firstEntry + 24), 0) &
                            0xFFFFFFFFFFFFull;
    EXPECT_EQ(std::set<uint64_t>{uint64_t(base)},
              Parse([](std::vector<uint8_t>& r, size_t a, size_t, uint16_t entry) {
                  // Ending at firstEntry + 25 leaves the second entry's 26-byte header one byte
                  // short, so only the base record is listed. At + 26 the second entry's record is
                  // listed too.
                  Put<uint64_t>(r, a + 56, entry + 25u);
              }));
    EXPECT_EQ((std::set<uint64_t>{uint64_t(base), second}),
              Parse([](std::vector<uint8_t>& r, size_t a, size_t, uint16_t entry) {
                  Put<uint64_t>(r, a + 56, entry + 26u);
              }));
}

// Gives the index-th $FILE_NAME of a record a one-character name in a namespace.
static void SetFileName(std::vector<uint8_t>& r, int index, uint8_t nameSpace, char16_t c)
{
    // For an unnamed resident attribute the value begins 24 bytes in. Inside a $FILE_NAME value,
    // byte 64 is the name length in characters, byte 65 the namespace and 66 the first character.
    // The case names read namespace 1 as Win32 and 2 as DOS.
    const size_t value = AttributeAt(r, 0x30, index) + 24;
    r[value + 64] = 1;
    r[value + 65] = nameSpace;
    Put<uint16_t>(r, value + 66, uint16_t(c));
}

// Records of the rich volume changed to show one rule each.
TEST(NtfsRecordInfo, Rules)
{
    // Each case edits an unprotected copy of one file's record. The record must still pass
    // validation once protected, and the check gets the collected info and its properties.
    struct Case {
        const char* what;
        const char* file;
        void (*edit)(std::vector<uint8_t>& r);
        void (*check)(CCommonFileRecordInfo* info, CNTFSFileProperties* p);
    } cases[] = {
        // ntfs-3g orders the two names by their times, so each case names
        // both itself: one character each, in the namespaces it tests.
        {"DOS name first, Win32 second: the Win32 name", "Holiday photo.jpg",
         [](std::vector<uint8_t>& r) {
             SetFileName(r, 0, 2, u'A');
             SetFileName(r, 1, 1, u'B');
         },
         [](CCommonFileRecordInfo*, CNTFSFileProperties* p) { EXPECT_EQ("B", Narrow(p->GetName())); }},
        {"Win32 name first, DOS second: the first", "Holiday photo.jpg",
         [](std::vector<uint8_t>& r) {
             SetFileName(r, 0, 1, u'A');
             SetFileName(r, 1, 2, u'B');
         },
         [](CCommonFileRecordInfo*, CNTFSFileProperties* p) { EXPECT_EQ("A", Narrow(p->GetName())); }},
        {"parent 3 kept as the properties' parent", "hidden.txt",
         [](std::vector<uint8_t>& r) { Put<uint32_t>(r, AttributeAt(r, 0x30) + 24, 3); },
         [](CCommonFileRecordInfo* info, CNTFSFileProperties*) { EXPECT_EQ(3, info->Parent()); }},
        {"resident value length over the name's size", "hidden.txt",
         [](std::vector<uint8_t>& r) { Put<uint64_t>(r, AttributeAt(r, 0x30) + 24 + 48, 4096); },
         [](CCommonFileRecordInfo*, CNTFSFileProperties* p) { EXPECT_EQ(17u, p->GetSize()); }},
        {"compressed and encrypted shows encrypted only", "log.txt",
         [](std::vector<uint8_t>& r) { Put<uint16_t>(r, AttributeAt(r, 0x80) + 12, 0x4001); },
         [](CCommonFileRecordInfo*, CNTFSFileProperties* p) { EXPECT_EQ(0x40, p->GetAttributes() & 0x840); }},
        {"no $STANDARD_INFORMATION: the name's times", "hidden.txt",
         [](std::vector<uint8_t>& r) {
             // Offset 8 of the name's value is its creation time. With $STANDARD_INFORMATION
             // (0x10) removed, that time must be used, and bits 0x27 stay clear.
             Put<uint64_t>(r, AttributeAt(r, 0x30) + 24 + 8, 0x01D0000000000001ull);
             RemoveAttribute(r, AttributeAt(r, 0x10));
         },
         [](CCommonFileRecordInfo*, CNTFSFileProperties* p) {
             FILETIME t;
             EXPECT_EQ(0x01D0000000000001ull, FileTimeToU64(*p->GetCreationTime(&t)));
             EXPECT_EQ(0, p->GetAttributes() & 0x27) << "no attribute bits without it";
         }},
        {"no name at all: no properties", "hidden.txt",
         [](std::vector<uint8_t>& r) { RemoveAttribute(r, AttributeAt(r, 0x30)); },
         [](CCommonFileRecordInfo* info, CNTFSFileProperties* p) {
             EXPECT_EQ(nullptr, p);
             EXPECT_EQ(-1, info->Parent());
         }},
        {"a name of length 0: no properties", "hidden.txt",
         [](std::vector<uint8_t>& r) { r[AttributeAt(r, 0x30) + 24 + 64] = 0; },
         [](CCommonFileRecordInfo*, CNTFSFileProperties* p) { EXPECT_EQ(nullptr, p); }},
        {"two extents, the later one first: ordered by VCN, the gap sparse", "fragA.bin",
         [](std::vector<uint8_t>& r) {
             // A copy of $DATA is given lowest VCN 100 (+16), highest VCN 111 (+24) and data size
             // 1 (+48), and inserted before the original. The result is the original 6 runs for
             // VCN 0–11, one sparse run of 88 clusters for VCN 12–99, then the same 6 runs again.
             // The size stays 49152 (12 × 4096), not the copy's 1.
             const size_t d = AttributeAt(r, 0x80);
             std::vector<uint8_t> later(r.begin() + d, r.begin() + d + Get<uint32_t>(r, d + 4));
             Put<uint64_t>(later, 16, 100);
             Put<uint64_t>(later, 24, 111);
             Put<uint64_t>(later, 48, 1);  // only the first extent's data size counts
             EXPECT_TRUE(InsertAttribute(r, d, later));
         },
         [](CCommonFileRecordInfo*, CNTFSFileProperties* p) {
             const std::vector<DataRun> runs = RunsOf(p->GetDataRunList());
             ASSERT_EQ(13u, runs.size());
             uint64_t clusters = 0;
             for (size_t i = 0; i < 6; ++i) clusters += runs[i].count;
             EXPECT_EQ(12u, clusters);
             EXPECT_EQ((DataRun{-1, 88}), runs[6]);
             for (size_t i = 0; i < 6; ++i) EXPECT_EQ(runs[i], runs[7 + i]);
             EXPECT_EQ(49152u, p->GetSize());
         }},
        {"an extent that repeats clusters already covered adds nothing", "fragA.bin",
         [](std::vector<uint8_t>& r) {
             const size_t d = AttributeAt(r, 0x80);
             // An identical extent covers VCNs already mapped, so the list keeps its 6 runs.
             std::vector<uint8_t> again(r.begin() + d, r.begin() + d + Get<uint32_t>(r, d + 4));
             EXPECT_TRUE(InsertAttribute(r, d, again));
         },
         [](CCommonFileRecordInfo*, CNTFSFileProperties* p) {
             EXPECT_EQ(6u, RunsOf(p->GetDataRunList()).size());
         }},
        {"a deleted file", "lost-note.txt", [](std::vector<uint8_t>&) {},
         [](CCommonFileRecordInfo*, CNTFSFileProperties* p) { EXPECT_EQ(1, p->GetState()); }},
    };
    Volume v("ntfs-rich");
    const std::vector<uint8_t> mft = Fixture("ntfs-rich.mft");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t n = FindRecordNamed(mft, c.file);
        ASSERT_GE(n, 0);
        std::vector<uint8_t> r = v.Record(uint64_t(n));
        ASSERT_TRUE(UnprotectRecord(r));
        c.edit(r);
        ProtectRecord(r);
        ASSERT_EQ(1, IsValidNtfsFileRecord(r.data(), 1024));
        CCommonFileRecordInfo* info = v.Collect(uint64_t(n), &r);
        ASSERT_NE(nullptr, info);
        c.check(info, info->Properties());
    }
}

TEST(NtfsRecordInfo, LongestNameKeepsEveryCharacter)
{
    Volume v("ntfs-rich");
    const std::vector<uint8_t> mft = Fixture("ntfs-rich.mft");
    std::string name = "long-name-";
    while (name.size() < 255) name += char('0' + name.size() % 10);
    const int64_t n = FindRecordNamed(mft, name);
    ASSERT_GE(n, 0);
    CCommonFileRecordInfo* info = v.Collect(uint64_t(n));
    ASSERT_NE(nullptr, info);
    ASSERT_NE(nullptr, info->Properties());
    EXPECT_EQ(255, info->Properties()->GetNameLength());
    EXPECT_EQ(name, Narrow(info->Properties()->GetName()));
}

TEST(NtfsRecordInfo, SizeFromRunsOnlyWhenNegative)
{
    CNTFSFileProperties p;
    // Only a size whose signed value is negative is replaced, and only from a non-resident list. A
    // size of 0 stays, and -5 stays while there is no list.
    FixNtfsSizeFromRuns(&p, 8);
    EXPECT_EQ(0u, p.GetSize());
    p.SetSize(uint64_t(-5));
    FixNtfsSizeFromRuns(&p, 8);
    EXPECT_EQ(uint64_t(-5), p.GetSize()) << "no run list";
    CNoneResidentNTFSDataRunList* runs = new CNoneResidentNTFSDataRunList;
    runs->AppendRun(10, 3);
    runs->AppendRun(-1, 2);
    p.SetDataRunList(runs);
    FixNtfsSizeFromRuns(&p, 8);
    // Runs of 3 and 2 clusters, the sparse one included, give 5 × 8 × 512 = 20480 bytes.
    EXPECT_EQ(5u * 8 * 512, p.GetSize());
    p.SetSize(100);
    FixNtfsSizeFromRuns(&p, 8);
    EXPECT_EQ(100u, p.GetSize());
    CNTFSFileProperties resident;
    resident.SetSize(uint64_t(-1));
    CResidentNTFSDataRunList* one = new CResidentNTFSDataRunList;
    one->SetLocation(4000, 1, 200);
    resident.SetDataRunList(one);
    FixNtfsSizeFromRuns(&resident, 8);
    // A resident list leaves even a negative size unchanged.
    EXPECT_EQ(uint64_t(-1), resident.GetSize());

    // SetTag returns the previous tag: first 0, then 7.
    EXPECT_EQ(0, p.SetTag(7));
    EXPECT_EQ(7, p.SetTag(9));
    EXPECT_EQ(9u, p.GetTag());
    EXPECT_EQ(0xFFu, p.GetValidMask());
}

}  // namespace
