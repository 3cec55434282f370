#include "engine/scan/SignatureTable.h"

namespace {

using K = AnalyserKind;

// Hex escapes are closed by splitting the literal where a hex digit follows.
const std::vector<SignaturePattern> kPatterns = {
    {K::k3GP, 1, 2, 0, "\x00\x00"},
    {K::kOLE, 43, 8, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"},
    {K::kLowDoc, 20, 4, 0, "\xDB\xA5\x2D\x00"},
    {K::kLowDoc, 20, 4, 0, "\x94\xA6\x2E\x00"},
    {K::kRIFF, 54, 4, 0, "RIFF"},
    {K::kPDF, 45, 5, 0, "%PDF-"},
    {K::kASF, 5, 16, 0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"},
    {K::kAU, 6, 4, 0, ".snd"},
    {K::kBMP, 8, 2, 0, "BM"},
    {K::kCAB, 9, 4, 0, "MSCF"},
    {K::kCHM, 11, 4, 0, "ITSF"},
    {K::kCRW, 15, 2, 0, "II"},
    {K::kDBX, 18, 16, 0, "\xCF\xAD\x12\xFE\xC5\xFD\x74\x6F\x66\xE3\xD1\x11\x9A\x4E\x00\xC0"},
    {K::kDBX, 18, 16, 0, "\xCF\xAD\x12\xFE\xC6\xFD\x74\x6F\x66\xE3\xD1\x11\x9A\x4E\x00\xC0"},
    {K::kDBX, 18, 16, 0, "\xCF\xAD\x12\xFE\xC7\xFD\x74\x6F\x66\xE3\xD1\x11\x9A\x4E\x00\xC0"},
    {K::kDBX, 18, 16, 0, "\xCF\xAD\x12\xFE\x30\x9D\xFE\x26\x8F\x1A\xD2\x11\xAA\xBF\x00\x60"},
    {K::kDBX, 18, 8, 0, "JMF6\x03\x00\x10\x00"},
    {K::kDWG, 21, 8, 0, "AC1018\0\0"},
    {K::kDWG, 21, 8, 0, "AC1015\0\0"},
    {K::kDWG, 21, 8, 0, "AC1014\0\0"},
    {K::kDWG, 21, 8, 0, "AC1013\0\0"},
    {K::kDWG, 21, 8, 0, "AC1009\0\0"},
    {K::kDWG, 21, 8, 0, "AC1012\0\0"},
    {K::kDXF, 22, 27, 0, "  0\r\nSECTION\r\n  2\r\nHEADER\r\n"},
    {K::kEMF, 23, 2, 0, "\x01\x00"},
    {K::kEPS, 24, 4, 0, "\xC5\xD0\xD3\xC6"},
    {K::kFH11, 26, 16, 0, "\x1C\x01\x00\x00\x02\x00\x04\x1C\x01\x14\x00\x02\x00\x14\x1C\x01"},
    {K::kGIF, 27, 6, 0, "GIF87a"},
    {K::kGIF, 27, 6, 0, "GIF89a"},
    {K::kGZ, 28, 3, 0, "\x1F\x8B\x08"},
    {K::kHTM, 30, 6, 0, "<HTML>"},
    {K::kHTM, 30, 6, 0, "<html>"},
    {K::kHTM, 30, 2, 0, "<!"},
    {K::kUnicodeHTM, 30, 4, 0, "\xFF\xFE\x3C\x00"},
    {K::kICO, 31, 4, 0, "\x00\x00\x01\x00"},
    {K::kICO, 31, 4, 0, "\x00\x00\x02\x00"},
    {K::kJPG, 32, 4, 0, "\xFF\xD8\xFF\xE0"},
    {K::kJPG, 32, 4, 0, "\xFF\xD8\xFF\xE1"},
    {K::kJPG, 32, 4, 0, "\xFF\xD8\xFF\xDB"},
    {K::kMID, 35, 8, 0, "MThd\x00\x00\x00\x06"},
    {K::kMDB, 36, 20, 0, "\x00\x01\x00\x00Standard Jet DB\x00"},
    {K::kMOV, 39, 2, 0, "\x00\x00"},
    {K::kMP3, 40, 3, 0, "ID3"},
    {K::kMP4, 41, 2, 0, "\x00\x00"},
    {K::kONE, 44, 16, 0, "\xE4\x52\x5C\x7B\x8C\xD8\xA7\x4D\xAE\xB1\x53\x78\xD0\x29\x96\xD3"},
    {K::kPNG, 46, 8, 0, "\x89PNG\r\n\x1A\n"},
    {K::kPSD, 49, 4, 0, "8BPS"},
    {K::kPST, 51, 4, 0, "!BDN"},
    {K::kRAR, 53, 7, 0, "Rar!\x1A\x07\x00"},
    {K::kRTF, 55, 5, 0, "{\\rtf"},
    {K::kSWF, 57, 3, 0, "FWS"},
    {K::kSWF, 57, 3, 0, "CWS"},
    {K::kTAR, 58, 5, 257, "ustar"},
    {K::kTIF, 59, 4, 0, "MM\x00*"},
    {K::kTIF, 59, 4, 0, "II*\x00"},
    {K::kZIP, 67, 4, 0, "PK\x03\x04"},
    {K::k7z, 68, 6, 0, "7z\xBC\xAF\x27\x1C"},
    {K::kTiffFiles, 69, 5, 0, "II*\x00\x10"},
    {K::kTiffFiles, 70, 4, 0, "II*\x00"},
    {K::kTiffFiles, 71, 4, 0, "II*\x00"},
    {K::kTiffFiles, 72, 4, 0, "II*\x00"},
    {K::kFLV, 73, 4, 0, "FLV\x01"},
    {K::kOgg, 74, 5, 0, "OggS\x00"},
    {K::kMKV, 77, 4, 0, "\x1A\x45\xDF\xA3"},
    {K::kMLV, 80, 4, 0, "MLVI"},
    {K::kAMR, 81, 6, 0, "#!AMR\n"},
    {K::kDJV, 82, 8, 0, "AT&TFORM"},
    {K::kDPX, 83, 4, 0, "SDPX"},
    {K::kDPX, 83, 4, 0, "XPDS"},
    {K::kFLP, 84, 8, 0, "FLhd\x06\x00\x00\x00"},
};

}  // namespace

const std::vector<SignaturePattern>& SignaturePatterns() { return kPatterns; }

void RegisterTableSignatures(std::vector<SignatureEntry>& list, IRawFileAnalyser* analyser,
                             AnalyserKind kind)
{
    for (const SignaturePattern& p : kPatterns)
        if (p.kind == kind && p.typeId == analyser->GetTypeId())
            AddSignature(list, analyser, p.bytes, p.length, p.offset);
}

int AnalysersForType(int32_t id, AnalyserMade out[2])
{
    switch (id) {
    case 1: out[0] = {K::k3GP, 1}; return 1;
    case 2: case 34: case 38: case 42: case 43: case 47: case 48: case 52: case 56: case 61:
    case 63: case 64: case 66:
        out[0] = {K::kOLE, 43};
        return 1;
    case 20:
        out[0] = {K::kOLE, 43};
        out[1] = {K::kLowDoc, 20};
        return 2;
    case 3: case 7: case 10: case 12: case 13: case 16: case 54: case 62:
        out[0] = {K::kRIFF, 54};
        return 1;
    case 4: case 45: out[0] = {K::kPDF, 45}; return 1;
    case 5: out[0] = {K::kASF, 5}; return 1;
    case 6: out[0] = {K::kAU, 6}; return 1;
    case 8: out[0] = {K::kBMP, 8}; return 1;
    case 9: out[0] = {K::kCAB, 9}; return 1;
    case 11: out[0] = {K::kCHM, 11}; return 1;
    case 15: out[0] = {K::kCRW, 15}; return 1;
    case 18: out[0] = {K::kDBX, 18}; return 1;
    case 21: out[0] = {K::kDWG, 21}; return 1;
    case 22: out[0] = {K::kDXF, 22}; return 1;
    case 23: out[0] = {K::kEMF, 23}; return 1;
    case 24: out[0] = {K::kEPS, 24}; return 1;
    case 26: out[0] = {K::kFH11, 26}; return 1;
    case 27: out[0] = {K::kGIF, 27}; return 1;
    case 28: out[0] = {K::kGZ, 28}; return 1;
    case 30:
        out[0] = {K::kHTM, 30};
        out[1] = {K::kUnicodeHTM, 30};
        return 2;
    case 31: out[0] = {K::kICO, 31}; return 1;
    case 32: out[0] = {K::kJPG, 32}; return 1;
    case 35: out[0] = {K::kMID, 35}; return 1;
    case 36: out[0] = {K::kMDB, 36}; return 1;
    case 39: out[0] = {K::kMOV, 39}; return 1;
    case 40: out[0] = {K::kMP3, 40}; return 1;
    case 41: out[0] = {K::kMP4, 41}; return 1;
    case 44: out[0] = {K::kONE, 44}; return 1;
    case 46: out[0] = {K::kPNG, 46}; return 1;
    case 49: out[0] = {K::kPSD, 49}; return 1;
    case 51: out[0] = {K::kPST, 51}; return 1;
    case 53: out[0] = {K::kRAR, 53}; return 1;
    case 55: out[0] = {K::kRTF, 55}; return 1;
    case 57: out[0] = {K::kSWF, 57}; return 1;
    case 58: out[0] = {K::kTAR, 58}; return 1;
    case 59: out[0] = {K::kTIF, 59}; return 1;
    case 67: out[0] = {K::kZIP, 67}; return 1;
    case 68: out[0] = {K::k7z, 68}; return 1;
    case 69: case 70: case 71: case 72: out[0] = {K::kTiffFiles, id}; return 1;
    case 73: out[0] = {K::kFLV, 73}; return 1;
    case 74: case 75: case 76: out[0] = {K::kOgg, 74}; return 1;
    case 77: case 78: case 79: out[0] = {K::kMKV, 77}; return 1;
    case 80: out[0] = {K::kMLV, 80}; return 1;
    case 81: out[0] = {K::kAMR, 81}; return 1;
    case 82: out[0] = {K::kDJV, 82}; return 1;
    case 83: out[0] = {K::kDPX, 83}; return 1;
    case 84: out[0] = {K::kFLP, 84}; return 1;
    default: return 0;  // 14, 17, 19, 25, 29, 33, 37, 50, 60, 65 and ids out of range
    }
}

bool AnalyserTypeCovers(int32_t analyserTypeId, int32_t id)
{
    switch (analyserTypeId) {
    case 43:
        switch (id) {
        case 2: case 20: case 34: case 38: case 42: case 43: case 47: case 48: case 52:
        case 56: case 61: case 63: case 64: case 66:
            return true;
        default:
            return false;
        }
    case 45: return id == 4 || id == 45;
    case 74: return id >= 74 && id <= 76;
    case 77: return id >= 77 && id <= 79;
    default: return analyserTypeId == id;
    }
}
