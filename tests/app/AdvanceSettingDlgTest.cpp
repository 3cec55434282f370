// The advanced settings dialog opened by a test window's command, driven by
// real keys and clicks from another thread while the dialog's own loop runs:
// the size field's rewriting, the boxes and what they enable, the type tree's
// group marks, Default, OK and Cancel against the process-wide settings, and
// the product's dialog with its two groups. Screenshot in test-output.
#include <gtest/gtest.h>

#include "app/pages/AdvanceSettingDlg.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/SearchSettings.h"
#include "tests/app/PageTestSupport.h"
#include "tests/common/WaitUntil.h"

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pagetest;

// The one command the host answers by opening the dialog; every other command goes on to CWnd.
const UINT kOpenCommand = 4242;

// Runs the dialog modally inside its own command handler, so DoModal's loop runs while the test
// thread pumps. `product` picks the product's dialog. `dialog` is set only while DoModal runs,
// which lets the watcher thread reach the page. `result` stays -42 until DoModal returns.
class SettingsHost : public CWnd {
public:
    bool product = false;
    CAdvanceSettingMasterDlg* dialog = nullptr;
    INT_PTR result = -42;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) != kOpenCommand) return CWnd::OnCommand(wParam, lParam);
        std::unique_ptr<CAdvanceSettingMasterDlg> d(product ? new CPhotoAdvanceSetDlg() : new CAdvanceSettingMasterDlg());
        dialog = d.get();
        result = d->DoModal();
        // Cleared before the unique_ptr deletes the dialog at the end of the scope, so the watcher
        // cannot pick up a pointer that is about to be freed.
        dialog = nullptr;
        return TRUE;
    }
};

// Reads at most 255 characters; longer text is cut.
std::wstring TextOf(HWND h)
{
    wchar_t t[256] = {};
    GetWindowTextW(h, t, 256);
    return t;
}

// What the watcher sees of the open dialog.
struct Open {
    HWND box = nullptr;
    HWND page = nullptr;
    CAdvanceSettingMasterDlg* dialog = nullptr;
    HWND Item(UINT id) const { return GetDlgItem(page, id); }
    HWND Tree() const { return Item(IDC_SETTING_TYPE_TREE); }
    std::wstring SizeText() const { return TextOf(Item(IDC_SETTING_MAX_SIZE)); }
    bool Checked(UINT id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool Enabled(UINT id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    // The state image index sits in bits 12 to 15 of the item state, so a state of 0x2000 gives 2.
    // In the expectations below, 1 is unchecked, 2 checked and 3 partly checked.
    int Mark(HTREEITEM item) const
    {
        return int((SendMessageW(Tree(), TVM_GETITEMSTATE, WPARAM(item), TVIS_STATEIMAGEMASK) & 0xF000) >> 12);
    }
    // The tree's root items, in their shown order.
    std::vector<HTREEITEM> Groups() const
    {
        std::vector<HTREEITEM> out;
        for (auto g = TreeView_GetRoot(Tree()); g; g = TreeView_GetNextSibling(Tree(), g)) out.push_back(g);
        return out;
    }
    // The direct children of a group, in their shown order.
    std::vector<HTREEITEM> Types(HTREEITEM group) const
    {
        std::vector<HTREEITEM> out;
        for (auto t = TreeView_GetChild(Tree(), group); t; t = TreeView_GetNextSibling(Tree(), t)) out.push_back(t);
        return out;
    }
    std::wstring ItemText(HTREEITEM item) const
    {
        wchar_t t[128] = {};
        TVITEMW tv = {};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = t;
        tv.cchTextMax = 128;
        TreeView_GetItem(Tree(), &tv);
        return t;
    }
    LPARAM Data(HTREEITEM item) const
    {
        TVITEMW tv = {};
        tv.mask = TVIF_PARAM;
        tv.hItem = item;
        TreeView_GetItem(Tree(), &tv);
        return tv.lParam;
    }
    // Clicks an item's check box as a user does.
    void ClickBox(HTREEITEM item) const
    {
        TreeView_EnsureVisible(Tree(), item);
        // The check box rectangle comes from the page's own tree control in client coordinates; it
        // is converted to screen coordinates for the pointer.
        CRect box = dialog->GetPage()->GetTree().GetCheckBoxRect(item);
        POINT p = {box.CenterPoint().x, box.CenterPoint().y};
        ClientToScreen(Tree(), &p);
        // Read before the click so that the wait below can see the change.
        const int before = Mark(item);
        MovePointerFor(Tree(), p);
        ClickHere();
        // A click always turns the box's mark; wait for it, as a message
        // posted next would otherwise overtake a click still in the queue.
        WaitUntil([&] { return Mark(item) != before; });
    }
    // Aims 6 pixels in from the control's left edge at mid-height, where a check box's box is. It
    // then waits on the dialog through InputHandled before the caller reads any state.
    void ClickControl(HWND h) const
    {
        RECT r;
        GetWindowRect(h, &r);
        MovePointerFor(h, {r.left + 6, (r.top + r.bottom) / 2});
        ClickHere();
        InputHandled(box);
    }
    // Presses and releases each key in turn, then waits on the dialog as ClickControl does.
    void Type(const std::vector<WORD>& keys) const
    {
        for (WORD vk : keys) {
            Key(vk, false);
            Key(vk, true);
        }
        InputHandled(box);
    }
    // Focus in the size field with its whole text selected.
    void SelectSize() const
    {
        ClickControl(Item(IDC_SETTING_MAX_SIZE));
        // Selecting the whole text makes the next typed keys replace the old value instead of
        // adding to it.
        SendMessageW(Item(IDC_SETTING_MAX_SIZE), EM_SETSEL, 0, -1);
    }
};

// Opens the dialog with the command; `act` works on it from another thread
// and ends it. Returns DoModal's result.
INT_PTR RunSettings(SettingsHost& host, const std::function<void(const Open&)>& act)
{
    // The watcher finds the dialog within 8 seconds and waits until the page reports it is
    // initialised. It then brings the box to the foreground, because real keys and clicks go to
    // the active window. If no dialog shows, it returns without acting, and DoModal is left to the
    // pump's 60-second limit.
    std::thread watcher([&] {
        Open open;
        if (!WaitUntil([&] { return (open.box = FindOwnDialog()) != nullptr; }, 8000)) return;
        WaitUntil([&] { return host.dialog && host.dialog->GetPage()->IsInitialised(); }, 5000);
        open.dialog = host.dialog;
        open.page = host.dialog->GetPage()->m_hWnd;
        SetForegroundWindow(open.box);
        WaitUntil([&] { return ActiveForInput(open.box); }, 5000);
        act(open);
    });
    // DoModal never returns -42, so any other value means the dialog has ended.
    host.result = -42;
    host.PostMessage(WM_COMMAND, kOpenCommand);
    PumpUntil([&] { return host.result != -42; }, 60000);
    JoinPumping(watcher);
    return host.result;
}

// Saves the process-wide settings before each test and restores them afterwards, so that a test's
// OK does not leak into the next one.
class AdvanceSettingDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        saved = GetSearchSettings();
        host.CreateEx(0, nullptr, L"Settings host", WS_POPUP | WS_VISIBLE, 10, 10, 100, 60, nullptr, nullptr, nullptr);
        host.SetForegroundWindow();
        Pump(100);
    }
    void TearDown() override
    {
        host.DestroyWindow();
        GetSearchSettings() = saved;
    }
    SearchSettings saved;
    SettingsHost host;
};

