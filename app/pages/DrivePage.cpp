/*
 * Implements the drive selection page: enumerates disks and partition devices, shows them in a
 * list chosen by the current recovery mode, and sends the chosen row to the next step. Enumerate,
 * fill the model and create the list happen in that order. The page owns m_disks, m_devices,
 * m_pModel and m_pList, so the list must always be destroyed before the model and the devices it
 * shows. Next and row activation lead to OnPartitionPageNext, and scan results come back through
 * OnScanResult, which pushes a browser page onto the mode controller. The product's page adds a
 * language menu that rebuilds the whole page and a header held by value.
 */
#include "app/pages/DrivePage.h"

#include "app/DRConfig.h"
#include "app/ModeController.h"
#include "app/UiLanguage.h"
#include "app/pages/AdvanceSettingDlg.h"
#include "app/pages/FileBrowserPage.h"
#include "app/pages/LostPartitionPage.h"
#include "app/pages/PartitionPageNext.h"
#include "app/pages/RunningFullScanDlg.h"
#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/model/FsKinds.h"
#include "engine/model/ResString.h"
#include "engine/request/FoundPartitions.h"
#include "toolkit/common/DrawHelpers.h"
#include "ui/Fonts.h"
#include "ui/LocalizedText.h"
#include "ui/Shadows.h"
#include "ui/TextFormat.h"
#include "ui/controls/DRToolbar.h"
#include "ui/lists/DiskListCtrl.h"
#include "ui/lists/PartitionListModels.h"

