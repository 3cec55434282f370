/*
 * Shows the partition candidates that a full disk scan found, lets the user check up to MaxChecked
 * of them, and builds the file trees of the checked ones into a browser page. RunFullScanRoad runs
 * the scan. With candidates, it hands them, the search controllers and the carved-file set to a
 * new CFullScanPartitionPage, which from then on owns and frees them. Without candidates, it runs
 * a raw pass over the device and opens the browser directly. FullScanPartitionListModel feeds the
 * list and routes every check change through the page's OnRowCheckChanged, which adds or removes
 * the matching block on the partition layout map. List and map selections follow each other by
 * rebuilding a FoundPartitionRow from the list row and its column-0 text, then matching it against
 * the map's items.
 */
#include "app/pages/FullScanPartitionPage.h"

#include <set>

#include "app/DRConfig.h"
#include "app/ModeController.h"
#include "app/pages/FileBrowserPage.h"
#include "app/pages/MediaScan.h"
#include "app/pages/PageChrome.h"
#include "engine/devices/DiskDev.h"
#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/model/FsKinds.h"
#include "engine/model/SearchSettings.h"
#include "engine/request/FoundPartitions.h"
#include "engine/request/FoundTreeEdits.h"
#include "ui/LocalizedText.h"
#include "ui/Shadows.h"
#include "ui/TextFormat.h"
#include "ui/controls/DRToolbar.h"
#include "ui/controls/FlatButton.h"
#include "ui/controls/PartitionLayoutMap.h"
#include "ui/lists/DiskListCtrl.h"
#include "ui/save/VolumeText.h"

namespace {

// Ids of the localized strings read through ResText.
const UINT kSelectPartitions = 292;
const UINT kSelectAllTip = 293;
const UINT kDeselectAllTip = 294;
const UINT kNextDescription = 295;
const UINT kColumnPartition = 296;
const UINT kColumnLabel = 189;
const UINT kColumnStart = 297;
const UINT kColumnSize = 298;
const UINT kColumnSuggested = 299;
const UINT kColumnOptions = 300;
const UINT kColumnFilesMatch = 301;
const UINT kColumnFoldersMatch = 302;
const UINT kCheckSomething = 303;
const UINT kCheckAtMost = 304;
const UINT kNoFilesFound = 106;
const UINT kLeaveResults = 208;
const UINT kSelectAll = 352;
const UINT kDeselectAll = 353;
const UINT kShowMore = 376;
const UINT kShowMoreTip = 377;

// The page fill, then the column-0 text colors for a candidate's chosen value: plain, chosen 1,
// and chosen 2.
const COLORREF kPageBackground = RGB(231, 235, 239);
const COLORREF kPlainText = RGB(30, 30, 30);
const COLORREF kChosenText = RGB(0, 160, 0);
const COLORREF kOtherChoiceText = RGB(160, 109, 0);

// Pushes a browser page made over the root, or deletes it (and the root).
void ShowBrowser(CDRFileBrowserPage* browser, CWnd* parent, const CRect& rect)
{
    // A failed window or a missing mode controller deletes the browser, and since the browser page
    // frees its whole tree when it goes, the found root goes with it.
    CDRRecModeController* controller = GetModeController();
    if (!controller || !browser->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, 0)) {
        delete browser;
        return;
    }
    PushPage(browser, controller);
}

}  // namespace

void FoundPartitionRowInfo(FoundPartitionRow& row, const CSearchedPartitionInfo* candidate, int32_t value,
                           const wchar_t* name)
{
    // Zeroed first, so every field the candidate does not set is zero; with a null candidate only
    // the name, at most 259 characters, is filled.
    memset(&row, 0, sizeof row);
    if (name) wcsncpy(row.name, name, 259);
    if (!candidate) return;
    row.kind = candidate->kind;
    // NTFS rows begin at the anchor sector, others at the first sector: an NTFS candidate with
    // anchor 2048 and 1000 sectors gives start 2048 and end 3048.
    row.start = candidate->kind == kFsKindNtfs ? candidate->anchorSector : candidate->firstSector;
    row.end = row.start + candidate->sectorCount;
    row.score = candidate->normalisedScore;
    row.value = value;
}

