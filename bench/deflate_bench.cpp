// The zip writer's deflate encoder (level 8) beside zlib at level 6, in one
// run per file; ours is inflated back with zlib and must give the file.
//
//   deflate_bench FILE...
//
// Prints per file:
//   DEFLATE file=<name> bytes=<n> mbps=<ours> ratio=<ours> zlib6_mbps=<zlib> zlib6_ratio=<zlib>
// Speeds are megabytes (10^6) per second of the thread's processor time,
// each coder run again until it has used a second, so that other work on a
// shared machine counts little. Inputs of the figures in the report: a long
// text (the project's documents joined), a photo (`convert -size 3000x2000
// plasma:fractal -quality 90 photo.jpg`) and 64 MiB of zeros. The source is
// plain C++: besides the Windows build it builds on the host with
//   g++ -O2 -I. bench/deflate_bench.cpp report/zip/Crc32.cpp report/zip/Deflate.cpp -lz
#include "bench/CpuClock.h"
#include "report/zip/Deflate.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

class BufferSource : public DeflateSource {
public:
    explicit BufferSource(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    long Read(uint8_t* buffer, size_t n) override
    {
        if (n > m_bytes.size() - m_pos) n = m_bytes.size() - m_pos;
        if (n) memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        return static_cast<long>(n);
    }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_pos = 0;
};

class BufferSink : public DeflateSink {
public:
    bool Write(const uint8_t* bytes, size_t n) override
    {
        out.insert(out.end(), bytes, bytes + n);
        return true;
    }
    std::vector<uint8_t> out;
};

// Runs `code` until it has used a second of processor time; the seconds
// per run.
template <class Code>
double SecondsPerRun(Code code)
{
    int runs = 0;
    double start = ThreadCpuSeconds(), used = 0;
    do {
        code();
        ++runs;
        used = ThreadCpuSeconds() - start;
    } while (used < 1.0);
    return used / runs;
}

bool InflatesTo(const std::vector<uint8_t>& stream, const std::vector<uint8_t>& expected)
{
    z_stream z = {};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    std::vector<uint8_t> out(expected.size() + 1);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int r = inflate(&z, Z_FINISH);
    bool ok = r == Z_STREAM_END && z.total_out == expected.size() &&
              memcmp(out.data(), expected.data(), expected.size()) == 0;
    inflateEnd(&z);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: deflate_bench FILE...\n");
        return 2;
    }
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        size_t theirsSize = 0;
        bool compressed = true;
        std::vector<uint8_t> stream;
        double ours = SecondsPerRun([&] {
            BufferSource source(bytes);
            BufferSink sink;
            DeflateEncoder encoder(8);
            compressed = encoder.Compress(source, sink) && compressed;
            stream.swap(sink.out);
        });
        size_t oursSize = stream.size();
        bool back = compressed && InflatesTo(stream, bytes);
        std::vector<uint8_t> out;
        double theirs = SecondsPerRun([&] {
            z_stream z = {};
            deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
            out.resize(deflateBound(&z, static_cast<uLong>(bytes.size())));
            z.next_in = bytes.data();
            z.avail_in = static_cast<uInt>(bytes.size());
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, Z_FINISH);
            theirsSize = z.total_out;
            deflateEnd(&z);
        });
        const char* name = strrchr(argv[i], '/');
        name = name ? name + 1 : argv[i];
        double mb = static_cast<double>(bytes.size()) / 1e6;
        double n = bytes.empty() ? 1.0 : static_cast<double>(bytes.size());
        printf("DEFLATE file=%s bytes=%zu mbps=%.1f ratio=%.4f zlib6_mbps=%.1f zlib6_ratio=%.4f%s\n", name,
               bytes.size(), mb / ours, static_cast<double>(oursSize) / n, mb / theirs,
               static_cast<double>(theirsSize) / n, back ? "" : " INFLATE-MISMATCH");
        failures += back ? 0 : 1;
    }
    return failures ? 1 : 0;
}
