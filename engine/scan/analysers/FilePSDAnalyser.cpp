#include "engine/scan/analysers/FilePSDAnalyser.h"

#include <algorithm>
#include <cstring>

#include "engine/model/SaturatingMath.h"
#include "engine/model/SearchSettings.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

constexpr int32_t kPsdType = 49;
constexpr uint64_t kHeaderBytes = 30;

}  // namespace

void FilePSDAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kPSD);
}

int FilePSDAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "8BPS", 4) != 0) return 0;
    record->SetFileType(kPsdType);
    return 1;
}

// The sum of the 16-bit counts at from, from + 2, .. before `to`; false
// when the bytes run out first, with `from` where they did and the sum of
// the counts before it.
bool FilePSDAnalyser::SumCounts(RawSectorWindow& window, uint64_t& from, uint64_t to, uint64_t& sum)
{
    sum = 0;
    while (from < to) {
        uint64_t available = 0;
        const uint8_t* p = window.At(from, 2, &available);
        if (!p) return false;
        const uint64_t n = std::min((to - from) / 2, available / 2);
        for (uint64_t i = 0; i < n; ++i) sum += ReadBE16(p + 2 * i);
        from += 2 * n;
    }
    return true;
}

bool FilePSDAnalyser::SumRowCounts(RawSectorWindow& window, uint64_t from, uint64_t to, uint64_t& sum)
{
    // Where every sector starts a document, the count tables of neighbouring
    // starts overlap: the counts an earlier start of the pass summed, kept a
    // sector's worth at a time, are taken less the sectors before this table
    // and plus the counts after that one.
    const uint64_t base = window.BaseSector() * kSectorSize;
    const bool fresh = countsPass.Begin(window.Device(), window.BaseSector());
    const uint64_t a = base + from, b = base + to;
    const bool reuse = !fresh && !known.blocks.empty() && a >= known.from && a <= known.to && b >= known.to &&
                       (a - known.from) % kSectorSize == 0;
    if (!reuse) {
        known.blocks.clear();
        known.from = known.to = a;
        known.total = 0;
    }
    while (known.from < a) {  // whole sectors before this table
        known.total -= known.blocks.front();
        known.blocks.pop_front();
        known.from += kSectorSize;
    }
    // The counts after the known ones, added to the sector they lie in.
    while (known.to < b) {
        const uint64_t blockEnd = known.from + kSectorSize * ((known.to - known.from) / kSectorSize + 1);
        const uint64_t end = std::min(b, blockEnd);
        uint64_t part = 0, at = known.to - base;
        const bool whole = SumCounts(window, at, end - base, part);
        if (at + base > known.to) {
            if (known.to == known.from + kSectorSize * known.blocks.size()) known.blocks.push_back(0);
            known.blocks.back() += part;
            known.total += part;
            known.to = at + base;
        }
        // The bytes end before the table does: so they do for later starts.
        if (!whole) return false;
    }
    sum = known.total;
    return true;
}

int FilePSDAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    const uint64_t maxSize = GetSearchSettings().maxFileSize;
    RawSectorWindow window(device, record->GetStartSector());
    const uint8_t* h = window.At(0, kHeaderBytes);
    if (!h) return 0;
    // Version 2 (large documents) has wider fields: not measured.
    if (ReadBE16(h + 4) != 1 || ReadBE16(h + 6) != 0 || ReadBE32(h + 8) != 0) return 0;
    const uint64_t channels = ReadBE16(h + 12), height = ReadBE32(h + 14), width = ReadBE32(h + 18);
    const uint64_t depth = ReadBE16(h + 22);
    const uint64_t colourModeLength = ReadBE32(h + 26);

    // Colour-mode data, image resources and layer and mask information, each
    // after its 32-bit length; then the compression method.
    uint64_t pos = kHeaderBytes + colourModeLength;
    uint32_t length = 0;
    if (!window.ReadBE32(pos, length)) return 0;
    pos += 4 + uint64_t(length);
    if (!window.ReadBE32(pos, length)) return 0;
    pos += 4 + uint64_t(length);
    uint16_t compression = 0;
    if (!window.ReadBE16(pos, compression)) return 0;
    pos += 2;

    if (compression == 0) {
        // Raw: channels x height x width x depth bits, in 64 bits (a product
        // past them saturates; the search cuts the size at the device end).
        const uint64_t bits = SaturatingMul(SaturatingMul(channels * height, width), depth);
        pos += bits / 8;
    } else if (compression == 1) {
        // Run-length encoded: a 16-bit byte count per row of every channel,
        // then the rows. The counts are read while the position has not
        // passed the maximal file size.
        const uint64_t rows = channels * height;
        const uint64_t counted = pos > maxSize ? 0 : std::min(rows, (maxSize - pos) / 2 + 1);
        uint64_t sum = 0;
        if (!SumRowCounts(window, pos, pos + 2 * counted, sum)) return 0;
        pos += 2 * counted + sum;
    } else {
        return 0;
    }
    record->SetSize(pos);
    return 1;
}
