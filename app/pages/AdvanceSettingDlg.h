// The "Advanced Settings" dialog of the drive page: whether files are carved
// by their signatures, whether only carving runs, the largest carved file and
// which file types are searched. It edits a working copy of the process-wide
// SearchSettings and writes it back only on OK.
//
// CAdvanceSettingMasterDlg holds OK, Cancel, Default and a tab control with
// one page, CAdvanceSettingRAWPage, whose check-box tree lists every group of
// the file-type catalogue. The product's CPhotoAdvanceSetDlg shows a
// CPhotoRAWSetPage, which lists only the Graphics and Multimedia groups.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/mfc/Afx.h"
#include "toolkit/tabs/TabCtrl.h"
#include "ui/browser/StateTreeCtrl.h"

enum AdvanceSettingControl : UINT {
    IDD_ADVANCE_SETTING = 298,
    IDD_ADVANCE_SETTING_RAW = 300,
    IDC_SETTING_TABS = 1000,
    IDC_SETTING_RAW_ONLY = 1025,
    IDC_SETTING_RECOVER_RAW = 1152,
    IDC_SETTING_MAX_SIZE = 1153,
    IDC_SETTING_DEFAULT = 1156,
    IDC_SETTING_TYPE_TREE = 1223,
};

class CAdvanceSettingRAWPage : public CDialog {
public:
    CAdvanceSettingRAWPage();
    ~CAdvanceSettingRAWPage() override;

    // The largest carved file that Default restores, in bytes.
    static constexpr uint64_t kDefaultMaxFileSize = 50000000;

    // Sets the boxes, the size field and what they enable from the members.
    void SetupControls();
    // What Default restores: the options and every listed type checked.
    void RestoreDefaults();
    // The options and the checked type ids, group by group in tree order.
    void ReadBack(int32_t& recoverRaw, int32_t& rawOnly, uint64_t& maxFileSize, std::vector<int32_t>& ids);

    BOOL IsInitialised() const { return m_initialised != 0; }
    CStateTreeCtrl& GetTree() { return m_tree; }

    int32_t m_recoverRaw;
    int32_t m_rawOnly;
    int32_t m_rawOnlyAllowed;
    int32_t m_treeAllowed;
    uint64_t m_maxFileSize;
    std::vector<int32_t>* m_selectedTypes;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Adds the page's groups of file types to the tree.
    virtual void FillTypeTree();
    // One group: the item of `list` with the icon of `sampleName`, and the
    // list's types below it.
    void FillGroup(UINT textId, LPCWSTR sampleName, int list);
    // Parent states follow their children: none, all or some checked.
    void UpdateGroupState(HTREEITEM group);
    void SetItemCheck(HTREEITEM item, int image);
    void EnableControls();
    // OK and Cancel belong to the dialog that holds the page.
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg void OnRecoverRawClicked();
    afx_msg void OnRawOnlyClicked();
    afx_msg void OnMaxSizeChanged();
    afx_msg void OnTreeCheck(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    CButton m_recoverRawBox;
    CButton m_rawOnlyBox;
    CEdit m_sizeEdit;
    int32_t m_initialised;
    CFont m_boldFont;
    CString m_sizeText;
    CStateTreeCtrl m_tree;
};

class CPhotoRAWSetPage : public CAdvanceSettingRAWPage {
protected:
    void FillTypeTree() override;
};

class CAdvanceSettingMasterDlg : public CDialog {
public:
    // Takes the page (deleted with the dialog); null makes the framework's.
    explicit CAdvanceSettingMasterDlg(CAdvanceSettingRAWPage* page = nullptr);
    ~CAdvanceSettingMasterDlg() override;

    CAdvanceSettingRAWPage* GetPage() const { return m_page; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    afx_msg void OnDefault();
    DECLARE_MESSAGE_MAP()

    CRect m_savedRect;
    CAdvanceSettingRAWPage* m_page;
    int32_t m_recoverRaw;
    int32_t m_rawOnly;
    uint64_t m_maxFileSize;
    std::vector<int32_t>* m_selectedTypes;
    int32_t m_rawOnlyAllowed;
    CButton m_defaultButton;
    CButton m_okButton;
    CButton m_cancelButton;
    CTKTabCtrl m_tabs;
};

class CPhotoAdvanceSetDlg : public CAdvanceSettingMasterDlg {
public:
    CPhotoAdvanceSetDlg() : CAdvanceSettingMasterDlg(new CPhotoRAWSetPage()) {}
};
