// For the tests of the zip writer: a source, a sink and an archive output in
// memory, and a small zip reader: the end record, the central directory and
// every local header, with each entry's data inflated by zlib and its CRC
// checked by zlib.
#pragma once
#include "report/zip/ZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace ziptest {

// mt19937 is deterministic, so the same seed gives the same bytes on every run. Each byte is the
// low 8 bits of one draw, which compresses poorly.
inline std::vector<uint8_t> RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// Words from a small vocabulary: text that compresses like prose.
inline std::vector<uint8_t> Text(size_t n, unsigned seed)
{
    // The draw below takes `% 20`, which must match the number of words here.
    static const char* const kWords[] = {"the",   "drive", "sector", "folder", "recovered", "photo", "of",
                                         "a",     "file",  "scan",   "lost",   "partition", "and",   "to",
                                         "saved", "card",  "table",  "entry",  "cluster",   "byte"};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) {
        s += kWords[rng() % 20];
        // About one word in nine is followed by ".\r\n" instead of a space.
        s += rng() % 9 == 0 ? ".\r\n" : " ";
    }
    // The text is cut to exactly n bytes, which may split the last word.
    s.resize(n);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Gives the bytes in pieces of at most `piece` bytes; fails (-1) once
// `failAt` bytes were given.
class MemorySource : public DeflateSource {
public:
    // With the SIZE_MAX defaults, each Read hands over everything left and never fails.
    explicit MemorySource(std::vector<uint8_t> bytes, size_t piece = SIZE_MAX, size_t failAt = SIZE_MAX)
        : data(std::move(bytes)), m_piece(piece), m_failAt(failAt)
    {
    }
    long Read(uint8_t* buffer, size_t n) override
    {
        // Counts every call, including those that return 0 or -1.
        ++reads;
        if (m_pos >= m_failAt) return -1;
        // For example, with 10 bytes, piece 4 and failAt 6, the reads return 4, then 2, then -1
        // from then on. Without failAt they return 4, 4, 2, then 0 at the end.
        n = std::min({n, m_piece, data.size() - m_pos, m_failAt - m_pos});
        if (n) memcpy(buffer, data.data() + m_pos, n);
        m_pos += n;
        return static_cast<long>(n);
    }
    std::vector<uint8_t> data;
    int reads = 0;

private:
    size_t m_piece, m_failAt;
    size_t m_pos = 0;
};

class MemorySink : public DeflateSink {
public:
    bool Write(const uint8_t* p, size_t n) override
    {
        bytes.insert(bytes.end(), p, p + n);
        return true;
    }
    std::vector<uint8_t> bytes;
};

// The archive file in memory; its writes can be made to fail.
class MemoryOutput : public ZipOutput {
public:
    bool Write(const void* p, size_t n) override
    {
        // writesLeft 0 fails every write. A positive count lets that many writes succeed and then
        // fails, so 2 allows two writes and fails the third. A negative count is never
        // decremented, so every write succeeds.
        if (writesLeft == 0) return false;
        if (writesLeft > 0) --writesLeft;
        // Writing after a seek back overwrites bytes in place. Writing past the end grows the
        // buffer, and a gap left by seeking beyond the end is zero-filled by resize.
        if (bytes.size() < pos + n) bytes.resize(pos + n);
        if (n) memcpy(bytes.data() + pos, p, n);
        pos += n;
        return true;
    }
    bool Seek(uint64_t to) override
    {
        if (failSeeks) return false;
        // Only moves the position; the buffer grows on the next write.
        pos = static_cast<size_t>(to);
        return true;
    }
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    long writesLeft = -1;  // writes that succeed; -1 for all
    bool failSeeks = false;
};

// The fields the local and the central header both carry, read separately for each so that tests
// can compare the two copies.
struct Header {
    uint16_t flags = 0, method = 0, dosTime = 0, dosDate = 0;
    uint32_t crc = 0, compressedSize = 0, size = 0;
    std::string name;
    std::vector<uint8_t> extra;
};

struct Entry {
    Header central, local;
    uint16_t versionMadeBy = 0, versionNeeded = 0, localVersionNeeded = 0;
    // offset is where the entry's local header starts.
    uint32_t externalAttributes = 0, offset = 0;
    std::vector<uint8_t> data;  // the entry's bytes, inflated when deflated
    bool crcMatches = false;
};

struct Archive {
    std::string error;  // empty when the whole archive read back
    std::vector<Entry> entries;
};

// Assembles `bytes` bytes from `at` on, least significant first, so 50 4B 05 06 gives 0x06054B50.
// There is no bounds check; callers check sizes first.
inline uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

// The fields from the flags to the uncompressed size, which the local and
// the central header share from `at` on.
inline void ReadFields(const std::vector<uint8_t>& b, size_t at, Header* h)
{
    // Field offsets from `at`: flags 0, method 2, time 4, date 6, CRC 8, compressed size 12, size
    // 16. The central header starts them at +8, the local one at +6.
    h->flags = static_cast<uint16_t>(Le(b, at, 2));
    h->method = static_cast<uint16_t>(Le(b, at + 2, 2));
    h->dosTime = static_cast<uint16_t>(Le(b, at + 4, 2));
    h->dosDate = static_cast<uint16_t>(Le(b, at + 6, 2));
    h->crc = Le(b, at + 8, 4);
    h->compressedSize = Le(b, at + 12, 4);
    h->size = Le(b, at + 16, 4);
}

