// The search dialog: a stack of pages (name and location; type, date, size
// and other parameters, each shown under its check box; OK and Cancel)
// that the dialog grows and shrinks around. OK turns the pages into one
// SearchCriteria record, walks the chosen folder and leaves the matching
// files in the caller's holder.
#pragma once
#include "platform/mfc/Afx.h"
#include "ui/filesearch/SearchMatcher.h"

#include <string>
#include <vector>

class CFileNode;
class CFileSystemNode;

enum SearchFileDlgControl : UINT {
    IDD_SEARCH_FILE = 251,
    IDD_SEARCH_TYPE = 252,
    IDD_SEARCH_DATE = 253,
    IDD_SEARCH_SIZE = 254,
    IDD_SEARCH_OTHER = 256,
    IDD_SEARCH_BASIC = 257,
    IDD_SEARCH_CHECK_TYPE = 258,
    IDD_SEARCH_CHECK_DATE = 259,
    IDD_SEARCH_CHECK_SIZE = 260,
    IDD_SEARCH_CHECK_OTHER = 261,
    IDD_SEARCH_DO_SEARCH = 262,
    IDC_SEARCH_NAME = 1101,
    IDC_SEARCH_AUTO_SELECT = 1102,
    IDC_SEARCH_LOCATION = 1103,
    IDC_SEARCH_CHECK_TYPE = 1104,
    IDC_SEARCH_CHECK_DATE = 1106,
    IDC_SEARCH_CHECK_SIZE = 1107,
    IDC_SEARCH_CHECK_OTHER = 1108,
    IDC_SEARCH_DATE_KIND = 1109,
    IDC_SEARCH_IN_MONTHS = 1110,
    IDC_SEARCH_IN_DAYS = 1111,
    IDC_SEARCH_FROM_TO = 1112,
    IDC_SEARCH_FROM_DATE = 1113,
    IDC_SEARCH_FROM_TIME = 1114,
    IDC_SEARCH_TO_DATE = 1115,
    IDC_SEARCH_TO_TIME = 1116,
    IDC_SEARCH_SIZE_MODE = 1117,
    IDC_SEARCH_MONTHS = 1118,
    IDC_SEARCH_MONTHS_SPIN = 1119,
    IDC_SEARCH_DAYS = 1120,
    IDC_SEARCH_DAYS_SPIN = 1121,
    IDC_SEARCH_SIZE = 1122,
    IDC_SEARCH_SIZE_SPIN = 1124,
    IDC_SEARCH_CASE = 1125,
    IDC_SEARCH_ENCRYPTED = 1126,
    IDC_SEARCH_TYPE = 1131,
};

// A page of the dialog: a child dialog from its own template. Pages that
// pass commands on hand every WM_COMMAND to the dialog; pages that hold
// fields swallow IDOK and IDCANCEL, so that Enter and Escape in them do
// nothing.
class CSearchFilePage : public CDialog {
public:
    CSearchFilePage(UINT templateId, bool passesCommands, bool swallowsOkCancel);
    BOOL CreatePage(CWnd* dialog);
    UINT GetTemplateId() const { return m_templateId; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}

    UINT m_templateId;
    bool m_passesCommands;
    bool m_swallowsOkCancel;
};

class CSearchFileBasicDlg : public CSearchFilePage {
public:
    CSearchFileBasicDlg(CFileNode* startFolder, CFileNode* root);
    BOOL OnInitDialog() override;
    // The name ("*" when empty), Auto select and the chosen location.
    CString m_name;
    int m_autoSelect;
    CFileNode* GetLocation() const;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    CFileNode* m_startFolder;
    CFileNode* m_root;
    CComboBox m_location;
};

