// ZIP archives: local file headers with their data, central-directory
// headers and end records, walked to the first position that holds none.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileZIPAnalyser : public IRawFileAnalyser {
public:
    FileZIPAnalyser() : IRawFileAnalyser(67) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};

// A central-directory header or an end record, or a local file header with
// a known compression method and a plausible name length; `available` bytes
// are readable at `p`.
bool IsZipRecord(const uint8_t* p, uint64_t available);
// The length of the record at `p`, its data included; false for anything
// but the three records or when its fixed fields are not all readable.
bool ZipRecordLength(const uint8_t* p, uint64_t available, uint64_t& length);