// Each case replaces the whole field. "12ABC" keeps "12"; eleven nines are capped at 2147483647; a
// lone minus shows "0"; "007" loses its leading zeros and shows "7". A pasted "-5" becomes "0",
// and the final "42" is what OK stores.
TEST_F(AdvanceSettingDlgTest, SizeFieldKeepsANonNegativeNumberAsTyped)
{
    struct Case {
        std::vector<WORD> keys;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {{'1', '2', 'A', 'B', 'C'}, L"12"},
        {{'9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9'}, L"2147483647"},
        {{VK_OEM_MINUS}, L"0"},
        {{'0', '0', '7'}, L"7"},
    };
    std::vector<std::wstring> shown;
    std::wstring pasted;
    const INT_PTR result = RunSettings(host, [&](const Open& o) {
        for (const Case& c : cases) {
            o.SelectSize();
            o.Type(c.keys);
            shown.push_back(o.SizeText());
        }
        // A pasted "-5" as a whole.
        o.SelectSize();
        SendMessageW(o.Item(IDC_SETTING_MAX_SIZE), EM_REPLACESEL, TRUE, LPARAM(L"-5"));
        // The field is rewritten only after the replacement arrives, so this waits up to 2 seconds
        // for the text to move off "-5".
        WaitUntil([&] { return o.SizeText() != L"-5"; }, 2000);
        pasted = o.SizeText();
        o.SelectSize();
        o.Type({'4', '2'});
        PostMessageW(o.box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, result);
    ASSERT_EQ(4u, shown.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(cases[i].shown, shown[i]) << i;
    EXPECT_EQ(L"0", pasted);
    EXPECT_EQ(42u, GetSearchSettings().maxFileSize);
}

// Starts with both raw options on. The first click on the bold recover-raw box unchecks and
// disables raw-only and disables the size field and the tree. The second click enables all three
// again. The third click leaves recover-raw off, so OK writes 0 for both options.
TEST_F(AdvanceSettingDlgTest, BoxesEnableTheirFieldsAndOkStoresThem)
{
    GetSearchSettings().recoverRawFiles = 1;
    GetSearchSettings().rawFilesOnly = 1;
    bool bold = false, rawOnlyOffAndDisabled = false, sizeDisabled = false, treeDisabled = false, reenabled = false;
    const INT_PTR result = RunSettings(host, [&](const Open& o) {
        LOGFONTW lf = {};
        GetObjectW(HFONT(SendMessageW(o.Item(IDC_SETTING_RECOVER_RAW), WM_GETFONT, 0, 0)), sizeof lf, &lf);
        bold = lf.lfWeight == FW_BOLD;
        EXPECT_TRUE(o.Checked(IDC_SETTING_RAW_ONLY));
        o.ClickControl(o.Item(IDC_SETTING_RECOVER_RAW));
        rawOnlyOffAndDisabled = !o.Checked(IDC_SETTING_RAW_ONLY) && !o.Enabled(IDC_SETTING_RAW_ONLY);
        sizeDisabled = !o.Enabled(IDC_SETTING_MAX_SIZE);
        treeDisabled = !IsWindowEnabled(o.Tree());
        o.ClickControl(o.Item(IDC_SETTING_RECOVER_RAW));
        reenabled = o.Enabled(IDC_SETTING_RAW_ONLY) && o.Enabled(IDC_SETTING_MAX_SIZE) && IsWindowEnabled(o.Tree());
        o.ClickControl(o.Item(IDC_SETTING_RECOVER_RAW));
        PostMessageW(o.box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(bold);
    EXPECT_TRUE(rawOnlyOffAndDisabled);
    EXPECT_TRUE(sizeDisabled);
    EXPECT_TRUE(treeDisabled);
    EXPECT_TRUE(reenabled);
    EXPECT_EQ(0, GetSearchSettings().recoverRawFiles);
    EXPECT_EQ(0, GetSearchSettings().rawFilesOnly);
}

// With two of the first three images selected, Graphics starts partly marked and Documents
// unmarked. Unchecking both images leaves Graphics unmarked. A click on the group checks it and
// its third type. A second click clears the group, and the third type is then checked alone. OK
// must store exactly that type and the untouched audio type.
TEST_F(AdvanceSettingDlgTest, GroupsFollowTheirTypesAndOkWritesTheCheckedOnes)
{
    // The settings hold the first two images and the first audio type.
    const auto& images = FileTypeCatalog::GetList(kImageTypes);
    const auto& media = FileTypeCatalog::GetList(kAudioVideoTypes);
    // The group clicks below use the third image type, so the list needs at least three entries.
    ASSERT_GE(images.size(), 3u);
    GetSearchSettings().selectedTypeIds = {images[0].id, images[1].id, media[0].id};
    std::vector<std::wstring> groups;
    int graphicsMark = 0, afterUncheck = 0, afterGroupClick = 0, typeAfterGroup = 0, docsMark = -1;
    bool iconsShown = false;
    const INT_PTR result = RunSettings(host, [&](const Open& o) {
        for (HTREEITEM g : o.Groups()) groups.push_back(o.ItemText(g));
        const HTREEITEM graphics = o.Groups()[0];
        const HTREEITEM documents = o.Groups()[1];
        graphicsMark = o.Mark(graphics);
        docsMark = o.Mark(documents);
        TreeView_Expand(o.Tree(), graphics, TVE_EXPAND);
        // Groups and types carry the system's small icons of their sample
        // names (under Wine every name gets the same document icon).
        HIMAGELIST icons = TreeView_GetImageList(o.Tree(), TVSIL_NORMAL);
        TVITEMW a = {}, b = {};
        a.mask = b.mask = TVIF_IMAGE;
        a.hItem = o.Types(graphics)[0];
        b.hItem = graphics;
        TreeView_GetItem(o.Tree(), &a);
        TreeView_GetItem(o.Tree(), &b);
        iconsShown = icons && a.iImage >= 0 && b.iImage >= 0 && a.iImage < ImageList_GetImageCount(icons) &&
                     b.iImage < ImageList_GetImageCount(icons);
        SetForegroundWindow(o.box);
        WaitUntil([&] { return ActiveForInput(o.box); }, 5000);
        Screenshot(L"advanced-settings");
        o.ClickBox(o.Types(graphics)[0]);
        o.ClickBox(o.Types(graphics)[1]);
        afterUncheck = o.Mark(graphics);
        o.ClickBox(graphics);
        afterGroupClick = o.Mark(graphics);
        typeAfterGroup = o.Mark(o.Types(graphics)[2]);
        o.ClickBox(graphics);  // all off again
        o.ClickBox(o.Types(graphics)[2]);
        PostMessageW(o.box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ((std::vector<std::wstring>{L"Graphics", L"Documents", L"Archives", L"Multimedia", L"Email",
                                         L"Databases and Financials"}),
              groups);
    EXPECT_EQ(3, graphicsMark);  // partly
    EXPECT_EQ(1, docsMark);
    EXPECT_EQ(1, afterUncheck);
    EXPECT_EQ(2, afterGroupClick);
    EXPECT_EQ(2, typeAfterGroup);
    EXPECT_TRUE(iconsShown);
    EXPECT_EQ((std::vector<int32_t>{images[2].id, media[0].id}), GetSearchSettings().selectedTypeIds);
}

// Three runs: Default followed by Escape writes nothing; Default followed by OK writes every
// catalog id in the order of the six lists; unchecking every group, which the previous OK left all
// checked, writes an empty list.
TEST_F(AdvanceSettingDlgTest, DefaultWritesNothingUntilOkAndCancelKeepsEverything)
{
    SearchSettings& s = GetSearchSettings();
    s.recoverRawFiles = 1;
    s.rawFilesOnly = 1;
    s.maxFileSize = 1234;
    s.selectedTypeIds = {FileTypeCatalog::GetList(kImageTypes)[0].id};
    std::wstring size;
    bool allChecked = true;
    INT_PTR result = RunSettings(host, [&](const Open& o) {
        o.ClickControl(GetDlgItem(o.box, IDC_SETTING_DEFAULT));
        size = o.SizeText();
        for (HTREEITEM g : o.Groups()) {
            allChecked = allChecked && o.Mark(g) == 2;
            for (HTREEITEM t : o.Types(g)) allChecked = allChecked && o.Mark(t) == 2;
        }
        EXPECT_TRUE(o.Checked(IDC_SETTING_RECOVER_RAW));
        EXPECT_FALSE(o.Checked(IDC_SETTING_RAW_ONLY));
        // Escape: nothing is written.
        Key(VK_ESCAPE, false);
        Key(VK_ESCAPE, true);
    });
    EXPECT_EQ(IDCANCEL, result);
    // Default shows 50000000 in the field even though Escape then kept 1234 in the settings.
    EXPECT_EQ(L"50000000", size);
    EXPECT_TRUE(allChecked);
    EXPECT_EQ(1, s.rawFilesOnly);
    EXPECT_EQ(1234u, s.maxFileSize);
    EXPECT_EQ(1u, s.selectedTypeIds.size());

    // Default and OK: every type, the default options.
    result = RunSettings(host, [&](const Open& o) {
        o.ClickControl(GetDlgItem(o.box, IDC_SETTING_DEFAULT));
        o.ClickControl(GetDlgItem(o.box, IDOK));
    });
    EXPECT_EQ(IDOK, result);
    std::vector<int32_t> all;
    for (int list : {kImageTypes, kDocumentTypes, kArchiveTypes, kAudioVideoTypes, kMailTypes, kDatabaseTypes})
        for (const FileTypeInfo& t : FileTypeCatalog::GetList(list)) all.push_back(t.id);
    EXPECT_EQ(all, s.selectedTypeIds);
    EXPECT_EQ(50000000u, s.maxFileSize);
    EXPECT_EQ(1, s.recoverRawFiles);
    EXPECT_EQ(0, s.rawFilesOnly);

    // None checked: an empty list.
    result = RunSettings(host, [&](const Open& o) {
        for (HTREEITEM g : o.Groups()) {
            SendMessageW(o.Tree(), TVM_ENSUREVISIBLE, 0, LPARAM(g));
            o.ClickBox(g);
        }
        PostMessageW(o.box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(s.selectedTypeIds.empty());
}

// The product's dialog shows only Graphics and Multimedia. OK keeps only the ids those groups
// hold, stored in group order: document, audio, image in becomes image, audio out.
TEST_F(AdvanceSettingDlgTest, TheProductsDialogListsTwoGroupsAndDropsOtherIds)
{
    const int32_t image = FileTypeCatalog::GetList(kImageTypes)[0].id;
    const int32_t document = FileTypeCatalog::GetList(kDocumentTypes)[0].id;
    const int32_t audio = FileTypeCatalog::GetList(kAudioVideoTypes)[0].id;
    GetSearchSettings().selectedTypeIds = {document, audio, image};
    host.product = true;
    std::vector<std::wstring> groups;
    const INT_PTR result = RunSettings(host, [&](const Open& o) {
        for (HTREEITEM g : o.Groups()) groups.push_back(o.ItemText(g));
        PostMessageW(o.box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ((std::vector<std::wstring>{L"Graphics", L"Multimedia"}), groups);
    EXPECT_EQ((std::vector<int32_t>{image, audio}), GetSearchSettings().selectedTypeIds);
}

}  // namespace
