// Fuzz target: arbitrary bytes, as a device, through the signature search
// with every analyser of the program registered, then the carved-file tree
// of the whole device, built and walked.
//
// An input is one device (zero-padded to whole sectors) scanned from its
// first sector to its last, unless it starts with "REPT": then it describes
// a larger, sparse device that repeats its payload, so that files cross the
// analysers' 512 KiB read windows, sizes land near window edges and the tree
// gets many files:
//   "REPT", u16 size in 64 KiB units (1 to 24), u8 zero sectors after each
//   copy, u8 unused, then the payload, repeated from sector 0 on.
//
// Built only in the host sanitizer configuration under clang (libFuzzer).
// Set ORVELA_FUZZ_ROAD=cache to go through the full scan and its read-ahead
// cache instead of handing the blocks to the search directly.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/RawResultTreeBuilder.h"
#include "engine/model/DataRunList.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/model/SearchSettings.h"
#include "engine/scan/IntelligentSearchController.h"
#include "engine/scan/RawSearchController.h"

namespace {

constexpr uint64_t kUnit = 64 * 1024;
constexpr uint64_t kMaxUnits = 24;  // 1.5 MiB: three read windows

// A device that repeats `payload` (padded to whole sectors) every `period`
// bytes for `size` bytes; the rest is zeros. A partition window: it refuses
// requests past its end.
class RepeatingDevice : public IStorageDev {
public:
    RepeatingDevice(const uint8_t* data, size_t length, uint64_t size, uint64_t gapSectors)
        : payload(data, data + length), sectors(size / kSectorSize)
    {
        period = (length + kSectorSize - 1) / kSectorSize * kSectorSize + gapSectors * kSectorSize;
        if (period == 0) period = kSectorSize;
    }
    bool Read(void* buffer, uint64_t first, uint64_t count) override
    {
        if (first >= sectors || count > sectors - first) return false;
        uint8_t* out = static_cast<uint8_t*>(buffer);
        for (uint64_t s = 0; s < count; ++s, out += kSectorSize) {
            const uint64_t at = ((first + s) * kSectorSize) % period;
            memset(out, 0, kSectorSize);
            if (at < payload.size())
                memcpy(out, payload.data() + at, std::min<uint64_t>(kSectorSize, payload.size() - at));
        }
        return true;
    }
    uint64_t GetSectorCount() override { return sectors; }
    int GetKind() override { return kDevKindPartition; }

private:
    std::vector<uint8_t> payload;
    uint64_t sectors;
    uint64_t period;
};

bool ThroughTheCache()
{
    static const bool cache = [] {
        const char* road = getenv("ORVELA_FUZZ_ROAD");
        return road && strcmp(road, "cache") == 0;
    }();
    return cache;
}

// Every file of the tree lies on the device, with no more bytes than its
// run holds.
void WalkTree(CFileNode* node, uint64_t deviceSectors)
{
    for (; node; node = node->GetNextSibling()) {
        if (node->GetFirstChild()) WalkTree(node->GetFirstChild(), deviceSectors);
        IFileProperties* p = node->GetProperties();
        if (!p || node->IsFolder()) continue;
        IDataRunList* runs = p->GetDataRunList();
        if (!runs) abort();
        uint64_t base = 0;
        int32_t perCluster = 1;
        node->GetFsInfo(base, perCluster);
        uint64_t bytes = 0;
        for (DataRun* r = runs->GetFirstRun(); r; r = runs->GetNextRun()) {
            uint64_t first = 0, count = 0;
            if (!GetRunSectors(*r, base, perCluster > 0 ? perCluster : 1, first, count)) abort();
            if (first > deviceSectors || count > deviceSectors - first) abort();
            bytes += count * kSectorSize;
        }
        if (p->GetSize() > bytes) abort();
    }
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
    uint64_t deviceBytes = (size + kSectorSize - 1) / kSectorSize * kSectorSize;
    uint64_t gap = 0;
    const uint8_t* payload = data;
    size_t payloadLength = size;
    if (size >= 8 && memcmp(data, "REPT", 4) == 0) {
        const uint64_t units = std::min<uint64_t>(std::max<uint64_t>(data[4] | data[5] << 8, 1), kMaxUnits);
        deviceBytes = units * kUnit;
        gap = data[6];
        payload = data + 8;
        payloadLength = size - 8;
    }
    RepeatingDevice device(payload, payloadLength, deviceBytes, gap);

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
    // Every record starts on the device and ends by its end.
    const uint64_t sectors = device.GetSectorCount();
    for (const CRawFileInfo* r : set.Records()) {
        if (r->GetStartSector() >= sectors) abort();
        if (r->GetSize() > (sectors - r->GetStartSector()) * kSectorSize) abort();
    }

    CRawResultTreeBuilder builder;
    CFileSystemNode* root = builder.Build(&device, RawFileInfoSet::GetIterator(&set), nullptr, nullptr, 0);
    if (root) {
        WalkTree(root, sectors);
        FreeFileTree(root);
    }
    return 0;
}
