// Enhanced metafiles: recognised by the header record's " EMF" signature,
// sized by the header's total-size field.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileEMFAnalyser : public IRawFileAnalyser {
public:
    FileEMFAnalyser() : IRawFileAnalyser(23) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
