/*
 * Drives the save-target dialog: initialisation counts the checked files and bytes under the root,
 * and each folder chosen in the shell tree refreshes the path and the target volume's space. OK
 * hides the dialog and calls RunSave, whose checks run in order and end the save at the first
 * failure, after that check has shown its own message. Only when all of them pass is the folder
 * made and CRecoveringDlg run modally. Its saved counts and result folder are kept here and passed
 * to CSaveCompleteDlg, which OnOK shows before ending with IDOK.
 */
#include "ui/save/SelPathSaveFilesDlg.h"

#include <shlobj.h>

#include "engine/model/FileNode.h"
#include "toolkit/resources/ResourceManager.h"
#include "ui/LocalizedText.h"
#include "ui/TextFormat.h"
#include "ui/save/DestinationChecks.h"
#include "ui/save/RecoveringDlg.h"
#include "ui/save/SaveEnvironment.h"

namespace {

// String ids for the selection line, the space line, the question about a target on the scanned
// device, and the no-space message.
const UINT kSelectionLine = 313, kSpaceLine = 312, kOnScannedDevice = 328, kNoSpace = 257;

}  // namespace

CSelPathSaveFilesDlg::CSelPathSaveFilesDlg(IStorageDev* device, CFileSystemNode* root, int mode,
                                           PartitionListEntry* selected, PartitionListEntries* devices,
                                           CWnd* parent)
    : m_mode(mode), m_pSelected(selected), m_pDevices(devices), m_available(0), m_total(0), m_totalFree(0),
      m_requiredBytes(0), m_checkedFiles(0), m_pDevice(device), m_pRoot(root), m_savedFiles(0), m_savedBytes(0)
{
    // The dialog is built from a template loaded through the resource manager, so DoModal uses
    // that template and not a resource id.
    InitModalIndirect(GetResourceManager()->LoadDialogTemplate(IDD_SELECT_SAVE_PATH), parent);
}

CSelPathSaveFilesDlg::~CSelPathSaveFilesDlg() {}

void CSelPathSaveFilesDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_SAVE_PATH, m_path);
    DDX_Text(dx, IDC_SAVE_SPACE, m_spaceText);
    DDX_Text(dx, IDC_SAVE_SELECTION, m_selectionText);
    DDX_Control(dx, IDC_SAVE_TREE, m_tree);
}

BOOL CSelPathSaveFilesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Zeroed first, so a null root leaves zero checked files and zero required bytes.
    FileNodeStatistics statistics = {};
    if (m_pRoot) m_pRoot->GetStatistics(statistics);
    m_checkedFiles = int(statistics.checkedFiles);
    m_requiredBytes = statistics.checkedSize;
    // From here on, the tree calls OnFolderChosen each time the user selects a folder.
    m_tree.SetSelectionHandler(this, static_cast<ShellTreeHandler>(&CSelPathSaveFilesDlg::OnFolderChosen));
    m_tree.Refresh();
    m_tree.ExpandMyComputer();
    m_selectionText.Format(ResText(kSelectionLine), FormatByteSize(int64_t(m_requiredBytes)).GetString(),
                           m_checkedFiles);
    SetDlgItemText(IDC_SAVE_SELECTION, m_selectionText);
    return TRUE;
}

void CSelPathSaveFilesDlg::OnFolderChosen(LPCWSTR path)
{
    // A null path becomes an empty one, so the later checks get an empty text rather than a null.
    m_path = path ? path : L"";
    SetDlgItemText(IDC_SAVE_PATH, m_path);
    // Must run before the text below, which shows the m_totalFree and m_total it fills.
    UpdateFreeSpace();
    m_spaceText.Format(ResText(kSpaceLine), FormatByteSize(int64_t(m_requiredBytes)).GetString(),
                       FormatByteSize(int64_t(m_totalFree)).GetString(), FormatByteSize(int64_t(m_total)).GetString());
    SetDlgItemText(IDC_SAVE_SPACE, m_spaceText);
}

void CSelPathSaveFilesDlg::UpdateFreeSpace()
{
    // Only when the window exists: this copies the edit's text into m_path, so a typed path wins
    // over the last folder chosen in the tree.
    if (m_hWnd) UpdateData(TRUE);
    QueryDestinationSpace(m_path, m_available, m_total, m_totalFree);
}

