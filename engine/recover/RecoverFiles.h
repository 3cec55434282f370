// The file system of the drive that found files are saved to, as the
// recovery writer uses it: files opened in its few ways, folders, names,
// attributes, times, and the raw encrypted-file import. The calls go through
// one replaceable object so that tests can watch them or answer with errors
// a platform does not give (the real one is RecoverFiles_win.cpp, a POSIX
// stand-in RecoverFiles_host.cpp).
//
// Paths are Windows paths ("C:\\folder\\name"). Error codes are the Windows
// ones, also on the host.
#pragma once
#include <cstdint>

#include "engine/model/FileTime.h"

using RecoverFileHandle = void*;
// No file: the value of INVALID_HANDLE_VALUE.
inline RecoverFileHandle NoRecoverFile() { return reinterpret_cast<RecoverFileHandle>(intptr_t(-1)); }

// The error codes the writer tells apart.
enum : uint32_t {
    kRecoverErrFileNotFound = 2,
    kRecoverErrPathNotFound = 3,
    kRecoverErrAccessDenied = 5,
    kRecoverErrFileExists = 80,
    kRecoverErrDiskFull = 112,
    kRecoverErrNotImplemented = 120,
    kRecoverErrAlreadyExists = 183,
    kRecoverErrNameTooLong = 206,
};

// Access of an opened file.
enum class RecoverAccess { kRead, kWrite, kReadWrite, kWriteAttributes };
// How an open treats an existing file (the Windows creation dispositions).
enum class RecoverCreation { kCreateNew = 1, kCreateAlways = 2, kOpenExisting = 3, kOpenAlways = 4 };

// Attribute bits that a saved file may take from its found file.
enum : uint32_t {
    kSavedAttrReadOnly = 0x01,
    kSavedAttrSystem = 0x04,
    kSavedAttrArchive = 0x20,
};

// The read callback of the raw encrypted-file import: fills `buffer` with up
// to `*length` bytes of the raw stream and sets `*length` to the number
// given (0 at the end). Returns 0 for success.
using EfsRawReadFn = uint32_t (*)(uint8_t* buffer, void* context, uint32_t* length);

// Flag of OpenEncryptedRaw: the file is to be written from a raw stream.
constexpr uint32_t kEfsCreateForImport = 1;

class IRecoverFileSystem {
public:
    virtual ~IRecoverFileSystem() {}
    // The error of the calling thread's last failed call.
    virtual uint32_t LastError() = 0;

    // Files are shared for reading and writing and have normal attributes.
    // NoRecoverFile() when the open fails.
    virtual RecoverFileHandle Open(const wchar_t* path, RecoverAccess access, RecoverCreation creation) = 0;
    // True only when every byte was written.
    virtual bool Write(RecoverFileHandle file, const void* bytes, uint32_t count) = 0;
    // Reads up to `count` bytes; `got` 0 at the end of the file.
    virtual bool Read(RecoverFileHandle file, void* bytes, uint32_t count, uint32_t& got) = 0;
    // Moves to the start of the file.
    virtual bool Rewind(RecoverFileHandle file) = 0;
    virtual void Close(RecoverFileHandle file) = 0;
    // Null times are left as they are.
    virtual bool SetTimes(RecoverFileHandle file, const FILETIME* creation, const FILETIME* lastAccess,
                          const FILETIME* lastWrite) = 0;

    virtual bool MakeFolder(const wchar_t* path) = 0;
    virtual bool RemoveFile(const wchar_t* path) = 0;
    virtual bool Exists(const wchar_t* path) = 0;
    virtual bool SetAttributes(const wchar_t* path, uint32_t attributes) = 0;

    // The raw encrypted-file import: OpenEncryptedRaw answers 0 (success)
    // with a context, or an error code; WriteEncryptedRaw reads the raw
    // stream through `read` until it gives 0 bytes and answers 0 or an
    // error; CloseEncryptedRaw ends the context.
    virtual uint32_t OpenEncryptedRaw(const wchar_t* path, uint32_t flags, void** context) = 0;
    virtual uint32_t WriteEncryptedRaw(EfsRawReadFn read, void* readContext, void* context) = 0;
    virtual void CloseEncryptedRaw(void* context) = 0;
};

// The file system the writer uses now: the platform's unless a test set
// another one.
IRecoverFileSystem& RecoverFileSystem();
// The platform's own.
IRecoverFileSystem& PlatformRecoverFileSystem();
// Makes `files` the one used (null: the platform's again); returns the one
// used before. Tests only; not to be changed while a save runs.
IRecoverFileSystem* SetRecoverFileSystem(IRecoverFileSystem* files);

// A file system that passes every call on to another one (the platform's
// by default); tests derive from it and change the calls they watch.
class CForwardingRecoverFileSystem : public IRecoverFileSystem {
public:
    explicit CForwardingRecoverFileSystem(IRecoverFileSystem& inner = PlatformRecoverFileSystem()) : inner(inner) {}
    uint32_t LastError() override { return inner.LastError(); }
    RecoverFileHandle Open(const wchar_t* path, RecoverAccess access, RecoverCreation creation) override
    {
        return inner.Open(path, access, creation);
    }
    bool Write(RecoverFileHandle file, const void* bytes, uint32_t count) override
    {
        return inner.Write(file, bytes, count);
    }
    bool Read(RecoverFileHandle file, void* bytes, uint32_t count, uint32_t& got) override
    {
        return inner.Read(file, bytes, count, got);
    }
    bool Rewind(RecoverFileHandle file) override { return inner.Rewind(file); }
    void Close(RecoverFileHandle file) override { inner.Close(file); }
    bool SetTimes(RecoverFileHandle file, const FILETIME* c, const FILETIME* a, const FILETIME* w) override
    {
        return inner.SetTimes(file, c, a, w);
    }
    bool MakeFolder(const wchar_t* path) override { return inner.MakeFolder(path); }
    bool RemoveFile(const wchar_t* path) override { return inner.RemoveFile(path); }
    bool Exists(const wchar_t* path) override { return inner.Exists(path); }
    bool SetAttributes(const wchar_t* path, uint32_t attributes) override
    {
        return inner.SetAttributes(path, attributes);
    }
    uint32_t OpenEncryptedRaw(const wchar_t* path, uint32_t flags, void** context) override
    {
        return inner.OpenEncryptedRaw(path, flags, context);
    }
    uint32_t WriteEncryptedRaw(EfsRawReadFn read, void* readContext, void* context) override
    {
        return inner.WriteEncryptedRaw(read, readContext, context);
    }
    void CloseEncryptedRaw(void* context) override { inner.CloseEncryptedRaw(context); }

protected:
    IRecoverFileSystem& inner;
};
