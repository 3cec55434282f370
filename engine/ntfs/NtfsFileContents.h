// What the recovery writer needs of a file's own FILE record: data that lies
// inside the record (a resident $DATA) and the encryption metadata of an
// encrypted file (its $LOGGED_UTILITY_STREAM), read again from the record
// that the file's properties point at, across its extension records.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/devices/StorageDev.h"
#include "engine/ntfs/NtfsExtensionRecords.h"

class CFileNode;

// The base FILE record of a node with the buffer it was read into; the
// reader goes before its bytes.
struct NtfsNodeRecord {
    std::vector<uint8_t> bytes;
    std::unique_ptr<NtfsFileRecordReader> reader;
};

// Reads up to 16 sectors at the node's FILE record sector (fewer at the
// device's end) and opens a reader over them with the node's extension
// list. Null for a file-system node, a folder, a node without NTFS file
// properties, or bytes that hold no sound record.
std::unique_ptr<NtfsNodeRecord> FindNtfsFileRecordForNode(CFileNode* node, IStorageDev* device);

// The value of the file's first unnamed $DATA when that is resident: 1 with
// `outLength` set, 0 when there is none, it is not resident or longer than
// `capacity`.
int ReadNtfsResidentData(CFileNode* node, IStorageDev* device, uint64_t& outLength, uint8_t* buffer,
                         uint64_t capacity);

// The file's first $LOGGED_UTILITY_STREAM, whole: 1 with `outLength` set
// when it was read and its first 8 bytes give its own length; 0 otherwise,
// also for a stream longer than `capacity` (no cut stream is handed out).
int ReadNtfsEfsStream(CFileNode* node, IStorageDev* device, uint64_t& outLength, uint8_t* buffer,
                      uint64_t capacity);

// A resident attribute's value: 0 when it is longer than `capacity`.
int CopyResidentValue(const uint8_t* attribute, uint8_t* buffer, uint64_t capacity, uint64_t& outLength);

// An attribute's content: the value of a resident one; the runs of a
// non-resident one read in order, as long as each fits the buffer after
// what was read before (a sparse run reads as zeros). `outLength` is then
// the initialized size, cut to what was read. 0 when the mapping pairs are
// unsound or a read fails.
int ReadAttributeContent(const uint8_t* attribute, uint64_t& outLength, uint8_t* buffer, uint64_t capacity,
                         uint64_t start, uint32_t spc, IStorageDev* device);
