// The signature search: the full scan's third search controller. It looks
// at the first bytes of every 512-byte sector, asks the analysers whose
// patterns match whether a file of their format starts there, and records
// every accepted start, measured by its analyser, in the request's
// carved-file set.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/core/RawFileInfoSet.h"
#include "engine/core/SearchController.h"
#include "engine/scan/RawFileAnalyser.h"

class CRAWSearchController : public IFileSystemSearchController {
public:
    CRAWSearchController();
    ~CRAWSearchController() override;

    void SetDevice(IStorageDev* device) override { this->device = device; }
    void SetBlockSectors(uint32_t) override {}
    // Rebuilds the analyser registry from the selected file types of the
    // search settings, and the signature lists from its analysers.
    void Prepare() override;
    void EndSearch() override {}
    // Scans the block in place on the cache's current block (or, on any
    // other device, on a copy read from it). Always 1.
    int ProcessBlock(uint64_t firstSector, uint64_t sectorCount, SearchStatistics* stats) override;
    int CollectResults(std::list<CSearchedPartitionInfo*>& out) override { return 0; }
    void SetRawFileSet(RawFileInfoSet* set) override { rawFiles = set; }
    int GetControllerKind() override { return kRawSearchController; }
    CFileSystemNode* BuildTree(CSearchedPartitionInfo*, IStorageDev*, int, std::vector<int32_t>*,
                               std::vector<int32_t>*, IDIRBuildCallback*) override
    {
        return nullptr;
    }
    bool HandlesKind(int) override { return false; }

    // The main list sorted by key and the offset list, from the analysers
    // of the registry as it stands.
    void BuildSignatureLists();
    // Asks every registered analyser for its patterns (main list).
    void CollectSignatures();

    // Scans `count` sectors held in memory, sector i being device sector
    // firstSector + i.
    void ScanSectors(const uint8_t* sectors, uint64_t firstSector, uint64_t count,
                     SearchStatistics* stats);

    const std::vector<SignatureEntry>& MainSignatures() const { return mainSignatures; }
    const std::vector<SignatureEntry>& OffsetSignatures() const { return offsetSignatures; }

    // Offers one non-zero sector to the entries; the accepting entry or null.
    const SignatureEntry* Offer(const uint8_t* sector, CRawFileInfo* pending);

private:
    void Record(std::unique_ptr<CRawFileInfo>& pending, const SignatureEntry& entry,
                uint64_t sector, SearchStatistics* stats);
    // The one place where a stored size meets the device: a size that runs
    // past the device's end is cut there.
    void CutAtDeviceEnd(CRawFileInfo* record) const;

    std::vector<SignatureEntry> mainSignatures;    // offset 0, sorted by key
    std::vector<SignatureEntry> offsetSignatures;  // the rest, in registration order
    std::vector<uint16_t> mainKeys;                // the main entries' keys, same order
    IStorageDev* device = nullptr;                 // not owned
    uint64_t deviceSectors = 0;                    // the device's size, asked once a block
    RawFileInfoSet* rawFiles = nullptr;            // not owned
    std::vector<uint8_t> copyBuffer;               // blocks of devices other than the cache
};
