// The search criteria over a small tree: one table of criteria and the
// files they find (in pre-order, never folders), Auto select against
// checking the same files one by one, the fixed fields of the record, and a
// tree too deep for any recursion.
#include <gtest/gtest.h>

#include "tests/ui/filesearch/SearchTestSupport.h"
#include "ui/filesearch/SearchMatcher.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace searchtest;

// One day in the tick units that U64ToFileTime takes; every modified time and date bound below is
// kNow minus whole days of it.
constexpr uint64_t kDay = 864000000000ull;
// A fixed "now", so the date cases build their bounds from a constant and do not read the clock.
constexpr uint64_t kNow = 133000000000000000ull;

// Root
//   Card (file-system node)
//     DCIM
//       a.jpg      2 KB, modified now-10 days
//       b.JPG      0 bytes, modified now-40 days
//       secret.jpg encrypted, 5 KB
//       Sub
//         c.jpeg   1 KB, no valid times
//     notes.txt    1 KB, modified now-1 day
//     empty.txt    0 bytes, no valid size
struct Tree {
    // Members are initialised in declaration order, so root exists before card is added under it,
    // and card before dcim.
    CFileSystemNode* root = MakeRoot();
    CFileNode* card = AddFolder(root, L"Card", true);
    CFileNode* dcim = AddFolder(card, L"DCIM");
    // Set in the constructor body, because Sub goes in after the three DCIM files and must follow
    // them in sibling order.
    CFileNode* sub = nullptr;
    Tree()
    {
        // v is reused from file to file, so each field keeps its last value until it is set again.
        NodeValues v;
        v.size = 2048;
        v.modified = kNow - 10 * kDay;
        AddFile(dcim, L"a.jpg", v);
        v.size = 0;
        v.modified = kNow - 40 * kDay;
        AddFile(dcim, L"b.JPG", v);
        // secret.jpg keeps the modified time of b.JPG (now-40 days), because v is not reset. That
        // is why the 30-day case misses it and the swapped-bounds case finds it.
        v.size = 5120;
        v.attributes = kFileAttrArchive | kFileAttrEncrypted;
        AddFile(dcim, L"secret.jpg", v);
        sub = AddFolder(dcim, L"Sub");
        NodeValues untimed;
        untimed.size = 1024;
        // With every time bit cleared, c.jpeg fails every date case, even the "created 0..0" one
        // that all the timed files pass.
        untimed.validMask &= ~(kValidLastWriteTime | kValidCreationTime | kValidLastAccessTime);
        AddFile(sub, L"c.jpeg", untimed);
        // Reset so that notes.txt does not inherit the encrypted attribute or the size of
        // secret.jpg.
        v = NodeValues();
        v.size = 1024;
        v.modified = kNow - kDay;
        AddFile(card, L"notes.txt", v);
        NodeValues sizeless;
        // empty.txt still has size 0, but its size is marked invalid. Both size cases skip it,
        // while b.JPG, whose 0 is valid, counts as empty.
        sizeless.validMask &= ~kValidSize;
        AddFile(card, L"empty.txt", sizeless);
        // Card was made as a file-system node, so the cast is valid. Statistics are counted only
        // after all files are in, and Marks later compares them.
        static_cast<CFileSystemNode*>(card)->RecountStatistics();
        root->RecountStatistics();
    }
    ~Tree() { FreeFileTree(root); }
};

// memset clears every flag and field, so only the name mask filters. includeEncrypted is 1, which
// keeps secret.jpg unless a case turns on kSearchOtherParameters.
SearchCriteria Criteria(const wchar_t* name)
{
    SearchCriteria c;
    memset(&c, 0, sizeof c);
    CopyCriteriaText(c.name, SearchCriteria::kNameChars, name);
    c.includeEncrypted = 1;
    return c;
}

// Searches from location, or from the root when none is given, always with the root as the tree's
// root. The last argument 0 leaves the marks alone. It returns the found names joined by single
// spaces, in the order the holder received them.
std::wstring Found(Tree& tree, const SearchCriteria& criteria, CFileNode* location = nullptr)
{
    SearchMatcher matcher(criteria);
    SearchResultHolder holder;
    SearchFileTree(location ? location : tree.root, tree.root, matcher, holder, 0);
    std::wstring names;
    for (CFileNode* n : holder.nodes) names += (names.empty() ? L"" : L" ") + NameOf(n);
    // The holder's counter must agree with the nodes it collected.
    EXPECT_EQ(holder.count, holder.nodes.size());
    return names;
}

