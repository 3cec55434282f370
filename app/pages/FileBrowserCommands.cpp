// The browser page's commands on found files: Save, the search and find
// tools, opening a folder or previewing a file from a view, the right-click
// menu of a file (save it alone, preview it, locate a search result) and
// the keys the views pass on, with the queries the find dialog walks by.
#include "app/ModeController.h"
#include "app/pages/FileBrowserPage.h"
#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/recover/RecoveryWriter.h"
#include "toolkit/resources/ResourceManager.h"
#include "ui/LocalizedText.h"
#include "ui/browser/FilePreviewDlg.h"
#include "ui/filesearch/FindFileDlg.h"
#include "ui/filesearch/SearchFileDlg.h"
#include "ui/save/DestinationChecks.h"
#include "ui/save/RecoverFileDlg.h"
#include "ui/save/SaveEnvironment.h"
#include "ui/save/SelPathSaveFilesDlg.h"

#include <shellapi.h>

#include <climits>
#include <deque>

namespace {

// Resource ids of the texts these commands show, each turned into a string by ResText.
const UINT kNothingChecked = 229, kLocateEntry = 230, kCannotPreview = 231, kPreviewFolder = 232,
           kPreviewEncrypted = 233, kPreviewTooBig = 234, kPreviewFailed = 235, kSearchCaption = 325,
           kSearchCaptionCut = 326, kOnScannedDevice = 328, kRecoverCompleted = 329, kNoSpace = 257;
// The file menu resource and the command ids that TrackPopupMenu returns for its entries; the
// Locate entry is added at run time.
const UINT kFileMenu = 149, kMenuRecoverFile = 32772, kMenuPreviewFile = 32774, kMenuLocate = 6974;
// CanPreviewFile refuses a file above this many bytes, but only when the size is marked valid.
const uint64_t kPreviewLimit = 83886080;  // 80 MiB

// The mode controller's current mode, or 0 with no controller; it goes to the save dialog and to
// the scanned-device check.
int CurrentMode()
{
    CDRRecModeController* controller = GetModeController();
    return controller ? controller->GetMode() : 0;
}

// The model of a list, when it is a file list.
FileListModel* ListModelOf(CDiskListCtrl* list)
{
    // Null when the list, its inner control or a FileListModel is missing; dynamic_cast turns any
    // other model type into null.
    return list && list->GetInner() ? dynamic_cast<FileListModel*>(list->GetInner()->GetModel()) : nullptr;
}

// The find dialog's view of the page: the active tab's shown view (list or
// grid) and, in the "Files" tab, the folder tree, whose selection makes the
// page list that folder.
class BrowserFindPage : public IFindFilePage {
public:
    // Holds the page without owning it; the object lives on RunFindDialog's stack only for the
    // dialog's modal run.
    explicit BrowserFindPage(CDRFileBrowserPage* page) : m_page(page) {}

    int GetActiveTab() override { return m_page->GetTabStrip().GetCurSel(); }
    int GetItemCount() override
    {
        const int tab = GetActiveTab();
        // Tab 0 counts the folder model's rows and tab 1 the search list's; any other tab, or -1
        // for none, counts 0.
        FileListModel* model = tab == 0   ? m_page->GetFolderModel()
                               : tab == 1 ? ListModelOf(m_page->GetSearchList())
                                          : nullptr;
        return model ? model->GetRowCount() : 0;
    }
    int GetSelectedItem() override { return m_page->GetSelectedItem(); }
    int GetNextItem(int item) override { return m_page->GetNextItem(item); }
    CFileNode* GetItemNode(int item) override { return m_page->GetItemNode(item); }
    void SelectItem(int item) override { m_page->SelectItem(item); }
    // Null outside tab 0, so the find dialog has the folder tree only in the Files tab.
    CTreeCtrl* GetFolderTree() override { return GetActiveTab() == 0 ? &m_page->GetTree() : nullptr; }

private:
    CDRFileBrowserPage* m_page;
};

}  // namespace

