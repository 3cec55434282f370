// The "Building directory tree" dialog (template 135) and the two tree-build
// callbacks over it. A build of the engine runs on its own worker while the
// interface's thread pumps messages; the worker reports through the
// callback, which touches the dialog's controls only by messages.
//
// CDIRBuildCallback forwards every report to the dialog, which shows a
// caption, a bar and the elapsed time, and lets the user cancel (after a
// question); the caller asks RefreshAndCheckCancel after the build.
// CRecoverProgressImpl shows a percentage of a declared total and closes the
// dialog when the build ends. Both answer Poll with the dialog's cancel.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/core/ProgressCallbacks.h"
#include "ui/ProgressDialogSupport.h"

enum BuildDirectoryControl : UINT {
    IDD_BUILD_DIRECTORY = 135,
    IDC_BUILD_PROGRESS = 1014,
    IDC_BUILD_CAPTION = 1015,
    IDC_BUILD_REMAINING_LABEL = 1170,
    IDC_BUILD_CHECK = 1171,
    IDC_BUILD_REMAINING = 1195,
    IDC_BUILD_ELAPSED = 1204,
};

class CBuildDirectoryDlg : public CProgressDialog {
public:
    // Texts are refreshed when more than this has passed since the last time.
    enum { RefreshMs = 500 };
    // The bar (and the taskbar) follows the steps and positions reported at
    // most this often, and at once when they reach the total: a message to
    // the interface's thread costs more than a build's step.
    enum { BarMs = 40 };

    explicit CBuildDirectoryDlg(CWnd* parent = nullptr);
    ~CBuildDirectoryDlg() override;

    // Each ends with RefreshAndCheckCancel and returns its result. Step
    // moves the bar by n (PBM_SETSTEP, PBM_STEPIT), SetPos to the position;
    // both mirror the bar on the taskbar.
    int32_t Begin(const std::wstring& caption, int32_t total);
    int32_t Step(int32_t n);
    int32_t SetPos(int32_t position);
    // Total and done back to 0, the bar to its lower limit (its range stays).
    int32_t Reset();
    // -1 once the user confirmed Cancel; else 0, the texts refreshed when
    // their time has come.
    int32_t RefreshAndCheckCancel();

    bool IsCancelled() const { return m_cancelled.load() != 0; }
    // The bar's position, as CRecoverProgressImpl shows a percentage.
    void ShowPercent(int percent);
    int32_t GetTotal() const { return m_total; }
    int32_t GetDone() const { return m_done; }
    CProgressCtrl& GetProgress() { return m_progress; }

    BOOL OnInitDialog() override;
    // The default OK, then EndDialog(1) and the window destroyed: how a
    // modal run ends.
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Cancel (command 2) asks before it cancels.
    void OnCancel() override;
    // The texts are rewritten when more than RefreshMs passed.
    void RefreshTextsIfDue();
    void WriteTexts() override;
    // The bar's new position as reported: shown at once when it reaches the
    // total, else when its time has come.
    void MoveBarTo(int64_t position);
    // Shows the steps and position not yet shown, when BarMs passed since
    // the bar was last moved or `now`.
    void ShowBar(bool now);

    afx_msg void OnReadTexts();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CProgressCtrl m_progress;
    std::atomic<int> m_cancelled;
    std::atomic<DWORD> m_startTick;
    std::atomic<DWORD> m_lastRefresh;
    int32_t m_total;  // worker
    int32_t m_done;   // worker
    // What the bar has not shown yet (worker): a position to set (-1: none)
    // and the steps after it; when it last moved.
    int32_t m_pendingPos;
    int32_t m_pendingSteps;
    int64_t m_barPos;  // where the reports put the bar, shown or not
    int32_t m_barUpper;  // the bar's range from Begin (0 .. upper)
    DWORD m_lastBarTick;
    int m_checkBox;
    CRect m_savedCancel, m_savedProgress;
    CButton m_cancel;

    // The text of control 1015 (with the time texts of 1195 and 1204),
    // written by the worker (Begin) and by either thread's refresh; guarded
    // by m_textLock.
    CString m_caption;
};

// Forwards every report to the dialog: End resets it, Poll asks it.
class CDIRBuildCallback : public IDIRBuildCallback {
public:
    explicit CDIRBuildCallback(CBuildDirectoryDlg* dialog) : m_pDialog(dialog) {}

    int32_t Begin(const std::wstring& text, int32_t total) override { return m_pDialog->Begin(text, total); }
    int32_t Step(int32_t n) override { return m_pDialog->Step(n); }
    int32_t SetPos(int32_t position) override { return m_pDialog->SetPos(position); }
    int32_t End() override { return m_pDialog->Reset(); }
    int32_t Poll() override { return m_pDialog->RefreshAndCheckCancel(); }
    int32_t GetTotal() override { return 1; }
    void SetTotal(int32_t) override {}
    std::wstring& GetText(std::wstring& out, uint32_t stringId) override;

private:
    CBuildDirectoryDlg* m_pDialog;  // not owned
};

// A percentage of a declared total on the dialog's bar; End closes the
// dialog (IDOK posted). Poll answers the dialog's cancel; the other reports
// do not ask it.
class CRecoverProgressImpl : public IDIRBuildCallback {
public:
    explicit CRecoverProgressImpl(CBuildDirectoryDlg* dialog) : m_pDialog(dialog) {}

    int32_t Begin(const std::wstring& text, int32_t total) override { return m_pDialog->Begin(text, total); }
    int32_t Step(int32_t n) override;
    int32_t SetPos(int32_t) override { return 0; }
    int32_t End() override;
    int32_t Poll() override { return m_pDialog->IsCancelled() ? -1 : 0; }
    int32_t GetTotal() override { return static_cast<int32_t>(m_total.load()); }
    void SetTotal(int32_t total) override { m_total = static_cast<uint32_t>(total); }
    std::wstring& GetText(std::wstring& out, uint32_t stringId) override;

private:
    uint32_t m_accumulated = 0;
    std::atomic<uint32_t> m_total{1};
    uint32_t m_lastPercent = 0;
    CBuildDirectoryDlg* m_pDialog;  // not owned
};
