// Writes dynamic-disk databases for tests: a private header ("PRIVHEAD") and
// a configuration area of VBLK records (volumes, components, partitions and
// disks), split into 128-byte fragments in an order the test chooses. No
// tool on this machine writes this database, so the tests build it from its
// documented layout.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ByteOrder.h"

class LdmRecordData {
public:
    LdmRecordData& Number(uint64_t v)
    {
        uint8_t digits[8];
        int n = 0;
        do {
            digits[n++] = uint8_t(v);
            v >>= 8;
        } while (v && n < 8);
        bytes.push_back(uint8_t(n));
        while (n) bytes.push_back(digits[--n]);
        return *this;
    }
    LdmRecordData& Text(const std::string& s)
    {
        bytes.push_back(uint8_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    LdmRecordData& Byte(uint8_t b)
    {
        bytes.push_back(b);
        return *this;
    }
    LdmRecordData& Zeros(size_t n)
    {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    LdmRecordData& Raw(const uint8_t* p, size_t n)
    {
        bytes.insert(bytes.end(), p, p + n);
        return *this;
    }
    LdmRecordData& BigEndian64(uint64_t v)
    {
        uint8_t b[8];
        WriteBE64(b, v);
        return Raw(b, 8);
    }
    std::vector<uint8_t> bytes;
};

struct LdmRecord {
    uint8_t type = 0;
    uint8_t flags = 0;
    std::vector<uint8_t> data;
    // Order in which its fragments are written (fragment numbers); empty:
    // 0, 1, 2, ...
    std::vector<int> fragmentOrder;
    // When non-zero, the data size written instead of the real one.
    uint32_t claimedSize = 0;
    // When non-zero, the fragment count written instead of the real one.
    uint16_t claimedCount = 0;
};

inline LdmRecord LdmVolume(uint64_t id, const std::string& name, uint8_t layout, uint64_t children,
                           uint64_t size, uint8_t partitionType, const uint8_t* guid)
{
    LdmRecord r;
    r.type = 0x51;
    LdmRecordData d;
    d.Number(id).Text(name).Text("gen").Zeros(1).Zeros(14).Byte(layout).Zeros(1).Byte(0).Zeros(3)
        .Byte(0).Number(children).Zeros(16).Number(size).Zeros(4).Byte(partitionType).Raw(guid, 16);
    r.data = d.bytes;
    return r;
}

inline LdmRecord LdmComponent(uint64_t id, const std::string& name, uint8_t layout,
                              uint64_t children, uint64_t parentVolume)
{
    LdmRecord r;
    r.type = 0x32;
    r.flags = layout == 1 || layout == 3 ? 0x10 : 0;
    LdmRecordData d;
    d.Number(id).Text(name).Text("ACTIVE").Byte(layout).Zeros(4).Number(children).Zeros(16)
        .Number(parentVolume).Zeros(1);
    if (r.flags == 0x10) d.Number(128).Number(children);
    r.data = d.bytes;
    return r;
}

inline LdmRecord LdmPartition(uint64_t id, const std::string& name, uint64_t start,
                              uint64_t volumeOffset, uint64_t size, uint64_t parentComponent,
                              uint64_t diskId, int column = -1)
{
    LdmRecord r;
    r.type = 0x33;
    r.flags = column >= 0 ? 0x08 : 0;
    LdmRecordData d;
    d.Number(id).Text(name).Zeros(12).BigEndian64(start).BigEndian64(volumeOffset).Number(size)
        .Number(parentComponent).Number(diskId);
    if (column >= 0) d.Number(uint64_t(column));
    r.data = d.bytes;
    return r;
}

inline LdmRecord LdmDisk(uint64_t id, const std::string& name, const std::string& identity)
{
    LdmRecord r;
    r.type = 0x34;
    LdmRecordData d;
    d.Number(id).Text(name).Text(identity).Text("");
    r.data = d.bytes;
    return r;
}

// The newer disk record: the identity as 16 raw bytes.
inline LdmRecord LdmDiskGuid(uint64_t id, const std::string& name, const uint8_t* guid)
{
    LdmRecord r;
    r.type = 0x44;
    LdmRecordData d;
    d.Number(id).Text(name).Raw(guid, 16);
    r.data = d.bytes;
    return r;
}

// Fragments of the records, in area order: each record's first fragment
// and continuations in its fragment order, records one after another.
inline std::vector<uint8_t> LdmConfigurationArea(const std::vector<LdmRecord>& records, size_t sectors)
{
    std::vector<uint8_t> area(sectors * 512, 0);
    size_t slot = 0;
    uint32_t group = 1, sequence = 1;
    for (const LdmRecord& r : records) {
        const size_t size = r.data.size();
        const int count = size <= 104 ? 1 : int(1 + (size - 104 + 111) / 112);
        std::vector<int> order = r.fragmentOrder;
        if (order.empty())
            for (int i = 0; i < count; ++i) order.push_back(i);
        for (int f : order) {
            if ((slot + 1) * 128 > area.size()) return area;  // the area is full
            uint8_t* s = &area[slot++ * 128];
            memcpy(s, "VBLK", 4);
            WriteBE32(s + 4, sequence++);
            WriteBE32(s + 8, group);
            WriteBE16(s + 12, uint16_t(f));
            WriteBE16(s + 14, r.claimedCount ? r.claimedCount : uint16_t(count));
            if (f == 0) {
                s[0x12] = r.flags;
                s[0x13] = r.type;
                WriteBE32(s + 0x14, r.claimedSize ? r.claimedSize : uint32_t(size));
                memcpy(s + 0x18, r.data.data(), std::min<size_t>(size, 104));
            } else {
                const size_t at = 104 + size_t(f - 1) * 112;
                if (at < size) memcpy(s + 0x10, r.data.data() + at, std::min<size_t>(size - at, 112));
            }
        }
        ++group;
    }
    return area;
}

struct LdmHeader {
    std::string identity;
    std::string group;
    uint64_t logicalStart = 0;
    uint64_t configStart = 0;
};

inline void WriteLdmPrivateHeader(uint8_t* sector, const LdmHeader& h)
{
    memset(sector, 0, 512);
    memcpy(sector, "PRIVHEAD", 8);
    WriteBE16(sector + 0x0C, 2);
    WriteBE16(sector + 0x0E, 12);
    memcpy(sector + 0x30, h.identity.data(), std::min<size_t>(h.identity.size(), 63));
    memcpy(sector + 0xF0, h.group.data(), std::min<size_t>(h.group.size(), 32));
    WriteBE64(sector + 0x11B, h.logicalStart);
    WriteBE64(sector + 0x12B, h.configStart);
}

// Sector 0 of a dynamic MBR disk: one partition entry of type 0x42.
inline void WriteDynamicMbr(uint8_t* sector, uint64_t sectors)
{
    memset(sector, 0, 512);
    uint8_t* e = sector + 446;
    e[4] = 0x42;
    WriteLE32(e + 8, 63);
    WriteLE32(e + 12, uint32_t(sectors - 63));
    sector[510] = 0x55;
    sector[511] = 0xAA;
}
