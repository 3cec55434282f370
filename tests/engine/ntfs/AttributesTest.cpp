// Attribute values, mapping pairs, run lists, the $DATA runs of a record,
// the cluster-size estimate and the parent named by an $INDEX_ROOT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ntfs/NtfsAttributes.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "platform/ByteOrder.h"
#include "tests/engine/model/RunListCompare.h"
#include "tests/engine/ntfs/NtfsTestSupport.h"

// NtfsRun lives in the global namespace: these are found by argument lookup.
static bool operator==(const NtfsRun& a, const NtfsRun& b)
{
    // All three fields are compared, so EXPECT_EQ on vectors of runs reports any difference.
    return a.lcn == b.lcn && a.vcn == b.vcn && a.length == b.length;
}
static std::ostream& operator<<(std::ostream& os, const NtfsRun& r)
{
    // Printing the runs lets a failing EXPECT_EQ show both lists readably.
    return os << "{lcn " << r.lcn << ", vcn " << r.vcn << ", " << r.length << "}";
}

namespace {

using namespace ntfstest;

// A failed decode yields the run {-99, 0, 0}, so a case that should decode shows up as a mismatch
// instead of an empty list.
std::vector<NtfsRun> Decoded(const std::vector<uint8_t>& pairs)
{
    NtfsRunList runs;
    if (!ReadRunsFromMappingPairs(runs, pairs.data(), pairs.size())) return {{-99, 0, 0}};
    return runs.Runs();
}

// In each header byte, the low nibble gives the size of the length field and the high nibble the
// size of the signed offset field. {0x21, 0x10, 0x00, 0x01} is length 16 at offset 0x0100, giving
// the run {256, 0, 16}. The cases show this decoder refusing 5-byte lengths, offsets of 5 or 8
// bytes, and zero lengths.
TEST(NtfsMappingPairs, CheckAndDecode)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> pairs;
        bool sound;
        std::vector<NtfsRun> runs;
    } cases[] = {
        {"one run", {0x21, 0x10, 0x00, 0x01, 0x00}, true, {{256, 0, 16}}},
        {"no room for the end", {0x21, 0x10, 0x00, 0x01}, false, {}},
        {"only the end", {0x00}, true, {}},
        {"nothing at all", {}, false, {}},
        {"length of 5 bytes", {0x05, 1, 0, 0, 0, 0, 0x00}, false, {}},
        {"offset of 5 bytes", {0x51, 1, 1, 0, 0, 0, 0, 0x00}, false, {}},
        {"header 0x81", {0x81, 1, 0, 0, 0, 0, 0, 0, 0, 0x00}, false, {}},
        {"a length of 0", {0x11, 0x00, 0x10, 0x00}, false, {}},
        {"3-byte offset 0x800000 is negative",
         {0x41, 1, 0x00, 0x00, 0x00, 0x01, 0x31, 1, 0x00, 0x00, 0x80, 0x00},
         true,
         {{0x1000000, 0, 1}, {0x1000000 - 8388608, 1, 1}}},
        {"3-byte offset 0x7FFFFF is positive", {0x31, 2, 0xFF, 0xFF, 0x7F, 0x00}, true, {{8388607, 0, 2}}},
        {"sparse run keeps the running cluster",
         {0x21, 0x10, 0x00, 0x01, 0x01, 0x08, 0x11, 0x04, 0x10, 0x00},
         true,
         {{256, 0, 16}, {-1, 16, 8}, {272, 24, 4}}},
        {"a run before cluster 0", {0x11, 0x08, 0x10, 0x11, 0x04, 0xE0, 0x00}, false, {}},
        {"a run at cluster 0 after going back", {0x11, 0x08, 0x10, 0x11, 0x04, 0xF0, 0x00}, true, {{16, 0, 8}, {0, 8, 4}}},
    };
    // Sound cases must also decode to the listed runs. Unsound ones must make both readers fail
    // and leave the list empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.sound, CheckNtfsMappingPairs(c.pairs.data(), c.pairs.size()));
        if (c.sound) {
            EXPECT_EQ(c.runs, Decoded(c.pairs));
        } else {
            NtfsRunList runs;
            // The list is preloaded so the test sees a failed read clear it, rather than leave the
            // old or partial runs behind.
            runs.Append(NtfsRun{1, 2, 3});
            EXPECT_FALSE(ReadRunsFromMappingPairs(runs, c.pairs.data(), c.pairs.size()));
            EXPECT_TRUE(runs.IsEmpty());
            EXPECT_FALSE(AppendRunsAtVcn(runs, c.pairs.data(), c.pairs.size(), 10));
            EXPECT_TRUE(runs.IsEmpty());
        }
    }
    // Sums read only inside the array, also without an end.
    const std::vector<uint8_t> open = {0x21, 0x10, 0x00, 0x01, 0x11, 0x04, 0x10};
    // With no terminator, the sum still reads only inside the given size: 16 + 4 = 20 over 7
    // bytes, and only the first run's 16 over 5 bytes.
    EXPECT_EQ(20u, SumNtfsMappingPairLengths(open.data(), open.size()));
    EXPECT_EQ(16u, SumNtfsMappingPairLengths(open.data(), 5));
    EXPECT_EQ(0u, SumNtfsMappingPairLengths(nullptr, 5));

    NtfsRunList shifted;
    const std::vector<uint8_t> one = {0x21, 0x10, 0x00, 0x01, 0x00};
    // AppendRunsAtVcn numbers runs from the VCN it is given and appends without sorting, so the
    // VCN 100 run stays first until SortByVcn.
    ASSERT_TRUE(AppendRunsAtVcn(shifted, one.data(), one.size(), 100));
    ASSERT_TRUE(AppendRunsAtVcn(shifted, one.data(), one.size(), 0));
    EXPECT_EQ((std::vector<NtfsRun>{{256, 100, 16}, {256, 0, 16}}), shifted.Runs());
    shifted.SortByVcn();
    EXPECT_EQ((std::vector<NtfsRun>{{256, 0, 16}, {256, 100, 16}}), shifted.Runs());
}