void CSelPathSaveFilesDlg::OnOK()
{
    ShowWindow(SW_HIDE);
    const int result = RunSave();
    // 0 means a check failed or the folder could not be made; its message has already been shown,
    // so no report follows.
    if (result == 0) {
        EndDialog(IDCANCEL);
        return;
    }
    // Result 2 is passed as the cancelled flag, so the report can tell a cancelled save from a
    // finished one.
    CSaveCompleteDlg report(m_resultFolder, m_savedFiles, m_savedBytes, result == 2, m_checkedFiles, GetParent());
    report.DoModal();
    EndDialog(IDOK);
}

bool CSelPathSaveFilesDlg::CheckEncryptedDestination()
{
    FileNodeStatistics statistics = {};
    // Passes without asking when there is no root, the statistics cannot be read, or no checked
    // file is encrypted.
    if (!m_pRoot || !m_pRoot->GetStatistics(statistics) || statistics.checkedEncryptedFiles == 0) return true;
    return CheckEncryptedTarget(m_path, this, MB_ICONINFORMATION);
}

bool CSelPathSaveFilesDlg::CheckFreeSpace()
{
    UpdateFreeSpace();
    // Compares with the volume's total free count, and equal counts pass; for example, 5 GB
    // required against 4 GB free shows the message and stops the save.
    if (m_requiredBytes <= m_totalFree) return true;
    SaveMessageBox(this, ResText(kNoSpace), SaveProductName(), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CSelPathSaveFilesDlg::MakeTargetFolder()
{
    const DWORD attributes = ::GetFileAttributesW(m_path);
    // A folder that already exists is used as it is, and nothing is made.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    CString folder = m_path;
    while (folder.GetLength() > 3 && folder[folder.GetLength() - 1] == L'\\') folder = folder.Left(folder.GetLength() - 1);
    // SHCreateDirectoryExW also makes any missing parents.
    const int made = ::SHCreateDirectoryExW(nullptr, folder, nullptr);
    if (made == ERROR_SUCCESS || made == ERROR_ALREADY_EXISTS) {
        // ERROR_ALREADY_EXISTS can also come from a file of that name, so the path must read back
        // as a directory before it counts as made.
        const DWORD now = ::GetFileAttributesW(folder);
        if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY)) return true;
    }
    ShowDestinationPathError(kPathNotWritable, this);
    return false;
}

int CSelPathSaveFilesDlg::RunSave()
{
    if (m_hWnd) UpdateData(TRUE);
    const int code = ValidateDestinationPath(m_path);
    if (code != kPathOk) {
        ShowDestinationPathError(code, this);
        return 0;
    }
    // The question defaults to No, and any answer other than Yes stops the save. The mode asked
    // for is the application's current one, or m_mode when none is installed.
    if (IsDestinationOnScannedDevice(m_pDevices, m_pDevice, m_path, SaveCurrentMode(m_mode), m_pSelected) &&
        SaveMessageBox(this, ResText(kOnScannedDevice), SaveProductName(),
                       MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return 0;
    if (!CheckEncryptedDestination()) return 0;
    // Like the checks around it, this shows its own message, and false stops the save with 0.
    if (!CheckCheckedFilesFitDestination(m_pRoot, m_path, this)) return 0;
    if (!CheckFreeSpace()) return 0;
    if (!MakeTargetFolder()) return 0;

    CRecoveringDlg saving(m_pRoot, m_pDevice, m_path);
    const INT_PTR result = saving.DoModal();
    // The folder failure is reported with the same message as an unwritable path, and the counts
    // are cleared so nothing is shown as saved.
    if (result == CRecoveringDlg::FolderFailed) {
        // Nothing is reported as saved: the save did not finish.
        m_savedFiles = 0;
        m_savedBytes = 0;
        ShowDestinationPathError(kPathNotWritable, this);
        return 0;
    }
    m_resultFolder = saving.GetResultFolder();
    m_savedFiles = saving.GetSavedFiles();
    m_savedBytes = saving.GetSavedBytes();
    // Any other result, such as -1 when DoModal fails, becomes 0, so no report is shown.
    return result == 1 || result == 2 ? int(result) : 0;
}
