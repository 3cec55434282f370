#include "engine/scan/analysers/FileTIFAnalyser.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/model/SearchSettings.h"
#include "engine/scan/SignatureTable.h"
#include "engine/scan/analysers/TiffFiles.h"
#include "platform/ByteOrder.h"

namespace {

constexpr int32_t kTifType = 59;
constexpr uint32_t kMaxEntries = 512;
constexpr uint16_t kTypeShort = 3;
constexpr uint64_t kMemoArrayBytes = 8 * 1024;  // shorter arrays are read each time
// Strip values are read and summed this many at a time.
constexpr uint32_t kPieceValues = 65536;

// Fields in the file's byte order.
uint16_t U16(const uint8_t* p, bool bigEndian) { return bigEndian ? ReadBE16(p) : ReadLE16(p); }
uint32_t U32(const uint8_t* p, bool bigEndian) { return bigEndian ? ReadBE32(p) : ReadLE32(p); }

// A StripOffsets or StripByteCounts entry.
struct StripField {
    bool present = false;
    uint16_t type = 0;
    uint32_t count = 0;
    uint8_t value[4] = {};
};

}  // namespace

class TiffFieldReader {
public:
    TiffFieldReader(RawSectorWindow& w, bool big) : window(w), bigEndian(big) {}

    // Copies `length` bytes at `offset`, across windows; false when any of
    // them cannot be read.
    bool Copy(uint64_t offset, uint8_t* out, size_t length)
    {
        while (length > 0) {
            uint64_t available = 0;
            const uint8_t* p = window.At(offset, 0, &available);
            if (!p) return false;
            const size_t n = static_cast<size_t>(std::min<uint64_t>(available, length));
            memcpy(out, p, n);
            out += n;
            offset += n;
            length -= n;
        }
        return true;
    }

    // Values first .. first + n - 1 of a strip field into `out`: from the
    // value field for a single value, else from the array the field points
    // at (16-bit values for SHORT, 32-bit for any other type).
    bool Values(const StripField& f, uint32_t first, uint32_t n, std::vector<uint64_t>& out)
    {
        out.resize(n);
        if (f.count == 1) {
            out[0] = f.type == kTypeShort ? U16(f.value, bigEndian) : U32(f.value, bigEndian);
            return true;
        }
        const uint32_t size = f.type == kTypeShort ? 2 : 4;
        bytes.resize(size_t(n) * size);
        if (!Copy(uint64_t(U32(f.value, bigEndian)) + uint64_t(first) * size, bytes.data(), bytes.size()))
            return false;
        for (uint32_t i = 0; i < n; ++i)
            out[i] = size == 2 ? U16(&bytes[2 * i], bigEndian) : U32(&bytes[4 * i], bigEndian);
        return true;
    }

    RawSectorWindow& window;
    bool bigEndian;

private:
    std::vector<uint8_t> bytes;
};

void StripMemo::Begin(RawSectorWindow& w)
{
    used = false;
    if (pass.Begin(w.Device(), w.BaseSector())) blocks.clear();
}

bool StripMemo::Sum(TiffFieldReader& reader, uint64_t offsetsAt, uint64_t countsAt, uint32_t n, uint32_t size,
                    uint64_t& sum, uint64_t& end)
{
    used = true;
    const uint64_t base = reader.window.BaseSector() * kSectorSize;
    const uint64_t o0 = base + offsetsAt, o1 = o0 + uint64_t(n) * size;  // the offsets array on the device
    const uint64_t delta = countsAt - offsetsAt;                          // counts array minus offsets array
    if (o0 % size != 0) {  // values across sector ends: not kept
        used = false;
        return true;
    }
    // Values of [from, to) of the offsets array (device positions) with
    // their counts.
    std::vector<uint8_t> ob, cb;
    auto values = [&](uint64_t from, uint64_t to, uint64_t& s, uint64_t& m) {
        s = m = 0;
        ob.resize(static_cast<size_t>(to - from));
        cb.resize(ob.size());
        if (!reader.Copy(from - base, ob.data(), ob.size()) || !reader.Copy(from - base + delta, cb.data(), cb.size()))
            return false;
        for (size_t k = 0; k < ob.size(); k += size) {
            const uint64_t ov = size == 2 ? U16(&ob[k], reader.bigEndian) : U32(&ob[k], reader.bigEndian);
            const uint64_t cv = size == 2 ? U16(&cb[k], reader.bigEndian) : U32(&cb[k], reader.bigEndian);
            s += cv;
            m = std::max(m, ov + cv);
        }
        return true;
    };
    const uint64_t j0 = (o0 + kSectorSize - 1) / kSectorSize, j1 = o1 / kSectorSize;  // whole sectors
    uint64_t headSum = 0, headMax = 0, tailSum = 0, tailMax = 0;
    if (!values(o0, j0 * kSectorSize, headSum, headMax) || !values(j1 * kSectorSize, o1, tailSum, tailMax)) return false;

    const bool same = !blocks.empty() && key.delta == delta && key.size == size && key.bigEndian == reader.bigEndian &&
                      j0 >= firstBlock && j0 <= firstBlock + blocks.size() && j1 >= firstBlock + blocks.size();
    if (!same) {
        blocks.clear();
        maxima.clear();
        total = 0;
        firstBlock = j0;
        key = {delta, size, reader.bigEndian};
    }
    while (firstBlock < j0) {  // sectors before this array
        total -= blocks.front().sum;
        blocks.pop_front();
        if (!maxima.empty() && maxima.front().first == firstBlock) maxima.pop_front();
        ++firstBlock;
    }
    while (firstBlock + blocks.size() < j1) {  // sectors after the known ones
        const uint64_t j = firstBlock + blocks.size();
        Block b;
        if (!values(j * kSectorSize, (j + 1) * kSectorSize, b.sum, b.max)) return false;
        blocks.push_back(b);
        total += b.sum;
        while (!maxima.empty() && maxima.back().second <= b.max) maxima.pop_back();
        maxima.emplace_back(j, b.max);
    }
    sum = headSum + total + tailSum;
    end = std::max({headMax, tailMax, maxima.empty() ? 0 : maxima.front().second});
    return true;
}

void FileTIFAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kTIF);
}

int FileTIFAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "MM\0*", 4) != 0 && memcmp(p, "II*\0", 4) != 0) return 0;
    record->SetFileType(kTifType);
    return 1;
}

int FileTIFAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    uint8_t sector[kSectorSize];
    if (!device || !device->Read(sector, record->GetStartSector(), 1)) return 0;
    const bool little = memcmp(sector, "II*\0", 4) == 0;
    if (!little && memcmp(sector, "MM\0*", 4) != 0) return 1;
    RawSectorWindow window(device, record->GetStartSector());
    record->SetSize(WalkFirstIfd(window, !little, &strips));
    return 1;
}

uint64_t FileTIFAnalyser::WalkFirstIfd(RawSectorWindow& window, bool bigEndian, StripMemo* memo)
{
    if (memo) memo->Begin(window);
    const uint64_t maxSize = GetSearchSettings().maxFileSize;
    TiffFieldReader reader(window, bigEndian);
    uint8_t head[8];
    if (!reader.Copy(0, head, sizeof head)) return 0;
    const uint64_t ifd = U32(head + 4, bigEndian);
    if (ifd > maxSize) return 0;
    uint8_t countBytes[2];
    if (!reader.Copy(ifd, countBytes, 2)) return 0;
    const uint32_t entries = U16(countBytes, bigEndian);
    if (entries > kMaxEntries) return 0;

    // Where the directory and the values it points at end: the file must
    // hold them too, also when they come after the image data.
    uint64_t extent = ifd + 2 + uint64_t(entries) * kTiffEntryBytes + 4;
    const uint64_t deviceSectors = window.Device()->GetSectorCount();
    const uint64_t deviceBytes =
        deviceSectors > window.BaseSector() ? (deviceSectors - window.BaseSector()) * kSectorSize : 0;
    StripField offsets, counts;
    for (uint32_t k = 0; k < entries; ++k) {
        uint8_t e[kTiffEntryBytes];
        if (!reader.Copy(ifd + 2 + uint64_t(k) * kTiffEntryBytes, e, sizeof e)) return 0;
        const uint16_t tag = U16(e, bigEndian), type = U16(e + 2, bigEndian);
        const uint32_t count = U32(e + 4, bigEndian);
        const uint64_t valueOffset = U32(e + 8, bigEndian);
        const uint64_t bytes = uint64_t(count) * TiffFieldTypeSize(type);
        const bool outOfLine = bytes > 4;
        if (outOfLine && valueOffset + bytes <= maxSize) extent = std::max(extent, valueOffset + bytes);
        switch (tag) {
        case kTiffTagStripOffsets:
        case kTiffTagStripByteCounts: {
            StripField& f = tag == kTiffTagStripOffsets ? offsets : counts;
            f.present = true;
            f.type = type;
            f.count = count;
            memcpy(f.value, e + 8, 4);
            // An array longer than the largest file there may be, or one
            // that runs past the device's end, is not read.
            if (count > 1) {
                const uint64_t arrayBytes = uint64_t(count) * (type == kTypeShort ? 2 : 4);
                if (arrayBytes > maxSize || valueOffset + arrayBytes > deviceBytes) return 0;
            }
            break;
        }
        case kTiffTagMake:
        case kTiffTagModel:
            // Texts held outside the entry must be readable.
            if (outOfLine && !window.At(valueOffset)) return 0;
            break;
        case kTiffTagBitsPerSample:
            if (count > 1 && type == kTypeShort && outOfLine && !window.At(valueOffset)) return 0;
            break;
        default:
            break;
        }
    }

    // The strips with both an offset and a byte count, read a piece at a
    // time. Values of the longer array past them count for nothing, but the
    // array must still be readable to its end.
    const uint32_t strips = offsets.present && counts.present ? std::min(offsets.count, counts.count) : 0;
    if (strips == 0) return 0;  // no strip has both its place and its length
    const StripField& longer = offsets.count >= counts.count ? offsets : counts;
    if (longer.count > strips) {
        const uint64_t lastByte =
            uint64_t(U32(longer.value, bigEndian)) + uint64_t(longer.count) * (longer.type == kTypeShort ? 2 : 4) - 1;
        if (!window.At(lastByte)) return 0;
    }
    uint64_t sum = 0, end = 0;
    std::vector<uint64_t> o, c;
    const uint32_t size = offsets.type == kTypeShort ? 2 : 4;
    if (memo && strips > 1 && (counts.type == kTypeShort ? 2 : 4) == size &&
        uint64_t(strips) * size >= kMemoArrayBytes) {
        // Long arrays: summed a sector at a time with what earlier starts
        // of the pass read.
        if (!memo->Sum(reader, U32(offsets.value, bigEndian), U32(counts.value, bigEndian), strips, size, sum, end))
            return 0;
    }
    for (uint32_t first = 0, n = 0; first < strips && !(memo && memo->Used()); first += n) {
        n = std::min(kPieceValues, strips - first);
        if (!reader.Values(offsets, first, n, o) || !reader.Values(counts, first, n, c)) return 0;
        for (uint32_t i = 0; i < n; ++i) {
            sum += c[i];
            end = std::max(end, o[i] + c[i]);
        }
    }
    const uint64_t length = std::max(sum, end);
    if (length == 0) return 0;
    return extent <= maxSize ? std::max(length, extent) : length;
}