// ---------------------------------------------------------------------------
// The list model

FullScanPartitionListModel::FullScanPartitionListModel(const SearchedPartitionList& candidates,
                                                       CFullScanPartitionPage* owner, int chosenOnly, int precheck)
    : m_owner(owner)
{
    // Counts only rows checked during construction, capped at MaxPrechecked; rows in all stop at
    // MaxRows.
    int prechecked = 0;
    for (CSearchedPartitionInfo* c : candidates) {
        if (m_rows.size() >= MaxRows) break;
        // Once the cap is full, a chosen candidate takes the else branch and is listed, unchecked,
        // only when chosenOnly is 0. With precheck 0 the counter never rises, so every chosen
        // candidate up to MaxRows is listed.
        if (c->chosen == 1 && prechecked < MaxPrechecked) {
            const int row = static_cast<int>(m_rows.size());
            m_rows.push_back(c);
            m_checks.push_back(precheck ? 1 : 0);
            if (precheck) {
                CString text;
                // The owner hears of each prechecked row at once so the map gets its block; the
                // check is stored whatever the owner returns.
                if (m_owner) m_owner->OnRowCheckChanged(c, GetText(text, row, 0), 1, row);
                ++prechecked;
            }
        } else if (!chosenOnly) {
            m_rows.push_back(c);
            m_checks.push_back(0);
        }
    }
}

CSearchedPartitionInfo* FullScanPartitionListModel::GetCandidate(int row) const
{
    // Out-of-range rows such as -1 give null, which callers use for an empty selection.
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row)] : nullptr;
}

int FullScanPartitionListModel::FindRow(const CSearchedPartitionInfo* candidate) const
{
    // Matches by pointer; -1 when this model does not list the candidate.
    for (size_t k = 0; k < m_rows.size(); ++k)
        if (m_rows[k] == candidate) return static_cast<int>(k);
    return -1;
}

CString& FullScanPartitionListModel::GetText(CString& out, int row, int column)
{
    out.Empty();
    CSearchedPartitionInfo* c = GetCandidate(row);
    if (!c) return out;
    switch (column) {
        // Rows are numbered from 1. This text also goes into the row's map entry, so it must come
        // out the same on every call for the same row.
        case 0: out.Format(L"Partition %d %s", row + 1, FileSystemKindName(c->kind).c_str()); break;
        case 1: out = CandidateLabel(c).c_str(); break;
        case 2:
            // The same sector that FoundPartitionRowInfo uses as start: the anchor for NTFS.
            out.Format(L"%I64d", static_cast<long long>(c->kind == kFsKindNtfs ? c->anchorSector : c->firstSector));
            break;
        // Rounded to a whole percent: a score of 0.876 gives 87.6 + 0.5 = 88.1, shown as "88%".
        case 4: out.Format(L"%d%%", static_cast<int>(c->normalisedScore * 100 + 0.5)); break;
        case 5:
            // Notes only for NTFS and FAT kinds; other kinds leave the cell empty.
            if (c->kind == kFsKindNtfs) out = NtfsMftOnlyNote(c).c_str();
            else if (IsFatKind(c->kind)) out = FatCopyNote(c).c_str();
            break;
        case 6: out.Format(L"%I64d", static_cast<long long>(c->confirmedFiles)); break;
        case 7: out.Format(L"%I64d", static_cast<long long>(c->folderMatches)); break;
        // Column 3, the size, comes through GetInt64, so its text stays empty.
        default: break;
    }
    return out;
}

