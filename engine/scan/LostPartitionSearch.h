// The search for lost partitions: FAT and NTFS volumes that no partition
// table describes any more, found by testing the sectors where partitions
// used to start. Those are the multiples of a cylinder under the two common
// translated geometries (255 and 240 heads of 63 sectors) and under the
// geometry that the disk reports; with a reported geometry each candidate is
// also tested one track further on. Every candidate sector is read once and
// offered to the boot-sector testers in the order they were added; an
// accepted one is reported with a partition device over the volume.
//
// Disk data is not trusted: counts are cut at the disk's end, every sum of
// sector numbers is checked, an NTFS volume needs a FILE record size the
// readers know, and a geometry that would stall or wrap the candidate
// stream adds no stream.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/devices/PartitionDevice.h"
#include "engine/devices/StorageDev.h"
#include "engine/model/FsKinds.h"

class IPartitionSearchCallback;

// One found partition. The receiver of a record owns the partition device
// in it.
struct FoundPartitionRecord {
    static constexpr size_t kLabelCapacity = 100;  // characters, terminator included

    uint64_t start = 0;        // first sector on the disk
    uint64_t sectorCount = 0;  // never past the disk's end
    int32_t fsKind = kFsKindUnknown;  // FAT12, FAT16, FAT32 or NTFS when found
    wchar_t label[kLabelCapacity] = {};
    CPartitionDevice* device = nullptr;  // over start .. start + sectorCount
};

// A stream of candidate sectors: index x step for index 0, 1, 2 ... A
// candidate at or past the disk's end is never passed: the stream stays on
// it, so whoever merges streams stops there.
class IPartitionSearchAlgorithm {
public:
    virtual ~IPartitionSearchAlgorithm() {}
    virtual uint64_t GetCandidateCount() = 0;
    // The current candidate; the stream moves on unless it is past the end.
    virtual uint64_t TakeCandidate() = 0;
    virtual int GetKind() = 0;
    virtual uint64_t PeekCandidate() = 0;
    // The sector is one of this stream's candidates inside the disk.
    virtual bool Offers(uint64_t sector) = 0;
};

// Candidates every `step` sectors of a disk of `sectors` sectors.
class CCylinderCandidateStream : public IPartitionSearchAlgorithm {
public:
    uint64_t TakeCandidate() override;
    uint64_t PeekCandidate() override;
    bool Offers(uint64_t sector) override;

protected:
    CCylinderCandidateStream(uint64_t step, uint64_t sectors) : step(step), sectors(sectors) {}

    uint64_t step;
    uint64_t sectors;
    uint64_t index = 0;
};

class CPartitionSearchAccordingTo255Head : public CCylinderCandidateStream {
public:
    explicit CPartitionSearchAccordingTo255Head(uint64_t sectors) : CCylinderCandidateStream(255 * 63, sectors) {}
    uint64_t GetCandidateCount() override { return sectors / 255 / 63; }
    int GetKind() override { return 0; }
};

class CPartitionSearchAccordingTo240Head : public CCylinderCandidateStream {
public:
    explicit CPartitionSearchAccordingTo240Head(uint64_t sectors) : CCylinderCandidateStream(240 * 63, sectors) {}
    uint64_t GetCandidateCount() override { return sectors / 240 / 63; }
    int GetKind() override { return 1; }
};

// The cylinders of the geometry the disk reports. The search makes one only
// for a usable geometry (IsUsableGeometry); any other has no candidates.
class CPartitionSearchCustomTracksAndSectors : public CCylinderCandidateStream {
public:
    CPartitionSearchCustomTracksAndSectors(uint64_t tracksPerCylinder, uint64_t sectorsPerTrack, uint64_t sectors)
        : CCylinderCandidateStream(CylinderSectors(tracksPerCylinder, sectorsPerTrack), sectors),
          tracks(tracksPerCylinder),
          sectorsPerTrack(sectorsPerTrack)
    {
    }
    uint64_t GetCandidateCount() override;
    int GetKind() override { return kKind; }
    uint64_t GetSectorsPerTrack() const { return sectorsPerTrack; }

    static constexpr int kKind = 3;
    // At least one track of one sector, and a cylinder that neither wraps
    // nor reaches the disk's end.
    static bool IsUsableGeometry(uint64_t tracksPerCylinder, uint64_t sectorsPerTrack, uint64_t sectors);
    // Sectors of a cylinder; 0 when the product wraps.
    static uint64_t CylinderSectors(uint64_t tracksPerCylinder, uint64_t sectorsPerTrack);

private:
    uint64_t tracks;
    uint64_t sectorsPerTrack;
};

