/*
 * Holds the one descriptor table of all analyser classes and derives from it every lookup the scan
 * uses: the descriptor of a kind, the flat pattern table, the rows one object registers, the
 * classes made for a catalogue id and the ids an analyser type covers. Each lookup reads the same
 * static vector, built on first use, so table order is the order everywhere: factory order,
 * pattern order and, within a class, registration order. The derived caches are built once and
 * keep pointers into that vector.
 */
#include "engine/scan/SignatureTable.h"

#include <algorithm>

#include "engine/scan/analysers/File3GPAnalyser.h"
#include "engine/scan/analysers/File7zAnalyser.h"
#include "engine/scan/analysers/FileAnalyser_amr.h"
#include "engine/scan/analysers/FileAnalyser_djv.h"
#include "engine/scan/analysers/FileAnalyser_dpx.h"
#include "engine/scan/analysers/FileAnalyser_flp.h"
#include "engine/scan/analysers/FileAnalyser_flv.h"
#include "engine/scan/analysers/FileAnalyser_mkv.h"
#include "engine/scan/analysers/FileAnalyser_mlv.h"
#include "engine/scan/analysers/FileAnalyser_ogg.h"
#include "engine/scan/analysers/FileASFAnalyser.h"
#include "engine/scan/analysers/FileAUAnalyser.h"
#include "engine/scan/analysers/FileBMPAnalyser.h"
#include "engine/scan/analysers/FileCABAnalyser.h"
#include "engine/scan/analysers/FileCHMAnalyser.h"
#include "engine/scan/analysers/FileCRWAnalyser.h"
#include "engine/scan/analysers/FileDBXAnalyser.h"
#include "engine/scan/analysers/FileDWGAnalyser.h"
#include "engine/scan/analysers/FileDXFAnalyser.h"
#include "engine/scan/analysers/FileEMFAnalyser.h"
#include "engine/scan/analysers/FileEPSAnalyser.h"
#include "engine/scan/analysers/FileFH11Analyser.h"
#include "engine/scan/analysers/FileGIFAnalyser.h"
#include "engine/scan/analysers/FileGZAnalyser.h"
#include "engine/scan/analysers/FileHTMAnalyser.h"
#include "engine/scan/analysers/FileICOAnalyser.h"
#include "engine/scan/analysers/FileJPGAnalyser.h"
#include "engine/scan/analysers/FileLowDocAnalyser.h"
#include "engine/scan/analysers/FileMDBAnalyser.h"
#include "engine/scan/analysers/FileMIDAnalyser.h"
#include "engine/scan/analysers/FileMOVAnalyser.h"
#include "engine/scan/analysers/FileMP3Analyser.h"
#include "engine/scan/analysers/FileMP4Analyser.h"
#include "engine/scan/analysers/FileOLEAnalyser.h"
#include "engine/scan/analysers/FileONEAnalyser.h"
#include "engine/scan/analysers/FilePDFAnalyser.h"
#include "engine/scan/analysers/FilePNGAnalyser.h"
#include "engine/scan/analysers/FilePSDAnalyser.h"
#include "engine/scan/analysers/FilePSTAnalyser.h"
#include "engine/scan/analysers/FileRARAnalyser.h"
#include "engine/scan/analysers/FileRIFFAnalyser.h"
#include "engine/scan/analysers/FileRTFAnalyser.h"
#include "engine/scan/analysers/FileSWFAnalyser.h"
#include "engine/scan/analysers/FileTARAnalyser.h"
#include "engine/scan/analysers/FileTIFAnalyser.h"
#include "engine/scan/analysers/FileUnicodeHTMAnalyser.h"
#include "engine/scan/analysers/FileZIPAnalyser.h"
#include "engine/scan/analysers/TiffFiles.h"

