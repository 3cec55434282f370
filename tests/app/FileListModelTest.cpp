// The browser's file list model over a small found-file tree: names, type
// names asked once per extension, folder sizes and file counts, times (zero
// and out-of-range ones empty), colours, check marks toggled through the
// root, and the thumbnail adapter's overlays and colours.
#include <gtest/gtest.h>

#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "ui/browser/FileListModel.h"

#include <cwchar>

namespace {

// Builds a node whose properties carry the given name, size, attributes, state and write time,
// appended under the parent when one is given and returned alone otherwise.
CFileNode* Add(CFileNode* parent, const wchar_t* name, uint64_t size, uint16_t attributes, uint16_t state = 0,
               uint64_t writeTime = 0)
{
    CMyFileProperties::Values v;
    wcsncpy(v.name, name, 259);
    v.nameLength = static_cast<uint16_t>(wcslen(name));
    v.size = size;
    v.attributes = attributes;
    v.state = state;
    // The 64-bit time is split into the FILETIME halves: low 32 bits here, high 32 bits on the
    // next line.
    v.lastWriteTime.dwLowDateTime = static_cast<DWORD>(writeTime);
    v.lastWriteTime.dwHighDateTime = static_cast<DWORD>(writeTime >> 32);
    auto* node = new CFileNode;
    node->SetProperties(new CMyFileProperties(v));
    return parent ? parent->AppendChild(node) : node;
}

// Hands the model its root and counts the check-mark change notices it receives.
class Page : public IFileListPage {
public:
    CFileSystemNode* root = nullptr;
    int changes = 0;
    CFileSystemNode* GetRootNode() override { return root; }
    void OnCheckMarksChanged() override { ++changes; }
};

TEST(FileListModelTest, RowsSizesCountsTimesColoursAndChecks)
{
    auto* root = new CFileSystemNode;
    CMyFileProperties::Values rv;
    rv.attributes = 0x10;
    root->SetProperties(new CMyFileProperties(rv));
    CFileNode* dcim = Add(root, L"DCIM", 0, 0x10);
    Add(dcim, L"A.JPG", 1000, 0x20, 1, 132000000000000000ULL);  // 2019
    CFileNode* sub = Add(dcim, L"SUB", 0, 0x10);
    Add(sub, L"b.jpg", 24, 0x800);
    Add(dcim, L"EMPTY", 0, 0x10);
    Add(dcim, L"c.jpg", 0, 0x20);
    Add(root, L"noext", 7, 0x40, 0x10);
    Add(root, L"old.txt", 1, 0x20, 8, 1ULL);  // 1601

    Page page;
    page.root = root;
    FileListModel top(root, &page);
    ASSERT_EQ(3, top.GetRowCount());
    CString s;
    EXPECT_STREQ(L"DCIM", top.GetText(s, 0, 0).GetString());
    // 1024 is A.JPG's 1000 plus b.jpg's 24 from the nested SUB folder.
    EXPECT_EQ(1024, top.GetInt64(0, 1)) << "a folder's files below it";
    // Three files are counted: A.JPG, b.jpg and the zero-size c.jpg; SUB and EMPTY, being folders,
    // add none.
    EXPECT_EQ(3, top.GetCustomValue(0, 4));
    EXPECT_EQ(0, top.GetCustomValue(1, 4));
    EXPECT_EQ(1, top.IsFolder(0));
    EXPECT_EQ(0, top.IsFolder(1));
    EXPECT_EQ(0x00A000u, top.GetTextColor(1, 0));
    EXPECT_EQ(0x1E1E1Eu, top.GetTextColor(2, 0));
    CTime t;
    // A write time of 1 lies in 1601, outside CTime's range, so the row's time comes back as 0.
    EXPECT_EQ(0, top.GetTime(t, 2, 3).GetTime()) << "before 1900";
    EXPECT_EQ(0, top.GetTime(t, 1, 3).GetTime()) << "a zero time";

    FileListModel dcimRows(dcim, &page);
    // DCIM's rows follow append order: A.JPG, SUB, EMPTY, c.jpg.
    ASSERT_EQ(4, dcimRows.GetRowCount());
    EXPECT_NE(0, dcimRows.GetTime(t, 0, 3).GetTime());
    EXPECT_EQ(L"2019", std::wstring(t.Format(L"%Y").GetString()));
    EXPECT_EQ(0, dcimRows.GetTime(t, 0, 4).GetTime()) << "no time in other columns";
    // EMPTY has nothing below it, so both its size and its file count are 0, and a count of 0
    // formats as empty text.
    EXPECT_EQ(0, dcimRows.GetInt64(2, 1));
    EXPECT_EQ(0, dcimRows.GetCustomValue(2, 4));
    CString formatted;
    EXPECT_STREQ(L"", FileCountCustomType::Instance().Format(formatted, 0).GetString());
    // Type names: the first answer of an extension serves every case of it.
    CString jpg = dcimRows.GetText(s, 0, 2);
    // Row 3 is the lower-case c.jpg; it gets the same type name as A.JPG.
    EXPECT_STREQ(jpg.GetString(), dcimRows.GetText(s, 3, 2).GetString());
    FileListModel subRows(sub, &page);
    EXPECT_EQ(0xFF0000u, subRows.GetTextColor(0, 0)) << "compressed is blue";
    // The icon belongs to the caller, so it is destroyed whenever one came back.
    HICON icon = reinterpret_cast<HICON>(dcimRows.GetIcon(0));
    if (icon) DestroyIcon(icon);

    // Checks toggle through the root, whatever state is asked for.
    EXPECT_EQ(0, dcimRows.GetCheckState(0));
    // Asking for state 0 still toggles the unchecked row to checked.
    dcimRows.SetCheckState(0, 0);
    EXPECT_EQ(1, dcimRows.GetCheckState(0));
    // Only one of DCIM's four entries is checked, so DCIM reads 2.
    EXPECT_EQ(2, top.GetCheckState(0)) << "the folder is partly checked";
    EXPECT_EQ(1, page.changes);
    // Asking for state 1 toggles the checked row back off.
    dcimRows.SetCheckState(0, 1);
    EXPECT_EQ(0, dcimRows.GetCheckState(0));

    FileThumbnailModel thumbs(&top);
    EXPECT_EQ(3, thumbs.GetCount());
    EXPECT_EQ(-1, thumbs.GetOverlayIndex(0));
    EXPECT_EQ(2, thumbs.GetOverlayIndex(1));
    EXPECT_EQ(0, thumbs.GetOverlayIndex(2));
    EXPECT_EQ(0x00A000u, thumbs.GetTextColor(1));
    // The thumbnail colour of old.txt differs from its list colour 0x1E1E1E.
    EXPECT_EQ(0x505050u, thumbs.GetTextColor(2));
    EXPECT_EQ(7, thumbs.GetSize(1));
    EXPECT_EQ(top.GetNode(2), thumbs.GetNode(2));
    FileThumbnailModel dcimThumbs(&dcimRows);
    EXPECT_EQ(1, dcimThumbs.GetOverlayIndex(0));

    // Search results: the nodes as given.
    FileListModel found(&page, {sub->GetFirstChild(), dcim});
    EXPECT_STREQ(L"b.jpg", found.GetText(s, 0, 0).GetString());
    // Row 2 lies past the two given nodes, so there is no node.
    EXPECT_EQ(nullptr, found.GetNode(2));
    // Frees the whole tree, including every node the models still point at.
    FreeFileTree(root);
}

}  // namespace
