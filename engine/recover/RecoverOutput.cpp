/*
 * RecoverOutput is a sink that either writes to a file through the replaceable file system or
 * fills a memory buffer of fixed capacity, and it records the last file error. CopyDataRuns
 * allocates one copy buffer and passes each data run of a found file to CopyRunData. CopyRunData
 * turns the run into sectors, reads them in pieces through ReadRecoverPiece, which falls back to
 * ReadRecoverSectors chunk by chunk, and writes only as many bytes as the file still needs. After
 * each write it reports progress, and a cancelling callback stops the copy.
 */
#include "engine/recover/RecoverOutput.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/ProgressCallbacks.h"
#include "engine/devices/StorageDev.h"
#include "engine/log/Log.h"
#include "engine/model/DataRunList.h"

RecoverOutput::RecoverOutput(const wchar_t* path, int mode_, uint32_t capacity_) : capacity(capacity_)
{
    // The result of the open is not returned here; IsOpen shows whether it succeeded.
    Open(path, mode_);
}

RecoverOutput::~RecoverOutput() { Close(); }

int RecoverOutput::Open(const wchar_t* path, int mode_)
{
    // Any previous file is closed first, so reopening never leaves a handle open.
    Close();
    mode = mode_;
    used = 0;
    RecoverAccess access = RecoverAccess::kReadWrite;
    RecoverCreation creation = RecoverCreation::kOpenExisting;
    switch (mode) {
    case kModeRead: access = RecoverAccess::kRead; break;
    case kModeWrite: access = RecoverAccess::kWrite; break;
    case kModeReadWrite: break;
    case kModeCreate: creation = RecoverCreation::kCreateAlways; break;
    case kModeOpenAlways: creation = RecoverCreation::kOpenAlways; break;
    case kModeMemory:
        // The buffer is zeroed and takes at least one byte, so capacity 0 still counts as open,
        // but Write can then store nothing.
        buffer.reset(new (std::nothrow) uint8_t[capacity ? capacity : 1]());
        if (!buffer) return 0;
        return 1;
    // An unknown mode fails and leaves no file open.
    default: return 0;
    }
    buffer.reset();
    IRecoverFileSystem& files = RecoverFileSystem();
    file = files.Open(path, access, creation);
    // lastError is updated only on failure, so it keeps the last error even after a later success.
    if (file == NoRecoverFile()) lastError = files.LastError();
    return file != NoRecoverFile() ? 1 : 0;
}

int RecoverOutput::OpenNew(const wchar_t* path)
{
    Close();
    buffer.reset();
    mode = kModeCreate;
    used = 0;
    IRecoverFileSystem& files = RecoverFileSystem();
    // kCreateNew fails when the path already exists, so success guarantees a file that this call
    // created.
    file = files.Open(path, RecoverAccess::kReadWrite, RecoverCreation::kCreateNew);
    if (file == NoRecoverFile()) lastError = files.LastError();
    return file != NoRecoverFile() ? 1 : 0;
}

// Takes ownership of a handle opened elsewhere; Close and the destructor will close it.
// NoRecoverFile() gives 0.
int RecoverOutput::Adopt(RecoverFileHandle handle)
{
    Close();
    buffer.reset();
    mode = kModeCreate;
    used = 0;
    file = handle;
    return file != NoRecoverFile() ? 1 : 0;
}

int RecoverOutput::IsOpen() const { return mode == kModeMemory ? (buffer ? 1 : 0) : (file != NoRecoverFile()); }

int RecoverOutput::Write(const void* bytes, uint32_t count)
{
    if (mode == kModeMemory) {
        // Comparing with capacity - used cannot overflow the way used + count could. A write goes
        // in whole or not at all: with capacity 100 and used 90, a 20-byte write fails and stores
        // nothing.
        if (!buffer || count > capacity - used) return 0;
        if (count) memcpy(buffer.get() + used, bytes, count);
        used += count;
        return 1;
    }
    if (file == NoRecoverFile()) return 0;
    IRecoverFileSystem& files = RecoverFileSystem();
    if (files.Write(file, bytes, count)) return 1;
    lastError = files.LastError();
    return 0;
}

int RecoverOutput::Read(void* bytes, uint32_t count, uint32_t& got)
{
    got = 0;
    // A memory sink cannot be read back; its bytes are taken with TakeOutputBuffer.
    if (mode == kModeMemory || file == NoRecoverFile()) return 0;
    return RecoverFileSystem().Read(file, bytes, count, got) ? 1 : 0;
}

int RecoverOutput::Rewind()
{
    if (mode == kModeMemory || file == NoRecoverFile()) return 0;
    return RecoverFileSystem().Rewind(file) ? 1 : 0;
}

void RecoverOutput::Close()
{
    if (file != NoRecoverFile()) RecoverFileSystem().Close(file);
    // The handle is reset, so a second Close does nothing. The memory buffer is kept.
    file = NoRecoverFile();
}

// After this a memory sink's IsOpen answers 0 and its Write fails.
std::unique_ptr<uint8_t[]> RecoverOutput::TakeOutputBuffer() { return std::move(buffer); }

bool ReportRecoverBytes(RecoverContext& context, uint64_t bytes)
{
    // A callback that answers -1 cancels the copy; without a callback the copy is never cancelled.
    return !context.callback || context.callback->AddBytes(bytes) != -1;
}

