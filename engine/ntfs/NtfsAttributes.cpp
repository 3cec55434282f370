/*
 * Reads NTFS attribute fields straight from record bytes and checks each read against the
 * attribute's own length field. The $FILE_NAME and $STANDARD_INFORMATION readers test that their
 * value fits and answer zero when it does not. ReadRunsFromMappingPairs and AppendRunsAtVcn pass
 * mapping pairs through CheckNtfsMappingPairs before decoding them into NtfsRunList. The list then
 * answers VCN/LCN lookups and cluster totals. The record-level collectors walk the $DATA
 * attributes of an NtfsRecordView, and their runs feed the cluster-size estimate.
 */
#include "engine/ntfs/NtfsAttributes.h"

#include <algorithm>
#include <cmath>

#include "engine/model/DataRunList.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "platform/ByteOrder.h"

namespace {

constexpr uint32_t kResidentHeader = 24;
constexpr uint32_t kNonResidentHeader = 64;
constexpr uint32_t kFixedValue = 24;  // where $STANDARD_INFORMATION and $FILE_NAME values are read
// The name text starts 66 bytes into the value, after the length byte at 64 and the namespace byte
// at 65.
constexpr uint32_t kFileNameText = kFixedValue + 66;
constexpr int kMaxPairFieldBytes = 4;

// This requires the non-resident flag and room for the 64-byte header, so fields up to offset 63
// can be read. A null pointer gives false.
bool NonResidentHeader(const uint8_t* a)
{
    return a && a[8] != 0 && ReadLE32(a + 4) >= kNonResidentHeader;
}

// The bytes [at, at + n) of the attribute lie inside its length.
bool Inside(const uint8_t* a, uint64_t at, uint64_t n) { return at + n <= AttributeLength(a); }

// Callers check that the value fits before reading through this.
uint64_t FixedValue64(const uint8_t* a, uint32_t at) { return ReadLE64(a + kFixedValue + at); }

// Mapping pairs as a length the pair reader takes.
int64_t PairLength(uint64_t length) { return length > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(length); }

}  // namespace

uint32_t AttributeType(const uint8_t* a) { return ReadLE32(a); }
uint32_t AttributeLength(const uint8_t* a) { return ReadLE32(a + 4); }
// These header readers have no bounds checks, so the pointer must have at least 14 readable bytes.
bool IsResidentAttribute(const uint8_t* a) { return a[8] == 0; }
bool IsNamedAttribute(const uint8_t* a) { return a[9] != 0; }
bool IsCompressedAttribute(const uint8_t* a) { return (ReadLE16(a + 12) & 0x0001) != 0; }
bool IsEncryptedAttribute(const uint8_t* a) { return (ReadLE16(a + 12) & 0x4000) != 0; }

// The offset comes back without checking that the value fits, unlike ResidentValue.
uint16_t ResidentValueOffset(const uint8_t* a)
{
    if (!IsResidentAttribute(a) || AttributeLength(a) < kResidentHeader) return 0;
    return ReadLE16(a + 20);
}

// Offset and length are added in 64 bits, so a huge length cannot wrap past the check. Example:
// offset 24 with length 72 in a 96-byte attribute gives a + 24, while length 73 would end at 97
// and gives null.
const uint8_t* ResidentValue(const uint8_t* a)
{
    if (!IsResidentAttribute(a) || AttributeLength(a) < kResidentHeader) return nullptr;
    const uint32_t offset = ReadLE16(a + 20), length = ReadLE32(a + 16);
    return Inside(a, offset, length) ? a + offset : nullptr;
}

// A non-resident attribute and a value that overruns both give 0, so a zero length does not prove
// the value is empty.
uint32_t ResidentValueLength(const uint8_t* a) { return ResidentValue(a) ? ReadLE32(a + 16) : 0; }

const uint8_t* MappingPairs(const uint8_t* a)
{
    if (!NonResidentHeader(a)) return nullptr;
    const uint16_t offset = ReadLE16(a + 32);
    return offset <= AttributeLength(a) ? a + offset : nullptr;
}

// This cannot underflow, because MappingPairs already required the offset to be no more than the
// length. An offset equal to the length gives 0 bytes.
uint32_t MappingPairsLength(const uint8_t* a) { return MappingPairs(a) ? AttributeLength(a) - ReadLE16(a + 32) : 0; }

