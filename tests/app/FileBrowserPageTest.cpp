// The browser page in this process over found-file trees made in memory
// and over the sample card's volume, under real input: what it shows when
// it opens, the thumbnail toggle keeping the selected file, Select All and
// Deselect All with the folder's ancestors, Up, the leave question, the
// legend's tips, folder trees too deep for recursion, no view ever
// holding a model that was freed, the preview freeing what it held, and one
// file saved alone, minimised and aborted, and to a drive that fills up.
#include <gtest/gtest.h>

#include "app/pages/DrivePage.h"
#include "app/pages/FileBrowserPage.h"
#include "bench/BenchVolumes.h"
#include "engine/devices/DiskDev.h"
#include "engine/devices/VolumeDev.h"
#include "platform/mfc/TempMaps.h"
#include "tests/app/LiveAllocations.h"
#include "tests/app/PageTestSupport.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/OnCi.h"
#include "tests/common/TestPaths.h"
#include "tests/engine/recover/RecoverTestSupport.h"
#include "toolkit/tooltips/ToolTipContext.h"
#include "ui/TextFormat.h"
#include "ui/browser/IconLegendStrip.h"
#include "ui/controls/DRToolbar.h"
#include "ui/controls/FlatButton.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace {

using namespace pagetest;
using recovertest::TestProperties;

// A found-file tree in memory over a device of its own:
//   (root) / "1 FAT32" / DCIM / 100CANON / m.jpg z.jpg a.jpg sub/
//                             / notes.txt
//                      / empty/
//                      / lost/ (a lost folder)
struct SampleTree {
    MemoryDevice device{512};
    CFileSystemNode* root;
    CFileSystemNode* partition;
    CFileNode *dcim, *canon, *sub, *notes, *empty, *lost;
    std::vector<CFileNode*> photos;  // m, z, a

    SampleTree()
    {
        root = new CFileSystemNode;
        root->SetProperties(new TestProperties(L"", 0, kFileAttrFolder));
        partition = new CFileSystemNode;
        partition->SetFsInfo(0, 1);
        partition->SetFsKind(2);
        partition->SetProperties(new TestProperties(L"1 FAT32", 0, kFileAttrFolder));
        root->AppendChild(partition);
        dcim = Folder(partition, L"DCIM");
        canon = Folder(dcim, L"100CANON");
        int sector = 10;
        for (const wchar_t* name : {L"m.jpg", L"z.jpg", L"a.jpg"}) {
            photos.push_back(File(canon, name, 1500, sector));
            sector += 4;
        }
        sub = Folder(canon, L"sub");
        notes = File(dcim, L"notes.txt", 700, 40);
        empty = Folder(partition, L"empty");
        lost = Folder(partition, L"lost");
        static_cast<TestProperties*>(lost->GetProperties())->Record().state = kFileStateLostFolder;
        for (CFileNode* n : {static_cast<CFileNode*>(root), static_cast<CFileNode*>(partition), dcim, canon, sub, empty,
                             lost, notes, photos[0], photos[1], photos[2]})
            n->GetProperties()->SetCheckState(kCheckNone);
        root->RecountStatistics();
    }
    static CFileNode* Folder(CFileNode* parent, const wchar_t* name)
    {
        CFileNode* node = new CFileNode;
        node->SetProperties(new TestProperties(name, 0, kFileAttrFolder));
        return parent->AppendChild(node);
    }
    static CFileNode* File(CFileNode* parent, const wchar_t* name, uint64_t size, int64_t sector)
    {
        CFileNode* node = new CFileNode;
        auto* p = new TestProperties(name, size, 0x20);
        p->Runs({{sector, (size + 511) / 512}});
        node->SetProperties(p);
        return parent->AppendChild(node);
    }
};

class FileBrowserPageTest : public ::testing::Test {
protected:
    void SetUp() override { MoveTo(1000, 760); }

    // The product's browser page over the root (which it then owns), opened
    // the way a finished scan opens it: by the drive page's result hook.
    CPhotoFileBrowserPage* Open(TestFrame<CPhotoMainFrame>& frame, CFileSystemNode* root, IStorageDev* device)
    {
        auto* drivePage = dynamic_cast<CPhotoPartiPage*>(frame.controller()->GetTopPage());
        if (!drivePage) return nullptr;
        drivePage->OnScanResult(root, device, nullptr);
        Pump(150);
        return dynamic_cast<CPhotoFileBrowserPage*>(frame.controller()->GetTopPage());
    }
    static HTREEITEM ItemOf(CDRFileBrowserPage* page, CFileNode* node)
    {
        CStateTreeCtrl& tree = page->GetTree();
        for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextItemDepthFirst(item))
            if (reinterpret_cast<CFileNode*>(tree.GetItemData(item)) == node) return item;
        return nullptr;
    }
    static void ShowFolder(CDRFileBrowserPage* page, CFileNode* node)
    {
        HTREEITEM item = ItemOf(page, node);
        ASSERT_TRUE(item);
        page->GetTree().EnsureVisible(item);
        CRect label;
        page->GetTree().GetItemRect(item, &label, TRUE);
        // The tree holds a press on a label in its drag detection.
        MoveTo(ScreenPoint(page->GetTree().m_hWnd, label.left + 8, label.CenterPoint().y));
        PressAndRelease();
        ASSERT_EQ(node, page->GetFolderModel()->GetNode(0) ? page->GetFolderModel()->GetNode(0)->GetParent() : node);
    }
    static void ClickTool(CDRFileBrowserPage* page, UINT command)
    {
        CDRFlatButton* button = page->GetToolbar()->FindButton(command);
        ASSERT_TRUE(button);
        Click(CentreOf(button->m_hWnd));
    }
    static std::wstring Name(CFileNode* node)
    {
        IFileProperties* p = node->GetProperties();
        return std::wstring(p->GetName(), p->GetNameLength());
    }
};

