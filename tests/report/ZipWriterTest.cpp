// The zip writer's core over an output in memory: the records read back by
// a reader of our own with zlib, the method by name, times, attributes and
// the executable test, the refusals, the failures after a header, and the
// 32-bit limits.
#include <gtest/gtest.h>

#include "report/zip/ZipWriter.h"
#include "tests/common/ZipTestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ziptest::MemoryOutput;
using ziptest::MemorySource;

// The numbered CRLF lines repeat until there are n bytes and are then cut at exactly n, so the
// last line may be partial. The repetition compresses well.
std::vector<uint8_t> TextBytes(size_t n)
{
    std::string s;
    for (int i = 0; s.size() < n; ++i) s += "Crash test line " + std::to_string(i) + "\r\n";
    s.resize(n);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The times are fixed so that headers can be compared byte for byte: a DOS stamp of 2024-05-06
// 13:14:15, and Unix times one second apart. The default attributes are those of a plain writable
// file.
ZipEntryInfo InfoFor(uint64_t size, uint32_t attributes = 0x81800020u)
{
    ZipEntryInfo info;
    info.size = size;
    ZipDosDateTime({2024, 5, 6, 13, 14, 15}, &info.dosDate, &info.dosTime);
    info.modified = 1715001255;
    info.accessed = 1715001256;
    info.created = 1715001257;
    info.externalAttributes = attributes;
    return info;
}

// The source's own size is used unless an info is given, which lets a test announce a size that
// differs from the data.
uint32_t Add(ZipWriter& zip, const std::string& name, MemorySource& source, const ZipEntryInfo* info = nullptr)
{
    return zip.Add(name, info ? *info : InfoFor(source.data.size()), source);
}

TEST(ZipWriter, EntriesReadBackWithTheirHeaders)
{
    // Random bytes followed by 200000 zeros, so part of the data is incompressible and part is
    // very compressible.
    std::vector<uint8_t> dump = ziptest::RandomBytes(70000, 1);
    dump.insert(dump.end(), 200000, 0);
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        uint16_t method;
    } cases[] = {
        {"rivaziz.log", TextBytes(50000), 8},
        {"kexodump0.dmp", dump, 8},
        {"empty.txt", {}, 8},
        {"backup.ZIP", ziptest::RandomBytes(5000, 2), 0},
        {"data.tgz", TextBytes(3000), 0},
        {"archive.zip.txt", TextBytes(3000), 8},
        {"logs/run.log", TextBytes(100), 8},
    };
    MemoryOutput out;
    ZipWriter zip(&out);
    for (const Case& c : cases) {
        MemorySource source(c.bytes);
        ASSERT_EQ(kZipOk, Add(zip, c.name, source)) << c.name;
    }
    ASSERT_EQ(kZipOk, zip.Close());
    // BytesWritten has to match the whole output, central directory and end record included.
    EXPECT_EQ(out.bytes.size(), zip.BytesWritten());

    ziptest::Archive archive = ziptest::Read(out.bytes);
    ASSERT_EQ("", archive.error);
    ASSERT_EQ(std::size(cases), archive.entries.size());
    uint32_t lastOffset = 0;
    for (size_t i = 0; i < archive.entries.size(); ++i) {
        const Case& c = cases[i];
        const ziptest::Entry& e = archive.entries[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, e.central.name);
        EXPECT_TRUE(e.data == c.bytes);
        EXPECT_TRUE(e.crcMatches);
        EXPECT_EQ(c.method, e.central.method);
        EXPECT_EQ(c.method == 8 ? 2 : 0, e.central.flags) << "no data descriptor, maximum compression";
        if (c.method == 0) {
            EXPECT_EQ(c.bytes.size(), e.central.compressedSize);
        }
        // The local header was completed with the final CRC and sizes.
        EXPECT_EQ(e.central.flags, e.local.flags);
        EXPECT_EQ(e.central.method, e.local.method);
        EXPECT_EQ(e.central.dosTime, e.local.dosTime);
        EXPECT_EQ(e.central.dosDate, e.local.dosDate);
        EXPECT_EQ(e.central.crc, e.local.crc);
        EXPECT_EQ(e.central.compressedSize, e.local.compressedSize);
        EXPECT_EQ(e.central.size, e.local.size);
        EXPECT_EQ(e.central.name, e.local.name);
        EXPECT_EQ(0x0B17, e.versionMadeBy);
        EXPECT_EQ(20, e.versionNeeded);
        EXPECT_EQ(20, e.localVersionNeeded);
        EXPECT_EQ(0x81800020u, e.externalAttributes);
        // DOS dates pack year minus 1980 into bits 9..15, the month into 5..8 and the day into
        // 0..4. Times pack the hour into 11..15, minutes into 5..10 and seconds halved into 0..4,
        // so 15 seconds becomes 7.
        EXPECT_EQ(((2024u - 1980u) << 9) | (5u << 5) | 6u, e.central.dosDate) << "6 May 2024";
        EXPECT_EQ((13u << 11) | (14u << 5) | 7u, e.central.dosTime);
        // Extended timestamps: three times in the local header, the
        // modification time in the central one.
        ZipEntryInfo info = InfoFor(0);
        // Each extra field starts with the tag bytes 0x55 0x54, a 16-bit length and a flag byte of
        // 7. The local length 13 is one flag byte plus three 4-byte times; the central length 5 is
        // the flag plus one time.
        std::vector<uint8_t> local = {0x55, 0x54, 13, 0, 7}, central = {0x55, 0x54, 5, 0, 7};
        for (uint32_t t : {info.modified, info.accessed, info.created})
            for (int k = 0; k < 4; ++k) local.push_back(static_cast<uint8_t>(t >> (8 * k)));
        for (int k = 0; k < 4; ++k) central.push_back(static_cast<uint8_t>(info.modified >> (8 * k)));
        EXPECT_EQ(local, e.local.extra);
        EXPECT_EQ(central, e.central.extra);
        // Offsets must strictly grow, so entries are laid down in the order they were added.
        if (i) {
            EXPECT_GT(e.offset, lastOffset);
        }
        lastOffset = e.offset;
    }
    // An empty file: a final empty static block of two bytes, CRC 0.
    EXPECT_EQ(2u, archive.entries[2].central.compressedSize);
    EXPECT_EQ(0u, archive.entries[2].central.crc);
}

