/*
 * Tests the FAT table loaders against copies built in memory. They check which copy sizes each
 * kind accepts, how 12, 16 and 32 bit entries decode, which chain shapes make a copy fail
 * validation, and how LoadFatTable falls back from the first copy to the second. TableImage writes
 * raw copy bytes. Valid passes copy 0 through LoadFatCopy on a MemoryDevice. The fallback test
 * uses the device's recorded reads and its failWhen hook.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/fat/FatBootSector.h"
#include "engine/fat/FatTable.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/fat/FatTestSupport.h"

using fattest::TinyFat16;

namespace {

// A device holding one FAT16 or FAT32 copy of `sectors` sectors at sector 0
// (and, when asked, a second one right after it).
struct TableImage {
    std::vector<uint8_t> bytes;
    uint32_t sectors;
    int width;  // 2 or 4 bytes
    // Entries 0 and 1 of every copy get the reserved values with media byte F8, so an image with
    // no other entries validates, as the "empty" case expects.
    TableImage(uint32_t sectors, int width, int copies = 1)
        : bytes(size_t(sectors) * 512 * copies, 0), sectors(sectors), width(width)
    {
        for (int k = 0; k < copies; ++k) {
            Set(0, width == 2 ? 0xFFF8 : 0x0FFFFFF8, k);
            Set(1, width == 2 ? 0xFFFF : 0x0FFFFFFF, k);
        }
    }
    void Set(uint32_t n, uint32_t v, int copy = 0)
    {
        // Copy k starts k * sectors * 512 bytes in, and entry n sits n * width bytes into it. For
        // copy 1 of a 12-sector FAT16, entry 5 is at byte 6144 + 10 = 6154.
        uint8_t* p = &bytes[size_t(copy) * sectors * 512 + size_t(n) * width];
        if (width == 2)
            TinyFat16::Put16(p, uint16_t(v));
        else
            TinyFat16::Put32(p, v);
    }
    bool Valid()
    {
        MemoryDevice device(bytes);
        std::unique_ptr<CFATTable> t(LoadFatCopy(&device, width == 2 ? kFsKindFat16 : kFsKindFat32, 0, sectors));
        return t != nullptr;
    }
};

}  // namespace

// Each case builds a table directly and sits on a band edge: FAT12 loads 12 sectors but not 13,
// FAT16 needs at least 12, and FAT32 loads 256 but neither 255 nor 128001.
TEST(FatTable, CopiesLoadOnlyInsideTheirKindsBand)
{
    MemoryDevice device(200000);
    struct Case {
        int32_t kind;
        uint32_t sectors;
        bool loaded;
    } cases[] = {{kFsKindFat12, 12, true}, {kFsKindFat12, 13, false}, {kFsKindFat16, 12, true}, {kFsKindFat16, 256, true},
                 {kFsKindFat16, 11, false}, {kFsKindFat32, 255, false}, {kFsKindFat32, 256, true}, {kFsKindFat32, 128001, false}};
    for (const Case& c : cases) {
        std::unique_ptr<CFATTable> t;
        if (c.kind == kFsKindFat12) t.reset(new CFAT12Table(&device, 0, c.sectors));
        if (c.kind == kFsKindFat16) t.reset(new CFAT16Table(&device, 0, c.sectors));
        if (c.kind == kFsKindFat32) t.reset(new CFAT32Table(&device, 0, c.sectors));
        EXPECT_EQ(c.loaded, t->IsLoaded()) << c.kind << " " << c.sectors;
    }
}

TEST(FatTable, EntriesOfEachWidth)
{
    std::vector<uint8_t> fat12(512, 0xFF);
    // Two FAT12 entries share three bytes. 03 40 00 is 0x004003, giving 0x003 from the low 12 bits
    // and 0x004 from the high 12. Likewise FF 8F FF gives 0xFFF and 0xFF8.
    const uint8_t head[] = {0x03, 0x40, 0x00, 0xFF, 0x8F, 0xFF};  // 0x003, 0x004, 0xFFF, 0xFF8
    memcpy(fat12.data(), head, sizeof head);
    MemoryDevice device12(fat12);
    CFAT12Table t12(&device12, 0, 1);
    EXPECT_EQ(0x003u, t12.GetEntry(0));
    EXPECT_EQ(0x004u, t12.GetEntry(1));
    // All-ones reads as kFatAllOnes, while 0xFF8 here and 0xFFFA in FAT16 read as kFatEndOfChain.
    EXPECT_EQ(kFatAllOnes, t12.GetEntry(2));
    EXPECT_EQ(kFatEndOfChain, t12.GetEntry(3));
    // 512 bytes hold 512 * 2 / 3 = 341 whole entries. Entry 340 starts at byte 340 * 3 / 2 = 510
    // and still fits.
    EXPECT_EQ(341u, t12.GetEntryCount());
    EXPECT_EQ(kFatAllOnes, t12.GetEntry(340));
    EXPECT_EQ(0u, t12.GetEntry(341));  // its second byte lies past the copy
    EXPECT_EQ(0u, t12.GetEntry(0xFFFFFFFF));

    TableImage fat16(12, 2);
    fat16.Set(5, 0xFFF7);
    fat16.Set(6, 0xFFFA);
    MemoryDevice device16(fat16.bytes);
    CFAT16Table t16(&device16, 0, 12);
    EXPECT_EQ(0xFFF7u, t16.GetEntry(5));  // followed as a cluster number
    EXPECT_EQ(kFatEndOfChain, t16.GetEntry(6));
    EXPECT_EQ(kFatAllOnes, t16.GetEntry(1));
    // 12 sectors hold 12 * 256 = 3072 entries, so this index equals the count.
    EXPECT_EQ(0u, t16.GetEntry(12 * 256));

    TableImage fat32(256, 4);
    fat32.Set(7, 0x10000005);
    MemoryDevice device32(fat32.bytes);
    CFAT32Table t32(&device32, 0, 256);
    EXPECT_EQ(0x10000005u, t32.GetEntry(7));  // the top bits are not masked
    EXPECT_EQ(0u, t32.GetEntry(256 * 128));
}

TEST(FatTable, ValidationRejectsUnsoundCopies)
{
    struct Case {
        const char* what;
        int width;
        std::vector<std::pair<uint32_t, uint32_t>> entries;
        bool valid;
    } cases[] = {
        {"empty", 2, {}, true},
        {"chain 2-3-4", 2, {{2, 3}, {3, 4}, {4, 0xFFFF}}, true},
        {"points to itself", 2, {{7, 7}}, false},
        {"points to 1", 2, {{7, 1}}, false},
        {"points past the table", 2, {{7, 12 * 256 + 5}}, false},
        {"0xFFF7", 2, {{7, 0xFFF7}}, true},
        {"loop 2-3-2", 2, {{2, 3}, {3, 2}}, false},
        {"loop not through its start", 2, {{2, 3}, {3, 4}, {4, 3}}, false},
        {"two chains into 4", 2, {{2, 4}, {3, 4}, {4, 0xFFFF}}, false},
        {"chain into the start of an earlier one", 2, {{2, 0xFFFF}, {3, 2}, {5, 3}}, true},
        {"FAT32 0x10000005 ends a chain", 4, {{2, 3}, {3, 0x10000005}}, true},
        {"FAT32 loop", 4, {{9, 10}, {10, 11}, {11, 9}}, false},
    };
    // Each case starts from a fresh copy, so its listed entries are the only chains. "two chains
    // into 4" fails because 4 has two predecessors. 5-3-2 passes because 2, though walked first as
    // its own chain, has only one.
    for (const Case& c : cases) {
        TableImage t(c.width == 2 ? 12 : 256, c.width);
        for (auto& e : c.entries) t.Set(e.first, e.second);
        EXPECT_EQ(c.valid, t.Valid()) << c.what;
    }
    TableImage media(12, 2);
    media.Set(0, 0xFFF0);  // media byte F0: the first word reads F0 FF FF FF
    EXPECT_FALSE(media.Valid());
    // A null device yields no table.
    EXPECT_FALSE(LoadFatCopy(nullptr, kFsKindFat12, 0, 1));
}

TEST(FatTable, ALongChainRunningBackwardsIsSound)
{
    // Every cluster leads to the one before it: each chain start meets the
    // chain walked before, which must not be walked again.
    const uint32_t sectors = 8192;  // 1,048,576 entries
    TableImage t(sectors, 4);
    t.Set(2, 0x0FFFFFFF);
    for (uint32_t n = 3; n < sectors * 128; ++n) t.Set(n, n - 1);
    EXPECT_TRUE(t.Valid());
    // Pointing entry 2 at the last entry, 1,048,575, joins every cluster into one loop with no
    // end.
    t.Set(2, sectors * 128 - 1);  // and closed into a loop
    EXPECT_FALSE(t.Valid());
}

TEST(FatTable, TheFirstUsableCopyAnswers)
{
    TableImage two(12, 2, 2);
    two.Set(5, 6, 0);
    two.Set(5, 9, 1);
    MemoryDevice device(two.bytes);
    auto entry5 = [&](bool use1, bool use2) {
        device.ClearCalls();
        // The last two arguments enable copy 1 and copy 2 in that order.
        IFATTable* t = LoadFatTable(&device, 0, kFsKindFat16, 12, use1, use2);
        const uint32_t v = t->GetEntry(5);
        ReleaseFatTable(t);
        return v;
    };
    EXPECT_EQ(6u, entry5(true, true));
    // With copy 1 sound, the load takes one read.
    EXPECT_EQ(1u, device.Calls().size());  // copy 2 is not read
    EXPECT_EQ(9u, entry5(false, true));
    // With neither copy enabled, the table still answers, with 0, and touches the device not at
    // all.
    EXPECT_EQ(0u, entry5(false, false));
    EXPECT_TRUE(device.Calls().empty());

    // Entry 3 now points to itself in copy 1, so validation rejects it. Copy 2 answers with its
    // full 3072-entry count.
    two.Set(3, 3, 0);  // copy 1 fails
    MemoryDevice damaged(two.bytes);
    IFATTable* t = LoadFatTable(&damaged, 0, kFsKindFat16, 12, true, true);
    EXPECT_EQ(9u, t->GetEntry(5));
    EXPECT_EQ(12u * 256, t->GetEntryCount());
    ReleaseFatTable(t);

    // A copy that cannot be read is never trusted, whatever the buffer held.
    MemoryDevice unreadable(two.bytes);
    // Every read fails, so neither copy loads and the table answers 0 with count 0.
    unreadable.failWhen = [](uint64_t, uint64_t) { return true; };
    t = LoadFatTable(&unreadable, 0, kFsKindFat16, 12, true, true);
    EXPECT_EQ(0u, t->GetEntry(5));
    EXPECT_EQ(0u, t->GetEntryCount());
    ReleaseFatTable(t);
}