uint64_t FirstVcn(const uint8_t* a) { return NonResidentHeader(a) ? ReadLE64(a + 16) : 0; }
uint64_t LastVcn(const uint8_t* a) { return NonResidentHeader(a) ? ReadLE64(a + 24) : 0; }
// The sizes are stored unsigned and cast to signed, so a stored value above INT64_MAX comes back
// negative.
int64_t AllocatedSize(const uint8_t* a) { return NonResidentHeader(a) ? int64_t(ReadLE64(a + 40)) : 0; }
int64_t DataSize(const uint8_t* a) { return NonResidentHeader(a) ? int64_t(ReadLE64(a + 48)) : 0; }
int64_t InitializedSize(const uint8_t* a) { return NonResidentHeader(a) ? int64_t(ReadLE64(a + 56)) : 0; }

// The value is read at fixed offset 24, whatever the value-offset field says. The first step
// checks that the 90 bytes up to the name fit, and the second checks the name itself. Example: a
// 10-character name needs 24 + 66 + 20 = 110 bytes of attribute.
bool IsFileNameLongEnough(const uint8_t* a)
{
    if (!a || !Inside(a, 0, kFileNameText)) return false;
    return Inside(a, kFileNameText, 2ull * a[kFixedValue + 64]);
}

uint64_t FileNameParent(const uint8_t* a) { return IsFileNameLongEnough(a) ? ReadNtfsReference(a + kFixedValue) : 0; }

uint8_t FileNameSpace(const uint8_t* a)
{
    if (!IsFileNameLongEnough(a)) return 0;
    const uint8_t space = a[kFixedValue + 65];
    // This collapses every larger value to 4, so callers see at most five distinct namespaces.
    return space > 3 ? 4 : space;
}

uint8_t FileNameLength(const uint8_t* a) { return IsFileNameLongEnough(a) ? a[kFixedValue + 64] : 0; }

// FileNameLength is 0 when the name does not fit, so every index then gives 0.
uint16_t FileNameChar(const uint8_t* a, uint32_t index)
{
    return index < FileNameLength(a) ? ReadLE16(a + kFileNameText + 2 * index) : 0;
}

FILETIME FileNameCreationTime(const uint8_t* a)
{
    return U64ToFileTime(IsFileNameLongEnough(a) ? FixedValue64(a, 8) : 0);
}

FILETIME FileNameModificationTime(const uint8_t* a)
{
    return U64ToFileTime(IsFileNameLongEnough(a) ? FixedValue64(a, 16) : 0);
}

FILETIME FileNameAccessTime(const uint8_t* a)
{
    return U64ToFileTime(IsFileNameLongEnough(a) ? FixedValue64(a, 32) : 0);
}

int64_t FileNameDataSize(const uint8_t* a) { return IsFileNameLongEnough(a) ? int64_t(FixedValue64(a, 48)) : 0; }

bool IsFileNameDirectory(const uint8_t* a)
{
    return IsFileNameLongEnough(a) && (ReadLE32(a + kFixedValue + 56) & 0x10000000) != 0;
}

// Example: a 5-character name with capacity 4 copies 3 characters, writes the terminator at out[3]
// and returns 3. Capacity 0 writes nothing.
uint32_t CopyFileNameText(const uint8_t* a, wchar_t* out, uint32_t capacity)
{
    if (!out || capacity == 0) return 0;
    const uint32_t n = FileNameLength(a);
    uint32_t i = 0;
    for (; i < n && i + 1 < capacity; ++i) {
        const uint16_t c = FileNameChar(a, i);
        if (c == 0) break;
        out[i] = wchar_t(c);
    }
    out[i] = 0;
    return i;
}

// 40 bytes must fit at fixed offset 24, where the readers look, and also at the value-offset
// field. A non-resident attribute fails. Reading the field at 20 is in bounds because the first
// check needs 64 bytes.
bool IsStdInfoLongEnough(const uint8_t* a)
{
    if (!a || !Inside(a, kFixedValue, 40)) return false;
    return IsResidentAttribute(a) && Inside(a, ReadLE16(a + 20), 40);
}

FILETIME StdInfoCreationTime(const uint8_t* a) { return U64ToFileTime(IsStdInfoLongEnough(a) ? FixedValue64(a, 0) : 0); }

FILETIME StdInfoModificationTime(const uint8_t* a)
{
    return U64ToFileTime(IsStdInfoLongEnough(a) ? FixedValue64(a, 8) : 0);
}

FILETIME StdInfoAccessTime(const uint8_t* a) { return U64ToFileTime(IsStdInfoLongEnough(a) ? FixedValue64(a, 24) : 0); }