TEST(ZipWriter, AlreadyCompressedNamesAreStored)
{
    struct Case {
        const char* name;
        bool stored;
    } cases[] = {{"backup.ZIP", true},  {"data.tgz", true},       {"a.Z", true},         {"a.z", true},
                 {"x.gz", true},        {"x.lzh", true},          {"x.arj", true},       {"x.arc", true},
                 {"x.zoo", true},       {".zip", true},           {"archive.zip.txt", false},
                 {"zip", false},        {"dir.zip/file", false},  {"name.", false},      {"x.tar", false}};
    // Only the final extension decides, and case does not matter, so .Z and .z are both stored, as
    // is the bare name ".zip". "zip", "name.", a file inside a .zip folder and .tar are deflated.
    for (const Case& c : cases) EXPECT_EQ(c.stored, ZipStoresByName(c.name)) << c.name;
}

TEST(ZipWriter, DatesAreClampedNotWrapped)
{
    struct Case {
        ZipCalendarTime local;
        unsigned dosDate, dosTime;
        ZipCalendarTime unix;
    } cases[] = {
        {{2024, 5, 6, 13, 14, 15}, (44u << 9) | (5 << 5) | 6, (13u << 11) | (14 << 5) | 7, {2024, 5, 6, 13, 14, 15}},
        {{1965, 3, 4, 5, 6, 7}, (0u << 9) | (1 << 5) | 1, 0, {1970, 1, 1, 5, 6, 7}},
        {{1979, 12, 31, 23, 59, 59}, (1 << 5) | 1, 0, {1979, 12, 31, 23, 59, 59}},
        {{1980, 1, 1, 0, 0, 0}, (1 << 5) | 1, 0, {1980, 1, 1, 0, 0, 0}},
        {{2040, 2, 29, 10, 11, 12}, (60u << 9) | (2 << 5) | 29, (10u << 11) | (11 << 5) | 6, {2037, 12, 31, 10, 11, 12}},
        {{2107, 12, 31, 23, 59, 58}, (127u << 9) | (12 << 5) | 31, (23u << 11) | (59 << 5) | 29, {2037, 12, 31, 23, 59, 58}},
        {{2200, 1, 1, 0, 0, 0}, (127u << 9) | (12 << 5) | 31, (23u << 11) | (59 << 5) | 29, {2037, 12, 31, 0, 0, 0}},
    };
    // DOS dates clamp below to 1980-01-01 00:00:00 and above to 2107-12-31 23:59:58. The Unix date
    // clamps only its date part, to 1970-01-01 through 2037-12-31, and keeps the time of day, so
    // 1965 at 05:06:07 gives 1970-01-01 05:06:07 and 1979 stays as it is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local.year);
        uint16_t date = 0, time = 0;
        ZipDosDateTime(c.local, &date, &time);
        EXPECT_EQ(c.dosDate, date);
        EXPECT_EQ(c.dosTime, time);
        ZipCalendarTime u = ZipClampUnixDate(c.local);
        EXPECT_EQ(c.unix.year, u.year);
        EXPECT_EQ(c.unix.month, u.month);
        EXPECT_EQ(c.unix.day, u.day);
        EXPECT_EQ(c.unix.hour, u.hour);
        EXPECT_EQ(c.unix.minute, u.minute);
        EXPECT_EQ(c.unix.second, u.second);
    }
}

