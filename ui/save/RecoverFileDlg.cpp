/*
 * Shows the progress of saving one file. OnInitDialog primes the texts, runs RecoverSingleFile to
 * the end, and closes the dialog with 1 on success or 2 otherwise. While the copy runs, the writer
 * reports through CRBClickRecoverFileCallback, each of whose members forwards to one of the
 * dialog's On methods. Those methods update byte counts and the caption name under m_lock, pump
 * messages, and return -1 once Abort is pressed. WriteTexts then copies the state out under the
 * same lock and sets the bar, the time left and the caption.
 */
#include "ui/save/RecoverFileDlg.h"

#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/recover/RecoverOutput.h"
#include "engine/recover/RecoveryWriter.h"
#include "toolkit/resources/ResourceManager.h"
#include "ui/LocalizedText.h"
#include "ui/save/DestinationChecks.h"
#include "ui/save/RecoveringDlg.h"
#include "ui/save/SaveEnvironment.h"

namespace {
// Ids of the texts for aborting, the window title, failure and a time not yet known.
const UINT kAborting = 194, kRecovering = 195, kFailed = 196, kCalculating = 318;
}

// The file count from the writer is ignored; only the byte total is kept.
int CRBClickRecoverFileCallback::Begin(int32_t, uint64_t bytes) { return m_pDialog->OnBegin(bytes); }
int CRBClickRecoverFileCallback::FileDone(int32_t) { return m_pDialog->OnFileDone(); }
int CRBClickRecoverFileCallback::AddBytes(uint64_t bytes) { return m_pDialog->OnAddBytes(bytes); }
int CRBClickRecoverFileCallback::SubtractBytes(uint32_t bytes) { return m_pDialog->OnSubtractBytes(bytes); }
int CRBClickRecoverFileCallback::BeginFile(const std::wstring& name) { return m_pDialog->OnBeginFile(name); }
int CRBClickRecoverFileCallback::CheckCancel() { return m_pDialog->Pump(); }

CRBClickRecoverFileDlg::CRBClickRecoverFileDlg(IStorageDev* device, CFileNode* node, const CString& targetPath,
                                               CWnd* parent)
    : m_captionText(L"Recover"), m_startTick(0), m_lastRefresh(0), m_aborted(0), m_totalBytes(0), m_writtenBytes(0),
      m_pDevice(device), m_pNode(node), m_targetPath(targetPath), m_callback(this), m_recompute(true)
{
    InitModalIndirect(GetResourceManager()->LoadDialogTemplate(IDD_RECOVER_FILE), parent);
}

CRBClickRecoverFileDlg::~CRBClickRecoverFileDlg() {}

void CRBClickRecoverFileDlg::DoDataExchange(CDataExchange* dx)
{
    CProgressDialog::DoDataExchange(dx);
    DDX_Control(dx, IDCANCEL, m_abort);
    DDX_Control(dx, IDC_RECOVER_FILE_PROGRESS, m_progress);
}

CString CRBClickRecoverFileDlg::RemainingText(uint64_t total, uint64_t written, uint64_t elapsedMs)
{
    // Under half a second too little is known to estimate, so the calculating text is shown
    // instead.
    if (elapsedMs < 500) return ResText(kCalculating);
    uint64_t seconds = 0;
    // Time left is bytes left × elapsed / bytes written, in whole seconds plus one: 250 of 1000
    // bytes after 2000 ms gives 750×2000/250 = 6000 ms, so 7 s, shown as "00:00:07". With nothing
    // written yet it shows 00:00:00.
    if (written > 0) seconds = ((total > written ? total - written : 0) * elapsedMs / written) / 1000 + 1;
    return FormatSavingTime(seconds);
}

BOOL CRBClickRecoverFileDlg::OnInitDialog()
{
    CProgressDialog::OnInitDialog();
    SetWindowText(ResText(kRecovering));
    CenterWindow();
    ShowWindow(SW_SHOW);
    StartTaskbarProgress();
    // The bar works in percent, to match WriteTexts.
    m_progress.SetRange(0, 100);

    IFileProperties* p = m_pNode ? m_pNode->GetProperties() : nullptr;
    // Primes the total and the caption from the node before the copy starts, so the first refresh
    // already has a size and a name.
    OnBegin(p ? p->GetSize() : 0);
    OnBeginFile(p && p->GetName() ? p->GetName() : L"");

    RecoverFileJob job;
    // Runs synchronously inside initialisation; the dialog's messages flow only through Pump in
    // the callbacks.
    if (RecoverSingleFile(job, &m_callback, m_pDevice, m_pNode, m_targetPath)) {
        m_progress.SetPos(100);
        EndDialog(1);
        return TRUE;
    }
    // Only a failed job gets a message; a cancelled one ends quietly with 2.
    if (job.status == kRecoverFailed)
        SaveMessageBox(this, ResText(kFailed), SaveProductName(), MB_OK | MB_ICONWARNING);
    EndDialog(2);
    return TRUE;
}

