/*
 * Loads its template through the resource manager and binds the bar. Each 200 ms tick then moves
 * the bar 4 along a 0–100 range; when it reaches 100 the dialog stops the timer and ends with
 * IDOK. OnDestroy also stops the timer when the dialog is closed earlier.
 */
#include "app/pages/RunningFullScanDlg.h"

#include "toolkit/resources/ResourceManager.h"

BEGIN_MESSAGE_MAP(CRunningFullScanDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CRunningFullScanDlg::CRunningFullScanDlg(CWnd* parent)
{
    InitModalIndirect(GetResourceManager()->LoadDialogTemplate(IDD_RUNNING_FULL_SCAN), parent);
}

void CRunningFullScanDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_RUNNING_FULL_SCAN_BAR, m_bar);
}

BOOL CRunningFullScanDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bar.SetRange32(0, 100);
    m_bar.SetPos(0);
    SetTimer(TimerId, TickMs, nullptr);
    return TRUE;
}

void CRunningFullScanDlg::OnTimer(UINT_PTR id)
{
    if (id != TimerId) return CDialog::OnTimer(id);
    m_bar.OffsetPos(StepPerTick);
    // Exact equality works because 25 steps of 4 land on 100.
    if (m_bar.GetPos() == 100) {
        KillTimer(TimerId);
        EndDialog(IDOK);
    }
}

void CRunningFullScanDlg::OnDestroy()
{
    KillTimer(TimerId);
    CDialog::OnDestroy();
}
