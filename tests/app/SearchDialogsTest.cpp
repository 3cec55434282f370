// The find and search dialogs under real typing and clicks: Find Next over
// a small hand-made tree shown by a page of this test (a real folder tree,
// a list of the selected folder's entries), the search results wrapping,
// the messages that end a pass; the search dialog growing by its pages,
// its range messages and a refused name; the extension map over classes
// registered for the test; the browser page's own Search Files and Find
// File tools over its views.
#include <gtest/gtest.h>

#include "app/pages/DrivePage.h"
#include "app/pages/FileBrowserPage.h"
#include "engine/model/ResString.h"
#include "tests/app/PageTestSupport.h"
#include "tests/app/ScanTestSupport.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/WaitUntil.h"
#include "tests/ui/filesearch/SearchTestSupport.h"
#include "ui/controls/DRToolbar.h"
#include "ui/controls/FlatButton.h"
#include "ui/filesearch/ExtensionTypeMap.h"
#include "ui/filesearch/FindFileDlg.h"
#include "ui/filesearch/SearchFileDlg.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pagetest;
using namespace scantest;
using searchtest::AddFile;
using searchtest::AddFolder;
using searchtest::NameOf;

// A page with a folder tree beside a list of the selected folder's entries
// (tab 0), or a fixed list of search results (tab 1).
class FakeBrowser : public CWnd, public IFindFilePage {
public:
    CTreeCtrl tree;
    int tab = 0;
    std::vector<CFileNode*> results;
    int selected = -1;

    BOOL CreateHost()
    {
        if (!CreateEx(0, nullptr, L"Find host", WS_POPUP | WS_VISIBLE, 60, 60, 300, 300, nullptr, nullptr, nullptr))
            return FALSE;
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_SHOWSELALWAYS, CRect(0, 0, 300, 300), this, 1);
        SetForegroundWindow();
        Pump(100);
        return TRUE;
    }
    HTREEITEM AddItem(CFileNode* folder, HTREEITEM parent)
    {
        HTREEITEM item = tree.InsertItem(NameOf(folder).c_str(), parent);
        tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(folder));
        tree.Expand(parent, TVE_EXPAND);
        return item;
    }
    std::vector<CFileNode*> Rows()
    {
        if (tab == 1) return results;
        HTREEITEM item = tree.GetSelectedItem();
        if (item != m_listed) {
            m_listed = item;
            selected = -1;  // a new folder listed: nothing selected
        }
        return RowsOf(item);
    }
    std::vector<CFileNode*> RowsOf(HTREEITEM item)
    {
        std::vector<CFileNode*> rows;
        auto* folder = item ? reinterpret_cast<CFileNode*>(tree.GetItemData(item)) : nullptr;
        for (CFileNode* c = folder ? folder->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) rows.push_back(c);
        return rows;
    }
    // The selected row of the list as the dialog left it; changes nothing
    // (the helper thread asks while the dialog works).
    std::wstring SelectedName()
    {
        std::vector<CFileNode*> rows = tab == 1 ? results : RowsOf(m_listed);
        const int row = selected;
        return row >= 0 && row < static_cast<int>(rows.size()) ? NameOf(rows[row]) : L"";
    }

    int GetActiveTab() override { return tab; }
    int GetItemCount() override { return static_cast<int>(Rows().size()); }
    int GetSelectedItem() override
    {
        Rows();
        return selected;
    }
    int GetNextItem(int item) override { return item < 0 ? 0 : item + 1; }
    CFileNode* GetItemNode(int item) override
    {
        std::vector<CFileNode*> rows = Rows();
        return item >= 0 && item < static_cast<int>(rows.size()) ? rows[item] : nullptr;
    }
    void SelectItem(int item) override
    {
        Rows();
        selected = item;
    }
    CTreeCtrl* GetFolderTree() override { return tab == 0 ? &tree : nullptr; }

private:
    HTREEITEM m_listed = nullptr;
};

// Types the text with the keys a user would press (into the edit that has
// the focus: ClickIntoEdit first).
void TypeKeys(const std::wstring& text)
{
    for (wchar_t c : text) {
        const SHORT scan = VkKeyScanW(c);
        const bool shift = (scan >> 8) & 1;
        if (shift) Key(VK_SHIFT, false);
        Key(LOBYTE(scan), false);
        Key(LOBYTE(scan), true);
        if (shift) Key(VK_SHIFT, true);
    }
}

