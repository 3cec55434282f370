// The multi-selection tree under real mouse and keyboard input: a parent
// records the tree's notifications for plain, Ctrl, Shift and Shift+Ctrl
// clicks, a press held on a selected item, press-and-drag, rubber bands with
// and without Ctrl, Escape in a band, a click on empty space, Shift and Ctrl
// with the arrow keys and a collapse that holds the caret. The search wraps;
// item colours show at their labels, and not while the tree is disabled.
#include <gtest/gtest.h>

#include "tests/toolkit/ControlsSupport.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/controls/TreeCtrl.h"

#include <set>
#include <vector>

namespace {

using namespace controlstest;

class TreeHost : public CWnd {
public:
    struct Note {
        UINT code;
        HTREEITEM item;
        bool selects;
        bool ours;  // a selection change made by the mix-in (not the tree view's own)
    };
    std::vector<Note> notes;
    CTKTreeCtrl tree;
    HTREEITEM veto = nullptr;  // the parent refuses to let this item be selected
    HTREEITEM A = nullptr, A1 = nullptr, A2 = nullptr, A3 = nullptr, B = nullptr, B1 = nullptr, B1a = nullptr,
              B2 = nullptr, C = nullptr;

    bool Create(DWORD extraStyle = 0)
    {
        if (!CreateEx(WS_EX_TOPMOST, nullptr, L"Tree", WS_POPUP | WS_VISIBLE | WS_CAPTION,
                      CRect(100, 80, 460, 460), nullptr, 0))
            return false;
        SetForegroundWindow();
        DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                      TVS_SHOWSELALWAYS | extraStyle;
        if (!tree.Create(style, CRect(10, 10, 340, 330), this, 7)) return false;
        tree.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)));
        A = tree.InsertItem(L"Photos 2024");
        A1 = tree.InsertItem(L"Beach a1", A);
        A2 = tree.InsertItem(L"Mountain a2", A);
        A3 = tree.InsertItem(L"Snow_a3", A);
        B = tree.InsertItem(L"Videos");
        B1 = tree.InsertItem(L"Holiday b1", B);
        B1a = tree.InsertItem(L"Clip b1a", B1);
        B2 = tree.InsertItem(L"Party b2", B);
        C = tree.InsertItem(L"Documents");
        for (HTREEITEM parent : {A, B, B1}) tree.Expand(parent, TVE_EXPAND);
        tree.EnableMultiSelect(TRUE);
        Pump(150);
        return true;
    }

    std::set<HTREEITEM> Selection() const
    {
        std::set<HTREEITEM> items;
        for (HTREEITEM i = tree.GetFirstSelectedItem(); i; i = tree.GetNextSelectedItem(i)) items.insert(i);
        return items;
    }

    size_t Count(UINT code, HTREEITEM item = nullptr, bool oursOnly = true) const
    {
        size_t n = 0;
        for (const Note& note : notes)
            if (note.code == code && (!item || note.item == item) && (!oursOnly || note.ours)) ++n;
        return n;
    }

    POINT Label(HTREEITEM item) const
    {
        CRect r;
        tree.CTreeCtrl::GetItemRect(item, &r, TRUE);
        return ScreenPoint(tree.m_hWnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    CRect LabelRect(HTREEITEM item) const
    {
        CRect r;
        tree.CTreeCtrl::GetItemRect(item, &r, TRUE);
        return r;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* nm = reinterpret_cast<NMTREEVIEWW*>(lParam);
            if (nm->hdr.hwndFrom == tree.m_hWnd) {
                UINT code = nm->hdr.code;
                Note note = {code, nullptr, false, false};
                if (code == TVN_SELCHANGINGW || code == TVN_SELCHANGEDW || code == TVN_BEGINDRAGW ||
                    code == static_cast<UINT>(NM_CLICK)) {
                    const TVITEMW& part = nm->itemNew.hItem ? nm->itemNew : nm->itemOld;
                    note.item = part.hItem;
                    note.selects = nm->itemNew.hItem != nullptr;
                    note.ours = part.mask == (TVIF_HANDLE | TVIF_PARAM);
                }
                notes.push_back(note);
                if (code == TVN_SELCHANGINGW && veto && nm->itemNew.hItem == veto) return 1;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

using Items = std::set<HTREEITEM>;

// A click at a point with keys held. The pointer is moved before the keys
// go down: under the X server a pointer move reports the keys as they are
// there, which drops keys pressed only through the input queue.
void ClickWith(POINT at, std::initializer_list<WORD> keys, std::function<void()> during = nullptr)
{
    MoveTo(at, 150);
    for (WORD k : keys) KeyDown(k);
    PressAndRelease(std::move(during));
    for (WORD k : keys) KeyUp(k);
}

// The clicks below, on the system as it is (Wine says Windows 7) and as
// Windows XP, where moving the caret selects differently.
class TreeClicksTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam()) {
            OSVERSIONINFOW xp = {sizeof xp, 5, 1, 2600, VER_PLATFORM_WIN32_NT, {}};
            OSVersionInfo::Override(&xp);
        }
    }
    void TearDown() override { OSVersionInfo::Override(nullptr); }
};

INSTANTIATE_TEST_SUITE_P(Windows, TreeClicksTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "XP" : "System"; });

