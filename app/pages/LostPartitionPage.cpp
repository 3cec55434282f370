/*
 * Runs the lost-partition search of a disk under its progress dialog and lists what it found in a
 * page, from which a row opens that volume's tree in the file-browser page. FindLostPartitions
 * gathers every record the search produced and keeps only those off the disk's table.
 * CreateWithResults then moves them into m_records, which the page owns together with the list
 * model built over them. OnCreate builds the header, toolbar and list; with nothing to list it
 * disables Next and posts itself a full-scan request, otherwise a tip bar sits along the list's
 * bottom. The list and its model are always torn down before the records are freed.
 */
#include "app/pages/LostPartitionPage.h"

#include "app/DRConfig.h"
#include "app/LostPartitionSearchingDialog.h"
#include "app/ModeController.h"
#include "app/pages/DeletedFilesBuild.h"
#include "app/pages/FileBrowserPage.h"
#include "engine/model/FileNode.h"
#include "engine/model/FsKinds.h"
#include "engine/request/FoundTreeEdits.h"
#include "ui/LocalizedText.h"
#include "ui/Shadows.h"
#include "ui/controls/DRToolbar.h"
#include "ui/lists/DiskListCtrl.h"
#include "ui/lists/PartitionListModels.h"

namespace {

const UINT kNoFilesFound = 106;
const UINT kHeaderText = 262;
const UINT kFullScan = 263;
const UINT kFullScanTip = 264;
const UINT kNextDescription = 265;
const UINT kColumnPartition = 266;
const UINT kColumnCapacity = 267;
const UINT kSelectPartition = 268;
const UINT kFullScanTipBar = 375;
const UINT kTipIcon = 156;
const COLORREF kPageBackground = RGB(231, 235, 239);

}  // namespace

// ---------------------------------------------------------------------------
// The search

void RunLostPartitionSearch(IStorageDev* disk, std::vector<FoundPartitionRecord*>& working,
                            LostPartitionSearchSet& set)
{
    // A null disk leaves `working` untouched, so FindLostPartitions then filters an empty list.
    if (!disk) return;
    CLostPartitionSearchingDialog dialog;
    // The dialog is open before the search starts so the search can report into it; the records
    // reach `working` through the dialog and are taken before it closes.
    OpenProgressDialog(dialog, IDD_LOST_PARTITION_SEARCH);
    SearchLostPartitions(disk, set, &dialog);
    dialog.TakeRecords(working);
    CloseProgressDialog(dialog);
}

void FindLostPartitions(IStorageDev* disk, LostPartitionSearchSet& set, std::vector<FoundPartitionRecord*>& out)
{
    // `working` holds every record found; KeepPartitionsOffTable passes to `out` only those that
    // do not start where a table partition starts.
    std::vector<FoundPartitionRecord*> working;
    RunLostPartitionSearch(disk, working, set);
    KeepPartitionsOffTable(disk, working, out);
}

// ---------------------------------------------------------------------------
// The page

IMPLEMENT_DYNAMIC(CDRLostPartitionPage, CBasePage)

BEGIN_MESSAGE_MAP(CDRLostPartitionPage, CBasePage)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_COMMAND(IDC_WIZARD_NEXT, &CDRLostPartitionPage::OnNext)
    ON_COMMAND(IDC_WIZARD_BACK, &CDRLostPartitionPage::OnBack)
    ON_COMMAND(IDC_WIZARD_HOME, &CDRLostPartitionPage::OnHome)
    ON_COMMAND(IDC_LOST_FULL_SCAN, &CDRLostPartitionPage::OnFullScan)
    ON_MESSAGE(WM_LIST_ROW_ACTIVATED, &CDRLostPartitionPage::OnRowActivated)
    ON_MESSAGE(WM_LOST_PAGE_FULL_SCAN, &CDRLostPartitionPage::OnFullScanRequest)
END_MESSAGE_MAP()

CDRLostPartitionPage::CDRLostPartitionPage(PartitionListEntries* devices)
    : m_pToolbar(new CDRToolbar), m_pList(nullptr), m_pModel(nullptr), m_pDisk(nullptr), m_pEntry(nullptr),
      m_pDevices(devices)
{
}

CDRLostPartitionPage::~CDRLostPartitionPage()
{
    // The window is destroyed here only while this object is still the one attached to the handle,
    // so OnDestroy runs while the members are intact.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    DestroyList();
    // The records are freed only after DestroyList, because the model reads m_records.
    FreeFoundPartitions(m_records);
    delete m_pToolbar;
    m_pToolbar = nullptr;
}