// Clicks into the edit, types the text and waits until the edit holds it, so
// that a click after it acts on what the user typed. (The dialog's thread
// runs its modal loop: asking it for the edit's text is answered.)
void TypeInto(HWND edit, const std::wstring& text)
{
    EXPECT_TRUE(ClickIntoEdit(edit)) << "the edit has no focus";
    TypeKeys(text);
    wchar_t held[256] = {};
    EXPECT_TRUE(WaitUntil([&] {
        DWORD_PTR got = 0;
        SendMessageTimeoutW(edit, WM_GETTEXT, 255, reinterpret_cast<LPARAM>(held), SMTO_ABORTIFHUNG, 2000, &got);
        return text == held;
    }, 5000)) << "the edit holds \"" << std::string(held, held + wcslen(held)) << "\"";
}

void ClickItem(HWND dialog, int id) { ClickFromHelper(GetDlgItem(dialog, id)); }

// Clicks a button that ends the dialog and waits until it has gone.
void ClickToClose(HWND dialog, HWND button)
{
    ClickFromHelper(button);
    WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000);
}

// Replaces the text of a dialog's edit by typing.
void RetypeEdit(HWND dialog, int id, const std::wstring& text)
{
    ClickIntoEdit(GetDlgItem(dialog, id));
    Key(VK_CONTROL, false);
    Key('A', false);
    Key('A', true);
    Key(VK_CONTROL, true);
    Key(VK_END, false);
    Key(VK_END, true);
    for (int i = 0; i < 40; ++i) {
        Key(VK_BACK, false);
        Key(VK_BACK, true);
    }
    TypeKeys(text);
}

// Waits for a message box saying `text` and clicks its OK; whether it came.
bool AnswerBox(const std::wstring& text)
{
    HWND box = nullptr;
    if (!WaitUntil([&] { return (box = FindOwnMessageBox(text)) != nullptr; }, 5000)) return false;
    HWND ok = DialogButton(box, L"OK");
    if (ok) ClickFromHelper(ok);
    return WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000);
}

std::wstring Res(UINT id) { return LoadResString(id); }

// Runs `enter`, which opens a dialog modally here, while `act` works on the
// dialog from a helper thread.
void RunModalWith(std::function<void()> enter, const wchar_t* caption, std::function<void(HWND)> act)
{
    std::atomic<bool> done{false};
    std::thread helper([&] {
        HWND box = WaitForOwnWindow(caption, 5000);
        if (box) {
            SetForegroundWindow(box);
            WaitUntil([&] { return ActiveForInput(box); }, 5000);
            act(box);
            // Whatever the steps left open ends here, so that a failed step
            // cannot hold the test (a step that closes the dialog waits until
            // it has gone).
            for (HWND other : OwnDialogs())
                if (other != box) PostMessageW(other, WM_COMMAND, IDCANCEL, 0);
            if (IsWindow(box)) PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        }
        done = true;
    });
    enter();
    JoinPumping(helper);
    EXPECT_TRUE(done);
}

// Runs the dialog modally here while `act` works on it from a helper thread;
// DoModal's result.
template <class Dialog>
INT_PTR RunWith(Dialog& dialog, const wchar_t* caption, std::function<void(HWND)> act)
{
    INT_PTR result = 0;
    RunModalWith([&] { result = dialog.DoModal(); }, caption, act);
    return result;
}

// Card: a1.jpg x.txt Sub(a2.jpg b.png) Sub2(a3.jpg)
struct FindTree {
    CFileSystemNode* root = searchtest::MakeRoot();
    CFileNode* card = AddFolder(root, L"Card", true);
    CFileNode* a1 = AddFile(card, L"a1.jpg", 1);
    CFileNode* x = AddFile(card, L"x.txt", 1);
    CFileNode* sub = AddFolder(card, L"Sub");
    CFileNode* a2 = AddFile(sub, L"a2.jpg", 1);
    CFileNode* b = AddFile(sub, L"b.png", 1);
    CFileNode* sub2 = AddFolder(card, L"Sub2");
    CFileNode* a3 = AddFile(sub2, L"a3.jpg", 1);
    ~FindTree() { FreeFileTree(root); }
};

