/*
 * Writes zip entries front to back through a ZipOutput. Add writes a provisional local header with
 * the sizes-follow flag and streams the data through a CountingSource, either copied or deflated
 * into an ArchiveSink. It then seeks back, rewrites the header with the real CRC and sizes, and
 * seeks forward again. m_written follows the output position and gives each entry's offset and the
 * directory start. m_entries keeps each added Entry until Close writes the central headers and the
 * end record. m_error keeps the first output failure and makes later adds refuse, and m_busy
 * blocks a second Add or a Close while one is running.
 */
#include "report/zip/ZipWriter.h"

#include "report/zip/Crc32.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint16_t kVersionNeeded = 20;
constexpr uint16_t kVersionMadeBy = 0x0B17;
constexpr uint16_t kTimestampTag = 0x5455;  // "UT"
// 17 = 2 bytes tag + 2 bytes length + 1 flag byte + three 4-byte times; 9 = 4 + 1 + one 4-byte
// time. 30 = 4 signature + 2 version + 22 shared + 2 extra length.
constexpr size_t kLocalFixed = 30, kLocalExtra = 17;
constexpr size_t kCentralExtra = 9;
constexpr size_t kEndRecord = 22;
constexpr uint16_t kFlagSizesFollow = 8;   // set while the entry is written
constexpr uint16_t kFlagMaxCompression = 2;
constexpr uint16_t kMethodStored = 0, kMethodDeflated = 8;
constexpr uint64_t kMax32 = 0xFFFFFFFFu;
constexpr size_t kMaxEntries = 0xFFFF;  // the end record counts in 16 bits

struct Bytes {
    std::vector<uint8_t> v;
    void U16(unsigned x)
    {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(x >> 8));
    }
    // Only the low 32 bits of the 64-bit value are written; Add and Close check the sizes and
    // offsets before they get here.
    void U32(uint64_t x)
    {
        U16(static_cast<unsigned>(x & 0xFFFF));
        U16(static_cast<unsigned>((x >> 16) & 0xFFFF));
    }
    void Text(const std::string& s) { v.insert(v.end(), s.begin(), s.end()); }
};

// The source as the encoder sees it: counted and summed as it is read.
class CountingSource : public DeflateSource {
public:
    explicit CountingSource(DeflateSource& inner) : m_inner(inner) {}
    long Read(uint8_t* buffer, size_t n) override
    {
        long got = m_inner.Read(buffer, n);
        if (got < 0) {
            failed = true;
            return got;
        }
        // The count is capped at `n`, so the CRC and the byte count never cover more than the
        // buffer holds; they become the entry's CRC and uncompressed size.
        size_t taken = std::min(static_cast<size_t>(got), n);
        crc = Crc32Update(crc, buffer, taken);
        count += taken;
        return static_cast<long>(taken);
    }
    uint32_t crc = 0;
    uint64_t count = 0;
    bool failed = false;

private:
    DeflateSource& m_inner;
};

// The fields from the flags to the name length, the same in the local and
// the central header.
void SharedFields(const ZipWriter::Entry& e, Bytes* b)
{
    // 2+2+2+2+4+4+4+2 = 22 bytes, in the order both header layouts share.
    b->U16(e.flags);
    b->U16(e.method);
    b->U16(e.dosTime);
    b->U16(e.dosDate);
    b->U32(e.crc);
    b->U32(e.compressedSize);
    b->U32(e.size);
    b->U16(static_cast<unsigned>(e.name.size()));
}

std::vector<uint8_t> LocalHeader(const ZipWriter::Entry& e)
{
    Bytes b;
    b.U32(kLocalSignature);
    b.U16(kVersionNeeded);
    SharedFields(e, &b);
    b.U16(kLocalExtra);
    b.Text(e.name);
    b.U16(kTimestampTag);
    // 13 = the flag byte plus three 4-byte times.
    b.U16(13);
    b.v.push_back(7);  // modification, access and creation times follow
    b.U32(e.modified);
    b.U32(e.accessed);
    b.U32(e.created);
    return b.v;
}

std::vector<uint8_t> CentralHeader(const ZipWriter::Entry& e)
{
    Bytes b;
    b.U32(kCentralSignature);
    b.U16(kVersionMadeBy);
    b.U16(kVersionNeeded);
    SharedFields(e, &b);
    b.U16(kCentralExtra);
    b.U16(0);  // comment
    b.U16(0);  // disk number
    b.U16(0);  // internal attributes
    b.U32(e.externalAttributes);
    b.U32(e.offset);
    b.Text(e.name);
    b.U16(kTimestampTag);
    // The central copy carries only the modification time: 1 flag byte + 4 bytes.
    b.U16(5);
    b.v.push_back(7);
    b.U32(e.modified);
    return b.v;
}

}  // namespace

