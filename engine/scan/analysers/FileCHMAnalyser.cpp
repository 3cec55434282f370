/*
 * Recognises compiled help files in Check alone. The "ITSF" magic, a 96-byte header length, two
 * fixed identifiers and the fields of the section after the header must all match before the
 * 64-bit length is taken.
 */
#include "engine/scan/analysers/FileCHMAnalyser.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

const uint8_t kFirstGuid[16] = {0x10, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11,
                                0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
const uint8_t kSecondGuid[16] = {0x11, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11,
                                 0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
constexpr uint32_t kHeaderLength = 96;

}  // namespace

void FileCHMAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kCHM);
}

int FileCHMAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "ITSF", 4) != 0 || ReadLE32(p + 8) != kHeaderLength) return 0;
    if (memcmp(p + 24, kFirstGuid, 16) != 0 || memcmp(p + 40, kSecondGuid, 16) != 0) return 0;
    const uint8_t* q = p + kHeaderLength;  // the section holding the file length
    // Any mismatch here or above returns before the type is set, so a miss leaves the record
    // untouched.
    if (ReadLE32(q) != 0x1FE || ReadLE32(q + 4) != 0 || ReadLE32(q + 16) != 0 || ReadLE32(q + 20) != 0) return 0;
    record->SetFileType(typeId);
    record->SetSize(ReadLE64(q + 8));
    return 1;
}
