// The check-box folder tree under real clicks and moves: plain mode cycles
// an unhandled box 1 -> 2 -> 3 -> 1; in file-node mode the box shows the
// node's mark and a click only asks the owner; a mark outside 0-2 or a node
// without properties has no box and takes no clicks; hovering repaints
// once per change of the hovered box; deleted folders carry their mark.
#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"
#include "ui/browser/StateTreeCtrl.h"

namespace {

using namespace uitest;
using drawtest::Hex;

class CountingTree : public CStateTreeCtrl {
public:
    int paints = 0;
    void DoPaint(CDC* dc, BOOL drawItems) override
    {
        ++paints;
        CStateTreeCtrl::DoPaint(dc, drawItems);
    }
};

struct TreeFixture {
    HostWindow host;
    CountingTree tree;
    std::vector<StateTreeCheckNotify> clicks;
    bool handle = false;

    explicit TreeFixture(bool fileNodes)
    {
        host.CreateAt(CRect(60, 60, 460, 460));
        host.context = this;
        host.onNotify = [](HostWindow* h, NMHDR* header) -> LRESULT {
            auto* self = static_cast<TreeFixture*>(h->context);
            if (header->code == kStateTreeCheckClicked) {
                auto* n = reinterpret_cast<StateTreeCheckNotify*>(header);
                self->clicks.push_back(*n);
                if (self->handle) n->notHandled = 0;
            }
            return 0;
        };
        tree.SetFileNodeMode(fileNodes);
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                    CRect(10, 10, 310, 310), &host, 1);
    }
    // A click the tree may hold in its drag detection (every click its box
    // does not take).
    static void TreeClick(POINT p)
    {
        MoveTo(p);
        PressAndRelease();
    }
    // The centre of the item's box, where the tree hit-tests its state icon.
    POINT Box(HTREEITEM item)
    {
        CRect label;
        tree.GetItemRect(item, &label, TRUE);
        return ScreenPoint(tree.m_hWnd, label.left - 27, (label.top + label.bottom) / 2);
    }
};

TEST(StateTreeTest, PlainModeCyclesABoxItsOwnerIgnores)
{
    TreeFixture f(false);
    HTREEITEM a = f.tree.InsertCheckItem(L"Pictures", &f.tree, 0, 1, TVI_ROOT);
    ASSERT_TRUE(a);
    EXPECT_EQ(1, f.tree.GetCheckImage(a));
    for (int expected : {2, 3, 1}) {
        f.TreeClick(f.Box(a));
        EXPECT_EQ(expected, f.tree.GetCheckImage(a));
    }
    ASSERT_EQ(3u, f.clicks.size());
    EXPECT_EQ(1, f.clicks[0].checkImage);
    EXPECT_EQ(3, f.clicks[2].checkImage);
    EXPECT_EQ(a, f.clicks[0].item);
    EXPECT_EQ(f.tree.m_hWnd, f.clicks[0].hdr.hwndFrom);

    // An owner that handles the click: the box is the owner's.
    f.handle = true;
    f.TreeClick(f.Box(a));
    EXPECT_EQ(1, f.tree.GetCheckImage(a));
    // An item whose state image is 0 has no box.
    HTREEITEM b = f.tree.InsertItem(L"No box", 0, 1, TVI_ROOT);
    EXPECT_EQ(0, f.tree.GetCheckImage(b));
    const size_t before = f.clicks.size();
    f.TreeClick(f.Box(b));
    EXPECT_EQ(before, f.clicks.size());
}

