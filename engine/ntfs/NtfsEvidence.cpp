/*
 * Gathers NTFS evidence during a sector pass. It builds the standard $AttrDef and $UpCase contents
 * and records the sectors that match them as ranges that can be counted over a candidate's runs.
 * It keeps system-record candidates sorted by position, pairs $LogFile restart pages with $LogFile
 * records through an NtfsCandidateKeeper, and finds log record pages across block edges.
 * NtfsMftHeadTracker groups consecutive $MFT, $MFTMirr and $Bitmap records into heads; when a head
 * ends, it calls PlaceMft or PlaceMirror.
 */
#include "engine/ntfs/NtfsEvidence.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/devices/StorageDev.h"
#include "engine/ntfs/NtfsAttributes.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "engine/model/SearchSettings.h"

namespace {

// Written byte by byte in little-endian order, whatever the host order.
void PutLE16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

void PutLE64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}

// A name, a type code, flags and a minimum and maximum size; -1 is stored as all ones.
struct AttrDefRow {
    const char* name;
    uint32_t type;
    uint32_t flags;
    int64_t minimum;
    int64_t maximum;
};

const AttrDefRow kAttrDefRows[] = {
    {"$STANDARD_INFORMATION", 0x10, 0x40, 48, 72},
    {"$ATTRIBUTE_LIST", 0x20, 0x80, 0, -1},
    {"$FILE_NAME", 0x30, 0x42, 68, 578},
    {"$OBJECT_ID", 0x40, 0x40, 0, 256},
    {"$SECURITY_DESCRIPTOR", 0x50, 0x80, 0, -1},
    {"$VOLUME_NAME", 0x60, 0x40, 2, 256},
    {"$VOLUME_INFORMATION", 0x70, 0x40, 12, 12},
    {"$DATA", 0x80, 0, 0, -1},
    {"$INDEX_ROOT", 0x90, 0x40, 0, -1},
    {"$INDEX_ALLOCATION", 0xA0, 0x80, 0, -1},
    {"$BITMAP", 0xB0, 0x80, 0, -1},
    {"$REPARSE_POINT", 0xC0, 0x80, 0, 16384},
    {"$EA_INFORMATION", 0xD0, 0x40, 8, 8},
    {"$EA", 0xE0, 0, 0, 65536},
    {"$LOGGED_UTILITY_STREAM", 0x100, 0x80, 0, 65536},
};

struct AttrDefTable {
    // 2560 bytes is five 512-byte sectors of 160-byte entries. The 15 rows fill 2400 bytes, and
    // the last 160 stay zero.
    uint8_t bytes[2560] = {};
    AttrDefTable()
    {
        size_t at = 0;
        for (const AttrDefRow& r : kAttrDefRows) {
            uint8_t* e = bytes + at;
            // The name is written as UTF-16LE, one code unit per ASCII character, from the entry
            // start. The type goes at 128, the flags at 140 and the sizes at 144 and 152; every
            // other byte stays zero.
            for (size_t i = 0; r.name[i]; ++i) PutLE16(e + 2 * i, uint16_t(r.name[i]));
            PutLE32(e + 128, r.type);
            PutLE32(e + 140, r.flags);
            PutLE64(e + 144, uint64_t(r.minimum));
            PutLE64(e + 152, uint64_t(r.maximum));
            at += 160;
        }
    }
};

// The upper-case table of NTFS formatting of the Windows 2000 / XP
// generation: identity, then the case pairs of the scripts it knows.
struct UpCaseTable {
    // map gives each code unit its upper case, and bytes holds the same table as UTF-16LE: 131072
    // bytes, 256 sectors.
    uint16_t map[65536];
    uint8_t bytes[131072];

