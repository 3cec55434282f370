// The writer's file system on Windows: kernel32 files and folders and the
// raw encrypted-file import of advapi32.
#include <windows.h>

#include "engine/recover/RecoverFiles.h"

namespace {

// kWriteAttributes asks only for FILE_WRITE_ATTRIBUTES, which SetFileTime needs on a handle. The
// final 0 is reached only for a value outside the enumeration.
DWORD AccessFlags(RecoverAccess access)
{
    switch (access) {
    case RecoverAccess::kRead: return GENERIC_READ;
    case RecoverAccess::kWrite: return GENERIC_WRITE;
    case RecoverAccess::kReadWrite: return GENERIC_READ | GENERIC_WRITE;
    case RecoverAccess::kWriteAttributes: return FILE_WRITE_ATTRIBUTES;
    }
    return 0;
}

// The read callback as the import calls it, around the portable one.
struct ImportReader {
    // The portable callback, called with the portable context below.
    EfsRawReadFn read;
    void* context;
};

// WriteEncryptedFileRaw calls this with a ULONG length. The length is copied into a uint32_t, the
// portable reader sets it, and it is copied back. The reader's answer is returned unchanged; 0
// lets the import go on.
DWORD WINAPI ImportReadThunk(PBYTE data, PVOID context, PULONG length)
{
    const ImportReader* reader = static_cast<const ImportReader*>(context);
    uint32_t n = static_cast<uint32_t>(*length);
    const uint32_t result = reader->read(data, reader->context, &n);
    *length = n;
    return result;
}

class CWindowsRecoverFiles : public IRecoverFileSystem {
public:
    uint32_t LastError() override { return GetLastError(); }

    RecoverFileHandle Open(const wchar_t* path, RecoverAccess access, RecoverCreation creation) override
    {
        // The RecoverCreation values equal the CreateFileW dispositions, so they are cast
        // directly. On failure CreateFileW returns INVALID_HANDLE_VALUE, the same value as
        // NoRecoverFile().
        return CreateFileW(path, AccessFlags(access), FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           static_cast<DWORD>(creation), FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    bool Write(RecoverFileHandle file, const void* bytes, uint32_t count) override
    {
        if (file == INVALID_HANDLE_VALUE) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        DWORD written = 0;
        if (!WriteFile(file, bytes, count, &written, nullptr)) return false;
        if (written != count) {
            // A short write without an error: the drive is full.
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        return true;
    }

    bool Read(RecoverFileHandle file, void* bytes, uint32_t count, uint32_t& got) override
    {
        got = 0;
        DWORD n = 0;
        // At the end of the file ReadFile succeeds with n 0, which the caller sees as got 0.
        if (file == INVALID_HANDLE_VALUE || !ReadFile(file, bytes, count, &n, nullptr)) return false;
        got = n;
        return true;
    }

    bool Rewind(RecoverFileHandle file) override
    {
        LARGE_INTEGER zero;
        zero.QuadPart = 0;
        return SetFilePointerEx(file, zero, nullptr, FILE_BEGIN) != 0;
    }

    void Close(RecoverFileHandle file) override
    {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }

    bool SetTimes(RecoverFileHandle file, const FILETIME* creation, const FILETIME* lastAccess,
                  const FILETIME* lastWrite) override
    {
        return SetFileTime(file, creation, lastAccess, lastWrite) != 0;
    }

    bool MakeFolder(const wchar_t* path) override { return CreateDirectoryW(path, nullptr) != 0; }
    bool RemoveFile(const wchar_t* path) override { return DeleteFileW(path) != 0; }
    bool Exists(const wchar_t* path) override { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }
    bool SetAttributes(const wchar_t* path, uint32_t attributes) override
    {
        // FILE_ATTRIBUTE_NORMAL is valid only alone, so no bits becomes NORMAL, which clears
        // read-only, system and archive.
        return SetFileAttributesW(path, attributes ? attributes : FILE_ATTRIBUTE_NORMAL) != 0;
    }

    uint32_t OpenEncryptedRaw(const wchar_t* path, uint32_t flags, void** context) override
    {
        *context = nullptr;
        // The context is nulled first so that it stays null when the open fails.
        return OpenEncryptedFileRawW(path, flags, context);
    }

    uint32_t WriteEncryptedRaw(EfsRawReadFn read, void* readContext, void* context) override
    {
        // The reader lives on this frame; WriteEncryptedFileRaw calls the thunk only before it
        // returns.
        ImportReader reader = {read, readContext};
        return WriteEncryptedFileRaw(ImportReadThunk, &reader, context);
    }

    void CloseEncryptedRaw(void* context) override { CloseEncryptedFileRaw(context); }
};

}  // namespace

IRecoverFileSystem& PlatformRecoverFileSystem()
{
    static CWindowsRecoverFiles files;
    return files;
}
