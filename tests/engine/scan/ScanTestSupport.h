// Helpers of the signature-search tests: a settings guard, a scriptable
// analyser, a device over bytes, and builders of small picture files.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/model/SearchSettings.h"
#include "engine/scan/AnalyserRegistry.h"
#include "engine/scan/IntelligentSearchController.h"
#include "engine/scan/RawSearchController.h"
#include "engine/scan/RawFileAnalyser.h"
#include "engine/scan/SignatureTable.h"
#include "tests/common/MemoryDevice.h"

// Restores the process-wide settings and empties the registry afterwards.
class SettingsGuard {
public:
    SettingsGuard() : saved(GetSearchSettings()) {}
    ~SettingsGuard()
    {
        GetSearchSettings() = saved;
        GetAnalyserRegistry().Clear();
    }

private:
    SearchSettings saved;
};

// Registers the table's patterns of one analyser class; Check accepts when
// the sector holds one of them at its offset and `accept` agrees.
class ScriptedAnalyser : public IRawFileAnalyser {
public:
    using CheckFn = std::function<int(const uint8_t*, CRawFileInfo*)>;
    using SizeFn = std::function<int(CRawFileInfo*, IStorageDev*)>;

    ScriptedAnalyser(AnalyserKind kind, int32_t id, std::vector<std::string>* log = nullptr)
        : IRawFileAnalyser(id), kind(kind), log(log)
    {
    }
    void RegisterSignatures(std::vector<SignatureEntry>& list) override
    {
        RegisterTableSignatures(list, this, kind);
    }
    int Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*) override
    {
        ++checks;
        if (log) log->push_back(name.empty() ? std::to_string(typeId) : name);
        bool matches = false;
        for (const SignaturePattern& s : SignaturePatterns())
            if (s.kind == kind && s.typeId == typeId && s.offset + s.length <= 512 &&
                memcmp(p + s.offset, s.bytes, s.length) == 0)
                matches = true;
        if (!matches) return 0;
        return accept ? accept(p, record) : 1;
    }
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override
    {
        ++sizes;
        if (size) return size(record, device);
        record->SetSize(kSectorSize);  // by default a file of one sector
        return 1;
    }

    AnalyserKind kind;
    std::string name;
    CheckFn accept;
    SizeFn size;
    int checks = 0;
    int sizes = 0;
    std::vector<std::string>* log;
};

// A device over the bytes given, padded with zeros to whole sectors.
inline std::vector<uint8_t> PadToSectors(std::vector<uint8_t> bytes, size_t extraSectors = 0)
{
    bytes.resize((bytes.size() + kSectorSize - 1) / kSectorSize * kSectorSize +
                 extraSectors * kSectorSize);
    return bytes;
}

inline void PutBE16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}

inline void PutBE32(std::vector<uint8_t>& v, uint32_t x)
{
    PutBE16(v, x >> 16);
    PutBE16(v, x & 0xFFFF);
}

inline void Append(std::vector<uint8_t>& v, const std::string& s) { v.insert(v.end(), s.begin(), s.end()); }

// A small JPEG: SOI, an optional APPn, a quantisation table, the frame,
// the scan header, `data` as the compressed data, and EOI unless cut.
struct JpegLayout {
    uint8_t app = 0xE0;          // 0xE0, 0xE1, or 0: none
    std::string tag = "JFIF";    // at byte 6 of an APPn
    std::vector<uint8_t> appBody;  // more APPn payload (an embedded thumbnail, say)
    uint8_t frameMarker = 0xC0;
    uint8_t precision = 8;
    uint16_t width = 16, height = 8;
    uint8_t frameComponents = 3;
    uint8_t scanComponents = 3;
    std::vector<uint8_t> data = {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56};
    bool withEnd = true;
};