    void Shift(uint32_t from, uint32_t to, int32_t delta)
    {
        // Moves a whole range by delta: Shift(0x61, 0x7A, -0x20) maps 'a' (0x61) to 'A' (0x41).
        for (uint32_t c = from; c <= to; ++c) map[c] = uint16_t(int32_t(c) + delta);
    }
    // Pairs upper/lower: every `step`-th code unit from `from` maps one lower.
    void Pairs(uint32_t from, uint32_t to)
    {
        // Every second code unit from `from` maps to the one before it: Pairs(0x101, 0x12F) maps
        // 0x101 to 0x100, 0x103 to 0x102 and so on; the even ones keep their identity mapping.
        for (uint32_t c = from; c <= to; c += 2) map[c] = uint16_t(c - 1);
    }
    UpCaseTable()
    {
        // Starts as identity, so code units with no case pair map to themselves.
        for (uint32_t c = 0; c < 65536; ++c) map[c] = uint16_t(c);
        Shift(0x61, 0x7A, -0x20);
        Shift(0xE0, 0xF6, -0x20);
        Shift(0xF8, 0xFE, -0x20);
        map[0xFF] = 0x178;
        // Latin Extended-A.
        Pairs(0x101, 0x12F);
        Pairs(0x133, 0x137);
        Pairs(0x13A, 0x148);
        Pairs(0x14B, 0x177);
        Pairs(0x17A, 0x17E);
        // Latin Extended-B.
        for (uint32_t c : {0x183u, 0x185u, 0x188u, 0x18Cu, 0x192u, 0x199u, 0x1A1u, 0x1A3u, 0x1A5u, 0x1A8u, 0x1ADu,
                           0x1B0u, 0x1B4u, 0x1B6u, 0x1B9u, 0x1BDu})
            map[c] = uint16_t(c - 1);
        map[0x1C6] = 0x1C4;
        map[0x1C9] = 0x1C7;
        map[0x1CC] = 0x1CA;
        Pairs(0x1CE, 0x1DC);
        map[0x1DD] = 0x18E;  // turned e, whose capital lies before the pairs
        Pairs(0x1DF, 0x1EF);
        map[0x1F3] = 0x1F1;
        map[0x1F5] = 0x1F4;
        Pairs(0x1FB, 0x217);
        // IPA letters with capitals in Latin Extended-B.
        const uint16_t ipa[][2] = {{0x253, 0x181}, {0x254, 0x186}, {0x256, 0x189}, {0x257, 0x18A}, {0x259, 0x18F},
                                   {0x25B, 0x190}, {0x260, 0x193}, {0x263, 0x194}, {0x268, 0x197}, {0x269, 0x196},
                                   {0x26F, 0x19C}, {0x272, 0x19D}, {0x275, 0x19F}, {0x283, 0x1A9}, {0x288, 0x1AE},
                                   {0x28A, 0x1B1}, {0x28B, 0x1B2}, {0x292, 0x1B7}};
        for (const auto& m : ipa) map[m[0]] = m[1];
        // Greek.
        map[0x3AC] = 0x386;
        Shift(0x3AD, 0x3AF, -0x25);
        Shift(0x3B1, 0x3C1, -0x20);
        map[0x3C2] = 0x3A3;
        Shift(0x3C3, 0x3CB, -0x20);
        map[0x3CC] = 0x38C;
        Shift(0x3CD, 0x3CE, -0x3F);
        Pairs(0x3E3, 0x3EF);
        // Cyrillic.
        Shift(0x430, 0x44F, -0x20);
        Shift(0x451, 0x45C, -0x50);
        Shift(0x45E, 0x45F, -0x50);
        Pairs(0x461, 0x481);
        Pairs(0x491, 0x4BF);
        for (uint32_t c : {0x4C2u, 0x4C4u, 0x4C8u, 0x4CCu}) map[c] = uint16_t(c - 1);
        Pairs(0x4D1, 0x4EB);
        Pairs(0x4EF, 0x4F5);
        map[0x4F9] = 0x4F8;
        // Armenian.
        Shift(0x561, 0x586, -0x30);
        // Latin Extended Additional.
        Pairs(0x1E01, 0x1E95);
        Pairs(0x1EA1, 0x1EF9);
        // Greek Extended.
        for (uint32_t base : {0x1F00u, 0x1F10u, 0x1F20u, 0x1F30u, 0x1F40u, 0x1F60u})
            Shift(base, base + (base == 0x1F10 || base == 0x1F40 ? 5 : 7), 8);
        // In this row only the odd code units have capitals.
        for (uint32_t c : {0x1F51u, 0x1F53u, 0x1F55u, 0x1F57u}) map[c] = uint16_t(c + 8);
        // Each accented pair maps to its capital pair by a fixed offset: 0x1F70 goes to 0x1FBA.
        Shift(0x1F70, 0x1F71, 0x1FBA - 0x1F70);
        Shift(0x1F72, 0x1F75, 0x1FC8 - 0x1F72);
        Shift(0x1F76, 0x1F77, 0x1FDA - 0x1F76);
        Shift(0x1F78, 0x1F79, 0x1FF8 - 0x1F78);
        Shift(0x1F7A, 0x1F7B, 0x1FEA - 0x1F7A);
        Shift(0x1F7C, 0x1F7D, 0x1FFA - 0x1F7C);
        Shift(0x1FB0, 0x1FB1, 8);
        Shift(0x1FD0, 0x1FD1, 8);
        Shift(0x1FE0, 0x1FE1, 8);
        map[0x1FE5] = 0x1FEC;
        // Roman numerals, circled letters, full-width Latin.
        Shift(0x2170, 0x217F, -0x10);
        Shift(0x24D0, 0x24E9, -0x1A);
        Shift(0xFF41, 0xFF5A, -0x20);
        // Serialised so that sector n of the table holds code units 256n to 256n + 255.
        for (uint32_t c = 0; c < 65536; ++c) PutLE16(bytes + 2 * c, map[c]);
    }
};

}  // namespace

