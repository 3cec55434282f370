/*
 * Keeps NTFS partition candidates as owned pointers in a multimap keyed by anchor sector and
 * sectors per cluster. Each placement works out the start sector that would put a structure where
 * it was met. It then merges flags into the candidates of that key, or inserts the new one; every
 * probe that is not inserted is freed, and so is every candidate that is erased. PlaceMft and
 * PlaceMirror also push the head tracker's $MFT sector and $Bitmap size into the candidates they
 * touch through ApplyMftHead. After the pass, JudgeNtfsCandidates scores each candidate with
 * ScoreNtfsCandidate and prunes the set when it is large.
 */
#include "engine/ntfs/NtfsCandidateKeeper.h"

#include <algorithm>
#include <memory>
#include <new>

#include "engine/core/FileEntryHints.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "platform/ByteOrder.h"

namespace {

constexpr size_t kAlwaysKept = 1000;  // the lowest starts survive the judging whatever they score
// The second pruning, of folder-only candidates, runs only when at least this many survive the
// score cut.
constexpr size_t kFolderOnlyPruneFrom = 50;

NtfsCandidateKeeper::Key KeyOf(const CSearchedPartitionInfo& c) { return {c.anchorSector, c.sectorsPerCluster}; }

// Ten points once the counter reaches the divisor: 300 $UpCase sectors / 256 = 1 gives 10, and 200
// gives 0. Reading the counter as signed turns UINT64_MAX into -1, whose quotient is not positive.
uint64_t CounterPoints(uint64_t counter, int64_t divisor)
{
    const int64_t whole = int64_t(counter) / divisor;  // all ones reads as -1: no points
    return whole > 0 ? 10 : 0;
}

}  // namespace

void NtfsCandidateKeeper::Clear()
{
    for (auto& entry : set) delete entry.second;
    set.clear();
}

bool NtfsCandidateKeeper::Insert(CSearchedNTFSPartitionInfo* candidate)
{
    if (!candidate) return false;
    if (set.size() >= kMaxCandidates) {
        delete candidate;
        return false;
    }
    try {
        set.emplace(KeyOf(*candidate), candidate);  // after the equal keys
    } catch (const std::bad_alloc&) {
        // The candidate is freed on allocation failure too, so Insert takes ownership whatever it
        // returns.
        delete candidate;
        return false;
    }
    return true;
}

bool NtfsCandidateKeeper::MergeNtfsCandidate(const CSearchedPartitionInfo& probe, int32_t orBits, int32_t clearBits)
{
    auto range = set.equal_range(KeyOf(probe));
    // Taken before the loop, because the loop may erase every entry of the key.
    const bool any = range.first != range.second;
    for (auto it = range.first; it != range.second;) {
        CSearchedNTFSPartitionInfo* c = it->second;
        // Clearing comes before setting, so a bit named in both orBits and clearBits ends up set.
        c->evidenceFlags = (c->evidenceFlags & ~clearBits) | orBits;
        // erase returns the next iterator, so the walk goes on over the rest of the key's range
        // after a removal.
        if (c->evidenceFlags == 0) {
            delete c;
            it = set.erase(it);
        } else {
            ++it;
        }
    }
    return any;
}

bool NtfsCandidateKeeper::MergeFolderEvidence(const CSearchedPartitionInfo& probe)
{
    auto range = set.equal_range(KeyOf(probe));
    for (auto it = range.first; it != range.second; ++it) {
        it->second->evidenceFlags |= kNtfsFolderIndexSeen;
        ++it->second->folderMatches;
    }
    return range.first != range.second;
}

bool NtfsCandidateKeeper::CheckBackupMatch(const CSearchedNTFSPartitionInfo& probe)
{
    bool matched = false;
    auto range = set.equal_range(KeyOf(probe));
    for (auto it = range.first; it != range.second; ++it) {
        CSearchedNTFSPartitionInfo* c = it->second;
        if ((c->sectorCount == probe.sectorCount && c->volumeSerial == probe.volumeSerial) ||
            (c->evidenceFlags & kNtfsBootAtStart))
            matched = true;
        c->evidenceFlags |= kNtfsBackupAtEnd;
    }
    return matched;
}