void CDRLostPartitionPage::DestroyList()
{
    // The tip bar is a child of the list's inner window, so it goes before the list is deleted.
    if (m_tipBar.m_hWnd) m_tipBar.DestroyWindow();
    // Both pointers are reset, so the second call (OnDestroy, then the destructor) deletes nothing
    // twice.
    delete m_pList;
    m_pList = nullptr;
    delete m_pModel;
    m_pModel = nullptr;
}

void CDRLostPartitionPage::OnDestroy()
{
    // The list goes before the model and the records it shows.
    DestroyList();
    CWnd::OnDestroy();
}

BOOL CDRLostPartitionPage::CreateWithResults(std::vector<FoundPartitionRecord*>& found, const RECT& rect,
                                             CWnd* parent, IStorageDev* disk)
{
    // The records are appended rather than replacing any already held. `found` is emptied before
    // Create, so the page owns the records even when the window fails.
    m_records.insert(m_records.end(), found.begin(), found.end());
    found.clear();
    // The disk is kept for the full scan and is never freed by the page.
    m_pDisk = disk;
    return Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, 0);
}

int CDRLostPartitionPage::OnCreate(LPCREATESTRUCTW cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    // The wizard buttons are created first, because the tooltip on Next below needs them.
    m_pBtnGroup->Create(this, nullptr);
    CString title, icon;
    // Without a mode controller the header gets an empty title and no icon.
    if (CDRRecModeController* controller = GetModeController()) {
        controller->GetModeTitle(title, CDRRecModeController::ModeCurrent);
        controller->GetModeIcon(icon);
    }
    m_header.Create(HeaderHeight, this, title, ResText(kHeaderText), icon);
    m_pBtnGroup->Next().SetTooltip(ResText(kNextDescription));

    // The Full scan button is added only when the toolbar window exists; its command reaches
    // OnFullScan.
    if (m_pToolbar->Create(0, HeaderHeight, this))
        m_pToolbar->AddButton(ResText(kFullScan), IDC_LOST_FULL_SCAN, IDC_LOST_FULL_SCAN, ResText(kFullScanTip));

    // The model reads m_records, so the records must outlive it; DestroyList deletes the model
    // before the destructor frees them.
    m_pModel = new LostPartitionListModel(m_records);
    m_pList = new CDiskListCtrl;
    // The list starts at a placeholder rectangle, and OnSize gives it its real place.
    if (m_pList->Create(this, CRect(10, 10, 100, 100), m_pModel, L"PartitionTypeIcon.png")) {
        CDiskListCtrlInner* inner = m_pList->GetInner();
        inner->m_nRowHeight = RowHeight;
        inner->AddColumn(ResText(kColumnPartition), kColumnText, 260, nullptr);
        inner->AddColumn(ResText(kColumnCapacity), kColumnByteSize, 160, nullptr);
        // The scroll bars are sized for the rows the model already holds.
        inner->UpdateScrollBars(inner->GetContentHeight(), -1);
        // Column 0's header button, when found, cannot be narrowed below 60 pixels.
        if (CColHeadBtn* button = inner->m_header.FindButtonByColumn(0)) button->m_nMinWidth = 60;
        m_pList->SetOwner(this);
    }

    // With nothing found, Next stays disabled. The full scan is posted instead of called, so it
    // starts only after creation has finished.
    if (m_records.empty()) {
        m_pBtnGroup->Next().EnableWindow(FALSE);
        PostMessage(WM_LOST_PAGE_FULL_SCAN);
    } else if (m_pList->m_hWnd &&
               m_tipBar.Create(nullptr, ResText(kFullScanTipBar), WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, TipHeight),
                               m_pList->GetInner(), 0)) {
        // The tip bar's link is hidden, so only its text, icon and close button show.
        m_tipBar.GetLink().ShowWindow(SW_HIDE);
        m_tipBar.SetIcon(MAKEINTRESOURCEW(kTipIcon));
    }
    return 0;
}

void CDRLostPartitionPage::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    CRect help;
    m_pBtnGroup->Layout(help, cx, cy);
    int top = 0;
    // The toolbar and the header are stretched to the full width and keep their own heights and
    // places. `top` sums those heights: a 50-high header and a 30-high toolbar give 80, so the
    // list starts at 85.
    for (CWnd* band : {static_cast<CWnd*>(m_pToolbar), static_cast<CWnd*>(&m_header)}) {
        if (!band || !band->m_hWnd) continue;
        CRect r;
        band->GetWindowRect(&r);
        band->SetWindowPos(nullptr, 0, 0, cx, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        top += r.Height();
    }
    if (m_pList && m_pList->m_hWnd) {
        const int y = top + 5;
        // The list keeps 6 pixels on each side and leaves 50 at the bottom. In a 600-high page
        // with top 80, it is 600 - 50 - 85 = 465 high. The tip bar is placed only after the list
        // has moved.
        m_pList->MoveWindow(6, y, cx - 12, cy - 50 - y, FALSE);
    }
    PlaceTipBar();
}

