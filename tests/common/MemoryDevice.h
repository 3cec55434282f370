// An instrumented in-memory device for tests: records every read, can fail
// chosen reads, and cuts requests at its end like a disk.
#pragma once
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/devices/StorageDev.h"

struct ReadCall {
    uint64_t first;
    uint64_t count;
};

class MemoryDevice : public IStorageDev {
public:
    explicit MemoryDevice(uint64_t sectors) : bytes(sectors * kSectorSize)
    {
        // Every sector starts with its own number, so misplaced data shows.
        for (uint64_t s = 0; s < sectors; ++s) memcpy(&bytes[s * kSectorSize], &s, sizeof s);
    }
    explicit MemoryDevice(std::vector<uint8_t> data) : bytes(std::move(data)) {}

    bool Read(void* buffer, uint64_t first, uint64_t count) override
    {
        {
            std::lock_guard<std::mutex> g(lock);
            calls.push_back({first, count});
            if (failWhen && failWhen(first, count)) return false;
        }
        const uint64_t n = bytes.size() / kSectorSize;
        if (first >= n) return false;
        if (count > n - first) count = n - first;
        memcpy(buffer, &bytes[first * kSectorSize], count * kSectorSize);
        return true;
    }
    uint64_t GetSectorCount() override { return bytes.size() / kSectorSize; }
    int GetKind() override { return kDevKindDisk; }

    std::vector<ReadCall> Calls()
    {
        std::lock_guard<std::mutex> g(lock);
        return calls;
    }
    void ClearCalls()
    {
        std::lock_guard<std::mutex> g(lock);
        calls.clear();
    }

    std::vector<uint8_t> bytes;
    std::function<bool(uint64_t first, uint64_t count)> failWhen;

private:
    std::mutex lock;
    std::vector<ReadCall> calls;
};
