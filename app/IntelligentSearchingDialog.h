// The "Full Scan" dialog (template 129): shown modeless while the full scan
// reads a whole disk or partition. A progress bar of at most 1000 steps, the
// counts of the structures found so far (four of them only with the details
// shown), the elapsed and the estimated remaining time, and Cancel, which
// asks first. The scan's worker thread reports through the dialog's
// IIntelligentSearchCallback; controls are touched only by messages, posted
// from the worker (CProgressDialog).
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/core/ProgressCallbacks.h"
#include "toolkit/controls/Button.h"
#include "ui/ProgressDialogSupport.h"

enum IntelligentSearchingControl : UINT {
    IDD_FULL_SCAN = 129,
    IDC_SCAN_PROGRESS = 1000,
    IDC_SCAN_PARTITION_TABLES = 1001,
    IDC_SCAN_FAT_BOOT_RECORDS = 1002,
    IDC_SCAN_FAT_FOLDERS = 1003,
    IDC_SCAN_FAT_FOLDER_PARTS = 1004,
    IDC_SCAN_FILES_IDENTIFIED = 1005,
    IDC_SCAN_TOTAL_FILES = 1006,
    IDC_SCAN_NTFS_FILE_RECORDS = 1007,
    IDC_SCAN_NTFS_BOOT_RECORDS = 1008,
    IDC_SCAN_ELAPSED = 1009,
    IDC_SCAN_REMAINING = 1010,
    IDC_SCAN_DETAILS = 1156,
    IDC_SCAN_FAT_BOOT_LABEL = 1197,
    IDC_SCAN_FAT_FOLDERS_LABEL = 1198,
    IDC_SCAN_NTFS_BOOT_LABEL = 1200,
    IDC_SCAN_NTFS_FILE_RECORDS_LABEL = 1201,
};

// The timing record of the remaining-time estimate: the caller sets total
// and start tick.
struct EstimateTiming {
    int32_t total = 0;
    DWORD startTick = 0;
    DWORD elapsed = 0;    // ms
    int32_t remaining = 0;  // ms
};

// Elapsed := now - start tick; remaining := ((total - done) x (elapsed /
// 100) / done) x 100 in signed 64-bit integers, kept in 32 bits. Nothing
// changes when done is below 1.
void EstimateRemainingTime(EstimateTiming& timing, int64_t done);

// The divisor from block numbers to bar positions for the blocks first ..
// last: 1 for at most 1000 blocks (or a negative span), else the smallest
// power of ten that leaves at most 1000 steps.
uint64_t ProgressScaleFor(uint64_t first, uint64_t last);

class CIntelligentSearchingDialog : public CProgressDialog, public IIntelligentSearchCallback {
public:
    // Collapse layout: the dialog's outer bottom edge lies this far below the
    // top of its client area.
    enum { CollapsedBottom = 150 };

    CIntelligentSearchingDialog();
    ~CIntelligentSearchingDialog() override;

    // IIntelligentSearchCallback, called by the scan's worker.
    void Progress(uint64_t blockIndex) override;
    void SetRange(uint64_t first, uint64_t last) override;
    int IsCancelled() override { return m_cancelled.load(); }
    // Serves the calling thread's own queue (at most every 50 ms on a
    // thread); Enter and Escape keys are dispatched as the space bar.
    void PumpMessages() override;
    void GetStatistics(SearchStatistics* out) override;
    void SetStatistics(const SearchStatistics* stats) override;

    BOOL OnInitDialog() override;
    // Does not destroy the window (the dialog object does): enables the
    // parent window and brings it to the foreground.
    BOOL DestroyWindow() override;

    uint64_t GetScale() const { return m_scale; }
    bool AreDetailsShown() const { return m_detailsShown != 0; }
    CProgressCtrl& GetProgress() { return m_progress; }
    CTKButton& GetDetailsButton() { return m_details; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Cancel (command 2) asks before it cancels.
    void OnCancel() override;

    afx_msg void OnDetails();
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

    // The counters, the elapsed and the remaining time into their controls.
    void WriteTexts() override;
    void ApplyDetailsLayout();

    CProgressCtrl m_progress;
    CButton m_cancel;
    CTKButton m_details;
    std::atomic<int> m_cancelled;
    uint64_t m_scale;  // worker
    EstimateTiming m_estimate;  // worker; its total is the bar's range
    SearchStatistics* m_pStatistics;  // owned; worker

    // The counters the statics show, written by the worker with the
    // remaining time (the timer writes the elapsed); guarded by m_textLock.
    uint64_t m_shownCounters[8];
    int m_estimateShown;
    int m_hours, m_minutes, m_seconds;  // the timer's
    const CString m_calculating;  // string 318, loaded on the interface's thread

    int m_detailsShown;
    CRect m_savedProgress, m_savedCancel, m_savedDialog;
    int m_collapseOffset;
};
