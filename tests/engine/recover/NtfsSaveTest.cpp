// Files of an NTFS volume listed by the volume reader and saved by the
// writer: an encrypted file made from a fixture record, exported with its
// $EFS stream and imported (through the seam, and against the platform's
// own import).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"
#include "engine/recover/EfsImport.h"
#include "engine/recover/RecoveryWriter.h"
#include "platform/ByteOrder.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/ntfs/NtfsTestSupport.h"
#include "tests/engine/ntfs/NtfsTreeTestSupport.h"
#include "tests/engine/recover/RecoverTestSupport.h"

using namespace recovertest;
using namespace ntfstest;

namespace {

// The rich volume with "Holiday photo.jpg" made an encrypted file of 1000
// bytes whose record carries a $EFS stream of 200 bytes.
std::vector<uint8_t> VolumeWithEncryptedFile(std::vector<uint8_t>& efs)
{
    std::vector<uint8_t> image = Fixture("ntfs-rich.img");
    const int64_t number = FindRecordNamed(Fixture("ntfs-rich.mft"), "Holiday photo.jpg");
    EXPECT_GT(number, 0);
    if (number <= 0) return {};
    NtfsBootSector boot;
    NtfsMftRecordHolder holder;
    MemoryDevice d(image);
    EXPECT_TRUE(ReadNtfsBootSectorAt(&d, 0, boot));
    EXPECT_TRUE(LoadMftRuns(boot, 0, &d, holder, 8));
    const uint64_t sector = uint64_t(MftRecordSector(uint64_t(number), 8, 0, holder.Runs(), 2));
    std::vector<uint8_t> record(image.begin() + sector * 512, image.begin() + sector * 512 + 1024);
    EXPECT_TRUE(UnprotectRecord(record));
    const size_t data = AttributeAt(record, 0x80);
    EXPECT_NE(0u, data);
    Put<uint16_t>(record, data + 12, uint16_t(Get<uint16_t>(record, data + 12) | 0x4000));
    Put<uint64_t>(record, data + 48, 1000);  // data size
    Put<uint64_t>(record, data + 56, 1000);  // initialized size
    for (int i = 0; size_t name = AttributeAt(record, 0x30, i); ++i) {
        const size_t value = name + Get<uint16_t>(record, name + 20);
        Put<uint64_t>(record, value + 48, 1000);  // the size the name gives
    }
    efs.assign(200, 0);
    for (size_t i = 8; i < efs.size(); ++i) efs[i] = uint8_t(i * 3);
    Put<uint64_t>(efs, 0, efs.size());
    EXPECT_TRUE(InsertAttribute(record, EndMarkerAt(record), ResidentAttribute(0x100, efs)));
    ProtectRecord(record);
    std::copy(record.begin(), record.end(), image.begin() + sector * 512);
    return image;
}

std::vector<std::wstring> Listing(const std::wstring& folder)
{
    std::vector<std::wstring> names = ListFolder(folder);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(NtfsSave, EncryptedFileIsExportedWithItsStreamAndImported)
{
    std::vector<uint8_t> efs;
    MemoryDevice device(VolumeWithEncryptedFile(efs));
    ASSERT_FALSE(device.bytes.empty());
    NtfsVolumeTreeBuilder builder;
    CFileNode* root = builder.BuildNtfsVolumeTree(0, &device, nullptr);
    ASSERT_NE(nullptr, root);
    CFileNode* file = TreePaths(root).at("Photos/Holiday photo.jpg");
    ASSERT_EQ(kFileAttrEncrypted, file->GetProperties()->GetAttributes() & kFileAttrEncrypted);
    ASSERT_EQ(1000u, file->GetProperties()->GetSize());
    CFileSystemNode* fsRoot = static_cast<CFileSystemNode*>(root);
    fsRoot->SetCheckState(root, 0, kCheckNone);
    fsRoot->SetCheckState(file, 0, kCheckAll);
    const std::vector<uint8_t> original = Fixture("ntfs-rich/Photos/Holiday photo.jpg");
    ASSERT_GE(original.size(), 1024u);

    // The export: header, stream, the data rounded up to 512.
    std::vector<uint8_t> expected(kEfsExportHeaderBytes);
    {
        RecoverOutput header(nullptr, RecoverOutput::kModeMemory, kEfsExportHeaderBytes);
        WriteEfsStreamHeader(header, 200);
        std::unique_ptr<uint8_t[]> h = header.TakeOutputBuffer();
        std::copy(h.get(), h.get() + kEfsExportHeaderBytes, expected.begin());
    }
    EXPECT_EQ(216u, ReadLE32(&expected[50]));
    expected.insert(expected.end(), efs.begin(), efs.end());
    expected.insert(expected.end(), original.begin(), original.begin() + 1024);

    const std::wstring dir = NewTargetFolder();
    {
        CapturedImport import;
        RecordingCallback callback;
        RecoverNodeJob job;
        ASSERT_EQ(1, RecoverNodeToFolder(job, &callback, &device, root, dir.c_str(), nullptr));
        const std::wstring photos = Join(job.createdFolder, L"Photos");
        EXPECT_EQ(expected, ReadBack(Join(photos, L"Holiday photo.jpg")));
        EXPECT_EQ(1, callback.filesDone);
        EXPECT_EQ(24u, callback.subtracted);

        // The import stream: the export's head, the data stream header, one
        // block of 1024 bytes of which 1000 are the file's.
        const std::vector<uint8_t>& s = import.stream;
        const size_t head = kEfsExportHeaderBytes + efs.size();
        ASSERT_EQ(head + kEfsDataStreamHeaderBytes + kEfsBlockHeaderBytes + 1024, s.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + head, s.begin()));
        EXPECT_EQ(42u, ReadLE32(&s[head]));
        const uint8_t* block = &s[head + kEfsDataStreamHeaderBytes];
        EXPECT_EQ(1536u, ReadLE32(block));
        EXPECT_EQ(1000u, ReadLE32(block + 28));
        EXPECT_EQ(1000u, ReadLE32(block + 32));
        EXPECT_EQ(1024u, ReadLE32(block + 44));
        EXPECT_TRUE(std::equal(original.begin(), original.begin() + 1024, block + kEfsBlockHeaderBytes));
        EXPECT_EQ(std::vector<std::wstring>{L"Holiday photo.jpg"}, Listing(photos));
    }
    // The platform's own import (a stub under Wine): the export stays, the
    // temporary file is gone, nothing else is there.
    RecoverNodeJob job;
    ASSERT_EQ(1, RecoverNodeToFolder(job, nullptr, &device, root, dir.c_str(), nullptr));
    const std::wstring photos = Join(job.createdFolder, L"Photos");
    EXPECT_EQ(expected, ReadBack(Join(photos, L"Holiday photo.jpg")));
    EXPECT_EQ(std::vector<std::wstring>{L"Holiday photo.jpg"}, Listing(photos));
    EXPECT_EQ((std::vector<std::wstring>{L"1 NTFS", L"1 NTFS_000"}), Listing(dir));
    FreeFileTree(root);
}