// ---------------------------------------------------------------------------
// Save

void CDRFileBrowserPage::OnRecover()
{
    // Zero-filled so that, without a root, checkedFiles stays 0 and the message is shown instead
    // of the dialog.
    FileNodeStatistics statistics = {};
    if (m_pRoot) m_pRoot->GetStatistics(statistics);
    if (statistics.checkedFiles == 0) {
        MessageBox(ResText(kNothingChecked), nullptr, MB_OK);
        return;
    }
    // The dialog gets the device, the tree, the mode, the scanned entry and the device list; the
    // page keeps owning all of them.
    CSelPathSaveFilesDlg dialog(m_pDevice, m_pRoot, CurrentMode(), m_pScannedEntry, m_pDevices, this);
    dialog.DoModal();
}

// ---------------------------------------------------------------------------
// Search and find

INT_PTR CDRFileBrowserPage::RunFindDialog()
{
    BrowserFindPage view(this);
    CFindFileDlg dialog(&view, this);
    return dialog.DoModal();
}

// Only on IDOK are the found nodes moved into results and the name pattern copied into caption;
// any other answer leaves both as they were.
INT_PTR CDRFileBrowserPage::RunSearchDialog(CFileNode* start, std::vector<CFileNode*>& results, CString& caption)
{
    // Receives the dialog's matches, which are moved out below on IDOK.
    SearchResultHolder holder;
    CSearchFileDlg dialog(start, m_pRoot, &holder, this);
    const INT_PTR answer = dialog.DoModal();
    // Auto select may have checked files: the tree, the views and the
    // summary show the new marks.
    OnCheckMarksChanged();
    if (m_fileList.m_hWnd) m_fileList.GetInner()->Invalidate(FALSE);
    if (m_grid.m_hWnd) m_grid.Invalidate(FALSE);
    // On cancel nothing is taken, so OnSearchFiles shows no results.
    if (answer != IDOK) return answer;
    results = std::move(holder.nodes);
    caption = dialog.GetNamePattern();
    return IDOK;
}

void CDRFileBrowserPage::OnFind() { RunFindDialog(); }

void CDRFileBrowserPage::OnSearchFiles()
{
    // The search starts at the folder selected in the tree; with none selected it uses the root's
    // first child, and start stays null without a root.
    CFileNode* start = NodeOfTreeItem(m_tree.GetSelectedItem());
    if (!start && m_pRoot) start = m_pRoot->GetFirstChild();
    std::vector<CFileNode*> results;
    CString caption;
    if (RunSearchDialog(start, results, caption) != IDOK) return;
    ShowSearchResults(results, caption);
}

void CDRFileBrowserPage::ShowSearchResults(const std::vector<CFileNode*>& results, const CString& caption)
{
    // An empty name pattern is shown as "*" in the tab title.
    const CString shown = caption.IsEmpty() ? CString(L"*") : caption;
    CString title;
    title.Format(ResText(kSearchCaption), shown.GetString());
    // A title longer than 30 characters is built again from the second format; the result is not
    // measured again.
    if (title.GetLength() > 30) title.Format(ResText(kSearchCaptionCut), shown.GetString());

    // From here the search list owns the new model; the thumbnail model made over it belongs to
    // the search grid.
    FileListModel* model = new FileListModel(this, results);
    // First search: the search list and grid are created on the tab strip, and the grid starts
    // hidden because the list view is shown first.
    if (!m_pSearchList) {
        m_pSearchList = new CDiskListCtrl;
        CreateFileList(m_pSearchList, this, model, &m_tabStrip, IDC_BROWSER_SEARCH_LIST);
        m_pSearchGrid = new ThumbThreadCache;
        StartThumbnailWorker(m_pSearchGrid, this, new FileThumbnailModel(model), &m_tabStrip, IDC_BROWSER_SEARCH_GRID);
        if (m_pSearchGrid->m_hWnd) m_pSearchGrid->ShowWindow(SW_HIDE);
    } else {
        // Later searches keep both views and swap their models; the old models are taken out
        // before the swap.
        IListModel* oldList = m_pSearchList->GetInner()->GetModel();
        IDRThumbnailModel* oldThumbnails = m_pSearchGrid->GetModel();
        m_pSearchList->GetInner()->SetModel(model);
        m_pSearchGrid->SetModel(new FileThumbnailModel(model));
        // Only now that no view holds them.
        delete oldThumbnails;
        delete oldList;
    }
    // The strip has one tab until the first search adds the second; after that only the second
    // tab's text changes.
    if (m_tabStrip.GetItemCount() == 1)
        m_tabStrip.InsertItem(title, m_pSearchList);
    else
        m_tabStrip.SetSecondTabText(title);
    // Tab 1 is the search tab, and selecting it shows the results.
    m_tabStrip.SetCurSel(1);
    LogLevel3W(L"Search results: files=%u tab=\"%s\" %s", static_cast<unsigned>(results.size()), title.GetString(),
               m_checkedText.GetString());
}

