// JPEG photos: recognised by the start-of-image marker and an APP0 (JFIF),
// APP1 (Exif) or quantisation-table segment; measured by walking the
// segments to the start of the scan and then searching the end-of-image
// marker within the span the frame's dimensions allow.
#pragma once
#include "engine/scan/RawFileAnalyser.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/analysers/WalkMemo.h"

class FileJPGAnalyser : public IRawFileAnalyser {
public:
    FileJPGAnalyser() : IRawFileAnalyser(32) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

    // The three walks: by the tag at byte 6 ("JFIF", "Exif", or none).
    int SizeJfif(CRawFileInfo* record, RawSectorWindow& window);
    int SizeExif(CRawFileInfo* record, RawSectorWindow& window);
    int SizeBare(CRawFileInfo* record, RawSectorWindow& window);

private:
    enum class Walk { kJfif, kExif, kBare };
    int SizeByMarkers(CRawFileInfo* record, RawSectorWindow& window, Walk walk);

    // Shared by the walks of one pass: header segments already walked, and
    // compressed data already searched for the end-of-image marker.
    WalkTrail segmentTrail;
    MarkerFreeStretch endFree;
};
