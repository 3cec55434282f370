// Encrypted NTFS files. Such a file is only of use together with its $EFS
// stream, which holds its keys, so the writer saves it as a raw export: a
// 66-byte header, the $EFS stream, then the encrypted data as it lies on the
// device, rounded up to whole sectors. The export is then turned into the
// raw stream that the system's encrypted-file import reads, built in a
// temporary file beside the target, and imported over the target so that
// its owner can open it again. Values are little-endian; UTF-16 text has no
// terminator.
#pragma once
#include <cstdint>

#include "engine/recover/RecoverOutput.h"

constexpr uint32_t kEfsExportHeaderBytes = 66;
constexpr uint32_t kEfsDataStreamHeaderBytes = 42;
constexpr uint32_t kEfsBlockHeaderBytes = 512;
// The data of the import stream moves in blocks of this many bytes.
constexpr uint32_t kEfsBlockBytes = 65536;
// The longest $EFS stream the writer takes.
constexpr uint32_t kEfsStreamMaxBytes = 65536;

// Writes the raw-export header for a $EFS stream of `efsLength` bytes; 1
// when the sink took it, 0 otherwise.
int WriteEfsStreamHeader(RecoverOutput& sink, uint32_t efsLength);

// Builds the import stream of the raw export at `targetPath` (whose file
// holds `fileSize` bytes of data before rounding) in a temporary file that
// did not exist before, imports it over the target, and deletes the
// temporary file. Returns 1 when the stream was built completely (the
// import is then attempted; its failure is only logged and the raw export
// stays), 0 when the export could not be read, the stream not be written,
// or the callback cancelled.
int ImportEfsRawFile(const wchar_t* targetPath, RecoverContext& context, uint64_t fileSize);

// What the import's read callback reads from.
struct EfsImportSource {
    RecoverOutput* stream;  // the temporary file, at its start
    IFileRecoverCallback* callback;  // may be null
};

// The read callback of the import: gives the recovery callback a chance to
// cancel (its answer is not used), then reads up to `*length` bytes of the
// temporary file and sets `*length` to the number read. Always 0.
uint32_t EfsImportReadCallback(uint8_t* buffer, void* context, uint32_t* length);
