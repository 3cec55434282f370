// The operations by which the full scan drives a file-system search, and the
// helpers that apply one of them to every controller of a list.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "engine/core/SearchStatistics.h"
#include "engine/devices/StorageDev.h"

class CSearchedPartitionInfo;
class CFileSystemNode;
class IDIRBuildCallback;
class RawFileInfoSet;

enum SearchControllerKind : int {
    kNtfsSearchController = 0,
    kFatSearchController = 1,
    kRawSearchController = 2,
};

class IFileSystemSearchController {
public:
    virtual ~IFileSystemSearchController() {}
    // The device every later call refers to (the read-ahead cache in the
    // full scan; a controller may read the cache's current block in place).
    virtual void SetDevice(IStorageDev* device) = 0;
    virtual void SetBlockSectors(uint32_t sectors) = 0;
    virtual void Prepare() = 0;
    // Once after the last processed block, also after a cancel.
    virtual void EndSearch() {}
    // Examines sectors first .. first+count-1; may throw.
    virtual int ProcessBlock(uint64_t firstSector, uint64_t sectorCount, SearchStatistics* stats) = 0;
    // Appends the candidate partitions; the records stay the controller's.
    virtual int CollectResults(std::list<CSearchedPartitionInfo*>& out) = 0;
    virtual void SetRawFileSet(RawFileInfoSet* set) = 0;
    virtual int GetControllerKind() = 0;
    // The folder tree of one candidate, or null. Null type lists: no filter.
    virtual CFileSystemNode* BuildTree(CSearchedPartitionInfo* candidate, IStorageDev* device,
                                       int treeNumber, std::vector<int32_t>* includeTypes,
                                       std::vector<int32_t>* excludeTypes,
                                       IDIRBuildCallback* callback) = 0;
    virtual bool HandlesKind(int fsKind) { return false; }
};

class IContainerofFileSystemSearchController {
public:
    virtual ~IContainerofFileSystemSearchController() {}
    virtual void AddController(IFileSystemSearchController* controller) = 0;
};

using ControllerList = std::list<IFileSystemSearchController*>;

void SetDeviceOnControllers(ControllerList& controllers, IStorageDev* device);
void SetBlockSectorsOnControllers(ControllerList& controllers, uint32_t sectors);
void PrepareOnControllers(ControllerList& controllers);
void EndOnControllers(ControllerList& controllers);
// Every controller in order; an exception ends the block's round, so the
// controllers after the one that threw do not see the block.
void ProcessBlockOnControllers(ControllerList& controllers, uint64_t first, uint64_t count,
                               SearchStatistics* stats);
void SetRawFileSetOnControllers(ControllerList& controllers, RawFileInfoSet* set);
// The tree of the first controller that handles the candidate's kind.
CFileSystemNode* BuildTreeWithMatchingController(ControllerList& controllers,
                                                 CSearchedPartitionInfo* candidate,
                                                 IStorageDev* device, int treeNumber,
                                                 IDIRBuildCallback* callback);