TEST(SearchMatcherTest, OneTableOfCriteriaAndTheFilesTheyFind)
{
    Tree tree;
    const struct {
        const char* what;
        std::function<void(SearchCriteria&)> set;
        const wchar_t* found;
    } cases[] = {
        {"every file, pre-order, no folders", [](SearchCriteria&) {},
         L"a.jpg b.JPG secret.jpg c.jpeg notes.txt empty.txt"},
        {"name mask, any case", [](SearchCriteria& c) { CopyCriteriaText(c.name, 260, L"*.jpg"); },
         L"a.jpg b.JPG secret.jpg"},
        {"case-sensitive name mask",
         [](SearchCriteria& c) {
             // Case-sensitive matching drops b.JPG, whose extension is upper case.
             CopyCriteriaText(c.name, 260, L"*.jpg");
             c.caseSensitive = 1;
         },
         L"a.jpg secret.jpg"},
        {"smaller than 0 KB: empty files",
         [](SearchCriteria& c) {
             c.flags = kSearchBySize;
             // At most 0 bytes: only b.JPG. empty.txt has no valid size and the 1 KB files are too
             // big.
             c.size = {kSearchAtMost, 0};
         },
         L"b.JPG"},
        {"bigger than 0 KB: every file with a size",
         [](SearchCriteria& c) {
             c.flags = kSearchBySize;
             // At least 0 bytes matches every file with a valid size, which leaves out only
             // empty.txt.
             c.size = {kSearchAtLeast, 0};
         },
         L"a.jpg b.JPG secret.jpg c.jpeg notes.txt"},
        {"bigger than 2 KB, bound included",
         [](SearchCriteria& c) {
             c.flags = kSearchBySize;
             // The bound is inclusive: a.jpg at exactly 2048 matches and secret.jpg at 5120
             // matches, while notes.txt and c.jpeg at 1024 do not.
             c.size = {kSearchAtLeast, 2048};
         },
         L"a.jpg secret.jpg"},
        {"unknown size mode", [](SearchCriteria& c) {
             c.flags = kSearchBySize;
             // A size mode that is neither at-least nor at-most matches nothing.
             c.size = {3, 0};
         },
         L""},
        {"modified in the last 30 days; no time, no match",
         [](SearchCriteria& c) {
             c.flags = kSearchByDate;
             // The window is now-30d to now, so a.jpg (-10d) and notes.txt (-1d) match. b.JPG and
             // secret.jpg (-40d) are outside it, c.jpeg has no valid time, and empty.txt has
             // modified time 0.
             c.date = {kSearchModified, U64ToFileTime(kNow - 30 * kDay), U64ToFileTime(kNow)};
         },
         L"a.jpg notes.txt"},
        {"swapped bounds are put in order, both ends included",
         [](SearchCriteria& c) {
             c.flags = kSearchByDate;
             // The bounds are given from -1d to -40d and are swapped to [-40d, -1d]. b.JPG and
             // secret.jpg at exactly -40d and notes.txt at exactly -1d all match, which shows that
             // both ends count.
             c.date = {kSearchModified, U64ToFileTime(kNow - kDay), U64ToFileTime(kNow - 40 * kDay)};
         },
         L"a.jpg b.JPG secret.jpg notes.txt"},
        {"created: the times of the files are 0",
         [](SearchCriteria& c) {
             c.flags = kSearchByDate;
             // Every timed file keeps the default created time 0, so the bounds 0..0 find all of
             // them except c.jpeg.
             c.date = {kSearchCreated, U64ToFileTime(0), U64ToFileTime(0)};
         },
         L"a.jpg b.JPG secret.jpg notes.txt empty.txt"},
        {"unknown date kind", [](SearchCriteria& c) {
             c.flags = kSearchByDate;
             // A date kind other than modified or created matches nothing.
             c.date = {3, U64ToFileTime(0), U64ToFileTime(kNow)};
         },
         L""},
        {"Other unchecked: encrypted files are found",
         [](SearchCriteria& c) { c.includeEncrypted = 0; },
         L"a.jpg b.JPG secret.jpg c.jpeg notes.txt empty.txt"},
        {"Other checked without encrypted files",
         [](SearchCriteria& c) {
             // Only with kSearchOtherParameters set does includeEncrypted 0 drop secret.jpg. The
             // case before it shows the field is ignored without the flag.
             c.flags = kSearchOtherParameters;
             c.includeEncrypted = 0;
         },
         L"a.jpg b.JPG c.jpeg notes.txt empty.txt"},
        {"type list", [](SearchCriteria& c) {
             c.flags = kSearchByType;
             // The extension list matches without regard to case (b.JPG), and .jpeg brings in
             // c.jpeg from Sub.
             CopyCriteriaText(c.extensions, 520, L".jpg;.jpeg");
         },
         L"a.jpg b.JPG secret.jpg c.jpeg"},
        {"(All Files) with *.jpg: both must match",
         [](SearchCriteria& c) {
             c.flags = kSearchByType;
             CopyCriteriaText(c.name, 260, L"*.jpg");
             // "*" as the type list lets every extension through, so the name mask alone decides.
             CopyCriteriaText(c.extensions, 520, L"*");
         },
         L"a.jpg b.JPG secret.jpg"},
        {"type and name disagree", [](SearchCriteria& c) {
             c.flags = kSearchByType;
             CopyCriteriaText(c.name, 260, L"*.txt");
             // Type and name are both required, so a .jpg type with a *.txt name finds nothing.
             CopyCriteriaText(c.extensions, 520, L".jpg");
         },
         L""},
    };
    for (const auto& c : cases) {
        // Each case starts from the same plain criteria and changes only what its lambda sets.
        SearchCriteria criteria = Criteria(L"*");
        c.set(criteria);
        // The case's description is printed with a failure.
        EXPECT_EQ(Found(tree, criteria), c.found) << c.what;
    }
    // The location itself is never a result; only what lies below it.
    EXPECT_EQ(Found(tree, Criteria(L"*"), tree.sub), L"c.jpeg");
    // The first child of Sub is c.jpeg. Searched from that file, nothing lies below it, so nothing
    // is found.
    EXPECT_EQ(Found(tree, Criteria(L"*"), tree.sub->GetFirstChild()), L"");
}

