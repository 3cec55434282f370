// A deflate encoder (RFC 1951): a 32 KiB sliding window with hash chains,
// lazy matching (levels 4 to 8) or the fast variant (levels 1 to 3), and
// for every block the smallest of a stored, a static-tree or a
// dynamic-tree encoding. Plain C++ over a source and a sink.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

// The encoder's input: Read gives up to `n` bytes and returns how many it
// gave, 0 at the end of the data, a negative value when reading failed.
class DeflateSource {
public:
    virtual long Read(uint8_t* buffer, size_t n) = 0;

protected:
    ~DeflateSource() = default;
};

// The encoder's output; false stops the encoder.
class DeflateSink {
public:
    virtual bool Write(const uint8_t* bytes, size_t n) = 0;

protected:
    ~DeflateSink() = default;
};

class DeflateEncoder {
public:
    // Levels 1 to 8; any other level is recorded as "bad pack level".
    explicit DeflateEncoder(int level = 8);
    ~DeflateEncoder();
    DeflateEncoder(const DeflateEncoder&) = delete;
    DeflateEncoder& operator=(const DeflateEncoder&) = delete;

    // Compresses the whole source into one raw deflate stream, ending with a
    // final block and aligned to a byte. False when the source or the sink
    // failed, or when a consistency check recorded a text.
    bool Compress(DeflateSource& source, DeflateSink& sink);

    // The first consistency text of the last run (never shown to the user),
    // or null.
    const char* Error() const;

    uint64_t BytesIn() const;
    uint64_t BytesOut() const;

    // Blocks of the last run by kind.
    struct BlockCounts {
        unsigned stored = 0, fixed = 0, dynamic = 0;
    };
    BlockCounts Blocks() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};
