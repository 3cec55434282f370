// Fuzz target: bytes as a device through the NTFS search of the full scan,
// the partition choice and the tree build of every candidate
// (SearchFuzz.h); FILE records meet block ends and are joined.
#include "engine/ntfs/NtfsSearchController.h"
#include "tests/fuzz/SearchFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunSearchFuzz<CNTFSSearchController>(
        data, size, [](CNTFSSearchController& ntfs, CSearchedPartitionInfo* c, IStorageDev& device, RawFileInfoSet& carved) {
            return BuildFoundNtfsPartitionTree(*static_cast<CSearchedNTFSPartitionInfo*>(c), &device,
                                               ntfs.MftHolders(), ntfs.RecordRuns(), &carved, 0, nullptr);
        });
    return 0;
}
