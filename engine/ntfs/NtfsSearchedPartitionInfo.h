// The NTFS search's candidate partition: the evidence that placed and
// confirmed it and where its system files lie.
#pragma once
#include <cstdint>

#include "engine/core/SearchedPartitionInfo.h"

// Evidence bits of an NTFS candidate.
enum : int32_t {
    kNtfsBootAtStart = 1,  // an NTFS boot sector at the first sector
    kNtfsBackupAtEnd = 2,  // one at anchorSector + its total sectors
    kNtfsMftAndMirrorAgree = 4,
    kNtfsMftRecordSeen = 8,
    kNtfsMirrorCopySeen = 16,
    kNtfsFolderIndexSeen = 32,
    kNtfsLogRestartFirst = 64,
    kNtfsLogRestartSecond = 128,
};

// An NTFS candidate with the evidence that placed and confirmed it. Sizes
// keep 64 bits: volumes above 2 TiB stay whole.
class CSearchedNTFSPartitionInfo : public CSearchedPartitionInfo {
public:
    int GetKindCode() const override { return 0; }

    void AddEvidenceFlags(int32_t bits) { evidenceFlags |= bits; }
    void SetEvidenceFlags(int32_t flags) { evidenceFlags = flags; }
    int32_t GetEvidenceFlags() const { return evidenceFlags; }
    uint64_t GetVolumeSerial() const { return volumeSerial; }
    void SetVolumeSerial(uint64_t serial) { volumeSerial = serial; }

    uint64_t volumeSerial = 0;
    int32_t evidenceFlags = 0;
    // The full-scan partition page's options of the candidate (bit 0: the
    // box of its "Options" column).
    int32_t optionWord = 0;
    int32_t mftPositionsForTree = 0;
    int32_t mftRunsOnlyForTree = 0;
    uint64_t clusterCount = UINT64_MAX;
    // Sectors of record pages, $AttrDef and $UpCase content found inside
    // the matched system files' runs; all ones until the pass ends.
    uint64_t logPageSectors = UINT64_MAX;
    uint64_t attrDefSectors = UINT64_MAX;
    uint64_t upCaseSectors = UINT64_MAX;
    // Where the matched FILE records lie; all ones when none matched.
    uint64_t mftSector = UINT64_MAX;
    uint64_t logFileRecordSector = UINT64_MAX;
    uint64_t attrDefRecordSector = UINT64_MAX;
    uint64_t upCaseRecordSector = UINT64_MAX;
};