int64_t FullScanPartitionListModel::GetInt64(int row, int column)
{
    CSearchedPartitionInfo* c = GetCandidate(row);
    // Bytes at 512 per sector: 2048 sectors give 1,048,576. Every other column gives 0.
    return c && column == 3 ? static_cast<int64_t>(c->sectorCount * 512) : 0;
}

int FullScanPartitionListModel::GetInt(int row, int)
{
    // The option check boxes read and write the candidate's options; a row outside the model
    // passes null.
    return GetCandidateOptions(GetCandidate(row));
}

void FullScanPartitionListModel::SetInt(int row, int, int value)
{
    SetCandidateOptions(GetCandidate(row), value);
}

int FullScanPartitionListModel::GetCheckState(int row)
{
    return row >= 0 && row < static_cast<int>(m_checks.size()) ? m_checks[static_cast<size_t>(row)] : 0;
}

void FullScanPartitionListModel::SetCheckState(int row, int state)
{
    CSearchedPartitionInfo* c = GetCandidate(row);
    if (!c) return;
    CString text;
    GetText(text, row, 0);
    // The check is stored only when the owner accepts it, or always when there is no owner; any
    // state other than 1 clears it.
    if (!m_owner || m_owner->OnRowCheckChanged(c, text, state == 1, row))
        m_checks[static_cast<size_t>(row)] = state == 1 ? 1 : 0;
}

COLORREF FullScanPartitionListModel::GetTextColor(int row, int column)
{
    CSearchedPartitionInfo* c = GetCandidate(row);
    // Only column 0 is colored, by the candidate's chosen value.
    if (!c || column != 0) return kPlainText;
    if (c->chosen == 1) return kChosenText;
    if (c->chosen == 2) return kOtherChoiceText;
    return kPlainText;
}

// ---------------------------------------------------------------------------
// The page

IMPLEMENT_DYNAMIC(CFullScanPartitionPage, CBasePage)

BEGIN_MESSAGE_MAP(CFullScanPartitionPage, CBasePage)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_COMMAND(IDC_WIZARD_NEXT, &CFullScanPartitionPage::OnNext)
    ON_COMMAND(IDC_WIZARD_BACK, &CFullScanPartitionPage::OnBack)
    ON_COMMAND(IDC_WIZARD_HOME, &CFullScanPartitionPage::OnHome)
    ON_COMMAND(IDC_FULL_SCAN_SELECT_ALL, &CFullScanPartitionPage::OnSelectAll)
    ON_COMMAND(IDC_FULL_SCAN_DESELECT_ALL, &CFullScanPartitionPage::OnDeselectAll)
    ON_COMMAND(IDC_FULL_SCAN_SHOW_MORE, &CFullScanPartitionPage::OnShowMore)
    ON_MESSAGE(WM_LIST_SELECTION_CHANGED, &CFullScanPartitionPage::OnListSelection)
    ON_MESSAGE(WM_PARTITION_LAYOUT_SELECTED, &CFullScanPartitionPage::OnMapSelection)
END_MESSAGE_MAP()

CFullScanPartitionPage::CFullScanPartitionPage(PartitionListEntry* entry, PartitionListEntries* devices)
    : m_pEntry(entry), m_pDevices(devices), m_pHeader(new CDlgHeader), m_pToolbar(new CDRToolbar), m_pList(nullptr),
      m_pModel(nullptr), m_pDevice(nullptr), m_pMap(nullptr), m_pCarved(nullptr)
{
}

CFullScanPartitionPage::~CFullScanPartitionPage()
{
    // The windows first: the list still shows the model and the map's
    // tiles were made from the candidates.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    // After OnDestroy both pointers are already null, so this deletes something only when no
    // window went down.
    DestroyWindows();
    delete m_pModel;
    m_pModel = nullptr;
    // The model goes before the candidates it points at are freed.
    FreeCandidates(m_candidates);
    DeleteSearchControllers(m_controllers);
    // The carved set was handed over in CreateWithResults and is freed here.
    delete m_pCarved;
    m_pCarved = nullptr;
    delete m_pToolbar;
    m_pToolbar = nullptr;
    delete m_pHeader;
    m_pHeader = nullptr;
}

