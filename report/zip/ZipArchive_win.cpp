/*
 * Windows side of the archive: ZipCreateArchive opens the archive file and wraps it in a
 * ZipArchiveWriter, which is the ZipOutput of the ZipWriter it owns. ZipAddFileW turns the entry
 * name into code-page bytes and lets the ZipWriter refuse early. It then opens the source as a
 * FileSource, fills a ZipEntryInfo from its handle and passes both to ZipWriter::Add. The
 * FileSource serves both as the sequential reader of the data and as the random reader of the
 * executable probe, so it is rewound between the two uses.
 */
#include "report/zip/ZipArchive.h"

#include <windows.h>

#include <string>

namespace {

constexpr int kArchiveKind = 2;
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ull;  // 100 ns units since 1601

ZipCalendarTime CalendarOf(const SYSTEMTIME& st)
{
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

// Unix seconds of a local time whose date was clamped to 1970..2037; the
// offset of the local zone is taken off, the result kept within 32 bits.
uint32_t UnixSecondsOfLocal(const SYSTEMTIME& local)
{
    // Only the date is clamped and the time of day stays, so a file from 1965 at 14:30 is
    // converted as 1 January 1970 14:30 local time.
    ZipCalendarTime t = ZipClampUnixDate(CalendarOf(local));
    SYSTEMTIME clamped = local;
    clamped.wYear = static_cast<WORD>(t.year);
    clamped.wMonth = static_cast<WORD>(t.month);
    clamped.wDay = static_cast<WORD>(t.day);
    clamped.wDayOfWeek = 0;
    FILETIME localFt, utcFt;
    // A failed conversion gives 0 seconds instead of a time.
    if (!SystemTimeToFileTime(&clamped, &localFt) || !LocalFileTimeToFileTime(&localFt, &utcFt)) return 0;
    uint64_t ticks = (uint64_t(utcFt.dwHighDateTime) << 32) | utcFt.dwLowDateTime;
    if (ticks < kFileTimeOf1970) return 0;
    // Example: 116444736000000000 + 25000000 ticks gives 2 seconds, because integer division drops
    // the half second; a result past 0x7FFFFFFF is held at that value.
    uint64_t seconds = (ticks - kFileTimeOf1970) / 10000000ull;
    return seconds > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<uint32_t>(seconds);
}

SYSTEMTIME LocalTimeOf(const FILETIME& ft)
{
    FILETIME local;
    SYSTEMTIME st = {};
    // When either conversion fails, the zeroed SYSTEMTIME becomes 1 January 1980 00:00.
    if (!FileTimeToLocalFileTime(&ft, &local) || !FileTimeToSystemTime(&local, &st)) {
        st.wYear = 1980;
        st.wMonth = 1;
        st.wDay = 1;
    }
    return st;
}

class FileSource : public DeflateSource, public ZipRandomReader {
public:
    explicit FileSource(HANDLE file) : m_file(file) {}
    ~FileSource() { CloseHandle(m_file); }

    long Read(uint8_t* buffer, size_t n) override
    {
        DWORD got = 0;
        // Each call asks for at most 0x100000 bytes, so the count always fits a DWORD; a short
        // read is passed on as is, and 0 means the end of the file.
        DWORD want = static_cast<DWORD>(n > 0x100000 ? 0x100000 : n);
        if (!ReadFile(m_file, buffer, want, &got, nullptr)) return -1;
        return static_cast<long>(got);
    }

    // This moves the same file pointer that Read uses, so sequential reading must start again with
    // Rewind.
    bool ReadAt(uint64_t offset, void* buffer, size_t n) override
    {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        DWORD got = 0;
        return SetFilePointerEx(m_file, at, nullptr, FILE_BEGIN) &&
               ReadFile(m_file, buffer, static_cast<DWORD>(n), &got, nullptr) && got == n;
    }

    bool Rewind()
    {
        LARGE_INTEGER zero = {};
        return SetFilePointerEx(m_file, zero, nullptr, FILE_BEGIN) != FALSE;
    }

private:
    HANDLE m_file;
};

// What the entry records of its source: attributes, times and size.
bool DescribeSource(FileSource& source, HANDLE file, ZipEntryInfo* info)
{
    // Handles that are not disk files get the current local time for all three times, size 0 and
    // no probe; because nothing was read, no rewind is needed.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        ZipDosDateTime(CalendarOf(now), &info->dosDate, &info->dosTime);
        info->modified = info->accessed = info->created = UnixSecondsOfLocal(now);
        info->externalAttributes = 0x80000000u;
        info->size = 0;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION fi;
    if (!GetFileInformationByHandle(file, &fi)) return false;
    info->size = (uint64_t(fi.nFileSizeHigh) << 32) | fi.nFileSizeLow;
    SYSTEMTIME written = LocalTimeOf(fi.ftLastWriteTime);
    ZipDosDateTime(CalendarOf(written), &info->dosDate, &info->dosTime);
    info->modified = UnixSecondsOfLocal(written);
    info->accessed = UnixSecondsOfLocal(LocalTimeOf(fi.ftLastAccessTime));
    info->created = UnixSecondsOfLocal(LocalTimeOf(fi.ftCreationTime));
    bool directory = (fi.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    bool executable = !directory && ZipLooksExecutable(source, info->size);
    info->externalAttributes = ZipExternalAttributes(fi.dwFileAttributes, executable);
    // The data copy or the encoder then reads from byte 0 even after the executable probe has
    // moved the pointer.
    return source.Rewind();
}

}  // namespace

// The core writer over the archive file.
class ZipArchiveWriter final : public ZipOutput {
public:
    explicit ZipArchiveWriter(HANDLE file) : m_file(file), m_zip(this) {}
    ~ZipArchiveWriter() { CloseFile(); }

    bool Write(const void* bytes, size_t n) override
    {
        DWORD written = 0;
        return WriteFile(m_file, bytes, static_cast<DWORD>(n), &written, nullptr) && written == n;
    }

    bool Seek(uint64_t position) override
    {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(position);
        return SetFilePointerEx(m_file, at, nullptr, FILE_BEGIN) != FALSE;
    }

    // The handle is marked invalid after closing, so ZipCloseArchive and the destructor may both
    // call this.
    void CloseFile()
    {
        if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }

    ZipWriter& Zip() { return m_zip; }

private:
    HANDLE m_file;
    ZipWriter m_zip;
};

ZipArchive::~ZipArchive() { delete writer; }

ZipArchive* ZipCreateArchive(const wchar_t* path)
{
    if (!path) return nullptr;
    // Share mode 0 keeps other opens out while the archive is written; CREATE_ALWAYS truncates an
    // existing file.
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    auto* archive = new ZipArchive;
    archive->kind = kArchiveKind;
    archive->writer = new ZipArchiveWriter(file);
    return archive;
}

uint32_t ZipAddFileW(ZipArchive* archive, const wchar_t* entryName, const wchar_t* sourcePath)
{
    if (!archive || !entryName || !sourcePath) return kZipBadArgument;
    if (archive->kind != kArchiveKind) return kZipNotArchive;
    if (!archive->writer) return kZipBusy;

    // Separators are turned before the conversion, so that no trail byte of
    // a double-byte character is taken for one.
    std::wstring wide(entryName);
    for (wchar_t& c : wide)
        if (c == L'\\') c = L'/';
    // WideCharToMultiByte returns 0 when the name and its terminator do not fit these 518 bytes,
    // and that is reported as a bad argument.
    char converted[518];
    if (!WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, converted, sizeof converted, nullptr, nullptr))
        return kZipBadArgument;
    std::string name(converted);
    ZipWriter& zip = archive->writer->Zip();
    // A name that would be refused is rejected before the source file is opened.
    if (uint32_t refused = zip.CheckBeforeAdd(name)) return refused;

    HANDLE file = CreateFileW(sourcePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kZipOpenFailed;
    // From here the FileSource owns the handle and closes it on every return path.
    FileSource source(file);
    ZipEntryInfo info;
    if (!DescribeSource(source, file, &info)) return kZipOpenFailed;
    return zip.Add(name, info, source);
}

uint32_t ZipCloseArchive(ZipArchiveWriter* writer)
{
    if (!writer) return kZipBadArgument;
    uint32_t result = writer->Zip().Close();
    // The file is closed whatever Close returned; the writer itself lives on until the ZipArchive
    // is deleted.
    writer->CloseFile();
    return result;
}
