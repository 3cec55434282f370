/*
 * Runs the full-scan progress dialog for a scan's worker thread. SetRange picks a divisor that
 * keeps the bar at 1000 steps or fewer and restarts the estimate; Progress moves the bar and
 * recomputes the remaining time; SetStatistics copies the found-structure counters; a one-second
 * timer counts the elapsed time. The worker and the timer write texts into fields guarded by
 * m_textLock, and WriteTexts copies them out to the controls. Bar moves, statistic refreshes and
 * queue pumping are each limited by a tick test. The details button hides four counters with their
 * labels and shrinks the dialog by a computed offset.
 */
#include "app/IntelligentSearchingDialog.h"

#include <cstring>

#include "engine/log/Log.h"
#include "resources/resource.h"
#include "toolkit/resources/ResourceManager.h"
#include "ui/LocalizedText.h"

namespace {

const UINT kStopSearching = 185;
const UINT kSearching = 186;
const UINT kCancelling = 187;
const UINT kShowHideDetails = 188;
const UINT kCalculating = 318;
const UINT_PTR kElapsedTimer = 1;
// Refreshes by Progress and by SetStatistics need more than this.
const DWORD kThrottleMs = 300;
// The calling thread's queue is served at most this often.
const DWORD kPumpMs = 50;

// The counter controls of statistics [0] to [7], in refresh order.
const UINT kCounterControls[8] = {IDC_SCAN_PARTITION_TABLES, IDC_SCAN_FAT_BOOT_RECORDS, IDC_SCAN_FAT_FOLDERS,
                                  IDC_SCAN_FAT_FOLDER_PARTS,  IDC_SCAN_NTFS_BOOT_RECORDS, IDC_SCAN_NTFS_FILE_RECORDS,
                                  IDC_SCAN_FILES_IDENTIFIED,  IDC_SCAN_TOTAL_FILES};
// Shown only with the details.
const UINT kDetailControls[8] = {IDC_SCAN_FAT_BOOT_RECORDS,  IDC_SCAN_FAT_FOLDERS,     IDC_SCAN_NTFS_BOOT_RECORDS,
                                 IDC_SCAN_NTFS_FILE_RECORDS, IDC_SCAN_FAT_BOOT_LABEL,  IDC_SCAN_FAT_FOLDERS_LABEL,
                                 IDC_SCAN_NTFS_BOOT_LABEL,   IDC_SCAN_NTFS_FILE_RECORDS_LABEL};

// No zero padding: 1 hour, 2 minutes and 5 seconds give 1:2:5.
CString HoursMinutesSeconds(int hours, int minutes, int seconds)
{
    CString text;
    text.Format(L"%d:%d:%d", hours, minutes, seconds);
    return text;
}

// True when more than kThrottleMs passed since `last`, which then becomes
// now. The ticks are process-wide: every dialog shares them.
bool ThrottlePassed(std::atomic<DWORD>& last)
{
    const DWORD now = ProgressTickCount();
    // Unsigned subtraction keeps the test right across a wrap of the tick count.
    if (now - last.load() <= kThrottleMs) return false;
    last = now;
    return true;
}

std::atomic<DWORD>& ProgressThrottle()
{
    // Each throttle starts at its first use, and the bar and the statistics have separate ones, so
    // frequent reports of one kind never hold back the other.
    static std::atomic<DWORD> last(ProgressTickCount());
    return last;
}

std::atomic<DWORD>& StatisticsThrottle()
{
    static std::atomic<DWORD> last(ProgressTickCount());
    return last;
}

}  // namespace

void EstimateRemainingTime(EstimateTiming& timing, int64_t done)
{
    // With done at 0 or below the division would fail, so the previous elapsed and remaining
    // values stay.
    if (done < 1) return;
    timing.elapsed = ProgressTickCount() - timing.startTick;
    const int64_t left = static_cast<int64_t>(timing.total) - done;
    // Elapsed is first cut to hundredths of a second: with total 1000, done 250 and 30,000 ms
    // elapsed, 750 × 300 / 250 × 100 gives 90,000 ms remaining.
    timing.remaining = static_cast<int32_t>(left * static_cast<int64_t>(timing.elapsed / 100) / done * 100);
}

uint64_t ProgressScaleFor(uint64_t first, uint64_t last)
{
    // Taken as signed, so a last below first gives a negative span and scale 1.
    const int64_t span = static_cast<int64_t>(last - first);
    if (span <= 1000) return 1;
    uint64_t scale = 10;
    while (static_cast<uint64_t>(span) / scale > 1000) scale *= 10;
    return scale;
}

