// Every analyser class of the signature search, the catalogue types each
// serves, and every byte pattern each registers. An analyser's
// RegisterSignatures takes its rows from here, so the whole table, and with it
// the order in which analysers see a sector, is kept in one place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scan/RawFileAnalyser.h"

enum class AnalyserKind : int {
    k3GP, kOLE, kLowDoc, kRIFF, kPDF, kASF, kAU, kBMP, kCAB, kCHM, kCRW, kDBX,
    kDWG, kDXF, kEMF, kEPS, kFH11, kGIF, kGZ, kHTM, kUnicodeHTM, kICO, kJPG, kMID,
    kMDB, kMOV, kMP3, kMP4, kONE, kPNG, kPSD, kPST, kRAR, kRTF, kSWF, kTAR, kTIF,
    kZIP, k7z, kTiffFiles, kFLV, kOgg, kMKV, kMLV, kAMR, kDJV, kDPX, kFLP,
    kCount
};

// One registered pattern: the analyser class, the type id of the object that
// registers it (the camera-raw class registers by its id), the bytes and
// their offset from the file's first byte.
struct SignaturePattern {
    AnalyserKind kind;
    int32_t typeId;
    uint8_t length;
    int32_t offset;
    const char* bytes;
};

// The whole table, each analyser's rows in its registration order.
const std::vector<SignaturePattern>& SignaturePatterns();

// Appends the rows of `kind` whose type id is the analyser's own, in order.
void RegisterTableSignatures(std::vector<SignatureEntry>& list, IRawFileAnalyser* analyser,
                             AnalyserKind kind);

// The analyser classes made for a catalogue type id, in creation order (at
// most two), and the type id each object carries. Answers the count: 0 for an
// id without an analyser.
struct AnalyserMade {
    AnalyserKind kind;
    int32_t typeId;
};
int AnalysersForType(int32_t id, AnalyserMade out[2]);

// Whether an analyser carrying type id `analyserTypeId` also serves `id`.
bool AnalyserTypeCovers(int32_t analyserTypeId, int32_t id);