class CSearchFileTypeDlg : public CSearchFilePage {
public:
    CSearchFileTypeDlg();
    BOOL OnInitDialog() override;
    // The chosen entry's class (1 the first, 4 the third, 2 any other), its
    // extension list and caption ("*" for the two entries of all files).
    int GetTypeClass() const;
    std::wstring GetExtensions() const;
    std::wstring GetCaption() const;
    CComboBoxEx& GetCombo() { return m_types; }
    // How often each item was asked for its text (tests).
    const std::vector<int>& GetAskCounts() const { return m_asked; }

protected:
    afx_msg void OnGetDispInfo(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()
    CComboBoxEx m_types;
    std::vector<std::wstring> m_keys;
    std::vector<int> m_asked;
};

class CSearchFileDateDlg : public CSearchFilePage {
public:
    CSearchFileDateDlg();
    BOOL OnInitDialog() override;
    // Reads and checks the chosen value (a range message when it is out of
    // range); false leaves the dialog open.
    bool Validate();
    SearchDateBlock GetDateBlock() const;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnRangeKind(UINT id);
    DECLARE_MESSAGE_MAP()
    void EnableFor(UINT radio);
    int m_kind;  // the combo's index
    int m_choice;  // 0 months, 1 days, 2 from ... up to
    int m_months;
    int m_days;
    bool m_validating;
};

class CSearchFileSizeDlg : public CSearchFilePage {
public:
    CSearchFileSizeDlg();
    BOOL OnInitDialog() override;
    SearchSizeBlock GetSizeBlock() const;
    ULONGLONG m_size;
    int m_mode;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

class CSearchOtherParamDlg : public CSearchFilePage {
public:
    CSearchOtherParamDlg();
    int m_caseSensitive;
    int m_includeEncrypted;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

class CSearchFileCheckTypeDlg : public CSearchFilePage {
public:
    CSearchFileCheckTypeDlg() : CSearchFilePage(IDD_SEARCH_CHECK_TYPE, true, false) {}
};
class CSearchFileCheckDateDlg : public CSearchFilePage {
public:
    CSearchFileCheckDateDlg() : CSearchFilePage(IDD_SEARCH_CHECK_DATE, true, false) {}
};
class CSearchFileCheckSizeDlg : public CSearchFilePage {
public:
    CSearchFileCheckSizeDlg() : CSearchFilePage(IDD_SEARCH_CHECK_SIZE, true, false) {}
};
class CSearchFileCheckOtherParamDlg : public CSearchFilePage {
public:
    CSearchFileCheckOtherParamDlg() : CSearchFilePage(IDD_SEARCH_CHECK_OTHER, true, false) {}
};
class CSearchFileDoSearchDlg : public CSearchFilePage {
public:
    CSearchFileDoSearchDlg() : CSearchFilePage(IDD_SEARCH_DO_SEARCH, true, false) {}
};

class CSearchFileDlg : public CDialog {
public:
    // The holder receives the matching files; it is the caller's.
    CSearchFileDlg(CFileNode* startFolder, CFileSystemNode* root, SearchResultHolder* holder, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // The caption of the results: the name, or the type's caption when a
    // type was searched; "*" when empty.
    CString GetNamePattern();

    enum Page { kBasic, kCheckType, kType, kCheckDate, kDate, kCheckSize, kSize, kCheckOther, kOther, kDoSearch, kPages };
    CSearchFilePage* GetPage(int page) const { return m_pages[page].page; }
    bool IsPageShown(int page) const { return m_pages[page].state == 1; }
    // The record of the last search.
    const SearchCriteria& GetCriteria() const { return m_criteria; }

protected:
    afx_msg void OnTogglePage(UINT id);
    afx_msg void OnSearch();
    DECLARE_MESSAGE_MAP()
    void ApplyLayout();

    CSearchFileBasicDlg m_basic;
    CSearchFileTypeDlg m_type;
    CSearchFileDateDlg m_date;
    CSearchFileSizeDlg m_size;
    CSearchOtherParamDlg m_other;
    CSearchFileCheckTypeDlg m_checkType;
    CSearchFileCheckDateDlg m_checkDate;
    CSearchFileCheckSizeDlg m_checkSize;
    CSearchFileCheckOtherParamDlg m_checkOther;
    CSearchFileDoSearchDlg m_doSearch;
    struct PageState {
        CSearchFilePage* page;
        int state;  // 1 shown, 2 hidden
    };
    PageState m_pages[kPages];
    CFileNode* m_startFolder;
    CFileSystemNode* m_root;
    SearchResultHolder* m_holder;
    CString m_caption;
    SearchCriteria m_criteria;
};

// A node's path as the location list shows it: the names of its ancestors
// and its own, joined by backslashes; an ancestor named "Root" adds nothing.
CString SearchLocationPath(const CFileNode* node);