uint32_t StdInfoAttributes(const uint8_t* a) { return IsStdInfoLongEnough(a) ? ReadLE32(a + kFixedValue + 32) : 0; }

// The runs are scanned in list order, so with overlapping runs the first match wins. Testing vcn -
// r.vcn < r.length avoids the sum r.vcn + r.length, which could wrap. Example: the run {lcn 100,
// vcn 10, length 5} gives 102 for vcn 12 and -1 for vcn 15.
int64_t NtfsRunList::VcnToLcn(uint64_t vcn) const
{
    for (const NtfsRun& r : runs) {
        if (vcn >= r.vcn && vcn - r.vcn < r.length) {
            // A sparse run answers -1, the same as a cluster outside every run.
            if (r.lcn < 0) return -1;
            const uint64_t lcn = uint64_t(r.lcn) + (vcn - r.vcn);
            return lcn > uint64_t(INT64_MAX) ? -1 : int64_t(lcn);
        }
    }
    return -1;
}

bool NtfsRunList::ContainsLcn(int64_t lcn) const { return LcnToVcn(lcn) != -1; }

int64_t NtfsRunList::LcnToVcn(int64_t lcn) const
{
    if (lcn < 0) return -1;
    for (const NtfsRun& r : runs) {
        // Sparse runs are skipped, so no LCN maps into them.
        if (r.lcn >= 0 && lcn >= r.lcn && uint64_t(lcn - r.lcn) < r.length) {
            const uint64_t vcn = r.vcn + uint64_t(lcn - r.lcn);
            return vcn > uint64_t(INT64_MAX) ? -1 : int64_t(vcn);
        }
    }
    return -1;
}

uint64_t NtfsRunList::TotalClusters() const
{
    uint64_t total = 0;
    // The total saturates at UINT64_MAX instead of wrapping.
    for (const NtfsRun& r : runs) total = r.length > UINT64_MAX - total ? UINT64_MAX : total + r.length;
    return total;
}

void NtfsRunList::CopyRunsTo(NtfsRunList& other) const
{
    // This appends to `other` without clearing it.
    other.runs.insert(other.runs.end(), runs.begin(), runs.end());
}

// The comparison is order-sensitive: the same runs in another order count as different.
bool NtfsRunList::EqualRuns(const NtfsRunList& other) const
{
    if (runs.size() != other.runs.size()) return false;
    for (size_t i = 0; i < runs.size(); ++i) {
        const NtfsRun &a = runs[i], &b = other.runs[i];
        if (a.vcn != b.vcn || a.lcn != b.lcn || a.length != b.length) return false;
    }
    return true;
}

void NtfsRunList::SortByVcn()
{
    if (runs.size() < 2) return;
    // The stable sort keeps decoding order among runs with equal VCNs.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const NtfsRun& a, const NtfsRun& b) { return a.vcn < b.vcn; });
}

bool CheckNtfsMappingPairs(const uint8_t* bytes, uint64_t length)
{
    if (!bytes || length == 0) return false;
    // A length above INT64_MAX is clamped for the reader. Null or empty input has already failed.
    const int64_t n = PairLength(length);
    int64_t pos = 0, start = 0;
    DataRun run;
    MappingPairStatus status;
    while ((status = ReadNtfsMappingPair(bytes, n, pos, start, kMaxPairFieldBytes, run)) == MappingPairStatus::kRun) {
    }
    return status == MappingPairStatus::kEnd && pos < n;  // stopped at the zero header
}

// This has no check of its own: on a bad array it stops at the first status that is not a run and
// keeps the runs decoded before it. VCNs are assigned consecutively from 0.
void DecodeNtfsMappingPairs(const uint8_t* bytes, uint64_t length, NtfsRunList& runs)
{
    if (!bytes) return;
    const int64_t n = PairLength(length);
    int64_t pos = 0, start = 0;
    uint64_t vcn = 0;
    DataRun run;
    while (ReadNtfsMappingPair(bytes, n, pos, start, kMaxPairFieldBytes, run) == MappingPairStatus::kRun) {
        runs.Append(NtfsRun{run.start, vcn, run.count});
        vcn += run.count;
    }
}

uint64_t SumNtfsMappingPairLengths(const uint8_t* bytes, uint64_t length)
{
    // This is unchecked too: the sum stops at the first status that is not a run.
    if (!bytes) return 0;
    const int64_t n = PairLength(length);
    int64_t pos = 0, start = 0;
    uint64_t total = 0;
    DataRun run;
    while (ReadNtfsMappingPair(bytes, n, pos, start, kMaxPairFieldBytes, run) == MappingPairStatus::kRun)
        total += run.count;  // at most 4 bytes each: no 64-bit sum of them wraps
    return total;
}

