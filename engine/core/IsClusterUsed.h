// The question the carved-file tree asks of a rebuilt partition: does the
// cluster that holds this sector of the scanned device belong to a known
// file (or lie outside the partition)? Carved files that start in such a
// cluster are left out of the partition's "Raw Files" folder.
#pragma once
#include <cstdint>

class IIsClusterUsed {
public:
    virtual bool IsClusterUsed(uint64_t sector) = 0;

protected:
    // Not deleted through this interface: the owner deletes the concrete map.
    ~IIsClusterUsed() = default;
};
