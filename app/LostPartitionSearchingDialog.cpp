/*
 * Shows a running lost-partition search and collects what it finds. The worker's reports count
 * candidates in atomics and move a bar position that ShowBarPosition clamps and sends to the bar
 * and the taskbar. A 300 ms timer on the interface's thread turns the count and a tick-advanced
 * clock into elapsed and remaining texts, built under m_textLock and then written. Cancel only
 * sets the flag the worker reads through IsCancelled. Found records are copied and held until
 * TakeRecords hands them out.
 */
#include "app/LostPartitionSearchingDialog.h"

#include "engine/log/Log.h"
#include "ui/LocalizedText.h"

namespace {

// String resource ids: the stop question, the "Cancelling" caption and the text shown while no
// estimate is made.
const UINT kStopSearching = 185;
const UINT kCancelling = 187;
const UINT kCalculating = 318;

// When the first candidate of the process was reported (0: not yet).
std::atomic<DWORD> g_firstCandidateTick{0};
// exchange lets exactly one caller see false, so only the first candidate records the tick.
std::atomic<bool> g_firstCandidateSeen{false};

}  // namespace

// Hours are not wrapped at 24; for example 3725 seconds gives "01:02:05".
CString FormatHoursMinutesSeconds(uint64_t seconds)
{
    CString text;
    text.Format(L"%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
    return text;
}

// The remaining candidates times the mean time per candidate: rangeEnd 1000, count 250 and 10000
// ms give 750 * 10000 / 250 = 30000 ms.
uint64_t EstimateSearchRemainingMs(uint64_t rangeEnd, uint64_t count, uint64_t elapsedMs)
{
    if (count == 0 || count >= rangeEnd) return 0;
    return (rangeEnd - count) * elapsedMs / count;
}

void CLostPartitionSearchingDialog::ResetStepClock()
{
    // The next candidate reported becomes the first again and restarts the delay before the bar
    // steps.
    g_firstCandidateSeen = false;
    g_firstCandidateTick = 0;
}

BEGIN_MESSAGE_MAP(CLostPartitionSearchingDialog, CProgressDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CLostPartitionSearchingDialog::CLostPartitionSearchingDialog()
    : m_cancelled(0), m_asking(0), m_rangeEnd(0), m_count(0), m_base(0), m_clock(0), m_barLow(0), m_barHigh(100),
      m_barPos(0), m_barStep(10), m_calculating(ResText(kCalculating))
{
}

// Records handed over by TakeRecords are no longer in m_found, so they are not freed here.
CLostPartitionSearchingDialog::~CLostPartitionSearchingDialog()
{
    for (FoundPartitionRecord* r : m_found) {
        delete r->device;
        delete r;
    }
    m_found.clear();
}

void CLostPartitionSearchingDialog::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOST_SEARCH_PROGRESS, m_progress);
    DDX_Control(dx, IDCANCEL, m_cancel);
}

BOOL CLostPartitionSearchingDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without the timer no texts would ever update, so the dialog destroys itself.
    if (!SetTimer(TimerId, TickMs, nullptr)) {
        LogLevel3W(L"fail to set timer.");
        DestroyWindow();
        return TRUE;
    }
    StartTaskbarProgress();
    return TRUE;
}

void CLostPartitionSearchingDialog::OnDestroy()
{
    // The timer is killed first so that no tick reaches a dialog that is being destroyed.
    KillTimer(TimerId);
    ForgetMinimisedDialog(m_hWnd);
    CDialog::OnDestroy();
}

void CLostPartitionSearchingDialog::TakeRecords(std::vector<FoundPartitionRecord*>& out)
{
    out.insert(out.end(), m_found.begin(), m_found.end());
    // Clearing keeps the destructor from deleting the records the caller now owns.
    m_found.clear();
}

// ---------------------------------------------------------------------------
// The search's reports (its worker)

void CLostPartitionSearchingDialog::SetRange(uint64_t first, uint64_t last)
{
    // Only last is kept for the estimate; first sets only the bar's low end.
    m_rangeEnd = last;
    // Base and clock start equal, so the elapsed time counts from this call.
    m_base = m_clock = ProgressTickCount();
    // The bar takes the low 32 bits of each bound.
    m_barLow = static_cast<int32_t>(static_cast<uint32_t>(first));
    m_barHigh = static_cast<int32_t>(static_cast<uint32_t>(last));
    m_barPos = m_barLow;
    Deliver(m_progress.m_hWnd, PBM_SETRANGE32, static_cast<WPARAM>(m_barLow), static_cast<LPARAM>(m_barHigh));
    RefreshTextsSoon();
}

