// A file's own FILE record read again for saving: resident data against the
// original files of the fixture volume, the encryption metadata stream in
// records made for the purpose, and attribute contents read from runs.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/devices/PartitionDevice.h"
#include "engine/model/DataRunList.h"
#include "engine/model/FileNode.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsFileContents.h"
#include "engine/ntfs/NtfsFileProperties.h"
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/ntfs/NtfsTestSupport.h"
#include "tests/engine/ntfs/NtfsTreeTestSupport.h"

namespace {

using namespace ntfstest;

// The original of a listed file, kept in ntfs-rich/ before the removals.
std::vector<uint8_t> Original(std::string path)
{
    // Paths under LostFiles/ keep only their last component and are looked up in Gone/; for
    // example "LostFiles/a/b.txt" becomes "ntfs-rich/Gone/b.txt". The prefix test compares exactly
    // the 10 characters of "LostFiles/".
    if (path.compare(0, 10, "LostFiles/") == 0) path = "Gone/" + path.substr(path.rfind('/') + 1);
    return ReadWholeFile(testpaths::FixtureA("ntfs-rich/" + path));
}

TEST(NtfsFileContents, ResidentDataIsTheOriginalFile)
{
    MemoryDevice device(Fixture("ntfs-rich.img"));
    NtfsVolumeTreeBuilder builder;
    CFileNode* root = builder.BuildNtfsVolumeTree(0, &device, nullptr);
    ASSERT_NE(nullptr, root);
    int resident = 0, deleted = 0, other = 0;
    for (const auto& kv : TreePaths(root)) {
        SCOPED_TRACE(kv.first);
        CFileNode* node = kv.second;
        IFileProperties* p = node->GetProperties();
        IDataRunList* runs = p->GetDataRunList();
        // The buffer fill and the starting length are set beforehand, so a success that leaves
        // either untouched cannot pass as a match.
        std::vector<uint8_t> buffer(4096, 0xCC);
        uint64_t length = 12345;
        const int answer = ReadNtfsResidentData(node, &device, length, buffer.data(), buffer.size());
        // Folders, nodes with no run list and non-resident files must all answer 0. They are only
        // counted, and the other checks are skipped for them.
        if (node->IsFolder() || !runs || !runs->IsResident()) {
            EXPECT_EQ(0, answer);
            ++other;
            continue;
        }
        ASSERT_EQ(1, answer);
        // On success the returned length must equal the size held in the properties. The buffer is
        // then cut to that length before it is compared.
        ASSERT_EQ(p->GetSize(), length);
        buffer.resize(size_t(length));
        const std::vector<uint8_t> original = Original(kv.first);
        // An empty original means the fixture holds no copy of the file. Such files are compared
        // only when their own data is empty too, so a file with data but no copy still gets the
        // short-buffer and window checks.
        if (!original.empty() || length == 0) {
            EXPECT_EQ(original, buffer);
            ++resident;
            if (p->GetState() & kFileStateDeleted) ++deleted;
        }
        // A buffer one byte short takes nothing.
        if (length > 0) {
            // A capacity of length - 1 must make the call return 0 and leave the length output at
            // 777. The read never hands back a partial value.
            uint64_t none = 777;
            EXPECT_EQ(0, ReadNtfsResidentData(node, &device, none, buffer.data(), length - 1));
            EXPECT_EQ(777u, none);
        }
        // A record in a partition window's last sectors is still found.
        const uint64_t sector = static_cast<CNTFSFileProperties*>(p)->GetRecordSector();
        // The window is given sector + 2 as its extent, so the record's two 512-byte sectors are
        // the window's last two.
        CPartitionDevice window(&device, 0, sector + 2);
        uint64_t again = 0;
        std::vector<uint8_t> copy(4096);
        EXPECT_EQ(1, ReadNtfsResidentData(node, &window, again, copy.data(), copy.size()));
        EXPECT_EQ(length, again);
    }
    EXPECT_GT(resident, 10);
    // Both deleted files must still yield their resident bytes, so reading does not depend on the
    // allocation state.
    EXPECT_GE(deleted, 2);  // Docs/small.bin and the removed folder's note
    EXPECT_GT(other, 5);
    // Nodes that are no NTFS files have no record.
    EXPECT_EQ(nullptr, FindNtfsFileRecordForNode(root, &device));
    EXPECT_EQ(nullptr, FindNtfsFileRecordForNode(TreePaths(root).at("Docs"), &device));
    FreeFileTree(root);
}

std::vector<uint8_t> NonResidentAttribute(uint32_t type, const std::vector<uint8_t>& pairs, uint64_t lastVcn,
                                          uint64_t dataSize, uint64_t initialized)
{
    // Builds a non-resident attribute at standard NTFS offsets: type at 0 and the total length at
    // 4, rounded up to 8. The non-resident flag is at 8, last VCN at 24 and the mapping-pairs
    // offset (64) at 32. Allocated size at 40 assumes 4096-byte clusters, then data size at 48 and
    // initialized size at 56. For example, 7 pair bytes give (64 + 7 + 7) / 8 * 8 = 72 bytes, and
    // the last byte is zero padding.
    std::vector<uint8_t> a((64 + pairs.size() + 7) / 8 * 8, 0);
    Put<uint32_t>(a, 0, type);
    Put<uint32_t>(a, 4, uint32_t(a.size()));
    a[8] = 1;
    Put<uint64_t>(a, 24, lastVcn);
    Put<uint16_t>(a, 32, 64);
    Put<uint64_t>(a, 40, (lastVcn + 1) * 4096);
    Put<uint64_t>(a, 48, dataSize);
    Put<uint64_t>(a, 56, initialized);
    std::copy(pairs.begin(), pairs.end(), a.begin() + 64);
    return a;
}

std::vector<uint8_t> Pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> b(n);
    // Byte i is seed + 7i + i/251, truncated to 8 bits. For example, seed 1 and i = 2 give 15, and
    // from i = 251 every byte shifts by one more.
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7 + i / 251);
    return b;
}

