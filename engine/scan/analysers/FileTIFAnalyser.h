// TIFF images in either byte order: recognised by the header, measured by
// the strips of the first image file directory.
#pragma once
#include "engine/scan/RawFileAnalyser.h"
#include "engine/scan/RawSectorWindow.h"

class FileTIFAnalyser : public IRawFileAnalyser {
public:
    FileTIFAnalyser() : IRawFileAnalyser(59) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

    // The length of the TIFF at the window's base, from its first directory:
    // the larger of the strips' byte sum and their end, stretched over the
    // directory itself and the values its entries point at when those lie
    // after the strips (within the maximal file size). 0 when the walk fails.
    static uint64_t WalkFirstIfd(RawSectorWindow& window, bool bigEndian);
};
