/*
 * Builds and runs the page that shows a recovered file tree: a header, a tool strip, a tab strip
 * whose first tab splits a folder tree from a file view, and a status strip with totals and an
 * icon legend under it. The tree is filled from the root's folders, and each item's data points at
 * its node. Selecting an item swaps new list and thumbnail models into the Files views. Check
 * marks go through the root's SetCheckState, after which the views are repainted and the summary
 * texts recomputed. The page owns the root, the models and the search views; its destructor takes
 * the window down before freeing them, and the product's subclass starts in thumbnail mode.
 */
#include "app/pages/FileBrowserPage.h"

#include "app/DRConfig.h"
#include "app/ModeController.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "ui/Fonts.h"
#include "ui/LocalizedText.h"
#include "ui/PngResource.h"
#include "ui/TextFormat.h"
#include "ui/browser/IconLegendStrip.h"
#include "ui/browser/StateOverlay.h"
#include "ui/controls/DRToolbar.h"
#include "ui/controls/FlatButton.h"

#include <deque>
#include <gdiplus.h>

namespace {

// Resource ids of the page's texts, turned into strings by ResText.
const UINT kPageSubtitle = 243;
const UINT kFilesTab = 253;
const UINT kSaveCaption = 254;
const UINT kSaveTip = 255;
const UINT kLeaveQuestion = 190;
const UINT kTotalSummary = 327;
const UINT kCheckedSummary = 348;

// Fill colour of the whole client area, painted by OnPaint because background erasing is skipped.
const COLORREF kPageBackground = RGB(231, 235, 239);
// Frame pens around the tab strip: the first also draws the strip's bottom line, and each one
// draws a rectangle one pixel further out than the one before.
const COLORREF kFrame[5] = {RGB(165, 172, 181), RGB(211, 215, 219), RGB(217, 220, 224), RGB(222, 226, 229),
                            RGB(227, 231, 235)};
// Creation rectangle of every list and grid view.
const CRect kViewRect(320, 100, 780, 500);

// A tool strip button: caption and tooltip resource ids, and the command id it sends.
struct ToolButton {
    UINT caption;
    UINT command;
    UINT tip;
};
// Button order on the strip; each command id is passed as both the button's id and its command.
const ToolButton kToolButtons[] = {
    {244, IDC_BROWSER_SEARCH, 245}, {246, IDC_BROWSER_FIND, 247},       {248, IDC_BROWSER_THUMBNAILS, 249},
    {351, IDC_BROWSER_UP, 250},     {352, IDC_BROWSER_SELECT_ALL, 251}, {353, IDC_BROWSER_DESELECT_ALL, 252},
};

// A list column: title resource id, column type, width in pixels and whether it starts hidden.
struct ListColumnSpec {
    UINT title;
    int type;
    int width;
    bool hidden;
};
// Each column's index is its position here, which HideColumn relies on; the custom-typed column is
// drawn with FileCountCustomType.
const ListColumnSpec kColumns[] = {
    {236, kColumnText, 200, false},    {237, kColumnByteSize, 68, false}, {238, kColumnText, 114, false},
    {239, kColumnTime, 122, false},    {240, kColumnCustom, 75, false},   {241, kColumnTime, 120, true},
    {242, kColumnTime, 120, true},
};

CFileNode* NodeOfItem(CTreeCtrl& tree, HTREEITEM item)
{
    return item ? reinterpret_cast<CFileNode*>(tree.GetItemData(item)) : nullptr;
}

// The tree's caption of a folder: its name, and a partition's label.
CString FolderCaption(CFileNode* node)
{
    IFileProperties* p = node->GetProperties();
    CString text;
    if (p && p->GetName()) text = CString(p->GetName(), static_cast<int>(p->GetNameLength()));
    if (node->IsFileSystemNode()) {
        auto* fs = static_cast<CFileSystemNode*>(node);
        if (fs->GetName() && fs->GetNameLength() > 0)
            text += L" (" + CString(fs->GetName(), static_cast<int>(fs->GetNameLength())) + L")";
    }
    return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDRFileBrowserPage, CBasePage)

BEGIN_MESSAGE_MAP(CDRFileBrowserPage, CBasePage)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_NOTIFY(TVN_SELCHANGEDW, IDC_BROWSER_TREE, &CDRFileBrowserPage::OnTreeSelChanged)
    ON_NOTIFY(kStateTreeCheckClicked, IDC_BROWSER_TREE, &CDRFileBrowserPage::OnTreeCheckClicked)
    ON_NOTIFY(kListCellIconDrawn, IDC_BROWSER_FILE_LIST, &CDRFileBrowserPage::OnDrawCellOverlay)
    ON_NOTIFY(kListCellIconDrawn, IDC_BROWSER_SEARCH_LIST, &CDRFileBrowserPage::OnDrawCellOverlay)
    ON_MESSAGE(WM_TABMINI_CHANGED, &CDRFileBrowserPage::OnTabChanged)
    ON_COMMAND(IDC_BROWSER_UP, &CDRFileBrowserPage::OnUp)
    ON_COMMAND(IDC_BROWSER_SELECT_ALL, &CDRFileBrowserPage::OnSelectAll)
    ON_COMMAND(IDC_BROWSER_DESELECT_ALL, &CDRFileBrowserPage::OnDeselectAll)
    ON_COMMAND(IDC_BROWSER_THUMBNAILS, &CDRFileBrowserPage::OnToggleThumbnails)
    ON_COMMAND(IDC_WIZARD_HOME, &CDRFileBrowserPage::OnHome)
    ON_COMMAND(IDC_WIZARD_BACK, &CDRFileBrowserPage::OnBack)
    ON_COMMAND(IDC_WIZARD_NEXT, &CDRFileBrowserPage::OnRecover)
    ON_COMMAND(IDC_BROWSER_SEARCH, &CDRFileBrowserPage::OnSearchFiles)
    ON_COMMAND(IDC_BROWSER_FIND, &CDRFileBrowserPage::OnFind)
    ON_MESSAGE(WM_LIST_ROW_ACTIVATED, &CDRFileBrowserPage::OnItemActivated)
    ON_MESSAGE(WM_LIST_ENTER, &CDRFileBrowserPage::OnItemEnter)
    ON_MESSAGE(WM_LIST_BACKSPACE, &CDRFileBrowserPage::OnBackspace)
    ON_MESSAGE(WM_LIST_RIGHT_CLICK, &CDRFileBrowserPage::OnContextMenu)
END_MESSAGE_MAP()

CDRFileBrowserPage::CDRFileBrowserPage(CWizardBtnGroup* buttons, CFileSystemNode* root, IStorageDev* device,
                                       PartitionListEntry* scannedEntry, PartitionListEntries* devices)
    : CBasePage(buttons), m_pRoot(root), m_pDevice(device), m_pScannedEntry(scannedEntry), m_pDevices(devices),
      m_pFolderModel(nullptr), m_pThumbnailModel(nullptr), m_pHeader(new CDlgHeader), m_pToolbar(new CDRToolbar),
      m_pSearchList(nullptr), m_pSearchGrid(nullptr), m_pLegend(nullptr), m_destroying(false)
{
}

// The page's objects are freed after its window: the header and tool strip, the folder models,
// then each search view together with the model ShowSearchResults put in it, then the file tree
// and the legend.
CDRFileBrowserPage::~CDRFileBrowserPage()
{
    // The window goes first: the grids' workers read the tree until their
    // windows are down, and no view may outlive the models it shows.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    delete m_pHeader;
    m_pHeader = nullptr;
    delete m_pToolbar;
    m_pToolbar = nullptr;
    delete m_pFolderModel;
    m_pFolderModel = nullptr;
    delete m_pThumbnailModel;
    m_pThumbnailModel = nullptr;
    if (m_pSearchList) {
        // The search views' models are not owned by the views, so each is deleted through its view
        // before the view itself is deleted.
        delete m_pSearchList->GetInner()->GetModel();
        delete m_pSearchList;
        m_pSearchList = nullptr;
    }
    if (m_pSearchGrid) {
        delete m_pSearchGrid->GetModel();
        delete m_pSearchGrid;
        m_pSearchGrid = nullptr;
    }
    // FreeFileTree frees the whole tree the page took over with the root.
    if (m_pRoot) FreeFileTree(m_pRoot);
    m_pRoot = nullptr;
    delete m_pLegend;
    m_pLegend = nullptr;
}

// ---------------------------------------------------------------------------
// Creation and layout

int CDRFileBrowserPage::OnCreate(LPCREATESTRUCTW cs)
{
    // Creation order: font, header, tool strip, tab strip, splitter, tree, file list and grid,
    // then the summary and the legend. The grid needs the folder model, and the legend needs the
    // font and the tab strip.
    if (CBasePage::OnCreate(cs) == -1) return -1;
    m_font.Attach(CreateFontByHeight(11, L"Tahoma", FW_NORMAL));

    CString title, icon;
    // Title and icon stay empty when there is no mode controller.
    if (CDRRecModeController* controller = GetModeController()) {
        controller->GetModeTitle(title, CDRRecModeController::ModeCurrent);
        controller->GetModeIcon(icon);
    }
    m_pHeader->Create(HeaderHeight, this, title, ResText(kPageSubtitle), icon);
    CRect headerClient(0, 0, 0, 0);
    if (m_pHeader->m_hWnd) m_pHeader->GetClientRect(&headerClient);
    // The tool strip sits at the header's height; buttons are added only if the strip was created.
    if (m_pToolbar->Create(0, headerClient.Height(), this))
        for (const ToolButton& b : kToolButtons)
            m_pToolbar->AddButton(ResText(b.caption), b.command, b.command, ResText(b.tip));

    m_tabStrip.Create(WS_CHILD | WS_VISIBLE, CRect(10, 100, 780, 500), this, 0);
    // With the tabs hidden, OnPaint starts the frame 5 pixels below the strip's top instead of 26.
    m_tabStrip.ShowTabs(0);
    m_splitter.Create(CRect(0, 0, 0, 0), &m_tabStrip, DRWndSplitter::SideBySide);
    m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                  CRect(0, 0, 165, 400), this, IDC_BROWSER_TREE);
    m_tree.LoadOverlayImage();
    m_tree.SetOwner(this);

