// FILE records: the header test, the fixups, the attribute walk, views and
// the system files, on every record of the fixture volumes and on records
// changed one field at a time. Records are handed over in buffers of their
// exact size, so that a read past them shows under the address sanitizer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ntfs/NtfsAttributes.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "tests/engine/ntfs/NtfsTestSupport.h"

namespace {

using namespace ntfstest;

bool InUse(const std::vector<uint8_t>& r) { return Get<uint32_t>(r, 0) == 0x454C4946 && (r[22] & 1); }

// A record of the rich volume by its first name, unprotected for editing.
std::vector<uint8_t> EditableRecord(const std::string& name)
{
    const std::vector<uint8_t> mft = Fixture("ntfs-rich.mft");
    const int64_t n = FindRecordNamed(mft, name);
    EXPECT_GE(n, 0) << name;
    // When the name is not found, the EXPECT above records the failure and record 0 is read
    // instead, so the test goes on with a real record rather than indexing with -1.
    std::vector<uint8_t> r = MftRecord(mft, uint64_t(n < 0 ? 0 : n));
    // Callers edit the returned bytes and must call ProtectRecord before handing them to the
    // checks, as every test below does.
    EXPECT_TRUE(UnprotectRecord(r));
    return r;
}

TEST(NtfsFileRecord, EveryRecordOfEveryMftIsSoundAndComesBackUnchanged)
{
    for (const std::string& volume : OracleVolumes()) {
        SCOPED_TRACE(volume);
        const std::vector<uint8_t> mft = Fixture(volume + ".mft");
        // At least 16 records of 1024 bytes.
        ASSERT_GE(mft.size(), 16u * 1024);
        int inUse = 0;
        // Steps in 1024-byte records and stops before a trailing partial one; e.g. a 17,000-byte
        // file gives n = 0..15, since 17 * 1024 exceeds it.
        for (uint64_t n = 0; (n + 1) * 1024 <= mft.size(); ++n) {
            SCOPED_TRACE(n);
            const std::vector<uint8_t> original = MftRecord(mft, n);
            std::vector<uint8_t> r = original;
            // Validation runs on r so the next line can show the check leaves the bytes as they
            // came, even for records that fail.
            const int valid = IsValidNtfsFileRecord(r.data(), uint32_t(r.size()));
            EXPECT_EQ(original, r);
            // Records that fail InUse are only required to come back unchanged; their validity
            // result is not checked.
            if (!InUse(original)) continue;
            ++inUse;
            EXPECT_EQ(1, valid);
            {
                NtfsRecordView view;
                // Opening with false works in place on r, so r holds the fixed-up form until the
                // view is destroyed at the closing brace.
                ASSERT_TRUE(view.Open(r.data(), uint32_t(r.size()), false));
                EXPECT_NE(original, r) << "an open view works on the fixed bytes";
                // The record number is compared only when the header carries one; otherwise both
                // sides collapse to 0.
                EXPECT_EQ(view.HasRecordNumber() ? n : 0, view.HasRecordNumber() ? view.RecordNumber() : 0u);
                // The walk finds each attribute its count says.
                for (uint32_t type = 0x10; type <= 0x100; type += 0x10) {
                    const uint32_t count = view.CountAttributes(type);
                    if (count) {
                        EXPECT_NE(nullptr, view.FindAttribute(type, count - 1));
                    }
                    // The index equal to the count must give null, so count and lookup agree at
                    // the boundary; with a count of 0 this checks that index 0 is absent.
                    EXPECT_EQ(nullptr, view.FindAttribute(type, count));
                }
            }
            EXPECT_EQ(original, r) << "closing the view restores the on-disk form";
        }
        // Each fixture must hold at least 16 records that pass InUse, so the loop cannot pass on a
        // volume with none.
        EXPECT_GE(inUse, 16);
    }
}

TEST(NtfsFileRecord, HeaderTest)
{
    const std::vector<uint8_t> real = MftRecord(Fixture("ntfs-rich.mft"), 5);
    struct Case {
        const char* what;
        uint16_t usaOffset, usaCount;
        uint32_t size;
        bool passes;
    } cases[] = {
        {"3 entries, 1024 bytes", 48, 3, 1024, true},
        {"4 entries, 1024 bytes", 48, 4, 1024, false},
        {"4 entries, 4096 bytes", 48, 4, 4096, true},
        {"9 entries, 4096 bytes", 48, 9, 4096, true},
        {"17 entries", 48, 17, 8192, false},
        {"offset 40", 40, 3, 1024, false},
        {"offset 42", 42, 3, 1024, true},
        {"offset 256", 256, 3, 1024, true},
        {"offset 257", 257, 3, 1024, false},
        {"array past a small buffer", 48, 1, 49, false},
        {"buffer shorter than a header", 42, 0, 47, false},
    };
    // Each case copies only the first 48 header bytes of record 5 into a zeroed buffer of `size`
    // bytes, then overwrites the array offset at 4 and the count at 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> r(c.size, 0);
        // Copying at most 48 bytes keeps the 47-byte case inside its buffer; there the header
        // itself is cut short.
        std::copy(real.begin(), real.begin() + std::min<size_t>(c.size, 48), r.begin());
        Put<uint16_t>(r, 4, c.usaOffset);
        Put<uint16_t>(r, 6, c.usaCount);
        EXPECT_EQ(c.passes, CheckNtfsFileRecordHeader(r.data(), c.size));
    }
    std::vector<uint8_t> baad = real;
    // Only the four signature bytes differ from the record that passes.
    memcpy(baad.data(), "BAAD", 4);
    EXPECT_FALSE(CheckNtfsFileRecordHeader(baad.data(), 1024));
    EXPECT_EQ(0, IsValidNtfsFileRecord(baad.data(), 1024));
    // A null buffer must give 0.
    EXPECT_EQ(0, IsValidNtfsFileRecord(nullptr, 1024));
}

