#include "engine/recover/CompressedData.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/ProgressCallbacks.h"
#include "engine/devices/StorageDev.h"
#include "engine/log/Log.h"
#include "engine/model/DataRunList.h"
#include "platform/ByteOrder.h"

namespace {

constexpr uint32_t kMaxUnitBytes = kRecoverChunkBytes;  // 16 clusters of at most 8 sectors

// The first cluster of the piece that begins `used` clusters into a run.
int64_t PieceStart(const DataRun& run, uint64_t used)
{
    if (run.start < 0) return -1;
    const uint64_t start = uint64_t(run.start) + used;
    // A start past the cluster range stays a (failing) position, never -1.
    return start > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(start);
}

// Writes one unit of 16 clusters decompressed from the data pieces of the
// compressed unit that begins at pieces[index]; moves `index` to the unit's
// last piece.
int CopyCompressedUnit(RecoverContext& context, RecoverOutput& sink, const std::vector<CompressionUnitPiece>& pieces,
                       size_t& index, uint8_t* input, uint8_t* output, uint64_t& remaining)
{
    const uint32_t spc = uint32_t(context.sectorsPerCluster);
    const uint64_t clusterBytes = uint64_t(spc) * kSectorSize;
    memset(input, 0, kMaxUnitBytes);
    uint64_t dataBytes = 0;
    uint32_t clusters = 0;
    size_t last = index;
    for (size_t j = index; j < pieces.size(); ++j) {
        const CompressionUnitPiece& piece = pieces[j];
        if (piece.kind != kPieceCompressed || piece.count <= 0 ||
            clusters + uint32_t(piece.count) > kCompressionUnitClusters)
            break;
        clusters += uint32_t(piece.count);
        last = j;
        if (piece.start >= 0) {
            DataRun run = {piece.start, uint64_t(piece.count)};
            uint64_t first = 0, sectors = 0;
            if (!GetRunSectors(run, context.partitionStart, spc, first, sectors)) {
                LogLevel3A("recover: a compressed unit at cluster %lld lies outside the sector range",
                           (long long)piece.start);
                return kRecoverFailed;
            }
            const uint64_t inside = ReadRecoverSectors(context, input + dataBytes, first, sectors);
            if (inside < sectors) {
                LogLevel3A("recover: a compressed unit at sector %llu lies past the device's end",
                           (unsigned long long)first);
                return kRecoverFailed;
            }
            dataBytes += sectors * kSectorSize;
        }
        if (clusters == kCompressionUnitClusters) break;
    }
    index = last;

    // The unit stands for its clusters' bytes whatever its chunks give:
    // chunks that stop early, or a stream that ends before the unit does,
    // leave zeros, so the next unit starts where it belongs.
    const uint64_t unitBytes = std::min<uint64_t>(clusters * clusterBytes, kMaxUnitBytes);
    memset(output, 0, kMaxUnitBytes);
    if (dataBytes >= 2 && ReadLE16(input) == 0) {
        // No chunk header: the clusters are written as they were read.
        memcpy(output, input, size_t(std::min<uint64_t>(dataBytes, unitBytes)));
    } else {
        uint64_t pos = 0;
        for (uint32_t k = 0; pos + 2 < dataBytes && uint64_t(k) * kLznt1ChunkBytes < unitBytes; ++k) {
            const uint16_t header = ReadLE16(input + pos);
            if (header == 0) break;
            DecompressLznt1Chunk(input + pos, size_t(dataBytes - pos), output + size_t(k) * kLznt1ChunkBytes);
            pos += (header & 0xFFFu) + 3;
        }
    }
    const uint64_t bytes = std::min(unitBytes, remaining);
    if (bytes > 0 && !sink.Write(output, uint32_t(bytes))) {
        LogLevel3A("recover: write failed, error %u", sink.GetLastError());
        return kRecoverFailed;
    }
    remaining -= bytes;
    if (bytes > 0 && !ReportRecoverBytes(context, bytes)) return kRecoverCancelled;
    return kRecoverOk;
}

}  // namespace

int SplitRunsIntoCompressionUnits(RecoverContext& context, IDataRunList* runs,
                                  std::vector<CompressionUnitPiece>& pieces, uint64_t clusterLimit)
{
    pieces.clear();
    if (!runs) return 1;
    std::vector<CompressionUnitPiece> pending;  // the current unit's pieces so far
    uint32_t need = kCompressionUnitClusters;  // clusters the current unit still lacks
    uint64_t covered = 0;  // clusters of the units written out
    for (DataRun* run = runs->GetFirstRun(); run && covered < clusterLimit; run = runs->GetNextRun()) {
        if (context.callback && context.callback->CheckCancel() == -1) {
            pieces.clear();
            return 0;
        }
        const bool sparse = run->start < 0;
        uint64_t left = run->count, used = 0;
        while (left >= need && covered < clusterLimit) {
            // A unit is complete: data that fills it was stored as it is; a
            // sparse run that fills it ends a compressed unit, or is a unit
            // of zeros when it fills it whole.
            const int32_t kind = !sparse ? kPiecePlain
                                 : need == kCompressionUnitClusters ? kPieceSparse
                                                                    : kPieceCompressed;
            for (CompressionUnitPiece& p : pending) {
                p.kind = kind;
                pieces.push_back(p);
            }
            pending.clear();
            pieces.push_back({PieceStart(*run, used), int32_t(need), kind});
            used += need;
            left -= need;
            need = kCompressionUnitClusters;
            covered += kCompressionUnitClusters;
        }
        if (left > 0 && covered < clusterLimit) {
            pending.push_back({PieceStart(*run, used), int32_t(left), kPiecePlain});
            need -= uint32_t(left);
        }
    }
    // A last unit with fewer than 16 clusters of data is compressed, also
    // when the run list simply ends (the file's last unit need not be
    // allocated in full); one that is sparse throughout holds zeros.
    if (!pending.empty()) {
        bool anyData = false;
        for (const CompressionUnitPiece& p : pending) anyData = anyData || p.start >= 0;
        for (CompressionUnitPiece& p : pending) {
            p.kind = anyData ? kPieceCompressed : kPieceSparse;
            pieces.push_back(p);
        }
    }
    return 1;
}