    // The tree and the first folder model start at the root's first child, not at the root itself.
    CFileNode* first = m_pRoot ? m_pRoot->GetFirstChild() : nullptr;
    FillFolderTree(first, &m_tree, TVI_ROOT);
    if (HTREEITEM top = m_tree.GetRootItem()) m_tree.Expand(top, TVE_EXPAND);

    // The thumbnail model is built over the folder model, so it is made after that model.
    m_pFolderModel = new FileListModel(first, this);
    CreateFileList(&m_fileList, this, m_pFolderModel, &m_splitter, IDC_BROWSER_FILE_LIST);
    m_pThumbnailModel = new FileThumbnailModel(m_pFolderModel);
    // The grid stays hidden until thumbnail mode puts it into the splitter's second pane.
    StartThumbnailWorker(&m_grid, this, m_pThumbnailModel, this, IDC_BROWSER_FILE_GRID);
    if (m_grid.m_hWnd) m_grid.ShowWindow(SW_HIDE);

    m_splitter.SetPane(&m_tree, 0);
    m_splitter.SetPane(&m_fileList, 1);
    m_tabStrip.InsertItem(ResText(kFilesTab), &m_splitter);
    m_tabStrip.SetCurSel(0);

    // The wizard's Next button becomes Save; the message map sends its command to OnRecover.
    CTKButton& save = m_pBtnGroup->Next();
    if (save.m_hWnd) save.SetWindowText(ResText(kSaveCaption));
    save.SetTooltip(ResText(kSaveTip));