const uint8_t* NtfsStandardAttrDef()
{
    // Built once, on the first call, as a function-local static.
    static const AttrDefTable table;
    return table.bytes;
}

const uint8_t* NtfsStandardUpCase()
{
    // Allocated on the first call and kept for the life of the program.
    static const UpCaseTable* table = new UpCaseTable();
    return table->bytes;
}

// ---- SectorRangeList

void SectorRangeList::AddSector(uint64_t sector)
{
    // Any addition makes the sorted sums of Freeze stale.
    frozen = false;
    // endIndex pairs a range's end (one past its last sector) with its index, so a sector equal to
    // an end extends that range. Range {100, 3} ends at 103; adding 103 makes it {100, 4}, ending
    // at 104.
    auto it = endIndex.lower_bound(std::make_pair(sector, size_t(0)));
    if (it != endIndex.end() && it->first == sector) {
        const size_t index = it->second;
        endIndex.erase(it);
        ++ranges[index].count;
        // UINT64_MAX gets no end entry, so no range end wraps and no range extends past it.
        if (sector != UINT64_MAX) endIndex.insert(std::make_pair(sector + 1, index));
        return;
    }
    // Past kMaxRanges, a sector that would start a new range is dropped; sectors that continue a
    // range still count.
    if (ranges.size() >= kMaxRanges) return;
    ranges.push_back(Range{sector, 1});
    if (sector != UINT64_MAX) endIndex.insert(std::make_pair(sector + 1, ranges.size() - 1));
}

// Rebuilds the sorted starts and ends and their prefix sums, where sums[i] is the total of the
// first i values; it runs only after a change.
void SectorRangeList::Freeze() const
{
    if (frozen) return;
    starts.clear();
    ends.clear();
    for (const Range& r : ranges) {
        starts.push_back(r.first);
        ends.push_back(r.first + r.count);  // AddSector never lets an end wrap
    }
    std::sort(starts.begin(), starts.end());
    std::sort(ends.begin(), ends.end());
    auto sums = [](const std::vector<uint64_t>& v, std::vector<uint64_t>& s) {
        s.assign(v.size() + 1, 0);
        for (size_t i = 0; i < v.size(); ++i) s[i + 1] = s[i] + v[i];
    };
    sums(starts, startSums);
    sums(ends, endSums);
    frozen = true;
}