TEST_F(FileBrowserPageTest, OpensOnTheFirstPartitionInThumbnailMode)
{
    TestFrame<CPhotoMainFrame> frame;
    auto* tree = new SampleTree;
    CPhotoFileBrowserPage* page = Open(frame, tree->root, &tree->device);
    ASSERT_TRUE(page);
    EXPECT_EQ(page, frame.controller()->GetTopPage());
    EXPECT_EQ(frame.Client(), RectInParent(page->m_hWnd));

    // Header, six tools, "Save >".
    EXPECT_STREQ(L"Double click on the file to preview; select files to recover",
                 page->GetHeader()->GetSubtitle().GetString());
    std::vector<std::wstring> captions;
    for (CDRFlatButton* b : page->GetToolbar()->GetButtonList()) {
        CString text;
        b->GetWindowText(text);
        captions.push_back(text.GetString());
    }
    EXPECT_EQ((std::vector<std::wstring>{L"Search Files", L"Find File", L"Thumbnail", L"Up", L"Select All",
                                         L"Deselect All"}),
              captions);
    CString save;
    page->GetButtons()->Next().GetWindowText(save);
    EXPECT_STREQ(L"Save >", save.GetString());
    EXPECT_STREQ(L"Check the files you want to recover and click to save.",
                 page->GetButtons()->Next().GetTooltip().GetString());

    // Thumbnails: the grid is the splitter's right pane, the list hidden.
    EXPECT_TRUE(page->IsThumbnailMode());
    EXPECT_TRUE(page->GetGrid().IsWindowVisible());
    EXPECT_FALSE(page->GetFileList().IsWindowVisible());
    EXPECT_EQ(&page->GetGrid(), page->GetSplitter().GetPane(1));
    EXPECT_EQ(static_cast<int>(IDC_BROWSER_FILE_GRID), ::GetDlgCtrlID(page->GetGrid().m_hWnd));
    EXPECT_EQ(static_cast<int>(IDC_BROWSER_FILE_LIST), ::GetDlgCtrlID(page->GetFileList().m_hWnd));
    EXPECT_FALSE(page->GetTabStrip().AreTabsShown());

    // The tree: folders only, the partition's item expanded and selected.
    CStateTreeCtrl& t = page->GetTree();
    HTREEITEM top = t.GetRootItem();
    ASSERT_TRUE(top);
    EXPECT_STREQ(L"1 FAT32", t.GetItemText(top).GetString());
    EXPECT_TRUE(t.GetItemState(top, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(top, t.GetSelectedItem());
    std::vector<std::wstring> children;
    for (HTREEITEM c = t.GetChildItem(top); c; c = t.GetNextSiblingItem(c)) children.push_back(t.GetItemText(c).GetString());
    EXPECT_EQ((std::vector<std::wstring>{L"DCIM", L"empty", L"lost"}), children);
    int image = -1, selected = -1;
    t.GetItemImage(top, image, selected);
    EXPECT_EQ(2, image);
    t.GetItemImage(ItemOf(page, tree->dcim), image, selected);
    EXPECT_EQ(0, image);
    EXPECT_EQ(1, selected);
    EXPECT_FALSE(ItemOf(page, tree->notes));
    // The list and the grid show the partition's children.
    EXPECT_EQ(3, page->GetFolderModel()->GetRowCount());
    EXPECT_EQ(tree->partition, page->GetFolderModel()->GetNode(0)->GetParent());
    EXPECT_EQ(3, page->GetGrid().GetItemCount());

    // The summary, nothing checked.
    EXPECT_EQ(L"Total " + std::wstring(FormatByteSize(3 * 1500 + 700).GetString()) + L" in 4 files, ",
              page->GetTotalText().GetString());
    EXPECT_EQ(L"Selected " + std::wstring(FormatByteSize(0).GetString()) + L" in 0 files.",
              page->GetCheckedText().GetString());
    Pump(100);
    Screenshot(L"browser-page");
    const CRect strip = page->GetStatusStripRect();
    EXPECT_EQ(24, strip.Height());
    EXPECT_EQ(RGB(255, 255, 255), WindowPixel(page->m_hWnd, strip.right - 2, strip.top + 1));
}

TEST_F(FileBrowserPageTest, ThumbnailsAndBackKeepTheSelectedFile)
{
    TestFrame<CPhotoMainFrame> frame;
    auto* tree = new SampleTree;
    CPhotoFileBrowserPage* page = Open(frame, tree->root, &tree->device);
    ASSERT_TRUE(page);
    ShowFolder(page, tree->canon);
    // The grid in the folder's own order: m, z, a, sub.
    ThumbThreadCache& grid = page->GetGrid();
    ASSERT_EQ(4, grid.GetItemCount());
    std::unique_ptr<ThumbnailItem> cell(grid.ItemOfIndex(0));
    Click(ScreenPoint(grid.m_hWnd, cell->left + 40, cell->top + 30));
    EXPECT_EQ(0, grid.GetSelectedIndex());

    ClickTool(page, IDC_BROWSER_THUMBNAILS);
    EXPECT_FALSE(page->IsThumbnailMode());
    EXPECT_TRUE(page->GetFileList().IsWindowVisible());
    EXPECT_FALSE(grid.IsWindowVisible());
    CDiskListCtrlInner* list = page->GetFileList().GetInner();
    // The same file, m.jpg, though the list shows sub, a, m, z.
    ASSERT_EQ(0, list->GetSelectedRow());
    EXPECT_EQ(L"m.jpg", Name(page->GetFolderModel()->GetNode(list->GetSelectedRow())));
    EXPECT_EQ(2 * list->m_nRowHeight, list->GetRowTop(0));

    // z.jpg, last in the list, chosen there, is the grid's cell 1.
    const int top = list->GetRowTop(1) - list->GetScrollPos(SB_VERT);
    Click(ScreenPoint(list->m_hWnd, 60, top + list->m_nRowHeight / 2));
    ASSERT_EQ(1, list->GetSelectedRow());
    ClickTool(page, IDC_BROWSER_THUMBNAILS);
    EXPECT_TRUE(page->IsThumbnailMode());
    EXPECT_EQ(1, grid.GetSelectedIndex());
}

TEST_F(FileBrowserPageTest, SelectAllMarksTheFolderAndItsAncestors)
{
    TestFrame<CPhotoMainFrame> frame;
    auto* tree = new SampleTree;
    CPhotoFileBrowserPage* page = Open(frame, tree->root, &tree->device);
    ASSERT_TRUE(page);
    ShowFolder(page, tree->canon);
    ClickTool(page, IDC_BROWSER_SELECT_ALL);
    for (CFileNode* photo : tree->photos) EXPECT_EQ(kCheckAll, photo->GetProperties()->GetCheckState());
    EXPECT_EQ(kCheckAll, tree->canon->GetProperties()->GetCheckState());
    EXPECT_EQ(kCheckPartial, tree->dcim->GetProperties()->GetCheckState());
    EXPECT_EQ(kCheckPartial, tree->partition->GetProperties()->GetCheckState());
    EXPECT_EQ(kCheckNone, tree->notes->GetProperties()->GetCheckState());
    CStateTreeCtrl& t = page->GetTree();
    EXPECT_EQ(2, t.GetCheckImage(ItemOf(page, tree->canon)));
    EXPECT_EQ(3, t.GetCheckImage(ItemOf(page, tree->dcim)));
    EXPECT_EQ(L"Selected " + std::wstring(FormatByteSize(3 * 1500).GetString()) + L" in 3 files.",
              page->GetCheckedText().GetString());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, page->GetThumbnailModel()->GetCheckState(i)) << i;
    Pump(80);
    Screenshot(L"browser-select-all");

    ClickTool(page, IDC_BROWSER_DESELECT_ALL);
    for (CFileNode* n : {tree->photos[0], tree->photos[1], tree->photos[2], tree->canon, tree->dcim,
                         static_cast<CFileNode*>(tree->partition)})
        EXPECT_EQ(kCheckNone, n->GetProperties()->GetCheckState());
    EXPECT_EQ(1, t.GetCheckImage(ItemOf(page, tree->dcim)));
    EXPECT_EQ(L"Selected " + std::wstring(FormatByteSize(0).GetString()) + L" in 0 files.",
              page->GetCheckedText().GetString());

    // The tree's box: the folder with everything below it, the summary
    // counted again.
    CRect label;
    t.GetItemRect(ItemOf(page, tree->dcim), &label, TRUE);
    MoveTo(ScreenPoint(t.m_hWnd, label.left - 27, label.CenterPoint().y));
    PressAndRelease();
    EXPECT_EQ(kCheckAll, tree->notes->GetProperties()->GetCheckState());
    EXPECT_EQ(kCheckAll, tree->photos[1]->GetProperties()->GetCheckState());
    EXPECT_EQ(L"Selected " + std::wstring(FormatByteSize(3 * 1500 + 700).GetString()) + L" in 4 files.",
              page->GetCheckedText().GetString());
}

TEST_F(FileBrowserPageTest, UpShowsTheParentFolder)
{
    TestFrame<CPhotoMainFrame> frame;
    auto* tree = new SampleTree;
    CPhotoFileBrowserPage* page = Open(frame, tree->root, &tree->device);
    ASSERT_TRUE(page);
    ShowFolder(page, tree->canon);
    ClickTool(page, IDC_BROWSER_UP);
    EXPECT_EQ(ItemOf(page, tree->dcim), page->GetTree().GetSelectedItem());
    EXPECT_EQ(tree->dcim, page->GetFolderModel()->GetNode(0)->GetParent());
    ClickTool(page, IDC_BROWSER_UP);
    ClickTool(page, IDC_BROWSER_UP);
    EXPECT_EQ(page->GetTree().GetRootItem(), page->GetTree().GetSelectedItem());
}

// The first message box of this process: its text, answered with OK.
void AnswerBoxLater(std::atomic<bool>* done, std::wstring* text)
{
    std::thread([done, text] {
        HWND box = nullptr;
        if (WaitUntil([&] { return *done || (box = FindOwnDialog()) != nullptr; }, 5000) && box) {
            for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                wchar_t cls[32] = {}, t[512] = {};
                GetClassNameW(c, cls, 32);
                InternalGetWindowText(c, t, 512);
                if (_wcsicmp(cls, L"Static") == 0) *text += t;
            }
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
        *done = true;
    }).detach();
}

TEST_F(FileBrowserPageTest, KeysAndSaveReachTheirCommands)
{
    TestFrame<CPhotoMainFrame> frame;
    auto* tree = new SampleTree;
    CPhotoFileBrowserPage* page = Open(frame, tree->root, &tree->device);
    ASSERT_TRUE(page);
    ShowFolder(page, tree->canon);
    // Enter on a folder's cell opens it; Backspace goes up again.
    int sub = -1;
    for (int i = 0; i < page->GetFolderModel()->GetRowCount(); ++i)
        if (page->GetFolderModel()->GetNode(i) == tree->sub) sub = i;
    ASSERT_GE(sub, 0);
    page->SendMessage(WM_LIST_ENTER, IDC_BROWSER_FILE_GRID, sub);
    EXPECT_EQ(ItemOf(page, tree->sub), page->GetTree().GetSelectedItem());
    page->SendMessage(WM_LIST_BACKSPACE, IDC_BROWSER_FILE_GRID, 0);
    EXPECT_EQ(ItemOf(page, tree->canon), page->GetTree().GetSelectedItem());
    page->SendMessage(WM_LIST_BACKSPACE, IDC_BROWSER_SEARCH_LIST, 0);
    EXPECT_EQ(ItemOf(page, tree->canon), page->GetTree().GetSelectedItem());
    // A folder has no menu.
    EXPECT_EQ(0, page->SendMessage(WM_LIST_RIGHT_CLICK, IDC_BROWSER_FILE_LIST, sub));
    Pump(100);
    EXPECT_FALSE(MenuShown());
    // Save with only folders checked: the files must be checked first.
    tree->root->SetCheckState(tree->empty, 0, kCheckAll);
    tree->root->RecountStatistics();
    std::atomic<bool> done{false};
    std::wstring said;
    AnswerBoxLater(&done, &said);
    page->SendMessage(WM_COMMAND, IDC_WIZARD_NEXT);
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 6000));
    EXPECT_EQ(L"Please check the files that you want to save", said);
}

