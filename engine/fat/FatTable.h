// File allocation tables: one or both copies of a FAT12, FAT16 or FAT32
// table loaded into memory, each checked before it is used, and the entry of
// a cluster answered from the first usable copy. A copy that cannot be read
// or looks unsound is simply absent; entries then read 0, which ends every
// chain after its first cluster.
#pragma once
#include <cstdint>

#include "engine/devices/StorageDev.h"

// Marks as GetEntry answers them, whatever the table's width.
constexpr uint32_t kFatEndOfChain = 0x0FFFFFF8;  // 0x..FF8 .. 0x..FFE
constexpr uint32_t kFatAllOnes = 0xFFFFFFFF;  // 0xFFF, 0xFFFF, or a FAT32 entry stored so

class IFATTable {
public:
    virtual ~IFATTable() {}
    // The value that follows cluster n; 0 when nothing is known of it.
    virtual uint32_t GetEntry(uint32_t n) const = 0;
    // Entries of the copy that answers (clusters 0 and 1 included); 0 when
    // no copy is usable.
    virtual uint32_t GetEntryCount() const = 0;
};

// One copy of a table. The kinds below decide how large a copy may be, how
// an entry is stored and how the copy is judged.
class CFATTable {
public:
    virtual ~CFATTable();
    CFATTable(const CFATTable&) = delete;
    CFATTable& operator=(const CFATTable&) = delete;

    virtual uint32_t GetEntry(uint32_t n) const = 0;
    // True when the loaded copy is sound enough to follow chains through.
    virtual bool Validate() = 0;

    uint32_t GetEntryCount() const { return entryCount; }
    bool IsLoaded() const { return buffer != nullptr; }

protected:
    // Reads the whole copy in one request when `sizeSectors` lies in
    // [minSectors, maxSectors]; otherwise the copy stays unloaded. After a
    // failed read the buffer holds zeros, which no check accepts.
    CFATTable(IStorageDev* device, uint64_t firstSector, uint32_t sizeSectors, uint32_t entryCount,
              uint32_t minSectors, uint32_t maxSectors);

    // The range and chain tests of FAT16 and FAT32 over the stored values;
    // values above `limit` are marks.
    bool CheckRangesAndChains(uint32_t limit) const;
    virtual uint32_t StoredValue(uint32_t n) const = 0;

    IStorageDev* device;  // not owned
    uint64_t firstSector;
    uint32_t sizeSectors;
    uint32_t entryCount;
    uint8_t* buffer = nullptr;  // owned; null when not loaded
};

class CFAT12Table : public CFATTable {
public:
    CFAT12Table(IStorageDev* device, uint64_t firstSector, uint32_t sizeSectors);
    uint32_t GetEntry(uint32_t n) const override;
    bool Validate() override;

protected:
    uint32_t StoredValue(uint32_t n) const override;
};

class CFAT16Table : public CFATTable {
public:
    CFAT16Table(IStorageDev* device, uint64_t firstSector, uint32_t sizeSectors);
    uint32_t GetEntry(uint32_t n) const override;
    bool Validate() override;

protected:
    uint32_t StoredValue(uint32_t n) const override;
};

class CFAT32Table : public CFATTable {
public:
    CFAT32Table(IStorageDev* device, uint64_t firstSector, uint32_t sizeSectors);
    uint32_t GetEntry(uint32_t n) const override;
    bool Validate() override;

protected:
    uint32_t StoredValue(uint32_t n) const override;
};

// Two copies, either of which may be absent; copy 1 answers when present.
class CTwoFATTable : public IFATTable {
public:
    CTwoFATTable(CFATTable* copy1, CFATTable* copy2) : copy1(copy1), copy2(copy2) {}
    ~CTwoFATTable() override;
    CTwoFATTable(const CTwoFATTable&) = delete;
    CTwoFATTable& operator=(const CTwoFATTable&) = delete;

    uint32_t GetEntry(uint32_t n) const override;
    uint32_t GetEntryCount() const override;

    const CFATTable* GetCopy1() const { return copy1; }
    const CFATTable* GetCopy2() const { return copy2; }

private:
    CFATTable* copy1;  // owned, may be null
    CFATTable* copy2;  // owned, may be null
};

// A loaded and validated copy of the kind (0 FAT12, 1 FAT16, 2 FAT32), or
// null.
CFATTable* LoadFatCopy(IStorageDev* device, int32_t kind, uint64_t firstSector, uint32_t sizeSectors);
// Copy 1 at `firstFatSector` when `useCopy1`; copy 2 one table further on
// when `useCopy2` and copy 1 is missing. Null only when out of memory.
IFATTable* LoadFatTable(IStorageDev* device, uint64_t firstFatSector, int32_t kind, uint32_t sizeSectors,
                        bool useCopy1, bool useCopy2);
void ReleaseFatTable(IFATTable* table);