TEST(StateTreeTest, FileNodeBoxesShowTheNodesMarkAndOnlyAskTheOwner)
{
    TreeFixture f(true);
    CFileNode* root = MakeNode(L"root", 0, kFileAttrFolder, 0, true);
    CFileNode* none = AddFolder(root, L"none");
    CFileNode* all = AddFolder(root, L"all");
    CFileNode* partial = AddFolder(root, L"partial");
    CFileNode* broken = AddFolder(root, L"broken");
    CFileNode* bare = root->AppendChild(new CFileNode);
    all->GetProperties()->SetCheckState(kCheckAll);
    partial->GetProperties()->SetCheckState(kCheckPartial);
    broken->GetProperties()->SetCheckState(7);
    std::vector<HTREEITEM> items;
    for (CFileNode* n : {none, all, partial, broken, bare}) {
        items.push_back(f.tree.InsertCheckItem(L"folder", &f.tree, 0, 1, TVI_ROOT));
        f.tree.SetItemData(items.back(), reinterpret_cast<DWORD_PTR>(n));
    }
    EXPECT_EQ(1, f.tree.GetCheckImage(items[0]));
    EXPECT_EQ(2, f.tree.GetCheckImage(items[1]));
    EXPECT_EQ(3, f.tree.GetCheckImage(items[2]));
    // A mark outside 0-2, or no properties: no box.
    EXPECT_EQ(0, f.tree.GetCheckImage(items[3]));
    EXPECT_EQ(0, f.tree.GetCheckImage(items[4]));
    EXPECT_EQ(0, f.tree.GetCheckImage(nullptr));
    Pump(50);
    Screenshot(L"state-tree-marks");
    CRect label;
    f.tree.GetItemRect(items[3], &label, TRUE);
    const int mid = (label.top + label.bottom) / 2;
    for (int x = label.left - 34; x < label.left - 18; x += 3)
        EXPECT_EQ(Hex(ScreenPixel(f.tree.m_hWnd, label.left + 150, mid)), Hex(ScreenPixel(f.tree.m_hWnd, x, mid)))
            << x;

    // An owner that leaves the click unhandled changes nothing.
    f.TreeClick(f.Box(items[0]));
    ASSERT_EQ(1u, f.clicks.size());
    EXPECT_EQ(1, f.clicks[0].checkImage);
    EXPECT_EQ(kCheckNone, none->GetProperties()->GetCheckState());
    EXPECT_EQ(1, f.tree.GetCheckImage(items[0]));
    // Boxes that are not there take no clicks.
    f.TreeClick(f.Box(items[3]));
    f.TreeClick(f.Box(items[4]));
    EXPECT_EQ(1u, f.clicks.size());
    // Space without a caret item asks nothing.
    f.tree.SelectItem(nullptr);
    f.tree.SetFocus();
    Press(VK_SPACE);
    EXPECT_EQ(1u, f.clicks.size());
    // Space with one asks about it.
    f.tree.SelectItem(items[1]);
    Press(VK_SPACE);
    ASSERT_EQ(2u, f.clicks.size());
    EXPECT_EQ(items[1], f.clicks[1].item);
    EXPECT_EQ(2, f.clicks[1].checkImage);
    f.tree.DestroyWindow();
    FreeFileTree(root);
}

TEST(StateTreeTest, HoverRepaintsOncePerChangeOfTheHoveredBox)
{
    TreeFixture f(false);
    HTREEITEM a = f.tree.InsertCheckItem(L"first", &f.tree, 0, 1, TVI_ROOT);
    HTREEITEM b = f.tree.InsertCheckItem(L"second", &f.tree, 0, 1, TVI_ROOT);
    MoveTo(ScreenPoint(f.tree.m_hWnd, 250, 250), 100);
    auto paintsAfter = [&](POINT p) {
        const int before = f.tree.paints;
        MoveTo(p, 80);
        return f.tree.paints - before;
    };
    const POINT boxA = f.Box(a), boxB = f.Box(b);
    EXPECT_EQ(1, paintsAfter(boxA));
    EXPECT_EQ(0, paintsAfter(POINT{boxA.x + 2, boxA.y + 1}));
    EXPECT_EQ(1, paintsAfter(boxB));
    CRect label;
    f.tree.GetItemRect(b, &label, TRUE);
    EXPECT_EQ(1, paintsAfter(ScreenPoint(f.tree.m_hWnd, label.left + 5, (label.top + label.bottom) / 2)));
    EXPECT_EQ(0, paintsAfter(ScreenPoint(f.tree.m_hWnd, label.left + 8, (label.top + label.bottom) / 2)));
    // The hot look: the hovered box draws frame 4 (the hot unchecked box).
    MoveTo(boxA, 80);
    Screenshot(L"state-tree-hover");
}

TEST(StateTreeTest, DeletedFoldersCarryTheirMark)
{
    TreeFixture f(true);
    f.tree.LoadOverlayImage();
    CFileNode* root = MakeNode(L"root", 0, kFileAttrFolder, 0, true);
    CFileNode* deleted = AddFolder(root, L"deleted", kFileStateDeleted);
    CFileNode* kept = AddFolder(root, L"kept");
    HTREEITEM d = f.tree.InsertCheckItem(L"deleted", &f.tree, 0, 1, TVI_ROOT);
    f.tree.SetItemData(d, reinterpret_cast<DWORD_PTR>(deleted));
    HTREEITEM k = f.tree.InsertCheckItem(L"kept", &f.tree, 0, 1, TVI_ROOT);
    f.tree.SetItemData(k, reinterpret_cast<DWORD_PTR>(kept));
    MoveTo(1000, 700);
    f.tree.Invalidate();
    Pump(80);
    // The red cross's disc, left of the mark's centre, on the deleted
    // folder only.
    auto markPixel = [&](HTREEITEM item) {
        CRect label;
        f.tree.GetItemRect(item, &label, TRUE);
        const int mid = (label.top + label.bottom) / 2;
        return ScreenPixel(f.tree.m_hWnd, label.left - 11, mid + 2);
    };
    const COLORREF mark = markPixel(d);
    EXPECT_GT(GetRValue(mark), 180) << Hex(mark);
    EXPECT_LT(GetGValue(mark), 110) << Hex(mark);
    EXPECT_LT(GetRValue(markPixel(k)) - GetGValue(markPixel(k)), 80) << Hex(markPixel(k));
    f.tree.DestroyWindow();
    FreeFileTree(root);
}

}  // namespace