TEST_F(FileBrowserPageTest, PreviewIsRefusedWithItsReason)
{
    TestFrame<CPhotoMainFrame> frame;
    const uint64_t limit = 80ull << 20;
    struct Case {
        uint64_t size;
        uint16_t attributes;
        uint32_t valid;
        const wchar_t* message;  // null: allowed
    } cases[] = {
        {limit, 0x20, 0xFF, nullptr},
        {limit + 1, 0x20, 0xFF, L"The file is too big to preview. (Max size: 80M)"},
        // The limit holds also without known attributes.
        {limit + 1, 0x20, 0xFF & ~kValidAttributes, L"The file is too big to preview. (Max size: 80M)"},
        {100, kFileAttrFolder, 0xFF, L"Cannot preview directory."},
        {100, kFileAttrEncrypted, 0xFF, L"Cannot preview encrypted file."},
        {0, 0x20, 0xFF, L"Cannot preview this file."},
    };
    for (const Case& c : cases) {
        CFileNode node;
        auto* p = new TestProperties(L"x.jpg", c.size, c.attributes);
        p->validMask = c.valid;
        node.SetProperties(p);
        std::atomic<bool> done{false};
        std::wstring said;
        if (c.message) AnswerBoxLater(&done, &said);
        EXPECT_EQ(c.message == nullptr, CDRFileBrowserPage::CanPreviewFile(frame.frame.get(), &node)) << c.size;
        if (c.message) {
            EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 6000));
            EXPECT_EQ(c.message, said);
        }
        delete p;
        node.SetProperties(nullptr);
    }
}