BEGIN_MESSAGE_MAP(CIntelligentSearchingDialog, CProgressDialog)
    ON_COMMAND(IDC_SCAN_DETAILS, &CIntelligentSearchingDialog::OnDetails)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CIntelligentSearchingDialog::CIntelligentSearchingDialog()
    : m_cancelled(0), m_scale(1), m_pStatistics(new SearchStatistics()), m_shownCounters(), m_estimateShown(0),
      m_hours(0), m_minutes(0), m_seconds(0), m_calculating(ResText(kCalculating)), m_detailsShown(0),
      m_collapseOffset(0)
{
    InitModalIndirect(GetResourceManager()->LoadDialogTemplate(IDD_FULL_SCAN), nullptr);
    // The texts shown before any report: zero elapsed time and string 318 for the remaining time.
    m_elapsedText = HoursMinutesSeconds(0, 0, 0);
    m_remainingText = m_calculating;
}

CIntelligentSearchingDialog::~CIntelligentSearchingDialog()
{
    delete m_pStatistics;
    m_pStatistics = nullptr;
}

void CIntelligentSearchingDialog::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SCAN_PROGRESS, m_progress);
    DDX_Control(dx, IDCANCEL, m_cancel);
    DDX_Control(dx, IDC_SCAN_DETAILS, m_details);
}

BOOL CIntelligentSearchingDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The rectangles are saved in client coordinates before any layout, so ApplyDetailsLayout
    // always offsets from the expanded layout and repeated toggles never add up.
    CRect r;
    m_progress.GetWindowRect(&r);
    ScreenToClient(&r);
    m_savedProgress = r;
    m_cancel.GetWindowRect(&r);
    ScreenToClient(&r);
    m_savedCancel = r;
    GetWindowRect(&r);
    ScreenToClient(&r);
    m_savedDialog = r;

    m_details.SetTooltip(ResText(kShowHideDetails));
    m_details.Invalidate();
    // The details button is sized to 20 by 20 pixels before the layout centres it.
    m_details.SetWindowPos(nullptr, 0, 0, 20, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyDetailsLayout();
    WriteTexts();

    // When the timer cannot be set, the failure is logged and this class's DestroyWindow runs.
    if (!SetTimer(kElapsedTimer, 1000, nullptr)) {
        LogLevel3A("fail to set timer.");
        DestroyWindow();
    }
    StartTaskbarProgress();
    return TRUE;
}

BOOL CIntelligentSearchingDialog::DestroyWindow()
{
    // Nothing happens without a parent or when its window is gone.
    if (m_pParentWnd && m_pParentWnd->m_hWnd) {
        m_pParentWnd->EnableWindow(TRUE);
        ::SetForegroundWindow(m_pParentWnd->m_hWnd);
    }
    return TRUE;
}

void CIntelligentSearchingDialog::SetRange(uint64_t first, uint64_t last)
{
    m_scale = ProgressScaleFor(first, last);
    // A negative span gives 0 steps; otherwise the span over the scale, so 250,000 blocks at scale
    // 1000 give a range of 0 .. 250.
    const int64_t steps = static_cast<int64_t>(last - first) < 0 ? 0 : static_cast<int64_t>((last - first) / m_scale);
    Deliver(m_progress.m_hWnd, PBM_SETRANGE32, 0, static_cast<LPARAM>(steps));
    RefreshTextsSoon();
    // The estimate counts in bar steps, like the range, and its clock restarts here.
    m_estimate.total = static_cast<int32_t>(steps);
    m_estimate.startTick = ProgressTickCount();
}