TEST_P(TreeClicksTest, ClicksWithAndWithoutKeys)
{
    TreeHost host;
    ASSERT_TRUE(host.Create());
    auto& tree = host.tree;

    // A plain click selects one item and makes it the caret.
    MoveTo(host.Label(host.A1));
    PressAndRelease();
    EXPECT_EQ(Items({host.A1}), host.Selection());
    EXPECT_EQ(host.A1, tree.GetSelectedItem());
    EXPECT_EQ(1u, host.Count(NM_CLICK));
    // Announced by the mix-in, or on XP by the tree view moving its caret.
    EXPECT_LE(1u, host.Count(TVN_SELCHANGEDW, host.A1, false));
    EXPECT_TRUE(tree.GetItemState(host.A1, 0x1) & 0x1);

    // Ctrl+click toggles on the release, not on the press.
    Items duringPress;
    ClickWith(host.Label(host.A3), {VK_CONTROL}, [&] { duringPress = host.Selection(); });
    EXPECT_EQ(Items({host.A1}), duringPress);
    EXPECT_EQ(Items({host.A1, host.A3}), host.Selection());
    EXPECT_EQ(host.A3, tree.GetSelectedItem());
    // Again on A1: it leaves the selection and takes the caret.
    ClickWith(host.Label(host.A1), {VK_CONTROL});
    EXPECT_EQ(Items({host.A3}), host.Selection());
    EXPECT_EQ(host.A1, tree.GetSelectedItem());
    // Shift+click without an anchor: the range from the caret.
    ClickWith(host.Label(host.B), {VK_SHIFT});
    EXPECT_EQ(Items({host.A1, host.A2, host.A3, host.B}), host.Selection());
    // Plain click, Ctrl+click, then Shift+Ctrl+click adds a range to the rest.
    ClickWith(host.Label(host.A1), {});
    ClickWith(host.Label(host.B2), {VK_CONTROL});
    ClickWith(host.Label(host.C), {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(Items({host.A1, host.B2, host.C}), host.Selection());
    // Shift alone replaces the selection with the range from the anchor.
    ClickWith(host.Label(host.A3), {VK_SHIFT});
    EXPECT_EQ(Items({host.A3, host.B, host.B1, host.B1a, host.B2}), host.Selection());

    // A plain press on a member of the selection keeps it until the release.
    ClickWith(host.Label(host.B1), {}, [&] { duringPress = host.Selection(); });
    EXPECT_EQ(Items({host.A3, host.B, host.B1, host.B1a, host.B2}), duringPress);
    EXPECT_EQ(Items({host.B1}), host.Selection());

    // Every selection change of the mix-in came as a pair.
    EXPECT_EQ(host.Count(TVN_SELCHANGINGW), host.Count(TVN_SELCHANGEDW));
    host.DestroyWindow();
}

TEST(TreeTest, PressAndDragStartsADrag)
{
    TreeHost host;
    ASSERT_TRUE(host.Create());
    MoveTo(host.Label(host.A1));
    PressAndRelease();
    POINT from = host.Label(host.A2);
    MoveTo(from);
    PressAndRelease([&] { SendMouse(MOUSEEVENTF_MOVE, from.x + 20, from.y + 15); });
    EXPECT_EQ(1u, host.Count(TVN_BEGINDRAGW, host.A2));
    EXPECT_EQ(1u, host.Count(NM_CLICK));  // only the first click's
    EXPECT_EQ(Items({host.A2}), host.Selection());
    EXPECT_EQ(host.A2, host.tree.GetSelectedItem());

    // With Ctrl the dragged item joins the selection.
    POINT at = host.Label(host.B2);
    ClickWith(at, {VK_CONTROL}, [&] { SendMouse(MOUSEEVENTF_MOVE, at.x, at.y + 25); });
    EXPECT_EQ(1u, host.Count(TVN_BEGINDRAGW, host.B2));
    EXPECT_EQ(Items({host.A2, host.B2}), host.Selection());
    host.DestroyWindow();
}

TEST(TreeTest, RubberBands)
{
    TreeHost host;
    ASSERT_TRUE(host.Create());
    HWND tree = host.tree.m_hWnd;
    CRect client;
    host.tree.GetClientRect(&client);
    auto rowY = [&](HTREEITEM item) { return host.LabelRect(item).CenterPoint().y; };
    auto moves = [](std::vector<POINT> points) {
        return [points] {
            for (POINT p : points) SendMouse(MOUSEEVENTF_MOVE, p.x, p.y);
        };
    };
    int left = host.LabelRect(host.A3).left + 2;

    // From empty space right of the labels over A2 and A3.
    MoveTo(host.Label(host.C));
    PressAndRelease();
    MoveTo(ScreenPoint(tree, client.right - 10, rowY(host.A2)));
    PressAndRelease(moves({ScreenPoint(tree, client.right - 40, rowY(host.A2) + 4), ScreenPoint(tree, left, rowY(host.A3))}));
    EXPECT_EQ(Items({host.A2, host.A3}), host.Selection());
    auto shot = Screenshot(L"tree-band");
    (void)shot;

    // With Ctrl the band inverts what it covers of the kept selection.
    ClickWith(ScreenPoint(tree, client.right - 10, rowY(host.A3)), {VK_CONTROL},
              moves({ScreenPoint(tree, client.right - 40, rowY(host.A3) + 4),
                     ScreenPoint(tree, host.LabelRect(host.B).left + 2, rowY(host.B))}));
    EXPECT_EQ(Items({host.A2, host.B}), host.Selection());

    // Escape in a band clears the selection.
    MoveTo(ScreenPoint(tree, client.right - 10, rowY(host.A1)));
    PressAndRelease([&] {
        moves({ScreenPoint(tree, client.right - 40, rowY(host.A1) + 4), ScreenPoint(tree, left, rowY(host.A2))})();
        Key(VK_ESCAPE, false);
        Key(VK_ESCAPE, true);
    });
    EXPECT_TRUE(host.Selection().empty());

    // A click on empty space clears it too.
    MoveTo(host.Label(host.A1));
    PressAndRelease();
    MoveTo(ScreenPoint(tree, client.right - 10, client.bottom - 10));
    PressAndRelease();
    EXPECT_TRUE(host.Selection().empty());
    host.DestroyWindow();
}

TEST(TreeTest, KeysAndCollapse)
{
    TreeHost host;
    ASSERT_TRUE(host.Create());
    auto& tree = host.tree;
    MoveTo(host.Label(host.A1));
    PressAndRelease();
    {
        HeldKey shift(VK_SHIFT);
        Press(VK_DOWN);
        Press(VK_DOWN);
    }
    EXPECT_EQ(Items({host.A1, host.A2, host.A3}), host.Selection());
    {
        HeldKey ctrl(VK_CONTROL);
        Press(VK_DOWN);
    }
    EXPECT_EQ(host.B, tree.GetSelectedItem());
    EXPECT_EQ(Items({host.A1, host.A2, host.A3}), host.Selection());
    // A plain arrow collapses the selection to the caret's move.
    Press(VK_DOWN);
    EXPECT_EQ(Items({host.B1}), host.Selection());

    // Collapsing B while its grandchild is the caret: the children go out of
    // the selection and the caret moves to B.
    ClickWith(host.Label(host.B1a), {});
    ClickWith(host.Label(host.B2), {VK_CONTROL});
    ClickWith(host.Label(host.B1a), {VK_CONTROL});  // B1a leaves the selection but takes the caret
    Pump(GetDoubleClickTime() + 50);                // (not a double-click)
    ClickWith(host.Label(host.B1a), {VK_CONTROL});  // and comes back
    ASSERT_EQ(Items({host.B1a, host.B2}), host.Selection());
    ASSERT_EQ(host.B1a, tree.GetSelectedItem());
    CRect row = host.LabelRect(host.B);
    UINT indent = tree.GetIndent();
    POINT button = ScreenPoint(tree.m_hWnd, static_cast<int>(indent) / 2, row.CenterPoint().y);
    UINT hit = 0;
    POINT client = {static_cast<LONG>(indent) / 2, row.CenterPoint().y};
    tree.CTreeCtrl::HitTest(CPoint(client), &hit);
    ASSERT_TRUE(hit & TVHT_ONITEMBUTTON) << std::hex << hit;
    MoveTo(button);
    PressAndRelease();
    EXPECT_FALSE(tree.GetItemState(host.B, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(host.B, tree.GetSelectedItem());
    EXPECT_FALSE(tree.GetItemState(host.B1a, TVIS_SELECTED) & TVIS_SELECTED);
    EXPECT_FALSE(tree.GetItemState(host.B2, TVIS_SELECTED) & TVIS_SELECTED);
    EXPECT_FALSE(tree.GetItemState(host.B, TVIS_SELECTED) & TVIS_SELECTED);
    host.DestroyWindow();
}

// Posts WM_QUIT while the tree holds a press in its own loop; the quit
// must still reach the program's loop afterwards. The code of the quit
// seen, or -1.
void CALLBACK PostQuitFromTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    PostQuitMessage(42);
}

int QuitDuringPress(POINT at)
{
    MoveTo(at, 150);
    SetTimer(nullptr, 0, 80, PostQuitFromTimer);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    int quit = -1;
    DWORD start = GetTickCount();
    MSG msg;
    while (quit < 0 && GetTickCount() - start < 3000) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = static_cast<int>(msg.wParam);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
    SendMouse(MOUSEEVENTF_LEFTUP);
    Pump(100);
    return quit;
}

TEST(TreeTest, ModalLoopsLeaveTheQuitForTheProgram)
{
    TreeHost host;
    ASSERT_TRUE(host.Create());
    CRect client;
    host.tree.GetClientRect(&client);
    // Drag detection on an item, and a band on empty space.
    EXPECT_EQ(42, QuitDuringPress(host.Label(host.A2)));
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ(42, QuitDuringPress(ScreenPoint(host.tree.m_hWnd, client.right - 10, client.bottom - 20)));
    EXPECT_EQ(nullptr, GetCapture());
    host.DestroyWindow();
}

TEST(TreeTest, VetoesAndLeavingMultiSelection)
{
    TreeHost host;
    ASSERT_TRUE(host.Create());
    auto& tree = host.tree;
    ClickWith(host.Label(host.A1), {});
    ClickWith(host.Label(host.A3), {VK_SHIFT});
    ASSERT_EQ(Items({host.A1, host.A2, host.A3}), host.Selection());
    // The parent vetoes one item at a time.
    host.veto = host.B2;
    EXPECT_FALSE(tree.SetItemState(host.B2, TVIS_SELECTED, TVIS_SELECTED));
    ClickWith(host.Label(host.B2), {VK_CONTROL});
    EXPECT_EQ(Items({host.A1, host.A2, host.A3}), host.Selection());
    host.veto = nullptr;
    EXPECT_TRUE(tree.SetItemState(host.B2, TVIS_SELECTED, TVIS_SELECTED));
    EXPECT_EQ(Items({host.A1, host.A2, host.A3, host.B2}), host.Selection());
    // Leaving multi-selection keeps only the selected caret.
    ClickWith(host.Label(host.A2), {VK_CONTROL});  // out, and the caret
    Pump(GetDoubleClickTime() + 50);
    ClickWith(host.Label(host.A2), {VK_CONTROL});  // back in
    ASSERT_EQ(host.A2, tree.GetSelectedItem());
    ASSERT_EQ(Items({host.A1, host.A2, host.A3, host.B2}), host.Selection());
    EXPECT_TRUE(tree.EnableMultiSelect(FALSE));
    EXPECT_EQ(Items({host.A2}), host.Selection());
    EXPECT_EQ(host.A2, tree.GetSelectedItem());
    EXPECT_FALSE(tree.EnableMultiSelect(FALSE));
    // Single selection: a click is the tree view's own.
    ClickWith(host.Label(host.C), {VK_CONTROL});
    EXPECT_EQ(Items({host.C}), host.Selection());
    host.DestroyWindow();
}

TEST(TreeTest, FindWrapsAndMatchesWholeWords)
{
    TreeHost host;
    ASSERT_TRUE(host.Create());
    auto& tree = host.tree;
    // Down from the last item wraps to the top; up from the first to the end.
    EXPECT_EQ(host.A1, tree.FindItem(L"A1", FALSE, TRUE, FALSE, host.C));
    EXPECT_EQ(nullptr, tree.FindItem(L"A1", TRUE, TRUE, FALSE, host.C));
    EXPECT_EQ(host.C, tree.FindItem(L"documents", FALSE, FALSE, FALSE, host.A));
    EXPECT_EQ(host.B1a, tree.FindItem(L"b1a", FALSE, FALSE, FALSE, host.A1));
    // The start item itself counts.
    EXPECT_EQ(host.A2, tree.FindItem(L"mountain", FALSE, TRUE, FALSE, host.A2));
    // Whole words: letters and '_' around an occurrence disqualify it.
    EXPECT_EQ(nullptr, tree.FindItem(L"Photo", FALSE, TRUE, TRUE, host.A));
    EXPECT_EQ(host.A, tree.FindItem(L"2024", FALSE, TRUE, TRUE, host.A));
    EXPECT_EQ(nullptr, tree.FindItem(L"a3", FALSE, TRUE, TRUE, host.A));
    EXPECT_EQ(host.A3, tree.FindItem(L"a3", FALSE, TRUE, FALSE, host.A));
    EXPECT_EQ(nullptr, tree.FindItem(L"", FALSE, TRUE, FALSE, host.A));
    EXPECT_EQ(nullptr, tree.FindItem(L"nothing like it", FALSE, TRUE, FALSE, host.A));
    // In a branch, children's children first.
    EXPECT_EQ(host.B1a, tree.FindItemInBranch(L"b1", FALSE, FALSE, host.B));
    EXPECT_EQ(nullptr, tree.FindItemInBranch(L"b1", FALSE, FALSE, host.C));
    // Navigation the search walks.
    EXPECT_EQ(host.C, tree.GetLastItem(nullptr));
    EXPECT_EQ(host.B1a, tree.GetLastItem(host.B1));
    EXPECT_EQ(host.B1a, tree.GetPrevItem(host.B2));
    EXPECT_EQ(host.B2, tree.GetNextItemDepthFirst(host.B1a));
    host.DestroyWindow();
}

// Whether a label, or the 40 pixels after it, shows the colour.
bool LabelShows(const testshots::ScreenPixels& shot, HWND tree, const CRect& label, COLORREF color)
{
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right + 40; ++x)
            if (ClientPixel(shot, tree, x, y) == color) return true;
    return false;
}

TEST(TreeTest, ItemColoursShowAtTheLabelWhileEnabled)
{
    TreeHost host;
    ASSERT_TRUE(host.Create());
    auto& tree = host.tree;
    const COLORREF red = RGB(200, 30, 30), yellow = RGB(250, 240, 120);
    EXPECT_EQ(static_cast<COLORREF>(-1), tree.GetItemColor(host.A2));
    tree.SetItemColor(host.A2, red);
    tree.SetItemBackColor(host.A3, yellow);
    LOGFONTW font = {};
    EXPECT_FALSE(tree.GetItemFont(host.A2, &font));  // colours only
    tree.SetItemBold(host.B);
    EXPECT_TRUE(tree.IsItemBold(host.B));
    MoveTo(host.Label(host.C));
    PressAndRelease();
    tree.UpdateWindow();
    Pump(100);
    {
        auto shot = Screenshot(L"tree-colours");
        EXPECT_TRUE(LabelShows(*shot, tree.m_hWnd, host.LabelRect(host.A2), red));
        EXPECT_TRUE(LabelShows(*shot, tree.m_hWnd, host.LabelRect(host.A3), yellow));
    }
    tree.EnableWindow(FALSE);
    tree.RedrawWindow();
    Pump(100);
    {
        auto shot = Screenshot(L"tree-colours-disabled");
        EXPECT_FALSE(LabelShows(*shot, tree.m_hWnd, host.LabelRect(host.A2), red));
        EXPECT_FALSE(LabelShows(*shot, tree.m_hWnd, host.LabelRect(host.A3), yellow));
        // The selected label has the grey text colour behind it while disabled.
        EXPECT_TRUE(LabelShows(*shot, tree.m_hWnd, host.LabelRect(host.C), GetSysColor(COLOR_GRAYTEXT)));
    }
    // Records go with their items.
    tree.EnableWindow(TRUE);
    tree.DeleteItem(host.A2);
    EXPECT_EQ(static_cast<COLORREF>(-1), tree.GetItemColor(host.A2));
    host.DestroyWindow();
}

}  // namespace
