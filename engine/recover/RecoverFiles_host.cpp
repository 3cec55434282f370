// The writer's file system on the host (tests of the portable engine):
// POSIX files under the Windows path, backslashes read as slashes, errors
// given as the Windows codes. Only the read-only attribute and the two
// times that POSIX keeps are carried; there is no encrypted-file import.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/recover/RecoverFiles.h"

namespace {

// Each thread keeps its own last error, so LastError answers for the calling thread's last failed
// call.
thread_local uint32_t t_lastError = 0;

// ENOENT means two things: while creating, a folder of the path is missing (path not found); while
// opening an existing file, the file itself is missing (file not found).
uint32_t ErrorFromErrno(int e, bool creating)
{
    switch (e) {
    case EEXIST: return kRecoverErrFileExists;
    case ENOENT: return creating ? kRecoverErrPathNotFound : kRecoverErrFileNotFound;
    case ENOTDIR: return kRecoverErrPathNotFound;
    case ENAMETOOLONG: return kRecoverErrNameTooLong;
    case ENOSPC: return kRecoverErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return kRecoverErrAccessDenied;
    default: return 31;  // a device that does not work
    }
}

// Turns the current errno into a Windows code and answers false, so a bool method can end with it
// directly; it must run before anything else can change errno.
bool Fail(bool creating = false)
{
    t_lastError = ErrorFromErrno(errno, creating);
    return false;
}

// UTF-8, with the Windows separators turned into slashes.
std::string HostPath(const wchar_t* path)
{
    // Encodes each wchar_t value as one code point in UTF-8, e.g. U+00E9 gives 0xC3 0xA9. A null
    // path gives an empty string.
    std::string out;
    for (; path && *path; ++path) {
        uint32_t c = static_cast<uint32_t>(*path);
        if (c == '\\') c = '/';
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A handle carries the descriptor as an integer, so descriptor -1 is the same value as
// NoRecoverFile().
int Descriptor(RecoverFileHandle file) { return static_cast<int>(reinterpret_cast<intptr_t>(file)); }

// A null time becomes UTIME_OMIT, which futimens leaves unchanged. FILETIME counts 100-nanosecond
// ticks since 1601, so whole seconds less 11644473600 give Unix time; 116444736000000000 ticks
// give 0 seconds and 0 nanoseconds.
timespec TimeSpecOf(const FILETIME* t)
{
    timespec ts;
    if (!t) {
        ts.tv_sec = 0;
        ts.tv_nsec = UTIME_OMIT;
        return ts;
    }
    const uint64_t ticks = FileTimeToU64(*t);
    ts.tv_sec = static_cast<time_t>(int64_t(ticks / 10000000) - 11644473600LL);
    ts.tv_nsec = static_cast<long>(ticks % 10000000 * 100);
    return ts;
}

class CHostRecoverFiles : public IRecoverFileSystem {
public:
    uint32_t LastError() override { return t_lastError; }

    RecoverFileHandle Open(const wchar_t* path, RecoverAccess access, RecoverCreation creation) override
    {
        int flags = O_CLOEXEC;
        switch (access) {
        case RecoverAccess::kRead: flags |= O_RDONLY; break;
        case RecoverAccess::kWrite: flags |= O_WRONLY; break;
        case RecoverAccess::kReadWrite: flags |= O_RDWR; break;
        // POSIX has no attribute-only access, so this open is read-only and the times and mode are
        // then set through it.
        case RecoverAccess::kWriteAttributes: flags |= O_RDONLY; break;
        }
        switch (creation) {
        case RecoverCreation::kCreateNew: flags |= O_CREAT | O_EXCL; break;
        case RecoverCreation::kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
        case RecoverCreation::kOpenExisting: break;
        case RecoverCreation::kOpenAlways: flags |= O_CREAT; break;
        }
        // kCreateNew maps to O_EXCL, so an existing file fails with EEXIST, reported as
        // kRecoverErrFileExists. The 0666 mode is narrowed by the process umask.
        const int fd = open(HostPath(path).c_str(), flags, 0666);
        if (fd < 0) {
            // Every disposition other than kOpenExisting may create, so a missing folder is then
            // reported as path not found.
            Fail(creation != RecoverCreation::kOpenExisting);
            return NoRecoverFile();
        }
        return reinterpret_cast<RecoverFileHandle>(intptr_t(fd));
    }

    bool Write(RecoverFileHandle file, const void* bytes, uint32_t count) override
    {
        if (file == NoRecoverFile()) {
            t_lastError = 6;  // an invalid handle
            return false;
        }
        const char* p = static_cast<const char*>(bytes);
        // write may take fewer bytes than asked, so the loop repeats until all are written and
        // retries after EINTR. A write that takes zero bytes is reported as a full drive, as the
        // Windows side does.
        while (count > 0) {
            const ssize_t n = write(Descriptor(file), p, count);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return Fail();
            if (n == 0) {
                t_lastError = kRecoverErrDiskFull;
                return false;
            }
            p += n;
            count -= uint32_t(n);
        }
        return true;
    }

    bool Read(RecoverFileHandle file, void* bytes, uint32_t count, uint32_t& got) override
    {
        got = 0;
        if (file == NoRecoverFile()) return false;
        for (;;) {
            // A single read that may give fewer bytes than asked; got is 0 only at the end of the
            // file. An invalid handle fails without setting the last error.
            const ssize_t n = read(Descriptor(file), bytes, count);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return Fail();
            got = uint32_t(n);
            return true;
        }
    }

    bool Rewind(RecoverFileHandle file) override
    {
        if (file == NoRecoverFile()) return false;
        // lseek answers the new offset, which is 0 on success.
        return lseek(Descriptor(file), 0, SEEK_SET) == 0 ? true : Fail();
    }

    void Close(RecoverFileHandle file) override
    {
        if (file != NoRecoverFile()) close(Descriptor(file));
    }

    bool SetTimes(RecoverFileHandle file, const FILETIME*, const FILETIME* lastAccess,
                  const FILETIME* lastWrite) override
    {
        // futimens takes the access and modification times in that order; the creation time has no
        // POSIX counterpart and is dropped.
        const timespec times[2] = {TimeSpecOf(lastAccess), TimeSpecOf(lastWrite)};
        return futimens(Descriptor(file), times) == 0 ? true : Fail();
    }

    bool MakeFolder(const wchar_t* path) override
    {
        if (mkdir(HostPath(path).c_str(), 0777) == 0) return true;
        Fail(true);
        // mkdir on an existing path gives EEXIST, which becomes kRecoverErrAlreadyExists because
        // CreateDirectoryW reports that code for the same case.
        if (t_lastError == kRecoverErrFileExists) t_lastError = kRecoverErrAlreadyExists;
        return false;
    }

    bool RemoveFile(const wchar_t* path) override { return unlink(HostPath(path).c_str()) == 0 ? true : Fail(); }

    bool Exists(const wchar_t* path) override
    {
        struct stat st;
        // Any stat failure, including one caused by a missing permission, counts as not existing
        // and is recorded as the last error.
        return stat(HostPath(path).c_str(), &st) == 0 ? true : Fail();
    }

    bool SetAttributes(const wchar_t* path, uint32_t attributes) override
    {
        const std::string p = HostPath(path);
        struct stat st;
        if (stat(p.c_str(), &st) != 0) return Fail();
        mode_t mode = st.st_mode & 07777;
        // Keeps the other permission bits. Read-only clears every write bit, and otherwise only
        // the owner's write bit is set: 0644 becomes 0444, and 0444 becomes 0644. The system and
        // archive bits are not kept.
        mode = (attributes & kSavedAttrReadOnly) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
        return chmod(p.c_str(), mode) == 0 ? true : Fail();
    }

    uint32_t OpenEncryptedRaw(const wchar_t*, uint32_t, void** context) override
    {
        *context = nullptr;
        return kRecoverErrNotImplemented;
    }
    uint32_t WriteEncryptedRaw(EfsRawReadFn, void*, void*) override { return kRecoverErrNotImplemented; }
    void CloseEncryptedRaw(void*) override {}
};

}  // namespace

IRecoverFileSystem& PlatformRecoverFileSystem()
{
    static CHostRecoverFiles files;
    return files;
}