int CopyCompressedRuns(RecoverContext& context, RecoverOutput& sink, const std::vector<CompressionUnitPiece>& pieces,
                       uint64_t size)
{
    if (context.sectorsPerCluster < 1 || context.sectorsPerCluster > 8) {
        LogLevel3A("recover: compressed data with %d sectors per cluster", context.sectorsPerCluster);
        return kRecoverFailed;
    }
    std::unique_ptr<uint8_t[]> input(new (std::nothrow) uint8_t[kMaxUnitBytes]);
    std::unique_ptr<uint8_t[]> output(new (std::nothrow) uint8_t[kMaxUnitBytes]);
    if (!input || !output) {
        LogLevel3A("recover: no memory for the compressed copy");
        return kRecoverFailed;
    }
    uint64_t remaining = size;
    for (size_t i = 0; i < pieces.size() && remaining > 0; ++i) {
        const CompressionUnitPiece& piece = pieces[i];
        const uint64_t count = piece.count > 0 ? uint64_t(piece.count) : 0;
        int result;
        if (piece.kind == kPieceCompressed && piece.start >= 0) {
            result = CopyCompressedUnit(context, sink, pieces, i, input.get(), output.get(), remaining);
        } else {
            // Plain clusters as read; a sparse unit, or a piece that begins
            // sparse whatever its kind, as zeros (never read at cluster -1).
            const DataRun run = {piece.kind == kPieceSparse ? -1 : piece.start, count};
            result = CopyRunData(context, sink, run, input.get(), kMaxUnitBytes, remaining);
        }
        if (result != kRecoverOk) return result;
    }
    return kRecoverOk;
}

uint32_t DecompressLznt1Chunk(const uint8_t* chunk, size_t available, uint8_t* output)
{
    if (available < 3) return 0;
    const uint16_t header = ReadLE16(chunk);
    const size_t end = std::min<size_t>((header & 0xFFFu) + 3, available);
    const uint8_t* in = chunk + 2;
    const size_t inLength = end - 2;
    if (!(header & 0x8000)) {
        // Stored: the chunk's bytes as they are.
        const size_t n = std::min<size_t>({(header & 0xFFFu) + 1, inLength, kLznt1ChunkBytes});
        memcpy(output, in, n);
        return uint32_t(n);
    }
    size_t ip = 0, op = 0;
    while (ip < inLength && op < kLznt1ChunkBytes) {
        uint8_t flags = in[ip++];
        for (int bit = 0; bit < 8 && ip < inLength && op < kLznt1ChunkBytes; ++bit, flags >>= 1) {
            if (!(flags & 1)) {
                output[op++] = in[ip++];
                continue;
            }
            if (inLength - ip < 2) return uint32_t(op);
            const uint16_t token = ReadLE16(in + ip);
            ip += 2;
            // The further into the chunk, the more bits go to the displacement.
            uint32_t lengthBits = 12;
            for (int64_t p = int64_t(op) - 1; p >= 16; p >>= 1) --lengthBits;
            const size_t length = (token & ((1u << lengthBits) - 1)) + 3;
            const size_t displacement = (size_t(token) >> lengthBits) + 1;
            for (size_t k = 0; k < length && op < kLznt1ChunkBytes; ++k, ++op)
                output[op] = displacement <= op ? output[op - displacement] : 0;
        }
    }
    return uint32_t(op);
}

int RecoverCompressedData(RecoverOutput& sink, IDataRunList* runs, RecoverContext& context, uint64_t size)
{
    const uint32_t spc = context.sectorsPerCluster > 0 ? uint32_t(context.sectorsPerCluster) : 1;
    // The clusters the size needs; the split need not go past them.
    const uint64_t clusterBytes = uint64_t(spc) * kSectorSize;
    const uint64_t limit = size / clusterBytes + (size % clusterBytes ? 1 : 0);
    std::vector<CompressionUnitPiece> pieces;
    try {
        if (!SplitRunsIntoCompressionUnits(context, runs, pieces, limit)) return kRecoverFailed;
    } catch (const std::bad_alloc&) {
        LogLevel3A("recover: no memory for the compression units");
        return kRecoverFailed;
    }
    return CopyCompressedRuns(context, sink, pieces, size);
}
