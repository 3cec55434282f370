// The interface of a file-format analyser of the signature search, and the
// byte patterns by which an analyser announces where its files start.
//
// An analyser sees a sector that begins with one of its patterns (Check,
// from the sector's bytes alone) and, once it accepted it, measures the file
// on the device (DetermineSize). Analysers keep no state of their own: one
// object serves every sector of a search, on the scan's worker thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/RawFileInfo.h"
#include "engine/devices/StorageDev.h"

class CRAWSearchController;
class IRawFileAnalyser;

// One byte pattern of an analyser. The key of an entry is its first two bytes
// read as a little-endian 16-bit number.
struct SignatureEntry {
    std::vector<uint8_t> pattern;  // at least 2 bytes, zeros allowed
    IRawFileAnalyser* analyser = nullptr;  // not owned
    int32_t offset = 0;  // of the pattern from the file's first byte
    int32_t rank = 0;    // among entries of one key and one length, lower ones are asked first

    uint16_t Key() const
    {
        return pattern.size() < 2 ? 0 : static_cast<uint16_t>(pattern[0] | (pattern[1] << 8));
    }
};

// Key ascending; for equal keys the longer pattern first, then the lower
// rank (entries equal in all three keep their registration order when
// sorted stably).
bool SignatureEntryLess(const SignatureEntry& a, const SignatureEntry& b);

// Appends one entry of `length` bytes at `offset` owned by `analyser`.
void AddSignature(std::vector<SignatureEntry>& list, IRawFileAnalyser* analyser,
                  const void* bytes, size_t length, int32_t offset = 0, int32_t rank = 0);

class IRawFileAnalyser {
public:
    IRawFileAnalyser() = default;
    explicit IRawFileAnalyser(int32_t id) : typeId(id) {}
    virtual ~IRawFileAnalyser() {}

    // Appends one entry per pattern, in the analyser's order.
    virtual void RegisterSignatures(std::vector<SignatureEntry>& list) = 0;
    // Called once after an accepted Check while the record's size is still
    // 0, with the start sector set: stores the file's length (and may refine
    // its type). 1 when a size was stored, 0 when the walk gave up.
    virtual int DetermineSize(CRawFileInfo* record, IStorageDev* device) { return 1; }
    // Decides from the 512 bytes of the sector alone whether a file of the
    // format starts there; non-zero accepts and sets the file type.
    virtual int Check(const uint8_t* sector, CRawFileInfo* record,
                      CRAWSearchController* controller) = 0;

    // The catalogue type id that names the analyser (-1 for none).
    int32_t GetTypeId() const { return typeId; }

protected:
    int32_t typeId = -1;
};