    if (HTREEITEM top = m_tree.GetRootItem()) m_tree.FocusItem(top);
    // Statistics are recounted before the first summary so the totals match the tree.
    if (m_pRoot) m_pRoot->RecountStatistics();
    UpdateSelectionSummary();
    m_pLegend = new IconLegendStrip(this, &m_font, &m_tabStrip);
    return 0;
}

BOOL CDRFileBrowserPage::CreateFileList(CDiskListCtrl* list, CDRFileBrowserPage* page, IListModel* model,
                                        CWnd* parent, UINT id)
{
    // Creates the list on parent with the model and fails only when the window cannot be made; the
    // owner set at the end sends the list's messages to page.
    if (!list->Create(parent, kViewRect, model, nullptr)) return FALSE;
    list->SetDlgCtrlID(static_cast<int>(id));
    CDiskListCtrlInner* inner = list->GetInner();
    inner->m_nIconMode = 1;
    // Folders are listed before files.
    inner->m_bFoldersFirst = TRUE;
    for (size_t i = 0; i < sizeof kColumns / sizeof kColumns[0]; ++i) {
        const ListColumnSpec& c = kColumns[i];
        inner->AddColumn(ResText(c.title), c.type, c.width,
                         c.type == kColumnCustom ? &FileCountCustomType::Instance() : nullptr);
        if (c.hidden) inner->HideColumn(static_cast<int>(i));
    }
    // The list starts sorted by the first column.
    inner->SortByColumn(inner->GetColumn(0), TRUE);
    inner->LoadCheckBoxImage();
    list->SetOwner(page);
    return TRUE;
}