// Reads the active tab's shown view, picked by the thumbnail button's state; a tab other than 0 or
// 1, or a missing view, gives -1.
int CDRFileBrowserPage::GetSelectedItem()
{
    const int tab = m_tabStrip.GetCurSel();
    if (tab != 0 && tab != 1) return -1;
    CDiskListCtrl* list = tab == 0 ? &m_fileList : m_pSearchList;
    ThumbThreadCache* grid = tab == 0 ? &m_grid : m_pSearchGrid;
    if (IsThumbnailMode()) return grid ? grid->GetSelectedIndex() : -1;
    return list && list->GetInner() ? list->GetInner()->GetSelectedRow() : -1;
}

// Tab 0 reads the folder model with a bounds check; tab 1 asks the search grid's thumbnail model,
// built over the search list's model, with no bounds check here.
CFileNode* CDRFileBrowserPage::GetItemNode(int index)
{
    if (index < 0) return nullptr;
    const int tab = m_tabStrip.GetCurSel();
    if (tab == 0) return m_pFolderModel && index < m_pFolderModel->GetRowCount() ? m_pFolderModel->GetNode(index) : nullptr;
    if (tab == 1 && m_pSearchGrid && m_pSearchGrid->GetModel()) return m_pSearchGrid->GetModel()->GetNode(index);
    return nullptr;
}

// In thumbnail mode the next index is index + 1 with no end check; otherwise the list gives its
// adjacent row, and INT_MAX stands for a missing list.
int CDRFileBrowserPage::GetNextItem(int index)
{
    if (IsThumbnailMode()) return index + 1;
    CDiskListCtrl* list = m_tabStrip.GetCurSel() == 1 ? m_pSearchList : &m_fileList;
    // Any tab other than 1 walks the Files list.
    return list && list->GetInner() ? list->GetInner()->GetAdjacentRow(index, TRUE) : INT_MAX;
}

// Any tab other than 1 selects in the Files views; a grid is touched only once it has a window.
void CDRFileBrowserPage::SelectItem(int index)
{
    const int tab = m_tabStrip.GetCurSel();
    CDiskListCtrl* list = tab == 1 ? m_pSearchList : &m_fileList;
    ThumbThreadCache* grid = tab == 1 ? m_pSearchGrid : &m_grid;
    if (IsThumbnailMode()) {
        if (grid && grid->m_hWnd) grid->SelectIndex(index);
    } else if (list && list->GetInner()) {
        list->GetInner()->SetSelectedRow(index);
    }
}

// ---------------------------------------------------------------------------
// Views: rows, activation, keys, the menu

