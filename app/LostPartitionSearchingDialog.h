// The "Quick scan lost partitons" dialog (template 222): shown modeless
// while the lost-partition search tests a disk's cylinder starts. A bar over
// the candidates, the elapsed time and an estimate of the time left, and
// Cancel, which asks first; after a confirmed cancel the dialog stays, with
// its caption "Cancelling...", until the search has returned.
//
// The search's worker reports through the dialog's IPartitionSearchCallback;
// the dialog keeps a copy of every partition found (owning its device until
// the caller takes the records).
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/core/ProgressCallbacks.h"
#include "engine/scan/LostPartitionSearch.h"
#include "ui/ProgressDialogSupport.h"

enum LostPartitionSearchingControl : UINT {
    IDD_LOST_PARTITION_SEARCH = 222,
    IDC_LOST_SEARCH_PROGRESS = 1008,
    IDC_LOST_SEARCH_ELAPSED = 1177,
    IDC_LOST_SEARCH_REMAINING = 1178,
};

// "hh:mm:ss" of a number of seconds.
CString FormatHoursMinutesSeconds(uint64_t seconds);

// The time left of a search that tested `count` of `rangeEnd` candidates in
// `elapsedMs`, in milliseconds; 0 once the count reaches the range end.
uint64_t EstimateSearchRemainingMs(uint64_t rangeEnd, uint64_t count, uint64_t elapsedMs);

class CLostPartitionSearchingDialog : public CProgressDialog, public IPartitionSearchCallback {
public:
    enum { TimerId = 1, TickMs = 300, CalculatingMs = 5000, StepDelayMs = 500 };

    CLostPartitionSearchingDialog();
    // Frees the records still held, with their devices.
    ~CLostPartitionSearchingDialog() override;

    // IPartitionSearchCallback, called by the search's worker.
    void PumpMessages() override;
    void OnCandidate() override;
    int IsCancelled() override { return m_cancelled.load(); }
    void SetStep(uint64_t n) override;
    void StepOnce() override;
    void SetRange(uint64_t first, uint64_t last) override;
    void SetPosition(uint64_t position) override;
    void Nothing() override {}
    void OnPartitionFound(const FoundPartitionRecord* record) override;

    // Hands the records found, in the order found, to `out` (which owns them
    // and their devices from then on).
    void TakeRecords(std::vector<FoundPartitionRecord*>& out);

    BOOL OnInitDialog() override;

    CProgressCtrl& GetProgress() { return m_progress; }
    uint64_t GetCandidateCount() const { return m_count.load(); }
    size_t GetFoundCount() const { return m_found.size(); }

    // The process-wide start of the bar's stepping (the first candidate of
    // the first search); tests set it back to "not yet".
    static void ResetStepClock();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Cancel (command 2) asks before it cancels; never ends the dialog.
    void OnCancel() override;
    void WriteTexts() override;
    // The tracked bar position on the bar and on the taskbar.
    void ShowBarPosition();

    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CProgressCtrl m_progress;
    CButton m_cancel;
    std::atomic<int> m_cancelled;
    std::atomic<int> m_asking;
    std::vector<FoundPartitionRecord*> m_found;  // worker, then the caller


    std::atomic<uint64_t> m_rangeEnd;
    std::atomic<uint64_t> m_count;
    std::atomic<DWORD> m_base;   // ms
    std::atomic<DWORD> m_clock;  // ms, advanced by each tick
    // The bar as the reports move it (worker).
    int64_t m_barLow, m_barHigh, m_barPos, m_barStep;
    const CString m_calculating;  // string 318, loaded on the interface's thread
};
