// Every analyser class of the signature search, described in one place: the
// catalogue types it is made for and covers, the type id its objects carry,
// the byte patterns it registers and the function that makes it. The
// registry, the factory and the pattern table (and with it the order in which
// analysers see a sector) are all read from this list of descriptors, so a
// new analyser is its own files plus its descriptor's factory.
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
// registers it (the camera-raw class registers by its id), the bytes, their
// offset from the file's first byte, and the rank that orders entries of one
// key and one length (lower asked first).
struct SignaturePattern {
    AnalyserKind kind;
    int32_t typeId;
    uint8_t length;
    int32_t offset;
    const char* bytes;
    int32_t rank;
};

// A type id of a descriptor that means "the catalogue id it was made for".
constexpr int32_t kTypeIdOfSelection = 0;

struct AnalyserDescriptor {
    // The bytes of one pattern of the class.
    struct Pattern {
        const char* bytes;
        uint8_t length;
        int32_t forTypeId;  // registered only by the object of this type id; 0: by every object
        int32_t offset;
        int32_t rank;
    };
    using Factory = IRawFileAnalyser* (*)(int32_t typeId);

    AnalyserKind kind;
    int32_t typeId;                // the id its objects carry, or kTypeIdOfSelection
    std::vector<int32_t> madeFor;  // catalogue ids whose selection makes it
    std::vector<int32_t> covers;   // ids an object covers besides its own type id
    std::vector<Pattern> patterns; // in registration order
    Factory create;                // null while the class has no implementation
};

// The classes in the factory's order: for an id that makes several
// analysers, they are made in list order.
const std::vector<AnalyserDescriptor>& AnalyserDescriptors();
const AnalyserDescriptor& DescriptorOf(AnalyserKind kind);

// The whole pattern table, each class's rows in its registration order.
const std::vector<SignaturePattern>& SignaturePatterns();

// Appends the rows of `kind` that an object carrying the analyser's type id
// registers, in order.
void RegisterTableSignatures(std::vector<SignatureEntry>& list, IRawFileAnalyser* analyser,
                             AnalyserKind kind);

// The analyser classes made for a catalogue type id, in creation order, and
// the type id each object carries. Empty for an id without an analyser.
struct AnalyserMade {
    AnalyserKind kind;
    int32_t typeId;
};
std::vector<AnalyserMade> AnalysersForType(int32_t id);

// Whether an analyser carrying type id `analyserTypeId` also serves `id`.
bool AnalyserTypeCovers(int32_t analyserTypeId, int32_t id);
