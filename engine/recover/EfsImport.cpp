#include "engine/recover/EfsImport.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <string>

#include "engine/core/ProgressCallbacks.h"
#include "engine/log/Log.h"
#include "platform/ByteOrder.h"

namespace {

void PutText(uint8_t* at, const char* ascii)
{
    for (; *ascii; ++ascii, at += 2) {
        at[0] = uint8_t(*ascii);
        at[1] = 0;
    }
}

// Reads exactly `count` bytes of the file; false when fewer came.
bool ReadExactly(RecoverOutput& file, uint8_t* bytes, uint32_t count)
{
    uint32_t total = 0;
    while (total < count) {
        uint32_t got = 0;
        if (!file.Read(bytes + total, count - total, got) || got == 0) return false;
        total += got;
    }
    return true;
}

// Reads up to `count` bytes, as many as the file still has.
uint32_t ReadUpTo(RecoverOutput& file, uint8_t* bytes, uint32_t count)
{
    uint32_t total = 0;
    while (total < count) {
        uint32_t got = 0;
        if (!file.Read(bytes + total, count - total, got) || got == 0) break;
        total += got;
    }
    return total;
}

// Creates the temporary file `stem` + `extension`, or when a file of that
// name exists, `stem` + "_000" + `extension` and on: never a file that was
// there before. The path made is left in `path`.
bool CreateFreshFile(RecoverOutput& file, const std::wstring& stem, const wchar_t* extension, std::wstring& path)
{
    path = stem + extension;
    if (file.OpenNew(path.c_str())) return true;
    for (int n = 0; n < 1000 && file.GetLastError() == kRecoverErrFileExists; ++n) {
        wchar_t number[8];
        swprintf(number, 8, L"_%03d", n);
        path = stem + number + extension;
        if (file.OpenNew(path.c_str())) return true;
    }
    return false;
}

}  // namespace

int WriteEfsStreamHeader(RecoverOutput& sink, uint32_t efsLength)
{
    uint8_t h[kEfsExportHeaderBytes] = {};
    WriteLE32(h + 0, 0x00000100);
    PutText(h + 4, "ROBS");
    WriteLE32(h + 20, 30);  // the stream header, offsets 20 to 49
    PutText(h + 24, "NTFS");
    WriteLE32(h + 44, 2);  // the stream name's bytes
    WriteLE16(h + 48, 0x1910);  // the name that marks the $EFS stream
    WriteLE32(h + 50, efsLength + 16);  // the data segment, its 16-byte header included
    PutText(h + 54, "GURE");
    return sink.Write(h, sizeof h);
}

uint32_t EfsImportReadCallback(uint8_t* buffer, void* context, uint32_t* length)
{
    EfsImportSource* source = static_cast<EfsImportSource*>(context);
    if (source->callback) source->callback->CheckCancel();
    uint32_t got = 0;
    if (source->stream && source->stream->IsOpen()) source->stream->Read(buffer, *length, got);
    *length = got;
    return 0;
}

int ImportEfsRawFile(const wchar_t* targetPath, RecoverContext& context, uint64_t fileSize)
{
    RecoverOutput target(targetPath, RecoverOutput::kModeRead);
    if (!target.IsOpen()) {
        LogLevel3W(L"opening file fail %s", targetPath);
        return 0;
    }
    // The temporary file: beside the target, or else in the root of its drive.
    RecoverOutput stream;
    std::wstring streamPath;
    if (!CreateFreshFile(stream, targetPath, L".EFS", streamPath)) {
        const std::wstring path = targetPath;
        if (path.size() < 2 || path[1] != L':' ||
            !CreateFreshFile(stream, path.substr(0, 2) + L"\\$~EFS~#1", L".$EFS", streamPath)) {
            LogLevel2A("creating efs file fail.");
            return 0;
        }
    }

    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kEfsBlockHeaderBytes + kEfsBlockBytes]);
    bool built = buffer != nullptr;
    bool cancelled = false;
    uint8_t* header = buffer.get();
    uint8_t* data = header + kEfsBlockHeaderBytes;
    // The export's header and $EFS stream, copied unchanged.
    uint32_t efsLength = 0;
    if (built) {
        built = ReadExactly(target, header, kEfsExportHeaderBytes);
        efsLength = built ? ReadLE32(header + 50) : 0;
        if (built && (efsLength < 16 || efsLength - 16 > kEfsStreamMaxBytes)) {
            LogLevel3W(L"the raw export %s declares a $EFS stream of %u bytes", targetPath, efsLength);
            built = false;
        }
        built = built && stream.Write(header, kEfsExportHeaderBytes) &&
                ReadExactly(target, data, efsLength - 16) && stream.Write(data, efsLength - 16);
    }
    if (built) {
        uint8_t d[kEfsDataStreamHeaderBytes] = {};
        WriteLE32(d + 0, kEfsDataStreamHeaderBytes);
        PutText(d + 4, "NTFS");
        WriteLE32(d + 24, 14);  // the name's bytes
        PutText(d + 28, "::$DATA");
        built = stream.Write(d, sizeof d) != 0;
    }
    // The data in blocks of 64 KiB, each after its 512-byte header.
    uint64_t remaining = fileSize;
    for (uint64_t number = 0; built;) {
        const uint32_t piece = ReadUpTo(target, data, kEfsBlockBytes);
        if (piece == 0) break;
        const uint32_t valid = uint32_t(std::min<uint64_t>(piece, remaining));
        memset(header, 0, kEfsBlockHeaderBytes);
        WriteLE32(header + 0, piece + kEfsBlockHeaderBytes);
        PutText(header + 4, "GURE");
        WriteLE64(header + 16, number * kEfsBlockBytes);  // the block's offset in the file
        WriteLE32(header + 24, 496);
        WriteLE32(header + 28, valid);
        WriteLE32(header + 32, valid);
        WriteLE32(header + 36, 0x10100000);
        WriteLE32(header + 40, 0x0001010B);
        WriteLE32(header + 44, piece);
        built = stream.Write(header, kEfsBlockHeaderBytes + piece) != 0;
        remaining -= valid;
        ++number;
        if (context.callback && context.callback->CheckCancel() == -1) {
            cancelled = true;
            built = false;
        }
        if (piece < kEfsBlockBytes) break;
    }
    target.Close();
    if (!built && !cancelled) LogLevel3W(L"the import stream of %s could not be built", targetPath);

    if (built) {
        IRecoverFileSystem& files = RecoverFileSystem();
        void* import = nullptr;
        const uint32_t opened = files.OpenEncryptedRaw(targetPath, kEfsCreateForImport, &import);
        if (opened != 0) {
            // Nothing can be imported: the raw export stays as it is.
            LogLevel3W(L"OpenEncryptedFileRaw %s fail, Error code:%u", targetPath, opened);
        } else {
            EfsImportSource source = {&stream, context.callback};
            if (!stream.Rewind()) {
                LogLevel3W(L"the import stream of %s cannot be read again", targetPath);
            } else if (const uint32_t error = files.WriteEncryptedRaw(EfsImportReadCallback, &source, import)) {
                LogLevel3W(L"WriteEncryptedFileRaw %s fail, Error code:%u", targetPath, error);
            }
            files.CloseEncryptedRaw(import);
        }
    }

    stream.Close();
    IRecoverFileSystem& files = RecoverFileSystem();
    if (!files.RemoveFile(streamPath.c_str()))
        LogLevel1W(L"delete temporary : %s, Error code:%d", streamPath.c_str(), int(files.LastError()));
    return built ? 1 : 0;
}