namespace {

using K = AnalyserKind;
using Pattern = AnalyserDescriptor::Pattern;

// A pattern from a literal: its length is the literal's, zero bytes included.
// Hex escapes are closed by splitting the literal where a hex digit follows.
template <size_t N>
Pattern P(const char (&bytes)[N], int32_t forTypeId = 0, int32_t offset = 0, int32_t rank = 0)
{
    // N counts the literal's terminating zero, so N = 3 is the shortest literal allowed: two
    // bytes.
    static_assert(N >= 3, "a pattern has at least two bytes");
    // Only the terminator is dropped: the two-zero pattern of 3GP has length 2, and the AC1018
    // pattern with its two trailing zeros has length 8. The pointer refers to the literal itself,
    // which lives for the whole program.
    return Pattern{bytes, static_cast<uint8_t>(N - 1), forTypeId, offset, rank};
}

template <class T>
IRawFileAnalyser* Make(int32_t)
{
    // The id is ignored because these classes set their own id in the constructor; File3GPAnalyser
    // passes 1, the same as its descriptor's typeId.
    return new T();
}

// For a class whose objects carry the id they were made for.
template <class T>
IRawFileAnalyser* MakeWithId(int32_t typeId)
{
    // TiffFiles uses this factory, so each object can carry whichever of the ids 69 to 72 is
    // passed to it.
    return new T(typeId);
}

// Asked after the other entries of its key and length.
constexpr int32_t kAskedLast = 1;

// Built once on the first call, as a function-local static that is initialised once even with
// concurrent callers, and never changed after that. The addresses of its descriptors and pattern
// bytes therefore stay fixed for the program's life.
const std::vector<AnalyserDescriptor>& Table()
{
    // Each entry gives the kind, the id its objects carry, the catalogue ids that make it, the ids
    // it covers besides its own, its patterns and the factory. 3GP, MOV and MP4 all register two
    // zero bytes, and HTM and UnicodeHTM both carry 30. TIF registers the four-byte little-endian
    // TIFF header with rank kAskedLast, while the TiffFiles rows of the same key and length have
    // rank 0, so the camera-raw objects are asked before TIF. The TAR pattern sits at offset 257.
    static const std::vector<AnalyserDescriptor> table = {
        {K::k3GP, 1, {1}, {}, {P("\x00\x00")}, Make<File3GPAnalyser>},
        {K::kOLE, 43, {2, 20, 34, 38, 42, 43, 47, 48, 52, 56, 61, 63, 64, 66},
         {2, 20, 34, 38, 42, 43, 47, 48, 52, 56, 61, 63, 64, 66},
         {P("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")}, Make<FileOLEAnalyser>},
        {K::kLowDoc, 20, {20}, {}, {P("\xDB\xA5\x2D\x00"), P("\x94\xA6\x2E\x00")}, Make<FileLowDocAnalyser>},
        {K::kRIFF, 54, {3, 7, 10, 12, 13, 16, 54, 62}, {}, {P("RIFF")}, Make<FileRIFFAnalyser>},
        {K::kPDF, 45, {4, 45}, {4}, {P("%PDF-")}, Make<FilePDFAnalyser>},
        {K::kASF, 5, {5}, {},
         {P("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C")}, Make<FileASFAnalyser>},
        {K::kAU, 6, {6}, {}, {P(".snd")}, Make<FileAUAnalyser>},
        {K::kBMP, 8, {8}, {}, {P("BM")}, Make<FileBMPAnalyser>},
        {K::kCAB, 9, {9}, {}, {P("MSCF")}, Make<FileCABAnalyser>},
        {K::kCHM, 11, {11}, {}, {P("ITSF")}, Make<FileCHMAnalyser>},
        {K::kCRW, 15, {15}, {}, {P("II")}, Make<FileCRWAnalyser>},
        {K::kDBX, 18, {18}, {},
         {P("\xCF\xAD\x12\xFE\xC5\xFD\x74\x6F\x66\xE3\xD1\x11\x9A\x4E\x00\xC0"),
          P("\xCF\xAD\x12\xFE\xC6\xFD\x74\x6F\x66\xE3\xD1\x11\x9A\x4E\x00\xC0"),
          P("\xCF\xAD\x12\xFE\xC7\xFD\x74\x6F\x66\xE3\xD1\x11\x9A\x4E\x00\xC0"),
          P("\xCF\xAD\x12\xFE\x30\x9D\xFE\x26\x8F\x1A\xD2\x11\xAA\xBF\x00\x60"),
          P("JMF6\x03\x00\x10\x00")},
         Make<FileDBXAnalyser>},
        {K::kDWG, 21, {21}, {},
         {P("AC1018\0\0"), P("AC1015\0\0"), P("AC1014\0\0"), P("AC1013\0\0"), P("AC1009\0\0"),
          P("AC1012\0\0")},
         Make<FileDWGAnalyser>},
        {K::kDXF, 22, {22}, {}, {P("  0\r\nSECTION\r\n  2\r\nHEADER\r\n")}, Make<FileDXFAnalyser>},
        {K::kEMF, 23, {23}, {}, {P("\x01\x00")}, Make<FileEMFAnalyser>},
        {K::kEPS, 24, {24}, {}, {P("\xC5\xD0\xD3\xC6")}, Make<FileEPSAnalyser>},
        {K::kFH11, 26, {26}, {},
         {P("\x1C\x01\x00\x00\x02\x00\x04\x1C\x01\x14\x00\x02\x00\x14\x1C\x01")}, Make<FileFH11Analyser>},
        {K::kGIF, 27, {27}, {}, {P("GIF87a"), P("GIF89a")}, Make<FileGIFAnalyser>},
        {K::kGZ, 28, {28}, {}, {P("\x1F\x8B\x08")}, Make<FileGZAnalyser>},
        {K::kHTM, 30, {30}, {}, {P("<HTML>"), P("<html>"), P("<!")}, Make<FileHTMAnalyser>},
        {K::kUnicodeHTM, 30, {30}, {}, {P("\xFF\xFE\x3C\x00")}, Make<FileUnicodeHTMAnalyser>},
        {K::kICO, 31, {31}, {}, {P("\x00\x00\x01\x00"), P("\x00\x00\x02\x00")}, Make<FileICOAnalyser>},
        {K::kJPG, 32, {32}, {}, {P("\xFF\xD8\xFF\xE0"), P("\xFF\xD8\xFF\xE1"), P("\xFF\xD8\xFF\xDB")},
         Make<FileJPGAnalyser>},
        {K::kMID, 35, {35}, {}, {P("MThd\x00\x00\x00\x06")}, Make<FileMIDAnalyser>},
        {K::kMDB, 36, {36}, {}, {P("\x00\x01\x00\x00Standard Jet DB\x00")}, Make<FileMDBAnalyser>},
        {K::kMOV, 39, {39}, {}, {P("\x00\x00")}, Make<FileMOVAnalyser>},
        {K::kMP3, 40, {40}, {}, {P("ID3")}, Make<FileMP3Analyser>},
        {K::kMP4, 41, {41}, {}, {P("\x00\x00")}, Make<FileMP4Analyser>},
        {K::kONE, 44, {44}, {},
         {P("\xE4\x52\x5C\x7B\x8C\xD8\xA7\x4D\xAE\xB1\x53\x78\xD0\x29\x96\xD3")}, Make<FileONEAnalyser>},
        {K::kPNG, 46, {46}, {}, {P("\x89PNG\r\n\x1A\n")}, Make<FilePNGAnalyser>},
        {K::kPSD, 49, {49}, {}, {P("8BPS")}, Make<FilePSDAnalyser>},
        {K::kPST, 51, {51}, {}, {P("!BDN")}, Make<FilePSTAnalyser>},
        {K::kRAR, 53, {53}, {}, {P("Rar!\x1A\x07\x00")}, Make<FileRARAnalyser>},
        {K::kRTF, 55, {55}, {}, {P("{\\rtf")}, Make<FileRTFAnalyser>},
        {K::kSWF, 57, {57}, {}, {P("FWS"), P("CWS")}, Make<FileSWFAnalyser>},
        {K::kTAR, 58, {58}, {}, {P("ustar", 0, 257)}, Make<FileTARAnalyser>},
        // The little-endian header is also the camera-raw class's: those
        // objects are asked first, a plain TIFF falls through to this one.
        {K::kTIF, 59, {59}, {}, {P("MM\x00*"), P("II*\x00", 0, 0, kAskedLast)}, Make<FileTIFAnalyser>},
        {K::kZIP, 67, {67}, {}, {P("PK\x03\x04")}, Make<FileZIPAnalyser>},
        {K::k7z, 68, {68}, {}, {P("7z\xBC\xAF\x27\x1C")}, Make<File7zAnalyser>},
        {K::kTiffFiles, kTypeIdOfSelection, {69, 70, 71, 72}, {},
         {P("II*\x00\x10", 69), P("II*\x00", 70), P("II*\x00", 71), P("II*\x00", 72)}, MakeWithId<TiffFiles>},
        {K::kFLV, 73, {73}, {}, {P("FLV\x01")}, Make<FileAnalyser_flv>},
        {K::kOgg, 74, {74, 75, 76}, {75, 76}, {P("OggS\x00")}, Make<FileAnalyser_ogg>},
        {K::kMKV, 77, {77, 78, 79}, {78, 79}, {P("\x1A\x45\xDF\xA3")}, Make<FileAnalyser_mkv>},
        {K::kMLV, 80, {80}, {}, {P("MLVI")}, Make<FileAnalyser_mlv>},
        {K::kAMR, 81, {81}, {}, {P("#!AMR\n")}, Make<FileAnalyser_amr>},
        {K::kDJV, 82, {82}, {}, {P("AT&TFORM")}, Make<FileAnalyser_djv>},
        {K::kDPX, 83, {83}, {}, {P("SDPX"), P("XPDS")}, Make<FileAnalyser_dpx>},
        {K::kFLP, 84, {84}, {}, {P("FLhd\x06\x00\x00\x00")}, Make<FileAnalyser_flp>},
    };
    return table;
}

}  // namespace