inline std::vector<uint8_t> BuildJpeg(const JpegLayout& s)
{
    std::vector<uint8_t> v = {0xFF, 0xD8};
    if (s.app) {
        v.push_back(0xFF);
        v.push_back(s.app);
        std::vector<uint8_t> body;
        Append(body, s.tag);
        body.push_back(0);
        body.insert(body.end(), s.appBody.begin(), s.appBody.end());
        PutBE16(v, uint32_t(body.size() + 2));
        v.insert(v.end(), body.begin(), body.end());
    }
    // DQT with one 8-bit table of 64 ones.
    v.push_back(0xFF);
    v.push_back(0xDB);
    PutBE16(v, 67);
    v.push_back(0);
    v.insert(v.end(), 64, 1);
    // Frame.
    v.push_back(0xFF);
    v.push_back(s.frameMarker);
    PutBE16(v, 8 + 3 * s.frameComponents);
    v.push_back(s.precision);
    PutBE16(v, s.height);
    PutBE16(v, s.width);
    v.push_back(s.frameComponents);
    for (int c = 0; c < s.frameComponents; ++c) {
        v.push_back(uint8_t(c + 1));
        v.push_back(0x11);
        v.push_back(0);
    }
    // Scan header.
    v.push_back(0xFF);
    v.push_back(0xDA);
    PutBE16(v, 6 + 2 * s.scanComponents);
    v.push_back(s.scanComponents);
    for (int c = 0; c < s.scanComponents; ++c) {
        v.push_back(uint8_t(c + 1));
        v.push_back(0);
    }
    v.push_back(0);
    v.push_back(63);
    v.push_back(0);
    v.insert(v.end(), s.data.begin(), s.data.end());
    if (s.withEnd) {
        v.push_back(0xFF);
        v.push_back(0xD9);
    }
    return v;
}

// Offset of the first compressed byte in the file BuildJpeg makes.
inline size_t JpegDataStart(const JpegLayout& s)
{
    JpegLayout bare = s;
    bare.data.clear();
    bare.withEnd = false;
    return BuildJpeg(bare).size();
}

// A PNG from chunks {type, length}; data bytes are zeros, CRCs zero.
struct PngChunk {
    std::string type;
    uint32_t length;
};

inline std::vector<uint8_t> BuildPng(const std::vector<PngChunk>& chunks, int32_t width = 4,
                                     int32_t height = 4)
{
    std::vector<uint8_t> v = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const PngChunk& c : chunks) {
        PutBE32(v, c.length);
        Append(v, c.type);
        std::vector<uint8_t> data(c.length, 0);
        if (c.type == "IHDR" && c.length >= 8) {
            for (int i = 0; i < 4; ++i) data[i] = uint8_t(uint32_t(width) >> (24 - 8 * i));
            for (int i = 0; i < 4; ++i) data[4 + i] = uint8_t(uint32_t(height) >> (24 - 8 * i));
        }
        v.insert(v.end(), data.begin(), data.end());
        PutBE32(v, 0);
    }
    return v;
}

// GIF pieces.
inline std::vector<uint8_t> GifHeader(const char* version = "GIF89a", bool globalTable = true)
{
    std::vector<uint8_t> v;
    Append(v, version);
    v.insert(v.end(), {4, 0, 4, 0});                                // screen 4 x 4
    v.push_back(globalTable ? 0x81 : 0x00);                          // 4-colour table
    v.push_back(0);
    v.push_back(0);
    if (globalTable) v.insert(v.end(), 12, 0x40);
    return v;
}

inline void GifImage(std::vector<uint8_t>& v, bool localTable = false)
{
    v.push_back(0x2C);
    v.insert(v.end(), {0, 0, 0, 0, 4, 0, 4, 0});
    v.push_back(localTable ? 0x80 : 0x00);  // 2-colour local table
    if (localTable) v.insert(v.end(), 6, 0x11);
    v.push_back(2);                        // LZW minimum code size
    v.insert(v.end(), {3, 0x8C, 0x2D, 0x99});  // one sub-block of 3
    v.insert(v.end(), {2, 0x87, 0x2A});
    v.push_back(0);
}

inline void GifExtension(std::vector<uint8_t>& v, uint8_t label, const std::string& text)
{
    v.push_back(0x21);
    v.push_back(label);
    v.push_back(uint8_t(text.size()));
    Append(v, text);
    v.push_back(0);
}

// The full scan over the device with the signature search alone, its carved
// files going into the set as the drive page arranges it; answers Run's result.
inline int RunRawScan(IStorageDev& device, RawFileInfoSet& set)
{
    CRAWSearchController raw;
    CIntelligentSearchController scan;
    scan.SetDisk(&device);
    scan.AddController(&raw);
    ControllerList controllers{&raw};
    SetRawFileSetOnControllers(controllers, &set);
    return scan.Run(nullptr);
}

inline void PutLE16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

inline void PutLE32(std::vector<uint8_t>& v, uint32_t x)
{
    PutLE16(v, x & 0xFFFF);
    PutLE16(v, x >> 16);
}

inline void PutLE64(std::vector<uint8_t>& v, uint64_t x)
{
    PutLE32(v, uint32_t(x));
    PutLE32(v, uint32_t(x >> 32));
}

