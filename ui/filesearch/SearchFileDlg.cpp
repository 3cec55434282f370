/*
 * Builds the search dialog from child pages stacked vertically: the basic page (name, auto-select,
 * location), check pages that show or hide the type, date, size and other-parameter pages, and a
 * search page. CSearchFileDlg creates all pages in OnInitDialog. ApplyLayout stacks the pages in
 * state 1, hides those in state 2 and fits the dialog's height to them; OnTogglePage flips a
 * page's state. OnSearch gathers a SearchCriteria from the basic page and from each page whose
 * check box is set, runs SearchFileTree with a SearchMatcher into the result holder, and ends with
 * IDOK only when something was found.
 */
#include "ui/filesearch/SearchFileDlg.h"

#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/model/ResString.h"
#include "toolkit/resources/ResourceManager.h"
#include "ui/LocalizedText.h"
#include "ui/filesearch/ExtensionTypeMap.h"
#include "ui/filesearch/FindFileDlg.h"

#include <shellapi.h>

namespace {

CString NodeName(const CFileNode* node)
{
    const IFileProperties* p = node ? node->GetProperties() : nullptr;
    // A null node, null properties or a null name text all give an empty name.
    if (!p || !p->GetName()) return CString();
    // Exactly GetNameLength characters are copied, so the name text needs no terminator.
    return CString(p->GetName(), static_cast<int>(p->GetNameLength()));
}

FILETIME CombinedTime(const CDialog& page, int dateId, int timeId)
{
    SYSTEMTIME date = {}, time = {};
    ::SendDlgItemMessageW(page.m_hWnd, dateId, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
    ::SendDlgItemMessageW(page.m_hWnd, timeId, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    // Only the clock fields come from the time picker; the day comes from the date picker.
    date.wHour = time.wHour;
    date.wMinute = time.wMinute;
    date.wSecond = time.wSecond;
    date.wMilliseconds = time.wMilliseconds;
    FILETIME result = {};
    SystemTimeToFileTime(&date, &result);
    return result;
}

// The system's small icons, shared by every type page of the process.
HIMAGELIST SharedSmallIcons()
{
    // The static is initialized once per process. Asking the shell about a path with
    // SHGFI_SYSICONINDEX returns the system image list handle.
    static HIMAGELIST icons = [] {
        SHFILEINFOW info = {};
        return reinterpret_cast<HIMAGELIST>(
            SHGetFileInfoW(L"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    }();
    return icons;
}

}  // namespace

CString SearchLocationPath(const CFileNode* node)
{
    // Each ancestor's name is put in front with a backslash, and ancestors named "Root" are
    // skipped. For node "b" under "a" under "Root", the result is "a\b".
    CString path = NodeName(node);
    for (const CFileNode* up = node ? node->GetParent() : nullptr; up; up = up->GetParent()) {
        const CString name = NodeName(up);
        if (name != L"Root") path = name + L"\\" + path;
    }
    return path;
}

// ---- pages

CSearchFilePage::CSearchFilePage(UINT templateId, bool passesCommands, bool swallowsOkCancel)
    : m_templateId(templateId), m_passesCommands(passesCommands), m_swallowsOkCancel(swallowsOkCancel)
{
}

BOOL CSearchFilePage::CreatePage(CWnd* dialog)
{
    return CreateIndirect(GetResourceManager()->LoadDialogTemplate(m_templateId), dialog);
}

BOOL CSearchFilePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // OK and Cancel sent to a page stop here, so Enter or Escape in a page never reaches the
    // page's own OK/Cancel handling.
    if ((id == IDOK || id == IDCANCEL) && m_swallowsOkCancel) return TRUE;
    if (m_passesCommands && GetParent()) {
        // A page built to pass commands lets the parent dialog's message map handle them instead
        // of the page.
        GetParent()->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

CSearchFileBasicDlg::CSearchFileBasicDlg(CFileNode* startFolder, CFileNode* root)
    : CSearchFilePage(IDD_SEARCH_BASIC, true, true), m_autoSelect(0), m_startFolder(startFolder), m_root(root)
{
}

void CSearchFileBasicDlg::DoDataExchange(CDataExchange* dx)
{
    CSearchFilePage::DoDataExchange(dx);
    DDX_Text(dx, IDC_SEARCH_NAME, m_name);
    DDX_Check(dx, IDC_SEARCH_AUTO_SELECT, m_autoSelect);
    DDX_Control(dx, IDC_SEARCH_LOCATION, m_location);
}

BOOL CSearchFileBasicDlg::OnInitDialog()
{
    CSearchFilePage::OnInitDialog();
    SendDlgItemMessage(IDC_SEARCH_NAME, EM_SETLIMITTEXT, 256, 0);
    // Row 0 is the whole tree and carries the root as its item data.
    m_location.SetItemDataPtr(m_location.AddString(ResText(324)), m_root);
    // The top-level folder on the start folder's way up, then the start
    // folder itself.
    CFileNode* top = m_startFolder;
    while (top && top->GetParent() && top->GetParent() != m_root) top = top->GetParent();
    // Rows are added only when the start folder lies below the root. For root/A/B this adds A and
    // then A\B; for root/A it adds only A.
    if (top && top != m_root && top->GetParent() == m_root) {
        m_location.SetItemDataPtr(m_location.AddString(SearchLocationPath(top)), top);
        if (m_startFolder != top)
            m_location.SetItemDataPtr(m_location.AddString(SearchLocationPath(m_startFolder)), m_startFolder);
    }
    m_location.SetCurSel(0);
    return TRUE;
}

CFileNode* CSearchFileBasicDlg::GetLocation() const
{
    const int selected = m_location.GetCurSel();
    // No selection falls back to the root.
    return selected >= 0 ? static_cast<CFileNode*>(m_location.GetItemDataPtr(selected)) : m_root;
}

BEGIN_MESSAGE_MAP(CSearchFileTypeDlg, CSearchFilePage)
    ON_NOTIFY(CBEN_GETDISPINFOW, IDC_SEARCH_TYPE, &CSearchFileTypeDlg::OnGetDispInfo)
END_MESSAGE_MAP()

CSearchFileTypeDlg::CSearchFileTypeDlg() : CSearchFilePage(IDD_SEARCH_TYPE, false, true) {}

BOOL CSearchFileTypeDlg::OnInitDialog()
{
    CSearchFilePage::OnInitDialog();
    // The existing combo-box-ex control of the template is subclassed, so m_types drives it.
    m_types.SubclassDlgItem(IDC_SEARCH_TYPE, this);
    if (HIMAGELIST icons = SharedSmallIcons()) m_types.SetImageList(icons);
    ExtensionTypeMap& map = ExtensionTypeMap::Instance();
    // The shared map is built on first use and reused by later type pages.
    if (map.IsEmpty()) map.Build();
    for (const auto& entry : map.Entries()) {
        COMBOBOXEXITEMW item = {};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
        item.iItem = -1;
        // Text, images and indent are all callbacks, so each row is filled in by OnGetDispInfo
        // only when the control first needs it.
        item.pszText = LPSTR_TEXTCALLBACKW;
        item.cchTextMax = 80;
        item.iImage = item.iSelectedImage = I_IMAGECALLBACK;
        item.iIndent = I_INDENTCALLBACK;
        // Stopping at a failed insert keeps m_keys index-aligned with the control's rows.
        if (m_types.InsertItem(&item) < 0) break;
        m_keys.push_back(entry.first);
    }
    // m_asked counts, per row, how often the control has asked for its display data.
    m_asked.assign(m_keys.size(), 0);
    m_types.SetCurSel(0);
    return TRUE;
}

void CSearchFileTypeDlg::OnGetDispInfo(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* info = reinterpret_cast<NMCOMBOBOXEXW*>(header);
    const INT_PTR index = info->ceItem.iItem;
    // Indexes outside the known rows are ignored, leaving the result at 0.
    if (index < 0 || static_cast<size_t>(index) >= m_keys.size()) return;
    ++m_asked[index];
    const std::wstring& key = m_keys[index];
    const std::wstring list = ExtensionTypeMap::Instance().ListOf(key);
    // The first extension of the ";"-list stands for the type. SHGFI_USEFILEATTRIBUTES lets the
    // shell answer without any such file existing.
    const std::wstring first = list.substr(0, list.find(L';'));
    SHFILEINFOW shell = {};
    SHGetFileInfoW(first.c_str(), FILE_ATTRIBUTE_NORMAL, &shell, sizeof shell,
                   SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES);
    std::wstring text;
    COMBOBOXEXITEMW item = {};
    item.iItem = index;
    item.iIndent = 0;
    if (index <= 1) {
        // Rows 0 and 1 show the key without its first three characters when it is longer than
        // three; otherwise they show resource text 204 or 205.
        text = key.size() > 3 ? key.substr(3) : LoadResString(index == 0 ? 204 : 205);
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    } else {
        // The shell's type name is forced to end within its buffer before it is used as a string.
        shell.szTypeName[sizeof shell.szTypeName / sizeof shell.szTypeName[0] - 1] = 0;
        // An empty type name falls back to resource text 206.
        text = shell.szTypeName[0] ? shell.szTypeName : LoadResString(206);
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    }
    // "(All Files)" shows no icon; it is stored as none, so that the
    // control does not ask again on every paint.
    item.iImage = item.iSelectedImage = index == 0 ? I_IMAGENONE : shell.iIcon;
    // What the control asked for, within the room it gave.
    if ((info->ceItem.mask & CBEIF_TEXT) && info->ceItem.pszText && info->ceItem.cchTextMax > 0) {
        // One character is kept for the terminator; with cchTextMax 80, at most 79 characters are
        // copied.
        const size_t room = static_cast<size_t>(info->ceItem.cchTextMax) - 1;
        const size_t n = text.size() < room ? text.size() : room;
        wmemcpy(info->ceItem.pszText, text.c_str(), n);
        info->ceItem.pszText[n] = 0;
    }
    if (info->ceItem.mask & CBEIF_IMAGE) info->ceItem.iImage = item.iImage;
    if (info->ceItem.mask & CBEIF_SELECTEDIMAGE) info->ceItem.iSelectedImage = item.iSelectedImage;
    if (info->ceItem.mask & CBEIF_INDENT) info->ceItem.iIndent = 0;
    // CBEIF_DI_SETITEM asks the control to keep what was returned.
    info->ceItem.mask |= CBEIF_DI_SETITEM;
    // Stored in the item, so that it is asked only once.
    item.pszText = const_cast<wchar_t*>(text.c_str());
    m_types.SetItem(&item);
}

int CSearchFileTypeDlg::GetTypeClass() const
{
    const int selected = m_types.GetCurSel();
    // Row 0 gives 1, row 2 gives 4, and any other row, including -1 for no selection, gives 2.
    return selected == 0 ? 1 : selected == 2 ? 4 : 2;
}

std::wstring CSearchFileTypeDlg::GetExtensions() const
{
    const int selected = m_types.GetCurSel();
    if (selected < 0 || static_cast<size_t>(selected) >= m_keys.size()) return std::wstring();
    return ExtensionTypeMap::Instance().ListOf(m_keys[selected]);
}

std::wstring CSearchFileTypeDlg::GetCaption() const
{
    const int selected = m_types.GetCurSel();
    if (selected < 0 || static_cast<size_t>(selected) >= m_keys.size()) return std::wstring();
    // Rows 0 and 1 give caption "*"; other rows give their map key.
    return selected <= 1 ? L"*" : m_keys[selected];
}

BEGIN_MESSAGE_MAP(CSearchFileDateDlg, CSearchFilePage)
    ON_COMMAND_RANGE(IDC_SEARCH_IN_MONTHS, IDC_SEARCH_FROM_TO, &CSearchFileDateDlg::OnRangeKind)
END_MESSAGE_MAP()

CSearchFileDateDlg::CSearchFileDateDlg()
    : CSearchFilePage(IDD_SEARCH_DATE, false, true), m_kind(0), m_choice(0), m_months(1), m_days(1),
      m_validating(false)
{
}

BOOL CSearchFileDateDlg::OnInitDialog()
{
    CSearchFilePage::OnInitDialog();
    for (UINT id : {197u, 198u, 199u}) SendDlgItemMessage(IDC_SEARCH_DATE_KIND, CB_ADDSTRING, 0, (LPARAM)ResText(id).GetString());
    SendDlgItemMessage(IDC_SEARCH_DATE_KIND, CB_SETCURSEL, 0, 0);
    // The spin ranges match the DDV limits checked in DoDataExchange.
    SendDlgItemMessage(IDC_SEARCH_MONTHS_SPIN, UDM_SETRANGE32, 1, 120);
    SendDlgItemMessage(IDC_SEARCH_DAYS_SPIN, UDM_SETRANGE32, 1, 31);
    SetDlgItemInt(IDC_SEARCH_MONTHS, 1, FALSE);
    SetDlgItemInt(IDC_SEARCH_DAYS, 1, FALSE);
    CheckRadioButton(IDC_SEARCH_IN_MONTHS, IDC_SEARCH_FROM_TO, IDC_SEARCH_IN_MONTHS);
    EnableFor(IDC_SEARCH_IN_MONTHS);
    return TRUE;
}

void CSearchFileDateDlg::EnableFor(UINT radio)
{
    // The three radio IDs are consecutive, so months gives 0, days gives 1 and from-to gives 2.
    m_choice = static_cast<int>(radio - IDC_SEARCH_IN_MONTHS);
    for (UINT id : {IDC_SEARCH_MONTHS, IDC_SEARCH_MONTHS_SPIN})
        GetDlgItem(id)->EnableWindow(radio == IDC_SEARCH_IN_MONTHS);
    for (UINT id : {IDC_SEARCH_DAYS, IDC_SEARCH_DAYS_SPIN}) GetDlgItem(id)->EnableWindow(radio == IDC_SEARCH_IN_DAYS);
    for (UINT id : {IDC_SEARCH_FROM_DATE, IDC_SEARCH_FROM_TIME, IDC_SEARCH_TO_DATE, IDC_SEARCH_TO_TIME})
        GetDlgItem(id)->EnableWindow(radio == IDC_SEARCH_FROM_TO);
}

void CSearchFileDateDlg::OnRangeKind(UINT id) { EnableFor(id); }

void CSearchFileDateDlg::DoDataExchange(CDataExchange* dx)
{
    CSearchFilePage::DoDataExchange(dx);
    // Values are exchanged only inside Validate, so any other UpdateData on this page reads
    // nothing.
    if (!m_validating) return;
    m_kind = static_cast<int>(SendDlgItemMessage(IDC_SEARCH_DATE_KIND, CB_GETCURSEL, 0, 0));
    if (m_choice == 0) {
        DDX_Text(dx, IDC_SEARCH_MONTHS, m_months);
        DDV_MinMaxInt(dx, m_months, 1, 120);
    } else if (m_choice == 1) {
        DDX_Text(dx, IDC_SEARCH_DAYS, m_days);
        DDV_MinMaxInt(dx, m_days, 1, 31);
    }
}

bool CSearchFileDateDlg::Validate()
{
    m_validating = true;
    // UpdateData returns FALSE when a DDV range check fails; the flag is reset either way.
    const BOOL ok = UpdateData(TRUE);
    m_validating = false;
    return ok != FALSE;
}

SearchDateBlock CSearchFileDateDlg::GetDateBlock() const
{
    SearchDateBlock block = {};
    // Kinds 0, 1 and 2 become bits 1, 2 and 4; no selection (-1) is treated as kind 0.
    block.kind = 1 << (m_kind < 0 ? 0 : m_kind);
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    const uint64_t nowValue = FileTimeToU64(now);
    if (m_choice == 0 || m_choice == 1) {
        // FILETIME counts 100-ns units, so one day is 864000000000 and a month is taken as 30
        // days. For example, 2 months reaches 60 days back.
        const uint64_t span = m_choice == 0 ? uint64_t(m_months) * 25920000000000ull : uint64_t(m_days) * 864000000000ull;
        block.upTo = now;
        // A span longer than the current time clamps the start to zero.
        block.from = U64ToFileTime(nowValue > span ? nowValue - span : 0);
    } else {
        block.from = CombinedTime(*this, IDC_SEARCH_FROM_DATE, IDC_SEARCH_FROM_TIME);
        block.upTo = CombinedTime(*this, IDC_SEARCH_TO_DATE, IDC_SEARCH_TO_TIME);
    }
    return block;
}

CSearchFileSizeDlg::CSearchFileSizeDlg() : CSearchFilePage(IDD_SEARCH_SIZE, false, true), m_size(0), m_mode(0) {}

BOOL CSearchFileSizeDlg::OnInitDialog()
{
    CSearchFilePage::OnInitDialog();
    for (UINT id : {202u, 203u}) SendDlgItemMessage(IDC_SEARCH_SIZE_MODE, CB_ADDSTRING, 0, (LPARAM)ResText(id).GetString());
    SendDlgItemMessage(IDC_SEARCH_SIZE_MODE, CB_SETCURSEL, 0, 0);
    // Ten digits cover the spin's upper limit of 1000000000.
    SendDlgItemMessage(IDC_SEARCH_SIZE, EM_SETLIMITTEXT, 10, 0);
    SendDlgItemMessage(IDC_SEARCH_SIZE_SPIN, UDM_SETRANGE32, 0, 1000000000);
    SetDlgItemInt(IDC_SEARCH_SIZE, 0, FALSE);
    return TRUE;
}

void CSearchFileSizeDlg::DoDataExchange(CDataExchange* dx)
{
    CSearchFilePage::DoDataExchange(dx);
    // Nothing is read when the page is being filled.
    if (!dx->m_bSaveAndValidate) return;
    m_mode = static_cast<int>(SendDlgItemMessage(IDC_SEARCH_SIZE_MODE, CB_GETCURSEL, 0, 0));
    DDX_Text(dx, IDC_SEARCH_SIZE, m_size);
    DDV_MinMaxULongLong(dx, m_size, 0, 1000000000ull);
}

// Mode rows 0 and 1 become 1 and 2. The typed size is in units of 1024 bytes, so 5 gives 5120.
SearchSizeBlock CSearchFileSizeDlg::GetSizeBlock() const { return {m_mode + 1, m_size * 1024}; }

CSearchOtherParamDlg::CSearchOtherParamDlg()
    : CSearchFilePage(IDD_SEARCH_OTHER, false, true), m_caseSensitive(0), m_includeEncrypted(1)
{
}

void CSearchOtherParamDlg::DoDataExchange(CDataExchange* dx)
{
    CSearchFilePage::DoDataExchange(dx);
    DDX_Check(dx, IDC_SEARCH_CASE, m_caseSensitive);
    DDX_Check(dx, IDC_SEARCH_ENCRYPTED, m_includeEncrypted);
}

// ---- the dialog

BEGIN_MESSAGE_MAP(CSearchFileDlg, CDialog)
    ON_COMMAND_RANGE(IDC_SEARCH_CHECK_TYPE, IDC_SEARCH_CHECK_OTHER, &CSearchFileDlg::OnTogglePage)
    ON_COMMAND(IDOK, &CSearchFileDlg::OnSearch)
END_MESSAGE_MAP()

CSearchFileDlg::CSearchFileDlg(CFileNode* startFolder, CFileSystemNode* root, SearchResultHolder* holder, CWnd* parent)
    : m_basic(startFolder, root), m_startFolder(startFolder), m_root(root), m_holder(holder), m_criteria()
{
    InitModalIndirect(GetResourceManager()->LoadDialogTemplate(IDD_SEARCH_FILE), parent);
    // This order is the top-to-bottom order used by ApplyLayout.
    CSearchFilePage* order[kPages] = {&m_basic, &m_checkType, &m_type, &m_checkDate, &m_date,
                                      &m_checkSize, &m_size, &m_checkOther, &m_other, &m_doSearch};
    for (int i = 0; i < kPages; ++i) m_pages[i] = {order[i], 1};
    // The type, date, size and other pages start hidden (state 2) until their check box is
    // toggled.
    for (int hidden : {kType, kDate, kSize, kOther}) m_pages[hidden].state = 2;
}

BOOL CSearchFileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Pages are created in a different order from the layout; placement comes only from m_pages.
    for (CSearchFilePage* page : {static_cast<CSearchFilePage*>(&m_basic), static_cast<CSearchFilePage*>(&m_type),
                                  static_cast<CSearchFilePage*>(&m_date), static_cast<CSearchFilePage*>(&m_size),
                                  static_cast<CSearchFilePage*>(&m_other), static_cast<CSearchFilePage*>(&m_checkType),
                                  static_cast<CSearchFilePage*>(&m_checkDate), static_cast<CSearchFilePage*>(&m_checkSize),
                                  static_cast<CSearchFilePage*>(&m_checkOther), static_cast<CSearchFilePage*>(&m_doSearch)})
        page->CreatePage(this);
    ApplyLayout();
    // Centred at its first full height (the template is only the frame).
    CenterWindow();
    SetWindowText(ResText(200));
    if (CWnd* name = m_basic.GetDlgItem(IDC_SEARCH_NAME)) name->SetFocus();
    // FALSE keeps the focus on the name field that was set just above.
    return FALSE;
}

void CSearchFileDlg::ApplyLayout()
{
    int y = 0, shownHeight = 0;
    int left = 0;
    for (PageState& s : m_pages) {
        CSearchFilePage* page = s.page;
        // Pages whose window was not created are skipped and take no room.
        if (!page->m_hWnd) continue;
        CRect r;
        page->GetWindowRect(&r);
        ScreenToClient(&r);
        if (s.state == 1) {
            // Shown pages are stacked from the top of the client area at x 0, each at its own
            // size.
            CRect target(left, y, left + r.Width(), y + r.Height());
            if (target != r) page->MoveWindow(&target, TRUE);
            page->ShowWindow(SW_SHOW);
            y += r.Height();
            shownHeight += r.Height();
        } else {
            page->ShowWindow(SW_HIDE);
        }
    }
    // The dialog keeps its place and width; its height is its frame and
    // caption around the shown pages.
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The frame is the non-client height: caption plus borders.
    const int frame = window.Height() - client.Height();
    const int height = frame + shownHeight;
    // It keeps its place unless that would put its buttons off the screen.
    int top = window.top;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
        // Example: with a work-area bottom of 1000, top 700 and height 400, top becomes 600.
        if (top + height > monitor.rcWork.bottom) top = monitor.rcWork.bottom - height;
        // A dialog taller than the work area is pinned to its top, and its bottom extends past the
        // work area.
        if (top < monitor.rcWork.top) top = monitor.rcWork.top;
    }
    SetWindowPos(nullptr, window.left, top, window.Width(), height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSearchFileDlg::OnTogglePage(UINT id)
{
    // Check IDs outside the four toggles map to -1 and are ignored.
    const int page = id == IDC_SEARCH_CHECK_TYPE ? kType : id == IDC_SEARCH_CHECK_DATE ? kDate
                     : id == IDC_SEARCH_CHECK_SIZE ? kSize : id == IDC_SEARCH_CHECK_OTHER ? kOther : -1;
    if (page < 0) return;
    // The state flips between shown (1) and hidden (2), then the layout is redone.
    m_pages[page].state = m_pages[page].state == 1 ? 2 : 1;
    ApplyLayout();
}

CString CSearchFileDlg::GetNamePattern()
{
    // An empty caption is read as "*".
    if (m_caption.IsEmpty()) m_caption = L"*";
    return m_caption;
}

void CSearchFileDlg::OnSearch()
{
    if (!m_basic.UpdateData(TRUE)) return;
    SearchCriteria c;
    // Zeroing leaves every flag and unused block off.
    memset(&c, 0, sizeof c);
    CString name = m_basic.m_name.IsEmpty() ? CString(L"*") : m_basic.m_name;
    CopyCriteriaText(c.name, SearchCriteria::kNameChars, name);
    c.autoSelect = m_basic.m_autoSelect;
    c.location = m_basic.GetLocation();
    // The caption defaults to the name and is replaced by the type caption when the type page is
    // on.
    m_caption = name;
    // A name holding a forbidden character shows text 201 and closes the dialog with IDCANCEL
    // without searching.
    if (name.IsEmpty() || !IsValidNameMask(name)) {
        MessageBox(ResText(201), nullptr, MB_OK | MB_ICONINFORMATION);
        EndDialog(IDCANCEL);
        return;
    }
    if (m_checkType.IsDlgButtonChecked(IDC_SEARCH_CHECK_TYPE)) {
        c.flags |= kSearchByType;
        c.typeClass = m_type.GetTypeClass();
        CopyCriteriaList(c.extensions, SearchCriteria::kExtensionChars, m_type.GetExtensions().c_str());
        CopyCriteriaText(c.typeCaption, SearchCriteria::kCaptionChars, m_type.GetCaption().c_str());
        m_caption = c.typeCaption;
    }
    if (m_checkDate.IsDlgButtonChecked(IDC_SEARCH_CHECK_DATE)) {
        // A failed check leaves the dialog open; the criteria built so far are dropped.
        if (!m_date.Validate()) return;
        c.flags |= kSearchByDate;
        c.date = m_date.GetDateBlock();
    }
    if (m_checkSize.IsDlgButtonChecked(IDC_SEARCH_CHECK_SIZE)) {
        if (!m_size.UpdateData(TRUE)) return;
        c.flags |= kSearchBySize;
        c.size = m_size.GetSizeBlock();
    }
    // Without the other-parameters page, the search ignores case and includes encrypted files.
    c.caseSensitive = 0;
    c.includeEncrypted = 1;
    if (m_checkOther.IsDlgButtonChecked(IDC_SEARCH_CHECK_OTHER)) {
        if (!m_other.UpdateData(TRUE)) return;
        c.flags |= kSearchOtherParameters;
        c.caseSensitive = m_other.m_caseSensitive;
        c.includeEncrypted = m_other.m_includeEncrypted;
    }
    m_criteria = c;
    SearchResultHolder scratch;
    // Without a holder, results go into a local holder that is discarded on return; its count
    // still decides the outcome.
    SearchResultHolder& holder = m_holder ? *m_holder : scratch;
    {
        // The wait cursor covers the search, which runs on this thread, and is restored
        // afterwards.
        HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        SearchMatcher matcher(c);
        SearchFileTree(c.location, m_root, matcher, holder, c.autoSelect);
        ::SetCursor(previous);
    }
    // No results show the same text 201 and close the dialog with IDCANCEL.
    if (holder.count == 0) {
        MessageBox(ResText(201), nullptr, MB_OK | MB_ICONINFORMATION);
        EndDialog(IDCANCEL);
        return;
    }
    EndDialog(IDOK);
}