TEST(NtfsFileRecord, FixupsRestoreTheOnDiskFormExactly)
{
    const std::vector<uint8_t> original = MftRecord(Fixture("ntfs-rich.mft"), 5);
    std::vector<uint8_t> r = original;
    // Before applying, each sector end matches the sequence number; after applying, those words
    // hold the saved data, so the same check fails.
    ASSERT_TRUE(CheckNtfsFixups(r.data(), 1024));
    ASSERT_TRUE(ApplyNtfsFixups(r.data(), 1024));
    EXPECT_FALSE(CheckNtfsFixups(r.data(), 1024)) << "the sector ends now hold data";
    // Undo puts the sequence number back over the sector ends, which is what the check at the
    // start found there.
    UndoNtfsFixups(r.data(), 1024);
    EXPECT_EQ(original, r);

    // A torn write: the second sector does not end with the sequence number.
    // The record is walked as stored, found sound, and left as it came.
    std::vector<uint8_t> torn = original;
    // Byte 1022 lies in the last word (1022-1023) of the second 512-byte sector, so only that
    // sector's end stops matching.
    torn[1022] ^= 0xFF;
    EXPECT_FALSE(CheckNtfsFixups(torn.data(), 1024));
    const std::vector<uint8_t> before = torn;
    // Apply refuses the torn record and writes nothing, not even to the first sector, whose end
    // still matches.
    EXPECT_FALSE(ApplyNtfsFixups(torn.data(), 1024));
    EXPECT_EQ(before, torn);
    EXPECT_EQ(1, IsValidNtfsFileRecord(torn.data(), 1024));
    EXPECT_EQ(before, torn);

    // A header whose array lies past the buffer changes nothing.
    std::vector<uint8_t> small(original.begin(), original.begin() + 100);
    // 40 two-byte entries need 80 bytes from the array offset, which runs past the 100-byte buffer
    // for any offset above 20.
    Put<uint16_t>(small, 6, 40);
    const std::vector<uint8_t> smallBefore = small;
    EXPECT_FALSE(ApplyNtfsFixups(small.data(), uint32_t(small.size())));
    // Undo on the same refused buffer must leave it untouched as well.
    UndoNtfsFixups(small.data(), uint32_t(small.size()));
    EXPECT_EQ(smallBefore, small);
}

