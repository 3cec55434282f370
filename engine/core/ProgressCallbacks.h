// The progress interfaces through which the engine reports to the dialogs
// of the interface. Every call comes from a worker thread; a result of -1
// from the slots that say so means that the user cancelled.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/SearchStatistics.h"

// Full scan progress.
class IIntelligentSearchCallback {
public:
    virtual ~IIntelligentSearchCallback() {}
    virtual void Progress(uint64_t blockIndex) = 0;
    virtual void SetRange(uint64_t first, uint64_t last) = 0;
    // Cheap and free of side effects; 1 once the user confirmed Cancel.
    virtual int IsCancelled() = 0;
    virtual void PumpMessages() = 0;
    virtual void GetStatistics(SearchStatistics* out) = 0;
    // Copies the counters in (the scan changes its block afterwards).
    virtual void SetStatistics(const SearchStatistics* stats) = 0;
};

// Tree-build progress. Begin, Step, SetPos, End and Poll answer -1 once the
// user has confirmed Cancel, else 0. Poll is the one question a build asks
// when it only wants to know whether to go on: every implementation answers
// it from the same cancel that its dialog shows.
class IDIRBuildCallback {
public:
    virtual ~IDIRBuildCallback() {}
    virtual int32_t Begin(const std::wstring& text, int32_t total) = 0;
    virtual int32_t Step(int32_t n) = 0;
    virtual int32_t SetPos(int32_t position) = 0;
    virtual int32_t End() = 0;
    virtual int32_t Poll() = 0;
    virtual int32_t GetTotal() = 0;
    virtual void SetTotal(int32_t total) = 0;
    // Fills `out` with the localised text of the string number.
    virtual std::wstring& GetText(std::wstring& out, uint32_t stringId) = 0;
};

// Saving progress (no destructor slot: the dialogs own their callbacks).
class IFileRecoverCallback {
public:
    virtual int Begin(int32_t files, uint64_t bytes) = 0;
    virtual int FileDone(int32_t count) = 0;
    virtual int AddBytes(uint64_t bytes) = 0;
    virtual int SubtractBytes(uint32_t bytes) = 0;
    virtual int BeginFile(const std::wstring& name) = 0;
    virtual int CheckCancel() = 0;

protected:
    ~IFileRecoverCallback() {}
};

struct FoundPartitionRecord;

// Lost-partition search progress.
class IPartitionSearchCallback {
public:
    virtual ~IPartitionSearchCallback() {}
    virtual void PumpMessages() = 0;
    virtual void OnCandidate() = 0;
    virtual int IsCancelled() = 0;
    virtual void SetStep(uint64_t n) = 0;
    virtual void StepOnce() = 0;
    virtual void SetRange(uint64_t low, uint64_t high) = 0;
    virtual void SetPosition(uint64_t position) = 0;
    virtual void Nothing() = 0;
    // Copies the record (taking over its partition device) before returning.
    virtual void OnPartitionFound(const FoundPartitionRecord* record) = 0;
};
