// A full scan of an image held in memory with the FAT, NTFS and signature
// searches, then the partition choice, as the drive page runs them: for the
// tests of the found-partition searches.
#pragma once
#include <memory>
#include <vector>

#include "engine/fat/FatSearchController.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/SearchSettings.h"
#include "engine/ntfs/NtfsSearchController.h"
#include "engine/scan/AnalyserRegistry.h"
#include "engine/scan/IntelligentSearchController.h"
#include "engine/scan/PartitionChoice.h"
#include "engine/scan/RawSearchController.h"
#include "tests/common/MemoryDevice.h"

// Restores the process-wide settings and empties the analyser registry.
class FoundScanSettingsRestore {
public:
    ~FoundScanSettingsRestore()
    {
        GetSearchSettings() = saved;
        GetAnalyserRegistry().Clear();
    }
    SearchSettings saved = GetSearchSettings();
};

struct FoundPartitionScan {
    explicit FoundPartitionScan(std::vector<uint8_t> image) : device(std::move(image)) {}

    // Every catalogue type carved; candidates collected FAT first, scored,
    // sorted and chosen.
    void Run()
    {
        GetSearchSettings().selectedTypeIds.clear();
        FileTypeCatalog::AppendAllIds(GetSearchSettings().selectedTypeIds);
        CIntelligentSearchController scan;
        scan.SetDisk(&device);
        for (IFileSystemSearchController* c : Controllers()) {
            scan.AddController(c);
            c->SetRawFileSet(&carved);
        }
        scan.IntelligentScanThreadBody();
        fat.CollectResults(found);
        ntfs.CollectResults(found);
        for (CSearchedPartitionInfo* c : found) owned.emplace_back(c);
        ScoreSearchedPartitions(found);
        SortSearchedPartitionsByScore(found);
        ChooseNonOverlappingPartitions(found, device.GetSectorCount());
    }
    std::vector<IFileSystemSearchController*> Controllers() { return {&fat, &ntfs, &raw}; }
    // The chosen candidates of one search (0 NTFS, 1 FAT), best first.
    std::vector<CSearchedPartitionInfo*> Chosen(int kindCode)
    {
        std::vector<CSearchedPartitionInfo*> out;
        for (CSearchedPartitionInfo* c : found)
            if (c->chosen && c->GetKindCode() == kindCode) out.push_back(c);
        return out;
    }

    MemoryDevice device;
    RawFileInfoSet carved;
    CFATSearchController fat;
    CNTFSSearchController ntfs;
    CRAWSearchController raw;
    SearchedPartitionList found;
    std::vector<std::unique_ptr<CSearchedPartitionInfo>> owned;
};
