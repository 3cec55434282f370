// Fuzz target: arbitrary bytes as a disk through the lost-partition search.
// The first two bytes give a small geometry (1 to 8 tracks of 1 to 16
// sectors), so that candidates and the sectors a track further on fall
// inside the input; the rest is the disk. Every found record must lie on the
// disk and its device must cover the record's range; the receiver frees it.
#include <cstdlib>

#include "engine/core/ProgressCallbacks.h"
#include "engine/scan/LostPartitionSearch.h"
#include "tests/fuzz/FuzzDevice.h"

namespace {

class CheckingCallback : public IPartitionSearchCallback {
public:
    explicit CheckingCallback(uint64_t sectors) : sectors(sectors) {}
    void PumpMessages() override {}
    void OnCandidate() override {}
    int IsCancelled() override { return 0; }
    void SetStep(uint64_t) override {}
    void StepOnce() override {}
    void SetRange(uint64_t, uint64_t) override {}
    void SetPosition(uint64_t) override {}
    void Nothing() override {}
    void OnPartitionFound(const FoundPartitionRecord* r) override
    {
        CPartitionDevice* d = r->device;
        if (!d || r->start >= sectors || r->sectorCount == 0 || r->sectorCount > sectors - r->start) abort();
        if (d->GetFirstSector() != r->start || d->GetSectorCount() != r->sectorCount) abort();
        if (r->fsKind < 0 || r->fsKind > 3 || r->label[FoundPartitionRecord::kLabelCapacity - 1] != 0) abort();
        uint8_t sector[kSectorSize];
        if (!d->Read(sector, r->sectorCount - 1, 1) || d->Read(sector, r->sectorCount, 1)) abort();
        delete d;
    }

private:
    uint64_t sectors;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const uint64_t tracks = 1 + data[0] % 8, sectorsPerTrack = 1 + data[1] % 16;
    FuzzDevice disk(data + 2, size - 2);
    CPartitionFATSearchController fat;
    CPartitionNTFSSearchController ntfs;
    CLostPartitionSearchController search;
    search.AddController(&fat);
    search.AddController(&ntfs);
    search.SetDevice(&disk);
    search.CreateAlgorithms(tracks, sectorsPerTrack);
    CheckingCallback callback(disk.GetSectorCount());
    search.Run(&callback, false);  // on this thread: a worker per input is slow
    return 0;
}
