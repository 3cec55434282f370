/*
 * Recognises an NTFS boot sector by its OEM id, geometry, zeroed FAT-only fields and end marker.
 * LoadNtfsBootSector copies a sector into a NtfsBootSector only after that test passes. The
 * getters read fixed little-endian offsets from the copy, so they see either a tested sector or
 * the constructor's zeros.
 */
#include "engine/ntfs/NtfsBootSector.h"

#include "platform/ByteOrder.h"

namespace {

// Scans all n bytes and stops at the first one that is set; n of 0 gives true.
bool AllZero(const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

}  // namespace

bool HasNtfsOemId(const uint8_t* sector)
{
    if (!sector) return false;
    static const char kOem[8] = {'N', 'T', 'F', 'S', ' ', ' ', ' ', ' '};
    for (int i = 0; i < 8; ++i) {
        uint8_t c = sector[3 + i];
        // Only lower-case ASCII letters are folded, so "ntfs    " also matches; the spaces compare
        // as they are.
        if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
        if (c != uint8_t(kOem[i])) return false;
    }
    return true;
}

bool IsNtfsBootSector(const uint8_t* sector)
{
    if (!sector) return false;
    uint8_t s[512];
    // The test runs on a local copy, so the caller's buffer must hold at least 512 bytes.
    memcpy(s, sector, sizeof s);
    if (!HasNtfsOemId(s)) return false;
    if (ReadLE16(s + 11) != 512) return false;
    if (ReadLE16(s + 14) != 0) return false;
    const uint8_t spc = s[13];
    // spc & (spc - 1) clears the lowest set bit, so zero is left only for a single bit: 8 & 7 = 0
    // passes, 12 & 11 = 8 fails; a uint8_t caps it at 128.
    if (spc == 0 || (spc & (spc - 1)) != 0) return false;  // 1, 2, 4 ... 128
    if (!AllZero(s + 16, 3)) return false;  // FAT count, root entries
    if (!AllZero(s + 19, 2) || !AllZero(s + 22, 2)) return false;  // 16-bit total, sectors per FAT
    if (!AllZero(s + 32, 4)) return false;  // 32-bit total
    return s[510] == 0x55 && s[511] == 0xAA;
}

bool LoadNtfsBootSector(NtfsBootSector& boot, const uint8_t* sector)
{
    if (!IsNtfsBootSector(sector)) return false;
    memcpy(boot.bytes, sector, sizeof boot.bytes);
    return true;
}

uint64_t GetNtfsMftCluster(const NtfsBootSector& boot) { return ReadLE64(boot.bytes + 48); }

uint64_t GetNtfsMftMirrCluster(const NtfsBootSector& boot) { return ReadLE64(boot.bytes + 56); }

uint8_t GetNtfsSectorsPerCluster(const NtfsBootSector& boot) { return boot.bytes[13]; }

uint32_t GetNtfsTotalSectors(const NtfsBootSector& boot) { return ReadLE32(boot.bytes + 40); }

uint64_t GetNtfsVolumeSerial(const NtfsBootSector& boot) { return ReadLE64(boot.bytes + 72); }

uint32_t GetNtfsFileRecordSize(const NtfsBootSector& boot)
{
    const int8_t n = static_cast<int8_t>(boot.bytes[64]);
    if (n == 0) return 1024;
    // A negative byte is a power of two: 0xF6 is -10, giving 1 << 10 = 1024 bytes. From -32 down
    // the shift would leave 32 bits, so 0 is returned instead.
    if (n < 0) return -n < 32 ? uint32_t(1) << -n : 0;
    // Positive n counts clusters at 512 bytes a sector, the size IsNtfsBootSector requires: n = 1
    // with 8 sectors per cluster gives 4096.
    return uint32_t(n) * 512u * boot.bytes[13];
}

bool IsUsableNtfsRecordSize(uint32_t bytes)
{
    return bytes >= 512 && bytes <= 4096 && (bytes & (bytes - 1)) == 0;
}
