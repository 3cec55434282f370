// The NTFS boot sector: recognising one and reading the volume's geometry
// from it. The tests work on 512-byte sectors, allocate nothing and never
// fail in any other way than answering false.
#pragma once
#include <cstdint>
#include <cstring>

// Bytes 3 to 10 are "NTFS    ", compared without regard to case. A quick
// pre-test; IsNtfsBootSector is the full one.
bool HasNtfsOemId(const uint8_t* sector);

// The whole test of a 512-byte sector: OEM id, 512 bytes per sector, a
// power-of-two cluster of 1 to 128 sectors, the FAT-only fields zero and the
// 0x55 0xAA end marker. False for null.
bool IsNtfsBootSector(const uint8_t* sector);

// A copy of a boot sector that passed IsNtfsBootSector; all zeros until one
// is loaded.
class NtfsBootSector {
public:
    NtfsBootSector() { memset(bytes, 0, sizeof bytes); }
    uint8_t bytes[512];
};

// Copies the sector when it is an NTFS boot sector; otherwise false and
// `boot` is left as it was.
bool LoadNtfsBootSector(NtfsBootSector& boot, const uint8_t* sector);

uint64_t GetNtfsMftCluster(const NtfsBootSector& boot);
uint64_t GetNtfsMftMirrCluster(const NtfsBootSector& boot);
uint8_t GetNtfsSectorsPerCluster(const NtfsBootSector& boot);
// The low 32 bits of the volume's sector count.
uint32_t GetNtfsTotalSectors(const NtfsBootSector& boot);
uint64_t GetNtfsVolumeSerial(const NtfsBootSector& boot);
// FILE record size in bytes from the signed byte at 64: negative n gives
// 2^-n bytes, 0 gives 1024, positive n gives n clusters. A value that no
// 32-bit size holds (-32 and below) gives 0.
uint32_t GetNtfsFileRecordSize(const NtfsBootSector& boot);

// Sizes of FILE records that the readers of an MFT work with: a power of two
// from 512 to 4096 bytes. A volume whose boot sector gives another size has
// no usable MFT.
bool IsUsableNtfsRecordSize(uint32_t bytes);
