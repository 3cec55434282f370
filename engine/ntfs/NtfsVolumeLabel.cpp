/*
 * Reads the volume label, the $VOLUME_NAME attribute of MFT record 3 ($Volume). Both readers
 * compute where record 3 lies, read it, and decode it through GetNtfsVolumeName. A failed read is
 * reported; a record without a usable name is not.
 */
#include "engine/ntfs/NtfsVolumeLabel.h"

#include <cstring>

#include "engine/ntfs/NtfsAttributes.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "platform/ByteOrder.h"

bool GetNtfsVolumeName(uint8_t* record, uint32_t size, wchar_t* label, size_t capacity)
{
    if (!record || !label || capacity == 0) return false;
    NtfsRecordView view;
    if (!view.Open(record, size, false) || !IsNtfsSystemFileNamed(view, u"$Volume")) return false;
    const uint8_t* a = view.FindAttribute(kNtfsAttrVolumeName, 0);
    const uint8_t* value = a ? ResidentValue(a) : nullptr;
    if (!value) return false;
    size_t n = ResidentValueLength(a) / 2;
    // Example: a 300-byte value is 150 characters. With a capacity of 100, 99 are copied and the
    // terminator goes in slot 99.
    if (n > capacity - 1) n = capacity - 1;
    for (size_t i = 0; i < n; ++i) label[i] = wchar_t(ReadLE16(value + 2 * i));
    label[n] = 0;
    return true;
}

bool ReadNtfsVolumeLabelAt(int64_t mftSector, IStorageDev* device, wchar_t* label, size_t capacity)
{
    if (mftSector < 0 || !device || mftSector > INT64_MAX - 6) return false;
    uint8_t record[1024] = {};
    // Record 3 of two-sector (1024-byte) records starts 3 × 2 = 6 sectors past record 0.
    if (!device->Read(record, uint64_t(mftSector) + 6, 2)) return false;
    GetNtfsVolumeName(record, sizeof record, label, capacity);
    return true;
}

bool NtfsLabelReader::ReadNtfsVolumeLabel(uint64_t startSector, const NtfsBootSector& boot, wchar_t* label,
                                          size_t capacity)
{
    const uint32_t recordSize = GetNtfsFileRecordSize(boot);
    if (!device || !IsUsableNtfsRecordSize(recordSize)) return false;
    const uint64_t perRecord = recordSize / 512;
    uint64_t mftOffset = 0, sector = 0;
    // Record 3 lies at start + MFT cluster × sectors per cluster + 3 × sectors per record.
    // Example: cluster 786432, 8 sectors per cluster, start 2048, 1024-byte records: 6291456 +
    // 2048 + 6 = 6293510.
    if (__builtin_mul_overflow(GetNtfsMftCluster(boot), uint64_t(GetNtfsSectorsPerCluster(boot)), &mftOffset) ||
        __builtin_add_overflow(mftOffset, startSector + 3 * perRecord, &sector) ||
        startSector > UINT64_MAX - 3 * perRecord)
        return false;
    uint8_t buffer[2 * 4096] = {};
    if (!device->Read(buffer, sector, perRecord)) return false;
    GetNtfsVolumeName(buffer, recordSize, label, capacity);
    return true;
}