TEST(FindFileDlgTest, FindNextWalksTheListThenTheFoldersAndEndsAtTheFirstMatch)
{
    TestApp();
    FindTree t;
    FakeBrowser page;
    ASSERT_TRUE(page.CreateHost());
    HTREEITEM card = page.AddItem(t.card, TVI_ROOT);
    page.AddItem(t.sub, card);
    page.AddItem(t.sub2, card);
    page.tree.SelectItem(card);

    std::vector<std::wstring> seen;
    std::vector<std::wstring> treeSeen;
    bool ended = false;
    CFindFileDlg dialog(&page, &page);
    INT_PTR result = RunWith(dialog, Res(184).c_str(), [&](HWND box) {
        TypeInto(GetDlgItem(box, IDC_FIND_NAME), L"a*");
        for (const wchar_t* match : {L"a1.jpg", L"a2.jpg", L"a3.jpg"}) {
            ClickItem(box, IDC_FIND_NEXT);
            WaitUntil([&] { return page.SelectedName() == match; }, 5000);
            seen.push_back(page.SelectedName());
            HTREEITEM item = page.tree.GetSelectedItem();
            treeSeen.push_back(NameOf(reinterpret_cast<CFileNode*>(page.tree.GetItemData(item))));
        }
        ClickItem(box, IDC_FIND_NEXT);
        ended = AnswerBox(Res(105));
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(ended) << "No more files found.";
    EXPECT_EQ((std::vector<std::wstring>{L"a1.jpg", L"a2.jpg", L"a3.jpg"}), seen);
    EXPECT_EQ((std::vector<std::wstring>{L"Card", L"Sub", L"Sub2"}), treeSeen);

    // A name no file can have ends at once; an empty mask takes the next file.
    page.tree.SelectItem(card);
    page.SelectItem(0);
    CFindFileDlg refused(&page, &page);
    result = RunWith(refused, Res(184).c_str(), [&](HWND box) {
        TypeInto(GetDlgItem(box, IDC_FIND_NAME), L"a:b");
        ClickItem(box, IDC_FIND_NEXT);
        ended = AnswerBox(Res(106));
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(ended) << "No files found";
    EXPECT_EQ(L"a1.jpg", page.SelectedName());

    CFindFileDlg any(&page, &page);
    std::wstring next;
    result = RunWith(any, Res(184).c_str(), [&](HWND box) {
        ClickItem(box, IDC_FIND_NEXT);
        WaitUntil([&] { return page.SelectedName() == L"x.txt"; }, 5000);
        next = page.SelectedName();
        ClickToClose(box, GetDlgItem(box, IDCANCEL));
    });
    EXPECT_EQ(L"x.txt", next);
    page.DestroyWindow();
}

TEST(FindFileDlgTest, TheSearchTabWrapsAndAOneFolderTreeRestartsItsList)
{
    TestApp();
    FindTree t;
    FakeBrowser page;
    ASSERT_TRUE(page.CreateHost());
    page.tab = 1;
    page.results = {t.a1, t.x, t.a2, t.a3};
    page.SelectItem(2);
    std::vector<std::wstring> seen;
    bool ended = false;
    CFindFileDlg dialog(&page, &page);
    INT_PTR result = RunWith(dialog, Res(184).c_str(), [&](HWND box) {
        TypeInto(GetDlgItem(box, IDC_FIND_NAME), L"a?.jpg");
        for (const wchar_t* match : {L"a3.jpg", L"a1.jpg", L"a2.jpg"}) {
            ClickItem(box, IDC_FIND_NEXT);
            WaitUntil([&] { return page.SelectedName() == match; }, 5000);
            seen.push_back(page.SelectedName());
        }
        ClickItem(box, IDC_FIND_NEXT);
        ended = AnswerBox(Res(105));
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(ended);
    EXPECT_EQ((std::vector<std::wstring>{L"a3.jpg", L"a1.jpg", L"a2.jpg"}), seen);

    // One folder in the tree: past its last match the list starts again.
    page.tab = 0;
    HTREEITEM sub = page.AddItem(t.sub, TVI_ROOT);
    page.tree.SelectItem(sub);
    page.SelectItem(0);
    CFindFileDlg again(&page, &page);
    std::vector<std::wstring> found;
    result = RunWith(again, Res(184).c_str(), [&](HWND box) {
        TypeInto(GetDlgItem(box, IDC_FIND_NAME), L"*.png");
        ClickItem(box, IDC_FIND_NEXT);
        WaitUntil([&] { return page.SelectedName() == L"b.png"; }, 5000);
        found.push_back(page.SelectedName());
        ClickItem(box, IDC_FIND_NEXT);
        ended = AnswerBox(Res(105));
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ((std::vector<std::wstring>{L"b.png"}), found);
    EXPECT_TRUE(ended);
    page.DestroyWindow();
}

int WindowHeight(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    return r.bottom - r.top;
}

bool InsideClient(HWND dialog, HWND control)
{
    RECT client, r;
    GetClientRect(dialog, &client);
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return IsWindowVisible(control) && r.left >= client.left && r.top >= client.top && r.right <= client.right &&
           r.bottom <= client.bottom;
}

HWND PageOf(HWND dialog, int controlId)
{
    for (HWND page = GetWindow(dialog, GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
        if (GetDlgItem(page, controlId)) return page;
    return nullptr;
}

TEST(SearchFileDlgTest, PagesGrowTheDialogAndWrongValuesKeepItOpen)
{
    TestApp();
    FindTree t;
    SearchResultHolder holder;
    std::vector<int> heights;
    std::vector<bool> buttonsInside;
    bool enterIgnored = false, rangeShown = false, sizeShown = false;
    CSearchFileDlg dialog(t.sub, t.root, &holder);
    INT_PTR result = RunWith(dialog, Res(200).c_str(), [&](HWND box) {
        // Each page shown grows the dialog and moves its buttons down.
        auto inside = [&] {
            HWND buttons = PageOf(box, IDOK);
            return buttons && InsideClient(box, GetDlgItem(buttons, IDOK)) &&
                   InsideClient(box, GetDlgItem(buttons, IDCANCEL));
        };
        auto record = [&] {
            WaitUntil([&] { return (heights.empty() || WindowHeight(box) > heights.back()) && inside(); }, 5000);
            heights.push_back(WindowHeight(box));
            buttonsInside.push_back(inside());
        };
        record();
        for (int id : {IDC_SEARCH_CHECK_TYPE, IDC_SEARCH_CHECK_DATE, IDC_SEARCH_CHECK_SIZE, IDC_SEARCH_CHECK_OTHER}) {
            ClickFromHelper(GetDlgItem(PageOf(box, id), id));
            record();
        }
        controlstest::Screenshot(L"search-dialog-all-pages");
        // Enter and Escape in the name field do nothing.
        HWND basic = PageOf(box, IDC_SEARCH_NAME);
        ClickIntoEdit(GetDlgItem(basic, IDC_SEARCH_NAME));
        Key(VK_RETURN, false);
        Key(VK_RETURN, true);
        Key(VK_ESCAPE, false);
        Key(VK_ESCAPE, true);
        InputHandled(box);
        enterIgnored = IsWindowVisible(box) && !FindOwnMessageBox(Res(201));
        // 121 months: the range message, no search.
        RetypeEdit(PageOf(box, IDC_SEARCH_MONTHS), IDC_SEARCH_MONTHS, L"121");
        ClickFromHelper(GetDlgItem(PageOf(box, IDOK), IDOK));
        rangeShown = AnswerBox(L"Please enter an integer between 1 and 120.");
        RetypeEdit(PageOf(box, IDC_SEARCH_MONTHS), IDC_SEARCH_MONTHS, L"1");
        RetypeEdit(PageOf(box, IDC_SEARCH_SIZE), IDC_SEARCH_SIZE, L"2000000000");
        ClickFromHelper(GetDlgItem(PageOf(box, IDOK), IDOK));
        sizeShown = AnswerBox(L"Please enter an integer between 0 and 1000000000.");
        ClickToClose(box, GetDlgItem(PageOf(box, IDCANCEL), IDCANCEL));
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(enterIgnored);
    EXPECT_TRUE(rangeShown);
    EXPECT_TRUE(sizeShown);
    EXPECT_EQ(0u, holder.count) << "no search ran";
    ASSERT_EQ(5u, heights.size());
    for (size_t i = 1; i < heights.size(); ++i) EXPECT_GT(heights[i], heights[i - 1]) << i;
    for (size_t i = 0; i < buttonsInside.size(); ++i) EXPECT_TRUE(buttonsInside[i]) << i;
}

TEST(SearchFileDlgTest, ANameWithAForbiddenCharacterIsRefusedAndAMaskFindsItsFiles)
{
    TestApp();
    FindTree t;
    SearchResultHolder holder;
    bool refused = false;
    CSearchFileDlg dialog(t.sub, t.root, &holder);
    INT_PTR result = RunWith(dialog, Res(200).c_str(), [&](HWND box) {
        RetypeEdit(PageOf(box, IDC_SEARCH_NAME), IDC_SEARCH_NAME, L"a|b");
        ClickFromHelper(GetDlgItem(PageOf(box, IDOK), IDOK));
        refused = AnswerBox(Res(201));
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(refused);
    EXPECT_EQ(0u, holder.count);

    CSearchFileDlg search(t.sub, t.root, &holder);
    std::vector<std::wstring> locations;
    result = RunWith(search, Res(200).c_str(), [&](HWND box) {
        HWND basic = PageOf(box, IDC_SEARCH_NAME);
        HWND combo = GetDlgItem(basic, IDC_SEARCH_LOCATION);
        const int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            wchar_t text[128] = {};
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            locations.push_back(text);
        }
        RetypeEdit(basic, IDC_SEARCH_NAME, L"*.JPG");
        ClickFromHelper(GetDlgItem(basic, IDC_SEARCH_AUTO_SELECT));
        ClickToClose(box, GetDlgItem(PageOf(box, IDOK), IDOK));
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ((std::vector<std::wstring>{Res(324), L"Card", L"Card\\Sub"}), locations);
    ASSERT_EQ(3u, holder.count);
    EXPECT_EQ(L"a1.jpg", NameOf(holder.nodes[0]));
    EXPECT_EQ(L"a3.jpg", NameOf(holder.nodes[2]));
    EXPECT_EQ(L"*.JPG", std::wstring(search.GetNamePattern().GetString()));
    for (CFileNode* n : holder.nodes) EXPECT_EQ(kCheckAll, n->GetProperties()->GetCheckState());
    EXPECT_EQ(kCheckPartial, t.card->GetProperties()->GetCheckState());
}

// The browser page's own tools over a tree it owns: Search Files fills the
// search tab with what it found and checks it, Find File walks the search
// tab's rows, then in "Files" the folder tree, whose selection lists the
// folder that holds the match.
TEST(BrowserToolsTest, SearchFillsTheSearchTabAndFindWalksThePagesViews)
{
    TestApp();
    MemoryDevice device(512);
    CFileSystemNode* root = searchtest::MakeRoot();  // the page's from the scan's result on
    CFileNode* card = AddFolder(root, L"Card", true);
    AddFile(card, L"a1.jpg", 1);
    AddFile(card, L"x.txt", 1);
    CFileNode* sub = AddFolder(card, L"Sub");
    AddFile(sub, L"a2.jpg", 1);
    AddFile(sub, L"b.png", 1);
    CFileNode* sub2 = AddFolder(card, L"Sub2");
    AddFile(sub2, L"a3.jpg", 1);
    root->RecountStatistics();
    TestFrame<CPhotoMainFrame> frame;
    auto* drivePage = dynamic_cast<CPhotoPartiPage*>(frame.controller()->GetTopPage());
    ASSERT_TRUE(drivePage);
    drivePage->OnScanResult(root, &device, nullptr);
    Pump(150);
    auto* page = dynamic_cast<CDRFileBrowserPage*>(frame.controller()->GetTopPage());
    ASSERT_TRUE(page);
    auto tool = [&](UINT id) { return CentreOf(page->GetToolbar()->FindButton(id)->m_hWnd); };
    auto selectedName = [&] { return NameOf(page->GetItemNode(page->GetSelectedItem())); };

    // "*.JPG" with Auto select, from anywhere.
    RunModalWith([&] { Click(tool(IDC_BROWSER_SEARCH)); }, Res(200).c_str(), [&](HWND box) {
        HWND basic = PageOf(box, IDC_SEARCH_NAME);
        RetypeEdit(basic, IDC_SEARCH_NAME, L"*.JPG");
        ClickFromHelper(GetDlgItem(basic, IDC_SEARCH_AUTO_SELECT));
        ClickToClose(box, GetDlgItem(PageOf(box, IDOK), IDOK));
    });
    Pump(150);
    CTabCtrlMini& tabs = page->GetTabStrip();
    ASSERT_EQ(2, tabs.GetItemCount());
    EXPECT_EQ(1, tabs.GetCurSel());
    EXPECT_EQ(L"Search Files (*.JPG) ", std::wstring(tabs.GetItem(1)->caption.GetString()));
    std::vector<std::wstring> listed;
    for (int i = 0; page->GetItemNode(i); ++i) listed.push_back(NameOf(page->GetItemNode(i)));
    EXPECT_EQ((std::vector<std::wstring>{L"a1.jpg", L"a2.jpg", L"a3.jpg"}), listed);
    EXPECT_NE(-1, page->GetCheckedText().Find(L" in 3 files.")) << page->GetCheckedText().GetString();
    EXPECT_EQ(kCheckPartial, card->GetProperties()->GetCheckState());
    controlstest::Screenshot(L"browser-search-tab");

    // Find in the search tab: each match, then the end of the pass.
    std::vector<std::wstring> seen;
    bool ended = false;
    RunModalWith([&] { Click(tool(IDC_BROWSER_FIND)); }, Res(184).c_str(), [&](HWND box) {
        TypeInto(GetDlgItem(box, IDC_FIND_NAME), L"a*");
        for (const wchar_t* match : {L"a1.jpg", L"a2.jpg", L"a3.jpg"}) {
            ClickItem(box, IDC_FIND_NEXT);
            WaitUntil([&] { return selectedName() == match; }, 5000);
            seen.push_back(selectedName());
        }
        ClickItem(box, IDC_FIND_NEXT);
        ended = AnswerBox(Res(105));
    });
    EXPECT_EQ((std::vector<std::wstring>{L"a1.jpg", L"a2.jpg", L"a3.jpg"}), seen);
    EXPECT_TRUE(ended) << "No more files found.";

    // In "Files" (the card listed): the match is in a sub-folder, which the
    // tree selects; the next Find Next ends the pass there.
    const CRect first = tabs.GetItem(0)->rect;
    Click(ScreenPoint(tabs.m_hWnd, first.left + 30, first.CenterPoint().y));
    Pump(100);
    ASSERT_EQ(0, tabs.GetCurSel());
    std::wstring found, folder;
    ended = false;
    RunModalWith([&] { Click(tool(IDC_BROWSER_FIND)); }, Res(184).c_str(), [&](HWND box) {
        TypeInto(GetDlgItem(box, IDC_FIND_NAME), L"*.png");
        ClickItem(box, IDC_FIND_NEXT);
        WaitUntil([&] { return selectedName() == L"b.png"; }, 5000);
        found = selectedName();
        HTREEITEM caret = page->GetTree().GetSelectedItem();
        folder = caret ? NameOf(reinterpret_cast<CFileNode*>(page->GetTree().GetItemData(caret))) : L"";
        ClickItem(box, IDC_FIND_NEXT);
        ended = AnswerBox(Res(105));
    });
    EXPECT_EQ(L"b.png", found);
    EXPECT_EQ(L"Sub", folder);
    EXPECT_EQ(sub, page->GetFolderModel()->GetNode(0)->GetParent());
    EXPECT_TRUE(ended) << "No more files found.";
}

// Classes registered for the test, removed again at its end.
class TestClasses {
public:
    TestClasses()
    {
        for (const auto& c : kClasses) {
            if (c.progId) Set(c.ext, c.progId);
            else Set(c.ext, nullptr);
            if (c.progId && c.description) Set(c.progId, c.description);
        }
    }
    ~TestClasses()
    {
        for (const auto& c : kClasses) {
            RegDeleteKeyW(HKEY_CLASSES_ROOT, c.ext);
            if (c.progId) RegDeleteKeyW(HKEY_CLASSES_ROOT, c.progId);
        }
    }

private:
    struct Class {
        const wchar_t* ext;
        const wchar_t* progId;
        const wchar_t* description;
    };
    static constexpr Class kClasses[] = {
        {L".zqa", L"zqtest.picture", L"Zq picture"},
        {L".zqb", L"zqtest.picture", nullptr},
        {L".zqc", L"zqtest.picture", nullptr},
        {L".zql", L"zqtest.lower", L"zq lower type"},
        {L".zqp", L"zqtest.paren", L"(zq paren type)"},
        {L".zqe", nullptr, nullptr},
        {L".zqf", L"zqtest.folder", L"FOLDER File"},
    };
    static void Set(const wchar_t* key, const wchar_t* value)
    {
        HKEY k = nullptr;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != 0) return;
        if (value) RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
        RegCloseKey(k);
    }
};

TEST(ExtensionTypeMapTest, RegisteredClassesGroupByDescription)
{
    TestApp();
    TestClasses classes;
    ExtensionTypeMap& map = ExtensionTypeMap::Instance();
    map.Clear();
    map.Build();
    EXPECT_EQ(L".zqa;.zqb;.zqc", map.ListOf(L"Zq picture"));
    EXPECT_EQ(L".zql", map.ListOf(L"Zq lower type"));
    EXPECT_EQ(L"", map.ListOf(L"zq lower type"));
    EXPECT_EQ(L".zqp", map.ListOf(L"(zq paren type)"));
    EXPECT_EQ(L"", map.ListOf(L"FOLDER File"));
    for (const auto& entry : map.Entries()) {
        EXPECT_EQ(std::wstring::npos, entry.second.find(L".zqe")) << "an empty description is left out";
        EXPECT_EQ(std::wstring::npos, entry.second.find(L".zqf"));
        EXPECT_EQ(std::wstring::npos, entry.second.find(L".Folder"));
    }
    ASSERT_GE(map.Entries().size(), 3u);
    auto it = map.Entries().begin();
    EXPECT_EQ(L"(zq paren type)", it->first) << "\"(\" sorts before the entries of all files";
    EXPECT_EQ(L".00(All Files)", (++it)->first);
    EXPECT_EQ(L"*", it->second);
    EXPECT_EQ(0u, (++it)->first.find(L".01"));
    EXPECT_EQ(L"*", it->second);

    // The type page lists them; each item is asked for its text once.
    FindTree t;
    SearchResultHolder holder;
    CSearchFileDlg dialog(t.sub, t.root, &holder);
    std::vector<std::wstring> texts;
    std::vector<int> asked;
    RunWith(dialog, Res(200).c_str(), [&](HWND box) {
        // The caption can come before the pages on a busy machine.
        WaitUntil([&] { return PageOf(box, IDC_SEARCH_TYPE) != nullptr; }, 5000);
        ClickFromHelper(GetDlgItem(PageOf(box, IDC_SEARCH_CHECK_TYPE), IDC_SEARCH_CHECK_TYPE));
        HWND combo = GetDlgItem(PageOf(box, IDC_SEARCH_TYPE), IDC_SEARCH_TYPE);
        // The type page shown and laid out before the click on its list.
        EXPECT_TRUE(InputHandled(box));
        // The list drops and paints its items, then closes.
        HWND inner = reinterpret_cast<HWND>(SendMessageW(combo, CBEM_GETCOMBOCONTROL, 0, 0));
        auto dropped = [&] { return SendMessageW(inner, CB_GETDROPPEDSTATE, 0, 0) != 0; };
        auto typePage = static_cast<CSearchFileTypeDlg*>(dialog.GetPage(CSearchFileDlg::kType));
        ClickFromHelper(combo);
        WaitUntil([&] {
            const std::vector<int>& counts = typePage->GetAskCounts();
            return dropped() && counts.size() >= 2 && counts[1] > 0;
        }, 5000);
        Key(VK_ESCAPE, false);
        Key(VK_ESCAPE, true);
        WaitUntil([&] { return !dropped(); }, 5000);
        for (int i = 0; i < 3; ++i) {
            wchar_t text[80] = {};
            COMBOBOXEXITEMW item = {};
            item.mask = CBEIF_TEXT;
            item.iItem = i;
            item.pszText = text;
            item.cchTextMax = 80;
            SendMessageW(combo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            texts.push_back(text);
        }
        controlstest::Screenshot(L"search-dialog-types");
        ClickFromHelper(GetDlgItem(PageOf(box, IDCANCEL), IDCANCEL));
    });
    ASSERT_EQ(3u, texts.size());
    EXPECT_EQ(L"(All Files)", texts[1]);
    asked = static_cast<CSearchFileTypeDlg*>(dialog.GetPage(CSearchFileDlg::kType))->GetAskCounts();
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(1, asked[1]);
    // Stored after the first answer, so the control does not ask on every
    // paint. Wine asks for the selected item once more (measured: item 0
    // twice, every other item once).
    for (size_t i = 0; i < asked.size(); ++i) EXPECT_LE(asked[i], i == 0 ? 2 : 1) << "item " << i << " asked again";
    map.Clear();
}

}  // namespace