CFileNode* CDRFileBrowserPage::GetNodeOfControlRow(UINT id, int index)
{
    // Maps a view's control id and row to its node; negative rows and unknown ids give null. List
    // rows are checked against the model's row count, and grid rows are left to the thumbnail
    // model.
    if (index < 0) return nullptr;
    switch (id) {
        case IDC_BROWSER_FILE_LIST:
            return m_pFolderModel && index < m_pFolderModel->GetRowCount() ? m_pFolderModel->GetNode(index) : nullptr;
        case IDC_BROWSER_FILE_GRID: return m_pThumbnailModel ? m_pThumbnailModel->GetNode(index) : nullptr;
        case IDC_BROWSER_SEARCH_LIST: {
            FileListModel* model = ListModelOf(m_pSearchList);
            return model && index < model->GetRowCount() ? model->GetNode(index) : nullptr;
        }
        case IDC_BROWSER_SEARCH_GRID:
            return m_pSearchGrid && m_pSearchGrid->GetModel() ? m_pSearchGrid->GetModel()->GetNode(index) : nullptr;
        default: return nullptr;
    }
}

// Breadth-first over the whole tree, queueing the top items and then each item's children, so a
// deep tree needs no recursion; returns the first item whose data is node, or null.
HTREEITEM CDRFileBrowserPage::FindTreeItemOfNode(CFileNode* node)
{
    if (!node || !m_tree.m_hWnd) return nullptr;
    std::deque<HTREEITEM> pending;
    for (HTREEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextSiblingItem(item)) pending.push_back(item);
    while (!pending.empty()) {
        HTREEITEM item = pending.front();
        pending.pop_front();
        if (NodeOfTreeItem(item) == node) return item;
        for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
            pending.push_back(child);
    }
    return nullptr;
}

CFileNode* CDRFileBrowserPage::NodeOfTreeItem(HTREEITEM item)
{
    // Each item's data is its CFileNode pointer, set by FillFolderTree.
    return item ? reinterpret_cast<CFileNode*>(m_tree.GetItemData(item)) : nullptr;
}

LRESULT CDRFileBrowserPage::OnItemActivated(WPARAM wParam, LPARAM lParam)
{
    // Acts only when the low word of wParam is 1 (the high word carries the control id) and the
    // page is not being destroyed.
    if (LOWORD(wParam) != 1 || m_destroying) return 0;
    const UINT id = HIWORD(wParam);
    CFileNode* node = GetNodeOfControlRow(id, static_cast<int>(lParam));
    if (!node) return 0;
    // Files open the preview; folders move the folder view instead.
    if (!node->IsFolder()) {
        PreviewFile(node);
        return 0;
    }
    if (id == IDC_BROWSER_FILE_LIST || id == IDC_BROWSER_FILE_GRID) {
        // From the Files views, the folder is looked for only among the children of the tree's
        // selected item; if it is not found there, nothing changes.
        HTREEITEM caret = m_tree.GetSelectedItem();
        for (HTREEITEM child = caret ? m_tree.GetChildItem(caret) : nullptr; child;
             child = m_tree.GetNextSiblingItem(child))
            if (NodeOfTreeItem(child) == node) {
                m_tree.FocusItem(child);
                break;
            }
    } else if (id == IDC_BROWSER_SEARCH_LIST || id == IDC_BROWSER_SEARCH_GRID) {
        // The "Files" views show the folder; the search tab stays.
        ShowFolder(node);
    }
    return 0;
}

LRESULT CDRFileBrowserPage::OnItemEnter(WPARAM wParam, LPARAM lParam)
{
    // Enter is sent on as an activation with the control id in the high word and 1 in the low
    // word, so OnItemActivated's check passes; for example id 0x1234 becomes 0x12340001.
    return OnItemActivated((static_cast<WPARAM>(LOWORD(wParam)) << 16) | 1, lParam);
}

LRESULT CDRFileBrowserPage::OnBackspace(WPARAM wParam, LPARAM)
{
    // Backspace goes up a folder only from the Files views; the search views ignore it.
    if (wParam == IDC_BROWSER_FILE_LIST || wParam == IDC_BROWSER_FILE_GRID) OnUp();
    return 0;
}