TEST_F(FileBrowserPageTest, AFileThatCannotBeReadIsNotPreviewed)
{
    TestFrame<CPhotoMainFrame> frame;
    auto* tree = new SampleTree;
    CPhotoFileBrowserPage* page = Open(frame, tree->root, &tree->device);
    ASSERT_TRUE(page);
    // A file whose data cannot be found: the preview must not open on nothing.
    CFileNode* lost = new CFileNode;
    lost->SetProperties(new TestProperties(L"lost.jpg", 1500, 0x20));
    tree->canon->AppendChild(lost);
    std::atomic<bool> done{false};
    std::wstring said;
    AnswerBoxLater(&done, &said);
    page->PreviewFile(lost);
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 6000));
    EXPECT_EQ(L"File preview fail.", said);
}

// A file of the sample tree over the bytes, written onto its device (made
// larger when they need it) from sector 100.
CFileNode* FileOfFixture(SampleTree* tree, const wchar_t* name, const std::vector<uint8_t>& bytes)
{
    const size_t end = (100 * 512 + bytes.size() + 511) / 512 * 512;
    if (tree->device.bytes.size() < end) tree->device.bytes.resize(end);
    memcpy(&tree->device.bytes[100 * 512], bytes.data(), bytes.size());
    CFileNode* node = SampleTree::File(tree->canon, name, bytes.size(), 100);
    node->GetProperties()->SetCheckState(kCheckNone);
    tree->root->RecountStatistics();
    return node;
}