void NtfsCandidateKeeper::FillMissingSize(const CSearchedNTFSPartitionInfo& probe)
{
    auto range = set.equal_range(KeyOf(probe));
    for (auto it = range.first; it != range.second; ++it) {
        // Only sizeless candidates (sectorCount 0) take the probe's size; sized ones keep their
        // own.
        if (it->second->sectorCount != 0) continue;
        it->second->sectorCount = probe.sectorCount;
        it->second->clusterCount = probe.clusterCount;
    }
}

CSearchedNTFSPartitionInfo* NtfsCandidateKeeper::PlaceNtfsCandidate(uint64_t position, uint64_t cluster, uint32_t spc,
                                                                    int32_t flags) const
{
    if (!IsNtfsClusterSize(spc) || position >= deviceSectors) return nullptr;
    // The check divides instead of multiplying, so cluster * spc cannot wrap: with position 100
    // and spc 8, clusters up to 12 pass.
    if (cluster > position / spc) return nullptr;  // the start would lie before the disk
    const uint64_t start = position - cluster * spc;
    // The start must lie at least 8 sectors before the structure. Position 100, cluster 12, spc 8
    // gives start 4, and 4 <= 92 passes. Cluster 0 gives start 100, which fails.
    if (position < 8 || start > position - 8) return nullptr;
    CSearchedNTFSPartitionInfo* c = new (std::nothrow) CSearchedNTFSPartitionInfo();
    if (!c) return nullptr;
    c->kind = kFsKindNtfs;
    c->anchorSector = start;
    c->sectorsPerCluster = uint8_t(spc);
    // Rounded down to whole clusters up to the device end: 1000 device sectors, start 4 and spc 8
    // give 124 clusters and 992 sectors.
    c->clusterCount = (deviceSectors - start) / spc;
    c->sectorCount = c->clusterCount * spc;
    c->evidenceFlags = flags;
    return c;
}

std::vector<CSearchedNTFSPartitionInfo*> NtfsCandidateKeeper::GuessNtfsClusterSizes(uint64_t position, uint64_t cluster,
                                                                                    int32_t flags) const
{
    std::vector<CSearchedNTFSPartitionInfo*> out;
    for (uint32_t spc = 1; spc <= 128; spc *= 2)
        if (CSearchedNTFSPartitionInfo* c = PlaceNtfsCandidate(position, cluster, spc, flags)) out.push_back(c);
    return out;
}

CSearchedNTFSPartitionInfo* NtfsCandidateKeeper::MakeNtfsBootCandidate(const NtfsBootSector& boot, int64_t start,
                                                                       int32_t flags) const
{
    if (start < 0 || uint64_t(start) >= deviceSectors) return nullptr;
    const uint32_t spc = GetNtfsSectorsPerCluster(boot);
    if (!IsNtfsClusterSize(spc)) return nullptr;
    // The 64-bit total at offset 40, cut to the sectors the device has from start onward.
    const uint64_t n = std::min<uint64_t>(ReadLE64(boot.bytes + 40), deviceSectors - uint64_t(start));
    if (n < 8) return nullptr;
    CSearchedNTFSPartitionInfo* c = new (std::nothrow) CSearchedNTFSPartitionInfo();
    if (!c) return nullptr;
    c->kind = kFsKindNtfs;
    c->anchorSector = uint64_t(start);
    c->sectorsPerCluster = uint8_t(spc);
    c->volumeSerial = GetNtfsVolumeSerial(boot);
    c->clusterCount = n / spc;
    c->sectorCount = c->clusterCount * spc;
    c->evidenceFlags = flags;
    return c;
}

