// Fuzz target: arbitrary bytes, as a device, through the signature search
// with every analyser of the program registered. Each input is one device
// (zero-padded to whole sectors) scanned from its first sector to its last.
//
// Built only in the host sanitizer configuration under clang (libFuzzer).
// Set ORVELA_FUZZ_ROAD=cache to go through the full scan and its read-ahead
// cache instead of handing the blocks to the search directly.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/model/SearchSettings.h"
#include "engine/scan/IntelligentSearchController.h"
#include "engine/scan/RawSearchController.h"
#include "tests/fuzz/FuzzDevice.h"

namespace {

bool ThroughTheCache()
{
    static const bool cache = [] {
        const char* road = getenv("ORVELA_FUZZ_ROAD");
        return road && strcmp(road, "cache") == 0;
    }();
    return cache;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every catalogue id and a few beyond: whatever analysers exist.
    SearchSettings& settings = GetSearchSettings();
    settings.selectedTypeIds.clear();
    for (int32_t id = -1; id <= 90; ++id) settings.selectedTypeIds.push_back(id);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzDevice device(data, size);
    RawFileInfoSet set;
    CRAWSearchController raw;
    raw.SetRawFileSet(&set);
    if (ThroughTheCache()) {
        CIntelligentSearchController scan;
        scan.SetDisk(&device);
        scan.AddController(&raw);
        scan.IntelligentScanThreadBody();
    } else {
        raw.SetDevice(&device);
        raw.SetBlockSectors(kScanBlockSectors);
        raw.Prepare();
        const uint64_t n = device.GetSectorCount();
        for (uint64_t first = 0; first < n; first += kScanBlockSectors)
            raw.ProcessBlock(first, n - first < kScanBlockSectors ? n - first : kScanBlockSectors, nullptr);
    }
    // Every record starts on the device.
    for (const CRawFileInfo* r : set.Records())
        if (r->GetStartSector() >= device.GetSectorCount()) abort();
    return 0;
}
