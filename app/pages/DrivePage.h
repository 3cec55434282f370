// The drive page: the first page of the product, where the user picks the
// drive to recover from. CDRPartiRecPage is the framework's page (with the
// framework's header strip), CPhotoPartiPage the product's (with the title
// head and its language menu).
#pragma once
#include "app/pages/BasePage.h"
#include "app/pages/PageChrome.h"
#include "engine/partitions/DeviceEnumeration.h"

#include <vector>

class CDiskListCtrl;
class CDRFileBrowserPage;
class CDRToolbar;
class CFileSystemNode;
class IListModel;
class FileTypeRecvListModel;

enum DrivePageCommand : UINT {
    IDC_REFRESH_DEVICES = 158,
    IDC_ADVANCED_SETTINGS = 159,
};

class CDRPartiRecPage : public CBasePage {
    DECLARE_DYNAMIC(CDRPartiRecPage)
public:
    enum { HeaderHeight = 50 };

    explicit CDRPartiRecPage(CWizardBtnGroup* buttons = nullptr);
    ~CDRPartiRecPage() override;

    CDlgHeader* GetHeader() const { return m_pHeader; }
    CDiskListCtrl* GetList() const { return m_pList; }
    CDRToolbar* GetToolbar() const { return m_pToolbar; }
    IListModel* GetModel() const { return m_pModel; }
    std::vector<IStorageDev*>& GetDisks() { return m_disks; }
    PartitionListEntries& GetDevices() { return m_devices; }

    // The result of the media scan: opens the browser page of a root with
    // children (and writes its trees, files, bytes and first tree's name to
    // the log), else frees the root and shows "No files found". The page
    // owns the root from the call on.
    virtual void OnScanResult(CFileSystemNode* root, IStorageDev* device, PartitionListEntry* entry);
    // The lost-partition search of the selected disk (mode 2).
    virtual void SearchLostPartitions(IStorageDev* disk);

    // While a request (the media scan) runs over the page, the page cannot
    // be left and the program cannot be closed: the request reads the
    // page's devices.
    BOOL CanLeavePage() override;
    void SetRequestRunning(bool running) { m_nRunningRequests += running ? 1 : -1; }
    bool IsRequestRunning() const { return m_nRunningRequests > 0; }

    // Makes the list over `rect` with the model (the page's when null).
    void CreateDiskList(IListModel* model, CWnd* page, const CRect& rect);
    // Deletes every device of the two lists and empties them.
    void ClearDeviceLists();
    // The disks and entries enumerated afresh.
    void Reenumerate();
    // The models: re-enumerate, then build (partitions, optionally without
    // unknown file systems; disks; disks with their partitions).
    FileTypeRecvListModel* BuildFileTypeRecvModel();
    void BuildPartitionModel(BOOL skipUnknown);
    void BuildDiskModel();
    // The captions of the disk's partitions joined with "; ".
    CString JoinDiskPartitionCaptions(IStorageDev* disk);
    // The model of the current mode for a new list (none for a mode outside
    // 0 to 3).
    IListModel* BuildModelOfMode();

protected:
    // The result hook's steps: a root without children is freed and "No
    // files found" shown (false); a browser page made over the root is
    // created on the main window and pushed (deleted, with the root, when
    // that fails).
    bool HasFoundFiles(CFileSystemNode* root);
    void ShowBrowserPage(CDRFileBrowserPage* browser);
    // The header's texts and picture of the current mode.
    void GetHeaderTexts(CString& title, CString& subtitle, CString& icon);

    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnHome();
    afx_msg void OnBack();
    afx_msg void OnNext();
    afx_msg void OnRefresh();
    afx_msg void OnAdvancedSettings();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnRowActivated(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Steps shared by both pages' creation: the tool strip, the list, the
    // Next description.
    void CreateToolbarAndList();
    // The tool strip with Advanced Settings and Refresh.
    void CreateToolbarButtons();
    void LayoutList(int cx, int cy);
    // The list goes first: it holds the model, which points into the lists.
    void DestroyListAndModel();
    // Refresh's first step: the list, its model and the devices go; the
    // list's place is returned for the new one.
    CRect TakeDownList();

    CDiskListCtrl* m_pList;
    IListModel* m_pModel;
    CFont m_font;
    std::vector<IStorageDev*> m_disks;
    PartitionListEntries m_devices;
    CDlgHeader* m_pHeader;
    CDRToolbar* m_pToolbar;
    int m_nRunningRequests;
};

class CPhotoPartiPage : public CDRPartiRecPage {
    DECLARE_DYNAMIC(CPhotoPartiPage)
public:
    explicit CPhotoPartiPage(CWizardBtnGroup* buttons = nullptr);

    CPhotoTitleHead& GetTitleHead() { return m_titleHead; }

    // Opens the product's browser page (thumbnail mode, its own buttons).
    void OnScanResult(CFileSystemNode* root, IStorageDev* device, PartitionListEntry* entry) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    // The language menu from the title head's label; after a new language
    // the page replaces itself by a new one once the handlers returned.
    afx_msg void OnLanguageMenu();
    // The product's settings dialog, with the Graphics and Multimedia types.
    afx_msg void OnAdvancedSettings();
    afx_msg LRESULT OnRebuildPage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CPhotoTitleHead m_titleHead;
};