void NtfsCandidateKeeper::PlaceBootSector(const uint8_t* sector, uint64_t i)
{
    NtfsBootSector boot;
    if (!LoadNtfsBootSector(boot, sector)) return;
    const uint64_t total = ReadLE64(boot.bytes + 40);  // volumes above 2 TiB stay whole
    // Read as the backup, which lies right after the volume's last sector.
    CSearchedNTFSPartitionInfo* backup =
        i >= total ? MakeNtfsBootCandidate(boot, int64_t(i - total), kNtfsBackupAtEnd) : nullptr;
    // Read as a backup, the sector puts the volume start at i - total: total 1000 at i 1500 gives
    // 500. When a known candidate matches, the sector is only that partition's backup and places
    // nothing at i.
    if (backup && CheckBackupMatch(*backup)) {
        // The backup of a known partition: the start sector of that
        // partition, read earlier as a backup itself, placed nothing real.
        if (i - total >= total) {
            CSearchedPartitionInfo probe;
            probe.anchorSector = i - 2 * total;
            probe.sectorsPerCluster = backup->sectorsPerCluster;
            MergeNtfsCandidate(probe, 0, kNtfsBackupAtEnd);
        }
        delete backup;
        return;
    }
    if (backup) {
        // Sizeless candidates of the same key take this backup's size before the backup joins
        // them.
        FillMissingSize(*backup);
        Insert(backup);
    }
    // The sector is always also read as its own volume's start; a null from MakeNtfsBootCandidate
    // is refused by Insert.
    Insert(MakeNtfsBootCandidate(boot, int64_t(i), kNtfsBootAtStart));
}

uint64_t ScoreNtfsCandidate(const CSearchedNTFSPartitionInfo& c)
{
    static const std::pair<int32_t, uint64_t> kFlagPoints[] = {
        {kNtfsBootAtStart, 10},   {kNtfsBackupAtEnd, 10},    {kNtfsMftAndMirrorAgree, 30}, {kNtfsMftRecordSeen, 10},
        {kNtfsMirrorCopySeen, 10}, {kNtfsFolderIndexSeen, 0}, {kNtfsLogRestartFirst, 10},   {kNtfsLogRestartSecond, 10},
    };
    uint64_t score = 0;
    for (auto& [flag, points] : kFlagPoints)
        if (c.evidenceFlags & flag) score += points;
    score += CounterPoints(c.upCaseSectors, 256);
    score += CounterPoints(c.logPageSectors, 10000);
    score += CounterPoints(c.attrDefSectors, 5);
    return score;
}

void JudgeNtfsCandidates(NtfsCandidateKeeper& keeper, FileEntryHintList& hints, RawFileInfoSet* carvedFiles)
{
    NtfsCandidateKeeper::Set& set = keeper.Candidates();
    const size_t n = set.size();
    size_t i = 0;
    // i counts candidates visited in key order, erased ones included, so the first 1,000 by anchor
    // sector stay whatever they score.
    for (auto it = set.begin(); it != set.end(); ++i) {
        CSearchedNTFSPartitionInfo* c = it->second;
        c->evidenceScore = ScoreNtfsCandidate(*c);
        // A score above 10 needs two pieces of 10-point evidence, or the agreement flag: a lone
        // boot sector scores 10 and, past the first 1,000, is dropped.
        if (n <= kAlwaysKept || i < kAlwaysKept || c->evidenceScore > 10) {
            c->firstSector = c->anchorSector;
            // Only survivors have their confirmed files counted, and the second pruning below
            // reads that count.
            hints.CountConfirmedFiles(carvedFiles, c);
            ++it;
        } else {
            delete c;
            it = set.erase(it);
        }
    }
    if (set.size() < kFolderOnlyPruneFrom) return;
    for (auto it = set.begin(); it != set.end();) {
        CSearchedNTFSPartitionInfo* c = it->second;
        // Only candidates whose sole flag is FolderIndexSeen qualify; any other flag keeps a
        // candidate.
        if (c->evidenceFlags == kNtfsFolderIndexSeen && c->folderMatches == 0 && c->confirmedFiles == 0) {
            delete c;
            it = set.erase(it);
        } else {
            ++it;
        }
    }
}

void NtfsCandidateKeeper::InsertUnless(bool merged, CSearchedNTFSPartitionInfo* probe)
{
    if (merged)
        delete probe;
    else
        Insert(probe);
}

