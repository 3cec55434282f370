// Fuzz target: arbitrary bytes as three disks (tests/fuzz/SparseFuzzDisks.h)
// through the dynamic-disk database; each volume found is then read at its
// first and last sectors and across a stripe boundary.
#include <cstdlib>
#include <vector>

#include "engine/partitions/LdmDatabase.h"
#include "tests/fuzz/SparseFuzzDisks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<SparseFuzzDisk> disks(3);
    LoadSparseFuzzDisks(data, size, disks);
    std::vector<IStorageDev*> list;
    for (SparseFuzzDisk& d : disks) list.push_back(&d);
    DynamicVolumeRowList rows;
    ListDynamicVolumes(list, rows);
    std::vector<uint8_t> buffer(256 * kSectorSize);
    for (DynamicVolumeRow* row : rows) {
        IStorageDev* v = row->device;
        const uint64_t n = v->GetSectorCount();
        if (n != row->sectorCount) abort();
        if (n != 0) {
            v->Read(buffer.data(), 0, 1);
            v->Read(buffer.data(), n - 1, 1);
            if (n > 256) v->Read(buffer.data(), 100, 256);
        }
        if (v->Read(buffer.data(), n, 1)) abort();
        delete v;
        delete row;
    }
    return 0;
}