bool ReadRunsFromMappingPairs(NtfsRunList& runs, const uint8_t* bytes, uint64_t length)
{
    // Clearing comes first, so a failed check leaves the list empty, not stale.
    runs.Clear();
    if (!CheckNtfsMappingPairs(bytes, length)) return false;
    DecodeNtfsMappingPairs(bytes, length, runs);
    return true;
}

bool AppendRunsAtVcn(NtfsRunList& runs, const uint8_t* bytes, uint64_t length, uint64_t firstVcn)
{
    // Decoding goes into a scratch list, so a failed check appends nothing. Example: runs decoded
    // at VCN 0 and 8 with firstVcn 100 are appended at 100 and 108.
    if (!CheckNtfsMappingPairs(bytes, length)) return false;
    NtfsRunList decoded;
    DecodeNtfsMappingPairs(bytes, length, decoded);
    for (NtfsRun r : decoded.Runs()) {
        r.vcn += firstVcn;
        runs.Append(r);
    }
    return true;
}

bool ReadAttributeRuns(const uint8_t* a, NtfsRunList& runs)
{
    // For a null or resident attribute this answers false before anything clears `runs`.
    const uint8_t* pairs = a ? MappingPairs(a) : nullptr;
    if (!pairs) return false;
    return ReadRunsFromMappingPairs(runs, pairs, MappingPairsLength(a));
}

int64_t AttributeRunClusterTotal(const uint8_t* a)
{
    const uint8_t* pairs = a ? MappingPairs(a) : nullptr;
    // This answers -1 for null, resident or failing pairs, and for a total above INT64_MAX.
    if (!pairs || !CheckNtfsMappingPairs(pairs, MappingPairsLength(a))) return -1;
    const uint64_t total = SumNtfsMappingPairLengths(pairs, MappingPairsLength(a));
    return total > uint64_t(INT64_MAX) ? -1 : int64_t(total);
}

// Example: 8192 bytes over 2 clusters gives e = 8, which maps to 8 sectors. 5000 bytes over 1
// cluster gives e = 9.77, which rounds up to 10, and the smallest power of two at least that is
// 16. A ratio above 128 sectors gives 0.
uint8_t NtfsClusterSizeFor(int64_t bytes, uint64_t clusters)
{
    if (bytes <= 0 || clusters == 0) return 0;
    const double e = double(bytes) / double(clusters) / 512.0;
    if (!(e <= 128.0)) return 0;
    const double n = std::ceil(e);
    for (uint32_t spc = 1; spc <= 128; spc *= 2)
        if (double(spc) >= n) return uint8_t(spc);
    return 0;
}

uint8_t NtfsClusterSizeFromAttribute(const uint8_t* a)
{
    if (!a) return 0;
    const int64_t total = AttributeRunClusterTotal(a);
    if (total <= 0) return 0;
    // The initialized size, not the data size, is divided by the run clusters.
    return NtfsClusterSizeFor(InitializedSize(a), uint64_t(total));
}

bool IndexRootFits(const uint8_t* a)
{
    const uint8_t* value = a ? ResidentValue(a) : nullptr;
    if (!value || ResidentValueLength(a) < 24) return false;
    // The sum is done in 64 bits, so a huge entries length cannot wrap past the check.
    return uint64_t(ResidentValueLength(a)) >= uint64_t(ReadLE32(value + 20)) + 16;
}