namespace {

// Sum over t in sorted T with t < b of (b - max(t, a)), for a <= b.
uint64_t CoverageIntegral(const std::vector<uint64_t>& t, const std::vector<uint64_t>& sums, uint64_t a, uint64_t b)
{
    const size_t upToA = std::upper_bound(t.begin(), t.end(), a) - t.begin();  // t <= a
    const size_t belowB = std::lower_bound(t.begin(), t.end(), b) - t.begin(); // t < b
    // Each range that starts at or before a covers all b - a sectors of the window.
    uint64_t total = uint64_t(upToA) * (b - a);
    // Each range starting inside (a, b) covers b - t sectors. Example: starts {2, 5}, a 3, b 10
    // give 7 from the first and 10 - 5 = 5 from the second, 12 in all.
    if (belowB > upToA) total += uint64_t(belowB - upToA) * b - (sums[belowB] - sums[upToA]);
    return total;
}

}  // namespace

uint64_t SectorRangeList::CountSectorsBetween(uint64_t a, uint64_t b) const
{
    if (a >= b || ranges.empty()) return 0;
    Freeze();
    // Ranges covering a sector x: starts <= x minus ends <= x; summed over
    // [a, b) that is the starts' integral minus the ends'.
    return CoverageIntegral(starts, startSums, a, b) - CoverageIntegral(ends, endSums, a, b);
}

uint64_t SectorRangeList::CountSectorsIn(const NtfsRunList& runs, uint64_t anchorSector,
                                         uint32_t sectorsPerCluster) const
{
    uint64_t total = 0;
    for (const NtfsRun& run : runs.Runs()) {
        if (run.lcn < 0) continue;  // sparse
        uint64_t a = 0, length = 0;
        // A run whose start sector would overflow is skipped.
        if (__builtin_mul_overflow(uint64_t(run.lcn), uint64_t(sectorsPerCluster), &a) ||
            __builtin_add_overflow(a, anchorSector, &a))
            continue;
        // A length that overflows is cut at the end of the 64-bit range.
        if (__builtin_mul_overflow(run.length, uint64_t(sectorsPerCluster), &length)) length = UINT64_MAX;
        const uint64_t b = a + std::min(length, UINT64_MAX - a);
        const uint64_t n = CountSectorsBetween(a, b);
        // The total saturates at UINT64_MAX.
        total = total > UINT64_MAX - n ? UINT64_MAX : total + n;
    }
    return total;
}

// ---- system records

const NtfsSystemRecordCandidate* FindSystemRecord(const std::vector<NtfsSystemRecordCandidate*>& records,
                                                  uint64_t target, bool hasTarget, uint64_t lo, uint64_t hi)
{
    auto byPosition = [](const NtfsSystemRecordCandidate* r, uint64_t v) { return r->Position() < v; };
    // records must be ascending by position. An exact hit at target comes first; otherwise the
    // first record in [lo, hi) is used.
    if (hasTarget) {
        auto it = std::lower_bound(records.begin(), records.end(), target, byPosition);
        if (it != records.end() && (*it)->Position() == target) return *it;
    }
    auto it = std::lower_bound(records.begin(), records.end(), lo, byPosition);
    if (it != records.end() && (*it)->Position() < hi) return *it;
    return nullptr;
}

