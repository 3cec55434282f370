// A search controller for tests: records every call the full scan makes,
// reads each block through the device it was given, and can throw.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SearchController.h"

class RecordingController : public IFileSystemSearchController {
public:
    RecordingController(std::vector<std::string>* journal, const char* name)
        : journal(journal), name(name)
    {
    }

    void SetDevice(IStorageDev* d) override
    {
        device = d;
        deviceKind = d ? d->GetKind() : -1;
        Note("SetDevice");
    }
    void SetBlockSectors(uint32_t s) override
    {
        blockSectors = s;
        Note("SetBlockSectors");
    }
    void Prepare() override { Note("Prepare"); }
    void EndSearch() override { Note("EndSearch"); }
    // Records the block, then copies its bytes when asked, then throws when asked; the journal
    // names the block as first / 6144, so first 12288 is noted as "ProcessBlock 2". Every call
    // returns 1.
    int ProcessBlock(uint64_t first, uint64_t count, SearchStatistics* stats) override
    {
        blocks.push_back({first, count});
        Note("ProcessBlock " + std::to_string(first / 6144));
        // Each block's count * kSectorSize bytes are appended in call order. The read runs even
        // after a failed one, and readsOk stays false from then on.
        if (keepBytes) {
            size_t at = bytes.size();
            bytes.resize(at + count * kSectorSize);
            readsOk = device->Read(&bytes[at], first, count) && readsOk;
        }
        // Counter 7 grows by one for each block, so two blocks add 2.
        if (stats) stats->counters[7] += 1;
        // The throw comes after the block is noted and read, so the journal and bytes already show
        // the block that failed.
        if (throwOnBlock >= 0 && first == uint64_t(throwOnBlock) * 6144) throw std::runtime_error("damaged");
        return 1;
    }
    int CollectResults(std::list<CSearchedPartitionInfo*>&) override { return 0; }
    void SetRawFileSet(RawFileInfoSet*) override {}
    int GetControllerKind() override { return kind; }
    CFileSystemNode* BuildTree(CSearchedPartitionInfo*, IStorageDev*, int, std::vector<int32_t>*,
                               std::vector<int32_t>*, IDIRBuildCallback*) override
    {
        Note("BuildTree");
        return nullptr;
    }
    // An empty kinds list handles no kind.
    bool HandlesKind(int fsKind) override
    {
        for (int k : kinds)
            if (k == fsKind) return true;
        return false;
    }

    struct Block {
        uint64_t first, count;
    };
    std::vector<Block> blocks;
    std::vector<uint8_t> bytes;
    bool keepBytes = false;
    bool readsOk = true;
    int throwOnBlock = -1;
    int kind = 0;
    std::vector<int> kinds;
    IStorageDev* device = nullptr;  // the scan's cache: gone once the scan is over
    int deviceKind = -1;
    uint32_t blockSectors = 0;

private:
    // Entries read as "name what". The journal and the name are held as pointers, so both must
    // outlive the controller.
    void Note(const std::string& what) { journal->push_back(std::string(name) + " " + what); }
    std::vector<std::string>* journal;
    const char* name;
};