void CFullScanPartitionPage::DestroyWindows()
{
    // Both pointers are nulled so that the calls from OnDestroy and then the destructor delete
    // each window only once.
    delete m_pList;
    m_pList = nullptr;
    delete m_pMap;
    m_pMap = nullptr;
}

void CFullScanPartitionPage::OnDestroy()
{
    DestroyWindows();
    CWnd::OnDestroy();
}

BOOL CFullScanPartitionPage::CreateWithResults(const RECT& rect, CWnd* parent, SearchedPartitionList& candidates,
                                               IStorageDev* device, ControllerList& controllers, RawFileInfoSet* carved)
{
    // splice moves every node into the page's lists and leaves the caller's lists empty; from here
    // the page frees them even if Create fails.
    m_candidates.splice(m_candidates.end(), candidates);
    m_controllers.splice(m_controllers.end(), controllers);
    m_pDevice = device;
    m_pCarved = carved;
    // Create runs OnCreate, which builds the list model over m_candidates, so the candidates must
    // be moved in first.
    return Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, 0);
}

int CFullScanPartitionPage::OnCreate(LPCREATESTRUCTW cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_pBtnGroup->Create(this, nullptr);
    CString title, icon;
    if (CDRRecModeController* controller = GetModeController()) {
        controller->GetModeTitle(title, CDRRecModeController::ModeCurrent);
        controller->GetModeIcon(icon);
    }
    m_pHeader->Create(HeaderHeight, this, title, ResText(kSelectPartitions), icon);
    m_pBtnGroup->Next().SetTooltip(ResText(kNextDescription));

    // The toolbar sits directly below the header, at y = HeaderHeight.
    if (m_pToolbar->Create(0, HeaderHeight, this)) {
        m_pToolbar->AddButton(ResText(kSelectAll), IDC_FULL_SCAN_SELECT_ALL, IDC_FULL_SCAN_SELECT_ALL,
                              ResText(kSelectAllTip));
        m_pToolbar->AddButton(ResText(kDeselectAll), IDC_FULL_SCAN_DESELECT_ALL, IDC_FULL_SCAN_DESELECT_ALL,
                              ResText(kDeselectAllTip));
        m_pToolbar->AddButton(ResText(kShowMore), IDC_FULL_SCAN_SHOW_MORE, IDC_FULL_SCAN_SHOW_MORE,
                              ResText(kShowMoreTip));
    }
    // The map and list are children of the splitter, so it must exist before them; pane 1, the
    // map, is made the fixed pane.
    if (m_splitter.Create(CRect(6, 100, 506, 400), this, DRWndSplitter::Stacked)) m_splitter.SetFixedPane(1);
    // The map comes before the list because the list model's constructor prechecks the chosen
    // rows, and OnRowCheckChanged gives them map blocks only when m_pMap exists.
    CreateMap();
    CreateList();
    // Only created windows are placed, so a failed list or map leaves its pane empty.
    if (m_pList && m_pList->m_hWnd) m_splitter.SetPane(m_pList, 0);
    if (m_pMap && m_pMap->m_hWnd) m_splitter.SetPane(m_pMap, 1);
    return 0;
}