namespace {

void FreeRecords(std::vector<NtfsSystemRecordCandidate*>& records)
{
    for (NtfsSystemRecordCandidate* r : records) delete r;
    records.clear();
}

// Appends in ascending position order (the pass is ascending; a record out
// of order is placed by a search).
void AppendRecord(std::vector<NtfsSystemRecordCandidate*>& records, NtfsSystemRecordCandidate* r)
{
    try {
        // In-order records are appended. An earlier one goes in after the records of equal
        // position, which keeps arrival order among them.
        if (records.empty() || records.back()->Position() <= r->Position()) {
            records.push_back(r);
        } else {
            auto it = std::upper_bound(records.begin(), records.end(), r,
                                       [](const NtfsSystemRecordCandidate* x, const NtfsSystemRecordCandidate* y) {
                                           return x->Position() < y->Position();
                                       });
            records.insert(it, r);
        }
    } catch (const std::bad_alloc&) {
        // The record is freed if it cannot be stored, so the caller gives up ownership either way.
        delete r;
    }
}

}  // namespace

// ---- NtfsContentMatcher

NtfsContentMatcher::~NtfsContentMatcher() { FreeRecords(systemRecords); }

void NtfsContentMatcher::OnSector(uint64_t sector, const uint8_t* bytes)
{
    // An $AttrDef match: the sector must equal one of the five sectors of the standard table.
    if (kind == kAttrDef) {
        const uint8_t* table = NtfsStandardAttrDef();
        for (int s = 0; s < 5; ++s)
            if (memcmp(bytes, table + s * kSectorSize, kSectorSize) == 0) {
                matchedSectors.AddSector(sector);
                return;
            }
        return;
    }
    // Byte 1 of every sector of the table is the sector's index.
    if (memcmp(bytes, NtfsStandardUpCase() + size_t(bytes[1]) * kSectorSize, kSectorSize) == 0)
        matchedSectors.AddSector(sector);
}

void NtfsContentMatcher::OnRecord(uint64_t sector, const NtfsRecordView& view)
{
    if (systemRecords.size() >= kNtfsEvidenceListLimit) return;
    NtfsSystemRecordCandidate* r = new (std::nothrow) NtfsSystemRecordCandidate();
    if (!r) return;
    // A record that does not load is freed and leaves no trace.
    if (!r->Load(view, sector)) {
        delete r;
        return;
    }
    AppendRecord(systemRecords, r);
}

const NtfsSystemRecordCandidate* NtfsContentMatcher::FindRecord(uint64_t mftSector, uint64_t offset, uint64_t anchor,
                                                                uint64_t count) const
{
    // A target needs a known $MFT sector and room to add offset without wrapping.
    const bool hasTarget = mftSector != UINT64_MAX && mftSector <= UINT64_MAX - offset;
    // The window's end, anchor + count, is clamped at UINT64_MAX.
    const uint64_t end = anchor + std::min(count, UINT64_MAX - anchor);
    return FindSystemRecord(systemRecords, hasTarget ? mftSector + offset : 0, hasTarget, anchor, end);
}

// ---- NtfsLogFileCollector

NtfsLogFileCollector::~NtfsLogFileCollector() { FreeRecords(systemRecords); }

void NtfsLogFileCollector::OnRestartPage(uint64_t r)
{
    if (restartPages.size() >= kNtfsEvidenceListLimit) return;
    // A page exactly eight sectors after the last kept page is read as the second restart page of
    // the same log, as with pages at 4000 and 4008.
    const bool second = !restartPages.empty() && r >= 8 && restartPages.back() == r - 8;
    // New pages pair with the keys seen so far. Keys added later pair with the pages kept so far
    // in OnLogFileRecord, so each page and key meet once whatever their order.
    for (const PairingKey& k : pairingKeys) {
        if (second)
            keeper.PairSecondRestartPage(r, k.cluster, k.spc);
        else
            keeper.PairSingleRestartPage(r, k.cluster, k.spc);
    }
    try {
        restartPages.push_back(r);
    } catch (const std::bad_alloc&) {
    }
}