BOOL CDRFileBrowserPage::StartThumbnailWorker(ThumbThreadCache* grid, CDRFileBrowserPage* page,
                                              IDRThumbnailModel* model, CWnd* parent, UINT id)
{
    // The device is set and the worker started only when the grid window was made; the images and
    // the owner are set either way, and the result says whether a window exists.
    if (grid->Create(kViewRect, parent, model)) {
        grid->SetDevice(page ? page->GetDevice() : nullptr);
        grid->StartWorker();
    }
    grid->LoadCheckBoxImage();
    grid->LoadOverlayImage();
    if (grid->m_hWnd) grid->SetDlgCtrlID(static_cast<int>(id));
    grid->SetOwner(page);
    return grid->m_hWnd != nullptr;
}

void CDRFileBrowserPage::FillFolderTree(CFileNode* first, CStateTreeCtrl* tree, HTREEITEM parent)
{
    // Level by level: each entry is a sibling chain and the item its folders
    // go under, so a damaged disk's deep tree needs no deep stack.
    std::deque<std::pair<CFileNode*, HTREEITEM>> chains;
    chains.emplace_back(first, parent);
    while (!chains.empty()) {
        const auto chain = chains.front();
        chains.pop_front();
        for (CFileNode* node = chain.first; node; node = node->GetNextSibling()) {
            if (!node->IsFolder()) continue;
            // A node with no parent, or whose parent has none, is a partition root and uses image
            // 2 both closed and selected; other folders use 0 closed and 1 selected.
            const bool partitionRoot = !node->GetParent() || !node->GetParent()->GetParent();
            const int image = partitionRoot ? 2 : 0, selected = partitionRoot ? 2 : 1;
            HTREEITEM item = tree->InsertCheckItem(FolderCaption(node), tree, image, selected, chain.second);
            // A failed insert skips that folder and its whole subtree.
            if (!item) continue;
            tree->SetItemData(item, reinterpret_cast<DWORD_PTR>(node));
            if (node->GetFirstChild()) chains.emplace_back(node->GetFirstChild(), item);
        }
    }
}