// Marks and counts of every node, in pre-order.
std::vector<uint64_t> Marks(CFileSystemNode* root)
{
    // The list holds one check state per node, followed by six statistics for each file-system
    // node (root and Card).
    std::vector<uint64_t> out;
    std::vector<CFileNode*> stack{root};
    while (!stack.empty()) {
        // Children are pushed first to last, so the last sibling is popped first. Both trees are
        // walked the same way, so the two lists line up node for node.
        CFileNode* n = stack.back();
        stack.pop_back();
        out.push_back(n->GetProperties()->GetCheckState());
        if (n->IsFileSystemNode()) {
            FileNodeStatistics s;
            static_cast<CFileSystemNode*>(n)->GetStatistics(s);
            out.insert(out.end(), {s.files, s.checkedFiles, s.totalSize, s.checkedSize, s.encryptedFiles,
                                   s.checkedEncryptedFiles});
        }
        for (CFileNode* c = n->GetFirstChild(); c; c = c->GetNextSibling())
            stack.push_back(c);
    }
    return out;
}

TEST(SearchMatcherTest, AutoSelectLeavesTheMarksAndCountsThatCheckingEachFileLeaves)
{
    // The "nothing" mask checks that Auto select with no match changes no marks or counts.
    for (const wchar_t* mask : {L"*.jpg", L"*", L"c.*", L"nothing"}) {
        // Two separate identical trees, one for Auto select and one for checking files by hand.
        Tree bulk, single;
        // A match that is checked already stays checked.
        bulk.root->SetCheckState(bulk.dcim->GetFirstChild(), 0, kCheckAll);
        single.root->SetCheckState(single.dcim->GetFirstChild(), 0, kCheckAll);

        SearchCriteria criteria = Criteria(mask);
        SearchMatcher matcher(criteria);
        SearchResultHolder bulkHolder, singleHolder;
        // The argument 1 asks the search to check what it finds; the single tree is searched with
        // 0 and checked by hand afterwards.
        SearchFileTree(bulk.root, bulk.root, matcher, bulkHolder, 1);
        SearchFileTree(single.root, single.root, matcher, singleHolder, 0);
        // Only files not already fully checked are toggled, so a.jpg is not unchecked by toggling
        // it a second time.
        for (CFileNode* n : singleHolder.nodes)
            if (n->GetProperties()->GetCheckState() != kCheckAll) single.root->SetCheckState(n, 0, kCheckToggle);

        // Both check states and the recounted statistics must match, node for node.
        EXPECT_EQ(Marks(bulk.root), Marks(single.root)) << Narrow(mask);
        EXPECT_EQ(bulkHolder.count, singleHolder.count);
        // After Auto select, each found file is fully checked, including a.jpg, which was already
        // checked.
        for (CFileNode* n : bulkHolder.nodes) EXPECT_EQ(n->GetProperties()->GetCheckState(), kCheckAll);
    }
}

