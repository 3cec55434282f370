// What the walks of one signature-search pass learn about the device, kept
// for the walks of the files found after them. Where every sector looks like
// a file start, each walk would otherwise read again the bytes that the walk
// of the sector before has read: the work would grow with hits x walk length.
// Both memos hold absolute byte positions on the device and depend on the
// device's bytes alone, never on a walk's own limits.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/devices/StorageDev.h"

// Tells a new pass from the next walk of the same one: walks of one pass
// start at ascending sectors of one device.
class PassMark {
public:
    // True when the walk starting at `startSector` belongs to a new pass.
    bool Begin(IStorageDev* dev, uint64_t startSector)
    {
        const bool fresh = dev != device || startSector <= lastStart;
        device = dev;
        lastStart = startSector;
        return fresh;
    }

private:
    IStorageDev* device = nullptr;
    uint64_t lastStart = 0;
};

// A stretch of the device known to hold no start of a marker: a search that
// begins inside it goes on at its end.
class MarkerFreeStretch {
public:
    void Begin(IStorageDev* dev, uint64_t startSector)
    {
        if (pass.Begin(dev, startSector)) from = to = 0;
    }
    // Where a search for the marker from `at` must look first.
    uint64_t SkipFrom(uint64_t at) const { return at >= from && at < to ? to : at; }
    // No marker starts in [at, end).
    void Note(uint64_t at, uint64_t end)
    {
        if (end <= at) return;
        if (at >= from && at <= to) {
            to = std::max(to, end);
        } else {
            from = at;
            to = end;
        }
    }

private:
    PassMark pass;
    uint64_t from = 0, to = 0;
};

// A chain of walk steps that depend on the device's bytes alone (a segment
// or chunk whose length leads to the next one, and nothing else learned):
// from any step of the chain, the walk comes to its end position without
// anything on the way that could change the walk's outcome.
class WalkTrail {
public:
    void Begin(IStorageDev* dev, uint64_t startSector)
    {
        if (pass.Begin(dev, startSector)) {
            steps.clear();
            end = 0;
        } else if (!steps.empty() && startSector * kSectorSize >= end) {
            steps.clear();  // no later walk can come upon it
        } else if (steps.size() > kTrimAt) {
            // Steps before the start are never come upon again: dropped
            // once they are half of the chain.
            const auto live = std::lower_bound(steps.begin(), steps.end(), startSector * kSectorSize);
            if (size_t(live - steps.begin()) > steps.size() / 2) steps.erase(steps.begin(), live);
        }
    }
    // Where the walk at `at` goes on: the chain's end when `at` is one of its
    // steps, else `at` itself.
    uint64_t Follow(uint64_t at) const
    {
        if (steps.empty() || at >= end || at < steps.front()) return at;
        return std::binary_search(steps.begin(), steps.end(), at) ? end : at;
    }
    // A step of the walk from `at` to `next` (next > at); `value` is what
    // the walk carries on to `next` (the last length read, say), which
    // EndValue gives after Follow has led to the end.
    void Step(uint64_t at, uint64_t next, uint64_t value = 0)
    {
        if (steps.empty() || at != end) steps.clear();
        steps.push_back(at);
        end = next;
        endValue = value;
    }
    uint64_t EndValue() const { return endValue; }

private:
    static constexpr size_t kTrimAt = 1 << 16;
    PassMark pass;
    std::vector<uint64_t> steps;  // ascending
    uint64_t end = 0;
    uint64_t endValue = 0;
};