void CDRFileBrowserPage::OnSize(UINT type, int cx, int cy)
{
    // Header and tool strip keep their heights and take the full width. The tab strip starts below
    // both, 6 pixels in from each side, and leaves 76 pixels free at the bottom. For example, cx
    // 800 and cy 600 with bands 50 and 30 high give a 788×444 strip at (6, 80).
    CBasePage::OnSize(type, cx, cy);
    int headerHeight = 0, toolbarHeight = 0;
    for (CWnd* band : {static_cast<CWnd*>(m_pHeader), static_cast<CWnd*>(m_pToolbar)}) {
        if (!band || !band->m_hWnd) continue;
        CRect r;
        band->GetWindowRect(&r);
        band->SetWindowPos(nullptr, 0, 0, cx, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        (band == m_pHeader ? headerHeight : toolbarHeight) = r.Height();
    }
    if (m_tabStrip.m_hWnd) {
        const int top = headerHeight + toolbarHeight;
        m_tabStrip.MoveWindow(6, top, cx - 12, cy - 76 - top, TRUE);
    }
}

CRect CDRFileBrowserPage::GetStatusStripRect() const
{
    // The status strip lies one pixel below the tab strip, 24 pixels high and 6 pixels short on
    // the right; it is empty before the tab strip exists.
    if (!m_tabStrip.m_hWnd) return CRect(0, 0, 0, 0);
    CRect tab;
    m_tabStrip.GetWindowRect(&tab);
    ScreenToClient(&tab);
    return CRect(tab.left, tab.bottom + 1, tab.right - 6, tab.bottom + 25);
}

BOOL CDRFileBrowserPage::OnEraseBkgnd(CDC*)
{
    // Nothing is erased here, since OnPaint fills the whole client area.
    return TRUE;
}

void CDRFileBrowserPage::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, kPageBackground);
    if (!m_tabStrip.m_hWnd) return;
    CRect tab;
    m_tabStrip.GetWindowRect(&tab);
    ScreenToClient(&tab);
    {
        CPen pen(PS_SOLID, 1, kFrame[0]);
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(tab.left, tab.bottom);
        dc.LineTo(tab.right, tab.bottom);
        dc.SelectObject(old);
    }
    CRect frame = tab;
    // The frame starts below the tab headers (26 pixels when they are shown, 5 when hidden) and
    // reaches 26 pixels below the strip so it also encloses the status strip. The hollow brush
    // leaves each rectangle's inside unpainted.
    frame.top += m_tabStrip.AreTabsShown() ? 26 : 5;
    frame.bottom += 26;
    HGDIOBJ oldBrush = ::SelectObject(dc.m_hDC, ::GetStockObject(HOLLOW_BRUSH));
    for (COLORREF colour : kFrame) {
        frame.InflateRect(1, 1);
        CPen pen(PS_SOLID, 1, colour);
        CPen* old = dc.SelectObject(&pen);
        dc.Rectangle(frame);
        dc.SelectObject(old);
    }
    ::SelectObject(dc.m_hDC, oldBrush);

    const CRect strip = GetStatusStripRect();
    dc.FillSolidRect(strip, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(&m_font);
    CRect text = strip;
    // The totals and the checked texts are drawn right-aligned on one line, cut with an ellipsis
    // when they do not fit.
    dc.DrawText(m_totalText + m_checkedText, text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_END_ELLIPSIS);
    dc.SelectObject(oldFont);
    if (m_pLegend) m_pLegend->Paint(&dc, strip);
}

void CDRFileBrowserPage::OnDestroy()
{
    // While this is set, the tree and list handlers ignore the notifications sent as the child
    // windows go down.
    m_destroying = true;
    CBasePage::OnDestroy();
}

// ---------------------------------------------------------------------------
// Views in step

void CDRFileBrowserPage::UpdateSelectionSummary()
{
    // Both texts are rebuilt from the root's statistics (zeros without a root) and passed through
    // ReorderMarkedSegments; only the status strip is invalidated, and before the window exists
    // only the texts change.
    FileNodeStatistics stats = {};
    if (m_pRoot) m_pRoot->GetStatistics(stats);
    m_totalText.Format(ResText(kTotalSummary), FormatByteSize(static_cast<int64_t>(stats.totalSize)).GetString(),
                       static_cast<int>(stats.files));
    m_totalText = ReorderMarkedSegments(m_totalText);
    m_checkedText.Format(ResText(kCheckedSummary), FormatByteSize(static_cast<int64_t>(stats.checkedSize)).GetString(),
                         static_cast<int>(stats.checkedFiles));
    m_checkedText = ReorderMarkedSegments(m_checkedText);
    if (!m_hWnd) return;
    const CRect strip = GetStatusStripRect();
    InvalidateRect(&strip, FALSE);
}