void CFullScanPartitionPage::CreateMap()
{
    m_pMap = DYNAMIC_DOWNCAST(CPartitionLayoutFrame, RUNTIME_CLASS(CPartitionLayoutFrame)->CreateObject());
    if (!m_pMap) return;
    if (!m_pMap->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, MapHeight), &m_splitter, 0)) {
        delete m_pMap;
        m_pMap = nullptr;
        return;
    }
    m_pMap->SetOwner(this);
    // Without a device the map gets no title or size.
    if (!m_pDevice) return;
    const uint64_t sectors = m_pDevice->GetSectorCount();
    switch (m_pDevice->GetKind()) {
        // A disk takes title slot 0 and its drive number, or -1 when the device is not a CDiskDev.
        case kDevKindDisk: {
            auto* disk = dynamic_cast<CDiskDev*>(m_pDevice);
            m_pMap->SetTitle(0, FormatDiskModelCaption(disk));
            m_pMap->SetDevice(0, disk ? disk->GetDriveNumber() : -1, sectors);
            break;
        }
        case kDevKindPartition:
        case kDevKindVolume:
        case kDevKindDynamicVolume: {
            CString name;
            // Partitions and volumes take slot 2 keyed by letter, '*' without an entry or letter;
            // letter D with label Data gives "D: Data (" plus the kind's name and ")".
            const wchar_t letter = m_pEntry && m_pEntry->driveLetter ? static_cast<wchar_t>(m_pEntry->driveLetter) : L'*';
            name.Format(L"%c: %s (%s)", letter, m_pEntry ? m_pEntry->label : L"",
                        FileSystemKindName(m_pEntry ? m_pEntry->fsKind : kFsKindUnknown).c_str());
            m_pMap->SetTitle(2, name);
            m_pMap->SetDevice(2, letter, sectors);
            break;
        }
        default: break;
    }
    // The map's scale is the whole device's sector count, whatever its kind.
    m_pMap->SetDeviceSize(sectors);
}

void CFullScanPartitionPage::CreateList()
{
    // chosenOnly 1 and precheck 1: only chosen candidates are listed, up to MaxPrechecked of them
    // checked, each reported to OnRowCheckChanged.
    m_pModel = new FullScanPartitionListModel(m_candidates, this, 1, 1);
    m_pList = new CDiskListCtrl;
    // On failure the model stays in m_pModel without a list, and OnNext still reads it.
    if (!m_pList->Create(&m_splitter, CRect(0, 0, 500, 200), m_pModel, L"FullScanPartition.png")) {
        delete m_pList;
        m_pList = nullptr;
        return;
    }
    m_pList->SetOwner(this);
    CDiskListCtrlInner* inner = m_pList->GetInner();
    inner->LoadCheckBoxImage();
    inner->m_nRowHeight = RowHeight;
    struct Column {
        UINT title;
        int type;
        int width;
    };
    static const Column kColumns[] = {
        {kColumnPartition, kColumnText, 150},  {kColumnLabel, kColumnText, 120},
        {kColumnStart, kColumnText, 80},       {kColumnSize, kColumnByteSize, 80},
        {kColumnSuggested, kColumnText, 80},   {kColumnOptions, kColumnCheckBoxes, 120},
        {kColumnFilesMatch, kColumnText, 80},  {kColumnFoldersMatch, kColumnText, 82},
    };
    for (const Column& c : kColumns) inner->AddColumn(ResText(c.title), c.type, c.width, nullptr);
    // The options header button gets a 105-pixel minimum width, and then its column is hidden.
    if (CColHeadBtn* options = inner->m_header.FindButtonByColumn(5)) options->m_nMinWidth = 105;
    inner->HideColumn(5);
    inner->UpdateScrollBars(inner->GetContentHeight(), -1);
}

void CFullScanPartitionPage::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    CRect help;
    // The button group lays itself out over the full client size first.
    if (m_pBtnGroup) m_pBtnGroup->Layout(help, cx, cy);
    int y = 0;
    // Header and toolbar keep their own heights and stretch to the full width, while y sums those
    // heights.
    for (CWnd* band : {static_cast<CWnd*>(m_pHeader), static_cast<CWnd*>(m_pToolbar)}) {
        if (!band || !band->m_hWnd) continue;
        CRect r;
        band->GetWindowRect(&r);
        band->SetWindowPos(nullptr, 0, 0, cx, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        y += r.Height();
    }
    y += 5;
    // Example: header 50 plus toolbar 30 plus 5 gives y = 85; in an 800x600 client the splitter
    // sits at (6,85), 788 wide and 600 - 50 - 85 = 465 high.
    if (m_splitter.m_hWnd) m_splitter.MoveWindow(6, y, cx - 12, cy - 50 - y, TRUE);
}

