/*
 * Checks the state and attribute filters case by case, then the filtered copy:
 * CreateDeletedFilesRoot puts a new root in a FilteredCopyContext, and CopyFilteredTree fills it
 * with the accepted files and the folders leading to them, returning that root. The fixture
 * installs a string provider for the root's caption and counts live CountedProps, so TearDown
 * shows that every property object was freed, whether it was dropped by the copy or freed with the
 * result. Two deep-chain cases run the copy, CollectSubtreePostOrder and DeleteFileTree over
 * 100,000 levels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/model/ResString.h"
#include "ui/filters/FileFilter.h"
#include "ui/filters/FilteredTreeCopy.h"

namespace {

// Properties that count how many of them are alive, so that a test sees
// every dropped one freed (ASan catches a second free).
class CountedProps : public CMyFileProperties {
public:
    // Raised by each constructor and lowered by each destructor. SetUp sets it to 0 and TearDown
    // expects 0 again.
    static int alive;
    CountedProps(const wchar_t* name, uint16_t attributes, uint16_t state, uint32_t validMask = 0xFF)
    {
        Values v;
        // At most 259 characters are copied, and nameLength is measured from what was stored.
        wcsncpy(v.name, name, 259);
        v.nameLength = static_cast<uint16_t>(wcslen(v.name));
        v.attributes = attributes;
        v.state = state;
        v.validMask = validMask;
        SetValues(v);
        ++alive;
    }
    ~CountedProps() override { --alive; }
};
int CountedProps::alive = 0;

bool Strings(uint32_t id, std::wstring& text)
{
    // Only string id 182 is answered; every other id reports failure.
    if (id != 182) return false;
    text = L"Deleted Files";
    return true;
}

class FilteredCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The provider in place before the test is kept so that TearDown can restore it.
        previous = SetResStringProvider(Strings);
        CountedProps::alive = 0;
    }
    void TearDown() override
    {
        SetResStringProvider(previous);
        // A property object still counted here was never freed.
        EXPECT_EQ(0, CountedProps::alive);
    }
    ResStringProvider previous = nullptr;
};

// Appends a plain node with counted properties and returns it, so children can be added below it.
CFileNode* Add(CFileNode* parent, const wchar_t* name, uint16_t attributes, uint16_t state)
{
    auto* node = new CFileNode();
    node->SetProperties(new CountedProps(name, attributes, state));
    parent->AppendChild(node);
    return node;
}

// Sets the volume values (2048, 8), kind 3 and the name "DATA", so the copy tests can check that
// they reach the copy's root.
CFileSystemNode* SourceRoot(const wchar_t* name)
{
    auto* root = new CFileSystemNode();
    root->SetProperties(new CountedProps(name, kFileAttrFolder, 0));
    root->SetFsInfo(2048, 8);
    root->SetFsKind(3);
    root->SetName(L"DATA");
    return root;
}

// "?" stands for a node that has no properties.
std::wstring NameOf(const CFileNode* n) { return n->GetProperties() ? n->GetProperties()->GetName() : L"?"; }

// "name(child child ...)" in sibling order.
std::wstring Shape(const CFileNode* n)
{
    std::wstring s = NameOf(n);
    if (!n->GetFirstChild()) return s;
    s += L"(";
    for (const CFileNode* c = n->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c != n->GetFirstChild()) s += L" ";
        s += Shape(c);
    }
    return s + L")";
}

}  // namespace

TEST(FileFilters, AcceptTable)
{
    struct Case {
        bool state;  // state filter, else attribute filter
        int32_t mask;
        uint16_t attributes;
        uint16_t fileState;
        uint32_t validMask;
        bool accepted;
    };
    // Each row gives the filter kind, its mask, the file's attributes, its state and its valid
    // bits, then the expected answer.
    const Case cases[] = {
        // State filter: any non-zero state passes once a bit of 7 is set.
        {true, 7, 0, 8, 0xFF, true},
        {true, 7, 0, 1, 0xFF, true},
        {true, 7, 0, 0, 0xFF, false},
        {true, 8, 0, 8, 0xFF, false},
        {true, 0, 0, 1, 0xFF, false},
        {true, -1, 0, 0, 0xFF, true},
        {true, -1, 0, 8, 0xFF, true},
        // Without the valid bit nothing passes, not even with -1.
        {true, -1, 0, 1, 0xFF & ~kValidState, false},
        {true, 7, 0, 1, 0xFF & ~kValidState, false},
        // Attribute filter: the standard bits only.
        {false, 0x40, 0x40, 0, 0xFF, true},
        {false, 0x40, 0x41, 0, 0xFF, true},
        {false, 0x40, 0x20, 0, 0xFF, false},
        {false, 0x40, 0x4000, 0, 0xFF, false},
        {false, 0x4000, 0x4000, 0, 0xFF, false},
        {false, 0x800, 0x800, 0, 0xFF, true},
        {false, -1, 0x40, 0, 0xFF, true},
        {false, -1, 0x4000, 0, 0xFF, true},
        {false, -1, 0, 0, 0xFF, true},
        {false, -1, 0x40, 0, 0xFF & ~kValidAttributes, false},
        {false, 0x40, 0x40, 0, 0xFF & ~kValidAttributes, false},
    };
    // Each row builds one properties object and asks only the filter kind that the row names.
    for (const Case& c : cases) {
        CMyFileProperties::Values v;
        v.attributes = c.attributes;
        v.state = c.fileState;
        v.validMask = c.validMask;
        const CMyFileProperties props(v);
        const bool got = c.state ? CFileStateFilter(c.mask).Accept(&props) : CFileAttributeFilter(c.mask).Accept(&props);
        EXPECT_EQ(c.accepted, got) << (c.state ? "state" : "attributes") << " mask " << c.mask << " attributes "
                                   << c.attributes << " state " << c.fileState << " valid " << c.validMask;
    }
    // Both filters reject null properties, even with mask -1.
    EXPECT_FALSE(CFileStateFilter(-1).Accept(nullptr));
    EXPECT_FALSE(CFileAttributeFilter(-1).Accept(nullptr));
}

TEST_F(FilteredCopy, DeletedFilesRootIsAFolderOfKindSeven)
{
    FilteredCopyContext context;
    // Only the root is made; the context has no filter here.
    CreateDeletedFilesRoot(context);
    ASSERT_NE(nullptr, context.root);
    CFileSystemNode* root = context.root;
    EXPECT_STREQ(L"Deleted Files", root->GetProperties()->GetName());
    EXPECT_TRUE(root->IsFolder());
    EXPECT_EQ(7, root->GetFsKind());
    // 99 is set first, so the check shows that GetFsInfo wrote 0.
    uint64_t start = 99;
    int32_t spc = 0;
    root->GetFsInfo(start, spc);
    EXPECT_EQ(0u, start);
    EXPECT_EQ(1, spc);
    uint8_t block[kFsBlockSize];
    root->GetFsBlock(block);
    uint32_t second = 0;
    // The 32-bit value at byte offset 4 of the root's block must be 2.
    memcpy(&second, block + 4, 4);
    EXPECT_EQ(2u, second);
    FreeFileTree(root);
}

TEST_F(FilteredCopy, KeepsAcceptedFilesAndTheirFoldersInReverseOrder)
{
    CFileSystemNode* source = SourceRoot(L"1 NTFS");
    Add(source, L"A", 0x20, 1);
    CFileNode* kept = Add(source, L"docs", kFileAttrFolder, 0);
    Add(kept, L"intact.txt", 0x20, 0);
    Add(kept, L"gone.txt", 0x20, 1);
    CFileNode* sub = Add(kept, L"sub", kFileAttrFolder, 1);
    Add(sub, L"x.jpg", 0x20, 1);
    Add(source, L"B", 0x20, 1);
    Add(source, L"empty", kFileAttrFolder, 1);  // an empty folder, even deleted
    CFileNode* rejected = Add(source, L"old", kFileAttrFolder, 0);
    Add(rejected, L"live.txt", 0x20, 0);
    Add(Add(rejected, L"deeper", kFileAttrFolder, 0), L"nothing", kFileAttrFolder, 1);
    Add(source, L"C", 0x20, 8);

    // Mask 7 accepts states 1 and 8, as in the table, and rejects state 0.
    const CFileStateFilter filter(7);
    FilteredCopyContext context;
    context.filter = &filter;
    CreateDeletedFilesRoot(context);
    CFileSystemNode* copy = CopyFilteredTree(source, context);
    ASSERT_EQ(context.root, copy);
    // Top-level entries come out in reverse order (C B docs A). docs, in state 0, stays because it
    // holds gone.txt, which is accepted, and sub. intact.txt is dropped, and so are "empty" and
    // "nothing", the accepted folders with no accepted files below them. "old" goes as well.
    EXPECT_EQ(L"1 NTFS(C B docs(sub(x.jpg) gone.txt) A)", Shape(copy));
    // The returned root is the context's root, but it carries the source root's name, volume
    // values and kind.
    EXPECT_STREQ(L"DATA", copy->GetName());
    uint64_t start = 0;
    int32_t spc = 0;
    copy->GetFsInfo(start, spc);
    EXPECT_EQ(2048u, start);
    EXPECT_EQ(8, spc);
    EXPECT_EQ(3, copy->GetFsKind());
    // Folders below the root are plain nodes.
    for (CFileNode* c = copy->GetFirstChild(); c; c = c->GetNextSibling()) {
        EXPECT_FALSE(c->IsFileSystemNode());
        EXPECT_EQ(copy, c->GetParent());
    }
    // Kept: C, B, docs, gone.txt, sub, x.jpg, A and the new root's own.
    EXPECT_EQ(7, CountedProps::alive);
    FreeFileTree(copy);
}

TEST_F(FilteredCopy, NothingAcceptedLeavesTheRootAlone)
{
    CFileSystemNode* source = SourceRoot(L"1 FAT32");
    Add(source, L"a", 0x20, 0);
    Add(Add(source, L"f", kFileAttrFolder, 0), L"b", 0x20, 0);
    // Mask 0 accepts no state.
    const CFileStateFilter filter(0);
    FilteredCopyContext context;
    context.filter = &filter;
    CreateDeletedFilesRoot(context);
    CFileSystemNode* copy = CopyFilteredTree(source, context);
    ASSERT_NE(nullptr, copy);
    // The root comes back without children, and every source property object has been freed.
    EXPECT_EQ(nullptr, copy->GetFirstChild());
    EXPECT_EQ(0, CountedProps::alive);
    FreeFileTree(copy);
}

TEST_F(FilteredCopy, ASourceWithoutNamesKeepsDeletedFiles)
{
    // The source root is a plain node without properties, so the copy keeps the caption that
    // CreateDeletedFilesRoot gave it.
    auto* source = new CFileNode();
    Add(source, L"a", 0x20, 1);
    const CFileStateFilter filter(7);
    FilteredCopyContext context;
    context.filter = &filter;
    CreateDeletedFilesRoot(context);
    CFileSystemNode* copy = CopyFilteredTree(source, context);
    EXPECT_EQ(L"Deleted Files(a)", Shape(copy));
    FreeFileTree(copy);
}

TEST_F(FilteredCopy, WithoutARootTheSourceIsStillFreed)
{
    CFileSystemNode* source = SourceRoot(L"1 NTFS");
    Add(source, L"a", 0x20, 1);
    const CFileStateFilter filter(7);
    FilteredCopyContext context;
    context.filter = &filter;
    // Without a root in the context the result is null. TearDown's count of 0 shows that the
    // source's property objects were still freed.
    EXPECT_EQ(nullptr, CopyFilteredTree(source, context));
}

TEST_F(FilteredCopy, DeepChainsNeitherOverflowTheStack)
{
    // A chain of 100,000 folders from a damaged volume, with one deleted file
    // at its end: copied, then both chains deleted, all without recursion.
    constexpr int kDepth = 100000;
    CFileSystemNode* source = SourceRoot(L"deep");
    CFileNode* n = source;
    // 100,000 folders in state 0, each the only child of the previous one, and one deleted file at
    // the bottom.
    for (int i = 0; i < kDepth; ++i) n = Add(n, L"d", kFileAttrFolder, 0);
    Add(n, L"last.jpg", 0x20, 1);

    const CFileStateFilter filter(7);
    FilteredCopyContext context;
    context.filter = &filter;
    CreateDeletedFilesRoot(context);
    CFileSystemNode* copy = CopyFilteredTree(source, context);
    int depth = 0;
    CFileNode* c = copy;
    while (c->GetFirstChild()) {
        c = c->GetFirstChild();
        ++depth;
    }
    // The file is kept and so are all the folders above it, so the depth is the folders plus one.
    EXPECT_EQ(kDepth + 1, depth);
    EXPECT_EQ(L"last.jpg", NameOf(c));

    // DeleteFileTree frees the nodes only; the properties go separately.
    std::vector<CFileNode*> nodes;
    // Post-order puts the deepest node first and the root last: the root, 100,000 folders and one
    // file make kDepth + 2.
    CollectSubtreePostOrder(copy, nodes);
    ASSERT_EQ(size_t(kDepth + 2), nodes.size());
    EXPECT_EQ(copy, nodes.back());
    EXPECT_EQ(c, nodes.front());
    // The properties are collected before DeleteFileTree runs, since they are freed by hand
    // afterwards.
    std::vector<IFileProperties*> properties;
    for (CFileNode* node : nodes) properties.push_back(node->GetProperties());
    DeleteFileTree(copy);
    for (IFileProperties* p : properties) delete p;
}

TEST_F(FilteredCopy, DeleteFileTreeUnlinksAndIgnoresNull)
{
    // Null is accepted and does nothing.
    DeleteFileTree(nullptr);
    CFileSystemNode* root = SourceRoot(L"r");
    CFileNode* a = Add(root, L"a", kFileAttrFolder, 0);
    Add(a, L"b", 0x20, 0);
    CFileNode* keep = Add(root, L"c", 0x20, 0);
    IFileProperties* pa = a->GetProperties();
    IFileProperties* pb = a->GetFirstChild()->GetProperties();
    // Deleting a subtree unlinks it from its parent, so c becomes root's first and only child. The
    // properties of a and b are freed by hand.
    DeleteFileTree(a);
    delete pa;
    delete pb;
    EXPECT_EQ(keep, root->GetFirstChild());
    EXPECT_EQ(nullptr, keep->GetNextSibling());
    FreeFileTree(root);
}