void NtfsLogFileCollector::OnLogFileRecord(uint64_t sector, const NtfsRecordView& view)
{
    if (IsFull()) return;
    NtfsSystemRecordCandidate* rec = new (std::nothrow) NtfsSystemRecordCandidate();
    if (!rec) return;
    if (!rec->LoadWithClusterSize(view, sector)) {
        delete rec;
        return;
    }
    const int64_t c = rec->FirstLcn();
    const uint32_t s = rec->ClusterSize();
    // Records with the same first cluster and cluster size place the same
    // candidates: each such pair is paired with the pages once, and only so
    // many pairs take part that the pairing work stays linear in the pages.
    bool known = false;
    for (const PairingKey& k : pairingKeys) known = known || (k.cluster == uint64_t(c) && k.spc == s);
    // Only a valid first cluster and cluster size form a key. A repeated key, or one past
    // kMaxPairingKeys, pairs nothing, though the record is still kept.
    if (c >= 0 && IsNtfsClusterSize(s) && !known && pairingKeys.size() < kMaxPairingKeys) {
        pairingKeys.push_back(PairingKey{uint64_t(c), s});
        for (size_t i = 0; i < restartPages.size(); ++i) {
            const uint64_t r = restartPages[i];
            // Two kept pages eight sectors apart pair as one restart-page pair; every other page
            // pairs alone.
            if (i + 1 < restartPages.size() && restartPages[i + 1] == r + 8) {
                keeper.PairRestartPagePair(r, uint64_t(c), s);
                ++i;  // the page after is part of the pair
            } else {
                keeper.PairSingleRestartPage(r, uint64_t(c), s);
            }
        }
    }
    AppendRecord(systemRecords, rec);
}

void NtfsLogFileCollector::OnBlockEnd(const uint8_t* block, uint64_t first, uint64_t count)
{
    // A log record page spans 8 sectors, 4096 bytes.
    const uint32_t kPage = 8;
    uint64_t k = 0;
    if (heldSectors > 0) {
        const uint64_t need = kPage - uint64_t(heldSectors);
        // A page held from the last block is finished only when this block follows on directly and
        // holds the missing sectors; otherwise it is dropped.
        if (heldSector + uint64_t(heldSectors) == first && count >= need) {
            memcpy(&joinBuffer[size_t(heldSectors) * kSectorSize], block, size_t(need) * kSectorSize);
            if (IsNtfsLogRecordPage(joinBuffer.data(), kPage * kSectorSize))
                for (uint32_t s = 0; s < kPage; ++s) recordPageSectors.AddSector(heldSector + s);
            k = need;
        }
    }
    // The hold is cleared whether or not the page was joined.
    heldSectors = 0;
    heldSector = UINT64_MAX;
    while (k < count) {
        const uint8_t* p = block + k * kSectorSize;
        // Sectors without RCRD magic are skipped one by one; a sector with it starts a page that
        // is checked whole.
        if (!HasRcrdMagic(p)) {
            ++k;
            continue;
        }
        // A page that runs past the block end is copied, zero-padded, into the join buffer and
        // held.
        if (count - k < kPage) {
            // Held for the next block.
            try {
                joinBuffer.resize(kPage * kSectorSize);
            } catch (const std::bad_alloc&) {
                return;
            }
            memset(joinBuffer.data(), 0, joinBuffer.size());
            memcpy(joinBuffer.data(), p, size_t(count - k) * kSectorSize);
            heldSectors = int32_t(count - k);
            heldSector = first + k;
            return;
        }
        if (IsNtfsLogRecordPage(p, kPage * kSectorSize))
            for (uint32_t s = 0; s < kPage; ++s) recordPageSectors.AddSector(first + k + s);
        // Scanning resumes after the page's 8 sectors, whether the page passed or not.
        k += kPage;
    }
}

// ---- NtfsMftHeadTracker

