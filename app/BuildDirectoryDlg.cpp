/*
 * Drives the tree-build progress dialog. The worker's Begin, Step and SetPos update the counters,
 * queue bar moves that ShowBar sends at most every BarMs, and end by polling cancel. Texts are
 * computed into fields guarded by m_textLock and reach the controls through RefreshTextsSoon and
 * WriteTexts. A confirmed Cancel only sets a flag, which the next report returns as -1. Of the two
 * callbacks, the percentage one closes the dialog by posting IDOK.
 */
#include "app/BuildDirectoryDlg.h"

#include "engine/model/ResString.h"
#include "toolkit/resources/ResourceManager.h"
#include "ui/LocalizedText.h"

namespace {

const UINT kBuildingTree = 107;
const UINT kAbortBuilding = 108;
const UINT kCancelling = 109;
const UINT_PTR kRefreshTimer = 1;

// The GetText of both callbacks resolves string ids through this.
std::wstring& LoadText(std::wstring& out, uint32_t id)
{
    out.clear();
    out = LoadResString(id);
    return out;
}

// Splits milliseconds into hours, minutes and seconds, each at least two digits, with hours not
// wrapped; 3,725,000 ms gives 01:02:05.
CString ElapsedText(DWORD ms)
{
    CString text;
    text.Format(L"%02d:%02d:%02d", static_cast<int>(ms / 3600000), static_cast<int>((ms / 1000) % 3600 / 60),
                static_cast<int>((ms / 1000) % 60));
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBuildDirectoryDlg, CProgressDialog)
    ON_COMMAND(IDC_BUILD_CHECK, &CBuildDirectoryDlg::OnReadTexts)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBuildDirectoryDlg::CBuildDirectoryDlg(CWnd* parent)
    : m_cancelled(0), m_startTick(0), m_lastRefresh(0), m_total(0), m_done(0), m_pendingPos(-1), m_pendingSteps(0),
      m_barPos(0), m_barUpper(0), m_lastBarTick(0), m_checkBox(0)
{
    InitModalIndirect(GetResourceManager()->LoadDialogTemplate(IDD_BUILD_DIRECTORY), parent);
}

CBuildDirectoryDlg::~CBuildDirectoryDlg() {}

void CBuildDirectoryDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BUILD_PROGRESS, m_progress);
    DDX_Control(dx, IDCANCEL, m_cancel);
    DDX_Check(dx, IDC_BUILD_CHECK, m_checkBox);
}

BOOL CBuildDirectoryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The one-second timer keeps the elapsed time moving while the worker reports nothing.
    SetTimer(kRefreshTimer, 1000, nullptr);
    // The remaining-time label and value are hidden for the whole run.
    for (UINT id : {IDC_BUILD_REMAINING_LABEL, IDC_BUILD_REMAINING})
        ::ShowWindow(::GetDlgItem(m_hWnd, static_cast<int>(id)), SW_HIDE);
    CenterWindow();
    ShowWindow(SW_SHOW);
    CRect r;
    m_progress.GetWindowRect(&r);
    ScreenToClient(&r);
    m_savedProgress = r;
    m_cancel.GetWindowRect(&r);
    ScreenToClient(&r);
    m_savedCancel = r;
    // A first caption with a range of 100, so the bar starts empty until a callback's Begin
    // replaces caption and range.
    Begin(LoadResString(kBuildingTree), 100);
    StartTaskbarProgress();
    return TRUE;
}

int32_t CBuildDirectoryDlg::Begin(const std::wstring& caption, int32_t total)
{
    // Every clock starts at the same tick, so the first text refresh comes more than RefreshMs
    // later and an unforced bar move waits BarMs.
    const DWORD now = ProgressTickCount();
    m_startTick = now;
    m_lastRefresh = now;
    m_total = total;
    {
        // Caption and elapsed text change together under the lock, so WriteTexts never pairs a new
        // caption with an old time.
        std::lock_guard<std::mutex> lock(m_textLock);
        m_caption = caption.c_str();
        m_elapsedText = ElapsedText(0);
    }
    m_pendingPos = -1;
    m_pendingSteps = 0;
    m_barPos = 0;
    m_barUpper = total;
    m_lastBarTick = now;
    // The bar's range 0 .. total matches m_barUpper, so the taskbar mirror uses the same scale.
    Deliver(m_progress.m_hWnd, PBM_SETRANGE32, 0, total);
    Deliver(m_progress.m_hWnd, PBM_SETPOS, 0, 0);
    RefreshTextsSoon();
    return RefreshAndCheckCancel();
}

