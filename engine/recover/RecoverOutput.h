// Where the recovery writer puts a file's bytes: a file opened in one of a
// few ways, or a fixed-size memory buffer (thumbnails and the preview); and
// the copy of a file's plain data from its runs on the scanned device.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/recover/RecoverFiles.h"

struct DataRun;
class IDataRunList;
class IFileRecoverCallback;
class IStorageDev;

// The state of one run of the writer. The partition start and sectors per
// cluster are those of the file being saved (its node's GetFsInfo).
struct RecoverContext {
    IFileRecoverCallback* callback = nullptr;  // may be null
    IStorageDev* device = nullptr;  // the scanned device
    uint64_t partitionStart = 0;
    int32_t sectorsPerCluster = 1;
};

// Results of a file's copy: saved, failed, cancelled.
enum : int { kRecoverOk = 0, kRecoverFailed = 1, kRecoverCancelled = 2 };

// The smallest step of a copy: 128 sectors. A device read that fails
// leaves zeros in the chunks of this size that cannot be read, and
// compressed units are copied in buffers of it.
constexpr uint32_t kRecoverChunkBytes = 64 * 1024;
// A step of the plain copy: 2048 sectors read from the device with one call
// and written with one. Under Wine a plain loop of such calls moves big
// files about twice as fast as one of chunk-sized calls (bench/write_loop
// --piece).
constexpr uint32_t kRecoverPieceBytes = 1024 * 1024;

class RecoverOutput {
public:
    enum Mode : int {
        kModeRead = 0,  // read access, the file must exist
        kModeWrite = 1,  // write access, the file must exist
        kModeReadWrite = 2,  // read and write, the file must exist
        kModeCreate = 3,  // read and write, always made anew (empty)
        kModeOpenAlways = 4,  // read and write, made when missing
        kModeMemory = 5,  // a memory buffer of the capacity
    };

    RecoverOutput() = default;
    // Opens as Open does; `capacity` is the size of the memory buffer.
    RecoverOutput(const wchar_t* path, int mode, uint32_t capacity = 0);
    // Closes the file and frees a buffer still held.
    ~RecoverOutput();
    RecoverOutput(const RecoverOutput&) = delete;
    RecoverOutput& operator=(const RecoverOutput&) = delete;

    // Closes an open file first; then opens `path` as the mode says, or in
    // memory mode replaces the buffer with a new zeroed one of the capacity.
    // 1 when a file is open or the buffer was allocated; 0 otherwise (also
    // for a mode outside 0 .. 5, which opens nothing).
    int Open(const wchar_t* path, int mode);
    // Creates a file that must not exist yet (the writer's own temporary
    // files), for reading and writing. 0 when it exists or cannot be made.
    int OpenNew(const wchar_t* path);
    // Takes over a file that the caller made (empty, open for reading and
    // writing) as if Open had made it in mode 3; closes an open one first.
    int Adopt(RecoverFileHandle handle);
    // Memory mode, or a file open.
    int IsOpen() const;
    // 1 when all `count` bytes were taken: appended in memory mode when
    // they fit the capacity (else nothing changes), written whole to the
    // file otherwise. 0 without a file or on any failed or short write.
    int Write(const void* bytes, uint32_t count);
    // Reads up to `count` bytes of the file; `got` 0 at its end.
    int Read(void* bytes, uint32_t count, uint32_t& got);
    // Back to the start of the file.
    int Rewind();
    // Closes the file; the object stays usable for TakeOutputBuffer.
    void Close();
    // Hands the memory buffer (capacity bytes) to the caller; none is left.
    std::unique_ptr<uint8_t[]> TakeOutputBuffer();

    int GetMode() const { return mode; }
    RecoverFileHandle GetHandle() const { return file; }
    uint32_t GetCapacity() const { return capacity; }
    uint32_t GetUsed() const { return used; }
    // The error of the last failed open or write.
    uint32_t GetLastError() const { return lastError; }

private:
    RecoverFileHandle file = NoRecoverFile();
    int mode = -1;
    std::unique_ptr<uint8_t[]> buffer;
    uint32_t capacity = 0;
    uint32_t used = 0;
    uint32_t lastError = 0;
};

// Copies `size` bytes of a file's plain data (neither resident nor
// compressed) from its runs on the context's device into the sink, at most
// 2048 sectors a step (and no more 128-sector chunks than the size needs),
// reporting every step's bytes to the callback. The 128-sector chunks of
// the device that cannot be read, and sparse runs, are written as zeros.
// Returns 0 when the runs ended or the size was reached (a run list
// shorter than the size gives a shorter file), 1 when a write failed or
// the data needed lies past the device's last sector (the bytes before
// are written first; the reason is logged), 2 when the callback cancelled.
int CopyDataRuns(IDataRunList* runs, RecoverContext& context, RecoverOutput& sink, uint64_t size);

// Copies one run's data (a sparse run's zeros) as CopyDataRuns does, up to
// `remaining` bytes, which it lowers by what it wrote; `buffer` holds
// `bufferBytes` (a multiple of kRecoverChunkBytes, at least one), which
// bounds the steps. 0, 1 or 2 as CopyDataRuns.
int CopyRunData(RecoverContext& context, RecoverOutput& sink, const DataRun& run, uint8_t* buffer,
                uint32_t bufferBytes, uint64_t& remaining);

// Reads `sectors` (at most 128) at `first` into the cleared buffer, cut at
// the device's end; answers the sectors that lie on the device. Unreadable
// sectors stay zero. Shared by the plain and the compressed copies.
uint64_t ReadRecoverSectors(RecoverContext& context, uint8_t* buffer, uint64_t first, uint64_t sectors);

// Reports written bytes to the context's callback: false when the user
// cancelled.
bool ReportRecoverBytes(RecoverContext& context, uint64_t bytes);
