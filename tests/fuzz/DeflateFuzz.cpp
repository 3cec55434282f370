// Bytes through the deflate encoder and back through zlib's inflate, then as
// the entries of a zip archive written to memory and read back. The first
// byte picks the level, the second the size of the source's reads and how
// the rest splits into entries.
#include "report/zip/Deflate.h"
#include "report/zip/ZipWriter.h"
#include "tests/common/ZipTestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int level = data[0] % 8 + 1;
    const size_t piece = 1 + static_cast<size_t>(data[1]) * 257;
    std::vector<uint8_t> input(data + 2, data + size);

    ziptest::MemorySource source(input, piece);
    ziptest::MemorySink sink;
    DeflateEncoder encoder(level);
    if (!encoder.Compress(source, sink) || encoder.Error()) abort();
    std::vector<uint8_t> back;
    if (!ziptest::InflateRaw(sink.bytes.data(), sink.bytes.size(), &back) || back != input) abort();

    // Up to three entries; a name ending in ".gz" is stored.
    static const char* const kNames[] = {"a.txt", "logs/b.gz", "c"};
    const size_t entries = 1 + data[1] % 3;
    ziptest::MemoryOutput out;
    ZipWriter zip(&out);
    std::vector<std::vector<uint8_t>> parts;
    for (size_t i = 0; i < entries; ++i) {
        size_t from = input.size() * i / entries, to = input.size() * (i + 1) / entries;
        parts.emplace_back(input.begin() + static_cast<long>(from), input.begin() + static_cast<long>(to));
        ziptest::MemorySource part(parts.back(), piece);
        ZipEntryInfo info;
        info.size = parts.back().size();
        if (zip.Add(kNames[i], info, part) != kZipOk) abort();
    }
    if (zip.Close() != kZipOk) abort();
    ziptest::Archive archive = ziptest::Read(out.bytes);
    if (!archive.error.empty() || archive.entries.size() != entries) abort();
    for (size_t i = 0; i < entries; ++i) {
        const ziptest::Entry& e = archive.entries[i];
        const ziptest::Header &c = e.central, &l = e.local;
        if (c.name != kNames[i] || e.data != parts[i] || !e.crcMatches) abort();
        if (c.flags != l.flags || c.method != l.method || c.crc != l.crc || c.compressedSize != l.compressedSize ||
            c.size != l.size || c.name != l.name)
            abort();
    }
    return 0;
}
