/*
 * Re-reads a node's base FILE record from the device and pulls attribute content out of it.
 * FindNtfsFileRecordForNode reads the sectors at the record sector kept in the node's NTFS
 * properties and opens an NtfsFileRecordReader over them with the node's extension list, so
 * attributes are found across extension records too. ReadNtfsResidentData and ReadNtfsEfsStream
 * look up one attribute through that reader and copy it out through CopyResidentValue or
 * ReadAttributeContent. The returned NtfsNodeRecord keeps the bytes alive for as long as the
 * reader's pointers are used.
 */
#include "engine/ntfs/NtfsFileContents.h"

#include <cstring>
#include <new>

#include "engine/model/DataRunList.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/ntfs/NtfsAttributes.h"
#include "engine/ntfs/NtfsFileProperties.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "platform/ByteOrder.h"

namespace {

constexpr uint32_t kRecordReadSectors = 16;

}  // namespace

std::unique_ptr<NtfsNodeRecord> FindNtfsFileRecordForNode(CFileNode* node, IStorageDev* device)
{
    if (!node || !device || node->IsFileSystemNode() || node->IsFolder()) return nullptr;
    const CNTFSFileProperties* p = dynamic_cast<const CNTFSFileProperties*>(node->GetProperties());
    if (!p) return nullptr;
    const uint64_t sector = p->GetRecordSector();
    const uint64_t deviceSectors = device->GetSectorCount();
    if (sector >= deviceSectors) return nullptr;
    // A record in the device's last sectors is read as far as the device goes.
    const uint64_t count = deviceSectors - sector < kRecordReadSectors ? deviceSectors - sector : kRecordReadSectors;
    try {
        std::unique_ptr<NtfsNodeRecord> record(new NtfsNodeRecord);
        // The buffer always holds the full 16 sectors, zero-filled, even when fewer are read, so
        // the reader sees a fixed size and any sectors past the device's end read as zeros.
        record->bytes.assign(size_t(kRecordReadSectors) * kSectorSize, 0);
        if (!device->Read(record->bytes.data(), sector, count)) return nullptr;
        record->reader.reset(new NtfsFileRecordReader(record->bytes.data(), uint32_t(record->bytes.size()),
                                                      int64_t(sector), device, p->GetExtensionList()));
        // A reader that did not open means the bytes hold no sound record; the record and its
        // buffer are freed on return.
        if (!record->reader->IsOpen()) return nullptr;
        return record;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int CopyResidentValue(const uint8_t* attribute, uint8_t* buffer, uint64_t capacity, uint64_t& outLength)
{
    const uint8_t* value = ResidentValue(attribute);
    const uint32_t length = ResidentValueLength(attribute);
    // A zero-length value needs no buffer, and it still succeeds with outLength 0.
    if (!value || length > capacity || (length > 0 && !buffer)) return 0;
    if (length > 0) memcpy(buffer, value, length);
    outLength = length;
    return 1;
}

int ReadAttributeContent(const uint8_t* attribute, uint64_t& outLength, uint8_t* buffer, uint64_t capacity,
                         uint64_t start, uint32_t spc, IStorageDev* device)
{
    if (!attribute) return 0;
    if (IsResidentAttribute(attribute)) return CopyResidentValue(attribute, buffer, capacity, outLength);
    if (!device || spc == 0 || !buffer) return 0;
    const uint8_t* pairs = MappingPairs(attribute);
    const uint32_t pairsLength = MappingPairsLength(attribute);
    uint64_t initialized = 0;
    // The initialized size caps the result below. When it is zero or negative, outLength comes out
    // 0 even though the runs are read.
    if (pairs && pairsLength > 0 && InitializedSize(attribute) > 0) initialized = uint64_t(InitializedSize(attribute));
    CNoneResidentNTFSDataRunList runs;
    if (!runs.AddRunsFromMappingPairs(pairs, pairsLength)) return 0;

    uint64_t read = 0;
    for (DataRun* r = runs.GetFirstRun(); r; r = runs.GetNextRun()) {
        uint64_t bytes = 0;
        // Each run is copied whole or not at all. A run whose bytes overflow, or that does not fit
        // in what is left of the buffer, ends the loop; what was read so far still counts as
        // success.
        if (__builtin_mul_overflow(r->count, uint64_t(spc) * kSectorSize, &bytes) || bytes > capacity - read) break;
        if (r->start < 0) {
            memset(buffer + read, 0, size_t(bytes));  // a sparse run holds zeros
        } else {
            uint64_t first = 0, count = 0;
            if (!GetRunSectors(*r, start, spc, first, count) || !device->Read(buffer + read, first, count)) return 0;
        }
        read += bytes;
    }
    // For example, runs of 3 clusters at spc 8 give 3 × 8 sectors read. With an initialized size
    // of 10000 bytes, outLength is 10000 when that is below the bytes read.
    outLength = initialized < read ? initialized : read;
    return 1;
}

int ReadNtfsResidentData(CFileNode* node, IStorageDev* device, uint64_t& outLength, uint8_t* buffer,
                         uint64_t capacity)
{
    std::unique_ptr<NtfsNodeRecord> record = FindNtfsFileRecordForNode(node, device);
    if (!record) return 0;
    // Unnamed and named $DATA attributes are counted together by the reader, so the index walks
    // past named streams until the first unnamed one is found.
    for (uint32_t i = 0;; ++i) {
        const uint8_t* a = record->reader->FindAttributeAnywhere(kNtfsAttrData, i, nullptr, nullptr);
        if (!a) return 0;
        if (IsNamedAttribute(a)) continue;  // an alternate stream
        // Only the first unnamed $DATA is checked. When it is non-resident the result is 0; later
        // ones are not tried.
        return IsResidentAttribute(a) ? CopyResidentValue(a, buffer, capacity, outLength) : 0;
    }
}

int ReadNtfsEfsStream(CFileNode* node, IStorageDev* device, uint64_t& outLength, uint8_t* buffer, uint64_t capacity)
{
    outLength = 0;
    std::unique_ptr<NtfsNodeRecord> record = FindNtfsFileRecordForNode(node, device);
    if (!record) return 0;
    const uint8_t* a = record->reader->FindAttributeAnywhere(kNtfsAttrLoggedUtilityStream, 0, nullptr, nullptr);
    if (!a) return 0;
    uint64_t start = 0;
    int32_t spc = 0;
    // The partition start and sectors per cluster come from the node, because a non-resident
    // stream is read through its runs.
    if (!node->GetFsInfo(start, spc) || spc <= 0) return 0;
    // The stream declares its own length at its start; one that does not
    // fit the buffer whole is not handed out cut.
    const int64_t size = IsResidentAttribute(a) ? int64_t(ResidentValueLength(a)) : DataSize(a);
    if (size < 8 || uint64_t(size) > capacity) return 0;
    uint64_t length = 0;
    if (!ReadAttributeContent(a, length, buffer, capacity, start, uint32_t(spc), device)) return 0;
    // For example, a declared size of 600 needs a buffer of at least 600 bytes, at least 8 bytes
    // read, and a little-endian 600 in the first 8 bytes.
    if (length < 8 || ReadLE64(buffer) != uint64_t(size)) return 0;
    outLength = length;
    return 1;
}