// The first entry sets the parent, and a later entry with another parent gives -1. The walk stops,
// keeping what it found, at a zero-length entry, at flag 2, or at an entry that would pass the
// value. An entry whose flags differ from exactly 1 must also have a non-zero byte at 80 and a
// field at 56 no smaller than the one at 64. A root with no entries read gives -1.
int64_t IndexRootParent(const uint8_t* a)
{
    if (!a || !CheckNtfsAttribute(a, AttributeLength(a)) || !IndexRootFits(a)) return -1;
    const uint8_t* value = ResidentValue(a);
    const uint64_t valueLength = ResidentValueLength(a);
    const uint64_t entries = 16 + uint64_t(ReadLE32(value + 16));  // from the value's start
    // A field value of 16 or less leaves the span at 0 or below, so no entry is read.
    const int64_t span = int64_t(ReadLE32(value + 20)) - 16;
    int64_t parent = -1;
    // Every entry read lies inside the value: its header to the key's flags,
    // and for an entry that is taken, its key up to the name length at 80.
    for (int64_t p = 0; p < span; ) {
        const uint64_t at = entries + uint64_t(p);
        if (at + 16 > valueLength) break;
        const uint8_t* e = value + at;
        const uint16_t length = ReadLE16(e + 8), flags = ReadLE16(e + 12);
        if (length == 0 || (flags & 2) != 0) break;
        if (at + 81 > valueLength) break;
        if (flags != 1) {
            const bool named = e[80] != 0;
            const bool sized = ReadLE64(e + 56) >= ReadLE64(e + 64);
            if (!named || !sized) break;
        }
        const int64_t entryParent = int64_t(ReadNtfsReference(e + 16));
        if (parent == -1)
            parent = entryParent;
        else if (entryParent != parent)
            return -1;
        // The length is non-zero here, so the walk always moves forward.
        p += length;
    }
    return parent;
}

bool AppendAttributeRuns(const uint8_t* a, int64_t& dataSize, uint64_t& firstVcn, NtfsRunList& runs)
{
    // These rejections come before any write, so on false the out-parameters keep their values.
    if (!a || IsNamedAttribute(a) || IsResidentAttribute(a)) return false;
    if (!CheckNtfsAttribute(a, AttributeLength(a))) return false;
    firstVcn = FirstVcn(a);
    const uint8_t* pairs = MappingPairs(a);
    dataSize = 0;
    // An attribute with no pair bytes still answers true with dataSize 0. The result of
    // AppendRunsAtVcn is not looked at: pairs that fail its check add no runs, but dataSize still
    // takes the data size.
    if (pairs && MappingPairsLength(a) > 0) {
        AppendRunsAtVcn(runs, pairs, MappingPairsLength(a), firstVcn);
        dataSize = DataSize(a);
    }
    return true;
}

bool CollectNtfsDataRuns(const NtfsRecordView& view, NtfsRunList& runs, bool checkTotals, int64_t* firstExtentSize)
{
    if (!view.IsOpen()) return false;
    // Attributes are visited by index until FindAttribute gives null. Runs accumulate without
    // clearing `runs`, so a false answer keeps what earlier extents added.
    for (uint32_t i = 0;; ++i) {
        const uint8_t* a = view.FindAttribute(kNtfsAttrData, i);
        if (!a) return true;
        if (IsResidentAttribute(a) || AttributeLength(a) < 64) return false;
        if (IsNamedAttribute(a)) continue;
        if (checkTotals && !IsCompressedAttribute(a)) {
            const uint64_t covered = SumNtfsMappingPairLengths(MappingPairs(a), MappingPairsLength(a));
            // Example: an extent covering VCNs 0 to 15 needs pairs that sum to 16 clusters.
            if (covered != LastVcn(a) - FirstVcn(a) + 1) return false;
        }
        int64_t size = 0;
        uint64_t vcn = 0;
        AppendAttributeRuns(a, size, vcn, runs);
        // If several extents start at VCN 0, the last one's size is kept.
        if (FirstVcn(a) == 0 && firstExtentSize) *firstExtentSize = size;
    }
}

bool CollectNtfsDataRunsAt(uint8_t* record, uint32_t size, NtfsRunList& runs, bool checkTotals, int64_t* out)
{
    NtfsRecordView view;
    if (!view.Open(record, size, false)) return false;
    return CollectNtfsDataRuns(view, runs, checkTotals, out);
}

bool NtfsClusterSizeFromRuns(const NtfsRecordView& view, uint8_t& sectorsPerCluster)
{
    // The result is zeroed first, so every false leaves 0. When no extent starts at VCN 0, the
    // size stays 0 and the result is 0 while the answer is still true.
    sectorsPerCluster = 0;
    NtfsRunList runs;
    int64_t size = 0;
    if (!CollectNtfsDataRuns(view, runs, true, &size)) return false;
    sectorsPerCluster = NtfsClusterSizeFor(size, runs.TotalClusters());
    return true;
}

bool NtfsClusterSizeFromRunsAt(uint8_t* record, uint32_t size, uint8_t& sectorsPerCluster)
{
    sectorsPerCluster = 0;
    // A buffer the view cannot open leaves the result 0 and answers false.
    NtfsRecordView view;
    if (!view.Open(record, size, false)) return false;
    return NtfsClusterSizeFromRuns(view, sectorsPerCluster);
}
