// Saving one found file to a path the user picked: a small modal dialog
// (template 356) with the remaining time, a bar in percent and Abort. The
// copy runs inside its initialisation through the recovery writer's
// single-file mode, which reports through CRBClickRecoverFileCallback from
// its worker while the dialog's thread pumps. The dialog ends itself with 1
// (written) or 2 (aborted or failed; the caller deletes what was written).
// Abort asks nothing; Enter and Escape abort nothing.
#pragma once
#include <cstdint>
#include <mutex>

#include "engine/core/ProgressCallbacks.h"
#include "ui/ProgressDialogSupport.h"

class CFileNode;
class CRBClickRecoverFileDlg;
class IStorageDev;

enum RecoverFileControl : UINT {
    IDD_RECOVER_FILE = 356,
    IDC_RECOVER_FILE_REMAINING = 1186,
    IDC_RECOVER_FILE_PROGRESS = 1016,
};

class CRBClickRecoverFileCallback : public IFileRecoverCallback {
public:
    explicit CRBClickRecoverFileCallback(CRBClickRecoverFileDlg* dialog) : m_pDialog(dialog) {}
    int Begin(int32_t files, uint64_t bytes) override;
    int FileDone(int32_t count) override;
    int AddBytes(uint64_t bytes) override;
    int SubtractBytes(uint32_t bytes) override;
    int BeginFile(const std::wstring& name) override;
    int CheckCancel() override;

private:
    CRBClickRecoverFileDlg* m_pDialog;  // not owned
};

class CRBClickRecoverFileDlg : public CProgressDialog {
public:
    // Texts are refreshed when more than this has passed since the last time.
    enum { RefreshMs = 500 };

    CRBClickRecoverFileDlg(IStorageDev* device, CFileNode* node, const CString& targetPath, CWnd* parent);
    ~CRBClickRecoverFileDlg() override;

    BOOL OnInitDialog() override;
    // Enter and Escape do nothing.
    BOOL PreTranslateMessage(MSG* msg) override;

    // The callback's operations (any thread); -1 once aborted.
    int OnBegin(uint64_t bytes);
    int OnFileDone();
    int OnAddBytes(uint64_t bytes);
    int OnSubtractBytes(uint32_t bytes);
    int OnBeginFile(const std::wstring& name);
    int Pump();

    bool IsAborted() const { return m_aborted.load() != 0; }
    // "%02d:%02d:%02d" of the time left, or string 318 before 500 ms.
    static CString RemainingText(uint64_t total, uint64_t written, uint64_t elapsedMs);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    // Abort: no question.
    void OnCancel() override;
    void WriteTexts() override;
    // True (and the refresh tick moved on) when more than RefreshMs passed.
    bool RefreshDue();

    CString m_remainingText;
    CString m_captionText;
    std::atomic<DWORD> m_startTick;
    std::atomic<DWORD> m_lastRefresh;
    std::atomic<int> m_aborted;
    uint64_t m_totalBytes;
    uint64_t m_writtenBytes;
    IStorageDev* m_pDevice;
    CFileNode* m_pNode;
    CString m_targetPath;
    CButton m_abort;
    CProgressCtrl m_progress;
    CRBClickRecoverFileCallback m_callback;
    // Guards the counters and texts between the worker and the refresh.
    std::mutex m_lock;
    bool m_recompute;
};