// Writes `bytes` over `v` from `at`, growing it as needed.
inline void Poke(std::vector<uint8_t>& v, size_t at, const std::vector<uint8_t>& bytes)
{
    if (v.size() < at + bytes.size()) v.resize(at + bytes.size());
    std::copy(bytes.begin(), bytes.end(), v.begin() + at);
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// What the signature search made of the sector `sector` of a device.
struct Carved {
    bool found = false;
    int32_t type = 0;
    uint64_t size = 0;
    int32_t analyserType = 0;  // the type id of the analyser that accepted it
};

// Every catalogue type id that has an analyser.
inline std::vector<int32_t> AllTypeIds()
{
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= 84; ++id) ids.push_back(id);
    return ids;
}

// One pass of the signature search over the whole device, for the selected
// types of the search settings, into `set`.
inline void SearchWholeDevice(CRAWSearchController& raw, RawFileInfoSet& set, IStorageDev& device)
{
    raw.SetRawFileSet(&set);
    raw.SetDevice(&device);
    raw.Prepare();
    raw.ProcessBlock(0, device.GetSectorCount(), nullptr);
}

// Runs the signature search over the whole device for `types`.
inline Carved CarveAt(IStorageDev& device, const std::vector<int32_t>& types, uint64_t sector = 0)
{
    GetSearchSettings().selectedTypeIds = types;
    RawFileInfoSet set;
    CRAWSearchController raw;
    SearchWholeDevice(raw, set, device);
    Carved c;
    if (CRawFileInfo* r = set.Find(sector)) {
        c.found = true;
        c.type = r->GetFileType();
        c.size = r->GetSize();
        c.analyserType = r->GetAnalyserTypeId();
        return c;
    }
    // A start that got no size leaves no record: whether an analyser took
    // the sector at all, and for which type, its Check alone tells.
    std::vector<uint8_t> p(kSectorSize);
    if (sector < device.GetSectorCount() && device.Read(p.data(), sector, 1)) {
        uint32_t head;
        memcpy(&head, p.data(), sizeof head);
        CRawFileInfo pending;
        const SignatureEntry* e = head == 0 ? nullptr : raw.Offer(p.data(), &pending);
        if (e) {
            c.found = true;
            c.type = pending.GetFileType();
            c.analyserType = e->analyser->GetTypeId();
        }
    }
    return c;
}

// The bytes as a device, zero-padded to whole sectors plus `extraSectors`.
inline Carved Carve(std::vector<uint8_t> bytes, const std::vector<int32_t>& types, size_t extraSectors = 4)
{
    MemoryDevice device(PadToSectors(std::move(bytes), extraSectors));
    return CarveAt(device, types);
}

// Bytes laid out by position, in either byte order; the vector grows to
// take what is put past its end.
struct ByteLayout {
    bool bigEndian = false;
    std::vector<uint8_t> bytes;

    void Put8(size_t at, uint8_t v)
    {
        if (bytes.size() < at + 1) bytes.resize(at + 1, 0);
        bytes[at] = v;
    }
    void Put16(size_t at, uint32_t v)
    {
        Put8(at + (bigEndian ? 1 : 0), uint8_t(v));
        Put8(at + (bigEndian ? 0 : 1), uint8_t(v >> 8));
    }
    void Put32(size_t at, uint32_t v)
    {
        Put16(at + (bigEndian ? 2 : 0), v & 0xFFFF);
        Put16(at + (bigEndian ? 0 : 2), v >> 16);
    }
    void PutText(size_t at, const std::string& s)
    {
        for (size_t i = 0; i < s.size(); ++i) Put8(at + i, uint8_t(s[i]));
    }
};

// A TIFF directory entry.
struct TiffEntry {
    uint16_t tag, type;
    uint32_t count, value;
};

// The header ("II*" 00 or "MM" 00 "*") with IFD0's offset.
inline void TiffHeader(ByteLayout& t, uint32_t ifd0)
{
    t.PutText(0, t.bigEndian ? std::string("MM\0*", 4) : std::string("II*\0", 4));
    t.Put32(4, ifd0);
}

// A directory at `at`: the count, the entries (a SHORT value of count 1 in
// the value field's first two bytes) and the next directory's offset.
inline void TiffIfd(ByteLayout& t, size_t at, const std::vector<TiffEntry>& entries, uint32_t next = 0)
{
    t.Put16(at, uint32_t(entries.size()));
    size_t p = at + 2;
    for (const TiffEntry& e : entries) {
        t.Put16(p, e.tag);
        t.Put16(p + 2, e.type);
        t.Put32(p + 4, e.count);
        if (e.type == 3 && e.count == 1) {
            t.Put16(p + 8, e.value);
            t.Put16(p + 10, 0);
        } else {
            t.Put32(p + 8, e.value);
        }
        p += 12;
    }
    t.Put32(p, next);
}
