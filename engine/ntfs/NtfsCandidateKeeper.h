// The candidate set of the NTFS search and the placements that fill it:
// each structure the search meets says where an NTFS partition would have
// to begin for it to sit where it sits (a boot sector at the first sector,
// its backup right after the last, the MFT, an index record or the log at
// the cluster their records name). Boot sectors always insert their
// candidates; other evidence adds to the candidates of the same key
// (anchor sector, sectors per cluster) and inserts only when there is none.
// When the pass ends the candidates are scored and, when there are many,
// pruned.
//
// The set is capped (a full set only merges), and every placement is done
// in checked 64-bit arithmetic: what would wrap places nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/ntfs/NtfsSearchedPartitionInfo.h"

class FileEntryHintList;
class NtfsBootSector;
class NtfsMftRecordHolder;
class NtfsSystemRecordCandidate;
class RawFileInfoSet;

// A power of two from 1 to 128.
inline bool IsNtfsClusterSize(uint32_t spc) { return spc >= 1 && spc <= 128 && (spc & (spc - 1)) == 0; }

// A $MFT record and the $MFTMirr record that followed it in one head.
struct MftHeadPair {
    NtfsMftRecordHolder* mft;           // owned by the search's list
    NtfsSystemRecordCandidate* mirror;  // owned by the search's list
};

// Where the $MFT record of a pair was seen and the first cluster it names.
using MftPairPosition = std::pair<uint64_t, int64_t>;

class NtfsCandidateKeeper {
public:
    static constexpr size_t kMaxCandidates = 100000;
    using Key = std::pair<uint64_t, uint8_t>;  // anchorSector, sectorsPerCluster
    // Equal keys keep their order of insertion.
    using Set = std::multimap<Key, CSearchedNTFSPartitionInfo*>;

    NtfsCandidateKeeper() = default;
    ~NtfsCandidateKeeper() { Clear(); }
    NtfsCandidateKeeper(const NtfsCandidateKeeper&) = delete;
    NtfsCandidateKeeper& operator=(const NtfsCandidateKeeper&) = delete;

    void SetDeviceSectors(uint64_t sectors) { deviceSectors = sectors; }
    uint64_t DeviceSectors() const { return deviceSectors; }
    // Deletes every candidate.
    void Clear();

    // At the end of its key's range; false (the record deleted) when full.
    bool Insert(CSearchedNTFSPartitionInfo* candidate);
    // Every candidate of the probe's key: flags lose clearBits and gain
    // orBits; one left without flags leaves the set. True when any had the
    // key. The probe is not inserted.
    bool MergeNtfsCandidate(const CSearchedPartitionInfo& probe, int32_t orBits, int32_t clearBits);
    // FolderIndexSeen and one more folder match for the probe's key.
    bool MergeFolderEvidence(const CSearchedPartitionInfo& probe);
    // Every candidate of the key gets BackupAtEnd; true when one matches:
    // same size and serial, or a boot sector at its start.
    bool CheckBackupMatch(const CSearchedNTFSPartitionInfo& probe);
    // Candidates of the key without a size take the probe's.
    void FillMissingSize(const CSearchedNTFSPartitionInfo& probe);

    // A new candidate (not inserted) for a structure at `position` that
    // belongs at `cluster`; it reaches to the end of the device, in whole
    // clusters. Null when the start would lie before the disk or less than
    // 8 sectors before the structure, or the cluster size is not a power of
    // two from 1 to 128.
    CSearchedNTFSPartitionInfo* PlaceNtfsCandidate(uint64_t position, uint64_t cluster, uint32_t spc,
                                                   int32_t flags) const;
    // The placements for 1, 2, 4, ... 128 sectors per cluster.
    std::vector<CSearchedNTFSPartitionInfo*> GuessNtfsClusterSizes(uint64_t position, uint64_t cluster,
                                                                   int32_t flags) const;
    // The boot sector's partition at `start` (signed: negative places
    // nothing): all 64 bits of its total sectors, cut at the device end, in
    // whole clusters.
    CSearchedNTFSPartitionInfo* MakeNtfsBootCandidate(const NtfsBootSector& boot, int64_t start,
                                                      int32_t flags) const;
    // An NTFS boot sector met at sector i: read as the backup of a known
    // partition, or as the start of one (and as the backup of another).
    void PlaceBootSector(const uint8_t* sector, uint64_t i);

    // Inserts the probe unless `merged`; frees it otherwise.
    void InsertUnless(bool merged, CSearchedNTFSPartitionInfo* probe);
    // Takes the candidate out of the set and frees it.
    Set::iterator Erase(Set::iterator it);

    // An INDX record at `indexSector` whose folder's runs put it at
    // `cluster` (-1: none): folder evidence, or a new candidate.
    void PlaceFolderIndex(uint64_t indexSector, int64_t cluster, uint32_t spc);
    // The head tracker's values into a candidate: its $MFT sector, and the
    // $Bitmap's cluster count for one without a boot sector at its start.
    void ApplyMftHead(CSearchedNTFSPartitionInfo& c, uint64_t mftRecordSector, uint64_t bitmapClusters);
    // The candidates of a finished head: at the cluster its $MFT record
    // names (the eight cluster sizes when it gives none) ...
    void PlaceMft(const NtfsMftRecordHolder& m, uint64_t mftRecordSector, uint64_t bitmapClusters);
    // ... or, with a $MFTMirr record, as the copy kept at the mirror's
    // cluster. `pairMftPositions` holds the $MFT records of earlier pairs,
    // ascending; the head counts as also seen at the MFT's own place only
    // when a pair there names the same first cluster (a later volume's MFT
    // on the same sector is another MFT).
    void PlaceMirror(const NtfsMftRecordHolder& m, const NtfsSystemRecordCandidate& r, uint64_t mftRecordSector,
                     uint64_t bitmapClusters, const std::vector<MftPairPosition>& pairMftPositions);
    // $LogFile pairings of a restart page at r with a $LogFile record at
    // cluster c, s sectors per cluster.
    void PairSingleRestartPage(uint64_t r, uint64_t c, uint32_t s);
    void PairRestartPagePair(uint64_t r, uint64_t c, uint32_t s);
    void PairSecondRestartPage(uint64_t r, uint64_t c, uint32_t s);

    const Set& Candidates() const { return set; }
    Set& Candidates() { return set; }

private:
    Set set;
    uint64_t deviceSectors = 0;
};

// The evidence score of a candidate: its flags and its counters of matched
// system-file sectors (all ones counts as none); at most 120.
uint64_t ScoreNtfsCandidate(const CSearchedNTFSPartitionInfo& candidate);

// The judging at the end of the pass, on candidates whose counters are
// set: every candidate scored; with more than 1,000, those past the first
// 1,000 need a score above 10; survivors start at their anchor and count
// their confirmed files; then, with 50 or more left, candidates placed by
// a folder's index records alone with no folder match and no confirmed
// file are dropped.
void JudgeNtfsCandidates(NtfsCandidateKeeper& keeper, FileEntryHintList& hints, RawFileInfoSet* carvedFiles);
