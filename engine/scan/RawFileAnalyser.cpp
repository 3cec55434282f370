/*
 * Orders signature entries for lookup, and builds entries that hold their own copy of the caller's
 * pattern bytes.
 */
#include "engine/scan/RawFileAnalyser.h"

bool SignatureEntryLess(const SignatureEntry& a, const SignatureEntry& b)
{
    const uint16_t ka = a.Key(), kb = b.Key();
    if (ka != kb) return ka < kb;
    // A longer pattern sorts first, so for one key the more specific pattern is asked before a
    // shorter one.
    if (a.pattern.size() != b.pattern.size()) return a.pattern.size() > b.pattern.size();
    return a.rank < b.rank;
}

void AddSignature(std::vector<SignatureEntry>& list, IRawFileAnalyser* analyser, const void* bytes,
                  size_t length, int32_t offset, int32_t rank)
{
    SignatureEntry e;
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    e.pattern.assign(b, b + length);
    e.analyser = analyser;
    e.offset = offset;
    e.rank = rank;
    list.push_back(std::move(e));
}