void CLostPartitionSearchingDialog::SetStep(uint64_t n)
{
    m_barStep = static_cast<int32_t>(static_cast<uint32_t>(n));
    Deliver(m_progress.m_hWnd, PBM_SETSTEP, static_cast<WPARAM>(m_barStep), 0);
}

void CLostPartitionSearchingDialog::ShowBarPosition()
{
    // The position stays inside the range: a step past its end would start
    // the bar over.
    if (m_barPos > m_barHigh) m_barPos = m_barHigh;
    if (m_barPos < m_barLow) m_barPos = m_barLow;
    Deliver(m_progress.m_hWnd, PBM_SETPOS, static_cast<WPARAM>(m_barPos), 0);
    MirrorOnTaskbar(static_cast<int>(m_barPos), static_cast<int>(m_barHigh - m_barLow));
}

void CLostPartitionSearchingDialog::OnCandidate()
{
    ++m_count;
    const DWORD now = ProgressTickCount();
    // The first candidate only starts the delay and does not move the bar.
    if (!g_firstCandidateSeen.exchange(true)) {
        g_firstCandidateTick = now;
        return;
    }
    // The bar steps only once more than StepDelayMs has passed since the first candidate of the
    // process, and m_barStep units per candidate after that.
    if (now - g_firstCandidateTick.load() <= StepDelayMs) return;
    m_barPos += m_barStep;
    ShowBarPosition();
}

void CLostPartitionSearchingDialog::StepOnce()
{
    ++m_count;
    // Unlike OnCandidate, this steps by one at once, with no delay.
    m_barPos += 1;
    ShowBarPosition();
}

void CLostPartitionSearchingDialog::SetPosition(uint64_t position)
{
    // Positions outside the range are clamped by ShowBarPosition.
    m_barPos = static_cast<int32_t>(static_cast<uint32_t>(position));
    ShowBarPosition();
}

void CLostPartitionSearchingDialog::OnPartitionFound(const FoundPartitionRecord* record)
{
    // A null record is ignored.
    if (!record) return;
    // The device comes with the copy: the dialog owns it now.
    m_found.push_back(new FoundPartitionRecord(*record));
}

void CLostPartitionSearchingDialog::PumpMessages()
{
    PumpQueueEnterEscapeAsSpace();
}

// ---------------------------------------------------------------------------
// The interface's thread

void CLostPartitionSearchingDialog::WriteTexts()
{
    // Does nothing while the dialog has no window.
    if (!m_hWnd) return;
    CString elapsed, remaining;
    {
        // The texts are copied under the lock and set outside it, so the window calls never run
        // while OnTimer could be waiting for the lock.
        std::lock_guard<std::mutex> lock(m_textLock);
        elapsed = m_elapsedText;
        remaining = m_remainingText;
    }
    SetDlgItemText(IDC_LOST_SEARCH_ELAPSED, elapsed);
    SetDlgItemText(IDC_LOST_SEARCH_REMAINING, remaining);
}

void CLostPartitionSearchingDialog::OnTimer(UINT_PTR id)
{
    if (id != TimerId) {
        CDialog::OnTimer(id);
        return;
    }
    // The clock moves a fixed 300 ms per tick instead of reading the tick count, and the DWORD
    // cast keeps the difference right across a tick-count wrap.
    m_clock += TickMs;
    const uint64_t elapsed = static_cast<DWORD>(m_clock.load() - m_base.load());
    const uint64_t count = m_count.load();
    {
        std::lock_guard<std::mutex> lock(m_textLock);
        m_elapsedText = FormatHoursMinutesSeconds(elapsed / 1000);
        // For the first 5000 ms the estimate is not shown.
        if (elapsed < CalculatingMs) {
            m_remainingText = m_calculating;
        } else if (m_asking.load()) {
            // The question is open (or was answered Yes): the text stays.
        } else if (count == 0) {
            m_remainingText = m_calculating;
        } else {
            const uint64_t remaining = EstimateSearchRemainingMs(m_rangeEnd.load(), count, elapsed);
            // The + 1 rounds the seconds up, so 30000 ms shows "00:00:31" and an estimate of 0
            // shows "00:00:01".
            m_remainingText = FormatHoursMinutesSeconds(remaining / 1000 + 1);
        }
    }
    WriteTexts();
}

void CLostPartitionSearchingDialog::OnCancel()
{
    // Once the cancel is confirmed, further Cancel presses are ignored.
    if (m_cancelled.load()) return;
    // Set before the question, so ticks during the open box leave the remaining text unchanged.
    m_asking = 1;
    if (MessageBox(ResText(kStopSearching), nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        m_asking = 0;
        return;
    }
    // The dialog stays open; the worker sees the flag through IsCancelled.
    m_cancelled = 1;
    m_cancel.EnableWindow(FALSE);
    SetWindowText(ResText(kCancelling));
}