BOOL CFullScanPartitionPage::OnEraseBkgnd(CDC*)
{
    // Nothing is erased here, because OnPaint fills the whole client with the page color.
    return TRUE;
}

void CFullScanPartitionPage::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, kPageBackground);
    if (m_splitter.m_hWnd) DrawChildShadowFrame(&m_splitter, &dc);
}

void CFullScanPartitionPage::FillMapRow(FoundPartitionRow& row, CSearchedPartitionInfo* candidate, int listRow,
                                        const CString& text)
{
    // Adding, finding, removing and matching map blocks all build the entry from the list row and
    // the column-0 text, so these must agree every time.
    FoundPartitionRowInfo(row, candidate, listRow, text);
}

int CFullScanPartitionPage::OnRowCheckChanged(CSearchedPartitionInfo* candidate, const CString& text, int checked,
                                              int row)
{
    // Without a map every check is accepted and nothing is drawn.
    if (!m_pMap) return 1;
    FoundPartitionRow entry;
    FillMapRow(entry, candidate, row, text);
    CPartitionLayoutView& view = m_pMap->GetView();
    if (checked) {
        view.AddPartition(entry);
        // A row checked while it is selected in the list also has its new block selected.
        if (m_pList && m_pList->GetInner()->GetSelectedRow() == row) {
            m_pMap->GetBlock().SetSelected(view.FindPartition(entry));
            if (m_pMap->GetBlock().m_hWnd) m_pMap->GetBlock().Invalidate(FALSE);
        }
    } else {
        view.RemovePartition(entry);
        if (m_pMap->GetBlock().m_hWnd) m_pMap->GetBlock().Invalidate(FALSE);
    }
    // Always accepts, so SetCheckState stores every change.
    return 1;
}

int CFullScanPartitionPage::CountCheckedRows() const
{
    int n = 0;
    if (m_pModel)
        for (int row = 0; row < m_pModel->GetRowCount(); ++row) n += m_pModel->GetCheckState(row) ? 1 : 0;
    return n;
}

LRESULT CFullScanPartitionPage::OnListSelection(WPARAM, LPARAM lParam)
{
    if (!m_pMap || !m_pModel) return 0;
    // lParam is the list row; a row without a candidate clears the map selection.
    const int row = static_cast<int>(lParam);
    CSearchedPartitionInfo* candidate = m_pModel->GetCandidate(row);
    PartitionLayoutItem* item = nullptr;
    if (candidate) {
        FoundPartitionRow entry;
        CString text;
        FillMapRow(entry, candidate, row, m_pModel->GetText(text, row, 0));
        item = m_pMap->GetView().FindPartition(entry);
    }
    m_pMap->GetBlock().SetSelected(item);
    if (m_pMap->GetBlock().m_hWnd) m_pMap->GetBlock().Invalidate(FALSE);
    return 0;
}

LRESULT CFullScanPartitionPage::OnMapSelection(WPARAM wParam, LPARAM)
{
    // wParam is the map item; the first row whose rebuilt entry it matches becomes the list
    // selection.
    auto* item = reinterpret_cast<PartitionLayoutItem*>(wParam);
    if (!item || !m_pModel || !m_pList) return 0;
    for (int row = 0; row < m_pModel->GetRowCount(); ++row) {
        FoundPartitionRow entry;
        CString text;
        FillMapRow(entry, m_pModel->GetCandidate(row), row, m_pModel->GetText(text, row, 0));
        if (item->Matches(entry)) {
            m_pList->GetInner()->SetSelectedRow(row);
            break;
        }
    }
    return 0;
}