const std::vector<AnalyserDescriptor>& AnalyserDescriptors() { return Table(); }

const AnalyserDescriptor& DescriptorOf(AnalyserKind kind)
{
    // An index from kind to descriptor, built once from Table(). Every kind below kCount has an
    // entry in the table, so each slot gets a pointer.
    static const std::vector<const AnalyserDescriptor*> byKind = [] {
        std::vector<const AnalyserDescriptor*> v(static_cast<size_t>(AnalyserKind::kCount), nullptr);
        for (const AnalyserDescriptor& d : Table()) v[static_cast<size_t>(d.kind)] = &d;
        return v;
    }();
    // at() throws std::out_of_range for a kind value outside 0..kCount-1 rather than reading past
    // the vector.
    return *byKind.at(static_cast<size_t>(kind));
}

const std::vector<SignaturePattern>& SignaturePatterns()
{
    // Flattened once. Rows follow table order and, within a class, its pattern order.
    static const std::vector<SignaturePattern> patterns = [] {
        std::vector<SignaturePattern> v;
        // A row's typeId is its pattern's forTypeId when that is set, otherwise the class's
        // typeId. The TiffFiles row for 69 gets 69, while the TIF rows get 59. Every TiffFiles
        // pattern names an id, so no row carries kTypeIdOfSelection.
        for (const AnalyserDescriptor& d : Table())
            for (const Pattern& p : d.patterns)
                v.push_back({d.kind, p.forTypeId != 0 ? p.forTypeId : d.typeId, p.length, p.offset,
                             p.bytes, p.rank});
        return v;
    }();
    return patterns;
}