NtfsCandidateKeeper::Set::iterator NtfsCandidateKeeper::Erase(Set::iterator it)
{
    delete it->second;
    return set.erase(it);
}

void NtfsCandidateKeeper::PlaceFolderIndex(uint64_t indexSector, int64_t cluster, uint32_t spc)
{
    // -1 from the caller means the folder's runs gave no cluster.
    if (cluster < 0) return;
    CSearchedNTFSPartitionInfo* probe = PlaceNtfsCandidate(indexSector, uint64_t(cluster), spc, kNtfsFolderIndexSeen);
    if (probe) InsertUnless(MergeFolderEvidence(*probe), probe);
}

void NtfsCandidateKeeper::ApplyMftHead(CSearchedNTFSPartitionInfo& c, uint64_t mftRecordSector,
                                       uint64_t bitmapClusters)
{
    // UINT64_MAX marks no $MFT sector yet, so the first one applied is kept.
    if (c.mftSector == UINT64_MAX) c.mftSector = mftRecordSector;
    // A candidate with a boot sector at its start keeps the boot sector's size. Others only shrink
    // to the bitmap's count: 1000 clusters and a bitmap covering 800 give 800.
    if (!(c.evidenceFlags & kNtfsBootAtStart) && bitmapClusters != UINT64_MAX && bitmapClusters > 0) {
        c.clusterCount = std::min(c.clusterCount, bitmapClusters);
        c.sectorCount = c.clusterCount * c.sectorsPerCluster;
    }
}

void NtfsCandidateKeeper::PlaceMft(const NtfsMftRecordHolder& m, uint64_t mftRecordSector, uint64_t bitmapClusters)
{
    if (m.FirstLcn() < 0 || m.Position() < 0) return;
    std::vector<CSearchedNTFSPartitionInfo*> guesses;
    // A record that states its cluster size places one candidate; otherwise all eight sizes from 1
    // to 128 are tried.
    if (m.ClusterSize() != 0) {
        if (CSearchedNTFSPartitionInfo* g =
                PlaceNtfsCandidate(uint64_t(m.Position()), uint64_t(m.FirstLcn()), m.ClusterSize(), kNtfsMftRecordSeen))
            guesses.push_back(g);
    } else {
        guesses = GuessNtfsClusterSizes(uint64_t(m.Position()), uint64_t(m.FirstLcn()), kNtfsMftRecordSeen);
    }
    for (size_t k = 0; k < guesses.size(); ++k) {
        CSearchedNTFSPartitionInfo* g = guesses[k];
        ApplyMftHead(*g, mftRecordSector, bitmapClusters);
        if (MergeNtfsCandidate(*g, kNtfsMftRecordSeen, 0)) {
            auto range = set.equal_range(KeyOf(*g));
            for (auto it = range.first; it != range.second; ++it)
                ApplyMftHead(*it->second, mftRecordSector, bitmapClusters);
            // Guesses k onward were never inserted and are freed here; earlier ones are already in
            // the set and stay.
            for (size_t rest = k; rest < guesses.size(); ++rest) delete guesses[rest];
            return;  // the later guesses are not made
        }
        Insert(g);
    }
}

