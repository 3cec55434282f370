// The browser page of found files: a header, a tool strip, and a tab strip
// whose "Files" tab holds the check-box folder tree beside the file list or
// the thumbnail grid; below the tabs a status strip with the icon legend
// and the summary of all and of the checked files. The wizard's forward
// button reads "Save >".
//
// The page owns the root of the found-file tree and frees the whole tree
// when it goes; its window (and with it the grids' workers, which read the
// tree) comes down first. CDRFileBrowserPage is the framework's page,
// CPhotoFileBrowserPage the product's, which opens in thumbnail mode.
#pragma once
#include "app/pages/BasePage.h"
#include "app/pages/PageChrome.h"
#include "engine/partitions/DeviceEnumeration.h"
#include "ui/browser/FileListModel.h"
#include "ui/browser/StateTreeCtrl.h"
#include "ui/browser/ThumbThreadCache.h"
#include "ui/controls/DRWndSplitter.h"
#include "ui/controls/TabCtrlMini.h"
#include "ui/lists/DiskListCtrl.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDRToolbar;
class CFileNode;
class CFileSystemNode;
class IconLegendStrip;
class IStorageDev;

enum FileBrowserControl : UINT {
    IDC_BROWSER_TREE = 1,
    IDC_BROWSER_FILE_LIST = 6873,
    IDC_BROWSER_FILE_GRID = 6874,
    IDC_BROWSER_SEARCH_LIST = 6972,
    IDC_BROWSER_SEARCH_GRID = 6973,
};

// The tool strip's commands (each also the id of its picture).
enum FileBrowserCommand : UINT {
    IDC_BROWSER_THUMBNAILS = 163,
    IDC_BROWSER_SEARCH = 164,
    IDC_BROWSER_FIND = 165,
    IDC_BROWSER_UP = 167,
    IDC_BROWSER_SELECT_ALL = 168,
    IDC_BROWSER_DESELECT_ALL = 169,
};

class CDRFileBrowserPage : public CBasePage, public IFileListPage {
    DECLARE_DYNAMIC(CDRFileBrowserPage)
public:
    enum { HeaderHeight = 50, StatusHeight = 24 };

    // Takes over the root (null: an empty page); the device, the scanned
    // row and the device list stay the drive page's.
    CDRFileBrowserPage(CWizardBtnGroup* buttons, CFileSystemNode* root, IStorageDev* device,
                       PartitionListEntry* scannedEntry, PartitionListEntries* devices);
    ~CDRFileBrowserPage() override;

    // IFileListPage
    CFileSystemNode* GetRootNode() override { return m_pRoot; }
    void OnCheckMarksChanged() override;

    // Without rows in the shown folder the page may go at once; otherwise
    // the user is asked (string 190).
    BOOL CanLeavePage() override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The two halves of the summary from the root's counts; repaints the
    // status strip.
    void UpdateSelectionSummary();
    // Checks (or clears) every file of the active tab's view.
    void SetAllChecks(bool checked);

    // A file list on `parent` with the browser's columns over the model.
    static BOOL CreateFileList(CDiskListCtrl* list, CDRFileBrowserPage* page, IListModel* model, CWnd* parent,
                               UINT id);
    // A thumbnail grid on `parent` over the model, with its worker.
    static BOOL StartThumbnailWorker(ThumbThreadCache* grid, CDRFileBrowserPage* page, IDRThumbnailModel* model,
                                     CWnd* parent, UINT id);
    // The folders of the sibling chain from `first`, and every folder below
    // them, under `parent` (walked without recursion).
    static void FillFolderTree(CFileNode* first, CStateTreeCtrl* tree, HTREEITEM parent);

    CStateTreeCtrl& GetTree() { return m_tree; }
    CDiskListCtrl& GetFileList() { return m_fileList; }
    ThumbThreadCache& GetGrid() { return m_grid; }
    CTabCtrlMini& GetTabStrip() { return m_tabStrip; }
    DRWndSplitter& GetSplitter() { return m_splitter; }
    CDRToolbar* GetToolbar() const { return m_pToolbar; }
    CDlgHeader* GetHeader() const { return m_pHeader; }
    IconLegendStrip* GetLegend() const { return m_pLegend; }
    FileListModel* GetFolderModel() const { return m_pFolderModel; }
    FileThumbnailModel* GetThumbnailModel() const { return m_pThumbnailModel; }
    IStorageDev* GetDevice() const { return m_pDevice; }
    const CString& GetTotalText() const { return m_totalText; }
    const CString& GetCheckedText() const { return m_checkedText; }
    // The status strip below the tab strip (page client coordinates).
    CRect GetStatusStripRect() const;
    BOOL IsThumbnailMode() const;
    CDiskListCtrl* GetSearchList() const { return m_pSearchList; }
    ThumbThreadCache* GetSearchGrid() const { return m_pSearchGrid; }