void CDRLostPartitionPage::PlaceTipBar()
{
    // The tip bar spans the bottom of the list's inner client area at its own height, so it
    // follows every resize of the list.
    if (!m_tipBar.m_hWnd || !m_pList) return;
    CRect bar, area;
    m_tipBar.GetWindowRect(&bar);
    m_pList->GetInner()->GetClientRect(&area);
    m_tipBar.SetWindowPos(nullptr, area.left, area.bottom - bar.Height(), area.Width(), bar.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE);
    m_tipBar.Invalidate();
}

BOOL CDRLostPartitionPage::OnEraseBkgnd(CDC*)
{
    // No erasing is done, because OnPaint fills the whole client area itself.
    return TRUE;
}

void CDRLostPartitionPage::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, kPageBackground);
    // The shadow frame is drawn around the list only when the list window exists.
    if (m_pList && m_pList->m_hWnd) DrawChildShadowFrame(m_pList, &dc);
}

void CDRLostPartitionPage::OnNext()
{
    // No list counts as no selection. Any row outside m_records, such as -1 for none, brings up
    // the request to select a partition.
    const int row = m_pList ? m_pList->GetInner()->GetSelectedRow() : -1;
    if (row < 0 || row >= static_cast<int>(m_records.size())) {
        MessageBox(ResText(kSelectPartition), nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OpenPartition(m_records[static_cast<size_t>(row)]);
}

LRESULT CDRLostPartitionPage::OnRowActivated(WPARAM wParam, LPARAM lParam)
{
    // Only a message with wParam 1 and an lParam that is an index inside m_records opens a row;
    // others are ignored.
    if (wParam != 1 || lParam < 0 || lParam >= static_cast<LPARAM>(m_records.size())) return 0;
    OpenPartition(m_records[static_cast<size_t>(lParam)]);
    return 0;
}

void CDRLostPartitionPage::OpenPartition(FoundPartitionRecord* record)
{
    if (!record || !record->device) return;
    int cancelled = 0;
    CFileNode* tree = nullptr;
    // NTFS and FAT volumes are read from the record's own device. FAT32 passes true and FAT12 or
    // FAT16 pass false; any other kind leaves the tree null and ends in the no-files message.
    switch (record->fsKind) {
        case kFsKindNtfs: tree = BuildNtfsDirectoryTree(&cancelled, record->device); break;
        case kFsKindFat32: tree = BuildFatDirectoryTree(true, &cancelled, record->device); break;
        case kFsKindFat12:
        case kFsKindFat16: tree = BuildFatDirectoryTree(false, &cancelled, record->device); break;
        default: break;
    }
    // A build the user cancelled ends without a word, as the other roads do.
    if (cancelled) return;
    // A tree whose root has no child counts as empty: it is freed and reported as no files.
    if (tree && !tree->GetFirstChild()) {
        FreeFileTree(tree);
        tree = nullptr;
    }
    if (!tree) {
        MessageBox(ResText(kNoFilesFound), nullptr, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // If the wrap fails, the page stays as it is without a message.
    CFileSystemNode* root = WrapInRootNode(tree);
    if (!root) return;
    // The browser page owns the root from here on.
    auto* browser = new CDRFileBrowserPage(nullptr, root, record->device, m_pEntry, m_pDevices);
    CDRRecModeController* controller = GetModeController();
    // Without a controller, or when the window cannot be made, the browser is deleted and this
    // page stays. The browser is a child of this page's parent, not of this page.
    if (!controller ||
        !browser->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), GetParent(), 0)) {
        delete browser;
        return;
    }
    PushPage(browser, controller);
}

void CDRLostPartitionPage::OnFullScan()
{
    // The disk, entry and device list go to the configuration's full-scan flow, hosted by this
    // page's parent; without a configuration nothing happens.
    if (CDRConfig* config = GetConfig()) config->RunFullScanFlow(m_pDisk, m_pEntry, m_pDevices, GetParent());
}

LRESULT CDRLostPartitionPage::OnFullScanRequest(WPARAM, LPARAM)
{
    // The request OnCreate posts arrives here once creation is over.
    OnFullScan();
    return 0;
}

void CDRLostPartitionPage::OnBack()
{
    PopPage(GetModeController());
}

void CDRLostPartitionPage::OnHome()
{
    if (CDRRecModeController* controller = GetModeController()) controller->PopToFirstPage();
}