int32_t CBuildDirectoryDlg::Step(int32_t n)
{
    // Steps add up in m_pendingSteps until ShowBar sends them as one PBM_SETSTEP and PBM_STEPIT
    // pair; three Step(2) calls inside 40 ms reach the bar as one step of 6.
    m_done += n;
    m_pendingSteps += n;
    MoveBarTo(m_barPos + n);
    return RefreshAndCheckCancel();
}

int32_t CBuildDirectoryDlg::SetPos(int32_t position)
{
    // m_done counts SetPos calls, not positions. A new position drops any pending steps, which lay
    // before it.
    m_done += 1;
    m_pendingPos = position;
    m_pendingSteps = 0;
    MoveBarTo(position);
    return RefreshAndCheckCancel();
}

void CBuildDirectoryDlg::MoveBarTo(int64_t position)
{
    // Reaching the total is shown at once.
    const bool reached = position >= m_total && m_barPos < m_total;
    // With total 100, a move from 95 to 105 is shown at once; a later move to 110 waits for BarMs,
    // because the bar already stood at the total.
    m_barPos = position;
    ShowBar(reached);
}

void CBuildDirectoryDlg::ShowBar(bool now)
{
    // With nothing pending, neither the bar nor the taskbar is touched.
    if (m_pendingPos < 0 && m_pendingSteps == 0) return;
    const DWORD tick = ProgressTickCount();
    // Unsigned subtraction keeps the BarMs test right across a wrap of the tick count.
    if (!now && tick - m_lastBarTick < static_cast<DWORD>(BarMs)) return;
    m_lastBarTick = tick;
    HWND bar = m_progress.m_hWnd;
    // The position goes first and the steps after it, the order in which they were reported.
    if (m_pendingPos >= 0) Deliver(bar, PBM_SETPOS, static_cast<WPARAM>(m_pendingPos), 0);
    if (m_pendingSteps != 0) {
        Deliver(bar, PBM_SETSTEP, static_cast<WPARAM>(m_pendingSteps), 0);
        Deliver(bar, PBM_STEPIT, 0, 0);
    }
    m_pendingPos = -1;
    m_pendingSteps = 0;
    // The taskbar gets m_barPos clamped to 0 .. m_barUpper: with upper 100, a position of 130
    // shows as 100.
    const int64_t shown = m_barPos < 0 ? 0 : (m_barPos > m_barUpper ? m_barUpper : m_barPos);
    MirrorOnTaskbar(static_cast<int>(shown), m_barUpper);
}