// Closes the first dialog of this process once it shows; whether its tab
// control's third page (the picture) was the one shown.
std::thread CloseDialogWhenShown(std::atomic<int>* pictureShown)
{
    return std::thread([pictureShown] {
        HWND dialog = nullptr;
        if (!WaitUntil([&] { return (dialog = FindOwnDialog()) != nullptr; }, 10000)) return;
        // Once it has its three pages, one of them shown.
        std::vector<HWND> pages;
        WaitUntil([&] {
            pages.clear();
            HWND tabs = ::GetDlgItem(dialog, 0xC001);
            for (HWND c = tabs ? ::GetWindow(tabs, GW_CHILD) : nullptr; c; c = ::GetWindow(c, GW_HWNDNEXT))
                pages.push_back(c);
            return pages.size() == 3 && std::any_of(pages.begin(), pages.end(), [](HWND p) { return ::IsWindowVisible(p); });
        }, 5000);
        *pictureShown = pages.size() == 3 && ::IsWindowVisible(pages[2]) ? 1 : 0;
        ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
}

// The file's bytes, the views' line index and the decoded picture go with
// the preview: the live allocations come back to their count once it is
// closed (the first preview made what stays for good).
TEST_F(FileBrowserPageTest, ClosingThePreviewFreesWhatItHeld)
{
    TestFrame<CPhotoMainFrame> frame;
    auto* tree = new SampleTree;
    const std::vector<uint8_t> photo = ReadWholeFile(testpaths::FixtureA("photos/IMG_0001.JPG"));
    ASSERT_GT(photo.size(), 1000u);
    CFileNode* picture = FileOfFixture(tree, L"p.jpg", photo);
    CPhotoFileBrowserPage* page = Open(frame, tree->root, &tree->device);
    ASSERT_TRUE(page);
    long long counts[3] = {};
    for (long long& count : counts) {
        std::atomic<int> pictureShown{-1};
        // The handle wrappers made while painting go at idle time.
        AfxDeleteTempMaps();
        const long long before = LiveAllocations();
        std::thread closer = CloseDialogWhenShown(&pictureShown);
        page->PreviewFile(picture);
        JoinPumping(closer);
        Pump(100);
        AfxDeleteTempMaps();
        EXPECT_EQ(1, pictureShown.load()) << "the photo was not shown";
        count = LiveAllocations() - before;
    }
    EXPECT_EQ(0, counts[1]) << "live allocations after the first preview: " << counts[0];
    EXPECT_EQ(0, counts[2]);
}

// One file saved alone from the file's menu command, its copy held: the
// save dialog takes the typed path; the single-file dialog minimises with
// the main window and comes back with it; Abort ends it with 2 and the
// half-written file is deleted; no thread stays.
TEST_F(FileBrowserPageTest, OneFileSavedAloneMinimisesAndAbortLeavesNoPartialFile)
{
    TestFrame<CPhotoMainFrame> frame;
    auto* tree = new SampleTree;
    // Three of the copy's 1 MiB steps.
    const std::vector<uint8_t> bytes(3 * 1024 * 1024, 0x5A);
    CFileNode* big = FileOfFixture(tree, L"big.jpg", bytes);
    CPhotoFileBrowserPage* page = Open(frame, tree->root, &tree->device);
    ASSERT_TRUE(page);
    const char* fixtures = getenv("ORVELA_FIXTURES");
    ASSERT_NE(nullptr, fixtures);
    std::wstring folder = L"Z:";
    for (const char* c = fixtures; *c; ++c) folder += *c == '/' ? L'\\' : wchar_t(*c);
    folder += L"\\save-one-alone";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\big.jpg";
    DeleteFileW(path.c_str());

    // From the second read on each waits until the watcher lets the copy
    // go on: the file is begun, not finished.
    std::atomic<bool> held{true};
    std::atomic<int> reads{0};
    tree->device.failWhen = [&](uint64_t, uint64_t) {
        if (++reads > 1) WaitUntil([&] { return !held; }, 20000);
        return false;
    };
    const int threads = ProcessThreadCount();
    std::atomic<bool> minimised{false}, hidden{false}, restored{false}, partial{false}, aborted{false};
    std::thread watcher([&] {
        HWND save = nullptr;
        if (WaitUntil([&] { return (save = FindOwnDialog()) != nullptr && ::GetDlgItem(save, 1152); }, 30000)) {
            ::SendMessageW(::GetDlgItem(save, 1152), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
            ::PostMessageW(save, WM_COMMAND, IDOK, 0);
        }
        HWND dialog = nullptr;
        WaitUntil([&] { return (dialog = FindOwnDialog()) != nullptr && ::GetDlgItem(dialog, 1016); }, 30000);
        if (dialog) {
            partial = WaitUntil([&] { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }, 5000);
            ::PostMessageW(dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            minimised = WaitUntil([&] { return ::IsIconic(frame.hwnd()) != FALSE; }, 5000);
            hidden = !::IsWindowVisible(dialog);
            ::PostMessageW(frame.hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
            restored = WaitUntil([&] { return !::IsIconic(frame.hwnd()) && ::IsWindowVisible(dialog); }, 5000);
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            aborted = WaitUntil(
                [&] {
                    return WindowTextOf(dialog) == L"Aborting...";
                },
                5000);
        }
        held = false;
        // A dialog a failed step left is cancelled, so that the test ends.
        WaitUntil(
            [&] {
                HWND left = FindOwnDialog();
                if (left) ::PostMessageW(left, WM_COMMAND, IDCANCEL, 0);
                return left == nullptr;
            },
            20000);
    });
    page->RecoverOneFile(big);
    JoinPumping(watcher);
    EXPECT_TRUE(partial) << "the file was not begun when the dialog showed";
    EXPECT_TRUE(minimised);
    EXPECT_TRUE(hidden) << "the dialog stayed on the screen";
    EXPECT_TRUE(restored);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str())) << "the partial file stayed";
    EXPECT_TRUE(WaitUntil([&] { return ProcessThreadCount() == threads; }, 10000))
        << ProcessThreadCount() << " " << threads;
    tree->device.failWhen = nullptr;
    RemoveDirectoryW(folder.c_str());
}

// One file saved alone to the small drive T: (scripts/small-target.sh, a
// tmpfs whose files take whole 4 KiB pages) that another writer fills while
// the copy waits for its first read: the free-space check passed, the drive
// then holds a page less than the file needs. The write fails: "Failed to
// recover this file.", and the half-written file is deleted, its pages
// given back.
TEST_F(FileBrowserPageTest, OneFileSavedAloneToADriveThatFillsUpSaysSoAndLeavesNoPartialFile)
{
    ULARGE_INTEGER available, total, free;
    if (!GetDiskFreeSpaceExW(L"T:\\", &available, &total, &free) || total.QuadPart > (4u << 20))
        ORVELA_SKIP_UNLESS_CI("no small target drive T: (scripts/small-target.sh)");
    const uint64_t kPage = 4096;
    // Ten pages, the last one not full.
    const std::vector<uint8_t> bytes(40000, 0x3C);
    const uint64_t pages = (bytes.size() + kPage - 1) / kPage;
    ASSERT_GE(free.QuadPart, bytes.size());

    TestFrame<CPhotoMainFrame> frame;
    auto* tree = new SampleTree;
    CFileNode* file = FileOfFixture(tree, L"held.jpg", bytes);
    CPhotoFileBrowserPage* page = Open(frame, tree->root, &tree->device);
    ASSERT_TRUE(page);
    const std::wstring path = L"T:\\held.jpg", fill = L"T:\\fill.bin";
    DeleteFileW(path.c_str());
    DeleteFileW(fill.c_str());

    std::atomic<bool> held{true};
    tree->device.failWhen = [&](uint64_t, uint64_t) {
        WaitUntil([&] { return !held; }, 20000);
        return false;
    };
    const int threads = ProcessThreadCount();
    std::atomic<bool> filled{false};
    uint64_t freeAfterFill = 0;
    std::wstring said;
    std::thread watcher([&] {
        HWND save = nullptr;
        if (WaitUntil([&] { return (save = FindOwnDialog()) != nullptr && ::GetDlgItem(save, 1152); }, 30000)) {
            ::SendMessageW(::GetDlgItem(save, 1152), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
            ::PostMessageW(save, WM_COMMAND, IDOK, 0);
        }
        // The single-file dialog shows once the checks passed; then the
        // drive is filled to a page less than the file's.
        HWND dialog = nullptr;
        if (WaitUntil([&] { return (dialog = FindOwnDialog()) != nullptr && ::GetDlgItem(dialog, 1016); }, 30000)) {
            ULARGE_INTEGER a, t, f;
            if (GetDiskFreeSpaceExW(L"T:\\", &a, &t, &f) && f.QuadPart > (pages - 1) * kPage) {
                HANDLE h = CreateFileW(fill.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
                const std::vector<char> filler(size_t(f.QuadPart - (pages - 1) * kPage), 'f');
                DWORD written = 0;
                WriteFile(h, filler.data(), DWORD(filler.size()), &written, nullptr);
                CloseHandle(h);
                filled = written == filler.size();
                if (GetDiskFreeSpaceExW(L"T:\\", &a, &t, &f)) freeAfterFill = f.QuadPart;
            }
        }
        held = false;
        // The message (a box of its own, not the single-file dialog), OK.
        HWND box = nullptr;
        if (WaitUntil([&] { return (box = FindOwnDialog()) != nullptr && !::GetDlgItem(box, 1016); }, 20000)) {
            for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                wchar_t cls[32] = {}, t[512] = {};
                GetClassNameW(c, cls, 32);
                InternalGetWindowText(c, t, 512);
                if (_wcsicmp(cls, L"Static") == 0) said += t;
            }
            Screenshot(L"save-one-full-drive");
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
        // Anything left (a box that did not come) is cancelled, so that the
        // test ends.
        WaitUntil(
            [&] {
                HWND left = FindOwnDialog();
                if (left) ::PostMessageW(left, WM_COMMAND, IDCANCEL, 0);
                return left == nullptr;
            },
            20000);
    });
    page->RecoverOneFile(file);
    JoinPumping(watcher);
    tree->device.failWhen = nullptr;
    EXPECT_TRUE(filled) << "T: was not filled while the copy waited";
    EXPECT_EQ((pages - 1) * kPage, freeAfterFill);
    EXPECT_EQ(L"Failed to recover this file.", said);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str())) << "the partial file stayed";
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"T:\\", &available, &total, &free));
    EXPECT_EQ((pages - 1) * kPage, free.QuadPart) << "the partial file's pages were not given back";
    EXPECT_TRUE(WaitUntil([&] { return ProcessThreadCount() == threads; }, 10000))
        << ProcessThreadCount() << " " << threads;
    DeleteFileW(fill.c_str());
}

// Answers the leave question: the first message box of this process gets
// the button.
void AnswerLater(int button, std::atomic<bool>* asked)
{
    std::thread([button, asked] {
        HWND box = nullptr;
        if (WaitUntil([&] { return (box = FindOwnDialog()) != nullptr; }, 5000)) {
            *asked = true;
            ::PostMessageW(box, WM_COMMAND, button, 0);
        }
    }).detach();
}

TEST_F(FileBrowserPageTest, LeavingAsksUnlessTheShownFolderIsEmpty)
{
    TestFrame<CPhotoMainFrame> frame;
    auto* tree = new SampleTree;
    CPhotoFileBrowserPage* page = Open(frame, tree->root, &tree->device);
    ASSERT_TRUE(page);
    std::atomic<bool> asked{false};
    AnswerLater(IDNO, &asked);
    EXPECT_FALSE(page->CanLeavePage());
    EXPECT_TRUE(asked);
    asked = false;
    AnswerLater(IDYES, &asked);
    EXPECT_TRUE(page->CanLeavePage());
    EXPECT_TRUE(asked);
    // An empty folder shown: no question, even with files checked elsewhere.
    tree->root->SetCheckState(tree->notes, 0, kCheckAll);
    ShowFolder(page, tree->empty);
    EXPECT_EQ(0, page->GetFolderModel()->GetRowCount());
    asked = false;
    EXPECT_TRUE(page->CanLeavePage());
    Pump(300);
    EXPECT_FALSE(FindOwnDialog());
}

TEST_F(FileBrowserPageTest, TheLegendTipsOnAnIconAndNotOnALabel)
{
    TestFrame<CPhotoMainFrame> frame;
    auto* tree = new SampleTree;
    CPhotoFileBrowserPage* page = Open(frame, tree->root, &tree->device);
    ASSERT_TRUE(page);
    IconLegendStrip* legend = page->GetLegend();
    ASSERT_TRUE(legend);
    ASSERT_EQ(5u, legend->GetItems().size());
    EXPECT_STREQ(L"Unknown", legend->GetItems()[0]->label.GetString());
    // Each entry starts where the one before it ends.
    for (size_t i = 1; i < legend->GetItems().size(); ++i)
        EXPECT_EQ(legend->GetItems()[i - 1]->right, legend->GetItems()[i]->left);
    auto tipShown = [&] {
        auto* tip = dynamic_cast<CTKToolTipContextToolTip*>(legend->GetToolTipContext()->GetToolTip());
        return tip && tip->IsWindowVisible() ? tip : nullptr;
    };
    const IconLegendItem& deleted = *legend->GetItems()[1];
    const CRect icon = legend->IconRectInPage(deleted);
    Glide(ScreenPoint(page->m_hWnd, icon.CenterPoint().x, icon.CenterPoint().y));
    ASSERT_TRUE(PumpUntil([&] { return tipShown() != nullptr; }, 3000));
    EXPECT_STREQ(L"Deleted", tipShown()->GetTitle().GetString());
    EXPECT_STREQ(L"Deleted file/folder", tipShown()->GetCurrentTool().strText.GetString());
    Screenshot(L"browser-legend-tip");
    // Away and onto the label: no tip.
    Glide(ScreenPoint(page->m_hWnd, 400, 200));
    ASSERT_TRUE(PumpUntil([&] { return tipShown() == nullptr; }, 3000));
    Glide(ScreenPoint(page->m_hWnd, icon.right + 12, icon.CenterPoint().y));
    Pump(1500);
    EXPECT_FALSE(tipShown());
}

TEST_F(FileBrowserPageTest, FolderTreesTooDeepForRecursionFillAndGo)
{
    CStateTreeCtrl tree;
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"deep", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &host, 1));
    CFileSystemNode root;
    CFileNode* folder = &root;
    const int depth = 60000;
    for (int i = 0; i < depth; ++i) folder = SampleTree::Folder(folder, L"d");
    CDRFileBrowserPage::FillFolderTree(root.GetFirstChild(), &tree, TVI_ROOT);
    EXPECT_EQ(static_cast<UINT>(depth), tree.GetCount());
    // And the tree goes without recursing through its items.
    tree.DestroyWindow();
    host.DestroyWindow();
    FreeFileTree(root.GetFirstChild());
    root.firstChild = root.lastChild = nullptr;
}

