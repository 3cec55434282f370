/*
 * Tests for CFileNode trees whose properties are TestProps. They check child order (AddChild puts
 * the new child in front, AppendChild at the end), unlinking, file-system facts read from the
 * nearest CFileSystemNode, check marks that spread down to children and up to folders, the checked
 * counters kept by every CFileSystemNode on the path, and freeing. In the tables, marks 0, 1 and 2
 * read as none, partial and all. TestProps::alive counts live properties objects, so each test
 * ends by showing that FreeFileTree destroyed every one it made.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"

namespace {

// Small properties for tree tests; counts how many are alive.
class TestProps : public IFileProperties {
public:
    // Raised in the constructor and lowered in the destructor, so 0 shows that every TestProps
    // made has been destroyed.
    static int alive;
    TestProps(const wchar_t* n, uint64_t s, uint16_t a) : name(n), size(s), attributes(a) { ++alive; }
    ~TestProps() override { --alive; }
    uint16_t GetNameLength() const override { return uint16_t(name.size()); }
    const wchar_t* GetName() const override { return name.c_str(); }
    uint64_t GetSize() const override { return size; }
    uint16_t GetAttributes() const override { return attributes; }
    // Each time getter hands back out without writing to it.
    FILETIME* GetCreationTime(FILETIME* out) const override { return out; }
    FILETIME* GetLastWriteTime(FILETIME* out) const override { return out; }
    FILETIME* GetLastAccessTime(FILETIME* out) const override { return out; }
    uint16_t GetState() const override { return 0; }
    uint8_t GetCheckState() const override { return check; }
    void SetCheckState(uint8_t s) override { check = s; }
    IDataRunList* GetDataRunList() const override { return nullptr; }
    uint32_t GetValidMask() const override { return 0xFF; }
    uint32_t GetTag() const override { return uint32_t(tag); }
    // Returns 7 so a test can see SetNodeTag pass on the properties' answer.
    int SetTag(int32_t v) override
    {
        tag = v;
        return 7;
    }

    std::wstring name;
    uint64_t size;
    uint16_t attributes;
    uint8_t check = 0;
    int32_t tag = 0;
};
int TestProps::alive = 0;

// Node is CFileNode or CFileSystemNode. The new properties count toward alive until the tree is
// freed.
template <typename Node = CFileNode>
Node* MakeNode(const wchar_t* name, uint64_t size = 0, uint16_t attributes = 0)
{
    Node* n = new Node;
    n->SetProperties(new TestProps(name, size, attributes));
    return n;
}
// AppendChild returns the child, so these helpers return the new node for further building.
CFileNode* Folder(CFileNode* parent, const wchar_t* name)
{
    return parent->AppendChild(MakeNode(name, 0, kFileAttrFolder));
}
CFileNode* File(CFileNode* parent, const wchar_t* name, uint64_t size, uint16_t attributes = 0)
{
    return parent->AppendChild(MakeNode(name, size, attributes));
}

// Joins child names in sibling order from GetFirstChild. Single-letter names keep the order
// readable, as in "cba".
std::wstring Names(const CFileNode* parent)
{
    std::wstring s;
    for (const CFileNode* c = parent->GetFirstChild(); c; c = c->GetNextSibling()) s += c->GetProperties()->GetName();
    return s;
}

uint8_t Mark(const CFileNode* n) { return n->GetProperties()->GetCheckState(); }

TEST(FileNode, ChildrenKeepTheirOrderAndUnlink)
{
    CFileNode* parent = MakeNode(L"P", 0, kFileAttrFolder);
    CFileNode* a = MakeNode(L"a");
    CFileNode* b = MakeNode(L"b");
    CFileNode* c = MakeNode(L"c");
    // Each AddChild puts its child in front, so adding a, b, c lists as "cba".
    parent->AddChild(a);
    parent->AddChild(b);
    EXPECT_EQ(c, parent->AddChild(c));
    EXPECT_EQ(L"cba", Names(parent));
    EXPECT_EQ(c, parent->GetLastChild());  // the head after AddChild
    EXPECT_EQ(parent, b->GetParent());

    CFileNode* stranger = MakeNode(L"s");
    // A node that is not in the chain, and null, both give 0 and leave the chain as it was.
    EXPECT_EQ(0, parent->RemoveChild(stranger));
    EXPECT_EQ(0, parent->RemoveChild(nullptr));
    EXPECT_EQ(L"cba", Names(parent));
    // Removal clears the child's parent and next links, which lets c be appended again below.
    EXPECT_EQ(1, parent->RemoveChild(c));
    EXPECT_EQ(nullptr, c->GetParent());
    EXPECT_EQ(nullptr, c->GetNextSibling());
    EXPECT_EQ(b, parent->GetLastChild());
    EXPECT_EQ(L"ba", Names(parent));

    // Appending after AddChild still goes to the end of the chain.
    parent->AppendChild(c);
    EXPECT_EQ(L"bac", Names(parent));
    parent->AppendChild(stranger);
    EXPECT_EQ(L"bacs", Names(parent));
    EXPECT_EQ(stranger, parent->GetLastChild());
    EXPECT_EQ(1, parent->RemoveChild(stranger));  // the tail: its predecessor becomes last
    EXPECT_EQ(c, parent->GetLastChild());
    EXPECT_EQ(1, parent->RemoveChild(a));
    EXPECT_EQ(L"bc", Names(parent));

    // Built only with AppendChild, q keeps its insertion order.
    CFileNode* q = MakeNode(L"Q", 0, kFileAttrFolder);
    File(q, L"1", 1);
    File(q, L"2", 1);
    File(q, L"3", 1);
    EXPECT_EQ(L"123", Names(q));

    // a and stranger were removed, so they are freed on their own. c was appended again and goes
    // with parent.
    FreeFileTree(parent);
    FreeFileTree(q);
    FreeFileTree(stranger);
    FreeFileTree(a);
    EXPECT_EQ(0, TestProps::alive);
}

TEST(FileNode, FileSystemFactsComeFromTheNearestFileSystemNode)
{
    // Seeded with 99 so the test can see the loose node reset both outputs to 0.
    uint64_t start = 99;
    int32_t spc = 99;
    CFileNode* loose = MakeNode(L"loose");
    // With no CFileSystemNode above it, a node reports kind 7 and GetFsInfo returns 0.
    EXPECT_EQ(7, loose->GetFsKind());
    EXPECT_EQ(0, loose->GetFsInfo(start, spc));
    EXPECT_EQ(0u, start);
    EXPECT_EQ(0, spc);

    CFileSystemNode* top = MakeNode<CFileSystemNode>(L"Root", 0, kFileAttrFolder);
    EXPECT_EQ(7, top->GetFsKind());
    CFileSystemNode* part = MakeNode<CFileSystemNode>(L"1 NTFS", 0, kFileAttrFolder);
    top->AppendChild(part);
    // part and top both hold values. The file two levels below part gets part's, not top's.
    part->SetFsInfo(2048, 8);
    part->SetFsKind(3);
    top->SetFsInfo(0, 1);
    CFileNode* dir = Folder(part, L"DCIM");
    CFileNode* file = File(dir, L"IMG.JPG", 10);
    EXPECT_EQ(3, file->GetFsKind());
    EXPECT_EQ(1, file->GetFsInfo(start, spc));
    EXPECT_EQ(2048u, start);
    EXPECT_EQ(8, spc);
    // A plain node directly under a root gets the root's values; a root its own.
    EXPECT_EQ(1, dir->GetFsInfo(start, spc));
    EXPECT_EQ(2048u, start);
    EXPECT_EQ(1, part->GetFsInfo(start, spc));
    EXPECT_EQ(2048u, start);
    EXPECT_EQ(1, top->GetFsInfo(start, spc));
    EXPECT_EQ(0u, start);
    EXPECT_EQ(1, spc);

    // Display name: a copy of at most 40 characters.
    const wchar_t* label50 = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
    // The label has 50 characters and only the first 40 are kept.
    part->SetName(label50);
    EXPECT_EQ(std::wstring(label50, 40), part->GetName());
    EXPECT_EQ(40u, part->GetNameLength());
    part->SetName(L"CARD");
    EXPECT_STREQ(L"CARD", part->GetName());
    // Null clears the name, and GetName then returns null.
    part->SetName(nullptr);
    EXPECT_EQ(nullptr, part->GetName());

    // A fresh node's block reads all zeros. A block written with SetFsBlock reads back byte for
    // byte, and a null block is refused with 0.
    uint8_t block[kFsBlockSize];
    ASSERT_EQ(1, top->GetFsBlock(block));
    for (uint8_t b : block) ASSERT_EQ(0, b);
    uint32_t word = 2;
    memcpy(block + 4, &word, 4);
    ASSERT_EQ(1, top->SetFsBlock(block));
    uint8_t again[kFsBlockSize] = {};
    top->GetFsBlock(again);
    EXPECT_EQ(0, memcmp(block, again, sizeof block));
    EXPECT_EQ(0, top->SetFsBlock(nullptr));

    EXPECT_EQ(7, top->SetNodeTag(file, 5));  // the properties' answer
    EXPECT_EQ(5u, file->GetProperties()->GetTag());
    CFileNode bare;
    // A node without properties gets 0.
    EXPECT_EQ(0, top->SetNodeTag(&bare, 5));
    EXPECT_EQ(0, top->SetNodeTag(nullptr, 5));

    FreeFileTree(top);
    FreeFileTree(loose);
    EXPECT_EQ(0, TestProps::alive);
}

// The marks of the tree and the root's checked counters after each step.
struct Step {
    const char* what;
    int node;  // index into the nodes below
    // When non-zero, only the given node's mark changes. In "one mark only", A becomes 2 while a1
    // and a2 stay 0.
    int32_t thisOnly;
    uint8_t state;
    std::vector<uint8_t> marks;  // root, A, a1, a2, B, b1, C, c1, r1
    // Expected counters after the step. Only files count.
    uint32_t checkedFiles;
    uint64_t checkedSize;
    uint32_t checkedCompressed;
    uint32_t checkedEncrypted;
};

TEST(FileNode, CheckMarksAndStatisticsFollowEveryChange)
{
    // Root
    // +- A: a1 (100), a2 (200, compressed)
    // +- B: b1 (50, encrypted), C: c1 (400)
    // +- r1 (1000)
    CFileSystemNode* root = MakeNode<CFileSystemNode>(L"Root", 0, kFileAttrFolder);
    CFileNode* A = Folder(root, L"A");
    CFileNode* a1 = File(A, L"a1", 100);
    CFileNode* a2 = File(A, L"a2", 200, kFileAttrCompressed);
    CFileNode* B = Folder(root, L"B");
    CFileNode* b1 = File(B, L"b1", 50, kFileAttrEncrypted);
    CFileNode* C = Folder(B, L"C");
    CFileNode* c1 = File(C, L"c1", 400);
    CFileNode* r1 = File(root, L"r1", 1000);
    CFileNode* nodes[] = {root, A, a1, a2, B, b1, C, c1, r1};

    // The totals come from the recount: 100 + 200 + 50 + 400 + 1000 = 1750 over five files.
    ASSERT_EQ(1, root->RecountStatistics());
    FileNodeStatistics s;
    ASSERT_EQ(1, root->GetStatistics(s));
    EXPECT_EQ(5u, s.files);  // folders never count
    EXPECT_EQ(1750u, s.totalSize);
    EXPECT_EQ(1u, s.compressedFiles);
    EXPECT_EQ(1u, s.encryptedFiles);
    EXPECT_EQ(0u, s.checkedFiles);

    // Each step carries on from the one before. Toggling a partial folder checks all of it: B goes
    // from 1 to 2 along with b1 and C, and b1's 50 lifts 700 to 750 with one encrypted file.
    // Checking c1 alone leaves B at 1 and C at 2.
    const Step steps[] = {
        {"check a leaf", 2, 0, kCheckToggle, {1, 1, 2, 0, 0, 0, 0, 0, 0}, 1, 100, 0, 0},
        {"check a folder", 1, 0, kCheckAll, {1, 2, 2, 2, 0, 0, 0, 0, 0}, 2, 300, 1, 0},
        {"check a leaf two levels down", 7, 0, kCheckAll, {1, 2, 2, 2, 1, 0, 2, 2, 0}, 3, 700, 1, 0},
        {"toggle a partial folder", 4, 0, kCheckToggle, {1, 2, 2, 2, 2, 2, 2, 2, 0}, 4, 750, 1, 1},
        {"toggle a checked folder", 1, 0, kCheckToggle, {1, 0, 0, 0, 2, 2, 2, 2, 0}, 2, 450, 0, 1},
        {"one mark only", 1, 1, kCheckAll, {1, 2, 0, 0, 2, 2, 2, 2, 0}, 2, 450, 0, 1},
        {"check all through the root", 0, 0, kCheckAll, {2, 2, 2, 2, 2, 2, 2, 2, 2}, 5, 1750, 1, 1},
        {"uncheck all through the root", 0, 0, kCheckNone, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0},
        {"toggle the root", 0, 0, kCheckToggle, {2, 2, 2, 2, 2, 2, 2, 2, 2}, 5, 1750, 1, 1},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        // The call is always made on the root with the target node. It returns 1 for valid input.
        ASSERT_EQ(1, root->SetCheckState(nodes[st.node], st.thisOnly, st.state));
        for (size_t i = 0; i < st.marks.size(); ++i) EXPECT_EQ(st.marks[i], Mark(nodes[i])) << "node " << i;
        root->GetStatistics(s);
        EXPECT_EQ(st.checkedFiles, s.checkedFiles);
        EXPECT_EQ(st.checkedSize, s.checkedSize);
        EXPECT_EQ(st.checkedCompressed, s.checkedCompressedFiles);
        EXPECT_EQ(st.checkedEncrypted, s.checkedEncryptedFiles);
        // The totals stay fixed whatever is checked.
        EXPECT_EQ(5u, s.files);
        EXPECT_EQ(1750u, s.totalSize);
    }

    // A mark set alone is counted by the next recount.
    root->SetCheckState(r1, 1, kCheckNone);
    // Before the recount the counters still said 5 files. The recount reads the marks and gives
    // 1750 - 1000 = 750.
    root->RecountStatistics();
    root->GetStatistics(s);
    EXPECT_EQ(4u, s.checkedFiles);
    EXPECT_EQ(750u, s.checkedSize);
    // Counters never wrap, even when a mark changed without them.
    root->SetCheckState(r1, 1, kCheckAll);
    // r1, marked alone, is not in the counters (4 files, 750). Unchecking everything would take
    // away 5 files and 1750, so the counters must stop at 0.
    root->SetCheckState(root, 0, kCheckNone);
    root->GetStatistics(s);
    EXPECT_EQ(0u, s.checkedFiles);
    EXPECT_EQ(0u, s.checkedSize);

    // A null target fails.
    EXPECT_EQ(0, root->SetCheckState(nullptr, 0, kCheckAll));
    // State 4 is not one of the states, so it is refused and a1 keeps mark 0.
    EXPECT_EQ(0, root->SetCheckState(a1, 0, 4));
    EXPECT_EQ(kCheckNone, Mark(a1));

    FreeFileTree(root);
    EXPECT_EQ(0, TestProps::alive);
}

TEST(FileNode, EveryFileSystemNodeOnThePathCounts)
{
    // A synthetic root above two partition roots; a change in one partition
    // moves the counters of that partition and of the top, not the other.
    CFileSystemNode* top = MakeNode<CFileSystemNode>(L"Root", 0, kFileAttrFolder);
    CFileSystemNode* p1 = MakeNode<CFileSystemNode>(L"1 FAT32", 0, kFileAttrFolder);
    CFileSystemNode* p2 = MakeNode<CFileSystemNode>(L"2 NTFS", 0, kFileAttrFolder);
    top->AppendChild(p1);
    top->AppendChild(p2);
    CFileNode* dir = Folder(p1, L"DCIM");
    File(dir, L"x", 10);
    File(dir, L"y", 20);
    File(p2, L"z", 40);
    // Each file-system node holds its own counters, so each is recounted.
    top->RecountStatistics();
    p1->RecountStatistics();
    p2->RecountStatistics();

    // Toggling dir checks x and y, 2 files and 30 bytes, which count in p1 and top. p1 becomes 2
    // because dir is its only child, while p2's unchecked z leaves top partial.
    top->SetCheckState(dir, 0, kCheckToggle);
    FileNodeStatistics s;
    top->GetStatistics(s);
    EXPECT_EQ(2u, s.checkedFiles);
    EXPECT_EQ(30u, s.checkedSize);
    p1->GetStatistics(s);
    EXPECT_EQ(2u, s.checkedFiles);
    EXPECT_EQ(30u, s.checkedSize);
    p2->GetStatistics(s);
    EXPECT_EQ(0u, s.checkedFiles);
    EXPECT_EQ(kCheckAll, Mark(p1));
    EXPECT_EQ(kCheckPartial, Mark(top));

    // Called on any node of the tree, the change is the same.
    p2->SetCheckState(p2, 0, kCheckAll);
    // z adds 40 to make 70. With both partitions checked, top becomes 2.
    top->GetStatistics(s);
    EXPECT_EQ(3u, s.checkedFiles);
    EXPECT_EQ(70u, s.checkedSize);
    EXPECT_EQ(kCheckAll, Mark(top));

    FreeFileTree(top);
    EXPECT_EQ(0, TestProps::alive);
}

TEST(FileNode, FolderMarksFromTheirChildren)
{
    struct Case {
        std::vector<uint8_t> children;
        uint8_t before;
        uint8_t expected;
    };
    // A mix of marks, or any partial child, gives 1. All 2 gives 2, and all 0 gives 0, even when
    // the folder was 2 before.
    const Case cases[] = {
        {{2, 0}, 0, 1},
        {{1, 1}, 0, 1},
        {{2, 2}, 0, 2},
        {{0, 0}, 2, 0},
        {{2, 1}, 0, 1},
        {{}, 2, 2},  // a folder without children keeps its mark
    };
    for (const Case& c : cases) {
        CFileNode* f = MakeNode(L"F", 0, kFileAttrFolder);
        f->GetProperties()->SetCheckState(c.before);
        for (uint8_t m : c.children) File(f, L"x", 1)->GetProperties()->SetCheckState(m);
        EXPECT_EQ(1, UpdateFolderCheckStates(f));
        EXPECT_EQ(c.expected, Mark(f));
        FreeFileTree(f);
    }

    // Bottom-up: the inner folder's new mark feeds the outer one.
    CFileNode* outer = MakeNode(L"O", 0, kFileAttrFolder);
    CFileNode* inner = Folder(outer, L"I");
    File(inner, L"x", 1)->GetProperties()->SetCheckState(kCheckAll);
    EXPECT_EQ(1, UpdateFolderCheckStates(outer));
    EXPECT_EQ(kCheckAll, Mark(inner));
    EXPECT_EQ(kCheckAll, Mark(outer));
    EXPECT_EQ(1, UpdateFolderCheckStates(inner->GetFirstChild()));  // a file: no change
    // Null gives 0.
    EXPECT_EQ(0, UpdateFolderCheckStates(nullptr));
    FreeFileTree(outer);
    EXPECT_EQ(0, TestProps::alive);
}

TEST(FileNode, DeepTreesAreWalkedWithoutRecursion)
{
    // A chain of folders as deep as a damaged volume's parent links can make.
    const int depth = 200000;
    CFileSystemNode* root = MakeNode<CFileSystemNode>(L"Root", 0, kFileAttrFolder);
    CFileNode* n = root;
    // The chain is 200000 folders deep, so a walk that recursed once per level would need that
    // many stack frames.
    for (int i = 0; i < depth; ++i) n = Folder(n, L"d");
    CFileNode* leaf = File(n, L"f", 5);
    root->RecountStatistics();
    // Checking the leaf raises every one of the 200000 folders above it, root included, to 2.
    EXPECT_EQ(1, root->SetCheckState(leaf, 0, kCheckAll));
    EXPECT_EQ(kCheckAll, Mark(root));
    root->SetCheckState(root, 0, kCheckNone);
    // The leaf is marked alone. UpdateFolderCheckStates from the root then brings every folder up
    // to 2, bottom-up.
    leaf->GetProperties()->SetCheckState(kCheckAll);
    EXPECT_EQ(1, UpdateFolderCheckStates(root));
    EXPECT_EQ(kCheckAll, Mark(root));
    FreeFileTree(root);
    EXPECT_EQ(0, TestProps::alive);
}

TEST(FileNode, FreeingASubtreeUnlinksItFromItsParent)
{
    CFileNode* root = MakeNode(L"R", 0, kFileAttrFolder);
    CFileNode* keep = Folder(root, L"k");
    CFileNode* drop = Folder(root, L"d");
    File(drop, L"x", 1);
    Folder(drop, L"y")->AppendChild(MakeNode(L"z"));
    File(keep, L"w", 1);
    // Freeing drop unlinks it from R, so only k remains and becomes R's last child. The three
    // properties left are R, k and w.
    FreeFileTree(drop);
    EXPECT_EQ(L"k", Names(root));
    EXPECT_EQ(keep, root->GetLastChild());
    EXPECT_EQ(3, TestProps::alive);
    FreeFileTree(root);
    EXPECT_EQ(0, TestProps::alive);
    // Null is accepted.
    FreeFileTree(nullptr);
}

}  // namespace
