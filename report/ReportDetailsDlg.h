// The report's contents dialog ("Error Report Contents"): the offered files
// with a check box each, and the beginning of a double-clicked file as text
// or as a hex dump in a box that can be read and copied but not changed.
// Close stores the check boxes in the files' send values; Escape does not.
#pragma once
#include "platform/mfc/Afx.h"
#include "report/CheckListCtrl.h"
#include "report/ColorLabel.h"

#include <vector>

struct ReportFileEntry;

// An edit control whose text the user can move in and copy but not change.
class CROEdit : public CEdit {
    DECLARE_DYNAMIC(CROEdit)
public:
    BOOL PreTranslateMessage(MSG* msg) override;
    // Whether a key (WM_KEYDOWN) is swallowed, with Ctrl held or not.
    static bool SwallowsKey(UINT key, bool ctrl);

protected:
    void PreSubclassWindow() override;
    afx_msg void OnChangeOrUpdate();
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);

    DECLARE_MESSAGE_MAP()
};

class CDetails : public CDialog {
public:
    enum { IDD = 103 };
    CDetails(std::vector<ReportFileEntry*>* files, CWnd* parent = nullptr);

    std::vector<ReportFileEntry*>* m_files;
    CColorLabel m_header;      // 1015
    CCheckListCtrl m_list;     // 1011
    CStatic m_name;            // 1012
    CStatic m_description;     // 1013
    CROEdit m_contents;        // 1014
    CFont m_contentsFont;      // "Courier New"
    CImageList m_headerImages; // the check boxes of the "Send" header

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Close: the check boxes become the files' send values.
    void OnOK() override;

    afx_msg void OnDoubleClick(NMHDR* hdr, LRESULT* result);

    DECLARE_MESSAGE_MAP()
};

// Shows the beginning of a file: its name and description in the statics,
// its first 64 KiB as text or as a hex dump in the contents box.
void ShowFileContents(CDetails& dialog, const ReportFileEntry& entry);
// The hex dump of `count` bytes, whole lines of 16 (bytes past the data
// show as zeros), as the contents box shows it.
CString FormatHexDump(const BYTE* bytes, DWORD count);
// Appends the hex dump to the contents box.
void FormatHexDump(CDetails& dialog, const BYTE* bytes, DWORD count);
// Text when fewer than five of the first 100 bytes are control bytes or
// above 126; the bytes past `size` count as zeros.
bool IsTextBuffer(const BYTE* bytes, size_t size);