BOOL CRBClickRecoverFileDlg::PreTranslateMessage(MSG* msg)
{
    // Swallowed: as Space they would press Abort, which holds the focus.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR) &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return TRUE;
    return CProgressDialog::PreTranslateMessage(msg);
}

int CRBClickRecoverFileDlg::Pump()
{
    PumpOwnThread();
    // The -1 goes back through the callback to the writer.
    return IsAborted() ? -1 : 0;
}

bool CRBClickRecoverFileDlg::RefreshDue()
{
    const DWORD now = ProgressTickCount();
    DWORD last = m_lastRefresh.load();
    // Unsigned subtraction stays correct when the tick count wraps around.
    if (now - last <= RefreshMs) return false;
    // Of two callers that race, only one wins the interval and refreshes.
    return m_lastRefresh.compare_exchange_strong(last, now);
}

int CRBClickRecoverFileDlg::OnBegin(uint64_t bytes)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_totalBytes = bytes;
    }
    const DWORD now = ProgressTickCount();
    m_startTick = now;
    // Both ticks restart here, so the elapsed time and the refresh interval count from the start
    // of the copy.
    m_lastRefresh = now;
    if (m_progress.m_hWnd) m_progress.SetPos(0);
    SetDlgItemText(IDC_RECOVER_FILE_REMAINING, m_remainingText);
    SetWindowText(m_captionText);
    return Pump();
}

int CRBClickRecoverFileDlg::OnFileDone()
{
    // The bar's position is the worker's to post, never to send.
    Deliver(m_progress.m_hWnd, PBM_SETPOS, 100, 0);
    // Returns 1 without pumping, so an Abort is not picked up on this call.
    return 1;
}

int CRBClickRecoverFileDlg::OnAddBytes(uint64_t bytes)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_writtenBytes += bytes;
        // Marks the bar, time and caption to be rewritten at the next refresh.
        m_recompute = true;
    }
    if (RefreshDue()) RefreshTextsSoon();
    return Pump();
}

int CRBClickRecoverFileDlg::OnSubtractBytes(uint32_t bytes)
{
    bool due;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Clamped at zero instead of wrapping below it.
        m_writtenBytes = m_writtenBytes >= bytes ? m_writtenBytes - bytes : 0;
        due = RefreshDue();
        // Only the time left is written again, as it stands.
        if (due) m_recompute = false;
    }
    if (due) RefreshTextsSoon();
    return Pump();
}

int CRBClickRecoverFileDlg::OnBeginFile(const std::wstring& name)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_captionText = name.c_str();
        m_recompute = true;
    }
    if (RefreshDue()) RefreshTextsSoon();
    return Pump();
}

void CRBClickRecoverFileDlg::WriteTexts()
{
    if (!m_hWnd) return;
    CString remaining, caption;
    uint64_t written, total;
    bool recompute;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        written = m_writtenBytes;
        total = m_totalBytes;
        recompute = m_recompute;
        // Elapsed time is taken at the last refresh tick, not at the current time.
        if (recompute) m_remainingText = RemainingText(total, written, DWORD(m_lastRefresh.load() - m_startTick.load()));
        remaining = m_remainingText;
        caption = m_captionText;
    }
    SetDlgItemText(IDC_RECOVER_FILE_REMAINING, remaining);
    // When recompute is off, only the stored time-left text is written; the bar and the caption
    // stay as they are.
    if (!recompute) return;
    if (m_progress.m_hWnd) {
        // Percent done, e.g. 3 GiB of 4 GiB gives 75; a zero total shows a full bar.
        m_progress.SetPos(total ? int(written * 100 / total) : 100);
        if (GetTaskbar()) {
            int lower = 0, upper = 0;
            m_progress.GetRange(lower, upper);
            // upper − lower is 100 here, so the taskbar shows the same percentage.
            MirrorOnTaskbar(m_progress.GetPos(), upper - lower);
        }
    }
    // Once aborted, the caption keeps the aborting text rather than the file name.
    SetWindowText(IsAborted() ? ResText(kAborting) : caption);
}

void CRBClickRecoverFileDlg::OnCancel()
{
    // A second Abort does nothing.
    if (IsAborted()) return;
    m_aborted = 1;
    SetWindowText(ResText(kAborting));
    if (m_abort.m_hWnd) m_abort.EnableWindow(FALSE);
    // Pumps once so the new caption and the disabled button show at once.
    Pump();
}