TEST(SearchMatcherTest, FixedFieldsAreCutWhole)
{
    wchar_t caption[SearchCriteria::kCaptionChars];
    const std::wstring longCaption(100, L'c');
    CopyCriteriaText(caption, SearchCriteria::kCaptionChars, longCaption.c_str());
    // The 100 characters are cut to 79.
    EXPECT_EQ(std::wstring(caption), std::wstring(79, L'c'));

    // 130 entries of ".abc;" (5 characters each): the field keeps the
    // entries that fit 519 characters, without a cut entry or final ";".
    std::wstring list;
    // 130 entries of ".abc" joined by 129 separators give 649 characters.
    for (int i = 0; i < 130; ++i) list += (i ? L";" : L"") + std::wstring(L".abc");
    wchar_t field[SearchCriteria::kExtensionChars];
    CopyCriteriaList(field, SearchCriteria::kExtensionChars, list.c_str());
    const std::wstring kept(field);
    EXPECT_LE(kept.size(), 519u);
    // 103 entries of 4 characters plus 102 separators give 514 characters, that is 103*5-1.
    EXPECT_EQ(kept.size(), 103u * 5 - 1);
    EXPECT_EQ(kept, list.substr(0, kept.size()));
    // The character that follows the kept text in the source is a separator, so the cut falls
    // between entries.
    EXPECT_EQ(list[kept.size()], L';');
    // A list that fits is copied unchanged.
    CopyCriteriaList(field, SearchCriteria::kExtensionChars, L".jpg;.jpeg");
    EXPECT_EQ(std::wstring(field), L".jpg;.jpeg");
    const std::wstring oneHuge(600, L'x');
    // A single entry longer than the field cannot be cut to a whole entry, so the field ends up
    // empty.
    CopyCriteriaList(field, SearchCriteria::kExtensionChars, oneHuge.c_str());
    EXPECT_EQ(std::wstring(field), L"");

    // A record whose texts were filled to the last character is still read
    // as terminated.
    SearchCriteria c = Criteria(L"*");
    // Every slot is filled, the last one too, so the field holds no terminator of its own.
    for (wchar_t& ch : c.name) ch = L'a';
    SearchMatcher matcher(c);
    // At most 259 characters are read from the field, and the mask text is two characters longer
    // than what was read.
    EXPECT_EQ(matcher.GetNameMask().GetMaskText().size(), 259u + 2);
}

TEST(SearchMatcherTest, ATreeTooDeepForRecursionIsSearched)
{
    CFileSystemNode* root = MakeRoot();
    CFileNode* folder = root;
    // 100,000 nested folders, each the only child of the one before it.
    for (int i = 0; i < 100000; ++i) folder = AddFolder(folder, L"d");
    // This overload makes a 1-byte file with the other values left at their defaults.
    AddFile(folder, L"deep.jpg", 1);
    SearchCriteria criteria = Criteria(L"*.jpg");
    SearchMatcher matcher(criteria);
    SearchResultHolder holder;
    SearchFileTree(root, root, matcher, holder, 1);
    ASSERT_EQ(holder.count, 1u);
    EXPECT_EQ(NameOf(holder.nodes[0]), L"deep.jpg");
    // Checking the one deep file carries up through all 100,000 levels, so the root ends fully
    // checked.
    EXPECT_EQ(root->GetProperties()->GetCheckState(), kCheckAll);
    FreeFileTree(root);
}

}  // namespace
