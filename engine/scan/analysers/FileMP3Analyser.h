// MPEG audio behind an ID3v2 tag: the tag, its padding, the frames and an
// ID3v1 tag at the end.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileMP3Analyser : public IRawFileAnalyser {
public:
    FileMP3Analyser() : IRawFileAnalyser(40) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};

// Four bytes that encode 28 bits, seven in each byte; false when a byte has
// its top bit set.
bool ReadSynchsafe32(const uint8_t* p, uint32_t& value);
// An MPEG audio frame header, read big-endian from four bytes: sync set, a
// known version and layer, a bit rate other than free and bad, a known
// sampling rate.
bool IsMpegAudioHeader(uint32_t h);
// The length in bytes of the frame that a valid header starts.
uint32_t MpegAudioFrameLength(uint32_t h);
