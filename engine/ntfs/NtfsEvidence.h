// What the NTFS search collects while it reads the drive, besides the
// candidates themselves: the head of an MFT ($MFT, $MFTMirr, $Bitmap records
// in the order NTFS writes them), the $AttrDef and $UpCase records with
// every sector that equals the standard tables NTFS formatting writes, and
// the $LogFile records with their restart and record pages. The end of the
// pass draws the counts of each candidate from them.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/ntfs/NtfsCandidateKeeper.h"

class NtfsMftRecordHolder;
class NtfsRecordView;
class NtfsRunList;
class NtfsSystemRecordCandidate;

// Entries each collector list keeps at most.
constexpr size_t kNtfsEvidenceListLimit = 500000;

// The standard tables: 2,560 bytes of $AttrDef, 131,072 bytes of $UpCase.
const uint8_t* NtfsStandardAttrDef();
const uint8_t* NtfsStandardUpCase();

// Sector ranges {first, count} in the order they were started.
class SectorRangeList {
public:
    struct Range {
        uint64_t first;
        uint64_t count;
    };
    static constexpr size_t kMaxRanges = 500000;

    // Lengthens the range that ends at the sector, else starts one (while
    // fewer than kMaxRanges exist).
    void AddSector(uint64_t sector);
    // Sectors of the runs (anchor + LCN x spc on) that lie in the ranges; a
    // sector in two ranges counts twice. Sparse runs count nothing; what
    // would wrap is cut.
    uint64_t CountSectorsIn(const NtfsRunList& runs, uint64_t anchorSector, uint32_t sectorsPerCluster) const;
    // Sectors of [a, b) that lie in the ranges.
    uint64_t CountSectorsBetween(uint64_t a, uint64_t b) const;
    const std::vector<Range>& Ranges() const { return ranges; }

private:
    void Freeze() const;

    std::vector<Range> ranges;
    // (end, index) of every range: the first range ending at a sector is
    // found by a lookup.
    std::set<std::pair<uint64_t, size_t>> endIndex;
    // Sorted starts and ends with prefix sums, made when counting.
    mutable bool frozen = false;
    mutable std::vector<uint64_t> starts, ends, startSums, endSums;
};

// The $AttrDef or the $UpCase matcher.
class NtfsContentMatcher {
public:
    enum Kind { kAttrDef, kUpCase };
    explicit NtfsContentMatcher(Kind kind) : kind(kind) {}
    ~NtfsContentMatcher();

    void OnSector(uint64_t sector, const uint8_t* bytes);
    // A sound record of the system file (open view).
    void OnRecord(uint64_t sector, const NtfsRecordView& view);

    // The record of the system file `offset` sectors after mftSector, else
    // the first inside [anchor, anchor + count); null when none.
    const NtfsSystemRecordCandidate* FindRecord(uint64_t mftSector, uint64_t offset, uint64_t anchor,
                                                uint64_t count) const;
    std::vector<NtfsSystemRecordCandidate*> systemRecords;  // owned, ascending position
    SectorRangeList matchedSectors;

private:
    Kind kind;
};

// The first record at `target` or, failing that, the first in [lo, hi), of
// records in ascending position order; binary searches.
const NtfsSystemRecordCandidate* FindSystemRecord(const std::vector<NtfsSystemRecordCandidate*>& records,
                                                  uint64_t target, bool hasTarget, uint64_t lo, uint64_t hi);

class NtfsLogFileCollector {
public:
    // Distinct ($LogFile first cluster, cluster size) pairs that take part
    // in pairings with restart pages (a volume's record and its mirror copy
    // give one; a few volumes a few): pages x keys stays near linear. More
    // records are still kept for the end of the pass.
    static constexpr size_t kMaxPairingKeys = 8;

    explicit NtfsLogFileCollector(NtfsCandidateKeeper& keeper) : keeper(keeper) {}
    ~NtfsLogFileCollector();

    void OnRestartPage(uint64_t sector);
    void OnLogFileRecord(uint64_t sector, const NtfsRecordView& view);
    // Record pages of the block (`count` sectors from `first`), joined with
    // the part held from the block before.
    void OnBlockEnd(const uint8_t* block, uint64_t first, uint64_t count);
    bool IsFull() const { return systemRecords.size() >= kNtfsEvidenceListLimit; }

    std::vector<NtfsSystemRecordCandidate*> systemRecords;  // owned, ascending position
    std::vector<uint64_t> restartPages;
    SectorRangeList recordPageSectors;

private:
    struct PairingKey {
        uint64_t cluster;
        uint32_t spc;
    };

    NtfsCandidateKeeper& keeper;
    std::vector<PairingKey> pairingKeys;
    // A record page cut by the block end.
    int32_t heldSectors = 0;
    uint64_t heldSector = UINT64_MAX;
    std::vector<uint8_t> joinBuffer;
};

class NtfsMftHeadTracker {
public:
    NtfsMftHeadTracker(NtfsCandidateKeeper& keeper, std::vector<std::unique_ptr<NtfsMftRecordHolder>>& mftHolders,
                       std::vector<NtfsSystemRecordCandidate*>& mirrorRecords, std::vector<MftHeadPair>& mftPairs,
                       std::vector<MftPairPosition>& pairMftPositions)
        : keeper(keeper), mftHolders(mftHolders), mirrorRecords(mirrorRecords), mftPairs(mftPairs),
          pairMftPositions(pairMftPositions)
    {
    }

    // Every sector of the pass, with its record view (open only over a sound
    // FILE record).
    void OnSector(uint64_t sector, const NtfsRecordView& view);

    uint64_t MftRecordSector() const { return mftRecordSector; }
    uint64_t BitmapClusters() const { return bitmapClusters; }

private:
    void FinishHead();

    NtfsCandidateKeeper& keeper;
    std::vector<std::unique_ptr<NtfsMftRecordHolder>>& mftHolders;
    std::vector<NtfsSystemRecordCandidate*>& mirrorRecords;
    std::vector<MftHeadPair>& mftPairs;
    std::vector<MftPairPosition>& pairMftPositions;
    NtfsMftRecordHolder* currentMft = nullptr;
    NtfsSystemRecordCandidate* currentMirror = nullptr;
    uint64_t mftRecordSector = UINT64_MAX;
    uint64_t bitmapClusters = UINT64_MAX;
};