TEST(NtfsFileRecord, ChainWithoutEndMarker)
{
    // The end marker replaced by zeros: a zero length ends the walk.
    std::vector<uint8_t> r = EditableRecord("Holiday photo.jpg");
    // A non-zero offset is required before the fill below relies on it.
    const size_t end = EndMarkerAt(r);
    ASSERT_NE(0u, end);
    // Everything from the marker to the record end is zeroed, so the slot after the last attribute
    // reads with type and length 0.
    std::fill(r.begin() + end, r.begin() + 1024, 0);
    // Fixups are applied again so the sector ends carry the sequence number before validation.
    ProtectRecord(r);
    EXPECT_EQ(1, IsValidNtfsFileRecord(r.data(), 1024));

    // Attributes repeated up to offset 1016: the walk ends there.
    std::vector<uint8_t> full = EditableRecord("Holiday photo.jpg");
    const size_t si = AttributeAt(full, 0x10);
    const uint32_t length = Get<uint32_t>(full, si + 4);
    std::vector<uint8_t> copy(full.begin() + si, full.begin() + si + length);
    size_t at = Get<uint16_t>(full, 20);
    // Whole copies are laid back to back from the first-attribute offset (field at 20) while one
    // still ends by 1016; e.g. start 56 and length 100 place the last copy at 856 and leave at =
    // 956.
    for (; at + length <= 1016; at += length) std::copy(copy.begin(), copy.end(), full.begin() + at);
    std::fill(full.begin() + at, full.end(), 0x11);  // the rest: a resident attribute up to 1016
    // The filler is shaped as a resident attribute: type 0x40, a length ending it exactly at 1016
    // (60 bytes in the example above), byte 8 cleared, value length 0 and value offset 24.
    Put<uint32_t>(full, at, 0x40);
    Put<uint32_t>(full, at + 4, uint32_t(1016 - at));
    full[at + 8] = 0;
    Put<uint32_t>(full, at + 16, 0);
    Put<uint16_t>(full, at + 20, 24);
    ProtectRecord(full);
    EXPECT_EQ(1, IsValidNtfsFileRecord(full.data(), 1024));
    // At least 10 copies of type 0x10 must be counted, so the walk went through the repeated
    // attributes instead of stopping early.
    EXPECT_GE(CountNtfsAttributes(full.data(), 1024, 0x10), 10u);
}

TEST(NtfsFileRecord, NamesWithRefusedCharactersMakeTheRecordUnsound)
{
    for (char16_t c : {u':', u'"', u'*', u'/', u'<', u'>', u'?', u'\\', u'|', u'a', u'\0'}) {
        SCOPED_TRACE(int(c));
        std::vector<uint8_t> r = EditableRecord("Holiday photo.jpg");
        const size_t fn = AttributeAt(r, 0x30);
        // The name's characters start 90 bytes into the $FILE_NAME attribute, two bytes each, so
        // this replaces the character at index 3.
        Put<uint16_t>(r, fn + 90 + 2 * 3, uint16_t(c));
        ProtectRecord(r);
        // 'a' and the zero character must both pass; every other listed character must make
        // validation return 0.
        const bool refused = c != u'a' && c != u'\0';
        EXPECT_EQ(refused ? 0 : 1, IsValidNtfsFileRecord(r.data(), 1024));
    }
    // A zero character ends the check: what follows it is not looked at.
    std::vector<uint8_t> r = EditableRecord("Holiday photo.jpg");
    const size_t fn = AttributeAt(r, 0x30);
    // The character at index 1 becomes zero and the one at index 2 becomes ':'.
    Put<uint16_t>(r, fn + 90 + 2, 0);
    Put<uint16_t>(r, fn + 90 + 4, uint16_t(u':'));
    ProtectRecord(r);
    EXPECT_EQ(1, IsValidNtfsFileRecord(r.data(), 1024));
}