class MemoryFile : public ZipRandomReader {
public:
    // The offset of every read is recorded so a test can see where the check looked.
    bool ReadAt(uint64_t offset, void* buffer, size_t n) override
    {
        reads.push_back(offset);
        // Comparing size minus offset with n, rather than offset plus n with size, keeps a huge n
        // from wrapping. A read past the end fails rather than coming back short.
        if (offset > bytes.size() || bytes.size() - offset < n) return false;
        memcpy(buffer, bytes.data() + offset, n);
        return true;
    }
    std::vector<uint8_t> bytes;
    std::vector<uint64_t> reads;
};

TEST(ZipWriter, AttributesAndTheExecutableTest)
{
    // Writable files get 0x8180 in the high half, read-only files lose owner write (0x8100),
    // executables add owner execute (0x81C0) and directories get 0x4180. Only DOS bits within 0x37
    // pass, so 0x80 and 0x100 disappear.
    EXPECT_EQ(0x81800020u, ZipExternalAttributes(0x20, false));
    EXPECT_EQ(0x81000021u, ZipExternalAttributes(0x21, false)) << "read-only";
    EXPECT_EQ(0x81C00020u, ZipExternalAttributes(0x20, true)) << "executable";
    EXPECT_EQ(0x41800010u, ZipExternalAttributes(0x10, false)) << "directory";
    EXPECT_EQ(0x81800026u, ZipExternalAttributes(0x26 | 0x80 | 0x100, false)) << "other bits masked";

    // Builds an "MZ" image with the new-header offset stored little-endian at byte 60 and the
    // 32-bit mark at that offset. The mark is left out when it would not fit inside size.
    auto image = [](uint32_t newHeader, uint32_t mark, size_t size) {
        MemoryFile f;
        f.bytes.assign(size, 0);
        f.bytes[0] = 'M';
        f.bytes[1] = 'Z';
        for (int i = 0; i < 4; ++i) f.bytes[60 + i] = static_cast<uint8_t>(newHeader >> (8 * i));
        if (newHeader + 4ull <= size)
            for (int i = 0; i < 4; ++i) f.bytes[newHeader + i] = static_cast<uint8_t>(mark >> (8 * i));
        return f;
    };
    struct Case {
        const char* what;
        uint32_t newHeader, mark;
        size_t size;
        bool executable;
    } cases[] = {
        {"PE", 128, 0x00004550, 512, true},
        {"NE", 128, 0x0000454E, 512, true},
        {"LE", 128, 0x0000454C, 512, true},
        {"MZ", 128, 0x00005A4D, 512, true},
        {"other mark", 128, 0x12345678, 512, false},
        {"header + 52 at the end", 128, 0x00004550, 180, false},
        {"header + 52 just inside", 128, 0x00004550, 181, true},
        // 0xFFFFFFF0 + 52 wraps in 32 bits; in 64 it is far past the end.
        {"offset that wraps", 0xFFFFFFF0u, 0x00004550, 512, false},
    };
    // The four listed marks count as executable. With the header at 128, a 180-byte file is
    // refused and a 181-byte one accepted, so the file must reach past the header plus 52. An
    // offset near 2^32 is refused rather than wrapping.
    for (const Case& c : cases) {
        MemoryFile f = image(c.newHeader, c.mark, c.size);
        EXPECT_EQ(c.executable, ZipLooksExecutable(f, f.bytes.size())) << c.what;
    }
    // Too short, not "MZ", and a file shorter than its announced size whose
    // reads fail.
    MemoryFile shortFile = image(128, 0x00004550, 512);
    // Only the announced size differs from the PE case, so an announced size of 40 is too small to
    // be treated as executable.
    EXPECT_FALSE(ZipLooksExecutable(shortFile, 40));
    MemoryFile text;
    text.bytes.assign(512, 'x');
    EXPECT_FALSE(ZipLooksExecutable(text, 512));
    MemoryFile truncated = image(128, 0x00004550, 64);
    // The first read fetches the DOS header, and the second goes to offset 128, which fails on 64
    // bytes. Exactly two reads show that the check stops there.
    EXPECT_FALSE(ZipLooksExecutable(truncated, 512));
    ASSERT_EQ(2u, truncated.reads.size());
    EXPECT_EQ(128u, truncated.reads[1]);
}