TEST(NtfsRunList, Lookups)
{
    NtfsRunList runs;
    // An empty list answers -1 or false to every lookup.
    EXPECT_EQ(-1, runs.LcnToVcn(5));
    EXPECT_EQ(-1, runs.FirstLcn());
    EXPECT_FALSE(runs.ContainsLcn(0));
    runs.Append(NtfsRun{100, 0, 10});
    runs.Append(NtfsRun{-1, 10, 5});
    runs.Append(NtfsRun{40, 15, 2});
    EXPECT_EQ(100, runs.FirstLcn());
    // VCN 9 lies in the first run, so the answer is 100 + 9 = 109.
    EXPECT_EQ(109, runs.VcnToLcn(9));
    EXPECT_EQ(-1, runs.VcnToLcn(12)) << "sparse";
    // VCN 16 falls one cluster into the run that starts at VCN 15 and LCN 40, so the answer is 41.
    EXPECT_EQ(41, runs.VcnToLcn(16));
    EXPECT_EQ(-1, runs.VcnToLcn(17)) << "just past the last run";
    EXPECT_EQ(-1, runs.VcnToLcn(UINT64_MAX));
    EXPECT_EQ(16, runs.LcnToVcn(41));
    EXPECT_EQ(3, runs.LcnToVcn(103));
    EXPECT_EQ(-1, runs.LcnToVcn(110));
    // The -1 used to mark sparse runs is never matched as a real LCN.
    EXPECT_EQ(-1, runs.LcnToVcn(-1)) << "a sparse run holds no cluster";
    EXPECT_TRUE(runs.ContainsLcn(40));
    // The total of 10 + 5 + 2 = 17 includes the 5 sparse clusters.
    EXPECT_EQ(17u, runs.TotalClusters());

    NtfsRunList copy;
    runs.CopyRunsTo(copy);
    EXPECT_TRUE(copy.EqualRuns(runs));
    // Runs() gives writable access, and changing a single length is enough to make EqualRuns
    // false.
    copy.Runs()[2].length = 3;
    EXPECT_FALSE(copy.EqualRuns(runs));
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());

    // Stable by VCN; VCNs are unsigned.
    NtfsRunList order;
    order.Append(NtfsRun{1, 8, 1});
    // A VCN of 2^63 must sort last because VCNs are unsigned, and the stable sort keeps {1, 8}
    // ahead of {4, 8}.
    order.Append(NtfsRun{2, uint64_t(1) << 63, 1});
    order.Append(NtfsRun{3, 0, 1});
    order.Append(NtfsRun{4, 8, 1});
    order.SortByVcn();
    EXPECT_EQ((std::vector<NtfsRun>{{3, 0, 1}, {1, 8, 1}, {4, 8, 1}, {2, uint64_t(1) << 63, 1}}), order.Runs());
}