void CDRFileBrowserPage::OnCheckMarksChanged()
{
    if (m_tree.m_hWnd) m_tree.Invalidate(FALSE);
    UpdateSelectionSummary();
}

void CDRFileBrowserPage::ShowFolder(CFileNode* folder)
{
    // Both Files views get new models over folder, the grid even while it is hidden, so switching
    // views shows the same folder. The old models are deleted only after neither view holds them.
    FileListModel* oldList = m_pFolderModel;
    FileThumbnailModel* oldThumbnails = m_pThumbnailModel;
    m_pFolderModel = new FileListModel(folder, this);
    m_fileList.GetInner()->SetModel(m_pFolderModel);
    m_pThumbnailModel = new FileThumbnailModel(m_pFolderModel);
    m_grid.SetModel(m_pThumbnailModel);
    // Only now that no view holds them.
    delete oldThumbnails;
    delete oldList;
}

void CDRFileBrowserPage::OnTreeSelChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (m_destroying) return;
    auto* notify = reinterpret_cast<NMTREEVIEWW*>(header);
    CFileNode* node = NodeOfItem(m_tree, notify->itemNew.hItem);
    // Items without a node change nothing.
    if (node) ShowFolder(node);
}

void CDRFileBrowserPage::OnTreeCheckClicked(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* notify = reinterpret_cast<StateTreeCheckNotify*>(header);
    CFileNode* node = NodeOfItem(m_tree, notify->item);
    if (!node || !m_pRoot || m_destroying) return;
    // kCheckToggle flips the clicked node's mark through the root; then the summary, the tree and
    // both Files views are repainted.
    m_pRoot->SetCheckState(node, 0, kCheckToggle);
    UpdateSelectionSummary();
    m_tree.Invalidate(FALSE);
    if (m_fileList.m_hWnd) m_fileList.GetInner()->Invalidate(FALSE);
    if (m_grid.m_hWnd) m_grid.Invalidate(FALSE);
    notify->notHandled = 0;
}

void CDRFileBrowserPage::OnDrawCellOverlay(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* notify = reinterpret_cast<ListCellNotify*>(header);
    CDiskListCtrl* list = nullptr;
    // The Files list is matched by window handle and the search list by control id.
    if (header->hwndFrom == m_fileList.m_hWnd) list = &m_fileList;
    else if (header->idFrom == IDC_BROWSER_SEARCH_LIST) list = m_pSearchList;
    if (!list || !notify->graphics) return;
    auto* model = dynamic_cast<FileListModel*>(list->GetInner()->GetModel());
    // A negative tile means the node has no overlay.
    const int tile = model ? OverlayTileOfNode(model->GetNode(notify->row)) : -1;
    if (tile < 0) return;
    // The overlay image is loaded from the resources on each call. Its tiles are square and as
    // wide as the image is high, laid side by side, and the chosen tile is drawn in the cell's
    // bottom-right corner; a 16-pixel-high image and tile 2 give source x 32.
    PngResourceStream png(AfxGetResourceHandle(), kOverlayImageName);
    if (!png.GetStream()) return;
    Gdiplus::Bitmap bitmap(png.GetStream());
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return;
    const float size = static_cast<float>(bitmap.GetHeight());
    notify->graphics->DrawImage(&bitmap, Gdiplus::RectF(notify->x + notify->width - size, notify->y + notify->height - size, size, size),
                                tile * size, 0.0f, size, size, Gdiplus::UnitPixel);
}

