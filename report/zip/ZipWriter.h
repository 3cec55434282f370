// The zip archive writer without the platform: entries are written front to
// back through a ZipOutput, each deflated (or stored, by its name) and its
// local header completed with one seek back; closing writes the central
// directory and the end record. All fields are 32-bit (no zip64): whatever
// would not fit is refused, never written wrapped.
#pragma once
#include "report/zip/Deflate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Result codes of the zip functions; 0 is success.
enum ZipResult : uint32_t {
    kZipOk = 0,
    kZipOpenFailed = 0x200,      // creating or opening a file, or reading its information
    kZipWriteFailed = 0x400,     // writing a header, or writing or compressing the data
    kZipBadArgument = 0x10000,   // missing handle, empty or unusable entry name
    kZipHasError = 0x40000,      // the archive already had an error of its output
    kZipClosed = 0x50000,        // the archive was already closed
    kZipNotArchive = 0x80000,    // the handle is not an archive of this writer
    kZipBusy = 0x1000000,        // the writer was already in use, or has no output
    kZipSeekFailed = 0x2000000,  // seeking in the output failed
};

// Longest entry name in bytes.
constexpr size_t kZipMaxNameBytes = 259;

// The archive's file.
class ZipOutput {
public:
    virtual bool Write(const void* bytes, size_t n) = 0;
    // To a position counted from the start of the archive.
    virtual bool Seek(uint64_t position) = 0;

protected:
    ~ZipOutput() = default;
};

// Reads a source file at an offset; true only when all `n` bytes came.
class ZipRandomReader {
public:
    virtual bool ReadAt(uint64_t offset, void* buffer, size_t n) = 0;

protected:
    ~ZipRandomReader() = default;
};

// A local date and time as the calendar shows it.
struct ZipCalendarTime {
    int year, month, day, hour, minute, second;
};

// What an entry records of its source besides the data.
struct ZipEntryInfo {
    uint64_t size = 0;  // announced size: the stored entry's first header
    uint16_t dosDate = 0;
    uint16_t dosTime = 0;
    uint32_t modified = 0;  // Unix seconds (UTC) of the extended timestamp
    uint32_t accessed = 0;
    uint32_t created = 0;
    uint32_t externalAttributes = 0x80000000u;
};

// True when the entry is stored: its name ends, after the last ".", with
// one of Z, zip, zoo, arc, lzh, arj, gz, tgz (any case).
bool ZipStoresByName(const std::string& name);

// The DOS date and time of a local time; a date before 1980 gives
// 1 January 1980 0:00, one after 2107 the last DOS time of 2107.
void ZipDosDateTime(const ZipCalendarTime& local, uint16_t* date, uint16_t* time);

// The date for the extended timestamp: a year before 1970 becomes
// 1 January 1970, one after 2037 31 December 2037, the time of day kept.
ZipCalendarTime ZipClampUnixDate(ZipCalendarTime t);

// External attributes: DOS attributes masked with 0x37 in the low byte and
// a Unix mode in the high 16 bits (directory or regular file, owner read,
// owner write unless read-only, owner execute for an executable).
uint32_t ZipExternalAttributes(uint32_t dosAttributes, bool executable);

// A regular file of more than 40 bytes starting with "MZ" whose new-header
// offset (at byte 60) plus 52 lies below `size` and whose new header starts
// with a PE, NE, LE or MZ mark. Any read that fails makes it no executable.
bool ZipLooksExecutable(ZipRandomReader& file, uint64_t size);

class ZipWriter {
public:
    // A null output makes every call give kZipBusy.
    explicit ZipWriter(ZipOutput* output);

    // The refusals that come before the source is opened: an earlier output
    // error, a closed archive, an empty name or one longer than 259 bytes.
    uint32_t CheckBeforeAdd(const std::string& name) const;

    // Adds one entry named `name` (code-page bytes with "/" separators)
    // with the data of `source`.
    uint32_t Add(const std::string& name, const ZipEntryInfo& info, DeflateSource& source);

    // Writes the central directory and the end record once; later calls
    // write nothing.
    uint32_t Close();

    bool Closed() const { return m_closed; }
    uint64_t BytesWritten() const { return m_written; }
    size_t EntryCount() const { return m_entries.size(); }

    // What the headers record of one entry.
    struct Entry {
        uint16_t flags, method, dosTime, dosDate;
        uint32_t crc;
        uint64_t compressedSize, size, offset;
        uint32_t modified, accessed, created, externalAttributes;
        std::string name;
    };

private:
    bool WriteOut(const void* bytes, size_t n);
    uint32_t WriteData(Entry& e, DeflateSource& source);

    ZipOutput* m_output;
    uint64_t m_written = 0;
    uint32_t m_error = kZipOk;  // the first error of the output; sticks
    bool m_closed = false;
    bool m_directoryWritten = false;
    bool m_busy = false;
    std::vector<Entry> m_entries;
    std::vector<uint8_t> m_work = std::vector<uint8_t>(16384);
};
