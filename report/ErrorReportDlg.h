// The error reporter (the program started with " -report" after a crash):
// a dialog that offers the worker's log and its first crash dump, lets the
// user describe what happened and, on "Send Error Report", zips the chosen
// files beside the program and hands the archive and the description to the
// mail program through Simple MAPI.
#pragma once
#include "platform/mfc/Afx.h"
#include "report/ColorLabel.h"
#include "report/LinkLabel.h"

#include <string>
#include <vector>

// One offered file.
struct ReportFileEntry {
    CString path;
    CString description;  // "log file", "crash dump file"
    CString sizeText;     // FormatReportFileSize
    CString type;         // "Text Document", "DMP File"
    // Not 0: the file is sent. The contents dialog's Close stores its row's
    // check state (1, 0, or -1 when the row did not exist).
    int send = 1;
};

class CDlg : public CDialog {
public:
    enum { IDD = 102 };
    // The support address and contact name come from the configuration.
    CDlg(LPCWSTR supportMail, LPCWSTR supportName, CWnd* parent = nullptr);
    ~CDlg() override;

    CEdit m_description;     // 1007
    CLinkLabel m_link;       // 1008 "Click Here."
    CColorLabel m_problem;   // 1002
    CColorLabel m_iconLabel; // 1003, the program's icon
    CColorLabel m_prompt;    // 1004
    HICON m_dialogIcon;
    wchar_t m_programFolder[520];  // ends with a backslash
    std::vector<ReportFileEntry*> m_files;  // log first, dump second
    CString m_zipPath;
    int m_zippedCount;
    BOOL m_hoverIcon;
    HCURSOR m_hand, m_previousCursor;
    CString m_supportMail, m_supportName;

    // "Send Error Report".
    afx_msg void ErrorReportSend();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Enter, Escape and a close request do not end the dialog.
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg void OnDontSend();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg LRESULT OnLinkClicked(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// Shows the report dialog; 0.
int RunErrorReport(LPCWSTR supportMail, LPCWSTR supportName);

// Offers "rivaziz.log" and "kexodump0.dmp" of the program folder when they
// exist and hold something.
void BuildReportFileList(CDlg& dialog);
// "N KB " for a file that holds something and opens without sharing; false
// (and an empty text) otherwise.
bool FormatReportFileSize(LPCWSTR path, CString& text);
// Packs the files to send into <program folder>\<program name>.zip; how
// many went in.
int ZipReportFiles(CDlg& dialog);
// The zip archive's path for the program folder and the program's file name.
CString ReportZipPath(LPCWSTR programFolder, LPCWSTR programFile);
// Mails the note and the attachment (none when empty) to the address; true
// when the mail program reported success.
bool SendReportByMapi(LPCWSTR name, LPCWSTR subject, HWND owner, LPCWSTR address, LPCWSTR note,
                      LPCWSTR attachment);
// The part of a path after its last backslash (the whole path without one).
CString FileNameOfPath(const CString& path);
// The note in the code page, whole, terminated.
std::string NoteToAnsi(LPCWSTR note, UINT codePage);
