// Fuzz target: a run list and the clusters it points at through the
// compressed-data copy (and the plain copy) into memory sinks, and the same
// bytes as LZNT1 chunks through the chunk decoder.
//
// Input: byte 0 gives the sectors per cluster (1 + low three bits), byte 1
// the number of runs (low four bits), then three bytes a run (start
// cluster, 0xFF for sparse; count as 16 bits, and a count with its top bit
// set stands for a huge one), then the file size (three bytes, of which
// 17 bits are used: below 128 KiB); the rest is the device, cluster 0
// first.
//
// Built only in the host sanitizer configuration under clang (libFuzzer).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/model/DataRunList.h"
#include "engine/recover/CompressedData.h"
#include "tests/fuzz/FuzzDevice.h"

namespace {

void Check(bool holds)
{
    if (!holds) abort();
}

void CopyInto(int (*copy)(IDataRunList*, RecoverContext&, RecoverOutput&, uint64_t), IDataRunList& runs,
              RecoverContext& context, uint64_t size)
{
    RecoverOutput sink(nullptr, RecoverOutput::kModeMemory, uint32_t(size));
    const int result = copy(&runs, context, sink, size);
    Check(result == kRecoverOk || result == kRecoverFailed);
    Check(sink.GetUsed() <= size);
}

int Compressed(IDataRunList* runs, RecoverContext& context, RecoverOutput& sink, uint64_t size)
{
    return RecoverCompressedData(sink, runs, context, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5) return 0;
    const int32_t spc = 1 + (data[0] & 7);
    const size_t runCount = data[1] & 15;
    size_t at = 2;
    if (size < at + 3 * runCount + 3) return 0;
    IDataRunList runs;
    for (size_t i = 0; i < runCount; ++i, at += 3) {
        const uint16_t count = uint16_t(data[at + 1] | (data[at + 2] << 8));
        runs.AppendRun(data[at] == 0xFF ? -1 : int64_t(data[at]),
                       (count & 0x8000) ? (uint64_t(count) << 40) : count);
    }
    const uint64_t fileSize = data[at] | (data[at + 1] << 8) | (uint32_t(data[at + 2] & 0x01) << 16);
    at += 3;

    FuzzDevice device(data + at, size - at);
    RecoverContext context;
    context.device = &device;
    context.sectorsPerCluster = spc;
    CopyInto(Compressed, runs, context, fileSize);
    CopyInto(CopyDataRuns, runs, context, fileSize);

    // The device's bytes as a chain of chunks, each decoded from exactly
    // the bytes that remain.
    const std::vector<uint8_t> rest(data + at, data + size);
    std::vector<uint8_t> out(kLznt1ChunkBytes);
    for (size_t pos = 0; pos + 2 < rest.size();) {
        Check(DecompressLznt1Chunk(rest.data() + pos, rest.size() - pos, out.data()) <= kLznt1ChunkBytes);
        const uint16_t header = uint16_t(rest[pos] | (rest[pos + 1] << 8));
        if (header == 0) break;
        pos += (header & 0xFFFu) + 3;
    }
    return 0;
}
