// The system's file dialog for one file. In save mode with the Vista style
// it is the shell's IFileSaveDialog (the older common dialog when that
// cannot be made). The filter is the framework's "Text|*.ext|...||" form.
#pragma once
#include "platform/mfc/CString.h"
#include "platform/mfc/CWnd.h"

#include <commdlg.h>

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension = nullptr, LPCWSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr,
                CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
    virtual ~CFileDialog() {}

    // IDOK with the chosen path, or IDCANCEL.
    virtual INT_PTR DoModal();
    CString GetPathName() const { return m_path; }
    CString GetFileName() const;
    CString GetFileExt() const;

    OPENFILENAMEW m_ofn;

private:
    // The shell's dialog: IDOK, IDCANCEL, or -1 when it cannot be made.
    INT_PTR RunShellDialog();
    INT_PTR RunCommonDialog();

    BOOL m_open;
    BOOL m_vista;
    HWND m_owner;
    CString m_defaultExtension;
    CString m_fileName;
    // Text and pattern of each filter entry.
    CString m_filterPairs;
    wchar_t m_fileBuffer[MAX_PATH * 2];
    CString m_path;
};