LRESULT CDRFileBrowserPage::OnContextMenu(WPARAM wParam, LPARAM lParam)
{
    const UINT id = static_cast<UINT>(wParam);
    CFileNode* node = GetNodeOfControlRow(id, static_cast<int>(lParam));
    // The menu is only for files; folders and rows without a node get none.
    if (!node || node->IsFolder()) return 0;
    CMenu menu;
    if (!GetResourceManager()->LoadMenu(&menu, kFileMenu)) return 0;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return 0;
    // Only search results get the Locate entry.
    if (id == IDC_BROWSER_SEARCH_LIST || id == IDC_BROWSER_SEARCH_GRID)
        popup->AppendMenu(MF_STRING, kMenuLocate, ResText(kLocateEntry));
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    // TPM_RETURNCMD returns the chosen id instead of posting a command, and TPM_NONOTIFY sends no
    // notifications, so the switch below handles the choice; a dismissed menu returns 0.
    const UINT chosen = popup->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, cursor.x, cursor.y, this);
    switch (chosen) {
        case kMenuRecoverFile: RecoverOneFile(node); break;
        case kMenuPreviewFile: PreviewFile(node); break;
        case kMenuLocate: {
            // Locate focuses the file's parent folder in the tree, then scans the folder model for
            // the file's row; row stays -1 when the file is not there.
            HTREEITEM folder = FindTreeItemOfNode(node->GetParent());
            if (folder) m_tree.FocusItem(folder);
            int row = -1;
            for (int i = 0; m_pFolderModel && i < m_pFolderModel->GetRowCount(); ++i)
                if (m_pFolderModel->GetNode(i) == node) {
                    row = i;
                    break;
                }
            m_fileList.GetInner()->SetSelectedRow(row);
            if (m_grid.m_hWnd) m_grid.SelectIndex(row);
            // Switches to the Files tab so the selected row is the one shown.
            m_tabStrip.SetCurSel(0);
            break;
        }
        default: break;
    }
    menu.DestroyMenu();
    return 0;
}

// ---------------------------------------------------------------------------
// Preview

bool CDRFileBrowserPage::CanPreviewFile(CWnd* page, CFileNode* node)
{
    // Refusals in order: no properties or a size of 0; a folder or an encrypted file, when the
    // attributes are marked valid; a size above kPreviewLimit, when the size is marked valid. For
    // example, a valid 100 MiB size is refused as too big. The first refusal that holds is shown
    // in an information box and false is returned.
    IFileProperties* p = node ? node->GetProperties() : nullptr;
    UINT refusal = 0;
    if (!p || p->GetSize() == 0) {
        refusal = kCannotPreview;
    } else {
        const uint32_t valid = p->GetValidMask();
        if ((valid & kValidAttributes) && (p->GetAttributes() & kFileAttrFolder)) refusal = kPreviewFolder;
        else if ((valid & kValidAttributes) && (p->GetAttributes() & kFileAttrEncrypted)) refusal = kPreviewEncrypted;
        // The limit holds whether or not the attributes are known.
        else if ((valid & kValidSize) && p->GetSize() > kPreviewLimit) refusal = kPreviewTooBig;
    }
    if (!refusal) return true;
    SaveMessageBox(page, ResText(refusal), SaveProductName(), MB_OK | MB_ICONINFORMATION);
    return false;
}

INT_PTR CDRFileBrowserPage::RunPreviewDialog(std::unique_ptr<uint8_t[]> buffer, uint32_t size, const CString& name)
{
    // The dialog takes the buffer's ownership through the move.
    DRFilePreviewDlg dialog(std::move(buffer), size, name, this);
    return dialog.DoModal();
}

