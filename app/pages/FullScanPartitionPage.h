// The page of partitions found by the full scan: the candidates with check
// boxes above a map of where they lie on the device. The user checks up to
// eight of them; Next rebuilds each checked candidate's tree and opens the
// browser page over them. "Show More" lists every candidate instead of the
// chosen ones.
//
// The page owns the candidates, the search controllers (which build the
// candidates' trees), the carved files and its list model from its creation
// on; the trees it builds go to the browser page.
#pragma once
#include "app/pages/BasePage.h"
#include "engine/partitions/DeviceEnumeration.h"
#include "engine/scan/PartitionChoice.h"
#include "engine/search/RawFileInfoSet.h"
#include "engine/search/SearchController.h"
#include "engine/search/SearchedPartitionInfo.h"
#include "ui/controls/DRWndSplitter.h"
#include "ui/lists/ListModel.h"

#include <list>
#include <vector>

class CDiskListCtrl;
class CDlgHeader;
class CDRToolbar;
class CFileSystemNode;
class CPartitionLayoutFrame;
class CFullScanPartitionPage;
struct FoundPartitionRow;

enum FullScanPartitionCommand : UINT {
    IDC_FULL_SCAN_SHOW_MORE = 102,
    IDC_FULL_SCAN_SELECT_ALL = 168,
    IDC_FULL_SCAN_DESELECT_ALL = 169,
};

// The rows of the page's list: the first 60 candidates (the chosen ones
// only, or all), with a check state each.
class FullScanPartitionListModel : public IListModel {
public:
    enum { MaxRows = 60, MaxPrechecked = 8 };

    // With `precheck`, up to eight chosen candidates start checked and the
    // owner hears of each.
    FullScanPartitionListModel(const SearchedPartitionList& candidates, CFullScanPartitionPage* owner, int chosenOnly,
                               int precheck);

    int GetRowCount() override { return static_cast<int>(m_rows.size()); }
    CString& GetText(CString& out, int row, int column) override;
    int64_t GetInt64(int row, int column) override;
    int GetInt(int row, int column) override;
    void SetInt(int row, int column, int value) override;
    int GetCheckState(int row) override;
    void SetCheckState(int row, int state) override;
    COLORREF GetTextColor(int row, int column) override;

    CSearchedPartitionInfo* GetCandidate(int row) const;
    // The candidate's row, or -1.
    int FindRow(const CSearchedPartitionInfo* candidate) const;

private:
    std::vector<CSearchedPartitionInfo*> m_rows;
    std::vector<BYTE> m_checks;
    CFullScanPartitionPage* m_owner;
};

class CFullScanPartitionPage : public CBasePage {
    DECLARE_DYNAMIC(CFullScanPartitionPage)
public:
    enum { HeaderHeight = 50, MapHeight = 102, MaxChecked = 8, RowHeight = 22 };

    CFullScanPartitionPage(PartitionListEntry* entry, PartitionListEntries* devices);
    ~CFullScanPartitionPage() override;

    // Takes over the candidates, the controllers (the lists are emptied) and
    // the carved set, and creates the window as a child of `parent`. The
    // carved set is the page's to delete.
    BOOL CreateWithResults(const RECT& rect, CWnd* parent, SearchedPartitionList& candidates, IStorageDev* device,
                           ControllerList& controllers, RawFileInfoSet* carved);

    // With rows, the user is asked (string 208).
    BOOL CanLeavePage() override;
    // Makes and pushes the browser page over the root (which it takes over).
    virtual void OnScanResult(CFileSystemNode* root, IStorageDev* device, PartitionListEntry* entry,
                              PartitionListEntries* devices);
    // The model's report of a check change: the map follows. Always 1.
    int OnRowCheckChanged(CSearchedPartitionInfo* candidate, const CString& text, int checked, int row);

    CDiskListCtrl* GetList() const { return m_pList; }
    FullScanPartitionListModel* GetModel() const { return m_pModel; }
    CPartitionLayoutFrame* GetMap() const { return m_pMap; }
    CDRToolbar* GetToolbar() const { return m_pToolbar; }
    DRWndSplitter& GetSplitter() { return m_splitter; }
    const SearchedPartitionList& GetCandidates() const { return m_candidates; }
    int CountCheckedRows() const;

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnHome();
    afx_msg void OnSelectAll();
    afx_msg void OnDeselectAll();
    afx_msg void OnShowMore();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnListSelection(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMapSelection(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void CreateMap();
    void CreateList();
    void ClearMap();
    // The map's row of a candidate at a list row.
    void FillMapRow(FoundPartitionRow& row, CSearchedPartitionInfo* candidate, int listRow, const CString& text);
    // The windows go first: the list holds the model, the map its tiles.
    void DestroyWindows();

    PartitionListEntry* m_pEntry;
    PartitionListEntries* m_pDevices;
    CDlgHeader* m_pHeader;
    CDRToolbar* m_pToolbar;
    CDiskListCtrl* m_pList;
    FullScanPartitionListModel* m_pModel;
    SearchedPartitionList m_candidates;
    IStorageDev* m_pDevice;
    DRWndSplitter m_splitter;
    CPartitionLayoutFrame* m_pMap;
    ControllerList m_controllers;
    RawFileInfoSet* m_pCarved;
};

// Every field zeroed, then filled: start is the first sector (the anchor
// for NTFS), end start + the sector count.
void FoundPartitionRowInfo(FoundPartitionRow& row, const CSearchedPartitionInfo* candidate, int32_t value,
                           const wchar_t* name);

// The full-scan road over a device: the full pass, then this page over the
// candidates, or the carved files of the whole device in the browser page
// when there are none. `parent` is the new page's parent, `rect` its first
// rectangle; `nothingText` the message when nothing at all was found.
void RunFullScanRoad(IStorageDev* device, PartitionListEntry* entry, PartitionListEntries* devices, CWnd* parent,
                     const CRect& rect, UINT nothingText);
