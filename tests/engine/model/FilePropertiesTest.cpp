/*
 * Tests for the record-based and value-based file property classes. Copying a record must leave
 * the copy's name and run list empty so neither object frees the other's, while every plain field
 * carries over. Names are stored as counted copies, and a name may be set from itself. The
 * synthetic folder keeps its values by value, holds a full 32-bit tag, and can be deleted through
 * the interface.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/model/DataRunList.h"
#include "engine/model/FileProperties.h"

namespace {

// A reader's properties as the NTFS and FAT readers build them on the
// record: here SetTag answers the previous tag.
class TestRecordProperties : public CRecordFileProperties {
public:
    int SetTag(int32_t value) override
    {
        // The tag is stored as a uint8_t, so values above 255 lose their high bits. The old value
        // is read before the store so it can be returned: SetTag(9) then SetTag(4) answers 0, then
        // 9.
        const int previous = record.tag;
        record.tag = uint8_t(value);
        return previous;
    }
};

TEST(FileProperties, RecordCopyOwnsNothingOfTheOriginal)
{
    TestRecordProperties original;
    ASSERT_TRUE(original.SetName(L"DSC01234.JPG", 12));
    original.Record().size = 123456;
    original.Record().attributes = kFileAttrArchive;
    original.Record().lastWriteTime = U64ToFileTime(0x01D0000012345678ull);
    original.Record().state = kFileStateDeleted;
    original.Record().checkState = kCheckAll;
    original.Record().reader.fat.firstCluster = 77;
    original.Record().reader.fat.ownerCluster = 0xFFFFFFFF;
    // The original takes this run list, and the test later checks that the original still holds
    // this same pointer after the copy has been destroyed.
    auto* runs = new CFATDataRunList;
    runs->AddRun(DataRun{75, 3});
    original.SetDataRunList(runs);

    {
        TestRecordProperties copy;
        // The expectations below show what the copy skips: the name and the run list come back
        // null or zero, while size, state, check state, the FAT clusters and the write time all
        // carry over.
        CopyFilePropertiesRecord(copy.Record(), original.Record());
        EXPECT_EQ(nullptr, copy.GetName());
        EXPECT_EQ(0, copy.GetNameLength());
        EXPECT_EQ(nullptr, copy.GetDataRunList());
        EXPECT_EQ(123456u, copy.GetSize());
        EXPECT_EQ(kFileStateDeleted, copy.GetState());
        EXPECT_EQ(kCheckAll, copy.GetCheckState());
        EXPECT_EQ(77u, uint32_t(copy.Record().reader.fat.firstCluster));
        EXPECT_EQ(0xFFFFFFFFu, uint32_t(copy.Record().reader.fat.ownerCluster));
        FILETIME t;
        EXPECT_EQ(0x01D0000012345678ull, FileTimeToU64(*copy.GetLastWriteTime(&t)));
        // The copy gets a name of its own, so its destructor has something to free; the checks
        // after the block show the original's name and runs are untouched.
        ASSERT_TRUE(copy.SetName(L"COPY.JPG", 8));
    }  // the copy frees only its own name
    EXPECT_STREQ(L"DSC01234.JPG", original.GetName());
    EXPECT_EQ(12, original.GetNameLength());
    ASSERT_EQ(runs, original.GetDataRunList());
    EXPECT_EQ(75, runs->GetFirstRun()->start);
    // 0xFF means every field of the original's record counts as valid.
    EXPECT_EQ(0xFFu, original.GetValidMask());
}

TEST(FileProperties, NamesAreCountedCopies)
{
    TestRecordProperties p;
    // The text "abc\0def" is given with a count of 7. The stored length stays 7, but readers of
    // GetName stop at the embedded zero.
    const wchar_t text[] = L"abc\0def";
    ASSERT_TRUE(p.SetName(text, 7));
    EXPECT_EQ(7, p.GetNameLength());  // the count stays, the text ends at the zero
    EXPECT_STREQ(L"abc", p.GetName());
    // The source points into p's current name buffer, so SetName must take the two characters
    // before the old buffer goes; the result is "bc".
    ASSERT_TRUE(p.SetName(p.GetName() + 1, 2));  // from its own name
    EXPECT_STREQ(L"bc", p.GetName());
    // A null text clears the name whatever count comes with it: length 5 is asked for and 0 is
    // kept.
    ASSERT_TRUE(p.SetName(nullptr, 5));
    EXPECT_EQ(nullptr, p.GetName());
    EXPECT_EQ(0, p.GetNameLength());

    EXPECT_EQ(0, p.SetTag(9));
    EXPECT_EQ(9, p.SetTag(4));
    EXPECT_EQ(4u, p.GetTag());
}

TEST(FileProperties, SyntheticFolderHoldsItsValuesByValue)
{
    CMyFileProperties::Values v;
    // The whole fixed array is filled with no terminator. The wcslen of 259 below shows the held
    // copy is cut and terminated at that point, while the reported length stays the stored 4.
    for (wchar_t& c : v.name) c = L'x';  // no terminator given
    v.nameLength = 4;
    v.attributes = kFileAttrFolder;
    v.creationTime = U64ToFileTime(42);
    v.validMask = kValidName | kValidAttributes;
    v.tag = -5;
    CMyFileProperties p(v);
    EXPECT_EQ(259u, wcslen(p.GetName()));
    EXPECT_EQ(4, p.GetNameLength());  // the stored length
    EXPECT_EQ(kFileAttrFolder, p.GetAttributes());
    EXPECT_EQ(kValidName | kValidAttributes, p.GetValidMask());
    EXPECT_EQ(nullptr, p.GetDataRunList());
    FILETIME t;
    EXPECT_EQ(42u, FileTimeToU64(*p.GetCreationTime(&t)));
    // The tag of -5 comes back through the unsigned getter with the same bits, 0xFFFFFFFB.
    EXPECT_EQ(0xFFFFFFFBu, p.GetTag());  // zero-extended
    // Unlike the record version, this SetTag keeps the full value: 70000 survives and is returned
    // by the next call.
    EXPECT_EQ(-5, p.SetTag(70000));
    EXPECT_EQ(70000, p.SetTag(0));
    p.SetCheckState(kCheckPartial);
    EXPECT_EQ(kCheckPartial, p.GetCheckState());

    // Deleting through an IFileProperties pointer is only well defined if the interface's
    // destructor is virtual.
    IFileProperties* base = new CMyFileProperties(v);
    delete base;  // through the interface
}

}  // namespace