void CFullScanPartitionPage::ClearMap()
{
    if (!m_pMap) return;
    // Every block goes, including those of rows still checked, so callers recheck or uncheck rows
    // around it.
    m_pMap->GetView().RemoveAllBlocks();
    m_pMap->GetView().Relayout();
    if (m_pMap->GetBlock().m_hWnd) m_pMap->GetBlock().Invalidate(FALSE);
}

void CFullScanPartitionPage::OnSelectAll()
{
    if (!m_pModel) return;
    // The map is emptied first, then gets one block per row as each check passes through
    // OnRowCheckChanged.
    ClearMap();
    for (int row = 0; row < m_pModel->GetRowCount(); ++row) m_pModel->SetCheckState(row, 1);
    if (m_pList) m_pList->GetInner()->Invalidate(FALSE);
}

void CFullScanPartitionPage::OnDeselectAll()
{
    if (!m_pModel) return;
    for (int row = 0; row < m_pModel->GetRowCount(); ++row) m_pModel->SetCheckState(row, 0);
    // Unchecking removes each row's block; ClearMap then empties and relays whatever is left.
    ClearMap();
    if (m_pList) m_pList->GetInner()->Invalidate(FALSE);
}

void CFullScanPartitionPage::OnShowMore()
{
    if (!m_pModel || !m_pList) return;
    CDRFlatButton* button = m_pToolbar ? m_pToolbar->FindButton(IDC_FULL_SCAN_SHOW_MORE) : nullptr;
    // more is the toggled state, so an unchecked button means every candidate is about to be
    // listed. Without the button, more stays 0 and only chosen candidates are listed.
    const int more = button ? !button->GetChecked() : 0;
    ClearMap();
    // Checks are remembered by candidate, because row numbers differ between the two models.
    std::set<CSearchedPartitionInfo*> checked;
    for (int row = 0; row < m_pModel->GetRowCount(); ++row)
        if (m_pModel->GetCheckState(row)) checked.insert(m_pModel->GetCandidate(row));
    // The list is given the new model before the old one goes: it must
    // never hold a deleted model, not even while it repaints.
    FullScanPartitionListModel* old = m_pModel;
    // precheck 0: the constructor checks nothing and notifies no one; the remembered checks are
    // put back below.
    m_pModel = new FullScanPartitionListModel(m_candidates, this, !more, 0);
    m_pList->GetInner()->SetModel(m_pModel);
    delete old;
    if (button) {
        button->SetChecked(more);
        button->Invalidate();
    }
    // Checks come back in candidate order, and each one adds its block to the cleared map; a
    // candidate the new model does not list loses its check.
    for (CSearchedPartitionInfo* c : m_candidates) {
        if (!checked.count(c)) continue;
        const int row = m_pModel->FindRow(c);
        if (row >= 0) m_pModel->SetCheckState(row, 1);
    }
    m_pList->GetInner()->Invalidate(FALSE);
}

