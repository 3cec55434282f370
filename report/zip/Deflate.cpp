#include "report/zip/Deflate.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// ---- window and matching ----------------------------------------------------

constexpr unsigned kWSize = 0x8000;  // history kept behind the current position
constexpr unsigned kWMask = kWSize - 1;
constexpr unsigned kWindowSize = 2 * kWSize;
constexpr unsigned kMinMatch = 3;
constexpr unsigned kMaxMatch = 258;
constexpr unsigned kMinLookahead = kMaxMatch + kMinMatch + 1;  // 262
constexpr unsigned kMaxDist = kWSize - kMinLookahead;          // 32506
constexpr unsigned kSlideAt = kWSize + kMaxDist;               // 65274
constexpr unsigned kTooFar = 4096;  // a 3-byte match farther back is not worth it
// Zeroed bytes after the window: the match compare reads whole words up to
// 264 bytes past the current position.
constexpr unsigned kSlack = kMaxMatch + 8;
constexpr unsigned kHashBits = 15;
constexpr unsigned kHashSize = 1u << kHashBits;
constexpr unsigned kHashMask = kHashSize - 1;
constexpr unsigned kHashShift = (kHashBits + kMinMatch - 1) / kMinMatch;  // 5
constexpr unsigned kNil = 0;  // position 0 stands for "no string"

struct LevelParams {
    unsigned good, lazy, nice, chain;
};

const LevelParams kLevels[9] = {
    {0, 0, 0, 0},       {4, 4, 8, 4},     {4, 5, 16, 8},     {4, 6, 32, 32},     {4, 4, 16, 16},
    {8, 16, 32, 32},    {8, 16, 128, 128}, {8, 32, 128, 256}, {32, 128, 258, 1024},
};

// ---- blocks and trees -------------------------------------------------------

constexpr unsigned kSymbolBuffer = 0x8000;  // a block ends after 32767 symbols
constexpr int kMaxBits = 15;
constexpr int kMaxBlBits = 7;
constexpr int kLengthCodes = 29;
constexpr int kEndBlock = 256;
constexpr int kLCodes = 256 + 1 + kLengthCodes;  // 286
constexpr int kStaticLCodes = kLCodes + 2;       // 288 in the static tree
constexpr int kDCodes = 30;
constexpr int kBlCodes = 19;
constexpr int kRep3To6 = 16;
constexpr int kRepZero3To10 = 17;
constexpr int kRepZero11To138 = 18;
constexpr int kStoredBlock = 0, kStaticBlock = 1, kDynamicBlock = 2;

