// NTFS compressed data. Such a file is stored in compression units of 16
// clusters: a unit whose 16 clusters are all allocated holds its data
// unchanged; a unit of fewer clusters of data, followed by a sparse run or
// (the file's last unit) by nothing, holds LZNT1-compressed data; a wholly
// sparse unit holds zeros. The writer
// first cuts the run list into unit pieces, then writes each unit as plain
// data, decompressed data or zeros. Clusters of more than 8 sectors are
// refused before this path, so a unit never exceeds 64 KiB.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/recover/RecoverOutput.h"

constexpr uint32_t kCompressionUnitClusters = 16;
// The bytes one LZNT1 chunk stands for.
constexpr uint32_t kLznt1ChunkBytes = 4096;

enum : int32_t {
    kPiecePlain = 0,  // clusters stored unchanged
    kPieceCompressed = 1,  // part of a compressed unit (its data or its sparse tail)
    kPieceSparse = 2,  // a unit that is sparse from its first cluster: zeros
};

struct CompressionUnitPiece {
    int64_t start;  // first cluster; -1 sparse
    int32_t count;  // clusters
    int32_t kind;
};

// Cuts the runs into unit pieces (in order). Clusters past `clusterLimit`
// are not needed: the split ends with the unit that reaches it. 0 when the
// callback's CheckCancel answered -1 (`pieces` is then empty), else 1.
int SplitRunsIntoCompressionUnits(RecoverContext& context, IDataRunList* runs,
                                  std::vector<CompressionUnitPiece>& pieces, uint64_t clusterLimit = UINT64_MAX);

// Writes `size` bytes of the pieces' data into the sink: plain pieces as
// read, sparse pieces as zeros, each compressed unit decompressed to its
// 16 clusters (what its chunks do not give is zeros). Returns 0 when the
// size was reached or the pieces ended, 1 when a write failed or data lies
// past the device (logged), 2 when the callback cancelled.
int CopyCompressedRuns(RecoverContext& context, RecoverOutput& sink, const std::vector<CompressionUnitPiece>& pieces,
                       uint64_t size);

// Decodes the LZNT1 chunk at `chunk`, of which `available` bytes may be
// read (a declared size past them is cut there), into `output`, which holds
// kLznt1ChunkBytes. Returns the bytes produced: at most kLznt1ChunkBytes;
// 0 when fewer than 3 bytes are available.
uint32_t DecompressLznt1Chunk(const uint8_t* chunk, size_t available, uint8_t* output);

// Splits the runs and copies `size` bytes: 0, 1 (also when the split was
// cancelled) or 2.
int RecoverCompressedData(RecoverOutput& sink, IDataRunList* runs, RecoverContext& context, uint64_t size);