    // ---- commands on found files (FileBrowserCommands.cpp) ----
    // The node at a view's row or cell: the "Files" list (6873) and grid
    // (6874), the search list (6972) and grid (6973); null for others.
    CFileNode* GetNodeOfControlRow(UINT id, int index);
    // Whether the file can be previewed; otherwise its message is shown.
    static bool CanPreviewFile(CWnd* page, CFileNode* node);
    // Reads the file into memory and shows it in the preview.
    void PreviewFile(CFileNode* node);
    // The "Recover file" entry: a save-as dialog, the target checks, then
    // the single-file save.
    void RecoverOneFile(CFileNode* node);
    // The tree item that shows the folder node, or null.
    HTREEITEM FindTreeItemOfNode(CFileNode* node);
    // The find dialog's walk over the active tab's shown view.
    int GetSelectedItem();
    CFileNode* GetItemNode(int index);
    int GetNextItem(int index);
    void SelectItem(int index);

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnDestroy();
    afx_msg void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeCheckClicked(NMHDR* header, LRESULT* result);
    afx_msg void OnDrawCellOverlay(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnTabChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnUp();
    afx_msg void OnSelectAll();
    afx_msg void OnDeselectAll();
    afx_msg void OnToggleThumbnails();
    afx_msg void OnHome();
    afx_msg void OnBack();
    // Save (the forward button): the save-target dialog over the checked
    // files, or string 229 when none is checked.
    afx_msg void OnRecover();
    afx_msg void OnSearchFiles();
    afx_msg void OnFind();
    afx_msg LRESULT OnItemActivated(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemEnter(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBackspace(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // The dialogs that the commands open, each in a small function of its
    // own that tests can replace.
    // The find dialog over this page.
    virtual INT_PTR RunFindDialog();
    // The search dialog from `start`: IDOK with the found nodes and the
    // caption of what was searched (the name mask or the type).
    virtual INT_PTR RunSearchDialog(CFileNode* start, std::vector<CFileNode*>& results, CString& caption);
    // The preview of a file read into memory (the dialog takes the buffer).
    virtual INT_PTR RunPreviewDialog(std::unique_ptr<uint8_t[]> buffer, uint32_t size, const CString& name);
    // The single-file save to `path`: 1 written, 2 aborted or failed.
    virtual INT_PTR RunRecoverFileDialog(CFileNode* node, const CString& path);
    CFileNode* NodeOfTreeItem(HTREEITEM item);
    // Shows the search results in the search tab (made on the first search).
    void ShowSearchResults(const std::vector<CFileNode*>& results, const CString& caption);

    // Shows the folder: the list and the grid get models of its children
    // (bound first, the old ones deleted after).
    void ShowFolder(CFileNode* folder);

    CStateTreeCtrl m_tree;
    CFileSystemNode* m_pRoot;
    IStorageDev* m_pDevice;
    PartitionListEntry* m_pScannedEntry;
    PartitionListEntries* m_pDevices;
    CDiskListCtrl m_fileList;
    FileListModel* m_pFolderModel;
    ThumbThreadCache m_grid;
    FileThumbnailModel* m_pThumbnailModel;
    CTabCtrlMini m_tabStrip;
    DRWndSplitter m_splitter;
    CDlgHeader* m_pHeader;
    CDRToolbar* m_pToolbar;
    CDiskListCtrl* m_pSearchList;
    ThumbThreadCache* m_pSearchGrid;
    CString m_totalText;
    CString m_checkedText;
    IconLegendStrip* m_pLegend;
    CFont m_font;
    // Set once the window goes down: the views' notifications are ignored.
    bool m_destroying;
};

class CPhotoFileBrowserPage : public CDRFileBrowserPage {
    DECLARE_DYNAMIC(CPhotoFileBrowserPage)
public:
    using CDRFileBrowserPage::CDRFileBrowserPage;

protected:
    // Opens in thumbnail mode.
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