TEST(ZipWriter, RefusalsComeBeforeAnythingIsWritten)
{
    MemoryOutput out;
    ZipWriter zip(&out);
    MemorySource source(TextBytes(100));
    // Each refusal comes before the source is read or any byte is written. 0x100000000 is one past
    // what the 32-bit size fields hold.
    EXPECT_EQ(kZipBadArgument, Add(zip, "", source));
    EXPECT_EQ(kZipBadArgument, Add(zip, std::string(260, 'n'), source)) << "names hold at most 259 bytes";
    ZipEntryInfo huge = InfoFor(0x100000000ull);
    EXPECT_EQ(kZipWriteFailed, Add(zip, "huge.bin", source, &huge)) << "sizes are 32-bit fields";
    EXPECT_EQ(0, source.reads);
    EXPECT_TRUE(out.bytes.empty());

    MemorySource fits(TextBytes(100));
    EXPECT_EQ(kZipOk, Add(zip, std::string(259, 'n'), fits));
    ASSERT_EQ(kZipOk, zip.Close());
    ziptest::Archive archive = ziptest::Read(out.bytes);
    ASSERT_EQ("", archive.error);
    ASSERT_EQ(1u, archive.entries.size());
    EXPECT_EQ(259u, archive.entries[0].central.name.size());

    // A writer without an output answers kZipBusy to both adding and closing.
    ZipWriter noOutput(nullptr);
    EXPECT_EQ(kZipBusy, Add(noOutput, "a.txt", fits));
    EXPECT_EQ(kZipBusy, noOutput.Close());
}

TEST(ZipWriter, ASourceThatFailsLeavesTheArchiveUsable)
{
    MemoryOutput out;
    ZipWriter zip(&out);
    MemorySource first(TextBytes(1000));
    ASSERT_EQ(kZipOk, Add(zip, "first.txt", first));
    for (const char* name : {"broken.txt", "broken.zip"}) {
        // The reading of this source fails partway, after its local header is out. The archive
        // read back holds only first.txt and last.txt, so each failed entry, deflated .txt and
        // stored .zip alike, leaves no record behind.
        MemorySource broken(ziptest::RandomBytes(100000, 3), SIZE_MAX, 40000);
        EXPECT_EQ(kZipWriteFailed, Add(zip, name, broken)) << name;
    }
    MemorySource last(TextBytes(2000));
    EXPECT_EQ(kZipOk, Add(zip, "last.txt", last));
    ASSERT_EQ(kZipOk, zip.Close());

    ziptest::Archive archive = ziptest::Read(out.bytes);
    ASSERT_EQ("", archive.error);
    ASSERT_EQ(2u, archive.entries.size());
    EXPECT_EQ("first.txt", archive.entries[0].central.name);
    EXPECT_EQ("last.txt", archive.entries[1].central.name);
    EXPECT_TRUE(archive.entries[1].data == last.data);
}

