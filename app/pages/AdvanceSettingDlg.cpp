/*
 * Edits the carving options and the set of searched file types. The master dialog copies the
 * process-wide SearchSettings into its members and hands them to the page before creating it
 * inside the tab control. The page then builds its check-box tree and checks the types listed in
 * the settings' id vector. SetupControls runs after creation, and Default calls RestoreDefaults.
 * OK reads the page back through ReadBack and stores the result; Cancel stores nothing. The page's
 * data members are public, so the master sets them directly, and IsInitialised tells it whether
 * the page's window was ever built.
 */
#include "app/pages/AdvanceSettingDlg.h"

#include <shellapi.h>

#include <cwchar>

#include "engine/model/FileTypeCatalog.h"
#include "engine/model/SearchSettings.h"
#include "toolkit/resources/ResourceManager.h"
#include "ui/LocalizedText.h"

namespace {

// Caption string ids passed to ResText; the tab caption and the six group captions of the type
// tree.
enum : UINT {
    kTabRaw = 183,  // "RAW"
    kGroupGraphics = 173,
    kGroupDocuments = 174,
    kGroupArchives = 175,
    kGroupMultimedia = 176,
    kGroupEmail = 177,
    kGroupDatabases = 178,
};

// State-image indexes of the check tree's items; they are passed to INDEXTOSTATEIMAGEMASK, and
// kPartlyChecked marks a group with only some of its children checked.
enum : int { kUnchecked = 1, kChecked = 2, kPartlyChecked = 3 };

// The system's small icon of a file name (the file need not exist).
int SmallIconOf(LPCWSTR name)
{
    // SHGFI_USEFILEATTRIBUTES makes the shell go by the name and FILE_ATTRIBUTE_NORMAL alone, so a
    // sample name such as "file.bmp" needs no file on disk; on failure the index is 0.
    SHFILEINFOW info = {};
    if (!::SHGetFileInfoW(name, FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                          SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON))
        return 0;
    return info.iIcon;
}

// The size as plain decimal digits, e.g. 50000000, with no separators, so that wcstol in
// OnMaxSizeChanged reads it back unchanged.
CString SizeText(uint64_t size)
{
    CString text;
    text.Format(L"%I64d", static_cast<long long>(size));
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// The page of the carving options

BEGIN_MESSAGE_MAP(CAdvanceSettingRAWPage, CDialog)
    ON_BN_CLICKED(IDC_SETTING_RECOVER_RAW, &CAdvanceSettingRAWPage::OnRecoverRawClicked)
    ON_BN_CLICKED(IDC_SETTING_RAW_ONLY, &CAdvanceSettingRAWPage::OnRawOnlyClicked)
    ON_EN_CHANGE(IDC_SETTING_MAX_SIZE, &CAdvanceSettingRAWPage::OnMaxSizeChanged)
    ON_NOTIFY(kStateTreeCheckClicked, IDC_SETTING_TYPE_TREE, &CAdvanceSettingRAWPage::OnTreeCheck)
END_MESSAGE_MAP()

CAdvanceSettingRAWPage::CAdvanceSettingRAWPage()
    : m_recoverRaw(1),
      m_rawOnly(0),
      m_rawOnlyAllowed(1),
      m_treeAllowed(1),
      m_maxFileSize(0),
      m_selectedTypes(nullptr),
      m_initialised(0)
{
    // The tree is put in non-file-node mode before the window exists.
    m_tree.SetFileNodeMode(FALSE);
}

CAdvanceSettingRAWPage::~CAdvanceSettingRAWPage() = default;

void CAdvanceSettingRAWPage::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SETTING_RECOVER_RAW, m_recoverRawBox);
    DDX_Control(dx, IDC_SETTING_RAW_ONLY, m_rawOnlyBox);
    DDX_Control(dx, IDC_SETTING_MAX_SIZE, m_sizeEdit);
    DDX_Control(dx, IDC_SETTING_TYPE_TREE, m_tree);
    DDX_Check(dx, IDC_SETTING_RECOVER_RAW, m_recoverRaw);
    DDX_Check(dx, IDC_SETTING_RAW_ONLY, m_rawOnly);
    DDX_Text(dx, IDC_SETTING_MAX_SIZE, m_sizeText);
}

BOOL CAdvanceSettingRAWPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    LOGFONTW lf = {};
    if (HFONT font = reinterpret_cast<HFONT>(m_recoverRawBox.SendMessage(WM_GETFONT)))
        ::GetObjectW(font, sizeof lf, &lf);
    else
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    if (m_boldFont.CreateFontIndirect(&lf)) {
        m_recoverRawBox.SetFont(&m_boldFont);
        m_rawOnlyBox.SetFont(&m_boldFont);
    }
    // Set before UpdateData, so that OnDefault and OnOK treat the page as live from here on.
    m_initialised = 1;
    UpdateData(FALSE);

    // The handle SHGetFileInfoW returns for SHGFI_SYSICONINDEX is the system's small image list;
    // giving it to the tree lets the indices from SmallIconOf be used directly as item images.
    SHFILEINFOW info = {};
    auto icons = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoW(L"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    if (icons) m_tree.SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(icons));
    m_tree.ModifyStyle(0, TVS_NOHSCROLL);
    FillTypeTree();

    // Each stored id is looked up in every group. A matching item is checked, and the group state
    // is recomputed only where a match was found. Ids missing from the tree are ignored, and a
    // duplicate id just checks the same item again.
    if (m_selectedTypes) {
        for (int32_t id : *m_selectedTypes)
            for (HTREEITEM group = m_tree.GetRootItem(); group; group = m_tree.GetNextSiblingItem(group)) {
                bool found = false;
                for (HTREEITEM item = m_tree.GetChildItem(group); item; item = m_tree.GetNextSiblingItem(item))
                    if (static_cast<int32_t>(m_tree.GetItemData(item)) == id) {
                        SetItemCheck(item, kChecked);
                        found = true;
                    }
                if (found) UpdateGroupState(group);
            }
    }
    // The tree can be used only while carving is on and the page allows the tree.
    m_tree.EnableWindow(m_recoverRaw && m_treeAllowed);
    return TRUE;
}

void CAdvanceSettingRAWPage::FillGroup(UINT textId, LPCWSTR sampleName, int list)
{
    // The group item takes the icon of the sample name; each type item takes the icon the system
    // gives "File." plus the type's short name.
    const int icon = SmallIconOf(sampleName);
    HTREEITEM group = m_tree.InsertCheckItem(ResText(textId), &m_tree, icon, icon, TVI_ROOT);
    if (!group) return;
    // Group items carry 0 and type items carry their catalogue id; ReadBack walks only the
    // children, so group data is never read back as an id.
    m_tree.SetItemData(group, 0);
    for (const FileTypeInfo& type : FileTypeCatalog::GetList(list)) {
        const std::wstring sample = L"File." + type.shortName;
        const int typeIcon = SmallIconOf(sample.c_str());
        HTREEITEM item = m_tree.InsertCheckItem(type.description.c_str(), &m_tree, typeIcon, typeIcon, group);
        if (item) m_tree.SetItemData(item, static_cast<DWORD_PTR>(type.id));
    }
}

void CAdvanceSettingRAWPage::FillTypeTree()
{
    FillGroup(kGroupGraphics, L"file.bmp", kImageTypes);
    FillGroup(kGroupDocuments, L"file.doc", kDocumentTypes);
    FillGroup(kGroupArchives, L"file.cab", kArchiveTypes);
    FillGroup(kGroupMultimedia, L"file.wav", kAudioVideoTypes);
    FillGroup(kGroupEmail, L"file.pst", kMailTypes);
    FillGroup(kGroupDatabases, L"file.mdb", kDatabaseTypes);
}

// Called through the virtual FillTypeTree from OnInitDialog, so this page lists only the Graphics
// and Multimedia groups.
void CPhotoRAWSetPage::FillTypeTree()
{
    FillGroup(kGroupGraphics, L"file.bmp", kImageTypes);
    FillGroup(kGroupMultimedia, L"file.wav", kAudioVideoTypes);
}

void CAdvanceSettingRAWPage::SetItemCheck(HTREEITEM item, int image)
{
    m_tree.SetItemState(item, INDEXTOSTATEIMAGEMASK(image), TVIS_STATEIMAGEMASK);
}

// For example, with 3 children of which 2 are checked the group gets kPartlyChecked; with 0
// checked it gets kUnchecked, which is also what an empty group gets.
void CAdvanceSettingRAWPage::UpdateGroupState(HTREEITEM group)
{
    int children = 0;
    int checked = 0;
    for (HTREEITEM item = m_tree.GetChildItem(group); item; item = m_tree.GetNextSiblingItem(item)) {
        ++children;
        if (m_tree.GetCheckImage(item) == kChecked) ++checked;
    }
    SetItemCheck(group, checked == 0 ? kUnchecked : checked == children ? kChecked : kPartlyChecked);
}

