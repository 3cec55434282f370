/*
 * Tests the view over one 32-byte FAT directory entry and the sector classifier built on it. Entry
 * holds a raw entry built by TinyFat16::Entry and lets a case overwrite 16-bit fields in place;
 * LongNamePart lays out a long-name part byte by byte. Plausibility feeds a table of entries to
 * IsValidFatDirEntry in strict and lenient modes, switching the global date and time checks
 * between calls while a FatSettingsGuard is held. The other tests check name formatting, long-name
 * extraction, dot entries, the split cluster field and how ClassifyFatDirSector sorts whole
 * sectors.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/fat/FatDirEntry.h"
#include "tests/engine/fat/FatTestSupport.h"

using fattest::FatSettingsGuard;
using fattest::TinyFat16;

namespace {

// Kept as a plain 32-byte array by value, so case tables can hold entries and tests can pass
// .bytes to a view.
struct Entry {
    uint8_t bytes[32];
    Entry(const char* name11, uint8_t attributes, uint32_t cluster, uint32_t size)
    {
        TinyFat16::Entry(bytes, name11, attributes, cluster, size);
    }
    // Returns *this so calls chain on a temporary inside a case table; Set16(24, 13 << 5 | 1)
    // packs DOS month 13 and day 1 into the 16 bits at offset 24.
    Entry& Set16(int offset, uint16_t v)
    {
        TinyFat16::Put16(bytes + offset, v);
        return *this;
    }
};

// A long-name part holding up to 13 units of `text` (then a zero and 0xFFFF).
Entry LongNamePart(uint8_t ordinal, const char16_t* text)
{
    // Every byte is overwritten below; the 0xFF fill leaves unused name units as 0xFFFF padding.
    Entry e("           ", 0x0F, 0, 0);
    // Byte offsets of the 13 UTF-16 units: five from 1, six from 14, two from 28, skipping the
    // attribute, type and checksum bytes at 11 to 13 and the zero cluster field at 26 and 27.
    static const int offsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    memset(e.bytes, 0xFF, 32);
    e.bytes[0] = ordinal;
    e.bytes[11] = 0x0F;
    e.bytes[12] = 0;
    e.bytes[13] = 0;
    e.bytes[26] = e.bytes[27] = 0;
    bool ended = false;
    for (int i = 0; i < 13; ++i) {
        // Stops reading text at its terminator, so a short text is never read past its end; for
        // u"ab" slot 2 gets 0 and slots 3 to 12 keep 0xFFFF.
        if (ended) continue;
        const char16_t c = text[i];
        // A 13-unit text such as u"0123456789abc" never reaches this branch, so the part has no
        // terminator at all.
        if (c == 0) {
            TinyFat16::Put16(e.bytes + offsets[i], 0);
            ended = true;
        } else {
            TinyFat16::Put16(e.bytes + offsets[i], uint16_t(c));
        }
    }
    return e;
}

}  // namespace

TEST(FatDirEntry, Plausibility)
{
    FatSettingsGuard guard;
    // The table shows that strict mode also rejects a size without a cluster, a cluster without a
    // size, and a folder with a size whose cluster needs more than 16 bits (0x12345), while a 0xE5
    // deleted mark, a volume label and a long-name part pass in every mode.
    struct Case {
        const char* what;
        Entry entry;
        bool strict;
        bool lenient;
        bool datesOff;  // with both date and time checks off
    } cases[] = {
        {"file", Entry("README  TXT", 0x20, 5, 100), true, true, true},
        {"size without cluster", Entry("README  TXT", 0x20, 0, 100), false, true, true},
        {"cluster without size", Entry("README  TXT", 0x20, 5, 0), false, true, true},
        {"folder of size 0", Entry("DCIM       ", 0x10, 0x12345, 0), true, true, true},
        {"folder with size and high cluster bits", Entry("DCIM       ", 0x10, 0x12345, 512), false, true, true},
        {"folder with size, low cluster", Entry("DCIM       ", 0x10, 0x345, 512), true, true, true},
        {"creation date 0", Entry("README  TXT", 0x20, 5, 1).Set16(16, 0), true, true, true},
        {"write month 13", Entry("README  TXT", 0x20, 5, 1).Set16(24, 13 << 5 | 1), false, false, true},
        {"access day 0", Entry("README  TXT", 0x20, 5, 1).Set16(18, 3 << 5), false, false, true},
        {"write hour 24", Entry("README  TXT", 0x20, 5, 1).Set16(22, 24 << 11), false, false, true},
        {"seconds field 30", Entry("README  TXT", 0x20, 5, 1).Set16(14, 30), false, false, true},
        {"attribute 0x40", Entry("README  TXT", 0x60, 5, 1), false, false, false},
        {"blank first", Entry(" EADME  TXT", 0x20, 5, 1), false, false, false},
        {"question mark", Entry("READ?E  TXT", 0x20, 5, 1), false, false, false},
        {"byte 0x05", Entry("\x05" "EADME  TXT", 0x20, 5, 1), false, false, false},
        {"deleted mark", Entry("\xE5" "EADME  TXT", 0x20, 5, 1), true, true, true},
        {"label with any name", Entry("MY?DISK    ", 0x08, 0, 0), true, true, true},
        {"long-name part of garbage", Entry("\x41?*:<>\x01\x02\x03\x04\x05", 0x0F, 77, 1234), true, true, true},
    };
    for (const Case& c : cases) {
        const FatDirEntryView view(c.entry.bytes);
        // The settings are global, so both flags are set before the first two checks of every case
        // and cleared only before the third; the same view is checked three times.
        GetSearchSettings().checkFatDates = 1;
        GetSearchSettings().checkFatTimes = 1;
        EXPECT_EQ(c.strict, view.IsValidFatDirEntry(true)) << c.what;
        EXPECT_EQ(c.lenient, view.IsValidFatDirEntry(false)) << c.what;
        GetSearchSettings().checkFatDates = 0;
        GetSearchSettings().checkFatTimes = 0;
        EXPECT_EQ(c.datesOff, view.IsValidFatDirEntry(false)) << c.what;
    }
}

TEST(FatDirEntry, NamesShortAndLong)
{
    wchar_t text[kShortNameCapacity];
    // A blank extension gives no dot, and a 0xE5 first byte is shown as '#'; the label call (true)
    // joins "PHOTOS  ABC" into "PHOTOSABC".
    FatDirEntryView(Entry("README  TXT", 0x20, 5, 1).bytes).FormatShortName(text, false);
    EXPECT_STREQ(L"README.TXT", text);
    FatDirEntryView(Entry("README     ", 0x20, 5, 1).bytes).FormatShortName(text, false);
    EXPECT_STREQ(L"README", text);
    FatDirEntryView(Entry("\xE5" "EADME  TXT", 0x20, 5, 1).bytes).FormatShortName(text, false);
    EXPECT_STREQ(L"#EADME.TXT", text);
    FatDirEntryView(Entry("PHOTOS  ABC", 0x08, 0, 0).bytes).FormatShortName(text, true);
    EXPECT_STREQ(L"PHOTOSABC", text);

    wchar_t part[kLongNamePartCapacity];
    // Ordinal 0x41 carries the 0x40 last-part flag on sequence 1, and GetLongNameOrdinal returns
    // the whole byte, flag included.
    const Entry lfn = LongNamePart(0x41, u"ab");
    FatDirEntryView(lfn.bytes).ExtractLongNamePart(part);
    EXPECT_STREQ(L"ab", part);
    EXPECT_EQ(0x41, FatDirEntryView(lfn.bytes).GetLongNameOrdinal());
    // A full part with no terminator must still yield all 13 units.
    const Entry full = LongNamePart(0x01, u"0123456789abc");
    FatDirEntryView(full.bytes).ExtractLongNamePart(part);
    EXPECT_STREQ(L"0123456789abc", part);

    EXPECT_TRUE(IsValidLongName(L"Long File Name.txt"));
    for (const wchar_t* bad : {L"", L"a:b", L"a?b", L"a*b", L"a|b", L"a\\b", L"a/b", L"a<b", L"a>b", L"a\"b"})
        EXPECT_FALSE(IsValidLongName(bad)) << fattest::Narrow(bad);
    EXPECT_FALSE(IsValidLongName(nullptr));

    // The "." file with attribute 0x20 shows that a dot entry must also be a folder.
    const Entry dot(".          ", 0x10, 7, 0), dotDot("..         ", 0x10, 0, 0), dotFile(".          ", 0x20, 7, 0);
    EXPECT_TRUE(IsDotEntry(FatDirEntryView(dot.bytes)));
    EXPECT_FALSE(IsDotDotEntry(FatDirEntryView(dot.bytes)));
    EXPECT_TRUE(IsDotDotEntry(FatDirEntryView(dotDot.bytes)));
    EXPECT_FALSE(IsDotEntry(FatDirEntryView(dotFile.bytes)));
    // The high word 0x0001 and the low word 0x0007 are combined into 0x00010007.
    EXPECT_EQ(0x00010007u, FatDirEntryView(Entry("A          ", 0x20, 0x10007, 1).bytes).GetFirstCluster());
}

TEST(FatDirEntry, SectorClassification)
{
    FatSettingsGuard guard;
    // Copies the given entries to the start of a 512-byte sector and fills the rest with fill: 0
    // leaves empty entries after the list, 0xEE leaves non-zero bytes that are not plausible
    // entries.
    auto classify = [](std::vector<Entry> entries, uint8_t fill = 0) {
        uint8_t sector[512];
        memset(sector, fill, sizeof sector);
        for (size_t i = 0; i < entries.size(); ++i) memcpy(sector + i * 32, entries[i].bytes, 32);
        FatDirSectorInfo info;
        ClassifyFatDirSector(info, sector);
        return info;
    };
    const Entry dot(".          ", 0x10, 7, 0), dotDot("..         ", 0x10, 3, 0);
    const Entry a("A       TXT", 0x20, 10, 5), b("B       TXT", 0x20, 11, 5), c("C       TXT", 0x20, 30, 5);

    // entryCount 2 counts a and b, highestCluster 11 is b's cluster, and the trailing 0xEE bytes
    // do not reject the sector once it opens with "." and "..", unlike the same bytes after {a, b}
    // below.
    FatDirSectorInfo start = classify({dot, dotDot, a, b}, 0xEE);  // garbage after the dot entries
    EXPECT_EQ(kFatSectorFolderStart, start.kind);
    EXPECT_EQ(7u, start.ownCluster);
    EXPECT_EQ(3u, start.parentCluster);
    EXPECT_EQ(2u, start.entryCount);
    EXPECT_EQ(11u, start.highestCluster);

    FatDirSectorInfo part = classify({a, b});
    EXPECT_EQ(kFatSectorFolderPart, part.kind);
    EXPECT_EQ(2u, part.entryCount);
    EXPECT_EQ(kFatSectorNotDirectory, classify({a, b}, 0xEE).kind);  // a non-zero implausible third entry
    // A "." that is not first is read as an ordinary entry, so the sector stays a folder part.
    EXPECT_EQ(kFatSectorFolderPart, classify({a, dot}).kind);  // "." second is not the own entry

    // Two live entries with the same cluster (two empty files too) are bad;
    // a deleted entry between them does not break their comparison.
    const Entry empty1("E1         ", 0x20, 0, 0), empty2("E2         ", 0x20, 0, 0);
    EXPECT_EQ(kFatSectorNotDirectory, classify({empty1, empty2, a}).kind);
    const Entry sameAsA("D       TXT", 0x20, 10, 5), deleted("\xE5" "X      TXT", 0x20, 30, 5);
    // The deleted entry shares cluster 30 with c, yet {a, deleted, c} stays a folder part, so
    // deleted entries take no part in the cluster comparison but are still counted (3).
    EXPECT_EQ(kFatSectorNotDirectory, classify({a, deleted, sameAsA}).kind);
    EXPECT_EQ(kFatSectorFolderPart, classify({a, deleted, c}).kind);
    EXPECT_EQ(3u, classify({a, deleted, c}).entryCount);
    EXPECT_EQ(0u, classify({}).entryCount);
}