// Records whose fields point past their attributes or their buffer: each is
// refused, read only inside its buffer (exactly as long as the size given)
// and returned unchanged; the lookups stay inside too.
TEST(NtfsFileRecord, FieldsFromDiskNeverLeadOutsideTheBuffer)
{
    struct Case {
        const char* what;
        void (*edit)(std::vector<uint8_t>& r);
        uint32_t size;  // of the buffer given
        int valid;
    } cases[] = {
        {"resident value past its attribute",
         [](std::vector<uint8_t>& r) { Put<uint32_t>(r, AttributeAt(r, 0x10) + 16, 0x1000); }, 1024, 0},
        {"resident value offset past its attribute",
         [](std::vector<uint8_t>& r) { Put<uint16_t>(r, AttributeAt(r, 0x10) + 20, 0xFFF0); }, 1024, 0},
        {"name of 255 characters in a short $FILE_NAME",
         [](std::vector<uint8_t>& r) { r[AttributeAt(r, 0x30) + 88] = 255; }, 1024, 0},
        {"$FILE_NAME shorter than its fixed fields",
         [](std::vector<uint8_t>& r) {
             const size_t fn = AttributeAt(r, 0x30);
             Put<uint32_t>(r, fn + 4, 64);  // the chain now goes on inside the old value
             // A 40-byte value ends before byte 88 of the attribute, where the name length is
             // read, for any value offset up to 48.
             Put<uint32_t>(r, fn + 16, 40);
         },
         1024, 0},
        {"attribute longer than the record",
         [](std::vector<uint8_t>& r) { Put<uint32_t>(r, AttributeAt(r, 0x10) + 4, 0x10000); }, 1024, 0},
        {"attribute length that wraps 32 bits",
         [](std::vector<uint8_t>& r) { Put<uint32_t>(r, AttributeAt(r, 0x10) + 4, 0xFFFFFFF8); }, 1024, 0},
        {"attribute shorter than its header",
         [](std::vector<uint8_t>& r) { Put<uint32_t>(r, AttributeAt(r, 0x10) + 4, 8); }, 1024, 0},
        {"first attribute 10 bytes before the buffer's end",
         [](std::vector<uint8_t>& r) { Put<uint16_t>(r, 20, 1014); }, 1024, 0},
        {"non-resident $DATA with pairs offset past its end",
         [](std::vector<uint8_t>& r) { Put<uint16_t>(r, AttributeAt(r, 0x80) + 32, 0x400); }, 1024, 0},
        {"non-resident $DATA whose runs go below cluster 0",
         [](std::vector<uint8_t>& r) {
             const size_t d = AttributeAt(r, 0x80);
             // The word at byte 32 of a non-resident attribute gives the offset where the run list
             // starts.
             const size_t p = d + Get<uint16_t>(r, d + 32);
             // one run of 8 clusters at -1: header 0x11, length 8, offset 0xFF
             r[p] = 0x11;
             r[p + 1] = 8;
             r[p + 2] = 0xFF;
             // A zero header byte ends the run list, so this single run is the whole list.
             r[p + 3] = 0;
         },
         1024, 0},
        {"non-resident header cut by the buffer",
         [](std::vector<uint8_t>& r) { Put<uint16_t>(r, 20, 980); r[980 + 8] = 1; Put<uint32_t>(r, 984, 40); },
         1024, 0},
        {"record cut to 600 bytes", [](std::vector<uint8_t>&) {}, 600, 0},
        {"no update sequence, cut to 100 bytes",
         [](std::vector<uint8_t>& r) { Put<uint16_t>(r, 6, 1); }, 100, 0},
        {"no update sequence, whole", [](std::vector<uint8_t>& r) { Put<uint16_t>(r, 6, 1); }, 1024, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> r = EditableRecord("Holiday photo.jpg");
        c.edit(r);
        ProtectRecord(r);
        // Only `size` bytes are kept: the 600- and 100-byte cases lose everything past that.
        std::vector<uint8_t> exact(r.begin(), r.begin() + c.size);
        const std::vector<uint8_t> before = exact;
        EXPECT_EQ(c.valid, IsValidNtfsFileRecord(exact.data(), c.size));
        EXPECT_EQ(before, exact);
        // Type 0xFFFFFFFF, the end-marker value in NTFS, is queried as well, so lookups for it
        // must also stay inside the buffer.
        for (uint32_t type : {0x10u, 0x30u, 0x80u, 0xFFFFFFFFu}) {
            const uint32_t count = CountNtfsAttributes(exact.data(), c.size, type);
            // i runs one past the count, so the index the count excludes is also probed; a null
            // there is skipped.
            for (uint32_t i = 0; i <= count; ++i) {
                const uint8_t* a = FindNtfsAttribute(exact.data(), c.size, type, i);
                if (!a) continue;
                // The attribute's offset in the buffer plus its length must not pass the given
                // size.
                EXPECT_LE(size_t(a - exact.data()) + AttributeLength(a), size_t(c.size));
                // Each accessor answers from inside the attribute.
                (void)FileNameLength(a);
                (void)StdInfoAttributes(a);
                (void)ResidentValueLength(a);
                (void)MappingPairsLength(a);
            }
        }
        // Neither probe may report true on these records, and the compare that follows shows that
        // neither wrote to the buffer.
        EXPECT_FALSE(HasNtfsIndexAllocation(exact.data(), c.size));
        EXPECT_FALSE(IsNtfsMetadataFileRecordAt(exact.data(), c.size));
        EXPECT_EQ(before, exact);
    }
}

TEST(NtfsFileRecord, ViewsOpenOnlyOverSoundRecords)
{
    const std::vector<uint8_t> original = MftRecord(Fixture("ntfs-rich.mft"), 5);
    std::vector<uint8_t> r = original;
    {
        NtfsRecordView copy;
        // With true the view copies the bytes, so Record() points into the view's own buffer and r
        // stays in its stored form.
        ASSERT_TRUE(copy.Open(r.data(), 1024, true));
        EXPECT_NE(r.data(), copy.Record());
        EXPECT_EQ(original, r) << "a copying view leaves the caller's bytes alone";
        EXPECT_TRUE(copy.IsDirectoryRecord());
        EXPECT_TRUE(copy.IsInUse());
        EXPECT_FALSE(copy.IsExtensionRecord());
        EXPECT_NE(nullptr, copy.FindAttribute(0x90, 0));
        copy.Close();
        // A second Close must do no harm; afterwards the view is closed and lookups give null.
        copy.Close();
        EXPECT_FALSE(copy.IsOpen());
        EXPECT_EQ(nullptr, copy.FindAttribute(0x90, 0));
    }
    std::vector<uint8_t> bad = original;
    memcpy(bad.data(), "BAAD", 4);
    NtfsRecordView view;
    EXPECT_FALSE(view.Open(bad.data(), 1024, false));
    EXPECT_FALSE(view.Open(nullptr, 1024, false));
    EXPECT_FALSE(view.IsOpen());
    // Failed opens leave the view closed, and every query then gives its empty answer: 0
    // attributes, not in use, system number -1.
    EXPECT_EQ(0u, view.CountAttributes(0x10));
    EXPECT_FALSE(view.IsInUse());
    EXPECT_EQ(-1, GetNtfsSystemFileNumber(view));
}

TEST(NtfsFileRecord, SystemFiles)
{
    const std::vector<uint8_t> mft = Fixture("ntfs-rich.mft");
    for (int32_t n = 0; n <= 11; ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> r = MftRecord(mft, uint64_t(n));
        NtfsRecordView view;
        // A copying open leaves r as read; the last check in the loop compares it with a fresh
        // read.
        ASSERT_TRUE(view.Open(r.data(), 1024, true));
        EXPECT_EQ(n, GetNtfsSystemFileNumber(view));
        EXPECT_TRUE(IsNtfsMetadataFileRecord(view));
        EXPECT_TRUE(IsNtfsMetadataFileRecordAt(r.data(), 1024));
        EXPECT_EQ(n == 0, IsNtfsMftFileRecord(r.data(), 1024));
        EXPECT_EQ(n == 0, IsNtfsMftFileRecord(view));
        EXPECT_EQ(n == 1, IsNtfsMftMirrFileRecord(r.data(), 1024));
        EXPECT_EQ(n == 1, IsNtfsMftMirrFileRecord(view));
        EXPECT_EQ(n == 2, IsNtfsLogFileFileRecord(r.data(), 1024));
        EXPECT_EQ(n == 2, IsNtfsLogFileFileRecord(view));
        EXPECT_EQ(n == 3, IsNtfsVolumeFileRecord(r.data(), 1024));
        EXPECT_EQ(n == 4, IsNtfsAttrDefFileRecord(r.data(), 1024));
        EXPECT_EQ(n == 10, IsNtfsUpCaseFileRecord(r.data(), 1024));
        EXPECT_EQ(n == 6, IsNtfsBitmapFileRecord(view));
        EXPECT_EQ(MftRecord(mft, uint64_t(n)), r);
    }
    // $Quota under $Extend is known by its name, not its record number.
    std::vector<uint8_t> quota = MftRecord(mft, uint64_t(FindRecordNamed(mft, "$Quota")));
    NtfsRecordView quotaView;
    ASSERT_TRUE(quotaView.Open(quota.data(), 1024, true));
    EXPECT_EQ(32, GetNtfsSystemFileNumber(quotaView));

    // Named "$MFT" but not hidden and system: not the system file.
    std::vector<uint8_t> plain = MftRecord(mft, 0);
    ASSERT_TRUE(UnprotectRecord(plain));
    // The standard information value starts 24 bytes into the attribute; the word at value offset
    // 32 becomes 0x20, which has neither the hidden bit (0x2) nor the system bit (0x4).
    Put<uint32_t>(plain, AttributeAt(plain, 0x10) + 24 + 32, 0x20);
    ProtectRecord(plain);
    NtfsRecordView plainView;
    ASSERT_TRUE(plainView.Open(plain.data(), 1024, true));
    // The number lookup still gives 0, while the name check and the metadata check both refuse
    // this record.
    EXPECT_EQ(0, GetNtfsSystemFileNumber(plainView));
    EXPECT_FALSE(IsNtfsSystemFileNamed(plainView, u"$MFT"));
    EXPECT_FALSE(IsNtfsMetadataFileRecord(plainView));

    // "$UsnJrnl" gives -2; names are compared by case and length.
    for (const std::u16string& name : {std::u16string(u"$UsnJrnl"), std::u16string(u"$mft"), std::u16string(u"$MFTX")}) {
        std::vector<uint8_t> r = MftRecord(mft, 0);
        ASSERT_TRUE(UnprotectRecord(r));
        const size_t fn = AttributeAt(r, 0x30);
        const uint32_t length = Get<uint32_t>(r, fn + 4);
        // A name is skipped when it would not fit in the existing attribute: 90 bytes plus 2 per
        // character, e.g. 8 characters need 106.
        if (90 + 2 * name.size() > length) continue;
        // The length in characters goes at byte 88, and the characters follow from byte 90.
        r[fn + 88] = uint8_t(name.size());
        for (size_t i = 0; i < name.size(); ++i) Put<uint16_t>(r, fn + 90 + 2 * i, uint16_t(name[i]));
        ProtectRecord(r);
        NtfsRecordView v;
        ASSERT_TRUE(v.Open(r.data(), 1024, true));
        // Even on record 0, a name that differs only by case ($mft) or by one extra character
        // ($MFTX) gives -1.
        EXPECT_EQ(name == u"$UsnJrnl" ? -2 : -1, GetNtfsSystemFileNumber(v));
    }

    // An extension record and an ordinary file are no system files.
    const std::vector<uint8_t> base = MftRecord(mft, uint64_t(FindRecordNamed(mft, "Holiday photo.jpg")));
    std::vector<uint8_t> ordinary = base;
    NtfsRecordView ordinaryView;
    ASSERT_TRUE(ordinaryView.Open(ordinary.data(), 1024, true));
    EXPECT_EQ(-1, GetNtfsSystemFileNumber(ordinaryView));
    std::vector<uint8_t> extension = MftRecord(mft, 0);
    // The reference at 32 gets record 0x40 in its low 48 bits and 1 in its top 16 bits; the record
    // stays protected because byte 32 is no sector end, so it can be edited directly.
    Put<uint64_t>(extension, 32, 0x0001000000000040ull);
    NtfsRecordView extensionView;
    ASSERT_TRUE(extensionView.Open(extension.data(), 1024, true));
    EXPECT_TRUE(extensionView.IsExtensionRecord());
    // Only the low part, 0x40, comes back as the base.
    EXPECT_EQ(0x40u, extensionView.GetBaseRecordReference());
    EXPECT_EQ(-1, GetNtfsSystemFileNumber(extensionView));
}

TEST(NtfsFileRecord, IndexAllocationOfFolders)
{
    const std::vector<uint8_t> mft = Fixture("ntfs-rich.mft");
    std::vector<uint8_t> many = MftRecord(mft, uint64_t(FindRecordNamed(mft, "Many")));
    std::vector<uint8_t> docs = MftRecord(mft, uint64_t(FindRecordNamed(mft, "Packed")));
    std::vector<uint8_t> file = MftRecord(mft, uint64_t(FindRecordNamed(mft, "Holiday photo.jpg")));
    EXPECT_TRUE(HasNtfsIndexAllocation(many.data(), 1024));
    EXPECT_FALSE(HasNtfsIndexAllocation(docs.data(), 1024));
    EXPECT_FALSE(HasNtfsIndexAllocation(file.data(), 1024));
    // The same folder cut to 200 bytes must answer false from inside the cut buffer.
    std::vector<uint8_t> cut(many.begin(), many.begin() + 200);
    EXPECT_FALSE(HasNtfsIndexAllocation(cut.data(), uint32_t(cut.size())));
}

TEST(NtfsFileRecord, LogRecordPages)
{
    std::vector<uint8_t> page(4096, 0);
    memcpy(page.data(), "RCRD", 4);
    Put<uint16_t>(page, 4, 40);
    Put<uint16_t>(page, 6, 9);
    Put<uint16_t>(page, 40, 0x1234);
    // The 4096-byte page has its array at 40 with 9 entries, one more than its 8 sectors, and
    // 0x1234 stored at 40 and at each sector end: 510, 1022, ..., 4094.
    for (int i = 1; i <= 8; ++i) Put<uint16_t>(page, i * 512 - 2, 0x1234);
    EXPECT_TRUE(HasRcrdMagic(page.data()));
    EXPECT_TRUE(IsNtfsLogRecordPage(page.data(), 4096));
    EXPECT_FALSE(IsNtfsLogRecordPage(page.data(), 2048)) << "a page is 4096 bytes";

    std::vector<uint8_t> eight = page;
    Put<uint16_t>(eight, 6, 8);
    // The count drops to 8, one short of the 9 entries set up above.
    EXPECT_FALSE(IsNtfsLogRecordPage(eight.data(), 4096));
    std::vector<uint8_t> offset = page;
    // Only the array start changes, from 40 to 48, where the page holds zeros.
    Put<uint16_t>(offset, 4, 48);
    EXPECT_FALSE(IsNtfsLogRecordPage(offset.data(), 4096));
    std::vector<uint8_t> torn = page;
    // 7 * 512 - 2 = 3582 is the last word of the seventh sector, which now holds 0x1235.
    Put<uint16_t>(torn, 7 * 512 - 2, 0x1235);
    EXPECT_FALSE(IsNtfsLogRecordPage(torn.data(), 4096));
    std::vector<uint8_t> other = page;
    memcpy(other.data(), "RSTR", 4);
    EXPECT_FALSE(HasRcrdMagic(other.data()));
    EXPECT_FALSE(IsNtfsLogRecordPage(other.data(), 4096));
    // A null pointer gives false.
    EXPECT_FALSE(HasRcrdMagic(nullptr));
}

}  // namespace