bool ZipStoresByName(const std::string& name)
{
    // Only the text after the last dot counts: "a.tar.gz" is stored, "dir.zip/file" is deflated
    // because its tail is "zip/file", and a name with no dot is deflated.
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const kStored[] = {"z", "zip", "zoo", "arc", "lzh", "arj", "gz", "tgz"};
    return std::any_of(std::begin(kStored), std::end(kStored), [&](const char* s) { return ext == s; });
}

// The year since 1980 goes in bits 9 to 15, the month in bits 5 to 8 and the day in bits 0 to 4.
// The hour goes in bits 11 to 15, the minute in bits 5 to 10 and half the second in bits 0 to 4.
// Example: 15 March 2024 14:30:59 gives date (44<<9)|(3<<5)|15 = 22639 and time
// (14<<11)|(30<<5)|29 = 29661.
void ZipDosDateTime(const ZipCalendarTime& t, uint16_t* date, uint16_t* time)
{
    if (t.year < 1980) {
        *date = (1 << 5) | 1;  // 1 January 1980
        *time = 0;
        return;
    }
    if (t.year > 2107) {
        *date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        *time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    *date = static_cast<uint16_t>(((t.year - 1980) << 9) | (t.month << 5) | t.day);
    *time = static_cast<uint16_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
}

ZipCalendarTime ZipClampUnixDate(ZipCalendarTime t)
{
    if (t.year < 1970) {
        t.year = 1970;
        t.month = 1;
        t.day = 1;
    } else if (t.year > 2037) {
        t.year = 2037;
        t.month = 12;
        t.day = 31;
    }
    return t;
}

uint32_t ZipExternalAttributes(uint32_t dos, bool executable)
{
    // Example: DOS attributes 0x21 of an executable give mode 0x8000|0x100|0x40 = 0x8140 and the
    // result 0x81400021.
    uint32_t mode = (dos & 0x10) ? 0x4000 : 0x8000;
    mode |= 0x100;
    if (!(dos & 1)) mode |= 0x80;
    if (executable) mode |= 0x40;
    return (mode << 16) | (dos & 0x37);
}

bool ZipLooksExecutable(ZipRandomReader& file, uint64_t size)
{
    // A file of 41 to 63 bytes passes this test, but then the 64-byte ReadAt comes up short and
    // returns false.
    if (size <= 40) return false;
    uint8_t head[64];
    if (!file.ReadAt(0, head, sizeof head)) return false;
    if (head[0] != 'M' || head[1] != 'Z') return false;
    // The new-header offset is read little-endian from bytes 60 to 63; at 64 bits, adding 52
    // cannot overflow.
    uint64_t newHeader = uint64_t(head[60]) | uint64_t(head[61]) << 8 | uint64_t(head[62]) << 16 |
                         uint64_t(head[63]) << 24;
    if (newHeader + 52 >= size) return false;
    uint8_t mark[4];
    if (!file.ReadAt(newHeader, mark, sizeof mark)) return false;
    uint32_t value = uint32_t(mark[0]) | uint32_t(mark[1]) << 8 | uint32_t(mark[2]) << 16 | uint32_t(mark[3]) << 24;
    return value == 0x00004550 || value == 0x0000454E || value == 0x0000454C || value == 0x00005A4D;
}

ZipWriter::ZipWriter(ZipOutput* output) : m_output(output) {}

uint32_t ZipWriter::CheckBeforeAdd(const std::string& name) const
{
    // A sticky output error is checked before the closed state, so a failed archive keeps
    // reporting kZipHasError.
    if (m_error) return kZipHasError;
    if (m_closed) return kZipClosed;
    if (name.empty() || name.size() > kZipMaxNameBytes) return kZipBadArgument;
    return kZipOk;
}

bool ZipWriter::WriteOut(const void* bytes, size_t n)
{
    if (!m_output->Write(bytes, n)) {
        // Only the first failure is kept; later ones leave m_error unchanged.
        if (!m_error) m_error = kZipWriteFailed;
        return false;
    }
    return true;
}

uint32_t ZipWriter::WriteData(Entry& e, DeflateSource& source)
{
    CountingSource counted(source);
    uint64_t compressed = 0;
    if (e.method == kMethodStored) {
        for (;;) {
            long got = counted.Read(m_work.data(), m_work.size());
            // Both 0 and a negative count end the copy; the read failure is picked up later
            // through counted.failed.
            if (got <= 0) break;
            if (!WriteOut(m_work.data(), static_cast<size_t>(got))) return kZipWriteFailed;
            compressed += static_cast<uint64_t>(got);
        }
    } else {
        // The encoder's output goes straight to the archive, counted.
        struct ArchiveSink : DeflateSink {
            ZipWriter* writer;
            uint64_t* count;
            bool Write(const uint8_t* bytes, size_t n) override
            {
                *count += n;
                return writer->WriteOut(bytes, n);
            }
        } sink;
        sink.writer = this;
        sink.count = &compressed;
        DeflateEncoder encoder(8);
        bool ok = encoder.Compress(counted, sink);
        // A failed sink write has already set m_error, and that code is returned in place of the
        // encoder's own result.
        if (m_error) return m_error;
        if (!ok) {
            // Bytes already written still move m_written forward, so the recorded position keeps
            // matching the file.
            m_written += compressed;
            return kZipWriteFailed;
        }
    }
    m_written += compressed;
    if (counted.failed) return kZipWriteFailed;
    e.crc = counted.crc;
    e.size = counted.count;
    e.compressedSize = compressed;
    return kZipOk;
}

uint32_t ZipWriter::Add(const std::string& name, const ZipEntryInfo& info, DeflateSource& source)
{
    if (!m_output || m_busy) return kZipBusy;
    if (uint32_t refused = CheckBeforeAdd(name)) return refused;
    // Sizes and offsets are 32-bit fields: refuse before writing what
    // could not be recorded.
    uint64_t headerSize = kLocalFixed + name.size() + kLocalExtra;
    // Example: a 10-byte name needs a 30 + 10 + 17 = 57 byte header, which is refused if m_written
    // + 57 exceeds 0xFFFFFFFF; 0xFFFF entries is the most the end record can count.
    if (info.size > kMax32 || m_written + headerSize > kMax32 || m_entries.size() >= kMaxEntries)
        return kZipWriteFailed;

    m_busy = true;
    Entry e;
    e.method = ZipStoresByName(name) ? kMethodStored : kMethodDeflated;
    e.flags = kFlagSizesFollow | (e.method == kMethodDeflated ? kFlagMaxCompression : 0);
    e.dosTime = info.dosTime;
    e.dosDate = info.dosDate;
    e.crc = 0;
    // A stored entry announces its size as its compressed size in the first header, while a
    // deflated one writes 0 until the size is known.
    e.compressedSize = e.method == kMethodStored ? info.size : 0;
    e.size = info.size;
    e.offset = m_written;
    e.modified = info.modified;
    e.accessed = info.accessed;
    e.created = info.created;
    e.externalAttributes = info.externalAttributes;
    e.name = name;

    uint32_t result = kZipOk;
    // All header fields have a fixed width, so the final header has the same length as this one
    // and overwrites it in place.
    std::vector<uint8_t> header = LocalHeader(e);
    if (!WriteOut(header.data(), header.size())) {
        result = kZipWriteFailed;
    } else {
        m_written += header.size();
        result = WriteData(e, source);
    }
    // An entry that passes 4 GiB, or ends past it, cannot be recorded.
    if (result == kZipOk && (e.size > kMax32 || e.compressedSize > kMax32 || m_written > kMax32))
        result = kZipWriteFailed;
    if (result == kZipOk) {
        // With the flag cleared, the rewritten header carries the real CRC and sizes itself.
        e.flags = static_cast<uint16_t>(e.flags & ~kFlagSizesFollow);
        header = LocalHeader(e);
        if (!m_output->Seek(e.offset)) {
            // A failed seek leaves the output position unknown, so it becomes the sticky error and
            // every later add is refused.
            result = m_error = kZipSeekFailed;
        } else if (!WriteOut(header.data(), header.size())) {
            result = kZipWriteFailed;
        } else if (!m_output->Seek(m_written)) {
            result = m_error = kZipSeekFailed;
        }
    }
    // Only entries added without error reach the central directory.
    if (result == kZipOk) m_entries.push_back(std::move(e));
    m_busy = false;
    return result;
}

uint32_t ZipWriter::Close()
{
    if (!m_output || m_busy) return kZipBusy;
    uint32_t result = kZipOk;
    if (!m_directoryWritten) {
        // The flag is set before anything is written, so a close that failed is not attempted
        // again.
        m_directoryWritten = true;
        uint64_t start = m_written;
        bool allWritten = true;
        for (const Entry& e : m_entries) {
            std::vector<uint8_t> header = CentralHeader(e);
            // After a failed write the remaining headers are skipped but still counted, and the
            // close then reports kZipWriteFailed.
            if (allWritten && !WriteOut(header.data(), header.size())) allWritten = false;
            m_written += header.size();
        }
        uint64_t size = m_written - start;
        if (!allWritten || start > kMax32 || size > kMax32) {
            result = kZipWriteFailed;
        } else {
            Bytes end;
            end.U32(kEndSignature);
            end.U16(0);
            end.U16(0);
            // The entries on this disk and the total are the same count, which kMaxEntries keeps
            // within 16 bits.
            end.U16(static_cast<unsigned>(m_entries.size()));
            end.U16(static_cast<unsigned>(m_entries.size()));
            end.U32(size);
            end.U32(start);
            end.U16(0);
            if (WriteOut(end.v.data(), end.v.size()))
                m_written += kEndRecord;
            else
                result = kZipWriteFailed;
        }
        // After closing, EntryCount reports 0.
        m_entries.clear();
    }
    // The archive counts as closed even after a failed close, and CheckBeforeAdd then refuses any
    // add with kZipClosed.
    m_closed = true;
    return result;
}
