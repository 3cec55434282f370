// The save-target dialog (template 166, "Select path to save files"): how
// much is checked, a shell folder tree and a path edit for the target, the
// target volume's space; OK runs the target checks in order (path, target
// on the scanned drive, encrypted files, files of 4 GiB, free space), makes
// a typed folder that does not exist yet, then saves under CRecoveringDlg
// and reports under CSaveCompleteDlg. A failed check shows its message and
// ends the dialog with IDCANCEL.
#pragma once
#include <cstdint>

#include "engine/partitions/DeviceEnumeration.h"
#include "platform/mfc/Afx.h"
#include "ui/controls/ShellTreeCtrl.h"

class CFileSystemNode;
class IStorageDev;

enum SelPathControl : UINT {
    IDD_SELECT_SAVE_PATH = 166,
    IDC_SAVE_PATH = 1001,
    IDC_SAVE_SELECTION = 1003,
    IDC_SAVE_SPACE = 1004,
    IDC_SAVE_TREE = 1005,
};

class CSelPathSaveFilesDlg : public CDialog {
public:
    CSelPathSaveFilesDlg(IStorageDev* device, CFileSystemNode* root, int mode, PartitionListEntry* selected,
                         PartitionListEntries* devices, CWnd* parent);
    ~CSelPathSaveFilesDlg() override;

    BOOL OnInitDialog() override;
    // 0 (a check failed, or a partition's folder could not be made: string
    // 341 said so), 1 (saved) or 2 (the user cancelled the saving).
    int RunSave();
    // The target volume's counts from the path (all 0 when unknown).
    void UpdateFreeSpace();

    const CString& GetPath() const { return m_path; }
    const CString& GetResultFolder() const { return m_resultFolder; }
    CShellTreeCtrl& GetTree() { return m_tree; }
    uint64_t GetTotalFree() const { return m_totalFree; }
    uint64_t GetRequiredBytes() const { return m_requiredBytes; }
    int GetSavedFiles() const { return m_savedFiles; }
    uint64_t GetSavedBytes() const { return m_savedBytes; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Hides the dialog, runs the save, reports; IDOK after a save (done or
    // cancelled), IDCANCEL after a failed check.
    void OnOK() override;
    // The tree's chosen folder.
    void OnFolderChosen(LPCWSTR path);
    bool CheckEncryptedDestination();
    bool CheckFreeSpace();
    // A typed folder that does not exist yet is made, with its parents.
    bool MakeTargetFolder();

    int m_mode;
    PartitionListEntry* m_pSelected;
    PartitionListEntries* m_pDevices;
    CString m_path;
    CString m_spaceText;
    CString m_selectionText;
    uint64_t m_available;
    uint64_t m_total;
    uint64_t m_totalFree;
    CShellTreeCtrl m_tree;
    uint64_t m_requiredBytes;
    int m_checkedFiles;
    IStorageDev* m_pDevice;
    CFileSystemNode* m_pRoot;
    CString m_resultFolder;
    // What the saving wrote.
    int m_savedFiles;
    uint64_t m_savedBytes;
};