// Whenever a model is freed, no view shows it (nor a thumbnail model over
// it): the views get their new models first.
CDRFileBrowserPage* g_watched = nullptr;
DWORD g_uiThread = 0;
std::atomic<int> g_heldWhenFreed{0};

void WatchDelete(void* p)
{
    CDRFileBrowserPage* page = g_watched;
    if (!page || GetCurrentThreadId() != g_uiThread || !p) return;
    auto* thumbnails = dynamic_cast<FileThumbnailModel*>(page->GetGrid().GetModel());
    if (p == page->GetFileList().GetInner()->GetModel() || p == page->GetGrid().GetModel() ||
        (thumbnails && p == thumbnails->GetListModel()))
        ++g_heldWhenFreed;
}

TEST_F(FileBrowserPageTest, NoViewHoldsAModelWhenItIsFreed)
{
    TestFrame<CPhotoMainFrame> frame;
    auto* tree = new SampleTree;
    CPhotoFileBrowserPage* page = Open(frame, tree->root, &tree->device);
    ASSERT_TRUE(page);
    g_uiThread = GetCurrentThreadId();
    g_watched = page;
    g_heldWhenFreed = 0;
    SetDeleteHook(&WatchDelete);
    for (CFileNode* folder : {tree->dcim, tree->canon, tree->empty, tree->dcim}) ShowFolder(page, folder);
    ClickTool(page, IDC_BROWSER_UP);
    SetDeleteHook(nullptr);
    g_watched = nullptr;
    EXPECT_EQ(0, g_heldWhenFreed.load());
}