void CIntelligentSearchingDialog::Progress(uint64_t block)
{
    // A report within 300 ms of the last one taken is dropped whole, estimate included.
    if (!ThrottlePassed(ProgressThrottle())) return;
    // The block is divided by the same scale as the range, so position and range share one unit.
    const uint64_t position = block / m_scale;
    Deliver(m_progress.m_hWnd, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    MirrorOnTaskbar(static_cast<int>(position), m_estimate.total);
    EstimateRemainingTime(m_estimate, static_cast<int64_t>(position));
    const int32_t r = m_estimate.remaining;
    // The remaining milliseconds split into hours, minutes and seconds: 90,000 gives 0:1:30.
    const int hours = r / 3600000, minutes = (r / 60000) % 60, seconds = (r / 1000) % 60;
    {
        std::lock_guard<std::mutex> lock(m_textLock);
        // Until a non-zero estimate has appeared, the text stays string 318; after that a zero
        // estimate shows as 0:0:0.
        if (hours == 0 && minutes == 0 && seconds == 0 && !m_estimateShown) {
            m_remainingText = m_calculating;
        } else {
            m_remainingText = HoursMinutesSeconds(hours, minutes, seconds);
            m_estimateShown = 1;
        }
    }
    RefreshTextsSoon();
}

void CIntelligentSearchingDialog::SetStatistics(const SearchStatistics* stats)
{
    if (!stats) return;
    *m_pStatistics = *stats;
    {
        // Every call stores the full copy and the shown counters, throttled or not, so the next
        // refresh shows the latest values.
        std::lock_guard<std::mutex> lock(m_textLock);
        for (int i = 0; i < 8; ++i) m_shownCounters[i] = stats->counters[i];
    }
    // Only the refresh and the pumping are throttled.
    if (!ThrottlePassed(StatisticsThrottle())) return;
    RefreshTextsSoon();
    PumpMessages();
}

void CIntelligentSearchingDialog::GetStatistics(SearchStatistics* out)
{
    if (out) *out = *m_pStatistics;
}

void CIntelligentSearchingDialog::PumpMessages()
{
    // The scan calls this once a block; a look at the queue is a round trip
    // through Wine's server, so the queue is served at most every
    // kPumpMs on a thread.
    thread_local DWORD lastPump = 0;
    // Thread-local, so each calling thread keeps its own clock, and the first call on a thread
    // always pumps.
    thread_local bool pumped = false;
    const DWORD now = ProgressTickCount();
    // Unsigned subtraction keeps the 50 ms test right across a wrap of the tick count.
    if (pumped && now - lastPump < kPumpMs) return;
    pumped = true;
    lastPump = now;
    PumpQueueEnterEscapeAsSpace();
}

void CIntelligentSearchingDialog::WriteTexts()
{
    if (!m_hWnd) return;
    uint64_t counters[8];
    CString elapsed, remaining;
    {
        std::lock_guard<std::mutex> lock(m_textLock);
        // Copied under the lock and written after it, so control updates never hold m_textLock.
        memcpy(counters, m_shownCounters, sizeof counters);
        elapsed = m_elapsedText;
        remaining = m_remainingText;
    }
    for (int i = 0; i < 8; ++i) {
        CString text;
        // Prints the counter's low 32 bits as a signed number.
        text.Format(L"%d", static_cast<int32_t>(static_cast<uint32_t>(counters[i])));
        SetDlgItemText(kCounterControls[i], text);
    }
    SetDlgItemText(IDC_SCAN_ELAPSED, elapsed);
    SetDlgItemText(IDC_SCAN_REMAINING, remaining);
}

void CIntelligentSearchingDialog::OnTimer(UINT_PTR id)
{
    if (id == kElapsedTimer) {
        // The elapsed time counts timer ticks, not the clock, carrying 60 seconds into a minute
        // and 60 minutes into an hour.
        if (++m_seconds == 60) {
            m_seconds = 0;
            if (++m_minutes == 60) {
                m_minutes = 0;
                ++m_hours;
            }
        }
        {
            std::lock_guard<std::mutex> lock(m_textLock);
            m_elapsedText = HoursMinutesSeconds(m_hours, m_minutes, m_seconds);
        }
        // Written at once, since the timer message arrives on the window's own thread.
        WriteTexts();
    }
    CDialog::OnTimer(id);
}

void CIntelligentSearchingDialog::OnCancel()
{
    // Any answer but Yes lets the scan go on.
    if (MessageBox(ResText(kStopSearching), ResText(kSearching), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The worker learns of it through IsCancelled; Cancel is disabled so the question is not asked
    // twice.
    m_cancelled = 1;
    m_cancel.EnableWindow(FALSE);
    SetWindowText(ResText(kCancelling));
}

void CIntelligentSearchingDialog::OnDetails()
{
    m_detailsShown = !m_detailsShown;
    ApplyDetailsLayout();
}

void CIntelligentSearchingDialog::ApplyDetailsLayout()
{
    // Shows or hides the four detail counters and their four labels together.
    for (UINT id : kDetailControls)
        ::ShowWindow(::GetDlgItem(m_hWnd, static_cast<int>(id)), m_detailsShown ? SW_SHOW : SW_HIDE);
    CRect progress = m_savedProgress, cancel = m_savedCancel;
    int height = m_savedDialog.Height();
    if (!m_detailsShown) {
        // A saved bottom of 260 gives an offset of 110: the bar and Cancel move up 110 and the
        // dialog loses 110 in height. Expanded, the saved rectangles are used unchanged.
        m_collapseOffset = m_savedDialog.bottom - CollapsedBottom;
        progress.OffsetRect(0, -m_collapseOffset);
        cancel.OffsetRect(0, -m_collapseOffset);
        height -= m_collapseOffset;
    }
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    m_progress.SetWindowPos(nullptr, progress.left, progress.top, progress.Width(), progress.Height(), flags);
    m_cancel.SetWindowPos(nullptr, cancel.left, cancel.top, cancel.Width(), cancel.Height(), flags);
    // SWP_NOMOVE leaves the dialog where it is; only its size changes.
    SetWindowPos(nullptr, 0, 0, m_savedDialog.Width(), height, flags | SWP_NOMOVE);
    m_details.SetBitmap(CSize(16, 16), m_detailsShown ? IDP_DETAILS_SHOWN : IDP_DETAILS_HIDDEN);
    CRect client;
    GetClientRect(&client);
    CRect button;
    m_details.GetWindowRect(&button);
    // Centred across the client area, with its bottom 5 pixels above the bar's top in either
    // layout.
    m_details.SetWindowPos(nullptr, (client.Width() - button.Width()) / 2, progress.top - 5 - button.Height(), 0, 0,
                           flags | SWP_NOSIZE);
    Invalidate();
}
