// Saving the checked files, and the report afterwards.
//
// CRecoveringDlg (template 134, "Saving files") runs the recovery writer
// inside its initialisation, once for each checked top-level node of the
// found-file tree, and shows its progress: elapsed and remaining time,
// saved and total size, the current file and a bar (mirrored on the main
// window's taskbar button). The writer reports from its worker through
// CFileRecoverCallback: the counters change under a short lock and the
// texts and the bar are drawn by the interface's thread (a worker never
// waits for it). The window is shown, and first drawn, by the writer's
// message pump, so that the writer does not wait for the window system.
// Cancel asks first. Enter and Escape do not end it. The dialog ends itself
// with 1 (done), 2 (cancelled) or FolderFailed (a partition's folder could
// not be made in the target: the save stopped there).
//
// CSaveCompleteDlg (template 131, "Saving result") reports what was saved
// and links the folder the files went to.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/core/ProgressCallbacks.h"
#include "toolkit/controls/HyperLink.h"
#include "ui/ProgressDialogSupport.h"

class CFileSystemNode;
class CRecoveringDlg;
class IStorageDev;

enum SaveDialogControl : UINT {
    IDD_RECOVERING = 134,
    IDC_SAVING_SAVED = 1008,
    IDC_SAVING_TOTAL = 1009,
    IDC_SAVING_REMAINING = 1010,
    IDC_SAVING_ELAPSED = 1011,
    IDC_SAVING_FILE = 1012,
    IDC_SAVING_PROGRESS = 1016,
    IDD_SAVE_COMPLETE = 131,
    IDC_COMPLETE_LINK = 1008,
    IDC_COMPLETE_OPEN = 1009,
};

// Forwards the writer's reports to the dialog; each answers -1 once the
// user has cancelled.
class CFileRecoverCallback : public IFileRecoverCallback {
public:
    explicit CFileRecoverCallback(CRecoveringDlg* dialog) : m_pDialog(dialog) {}
    int Begin(int32_t files, uint64_t bytes) override;
    int FileDone(int32_t count) override;
    int AddBytes(uint64_t bytes) override;
    int SubtractBytes(uint32_t bytes) override;
    int BeginFile(const std::wstring& name) override;
    int CheckCancel() override;

private:
    CRecoveringDlg* m_pDialog;  // not owned
};

// "%.2f GB", "%.2f MB", "%.2f KB" or "%I64d Byte".
CString FormatSavingSize(uint64_t bytes);
// "%02d:%02d:%02d" of whole seconds.
CString FormatSavingTime(uint64_t seconds);

class CRecoveringDlg : public CProgressDialog {
public:
    // Texts are refreshed when more than this has passed since the last time.
    enum { RefreshMs = 1000 };
    // The result when a partition's folder could not be made.
    enum { FolderFailed = 3 };

    CRecoveringDlg(CFileSystemNode* root, IStorageDev* device, const CString& targetFolder);
    ~CRecoveringDlg() override;

    BOOL OnInitDialog() override;
    // Enter and Escape become Space: neither ends the dialog.
    BOOL PreTranslateMessage(MSG* msg) override;

    // The callback's operations (any thread).
    int OnBegin(int32_t files, uint64_t bytes);
    int OnFileDone(int32_t count);
    int OnAddBytes(uint64_t bytes);
    int OnSubtractBytes(uint32_t bytes);
    int OnBeginFile(const std::wstring& name);
    int OnCheckCancel();

    bool IsCancelled() const { return m_cancelled.load() != 0; }
    // What the writer finished: files and the bytes of their data.
    int GetSavedFiles();
    uint64_t GetSavedBytes();
    const CString& GetResultFolder() const { return m_resultFolder; }
    const std::vector<CString>& GetCreatedFolders() const { return m_createdFolders; }
    CProgressCtrl& GetProgress() { return m_progress; }
    // The bar's upper limit for a total (1 for none, MiB from 2^30 on) and
    // its position for saved bytes of that total.
    static int BarUpper(uint64_t total);
    static int BarPosition(uint64_t saved, uint64_t total);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    // Asks string 323; Yes cancels.
    void OnCancel() override;
    // The refresh: bar, taskbar, times and texts (the dialog's thread).
    void WriteTexts() override;
    // A refresh when more than RefreshMs passed since the last one.
    void RefreshIfDue();
    // Dispatches what waits in the calling thread's queue (only the
    // dialog's own thread has anything to pump).
    int Pump();

    // Shows the dialog and starts its taskbar progress, once.
    void ShowSaving();
    afx_msg LRESULT OnShowSaving(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

    CFileSystemNode* m_pRoot;
    IStorageDev* m_pDevice;
    CString m_targetFolder;
    CFileRecoverCallback m_callback;
    std::atomic<int> m_cancelled;
    std::atomic<DWORD> m_startTick;
    std::atomic<DWORD> m_lastRefresh;
    bool m_shown;  // the dialog's thread only
    CProgressCtrl m_progress;
    CButton m_cancel;
    CString m_resultFolder;
    std::vector<CString> m_createdFolders;

    // Written by the writer's reports, read by the refresh; never held
    // while a message is sent.
    std::mutex m_lock;
    int32_t m_files;
    int32_t m_doneFiles;
    uint64_t m_savedBytes;
    uint64_t m_totalBytes;
    CString m_fileName;
};

class CSaveCompleteDlg : public CDialog {
public:
    // `checkedFiles` is what the user asked for; `savedFiles` and
    // `savedBytes` what was written. Fewer saved than asked (not cancelled)
    // adds string 383 with the difference.
    CSaveCompleteDlg(const CString& resultFolder, int savedFiles, uint64_t savedBytes, bool cancelled,
                     int checkedFiles, CWnd* parent);
    ~CSaveCompleteDlg() override;

    BOOL OnInitDialog() override;
    CTKHyperLink& GetLink() { return m_link; }
    // The link's text: the folder, cut to 30 characters and "..." from 30
    // characters on.
    static CString LinkText(const CString& folder);
    // The lines of the report, in order (the last one, string 309, before
    // the link).
    std::vector<CString> ReportLines() const;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnPaint();
    afx_msg void OnOpenSavedPath();
    DECLARE_MESSAGE_MAP()

    CFont m_boldFont;
    CFont m_regularFont;
    CString m_resultFolder;
    CTKHyperLink m_link;
    int m_savedFiles;
    uint64_t m_savedBytes;
    bool m_cancelled;
    int m_checkedFiles;
};