void CBuildDirectoryDlg::ShowPercent(int percent)
{
    // Sets the position directly, past the pending reports and the BarMs wait.
    Deliver(m_progress.m_hWnd, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

int32_t CBuildDirectoryDlg::Reset()
{
    // m_barUpper is kept, so later bar moves still mirror against the last Begin's range.
    m_total = 0;
    m_done = 0;
    m_pendingPos = -1;
    m_pendingSteps = 0;
    m_barPos = 0;
    // Begin gives the bar its range, always from 0.
    Deliver(m_progress.m_hWnd, PBM_SETPOS, 0, 0);
    return RefreshAndCheckCancel();
}

int32_t CBuildDirectoryDlg::RefreshAndCheckCancel()
{
    // Cancel is tested before the refresh, so once cancelled every report returns -1 without
    // refreshing the texts.
    if (m_cancelled.load()) return -1;
    RefreshTextsIfDue();
    return 0;
}

void CBuildDirectoryDlg::RefreshTextsIfDue()
{
    const DWORD now = ProgressTickCount();
    DWORD last = m_lastRefresh.load();
    // Of two threads refreshing at once, one does it.
    if (now - last <= static_cast<DWORD>(RefreshMs) || !m_lastRefresh.compare_exchange_strong(last, now)) return;
    {
        std::lock_guard<std::mutex> lock(m_textLock);
        // Elapsed time is measured from Begin's tick; the remaining text is not changed here.
        m_elapsedText = ElapsedText(now - m_startTick.load());
    }
    RefreshTextsSoon();
}

void CBuildDirectoryDlg::WriteTexts()
{
    // Before the window exists, or after it is gone, there is nothing to write.
    if (!m_hWnd) return;
    // The texts are copied under the lock and written after its release, so setting control texts
    // never holds m_textLock.
    CString caption, remaining, elapsed;
    {
        std::lock_guard<std::mutex> lock(m_textLock);
        caption = m_caption;
        remaining = m_remainingText;
        elapsed = m_elapsedText;
    }
    SetDlgItemText(IDC_BUILD_CAPTION, caption);
    SetDlgItemText(IDC_BUILD_REMAINING, remaining);
    SetDlgItemText(IDC_BUILD_ELAPSED, elapsed);
}

void CBuildDirectoryDlg::OnTimer(UINT_PTR id)
{
    if (id == kRefreshTimer) RefreshTextsIfDue();
    CDialog::OnTimer(id);
}

void CBuildDirectoryDlg::OnCancel()
{
    // Any answer but Yes leaves the build running.
    if (MessageBox(ResText(kAbortBuilding), nullptr, MB_YESNO) != IDYES) return;
    // Only the flag is set; the worker stops when its next report or Poll returns -1. Cancel is
    // disabled so the question is not asked twice.
    m_cancelled = 1;
    m_cancel.EnableWindow(FALSE);
    SetWindowText(ResText(kCancelling));
}

void CBuildDirectoryDlg::OnOK()
{
    // Reads the check box into m_checkBox before the dialog ends.
    UpdateData(TRUE);
    CDialog::OnOK();
    EndDialog(1);
    DestroyWindow();
}

void CBuildDirectoryDlg::OnReadTexts()
{
    // Reads the three controls back into the guarded texts, so a later WriteTexts rewrites what
    // the controls show now.
    CString caption, remaining, elapsed;
    GetDlgItemText(IDC_BUILD_CAPTION, caption);
    GetDlgItemText(IDC_BUILD_REMAINING, remaining);
    GetDlgItemText(IDC_BUILD_ELAPSED, elapsed);
    std::lock_guard<std::mutex> lock(m_textLock);
    m_caption = caption;
    m_remainingText = remaining;
    m_elapsedText = elapsed;
}

void CBuildDirectoryDlg::OnDestroy()
{
    CDialog::OnDestroy();
    ForgetMinimisedDialog(m_hWnd);
    // The taskbar button's progress is cleared when the dialog goes.
    SetMainTaskbarState(m_pTaskbar, TBPF_NOPROGRESS);
}

std::wstring& CDIRBuildCallback::GetText(std::wstring& out, uint32_t stringId) { return LoadText(out, stringId); }

int32_t CRecoverProgressImpl::Step(int32_t n)
{
    // Steps are summed even while the window is missing or the total is 0, so the percentage is
    // right once both are there.
    m_accumulated += static_cast<uint32_t>(n);
    const uint32_t total = m_total.load();
    if (!m_pDialog->m_hWnd || !::IsWindow(m_pDialog->m_hWnd) || total == 0) return 0;
    // Rounded to the nearest percent: 335 of 1000 gives 33.5 + 0.5, so 34.
    const uint32_t percent = static_cast<uint32_t>(double(m_accumulated) / double(total) * 100.0 + 0.5);
    // The bar moves only forward, and only when the whole percent changes, which keeps messages to
    // the interface's thread few.
    if (percent > m_lastPercent) {
        m_lastPercent = percent;
        m_pDialog->ShowPercent(static_cast<int>(percent));
    }
    return 0;
}

int32_t CRecoverProgressImpl::End()
{
    // Posting lets the worker return at once; OnOK then ends the modal run on the interface's
    // thread.
    if (m_pDialog->m_hWnd && ::IsWindow(m_pDialog->m_hWnd))
        ::PostMessageW(m_pDialog->m_hWnd, WM_COMMAND, IDOK, 0);
    return 0;
}

std::wstring& CRecoverProgressImpl::GetText(std::wstring& out, uint32_t stringId) { return LoadText(out, stringId); }
