// Reads the data of every file of a found tree as its run list places it
// (at most 2048 sectors a file, inside the device), as the recovery writer
// would: the fuzz targets of the tree builders end with it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/devices/StorageDev.h"
#include "engine/model/DataRunList.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"

inline void ReadEveryRunList(IStorageDev& device, CFileNode* root)
{
    if (!root) return;
    static std::vector<uint8_t> buffer(256 * kSectorSize);
    std::vector<CFileNode*> queue{root};
    for (size_t i = 0; i < queue.size(); ++i) {
        for (CFileNode* c = queue[i]->GetFirstChild(); c; c = c->GetNextSibling()) queue.push_back(c);
        IFileProperties* p = queue[i]->GetProperties();
        IDataRunList* runs = p ? p->GetDataRunList() : nullptr;
        if (!runs) continue;
        uint64_t base;
        int32_t spc;
        queue[i]->GetFsInfo(base, spc);
        uint64_t budget = 2048;
        for (DataRun* r = runs->GetFirstRun(); r && budget > 0; r = runs->GetNextRun()) {
            uint64_t first, count;
            if (spc <= 0 || !GetRunSectors(*r, base, uint32_t(spc), first, count)) continue;
            while (count > 0 && budget > 0 && first < device.GetSectorCount()) {
                const uint64_t n = std::min<uint64_t>({count, 256, budget, device.GetSectorCount() - first});
                device.Read(buffer.data(), first, n);
                first += n;
                count -= n;
                budget -= n;
            }
        }
    }
}