// A boot-sector tester.
class IPartitionFileSystemSearchController {
public:
    virtual ~IPartitionFileSystemSearchController() {}
    virtual void SetDevice(IStorageDev* disk) = 0;
    virtual void Begin() = 0;
    virtual void End() = 0;
    // Non-zero when `sector` (read from sector `number` of the disk) starts
    // a volume of the tester's kind; `out` is then filled, with a new
    // partition device that passes to the caller.
    virtual int TestSector(const uint8_t* sector, uint64_t number, FoundPartitionRecord* out) = 0;
};

// A FAT12, FAT16 or FAT32 boot sector whose first FAT begins where the
// reserved sectors end.
class CPartitionFATSearchController : public IPartitionFileSystemSearchController {
public:
    void SetDevice(IStorageDev* d) override { disk = d; }
    void Begin() override {}
    void End() override {}
    int TestSector(const uint8_t* sector, uint64_t number, FoundPartitionRecord* out) override;

private:
    IStorageDev* disk = nullptr;  // not owned
};

// An NTFS boot sector (not the backup copy at a volume's end) whose MFT, or
// its mirror, begins with the records of $MFT, $MFTMirr, $LogFile and
// $Volume.
class CPartitionNTFSSearchController : public IPartitionFileSystemSearchController {
public:
    void SetDevice(IStorageDev* d) override { disk = d; }
    void Begin() override {}
    void End() override {}
    int TestSector(const uint8_t* sector, uint64_t number, FoundPartitionRecord* out) override;

    // The boot sector at `number` is the backup copy of a volume that
    // starts `total` sectors before it.
    bool IsBackupBootSector(const uint8_t* sector, uint64_t number);
    // The four first records of the MFT whose first cluster is `cluster`, of
    // the volume starting at `number`, are those of the system files.
    bool VerifyMft(const uint8_t* sector, uint64_t number, uint64_t cluster);

private:
    IStorageDev* disk = nullptr;  // not owned
};

class CLostPartitionSearchController {
public:
    CLostPartitionSearchController();
    // Deletes the candidate streams and the record (not the testers).
    ~CLostPartitionSearchController();
    CLostPartitionSearchController(const CLostPartitionSearchController&) = delete;
    CLostPartitionSearchController& operator=(const CLostPartitionSearchController&) = delete;

    // Testers are asked in the order added and stay the caller's.
    void AddController(IPartitionFileSystemSearchController* tester);
    // Stores the disk and reads its sector count; before CreateAlgorithms.
    void SetDevice(IStorageDev* disk);
    // Adds the 255-head and the 240-head streams and, for a usable geometry
    // (0, 0 when the disk could not tell it), the stream of the disk's own
    // cylinders.
    void CreateAlgorithms(uint64_t tracksPerCylinder, uint64_t sectorsPerTrack);

    // Runs the search on a worker; the calling thread keeps dispatching its
    // messages until the worker has finished or was cancelled. False, at
    // once, without a callback or when no worker could be started. Without
    // `onWorker` the search runs on the calling thread itself.
    bool Run(IPartitionSearchCallback* callback, bool onWorker = true);

    // The worker's body: the whole search on the calling thread. Sets the
    // done flag last.
    void LostPartitionThreadBody();
    // The smallest candidate of all streams above `previous`, or none above
    // it when `previous` is kNoCandidate; at or past the disk's end when the
    // streams are exhausted.
    uint64_t NextCandidate(uint64_t previous);
    // Reads the sector and offers it to the testers; the accepting tester's
    // answer, 0 for none or a failed read.
    int TestCandidate(uint64_t sector);

    bool IsDone() const { return done.load() != 0; }
    const FoundPartitionRecord& Record() const { return *record; }

    static constexpr uint64_t kNoCandidate = UINT64_MAX;

private:
    // Tests the sector and passes an accepted record on; the device is the
    // receiver's from then on.
    void TestAndReport(uint64_t sector);
    // One of the streams yields the sector as a candidate.
    bool IsStreamCandidate(uint64_t sector);

    IStorageDev* disk = nullptr;  // not owned
    uint64_t sectorCount = 0;
    std::vector<IPartitionFileSystemSearchController*> testers;  // not owned
    std::vector<IPartitionSearchAlgorithm*> streams;  // owned
    FoundPartitionRecord* record;  // owned; refilled for every accepted sector
    uint8_t* sector;  // 512 bytes, owned
    std::atomic<int32_t> done{0};
    IPartitionSearchCallback* callback = nullptr;
};