// A file node under a "1 NTFS" root whose FILE record lies at `sector`.
struct OneFile {
    // The root and the file are plain members. The properties are allocated here and handed to the
    // file, so the destructor both unlinks and deletes them.
    explicit OneFile(uint64_t sector)
    {
        root.SetFsInfo(0, 8);
        CNTFSFileProperties* p = new CNTFSFileProperties;
        p->SetName(L"secret.doc", 10);
        p->SetRecordSector(sector);
        file.SetProperties(p);
        root.AddChild(&file);
    }
    ~OneFile()
    {
        // The file is detached from the root before its properties are freed, so the root never
        // lists a child whose properties are gone.
        root.RemoveChild(&file);
        delete file.GetProperties();
    }
    CFileSystemNode root;
    CFileNode file;
};

TEST(NtfsFileContents, EfsStreamDeclaresItsOwnLength)
{
    const std::vector<uint8_t> image = Fixture("ntfs-rich.img");
    const std::vector<uint8_t> mft = Fixture("ntfs-rich.mft");
    const int64_t number = FindRecordNamed(mft, "hidden.txt");
    ASSERT_GT(number, 0);
    NtfsBootSector boot;
    NtfsMftRecordHolder holder;
    {
        MemoryDevice d(image);
        ASSERT_TRUE(ReadNtfsBootSectorAt(&d, 0, boot));
        ASSERT_TRUE(LoadMftRuns(boot, 0, &d, holder, 8));
    }
    // The record's first sector on the image is computed from the $MFT runs, with 8 sectors per
    // cluster as in the fixture. The cases below edit the 1024 bytes that start there.
    const uint64_t sector = uint64_t(MftRecordSector(uint64_t(number), 8, 0, holder.Runs(), 2));
    // 5000 clusters of 4096 bytes put this cluster 20,480,000 bytes into the image.
    const uint64_t freeCluster = 5000;  // past the volume's data

    // The record given a stream attribute, written back into the image.
    auto withStream = [&](const std::vector<uint8_t>& attribute) {
        // Each case works on a fresh copy of the image. The record is unprotected, extended at its
        // end marker and protected again, so its update sequence matches before it is written
        // back.
        std::vector<uint8_t> bytes = image;
        std::vector<uint8_t> record(bytes.begin() + sector * 512, bytes.begin() + sector * 512 + 1024);
        EXPECT_TRUE(UnprotectRecord(record));
        EXPECT_TRUE(InsertAttribute(record, EndMarkerAt(record), attribute));
        ProtectRecord(record);
        std::copy(record.begin(), record.end(), bytes.begin() + sector * 512);
        return bytes;
    };

    struct Case {
        const char* what;
        std::vector<uint8_t> attribute;
        std::vector<uint8_t> cluster;  // put at the free cluster
        uint64_t capacity;
        int answer;
        std::vector<uint8_t> stream;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> value = Pattern(300, 1);
        // The stream's first 8 bytes hold its own length, here 300. A capacity of 299 and a
        // declared length of 301 must both answer 0.
        Put<uint64_t>(value, 0, 300);
        cases.push_back({"resident, its length at its start", ResidentAttribute(0x100, value), {}, 65536, 1, value});
        cases.push_back({"resident, longer than the buffer", ResidentAttribute(0x100, value), {}, 299, 0, {}});
        std::vector<uint8_t> wrong = value;
        Put<uint64_t>(wrong, 0, 301);
        cases.push_back({"resident, another length at its start", ResidentAttribute(0x100, wrong), {}, 65536, 0, {}});
    }
    {
        // One cluster at the free cluster, then a sparse one.
        std::vector<uint8_t> cluster = Pattern(4096, 9);
        // The declared length 8192 spans both clusters. The expected stream is therefore the
        // cluster itself followed by 4096 zero bytes for the sparse run.
        Put<uint64_t>(cluster, 0, 8192);
        // Header 0x21 has a 1-byte length and a 2-byte offset: 1 cluster at LCN 5000, stored as
        // 0x88 0x13. Header 0x01 has a length and no offset, which makes 1 sparse cluster, and
        // 0x00 ends the list.
        const std::vector<uint8_t> pairs = {0x21, 0x01, uint8_t(freeCluster & 0xFF), uint8_t(freeCluster >> 8),
                                            0x01, 0x01, 0x00};
        std::vector<uint8_t> stream = cluster;
        stream.resize(8192, 0);
        cases.push_back({"non-resident with a sparse run", NonResidentAttribute(0x100, pairs, 1, 8192, 8192), cluster,
                         65536, 1, stream});
        // Same stream, but the capacity of 4096 is below the declared 8192, so the answer is 0.
        cases.push_back({"non-resident, longer than the buffer", NonResidentAttribute(0x100, pairs, 1, 8192, 8192),
                         cluster, 4096, 0, {}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryDevice device(withStream(c.attribute));
        // For the resident cases the cluster is empty and nothing is copied.
        std::copy(c.cluster.begin(), c.cluster.end(), device.bytes.begin() + freeCluster * 4096);
        OneFile node(sector);
        std::vector<uint8_t> buffer(65536, 0xEE);
        uint64_t length = 99;
        // The length starts at 99, so a refusal must actively reset it to 0.
        EXPECT_EQ(c.answer, ReadNtfsEfsStream(&node.file, &device, length, buffer.data(), c.capacity));
        if (c.answer) {
            buffer.resize(size_t(length));
            EXPECT_EQ(c.stream, buffer);
        } else {
            EXPECT_EQ(0u, length);
        }
        // Each read the stream makes must start at a sector inside the image, including the read
        // for the sparse run.
        for (const ReadCall& call : device.Calls()) EXPECT_LT(call.first, device.GetSectorCount());
    }
    // A record without the stream has none.
    MemoryDevice plain(image);
    OneFile node(sector);
    uint64_t length = 0;
    std::vector<uint8_t> buffer(65536);
    // The unedited record carries no 0x100 attribute, so the answer is 0.
    EXPECT_EQ(0, ReadNtfsEfsStream(&node.file, &plain, length, buffer.data(), buffer.size()));
}

TEST(NtfsFileContents, AttributeContentFromRunsThatFitTheBuffer)
{
    // Header 0x11 has a 1-byte length and a 1-byte offset: 16 clusters at LCN 100, then 16 more at
    // 100 + 100 = LCN 200. With 8 sectors per cluster the first run starts at sector 800.
    MemoryDevice device(4000);  // every sector starts with its number
    // 70,000 initialized bytes in two runs of 16 clusters of 4 KiB.
    const std::vector<uint8_t> pairs = {0x11, 16, 100, 0x11, 16, 100, 0x00};
    const std::vector<uint8_t> a = NonResidentAttribute(0x100, pairs, 31, 70000, 70000);
    std::vector<uint8_t> buffer(65536);
    uint64_t length = 0;
    ASSERT_EQ(1, ReadAttributeContent(a.data(), length, buffer.data(), buffer.size(), 0, 8, &device));
    // Only the first run fits the 65536-byte buffer (16 × 4096), so the length is 65536 rather
    // than the 70000 initialized. Its 128 sectors carry the numbers 800 to 927.
    EXPECT_EQ(65536u, length);
    for (uint64_t s = 0; s < 128; ++s) EXPECT_EQ(800 + s, Get<uint64_t>(buffer, s * 512));
    ASSERT_EQ(1u, device.Calls().size());  // the second run is not read
    EXPECT_EQ(800u, device.Calls()[0].first);

    // Resident values up to the buffer's size are copied whole.
    for (size_t n : {size_t(4096), size_t(4097)}) {
        const std::vector<uint8_t> r = ResidentAttribute(0x80, Pattern(n, 3));
        std::vector<uint8_t> out(4096);
        uint64_t got = 0;
        // A 4096-byte value fits the 4096-byte buffer exactly and is copied. At 4097 bytes the
        // call returns 0.
        EXPECT_EQ(n <= 4096 ? 1 : 0, CopyResidentValue(r.data(), out.data(), out.size(), got)) << n;
        if (n <= 4096) {
            EXPECT_EQ(Pattern(n, 3), out);
        }
    }
    // Unsound mapping pairs, a read that fails.
    std::vector<uint8_t> bad = NonResidentAttribute(0x100, {0x81, 1, 0}, 0, 4096, 4096);
    EXPECT_EQ(0, ReadAttributeContent(bad.data(), length, buffer.data(), buffer.size(), 0, 8, &device));
    // From here every device read fails, and the otherwise valid attribute must then also answer
    // 0.
    device.failWhen = [](uint64_t, uint64_t) { return true; };
    EXPECT_EQ(0, ReadAttributeContent(a.data(), length, buffer.data(), buffer.size(), 0, 8, &device));
}

}  // namespace