void CDRFileBrowserPage::PreviewFile(CFileNode* node)
{
    if (!CanPreviewFile(this, node)) return;
    // CanPreviewFile has already refused a null node or missing properties, so p is not null here.
    IFileProperties* p = node->GetProperties();
    try {
        // The file is read through the page's device into buffer; a false return or an empty
        // buffer is reported as a failed preview.
        RecoverContext context;
        context.device = m_pDevice;
        std::unique_ptr<uint8_t[]> buffer;
        // A file that cannot be read is not shown as an empty one.
        if (!RecoverFileToMemory(context, node, buffer) || !buffer) {
            LogLevel2W(L"File preview fail: %s", p->GetName() ? p->GetName() : L"");
            MessageBox(ResText(kPreviewFailed), nullptr, MB_OK);
            return;
        }
        // The name falls back to an empty string when the properties have none.
        RunPreviewDialog(std::move(buffer), static_cast<uint32_t>(p->GetSize()), CString(p->GetName() ? p->GetName() : L""));
    } catch (const std::exception& e) {
        // Exceptions from the read or the dialog are logged with the message cut at 260
        // characters, then reported like a failed read.
        LogLevel2A("%.260s", e.what());
        MessageBox(ResText(kPreviewFailed), nullptr, MB_OK);
    }
}

// ---------------------------------------------------------------------------
// One file saved alone

INT_PTR CDRFileBrowserPage::RunRecoverFileDialog(CFileNode* node, const CString& path)
{
    CRBClickRecoverFileDlg dialog(m_pDevice, node, path, this);
    return dialog.DoModal();
}

void CDRFileBrowserPage::RecoverOneFile(CFileNode* node)
{
    // Saves one file chosen from the menu: asks for a path, runs the destination checks, then runs
    // the copy dialog.
    IFileProperties* p = node ? node->GetProperties() : nullptr;
    if (!p) return;
    // The current directory is kept here and set back after a completed save.
    wchar_t savedDirectory[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryW(MAX_PATH, savedDirectory);
    const CString name = p->GetName() ? p->GetName() : L"";
    SHFILEINFOW info = {};
    ::SHGetFileInfoW(name, FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES);
    // The extension keeps its dot: "photo.jpg" gives ".jpg", the filter "<type> (*.jpg)|*.jpg|All
    // Files (*.*)|*.*||" and the default extension "jpg". A name with no dot gets no default
    // extension.
    const int dot = name.ReverseFind(L'.');
    const CString extension = dot >= 0 ? name.Mid(dot) : CString();
    CString filter;
    filter.Format(L"%s (*%s)|*%s|All Files (*.*)|*.*||", info.szTypeName, extension.GetString(), extension.GetString());
    CFileDialog chooser(FALSE, extension.IsEmpty() ? nullptr : extension.Mid(1).GetString(), name,
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    if (chooser.DoModal() != IDOK) return;
    const CString path = chooser.GetPathName();

    // A path on the scanned device asks first, with No as the default; any answer but Yes stops.
    if (IsDestinationOnScannedDevice(m_pDevices, m_pDevice, path, CurrentMode(), m_pScannedEntry) &&
        SaveMessageBox(this, ResText(kOnScannedDevice), CString(), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) !=
            IDYES)
        return;
    // Each check shows its own message when it fails and then returns false.
    if (!CheckFileFitsDestination(node, path, this)) return;
    if ((p->GetAttributes() & kFileAttrEncrypted) && !CheckEncryptedTarget(path, this, MB_ICONEXCLAMATION)) return;
    uint64_t available = 0, total = 0, totalFree = 0;
    if (!QueryDestinationSpace(path, available, total, totalFree)) LogLevel3A("GetDiskFreeSpaceEx is failed.");
    // The free space is compared with the file's size: 500 free bytes against a 1000-byte file
    // shows the no-space message and stops.
    if (totalFree < p->GetSize()) {
        SaveMessageBox(this, ResText(kNoSpace), SaveProductName(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    // The saved file's attributes are set to normal whatever the dialog returned.
    const INT_PTR result = RunRecoverFileDialog(node, path);
    ::SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    // A result of 2 (IDCANCEL) deletes the file and skips the completion message.
    if (result == 2) {
        // Nothing half-written stays.
        ::DeleteFileW(path);
        return;
    }
    ::SetCurrentDirectoryW(savedDirectory);
    SaveMessageBox(this, ResText(kRecoverCompleted), SaveProductName(), MB_OK | MB_ICONINFORMATION);
}
