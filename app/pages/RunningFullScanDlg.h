// "Preparing Full Scan": a short modal pause with a filling bar, shown when
// the lost-partition search found nothing, before the full scan starts. It
// ends with IDOK once the bar is full (25 ticks of 200 ms), IDCANCEL on
// Cancel.
#pragma once
#include "platform/mfc/Afx.h"

enum RunningFullScanControl : UINT {
    IDD_RUNNING_FULL_SCAN = 157,
    IDC_RUNNING_FULL_SCAN_BAR = 1010,
};

class CRunningFullScanDlg : public CDialog {
public:
    enum { TimerId = 1, TickMs = 200, StepPerTick = 4 };

    explicit CRunningFullScanDlg(CWnd* parent = nullptr);

    CProgressCtrl& GetBar() { return m_bar; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CProgressCtrl m_bar;
};