// The unprotected record of a rich-volume file, and where its attribute is.
struct Edited {
    // The constructor loads the rich MFT, finds the record by name and removes its sector
    // protection, so tests can edit fields at plain offsets.
    explicit Edited(const std::string& name)
    {
        const std::vector<uint8_t> mft = Fixture("ntfs-rich.mft");
        number = FindRecordNamed(mft, name);
        record = MftRecord(mft, uint64_t(number));
        EXPECT_TRUE(UnprotectRecord(record)) << name;
    }
    // The on-disk form, as a view.
    bool Open(NtfsRecordView& view)
    {
        // Each Open protects a fresh copy of the edited record, so the view always sees the
        // on-disk form of the latest edits.
        disk = record;
        ProtectRecord(disk);
        return view.Open(disk.data(), uint32_t(disk.size()), false);
    }
    int64_t number = -1;
    std::vector<uint8_t> record, disk;
};

TEST(NtfsDataRuns, TotalsAreComparedUnlessCompressed)
{
    Edited file("Holiday photo.jpg");  // 30,000 bytes in 8 clusters
    const size_t data = AttributeAt(file.record, 0x80);
    {
        NtfsRecordView view;
        ASSERT_TRUE(file.Open(view));
        NtfsRunList runs;
        int64_t size = 0;
        // Passing true compares the claimed cluster totals with the runs.
        ASSERT_TRUE(CollectNtfsDataRuns(view, runs, true, &size));
        EXPECT_EQ(30000, size);
        EXPECT_EQ(8u, runs.TotalClusters());
        uint8_t spc = 0;
        // The estimate of 8 sectors per cluster means 4096-byte clusters.
        ASSERT_TRUE(NtfsClusterSizeFromRuns(view, spc));
        EXPECT_EQ(8, spc);
    }
    // Offset 24 of the attribute is its last VCN. A value of 15 claims 16 clusters while the pairs
    // hold 8, so the strict collection fails, the loose one passes, and the estimate fails and
    // clears spc.
    Put<uint64_t>(file.record, data + 24, 15);  // last VCN 15: 16 clusters claimed, 8 in the pairs
    {
        NtfsRecordView view;
        ASSERT_TRUE(file.Open(view));
        NtfsRunList runs;
        EXPECT_FALSE(CollectNtfsDataRuns(view, runs, true, nullptr));
        EXPECT_TRUE(CollectNtfsDataRuns(view, runs, false, nullptr));
        uint8_t spc = 1;
        EXPECT_FALSE(NtfsClusterSizeFromRuns(view, spc));
        EXPECT_EQ(0, spc);
    }
    // The flags are at offset 12, and 0x0001 marks the attribute compressed; the strict total
    // check is then skipped.
    Put<uint16_t>(file.record, data + 12, 0x0001);  // compressed
    {
        NtfsRecordView view;
        ASSERT_TRUE(file.Open(view));
        NtfsRunList runs;
        EXPECT_TRUE(CollectNtfsDataRuns(view, runs, true, nullptr));
    }
    // A resident $DATA ends the collection with failure.
    Edited resident("hidden.txt");
    NtfsRecordView view;
    ASSERT_TRUE(resident.Open(view));
    NtfsRunList runs;
    EXPECT_FALSE(CollectNtfsDataRuns(view, runs, false, nullptr));
    NtfsRecordView closed;
    // A view that was never opened gives failure as well.
    EXPECT_FALSE(CollectNtfsDataRuns(closed, runs, false, nullptr));
}