// Called by the master after the page exists; m_rawOnlyAllowed is assigned only after
// CreateIndirect, so it is applied here and not in OnInitDialog.
void CAdvanceSettingRAWPage::SetupControls()
{
    m_recoverRawBox.SetCheck(m_recoverRaw);
    m_rawOnlyBox.EnableWindow(m_recoverRaw != 0);
    m_sizeEdit.EnableWindow(m_recoverRaw != 0);
    m_rawOnlyBox.SetCheck(m_rawOnly);
    m_sizeText = SizeText(m_maxFileSize);
    if (!m_rawOnlyAllowed) m_rawOnlyBox.EnableWindow(FALSE);
    UpdateData(FALSE);
}

void CAdvanceSettingRAWPage::OnRecoverRawClicked()
{
    // Pulls the boxes into the members first. Turning carving off clears "raw only", and
    // UpdateData(FALSE) then shows that cleared box.
    UpdateData(TRUE);
    if (m_rawOnlyAllowed) {
        m_rawOnlyBox.EnableWindow(m_recoverRaw != 0);
        if (!m_recoverRaw) m_rawOnly = 0;
    } else {
        m_rawOnly = 0;
        m_rawOnlyBox.EnableWindow(FALSE);
    }
    m_sizeEdit.EnableWindow(m_recoverRaw != 0);
    m_tree.EnableWindow(m_recoverRaw && m_treeAllowed);
    UpdateData(FALSE);
}

void CAdvanceSettingRAWPage::OnRawOnlyClicked() { UpdateData(TRUE); }

void CAdvanceSettingRAWPage::OnMaxSizeChanged()
{
    // UpdateData(FALSE) below sends EN_CHANGE again; on that second pass the text already matches
    // and the early return ends the loop.
    UpdateData(TRUE);
    // Leading digits only, saturating at the largest 32-bit number.
    long value = wcstol(m_sizeText, nullptr, 10);
    // For example "12a" reads as 12 and the field is rewritten to "12", "-5" becomes "0", and an
    // empty field becomes "0".
    if (value < 0) value = 0;
    if (value > 2147483647L) value = 2147483647L;
    m_maxFileSize = static_cast<uint64_t>(value);
    const CString text = SizeText(m_maxFileSize);
    if (text == m_sizeText) return;
    m_sizeText = text;
    UpdateData(FALSE);
    // Setting the text puts the caret in front; typing goes on at the end.
    const int length = m_sizeText.GetLength();
    m_sizeEdit.SetSel(length, length);
}

void CAdvanceSettingRAWPage::OnTreeCheck(NMHDR* hdr, LRESULT* result)
{
    auto* notify = reinterpret_cast<StateTreeCheckNotify*>(hdr);
    // The tree's notification is answered here: the page toggles the state itself.
    notify->notHandled = 0;
    *result = 0;
    HTREEITEM item = notify->item;
    const int current = m_tree.GetCheckImage(item);
    // An unchecked or partly checked item becomes checked; a checked one becomes unchecked. For
    // instance, clicking a half-checked group checks all its types.
    const int next = (current == kUnchecked || current == kPartlyChecked) ? kChecked : kUnchecked;
    SetItemCheck(item, next);
    // Only direct children follow the item, which is enough for the tree's two levels; afterwards
    // the parent, if any, is recomputed from its children.
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
        SetItemCheck(child, next);
    if (HTREEITEM parent = m_tree.GetParentItem(item)) UpdateGroupState(parent);
}

void CAdvanceSettingRAWPage::RestoreDefaults()
{
    m_sizeText = SizeText(kDefaultMaxFileSize);
    m_sizeEdit.EnableWindow(TRUE);
    m_maxFileSize = kDefaultMaxFileSize;
    // This pushes the default size text; the two check boxes are then set directly, so they end up
    // checked and unchecked whatever UpdateData wrote.
    UpdateData(FALSE);
    if (m_rawOnlyAllowed) m_rawOnlyBox.EnableWindow(TRUE);
    m_recoverRawBox.SetCheck(BST_CHECKED);
    m_rawOnlyBox.SetCheck(BST_UNCHECKED);
    m_recoverRaw = 1;
    m_rawOnly = 0;
    m_tree.EnableWindow(m_treeAllowed != 0);
    // Types are rechecked only when a selection vector was given and the tree is allowed.
    if (m_selectedTypes && m_treeAllowed)
        for (HTREEITEM group = m_tree.GetRootItem(); group; group = m_tree.GetNextSiblingItem(group)) {
            SetItemCheck(group, kChecked);
            for (HTREEITEM item = m_tree.GetChildItem(group); item; item = m_tree.GetNextSiblingItem(item))
                SetItemCheck(item, kChecked);
        }
}