namespace {

const UINT kSelectDrive = 286;
const UINT kNextDescription = 291;
const UINT kNoFilesFound = 106;
const UINT kColumnVolume = 281;
const UINT kColumnDevice = 282;
const UINT kColumnDrive = 283;
const UINT kColumnCapacity = 284;
const UINT kColumnInformation = 285;
const UINT kAdvancedSettings = 287;
const UINT kAdvancedSettingsTip = 288;
const UINT kRefresh = 289;
const UINT kRefreshTip = 290;
// The list's first rectangle, used until OnSize moves it and as TakeDownList's fallback.
const CRect kListRect(10, 80, 510, 280);

// Posted to the page itself to replace it after a language change.
const UINT WM_REBUILD_PAGE = WM_APP + 0x116;

const COLORREF kPageBackground = RGB(231, 235, 239);

void LayoutPage(CBasePage* page, CWnd* header, int cx, int cy)
{
    if (!page->m_hWnd) return;
    CRect help;
    // Help's rectangle from Layout is not used here.
    if (page->GetButtons()) page->GetButtons()->Layout(help, cx, cy);
    if (header && header->m_hWnd) {
        CRect r;
        header->GetWindowRect(&r);
        // Keeps the header's height and stretches it to the full client width.
        header->SetWindowPos(nullptr, 0, 0, cx, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// "OnScanResult: trees=.. files=.. bytes=.. first=.." at level 3, from the
// root's statistics.
void LogScanResult(CFileSystemNode* root)
{
    int trees = 0;
    // trees counts the top-level children of the root.
    for (CFileNode* c = root->GetFirstChild(); c; c = c->GetNextSibling()) ++trees;
    FileNodeStatistics statistics = {};
    root->GetStatistics(statistics);
    // Callers reach here only when the root has a first child, as HasFoundFiles checks.
    const IFileProperties* first = root->GetFirstChild()->GetProperties();
    // The Windows printf of wide log lines: %s is wide, %I64u 64 bits.
    LogLevel3W(L"OnScanResult: trees=%d files=%u bytes=%I64u first=%s", trees, statistics.files,
               static_cast<unsigned long long>(statistics.totalSize),
               first && first->GetName() ? first->GetName() : L"");
}

}  // namespace

// ---------------------------------------------------------------------------
// The framework's drive page

IMPLEMENT_DYNAMIC(CDRPartiRecPage, CBasePage)

BEGIN_MESSAGE_MAP(CDRPartiRecPage, CBasePage)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_COMMAND(IDC_WIZARD_HOME, &CDRPartiRecPage::OnHome)
    ON_COMMAND(IDC_WIZARD_BACK, &CDRPartiRecPage::OnBack)
    ON_COMMAND(IDC_WIZARD_NEXT, &CDRPartiRecPage::OnNext)
    ON_COMMAND(IDC_REFRESH_DEVICES, &CDRPartiRecPage::OnRefresh)
    ON_COMMAND(IDC_ADVANCED_SETTINGS, &CDRPartiRecPage::OnAdvancedSettings)
    ON_MESSAGE(WM_LIST_ROW_ACTIVATED, &CDRPartiRecPage::OnRowActivated)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDRPartiRecPage::CDRPartiRecPage(CWizardBtnGroup* buttons)
    : CBasePage(buttons), m_pList(nullptr), m_pModel(nullptr), m_pHeader(new CDlgHeader), m_pToolbar(new CDRToolbar),
      m_nRunningRequests(0)
{
}

CDRPartiRecPage::~CDRPartiRecPage()
{
    // Any OnDestroy cleanup has already nulled the pointers and emptied the vectors, so the calls
    // below then do nothing twice.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    DestroyListAndModel();
    ClearDeviceLists();
    delete m_pToolbar;
    m_pToolbar = nullptr;
    delete m_pHeader;
    m_pHeader = nullptr;
}

void CDRPartiRecPage::OnDestroy()
{
    // The list goes before the model and the devices it shows.
    DestroyListAndModel();
    ClearDeviceLists();
    CWnd::OnDestroy();
}

void CDRPartiRecPage::DestroyListAndModel()
{
    // The shown model is read before the list is deleted. In mode 3 it is the separate file-type
    // model, not m_pModel, so the check deletes each model exactly once.
    IListModel* shown = m_pList ? m_pList->GetInner()->GetModel() : nullptr;
    delete m_pList;
    m_pList = nullptr;
    if (shown != m_pModel) delete shown;
    delete m_pModel;
    m_pModel = nullptr;
}

void CDRPartiRecPage::Reenumerate()
{
    // Frees the previous enumeration first. Devices are then derived from the freshly listed
    // disks, so disks must be enumerated before devices.
    ClearDeviceLists();
    EnumeratePhysicalDisks(m_disks);
    EnumerateStorageDevices(m_disks, m_devices);
}

void CDRPartiRecPage::ClearDeviceLists()
{
    // Partition entries are freed before the disks they were found on.
    for (PartitionListEntry& e : m_devices) delete e.device;
    m_devices.clear();
    for (IStorageDev* disk : m_disks) delete disk;
    m_disks.clear();
}

FileTypeRecvListModel* CDRPartiRecPage::BuildFileTypeRecvModel()
{
    Reenumerate();
    return new FileTypeRecvListModel(m_disks, m_devices);
}

void CDRPartiRecPage::BuildPartitionModel(BOOL skipUnknown)
{
    Reenumerate();
    delete m_pModel;
    auto* model = new CDRPartiListModel;
    m_pModel = model;
    for (const PartitionListEntry& e : m_devices) {
        if (skipUnknown && e.fsKind == kFsKindUnknown) continue;
        // Bytes assume 512-byte sectors: for example, 2,000,000 sectors give 1,024,000,000 bytes.
        const uint64_t size = e.device ? e.device->GetSectorCount() * 512 : 0;
        // Bounded by the array, so a description that fills it without a terminator still gets a
        // length.
        const size_t n = strnlen(e.description, sizeof e.description);
        model->AddPartitionRow(FormatPartitionCaption(e), size, CString(e.description, static_cast<int>(n)),
                               e.isFloppy || e.isUsb ? 1 : 0, e);
    }
}

CString CDRPartiRecPage::JoinDiskPartitionCaptions(IStorageDev* disk)
{
    CString text;
    for (const PartitionListEntry& e : m_devices)
        if (FindExtentOnDisk(e, disk)) text += FormatPartitionCaption(e) + L"; ";
    // Drops the trailing "; ": for example, "C:; D:; " becomes "C:; D:".
    if (text.GetLength() >= 3) text = text.Left(text.GetLength() - 2);
    return text;
}

void CDRPartiRecPage::BuildDiskModel()
{
    Reenumerate();
    delete m_pModel;
    auto* model = new CDRPartiListModel;
    m_pModel = model;
    for (IStorageDev* disk : m_disks) {
        auto* d = dynamic_cast<CDiskDev*>(disk);
        DiskDescription description;
        memset(&description, 0, sizeof description);
        // A device that is not a CDiskDev keeps the zeroed description, so busType 0 gives row
        // kind 3.
        if (d) d->QueryDescription(&description);
        model->AddDiskRow(FormatDiskModelCaption(d), disk->GetSectorCount() * 512, JoinDiskPartitionCaptions(disk),
                          description.busType == 7 ? 1 : 3, disk);
    }
}

IListModel* CDRPartiRecPage::BuildModelOfMode()
{
    CDRRecModeController* controller = GetModeController();
    // With no controller, the digital-media mode is used. Modes 0 to 2 fill m_pModel and return
    // null; mode 3 returns its own model; any other mode builds nothing.
    switch (controller ? controller->GetMode() : CDRRecModeController::ModeDigitalMedia) {
        case 0: BuildPartitionModel(TRUE); return nullptr;
        case 1: BuildPartitionModel(FALSE); return nullptr;
        case 2: BuildDiskModel(); return nullptr;
        case 3: return BuildFileTypeRecvModel();
        default: return nullptr;
    }
}

void CDRPartiRecPage::CreateDiskList(IListModel* model, CWnd* page, const CRect& rect)
{
    m_pList = new CDiskListCtrl;
    // On failure, m_pList stays allocated and is deleted by DestroyListAndModel later.
    if (!m_pList->Create(page, rect, model ? model : m_pModel, L"DiskTypeIcon.png")) return;
    CDiskListCtrlInner* inner = m_pList->GetInner();
    inner->m_nRowHeight = 48;
    inner->UpdateScrollBars(inner->GetContentHeight(), -1);
    CDRRecModeController* controller = GetModeController();
    const int mode = controller ? controller->GetMode() : CDRRecModeController::ModeDigitalMedia;
    UINT first = kColumnDrive;
    // The first column's caption follows the mode: volume for 0 and 1, device for 2, and drive
    // otherwise. Mode 3 also groups the rows.
    if (mode == 0 || mode == 1) first = kColumnVolume;
    else if (mode == 2) first = kColumnDevice;
    if (mode == 3) inner->m_nGroupMode = 1;
    inner->AddColumn(ResText(first), kColumnText, 260, nullptr);
    inner->AddColumn(ResText(kColumnCapacity), kColumnByteSize, 100, nullptr);
    inner->AddColumn(ResText(kColumnInformation), kColumnText, 300, nullptr);
    if (ListColumn* info = inner->GetColumn(2)) info->wrap = 1;
    m_pList->SetOwner(page);
    if (CColHeadBtn* button = inner->m_header.FindButtonByColumn(0)) button->m_nMinWidth = 60;
}

void CDRPartiRecPage::CreateToolbarButtons()
{
    // The toolbar sits just below the header at HeaderHeight. Its buttons are added only if it was
    // created.
    if (m_pToolbar->Create(0, HeaderHeight, this)) {
        m_pToolbar->AddButton(ResText(kAdvancedSettings), IDC_ADVANCED_SETTINGS, IDC_ADVANCED_SETTINGS,
                              ResText(kAdvancedSettingsTip));
        m_pToolbar->AddButton(ResText(kRefresh), IDC_REFRESH_DEVICES, IDC_REFRESH_DEVICES, ResText(kRefreshTip));
    }
}

void CDRPartiRecPage::CreateToolbarAndList()
{
    CreateToolbarButtons();
    IListModel* model = BuildModelOfMode();
    CreateDiskList(model, this, kListRect);
}

void CDRPartiRecPage::LayoutList(int cx, int cy)
{
    // For an 800 x 600 client area, the list is 788 wide and 450 tall, starting 100 pixels down.
    if (m_pList && m_pList->m_hWnd) m_pList->MoveWindow(6, 100, cx - 12, cy - 150, TRUE);
    if (m_pToolbar && m_pToolbar->m_hWnd) {
        CRect r;
        m_pToolbar->GetWindowRect(&r);
        m_pToolbar->SetWindowPos(nullptr, 0, 0, cx, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

CRect CDRPartiRecPage::TakeDownList()
{
    // Keeps the list's current place in client coordinates, so the rebuilt list appears where the
    // old one was.
    CRect rect = kListRect;
    if (m_pList && m_pList->m_hWnd) {
        m_pList->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    // The list goes before the model and the devices it shows.
    DestroyListAndModel();
    ClearDeviceLists();
    return rect;
}

void CDRPartiRecPage::OnRefresh()
{
    const CRect rect = TakeDownList();
    // The list is rebuilt from a new enumeration, so disks added or removed since the last one
    // show up.
    CreateDiskList(BuildModelOfMode(), this, rect);
}

void CDRPartiRecPage::OnAdvancedSettings()
{
    CAdvanceSettingMasterDlg dialog;
    dialog.DoModal();
}

void CDRPartiRecPage::OnNext()
{
    OnPartitionPageNext(this);
}

LRESULT CDRPartiRecPage::OnRowActivated(WPARAM wParam, LPARAM lParam)
{
    // Only activation kind 1 counts. lParam is the row index, selected before taking the same path
    // as Next.
    if (wParam != 1 || !m_pList) return 0;
    m_pList->GetInner()->SetSelectedRow(static_cast<int>(lParam));
    OnPartitionPageNext(this);
    return 0;
}

void CDRPartiRecPage::OnScanResult(CFileSystemNode* root, IStorageDev* device, PartitionListEntry* entry)
{
    if (HasFoundFiles(root)) ShowBrowserPage(new CDRFileBrowserPage(nullptr, root, device, entry, &m_devices));
}

bool CDRPartiRecPage::HasFoundFiles(CFileSystemNode* root)
{
    if (!root) return false;
    if (root->GetFirstChild()) {
        LogScanResult(root);
        return true;
    }
    // An empty root is freed here, so callers must not use it after a false result.
    FreeFileTree(root);
    MessageBox(ResText(kNoFilesFound), nullptr, MB_OK | MB_ICONINFORMATION);
    return false;
}

void CDRPartiRecPage::ShowBrowserPage(CDRFileBrowserPage* browser)
{
    // The browser page owns the root: deleting it frees the tree.
    CDRRecModeController* controller = GetModeController();
    if (!controller ||
        !browser->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(10, 10, 200, 200), AfxGetMainWnd(), 0)) {
        delete browser;
        return;
    }
    PushPage(browser, controller);
}

BOOL CDRPartiRecPage::CanLeavePage()
{
    // The page refuses to be left while a request is running.
    return IsRequestRunning() ? FALSE : CBasePage::CanLeavePage();
}

void CDRPartiRecPage::SearchLostPartitions(IStorageDev* disk)
{
    if (!disk) return;
    std::vector<FoundPartitionRecord*> found;
    {
        // The search set is scoped so it is destroyed before any page or dialog is shown.
        LostPartitionSearchSet set;
        FindLostPartitions(disk, set, found);
    }
    CWnd* main = AfxGetMainWnd();
    if (!found.empty()) {
        CDRRecModeController* controller = GetModeController();
        CRect rect(0, 0, 10, 10);
        if (main && main->m_hWnd) main->GetClientRect(&rect);
        // The page owns the records from here on, also when it fails.
        auto* page = new CDRLostPartitionPage(&m_devices);
        if (!controller || !page->CreateWithResults(found, rect, main, disk)) {
            delete page;
            return;
        }
        PushPage(page, controller);
        return;
    }
    CRunningFullScanDlg preparing(main);
    // Cancelling the preparation dialog ends the search without a full scan.
    if (preparing.DoModal() == IDCANCEL) return;
    if (CDRConfig* config = GetConfig()) config->RunFullScanFlow(disk, nullptr, &m_devices, GetParent());
}

void CDRPartiRecPage::GetHeaderTexts(CString& title, CString& subtitle, CString& icon)
{
    if (CDRRecModeController* controller = GetModeController()) {
        controller->GetModeTitle(title, CDRRecModeController::ModeCurrent);
        controller->GetModeIcon(icon);
    }
    // The title and icon need the controller, but the subtitle is always string 286.
    subtitle = CString(LoadResString(kSelectDrive).c_str());
}

int CDRPartiRecPage::OnCreate(LPCREATESTRUCTW cs)
{
    // Calls CWnd::OnCreate rather than CBasePage::OnCreate, and creates the group itself, so the
    // buttons are created only once.
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_pBtnGroup->Create(this, nullptr);
    m_font.Attach(CreateFontByHeight(11, L"Tahoma", FW_NORMAL));
    CString title, subtitle, icon;
    GetHeaderTexts(title, subtitle, icon);
    m_pHeader->Create(HeaderHeight, this, title, subtitle, icon);
    CreateToolbarAndList();
    m_pBtnGroup->Next().SetTooltip(CString(LoadResString(kNextDescription).c_str()));
    return 0;
}

void CDRPartiRecPage::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    LayoutPage(this, m_pHeader, cx, cy);
    LayoutList(cx, cy);
}

BOOL CDRPartiRecPage::OnEraseBkgnd(CDC*)
{
    // Skips erasing, because OnPaint fills the whole client area.
    return TRUE;
}

void CDRPartiRecPage::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, kPageBackground);
    int top = 0;
    if (m_pHeader && m_pHeader->m_hWnd) {
        CRect header;
        m_pHeader->GetWindowRect(&header);
        top = header.Height();
    }
    // A 40-pixel gradient band starts right below the header, or at the top when there is no
    // header window.
    GetDrawHelpers()->GradientFill(&dc, CRect(client.left, top, client.right, top + 40), RGB(248, 249, 250),
                                   RGB(229, 233, 238), FALSE);
    DrawBandShadow(&dc, client.left, client.right, top + 40);
    if (m_pList && m_pList->m_hWnd) DrawChildShadowFrame(m_pList, &dc);
}

void CDRPartiRecPage::OnHome()
{
    if (CDRRecModeController* controller = GetModeController()) controller->PopToFirstPage();
}

void CDRPartiRecPage::OnBack()
{
    PopPage(GetModeController());
}

// ---------------------------------------------------------------------------
// The product's drive page

IMPLEMENT_DYNAMIC(CPhotoPartiPage, CDRPartiRecPage)

BEGIN_MESSAGE_MAP(CPhotoPartiPage, CDRPartiRecPage)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_COMMAND(IDC_LANGUAGE_LABEL, &CPhotoPartiPage::OnLanguageMenu)
    ON_COMMAND(IDC_ADVANCED_SETTINGS, &CPhotoPartiPage::OnAdvancedSettings)
    ON_MESSAGE(WM_REBUILD_PAGE, &CPhotoPartiPage::OnRebuildPage)
END_MESSAGE_MAP()

CPhotoPartiPage::CPhotoPartiPage(CWizardBtnGroup* buttons) : CDRPartiRecPage(buttons) {}

void CPhotoPartiPage::OnAdvancedSettings()
{
    CPhotoAdvanceSetDlg dialog;
    dialog.DoModal();
}

int CPhotoPartiPage::OnCreate(LPCREATESTRUCTW cs)
{
    // Builds the page like the base OnCreate, but uses the m_titleHead member instead of m_pHeader
    // and disables Back.
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_pBtnGroup->Create(this, nullptr);
    m_font.Attach(CreateFontByHeight(11, L"Tahoma", FW_NORMAL));
    CString title, subtitle, icon;
    GetHeaderTexts(title, subtitle, icon);
    m_titleHead.Create(HeaderHeight, this, title, subtitle, icon);
    CreateToolbarAndList();
    m_pBtnGroup->Next().SetTooltip(CString(LoadResString(kNextDescription).c_str()));
    m_pBtnGroup->Back().EnableWindow(FALSE);
    return 0;
}

void CPhotoPartiPage::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    LayoutPage(this, &m_titleHead, cx, cy);
    LayoutList(cx, cy);
}

void CPhotoPartiPage::OnLanguageMenu()
{
    const MSG* msg = GetCurrentMessage();
    // lParam of the command message is the sending control's window, which anchors the menu.
    // Without one, anchor is null.
    CWnd* anchor = msg && msg->lParam ? CWnd::FromHandle(reinterpret_cast<HWND>(msg->lParam)) : nullptr;
    // 1 posts a rebuild, 0 reports that setting the locale failed, and any other result does
    // nothing.
    switch (ShowLanguageMenu(anchor, this)) {
        case 1:
            // The title head and its label are still inside their handlers of
            // this command: the page is replaced once they have returned.
            PostMessage(WM_REBUILD_PAGE);
            break;
        case 0: {
            CString caption;
            if (CDRConfig* config = GetConfig()) config->GetProductName(caption);
            ::MessageBoxW(m_hWnd, L"Set locale failed.", caption, MB_OK);
            break;
        }
        default: break;
    }
}

LRESULT CPhotoPartiPage::OnRebuildPage(WPARAM, LPARAM)
{
    CDRRecModeController* controller = GetModeController();
    // Only the page on top can replace itself.
    if (!controller || controller->GetTopPage() != this) return 0;
    // The new page gets its own product button group, and its captions are loaded in the newly set
    // language.
    auto* page = new CPhotoPartiPage(new CPhotoWizardBtns);
    if (!page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), GetParent(), 0)) {
        // If creation fails, the current page stays in place.
        delete page;
        return 0;
    }
    // This page is destroyed and deleted: nothing of it is touched after.
    ReplaceTopPage(page, controller);
    return 0;
}

void CPhotoPartiPage::OnScanResult(CFileSystemNode* root, IStorageDev* device, PartitionListEntry* entry)
{
    // Unlike the base, the browser page created here is the product's, with its own button group.
    if (HasFoundFiles(root))
        ShowBrowserPage(new CPhotoFileBrowserPage(new CPhotoWizardBtns, root, device, entry, &m_devices));
}