uint64_t ReadRecoverSectors(RecoverContext& context, uint8_t* buffer, uint64_t first, uint64_t sectors)
{
    // The whole buffer is zeroed first, so sectors past the device's end and a failed read both
    // give zeros. The answer counts only the sectors that lie on the device: with 1000 sectors,
    // first 990 and 20 asked, it is 10.
    memset(buffer, 0, size_t(sectors) * kSectorSize);
    if (!context.device) return 0;
    const uint64_t total = context.device->GetSectorCount();
    if (first >= total) return 0;
    const uint64_t inside = std::min(sectors, total - first);
    // A failed read leaves zeros: a damaged sector must not stop the copy.
    context.device->Read(buffer, first, inside);
    return inside;
}

namespace {

// Reads `sectors` at `first` with one device read, cut at the device's
// end; answers the sectors that lie on the device. When that read fails,
// the piece is read again 128 sectors at a time as ReadRecoverSectors
// reads them, so that what can be read arrives and only the chunks that
// cannot are zeros. What lies past the device's end is left as it was.
uint64_t ReadRecoverPiece(RecoverContext& context, uint8_t* buffer, uint64_t first, uint64_t sectors)
{
    if (!context.device) return 0;
    const uint64_t total = context.device->GetSectorCount();
    if (first >= total) return 0;
    const uint64_t inside = std::min(sectors, total - first);
    if (context.device->Read(buffer, first, inside)) return inside;
    constexpr uint64_t kChunkSectors = kRecoverChunkBytes / kSectorSize;
    for (uint64_t done = 0; done < inside; done += kChunkSectors)
        ReadRecoverSectors(context, buffer + done * kSectorSize, first + done, std::min(kChunkSectors, inside - done));
    return inside;
}

}  // namespace

int CopyRunData(RecoverContext& context, RecoverOutput& sink, const DataRun& run, uint8_t* buffer,
                uint32_t bufferBytes, uint64_t& remaining)
{
    // A sector count of zero or less per cluster is treated as 1.
    const uint32_t spc = context.sectorsPerCluster > 0 ? uint32_t(context.sectorsPerCluster) : 1;
    const bool sparse = run.start < 0;
    uint64_t first = 0, sectors = 0;
    if (sparse) {
        // A sparse run has no place on the device and is written as zeros. An overflowing count
        // saturates, and the loop still stops once remaining reaches 0.
        if (__builtin_mul_overflow(run.count, uint64_t(spc), &sectors)) sectors = UINT64_MAX;
    } else if (!GetRunSectors(run, context.partitionStart, spc, first, sectors)) {
        LogLevel3A("recover: a run at cluster %lld of %llu clusters lies outside the sector range",
                   (long long)run.start, (unsigned long long)run.count);
        return kRecoverFailed;
    }
    constexpr uint64_t kChunkSectors = kRecoverChunkBytes / kSectorSize;
    const uint64_t stepSectors = std::max<uint64_t>(bufferBytes / kRecoverChunkBytes, 1) * kChunkSectors;
    for (uint64_t done = 0; done < sectors && remaining > 0;) {
        // Whole chunks, as many as the bytes still due need.
        const uint64_t dueChunks = remaining / kRecoverChunkBytes + (remaining % kRecoverChunkBytes ? 1 : 0);
        const uint64_t chunk = std::min({stepSectors, dueChunks * kChunkSectors, sectors - done});
        uint64_t bytes = std::min<uint64_t>(chunk * kSectorSize, remaining);
        bool pastEnd = false;
        if (sparse) {
            memset(buffer, 0, size_t(bytes));
        } else {
            const uint64_t inside = ReadRecoverPiece(context, buffer, first + done, chunk);
            // Only the bytes the file needs must lie on the device.
            if (inside * kSectorSize < bytes) {
                bytes = inside * kSectorSize;
                pastEnd = true;
            }
        }
        if (bytes > 0 && !sink.Write(buffer, uint32_t(bytes))) {
            LogLevel3A("recover: write failed, error %u", sink.GetLastError());
            return kRecoverFailed;
        }
        // Progress is reported only after a successful write, so a cancel stops with the written
        // bytes already counted.
        if (bytes > 0 && !ReportRecoverBytes(context, bytes)) return kRecoverCancelled;
        if (pastEnd) {
            LogLevel3A("recover: the data at sector %llu lies past the device's end (%llu sectors)",
                       (unsigned long long)(first + done + bytes / kSectorSize),
                       (unsigned long long)(context.device ? context.device->GetSectorCount() : 0));
            return kRecoverFailed;
        }
        // remaining falls by the bytes written, but done advances by whole chunk sectors.
        remaining -= bytes;
        done += chunk;
    }
    return kRecoverOk;
}

int CopyDataRuns(IDataRunList* runs, RecoverContext& context, RecoverOutput& sink, uint64_t size)
{
    // An empty file or a missing run list succeeds without writing anything.
    if (size == 0 || !runs) return kRecoverOk;
    // A small file needs no more than its own chunks.
    const uint32_t bufferBytes =
        size >= kRecoverPieceBytes
            ? kRecoverPieceBytes
            : uint32_t((size + kRecoverChunkBytes - 1) / kRecoverChunkBytes * kRecoverChunkBytes);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bufferBytes]);
    if (!buffer) {
        LogLevel3A("recover: no memory for the copy buffer");
        return kRecoverFailed;
    }
    uint64_t remaining = size;
    // The walk stops once remaining is 0 even if runs are left. When the runs end first, the
    // result is still kRecoverOk, with only the bytes they held written.
    for (DataRun* run = runs->GetFirstRun(); run && remaining > 0; run = runs->GetNextRun()) {
        const int result = CopyRunData(context, sink, *run, buffer.get(), bufferBytes, remaining);
        if (result != kRecoverOk) return result;
    }
    return kRecoverOk;
}