void RegisterTableSignatures(std::vector<SignatureEntry>& list, IRawFileAnalyser* analyser,
                             AnalyserKind kind)
{
    // The filter matches the object's own id. A TiffFiles object carrying 70 appends only the
    // pattern marked 70, while a class whose patterns all have forTypeId 0, such as TIF, appends
    // every row.
    const int32_t id = analyser->GetTypeId();
    for (const Pattern& p : DescriptorOf(kind).patterns)
        if (p.forTypeId == 0 || p.forTypeId == id)
            AddSignature(list, analyser, p.bytes, p.length, p.offset, p.rank);
}

std::vector<AnalyserMade> AnalysersForType(int32_t id)
{
    std::vector<AnalyserMade> made;
    // The scan runs in table order, so an id that several classes are made for yields them in that
    // order. 20 gives OLE carrying 43, then LowDoc carrying 20. 71 gives TiffFiles carrying 71,
    // because its typeId is kTypeIdOfSelection. An id no class lists gives an empty vector.
    for (const AnalyserDescriptor& d : Table())
        if (std::find(d.madeFor.begin(), d.madeFor.end(), id) != d.madeFor.end())
            made.push_back({d.kind, d.typeId == kTypeIdOfSelection ? id : d.typeId});
    return made;
}

bool AnalyserTypeCovers(int32_t analyserTypeId, int32_t id)
{
    // An analyser serves its own id whether or not a descriptor has it as its typeId.
    if (analyserTypeId == id) return true;
    // Otherwise a descriptor with that typeId must list id in its covers. (43, 20) is true through
    // OLE and (45, 4) through PDF, but (54, 3) is false: RIFF is made for 3 yet covers nothing.
    for (const AnalyserDescriptor& d : Table())
        if (d.typeId == analyserTypeId && std::find(d.covers.begin(), d.covers.end(), id) != d.covers.end())
            return true;
    return false;
}