// Inflates a raw deflate stream that must end exactly after `size` bytes.
inline bool InflateRaw(const uint8_t* in, size_t size, std::vector<uint8_t>* out)
{
    z_stream z = {};
    // Negative window bits select raw deflate with no zlib header or trailer, which is how zip
    // stores entry data.
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(size);
    uint8_t buffer[65536];
    int r;
    do {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        r = inflate(&z, Z_NO_FLUSH);
        out->insert(out->end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (r == Z_OK);
    // Bytes left over after the end of the deflate stream also count as failure.
    bool ok = r == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return ok;
}

// Stops at the first problem, setting error and keeping the entries read so far. The end record
// must fill the last 22 bytes, so an archive comment is rejected.
inline Archive Read(const std::vector<uint8_t>& b)
{
    Archive a;
    // The comma expression sets the error and then returns the archive.
    if (b.size() < 22) return a.error = "too short", a;
    size_t end = b.size() - 22;
    if (Le(b, end, 4) != 0x06054B50) return a.error = "no end record at the end", a;
    uint32_t count = Le(b, end + 10, 2), dirSize = Le(b, end + 12, 4), dirOffset = Le(b, end + 16, 4);
    // The entry count on this disk must equal the total, and the archive comment length must be
    // zero.
    if (Le(b, end + 8, 2) != count || Le(b, end + 20, 2) != 0) return a.error = "bad end record", a;
    // The sum is widened to 64 bits so it cannot wrap. The directory must end exactly where the
    // end record begins.
    if (uint64_t(dirOffset) + dirSize != end) return a.error = "directory does not end at the end record", a;
    size_t p = dirOffset;
    for (uint32_t i = 0; i < count; ++i) {
        // 46 is the fixed size of a central header before its name, extra field and comment.
        if (p + 46 > end || Le(b, p, 4) != 0x02014B50) return a.error = "bad central header", a;
        Entry e;
        e.versionMadeBy = static_cast<uint16_t>(Le(b, p + 4, 2));
        e.versionNeeded = static_cast<uint16_t>(Le(b, p + 6, 2));
        ReadFields(b, p + 8, &e.central);
        size_t nameLen = Le(b, p + 28, 2), extraLen = Le(b, p + 30, 2), commentLen = Le(b, p + 32, 2);
        e.externalAttributes = Le(b, p + 38, 4);
        e.offset = Le(b, p + 42, 4);
        if (p + 46 + nameLen + extraLen + commentLen > end) return a.error = "central header too long", a;
        Header& c = e.central;
        c.name.assign(b.begin() + static_cast<long>(p + 46), b.begin() + static_cast<long>(p + 46 + nameLen));
        c.extra.assign(b.begin() + static_cast<long>(p + 46 + nameLen),
                       b.begin() + static_cast<long>(p + 46 + nameLen + extraLen));
        p += 46 + nameLen + extraLen + commentLen;

        size_t q = e.offset;
        // 30 is the fixed size of a local header. Each local header must lie wholly before the
        // directory.
        if (q + 30 > dirOffset || Le(b, q, 4) != 0x04034B50) return a.error = "bad local header", a;
        e.localVersionNeeded = static_cast<uint16_t>(Le(b, q + 4, 2));
        ReadFields(b, q + 6, &e.local);
        size_t lNameLen = Le(b, q + 26, 2), lExtraLen = Le(b, q + 28, 2);
        size_t data = q + 30 + lNameLen + lExtraLen;
        // Data bounds and decoding follow the central sizes and method; the local ones are only
        // recorded.
        if (data + c.compressedSize > dirOffset) return a.error = "entry data past the directory", a;
        Header& l = e.local;
        l.name.assign(b.begin() + static_cast<long>(q + 30), b.begin() + static_cast<long>(q + 30 + lNameLen));
        l.extra.assign(b.begin() + static_cast<long>(q + 30 + lNameLen), b.begin() + static_cast<long>(data));
        if (c.method == 8) {
            if (!InflateRaw(b.data() + data, c.compressedSize, &e.data)) return a.error = "inflate failed: " + c.name, a;
        } else if (c.method == 0) {
            e.data.assign(b.begin() + static_cast<long>(data), b.begin() + static_cast<long>(data + c.compressedSize));
        } else {
            return a.error = "unknown method", a;
        }
        uLong crc = crc32(0L, Z_NULL, 0);
        crc = crc32(crc, e.data.data(), static_cast<uInt>(e.data.size()));
        // The CRC and the length are checked against the central header, not the local one.
        e.crcMatches = crc == c.crc && e.data.size() == c.size;
        a.entries.push_back(std::move(e));
    }
    // After the last entry, p must land exactly on the end record, so the stated directory size
    // matches the headers.
    if (p != end) return a.error = "directory size mismatch", a;
    return a;
}

}  // namespace ziptest