const uint8_t kExtraLBits[kLengthCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint8_t kExtraDBits[kDCodes] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
const uint8_t kExtraBlBits[kBlCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
// The order in which the bit-length code lengths are sent.
const uint8_t kBlOrder[kBlCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

uint16_t ReverseBits(unsigned code, int length)
{
    unsigned result = 0;
    for (int i = 0; i < length; ++i) {
        result = (result << 1) | (code & 1);
        code >>= 1;
    }
    return static_cast<uint16_t>(result);
}

// Canonical codes from the code lengths; false when the lengths do not
// fill the code space exactly.
bool AssignCodes(const uint8_t* lens, int maxCode, const unsigned* countOfLength, uint16_t* codes)
{
    unsigned next[kMaxBits + 1] = {};
    unsigned code = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
        code = (code + countOfLength[bits - 1]) << 1;
        next[bits] = code;
    }
    bool consistent = code + countOfLength[kMaxBits] - 1 == (1u << kMaxBits) - 1;
    for (int n = 0; n <= maxCode; ++n)
        if (lens[n]) codes[n] = ReverseBits(next[lens[n]]++, lens[n]);
    return consistent;
}

// The code tables shared by every encoder, built once.
struct CodeTables {
    uint8_t lengthCode[256] = {};  // match length - 3 -> length code 0..28
    uint8_t distCode[512] = {};    // distance - 1 -> distance code (see DistCode)
    int baseLength[kLengthCodes] = {};
    int baseDist[kDCodes] = {};
    uint8_t staticLLen[kStaticLCodes] = {};
    uint16_t staticLCode[kStaticLCodes] = {};
    uint8_t staticDLen[kDCodes] = {};
    uint16_t staticDCode[kDCodes] = {};
    const char* error = nullptr;

    void Check(bool ok, const char* text)
    {
        if (!ok && !error) error = text;
    }

    CodeTables()
    {
        int length = 0, code = 0;
        for (code = 0; code < kLengthCodes - 1; ++code) {
            baseLength[code] = length;
            for (int n = 0; n < (1 << kExtraLBits[code]); ++n) lengthCode[length++] = static_cast<uint8_t>(code);
        }
        Check(length == 256, "ct_init: length != 256");
        // Length 258 has a code of its own; it overwrites the last entry.
        lengthCode[255] = static_cast<uint8_t>(code);
        baseLength[code] = 255;

        int dist = 0;
        for (code = 0; code < 16; ++code) {
            baseDist[code] = dist;
            for (int n = 0; n < (1 << kExtraDBits[code]); ++n) distCode[dist++] = static_cast<uint8_t>(code);
        }
        Check(dist == 256, "ct_init: dist != 256");
        dist >>= 7;
        for (; code < kDCodes; ++code) {
            baseDist[code] = dist << 7;
            for (int n = 0; n < (1 << (kExtraDBits[code] - 7)); ++n)
                distCode[256 + dist++] = static_cast<uint8_t>(code);
        }
        Check(dist == 256, "ct_init: 256+dist != 512");

        unsigned count[kMaxBits + 1] = {};
        for (int n = 0; n < kStaticLCodes; ++n) {
            staticLLen[n] = n < 144 ? 8 : n < 256 ? 9 : n < 280 ? 7 : 8;
            ++count[staticLLen[n]];
        }
        Check(AssignCodes(staticLLen, kStaticLCodes - 1, count, staticLCode), "inconsistent bit counts");
        for (int n = 0; n < kDCodes; ++n) {
            staticDLen[n] = 5;
            staticDCode[n] = ReverseBits(static_cast<unsigned>(n), 5);
        }
    }

    int DistCode(unsigned distMinusOne) const
    {
        return distMinusOne < 256 ? distCode[distMinusOne] : distCode[256 + (distMinusOne >> 7)];
    }
};

const CodeTables& Tables()
{
    static const CodeTables tables;
    return tables;
}

// One Huffman tree: frequencies in, lengths and codes out.
template <int Elems>
struct Tree {
    uint32_t freq[Elems] = {};
    uint8_t len[Elems] = {};
    uint16_t code[Elems] = {};
    int maxCode = -1;  // largest code with a nonzero length
};

// Builds lengths of at most `maxLength` bits and the codes for the used
// symbols. A tree gets at least two codes (unused symbols are added), as
// a decoder expects. False when the lengths came out inconsistent.
template <int Elems>
bool BuildTree(Tree<Elems>& t, int maxLength)
{
    constexpr int kNodes = 2 * Elems + 1;
    uint32_t f[kNodes];
    uint8_t depth[kNodes];
    int parent[kNodes];
    int heap[kNodes];
    int heapLen = 0;
    std::fill(t.len, t.len + Elems, 0);
    t.maxCode = -1;
    for (int n = 0; n < Elems; ++n) {
        if (t.freq[n]) {
            heap[heapLen++] = n;
            t.maxCode = n;
        }
        f[n] = t.freq[n];
        depth[n] = 0;
    }
    while (heapLen < 2) {
        int node = t.maxCode < 2 ? ++t.maxCode : 0;
        heap[heapLen++] = node;
        f[node] = 1;  // only for the shape of the tree; it is never sent
    }
    // Among equal frequencies the shallower node counts as smaller.
    auto greater = [&](int a, int b) { return f[a] > f[b] || (f[a] == f[b] && depth[a] > depth[b]); };
    std::make_heap(heap, heap + heapLen, greater);

    // Nodes in the order they leave the heap; the last is the root.
    int order[kNodes];
    int orderLen = 0;
    int next = Elems;
    while (heapLen > 1) {
        std::pop_heap(heap, heap + heapLen--, greater);
        int a = heap[heapLen];
        std::pop_heap(heap, heap + heapLen--, greater);
        int b = heap[heapLen];
        order[orderLen++] = a;
        order[orderLen++] = b;
        f[next] = f[a] + f[b];
        depth[next] = static_cast<uint8_t>(std::max(depth[a], depth[b]) + 1);
        parent[a] = parent[b] = next;
        heap[heapLen++] = next;
        std::push_heap(heap, heap + heapLen, greater);
        ++next;
    }
    int root = heap[0];

    // Depths from the root down; leaves deeper than allowed are cut to the
    // limit and the counts are then repaired until they fill the code space.
    int nodeLen[kNodes];
    nodeLen[root] = 0;
    unsigned count[kMaxBits + 1] = {};
    bool overflow = false;
    for (int i = orderLen - 1; i >= 0; --i) {
        int n = order[i];
        nodeLen[n] = nodeLen[parent[n]] + 1;
        if (n < Elems) {
            int bits = nodeLen[n];
            if (bits > maxLength) {
                bits = maxLength;
                overflow = true;
            }
            ++count[bits];
            t.len[n] = static_cast<uint8_t>(bits);
        }
    }
    if (overflow) {
        uint32_t total = 0;
        for (int bits = 1; bits <= maxLength; ++bits) total += count[bits] << (maxLength - bits);
        while (total > (1u << maxLength)) {
            --count[maxLength];
            for (int bits = maxLength - 1; bits > 0; --bits)
                if (count[bits]) {
                    --count[bits];
                    count[bits + 1] += 2;
                    break;
                }
            --total;
        }
        // The least frequent leaves (the first to leave the heap) take the
        // longest codes.
        int i = 0;
        for (int bits = maxLength; bits > 0; --bits)
            for (unsigned k = count[bits]; k > 0; ++i)
                if (order[i] < Elems) {
                    t.len[order[i]] = static_cast<uint8_t>(bits);
                    --k;
                }
    }
    return AssignCodes(t.len, t.maxCode, count, t.code);
}

// Walks code lengths as the run-length alphabet of the bit-length tree:
// `emit`(symbol, extra value, extra bits) for every symbol of the walk.
template <class Emit>
void WalkLengths(const uint8_t* lens, int maxCode, Emit emit)
{
    int prevLen = -1;
    int nextLen = lens[0];
    int count = 0;
    int maxCount = nextLen == 0 ? 138 : 7;
    int minCount = nextLen == 0 ? 3 : 4;
    for (int n = 0; n <= maxCode; ++n) {
        int curLen = nextLen;
        nextLen = n < maxCode ? lens[n + 1] : -1;
        if (++count < maxCount && curLen == nextLen) continue;
        if (count < minCount) {
            while (count--) emit(curLen, 0, 0);
        } else if (curLen != 0) {
            if (curLen != prevLen) {
                emit(curLen, 0, 0);
                --count;
            }
            emit(kRep3To6, count - 3, 2);
        } else if (count <= 10) {
            emit(kRepZero3To10, count - 3, 3);
        } else {
            emit(kRepZero11To138, count - 11, 7);
        }
        count = 0;
        prevLen = curLen;
        if (nextLen == 0) {
            maxCount = 138;
            minCount = 3;
        } else if (curLen == nextLen) {
            maxCount = 6;
            minCount = 3;
        } else {
            maxCount = 7;
            minCount = 4;
        }
    }
}

}  // namespace

struct DeflateEncoder::State {
    const CodeTables& tables = Tables();
    LevelParams params = kLevels[8];
    int level = 8;
    const char* error = nullptr;

    DeflateSource* source = nullptr;
    DeflateSink* sink = nullptr;
    bool readFailed = false;
    bool sinkFailed = false;
    bool eof = false;
    uint64_t bytesIn = 0;
    uint64_t bytesOut = 0;
    BlockCounts blocks;

    // Window, hash chains and the current position.
    std::vector<uint8_t> window = std::vector<uint8_t>(kWindowSize + kSlack);
    std::vector<uint16_t> prev = std::vector<uint16_t>(kWSize);
    std::vector<uint16_t> head = std::vector<uint16_t>(kHashSize);
    unsigned hash = 0;
    unsigned strStart = 0;
    unsigned lookahead = 0;
    unsigned matchStart = 0;
    unsigned prevLength = kMinMatch - 1;
    long long blockStart = 0;  // negative once the block's start slid out

    // Symbols of the current block: a literal byte or length - 3 and the
    // distance (0 for a literal).
    std::vector<uint8_t> litLen = std::vector<uint8_t>(kSymbolBuffer);
    std::vector<uint16_t> dists = std::vector<uint16_t>(kSymbolBuffer);
    unsigned symbols = 0;
    unsigned matches = 0;
    Tree<kLCodes> litTree;
    Tree<kDCodes> distTree;
    Tree<kBlCodes> blTree;

    // Output bits and the buffer that the sink takes when full.
    uint64_t bitBuf = 0;
    int bitCount = 0;
    uint64_t bitsSent = 0;
    uint8_t out[16384];
    size_t outLen = 0;

    void Check(bool ok, const char* text)
    {
        if (!ok && !error) error = text;
    }

    // ---- output ----

    void FlushOut()
    {
        if (outLen && !sinkFailed) {
            if (!sink->Write(out, outLen)) sinkFailed = true;
            bytesOut += outLen;
        }
        outLen = 0;
    }

    void PutByte(uint8_t b)
    {
        out[outLen++] = b;
        if (outLen == sizeof out) FlushOut();
    }

    void SendBits(unsigned value, int length)
    {
        bitBuf |= static_cast<uint64_t>(value) << bitCount;
        bitCount += length;
        bitsSent += static_cast<unsigned>(length);
        if (bitCount >= 32) {
            if (outLen + 4 <= sizeof out) {
                uint8_t* p = out + outLen;
                p[0] = static_cast<uint8_t>(bitBuf);
                p[1] = static_cast<uint8_t>(bitBuf >> 8);
                p[2] = static_cast<uint8_t>(bitBuf >> 16);
                p[3] = static_cast<uint8_t>(bitBuf >> 24);
                outLen += 4;
                if (outLen == sizeof out) FlushOut();
            } else {
                for (int i = 0; i < 4; ++i) PutByte(static_cast<uint8_t>(bitBuf >> (8 * i)));
            }
            bitBuf >>= 32;
            bitCount -= 32;
        }
    }

    // Writes the pending bits, the last byte padded with zeros.
    void AlignToByte()
    {
        while (bitCount > 0) {
            PutByte(static_cast<uint8_t>(bitBuf));
            bitBuf >>= 8;
            bitCount -= 8;
        }
        bitBuf = 0;
        bitCount = 0;
    }

    // ---- input ----

    void Slide()
    {
        memcpy(window.data(), window.data() + kWSize, kWSize);
        matchStart -= kWSize;
        strStart -= kWSize;
        blockStart -= kWSize;
        for (uint16_t& h : head) h = static_cast<uint16_t>(h >= kWSize ? h - kWSize : kNil);
        for (uint16_t& p : prev) p = static_cast<uint16_t>(p >= kWSize ? p - kWSize : kNil);
    }

    // Keeps at least kMinLookahead bytes ahead while the source has them;
    // slides the window when the position nears its end, at the end of the
    // data too.
    void FillWindow()
    {
        do {
            if (strStart >= kSlideAt) Slide();
            if (eof) return;
            unsigned more = kWindowSize - lookahead - strStart;
            Check(more >= 2, "more < 2");
            if (more == 0) return;
            long n = source->Read(window.data() + strStart + lookahead, more);
            if (n < 0) {
                readFailed = true;
                eof = true;
            } else if (n == 0) {
                eof = true;
            } else {
                unsigned got = static_cast<unsigned>(std::min<unsigned long>(static_cast<unsigned long>(n), more));
                lookahead += got;
                bytesIn += got;
            }
        } while (lookahead < kMinLookahead && !eof);
    }

    void UpdateHash(uint8_t c) { hash = ((hash << kHashShift) ^ c) & kHashMask; }

    // Enters the string at `pos` into its chain; returns the previous head.
    unsigned InsertString(unsigned pos)
    {
        UpdateHash(window[pos + kMinMatch - 1]);
        unsigned headPos = head[hash];
        prev[pos & kWMask] = static_cast<uint16_t>(headPos);
        head[hash] = static_cast<uint16_t>(pos);
        return headPos;
    }

    // Bytes that agree, up to 258, compared eight at a time: the lowest
    // differing bit of a little-endian word is its first differing byte.
    static unsigned MatchLength(const uint8_t* scan, const uint8_t* match)
    {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "words are read little-endian");
        unsigned len = 0;
        while (len < kMaxMatch - 2) {
            uint64_t a, b;
            memcpy(&a, scan + len, 8);
            memcpy(&b, match + len, 8);
            if (uint64_t diff = a ^ b) return len + static_cast<unsigned>(__builtin_ctzll(diff)) / 8;
            len += 8;
        }
        while (len < kMaxMatch && scan[len] == match[len]) ++len;
        return len;
    }

    static uint16_t Load16(const uint8_t* p)
    {
        uint16_t v;
        memcpy(&v, p, 2);
        return v;
    }

    // The longest match for the string at the current position along the
    // chain that starts at `curMatch`; sets matchStart when it beats
    // prevLength.
    unsigned LongestMatch(unsigned curMatch)
    {
        unsigned chain = params.chain;
        unsigned bestLen = prevLength;
        const unsigned niceMatch = params.nice;
        const unsigned limit = strStart > kMaxDist ? strStart - kMaxDist : kNil;
        if (prevLength >= params.good) chain >>= 2;
        Check(strStart <= kWindowSize - kMinLookahead, "insufficient lookahead");
        const uint8_t* win = window.data();
        const uint16_t* chains = prev.data();
        const uint8_t* scan = win + strStart;
        const uint16_t scanStart = Load16(scan);
        uint16_t scanEnd = Load16(scan + bestLen - 1);
        unsigned bestStart = matchStart;
        bool future = false;
        do {
            future |= curMatch >= strStart;
            const uint8_t* match = win + curMatch;
            // The last two bytes of the best length and the first two first:
            // most candidates fail there.
            if (Load16(match + bestLen - 1) != scanEnd || Load16(match) != scanStart) continue;
            unsigned len = MatchLength(scan, match);
            if (len > bestLen) {
                bestStart = curMatch;
                bestLen = len;
                if (len >= niceMatch) break;
                scanEnd = Load16(scan + bestLen - 1);
            }
        } while ((curMatch = chains[curMatch & kWMask]) > limit && --chain != 0);
        Check(!future, "no future");
        Check(strStart + bestLen <= kWindowSize + kSlack - 8, "wild scan");
        matchStart = bestStart;
        return bestLen;
    }

    // ---- symbols and blocks ----

    void StartBlock()
    {
        std::fill(litTree.freq, litTree.freq + kLCodes, 0);
        std::fill(distTree.freq, distTree.freq + kDCodes, 0);
        litTree.freq[kEndBlock] = 1;
        symbols = 0;
        matches = 0;
    }

    // Records a literal (dist 0) or a match (dist >= 1, lc = length - 3);
    // true when the block should end here.
    bool Tally(unsigned dist, unsigned lc)
    {
        litLen[symbols] = static_cast<uint8_t>(lc);
        dists[symbols] = static_cast<uint16_t>(dist);
        ++symbols;
        if (dist == 0) {
            ++litTree.freq[lc];
        } else {
            --dist;
            Check(dist < kMaxDist && lc <= kMaxMatch - kMinMatch && tables.DistCode(dist) < kDCodes,
                  "ct_tally: bad match");
            ++litTree.freq[tables.lengthCode[lc & 0xFF] + 257];
            ++distTree.freq[tables.DistCode(dist)];
            ++matches;
        }
        if (level > 2 && (symbols & 0xFFF) == 0) {
            // Ends a block early when few matches make it compress poorly.
            uint64_t outLength = static_cast<uint64_t>(symbols) * 8;
            uint64_t inLength = static_cast<uint64_t>(static_cast<long long>(strStart) - blockStart);
            for (int d = 0; d < kDCodes; ++d) outLength += distTree.freq[d] * (5u + kExtraDBits[d]);
            outLength >>= 3;
            if (matches < symbols / 2 && outLength < inLength / 2) return true;
        }
        return symbols == kSymbolBuffer - 1;
    }

    // Size in bits of the block's symbols with the given lengths.
    template <class LLen, class DLen>
    uint64_t SymbolBits(LLen llen, DLen dlen) const
    {
        uint64_t bits = 0;
        for (int n = 0; n < kLCodes; ++n) {
            if (!litTree.freq[n]) continue;
            unsigned extra = n > 256 ? kExtraLBits[n - 257] : 0;
            bits += static_cast<uint64_t>(litTree.freq[n]) * (llen(n) + extra);
        }
        for (int n = 0; n < kDCodes; ++n)
            if (distTree.freq[n]) bits += static_cast<uint64_t>(distTree.freq[n]) * (dlen(n) + kExtraDBits[n]);
        return bits;
    }

    void SendSymbols(const uint8_t* lLen, const uint16_t* lCode, const uint8_t* dLen, const uint16_t* dCode)
    {
        for (unsigned i = 0; i < symbols; ++i) {
            unsigned lc = litLen[i];
            unsigned dist = dists[i];
            if (dist == 0) {
                SendBits(lCode[lc], lLen[lc]);
                continue;
            }
            int code = tables.lengthCode[lc];
            Check(code < kLengthCodes, "invalid length");
            SendBits(lCode[code + 257], lLen[code + 257]);
            if (kExtraLBits[code]) SendBits(lc - static_cast<unsigned>(tables.baseLength[code]), kExtraLBits[code]);
            --dist;
            code = tables.DistCode(dist);
            Check(code < kDCodes, "bad d_code");
            SendBits(dCode[code], dLen[code]);
            if (kExtraDBits[code]) SendBits(dist - static_cast<unsigned>(tables.baseDist[code]), kExtraDBits[code]);
        }
        SendBits(lCode[kEndBlock], lLen[kEndBlock]);
    }

    void SendStored(const uint8_t* bytes, uint64_t length, bool last)
    {
        // A stored block holds at most 65535 bytes; longer ones go in pieces.
        do {
            unsigned piece = static_cast<unsigned>(std::min<uint64_t>(length, 0xFFFF));
            length -= piece;
            SendBits((kStoredBlock << 1) | (last && length == 0 ? 1 : 0), 3);
            AlignToByte();
            PutByte(static_cast<uint8_t>(piece));
            PutByte(static_cast<uint8_t>(piece >> 8));
            PutByte(static_cast<uint8_t>(~piece));
            PutByte(static_cast<uint8_t>(~piece >> 8));
            for (unsigned i = 0; i < piece; ++i) PutByte(bytes[i]);
            bytes += piece;
            ++blocks.stored;
        } while (length > 0);
    }

    // Ends the current block with the cheapest of the three encodings.
    void FlushBlock(bool last)
    {
        bool treesOk = BuildTree(litTree, kMaxBits);
        treesOk &= BuildTree(distTree, kMaxBits);

        // The bit-length tree over both trees' code lengths.
        std::fill(blTree.freq, blTree.freq + kBlCodes, 0);
        auto countSymbol = [this](int symbol, int, int) { ++blTree.freq[symbol]; };
        WalkLengths(litTree.len, litTree.maxCode, countSymbol);
        WalkLengths(distTree.len, distTree.maxCode, countSymbol);
        treesOk &= BuildTree(blTree, kMaxBlBits);
        Check(treesOk, "inconsistent bit counts");
        int maxBlIndex = kBlCodes - 1;
        while (maxBlIndex >= 3 && blTree.len[kBlOrder[maxBlIndex]] == 0) --maxBlIndex;

        uint64_t optLen = SymbolBits([this](int n) { return litTree.len[n]; }, [this](int n) { return distTree.len[n]; });
        for (int n = 0; n < kBlCodes; ++n)
            optLen += static_cast<uint64_t>(blTree.freq[n]) * (blTree.len[n] + kExtraBlBits[n]);
        optLen += 3u * static_cast<unsigned>(maxBlIndex + 1) + 5 + 5 + 4;
        uint64_t staticLen = SymbolBits([this](int n) { return tables.staticLLen[n]; },
                                        [this](int n) { return tables.staticDLen[n]; });

        uint64_t optLenB = (optLen + 3 + 7) >> 3;
        uint64_t staticLenB = (staticLen + 3 + 7) >> 3;
        if (staticLenB <= optLenB) optLenB = staticLenB;
        uint64_t storedLen = static_cast<uint64_t>(static_cast<long long>(strStart) - blockStart);

        uint64_t before = bitsSent;
        if (blockStart >= 0 && storedLen + 4 <= optLenB) {
            SendStored(window.data() + blockStart, storedLen, last);
        } else if (staticLenB == optLenB) {
            SendBits((kStaticBlock << 1) | (last ? 1 : 0), 3);
            SendSymbols(tables.staticLLen, tables.staticLCode, tables.staticDLen, tables.staticDCode);
            Check(bitsSent - before == staticLen + 3, "bad compressed size");
            ++blocks.fixed;
        } else {
            SendBits((kDynamicBlock << 1) | (last ? 1 : 0), 3);
            SendTrees(maxBlIndex + 1);
            SendSymbols(litTree.len, litTree.code, distTree.len, distTree.code);
            Check(bitsSent - before == optLen + 3, "bad compressed size");
            ++blocks.dynamic;
        }
        StartBlock();
        if (last) AlignToByte();
    }

    void SendTrees(int blCodes)
    {
        int lCodes = litTree.maxCode + 1, dCodes = distTree.maxCode + 1;
        Check(lCodes >= 257 && dCodes >= 1 && blCodes >= 4, "not enough codes");
        Check(lCodes <= kLCodes && dCodes <= kDCodes && blCodes <= kBlCodes, "too many codes");
        SendBits(static_cast<unsigned>(lCodes - 257), 5);
        SendBits(static_cast<unsigned>(dCodes - 1), 5);
        SendBits(static_cast<unsigned>(blCodes - 4), 4);
        for (int rank = 0; rank < blCodes; ++rank) SendBits(blTree.len[kBlOrder[rank]], 3);
        auto send = [this](int symbol, int extra, int extraBits) {
            Check(symbol != kRep3To6 || (extra >= 0 && extra <= 3), " 3_6?");
            SendBits(blTree.code[symbol], blTree.len[symbol]);
            if (extraBits) SendBits(static_cast<unsigned>(extra), extraBits);
        };
        WalkLengths(litTree.len, litTree.maxCode, send);
        WalkLengths(distTree.len, distTree.maxCode, send);
    }

    bool EndBlockHere(bool flush)
    {
        if (flush) {
            FlushBlock(false);
            blockStart = strStart;
        }
        return !sinkFailed;
    }

    // ---- the two match strategies ----

    // Levels 1 to 3: every match found is taken at once.
    void CompressFast()
    {
        while (lookahead != 0 && !sinkFailed) {
            unsigned hashHead = InsertString(strStart);
            unsigned matchLength = 0;
            if (hashHead != kNil && strStart - hashHead <= kMaxDist) {
                matchLength = LongestMatch(hashHead);
                if (matchLength > lookahead) matchLength = lookahead;
                if (matchLength == kMinMatch && strStart - matchStart > kTooFar) matchLength = 0;
            }
            bool flush;
            if (matchLength >= kMinMatch) {
                Check(matchLength <= kMaxMatch, "invalid length");
                flush = Tally(strStart - matchStart, matchLength - kMinMatch);
                lookahead -= matchLength;
                if (matchLength <= params.lazy && lookahead >= kMinMatch) {
                    // Every string inside the match goes into the chains.
                    while (--matchLength != 0) InsertString(++strStart);
                    ++strStart;
                } else {
                    strStart += matchLength;
                    hash = window[strStart];
                    UpdateHash(window[strStart + 1]);
                }
            } else {
                flush = Tally(0, window[strStart]);
                --lookahead;
                ++strStart;
            }
            if (!EndBlockHere(flush)) return;
            if (lookahead < kMinLookahead) FillWindow();
        }
        FlushBlock(true);
    }

    // Levels 4 to 8: a match is taken only when the match one byte later is
    // not longer.
    void CompressLazy()
    {
        unsigned matchLength = kMinMatch - 1;
        bool matchAvailable = false;
        while (lookahead != 0 && !sinkFailed) {
            unsigned hashHead = InsertString(strStart);
            prevLength = matchLength;
            unsigned prevMatch = matchStart;
            matchLength = kMinMatch - 1;
            if (hashHead != kNil && prevLength < params.lazy && strStart - hashHead <= kMaxDist) {
                matchLength = LongestMatch(hashHead);
                if (matchLength > lookahead) matchLength = lookahead;
                if (matchLength == kMinMatch && strStart - matchStart > kTooFar) matchLength = kMinMatch - 1;
            }
            if (prevLength >= kMinMatch && matchLength <= prevLength) {
                Check(prevLength <= kMaxMatch, "invalid length");
                bool flush = Tally(strStart - 1 - prevMatch, prevLength - kMinMatch);
                // The match began one byte back; its strings from here on go
                // into the chains.
                lookahead -= prevLength - 1;
                for (unsigned k = prevLength - 2; k != 0; --k) InsertString(++strStart);
                matchAvailable = false;
                matchLength = kMinMatch - 1;
                ++strStart;
                if (!EndBlockHere(flush)) return;
            } else if (matchAvailable) {
                // The byte before stays a literal; the block may end before
                // the current byte, which is still pending.
                bool flush = Tally(0, window[strStart - 1]);
                if (!EndBlockHere(flush)) return;
                ++strStart;
                --lookahead;
            } else {
                matchAvailable = true;
                ++strStart;
                --lookahead;
            }
            if (lookahead < kMinLookahead) FillWindow();
        }
        if (matchAvailable) Tally(0, window[strStart - 1]);
        FlushBlock(true);
    }

    void Run()
    {
        StartBlock();
        FillWindow();
        if (lookahead >= 2) {
            hash = window[0];
            UpdateHash(window[1]);
        }
        if (level <= 3)
            CompressFast();
        else
            CompressLazy();
        FlushOut();
    }
};

DeflateEncoder::DeflateEncoder(int level) : m_state(new State)
{
    State& s = *m_state;
    s.level = level;
    if (level >= 1 && level <= 8) s.params = kLevels[level];
}

DeflateEncoder::~DeflateEncoder() = default;

bool DeflateEncoder::Compress(DeflateSource& source, DeflateSink& sink)
{
    int level = m_state->level;
    m_state.reset(new State);
    State& s = *m_state;
    s.level = level;
    if (level >= 1 && level <= 8)
        s.params = kLevels[level];
    else
        s.Check(false, "bad pack level");
    s.Check(s.tables.error == nullptr, s.tables.error);
    s.source = &source;
    s.sink = &sink;
    s.Run();
    return !s.readFailed && !s.sinkFailed && s.error == nullptr;
}

const char* DeflateEncoder::Error() const { return m_state->error; }
uint64_t DeflateEncoder::BytesIn() const { return m_state->bytesIn; }
uint64_t DeflateEncoder::BytesOut() const { return m_state->bytesOut; }
DeflateEncoder::BlockCounts DeflateEncoder::Blocks() const { return m_state->blocks; }