void NtfsCandidateKeeper::PlaceMirror(const NtfsMftRecordHolder& m, const NtfsSystemRecordCandidate& r,
                                      uint64_t mftRecordSector, uint64_t bitmapClusters,
                                      const std::vector<MftPairPosition>& pairMftPositions)
{
    std::unique_ptr<CSearchedNTFSPartitionInfo> p;
    // Places the head as the copy at the cluster that the $MFTMirr record names, using the cluster
    // size of the $MFT record.
    if (r.FirstLcn() >= 0 && m.ClusterSize() != 0 && m.Position() >= 0)
        p.reset(PlaceNtfsCandidate(uint64_t(m.Position()), uint64_t(r.FirstLcn()), m.ClusterSize(),
                                   kNtfsMirrorCopySeen));
    // Without that placement the head falls back to the plain $MFT placement.
    if (!p) {
        PlaceMft(m, mftRecordSector, bitmapClusters);
        return;
    }
    ApplyMftHead(*p, mftRecordSector, bitmapClusters);
    bool seenAtOwnPlace = false;
    uint64_t own = 0;
    // own is the sector where the $MFT record would lie in this candidate: anchor 2048, first
    // cluster 4, spc 8 give 2080. An overflow leaves seenAtOwnPlace false.
    if (m.FirstLcn() >= 0 && !__builtin_mul_overflow(uint64_t(m.FirstLcn()), uint64_t(p->sectorsPerCluster), &own) &&
        !__builtin_add_overflow(own, p->anchorSector, &own))
        seenAtOwnPlace = std::binary_search(pairMftPositions.begin(), pairMftPositions.end(),
                                            MftPairPosition(own, m.FirstLcn()));
    auto range = set.equal_range(KeyOf(*p));
    // The same head was also met at the MFT's own place: candidates of the key trade MftRecordSeen
    // for MftAndMirrorAgree. Nothing is inserted, and p is freed on return.
    if (seenAtOwnPlace) {
        for (auto it = range.first; it != range.second; ++it)
            if (it->second->evidenceFlags & kNtfsMftRecordSeen)
                it->second->evidenceFlags = (it->second->evidenceFlags & ~kNtfsMftRecordSeen) | kNtfsMftAndMirrorAgree;
        return;
    }
    const bool merged = MergeNtfsCandidate(*p, kNtfsMirrorCopySeen, 0);
    // Looked up again, because the merge may have erased entries of the key.
    range = set.equal_range(KeyOf(*p));
    for (auto it = range.first; it != range.second; ++it) ApplyMftHead(*it->second, mftRecordSector, bitmapClusters);
    // No candidate had the key: the head is placed as a plain MFT, and p itself is freed without
    // being inserted.
    if (!merged) PlaceMft(m, mftRecordSector, bitmapClusters);
}

void NtfsCandidateKeeper::PairSingleRestartPage(uint64_t r, uint64_t c, uint32_t s)
{
    // The page at r is read as the first restart page at cluster c. It is also read as the second
    // page, which puts cluster c eight sectors earlier, at r - 8.
    if (CSearchedNTFSPartitionInfo* x = PlaceNtfsCandidate(r, c, s, kNtfsLogRestartFirst))
        InsertUnless(MergeNtfsCandidate(*x, kNtfsLogRestartFirst, 0), x);
    if (r > 8)
        if (CSearchedNTFSPartitionInfo* y = PlaceNtfsCandidate(r - 8, c, s, kNtfsLogRestartSecond))
            InsertUnless(MergeNtfsCandidate(*y, kNtfsLogRestartSecond, 0), y);
}

void NtfsCandidateKeeper::PairRestartPagePair(uint64_t r, uint64_t c, uint32_t s)
{
    const int32_t both = kNtfsLogRestartFirst | kNtfsLogRestartSecond;
    // Two pages eight sectors apart make one candidate that carries both restart flags.
    if (CSearchedNTFSPartitionInfo* z = PlaceNtfsCandidate(r, c, s, both))
        InsertUnless(MergeNtfsCandidate(*z, both, 0), z);
}

void NtfsCandidateKeeper::PairSecondRestartPage(uint64_t r, uint64_t c, uint32_t s)
{
    if (r >= 8) {
        // The page at r follows one at r - 8, so candidates that place that earlier page at
        // cluster c gain SecondFlag. Both probes here are freed on return and never inserted.
        std::unique_ptr<CSearchedNTFSPartitionInfo> first(PlaceNtfsCandidate(r - 8, c, s, kNtfsLogRestartSecond));
        if (first) MergeNtfsCandidate(*first, kNtfsLogRestartSecond, 0);
    }
    std::unique_ptr<CSearchedNTFSPartitionInfo> second(PlaceNtfsCandidate(r, c, s, kNtfsLogRestartFirst));
    // Candidates that read r as a first page lose that flag and leave the set when it was their
    // only one.
    if (second) MergeNtfsCandidate(*second, 0, kNtfsLogRestartFirst);
}
