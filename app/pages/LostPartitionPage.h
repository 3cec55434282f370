// The lost-partition road (mode 2): the search of a disk's cylinder starts
// for FAT and NTFS volumes that its partition table no longer holds, under
// the "Quick scan lost partitons" dialog, and the page that lists what it
// found. Opening a row reads the volume's tree directly and shows it in the
// browser page; "Full scan" runs the full-scan road over the whole disk.
#pragma once
#include "app/pages/BasePage.h"
#include "app/pages/PageChrome.h"
#include "engine/partitions/DeviceEnumeration.h"
#include "engine/request/LostPartitions.h"

#include <vector>

class CDiskListCtrl;
class CDRToolbar;
class LostPartitionListModel;

enum LostPartitionPageCommand : UINT {
    IDC_LOST_FULL_SCAN = 171,
};

// Posted by the page to itself when it has nothing to list: the full scan
// starts as soon as the page shows.
const UINT WM_LOST_PAGE_FULL_SCAN = WM_USER + 6433;

// Runs the search of the disk under its dialog and appends to `out` every
// partition found that does not start where a partition of the disk's table
// starts (those are freed with their devices). `out` owns what it gets.
void FindLostPartitions(IStorageDev* disk, LostPartitionSearchSet& set, std::vector<FoundPartitionRecord*>& out);
// The search itself (the engine's SearchLostPartitions): the dialog over the
// disabled main window while the search runs on its worker; every partition
// found (also before a cancel) goes to `working`, in the order found.
void RunLostPartitionSearch(IStorageDev* disk, std::vector<FoundPartitionRecord*>& working,
                            LostPartitionSearchSet& set);

class CDRLostPartitionPage : public CBasePage {
    DECLARE_DYNAMIC(CDRLostPartitionPage)
public:
    enum { HeaderHeight = 50, RowHeight = 48, TipHeight = 26 };

    // The device list is the drive page's (read by the browser pages).
    explicit CDRLostPartitionPage(PartitionListEntries* devices);
    ~CDRLostPartitionPage() override;

    // Takes over the records (the list is emptied; the page owns them and
    // their devices from the call on, also when the window fails), keeps the
    // disk (not owned) and creates the window as a child of `parent`.
    BOOL CreateWithResults(std::vector<FoundPartitionRecord*>& found, const RECT& rect, CWnd* parent,
                           IStorageDev* disk);

    // The record's volume tree in the browser page; "No files found" when
    // it has none, nothing when the user cancelled the build.
    virtual void OpenPartition(FoundPartitionRecord* record);

    CDiskListCtrl* GetList() const { return m_pList; }
    CDRToolbar* GetToolbar() const { return m_pToolbar; }
    CDlgHeader& GetHeader() { return m_header; }
    CBottomPromptWnd& GetTipBar() { return m_tipBar; }
    const std::vector<FoundPartitionRecord*>& GetRecords() const { return m_records; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnHome();
    afx_msg void OnFullScan();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnRowActivated(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFullScanRequest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // The list goes before the model and the records it shows.
    void DestroyList();
    void PlaceTipBar();

    CDlgHeader m_header;
    CDRToolbar* m_pToolbar;
    CDiskListCtrl* m_pList;
    LostPartitionListModel* m_pModel;
    CBottomPromptWnd m_tipBar;
    IStorageDev* m_pDisk;
    PartitionListEntry* m_pEntry;  // always null here
    PartitionListEntries* m_pDevices;
    std::vector<FoundPartitionRecord*> m_records;
};