TEST(ZipWriter, OutputErrorsStickAndCloseWritesOnce)
{
    // The output refuses the data of the second entry.
    MemoryOutput out;
    ZipWriter zip(&out);
    MemorySource first(TextBytes(1000));
    ASSERT_EQ(kZipOk, Add(zip, "first.txt", first));
    out.writesLeft = 1;  // the local header only
    MemorySource second(TextBytes(1000));
    EXPECT_EQ(kZipWriteFailed, Add(zip, "second.txt", second));
    MemorySource third(TextBytes(10));
    // After an output failure the writer stays in error, and later adds return kZipHasError
    // without reading their source.
    EXPECT_EQ(kZipHasError, Add(zip, "third.txt", third));
    EXPECT_EQ(0, third.reads);

    MemoryOutput seekOut;
    ZipWriter seekZip(&seekOut);
    // A failing seek, which is needed to complete the local header, gives kZipSeekFailed and is
    // just as lasting.
    seekOut.failSeeks = true;
    MemorySource data(TextBytes(100));
    EXPECT_EQ(kZipSeekFailed, Add(seekZip, "a.txt", data));
    EXPECT_EQ(kZipHasError, Add(seekZip, "b.txt", data));

    // Closing twice writes the directory once; adding after it is refused.
    MemoryOutput closed;
    ZipWriter closing(&closed);
    MemorySource one(TextBytes(100));
    ASSERT_EQ(kZipOk, Add(closing, "one.txt", one));
    ASSERT_EQ(kZipOk, closing.Close());
    std::vector<uint8_t> once = closed.bytes;
    EXPECT_EQ(kZipOk, closing.Close());
    EXPECT_EQ(once, closed.bytes);
    MemorySource late(TextBytes(100));
    EXPECT_EQ(kZipClosed, Add(closing, "late.txt", late));
    // The refused add also leaves the bytes untouched, and the result still reads as a valid
    // archive.
    EXPECT_EQ(once, closed.bytes);
    EXPECT_EQ("", ziptest::Read(closed.bytes).error);
}

// Counts what is written and keeps nothing: an archive of more than 4 GiB.
class CountingOutput : public ZipOutput {
public:
    // pos follows the seeks back to headers, while end keeps the furthest position reached, which
    // is the archive's size without storing any data.
    bool Write(const void*, size_t n) override
    {
        pos += n;
        end = std::max(end, pos);
        return true;
    }
    bool Seek(uint64_t to) override
    {
        pos = to;
        return true;
    }
    uint64_t pos = 0, end = 0;
};

class ZeroSource : public DeflateSource {
public:
    explicit ZeroSource(uint64_t n) : left(n) {}
    // Each call returns zeros, at most left of them, and returns 0 once left is used up.
    long Read(uint8_t* buffer, size_t n) override
    {
        n = static_cast<size_t>(std::min<uint64_t>(n, left));
        memset(buffer, 0, n);
        left -= n;
        return static_cast<long>(n);
    }
    uint64_t left;
};

TEST(ZipWriter, NothingPassesFourGiB)
{
    CountingOutput out;
    ZipWriter zip(&out);
    // A stored entry that ends just below 4 GiB.
    const uint64_t big = 0xFFFFFF00ull;
    ZeroSource bigSource(big);
    ZipEntryInfo bigInfo = InfoFor(static_cast<size_t>(big));
    ASSERT_EQ(kZipOk, zip.Add("big.zip", bigInfo, bigSource));
    uint64_t afterBig = zip.BytesWritten();
    ASSERT_LT(afterBig, 0x100000000ull);

    // The next header still starts below 4 GiB but its data ends past it.
    MemorySource noise(ziptest::RandomBytes(1000, 4));
    EXPECT_EQ(kZipWriteFailed, Add(zip, "noise.bin", noise));
    // Now even the header would start past it: nothing more is written.
    uint64_t written = out.end;
    MemorySource more(TextBytes(10));
    // The writer refuses before reading the source, and an unchanged out.end shows that not even a
    // header was written.
    EXPECT_EQ(kZipWriteFailed, Add(zip, "more.txt", more));
    EXPECT_EQ(0, more.reads);
    EXPECT_EQ(written, out.end);
    // The directory cannot start past 4 GiB: no end record.
    EXPECT_EQ(kZipWriteFailed, zip.Close());
}

}  // namespace
