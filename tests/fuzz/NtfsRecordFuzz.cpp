// Fuzz target: arbitrary bytes as a FILE record followed by the records of
// an MFT, served as a device (record n at sector 2n, one sector per
// cluster). The record goes through the record test (which must return it
// unchanged), the views and attribute lookups, the attribute list and its
// extension records, the file properties, the $INDEX_ROOT parent and the
// volume label; the device also serves as a volume whose $MFT is record 0.
//
// Built only in the host sanitizer configuration under clang (libFuzzer).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/ntfs/NtfsAttributes.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsFileProperties.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "engine/ntfs/NtfsVolumeLabel.h"
#include "tests/fuzz/FuzzDevice.h"

namespace {

constexpr uint32_t kRecord = 1024;

// Reads every field of an attribute that the readers use.
void TouchAttribute(const uint8_t* a)
{
    volatile uint64_t sink = 0;
    sink += AttributeType(a) + AttributeLength(a) + IsResidentAttribute(a) + IsNamedAttribute(a);
    sink += IsCompressedAttribute(a) + IsEncryptedAttribute(a) + ResidentValueLength(a) + ResidentValueOffset(a);
    if (const uint8_t* v = ResidentValue(a)) sink += ResidentValueLength(a) ? v[ResidentValueLength(a) - 1] : 0;
    if (const uint8_t* p = MappingPairs(a)) sink += MappingPairsLength(a) ? p[MappingPairsLength(a) - 1] : 0;
    sink += FirstVcn(a) + LastVcn(a) + uint64_t(DataSize(a)) + uint64_t(InitializedSize(a)) + uint64_t(AllocatedSize(a));
    sink += FileNameParent(a) + FileNameSpace(a) + FileNameLength(a) + uint64_t(FileNameDataSize(a));
    sink += FileTimeToU64(FileNameCreationTime(a)) + IsFileNameDirectory(a) + StdInfoAttributes(a);
    sink += FileTimeToU64(StdInfoAccessTime(a));
    wchar_t name[300];
    sink += CopyFileNameText(a, name, 300);
    NtfsRunList runs;
    ReadAttributeRuns(a, runs);
    sink += runs.TotalClusters() + uint64_t(runs.FirstLcn()) + uint64_t(AttributeRunClusterTotal(a));
    sink += NtfsClusterSizeFromAttribute(a) + uint64_t(IndexRootParent(a));
    (void)sink;
}

void Check(bool holds)
{
    if (!holds) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The record, exactly as long as the input gave it (up to 1024 bytes),
    // so that a read past it shows.
    const size_t head = size < kRecord ? size : kRecord;
    std::vector<uint8_t> exact(data, data + head);
    const std::vector<uint8_t> exactCopy = exact;
    IsValidNtfsFileRecord(exact.data(), uint32_t(exact.size()));
    Check(exact == exactCopy);
    HasNtfsIndexAllocation(exact.data(), uint32_t(exact.size()));

    std::vector<uint8_t> image((size + kRecord - 1) / kRecord * kRecord, 0);
    if (image.size() < 2 * kRecord) image.resize(2 * kRecord, 0);
    if (size) memcpy(image.data(), data, size);
    FuzzDevice device(image.data(), image.size());
    std::vector<uint8_t> record(image.begin(), image.begin() + kRecord);
    const std::vector<uint8_t> original = record;

    const int valid = IsValidNtfsFileRecord(record.data(), kRecord);
    Check(record == original);
    {
        NtfsRecordView view;
        if (view.Open(record.data(), kRecord, false)) {
            Check(valid == 1);
            for (uint32_t type = 0x10; type <= 0x100; type += 0x10) {
                const uint32_t count = view.CountAttributes(type);
                for (uint32_t i = 0; i < count && i < 8; ++i)
                    if (const uint8_t* a = view.FindAttribute(type, i)) TouchAttribute(a);
            }
            GetNtfsSystemFileNumber(view);
            IsNtfsMetadataFileRecord(view);
            NtfsRunList runs;
            int64_t first = 0;
            CollectNtfsDataRuns(view, runs, true, &first);
            uint8_t spc = 0;
            NtfsClusterSizeFromRuns(view, spc);
            NtfsBitmapRecord bitmap;
            bitmap.Load(view, 0);
            delete CreateNtfsMftRecordHolder(view, 0);
            delete CreateNtfsSystemRecordCandidate(view, 0);
        }
    }
    Check(record == original);

    // The records of the device as the $MFT's data: one run from cluster 0.
    NtfsRunList mftRuns;
    mftRuns.Append(NtfsRun{0, 0, image.size() / kSectorSize});
    delete ParseNtfsAttributeList(record.data(), kRecord, 0, 1, &device);
    Check(record == original);
    NtfsExtensionList* list = BuildNtfsExtensionList(record.data(), kRecord, 0, 1, 0, &device, mftRuns, 2);
    Check(record == original);
    {
        NtfsFileRecordReader reader(record.data(), kRecord, 0, &device, list);
        for (uint32_t type : {0x10u, 0x30u, 0x80u, 0x90u, 0x100u})
            for (uint32_t i = 0; i < 4; ++i) {
                uint32_t offset = 0;
                int64_t sector = 0;
                if (const uint8_t* a = reader.FindAttributeAnywhere(type, i, &offset, &sector)) TouchAttribute(a);
            }
        int64_t parent = -1;
        delete NtfsRecordToProperties(0, reader, &parent);
    }
    delete list;
    Check(record == original);

    NtfsRecordInfoList infos;
    CollectNtfsRecordInfo(record.data(), kRecord, 0, 0, 1, 0, &device, mftRuns, 2, infos);
    for (CCommonFileRecordInfo* info : infos) delete info;
    Check(record == original);

    wchar_t label[100];
    GetNtfsVolumeName(record.data(), kRecord, label, 100);
    Check(record == original);

    // A volume of 512-byte clusters whose $MFT is record 0 and whose mirror
    // is record 1.
    NtfsBootSector boot;
    memcpy(boot.bytes + 3, "NTFS    ", 8);
    boot.bytes[11] = 0x00;
    boot.bytes[12] = 0x02;
    boot.bytes[13] = 1;
    boot.bytes[56] = 2;
    boot.bytes[64] = 0xF6;
    NtfsMftRecordHolder holder;
    if (LoadMftRuns(boot, 0, &device, holder, 1)) {
        wchar_t volume[260];
        ReadNtfsVolumeLabelAt(0, &device, volume, 260);
        NtfsLabelReader reader(&device);
        reader.ReadNtfsVolumeLabel(0, boot, volume, 260);
    }
    return 0;
}
