// Record infos linked into a folder tree: what the root reaches, what is
// gathered under the lost-files folder, and the partition's root node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SearchedPartitionInfo.h"
#include "engine/model/FileNode.h"
#include "engine/ntfs/NtfsFileProperties.h"
#include "engine/ntfs/NtfsTreeAssembly.h"
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"
#include "tests/engine/ntfs/NtfsTreeTestSupport.h"

namespace {

using namespace ntfstest;

// Where a record sits in the tree is decided by number and parent together. A record naming a
// number that no record has, or a file, becomes an orphan.
struct Rec {
    int64_t number;
    int64_t parent;
    const wchar_t* name;  // null: a record without usable name (no properties)
    bool folder;
    bool deleted;
};

CCommonFileRecordInfo* MakeInfo(const Rec& r)
{
    // The record sector is 1000 + 2 × number, so each node can be traced back to its record:
    // record 10 gets sector 1020.
    CCommonFileRecordInfo* info = new CCommonFileRecordInfo;
    info->SetRecordNumber(r.number);
    info->SetParent(r.parent);
    info->SetDirectory(r.folder);
    if (r.name) {
        CNTFSFileProperties* p = new CNTFSFileProperties;
        p->SetName(r.name, uint16_t(wcslen(r.name)));
        if (r.folder) p->Record().attributes = kFileAttrFolder;
        if (r.deleted) p->Record().state = kFileStateDeleted;
        p->SetRecordSector(uint64_t(1000 + 2 * r.number));
        info->SetProperties(p);
    }
    return info;
}

// Assembles the records under a "1 NTFS" root and answers the tree's paths.
std::vector<std::string> Assemble(const std::vector<Rec>& recs, CFileSystemNode** keep = nullptr)
{
    // The state takes the infos; the tree built from them is what Assemble checks.
    NtfsTreeBuildState state(nullptr);
    for (const Rec& r : recs) state.records.push_back(MakeInfo(r));
    CSearchedPartitionInfo partition;
    partition.sectorsPerCluster = 8;
    RecordingBuildCallback callback;
    // On success the assembly returns the state's collecting root, which holds the top-level nodes
    // until they are moved.
    EXPECT_EQ(state.collectingRoot, AssembleNtfsTree(state, partition, &callback));
    CFileSystemNode* root = MakeNtfsRootNode(0, 8, 0, nullptr);
    // Moves everything under the collecting root to the partition root, which the next check
    // confirms by finding the collecting root empty.
    ReparentNtfsChildren(state, root);
    EXPECT_EQ(nullptr, state.collectingRoot->GetFirstChild());
    const auto nodes = TreePaths(root);
    for (const auto& kv : nodes) {
        // A node made from a record carries that record; the assembly's own
        // folders carry none.
        const auto* info = static_cast<const CCommonFileRecordInfo*>(kv.second->GetSourceRecord());
        const auto* p = static_cast<const CNTFSFileProperties*>(kv.second->GetProperties());
        if (info) {
            EXPECT_EQ(uint64_t(1000 + 2 * info->RecordNumber()), p->GetRecordSector()) << kv.first;
        } else {
            EXPECT_EQ(0u, p->GetRecordSector()) << kv.first;
        }
    }
    // Keys come from a std::map, so paths are sorted and each case's expected list must be sorted
    // too.
    const std::vector<std::string> paths = Keys(nodes);
    // With keep, the caller owns the root and must free it.
    if (keep)
        *keep = root;
    else
        FreeFileTree(root);
    return paths;
}

struct AssemblyCase {
    const char* what;
    std::vector<Rec> records;
    std::vector<std::string> paths;  // sorted
};

TEST(NtfsTreeAssembly, PlacesEveryRecordOnce)
{
    // Placeholders #DirN are numbered in order of the missing parent's number: parents 300 and 400
    // give #Dir1 and #Dir2, and parent -1 sorts before 400. Only files go into a placeholder,
    // while orphan folders sit directly under LostFiles. In the loop case, B holds A and neither
    // is placed under itself, and the self-parented folder stands alone.
    const std::vector<AssemblyCase> cases = {
        {"root files and a deleted file in its live folder",
         {{10, 5, L"a.txt", false, false}, {11, 5, L"Docs", true, false}, {12, 11, L"gone.txt", false, true}},
         {"Docs", "Docs/gone.txt", "a.txt"}},
        {"no orphans: no lost-files folder",
         {{10, 5, L"Docs", true, false}, {11, 10, L"Sub", true, false}, {12, 11, L"deep.jpg", false, false}},
         {"Docs", "Docs/Sub", "Docs/Sub/deep.jpg"}},
        {"orphans grouped by their missing parent, one placeholder each",
         {{20, 300, L"x", false, true}, {21, 300, L"y", false, true}, {22, 400, L"z", false, true}},
         {"LostFiles", "LostFiles/#Dir1", "LostFiles/#Dir1/x", "LostFiles/#Dir1/y", "LostFiles/#Dir2",
          "LostFiles/#Dir2/z"}},
        {"parent -1 sorts first and gets the first placeholder",
         {{30, 400, L"late", false, true}, {31, -1, L"early", false, true}},
         {"LostFiles", "LostFiles/#Dir1", "LostFiles/#Dir1/early", "LostFiles/#Dir2", "LostFiles/#Dir2/late"}},
        {"a deleted folder without parent holds the orphans that name it",
         {{40, 500, L"OldDir", true, true},
          {41, 40, L"inside.jpg", false, true},
          {42, 40, L"Nested", true, true},
          {43, 42, L"deeper.txt", false, true}},
         {"LostFiles", "LostFiles/OldDir", "LostFiles/OldDir/Nested", "LostFiles/OldDir/Nested/deeper.txt",
          "LostFiles/OldDir/inside.jpg"}},
        {"parents in a loop: neither folder under itself or its descendant",
         {{50, 51, L"A", true, true}, {51, 50, L"B", true, true}, {52, 52, L"Self", true, true}},
         {"LostFiles", "LostFiles/B", "LostFiles/B/A", "LostFiles/Self"}},
        {"folders do not interrupt a placeholder's group",
         {{60, 700, L"f1", false, true}, {61, 700, L"D", true, true}, {62, 700, L"f2", false, true}},
         {"LostFiles", "LostFiles/#Dir1", "LostFiles/#Dir1/f1", "LostFiles/#Dir1/f2", "LostFiles/D"}},
        {"a file is no folder: records naming it as parent are orphans",
         {{80, 5, L"file.txt", false, false}, {81, 80, L"child", false, true}},
         {"LostFiles", "LostFiles/#Dir1", "LostFiles/#Dir1/child", "file.txt"}},
        {"system folders adopt no orphans; records without a name make no node",
         {{11, 900, L"$Extend", true, false}, {12, 11, L"$Quota", false, false}, {70, 5, nullptr, false, false}},
         {"LostFiles", "LostFiles/#Dir1", "LostFiles/#Dir1/$Quota", "LostFiles/$Extend"}},
    };
    for (const AssemblyCase& c : cases) {
        // Tags any failure with the case's description, because all cases share one test.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.paths, Assemble(c.records));
    }
}

TEST(NtfsTreeAssembly, SyntheticFoldersCarryTheirStates)
{
    CFileSystemNode* root = nullptr;
    // Record 20's parent 300 is missing and makes the lost-files folder and #Dir1. Record 22 is
    // deleted but its parent 21 is live, so it stays under Live.
    Assemble({{20, 300, L"x", false, true}, {21, 5, L"Live", true, false}, {22, 21, L"old", false, true}}, &root);
    const auto paths = TreePaths(root);
    const IFileProperties* lost = paths.at("LostFiles")->GetProperties();
    EXPECT_EQ(kFileAttrFolder, lost->GetAttributes());
    EXPECT_EQ(kFileStateLostFolder, lost->GetState());
    const IFileProperties* placeholder = paths.at("LostFiles/#Dir1")->GetProperties();
    EXPECT_EQ(kFileAttrFolder, placeholder->GetAttributes());
    EXPECT_EQ(kFileStatePlaceholder, placeholder->GetState());
    EXPECT_EQ(kFileStateDeleted, paths.at("Live/old")->GetProperties()->GetState());
    // A live folder built from a record keeps state 0, unlike the deleted file inside it.
    EXPECT_EQ(0, paths.at("Live")->GetProperties()->GetState());
    FreeFileTree(root);
}

TEST(NtfsTreeAssembly, CancelBeforeTheStartGivesNothing)
{
    NtfsTreeBuildState state(nullptr);
    state.records.push_back(MakeInfo({10, 5, L"a.txt", false, false}));
    CSearchedPartitionInfo partition;
    // Cancels from the first Poll on, so the assembly is refused before it places anything.
    RecordingBuildCallback cancel(1);
    EXPECT_EQ(nullptr, AssembleNtfsTree(state, partition, &cancel));
    // Nothing was linked, so the collecting root has no children.
    EXPECT_EQ(nullptr, state.collectingRoot->GetFirstChild());
    ASSERT_NE(nullptr, state.records[0]->Properties());  // still the info's
}

TEST(NtfsTreeAssembly, LongChainsOfOrphanFoldersStayLinear)
{
    // 100,000 deleted folders, each naming the next as parent, and one loop
    // back to the first: one chain under the lost-files folder, built and
    // freed without recursion.
    const int64_t n = 100000;
    NtfsTreeBuildState state(nullptr);
    for (int64_t i = 0; i < n; ++i) {
        // Record 100+i names 100+(i+1)%n as parent, so the last record names record 100 and the
        // chain closes into a loop.
        CCommonFileRecordInfo* info = MakeInfo({100 + i, 100 + (i + 1) % n, L"d", true, true});
        state.records.push_back(info);
    }
    CSearchedPartitionInfo partition;
    CFileNode* collecting = AssembleNtfsTree(state, partition, nullptr);
    ASSERT_NE(nullptr, collecting);
    CFileNode* lost = collecting->GetFirstChild();
    ASSERT_NE(nullptr, lost);
    int64_t depth = 0;
    // Each level is required to hold exactly one node, so depth n means all n folders form one
    // unbranched chain.
    for (CFileNode* c = lost->GetFirstChild(); c; c = c->GetFirstChild()) {
        ASSERT_EQ(nullptr, c->GetNextSibling());
        ++depth;
    }
    EXPECT_EQ(n, depth);
    // The chain is moved under a real root before being freed, as Assemble does.
    CFileSystemNode* root = MakeNtfsRootNode(0, 8, 0, nullptr);
    ReparentNtfsChildren(state, root);
    FreeNtfsPartialTree(root, true);
}

TEST(NtfsRootNode, NameGeometryAndLabel)
{
    // 50, 64 and 70 characters straddle the label limit checked below: up to 64 are used and cut
    // to 40, while 70 is dropped.
    const std::wstring label50(50, L'L'), label64(64, L'M'), label70(70, L'N');
    struct Case {
        int32_t index;
        const wchar_t* label;
        const wchar_t* name;
        const wchar_t* display;  // null: none
    } cases[] = {
        {0, L"RICH", L"1 NTFS", L"RICH"},
        {98, nullptr, L"99 NTFS", nullptr},
        {0, L"", L"1 NTFS", nullptr},
        {1, label50.c_str(), L"2 NTFS", nullptr},
        {0, label64.c_str(), L"1 NTFS", nullptr},
        {0, label70.c_str(), L"1 NTFS", nullptr},
    };
    for (const Case& c : cases) {
        // Each case uses start 2048 and 8 sectors per cluster, which GetFsInfo must hand back
        // unchanged.
        CFileSystemNode* root = MakeNtfsRootNode(2048, 8, c.index, c.label);
        ASSERT_NE(nullptr, root);
        // The node name is the index plus one followed by " NTFS": index 98 gives "99 NTFS",
        // whatever the label.
        EXPECT_EQ(std::wstring(c.name), root->GetProperties()->GetName());
        EXPECT_EQ(kFileAttrFolder, root->GetProperties()->GetAttributes());
        uint64_t start = 0;
        int32_t spc = 0;
        EXPECT_EQ(1, root->GetFsInfo(start, spc));
        EXPECT_EQ(2048u, start);
        EXPECT_EQ(8, spc);
        // Kind 3 matches the kind the search test expects of a found NTFS partition.
        EXPECT_EQ(3, root->GetFsKind());
        const size_t labelLength = c.label ? wcslen(c.label) : 0;
        if (c.display) {
            EXPECT_EQ(std::wstring(c.display), root->GetName());
        } else if (labelLength >= 1 && labelLength <= 64) {
            // Used, and cut to the 40 characters a display name keeps.
            EXPECT_EQ(std::wstring(c.label).substr(0, 40), root->GetName());
        } else {
            // An absent or empty label and the 70-character one leave no display name.
            EXPECT_EQ(nullptr, root->GetName());
        }
        FreeFileTree(root);
    }
}

}  // namespace