TEST(NtfsDataRuns, ClusterSizeEstimate)
{
    struct Case {
        int64_t bytes;
        uint64_t clusters;
        uint8_t spc;
    } cases[] = {
        {1048576, 256, 8}, {1048577, 256, 16}, {512, 1, 1},   {513, 1, 2},      {1536, 1, 4},
        {65536, 1, 128},   {65537, 1, 0},      {0, 10, 0},    {-4096, 1, 0},    {4096, 0, 0},
        {1, 1000000, 1},   {INT64_MAX, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(c.spc, NtfsClusterSizeFor(c.bytes, c.clusters));
    }
}

TEST(NtfsDataRuns, AppendSkipsNamedAndUnsoundAttributes)
{
    Edited file("Holiday photo.jpg");
    NtfsRecordView view;
    ASSERT_TRUE(file.Open(view));
    const uint8_t* a = view.FindAttribute(0x80, 0);
    ASSERT_NE(nullptr, a);
    NtfsRunList runs;
    int64_t size = -5;
    uint64_t vcn = 7;
    // Both outputs are overwritten: size becomes 30000, and vcn becomes 0 in place of the 7 passed
    // in.
    EXPECT_TRUE(AppendAttributeRuns(a, size, vcn, runs));
    EXPECT_EQ(30000, size);
    EXPECT_EQ(0u, vcn);
    EXPECT_EQ(1u, runs.Count());
    EXPECT_EQ(8, NtfsClusterSizeFromAttribute(a));
    EXPECT_EQ(8, AttributeRunClusterTotal(a));

    std::vector<uint8_t> named(a, a + AttributeLength(a));
    // Byte 9 is the name length, so a value of 2 makes this a named attribute, which is skipped.
    named[9] = 2;
    EXPECT_FALSE(AppendAttributeRuns(named.data(), size, vcn, runs));
    std::vector<uint8_t> outside(a, a + AttributeLength(a));
    // Offset 32 holds where the mapping pairs start; 0x300 puts them past the attribute's end, so
    // every reader refuses them and no run is added.
    Put<uint16_t>(outside, 32, 0x300);  // mapping pairs past its end
    EXPECT_FALSE(AppendAttributeRuns(outside.data(), size, vcn, runs));
    EXPECT_EQ(1u, runs.Count());
    EXPECT_EQ(-1, AttributeRunClusterTotal(outside.data()));
    EXPECT_EQ(0u, NtfsClusterSizeFromAttribute(outside.data()));
}

TEST(NtfsAttributeValues, FileNameAndStandardInformation)
{
    const std::map<uint64_t, IstatRecord> oracle = ReadIstatRecords("ntfs-rich.istat");
    Edited file("Holiday photo.jpg");
    const IstatRecord& expected = oracle.at(uint64_t(file.number));
    NtfsRecordView view;
    ASSERT_TRUE(file.Open(view));
    // Type 0x30 is $FILE_NAME; this file carries a DOS name (namespace 2) and a Win32 name
    // (namespace 1).
    ASSERT_EQ(2u, view.CountAttributes(0x30));
    // ntfs-3g orders the two names by their times: either may come first.
    const uint8_t* dos = view.FindAttribute(0x30, 0);
    const uint8_t* win32 = view.FindAttribute(0x30, 1);
    if (FileNameSpace(dos) != 2) std::swap(dos, win32);
    EXPECT_EQ(2, FileNameSpace(dos));
    EXPECT_EQ(1, FileNameSpace(win32));
    wchar_t name[32];
    // The answer is the count of characters copied. A capacity of 6 leaves room for 5 characters
    // plus a terminator.
    EXPECT_EQ(17u, CopyFileNameText(win32, name, 32));
    EXPECT_EQ(std::wstring(L"Holiday photo.jpg"), name);
    EXPECT_EQ(5u, CopyFileNameText(win32, name, 6)) << "cut to the capacity";
    EXPECT_EQ(std::wstring(L"Holid"), name);
    const IstatName* reported = nullptr;
    for (const IstatName& n : expected.names)
        if (n.name == "Holiday photo.jpg") reported = &n;
    ASSERT_NE(nullptr, reported);
    EXPECT_EQ(reported->parent, FileNameParent(win32));
    // Times are compared in the form istat prints them.
    EXPECT_EQ(reported->times[0], IstatTime(FileNameCreationTime(win32)));
    EXPECT_FALSE(IsFileNameDirectory(win32));

    const uint8_t* si = view.FindAttribute(0x10, 0);
    ASSERT_TRUE(IsStdInfoLongEnough(si));
    EXPECT_EQ(expected.stdTimes[0], IstatTime(StdInfoCreationTime(si)));
    EXPECT_EQ(expected.stdTimes[1], IstatTime(StdInfoModificationTime(si)));
    EXPECT_EQ(expected.stdTimes[2], IstatTime(StdInfoAccessTime(si)));
    // 0x20 is the archive attribute.
    EXPECT_EQ(0x20u, StdInfoAttributes(si));

    // Values that reach past their attribute answer nothing.
    std::vector<uint8_t> shortInfo(si, si + 60);
    // Setting the attribute's length field to 60 leaves it too short for the standard information
    // value, so the attributes read as 0.
    Put<uint32_t>(shortInfo, 4, 60);
    EXPECT_FALSE(IsStdInfoLongEnough(shortInfo.data()));
    EXPECT_EQ(0u, StdInfoAttributes(shortInfo.data()));
    std::vector<uint8_t> shortName(win32, win32 + AttributeLength(win32));
    // Byte 88 is taken here as the name's length; 200 characters would run past the attribute, so
    // each reader answers 0 and the output is left empty.
    shortName[88] = 200;
    EXPECT_FALSE(IsFileNameLongEnough(shortName.data()));
    EXPECT_EQ(0u, FileNameLength(shortName.data()));
    EXPECT_EQ(0u, FileNameParent(shortName.data()));
    EXPECT_EQ(0u, CopyFileNameText(shortName.data(), name, 32));
    EXPECT_EQ(0, name[0]);
}

// A folder's index root names the folder itself, or nothing: entries of
// another parent, an empty root, or an entry whose key is not taken (such as
// a compressed file's, whose allocated size is below its size) give -1.
TEST(NtfsIndexRoot, ParentOfEveryFolder)
{
    const std::vector<uint8_t> mft = Fixture("ntfs-rich.mft");
    int named = 0;
    // The fixture's records are 1024 bytes each.
    for (uint64_t n = 0; n < mft.size() / 1024; ++n) {
        std::vector<uint8_t> r = MftRecord(mft, n);
        NtfsRecordView view;
        // Only in-use directory records are checked; any other record is skipped.
        if (!view.Open(r.data(), 1024, false) || !view.IsInUse() || !view.IsDirectoryRecord()) continue;
        const uint8_t* root = view.FindAttribute(0x90, 0);
        ASSERT_NE(nullptr, root);
        EXPECT_TRUE(IndexRootFits(root));
        const int64_t parent = IndexRootParent(root);
        EXPECT_TRUE(parent == -1 || parent == int64_t(n)) << n << " names " << parent;
        if (parent == int64_t(n)) ++named;
    }
    EXPECT_GE(named, 1);
    for (const char* folder : {"Photos", "Packed"}) {
        std::vector<uint8_t> r = MftRecord(mft, uint64_t(FindRecordNamed(mft, folder)));
        NtfsRecordView view;
        ASSERT_TRUE(view.Open(r.data(), 1024, false));
        // "Photos" must name itself, while "Packed" gives -1, the not-taken case described above
        // this test.
        EXPECT_EQ(std::string(folder) == "Photos" ? FindRecordNamed(mft, folder) : -1,
                  IndexRootParent(view.FindAttribute(0x90, 0)))
            << folder;
    }
}

TEST(NtfsIndexRoot, EntriesStayInsideTheValue)
{
    const std::vector<uint8_t> mft = Fixture("ntfs-rich.mft");
    const int64_t folder = FindRecordNamed(mft, "Photos");  // three files, four names
    struct Case {
        const char* what;
        void (*edit)(std::vector<uint8_t>& value);
        // -2 stands for the folder's own record number, which is only known at run time.
        int64_t parent;  // -2: the folder itself
    } cases[] = {
        {"as found", [](std::vector<uint8_t>&) {}, -2},
        {"entries offset far past the value", [](std::vector<uint8_t>& v) { Put<uint32_t>(v, 16, 0x7FFFFFF0); }, -1},
        {"entries length larger than the value", [](std::vector<uint8_t>& v) { Put<uint32_t>(v, 20, 0x10000); }, -1},
        {"entries length below 16", [](std::vector<uint8_t>& v) { Put<uint32_t>(v, 20, 8); }, -1},
        {"first entry of length 0", [](std::vector<uint8_t>& v) { Put<uint16_t>(v, 16 + Get<uint32_t>(v, 16) + 8, 0); }, -1},
        {"second entry names another parent",
         [](std::vector<uint8_t>& v) {
             const size_t e = 16 + Get<uint32_t>(v, 16);
             // The second entry starts at the first entry's length (stored at e + 8), and its
             // parent reference is at +16. One entry naming another parent is enough for -1.
             Put<uint32_t>(v, e + Get<uint16_t>(v, e + 8) + 16, 12345);
         },
         -1},
        {"first entry with a sub-node is taken as it is",
         [](std::vector<uint8_t>& v) {
             const size_t e = 16 + Get<uint32_t>(v, 16);
             // Flag 1 at e + 12 marks a sub-node; such an entry is taken without reading its name,
             // so the cleared name length at e + 80 does not matter.
             Put<uint16_t>(v, e + 12, 1);
             v[e + 80] = 0;  // no name: not looked at
         },
         -2},
        {"first entry without a name", [](std::vector<uint8_t>& v) { v[16 + Get<uint32_t>(v, 16) + 80] = 0; }, -1},
        {"first entry smaller allocated than real size",
         [](std::vector<uint8_t>& v) { Put<uint64_t>(v, 16 + Get<uint32_t>(v, 16) + 56, 0); Put<uint64_t>(v, 16 + Get<uint32_t>(v, 16) + 64, 9); },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> r = MftRecord(mft, uint64_t(folder));
        ASSERT_TRUE(UnprotectRecord(r));
        const size_t at = AttributeAt(r, 0x90);
        ASSERT_NE(0u, at);
        const uint32_t length = Get<uint32_t>(r, at + 4);
        const uint16_t valueOffset = Get<uint16_t>(r, at + 20);
        const uint32_t valueLength = Get<uint32_t>(r, at + 16);
        std::vector<uint8_t> value(r.begin() + at + valueOffset, r.begin() + at + valueOffset + valueLength);
        c.edit(value);
        // The attribute alone, in a buffer of exactly its length.
        std::vector<uint8_t> attribute(r.begin() + at, r.begin() + at + length);
        std::copy(value.begin(), value.end(), attribute.begin() + valueOffset);
        EXPECT_EQ(c.parent == -2 ? folder : c.parent, IndexRootParent(attribute.data()));
    }
}

}  // namespace