void CAdvanceSettingRAWPage::ReadBack(int32_t& recoverRaw, int32_t& rawOnly, uint64_t& maxFileSize,
                                      std::vector<int32_t>& ids)
{
    recoverRaw = m_recoverRaw;
    rawOnly = m_rawOnly;
    maxFileSize = m_maxFileSize;
    ids.clear();
    // Only type items under each group are collected, in tree order; the ids replace the stored
    // selection in OnOK.
    for (HTREEITEM group = m_tree.GetRootItem(); group; group = m_tree.GetNextSiblingItem(group))
        for (HTREEITEM item = m_tree.GetChildItem(group); item; item = m_tree.GetNextSiblingItem(item))
            if (m_tree.GetCheckImage(item) == kChecked) ids.push_back(static_cast<int32_t>(m_tree.GetItemData(item)));
}

// ---------------------------------------------------------------------------
// The dialog

BEGIN_MESSAGE_MAP(CAdvanceSettingMasterDlg, CDialog)
    ON_COMMAND(IDC_SETTING_DEFAULT, &CAdvanceSettingMasterDlg::OnDefault)
END_MESSAGE_MAP()

CAdvanceSettingMasterDlg::CAdvanceSettingMasterDlg(CAdvanceSettingRAWPage* page)
    : m_page(page ? page : new CAdvanceSettingRAWPage()),
      m_recoverRaw(1),
      m_rawOnly(0),
      m_maxFileSize(0),
      m_selectedTypes(nullptr),
      m_rawOnlyAllowed(1)
{
    // The template comes from the toolkit's resource manager and not from the module's resources;
    // the dialog has no parent.
    InitModalIndirect(GetResourceManager()->LoadDialogTemplate(IDD_ADVANCE_SETTING), nullptr);
}

CAdvanceSettingMasterDlg::~CAdvanceSettingMasterDlg()
{
    // The page is owned by the dialog: its window, if still alive, is destroyed before the object
    // is deleted.
    if (m_page && m_page->GetSafeHwnd()) m_page->DestroyWindow();
    delete m_page;
}

void CAdvanceSettingMasterDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SETTING_DEFAULT, m_defaultButton);
    DDX_Control(dx, IDOK, m_okButton);
    DDX_Control(dx, IDCANCEL, m_cancelButton);
    DDX_Control(dx, IDC_SETTING_TABS, m_tabs);
}

BOOL CAdvanceSettingMasterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetWindowRect(&m_savedRect);
    SearchSettings& settings = GetSearchSettings();
    m_recoverRaw = settings.recoverRawFiles;
    m_rawOnly = settings.rawFilesOnly;
    m_maxFileSize = settings.maxFileSize;
    // The page's initial checks are read through this pointer, and OnOK later writes the new
    // selection through it into the settings themselves.
    m_selectedTypes = &settings.selectedTypeIds;

    m_page->m_recoverRaw = m_recoverRaw;
    m_page->m_rawOnly = m_rawOnly;
    m_page->m_maxFileSize = m_maxFileSize;
    m_page->m_selectedTypes = m_selectedTypes;
    // The page is a child of the tab control. If creation fails, no tab is added and IsInitialised
    // stays false, so OnOK writes back the values just read and Default does nothing.
    if (m_page->CreateIndirect(GetResourceManager()->LoadDialogTemplate(IDD_ADVANCE_SETTING_RAW), &m_tabs)) {
        m_page->m_rawOnlyAllowed = m_rawOnlyAllowed;
        m_page->SetupControls();
        m_tabs.AddControl(ResText(kTabRaw), m_page);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CAdvanceSettingMasterDlg::OnDefault()
{
    // Default is ignored until the page's OnInitDialog has run.
    if (m_page->IsInitialised()) m_page->RestoreDefaults();
}

void CAdvanceSettingMasterDlg::OnOK()
{
    SearchSettings& settings = GetSearchSettings();
    if (m_page->IsInitialised()) {
        std::vector<int32_t> ids;
        m_page->ReadBack(m_recoverRaw, m_rawOnly, m_maxFileSize, ids);
        // The whole stored vector is replaced, so types left unchecked drop out of the selection.
        if (m_selectedTypes) *m_selectedTypes = ids;
    }
    settings.recoverRawFiles = m_recoverRaw;
    settings.rawFilesOnly = m_rawOnly;
    settings.maxFileSize = m_maxFileSize;
    CDialog::OnOK();
}