BOOL CDRFileBrowserPage::IsThumbnailMode() const
{
    // The thumbnail button's checked state is the only record of the view mode.
    CDRFlatButton* button = m_pToolbar ? m_pToolbar->FindButton(IDC_BROWSER_THUMBNAILS) : nullptr;
    return button && button->GetChecked();
}

LRESULT CDRFileBrowserPage::OnTabChanged(WPARAM, LPARAM lParam)
{
    CDRFlatButton* up = m_pToolbar ? m_pToolbar->FindButton(IDC_BROWSER_UP) : nullptr;
    CDRFlatButton* thumbnails = m_pToolbar ? m_pToolbar->FindButton(IDC_BROWSER_THUMBNAILS) : nullptr;
    const int tab = static_cast<int>(lParam);
    // The Up button works only in the Files tab. The thumbnail button shows whether the new tab
    // currently shows its grid, and is cleared for any other tab.
    if (tab == 0) {
        if (up) up->EnableWindow(TRUE);
        if (thumbnails) thumbnails->SetChecked(m_splitter.GetPane(1) == &m_grid ? 1 : 0);
    } else if (tab == 1) {
        if (up) up->EnableWindow(FALSE);
        const MiniTabItem* item = m_tabStrip.GetItem(1);
        if (thumbnails) thumbnails->SetChecked(item && m_pSearchGrid && item->window == m_pSearchGrid ? 1 : 0);
    } else if (thumbnails) {
        thumbnails->SetChecked(0);
    }
    return 0;
}

void CDRFileBrowserPage::OnToggleThumbnails()
{
    CDRFlatButton* button = m_pToolbar ? m_pToolbar->FindButton(IDC_BROWSER_THUMBNAILS) : nullptr;
    if (!button) return;
    // The selection is carried across: the view being shown takes the selected index of the view
    // being hidden.
    const bool thumbnails = !button->GetChecked();
    button->SetChecked(thumbnails ? 1 : 0);
    const int tab = m_tabStrip.GetCurSel();
    if (tab == 0) {
        if (thumbnails) {
            m_fileList.ShowWindow(SW_HIDE);
            m_grid.ShowWindow(SW_SHOW);
            m_splitter.SetPane(&m_grid, 1);
            m_grid.SelectIndex(m_fileList.GetInner()->GetSelectedRow());
        } else {
            m_grid.ShowWindow(SW_HIDE);
            m_fileList.ShowWindow(SW_SHOW);
            m_splitter.SetPane(&m_fileList, 1);
            m_fileList.GetInner()->SetSelectedRow(m_grid.GetSelectedIndex());
        }
    } else if (tab == 1 && m_pSearchList && m_pSearchGrid) {
        if (thumbnails) {
            m_pSearchList->ShowWindow(SW_HIDE);
            m_tabStrip.SetSecondTabWindow(m_pSearchGrid);
            m_pSearchGrid->ShowWindow(SW_SHOW);
            m_pSearchGrid->SelectIndex(m_pSearchList->GetInner()->GetSelectedRow());
        } else {
            m_pSearchGrid->ShowWindow(SW_HIDE);
            m_tabStrip.SetSecondTabWindow(m_pSearchList);
            m_pSearchList->ShowWindow(SW_SHOW);
            m_pSearchList->GetInner()->SetSelectedRow(m_pSearchGrid->GetSelectedIndex());
        }
    }
}

void CDRFileBrowserPage::OnUp()
{
    // Works only in the Files tab; selecting the parent item changes the tree's selection, and
    // OnTreeSelChanged then shows that folder.
    if (m_tabStrip.GetCurSel() != 0) return;
    HTREEITEM parent = m_tree.GetParentItem(m_tree.GetSelectedItem());
    if (parent) m_tree.Select(parent, TVGN_CARET);
}

void CDRFileBrowserPage::OnSelectAll()
{
    SetAllChecks(true);
}

void CDRFileBrowserPage::OnDeselectAll()
{
    SetAllChecks(false);
}