void NtfsMftHeadTracker::FinishHead()
{
    if (currentMft) {
        if (!currentMirror) {
            // A head without a mirror record is placed as a plain MFT.
            keeper.PlaceMft(*currentMft, mftRecordSector, bitmapClusters);
        } else {
            keeper.PlaceMirror(*currentMft, *currentMirror, mftRecordSector, bitmapClusters, pairMftPositions);
            // Past the limit the head is still placed but is not remembered as a pair.
            if (mftPairs.size() < kNtfsEvidenceListLimit) {
                try {
                    mftPairs.push_back(MftHeadPair{currentMft, currentMirror});
                    const MftPairPosition at(uint64_t(currentMft->Position()), currentMft->FirstLcn());
                    // Inserted in ascending order for PlaceMirror's binary search. PlaceMirror
                    // runs before the insert, so a pair never matches itself.
                    pairMftPositions.insert(std::upper_bound(pairMftPositions.begin(), pairMftPositions.end(), at),
                                            at);
                } catch (const std::bad_alloc&) {
                }
            }
        }
    }
    // Only the head state resets; the records stay owned by mftHolders and mirrorRecords.
    currentMft = nullptr;
    currentMirror = nullptr;
    mftRecordSector = UINT64_MAX;
    bitmapClusters = UINT64_MAX;
}

void NtfsMftHeadTracker::OnSector(uint64_t i, const NtfsRecordView& view)
{
    const bool open = view.IsOpen();
    uint64_t d = UINT64_MAX;
    // d is the distance from the head's $MFT record, UINT64_MAX when no head is open.
    if (currentMft && i >= mftRecordSector) d = i - mftRecordSector;
    // The second half of a record of the head.
    if (!open && currentMft && d <= 16 && (d & 1)) return;
    // The head goes on only when this sector opens record number d / 2: with $MFT at 1000, sector
    // 1004 must hold record 2.
    const bool continues = open && view.HasRecordNumber() && currentMft && d <= 16 && view.RecordNumber() == d / 2;
    if (!continues) {
        if (!currentMft && mftRecordSector == UINT64_MAX && bitmapClusters == UINT64_MAX && !currentMirror) {
            // Nothing open: nothing to finish.
        } else {
            FinishHead();
        }
    }
    if (!open) return;
    if (IsNtfsMftFileRecord(view)) {
        mftRecordSector = i;
        if (mftHolders.size() < kNtfsEvidenceListLimit) {
            std::unique_ptr<NtfsMftRecordHolder> h(CreateNtfsMftRecordHolder(view, int64_t(i)));
            if (h) {
                try {
                    mftHolders.push_back(std::move(h));
                    currentMft = mftHolders.back().get();
                } catch (const std::bad_alloc&) {
                    // If the holder cannot be stored, the head is closed rather than left half
                    // open.
                    FinishHead();
                }
            } else {
                FinishHead();
            }
        }
    } else if (IsNtfsMftMirrFileRecord(view)) {
        if (mirrorRecords.size() < kNtfsEvidenceListLimit) {
            NtfsSystemRecordCandidate* r = CreateNtfsSystemRecordCandidate(view, i);
            if (r) {
                try {
                    mirrorRecords.push_back(r);
                    currentMirror = r;
                } catch (const std::bad_alloc&) {
                    delete r;
                    FinishHead();
                }
            } else {
                FinishHead();
            }
        }
    } else if (GetSearchSettings().useNtfsBitmap && IsNtfsBitmapFileRecord(view)) {
        NtfsRunList runs;
        int64_t dataSize = 0;
        if (CollectNtfsDataRuns(view, runs, false, &dataSize) && dataSize > 0 && runs.TotalClusters() > 0) {
            uint64_t bits = 0;
            // Each byte of the bitmap covers 8 clusters, so 100 bytes give 800; a size that would
            // overflow leaves the earlier value.
            if (!__builtin_mul_overflow(uint64_t(dataSize), uint64_t(8), &bits)) bitmapClusters = bits;
        }
    }
}