void CFullScanPartitionPage::OnNext()
{
    if (!m_pModel) return;
    // At least one and at most MaxChecked rows must be checked before any tree is built.
    const int n = CountCheckedRows();
    if (n == 0) {
        MessageBox(ResText(kCheckSomething), nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (n > MaxChecked) {
        CString text;
        text.Format(ResText(kCheckAtMost), static_cast<int>(MaxChecked));
        MessageBox(text, nullptr, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // All checked candidates' trees go under one new root; if the build fails or finds no files,
    // the tree is freed and the page stays.
    CFileSystemNode* root = CreateRootNode();
    if (!root) return;
    SearchedPartitionList chosen;
    // Candidates are passed in list row order.
    for (int row = 0; row < m_pModel->GetRowCount(); ++row)
        if (m_pModel->GetCheckState(row)) chosen.push_back(m_pModel->GetCandidate(row));
    if (!BuildCandidateTrees(AfxGetMainWnd(), chosen, m_controllers, m_pCarved, m_pDevice, root, 0)) {
        FreeFileTree(root);
        return;
    }
    if (!root->GetFirstChild()) {
        FreeFileTree(root);
        MessageBox(ResText(kNoFilesFound), nullptr, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The counts are refreshed before the browser page reads them.
    root->RecountStatistics();
    OnScanResult(root, m_pDevice, m_pEntry, m_pDevices);
}

void CFullScanPartitionPage::OnScanResult(CFileSystemNode* root, IStorageDev* device, PartitionListEntry* entry,
                                          PartitionListEntries* devices)
{
    // The browser page takes the root, while the device, entry and device list stay shared; it is
    // made with no button group.
    ShowBrowser(new CDRFileBrowserPage(nullptr, root, device, entry, devices), AfxGetMainWnd(), CRect(10, 10, 200, 200));
}

BOOL CFullScanPartitionPage::CanLeavePage()
{
    // An empty list leaves without asking; otherwise the question defaults to No.
    if (!m_pModel || m_pModel->GetRowCount() == 0) return TRUE;
    CString caption;
    if (CDRConfig* config = GetConfig()) config->GetProductName(caption);
    return MessageBox(ResText(kLeaveResults), caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CFullScanPartitionPage::OnBack()
{
    if (CanLeavePage()) PopPage(GetModeController());
}

void CFullScanPartitionPage::OnHome()
{
    if (!CanLeavePage()) return;
    if (CDRRecModeController* controller = GetModeController()) controller->PopToFirstPage();
}

// ---------------------------------------------------------------------------
// The road

void RunFullScanRoad(IStorageDev* device, PartitionListEntry* entry, PartitionListEntries* devices, CWnd* parent,
                     const CRect& rect, UINT nothingText)
{
    // Nothing runs without a device.
    if (!device) return;
    ControllerList controllers;
    SearchedPartitionList candidates;
    // One carved-file set is shared by every controller, so the full disk pass can gather carved
    // files alongside the partition candidates.
    auto* carved = new RawFileInfoSet;
    BuildSearchControllerList(controllers, GetSearchSettings());
    SetRawFileSetOnControllers(controllers, carved);
    RunFullDiskPass(device, controllers, candidates);

    if (!candidates.empty()) {
        // The page owns the four from here on, also when its window fails.
        auto* page = new CFullScanPartitionPage(entry, devices);
        CDRRecModeController* controller = GetModeController();
        // If either CreateWithResults or the controller fails, deleting the page frees what it
        // took; once pushed, the page keeps them until it goes.
        if (!page->CreateWithResults(rect, parent, candidates, device, controllers, carved) || !controller) {
            delete page;
            return;
        }
        PushPage(page, controller);
        return;
    }

    // No candidates: a raw pass over the whole device fills a fresh root, and a failed pass frees
    // it and ends quietly.
    CFileSystemNode* root = CreateRootNode();
    if (root) {
        if (!RunDeviceWideRawPass(carved, device, root)) {
            FreeFileTree(root);
            root = nullptr;
        }
    }
    // On this branch the controllers and the carved set are freed, whatever the pass gave.
    DeleteSearchControllers(controllers);
    delete carved;
    if (!root) return;
    // The counts are refreshed before the empty check and before the browser reads them.
    root->RecountStatistics();
    if (!root->GetFirstChild()) {
        // The whole tree goes, with the root's own properties.
        FreeFileTree(root);
        // The caller's string id is shown over the parent, or over the main window when there is
        // none.
        CWnd* owner = parent ? parent : AfxGetMainWnd();
        if (owner) owner->MessageBox(ResText(nothingText), nullptr, MB_OK | MB_ICONINFORMATION);
        return;
    }
    ShowBrowser(new CDRFileBrowserPage(nullptr, root, device, entry, devices), parent, rect);
}