void CDRFileBrowserPage::SetAllChecks(bool checked)
{
    const int tab = m_tabStrip.GetCurSel();
    FileListModel* model = nullptr;
    if (tab == 0) model = m_pFolderModel;
    else if (tab == 1 && m_pSearchList) model = dynamic_cast<FileListModel*>(m_pSearchList->GetInner()->GetModel());
    // Nothing is done for an empty view or when there is no root.
    if (!model || model->GetRowCount() == 0 || !m_pRoot) return;
    CWaitCursor wait;
    const uint8_t state = checked ? kCheckAll : kCheckNone;
    if (tab == 0) {
        // In the Files tab the whole folder is marked through the first row's parent; in the
        // search tab each row is marked on its own.
        if (CFileNode* folder = model->GetNode(0)->GetParent()) m_pRoot->SetCheckState(folder, 0, state);
    } else {
        for (int row = 0; row < model->GetRowCount(); ++row) m_pRoot->SetCheckState(model->GetNode(row), 1, state);
    }
    // Folder marks are then brought in line with their contents and the statistics recounted,
    // before the repaint and the summary.
    UpdateFolderCheckStates(m_pRoot);
    m_pRoot->RecountStatistics();
    if (tab == 0) {
        m_fileList.GetInner()->Invalidate(FALSE);
        m_grid.Invalidate(FALSE);
        m_tree.Invalidate(FALSE);
    } else {
        if (m_pSearchList) m_pSearchList->GetInner()->Invalidate(FALSE);
        if (m_pSearchGrid) m_pSearchGrid->Invalidate(FALSE);
    }
    UpdateSelectionSummary();
}

// ---------------------------------------------------------------------------
// Leaving

BOOL CDRFileBrowserPage::CanLeavePage()
{
    // The page asks before leaving only when the folder view has rows, with No as the default
    // button.
    if (!m_pFolderModel || m_pFolderModel->GetRowCount() == 0) return TRUE;
    CString product;
    if (CDRConfig* config = GetConfig()) config->GetProductName(product);
    return MessageBox(ResText(kLeaveQuestion), product, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CDRFileBrowserPage::OnHome()
{
    if (!CanLeavePage()) return;
    // Home goes back to the first page, and only after the user agrees to leave.
    if (CDRRecModeController* controller = GetModeController()) controller->PopToFirstPage();
}

void CDRFileBrowserPage::OnBack()
{
    if (!CanLeavePage()) return;
    // Back pops this page only after the user agrees to leave.
    PopPage(GetModeController());
}

INT_PTR CDRFileBrowserPage::OnToolHitTest(CPoint point, TOOLINFOW* info) const
{
    // The base's tools are tried first; the legend is asked only when none is hit, so the legend's
    // icons get tooltips.
    const INT_PTR hit = CBasePage::OnToolHitTest(point, info);
    if (hit != -1 || !m_pLegend) return hit;
    return m_pLegend->OnToolHitTest(const_cast<CDRFileBrowserPage*>(this), point, info);
}

BOOL CDRFileBrowserPage::PreTranslateMessage(MSG* msg)
{
    // The legend sees each message first for its tooltips, and then the base handles it.
    if (m_pLegend) m_pLegend->FilterToolTipMessage(this, msg);
    return CBasePage::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------------------
// The product's page

IMPLEMENT_DYNAMIC(CPhotoFileBrowserPage, CDRFileBrowserPage)

BEGIN_MESSAGE_MAP(CPhotoFileBrowserPage, CDRFileBrowserPage)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

int CPhotoFileBrowserPage::OnCreate(LPCREATESTRUCTW cs)
{
    if (CDRFileBrowserPage::OnCreate(cs) == -1) return -1;
    // The product's page starts in thumbnail mode: the button is unchecked after creation, so one
    // toggle turns it on.
    OnToggleThumbnails();
    return 0;
}

void CPhotoFileBrowserPage::OnSize(UINT type, int cx, int cy)
{
    // The product's page keeps the base layout unchanged.
    CDRFileBrowserPage::OnSize(type, cx, cy);
}
