#include "engine/ntfs/NtfsCandidateKeeper.h"

#include <algorithm>
#include <new>

#include "engine/ntfs/NtfsBootSector.h"
#include "engine/scan/PartitionChoice.h"

namespace {

constexpr int32_t kNtfsKind = 3;
constexpr size_t kAlwaysKept = 1000;  // the lowest starts survive the judging whatever they score
constexpr size_t kFolderOnlyPruneFrom = 50;

NtfsCandidateKeeper::Key KeyOf(const CSearchedPartitionInfo& c) { return {c.anchorSector, c.sectorsPerCluster}; }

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
        delete candidate;
        return false;
    }
    return true;
}

bool NtfsCandidateKeeper::MergeNtfsCandidate(const CSearchedPartitionInfo& probe, int32_t orBits, int32_t clearBits)
{
    auto range = set.equal_range(KeyOf(probe));
    const bool any = range.first != range.second;
    for (auto it = range.first; it != range.second;) {
        CSearchedNTFSPartitionInfo* c = it->second;
        c->evidenceFlags = (c->evidenceFlags & ~clearBits) | orBits;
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
        if (it->second->sectorCount != 0) continue;
        it->second->sectorCount = probe.sectorCount;
        it->second->clusterCount = probe.clusterCount;
    }
}

CSearchedNTFSPartitionInfo* NtfsCandidateKeeper::PlaceNtfsCandidate(uint64_t position, uint64_t cluster, uint32_t spc,
                                                                    int32_t flags) const
{
    if (spc == 0 || spc > 128 || position >= deviceSectors) return nullptr;
    if (cluster > position / spc) return nullptr;  // the start would lie before the disk
    const uint64_t start = position - cluster * spc;
    if (position < 8 || start > position - 8) return nullptr;
    CSearchedNTFSPartitionInfo* c = new (std::nothrow) CSearchedNTFSPartitionInfo();
    if (!c) return nullptr;
    c->kind = kNtfsKind;
    c->anchorSector = start;
    c->sectorsPerCluster = uint8_t(spc);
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
    if (spc == 0 || spc > 128) return nullptr;
    const uint64_t n = std::min<uint64_t>(GetNtfsTotalSectors(boot), deviceSectors - uint64_t(start));
    if (n < 8) return nullptr;
    CSearchedNTFSPartitionInfo* c = new (std::nothrow) CSearchedNTFSPartitionInfo();
    if (!c) return nullptr;
    c->kind = kNtfsKind;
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
    const uint64_t total = GetNtfsTotalSectors(boot);
    // Read as the backup, which lies right after the volume's last sector.
    CSearchedNTFSPartitionInfo* backup =
        i >= total ? MakeNtfsBootCandidate(boot, int64_t(i - total), kNtfsBackupAtEnd) : nullptr;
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
        FillMissingSize(*backup);
        Insert(backup);
    }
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
    for (auto it = set.begin(); it != set.end(); ++i) {
        CSearchedNTFSPartitionInfo* c = it->second;
        c->evidenceScore = ScoreNtfsCandidate(*c);
        if (n <= kAlwaysKept || i < kAlwaysKept || c->evidenceScore > 10) {
            c->firstSector = c->anchorSector;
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
        if (c->evidenceFlags == kNtfsFolderIndexSeen && c->folderMatches == 0 && c->confirmedFiles == 0) {
            delete c;
            it = set.erase(it);
        } else {
            ++it;
        }
    }
}