// The sample card's volume: the three photos of 100CANON become 85 x 64
// thumbnails read from the card by the grid's worker.
TEST_F(FileBrowserPageTest, TheCardsPhotosBecomeThumbnails)
{
    CDiskDev disk(testpaths::FixtureW("fat32.img").c_str());
    ASSERT_TRUE(disk.IsDeviceHandleValid());
    ASSERT_GT(disk.GetSectorCount(), 0u);  // a disk reads only once it knows its size
    CVolumeDev volume(&disk, 0);
    CFileSystemNode* root = benchvolumes::BuildVolumeRoot(&volume);
    ASSERT_TRUE(root);
    TestFrame<CPhotoMainFrame> frame;
    CPhotoFileBrowserPage* page = Open(frame, root, &volume);
    ASSERT_TRUE(page);
    CFileNode* canon = nullptr;
    for (CFileNode* n = root->GetFirstChild()->GetFirstChild(); n; n = n->GetNextSibling())
        if (Name(n) == L"DCIM") canon = n->GetFirstChild();
    ASSERT_TRUE(canon);
    ASSERT_EQ(L"100CANON", Name(canon));
    page->GetTree().Expand(ItemOf(page, canon->GetParent()), TVE_EXPAND);
    ShowFolder(page, canon);
    ThumbThreadCache& grid = page->GetGrid();
    ASSERT_EQ(3, grid.GetItemCount());
    ASSERT_TRUE(PumpUntil([&] { return grid.GetCacheState(0) >= 0 && grid.GetCacheState(1) >= 0 && grid.GetCacheState(2) >= 0; }, 8000));
    for (int i = 0; i < 3; ++i) {
        CSize size;
        EXPECT_EQ(1, grid.GetCacheState(i, &size)) << i;
        EXPECT_EQ(CSize(85, 64), size) << i;
    }
    Pump(150);
    Screenshot(L"browser-card-thumbnails");
}

}  // namespace
