// The zip writer's deflate encoder (level 8) beside zlib at level 6, in one
// run per file; ours is inflated back with zlib and must give the file.
//
//   deflate_bench FILE...
//
// Prints per file, the speeds from the fastest of three runs:
//   DEFLATE file=<name> bytes=<n> mbps=<ours> ratio=<ours> zlib6_mbps=<zlib> zlib6_ratio=<zlib>
// The inputs of the figures in the report: a long text (the project's
// documents joined), a photo (`convert -size 3000x2000 plasma:fractal
// -quality 90 photo.jpg`) and 64 MiB of zeros (`head -c 64M /dev/zero`).
#include "report/zip/Deflate.h"

#include <zlib.h>

#include <chrono>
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
        memcpy(buffer, m_bytes.data() + m_pos, n);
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

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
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
        double ours = 1e30, theirs = 1e30;
        size_t oursSize = 0, theirsSize = 0;
        bool back = true;
        for (int run = 0; run < 3; ++run) {
            BufferSource source(bytes);
            BufferSink sink;
            DeflateEncoder encoder(8);
            auto start = std::chrono::steady_clock::now();
            bool ok = encoder.Compress(source, sink);
            ours = std::min(ours, Seconds(start));
            oursSize = sink.out.size();
            if (run == 0) back = ok && InflatesTo(sink.out, bytes);

            z_stream z = {};
            deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
            std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(bytes.size())));
            z.next_in = bytes.data();
            z.avail_in = static_cast<uInt>(bytes.size());
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            start = std::chrono::steady_clock::now();
            deflate(&z, Z_FINISH);
            theirs = std::min(theirs, Seconds(start));
            theirsSize = z.total_out;
            deflateEnd(&z);
        }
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
